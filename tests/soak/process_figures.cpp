#include "tests/soak/process_figures.h"

#include <psapi.h>
#include <winternl.h>

#include <cstdint>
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

using QueryProcess = NTSTATUS(NTAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);
using QuerySystem = NTSTATUS(NTAPI*)(ULONG, PVOID, ULONG, PULONG);

template <class Fn>
Fn Ntdll(const char* name) {
    return reinterpret_cast<Fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), name)));
}

void ReadGdi(HANDLE process, Figures* f) {
    if (const DWORD n = GetGuiResources(process, GR_GDIOBJECTS)) {
        f->gdi = static_cast<long>(n);  // the system's own figure, where it has one
        return;
    }
    auto query = Ntdll<QueryProcess>("NtQueryInformationProcess");
    PROCESS_BASIC_INFORMATION basic{};
    ULONG length = 0;
    if (!query || query(process, ProcessBasicInformation, &basic, sizeof(basic), &length) != 0)
        return;
    void* table = nullptr;
    SIZE_T got = 0;
    if (!ReadProcessMemory(process, static_cast<char*>(static_cast<void*>(basic.PebBaseAddress)) + kPebGdiTable,
                           &table, sizeof(table), &got) ||
        !table)
        return;
    static std::vector<GdiCell> cells(kGdiCells);
    if (!ReadProcessMemory(process, table, cells.data(), cells.size() * sizeof(GdiCell), &got) ||
        got != cells.size() * sizeof(GdiCell))
        return;
    f->gdi = f->dcs = f->bitmaps = f->fonts = 0;
    for (const GdiCell& cell : cells) {
        if (!cell.type) continue;
        ++f->gdi;
        const uint8_t type = cell.type & 0x1F;
        f->dcs += type == kGdiDc;
        f->bitmaps += type == kGdiBitmap;
        f->fonts += type == kGdiFont;
    }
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
