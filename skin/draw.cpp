#include "skin/draw.h"

#include <objidl.h>
#include <gdiplus.h>

#include "skin/gdiplus_context.h"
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
void DrawImageRect(Graphics& g, Image* image, int dx, int dy, int dw, int dh, int sx, int sy,
                   int sw, int sh, ImageAttributes* attributes) {
    g.DrawImage(image, Rect(dx, dy, dw, dh), sx, sy, sw, sh, UnitPixel, attributes);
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

// The draws of DrawSkinImage, DrawSkinImageStretchH and DrawSkinImageStretchV on a
// given Graphics, each with the settings its primitive makes on a fresh one.
void DrawNatural(Graphics& g, Bitmap* image, int x, int y) {
    g.SetInterpolationMode(InterpolationModeDefault);
    g.SetPixelOffsetMode(PixelOffsetModeDefault);
    g.DrawImage(image, Rect(x, y, image->GetWidth(), image->GetHeight()), 0, 0,
                image->GetWidth(), image->GetHeight(), UnitPixel);
}

void StretchH(Graphics& g, Bitmap* image, int x, int y, int w) {
    SampleWholePixels(g);
    const int W = image->GetWidth(), H = image->GetHeight();
    DrawImageRect(g, image, x, y, w, H, 0, 0, W - 1, H, nullptr);
}

void StretchV(Graphics& g, Bitmap* image, int x, int y, int h) {
    SampleWholePixels(g);
    const int W = image->GetWidth(), H = image->GetHeight();
    DrawImageRect(g, image, x, y, W, h, 0, 0, W, H - 1, nullptr);
}

Font* FontOf(int fontFlag) {
    return fontFlag ? g_gdiplusContext.m_pUiFont : g_gdiplusContext.m_pArialFont;
}

}  // namespace

void DrawSkinImage(HDC dc, Bitmap* image, int x, int y) {
    if (!image) return;
    Graphics g(dc);
    DrawNatural(g, image, x, y);
}

void DrawSkinImageInRect(HDC dc, Bitmap* image, int x, int y, int w, int h) {
    if (!image) return;
    Graphics g(dc);
    SampleWholePixels(g);
    const int W = image->GetWidth(), H = image->GetHeight();
    DrawImageRect(g, image, x, y, w, h, 0, 0, W - 1, H, nullptr);
}

void DrawSkinImageStretchH(HDC dc, Bitmap* image, int x, int y, int w) {
    if (!image) return;
    Graphics g(dc);
    StretchH(g, image, x, y, w);
}

void DrawSkinImageStretchV(HDC dc, Bitmap* image, int x, int y, int h) {
    if (!image) return;
    Graphics g(dc);
    StretchV(g, image, x, y, h);
}

void DrawSkinImageAlpha(HDC dc, Bitmap* image, int x, int y, int percent) {
    if (!image) return;
    Graphics g(dc);
    ImageAttributes attributes;
    SetOpacity(attributes, percent);
    const int W = image->GetWidth(), H = image->GetHeight();
    DrawImageRect(g, image, x, y, W, H, 0, 0, W, H, &attributes);
}

void DrawSkinImageStretchHAlpha(HDC dc, Bitmap* image, int x, int y, int w, int percent) {
    if (!image) return;
    Graphics g(dc);
    ImageAttributes attributes;
    SetOpacity(attributes, percent);
    SampleWholePixels(g);
    const int W = image->GetWidth(), H = image->GetHeight();
    DrawImageRect(g, image, x, y, w, H, 0, 0, W - 1, H, &attributes);
}

void DrawTextBitmap(HDC dc, HBITMAP textBitmap, int x, int y, int w, int h) {
    if (!textBitmap) return;  // never rendered
    // GDI+ takes the GDI bitmap as opaque RGB.
    Bitmap bitmap(textBitmap, nullptr);
    {
        Graphics g(dc);
        g.SetInterpolationMode(InterpolationModeHighQualityBilinear);
        const int W = bitmap.GetWidth(), H = bitmap.GetHeight();
        DrawImageRect(g, &bitmap, x, y, w, h, 8, 8, W - 16, H - 16, nullptr);
    }
}

