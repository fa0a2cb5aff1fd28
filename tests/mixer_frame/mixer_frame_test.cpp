// The mixer build's main window in this process, where its state can be read and its
// timers driven one tick at a time: the steps of a timer-1 tick and where it ends, the
// pulse's opacities and what it draws, the blink, and which device-change broadcasts
// ask the library again. The stand-in setup library lies beside this program; its
// simulated mixer is this program's own (CORVANE_SIM_INSTANCE) and mixerctl changes it.
// The device interfaces come from Wine's real SetupAPI, which lists none here.
#include <gtest/gtest.h>

#include <windows.h>
#include <dbt.h>
#include <ks.h>
#include <ksmedia.h>
#include <usbiodef.h>

#include <functional>
#include <string>
#include <vector>

#include "app/quorvel_dlg.h"
#include "mixer/setup_library.h"
#include "skin/draw.h"
#include "skin/gdiplus_context.h"
#include "tests/setuplib/test_support.h"

using testing_support::Mixerctl;

namespace {

constexpr int kMixerInput = 0, kMixerOutput = 1, kAsio = 2, kMidi = 3, kAbout = 4;
constexpr UINT kRunBody = WM_APP + 0x3A;
constexpr UINT_PTR kWatchdog = 77;
constexpr int kPulseX = 378, kPulseY = 92, kPulseW = 160, kPulseH = 164;
constexpr int kCautionX = 238, kCautionY = 169;

// Before the library loads (at the first dialog's set-up) and before any mixerctl.
const bool g_instanceSet = SetEnvironmentVariableW(L"CORVANE_SIM_INSTANCE", L"mixer-frame-inproc");

// The real dialog with its timers stopped once set up, so that the test makes every
// tick itself; `body` runs once the window shows, then the window closes.
class ProbeDlg : public CQuorvelDlg {
public:
    std::function<void(ProbeDlg&)> body;
    int paints = 0;

    INT_PTR Run(std::function<void(ProbeDlg&)> run) {
        body = std::move(run);
        return DoModal();
    }
    void Tick(UINT_PTR timer) { OnTimer(timer); }
    BOOL DeviceChange(UINT event, const void* header) {
        return OnDeviceChange(event, reinterpret_cast<DWORD_PTR>(header));
    }
    // Nothing waits to be painted.
    bool NothingInvalid() const { return !::GetUpdateRect(m_hWnd, nullptr, FALSE); }

protected:
    BOOL OnInitDialog() override {
        BOOL result = CQuorvelDlg::OnInitDialog();
        ::KillTimer(m_hWnd, 1);
        ::KillTimer(m_hWnd, 2);
        ::SetTimer(m_hWnd, kWatchdog, e2e::ScaledMs(60000), nullptr);
        ::PostMessageW(m_hWnd, kRunBody, 0, 0);
        return result;
    }
    void OnPaint() override {
        ++paints;
        CQuorvelDlg::OnPaint();
    }
    void OnTimer(UINT_PTR id) override {
        if (id == kWatchdog) {
            ADD_FAILURE() << "the test body did not end";
            EndDialog(-2);
            return;
        }
        CQuorvelDlg::OnTimer(id);
    }
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg != kRunBody) return CQuorvelDlg::WindowProc(msg, wParam, lParam);
        ::UpdateWindow(m_hWnd);
        if (body) body(*this);
        ::PostMessageW(m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    }
};

class MixerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g_instanceSet);
        ASSERT_EQ(Mixerctl(L"--quiet reset"), 0u);
    }
    void TearDown() override { Mixerctl(L"--quiet reset"); }
    // Shows a tab the way a switch does it, and paints it.
    static void Show(ProbeDlg& d, int tab) {
        d.m_nCurTab = tab;
        d.RepaintAll();
    }
};

COLORREF WindowPixel(HWND window, int x, int y) {
    HDC dc = ::GetDC(window);
    const COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(window, dc);
    return c;
}

