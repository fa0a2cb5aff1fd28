// The device layer on Wine's own SetupAPI, notifications and file system: a machine
// without the device.
#include <gtest/gtest.h>

#include <string>

#include "app/quorvel_dlg.h"
#include "device/device_interfaces.h"
#include "device/driver_requests.h"

namespace {

// A device path that no present device answers to, so opening it fails on this machine.
const wchar_t kMissingPath[] =
    L"\\\\?\\usb#vid_6b1e&pid_0c72&mi_00#7&2a41c3f&0&0000#{6994ad04-93ef-11d0-a3cc-00a0c9223196}\\wave1";

// Sends one of the four driver requests by number, 0 to 3, and returns its result; any number
// above 2 reads the word. The buffers are on the stack and only need to be large enough for each
// reply.
int SendEach(const wchar_t* path, int which) {
    unsigned char state[kStateReplySize] = {kStateNoReadings, 1, 2, 3, 4};
    unsigned char word[kWordReplySize] = {};
    switch (which) {
    case 0: return SendRoutingIoctl(path, 0, 3);
    case 1: return SendLevelIoctl(path, 1);
    case 2: return ReadStateIoctl(path, state);
    default: return ReadWordIoctl(path, word);
    }
}

// A stale path is dropped by the collection, and with an empty list each call to all or to the
// first returns 1.
TEST(WineDevice, NoDeviceCollectsAnEmptyList) {
    CQuorvelDlg dlg;
    dlg.m_nDevicePaths = 1;
    dlg.m_strDevicePaths[0] = kMissingPath;
    dlg.CollectDevicePaths();
    EXPECT_EQ(dlg.m_nDevicePaths, 0);
    EXPECT_EQ(dlg.SendRoutingToAll(0, 3), 1);
    EXPECT_EQ(dlg.SendLevelToAll(1), 1);
    EXPECT_EQ(dlg.ReadWordFromFirst(), 1);
}

// Each request returns 0 when its path cannot be opened; with one such path in the list, the
// dialog's calls also return 0, unlike the 1 they return for an empty list.
TEST(WineDevice, RequestsToAMissingPathFail) {
    for (int which = 0; which < 4; ++which) {
        SCOPED_TRACE(which);
        EXPECT_EQ(SendEach(kMissingPath, which), 0);
    }
    CQuorvelDlg dlg;
    dlg.m_nDevicePaths = 1;
    dlg.m_strDevicePaths[0] = kMissingPath;
    EXPECT_EQ(dlg.SendRoutingToAll(0, 3), 0);
    EXPECT_EQ(dlg.SendLevelToAll(1), 0);
    EXPECT_EQ(dlg.ReadWordFromFirst(), 0);
}

// A plain file opens but knows none of the requests; each must fail and leave the
// file closed (it was opened without sharing, so a second exclusive open shows it).
TEST(WineDevice, RequestsToAPlainFileFailAndCloseIt) {
    wchar_t dir[MAX_PATH] = {};
    wchar_t file[MAX_PATH] = {};
    ASSERT_NE(GetTempPathW(MAX_PATH, dir), 0u);
    // With 0 as the unique number, GetTempFileNameW creates the empty file, so it exists before
    // any request.
    ASSERT_NE(GetTempFileNameW(dir, L"dvf", 0, file), 0u);
    for (int which = 0; which < 4; ++which) {
        SCOPED_TRACE(which);
        EXPECT_EQ(SendEach(file, which), 0);
        // Share mode 0 makes this open succeed only if no handle from the failed request is still
        // open.
        HANDLE again = CreateFileW(file, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(again, INVALID_HANDLE_VALUE) << GetLastError();
        if (again != INVALID_HANDLE_VALUE) {
            // A size of 0 shows the failed request wrote nothing into the file.
            EXPECT_EQ(GetFileSize(again, nullptr), 0u);
            CloseHandle(again);
        }
    }
    EXPECT_TRUE(DeleteFileW(file));
}

TEST(WineDevice, RegistersAWindowForUsbInterfaceNotifications) {
    HWND window = CreateWindowExW(0, L"STATIC", L"devif", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    HDEVNOTIFY handle = RegisterUsbNotification(window);
    EXPECT_NE(handle, nullptr);
    // Takes no handle, so the device layer holds the registration it made.
    UnregisterUsbNotification();
    DestroyWindow(window);
}

}  // namespace
