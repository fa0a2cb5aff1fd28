/*
 * Builds a version resource in memory and rewrites a PE file's resources around it. VersionInfo
 * nests Blocks bottom-up: ProductVersion inside a string table, inside StringFileInfo, beside a
 * VarFileInfo Translation, all under VS_VERSION_INFO with a fixed part. Rewrite loads the file as
 * data and walks OnType, OnName and OnLanguage to copy every non-version resource into a
 * Collector. It then reopens the file with all existing resources deleted and writes the kept ones
 * back, plus the new block if one is given. The public functions differ only in which bytes, if
 * any, reach Rewrite.
 */
#include "sim/driver_files/version_resource.h"

#include <string>
#include <vector>

namespace driver_files {
namespace {

using Bytes = std::vector<BYTE>;

// Pads to a multiple of 4 measured from the start of this block; the parent aligns before each
// child, so offsets stay aligned in the whole resource.
void Align4(Bytes& b) {
    while (b.size() % 4) b.push_back(0);
}

// Little-endian, as version resources store their words.
void PutWord(Bytes& b, WORD w) {
    b.push_back(static_cast<BYTE>(w & 0xFF));
    b.push_back(static_cast<BYTE>(w >> 8));
}

// UTF-16 text with its terminating zero.
void PutText(Bytes& b, const wchar_t* s) {
    for (; *s; ++s) PutWord(b, static_cast<WORD>(*s));
    PutWord(b, 0);
}

// Writes only the low 16 bits of w.
void SetWord(Bytes& b, size_t at, size_t w) {
    b[at] = static_cast<BYTE>(w & 0xFF);
    b[at + 1] = static_cast<BYTE>((w >> 8) & 0xFF);
}

// One block of a version resource: wLength, wValueLength, wType, the key, padding,
// the value, padding, then the children.
Bytes Block(const wchar_t* key, WORD type, const Bytes& value, WORD valueLength,
            const std::vector<Bytes>& children) {
    Bytes b;
    // wLength covers the header, key, value and all children; it is patched once they are
    // appended.
    PutWord(b, 0);  // wLength, set below
    PutWord(b, valueLength);
    PutWord(b, type);
    PutText(b, key);
    Align4(b);
    b.insert(b.end(), value.begin(), value.end());
    for (const Bytes& child : children) {
        Align4(b);
        b.insert(b.end(), child.begin(), child.end());
    }
    // No padding follows the last child, so wLength ends at the last real byte.
    SetWord(b, 0, b.size());
    return b;
}

Bytes VersionInfo(const wchar_t* version, const wchar_t* table) {
    Bytes text;
    PutText(text, version);
    // For string values wValueLength counts characters with the terminator: "1.0" gives 4.
    const WORD textChars = static_cast<WORD>(text.size() / sizeof(WCHAR));
    Bytes productVersion = Block(L"ProductVersion", 1, text, textChars, {});
    // The table name passed in becomes the string table's key, so the About page finds
    // ProductVersion only under that code page.
    Bytes stringTable = Block(table, 1, {}, 0, {productVersion});
    Bytes stringFileInfo = Block(L"StringFileInfo", 1, {}, 0, {stringTable});

    // The table name is read as hex: "040904B0" gives 0x040904B0, split below into 0x0409 and
    // 0x04B0.
    const unsigned long codes = std::wcstoul(table, nullptr, 16);
    Bytes translation;
    PutWord(translation, static_cast<WORD>(codes >> 16));
    PutWord(translation, static_cast<WORD>(codes & 0xFFFF));
    // Binary values count bytes, so the Translation length is 4.
    Bytes var = Block(L"Translation", 0, translation, static_cast<WORD>(translation.size()), {});
    Bytes varFileInfo = Block(L"VarFileInfo", 1, {}, 0, {var});

    // The file and product version numbers in the fixed part stay zero; only the string carries
    // the version.
    VS_FIXEDFILEINFO fixed = {};
    fixed.dwSignature = VS_FFI_SIGNATURE;
    fixed.dwStrucVersion = VS_FFI_STRUCVERSION;
    fixed.dwFileFlagsMask = VS_FFI_FILEFLAGSMASK;
    fixed.dwFileOS = VOS_NT_WINDOWS32;
    fixed.dwFileType = VFT_DRV;
    const BYTE* raw = reinterpret_cast<const BYTE*>(&fixed);
    Bytes fixedBytes(raw, raw + sizeof(fixed));
    return Block(L"VS_VERSION_INFO", 0, fixedBytes, static_cast<WORD>(sizeof(fixed)),
                 {stringFileInfo, varFileInfo});
}

// A resource kept across the rewrite: its type, name, language and bytes.
struct Resource {
    // Empty text means the resource has an integer id stored in the matching number field.
    std::wstring type, name;  // empty: the integer ids below
    WORD typeId = 0, nameId = 0, language = 0;
    Bytes data;
    LPCWSTR Type() const { return type.empty() ? MAKEINTRESOURCEW(typeId) : type.c_str(); }
    LPCWSTR Name() const { return name.empty() ? MAKEINTRESOURCEW(nameId) : name.c_str(); }
};

// Integer ids are kept as numbers and names as copied text, since the enumeration's pointers are
// not kept.
void SetId(LPCWSTR id, std::wstring& text, WORD& number) {
    if (IS_INTRESOURCE(id))
        number = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(id));
    else
        text = id;
}

struct Collector {
    HMODULE module;
    std::vector<Resource> kept;
    bool ok = true;
};

BOOL CALLBACK OnLanguage(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language,
                         LONG_PTR param) {
    auto* c = reinterpret_cast<Collector*>(param);
    Resource r;
    SetId(type, r.type, r.typeId);
    SetId(name, r.name, r.nameId);
    r.language = language;
    HRSRC found = ::FindResourceExW(module, type, name, language);
    HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
    const BYTE* bytes = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
    // Any unreadable resource marks the whole collection failed and stops the enumeration.
    if (!bytes) {
        c->ok = false;
        return FALSE;
    }
    // The bytes are copied because the module is freed before the rewrite.
    r.data.assign(bytes, bytes + ::SizeofResource(module, found));
    c->kept.push_back(std::move(r));
    return TRUE;
}

BOOL CALLBACK OnName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param) {
    ::EnumResourceLanguagesW(module, type, name, &OnLanguage, param);
    return reinterpret_cast<Collector*>(param)->ok;
}

