#include "sim/asio_driver/asio_standin.h"
#include "sim/asio_driver/refusing_server.h"

#include <cstdio>
#include <cstdlib>

#include "tests/e2e/wait_limits.h"

namespace sim {
namespace {

// The host is a program like the utilities, and waited for as long: under emulation
// on a loaded machine its start and its stop take several times what they take natively.
constexpr DWORD kHostTimeoutMs = e2e::kWaitMs;

// Turns forward slashes into backslashes, so "C:/x/y.dll" becomes "C:\x\y.dll".
std::wstring WindowsPath(const wchar_t* path) {
    std::wstring result(path);
    for (wchar_t& c : result)
        if (c == L'/') c = L'\\';
    return result;
}

// The folder this build's drivers go to.
std::wstring DriverFolder() {
    wchar_t folder[MAX_PATH];
    // For a 32-bit program on 64-bit Windows the 32-bit folder is SysWOW64; on 32-bit
    // Windows, and for a 64-bit program, it is System32.
    UINT n = sizeof(void*) == 8 ? 0 : GetSystemWow64DirectoryW(folder, MAX_PATH);
    // A result of 0, or of MAX_PATH or more, means the call failed or the path did not fit; either
    // case falls back to the system folder, and an empty path comes back if that also fails.
    if (n == 0 || n >= MAX_PATH) n = GetSystemDirectoryW(folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return L"";
    return folder;
}

bool SetString(HKEY key, const wchar_t* name, const wchar_t* value) {
    // REG_SZ sizes are in bytes and include the terminating zero: "Apartment" has 9 characters, so
    // 10 * 2 = 20 bytes.
    DWORD bytes = static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t));
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), bytes) ==
           ERROR_SUCCESS;
}

// Deletes parent\name with everything under it; true when it is gone.
bool DeleteTree(HKEY root, const wchar_t* parentPath, const wchar_t* name) {
    HKEY parent = nullptr;
    LONG rc = RegOpenKeyExW(root, parentPath, 0, KEY_ALL_ACCESS | kAsioRegistryView, &parent);
    // A missing parent means there is nothing to delete, which counts as success.
    if (rc == ERROR_FILE_NOT_FOUND) return true;
    if (rc != ERROR_SUCCESS) return false;
    rc = RegDeleteTreeW(parent, name);
    RegCloseKey(parent);
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

std::wstring Widen(const char* text) {
    // The first call only measures, and n counts the terminating zero: "abc" gives 4. The string
    // is cut to n - 1 = 3 so the zero is not part of the std::wstring.
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (n <= 0) return L"";
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], n);
    wide.resize(static_cast<size_t>(n - 1));
    return wide;
}

std::wstring HostCommandLine(const char* registeredName, const std::wstring& rest) {
    // Quoting both the path and the name keeps each one a single argument even when it contains
    // spaces; rest follows unquoted.
    return L"\"" + WindowsPath(QUORVEL_ASIO_HOST_EXE) + L"\" \"" + Widen(registeredName) + L"\" " +
           rest;
}

// An event with a name no other run uses.
HANDLE CreateUniqueEvent(std::wstring* name) {
    static LONG counter = 0;
    wchar_t text[96];
    // The process id plus a counter that each call raises atomically keeps names apart between
    // concurrent runs and between calls in one process; the event is manual-reset and starts
    // unset.
    wsprintfW(text, L"Local\\QuorvelAsioHost-%lu-%ld", GetCurrentProcessId(),
              InterlockedIncrement(&counter));
    *name = text;
    return CreateEventW(nullptr, TRUE, FALSE, text);
}

}  // namespace

std::wstring InstalledAsioDriverPath(AsioProduct product) {
    std::wstring folder = DriverFolder();
    if (folder.empty()) return L"";
    return folder + L"\\" + StandInOf(product).fileName;
}

std::wstring BuiltAsioDriverPath() { return WindowsPath(QUORVEL_ASIO_STANDIN_DLL); }

std::wstring RefusingServerPath() { return WindowsPath(QUORVEL_REFUSING_SERVER_DLL); }

bool RegisterAsioName(const wchar_t* subkey, const wchar_t* clsidText, const wchar_t* description) {
    std::wstring path = std::wstring(L"SOFTWARE\\ASIO\\") + subkey;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0,
                        KEY_ALL_ACCESS | kAsioRegistryView, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    bool ok = true;
    // A null argument removes any value left by an earlier registration. Failed deletes do not
    // affect ok, and the description write keeps an earlier CLSID failure in ok.
    if (clsidText)
        ok = SetString(key, L"CLSID", clsidText);
    else
        RegDeleteValueW(key, L"CLSID");
    if (description)
        ok = SetString(key, L"Description", description) && ok;
    else
        RegDeleteValueW(key, L"Description");
    RegCloseKey(key);
    return ok;
}

bool UnregisterAsioName(const wchar_t* subkey) {
    return DeleteTree(HKEY_LOCAL_MACHINE, L"SOFTWARE\\ASIO", subkey);
}

bool RemoveAllAsioNames() { return DeleteTree(HKEY_LOCAL_MACHINE, L"SOFTWARE", L"ASIO"); }

bool RegisterInprocServer(const wchar_t* clsidText, const wchar_t* file) {
    std::wstring path = std::wstring(L"CLSID\\") + clsidText + L"\\InprocServer32";
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0,
                        KEY_ALL_ACCESS | kAsioRegistryView, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    // A null value name writes the key's default value, which holds the DLL path.
    bool ok = SetString(key, nullptr, file) && SetString(key, L"ThreadingModel", L"Apartment");
    RegCloseKey(key);
    return ok;
}

