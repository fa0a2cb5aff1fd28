// A text bitmap's kept reduction must draw exactly what reducing the picture at every
// paint draws: the same pixels, on any background, at any opacity, and never a stale
// picture after the text was rendered again.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "skin/draw.h"
#include "skin/gdiplus_context.h"
#include "skin/kept_check.h"
#include "skin/text_bitmap.h"
#include "tests/kept_draw/canvas.h"

#include <objidl.h>
#include <gdiplus.h>

GdiplusContext g_gdiplusContext;

namespace {

constexpr int kW = 200, kH = 60;

// A picture of (4w + 16) x (4h + 16) as the dialog renders one: a background, large
// anti-aliased text, and a few hard-edged marks.
void RenderPicture(TextBitmap& bitmap, int w, int h, const wchar_t* text, COLORREF back) {
    HDC screen = GetDC(nullptr);
    CDC screenDc;
    screenDc.Attach(screen);
    bitmap.CreateCompatibleBitmap(&screenDc, 4 * w + 16, 4 * h + 16);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ oldBitmap = SelectObject(mem, bitmap.GetSafeHandle());
    RECT all = {0, 0, 4 * w + 16, 4 * h + 16};
    HBRUSH brush = CreateSolidBrush(back);
    FillRect(mem, &all, brush);
    DeleteObject(brush);
    HFONT font = CreateFontW(-48, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
    HGDIOBJ oldFont = SelectObject(mem, font);
    SetBkMode(mem, TRANSPARENT);
    SetTextColor(mem, RGB(0x50, 0x50, 0x50));
    RECT r = {10, 10, 4 * w + 16, 4 * h + 16};
    DrawTextW(mem, text, -1, &r, 0);
    for (int i = 0; i < 12; ++i) SetPixel(mem, 30 + 13 * i, 20 + 3 * i, RGB(255, 0, 0));
    SelectObject(mem, oldFont);
    DeleteObject(font);
    SelectObject(mem, oldBitmap);
    DeleteDC(mem);
    screenDc.Detach();
    ReleaseDC(nullptr, screen);
}

struct Case {
    const char* name;
    int renderW, renderH;  // size the picture was rendered for
    int drawW, drawH;      // size it is drawn into
    int percent;           // -1: the plain draw; else the framed draw at that opacity
};

class KeptReduction : public ::testing::TestWithParam<Case> {};

TEST_P(KeptReduction, DrawsWhatTheReductionAtEveryPaintDraws) {
    const Case& c = GetParam();
    // What this proves rests on the draws being kept.
    ASSERT_FALSE(CheckKeptDraws().direct[c.percent < 0 ? KeptText : KeptTextFramed]);
    TextBitmap bitmap;
    RenderPicture(bitmap, c.renderW, c.renderH, L"Latency 5.8msec", RGB(0xE8, 0xE8, 0xE8));

    Canvas direct(kW, kH), kept(kW, kH);
    for (int round = 0; round < 2; ++round) {  // the second round uses the kept copy
        if (c.percent < 0) {
            DrawTextBitmap(direct.dc(), static_cast<HBITMAP>(bitmap.GetSafeHandle()), 5, 7,
                           c.drawW, c.drawH);
            DrawTextBitmap(kept.dc(), bitmap, 5, 7, c.drawW, c.drawH);
        } else {
            DrawTextBitmapFramed(direct.dc(), static_cast<HBITMAP>(bitmap.GetSafeHandle()), 5, 7,
                                 c.drawW, c.drawH, c.percent);
            DrawTextBitmapFramed(kept.dc(), bitmap, 5, 7, c.drawW, c.drawH, c.percent);
        }
        ASSERT_EQ(direct.Pixels(), kept.Pixels()) << c.name << ", round " << round;
    }
    // At no opacity the framed draw puts down its outline still.
    EXPECT_EQ(bitmap.Kept()->size(), 1u) << "the draw was not kept";
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, KeptReduction,
    ::testing::Values(Case{"as rendered", 180, 40, 180, 40, -1},
                      Case{"drawn lower than rendered", 180, 44, 180, 40, -1},
                      Case{"drawn narrower than rendered", 190, 40, 180, 40, -1},
                      Case{"framed at 95 per cent", 180, 40, 180, 40, 95},
                      Case{"framed at 50 per cent", 180, 40, 180, 40, 50},
                      Case{"framed at 0 per cent", 180, 40, 180, 40, 0},
                      Case{"framed at 100 per cent", 180, 40, 180, 40, 100}),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string s = info.param.name;
        for (char& ch : s)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    });

TEST(KeptReduction, FollowsTheTextWhenItIsRenderedAgain) {
    TextBitmap bitmap;
    RenderPicture(bitmap, 180, 40, L"256 Sample", RGB(0xE8, 0xE8, 0xE8));
    Canvas first(kW, kH);
    DrawTextBitmap(first.dc(), bitmap, 5, 7, 180, 40);

    // Rendered again the way the pages do it: delete, then render. GDI is free to hand
    // out the old handle value again, so the kept copy must go with the delete.
    bitmap.DeleteObject();
    RenderPicture(bitmap, 180, 40, L"1920 Sample", RGB(0xE8, 0xE8, 0xE8));
    Canvas again(kW, kH), direct(kW, kH);
    DrawTextBitmap(again.dc(), bitmap, 5, 7, 180, 40);
    DrawTextBitmap(direct.dc(), static_cast<HBITMAP>(bitmap.GetSafeHandle()), 5, 7, 180, 40);
    EXPECT_EQ(direct.Pixels(), again.Pixels());
    EXPECT_NE(first.Pixels(), again.Pixels());
}

// The same picture handle changed behind the kept copy, with the bitmap reached as a
// plain bitmap: the copy must not outlive the change.
TEST(KeptReduction, GoesWithAChangeMadeThroughTheBaseType) {
    TextBitmap bitmap;
    RenderPicture(bitmap, 180, 40, L"256 Sample", RGB(0xE8, 0xE8, 0xE8));
    Canvas first(kW, kH);
    DrawTextBitmap(first.dc(), bitmap, 5, 7, 180, 40);

    CBitmap& plain = bitmap;
    HGDIOBJ handle = plain.Detach();
    {
        // Painted over in place: the handle value stays the same.
        HDC mem = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(mem, handle);
        RECT all = {0, 0, 4 * 180 + 16, 4 * 40 + 16};
        FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SelectObject(mem, old);
        DeleteDC(mem);
    }
    plain.Attach(handle);

    Canvas again(kW, kH), direct(kW, kH);
    DrawTextBitmap(again.dc(), bitmap, 5, 7, 180, 40);
    DrawTextBitmap(direct.dc(), static_cast<HBITMAP>(bitmap.GetSafeHandle()), 5, 7, 180, 40);
    EXPECT_EQ(direct.Pixels(), again.Pixels());
    EXPECT_NE(first.Pixels(), again.Pixels());
}

TEST(KeptReduction, NeverRenderedDrawsNothing) {
    TextBitmap empty;
    Canvas canvas(kW, kH);
    const std::vector<uint32_t> before = canvas.Pixels();
    DrawTextBitmap(canvas.dc(), empty, 5, 7, 100, 20);
    DrawTextBitmapFramed(canvas.dc(), empty, 5, 7, 100, 20, 95);
    EXPECT_EQ(before, canvas.Pixels());
}

}  // namespace