void DrawTextBitmapFramed(HDC dc, HBITMAP textBitmap, int x, int y, int w, int h, int percent) {
    if (!textBitmap) return;  // never rendered
    // GDI+ takes the GDI bitmap as opaque RGB.
    Bitmap bitmap(textBitmap, nullptr);
    {
        Graphics g(dc);
        ImageAttributes attributes;
        SetOpacity(attributes, percent);
        g.SetInterpolationMode(InterpolationModeHighQualityBilinear);
        const int W = bitmap.GetWidth(), H = bitmap.GetHeight();
        DrawImageRect(g, &bitmap, x, y, w, h, 8, 8, W - 16, H - 16, &attributes);
        g.SetInterpolationMode(InterpolationModeDefault);
        Pen pen(Color(0xF2606060), 1.0f);
        g.DrawRectangle(&pen, Rect(x - 1, y - 1, w + 1, h + 1));
    }
}

// A dialog's text bitmap: its reduction to w x h is made once (the same draw as above,
// TextBitmap::Reduced) and copied pixel for pixel at every paint.
void DrawTextBitmap(HDC dc, const TextBitmap& textBitmap, int x, int y, int w, int h) {
    Bitmap* reduced = textBitmap.Reduced(x, y, w, h);
    if (!reduced) {  // never rendered (draws nothing), or a place the copy cannot serve
        DrawTextBitmap(dc, static_cast<HBITMAP>(textBitmap.GetSafeHandle()), x, y, w, h);
        return;
    }
    Graphics g(dc);
    SampleWholePixels(g);
    DrawImageRect(g, reduced, x, y, w, h, 0, 0, w, h, nullptr);
}

void DrawTextBitmapFramed(HDC dc, const TextBitmap& textBitmap, int x, int y, int w, int h,
                          int percent) {
    Bitmap* reduced = textBitmap.Reduced(x, y, w, h);
    if (!reduced) {
        DrawTextBitmapFramed(dc, static_cast<HBITMAP>(textBitmap.GetSafeHandle()), x, y, w, h,
                             percent);
        return;
    }
    Graphics g(dc);
    ImageAttributes attributes;
    SetOpacity(attributes, percent);
    SampleWholePixels(g);
    DrawImageRect(g, reduced, x, y, w, h, 0, 0, w, h, &attributes);
    g.SetInterpolationMode(InterpolationModeDefault);
    g.SetPixelOffsetMode(PixelOffsetModeDefault);
    Pen pen(Color(0xF2606060), 1.0f);
    g.DrawRectangle(&pen, Rect(x - 1, y - 1, w + 1, h + 1));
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

// The pieces as the eight primitives draw them, on one Graphics: a frame is drawn at
// every paint of a veiled page, and making a Graphics per piece was most of its cost.
void DrawShadowFrame(HDC dc, Bitmap* const pieces[8], int left, int top, int right, int bottom,
                     bool withTopEdge) {
    const int width = right - left - 56;
    const int height = bottom - top - 45;
    Graphics g(dc);
    if (pieces[0]) DrawNatural(g, pieces[0], left, top - 8);
    if (withTopEdge && pieces[1]) StretchH(g, pieces[1], left + 28, top - 6, width);
    if (pieces[2]) DrawNatural(g, pieces[2], right - 28, top - 8);
    if (pieces[3]) StretchV(g, pieces[3], left, top + 17, height);
    if (pieces[4]) StretchV(g, pieces[4], right - 28, top + 17, height);
    if (pieces[5]) DrawNatural(g, pieces[5], left, bottom - 28);
    if (pieces[6]) StretchH(g, pieces[6], left + 28, bottom - 28, width);
    if (pieces[7]) DrawNatural(g, pieces[7], right - 28, bottom - 28);
}