bool UnregisterInprocServer(const wchar_t* clsidText) {
    return DeleteTree(HKEY_CLASSES_ROOT, L"CLSID", clsidText);
}

bool InstallAsioDriver(AsioProduct product) {
    const AsioStandIn& info = StandInOf(product);
    std::wstring target = InstalledAsioDriverPath(product);
    if (target.empty()) return false;
    // FALSE lets the copy overwrite an existing file. The class is registered only after the copy
    // succeeds, and the name only after the class.
    if (!CopyFileW(BuiltAsioDriverPath().c_str(), target.c_str(), FALSE)) return false;
    return RegisterInprocServer(info.clsidText, target.c_str()) &&
           RegisterAsioName(info.registeredNameW, info.clsidText, info.registeredNameW);
}

bool UninstallAsioDriver(AsioProduct product) {
    const AsioStandIn& info = StandInOf(product);
    // Every step runs even after one fails, so as much as possible is removed. A file that is
    // already missing counts as removed.
    bool ok = UnregisterAsioName(info.registeredNameW);
    ok = UnregisterInprocServer(info.clsidText) && ok;
    std::wstring target = InstalledAsioDriverPath(product);
    if (!DeleteFileW(target.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) ok = false;
    return ok;
}

long QueryPreferredBufferSize(const char* registeredName) {
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    // The pipe is inheritable so the child receives the write end; the read end is made
    // non-inheritable at once so the child does not hold it too.
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return -1;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    std::wstring command = HostCommandLine(registeredName, L"buffer");
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process = {};
    BOOL started = CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                  nullptr, nullptr, &startup, &process);
    // The parent's copy of the write end must be closed, or ReadFile would never see the pipe end
    // when the child exits, and the loop would block.
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        return -1;
    }
    char output[128] = {};
    DWORD total = 0;
    DWORD got = 0;
    // Reads until the child closes its end, a read fails, or 127 bytes have arrived. The last byte
    // stays zero, so strtol always sees a terminated string.
    while (total < sizeof(output) - 1 &&
           ReadFile(readEnd, output + total, sizeof(output) - 1 - total, &got, nullptr) && got > 0)
        total += got;
    CloseHandle(readEnd);
    DWORD exitCode = 1;
    // exitCode stays 1 when the host times out and is terminated. Only a host that exits with 0
    // yields a number, and strtol takes the leading digits: "256\n" gives 256.
    if (WaitForSingleObject(process.hProcess, kHostTimeoutMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &exitCode);
    else
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (exitCode != 0) return -1;
    return strtol(output, nullptr, 10);
}

StreamingHost::~StreamingHost() {
    if (m_process) Stop();
    CloseAll();
}

void StreamingHost::CloseAll() {
    if (m_process) CloseHandle(m_process);
    if (m_stopEvent) CloseHandle(m_stopEvent);
    m_process = nullptr;
    m_stopEvent = nullptr;
}

// A second Start while a host is running fails and leaves that host alone.
bool StreamingHost::Start(const char* registeredName) {
    if (m_process) return false;
    std::wstring stopName;
    std::wstring readyName;
    m_stopEvent = CreateUniqueEvent(&stopName);
    HANDLE ready = CreateUniqueEvent(&readyName);
    if (!m_stopEvent || !ready) {
        if (ready) CloseHandle(ready);
        CloseAll();
        return false;
    }
    // Streams until told to stop; the time-out only keeps a forgotten host from lingering.
    std::wstring command =
        HostCommandLine(registeredName, L"stream 600000 " + stopName + L" " + readyName);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &process)) {
        CloseHandle(ready);
        CloseAll();
        return false;
    }
    CloseHandle(process.hThread);
    m_process = process.hProcess;
    // WAIT_OBJECT_0 means the ready event was set and streaming began. WAIT_OBJECT_0 + 1 means the
    // process exited first. A time-out or failure means it hangs. Only the first outcome keeps the
    // host.
    HANDLE waits[2] = {ready, m_process};
    DWORD which = WaitForMultipleObjects(2, waits, FALSE, kHostTimeoutMs);
    CloseHandle(ready);
    if (which == WAIT_OBJECT_0) return true;
    // It ended without streaming, or hangs.
    TerminateProcess(m_process, 1);
    // Waiting after TerminateProcess makes sure the process has ended before Start returns false.
    WaitForSingleObject(m_process, kHostTimeoutMs);
    CloseAll();
    return false;
}

bool StreamingHost::Stop() {
    if (!m_process) return false;
    // Setting the stop event asks the host to stop on its own. A host that does not end in time is
    // terminated, and exitCode stays 1, so Stop reports false.
    SetEvent(m_stopEvent);
    DWORD exitCode = 1;
    if (WaitForSingleObject(m_process, kHostTimeoutMs) == WAIT_OBJECT_0) {
        GetExitCodeProcess(m_process, &exitCode);
    } else {
        TerminateProcess(m_process, 1);
        WaitForSingleObject(m_process, kHostTimeoutMs);
    }
    CloseAll();
    return exitCode == 0;
}

std::unique_ptr<StreamingHost> StartStreaming(const char* registeredName) {
    auto host = std::make_unique<StreamingHost>();
    // On failure Start has already closed its handles, so the host is simply dropped.
    if (!host->Start(registeredName)) return nullptr;
    return host;
}

}  // namespace sim
