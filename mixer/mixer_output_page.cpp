// MIXER OUTPUT: which mixer signal goes to each USB send pair, and the USB output
// boost level, chosen in pull-down lists and held by the setup library; the library's
// reports of changes made on the mixer; the caution box when a choice needs the
// channel's input selector on USB.
#include <algorithm>

#include "app/page_layout.h"
#include "app/quorvel_app.h"
#include "app/quorvel_dlg.h"
#include "mixer/setup_library.h"
#include "skin/draw.h"
#include "skin/gdiplus_context.h"
#include "skin/pop_menu.h"

namespace {

constexpr int kPairCount = 3;
constexpr int kTextLanguage = 99;  // the library's own texts
constexpr int kSaveChoice = 1;     // the library keeps the choice for the user
constexpr int kSelectorUsb = 2;

constexpr COLORREF kLabelText = 0x010000;
constexpr COLORREF kLabelBack = 0xD3D3D3;
constexpr COLORREF kItemText[2] = {0x010000, 0xFFFFFF};
constexpr COLORREF kItemBack[2] = {0xE8E8E8, 0x0A0A0A};

// The pull-downs: three send pairs 32 pixels apart, and the boost level below them.
constexpr int kFieldLeft = 402, kFieldRight = 569;  // both inclusive
constexpr int kPairTop = 298, kPairPitch = 32, kFieldHeight = 20;
constexpr int kBoostTop = 439;
constexpr int kListRepaintTop = 282;  // the part of the page a list may have covered

int PairTop(int pair) { return kPairTop + kPairPitch * pair; }

bool InField(int x, int y, int top) {
    return x >= kFieldLeft && x <= kFieldRight && y >= top && y < top + kFieldHeight;
}

// A 1-pixel black outline round the pull-down whose top edge lies at y.
void DrawFieldOutline(CDC* dc, int y) {
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CScopedSelect select(*dc, pen.GetSafeHandle());
    dc->MoveTo(kFieldLeft, y);
    dc->LineTo(kFieldRight, y);
    dc->LineTo(kFieldRight, y + kFieldHeight - 1);
    dc->LineTo(kFieldLeft, y + kFieldHeight - 1);
    dc->LineTo(kFieldLeft, y);
}

}  // namespace

// ---------------------------------------------------------------- set-up

