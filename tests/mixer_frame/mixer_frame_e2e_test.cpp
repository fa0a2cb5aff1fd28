// The mixer build's main window end to end: the real BRX-S4_Config.exe, copied into a
// folder of its own with or without the stand-in setup library beside it, driven by
// real input, with the simulated mixer changed from outside through mixerctl (which
// tells the running programs that a device node changed, as Windows does).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/frame_fixture.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/mixer_program.h"
#include "tests/pages/page_probe.h"

namespace {

using e2e::Pixels;
using pages::TextSpec;

constexpr int kMixerInput = 0, kMixerOutput = 1, kAsio = 2, kMidi = 3, kAbout = 4;
constexpr DWORD kNoTab = 0xDEAD0000;  // no "Tab" stored
const wchar_t kInstance[] = L"mixer-frame-e2e";
const wchar_t kReinstall[] =
    L"There is a problem with the driver configuration. Please reinstall the drivers.";

using e2e::Mixerctl;
using e2e::ProgramFolder;

// The body of each tab, sampled away from its caption: the current tab's differs from
// the four others. -1 when no single tab stands out.
int CurrentTab(const Pixels& p) {
    std::vector<std::vector<COLORREF>> bodies;
    for (int k = 0; k < 5; ++k) {
        const int x = 29 + 112 * k;
        bodies.push_back({p.At(x + 3, 61), p.At(x + 86, 61), p.At(x + 3, 82), p.At(x + 86, 82)});
    }
    for (int k = 0; k < 5; ++k) {
        int same = 0;
        for (int j = 0; j < 5; ++j) same += j != k && bodies[j] == bodies[k];
        const int other = (k + 1) % 5;
        int othersAlike = 0;
        for (int j = 0; j < 5; ++j) othersAlike += j != k && j != other && bodies[j] == bodies[other];
        if (same == 0 && othersAlike == 3) return k;
    }
    return -1;
}

TextSpec ReinstallMessage() {
    TextSpec t{kReinstall, 500, 40, 36, 236};
    t.wrapped = true;
    return t;
}
TextSpec Line(const wchar_t* text, int renderW, int x, int y) { return {text, renderW, 14, x, y}; }

// As ShowsText, for a line whose box runs past the client area's right edge (a
// version line: 390 wide from x 207): the part inside is compared.
bool ShowsLine(const Pixels& window, const TextSpec& spec) {
    const Pixels expected = pages::ExpectedText(spec);
    Pixels inside;
    inside.width = std::min(expected.width, window.width - spec.x);
    inside.height = expected.height;
    if (inside.width <= 0) return false;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < inside.width; ++x)
            inside.bgra.push_back(expected.bgra[static_cast<size_t>(y) * expected.width + x]);
    return e2e::BlockMatches(window, spec.x, spec.y, inside);
}
TextSpec ConnectionLabel(bool connected) {
    TextSpec t{connected ? L"Connected" : L"Not Connected", 82, 14, 262, 173};
    t.colour = connected ? 0xFF0000 : 0x0000FF;
    t.back = 0xD0D0D0;
    t.arial = true;
    return t;
}

// The rule under the three version lines: black from x 38 to 555 on row 253.
bool ShowsRule(const Pixels& p) {
    for (int x = 38; x <= 555; ++x)
        if (p.At(x, 253) != 0) return false;
    return p.At(556, 253) != 0;
}

// A block of the window as the screen shows it: cheap enough to be read at every tick
// of timer 1, which the whole client area is not on a slow machine.
std::vector<COLORREF> BlockOnScreen(HWND window, int x, int y, int w, int h) {
    HDC dc = GetDC(window);
    if (!dc) return {};
    DibCanvas canvas(w, h);
    const bool ok = canvas.ok() && canvas.CopyFrom(dc, x, y);
    ReleaseDC(window, dc);
    return ok ? e2e::ColoursOf(e2e::BlockOf(canvas, 0, 0, w, h)) : std::vector<COLORREF>{};
}
// The caution's place, and the frame over the mixer picture, which MIXER INPUT's
// timer 1 steps through its opacities at every tick.
std::vector<COLORREF> CautionOnScreen(HWND window) { return BlockOnScreen(window, 238, 169, 24, 24); }
std::vector<COLORREF> PulseOnScreen(HWND window) { return BlockOnScreen(window, 378, 92, 160, 164); }

