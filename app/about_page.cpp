// The About page's set-up, shared by both builds: the tool icon. What the page shows,
// and where its versions come from, is each build's own.
#include "app/quorvel_dlg.h"
#include "skin/gdiplus_context.h"

void CQuorvelDlg::InitAboutPage() {
    m_pToolIconImage = LoadSkinImage(AfxGetInstanceHandle(), L"tool-icon");
    RefreshVersionInfo();
}
