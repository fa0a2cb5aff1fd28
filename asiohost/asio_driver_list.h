// The machine's installed ASIO drivers, as a host finds them: every subkey of
// HKEY_LOCAL_MACHINE\software\asio whose "clsid" names an in-process server whose
// file exists, numbered from 0 in registry order. Read once, at construction.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "asiohost/asio_driver_interface.h"

// The names of the key's subkeys in the registry's order, read up to the first error
// other than a name too long to hold.
std::vector<std::string> SubkeyNames(HKEY key);

class AsioDriverList {
public:
    // Results of the list's own calls besides 0 (success) and COM's failure codes.
    static constexpr long kErrBadIndex = -5001;
    static constexpr long kErrAlreadyCreated = -5002;
    static constexpr long kErrBadBuffer = -5003;

    AsioDriverList();
    virtual ~AsioDriverList();
    AsioDriverList(const AsioDriverList&) = delete;
    AsioDriverList& operator=(const AsioDriverList&) = delete;

    long getNumDrivers() const;
    // 0 on success. A name that does not fit is cut to size - 4 bytes and ended with "...".
    long getDriverName(long index, char* buffer, long size) const;
    // Creates the driver's object (in-process, its class id also the interface id).
    long createDriver(long index, asio::IDriver** driver);
    void releaseDriver(long index);

private:
    struct Installed {
        std::string name;  // "description", or the subkey's name
        CLSID clsid;
        asio::IDriver* driver;  // created object, or null
    };
    std::vector<Installed> m_installed;
    bool m_comInitialised = false;
};
