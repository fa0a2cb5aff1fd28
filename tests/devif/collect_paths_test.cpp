// Collection of the audio function's interface paths, against a fake SetupAPI: Wine
// lists no such interface and aborts in the alias query if it ever did.
#include <gtest/gtest.h>
#include <windows.h>
#include <dbt.h>
#include <usbiodef.h>

#include <string>
#include <vector>

#include "app/quorvel_dlg.h"
#include "device/device_interfaces.h"
#include "tests/devif/fake_device.h"

#if !defined(_WIN64)
// What SetupAPI checks in a 32-bit process.
static_assert(sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W) == 6);
// These sizes must equal what SetupAPI checks in cbSize. kInterfaceDetailSize is 526 on both
// widths: the DevicePath field starts 4 bytes in, leaving room for 261 wide characters, which is a
// path of up to MAX_PATH plus its terminator.
static_assert(sizeof(SP_DEVICE_INTERFACE_DATA) == 28);
static_assert(sizeof(SP_DEVINFO_DATA) == 28);
static_assert(kInterfaceDetailSize == 526);
#else
// And in a 64-bit one.
static_assert(sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W) == 8);
static_assert(sizeof(SP_DEVICE_INTERFACE_DATA) == 32);
static_assert(sizeof(SP_DEVINFO_DATA) == 32);
static_assert(kInterfaceDetailSize == 526);
#endif

namespace {

// Each path is the device identity, then this class part, then a reference string. Every path in
// these tests shares the class part.
const std::wstring kAudioClass = L"#{6994ad04-93ef-11d0-a3cc-00a0c9223196}\\";
// The mixer's audio function; two mixers differ in the instance part.
const std::wstring kMixerA = L"\\\\?\\usb#vid_6b1e&pid_0c72&mi_00#7&2a41c3f&0&0000" + kAudioClass;
const std::wstring kMixerB = L"\\\\?\\usb#vid_6b1e&pid_0c72&mi_00#9&1b07d2e&0&0000" + kAudioClass;
// wave1 is the reference string that is accepted; the cases below show that topology and Wave1 are
// not.
const std::wstring kWaveA = kMixerA + L"wave1";
const std::wstring kWaveB = kMixerB + L"wave1";

// Copies only the first m_nDevicePaths entries, so entries left beyond the count by an earlier,
// longer collection are ignored.
std::vector<std::wstring> ListOf(const CQuorvelDlg& dlg) {
    std::vector<std::wstring> list;
    for (int i = 0; i < dlg.m_nDevicePaths; ++i) list.push_back(dlg.m_strDevicePaths[i].GetString());
    return list;
}

std::string Joined(const std::vector<std::string>& items) {
    std::string s;
    for (const auto& i : items) s += i + "; ";
    return s;
}

class CollectTest : public ::testing::Test {
protected:
    // Collects from `interfaces` and checks that the walk went as SetupAPI expects:
    // every member index in turn, one set released once.
    std::vector<std::wstring> Collect(const std::vector<FakeInterface>& interfaces) {
        // Resetting FakeSetup clears its counters, so the one-call and one-destroy checks cover
        // this collection alone.
        fake.setup = FakeSetup();
        fake.setup.interfaces = interfaces;
        dlg.CollectDevicePaths();
        EXPECT_TRUE(fake.misuse.empty()) << Joined(fake.misuse);
        EXPECT_EQ(fake.setup.classDevsCalls, 1);
        EXPECT_EQ(fake.setup.destroyCalls, 1);
        return ListOf(dlg);
    }

