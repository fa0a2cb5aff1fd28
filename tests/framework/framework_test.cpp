// The framework's own contracts, on real windows: each handled message reaches its
// handler with its arguments decoded, the modal loop shows every queued message to
// PreTranslateMessage before anything else sees it, Enter and Escape end the dialog
// only when PreTranslateMessage lets them through, and the caption's close button ends
// DoModal through the virtual DestroyWindow.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "framework/framework.h"
#include "tests/e2e/wait_limits.h"

namespace {

// Timer ids kept apart from those the tests send directly (7 and 3), so OnTimer can tell the
// watchdog and the close timer from any other timer.
constexpr UINT_PTR kWatchdogTimer = 99;
constexpr UINT_PTR kCloseTimer = 98;

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// vsnprintf cuts output at 255 characters and still terminates the buffer, so the returned string
// is always well formed; every log entry here is far shorter.
std::string Format(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return buffer;
}

// A dialog that records what reaches it. `onInit` runs at the end of OnInitDialog;
// a watchdog timer ends the dialog should a test never close it.
class RecordingDlg : public CDialog {
public:
    // Built from dialog template 102 with no parent; TheDialogComesFromItsTemplateAndIsShown
    // expects its title to be "framework test".
    RecordingDlg() : CDialog(102, nullptr) {}

    std::function<void(RecordingDlg&)> onInit;
    std::function<int(MSG*)> pre;  // -1: the framework's own PreTranslateMessage
    std::vector<std::string> log;
    bool callBase = false;  // handlers do the default processing too
    // Counts calls to the DestroyWindow override; every close path is expected to make exactly
    // one.
    int destroyCalls = 0;
    // Whether the handle still named a live window when the override ran, so the close-path test
    // can see the override running before the window is gone.
    bool aliveInDestroy = false;
    LRESULT lastDefault = -1;

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // Ten seconds, scaled: if a test never closes the dialog, OnTimer ends it with -2 so
        // DoModal returns instead of hanging, and the tests then check that "watchdog" was never
        // logged.
        SetTimer(kWatchdogTimer, e2e::ScaledMs(10000));
        if (onInit) onInit(*this);
        return TRUE;
    }
    // Only messages at WM_APP and above are logged, by their offset: WM_APP + 2 becomes "pre:2". A
    // value of 0 or more from `pre` is returned as it stands, with TRUE eating the message and
    // FALSE passing it on without the base's dialog handling; -1 falls through to the base.
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message >= WM_APP) log.push_back(Format("pre:%u", msg->message - WM_APP));
        if (pre) {
            int r = pre(msg);
            if (r >= 0) return r;
        }
        return CDialog::PreTranslateMessage(msg);
    }
    BOOL DestroyWindow() override {
        ++destroyCalls;
        aliveInDestroy = IsWindow(m_hWnd) != FALSE;
        return CDialog::DestroyWindow();
    }

