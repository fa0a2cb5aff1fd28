// Runs the probe's scenarios, each in a folder of its own with the setup library
// beside the program, elsewhere, or nowhere, and with a simulated mixer of its own.
#include <gtest/gtest.h>

#include <string>

#include "tests/setuplib/test_support.h"

#include <dbt.h>

using namespace testing_support;

namespace {

// Selects what RunScenario copies beside the probe: nothing, the full library (kLibrary), or
// kLackingLibrary.
enum class Library { None, Full, Lacking };
// Selects where a second copy of the full library goes: nowhere, into the folder the probe is
// started in, or into a folder put in front of PATH.
enum class Plant { Nowhere, CurrentFolder, PathFolder };

// Joins the process id with a per-process counter, so every call gets its own mixer name, for
// example setuplib-4120-1 and then setuplib-4120-2.
std::wstring NewInstance() {
    static int s_serial = 0;
    return L"setuplib-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++s_serial);
}

// Builds a fresh program folder and a second folder, then runs one Probe scenario in a child
// process. It passes only if the child exits with 0 and its output reports exactly one passed
// test.
void RunScenario(const char* scenario, Library library, Plant plant = Plant::Nowhere) {
    TempFolder program;
    ASSERT_TRUE(CopyInto(kProbe, program.path()));
    if (library == Library::Full) {
        ASSERT_TRUE(CopyInto(kLibrary, program.path()));
    } else if (library == Library::Lacking) {
        ASSERT_TRUE(CopyInto(kLackingLibrary, program.path()));
    }
    TempFolder elsewhere;
    if (plant != Plant::Nowhere) {
        ASSERT_TRUE(CopyInto(kLibrary, elsewhere.path()));
    }

    // Each run gets its own simulated mixer, so scenarios cannot see each other's state.
    const std::wstring instance = NewInstance();
    ScopedEnvironment mixer(L"CORVANE_SIM_INSTANCE", instance);
    ScopedEnvironment trace(L"CORVANE_SIM_TRACE", program / L"trace.txt");
    const std::wstring path = GetEnvironment(L"PATH");
    // With PathFolder, the second folder comes first on the search path. Otherwise PATH is set to
    // its own value.
    ScopedEnvironment searchPath(
        L"PATH", plant == Plant::PathFolder ? elsewhere.path() + L";" + path : path);

    // The scenario name is widened char by char, which holds only for the plain ASCII names the
    // tests pass. With CurrentFolder, the child starts in the second folder rather than beside the
    // program.
    const std::string name = scenario;
    // Longer than any one wait of the probe's own (e2e::kWaitMs), so that a probe whose
    // wait ran out reports what it waited for before this one gives up on it.
    const ProcessResult run = RunProcess(
        L"\"" + (program / L"setuplib_probe.exe") + L"\" --gtest_filter=Probe." +
            std::wstring(name.begin(), name.end()),
        plant == Plant::CurrentFolder ? elsewhere.path() : program.path(), 2 * e2e::kWaitMs);
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
    // Removes the mixer instance that this run created.
    Mixerctl(L"--instance " + instance + L" remove");
}

TEST(Loading, WithoutALibraryEveryCallIsNotBound) { RunScenario("Unbound", Library::None); }

TEST(Loading, ABoundLibraryTakesEveryCall) { RunScenario("Bound", Library::Full); }

TEST(Loading, ASecondLoadLoadsNothingMore) { RunScenario("LoadsOnce", Library::Full); }

TEST(Loading, AMissingExportIsTheOnlyOneNotBound) { RunScenario("Lacking", Library::Lacking); }

// This test and the next run the same probe scenario with the library planted in two places, and
// with none beside the program.
TEST(Loading, ALibraryInTheCurrentFolderIsNotLoaded) {
    RunScenario("NotBesideProgram", Library::None, Plant::CurrentFolder);
}

TEST(Loading, ALibraryOnThePathIsNotLoaded) {
    RunScenario("NotBesideProgram", Library::None, Plant::PathFolder);
}

// Only the copy beside the program must be loaded, even though a second copy sits in the current
// folder.
TEST(Loading, TheFallbackByPathFindsTheLibraryBesideTheProgram) {
    RunScenario("FallbackFindsTheFileBeside", Library::Full, Plant::CurrentFolder);
}

TEST(Connection, OnlyConnectedCountsAsConnected) {
    RunScenario("OnlyConnectedMeansConnected", Library::Full);
}

TEST(Callbacks, ReachTheDialogOnTheUiThread) { RunScenario("CallbacksReachTheUiThread", Library::Full); }

TEST(Callbacks, UnregisteredInOrderWithTheirProcedures) {
    RunScenario("UnregisterInOrder", Library::Full);
}

TEST(Callbacks, LateOnesAreDropped) { RunScenario("LateNotificationsAreDropped", Library::Full); }

TEST(Choices, ReachTheLibraryAfterTheLabel) { RunScenario("ChoicesReachTheLibrary", Library::Full); }

TEST(Choices, RowCountsStayWithinThePictures) {
    RunScenario("RowCountsWithinThePictures", Library::Full);
}

TEST(StandIn, KeepsItsContract) { RunScenario("StandInKeepsItsContract", Library::Full); }

TEST(StandIn, MixerctlChangesAndShowsTheMixer) {
    const std::wstring at = L"--instance " + NewInstance() + L" ";
    auto status = [&] {
        return RunProcess(L"\"" + kMixerctl + L"\" " + at + L"status", L"", e2e::kWaitMs).output;
    };
    // A newly named instance starts out connected.
    EXPECT_NE(status().find("connected 1"), std::string::npos);
    EXPECT_EQ(Mixerctl(at + L"source 1 1"), 0u);
    EXPECT_EQ(Mixerctl(at + L"selector 2 0"), 0u);
    EXPECT_EQ(Mixerctl(at + L"--quiet disconnect"), 0u);
    EXPECT_EQ(Mixerctl(at + L"count boost 2"), 0u);
    std::string shown = status();
    EXPECT_NE(shown.find("connected 0"), std::string::npos) << shown;
    EXPECT_NE(shown.find("source 0 1 0"), std::string::npos) << shown;
    EXPECT_NE(shown.find("selector 2 2 0"), std::string::npos) << shown;
    EXPECT_NE(shown.find("count-boost 2"), std::string::npos) << shown;
    EXPECT_EQ(Mixerctl(at + L"reset"), 0u);
    shown = status();
    EXPECT_NE(shown.find("connected 1"), std::string::npos) << shown;
    EXPECT_NE(shown.find("source 0 0 0"), std::string::npos) << shown;
    EXPECT_NE(shown.find("count-boost off"), std::string::npos) << shown;

    // Every malformed command, including the empty one, must exit with 2. The failure message
    // prints the length, which tells the empty case (0) apart from the others.
    for (const wchar_t* wrong : {L"source 3 1", L"source 1", L"midi x", L"bogus", L"count what 1",
                                 L"nulltexts maybe", L"fire input 1", L"burst -1", L""}) {
        EXPECT_EQ(Mixerctl(at + wrong), 2u) << std::wstring(wrong).size();
    }
    // An instance name containing a backslash is refused with the same exit code.
    EXPECT_EQ(Mixerctl(L"--instance bad\\name status"), 2u);
    EXPECT_EQ(Mixerctl(at + L"remove"), 0u);
}

// Written only by HearDeviceChanges and compared against exact counts, so each connect or
// disconnect must produce exactly one DBT_DEVNODES_CHANGED.
LONG g_devNodesChanged = 0;

LRESULT CALLBACK HearDeviceChanges(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Other messages and other device events are passed on uncounted.
    if (msg == WM_DEVICECHANGE && wParam == DBT_DEVNODES_CHANGED) ++g_devNodesChanged;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Plugging and unplugging tell the top-level windows, as Windows does for a device.
TEST(StandIn, PluggingTellsTheWindows) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &HearDeviceChanges;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QuorvelDeviceListener";
    RegisterClassW(&wc);
    // WS_POPUP with no parent makes this a top-level window, which is what receives the broadcast.
    HWND listener = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr,
                                    nullptr, wc.hInstance, nullptr);
    ASSERT_NE(listener, nullptr);
    const std::wstring at = L"--instance " + NewInstance() + L" ";
    EXPECT_EQ(Mixerctl(at + L"disconnect"), 0u);
    EXPECT_TRUE(PumpUntil([] { return g_devNodesChanged == 1; }, e2e::kWaitMs));
    EXPECT_EQ(Mixerctl(at + L"connect"), 0u);
    EXPECT_TRUE(PumpUntil([] { return g_devNodesChanged == 2; }, e2e::kWaitMs));
    // A quiet disconnect must tell no window. After 300 ms of pumping, the count must still be 2.
    EXPECT_EQ(Mixerctl(at + L"--quiet disconnect"), 0u);
    PumpFor(300);
    EXPECT_EQ(g_devNodesChanged, 2);
    DestroyWindow(listener);
    EXPECT_EQ(Mixerctl(at + L"remove"), 0u);
}

}  // namespace
