// The About page's reading of the driver files, in this process on a dialog object.
// Wine maps Sysnative for every 32-bit process, so the case the fallback exists for (a
// 64-bit Windows without the Sysnative alias) cannot happen here: the test fails every
// open of a Sysnative path at the program's own import of CreateFileW. Everything else
// (the files, the version resources, switching the redirection off) is real. Sysnative
// and the redirection are the 32-bit build's alone; the 64-bit build reads the same two
// files by their native paths.
#include <gtest/gtest.h>
#include <string.h>
#include <wchar.h>

#include <functional>
#include <string>
#include <vector>

#include "app/quorvel_dlg.h"
#include "sim/asio_driver/asio_standin.h"
#include "sim/driver_files/version_resource.h"
#include "tests/e2e/harness.h"
#include "tests/pages/driver_files_fixture.h"

using pages::DriverFiles;

namespace {

using CreateFileWFn = HANDLE(WINAPI*)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD,
                                      HANDLE);
CreateFileWFn g_realCreateFile = nullptr;
bool g_failSysnative = false;
std::vector<std::wstring> g_opened;

HANDLE WINAPI CreateFileSeam(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa,
                             DWORD disposition, DWORD flags, HANDLE tmpl) {
    g_opened.push_back(path ? path : L"");
    if (g_failSysnative && path && wcsstr(path, L"\\Sysnative\\")) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return g_realCreateFile(path, access, share, sa, disposition, flags, tmpl);
}

// This program's import slot of kernel32's CreateFileW.
void** CreateFileImportSlot() {
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name;
         ++d) {
        if (_stricmp(reinterpret_cast<char*>(base + d->Name), "kernel32.dll") != 0) continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(
            base + (d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (strcmp(reinterpret_cast<char*>(byName->Name), "CreateFileW") == 0)
                return reinterpret_cast<void**>(&slots->u1.Function);
        }
    }
    return nullptr;
}

class VersionFiles : public ::testing::Test {
protected:
    void SetUp() override {
        void** slot = CreateFileImportSlot();
        ASSERT_NE(slot, nullptr);
        DWORD old = 0;
        ASSERT_TRUE(VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &old));
        g_realCreateFile = reinterpret_cast<CreateFileWFn>(*slot);
        *slot = reinterpret_cast<void*>(&CreateFileSeam);
        VirtualProtect(slot, sizeof(void*), old, &old);
        g_failSysnative = false;
        g_opened.clear();
        wchar_t dir[MAX_PATH] = L"";
        GetWindowsDirectoryW(dir, MAX_PATH);
        m_windows = dir;
    }
    void TearDown() override {
        void** slot = CreateFileImportSlot();
        DWORD old = 0;
        VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &old);
        *slot = reinterpret_cast<void*>(g_realCreateFile);
        VirtualProtect(slot, sizeof(void*), old, &old);
    }
    // Whether this thread, with its redirection as it is, sees the kernel driver file
    // through System32.
    bool System32ShowsKernelFile() {
        const std::wstring path = m_windows + L"\\System32\\Drivers\\TKV-LUMIAudio64.sys";
        HANDLE h = g_realCreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        CloseHandle(h);
        return true;
    }

    DriverFiles m_files;
    CQuorvelDlg m_dlg;
    std::wstring m_windows;
};

#if !defined(_WIN64)
TEST_F(VersionFiles, ThroughSysnativeFirst) {
    ASSERT_TRUE(m_files.Set(DriverFiles::Kernel, L"1.210.000.000"));
    ASSERT_TRUE(m_files.Set(DriverFiles::Asio, L"1.210.000.000"));
    m_dlg.RefreshVersionInfo();
    EXPECT_STREQ(m_dlg.m_strVersions[0], L"1.210.000.000");
    EXPECT_STREQ(m_dlg.m_strVersions[1], L"1.210.000.000");
    EXPECT_EQ(m_dlg.m_bVersionProblem, 0);
    const std::vector<std::wstring> expected = {
        m_windows + L"\\Sysnative\\Drivers\\TKV-LUMIAudio64.sys",
        m_windows + L"\\System32\\TKV-LUMI_ASIO.dll",
    };
    EXPECT_EQ(g_opened, expected);
}

