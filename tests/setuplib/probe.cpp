// The child side of the loading tests: setuplib_probe.exe is copied into a folder of
// its own, with or without a setup library beside it, and run with one scenario
// (--gtest_filter=Probe.<name>) by setuplib_tests. The stand-in library traces every
// call into the file CORVANE_SIM_TRACE names; CORVANE_SIM_INSTANCE gives each run its
// own simulated mixer.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "app/quorvel_dlg.h"
#include "mixer/setup_library.h"
#include "tests/setuplib/test_support.h"

using namespace testing_support;

namespace {

constexpr int kProductId = 0x0C72;  // what the stand-in names the product
constexpr int kUnknownProduct = 5;  // the stand-in's answer to any other id
const wchar_t kUserSid[] = L"S-1-5-21-1111-2222-3333-1001";

std::vector<std::string> Trace() {
    return SplitLines(ReadWholeFile(GetEnvironment(L"CORVANE_SIM_TRACE")));
}

int Count(const std::vector<std::string>& lines, const std::string& part) {
    int n = 0;
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos) ++n;
    return n;
}

// Lines of the trace that contain `part`, from line `from` on.
std::vector<std::string> Matching(const std::vector<std::string>& lines, const std::string& part,
                                  size_t from = 0) {
    std::vector<std::string> found;
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].find(part) != std::string::npos) found.push_back(lines[i]);
    return found;
}

std::string Field(const std::string& line, const std::string& name) {
    const size_t at = line.find(" " + name + "=");
    if (at == std::string::npos) return std::string();
    const size_t start = at + name.size() + 2;
    return line.substr(start, line.find(' ', start) - start);
}

unsigned long ThreadOf(const std::string& line) { return std::stoul(line.substr(0, line.find(' '))); }

std::wstring Folder(const std::wstring& path) {
    return path.substr(0, path.find_last_of(L"\\/"));
}

std::wstring ModulePath(HMODULE module) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(module, path, MAX_PATH);
    return path;
}

void ExpectMixerctl(const std::wstring& arguments) {
    EXPECT_EQ(Mixerctl(arguments), 0u) << "mixerctl " << std::string(arguments.begin(), arguments.end());
}

// Every forwarding function once, with arguments a library could answer; the result of
// each, and whether it left its out-values alone.
struct Call {
    const char* name;
    std::function<int()> call;
    int expectedBound;  // the stand-in's answer with its defaults
};

struct Outs {
    int number = INT_MIN;
    const wchar_t* text = reinterpret_cast<const wchar_t*>(1);
    bool untouched() const { return number == INT_MIN && text == reinterpret_cast<const wchar_t*>(1); }
};

void SETUPLIB_CALL NoInputAudio(int, int, void*) {}
void SETUPLIB_CALL NoIndex(int, void*) {}

