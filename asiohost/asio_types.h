// The data a host and an ASIO driver exchange. Layouts follow the driver ABI of
// 32-bit Windows (4-byte long, 8-byte double), so a real driver and our host agree.
#pragma once

namespace asio {

using Error = long;
using Bool = long;
using SampleRate = double;

// Result codes of the driver operations.
inline constexpr Error kOk = 0;
inline constexpr Error kSuccess = 0x3f4847a0;  // answer of future() for a supported selector
inline constexpr Error kNotPresent = -1000;     // no driver, or the operation is not supported
inline constexpr Error kHwMalfunction = -999;
inline constexpr Error kInvalidParameter = -998;
inline constexpr Error kInvalidMode = -997;
inline constexpr Error kSpNotAdvancing = -996;
inline constexpr Error kNoClock = -995;
inline constexpr Error kNoMemory = -994;

inline constexpr Bool kFalse = 0;
inline constexpr Bool kTrue = 1;

// Sample formats a channel can report; only the ones the stand-ins use are named.
inline constexpr long kSampleInt16Lsb = 16;
inline constexpr long kSampleInt32Lsb = 18;

// 64-bit counters split into two halves, as the driver ABI passes them.
struct Samples {
    unsigned long hi;
    unsigned long lo;
};
struct TimeStamp {
    unsigned long hi;
    unsigned long lo;
};

struct DriverInfo {
    long asioVersion;       // in: the host's interface version
    long driverVersion;     // out
    char name[32];          // out
    char errorMessage[124]; // out
    void* sysRef;           // in: the host's main window
};

struct ClockSource {
    long index;
    long associatedChannel;
    long associatedGroup;
    Bool isCurrentSource;
    char name[32];
};

struct ChannelInfo {
    long channel;      // in
    Bool isInput;      // in
    Bool isActive;     // out
    long channelGroup; // out
    long type;         // out: one of the kSample... formats
    char name[32];     // out
};

struct BufferInfo {
    Bool isInput;     // in
    long channelNum;  // in
    void* buffers[2]; // out: the two halves of the double buffer
};

struct Time;  // the extended time record; passed through, never read here

struct Callbacks {
    void (*bufferSwitch)(long doubleBufferIndex, Bool directProcess);
    void (*sampleRateDidChange)(SampleRate rate);
    long (*asioMessage)(long selector, long value, void* message, double* opt);
    Time* (*bufferSwitchTimeInfo)(Time* params, long doubleBufferIndex, Bool directProcess);
};

}  // namespace asio
