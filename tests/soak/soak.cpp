// soak: both utilities driven for a long time, end to end, while what they hold is read
// from outside: GDI objects, windows, kernel handles and commit charge (process_figures.h).
//
//   soak [--short]
//
// TKV-LUMI: drag steps of the buffer knob, tab switches, and streams started and stopped
// through the stand-in ASIO driver (the page's veil comes and goes). BRX-S4, beside the
// stand-in setup library: bursts of reports from the library's own thread, plug-out and
// plug-in with the device-change message (Wine sends none, so this program does), pull-
// down lists opened and ended with a choice or Escape, caution boxes shown and removed,
// switches to About and back, visits of the MIDI page with its list, and the library's
// misbehaviour mixed in; then the same, shorter, beside the library that lacks two
// exports. The full run makes 5,000 drag steps (200 drags), 1,000 tab switches, 200
// streams; 10,000 report rounds, 500 plug cycles, 1,000 lists, 500 cautions, 200 About
// switches, 200 MIDI page visits, 48 misbehaving blocks. --short
// makes a tenth of each, but every kind of action at least 20 times after the warm-up
// in each phase, so that a leak of one object an action grows past its slack (the ctest
// run, about a minute).
//
// Input is posted at client coordinates; the real pointer is kept off the windows. Each
// step waits for what shows it was taken: the stored buffer step, the list window, the
// tab strip's picture, the veil's pixels, the connection label, the library's
// "FireDone". The figures are read once the program is quiet: no list window, no paint
// pending, and a message round trip after that; on BRX-S4 each after the same last
// actions, with the library behaving, on the same page.
//
// The run passes when no count grew by more than its slack between the end of the warm-up
// round and the end, the commit charge did not grow by more than its slack between the
// middle and the end, every window message round trip (checked every 100 ms throughout)
// came back within 1 s, each program ended with exit code 0, and the settings stored are
// what the last actions chose, nothing else. Exit code 0 when it passed, 1 when not.
// --short, an ordinary test that may run on a machine many times slower, prints the
// round trips without judging them and gives a device change as long as it needs.
#include <windows.h>
#include <dbt.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "device/asio_drivers.h"
#include "sim/asio_driver/asio_standin.h"
#include "sim/setup_lib/sim_state.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/mixer_program.h"
#include "tests/soak/process_figures.h"

namespace {

using e2e::Pixels;

constexpr wchar_t kTkvTitle[] = L"TKV-LUMI Setting Utility";
constexpr wchar_t kBrxTitle[] = L"BRX-S4 Setting Utility";
constexpr wchar_t kTkvSettings[] = L"Software\\Corvane\\TKV-LUMI";
constexpr wchar_t kBrxSettings[] = L"Software\\Corvane\\BRX-S4";
constexpr wchar_t kTkvAsioKey[] = L"SOFTWARE\\TKV-LUMI ASIO";
constexpr wchar_t kTkvAsioKey64[] = L"SOFTWARE\\TKV-LUMI ASIO 64bit";
constexpr wchar_t kBrxAsioKey[] = L"SOFTWARE\\BRX-S4 ASIO";

double g_scale = 1.0;
// The full run holds the programs to answering within 1 s; --short does not.
bool g_judgeRoundTrips = true;
DWORD AnswerTimeoutMs() { return g_judgeRoundTrips ? 1000 : e2e::kWaitMs; }
// A count of the full run, scaled, at least one.
int Scaled(int full) { return std::max(1, static_cast<int>(full * g_scale + 0.5)); }
// Rounds after the warm-up round; the figures are read after the warm-up, after the
// middle round and at the end.
constexpr int kRounds = 6;
// Each round's share of a total (the warm-up round included).
int Share(int total, int round) {
    const int rounds = kRounds + 1;
    return total / rounds + (round < total % rounds ? 1 : 0);
}
// The short run's slack for all GDI objects and for bitmaps (see kRows), and how many
// of each kind of action it makes at least after the warm-up, in every phase: more than
// either slack, so that a leak of one object an action fails it.
constexpr long kShortGdiSlack = 12, kShortBitmapSlack = 10;
constexpr int kLeastAfterWarmUp = 20;
static_assert(kLeastAfterWarmUp > kShortGdiSlack && kLeastAfterWarmUp > kShortBitmapSlack,
              "a leak of one object an action must outgrow the short run's slack");
// A count of actions of a phase, raised in the short run until the rounds after the
// warm-up make at least kLeastAfterWarmUp of them.
int AtLeast(int total) {
    if (g_scale >= 1) return total;
    while (total - Share(total, 0) < kLeastAfterWarmUp) ++total;
    return total;
}

// Any failure fails the run; one in a program's phase also ends the phase's loops.
bool g_failed = false;
bool g_phaseFailed = false;
void Fail(const char* format, ...) {
    g_failed = g_phaseFailed = true;
    va_list args;
    va_start(args, format);
    std::fputs("FAIL: ", stdout);
    std::vprintf(format, args);
    std::fputs("\n", stdout);
    va_end(args);
    std::fflush(stdout);
}
#define CHECK(condition, ...)            \
    do {                                 \
        if (!(condition)) Fail(__VA_ARGS__); \
    } while (0)

// ---------------------------------------------------------------- responsiveness

// Sends WM_NULL to the watched window every 100 ms from its own thread and keeps the
// worst time a round trip took and how many did not come back within 1 s.
class Watchdog {
public:
    Watchdog() : m_thread([this] { Run(); }) {}
    ~Watchdog() {
        m_stop = true;
        m_thread.join();
    }
    void Watch(HWND window) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_window = window;
        m_worstMs = 0;
        m_failures = 0;
        m_checks = 0;
    }
    void Stop() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_window = nullptr;
    }
    DWORD WorstMs() const { return m_worstMs; }
    int Failures() const { return m_failures; }
    int Checks() const { return m_checks; }

private:
    void Run() {
        while (!m_stop) {
            {
                std::lock_guard<std::mutex> lock(m_lock);
                if (m_window) Check();
            }
            Sleep(100);
        }
    }
    void Check() {
        const ULONGLONG start = GetTickCount64();
        DWORD_PTR result = 0;
        const bool answered =
            SendMessageTimeoutW(m_window, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &result) != 0;
        const DWORD ms = static_cast<DWORD>(GetTickCount64() - start);
        ++m_checks;
        m_worstMs = std::max<DWORD>(m_worstMs, ms);
        if (!answered || ms > 1000) ++m_failures;
    }
    std::mutex m_lock;
    HWND m_window = nullptr;
    std::atomic<bool> m_stop{false};
    std::atomic<DWORD> m_worstMs{0};
    std::atomic<int> m_failures{0};
    std::atomic<int> m_checks{0};
    std::thread m_thread;
};

