// The dialog as the owner of its pull-down lists: it opens at most one, closes it, and
// forgets it when the system takes its window away.
#include "app/quorvel_dlg.h"
#include "skin/pop_menu.h"

CWnd* CQuorvelDlg::PopMenuWindow() { return this; }

Gdiplus::Bitmap* const* CQuorvelDlg::PopMenuShadow() { return m_pListShadow; }

Gdiplus::Bitmap* CQuorvelDlg::PopMenuCheck(bool focused) { return m_pListCheck[focused ? 1 : 0]; }

void CQuorvelDlg::ClosePopMenu() {
    const bool emphasis = m_pPopMenu || m_nRouteHighlight >= 0;
    m_nRouteHighlight = -1;
    if (m_pPopMenu) {
        // Taken off the dialog first, so that a message sent while the window goes cannot
        // close the same list twice.
        CPopMenu* list = m_pPopMenu;
        m_pPopMenu = nullptr;
        list->DestroyWindow();
        delete list;
        m_nPopMenuKind = -1;
        m_bPopMenuOpen = FALSE;
    }
    if (emphasis) RedrawEmphasis();
}

void CQuorvelDlg::ForgetPopMenu(CPopMenu* list) {
    if (!list || list != m_pPopMenu) return;
    m_nRouteHighlight = -1;
    m_pPopMenu = nullptr;
    m_nPopMenuKind = -1;
    m_bPopMenuOpen = FALSE;
    delete list;
    RedrawEmphasis();
}

void CQuorvelDlg::SetRouteHighlight(int routeIndex) { m_nRouteHighlight = routeIndex; }
