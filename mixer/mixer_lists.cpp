// The mixer pages' pull-down lists: how many rows each kind has, the picture of each
// row, where a choice goes, and the label that shows the choice on the pull-down.
#include <algorithm>

#include "app/page_layout.h"
#include "app/quorvel_dlg.h"
#include "mixer/setup_library.h"
#include "skin/pop_menu.h"

// The library's count, held to the row pictures the dialog has for the kind: a list
// never reads a picture that does not exist. An unanswered query gives no rows.
int CQuorvelDlg::PopMenuRowCount(int kind) {
    int count = 0;
    int capacity = 0;
    switch (kind) {
    case PopMenuChannel:
    case PopMenuChannel + 1:
    case PopMenuChannel + 2: {
        const int pair = kind - PopMenuChannel;
        ZKT_GetNumOfInputAudioIndex(m_nProductId, pair, &count);
        capacity = kSourceItemCapacity - std::clamp(m_nSourceItemFirst[pair], 0,
                                                    kSourceItemCapacity);
        break;
    }
    case PopMenuLevel:
        ZKT_GetNumOfBoostLevelIndex(m_nProductId, &count);
        capacity = kBoostItemCapacity;
        break;
    case PopMenuMidi:
        ZKT_GetNumOfMidiChannelIndex(m_nProductId, &count);
        capacity = kMidiItemCapacity;
        break;
    default: return 0;
    }
    return std::clamp(count, 0, capacity);
}

TextBitmap* CQuorvelDlg::PopMenuItemPicture(int kind, int variant, int row) {
    if (variant < 0 || variant > 1 || row < 0 || row >= kSourceItemCapacity) return nullptr;
    switch (kind) {
    case PopMenuChannel:
    case PopMenuChannel + 1:
    case PopMenuChannel + 2: {
        // The three pairs' pictures are packed one pair after the other.
        const int index = m_nSourceItemFirst[kind - PopMenuChannel] + row;
        return index >= 0 && index < kSourceItemCapacity ? &m_bmpSourceItem[variant][index]
                                                         : nullptr;
    }
    case PopMenuLevel: return row < kBoostItemCapacity ? &m_bmpBoostItem[variant][row] : nullptr;
    case PopMenuMidi: return row < kMidiItemCapacity ? &m_bmpMidiItem[variant][row] : nullptr;
    default: return nullptr;
    }
}

void CQuorvelDlg::ApplyListChoice(int kind, int row) {
    if (kind == PopMenuMidi)
        ApplyMidiChannelChoice(row);
    else if (kind >= PopMenuChannel && kind <= PopMenuLevel)
        ApplyPopMenuChoice(static_cast<PopMenuKind>(kind), row);
}

void CQuorvelDlg::OpenPopMenu(int kind, int x, int y, int current) {
    // Set before the window exists: its activation must not turn the caption inactive.
    m_bPopMenuOpen = TRUE;
    m_nPopMenuKind = kind == PopMenuMidi ? kNoPopMenuKind : kind;  // MIXER OUTPUT's lists only
    CPopMenu* list = new CPopMenu(this, x, y, kind, current);
    if (list->m_hWnd) {
        m_pPopMenu = list;
        return;
    }
    // No window could be made: there is no list.
    delete list;
    ForgetOpenList();
}

namespace {

// The library's name of the value that the pull-down of list `kind` holds.
int AskLabelText(const CQuorvelDlg& dlg, int kind, const wchar_t** text) {
    switch (kind) {
    case PopMenuLevel:
        return ZKT_GetBoostLevelText(dlg.m_nProductId, dlg.m_nLevelChoice, kTextLanguage, text);
    case PopMenuMidi:
        return ZKT_GetMidiChannelText(dlg.m_nProductId, dlg.m_nMidiChannel, kTextLanguage, text);
    default: {
        const int pair = kind - PopMenuChannel;
        return ZKT_GetUSBInputAudioText(dlg.m_nProductId, pair, dlg.m_nChannelChoice[pair],
                                        kTextLanguage, text);
    }
    }
}

}  // namespace

bool CQuorvelDlg::RelabelPulldown(int kind) {
    TextBitmap* label = nullptr;
    int width = 151;
    switch (kind) {
    case PopMenuChannel:
    case PopMenuChannel + 1:
    case PopMenuChannel + 2: label = &m_bmpChannelLabel[kind - PopMenuChannel]; break;
    case PopMenuLevel: label = &m_bmpLevelLabel; break;
    case PopMenuMidi:
        label = &m_bmpMidiChannelLabel;
        width = 71;
        break;
    default: return false;
    }
    label->DeleteObject();
    const wchar_t* text = nullptr;
    if (AskLabelText(*this, kind, &text) != SetupLibOk) return false;
    RenderTextBitmap(*label, 6, 2, width, 18, SetupLibText(text), kLabelColour, kPulldownBack,
                     &m_fontArial48, nullptr);
    return true;
}