std::vector<Call> EveryForwardingFunction(int id, Outs& o) {
    return {
        {"ZKT_GetProductId", [&o] { return ZKT_GetProductId(L"BRX-S4", &o.number); }, 100},
        {"ZKT_GetDriverVersionText", [&, id] { return ZKT_GetDriverVersionText(id, &o.text); }, 100},
        {"ZKT_GetUtilityVersionText", [&, id] { return ZKT_GetUtilityVersionText(id, &o.text); }, 100},
        {"ZKT_GetLibraryVersionText", [&, id] { return ZKT_GetLibraryVersionText(id, &o.text); }, 100},
        {"ZKT_IsUSBConnection", [id] { return ZKT_IsUSBConnection(id); }, 103},
        {"ZKT_GetNumOfInputAudioIndex",
         [&, id] { return ZKT_GetNumOfInputAudioIndex(id, 2, &o.number); }, 100},
        {"ZKT_GetUSBInputAudioText",
         [&, id] { return ZKT_GetUSBInputAudioText(id, 2, 5, 99, &o.text); }, 100},
        {"ZKT_SetUSBInputAudio2", [id] { return ZKT_SetUSBInputAudio2(id, 0, 1, nullptr, 0); }, 100},
        {"ZKT_GetWarningTextForSetUSBAudioInput",
         [&, id] { return ZKT_GetWarningTextForSetUSBAudioInput(id, 0, 101, 99, &o.text); }, 100},
        {"ZKT_GetCurrentUSBInputAudioIndex2",
         [&, id] { return ZKT_GetCurrentUSBInputAudioIndex2(id, 1, &o.number, nullptr); }, 100},
        {"ZKT_GetNumOfBoostLevelIndex", [&, id] { return ZKT_GetNumOfBoostLevelIndex(id, &o.number); }, 100},
        {"ZKT_GetBoostLevelText", [&, id] { return ZKT_GetBoostLevelText(id, 3, 99, &o.text); }, 100},
        {"ZKT_SetBoostLevelIndex2", [id] { return ZKT_SetBoostLevelIndex2(id, 2, nullptr, 0); }, 100},
        {"ZKT_GetCurrentBoostLevelIndex2",
         [&, id] { return ZKT_GetCurrentBoostLevelIndex2(id, &o.number, nullptr); }, 100},
        {"ZKT_GetNumOfMidiChannelIndex", [&, id] { return ZKT_GetNumOfMidiChannelIndex(id, &o.number); }, 100},
        {"ZKT_GetMidiChannelText", [&, id] { return ZKT_GetMidiChannelText(id, 15, 99, &o.text); }, 100},
        {"ZKT_SetMidiChannelIndex2", [id] { return ZKT_SetMidiChannelIndex2(id, 3, nullptr, 0); }, 100},
        {"ZKT_GetCurrentMidiChannelIndex2",
         [&, id] { return ZKT_GetCurrentMidiChannelIndex2(id, &o.number, nullptr); }, 100},
        {"ZKT_RegisterInputAudioChangedCallback",
         [id] { return ZKT_RegisterInputAudioChangedCallback(id, &NoInputAudio, nullptr); }, 100},
        {"ZKT_RegisterBoostLevelChangedCallback",
         [id] { return ZKT_RegisterBoostLevelChangedCallback(id, &NoIndex, nullptr); }, 100},
        {"ZKT_RegisterMidiChannelChangedCallback",
         [id] { return ZKT_RegisterMidiChannelChangedCallback(id, &NoIndex, nullptr); }, 100},
        {"ZKT_UnregisterInputAudioChangedCallback",
         [id] { return ZKT_UnregisterInputAudioChangedCallback(id, &NoInputAudio); }, 100},
        {"ZKT_UnregisterBoostLevelChangedCallback",
         [id] { return ZKT_UnregisterBoostLevelChangedCallback(id, &NoIndex); }, 100},
        {"ZKT_UnregisterMidiChannelChangedCallback",
         [id] { return ZKT_UnregisterMidiChannelChangedCallback(id, &NoIndex); }, 100},
    };
}

// A dialog with a window, the label font and the product id, as the set-up leaves it.
class Dialog {
public:
    explicit Dialog(CQuorvelDlg* dlg) : m_dlg(dlg) {}
    bool Open() {
        if (!CreateBareWindow(*m_dlg)) return false;
        m_dlg->m_fontArial48.CreateFontW(-48, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                                         0, L"Arial");
        ZKT_GetProductId(L"BRX-S4", &m_dlg->m_nProductId);
        return m_dlg->m_nProductId == kProductId;
    }
    void RegisterAll() {
        ZKT_RegisterInputAudioChangedCallback(m_dlg->m_nProductId, InputAudioChangedProc, m_dlg);
        ZKT_RegisterBoostLevelChangedCallback(m_dlg->m_nProductId, BoostLevelChangedProc, m_dlg);
        ZKT_RegisterMidiChannelChangedCallback(m_dlg->m_nProductId, MidiChannelChangedProc, m_dlg);
    }

private:
    CQuorvelDlg* m_dlg;
};

bool HasPicture(const TextBitmap& bitmap) { return bitmap.GetSafeHandle() != nullptr; }

// ---------------------------------------------------------------- no library

