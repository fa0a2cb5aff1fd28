// MIXER OUTPUT: the send-pair and boost-level choices, the library's reports of them,
// and the unregistering of the callbacks when the window closes.
#include "app/quorvel_dlg.h"
#include "mixer/setup_library.h"

namespace {

// Keeps the MIXER OUTPUT send-pair and boost-level choices in step between the dialog and the
// setup library. A user's pick goes through ApplyPopMenuChoice, which stores the row, rebuilds the
// pull-down label from the library's text, then tells the library. Change reports come in through
// InputAudioChanged and BoostLevelChanged, which do the same without telling the library back.
// Both paths share m_nChannelChoice, m_nLevelChoice and the label bitmaps, and skip an unchanged
// value.
constexpr int kPairCount = 3;
constexpr int kTextLanguage = 99;  // the library's own texts
constexpr int kSaveChoice = 1;     // the library keeps the choice for the user
constexpr COLORREF kLabelText = 0x010000;
constexpr COLORREF kLabelBack = 0xD3D3D3;

}  // namespace

// Each label helper renders into a bitmap the caller has just deleted: 151 by 18 pixels, with the
// text inset 6 and 2.
void CQuorvelDlg::RenderChannelLabel(int pair, const wchar_t* text) {
    RenderTextBitmap(m_bmpChannelLabel[pair], 6, 2, 151, 18, SetupLibText(text), kLabelText,
                     kLabelBack, &m_fontArial48, nullptr);
}

void CQuorvelDlg::RenderLevelLabel(const wchar_t* text) {
    RenderTextBitmap(m_bmpLevelLabel, 6, 2, 151, 18, SetupLibText(text), kLabelText,
                     kLabelBack, &m_fontArial48, nullptr);
}

void CQuorvelDlg::ApplyPopMenuChoice(PopMenuKind kind, int row) {
    if (kind >= PopMenuChannel && kind < PopMenuChannel + kPairCount) {
        const int pair = kind - PopMenuChannel;
        SetRouteHighlight(-1);
        // Picking the same row again leaves the label and the library alone, but still clears the
        // highlight and repaints.
        if (row != m_nChannelChoice[pair]) {
            m_nChannelChoice[pair] = row;
            // The label is deleted before its text is asked for, so a failed query leaves the
            // pull-down blank while the library is still told.
            m_bmpChannelLabel[pair].DeleteObject();
            const wchar_t* text = nullptr;
            if (ZKT_GetUSBInputAudioText(m_nProductId, pair, row, kTextLanguage, &text) ==
                SetupLibOk)
                RenderChannelLabel(pair, text);
            // A warning answer stores the pair plus one, so pair 2 gives 3.
            if (ZKT_SetUSBInputAudio2(m_nProductId, pair, row, m_pszUserSid, kSaveChoice) ==
                SetupLibWarning)
                m_nWarnedPair = pair + 1;
        }
        RepaintAll();
    } else if (kind == PopMenuLevel) {
        // Unlike a pair, an unchanged level returns without a repaint.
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
    // When the text query fails, the label stays deleted and the page is not repainted.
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
    // Deliver checks this flag, so reports already on their way to the UI thread are ignored once
    // it is set.
    m_bSetupCallbacksOff = 1;
    ZKT_UnregisterInputAudioChangedCallback(m_nProductId, InputAudioChangedProc);
    ZKT_UnregisterBoostLevelChangedCallback(m_nProductId, BoostLevelChangedProc);
    ZKT_UnregisterMidiChannelChangedCallback(m_nProductId, MidiChannelChangedProc);
}
