// What the MIXER INPUT page should show at each place, made from the program's own
// skin images and its own text renderer, for comparison with the window's pixels.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/harness.h"

class CQuorvelDlg;
class TextBitmap;

namespace mixer_input {

inline constexpr COLORREF kPage = 0xE8E8E8;
inline constexpr COLORREF kLabel = 0x010000;

// Places on the page.
inline constexpr int kSelectorX = 454, kUsbPairX = 325, kChannelX = 418;
inline int RowY(int row) { return 300 + 32 * row; }
inline int RouteY(int row) { return 298 + 32 * row; }
inline constexpr int kRouteX = 376, kRouteAiX = 182, kRouteAiY = 277;
inline constexpr int kCautionX = 238, kCautionY = 169;
inline constexpr int kMixerX = 378, kMixerY = 92, kMixerW = 160, kMixerH = 164;

// A skin image of `module` as a painter draws it at natural size: its colours, and
// which pixels are wholly opaque (the same over black and over white). Only those are
// compared, so whatever lies under an image's transparent parts does not matter.
struct SkinPicture {
    e2e::Pixels pixels;
    std::vector<bool> opaque;
    int OpaqueCount() const;
};
bool LoadPicture(HMODULE module, const wchar_t* name, SkinPicture* out);

// The opaque pixels of `picture` show at (x, y) of `window`, each channel within
// `tolerance`.
::testing::AssertionResult ShowsImage(const e2e::Pixels& window, const SkinPicture& picture,
                                      int x, int y, int tolerance = 2);

// The page's images that tests look for.
struct PagePictures {
    SkinPicture aiBlue, aiGray, mixerBlue, mixerGray, pc, frame, caution;
};
bool LoadPagePictures(HMODULE module, PagePictures* out);

// A text as the page renders and draws it: rendered at 4x in (renderW x renderH) by the
// dialog's own renderer (`wrapped`: as a paragraph) with the dialog's "Arial" font, and
// drawn into (x, y, drawW, drawH) of a page filled with `back`.
struct TextSpec {
    std::wstring text;
    int renderW = 0, renderH = 0;
    int x = 0, y = 0;
    int drawW = 0, drawH = 0;  // 0: the rendered size
    COLORREF colour = kLabel;
    COLORREF back = kPage;
    bool wrapped = false;
};
e2e::Pixels ExpectedText(CQuorvelDlg& renderer, const TextSpec& spec);
::testing::AssertionResult ShowsText(const e2e::Pixels& window, CQuorvelDlg& renderer,
                                     const TextSpec& spec, int tolerance = 0);

// The page's labels, by place.
TextSpec SelectorLabel(int row, const std::wstring& text);
TextSpec UsbPairLabel(int row, const std::wstring& text);
TextSpec ChannelCaption(int row, const std::wstring& text);
TextSpec ConnectionLabel(bool connected);

// Every pixel of (x, y, w, h) is `colour`.
::testing::AssertionResult IsPlain(const e2e::Pixels& window, int x, int y, int w, int h,
                                   COLORREF colour = kPage);

// The rows of send pairs: their labels and channel captions always, and the selector
// label where one is given (null: the place is bare).
void ExpectRows(const e2e::Pixels& window, CQuorvelDlg& renderer,
                const wchar_t* const selector[3]);
// The route from the software (blue while connected) and the three routes into the
// mixer, each blue or grey.
void ExpectRoutes(const e2e::Pixels& window, const PagePictures& pictures, bool aiBlue,
                  const bool blue[3]);

// A dialog's text bitmap drawn where the page draws it, read back: what it would show
// (the label keeps its text while the page does not draw it).
e2e::Pixels DrawnTextBitmap(const TextBitmap& bitmap, const TextSpec& spec);
// The pixels of a GDI bitmap.
e2e::Pixels BitmapPixels(HBITMAP bitmap);

// A dialog object without a window whose renderer and "Arial" font make the expected
// texts in a process that runs the program elsewhere.
CQuorvelDlg& StandaloneRenderer();

}  // namespace mixer_input