// ---------------------------------------------------------------- figures

struct Reading {
    soak::Figures before, warm, mid, end;
};

struct RowSpec {
    const char* name;
    long soak::Figures::*figure;
    long slack;
    // The short run's: on a loaded machine its few rounds may show some picture (a route
    // frame at one of the pulse's opacities) for the first time after the warm-up, and
    // the kept draw it then makes stays. A leak of one object an action still fails it:
    // each phase makes at least kLeastAfterWarmUp of each kind of action after the warm-up.
    long shortSlack;
    bool fromMiddle;   // the growth counts from the middle reading (commit charge)
    bool fromMemory;   // read from the program's memory (its GDI handle table)
};
const RowSpec kRows[] = {
    {"GDI objects", &soak::Figures::gdi, 4, kShortGdiSlack, false, true},
    {"  of them DCs", &soak::Figures::dcs, 1, 1, false, true},
    {"  bitmaps", &soak::Figures::bitmaps, 2, kShortBitmapSlack, false, true},
    {"  fonts", &soak::Figures::fonts, 1, 1, false, true},
    {"USER windows", &soak::Figures::windows, 0, 0, false, false},
    {"kernel handles", &soak::Figures::handles, 4, 4, false, false},
    {"commit KB", &soak::Figures::commitKb, 1024, 1024, true, false},
};

std::vector<std::string> g_table;
// Whether the system gave only the GDI total somewhere (its GetGuiResources answers).
bool g_kindsLeftOut = false;

void AddRows(const char* program, const Reading& r, const Watchdog& watchdog) {
    char line[200];
    for (const RowSpec& row : kRows) {
        const long slack = g_scale < 1 ? row.shortSlack : row.slack;
        const long before = r.before.*row.figure, warm = r.warm.*row.figure,
                   mid = r.mid.*row.figure, end = r.end.*row.figure;
        const long growth = end - (row.fromMiddle ? mid : warm);
        const bool read = before >= 0 && warm >= 0 && mid >= 0 && end >= 0;
        const bool totalOnly = r.before.gdiTotalOnly || r.warm.gdiTotalOnly ||
                               r.mid.gdiTotalOnly || r.end.gdiTotalOnly;
        const bool kind = row.fromMemory && row.figure != &soak::Figures::gdi;
        if (!read && kind && totalOnly) g_kindsLeftOut = true;
        if (!read && row.fromMemory && (!soak::ReadsOtherProcesses() || (kind && totalOnly))) {
            // Said in the table and at the end; neither passed nor failed.
            std::snprintf(line, sizeof(line), "%-10s %-16s %8s %8s %8s %8s %8s  %6ld  left out",
                          program, row.name, "-", "-", "-", "-", "-", slack);
            g_table.push_back(line);
            continue;
        }
        const bool pass = read && growth <= slack;
        if (!pass) Fail("%s: %s grew by %ld (slack %ld)", program, row.name, growth, slack);
        std::snprintf(line, sizeof(line), "%-10s %-16s %8ld %8ld %8ld %8ld %7ld%s %6ld  %s",
                      program, row.name, before, warm, mid, end, growth,
                      row.fromMiddle ? "*" : " ", slack, pass ? "pass" : "FAIL");
        g_table.push_back(line);
    }
    const bool answered = watchdog.Failures() == 0 && watchdog.Checks() > 0;
    if (watchdog.Checks() == 0)
        Fail("%s: no round trip was checked", program);
    else if (!answered && g_judgeRoundTrips)
        Fail("%s: %d of %d round trips took over 1 s", program, watchdog.Failures(),
             watchdog.Checks());
    std::snprintf(line, sizeof(line), "%-10s %-16s %8s %8s %8s %8lu %8s %6d  %s   (%d checks, %d late)",
                  program, "round trip ms", "-", "-", "-", watchdog.WorstMs(), "-", 1000,
                  !g_judgeRoundTrips ? "shown" : answered ? "pass" : "FAIL", watchdog.Checks(),
                  watchdog.Failures());
    g_table.push_back(line);
}

void PrintTable() {
    std::printf("\n%-10s %-16s %8s %8s %8s %8s %8s %6s  %s\n", "program", "figure", "before",
                "warm-up", "mid", "end", "growth", "slack", "result");
    for (const std::string& line : g_table) std::printf("%s\n", line.c_str());
    std::printf("growth: end minus after warm-up; * end minus mid. round trip: the worst "
                "WM_NULL round trip, every 100 ms all along (not judged by --short).\n");
    if (!soak::ReadsOtherProcesses())
        std::printf("left out: the GDI figures, read from the program's memory; here "
                    "ReadProcessMemory reports success with other bytes (as under qemu-user)\n");
    if (g_kindsLeftOut)
        std::printf("left out: the kinds of GDI objects; the system counts only the total "
                    "(GetGuiResources), and its handle table here is the whole session's\n");
}

// ---------------------------------------------------------------- the programs

// A program under soak: its process, its window, the pictures of its tab strip.
class Program {
public:
    explicit Program(Watchdog& watchdog) : m_watchdog(watchdog) {}
    ~Program() { m_watchdog.Stop(); }

    bool Start(const std::wstring& exe, const wchar_t* title) {
        if (!m_process.Start(exe)) return false;
        m_window = m_process.WaitForWindow(title);
        if (!m_window || !Quiet()) return false;
        m_watchdog.Watch(m_window);
        return true;
    }
    HWND Window() const { return m_window; }
    // Read once the program is quiet (a list just taken down, a paint it left).
    soak::Figures Read() {
        CHECK(Quiet(), "the program was not quiet within %lu ms", e2e::kWaitMs);
        return soak::ReadFigures(m_process.Handle(), m_process.Id());
    }
    // Waits until the program has done what came before: no list window of it is left,
    // no window of it has a paint pending, and after that a message sent to it came back
    // (so a paint that was under way has ended), with still nothing pending.
    bool Quiet() {
        const ULONGLONG until = GetTickCount64() + e2e::kWaitMs;
        auto left = [&] {
            const ULONGLONG now = GetTickCount64();
            return static_cast<DWORD>(now < until ? until - now : 0);
        };
        while (left() > 0) {
            DWORD_PTR result = 0;
            if (!e2e::WaitFor([&] { return NothingPending(); }, left(), 5) ||
                !SendMessageTimeoutW(m_window, WM_NULL, 0, 0, SMTO_NORMAL, left(), &result))
                return false;
            if (NothingPending()) return true;
        }
        return false;
    }
    bool Running() const { return m_process.Running() && IsWindow(m_window); }

