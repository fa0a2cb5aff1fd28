// What every page of the main window shares: the client area the pages are laid out
// for, and the colours (COLORREF) of the page body and of its labels.
#pragma once

#include <windows.h>

inline constexpr int kClientWidth = 595;
inline constexpr int kClientHeight = 526;
// The header band above the pages, logo and tab strip included.
inline constexpr int kHeaderHeight = 85;

inline constexpr COLORREF kPageColour = 0xE8E8E8;   // the body, and the ground of its texts
inline constexpr COLORREF kLabelColour = 0x010000;  // labels and values
