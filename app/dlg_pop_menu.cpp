// The dialog as the owner of its pull-down lists: it opens at most one, closes it, and
// forgets it when the system takes its window away.
#include "app/quorvel_dlg.h"
#include "skin/pop_menu.h"

namespace {

// The route frame that MIXER OUTPUT emphasises while a row of a send-pair list is
// hovered, per pair and row; kNoRoute for none.
constexpr int kRouteHighlightRows = 6;
constexpr int kRouteHighlight[CQuorvelDlg::kSendPairCount][kRouteHighlightRows] = {
    {0, 0, -1, -1, -1, -1},
    {1, 1, -1, -1, -1, -1},
    {4, 5, 8, 9, 10, 11},
};

}  // namespace

CWnd* CQuorvelDlg::PopMenuWindow() { return this; }

Gdiplus::Bitmap* const* CQuorvelDlg::PopMenuShadow() { return m_pListShadow; }

Gdiplus::Bitmap* CQuorvelDlg::PopMenuCheck(bool focused) { return m_pListCheck[focused ? 1 : 0]; }

void CQuorvelDlg::ForgetOpenList() {
    m_pPopMenu = nullptr;
    m_nPopMenuKind = kNoPopMenuKind;
    m_bPopMenuOpen = FALSE;
}

void CQuorvelDlg::ClosePopMenu() {
    const bool emphasis = m_pPopMenu || m_nRouteHighlight != kNoRoute;
    m_nRouteHighlight = kNoRoute;
    if (m_pPopMenu) {
        // Taken off the dialog first, so that a message sent while the window goes cannot
        // close the same list twice.
        CPopMenu* list = m_pPopMenu;
        m_pPopMenu = nullptr;
        list->DestroyWindow();
        delete list;
        ForgetOpenList();
    }
    if (emphasis) RedrawEmphasis();
}

void CQuorvelDlg::ForgetPopMenu(CPopMenu* list) {
    if (!list || list != m_pPopMenu) return;
    m_nRouteHighlight = kNoRoute;
    ForgetOpenList();
    delete list;
    RedrawEmphasis();
}

// A row of the level and MIDI lists stands for no route; leaving the rows ends the
// emphasis whatever the list.
void CQuorvelDlg::PopMenuRowHovered(int kind, int row) {
    if (row < 0) {
        SetRouteHighlight(kNoRoute);
        return;
    }
    const int pair = kind - PopMenuChannel;
    if (pair < 0 || pair >= kSendPairCount) return;
    SetRouteHighlight(row < kRouteHighlightRows ? kRouteHighlight[pair][row] : kNoRoute);
}

void CQuorvelDlg::SetRouteHighlight(int routeIndex) { m_nRouteHighlight = routeIndex; }