    // Learns the tab strip's picture of each tab (from a click on it, as later ones are),
    // each tab another than the one shown before it: once the strip changed the click was
    // taken, and once the program is quiet its paint is done.
    bool LearnTabs(std::initializer_list<int> tabs) {
        for (int tab : tabs) {
            std::vector<uint32_t> before, now;
            if (!Strip(&before)) return false;
            ClickTab(tab);
            if (!e2e::WaitFor([&] { return Strip(&now) && now != before; }, e2e::kWaitMs, 5) ||
                !Quiet())
                return false;
            m_strips.resize(std::max<size_t>(m_strips.size(), tab + 1));
            if (!Strip(&m_strips[tab])) return false;
        }
        return true;
    }
    bool SwitchTab(int tab) {
        ClickTab(tab);
        std::vector<uint32_t> now;
        return e2e::WaitFor([&] { return Strip(&now) && now == m_strips[tab]; }, e2e::kWaitMs, 5);
    }
    bool Shows(const std::function<bool(const Pixels&)>& condition, DWORD timeoutMs = e2e::kWaitMs) {
        Pixels p;
        return e2e::WaitFor([&] { return e2e::CaptureClient(m_window, &p) && condition(p); },
                            timeoutMs, 5);
    }

    // Moves the window, closes it through its caption and returns where it was.
    bool Close(RECT* placed) {
        SetWindowPos(m_window, nullptr, 111, 77, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        CHECK(Quiet(), "the program was not quiet after the move");
        GetWindowRect(m_window, placed);
        m_watchdog.Stop();
        const DWORD code = e2e::CloseAndWait(m_process, m_window);
        CHECK(code == 0, "the program ended with exit code %lu", code);
        return code == 0;
    }

private:
    static void ClickTab(HWND window, int tab) { e2e::PostClick(window, 29 + 112 * tab + 45, 70); }
    void ClickTab(int tab) { ClickTab(m_window, tab); }
    // Rows 50 to 84: the tabs, below the logo.
    bool Strip(std::vector<uint32_t>* out) const {
        Pixels p;
        if (!e2e::CaptureClient(m_window, &p)) return false;
        out->assign(p.bgra.begin() + 50 * p.width, p.bgra.begin() + 85 * p.width);
        return true;
    }

    bool NothingPending() const {
        for (HWND top : e2e::WindowsOfProcess(m_process.Id())) {
            wchar_t name[32] = {};
            GetClassNameW(top, name, 32);
            if (lstrcmpW(name, L"MixerPopMenu") == 0 || PaintPending(top)) return false;
            bool pending = false;
            EnumChildWindows(top, &NotePendingChild, reinterpret_cast<LPARAM>(&pending));
            if (pending) return false;
        }
        return true;
    }
    static BOOL PaintPending(HWND window) { return GetUpdateRect(window, nullptr, FALSE); }
    static BOOL CALLBACK NotePendingChild(HWND child, LPARAM pending) {
        if (!PaintPending(child)) return TRUE;
        *reinterpret_cast<bool*>(pending) = true;
        return FALSE;
    }

    Watchdog& m_watchdog;
    e2e::Process m_process;
    HWND m_window = nullptr;
    std::vector<std::vector<uint32_t>> m_strips;
};

// The names of a key's values, and a DWORD of it (or `none`).
std::set<std::wstring> ValueNames(HKEY root, const wchar_t* path) {
    std::set<std::wstring> names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD length = 256;
        if (RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.insert(name);
    }
    RegCloseKey(key);
    return names;
}
long Stored(HKEY root, const wchar_t* path, const wchar_t* name, long none = -999) {
    DWORD value = 0;
    return e2e::RegGetDword(root, path, name, &value) ? static_cast<long>(value) : none;
}
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

void CheckNames(const wchar_t* path, const std::set<std::wstring>& expected) {
    const std::set<std::wstring> names = ValueNames(HKEY_CURRENT_USER, path);
    for (const std::wstring& name : names)
        CHECK(expected.count(name), "%s holds \"%s\", which nothing asked for",
              Narrow(path).c_str(), Narrow(name).c_str());
    for (const std::wstring& name : expected)
        CHECK(names.count(name), "%s lacks \"%s\"", Narrow(path).c_str(), Narrow(name).c_str());
}
void CheckValue(const wchar_t* path, const wchar_t* name, long expected) {
    const long value = Stored(HKEY_CURRENT_USER, path, name);
    CHECK(value == expected, "%s \"%s\" is %ld, the last action chose %ld", Narrow(path).c_str(),
          Narrow(name).c_str(), value, expected);
}
void CheckClosingSettings(const wchar_t* path, int tab, const RECT& placed) {
    CheckNames(path, {L"Tab", L"PosX", L"PosY", L"AsioConfigLaunch"});
    CheckValue(path, L"Tab", tab);
    CheckValue(path, L"PosX", placed.left);
    CheckValue(path, L"PosY", placed.top);
    CheckValue(path, L"AsioConfigLaunch", 0);
}

// ---------------------------------------------------------------- TKV-LUMI

constexpr int kKnobY = 335;
int KnobX(int step) { return 6 * step + 312 + 4; }
// The veil lightens the page outline's black at (38, 300).
bool Veiled(const Pixels& p) {
    const int grey = GetRValue(p.At(38, 300));
    return grey > 170 && grey < 200;
}
bool Clear(const Pixels& p) { return p.At(38, 300) == 0; }

// This process as the DJ program that streams through the driver, as often as asked.
class StreamingHost {
public:
    bool Open(const char* name) {
        m_index = m_drivers.openDriverByName(name);
        if (m_index < 0) return false;
        asio::DriverInfo info = {};
        info.asioVersion = 2;
        long minSize = 0, maxSize = 0, preferred = 0, granularity = 0, inputs = 0, outputs = 0;
        if (m_drivers.init(m_index, &info) != asio::kOk ||
            m_drivers.getBufferSize(m_index, &minSize, &maxSize, &preferred, &granularity) != asio::kOk ||
            m_drivers.getChannels(m_index, &inputs, &outputs) != asio::kOk)
            return false;
        for (long i = 0; i < inputs; ++i) m_buffers.push_back(asio::BufferInfo{asio::kTrue, i, {}});
        for (long i = 0; i < outputs; ++i) m_buffers.push_back(asio::BufferInfo{asio::kFalse, i, {}});
        static asio::Callbacks callbacks = {
            [](long, asio::Bool) {}, [](asio::SampleRate) {},
            [](long, long, void*, double*) -> long { return 0; },
            [](asio::Time* t, long, asio::Bool) { return t; }};
        m_created = m_drivers.createBuffers(m_index, m_buffers.data(),
                                            static_cast<long>(m_buffers.size()), preferred,
                                            &callbacks) == asio::kOk;
        return m_created;
    }
    ~StreamingHost() {
        if (m_created) m_drivers.disposeBuffers(m_index);
        if (m_index >= 0) m_drivers.closeDriver(m_index);
    }
    bool Start() { return m_drivers.start(m_index) == asio::kOk; }
    bool Stop() { return m_drivers.stop(m_index) == asio::kOk; }

private:
    AsioDrivers& m_drivers = GetAsioDrivers();
    long m_index = -1;
    bool m_created = false;
    std::vector<asio::BufferInfo> m_buffers;
};

// Presses the knob where it stands, moves it to `target` one step per move, releases,
// and waits until the last step is stored. The drag steps made.
int DragTo(HWND window, int* step, int target) {
    const int from = *step;
    const int dir = target >= from ? 1 : -1;
    e2e::PostMouse(window, WM_LBUTTONDOWN, KnobX(from), kKnobY, MK_LBUTTON);
    for (int j = 1; j <= (target - from) * dir; ++j)
        e2e::PostMouse(window, WM_MOUSEMOVE, KnobX(from) + 6 * j * dir, kKnobY, MK_LBUTTON);
    e2e::PostMouse(window, WM_LBUTTONUP, KnobX(target), kKnobY, 0);
    *step = target;
    const bool stored = e2e::WaitFor(
        [&] { return Stored(HKEY_CURRENT_USER, kTkvAsioKey, L"blockNum") == target; }, e2e::kWaitMs, 5);
    CHECK(stored, "TKV-LUMI: the drag to step %d was not stored", target);
    return (target - from) * dir;
}

void RunTkv(Watchdog& watchdog) {
    const ULONGLONG started = GetTickCount64();
    g_phaseFailed = false;
    e2e::RegDeleteKeyTree(HKEY_CURRENT_USER, L"Software\\Corvane");
    for (const wchar_t* key : {kTkvAsioKey, kTkvAsioKey64}) e2e::RegDeleteKeyTree(HKEY_CURRENT_USER, key);
    const sim::AsioStandIn& standIn = sim::StandInOf(sim::AsioProduct::TkvLumi);
    const char* driverName = standIn.registeredName;
    const bool wasRegistered = e2e::RegKeyExists(
        HKEY_LOCAL_MACHINE, (std::wstring(L"SOFTWARE\\ASIO\\") + standIn.registeredNameW).c_str(),
        sim::kAsioRegistryView);
    if (!sim::InstallAsioDriver(sim::AsioProduct::TkvLumi)) return Fail("TKV-LUMI: no ASIO driver");
    // What the run stored and registered goes with it.
    struct Tidy {
        bool unregister;
        const wchar_t* name;
        ~Tidy() {
            for (const wchar_t* key : {kTkvAsioKey, kTkvAsioKey64})
                e2e::RegDeleteKeyTree(HKEY_CURRENT_USER, key);
            if (unregister) sim::UnregisterAsioName(name);
        }
    } tidy{!wasRegistered, standIn.registeredNameW};

    Program program(watchdog);
    if (!program.Start(e2e::TkvProgram(), kTkvTitle)) return Fail("TKV-LUMI did not start");
    HWND w = program.Window();
    Reading r;
    r.before = program.Read();
    if (!program.LearnTabs({1, 0})) return Fail("TKV-LUMI: the tab strip did not change");
    CHECK(program.Shows(Clear), "TKV-LUMI: the ASIO page shows a veil at start");
    StreamingHost host;
    if (!host.Open(driverName)) return Fail("TKV-LUMI: cannot open the ASIO driver as a host");

    // Drags of 25 steps each; pairs of tab switches.
    const int drags = AtLeast(Scaled(200)), tabPairs = AtLeast(Scaled(500)),
              streams = AtLeast(Scaled(200));
    int step = 4, dragged = 0, dragsMade = 0, switched = 0, streamed = 0;
    for (int round = 0; round <= kRounds && !g_phaseFailed; ++round) {
        // 25 steps a drag, toward the far end of the slider (steps 1 to 30): from 4 to 29
        // and back.
        for (int n = 0; n < Share(drags, round) && !g_phaseFailed; ++n, ++dragsMade)
            dragged += DragTo(w, &step, step <= 15 ? std::min(30, step + 25) : std::max(1, step - 25));
        // Pairs of switches: the round ends on the ASIO page.
        for (int n = 0; n < Share(tabPairs, round) && !g_phaseFailed; ++n, switched += 2)
            CHECK(program.SwitchTab(1) && program.SwitchTab(0), "TKV-LUMI: tab switch %d not shown",
                  switched);
        for (int n = 0; n < Share(streams, round) && !g_phaseFailed; ++n, ++streamed) {
            CHECK(host.Start() && program.Shows(Veiled), "TKV-LUMI: stream %d: no veil", streamed);
            CHECK(host.Stop() && program.Shows(Clear), "TKV-LUMI: stream %d: the veil stayed",
                  streamed);
        }
        CHECK(program.Running(), "TKV-LUMI ended by itself");
        if (round == 0) r.warm = program.Read();
        if (round == kRounds / 2) r.mid = program.Read();
    }
    // The last actions: a drag that ends at 17, the About tab.
    if (!g_phaseFailed) {
        dragged += DragTo(w, &step, step == 17 ? 16 : 17);
        ++dragsMade;
        if (step != 17) dragged += DragTo(w, &step, 17), ++dragsMade;
        CHECK(program.SwitchTab(1), "TKV-LUMI: the About tab not shown");
        ++switched;
    }
    r.end = program.Read();
    RECT placed{};
    program.Close(&placed);
    AddRows("TKV-LUMI", r, watchdog);

    CheckClosingSettings(kTkvSettings, 1, placed);
    for (const wchar_t* key : {kTkvAsioKey, kTkvAsioKey64}) {
        CheckNames(key, {L"blockNum"});
        CheckValue(key, L"blockNum", 17);
    }
    const long size = sim::QueryPreferredBufferSize(driverName);
    CHECK(size == 64 * 17, "TKV-LUMI: the driver reports %ld samples, not %d", size, 64 * 17);
    std::printf("TKV-LUMI: %d drag steps in %d drags, %d tab switches, %d streams in %.0f s\n",
                dragged, dragsMade, switched, streamed, (GetTickCount64() - started) / 1000.0);
}

// ---------------------------------------------------------------- BRX-S4

constexpr int kMixerOutputTab = 1, kMidiTab = 3, kAboutTab = 4;
// The MIXER OUTPUT pull-downs (three send pairs, the boost level): where a click opens
// each and how many rows the library's real lists have.
struct Field {
    int x, y, rows;
};
const Field kFields[] = {{480, 305, 2}, {480, 340, 2}, {480, 370, 6}, {480, 445, 4}};
const Field kMidiField = {240, 215, 16};

// The simulated mixer of this run, changed through its registry key as mixerctl does.
class Mixer {
public:
    explicit Mixer(std::wstring instance) : m_instance(std::move(instance)) { Remove(); }
    ~Mixer() { Remove(); }
    const std::wstring& Instance() const { return m_instance; }
    std::wstring UserStore() const { return sim::UserStorePath(m_instance); }
    bool Set(const wchar_t* name, int value) {
        HKEY key = Open();
        const bool ok = key && sim::WriteInt(key, name, value);
        if (key) RegCloseKey(key);
        return ok;
    }
    void Unset(const wchar_t* name) {
        if (HKEY key = Open()) {
            RegDeleteValueW(key, name);
            RegCloseKey(key);
        }
    }
    // Raw callbacks (or a burst) from the library's thread; true once all have returned.
    bool Fire(int kind, int a, int b = 0, int times = 1) {
        const int serial = sim::ReadMixerState(m_instance).fireSerial + 1;
        if (!Set(L"FireKind", kind) || !Set(L"FireA", a) || !Set(L"FireB", b) ||
            !Set(L"FireTimes", times) || !Set(L"FireSerial", serial))
            return false;
        return e2e::WaitFor([&] { return Read(L"FireDone") == serial; }, e2e::kWaitMs, 5);
    }
    int Read(const wchar_t* name) const {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, sim::MachineKeyPath(m_instance).c_str(), 0,
                          KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
            return sim::kNone;
        const int value = sim::ReadInt(key, name, sim::kNone);
        RegCloseKey(key);
        return value;
    }

private:
    HKEY Open() {
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, sim::MachineKeyPath(m_instance).c_str(), 0, nullptr, 0,
                        KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
        return key;
    }
    void Remove() {
        e2e::RegDeleteKeyTree(HKEY_LOCAL_MACHINE, sim::MachineKeyPath(m_instance).c_str());
        e2e::RegDeleteKeyTree(HKEY_CURRENT_USER, UserStore().c_str());
    }
    std::wstring m_instance;
};

// One misbehaviour of the library at a time: a value of the mixer's key while set.
struct Misbehaviour {
    const wchar_t* name;
    int value;
};
const Misbehaviour kMisbehaviours[] = {
    {L"NullTexts", 1},      {L"LongTexts", 1},   {L"SourceCount", 300}, {L"SourceCount", -2},
    {L"BoostCount", 300},   {L"BoostCount", -1}, {L"MidiCount", 300},   {L"MidiCount", -16},
};
// Raw reports the pages have no place for: pairs outside 0 to 2, indexes past the lists.
struct RawReport {
    int kind, a, b;
};
const RawReport kRawReports[] = {
    {sim::FireInput, 5, 1},  {sim::FireInput, -1, 1},  {sim::FireInput, 3, 0},
    {sim::FireInput, 0, 99}, {sim::FireBoost, 99, 0},  {sim::FireBoost, -1, 0},
    {sim::FireMidi, 300, 0}, {sim::FireMidi, -16, 0},
};

class BrxRun {
public:
    BrxRun(Program& program, Mixer& mixer, const char* name)
        : m_program(program), m_mixer(mixer), m_name(name), m_w(program.Window()) {}