BOOL CALLBACK OnType(HMODULE module, LPWSTR type, LONG_PTR param) {
    // Version resources are left out, so the rewrite drops every existing one.
    if (IS_INTRESOURCE(type) && type == RT_VERSION) return TRUE;
    ::EnumResourceNamesW(module, type, &OnName, param);
    // Returning the failure flag stops the type enumeration once any resource fails.
    return reinterpret_cast<Collector*>(param)->ok;
}

// Wine's UpdateResourceW does not remove resources of the existing file, so the file's
// resources are written anew: every one but the version resources, then the new one.
BOOL Rewrite(const wchar_t* file, const Bytes* newVersion) {
    Collector c;
    // Loaded as data only, so no code in the file runs.
    c.module = ::LoadLibraryExW(file, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!c.module) return FALSE;
    ::EnumResourceTypesW(c.module, &OnType, reinterpret_cast<LONG_PTR>(&c));
    ::FreeLibrary(c.module);
    // Without a full copy of the other resources the file is left untouched.
    if (!c.ok) return FALSE;

    // TRUE deletes every existing resource, so only the kept ones and the new version remain.
    HANDLE update = ::BeginUpdateResourceW(file, TRUE);
    if (!update) return FALSE;
    BOOL ok = TRUE;
    for (Resource& r : c.kept)
        ok &= ::UpdateResourceW(update, r.Type(), r.Name(), r.language, r.data.data(),
                                static_cast<DWORD>(r.data.size()));
    // A null newVersion leaves the file without any version resource.
    if (newVersion)
        ok &= ::UpdateResourceW(update, RT_VERSION, MAKEINTRESOURCEW(VS_VERSION_INFO),
                                MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                                const_cast<BYTE*>(newVersion->data()),
                                static_cast<DWORD>(newVersion->size()));
    // When any update failed the pending changes are discarded and the file keeps its old
    // resources.
    if (!::EndUpdateResourceW(update, !ok)) return FALSE;
    return ok;
}

}  // namespace

BOOL WriteProductVersion(const wchar_t* file, const wchar_t* version, const wchar_t* table) {
    const Bytes info = VersionInfo(version, table);
    return Rewrite(file, &info);
}

BOOL RemoveVersionResource(const wchar_t* file) { return Rewrite(file, nullptr); }

std::vector<BYTE> VersionInfoBytes(const wchar_t* version, const wchar_t* table) {
    return VersionInfo(version, table);
}

BOOL WriteVersionBlock(const wchar_t* file, const std::vector<BYTE>& block) {
    return Rewrite(file, &block);
}

}  // namespace driver_files
