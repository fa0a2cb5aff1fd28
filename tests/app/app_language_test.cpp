// The installed language chooses the string table; ids below 100 always come from the
// Japanese table. The test program carries the audio unit's own resources and writes
// "InstallLanguage" where the installer does (the 32-bit view of HKEY_LOCAL_MACHINE),
// restoring it afterwards.
#include <gtest/gtest.h>

#include <string>

#include "app/quorvel_app.h"
#include "tests/e2e/harness.h"

namespace {

const wchar_t kMachineKey[] = L"Software\\Corvane\\TKV-LUMI";
constexpr DWORD kAbsent = 0xFFFFFFFF;  // in the tables below: no value at all

class Language : public ::testing::Test {
protected:
    // Puts the machine's value back, whatever a test did, and removes the keys the
    // test made on the way.
    e2e::ScopedRegKey madeKeys{HKEY_LOCAL_MACHINE, kMachineKey, KEY_WOW64_32KEY};
    e2e::ScopedRegValue saved{HKEY_LOCAL_MACHINE, kMachineKey, L"InstallLanguage", KEY_WOW64_32KEY};

    static void Install(DWORD language) {
        if (language == kAbsent)
            ASSERT_TRUE(e2e::RegDeleteValueAt(HKEY_LOCAL_MACHINE, kMachineKey, L"InstallLanguage",
                                              KEY_WOW64_32KEY));
        else
            ASSERT_TRUE(e2e::RegSetDword(HKEY_LOCAL_MACHINE, kMachineKey, L"InstallLanguage",
                                         language, KEY_WOW64_32KEY));
    }
    static std::wstring Load(UINT id) {
        wchar_t buffer[1024];
        wmemset(buffer, L'#', 1024);
        CQuorvelApp::LoadLangString(id, buffer);
        return buffer;
    }
};

struct TableCase {
    DWORD installed;
    const wchar_t* title;  // string 107 of the table it selects
};

TEST_F(Language, TheInstalledLanguageSelectsItsTable) {
    const TableCase cases[] = {
        {kAbsent, L"%s Setting Utility"},
        {0x409, L"%s Setting Utility"},
        {0x804, L"%s 设置实用程序"},              // 2052
        {0x404, L"%s 設定公用程式"},              // 1028
        {0x40C, L"Utilitaire de réglage %s"},     // 1036
        {0x413, L"%s-instellingsprogramma"},      // 1043
        {0x807, L"%s Einstellungsprogramm"},      // German (Switzerland): 1031
        {0x416, L"Utilitário de configuração %s"},  // Portuguese (Brazil): 2070
        {0x80A, L"Utilidad de configuración de %s"},  // any Spanish: 3082
        {0x810, L"Utility di impostazione %s"},   // any Italian: 1040
        {0x411, L"%s 設定ユーティリティ"},
        {0x412, L"%s 설정 유틸리티"},
        {0x419, L"Утилита настройки %s"},
        {0x406, L"%s Setting Utility"},           // Danish: no table of its own, English
        {0x0C04, L""},  // Chinese (Hong Kong) is looked up as it stands: no such table
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "InstallLanguage 0x" << std::hex << c.installed);
        Install(c.installed);
        EXPECT_EQ(Load(107), c.title);
    }
}

TEST_F(Language, IdsBelowOneHundredComeFromTheJapaneseTable) {
    for (DWORD installed : {kAbsent, DWORD{0x409}, DWORD{0x40C}, DWORD{0x804}}) {
        SCOPED_TRACE(::testing::Message() << "InstallLanguage 0x" << std::hex << installed);
        Install(installed);
        EXPECT_EQ(Load(72), L"ASIO");
        EXPECT_EQ(Load(73), L"About");
        EXPECT_EQ(Load(58), L": %ws");
    }
}

TEST_F(Language, EmptyAndMissingEntriesGiveAnEmptyText) {
    Install(0x409);
    EXPECT_EQ(Load(105), L"");  // the label face exists in the East Asian tables only
    EXPECT_EQ(Load(110), L"");  // no entry in a block that exists
    EXPECT_EQ(Load(4000), L"");  // no such block
    Install(0x411);
    EXPECT_EQ(Load(105), L"MS UI Gothic");
    Install(0x412);
    EXPECT_EQ(Load(105), L"Gulim");
}

TEST_F(Language, TheLegalNoticeIsTheFrenchLineWhateverIsInstalled) {
    for (DWORD installed : {kAbsent, DWORD{0x409}, DWORD{0x40C}, DWORD{0x411}}) {
        Install(installed);
        wchar_t buffer[1024];
        CQuorvelApp::LoadLegalNotice(buffer);
        EXPECT_STREQ(buffer, L"© 2026 Corvane Inc. Tous droits réservés.");
        EXPECT_EQ(Load(106), installed == 0x40C ? L"© 2026 Corvane Inc. Tous droits réservés." : L"");
    }
}

struct ScriptCase {
    DWORD installed;
    BOOL western;
    BOOL chineseOrKorean;
};

TEST_F(Language, TheTwoLanguageTestsFollowThePrimaryLanguage) {
    const ScriptCase cases[] = {
        {kAbsent, TRUE, FALSE}, {0x409, TRUE, FALSE}, {0x411, FALSE, FALSE},
        {0x412, FALSE, TRUE},   {0x804, FALSE, TRUE}, {0x404, FALSE, TRUE},
        {0x40C, TRUE, FALSE},   {0x0C04, FALSE, TRUE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "InstallLanguage 0x" << std::hex << c.installed);
        Install(c.installed);
        EXPECT_EQ(CQuorvelApp::IsWesternLanguage(), c.western);
        EXPECT_EQ(CQuorvelApp::IsChineseOrKorean(), c.chineseOrKorean);
    }
}

TEST(ReadHklmDword, TheCallersDefaultStaysWhenNothingCanBeRead) {
    e2e::ScopedRegValue saved(HKEY_CURRENT_USER, L"Software\\QuorvelLangTest", L"v");
    DWORD data = 77;
    EXPECT_FALSE(ReadHKLMDword(HKEY_CURRENT_USER, L"Software\\QuorvelLangTest", L"v", &data, 4));
    EXPECT_EQ(data, 77u);
    // A value too long for the area leaves the area as it was.
    const unsigned char eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(e2e::RegSetRaw(HKEY_CURRENT_USER, L"Software\\QuorvelLangTest", L"v", REG_QWORD,
                               eight, 8));
    EXPECT_FALSE(ReadHKLMDword(HKEY_CURRENT_USER, L"Software\\QuorvelLangTest", L"v", &data, 4));
    EXPECT_EQ(data, 77u);
    ASSERT_TRUE(e2e::RegSetDword(HKEY_CURRENT_USER, L"Software\\QuorvelLangTest", L"v", 0x412));
    EXPECT_TRUE(ReadHKLMDword(HKEY_CURRENT_USER, L"Software\\QuorvelLangTest", L"v", &data, 4));
    EXPECT_EQ(data, 0x412u);
    e2e::RegDeleteKeyTree(HKEY_CURRENT_USER, L"Software\\QuorvelLangTest");
}

}  // namespace
