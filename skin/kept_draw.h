// What a GDI+ draw of a picture puts down, kept for the paints after it. GDI+ makes the
// draw's pixels anew at every paint (a converted copy of the whole image, and for a
// scaled one a resampling) and blends them onto the target; made once onto a GDI+
// bitmap in premultiplied ARGB, whose alpha every GDI+ defines, the draw leaves exactly
// those pixels there, and blending them again puts down what the draw would. Whether it
// does on this machine's GDI+ is checked once at start-up (skin/kept_check.h).
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class KeptDraw {
public:
    // Draws with `g` into (x, y, w, h) of its surface, the destination's top-left corner
    // at (x, y); what its GDI+ calls answered (anything but Ok: the draw failed).
    using Draw = std::function<Gdiplus::Status(Gdiplus::Graphics& g, int x, int y)>;

    // `draw` made into the w x h rectangle at (x, y) and kept; null when it cannot be:
    // a GDI+ call failed, or the draw put down nothing.
    // `placed`: made where the rectangle lies on the target, for a draw whose sampling
    // depends on where its destination lies (a scaled picture); else at the origin.
    static std::unique_ptr<KeptDraw> Make(int x, int y, int w, int h, bool placed,
                                          const Draw& draw);

    ~KeptDraw();
    KeptDraw(const KeptDraw&) = delete;
    KeptDraw& operator=(const KeptDraw&) = delete;

    // The kept pixels blended onto `dc` with their top-left corner at (x, y).
    void BlendOnto(HDC dc, int x, int y) const;

private:
    KeptDraw() = default;

    int m_dx = 0, m_dy = 0;  // where the kept part lies in the draw's rectangle
    int m_w = 0, m_h = 0;
    bool m_opaque = false;         // every kept pixel wholly opaque: copied, not blended
    HBITMAP m_bitmap = nullptr;    // the premultiplied pixels GdiAlphaBlend takes
    std::vector<uint32_t> m_copy;  // the pixels of an opaque draw
};

// Which draw of a picture was kept: the primitive, its rectangle (at the origin for a
// draw kept unplaced) and its opacity.
struct KeptDrawKey {
    int primitive;
    int x, y, w, h;
    int percent;
    bool operator==(const KeptDrawKey& o) const {
        return primitive == o.primitive && x == o.x && y == o.y && w == o.w && h == o.h &&
               percent == o.percent;
    }
};

// The kept draws of one picture, a few at most: past the limit the oldest goes, so
// that a picture drawn at ever new places or opacities holds no more than that.
class KeptDraws {
public:
    static constexpr size_t kLimit = 12;
    explicit KeptDraws(size_t limit = kLimit) : m_limit(limit) {}

    // The kept draw for `key`, made with `draw` into (x, y, w, h) at the first call for
    // it; null when it cannot be made (and then it is tried again at the next call).
    const KeptDraw* Get(const KeptDrawKey& key, int x, int y, int w, int h, bool placed,
                        const KeptDraw::Draw& draw);
    void Clear() { m_draws.clear(); }
    size_t size() const { return m_draws.size(); }
    // How many of the kept draws are of `primitive`.
    size_t CountOf(int primitive) const;

private:
    size_t m_limit;
    std::vector<std::pair<KeptDrawKey, std::unique_ptr<KeptDraw>>> m_draws;
};
