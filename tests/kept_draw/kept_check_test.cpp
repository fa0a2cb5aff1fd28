// The start-up check of the kept draws: what it finds under this GDI+ (no primitive
// differs), what it costs; that a primitive it finds different draws directly from then
// on, pixel for pixel what its kept draws put down, while the others go on keeping; and
// that a draw whose GDI+ call failed or that put down nothing is not kept.
#include <windows.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "skin/draw.h"
#include "skin/kept_check.h"
#include "skin/kept_draw.h"
#include "skin/skin_bitmap.h"
#include "skin/text_bitmap.h"
#include "tests/kept_draw/canvas.h"

#include <objidl.h>
#include <gdiplus.h>

namespace {

constexpr int kW = 595, kH = 526;

std::unique_ptr<SkinBitmap> LoadKept(const wchar_t* name) {
    IStream* stream = nullptr;
    const std::wstring path = std::wstring(QUORVEL_IMAGES_DIR) + L"/" + name;
    SHCreateStreamOnFileW(path.c_str(), STGM_READ, &stream);
    if (!stream) return nullptr;
    std::unique_ptr<SkinBitmap> image(new SkinBitmap(stream));
    stream->Release();
    return image;
}

// A caption's picture for a w x h box, as the dialog renders one (4x and a margin).
void RenderCaption(TextBitmap& bitmap, int w, int h) {
    HDC screen = GetDC(nullptr);
    CDC screenDc;
    screenDc.Attach(screen);
    bitmap.CreateCompatibleBitmap(&screenDc, 4 * w + 16, 4 * h + 16);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, bitmap.GetSafeHandle());
    RECT all = {0, 0, 4 * w + 16, 4 * h + 16};
    FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    HFONT font = CreateFontW(-48, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
    HGDIOBJ oldFont = SelectObject(mem, font);
    SetBkMode(mem, TRANSPARENT);
    SetTextColor(mem, RGB(0x40, 0x40, 0x40));
    TextOutW(mem, 10, 10, L"Latency", 7);
    SelectObject(mem, oldFont);
    DeleteObject(font);
    SelectObject(mem, old);
    DeleteDC(mem);
    screenDc.Detach();
    ReleaseDC(nullptr, screen);
}

// One draw through the primitive, as a page makes it.
void DrawThrough(int primitive, HDC dc, Gdiplus::Bitmap* image, const TextBitmap& caption) {
    switch (primitive) {
    case KeptImage: DrawSkinImage(dc, image, 57, 92); break;
    case KeptStretchH: DrawSkinImageStretchH(dc, image, 141, 59, 90); break;
    case KeptStretchV: DrawSkinImageStretchV(dc, image, 88, 161, 96); break;
    case KeptStretchHAlpha: DrawSkinImageStretchHAlpha(dc, image, 226, 398, 143, 60); break;
    case KeptText: DrawTextBitmap(dc, caption, 86, 355, 200, 14); break;
    case KeptTextFramed: DrawTextBitmapFramed(dc, caption, 103, 145, 200, 14, 95); break;
    }
}

class KeptDrawCheckTest : public ::testing::Test {
protected:
    void TearDown() override { RunKeptDrawCheck(0); }
};

TEST_F(KeptDrawCheckTest, FindsNoPrimitiveDifferentUnderThisGdiplus) {
    const KeptDrawCheck& check = CheckKeptDraws();
    EXPECT_TRUE(check.keeping);
    std::string fellBack;
    for (int p = 0; p < KeptPrimitiveCount; ++p)
        if (check.direct[p]) fellBack += std::string(" ") + KeptPrimitiveName(p);
    EXPECT_EQ(fellBack, "") << "these primitives draw directly:" << fellBack;
    // Elapsed times are not asserted (they depend on the machine); the benchmark reports it.
    printf("the start-up check took %.2f ms\n", check.milliseconds);
    // Run again, it finds the same.
    const KeptDrawCheck& again = RunKeptDrawCheck(0);
    for (int p = 0; p < KeptPrimitiveCount; ++p) EXPECT_FALSE(again.direct[p]) << KeptPrimitiveName(p);
}

class SpoiledPrimitive : public KeptDrawCheckTest, public ::testing::WithParamInterface<int> {};

TEST_P(SpoiledPrimitive, IsFoundDifferentAndAloneDrawsDirectlyThePixelsItsKeptDrawsPutDown) {
    const int spoiled = GetParam();
    std::unique_ptr<SkinBitmap> image = LoadKept(L"tab_C_on.png");
    ASSERT_TRUE(image && image->Kept());
    TextBitmap caption;
    RenderCaption(caption, 200, 14);

    // Kept: the first draw makes the kept one, the second blends it.
    ASSERT_FALSE(RunKeptDrawCheck(0).direct[spoiled]);
    Canvas kept(kW, kH);
    DrawThrough(spoiled, kept.dc(), image.get(), caption);
    DrawThrough(spoiled, kept.dc(), image.get(), caption);
    const size_t keptOfPrimitive = image->Kept()->CountOf(spoiled) + caption.Kept()->CountOf(spoiled);
    EXPECT_EQ(keptOfPrimitive, 1u);
    image->Kept()->Clear();
    caption.Kept()->Clear();

    const KeptDrawCheck& check = RunKeptDrawCheck(1u << spoiled);
    EXPECT_EQ(check.spoiled, 1u << spoiled);
    for (int p = 0; p < KeptPrimitiveCount; ++p)
        EXPECT_EQ(check.direct[p], p == spoiled) << KeptPrimitiveName(p);

    const KeptDrawTally before = KeptDrawsTally();
    Canvas direct(kW, kH);
    DrawThrough(spoiled, direct.dc(), image.get(), caption);
    DrawThrough(spoiled, direct.dc(), image.get(), caption);
    const KeptDrawTally& after = KeptDrawsTally();
    EXPECT_EQ(after.direct[spoiled], before.direct[spoiled] + 2);
    EXPECT_EQ(after.blended[spoiled], before.blended[spoiled]);
    EXPECT_EQ(image->Kept()->CountOf(spoiled) + caption.Kept()->CountOf(spoiled), 0u)
        << "a primitive that draws directly kept a draw";
    // Twice over itself, as the kept picture was drawn: once made and blended, once blended.
    EXPECT_EQ(direct.Pixels(), kept.Pixels());

    // The others go on keeping.
    for (int p = 0; p < KeptPrimitiveCount; ++p) {
        if (p == spoiled) continue;
        Canvas other(kW, kH);
        DrawThrough(p, other.dc(), image.get(), caption);
        EXPECT_EQ(image->Kept()->CountOf(p) + caption.Kept()->CountOf(p), 1u) << KeptPrimitiveName(p);
    }
}

INSTANTIATE_TEST_SUITE_P(EachPrimitive, SpoiledPrimitive, ::testing::Range(0, int(KeptPrimitiveCount)),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string s = KeptPrimitiveName(info.param);
                             for (char& c : s)
                                 if (c == '-') c = '_';
                             return s;
                         });

