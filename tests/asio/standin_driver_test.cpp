// The stand-in ASIO driver keeps the two contracts the utilities rely on: its preferred
// buffer is "blockNum" x 64 samples, and its in-use mutex exists exactly while a host
// has it streaming. Exercised through our own host side, in this process and in a
// separate host process.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "device/asio_drivers.h"
#include "tests/asio/asio_registry_fixture.h"

namespace {

using asiotest::Brx;
using asiotest::MutexExists;
using asiotest::Tkv;

void OnBufferSwitch(long, asio::Bool) {}
void OnRateChange(asio::SampleRate) {}
long OnMessage(long, long, void*, double*) { return 0; }
asio::Time* OnBufferSwitchTime(asio::Time* t, long, asio::Bool) { return t; }
// One shared table for every createBuffers call. No test inspects buffer switches, so the handlers
// do nothing, and OnBufferSwitchTime just hands back the time it is given.
asio::Callbacks g_callbacks = {OnBufferSwitch, OnRateChange, OnMessage, OnBufferSwitchTime};

// The per-user key the stand-in reads; removed before and after each test.
class StandInTest : public asiotest::AsioRegistryTest {
protected:
    void SetUp() override {
        AsioRegistryTest::SetUp();
        RegisterStandIn(Tkv());
        RegisterStandIn(Brx());
        ClearSettings();
    }
    void TearDown() override {
        // Settings go before the base TearDown runs, so nothing written by WriteBlockNum outlives
        // the test.
        ClearSettings();
        AsioRegistryTest::TearDown();
    }
    static void ClearSettings() {
        // Walks every entry of kAsioStandIns, not only the two registered here, and deletes each
        // settingsKey tree. A key that is already absent makes the call fail, and that result is
        // ignored.
        for (const sim::AsioStandIn& s : sim::kAsioStandIns) RegDeleteTreeW(HKEY_CURRENT_USER, s.settingsKey);
    }
    // Creates the key if it is absent and writes blockNum with any registry type, so a test can
    // also store a value that is not a DWORD. ASSERT_EQ inside a void helper returns only from the
    // helper: a failed write is reported, but the calling test carries on.
    static void WriteBlockNum(const sim::AsioStandIn& s, DWORD type, const void* data, DWORD size) {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, s.settingsKey, 0, nullptr, 0,
                                                 KEY_ALL_ACCESS, nullptr, &key, nullptr));
        ASSERT_EQ(ERROR_SUCCESS,
                  RegSetValueExW(key, L"blockNum", 0, type, static_cast<const BYTE*>(data), size));
        RegCloseKey(key);
    }
    static void WriteBlockNum(const sim::AsioStandIn& s, DWORD value) {
        // The usual case, a REG_DWORD of four bytes.
        WriteBlockNum(s, REG_DWORD, &value, sizeof(value));
    }
};

struct BufferSizes {
    long minSize = 0, maxSize = 0, preferred = 0, granularity = 0;
};

// Wraps getBufferSize. A result other than kOk is recorded as a failure, but the zero-initialised
// sizes are still returned, so the caller's own check fails on them as well.
BufferSizes QuerySizes(AsioDrivers& drivers, long index) {
    BufferSizes b;
    EXPECT_EQ(asio::kOk, drivers.getBufferSize(index, &b.minSize, &b.maxSize, &b.preferred,
                                               &b.granularity));
    return b;
}

