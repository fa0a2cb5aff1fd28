// The draws of the primitives that keep them, as skin/draw.cpp makes them, so that the
// start-up check (skin/kept_check.cpp) keeps exactly what the primitives keep.
#pragma once

#include <windows.h>

#include "skin/kept_draw.h"

namespace Gdiplus {
class Bitmap;
}

// One kept draw of a primitive: which one (KeptPrimitive, skin/kept_check.h), at which
// opacity, into which rectangle, made where it lies or at the origin, and the draw.
struct KeptCall {
    int primitive;
    int percent;
    int x, y, w, h;
    bool placed;
    KeptDraw::Draw draw;
};

KeptCall SkinImageCall(Gdiplus::Bitmap* image, int x, int y, int percent);
KeptCall StretchHCall(Gdiplus::Bitmap* image, int x, int y, int w);
KeptCall StretchVCall(Gdiplus::Bitmap* image, int x, int y, int h);
KeptCall StretchHAlphaCall(Gdiplus::Bitmap* image, int x, int y, int w, int percent);
KeptCall TextCall(HBITMAP picture, int x, int y, int w, int h);
KeptCall TextFramedCall(HBITMAP picture, int x, int y, int w, int h, int percent);
