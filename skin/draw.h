// The drawing primitives every painter uses. Each draws with GDI+ on the device
// context and frees everything it made before it returns; but what it draws of a skin
// image from LoadSkinImage or of a dialog's text bitmap it draws once, keeps, and
// blends at the later calls (skin/kept_draw.h), pixel for pixel the same, unless the
// start-up check (skin/kept_check.h) found that this primitive's kept draws differ from
// its direct ones. A null image draws nothing.
#pragma once

#include <windows.h>

namespace Gdiplus {
class Bitmap;
}
class TextBitmap;

// The image at its natural size.
void DrawSkinImage(HDC dc, Gdiplus::Bitmap* image, int x, int y);
// The image less its last column into (x, y, w, h).
void DrawSkinImageInRect(HDC dc, Gdiplus::Bitmap* image, int x, int y, int w, int h);
// The image less its last column, stretched to width w (a 2-pixel middle piece
// stretches its first column).
void DrawSkinImageStretchH(HDC dc, Gdiplus::Bitmap* image, int x, int y, int w);
// The image less its last row, stretched to height h.
void DrawSkinImageStretchV(HDC dc, Gdiplus::Bitmap* image, int x, int y, int h);
// The whole image at natural size with an opacity in per cent.
void DrawSkinImageAlpha(HDC dc, Gdiplus::Bitmap* image, int x, int y, int percent);
// As DrawSkinImageStretchH, with an opacity in per cent.
void DrawSkinImageStretchHAlpha(HDC dc, Gdiplus::Bitmap* image, int x, int y, int w,
                                int percent);
// The inner region of a text bitmap (its 8-pixel margin left out) into (x, y, w, h).
void DrawTextBitmap(HDC dc, HBITMAP textBitmap, int x, int y, int w, int h);
// As DrawTextBitmap with an opacity, then a 1-pixel outline just outside the rectangle.
void DrawTextBitmapFramed(HDC dc, HBITMAP textBitmap, int x, int y, int w, int h, int percent);
// The same two for a dialog's text bitmap, whose reduction is kept with it: what they
// draw is what the two above draw, pixel for pixel.
void DrawTextBitmap(HDC dc, const TextBitmap& textBitmap, int x, int y, int w, int h);
void DrawTextBitmapFramed(HDC dc, const TextBitmap& textBitmap, int x, int y, int w, int h,
                          int percent);
// GDI+ text centred in `width` from x; font flag non-zero: the GUI face, zero: Arial.
void DrawGdipTextCentered(HDC dc, const wchar_t* text, BYTE grey, int x, int y, int width,
                          int fontFlag);
// GDI+ text with its origin at (x, y).
void DrawGdipText(HDC dc, const wchar_t* text, BYTE grey, int x, int y, int fontFlag);
// The translucent light-grey veil over (x, y, w, h).
void FillTranslucentRect(HDC dc, int x, int y, int w, int h);

// The eight pieces of the drop-shadow frame, in the order LU, CU, RU, LC, RC, LD, CD, RD.
// Draws them around (left, top)-(right, bottom); the top edge piece only when
// `withTopEdge` is set (a pull-down list touches its field there).
void DrawShadowFrame(HDC dc, Gdiplus::Bitmap* const pieces[8], int left, int top, int right,
                     int bottom, bool withTopEdge);
// A message box: the text bitmap at 95 per cent into (x, y, w, h) with its outline, in the
// drop-shadow frame from 15 pixels left of it to 15 right and from 1 above to 20 below.
void DrawShadowedMessageBox(HDC dc, Gdiplus::Bitmap* const shadowPieces[8],
                            const TextBitmap& text, int x, int y, int w, int h);

// A 1-pixel GDI outline from (left, top) to (right, bottom), both corners included.
void DrawBoxOutline(HDC dc, int left, int top, int right, int bottom, COLORREF colour);
