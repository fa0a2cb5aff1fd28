#include "tests/soak/process_figures.h"

#include <psapi.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace soak {
namespace {

// One cell of the GDI handle table, the same layout in 32-bit and 64-bit processes.
struct GdiCell {
    uint64_t object;
    uint32_t owner;
    uint16_t unique;
    uint8_t type;  // 0: a free cell
    uint8_t flags;
    uint64_t user;
};
static_assert(sizeof(GdiCell) == 24, "the table's cell");
constexpr size_t kGdiCells = 0x10000;
constexpr uint8_t kGdiDc = 0x01, kGdiBitmap = 0x09, kGdiFont = 0x0A;
// PEB.GdiSharedHandleTable.
constexpr size_t kPebGdiTable = sizeof(void*) == 8 ? 0xF8 : 0x94;
// A 32-bit process on 64-bit Windows code has a 64-bit TEB and PEB beside its own, and
// this Wine publishes the GDI table only in the 64-bit PEB: the 32-bit TEB's GdiBatchCount
// holds the 64-bit TEB's address, whose ProcessEnvironmentBlock is the 64-bit PEB.
constexpr size_t kTeb32Teb64 = 0xF70, kTeb64Peb = 0x60, kPeb64GdiTable = 0xF8;

using QueryProcess = NTSTATUS(NTAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);
using QueryThread = NTSTATUS(NTAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);
using QuerySystem = NTSTATUS(NTAPI*)(ULONG, PVOID, ULONG, PULONG);

template <class Fn>
Fn Ntdll(const char* name) {
    return reinterpret_cast<Fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), name)));
}

bool IsSelf(HANDLE process) { return GetProcessId(process) == GetCurrentProcessId(); }

// Reads `size` bytes at `address` of `process`; this process's own memory directly.
bool Read(HANDLE process, uint64_t address, void* out, size_t size) {
    if (!address || address > UINTPTR_MAX - size) return false;
    if (IsSelf(process)) {
        memcpy(out, reinterpret_cast<const void*>(static_cast<uintptr_t>(address)), size);
        return true;
    }
    SIZE_T got = 0;
    return ReadProcessMemory(process, reinterpret_cast<const void*>(static_cast<uintptr_t>(address)),
                             out, size, &got) &&
           got == size;
}

uint64_t ReadPointer(HANDLE process, uint64_t address, size_t size) {
    uint64_t value = 0;
    return Read(process, address, &value, size) ? value : 0;
}

uint64_t TebOf(HANDLE thread) {
    struct ThreadBasic {
        NTSTATUS status;
        PVOID teb;
        CLIENT_ID client;
        ULONG_PTR affinity;
        LONG priority, basePriority;
    } basic{};
    auto query = Ntdll<QueryThread>("NtQueryInformationThread");
    if (!query || query(thread, 0 /* ThreadBasicInformation */, &basic, sizeof(basic), nullptr) != 0)
        return 0;
    return reinterpret_cast<uintptr_t>(basic.teb);
}

// The TEB of one thread of `process`.
uint64_t AnyTeb(HANDLE process) {
    if (IsSelf(process)) return TebOf(GetCurrentThread());
    HANDLE threads = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (threads == INVALID_HANDLE_VALUE) return 0;
    const DWORD id = GetProcessId(process);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    uint64_t teb = 0;
    for (BOOL more = Thread32First(threads, &entry); more && !teb;
         more = Thread32Next(threads, &entry)) {
        if (entry.th32OwnerProcessID != id) continue;
        if (HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, entry.th32ThreadID)) {
            teb = TebOf(thread);
            CloseHandle(thread);
        }
    }
    CloseHandle(threads);
    return teb;
}

uint64_t GdiTable(HANDLE process) {
    auto query = Ntdll<QueryProcess>("NtQueryInformationProcess");
    PROCESS_BASIC_INFORMATION basic{};
    ULONG length = 0;
    if (!query || query(process, ProcessBasicInformation, &basic, sizeof(basic), &length) != 0)
        return 0;
    const uint64_t peb = reinterpret_cast<uintptr_t>(basic.PebBaseAddress);
    if (uint64_t table = ReadPointer(process, peb + kPebGdiTable, sizeof(void*))) return table;
    BOOL wow64 = FALSE;
    if (sizeof(void*) == 8 || !IsWow64Process(process, &wow64) || !wow64) return 0;
    const uint64_t teb64 = ReadPointer(process, AnyTeb(process) + kTeb32Teb64, 4);
    const uint64_t peb64 = ReadPointer(process, teb64 + kTeb64Peb, 8);
    return ReadPointer(process, peb64 + kPeb64GdiTable, 8);
}

