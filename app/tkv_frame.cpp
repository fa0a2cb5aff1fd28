// What the audio unit's main window does its own way: its set-up, close, click
// dispatch, timer and pages. The mixer build's forms are in mixer/mixer_frame.cpp.
#include "app/product.h"
#include "app/quorvel_app.h"
#include "app/quorvel_dlg.h"

BOOL CQuorvelDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    PlaceWindow();
    RegisterPopMenuClass();
    LoadLogoImage();
    LoadTabImages();
    CreateDialogFonts();
    SetTitleAndTabCaptions();
    // The 64-bit build runs only on 64-bit Windows and acts as the 32-bit program there.
    m_bWow64 = IsWow64() || sizeof(void*) == 8;

    LoadListShadow();
    InitAsioPage();
    InitAboutPage();

    InitStartTab();
    StartLaunchWatch();
    SetTimer(kPollTimer, kPollTimerMs);
    CQuorvelApp::ActivateWindow(m_hWnd);
    return TRUE;
}

BOOL CQuorvelDlg::DestroyWindow() {
    WriteClosingSettings();
    return CDialog::DestroyWindow();
}

void CQuorvelDlg::DispatchClick(UINT flags, int x, int y) {
    const int hit = HitTestTabs(x, y);
    if (hit >= 0) SwitchToTab(hit);
    if (product::kTabPages[m_nCurTab] == PageAsio) AsioPageLButtonDown(flags, x, y);
}

void CQuorvelDlg::PaintCurrentPage(CDC* dc) {
    switch (product::kTabPages[m_nCurTab]) {
    case PageAsio: PaintAsioPage(dc); break;
    case PageAbout: PaintAboutPage(dc); break;
    default: break;
    }
}

void CQuorvelDlg::OnTimer(UINT_PTR id) {
    if (id == kPollTimer) {
        CheckAsioConfigLaunch();
        if (product::kTabPages[m_nCurTab] == PageAsio) PollAsioInUse();
    }
    CDialog::OnTimer(id);
}

BOOL CQuorvelDlg::OnDeviceChange(UINT, DWORD_PTR) { return TRUE; }

// No page of this build emphasises anything.
void CQuorvelDlg::RedrawEmphasis() {}
