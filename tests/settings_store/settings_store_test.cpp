// The settings store against Wine's real registry: how a value of any type reads, which
// keys each operation opens or creates, and the "-Auto" root. The Wine user's own key
// under HKEY_USERS is the same key as HKEY_CURRENT_USER, which makes "-Auto" real here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/quorvel_app.h"
#include "app/quorvel_dlg.h"
#include "device/settings_store.h"
#include "tests/e2e/harness.h"

namespace {

// Scratch key under HKEY_CURRENT_USER for raw values; Clean deletes it before and after each test.
const wchar_t kScratch[] = L"Software\\QuorvelStoreTest";
const wchar_t kCorvane[] = L"Software\\Corvane";
// The product key below the maker key, which ReadAsioConfigLaunch opens or creates under the
// settings root.
const wchar_t kProductPath[] = L"Software\\Corvane\\TKV-LUMI";
// A user key that no test creates.
const wchar_t kMissingUser[] = L"S-1-5-21-1000-2000-3000-4242";
// Made under HKEY_USERS by the tests themselves; lives while the wineserver runs.
const wchar_t kBareHive[] = L"S-1-5-21-1000-2000-3000-4343";

// SetUp and TearDown both call Clean, so each test starts without any of these keys, even after an
// aborted run, and leaves none behind.
class SettingsStore : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean() {
        e2e::RegDeleteKeyTree(HKEY_CURRENT_USER, kScratch);
        e2e::RegDeleteKeyTree(HKEY_CURRENT_USER, kCorvane);
        // QuorvelNest and the 255-character user key are made by
        // TheAutoRootNamesOneKeyDirectlyUnderHkeyUsers.
        e2e::RegDeleteKeyTree(HKEY_CURRENT_USER, L"QuorvelNest");
        e2e::RegDeleteKeyTree(HKEY_USERS, kBareHive);
        e2e::RegDeleteKeyTree(HKEY_USERS, kMissingUser);
        e2e::RegDeleteKeyTree(HKEY_USERS, std::wstring(255, L'k').c_str());
    }
};

// One raw value, stored as "v" with the given type and bytes, and what RegReadDword must return
// for it; kRegAbsent marks values it refuses.
struct FormatCase {
    const char* name;
    DWORD type;
    std::vector<BYTE> data;
    int expected;
};

