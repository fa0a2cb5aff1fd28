// Text bitmaps rendered by the real dialog object with real GDI fonts, read back.
#include <gtest/gtest.h>

#include <string>

#include "app/product.h"
#include "tests/skin/pixels.h"
#include "tests/skin/test_dialog.h"

namespace {

const COLORREF kText = 0x010000, kBack = 0xE8E8E8;
const Rgb kBackRgb = {0xE8, 0xE8, 0xE8};

SIZE SizeOf(HBITMAP bitmap) {
    BITMAP info{};
    GetObjectW(bitmap, sizeof(info), &info);
    return {info.bmWidth, info.bmHeight};
}

// The box around the text's ink in a rendered picture; false when there is none.
bool Ink(const TextBitmap& bitmap, RECT* box) {
    BitmapPixels pixels(bitmap);
    EXPECT_TRUE(pixels.ok());
    return pixels.ok() && pixels.canvas().InkBox(kBackRgb, box);
}

int TextWidth(CFont& font, const wchar_t* text) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font.GetSafeHandle());
    SIZE size{};
    GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    return size.cx;
}

class TextBitmaps : public ::testing::Test {
protected:
    TestDialog dlg;
};

TEST_F(TextBitmaps, PictureIsFourTimesTheBoxWithAnEightPixelMargin) {
    TextBitmap one, centred, wrapped;
    dlg.RenderTextBitmap(one, 0, 0, 200, 14, L"Buffer Size", kText, kBack, &dlg.m_fontArial48,
                         nullptr);
    dlg.RenderCenteredTextBitmap(centred, 0, 0, 90, 14, L"ASIO", kText, kBack,
                                 &dlg.m_fontArial48);
    dlg.RenderWrappedTextBitmap(wrapped, 0, 0, 519, 40, L"Help text", kText, kBack,
                                &dlg.m_fontArial48, 0);
    EXPECT_EQ(SizeOf(one).cx, 816);
    EXPECT_EQ(SizeOf(one).cy, 72);
    EXPECT_EQ(SizeOf(centred).cx, 376);
    EXPECT_EQ(SizeOf(centred).cy, 72);
    EXPECT_EQ(SizeOf(wrapped).cx, 2092);
    EXPECT_EQ(SizeOf(wrapped).cy, 176);
}

TEST_F(TextBitmaps, EmptyTextGivesTheBackgroundOnly) {
    TextBitmap one, cached, centred, wrapped;
    int cache = 0;
    dlg.RenderTextBitmap(one, 0, 0, 50, 14, L"", kText, kBack, &dlg.m_fontArial48, nullptr);
    dlg.RenderTextBitmap(cached, 0, 0, 50, 14, L"", kText, kBack, &dlg.m_fontArial48, &cache);
    dlg.RenderCenteredTextBitmap(centred, 0, 0, 50, 14, L"", kText, kBack, &dlg.m_fontArial48);
    dlg.RenderWrappedTextBitmap(wrapped, 0, 0, 50, 28, L"", kText, kBack, &dlg.m_fontArial48,
                                0);
    RECT box;
    for (TextBitmap* b : {&one, &cached, &centred, &wrapped}) {
        ASSERT_TRUE(b->GetSafeHandle());
        EXPECT_FALSE(Ink(*b, &box));
    }
    EXPECT_EQ(cache, 0);
}

TEST_F(TextBitmaps, TextStartsHalfADisplayPixelInsideItsOffset) {
    TextBitmap at0, at3;
    dlg.RenderTextBitmap(at0, 0, 0, 60, 14, L"H", kText, kBack, &dlg.m_fontArial48, nullptr);
    dlg.RenderTextBitmap(at3, 3, 1, 60, 14, L"H", kText, kBack, &dlg.m_fontArial48, nullptr);
    RECT a, b;
    ASSERT_TRUE(Ink(at0, &a));
    ASSERT_TRUE(Ink(at3, &b));
    // Origin (4x + 10, 4y + 10): the ink moves by four picture pixels per display pixel.
    EXPECT_EQ(b.left - a.left, 12);
    EXPECT_EQ(b.top - a.top, 4);
    EXPECT_GE(a.left, 10);
    EXPECT_LT(a.left, 10 + 8);
    EXPECT_GE(a.top, 10);
    // In the text colour, on the background.
    BitmapPixels pixels(at0);
    EXPECT_EQ(pixels.canvas().At(a.left + 2, (a.top + a.bottom) / 2), (Rgb{0, 0, 1}));
}

