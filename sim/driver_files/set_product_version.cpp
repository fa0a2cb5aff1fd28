// set-product-version FILE VERSION [040904B0|04090000]
// set-product-version FILE --none
// Gives a driver file the version resource the caller asks for.
#include <stdio.h>
#include <wchar.h>

#include "sim/driver_files/version_resource.h"

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        fwprintf(stderr, L"usage: set-product-version FILE VERSION [040904B0|04090000]\n"
                         L"       set-product-version FILE --none\n");
        return 2;
    }
    // A 32-bit tool on 64-bit Windows would find system32 redirected to syswow64: the
    // file it is given is the one it changes, wherever it lies.
    PVOID redirection = nullptr;
    const BOOL unredirected = ::Wow64DisableWow64FsRedirection(&redirection);
    BOOL ok;
    if (wcscmp(argv[2], L"--none") == 0) {
        ok = driver_files::RemoveVersionResource(argv[1]);
    } else {
        const wchar_t* table = argc > 3 ? argv[3] : driver_files::kUnicodeTable;
        ok = driver_files::WriteProductVersion(argv[1], argv[2], table);
    }
    const DWORD error = ::GetLastError();
    if (unredirected) ::Wow64RevertWow64FsRedirection(redirection);
    if (!ok) {
        fwprintf(stderr, L"set-product-version: %ls: error %lu\n", argv[1], error);
        return 1;
    }
    return 0;
}
