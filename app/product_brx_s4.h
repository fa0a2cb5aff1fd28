// BRX-S4: the two-channel mixer. Five tabs, with the mixer pages.
#pragma once

#include "app/page_kind.h"

namespace product {
inline constexpr bool kMixerBuild = true;
inline constexpr wchar_t kProductName[] = L"BRX-S4";
// One instance per machine.
inline constexpr wchar_t kInstanceMutex[] = L"Global\\NTBRX-S4_SETTING";
inline constexpr wchar_t kSettingsKeyPath[] = L"Software\\Corvane\\BRX-S4";
inline constexpr wchar_t kProductKey[] = L"BRX-S4";
inline constexpr wchar_t kAsioKey[] = L"BRX-S4 ASIO";
// Null: this product writes no separate 64-bit ASIO key, unlike the audio unit's header.
inline constexpr const wchar_t* kAsioKey64 = nullptr;
inline constexpr char kAsioDriverName[] = "CORVANE BRX-S4 ASIO";
inline constexpr wchar_t kAsioInUseMutex[] = L"Global\\NTBRX-S4_ASIO";
inline constexpr int kLatencyDivisor = 480;  // 48 kHz
inline constexpr int kAsioHelpHeight = 95;
inline constexpr wchar_t kUsbIdentity[] = L"usb#vid_6b1e&pid_0c72&mi_00";
// The order here is the tabs' order: product.h derives kTabCount = 5, kAsioTab = 2 and kAboutTab =
// 4 from it.
inline constexpr PageKind kTabPages[] = {PageMixerInput, PageMixerOutput, PageAsio, PageMidi,
                                         PageAbout};
// An index into kTabPages, not a PageKind: 1 picks kTabPages[1], which is PageMixerOutput.
inline constexpr int kAutoStartTab = 1;  // MIXER OUTPUT
}  // namespace product
