/*
 * Helpers for the end-to-end tests, which locate the built programs, run them as child processes,
 * find and close their windows, send input, compare and save pixels, and read and restore registry
 * values. Process::Start always kills the child it held, starts the new one suspended, puts it in
 * the shared kill-on-close job, and only then resumes it. Window lookups go through EnumWindows
 * with CollectWindow filling a FindData. Pixel work goes through a top-down 32-bit DIB into
 * Pixels, and GDI+ is started lazily by EnsureGdiplus before any PNG save or resource decode.
 * Registry helpers open keys through the owning Key class, and the Scoped types snapshot state in
 * their constructors and put it back in their destructors.
 */
#include "tests/e2e/harness.h"

#include <objidl.h>
#include <gdiplus.h>
#include <sddl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace e2e {

namespace {

// GDI+ for the PNG encoder and decoder, started once for the test process.
void EnsureGdiplus() {
    // The function-local static runs GdiplusStartup only on the first call; later calls just touch
    // the stored token.
    static ULONG_PTR token = [] {
        ULONG_PTR t = 0;
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&t, &input, nullptr);
        return t;
    }();
    (void)token;
}

// GetImageEncodersSize reports a byte size, not a count, because each ImageCodecInfo's strings are
// stored in the same buffer after the array; false when the query fails or no encoder has the MIME
// type image/png.
bool PngEncoder(CLSID* clsid) {
    UINT count = 0, size = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return false;
    std::vector<BYTE> buffer(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, size, codecs) != Gdiplus::Ok) return false;
    for (UINT i = 0; i < count; ++i) {
        if (wcscmp(codecs[i].MimeType, L"image/png") == 0) {
            *clsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

// Owns an open registry key.
class Key {
public:
    // With create set, RegCreateKeyExW makes any missing keys on the path; otherwise the key must
    // exist. A failed call leaves m_key null, so get() reports the failure and the destructor
    // closes nothing; copying is deleted so each handle is closed once.
    Key(HKEY root, const wchar_t* path, REGSAM access, bool create) {
        LONG r = create ? RegCreateKeyExW(root, path, 0, nullptr, 0, access, nullptr, &m_key,
                                          nullptr)
                        : RegOpenKeyExW(root, path, 0, access, &m_key);
        if (r != ERROR_SUCCESS) m_key = nullptr;
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key() {
        if (m_key) RegCloseKey(m_key);
    }
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

// Carries the filter (process id, exact title or null for any, visibility) into CollectWindow
// through the LPARAM, and the matches back out in enumeration order.
struct FindData {
    DWORD pid;
    const wchar_t* title;
    bool visibleOnly;
    std::vector<HWND> found;
};

// Always returns TRUE so EnumWindows visits every top-level window; a window is kept only if it
// passes all the filters. Titles are read up to 511 characters and compared exactly.
BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM param) {
    auto* data = reinterpret_cast<FindData*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != data->pid) return TRUE;
    if (data->visibleOnly && !IsWindowVisible(hwnd)) return TRUE;
    if (data->title) {
        wchar_t text[512] = {};
        GetWindowTextW(hwnd, text, static_cast<int>(sizeof(text) / sizeof(text[0])));
        if (wcscmp(text, data->title) != 0) return TRUE;
    }
    data->found.push_back(hwnd);
    return TRUE;
}

// Makes every missing folder on the way to the file.
void MakeParentFolders(const std::wstring& file) {
    // Starts at index 3 to pass over a drive root such as "Z:/". For "Z:/a/b/c.png", the
    // separators at 4 and 6 create "Z:/a" and then "Z:/a/b"; folders that already exist make
    // CreateDirectoryW fail harmlessly, and the file name itself is never made a folder.
    for (size_t i = 3; i < file.size(); ++i) {
        if (file[i] == L'/' || file[i] == L'\\') CreateDirectoryW(file.substr(0, i).c_str(), nullptr);
    }
}

}  // namespace

// ---------------------------------------------------------------- paths

std::wstring BuildDir() {
#ifdef QUORVEL_BUILD_DIR
    // A build directory fixed at compile time takes precedence over the environment.
    return QUORVEL_BUILD_DIR;
#else
    wchar_t buffer[MAX_PATH] = {};
    DWORD n = GetEnvironmentVariableW(L"QUORVEL_BUILD_DIR", buffer, MAX_PATH);
    // GetEnvironmentVariableW returns 0 when the variable is unset and a size of MAX_PATH or more
    // when it does not fit; both cases fall back to the current folder ".".
    return n && n < MAX_PATH ? WindowsPath(buffer) : L".";
#endif
}

std::wstring TkvProgram() { return BuildDir() + L"/TKV-LUMI_Config.exe"; }
std::wstring BrxProgram() { return BuildDir() + L"/BRX-S4_Config.exe"; }

std::wstring WindowsPath(const std::wstring& path) {
    // Wine's drive Z: is the Unix root.
    if (path.size() > 1 && path[0] == L'/' && path[1] != L'/') return L"Z:" + path;
    return path;
}

std::wstring ScreenshotPath(const std::wstring& name) {
    // Only this last folder is made here; SavePng's MakeParentFolders creates any missing parents.
    std::wstring dir = BuildDir() + L"/screenshots";
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir + L"/" + name + L".png";
}

// ---------------------------------------------------------------- processes

Process::~Process() {
    // Ending the object ends its child, so no program started through it outlives the Process.
    Kill();
}

namespace {

// The job every started process joins: it ends them all when this test program ends,
// however it ends, so that a test killed at its time limit leaves no program behind
// that holds its instance mutex for the next test. Null where the system refuses one,
// which is said once.
HANDLE ChildrenJob() {
    // Built once; the handle is kept open for the life of this program, so the kill-on-close limit
    // fires when the system closes it at exit. HANDLE{} is the null job that Start skips.
    static const HANDLE job = [] {
        HANDLE j = CreateJobObjectW(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (!j || !SetInformationJobObject(j, JobObjectExtendedLimitInformation, &limits,
                                           sizeof(limits))) {
            fprintf(stderr,
                    "no job for the programs started (error %lu): a program still running "
                    "when this test program is killed is left running\n",
                    GetLastError());
            if (j) CloseHandle(j);
            return HANDLE{};
        }
        return j;
    }();
    return job;
}

}  // namespace

bool CreateTestProcess(const std::wstring& commandLine, bool inheritHandles, DWORD flags,
                       const wchar_t* folder, STARTUPINFOW& startup, PROCESS_INFORMATION& info,
                       CreateProcessFunction create) {
    // At most two calls: the loop returns on success, on any error other than
    // ERROR_INTERNAL_ERROR, or on any error at the second attempt. With scripted errors
    // {ERROR_INTERNAL_ERROR, 0} it makes two calls and returns true.
    for (int attempt = 1;; ++attempt) {
        // The call may write to the command line.
        std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
        buffer.push_back(0);
        if (create(nullptr, buffer.data(), nullptr, nullptr, inheritHandles, flags, nullptr,
                   folder, &startup, &info))
            return true;
        const DWORD error = GetLastError();
        if (error != ERROR_INTERNAL_ERROR || attempt == 2) {
            // On failure info is cleared, so dwProcessId reads 0, and the saved error is put back
            // as the last error for the caller.
            info = PROCESS_INFORMATION{};
            SetLastError(error);
            return false;
        }
        fprintf(stderr, "the system lost %ls as it started it, before any of its code ran "
                        "(error %lu); started once more\n",
                commandLine.c_str(), static_cast<unsigned long>(error));
    }
}

bool Process::Start(const std::wstring& exe, const std::wstring& args) {
    // A Process holds one child at a time, so any earlier one is killed first.
    Kill();
    // The program path is quoted so a path with spaces stays one argument; args follow after a
    // single blank.
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!args.empty()) commandLine += L" " + args;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    // Suspended until it is in the job. Where it cannot join (a system that allows no
    // job inside the one this program runs in), it runs all the same, and says so.
    if (!CreateTestProcess(commandLine, false, CREATE_SUSPENDED, nullptr, si, m_info)) {
        const DWORD error = GetLastError();
        fprintf(stderr, "%ls could not be started (error %lu)\n", exe.c_str(),
                static_cast<unsigned long>(error));
        SetLastError(error);
        return false;
    }
    const HANDLE job = ChildrenJob();
    // A failed join is only reported: the child still runs, just outside the job.
    if (job && !AssignProcessToJobObject(job, m_info.hProcess))
        fprintf(stderr,
                "process %lu (%ls) joins no job (error %lu): it runs, but is left running if "
                "this test program is killed\n",
                static_cast<unsigned long>(m_info.dwProcessId), exe.c_str(),
                static_cast<unsigned long>(GetLastError()));
    // Left suspended, it would read as a program that runs but shows no window.
    if (ResumeThread(m_info.hThread) == static_cast<DWORD>(-1)) {
        // ResumeThread returns (DWORD)-1 on failure; the error is saved before fprintf and Kill
        // can change it.
        const DWORD error = GetLastError();
        fprintf(stderr, "process %lu (%ls) could not be resumed (error %lu); killed\n",
                static_cast<unsigned long>(m_info.dwProcessId), exe.c_str(),
                static_cast<unsigned long>(error));
        Kill();
        SetLastError(error);
        return false;
    }
    return true;
}

bool Process::Running() const {
    // A zero-timeout wait polls: false when never started or already ended.
    return m_info.hProcess && WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT;
}

// Polls through WaitFor until a visible window with the title appears or the process ends; null on
// timeout, on exit, or when nothing was started.
HWND Process::WaitForWindow(const wchar_t* title, DWORD timeoutMs) const {
    if (!m_info.hProcess) return nullptr;
    HWND found = nullptr;
    WaitFor(
        [&] {
            found = FindVisibleWindow(m_info.dwProcessId, title);
            return found != nullptr || !Running();
        },
        timeoutMs);
    return found;
}

namespace {

std::string Narrow(const wchar_t* text) {
    std::string out;
    // Characters outside ASCII become '?', and a null text gives an empty string.
    for (; text && *text; ++text) out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

}  // namespace

// Builds a failure message for the three cases in turn: never started, already ended (with its
// exit code), or still running, listing every top-level window's title and visibility.
std::string Process::WhyNoWindow(const wchar_t* title) const {
    if (!m_info.hProcess) return "the process was not started";
    const std::string wanted = title ? "\"" + Narrow(title) + "\"" : std::string("any title");
    DWORD code = 0;
    if (WaitForExit(0, &code))
        return "the process (id " + std::to_string(Id()) + ") ended with exit code " +
               std::to_string(code) + " before it showed a window of " + wanted;
    std::string windows;
    for (HWND w : WindowsOfProcess(Id())) {
        wchar_t text[256] = {};
        GetWindowTextW(w, text, 256);
        windows += std::string(windows.empty() ? "" : ", ") + "\"" + Narrow(text) + "\"" +
                   (IsWindowVisible(w) ? " visible" : " hidden");
    }
    return "the process (id " + std::to_string(Id()) + ") runs but shows no window of " + wanted +
           "; its top-level windows: " + (windows.empty() ? "none" : windows);
}

// False when nothing was started or the process is still running after timeoutMs; the exit code is
// written only when it has ended.
bool Process::WaitForExit(DWORD timeoutMs, DWORD* exitCode) const {
    if (!m_info.hProcess) return false;
    if (WaitForSingleObject(m_info.hProcess, timeoutMs) != WAIT_OBJECT_0) return false;
    DWORD code = 0;
    GetExitCodeProcess(m_info.hProcess, &code);
    if (exitCode) *exitCode = code;
    return true;
}

void Process::Kill() {
    if (!m_info.hProcess) return;
    if (Running()) {
        // A killed process reports exit code 99.
        TerminateProcess(m_info.hProcess, 99);
        // A process that outlives this would still hold what it holds (its instance
        // mutex) when the next one starts: say so.
        if (WaitForSingleObject(m_info.hProcess, kWaitMs) != WAIT_OBJECT_0)
            fprintf(stderr, "process %lu still runs %lu ms after it was killed\n",
                    static_cast<unsigned long>(m_info.dwProcessId),
                    static_cast<unsigned long>(kWaitMs));
    }
    // Both handles are closed whether or not the process had ended, and m_info is cleared, so
    // Running is then false and a second Kill does nothing.
    CloseHandle(m_info.hThread);
    CloseHandle(m_info.hProcess);
    m_info = PROCESS_INFORMATION{};
}

HWND FindVisibleWindow(DWORD processId, const wchar_t* title) {
    FindData data{processId, title, true, {}};
    EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&data));
    // The first match in EnumWindows order, or null.
    return data.found.empty() ? nullptr : data.found.front();
}