void CQuorvelDlg::InitMixerOutputPage() {
    HMODULE module = AfxGetInstanceHandle();
    m_pConnectOutImage = LoadSkinImage(module, L"connect_out");
    m_pRoutePcOutGray = LoadSkinImage(module, L"route_PC_out_gray");
    m_pRouteAiOutBlue = LoadSkinImage(module, L"route_AI_out_blue");
    m_pRouteAiOutGray = LoadSkinImage(module, L"route_AI_out_gray");
    m_pRouteMixerOutBlue = LoadSkinImage(module, L"route_MIXER_out_blue");
    m_pRouteMixerOutGray = LoadSkinImage(module, L"route_MIXER_out_gray");
    static const struct {
        int route;
        const wchar_t* name;
    } kFrames[] = {{0, L"frame_TC1"},   {1, L"frame_TC2"}, {4, L"frame_CH1FD"},
                   {5, L"frame_CH2FD"}, {8, L"frame_CFA"}, {9, L"frame_CFB"},
                   {10, L"frame_TMIC"}, {11, L"frame_MASTER"}};
    for (const auto& frame : kFrames) m_pRouteFrame[frame.route] = LoadSkinImage(module, frame.name);

    wchar_t text[1024];
    TextBitmap* const captions[3] = {&m_bmpSoftwareInputCaption, &m_bmpMixerOutputCaption,
                                     &m_bmpOutputLevelCaption};
    for (int i = 0; i < 3; ++i) {
        CQuorvelApp::LoadLangString(38 + i, text);
        RenderWrappedTextBitmap(*captions[i], 0, 0, 248, 14, text, 0x484848, 0xE8E8E8,
                                &m_fontArial48, 0);
    }
    CQuorvelApp::LoadLangString(150, text);
    RenderWrappedTextBitmap(m_bmpOutputHelp, 0, 0, 208, 52, text, 0x505050, 0xE8E8E8,
                            &m_fontLabel48, 0);

    // The three pairs' item captions, packed one pair after the other. An item whose
    // text cannot be had takes no slot; what does not fit the pictures is left out, and
    // so the library is never asked for more items than a list could show.
    int k = 0;
    for (int pair = 0; pair < kPairCount; ++pair) {
        m_nSourceItemFirst[pair] = k;
        int count = 0;
        if (ZKT_GetNumOfInputAudioIndex(m_nProductId, pair, &count) != SetupLibOk) continue;
        const int asked = std::min(count, kSourceItemCapacity);
        for (int i = 0; i < asked && k < kSourceItemCapacity; ++i) {
            const wchar_t* item = nullptr;
            if (ZKT_GetUSBInputAudioText(m_nProductId, pair, i, kTextLanguage, &item) !=
                SetupLibOk)
                continue;
            for (int v = 0; v < 2; ++v)
                RenderTextBitmap(m_bmpSourceItem[v][k], 0, 0, 140, 14, SetupLibText(item),
                                 kItemText[v], kItemBack[v], &m_fontArial48, nullptr);
            ++k;
        }
    }

    // Boost captions from the highest level down: the first one rendered fixes the
    // right edge that every later one of its variant ends at.
    int count = 0;
    if (ZKT_GetNumOfBoostLevelIndex(m_nProductId, &count) == SetupLibOk) {
        int widthCache[2] = {0, 0};
        for (int level = std::min(count, kBoostItemCapacity) - 1; level >= 0; --level) {
            const wchar_t* item = nullptr;
            if (ZKT_GetBoostLevelText(m_nProductId, level, kTextLanguage, &item) != SetupLibOk)
                continue;
            for (int v = 0; v < 2; ++v)
                RenderTextBitmap(m_bmpBoostItem[v][level], 0, 0, 117, 14, SetupLibText(item),
                                 kItemText[v], kItemBack[v], &m_fontArial48, &widthCache[v]);
        }
    }

    // The left 91 pixels of the box stay free for the input-selector picture.
    const wchar_t* caution = nullptr;
    if (ZKT_GetWarningTextForSetUSBAudioInput(m_nProductId, 0, SetupLibWarning, kTextLanguage,
                                              &caution) == SetupLibOk)
        RenderWrappedTextBitmap(m_bmpCautionText, 91, 24, 388, 110, SetupLibText(caution),
                                0x505050, 0xF8F8F8, &m_fontLabel48, 16);

    // A getter that writes nothing leaves "no choice": the pull-down shows no text, the
    // list marks no row, and whatever the user picks is sent.
    for (int pair = 0; pair < kPairCount; ++pair) {
        m_nChannelChoice[pair] = -1;
        ZKT_GetCurrentUSBInputAudioIndex2(m_nProductId, pair, &m_nChannelChoice[pair],
                                          m_pszUserSid);
    }
    m_nLevelChoice = -1;
    ZKT_GetCurrentBoostLevelIndex2(m_nProductId, &m_nLevelChoice, m_pszUserSid);

    m_nWarnedPair = 0;
    RenderOutputLabels();
    m_nRouteHighlight = -1;

    ZKT_RegisterInputAudioChangedCallback(m_nProductId, InputAudioChangedProc, this);
    ZKT_RegisterBoostLevelChangedCallback(m_nProductId, BoostLevelChangedProc, this);
}

void CQuorvelDlg::RenderChannelLabel(int pair, const wchar_t* text) {
    RenderTextBitmap(m_bmpChannelLabel[pair], 6, 2, 151, 18, SetupLibText(text), kLabelText,
                     kLabelBack, &m_fontArial48, nullptr);
}

void CQuorvelDlg::RenderLevelLabel(const wchar_t* text) {
    RenderTextBitmap(m_bmpLevelLabel, 6, 2, 151, 18, SetupLibText(text), kLabelText,
                     kLabelBack, &m_fontArial48, nullptr);
}

