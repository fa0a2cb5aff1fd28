// The drawing primitives, read back pixel by pixel from memory device contexts.
#include <gtest/gtest.h>

#include <objidl.h>
#include <gdiplus.h>

#include <memory>

#include "framework/framework.h"
#include "skin/draw.h"
#include "skin/gdiplus_context.h"
#include "tests/skin/pixels.h"

namespace {

const Rgb kWhite = {255, 255, 255};
const Rgb kRed = {255, 0, 0};
const Rgb kBlue = {0, 0, 255};

using Image = std::unique_ptr<Gdiplus::Bitmap>;

Image Load(const wchar_t* name) {
    Image image(LoadSkinImage(GetModuleHandleW(nullptr), name));
    EXPECT_TRUE(image) << "fixture missing";
    return image;
}

// Pixels of the canvas in [x0, x1) x [y0, y1) that are not `colour`, and outside it
// that are not white.
void ExpectOnly(const DibCanvas& c, Rgb colour, int x0, int y0, int x1, int y1) {
    EXPECT_EQ(c.CountNot(colour, x0, y0, x1, y1), 0) << "inside the drawn rectangle";
    int outside = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if ((x < x0 || x >= x1 || y < y0 || y >= y1) && c.At(x, y) != kWhite) ++outside;
    EXPECT_EQ(outside, 0) << "outside the drawn rectangle";
}

// A stretched piece: inside [x0, x1) x [y0, y1) only `colour` (or the untouched white
// of a first column or row that this Wine's GDI+ leaves out of some scaled
// destinations), all of it but that first column and row in `colour`, and nothing
// outside.
void ExpectStretched(const DibCanvas& c, Rgb colour, int x0, int y0, int x1, int y1) {
    int other = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (c.At(x, y) != colour && c.At(x, y) != kWhite) ++other;
    EXPECT_EQ(other, 0) << "a colour that is not the first column's";
    EXPECT_EQ(c.CountNot(colour, x0 + 1, y0 + 1, x1, y1), 0) << "not covered";
    int outside = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if ((x < x0 || x >= x1 || y < y0 || y >= y1) && c.At(x, y) != kWhite) ++outside;
    EXPECT_EQ(outside, 0) << "outside the drawn rectangle";
}

// ---------------------------------------------------------------- stretching

TEST(Stretch, TwoPixelMiddleRepeatsItsFirstColumnOnly) {
    Image mid = Load(L"stretch_mid_h");  // 2 x 3: red column, blue column
    ASSERT_TRUE(mid);
    {
        DibCanvas c(60, 12);
        DrawSkinImageStretchH(c.dc(), mid.get(), 5, 4, 37);
        ExpectStretched(c, kRed, 5, 4, 42, 7);
    }
    {
        // The opacity variant takes the same source.
        DibCanvas c(60, 12);
        DrawSkinImageStretchHAlpha(c.dc(), mid.get(), 5, 4, 37, 100);
        ExpectStretched(c, kRed, 5, 4, 42, 7);
    }
    {
        // So does the rectangle variant, in both directions.
        DibCanvas c(60, 30);
        DrawSkinImageInRect(c.dc(), mid.get(), 3, 2, 40, 20);
        ExpectStretched(c, kRed, 3, 2, 43, 22);
    }
}

TEST(Stretch, TwoPixelHighMiddleRepeatsItsFirstRowOnly) {
    Image mid = Load(L"stretch_mid_v");  // 3 x 2: red row, blue row
    ASSERT_TRUE(mid);
    DibCanvas c(12, 60);
    DrawSkinImageStretchV(c.dc(), mid.get(), 4, 5, 41);
    ExpectStretched(c, kRed, 4, 5, 7, 46);
}

TEST(Stretch, NaturalSizeDrawsTheWholeImage) {
    Image mid = Load(L"stretch_mid_h");
    ASSERT_TRUE(mid);
    DibCanvas c(10, 10);
    DrawSkinImage(c.dc(), mid.get(), 3, 4);
    EXPECT_EQ(c.CountNot(kRed, 3, 4, 4, 7), 0);
    EXPECT_EQ(c.CountNot(kBlue, 4, 4, 5, 7), 0);
    EXPECT_EQ(c.CountNot(kWhite, 0, 0, 10, 4), 0);
    EXPECT_EQ(c.At(5, 5), kWhite);
}

// ---------------------------------------------------------------- opacity

TEST(Opacity, HundredDrawsUnchangedAndZeroLeavesTheTarget) {
    Image image = Load(L"alpha_test");  // opaque, half, clear and quarter alpha pixels
    ASSERT_TRUE(image);
    const COLORREF back = RGB(90, 100, 110);
    DibCanvas plain(8, 3, back), full(8, 3, back), none(8, 3, back), half(8, 3, back);
    DrawSkinImage(plain.dc(), image.get(), 2, 1);
    DrawSkinImageAlpha(full.dc(), image.get(), 2, 1, 100);
    DrawSkinImageAlpha(none.dc(), image.get(), 2, 1, 0);
    DrawSkinImageAlpha(half.dc(), image.get(), 2, 1, 50);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(full.Raw(x, y), plain.Raw(x, y)) << x << "," << y;
            EXPECT_EQ(none.At(x, y), RgbOf(back)) << x << "," << y;
        }
    // The opaque red pixel blends half-way; the alpha of the image itself stays in.
    EXPECT_TRUE(Near(plain.At(2, 1), kRed, 0));
    EXPECT_TRUE(Near(half.At(2, 1), Rgb{(255 + 90) / 2, 50, 55}, 2));
    EXPECT_EQ(plain.At(4, 1), RgbOf(back));  // the clear pixel
    EXPECT_NE(plain.At(3, 1), RgbOf(back));  // the half-transparent one shows
}

