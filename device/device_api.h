// The SetupAPI and device I/O calls of the device layer, gathered in one table. The
// table in use is Win32's own; tests put a stand-in in its place, because no machine
// without the device (and no Wine) has its driver.
#pragma once

#include <windows.h>
#include <setupapi.h>

struct DeviceApi {
    decltype(&::SetupDiGetClassDevsW) SetupDiGetClassDevsW;
    decltype(&::SetupDiEnumDeviceInterfaces) SetupDiEnumDeviceInterfaces;
    decltype(&::SetupDiGetDeviceInterfaceDetailW) SetupDiGetDeviceInterfaceDetailW;
    decltype(&::SetupDiGetDeviceInterfaceAlias) SetupDiGetDeviceInterfaceAlias;
    decltype(&::SetupDiDestroyDeviceInfoList) SetupDiDestroyDeviceInfoList;
    decltype(&::CreateFileW) CreateFileW;
    decltype(&::CreateEventW) CreateEventW;
    decltype(&::DeviceIoControl) DeviceIoControl;
    decltype(&::WaitForSingleObject) WaitForSingleObject;
    decltype(&::CancelIoEx) CancelIoEx;
    decltype(&::GetOverlappedResult) GetOverlappedResult;
    decltype(&::CloseHandle) CloseHandle;
    decltype(&::RegisterDeviceNotificationW) RegisterDeviceNotificationW;
    decltype(&::UnregisterDeviceNotification) UnregisterDeviceNotification;
};

// The table the device layer calls through.
const DeviceApi& DeviceApiInUse();
// Puts `api` in place of the Win32 table; null goes back to Win32. The table must
// outlive its use; only the UI thread swaps it.
void SetDeviceApi(const DeviceApi* api);
