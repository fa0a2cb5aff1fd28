#include "skin/draw.h"

#include <objidl.h>
#include <gdiplus.h>

#include "skin/gdiplus_context.h"
#include "skin/kept_calls.h"
#include "skin/kept_check.h"
#include "skin/kept_draw.h"
#include "skin/skin_bitmap.h"
#include "skin/text_bitmap.h"

using namespace Gdiplus;

namespace {

// Identity with the alpha scale set to percent / 100.
void SetOpacity(ImageAttributes& attributes, int percent) {
    ColorMatrix matrix = {{{1, 0, 0, 0, 0},
                           {0, 1, 0, 0, 0},
                           {0, 0, 1, 0, 0},
                           {0, 0, 0, static_cast<REAL>(percent) / 100.0f, 0},
                           {0, 0, 0, 0, 1}}};
    attributes.SetColorMatrix(&matrix, ColorMatrixFlagsDefault, ColorAdjustTypeBitmap);
}

// Every rectangle here has whole-pixel values, so the integer call draws exactly what
// the float one would.
Status DrawImageRect(Graphics& g, Image* image, int dx, int dy, int dw, int dh, int sx, int sy,
                     int sw, int sh, ImageAttributes* attributes) {
    return g.DrawImage(image, Rect(dx, dy, dw, dh), sx, sy, sw, sh, UnitPixel, attributes);
}

// The stretching primitives take the image less its last column (row), so that a
// 2-pixel middle piece repeats its first one. With GDI+'s default filter a source
// rectangle ends at a pixel centre and the first column blends into the second over the
// whole stretch; whole source pixels, sampled as they stand, repeat the first column
// exactly and copy the other direction one to one.
void SampleWholePixels(Graphics& g) {
    g.SetInterpolationMode(InterpolationModeNearestNeighbor);
    g.SetPixelOffsetMode(PixelOffsetModeHalf);
}

Font* FontOf(int fontFlag) {
    return fontFlag ? g_gdiplusContext.m_pUiFont : g_gdiplusContext.m_pArialFont;
}

bool Keeps(int primitive) { return !CheckKeptDraws().direct[primitive]; }

KeptDrawTally g_tally;

// The draw into the call's rectangle: the kept one blended, made at the first paint
// that needs it; where the picture keeps no draws, where the start-up check found that
// this primitive's kept draws differ from its direct ones, or where this draw cannot be
// kept, the call draws straight onto the target.
void DrawKept(HDC dc, KeptDraws* kept, const KeptCall& call) {
    if (kept && Keeps(call.primitive)) {
        const KeptDrawKey key = {call.primitive, call.placed ? call.x : 0,
                                 call.placed ? call.y : 0, call.w, call.h, call.percent};
        if (const KeptDraw* made =
                kept->Get(key, call.x, call.y, call.w, call.h, call.placed, call.draw)) {
            made->BlendOnto(dc, call.x, call.y);
            ++g_tally.blended[call.primitive];
            return;
        }
    }
    if (kept) ++g_tally.direct[call.primitive];
    Graphics g(dc);
    call.draw(g, call.x, call.y);
}

KeptDraws* KeptOf(Bitmap* image) {
    auto* skin = dynamic_cast<SkinBitmap*>(image);
    return skin ? skin->Kept() : nullptr;
}

// GDI+ takes the GDI bitmap as opaque RGB; its inner region (the 8-pixel margin left
// out) is reduced into (x, y, w, h).
Status DrawTextPicture(Graphics& g, HBITMAP textBitmap, int x, int y, int w, int h,
                       ImageAttributes* attributes) {
    Bitmap bitmap(textBitmap, nullptr);
    if (bitmap.GetLastStatus() != Ok) return bitmap.GetLastStatus();
    g.SetInterpolationMode(InterpolationModeHighQualityBilinear);
    const int W = bitmap.GetWidth(), H = bitmap.GetHeight();
    return DrawImageRect(g, &bitmap, x, y, w, h, 8, 8, W - 16, H - 16, attributes);
}

Status DrawTextPictureFramed(Graphics& g, HBITMAP textBitmap, int x, int y, int w, int h,
                             int percent) {
    ImageAttributes attributes;
    SetOpacity(attributes, percent);
    const Status drawn = DrawTextPicture(g, textBitmap, x, y, w, h, &attributes);
    g.SetInterpolationMode(InterpolationModeDefault);
    Pen pen(Color(0xF2606060), 1.0f);
    const Status framed = g.DrawRectangle(&pen, Rect(x - 1, y - 1, w + 1, h + 1));
    return drawn != Ok ? drawn : framed;
}

}  // namespace

