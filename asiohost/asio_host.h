// The host side's one current driver and the calls a host makes on it. Every call
// answers kNotPresent while there is no current driver.
#pragma once

#include "asiohost/asio_driver_interface.h"

namespace asio {

// Process-wide; null when there is none. The pointer is not owned here: whoever
// created the object (AsioDriverList) releases it and clears this first.
IDriver* CurrentDriver();
void SetCurrentDriver(IDriver* driver);

// Initialises the current driver with info->sysRef and fills in its name, version and,
// when it refuses, its error text.
Error HostInit(DriverInfo* info);
Error HostStart();
Error HostStop();
Error HostGetChannels(long* numInputs, long* numOutputs);
Error HostGetLatencies(long* inputLatency, long* outputLatency);
Error HostGetBufferSize(long* minSize, long* maxSize, long* preferredSize, long* granularity);
Error HostCanSampleRate(SampleRate rate);
Error HostSetSampleRate(SampleRate rate);
Error HostGetSamplePosition(Samples* position, TimeStamp* stamp);
Error HostGetChannelInfo(ChannelInfo* info);
Error HostCreateBuffers(BufferInfo* infos, long numChannels, long bufferSize, Callbacks* callbacks);
Error HostDisposeBuffers();
Error HostControlPanel();
Error HostOutputReady();

}  // namespace asio
