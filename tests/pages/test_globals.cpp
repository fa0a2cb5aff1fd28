// What a program that links the dialog's library defines itself, in this order: GDI+
// is started before the application object and shut down after it.
#include "app/quorvel_app.h"
#include "skin/gdiplus_context.h"

GdiplusContext g_gdiplusContext;
CQuorvelApp theApp;
