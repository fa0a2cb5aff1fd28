// Construction, set-up and close of the main window.
#include <string.h>
#include <wchar.h>

#include "app/page_layout.h"
#include "app/product.h"
#include "app/quorvel_app.h"
#include "app/quorvel_dlg.h"
#include "device/settings_store.h"
#include "resources/resource_ids.h"
#include "skin/gdiplus_context.h"

// Sets up and closes the main window: it picks the start tab, sizes and places the window from the
// saved position, loads the skin images and fonts, fills in the title and tab captions, and saves
// the tab and position on close. The registry values read here ("Tab", "PosX", "PosY") are the
// ones WriteClosingSettings writes. The font check works through this flag: CreateDialogFonts
// clears it, and FontExistsProc sets it during the font enumeration.
int g_bFontFound = 0;

CQuorvelDlg::CQuorvelDlg(CWnd* parent) : CDialog(IDD_MAIN, parent) {
    m_hIcon = LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDI_APP));
}

CQuorvelDlg::~CQuorvelDlg() = default;

// "-Auto" always opens on its own tab; otherwise the tab the user left.
void CQuorvelDlg::InitStartTab() {
    m_nCurTab = m_bAutoRoot ? product::kAutoStartTab : 0;
    if (m_bAutoRoot) return;
    RegKeyChain keys(HKEY_CURRENT_USER, false);
    int tab = RegReadDword(keys.Open(product::kSettingsKeyPath), L"Tab");
    // The unsigned cast lets one comparison reject negative values as well as values too high: -1
    // becomes 4294967295, which fails the comparison, so the default tab stays.
    if (static_cast<unsigned>(tab) < static_cast<unsigned>(product::kTabCount)) m_nCurTab = tab;
}

void CQuorvelDlg::StartLaunchWatch() {
    m_bUserChangedTab = 0;
    m_nLaunchTick = 8;  // the first launch-request check falls on the second tick
    m_bLaunchSeen = 0;
}

void CQuorvelDlg::PlaceWindow() {
    // The window size is the client size plus the dialog frame on both sides; the height also
    // includes the caption bar.
    const int width = kClientWidth + 2 * GetSystemMetrics(SM_CXDLGFRAME);
    const int height =
        kClientHeight + 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION);
    RECT screen;
    ::GetClientRect(GetDesktopWindow(), &screen);
    RECT rc;
    GetWindowRect(&rc);

    {
        RegKeyChain keys = SettingsKeys();
        if (HKEY key = keys.Open(product::kSettingsKeyPath)) {
            // An edge past the screen's far side keeps the window off it; adding the size
            // to such an edge could wrap round onto the screen.
            int x = RegReadDword(key, L"PosX");
            if (x != kRegAbsent) {
                rc.left = x;
                // For example, a saved x of 5000 on a screen 1920 wide keeps right at 5000, so the
                // off-screen test below catches it.
                rc.right = x > screen.right ? x : x + width;
            }
            int y = RegReadDword(key, L"PosY");
            if (y != kRegAbsent) {
                rc.top = y;
                rc.bottom = y > screen.bottom ? y : y + height;
            }
        }
    }

    // A monitor since removed, or a window closed while minimized (at -32000), would
    // put the window out of reach: keep the template position then.
    const bool offScreen = rc.left > screen.right || rc.right < screen.left ||
                           rc.top > screen.bottom || rc.bottom < screen.top;
    // SWP_NOMOVE keeps the template position but still applies the computed size.
    if (offScreen)
        SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE);
    else
        SetWindowPos(nullptr, rc.left, rc.top, width, height, SWP_NOZORDER);
}

void CQuorvelDlg::RegisterPopMenuClass() {
    WNDCLASSW wc{};
    wc.style = 0;
    wc.lpfnWndProc = &CWnd::WndProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"MixerPopMenu";
    AfxRegisterClass(&wc);
}

void CQuorvelDlg::LoadLogoImage() {
    m_pLogoImage = LoadSkinImage(AfxGetInstanceHandle(), L"logo");
}

void CQuorvelDlg::LoadTabImages() {
    HMODULE module = AfxGetInstanceHandle();
    static const wchar_t* const kTabNames[TabImageCount] = {
        L"tab_L_on", L"tab_C_on", L"tab_C_off", L"tab_R_on", L"tab_R_off"};
    for (int i = 0; i < TabImageCount; ++i) m_pTabImages[i] = LoadSkinImage(module, kTabNames[i]);
    static const wchar_t* const kEndNames[TabEndImageCount] = {
        L"tab_L-end_on", L"tab_L-end_off", L"tab_R-end_on", L"tab_R-end_off"};
    for (int i = 0; i < TabEndImageCount; ++i)
        m_pTabEndImages[i] = LoadSkinImage(module, kEndNames[i]);
}

