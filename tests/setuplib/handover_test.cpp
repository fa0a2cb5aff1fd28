// The library's change notifications, fired on a thread other than the UI thread as a
// library may do, reach the dialog's handlers on the UI thread only, and only while the
// dialog has its window and its callbacks. This program has no setup library beside it,
// so nothing else answers: the handlers store values and render no label.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <thread>

#include "app/quorvel_dlg.h"
#include "mixer/setup_library.h"
#include "tests/setuplib/test_support.h"

using namespace testing_support;

namespace {

class HandOver : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Sets up the hand-over on this thread, library or not.
        ASSERT_EQ(LoadSetupLibrary(), SetupLibLoadFailed);
    }
};

void OnLibraryThread(const std::function<void()>& fire) {
    std::thread library(fire);
    library.join();
}

struct Values {
    int pair1;
    int level;
    int midi;
    bool operator==(const Values& o) const {
        return pair1 == o.pair1 && level == o.level && midi == o.midi;
    }
};

Values Read(const CQuorvelDlg& dlg) {
    return {dlg.m_nChannelChoice[1], dlg.m_nLevelChoice, dlg.m_nMidiChannel};
}

void FireAll(void* context) {
    InputAudioChangedProc(1, 1, context);
    BoostLevelChangedProc(3, context);
    MidiChannelChangedProc(9, context);
}

TEST_F(HandOver, HandlersRunOnTheUiThreadOnly) {
    CQuorvelDlg dlg;
    ASSERT_TRUE(CreateBareWindow(dlg));
    const Values before = Read(dlg);
    Values seenOnLibraryThread{};
    OnLibraryThread([&] {
        FireAll(&dlg);
        seenOnLibraryThread = Read(dlg);  // the UI thread is parked in join()
    });
    EXPECT_TRUE(seenOnLibraryThread == before);
    EXPECT_TRUE(Read(dlg) == before) << "a handler ran before the UI thread took messages";

    const Values expected = {1, 3, 9};
    EXPECT_TRUE(PumpUntil([&] { return Read(dlg) == expected; }, e2e::kWaitMs));
    ::DestroyWindow(dlg.m_hWnd);
}

TEST_F(HandOver, AnotherThreadsBurstEndsOnItsLastValue) {
    CQuorvelDlg dlg;
    ASSERT_TRUE(CreateBareWindow(dlg));
    constexpr int kCount = 5000;
    OnLibraryThread([&] {
        for (int i = 1; i <= kCount; ++i) MidiChannelChangedProc(i % 16, &dlg);
    });
    EXPECT_TRUE(PumpUntil([&] { return dlg.m_nMidiChannel == kCount % 16; }, e2e::kWaitMs));
    PumpFor(100);
    EXPECT_EQ(dlg.m_nMidiChannel, kCount % 16);
    ::DestroyWindow(dlg.m_hWnd);
}

// However many reports come before the UI thread takes its messages, one message is
// on its way, and it brings the latest value of each kind and pair.
TEST_F(HandOver, ABurstLeavesOneMessageWithTheLatestValues) {
    CQuorvelDlg dlg;
    ASSERT_TRUE(CreateBareWindow(dlg));
    PumpFor(50);
    OnLibraryThread([&] {
        for (int i = 0; i < 3000; ++i) {
            InputAudioChangedProc(i % 3, i, &dlg);
            BoostLevelChangedProc(i, &dlg);
            MidiChannelChangedProc(i % 16, &dlg);
        }
    });
    int messages = 0;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_APP + 1, WM_APP + 1, PM_REMOVE)) {
        ++messages;
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(dlg.m_nChannelChoice[0], 2997);
    EXPECT_EQ(dlg.m_nChannelChoice[1], 2998);
    EXPECT_EQ(dlg.m_nChannelChoice[2], 2999);
    EXPECT_EQ(dlg.m_nLevelChoice, 2999);
    EXPECT_EQ(dlg.m_nMidiChannel, 2999 % 16);
    // Reports after the delivery start a message of their own.
    OnLibraryThread([&] { MidiChannelChangedProc(4, &dlg); });
    EXPECT_TRUE(PumpUntil([&] { return dlg.m_nMidiChannel == 4; }, e2e::kWaitMs));
    ::DestroyWindow(dlg.m_hWnd);
}

// A queue the system will not post to any more (Windows refuses past 10,000 messages)
// loses no report: the last values still reach the dialog once the queue drains.
TEST_F(HandOver, AFullMessageQueueLosesNoLastValue) {
    CQuorvelDlg dlg;
    ASSERT_TRUE(CreateBareWindow(dlg));
    PumpFor(50);
    int posted = 0;
    while (posted < 20000 && PostMessageW(dlg.m_hWnd, WM_NULL, 0, 0)) ++posted;
    const bool full = posted < 20000;
    OnLibraryThread([&] {
        for (int i = 0; i < 50; ++i) {
            InputAudioChangedProc(1, i, &dlg);
            BoostLevelChangedProc(i, &dlg);
            MidiChannelChangedProc(i, &dlg);
        }
    });
    EXPECT_TRUE(PumpUntil(
        [&] {
            return dlg.m_nChannelChoice[1] == 49 && dlg.m_nLevelChoice == 49 &&
                   dlg.m_nMidiChannel == 49;
        },
        e2e::kWaitMs))
        << (full ? "queue full after " + std::to_string(posted) : std::string("queue never full"));
    ::DestroyWindow(dlg.m_hWnd);
}

