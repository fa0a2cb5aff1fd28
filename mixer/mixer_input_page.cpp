// MIXER INPUT: how the DJ software's audio reaches the mixer, and where the input
// selectors of mixer channels 1 and 2 stand, as the kernel driver reports them.
#include <algorithm>

#include "app/page_layout.h"
#include "app/quorvel_app.h"
#include "app/quorvel_dlg.h"
#include "device/driver_requests.h"
#include "resources/resource_ids.h"
#include "skin/draw.h"
#include "skin/gdiplus_context.h"

namespace {

// The name of each selector position, by position.
constexpr UINT kSelectorLabel[] = {IDS_SELECTOR_CD, IDS_SELECTOR_PHONO, IDS_SELECTOR_USB};
static_assert(CQuorvelDlg::kSelectorCd == 0 && CQuorvelDlg::kSelectorPhono == 1 &&
              CQuorvelDlg::kSelectorUsb == 2);
constexpr unsigned kSelectorPositions = sizeof(kSelectorLabel) / sizeof(kSelectorLabel[0]);

// The three rows of USB send pairs into the mixer, 32 pixels apart.
constexpr int kRowPitch = 32;
constexpr int kRowTextY = 300;
constexpr int kRouteMixerY = 298;

}  // namespace

void CQuorvelDlg::InitMixerInputPage() {
    HMODULE module = AfxGetInstanceHandle();
    m_pConnectInImage = LoadSkinImage(module, L"connect_in");
    m_pRoutePcInGray = LoadSkinImage(module, L"route_PC_in_gray");
    m_pRouteAiInBlue = LoadSkinImage(module, L"route_AI_in_blue");
    m_pRouteAiInGray = LoadSkinImage(module, L"route_AI_in_gray");
    m_pRouteMixerInBlue = LoadSkinImage(module, L"route_MIXER_in_blue");
    m_pRouteMixerInGray = LoadSkinImage(module, L"route_MIXER_in_gray");
    m_pFrameInputSelector = LoadSkinImage(module, L"frame_inputselector");

    wchar_t text[1024];
    auto caption = [&](TextBitmap& bitmap, UINT id, int width, int height, COLORREF colour,
                       CFont* font) {
        CQuorvelApp::LoadLangString(id, text);
        bitmap.DeleteObject();
        RenderWrappedTextBitmap(bitmap, 0, 0, width, height, text, colour, kPageColour, font, 0);
    };
    caption(m_bmpSoftwareOutputCaption, IDS_SOFTWARE_OUTPUT_CAPTION, 248, 14, kCaptionColour,
            &m_fontArial48);
    caption(m_bmpMixerInputCaption, IDS_MIXER_INPUT_CAPTION, 248, 14, kCaptionColour,
            &m_fontArial48);
    for (int i = 0; i < kSendPairCount; ++i)
        caption(m_bmpMixerChannelCaption[i], IDS_MIXER_CH1 + i, 35, 14, kLabelColour,
                &m_fontArial48);
    caption(m_bmpInputHelp[0], IDS_INPUT_HELP, 208, 56, kHelpColour, &m_fontLabel48);
    caption(m_bmpInputHelp[1], IDS_INPUT_SELECTOR_HELP, 208, 70, kHelpColour, &m_fontLabel48);

    for (short& pos : m_nSelectorPos) pos = -1;
    // Read even while the mixer is away: the labels then have their positions as soon
    // as it shows as connected.
    PollInputSelectors();
    RenderInputSelectorLabels();
}

int CQuorvelDlg::PollInputSelectors() {
    int result = kPollNoReading;
    const int paths = std::min(m_nDevicePaths, kMaxDevicePaths);
    for (int k = 0; k < paths; ++k) {
        unsigned char reply[kStateReplySize] = {kStateNoReadings};
        if (!ReadStateIoctl(m_strDevicePaths[k], reply)) return kPollFailed;
        if (reply[0] == kStateNoReadings) continue;

        short* stored = m_nPathSelectorPos[k];
        bool changed = false;
        for (int i = 0; i < kSendPairCount; ++i) {
            const short reading = reply[1 + i];
            if (stored[i] != reading) {
                stored[i] = reading;
                changed = true;
            }
        }
        // One change is enough for this call: the later paths are asked at the next one.
        if (changed) {
            std::copy(stored, stored + kSendPairCount, m_nSelectorPos);
            return kPollChanged;
        }
        result = kPollUnchanged;
    }
    return result;
}

void CQuorvelDlg::RenderInputSelectorLabels() {
    for (int i = 0; i < kSendPairCount; ++i) {
        m_bmpSelectorLabel[i].DeleteObject();
        wchar_t text[1024] = L"";
        if (i == 2) {
            lstrcpyW(text, L"MASTER");
        } else {
            // -1 (nothing read yet) reads as 65535: no label, like any unknown position.
            const unsigned position = static_cast<unsigned short>(m_nSelectorPos[i]);
            if (position < kSelectorPositions)
                CQuorvelApp::LoadLangString(kSelectorLabel[position], text);
        }
        RenderTextBitmap(m_bmpSelectorLabel[i], 0, 0, 56, 14, text, kLabelColour, kPageColour,
                         &m_fontArial48, nullptr);
    }
}

void CQuorvelDlg::PaintMixerInputPage(CDC* dc) {
    HDC hdc = dc->GetSafeHdc();
    for (int i = 0; i < 4; ++i)
        DrawTextBitmap(hdc, m_bmpDeckLabel[i], 53, 284 + kRowPitch * i, 40, 14);
    for (int i = 0; i < kSendPairCount; ++i) {
        const int y = kRowTextY + kRowPitch * i;
        DrawTextBitmap(hdc, m_bmpUsbPairLabel[i], 325, y, 50, 14);
        DrawTextBitmap(hdc, m_bmpMixerChannelCaption[i], 418, y, 35, 14);
        // The selectors are the mixer's: without it they stand nowhere.
        if (m_bConnected) DrawTextBitmap(hdc, m_bmpSelectorLabel[i], 454, y, 56, 14);
    }
    DrawTextBitmap(hdc, m_bmpSoftwareOutputCaption, 47, 258, 248, 14);
    DrawTextBitmap(hdc, m_bmpMixerInputCaption, 396, 258, 248, 14);
    DrawSkinImage(hdc, m_pConnectInImage, 196, 92);
    PaintConnectionState(dc, m_pInputCautionBack);
    DrawSkinImage(hdc, m_pPcImage, 57, 92);
    DrawSkinImage(hdc, m_pInputSelectorImage, 519, 112);
    PaintMixerPicture(dc, m_pInputPulseBack, m_pFrameInputSelector);
    DrawSkinImage(hdc, m_pCenterlineImage, 296, 85);
    DrawSkinImage(hdc, m_pRoutePcInGray, 94, 277);
    DrawSkinImage(hdc, m_bConnected ? m_pRouteAiInBlue : m_pRouteAiInGray, 182, 277);
    for (int i = 0; i < kSendPairCount; ++i) {
        // Pairs 1 and 2 reach the mixer only through a channel whose selector is on USB;
        // pair 3 goes to the master section whatever the selectors say.
        const bool reaches = m_bConnected && (i == 2 || m_nSelectorPos[i] == kSelectorUsb);
        DrawSkinImage(hdc, reaches ? m_pRouteMixerInBlue : m_pRouteMixerInGray, 376,
                      kRouteMixerY + kRowPitch * i);
    }
    DrawTextBitmap(hdc, m_bmpInputHelp[0], 68, 423, 208, 56);
    DrawTextBitmap(hdc, m_bmpInputHelp[1], 338, 423, 208, 70);
}
