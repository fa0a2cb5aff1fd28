// MIXER OUTPUT: which mixer signal goes to each USB send pair, and the USB output
// boost level, chosen in pull-down lists and held by the setup library; the library's
// reports of changes made on the mixer; the caution box when a choice needs the
// channel's input selector on USB.
#include <algorithm>

#include "app/page_layout.h"
#include "app/quorvel_app.h"
#include "app/quorvel_dlg.h"
#include "mixer/setup_library.h"
#include "resources/resource_ids.h"
#include "skin/draw.h"
#include "skin/gdiplus_context.h"
#include "skin/pop_menu.h"

namespace {

// The pull-downs: three send pairs 32 pixels apart, and the boost level below them.
constexpr int kFieldLeft = 402, kFieldRight = 569;  // both inclusive
constexpr int kPairTop = 298, kPairPitch = 32, kFieldHeight = 20;
constexpr int kBoostTop = 439;
constexpr int kListRepaintTop = 282;  // the part of the page a list may have covered

int PairTop(int pair) { return kPairTop + kPairPitch * pair; }

bool InField(int x, int y, int top) {
    return x >= kFieldLeft && x <= kFieldRight && y >= top && y < top + kFieldHeight;
}

// The black outline round the pull-down whose top edge lies at y.
void DrawFieldOutline(HDC dc, int y) {
    DrawBoxOutline(dc, kFieldLeft, y, kFieldRight, y + kFieldHeight - 1, RGB(0, 0, 0));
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
    static const UINT kCaptionIds[3] = {IDS_SOFTWARE_INPUT_CAPTION, IDS_MIXER_OUTPUT_CAPTION,
                                        IDS_OUTPUT_LEVEL_CAPTION};
    for (int i = 0; i < 3; ++i) {
        CQuorvelApp::LoadLangString(kCaptionIds[i], text);
        RenderWrappedTextBitmap(*captions[i], 0, 0, 248, 14, text, kCaptionColour, kPageColour,
                                &m_fontArial48, 0);
    }
    CQuorvelApp::LoadLangString(IDS_OUTPUT_HELP, text);
    RenderWrappedTextBitmap(m_bmpOutputHelp, 0, 0, 208, 52, text, kHelpColour, kPageColour,
                            &m_fontLabel48, 0);

    // The three pairs' item captions, packed one pair after the other. An item whose
    // text cannot be had takes no slot; what does not fit the pictures is left out, and
    // so the library is never asked for more items than a list could show.
    int k = 0;
    for (int pair = 0; pair < kSendPairCount; ++pair) {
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
                                 kListRowText[v], kListRowBack[v], &m_fontArial48, nullptr);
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
                                 kListRowText[v], kListRowBack[v], &m_fontArial48,
                                 &widthCache[v]);
        }
    }

    // The left 91 pixels of the box stay free for the input-selector picture.
    const wchar_t* caution = nullptr;
    if (ZKT_GetWarningTextForSetUSBAudioInput(m_nProductId, 0, SetupLibWarning, kTextLanguage,
                                              &caution) == SetupLibOk)
        RenderWrappedTextBitmap(m_bmpCautionText, 91, 24, 388, 110, SetupLibText(caution),
                                kHelpColour, kMessageBack, &m_fontLabel48, 16);

    // A getter that writes nothing leaves "no choice": the pull-down shows no text, the
    // list marks no row, and whatever the user picks is sent.
    for (int pair = 0; pair < kSendPairCount; ++pair) {
        m_nChannelChoice[pair] = -1;
        ZKT_GetCurrentUSBInputAudioIndex2(m_nProductId, pair, &m_nChannelChoice[pair],
                                          m_pszUserSid);
    }
    m_nLevelChoice = -1;
    ZKT_GetCurrentBoostLevelIndex2(m_nProductId, &m_nLevelChoice, m_pszUserSid);

    m_nWarnedPair = kNoWarnedPair;
    RenderOutputLabels();
    m_nRouteHighlight = kNoRoute;

    ZKT_RegisterInputAudioChangedCallback(m_nProductId, InputAudioChangedProc, this);
    ZKT_RegisterBoostLevelChangedCallback(m_nProductId, BoostLevelChangedProc, this);
}

