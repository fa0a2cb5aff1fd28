// AsioDrivers over AsioDriverList against real registrations in the prefix: which
// registrations make a driver, how names are given out and compared, opening and
// closing, and the per-driver calls. Every test builds its own list object, since the
// registrations are read once per object.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "asiohost/asio_host.h"
#include "device/asio_drivers.h"
#include "sim/asio_driver/refusing_server.h"
#include "tests/asio/asio_registry_fixture.h"

namespace {

using asiotest::Brx;
using asiotest::ComIsUninitialised;
using asiotest::kFailingClsid;
using asiotest::kMissingFileClsid;
using asiotest::MutexExists;
using asiotest::Tkv;

class AsioDriversTest : public asiotest::AsioRegistryTest {};

struct Registration {
    const wchar_t* subkey;
    const wchar_t* clsid;
    const wchar_t* description;  // null: none
};

// ASSERT_TRUE in this void helper ends only the helper, not the calling test, and the subkey is
// printed so that a failure names the registration that could not be written.
void RegisterAll(const std::vector<Registration>& registrations) {
    for (const Registration& r : registrations)
        ASSERT_TRUE(sim::RegisterAsioName(r.subkey, r.clsid, r.description)) << r.subkey;
}

// Gives the buffer one byte more than the size passed to getDriverName and fills it with '#', so
// the extra byte works as a sentinel. A nonzero return becomes "<error>", so the cases can compare
// plain strings.
std::string NameOf(const AsioDriverList& list, long index, long size = 64) {
    std::vector<char> buffer(static_cast<size_t>(size) + 1, '#');
    if (list.getDriverName(index, buffer.data(), size) != 0) return "<error>";
    // getDriverName may touch only the first size bytes, so the byte at index size must still hold
    // '#'.
    EXPECT_EQ('#', buffer[static_cast<size_t>(size)]) << "written past the buffer";
    return buffer.data();
}

// Both rounds must give an empty list, and COM must never be initialised, whether the object is
// alive or gone.
TEST_F(AsioDriversTest, NoUsableRegistrationListsNothingAndLeavesComAlone) {
    // No ASIO key at all, then a key whose entries all lack something.
    for (int round = 0; round < 2; ++round) {
        // Round 0 adds nothing, so it sees only what the fixture set up. Round 1 adds four
        // registrations that each lack a class, a braced class id, a server file or a known class.
        if (round == 1) {
            RegisterAll({{L"No class", nullptr, L"TKV-LUMI ASIO"},
                         {L"Not a class id", L"TKV-LUMI", L"TKV-LUMI ASIO"},
                         {L"No file", kMissingFileClsid, L"TKV-LUMI ASIO"},
                         {L"Unknown class", L"{6A1D5C8E-0000-4000-8000-00000000AB01}", nullptr}});
        }
        {
            // The inner scope destroys the object before the check after it, so both the live
            // object and its destruction are covered.
            AsioDrivers drivers;
            EXPECT_EQ(0, drivers.getNumDrivers()) << "round " << round;
            // -1 is the answer when no listed driver has that name.
            EXPECT_EQ(-1, drivers.openDriverByName("TKV-LUMI ASIO"));
            // While nothing is listed, the object must not start COM at all. Compare the test
            // where a listed driver does keep COM initialised.
            EXPECT_TRUE(ComIsUninitialised()) << "round " << round;
        }
        EXPECT_TRUE(ComIsUninitialised());
    }
}

// The "CLSID" of HKLM\SOFTWARE\ASIO\<subkey> as raw data of any type.
void SetClsidValue(const wchar_t* subkey, DWORD type, const void* data, DWORD bytes) {
    // The registrations under test sit in HKLM\SOFTWARE\ASIO, one subkey per driver.
    const std::wstring path = std::wstring(L"SOFTWARE\\ASIO\\") + subkey;
    HKEY key = nullptr;
    // sim::kAsioRegistryView is ORed into the access mask so the key is created in the same
    // registry view that sim::RegisterAsioName writes to. Otherwise the value would land beside
    // the registration rather than in it.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0,
                                             KEY_ALL_ACCESS | sim::kAsioRegistryView, nullptr,
                                             &key, nullptr));
    // The bytes are stored exactly as given with the given type, so callers control the
    // terminators and can write malformed data.
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"CLSID", 0, type,
                                            static_cast<const BYTE*>(data), bytes));
    RegCloseKey(key);
}

