#include "skin/kept_check.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <string.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "skin/draw.h"
#include "skin/kept_calls.h"
#include "skin/kept_draw.h"

namespace {

using Gdiplus::Bitmap;

const char* const kNames[KeptPrimitiveCount] = {"image", "stretch-h",       "stretch-v",
                                                "stretch-h-alpha", "text", "text-framed"};

// An opaque 32-bit surface of the check's size, with a gradient on it so that any
// blending with what lies beneath shows.
class Canvas {
public:
    static constexpr int kW = 128, kH = 96;
    Canvas() {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(info.bmiHeader), kW, -kH, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_bits = static_cast<uint32_t*>(bits);
        m_dc = CreateCompatibleDC(nullptr);
        if (m_dc && m_bitmap) m_old = SelectObject(m_dc, m_bitmap);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas() {
        if (m_dc) {
            if (m_old) SelectObject(m_dc, m_old);
            DeleteDC(m_dc);
        }
        if (m_bitmap) DeleteObject(m_bitmap);
    }
    bool ok() const { return m_dc && m_bits && m_old; }
    HDC dc() const { return m_dc; }
    uint32_t* Bits() const {
        GdiFlush();
        return m_bits;
    }
    void Reset() {
        uint32_t* bits = Bits();
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                bits[y * kW + x] = (((x * 7) & 0xFF) << 16) | (((y * 11) & 0xFF) << 8) |
                                   (((x + y) * 5) & 0xFF);
    }
    // The colours only: the top byte of a DIB behind a device context is not GDI+'s to
    // define.
    bool SameColours(const Canvas& o) const {
        const uint32_t* a = Bits();
        const uint32_t* b = o.Bits();
        for (int i = 0; i < kW * kH; ++i)
            if ((a[i] ^ b[i]) & 0xFFFFFFu) return false;
        return true;
    }

private:
    HBITMAP m_bitmap = nullptr;
    uint32_t* m_bits = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
};

// A picture of w x h in `format` whose pixels `colour` gives (as ARGB), made the way the
// PNG decoder makes a skin image.
std::unique_ptr<Bitmap> Picture(int w, int h, Gdiplus::PixelFormat format,
                                const std::function<uint32_t(int, int)>& colour) {
    std::unique_ptr<Bitmap> picture(new Bitmap(w, h, format));
    if (!picture || picture->GetLastStatus() != Gdiplus::Ok) return nullptr;
    Gdiplus::Rect all(0, 0, w, h);
    Gdiplus::BitmapData data{};
    if (picture->LockBits(&all, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &data) !=
        Gdiplus::Ok)
        return nullptr;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<BYTE*>(data.Scan0) +
                                                static_cast<ptrdiff_t>(y) * data.Stride);
        for (int x = 0; x < w; ++x) row[x] = colour(x, y);
    }
    picture->UnlockBits(&data);
    return picture;
}

// A caption's picture as the dialog renders one: a GDI bitmap of 4 x (w, h) and the
// 8-pixel margin, which GDI+ takes as opaque RGB, light grey with hard-edged marks of
// several greys.
HBITMAP TextPicture(int w, int h) {
    const int W = 4 * w + 16, H = 4 * h + 16;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(info.bmiHeader), W, -H, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!picture || !bits) return picture;
    auto* pixels = static_cast<uint32_t*>(bits);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int mark = (x - 9) / 10;
            const bool inMark = x >= 9 && (x - 9) % 10 < 3 + mark % 4 && y >= 9 + (mark % 5) * 5 &&
                                y < 28 + (mark % 3) * 5;
            const uint32_t grey = inMark ? 0x20 + 15 * (mark % 12) : 0xE8;
            pixels[y * W + x] = grey * 0x010101u;
        }
    return picture;
}

// One picture of the check: the primitive's direct draw onto a surface, and the kept
// draw of the same call.
struct Probe {
    std::function<void(HDC)> direct;
    KeptCall kept;
};

// Whether the kept picture of the probe is the direct one, pixel for pixel.
bool KeptDrawsWhatTheDirectDrawDraws(const Probe& probe, bool spoil, Canvas& direct, Canvas& kept) {
    direct.Reset();
    kept.Reset();
    probe.direct(direct.dc());
    const KeptCall& call = probe.kept;
    std::unique_ptr<KeptDraw> made =
        KeptDraw::Make(call.x, call.y, call.w, call.h, call.placed, call.draw);
    if (!made) return false;
    made->BlendOnto(kept.dc(), call.x, call.y);
    if (spoil) kept.Bits()[(call.y + call.h / 2) * Canvas::kW + call.x + call.w / 2] ^= 1;
    return direct.SameColours(kept);
}

KeptDrawCheck g_check;
bool g_checked = false;

unsigned SpoiledByName(const std::string& names) {
    unsigned spoiled = 0;
    size_t start = 0;
    while (start <= names.size()) {
        size_t end = names.find(',', start);
        if (end == std::string::npos) end = names.size();
        const std::string name = names.substr(start, end - start);
        for (int p = 0; p < KeptPrimitiveCount; ++p)
            if (name == kNames[p]) spoiled |= 1u << p;
        start = end + 1;
    }
    return spoiled;
}