TEST_F(SettingsStore, AnyValueOfAtMostFourBytesReadsAsItsLittleEndianWord) {
    // The cases show the type is ignored and only the size counts. Up to four bytes are
    // zero-filled into a little-endian word: REG_SZ bytes '1',0,'2',0 give 0x00320031, and the
    // odd-length '1',0,'2' gives the same word. More than four bytes read as kRegAbsent: the same
    // string plus its two terminator bytes is six. A stored 0xFFFF0000 reads the same as
    // kRegAbsent.
    const FormatCase cases[] = {
        {"REG_DWORD", REG_DWORD, {7, 0, 0, 0}, 7},
        {"REG_DWORD all ones", REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}, -1},
        {"REG_SZ \"1\" with its terminator", REG_SZ, {'1', 0, 0, 0}, 0x31},
        {"2-byte REG_BINARY", REG_BINARY, {5, 0}, 5},
        {"1-byte REG_BINARY in a zeroed word", REG_BINARY, {0xFF}, 0xFF},
        {"empty REG_BINARY", REG_BINARY, {}, 0},
        {"REG_QWORD", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0}, kRegAbsent},
        {"5-byte REG_BINARY", REG_BINARY, {1, 2, 3, 4, 5}, kRegAbsent},
        {"stored 0xFFFF0000", REG_DWORD, {0, 0, 0xFF, 0xFF}, kRegAbsent},
        // Sizes and types the programs never write themselves.
        {"REG_DWORD of 3 bytes", REG_DWORD, {1, 2, 3}, 0x030201},
        {"REG_DWORD of no bytes", REG_DWORD, {}, 0},
        {"REG_DWORD of 8 bytes", REG_DWORD, {1, 0, 0, 0, 0, 0, 0, 0}, kRegAbsent},
        {"REG_DWORD_BIG_ENDIAN, still read little-endian", REG_DWORD_BIG_ENDIAN, {0, 0, 0, 1},
         0x01000000},
        {"REG_SZ \"\"", REG_SZ, {0, 0}, 0},
        {"REG_SZ \"1\" without its terminator", REG_SZ, {'1', 0}, 0x31},
        {"REG_SZ \"12\" without its terminator", REG_SZ, {'1', 0, '2', 0}, 0x00320031},
        {"REG_SZ \"12\" with its terminator", REG_SZ, {'1', 0, '2', 0, 0, 0}, kRegAbsent},
        {"REG_SZ of an odd length", REG_SZ, {'1', 0, '2'}, 0x00320031},
        {"REG_EXPAND_SZ \"1\"", REG_EXPAND_SZ, {'1', 0, 0, 0}, 0x31},
        {"REG_MULTI_SZ, the empty list", REG_MULTI_SZ, {0, 0, 0, 0}, 0},
        {"REG_MULTI_SZ \"1\" without terminators", REG_MULTI_SZ, {'1', 0}, 0x31},
        {"REG_MULTI_SZ \"1\" with both", REG_MULTI_SZ, {'1', 0, 0, 0, 0, 0}, kRegAbsent},
        {"3-byte REG_BINARY", REG_BINARY, {0xFF, 0xFF, 0x7F}, 0x7FFFFF},
        {"4-byte REG_BINARY", REG_BINARY, {0xFF, 0xFF, 0xFF, 0x7F}, 0x7FFFFFFF},
        {"8-byte REG_BINARY", REG_BINARY, {1, 0, 0, 0, 0, 0, 0, 0}, kRegAbsent},
        {"REG_NONE", REG_NONE, {2, 0, 0, 0}, 2},
        {"empty REG_NONE", REG_NONE, {}, 0},
        {"a megabyte", REG_BINARY, std::vector<BYTE>(1 << 20, 1), kRegAbsent},
    };
    // The key is opened once. Each case writes through the path and reads through this handle, so
    // the read must see a write made on another handle.
    HKEY key = RegCreateKeyAll(HKEY_CURRENT_USER, kScratch);
    ASSERT_NE(key, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case overwrites the same value "v", so no earlier case can affect the next one's
        // read.
        ASSERT_TRUE(e2e::RegSetRaw(HKEY_CURRENT_USER, kScratch, L"v", c.type,
                                   e2e::Unterminated(c.data).data(),
                                   static_cast<DWORD>(c.data.size())));
        EXPECT_EQ(RegReadDword(key, L"v"), c.expected);
    }
    // A missing value, a null key and a subkey named like the value all read as kRegAbsent rather
    // than as a number.
    EXPECT_EQ(RegReadDword(key, L"no such value"), kRegAbsent);
    EXPECT_EQ(RegReadDword(nullptr, L"v"), kRegAbsent);
    // A key of that name is no value.
    RegCloseKeySafe(RegCreateKeyAll(key, L"k"));
    EXPECT_EQ(RegReadDword(key, L"k"), kRegAbsent);
    RegCloseKeySafe(key);
}

