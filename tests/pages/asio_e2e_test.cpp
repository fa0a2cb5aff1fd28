// The ASIO page of both utilities end to end: the real program with the stand-in ASIO
// driver registered in the prefix, the real registry, real mouse input. What the page
// shows is read from the window and compared with the texts rendered here the way the
// program renders them (page_probe.h); what it saved is read from the registry and
// from the stand-in driver, which a host in its own process asks for its buffer size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "sim/asio_driver/asio_standin.h"
#include "sim/asio_driver/refusing_server.h"
#include "skin/draw.h"
#include "skin/gdiplus_context.h"
#include "tests/pages/page_probe.h"

using pages::TextSpec;
using pages::Utility;

namespace {

struct Build {
    const char* name;
    Utility::Product product;
    sim::AsioProduct asio;
    int asioTab;
    const wchar_t* key;    // under HKCU\SOFTWARE
    const wchar_t* key64;  // the second key written on 64-bit Windows (by either build)
    int divisor;           // sample rate / 100
    const wchar_t* productName;
};

const Build kTkv = {"TkvLumi", Utility::Tkv, sim::AsioProduct::TkvLumi, 0,
                    L"SOFTWARE\\TKV-LUMI ASIO", L"SOFTWARE\\TKV-LUMI ASIO 64bit", 441,
                    L"TKV-LUMI"};
const Build kBrx = {"BrxS4", Utility::Brx, sim::AsioProduct::BrxS4, 2, L"SOFTWARE\\BRX-S4 ASIO",
                    nullptr, 480, L"BRX-S4"};

void PrintTo(const Build& b, std::ostream* os) { *os << b.name; }

constexpr COLORREF kMessageText = 0x505050;
constexpr COLORREF kMessageBack = 0xF8F8F8;
// The knob: 9 x 24 at 6 * step + 312, 324. Pressed in its middle.
int KnobX(int step) { return 6 * step + 312 + 4; }
constexpr int kKnobY = 335;
// "Standard Setting": x 206 to 388, y 398 to 422.
constexpr int kButtonX = 297;
constexpr int kButtonY = 410;

std::wstring Format(const wchar_t* format, int a, int b = 0) {
    wchar_t text[64];
    swprintf(text, sizeof(text) / sizeof(text[0]), format, a, b);
    return text;
}

// The value texts start one column under the slider lines' end (x 169), which are
// drawn after them: the comparison starts one column to the right.
TextSpec SizeValue(int step) { return {Format(L"%d Sample", step * 64), 116, 14, 169, 329}; }
TextSpec LatencyValue(const Build& b, int step) {
    const int tenths = step * 6400 / b.divisor;
    return {Format(L"%d.%dmsec", tenths / 10, tenths % 10), 116, 14, 169, 371};
}
bool ShowsCropped(const e2e::Pixels& p, const TextSpec& spec) {
    e2e::Pixels expected = pages::ExpectedText(spec);
    e2e::Pixels cropped;
    cropped.width = expected.width - 1;
    cropped.height = expected.height;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 1; x < expected.width; ++x)
            cropped.bgra.push_back(expected.bgra[static_cast<size_t>(y) * expected.width + x]);
    return e2e::BlockMatches(p, spec.x + 1, spec.y, cropped);
}
bool ShowsStep(const e2e::Pixels& p, const Build& b, int step) {
    return ShowsCropped(p, SizeValue(step)) && ShowsCropped(p, LatencyValue(b, step));
}

// The veil lightens everything below the tab strip: the page outline's black turns to
// the veil's grey (0xE8 at 80 per cent over black).
bool Veiled(const e2e::Pixels& p) {
    const int grey = GetRValue(p.At(38, 300));
    return grey > 170 && grey < 200;
}
bool Clear(const e2e::Pixels& p) { return p.At(38, 300) == 0; }
// A wait for what a poll of timer 1 shows: a tick on a slow machine may come late.
constexpr DWORD kPollMs = e2e::ScaledMs(30000);

// The framed message of the veil. It is drawn at 95 per cent over the veiled page, so
// each channel may differ from the text alone by at most 5 per cent of 255.
bool ShowsMessage(const e2e::Pixels& p, const std::wstring& text) {
    TextSpec t{text, 388, 120, 103, 145};
    t.wrapped = true;
    t.originX = 34;
    t.originY = 22;
    t.rightMargin = 30;
    t.colour = kMessageText;
    t.back = kMessageBack;
    return Veiled(p) && pages::ShowsText(p, t, 14);
}
std::wstring MissingMessage(const Build& b) {
    return std::wstring(L"\n\nThe ") + b.productName + L" ASIO drivers have not been installed.";
}
const wchar_t kInUseMessage[] = L"\n\nThe device is in use, so settings cannot be made.";

