// The device's kernel driver file as the About page sees it: nothing but a PE image
// with a version resource. It is never loaded as a driver.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
