// The forms an in-process server's registration takes in the wild: a driver is listed
// and created whichever form names its file, and missing only when the file truly is.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "asiohost/asio_driver_list.h"
#include "device/asio_drivers.h"
#include "tests/asio/asio_registry_fixture.h"

namespace {

using asiotest::Tkv;

class RegistrationFormsTest : public asiotest::AsioRegistryTest {
protected:
    void TearDown() override {
        // Back to the stand-in's own registration for the tests after these.
        sim::RegisterInprocServer(Tkv().clsidText, InstalledFile().c_str());
        AsioRegistryTest::TearDown();
    }

    static std::wstring InstalledFile() {
        return sim::InstalledAsioDriverPath(sim::AsioProduct::TkvLumi);
    }

    // The class's InprocServer32 default value, of the given type, in this process's view.
    static void SetServerValue(const std::wstring& value, DWORD type) {
        const std::wstring path = std::wstring(L"CLSID\\") + Tkv().clsidText + L"\\InprocServer32";
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_SET_VALUE, &key));
        const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
        EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(key, nullptr, 0, type,
                                                reinterpret_cast<const BYTE*>(value.c_str()), bytes));
        RegCloseKey(key);
    }
};

// The installed file with the Windows folder written as %SystemRoot%.
std::wstring WithSystemRoot(const std::wstring& file) {
    wchar_t windows[MAX_PATH];
    const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
    if (n == 0 || n >= MAX_PATH || _wcsnicmp(file.c_str(), windows, n) != 0) return L"";
    return L"%SystemRoot%" + file.substr(n);
}

std::wstring FileName(const std::wstring& file) { return file.substr(file.find_last_of(L'\\') + 1); }

TEST_F(RegistrationFormsTest, EveryFormThatNamesTheFileMakesADriver) {
    const std::wstring file = InstalledFile();
    ASSERT_FALSE(WithSystemRoot(file).empty()) << "installed outside the Windows folder";
    struct Case {
        const char* what;
        std::wstring value;
        DWORD type;
        bool driver;
    };
    const Case cases[] = {
        {"a full path", file, REG_SZ, true},
        {"an expandable path", WithSystemRoot(file), REG_EXPAND_SZ, true},
        {"a full path in quotes", L"\"" + file + L"\"", REG_SZ, true},
        {"a bare name in the system folder", FileName(file), REG_SZ, true},
        {"a bare name found nowhere", L"no-such-driver.dll", REG_SZ, false},
        {"a missing file in quotes", L"\"C:\\windows\\no-such-driver.dll\"", REG_SZ, false},
        {"only quotes", L"\"\"", REG_SZ, false},
        {"a folder", L"C:\\windows", REG_SZ, false},
    };
    Register(L"1", Tkv().clsidText, L"TKV-LUMI ASIO");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetServerValue(c.value, c.type);
        AsioDrivers drivers;  // reads the registrations afresh
        EXPECT_EQ(c.driver ? 1 : 0, drivers.getNumDrivers());
        const long index = drivers.openDriverByName("TKV-LUMI ASIO");
        EXPECT_EQ(c.driver ? 0 : -1, index);
        if (index >= 0) drivers.closeDriver(index);
    }
}

// The walk over the registrations ends on an error it cannot get past: a key deleted
// while it is read (an uninstaller at work) must not keep the UI thread spinning.
TEST(SubkeyWalk, EndsWhenTheKeyIsDeletedUnderIt) {
    const wchar_t* kPath = L"Software\\QuorvelTests\\DeletedWalk";
    HKEY made = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, kPath, 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &made, nullptr));
    for (int i = 0; i < 3; ++i) {
        HKEY sub = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(made, std::to_wstring(i).c_str(), 0, nullptr, 0,
                                                 KEY_ALL_ACCESS, nullptr, &sub, nullptr));
        RegCloseKey(sub);
    }
    EXPECT_EQ(3u, SubkeyNames(made).size());
    ASSERT_EQ(ERROR_SUCCESS, RegDeleteTreeW(HKEY_CURRENT_USER, kPath));
    // The handle still open now answers every enumeration with an error.
    EXPECT_TRUE(SubkeyNames(made).empty());
    RegCloseKey(made);
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\QuorvelTests");
}

}  // namespace
