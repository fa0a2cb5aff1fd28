// The rendering of text bitmaps: a caption drawn once with GDI at four times its
// display size, with an 8-pixel margin all round, into a new picture compatible with
// the window; DrawTextBitmap draws it down-scaled. The picture must be empty: whoever
// renders one again deletes it first. A picture that cannot be made stays empty.
#pragma once

#include "framework/framework.h"
#include "skin/text_bitmap.h"

// The text from (x, y) of the w x h box; with a width cache, right-aligned to the
// width of the first text measured with that cache.
void RenderTextPicture(CWnd* window, TextBitmap& bitmap, int x, int y, int width, int height,
                       const wchar_t* text, COLORREF textColour, COLORREF backColour,
                       CFont* font, int* widthCache);
// The text centred in the box, moved right by x.
void RenderCenteredTextPicture(CWnd* window, TextBitmap& bitmap, int x, int y, int width,
                               int height, const wchar_t* text, COLORREF textColour,
                               COLORREF backColour, CFont* font);
// The text broken into lines of the box less `rightMargin`, one line every 14 pixels.
void RenderWrappedTextPicture(CWnd* window, TextBitmap& bitmap, int x, int y, int width,
                              int height, const wchar_t* text, COLORREF textColour,
                              COLORREF backColour, CFont* font, int rightMargin);