void CQuorvelDlg::RenderOutputLabels() {
    for (int pair = 0; pair < kPairCount; ++pair) {
        const wchar_t* text = nullptr;
        if (ZKT_GetUSBInputAudioText(m_nProductId, pair, m_nChannelChoice[pair], kTextLanguage,
                                     &text) == SetupLibOk)
            RenderChannelLabel(pair, text);
    }
    const wchar_t* text = nullptr;
    if (ZKT_GetBoostLevelText(m_nProductId, m_nLevelChoice, kTextLanguage, &text) == SetupLibOk)
        RenderLevelLabel(text);
}

// ---------------------------------------------------------------- painting

void CQuorvelDlg::PaintMixerOutputPage(CDC* dc) {
    HDC hdc = *dc;
    for (int i = 0; i < 4; ++i) DrawTextBitmap(hdc, m_bmpDeckLabel[i], 53, 284 + 32 * i, 40, 14);
    for (int i = 0; i < 3; ++i)
        DrawTextBitmap(hdc, m_bmpUsbPairLabel[i], 325, 300 + 32 * i, 50, 14);
    DrawTextBitmap(hdc, m_bmpSoftwareInputCaption, 47, 258, 248, 14);
    DrawTextBitmap(hdc, m_bmpMixerOutputCaption, 396, 258, 248, 14);
    DrawTextBitmap(hdc, m_bmpOutputLevelCaption, 396, 413, 248, 14);
    DrawSkinImage(hdc, m_pConnectOutImage, 196, 92);
    PaintConnectionState(dc, m_pOutputCautionBack);
    DrawSkinImage(hdc, m_pPcImage, 57, 92);
    DrawSkinImage(hdc, m_pMixerImage, 378, 92);
    // The bare mixer picture, which timer 1 pulses the frame over.
    SaveBackground(dc, m_pOutputPulseBack, 378, 92, 160, 164);
    if (m_nRouteHighlight >= 0 && m_nRouteHighlight < kRouteFrameCount)
        DrawSkinImageAlpha(hdc, m_pRouteFrame[m_nRouteHighlight], 378, 92, m_nPulseAlpha);
    DrawSkinImage(hdc, m_pCenterlineImage, 296, 85);

    DrawSkinImage(hdc, m_pRoutePcOutGray, 94, 277);
    DrawSkinImage(hdc, m_bConnected ? m_pRouteAiOutBlue : m_pRouteAiOutGray, 182, 277);
    for (int pair = 0; pair < kPairCount; ++pair) {
        const int y = PairTop(pair);
        // USB5/6 carries a post-fader signal, which needs no selector on USB.
        const bool live = m_bConnected && (pair == 2 || m_nSelectorPos[pair] == kSelectorUsb);
        DrawSkinImage(hdc, live ? m_pRouteMixerOutBlue : m_pRouteMixerOutGray, 376, y);
        DrawFieldOutline(dc, y);
        DrawTextBitmap(hdc, m_bmpChannelLabel[pair], 403, y + 1, 151, 18);
        DrawSkinImage(hdc, m_pPulldownArrow, 554, y);
    }
    DrawFieldOutline(dc, kBoostTop);
    DrawTextBitmap(hdc, m_bmpLevelLabel, 403, kBoostTop + 1, 151, 18);
    DrawSkinImage(hdc, m_pPulldownArrow, 554, kBoostTop);
    DrawTextBitmap(hdc, m_bmpOutputHelp, 68, 423, 208, 52);

    if (m_nWarnedPair > 0) {
        DrawShadowFrame(hdc, m_pListShadow, 88, 144, 506, 275, true);
        DrawTextBitmapFramed(hdc, m_bmpCautionText, 103, 145, 388, 110, 95);
        DrawSkinImage(hdc, m_pInputSelectorImage, 116, 157);
    }
}

// ---------------------------------------------------------------- clicks

void CQuorvelDlg::MixerOutputPageLButtonDown(UINT, int x, int y) {
    // The caution box takes the click that removes it, and nothing else happens.
    if (m_nWarnedPair > 0) {
        m_nWarnedPair = 0;
        RepaintAll();
        return;
    }
    int pair = kPairCount;
    for (int n = 0; n < kPairCount; ++n)
        if (InField(x, y, PairTop(n))) pair = n;
    // A click on the face of the pull-down whose list is open only closes it.
    const bool hit = pair < kPairCount && pair != m_nPopMenuKind;

    if (hit) {
        CloseListForAnother();
        OpenPopMenu(PopMenuChannel + pair, kFieldLeft, PairTop(pair) + kFieldHeight,
                    m_nChannelChoice[pair]);
        return;
    }
    if (m_nPopMenuKind != PopMenuLevel && InField(x, y, kBoostTop)) {
        CloseListForAnother();
        OpenPopMenu(PopMenuLevel, kFieldLeft, kBoostTop + kFieldHeight, m_nLevelChoice);
        return;
    }
    ClosePopMenu();
}