// A string value of the given type and its terminator(s) (two for REG_MULTI_SZ).
std::vector<BYTE> Text(const std::wstring& text, DWORD type) {
    // Copies the UTF-16 code units together with their NUL as raw bytes: L"ab" gives 3 wide
    // characters, so 6 bytes.
    std::vector<BYTE> bytes(reinterpret_cast<const BYTE*>(text.c_str()),
                            reinterpret_cast<const BYTE*>(text.c_str() + text.size() + 1));
    // A REG_MULTI_SZ list ends with an empty string, so one more wide NUL (two zero bytes) is
    // appended after the first.
    if (type == REG_MULTI_SZ) bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

// Classes whose registration names something that gives out no driver.
constexpr wchar_t kTextFileClsid[] = L"{2B8C6A31-6D0E-4C61-9A57-3E1F0C9D7A11}";
// Registered with a system DLL as its server file.
constexpr wchar_t kNoExportClsid[] = L"{2B8C6A31-6D0E-4C61-9A57-3E1F0C9D7A12}";
// Registered first with a placeholder file; SetUpTestSuite then replaces its server value with a
// REG_DWORD.
constexpr wchar_t kDwordServerClsid[] = L"{2B8C6A31-6D0E-4C61-9A57-3E1F0C9D7A13}";
// Registered first with a placeholder file; SetUpTestSuite then deletes its server value, leaving
// the key empty.
constexpr wchar_t kNoServerValueClsid[] = L"{2B8C6A31-6D0E-4C61-9A57-3E1F0C9D7A14}";

// The broken class registrations are made once per suite and removed once, rather than per test.
class UnusableRegistrationTest : public AsioDriversTest {
protected:
    // The base fixture's suite setup runs first. The teardown below undoes this file's
    // registrations before calling the base teardown, in reverse order.
    static void SetUpTestSuite() {
        AsioDriversTest::SetUpTestSuite();
        // All three of these classes name the same refusing server file. How each one refuses is
        // set by its class id.
        const std::wstring server = sim::RefusingServerPath();
        for (const wchar_t* clsid : {sim::kNoFactoryClsid, sim::kNoInterfaceClsid,
                                     sim::kFailingObjectClsid})
            ASSERT_TRUE(sim::RegisterInprocServer(clsid, server.c_str()));
        // A plain text file named as an in-process server.
        ASSERT_TRUE(sim::RegisterInprocServer(kTextFileClsid, L"C:\\windows\\win.ini"));
        // A DLL of the system, which serves no class at all.
        ASSERT_TRUE(sim::RegisterInprocServer(kNoExportClsid, L"C:\\windows\\system32\\version.dll"));
        // Both get the placeholder file "x" so that their InprocServer32 keys exist before the
        // loop below rewrites them.
        ASSERT_TRUE(sim::RegisterInprocServer(kDwordServerClsid, L"x"));
        ASSERT_TRUE(sim::RegisterInprocServer(kNoServerValueClsid, L"x"));
        for (const wchar_t* clsid : {kDwordServerClsid, kNoServerValueClsid}) {
            // InprocServer32 under HKCR\CLSID\{id} holds the server file as its default value.
            const std::wstring path = std::wstring(L"CLSID\\") + clsid + L"\\InprocServer32";
            HKEY key = nullptr;
            // Opened in the same registry view the registrations were written in.
            ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0,
                                                   KEY_ALL_ACCESS | sim::kAsioRegistryView, &key));
            // The null name is the default value: deleting it takes away the file name.
            // kNoServerValueClsid is left this way.
            RegDeleteValueW(key, nullptr);
            const DWORD one = 1;
            // The loop's initializer list holds the very pointers of the constant arrays, so
            // pointer equality tells the two classes apart.
            if (clsid == kDwordServerClsid)
                RegSetValueExW(key, nullptr, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one),
                               sizeof(one));
            RegCloseKey(key);
        }
    }
    // All seven classes registered above are removed, then the base teardown runs.
    static void TearDownTestSuite() {
        for (const wchar_t* clsid : {sim::kNoFactoryClsid, sim::kNoInterfaceClsid,
                                     sim::kFailingObjectClsid, kTextFileClsid, kNoExportClsid,
                                     kDwordServerClsid, kNoServerValueClsid})
            sim::UnregisterInprocServer(clsid);
        AsioDriversTest::TearDownTestSuite();
    }
};

