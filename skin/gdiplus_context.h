// The process-wide GDI+ context: started before anything else of the program runs,
// shut down after everything else, holding the two 12-pixel fonts of the text
// primitives.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

class GdiplusContext {
public:
    GdiplusContext();
    ~GdiplusContext();
    GdiplusContext(const GdiplusContext&) = delete;
    GdiplusContext& operator=(const GdiplusContext&) = delete;

    // A bitmap decoded from a resource of the module, or null.
    Gdiplus::Bitmap* LoadPngResource(HMODULE module, LPCWSTR name, LPCWSTR type);

    ULONG_PTR m_token = 0;
    Gdiplus::GdiplusStartupInput m_input;
    Gdiplus::Font* m_pUiFont = nullptr;     // face of the stock GUI font, 12 px
    Gdiplus::Font* m_pArialFont = nullptr;  // "Arial", 12 px
};

// A 12-pixel regular font of the face; a face that GDI+ cannot find or make a font
// from gives the generic sans-serif family. Null only when the object cannot be
// allocated.
Gdiplus::Font* NewContextFont(const wchar_t* face);

// Defined, with the application object right after it, in the program's globals.
extern GdiplusContext g_gdiplusContext;

// A skin image: the PNG resource of type "IMAGE" named `name` (any letter case), as a
// SkinBitmap, which keeps the primitives' draws of it. Its pixels are not to be changed.
Gdiplus::Bitmap* LoadSkinImage(HMODULE module, LPCWSTR name);