TEST_F(TextBitmaps, NoFontKeepsTheDefaultFont) {
    TextBitmap given, none;
    dlg.RenderTextBitmap(given, 0, 0, 60, 14, L"H", kText, kBack, &dlg.m_fontArial48, nullptr);
    dlg.RenderTextBitmap(none, 0, 0, 60, 14, L"H", kText, kBack, nullptr, nullptr);
    CFont empty;
    TextBitmap emptyFont;
    dlg.RenderTextBitmap(emptyFont, 0, 0, 60, 14, L"H", kText, kBack, &empty, nullptr);
    RECT g, n, e;
    ASSERT_TRUE(Ink(given, &g));
    ASSERT_TRUE(Ink(none, &n));
    ASSERT_TRUE(Ink(emptyFont, &e));
    EXPECT_LT(n.bottom - n.top, (g.bottom - g.top) / 2);  // the system font is far smaller
    EXPECT_EQ(e.bottom - e.top, n.bottom - n.top);
}

TEST_F(TextBitmaps, WidthCacheRightAlignsAFamilyOfTexts) {
    int cache = 0;
    TextBitmap first, shorter, wider;
    dlg.RenderTextBitmap(first, 0, 0, 117, 14, L"+12dB", kText, kBack, &dlg.m_fontArial48,
                         &cache);
    EXPECT_EQ(cache, TextWidth(dlg.m_fontArial48, L"+12dB"));
    const int stored = cache;
    dlg.RenderTextBitmap(shorter, 0, 0, 117, 14, L"0dB", kText, kBack, &dlg.m_fontArial48,
                         &cache);
    dlg.RenderTextBitmap(wider, 0, 0, 117, 14, L"+12dB or more, +12dB", kText, kBack,
                         &dlg.m_fontArial48, &cache);
    EXPECT_EQ(cache, stored);  // measured once only
    RECT f, s, w;
    ASSERT_TRUE(Ink(first, &f));
    ASSERT_TRUE(Ink(shorter, &s));
    ASSERT_TRUE(Ink(wider, &w));
    // The first text starts 16 from the left; every text ends at cache + 16 ("B" ends
    // each, so the ink ends alike).
    EXPECT_NEAR(f.left, 16, 4);
    EXPECT_EQ(s.right, f.right);
    EXPECT_EQ(w.right, f.right);
    EXPECT_GT(s.left, f.left);
    // The wider one is cut at the text rectangle's left edge.
    EXPECT_GE(w.left, 10);
}

TEST_F(TextBitmaps, CentredTextSitsInTheMiddleOfItsWidth) {
    for (int x : {0, 5}) {
        TextBitmap centred;
        dlg.RenderCenteredTextBitmap(centred, x, 0, 90, 14, L"MIDI", kText, kBack,
                                     &dlg.m_fontArial48);
        RECT box;
        ASSERT_TRUE(Ink(centred, &box));
        // Left edge (4w - cx) / 2 + 4x + 10: the middle of the text at 2w + 4x + 10.
        EXPECT_NEAR((box.left + box.right + 1) / 2.0, 2 * 90 + 4 * x + 10, 4.0) << x;
    }
}

// The rows of a picture that hold ink, as bands [top, bottom].
std::vector<std::pair<int, int>> InkBands(const TextBitmap& bitmap) {
    BitmapPixels pixels(bitmap);
    std::vector<std::pair<int, int>> bands;
    const DibCanvas& c = pixels.canvas();
    bool in = false;
    for (int y = 0; y < c.height(); ++y) {
        const bool ink = c.CountNot(kBackRgb, 0, y, c.width(), y + 1) > 0;
        if (ink && !in) bands.push_back({y, y});
        if (ink) bands.back().second = y;
        in = ink;
    }
    return bands;
}

TEST_F(TextBitmaps, WrappedLinesAreFiftySixPixelsApart) {
    TextBitmap twoFeeds;
    dlg.RenderWrappedTextBitmap(twoFeeds, 0, 0, 100, 60, L"A\n\nB", kText, kBack,
                                &dlg.m_fontArial48, 0);
    auto bands = InkBands(twoFeeds);
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[1].first - bands[0].first, 112);  // one empty line between them
    EXPECT_GE(bands[0].first, 10);

    // Words that each fill a line of a 30-pixel box (112 picture pixels of text room).
    TextBitmap words;
    dlg.RenderWrappedTextBitmap(words, 0, 0, 30, 60, L"HHH HHH HHH", kText, kBack,
                                &dlg.m_fontArial48, 0);
    bands = InkBands(words);
    ASSERT_EQ(bands.size(), 3u);
    EXPECT_EQ(bands[1].first - bands[0].first, 56);
    EXPECT_EQ(bands[2].first - bands[1].first, 56);

    // The right margin narrows the lines.
    TextBitmap margin;
    dlg.RenderWrappedTextBitmap(margin, 0, 0, 60, 60, L"HHH HHH", kText, kBack,
                                &dlg.m_fontArial48, 30);
    EXPECT_EQ(InkBands(margin).size(), 2u);
    TextBitmap noMargin;
    dlg.RenderWrappedTextBitmap(noMargin, 0, 0, 60, 60, L"HHH HHH", kText, kBack,
                                &dlg.m_fontArial48, 0);
    EXPECT_EQ(InkBands(noMargin).size(), 1u);
}