// A registration of the driver's name that gives out no driver object, whatever is
// wrong with it, is as no driver at all: it opens nothing, and COM is left as it was.
TEST_F(UnusableRegistrationTest, OpensNoDriverAndLeavesComAsItWas) {
    // clsidText is the braced form, 38 characters for a class id.
    const std::wstring tkv = Tkv().clsidText;
    // Strips the first and last character, the braces, leaving the 36-character bare form.
    const std::wstring bare = tkv.substr(1, tkv.size() - 2);
    struct Case {
        const char* what;
        DWORD type;
        std::vector<BYTE> clsid;
        int listed;  // 1: listed, though it cannot be created
    };
    // Four bytes in host order, written as a REG_DWORD class id.
    const DWORD kDword = 0x2B8C6A31;
    const BYTE* dword = reinterpret_cast<const BYTE*>(&kDword);
    // The first case is the control and is marked -1. "64 characters" is the 38-character id
    // followed by 26 spaces. Cases whose class is known but cannot be created are listed (1); the
    // others are not listed at all (0).
    const Case cases[] = {
        {"the class id in a REG_EXPAND_SZ works", REG_EXPAND_SZ, Text(tkv, REG_SZ), -1},
        {"empty", REG_SZ, Text(L"", REG_SZ), 0},
        {"without braces", REG_SZ, Text(bare, REG_SZ), 0},
        {"one digit short", REG_SZ, Text(tkv.substr(0, 36) + L"}", REG_SZ), 0},
        {"a text after it", REG_SZ, Text(tkv + L"x", REG_SZ), 0},
        {"64 characters", REG_SZ, Text(tkv + std::wstring(26, L' '), REG_SZ), 0},
        {"a kilobyte", REG_SZ, Text(std::wstring(1024, L'{'), REG_SZ), 0},
        {"a REG_DWORD", REG_DWORD, std::vector<BYTE>(dword, dword + 4), 0},
        {"its text as REG_BINARY", REG_BINARY, Text(tkv, REG_SZ), 0},
        {"its text as REG_MULTI_SZ", REG_MULTI_SZ, Text(tkv, REG_MULTI_SZ), 0},
        {"no value at all, only a subkey", REG_NONE, {}, 0},
        {"its server file is text", REG_SZ, Text(kTextFileClsid, REG_SZ), 1},
        {"its server file serves no class", REG_SZ, Text(kNoExportClsid, REG_SZ), 1},
        {"its server is a REG_DWORD", REG_SZ, Text(kDwordServerClsid, REG_SZ), 0},
        {"its server key has no file", REG_SZ, Text(kNoServerValueClsid, REG_SZ), 0},
        {"its server gives out no factory", REG_SZ, Text(sim::kNoFactoryClsid, REG_SZ), 1},
        {"its factory answers E_NOINTERFACE", REG_SZ, Text(sim::kNoInterfaceClsid, REG_SZ), 1},
        {"its factory fails and leaves a pointer", REG_SZ, Text(sim::kFailingObjectClsid, REG_SZ),
         1},
    };
    // Each case starts from an empty ASIO key, so no registration from an earlier case can be
    // found.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(sim::RemoveAllAsioNames());
        // The description is given but the class id is left out; the lines below supply the CLSID
        // in the form under test.
        ASSERT_TRUE(sim::RegisterAsioName(L"TKV-LUMI ASIO", nullptr, L"TKV-LUMI ASIO"));
        // REG_NONE stands for a CLSID subkey in place of a CLSID value.
        if (c.type == REG_NONE)
            ASSERT_TRUE(sim::RegisterAsioName(L"TKV-LUMI ASIO\\CLSID", nullptr, nullptr));
        else
            SetClsidValue(L"TKV-LUMI ASIO", c.type, c.clsid.data(),
                          static_cast<DWORD>(c.clsid.size()));
        {
            // A fresh object per case, since the registrations are read once per object.
            AsioDrivers drivers;
            const long index = drivers.openDriverByName("TKV-LUMI ASIO");
            // The control case closes its driver. The continue destroys the object and skips the
            // COM check at the end of the loop body.
            if (c.listed < 0) {
                // The control: this form of a sound registration makes the driver.
                EXPECT_EQ(drivers.getNumDrivers(), 1);
                EXPECT_EQ(index, 0);
                drivers.closeDriver(index);
                continue;
            }
            // A listed but broken entry still takes index 0, yet opening by name finds nothing.
            EXPECT_EQ(drivers.getNumDrivers(), c.listed);
            EXPECT_EQ(index, -1);
            asio::IDriver* driver = nullptr;
            // Creating the listed entry must fail and leave the output null, even for the factory
            // that fails while writing a pointer.
            if (c.listed) {
                EXPECT_NE(drivers.createDriver(0, &driver), 0);
                EXPECT_EQ(driver, nullptr);
            }
        }
        // Whatever the case did, destroying the object must leave COM uninitialised.
        EXPECT_TRUE(ComIsUninitialised());
    }
}

TEST_F(AsioDriversTest, ComIsInitialisedWhileADriverIsListedAndEndedAfter) {
    RegisterStandIn(Tkv());
    {
        AsioDriverList list;
        EXPECT_EQ(1, list.getNumDrivers());
        // Listing a creatable driver is what starts COM in this object.
        EXPECT_FALSE(ComIsUninitialised());
        asio::IDriver* driver = nullptr;
        // Deliberately left created, so the destructor has something to release.
        ASSERT_EQ(0, list.createDriver(0, &driver));
        // Destruction releases what is still created, then ends COM.
    }
    EXPECT_TRUE(ComIsUninitialised());
}

TEST_F(AsioDriversTest, ListsUsableDriversInRegistryOrderUnderTheirNames) {
    // Entries 1 and 2 are not listed: one has no server file, the other no class. Entries 3 to 5
    // are listed in registry order as indices 0 to 2.
    RegisterAll({{L"1 No file", kMissingFileClsid, L"Missing"},
                 {L"2 No class", nullptr, L"No class"},
                 {L"3 Unit", Tkv().clsidText, L"TKV-LUMI ASIO"},
                 {L"4 Mixer without description", Brx().clsidText, nullptr},
                 {L"5 Failing", kFailingClsid, L"Failing"}});
    AsioDriverList list;
    ASSERT_EQ(3, list.getNumDrivers());
    EXPECT_EQ("TKV-LUMI ASIO", NameOf(list, 0));
    // With no description, the subkey's name is used as the driver's name.
    EXPECT_EQ("4 Mixer without description", NameOf(list, 1));
    // Listed under its description, though its class cannot be created.
    EXPECT_EQ("Failing", NameOf(list, 2));
    // Indices past the end and negative indices are both errors.
    EXPECT_EQ("<error>", NameOf(list, 3));
    EXPECT_EQ("<error>", NameOf(list, -1));

    asio::IDriver* driver = nullptr;
    EXPECT_NE(0, list.createDriver(2, &driver)) << "the class is served by nobody";
    EXPECT_EQ(nullptr, driver);
    // Index 3 is past the three listed drivers.
    EXPECT_NE(0, list.createDriver(3, &driver));
    ASSERT_EQ(0, list.createDriver(0, &driver));
    asio::IDriver* again = nullptr;
    // An entry holds at most one created object. A second create answers kErrAlreadyCreated and
    // writes null to the output.
    EXPECT_EQ(AsioDriverList::kErrAlreadyCreated, list.createDriver(0, &again));
    EXPECT_EQ(nullptr, again);
    // Releasing makes the entry creatable again.
    list.releaseDriver(0);
    EXPECT_EQ(0, list.createDriver(0, &again));
    list.releaseDriver(0);
    // A second release on an already released entry must be harmless.
    list.releaseDriver(0);  // nothing left to release
}

