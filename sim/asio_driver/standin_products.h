// The two stand-in ASIO drivers: what each registers as, the key it reads its buffer
// size from, and the mutex it holds while streaming. install.sh reads the class ids
// from this file, so they are written here once.
#pragma once

#include <windows.h>

namespace sim {

enum class AsioProduct { TkvLumi, BrxS4 };

struct AsioStandIn {
    AsioProduct product;
    const char* registeredName;       // under HKLM\SOFTWARE\ASIO, and its "Description"
    const wchar_t* registeredNameW;
    const wchar_t* clsidText;
    CLSID clsid;
    const wchar_t* fileName;          // in the system folder of the build's programs
    const wchar_t* settingsKey;       // under HKEY_CURRENT_USER; holds "blockNum"
    const wchar_t* inUseMutex;        // exists from start() to stop()
    double sampleRate;
    long numInputs;
    long numOutputs;
};

// clsid TKV-LUMI {24EBCD52-18DA-4C47-8DED-430EF8CF103C}
// clsid BRX-S4 {04B95B10-A153-4F31-828F-BE2F09E59C22}
inline constexpr AsioStandIn kAsioStandIns[] = {
    {AsioProduct::TkvLumi, "TKV-LUMI ASIO", L"TKV-LUMI ASIO",
     L"{24EBCD52-18DA-4C47-8DED-430EF8CF103C}",
     {0x24ebcd52, 0x18da, 0x4c47, {0x8d, 0xed, 0x43, 0x0e, 0xf8, 0xcf, 0x10, 0x3c}},
     L"TKV-LUMI_ASIO.dll", L"SOFTWARE\\TKV-LUMI ASIO", L"Global\\NTTKV-LUMI_ASIO", 44100.0, 2, 2},
    {AsioProduct::BrxS4, "CORVANE BRX-S4 ASIO", L"CORVANE BRX-S4 ASIO",
     L"{04B95B10-A153-4F31-828F-BE2F09E59C22}",
     {0x04b95b10, 0xa153, 0x4f31, {0x82, 0x8f, 0xbe, 0x2f, 0x09, 0xe5, 0x9c, 0x22}},
     L"BRX-S4_ASIO.dll", L"SOFTWARE\\BRX-S4 ASIO", L"Global\\NTBRX-S4_ASIO", 48000.0, 4, 4},
};

inline const AsioStandIn& StandInOf(AsioProduct product) {
    return product == AsioProduct::BrxS4 ? kAsioStandIns[1] : kAsioStandIns[0];
}

// The driver's buffer sizes: steps of 64 samples; "blockNum" is the preferred step.
inline constexpr long kStandInGranularity = 64;
inline constexpr long kStandInMinSize = 64;
inline constexpr long kStandInMaxSize = 4096;
inline constexpr long kStandInDefaultStep = 4;

}  // namespace sim