// QUORVEL_KEPT_DRAWS (see the header): false for "off"; the primitives to spoil.
bool KeepingFromEnvironment(unsigned* spoiled) {
    *spoiled = 0;
    char value[256];
    const DWORD n = GetEnvironmentVariableA("QUORVEL_KEPT_DRAWS", value, sizeof(value));
    if (n == 0 || n >= sizeof(value)) return true;
    const std::string v(value, n);
    if (v == "off") return false;
    if (v.compare(0, 6, "spoil:") == 0) *spoiled = SpoiledByName(v.substr(6));
    return true;
}

}  // namespace

const char* KeptPrimitiveName(int primitive) {
    return primitive >= 0 && primitive < KeptPrimitiveCount ? kNames[primitive] : "";
}

const KeptDrawCheck& CheckKeptDraws() {
    if (g_checked) return g_check;
    g_checked = true;
    unsigned spoiled = 0;
    if (!KeepingFromEnvironment(&spoiled)) {
        g_check = KeptDrawCheck{};
        g_check.keeping = false;
        for (bool& drawsDirectly : g_check.direct) drawsDirectly = true;
        return g_check;
    }
    return RunKeptDrawCheck(spoiled);
}

const KeptDrawCheck& RunKeptDrawCheck(unsigned spoiled) {
    g_checked = true;
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);

    KeptDrawCheck found;
    found.spoiled = spoiled;
    // What the skin has, small: opaque images (decoded without alpha), soft-edged ones,
    // 2-pixel middle pieces and 2-pixel sides, and captions; the colours vary in every
    // direction, so that a shifted, resampled or wrongly blended pixel shows.
    auto opaque = Picture(30, 20, PixelFormat24bppRGB, [](int x, int y) {
        return 0xFF000000u | (x * 8) << 16 | (y * 12) << 8 | (x + y) * 4;
    });
    auto soft = Picture(28, 25, PixelFormat32bppARGB, [](int x, int y) {
        return static_cast<uint32_t>((x * 9 + y * 7) % 256) << 24 | (x * 9) << 16 | (y * 10) << 8 |
               0x40;
    });
    auto middle = Picture(2, 26, PixelFormat32bppARGB, [](int x, int y) {
        const uint32_t alpha = y < 4 ? 60 * y : y > 21 ? 60 * (25 - y) : 255;
        return alpha << 24 | (x ? 0x30 : 0xC0) << 16 | (y * 9) << 8 | 0x80;
    });
    auto side = Picture(28, 2, PixelFormat32bppARGB, [](int x, int y) {
        return static_cast<uint32_t>(x * 9) << 24 | (y ? 0x50 : 0xB0) << 16 | (x * 9) << 8 | 0x70;
    });
    HBITMAP text = TextPicture(12, 5);

    Canvas direct, kept;
    if (opaque && soft && middle && side && text && direct.ok() && kept.ok()) {
        Bitmap* o = opaque.get();
        Bitmap* s = soft.get();
        Bitmap* m = middle.get();
        Bitmap* v = side.get();
        const Probe probes[] = {
            {[&](HDC dc) { DrawSkinImage(dc, o, 3, 4); }, SkinImageCall(o, 3, 4, 100)},
            {[&](HDC dc) { DrawSkinImage(dc, s, 40, 6); }, SkinImageCall(s, 40, 6, 100)},
            {[&](HDC dc) { DrawSkinImageAlpha(dc, s, 70, 10, 50); }, SkinImageCall(s, 70, 10, 50)},
            {[&](HDC dc) { DrawSkinImageStretchH(dc, m, 29, 40, 40); }, StretchHCall(m, 29, 40, 40)},
            {[&](HDC dc) { DrawSkinImageStretchV(dc, v, 3, 30, 40); }, StretchVCall(v, 3, 30, 40)},
            {[&](HDC dc) { DrawSkinImageStretchHAlpha(dc, m, 29, 68, 40, 60); },
             StretchHAlphaCall(m, 29, 68, 40, 60)},
            {[&](HDC dc) { DrawTextBitmap(dc, text, 40, 44, 12, 5); }, TextCall(text, 40, 44, 12, 5)},
            {[&](HDC dc) { DrawTextBitmapFramed(dc, text, 80, 44, 12, 5, 95); },
             TextFramedCall(text, 80, 44, 12, 5, 95)},
        };
        for (const Probe& probe : probes) {
            const int p = probe.kept.primitive;
            if (!KeptDrawsWhatTheDirectDrawDraws(probe, (spoiled >> p) & 1, direct, kept))
                found.direct[p] = true;
        }
    } else {
        // Without its pictures the check proves nothing: every primitive draws directly.
        for (bool& drawsDirectly : found.direct) drawsDirectly = true;
    }
    if (text) DeleteObject(text);

    QueryPerformanceCounter(&end);
    found.milliseconds =
        1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart;
    g_check = found;
    return g_check;
}
