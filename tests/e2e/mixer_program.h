// The mixer build's program as the end-to-end tests run it: BRX-S4_Config.exe copied
// into a folder of its own with the stand-in setup library beside it, the variant that
// lacks two exports, or none; and mixerctl, which changes the simulated mixer.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

// <build>/sim/setup_lib/<name>.
std::wstring SetupSimFile(const std::wstring& name);

class ProgramFolder {
public:
    enum Library { None, Full, Lacking };
    explicit ProgramFolder(Library library);
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;
    std::wstring Program() const { return m_path + L"/BRX-S4_Config.exe"; }
    // A file of the folder, removed with it.
    std::wstring File(const std::wstring& name);

private:
    void Copy(const std::wstring& from, const wchar_t* name);
    std::wstring m_path;
    std::vector<std::wstring> m_files;
};

// With no window manager on the test display, Wine waits two seconds for one to
// confirm every window the program takes down (each pull-down list included), and the
// screen keeps the list's place black meanwhile: this key leaves the program's windows
// to Wine alone.
inline constexpr wchar_t kBrxUnmanagedKey[] =
    L"Software\\Wine\\AppDefaults\\BRX-S4_Config.exe\\X11 Driver";

// mixerctl with its arguments; its exit code, (DWORD)-1 when it did not run to its end.
DWORD Mixerctl(const std::wstring& args);

}  // namespace e2e
