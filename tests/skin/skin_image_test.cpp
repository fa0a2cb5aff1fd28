// Skin images from PNG resources, and the context's two fonts.
#include <gtest/gtest.h>

#include "skin/gdiplus_context.h"

namespace {

// The skin images are resources of the test executable itself.
HMODULE Self() { return GetModuleHandleW(nullptr); }

// The name is asked for in lower case; the expected 22 x 26 is the tab end's size that the sample
// sheet's tab layout relies on.
TEST(LoadSkinImage, FindsNameStoredInCapitalsWhateverTheCase) {
    Gdiplus::Bitmap* image = LoadSkinImage(Self(), L"tab_R-end_off");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 22u);
    EXPECT_EQ(image->GetHeight(), 26u);
    // The caller owns the returned bitmap.
    delete image;
}

TEST(LoadSkinImage, MissingNameOrOtherTypeGivesNull) {
    EXPECT_EQ(LoadSkinImage(Self(), L"no_such_image"), nullptr);
    // The image is not found under the type "PNG", even with the name in capitals.
    EXPECT_EQ(g_gdiplusContext.LoadPngResource(Self(), L"TAB_R-END_OFF", L"PNG"), nullptr);
}

// The fixture is a zero-byte resource of type IMAGE; the loader turns it into null rather than a
// bitmap.
TEST(LoadSkinImage, EmptyResourceGivesNull) {
    HRSRC resource = FindResourceW(Self(), L"EMPTY_IMAGE", L"IMAGE");
    ASSERT_NE(resource, nullptr) << "the fixture must be there";
    ASSERT_EQ(SizeofResource(Self(), resource), 0u) << "the fixture must be empty";
    EXPECT_EQ(LoadSkinImage(Self(), L"empty_image"), nullptr);
}

// Bytes that do not decode still yield a Bitmap object, so callers must check its status and size,
// not just null.
TEST(LoadSkinImage, UndecodableResourceGivesAnEmptyBitmap) {
    Gdiplus::Bitmap* image = LoadSkinImage(Self(), L"broken_image");
    ASSERT_NE(image, nullptr);
    EXPECT_NE(image->GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(image->GetWidth(), 0u);
    EXPECT_EQ(image->GetHeight(), 0u);
    delete image;
}

TEST(LoadSkinImage, DecodedImageKeepsItsPixelsAfterTheLoaderReturns) {
    // The bitmap holds the stream (and its memory) for as long as it lives.
    Gdiplus::Bitmap* image = LoadSkinImage(Self(), L"stretch_mid_h");
    ASSERT_NE(image, nullptr);
    Gdiplus::Color left, right;
    ASSERT_EQ(image->GetPixel(0, 1, &left), Gdiplus::Ok);
    ASSERT_EQ(image->GetPixel(1, 1, &right), Gdiplus::Ok);
    // GetValue is ARGB: opaque red at x 0 and opaque blue at x 1.
    EXPECT_EQ(left.GetValue(), 0xFFFF0000u);
    EXPECT_EQ(right.GetValue(), 0xFF0000FFu);
    delete image;
}

TEST(GdiplusContext, BothFontsAreUsableTwelvePixelRegularFonts) {
    // Both context fonts must be 12-pixel, regular and usable.
    for (Gdiplus::Font* font : {g_gdiplusContext.m_pUiFont, g_gdiplusContext.m_pArialFont}) {
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->GetLastStatus(), Gdiplus::Ok);
        EXPECT_TRUE(font->IsAvailable());
        EXPECT_FLOAT_EQ(font->GetSize(), 12.0f);
        EXPECT_EQ(font->GetStyle(), Gdiplus::FontStyleRegular);
        EXPECT_EQ(font->GetUnit(), Gdiplus::UnitPixel);
    }
    // Arial where GDI+ knows it (this Wine's GDI+ does not: the substitute for it is
    // GDI's alone), else the generic sans-serif family.
    Gdiplus::FontFamily family;
    ASSERT_EQ(g_gdiplusContext.m_pArialFont->GetFamily(&family), Gdiplus::Ok);
    wchar_t name[LF_FACESIZE] = {}, genericName[LF_FACESIZE] = {};
    family.GetFamilyName(name);
    Gdiplus::FontFamily::GenericSansSerif()->GetFamilyName(genericName);
    // Which name is expected depends on whether GDI+ can find Arial on this system.
    if (Gdiplus::FontFamily(L"Arial").IsAvailable()) {
        EXPECT_STREQ(name, L"Arial");
    } else {
        EXPECT_STREQ(name, genericName);
    }
}

TEST(GdiplusContext, FaceThatIsNotInstalledFallsBackToGenericSansSerif) {
    // A face name that is not installed still gives a usable font, owned and deleted by the
    // caller.
    Gdiplus::Font* font = NewContextFont(L"No Such Face Anywhere");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetLastStatus(), Gdiplus::Ok);
    Gdiplus::FontFamily family, generic;
    ASSERT_EQ(font->GetFamily(&family), Gdiplus::Ok);
    wchar_t name[LF_FACESIZE] = {}, genericName[LF_FACESIZE] = {};
    family.GetFamilyName(name);
    Gdiplus::FontFamily::GenericSansSerif()->GetFamilyName(genericName);
    EXPECT_STREQ(name, genericName);
    EXPECT_FLOAT_EQ(font->GetSize(), 12.0f);
    delete font;
}

}  // namespace