TEST(Probe, Unbound) {
    EXPECT_EQ(LoadSetupLibrary(), SetupLibLoadFailed);
    EXPECT_EQ(g_hSetupLibrary, nullptr);
    EXPECT_EQ(LoadSetupLibrary(), SetupLibLoadFailed);
    Outs outs;
    for (const Call& c : EveryForwardingFunction(kProductId, outs)) {
        EXPECT_EQ(c.call(), SetupLibNotBound) << c.name;
        EXPECT_TRUE(outs.untouched()) << c.name;
    }
    EXPECT_EQ(IsMixerConnected(kProductId), 0);
    CQuorvelDlg dlg;
    for (int kind = 0; kind <= 5; ++kind) EXPECT_EQ(dlg.PopMenuRowCount(kind), 0) << kind;
}

// ---------------------------------------------------------------- loading

TEST(Probe, Bound) {
    ASSERT_EQ(LoadSetupLibrary(), 0);
    ASSERT_NE(g_hSetupLibrary, nullptr);
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    EXPECT_EQ(Folder(ModulePath(g_hSetupLibrary)), Folder(self));

    int id = -1;
    EXPECT_EQ(ZKT_GetProductId(L"BRX-S4", &id), SetupLibOk);
    EXPECT_EQ(id, kProductId);
    Outs outs;
    for (const Call& c : EveryForwardingFunction(id, outs)) EXPECT_EQ(c.call(), c.expectedBound) << c.name;
    // Arguments and answers go through unchanged: the trace shows what the call carried.
    const std::vector<std::string> trace = Trace();
    ASSERT_EQ(Matching(trace, "ZKT_GetWarningTextForSetUSBAudioInput").size(), 1u);
    EXPECT_NE(Matching(trace, "ZKT_GetWarningTextForSetUSBAudioInput")[0].find(
                  "id=3186 pair=0 result=101 language=99 -> 100"),
              std::string::npos);
    EXPECT_EQ(ZKT_GetUSBInputAudioText(id, 2, 6, 99, &outs.text), 1);  // past the last source
    EXPECT_EQ(ZKT_IsUSBConnection(12345), kUnknownProduct);
}

// A second call binds again but loads nothing more: one FreeLibrary unloads it. (No
// callback is registered here: the library's worker would keep it loaded.)
TEST(Probe, LoadsOnce) {
    ASSERT_EQ(LoadSetupLibrary(), 0);
    HMODULE first = g_hSetupLibrary;
    EXPECT_EQ(LoadSetupLibrary(), 0);
    EXPECT_EQ(g_hSetupLibrary, first);
    int id = -1;
    EXPECT_EQ(ZKT_GetProductId(L"BRX-S4", &id), SetupLibOk);
    ASSERT_TRUE(FreeLibrary(first));
    EXPECT_EQ(GetModuleHandleW(L"CorvaneBRXSetup.dll"), nullptr)
        << "the library was loaded more than once";
}

TEST(Probe, Lacking) {
    ASSERT_EQ(LoadSetupLibrary(), 0);
    int id = -1;
    ASSERT_EQ(ZKT_GetProductId(L"BRX-S4", &id), SetupLibOk);
    Outs outs;
    for (const Call& c : EveryForwardingFunction(id, outs)) {
        const std::string name = c.name;
        const bool missing =
            name == "ZKT_GetWarningTextForSetUSBAudioInput" || name == "ZKT_GetLibraryVersionText";
        EXPECT_EQ(c.call(), missing ? SetupLibNotBound : c.expectedBound) << name;
    }
    EXPECT_EQ(Count(Trace(), "ZKT_GetLibraryVersionText"), 0);
}

