// Text bitmaps: a caption rendered once with GDI at four times its display size, with
// an 8-pixel margin all round, and drawn down-scaled by DrawTextBitmap.
#include "skin/text_render.h"

#include "skin/line_breaker.h"

namespace {

constexpr int kScale = 4;
constexpr int kMargin = 16;       // both margins together, in picture pixels
constexpr int kTextOffset = 10;   // half a display pixel inside the margin
constexpr int kLineStep = 56;     // 14 display pixels

// The frame every render shares: a picture of (4w + 16) x (4h + 16) compatible with
// the dialog's window, selected into a memory context, filled with the background, in
// transparent mode with the text colour. Everything but the picture goes with it.
class TextCanvas {
public:
    TextCanvas(CWnd* window, TextBitmap& bitmap, int width, int height, COLORREF textColour,
               COLORREF backColour)
        : m_windowDc(window) {
        m_memory.CreateCompatibleDC(&m_windowDc);
        const int w = kScale * width + kMargin, h = kScale * height + kMargin;
        if (!bitmap.CreateCompatibleBitmap(&m_windowDc, w, h)) return;
        m_oldBitmap = ::SelectObject(m_memory, bitmap.GetSafeHandle());
        ::SetBkMode(m_memory, TRANSPARENT);
        ::SetTextColor(m_memory, textColour);
        CBrush brush(backColour);
        RECT all = {0, 0, w, h};
        ::FillRect(m_memory, &all, brush);
        m_ok = true;
    }
    TextCanvas(const TextCanvas&) = delete;
    TextCanvas& operator=(const TextCanvas&) = delete;
    ~TextCanvas() {
        if (m_oldFont) ::SelectObject(m_memory, m_oldFont);
        if (m_oldBitmap) ::SelectObject(m_memory, m_oldBitmap);
    }

    // False when the picture could not be made: the text bitmap stays empty.
    bool ok() const { return m_ok; }
    HDC dc() const { return m_memory; }

    // Selects the font when it holds a GDI font; otherwise the default font stays.
    void SelectFont(CFont* font) {
        if (!font || !font->GetSafeHandle()) return;
        HGDIOBJ old = ::SelectObject(m_memory, font->GetSafeHandle());
        if (!m_oldFont) m_oldFont = old;
    }

    int Measure(const wchar_t* text, int count) const {
        SIZE size = {0, 0};
        ::GetTextExtentPoint32W(m_memory, text, count, &size);
        return size.cx;
    }

    void Draw(const wchar_t* text, int count, RECT rect, UINT format) {
        ::DrawTextW(m_memory, text, count, &rect, format);
    }

private:
    CClientDC m_windowDc;
    CDC m_memory;
    HGDIOBJ m_oldBitmap = nullptr;
    HGDIOBJ m_oldFont = nullptr;
    bool m_ok = false;
};

int MeasureOnCanvas(const wchar_t* chars, int count, void* context) {
    return static_cast<TextCanvas*>(context)->Measure(chars, count);
}

}  // namespace

void RenderTextPicture(CWnd* window, TextBitmap& bitmap, int x, int y, int width, int height,
                       const wchar_t* text, COLORREF textColour, COLORREF backColour,
                       CFont* font, int* widthCache) {
    TextCanvas canvas(window, bitmap, width, height, textColour, backColour);
    if (!canvas.ok()) return;
    canvas.SelectFont(font);
    const int left = kScale * x + kTextOffset, top = kScale * y + kTextOffset;
    const int bottom = kScale * height + kMargin;
    if (!widthCache) {
        canvas.Draw(text, -1, {left, top, kScale * width + kMargin, bottom}, 0);
        return;
    }
    // Right-aligned to the width of the first text measured with this cache, so a
    // column of values rendered one by one ends at one edge.
    if (*widthCache == 0) *widthCache = canvas.Measure(text, lstrlenW(text));
    canvas.Draw(text, -1, {left, top, *widthCache + kMargin, bottom}, DT_RIGHT);
}

void RenderCenteredTextPicture(CWnd* window, TextBitmap& bitmap, int x, int y, int width,
                               int height, const wchar_t* text, COLORREF textColour,
                               COLORREF backColour, CFont* font) {
    TextCanvas canvas(window, bitmap, width, height, textColour, backColour);
    if (!canvas.ok()) return;
    canvas.SelectFont(font);
    const int cx = canvas.Measure(text, lstrlenW(text));
    const int left = (kScale * width - cx) / 2 + kScale * x + kTextOffset;
    canvas.Draw(text, -1,
                {left, kScale * y + kTextOffset, kScale * width + kMargin,
                 kScale * height + kMargin},
                0);
}

void RenderWrappedTextPicture(CWnd* window, TextBitmap& bitmap, int x, int y, int width,
                              int height, const wchar_t* text, COLORREF textColour,
                              COLORREF backColour, CFont* font, int rightMargin) {
    TextCanvas canvas(window, bitmap, width, height, textColour, backColour);
    if (!canvas.ok()) return;
    canvas.SelectFont(font);

    RECT rect = {kScale * x + kTextOffset, kScale * y + kTextOffset,
                 kScale * (width - rightMargin) + 8, kScale * height + 8};
    const std::vector<linebreak::Line> lines =
        linebreak::BreakLines(text, rect.right - rect.left, &MeasureOnCanvas, &canvas);
    for (const linebreak::Line& line : lines) {
        if (line.length > 0) canvas.Draw(text + line.start, line.length, rect, 0);
        rect.top += kLineStep;
    }
}
