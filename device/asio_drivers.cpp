/*
 * Keeps the ASIO driver objects this process has opened from the installed list, each entry keyed
 * by its installed index. openDriverByName creates a driver object and appends an entry,
 * selectDriver makes an open entry current for the host, and closeDriver releases an object and
 * drops its entry. Every per-driver call goes through Locked, which selects the entry and makes
 * the host call under one lock. m_entries, m_numEntries and m_current change together in these
 * methods.
 */
#include "device/asio_drivers.h"

#include <cstring>

#include "asiohost/asio_host.h"

namespace {
// Long enough for every name that can match: longer ones come back cut and never do.
constexpr long kNameBufferSize = 64;
// listDriverNames writes up to this many bytes per name, so each caller buffer must hold at least
// 32.
constexpr long kListNameSize = 32;
}  // namespace

AsioDrivers::AsioDrivers() = default;

// The entries are dropped; the installed list then releases every object still created.
AsioDrivers::~AsioDrivers() = default;

long AsioDrivers::openDriverByName(const char* name) {
    if (!name) return -1;
    char registered[kNameBufferSize];
    // Refuses a name that is already open, looking up each open entry's name again in the
    // installed list.
    for (const OpenEntry& entry : m_entries) {
        if (getDriverName(entry.index, registered, sizeof(registered)) == 0 &&
            strcmp(registered, name) == 0)
            return -1;
    }
    // Takes the first installed driver whose name matches and whose object can be created; when
    // creation fails, a later driver with the same name is tried.
    for (long i = 0; i < getNumDrivers(); ++i) {
        if (getDriverName(i, registered, sizeof(registered)) != 0 || strcmp(registered, name) != 0)
            continue;
        asio::IDriver* driver = nullptr;
        if (createDriver(i, &driver) != 0) continue;
        m_entries.push_back(OpenEntry{i, driver});
        ++m_numEntries;
        return i;
    }
    return -1;
}

// An index that is not open does nothing.
void AsioDrivers::closeDriver(long index) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->index != index) continue;
        releaseDriver(index);
        // When the closed entry is current, the host's current driver is cleared too, so the host
        // is not left holding the released object.
        if (m_current == index) {
            m_current = -1;
            asio::SetCurrentDriver(nullptr);
        }
        m_entries.erase(it);
        --m_numEntries;
        return;
    }
}

bool AsioDrivers::selectDriver(long index) {
    for (const OpenEntry& entry : m_entries) {
        if (entry.index == index) {
            m_current = index;
            asio::SetCurrentDriver(entry.driver);
            return true;
        }
    }
    // On an unknown index, m_current becomes -1 but the host's current driver is left as it was.
    m_current = -1;
    return false;
}

long AsioDrivers::listDriverNames(char** names, long maxCount) {
    // The smaller of the installed count and maxCount: with 5 installed and maxCount 3, drivers 0
    // to 2 are named and 3 is returned.
    long count = getNumDrivers() < maxCount ? getNumDrivers() : maxCount;
    if (count <= 0 || !names) return 0;
    for (long i = 0; i < count; ++i) getDriverName(i, names[i], kListNameSize);
    return count;
}

template <typename Call>
asio::Error AsioDrivers::Locked(long index, Call call) {
    m_lock.Enter();
    // Selecting and calling within one hold of the lock keeps another thread from switching the
    // current driver between the two; when nothing is selected, `call` never runs.
    asio::Error result = selectDriver(index) ? call() : asio::kNotPresent;
    m_lock.Leave();
    return result;
}

asio::Error AsioDrivers::init(long index, asio::DriverInfo* info) {
    return Locked(index, [&] { return asio::HostInit(info); });
}

asio::Error AsioDrivers::start(long index) {
    return Locked(index, [] { return asio::HostStart(); });
}

asio::Error AsioDrivers::stop(long index) {
    return Locked(index, [] { return asio::HostStop(); });
}

asio::Error AsioDrivers::getChannels(long index, long* numInputs, long* numOutputs) {
    return Locked(index, [&] { return asio::HostGetChannels(numInputs, numOutputs); });
}

asio::Error AsioDrivers::getLatencies(long index, long* inputLatency, long* outputLatency) {
    return Locked(index, [&] { return asio::HostGetLatencies(inputLatency, outputLatency); });
}

asio::Error AsioDrivers::getBufferSize(long index, long* minSize, long* maxSize,
                                       long* preferredSize, long* granularity) {
    return Locked(index, [&] {
        return asio::HostGetBufferSize(minSize, maxSize, preferredSize, granularity);
    });
}

asio::Error AsioDrivers::canSampleRate(long index, asio::SampleRate rate) {
    return Locked(index, [&] { return asio::HostCanSampleRate(rate); });
}

asio::Error AsioDrivers::setSampleRate(long index, asio::SampleRate rate) {
    return Locked(index, [&] { return asio::HostSetSampleRate(rate); });
}

asio::Error AsioDrivers::getSamplePosition(long index, asio::Samples* position,
                                           asio::TimeStamp* stamp) {
    return Locked(index, [&] { return asio::HostGetSamplePosition(position, stamp); });
}

asio::Error AsioDrivers::getChannelInfo(long index, asio::ChannelInfo* info) {
    return Locked(index, [&] { return asio::HostGetChannelInfo(info); });
}

asio::Error AsioDrivers::createBuffers(long index, asio::BufferInfo* infos, long numChannels,
                                       long bufferSize, asio::Callbacks* callbacks) {
    return Locked(index, [&] {
        return asio::HostCreateBuffers(infos, numChannels, bufferSize, callbacks);
    });
}

asio::Error AsioDrivers::disposeBuffers(long index) {
    return Locked(index, [] { return asio::HostDisposeBuffers(); });
}

asio::Error AsioDrivers::controlPanel(long index) {
    return Locked(index, [] { return asio::HostControlPanel(); });
}

asio::Error AsioDrivers::outputReady(long index) {
    return Locked(index, [] { return asio::HostOutputReady(); });
}

asio::Error AsioDrivers::closeDriverLocked(long index) {
    // Locked has just made this entry current, so closeDriver also clears the host's current
    // driver; an index that is not open returns kNotPresent.
    return Locked(index, [&] {
        closeDriver(index);
        return asio::kOk;
    });
}

AsioDrivers& GetAsioDrivers() {
    static AsioDrivers drivers;
    return drivers;
}
