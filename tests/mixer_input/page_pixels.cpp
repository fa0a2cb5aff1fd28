/*
 * Builds what the page should show from the program's own skin images and text renderer, and
 * compares it with captured window pixels. LoadPicture decodes each image once over black and once
 * over white to learn which pixels are opaque, and ShowsImage checks only those. ExpectedText
 * renders a TextSpec with the dialog's renderer and draws it onto a page-sized canvas at the
 * page's place, then ShowsText compares that block with the window. The placement helpers fill in
 * TextSpecs by row. ExpectRows and ExpectRoutes combine the checks for the three rows of send
 * pairs.
 */
#include "tests/mixer_input/page_pixels.h"

#include <algorithm>
#include <cstdlib>

#include "app/page_layout.h"
#include "app/quorvel_dlg.h"
#include "skin/draw.h"

namespace mixer_input {
namespace {

// A zero draw size means the rendered size, so SelectorLabel, with renderW 56 and drawW 0, draws
// 56 pixels wide.
int DrawW(const TextSpec& spec) { return spec.drawW ? spec.drawW : spec.renderW; }
int DrawH(const TextSpec& spec) { return spec.drawH ? spec.drawH : spec.renderH; }

// Used only in failure messages; each wide character is converted to a char by plain conversion.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The byte at shift 0, 8 or 16; the top byte is never read.
int Channel(COLORREF c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// The largest difference in any one channel. For 0x102030 against 0x0F2233 the differences are 1,
// 2 and 3, so the result is 3.
int Distance(COLORREF a, COLORREF b) {
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8)
        worst = std::max(worst, std::abs(Channel(a, shift) - Channel(b, shift)));
    return worst;
}

}  // namespace

int SkinPicture::OpaqueCount() const {
    int n = 0;
    for (bool o : opaque) n += o ? 1 : 0;
    return n;
}

// A pixel counts as opaque only when both decodes give the same value, because any transparency
// lets the two backgrounds through differently. The colours kept are those decoded over black. If
// either decode fails, the function returns false without touching out.
bool LoadPicture(HMODULE module, const wchar_t* name, SkinPicture* out) {
    e2e::Pixels overBlack, overWhite;
    if (!e2e::DecodeResourceImage(module, name, 0x000000, &overBlack) ||
        !e2e::DecodeResourceImage(module, name, 0xFFFFFF, &overWhite))
        return false;
    out->pixels = overBlack;
    out->opaque.assign(overBlack.bgra.size(), false);
    for (size_t i = 0; i < overBlack.bgra.size(); ++i)
        out->opaque[i] = overBlack.bgra[i] == overWhite.bgra[i];
    return true;
}

::testing::AssertionResult ShowsImage(const e2e::Pixels& window, const SkinPicture& picture,
                                      int x, int y, int tolerance) {
    const e2e::Pixels& p = picture.pixels;
    int compared = 0, wrong = 0;
    int firstX = -1, firstY = -1;
    COLORREF firstSeen = 0, firstWanted = 0;
    for (int j = 0; j < p.height; ++j) {
        for (int i = 0; i < p.width; ++i) {
            // Row-major index, matching the order in which opaque was filled from bgra.
            if (!picture.opaque[static_cast<size_t>(j) * p.width + i]) continue;
            ++compared;
            const COLORREF seen = window.At(x + i, y + j);
            // A seen value of 0xFFFFFFFF counts as wrong whatever the tolerance.
            if (seen == 0xFFFFFFFF || Distance(seen, p.At(i, j)) > tolerance) {
                // Every mismatch is counted, but only the first is kept for the message.
                if (wrong++ == 0) {
                    firstX = x + i;
                    firstY = y + j;
                    firstSeen = seen;
                    firstWanted = p.At(i, j);
                }
            }
        }
    }
    // An image with no opaque pixel fails rather than passing with nothing compared.
    if (compared == 0) return ::testing::AssertionFailure() << "the image has no opaque pixel";
    if (wrong == 0) return ::testing::AssertionSuccess() << compared << " pixels match";
    return ::testing::AssertionFailure()
           << wrong << " of " << compared << " opaque pixels differ; first at (" << firstX
           << ", " << firstY << "): 0x" << std::hex << firstSeen << " instead of 0x"
           << firstWanted;
}

// Stops at the first load that fails; any pictures loaded before it stay filled.
bool LoadPagePictures(HMODULE module, PagePictures* out) {
    return LoadPicture(module, L"route_AI_in_blue", &out->aiBlue) &&
           LoadPicture(module, L"route_AI_in_gray", &out->aiGray) &&
           LoadPicture(module, L"route_MIXER_in_blue", &out->mixerBlue) &&
           LoadPicture(module, L"route_MIXER_in_gray", &out->mixerGray) &&
           LoadPicture(module, L"pc", &out->pc) &&
           LoadPicture(module, L"frame_inputselector", &out->frame) &&
           LoadPicture(module, L"caution", &out->caution);
}

e2e::Pixels ExpectedText(CQuorvelDlg& renderer, const TextSpec& spec) {
    TextBitmap bitmap;
    if (spec.wrapped)
        renderer.RenderWrappedTextBitmap(bitmap, 0, 0, spec.renderW, spec.renderH,
                                         spec.text.c_str(), spec.colour, spec.back,
                                         &renderer.m_fontArial48, 0);
    else
        renderer.RenderTextBitmap(bitmap, 0, 0, spec.renderW, spec.renderH, spec.text.c_str(),
                                  spec.colour, spec.back, &renderer.m_fontArial48, nullptr);
    return DrawnTextBitmap(bitmap, spec);
}

e2e::Pixels DrawnTextBitmap(const TextBitmap& bitmap, const TextSpec& spec) {
    // The canvas is the full client size and filled with the spec's background, so the text is
    // reduced in the same surroundings as on the page.
    DibCanvas canvas(kClientWidth, kClientHeight, spec.back);
    // Drawn where the page draws it: the reduction depends on the place, not only the size.
    // And drawn directly, so that what the page keeps of a draw is compared with the draw.
    DrawTextBitmap(canvas.dc(), static_cast<HBITMAP>(bitmap.GetSafeHandle()), spec.x, spec.y,
                   DrawW(spec), DrawH(spec));
    // Only the drawn rectangle is returned; it is compared as a block at (spec.x, spec.y).
    return e2e::BlockOf(canvas, spec.x, spec.y, DrawW(spec), DrawH(spec));
}

::testing::AssertionResult ShowsText(const e2e::Pixels& window, CQuorvelDlg& renderer,
                                     const TextSpec& spec, int tolerance) {
    // With the default tolerance of 0, every pixel must match exactly.
    if (e2e::BlockMatches(window, spec.x, spec.y, ExpectedText(renderer, spec), tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\"" << Narrow(spec.text) << "\" does not show at (" << spec.x << ", " << spec.y
           << ") as the page renders it";
}

namespace {

// A 14-pixel line of the send-pair rows, drawn at its rendered size.
TextSpec RowText(int x, int width, int row, const std::wstring& text, bool wrapped) {
    // Rows are 32 pixels apart: row 0 sits at y 300 and row 2 at y 364.
    TextSpec s;
    s.text = text;
    s.renderW = width;
    s.renderH = 14;
    s.x = x;
    s.y = RowY(row);
    s.wrapped = wrapped;
    return s;
}

}  // namespace

TextSpec SelectorLabel(int row, const std::wstring& text) {
    return RowText(kSelectorX, 56, row, text, false);
}

TextSpec UsbPairLabel(int row, const std::wstring& text) {
    return RowText(kUsbPairX, 50, row, text, false);
}

TextSpec ChannelCaption(int row, const std::wstring& text) {
    // Only the channel captions are rendered as a paragraph.
    return RowText(kChannelX, 35, row, text, true);
}

// A fixed place at (262, 173) on a 0xD0D0D0 background. As COLORREF values, 0xFF0000 is blue for
// connected and 0x0000FF is red for not connected.
TextSpec ConnectionLabel(bool connected) {
    TextSpec s;
    s.text = connected ? L"Connected" : L"Not Connected";
    s.renderW = 82;
    s.renderH = 14;
    s.x = 262;
    s.y = 173;
    s.colour = connected ? 0xFF0000 : 0x0000FF;
    s.back = 0xD0D0D0;
    return s;
}

::testing::AssertionResult IsPlain(const e2e::Pixels& window, int x, int y, int w, int h,
                                   COLORREF colour) {
    // Stops at the first pixel of another colour and reports where it is and what it holds.
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (window.At(x + i, y + j) != colour)
                return ::testing::AssertionFailure()
                       << "(" << x + i << ", " << y + j << ") is 0x" << std::hex
                       << window.At(x + i, y + j) << ", not 0x" << colour;
    return ::testing::AssertionSuccess();
}

void ExpectRows(const e2e::Pixels& window, CQuorvelDlg& renderer,
                const wchar_t* const selector[3]) {
    static const wchar_t* const kUsbPairs[3] = {L"USB1/2 :", L"USB3/4 :", L"USB5/6 :"};
    static const wchar_t* const kChannels[3] = {L"CH1 :", L"CH2 :", L"CH3 :"};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(::testing::Message() << "row " << row);
        EXPECT_TRUE(ShowsText(window, renderer, UsbPairLabel(row, kUsbPairs[row])));
        EXPECT_TRUE(ShowsText(window, renderer, ChannelCaption(row, kChannels[row])));
        // With no selector text for a row, the label's 56 by 14 place must be bare page colour.
        if (selector[row])
            EXPECT_TRUE(ShowsText(window, renderer, SelectorLabel(row, selector[row])));
        else
            EXPECT_TRUE(IsPlain(window, kSelectorX, RowY(row), 56, 14));
    }
}

void ExpectRoutes(const e2e::Pixels& window, const PagePictures& p, bool aiBlue,
                  const bool blue[3]) {
    EXPECT_TRUE(ShowsImage(window, aiBlue ? p.aiBlue : p.aiGray, kRouteAiX, kRouteAiY));
    // The opposite picture must fail at the same place. This can hold only if the two pictures
    // differ by more than the tolerance in at least one opaque pixel.
    EXPECT_FALSE(ShowsImage(window, aiBlue ? p.aiGray : p.aiBlue, kRouteAiX, kRouteAiY));
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(::testing::Message() << "route into the mixer " << row);
        const SkinPicture& shown = blue[row] ? p.mixerBlue : p.mixerGray;
        const SkinPicture& other = blue[row] ? p.mixerGray : p.mixerBlue;
        EXPECT_TRUE(ShowsImage(window, shown, kRouteX, RouteY(row)));
        // Checks that the other colour does not show there, so a route that matches both blue and
        // grey does not pass.
        EXPECT_FALSE(ShowsImage(window, other, kRouteX, RouteY(row)));
    }
}

e2e::Pixels BitmapPixels(HBITMAP bitmap) {
    e2e::Pixels out;
    BITMAP info{};
    // If the bitmap cannot be queried, an empty Pixels with zero size is returned.
    if (!GetObjectW(bitmap, sizeof(info), &info)) return out;
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(header.bmiHeader);
    header.bmiHeader.biWidth = info.bmWidth;
    // A negative height asks for top-down rows, so bgra[0] is the top-left pixel and At-style
    // indexing holds.
    header.bmiHeader.biHeight = -info.bmHeight;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    out.width = info.bmWidth;
    out.height = info.bmHeight;
    out.bgra.resize(static_cast<size_t>(out.width) * out.height);
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmap, 0, info.bmHeight, out.bgra.data(), &header,
                               DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // A partial read returns an empty Pixels rather than a half-filled one.
    if (rows != info.bmHeight) return e2e::Pixels();
    // Clears the top byte so comparisons see only the three colour channels.
    for (auto& p : out.bgra) p &= 0x00FFFFFF;
    return out;
}

CQuorvelDlg& StandaloneRenderer() {
    // Created once and never deleted, so it lives for the whole process. The negative font height
    // in CreateFontW selects by character height, here 48 pixels.
    static CQuorvelDlg* dlg = [] {
        auto* d = new CQuorvelDlg(nullptr);
        d->m_fontArial48.CreateFontW(-48, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                     DEFAULT_PITCH | FF_DONTCARE, L"Arial");
        return d;
    }();
    return *dlg;
}

}  // namespace mixer_input
