// The two driver files of the About page in the Wine prefix, set up by a test and put
// back as they were afterwards.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace pages {

class DriverFiles {
public:
    enum File { Kernel, Asio };
    DriverFiles();  // remembers both files
    ~DriverFiles();  // and puts them back
    DriverFiles(const DriverFiles&) = delete;
    DriverFiles& operator=(const DriverFiles&) = delete;

    // The file (the kernel driver stand-in, or the stand-in ASIO driver) with this
    // ProductVersion under `table`; null: no file at all.
    bool Set(File file, const wchar_t* version, const wchar_t* table = L"040904B0");
    // The file without any version resource.
    bool SetWithoutVersion(File file);
    // The file with exactly these bytes as its version resource.
    bool SetVersionBlock(File file, const std::vector<BYTE>& block);
    const std::wstring& Path(File file) const { return m_path[file]; }

    // <prefix>\drive_c\windows\system32\drivers: the 64-bit system folder's drivers.
    static std::wstring KernelPath();
    // <prefix>\drive_c\windows\syswow64: the 32-bit system folder.
    static std::wstring AsioPath();

private:
    std::wstring m_path[2];
    bool m_existed[2] = {};
    std::vector<char> m_saved[2];
};

}  // namespace pages
