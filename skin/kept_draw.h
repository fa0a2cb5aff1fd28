// What a GDI+ draw of a picture puts down, kept for the paints after it. Under this
// Wine every such draw ends in one GDI alpha blend of premultiplied pixels, which GDI+
// makes anew each time (a converted copy of the whole image in a new DIB section, and
// for a scaled one a resampling); made once onto a transparent surface, the draw leaves
// exactly those pixels there, and blending them again puts down what the draw would.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class KeptDraw {
public:
    // Draws into (x, y, w, h) of a surface, its destination's top-left corner at (x, y).
    using Draw = std::function<void(HDC surface, int x, int y)>;

    // `draw` made into the w x h rectangle at (x, y) and kept; null when it cannot be.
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
    bool Create(int w, int h);
    static std::unique_ptr<KeptDraw> Trimmed(std::unique_ptr<KeptDraw> full);

    int m_dx = 0, m_dy = 0;  // where the kept part lies in the draw's rectangle
    int m_w = 0, m_h = 0;    // 0: the draw touched no pixel
    bool m_opaque = false;   // every kept pixel wholly opaque
    HBITMAP m_bitmap = nullptr;      // null once the pixels are in m_copy
    uint32_t* m_bits = nullptr;
    std::vector<uint32_t> m_copy;    // the pixels of an opaque draw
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

private:
    size_t m_limit;
    std::vector<std::pair<KeptDrawKey, std::unique_ptr<KeptDraw>>> m_draws;
};
