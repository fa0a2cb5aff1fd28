/*
 * Window objects are found from their HWND through a window property. Every message of a
 * registered class, or of a subclassed dialog, enters CWnd::WndProc, which records the message in
 * a thread-local frame so that Default can forward it and then dispatches it to virtual handlers.
 * Modal dialogs pump their own loop until EndDialog sets a flag. AfxWinMain runs the main loop for
 * the one application object recorded by CWinApp's constructor.
 */
#include "framework/framework.h"

namespace {

// Set by the CWinApp constructor; without it AfxWinMain returns 1.
CWinApp* g_pApp = nullptr;
const wchar_t kWndProp[] = L"QuorvelCWnd";

// The message whose handler runs now, innermost first. It lives on the stack of the
// window procedure, not in the window object, so a handler may delete its own object
// (a pull-down list closed by its own click) without the framework touching it after.
struct MessageFrame {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};
thread_local const MessageFrame* t_currentMessage = nullptr;

}  // namespace

// ---------------------------------------------------------------- GDI

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}

CDC::~CDC() { DeleteDC(); }

BOOL CDC::CreateCompatibleDC(CDC* other) {
    DeleteDC();
    m_hDC = ::CreateCompatibleDC(other ? other->m_hDC : nullptr);
    // Only a DC made here is owned and deleted by DeleteDC; an attached one is left to whoever
    // lent it.
    m_bOwned = m_hDC != nullptr;
    return m_hDC != nullptr;
}

BOOL CDC::DeleteDC() {
    BOOL ok = FALSE;
    if (m_hDC && m_bOwned) ok = ::DeleteDC(m_hDC);
    m_hDC = nullptr;
    m_bOwned = false;
    return ok;
}

void CDC::FillSolidRect(int x, int y, int w, int h, COLORREF colour) {
    RECT rc = {x, y, x + w, y + h};
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(m_hDC, &rc, brush);
    ::DeleteObject(brush);
}

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd->m_hWnd) { Attach(::BeginPaint(m_hWnd, &m_ps)); }

CPaintDC::~CPaintDC() {
    ::EndPaint(m_hWnd, &m_ps);
    Detach();
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd->m_hWnd) { Attach(::GetDC(m_hWnd)); }

// Detach hands the DC to ReleaseDC and leaves the base destructor nothing to delete.
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

// ---------------------------------------------------------------- CWnd

CWnd::~CWnd() {
    // With the property gone, later messages to a surviving window find no object and fall to
    // DefWindowProcW.
    if (m_hWnd) ::RemovePropW(m_hWnd, kWndProp);
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    return hwnd ? static_cast<CWnd*>(::GetPropW(hwnd, kWndProp)) : nullptr;
}

void CWnd::Attach(HWND hwnd) {
    m_hWnd = hwnd;
    ::SetPropW(hwnd, kWndProp, this);
}

BOOL CWnd::CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* windowName,
                    DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // The object travels as the creation parameter; WndProc binds it at WM_NCCREATE.
    HWND hwnd = ::CreateWindowExW(exStyle, className, windowName, style, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top,
                                  parent ? parent->m_hWnd : nullptr,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                  AfxGetInstanceHandle(), this);
    return hwnd != nullptr;
}

BOOL CWnd::DestroyWindow() { return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE; }

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CALLBACK CWnd::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = FromHandlePermanent(hwnd);
    // Messages sent before WM_NCCREATE find no object and reach DefWindowProcW below.
    if (!wnd && msg == WM_NCCREATE) {
        wnd = static_cast<CWnd*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        if (wnd) {
            wnd->Attach(hwnd);
            // A registered class has nothing beneath the framework's procedure, so Default
            // forwards to DefWindowProcW.
            wnd->m_pfnSuper = ::DefWindowProcW;
        }
    }
    if (!wnd) return ::DefWindowProcW(hwnd, msg, wParam, lParam);

    const MessageFrame frame = {msg, wParam, lParam};
    const MessageFrame* outer = t_currentMessage;
    // Restoring the outer frame afterwards keeps an enclosing handler's Default forwarding its own
    // message.
    t_currentMessage = &frame;
    LRESULT result = wnd->WindowProc(msg, wParam, lParam);
    t_currentMessage = outer;
    // A handler may have destroyed its window and deleted its object (a pull-down
    // list's mouse-up closes the list): then nothing of the object is touched again.
    if (FromHandlePermanent(hwnd) != wnd) return result;

    // WM_NCDESTROY is the window's last message; the object is unbound and its handle cleared
    // before PostNcDestroy, which may then delete it.
    if (msg == WM_NCDESTROY) {
        ::RemovePropW(hwnd, kWndProp);
        wnd->m_hWnd = nullptr;
        wnd->PostNcDestroy();
    }
    return result;
}

// Handlers run one inside the other only through nested messages, each finishing
// before the outer one goes on, so the innermost frame is the caller's message.
LRESULT CWnd::Default() {
    // Outside any handler there is no message to forward, so the answer is 0.
    if (!t_currentMessage) return 0;
    return ::CallWindowProcW(m_pfnSuper ? m_pfnSuper : ::DefWindowProcW, m_hWnd,
                             t_currentMessage->msg, t_currentMessage->wParam,
                             t_currentMessage->lParam);
}