// A library planted in the current folder or on PATH, never beside the program.
TEST(Probe, NotBesideProgram) {
    // The loader knows the search flags (it would answer ERROR_INVALID_PARAMETER if not)
    // and finds nothing in the two folders they name.
    EXPECT_EQ(LoadLibraryExW(L"CorvaneBRXSetup.dll", nullptr,
                             LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(LoadSetupLibrary(), SetupLibLoadFailed);
    EXPECT_EQ(setuplib_detail::LoadFromTrustedFoldersByPath(), nullptr);
    int id = -1;
    EXPECT_EQ(ZKT_GetProductId(L"BRX-S4", &id), SetupLibNotBound);
    // The plant is real: the platform's whole search finds it.
    HMODULE planted = LoadLibraryW(L"CorvaneBRXSetup.dll");
    EXPECT_NE(planted, nullptr) << "the test planted nothing findable";
}

TEST(Probe, FallbackFindsTheFileBeside) {
    HMODULE h = setuplib_detail::LoadFromTrustedFoldersByPath();
    ASSERT_NE(h, nullptr);
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    EXPECT_EQ(Folder(ModulePath(h)), Folder(self));
}

// ---------------------------------------------------------------- connection

TEST(Probe, OnlyConnectedMeansConnected) {
    ASSERT_EQ(LoadSetupLibrary(), 0);
    int id = -1;
    ASSERT_EQ(ZKT_GetProductId(L"BRX-S4", &id), SetupLibOk);
    EXPECT_EQ(IsMixerConnected(id), 1);
    ExpectMixerctl(L"--quiet disconnect");
    EXPECT_EQ(IsMixerConnected(id), 0);
    ExpectMixerctl(L"--quiet connect");
    EXPECT_EQ(IsMixerConnected(id), 1);
    struct Case {
        const wchar_t* answer;
        int value;
    };
    for (const Case c : {Case{L"103", 103}, Case{L"100", 100}, Case{L"101", 101}, Case{L"102", 102},
                         Case{L"0", 0}, Case{L"2", 2}, Case{L"-1", -1}, Case{L"0x10067", 0x10067}}) {
        ExpectMixerctl(std::wstring(L"answer connect ") + c.answer);
        EXPECT_EQ(ZKT_IsUSBConnection(id), c.value);  // passed through unchanged
        EXPECT_EQ(IsMixerConnected(id), c.value == SetupLibConnected ? 1 : 0) << c.value;
    }
    ExpectMixerctl(L"answer connect off");
    EXPECT_EQ(IsMixerConnected(id), 1);
    EXPECT_EQ(IsMixerConnected(id + 1), 0);  // the library refuses another product
}

// ---------------------------------------------------------------- callbacks

TEST(Probe, CallbacksReachTheUiThread) {
    ASSERT_EQ(LoadSetupLibrary(), 0);
    CQuorvelDlg dlg;
    Dialog setup(&dlg);
    ASSERT_TRUE(setup.Open());
    setup.RegisterAll();
    const int paints = PaintCount(dlg);

    ExpectMixerctl(L"midi 7");
    ExpectMixerctl(L"boost 2");
    ExpectMixerctl(L"source 2 4");
    ASSERT_TRUE(PumpUntil(
        [&] { return dlg.m_nMidiChannel == 7 && dlg.m_nLevelChoice == 2 && dlg.m_nChannelChoice[2] == 4; },
        e2e::kWaitMs));
    EXPECT_TRUE(HasPicture(dlg.m_bmpMidiChannelLabel));
    EXPECT_TRUE(HasPicture(dlg.m_bmpLevelLabel));
    EXPECT_TRUE(HasPicture(dlg.m_bmpChannelLabel[2]));
    EXPECT_FALSE(HasPicture(dlg.m_bmpChannelLabel[0]));
    EXPECT_GT(PaintCount(dlg), paints);

    std::vector<std::string> trace = Trace();
    const std::vector<std::string> callbacks = Matching(trace, " callback ");
    ASSERT_EQ(callbacks.size(), 3u);
    for (const std::string& line : callbacks) {
        EXPECT_NE(ThreadOf(line), GetCurrentThreadId()) << line;
        EXPECT_EQ(Field(line, "context"), Field(Matching(trace, "RegisterMidi")[0], "context"));
    }
    // The handlers asked for the names on this thread, and never called a setter.
    for (const std::string& line : Matching(trace, "Text id=3186"))
        EXPECT_EQ(ThreadOf(line), GetCurrentThreadId()) << line;
    EXPECT_EQ(Count(trace, "ZKT_Set"), 0);

    // The stored value again: the label stays the picture it was, nothing repaints.
    const HGDIOBJ label = dlg.m_bmpMidiChannelLabel.GetSafeHandle();
    const int paintsBefore = PaintCount(dlg);
    ExpectMixerctl(L"fire midi 7");
    ASSERT_TRUE(PumpUntil([&] { return Count(Trace(), " callback ") == 4; }, e2e::kWaitMs));
    PumpFor(200);
    EXPECT_EQ(dlg.m_bmpMidiChannelLabel.GetSafeHandle(), label);
    EXPECT_EQ(PaintCount(dlg), paintsBefore);

    // Pairs the page does not have change nothing.
    ExpectMixerctl(L"fire input 5 1");
    ExpectMixerctl(L"fire input -1 1");
    ASSERT_TRUE(PumpUntil([&] { return Count(Trace(), " callback ") == 6; }, e2e::kWaitMs));
    PumpFor(200);
    EXPECT_EQ(dlg.m_nChannelChoice[0], 0);
    EXPECT_EQ(dlg.m_nChannelChoice[1], 0);
    EXPECT_EQ(dlg.m_nChannelChoice[2], 4);

    // A burst ends on its last values (round 299: pair 2 source 1, boost 3, midi 11).
    ExpectMixerctl(L"burst 300");
    ASSERT_TRUE(PumpUntil([&] { return Count(Trace(), " callback ") == 6 + 900; }, e2e::kWaitMs));
    ASSERT_TRUE(PumpUntil(
        [&] { return dlg.m_nMidiChannel == 11 && dlg.m_nLevelChoice == 3 && dlg.m_nChannelChoice[2] == 1; },
        e2e::kWaitMs));
    EXPECT_EQ(dlg.m_nChannelChoice[0], 1);  // round 297
    EXPECT_EQ(dlg.m_nChannelChoice[1], 0);  // round 298
    ::DestroyWindow(dlg.m_hWnd);
}

TEST(Probe, UnregisterInOrder) {
    ASSERT_EQ(LoadSetupLibrary(), 0);
    CQuorvelDlg dlg;
    Dialog setup(&dlg);
    ASSERT_TRUE(setup.Open());
    setup.RegisterAll();
    dlg.UnregisterSetupCallbacks();

    const std::vector<std::string> trace = Trace();
    const std::vector<std::string> unregistered = Matching(trace, "ZKT_Unregister");
    ASSERT_EQ(unregistered.size(), 3u);
    const char* const order[3] = {"InputAudio", "BoostLevel", "MidiChannel"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(unregistered[i]);
        EXPECT_NE(unregistered[i].find(std::string("ZKT_Unregister") + order[i]), std::string::npos);
        EXPECT_EQ(Field(unregistered[i], "id"), "3186");
        // The same procedure that was registered, and the library knew it.
        const std::vector<std::string> registered =
            Matching(trace, std::string("ZKT_Register") + order[i]);
        ASSERT_EQ(registered.size(), 1u);
        EXPECT_EQ(Field(unregistered[i], "proc"), Field(registered[0], "proc"));
        EXPECT_NE(unregistered[i].find("-> 100"), std::string::npos);
    }

    ExpectMixerctl(L"midi 9");
    PumpFor(700);
    EXPECT_EQ(Count(Trace(), " callback "), 0);
    EXPECT_EQ(dlg.m_nMidiChannel, 0);
    ::DestroyWindow(dlg.m_hWnd);
}

// A library that goes on calling after the callbacks were unregistered, after the
// window went and after the dialog object went: each notification is dropped.
TEST(Probe, LateNotificationsAreDropped) {
    ASSERT_EQ(LoadSetupLibrary(), 0);
    ExpectMixerctl(L"keepcallbacks on");
    alignas(CQuorvelDlg) static unsigned char storage[sizeof(CQuorvelDlg)];
    CQuorvelDlg* dlg = new (storage) CQuorvelDlg();
    Dialog setup(dlg);
    ASSERT_TRUE(setup.Open());
    setup.RegisterAll();

    dlg->UnregisterSetupCallbacks();
    ExpectMixerctl(L"midi 4");
    ASSERT_TRUE(PumpUntil([&] { return Count(Trace(), " callback ") == 1; }, e2e::kWaitMs));
    PumpFor(200);
    EXPECT_EQ(dlg->m_nMidiChannel, 0);

    ::DestroyWindow(dlg->m_hWnd);
    ExpectMixerctl(L"midi 5");
    ASSERT_TRUE(PumpUntil([&] { return Count(Trace(), " callback ") == 2; }, e2e::kWaitMs));
    PumpFor(200);
    EXPECT_EQ(dlg->m_nMidiChannel, 0);

    // Zeros read as a dialog whose callbacks are still on, should anything follow it.
    dlg->~CQuorvelDlg();
    std::memset(storage, 0, sizeof(storage));
    ExpectMixerctl(L"midi 6");
    ExpectMixerctl(L"burst 50");
    ASSERT_TRUE(PumpUntil([&] { return Count(Trace(), " callback ") == 3 + 150; }, e2e::kWaitMs));
    PumpFor(300);
    for (size_t i = 0; i < sizeof(storage); ++i) ASSERT_EQ(storage[i], 0) << "byte " << i;
}

// ---------------------------------------------------------------- choices and lists

TEST(Probe, ChoicesReachTheLibrary) {
    ASSERT_EQ(LoadSetupLibrary(), 0);
    HKEY user = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_USERS, kUserSid, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &user,
                              nullptr),
              ERROR_SUCCESS);
    CQuorvelDlg dlg;
    Dialog setup(&dlg);
    ASSERT_TRUE(setup.Open());
    dlg.m_pszUserSid = kUserSid;
    ExpectMixerctl(L"selector 1 0");  // USB3/4's channel on CD: a choice gets the caution

    // Send pair: label first, then the setter; the caution marks the pair.
    dlg.m_nRouteHighlight = 5;
    int paints = PaintCount(dlg);
    dlg.ApplyPopMenuChoice(static_cast<PopMenuKind>(PopMenuChannel + 1), 1);
    EXPECT_EQ(dlg.m_nChannelChoice[1], 1);
    EXPECT_EQ(dlg.m_nWarnedPair, 2);
    EXPECT_EQ(dlg.m_nRouteHighlight, -1);
    EXPECT_TRUE(HasPicture(dlg.m_bmpChannelLabel[1]));
    EXPECT_GT(PaintCount(dlg), paints);
    std::vector<std::string> trace = Trace();
    size_t text = 0, set = 0;
    for (size_t i = 0; i < trace.size(); ++i) {
        if (trace[i].find("ZKT_GetUSBInputAudioText id=3186 pair=1 index=1 language=99 -> 100") !=
            std::string::npos)
            text = i + 1;
        if (trace[i].find("ZKT_SetUSBInputAudio2 id=3186 pair=1 index=1 user=S-1-5-21-1111-2222-3333-1001 "
                          "save=1 -> 101") != std::string::npos)
            set = i + 1;
    }
    EXPECT_NE(text, 0u);
    EXPECT_GT(set, text);

    // The same row: no setter, but the emphasis goes and the window repaints.
    dlg.m_nRouteHighlight = 5;
    paints = PaintCount(dlg);
    dlg.ApplyPopMenuChoice(static_cast<PopMenuKind>(PopMenuChannel + 1), 1);
    EXPECT_EQ(dlg.m_nRouteHighlight, -1);
    EXPECT_GT(PaintCount(dlg), paints);
    EXPECT_EQ(Count(Trace(), "ZKT_SetUSBInputAudio2"), 1);

    // A pair whose channel is on USB takes the choice without a caution.
    dlg.m_nWarnedPair = 0;
    dlg.ApplyPopMenuChoice(PopMenuChannel, 1);
    EXPECT_EQ(dlg.m_nWarnedPair, 0);

    // Boost level and MIDI channel: the label, the setter with the user key and 1.
    dlg.ApplyPopMenuChoice(PopMenuLevel, 3);
    EXPECT_EQ(dlg.m_nLevelChoice, 3);
    EXPECT_TRUE(HasPicture(dlg.m_bmpLevelLabel));
    dlg.ApplyMidiChannelChoice(5);
    EXPECT_EQ(dlg.m_nMidiChannel, 5);
    EXPECT_TRUE(HasPicture(dlg.m_bmpMidiChannelLabel));
    trace = Trace();
    EXPECT_EQ(Count(trace, "ZKT_SetBoostLevelIndex2 id=3186 index=3 user=S-1-5-21-1111-2222-3333-1001 save=1"), 1);
    EXPECT_EQ(Count(trace, "ZKT_SetMidiChannelIndex2 id=3186 index=5 user=S-1-5-21-1111-2222-3333-1001 save=1"), 1);
    const size_t lines = trace.size();
    dlg.ApplyPopMenuChoice(PopMenuLevel, 3);
    dlg.ApplyMidiChannelChoice(5);
    EXPECT_EQ(Trace().size(), lines) << "a repeated choice called the library";

    // A null text from the library is an empty name: the label is rendered, blank.
    ExpectMixerctl(L"nulltexts on");
    paints = PaintCount(dlg);
    dlg.ApplyMidiChannelChoice(9);
    EXPECT_TRUE(HasPicture(dlg.m_bmpMidiChannelLabel));
    EXPECT_GT(PaintCount(dlg), paints);
    ExpectMixerctl(L"nulltexts off");

    // The library kept the choices for that user.
    int kept = -1;
    ExpectMixerctl(L"--quiet disconnect");
    EXPECT_EQ(ZKT_GetCurrentMidiChannelIndex2(dlg.m_nProductId, &kept, kUserSid), SetupLibOk);
    EXPECT_EQ(kept, 9);
    ::DestroyWindow(dlg.m_hWnd);
    RegCloseKey(user);
    RegDeleteTreeW(HKEY_USERS, kUserSid);
    RegDeleteKeyW(HKEY_USERS, kUserSid);
}

