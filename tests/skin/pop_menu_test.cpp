// The pull-down list as a real window over the real dialog object, driven by its own
// messages, the keys' entry point and the real cursor.
//
// The list's rows come from the mixer pages, which are not part of this program: the
// three dialog operations that answer for them are defined here instead (the program
// then does not link the product's own), with row pictures rendered by the real text
// bitmap renderer.
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "skin/draw.h"
#include "skin/pop_menu.h"
#include "tests/skin/pixels.h"
#include "tests/skin/test_dialog.h"

namespace {

struct ListContent {
    int rows = 0;
    std::vector<std::pair<int, int>> choices;  // (kind, row) delivered
    TextBitmap pictures[2][32];                // variant 0 on blue, 1 on red
    int pictureRows = 0;
    bool closeOnChoice = false;  // the choice closes the list, as a page's handler may
} g_list;

// While on, freed blocks are filled with 0xDD and kept: a write into a deleted object
// changes the pattern, and a pointer read from one leads nowhere.
struct Quarantine {
    bool on = false;
    struct Block {
        unsigned char* data;
        size_t size;
    } blocks[256];
    int count = 0;
    bool Intact() const {
        for (int i = 0; i < count; ++i)
            for (size_t b = 0; b < blocks[i].size; ++b)
                if (blocks[i].data[b] != 0xDD) return false;
        return true;
    }
    void Release() {
        for (int i = 0; i < count; ++i) std::free(blocks[i].data);
        count = 0;
    }
} g_quarantine;

const Rgb kBody = {0xE8, 0xE8, 0xE8}, kOutline = {0x60, 0x60, 0x60},
          kHoverRow = {0x0A, 0x0A, 0x0A}, kPictureBack[2] = {{0, 0, 255}, {255, 0, 0}};

}  // namespace

int CQuorvelDlg::PopMenuRowCount(int) { return g_list.rows; }
void CQuorvelDlg::ApplyListChoice(int kind, int row) {
    g_list.choices.push_back({kind, row});
    if (g_list.closeOnChoice) ClosePopMenu();
}

