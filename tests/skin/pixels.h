// A memory device context over a 32-bit top-down DIB, so that tests read back exactly
// what GDI and GDI+ drew.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdlib>

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

inline Rgb RgbOf(COLORREF c) { return {GetRValue(c), GetGValue(c), GetBValue(c)}; }

// Each channel within `tolerance` of the other's.
inline bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}
// The same for two colours in the low three bytes (a COLORREF, or a DIB's pixel: the
// channels are compared each with its own, whatever their order).
inline bool Near(uint32_t a, uint32_t b, int tolerance) {
    return Near(RgbOf(a), RgbOf(b), tolerance);
}

class DibCanvas {
public:
    DibCanvas(int width, int height, COLORREF fill = RGB(255, 255, 255))
        : m_width(width), m_height(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_bits = static_cast<uint32_t*>(bits);
        m_dc = CreateCompatibleDC(nullptr);
        m_old = SelectObject(m_dc, m_bitmap);
        Fill(fill);
    }
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;
    ~DibCanvas() {
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }

    HDC dc() const { return m_dc; }
    HBITMAP bitmap() const { return m_bitmap; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    bool ok() const { return m_bits != nullptr; }
    // The rows as GDI left them (the top byte is whatever the drawing left there).
    uint32_t* Bits() const {
        GdiFlush();
        return m_bits;
    }
    // The block of `src` at (sx, sy), as large as the canvas.
    bool CopyFrom(HDC src, int sx, int sy) {
        return BitBlt(m_dc, 0, 0, m_width, m_height, src, sx, sy, SRCCOPY) != FALSE;
    }

    void Fill(COLORREF colour) {
        GdiFlush();
        const uint32_t value = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
        for (int i = 0; i < m_width * m_height; ++i) m_bits[i] = value;
    }

    Rgb At(int x, int y) const {
        GdiFlush();
        const uint32_t v = m_bits[y * m_width + x];
        return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                static_cast<int>(v & 0xFF)};
    }
    uint32_t Raw(int x, int y) const {
        GdiFlush();
        return m_bits[y * m_width + x] & 0xFFFFFF;
    }

    // Pixels in [x0, x1) x [y0, y1) that differ from `colour`.
    int CountNot(Rgb colour, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (At(x, y) != colour) ++n;
        return n;
    }

    // The bounding box of the pixels that differ from `colour`; false when none do.
    bool InkBox(Rgb colour, RECT* box) const {
        RECT r = {m_width, m_height, -1, -1};
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                if (At(x, y) != colour) {
                    if (x < r.left) r.left = x;
                    if (y < r.top) r.top = y;
                    if (x > r.right) r.right = x;
                    if (y > r.bottom) r.bottom = y;
                }
        *box = r;
        return r.right >= 0;
    }

private:
    int m_width, m_height;
    HBITMAP m_bitmap = nullptr;
    uint32_t* m_bits = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
};

// The pixels of any GDI bitmap, copied out as 32-bit rows (for text bitmaps, which are
// compatible with a window and so not DIBs of their own).
class BitmapPixels {
public:
    explicit BitmapPixels(HBITMAP bitmap) {
        BITMAP info{};
        if (!bitmap || !GetObjectW(bitmap, sizeof(info), &info)) return;
        m_canvas = new DibCanvas(info.bmWidth, info.bmHeight);
        HDC source = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(source, bitmap);
        BitBlt(m_canvas->dc(), 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
    }
    BitmapPixels(const BitmapPixels&) = delete;
    BitmapPixels& operator=(const BitmapPixels&) = delete;
    ~BitmapPixels() { delete m_canvas; }

    bool ok() const { return m_canvas != nullptr; }
    const DibCanvas& canvas() const { return *m_canvas; }

private:
    DibCanvas* m_canvas = nullptr;
};
