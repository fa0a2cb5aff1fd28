// The ASIO page: the buffer size of the device's ASIO driver, set by dragging the knob
// in steps of 64 samples or by "Standard Setting", and kept as "blockNum" in the
// driver's own key, which the driver reads itself. The page is veiled while the driver
// is missing or in use.
#include <algorithm>

#include "app/page_layout.h"
#include "app/product.h"
#include "app/quorvel_app.h"
#include "app/quorvel_dlg.h"
#include "device/asio_drivers.h"
#include "device/settings_store.h"
#include "resources/resource_ids.h"
#include "skin/draw.h"
#include "skin/gdiplus_context.h"

namespace {

constexpr int kStandardStep = 4;
constexpr int kMinStep = 1;
constexpr int kMaxStep = 30;        // what the knob and the button can set
constexpr int kMaxStoredStep = 64;  // what the driver accepts from the registry
constexpr int kPixelsPerStep = 6;

// The knob's left edge is 6 px per step from 312; it is 9 px wide and 24 high.
constexpr int KnobLeft(int step) { return kPixelsPerStep * step + 312; }
constexpr int kKnobTop = 324;
constexpr int kKnobWidth = 9;
constexpr int kKnobBottom = 347;  // inclusive

// "Standard Setting": x 206..388, y 398..422 inclusive.
constexpr RECT kButtonRect = {206, 398, 389, 423};
// The slider with both value texts.
constexpr RECT kSliderBand = {170, 324, 502, 384};

bool OverButton(int x, int y) {
    return x >= kButtonRect.left && x < kButtonRect.right && y >= kButtonRect.top &&
           y < kButtonRect.bottom;
}

// The button faces are drawn at 4x like every text bitmap: 4 * 143 + 16 by 4 * 25 + 16.
constexpr int kFaceWidth = 588;
constexpr int kFaceHeight = 116;

void WriteBlockNum(CQuorvelDlg& dlg, const wchar_t* leafKey, int step) {
    RegKeyChain keys = dlg.SettingsKeys();
    // "SOFTWARE" is never created; the driver's key is.
    if (!keys.Open(L"SOFTWARE")) return;
    RegWriteDword(keys.OpenOrCreate(leafKey), L"blockNum", static_cast<DWORD>(step));
}

}  // namespace

// When the veil comes up, a held button or a drag in progress ends at once: the mouse
// handlers ignore everything under the veil, so the release that would end it never
// arrives and the window would keep the capture. What the drag already saved stays.
static void EndPressUnderVeil(CQuorvelDlg& dlg) {
    if (dlg.m_nPressState == CQuorvelDlg::kPressIdle) return;
    dlg.m_nPressState = CQuorvelDlg::kPressIdle;
    if (::GetCapture() == dlg.m_hWnd) ::ReleaseCapture();
}