    HWND List() const {
        for (HWND w : e2e::WindowsOfProcess(ProcessId())) {
            wchar_t name[32] = {};
            GetClassNameW(w, name, 32);
            if (lstrcmpW(name, L"MixerPopMenu") == 0 && IsWindowVisible(w)) return w;
        }
        return nullptr;
    }
    bool WaitList(bool open, DWORD timeoutMs = e2e::kWaitMs) const {
        return e2e::WaitFor([&] { return (List() != nullptr) == open; }, timeoutMs, 5);
    }
    // The list shown and painted: what the page keeps of a picture it draws for the
    // first time is then made whenever its list is, not only when its paint came before
    // its keys.
    bool Open(const Field& f) {
        e2e::PostClick(m_w, f.x, f.y);
        return e2e::WaitFor(
            [&] {
                const HWND list = List();
                return list && !GetUpdateRect(list, nullptr, FALSE);
            },
            e2e::kWaitMs, 5);
    }
    // Ends the open list on `row` (Down row + 1 times, Return), with Escape (row -1) or
    // on the row already hovered (row -2: Return alone).
    bool End(int row) {
        if (row >= 0) PointerOffRows();
        for (int i = 0; i <= row; ++i) e2e::PostKey(m_w, VK_DOWN);
        e2e::PostKey(m_w, row == -1 ? VK_ESCAPE : VK_RETURN);
        return WaitList(false);
    }
    bool Choose(const Field& f, int row) { return Open(f) && End(row); }
    // Every row of every list chosen once: the program makes what it keeps of a picture
    // the first time it shows it, and the warm-up is to have shown everything once. A
    // row of a send pair's list is held hovered until the page has shown its route's
    // frame at each of the pulse's five opacities, each a picture the page keeps.
    void ChooseEveryRow() {
        for (int i = 0; i < 4; ++i) {
            const Field& f = kFields[i];
            for (int row = 0; row < f.rows && !g_phaseFailed; ++row) {
                const bool chosen = i < 3 ? Open(f) && PulseCycle(row) && End(-2) : Choose(f, row);
                CHECK(chosen, "%s: list at %d did not take row %d", m_name, f.y, row);
            }
        }
    }
    // The open list learns that the pointer is off its rows, ahead of the keys. Until it
    // has, the page's timer takes a hover away when its check finds the pointer outside
    // the list, and Return then closes the list with no choice: a tick that came between
    // the keys undid a choice (a caution not shown) now and then on two busy cores. The
    // list must have a marked row, as every list has while the library behaves.
    void PointerOffRows() { e2e::PostMouse(List(), WM_MOUSEMOVE, 2, 2); }
    // With a list open, the row is hovered until five framed pictures of the mixer's area
    // have shown.
    bool PulseCycle(int row) {
        Pixels p;
        if (!e2e::CaptureClient(m_w, &p)) return false;
        const std::vector<uint32_t> bare = PulseArea(p);
        PointerOffRows();
        for (int i = 0; i <= row; ++i) e2e::PostKey(m_w, VK_DOWN);
        std::set<std::vector<uint32_t>> framed;
        return m_program.Shows([&](const Pixels& shown) {
            const std::vector<uint32_t> area = PulseArea(shown);
            if (area != bare) framed.insert(area);
            return framed.size() >= 5;
        });
    }

