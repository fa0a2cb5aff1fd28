// The main window: a fixed 595 x 526 dialog that paints every page itself and holds
// the state of all of them. Each page is a group of methods in a source file of its
// own; what only one build has is declared in that build's block at the end.
//
// A method marked "per build" has one definition in each build, each in its own file:
// the audio unit's in app/ (tkv_frame.cpp, tkv_lists.cpp, about_page_files.cpp, which
// only that build compiles), the mixer build's in mixer/.
#pragma once

#include "app/page_kind.h"
#include "app/product.h"
#include "framework/framework.h"
#include "skin/pop_menu.h"
#include "skin/text_bitmap.h"

namespace Gdiplus {
class Bitmap;
}
class RegKeyChain;

// A PNG skin image from the resources. Each is loaded once, at set-up, and lives for the
// whole process: the dialog never deletes one.
using SkinImage = Gdiplus::Bitmap;

inline constexpr int kMaxDevicePaths = 128;

class CQuorvelDlg : public CDialog, public PopMenuOwner {
public:
    explicit CQuorvelDlg(CWnd* parent = nullptr);
    ~CQuorvelDlg() override;

    BOOL OnInitDialog() override;   // per build: app/tkv_frame.cpp, mixer/mixer_frame.cpp
    BOOL DestroyWindow() override;  // per build: app/tkv_frame.cpp, mixer/mixer_frame.cpp
    BOOL PreTranslateMessage(MSG* msg) override;

    // ---- settings root
    void SetAutoRoot(const wchar_t* userSid);
    // "AsioConfigLaunch" under the settings key, 0 when absent or unreachable.
    DWORD ReadAsioConfigLaunch();
    // The settings root opened for one operation: HKEY_CURRENT_USER, or the "-Auto"
    // user's key (which the caller closes with RegCloseKeySafe; null when it cannot be
    // opened).
    HKEY OpenSettingsRoot();
    void CloseSettingsRoot(HKEY root);
    // A key chain on the settings root for one operation; it closes the root with its
    // keys when the root was opened for it.
    RegKeyChain SettingsKeys();

    // ---- text bitmaps
    void RenderTextBitmap(TextBitmap& bitmap, int x, int y, int width, int height,
                          const wchar_t* text, COLORREF textColour, COLORREF backColour,
                          CFont* font, int* widthCache);
    void RenderCenteredTextBitmap(TextBitmap& bitmap, int x, int y, int width, int height,
                                  const wchar_t* text, COLORREF textColour,
                                  COLORREF backColour, CFont* font);
    void RenderWrappedTextBitmap(TextBitmap& bitmap, int x, int y, int width, int height,
                                 const wchar_t* text, COLORREF textColour,
                                 COLORREF backColour, CFont* font, int rightMargin);

    // ---- pull-down list (app/dlg_pop_menu.cpp). The rows, their pictures and the
    // delivery of a choice are by kind: the mixer build's pages own every kind of list;
    // the other build opens none.
    CWnd* PopMenuWindow() override;
    Gdiplus::Bitmap* const* PopMenuShadow() override;
    Gdiplus::Bitmap* PopMenuCheck(bool focused) override;
    void ClosePopMenu() override;
    void ForgetPopMenu(CPopMenu* list) override;
    // No list from here on: the pointer, its kind and the open flag, reset together.
    void ForgetOpenList();
    // A hovered row of a send-pair list emphasises its route on MIXER OUTPUT.
    void PopMenuRowHovered(int kind, int row) override;
    void SetRouteHighlight(int routeIndex);
    // Shows the emphasis as it stands once a list has gone or dropped it (the mixer
    // build's pages; nothing in the other build).
    void RedrawEmphasis();
    // per build: app/tkv_lists.cpp, mixer/mixer_lists.cpp
    int PopMenuRowCount(int kind) override;
    void ApplyListChoice(int kind, int row) override;
    TextBitmap* PopMenuItemPicture(int kind, int variant, int row) override;

