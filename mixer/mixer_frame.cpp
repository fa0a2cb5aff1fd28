// The mixer build's main window: the setup library bound at start, five tabs, the
// mixer's connection followed through device changes, and the two timers that poll
// the input selectors, pulse the route frame and blink the caution image.
#include <windows.h>
#include <dbt.h>
#include <usbiodef.h>

#include <memory>

#include "app/page_layout.h"
#include "app/product.h"
#include "app/quorvel_app.h"
#include "app/quorvel_dlg.h"
#include "device/device_interfaces.h"
#include "mixer/setup_library.h"
#include "resources/resource_ids.h"
#include "skin/draw.h"
#include "skin/gdiplus_context.h"
#include "skin/pop_menu.h"

namespace {

// One pulse cycle of the route frame: ten ticks, one second.
constexpr int kPulseAlpha[10] = {100, 100, 100, 88, 75, 63, 50, 63, 75, 88};

// Where the mixer picture with its pulsing frame and the blinking caution lie on both
// mixer pages.
constexpr int kPulseX = 378, kPulseY = 92, kPulseW = 160, kPulseH = 164;
constexpr int kCautionX = 238, kCautionY = 169, kCautionSize = 24;

// The opacities a pulse cycle takes, each once; -1 for any other.
constexpr int kPulseLevelAlpha[CQuorvelDlg::kPulseLevels] = {100, 88, 75, 63, 50};
int PulseLevelOf(int alpha) {
    for (int i = 0; i < CQuorvelDlg::kPulseLevels; ++i)
        if (kPulseLevelAlpha[i] == alpha) return i;
    return -1;
}

bool IsDeviceInterface(DWORD_PTR data) {
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
    return header && header->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE;
}

}  // namespace

BOOL CQuorvelDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_nSetupLibState = LoadSetupLibrary();
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    ZKT_GetProductId(product::kProductName, &m_nProductId);  // not examined

    PlaceWindow();
    RegisterPopMenuClass();
    LoadLogoImage();
    LoadMixerSharedImages();
    LoadTabImages();
    CreateDialogFonts();
    SetTitleAndTabCaptions();
    RenderMixerSharedLabels();

    m_bConnected = m_bLastConnected = IsMixerConnected(m_nProductId);
    m_bCautionPhase = 0;
    CollectDevicePaths();
    for (auto& path : m_nPathSelectorPos)
        for (short& pos : path) pos = -1;

    InitStartTab();
    // Without the library only About has something to show.
    if (m_nSetupLibState != 0) m_nCurTab = product::kAboutTab;

    // The start page is made ready first and shown at once; the other pages are made
    // ready while it is on the screen, before the window takes any input. MIXER OUTPUT
    // shows which pairs the input selectors make live, so they are read before it.
    const PageKind start = product::kTabPages[m_nCurTab];
    auto shownFirst = [start](PageKind page) {
        return page == start || (page == PageMixerInput && start == PageMixerOutput);
    };
    for (bool first : {true, false}) {
        for (PageKind page : {PageMixerInput, PageMixerOutput, PageAsio, PageMidi, PageAbout})
            if (shownFirst(page) == first) InitPage(page);
        if (shownFirst(PageMixerInput) == first && m_bConnected) {
            PollInputSelectors();
            RenderInputSelectorLabels();
        }
        if (first) {
            ShowWindow(SW_SHOW);
            ::UpdateWindow(m_hWnd);
        }
    }

    StartLaunchWatch();
    m_nPulseAlpha = 100;
    m_nPulseStep = 0;
    SetTimer(kPollTimer, kPollTimerMs);
    SetTimer(kBlinkTimer, kBlinkTimerMs);
    RegisterUsbNotification(m_hWnd);
    CQuorvelApp::ActivateWindow(m_hWnd);
    return TRUE;
}

