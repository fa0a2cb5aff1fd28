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
    BOOL ok;
    if (wcscmp(argv[2], L"--none") == 0) {
        ok = driver_files::RemoveVersionResource(argv[1]);
    } else {
        const wchar_t* table = argc > 3 ? argv[3] : driver_files::kUnicodeTable;
        ok = driver_files::WriteProductVersion(argv[1], argv[2], table);
    }
    if (!ok) {
        fwprintf(stderr, L"set-product-version: %ls: error %lu\n", argv[1], GetLastError());
        return 1;
    }
    return 0;
}