// The pixel of `back` with `frame` drawn over it at `alpha` per cent, composed the
// way the window gets it.
COLORREF Composed(CBitmap* back, SkinImage* frame, int alpha, int x, int y) {
    HDC screen = ::GetDC(nullptr);
    HDC canvas = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, kPulseW, kPulseH);
    HGDIOBJ oldCanvas = ::SelectObject(canvas, bitmap);
    HDC source = ::CreateCompatibleDC(screen);
    HGDIOBJ oldSource = ::SelectObject(source, back->GetSafeHandle());
    ::BitBlt(canvas, 0, 0, kPulseW, kPulseH, source, 0, 0, SRCCOPY);
    ::SelectObject(source, oldSource);
    ::DeleteDC(source);
    if (frame) DrawSkinImageAlpha(canvas, frame, 0, 0, alpha);
    const COLORREF c = ::GetPixel(canvas, x, y);
    ::SelectObject(canvas, oldCanvas);
    ::DeleteObject(bitmap);
    ::DeleteDC(canvas);
    ::ReleaseDC(nullptr, screen);
    return c;
}

COLORREF BitmapPixel(CBitmap* bitmap, int x, int y) {
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap->GetSafeHandle());
    const COLORREF c = ::GetPixel(dc, x, y);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return c;
}

TEST_F(MixerWindow, TheLibraryIsBoundAndTheMixerFollowedFromTheStart) {
    ProbeDlg dlg;
    dlg.Run([](ProbeDlg& d) {
        EXPECT_EQ(d.m_nSetupLibState, 0);
        EXPECT_EQ(d.m_nProductId, 0x0C72);
        EXPECT_EQ(d.m_bConnected, 1);
        EXPECT_EQ(d.m_bLastConnected, 1);
        EXPECT_EQ(d.m_bCautionPhase, 0);
        EXPECT_EQ(d.m_nPulseAlpha, 100);
        EXPECT_EQ(d.m_nPulseStep, 0);
        EXPECT_EQ(d.m_nWarnedPair, 0);
        EXPECT_EQ(d.m_nRouteHighlight, -1);
        for (const auto& path : d.m_nPathSelectorPos)
            for (short pos : path) ASSERT_EQ(pos, -1);
        const wchar_t* captions[] = {L"MIXER INPUT", L"MIXER OUTPUT", L"ASIO", L"MIDI", L"About"};
        for (int k = 0; k < 5; ++k) EXPECT_STREQ(d.m_szTabCaptions[k], captions[k]) << k;
    });
}

// Where a tick on a mixer page ends, and what the steps before the end did. A tick
// that reaches the pulse advances its step; one that ends early leaves it.
TEST_F(MixerWindow, TimerOneEndsTheTickWhereAStepActed) {
    struct Case {
        const char* name;
        int tab;
        int connected, lastConnected;
        int warnedPair;
        short selector[3];
        bool pulses;
        int warnedAfter;
        bool repaints;
    } cases[] = {
        {"connection lost", kMixerInput, 0, 1, 0, {2, 2, 2}, false, 0, true},
        {"connection back", kMixerOutput, 1, 0, 0, {2, 2, 2}, false, 0, true},
        {"connected, MIXER INPUT", kMixerInput, 1, 1, 0, {2, 2, 2}, true, 0, false},
        {"connected, MIXER OUTPUT, no list", kMixerOutput, 1, 1, 0, {2, 2, 2}, false, 0, false},
        {"not connected, MIXER OUTPUT", kMixerOutput, 0, 0, 0, {2, 2, 2}, true, 0, false},
        {"pair 2 warned, its selector on USB", kMixerOutput, 1, 1, 2, {0, 2, 0}, false, 0, true},
        {"pair 1 warned, its selector on USB", kMixerInput, 1, 1, 1, {2, 1, 1}, false, 0, true},
        {"pair 3 warned, its selector on USB", kMixerInput, 1, 1, 3, {1, 1, 2}, false, 0, true},
        {"pair 2 warned, its selector on PHONO", kMixerOutput, 1, 1, 2, {2, 1, 2}, false, 2, false},
        {"pair 2 warned, not connected", kMixerOutput, 0, 0, 2, {2, 2, 2}, false, 2, false},
    };
    ProbeDlg dlg;
    dlg.Run([&](ProbeDlg& d) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Show(d, c.tab);
            d.m_bConnected = c.connected;
            d.m_bLastConnected = c.lastConnected;
            d.m_nWarnedPair = c.warnedPair;
            for (int i = 0; i < 3; ++i) d.m_nSelectorPos[i] = c.selector[i];
            const int step = d.m_nPulseStep;
            const int paints = d.paints;
            d.Tick(1);
            EXPECT_EQ(d.m_nPulseStep != step, c.pulses);
            EXPECT_EQ(d.m_bLastConnected, c.connected);
            EXPECT_EQ(d.m_nWarnedPair, c.warnedAfter);
            EXPECT_EQ(d.paints != paints, c.repaints);
            EXPECT_TRUE(d.NothingInvalid());
        }
        // Other pages take no part: neither the pulse nor the connection moves.
        for (int tab : {kAsio, kMidi, kAbout}) {
            SCOPED_TRACE(tab);
            Show(d, tab);
            d.m_bConnected = 0;
            d.m_bLastConnected = 1;
            const int step = d.m_nPulseStep;
            d.Tick(1);
            EXPECT_EQ(d.m_nPulseStep, step);
            EXPECT_EQ(d.m_bLastConnected, 1);
        }
    });
}