// The name has 13 characters. Size 14 fits it with its NUL. From 13 down, size-4 characters are
// kept and "..." added: size 13 gives 9 + 3 + NUL. Below 4 the dots themselves are cut: size 2
// gives ".", size 1 gives "".
TEST_F(AsioDriversTest, LongNamesAreCutToTheBufferLessFourAndEndInDots) {
    Register(L"Unit", Tkv().clsidText, L"TKV-LUMI ASIO");
    AsioDriverList list;
    struct Case {
        long size;
        const char* expected;
    };
    const Case cases[] = {{64, "TKV-LUMI ASIO"}, {14, "TKV-LUMI ASIO"}, {13, "TKV-LUMI ..."},
                          {8, "TKV-..."},        {5, "T..."},         {4, "..."},
                          {2, "."},              {1, ""}};
    for (const Case& c : cases) EXPECT_EQ(c.expected, NameOf(list, 0, c.size)) << "size " << c.size;
    // Size 0 is an error, and not even the first byte may be written.
    char untouched = '#';
    EXPECT_NE(0, list.getDriverName(0, &untouched, 0));
    EXPECT_EQ('#', untouched);
}

TEST_F(AsioDriversTest, OpenByNameFindsTheFirstCreatableDriverOfExactlyThatName) {
    // 13 + 50 = 63 characters; name64 has one more.
    const std::wstring name63 = L"TKV-LUMI ASIO" + std::wstring(50, L'x');
    const std::wstring name64 = name63 + L"x";
    // Each wide character is narrowed by conversion, which is exact here because the names are
    // ASCII.
    const std::string narrow63(name63.begin(), name63.end());
    const std::string narrow64(name64.begin(), name64.end());
    struct Case {
        const char* what;
        std::vector<Registration> registrations;
        std::string name;
        long expected;
    };
    // Indices count only listed drivers, so an unlisted first registration leaves the match at 0.
    // The name comparison is exact and case-sensitive. A 64-character description is stored cut,
    // so it can never equal the full query.
    const Case cases[] = {
        {"one registration", {{L"1", Tkv().clsidText, L"TKV-LUMI ASIO"}}, "TKV-LUMI ASIO", 0},
        {"the first of two cannot be created",
         {{L"1", kFailingClsid, L"TKV-LUMI ASIO"}, {L"2", Tkv().clsidText, L"TKV-LUMI ASIO"}},
         "TKV-LUMI ASIO", 1},
        {"the first of two has no file, so is not listed",
         {{L"1", kMissingFileClsid, L"TKV-LUMI ASIO"}, {L"2", Tkv().clsidText, L"TKV-LUMI ASIO"}},
         "TKV-LUMI ASIO", 0},
        {"two that can be created: the first",
         {{L"1", Brx().clsidText, L"TKV-LUMI ASIO"}, {L"2", Tkv().clsidText, L"TKV-LUMI ASIO"}},
         "TKV-LUMI ASIO", 0},
        {"after another driver",
         {{L"1", Brx().clsidText, L"CORVANE BRX-S4 ASIO"}, {L"2", Tkv().clsidText, L"TKV-LUMI ASIO"}},
         "TKV-LUMI ASIO", 1},
        {"none of that name can be created", {{L"1", kFailingClsid, L"TKV-LUMI ASIO"}},
         "TKV-LUMI ASIO", -1},
        {"only the letter case differs", {{L"1", Tkv().clsidText, L"tkv-lumi asio"}},
         "TKV-LUMI ASIO", -1},
        {"the registered name is longer", {{L"1", Tkv().clsidText, L"TKV-LUMI ASIO 2"}},
         "TKV-LUMI ASIO", -1},
        {"the registered name is a prefix", {{L"1", Tkv().clsidText, L"TKV-LUMI"}},
         "TKV-LUMI ASIO", -1},
        {"the subkey's name stands in for a missing description",
         {{L"TKV-LUMI ASIO", Tkv().clsidText, nullptr}}, "TKV-LUMI ASIO", 0},
        {"63 characters still match", {{L"1", Tkv().clsidText, name63.c_str()}}, narrow63, 0},
        {"64 characters are cut and never match", {{L"1", Tkv().clsidText, name64.c_str()}},
         narrow64, -1},
    };
    // Each case clears the ASIO key and builds a new object after registering, so the list
    // reflects only that case.
    for (const Case& c : cases) {
        ASSERT_TRUE(sim::RemoveAllAsioNames());
        RegisterAll(c.registrations);
        AsioDrivers drivers;
        EXPECT_EQ(c.expected, drivers.openDriverByName(c.name.c_str())) << c.what;
    }
}

