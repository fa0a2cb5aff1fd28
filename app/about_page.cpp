// The About page's set-up, shared by both builds: the tool icon, and the reading of a
// driver file's product version. What the page shows is each build's own.
#include <memory>
#include <new>
#include <string>

#include "app/quorvel_dlg.h"
#include "skin/gdiplus_context.h"

void CQuorvelDlg::InitAboutPage() {
    m_pToolIconImage = LoadSkinImage(AfxGetInstanceHandle(), L"tool-icon");
    RefreshVersionInfo();
}

namespace {

// The text of one StringFileInfo value, bounded by the version block: the length that
// VerQueryValueW reports is the file's word, not ours.
bool QueryVersionText(const BYTE* block, size_t size, const wchar_t* subBlock, CString& out) {
    void* value = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(block, subBlock, &value, &length) || !value || length == 0)
        return false;
    const BYTE* at = static_cast<const BYTE*>(value);
    if (at < block || at >= block + size) return false;
    const size_t room = static_cast<size_t>(block + size - at) / sizeof(wchar_t);
    const wchar_t* chars = static_cast<const wchar_t*>(value);
    size_t count = 0;
    while (count < room && count < length && chars[count] != 0) ++count;
    if (count == 0) return false;
    out = std::wstring(chars, count).c_str();
    return true;
}

}  // namespace

void CQuorvelDlg::ReadProductVersion(int slot, const wchar_t* path) {
    if (slot < 0 || slot >= static_cast<int>(sizeof(m_strVersions) / sizeof(m_strVersions[0])))
        return;
    HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        m_strVersions[slot].Empty();
        return;
    }
    ::CloseHandle(file);

    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path, &ignored);
    if (size == 0) return;  // no version resource: the slot keeps what it had
    std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[size]());
    if (!block) return;
    CString found;
    if (::GetFileVersionInfoW(path, 0, size, block.get())) {
        if (!QueryVersionText(block.get(), size, L"\\StringFileInfo\\040904B0\\ProductVersion",
                              found))
            QueryVersionText(block.get(), size, L"\\StringFileInfo\\04090000\\ProductVersion",
                             found);
    }
    m_strVersions[slot] = found;
}
