// A sheet of every drawing primitive, a 3-slice button and tab strip, a 9-slice frame
// and the text bitmaps, drawn with the mixer build's skin images and saved as
// build/screenshots/skin-sample-sheet.png for a person to look at.
#include <gtest/gtest.h>

#include <objidl.h>
#include <gdiplus.h>

#include <memory>
#include <string>
#include <vector>

#include "skin/draw.h"
#include "tests/skin/pixels.h"
#include "tests/skin/test_dialog.h"

namespace {

// COLORREF packs 0x00BBGGRR, so kLabel is blue 1 with no red or green, a near-black, and kPage is
// a grey with all three channels at 0xE8.
const COLORREF kPage = 0xE8E8E8, kLabel = 0x010000;
// The sheet's size in pixels; the widest sample, the wrapped-text guide, ends at x 690 and the
// lowest text row starts at y 558.
constexpr int kWidth = 700, kHeight = 640;

using Image = std::unique_ptr<Gdiplus::Bitmap>;

// Wraps LoadSkinImage so each image is freed when its block ends; a missing image records a
// non-fatal failure, and the sheet goes on with an empty pointer.
Image Skin(const wchar_t* name) {
    Image image(LoadSkinImage(GetModuleHandleW(nullptr), name));
    EXPECT_TRUE(image) << "skin image missing";
    return image;
}

// Finds GDI+'s PNG encoder by MIME type with the usual two calls: one for the count and byte size,
// then one that fills the buffer.
bool PngEncoder(CLSID* clsid) {
    UINT count = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    // A zero size means GDI+ lists no encoders at all.
    if (!size) return false;
    std::vector<BYTE> buffer(size);
    // The buffer is raw bytes because the size covers the ImageCodecInfo array and the strings its
    // entries point to.
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, size, codecs);
    for (UINT i = 0; i < count; ++i) {
        if (wcscmp(codecs[i].MimeType, L"image/png") == 0) {
            *clsid = codecs[i].Clsid;
            return true;
        }
    }
    // With no image/png encoder, the ASSERT_TRUE at the save step stops the test before anything
    // is written.
    return false;
}

// A small caption over each sample.
void Caption(HDC dc, int x, int y, const wchar_t* text) { DrawGdipText(dc, text, 90, x, y, 0); }

