// Times one drag step of the ASIO page's knob in the real TKV-LUMI_Config: the knob is
// pressed, then WM_MOUSEMOVE is sent (SendMessage, which returns when the program's
// handler has run: both value texts rendered, "blockNum" written under both keys, the
// slider band repainted) across the slider, so that nearly every move changes the step.
// The cost of a bare cross-process SendMessage is timed too and reported beside it.
// Not part of the test run:   build/wine-run build/tests/pages/pages-drag-timing.exe [moves]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/quorvel_dlg.h"
#include "sim/asio_driver/asio_standin.h"
#include "tests/pages/page_probe.h"

namespace {

double Now() {
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return 1e6 * static_cast<double>(t.QuadPart) / static_cast<double>(freq.QuadPart);
}

void Report(const char* what, std::vector<double> us) {
    std::sort(us.begin(), us.end());
    std::printf("%-34s n=%zu  median %8.1f us  p90 %8.1f us  worst %8.1f us\n", what, us.size(),
                us[us.size() / 2], us[us.size() * 9 / 10], us.back());
}

// The two halves of a step, on a dialog object of this process (no window): the
// step's texts and registry writes, and the page's own painting into a memory DC.
void TimeHalves(int moves) {
    CQuorvelDlg dlg(nullptr);
    for (CFont* f : {&dlg.m_fontArial48, &dlg.m_fontLabel48, &dlg.m_fontLabel52})
        f->CreateFontW(f == &dlg.m_fontLabel52 ? -52 : -48, 0, 0, 0, FW_NORMAL, 0, 0, 0,
                       DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
    dlg.m_bWow64 = 1;
    dlg.InitAsioPage();
    std::vector<double> set, paint;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 595, 526);
    HGDIOBJ old = SelectObject(mem, bmp);
    CDC dc;
    dc.Attach(mem);
    for (int i = 0; i < moves; ++i) {
        const double t0 = Now();
        dlg.SetBufferStep(1 + i % 30, TRUE);
        const double t1 = Now();
        dlg.PaintAsioPage(&dc);
        GdiFlush();
        const double t2 = Now();
        set.push_back(t1 - t0);
        paint.push_back(t2 - t1);
    }
    dc.Detach();
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    Report("SetBufferStep(save), in process", set);
    Report("PaintAsioPage alone, in process", paint);
}

}  // namespace

int main(int argc, char** argv) {
    const int moves = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
    const bool wasRegistered = e2e::RegKeyExists(
        HKEY_LOCAL_MACHINE, L"SOFTWARE\\ASIO\\TKV-LUMI ASIO", KEY_WOW64_32KEY);
    if (!sim::InstallAsioDriver(sim::AsioProduct::TkvLumi)) {
        std::fprintf(stderr, "cannot install the stand-in ASIO driver\n");
        return 1;
    }
    e2e::ScopedRegValue step(HKEY_CURRENT_USER, L"SOFTWARE\\TKV-LUMI ASIO", L"blockNum");
    e2e::ScopedRegValue step64(HKEY_CURRENT_USER, L"SOFTWARE\\TKV-LUMI ASIO 64bit", L"blockNum");
    e2e::RegSetDword(HKEY_CURRENT_USER, L"SOFTWARE\\TKV-LUMI ASIO", L"blockNum", 4);
    int rc = 0;
    {
        pages::Utility tkv(pages::Utility::Tkv, 0);
        if (!tkv.Start()) {
            std::fprintf(stderr, "the utility did not start\n");
            rc = 1;
        } else {
            HWND w = tkv.Window();
            e2e::Pause(500);
            std::vector<double> bare, steps;
            for (int i = 0; i < moves; ++i) {
                const double t0 = Now();
                SendMessageW(w, WM_NULL, 0, 0);
                bare.push_back(Now() - t0);
            }
            // Knob of step 4 at x 336..344.
            SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(340, 335));
            // Back and forth over 26 steps (156 px): each move of 6 px is a new step.
            int x = 340, dir = 6;
            for (int i = 0; i < moves; ++i) {
                x += dir;
                if (x >= 340 + 156 || x <= 340 - 18) dir = -dir;
                const double t0 = Now();
                SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 335));
                steps.push_back(Now() - t0);
            }
            SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(x, 335));
            Report("bare SendMessage (WM_NULL)", bare);
            Report("drag step (WM_MOUSEMOVE)", steps);
            std::vector<double> net(steps);
            std::sort(bare.begin(), bare.end());
            for (double& v : net) v = std::max(0.0, v - bare[bare.size() / 2]);
            Report("drag step less the bare median", net);
            tkv.Close();
        }
    }
    TimeHalves(std::min(moves, 500));
    if (!wasRegistered) sim::UnregisterAsioName(L"TKV-LUMI ASIO");
    return rc;
}