    // ---- frame: painting, input, timers
    // Timer 1 of both builds: the launch request, the ASIO page's in-use check and the
    // mixer pages' tick.
    static constexpr UINT_PTR kPollTimer = 1;
    static constexpr UINT kPollTimerMs = 100;
    void DispatchClick(UINT flags, int x, int y);  // per build, as OnInitDialog
    // The tab whose strip range holds (x, y), -1 for none (the current tab has none).
    int HitTestTabs(int x, int y) const;
    // The switch to tab t that a click on it makes, marked as the user's own.
    void SwitchToTab(int tab);
    // What every switch of tabs does, the user's and the launch request's alike: the
    // list, the emphasis and the caution go, the page is refreshed and the window
    // repainted.
    void ChangeTab(int tab);
    // The painter of the current tab's page (virtual: the benchmark times the frame
    // without it). Per build, as OnInitDialog.
    virtual void PaintCurrentPage(CDC* dc);
    void CheckAsioConfigLaunch();
    void RepaintAll() { RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }
    void Repaint(int left, int top, int right, int bottom) {
        RECT rc = {left, top, right, bottom};
        RedrawWindow(&rc, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }

    // ---- ASIO page
    void InitAsioPage();
    void RefreshAsioDriverState();
    void SetBufferStep(int step, BOOL save);
    void PollAsioInUse();
    void PaintAsioPage(CDC* dc);
    void AsioPageLButtonDown(UINT flags, int x, int y);
    void AsioPageMouseMove(UINT flags, int x, int y);
    void AsioPageLButtonUp(UINT flags, int x, int y);

    // ---- About page
    void InitAboutPage();
    // per build: app/about_page_files.cpp, mixer/about_page_library.cpp
    void RefreshVersionInfo();
    void PaintAboutPage(CDC* dc);
    // What both builds' About pages draw: the tool icon, the title and the legal notice;
    // and the rule under the version lines.
    void PaintAboutHeading(HDC dc);
    void PaintAboutRule(CDC* dc);

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    HCURSOR OnQueryDragIcon() override;
    void OnTimer(UINT_PTR id) override;  // per build, as OnInitDialog
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnNcLButtonDown(UINT hitTest, CPoint point) override;
    void OnActivateApp(BOOL active, DWORD threadId) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    BOOL OnNcActivate(BOOL active) override;
    BOOL OnDeviceChange(UINT event, DWORD_PTR data) override;  // per build, as OnInitDialog

    // Set-up steps shared by both builds' OnInitDialog.
    void PlaceWindow();
    void RegisterPopMenuClass();
    void LoadLogoImage();
    void LoadTabImages();
    void CreateDialogFonts();
    void SetTitleAndTabCaptions();
    void LoadListShadow();
    void PaintTabStrip(CDC* dc);
    void InitStartTab();
    void StartLaunchWatch();
    void WriteClosingSettings();

public:
    // ---- frame
    HICON m_hIcon = nullptr;
    CBitmap m_paintBuffer;  // what OnPaint composes the window in
    SIZE m_paintBufferSize = {0, 0};
    SkinImage* m_pLogoImage = nullptr;
    enum { TabLOn, TabCOn, TabCOff, TabROn, TabROff, TabImageCount };
    SkinImage* m_pTabImages[TabImageCount] = {};
    enum { TabLEndOn, TabLEndOff, TabREndOn, TabREndOff, TabEndImageCount };
    SkinImage* m_pTabEndImages[TabEndImageCount] = {};
    CFont m_fontArial48;
    CFont m_fontLabel48;
    CFont m_fontLabel52;
    wchar_t m_szTabCaptions[product::kTabCount][16] = {};
    int m_nCurTab = 0;
    int m_bUserChangedTab = 0;
    int m_nLaunchTick = 0;
    int m_bLaunchSeen = 0;
    const wchar_t* m_pszUserSid = nullptr;
    int m_bAutoRoot = 0;
    int m_bWow64 = 0;

    // ---- pull-down list and the mixer pages' emphasis
    CPopMenu* m_pPopMenu = nullptr;
    // The PopMenuKind of the list open on MIXER OUTPUT; none also while the MIDI list is.
    static constexpr int kNoPopMenuKind = -1;
    int m_nPopMenuKind = kNoPopMenuKind;
    BOOL m_bPopMenuOpen = FALSE;
    // The route frame MIXER OUTPUT emphasises. 12 at construction, one past the last
    // frame and so none either; the page's set-up makes it kNoRoute.
    static constexpr int kNoRoute = -1;
    int m_nRouteHighlight = 12;
    // MIXER OUTPUT's USB send pairs, and the one whose last choice the library answered
    // with its caution, as pair + 1.
    static constexpr int kSendPairCount = 3;
    static constexpr int kNoWarnedPair = 0;
    static constexpr int WarnedPairOf(int pair) { return pair + 1; }
    static constexpr int PairOfWarned(int warned) { return warned - 1; }
    int m_nWarnedPair = kNoWarnedPair;
    enum { ShadowLU, ShadowCU, ShadowRU, ShadowLC, ShadowRC, ShadowLD, ShadowCD, ShadowRD,
           ShadowCount };
    SkinImage* m_pListShadow[ShadowCount] = {};
    SkinImage* m_pListCheck[2] = {};
    // Backgrounds the mixer pages save on their first paint (null in the other build).
    CBitmap* m_pInputCautionBack = nullptr;
    CBitmap* m_pOutputCautionBack = nullptr;
    CBitmap* m_pInputPulseBack = nullptr;
    CBitmap* m_pOutputPulseBack = nullptr;

    // ---- ASIO page
    int m_nBufferStep = 4;
    // Whether the pointer is over "Standard Setting".
    static constexpr int kHoverNone = -1, kHoverButton = 0;
    int m_nButtonHover = kHoverNone;
    int m_nDragStartStep = 0;
    POINT m_ptDragStart = {0, 0};
    // What the left button holds down.
    static constexpr int kPressIdle = 0, kPressButton = 1, kPressKnob = 2;
    int m_nPressState = kPressIdle;
    BOOL m_bAsioDriverMissing = FALSE;
    BOOL m_bAsioDriverInUse = FALSE;
    SkinImage* m_pSliderLineImage = nullptr;  // "L_LINE"
    SkinImage* m_pSliderBaseImage = nullptr;
    SkinImage* m_pSliderKnobImage = nullptr;
    enum { ButtonNormal, ButtonOn, ButtonOver, ButtonStateCount };
    enum { ButtonL, ButtonC, ButtonR, ButtonPieceCount };
    SkinImage* m_pButtonImages[ButtonStateCount][ButtonPieceCount] = {};
    TextBitmap m_bmpAsioHelp;
    TextBitmap m_bmpAsioMessage;
    TextBitmap m_bmpBufferSizeLabel;
    TextBitmap m_bmpBufferSizeValue;
    TextBitmap m_bmpLatencyLabel;
    TextBitmap m_bmpLatencyValue;
    TextBitmap m_bmpMinMark;
    TextBitmap m_bmpMaxMark;
    enum { FaceNormal, FaceHover, FacePressed, FaceCount };
    TextBitmap m_bmpButtonFace[FaceCount];

    // ---- About page
    SkinImage* m_pToolIconImage = nullptr;
    CString m_strVersions[4];
    int m_bVersionProblem = 0;
    TextBitmap m_bmpAboutTitle;
    TextBitmap m_bmpVersionLabel;
    TextBitmap m_bmpVersionText;
    TextBitmap m_bmpLegalNotice;

#if defined(QUORVEL_PRODUCT_TKV_LUMI)
    // ================================================================ audio-unit build only
public:
    // The product version of the driver file at `path` into m_strVersions[slot]
    // (app/about_page_files.cpp).
    void ReadProductVersion(int slot, const wchar_t* path);
#endif

#if defined(QUORVEL_PRODUCT_BRX_S4)
    // ================================================================ mixer build only
public:
    // ---- device interfaces and driver requests
    void CollectDevicePaths();
    int SendRoutingToAll(int channel, int source);
    int SendLevelToAll(int level);
    int ReadWordFromFirst();

    // ---- setup library notifications, run on the UI thread
    void InputAudioChanged(int pair, int index);
    void BoostLevelChanged(int index);
    void MidiChannelChanged(int index);
    void UnregisterSetupCallbacks();

    // ---- choices made in the pull-down lists (mixer/mixer_lists.cpp and the pages)
    void ApplyPopMenuChoice(PopMenuKind kind, int row);
    void ApplyMidiChannelChoice(int index);
    // The label of the pull-down of list `kind` for the value it now holds: the old
    // picture goes and the library's name of the value is rendered in its place; a value
    // the library does not name leaves the label empty. True when a name was rendered.
    bool RelabelPulldown(int kind);
    // Opens a list of `kind` with its body's top-left corner at (x, y), marking row
    // `current`; no list when its window cannot be made.
    void OpenPopMenu(int kind, int x, int y, int current);

    // ---- frame of the mixer build (mixer/mixer_frame.cpp)
    void LoadMixerSharedImages();
    // One page's images, texts and state, made once at start.
    void InitPage(PageKind page);
    void RenderMixerSharedLabels();
    // Timer 2: the caution image's blink.
    static constexpr UINT_PTR kBlinkTimer = 2;
    static constexpr UINT kBlinkTimerMs = 1000;
    // Timer 1's work on the two mixer pages, and the drawing of the pulse and the blink
    // straight onto the window over the page's saved backgrounds.
    void MixerPageTick();
    void StepPulse();
    void DrawPulse();
    void BlinkCaution();
    // The connection label, the blinking caution and its saved background: the part
    // both mixer pages paint alike at (238, 169) to (344, 187).
    void PaintConnectionState(CDC* dc, CBitmap*& cautionBack);
    // The mixer picture at (378, 92), 160 x 164, its bare pixels saved once into
    // `pulseBack` for timer 1, and over it `frame` (if any) at the pulse's opacity.
    void PaintMixerPicture(CDC* dc, CBitmap*& pulseBack, SkinImage* frame);
    // A copy of the w x h pixels at (x, y) of `dc` into `*back`, made once; `back`
    // stays null when the copy cannot be made.
    void SaveBackground(CDC* dc, CBitmap*& back, int x, int y, int w, int h);

    // ---- MIXER INPUT page (mixer/mixer_input_page.cpp)
    void InitMixerInputPage();
    // What a poll of the selectors found: a request failed; no path, or no path had a
    // reading; no reading changed; a path's reading changed and became the positions shown.
    static constexpr int kPollFailed = 0, kPollNoReading = 1, kPollUnchanged = 2,
                         kPollChanged = 3;
    int PollInputSelectors();
    void RenderInputSelectorLabels();
    void PaintMixerInputPage(CDC* dc);

    // ---- MIXER OUTPUT page (mixer/mixer_output_page.cpp)
    void InitMixerOutputPage();
    void RenderOutputLabels();
    void PaintMixerOutputPage(CDC* dc);
    void MixerOutputPageLButtonDown(UINT flags, int x, int y);
    void CloseListForAnother();
    void CheckPopMenuLeave();

    // ---- MIDI page (mixer/midi_page.cpp)
    void InitMidiPage();
    void RenderMidiChannelLabel();
    void PaintMidiPage(CDC* dc);
    void MidiPageLButtonDown(UINT flags, int x, int y);

    CString m_strDevicePaths[kMaxDevicePaths];
    int m_nDevicePaths = 0;

    int m_nSetupLibState = 0;
    // What every library call carries when the library names no product: an id no
    // product has, so that a library refuses the calls rather than act on another one.
    int m_nProductId = -1;
    // Set once the callbacks are unregistered: notifications still on their way are
    // dropped from then on.
    int m_bSetupCallbacksOff = 0;
    int m_bConnected = 0;
    int m_bLastConnected = 0;
    // Where each send pair's input selector stands as the driver reads it, -1 before a
    // reading.
    static constexpr short kSelectorCd = 0, kSelectorPhono = 1, kSelectorUsb = 2;
    short m_nSelectorPos[kSendPairCount] = {-1, -1, -1};
    short m_nPathSelectorPos[kMaxDevicePaths][kSendPairCount] = {};
    int m_nChannelChoice[kSendPairCount] = {};
    int m_nLevelChoice = 0;
    int m_nMidiChannel = 0;
    int m_bCautionPhase = 0;
    int m_nPulseAlpha = 100;
    int m_nPulseStep = 0;

    // Images and labels both mixer pages draw.
    SkinImage* m_pCenterlineImage = nullptr;
    SkinImage* m_pPcImage = nullptr;
    SkinImage* m_pInputSelectorImage = nullptr;
    SkinImage* m_pMixerImage = nullptr;
    SkinImage* m_pCautionImage = nullptr;
    TextBitmap m_bmpDeckLabel[4];     // "CH A :" to "CH D :"
    TextBitmap m_bmpUsbPairLabel[kSendPairCount];  // "USB1/2 :" to "USB5/6 :"
    TextBitmap m_bmpConnectedLabel;
    TextBitmap m_bmpNotConnectedLabel;

    // ---- MIXER INPUT page
    SkinImage* m_pConnectInImage = nullptr;
    SkinImage* m_pRoutePcInGray = nullptr;
    SkinImage* m_pRouteAiInBlue = nullptr;
    SkinImage* m_pRouteAiInGray = nullptr;
    SkinImage* m_pRouteMixerInBlue = nullptr;
    SkinImage* m_pRouteMixerInGray = nullptr;
    SkinImage* m_pFrameInputSelector = nullptr;
    TextBitmap m_bmpSoftwareOutputCaption;
    TextBitmap m_bmpMixerInputCaption;
    TextBitmap m_bmpMixerChannelCaption[kSendPairCount];
    TextBitmap m_bmpInputHelp[2];
    TextBitmap m_bmpSelectorLabel[kSendPairCount];

    // ---- MIXER OUTPUT page
    SkinImage* m_pConnectOutImage = nullptr;
    SkinImage* m_pRoutePcOutGray = nullptr;
    SkinImage* m_pRouteAiOutBlue = nullptr;
    SkinImage* m_pRouteAiOutGray = nullptr;
    SkinImage* m_pRouteMixerOutBlue = nullptr;
    SkinImage* m_pRouteMixerOutGray = nullptr;
    SkinImage* m_pPulldownArrow = nullptr;
    static constexpr int kRouteFrameCount = 12;
    SkinImage* m_pRouteFrame[kRouteFrameCount] = {};
    TextBitmap m_bmpSoftwareInputCaption;
    TextBitmap m_bmpMixerOutputCaption;
    TextBitmap m_bmpOutputLevelCaption;
    TextBitmap m_bmpOutputHelp;
    TextBitmap m_bmpCautionText;

    // The pulse as timer 1 shows it, composed once per page, frame and opacity.
    static constexpr int kPulseLevels = 5;
    CBitmap m_inputPulseComposed[kPulseLevels];
    CBitmap m_outputPulseComposed[kRouteFrameCount][kPulseLevels];

    // ---- MIDI page
    TextBitmap m_bmpMidiTitle;
    TextBitmap m_bmpMidiCaption;

    // ---- About page of the mixer build
    TextBitmap m_bmpUtilityVersionLabel;
    TextBitmap m_bmpLibraryVersionLabel;
    TextBitmap m_bmpUtilityVersionText;
    TextBitmap m_bmpLibraryVersionText;

    // Pull-down labels and list row pictures ([0] normal, [1] highlighted).
    static constexpr int kSourceItemCapacity = 32;  // all three pairs together
    static constexpr int kBoostItemCapacity = 4;
    static constexpr int kMidiItemCapacity = 16;
    TextBitmap m_bmpChannelLabel[kSendPairCount];
    TextBitmap m_bmpLevelLabel;
    TextBitmap m_bmpMidiChannelLabel;
    TextBitmap m_bmpSourceItem[2][kSourceItemCapacity];
    int m_nSourceItemFirst[kSendPairCount] = {};
    TextBitmap m_bmpBoostItem[2][kBoostItemCapacity];
    TextBitmap m_bmpMidiItem[2][kMidiItemCapacity];
#endif
};