TEST_F(VersionFiles, WithoutSysnativeReadsSystem32WithRedirectionOff) {
    ASSERT_TRUE(m_files.Set(DriverFiles::Kernel, L"1.210.000.000"));
    ASSERT_TRUE(m_files.Set(DriverFiles::Asio, L"1.210.000.000"));
    ASSERT_FALSE(System32ShowsKernelFile()) << "the 32-bit System32 has no kernel driver";
    g_failSysnative = true;
    m_dlg.RefreshVersionInfo();
    EXPECT_STREQ(m_dlg.m_strVersions[0], L"1.210.000.000");
    EXPECT_EQ(m_dlg.m_bVersionProblem, 0);
    const std::vector<std::wstring> expected = {
        m_windows + L"\\Sysnative\\Drivers\\TKV-LUMIAudio64.sys",
        m_windows + L"\\System32\\Drivers\\TKV-LUMIAudio64.sys",
        m_windows + L"\\System32\\TKV-LUMI_ASIO.dll",
    };
    EXPECT_EQ(g_opened, expected);
    // The redirection is back on: System32 is the 32-bit folder again, and the ASIO
    // driver file was read from there.
    EXPECT_FALSE(System32ShowsKernelFile());
    EXPECT_STREQ(m_dlg.m_strVersions[1], L"1.210.000.000");
}

TEST_F(VersionFiles, WithoutSysnativeAndNoFileAsksForReinstall) {
    ASSERT_TRUE(m_files.Set(DriverFiles::Kernel, nullptr));
    ASSERT_TRUE(m_files.Set(DriverFiles::Asio, L"1.210.000.000"));
    g_failSysnative = true;
    m_dlg.RefreshVersionInfo();
    EXPECT_STREQ(m_dlg.m_strVersions[0], L"");
    EXPECT_EQ(m_dlg.m_bVersionProblem, 1);
    EXPECT_FALSE(System32ShowsKernelFile());
}
#else
// The kernel driver in the native System32, and the 32-bit ASIO driver file, not the
// 64-bit driver that this build loads from System32.
TEST_F(VersionFiles, KernelDriverNativelyAndThe32BitAsioFile) {
    ASSERT_TRUE(m_files.Set(DriverFiles::Kernel, L"1.210.000.000"));
    ASSERT_TRUE(m_files.Set(DriverFiles::Asio, L"1.210.000.000"));
    m_dlg.RefreshVersionInfo();
    EXPECT_STREQ(m_dlg.m_strVersions[0], L"1.210.000.000");
    EXPECT_STREQ(m_dlg.m_strVersions[1], L"1.210.000.000");
    EXPECT_EQ(m_dlg.m_bVersionProblem, 0);
    const std::vector<std::wstring> expected = {
        m_windows + L"\\System32\\Drivers\\TKV-LUMIAudio64.sys",
        m_windows + L"\\syswow64\\TKV-LUMI_ASIO.dll",
    };
    EXPECT_EQ(g_opened, expected);
}

TEST_F(VersionFiles, NoKernelDriverAsksForReinstall) {
    ASSERT_TRUE(m_files.Set(DriverFiles::Kernel, nullptr));
    ASSERT_TRUE(m_files.Set(DriverFiles::Asio, L"1.210.000.000"));
    m_dlg.RefreshVersionInfo();
    EXPECT_STREQ(m_dlg.m_strVersions[0], L"");
    EXPECT_EQ(m_dlg.m_bVersionProblem, 1);
}
#endif

// A file without a version resource leaves the slot as the last refresh left it; a
// missing file empties it.
TEST_F(VersionFiles, FileWithoutVersionKeepsThePreviousText) {
    ASSERT_TRUE(m_files.Set(DriverFiles::Kernel, L"1.210.000.000"));
    ASSERT_TRUE(m_files.Set(DriverFiles::Asio, L"1.210.000.000"));
    m_dlg.RefreshVersionInfo();
    ASSERT_EQ(m_dlg.m_bVersionProblem, 0);

    ASSERT_TRUE(m_files.SetWithoutVersion(DriverFiles::Kernel));
    m_dlg.RefreshVersionInfo();
    EXPECT_STREQ(m_dlg.m_strVersions[0], L"1.210.000.000");
    EXPECT_EQ(m_dlg.m_bVersionProblem, 0);

    ASSERT_TRUE(m_files.Set(DriverFiles::Kernel, nullptr));
    m_dlg.RefreshVersionInfo();
    EXPECT_STREQ(m_dlg.m_strVersions[0], L"");
    EXPECT_EQ(m_dlg.m_bVersionProblem, 1);
}

// Damaged version resources of the kernel driver file, made from the sound one the
// stand-ins carry: the system's reader trusts the lengths inside the block, so a file
// whose lengths lie must read as a file without a readable version (the slot empty,
// the reinstall request shown) and nothing outside the block may be read or written.
using Block = std::vector<BYTE>;

// The offset of the node whose key is `key` (its header is the 6 bytes before it).
size_t NodeOf(const Block& b, const wchar_t* key) {
    const size_t bytes = wcslen(key) * sizeof(wchar_t);
    for (size_t at = 6; at + bytes <= b.size(); at += 2)
        if (memcmp(&b[at], key, bytes) == 0) return at - 6;
    ADD_FAILURE() << "no node of that key";
    return 0;
}