std::vector<HWND> WindowsOfProcess(DWORD processId) {
    FindData data{processId, nullptr, false, {}};
    EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&data));
    return data.found;
}

std::string ReadWholeFile(const std::wstring& path) {
    std::string text;
    // Sharing write access lets the file be read while another process still has it open for
    // writing.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A missing file and an empty file both give an empty string.
    if (file == INVALID_HANDLE_VALUE) return text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0)
        text.append(buffer, got);
    CloseHandle(file);
    return text;
}

// The same system command as the caption's close button; posted, so it returns before the window
// acts on it.
void CloseViaCaption(HWND window) { PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); }

// Returns the program's exit code, or (DWORD)-1 after killing a program that did not end within
// timeoutMs.
DWORD CloseAndWait(Process& process, HWND window, DWORD timeoutMs) {
    CloseViaCaption(window);
    DWORD code = 0;
    if (!process.WaitForExit(timeoutMs, &code)) {
        fprintf(stderr, "process %lu did not end within %lu ms of its close; killed\n",
                static_cast<unsigned long>(process.Id()), static_cast<unsigned long>(timeoutMs));
        process.Kill();
        return static_cast<DWORD>(-1);
    }
    return code;
}

void Pause(DWORD ms) {
    // For ms = 100 at tick 1000, end is 1100; each pass dispatches this thread's messages and then
    // sleeps until new input arrives or the remaining time runs out.
    const ULONGLONG end = GetTickCount64() + ms;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        const ULONGLONG now = GetTickCount64();
        if (now >= end) return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    }
}