void CQuorvelDlg::RenderOutputLabels() {
    for (int pair = 0; pair < kSendPairCount; ++pair) RelabelPulldown(PopMenuChannel + pair);
    RelabelPulldown(PopMenuLevel);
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
    const bool emphasis = m_nRouteHighlight >= 0 && m_nRouteHighlight < kRouteFrameCount;
    PaintMixerPicture(dc, m_pOutputPulseBack,
                      emphasis ? m_pRouteFrame[m_nRouteHighlight] : nullptr);
    DrawSkinImage(hdc, m_pCenterlineImage, 296, 85);

    DrawSkinImage(hdc, m_pRoutePcOutGray, 94, 277);
    DrawSkinImage(hdc, m_bConnected ? m_pRouteAiOutBlue : m_pRouteAiOutGray, 182, 277);
    for (int pair = 0; pair < kSendPairCount; ++pair) {
        const int y = PairTop(pair);
        // USB5/6 carries a post-fader signal, which needs no selector on USB.
        const bool live = m_bConnected && (pair == 2 || m_nSelectorPos[pair] == kSelectorUsb);
        DrawSkinImage(hdc, live ? m_pRouteMixerOutBlue : m_pRouteMixerOutGray, 376, y);
        DrawFieldOutline(hdc, y);
        DrawTextBitmap(hdc, m_bmpChannelLabel[pair], 403, y + 1, 151, 18);
        DrawSkinImage(hdc, m_pPulldownArrow, 554, y);
    }
    DrawFieldOutline(hdc, kBoostTop);
    DrawTextBitmap(hdc, m_bmpLevelLabel, 403, kBoostTop + 1, 151, 18);
    DrawSkinImage(hdc, m_pPulldownArrow, 554, kBoostTop);
    DrawTextBitmap(hdc, m_bmpOutputHelp, 68, 423, 208, 52);

    if (m_nWarnedPair > kNoWarnedPair) {
        DrawShadowedMessageBox(hdc, m_pListShadow, m_bmpCautionText, 103, 145, 388, 110);
        DrawSkinImage(hdc, m_pInputSelectorImage, 116, 157);
    }
}

// ---------------------------------------------------------------- clicks

void CQuorvelDlg::MixerOutputPageLButtonDown(UINT, int x, int y) {
    // The caution box takes the click that removes it, and nothing else happens.
    if (m_nWarnedPair > kNoWarnedPair) {
        m_nWarnedPair = kNoWarnedPair;
        RepaintAll();
        return;
    }
    int pair = kSendPairCount;
    for (int n = 0; n < kSendPairCount; ++n)
        if (InField(x, y, PairTop(n))) pair = n;
    // A click on the face of the pull-down whose list is open only closes it.
    const bool hit = pair < kSendPairCount && pair != m_nPopMenuKind;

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
    const bool changes = m_pPopMenu != nullptr || m_nRouteHighlight > kNoRoute;
    ClosePopMenu();
    if (changes) Repaint(0, kListRepaintTop, kClientWidth, kClientHeight);
}

void CQuorvelDlg::CheckPopMenuLeave() {
    if (m_pPopMenu) m_pPopMenu->CheckCursorLeave();
}

// ---------------------------------------------------------------- choices and reports

// The label shows the choice before the library is told, whatever it answers; the page
// is repainted after the library was told, whether the label has a name or not.
void CQuorvelDlg::ApplyPopMenuChoice(PopMenuKind kind, int row) {
    if (kind >= PopMenuChannel && kind < PopMenuChannel + kSendPairCount) {
        const int pair = kind - PopMenuChannel;
        SetRouteHighlight(kNoRoute);
        if (row != m_nChannelChoice[pair]) {
            m_nChannelChoice[pair] = row;
            RelabelPulldown(kind);
            if (ZKT_SetUSBInputAudio2(m_nProductId, pair, row, m_pszUserSid, kSaveChoice) ==
                SetupLibWarning)
                m_nWarnedPair = WarnedPairOf(pair);
        }
        RepaintAll();
    } else if (kind == PopMenuLevel) {
        if (row == m_nLevelChoice) return;
        m_nLevelChoice = row;
        RelabelPulldown(PopMenuLevel);
        ZKT_SetBoostLevelIndex2(m_nProductId, row, m_pszUserSid, kSaveChoice);
        RepaintAll();
    }
}

void CQuorvelDlg::InputAudioChanged(int pair, int index) {
    // The page has three pairs; a report about any other has nothing to change.
    if (pair < 0 || pair >= kSendPairCount) return;
    if (index == m_nChannelChoice[pair]) return;
    m_nChannelChoice[pair] = index;
    if (RelabelPulldown(PopMenuChannel + pair)) RepaintAll();
}

void CQuorvelDlg::BoostLevelChanged(int index) {
    if (index == m_nLevelChoice) return;
    m_nLevelChoice = index;
    if (RelabelPulldown(PopMenuLevel)) RepaintAll();
}

void CQuorvelDlg::UnregisterSetupCallbacks() {
    // Reports still on their way to the UI thread are dropped from here on.
    m_bSetupCallbacksOff = 1;
    ZKT_UnregisterInputAudioChangedCallback(m_nProductId, InputAudioChangedProc);
    ZKT_UnregisterBoostLevelChangedCallback(m_nProductId, BoostLevelChangedProc);
    ZKT_UnregisterMidiChannelChangedCallback(m_nProductId, MidiChannelChangedProc);
}
