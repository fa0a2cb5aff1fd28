// Construction, set-up and close of the main window.
#include "app/quorvel_dlg.h"

CQuorvelDlg::CQuorvelDlg(CWnd* parent) : CDialog(102, parent) {}

CQuorvelDlg::~CQuorvelDlg() = default;

BOOL CQuorvelDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    return TRUE;
}

BOOL CQuorvelDlg::DestroyWindow() { return CDialog::DestroyWindow(); }