// The open list goes and the page below the pull-downs is shown bare again before the
// next list takes its copy of it. With no list and no emphasis there is nothing to
// take away, and the repaint (most of the time a click takes to open a list) is saved.
void CQuorvelDlg::CloseListForAnother() {
    const bool changes = m_pPopMenu != nullptr || m_nRouteHighlight >= 0;
    ClosePopMenu();
    if (changes) Repaint(0, kListRepaintTop, kClientWidth, kClientHeight);
}

void CQuorvelDlg::CheckPopMenuLeave() {
    if (m_pPopMenu) m_pPopMenu->CheckCursorLeave();
}

// ---------------------------------------------------------------- choices and reports

void CQuorvelDlg::ApplyPopMenuChoice(PopMenuKind kind, int row) {
    if (kind >= PopMenuChannel && kind < PopMenuChannel + kPairCount) {
        const int pair = kind - PopMenuChannel;
        SetRouteHighlight(-1);
        if (row != m_nChannelChoice[pair]) {
            m_nChannelChoice[pair] = row;
            m_bmpChannelLabel[pair].DeleteObject();
            // The label shows the choice before the library is told, whatever it answers.
            const wchar_t* text = nullptr;
            if (ZKT_GetUSBInputAudioText(m_nProductId, pair, row, kTextLanguage, &text) ==
                SetupLibOk)
                RenderChannelLabel(pair, text);
            if (ZKT_SetUSBInputAudio2(m_nProductId, pair, row, m_pszUserSid, kSaveChoice) ==
                SetupLibWarning)
                m_nWarnedPair = pair + 1;
        }
        RepaintAll();
    } else if (kind == PopMenuLevel) {
        if (row == m_nLevelChoice) return;
        m_nLevelChoice = row;
        m_bmpLevelLabel.DeleteObject();
        const wchar_t* text = nullptr;
        if (ZKT_GetBoostLevelText(m_nProductId, row, kTextLanguage, &text) == SetupLibOk)
            RenderLevelLabel(text);
        ZKT_SetBoostLevelIndex2(m_nProductId, row, m_pszUserSid, kSaveChoice);
        RepaintAll();
    }
}

void CQuorvelDlg::InputAudioChanged(int pair, int index) {
    // The page has three pairs; a report about any other has nothing to change.
    if (pair < 0 || pair >= kPairCount) return;
    if (index == m_nChannelChoice[pair]) return;
    m_nChannelChoice[pair] = index;
    m_bmpChannelLabel[pair].DeleteObject();
    const wchar_t* text = nullptr;
    if (ZKT_GetUSBInputAudioText(m_nProductId, pair, index, kTextLanguage, &text) != SetupLibOk)
        return;
    RenderChannelLabel(pair, text);
    RepaintAll();
}

void CQuorvelDlg::BoostLevelChanged(int index) {
    if (index == m_nLevelChoice) return;
    m_nLevelChoice = index;
    m_bmpLevelLabel.DeleteObject();
    const wchar_t* text = nullptr;
    if (ZKT_GetBoostLevelText(m_nProductId, index, kTextLanguage, &text) != SetupLibOk) return;
    RenderLevelLabel(text);
    RepaintAll();
}

void CQuorvelDlg::UnregisterSetupCallbacks() {
    // Reports still on their way to the UI thread are dropped from here on.
    m_bSetupCallbacksOff = 1;
    ZKT_UnregisterInputAudioChangedCallback(m_nProductId, InputAudioChangedProc);
    ZKT_UnregisterBoostLevelChangedCallback(m_nProductId, BoostLevelChangedProc);
    ZKT_UnregisterMidiChannelChangedCallback(m_nProductId, MidiChannelChangedProc);
}