TEST(Opacity, StretchedZeroLeavesTheTarget) {
    Image mid = Load(L"stretch_mid_h");
    ASSERT_TRUE(mid);
    DibCanvas c(40, 8);
    DrawSkinImageStretchHAlpha(c.dc(), mid.get(), 2, 2, 30, 0);
    EXPECT_EQ(c.CountNot(kWhite, 0, 0, 40, 8), 0);
}

// ---------------------------------------------------------------- text bitmaps

// A text bitmap's picture for a w x h label: a green margin of 8 pixels around a red
// 4w x 4h inside.
struct FakeTextBitmap {
    FakeTextBitmap(int w, int h) : canvas(4 * w + 16, 4 * h + 16, RGB(0, 255, 0)) {
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        RECT inner = {8, 8, 4 * w + 8, 4 * h + 8};
        FillRect(canvas.dc(), &inner, red);
        DeleteObject(red);
        GdiFlush();
    }
    DibCanvas canvas;
};

TEST(TextBitmap, DrawnIntoItsBoxFromTheInnerRegionOnly) {
    FakeTextBitmap text(20, 5);
    DibCanvas c(50, 30);
    DrawTextBitmap(c.dc(), text.canvas.bitmap(), 10, 12, 20, 5);
    // Reduced 4:1 from the inside: no green of the margin anywhere.
    for (int y = 12; y < 17; ++y)
        for (int x = 10; x < 30; ++x) {
            const Rgb p = c.At(x, y);
            EXPECT_TRUE(p.r > 200 && p.g < 60) << x << "," << y << ": " << p.r << " " << p.g;
        }
    ExpectOnly(c, c.At(10, 12), 10, 12, 30, 17);
}

TEST(TextBitmap, FramedOutlineLiesJustOutsideAtThePensOwnAlpha) {
    FakeTextBitmap text(20, 8);
    // Pen 0xF2606060 over white: 96 * 242/255 + 255 * 13/255.
    const Rgb frame = {104, 104, 104};
    for (int percent : {95, 40}) {
        DibCanvas c(50, 40);
        const int x = 10, y = 12, w = 20, h = 8;
        DrawTextBitmapFramed(c.dc(), text.canvas.bitmap(), x, y, w, h, percent);
        for (int i = x - 1; i <= x + w; ++i) {
            EXPECT_TRUE(Near(c.At(i, y - 1), frame, 2)) << "top " << i;
            EXPECT_TRUE(Near(c.At(i, y + h), frame, 2)) << "bottom " << i;
        }
        for (int j = y - 1; j <= y + h; ++j) {
            EXPECT_TRUE(Near(c.At(x - 1, j), frame, 2)) << "left " << j;
            EXPECT_TRUE(Near(c.At(x + w, j), frame, 2)) << "right " << j;
        }
        // Inside: the picture at the given opacity over white, no frame pixel.
        const int gb = 255 * (100 - percent) / 100;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) {
                EXPECT_TRUE(Near(c.At(i, j), Rgb{255, gb, gb}, 3)) << i << "," << j;
            }
        // Nothing beyond the outline.
        int beyond = 0;
        for (int j = 0; j < 40; ++j)
            for (int i = 0; i < 50; ++i)
                if ((i < x - 1 || i > x + w || j < y - 1 || j > y + h) && c.At(i, j) != kWhite)
                    ++beyond;
        EXPECT_EQ(beyond, 0);
    }
}

