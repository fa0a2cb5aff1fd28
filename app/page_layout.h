// What every page of the main window shares: the client area the pages are laid out
// for, and the colours (COLORREF) of the page body, its texts and its pull-downs.
#pragma once

#include <windows.h>

inline constexpr int kClientWidth = 595;
inline constexpr int kClientHeight = 526;
// The header band above the pages, logo and tab strip included.
inline constexpr int kHeaderHeight = 85;

inline constexpr COLORREF kPageColour = 0xE8E8E8;     // the body, and the ground of its texts
inline constexpr COLORREF kLabelColour = 0x010000;    // labels and values
inline constexpr COLORREF kCaptionColour = 0x484848;  // the captions over a page's parts
inline constexpr COLORREF kHelpColour = 0x505050;     // help paragraphs and message texts
inline constexpr COLORREF kMessageBack = 0xF8F8F8;    // the ground of a shadowed message box
// A pull-down shows its value in kLabelColour on this.
inline constexpr COLORREF kPulldownBack = 0xD3D3D3;
// The rows of a pull-down list: [0] normal, [1] highlighted.
inline constexpr COLORREF kListRowText[2] = {kLabelColour, 0xFFFFFF};
inline constexpr COLORREF kListRowBack[2] = {kPageColour, 0x0A0A0A};