// Everything is drawn onto one DibCanvas; TestDialog supplies the window DC and the 48-pixel Arial
// that the text-bitmap methods need.
TEST(SampleSheet, RendersEveryPrimitiveToAPicture) {
    TestDialog dlg;
    DibCanvas sheet(kWidth, kHeight, kPage);
    HDC dc = sheet.dc();

    // ---- header band: natural size, opacity
    {
        RECT band = {0, 0, kWidth, 60};
        // The brush is deleted right after use; the black band is checked at pixel (5, 5) at the
        // end.
        HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
        FillRect(dc, &band, black);
        DeleteObject(black);
        Image logo = Skin(L"logo");
        DrawSkinImage(dc, logo.get(), 16, 15);
        // The arguments after the text are grey level, x, y and a font flag (0 Arial, 1 GUI face);
        // grey 200 keeps the labels light on the black band.
        DrawGdipText(dc, L"DrawSkinImage", 200, 16, 46, 1);
        Image icon = Skin(L"tool-icon");
        int x = 250;
        // Five copies 60 pixels apart, at x 250, 310, 370, 430 and 490, each labelled 12 pixels to
        // the right of its x.
        for (int percent : {100, 75, 50, 25, 0}) {
            DrawSkinImageAlpha(dc, icon.get(), x, 6, percent);
            wchar_t text[16];
            // "%d%%" prints, for example, "75%", which easily fits the 16-character buffer.
            wsprintfW(text, L"%d%%", percent);
            DrawGdipText(dc, text, 200, x + 12, 46, 1);
            x += 60;
        }
        DrawGdipText(dc, L"DrawSkinImageAlpha", 200, 560, 20, 1);
    }

    // ---- tab strip: 3-slice tabs with GDI+ captions centred over the bodies
    {
        Caption(dc, 16, 70, L"tab strip: ends and joints at natural size, bodies StretchH to 90, captions DrawGdipTextCentered");
        Image lEndOn = Skin(L"tab_L-end_on"), cOn = Skin(L"tab_C_on"), rOn = Skin(L"tab_R_on");
        Image cOff = Skin(L"tab_C_off"), rOff = Skin(L"tab_R-end_off");
        const int y = 88;
        // The layout assumes 22-pixel tab ends: 16 + 22 = 38 for the first body, 38 + 90 = 128 for
        // the joint, and 128 + 22 = 150 for the second body.
        DrawSkinImage(dc, lEndOn.get(), 16, y);
        DrawSkinImageStretchH(dc, cOn.get(), 38, y, 90);
        DrawSkinImage(dc, rOn.get(), 128, y);
        DrawSkinImageStretchH(dc, cOff.get(), 150, y, 90);
        DrawSkinImage(dc, rOff.get(), 240, y);
        DrawGdipTextCentered(dc, L"ASIO", 0, 38, y + 6, 90, 0);
        DrawGdipTextCentered(dc, L"About", 0, 150, y + 6, 90, 0);
        // Centred text wider than its width overhangs both sides.
        DrawGdipTextCentered(dc, L"A caption wider than its 40-pixel width", 0, 430, y + 6, 40, 0);
        // The gray rectangle marks the 40-pixel width, so the overhang on both sides can be seen.
        RECT guide = {430, y + 2, 470, y + 24};
        FrameRect(dc, &guide, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    }

    // ---- buttons: 3-slice with the face over the middle
    {
        Caption(dc, 16, 124, L"3-slice button (normal, over, on): 20-px caps, middle stretched to 143, text bitmap face over it");
        const wchar_t* states[3][3] = {{L"BUTTON_NORMAL_L", L"BUTTON_NORMAL_C", L"BUTTON_NORMAL_R"},
                                       {L"BUTTON_OVER_L", L"BUTTON_OVER_C", L"BUTTON_OVER_R"},
                                       {L"BUTTON_ON_L", L"BUTTON_ON_C", L"BUTTON_ON_R"}};
        // The normal and over faces get light text (the same value as kPage); the on face gets
        // near-black text.
        const COLORREF faceText[3] = {0xE8E8E8, 0xE8E8E8, 0x010000};
        int x = 16;
        for (int s = 0; s < 3; ++s) {
            Image l = Skin(states[s][0]), c = Skin(states[s][1]), r = Skin(states[s][2]);
            const int y = 142;
            DrawSkinImage(dc, l.get(), x, y);
            DrawSkinImageStretchH(dc, c.get(), x + 20, y, 143);
            DrawSkinImage(dc, r.get(), x + 163, y);
            // The face: the middle piece scaled into a 4x bitmap with the text over it.
            TextBitmap face;
            CClientDC windowDc(&dlg);
            // 588 x 116 is the drawn size 143 x 25 at four times, plus an 8-pixel margin on each
            // side: 572 + 16 and 100 + 16.
            face.CreateCompatibleBitmap(&windowDc, 588, 116);
            CDC memory;
            memory.CreateCompatibleDC(&windowDc);
            {
                CScopedSelect select(memory, face.GetSafeHandle());
                memory.FillSolidRect(0, 0, 588, 116, kPage);
                // The middle piece fills the full width but leaves the 8-pixel top and bottom
                // margins in the page colour.
                DrawSkinImageInRect(memory, c.get(), 0, 8, 588, 100);
                SetBkMode(memory, TRANSPARENT);
                SetTextColor(memory, faceText[s]);
                // A 48-pixel font in the 4x bitmap comes out about 12 pixels high once drawn at
                // 4:1.
                CScopedSelect font(memory, dlg.m_fontArial48.GetSafeHandle());
                RECT text = {100, 28, 580, 108};
                DrawTextW(memory, L"Standard Setting", -1, &text, DT_SINGLELINE);
            }
            // The inner braces close both CScopedSelect objects before this point; the face is
            // then drawn at the middle piece's place and size.
            DrawTextBitmap(dc, face, x + 20, y, 143, 25);
            // The buttons start at x 16, 216 and 416; the last one ends at 416 + 183 = 599.
            x += 200;
        }
    }

    // ---- stretching variants
    {
        Caption(dc, 16, 178, L"StretchV (knob to 40 high), InRect (L_LINE into 160 x 24), StretchHAlpha 100 and 50 %, SLIDER_BASE");
        Image knob = Skin(L"SLIDER_KNOB"), line = Skin(L"L_LINE"), mid = Skin(L"BUTTON_ON_C");
        Image base = Skin(L"SLIDER_BASE");
        DrawSkinImageStretchV(dc, knob.get(), 24, 196, 40);
        DrawSkinImageInRect(dc, line.get(), 60, 200, 160, 24);
        // The same middle piece stretched to 120 pixels, at full and at half opacity, for
        // comparison.
        DrawSkinImageStretchHAlpha(dc, mid.get(), 240, 200, 120, 100);
        DrawSkinImageStretchHAlpha(dc, mid.get(), 380, 200, 120, 50);
        DrawSkinImage(dc, base.get(), 510, 200);
    }

    // ---- 9-slice frame with a framed message and a veil
    {
        Caption(dc, 16, 244, L"9-slice frame of the eight PLDWN_SHADOW_ pieces, DrawTextBitmapFramed at 95 %, FillTranslucentRect veil");
        const wchar_t* names[8] = {L"PLDWN_SHADOW_LU", L"PLDWN_SHADOW_CU", L"PLDWN_SHADOW_RU",
                                   L"PLDWN_SHADOW_LC", L"PLDWN_SHADOW_RC", L"PLDWN_SHADOW_LD",
                                   L"PLDWN_SHADOW_CD", L"PLDWN_SHADOW_RD"};
        // `owned` keeps the eight images alive for the whole block, while `pieces` is the
        // raw-pointer array DrawShadowFrame takes; the names run in reading order, with no centre
        // piece.
        Image owned[8];
        Gdiplus::Bitmap* pieces[8];
        for (int i = 0; i < 8; ++i) {
            owned[i] = Skin(names[i]);
            pieces[i] = owned[i].get();
        }
        // A 360 x 100 frame whose top-left corner is checked after saving.
        const int left = 16, top = 272, right = 376, bottom = 372;
        DrawShadowFrame(dc, pieces, left, top, right, bottom, true);
        TextBitmap message;
        // The arguments after the font are the text colour, the background and a right margin of
        // 8.
        dlg.RenderWrappedTextBitmap(message, 4, 4, 300, 60,
                                    L"The ASIO driver is in use.\nClose the audio software "
                                    L"and try again: the box is framed just outside its text.",
                                    0x303030, 0xFFFFFF, &dlg.m_fontArial48, 8);
        // Placed 30 pixels right of and 20 below the frame's corner, at 95 per cent as the caption
        // states.
        DrawTextBitmapFramed(dc, message, left + 30, top + 20, 300, 60, 95);
        Image selector = Skin(L"INPUTSELECTOR");
        DrawSkinImage(dc, selector.get(), 420, 280);
        DrawSkinImage(dc, selector.get(), 500, 280);
        // The veil spans x 480 to 600 and y 270 to 354, so it lies over the copy at 500 and starts
        // well to the right of the copy at 420.
        FillTranslucentRect(dc, 480, 270, 120, 84);
    }

    // ---- text bitmaps
    {
        Caption(dc, 16, 392, L"text bitmaps at 4x drawn 4:1: one line, right-aligned column (width cache), centred in 90, list rows, wrapped");
        TextBitmap one;
        dlg.RenderTextBitmap(one, 0, 0, 200, 14, L"Buffer Size  256 Sample", kLabel, kPage,
                             &dlg.m_fontArial48, nullptr);
        DrawTextBitmap(dc, one, 16, 414, 200, 14);

        // Zero means not yet measured: the first render stores its text's width, and later renders
        // right-align to that width.
        int cache = 0;
        const wchar_t* values[4] = {L"0dB", L"+3dB", L"+6dB", L"+12dB"};
        // The widest value, "+12dB", is rendered first so that it fixes the column's width; the
        // rows are still placed top-down by index, at y 440, 458, 476 and 494.
        for (int i = 3; i >= 0; --i) {  // rendered from the last item to the first
            TextBitmap value;
            dlg.RenderTextBitmap(value, 0, 0, 117, 14, values[i], kLabel, kPage,
                                 &dlg.m_fontArial48, &cache);
            DrawTextBitmap(dc, value, 16, 440 + 18 * i, 117, 14);
        }

        for (int i = 0; i < 3; ++i) {
            const wchar_t* names[3] = {L"ASIO", L"MIXER INPUT", L"MIDI"};
            TextBitmap centred;
            dlg.RenderCenteredTextBitmap(centred, 0, 0, 90, 14, names[i], kLabel, kPage,
                                         &dlg.m_fontArial48);
            DrawTextBitmap(dc, centred, 240, 414 + 24 * i, 90, 14);
            // A guide two pixels outside the 90 x 14 bitmap at top and bottom, and as wide as it.
            RECT guide = {240, 412 + 24 * i, 330, 430 + 24 * i};
            FrameRect(dc, &guide, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        }

        // A list row's pictures: normal, and hovered on the dark row.
        for (int v = 0; v < 2; ++v) {
            TextBitmap item;
            // The row that shows the hover gets white text on 0x0A0A0A; the background passed here
            // matches the row fill below, so the bitmap's edges do not show.
            dlg.RenderTextBitmap(item, 0, 0, 65, 14, L"CH 10", v ? 0xFFFFFF : 0x010000,
                                 v ? 0x0A0A0A : 0xE8E8E8, &dlg.m_fontArial48, nullptr);
            RECT row = {360, 412 + 18 * v, 460, 430 + 18 * v};
            HBRUSH back = CreateSolidBrush(v ? 0x0A0A0A : 0xE8E8E8);
            FillRect(dc, &row, back);
            DeleteObject(back);
            DrawTextBitmap(dc, item, 382, 414 + 18 * v, 65, 14);
        }

        TextBitmap wrapped;
        // The final 0 is the right margin; the blank line between the two line feeds is kept.
        dlg.RenderWrappedTextBitmap(
            wrapped, 0, 0, 220, 84,
            L"Set the buffer size of the ASIO driver. A smaller buffer lowers the latency; "
            L"raise it when the sound breaks up.\n\nTwo line feeds leave an empty line.",
            kLabel, kPage, &dlg.m_fontArial48, 0);
        DrawTextBitmap(dc, wrapped, 470, 414, 220, 84);
        RECT guide = {470, 414, 690, 498};
        FrameRect(dc, &guide, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    }

    // ---- GDI+ text
    {
        Caption(dc, 16, 520, L"DrawGdipText: font flag 0 (Arial) and 1 (GUI face), grey 0, 96 and 160");
        int x = 16;
        // Two rows 18 pixels apart, one per font flag; x goes back to 16 for each row.
        for (int fontFlag : {0, 1}) {
            for (BYTE grey : {0, 96, 160}) {
                DrawGdipText(dc, L"Driver Version", grey, x, 540 + 18 * fontFlag, fontFlag);
                x += 110;
            }
            x = 16;
        }
    }

    // ---- save
    const std::wstring folder = QUORVEL_BUILD_DIR L"/screenshots";
    // The call fails when the folder already exists, and that result is ignored; the saved file is
    // checked below instead.
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring path = folder + L"/skin-sample-sheet.png";
    CLSID png;
    ASSERT_TRUE(PngEncoder(&png));
    {
        // Built from the canvas's HBITMAP with no palette, and scoped so the GDI+ bitmap is
        // released before the file is inspected.
        Gdiplus::Bitmap picture(sheet.bitmap(), nullptr);
        ASSERT_EQ(picture.Save(path.c_str(), &png, nullptr), Gdiplus::Ok);
    }
    WIN32_FILE_ATTRIBUTE_DATA info{};
    ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &info));
    // Only the low 32 bits of the size are compared; 10000 bytes is a low bound for a full sheet.
    EXPECT_GT(info.nFileSizeLow, 10000u);

    // A few things a person would see at once if they went wrong: the button's middle
    // is one colour along its length, the frame's corners stand, the header is black.
    EXPECT_EQ(sheet.At(16 + 20 + 10, 150), sheet.At(16 + 20 + 130, 150));
    // The rectangle x 16 to 44, y 264 to 289 holds the frame's top-left corner at (16, 272), so
    // some pixels there must differ from the page.
    EXPECT_GT(sheet.CountNot(RgbOf(kPage), 16, 264, 44, 289), 0);
    EXPECT_EQ(sheet.At(5, 5), (Rgb{0, 0, 0}));
}

}  // namespace