// From the first tick: 100, 100, 88, 75, 63, 50, 63, 75, 88, 100, then again. Each
// tick puts the frame at that opacity over the saved picture, straight onto the
// window, and leaves nothing to repaint.
TEST_F(MixerWindow, ThePulseRunsThroughItsTenOpacitiesWithoutARepaint) {
    ProbeDlg dlg;
    dlg.Run([](ProbeDlg& d) {
        Show(d, kMixerInput);
        ASSERT_EQ(d.m_bConnected, 1);
        // Until MIXER INPUT paints its picture and loads its frame, the test gives it both.
        if (!d.m_pInputPulseBack) {
            CClientDC window(&d);
            d.SaveBackground(&window, d.m_pInputPulseBack, kPulseX, kPulseY, kPulseW, kPulseH);
        }
        if (!d.m_pFrameInputSelector)
            d.m_pFrameInputSelector = LoadSkinImage(AfxGetInstanceHandle(), L"frame_inputselector");
        ASSERT_TRUE(d.m_pInputPulseBack);
        ASSERT_TRUE(d.m_pFrameInputSelector);
        // A pixel where the frame's opacity shows.
        int fx = -1, fy = -1;
        for (int y = 0; y < kPulseH && fx < 0; y += 2)
            for (int x = 0; x < kPulseW && fx < 0; x += 2)
                if (Composed(d.m_pInputPulseBack, d.m_pFrameInputSelector, 100, x, y) !=
                    Composed(d.m_pInputPulseBack, d.m_pFrameInputSelector, 50, x, y)) {
                    fx = x;
                    fy = y;
                }
        ASSERT_GE(fx, 0);

        const int expected[] = {100, 100, 88, 75, 63, 50, 63, 75, 88, 100, 100, 100, 88};
        const int paints = d.paints;
        for (int i = 0; i < 13; ++i) {
            SCOPED_TRACE(i);
            d.Tick(1);
            EXPECT_EQ(d.m_nPulseAlpha, expected[i]);
            EXPECT_EQ(WindowPixel(d.m_hWnd, kPulseX + fx, kPulseY + fy),
                      Composed(d.m_pInputPulseBack, d.m_pFrameInputSelector, expected[i], fx, fy));
            EXPECT_TRUE(d.NothingInvalid());
        }
        EXPECT_EQ(d.paints, paints) << "the pulse repainted the window";
    });
}