// The slider as the page draws it with the knob at `step`, from this program's copy of
// the skin images, over the page colour: rows 316 to 347, x 300 to 555 (the page's
// outline runs at x 556).
e2e::Pixels ExpectedSlider(int step) {
    static Gdiplus::Bitmap* base = LoadSkinImage(GetModuleHandleW(nullptr), L"SLIDER_BASE");
    static Gdiplus::Bitmap* knob = LoadSkinImage(GetModuleHandleW(nullptr), L"SLIDER_KNOB");
    DibCanvas canvas(595, 526, pages::kPage);
    DrawSkinImageAlpha(canvas.dc(), base, 321, 314, 100);
    DrawSkinImageAlpha(canvas.dc(), knob, 6 * step + 312, 324, 100);
    return e2e::BlockOf(canvas, 300, 316, 256, 32);
}
bool ShowsKnobAt(const e2e::Pixels& p, int step) {
    return e2e::BlockMatches(p, 300, 316, ExpectedSlider(step), 2);
}

// The button's rectangle, x 206 to 388 and y 398 to 422, of a picture of the window.
e2e::Pixels ButtonOf(const e2e::Pixels& window) {
    e2e::Pixels b;
    b.width = 183;
    b.height = 25;
    for (int y = 398; y < 423; ++y)
        for (int x = 206; x < 389; ++x) b.bgra.push_back(window.bgra[y * window.width + x]);
    return b;
}

// The stand-in registered and "blockNum" absent (no key at all) for the test; both
// put back as they were.
class AsioPageBase : public ::testing::Test {
protected:
    void Prepare(const Build& b) {
        m_build = &b;
        const sim::AsioStandIn& s = sim::StandInOf(b.asio);
        std::wstring asioKey = std::wstring(L"SOFTWARE\\ASIO\\") + s.registeredNameW;
        m_wasRegistered =
            e2e::RegKeyExists(HKEY_LOCAL_MACHINE, asioKey.c_str(), sim::kAsioRegistryView);
        ASSERT_TRUE(sim::InstallAsioDriver(b.asio));
        for (const wchar_t* key : {kTkv.key, kTkv.key64, kBrx.key}) {
            m_saved.push_back(std::make_unique<e2e::ScopedRegValue>(HKEY_CURRENT_USER, key,
                                                                    L"blockNum"));
            ASSERT_TRUE(e2e::RegDeleteKeyTree(HKEY_CURRENT_USER, key));
        }
    }
    void TearDown() override {
        m_utility.reset();
        if (!m_wasRegistered)
            sim::UnregisterAsioName(sim::StandInOf(m_build->asio).registeredNameW);
    }

    const Build& B() const { return *m_build; }
    const char* DriverName() const { return sim::StandInOf(B().asio).registeredName; }

