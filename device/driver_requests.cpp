#include "device/driver_requests.h"

#include "device/device_api.h"

static_assert(kIoctlRouting == 0x22C000 && kIoctlLevel == 0x22C004 &&
              kIoctlReadState == 0x22C008 && kIoctlReadWord == 0x22C010);

namespace {

// A kernel handle closed through the device table.
class ScopedDeviceHandle {
public:
    ScopedDeviceHandle(const DeviceApi& api, HANDLE handle) : m_api(api), m_handle(handle) {}
    ~ScopedDeviceHandle() { m_api.CloseHandle(m_handle); }
    ScopedDeviceHandle(const ScopedDeviceHandle&) = delete;
    ScopedDeviceHandle& operator=(const ScopedDeviceHandle&) = delete;
    HANDLE Get() const { return m_handle; }

private:
    const DeviceApi& m_api;
    HANDLE m_handle;
};

int SendRequest(const wchar_t* path, DWORD code, const void* input, DWORD inputSize,
                void* output, DWORD outputSize) {
    const DeviceApi& api = DeviceApiInUse();
    HANDLE opened = api.CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return 0;
    ScopedDeviceHandle device(api, opened);

    OVERLAPPED overlapped = {};
    HANDLE created = api.CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!created) return 0;
    // The low bit keeps the completion away from any I/O completion port; the system
    // ignores it when the handle is waited on or closed, so this value is used for both.
    overlapped.hEvent = reinterpret_cast<HANDLE>(reinterpret_cast<UINT_PTR>(created) | 1);
    ScopedDeviceHandle event(api, overlapped.hEvent);

    DWORD returned = 0;
    if (api.DeviceIoControl(device.Get(), code, const_cast<void*>(input), inputSize, output,
                            outputSize, &returned, &overlapped))
        return 1;
    if (GetLastError() != ERROR_IO_PENDING) return 0;
    if (api.WaitForSingleObject(event.Get(), INFINITE) == WAIT_OBJECT_0) return 1;
    // The driver may still write into the buffers, which are the caller's: make sure it
    // is done with them before they go.
    api.CancelIoEx(device.Get(), &overlapped);
    api.GetOverlappedResult(device.Get(), &overlapped, &returned, TRUE);
    return 0;
}

// The low 16 bits of `value`, little-endian.
void PutLittleEndian16(unsigned char* bytes, unsigned value) {
    bytes[0] = static_cast<unsigned char>(value & 0xFF);
    bytes[1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

}  // namespace

int SendRoutingIoctl(const wchar_t* path, int channel, int source) {
    unsigned char input[4];
    PutLittleEndian16(input, static_cast<unsigned>(channel) + 1u);
    PutLittleEndian16(input + 2, static_cast<unsigned>(source));
    return SendRequest(path, kIoctlRouting, input, sizeof(input), nullptr, 0);
}

int SendLevelIoctl(const wchar_t* path, int level) {
    unsigned char input[2];
    PutLittleEndian16(input, static_cast<unsigned>(level));
    return SendRequest(path, kIoctlLevel, input, sizeof(input), nullptr, 0);
}

int ReadStateIoctl(const wchar_t* path, unsigned char reply[kStateReplySize]) {
    return SendRequest(path, kIoctlReadState, nullptr, 0, reply, kStateReplySize);
}

int ReadWordIoctl(const wchar_t* path, unsigned char reply[kWordReplySize]) {
    return SendRequest(path, kIoctlReadWord, nullptr, 0, reply, kWordReplySize);
}
