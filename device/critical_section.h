// A Win32 critical section that lives exactly as long as its owner.
#pragma once

#include <windows.h>

namespace comm {

class CriticalSection {
public:
    CriticalSection() { InitializeCriticalSection(&m_section); }
    virtual ~CriticalSection() { DeleteCriticalSection(&m_section); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter() { EnterCriticalSection(&m_section); }
    void Leave() { LeaveCriticalSection(&m_section); }

private:
    CRITICAL_SECTION m_section;
};

}  // namespace comm