int Distance(COLORREF a, COLORREF b) {
    int d = 0;
    for (int shift : {0, 8, 16})
        d += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    return d;
}

// The opaque pixel of the frame (decoded over black and over white) that differs most
// from the mixer picture under it, so that every opacity shows as a colour of its own.
bool MostDistinctFramePixel(const Pixels& onBlack, const Pixels& onWhite, const Pixels& mixer,
                            int* fx, int* fy) {
    int most = 0;
    *fx = *fy = -1;
    for (int y = 0; y < onBlack.height; ++y)
        for (int x = 0; x < onBlack.width; ++x)
            if (onBlack.At(x, y) == onWhite.At(x, y) && Distance(onBlack.At(x, y), mixer.At(x, y)) > most) {
                most = Distance(onBlack.At(x, y), mixer.At(x, y));
                *fx = x;
                *fy = y;
            }
    return *fx >= 0;
}

// Timer 1 steps the frame through the opacities of kPulseAlpha, one a tick. Given the
// colours one pixel of it showed, in the order they came (each once however long it
// stayed), the fewest ticks that lead from each colour to the next (ticks[0] is 0): the
// five colours are told apart by how far they are from full opacity, and each colour
// stands for the steps of the cycle with its opacity. False when the colours are not
// five with the full one among them.
bool PulseTicks(const std::vector<COLORREF>& seen, COLORREF full, std::vector<int>* ticks) {
    constexpr int kCycle = 10;
    constexpr int kPulseAlpha[kCycle] = {100, 100, 100, 88, 75, 63, 50, 63, 75, 88};
    constexpr int kLevelAlpha[5] = {100, 88, 75, 63, 50};
    std::vector<COLORREF> colours(seen.begin(), seen.end());
    std::sort(colours.begin(), colours.end(),
              [&](COLORREF a, COLORREF b) { return Distance(a, full) < Distance(b, full); });
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    if (colours.size() != 5 || colours[0] != full) return false;
    auto steps = [&](COLORREF c) {
        const int level = static_cast<int>(std::find(colours.begin(), colours.end(), c) - colours.begin());
        std::vector<int> out;
        for (int step = 0; step < kCycle; ++step)
            if (kPulseAlpha[step] == kLevelAlpha[level]) out.push_back(step);
        return out;
    };
    // cost[i][step]: the fewest ticks up to colour i seen at that step; from[i][step]:
    // the step of colour i - 1 on that way.
    constexpr int kNone = 1 << 28;
    std::vector<std::array<int, kCycle>> cost(seen.size()), from(seen.size());
    for (auto& c : cost) c.fill(kNone);
    for (int step : steps(seen[0])) cost[0][step] = 0;
    for (size_t i = 1; i < seen.size(); ++i)
        for (int step : steps(seen[i]))
            for (int before = 0; before < kCycle; ++before) {
                if (cost[i - 1][before] == kNone) continue;
                const int way = cost[i - 1][before] + (step - before + kCycle) % kCycle;
                if (way < cost[i][step]) {
                    cost[i][step] = way;
                    from[i][step] = before;
                }
            }
    int step = static_cast<int>(std::min_element(cost.back().begin(), cost.back().end()) - cost.back().begin());
    ticks->assign(seen.size(), 0);
    for (size_t i = seen.size() - 1; i > 0; --i) {
        const int before = from[i][step];
        (*ticks)[i] = (step - before + kCycle) % kCycle;
        step = before;
    }
    return true;
}

