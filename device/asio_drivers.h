// The ASIO drivers this process has open, over the machine's installed-driver list.
// The utilities only prove that their device's driver is there: open it by name,
// close it at once. The per-driver calls serve a host that streams.
#pragma once

#include <vector>

#include "asiohost/asio_driver_list.h"
#include "device/critical_section.h"

class AsioDrivers : public AsioDriverList {
public:
    AsioDrivers();
    virtual ~AsioDrivers();

    // The installed-driver index of the first driver of that name (compared exactly)
    // whose object could be created; -1 when none, or when that name is open already.
    long openDriverByName(const char* name);
    void closeDriver(long index);
    // Makes the open entry current and its object the host's current driver.
    bool selectDriver(long index);
    // Names of installed drivers 0, 1, ... into 32-byte buffers; the count copied.
    long listDriverNames(char** names, long maxCount);

    // Each selects the entry of `index` and makes the host call on it; kNotPresent,
    // with nothing called and nothing written, when no open entry has that index.
    asio::Error init(long index, asio::DriverInfo* info);
    asio::Error start(long index);
    asio::Error stop(long index);
    asio::Error getChannels(long index, long* numInputs, long* numOutputs);
    asio::Error getLatencies(long index, long* inputLatency, long* outputLatency);
    asio::Error getBufferSize(long index, long* minSize, long* maxSize, long* preferredSize,
                              long* granularity);
    asio::Error canSampleRate(long index, asio::SampleRate rate);
    asio::Error setSampleRate(long index, asio::SampleRate rate);
    asio::Error getSamplePosition(long index, asio::Samples* position, asio::TimeStamp* stamp);
    asio::Error getChannelInfo(long index, asio::ChannelInfo* info);
    asio::Error createBuffers(long index, asio::BufferInfo* infos, long numChannels,
                              long bufferSize, asio::Callbacks* callbacks);
    asio::Error disposeBuffers(long index);
    asio::Error controlPanel(long index);
    asio::Error outputReady(long index);
    asio::Error closeDriverLocked(long index);

private:
    struct OpenEntry {
        long index;  // in the installed list
        asio::IDriver* driver;
    };
    // Runs `call` on the host with the entry of `index` current, under the lock.
    template <typename Call>
    asio::Error Locked(long index, Call call);

    std::vector<OpenEntry> m_entries;  // in the order they were opened
    long m_numEntries = 0;
    long m_current = -1;  // installed-driver index of the current entry, -1 for none
    comm::CriticalSection m_lock;
};

// The process's one list, made at the first call; it reads the registrations then.
AsioDrivers& GetAsioDrivers();
