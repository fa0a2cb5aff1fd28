// The pull-down list: a short-lived, borderless pop-up under a pull-down field that
// lists the choices with the current one marked, follows the mouse and the Up and Down
// keys, and hands the chosen row to the page that opened it. Only the dialog closes it.
#pragma once

#include "framework/framework.h"

namespace Gdiplus {
class Bitmap;
}
class CPopMenu;
class TextBitmap;

// What a pull-down list offers.
enum PopMenuKind {
    PopMenuChannel = 0,  // + n: the sources of USB send pair n + 1 (n = 0, 1, 2)
    PopMenuLevel = 4,    // the USB output boost level
    PopMenuMidi = 5,     // the MIDI channel
};

// What a list needs of the window it hangs under: its rows, its pictures, and where
// the choice, the emphasis and its own end go.
class PopMenuOwner {
public:
    virtual CWnd* PopMenuWindow() = 0;
    // The rows of a kind, and the picture of a row (variant 0 normal, 1 highlighted;
    // null when there is none).
    virtual int PopMenuRowCount(int kind) = 0;
    virtual TextBitmap* PopMenuItemPicture(int kind, int variant, int row) = 0;
    // The eight pieces of the shadow frame (LU, CU, RU, LC, RC, LD, CD, RD) and the
    // check mark of the current row, plain or focused.
    virtual Gdiplus::Bitmap* const* PopMenuShadow() = 0;
    virtual Gdiplus::Bitmap* PopMenuCheck(bool focused) = 0;
    virtual void ApplyListChoice(int kind, int row) = 0;
    // The hover has come onto `row`, by the pointer or a key, or has left the rows (-1).
    // What a row stands for is the owner's business to show: the list emphasises
    // nothing itself.
    virtual void PopMenuRowHovered(int kind, int row) = 0;
    // Closes and deletes the open list, which may be the caller.
    virtual void ClosePopMenu() = 0;
    // The list's window went without ClosePopMenu (closed by the system): the owner
    // forgets and deletes the list.
    virtual void ForgetPopMenu(CPopMenu* list) = 0;

protected:
    ~PopMenuOwner() = default;
};

// Geometry of one kind of list.
struct PopMenuGeometry {
    int bodyWidth;  // the visible list; the window is 28 pixels wider
    int itemWidth;  // display width of a row's picture
    int maxRows;    // rows the dialog holds pictures for
};
// The geometry of a kind; a kind that is none of the lists has no rows and no body.
PopMenuGeometry PopMenuGeometryOf(int kind);

class CPopMenu : public CWnd {
public:
    // Creates and shows the list with its body's top-left corner at the dialog client
    // point (x, y).
    CPopMenu(PopMenuOwner* owner, int x, int y, int kind, int current);

    // -1 previous row, 1 next row, 0 deliver the hovered row; other values do nothing.
    void StepSelection(int step);
    // Drops the hover once the pointer is outside the list window.
    void CheckCursorLeave();
    // Redraws the body at once.
    void InvalidateList();

    PopMenuOwner* m_pDlg = nullptr;
    int m_nHover = -1;
    int m_nCurrent = 0;
    int m_nKind = 0;
    BOOL m_bHover = FALSE;
    BOOL m_bLeft = FALSE;
    int m_nCount = 0;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void PostNcDestroy() override;

private:
    // Hands the hovered row to the dialog and ends the hover; the list may be gone
    // when it returns.
    void Deliver();
    // A copy of what lies under the list's rectangle (screen pixels), taken before the
    // window shows: the window is never erased, and the system need not give a new
    // window what was beneath it, so the shadow is laid over this copy.
    void SaveBeneath(const RECT& rect);

    CBitmap m_beneath;
    CBitmap m_bands;  // the shadow over the copy, made at the first paint
};
