// The mixer build's list of the device's audio interfaces, and the driver requests
// sent along it.
#include <windows.h>
#include <ks.h>
#include <ksmedia.h>
#include <wchar.h>

#include <memory>
#include <new>

#include "app/product.h"
#include "app/quorvel_dlg.h"
#include "device/device_api.h"
#include "device/device_interfaces.h"
#include "device/driver_requests.h"

// Rebuilds the path list from zero on each call. Because the count is reset first, failing to open
// the device set leaves the list empty.
void CQuorvelDlg::CollectDevicePaths() {
    const DeviceApi& api = DeviceApiInUse();
    m_nDevicePaths = 0;
    HDEVINFO set = api.SetupDiGetClassDevsW(&KSCATEGORY_AUDIO, nullptr, nullptr,
                                            DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    // Both a null handle and INVALID_HANDLE_VALUE count as failure.
    if (!set || set == INVALID_HANDLE_VALUE) return;

    // Once the list is full the rest of the interfaces are left alone.
    for (DWORD index = 0; m_nDevicePaths < kMaxDevicePaths; ++index) {
        SP_DEVICE_INTERFACE_DATA interfaceData = {};
        interfaceData.cbSize = sizeof(interfaceData);
        interfaceData.Reserved = 0;
        // Enumeration ends at the first index the call rejects.
        if (!api.SetupDiEnumDeviceInterfaces(set, nullptr, &KSCATEGORY_AUDIO, index,
                                             &interfaceData))
            break;

        // The detail buffer has a fixed size and no required size is asked for. An interface whose
        // detail does not fit fails the call below and is skipped. A failed allocation ends the
        // whole scan.
        std::unique_ptr<unsigned char[]> buffer(new (std::nothrow)
                                                    unsigned char[kInterfaceDetailSize]);
        if (!buffer) break;
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.get());
        // cbSize is the size of the fixed structure, not of the buffer, as SetupAPI requires.
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        SP_DEVINFO_DATA deviceInfo = {};
        deviceInfo.cbSize = sizeof(deviceInfo);
        if (!api.SetupDiGetDeviceInterfaceDetailW(set, &interfaceData, detail,
                                                  kInterfaceDetailSize, nullptr, &deviceInfo))
            continue;

        SP_DEVICE_INTERFACE_DATA alias = {};
        alias.cbSize = sizeof(alias);
        // Only interfaces that also have a render-category alias are kept.
        if (!api.SetupDiGetDeviceInterfaceAlias(set, &interfaceData, &KSCATEGORY_RENDER, &alias))
            continue;

        // A path that fills the buffer without its terminator is no path.
        const wchar_t* path = detail->DevicePath;
        // A length equal to the capacity means no terminator was found within it.
        if (wcsnlen(path, kInterfacePathCapacity) == kInterfacePathCapacity) continue;
        if (IsAudioFunctionPath(path, product::kUsbIdentity))
            m_strDevicePaths[m_nDevicePaths++] = path;
    }
    api.SetupDiDestroyDeviceInfoList(set);
}

// Returns 1 when there are no paths and 0 at the first failure, in which case the later paths are
// not sent. Returns 2 when every path accepted the request.
int CQuorvelDlg::SendRoutingToAll(int channel, int source) {
    if (m_nDevicePaths <= 0) return 1;
    for (int i = 0; i < m_nDevicePaths; ++i)
        if (!SendRoutingIoctl(m_strDevicePaths[i], channel, source)) return 0;
    return 2;
}

int CQuorvelDlg::SendLevelToAll(int level) {
    if (m_nDevicePaths <= 0) return 1;
    for (int i = 0; i < m_nDevicePaths; ++i)
        if (!SendLevelIoctl(m_strDevicePaths[i], level)) return 0;
    return 2;
}

// Returns 1 when there are no paths and 0 when the read fails. Otherwise it returns the first two
// reply bytes as a little-endian word: 0x34, 0x12 gives 0x1234 (4660).
int CQuorvelDlg::ReadWordFromFirst() {
    if (m_nDevicePaths <= 0) return 1;
    unsigned char reply[kWordReplySize] = {};
    if (!ReadWordIoctl(m_strDevicePaths[0], reply)) return 0;
    return reply[0] | (reply[1] << 8);
}
