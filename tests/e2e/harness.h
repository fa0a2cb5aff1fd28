// End-to-end driving of the real utilities: start one with a command line, wait for its
// window, send it input at client coordinates, read its pixels and the registry, close
// it through its caption and collect its exit code. A process that is still running
// when its owner goes away is killed, so a crash or a hang never stalls a test.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/e2e/wait_limits.h"
#include "tests/skin/pixels.h"

namespace e2e {

// ---------------------------------------------------------------- paths

// The build folder (as the programs see it) and the programs in it.
std::wstring BuildDir();
std::wstring TkvProgram();  // TKV-LUMI_Config.exe
std::wstring BrxProgram();  // BRX-S4_Config.exe
// A path given in Unix form (by a script running under Wine) in the form Windows takes.
std::wstring WindowsPath(const std::wstring& path);
// <build>/screenshots/<name>.png; the folder is made when missing.
std::wstring ScreenshotPath(const std::wstring& name);

// ---------------------------------------------------------------- processes

// CreateProcessW, tried once more where the system lost the new process before any of
// its code ran: Wine then fails the call with ERROR_INTERNAL_ERROR, here about once in a
// few hundred starts of a utility (never in 5,000 starts of a small console program).
// The program under test has not run at that point, so it cannot be what failed; the
// second try is said on stderr, and any other error, or that one twice, is the caller's.
// `create` is CreateProcessW but in the test of this rule.
using CreateProcessFunction = BOOL(WINAPI*)(LPCWSTR, LPWSTR, LPSECURITY_ATTRIBUTES,
                                            LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID,
                                            LPCWSTR, LPSTARTUPINFOW, LPPROCESS_INFORMATION);
bool CreateTestProcess(const std::wstring& commandLine, bool inheritHandles, DWORD flags,
                       const wchar_t* folder, STARTUPINFOW& startup, PROCESS_INFORMATION& info,
                       CreateProcessFunction create = CreateProcessW);

class Process {
public:
    Process() = default;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();  // kills the process when it still runs

    // Starts `exe` with `args` appended to its quoted path.
    bool Start(const std::wstring& exe, const std::wstring& args = L"");
    bool Running() const;
    DWORD Id() const { return m_info.dwProcessId; }
    HANDLE Handle() const { return m_info.hProcess; }

    // The process's visible top-level window; with a title, only a window of exactly
    // that title. Null after the time-out or when the process ended first.
    HWND WaitForWindow(const wchar_t* title = nullptr, DWORD timeoutMs = kWaitMs) const;
    // Why WaitForWindow found nothing, for a failure message: the process was not
    // started, ended (with its exit code), or runs without such a window (with the
    // windows it has).
    std::string WhyNoWindow(const wchar_t* title = nullptr) const;
    // TRUE with the exit code once the process has ended within the time-out.
    bool WaitForExit(DWORD timeoutMs, DWORD* exitCode) const;
    void Kill();

private:
    PROCESS_INFORMATION m_info{};
};

// A visible top-level window of the process with the title (any title when null).
HWND FindVisibleWindow(DWORD processId, const wchar_t* title);
// Every top-level window (visible or not) that the process owns.
std::vector<HWND> WindowsOfProcess(DWORD processId);

// The whole content of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::wstring& path);

// Posts WM_SYSCOMMAND SC_CLOSE, the caption's close button.
void CloseViaCaption(HWND window);
// Closes the window through its caption and waits for the process's exit code;
// (DWORD)-1 when it did not end within the time-out.
DWORD CloseAndWait(Process& process, HWND window, DWORD timeoutMs = kWaitMs);

// Lets time pass while this thread's own messages are handled (a window of the test,
// or messages sent to it while another program takes the foreground).
void Pause(DWORD ms);
// Waits until the condition holds or the time-out passes; returns the last answer.
template <class Condition>
bool WaitFor(Condition condition, DWORD timeoutMs, DWORD stepMs = 20) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
        if (condition()) return true;
        if (GetTickCount64() >= end) return false;
        Pause(stepMs);
    }
}

// ---------------------------------------------------------------- input

// Posted mouse and key messages at client coordinates (no real pointer involved).
void PostMouse(HWND window, UINT message, int x, int y, WPARAM keys = 0);
void PostClick(HWND window, int x, int y);
void PostDoubleClick(HWND window, int x, int y);
void PostKey(HWND window, UINT vk);
// Real input through the system's queue: the pointer is moved onto the client point
// first. The window should be in front (BringToFront) for it to receive them.
bool BringToFront(HWND window);
bool RealMove(HWND window, int x, int y);
// The pointer to the screen's bottom right corner, away from where the programs' windows
// open, so that nothing of theirs shows a hover face.
bool RealMoveAway();
// The left button down, up, or both at the client point, the pointer moved there first.
bool RealPress(HWND window, int x, int y);
bool RealRelease(HWND window, int x, int y);
bool RealClick(HWND window, int x, int y);
bool RealKey(UINT vk);

