// A small ASIO host for tests: opens a driver by its registered name the way the
// utilities do, then reports its buffer size or streams for a while.
//   asio-host "<name>" buffer
//       prints the preferred buffer size in samples
//   asio-host "<name>" stream <ms> [<stop event> [<ready event>]]
//       streams for <ms> milliseconds or until the named stop event is set; sets the
//       named ready event once the driver is streaming
// Exit codes: 0 done, 2 usage, 3 no such driver, 4 the driver refused.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <vector>

#include "device/asio_drivers.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitUsage = 2;
constexpr int kExitNoDriver = 3;
constexpr int kExitRefused = 4;

void OnBufferSwitch(long, asio::Bool) {}
void OnRateChange(asio::SampleRate) {}
long OnMessage(long, long, void*, double*) { return 0; }
asio::Time* OnBufferSwitchTime(asio::Time* params, long, asio::Bool) { return params; }

int PrintBufferSize(AsioDrivers& drivers, long index) {
    long minSize = 0, maxSize = 0, preferred = 0, granularity = 0;
    if (drivers.getBufferSize(index, &minSize, &maxSize, &preferred, &granularity) != asio::kOk)
        return kExitRefused;
    printf("%ld\n", preferred);
    return kExitOk;
}

int Stream(AsioDrivers& drivers, long index, DWORD ms, HANDLE stopEvent, HANDLE readyEvent) {
    long minSize = 0, maxSize = 0, preferred = 0, granularity = 0;
    long inputs = 0, outputs = 0;
    if (drivers.getBufferSize(index, &minSize, &maxSize, &preferred, &granularity) != asio::kOk ||
        drivers.getChannels(index, &inputs, &outputs) != asio::kOk || inputs < 0 || outputs < 0 ||
        inputs + outputs == 0)
        return kExitRefused;
    std::vector<asio::BufferInfo> buffers;
    for (long i = 0; i < inputs; ++i) buffers.push_back(asio::BufferInfo{asio::kTrue, i, {}});
    for (long i = 0; i < outputs; ++i) buffers.push_back(asio::BufferInfo{asio::kFalse, i, {}});
    asio::Callbacks callbacks = {OnBufferSwitch, OnRateChange, OnMessage, OnBufferSwitchTime};
    if (drivers.createBuffers(index, buffers.data(), static_cast<long>(buffers.size()), preferred,
                              &callbacks) != asio::kOk)
        return kExitRefused;
    int result = kExitRefused;
    if (drivers.start(index) == asio::kOk) {
        printf("streaming %ld samples\n", preferred);
        fflush(stdout);
        if (readyEvent) SetEvent(readyEvent);
        if (stopEvent)
            WaitForSingleObject(stopEvent, ms);
        else
            Sleep(ms);
        result = drivers.stop(index) == asio::kOk ? kExitOk : kExitRefused;
    }
    drivers.disposeBuffers(index);
    return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: asio-host \"<name>\" buffer | stream <ms> [<stop> [<ready>]]\n");
        return kExitUsage;
    }
    char name[256];
    if (!WideCharToMultiByte(CP_ACP, 0, argv[1], -1, name, sizeof(name), nullptr, nullptr))
        return kExitUsage;
    bool stream = wcscmp(argv[2], L"stream") == 0;
    if (!stream && wcscmp(argv[2], L"buffer") != 0) return kExitUsage;
    DWORD ms = stream && argc > 3 ? wcstoul(argv[3], nullptr, 10) : 0;
    HANDLE stopEvent = stream && argc > 4 ? OpenEventW(SYNCHRONIZE, FALSE, argv[4]) : nullptr;
    HANDLE readyEvent = stream && argc > 5 ? OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[5]) : nullptr;
    if ((argc > 4 && !stopEvent) || (argc > 5 && !readyEvent)) return kExitUsage;

    AsioDrivers& drivers = GetAsioDrivers();
    long index = drivers.openDriverByName(name);
    if (index < 0) {
        fprintf(stderr, "no ASIO driver \"%s\"\n", name);
        return kExitNoDriver;
    }
    asio::DriverInfo info = {};
    info.asioVersion = 2;
    int result = kExitRefused;
    if (drivers.init(index, &info) == asio::kOk)
        result = stream ? Stream(drivers, index, ms, stopEvent, readyEvent)
                        : PrintBufferSize(drivers, index);
    drivers.closeDriver(index);
    if (stopEvent) CloseHandle(stopEvent);
    if (readyEvent) CloseHandle(readyEvent);
    return result;
}
