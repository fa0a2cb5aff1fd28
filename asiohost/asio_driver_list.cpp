#include "asiohost/asio_driver_list.h"

#include <cstring>
#include <cwchar>

#include "asiohost/asio_host.h"

namespace {

// An owned registry key; closes itself.
class RegKey {
public:
    RegKey() = default;
    ~RegKey() {
        if (m_key) RegCloseKey(m_key);
    }
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    bool OpenW(HKEY parent, const wchar_t* path) {
        return RegOpenKeyExW(parent, path, 0, KEY_READ, &m_key) == ERROR_SUCCESS;
    }
    bool OpenA(HKEY parent, const char* path) {
        return RegOpenKeyExA(parent, path, 0, KEY_READ, &m_key) == ERROR_SUCCESS;
    }
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

// A string value of any length; false when absent or not a string.
bool ReadStringA(HKEY key, const char* value, std::string* out) {
    DWORD type = 0;
    DWORD bytes = 0;
    if (RegQueryValueExA(key, value, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    std::string text(bytes + 1, '\0');
    if (RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE*>(&text[0]), &bytes) !=
        ERROR_SUCCESS)
        return false;
    text.resize(strnlen(text.c_str(), bytes));  // the stored data need not end in a zero
    *out = std::move(text);
    return true;
}

bool ReadStringW(HKEY key, const wchar_t* value, wchar_t* buffer, DWORD count, DWORD* type) {
    DWORD bytes = (count - 1) * sizeof(wchar_t);
    if (RegQueryValueExW(key, value, nullptr, type, reinterpret_cast<BYTE*>(buffer), &bytes) !=
            ERROR_SUCCESS ||
        (*type != REG_SZ && *type != REG_EXPAND_SZ))
        return false;
    buffer[bytes / sizeof(wchar_t) < count ? bytes / sizeof(wchar_t) : count - 1] = L'\0';
    return true;
}

// The file an InprocServer32 value names, in the forms a registration may take: an
// expandable path, a path in quotes, or a bare file name that the loader finds along
// its search path. Empty when no such file exists.
bool ResolveServerFile(const wchar_t* value, DWORD type, wchar_t (&file)[MAX_PATH]) {
    wchar_t expanded[MAX_PATH];
    if (type == REG_EXPAND_SZ) {
        DWORD n = ExpandEnvironmentStringsW(value, expanded, MAX_PATH);
        if (n == 0 || n > MAX_PATH) return false;
    } else {
        lstrcpynW(expanded, value, MAX_PATH);
    }
    const wchar_t* name = expanded;
    size_t length = wcslen(expanded);
    if (length >= 2 && expanded[0] == L'"' && expanded[length - 1] == L'"') {
        expanded[length - 1] = L'\0';
        ++name;
    }
    if (!*name) return false;
    if (!wcschr(name, L'\\') && !wcschr(name, L'/')) {
        // No folder given: the loader looks along the DLL search path.
        DWORD n = SearchPathW(nullptr, name, nullptr, MAX_PATH, file, nullptr);
        if (n == 0 || n >= MAX_PATH) return false;
    } else {
        lstrcpynW(file, name, MAX_PATH);
    }
    DWORD attributes = GetFileAttributesW(file);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// True when the class's InprocServer32 names a file that exists.
bool InprocServerExists(const wchar_t* clsidText) {
    wchar_t path[64 + MAX_PATH];
    wsprintfW(path, L"CLSID\\%s\\InprocServer32", clsidText);
    RegKey server;
    if (!server.OpenW(HKEY_CLASSES_ROOT, path)) return false;
    wchar_t value[MAX_PATH];
    DWORD type = 0;
    if (!ReadStringW(server.get(), nullptr, value, MAX_PATH, &type)) return false;
    wchar_t file[MAX_PATH];
    return ResolveServerFile(value, type, file);
}

}  // namespace

std::vector<std::string> SubkeyNames(HKEY key) {
    std::vector<std::string> names;
    char subkey[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = sizeof(subkey);
        LONG rc = RegEnumKeyExA(key, i, subkey, &length, nullptr, nullptr, nullptr, nullptr);
        // A name too long for us is no driver we can name; any other error ends the walk,
        // which would otherwise go on for ever over a key deleted meanwhile.
        if (rc == ERROR_MORE_DATA) continue;
        if (rc != ERROR_SUCCESS) break;
        names.emplace_back(subkey, length);
    }
    return names;
}

AsioDriverList::AsioDriverList() {
    RegKey asio;
    if (!asio.OpenA(HKEY_LOCAL_MACHINE, "software\\asio")) return;
    for (const std::string& subkeyName : SubkeyNames(asio.get())) {
        const char* subkey = subkeyName.c_str();
        RegKey driver;
        if (!driver.OpenA(asio.get(), subkey)) continue;
        std::string clsidText;
        if (!ReadStringA(driver.get(), "clsid", &clsidText)) continue;
        wchar_t clsidWide[64];
        if (!MultiByteToWideChar(CP_ACP, 0, clsidText.c_str(), -1, clsidWide, 64)) continue;
        Installed entry{};
        if (FAILED(CLSIDFromString(clsidWide, &entry.clsid))) continue;
        // The server's own spelling of the class id is looked up, not the registered text.
        wchar_t canonical[40];
        if (!StringFromGUID2(entry.clsid, canonical, 40) || !InprocServerExists(canonical)) continue;
        if (!ReadStringA(driver.get(), "description", &entry.name)) entry.name = subkey;
        m_installed.push_back(std::move(entry));
    }
    if (!m_installed.empty()) {
        // S_FALSE (already initialised here) also needs its matching uninitialise.
        m_comInitialised = SUCCEEDED(CoInitialize(nullptr));
    }
}

AsioDriverList::~AsioDriverList() {
    for (long i = 0; i < getNumDrivers(); ++i) releaseDriver(i);
    if (m_comInitialised) CoUninitialize();
}

long AsioDriverList::getNumDrivers() const { return static_cast<long>(m_installed.size()); }

long AsioDriverList::getDriverName(long index, char* buffer, long size) const {
    if (index < 0 || index >= getNumDrivers()) return kErrBadIndex;
    if (!buffer || size <= 0) return kErrBadBuffer;
    const std::string& name = m_installed[index].name;
    if (static_cast<long>(name.size()) < size) {
        memcpy(buffer, name.c_str(), name.size() + 1);
        return 0;
    }
    // Cut, and say so; a buffer of 4 bytes or less holds only what fits of the dots.
    long keep = size > 4 ? size - 4 : 0;
    memcpy(buffer, name.data(), keep);
    long dots = size - 1 - keep < 3 ? size - 1 - keep : 3;
    memcpy(buffer + keep, "...", dots);
    buffer[keep + dots] = '\0';
    return 0;
}

long AsioDriverList::createDriver(long index, asio::IDriver** driver) {
    if (!driver) return E_POINTER;
    if (index < 0 || index >= getNumDrivers()) return kErrBadIndex;
    Installed& entry = m_installed[index];
    if (entry.driver) return kErrAlreadyCreated;
    void* object = nullptr;
    // A driver answers its own class id as the interface id.
    HRESULT hr = CoCreateInstance(entry.clsid, nullptr, CLSCTX_INPROC_SERVER, entry.clsid, &object);
    if (FAILED(hr)) return hr;
    if (!object) return E_NOINTERFACE;
    entry.driver = static_cast<asio::IDriver*>(object);
    *driver = entry.driver;
    return 0;
}

void AsioDriverList::releaseDriver(long index) {
    if (index < 0 || index >= getNumDrivers()) return;
    Installed& entry = m_installed[index];
    if (!entry.driver) return;
    // The host's current driver must never outlive its object.
    if (asio::CurrentDriver() == entry.driver) asio::SetCurrentDriver(nullptr);
    entry.driver->Release();
    entry.driver = nullptr;
}
