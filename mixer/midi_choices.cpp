// MIDI: the channel chosen in the list, and the channel the library reports.
#include "app/quorvel_dlg.h"
#include "mixer/setup_library.h"

namespace {

constexpr int kTextLanguage = 99;  // the library's own texts
constexpr int kSaveChoice = 1;     // the library keeps the choice for the user

}  // namespace

void CQuorvelDlg::RenderMidiChannelLabelText(const wchar_t* text) {
    RenderTextBitmap(m_bmpMidiChannelLabel, 6, 2, 71, 18, SetupLibText(text), 0x010000,
                     0xD3D3D3, &m_fontArial48, nullptr);
}

void CQuorvelDlg::ApplyMidiChannelChoice(int index) {
    if (index == m_nMidiChannel) return;
    m_nMidiChannel = index;
    m_bmpMidiChannelLabel.DeleteObject();
    const wchar_t* text = nullptr;
    // The label shows the choice before the library is told, whatever it answers.
    if (ZKT_GetMidiChannelText(m_nProductId, m_nMidiChannel, kTextLanguage, &text) ==
        SetupLibOk) {
        RenderMidiChannelLabelText(text);
        RepaintAll();
    }
    ZKT_SetMidiChannelIndex2(m_nProductId, m_nMidiChannel, m_pszUserSid, kSaveChoice);
}

void CQuorvelDlg::MidiChannelChanged(int index) {
    if (index == m_nMidiChannel) return;
    m_nMidiChannel = index;
    m_bmpMidiChannelLabel.DeleteObject();
    const wchar_t* text = nullptr;
    if (ZKT_GetMidiChannelText(m_nProductId, m_nMidiChannel, kTextLanguage, &text) !=
        SetupLibOk)
        return;
    RenderMidiChannelLabelText(text);
    RepaintAll();
}
