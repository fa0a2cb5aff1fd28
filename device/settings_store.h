// Every setting the utilities keep is a 32-bit registry value, opened, created, read,
// written and closed through these five functions. Nothing is cached between calls.
#pragma once

#include <windows.h>

// What a read answers for a missing key, a missing value or data longer than 4 bytes.
// A stored 0xFFFF0000 cannot be told from it.
inline constexpr int kRegAbsent = -0x10000;

// Opens a subkey (a path is allowed) with full access; null on any failure.
HKEY RegOpenKeyAll(HKEY parent, const wchar_t* subkey);
// Creates the subkey, or opens it when it exists; null on failure.
HKEY RegCreateKeyAll(HKEY parent, const wchar_t* subkey);
// Any value of at most 4 bytes, little-endian in a zeroed word; kRegAbsent otherwise.
int RegReadDword(HKEY key, const wchar_t* valueName);
// Writes a REG_DWORD; nothing for a null key.
void RegWriteDword(HKEY key, const wchar_t* valueName, DWORD value);
void RegCloseKeySafe(HKEY key);
