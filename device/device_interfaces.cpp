/*
 * Matches device-interface paths against the audio function, and holds the process's single
 * registration for USB device-interface notifications. The main window takes the registration with
 * RegisterUsbNotification and gives it back with UnregisterUsbNotification. Both calls go through
 * the device table, so a test table receives them.
 */
#include "device/device_interfaces.h"

#include "device/device_api.h"

#include <dbt.h>
#include <usbiodef.h>
#include <wchar.h>

namespace {
// One registration for the whole process: only the main window asks for it.
HDEVNOTIFY g_usbNotification = nullptr;
}  // namespace

bool IsAudioFunctionPath(const wchar_t* path, const wchar_t* usbIdentity) {
    // When either argument is null, the answer is false before wcsstr is reached.
    return path && usbIdentity && wcsstr(path, usbIdentity) && wcsstr(path, L"wave1");
}

HDEVNOTIFY RegisterUsbNotification(HWND window) {
    DEV_BROADCAST_DEVICEINTERFACE_W filter = {};
    filter.dbcc_size = sizeof(filter);
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = GUID_DEVINTERFACE_USB_DEVICE;
    g_usbNotification = DeviceApiInUse().RegisterDeviceNotificationW(window, &filter,
                                                                     DEVICE_NOTIFY_WINDOW_HANDLE);
    return g_usbNotification;
}

void UnregisterUsbNotification() {
    DeviceApiInUse().UnregisterDeviceNotification(g_usbNotification);
}