const KeptDrawTally& KeptDrawsTally() { return g_tally; }

// Unscaled, the draw samples nothing: one kept draw serves every place.
KeptCall SkinImageCall(Bitmap* image, int x, int y, int percent) {
    const int W = image->GetWidth(), H = image->GetHeight();
    return {KeptImage, percent, x, y, W, H, false, [=](Graphics& g, int tx, int ty) {
                ImageAttributes attributes;
                SetOpacity(attributes, percent);
                return DrawImageRect(g, image, tx, ty, W, H, 0, 0, W, H, &attributes);
            }};
}

// A scaled image is sampled by where its destination lies (this Wine leaves the first
// column out of some places): its draws are kept where they lie.
KeptCall StretchHCall(Bitmap* image, int x, int y, int w) {
    const int W = image->GetWidth(), H = image->GetHeight();
    return {KeptStretchH, 100, x, y, w, H, true, [=](Graphics& g, int tx, int ty) {
                SampleWholePixels(g);
                return DrawImageRect(g, image, tx, ty, w, H, 0, 0, W - 1, H, nullptr);
            }};
}

KeptCall StretchVCall(Bitmap* image, int x, int y, int h) {
    const int W = image->GetWidth(), H = image->GetHeight();
    return {KeptStretchV, 100, x, y, W, h, true, [=](Graphics& g, int tx, int ty) {
                SampleWholePixels(g);
                return DrawImageRect(g, image, tx, ty, W, h, 0, 0, W, H - 1, nullptr);
            }};
}

KeptCall StretchHAlphaCall(Bitmap* image, int x, int y, int w, int percent) {
    const int W = image->GetWidth(), H = image->GetHeight();
    return {KeptStretchHAlpha, percent, x, y, w, H, true, [=](Graphics& g, int tx, int ty) {
                ImageAttributes attributes;
                SetOpacity(attributes, percent);
                SampleWholePixels(g);
                return DrawImageRect(g, image, tx, ty, w, H, 0, 0, W - 1, H, &attributes);
            }};
}

// A dialog's text bitmap: the draw of its picture is kept where it lies (the
// resampling depends on where the destination lies, not only on its size).
KeptCall TextCall(HBITMAP picture, int x, int y, int w, int h) {
    return {KeptText, 100, x, y, w, h, true, [=](Graphics& g, int tx, int ty) {
                return DrawTextPicture(g, picture, tx, ty, w, h, nullptr);
            }};
}

// The outline lies just outside the picture's rectangle and is kept with it.
KeptCall TextFramedCall(HBITMAP picture, int x, int y, int w, int h, int percent) {
    return {KeptTextFramed, percent, x - 1, y - 1, w + 2, h + 2, true,
            [=](Graphics& g, int tx, int ty) {
                return DrawTextPictureFramed(g, picture, tx + 1, ty + 1, w, h, percent);
            }};
}

void DrawSkinImage(HDC dc, Bitmap* image, int x, int y) {
    if (!image) return;
    // At full opacity the kept draw puts down what this one does, in premultiplied
    // pixels that can be kept for any pixel format (this one copies an opaque image
    // without alpha).
    if (KeptOf(image)) {
        if (Keeps(KeptImage)) return DrawSkinImageAlpha(dc, image, x, y, 100);
        ++g_tally.direct[KeptImage];
    }
    Graphics g(dc);
    const int W = image->GetWidth(), H = image->GetHeight();
    g.DrawImage(image, Rect(x, y, W, H), 0, 0, W, H, UnitPixel);
}

void DrawSkinImageInRect(HDC dc, Bitmap* image, int x, int y, int w, int h) {
    if (!image) return;
    Graphics g(dc);
    SampleWholePixels(g);
    const int W = image->GetWidth(), H = image->GetHeight();
    DrawImageRect(g, image, x, y, w, h, 0, 0, W - 1, H, nullptr);
}

void DrawSkinImageStretchH(HDC dc, Bitmap* image, int x, int y, int w) {
    if (image) DrawKept(dc, KeptOf(image), StretchHCall(image, x, y, w));
}

void DrawSkinImageStretchV(HDC dc, Bitmap* image, int x, int y, int h) {
    if (image) DrawKept(dc, KeptOf(image), StretchVCall(image, x, y, h));
}

void DrawSkinImageAlpha(HDC dc, Bitmap* image, int x, int y, int percent) {
    if (image) DrawKept(dc, KeptOf(image), SkinImageCall(image, x, y, percent));
}

