// Painting, input routing and timers of the main window.
#include "app/page_layout.h"
#include "app/product.h"
#include "app/quorvel_app.h"
#include "app/quorvel_dlg.h"
#include "skin/draw.h"
#include "skin/pop_menu.h"

namespace {

// Tab strip geometry: every piece at y 59, tabs 112 px apart.
constexpr int kStripTop = 59;
constexpr int kStripBottom = 84;  // inclusive
constexpr int kTabPitch = 112;
constexpr COLORREF kHeaderColour = 0x000000;
constexpr int kLaunchCheckTicks = 10;

}  // namespace

void CQuorvelDlg::OnPaint() {
    if (IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        CRect rc;
        GetClientRect(&rc);
        const int x = (rc.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2;
        const int y = (rc.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2;
        DrawIcon(dc, x, y, m_hIcon);
        return;
    }

    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    const int width = rc.Width();
    // Everything goes into one memory bitmap and reaches the screen in one copy, so
    // the window never flickers. Every paint covers all of it, so the bitmap is made
    // once and kept.
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    if (!m_paintBuffer.GetSafeHandle() || m_paintBufferSize.cx != width ||
        m_paintBufferSize.cy != rc.Height()) {
        m_paintBuffer.CreateCompatibleBitmap(&dc, width, rc.Height());
        m_paintBufferSize = {width, rc.Height()};
    }
    CScopedSelect selected(mem, m_paintBuffer);

    CBrush header(kHeaderColour);
    CBrush body(kPageColour);
    RECT headerRect = {0, 0, width, kHeaderHeight};
    RECT bodyRect = {0, kHeaderHeight, width, kClientHeight};
    FillRect(mem, &headerRect, header);
    FillRect(mem, &bodyRect, body);

    DrawSkinImage(mem, m_pLogoImage, 0, 0);
    PaintTabStrip(&mem);
    for (int k = 0; k < product::kTabCount; ++k)
        DrawGdipTextCentered(mem, m_szTabCaptions[k], 0, 29 + kTabPitch * k, 64, 90, 0);

    PaintCurrentPage(&mem);

    dc.BitBlt(0, 0, width, kClientHeight, &mem, 0, 0, SRCCOPY);
}

void CQuorvelDlg::PaintTabStrip(CDC* dc) {
    const int n = product::kTabCount;
    const int c = m_nCurTab;
    auto body = [&](int k) {
        DrawSkinImageStretchH(*dc, m_pTabImages[k == c ? TabCOn : TabCOff], 29 + kTabPitch * k,
                              kStripTop, 90);
    };
    // Left to right, each piece after the one it meets.
    DrawSkinImage(*dc, m_pTabEndImages[c == 0 ? TabLEndOn : TabLEndOff], 7, kStripTop);
    body(0);
    for (int k = 0; k + 1 < n; ++k) {
        // A joint always shows the edge of the current tab that meets it.
        int piece = k + 1 == c ? TabLOn : (k == c ? TabROn : TabROff);
        DrawSkinImage(*dc, m_pTabImages[piece], 119 + kTabPitch * k, kStripTop);
        body(k + 1);
    }
    DrawSkinImage(*dc, m_pTabEndImages[c == n - 1 ? TabREndOn : TabREndOff], 7 + kTabPitch * n,
                  kStripTop);
}

BOOL CQuorvelDlg::OnEraseBkgnd(CDC*) { return FALSE; }

HCURSOR CQuorvelDlg::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(m_hIcon); }

void CQuorvelDlg::OnLButtonDown(UINT flags, CPoint point) {
    DispatchClick(flags, point.x, point.y);
    CDialog::OnLButtonDown(flags, point);
}

// A double-click is a second press.
void CQuorvelDlg::OnLButtonDblClk(UINT flags, CPoint point) {
    DispatchClick(flags, point.x, point.y);
    CDialog::OnLButtonDblClk(flags, point);
}

int CQuorvelDlg::HitTestTabs(int x, int y) const {
    if (y < kStripTop || y > kStripBottom) return -1;
    for (int i = 0; i < product::kTabCount; ++i) {
        if (i == m_nCurTab) continue;
        const int left = i == 0 ? 16 : 21 + kTabPitch * i;
        // The joint before the current tab belongs to the current tab.
        const int right = (i + 1 == m_nCurTab ? 127 : 132) + kTabPitch * i;
        if (x >= left && x <= right) return i;
    }
    return -1;
}

void CQuorvelDlg::SwitchToTab(int tab) {
    m_bUserChangedTab = 1;
    ChangeTab(tab);
}

void CQuorvelDlg::ChangeTab(int tab) {
    m_nRouteHighlight = kNoRoute;
    m_nWarnedPair = kNoWarnedPair;
    ClosePopMenu();
    m_nCurTab = tab;
    switch (product::kTabPages[m_nCurTab]) {
    case PageAsio: RefreshAsioDriverState(); break;
    case PageAbout: RefreshVersionInfo(); break;
    default: break;
    }
    RepaintAll();
}

// Moves and releases matter to the ASIO page only (its knob drag).
void CQuorvelDlg::OnMouseMove(UINT flags, CPoint point) {
    if (product::kTabPages[m_nCurTab] == PageAsio) AsioPageMouseMove(flags, point.x, point.y);
    CDialog::OnMouseMove(flags, point);
}

void CQuorvelDlg::OnLButtonUp(UINT flags, CPoint point) {
    if (product::kTabPages[m_nCurTab] == PageAsio) AsioPageLButtonUp(flags, point.x, point.y);
    CDialog::OnLButtonUp(flags, point);
}

void CQuorvelDlg::OnNcLButtonDown(UINT hitTest, CPoint point) {
    ClosePopMenu();
    CDialog::OnNcLButtonDown(hitTest, point);
}

// While a pull-down list of this window has the activation, the caption stays active.
BOOL CQuorvelDlg::OnNcActivate(BOOL active) {
    if (!active && m_bPopMenuOpen) return FALSE;
    return CDialog::OnNcActivate(active);
}

void CQuorvelDlg::OnActivateApp(BOOL, DWORD) { ClosePopMenu(); }

BOOL CQuorvelDlg::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN) {
        if (m_pPopMenu) {
            switch (msg->wParam) {
            case VK_DOWN: m_pPopMenu->StepSelection(1); break;
            case VK_UP: m_pPopMenu->StepSelection(-1); break;
            case VK_RETURN:
                m_pPopMenu->StepSelection(0);  // delivers the row as a click on it would
                ClosePopMenu();
                break;
            case VK_ESCAPE: ClosePopMenu(); break;
            default: break;
            }
        }
        // The dialog manager would end the dialog on these; only closing the window may.
        if (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE) return FALSE;
    }
    return CDialog::PreTranslateMessage(msg);
}

void CQuorvelDlg::CheckAsioConfigLaunch() {
    if (++m_nLaunchTick < kLaunchCheckTicks) return;
    m_nLaunchTick = 0;
    if (ReadAsioConfigLaunch() == 0) return;
    if (!m_bLaunchSeen) {
        // Tab changes made before the first request of the run do not count.
        m_bLaunchSeen = 1;
        m_bUserChangedTab = 0;
    }
    // A switch like the user's: an open list would stay over the ASIO page and still
    // take a choice.
    if (!m_bUserChangedTab && m_nCurTab != product::kAsioTab) ChangeTab(product::kAsioTab);
    SetWindowLongW(m_hWnd, GWL_EXSTYLE, GetWindowLongW(m_hWnd, GWL_EXSTYLE) | WS_EX_TOPMOST);
    SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ShowWindow(SW_SHOWNORMAL);
}
