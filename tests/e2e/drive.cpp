// quorvel-drive: drives a utility from a script.
//   quorvel-drive screenshot <exe path> <png path>
// Starts the program, waits for its window, lets it run for two seconds, saves the
// client area as PNG, closes the window through its caption and ends with the
// program's exit code (or 90 and more when something on the way failed).
#include <stdio.h>
#include <wchar.h>

#include "tests/e2e/harness.h"

namespace {

int Usage() {
    fwprintf(stderr, L"usage: quorvel-drive screenshot <exe path> <png path>\n");
    return 2;
}

int Screenshot(const std::wstring& exe, const std::wstring& png) {
    e2e::Process process;
    if (!process.Start(exe)) {
        fwprintf(stderr, L"cannot start %ls (error %lu)\n", exe.c_str(), GetLastError());
        return 90;
    }
    HWND window = process.WaitForWindow(nullptr, 30000);
    if (!window) {
        DWORD code = 0;
        if (process.WaitForExit(0, &code)) {
            fwprintf(stderr, L"%ls ended with %lu before it showed a window\n", exe.c_str(), code);
        } else {
            fwprintf(stderr, L"%ls showed no window\n", exe.c_str());
        }
        return 91;
    }
    e2e::Pause(2000);
    e2e::Pixels pixels;
    if (!e2e::CaptureClient(window, &pixels) || !e2e::SavePng(pixels, png)) {
        fwprintf(stderr, L"cannot save %ls\n", png.c_str());
        e2e::CloseAndWait(process, window);
        return 92;
    }
    DWORD code = e2e::CloseAndWait(process, window);
    if (code == static_cast<DWORD>(-1)) {
        fwprintf(stderr, L"%ls did not close; killed\n", exe.c_str());
        return 93;
    }
    return static_cast<int>(code);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 4 && wcscmp(argv[1], L"screenshot") == 0)
        return Screenshot(e2e::WindowsPath(argv[2]), e2e::WindowsPath(argv[3]));
    return Usage();
}