// Two registrations share the TKV name, so the second open has a listed candidate it could take,
// yet it must refuse.
TEST_F(AsioDriversTest, AnOpenNameCannotBeOpenedAgainUntilClosed) {
    RegisterStandIn(Tkv());
    RegisterStandIn(Brx());
    Register(L"Second unit", Tkv().clsidText, L"TKV-LUMI ASIO");  // a second of that name
    AsioDrivers drivers;
    const long first = drivers.openDriverByName("TKV-LUMI ASIO");
    ASSERT_GE(first, 0);
    EXPECT_EQ(-1, drivers.openDriverByName("TKV-LUMI ASIO")) << "open already, although another is listed";
    const long mixer = drivers.openDriverByName("CORVANE BRX-S4 ASIO");
    ASSERT_GE(mixer, 0);
    // Opening another name gives another index, and both stay open together.
    EXPECT_NE(first, mixer);

    // Both are usable side by side.
    asio::DriverInfo info = {};
    // init goes to the entry at the given index. info.name shows which driver answered.
    ASSERT_EQ(asio::kOk, drivers.init(first, &info));
    EXPECT_STREQ("TKV-LUMI ASIO", info.name);
    ASSERT_EQ(asio::kOk, drivers.init(mixer, &info));
    EXPECT_STREQ("CORVANE BRX-S4 ASIO", info.name);

    drivers.closeDriver(first);
    // After closing, the same name opens again at the same index, its first listed match.
    EXPECT_EQ(first, drivers.openDriverByName("TKV-LUMI ASIO"));
}

TEST_F(AsioDriversTest, ClosingAnIndexThatIsNotOpenChangesNothing) {
    RegisterStandIn(Tkv());
    RegisterStandIn(Brx());
    AsioDrivers drivers;
    const long unit = drivers.openDriverByName("TKV-LUMI ASIO");
    ASSERT_GE(unit, 0);
    ASSERT_TRUE(drivers.selectDriver(unit));
    asio::IDriver* current = asio::CurrentDriver();
    ASSERT_NE(nullptr, current);

    // Two drivers are listed, at indices 0 and 1, so 1 - unit is the other, unopened one.
    const long listedNotOpen = 1 - unit;
    // An index that is listed but not open, one past the end, and a negative one.
    for (long index : {listedNotOpen, 7L, -1L}) drivers.closeDriver(index);

    // The host's current driver must be the same object as before.
    EXPECT_EQ(current, asio::CurrentDriver());
    long in = 0, out = 0;
    EXPECT_EQ(asio::kOk, drivers.getChannels(unit, &in, &out)) << "still open";
    EXPECT_EQ(-1, drivers.openDriverByName("TKV-LUMI ASIO")) << "still open";
}

TEST_F(AsioDriversTest, ClosingTheCurrentEntryLeavesNoCurrentDriver) {
    RegisterStandIn(Tkv());
    AsioDrivers drivers;
    const long unit = drivers.openDriverByName("TKV-LUMI ASIO");
    ASSERT_GE(unit, 0);
    // Opening and selecting are separate steps; only selectDriver changes the host's current
    // driver.
    EXPECT_EQ(nullptr, asio::CurrentDriver()) << "opening does not make it current";
    ASSERT_TRUE(drivers.selectDriver(unit));
    ASSERT_NE(nullptr, asio::CurrentDriver());

    // Closing the entry that is current also clears the host's pointer.
    drivers.closeDriver(unit);
    EXPECT_EQ(nullptr, asio::CurrentDriver());
    // With no current driver, host calls answer kNotPresent.
    EXPECT_EQ(asio::kNotPresent, asio::HostStart());
    EXPECT_FALSE(drivers.selectDriver(unit));
    // -7 marks the outputs; they must stay untouched by a failed call.
    long in = -7, out = -7;
    EXPECT_EQ(asio::kNotPresent, drivers.getChannels(unit, &in, &out));
    EXPECT_EQ(-7, in);
}

TEST_F(AsioDriversTest, AFailedSelectionKeepsTheHostDriverButNeverADanglingOne) {
    RegisterStandIn(Tkv());
    AsioDrivers drivers;
    const long unit = drivers.openDriverByName("TKV-LUMI ASIO");
    ASSERT_GE(unit, 0);
    ASSERT_TRUE(drivers.selectDriver(unit));
    asio::IDriver* current = asio::CurrentDriver();
    // Only one driver is listed, so unit + 1 cannot be selected.
    EXPECT_FALSE(drivers.selectDriver(unit + 1));
    EXPECT_EQ(current, asio::CurrentDriver()) << "left as it was";
    // The entry is no longer current, but its object is the host's: releasing it must
    // not leave the host calling a released object.
    drivers.closeDriver(unit);
    // Closing the entry still clears the host's driver, because it is the same object.
    EXPECT_EQ(nullptr, asio::CurrentDriver());
}

