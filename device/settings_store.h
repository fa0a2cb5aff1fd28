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

// The keys of one operation, each opened under the one before and all closed, the last
// first, when the chain goes. A key that cannot be had is null, and so is everything
// asked for under it.
class RegKeyChain {
public:
    // `closeRoot`: the root was opened for this operation and goes with the chain.
    RegKeyChain(HKEY root, bool closeRoot) : m_root(root), m_closeRoot(closeRoot) {}
    ~RegKeyChain();
    RegKeyChain(const RegKeyChain&) = delete;
    RegKeyChain& operator=(const RegKeyChain&) = delete;

    // RegOpenKeyAll under the last key of the chain.
    HKEY Open(const wchar_t* subkey);
    // As Open; when that fails, RegCreateKeyAll.
    HKEY OpenOrCreate(const wchar_t* subkey);
    // <root>\SOFTWARE\Corvane\<productKey>: "SOFTWARE" is only opened, the other two are
    // created when missing.
    HKEY OpenProductKeyCreating(const wchar_t* productKey);

private:
    HKEY Last() const { return m_count ? m_keys[m_count - 1] : m_root; }
    HKEY Push(HKEY key);

    HKEY m_root;
    bool m_closeRoot;
    HKEY m_keys[4] = {};
    int m_count = 0;
};
