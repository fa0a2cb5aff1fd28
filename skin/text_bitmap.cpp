#include "skin/text_bitmap.h"

#include <objidl.h>
#include <gdiplus.h>

using namespace Gdiplus;

TextBitmap::~TextBitmap() { DropReduced(); }

void TextBitmap::DropReduced() const {
    delete m_pReduced;
    m_pReduced = nullptr;
    m_hReducedFrom = nullptr;
}

Gdiplus::Bitmap* TextBitmap::Reduced(int x, int y, int w, int h) const {
    if (!m_hObject) return nullptr;
    const RECT want = {x, y, x + w, y + h};
    if (m_pReduced && m_hReducedFrom == m_hObject && EqualRect(&m_reducedRect, &want))
        return m_pReduced;
    DropReduced();
    if (w <= 0 || h <= 0 || x < 0 || y < 0) return nullptr;

    // Exactly the draw DrawTextBitmap makes of the GDI picture, onto a transparent
    // surface where the destination lies at the same place; then only that rectangle
    // is kept.
    Bitmap source(static_cast<HBITMAP>(m_hObject), nullptr);
    Bitmap surface(x + w, y + h, PixelFormat32bppPARGB);
    if (surface.GetLastStatus() != Ok) return nullptr;
    {
        Graphics g(&surface);
        g.SetInterpolationMode(InterpolationModeHighQualityBilinear);
        const int W = source.GetWidth(), H = source.GetHeight();
        g.DrawImage(&source, Rect(x, y, w, h), 8, 8, W - 16, H - 16, UnitPixel, nullptr);
    }
    Bitmap* reduced = surface.Clone(Rect(x, y, w, h), PixelFormat32bppPARGB);
    if (!reduced || reduced->GetLastStatus() != Ok) {
        delete reduced;
        return nullptr;
    }
    m_pReduced = reduced;
    m_hReducedFrom = m_hObject;
    m_reducedRect = want;
    return m_pReduced;
}
