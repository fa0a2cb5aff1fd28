// The settings root of the dialog: the current user's hive, or the hive of the user
// named after "-Auto".
#include <wchar.h>

#include "app/product.h"
#include "app/quorvel_dlg.h"
#include "device/settings_store.h"

void CQuorvelDlg::SetAutoRoot(const wchar_t* userSid) {
    m_pszUserSid = userSid;
    m_bAutoRoot = 1;
}

HKEY CQuorvelDlg::OpenSettingsRoot() {
    if (!m_bAutoRoot) return HKEY_CURRENT_USER;
    // The text after "-Auto" names one key directly under HKEY_USERS; a backslash would
    // let it reach any nested key there, so such a name names no user.
    if (!m_pszUserSid || wcschr(m_pszUserSid, L'\\')) return nullptr;
    return RegOpenKeyAll(HKEY_USERS, m_pszUserSid);
}

void CQuorvelDlg::CloseSettingsRoot(HKEY root) {
    if (m_bAutoRoot) RegCloseKeySafe(root);
}

DWORD CQuorvelDlg::ReadAsioConfigLaunch() {
    HKEY root = OpenSettingsRoot();
    HKEY software = RegOpenKeyAll(root, L"SOFTWARE");
    if (!software) {
        CloseSettingsRoot(root);
        return 0;
    }
    HKEY maker = RegOpenKeyAll(software, L"Corvane");
    if (!maker) maker = RegCreateKeyAll(software, L"Corvane");
    if (!maker) {
        RegCloseKeySafe(software);
        CloseSettingsRoot(root);
        return 0;
    }
    DWORD value = 0;
    HKEY productKey = RegOpenKeyAll(maker, product::kProductKey);
    if (!productKey) productKey = RegCreateKeyAll(maker, product::kProductKey);
    if (productKey) {
        int read = RegReadDword(productKey, L"AsioConfigLaunch");
        value = read == kRegAbsent ? 0 : static_cast<DWORD>(read);
        RegCloseKeySafe(productKey);
    }
    RegCloseKeySafe(maker);
    RegCloseKeySafe(software);
    CloseSettingsRoot(root);
    return value;
}
