// The GDI+ context the skin library expects of its program.
#include "skin/gdiplus_context.h"

GdiplusContext g_gdiplusContext;
