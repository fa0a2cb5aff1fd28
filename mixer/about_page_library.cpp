// The About page of the mixer build: the driver, utility and library versions as the
// setup library reports them, or the request to reinstall the drivers.
#include "app/page_layout.h"
#include "app/quorvel_app.h"
#include "app/quorvel_dlg.h"
#include "mixer/setup_library.h"
#include "resources/resource_ids.h"
#include "skin/draw.h"

namespace {

// Indices into m_strVersions. Slot 1 is emptied with the others below but is never filled in this
// method.
enum VersionSlot { DriverSlot = 0, UtilitySlot = 2, LibrarySlot = 3 };
// lstrcpynW copies at most 511 characters plus the terminator into the local buffer in
// renderVersion.
constexpr int kVersionChars = 512;

}  // namespace

void CQuorvelDlg::RefreshVersionInfo() {
    // Every slot is emptied first, so a getter that fails leaves its slot empty. An empty driver
    // slot then selects the problem text below.
    for (CString& slot : m_strVersions) slot.Empty();
    const wchar_t* version = nullptr;
    // Only the driver text is checked for null. The other two texts go through SetupLibText
    // instead.
    if (ZKT_GetDriverVersionText(m_nProductId, &version) == SetupLibOk && version)
        m_strVersions[DriverSlot] = version;
    version = nullptr;
    if (ZKT_GetUtilityVersionText(m_nProductId, &version) == SetupLibOk)
        m_strVersions[UtilitySlot] = SetupLibText(version);
    version = nullptr;
    if (ZKT_GetLibraryVersionText(m_nProductId, &version) == SetupLibOk)
        m_strVersions[LibrarySlot] = SetupLibText(version);

    // Each bitmap is released here before it is rendered again further down.
    for (TextBitmap* bitmap :
         {&m_bmpAboutTitle, &m_bmpUtilityVersionLabel, &m_bmpVersionLabel,
          &m_bmpLibraryVersionLabel, &m_bmpUtilityVersionText, &m_bmpVersionText,
          &m_bmpLibraryVersionText, &m_bmpLegalNotice})
        bitmap->DeleteObject();

    wchar_t format[1024];
    wchar_t text[1024];
    // Renders one unwrapped line, 14 pixels high, in the label font and colours, starting at the
    // bitmap's origin.
    auto renderLine = [&](TextBitmap& bitmap, int width, const wchar_t* line) {
        RenderTextBitmap(bitmap, 0, 0, width, 14, line, kLabelColour, kPageColour,
                         &m_fontLabel48, nullptr);
    };
    FormatUtilityTitle(text);
    renderLine(m_bmpAboutTitle, 460, text);
    CQuorvelApp::LoadLangString(IDS_UTILITY_VERSION_LABEL, text);
    renderLine(m_bmpUtilityVersionLabel, 160, text);
    CQuorvelApp::LoadLangString(IDS_VERSION_LABEL, text);
    renderLine(m_bmpVersionLabel, 160, text);
    CQuorvelApp::LoadLangString(IDS_LIBRARY_VERSION_LABEL, text);
    renderLine(m_bmpLibraryVersionLabel, 160, text);

    // ": %ws" with the version as the library hands it out. A text far longer than the
    // 390-pixel line could show is cut to what the buffer holds.
    CQuorvelApp::LoadLangString(IDS_VERSION_FORMAT, format);
    // The version is first copied into a bounded buffer, so the %ws in the format never reads more
    // than kVersionChars - 1 characters of it.
    auto renderVersion = [&](TextBitmap& bitmap, const CString& versionText) {
        wchar_t version[kVersionChars];
        lstrcpynW(version, versionText.GetString(), kVersionChars);
        wsprintfW(text, format, version);
        renderLine(bitmap, 390, text);
    };
    // If the library is loaded (state 0) but the driver getter failed, the slot is empty and the
    // reinstall request is shown. m_bVersionProblem makes PaintAboutPage draw only that wrapped
    // 500x40 bitmap.
    if (m_strVersions[DriverSlot].IsEmpty() || m_nSetupLibState != 0) {
        CQuorvelApp::LoadLangString(IDS_DRIVER_PROBLEM, text);
        RenderWrappedTextBitmap(m_bmpVersionText, 0, 0, 500, 40, text, kLabelColour, kPageColour,
                                &m_fontLabel48, 0);
        m_bVersionProblem = 1;
    } else {
        renderVersion(m_bmpVersionText, m_strVersions[DriverSlot]);
        m_bVersionProblem = 0;
    }

    CQuorvelApp::LoadLegalNotice(text);
    RenderTextBitmap(m_bmpLegalNotice, 0, 0, 230, 14, text, kLabelColour, kPageColour,
                     &m_fontArial48, nullptr);
    // These two are rendered even in the problem case, but PaintAboutPage does not draw them then.
    renderVersion(m_bmpUtilityVersionText, m_strVersions[UtilitySlot]);
    renderVersion(m_bmpLibraryVersionText, m_strVersions[LibrarySlot]);
}

void CQuorvelDlg::PaintAboutPage(CDC* dc) {
    HDC hdc = dc->GetSafeHdc();
    PaintAboutHeading(hdc);
    // Either condition draws only the problem text. It sits at the library row's y, 236.
    if (m_bVersionProblem || m_nSetupLibState != 0) {
        DrawTextBitmap(hdc, m_bmpVersionText, 36, 236, 500, 40);
        return;
    }
    // Three rows, 16 pixels apart. Labels are 160 wide at x 35, and their values are 390 wide at x
    // 207.
    DrawTextBitmap(hdc, m_bmpUtilityVersionLabel, 35, 204, 160, 14);
    DrawTextBitmap(hdc, m_bmpUtilityVersionText, 207, 204, 390, 14);
    DrawTextBitmap(hdc, m_bmpVersionLabel, 35, 220, 160, 14);
    DrawTextBitmap(hdc, m_bmpVersionText, 207, 220, 390, 14);
    DrawTextBitmap(hdc, m_bmpLibraryVersionLabel, 35, 236, 160, 14);
    DrawTextBitmap(hdc, m_bmpLibraryVersionText, 207, 236, 390, 14);
    PaintAboutRule(dc);
}