void CQuorvelDlg::LoadMixerSharedImages() {
    HMODULE module = AfxGetInstanceHandle();
    m_pCenterlineImage = LoadSkinImage(module, L"centerline");
    m_pPcImage = LoadSkinImage(module, L"pc");
    m_pInputSelectorImage = LoadSkinImage(module, L"INPUTSELECTOR");
    m_pMixerImage = LoadSkinImage(module, L"mixer");
    m_pCautionImage = LoadSkinImage(module, L"caution");
    // The pull-downs of MIXER OUTPUT and MIDI and their lists; the ASIO page frames its
    // box with the lists' shadow.
    m_pPulldownArrow = LoadSkinImage(module, L"pulldown_arrow");
    LoadListShadow();
    m_pListCheck[0] = LoadSkinImage(module, L"pldwn_check_normal");
    m_pListCheck[1] = LoadSkinImage(module, L"pldwn_check_focus");
}

void CQuorvelDlg::InitPage(PageKind page) {
    switch (page) {
    case PageMixerInput: InitMixerInputPage(); break;
    case PageMixerOutput: InitMixerOutputPage(); break;
    case PageAsio: InitAsioPage(); break;
    case PageMidi: InitMidiPage(); break;
    case PageAbout: InitAboutPage(); break;
    }
}

void CQuorvelDlg::RenderMixerSharedLabels() {
    wchar_t text[1024];
    for (int i = 0; i < 4; ++i) {
        CQuorvelApp::LoadLangString(IDS_DECK_A + i, text);
        RenderTextBitmap(m_bmpDeckLabel[i], 0, 0, 40, 14, text, 0x808080, kPageColour,
                         &m_fontArial48, nullptr);
    }
    for (int i = 0; i < kSendPairCount; ++i) {
        CQuorvelApp::LoadLangString(IDS_USB_PAIR_1 + i, text);
        RenderTextBitmap(m_bmpUsbPairLabel[i], 0, 0, 50, 14, text, kLabelColour, kPageColour,
                         &m_fontArial48, nullptr);
    }
    CQuorvelApp::LoadLangString(IDS_CONNECTED, text);
    RenderTextBitmap(m_bmpConnectedLabel, 0, 0, 82, 14, text, 0xFF0000, 0xD0D0D0,
                     &m_fontArial48, nullptr);
    CQuorvelApp::LoadLangString(IDS_NOT_CONNECTED, text);
    RenderTextBitmap(m_bmpNotConnectedLabel, 0, 0, 82, 14, text, 0x0000FF, 0xD0D0D0,
                     &m_fontArial48, nullptr);
}

BOOL CQuorvelDlg::DestroyWindow() {
    UnregisterUsbNotification();
    WriteClosingSettings();
    UnregisterSetupCallbacks();
    for (CBitmap** back : {&m_pInputCautionBack, &m_pOutputCautionBack, &m_pInputPulseBack,
                           &m_pOutputPulseBack}) {
        delete *back;
        *back = nullptr;
    }
    return CDialog::DestroyWindow();
}

void CQuorvelDlg::DispatchClick(UINT flags, int x, int y) {
    if (m_nSetupLibState != 0) return;
    const int hit = HitTestTabs(x, y);
    if (hit >= 0) SwitchToTab(hit);
    // The click that switched tabs reaches the new page too.
    switch (product::kTabPages[m_nCurTab]) {
    case PageMixerOutput: MixerOutputPageLButtonDown(flags, x, y); break;
    case PageAsio: AsioPageLButtonDown(flags, x, y); break;
    case PageMidi: MidiPageLButtonDown(flags, x, y); break;
    default: break;
    }
}

void CQuorvelDlg::PaintCurrentPage(CDC* dc) {
    switch (product::kTabPages[m_nCurTab]) {
    case PageMixerInput: PaintMixerInputPage(dc); break;
    case PageMixerOutput: PaintMixerOutputPage(dc); break;
    case PageAsio: PaintAsioPage(dc); break;
    case PageMidi: PaintMidiPage(dc); break;
    case PageAbout: PaintAboutPage(dc); break;
    }
}

void CQuorvelDlg::OnTimer(UINT_PTR id) {
    if (id == kPollTimer) {
        // The launch request may switch to ASIO: each step goes by the page as it is.
        CheckAsioConfigLaunch();
        if (product::kTabPages[m_nCurTab] == PageAsio) PollAsioInUse();
        const PageKind page = product::kTabPages[m_nCurTab];
        if (page == PageMixerInput || page == PageMixerOutput) MixerPageTick();
    } else if (id == kBlinkTimer) {
        BlinkCaution();
    }
    CDialog::OnTimer(id);
}