// ---------------------------------------------------------------- input

void PostMouse(HWND window, UINT message, int x, int y, WPARAM keys) {
    // MAKELPARAM puts x in the low word and y in the high word, both client coordinates; posting
    // bypasses the system input queue, so the real pointer never moves.
    PostMessageW(window, message, keys, MAKELPARAM(x, y));
}

void PostClick(HWND window, int x, int y) {
    PostMouse(window, WM_MOUSEMOVE, x, y, 0);
    PostMouse(window, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    PostMouse(window, WM_LBUTTONUP, x, y, 0);
}

void PostKey(HWND window, UINT vk) {
    // The repeat count 1 sits in bits 0 to 15 and the scan code in bits 16 to 23; 0xC0000000 on
    // the key-up sets the previous-state and transition bits.
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
    PostMessageW(window, WM_KEYDOWN, vk, 1 | scan);
    PostMessageW(window, WM_KEYUP, vk, 1 | scan | 0xC0000000);
}

bool BringToFront(HWND window) {
    // Join the input of the foreground thread for a moment, as a running instance does,
    // so that the system lets this process hand over the foreground.
    HWND foreground = GetForegroundWindow();
    DWORD own = GetCurrentThreadId();
    DWORD other = foreground ? GetWindowThreadProcessId(foreground, nullptr) : 0;
    // Only another thread's input is joined, and it is detached again right after the two calls.
    if (other && other != own) AttachThreadInput(own, other, TRUE);
    SetForegroundWindow(window);
    BringWindowToTop(window);
    if (other && other != own) AttachThreadInput(own, other, FALSE);
    return WaitFor([&] { return GetForegroundWindow() == window; }, kWaitMs);
}

namespace {

// A mouse input that moves the pointer to the screen point first, with `flags` more.
INPUT MouseAt(POINT pt, DWORD flags) {
    // Absolute input uses 0 to 65535 across the screen, rounded to nearest. On a 1024-pixel-wide
    // screen x = 0 gives 0 and x = 1023 gives (67042305 + 512) / 1023 = 65535; std::max keeps the
    // divisor at least 1.
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = (pt.x * 65535 + GetSystemMetrics(SM_CXSCREEN) / 2) /
                  std::max(1, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = (pt.y * 65535 + GetSystemMetrics(SM_CYSCREEN) / 2) /
                  std::max(1, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
    return input;
}

}  // namespace

// x and y are client coordinates of window; false if any of the conversion, SetCursorPos or
// SendInput fails.
bool RealMove(HWND window, int x, int y) {
    POINT pt = {x, y};
    if (!ClientToScreen(window, &pt)) return false;
    if (!SetCursorPos(pt.x, pt.y)) return false;
    INPUT input = MouseAt(pt, 0);
    return SendInput(1, &input, sizeof(INPUT)) == 1;
}

bool RealMoveAway() {
    // The desktop window's client area is the whole screen, so this is a point 14 and 18 pixels in
    // from the bottom-right corner.
    return RealMove(GetDesktopWindow(), GetSystemMetrics(SM_CXSCREEN) - 14,
                    GetSystemMetrics(SM_CYSCREEN) - 18);
}

namespace {

// The pointer onto the client point, then the buttons. Each button input carries the
// point too: one without it acts wherever the pointer is when the system takes it, and
// something else may move the pointer between the move and the button (a real mouse,
// or a program that reports an older position it was told of late).
bool RealButtonsAt(HWND window, int x, int y, std::initializer_list<DWORD> buttons) {
    if (!RealMove(window, x, y)) return false;
    POINT pt = {x, y};
    if (!ClientToScreen(window, &pt)) return false;
    std::vector<INPUT> inputs;
    // All buttons go in one SendInput call, and true only when the system accepted every one.
    for (DWORD button : buttons) inputs.push_back(MouseAt(pt, button));
    return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) ==
           inputs.size();
}

}  // namespace

bool RealPress(HWND window, int x, int y) {
    return RealButtonsAt(window, x, y, {MOUSEEVENTF_LEFTDOWN});
}

bool RealRelease(HWND window, int x, int y) {
    return RealButtonsAt(window, x, y, {MOUSEEVENTF_LEFTUP});
}

bool RealClick(HWND window, int x, int y) {
    return RealButtonsAt(window, x, y, {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
}

// Down and up go together to whichever window has keyboard focus; no scan code is set.
bool RealKey(UINT vk) {
    INPUT inputs[2] = {};
    inputs[0].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = static_cast<WORD>(vk);
    inputs[1].type = INPUT_KEYBOARD;
    inputs[1].ki.wVk = static_cast<WORD>(vk);
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    return SendInput(2, inputs, sizeof(INPUT)) == 2;
}

// ---------------------------------------------------------------- pixels

COLORREF Pixels::At(int x, int y) const {
    // Out of range gives 0xFFFFFFFF, which no COLORREF from RGB can equal since its top byte is 0.
    // A stored 0x00112233 (red 0x11, green 0x22, blue 0x33) comes back as RGB(0x11, 0x22, 0x33),
    // that is 0x00332211.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFF;
    const uint32_t p = bgra[static_cast<size_t>(y) * width + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

Pixels BlockOf(const DibCanvas& canvas, int x, int y, int w, int h) {
    Pixels out;
    // The block is cut at the canvas's right and bottom edges, and a width or height that would go
    // negative becomes 0; the mask clears the alpha byte of each pixel.
    out.width = std::max(0, std::min(w, canvas.width() - x));
    out.height = std::max(0, std::min(h, canvas.height() - y));
    out.bgra.reserve(static_cast<size_t>(out.width) * out.height);
    const uint32_t* bits = canvas.Bits();
    for (int row = 0; row < out.height; ++row)
        for (int col = 0; col < out.width; ++col)
            out.bgra.push_back(bits[static_cast<size_t>(y + row) * canvas.width() + x + col] &
                               0x00FFFFFF);
    return out;
}

std::vector<COLORREF> ColoursOf(const Pixels& pixels) {
    std::vector<COLORREF> out;
    out.reserve(pixels.bgra.size());
    // Row-major order, each pixel turned from its BGRA layout into a COLORREF as in Pixels::At.
    for (uint32_t p : pixels.bgra) out.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
    return out;
}

namespace {

// Copies a block of `src` into a top-down 32-bit DIB of w x h and reads it back.
bool ReadThroughDib(HDC src, int sx, int sy, int w, int h, Pixels* out) {
    // An empty block is a failure rather than an empty result.
    if (w <= 0 || h <= 0) return false;
    DibCanvas canvas(w, h);
    if (!canvas.ok() || !canvas.CopyFrom(src, sx, sy)) return false;
    *out = BlockOf(canvas, 0, 0, w, h);
    return true;
}

}  // namespace

bool CaptureClient(HWND window, Pixels* out) {
    RECT rc;
    if (!GetClientRect(window, &rc)) return false;
    HDC dc = GetDC(window);
    if (!dc) return false;
    // Reads from the window's own device context, from the client origin over the full client
    // size.
    bool ok = ReadThroughDib(dc, 0, 0, rc.right - rc.left, rc.bottom - rc.top, out);
    ReleaseDC(window, dc);
    return ok;
}

bool SavePng(const Pixels& pixels, const std::wstring& path) {
    EnsureGdiplus();
    // An empty image is refused before any file or folder is made.
    if (pixels.width <= 0 || pixels.height <= 0) return false;
    CLSID png;
    if (!PngEncoder(&png)) return false;
    MakeParentFolders(path);
    // The Bitmap wraps this copy's memory, so the copy is declared first and outlives it; the
    // stride is width * 4 and PixelFormat32bppRGB ignores the top byte.
    std::vector<uint32_t> copy(pixels.bgra);
    Gdiplus::Bitmap bitmap(pixels.width, pixels.height, pixels.width * 4,
                           PixelFormat32bppRGB, reinterpret_cast<BYTE*>(copy.data()));
    return bitmap.Save(path.c_str(), &png, nullptr) == Gdiplus::Ok;
}

bool SaveScreenshot(HWND window, const std::wstring& name, Pixels* captured) {
    Pixels local;
    // When captured is given the caller keeps the pixels that were saved.
    Pixels* pixels = captured ? captured : &local;
    if (!CaptureClient(window, pixels)) return false;
    return SavePng(*pixels, ScreenshotPath(name));
}

bool DecodeResourceImage(HMODULE module, const wchar_t* name, COLORREF background,
                         Pixels* out) {
    EnsureGdiplus();
    // Only resources of the custom type "IMAGE" are looked up.
    HRSRC resource = FindResourceW(module, name, L"IMAGE");
    if (!resource) return false;
    DWORD size = SizeofResource(module, resource);
    HGLOBAL loaded = LoadResource(module, resource);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes || !size) return false;
    // The stream needs an HGLOBAL, so the resource bytes are copied into movable global memory;
    // with TRUE the stream frees that block on Release, so GlobalFree is called only when no
    // stream was made.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return false;
    memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    IStream* stream = nullptr;
    if (CreateStreamOnHGlobal(block, TRUE, &stream) != S_OK) {
        GlobalFree(block);
        return false;
    }
    bool ok = false;
    {
        // The bitmap sits in its own scope so it is destroyed before the stream it reads is
        // released.
        Gdiplus::Bitmap image(stream, FALSE);
        const int w = static_cast<int>(image.GetWidth());
        const int h = static_cast<int>(image.GetHeight());
        if (image.GetLastStatus() == Gdiplus::Ok && w > 0 && h > 0) {
            // Composite the way the program does: GDI+ onto a GDI bitmap.
            HDC screen = GetDC(nullptr);
            HDC mem = CreateCompatibleDC(screen);
            HBITMAP target = CreateCompatibleBitmap(screen, w, h);
            HGDIOBJ old = SelectObject(mem, target);
            RECT all = {0, 0, w, h};
            HBRUSH brush = CreateSolidBrush(background);
            // The background is filled first, so any transparent pixels of the image read back as
            // that colour.
            FillRect(mem, &all, brush);
            DeleteObject(brush);
            {
                // The Graphics object is destroyed at the end of this scope, before the pixels are
                // read from mem.
                Gdiplus::Graphics g(mem);
                g.DrawImage(&image, Gdiplus::Rect(0, 0, w, h), 0, 0, w, h, Gdiplus::UnitPixel);
            }
            ok = ReadThroughDib(mem, 0, 0, w, h, out);
            SelectObject(mem, old);
            DeleteObject(target);
            DeleteDC(mem);
            ReleaseDC(nullptr, screen);
        }
    }
    stream->Release();
    return ok;
}

// Compares each of the three channels separately against the tolerance. With tolerance 2, red 0x30
// against 0x33 differs by 3 and fails. An expected block reaching past actual's edges fails, and
// so does an empty expected block.
bool BlockMatches(const Pixels& actual, int x, int y, const Pixels& expected, int tolerance) {
    if (expected.width <= 0 || expected.height <= 0) return false;
    for (int j = 0; j < expected.height; ++j) {
        for (int i = 0; i < expected.width; ++i) {
            const COLORREF a = actual.At(x + i, y + j);
            const COLORREF e = expected.At(i, j);
            if (a == 0xFFFFFFFF) return false;
            for (int shift = 0; shift < 24; shift += 8) {
                const int d = static_cast<int>((a >> shift) & 0xFF) -
                              static_cast<int>((e >> shift) & 0xFF);
                if (std::abs(d) > tolerance) return false;
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------- registry

bool RegSetDword(HKEY root, const wchar_t* path, const wchar_t* name, DWORD value, REGSAM view) {
    // view, for example a WOW64 flag, is ORed into the access rights of every call here.
    return RegSetRaw(root, path, name, REG_DWORD, &value, sizeof(value), view);
}

bool RegSetRaw(HKEY root, const wchar_t* path, const wchar_t* name, DWORD type,
               const void* data, DWORD size, REGSAM view) {
    // The key path is created when missing, so the value can be written into a fresh tree.
    Key key(root, path, KEY_SET_VALUE | view, true);
    return key.get() && RegSetValueExW(key.get(), name, 0, type,
                                       static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
}

// False, with *value left untouched, when the key or value is missing, is not REG_DWORD, or is
// larger than four bytes.
bool RegGetDword(HKEY root, const wchar_t* path, const wchar_t* name, DWORD* value,
                 REGSAM view) {
    Key key(root, path, KEY_QUERY_VALUE | view, false);
    if (!key.get()) return false;
    DWORD type = 0, data = 0, size = sizeof(data);
    if (RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&data),
                         &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
        return false;
    *value = data;
    return true;
}

bool RegValueExists(HKEY root, const wchar_t* path, const wchar_t* name, REGSAM view) {
    Key key(root, path, KEY_QUERY_VALUE | view, false);
    return key.get() &&
           RegQueryValueExW(key.get(), name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool RegKeyExists(HKEY root, const wchar_t* path, REGSAM view) {
    Key key(root, path, KEY_QUERY_VALUE | view, false);
    return key.get() != nullptr;
}

bool RegDeleteValueAt(HKEY root, const wchar_t* path, const wchar_t* name, REGSAM view) {
    Key key(root, path, KEY_SET_VALUE | view, false);
    // Absence is the goal, so a missing key or a missing value both count as success.
    if (!key.get()) return true;
    LONG r = RegDeleteValueW(key.get(), name);
    return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND;
}

// Deletes every subkey and value, closes the key at the end of the inner scope, then deletes the
// key itself; true when the key no longer exists, including when it was absent to begin with.
bool RegDeleteKeyTree(HKEY root, const wchar_t* path, REGSAM view) {
    {
        Key key(root, path, KEY_ALL_ACCESS | view, false);
        if (!key.get()) return !RegKeyExists(root, path, view);
        RegDeleteTreeW(key.get(), nullptr);
    }
    RegDeleteKeyExW(root, path, view, 0);
    return !RegKeyExists(root, path, view);
}

// Snapshots the value's type and bytes: the first query gets the size, the second the data, and
// m_existed is set only when both succeed.
ScopedRegValue::ScopedRegValue(HKEY root, const wchar_t* path, const wchar_t* name, REGSAM view)
    : m_root(root), m_path(path), m_name(name ? name : L""), m_view(view) {
    Key key(root, path, KEY_QUERY_VALUE | view, false);
    if (!key.get()) return;
    DWORD size = 0;
    if (RegQueryValueExW(key.get(), name, nullptr, &m_type, nullptr, &size) != ERROR_SUCCESS)
        return;
    m_data.resize(size);
    if (RegQueryValueExW(key.get(), name, nullptr, &m_type, m_data.data(), &size) ==
        ERROR_SUCCESS) {
        m_data.resize(size);
        m_existed = true;
    }
}

ScopedRegValue::~ScopedRegValue() {
    // Puts back the saved bytes with their saved type, or removes a value that did not exist
    // before.
    if (m_existed)
        RegSetRaw(m_root, m_path.c_str(), m_name.c_str(), m_type, m_data.data(),
                  static_cast<DWORD>(m_data.size()), m_view);
    else
        RegDeleteValueAt(m_root, m_path.c_str(), m_name.c_str(), m_view);
}

// Checks each prefix in turn and records the first one that does not exist. For "X\Y\Z" with only
// X present, it records "X\Y"; when the whole path already exists nothing is recorded.
ScopedRegKey::ScopedRegKey(HKEY root, const wchar_t* path, REGSAM view)
    : m_root(root), m_view(view) {
    const std::wstring full = path;
    for (size_t end = 0; end != std::wstring::npos;) {
        end = full.find(L'\\', end + 1);
        const std::wstring prefix = full.substr(0, end);
        if (!RegKeyExists(root, prefix.c_str(), view)) {
            m_firstMissing = prefix;
            return;
        }
    }
}

ScopedRegKey::~ScopedRegKey() {
    // Deleting the first missing key removes everything created beneath it and leaves the keys
    // that existed before untouched.
    if (!m_firstMissing.empty()) RegDeleteKeyTree(m_root, m_firstMissing.c_str(), m_view);
}

std::wstring CurrentUserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return L"";
    DWORD size = 0;
    // The first call only reports the buffer size that the second call needs.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size ? size : 1);
    std::wstring result;
    if (GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        wchar_t* text = nullptr;
        if (ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid,
                                   &text)) {
            // An empty result means the token or SID could not be read; the converted string is
            // freed with LocalFree once it has been copied.
            result = text;
            LocalFree(text);
        }
    }
    CloseHandle(token);
    return result;
}

}  // namespace e2e
