// Gives a PE file the version resource a test asks for, so the About page can be shown
// every state of the driver files: agreeing versions, differing ones, a file whose only
// string table is under another code page, a file without any version resource.
#pragma once

#include <windows.h>

namespace driver_files {

// The code pages under which the About page looks for "ProductVersion".
inline constexpr wchar_t kUnicodeTable[] = L"040904B0";
inline constexpr wchar_t kNeutralTable[] = L"04090000";

// Replaces every version resource of `file` by one whose only string table is
// `table` (e.g. kUnicodeTable) and holds ProductVersion = `version`. TRUE on success.
BOOL WriteProductVersion(const wchar_t* file, const wchar_t* version, const wchar_t* table);
// Removes every version resource of `file`. TRUE on success.
BOOL RemoveVersionResource(const wchar_t* file);

}  // namespace driver_files
