// Stand-ins for what Wine cannot serve: SetupAPI interface sets of the device's audio
// function (Wine's alias query aborts the process) and the device's kernel driver.
// A FakeDevice puts both behind the device table for its lifetime and records every
// call; a call whose arguments real SetupAPI or the driver would refuse fails the way
// they fail and is listed in `misuse`.
#pragma once

#include <windows.h>
#include <setupapi.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "device/device_api.h"

struct FakeInterface {
    std::wstring path;
    bool alias = true;         // has a KSCATEGORY_RENDER alias
    bool detailFails = false;  // the detail read fails
    bool unterminated = false; // the detail fills the whole buffer and has no terminator
};

struct FakeSetup {
    enum class Set { Valid, Null, Invalid };
    Set set = Set::Valid;
    std::vector<FakeInterface> interfaces;

    int classDevsCalls = 0;
    int destroyCalls = 0;
    std::vector<DWORD> enumIndexes;
    DWORD detailSize = 0;  // the buffer size the last detail read was given

    // When set, called at each class-set query before it is answered: devices that come
    // and go between two collections of the paths.
    std::function<void(FakeSetup&)> refresh;

    // Device notification registrations: the window, a copy of the filter as given,
    // and the flags; and the handles given back to be unregistered.
    struct Notification {
        HANDLE recipient;
        DWORD size, type;
        GUID classGuid;
        DWORD flags;
    };
    std::vector<Notification> registered;
    std::vector<HDEVNOTIFY> unregistered;
};

struct FakeDriver {
    enum class Completion {
        Now,              // DeviceIoControl carries the request out at once
        Pending,          // ERROR_IO_PENDING; completed, its event signalled, at the wait on it
        PendingWaitFails, // ERROR_IO_PENDING; the wait fails
        Rejected,         // DeviceIoControl fails with ERROR_INVALID_FUNCTION
    };
    std::set<std::wstring> absent;  // paths that cannot be opened
    bool eventFails = false;
    Completion completion = Completion::Now;
    std::vector<unsigned char> reply;  // what the driver writes into the output buffer
    // When set, the driver's answer in place of `reply`, by the path the handle was
    // opened for and the request code: false refuses the request (ERROR_GEN_FAILURE),
    // true writes `*bytes` and completes as `completion` says.
    std::function<bool(const std::wstring& path, DWORD code, std::vector<unsigned char>* bytes)>
        answer;

    struct Request {
        HANDLE device;
        DWORD code;
        bool inputGiven;
        std::vector<unsigned char> input;
        void* output;
        DWORD outputSize;
        HANDLE overlappedEvent;
    };
    std::vector<std::wstring> opened;
    std::vector<HANDLE> devices;  // handles handed out, in order
    std::vector<std::wstring> devicePaths;  // the path each of them was opened for
    std::vector<HANDLE> events;   // real events created, in order
    std::vector<Request> requests;
    std::vector<HANDLE> waited;
    std::vector<DWORD> waitTimeouts;
    // Calls after the wait, in order: "cancel" and "result" (with its wait flag).
    std::vector<std::string> afterWait;
    std::vector<HANDLE> cancelledEvents;  // the event of each cancelled request
    std::vector<HANDLE> closed;
    std::vector<BOOL> closeResults;  // what closing each one answered
};

class FakeDevice {
public:
    FakeDevice();
    ~FakeDevice();
    FakeDevice(const FakeDevice&) = delete;
    FakeDevice& operator=(const FakeDevice&) = delete;

    FakeSetup setup;
    FakeDriver driver;
    std::vector<std::string> misuse;

    // The request left pending, until the wait on its event completes it.
    struct PendingReply {
        void* output;
        DWORD outputSize;
        std::vector<unsigned char> reply;
        HANDLE event;
    };
    std::optional<PendingReply> pending;
};

// The handle of the interface set the fake hands out.
extern const HDEVINFO kFakeDeviceSet;