TEST_F(AsioDriversTest, PerDriverCallsOnAnIndexNotOpenAnswerNotPresentAndCallNothing) {
    RegisterStandIn(Tkv());
    RegisterStandIn(Brx());
    AsioDrivers drivers;
    const long unit = drivers.openDriverByName("TKV-LUMI ASIO");
    ASSERT_GE(unit, 0);
    // The open driver is the host's current one: a call that slipped through would
    // reach it, answer kOk and fill the outputs.
    ASSERT_TRUE(drivers.selectDriver(unit));
    // A listed but unopened index, one past the end, and a negative one.
    const long notOpen[] = {1 - unit, 9, -1};

    for (long index : notOpen) {
        SCOPED_TRACE(index);
        // Every output starts at a marker value that a call reaching a driver would overwrite.
        long a = -7, b = -7, c = -7, d = -7;
        asio::DriverInfo info = {};
        info.driverVersion = -7;
        asio::ChannelInfo channel = {};
        channel.type = -7;
        asio::Samples position = {7, 7};
        asio::TimeStamp stamp = {7, 7};
        asio::BufferInfo buffer = {asio::kFalse, 0, {nullptr, nullptr}};
        asio::Callbacks callbacks = {};

        // The lambdas capture by reference, so the outputs can be checked after all the calls.
        // closeDriverLocked is held to the same rule as the per-driver calls.
        const std::vector<std::function<asio::Error()>> calls = {
            [&] { return drivers.init(index, &info); },
            [&] { return drivers.start(index); },
            [&] { return drivers.stop(index); },
            [&] { return drivers.getChannels(index, &a, &b); },
            [&] { return drivers.getLatencies(index, &a, &b); },
            [&] { return drivers.getBufferSize(index, &a, &b, &c, &d); },
            [&] { return drivers.canSampleRate(index, 44100.0); },
            [&] { return drivers.setSampleRate(index, 48000.0); },
            [&] { return drivers.getSamplePosition(index, &position, &stamp); },
            [&] { return drivers.getChannelInfo(index, &channel); },
            [&] { return drivers.createBuffers(index, &buffer, 1, 256, &callbacks); },
            [&] { return drivers.disposeBuffers(index); },
            [&] { return drivers.controlPanel(index); },
            [&] { return drivers.outputReady(index); },
            [&] { return drivers.closeDriverLocked(index); },
        };
        // The position in the list identifies a failing call.
        for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(asio::kNotPresent, calls[i]()) << "call " << i;
        EXPECT_EQ(-7, a);
        EXPECT_EQ(-7, b);
        EXPECT_EQ(-7, c);
        EXPECT_EQ(-7, d);
        EXPECT_EQ(-7, info.driverVersion);
        EXPECT_EQ('\0', info.name[0]);
        EXPECT_EQ(-7, channel.type);
        EXPECT_EQ(7u, position.lo);
        EXPECT_EQ(nullptr, buffer.buffers[0]);
    }
    EXPECT_FALSE(MutexExists(Tkv().inUseMutex));
    EXPECT_FALSE(MutexExists(Brx().inUseMutex));
    long a = 0, b = 0, c = 0, d = 0;
    // The open index still reaches its driver, so the refusals above came from the index check.
    EXPECT_EQ(asio::kOk, drivers.getBufferSize(unit, &a, &b, &c, &d)) << "the open one answers";
}

TEST_F(AsioDriversTest, CloseDriverLockedClosesAnOpenEntry) {
    RegisterStandIn(Tkv());
    AsioDrivers drivers;
    const long unit = drivers.openDriverByName("TKV-LUMI ASIO");
    ASSERT_GE(unit, 0);
    // closeDriverLocked answers kOk for an open entry and clears the host's driver.
    EXPECT_EQ(asio::kOk, drivers.closeDriverLocked(unit));
    EXPECT_EQ(nullptr, asio::CurrentDriver());
    // The entry is closed now, so a second call answers kNotPresent.
    EXPECT_EQ(asio::kNotPresent, drivers.closeDriverLocked(unit));
    EXPECT_EQ(unit, drivers.openDriverByName("TKV-LUMI ASIO"));
}

TEST_F(AsioDriversTest, ListDriverNamesCopiesAsManyAsBothAllow) {
    RegisterAll({{L"1", Tkv().clsidText, L"TKV-LUMI ASIO"},
                 {L"2", Brx().clsidText, L"CORVANE BRX-S4 ASIO"},
                 {L"3", Tkv().clsidText, L"A driver with a name of forty characters"}});
    AsioDrivers drivers;
    // Rows have 33 bytes; the last byte of each row is never written and shows whether the copy
    // stayed inside 32 bytes.
    char storage[10][33];
    char* names[10];
    auto reset = [&] {
        memset(storage, '#', sizeof(storage));
        for (int i = 0; i < 10; ++i) names[i] = storage[i];
    };
    reset();
    // A maximum of 0 or less copies nothing and answers 0.
    EXPECT_EQ(0, drivers.listDriverNames(names, 0));
    EXPECT_EQ('#', storage[0][0]);
    EXPECT_EQ(0, drivers.listDriverNames(names, -3));

    reset();
    // The count is the smaller of the three listed names and the maximum of 2; row 2 stays
    // untouched.
    EXPECT_EQ(2, drivers.listDriverNames(names, 2));
    EXPECT_STREQ("TKV-LUMI ASIO", storage[0]);
    EXPECT_STREQ("CORVANE BRX-S4 ASIO", storage[1]);
    EXPECT_EQ('#', storage[2][0]);

    reset();
    EXPECT_EQ(3, drivers.listDriverNames(names, 10));
    // The 40-character name is cut to 32 bytes: 28 characters, "..." and a NUL, the same
    // size-less-four rule as getDriverName.
    EXPECT_STREQ("A driver with a name of fort...", storage[2]);
    // Byte 32 is still '#', so the names were written into 32 bytes, not 33.
    EXPECT_EQ('#', storage[2][32]) << "32 bytes per name";
    EXPECT_EQ('#', storage[3][0]);
}

#if defined(__i386__) || defined(__x86_64__)
// A driver built by another compiler, as plain functions over a table of slots. On
// 32-bit Windows IUnknown's methods are stdcall and the driver's own thiscall (the
// object in ECX, arguments on the stack, popped by the callee); on 64-bit Windows every
// method uses the one x64 convention (the object in RCX, then RDX, R8, R9, doubles in
// XMM registers). Each records which slot was called, with which object, so the host's
// calls are proved to land in the right method with their arguments intact.
struct ForeignDriver {
    // First member, so the object begins with its table pointer, as a COM object does.
    void** vtable;
    // -1 means no method has been called since the last check.
    int lastSlot;
    void* lastSelf;
    // Stores integer and pointer arguments; each method says which slot holds what.
    intptr_t args[4];
    double rate;
};

