// The application object: single instance, the "-Auto" switch, and the localized
// strings every page draws.
#pragma once

#include "framework/framework.h"

class CQuorvelApp : public CWinApp {
public:
    BOOL InitInstance() override;

    // String `id` (resources/resource_ids.h) of the installed language's table, those
    // below IDS_ENGLISH_ONLY_BELOW from the Japanese table, NUL-terminated; an entry that
    // cannot be found gives an empty text.
    static void LoadLangString(UINT id, wchar_t* buffer);
    // IDS_LEGAL_NOTICE of the French table, whatever the installed language.
    static void LoadLegalNotice(wchar_t* buffer);
    // FALSE for Chinese, Japanese and Korean installations.
    static BOOL IsWesternLanguage();
    // TRUE for Chinese and Korean installations.
    static BOOL IsChineseOrKorean();
    // Brings a window to the foreground; nothing for a null window.
    static void ActivateWindow(HWND window);
};

// Opens `subkey` for reading (in the registry view `view`, e.g. KEY_WOW64_32KEY) and
// queries `valueName` into `data`; the caller's data stays as it was when the key or the
// value is missing.
BOOL ReadHKLMDword(HKEY root, const wchar_t* subkey, const wchar_t* valueName, void* data,
                   DWORD size, REGSAM view = 0);

// The "-Auto" user key in `commandLine`: the text after the first "-Auto" (anywhere in
// the line, the program's own path included), or null when the switch is not there.
const wchar_t* AutoUserKey(const wchar_t* commandLine);

// IDS_TITLE_FORMAT formatted with the product name into `buffer` (1024 characters): the main
// window's title, by which a second start finds the running window, and the About title.
void FormatUtilityTitle(wchar_t* buffer);

// TRUE in a 32-bit process on 64-bit Windows.
BOOL IsWow64();

// EnumFontFamiliesExW callback: sets g_bFontFound when a family's face is exactly the
// text `wantedFace` points to. Always goes on with the enumeration.
int CALLBACK FontExistsProc(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type,
                            LPARAM wantedFace);
extern int g_bFontFound;

extern CQuorvelApp theApp;