class MixerFrame : public e2e::FrameE2E {
protected:
    void SetUp() override {
        FrameE2E::SetUp();
        SetEnvironmentVariableW(L"CORVANE_SIM_INSTANCE", kInstance);
        SetEnvironmentVariableW(L"CORVANE_SIM_TRACE", nullptr);
        ASSERT_EQ(Mixerctl(L"--quiet reset"), 0u);
    }
    void TearDown() override {
        brx.Kill();
        Mixerctl(L"--quiet reset");
        FrameE2E::TearDown();
    }
    // Starts the program of `folder` with "Tab" stored (or none) and waits for its
    // first paint.
    HWND Start(ProgramFolder& folder, DWORD tab, const std::wstring& args = L"") {
        if (tab != kNoTab) EXPECT_TRUE(e2e::RegSetDword(HKEY_CURRENT_USER, e2e::kBrxSettings, L"Tab", tab));
        HWND window = StartIn(brx, folder.Program(), args, e2e::kBrxTitle);
        EXPECT_TRUE(window) << "no window";
        return window;
    }
    static Pixels Capture(HWND window) {
        Pixels p;
        EXPECT_TRUE(e2e::CaptureClient(window, &p));
        return p;
    }
    // The tab shown once the window has settled on one.
    static int ShownTab(HWND window, int expected, DWORD timeoutMs = e2e::kWaitMs) {
        int shown = -1;
        e2e::WaitFor([&] { return (shown = CurrentTab(Capture(window))) == expected; }, timeoutMs);
        return shown;
    }
    static bool ClickTab(HWND window, int tab) {
        return e2e::BringToFront(window) && e2e::RealClick(window, 29 + 112 * tab + 45, 70);
    }
    static DWORD Stored(const wchar_t* name) {
        DWORD value = kNoTab;
        return e2e::RegGetDword(HKEY_CURRENT_USER, e2e::kBrxSettings, name, &value) ? value : kNoTab;
    }
    e2e::Process brx;
};

// ---------------------------------------------------------------- no library

TEST_F(MixerFrame, WithoutTheLibraryItOpensOnAboutAndDropsEveryClick) {
    ProgramFolder folder(ProgramFolder::None);
    struct Case {
        DWORD tab;
        const wchar_t* args;
    } cases[] = {{kNoTab, L""}, {0, L""}, {2, L""}, {1, L"-Auto"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Tab " << static_cast<int>(c.tab) << " args '"
                                        << std::string(c.args, c.args + wcslen(c.args)) << "'");
        HWND window = Start(folder, c.tab, c.args);
        ASSERT_TRUE(window);
        EXPECT_EQ(ShownTab(window, kAbout), kAbout);
        const Pixels before = Capture(window);
        EXPECT_TRUE(pages::ShowsText(before, ReinstallMessage()));
        EXPECT_FALSE(ShowsRule(before));
        for (int tab = 0; tab < 5; ++tab) EXPECT_TRUE(ClickTab(window, tab));
        for (POINT at : {POINT{130, 70}, POINT{300, 300}, POINT{400, 180}, POINT{100, 480}})
            EXPECT_TRUE(e2e::RealClick(window, at.x, at.y));
        e2e::Pause(400);
        const Pixels after = Capture(window);
        EXPECT_TRUE(after.bgra == before.bgra) << "a click changed the window";
        e2e::SaveScreenshot(window, e2e::CurrentTestName() + L"-" + std::to_wstring(&c - cases));
        EXPECT_EQ(e2e::CloseAndWait(brx, window), 0u);
        Clean();
    }
}

TEST_F(MixerFrame, WithoutTheLibraryTheLaunchRequestStillBringsAsioForward) {
    ProgramFolder folder(ProgramFolder::None);
    HWND window = Start(folder, kNoTab);
    ASSERT_TRUE(window);
    ASSERT_EQ(ShownTab(window, kAbout), kAbout);
    ASSERT_TRUE(e2e::RegSetDword(HKEY_CURRENT_USER, e2e::kBrxSettings, L"AsioConfigLaunch", 1));
    EXPECT_EQ(ShownTab(window, kAsio), kAsio);
    EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(e2e::CloseAndWait(brx, window), 0u);
}

