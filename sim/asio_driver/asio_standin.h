// Lets a test program install and remove the stand-in ASIO driver in the Wine prefix,
// and put it under a streaming host in another process, as a DJ program would.
// Registrations and the file go where this build's programs look for them: the 32-bit
// registry view and system folder for a 32-bit program, the native ones for a 64-bit
// program (which loads only 64-bit drivers).
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "sim/asio_driver/standin_products.h"

namespace sim {

// The registry view of this build's ASIO registrations, for tests that look at them.
inline constexpr REGSAM kAsioRegistryView =
    sizeof(void*) == 8 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;

// The file as installed: <system folder>\TKV-LUMI_ASIO.dll or \BRX-S4_ASIO.dll.
std::wstring InstalledAsioDriverPath(AsioProduct product);
// The driver as built.
std::wstring BuiltAsioDriverPath();

// Copies the built driver over the installed file and registers it under its name.
// Idempotent. False when a step failed (e.g. the installed file is loaded somewhere).
bool InstallAsioDriver(AsioProduct product);
// Removes the registration, the class and the file. False when something stayed.
bool UninstallAsioDriver(AsioProduct product);

// The pieces, for registrations a test builds itself.
// HKLM\SOFTWARE\ASIO\<subkey> with "CLSID" and "Description", each left out when null.
bool RegisterAsioName(const wchar_t* subkey, const wchar_t* clsidText, const wchar_t* description);
bool UnregisterAsioName(const wchar_t* subkey);
// Removes HKLM\SOFTWARE\ASIO with every registration under it.
bool RemoveAllAsioNames();
// HKCR\CLSID\<clsid>\InprocServer32 = file, ThreadingModel "Apartment".
bool RegisterInprocServer(const wchar_t* clsidText, const wchar_t* file);
bool UnregisterInprocServer(const wchar_t* clsidText);

// The preferred buffer size the driver of that registered name reports to a host
// (asio-host in its own process); -1 when it cannot be opened.
long QueryPreferredBufferSize(const char* registeredName);

// A host process streaming through the driver of a registered name, until Stop() or
// destruction.
class StreamingHost {
public:
    StreamingHost() = default;
    ~StreamingHost();
    StreamingHost(const StreamingHost&) = delete;
    StreamingHost& operator=(const StreamingHost&) = delete;

    // True once the driver has started streaming.
    bool Start(const char* registeredName);
    // True when the host stopped the driver and ended cleanly.
    bool Stop();
    bool running() const { return m_process != nullptr; }

private:
    void CloseAll();
    HANDLE m_process = nullptr;
    HANDLE m_stopEvent = nullptr;
};

// Null when streaming could not be started.
std::unique_ptr<StreamingHost> StartStreaming(const char* registeredName);

}  // namespace sim