TEST(TextBitmap, NeverRenderedDrawsNothing) {
    CBitmap never;
    DibCanvas c(40, 30);
    DrawTextBitmap(c.dc(), never, 5, 5, 20, 10);
    DrawTextBitmapFramed(c.dc(), never, 5, 5, 20, 10, 95);
    EXPECT_EQ(c.CountNot(kWhite, 0, 0, 40, 30), 0);
}

// ---------------------------------------------------------------- GDI+ text

TEST(GdipText, CentredTextWiderThanItsWidthOverhangsBothSides) {
    DibCanvas c(400, 40);
    const int x = 180, width = 20;
    DrawGdipTextCentered(c.dc(), L"A caption far wider than twenty pixels", 0, x, 10, width, 0);
    RECT ink;
    ASSERT_TRUE(c.InkBox(kWhite, &ink));
    EXPECT_LT(ink.left, x);
    EXPECT_GT(ink.right, x + width);
    // Equal overhang, give or take the space GDI+ adds and the glyphs' side bearings.
    EXPECT_NEAR((ink.left + ink.right) / 2.0, x + width / 2.0, 4.0);
}

TEST(GdipText, CentredNarrowTextStaysInsideAndBothFontsDraw) {
    for (int fontFlag : {0, 1}) {
        DibCanvas c(200, 40);
        DrawGdipTextCentered(c.dc(), L"ASIO", 0, 50, 10, 90, fontFlag);
        RECT ink;
        ASSERT_TRUE(c.InkBox(kWhite, &ink)) << "font flag " << fontFlag;
        EXPECT_GE(ink.left, 50);
        EXPECT_LT(ink.right, 140);
        EXPECT_NEAR((ink.left + ink.right) / 2.0, 95.0, 3.0);
    }
}

TEST(GdipText, GreyLevelColoursTheText) {
    for (int fontFlag : {0, 1}) {
        DibCanvas c(200, 40, RGB(0, 0, 0));
        DrawGdipText(c.dc(), L"Version", 255, 20, 10, fontFlag);
        RECT ink;
        ASSERT_TRUE(c.InkBox({0, 0, 0}, &ink)) << "font flag " << fontFlag;
        EXPECT_GE(ink.left, 20);
        EXPECT_GE(ink.top, 10);
        int brightest = 0;
        for (int y = ink.top; y <= ink.bottom; ++y)
            for (int x = ink.left; x <= ink.right; ++x) {
                const Rgb p = c.At(x, y);
                EXPECT_TRUE(p.r == p.g && p.g == p.b);  // grey, never coloured
                if (p.r > brightest) brightest = p.r;
            }
        EXPECT_GT(brightest, 200);
    }
}

// ---------------------------------------------------------------- veil

TEST(Veil, TranslucentLightGreyOverTheRectangleOnly) {
    DibCanvas c(30, 20, RGB(0, 0, 0));
    FillTranslucentRect(c.dc(), 5, 4, 10, 6);
    // 0xCCE8E8E8 over black: 232 * 204 / 255.
    EXPECT_EQ(c.CountNot({0, 0, 0}, 0, 0, 30, 20), 60);
    for (int y = 4; y < 10; ++y)
        for (int x = 5; x < 15; ++x) EXPECT_TRUE(Near(c.At(x, y), {186, 186, 186}, 1));
}

// ---------------------------------------------------------------- 9-slice frame

struct TestFrame {
    TestFrame() {
        const wchar_t* names[8] = {L"testframe_lu", L"testframe_cu", L"testframe_ru",
                                   L"testframe_lc", L"testframe_rc", L"testframe_ld",
                                   L"testframe_cd", L"testframe_rd"};
        for (int i = 0; i < 8; ++i) {
            owned[i] = Load(names[i]);
            pieces[i] = owned[i].get();
        }
    }
    Image owned[8];
    Gdiplus::Bitmap* pieces[8] = {};
};

const Rgb kLU = {200, 0, 0}, kCU = {0, 200, 0}, kRU = {0, 0, 200}, kLC = {200, 200, 0},
          kRC = {0, 200, 200}, kLD = {200, 0, 200}, kCD = {100, 50, 0}, kRD = {0, 100, 50};

// The colour every pixel of [x0, x1) x [y0, y1) has; for a stretched piece, but for
// a first column or row that this Wine's GDI+ may leave out.
void ExpectArea(const DibCanvas& c, Rgb colour, int x0, int y0, int x1, int y1,
                const char* what, bool stretched = false) {
    const int inset = stretched ? 1 : 0;
    EXPECT_EQ(c.CountNot(colour, x0 + inset, y0 + inset, x1, y1), 0) << what;
}

