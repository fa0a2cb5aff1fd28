// Every time limit of the tests, in one place. The build sets QUORVEL_TIMEOUT_SCALE
// for every test program: 1 where the programs run natively, more under emulation,
// where every step of the 32-bit programs is several times slower.
#pragma once

#include <windows.h>

#ifndef QUORVEL_TIMEOUT_SCALE
#define QUORVEL_TIMEOUT_SCALE 1
#endif

namespace e2e {

// A limit of `ms` on a machine that runs the programs natively, grown for this build.
constexpr DWORD ScaledMs(DWORD ms) { return ms * QUORVEL_TIMEOUT_SCALE; }

// How long a test waits for anything a program does: a window, a paint, a list, a
// label, an exit, an answer. Long enough for a loaded machine; a wait ends as soon as
// what it waits for holds, so this costs nothing when all is well.
inline constexpr DWORD kWaitMs = ScaledMs(60000);

}  // namespace e2e
