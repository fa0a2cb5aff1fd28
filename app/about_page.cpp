// The About page's set-up, shared by both builds: the tool icon. What the page shows,
// and where its versions come from, is each build's own.
#include "app/quorvel_dlg.h"
#include "skin/draw.h"
#include "skin/gdiplus_context.h"

void CQuorvelDlg::InitAboutPage() {
    m_pToolIconImage = LoadSkinImage(AfxGetInstanceHandle(), L"tool-icon");
    RefreshVersionInfo();
}

void CQuorvelDlg::PaintAboutHeading(HDC dc) {
    DrawSkinImage(dc, m_pToolIconImage, 38, 115);
    DrawTextBitmap(dc, m_bmpAboutTitle, 97, 133, 460, 14);
    // Rendered 230 wide, drawn a little narrowed.
    DrawTextBitmap(dc, m_bmpLegalNotice, 194, 493, 220, 14);
}

void CQuorvelDlg::PaintAboutRule(CDC* dc) {
    CPen black(PS_SOLID, 1, 0x000000);
    CScopedSelect pen(dc->GetSafeHdc(), black.GetSafeHandle());
    dc->MoveTo(38, 253);
    dc->LineTo(556, 253);  // the end point is not drawn
}
