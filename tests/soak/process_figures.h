// What a running program holds, read from outside: its GDI objects, its windows, its
// kernel handles and its commit charge. Under this Wine GetGuiResources and
// GetProcessHandleCount answer 0 whatever a process holds, so where they do, the figures
// come from the tables behind them: the process's own GDI handle table (its PEB points
// to it, read with ReadProcessMemory; this process's own is read directly), the system's
// handle list (NtQuerySystemInformation), and the window list. Where GetGuiResources
// answers, its total is the GDI figure and the kinds are not read: that table is then
// the whole session's.
#pragma once

#include <windows.h>

#include <cstddef>

namespace soak {

struct Figures {
    long gdi = -1;      // GDI objects of every kind
    long dcs = -1;      // of them device contexts
    long bitmaps = -1;  // bitmaps
    long fonts = -1;    // fonts
    long windows = -1;  // windows, top-level and child
    long handles = -1;  // kernel handles
    long commitKb = -1; // commit charge (PagefileUsage)
    // The system gave the GDI total (GetGuiResources) and no kinds: dcs, bitmaps and
    // fonts stay -1.
    bool gdiTotalOnly = false;
};

// The process needs PROCESS_QUERY_INFORMATION | PROCESS_VM_READ. A figure that could
// not be read stays -1.
Figures ReadFigures(HANDLE process, DWORD processId);

// Whether ReadProcessMemory gives back what is there. Under qemu-user's emulation of a
// 32-bit process it reports success with other bytes (the server reads the emulator's
// memory at the program's addresses): the GDI figures of another process cannot be had.
bool ReadsOtherProcesses();

}  // namespace soak