// ---------------------------------------------------------------- with the library

TEST_F(MixerFrame, StartTab) {
    ProgramFolder folder(ProgramFolder::Full);
    struct Case {
        DWORD tab;
        const wchar_t* args;
        int shown;
    } cases[] = {
        {3, L"-Auto", kMixerOutput}, {kNoTab, L"-Auto", kMixerOutput},
        {0, L"", kMixerInput},       {1, L"", kMixerOutput},
        {2, L"", kAsio},             {3, L"", kMidi},
        {4, L"", kAbout},            {5, L"", kMixerInput},
        {0xFFFFFFFF, L"", kMixerInput},  // -1
        {kNoTab, L"", kMixerInput},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Tab " << static_cast<int>(c.tab) << " args '"
                                        << std::string(c.args, c.args + wcslen(c.args)) << "'");
        Clean();
        HWND window = Start(folder, c.tab, c.args);
        ASSERT_TRUE(window);
        EXPECT_EQ(ShownTab(window, c.shown), c.shown);
        EXPECT_EQ(e2e::CloseAndWait(brx, window), 0u);
    }
}

// The joint before the current tab belongs to it: x 128 to 132 hits tab 0 only while
// tab 1 is not current.
TEST_F(MixerFrame, TheJointBeforeTheCurrentTabHitsNothing) {
    ProgramFolder folder(ProgramFolder::Full);
    struct Case {
        DWORD current;
        int shown;
    } cases[] = {{kMixerOutput, kMixerOutput}, {kAsio, kMixerInput}};
    for (const Case& c : cases) {
        for (int x : {128, 132}) {
            SCOPED_TRACE(testing::Message() << "current " << c.current << " x " << x);
            Clean();
            HWND window = Start(folder, c.current);
            ASSERT_TRUE(window);
            ASSERT_EQ(ShownTab(window, static_cast<int>(c.current)), static_cast<int>(c.current));
            ASSERT_TRUE(e2e::BringToFront(window));
            EXPECT_TRUE(e2e::RealClick(window, x, 70));
            e2e::Pause(300);
            EXPECT_EQ(ShownTab(window, c.shown), c.shown);
            EXPECT_EQ(e2e::CloseAndWait(brx, window), 0u);
        }
    }
}

// ---------------------------------------------------------------- the connection