void ReadGdi(HANDLE process, Figures* f) {
    // The system's own total, where it has one, and nothing more: there the handle table
    // is the session's and holds every other process's objects too. Where the system
    // answers 0 (this Wine) the table is read for the total and the kinds.
    if (const DWORD total = GetGuiResources(process, GR_GDIOBJECTS)) {
        f->gdi = static_cast<long>(total);
        f->gdiTotalOnly = true;
        return;
    }
    if (!IsSelf(process) && !ReadsOtherProcesses()) return;
    static std::vector<GdiCell> cells(kGdiCells);
    const uint64_t table = GdiTable(process);
    if (!table || !Read(process, table, cells.data(), cells.size() * sizeof(GdiCell))) return;
    long gdi = 0;
    f->dcs = f->bitmaps = f->fonts = 0;
    for (const GdiCell& cell : cells) {
        if (!cell.type) continue;
        ++gdi;
        const uint8_t type = cell.type & 0x1F;
        f->dcs += type == kGdiDc;
        f->bitmaps += type == kGdiBitmap;
        f->fonts += type == kGdiFont;
    }
    f->gdi = gdi;
}

struct SystemHandle {
    ULONG processId;
    BYTE type;
    BYTE flags;
    USHORT value;
    PVOID object;
    ACCESS_MASK access;
};
struct SystemHandles {
    ULONG count;
    SystemHandle handles[1];
};
constexpr ULONG kSystemHandleInformation = 16;
constexpr NTSTATUS kLengthMismatch = static_cast<NTSTATUS>(0xC0000004);

void ReadHandles(HANDLE process, DWORD processId, Figures* f) {
    DWORD count = 0;
    if (GetProcessHandleCount(process, &count) && count) {
        f->handles = static_cast<long>(count);
        return;
    }
    auto query = Ntdll<QuerySystem>("NtQuerySystemInformation");
    if (!query) return;
    static std::vector<char> buffer(1 << 20);
    ULONG length = 0;
    NTSTATUS status;
    while ((status = query(kSystemHandleInformation, buffer.data(),
                           static_cast<ULONG>(buffer.size()), &length)) == kLengthMismatch)
        buffer.resize(buffer.size() * 2);
    if (status != 0) return;
    const auto* all = reinterpret_cast<const SystemHandles*>(buffer.data());
    f->handles = 0;
    for (ULONG i = 0; i < all->count; ++i) f->handles += all->handles[i].processId == processId;
}

struct WindowCount {
    DWORD processId;
    long count;
};

BOOL CALLBACK CountChild(HWND, LPARAM param) {
    ++reinterpret_cast<WindowCount*>(param)->count;
    return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND window, LPARAM param) {
    auto* c = reinterpret_cast<WindowCount*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == c->processId) {
        ++c->count;
        EnumChildWindows(window, &CountChild, param);
    }
    return TRUE;
}

}  // namespace

bool ReadsOtherProcesses() {
    // A value of this process read back through the system, as another process's would be.
    static const int answer = [] {
        static volatile const uint32_t probe = 0x5EA1C0DE;
        uint32_t got = 0;
        SIZE_T length = 0;
        return ReadProcessMemory(GetCurrentProcess(), const_cast<const uint32_t*>(&probe), &got,
                                 sizeof(got), &length) &&
               length == sizeof(got) && got == probe;
    }();
    return answer;
}

Figures ReadFigures(HANDLE process, DWORD processId) {
    Figures f;
    ReadGdi(process, &f);
    ReadHandles(process, processId, &f);
    WindowCount windows{processId, 0};
    EnumWindows(&CountTopLevel, reinterpret_cast<LPARAM>(&windows));
    f.windows = windows.count;
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof(memory);
    if (GetProcessMemoryInfo(process, &memory, sizeof(memory)))
        f.commitKb = static_cast<long>(memory.PagefileUsage / 1024);
    return f;
}

}  // namespace soak
