#include "skin/kept_draw.h"

#include <string.h>

#include <algorithm>

namespace {

// A memory context with a bitmap selected into it while it lives: kept pixels are
// drawn into and put down from one only for that long, so a kept draw holds no context.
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

bool KeptDraw::Create(int w, int h) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!m_bitmap || !bits) return false;
    m_bits = static_cast<uint32_t*>(bits);
    memset(m_bits, 0, sizeof(uint32_t) * w * h);  // transparent
    m_w = w;
    m_h = h;
    return true;
}

KeptDraw::~KeptDraw() {
    if (m_bitmap) DeleteObject(m_bitmap);
}

std::unique_ptr<KeptDraw> KeptDraw::Make(int x, int y, int w, int h, bool placed,
                                         const Draw& draw) {
    if (w <= 0 || h <= 0) return nullptr;
    std::unique_ptr<KeptDraw> kept(new KeptDraw);
    if (!kept->Create(w, h)) return nullptr;
    if (!placed) {
        Selected target(kept->m_bitmap);
        if (!target.dc()) return nullptr;
        draw(target.dc(), 0, 0);
        GdiFlush();
        return Trimmed(std::move(kept));
    }
    if (x < 0 || y < 0) return nullptr;
    // The draw on a surface where its destination lies as on the target; then only the
    // destination's rows are kept.
    KeptDraw surface;
    if (!surface.Create(x + w, y + h)) return nullptr;
    {
        Selected target(surface.m_bitmap);
        if (!target.dc()) return nullptr;
        draw(target.dc(), x, y);
        GdiFlush();
    }
    for (int row = 0; row < h; ++row)
        memcpy(kept->m_bits + row * w, surface.m_bits + (y + row) * (x + w) + x,
               sizeof(uint32_t) * w);
    return Trimmed(std::move(kept));
}

// Only the smallest rectangle holding every pixel the draw touched is kept, and copied
// rather than blended when all of it is opaque: blending a transparent premultiplied
// pixel leaves the target's as it was, and an opaque one replaces it, so the target
// ends the same either way.
std::unique_ptr<KeptDraw> KeptDraw::Trimmed(std::unique_ptr<KeptDraw> full) {
    const int w = full->m_w, h = full->m_h;
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (full->m_bits[y * w + x]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) return std::unique_ptr<KeptDraw>(new KeptDraw);  // nothing to put down
    bool opaque = true;
    for (int y = top; y <= bottom && opaque; ++y)
        for (int x = left; x <= right; ++x)
            if ((full->m_bits[y * w + x] >> 24) != 0xFF) {
                opaque = false;
                break;
            }
    std::unique_ptr<KeptDraw> kept = std::move(full);
    if (left > 0 || top > 0 || right < w - 1 || bottom < h - 1) {
        std::unique_ptr<KeptDraw> part(new KeptDraw);
        const int pw = right - left + 1, ph = bottom - top + 1;
        if (!part->Create(pw, ph)) return nullptr;
        for (int row = 0; row < ph; ++row)
            memcpy(part->m_bits + row * pw, kept->m_bits + (top + row) * w + left,
                   sizeof(uint32_t) * pw);
        part->m_dx = left;
        part->m_dy = top;
        kept = std::move(part);
    }
    kept->m_opaque = opaque;
    if (opaque) {
        // Copied as they stand, the pixels need no bitmap of their own: a kept caption
        // then holds no GDI object.
        kept->m_copy.assign(kept->m_bits, kept->m_bits + kept->m_w * kept->m_h);
        DeleteObject(kept->m_bitmap);
        kept->m_bitmap = nullptr;
        kept->m_bits = nullptr;
    }
    return kept;
}

void KeptDraw::BlendOnto(HDC dc, int x, int y) const {
    if (m_w == 0) return;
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