TEST_F(MixerFrame, PullingTheMixerOutShowsOnTheMixerPagesOnlyAndBlinksTheCaution) {
    ProgramFolder folder(ProgramFolder::Full);
    const std::wstring trace = folder.File(L"trace.txt");
    SetEnvironmentVariableW(L"CORVANE_SIM_TRACE", trace.c_str());
    HWND window = Start(folder, kAsio);
    SetEnvironmentVariableW(L"CORVANE_SIM_TRACE", nullptr);
    ASSERT_TRUE(window);
    ASSERT_EQ(ShownTab(window, kAsio), kAsio);
    const Pixels asio = Capture(window);

    ASSERT_EQ(Mixerctl(L"disconnect"), 0u);
    // The program asks the library again when told that devices changed; once it has
    // heard "not connected" and answers a message, the notice has been handled, and
    // whatever it left to paint is painted at once.
    EXPECT_TRUE(e2e::WaitFor(
        [&] { return e2e::ReadWholeFile(trace).find("ZKT_IsUSBConnection id=3186 -> 100") != std::string::npos; },
        e2e::kWaitMs))
        << "the program did not ask the library again";
    DWORD_PTR answer = 0;
    EXPECT_TRUE(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, e2e::kWaitMs, &answer));
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW);
    EXPECT_TRUE(Capture(window).bgra == asio.bgra) << "the ASIO page changed";

    ASSERT_TRUE(ClickTab(window, kMixerInput));
    Pixels shown;
    EXPECT_TRUE(pages::CaptureWhen(window, &shown, [](const Pixels& p) {
        return pages::ShowsText(p, ConnectionLabel(false));
    })) << "no \"Not Connected\"";
    e2e::SaveScreenshot(window, e2e::CurrentTestName() + L"-disconnected");

    // The caution at (238, 169) blinks on timer 2, one look a second, while the frame
    // steps at each tick of timer 1, ten a second: each look of the caution lasts about
    // ten of the frame's steps. The steps are read off the opacity that one pixel of the
    // frame shows, at the shortest way through the cycle from each opacity seen to the
    // next: a poll that comes late (a loaded machine) still counts the steps it did not
    // see, and a program that drops ticks shows fewer.
    HMODULE program = LoadLibraryExW(folder.Program().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(program);
    Pixels onBlack, onWhite, mixer;
    ASSERT_TRUE(e2e::DecodeResourceImage(program, L"frame_inputselector", 0x000000, &onBlack));
    ASSERT_TRUE(e2e::DecodeResourceImage(program, L"frame_inputselector", 0xFFFFFF, &onWhite));
    ASSERT_TRUE(e2e::DecodeResourceImage(program, L"mixer", Capture(window).At(378, 92), &mixer));
    FreeLibrary(program);
    int fx = -1, fy = -1;
    ASSERT_TRUE(MostDistinctFramePixel(onBlack, onWhite, mixer, &fx, &fy));
    const COLORREF full = onBlack.At(fx, fy);
    std::vector<COLORREF> caution = CautionOnScreen(window);
    std::set<std::vector<COLORREF>> looks = {caution};
    std::vector<COLORREF> seen;        // the pixel's colours in the order they came
    std::vector<size_t> lookStarts;    // the index in `seen` when each new look was seen
    e2e::WaitFor(
        [&] {
            const std::vector<COLORREF> f = BlockOnScreen(window, 378 + fx, 92 + fy, 1, 1);
            const std::vector<COLORREF> c = CautionOnScreen(window);
            if (!f.empty() && (seen.empty() || seen.back() != f[0])) seen.push_back(f[0]);
            if (c != caution) {
                looks.insert(c);
                lookStarts.push_back(seen.empty() ? 0 : seen.size() - 1);
                caution = c;
            }
            return lookStarts.size() >= 4 && std::set<COLORREF>(seen.begin(), seen.end()).size() >= 5;
        },
        e2e::kWaitMs, 5);
    EXPECT_EQ(looks.size(), 2u) << "the caution should take exactly two looks";
    ASSERT_GE(lookStarts.size(), 4u) << "the caution does not blink";
    std::vector<int> ticks;
    ASSERT_TRUE(PulseTicks(seen, full, &ticks)) << "the frame does not step through its five opacities";
    std::vector<int> ticksOfLook;  // of each whole look seen, from its start to the next
    for (size_t i = 0; i + 1 < lookStarts.size(); ++i) {
        int n = 0;
        for (size_t k = lookStarts[i] + 1; k <= lookStarts[i + 1]; ++k) n += ticks[k];
        ticksOfLook.push_back(n);
    }
    std::printf("caution looks of %d, %d and %d frame steps\n", ticksOfLook[0], ticksOfLook[1],
                ticksOfLook[2]);
    for (size_t i = 0; i < ticksOfLook.size(); ++i) {
        EXPECT_GE(ticksOfLook[i], 5) << "look " << i << ": faster than one a second";
        EXPECT_LE(ticksOfLook[i], 14) << "look " << i << ": slower than one a second";
    }

    ASSERT_EQ(Mixerctl(L"connect"), 0u);
    EXPECT_TRUE(pages::CaptureWhen(window, &shown, [](const Pixels& p) {
        return pages::ShowsText(p, ConnectionLabel(true));
    })) << "no \"Connected\"";
    // Connected, the caution holds still for as many of the frame's steps as two looks.
    const std::vector<COLORREF> settled = CautionOnScreen(window);
    std::vector<COLORREF> pulse = PulseOnScreen(window);
    int steps = 0;
    bool still = true;
    e2e::WaitFor(
        [&] {
            still = CautionOnScreen(window) == settled;
            const std::vector<COLORREF> f = PulseOnScreen(window);
            if (f != pulse) ++steps;
            pulse = f;
            return !still || steps >= 20;
        },
        e2e::kWaitMs, 5);
    EXPECT_TRUE(still) << "still blinking";
    EXPECT_GE(steps, 20) << "the frame stopped";
    EXPECT_EQ(e2e::CloseAndWait(brx, window), 0u);
}

