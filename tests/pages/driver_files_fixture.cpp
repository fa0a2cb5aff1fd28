/*
 * Sets up the kernel-driver and ASIO-driver files in the wine prefix for a test and puts them back
 * afterwards. The constructor fixes both target paths, makes sure system32/drivers exists and
 * reads each current file into memory. The destructor writes each saved copy back, or deletes the
 * file if it was not there before. Set, SetWithoutVersion and SetVersionBlock copy the file's
 * source over the target and then change its version resource.
 */
#include "tests/pages/driver_files_fixture.h"

#include "sim/asio_driver/asio_standin.h"
#include "sim/driver_files/version_resource.h"
#include "tests/e2e/harness.h"

namespace pages {
namespace {

std::wstring Windows() { return e2e::BuildDir() + L"/wineprefix/drive_c/windows"; }

// A zero-length file skips ReadFile and counts as read with got 0. A file that cannot be opened
// returns false, which the constructor takes to mean the file did not exist.
bool ReadAll(const std::wstring& path, std::vector<char>* out) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD size = GetFileSize(file, nullptr), got = 0;
    out->resize(size);
    BOOL ok = size == 0 || ReadFile(file, out->data(), size, &got, nullptr);
    CloseHandle(file);
    return ok && got == size;
}

bool WriteAll(const std::wstring& path, const std::vector<char>& data) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD put = 0;
    // Empty data writes nothing, but the file is still created empty because of CREATE_ALWAYS.
    BOOL ok = data.empty() ||
              WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &put, nullptr);
    CloseHandle(file);
    return ok && put == data.size();
}

// What each file is made from: the kernel driver stand-in, and the stand-in ASIO driver
// as built.
std::wstring Source(DriverFiles::File file) {
    if (file == DriverFiles::Asio) return sim::BuiltAsioDriverPath();
    return e2e::BuildDir() + L"/sim/driver_files/kernel-driver-stub.sys";
}

}  // namespace

std::wstring DriverFiles::KernelPath() {
    return Windows() + L"/system32/drivers/TKV-LUMIAudio64.sys";
}

std::wstring DriverFiles::AsioPath() { return Windows() + L"/syswow64/TKV-LUMI_ASIO.dll"; }

DriverFiles::DriverFiles() {
    m_path[Kernel] = KernelPath();
    m_path[Asio] = AsioPath();
    CreateDirectoryW((Windows() + L"/system32/drivers").c_str(), nullptr);
    // A file that exists but fails to read is also marked as not existing, so the destructor
    // deletes it.
    for (int f = 0; f < 2; ++f) m_existed[f] = ReadAll(m_path[f], &m_saved[f]);
}

DriverFiles::~DriverFiles() {
    for (int f = 0; f < 2; ++f) {
        if (m_existed[f])
            WriteAll(m_path[f], m_saved[f]);
        else
            DeleteFileW(m_path[f].c_str());
    }
}

bool DriverFiles::Set(File file, const wchar_t* version, const wchar_t* table) {
    if (!version) {
        DeleteFileW(m_path[file].c_str());
        // Success means the file is gone afterwards, so a file that was already missing also
        // counts as success.
        return GetFileAttributesW(m_path[file].c_str()) == INVALID_FILE_ATTRIBUTES;
    }
    // FALSE lets the copy overwrite a file already at the target.
    if (!CopyFileW(Source(file).c_str(), m_path[file].c_str(), FALSE)) return false;
    return driver_files::WriteProductVersion(m_path[file].c_str(), version, table) != FALSE;
}

bool DriverFiles::SetWithoutVersion(File file) {
    if (!CopyFileW(Source(file).c_str(), m_path[file].c_str(), FALSE)) return false;
    return driver_files::RemoveVersionResource(m_path[file].c_str()) != FALSE;
}

bool DriverFiles::SetVersionBlock(File file, const std::vector<BYTE>& block) {
    if (!CopyFileW(Source(file).c_str(), m_path[file].c_str(), FALSE)) return false;
    return driver_files::WriteVersionBlock(m_path[file].c_str(), block) != FALSE;
}

}  // namespace pages