TEST(Probe, RowCountsWithinThePictures) {
    ASSERT_EQ(LoadSetupLibrary(), 0);
    CQuorvelDlg dlg;
    ASSERT_EQ(ZKT_GetProductId(L"BRX-S4", &dlg.m_nProductId), SetupLibOk);
    const int real[6] = {2, 2, 6, 0, 4, 16};
    for (int kind = 0; kind < 6; ++kind) EXPECT_EQ(dlg.PopMenuRowCount(kind), real[kind]) << kind;

    dlg.m_nSourceItemFirst[1] = 2;
    dlg.m_nSourceItemFirst[2] = 4;
    ExpectMixerctl(L"count sources 40");
    ExpectMixerctl(L"count boost 9");
    ExpectMixerctl(L"count midi 1000");
    const int held[6] = {32, 30, 28, 0, 4, 16};
    for (int kind = 0; kind < 6; ++kind) EXPECT_EQ(dlg.PopMenuRowCount(kind), held[kind]) << kind;

    ExpectMixerctl(L"count sources -3");
    ExpectMixerctl(L"count boost -1");
    ExpectMixerctl(L"count midi 0xFFFFFFF0");
    for (int kind = 0; kind < 6; ++kind) EXPECT_EQ(dlg.PopMenuRowCount(kind), 0) << kind;
}

