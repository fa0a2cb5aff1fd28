// The program's two process globals. They are defined here, in this order, so that
// GDI+ is started before the application object exists and shut down after it is gone
// (objects of one translation unit are constructed in the order of their definitions
// and destroyed in the reverse order).
#include "app/quorvel_app.h"
#include "skin/gdiplus_context.h"

GdiplusContext g_gdiplusContext;
CQuorvelApp theApp;
