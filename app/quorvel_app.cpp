// Start-up of the process (one instance, the "-Auto" switch) and the localized strings.
#include "app/quorvel_app.h"

#include <string.h>
#include <wchar.h>

#include <vector>

#include "app/product.h"
#include "app/quorvel_dlg.h"
#include "resources/resource_ids.h"
#include "skin/kept_check.h"

namespace {

// Owns a kernel handle; closes it on destruction.
class ScopedHandle {
public:
    explicit ScopedHandle(HANDLE h) : m_h(h) {}
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    ~ScopedHandle() {
        if (m_h) CloseHandle(m_h);
    }
    HANDLE get() const { return m_h; }

private:
    HANDLE m_h;
};

// The installed language as the installer wrote it; `fallback` when it is absent. It is
// in the 32-bit registry view, where the 32-bit program finds it; the 64-bit build reads
// it from there too.
DWORD ReadInstallLanguage(DWORD fallback) {
    DWORD value = fallback;
    ReadHKLMDword(HKEY_LOCAL_MACHINE, product::kSettingsKeyPath, L"InstallLanguage", &value,
                  sizeof(value), KEY_WOW64_32KEY);
    return value;
}

WORD TableLanguage(DWORD installLanguage) {
    switch (installLanguage & 0x3FF) {
    case 4: return static_cast<WORD>(installLanguage & 0xFFFF);  // 0x404 or 0x804
    case 7: return 0x407;
    case 10: return 0xC0A;
    case 12: return 0x40C;
    case 16: return 0x410;
    case 17: return 0x411;
    case 18: return 0x412;
    case 19: return 0x413;
    case 22: return 0x816;
    case 25: return 0x419;
    default: return 0x409;
    }
}

// Copies entry `id` of the string table in `language` into `buffer`; an entry that
// is missing gives an empty text. The block is walked within its own size.
void CopyStringEntry(UINT id, WORD language, wchar_t* buffer) {
    buffer[0] = 0;
    HMODULE module = AfxGetInstanceHandle();
    HRSRC resource = FindResourceExW(module, RT_STRING,
                                     MAKEINTRESOURCEW(static_cast<WORD>(id / 16 + 1)), language);
    if (!resource) return;
    HGLOBAL loaded = LoadResource(module, resource);
    if (!loaded) return;
    const WCHAR* p = static_cast<const WCHAR*>(LockResource(loaded));
    if (!p) return;
    const WCHAR* end = p + SizeofResource(module, resource) / sizeof(WCHAR);
    for (UINT i = 0; i < id % 16; ++i) {
        if (p >= end) return;
        p += 1 + *p;
    }
    if (p >= end) return;
    UINT count = *p++;
    if (count > static_cast<UINT>(end - p)) return;
    wmemcpy(buffer, p, count);
    buffer[count] = 0;
}

void ActivateRunningInstance() {
    wchar_t title[1024];
    FormatUtilityTitle(title);
    CQuorvelApp::ActivateWindow(FindWindowW(nullptr, title));
}

}  // namespace

BOOL CQuorvelApp::InitInstance() {
    const wchar_t* commandLine = GetCommandLineW();

    HANDLE running = OpenMutexW(MUTEX_ALL_ACCESS, FALSE, product::kInstanceMutex);
    if (running) {
        CloseHandle(running);
        ActivateRunningInstance();
        return FALSE;
    }
    ScopedHandle mutex(CreateMutexW(nullptr, TRUE, product::kInstanceMutex));
    // A mutex that an ended instance left abandoned counts as free.
    DWORD wait = mutex.get() ? WaitForSingleObject(mutex.get(), 0) : WAIT_FAILED;
    if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) {
        ActivateRunningInstance();
        return FALSE;
    }

    // Which primitives keep their draws is found before the first paint.
    CheckKeptDraws();
    {
        CQuorvelDlg dlg(nullptr);
        m_pMainWnd = &dlg;
        if (const wchar_t* userKey = AutoUserKey(commandLine)) dlg.SetAutoRoot(userKey);
        dlg.DoModal();
        m_pMainWnd = nullptr;
    }
    return FALSE;  // the process ends with the dialog; no message loop of our own
}

const wchar_t* AutoUserKey(const wchar_t* commandLine) {
    // The user key runs from right after the switch to the end of the line, as the
    // component that starts us writes it; nothing is trimmed or unquoted.
    const wchar_t* sw = commandLine ? wcsstr(commandLine, L"-Auto") : nullptr;
    return sw ? sw + 5 : nullptr;
}

void CQuorvelApp::LoadLangString(UINT id, wchar_t* buffer) {
    DWORD language = ReadInstallLanguage(9);
    // Captions, item names and formats live in the Japanese table only.
    if (id < IDS_ENGLISH_ONLY_BELOW) language = 0x11;
    CopyStringEntry(id, TableLanguage(language), buffer);
}

void CQuorvelApp::LoadLegalNotice(wchar_t* buffer) {
    CopyStringEntry(IDS_LEGAL_NOTICE, 0x40C, buffer);
}

BOOL CQuorvelApp::IsWesternLanguage() {
    DWORD primary = ReadInstallLanguage(0) & 0x3FF;
    return !(primary == 4 || primary == 0x11 || primary == 0x12);
}

BOOL CQuorvelApp::IsChineseOrKorean() {
    DWORD primary = ReadInstallLanguage(0) & 0x3FF;
    return primary == 4 || primary == 0x12;
}

void CQuorvelApp::ActivateWindow(HWND window) {
    if (!window) return;
    // Resets the idle timers once.
    SetThreadExecutionState(ES_SYSTEM_REQUIRED);
    SetThreadExecutionState(ES_DISPLAY_REQUIRED);
    HWND foreground = GetForegroundWindow();
    if (foreground && foreground == window) return;

    // The system lets a process take the foreground only from the foreground thread:
    // join its input for a moment and lift the lock time-out meanwhile. It is this
    // thread that joins: for the own window that is the window's thread, and joining
    // another process's thread to the foreground (a second start) leaves no foreground
    // window at all on some systems.
    DWORD foregroundThread = GetWindowThreadProcessId(foreground, nullptr);
    DWORD ownThread = GetCurrentThreadId();
    AttachThreadInput(ownThread, foregroundThread, TRUE);
    DWORD savedTimeout = 0;
    SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &savedTimeout, 0);
    SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, nullptr, 0);
    SetForegroundWindow(window);
    BringWindowToTop(window);
    SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0,
                          reinterpret_cast<void*>(static_cast<UINT_PTR>(savedTimeout)), 0);
    AttachThreadInput(ownThread, foregroundThread, FALSE);
}

void FormatUtilityTitle(wchar_t* buffer) {
    wchar_t format[1024];
    CQuorvelApp::LoadLangString(IDS_TITLE_FORMAT, format);
    wsprintfW(buffer, format, product::kProductName);
}

BOOL ReadHKLMDword(HKEY root, const wchar_t* subkey, const wchar_t* valueName, void* data,
                   DWORD size, REGSAM view) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subkey, 0, KEY_READ | view, &key) != ERROR_SUCCESS) return FALSE;
    // Read into a copy first: a value too long for the caller's area must leave it as
    // the caller set it, not half overwritten.
    std::vector<BYTE> copy(size);
    DWORD dataSize = size;
    LONG result = RegQueryValueExW(key, valueName, nullptr, nullptr, copy.data(), &dataSize);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) return FALSE;
    if (dataSize > size) dataSize = size;  // a zero-size query only reports the length
    if (dataSize) memcpy(data, copy.data(), dataSize);
    return TRUE;
}
