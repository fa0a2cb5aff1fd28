/*
 * Keeps one process-wide current driver pointer and forwards each host call to it, answering
 * kNotPresent while it is null. SetCurrentDriver installs the pointer, and AsioDriverList clears
 * it before releasing the object. HostInit is the one call that does more than forward: it copies
 * the driver's texts through an oversized scratch buffer into the fixed-size DriverInfo fields.
 */
#include "asiohost/asio_host.h"

#include <cstring>

namespace asio {
namespace {

IDriver* g_currentDriver = nullptr;

// A driver writes its texts into buffers whose size it only knows by convention.
// Hand it more room than the convention asks and keep what fits in the record.
constexpr size_t kScratchSize = 512;

// Copies at most destSize - 1 bytes and always ends with a zero, so destSize must be at least 1;
// e.g. a 40-character name copied into name[32] keeps its first 31 characters.
void CopyTruncated(char* dest, size_t destSize, const char* src) {
    size_t n = strnlen(src, destSize - 1);
    memcpy(dest, src, n);
    dest[n] = '\0';
}

}  // namespace

IDriver* CurrentDriver() { return g_currentDriver; }
void SetCurrentDriver(IDriver* driver) { g_currentDriver = driver; }

Error HostInit(DriverInfo* info) {
    if (!g_currentDriver) return kNotPresent;
    if (!info) return kInvalidParameter;
    char scratch[kScratchSize] = {};
    // A refusing driver leaves name and driverVersion unfilled; only its error text is copied.
    if (!g_currentDriver->init(info->sysRef)) {
        g_currentDriver->getErrorMessage(scratch);
        // Ends the text inside scratch even if the driver filled every byte.
        scratch[kScratchSize - 1] = '\0';
        CopyTruncated(info->errorMessage, sizeof(info->errorMessage), scratch);
        return kNotPresent;
    }
    memset(scratch, 0, sizeof(scratch));
    g_currentDriver->getDriverName(scratch);
    scratch[kScratchSize - 1] = '\0';
    CopyTruncated(info->name, sizeof(info->name), scratch);
    info->driverVersion = g_currentDriver->getDriverVersion();
    // Clears any error text, so a caller sees an empty message after a successful init.
    info->errorMessage[0] = '\0';
    return kOk;
}

// Driver result codes pass through unchanged; only the no-driver case is answered here.
Error HostStart() { return g_currentDriver ? g_currentDriver->start() : kNotPresent; }
Error HostStop() { return g_currentDriver ? g_currentDriver->stop() : kNotPresent; }

Error HostGetChannels(long* numInputs, long* numOutputs) {
    return g_currentDriver ? g_currentDriver->getChannels(numInputs, numOutputs) : kNotPresent;
}

Error HostGetLatencies(long* inputLatency, long* outputLatency) {
    return g_currentDriver ? g_currentDriver->getLatencies(inputLatency, outputLatency)
                           : kNotPresent;
}

Error HostGetBufferSize(long* minSize, long* maxSize, long* preferredSize, long* granularity) {
    return g_currentDriver
               ? g_currentDriver->getBufferSize(minSize, maxSize, preferredSize, granularity)
               : kNotPresent;
}

Error HostCanSampleRate(SampleRate rate) {
    return g_currentDriver ? g_currentDriver->canSampleRate(rate) : kNotPresent;
}

Error HostSetSampleRate(SampleRate rate) {
    return g_currentDriver ? g_currentDriver->setSampleRate(rate) : kNotPresent;
}

Error HostGetSamplePosition(Samples* position, TimeStamp* stamp) {
    return g_currentDriver ? g_currentDriver->getSamplePosition(position, stamp) : kNotPresent;
}

Error HostGetChannelInfo(ChannelInfo* info) {
    return g_currentDriver ? g_currentDriver->getChannelInfo(info) : kNotPresent;
}

Error HostCreateBuffers(BufferInfo* infos, long numChannels, long bufferSize,
                        Callbacks* callbacks) {
    return g_currentDriver
               ? g_currentDriver->createBuffers(infos, numChannels, bufferSize, callbacks)
               : kNotPresent;
}

Error HostDisposeBuffers() {
    return g_currentDriver ? g_currentDriver->disposeBuffers() : kNotPresent;
}

Error HostControlPanel() { return g_currentDriver ? g_currentDriver->controlPanel() : kNotPresent; }

Error HostOutputReady() { return g_currentDriver ? g_currentDriver->outputReady() : kNotPresent; }

}  // namespace asio
