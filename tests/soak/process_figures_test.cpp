// The soak run's figures move with what a process holds: read for this process while it
// makes and frees objects of each kind. A figure stuck at 0 (as GetGuiResources and
// GetProcessHandleCount are under this Wine) would let every soak row pass.
#include <gtest/gtest.h>

#include <vector>

#include "tests/soak/process_figures.h"

namespace {

soak::Figures Now() { return soak::ReadFigures(GetCurrentProcess(), GetCurrentProcessId()); }

HWND MakeWindow(HWND parent) {
    return CreateWindowExW(0, L"STATIC", L"soak", parent ? WS_CHILD : WS_OVERLAPPED, 0, 0, 50,
                           50, parent, nullptr, nullptr, nullptr);
}

TEST(ProcessFigures, FollowWhatTheProcessMakesAndFrees) {
    // The first window of a thread brings what the windowing needs while it has any (a
    // hidden helper window, fonts, handles): it is made before the first reading and
    // stays until the last.
    HWND first = MakeWindow(nullptr);
    const soak::Figures before = Now();
    std::vector<HGDIOBJ> objects;
    for (int i = 0; i < 40; ++i) objects.push_back(CreateSolidBrush(RGB(i, 0, 0)));
    for (int i = 0; i < 6; ++i) objects.push_back(CreateBitmap(8, 8, 1, 32, nullptr));
    for (int i = 0; i < 3; ++i)
        objects.push_back(CreateFontW(12 + i, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                                      0, 0, L"Arial"));
    std::vector<HDC> dcs;
    for (int i = 0; i < 4; ++i) dcs.push_back(CreateCompatibleDC(nullptr));
    std::vector<HANDLE> events;
    for (int i = 0; i < 25; ++i) events.push_back(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    HWND top = MakeWindow(nullptr);
    HWND child = MakeWindow(top);
    constexpr size_t kBlock = 16 << 20;
    void* block = VirtualAlloc(nullptr, kBlock, MEM_COMMIT, PAGE_READWRITE);
    ASSERT_TRUE(top && child && block);
    memset(block, 1, kBlock);

    const soak::Figures held = Now();
    EXPECT_GE(held.gdi - before.gdi, 40 + 6 + 3 + 4);
    // The kinds come from the handle table, read only where the system has no total.
    const bool systemTotal = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS) != 0;
    EXPECT_EQ(held.gdiTotalOnly, systemTotal);
    if (systemTotal) {
        for (long kind : {held.bitmaps, held.fonts, held.dcs}) EXPECT_EQ(kind, -1);
    } else {
        EXPECT_GE(held.bitmaps - before.bitmaps, 6);
        EXPECT_GE(held.fonts - before.fonts, 3);
        EXPECT_GE(held.dcs - before.dcs, 4);
    }
    EXPECT_GE(held.handles - before.handles, 25);
    EXPECT_EQ(held.windows - before.windows, 2);
    EXPECT_GE(held.commitKb - before.commitKb, static_cast<long>(kBlock / 1024) - 64);

    DestroyWindow(top);
    VirtualFree(block, 0, MEM_RELEASE);
    for (HANDLE e : events) CloseHandle(e);
    for (HDC dc : dcs) DeleteDC(dc);
    for (HGDIOBJ o : objects) DeleteObject(o);
    const soak::Figures after = Now();
    EXPECT_EQ(after.gdi, before.gdi);
    EXPECT_EQ(after.handles, before.handles);
    EXPECT_EQ(after.windows, before.windows);
    EXPECT_LT(after.commitKb, held.commitKb - static_cast<long>(kBlock / 1024) / 2);
    DestroyWindow(first);
}

}  // namespace