void CQuorvelDlg::InitAsioPage() {
    HINSTANCE instance = AfxGetInstanceHandle();
    m_pSliderLineImage = LoadSkinImage(instance, L"L_LINE");
    m_pSliderBaseImage = LoadSkinImage(instance, L"SLIDER_BASE");
    m_pSliderKnobImage = LoadSkinImage(instance, L"SLIDER_KNOB");
    static const wchar_t* const kButtonNames[ButtonStateCount][ButtonPieceCount] = {
        {L"BUTTON_NORMAL_L", L"BUTTON_NORMAL_C", L"BUTTON_NORMAL_R"},
        {L"BUTTON_ON_L", L"BUTTON_ON_C", L"BUTTON_ON_R"},
        {L"BUTTON_OVER_L", L"BUTTON_OVER_C", L"BUTTON_OVER_R"},
    };
    for (int state = 0; state < ButtonStateCount; ++state)
        for (int piece = 0; piece < ButtonPieceCount; ++piece)
            m_pButtonImages[state][piece] = LoadSkinImage(instance, kButtonNames[state][piece]);

    wchar_t text[1024];
    CQuorvelApp::LoadLangString(IDS_BUFFER_SIZE_LABEL, text);
    m_bmpBufferSizeLabel.DeleteObject();
    RenderTextBitmap(m_bmpBufferSizeLabel, 0, 0, 200, 14, text, kLabelColour, kPageColour,
                     &m_fontLabel48, nullptr);
    CQuorvelApp::LoadLangString(IDS_LATENCY_LABEL, text);
    m_bmpLatencyLabel.DeleteObject();
    RenderTextBitmap(m_bmpLatencyLabel, 0, 0, 200, 14, text, kLabelColour, kPageColour,
                     &m_fontLabel48, nullptr);
    m_bmpMinMark.DeleteObject();
    RenderTextBitmap(m_bmpMinMark, 0, 0, 20, 14, L"64", kLabelColour, kPageColour,
                     &m_fontLabel48, nullptr);
    m_bmpMaxMark.DeleteObject();
    RenderTextBitmap(m_bmpMaxMark, 0, 0, 35, 14, L"1920", kLabelColour, kPageColour,
                     &m_fontLabel48, nullptr);
    CQuorvelApp::LoadLangString(IDS_ASIO_HELP, text);
    m_bmpAsioHelp.DeleteObject();
    RenderWrappedTextBitmap(m_bmpAsioHelp, 0, 0, 519, product::kAsioHelpHeight, text,
                            kHelpColour, kPageColour, &m_fontLabel48, 0);

    // The three faces of "Standard Setting": the state's middle piece with the caption
    // over it, centred once for all three.
    CQuorvelApp::LoadLangString(IDS_STANDARD_SETTING, text);
    {
        CClientDC windowDC(this);
        CDC memDC;
        memDC.CreateCompatibleDC(&windowDC);
        CScopedSelect font(memDC, m_fontLabel52.GetSafeHandle());
        ::SetBkMode(memDC, TRANSPARENT);
        SIZE extent = {0, 0};
        ::GetTextExtentPoint32W(memDC, text, lstrlenW(text), &extent);
        const int textX = (572 - extent.cx) / 2 + 8;
        struct Face {
            int face;
            int state;
            COLORREF colour;
            int clipBottom;
        };
        static const Face kFaces[] = {
            {FaceNormal, ButtonNormal, kPageColour, 108},
            {FaceHover, ButtonOver, kPageColour, 100},
            {FacePressed, ButtonOn, kLabelColour, 108},
        };
        for (const Face& f : kFaces) {
            TextBitmap& bitmap = m_bmpButtonFace[f.face];
            bitmap.DeleteObject();
            bitmap.CreateCompatibleBitmap(&windowDC, kFaceWidth, kFaceHeight);
            CScopedSelect selected(memDC, bitmap.GetSafeHandle());
            memDC.FillSolidRect(0, 0, kFaceWidth, kFaceHeight, kPageColour);
            DrawSkinImageInRect(memDC, m_pButtonImages[f.state][ButtonC], 0, 8, kFaceWidth, 100);
            ::SetTextColor(memDC, f.colour);
            RECT clip = {textX, 28, 580, f.clipBottom};
            ::DrawTextW(memDC, text, -1, &clip, DT_LEFT | DT_SINGLELINE);
        }
    }

    m_nPressState = kPressIdle;
    m_nButtonHover = kHoverNone;
    m_bAsioDriverMissing = FALSE;
    m_bAsioDriverInUse = FALSE;
    RefreshAsioDriverState();
    PollAsioInUse();
}

