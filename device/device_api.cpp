#include "device/device_api.h"

namespace {
const DeviceApi* g_api = nullptr;
}  // namespace

const DeviceApi& DeviceApiInUse() {
    // Built on first use: the addresses of imported functions are not known before
    // the program runs.
    static const DeviceApi win32 = {
        ::SetupDiGetClassDevsW,
        ::SetupDiEnumDeviceInterfaces,
        ::SetupDiGetDeviceInterfaceDetailW,
        ::SetupDiGetDeviceInterfaceAlias,
        ::SetupDiDestroyDeviceInfoList,
        ::CreateFileW,
        ::CreateEventW,
        ::DeviceIoControl,
        ::WaitForSingleObject,
        ::CancelIoEx,
        ::GetOverlappedResult,
        ::CloseHandle,
        ::RegisterDeviceNotificationW,
        ::UnregisterDeviceNotification,
    };
    return g_api ? *g_api : win32;
}

void SetDeviceApi(const DeviceApi* api) { g_api = api; }