#if defined(__i386__)
// Only 32-bit x86 has thiscall. On x64 the macro is empty, because the one convention already
// passes the object first.
#define QV_THISCALL __attribute__((thiscall))
#else
#define QV_THISCALL
#endif
// Records which slot ran and the object it ran on, then returns the object for storing arguments.
ForeignDriver* Self(void* self, int slot) {
    auto* d = static_cast<ForeignDriver*>(self);
    d->lastSlot = slot;
    d->lastSelf = self;
    return d;
}
// The three IUnknown slots, 0 to 2, return fixed values and record nothing. On x64 __stdcall has
// no effect.
HRESULT __stdcall FQueryInterface(void*, REFIID, void**) { return E_NOINTERFACE; }
ULONG __stdcall FAddRef(void*) { return 2; }
ULONG __stdcall FRelease(void*) { return 1; }
// Slot 3 keeps the system reference in args[0] and returns 1 for success.
long QV_THISCALL FInit(void* s, void* sys) { Self(s, 3)->args[0] = reinterpret_cast<intptr_t>(sys); return 1; }
// Copies its name into the caller's buffer, which the host fills during init.
void QV_THISCALL FGetDriverName(void* s, char* n) { Self(s, 4); strcpy(n, "Foreign"); }
long QV_THISCALL FGetDriverVersion(void* s) { Self(s, 5); return 77; }
void QV_THISCALL FGetErrorMessage(void* s, char* t) { Self(s, 6); strcpy(t, "none"); }
long QV_THISCALL FStart(void* s) { Self(s, 7); return 0; }
long QV_THISCALL FStop(void* s) { Self(s, 8); return 0; }
// Distinct values for each output show which output pointer the host passed where.
long QV_THISCALL FGetChannels(void* s, long* i, long* o) { Self(s, 9); *i = 3; *o = 5; return 0; }
long QV_THISCALL FGetLatencies(void* s, long* i, long* o) { Self(s, 10); *i = 11; *o = 13; return 0; }
long QV_THISCALL FGetBufferSize(void* s, long* a, long* b, long* c, long* d) {
    Self(s, 11); *a = 1; *b = 2; *c = 3; *d = 4; return 0;
}
// A double argument travels on the stack on x86 and in an XMM register on x64; keeping it in rate
// checks both.
long QV_THISCALL FCanSampleRate(void* s, double r) { Self(s, 12)->rate = r; return 0; }
long QV_THISCALL FGetSampleRate(void* s, double* r) { Self(s, 13); *r = 96000.0; return 0; }
long QV_THISCALL FSetSampleRate(void* s, double r) { Self(s, 14)->rate = r; return 0; }
// Reports zero clock sources and writes no entries, so a null array is accepted.
long QV_THISCALL FGetClockSources(void* s, asio::ClockSource*, long* n) { Self(s, 15); *n = 0; return 0; }
long QV_THISCALL FSetClockSource(void* s, long r) { Self(s, 16)->args[0] = r; return 0; }
long QV_THISCALL FGetSamplePosition(void* s, asio::Samples* p, asio::TimeStamp* t) {
    Self(s, 17); p->lo = 21; t->lo = 23; return 0;
}
long QV_THISCALL FGetChannelInfo(void* s, asio::ChannelInfo* i) { Self(s, 18); i->type = 18; return 0; }
// Keeps all four arguments, so their order and values can be checked after the call.
long QV_THISCALL FCreateBuffers(void* s, asio::BufferInfo* b, long n, long size, asio::Callbacks* c) {
    ForeignDriver* d = Self(s, 19);
    d->args[0] = reinterpret_cast<intptr_t>(b);
    d->args[1] = n;
    d->args[2] = size;
    d->args[3] = reinterpret_cast<intptr_t>(c);
    return 0;
}
long QV_THISCALL FDisposeBuffers(void* s) { Self(s, 20); return 0; }
long QV_THISCALL FControlPanel(void* s) { Self(s, 21); return 0; }
// Keeps the selector in args[0]; the pointer argument is ignored.
long QV_THISCALL FFuture(void* s, long sel, void*) { Self(s, 22)->args[0] = sel; return 0; }
long QV_THISCALL FOutputReady(void* s) { Self(s, 23); return 0; }

// Entry i is the function that records slot i, from FInit at 3 to FOutputReady at 23, so a call
// landing in the wrong entry shows up as a wrong slot number.
void* g_foreignVtable[] = {
    reinterpret_cast<void*>(FQueryInterface), reinterpret_cast<void*>(FAddRef),
    reinterpret_cast<void*>(FRelease), reinterpret_cast<void*>(FInit),
    reinterpret_cast<void*>(FGetDriverName), reinterpret_cast<void*>(FGetDriverVersion),
    reinterpret_cast<void*>(FGetErrorMessage), reinterpret_cast<void*>(FStart),
    reinterpret_cast<void*>(FStop), reinterpret_cast<void*>(FGetChannels),
    reinterpret_cast<void*>(FGetLatencies), reinterpret_cast<void*>(FGetBufferSize),
    reinterpret_cast<void*>(FCanSampleRate), reinterpret_cast<void*>(FGetSampleRate),
    reinterpret_cast<void*>(FSetSampleRate), reinterpret_cast<void*>(FGetClockSources),
    reinterpret_cast<void*>(FSetClockSource), reinterpret_cast<void*>(FGetSamplePosition),
    reinterpret_cast<void*>(FGetChannelInfo), reinterpret_cast<void*>(FCreateBuffers),
    reinterpret_cast<void*>(FDisposeBuffers), reinterpret_cast<void*>(FControlPanel),
    reinterpret_cast<void*>(FFuture), reinterpret_cast<void*>(FOutputReady),
};