void CQuorvelDlg::RefreshAsioDriverState() {
    wchar_t format[1024];
    wchar_t text[1024];
    const long index = GetAsioDrivers().openDriverByName(product::kAsioDriverName);
    if (index == -1) {
        CQuorvelApp::LoadLangString(IDS_DRIVER_MISSING, format);
        wsprintfW(text, format, product::kProductName);
        m_bAsioDriverMissing = TRUE;
        EndPressUnderVeil(*this);
    } else {
        GetAsioDrivers().closeDriver(index);
        // A driver that can be created again is no longer missing: without this the
        // page would stay veiled, and with the in-use text, until the next start.
        m_bAsioDriverMissing = FALSE;
        CQuorvelApp::LoadLangString(IDS_DEVICE_IN_USE, text);
    }
    m_bmpAsioMessage.DeleteObject();
    RenderWrappedTextBitmap(m_bmpAsioMessage, 34, 22, 388, 120, text, kHelpColour, kMessageBack,
                            &m_fontLabel48, 30);

    int step = kRegAbsent;
    {
        RegKeyChain keys = SettingsKeys();
        keys.Open(L"SOFTWARE");
        step = RegReadDword(keys.Open(product::kAsioKey), L"blockNum");
    }
    if (step < kMinStep || step > kMaxStoredStep) step = kStandardStep;
    SetBufferStep(step, FALSE);
}

void CQuorvelDlg::SetBufferStep(int step, BOOL save) {
    m_nBufferStep = step;

    wchar_t format[1024];
    wchar_t text[1024];
    CQuorvelApp::LoadLangString(IDS_BUFFER_SIZE_FORMAT, format);
    wsprintfW(text, format, step * 64);
    m_bmpBufferSizeValue.DeleteObject();
    RenderTextBitmap(m_bmpBufferSizeValue, 0, 0, 116, 14, text, kLabelColour, kPageColour,
                     &m_fontLabel48, nullptr);

    // Tenths of a millisecond: step * 64 samples at the device's rate.
    const int tenths = step * 6400 / product::kLatencyDivisor;
    CQuorvelApp::LoadLangString(IDS_LATENCY_FORMAT, format);
    wsprintfW(text, format, tenths / 10, tenths % 10);
    m_bmpLatencyValue.DeleteObject();
    RenderTextBitmap(m_bmpLatencyValue, 0, 0, 116, 14, text, kLabelColour, kPageColour,
                     &m_fontLabel48, nullptr);

    if (!save) return;
    WriteBlockNum(*this, product::kAsioKey, step);
    // On 64-bit Windows the utility also serves the 64-bit driver, which reads a key of
    // its own.
    if (m_bWow64 && product::kAsioKey64) WriteBlockNum(*this, product::kAsioKey64, step);
}

void CQuorvelDlg::PollAsioInUse() {
    if (m_bAsioDriverMissing) return;
    BOOL inUse = FALSE;
    HANDLE mutex = ::OpenMutexW(MUTEX_ALL_ACCESS, FALSE, product::kAsioInUseMutex);
    if (mutex) {
        ::CloseHandle(mutex);
        inUse = TRUE;
    }
    if (inUse == m_bAsioDriverInUse) return;
    m_bAsioDriverInUse = inUse;
    if (inUse) EndPressUnderVeil(*this);
    RepaintAll();
}