    // The page's connection label (82 x 14 at 262, 173): learned connected at the start,
    // unplugged at the first plug cycle (the picture that replaced it, its paint done).
    bool LearnConnectedLabel() {
        Pixels p;
        if (!e2e::CaptureClient(m_w, &p)) return false;
        m_label[1] = ConnectionLabel(p);
        return true;
    }
    bool ShowsConnection(bool connected) {
        std::vector<uint32_t>& shown = m_label[connected];
        const std::vector<uint32_t>& other = m_label[!connected];
        if (!shown.empty())
            return m_program.Shows([&](const Pixels& p) { return ConnectionLabel(p) == shown; });
        Pixels p;
        if (!m_program.Shows([&](const Pixels& p) { return ConnectionLabel(p) != other; }) ||
            !m_program.Quiet() || !e2e::CaptureClient(m_w, &p))
            return false;
        shown = ConnectionLabel(p);
        return shown != other;
    }

    // Each burst is taken by the page before the next action: its reports are on the
    // page's queue once the library's thread has fired them, so a list that opens after
    // them shows they were handled. A page repainted by one late report would otherwise
    // show an unplugged mixer that its timer had not yet seen, and then no repaint on
    // reconnecting.
    void Reports(int rounds) {
        CHECK(m_mixer.Fire(sim::FireBurst, rounds) && Choose(kFields[2], -1),
              "%s: a burst of %d was not fired and taken", m_name, rounds);
        m_reports += rounds;
    }
    // Each change waits until the page shows it (its timer takes the state the device
    // change left): the frame of the unplugged mixer, then the reconnected one's repaint.
    void PlugCycle() {
        for (int connected : {0, 1}) {
            m_mixer.Set(L"Connected", connected);
            DWORD_PTR result = 0;
            CHECK(SendMessageTimeoutW(m_w, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0, SMTO_NORMAL,
                                      AnswerTimeoutMs(), &result),
                  "%s: the device change was not taken within %lu ms", m_name, AnswerTimeoutMs());
            CHECK(ShowsConnection(connected != 0), "%s: plug cycle %d: the page never showed the "
                  "mixer %s", m_name, m_plugs, connected ? "connected again" : "unplugged");
        }
        ++m_plugs;
    }
    void ListOpen() {
        const Field& f = kFields[m_opens % 4];
        const int row = m_opens % 2 ? (m_opens / 4) % f.rows : -1;
        CHECK(Choose(f, row), "%s: list %d did not open and close", m_name, m_opens);
        ++m_opens;
    }
    // A choice on USB1/2 while its channel's selector is off USB: the caution box. The
    // click that removes it opens nothing, so the next list's opening proves it went.
    // The page chooses nothing when its row is the one shown, and the report answering
    // the choice before, still owed, would put that row back after this one's click:
    // the owed reports are taken first. (The mixer's own row can differ from the page's,
    // which a burst's reports leave on any row.)
    void Caution() {
        CHECK(TakeOwedReports(), "%s: caution %d: the library's thread did not answer", m_name,
              m_cautions);
        m_choice0 = 1 - m_choice0;
        CHECK(Choose(kFields[0], m_choice0), "%s: caution %d: no list", m_name, m_cautions);
        if (m_expectCautionText)
            CHECK(m_program.Shows([](const Pixels& p) {
                return p.At(260, 245) != 0xE8E8E8 && p.At(102, 200) != 0xE8E8E8;
            }),
                  "%s: caution %d not shown", m_name, m_cautions);
        e2e::PostClick(m_w, 150, 480);
        ++m_cautions;
    }
    // The reports leave USB1/2 on either row: a choice of row 0 with its selector on USB
    // makes it row 0 without a caution, so each caution's choice below is a change.
    void KnownFirstChoice() {
        CHECK(Choose(kFields[0], 0), "%s: no list for USB1/2", m_name);
        m_choice0 = 0;
    }
    void AboutAndBack() {
        CHECK(m_program.SwitchTab(kAboutTab) && m_program.SwitchTab(kMixerOutputTab),
              "%s: About switch %d not shown", m_name, m_abouts);
        ++m_abouts;
    }
    // To the MIDI page, its list opened and ended with a choice or Escape, and back.
    void MidiVisit() {
        const int row = m_midiVisits % 2 ? (m_midiVisits / 2) % kMidiField.rows : -1;
        CHECK(m_program.SwitchTab(kMidiTab) && Choose(kMidiField, row) &&
                  m_program.SwitchTab(kMixerOutputTab),
              "%s: MIDI page visit %d not shown", m_name, m_midiVisits);
        ++m_midiVisits;
    }
    // Lists opened and ended while the library misbehaves, then reports it has no place
    // for; the misbehaviour goes before the next action.
    void Misbehave(const Misbehaviour& m, const RawReport& raw) {
        m_mixer.Set(m.name, m.value);
        // A list of no rows is still a window, its frame around nothing: each list is seen
        // open, then gone after its keys, before the next field's click (which would close
        // a list left open).
        auto choose = [&](const Field& f) {
            CHECK(Open(f), "%s: no list at %d under %s", m_name, f.y, Narrow(m.name).c_str());
            for (UINT key : {VK_DOWN, VK_RETURN, VK_ESCAPE}) e2e::PostKey(m_w, key);
            CHECK(WaitList(false), "%s: the list at %d stayed open under %s", m_name, f.y,
                  Narrow(m.name).c_str());
        };
        for (const Field& f : kFields) choose(f);
        // The version texts of the page too (About) or the MIDI list.
        if (lstrcmpW(m.name, L"MidiCount") == 0) {
            CHECK(m_program.SwitchTab(kMidiTab), "%s: the MIDI tab not shown", m_name);
            choose(kMidiField);
            CHECK(m_program.SwitchTab(kMixerOutputTab), "%s: MIXER OUTPUT not shown", m_name);
        } else {
            CHECK(m_program.SwitchTab(kAboutTab) && m_program.SwitchTab(kMixerOutputTab),
                  "%s: no tab switch after the lists under %s", m_name, Narrow(m.name).c_str());
        }
        Reports(50);
        CHECK(m_mixer.Fire(raw.kind, raw.a, raw.b), "%s: a raw report was not fired", m_name);
        // Through the page's queue: the reports are taken before the list opens.
        CHECK(Choose(kFields[2], -1), "%s: no list after the reports", m_name);
        m_mixer.Unset(m.name);
        ++m_misbehaved;
    }

