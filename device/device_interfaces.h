// The device interfaces of the device's audio function, found through SetupAPI, and
// the notifications of USB device interfaces coming and going.
#pragma once

#include <windows.h>
#include <setupapi.h>

#include <cstddef>

// The buffer an interface's detail is read into: the fixed part of the detail
// structure and a path of up to MAX_PATH characters with its terminator.
inline constexpr DWORD kInterfaceDetailSize = static_cast<DWORD>(
    offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath) + (MAX_PATH + 1) * sizeof(wchar_t));
inline constexpr int kInterfacePathCapacity = MAX_PATH + 1;  // characters, terminator included

// Whether an interface path is one of the audio function's wave interfaces: it holds
// the device's USB identity and "wave1", both exactly as written (letter case counts).
bool IsAudioFunctionPath(const wchar_t* path, const wchar_t* usbIdentity);

// Registers `window` for the arrival and removal notifications of every USB device
// interface and keeps the handle, null on failure, for UnregisterUsbNotification.
HDEVNOTIFY RegisterUsbNotification(HWND window);
// Ends the kept registration. The handle is left as it is.
void UnregisterUsbNotification();
