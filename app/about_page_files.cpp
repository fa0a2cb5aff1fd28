// The About page as it reads the driver versions from the driver files: the kernel
// driver's product version is shown when it equals the ASIO driver's, and otherwise the
// user is asked to reinstall the drivers.
#include <wchar.h>

#include <memory>
#include <new>
#include <string>

#include "app/page_layout.h"
#include "app/product.h"
#include "app/quorvel_app.h"
#include "app/quorvel_dlg.h"
#include "resources/resource_ids.h"
#include "skin/draw.h"

namespace {

// A node of a version block: wLength, wValueLength and wType, then its key.
struct VersionNodeHeader {
    WORD length;
    WORD valueLength;
    WORD type;
};
constexpr size_t kHeader = sizeof(VersionNodeHeader);

constexpr size_t Align4(size_t offset) { return (offset + 3) & ~size_t{3}; }

// The characters of the key of the node at `node`, or -1 when it does not end before `end`.
long KeyChars(const BYTE* block, size_t node, size_t end) {
    const wchar_t* key = reinterpret_cast<const wchar_t*>(block + node + kHeader);
    const size_t room = (end - node - kHeader) / sizeof(wchar_t);
    for (size_t k = 0; k < room; ++k)
        if (!key[k]) return static_cast<long>(k);
    return -1;
}

// The end of the node that `path` ("\\StringFileInfo\\040904B0\\ProductVersion") names,
// found the way VerQueryValueW walks the block; null when the block does not hold it
// soundly. The system trusts every length inside the block, so each node it will pass
// is checked first: its header and key within its parent, its length within its
// parent's, and the root in the Unicode form and no longer than the block.
const BYTE* VersionNodeEnd(const BYTE* block, size_t size, const wchar_t* path) {
    if (size < kHeader) return nullptr;
    const auto* root = reinterpret_cast<const VersionNodeHeader*>(block);
    // A type the Unicode form never has makes the system take the block for the old
    // 8-bit form, which it converts into room after the block.
    if (root->length < kHeader || root->length > size || root->type > 1) return nullptr;
    size_t begin = 0, end = root->length;
    while (*path == L'\\') {
        const wchar_t* name = ++path;
        while (*path && *path != L'\\') ++path;
        const long nameChars = static_cast<long>(path - name);
        const auto* parent = reinterpret_cast<const VersionNodeHeader*>(block + begin);
        const long parentKey = KeyChars(block, begin, end);
        if (parentKey < 0) return nullptr;
        // The children follow the key and the value, each on a 4-byte boundary.
        const size_t valueBytes = parent->valueLength * (parent->type ? sizeof(wchar_t) : 1);
        size_t child =
            Align4(Align4(begin + kHeader + (parentKey + 1) * sizeof(wchar_t)) + valueBytes);
        for (;;) {
            if (child + kHeader > end) return nullptr;
            const size_t length = reinterpret_cast<const VersionNodeHeader*>(block + child)->length;
            if (length < kHeader || child + length > end) return nullptr;
            const long keyChars = KeyChars(block, child, child + length);
            if (keyChars < 0) return nullptr;
            const wchar_t* key = reinterpret_cast<const wchar_t*>(block + child + kHeader);
            if (keyChars == nameChars && _wcsnicmp(key, name, nameChars) == 0) {
                begin = child;
                end = child + length;
                break;
            }
            child = Align4(child + length);
        }
    }
    return block + end;
}

// The text of one StringFileInfo value, bounded by its own node: the length that
// VerQueryValueW reports is the file's word, not ours.
bool QueryVersionText(const BYTE* block, size_t size, const wchar_t* subBlock, CString& out) {
    const BYTE* nodeEnd = VersionNodeEnd(block, size, subBlock);
    if (!nodeEnd) return false;
    void* value = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(block, subBlock, &value, &length) || !value || length == 0)
        return false;
    const BYTE* at = static_cast<const BYTE*>(value);
    if (at < block || at >= nodeEnd) return false;
    const size_t room = static_cast<size_t>(nodeEnd - at) / sizeof(wchar_t);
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

namespace {

constexpr UINT kWindowsDirChars = 260;

using Wow64DisableFn = BOOL(WINAPI*)(PVOID*);
using Wow64RevertFn = BOOL(WINAPI*)(PVOID);

// The version shown drops the build part, the last 8 characters ("1.210.000.000"
// shows as "1.210").
constexpr int kCutChars = 8;

}  // namespace

void CQuorvelDlg::RefreshVersionInfo() {
    wchar_t windowsDir[kWindowsDirChars] = L"";
    wchar_t path[1024];
    ::GetWindowsDirectoryW(windowsDir, kWindowsDirChars);

#if defined(_WIN64)
    // The 64-bit build reads what the 32-bit program reads on 64-bit Windows: the kernel
    // driver in the native system folder and the 32-bit ASIO driver file.
    wsprintfW(path, L"%s\\System32\\Drivers\\%sAudio64.sys", windowsDir,
              product::kProductName);
    ReadProductVersion(0, path);
    wchar_t systemDir32[kWindowsDirChars] = L"";
    ::GetSystemWow64DirectoryW(systemDir32, kWindowsDirChars);
    wsprintfW(path, L"%s\\%s_ASIO.dll", systemDir32, product::kProductName);
    ReadProductVersion(1, path);
#else
    if (IsWow64()) {
        // A 32-bit process sees the 32-bit system folder as System32; the kernel driver
        // lives only in the 64-bit one.
        wsprintfW(path, L"%s\\Sysnative\\Drivers\\%sAudio64.sys", windowsDir,
                  product::kProductName);
        ReadProductVersion(0, path);
        if (m_strVersions[0].IsEmpty()) {
            // Windows without the Sysnative alias: look through System32 with the
            // redirection switched off for this one read.
            HMODULE kernel = ::GetModuleHandleW(L"kernel32");
            auto disable = reinterpret_cast<Wow64DisableFn>(reinterpret_cast<void*>(
                ::GetProcAddress(kernel, "Wow64DisableWow64FsRedirection")));
            auto revert = reinterpret_cast<Wow64RevertFn>(reinterpret_cast<void*>(
                ::GetProcAddress(kernel, "Wow64RevertWow64FsRedirection")));
            if (disable && revert) {
                PVOID previous = nullptr;
                if (disable(&previous)) {
                    ::GetWindowsDirectoryW(windowsDir, kWindowsDirChars);
                    wsprintfW(path, L"%s\\System32\\Drivers\\%sAudio64.sys", windowsDir,
                              product::kProductName);
                    ReadProductVersion(0, path);
                    revert(previous);
                }
            }
        }
    } else {
        wsprintfW(path, L"%s\\System32\\Drivers\\%sAudio.sys", windowsDir, product::kProductName);
        ReadProductVersion(0, path);
    }
    wsprintfW(path, L"%s\\System32\\%s_ASIO.dll", windowsDir, product::kProductName);
    ReadProductVersion(1, path);
#endif

    m_bmpAboutTitle.DeleteObject();
    m_bmpVersionLabel.DeleteObject();
    m_bmpVersionText.DeleteObject();
    m_bmpLegalNotice.DeleteObject();

    wchar_t format[1024];
    wchar_t text[1024];
    FormatUtilityTitle(text);
    RenderTextBitmap(m_bmpAboutTitle, 0, 0, 460, 14, text, kLabelColour, kPageColour,
                     &m_fontLabel48, nullptr);
    CQuorvelApp::LoadLangString(IDS_VERSION_LABEL, text);
    RenderTextBitmap(m_bmpVersionLabel, 0, 0, 120, 14, text, kLabelColour, kPageColour,
                     &m_fontLabel48, nullptr);

    const CString& kernel = m_strVersions[0];
    if (kernel.IsEmpty() || kernel.Compare(m_strVersions[1]) != 0) {
        CQuorvelApp::LoadLangString(IDS_DRIVER_PROBLEM, text);
        RenderWrappedTextBitmap(m_bmpVersionText, 0, 0, 500, 40, text, kLabelColour, kPageColour,
                                &m_fontLabel48, 0);
        m_bVersionProblem = 1;
    } else {
        CQuorvelApp::LoadLangString(IDS_VERSION_FORMAT, format);
        const CString shortened = kernel.Left(kernel.GetLength() - kCutChars);
        wsprintfW(text, format, shortened.GetString());
        RenderTextBitmap(m_bmpVersionText, 0, 0, 390, 14, text, kLabelColour, kPageColour,
                         &m_fontLabel48, nullptr);
        m_bVersionProblem = 0;
    }

    CQuorvelApp::LoadLegalNotice(text);
    RenderTextBitmap(m_bmpLegalNotice, 0, 0, 230, 14, text, kLabelColour, kPageColour,
                     &m_fontArial48, nullptr);
}

void CQuorvelDlg::PaintAboutPage(CDC* dc) {
    HDC hdc = dc->GetSafeHdc();
    PaintAboutHeading(hdc);
    if (m_bVersionProblem) {
        DrawTextBitmap(hdc, m_bmpVersionText, 36, 236, 500, 40);
        return;
    }
    DrawTextBitmap(hdc, m_bmpVersionLabel, 35, 236, 120, 14);
    DrawTextBitmap(hdc, m_bmpVersionText, 167, 236, 390, 14);
    PaintAboutRule(dc);
}