void PutWord(Block& b, size_t at, WORD w) {
    b[at] = static_cast<BYTE>(w & 0xFF);
    b[at + 1] = static_cast<BYTE>(w >> 8);
}

// Where the text of ProductVersion starts: after its key, on a 4-byte boundary.
size_t TextOf(const Block& b) {
    return (NodeOf(b, L"ProductVersion") + 6 + sizeof(L"ProductVersion") + 3) & ~size_t{3};
}

// The version resource of a built file, as the resource compiler wrote it.
Block CompiledBlock(const std::wstring& file) {
    Block block;
    HMODULE module = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HRSRC found = module ? FindResourceW(module, MAKEINTRESOURCEW(1), RT_VERSION) : nullptr;
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    if (const BYTE* bytes = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr)
        block.assign(bytes, bytes + SizeofResource(module, found));
    if (module) FreeLibrary(module);
    return block;
}

struct DamageCase {
    const char* what;
    std::function<void(Block&)> damage;
    const wchar_t* read;  // the kernel slot afterwards
};

TEST_F(VersionFiles, ADamagedVersionBlockReadsAsNoVersion) {
    const wchar_t kVersion[] = L"1.210.000.000";
    const Block compiled = CompiledBlock(sim::BuiltAsioDriverPath());
    ASSERT_FALSE(compiled.empty());
    const DamageCase cases[] = {
        {"sound", [](Block&) {}, kVersion},
        // Other values to walk past before ProductVersion.
        {"sound, as the resource compiler writes it", [&](Block& b) { b = compiled; }, kVersion},
        {"no StringFileInfo",
         [](Block& b) { b[NodeOf(b, L"StringFileInfo") + 6 + 2 * 13] = 'X'; }, L""},
        {"only the fixed part",
         [](Block& b) {
             b.resize(NodeOf(b, L"StringFileInfo"));
             PutWord(b, 0, static_cast<WORD>(b.size()));
         },
         L""},
        {"no ProductVersion in the table",
         [](Block& b) { b[NodeOf(b, L"ProductVersion") + 6] = 'X'; }, L""},
        {"an empty ProductVersion",
         [](Block& b) { PutWord(b, TextOf(b), 0); }, L""},
        {"ProductVersion of no length",
         [](Block& b) { PutWord(b, NodeOf(b, L"ProductVersion") + 2, 0); }, L""},
        {"a node of no length",
         [](Block& b) { PutWord(b, NodeOf(b, L"StringFileInfo"), 0); }, L""},
        // The rest of the block is then the zeros the reader fills in: what the file
        // holds of the text, "1.", is all there is (and differs from the other file's).
        {"cut inside the text, the lengths as before",
         [](Block& b) { b.resize(TextOf(b) + 4); }, L"1."},
        {"cut inside the text, the lengths saying so",
         [](Block& b) {
             b.resize(TextOf(b) + 4);
             const WORD n = static_cast<WORD>(b.size());
             for (const wchar_t* key : {L"VS_VERSION_INFO", L"StringFileInfo", L"040904B0",
                                        L"ProductVersion"})
                 PutWord(b, NodeOf(b, key), static_cast<WORD>(n - NodeOf(b, key)));
         },
         L"1."},
        {"the root longer than the resource",
         [](Block& b) { PutWord(b, 0, 0xFFFF); }, L""},
        {"StringFileInfo longer than the root",
         [](Block& b) { PutWord(b, NodeOf(b, L"StringFileInfo"), 0xFFF0); }, L""},
        {"ProductVersion's text said longer than the block, ended in time",
         [](Block& b) { PutWord(b, NodeOf(b, L"ProductVersion") + 2, 0xFFFF); }, kVersion},
        {"the root in the old 8-bit form",
         [](Block& b) { PutWord(b, 4, 'V'); }, L""},
        {"a block shorter than a header", [](Block& b) { b.resize(4); }, L""},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        Block block = driver_files::VersionInfoBytes(kVersion, driver_files::kUnicodeTable);
        c.damage(block);
        ASSERT_TRUE(m_files.SetVersionBlock(DriverFiles::Kernel, block));
        ASSERT_TRUE(m_files.Set(DriverFiles::Asio, kVersion));
        CQuorvelDlg dlg;
        dlg.RefreshVersionInfo();
        EXPECT_STREQ(dlg.m_strVersions[0], c.read);
        EXPECT_EQ(dlg.m_bVersionProblem, wcscmp(c.read, kVersion) == 0 ? 0 : 1);
        EXPECT_STREQ(dlg.m_strVersions[1], kVersion);
    }
}

}  // namespace
