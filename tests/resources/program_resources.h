// The built programs, mapped as data so that a test reads exactly the resources
// they ship.
#pragma once

#include <windows.h>

#include <ostream>
#include <string>

struct Program {
    const char* label;
    const wchar_t* path;
    bool mixer;  // the BRX-S4 build, which carries everything
};

inline void PrintTo(const Program& program, std::ostream* os) { *os << program.label; }

inline const Program kPrograms[] = {
    {"TKV_LUMI", QUORVEL_BUILD_DIR L"/TKV-LUMI_Config.exe", false},
    {"BRX_S4", QUORVEL_BUILD_DIR L"/BRX-S4_Config.exe", true},
};

class ProgramModule {
public:
    explicit ProgramModule(const wchar_t* path)
        : m_module(LoadLibraryExW(path, nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
    ~ProgramModule() {
        if (m_module) FreeLibrary(m_module);
    }
    ProgramModule(const ProgramModule&) = delete;
    ProgramModule& operator=(const ProgramModule&) = delete;
    HMODULE get() const { return m_module; }

private:
    HMODULE m_module;
};

// The bytes of one resource, or an empty string when it is missing.
inline std::string ResourceBytes(HMODULE module, HRSRC found) {
    if (!found) return {};
    DWORD size = SizeofResource(module, found);
    HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data || size == 0) return {};
    return std::string(static_cast<const char*>(data), size);
}

inline std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += (c >= 32 && c < 127) ? static_cast<char>(c) : '?';
    return out;
}