    // The program on its ASIO tab, once the page shows `step`.
    HWND Start(int shownStep = 4) {
        m_utility = std::make_unique<Utility>(B().product, B().asioTab);
        if (!m_utility->Start()) return nullptr;
        e2e::Pixels p;
        if (!pages::CaptureWhen(m_utility->Window(), &p,
                                [&](const e2e::Pixels& px) { return ShowsStep(px, B(), shownStep); }))
            return nullptr;
        return m_utility->Window();
    }
    // The value under the product's key (and under the second key where there is one).
    bool Stored(DWORD* value) const {
        return e2e::RegGetDword(HKEY_CURRENT_USER, B().key, L"blockNum", value);
    }
    void Store(int step) {
        ASSERT_TRUE(e2e::RegSetDword(HKEY_CURRENT_USER, B().key, L"blockNum",
                                     static_cast<DWORD>(step)));
    }
    // Presses the knob at `step`, drags `dx` pixels, and releases. With `shows`, the
    // button goes up only once the page shows that step, which the last move brings:
    // the knob follows the moves, not the release, so a release sent before the page
    // took the last move would end the drag early. The release moves to the last point
    // once more first: under Wine the pointer's own moves (the X server's echo of each
    // warp) reach the program some time after the test's, and one of an earlier point
    // may come after the last; the repeated move comes after any such echo.
    void Drag(HWND w, int step, int dx, int shows = kNoStep) {
        const int x1 = KnobX(step) + dx;
        ASSERT_TRUE(e2e::RealPress(w, KnobX(step), kKnobY));
        ASSERT_TRUE(pages::RealDragTo(w, KnobX(step), kKnobY, x1, kKnobY));
        if (shows != kNoStep) {
            e2e::Pixels p;
            EXPECT_TRUE(pages::CaptureWhen(
                w, &p, [&](const e2e::Pixels& px) { return ShowsStep(px, B(), shows); }))
                << "the page did not take the last move of the drag to step " << shows;
        }
        ASSERT_TRUE(e2e::RealRelease(w, x1, kKnobY));
    }
    static constexpr int kNoStep = -1;
    // Once `step` is stored under the product's key (and the 64-bit driver's key where
    // there is one): the program saves on every move of a drag.
    bool WaitStored(int step) const {
        return e2e::WaitFor(
            [&] {
                DWORD value = 0, value64 = 0;
                return Stored(&value) && value == static_cast<DWORD>(step) &&
                       (!B().key64 || (e2e::RegGetDword(HKEY_CURRENT_USER, B().key64,
                                                        L"blockNum", &value64) &&
                                       value64 == static_cast<DWORD>(step)));
            },
            e2e::kWaitMs);
    }
    // Clicks the About tab and watches the page until About shows. Input is taken in
    // order, so by then the program has taken all input sent before the click; until
    // then every picture of the ASIO page must show the veil with `message`. The first
    // is taken before the click, so that a program quick to switch still shows one.
    ::testing::AssertionResult VeiledUntilAboutShows(HWND w, const std::wstring& message) {
        int veiled = 0, unveiled = 0;
        auto aboutShows = [&] {
            e2e::Pixels p;
            if (!e2e::CaptureClient(w, &p)) return false;
            if (p.At(38, 300) == pages::kPage) return true;  // About: no outline there
            ++(ShowsMessage(p, message) ? veiled : unveiled);
            return false;
        };
        if (aboutShows()) return ::testing::AssertionFailure() << "About showed before its click";
        if (!m_utility->ClickTab(1)) return ::testing::AssertionFailure() << "no click";
        if (!e2e::WaitFor(aboutShows, e2e::kWaitMs, 10))
            return ::testing::AssertionFailure() << "About never showed";
        if (unveiled)
            return ::testing::AssertionFailure()
                   << unveiled << " pictures of the page without the veil's message";
        if (!veiled) return ::testing::AssertionFailure() << "no picture of the page before About";
        return ::testing::AssertionSuccess();
    }
    e2e::Pixels WaitShowing(HWND w, int step) {
        e2e::Pixels p;
        pages::CaptureWhen(w, &p, [&](const e2e::Pixels& px) { return ShowsStep(px, B(), step); });
        return p;
    }

    const Build* m_build = nullptr;
    bool m_wasRegistered = false;
    std::vector<std::unique_ptr<e2e::ScopedRegValue>> m_saved;
    std::unique_ptr<Utility> m_utility;
};

class AsioPage : public AsioPageBase, public ::testing::WithParamInterface<Build> {
protected:
    void SetUp() override { Prepare(GetParam()); }
};

std::wstring Shot(const Build& b, const char* what) {
    std::string name = std::string(b.name) + "-asio-" + what;
    return e2e::ScreenshotPath(std::wstring(name.begin(), name.end()));
}

// ------------------------------------------------------------------ both builds

TEST_P(AsioPage, WithoutStoredValueShowsStandardStepAndWritesNothing) {
    // The pointer away from where the window opens: nothing hovers at the start.
    ASSERT_TRUE(e2e::RealMoveAway());
    HWND w = Start();
    ASSERT_NE(w, nullptr) << "the page shows 256 samples and the build's latency for step 4";
    e2e::Pixels p;
    ASSERT_TRUE(e2e::CaptureClient(w, &p));
    e2e::SavePng(p, Shot(B(), "standard"));
    EXPECT_TRUE(Clear(p));
    const e2e::Pixels normalButton = ButtonOf(p);
    // Moving over the page and pressing beside the knob and the button change nothing.
    ASSERT_TRUE(e2e::RealMove(w, 300, 200));
    ASSERT_TRUE(e2e::RealClick(w, KnobX(4) + 20, kKnobY));
    ASSERT_TRUE(e2e::RealClick(w, 395, kButtonY));
    // Then over the button: its hover face shows once the program has taken all that.
    ASSERT_TRUE(e2e::RealMove(w, kButtonX, kButtonY));
    ASSERT_TRUE(pages::CaptureWhen(w, &p, [&](const e2e::Pixels& px) {
        return !e2e::BlockMatches(px, 206, 398, normalButton);
    })) << "the hover face";
    EXPECT_FALSE(e2e::RegKeyExists(HKEY_CURRENT_USER, B().key));
    EXPECT_FALSE(e2e::RegKeyExists(HKEY_CURRENT_USER, kTkv.key64));
    EXPECT_EQ(m_utility->Close(), 0u);
    EXPECT_FALSE(e2e::RegKeyExists(HKEY_CURRENT_USER, B().key)) << "nor on closing";
}

