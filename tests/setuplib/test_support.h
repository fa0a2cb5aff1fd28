// Helpers of the setup-library tests: processes, folders, a bare dialog window, and
// the message pump of the UI thread.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app/quorvel_dlg.h"
#include "tests/e2e/harness.h"

namespace testing_support {

inline const std::wstring kBuildDir = QUORVEL_BUILD_DIR;
inline const std::wstring kMixerctl = kBuildDir + L"/sim/setup_lib/mixerctl.exe";
inline const std::wstring kLibrary = kBuildDir + L"/sim/setup_lib/CorvaneBRXSetup.dll";
inline const std::wstring kLackingLibrary =
    kBuildDir + L"/sim/setup_lib/lacking/CorvaneBRXSetup.dll";
inline const std::wstring kProbe = kBuildDir + L"/tests/setuplib/setuplib_probe.exe";

struct ProcessResult {
    DWORD exitCode = 0xFFFFFFFF;  // also when it could not start or did not end in time
    std::string output;           // stdout and stderr together
};

// Runs `commandLine` with `folder` as its current folder (the caller's when empty) and
// waits up to `timeoutMs` for it.
ProcessResult RunProcess(const std::wstring& commandLine, const std::wstring& folder,
                         DWORD timeoutMs);

// mixerctl with its arguments; its exit code.
DWORD Mixerctl(const std::wstring& arguments);

// A new empty folder under the temporary folder, deleted with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::wstring& path() const { return m_path; }
    std::wstring operator/(const std::wstring& name) const { return m_path + L"\\" + name; }

private:
    std::wstring m_path;
};

bool CopyInto(const std::wstring& file, const std::wstring& folder);
using e2e::ReadWholeFile;
std::vector<std::string> SplitLines(const std::string& text);

// An environment variable set for the life of this object, then put back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const wchar_t* name, const std::wstring& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::wstring m_name;
    std::wstring m_old;
    bool m_had = false;
};

std::wstring GetEnvironment(const wchar_t* name);

// Gives the dialog a real, shown window of this thread, without its set-up, and counts
// the paints that reach it.
bool CreateBareWindow(CQuorvelDlg& dlg);
int PaintCount(const CQuorvelDlg& dlg);

// Runs this thread's messages until `done` holds or `timeoutMs` pass; whether it held.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs);
void PumpFor(DWORD ms);

}  // namespace testing_support