TEST_F(SettingsStore, WritesAreFourByteDwordsAndNullKeysDoNothing) {
    HKEY key = RegCreateKeyAll(HKEY_CURRENT_USER, kScratch);
    ASSERT_NE(key, nullptr);
    RegWriteDword(key, L"PosX", static_cast<DWORD>(-100));
    // RegReadDword accepts any type of four bytes or fewer, so reading back through it alone would
    // not prove REG_DWORD. The raw query checks the stored type and size directly.
    DWORD type = 0, data = 0, size = sizeof(data);
    ASSERT_EQ(RegQueryValueExW(key, L"PosX", nullptr, &type, reinterpret_cast<BYTE*>(&data), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(size, 4u);
    // The DWORD cast of -100 comes back as the signed int -100.
    EXPECT_EQ(RegReadDword(key, L"PosX"), -100);
    RegWriteDword(nullptr, L"PosX", 1);  // nothing, no crash
    RegCloseKeySafe(key);
    RegCloseKeySafe(nullptr);
}

TEST_F(SettingsStore, OpenNeverCreatesAndCreateOpensWhatExists) {
    EXPECT_EQ(RegOpenKeyAll(nullptr, L"SOFTWARE"), nullptr);
    EXPECT_EQ(RegCreateKeyAll(nullptr, L"SOFTWARE"), nullptr);

    const std::wstring nested = std::wstring(kScratch) + L"\\A\\B";
    // A failed open of a nested path creates nothing, not even its first component.
    EXPECT_EQ(RegOpenKeyAll(HKEY_CURRENT_USER, nested.c_str()), nullptr);
    EXPECT_FALSE(e2e::RegKeyExists(HKEY_CURRENT_USER, kScratch));

    // Creating the full path makes every missing level in one call.
    HKEY created = RegCreateKeyAll(HKEY_CURRENT_USER, nested.c_str());  // a whole path
    ASSERT_NE(created, nullptr);
    RegWriteDword(created, L"v", 9);
    RegCloseKeySafe(created);
    // Creating a key that already exists opens it and keeps its values; the 9 written above is
    // still there.
    HKEY again = RegCreateKeyAll(HKEY_CURRENT_USER, nested.c_str());
    EXPECT_EQ(RegReadDword(again, L"v"), 9);
    RegCloseKeySafe(again);
    HKEY opened = RegOpenKeyAll(HKEY_CURRENT_USER, nested.c_str());  // a path in one step
    EXPECT_EQ(RegReadDword(opened, L"v"), 9);
    RegCloseKeySafe(opened);
}

TEST_F(SettingsStore, ReadingTheLaunchRequestCreatesTheMakerAndProductKeys) {
    CQuorvelDlg dlg;
    ASSERT_FALSE(e2e::RegKeyExists(HKEY_CURRENT_USER, kCorvane));
    // A missing AsioConfigLaunch reads as 0. The read still creates the maker and product keys
    // under HKEY_CURRENT_USER but never the value.
    EXPECT_EQ(dlg.ReadAsioConfigLaunch(), 0u);
    EXPECT_TRUE(e2e::RegKeyExists(HKEY_CURRENT_USER, kProductPath));
    EXPECT_FALSE(e2e::RegValueExists(HKEY_CURRENT_USER, kProductPath, L"AsioConfigLaunch"));

    // Corvane present, the product key not.
    e2e::RegDeleteKeyTree(HKEY_CURRENT_USER, kProductPath);
    // With only the maker key left, the read recreates the product key below it.
    EXPECT_EQ(dlg.ReadAsioConfigLaunch(), 0u);
    EXPECT_TRUE(e2e::RegKeyExists(HKEY_CURRENT_USER, kProductPath));

    const struct {
        DWORD stored;
        DWORD read;
    } values[] = {{3, 3}, {0, 0}, {0xFFFF0000u, 0}, {0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (const auto& v : values) {
        ASSERT_TRUE(e2e::RegSetDword(HKEY_CURRENT_USER, kProductPath, L"AsioConfigLaunch", v.stored));
        EXPECT_EQ(dlg.ReadAsioConfigLaunch(), v.read) << "stored " << v.stored;
    }
}

TEST_F(SettingsStore, TheLaunchRequestNeverCreatesSoftware) {
    // A hive without SOFTWARE: nothing is read and nothing made.
    HKEY hive = RegCreateKeyAll(HKEY_USERS, kBareHive);
    ASSERT_NE(hive, nullptr);
    RegCloseKeySafe(hive);
    CQuorvelDlg dlg;
    dlg.SetAutoRoot(kBareHive);
    // SOFTWARE is only opened, never created. Without it the read yields 0 and leaves the hive as
    // it was; the maker and product keys are only made once SOFTWARE exists.
    EXPECT_EQ(dlg.ReadAsioConfigLaunch(), 0u);
    const std::wstring software = std::wstring(kBareHive) + L"\\SOFTWARE";
    EXPECT_FALSE(e2e::RegKeyExists(HKEY_USERS, software.c_str()));

    // Given SOFTWARE, the maker and product keys are made under it.
    ASSERT_NE(hive = RegCreateKeyAll(HKEY_USERS, software.c_str()), nullptr);
    RegCloseKeySafe(hive);
    EXPECT_EQ(dlg.ReadAsioConfigLaunch(), 0u);
    EXPECT_TRUE(e2e::RegKeyExists(HKEY_USERS, (software + L"\\Corvane\\TKV-LUMI").c_str()));
}

struct AutoCase {
    const char* name;
    std::wstring userKey;
    // rootOpens says whether OpenSettingsRoot returns a non-null key for this user key.
    DWORD expected;     // the launch request read through the root
    bool rootOpens;
};

TEST_F(SettingsStore, TheAutoRootNamesOneKeyDirectlyUnderHkeyUsers) {
    const std::wstring sid = e2e::CurrentUserSid();
    ASSERT_FALSE(sid.empty());
    // Under HKEY_CURRENT_USER: the request itself, and a hive nested one level deeper
    // that a user key with a backslash would reach.
    ASSERT_TRUE(e2e::RegSetDword(HKEY_CURRENT_USER, kProductPath, L"AsioConfigLaunch", 4));
    ASSERT_TRUE(e2e::RegSetDword(HKEY_CURRENT_USER, L"QuorvelNest\\SOFTWARE\\Corvane\\TKV-LUMI",
                                 L"AsioConfigLaunch", 6));
    // A key whose name has the registry's most characters, 255, and longer names that
    // begin with it: those must fail to open, never be cut to the limit.
    const std::wstring longest(255, L'k');
    // The 255-character name is the longest the registry allows; longer names that start with it
    // must not be truncated down to this key.
    ASSERT_TRUE(e2e::RegSetDword(HKEY_USERS, (longest + L"\\SOFTWARE\\Corvane\\TKV-LUMI").c_str(),
                                 L"AsioConfigLaunch", 8));
    const AutoCase cases[] = {
        {"the user's own key", sid, 4, true},
        {"one character", L"k", 0, false},
        {"255 characters", longest, 8, true},
        {"255 characters naming nothing", std::wstring(255, L'n'), 0, false},
        {"256 characters", longest + L"k", 0, false},
        {"32,767 characters", longest + std::wstring(32767 - 255, L'k'), 0, false},
        {"in quotes", L"\"" + sid + L"\"", 0, false},
        {"a blank inside", sid.substr(0, 8) + L" " + sid.substr(8), 0, false},
        {"a key that does not exist", kMissingUser, 0, false},
        {"empty: HKEY_USERS itself, which has no SOFTWARE", L"", 0, true},
        {"a leading blank is part of the name", L" " + sid, 0, false},
        {"later text is part of the name", sid + L" -Other", 0, false},
        {"a backslash names no user", sid + L"\\QuorvelNest", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CQuorvelDlg dlg;
        dlg.SetAutoRoot(c.userKey.c_str());
        EXPECT_EQ(dlg.m_bAutoRoot, 1);
        // SetAutoRoot keeps the caller's pointer, so the string must outlive the dialog. Each
        // c.userKey lives in cases for the whole loop.
        EXPECT_EQ(dlg.m_pszUserSid, c.userKey.c_str());  // not copied
        HKEY root = dlg.OpenSettingsRoot();
        EXPECT_EQ(root != nullptr, c.rootOpens);
        // CloseSettingsRoot is also called when the root failed to open and is null.
        dlg.CloseSettingsRoot(root);
        EXPECT_EQ(dlg.ReadAsioConfigLaunch(), c.expected);
    }
    // Nothing was made on the way for a user key that names nothing.
    EXPECT_FALSE(e2e::RegKeyExists(HKEY_USERS, kMissingUser));
    EXPECT_FALSE(e2e::RegKeyExists(HKEY_USERS, L"k"));
    EXPECT_FALSE(e2e::RegKeyExists(HKEY_USERS, (longest + L"k").c_str()));
    EXPECT_FALSE(e2e::RegKeyExists(HKEY_USERS, (L"\"" + sid + L"\"").c_str()));
    // The empty user key must not have led to SOFTWARE being created directly under HKEY_USERS.
    EXPECT_FALSE(e2e::RegKeyExists(HKEY_USERS, L"SOFTWARE"));
    DWORD nested = 0;
    // The nested value is still 6, so no case wrote through it.
    EXPECT_TRUE(e2e::RegGetDword(HKEY_CURRENT_USER, L"QuorvelNest\\SOFTWARE\\Corvane\\TKV-LUMI",
                                 L"AsioConfigLaunch", &nested));
    EXPECT_EQ(nested, 6u);
}

// AutoUserKey finds the first case-sensitive "-Auto" anywhere in the line, even inside the quoted
// program path. It returns a pointer just past it, so blanks, quotes and later switches are part
// of the key; for example " \"-AutoS-1-5-21\"" gives S-1-5-21". It returns null when there is no
// switch.
TEST(AutoSwitch, TheUserKeyIsTheRestOfTheLineAfterTheFirstSwitch) {
    const std::wstring program = L"\"C:\\Program Files\\Corvane\\TKV-LUMI_Config.exe\"";
    const struct {
        const char* name;
        std::wstring line;
        const wchar_t* userKey;  // null: no switch
    } cases[] = {
        {"no switch", program, nullptr},
        {"no switch and nothing at all", L"", nullptr},
        {"-auto is not the switch", program + L" -autoS-1-5", nullptr},
        {"at the very end", program + L" -Auto", L""},
        {"right after it", program + L" -AutoS-1-5-21", L"S-1-5-21"},
        {"a blank after it is part of the key", program + L" -Auto S-1-5-21", L" S-1-5-21"},
        {"quotes are part of the key", program + L" -Auto\"S-1-5-21\"", L"\"S-1-5-21\""},
        {"a quoted switch", program + L" \"-AutoS-1-5-21\"", L"S-1-5-21\""},
        {"the first of two", program + L" -AutoA -AutoB", L"A -AutoB"},
        {"inside the program's own path", L"\"C:\\X-Auto\\TKV-LUMI_Config.exe\"",
         L"\\TKV-LUMI_Config.exe\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wchar_t* key = AutoUserKey(c.line.c_str());
        if (!c.userKey) {
            EXPECT_EQ(key, nullptr);
            continue;
        }
        ASSERT_NE(key, nullptr);
        EXPECT_STREQ(key, c.userKey);
        // Pointer equality shows the key is the tail of the line itself, ending where the line
        // ends.
        EXPECT_EQ(key, c.line.c_str() + (c.line.size() - wcslen(c.userKey)));  // not copied
    }
    // A null command line gives null rather than a crash.
    EXPECT_EQ(AutoUserKey(nullptr), nullptr);
}

TEST_F(SettingsStore, WithoutAutoTheRootIsTheCurrentUser) {
    CQuorvelDlg dlg;
    EXPECT_EQ(dlg.m_bAutoRoot, 0);
    EXPECT_EQ(dlg.m_pszUserSid, nullptr);
    // Without SetAutoRoot, the root is the predefined HKEY_CURRENT_USER handle itself.
    EXPECT_EQ(dlg.OpenSettingsRoot(), HKEY_CURRENT_USER);
}

}  // namespace