    FakeDevice fake;
    CQuorvelDlg dlg;
};

std::wstring OfLength(std::wstring path, size_t length) {
    // Pads the instance part so that the whole path has `length` characters.
    const std::wstring tail = L"\\wave1";
    // Inserts zeros just before the \wave1 tail, inside the instance part, so the identity and the
    // reference string stay intact. length must be at least path.size(), or the size_t subtraction
    // wraps.
    path.insert(path.size() - tail.size(), length - path.size(), L'0');
    return path;
}

TEST_F(CollectTest, OnlyTheFunctionsWaveInterfacesWithARenderAliasEnter) {
    // A path of 260 characters plus its terminator fills the 261 characters of room exactly. One
    // more character no longer fits, and the detail query fails for it.
    const std::wstring tooLong = OfLength(kWaveA, MAX_PATH + 1);
    const std::wstring longest = OfLength(kWaveA, MAX_PATH);
    ASSERT_EQ(longest.size(), static_cast<size_t>(MAX_PATH));
    // The FakeInterface fields after the path are, in order: the render alias is present, the
    // detail query fails, and the detail comes back without a terminator. The "both texts
    // anywhere" case shows that the match looks for the identity and wave1 anywhere in the path.
    struct Case {
        const char* name;
        std::vector<FakeInterface> interfaces;
        std::vector<std::wstring> expected;
    } cases[] = {
        {"the mixer's wave interface", {{kWaveA}}, {kWaveA}},
        {"its topology interface", {{kMixerA + L"topology"}}, {}},
        {"no render alias", {{kWaveA, false}}, {}},
        {"identity in capitals",
         {{L"\\\\?\\USB#VID_6B1E&PID_0C72&MI_00#7&2a41c3f&0&0000" + kAudioClass + L"wave1"}}, {}},
        {"Wave1 in capitals", {{kMixerA + L"Wave1"}}, {}},
        {"the other product", {{L"\\\\?\\usb#vid_6b1e&pid_0c71&mi_00#7&1&0&0000" + kAudioClass + L"wave1"}}, {}},
        {"another interface of the composite device",
         {{L"\\\\?\\usb#vid_6b1e&pid_0c72&mi_01#7&2a41c3f&0&0001" + kAudioClass + L"wave1"}}, {}},
        {"both texts anywhere", {{L"\\\\?\\root#wave1#usb#vid_6b1e&pid_0c72&mi_00_x"}},
         {L"\\\\?\\root#wave1#usb#vid_6b1e&pid_0c72&mi_00_x"}},
        {"detail unreadable, the next one taken", {{kWaveA, true, true}, {kWaveB}}, {kWaveB}},
        {"path of 261 characters skipped", {{tooLong}, {kWaveB}}, {kWaveB}},
        {"path of 260 characters taken", {{longest}}, {longest}},
        {"detail without terminator skipped", {{kWaveA, true, false, true}, {kWaveB}}, {kWaveB}},
        {"a machine with other audio",
         {{L"\\\\?\\hdaudio#func_01&ven_10ec&dev_0892&subsys_1043&rev_1003#4&1&0&0001" +
           kAudioClass + L"rearlineoutwave"},
          {kMixerA + L"topology"},
          {kWaveA},
          {L"\\\\?\\usb#vid_046d&pid_0a44&mi_00#7&3&0&0000" + kAudioClass + L"wave1"},
          {kWaveB, false},
          {kWaveB}},
         {kWaveA, kWaveB}},
        {"two mixers in SetupAPI's order", {{kWaveB}, {kWaveA}}, {kWaveB, kWaveA}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Collect(c.interfaces), c.expected);
        std::vector<DWORD> walked;
        // A complete walk asks for every index from 0 up to the count, and the last index ends it
        // with ERROR_NO_MORE_ITEMS. For example, two interfaces give 0, 1, 2.
        for (DWORD i = 0; i <= c.interfaces.size(); ++i) walked.push_back(i);
        EXPECT_EQ(fake.setup.enumIndexes, walked);
        // Every detail query uses the fixed kInterfaceDetailSize buffer.
        EXPECT_EQ(fake.setup.detailSize, kInterfaceDetailSize);
    }
}

TEST_F(CollectTest, NoInterfaceSetLeavesTheListEmpty) {
    // Fills the list first, so the test can see that the count is cleared.
    Collect({{kWaveA}, {kWaveB}});
    ASSERT_EQ(dlg.m_nDevicePaths, 2);
    for (FakeSetup::Set set : {FakeSetup::Set::Null, FakeSetup::Set::Invalid}) {
        SCOPED_TRACE(set == FakeSetup::Set::Null ? "null" : "INVALID_HANDLE_VALUE");
        fake.setup = FakeSetup();
        fake.setup.set = set;
        // Set back to 2 before each variant, so a 0 afterwards shows that this call cleared it.
        dlg.m_nDevicePaths = 2;
        dlg.CollectDevicePaths();
        EXPECT_EQ(dlg.m_nDevicePaths, 0);
        EXPECT_TRUE(fake.setup.enumIndexes.empty());
        // A null or invalid set is neither enumerated nor destroyed.
        EXPECT_EQ(fake.setup.destroyCalls, 0);
    }
}

TEST_F(CollectTest, NoDeviceGivesAnEmptyListAndTheRequestsSendNothing) {
    EXPECT_TRUE(Collect({}).empty());
    // With no paths, each of the three calls returns 1 and opens nothing.
    EXPECT_EQ(dlg.SendRoutingToAll(0, 3), 1);
    EXPECT_EQ(dlg.SendLevelToAll(2), 1);
    EXPECT_EQ(dlg.ReadWordFromFirst(), 1);
    EXPECT_TRUE(fake.driver.opened.empty());
}

TEST_F(CollectTest, CollectingAgainFollowsTheDevices) {
    const std::vector<std::wstring> both = {kWaveA, kWaveB};
    EXPECT_EQ(Collect({{kWaveA}, {kWaveB}}), both);
    EXPECT_EQ(Collect({{kWaveA}, {kWaveB}}), both);
    // When fewer devices are found, the count shrinks to match; entries from the earlier
    // collection no longer count.
    EXPECT_EQ(Collect({{kWaveB}}), std::vector<std::wstring>{kWaveB});
    EXPECT_TRUE(Collect({}).empty());
}

TEST_F(CollectTest, MoreThan128MatchesKeepTheFirst128) {
    std::vector<FakeInterface> interfaces;
    std::vector<std::wstring> first128;
    // 130 distinct instance parts that all match; only the first kMaxDevicePaths are kept, in
    // enumeration order.
    for (int i = 0; i < 130; ++i) {
        std::wstring path = L"\\\\?\\usb#vid_6b1e&pid_0c72&mi_00#7&" + std::to_wstring(1000 + i) +
                            L"&0&0000" + kAudioClass + L"wave1";
        interfaces.push_back({path});
        if (i < kMaxDevicePaths) first128.push_back(path);
    }
    fake.setup = FakeSetup();
    fake.setup.interfaces = interfaces;
    dlg.CollectDevicePaths();
    EXPECT_TRUE(fake.misuse.empty()) << Joined(fake.misuse);
    EXPECT_EQ(dlg.m_nDevicePaths, kMaxDevicePaths);
    EXPECT_EQ(ListOf(dlg), first128);
    // Still exactly one destroy when the list fills up.
    EXPECT_EQ(fake.setup.destroyCalls, 1);
    // The list is whole again after a collection of fewer.
    EXPECT_EQ(Collect({{kWaveA}}), std::vector<std::wstring>{kWaveA});
}

}  // namespace