    // The last choices, each made after another row of its list so that it reaches the
    // library whatever the reports left shown; then the MIDI page's; then About, which
    // renders the versions anew. Before each reading too, with the library behaving: every
    // label and the About page then hold what the library's real texts make, whichever
    // misbehaviour came last, and each reading is taken on MIXER OUTPUT.
    static constexpr int kFinalRows[4] = {1, 0, 4, 2};
    static constexpr int kFinalMidi = 9;
    void Settle() {
        // A report still owed would undo a last choice made before it arrives: the choices
        // before the last ones included.
        for (int i = 0; i < 4; ++i)
            CHECK(Choose(kFields[i], kFinalRows[i] ? 0 : 1), "%s: a choice of list %d", m_name, i);
        CHECK(m_program.SwitchTab(kMidiTab), "%s: the MIDI tab not shown", m_name);
        CHECK(Choose(kMidiField, 0), "%s: a MIDI choice", m_name);
        CHECK(TakeOwedReports(), "%s: the library's thread did not answer", m_name);
        CHECK(Choose(kMidiField, kFinalMidi), "%s: the last MIDI choice", m_name);
        CHECK(m_program.SwitchTab(kMixerOutputTab), "%s: MIXER OUTPUT not shown", m_name);
        for (int i = 0; i < 4; ++i)
            CHECK(Choose(kFields[i], kFinalRows[i]), "%s: the last choice of list %d", m_name, i);
        CHECK(m_program.SwitchTab(kAboutTab) && m_program.SwitchTab(kMixerOutputTab),
              "%s: About and MIXER OUTPUT not shown", m_name);
    }

