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

RegKeyChain CQuorvelDlg::SettingsKeys() { return RegKeyChain(OpenSettingsRoot(), m_bAutoRoot != 0); }

DWORD CQuorvelDlg::ReadAsioConfigLaunch() {
    // Even the reader creates the maker and product keys when they are missing.
    RegKeyChain keys = SettingsKeys();
    const int read = RegReadDword(keys.OpenProductKeyCreating(product::kProductKey),
                                  L"AsioConfigLaunch");
    return read == kRegAbsent ? 0 : static_cast<DWORD>(read);
}
