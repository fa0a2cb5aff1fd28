/*
 * Thin registry wrappers that pass a null parent or key through as null or kRegAbsent instead of
 * calling the registry. RegKeyChain builds on them: it holds up to four keys, each opened under
 * the previous one, and closes them newest first, then the root if the chain was given it to
 * close.
 */
#include "device/settings_store.h"

HKEY RegOpenKeyAll(HKEY parent, const wchar_t* subkey) {
    if (!parent) return nullptr;
    HKEY key = nullptr;
    if (RegOpenKeyExW(parent, subkey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return nullptr;
    return key;
}

HKEY RegCreateKeyAll(HKEY parent, const wchar_t* subkey) {
    if (!parent) return nullptr;
    HKEY key = nullptr;
    DWORD disposition = 0;
    // RegCreateKeyExW takes its class string through a non-const pointer, hence a writable empty
    // array.
    wchar_t emptyClass[] = L"";
    if (RegCreateKeyExW(parent, subkey, 0, emptyClass, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, &disposition) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

int RegReadDword(HKEY key, const wchar_t* valueName) {
    if (!key) return kRegAbsent;
    DWORD data = 0;
    DWORD size = sizeof(data);
    if (RegQueryValueExW(key, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(&data),
                         &size) != ERROR_SUCCESS)
        return kRegAbsent;
    return static_cast<int>(data);
}

void RegWriteDword(HKEY key, const wchar_t* valueName, DWORD value) {
    if (!key) return;
    RegSetValueExW(key, valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                   sizeof(value));
}

void RegCloseKeySafe(HKEY key) {
    if (key) RegCloseKey(key);
}

RegKeyChain::~RegKeyChain() {
    while (m_count > 0) RegCloseKeySafe(m_keys[--m_count]);
    if (m_closeRoot) RegCloseKeySafe(m_root);
}

HKEY RegKeyChain::Push(HKEY key) {
    const int capacity = static_cast<int>(sizeof(m_keys) / sizeof(m_keys[0]));
    // A fifth key has no slot, so it is closed at once and the caller gets null as for any
    // failure.
    if (m_count >= capacity) {
        RegCloseKeySafe(key);
        return nullptr;
    }
    // A null key is stored too, so Last() yields null and every later Open fails without reaching
    // the registry.
    m_keys[m_count++] = key;
    return key;
}

HKEY RegKeyChain::Open(const wchar_t* subkey) { return Push(RegOpenKeyAll(Last(), subkey)); }

HKEY RegKeyChain::OpenOrCreate(const wchar_t* subkey) {
    HKEY key = RegOpenKeyAll(Last(), subkey);
    if (!key) key = RegCreateKeyAll(Last(), subkey);
    return Push(key);
}

HKEY RegKeyChain::OpenProductKeyCreating(const wchar_t* productKey) {
    // Stops at the first null; keys already pushed still close with the chain.
    if (!Open(L"SOFTWARE")) return nullptr;
    if (!OpenOrCreate(L"Corvane")) return nullptr;
    return OpenOrCreate(productKey);
}
