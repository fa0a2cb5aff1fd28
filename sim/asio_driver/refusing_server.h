// The classes of the refusing server (refusing_server.cpp), a DLL of the build that
// never gives out an object.
#pragma once

#include <string>

namespace sim {

// Its DllGetClassObject answers CLASS_E_CLASSNOTAVAILABLE.
inline constexpr wchar_t kNoFactoryClsid[] = L"{2B8C6A31-6D0E-4C61-9A57-3E1F0C9D7A01}";
// Its factory's CreateInstance answers E_NOINTERFACE.
inline constexpr wchar_t kNoInterfaceClsid[] = L"{2B8C6A31-6D0E-4C61-9A57-3E1F0C9D7A02}";
// Its factory's CreateInstance answers E_FAIL and leaves a pointer in the out argument.
inline constexpr wchar_t kFailingObjectClsid[] = L"{2B8C6A31-6D0E-4C61-9A57-3E1F0C9D7A03}";

// The DLL as built, as this build's programs under Wine see it.
std::wstring RefusingServerPath();

}  // namespace sim
