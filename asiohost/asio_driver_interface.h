// The COM interface every ASIO driver object implements. The methods after IUnknown's
// are plain virtual functions: on 32-bit Windows drivers are built with the compiler's
// member-function convention (thiscall), which is also what mingw uses for them. Their
// order is the driver ABI and must not change.
#pragma once

#include <unknwn.h>

#include "asiohost/asio_types.h"

namespace asio {

class IDriver : public IUnknown {
public:
    virtual Bool init(void* sysHandle) = 0;
    virtual void getDriverName(char* name) = 0;          // at most 32 bytes
    virtual long getDriverVersion() = 0;
    virtual void getErrorMessage(char* text) = 0;        // at most 124 bytes
    virtual Error start() = 0;
    virtual Error stop() = 0;
    virtual Error getChannels(long* numInputs, long* numOutputs) = 0;
    virtual Error getLatencies(long* inputLatency, long* outputLatency) = 0;
    virtual Error getBufferSize(long* minSize, long* maxSize, long* preferredSize,
                                long* granularity) = 0;
    virtual Error canSampleRate(SampleRate rate) = 0;
    virtual Error getSampleRate(SampleRate* rate) = 0;
    virtual Error setSampleRate(SampleRate rate) = 0;
    virtual Error getClockSources(ClockSource* clocks, long* numSources) = 0;
    virtual Error setClockSource(long reference) = 0;
    virtual Error getSamplePosition(Samples* position, TimeStamp* stamp) = 0;
    virtual Error getChannelInfo(ChannelInfo* info) = 0;
    virtual Error createBuffers(BufferInfo* infos, long numChannels, long bufferSize,
                                Callbacks* callbacks) = 0;
    virtual Error disposeBuffers() = 0;
    virtual Error controlPanel() = 0;
    virtual Error future(long selector, void* opt) = 0;
    virtual Error outputReady() = 0;
};

}  // namespace asio