void* operator new(size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
static void FreeBlock(void* p) {
    if (!p) return;
    if (g_quarantine.on && g_quarantine.count < 256) {
        const size_t size = _msize(p);
        std::memset(p, 0xDD, size);
        g_quarantine.blocks[g_quarantine.count++] = {static_cast<unsigned char*>(p), size};
        return;
    }
    std::free(p);
}
void operator delete(void* p) noexcept { FreeBlock(p); }
void operator delete(void* p, size_t) noexcept { FreeBlock(p); }
TextBitmap* CQuorvelDlg::PopMenuItemPicture(int, int variant, int row) {
    if (variant < 0 || variant > 1 || row < 0 || row >= g_list.pictureRows) return nullptr;
    return &g_list.pictures[variant][row];
}

namespace {

class PopMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        dlg.RegisterPopMenuClass();
        const wchar_t* shadows[8] = {L"PLDWN_SHADOW_LU", L"PLDWN_SHADOW_CU", L"PLDWN_SHADOW_RU",
                                     L"PLDWN_SHADOW_LC", L"PLDWN_SHADOW_RC", L"PLDWN_SHADOW_LD",
                                     L"PLDWN_SHADOW_CD", L"PLDWN_SHADOW_RD"};
        for (int i = 0; i < 8; ++i) dlg.m_pListShadow[i] = LoadSkinImage(Module(), shadows[i]);
        dlg.m_pListCheck[0] = LoadSkinImage(Module(), L"pldwn_check_normal");
        dlg.m_pListCheck[1] = LoadSkinImage(Module(), L"pldwn_check_focus");
        g_list.rows = 0;
        g_list.choices.clear();
        g_list.pictureRows = 0;
        g_list.closeOnChoice = false;
        // Keep the real cursor away from where lists open.
        SetCursorPos(1000, 10);
    }
    void TearDown() override {
        dlg.ClosePopMenu();
        for (auto* image : dlg.m_pListShadow) delete image;
        for (auto* image : dlg.m_pListCheck) delete image;
        for (auto& variant : g_list.pictures)
            for (auto& picture : variant) picture.DeleteObject();
    }
    static HMODULE Module() { return GetModuleHandleW(nullptr); }

    // Opens a list as a page does.
    CPopMenu* Open(int kind, int rows, int current, int x = 40, int y = 60) {
        g_list.rows = rows;
        dlg.ClosePopMenu();
        dlg.m_bPopMenuOpen = TRUE;
        dlg.m_nPopMenuKind = kind;
        dlg.m_pPopMenu = new CPopMenu(&dlg, x, y, kind, current);
        Pump();
        return dlg.m_pPopMenu;
    }
    static void Pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    void Move(int x, int y) {
        SendMessageW(dlg.m_pPopMenu->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    }
    // Client point of the list over row r.
    static int RowY(int r) { return 6 + 18 * r + 9; }

    TestDialog dlg;
};

TEST_F(PopMenuTest, OpensWithItsGeometryBelowTheField) {
    const struct {
        int kind, rows, width, height;
    } cases[] = {
        {PopMenuChannel, 3, 215, 18 * 3 + 31},
        {PopMenuChannel + 2, 6, 215, 18 * 6 + 31},
        {PopMenuLevel, 4, 196, 18 * 4 + 31},
        {PopMenuMidi, 16, 116, 18 * 16 + 31},
    };
    RECT dialog;
    GetWindowRect(dlg.m_window, &dialog);
    for (const auto& c : cases) {
        CPopMenu* list = Open(c.kind, c.rows, 0, 372, 183);
        ASSERT_TRUE(list && list->m_hWnd) << c.kind;
        RECT rc;
        GetWindowRect(list->m_hWnd, &rc);
        EXPECT_EQ(rc.left, dialog.left + GetSystemMetrics(SM_CXDLGFRAME) + 372 - 14) << c.kind;
        EXPECT_EQ(rc.top, dialog.top + GetSystemMetrics(SM_CYDLGFRAME) +
                              GetSystemMetrics(SM_CYCAPTION) + 183)
            << c.kind;
        EXPECT_EQ(rc.right - rc.left, c.width) << c.kind;
        EXPECT_EQ(rc.bottom - rc.top, c.height) << c.kind;
        wchar_t className[32] = {}, title[32] = {};
        GetClassNameW(list->m_hWnd, className, 32);
        GetWindowTextW(list->m_hWnd, title, 32);
        EXPECT_STREQ(className, L"MixerPopMenu");
        EXPECT_STREQ(title, L"POPMENU");
        EXPECT_EQ(GetWindowLongW(list->m_hWnd, GWL_STYLE) & (WS_POPUP | WS_VISIBLE | WS_CHILD),
                  static_cast<LONG>(WS_POPUP | WS_VISIBLE));
        EXPECT_EQ(GetWindow(list->m_hWnd, GW_OWNER), dlg.m_window);
        EXPECT_EQ(list->m_nHover, 0);
        EXPECT_FALSE(list->m_bHover);
        EXPECT_FALSE(list->m_bLeft);
    }
}

TEST_F(PopMenuTest, RowCountStaysWithinThePicturesTheDialogHolds) {
    const struct {
        int kind, answered, rows;
    } cases[] = {
        {PopMenuChannel + 1, 40, 32}, {PopMenuLevel, 9, 4},  {PopMenuMidi, 17, 16},
        {PopMenuMidi, -3, 0},         {PopMenuMidi, 0, 0},   {3, 5, 0},
        {-1, 5, 0},                   {PopMenuLevel, 1 << 30, 4},
    };
    for (const auto& c : cases) {
        CPopMenu* list = Open(c.kind, c.answered, 0);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->m_nCount, c.rows) << c.kind << " " << c.answered;
        RECT rc;
        GetWindowRect(list->m_hWnd, &rc);
        EXPECT_EQ(rc.bottom - rc.top, 18 * c.rows + 31);
    }
    // A list without rows takes keys and the mouse without effect.
    CPopMenu* empty = Open(PopMenuMidi, 0, 0);
    empty->StepSelection(1);
    empty->StepSelection(-1);
    empty->StepSelection(0);
    Move(40, 10);
    EXPECT_FALSE(empty->m_bHover);
    EXPECT_TRUE(g_list.choices.empty());
}