protected:
    // The "proc:" entries show which queued messages actually reached the window after
    // PreTranslateMessage; key-downs are logged with their virtual key so a kept Enter or Escape
    // can be recognised.
    LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
        if (msg >= WM_APP) log.push_back(Format("proc:%u", msg - WM_APP));
        if (msg == WM_KEYDOWN) log.push_back(Format("proc:keydown:%u", static_cast<UINT>(w)));
        return CDialog::WindowProc(msg, w, l);
    }
    void OnPaint() override {
        CPaintDC dc(this);
        log.push_back("OnPaint");
    }
    // Without callBase it answers 7 so the routing test can see the handler's own result come back
    // through SendMessageW. With callBase a nested WM_TIMER 3 is handled first, to check that the
    // base still works on WM_ERASEBKGND.
    BOOL OnEraseBkgnd(CDC* dc) override {
        log.push_back(Format("OnEraseBkgnd(%p)", static_cast<void*>(dc->GetSafeHdc())));
        if (!callBase) return 7;
        // A message handled in between must not change what Default() works on.
        SendMessage(WM_TIMER, 3);
        return CDialog::OnEraseBkgnd(dc);
    }
    HCURSOR OnQueryDragIcon() override {
        log.push_back("OnQueryDragIcon");
        // The handle 0x1234 is never used as a cursor; it only lets the routing case compare the
        // LRESULT with 0x1234.
        return reinterpret_cast<HCURSOR>(static_cast<UINT_PTR>(0x1234));
    }
    // The watchdog ends the dialog with -2. The close timer kills itself first so that it fires
    // only once, then posts the caption's close. Any other id is logged with its number.
    void OnTimer(UINT_PTR id) override {
        if (id == kWatchdogTimer) {
            log.push_back("watchdog");
            EndDialog(-2);
            return;
        }
        if (id == kCloseTimer) {
            log.push_back("close-timer");
            ::KillTimer(m_hWnd, kCloseTimer);
            ::PostMessageW(m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            return;
        }
        log.push_back(Format("OnTimer(%u)", static_cast<unsigned>(id)));
    }
    void OnLButtonDown(UINT f, CPoint p) override {
        log.push_back(Format("OnLButtonDown(%u,%ld,%ld)", f, p.x, p.y));
    }
    void OnLButtonUp(UINT f, CPoint p) override {
        log.push_back(Format("OnLButtonUp(%u,%ld,%ld)", f, p.x, p.y));
    }
    void OnLButtonDblClk(UINT f, CPoint p) override {
        log.push_back(Format("OnLButtonDblClk(%u,%ld,%ld)", f, p.x, p.y));
    }
    void OnMouseMove(UINT f, CPoint p) override {
        log.push_back(Format("OnMouseMove(%u,%ld,%ld)", f, p.x, p.y));
    }
    void OnNcLButtonDown(UINT hit, CPoint p) override {
        log.push_back(Format("OnNcLButtonDown(%u,%ld,%ld)", hit, p.x, p.y));
    }
    // Answers 5 unless callBase is set, so the routing case can tell the handler's result from the
    // default one.
    BOOL OnNcActivate(BOOL active) override {
        log.push_back(Format("OnNcActivate(%d)", active));
        return callBase ? CDialog::OnNcActivate(active) : 5;
    }
    void OnActivateApp(BOOL active, DWORD thread) override {
        log.push_back(Format("OnActivateApp(%d,%lu)", active, thread));
    }
    BOOL OnDeviceChange(UINT event, DWORD_PTR data) override {
        log.push_back(Format("OnDeviceChange(0x%x,0x%lx)", event, static_cast<unsigned long>(data)));
        // 9 is returned only so that the routing case can check that the handler's answer is
        // passed back.
        return 9;
    }
    // Logs the call, then lets the base end the dialog with IDOK; OnCancel does the same with
    // IDCANCEL.
    void OnOK() override {
        log.push_back("OnOK");
        CDialog::OnOK();
    }
    void OnCancel() override {
        log.push_back("OnCancel");
        CDialog::OnCancel();
    }
};

// An exact-match linear search; a partial string never matches.
bool Logged(const RecordingDlg& dlg, const std::string& entry) {
    for (const auto& e : dlg.log)
        if (e == entry) return true;
    return false;
}

// ---------------------------------------------------------------- routing

struct RouteCase {
    const char* name;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    std::string expectedLog;  // %p stands for the window's DC where one is passed
    // The value that SendMessageW must return for the case.
    LRESULT expectedResult;
};

