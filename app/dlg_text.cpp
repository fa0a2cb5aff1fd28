// The dialog's text bitmaps, rendered for its own window.
#include "app/quorvel_app.h"
#include "app/quorvel_dlg.h"
#include "skin/text_render.h"

// Forwards every argument unchanged to RenderTextPicture and adds this dialog as the window the
// text is rendered for; widthCache is passed on as the caller gave it.
void CQuorvelDlg::RenderTextBitmap(TextBitmap& bitmap, int x, int y, int width, int height,
                                   const wchar_t* text, COLORREF textColour,
                                   COLORREF backColour, CFont* font, int* widthCache) {
    RenderTextPicture(this, bitmap, x, y, width, height, text, textColour, backColour, font,
                      widthCache);
}

// Forwards to the centred renderer the same way as RenderTextBitmap, but with no width cache.
void CQuorvelDlg::RenderCenteredTextBitmap(TextBitmap& bitmap, int x, int y, int width,
                                           int height, const wchar_t* text,
                                           COLORREF textColour, COLORREF backColour,
                                           CFont* font) {
    RenderCenteredTextPicture(this, bitmap, x, y, width, height, text, textColour, backColour,
                              font);
}

// IsWesternLanguage reads InstallLanguage from the registry on every call. When the value is
// absent it falls back to 0, which counts as western, so the caller's font is used only on
// Chinese, Japanese and Korean installations.
void CQuorvelDlg::RenderWrappedTextBitmap(TextBitmap& bitmap, int x, int y, int width,
                                          int height, const wchar_t* text,
                                          COLORREF textColour, COLORREF backColour,
                                          CFont* font, int rightMargin) {
    // Western paragraphs always read in Arial; East Asian ones need the caller's face.
    CFont* face = CQuorvelApp::IsWesternLanguage() ? &m_fontArial48 : font;
    RenderWrappedTextPicture(this, bitmap, x, y, width, height, text, textColour, backColour,
                             face, rightMargin);
}