TEST_F(PopMenuTest, KeysHoverFirstOrLastThenWrap) {
    CPopMenu* list = Open(PopMenuMidi, 5, 2);
    list->StepSelection(1);  // the first key ignores the current row
    EXPECT_TRUE(list->m_bHover);
    EXPECT_EQ(list->m_nHover, 0);
    list->StepSelection(-1);
    EXPECT_EQ(list->m_nHover, 4);  // Up on the first wraps to the last
    list->StepSelection(1);
    EXPECT_EQ(list->m_nHover, 0);  // Down on the last wraps to the first

    list = Open(PopMenuMidi, 5, 2);
    list->StepSelection(-1);
    EXPECT_EQ(list->m_nHover, 4);
    list->StepSelection(7);  // not a step
    list->StepSelection(-2);
    EXPECT_EQ(list->m_nHover, 4);
    EXPECT_TRUE(g_list.choices.empty());
}

TEST_F(PopMenuTest, EnterDeliversTheHoveredRowOnly) {
    CPopMenu* list = Open(PopMenuMidi, 16, 3);
    list->StepSelection(0);  // nothing hovered: no choice
    EXPECT_TRUE(g_list.choices.empty());
    list->StepSelection(1);
    list->StepSelection(1);
    list->StepSelection(0);
    ASSERT_EQ(g_list.choices.size(), 1u);
    EXPECT_EQ(g_list.choices[0], std::make_pair(static_cast<int>(PopMenuMidi), 1));
    EXPECT_FALSE(list->m_bHover);
    list->StepSelection(0);  // delivered once
    EXPECT_EQ(g_list.choices.size(), 1u);
}

TEST_F(PopMenuTest, SendPairRowsEmphasiseTheirRoute) {
    // Pair 3 names a route for each of its six rows and none beyond them.
    CPopMenu* list = Open(PopMenuChannel + 2, 8, 0);
    const int expected[8] = {4, 5, 8, 9, 10, 11, -1, -1};
    for (int r = 0; r < 8; ++r) {
        dlg.m_nRouteHighlight = 99;
        list->StepSelection(1);
        EXPECT_EQ(list->m_nHover, r);
        EXPECT_EQ(dlg.m_nRouteHighlight, expected[r]) << r;
    }
    // Pairs 1 and 2: rows 2 to 5 show no route frame.
    list = Open(PopMenuChannel, 4, 0);
    list->StepSelection(-1);
    EXPECT_EQ(dlg.m_nRouteHighlight, -1);
    list->StepSelection(-1);
    list->StepSelection(-1);
    EXPECT_EQ(dlg.m_nRouteHighlight, 0);
    list = Open(PopMenuChannel + 1, 2, 0);
    list->StepSelection(1);
    EXPECT_EQ(dlg.m_nRouteHighlight, 1);
    // The level and MIDI lists set none, by key or by mouse.
    for (int kind : {static_cast<int>(PopMenuLevel), static_cast<int>(PopMenuMidi)}) {
        list = Open(kind, 4, 0);
        dlg.m_nRouteHighlight = 99;
        list->StepSelection(1);
        list->StepSelection(1);
        Move(40, RowY(3));
        EXPECT_EQ(dlg.m_nRouteHighlight, 99) << kind;
    }
    // Closing any list clears it; closing with none open does too.
    dlg.ClosePopMenu();
    EXPECT_EQ(dlg.m_nRouteHighlight, -1);
    EXPECT_EQ(dlg.m_pPopMenu, nullptr);
    EXPECT_FALSE(dlg.m_bPopMenuOpen);
    EXPECT_EQ(dlg.m_nPopMenuKind, -1);
    dlg.m_nRouteHighlight = 7;
    dlg.ClosePopMenu();
    EXPECT_EQ(dlg.m_nRouteHighlight, -1);
}