TEST(FrameworkRouting, EachHandledMessageReachesItsHandlerWithDecodedArguments) {
    // Negative client coordinates come with every mouse message outside the window
    // while the mouse is captured: they must stay negative.
    const LPARAM at = MAKELPARAM(-5, 300);
    // The expected flag numbers follow the message constants: MK_LBUTTON is 1, MK_SHIFT is 4 and
    // HTCAPTION is 2.
    const std::vector<RouteCase> cases = {
        {"paint", WM_PAINT, 0, 0, "OnPaint", 0},
        {"query drag icon", WM_QUERYDRAGICON, 0, 0, "OnQueryDragIcon", 0x1234},
        {"timer", WM_TIMER, 7, 0, "OnTimer(7)", 0},
        {"button up", WM_LBUTTONUP, 0, at, "OnLButtonUp(0,-5,300)", 0},
        {"button down", WM_LBUTTONDOWN, MK_LBUTTON, at, "OnLButtonDown(1,-5,300)", 0},
        {"caption press", WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(40, 12),
         "OnNcLButtonDown(2,40,12)", 0},
        {"activate app", WM_ACTIVATEAPP, FALSE, 1234, "OnActivateApp(0,1234)", 0},
        {"mouse move", WM_MOUSEMOVE, MK_SHIFT, MAKELPARAM(594, -1), "OnMouseMove(4,594,-1)", 0},
        {"double click", WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 70),
         "OnLButtonDblClk(1,20,70)", 0},
        {"nc activate", WM_NCACTIVATE, FALSE, 0, "OnNcActivate(0)", 5},
        {"device change", WM_DEVICECHANGE, 0x8000, 0x1234, "OnDeviceChange(0x8000,0x1234)", 9},
        {"command IDOK", WM_COMMAND, IDOK, 0, "OnOK", 0},
    };
    RecordingDlg dlg;
    // Runs inside DoModal once the dialog exists, so each SendMessageW reaches the live window
    // directly. The log is cleared before every case, so exactly one entry must result. A failed
    // ASSERT_EQ only returns from this lambda and skips the remaining cases.
    dlg.onInit = [&](RecordingDlg& d) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            d.log.clear();
            LRESULT r = SendMessageW(d.m_hWnd, c.msg, c.wParam, c.lParam);
            ASSERT_EQ(d.log.size(), 1u);
            EXPECT_EQ(d.log[0], c.expectedLog);
            EXPECT_EQ(r, c.expectedResult);
        }
        // The DC of an erase reaches the handler, and its answer goes back.
        HDC dc = GetDC(d.m_hWnd);
        d.log.clear();
        EXPECT_EQ(SendMessageW(d.m_hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 7);
        EXPECT_EQ(d.log, std::vector<std::string>{Format("OnEraseBkgnd(%p)", static_cast<void*>(dc))});
        ReleaseDC(d.m_hWnd, dc);
        d.log.clear();
        // A close is posted as well, yet DoModal must still return IDOK, the code set earlier by
        // OnOK through the IDOK command.
        PostMessageW(d.m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    };
    // IDOK above ends the dialog on the next turn of the loop.
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // An IDOK result that came from the watchdog path would have shown -2; this also confirms the
    // timer never fired.
    EXPECT_FALSE(Logged(dlg, "watchdog"));
}

