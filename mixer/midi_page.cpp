// MIDI: the mixer's MIDI channel, chosen in a pull-down list and held by the setup
// library, which also reports the channel when it is changed on the mixer.
#include <windows.h>

#include "app/page_layout.h"
#include "app/product.h"
#include "app/quorvel_app.h"
#include "app/quorvel_dlg.h"
#include "mixer/setup_library.h"
#include "resources/resource_ids.h"
#include "skin/draw.h"

namespace {

// The pull-down box, both corners included; its list opens right below it.
constexpr int kBoxLeft = 196, kBoxTop = 205, kBoxRight = 283, kBoxBottom = 224;

}  // namespace

void CQuorvelDlg::InitMidiPage() {
    // Channels past the pictures the page holds are not asked for.
    int count = 0;
    if (ZKT_GetNumOfMidiChannelIndex(m_nProductId, &count) == SetupLibOk) {
        for (int i = 0; static_cast<unsigned>(i) < static_cast<unsigned>(count) &&
                        i < kMidiItemCapacity;
             ++i) {
            const wchar_t* text = nullptr;
            if (ZKT_GetMidiChannelText(m_nProductId, i, kTextLanguage, &text) != SetupLibOk)
                continue;
            for (int v = 0; v < 2; ++v)
                RenderTextBitmap(m_bmpMidiItem[v][i], 0, 0, 65, 14, SetupLibText(text),
                                 kListRowText[v], kListRowBack[v], &m_fontArial48, nullptr);
        }
    }

    wchar_t format[1024];
    wchar_t title[1024];
    CQuorvelApp::LoadLangString(IDS_MIDI_HELP, format);
    wsprintfW(title, format, product::kProductName);
    RenderWrappedTextBitmap(m_bmpMidiTitle, 0, 0, 518, 30, title, kHelpColour, kPageColour,
                            &m_fontLabel48, 0);
    RenderTextBitmap(m_bmpMidiCaption, 0, 0, 130, 14, L"MIDI CHANNEL", kCaptionColour,
                     kPageColour, &m_fontArial48, nullptr);

    // A getter that writes nothing leaves "no channel": the box shows no text and the
    // list marks no row.
    m_nMidiChannel = -1;
    ZKT_GetCurrentMidiChannelIndex2(m_nProductId, &m_nMidiChannel, m_pszUserSid);
    RenderMidiChannelLabel();
    ZKT_RegisterMidiChannelChangedCallback(m_nProductId, MidiChannelChangedProc, this);
}

void CQuorvelDlg::RenderMidiChannelLabel() { RelabelPulldown(PopMenuMidi); }

void CQuorvelDlg::PaintMidiPage(CDC* dc) {
    HDC hdc = *dc;
    DrawTextBitmap(hdc, m_bmpMidiTitle, 38, 152, 518, 30);
    DrawTextBitmap(hdc, m_bmpMidiCaption, 54, 209, 117, 14);  // rendered 130 wide
    DrawBoxOutline(hdc, kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, RGB(0, 0, 0));
    DrawTextBitmap(hdc, m_bmpMidiChannelLabel, 197, 206, 71, 18);
    DrawSkinImage(hdc, m_pPulldownArrow, 268, 205);
}

void CQuorvelDlg::MidiPageLButtonDown(UINT, int x, int y) {
    // While the list is open a click only closes it, on the box too.
    if (m_pPopMenu) {
        ClosePopMenu();
        return;
    }
    if (x >= kBoxLeft && x <= kBoxRight && y >= kBoxTop && y <= kBoxBottom) {
        OpenPopMenu(PopMenuMidi, kBoxLeft, kBoxBottom + 1, m_nMidiChannel);
        return;
    }
    ClosePopMenu();
}

void CQuorvelDlg::ApplyMidiChannelChoice(int index) {
    if (index == m_nMidiChannel) return;
    m_nMidiChannel = index;
    // Unlike MIXER OUTPUT's choices this one repaints before the library is told, and
    // only when the label got a name: the MIDI page's own steps.
    if (RelabelPulldown(PopMenuMidi)) RepaintAll();
    ZKT_SetMidiChannelIndex2(m_nProductId, m_nMidiChannel, m_pszUserSid, kSaveChoice);
}

void CQuorvelDlg::MidiChannelChanged(int index) {
    if (index == m_nMidiChannel) return;
    m_nMidiChannel = index;
    if (RelabelPulldown(PopMenuMidi)) RepaintAll();
}
