// A caption rendered once with GDI at four times its display size (Render*TextBitmap of
// the dialog) and drawn down-scaled by DrawTextBitmap.
#pragma once

#include "framework/framework.h"

namespace Gdiplus {
class Bitmap;
}

// The GDI picture, plus the picture as DrawTextBitmap last reduced it: reducing a 4x
// picture costs milliseconds on every paint, copying the reduction a fraction of that.
// The reduction is the same GDI+ draw, made once onto a transparent surface, and goes
// with the picture: deleting, attaching or creating a picture drops it, also when the
// object is reached as a plain bitmap.
class TextBitmap : public CBitmap {
public:
    TextBitmap() = default;
    ~TextBitmap() override;

    BOOL Attach(HGDIOBJ h) override { DropReduced(); return CBitmap::Attach(h); }
    HGDIOBJ Detach() override { DropReduced(); return CBitmap::Detach(); }
    BOOL DeleteObject() override { DropReduced(); return CBitmap::DeleteObject(); }

    // The picture's inner region reduced into (x, y, w, h) as DrawTextBitmap draws it
    // there (the resampling depends on where the destination lies, not only on its
    // size), made at the first call for that rectangle; null while there is no picture.
    Gdiplus::Bitmap* Reduced(int x, int y, int w, int h) const;

private:
    void DropReduced() const;

    mutable Gdiplus::Bitmap* m_pReduced = nullptr;
    mutable HGDIOBJ m_hReducedFrom = nullptr;
    mutable RECT m_reducedRect = {0, 0, 0, 0};
};
