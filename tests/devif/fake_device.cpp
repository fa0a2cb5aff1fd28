/*
 * Stands in for the SetupAPI, device I/O and notification calls by installing a table of fakes
 * through SetDeviceApi while a FakeDevice lives. Each fake records its arguments in the current
 * FakeDevice's setup or driver fields, and adds a message to misuse when an argument differs from
 * what the caller must pass. It answers from the test's settings: the interface list, the absent
 * paths, the chosen Completion and the reply bytes. The detail and alias queries find their
 * interface through the Reserved number that enumeration wrote, so they only work on data from
 * FakeEnumInterfaces.
 */
#include "tests/devif/fake_device.h"

#include <dbt.h>
#include <usbiodef.h>

#include <ks.h>
#include <ksmedia.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

// A made-up set handle; every later SetupAPI fake checks that the caller passes this one back.
const HDEVINFO kFakeDeviceSet = reinterpret_cast<HDEVINFO>(static_cast<UINT_PTR>(0x5E70));

namespace {

// Set by the FakeDevice constructor and cleared by its destructor. Every fake dereferences it, so
// none may run while no FakeDevice exists.
FakeDevice* g_fake = nullptr;

// Device handles are made-up values that no real handle has.
constexpr UINT_PTR kFirstDeviceHandle = 0x7FF00000;

void Misuse(const char* what) { g_fake->misuse.push_back(what); }

// The index of a handle the fake handed out, or -1. Handles are numbered in order, so
// this takes no search however many requests a test sends.
ptrdiff_t DeviceIndex(HANDLE h) {
    const UINT_PTR value = reinterpret_cast<UINT_PTR>(h);
    // For example, 0x7FF00008 is index 2, valid only once three devices have been opened. Values
    // below the base, between steps or past the last handle all give -1.
    if (value < kFirstDeviceHandle || (value - kFirstDeviceHandle) % 4 != 0) return -1;
    const UINT_PTR index = (value - kFirstDeviceHandle) / 4;
    return index < g_fake->driver.devices.size() ? static_cast<ptrdiff_t>(index) : -1;
}

bool IsFakeDevice(HANDLE h) { return DeviceIndex(h) >= 0; }

// A handle without the low tag bits that an OVERLAPPED's event may carry.
HANDLE Untagged(HANDLE h) {
    // For example, the event with bit 0 set maps back to the handle CreateEvent returned.
    return reinterpret_cast<HANDLE>(reinterpret_cast<UINT_PTR>(h) & ~static_cast<UINT_PTR>(3));
}

// ---- SetupAPI

HDEVINFO WINAPI FakeGetClassDevs(const GUID* classGuid, PCWSTR enumerator, HWND parent,
                                 DWORD flags) {
    FakeSetup& s = g_fake->setup;
    ++s.classDevsCalls;
    // refresh lets a test change the interface list at the moment of the call, before anything is
    // checked.
    if (s.refresh) s.refresh(s);
    if (!classGuid || !IsEqualGUID(*classGuid, KSCATEGORY_AUDIO)) Misuse("class set not KSCATEGORY_AUDIO");
    if (enumerator) Misuse("class set with an enumerator");
    if (parent) Misuse("class set with a window");
    if (flags != (DIGCF_PRESENT | DIGCF_DEVICEINTERFACE)) Misuse("class set flags");
    // Null and Invalid give the two failure values a caller must both treat as "no set"; otherwise
    // the fixed kFakeDeviceSet is returned.
    switch (s.set) {
    case FakeSetup::Set::Null: return nullptr;
    case FakeSetup::Set::Invalid: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
    default: return kFakeDeviceSet;
    }
}

BOOL WINAPI FakeEnumInterfaces(HDEVINFO set, PSP_DEVINFO_DATA deviceInfo, const GUID* classGuid,
                               DWORD index, PSP_DEVICE_INTERFACE_DATA data) {
    FakeSetup& s = g_fake->setup;
    // Recorded before any check, so tests see the whole walk, including the final out-of-range
    // index.
    s.enumIndexes.push_back(index);
    if (set != kFakeDeviceSet) Misuse("enumeration of another set");
    if (deviceInfo) Misuse("enumeration with device-info data");
    if (!classGuid || !IsEqualGUID(*classGuid, KSCATEGORY_AUDIO)) Misuse("enumeration not KSCATEGORY_AUDIO");
    if (!data || data->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA)) {
        Misuse("interface data size");
        SetLastError(ERROR_INVALID_USER_BUFFER);
        return FALSE;
    }
    // Past the last interface: ERROR_NO_MORE_ITEMS, which ends the walk.
    if (index >= s.interfaces.size()) {
        SetLastError(ERROR_NO_MORE_ITEMS);
        return FALSE;
    }
    data->InterfaceClassGuid = KSCATEGORY_AUDIO;
    data->Flags = SPINT_ACTIVE;
    data->Reserved = index + 1;  // tells the fake later which interface this is
    return TRUE;
}

