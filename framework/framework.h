// A small application framework in the classic style: an application object, a window
// base that binds itself to its HWND, virtual message handlers under their usual names,
// a modal dialog that runs its own message loop, and thin owners of GDI objects.
// Only what the two utilities use is here.
#pragma once

#include <windows.h>

#include <string>

class CWnd;

// ---------------------------------------------------------------- small value types

struct CPoint : POINT {
    CPoint() { x = 0; y = 0; }
    CPoint(int px, int py) { x = px; y = py; }
    explicit CPoint(LPARAM lParam) {
        x = static_cast<short>(LOWORD(lParam));
        y = static_cast<short>(HIWORD(lParam));
    }
};

struct CRect : RECT {
    CRect() { left = top = right = bottom = 0; }
    CRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// A wide string with the few operations the utilities need.
class CString {
public:
    CString() = default;
    CString(const wchar_t* s) : m_str(s ? s : L"") {}
    CString& operator=(const wchar_t* s) { m_str = s ? s : L""; return *this; }
    operator const wchar_t*() const { return m_str.c_str(); }
    const wchar_t* GetString() const { return m_str.c_str(); }
    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    // Case-sensitive, whole-text comparison: 0 when equal.
    int Compare(const wchar_t* other) const { return m_str.compare(other ? other : L""); }
    // The first `count` characters (all of them when it has fewer).
    CString Left(int count) const {
        if (count <= 0) return CString();
        return CString(m_str.substr(0, static_cast<size_t>(count)).c_str());
    }

private:
    std::wstring m_str;
};

// ---------------------------------------------------------------- GDI object owners

// Owns one GDI object; deletes it on destruction. Not copyable.
class CGdiObject {
public:
    CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    virtual ~CGdiObject() { CGdiObject::DeleteObject(); }

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    // Virtual, so that an owner keeping something derived from its object hears of every
    // change of it, through whichever type it is reached.
    virtual BOOL Attach(HGDIOBJ h) { DeleteObject(); m_hObject = h; return h != nullptr; }
    virtual HGDIOBJ Detach() { HGDIOBJ h = m_hObject; m_hObject = nullptr; return h; }
    virtual BOOL DeleteObject() {
        if (!m_hObject) return FALSE;
        BOOL ok = ::DeleteObject(m_hObject);
        m_hObject = nullptr;
        return ok;
    }

protected:
    HGDIOBJ m_hObject = nullptr;
};

class CDC;

class CBitmap : public CGdiObject {
public:
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
};

class CFont : public CGdiObject {
public:
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    BOOL CreateFontW(int height, int width, int escapement, int orientation, int weight,
                     BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet,
                     BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                     BYTE pitchAndFamily, const wchar_t* faceName) {
        return Attach(::CreateFontW(height, width, escapement, orientation, weight, italic,
                                    underline, strikeOut, charSet, outPrecision, clipPrecision,
                                    quality, pitchAndFamily, faceName));
    }
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    BOOL CreateSolidBrush(COLORREF colour) { return Attach(::CreateSolidBrush(colour)); }
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    BOOL CreatePen(int style, int width, COLORREF colour) {
        return Attach(::CreatePen(style, width, colour));
    }
};

// ---------------------------------------------------------------- device contexts

// A device context. One made with CreateCompatibleDC is deleted on destruction;
// one attached from elsewhere is only detached.
class CDC {
public:
    CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    virtual ~CDC();

    HDC m_hDC = nullptr;

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    void Attach(HDC hdc) { m_hDC = hdc; m_bOwned = false; }
    HDC Detach() { HDC h = m_hDC; m_hDC = nullptr; m_bOwned = false; return h; }

    BOOL CreateCompatibleDC(CDC* other);
    BOOL DeleteDC();

    // Selects a GDI object; returns the object it replaced.
    HGDIOBJ SelectObject(HGDIOBJ obj) { return ::SelectObject(m_hDC, obj); }
    HGDIOBJ SelectObject(CGdiObject* obj) { return ::SelectObject(m_hDC, obj->GetSafeHandle()); }

    void FillSolidRect(int x, int y, int w, int h, COLORREF colour);
    BOOL MoveTo(int x, int y) { return ::MoveToEx(m_hDC, x, y, nullptr); }
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop) {
        return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, rop);
    }

private:
    bool m_bOwned = false;
};

// BeginPaint / EndPaint around one WM_PAINT.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps{};

private:
    HWND m_hWnd;
};

// GetDC / ReleaseDC of a window.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

private:
    HWND m_hWnd;
};

