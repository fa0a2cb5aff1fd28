#include "skin/kept_draw.h"

#include <string.h>

#include <algorithm>

namespace {

using Gdiplus::Status;

// A GDI+ bitmap in premultiplied ARGB over transparent pixels of our own: a draw there
// gets the alpha GDI+ defines for that format, whichever GDI+ it is.
class Surface {
public:
    Surface(int w, int h)
        : m_pixels(static_cast<size_t>(w) * h, 0),
          m_bitmap(w, h, w * 4, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(m_pixels.data())) {}
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    Status Draw(const KeptDraw::Draw& draw, int x, int y) {
        if (m_bitmap.GetLastStatus() != Gdiplus::Ok) return m_bitmap.GetLastStatus();
        Gdiplus::Graphics g(&m_bitmap);
        if (g.GetLastStatus() != Gdiplus::Ok) return g.GetLastStatus();
        return draw(g, x, y);
    }

    // The premultiplied pixels of (x, y, w, h), row after row, into `out`.
    bool Read(int x, int y, int w, int h, uint32_t* out) {
        Gdiplus::Rect rect(x, y, w, h);
        Gdiplus::BitmapData data{};
        if (m_bitmap.LockBits(&rect, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) !=
            Gdiplus::Ok)
            return false;
        for (int row = 0; row < h; ++row)
            memcpy(out + static_cast<size_t>(row) * w,
                   static_cast<const BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(row) * data.Stride,
                   sizeof(uint32_t) * w);
        m_bitmap.UnlockBits(&data);
        return true;
    }

private:
    std::vector<uint32_t> m_pixels;  // the bitmap's own rows, for as long as it lives
    Gdiplus::Bitmap m_bitmap;
};

// The draw into (x, y, w, h) of a transparent surface of `sw` x `sh`, read back.
bool DrawOn(int sw, int sh, int x, int y, int w, int h, const KeptDraw::Draw& draw,
            std::vector<uint32_t>* out) {
    Surface surface(sw, sh);
    if (surface.Draw(draw, x, y) != Gdiplus::Ok) return false;
    out->resize(static_cast<size_t>(w) * h);
    return surface.Read(x, y, w, h, out->data());
}

// A selected bitmap in a memory context while it lives: kept pixels are put down from
// one only for that long, so a kept draw holds no context.
class Selected {
public:
    explicit Selected(HBITMAP bitmap)
        : m_dc(CreateCompatibleDC(nullptr)), m_old(m_dc ? SelectObject(m_dc, bitmap) : nullptr) {}
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;
    ~Selected() {
        if (!m_dc) return;
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
    }
    HDC dc() const { return m_dc; }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

}  // namespace

KeptDraw::~KeptDraw() {
    if (m_bitmap) DeleteObject(m_bitmap);
}

// The draw is made on a transparent premultiplied bitmap: what it leaves there is what
// GDI+ blends onto a target at every paint, each pixel with the alpha the draw gave it.
std::unique_ptr<KeptDraw> KeptDraw::Make(int x, int y, int w, int h, bool placed,
                                         const Draw& draw) {
    if (w <= 0 || h <= 0) return nullptr;
    if (placed && (x < 0 || y < 0)) return nullptr;
    // A placed draw is made where its destination lies on the target; only the
    // destination's pixels are kept.
    const int ox = placed ? x : 0, oy = placed ? y : 0;
    const int sw = ox + w, sh = oy + h;
    std::vector<uint32_t> pixels;
    if (!DrawOn(sw, sh, ox, oy, w, h, draw, &pixels)) return nullptr;

    // Only the smallest rectangle holding every pixel the draw put down is kept.
    int left = w, top = h, right = -1, bottom = -1;
    bool opaque = true;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            const uint32_t p = pixels[static_cast<size_t>(row) * w + col];
            if (!p) continue;
            left = std::min(left, col);
            right = std::max(right, col);
            top = std::min(top, row);
            bottom = std::max(bottom, row);
        }
    if (right < 0) return nullptr;  // nothing put down: nothing to keep
    for (int row = top; row <= bottom && opaque; ++row)
        for (int col = left; col <= right; ++col)
            if ((pixels[static_cast<size_t>(row) * w + col] >> 24) != 0xFF) {
                opaque = false;
                break;
            }
    std::unique_ptr<KeptDraw> kept(new KeptDraw);
    kept->m_dx = left;
    kept->m_dy = top;
    kept->m_w = right - left + 1;
    kept->m_h = bottom - top + 1;
    kept->m_opaque = opaque;
    uint32_t* target = nullptr;
    if (opaque) {
        // Copied as they stand, the pixels need no bitmap of their own: a kept caption
        // then holds no GDI object.
        kept->m_copy.resize(static_cast<size_t>(kept->m_w) * kept->m_h);
        target = kept->m_copy.data();
    } else {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(info.bmiHeader), kept->m_w, -kept->m_h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        kept->m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!kept->m_bitmap || !bits) return nullptr;
        target = static_cast<uint32_t*>(bits);
    }
    for (int row = 0; row < kept->m_h; ++row)
        memcpy(target + static_cast<size_t>(row) * kept->m_w,
               pixels.data() + static_cast<size_t>(top + row) * w + left,
               sizeof(uint32_t) * kept->m_w);
    return kept;
}

// Blending a transparent premultiplied pixel leaves the target's as it was, and an
// opaque one replaces it: an opaque draw is copied, the others blended.
void KeptDraw::BlendOnto(HDC dc, int x, int y) const {
    if (m_opaque) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(info.bmiHeader), m_w, -m_h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        SetDIBitsToDevice(dc, x + m_dx, y + m_dy, m_w, m_h, 0, 0, 0, m_h, m_copy.data(), &info,
                          DIB_RGB_COLORS);
        return;
    }
    Selected source(m_bitmap);
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    GdiAlphaBlend(dc, x + m_dx, y + m_dy, m_w, m_h, source.dc(), 0, 0, m_w, m_h, blend);
}

const KeptDraw* KeptDraws::Get(const KeptDrawKey& key, int x, int y, int w, int h, bool placed,
                               const KeptDraw::Draw& draw) {
    for (const auto& entry : m_draws)
        if (entry.first == key) return entry.second.get();
    std::unique_ptr<KeptDraw> made = KeptDraw::Make(x, y, w, h, placed, draw);
    if (!made) return nullptr;
    if (m_draws.size() >= m_limit) m_draws.erase(m_draws.begin());
    m_draws.emplace_back(key, std::move(made));
    return m_draws.back().second.get();
}

size_t KeptDraws::CountOf(int primitive) const {
    return static_cast<size_t>(std::count_if(m_draws.begin(), m_draws.end(), [&](const auto& e) {
        return e.first.primitive == primitive;
    }));
}
