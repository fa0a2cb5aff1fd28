// A skin image as LoadSkinImage makes it: the decoded PNG, and the draws the primitives
// made of it, kept (skin/kept_draw.h), so that a paint blends pixels where GDI+ would
// convert the whole image again.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "skin/kept_draw.h"

class SkinBitmap : public Gdiplus::Bitmap {
public:
    explicit SkinBitmap(IStream* stream) : Gdiplus::Bitmap(stream, FALSE) {}

    // The kept draws; null for an image whose draws are not kept: one that did not
    // decode, or of a pixel format whose draws have not been proved to blend as GDI+
    // draws them (the PNG decoder gives 32-bpp ARGB or 24-bpp RGB).
    KeptDraws* Kept() {
        if (GetWidth() == 0 || GetHeight() == 0) return nullptr;
        const Gdiplus::PixelFormat format = GetPixelFormat();
        if (format != PixelFormat32bppARGB && format != PixelFormat24bppRGB) return nullptr;
        return &m_kept;
    }

private:
    KeptDraws m_kept;
};