TEST_F(PopMenuTest, MouseHoverFollowsTheRowsAndTheirMargins) {
    CPopMenu* list = Open(PopMenuChannel + 2, 6, 1);
    dlg.m_nRouteHighlight = 99;
    // Entering straight onto the current row hovers it but emphasises nothing yet.
    Move(40, RowY(1));
    EXPECT_TRUE(list->m_bHover);
    EXPECT_EQ(list->m_nHover, 1);
    EXPECT_EQ(dlg.m_nRouteHighlight, 99);
    Move(40, RowY(2));
    EXPECT_EQ(list->m_nHover, 2);
    EXPECT_EQ(dlg.m_nRouteHighlight, 8);
    // The 6 pixels above the first row, the side bands and the space below the rows
    // hover nothing and drop the emphasis.
    for (POINT off : {POINT{40, 3}, POINT{10, RowY(2)}, POINT{210, RowY(2)},
                      POINT{40, 6 + 18 * 6 + 2}}) {
        Move(40, RowY(2));
        dlg.m_nRouteHighlight = 8;
        Move(off.x, off.y);
        EXPECT_FALSE(list->m_bHover) << off.x << "," << off.y;
        EXPECT_EQ(list->m_nHover, -1);
        EXPECT_TRUE(list->m_bLeft);
        EXPECT_EQ(dlg.m_nRouteHighlight, -1);
    }
    // Back onto the row it left: emphasised again.
    Move(40, RowY(2));
    EXPECT_EQ(dlg.m_nRouteHighlight, 8);
    EXPECT_FALSE(list->m_bLeft);
    // Row edges: y 6 + 18r belongs to row r.
    Move(14, 6 + 18 * 4);
    EXPECT_EQ(list->m_nHover, 4);
    Move(215 - 15, 6 + 18 * 4 - 1);
    EXPECT_EQ(list->m_nHover, 3);
}

TEST_F(PopMenuTest, MouseUpDeliversTheHoveredRowAndClosesTheList) {
    CPopMenu* list = Open(PopMenuLevel, 4, 0);
    HWND window = list->m_hWnd;
    Move(40, RowY(2));
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(40, RowY(2)));
    ASSERT_EQ(g_list.choices.size(), 1u);
    EXPECT_EQ(g_list.choices[0], std::make_pair(static_cast<int>(PopMenuLevel), 2));
    EXPECT_EQ(dlg.m_pPopMenu, nullptr);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(dlg.m_bPopMenuOpen);
    EXPECT_EQ(dlg.m_nPopMenuKind, -1);

    // Over the space above the first row: closed without a choice. A button-down does
    // nothing at all.
    list = Open(PopMenuLevel, 4, 0);
    window = list->m_hWnd;
    Move(40, 3);
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 3));
    EXPECT_EQ(dlg.m_pPopMenu, list);
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(40, 3));
    EXPECT_EQ(g_list.choices.size(), 1u);
    EXPECT_EQ(dlg.m_pPopMenu, nullptr);
    EXPECT_FALSE(IsWindow(window));

    // Through the message queue, as the pointer's release arrives.
    list = Open(PopMenuMidi, 16, 0);
    window = list->m_hWnd;
    PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(40, RowY(9)));
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(40, RowY(9)));
    Pump();
    ASSERT_EQ(g_list.choices.size(), 2u);
    EXPECT_EQ(g_list.choices[1], std::make_pair(static_cast<int>(PopMenuMidi), 9));
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(PopMenuTest, LeaveCheckDropsAHoverOnceThePointerIsOutside) {
    CPopMenu* list = Open(PopMenuChannel + 2, 6, 0);
    RECT rc;
    GetWindowRect(list->m_hWnd, &rc);
    list->StepSelection(1);
    list->StepSelection(1);
    ASSERT_EQ(dlg.m_nRouteHighlight, 5);
    // Inside the window, the bottom-right pixel included: nothing.
    SetCursorPos(rc.right - 1, rc.bottom - 1);
    list->CheckCursorLeave();
    EXPECT_TRUE(list->m_bHover);
    EXPECT_FALSE(list->m_bLeft);
    // One pixel outside: the hover and the emphasis go.
    SetCursorPos(rc.right, rc.bottom - 1);
    list->CheckCursorLeave();
    EXPECT_FALSE(list->m_bHover);
    EXPECT_TRUE(list->m_bLeft);
    EXPECT_EQ(dlg.m_nRouteHighlight, -1);
    // Once left, later checks do nothing: a key's hover (from the first row again)
    // stays, and Enter delivers it.
    list->StepSelection(1);
    list->CheckCursorLeave();
    EXPECT_TRUE(list->m_bHover);
    list->StepSelection(0);
    ASSERT_EQ(g_list.choices.size(), 1u);
    EXPECT_EQ(g_list.choices[0].second, 0);
}