// The frame over the mixer picture runs through its ten opacities once a second, drawn
// by timer 1 over the picture MIXER INPUT's painter saved.
TEST_F(MixerFrame, TheInputSelectorFramePulses) {
    ProgramFolder folder(ProgramFolder::Full);
    HWND window = Start(folder, kMixerInput);
    ASSERT_TRUE(window);
    HMODULE program = LoadLibraryExW(folder.Program().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(program);
    const Pixels first = Capture(window);
    // A pixel of the frame that is opaque: it shows the frame's colour at opacity 100.
    Pixels onBlack, onWhite, mixer;
    ASSERT_TRUE(e2e::DecodeResourceImage(program, L"frame_inputselector", 0x000000, &onBlack));
    ASSERT_TRUE(e2e::DecodeResourceImage(program, L"frame_inputselector", 0xFFFFFF, &onWhite));
    ASSERT_TRUE(e2e::DecodeResourceImage(program, L"mixer", first.At(378, 92), &mixer));
    FreeLibrary(program);
    // The page paints its mixer picture: wherever the frame is clear, the picture shows
    // (but for the few pixels where the input selector's picture shows through it).
    int clear = 0, shown = 0;
    for (int y = 0; y < onBlack.height; ++y)
        for (int x = 0; x < onBlack.width; ++x)
            if (onBlack.At(x, y) == 0x000000 && onWhite.At(x, y) == 0xFFFFFF) {
                ++clear;
                const COLORREF a = first.At(378 + x, 92 + y), b = mixer.At(x, y);
                bool alike = true;
                for (int shift : {0, 8, 16})
                    alike = alike && std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                            static_cast<int>((b >> shift) & 0xFF)) <= 8;
                shown += alike;
            }
    ASSERT_GT(clear, 0);
    EXPECT_GE(shown * 100, clear * 95) << "MIXER INPUT paints its mixer picture";
    int fx = -1, fy = -1;
    MostDistinctFramePixel(onBlack, onWhite, mixer, &fx, &fy);
    ASSERT_GE(fx, 0) << "the frame has no opaque pixel that differs from the picture";
    // A cycle goes from full opacity down through 88, 75, 63 to 50 and back the same way,
    // one step a tick: the looks in the order they came, each once however long it
    // stayed, end in full, four others each farther from full, and those four again in
    // reverse, back to full. A skipped or doubled opacity breaks the pattern, and a slow
    // machine only makes each look stay longer.
    const COLORREF full = onBlack.At(fx, fy);
    std::vector<COLORREF> looks;
    auto endsWithACycle = [&] {
        if (looks.size() < 9) return false;
        const COLORREF* l = &looks[looks.size() - 9];
        if (l[0] != full || l[8] != full) return false;
        for (int i = 1; i <= 4; ++i)
            if (l[8 - i] != l[i] || Distance(l[i], full) <= Distance(l[i - 1], full)) return false;
        return true;
    };
    const bool cycled = e2e::WaitFor(
        [&] {
            const std::vector<COLORREF> c = BlockOnScreen(window, 378 + fx, 92 + fy, 1, 1);
            if (!c.empty() && (looks.empty() || looks.back() != c[0])) looks.push_back(c[0]);
            return endsWithACycle();
        },
        e2e::kWaitMs, 5);
    EXPECT_TRUE(cycled) << "no cycle through five opacities in " << looks.size() << " looks";
    EXPECT_EQ(e2e::CloseAndWait(brx, window), 0u);
}

