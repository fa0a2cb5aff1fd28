// TKV-LUMI: the audio unit. Two tabs, no mixer pages.
#pragma once

#include "app/page_kind.h"

namespace product {
inline constexpr bool kMixerBuild = false;
inline constexpr wchar_t kProductName[] = L"TKV-LUMI";
// No "Global\" prefix: one instance per logged-on user.
inline constexpr wchar_t kInstanceMutex[] = L"NTTKV-LUMIvanta_ASIO_SETTING";
// Under HKEY_LOCAL_MACHINE (InstallLanguage) and under the settings root (PosX, Tab, ...).
inline constexpr wchar_t kSettingsKeyPath[] = L"Software\\Corvane\\TKV-LUMI";
inline constexpr wchar_t kProductKey[] = L"TKV-LUMI";
inline constexpr wchar_t kAsioKey[] = L"TKV-LUMI ASIO";
// Also written on 64-bit Windows, where the 64-bit driver reads its own key.
inline constexpr const wchar_t* kAsioKey64 = L"TKV-LUMI ASIO 64bit";
inline constexpr char kAsioDriverName[] = "TKV-LUMI ASIO";
inline constexpr wchar_t kAsioInUseMutex[] = L"Global\\NTTKV-LUMI_ASIO";
inline constexpr int kLatencyDivisor = 441;  // 44.1 kHz
inline constexpr int kAsioHelpHeight = 100;
inline constexpr wchar_t kUsbIdentity[] = L"usb#vid_6b1e&pid_0c71&mi_00";
inline constexpr PageKind kTabPages[] = {PageAsio, PageAbout};
// The tab shown when the utility is started with "-Auto".
inline constexpr int kAutoStartTab = 0;
}  // namespace product