// The page's handler of a choice calls the library, and a message sent to the window
// meanwhile (the application losing the activation) closes and deletes the list: the
// list must touch nothing of itself once it has handed the row over.
TEST_F(PopMenuTest, AChoiceThatClosesTheListFindsItUntouched) {
    const struct {
        const char* how;
        void (*deliver)(CPopMenu* list);
    } ways[] = {
        {"Enter", [](CPopMenu* list) { list->StepSelection(0); }},
        {"mouse-up", [](CPopMenu* list) {
             SendMessageW(list->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(40, RowY(2)));
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        g_list.choices.clear();
        CPopMenu* list = Open(PopMenuLevel, 4, 0);
        HWND window = list->m_hWnd;
        Move(40, RowY(2));
        ASSERT_TRUE(list->m_bHover);
        g_list.closeOnChoice = true;
        g_quarantine.on = true;
        way.deliver(list);
        g_quarantine.on = false;
        g_list.closeOnChoice = false;
        const bool intact = g_quarantine.Intact();
        g_quarantine.Release();
        EXPECT_TRUE(intact) << "the list was written to after it was deleted";
        ASSERT_EQ(g_list.choices.size(), 1u);
        EXPECT_EQ(g_list.choices[0], std::make_pair(static_cast<int>(PopMenuLevel), 2));
        EXPECT_EQ(dlg.m_pPopMenu, nullptr);
        EXPECT_FALSE(IsWindow(window));
        // The dialog's own close after the choice finds nothing left to close.
        dlg.ClosePopMenu();
    }
}

// Alt+F4 reaches the active list and its default handling destroys the window; the
// dialog must not keep a list that has no window.
TEST_F(PopMenuTest, AListWhoseWindowTheSystemClosesIsForgotten) {
    const struct {
        const char* how;
        void (*close)(HWND window);
    } ways[] = {
        {"system close", [](HWND w) { SendMessageW(w, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"WM_CLOSE", [](HWND w) { SendMessageW(w, WM_CLOSE, 0, 0); }},
        {"DestroyWindow", [](HWND w) { DestroyWindow(w); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        CPopMenu* list = Open(PopMenuChannel + 2, 6, 1);
        HWND window = list->m_hWnd;
        list->StepSelection(1);
        ASSERT_EQ(dlg.m_nRouteHighlight, 4);
        way.close(window);
        Pump();
        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(dlg.m_pPopMenu, nullptr);
        EXPECT_FALSE(dlg.m_bPopMenuOpen);
        EXPECT_EQ(dlg.m_nPopMenuKind, -1);
        EXPECT_EQ(dlg.m_nRouteHighlight, -1);
        // The dialog goes on as without a list: keys and closing find none.
        dlg.ClosePopMenu();
    }
    // A list closed by the dialog is not forgotten twice.
    CPopMenu* list = Open(PopMenuMidi, 3, 0);
    HWND window = list->m_hWnd;
    dlg.ClosePopMenu();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(dlg.m_pPopMenu, nullptr);
}

// ---------------------------------------------------------------- painting

void RenderPictures(TestDialog& dlg, int rows, int width) {
    g_list.pictureRows = rows;
    for (int v = 0; v < 2; ++v)
        for (int r = 0; r < rows; ++r) {
            const COLORREF back = v ? RGB(255, 0, 0) : RGB(0, 0, 255);
            dlg.RenderTextBitmap(g_list.pictures[v][r], 0, 0, width, 14, L"", 0, back,
                                 &dlg.m_fontArial48, nullptr);
        }
}

// What the list's window shows, copied from its device context.
void Capture(CPopMenu* list, DibCanvas& canvas) {
    RedrawWindow(list->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = GetDC(list->m_hWnd);
    BitBlt(canvas.dc(), 0, 0, canvas.width(), canvas.height(), dc, 0, 0, SRCCOPY);
    ReleaseDC(list->m_hWnd, dc);
}

TEST_F(PopMenuTest, PaintsBodyRowsHoverAndCheck) {
    ASSERT_TRUE(dlg.m_pListCheck[0] && dlg.m_pListCheck[1]);
    RenderPictures(dlg, 4, 65);
    CPopMenu* list = Open(PopMenuMidi, 4, 2);
    const int W = 116, H = 18 * 4 + 31, w = W - 28, h = H - 19;
    {
        DibCanvas c(W, H);
        Capture(list, c);
        // Outline on the body's edge, body colour inside.
        EXPECT_EQ(c.At(14, 0), kOutline);
        EXPECT_EQ(c.At(14 + w - 1, h - 1), kOutline);
        EXPECT_EQ(c.At(14, h - 1), kOutline);
        EXPECT_EQ(c.At(14 + 30, 3), kBody);
        EXPECT_EQ(c.At(14 + w - 3, h - 3), kBody);
        // Each row's picture in its place, all normal: none hovered. (The check mark,
        // drawn last, covers the first column of its row's picture.)
        for (int r = 0; r < 4; ++r) {
            EXPECT_EQ(c.CountNot(kPictureBack[0], 14 + 22 + 1, 8 + 18 * r, 14 + 22 + 65,
                                 8 + 18 * r + 14),
                      0)
                << r;
        }
        // The normal check mark at the current row, as the image itself reads.
        DibCanvas check(22, 18);
        DrawSkinImage(check.dc(), dlg.m_pListCheck[0], 0, 0);
        int same = 0;
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 22; ++x)
                if (c.At(15 + x, 6 + 18 * 2 + y) == check.At(x, y)) ++same;
        EXPECT_EQ(same, 22 * 18);
    }
    // Hovering the current row: the row goes dark, its picture highlighted, the check
    // focused.
    Move(40, RowY(2));
    {
        DibCanvas c(W, H);
        Capture(list, c);
        EXPECT_EQ(c.At(14 + w - 2, 6 + 18 * 2), kHoverRow);
        EXPECT_EQ(c.At(14 + w - 2, 6 + 18 * 2 + 17), kHoverRow);
        EXPECT_EQ(c.At(14 + w - 2, 6 + 18 * 2 + 18), kBody);
        EXPECT_EQ(c.At(14 + w - 1, 6 + 18 * 2 + 5), kOutline);  // the outline stays
        EXPECT_EQ(c.CountNot(kPictureBack[1], 37, 8 + 36, 36 + 65, 8 + 36 + 14), 0);
        EXPECT_EQ(c.CountNot(kPictureBack[0], 36, 8 + 18, 36 + 65, 8 + 18 + 14), 0);
        DibCanvas check(22, 18);
        DrawSkinImage(check.dc(), dlg.m_pListCheck[1], 0, 0);
        int same = 0;
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 22; ++x)
                if (c.At(15 + x, 6 + 18 * 2 + y) == check.At(x, y)) ++same;
        EXPECT_EQ(same, 22 * 18);
    }
    // Hovering another row: the normal check again.
    Move(40, RowY(0));
    {
        DibCanvas c(W, H);
        Capture(list, c);
        EXPECT_EQ(c.At(14 + w - 2, 6), kHoverRow);
        EXPECT_EQ(c.At(14 + w - 2, 6 + 36), kBody);
    }
}

TEST_F(PopMenuTest, RowsWithoutPicturesPaintTheBodyOnly) {
    // The dialog holds pictures for two rows of four.
    RenderPictures(dlg, 2, 65);
    CPopMenu* list = Open(PopMenuMidi, 4, 0);
    DibCanvas c(116, 18 * 4 + 31);
    Capture(list, c);
    EXPECT_EQ(c.CountNot(kPictureBack[0], 36, 8 + 18, 36 + 65, 8 + 18 + 14), 0);
    EXPECT_EQ(c.CountNot(kBody, 36, 8 + 36, 36 + 65, 8 + 36 + 14), 0);
    EXPECT_EQ(c.CountNot(kBody, 36, 8 + 54, 36 + 65, 8 + 54 + 14), 0);
}

TEST_F(PopMenuTest, EraseDoesNothing) {
    CPopMenu* list = Open(PopMenuMidi, 2, 0);
    HDC dc = GetDC(list->m_hWnd);
    EXPECT_EQ(SendMessageW(list->m_hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 0);
    ReleaseDC(list->m_hWnd, dc);
}

}  // namespace