LRESULT CWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: {
        CDC dc;
        // The DC belongs to the system: it is attached without ownership and detached before the
        // wrapper goes.
        dc.Attach(reinterpret_cast<HDC>(wParam));
        BOOL erased = OnEraseBkgnd(&dc);
        dc.Detach();
        return erased;
    }
    case WM_QUERYDRAGICON: return reinterpret_cast<LRESULT>(OnQueryDragIcon());
    case WM_TIMER: OnTimer(wParam); return 0;
    // CPoint(lParam) sign-extends each coordinate, so a point left of or above the client area
    // comes out negative.
    case WM_LBUTTONDOWN: OnLButtonDown(static_cast<UINT>(wParam), CPoint(lParam)); return 0;
    case WM_LBUTTONUP: OnLButtonUp(static_cast<UINT>(wParam), CPoint(lParam)); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(static_cast<UINT>(wParam), CPoint(lParam)); return 0;
    case WM_MOUSEMOVE: OnMouseMove(static_cast<UINT>(wParam), CPoint(lParam)); return 0;
    case WM_NCLBUTTONDOWN: OnNcLButtonDown(static_cast<UINT>(wParam), CPoint(lParam)); return 0;
    case WM_NCACTIVATE: return OnNcActivate(static_cast<BOOL>(wParam));
    case WM_ACTIVATEAPP: OnActivateApp(static_cast<BOOL>(wParam), static_cast<DWORD>(lParam)); return 0;
    case WM_DEVICECHANGE: return OnDeviceChange(static_cast<UINT>(wParam), static_cast<DWORD_PTR>(lParam));
    case WM_COMMAND: OnCommand(wParam, lParam); return 0;
    default: return Default();
    }
}

// ---------------------------------------------------------------- CDialog

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT msg, WPARAM, LPARAM lParam) {
    // The object is bound only at WM_INITDIALOG; every other message is left to the dialog
    // manager.
    if (msg != WM_INITDIALOG) return FALSE;  // the dialog manager's default processing
    CDialog* dlg = reinterpret_cast<CDialog*>(lParam);
    dlg->Attach(hwnd);
    // From here on every message comes through the framework's procedure first.
    dlg->m_pfnSuper = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::WndProc)));
    // Returned straight to the dialog manager, where TRUE lets it set the default focus.
    return dlg->OnInitDialog();
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM) {
    switch (LOWORD(wParam)) {
    case IDOK: OnOK(); return TRUE;
    case IDCANCEL: OnCancel(); return TRUE;
    default: return static_cast<BOOL>(Default());
    }
}

void CDialog::EndDialog(int result) {
    m_nModalResult = result;
    // Only a flag: DoModal's loop sees it after the current message and destroys the window.
    m_bEnded = true;
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    // The dialog manager's keyboard handling (Enter, Escape, Tab).
    return m_hWnd && ::IsDialogMessageW(m_hWnd, msg);
}

INT_PTR CDialog::DoModal() {
    HWND parent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    m_bEnded = false;
    // Stays -1 when the window is destroyed without EndDialog, since the loop then stops on a null
    // m_hWnd.
    m_nModalResult = -1;
    HWND hwnd = ::CreateDialogParamW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(m_nIDTemplate),
                                     parent, &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    if (!hwnd) return -1;
    // The owner is re-enabled before the dialog is destroyed, so activation can go back to it.
    if (parent) ::EnableWindow(parent, FALSE);

    MSG msg;
    while (!m_bEnded && m_hWnd) {
        BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {  // WM_QUIT: leave, and let the outer loop see it too
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // GetMessageW's error result ends the loop.
        if (got == -1) break;
        if (!PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }

    if (parent) ::EnableWindow(parent, TRUE);
    if (m_hWnd) DestroyWindow();
    return m_nModalResult;
}

// ---------------------------------------------------------------- application

CWinApp::CWinApp() { g_pApp = this; }

CWinApp::~CWinApp() {
    if (g_pApp == this) g_pApp = nullptr;
}

CWinApp* AfxGetApp() { return g_pApp; }

HINSTANCE AfxGetInstanceHandle() {
    // Until AfxWinMain stores the instance, the executable's module handle answers.
    if (g_pApp && g_pApp->m_hInstance) return g_pApp->m_hInstance;
    return ::GetModuleHandleW(nullptr);
}

BOOL AfxRegisterClass(WNDCLASSW* wndClass) {
    if (!wndClass->lpfnWndProc) wndClass->lpfnWndProc = &CWnd::WndProc;
    if (!wndClass->hInstance) wndClass->hInstance = AfxGetInstanceHandle();
    return ::RegisterClassW(wndClass) != 0;
}

int AfxWinMain(HINSTANCE instance) {
    CWinApp* app = AfxGetApp();
    if (!app) return 1;
    app->m_hInstance = instance;
    if (!app->InitInstance()) return 0;
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // The main window, when there is one, sees each message first, for example for dialog
        // keys.
        if (!app->m_pMainWnd || !app->m_pMainWnd->PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    // After WM_QUIT this is the code given to PostQuitMessage.
    return static_cast<int>(msg.wParam);
}