TEST_F(StandInTest, PreferredBufferIsBlockNumTimes64AndOtherwiseTheStandard) {
    AsioDrivers drivers;
    long tkv = drivers.openDriverByName(Tkv().registeredName);
    long brx = drivers.openDriverByName(Brx().registeredName);
    ASSERT_GE(tkv, 0);
    ASSERT_GE(brx, 0);

    BufferSizes none = QuerySizes(drivers, tkv);
    EXPECT_EQ(256, none.preferred) << "no key";
    EXPECT_EQ(64, none.minSize);
    EXPECT_EQ(4096, none.maxSize);
    EXPECT_EQ(64, none.granularity);

    struct Case {
        DWORD stored;
        long preferred;
    };
    // Preferred is blockNum x 64 for values 1 through 64: 14 gives 896, and 64 gives 4096, the
    // reported maxSize. The values 0, 65 and 0xFFFFFFFF fall back to 256, like the no-key case.
    // The last one prints as -1 in the failure message because of the cast to long.
    const Case cases[] = {{1, 64},    {4, 256},  {14, 896},  {30, 1920},
                          {64, 4096}, {0, 256},  {65, 256},  {0xFFFFFFFF, 256}};
    for (const sim::AsioStandIn* s : {&Tkv(), &Brx()}) {
        long index = s == &Tkv() ? tkv : brx;
        for (const Case& c : cases) {
            // The value is rewritten before every query, and each query reads it afresh, so each
            // case sees only its own value.
            WriteBlockNum(*s, c.stored);
            EXPECT_EQ(c.preferred, QuerySizes(drivers, index).preferred)
                << s->registeredName << " blockNum " << static_cast<long>(c.stored);
        }
    }
    // Each driver reads its own key only.
    WriteBlockNum(Tkv(), 10);
    // Different values in the two keys: 10 x 64 = 640 and 20 x 64 = 1280 show that neither driver
    // reads the other's setting.
    WriteBlockNum(Brx(), 20);
    EXPECT_EQ(640, QuerySizes(drivers, tkv).preferred);
    EXPECT_EQ(1280, QuerySizes(drivers, brx).preferred);
    // Not a DWORD: the standard size.
    const wchar_t text[] = L"14";
    // sizeof(text) includes the terminating null. Read as a number, "14" would give 896, so 256
    // shows that a REG_SZ value is ignored.
    WriteBlockNum(Tkv(), REG_SZ, text, sizeof(text));
    EXPECT_EQ(256, QuerySizes(drivers, tkv).preferred);
}

TEST_F(StandInTest, AHostProcessReadsTheSizeTheDriverWillUse) {
    // The size comes from a separate host process. With no key it is 256, then 14 x 64 = 896 and 2
    // x 64 = 128 after the writes. A name that is not registered yields -1.
    EXPECT_EQ(256, sim::QueryPreferredBufferSize(Tkv().registeredName));
    WriteBlockNum(Tkv(), 14);
    EXPECT_EQ(896, sim::QueryPreferredBufferSize(Tkv().registeredName));
    WriteBlockNum(Brx(), 2);
    EXPECT_EQ(128, sim::QueryPreferredBufferSize(Brx().registeredName));
    EXPECT_EQ(-1, sim::QueryPreferredBufferSize("TKV-LUMI ASIO 2"));
}

TEST_F(StandInTest, HoldsItsMutexFromStartToStop) {
    AsioDrivers drivers;
    long index = drivers.openDriverByName(Tkv().registeredName);
    ASSERT_GE(index, 0);
    const wchar_t* mutex = Tkv().inUseMutex;

    // start before any createBuffers is refused with kInvalidMode and must not create the mutex.
    EXPECT_EQ(asio::kInvalidMode, drivers.start(index)) << "no buffers yet";
    EXPECT_FALSE(MutexExists(mutex));

    // One input and two output channels. The third entry's second half-buffer must be filled in,
    // which the check on buffers[2].buffers[1] confirms.
    std::vector<asio::BufferInfo> buffers = {{asio::kTrue, 0, {}}, {asio::kFalse, 0, {}},
                                             {asio::kFalse, 1, {}}};
    ASSERT_EQ(asio::kOk, drivers.createBuffers(index, buffers.data(), 3, 256, &g_callbacks));
    EXPECT_NE(nullptr, buffers[2].buffers[1]);
    EXPECT_FALSE(MutexExists(mutex)) << "buffers alone do not make the driver busy";

    ASSERT_EQ(asio::kOk, drivers.start(index));
    EXPECT_TRUE(MutexExists(mutex));
    EXPECT_FALSE(MutexExists(Brx().inUseMutex));
    ASSERT_EQ(asio::kOk, drivers.stop(index));
    EXPECT_FALSE(MutexExists(mutex));

    // Released while streaming: the mutex goes with the object.
    ASSERT_EQ(asio::kOk, drivers.start(index));
    EXPECT_TRUE(MutexExists(mutex));
    // Closing while still streaming, with no stop first, must remove the mutex along with the
    // driver.
    drivers.closeDriver(index);
    EXPECT_FALSE(MutexExists(mutex));
}

TEST_F(StandInTest, StreamingInAnotherProcessPutsTheDriverInUse) {
    for (const sim::AsioStandIn* s : {&Tkv(), &Brx()}) {
        EXPECT_FALSE(MutexExists(s->inUseMutex));
        auto host = sim::StartStreaming(s->registeredName);
        ASSERT_NE(nullptr, host) << s->registeredName;
        EXPECT_TRUE(MutexExists(s->inUseMutex));
        EXPECT_TRUE(host->Stop());
        EXPECT_FALSE(MutexExists(s->inUseMutex));
    }
    // A name that nothing is registered under gives no host.
    EXPECT_EQ(nullptr, sim::StartStreaming("CORVANE TKV-LUMI ASIO"));
}

