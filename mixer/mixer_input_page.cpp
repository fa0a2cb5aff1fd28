// MIXER INPUT: how the DJ software's audio reaches the mixer, and where the input
// selectors of mixer channels 1 and 2 stand, as the kernel driver reports them.
#include <algorithm>

#include "app/page_layout.h"
#include "app/quorvel_app.h"
#include "app/quorvel_dlg.h"
#include "device/driver_requests.h"
#include "skin/draw.h"
#include "skin/gdiplus_context.h"

namespace {

constexpr COLORREF kCaptionColour = 0x484848;
constexpr COLORREF kHelpColour = 0x505050;

// Selector position p (0 CD, 1 PHONO, 2 USB) is named by string 47 + kSelectorLabel[p].
constexpr int kSelectorLabel[3] = {5, 0, 4};
constexpr int kSelectorUsb = 2;

// The three rows of USB send pairs into the mixer, 32 pixels apart.
constexpr int kRowPitch = 32;
constexpr int kRowTextY = 300;
constexpr int kRouteMixerY = 298;

// The mixer picture, which the pulsing frame lies over; timer 1 draws the frame on the
// copy of it saved here.
constexpr int kMixerX = 378, kMixerY = 92, kMixerW = 160, kMixerH = 164;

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
    caption(m_bmpSoftwareOutputCaption, 43, 248, 14, kCaptionColour, &m_fontArial48);
    caption(m_bmpMixerInputCaption, 44, 248, 14, kCaptionColour, &m_fontArial48);
    for (int i = 0; i < 3; ++i)
        caption(m_bmpMixerChannelCaption[i], 53 + i, 35, 14, kLabelColour, &m_fontArial48);
    caption(m_bmpInputHelp[0], 152, 208, 56, kHelpColour, &m_fontLabel48);
    caption(m_bmpInputHelp[1], 153, 208, 70, kHelpColour, &m_fontLabel48);

    for (short& pos : m_nSelectorPos) pos = -1;
    // Read even while the mixer is away: the labels then have their positions as soon
    // as it shows as connected.
    PollInputSelectors();
    RenderInputSelectorLabels();
}

// 0: a request failed; 1: no path, or no path had a reading; 2: no reading changed;
// 3: a path's reading changed and became the positions shown.
int CQuorvelDlg::PollInputSelectors() {
    int result = 1;
    const int paths = std::min(m_nDevicePaths, kMaxDevicePaths);
    for (int k = 0; k < paths; ++k) {
        unsigned char reply[kStateReplySize] = {kStateNoReadings};
        if (!ReadStateIoctl(m_strDevicePaths[k], reply)) return 0;
        if (reply[0] == kStateNoReadings) continue;

        short* stored = m_nPathSelectorPos[k];
        bool changed = false;
        for (int i = 0; i < 3; ++i) {
            const short reading = reply[1 + i];
            if (stored[i] != reading) {
                stored[i] = reading;
                changed = true;
            }
        }
        // One change is enough for this call: the later paths are asked at the next one.
        if (changed) {
            std::copy(stored, stored + 3, m_nSelectorPos);
            return 3;
        }
        result = 2;
    }
    return result;
}

void CQuorvelDlg::RenderInputSelectorLabels() {
    for (int i = 0; i < 3; ++i) {
        m_bmpSelectorLabel[i].DeleteObject();
        wchar_t text[1024] = L"";
        if (i == 2) {
            lstrcpyW(text, L"MASTER");
        } else {
            // -1 (nothing read yet) reads as 65535: no label, like any unknown position.
            const unsigned position = static_cast<unsigned short>(m_nSelectorPos[i]);
            if (position < 3) CQuorvelApp::LoadLangString(47 + kSelectorLabel[position], text);
        }
        RenderTextBitmap(m_bmpSelectorLabel[i], 0, 0, 56, 14, text, kLabelColour, kPageColour,
                         &m_fontArial48, nullptr);
    }
}

void CQuorvelDlg::PaintMixerInputPage(CDC* dc) {
    HDC hdc = dc->GetSafeHdc();
    for (int i = 0; i < 4; ++i)
        DrawTextBitmap(hdc, m_bmpDeckLabel[i], 53, 284 + kRowPitch * i, 40, 14);
    for (int i = 0; i < 3; ++i) {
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
    DrawSkinImage(hdc, m_pMixerImage, kMixerX, kMixerY);
    SaveBackground(dc, m_pInputPulseBack, kMixerX, kMixerY, kMixerW, kMixerH);
    DrawSkinImageAlpha(hdc, m_pFrameInputSelector, kMixerX, kMixerY, m_nPulseAlpha);
    DrawSkinImage(hdc, m_pCenterlineImage, 296, 85);
    DrawSkinImage(hdc, m_pRoutePcInGray, 94, 277);
    DrawSkinImage(hdc, m_bConnected ? m_pRouteAiInBlue : m_pRouteAiInGray, 182, 277);
    for (int i = 0; i < 3; ++i) {
        // Pairs 1 and 2 reach the mixer only through a channel whose selector is on USB;
        // pair 3 goes to the master section whatever the selectors say.
        const bool reaches = m_bConnected && (i == 2 || m_nSelectorPos[i] == kSelectorUsb);
        DrawSkinImage(hdc, reaches ? m_pRouteMixerInBlue : m_pRouteMixerInGray, 376,
                      kRouteMixerY + kRowPitch * i);
    }
    DrawTextBitmap(hdc, m_bmpInputHelp[0], 68, 423, 208, 56);
    DrawTextBitmap(hdc, m_bmpInputHelp[1], 338, 423, 208, 70);
}