void CQuorvelDlg::CreateDialogFonts() {
    wchar_t face[1024];
    CQuorvelApp::LoadLangString(IDS_LABEL_FACE, face);
    // An empty language string falls back to Arial.
    if (!face[0]) wcscpy(face, L"Arial");

    // FontExistsProc only ever sets the flag, so it has to be cleared here; otherwise a 1 left
    // from an earlier call would skip the fallback below.
    g_bFontFound = 0;
    {
        CClientDC dc(this);
        LOGFONTW all{};
        all.lfCharSet = DEFAULT_CHARSET;
        // DEFAULT_CHARSET with an empty face name enumerates every installed family; the wanted
        // face goes in as lParam.
        EnumFontFamiliesExW(dc, &all, &FontExistsProc, reinterpret_cast<LPARAM>(face), 0);
    }
    if (!g_bFontFound) {
        LOGFONTW gui{};
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(gui), &gui);
        // wcsncpy does not add a terminator when the source fills the count, so the next line ends
        // the string.
        wcsncpy(face, gui.lfFaceName, LF_FACESIZE);
        face[LF_FACESIZE - 1] = 0;
    }

    auto make = [](CFont& font, int height, int weight, const wchar_t* name) {
        font.CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_DONTCARE, name);
    };
    // A negative height picks the font by character height rather than cell height.
    const int weight = CQuorvelApp::IsChineseOrKorean() ? FW_BOLD : FW_NORMAL;
    make(m_fontArial48, -48, FW_NORMAL, L"Arial");
    make(m_fontLabel48, -48, weight, face);
    make(m_fontLabel52, -52, weight, face);
}

void CQuorvelDlg::SetTitleAndTabCaptions() {
    wchar_t title[1024];
    FormatUtilityTitle(title);
    SetWindowText(title);

    for (int i = 0; i < product::kTabCount; ++i) {
        wchar_t caption[1024];
        CQuorvelApp::LoadLangString(IDS_TAB_FIRST + product::kTabPages[i], caption);
        // At most slot - 1 characters are copied and the last slot is zeroed, so a long caption is
        // cut short but always terminated.
        const size_t slot = sizeof(m_szTabCaptions[i]) / sizeof(m_szTabCaptions[i][0]);
        wcsncpy(m_szTabCaptions[i], caption, slot - 1);
        m_szTabCaptions[i][slot - 1] = 0;
    }
}

void CQuorvelDlg::LoadListShadow() {
    static const wchar_t* const kNames[ShadowCount] = {
        L"PLDWN_SHADOW_LU", L"PLDWN_SHADOW_CU", L"PLDWN_SHADOW_RU", L"PLDWN_SHADOW_LC",
        L"PLDWN_SHADOW_RC", L"PLDWN_SHADOW_LD", L"PLDWN_SHADOW_CD", L"PLDWN_SHADOW_RD"};
    HMODULE module = AfxGetInstanceHandle();
    for (int i = 0; i < ShadowCount; ++i) m_pListShadow[i] = LoadSkinImage(module, kNames[i]);
}

void CQuorvelDlg::WriteClosingSettings() {
    RegKeyChain keys = SettingsKeys();
    HKEY productKey = keys.OpenProductKeyCreating(product::kProductKey);
    // If the product key can neither be opened nor created, nothing is saved.
    if (!productKey) return;
    RegWriteDword(productKey, L"Tab", static_cast<DWORD>(m_nCurTab));
    RECT rc;
    GetWindowRect(&rc);
    RegWriteDword(productKey, L"PosX", static_cast<DWORD>(rc.left));
    RegWriteDword(productKey, L"PosY", static_cast<DWORD>(rc.top));
    RegWriteDword(productKey, L"AsioConfigLaunch", 0);
}

int CALLBACK FontExistsProc(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM wantedFace) {
    if (wcscmp(font->lfFaceName, reinterpret_cast<const wchar_t*>(wantedFace)) == 0)
        g_bFontFound = 1;
    // wcscmp is case-sensitive, so the flag is set only when a family name matches exactly.
    return 1;  // go on to the end
}

BOOL IsWow64() {
    using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);
    BOOL wow64 = FALSE;
    auto fn = reinterpret_cast<IsWow64ProcessFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "IsWow64Process")));
    // If IsWow64Process is not exported, wow64 stays FALSE and the process counts as not running
    // under WOW64; a failing call also returns FALSE.
    if (fn && !fn(GetCurrentProcess(), &wow64)) return FALSE;
    return wow64 != FALSE;
}