// A draw that fails or puts down nothing leaves nothing kept; the next call tries again.
TEST_F(KeptDrawCheckTest, ADrawThatFailedOrPutDownNothingIsNotKept) {
    Gdiplus::SolidBrush brush(Gdiplus::Color(0x80, 0x20, 0x40, 0x60));
    const KeptDraw::Draw fills = [&](Gdiplus::Graphics& g, int x, int y) {
        return g.FillRectangle(&brush, x, y, 10, 6);
    };
    const KeptDraw::Draw failsAfterFilling = [&](Gdiplus::Graphics& g, int x, int y) {
        g.FillRectangle(&brush, x, y, 10, 6);
        return Gdiplus::GenericError;
    };
    const KeptDraw::Draw drawsNothing = [](Gdiplus::Graphics&, int, int) { return Gdiplus::Ok; };
    const KeptDrawKey key = {KeptImage, 0, 0, 10, 6, 100};

    KeptDraws draws;
    EXPECT_EQ(draws.Get(key, 4, 5, 10, 6, false, failsAfterFilling), nullptr);
    EXPECT_EQ(draws.size(), 0u);
    EXPECT_EQ(draws.Get(key, 4, 5, 10, 6, false, drawsNothing), nullptr);
    EXPECT_EQ(draws.size(), 0u);
    const KeptDraw* made = draws.Get(key, 4, 5, 10, 6, false, fills);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws.Get(key, 4, 5, 10, 6, false, drawsNothing), made) << "not the kept one";

    // Through a primitive: an image drawn at no opacity puts down nothing, and keeps
    // nothing, paint after paint.
    std::unique_ptr<SkinBitmap> image = LoadKept(L"tab_C_on.png");
    ASSERT_TRUE(image && image->Kept());
    Canvas canvas(kW, kH);
    const std::vector<uint32_t> before = canvas.Pixels();
    for (int paint = 0; paint < 2; ++paint) {
        DrawSkinImageAlpha(canvas.dc(), image.get(), 57, 92, 0);
        EXPECT_EQ(image->Kept()->size(), 0u);
        EXPECT_EQ(canvas.Pixels(), before);
    }
}

// Run by ctest with QUORVEL_KEPT_DRAWS set, alone in its process: what the first check
// makes of the switch. Without the switch there is nothing to see.
TEST(KeptDrawSwitch, IsTakenFromTheEnvironmentAtTheFirstCheck) {
    char value[64] = {};
    if (!GetEnvironmentVariableA("QUORVEL_KEPT_DRAWS", value, sizeof(value)))
        GTEST_SKIP() << "QUORVEL_KEPT_DRAWS is not set";
    const KeptDrawCheck& check = CheckKeptDraws();
    std::unique_ptr<SkinBitmap> image = LoadKept(L"tab_C_on.png");
    ASSERT_TRUE(image && image->Kept());
    Canvas canvas(kW, kH);
    DrawSkinImage(canvas.dc(), image.get(), 57, 92);
    DrawSkinImageStretchV(canvas.dc(), image.get(), 88, 161, 96);
    if (std::string(value) == "off") {
        EXPECT_FALSE(check.keeping);
        for (int p = 0; p < KeptPrimitiveCount; ++p) EXPECT_TRUE(check.direct[p]) << KeptPrimitiveName(p);
        EXPECT_EQ(image->Kept()->size(), 0u);
        return;
    }
    ASSERT_EQ(std::string(value), "spoil:stretch-v,text-framed") << "a switch this test does not know";
    EXPECT_TRUE(check.keeping);
    EXPECT_EQ(check.spoiled, (1u << KeptStretchV) | (1u << KeptTextFramed));
    for (int p = 0; p < KeptPrimitiveCount; ++p)
        EXPECT_EQ(check.direct[p], p == KeptStretchV || p == KeptTextFramed) << KeptPrimitiveName(p);
    EXPECT_EQ(image->Kept()->CountOf(KeptImage), 1u);
    EXPECT_EQ(image->Kept()->CountOf(KeptStretchV), 0u);
}

}  // namespace
