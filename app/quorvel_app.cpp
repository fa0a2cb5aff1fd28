#include "app/quorvel_app.h"

#include "app/quorvel_dlg.h"

BOOL CQuorvelApp::InitInstance() {
    CQuorvelDlg dlg(nullptr);
    m_pMainWnd = &dlg;
    dlg.DoModal();
    return FALSE;
}

void CQuorvelApp::LoadLangString(UINT, wchar_t* buffer) { buffer[0] = 0; }
void CQuorvelApp::LoadLegalNotice(wchar_t* buffer) { buffer[0] = 0; }
BOOL CQuorvelApp::IsWesternLanguage() { return TRUE; }
BOOL CQuorvelApp::IsChineseOrKorean() { return FALSE; }
void CQuorvelApp::ActivateWindow(HWND) {}