    void Summary(double seconds) const {
        std::printf("%s: %d report rounds (3 callbacks each), %d plug cycles, %d list opens, %d "
                    "cautions, %d About switches, %d MIDI page visits, %d misbehaving blocks in "
                    "%.0f s\n",
                    m_name, m_reports, m_plugs, m_opens, m_cautions, m_abouts, m_midiVisits,
                    m_misbehaved, seconds);
    }
    bool m_expectCautionText = true;

private:
    // The library's thread answers each choice with a report once it sees the change. It
    // does one round at a time: once it has done a second command, the reports of the
    // rounds before it are on the page's queue, ahead of any click posted after.
    bool TakeOwedReports() {
        return m_mixer.Fire(sim::FireBurst, 0) && m_mixer.Fire(sim::FireBurst, 0);
    }
    DWORD ProcessId() const {
        DWORD id = 0;
        GetWindowThreadProcessId(m_w, &id);
        return id;
    }
    // The mixer picture with its pulsing frame, 160 x 164 at (378, 92).
    static std::vector<uint32_t> PulseArea(const Pixels& p) {
        std::vector<uint32_t> area;
        for (int y = 92; y < 256; ++y)
            area.insert(area.end(), p.bgra.begin() + y * p.width + 378,
                        p.bgra.begin() + y * p.width + 538);
        return area;
    }
    static std::vector<uint32_t> ConnectionLabel(const Pixels& p) {
        std::vector<uint32_t> label;
        for (int y = 173; y < 187; ++y)
            label.insert(label.end(), p.bgra.begin() + y * p.width + 262,
                         p.bgra.begin() + y * p.width + 344);
        return label;
    }
    Program& m_program;
    Mixer& m_mixer;
    std::vector<uint32_t> m_label[2];  // unplugged, connected
    const char* m_name;
    HWND m_w;
    int m_reports = 0, m_plugs = 0, m_opens = 0, m_cautions = 0, m_abouts = 0, m_midiVisits = 0,
        m_misbehaved = 0;
    int m_choice0 = 0;
};

void RunBrx(Watchdog& watchdog, e2e::ProgramFolder::Library library, double share) {
    const bool full = library == e2e::ProgramFolder::Full;
    const char* name = full ? "BRX-S4" : "BRX-S4 lack";
    const ULONGLONG started = GetTickCount64();
    g_phaseFailed = false;
    e2e::RegDeleteKeyTree(HKEY_CURRENT_USER, L"Software\\Corvane");
    e2e::RegDeleteKeyTree(HKEY_CURRENT_USER, kBrxAsioKey);
    e2e::RegSetDword(HKEY_CURRENT_USER, kBrxSettings, L"Tab", kMixerOutputTab);
    // Wine would wait two seconds for a window manager at every list taken down.
    e2e::ScopedRegValue unmanaged(HKEY_CURRENT_USER, e2e::kBrxUnmanagedKey, L"Managed");
    e2e::RegSetRaw(HKEY_CURRENT_USER, e2e::kBrxUnmanagedKey, L"Managed", REG_SZ, L"N",
                   2 * sizeof(wchar_t));
    Mixer mixer(L"soak-" + std::to_wstring(GetCurrentProcessId()) + (full ? L"" : L"-lacking"));
    SetEnvironmentVariableW(sim::kInstanceVariable, mixer.Instance().c_str());

    e2e::ProgramFolder folder(library);
    Program program(watchdog);
    if (!program.Start(folder.Program(), kBrxTitle)) return Fail("%s did not start", name);
    Reading r;
    r.before = program.Read();
    if (!program.LearnTabs({kAboutTab, kMidiTab, kMixerOutputTab}))
        return Fail("%s: the tab strip did not change", name);
    BrxRun run(program, mixer, name);
    run.m_expectCautionText = full;
    if (!run.LearnConnectedLabel()) return Fail("%s: no picture of the window", name);

    auto count = [&](int n) { return AtLeast(std::max(1, static_cast<int>(Scaled(n) * share + 0.5))); };
    const int reports = count(10000), plugs = count(500), opens = count(1000),
              cautions = count(500), abouts = count(200), midiVisits = count(200);
    const int misbehaviours = full ? AtLeast(std::max<int>(std::size(kMisbehaviours), Scaled(48))) : 0;
    int misbehaved = 0;
    for (int round = 0; round <= kRounds && !g_phaseFailed; ++round) {
        // Bursts of at most 500 rounds, so the watchdog sees the program during them.
        for (int left = Share(reports, round); left > 0 && !g_phaseFailed; left -= 500)
            run.Reports(std::min(left, 500));
        for (int n = 0; n < Share(plugs, round) && !g_phaseFailed; ++n) run.PlugCycle();
        for (int n = 0; n < Share(opens, round) && !g_phaseFailed; ++n) run.ListOpen();
        run.KnownFirstChoice();
        mixer.Set(sim::kSelectorValues[0], 1);  // PHONO
        for (int n = 0; n < Share(cautions, round) && !g_phaseFailed; ++n) run.Caution();
        CHECK(run.Choose(kFields[1], -1), "%s: the last caution stayed", name);
        mixer.Set(sim::kSelectorValues[0], sim::kSelectorUsb);
        for (int n = 0; n < Share(abouts, round) && !g_phaseFailed; ++n) run.AboutAndBack();
        for (int n = 0; n < Share(midiVisits, round) && !g_phaseFailed; ++n) run.MidiVisit();
        // The warm-up meets every misbehaviour once.
        const int misbehaving = round == 0 && full
                                    ? std::max<int>(Share(misbehaviours, 0), std::size(kMisbehaviours))
                                    : Share(misbehaviours, round);
        for (int n = 0; n < misbehaving && !g_phaseFailed; ++n, ++misbehaved)
            run.Misbehave(kMisbehaviours[misbehaved % std::size(kMisbehaviours)],
                          kRawReports[misbehaved % std::size(kRawReports)]);
        if (round == 0) run.ChooseEveryRow();
        CHECK(program.Running(), "%s ended by itself", name);
        if (round == 0 || round == kRounds / 2) run.Settle();
        if (round == 0) r.warm = program.Read();
        if (round == kRounds / 2) r.mid = program.Read();
    }
    if (!g_phaseFailed) run.Settle();
    r.end = program.Read();
    CHECK(program.SwitchTab(kMidiTab), "%s: the MIDI tab not shown", name);
    RECT placed{};
    program.Close(&placed);
    AddRows(name, r, watchdog);

    CheckClosingSettings(kBrxSettings, kMidiTab, placed);
    CHECK(ValueNames(HKEY_CURRENT_USER, kBrxAsioKey).empty(), "%s: a buffer size was stored", name);
    const std::wstring store = mixer.UserStore();
    CheckNames(store.c_str(), {L"InputAudio0", L"InputAudio1", L"InputAudio2", L"BoostLevel",
                               L"MidiChannel"});
    const wchar_t* const kStore[4] = {L"InputAudio0", L"InputAudio1", L"InputAudio2", L"BoostLevel"};
    const int* finalRows = BrxRun::kFinalRows;
    const int finalMidi = BrxRun::kFinalMidi;
    for (int i = 0; i < 4; ++i) CheckValue(store.c_str(), kStore[i], finalRows[i]);
    CheckValue(store.c_str(), L"MidiChannel", finalMidi);
    const sim::MixerState s = sim::ReadMixerState(mixer.Instance());
    CHECK(s.connected == 1, "%s: the mixer was left unplugged", name);
    for (int pair = 0; pair < 3; ++pair)
        CHECK(s.source[pair] == finalRows[pair], "%s: the mixer's pair %d takes %d, not %d", name,
              pair, s.source[pair], finalRows[pair]);
    CHECK(s.boost == finalRows[3], "%s: the mixer's boost is %d, not %d", name, s.boost, finalRows[3]);
    CHECK(s.midi == finalMidi, "%s: the mixer's MIDI channel is %d, not %d", name, s.midi, finalMidi);
    CHECK(s.keyMode == 0, "%s: the key mode changed to %d", name, s.keyMode);
    run.Summary((GetTickCount64() - started) / 1000.0);
    SetEnvironmentVariableW(sim::kInstanceVariable, nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    for (int i = 1; i < argc; ++i) {
        if (lstrcmpW(argv[i], L"--short") == 0) {
            g_scale = 0.1;
            g_judgeRoundTrips = false;
        } else {
            std::fprintf(stderr, "usage: soak [--short]\n");
            return 2;
        }
    }
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const ULONGLONG started = GetTickCount64();
    // The real pointer stays off the windows: the lists' leave checks read it.
    SetCursorPos(1020, 760);
    {
        Watchdog watchdog;
        RunTkv(watchdog);
        RunBrx(watchdog, e2e::ProgramFolder::Full, 1.0);
        RunBrx(watchdog, e2e::ProgramFolder::Lacking, 0.2);
    }
    e2e::RegDeleteKeyTree(HKEY_CURRENT_USER, L"Software\\Corvane");
    PrintTable();
    std::printf("%s in %.0f s\n", g_failed ? "FAILED" : "passed",
                (GetTickCount64() - started) / 1000.0);
    return g_failed ? 1 : 0;
}
