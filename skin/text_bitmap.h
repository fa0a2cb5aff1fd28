// A caption rendered once with GDI at four times its display size (Render*TextBitmap of
// the dialog) and drawn down-scaled by DrawTextBitmap.
#pragma once

#include "framework/framework.h"
#include "skin/kept_draw.h"

// The GDI picture, plus the draws DrawTextBitmap and DrawTextBitmapFramed made of it,
// kept (skin/kept_draw.h): reducing a 4x picture costs milliseconds on every paint,
// blending the kept reduction a fraction of that. The kept draws go with the picture:
// deleting, attaching or creating a picture drops them, also when the object is
// reached as a plain bitmap.
class TextBitmap : public CBitmap {
public:
    TextBitmap() = default;

    BOOL Attach(HGDIOBJ h) override { DropKept(); return CBitmap::Attach(h); }
    HGDIOBJ Detach() override { DropKept(); return CBitmap::Detach(); }
    BOOL DeleteObject() override { DropKept(); return CBitmap::DeleteObject(); }

    // The kept draws of the current picture; null while there is no picture.
    KeptDraws* Kept() const;

private:
    void DropKept() const;

    // One draw: a caption stands at one place at a time, and one kept for every row a
    // list has put it in would only add up.
    mutable KeptDraws m_kept{1};
    mutable HGDIOBJ m_hKeptFrom = nullptr;
};