// ---------------------------------------------------------------- the stand-in itself

void SETUPLIB_CALL RecordMidi(int index, void* context) {
    *static_cast<volatile LONG*>(context) = index + 1000;
}

TEST(Probe, StandInKeepsItsContract) {
    ASSERT_EQ(LoadSetupLibrary(), 0);
    int id = -1;
    ASSERT_EQ(ZKT_GetProductId(L"BRX-S4", &id), SetupLibOk);
    HKEY user = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_USERS, kUserSid, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &user,
                              nullptr),
              ERROR_SUCCESS);

    // Choices per user key: while the mixer is away each key reads its own.
    ExpectMixerctl(L"--quiet disconnect");
    EXPECT_EQ(ZKT_SetUSBInputAudio2(id, 2, 3, nullptr, 1), SetupLibOk);
    EXPECT_EQ(ZKT_SetUSBInputAudio2(id, 2, 5, kUserSid, 1), SetupLibOk);
    int index = -1;
    EXPECT_EQ(ZKT_GetCurrentUSBInputAudioIndex2(id, 2, &index, nullptr), SetupLibOk);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(ZKT_GetCurrentUSBInputAudioIndex2(id, 2, &index, kUserSid), SetupLibOk);
    EXPECT_EQ(index, 5);
    EXPECT_EQ(ZKT_SetUSBInputAudio2(id, 2, 1, L"S-1-5-21-no-such-user", 1), 4);
    EXPECT_EQ(ZKT_SetUSBInputAudio2(id, 2, 1, L"..\\other", 1), 4);
    // While connected, both read the mixer, which took none of that.
    ExpectMixerctl(L"--quiet connect");
    EXPECT_EQ(ZKT_GetCurrentUSBInputAudioIndex2(id, 2, &index, kUserSid), SetupLibOk);
    EXPECT_EQ(index, 0);

    // The caution: a pair whose selector is off USB, while connected.
    ExpectMixerctl(L"selector 0 1");
    EXPECT_EQ(ZKT_SetUSBInputAudio2(id, 0, 1, nullptr, 1), SetupLibWarning);
    ExpectMixerctl(L"selector 0 2");
    EXPECT_EQ(ZKT_SetUSBInputAudio2(id, 0, 0, nullptr, 1), SetupLibOk);
    const wchar_t* text = nullptr;
    EXPECT_EQ(ZKT_GetWarningTextForSetUSBAudioInput(id, 0, 101, 99, &text), SetupLibOk);
    ASSERT_NE(text, nullptr);
    EXPECT_GT(lstrlenW(text), 20);
    EXPECT_NE(ZKT_GetWarningTextForSetUSBAudioInput(id, 0, 100, 99, &text), SetupLibOk);
    EXPECT_EQ(ZKT_SetMidiChannelIndex2(id, 16, nullptr, 1), 1);  // past the last channel

    // Names of the items, and the misbehaving texts.
    EXPECT_EQ(ZKT_GetUSBInputAudioText(id, 2, 5, 99, &text), SetupLibOk);
    EXPECT_STREQ(text, L"Master");
    EXPECT_EQ(ZKT_GetMidiChannelText(id, 15, 99, &text), SetupLibOk);
    EXPECT_STREQ(text, L"CH 16");
    ExpectMixerctl(L"nulltexts on");
    EXPECT_EQ(ZKT_GetBoostLevelText(id, 1, 99, &text), SetupLibOk);
    EXPECT_EQ(text, nullptr);
    EXPECT_STREQ(SetupLibText(text), L"");
    ExpectMixerctl(L"nulltexts off");
    ExpectMixerctl(L"longtexts on");
    EXPECT_EQ(ZKT_GetDriverVersionText(id, &text), SetupLibOk);
    EXPECT_EQ(lstrlenW(text), 300);
    ExpectMixerctl(L"longtexts off");
    ExpectMixerctl(L"noproductid on");
    int other = 77;
    EXPECT_NE(ZKT_GetProductId(L"BRX-S4", &other), SetupLibOk);
    EXPECT_EQ(other, 77);
    ExpectMixerctl(L"noproductid off");

    // A change on the mixer is reported from the library's thread; one made while it is
    // away comes when it is back; the caller's own change is not reported to it.
    volatile LONG seen = 0;
    ASSERT_EQ(ZKT_RegisterMidiChannelChangedCallback(id, &RecordMidi, const_cast<LONG*>(&seen)),
              SetupLibOk);
    ExpectMixerctl(L"midi 3");
    EXPECT_TRUE(PumpUntil([&] { return seen == 1003; }, e2e::kWaitMs));
    ExpectMixerctl(L"--quiet disconnect");
    ExpectMixerctl(L"midi 8");
    PumpFor(500);
    EXPECT_EQ(seen, 1003);
    ExpectMixerctl(L"--quiet connect");
    EXPECT_TRUE(PumpUntil([&] { return seen == 1008; }, e2e::kWaitMs));
    EXPECT_EQ(ZKT_SetMidiChannelIndex2(id, 12, nullptr, 1), SetupLibOk);
    PumpFor(500);
    EXPECT_EQ(seen, 1008);
    EXPECT_EQ(ZKT_GetCurrentMidiChannelIndex2(id, &index, nullptr), SetupLibOk);
    EXPECT_EQ(index, 12);
    for (const std::string& line : Matching(Trace(), " callback "))
        EXPECT_NE(ThreadOf(line), GetCurrentThreadId());
    EXPECT_EQ(ZKT_UnregisterMidiChannelChangedCallback(id, &RecordMidi), SetupLibOk);
    EXPECT_NE(ZKT_UnregisterMidiChannelChangedCallback(id, &RecordMidi), SetupLibOk);

    RegCloseKey(user);
    RegDeleteTreeW(HKEY_USERS, kUserSid);
    RegDeleteKeyW(HKEY_USERS, kUserSid);
}

}  // namespace
