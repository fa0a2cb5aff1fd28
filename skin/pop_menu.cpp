// The pull-down list window.
#include "skin/pop_menu.h"

#include "skin/draw.h"
#include "skin/text_bitmap.h"

namespace {

constexpr int kRowHeight = 18;
constexpr int kRowsTop = 6;      // space above the first row and below the last
constexpr int kSideBand = 14;    // shadow band left and right of the body
constexpr int kBottomBand = 19;  // shadow band below the body

}  // namespace

PopMenuGeometry PopMenuGeometryOf(int kind) {
    switch (kind) {
    case PopMenuChannel:
    case PopMenuChannel + 1:
    case PopMenuChannel + 2: return {187, 140, 32};
    case PopMenuLevel: return {168, 117, 4};
    case PopMenuMidi: return {88, 65, 16};
    default: return {0, 0, 0};
    }
}

CPopMenu::CPopMenu(PopMenuOwner* owner, int x, int y, int kind, int current) {
    CWnd* dlg = owner->PopMenuWindow();
    RECT window;
    dlg->GetWindowRect(&window);
    const int left = window.left + GetSystemMetrics(SM_CXDLGFRAME) + x - kSideBand;
    const int top = window.top + GetSystemMetrics(SM_CYDLGFRAME) +
                    GetSystemMetrics(SM_CYCAPTION) + y;

    // The library's count is taken as it is, within the rows the dialog holds pictures
    // for: a list never shows a row it has no picture for, and never a negative count.
    m_pDlg = owner;
    const PopMenuGeometry geometry = PopMenuGeometryOf(kind);
    int count = owner->PopMenuRowCount(kind);
    if (count < 0) count = 0;
    if (count > geometry.maxRows) count = geometry.maxRows;
    m_nCount = count;

    m_nHover = m_nCurrent = current;
    m_nKind = kind;
    m_bHover = FALSE;
    m_bLeft = FALSE;

    const RECT rect = {left, top, left + geometry.bodyWidth + 2 * kSideBand,
                       top + kRowHeight * m_nCount + 31};
    SaveBeneath(rect);
    CreateEx(0, L"MixerPopMenu", L"POPMENU", WS_POPUP | WS_VISIBLE, rect, dlg, 0);
}

namespace {

class ScreenDc {
public:
    ScreenDc() : m_hDC(::GetDC(nullptr)) {}
    ~ScreenDc() {
        if (m_hDC) ::ReleaseDC(nullptr, m_hDC);
    }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    operator HDC() const { return m_hDC; }

private:
    HDC m_hDC;
};

}  // namespace

void CPopMenu::SaveBeneath(const RECT& rect) {
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (w <= 0 || h <= 0) return;
    POINT origin = {0, 0};
    m_pDlg->PopMenuWindow()->ClientToScreen(&origin);
    RECT client;
    m_pDlg->PopMenuWindow()->GetClientRect(&client);
    OffsetRect(&client, origin.x, origin.y);
    RECT both = {0, 0, 0, 0};
    const bool onPage = IntersectRect(&both, &client, &rect) != FALSE;

    CClientDC page(m_pDlg->PopMenuWindow());
    if (!m_beneath.CreateCompatibleBitmap(&page, w, h)) return;
    CDC copy;
    copy.CreateCompatibleDC(&page);
    CScopedSelect select(copy, m_beneath.GetSafeHandle());
    // What lies off the page comes from the screen (read only when there is some: it
    // is the slow part).
    if (!onPage || !EqualRect(&both, &rect)) {
        ScreenDc screen;
        ::BitBlt(copy, 0, 0, w, h, screen, rect.left, rect.top, SRCCOPY);
    }
    // The page under the list from the dialog's own picture.
    if (onPage)
        ::BitBlt(copy, both.left - rect.left, both.top - rect.top, both.right - both.left,
                 both.bottom - both.top, page, both.left - origin.x, both.top - origin.y,
                 SRCCOPY);
}

// The hover ends with the delivery. Nothing of the list is touched after the choice
// has been handed over: the page's handler may have closed and deleted it meanwhile.
void CPopMenu::Deliver() {
    PopMenuOwner* dlg = m_pDlg;
    const int kind = m_nKind, row = m_nHover;
    m_bHover = FALSE;
    dlg->ApplyListChoice(kind, row);
}

