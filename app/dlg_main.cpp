// Painting, input routing and timers of the main window.
#include "app/quorvel_dlg.h"

BOOL CQuorvelDlg::PreTranslateMessage(MSG* msg) { return CDialog::PreTranslateMessage(msg); }
void CQuorvelDlg::OnPaint() { CDialog::OnPaint(); }
BOOL CQuorvelDlg::OnEraseBkgnd(CDC* dc) { return CDialog::OnEraseBkgnd(dc); }
HCURSOR CQuorvelDlg::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(m_hIcon); }
void CQuorvelDlg::OnTimer(UINT_PTR id) { CDialog::OnTimer(id); }
void CQuorvelDlg::OnLButtonUp(UINT flags, CPoint point) { CDialog::OnLButtonUp(flags, point); }
void CQuorvelDlg::OnLButtonDown(UINT flags, CPoint point) { CDialog::OnLButtonDown(flags, point); }
void CQuorvelDlg::OnNcLButtonDown(UINT hit, CPoint point) { CDialog::OnNcLButtonDown(hit, point); }
void CQuorvelDlg::OnActivateApp(BOOL active, DWORD thread) { CDialog::OnActivateApp(active, thread); }
void CQuorvelDlg::OnMouseMove(UINT flags, CPoint point) { CDialog::OnMouseMove(flags, point); }
void CQuorvelDlg::OnLButtonDblClk(UINT flags, CPoint point) { CDialog::OnLButtonDblClk(flags, point); }
BOOL CQuorvelDlg::OnNcActivate(BOOL active) { return CDialog::OnNcActivate(active); }
BOOL CQuorvelDlg::OnDeviceChange(UINT, DWORD_PTR) { return TRUE; }
LRESULT CQuorvelDlg::WindowProc(UINT msg, WPARAM w, LPARAM l) { return CDialog::WindowProc(msg, w, l); }