// ---------------------------------------------------------------- pixels

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> bgra;  // top-down rows, 0x00RRGGBB
    // As a GDI COLORREF (0x00BBGGRR); 0xFFFFFFFF outside.
    COLORREF At(int x, int y) const;
};

// The part of (x, y, w, h) that lies on the canvas, without the top byte.
Pixels BlockOf(const DibCanvas& canvas, int x, int y, int w, int h);
// The same pixels as a row-major list of GDI COLORREFs.
std::vector<COLORREF> ColoursOf(const Pixels& pixels);

// The client area as it is on the screen (read from the window's DC).
bool CaptureClient(HWND window, Pixels* out);
// Saves as PNG through GDI+.
bool SavePng(const Pixels& pixels, const std::wstring& path);
// Captures the client area into <build>/screenshots/<name>.png.
bool SaveScreenshot(HWND window, const std::wstring& name, Pixels* captured = nullptr);
// A PNG image of the given module's resources (type "IMAGE"), decoded, with the
// pixels composited over `background` (the image's transparent parts show it).
bool DecodeResourceImage(HMODULE module, const wchar_t* name, COLORREF background, Pixels* out);
// TRUE when the block of `expected` equals the block of `actual` at (x, y), each
// channel within `tolerance`.
bool BlockMatches(const Pixels& actual, int x, int y, const Pixels& expected, int tolerance = 0);

// ---------------------------------------------------------------- registry

// All of these take an extra access flag for the registry view (KEY_WOW64_32KEY).
bool RegSetDword(HKEY root, const wchar_t* path, const wchar_t* name, DWORD value,
                 REGSAM view = 0);
bool RegSetRaw(HKEY root, const wchar_t* path, const wchar_t* name, DWORD type,
               const void* data, DWORD size, REGSAM view = 0);
// `data` with two bytes after it that are no terminator, to hand to RegSetRaw with
// data's own size: the system stores the terminator a string value's size leaves out
// whenever the caller's memory has one right after the data.
inline std::vector<BYTE> Unterminated(std::vector<BYTE> data) {
    data.insert(data.end(), {0xAA, 0xAA});
    return data;
}
// The value's data when it is a REG_DWORD; false when absent or of another type.
bool RegGetDword(HKEY root, const wchar_t* path, const wchar_t* name, DWORD* value,
                 REGSAM view = 0);
bool RegValueExists(HKEY root, const wchar_t* path, const wchar_t* name, REGSAM view = 0);
bool RegKeyExists(HKEY root, const wchar_t* path, REGSAM view = 0);
bool RegDeleteValueAt(HKEY root, const wchar_t* path, const wchar_t* name, REGSAM view = 0);
// Deletes the key with everything under it; true when it is gone.
bool RegDeleteKeyTree(HKEY root, const wchar_t* path, REGSAM view = 0);

// Remembers a value (or its absence) and puts it back on destruction.
class ScopedRegValue {
public:
    ScopedRegValue(HKEY root, const wchar_t* path, const wchar_t* name, REGSAM view = 0);
    ScopedRegValue(const ScopedRegValue&) = delete;
    ScopedRegValue& operator=(const ScopedRegValue&) = delete;
    ~ScopedRegValue();

private:
    HKEY m_root;
    std::wstring m_path, m_name;
    REGSAM m_view;
    bool m_existed = false;
    DWORD m_type = 0;
    std::vector<BYTE> m_data;
};

// Remembers which keys on the path are missing and deletes the first of them, with all
// under it, on destruction: a test leaves no key behind that it made on the way.
class ScopedRegKey {
public:
    ScopedRegKey(HKEY root, const wchar_t* path, REGSAM view = 0);
    ScopedRegKey(const ScopedRegKey&) = delete;
    ScopedRegKey& operator=(const ScopedRegKey&) = delete;
    ~ScopedRegKey();

private:
    HKEY m_root;
    std::wstring m_firstMissing;  // empty when the whole path exists
    REGSAM m_view;
};

// The string form of this process's user SID (the user's key under HKEY_USERS).
std::wstring CurrentUserSid();

}  // namespace e2e
