// Gives a PE file the version resource a test asks for, so the About page can be shown
// every state of the driver files: agreeing versions, differing ones, a file whose only
// string table is under another code page, a file without any version resource.
#pragma once

#include <windows.h>

#include <vector>

namespace driver_files {

// The code pages under which the About page looks for "ProductVersion".
inline constexpr wchar_t kUnicodeTable[] = L"040904B0";
inline constexpr wchar_t kNeutralTable[] = L"04090000";

// Replaces every version resource of `file` by one whose only string table is
// `table` (e.g. kUnicodeTable) and holds ProductVersion = `version`. TRUE on success.
BOOL WriteProductVersion(const wchar_t* file, const wchar_t* version, const wchar_t* table);
// Removes every version resource of `file`. TRUE on success.
BOOL RemoveVersionResource(const wchar_t* file);

// The version resource WriteProductVersion writes, as bytes, for a test to damage.
std::vector<BYTE> VersionInfoBytes(const wchar_t* version, const wchar_t* table);
// Replaces every version resource of `file` by exactly these bytes, sound or not.
BOOL WriteVersionBlock(const wchar_t* file, const std::vector<BYTE>& block);

}  // namespace driver_files
