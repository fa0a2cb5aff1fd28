// quorvel-drive: drives a utility from a script.
//   quorvel-drive screenshot <exe path> <png path> [tabs]
// Starts the program, waits for its window, lets it run for two seconds, saves the
// client area as PNG, closes the window through its caption and ends with the
// program's exit code (or 90 and more when something on the way failed). With a number
// of tabs it also clicks each tab in turn and saves <png path less .png>-tab<k>.png.
#include <stdio.h>
#include <wchar.h>

#include "tests/e2e/harness.h"

namespace {

int Usage() {
    fwprintf(stderr, L"usage: quorvel-drive screenshot <exe path> <png path> [tabs]\n");
    return 2;
}

// The tab strip's captions lie 112 pixels apart from x 29, 90 wide, at y 59 to 84.
void ShootTabs(HWND window, const std::wstring& png, int tabs) {
    std::wstring stem = png;
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, L".png") == 0) stem.resize(stem.size() - 4);
    for (int k = 0; k < tabs; ++k) {
        e2e::PostClick(window, 29 + 112 * k + 45, 70);
        e2e::Pause(700);
        e2e::Pixels pixels;
        std::wstring path = stem + L"-tab" + std::to_wstring(k) + L".png";
        if (e2e::CaptureClient(window, &pixels) && e2e::SavePng(pixels, path))
            wprintf(L"%ls\n", path.c_str());
    }
}

int Screenshot(const std::wstring& exe, const std::wstring& png, int tabs) {
    e2e::Process process;
    if (!process.Start(exe)) {
        fwprintf(stderr, L"cannot start %ls (error %lu)\n", exe.c_str(), GetLastError());
        return 90;
    }
    HWND window = process.WaitForWindow();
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
    ShootTabs(window, png, tabs);
    DWORD code = e2e::CloseAndWait(process, window);
    if (code == static_cast<DWORD>(-1)) {
        fwprintf(stderr, L"%ls did not close; killed\n", exe.c_str());
        return 93;
    }
    return static_cast<int>(code);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if ((argc == 4 || argc == 5) && wcscmp(argv[1], L"screenshot") == 0)
        return Screenshot(e2e::WindowsPath(argv[2]), e2e::WindowsPath(argv[3]),
                          argc == 5 ? _wtoi(argv[4]) : 0);
    return Usage();
}