namespace {

// What the registration asks the system for: every USB device interface coming and
// going, reported to the window; and the same handle given back at the end.
TEST(UsbNotification, AsksForUsbDeviceInterfacesOfTheWindowAndEndsWithItsHandle) {
    FakeDevice fake;
    // A made-up window value, only passed through to the fake.
    const HWND window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x1234));
    const HDEVNOTIFY handle = RegisterUsbNotification(window);
    ASSERT_EQ(fake.setup.registered.size(), 1u);
    const FakeSetup::Notification& n = fake.setup.registered[0];
    EXPECT_EQ(n.recipient, window);
    // The filter must be the wide device-interface broadcast structure with its full size.
    EXPECT_EQ(n.size, sizeof(DEV_BROADCAST_DEVICEINTERFACE_W));
    EXPECT_EQ(n.type, static_cast<DWORD>(DBT_DEVTYP_DEVICEINTERFACE));
    EXPECT_TRUE(IsEqualGUID(n.classGuid, GUID_DEVINTERFACE_USB_DEVICE));
    EXPECT_EQ(n.flags, static_cast<DWORD>(DEVICE_NOTIFY_WINDOW_HANDLE));
    UnregisterUsbNotification();
    // UnregisterUsbNotification takes no argument, so it must hand back the handle it kept from
    // the registration.
    EXPECT_EQ(fake.setup.unregistered, std::vector<HDEVNOTIFY>{handle});
}

}  // namespace
