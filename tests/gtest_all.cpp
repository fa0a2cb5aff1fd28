// GoogleTest itself, built with its two OutputDebugString calls turned into nothing.
// Under qemu-user (where a machine runs no 32-bit code) a 32-bit Wine process that has a
// second thread dies inside OutputDebugString ("stack smashing detected"), and GoogleTest
// calls it for every failed or skipped assertion: a test program would end at its first
// failure instead of reporting it. The same lines go to standard output; only a debugger
// would have seen these.
#include <windows.h>

static void WINAPI IgnoreDebugString(LPCSTR) {}
#define OutputDebugStringA IgnoreDebugString

#include "src/gtest-all.cc"