void DrawSkinImageStretchHAlpha(HDC dc, Bitmap* image, int x, int y, int w, int percent) {
    if (image) DrawKept(dc, KeptOf(image), StretchHAlphaCall(image, x, y, w, percent));
}

void DrawTextBitmap(HDC dc, HBITMAP textBitmap, int x, int y, int w, int h) {
    if (!textBitmap) return;  // never rendered
    Graphics g(dc);
    DrawTextPicture(g, textBitmap, x, y, w, h, nullptr);
}

void DrawTextBitmapFramed(HDC dc, HBITMAP textBitmap, int x, int y, int w, int h, int percent) {
    if (!textBitmap) return;  // never rendered
    Graphics g(dc);
    DrawTextPictureFramed(g, textBitmap, x, y, w, h, percent);
}

void DrawTextBitmap(HDC dc, const TextBitmap& textBitmap, int x, int y, int w, int h) {
    const auto picture = static_cast<HBITMAP>(textBitmap.GetSafeHandle());
    if (picture) DrawKept(dc, textBitmap.Kept(), TextCall(picture, x, y, w, h));
}

void DrawTextBitmapFramed(HDC dc, const TextBitmap& textBitmap, int x, int y, int w, int h,
                          int percent) {
    const auto picture = static_cast<HBITMAP>(textBitmap.GetSafeHandle());
    if (picture) DrawKept(dc, textBitmap.Kept(), TextFramedCall(picture, x, y, w, h, percent));
}

void DrawGdipTextCentered(HDC dc, const wchar_t* text, BYTE grey, int x, int y, int width,
                          int fontFlag) {
    Graphics g(dc);
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    SolidBrush brush(Color(0xFF000000u + grey * 0x010101u));
    Font* font = FontOf(fontFlag);
    RectF bounds;
    g.MeasureString(text, -1, font, RectF(0, 0, 0, 0), &bounds);
    REAL originX = static_cast<REAL>(x) + (static_cast<REAL>(width) - bounds.Width) * 0.5f;
    g.DrawString(text, -1, font, RectF(originX, static_cast<REAL>(y), 0, 0), nullptr, &brush);
}

void DrawGdipText(HDC dc, const wchar_t* text, BYTE grey, int x, int y, int fontFlag) {
    Graphics g(dc);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.SetPixelOffsetMode(PixelOffsetModeHighQuality);
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    SolidBrush brush(Color(0xFF000000u + grey * 0x010101u));
    g.DrawString(text, -1, FontOf(fontFlag),
                 RectF(static_cast<REAL>(x), static_cast<REAL>(y), 0, 0), nullptr, &brush);
}

void FillTranslucentRect(HDC dc, int x, int y, int w, int h) {
    Graphics g(dc);
    SolidBrush brush(Color(0xCCE8E8E8));
    g.FillRectangle(&brush, x, y, w, h);
}

// The pieces as the eight primitives draw them.
void DrawShadowFrame(HDC dc, Bitmap* const pieces[8], int left, int top, int right, int bottom,
                     bool withTopEdge) {
    const int width = right - left - 56;
    const int height = bottom - top - 45;
    DrawSkinImage(dc, pieces[0], left, top - 8);
    if (withTopEdge) DrawSkinImageStretchH(dc, pieces[1], left + 28, top - 6, width);
    DrawSkinImage(dc, pieces[2], right - 28, top - 8);
    DrawSkinImageStretchV(dc, pieces[3], left, top + 17, height);
    DrawSkinImageStretchV(dc, pieces[4], right - 28, top + 17, height);
    DrawSkinImage(dc, pieces[5], left, bottom - 28);
    DrawSkinImageStretchH(dc, pieces[6], left + 28, bottom - 28, width);
    DrawSkinImage(dc, pieces[7], right - 28, bottom - 28);
}

void DrawShadowedMessageBox(HDC dc, Bitmap* const shadowPieces[8], const TextBitmap& text,
                            int x, int y, int w, int h) {
    DrawShadowFrame(dc, shadowPieces, x - 15, y - 1, x + w + 15, y + h + 20, true);
    DrawTextBitmapFramed(dc, text, x, y, w, h, 95);
}

// Each segment starts where the last one stopped, and a line leaves out its end point:
// the last one ends on the first corner, so every corner is drawn once.
void DrawBoxOutline(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, left, top, nullptr);
    LineTo(dc, right, top);
    LineTo(dc, right, bottom);
    LineTo(dc, left, bottom);
    LineTo(dc, left, top);
    SelectObject(dc, old);
    DeleteObject(pen);
}