void CPopMenu::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    const int W = client.right, H = client.bottom;

    // The shadow bands: the pieces with their alpha over what was beneath the list,
    // composed once.
    if (!m_bands.GetSafeHandle() && m_bands.CreateCompatibleBitmap(&dc, W, H)) {
        CDC bands;
        bands.CreateCompatibleDC(&dc);
        CScopedSelect selectBands(bands, m_bands.GetSafeHandle());
        if (m_beneath.GetSafeHandle()) {
            CDC beneath;
            beneath.CreateCompatibleDC(&dc);
            CScopedSelect selectBeneath(beneath, m_beneath.GetSafeHandle());
            bands.BitBlt(0, 0, W, H, &beneath, 0, 0, SRCCOPY);
        } else {
            bands.FillSolidRect(0, 0, W, H, RGB(0xE8, 0xE8, 0xE8));
        }
        DrawShadowFrame(bands, m_pDlg->PopMenuShadow(), 0, 0, W, H, false);
    }
    if (m_bands.GetSafeHandle()) {
        CDC bands;
        bands.CreateCompatibleDC(&dc);
        CScopedSelect selectBands(bands, m_bands.GetSafeHandle());
        dc.BitBlt(0, 0, kSideBand, H, &bands, 0, 0, SRCCOPY);
        dc.BitBlt(W - kSideBand, 0, kSideBand, H, &bands, W - kSideBand, 0, SRCCOPY);
        dc.BitBlt(kSideBand, H - kBottomBand, W - 2 * kSideBand, kBottomBand, &bands, kSideBand,
                  H - kBottomBand, SRCCOPY);
    }

    const int w = W - 2 * kSideBand, h = H - kBottomBand;
    if (w <= 0 || h <= 0) return;
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap body;
    body.CreateCompatibleBitmap(&dc, w, h);
    CScopedSelect selectBody(memory, body.GetSafeHandle());

    memory.FillSolidRect(0, 0, w, h, RGB(0xE8, 0xE8, 0xE8));
    DrawBoxOutline(memory, 0, 0, w - 1, h - 1, RGB(0x60, 0x60, 0x60));
    if (m_bHover) {
        memory.FillSolidRect(1, kRowsTop + kRowHeight * m_nHover, w - 2, kRowHeight,
                             RGB(0x0A, 0x0A, 0x0A));
    }

    const int itemWidth = PopMenuGeometryOf(m_nKind).itemWidth;
    for (int row = 0; row < m_nCount; ++row) {
        const int variant = (row == m_nHover && m_bHover) ? 1 : 0;
        TextBitmap* picture = m_pDlg->PopMenuItemPicture(m_nKind, variant, row);
        if (picture) DrawTextBitmap(memory, *picture, 22, 8 + kRowHeight * row, itemWidth, 14);
    }
    // A current row the list does not have (the library named none) is marked nowhere.
    if (m_nCurrent >= 0 && m_nCurrent < m_nCount) {
        const bool focus = m_nCurrent == m_nHover && m_bHover;
        DrawSkinImage(memory, m_pDlg->PopMenuCheck(focus), 1,
                      kRowsTop + kRowHeight * m_nCurrent);
    }

    dc.BitBlt(kSideBand, 0, w, h, &memory, 0, 0, SRCCOPY);
}

BOOL CPopMenu::OnEraseBkgnd(CDC*) { return 0; }

void CPopMenu::OnMouseMove(UINT, CPoint point) {
    RECT client;
    GetClientRect(&client);
    int row = -1;
    bool hit = false;
    if (point.x >= kSideBand && point.x < client.right - kSideBand && point.y >= kRowsTop) {
        row = (point.y - kRowsTop) / kRowHeight;
        if (row >= m_nCount) {
            row = -1;
        } else {
            hit = true;
            // Entering straight onto the hovered row emphasises nothing new.
            if (row != m_nHover || m_bLeft) m_pDlg->PopMenuRowHovered(m_nKind, row);
            m_bLeft = FALSE;
        }
    }
    if (row == -1 && !m_bLeft && m_nHover != -1) {
        m_bLeft = TRUE;
        m_pDlg->PopMenuRowHovered(m_nKind, -1);
    }
    if (hit != (m_bHover != FALSE) || (row >= 0 && row != m_nHover)) {
        m_nHover = row;
        m_bHover = hit;
        InvalidateList();
    }
    Default();
}

void CPopMenu::OnLButtonUp(UINT, CPoint) {
    // The page's handler may close and delete this list while it runs (a message sent
    // to the window during a library call): only locals are used from here on.
    PopMenuOwner* dlg = m_pDlg;
    if (m_bHover) Deliver();
    // Destroys and deletes this list, when the delivery did not already.
    dlg->ClosePopMenu();
}

void CPopMenu::OnLButtonDown(UINT, CPoint) {}

void CPopMenu::OnLButtonDblClk(UINT flags, CPoint point) { CWnd::OnLButtonDblClk(flags, point); }

void CPopMenu::StepSelection(int step) {
    if (step == -1 || step == 1) {
        if (m_nCount <= 0) return;  // no rows to move over
        if (m_bHover) {
            m_nHover = (m_nHover + m_nCount + step) % m_nCount;
        } else {
            m_bHover = TRUE;
            m_nHover = step == 1 ? 0 : m_nCount - 1;
        }
        m_pDlg->PopMenuRowHovered(m_nKind, m_nHover);
        InvalidateList();
    } else if (step == 0) {
        if (m_bHover) Deliver();  // the last thing done with this list
    }
}

// The window went by other means than the dialog's ClosePopMenu (Alt+F4 reaches the
// active list, and its default handling destroys it; the dialog's own window takes its
// owned lists with it): the dialog must not keep a list without a window.
void CPopMenu::PostNcDestroy() {
    if (m_pDlg) m_pDlg->ForgetPopMenu(this);  // deletes this, when it is the open list
}

void CPopMenu::CheckCursorLeave() {
    if (m_bLeft || !m_hWnd) return;
    POINT cursor;
    RECT window = {0, 0, 0, 0};
    GetCursorPos(&cursor);
    GetWindowRect(&window);
    if (cursor.x >= window.left && cursor.x < window.right && cursor.y >= window.top &&
        cursor.y < window.bottom) {
        return;
    }
    m_bLeft = TRUE;
    if (m_bHover) {
        m_bHover = FALSE;
        m_pDlg->PopMenuRowHovered(m_nKind, -1);
        InvalidateList();
    }
}

void CPopMenu::InvalidateList() {
    if (!m_hWnd) return;  // without a window there is nothing to redraw
    RECT body = {0, 0, 0, 0};
    GetClientRect(&body);
    body.left += kSideBand;
    body.right -= kSideBand;
    body.bottom -= kBottomBand;
    RedrawWindow(&body, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}