TEST_F(StandInTest, ChecksBufferRequestsAndReportsItsSetup) {
    AsioDrivers drivers;
    long index = drivers.openDriverByName(Brx().registeredName);
    ASSERT_GE(index, 0);
    asio::DriverInfo info = {};
    ASSERT_EQ(asio::kOk, drivers.init(index, &info));
    // init fills in the driver's registered name.
    EXPECT_STREQ("CORVANE BRX-S4 ASIO", info.name);

    long inputs = 0, outputs = 0;
    ASSERT_EQ(asio::kOk, drivers.getChannels(index, &inputs, &outputs));
    EXPECT_EQ(Brx().numInputs, inputs);
    EXPECT_EQ(Brx().numOutputs, outputs);

    asio::BufferInfo one = {asio::kFalse, 0, {}};
    // 100 lies inside 64..4096 but is not a multiple of the granularity 64, and 8192 is above the
    // maximum 4096. Both are refused with kInvalidMode.
    EXPECT_EQ(asio::kInvalidMode, drivers.createBuffers(index, &one, 1, 100, &g_callbacks));
    EXPECT_EQ(asio::kInvalidMode, drivers.createBuffers(index, &one, 1, 8192, &g_callbacks));
    // Channels run from 0 to outputs - 1, so channel number outputs is one past the end. It gets
    // kInvalidParameter, a different code from a bad size.
    asio::BufferInfo outside = {asio::kFalse, outputs, {}};
    EXPECT_EQ(asio::kInvalidParameter, drivers.createBuffers(index, &outside, 1, 256, &g_callbacks));
    ASSERT_EQ(asio::kOk, drivers.createBuffers(index, &one, 1, 1920, &g_callbacks));
    long in = 0, out = 0;
    ASSERT_EQ(asio::kOk, drivers.getLatencies(index, &in, &out));
    // The reported output latency equals the buffer size just created, 1920 = 30 x 64.
    EXPECT_EQ(1920, out);

    asio::ChannelInfo channel = {};
    channel.channel = 0;
    channel.isInput = asio::kFalse;
    ASSERT_EQ(asio::kOk, drivers.getChannelInfo(index, &channel));
    // Output channel 0 was given to createBuffers, so it reports as active.
    EXPECT_EQ(asio::kTrue, channel.isActive);
    EXPECT_EQ(asio::kOk, drivers.canSampleRate(index, 48000.0));
    // 48000 is accepted; 22050 is refused with kNoClock rather than a parameter error.
    EXPECT_EQ(asio::kNoClock, drivers.setSampleRate(index, 22050.0));
    EXPECT_EQ(asio::kOk, drivers.disposeBuffers(index));
}

TEST_F(StandInTest, InstallingTwiceAndUninstallingLeaveTheExpectedState) {
    ASSERT_TRUE(sim::InstallAsioDriver(sim::AsioProduct::BrxS4));
    // A second install of the same product still succeeds. Two drivers are listed afterwards, as
    // before, so installing again adds no duplicate.
    ASSERT_TRUE(sim::InstallAsioDriver(sim::AsioProduct::BrxS4));
    {
        AsioDrivers drivers;
        EXPECT_EQ(2, drivers.getNumDrivers());
    }
    ASSERT_TRUE(sim::UninstallAsioDriver(sim::AsioProduct::BrxS4));
    // After uninstalling, the installed driver file no longer exists, only one driver is listed,
    // and the name no longer opens.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES,
              GetFileAttributesW(sim::InstalledAsioDriverPath(sim::AsioProduct::BrxS4).c_str()));
    {
        AsioDrivers drivers;
        EXPECT_EQ(1, drivers.getNumDrivers());
        EXPECT_EQ(-1, drivers.openDriverByName(Brx().registeredName));
    }
    // Uninstalling again, with nothing left to remove, still reports success.
    EXPECT_TRUE(sim::UninstallAsioDriver(sim::AsioProduct::BrxS4)) << "nothing left to remove";
    ASSERT_TRUE(sim::InstallAsioDriver(sim::AsioProduct::BrxS4));
}

}  // namespace
