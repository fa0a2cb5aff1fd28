// The kernel audio driver's private requests, sent to one device interface path.
// Every request opens the path afresh and closes it before returning; each sender
// answers 1 when the request was carried out and 0 when it was not.
#pragma once

#include <windows.h>
#include <winioctl.h>

inline constexpr DWORD kIoctlRouting = CTL_CODE(FILE_DEVICE_UNKNOWN, 0, METHOD_BUFFERED,
                                                FILE_READ_ACCESS | FILE_WRITE_ACCESS);
inline constexpr DWORD kIoctlLevel = CTL_CODE(FILE_DEVICE_UNKNOWN, 1, METHOD_BUFFERED,
                                              FILE_READ_ACCESS | FILE_WRITE_ACCESS);
inline constexpr DWORD kIoctlReadState = CTL_CODE(FILE_DEVICE_UNKNOWN, 2, METHOD_BUFFERED,
                                                  FILE_READ_ACCESS | FILE_WRITE_ACCESS);
inline constexpr DWORD kIoctlReadWord = CTL_CODE(FILE_DEVICE_UNKNOWN, 4, METHOD_BUFFERED,
                                                 FILE_READ_ACCESS | FILE_WRITE_ACCESS);

// The state reply: byte 0 a validity marker, bytes 1 to 3 the selector readings.
inline constexpr DWORD kStateReplySize = 5;
// The caller puts this in byte 0 before sending; still there afterwards, the reply
// carries no readings.
inline constexpr unsigned char kStateNoReadings = 0xFF;
inline constexpr DWORD kWordReplySize = 2;

// Output channel `channel` (counted from 0) takes source `source`.
int SendRoutingIoctl(const wchar_t* path, int channel, int source);
int SendLevelIoctl(const wchar_t* path, int level);
// The driver's reply lands in `reply`; bytes it does not write keep what they held.
int ReadStateIoctl(const wchar_t* path, unsigned char reply[kStateReplySize]);
int ReadWordIoctl(const wchar_t* path, unsigned char reply[kWordReplySize]);
