/*
 * Gives each mixer test a folder of its own holding the program and, depending on Library, no
 * setup library, the full one or the lacking one, and runs mixerctl. ProgramFolder records every
 * path that File hands out, so its destructor can delete those files before removing the folder.
 * Mixerctl waits up to kWaitMs for the tool's exit code.
 */
#include "tests/e2e/mixer_program.h"

#include "tests/e2e/harness.h"

namespace e2e {

std::wstring SetupSimFile(const std::wstring& name) { return BuildDir() + L"/sim/setup_lib/" + name; }

ProgramFolder::ProgramFolder(Library library) {
    static int s_serial = 0;
    m_path = BuildDir() + L"/mixer-runs";
    CreateDirectoryW(m_path.c_str(), nullptr);
    // The process id plus a serial counted within this process keeps folders apart, both between
    // test programs running at once and between successive folders in one: process 4312's third
    // folder is "4312-3".
    m_path += L"/" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++s_serial);
    CreateDirectoryW(m_path.c_str(), nullptr);
    Copy(BrxProgram(), L"BRX-S4_Config.exe");
    if (library == Full) Copy(SetupSimFile(L"CorvaneBRXSetup.dll"), L"CorvaneBRXSetup.dll");
    if (library == Lacking) Copy(SetupSimFile(L"lacking/CorvaneBRXSetup.dll"), L"CorvaneBRXSetup.dll");
}

ProgramFolder::~ProgramFolder() {
    for (const std::wstring& file : m_files) DeleteFileW(file.c_str());
    RemoveDirectoryW(m_path.c_str());
}

std::wstring ProgramFolder::File(const std::wstring& name) {
    m_files.push_back(m_path + L"/" + name);
    return m_files.back();
}

void ProgramFolder::Copy(const std::wstring& from, const wchar_t* name) {
    CopyFileW(from.c_str(), File(name).c_str(), FALSE);
}

DWORD Mixerctl(const std::wstring& args) {
    Process tool;
    if (!tool.Start(SetupSimFile(L"mixerctl.exe"), args)) return 0xFFFFFFFF;
    DWORD code = 0xFFFFFFFF;
    // 0xFFFFFFFF stands both for a tool that failed to start and for one still running when the
    // wait ended.
    return tool.WaitForExit(kWaitMs, &code) ? code : 0xFFFFFFFF;
}

}  // namespace e2e