TEST(FrameworkRouting, DefaultWorksOnTheHandlersOwnMessageAfterANestedOne) {
    RecordingDlg dlg;
    // With callBase each handler also runs the base, so this test checks the default results
    // rather than the recorded ones.
    dlg.callBase = true;
    dlg.onInit = [](RecordingDlg& d) {
        HDC dc = GetDC(d.m_hWnd);
        // The dialog's default erase fills the background and answers non-zero; had
        // Default() replayed the nested WM_TIMER it would answer 0.
        EXPECT_NE(SendMessageW(d.m_hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 0);
        // The nested WM_TIMER was handled while the erase was still in progress.
        EXPECT_TRUE(Logged(d, "OnTimer(3)"));
        ReleaseDC(d.m_hWnd, dc);
        // With callBase the base handles the activation and must answer non-zero for TRUE.
        EXPECT_NE(SendMessageW(d.m_hWnd, WM_NCACTIVATE, TRUE, 0), 0);
        PostMessageW(d.m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// ---------------------------------------------------------------- the modal loop

TEST(FrameworkModalLoop, EveryQueuedMessageGoesToPreTranslateMessageFirst) {
    RecordingDlg dlg;
    // Only WM_APP + 2 is eaten (TRUE); -1 hands every other message to the base
    // PreTranslateMessage.
    dlg.pre = [](MSG* msg) { return msg->message == WM_APP + 2 ? TRUE : -1; };
    dlg.onInit = [](RecordingDlg& d) {
        PostMessageW(d.m_hWnd, WM_APP + 1, 0, 0);
        PostMessageW(d.m_hWnd, WM_APP + 2, 0, 0);   // eaten by PreTranslateMessage
        // A thread message carries no window handle: it still passes through PreTranslateMessage,
        // as "pre:3", but can never reach WindowProc.
        PostThreadMessageW(GetCurrentThreadId(), WM_APP + 3, 0, 0);  // no window at all
        PostMessageW(d.m_hWnd, WM_APP + 4, 0, 0);
        PostMessageW(d.m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    std::vector<std::string> seen;
    for (const auto& e : dlg.log)
        if (e.rfind("pre:", 0) == 0 || e.rfind("proc:", 0) == 0) seen.push_back(e);
    // Each message appears in posting order with its pre entry before its proc entry; 2 was eaten
    // and 3 had no window.
    const std::vector<std::string> expected = {"pre:1", "proc:1", "pre:2", "pre:3",
                                               "pre:4", "proc:4"};
    EXPECT_EQ(seen, expected);
}

struct KeyCase {
    const char* name;
    UINT vk;
    bool keptFromDialog;    // PreTranslateMessage returns FALSE for it
    bool endsDialog;
    INT_PTR result;
};

TEST(FrameworkModalLoop, EnterAndEscapeEndTheDialogOnlyWhenPreTranslateMessageLetsThem) {
    const KeyCase cases[] = {
        {"Escape through the dialog manager", VK_ESCAPE, false, true, IDCANCEL},
        {"Enter through the dialog manager", VK_RETURN, false, true, IDOK},
        {"Escape kept from the dialog", VK_ESCAPE, true, false, IDCANCEL},
        {"Enter kept from the dialog", VK_RETURN, true, false, IDCANCEL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDlg dlg;
        if (c.keptFromDialog)
            dlg.pre = [](MSG* msg) {
                // FALSE skips the base PreTranslateMessage for Enter and Escape, so the dialog
                // manager never turns them into IDOK or IDCANCEL; every other message takes -1 and
                // goes to the base.
                return msg->message == WM_KEYDOWN &&
                               (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)
                           ? FALSE
                           : -1;
            };
        dlg.onInit = [&](RecordingDlg& d) {
            // A key-down with a repeat count of 1, then its key-up with the previous-state and
            // transition bits set.
            PostMessageW(d.m_hWnd, WM_KEYDOWN, c.vk, 1);
            PostMessageW(d.m_hWnd, WM_KEYUP, c.vk, 0xC0000001);
            // Closes through the caption later, unless the key has ended the dialog.
            d.SetTimer(kCloseTimer, 300);
        };
        EXPECT_EQ(dlg.DoModal(), c.result);
        // The close timer fires only when the key left the dialog open; a kept Enter therefore
        // ends through the caption with IDCANCEL, not IDOK.
        EXPECT_EQ(Logged(dlg, "close-timer"), !c.endsDialog);
        // A kept key goes on as an ordinary key message to the window.
        EXPECT_EQ(Logged(dlg, Format("proc:keydown:%u", c.vk)), c.keptFromDialog);
        // Whether the dialog ended by key or by caption, the virtual DestroyWindow runs exactly
        // once.
        EXPECT_EQ(dlg.destroyCalls, 1);
        EXPECT_FALSE(Logged(dlg, "watchdog"));
    }
}

// ---------------------------------------------------------------- the close path

struct CloseCase {
    const char* name;
    std::function<void(RecordingDlg&)> close;
    INT_PTR result;
};

TEST(FrameworkClosePath, DoModalEndsThroughTheVirtualDestroyWindow) {
    // Both the caption close button and WM_CLOSE end the dialog as a cancel; EndDialog's code
    // comes back from DoModal unchanged.
    const std::vector<CloseCase> cases = {
        {"caption close button",
         [](RecordingDlg& d) { PostMessageW(d.m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCANCEL},
        {"WM_CLOSE", [](RecordingDlg& d) { PostMessageW(d.m_hWnd, WM_CLOSE, 0, 0); }, IDCANCEL},
        {"EndDialog", [](RecordingDlg& d) { d.EndDialog(42); }, 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDlg dlg;
        HWND hwnd = nullptr;
        dlg.onInit = [&](RecordingDlg& d) {
            // The handle is kept before closing, so that after DoModal the test can check that the
            // window itself is gone and not merely unbound.
            hwnd = d.m_hWnd;
            c.close(d);
        };
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_EQ(dlg.destroyCalls, 1);
        EXPECT_TRUE(dlg.aliveInDestroy);  // the override runs while the window exists
        // DoModal leaves the object without a handle once the window is destroyed.
        EXPECT_EQ(dlg.m_hWnd, nullptr);
        EXPECT_FALSE(IsWindow(hwnd));
        EXPECT_FALSE(Logged(dlg, "watchdog"));
    }
}

TEST(FrameworkClosePath, TheDialogComesFromItsTemplateAndIsShown) {
    RecordingDlg dlg;
    bool visible = false;
    wchar_t title[64] = {};
    dlg.onInit = [&](RecordingDlg& d) {
        GetWindowTextW(d.m_hWnd, title, 64);
        // WS_VISIBLE of the template shows it right after the set-up.
        d.SetTimer(kCloseTimer, 100);
    };
    dlg.pre = [&](MSG* msg) {
        // Visibility is read when the close timer's message comes out of the queue, about 100 ms
        // into the modal loop; returning -1 still lets that timer reach OnTimer and close the
        // dialog.
        if (msg->message == WM_TIMER && msg->wParam == kCloseTimer) visible = IsWindowVisible(msg->hwnd);
        return -1;
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_STREQ(title, L"framework test");
    EXPECT_TRUE(visible);
}

// ---------------------------------------------------------------- windows made with CreateEx

class PlainWnd : public CWnd {
public:
    std::vector<std::string> log;
    bool deleteSelfOnClick = false;

    // The object's storage is kept after delete and filled with a pattern, so the test
    // can tell whether anything wrote into it after it was deleted.
    static void* operator new(size_t size);
    static void operator delete(void* p);

protected:
    void OnTimer(UINT_PTR id) override { log.push_back(Format("OnTimer(%u)", static_cast<unsigned>(id))); }
    // Destroys the window and deletes the object from inside its own handler; the test then checks
    // that dispatch wrote nothing into the freed storage on the way back.
    void OnLButtonUp(UINT, CPoint) override {
        if (deleteSelfOnClick) {
            DestroyWindow();
            delete this;
        }
    }
    // Only logs; it does not delete the object, so the test that created it deletes it itself.
    void PostNcDestroy() override { log.push_back("PostNcDestroy"); }
};

// A single static block that every PlainWnd is placed in; each new returns it and records the
// size, so only one PlainWnd can exist at a time.
alignas(16) unsigned char g_plainStorage[4096];
size_t g_plainSize = 0;

void* PlainWnd::operator new(size_t size) {
    g_plainSize = size;
    return g_plainStorage;
}

// Nothing is freed; the recorded size is filled with 0xDD, so any later write shows up as a byte
// with a different value.
void PlainWnd::operator delete(void* p) { memset(p, 0xDD, g_plainSize); }

const wchar_t kPlainClass[] = L"FrameworkTestPlain";

void RegisterPlainClass() {
    // The class is registered once per process; later calls reuse the stored result.
    static bool done = [] {
        WNDCLASSW wc{};
        wc.lpszClassName = kPlainClass;  // no procedure: the framework's
        return AfxRegisterClass(&wc) != FALSE;
    }();
    // On failure this ASSERT returns only from this helper, so the calling test still goes on, and
    // its CreateEx then fails its own assertion.
    ASSERT_TRUE(done);
}

TEST(FrameworkWindow, CreateExBindsTheObjectAndUnbindsItAtDestruction) {
    RegisterPlainClass();
    PlainWnd* wnd = new PlainWnd;
    ASSERT_TRUE(wnd->CreateEx(0, kPlainClass, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    HWND hwnd = wnd->m_hWnd;
    ASSERT_NE(hwnd, nullptr);
    // CreateEx maps the handle to this object permanently, so messages sent to the handle reach
    // the object's handlers.
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), wnd);
    SendMessageW(hwnd, WM_TIMER, 11, 0);
    EXPECT_EQ(wnd->log, std::vector<std::string>{"OnTimer(11)"});
    EXPECT_TRUE(wnd->DestroyWindow());
    EXPECT_EQ(wnd->m_hWnd, nullptr);
    // Destruction removes the mapping and runs PostNcDestroy as the window's last step.
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
    EXPECT_EQ(wnd->log.back(), "PostNcDestroy");
    delete wnd;
}

TEST(FrameworkWindow, AHandlerMayDeleteItsOwnObject) {
    // A pull-down list is closed and deleted by the click that chose its row.
    RegisterPlainClass();
    PlainWnd* wnd = new PlainWnd;
    wnd->deleteSelfOnClick = true;
    ASSERT_TRUE(wnd->CreateEx(0, kPlainClass, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    HWND hwnd = wnd->m_hWnd;
    SendMessageW(hwnd, WM_LBUTTONUP, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    // Every byte must still be 0xDD: a single changed byte means something touched the object
    // after the handler deleted it.
    for (size_t i = 0; i < g_plainSize; ++i) {
        ASSERT_EQ(g_plainStorage[i], 0xDD) << "written at byte " << i << " after delete";
    }
}

// ---------------------------------------------------------------- the application

class NoStartApp : public CWinApp {
public:
    BOOL InitInstance() override {
        ++calls;
        // The thread message is left in the queue as proof: if the message loop ran, it would take
        // the message out.
        PostThreadMessageW(GetCurrentThreadId(), WM_APP + 9, 0, 0);
        return FALSE;
    }
    int calls = 0;
};

TEST(FrameworkApp, AFalseInitInstanceEndsWithoutRunningTheMessageLoop) {
    NoStartApp app;
    // Creating a CWinApp makes it the application that AfxGetApp returns.
    EXPECT_EQ(AfxGetApp(), &app);
    // A FALSE from InitInstance makes AfxWinMain return 0 at once.
    EXPECT_EQ(AfxWinMain(GetModuleHandleW(nullptr)), 0);
    EXPECT_EQ(app.calls, 1);
    // The loop never ran: the message posted by InitInstance is still queued.
    MSG msg;
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_APP + 9, WM_APP + 9, PM_REMOVE));
}

// ---------------------------------------------------------------- GDI owners

TEST(FrameworkGdi, ScopedSelectPutsThePreviousObjectBack) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    // A new memory DC's default bitmap and pen, kept so that each scope's exit can be compared
    // against them.
    HGDIOBJ stockBitmap = GetCurrentObject(dc, OBJ_BITMAP);
    HGDIOBJ stockPen = GetCurrentObject(dc, OBJ_PEN);
    CBitmap bitmap;
    {
        CDC screen;
        // The screen DC is attached only to make a bitmap compatible with the screen, and detached
        // before ReleaseDC so that the CDC destructor does not delete it.
        screen.Attach(GetDC(nullptr));
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 4, 4));
        ReleaseDC(nullptr, screen.Detach());
    }
    CPen pen(PS_SOLID, 1, RGB(1, 2, 3));
    {
        CScopedSelect selectBitmap(dc, bitmap);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), bitmap.GetSafeHandle());
        {
            CScopedSelect selectPen(dc, pen);
            EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen.GetSafeHandle());
        }
        // The pen's scope put back the default pen and left the outer bitmap selection in place.
        EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), stockPen);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), bitmap.GetSafeHandle());
    }
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), stockBitmap);
    // Selected out again, the bitmap can be deleted.
    EXPECT_TRUE(bitmap.DeleteObject());
}

TEST(FrameworkGdi, OwnersDeleteWhatTheyMadeAndOnlyThat) {
    HGDIOBJ brushHandle;
    {
        CBrush brush(RGB(1, 2, 3));
        brushHandle = brush.GetSafeHandle();
        EXPECT_EQ(GetObjectType(brushHandle), static_cast<DWORD>(OBJ_BRUSH));
    }
    // GetObjectType answers 0 for a deleted handle: the brush's destructor deleted what its
    // constructor made.
    EXPECT_EQ(GetObjectType(brushHandle), 0u);

    HDC made;
    {
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        // The handle is kept so it can be checked after the CDC that created it has been
        // destroyed.
        made = dc;
    }
    EXPECT_EQ(GetObjectType(made), 0u);

    HDC foreign = CreateCompatibleDC(nullptr);
    {
        CDC dc;
        dc.Attach(foreign);
    }
    // A DC that was only attached survives the CDC's destruction, so the test still has to delete
    // it itself.
    EXPECT_EQ(GetObjectType(foreign), static_cast<DWORD>(OBJ_MEMDC));
    DeleteDC(foreign);
}

}  // namespace