// ---------------------------------------------------------------- About

TEST_F(MixerFrame, AboutShowsTheLibrarysThreeVersions) {
    ProgramFolder folder(ProgramFolder::Full);
    ASSERT_EQ(Mixerctl(L"version driver 1.00"), 0u);
    ASSERT_EQ(Mixerctl(L"version utility 1.10"), 0u);
    ASSERT_EQ(Mixerctl(L"version library 1.20"), 0u);
    HWND window = Start(folder, kAbout);
    ASSERT_TRUE(window);
    Pixels p;
    EXPECT_TRUE(pages::CaptureWhen(window, &p, [](const Pixels& shot) { return ShowsRule(shot); }));
    e2e::SaveScreenshot(window, e2e::CurrentTestName());
    EXPECT_TRUE(pages::ShowsText(p, Line(L"Utility Version", 160, 35, 204)));
    EXPECT_TRUE(ShowsLine(p, Line(L": 1.10", 390, 207, 204)));
    EXPECT_TRUE(pages::ShowsText(p, Line(L"Driver Version", 160, 35, 220)));
    EXPECT_TRUE(ShowsLine(p, Line(L": 1.00", 390, 207, 220)));
    EXPECT_TRUE(pages::ShowsText(p, Line(L"DLL Version", 160, 35, 236)));
    EXPECT_TRUE(ShowsLine(p, Line(L": 1.20", 390, 207, 236)));
    EXPECT_TRUE(ShowsRule(p));
    EXPECT_EQ(e2e::CloseAndWait(brx, window), 0u);
}