TEST(NineSlice, PiecesLandWhereTheFrameRulesPutThem) {
    TestFrame f;
    DibCanvas c(200, 160);
    const int left = 20, top = 30, right = 150, bottom = 130;
    DrawShadowFrame(c.dc(), f.pieces, left, top, right, bottom, true);
    ExpectArea(c, kLU, left, top - 8, left + 28, top + 17, "LU");
    ExpectArea(c, kRU, right - 28, top - 8, right, top + 17, "RU");
    ExpectArea(c, kCU, left + 28, top - 6, right - 28, top + 19, "CU", true);
    ExpectArea(c, kLC, left, top + 17, left + 28, bottom - 28, "LC", true);
    ExpectArea(c, kRC, right - 28, top + 17, right, bottom - 28, "RC", true);
    ExpectArea(c, kLD, left, bottom - 28, left + 28, bottom, "LD");
    ExpectArea(c, kCD, left + 28, bottom - 28, right - 28, bottom, "CD", true);
    ExpectArea(c, kRD, right - 28, bottom - 28, right, bottom, "RD");
    // The top edge stands two pixels lower than the corners; the inside is the caller's.
    ExpectArea(c, kWhite, left + 28, top - 8, right - 28, top - 6, "above the top edge");
    ExpectArea(c, kWhite, left + 28, top + 19, right - 28, bottom - 28, "inside");
}

TEST(NineSlice, HeightFortyFiveStillDrawsTheCornersAndNoSides) {
    TestFrame f;
    DibCanvas c(200, 120);
    const int left = 20, top = 30, right = 150, bottom = top + 45;
    DrawShadowFrame(c.dc(), f.pieces, left, top, right, bottom, true);
    ExpectArea(c, kLU, left, top - 8, left + 28, top + 17, "LU");
    ExpectArea(c, kRU, right - 28, top - 8, right, top + 17, "RU");
    ExpectArea(c, kLD, left, bottom - 28, left + 28, bottom, "LD");
    ExpectArea(c, kRD, right - 28, bottom - 28, right, bottom, "RD");
    int sides = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            if (c.At(x, y) == kLC || c.At(x, y) == kRC) ++sides;
    EXPECT_EQ(sides, 0);
}

TEST(NineSlice, PullDownListLeavesOutTheTopEdge) {
    TestFrame f;
    DibCanvas c(200, 120);
    DrawShadowFrame(c.dc(), f.pieces, 0, 0, 116, 67, false);
    int topEdge = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            if (c.At(x, y) == kCU) ++topEdge;
    EXPECT_EQ(topEdge, 0);
    ExpectArea(c, kLU, 0, 0, 28, 17, "LU, its top 8 rows above the window");
    ExpectArea(c, kCD, 28, 39, 88, 67, "CD", true);
}

// ---------------------------------------------------------------- images that failed

TEST(NullImage, EveryPrimitiveDrawsNothing) {
    DibCanvas c(60, 40);
    DrawSkinImage(c.dc(), nullptr, 1, 1);
    DrawSkinImageInRect(c.dc(), nullptr, 1, 1, 20, 20);
    DrawSkinImageStretchH(c.dc(), nullptr, 1, 1, 20);
    DrawSkinImageStretchV(c.dc(), nullptr, 1, 1, 20);
    DrawSkinImageAlpha(c.dc(), nullptr, 1, 1, 100);
    DrawSkinImageStretchHAlpha(c.dc(), nullptr, 1, 1, 20, 100);
    Gdiplus::Bitmap* none[8] = {};
    DrawShadowFrame(c.dc(), none, 5, 10, 55, 38, true);
    EXPECT_EQ(c.CountNot(kWhite, 0, 0, 60, 40), 0);
}

TEST(NullImage, UndecodableImageDrawsNothing) {
    Image broken = Load(L"broken_image");
    ASSERT_TRUE(broken);
    DibCanvas c(60, 40);
    DrawSkinImage(c.dc(), broken.get(), 1, 1);
    DrawSkinImageInRect(c.dc(), broken.get(), 1, 1, 20, 20);
    DrawSkinImageStretchH(c.dc(), broken.get(), 1, 1, 20);
    DrawSkinImageStretchV(c.dc(), broken.get(), 1, 1, 20);
    DrawSkinImageAlpha(c.dc(), broken.get(), 1, 1, 100);
    DrawSkinImageStretchHAlpha(c.dc(), broken.get(), 1, 1, 20, 100);
    EXPECT_EQ(c.CountNot(kWhite, 0, 0, 60, 40), 0);
}

}  // namespace
