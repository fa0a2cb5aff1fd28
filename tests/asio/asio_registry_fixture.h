// Tests of the driver list run against real registrations in the registry view this
// build's programs read (32-bit for the i686 build, native for the x86_64 one). Each test starts and ends with no ASIO registration at all; the stand-in's
// file and classes are installed once per program.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "sim/asio_driver/asio_standin.h"

namespace asiotest {

inline const sim::AsioStandIn& Tkv() { return sim::StandInOf(sim::AsioProduct::TkvLumi); }
inline const sim::AsioStandIn& Brx() { return sim::StandInOf(sim::AsioProduct::BrxS4); }

// Served by no DLL: its InprocServer32 is the stand-in, which does not know it.
inline constexpr wchar_t kFailingClsid[] = L"{4FF6AFDB-273E-4F5F-B16E-0656EC22F473}";
// Its InprocServer32 names a file that does not exist.
inline constexpr wchar_t kMissingFileClsid[] = L"{9D0C25E6-5E1B-4C5B-9F0B-1B8A6B7E2A11}";

class AsioRegistryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(sim::InstallAsioDriver(sim::AsioProduct::TkvLumi));
        ASSERT_TRUE(sim::InstallAsioDriver(sim::AsioProduct::BrxS4));
        ASSERT_TRUE(sim::RegisterInprocServer(
            kFailingClsid, sim::InstalledAsioDriverPath(sim::AsioProduct::TkvLumi).c_str()));
        ASSERT_TRUE(sim::RegisterInprocServer(kMissingFileClsid, L"C:\\windows\\no-such-driver.dll"));
    }
    static void TearDownTestSuite() {
        sim::UnregisterInprocServer(kFailingClsid);
        sim::UnregisterInprocServer(kMissingFileClsid);
        sim::RemoveAllAsioNames();
    }
    void SetUp() override { ASSERT_TRUE(sim::RemoveAllAsioNames()); }
    void TearDown() override { sim::RemoveAllAsioNames(); }

    static void Register(const wchar_t* subkey, const wchar_t* clsid, const wchar_t* description) {
        ASSERT_TRUE(sim::RegisterAsioName(subkey, clsid, description)) << subkey;
    }
    static void RegisterStandIn(const sim::AsioStandIn& s) {
        Register(s.registeredNameW, s.clsidText, s.registeredNameW);
    }
};

// True when COM was not initialised on this thread (probed and undone at once).
inline bool ComIsUninitialised() {
    HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (SUCCEEDED(hr)) CoUninitialize();
    return hr == S_OK;
}

inline bool MutexExists(const wchar_t* name) {
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, name);
    if (!mutex) return false;
    CloseHandle(mutex);
    return true;
}

inline std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

}  // namespace asiotest
