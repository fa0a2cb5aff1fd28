// A main dialog object for the skin tests: the real CQuorvelDlg, given a plain window
// of the main window's size so that it has a device context and a place on the
// screen, without running its set-up (OnInitDialog), which the frame's tests cover.
#pragma once

#include "app/quorvel_dlg.h"
#include "skin/gdiplus_context.h"

class TestDialog : public CQuorvelDlg {
public:
    TestDialog() {
        m_window = CreateWindowExW(0, L"STATIC", L"skin test", WS_POPUP, 120, 80,
                                   595, 526, nullptr, nullptr, GetModuleHandleW(nullptr),
                                   nullptr);
        m_hWnd = m_window;  // the dialog's own procedure is not bound to it
        m_fontArial48.CreateFontW(-48, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                  DEFAULT_PITCH, L"Arial");
    }
    ~TestDialog() override {
        ClosePopMenu();
        m_hWnd = nullptr;
        ::DestroyWindow(m_window);
    }

    using CQuorvelDlg::RegisterPopMenuClass;

    HWND m_window = nullptr;
};