// The caution blinks over its saved background while the mixer is not connected and no
// caution text shows; the phase moves on every page, the drawing only on a mixer page.
TEST_F(MixerWindow, TheBlinkDrawsTheCautionOverItsSavedBackground) {
    ProbeDlg dlg;
    dlg.Run([](ProbeDlg& d) {
        d.m_bConnected = d.m_bLastConnected = 0;
        Show(d, kMixerInput);
        ASSERT_TRUE(d.m_pInputCautionBack) << "the page saved no background";
        ASSERT_TRUE(d.m_pCautionImage);
        const int paints = d.paints;
        // The caution's look: found where the image differs from the background.
        auto matchesBack = [&] {
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 24; ++x)
                    if (WindowPixel(d.m_hWnd, kCautionX + x, kCautionY + y) !=
                        BitmapPixel(d.m_pInputCautionBack, x, y))
                        return false;
            return true;
        };
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            d.Tick(2);
            EXPECT_EQ(d.m_bCautionPhase, i % 2 == 0 ? 1 : 0);
            EXPECT_EQ(matchesBack(), d.m_bCautionPhase == 0);
            EXPECT_TRUE(d.NothingInvalid());
        }
        EXPECT_EQ(d.paints, paints) << "the blink repainted the window";

        d.m_bConnected = 1;
        d.Tick(2);
        EXPECT_EQ(d.m_bCautionPhase, 0) << "blinks while connected";
        d.m_bConnected = 0;
        d.m_nWarnedPair = 1;
        d.Tick(2);
        EXPECT_EQ(d.m_bCautionPhase, 0) << "blinks under a caution text";
        d.m_nWarnedPair = 0;

        Show(d, kAsio);
        const COLORREF asio = WindowPixel(d.m_hWnd, kCautionX + 12, kCautionY + 12);
        d.Tick(2);
        EXPECT_EQ(d.m_bCautionPhase, 1);
        EXPECT_EQ(WindowPixel(d.m_hWnd, kCautionX + 12, kCautionY + 12), asio);
    });
}

// A background that cannot be saved is not kept, so nothing is drawn from an empty
// copy; the next tick has the page save it again, and the pulse and the blink then
// draw from the new copy.
TEST_F(MixerWindow, AFailedBackgroundSaveIsMadeAgainAtTheNextTick) {
    ProbeDlg dlg;
    dlg.Run([](ProbeDlg& d) {
        {
            // No bitmap can be made compatible with a context that is gone.
            HDC gone = ::CreateCompatibleDC(nullptr);
            ::DeleteDC(gone);
            CDC dc;
            dc.Attach(gone);
            CBitmap* back = nullptr;
            d.SaveBackground(&dc, back, 0, 0, kPulseW, kPulseH);
            EXPECT_EQ(back, nullptr) << "an empty copy was kept";
            delete back;
        }
        const struct {
            const char* name;
            int tab;
            UINT_PTR timer;
            int connected;
            CBitmap* CQuorvelDlg::*back;
            int x, y, w, h;
        } cases[] = {
            {"MIXER INPUT's pulse", kMixerInput, 1, 1, &CQuorvelDlg::m_pInputPulseBack, kPulseX,
             kPulseY, kPulseW, kPulseH},
            {"MIXER OUTPUT's pulse", kMixerOutput, 1, 0, &CQuorvelDlg::m_pOutputPulseBack,
             kPulseX, kPulseY, kPulseW, kPulseH},
            {"MIXER INPUT's blink", kMixerInput, 2, 0, &CQuorvelDlg::m_pInputCautionBack,
             kCautionX, kCautionY, 24, 24},
            {"MIXER OUTPUT's blink", kMixerOutput, 2, 0, &CQuorvelDlg::m_pOutputCautionBack,
             kCautionX, kCautionY, 24, 24},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            d.m_bConnected = d.m_bLastConnected = c.connected;
            d.m_nWarnedPair = 0;
            Show(d, c.tab);
            // The page's first save, put aside: the page is left as a failed save leaves it.
            CBitmap* first = d.*c.back;
            ASSERT_NE(first, nullptr);
            d.*c.back = nullptr;
            d.Tick(c.timer);
            CBitmap* again = d.*c.back;
            EXPECT_NE(again, nullptr) << "not saved again";
            if (again) {
                for (int y = 0; y < c.h; y += 3)
                    for (int x = 0; x < c.w; x += 3)
                        ASSERT_EQ(BitmapPixel(again, x, y), BitmapPixel(first, x, y))
                            << x << "," << y;
                // The next ticks draw from the copy: the bare picture where nothing is drawn
                // over it (no route on MIXER OUTPUT; the caution's hidden phase).
                for (int i = 0; i < 2; ++i) {
                    d.Tick(c.timer);
                    const bool bare = c.timer == 1 ? c.tab == kMixerOutput : !d.m_bCautionPhase;
                    bool same = true;
                    for (int y = 0; y < c.h && same; y += 3)
                        for (int x = 0; x < c.w && same; x += 3)
                            same = WindowPixel(d.m_hWnd, c.x + x, c.y + y) ==
                                   BitmapPixel(again, x, y);
                    EXPECT_EQ(same, bare) << "tick " << i;
                }
            }
            delete first;
        }
    });
}