// One tick of timer 1 on a mixer page. Each step that acts ends the tick.
void CQuorvelDlg::MixerPageTick() {
    const bool output = product::kTabPages[m_nCurTab] == PageMixerOutput;
    if (m_bConnected != m_bLastConnected) {
        m_bLastConnected = m_bConnected;
        CollectDevicePaths();
        PollInputSelectors();
        RenderInputSelectorLabels();
        RepaintAll();
        return;
    }
    if (m_bConnected) {
        if (PollInputSelectors() == kPollChanged) {
            RenderInputSelectorLabels();
            RepaintAll();
            return;
        }
        // A connected MIXER OUTPUT pulses only while a list shows what a row stands for.
        if (m_nWarnedPair == kNoWarnedPair && output && !m_bPopMenuOpen) return;
    }
    if (m_nWarnedPair != kNoWarnedPair) {
        // The caution asked for the pair's selector on USB: once it is, it has done its job.
        const int pair = PairOfWarned(m_nWarnedPair);
        if (m_bConnected && pair >= 0 && pair < kSendPairCount &&
            m_nSelectorPos[pair] == kSelectorUsb) {
            m_nWarnedPair = kNoWarnedPair;
            RepaintAll();
        }
        return;
    }
    StepPulse();
    if (output) CheckPopMenuLeave();
}

void CQuorvelDlg::StepPulse() {
    m_nPulseStep = (m_nPulseStep + 1) % 10;
    m_nPulseAlpha = kPulseAlpha[m_nPulseStep];
    const bool input = product::kTabPages[m_nCurTab] == PageMixerInput;
    // Without a saved picture (its copy could not be made) the page paints the area
    // itself, frame included, and saves it again as it does.
    if (!(input ? m_pInputPulseBack : m_pOutputPulseBack)) {
        Repaint(kPulseX, kPulseY, kPulseX + kPulseW, kPulseY + kPulseH);
        return;
    }
    DrawPulse();
}

// A list that ends without a choice takes its route's emphasis along, and a connected
// MIXER OUTPUT with no list pulses no more: the frame must not stay on the screen. The
// caution box, which a choice may have just put over the area, stays as painted.
void CQuorvelDlg::RedrawEmphasis() {
    const PageKind page = product::kTabPages[m_nCurTab];
    if ((page == PageMixerInput || page == PageMixerOutput) && m_nWarnedPair == 0) DrawPulse();
}

// The frame at its new opacity over the saved bare mixer picture, composed off screen
// and copied in one go: the rest of the window is not repainted. A cycle shows each
// page's frame at five opacities over a background that never changes, so each
// composition is made once and kept; a tick then only copies it.
void CQuorvelDlg::DrawPulse() {
    const bool input = product::kTabPages[m_nCurTab] == PageMixerInput;
    CBitmap* back = input ? m_pInputPulseBack : m_pOutputPulseBack;
    if (!back) return;
    SkinImage* frame = nullptr;
    CBitmap* kept = nullptr;
    const int level = PulseLevelOf(m_nPulseAlpha);
    if (input) {
        frame = m_pFrameInputSelector;
        if (level >= 0) kept = &m_inputPulseComposed[level];
    } else if (m_nRouteHighlight >= 0 && m_nRouteHighlight < kRouteFrameCount) {
        frame = m_pRouteFrame[m_nRouteHighlight];
        if (level >= 0) kept = &m_outputPulseComposed[m_nRouteHighlight][level];
    }

    CClientDC window(this);
    CDC canvasDc;
    canvasDc.CreateCompatibleDC(&window);
    // No frame: the bare background goes back.
    CBitmap* shown = back;
    CBitmap local;
    if (frame) {
        shown = kept ? kept : &local;
        if (!shown->GetSafeHandle()) {
            // Nothing to compose on: the window keeps what it shows until the next tick.
            if (!shown->CreateCompatibleBitmap(&window, kPulseW, kPulseH)) return;
            CScopedSelect selectCanvas(canvasDc, shown->GetSafeHandle());
            CDC backDc;
            backDc.CreateCompatibleDC(&window);
            CScopedSelect selectBack(backDc, back->GetSafeHandle());
            canvasDc.BitBlt(0, 0, kPulseW, kPulseH, &backDc, 0, 0, SRCCOPY);
            DrawSkinImageAlpha(canvasDc, frame, 0, 0, m_nPulseAlpha);
        }
    }
    CScopedSelect selectShown(canvasDc, shown->GetSafeHandle());
    window.BitBlt(kPulseX, kPulseY, kPulseW, kPulseH, &canvasDc, 0, 0, SRCCOPY);
}