// Selects an object into a DC and puts the previous one back when it goes out of scope.
class CScopedSelect {
public:
    CScopedSelect(HDC dc, HGDIOBJ obj) : m_hDC(dc), m_hOld(::SelectObject(dc, obj)) {}
    CScopedSelect(const CScopedSelect&) = delete;
    CScopedSelect& operator=(const CScopedSelect&) = delete;
    ~CScopedSelect() {
        if (m_hDC && m_hOld && m_hOld != HGDI_ERROR) ::SelectObject(m_hDC, m_hOld);
    }

private:
    HDC m_hDC;
    HGDIOBJ m_hOld;
};

// ---------------------------------------------------------------- windows

// A window bound to this object. The handlers below are called for their messages;
// each one's base version does the default processing of that message.
class CWnd {
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    virtual ~CWnd();

    HWND m_hWnd = nullptr;
    operator HWND() const { return m_hWnd; }

    // Creates a window whose class procedure is the framework's (AfxRegisterClass).
    BOOL CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* windowName,
                  DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual BOOL DestroyWindow();
    virtual BOOL PreTranslateMessage(MSG* msg);

    // The framework's window procedure for registered classes.
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static CWnd* FromHandlePermanent(HWND hwnd);

    // Thin wrappers over the window functions the utilities call.
    BOOL RedrawWindow(const RECT* rect = nullptr, HRGN rgn = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE) {
        return ::RedrawWindow(m_hWnd, rect, rgn, flags);
    }
    void GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
    void GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }
    void ClientToScreen(POINT* pt) const { ::ClientToScreen(m_hWnd, pt); }
    HWND SetCapture() { return ::SetCapture(m_hWnd); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    void SetWindowText(const wchar_t* text) { ::SetWindowTextW(m_hWnd, text); }
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse) { return ::SetTimer(m_hWnd, id, elapse, nullptr); }
    LRESULT SendMessage(UINT msg, WPARAM w = 0, LPARAM l = 0) { return ::SendMessageW(m_hWnd, msg, w, l); }
    BOOL ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
    BOOL SetWindowPos(HWND after, int x, int y, int cx, int cy, UINT flags) {
        return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, flags);
    }

protected:
    // Message dispatch; the default of every handler is Default().
    virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT Default();
    virtual void PostNcDestroy() {}

    virtual void OnPaint() { Default(); }
    virtual BOOL OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
    virtual HCURSOR OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
    virtual void OnTimer(UINT_PTR) { Default(); }
    virtual void OnLButtonDown(UINT, CPoint) { Default(); }
    virtual void OnLButtonUp(UINT, CPoint) { Default(); }
    virtual void OnLButtonDblClk(UINT, CPoint) { Default(); }
    virtual void OnMouseMove(UINT, CPoint) { Default(); }
    virtual void OnNcLButtonDown(UINT, CPoint) { Default(); }
    virtual BOOL OnNcActivate(BOOL) { return static_cast<BOOL>(Default()); }
    virtual void OnActivateApp(BOOL, DWORD) { Default(); }
    virtual BOOL OnDeviceChange(UINT, DWORD_PTR) { return static_cast<BOOL>(Default()); }
    virtual BOOL OnCommand(WPARAM, LPARAM) { return static_cast<BOOL>(Default()); }

    void Attach(HWND hwnd);  // binds this object to a window
    WNDPROC m_pfnSuper = nullptr;
};

// A dialog made from a template resource. DoModal runs its own message loop, so that
// PreTranslateMessage sees every queued message; the dialog ends when EndDialog is
// called (the caption's close button leads there through IDCANCEL), and DoModal then
// destroys the window through the virtual DestroyWindow.
class CDialog : public CWnd {
public:
    CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

    virtual INT_PTR DoModal();
    void EndDialog(int result);
    virtual BOOL OnInitDialog() { return TRUE; }
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    bool m_bEnded = false;
    INT_PTR m_nModalResult = -1;
};

// ---------------------------------------------------------------- application

class CWinApp {
public:
    CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;
    virtual ~CWinApp();

    // Called once by the entry function; FALSE ends the process.
    virtual BOOL InitInstance() { return TRUE; }
    CWnd* m_pMainWnd = nullptr;
    HINSTANCE m_hInstance = nullptr;
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
// Registers a window class whose procedure is CWnd::WndProc when the class gives none.
BOOL AfxRegisterClass(WNDCLASSW* wndClass);
// The framework's entry point, called by wWinMain.
int AfxWinMain(HINSTANCE instance);