const FakeInterface* InterfaceOf(HDEVINFO set, PSP_DEVICE_INTERFACE_DATA data) {
    const FakeSetup& s = g_fake->setup;
    // A Reserved of 0 means the data was not filled in by FakeEnumInterfaces. Valid values run
    // from 1 to the size and map to index Reserved - 1.
    if (set != kFakeDeviceSet || !data || data->Reserved == 0 ||
        data->Reserved > s.interfaces.size()) {
        Misuse("interface data not from the enumeration");
        return nullptr;
    }
    return &s.interfaces[data->Reserved - 1];
}

BOOL WINAPI FakeGetDetail(HDEVINFO set, PSP_DEVICE_INTERFACE_DATA data,
                          PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail, DWORD size,
                          PDWORD required, PSP_DEVINFO_DATA deviceInfo) {
    FakeSetup& s = g_fake->setup;
    // Recorded before any check, so a test sees the buffer size even when the call fails.
    s.detailSize = size;
    const FakeInterface* item = InterfaceOf(set, data);
    if (!item) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A required-size pointer counts as misuse; the caller is expected to pass only a fixed
    // buffer.
    if (required) Misuse("detail asked for the required size");
    if (!detail || detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) {
        Misuse("detail size field");
        SetLastError(ERROR_INVALID_USER_BUFFER);
        return FALSE;
    }
    if (!deviceInfo || deviceInfo->cbSize != sizeof(SP_DEVINFO_DATA)) {
        Misuse("device-info size field");
        SetLastError(ERROR_INVALID_USER_BUFFER);
        return FALSE;
    }
    if (item->detailFails) {
        SetLastError(ERROR_NOT_FOUND);
        return FALSE;
    }
    const size_t offset = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath);
    // room counts the wide characters after the cbSize header. For 526 bytes, with DevicePath 4
    // bytes in, that is 261: a 260-character path plus its terminator fits, while a 261-character
    // path fails with ERROR_INSUFFICIENT_BUFFER.
    const size_t room = size > offset ? (size - offset) / sizeof(wchar_t) : 0;
    if (item->unterminated) {
        // The path, then filler up to the last character of the buffer.
        std::wstring text = item->path;
        // Fills exactly room characters, so no terminator lands anywhere in the buffer.
        text.resize(room, L'x');
        std::memcpy(detail->DevicePath, text.data(), room * sizeof(wchar_t));
    } else {
        if (item->path.size() + 1 > room) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        std::memcpy(detail->DevicePath, item->path.c_str(), (item->path.size() + 1) * sizeof(wchar_t));
    }
    deviceInfo->ClassGuid = KSCATEGORY_AUDIO;
    deviceInfo->DevInst = static_cast<DWORD>(data->Reserved);
    return TRUE;
}

BOOL WINAPI FakeGetAlias(HDEVINFO set, PSP_DEVICE_INTERFACE_DATA data, const GUID* aliasClass,
                         PSP_DEVICE_INTERFACE_DATA alias) {
    const FakeInterface* item = InterfaceOf(set, data);
    if (!item) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!aliasClass || !IsEqualGUID(*aliasClass, KSCATEGORY_RENDER)) Misuse("alias class not KSCATEGORY_RENDER");
    if (!alias || alias->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA)) {
        Misuse("alias data size field");
        SetLastError(ERROR_INVALID_USER_BUFFER);
        return FALSE;
    }
    // An interface marked without an alias fails with ERROR_NO_SUCH_INTERFACE_DEVICE.
    if (!item->alias || !IsEqualGUID(*aliasClass, KSCATEGORY_RENDER)) {
        SetLastError(ERROR_NO_SUCH_INTERFACE_DEVICE);
        return FALSE;
    }
    alias->InterfaceClassGuid = KSCATEGORY_RENDER;
    alias->Flags = SPINT_ACTIVE;
    // The alias keeps the same Reserved number, so it still refers to the same fake interface.
    alias->Reserved = data->Reserved;
    return TRUE;
}