TEST_F(HandOver, DroppedOnceTheCallbacksAreUnregistered) {
    CQuorvelDlg dlg;
    ASSERT_TRUE(CreateBareWindow(dlg));
    const Values before = Read(dlg);
    dlg.UnregisterSetupCallbacks();
    OnLibraryThread([&] { FireAll(&dlg); });
    PumpFor(300);
    EXPECT_TRUE(Read(dlg) == before);
    ::DestroyWindow(dlg.m_hWnd);
}

// The dialog's own close unregisters the callbacks: what was still on its way when
// the user closed the window is dropped. (The close also stores the tab and position,
// so the settings key it makes goes again.)
TEST_F(HandOver, DroppedAfterTheDialogClosed) {
    const wchar_t kSettings[] = L"Software\\Corvane\\BRX-S4";
    HKEY existing = nullptr;
    const bool hadSettings =
        RegOpenKeyExW(HKEY_CURRENT_USER, kSettings, 0, KEY_READ, &existing) == ERROR_SUCCESS;
    if (existing) RegCloseKey(existing);

    CQuorvelDlg dlg;
    ASSERT_TRUE(CreateBareWindow(dlg));
    const Values before = Read(dlg);
    OnLibraryThread([&] { FireAll(&dlg); });  // queued while the window lived
    EXPECT_EQ(dlg.m_bSetupCallbacksOff, 0);
    dlg.DestroyWindow();
    EXPECT_EQ(dlg.m_bSetupCallbacksOff, 1);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    OnLibraryThread([&] { FireAll(&dlg); });
    PumpFor(300);
    EXPECT_TRUE(Read(dlg) == before);
    if (!hadSettings) {
        RegDeleteTreeW(HKEY_CURRENT_USER, kSettings);
        RegDeleteKeyW(HKEY_CURRENT_USER, kSettings);
    }
}

TEST_F(HandOver, DroppedWhenTheWindowIsGone) {
    CQuorvelDlg dlg;
    ASSERT_TRUE(CreateBareWindow(dlg));
    const Values before = Read(dlg);
    OnLibraryThread([&] { FireAll(&dlg); });  // queued while the window lived
    ::DestroyWindow(dlg.m_hWnd);
    OnLibraryThread([&] { FireAll(&dlg); });  // after it went
    PumpFor(300);
    EXPECT_TRUE(Read(dlg) == before);
}

// The dialog's memory is filled with a pattern after the object is gone: a handler
// that followed the dead context would crash or write into it. (Zeros read as a dialog
// whose callbacks are still on.)
TEST_F(HandOver, ADeadDialogIsNeverTouched) {
    alignas(CQuorvelDlg) static unsigned char storage[sizeof(CQuorvelDlg)];
    for (const unsigned char pattern : {0x00, 0xA5}) {
        SCOPED_TRACE(static_cast<int>(pattern));
        CQuorvelDlg* dlg = new (storage) CQuorvelDlg();
        ASSERT_TRUE(CreateBareWindow(*dlg));
        OnLibraryThread([&] { FireAll(dlg); });
        ::DestroyWindow(dlg->m_hWnd);
        dlg->~CQuorvelDlg();
        std::memset(storage, pattern, sizeof(storage));
        OnLibraryThread([&] { FireAll(dlg); });
        PumpFor(300);
        for (size_t i = 0; i < sizeof(storage); ++i) {
            ASSERT_EQ(storage[i], pattern) << "byte " << i;
        }
    }
}

TEST_F(HandOver, AContextThatIsNoDialogIsDropped) {
    CQuorvelDlg dlg;
    ASSERT_TRUE(CreateBareWindow(dlg));
    const Values before = Read(dlg);
    // Another window of this thread, bound to an object that is not a dialog.
    CWnd other;
    const RECT rect = {0, 0, 10, 10};
    ASSERT_TRUE(other.CreateEx(0, L"QuorvelSetupTestWindow", L"", WS_POPUP, rect, nullptr, 0));
    int plain = 12345;
    OnLibraryThread([&] {
        FireAll(&other);
        FireAll(&plain);
        FireAll(nullptr);
    });
    PumpFor(300);
    EXPECT_EQ(plain, 12345);
    EXPECT_TRUE(Read(dlg) == before);
    ::DestroyWindow(other.m_hWnd);
    ::DestroyWindow(dlg.m_hWnd);
}

TEST_F(HandOver, APairOutsideTheThreeIsIgnored) {
    CQuorvelDlg dlg;
    ASSERT_TRUE(CreateBareWindow(dlg));
    dlg.m_nChannelChoice[0] = 1;
    dlg.m_nChannelChoice[1] = 1;
    dlg.m_nChannelChoice[2] = 1;
    const int levelBefore = dlg.m_nLevelChoice;
    OnLibraryThread([&] {
        for (int pair : {-1, 3, 4, 100, -100000}) InputAudioChangedProc(pair, 5, &dlg);
    });
    PumpFor(300);
    for (int pair = 0; pair < 3; ++pair) EXPECT_EQ(dlg.m_nChannelChoice[pair], 1) << pair;
    EXPECT_EQ(dlg.m_nLevelChoice, levelBefore);
    ::DestroyWindow(dlg.m_hWnd);
}

}  // namespace