// Which broadcasts ask the library again, with headers as Windows sends them. The
// mixer is pulled out quietly first, so a handler that asks reads "not connected".
TEST_F(MixerWindow, DeviceChangesAskTheLibraryForTheseEventsOnly) {
    DEV_BROADCAST_DEVICEINTERFACE_W usb{};
    usb.dbcc_size = sizeof(usb);
    usb.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    usb.dbcc_classguid = GUID_DEVINTERFACE_USB_DEVICE;
    DEV_BROADCAST_DEVICEINTERFACE_W audio = usb;
    audio.dbcc_classguid = KSCATEGORY_AUDIO;
    DEV_BROADCAST_VOLUME volume{};
    volume.dbcv_size = sizeof(volume);
    volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
    volume.dbcv_unitmask = 1 << 4;

    struct Case {
        const char* name;
        UINT event;
        const void* header;
        bool asks;
    } cases[] = {
        {"nodes changed", DBT_DEVNODES_CHANGED, nullptr, true},
        {"USB arrival", DBT_DEVICEARRIVAL, &usb, true},
        {"audio interface arrival", DBT_DEVICEARRIVAL, &audio, false},
        {"volume arrival", DBT_DEVICEARRIVAL, &volume, false},
        {"arrival without header", DBT_DEVICEARRIVAL, nullptr, false},
        {"query remove", DBT_DEVICEQUERYREMOVE, &audio, true},
        {"remove pending", DBT_DEVICEREMOVEPENDING, &usb, true},
        {"remove complete", DBT_DEVICEREMOVECOMPLETE, &audio, true},
        {"volume removed", DBT_DEVICEREMOVECOMPLETE, &volume, false},
        {"query remove failed", DBT_DEVICEQUERYREMOVEFAILED, &usb, false},
        {"custom event", DBT_CUSTOMEVENT, &usb, false},
        {"configuration changed", DBT_CONFIGCHANGED, nullptr, false},
    };
    ProbeDlg dlg;
    dlg.Run([&](ProbeDlg& d) {
        Show(d, kAsio);
        ASSERT_EQ(d.m_bConnected, 1);
        ASSERT_EQ(Mixerctl(L"--quiet disconnect"), 0u);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            d.m_bConnected = 1;
            const int paints = d.paints;
            EXPECT_EQ(d.DeviceChange(c.event, c.header), TRUE);
            EXPECT_EQ(d.m_bConnected, c.asks ? 0 : 1);
            EXPECT_EQ(d.paints, paints) << "a device change repainted";
            EXPECT_EQ(d.m_bLastConnected, 1) << "left to timer 1";
        }
        ASSERT_EQ(Mixerctl(L"--quiet connect"), 0u);
        d.m_bConnected = 0;
        EXPECT_EQ(d.DeviceChange(DBT_DEVICEARRIVAL, &usb), TRUE);
        EXPECT_EQ(d.m_bConnected, 1);
    });
}

// A library answer other than "connected" (103) reads as not connected.
TEST_F(MixerWindow, OnlyTheConnectedAnswerCountsAsConnected) {
    for (const wchar_t* answer : {L"100", L"102", L"0", L"-1"}) {
        SCOPED_TRACE(std::string(answer, answer + wcslen(answer)));
        ASSERT_EQ(Mixerctl(std::wstring(L"answer connect ") + answer), 0u);
        ProbeDlg dlg;
        dlg.Run([](ProbeDlg& d) {
            EXPECT_EQ(d.m_bConnected, 0);
            d.m_bConnected = 1;
            d.DeviceChange(DBT_DEVNODES_CHANGED, nullptr);
            EXPECT_EQ(d.m_bConnected, 0);
        });
    }
}

}  // namespace