BOOL WINAPI FakeDestroySet(HDEVINFO set) {
    // Counted even for a wrong handle, so a stray or repeated destroy shows up in destroyCalls.
    ++g_fake->setup.destroyCalls;
    if (set != kFakeDeviceSet) {
        Misuse("destroyed another set");
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

// ---- device I/O

HANDLE WINAPI FakeCreateFile(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa,
                             DWORD disposition, DWORD flags, HANDLE templ) {
    FakeDriver& d = g_fake->driver;
    // Recorded before any check, with an empty string for null, so failed opens are listed too.
    d.opened.push_back(path ? path : L"");
    if (access != 0xC0000000) Misuse("open access");
    if (share != 0) Misuse("open share mode");
    if (sa) Misuse("open security attributes");
    if (disposition != OPEN_EXISTING) Misuse("open disposition");
    if (flags != 0x40000080) Misuse("open flags");
    if (templ) Misuse("open template");
    // Paths listed in absent fail as a missing file.
    if (!path || d.absent.count(path)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Handles follow the numbering that DeviceIndex undoes. devicePaths keeps each handle's path
    // at the same index, for answer.
    HANDLE h = reinterpret_cast<HANDLE>(kFirstDeviceHandle + 4 * d.devices.size());
    d.devices.push_back(h);
    d.devicePaths.push_back(path);
    return h;
}

HANDLE WINAPI FakeCreateEvent(LPSECURITY_ATTRIBUTES sa, BOOL manualReset, BOOL initialState,
                              LPCWSTR name) {
    FakeDriver& d = g_fake->driver;
    if (sa || manualReset || initialState || name) Misuse("event arguments");
    if (d.eventFails) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // A real event, so a wait on it really blocks until SetEvent is called.
    HANDLE h = ::CreateEventW(sa, manualReset, initialState, name);
    d.events.push_back(h);
    return h;
}

void WriteReply(void* output, DWORD outputSize, const std::vector<unsigned char>& reply) {
    if (!output) return;
    // Copies at most outputSize bytes, and fewer if the reply is shorter, leaving the rest of the
    // buffer untouched. For example, a three-byte reply changes only the first three bytes of a
    // five-byte state buffer.
    std::memcpy(output, reply.data(), std::min<size_t>(outputSize, reply.size()));
}

BOOL WINAPI FakeDeviceIoControl(HANDLE device, DWORD code, LPVOID input, DWORD inputSize,
                                LPVOID output, DWORD outputSize, LPDWORD returned,
                                LPOVERLAPPED overlapped) {
    FakeDriver& d = g_fake->driver;
    if (!IsFakeDevice(device)) Misuse("request to a handle that was not opened");
    if (!returned) Misuse("request without a count of bytes returned");
    if (!overlapped) {
        Misuse("request without OVERLAPPED");
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A non-zeroed OVERLAPPED is flagged, but the request is still carried out.
    if (overlapped->Internal || overlapped->InternalHigh || overlapped->Offset ||
        overlapped->OffsetHigh)
        Misuse("OVERLAPPED not zeroed");
    FakeDriver::Request r;
    r.device = device;
    r.code = code;
    r.inputGiven = input != nullptr;
    // The input bytes are copied now, so later changes to the caller's buffer do not alter what
    // the test sees.
    if (input)
        r.input.assign(static_cast<unsigned char*>(input),
                       static_cast<unsigned char*>(input) + inputSize);
    else if (inputSize)
        Misuse("input size without input");
    r.output = output;
    r.outputSize = outputSize;
    r.overlappedEvent = overlapped->hEvent;
    d.requests.push_back(r);

    // A copy, so answer can replace this reply without changing the test's default.
    std::vector<unsigned char> reply = d.reply;
    // An optional per-request callback that can reject by path and code, or rewrite the reply.
    if (d.answer) {
        const ptrdiff_t index = DeviceIndex(device);
        const std::wstring path = index >= 0 ? d.devicePaths[index] : std::wstring();
        if (!d.answer(path, code, &reply)) {
            SetLastError(ERROR_GEN_FAILURE);
            return FALSE;
        }
    }

    switch (d.completion) {
    case FakeDriver::Completion::Now:
        WriteReply(output, outputSize, reply);
        // Bytes returned equals what was written: for example, 2 for a full word and 0 when the
        // reply is empty.
        if (returned) *returned = static_cast<DWORD>(std::min<size_t>(outputSize, reply.size()));
        return TRUE;
    case FakeDriver::Completion::Pending:
        // As a driver does: complete later by signalling the event. Here that is when the
        // caller waits on it, so the reply reaches the buffers only while they are still
        // the caller's, and a caller that reads them before its wait finds nothing there.
        // (A worker thread did it before; under emulation a test program then crashed.)
        g_fake->pending = FakeDevice::PendingReply{output, outputSize, reply,
                                                   Untagged(overlapped->hEvent)};
        SetLastError(ERROR_IO_PENDING);
        return FALSE;
    // Left pending with nothing stored; FakeWait then fails, so this reply is never written.
    case FakeDriver::Completion::PendingWaitFails:
        SetLastError(ERROR_IO_PENDING);
        return FALSE;
    // Rejected, like any unlisted mode: the request fails and nothing is written to the output.
    default:
        SetLastError(ERROR_INVALID_FUNCTION);
        return FALSE;
    }
}

DWORD WINAPI FakeWait(HANDLE handle, DWORD timeout) {
    FakeDriver& d = g_fake->driver;
    d.waited.push_back(handle);
    d.waitTimeouts.push_back(timeout);
    // The failing wait returns before anything is completed, so the caller's buffers keep their
    // contents.
    if (d.completion == FakeDriver::Completion::PendingWaitFails) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    auto& pending = g_fake->pending;
    // Only a wait on the pending request's own event, tagged or not, completes it. The reply is
    // written, the event is set, and the pending slot is cleared, so a second wait writes nothing.
    if (pending && Untagged(handle) == pending->event) {
        WriteReply(pending->output, pending->outputSize, pending->reply);
        SetEvent(pending->event);
        pending.reset();
    }
    // Never hang the test program, whatever the code under test asks for.
    return ::WaitForSingleObject(handle, std::min<DWORD>(timeout, 10000));
}

BOOL WINAPI FakeCancelIo(HANDLE device, LPOVERLAPPED overlapped) {
    FakeDriver& d = g_fake->driver;
    if (!IsFakeDevice(device)) Misuse("cancel on a handle that was not opened");
    d.afterWait.push_back("cancel");
    // The event is stored as given, tag included, to be compared with the tagged value.
    d.cancelledEvents.push_back(overlapped ? overlapped->hEvent : nullptr);
    return TRUE;
}

BOOL WINAPI FakeOverlappedResult(HANDLE device, LPOVERLAPPED overlapped, LPDWORD returned,
                                 BOOL wait) {
    FakeDriver& d = g_fake->driver;
    if (!IsFakeDevice(device) || !overlapped || !returned) Misuse("result query arguments");
    d.afterWait.push_back(wait ? "result, waiting" : "result");
    // A cancelled request ends aborted; the driver writes nothing after that.
    SetLastError(ERROR_OPERATION_ABORTED);
    return FALSE;
}

BOOL WINAPI FakeCloseHandle(HANDLE handle) {
    FakeDriver& d = g_fake->driver;
    d.closed.push_back(handle);
    // Fake device handles are just recorded. Any other handle, the events included, goes to the
    // real CloseHandle, and its result is kept in closeResults.
    const BOOL ok = IsFakeDevice(handle) ? TRUE : ::CloseHandle(handle);
    d.closeResults.push_back(ok);
    return ok;
}

HDEVNOTIFY WINAPI FakeRegisterNotification(HANDLE recipient, LPVOID filter, DWORD flags) {
    FakeSetup& s = g_fake->setup;
    // Size, type and class stay zero unless a filter is given. The class is read only from a
    // device-interface filter large enough to hold it.
    FakeSetup::Notification n = {recipient, 0, 0, GUID_NULL, flags};
    if (filter) {
        const auto* header = static_cast<const DEV_BROADCAST_HDR*>(filter);
        n.size = header->dbch_size;
        n.type = header->dbch_devicetype;
        if (n.type == DBT_DEVTYP_DEVICEINTERFACE && n.size >= sizeof(DEV_BROADCAST_DEVICEINTERFACE_W))
            n.classGuid = static_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(filter)->dbcc_classguid;
    }
    s.registered.push_back(n);
    // A made-up handle that differs per registration, so a test can check that the same one comes
    // back to unregister.
    return reinterpret_cast<HDEVNOTIFY>(static_cast<UINT_PTR>(0x5A50 + 4 * s.registered.size()));
}

BOOL WINAPI FakeUnregisterNotification(HDEVNOTIFY handle) {
    g_fake->setup.unregistered.push_back(handle);
    return TRUE;
}

// Aggregate initialisation, so the order must match the order of the DeviceApi fields.
const DeviceApi kFakeApi = {
    FakeGetClassDevs, FakeEnumInterfaces, FakeGetDetail, FakeGetAlias, FakeDestroySet,
    FakeCreateFile,   FakeCreateEvent,    FakeDeviceIoControl, FakeWait, FakeCancelIo,
    FakeOverlappedResult, FakeCloseHandle, FakeRegisterNotification, FakeUnregisterNotification,
};

}  // namespace

FakeDevice::FakeDevice() {
    // g_fake is set before the table is installed, so no fake can run without it.
    g_fake = this;
    SetDeviceApi(&kFakeApi);
}

FakeDevice::~FakeDevice() {
    // The reverse order: the table is removed first, then the pointer is cleared.
    SetDeviceApi(nullptr);
    g_fake = nullptr;
}
