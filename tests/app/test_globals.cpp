// The program's two process globals, in the program's order, for test programs that
// link the product library.
#include "app/quorvel_app.h"
#include "skin/gdiplus_context.h"

GdiplusContext g_gdiplusContext;
CQuorvelApp theApp;
