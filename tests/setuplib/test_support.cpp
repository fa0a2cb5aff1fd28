/*
 * Helpers for the setup-library tests. RunProcess starts a child whose stdout and stderr go to a
 * file in a fresh TempFolder, waits for it, then reads that file back; Mixerctl is a thin call of
 * it. TempFolder and ScopedEnvironment undo their change in their destructors. CreateBareWindow
 * subclasses the dialog's window so that CountingProc counts WM_PAINT in g_painted; PaintCount
 * reads that count, and PumpUntil dispatches this thread's messages in the meantime.
 */
#include "tests/setuplib/test_support.h"

#include <map>

namespace testing_support {

namespace {

// Deletes files and subfolders depth first, then the folder itself; every failure is ignored, so a
// file that is still open leaves its folders behind.
void DeleteTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                DeleteTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

struct Painted {
    WNDPROC old = nullptr;
    int count = 0;
};
// Keyed by window handle; CreateBareWindow adds each entry and WM_NCDESTROY removes it.
std::map<HWND, Painted> g_painted;

LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Painted& p = g_painted[hwnd];
    // Copied out because the erase on WM_NCDESTROY destroys the entry that p refers to.
    WNDPROC old = p.old;
    if (msg == WM_PAINT) ++p.count;
    if (msg == WM_NCDESTROY) g_painted.erase(hwnd);
    return CallWindowProcW(old, hwnd, msg, wParam, lParam);
}

}  // namespace

ProcessResult RunProcess(const std::wstring& commandLine, const std::wstring& folder,
                         DWORD timeoutMs) {
    ProcessResult result;
    TempFolder scratch;
    const std::wstring outputPath = scratch / L"output.txt";
    // The handle is inheritable so that the child can write to the file.
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE output = CreateFileW(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE) return result;

    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = output;
    si.hStdError = output;
    PROCESS_INFORMATION pi = {};
    const bool started = e2e::CreateTestProcess(commandLine, true, 0,
                                                folder.empty() ? nullptr : folder.c_str(), si, pi);
    // The parent's copy of the handle is closed on both the success and failure paths, which
    // leaves the child as the only writer.
    CloseHandle(output);
    if (!started) return result;
    if (WaitForSingleObject(pi.hProcess, timeoutMs) == WAIT_OBJECT_0) {
        GetExitCodeProcess(pi.hProcess, &result.exitCode);
    } else {
        // On timeout exitCode keeps its 0xFFFFFFFF default; the short wait lets the killed child
        // release the file before it is read.
        TerminateProcess(pi.hProcess, 0xFFFFFFFF);
        WaitForSingleObject(pi.hProcess, e2e::kWaitMs);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // Read here, before the scratch destructor deletes the file.
    result.output = ReadWholeFile(outputPath);
    return result;
}

DWORD Mixerctl(const std::wstring& arguments) {
    return RunProcess(L"\"" + kMixerctl + L"\" " + arguments, L"", e2e::kWaitMs).exitCode;
}

TempFolder::TempFolder() {
    static int s_serial = 0;
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // A name that already exists moves on to the next serial, for example from "-1234-1" to
    // "-1234-2". Any other failure stops the loop and leaves m_path naming a folder that was never
    // created.
    for (;;) {
        m_path = std::wstring(temp) + L"quorvel-setuplib-" + std::to_wstring(GetCurrentProcessId()) +
                 L"-" + std::to_wstring(++s_serial);
        if (CreateDirectoryW(m_path.c_str(), nullptr)) break;
        if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
}

TempFolder::~TempFolder() { DeleteTree(m_path); }

bool CopyInto(const std::wstring& file, const std::wstring& folder) {
    // Both separators count, so "a/b\c.dll" copies to folder\c.dll; an existing target is
    // overwritten.
    const size_t slash = file.find_last_of(L"\\/");
    const std::wstring name = slash == std::wstring::npos ? file : file.substr(slash + 1);
    return CopyFileW(file.c_str(), (folder + L"\\" + name).c_str(), FALSE) != FALSE;
}

// Blank lines and a trailing '\r' are dropped, so "a\r\n\r\nb" gives {"a", "b"}.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::wstring GetEnvironment(const wchar_t* name) {
    wchar_t buffer[4096] = {};
    DWORD n = GetEnvironmentVariableW(name, buffer, 4096);
    // A result of 4096 or more means the value does not fit; like an unset variable, it yields an
    // empty string.
    return n > 0 && n < 4096 ? std::wstring(buffer) : std::wstring();
}

ScopedEnvironment::ScopedEnvironment(const wchar_t* name, const std::wstring& value)
    : m_name(name) {
    wchar_t probe[1];
    // A one-character buffer only tests whether the variable exists, so a variable set to an empty
    // value still counts as present.
    m_had = GetEnvironmentVariableW(name, probe, 1) > 0;
    m_old = GetEnvironment(name);
    SetEnvironmentVariableW(name, value.c_str());
}

ScopedEnvironment::~ScopedEnvironment() {
    // Passing nullptr removes a variable that did not exist before.
    SetEnvironmentVariableW(m_name.c_str(), m_had ? m_old.c_str() : nullptr);
}

bool CreateBareWindow(CQuorvelDlg& dlg) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc = {};
        wc.lpszClassName = L"QuorvelSetupTestWindow";
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // If registration fails, it is tried again on the next call.
        registered = AfxRegisterClass(&wc) != FALSE;
    }
    const RECT rect = {0, 0, 595, 526};
    if (!dlg.CreateEx(0, L"QuorvelSetupTestWindow", L"setuplib test", WS_POPUP, rect, nullptr, 0) ||
        !dlg.m_hWnd)
        return false;
    Painted& p = g_painted[dlg.m_hWnd];
    // The entry exists before the procedure is installed, because CountingProc reads p.old from
    // it.
    p.old = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        dlg.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc)));
    ShowWindow(dlg.m_hWnd, SW_SHOWNOACTIVATE);
    UpdateWindow(dlg.m_hWnd);
    return true;
}

int PaintCount(const CQuorvelDlg& dlg) {
    auto it = g_painted.find(dlg.m_hWnd);
    // Returns -1 when the window was never subclassed or has already been destroyed.
    return it == g_painted.end() ? -1 : it->second.count;
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done()) return true;
        // Unsigned subtraction stays correct across a GetTickCount wrap; done is checked after
        // each drain, so a timeout of 0 still pumps once.
        if (GetTickCount() - start >= timeoutMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

void PumpFor(DWORD ms) {
    // The predicate never holds, so this just pumps messages for ms.
    PumpUntil([] { return false; }, ms);
}

}  // namespace testing_support
