// Built with the programs' own globals (app/globals.cpp): records, into the file named
// by QUORVEL_ORDER_LOG, each GDI+ start-up and shutdown and each font and memory
// release of GDI+, with whether the application object exists at that moment. The
// calls are taken here on their way to the real gdiplus.dll, which then does the work.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <stdio.h>

#include "framework/framework.h"

namespace {

bool g_shutDown = false;

void Record(const char* what) {
    wchar_t path[MAX_PATH];
    if (!GetEnvironmentVariableW(L"QUORVEL_ORDER_LOG", path, MAX_PATH)) return;
    HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    char line[128];
    const int n = snprintf(line, sizeof(line), "%s app=%d%s\n", what, AfxGetApp() ? 1 : 0,
                           g_shutDown ? " after-shutdown" : "");
    DWORD written = 0;
    WriteFile(file, line, static_cast<DWORD>(n), &written, nullptr);
    CloseHandle(file);
}

FARPROC Real(const char* name) {
    static HMODULE gdiplus = LoadLibraryW(L"gdiplus.dll");
    return GetProcAddress(gdiplus, name);
}

}  // namespace

namespace Gdiplus {
extern "C" {

Status WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                             GdiplusStartupOutput* output) {
    Record("startup");
    using Fn = Status(WINAPI*)(ULONG_PTR*, const GdiplusStartupInput*, GdiplusStartupOutput*);
    return reinterpret_cast<Fn>(Real("GdiplusStartup"))(token, input, output);
}

VOID WINAPI GdiplusShutdown(ULONG_PTR token) {
    Record("shutdown");
    g_shutDown = true;
    reinterpret_cast<VOID(WINAPI*)(ULONG_PTR)>(Real("GdiplusShutdown"))(token);
}

namespace DllExports {
extern "C" {

GpStatus WINAPI GdipDeleteFont(GpFont* font) {
    Record("delete-font");
    return reinterpret_cast<GpStatus(WINAPI*)(GpFont*)>(Real("GdipDeleteFont"))(font);
}

VOID WINAPI GdipFree(VOID* block) {
    Record("free");
    reinterpret_cast<VOID(WINAPI*)(VOID*)>(Real("GdipFree"))(block);
}

}  // extern "C"
}  // namespace DllExports

}  // extern "C"
}  // namespace Gdiplus

int main() {
    Record("main");
    return 0;
}