void ExpectHostCallsReachTheForeignDriverInTheDriverOrder() {
    // Zeroed arguments and lastSlot of -1 before any call.
    ForeignDriver foreign = {g_foreignVtable, -1, nullptr, {}, 0.0};
    // The host sees only a pointer to a table pointer, just as with a driver of another compiler.
    auto* driver = reinterpret_cast<asio::IDriver*>(&foreign);
    // Makes the Host* wrappers below call into this object.
    asio::SetCurrentDriver(driver);
    // Resetting after each check means a call that reaches no slot leaves -1 and fails the next
    // check.
    auto expectSlot = [&](int slot) {
        EXPECT_EQ(slot, foreign.lastSlot);
        EXPECT_EQ(&foreign, foreign.lastSelf) << "slot " << slot;
        foreign.lastSlot = -1;
        foreign.lastSelf = nullptr;
    };

    asio::DriverInfo info = {};
    // An arbitrary pointer value that must reach init unchanged in args[0].
    info.sysRef = reinterpret_cast<void*>(0x1234);
    ASSERT_EQ(asio::kOk, asio::HostInit(&info));
    EXPECT_STREQ("Foreign", info.name);
    EXPECT_EQ(77, info.driverVersion);
    // HostInit calls init, then the name, then the version, so slot 5 is the last one recorded.
    EXPECT_EQ(5, foreign.lastSlot) << "init, name, then version";
    EXPECT_EQ(0x1234, foreign.args[0]);

    asio::HostStart();
    expectSlot(7);
    asio::HostStop();
    expectSlot(8);
    long a = 0, b = 0, c = 0, d = 0;
    asio::HostGetChannels(&a, &b);
    expectSlot(9);
    EXPECT_EQ(3, a);
    EXPECT_EQ(5, b);
    asio::HostGetLatencies(&a, &b);
    expectSlot(10);
    EXPECT_EQ(13, b);
    asio::HostGetBufferSize(&a, &b, &c, &d);
    expectSlot(11);
    EXPECT_EQ(1, a);
    EXPECT_EQ(4, d);
    asio::HostCanSampleRate(44100.0);
    expectSlot(12);
    EXPECT_EQ(44100.0, foreign.rate);
    asio::SampleRate rate = 0;
    // Called straight through the interface rather than through a Host wrapper.
    driver->getSampleRate(&rate);
    expectSlot(13);
    EXPECT_EQ(96000.0, rate);
    asio::HostSetSampleRate(48000.0);
    expectSlot(14);
    EXPECT_EQ(48000.0, foreign.rate);
    long n = 0;
    driver->getClockSources(nullptr, &n);
    expectSlot(15);
    driver->setClockSource(9);
    expectSlot(16);
    EXPECT_EQ(9, foreign.args[0]);
    asio::Samples position = {};
    asio::TimeStamp stamp = {};
    asio::HostGetSamplePosition(&position, &stamp);
    expectSlot(17);
    EXPECT_EQ(21u, position.lo);
    EXPECT_EQ(23u, stamp.lo);
    asio::ChannelInfo channel = {};
    asio::HostGetChannelInfo(&channel);
    expectSlot(18);
    EXPECT_EQ(18, channel.type);
    asio::BufferInfo buffers[2] = {};
    asio::Callbacks callbacks = {};
    asio::HostCreateBuffers(buffers, 2, 512, &callbacks);
    expectSlot(19);
    EXPECT_EQ(reinterpret_cast<intptr_t>(buffers), foreign.args[0]);
    EXPECT_EQ(2, foreign.args[1]);
    EXPECT_EQ(512, foreign.args[2]);
    EXPECT_EQ(reinterpret_cast<intptr_t>(&callbacks), foreign.args[3]);
    asio::HostDisposeBuffers();
    expectSlot(20);
    asio::HostControlPanel();
    expectSlot(21);
    // The selector must come back unchanged in args[0].
    driver->future(0x23111961, nullptr);
    expectSlot(22);
    EXPECT_EQ(0x23111961, foreign.args[0]);
    asio::HostOutputReady();
    expectSlot(23);
    // Clears the host's pointer, so it does not keep the address of this stack object after
    // return.
    asio::SetCurrentDriver(nullptr);
}

#if defined(__i386__)
// On 32-bit x86 the driver methods above are thiscall.
TEST(AsioDriverInterface, HostCallsReachAThiscallDriverInTheDriverOrder) {
    ExpectHostCallsReachTheForeignDriverInTheDriverOrder();
}
#else
// On x64 the same table is checked under the single calling convention.
TEST(AsioDriverInterface, HostCallsReachAnX64DriverInTheDriverOrder) {
    ExpectHostCallsReachTheForeignDriverInTheDriverOrder();
}
#endif
#endif

}  // namespace