TEST_P(AsioPage, Drag60PixelsRightSavesStep14ForTheDriver) {
    HWND w = Start();
    ASSERT_NE(w, nullptr);
    Drag(w, 4, 60, 14);
    e2e::Pixels p = WaitShowing(w, 14);
    e2e::SavePng(p, Shot(B(), "step14"));
    EXPECT_TRUE(ShowsStep(p, B(), 14)) << "896 Sample and its latency";
    WaitStored(14);
    DWORD value = 0;
    ASSERT_TRUE(Stored(&value));
    EXPECT_EQ(value, 14u);
    if (B().key64) {
        ASSERT_TRUE(e2e::RegGetDword(HKEY_CURRENT_USER, B().key64, L"blockNum", &value))
            << "on 64-bit Windows the utility also writes the 64-bit driver's key";
        EXPECT_EQ(value, 14u);
    } else {
        EXPECT_FALSE(e2e::RegKeyExists(HKEY_CURRENT_USER, kTkv.key64));
        EXPECT_FALSE(e2e::RegKeyExists(HKEY_CURRENT_USER, L"SOFTWARE\\BRX-S4 ASIO 64bit"));
    }
    EXPECT_EQ(sim::QueryPreferredBufferSize(DriverName()), 896);
    EXPECT_EQ(m_utility->Close(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Builds, AsioPage, ::testing::Values(kTkv, kBrx),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ TKV-LUMI build

class TkvAsioPage : public AsioPageBase {
protected:
    void SetUp() override { Prepare(kTkv); }
};

struct DragCase {
    const char* name;
    int dx;
    int step;
};
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class TkvDrag : public TkvAsioPage, public ::testing::WithParamInterface<DragCase> {};

// Only the horizontal distance from the press point counts, divided by 6 toward zero,
// and the step stays within 1 to 30. Every move saves, also one that keeps the step.
TEST_P(TkvDrag, EndsAtTheStepOfTheDistance) {
    const DragCase& c = GetParam();
    HWND w = Start();
    ASSERT_NE(w, nullptr);
    Drag(w, 4, c.dx, c.step);
    e2e::Pixels p = WaitShowing(w, c.step);
    EXPECT_TRUE(ShowsStep(p, kTkv, c.step));
    // A drag that keeps the step shows nothing new: what it saved is waited for.
    WaitStored(c.step);
    DWORD value = 0;
    ASSERT_TRUE(Stored(&value)) << "a drag saves on every move";
    EXPECT_EQ(value, static_cast<DWORD>(c.step));
    ASSERT_TRUE(e2e::RegGetDword(HKEY_CURRENT_USER, kTkv.key64, L"blockNum", &value));
    EXPECT_EQ(value, static_cast<DWORD>(c.step));
    EXPECT_EQ(sim::QueryPreferredBufferSize(DriverName()), 64 * c.step);
}

const DragCase kDragCases[] = {
    {"Right60", 60, 14},
    {"Left100", -100, 1},
    // The screen ends some 650 pixels right of the knob: far past step 30.
    {"RightToTheScreenEdge", 1000, 30},
    {"Right5KeepsTheStep", 5, 4},
    {"Left5KeepsTheStep", -5, 4},
    {"Left6", -6, 3},
};
INSTANTIATE_TEST_SUITE_P(Distances, TkvDrag, ::testing::ValuesIn(kDragCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TkvAsioPage, StandardSettingResetsOnlyWhenReleasedOverTheButton) {
    Store(20);
    // The pointer away from where the window opens: nothing hovers at the start.
    ASSERT_TRUE(e2e::RealMoveAway());
    HWND w = Start(20);
    ASSERT_NE(w, nullptr);
    e2e::Pixels normal, hover, p;
    ASSERT_TRUE(e2e::RealMove(w, 300, 460));
    ASSERT_TRUE(e2e::CaptureClient(w, &normal));

    // Hover face over the button only: not at x 395 on its row.
    ASSERT_TRUE(e2e::RealMove(w, kButtonX, kButtonY));
    const e2e::Pixels normalButton = ButtonOf(normal);
    ASSERT_TRUE(pages::CaptureWhen(w, &hover, [&](const e2e::Pixels& px) {
        return !e2e::BlockMatches(px, 206, 398, normalButton);
    })) << "the hover face";
    e2e::SavePng(hover, Shot(kTkv, "hover"));
    ASSERT_TRUE(e2e::RealMove(w, 395, kButtonY));
    EXPECT_TRUE(pages::CaptureWhen(w, &p, [&](const e2e::Pixels& px) {
        return e2e::BlockMatches(px, 206, 398, normalButton);
    })) << "no hover face at x 395";

    // Pressed, then released 10 pixels right of the button: nothing changes. Pressed
    // and off the button it shows its normal face: the release waits for that, and its
    // own move to the last point comes after any late echo of an earlier one (see Drag).
    ASSERT_TRUE(e2e::RealPress(w, kButtonX, kButtonY));
    ASSERT_TRUE(pages::CaptureWhen(w, &p, [&](const e2e::Pixels& px) {
        return !e2e::BlockMatches(px, 206, 398, normalButton) &&
               !e2e::BlockMatches(px, 206, 398, ButtonOf(hover));
    })) << "the pressed face";
    ASSERT_TRUE(pages::RealDragTo(w, kButtonX, kButtonY, 398, kButtonY));
    ASSERT_TRUE(pages::CaptureWhen(w, &p, [&](const e2e::Pixels& px) {
        return e2e::BlockMatches(px, 206, 398, normalButton);
    })) << "the normal face off the button";
    ASSERT_TRUE(e2e::RealRelease(w, 398, kButtonY));
    // Then back over it: the hover face, not the pressed one, shows once the program
    // has taken the release.
    ASSERT_TRUE(e2e::RealMove(w, kButtonX, kButtonY));
    ASSERT_TRUE(pages::CaptureWhen(w, &p, [&](const e2e::Pixels& px) {
        return e2e::BlockMatches(px, 206, 398, ButtonOf(hover));
    })) << "the hover face after the release";
    DWORD value = 0;
    ASSERT_TRUE(Stored(&value));
    EXPECT_EQ(value, 20u);
    ASSERT_TRUE(e2e::CaptureClient(w, &p));
    EXPECT_TRUE(ShowsStep(p, kTkv, 20));

    // Pressed and released over it: step 4, saved under both keys, shown.
    ASSERT_TRUE(e2e::RealClick(w, kButtonX, kButtonY));
    p = WaitShowing(w, 4);
    EXPECT_TRUE(ShowsStep(p, kTkv, 4));
    ASSERT_TRUE(Stored(&value));
    EXPECT_EQ(value, 4u);
    ASSERT_TRUE(e2e::RegGetDword(HKEY_CURRENT_USER, kTkv.key64, L"blockNum", &value));
    EXPECT_EQ(value, 4u);
    EXPECT_EQ(sim::QueryPreferredBufferSize(DriverName()), 256);
}

struct StoredCase {
    const char* name;
    DWORD stored;
    int shown;
};
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }
class TkvStored : public TkvAsioPage, public ::testing::WithParamInterface<StoredCase> {};

// Read, not written back: 1 to 64 are taken, anything else shows step 4.
TEST_P(TkvStored, ShowsTheStoredStepOrTheStandardOne) {
    const StoredCase& c = GetParam();
    Store(static_cast<int>(c.stored));
    HWND w = Start(c.shown);
    ASSERT_NE(w, nullptr) << "shows step " << c.shown;
    e2e::Pixels p;
    ASSERT_TRUE(e2e::CaptureClient(w, &p));
    EXPECT_TRUE(ShowsKnobAt(p, c.shown)) << "the knob at x " << 6 * c.shown + 312;
    EXPECT_EQ(m_utility->Close(), 0u);
    DWORD value = 0;
    ASSERT_TRUE(Stored(&value));
    EXPECT_EQ(value, c.stored) << "not written back";
}

const StoredCase kStoredCases[] = {
    {"Forty", 40, 40}, {"SixtyFour", 64, 64}, {"One", 1, 1},
    {"Zero", 0, 4},    {"SixtyFive", 65, 4},  {"MinusOne", 0xFFFFFFFF, 4},
};
INSTANTIATE_TEST_SUITE_P(Values, TkvStored, ::testing::ValuesIn(kStoredCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A stored 40 puts the knob right of the slider; the drag that starts there takes it
// back to 30 at most, and the old knob does not stay on screen.
TEST_F(TkvAsioPage, DragFromStoredFortyEndsAtThirtyWithoutAGhostKnob) {
    Store(40);
    HWND w = Start(40);
    ASSERT_NE(w, nullptr);
    e2e::Pixels p;
    ASSERT_TRUE(e2e::CaptureClient(w, &p));
    e2e::SavePng(p, Shot(kTkv, "stored40"));
    Drag(w, 40, 12, 30);
    p = WaitShowing(w, 30);
    EXPECT_TRUE(ShowsStep(p, kTkv, 30));
    EXPECT_TRUE(ShowsKnobAt(p, 30)) << "one knob, at step 30, nothing left at x 552";
    DWORD value = 0;
    ASSERT_TRUE(Stored(&value));
    EXPECT_EQ(value, 30u);
}

// "-Auto" with a user key that does not exist under HKEY_USERS: the page shows step 4,
// and a drag saves nowhere, not in the current user's hive either.
TEST_F(TkvAsioPage, AutoWithUnknownUserShowsStandardStepAndSavesNothing) {
    Store(20);
    m_utility = std::make_unique<Utility>(Utility::Tkv, 0);
    ASSERT_TRUE(m_utility->Start(L"-Auto S-1-5-21-0-0-0-4242"));
    HWND w = m_utility->Window();
    e2e::Pixels p = WaitShowing(w, 4);
    EXPECT_TRUE(ShowsStep(p, kTkv, 4));
    Drag(w, 4, 60, 14);
    p = WaitShowing(w, 14);
    EXPECT_TRUE(ShowsStep(p, kTkv, 14)) << "the page follows the knob";
    DWORD value = 0;
    ASSERT_TRUE(Stored(&value));
    EXPECT_EQ(value, 20u);
    EXPECT_FALSE(e2e::RegKeyExists(HKEY_CURRENT_USER, kTkv.key64));
    EXPECT_FALSE(e2e::RegKeyExists(HKEY_USERS, L"S-1-5-21-0-0-0-4242"));
}

// A driver that cannot be had, whatever its registration's fault, veils the page as
// a driver that is not there at all.
TEST_F(TkvAsioPage, DriverThatCannotBeHadVeilsThePageAndIgnoresTheMouse) {
    const wchar_t* name = sim::StandInOf(kTkv.asio).registeredNameW;
    const struct {
        const char* what;
        const char* shot;
        const wchar_t* clsid;  // null: no registration at all
    } cases[] = {
        {"not registered", "not-installed", nullptr},
        {"its class id is no class id", "garbage-class-id", L"TKV-LUMI"},
        {"its factory answers E_NOINTERFACE", "no-interface", sim::kNoInterfaceClsid},
    };
    ASSERT_TRUE(sim::RegisterInprocServer(sim::kNoInterfaceClsid, sim::RefusingServerPath().c_str()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(sim::UnregisterAsioName(name));
        if (c.clsid) ASSERT_TRUE(sim::RegisterAsioName(name, c.clsid, name));
        // The last case's program puts back the stored tab before this one stores its own.
        m_utility.reset();
        m_utility = std::make_unique<Utility>(Utility::Tkv, 0);
        ASSERT_TRUE(m_utility->Start());
        HWND w = m_utility->Window();
        e2e::Pixels p;
        EXPECT_TRUE(pages::CaptureWhen(w, &p, [&](const e2e::Pixels& px) {
            return ShowsMessage(px, MissingMessage(kTkv));
        }));
        e2e::SavePng(p, Shot(kTkv, c.shot));
        Drag(w, 4, 60);
        ASSERT_TRUE(e2e::RealClick(w, kButtonX, kButtonY));
        EXPECT_TRUE(VeiledUntilAboutShows(w, MissingMessage(kTkv)));
        EXPECT_FALSE(e2e::RegKeyExists(HKEY_CURRENT_USER, kTkv.key)) << "nothing saved";
        EXPECT_EQ(m_utility->Close(), 0u);
    }
    sim::UnregisterInprocServer(sim::kNoInterfaceClsid);
}

// Timer 1's poll of the in-use mutex veils the page and lifts the veil; that it does so
// at the first tick is counted in main_window_test.
TEST_F(TkvAsioPage, StreamingVeilsThePageUntilItStops) {
    HWND w = Start();
    ASSERT_NE(w, nullptr);
    std::unique_ptr<sim::StreamingHost> host = sim::StartStreaming(DriverName());
    ASSERT_NE(host, nullptr);
    e2e::Pixels p;
    ASSERT_TRUE(pages::CaptureWhen(w, &p, Veiled, kPollMs));
    EXPECT_TRUE(pages::CaptureWhen(w, &p, [&](const e2e::Pixels& px) {
        return ShowsMessage(px, kInUseMessage);
    }));
    e2e::SavePng(p, Shot(kTkv, "in-use"));

    Drag(w, 4, 60);
    EXPECT_TRUE(VeiledUntilAboutShows(w, kInUseMessage));
    EXPECT_FALSE(e2e::RegKeyExists(HKEY_CURRENT_USER, kTkv.key)) << "the knob ignores the mouse";

    ASSERT_TRUE(m_utility->ClickTab(0));
    ASSERT_TRUE(pages::CaptureWhen(w, &p, [](const e2e::Pixels& px) {
        return px.At(38, 300) != pages::kPage;  // the ASIO page, clear or veiled
    }));
    ASSERT_TRUE(host->Stop());
    ASSERT_TRUE(pages::CaptureWhen(w, &p, Clear, kPollMs));
    EXPECT_TRUE(ShowsStep(p, kTkv, 4));
}

// A drag the veil interrupts ends there: the program lets the mouse go and is idle when
// the veil goes, so moving on with the button still down drags nothing, and the next
// press drags normally.
TEST_F(TkvAsioPage, DragInterruptedByTheVeilEndsWithIt) {
    HWND w = Start();
    ASSERT_NE(w, nullptr);
    e2e::Pixels normal;
    ASSERT_TRUE(e2e::CaptureClient(w, &normal));
    const e2e::Pixels normalButton = ButtonOf(normal);
    ASSERT_TRUE(e2e::RealPress(w, KnobX(4), kKnobY));
    ASSERT_TRUE(pages::RealDragTo(w, KnobX(4), kKnobY, KnobX(4) + 30, kKnobY));
    WaitShowing(w, 9);
    // The last move again, after any late echo of an earlier one (see Drag).
    ASSERT_TRUE(e2e::RealMove(w, KnobX(4) + 30, kKnobY));
    std::unique_ptr<sim::StreamingHost> host = sim::StartStreaming(DriverName());
    ASSERT_NE(host, nullptr);
    e2e::Pixels p;
    ASSERT_TRUE(pages::CaptureWhen(w, &p, Veiled, kPollMs));
    ASSERT_TRUE(host->Stop());
    ASSERT_TRUE(pages::CaptureWhen(w, &p, Clear, kPollMs));
    // Button still down: these moves would be a drag if the press had survived.
    ASSERT_TRUE(pages::RealDragTo(w, KnobX(4) + 30, kKnobY, KnobX(4) + 90, kKnobY));
    ASSERT_TRUE(e2e::RealRelease(w, KnobX(4) + 90, kKnobY));
    // Then over "Standard Setting": its hover face shows once the program has taken
    // all of that, the release included (a pressed knob shows no hover).
    ASSERT_TRUE(e2e::RealMove(w, kButtonX, kButtonY));
    ASSERT_TRUE(pages::CaptureWhen(w, &p, [&](const e2e::Pixels& px) {
        return !e2e::BlockMatches(px, 206, 398, normalButton);
    })) << "the hover face";
    DWORD value = 0;
    ASSERT_TRUE(Stored(&value));
    EXPECT_EQ(value, 9u) << "what the drag saved before the veil stays, nothing after";
    ASSERT_TRUE(e2e::CaptureClient(w, &p));
    EXPECT_TRUE(ShowsStep(p, kTkv, 9));
    // The page works as before.
    Drag(w, 9, -30, 4);
    p = WaitShowing(w, 4);
    EXPECT_TRUE(ShowsStep(p, kTkv, 4));
    ASSERT_TRUE(Stored(&value));
    EXPECT_EQ(value, 4u);
}

// The in-use mutex is polled only while the ASIO tab is current: a driver that started
// streaming while About was shown veils the page at the first tick after the switch,
// not with the switch itself. The tick falls anywhere in 100 ms after the switch, so
// the first picture this test catches after it is clear in most runs, but a loaded
// machine may keep the test from looking in time: how often it was is printed, and the
// order itself (no poll behind About, the veil at the first tick) is proved by counted
// ticks in main_window_test (TheInUsePollVeilsAndClearsThePageAtTheFirstTick).
TEST_F(TkvAsioPage, InUseSeenOnlyAtTheFirstTickAfterSwitchingBack) {
    HWND w = Start();
    ASSERT_NE(w, nullptr);
    int clearFirst = 0;
    const int kTrials = 4;
    for (int trial = 0; trial < kTrials; ++trial) {
        ASSERT_TRUE(m_utility->ClickTab(1));
        e2e::Pixels p;
        ASSERT_TRUE(pages::CaptureWhen(w, &p, [](const e2e::Pixels& px) {
            return px.At(38, 300) == pages::kPage;  // About: no outline there
        }));
        std::unique_ptr<sim::StreamingHost> host = sim::StartStreaming(DriverName());
        ASSERT_NE(host, nullptr);
        e2e::Pause(400);
        ASSERT_TRUE(e2e::CaptureClient(w, &p));
        EXPECT_EQ(p.At(38, 300), pages::kPage) << "About is not veiled";

        ASSERT_TRUE(m_utility->ClickTab(0));
        ASSERT_TRUE(pages::CaptureWhen(w, &p, [](const e2e::Pixels& px) {
            return px.At(38, 300) != pages::kPage;  // the ASIO page, clear or veiled
        }));
        if (Clear(p)) ++clearFirst;
        ASSERT_TRUE(pages::CaptureWhen(w, &p, Veiled, kPollMs)) << "veiled after the switch";
        ASSERT_TRUE(host->Stop());
        ASSERT_TRUE(pages::CaptureWhen(w, &p, Clear, kPollMs));
    }
    printf("clear first in %d of %d switches\n", clearFirst, kTrials);
}

// A driver whose object cannot be created veils the page as missing; once it can be
// created again, the next switch to the tab shows the page usable.
TEST_F(TkvAsioPage, DriverThatCanBeCreatedAgainLiftsTheVeil) {
    HWND w = Start();
    ASSERT_NE(w, nullptr);
    const sim::AsioStandIn& s = sim::StandInOf(kTkv.asio);
    const std::wstring file = sim::InstalledAsioDriverPath(kTkv.asio);
    ASSERT_TRUE(m_utility->ClickTab(1));
    const std::wstring noFile = file.substr(0, file.rfind(L'\\')) + L"\\no-such-driver.dll";
    ASSERT_TRUE(sim::RegisterInprocServer(s.clsidText, noFile.c_str()));
    ASSERT_TRUE(m_utility->ClickTab(0));
    e2e::Pixels p;
    EXPECT_TRUE(pages::CaptureWhen(w, &p, [&](const e2e::Pixels& px) {
        return ShowsMessage(px, MissingMessage(kTkv));
    })) << "cannot be created: missing";
    ASSERT_TRUE(sim::RegisterInprocServer(s.clsidText, file.c_str()));
    ASSERT_TRUE(m_utility->ClickTab(1));
    e2e::Pause(200);
    ASSERT_TRUE(m_utility->ClickTab(0));
    ASSERT_TRUE(pages::CaptureWhen(w, &p, Clear)) << "usable again";
    // The poll runs on the timer that also checks for a launch request; a standing
    // request shows the window again when it is minimised, at a check some ticks after
    // the one before. Two such checks after the first, the in-use poll has run some
    // ticks on the ASIO tab (and a veil it drew would be painted by then).
    {
        const wchar_t kSettings[] = L"Software\\Corvane\\TKV-LUMI";
        e2e::ScopedRegValue request(HKEY_CURRENT_USER, kSettings, L"AsioConfigLaunch");
        ASSERT_TRUE(e2e::RegSetDword(HKEY_CURRENT_USER, kSettings, L"AsioConfigLaunch", 1));
        ASSERT_TRUE(e2e::WaitFor(
            [&] { return (GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; },
            e2e::kWaitMs))
            << "the request was never seen";
        for (int check = 0; check < 2; ++check) {
            PostMessageW(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            ASSERT_TRUE(e2e::WaitFor([&] { return IsIconic(w) != FALSE; }, e2e::kWaitMs));
            ASSERT_TRUE(e2e::WaitFor([&] { return !IsIconic(w) && IsWindowVisible(w); },
                                     e2e::kWaitMs))
                << "not shown again";
        }
        ASSERT_TRUE(e2e::RegSetDword(HKEY_CURRENT_USER, kSettings, L"AsioConfigLaunch", 0));
    }
    // Painted again after the last restore: clear with the step, or veiled.
    ASSERT_TRUE(pages::CaptureWhen(
        w, &p, [](const e2e::Pixels& px) { return ShowsStep(px, kTkv, 4) || Veiled(px); }));
    EXPECT_TRUE(Clear(p)) << "and the in-use poll runs again without veiling it";
    Drag(w, 4, 60, 14);
    p = WaitShowing(w, 14);
    EXPECT_TRUE(ShowsStep(p, kTkv, 14));
}

}  // namespace