TEST_F(TextBitmaps, LinesBelowTheBoxAreNotSeen) {
    TextBitmap clipped;
    // Three lines in a box 20 pixels high: the second straddles the bottom, the third
    // lies below it.
    dlg.RenderWrappedTextBitmap(clipped, 0, 0, 30, 20, L"HHH HHH HHH", kText, kBack,
                                &dlg.m_fontArial48, 0);
    const auto bands = InkBands(clipped);
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_LE(bands[1].second, 4 * 20 + 8 - 1);
}

// Sets "InstallLanguage" for the test, in the 32-bit view where the programs read it,
// and takes it away again.
class InstallLanguage {
public:
    explicit InstallLanguage(DWORD language) {
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, product::kSettingsKeyPath, 0, nullptr, 0,
                        KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &m_key, nullptr);
        RegSetValueExW(m_key, L"InstallLanguage", 0, REG_DWORD,
                       reinterpret_cast<const BYTE*>(&language), sizeof(language));
    }
    ~InstallLanguage() {
        RegDeleteValueW(m_key, L"InstallLanguage");
        RegCloseKey(m_key);
    }
    bool ok() const { return m_key != nullptr; }

private:
    HKEY m_key = nullptr;
};

int WrappedInkHeight(TestDialog& dlg, CFont* font) {
    TextBitmap wrapped;
    dlg.RenderWrappedTextBitmap(wrapped, 0, 0, 100, 14, L"H", kText, kBack, font, 0);
    RECT box;
    return Ink(wrapped, &box) ? box.bottom - box.top : 0;
}

TEST_F(TextBitmaps, WrappedTextIsArialInWesternInstallationsOnly) {
    CFont small;
    small.CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
    const int arial48 = WrappedInkHeight(dlg, &dlg.m_fontArial48);
    ASSERT_GT(arial48, 25);
    // No language installed, English and German: Arial 48 whatever is passed.
    EXPECT_EQ(WrappedInkHeight(dlg, &small), arial48);
    EXPECT_EQ(WrappedInkHeight(dlg, nullptr), arial48);
    for (DWORD western : {0x409u, 0x407u}) {
        InstallLanguage language(western);
        ASSERT_TRUE(language.ok());
        EXPECT_EQ(WrappedInkHeight(dlg, &small), arial48) << std::hex << western;
    }
    // Japanese, Korean and Chinese: the caller's font.
    for (DWORD eastAsian : {0x411u, 0x412u, 0x804u}) {
        InstallLanguage language(eastAsian);
        ASSERT_TRUE(language.ok());
        const int height = WrappedInkHeight(dlg, &small);
        EXPECT_GT(height, 0) << std::hex << eastAsian;
        EXPECT_LT(height, arial48 / 2) << std::hex << eastAsian;
    }
}

TEST_F(TextBitmaps, OverlongLinesAndNarrowBoxesEnd) {
    const std::wstring word(300, L'W');
    std::wstring words;
    while (words.size() < 1200) words += L"lorem ipsum ";
    TextBitmap a, b, c, d;
    // A box narrower than one character, one without room at all, a huge word and a
    // long paragraph: each render ends with its picture made.
    dlg.RenderWrappedTextBitmap(a, 0, 0, 1, 400, word.c_str(), kText, kBack,
                                &dlg.m_fontArial48, 0);
    dlg.RenderWrappedTextBitmap(b, 0, 0, 20, 40, word.c_str(), kText, kBack,
                                &dlg.m_fontArial48, 30);
    dlg.RenderWrappedTextBitmap(c, 0, 0, 519, 200, word.c_str(), kText, kBack,
                                &dlg.m_fontArial48, 0);
    dlg.RenderWrappedTextBitmap(d, 0, 0, 519, 200, words.c_str(), kText, kBack,
                                &dlg.m_fontArial48, 0);
    for (TextBitmap* t : {&a, &b, &c, &d}) EXPECT_TRUE(t->GetSafeHandle());
    // The narrow box shows one clipped character a line, 56 pixels apart.
    const auto bands = InkBands(a);
    ASSERT_GE(bands.size(), 2u);
    EXPECT_EQ(bands[1].first - bands[0].first, 56);
}

TEST_F(TextBitmaps, RenderingAgainReplacesThePicture) {
    TextBitmap label;
    dlg.RenderTextBitmap(label, 0, 0, 50, 14, L"one", kText, kBack, &dlg.m_fontArial48, nullptr);
    HGDIOBJ old = label.GetSafeHandle();
    ASSERT_TRUE(old);
    label.DeleteObject();
    dlg.RenderTextBitmap(label, 0, 0, 60, 14, L"two", kText, kBack, &dlg.m_fontArial48, nullptr);
    EXPECT_EQ(SizeOf(label).cx, 256);
    BITMAP info;
    EXPECT_EQ(GetObjectW(old, sizeof(info), &info), 0);  // the first picture is gone
}

}  // namespace
