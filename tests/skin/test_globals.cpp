// The product library expects the program's two globals, in this order.
#include "app/quorvel_app.h"
#include "skin/gdiplus_context.h"

GdiplusContext g_gdiplusContext;
CQuorvelApp theApp;