TEST_F(MixerFrame, AboutWithAMissingVersion) {
    struct Case {
        const wchar_t* name;
        ProgramFolder::Library library;
        const wchar_t* driver;  // what mixerctl sets, or null to leave it
        const wchar_t* utility;
        bool message;
        const wchar_t* utilityLine;
        const wchar_t* libraryLine;
    } cases[] = {
        {L"empty driver version", ProgramFolder::Full, L"empty", nullptr, true, nullptr, nullptr},
        {L"null driver version", ProgramFolder::Full, L"null", nullptr, true, nullptr, nullptr},
        {L"no library version export", ProgramFolder::Lacking, nullptr, nullptr, false, L": 1.1.0",
         L": "},
        {L"null utility version", ProgramFolder::Full, nullptr, L"null", false, L": ", L": 1.0.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + wcslen(c.name)));
        Clean();
        ASSERT_EQ(Mixerctl(L"--quiet reset"), 0u);
        if (c.driver) ASSERT_EQ(Mixerctl(std::wstring(L"version driver ") + c.driver), 0u);
        if (c.utility) ASSERT_EQ(Mixerctl(std::wstring(L"version utility ") + c.utility), 0u);
        ProgramFolder folder(c.library);
        HWND window = Start(folder, kAbout);
        ASSERT_TRUE(window);
        e2e::Pause(300);
        const Pixels p = Capture(window);
        EXPECT_EQ(pages::ShowsText(p, ReinstallMessage()), c.message);
        EXPECT_EQ(pages::ShowsText(p, Line(L"Utility Version", 160, 35, 204)), !c.message);
        EXPECT_EQ(ShowsRule(p), !c.message);
        if (c.utilityLine) EXPECT_TRUE(ShowsLine(p, Line(c.utilityLine, 390, 207, 204)));
        if (c.libraryLine) EXPECT_TRUE(ShowsLine(p, Line(c.libraryLine, 390, 207, 236)));
        if (!c.message) EXPECT_TRUE(ShowsLine(p, Line(L": 1.0.4.0", 390, 207, 220)));
        EXPECT_EQ(e2e::CloseAndWait(brx, window), 0u);
    }
}

TEST_F(MixerFrame, AboutReadsTheVersionsAgainOnEverySwitchToIt) {
    ProgramFolder folder(ProgramFolder::Full);
    HWND window = Start(folder, kAbout);
    ASSERT_TRUE(window);
    Pixels p;
    ASSERT_TRUE(pages::CaptureWhen(window, &p, [](const Pixels& shot) {
        return ShowsLine(shot, Line(L": 1.1.0", 390, 207, 204));
    }));
    ASSERT_TRUE(ClickTab(window, kAsio));
    ASSERT_EQ(ShownTab(window, kAsio), kAsio);
    ASSERT_EQ(Mixerctl(L"version utility 2.3.4"), 0u);
    ASSERT_EQ(Mixerctl(L"version driver empty"), 0u);
    ASSERT_TRUE(ClickTab(window, kAbout));
    EXPECT_TRUE(pages::CaptureWhen(window, &p, [](const Pixels& shot) {
        return pages::ShowsText(shot, ReinstallMessage());
    }));
    ASSERT_EQ(Mixerctl(L"version driver off"), 0u);
    ASSERT_TRUE(ClickTab(window, kMidi));
    ASSERT_TRUE(ClickTab(window, kAbout));
    EXPECT_TRUE(pages::CaptureWhen(window, &p, [](const Pixels& shot) {
        return ShowsLine(shot, Line(L": 2.3.4", 390, 207, 204));
    }));
    EXPECT_EQ(e2e::CloseAndWait(brx, window), 0u);
}

// ---------------------------------------------------------------- close

TEST_F(MixerFrame, ClosingStoresTheTabAndPositionAndUnregistersTheCallbacksInOrder) {
    ProgramFolder folder(ProgramFolder::Full);
    const std::wstring trace = folder.File(L"trace.txt");
    SetEnvironmentVariableW(L"CORVANE_SIM_TRACE", trace.c_str());
    HWND window = Start(folder, kAsio);
    SetEnvironmentVariableW(L"CORVANE_SIM_TRACE", nullptr);
    ASSERT_TRUE(window);
    ASSERT_TRUE(ClickTab(window, kMidi));
    ASSERT_EQ(ShownTab(window, kMidi), kMidi);
    ASSERT_TRUE(SetWindowPos(window, nullptr, 123, 77, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    e2e::Pause(200);
    const RECT rc = WindowRect(window);
    ASSERT_FALSE(e2e::RegValueExists(HKEY_CURRENT_USER, e2e::kBrxSettings, L"AsioConfigLaunch"));
    EXPECT_EQ(e2e::CloseAndWait(brx, window), 0u);
    EXPECT_EQ(Stored(L"Tab"), static_cast<DWORD>(kMidi));
    EXPECT_EQ(Stored(L"PosX"), static_cast<DWORD>(rc.left));
    EXPECT_EQ(Stored(L"PosY"), static_cast<DWORD>(rc.top));
    EXPECT_EQ(Stored(L"AsioConfigLaunch"), 0u);

    std::string text;
    if (FILE* f = _wfopen(trace.c_str(), L"rb")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0) text.append(buffer, n);
        fclose(f);
    }
    // Each after the one before it.
    size_t from = 0;
    for (const char* name : {"ZKT_UnregisterInputAudioChangedCallback",
                             "ZKT_UnregisterBoostLevelChangedCallback",
                             "ZKT_UnregisterMidiChannelChangedCallback"}) {
        const size_t at = text.find(name, from);
        ASSERT_NE(at, std::string::npos) << name << " is not in the trace after the one before";
        from = at + 1;
    }
}

}  // namespace