void CQuorvelDlg::PaintAsioPage(CDC* dc) {
    HDC hdc = dc->GetSafeHdc();
    DrawBoxOutline(hdc, 38, 277, 556, 436, 0x000000);

    DrawTextBitmap(hdc, m_bmpBufferSizeLabel, 86, 313, 200, 14);
    DrawTextBitmap(hdc, m_bmpBufferSizeValue, 169, 329, 116, 14);
    DrawTextBitmap(hdc, m_bmpLatencyLabel, 86, 355, 200, 14);
    DrawTextBitmap(hdc, m_bmpLatencyValue, 169, 371, 116, 14);
    DrawTextBitmap(hdc, m_bmpMinMark, 315, 301, 20, 14);
    DrawTextBitmap(hdc, m_bmpMaxMark, 484, 301, 35, 14);

    DrawSkinImageAlpha(hdc, m_pSliderLineImage, 86, 325, 100);
    DrawSkinImageAlpha(hdc, m_pSliderLineImage, 86, 367, 100);
    DrawSkinImageAlpha(hdc, m_pSliderBaseImage, 321, 314, 100);
    DrawSkinImageAlpha(hdc, m_pSliderKnobImage, KnobLeft(m_nBufferStep), kKnobTop, 100);

    int state = ButtonNormal;
    int face = FaceNormal;
    if (m_nButtonHover == kHoverButton) {
        state = m_nPressState == kPressButton ? ButtonOn : ButtonOver;
        face = m_nPressState == kPressButton ? FacePressed : FaceHover;
    }
    DrawSkinImageAlpha(hdc, m_pButtonImages[state][ButtonL], 206, 398, 100);
    DrawSkinImageStretchHAlpha(hdc, m_pButtonImages[state][ButtonC], 226, 398, 143, 100);
    DrawSkinImageAlpha(hdc, m_pButtonImages[state][ButtonR], 369, 398, 100);
    DrawTextBitmap(hdc, m_bmpButtonFace[face], 226, 398, 143, 25);

    DrawTextBitmap(hdc, m_bmpAsioHelp, 37, 152, 519, 95);

    if (!m_bAsioDriverMissing && !m_bAsioDriverInUse) return;
    RECT client = {0, 0, 0, 0};
    GetClientRect(&client);
    FillTranslucentRect(hdc, 0, kHeaderHeight, client.right, client.bottom - kHeaderHeight);
    DrawShadowedMessageBox(hdc, m_pListShadow, m_bmpAsioMessage, 103, 145, 388, 120);
}

void CQuorvelDlg::AsioPageLButtonDown(UINT, int x, int y) {
    if (m_bAsioDriverMissing || m_bAsioDriverInUse) return;
    const int knobLeft = KnobLeft(m_nBufferStep);
    if (y >= kKnobTop && y <= kKnobBottom && x >= knobLeft && x < knobLeft + kKnobWidth) {
        SetCapture();
        m_nDragStartStep = m_nBufferStep;
        POINT pt = {x, y};
        ClientToScreen(&pt);
        m_ptDragStart = pt;
        m_nPressState = kPressKnob;
    } else if (OverButton(x, y)) {
        SetCapture();
        m_nPressState = kPressButton;
        Repaint(kButtonRect.left, kButtonRect.top, kButtonRect.right, kButtonRect.bottom);
    }
}

void CQuorvelDlg::AsioPageMouseMove(UINT, int x, int y) {
    if (m_bAsioDriverMissing || m_bAsioDriverInUse) return;
    int hover = kHoverNone;
    if (m_nPressState == kPressKnob) {
        POINT pt = {x, y};
        ClientToScreen(&pt);
        // Only the horizontal distance from the press point counts; C++ division
        // truncates toward zero, so 5 px either way keeps the step.
        int step = (pt.x - m_ptDragStart.x) / kPixelsPerStep + m_nDragStartStep;
        step = std::clamp(step, kMinStep, kMaxStep);
        // A stored step above 30 puts the knob right of the band; the first move must
        // clear it there too, or the old knob stays on screen beside the new one.
        const int oldKnobRight = KnobLeft(m_nBufferStep) + kKnobWidth;
        SetBufferStep(step, TRUE);
        Repaint(kSliderBand.left, kSliderBand.top,
                std::max(static_cast<int>(kSliderBand.right), oldKnobRight), kSliderBand.bottom);
    } else if (OverButton(x, y)) {
        hover = kHoverButton;
    }
    if (hover != m_nButtonHover) {
        m_nButtonHover = hover;
        Repaint(kButtonRect.left, kButtonRect.top, kButtonRect.right, kButtonRect.bottom);
    }
}

void CQuorvelDlg::AsioPageLButtonUp(UINT, int, int) {
    if (m_bAsioDriverMissing || m_bAsioDriverInUse) return;
    ::ReleaseCapture();
    const int pressState = m_nPressState;
    m_nPressState = kPressIdle;
    if (pressState != kPressButton) return;
    if (m_nButtonHover == kHoverButton) {
        SetBufferStep(kStandardStep, TRUE);
        RepaintAll();
    } else {
        Repaint(kButtonRect.left, kButtonRect.top, kButtonRect.right, kButtonRect.bottom);
    }
}
