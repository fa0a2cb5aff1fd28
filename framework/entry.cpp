/*
 * Passes the instance to the framework and returns its exit code.
 */
#include "framework/framework.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return AfxWinMain(instance); }