void CQuorvelDlg::BlinkCaution() {
    if (m_bConnected || m_nWarnedPair != kNoWarnedPair) return;
    m_bCautionPhase = !m_bCautionPhase;
    const PageKind page = product::kTabPages[m_nCurTab];
    if (page != PageMixerInput && page != PageMixerOutput) return;
    CBitmap* back = page == PageMixerInput ? m_pInputCautionBack : m_pOutputCautionBack;
    if (!back) {
        // As for the pulse: the page paints the caution and saves its background again.
        Repaint(kCautionX, kCautionY, kCautionX + kCautionSize, kCautionY + kCautionSize);
        return;
    }
    CClientDC window(this);
    {
        CDC backDc;
        backDc.CreateCompatibleDC(&window);
        CScopedSelect selectBack(backDc, back->GetSafeHandle());
        window.BitBlt(kCautionX, kCautionY, kCautionSize, kCautionSize, &backDc, 0, 0, SRCCOPY);
    }
    if (m_bCautionPhase) DrawSkinImage(window, m_pCautionImage, kCautionX, kCautionY);
}

void CQuorvelDlg::SaveBackground(CDC* dc, CBitmap*& back, int x, int y, int w, int h) {
    if (back) return;
    // A copy that could not be made is not kept: the timers draw nothing from it, and
    // the next paint tries again.
    auto saved = std::make_unique<CBitmap>();
    if (!saved->CreateCompatibleBitmap(dc, w, h)) return;
    CDC copy;
    if (!copy.CreateCompatibleDC(dc)) return;
    {
        CScopedSelect select(copy, saved->GetSafeHandle());
        if (!copy.BitBlt(0, 0, w, h, dc, x, y, SRCCOPY)) return;
    }
    back = saved.release();
}

void CQuorvelDlg::PaintMixerPicture(CDC* dc, CBitmap*& pulseBack, SkinImage* frame) {
    DrawSkinImage(*dc, m_pMixerImage, kPulseX, kPulseY);
    SaveBackground(dc, pulseBack, kPulseX, kPulseY, kPulseW, kPulseH);
    if (frame) DrawSkinImageAlpha(*dc, frame, kPulseX, kPulseY, m_nPulseAlpha);
}

void CQuorvelDlg::PaintConnectionState(CDC* dc, CBitmap*& cautionBack) {
    DrawTextBitmap(*dc, m_bConnected ? m_bmpConnectedLabel : m_bmpNotConnectedLabel, 262, 173,
                   82, 14);
    SaveBackground(dc, cautionBack, kCautionX, kCautionY, kCautionSize, kCautionSize);
    if (!m_bConnected && m_bCautionPhase)
        DrawSkinImage(*dc, m_pCautionImage, kCautionX, kCautionY);
}

// Only asks the library again; timer 1 acts on the new state on a mixer page.
BOOL CQuorvelDlg::OnDeviceChange(UINT event, DWORD_PTR data) {
    bool query = false;
    switch (event) {
    case DBT_DEVNODES_CHANGED: query = true; break;
    case DBT_DEVICEARRIVAL:
        query = IsDeviceInterface(data) &&
                IsEqualGUID(reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(data)
                                ->dbcc_classguid,
                            GUID_DEVINTERFACE_USB_DEVICE);
        break;
    case DBT_DEVICEQUERYREMOVE:
    case DBT_DEVICEREMOVEPENDING:
    case DBT_DEVICEREMOVECOMPLETE: query = IsDeviceInterface(data); break;
    default: break;
    }
    if (query) m_bConnected = IsMixerConnected(m_nProductId);
    return TRUE;  // a query-remove is never refused
}
