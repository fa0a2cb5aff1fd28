#include "skin/gdiplus_context.h"

#include <string.h>

#include "skin/skin_bitmap.h"

GdiplusContext::GdiplusContext() : m_input(nullptr, FALSE, FALSE) {
    Gdiplus::GdiplusStartup(&m_token, &m_input, nullptr);

    LOGFONTW guiFont{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(LOGFONTW), &guiFont);
    m_pUiFont = NewContextFont(guiFont.lfFaceName);
    m_pArialFont = NewContextFont(L"Arial");
}

Gdiplus::Font* NewContextFont(const wchar_t* face) {
    using namespace Gdiplus;
    Font* font = new Font(face, 12.0f, FontStyleRegular, UnitPixel, nullptr);
    if (!font || font->GetLastStatus() == Ok) return font;
    // mingw's Font leaves a face it cannot find without a font; GDI+'s own falls back
    // to the generic sans-serif family, and the text primitives rely on that.
    delete font;
    return new Font(FontFamily::GenericSansSerif(), 12.0f, FontStyleRegular, UnitPixel);
}

GdiplusContext::~GdiplusContext() {
    delete m_pUiFont;
    delete m_pArialFont;
    // The last GDI+ call of the process.
    Gdiplus::GdiplusShutdown(m_token);
}

Gdiplus::Bitmap* GdiplusContext::LoadPngResource(HMODULE module, LPCWSTR name, LPCWSTR type) {
    HRSRC resource = FindResourceW(module, name, type);
    if (!resource) return nullptr;
    DWORD size = SizeofResource(module, resource);
    if (size == 0) return nullptr;
    HGLOBAL loaded = LoadResource(module, resource);
    if (!loaded) return nullptr;
    const void* bytes = LockResource(loaded);
    if (!bytes) return nullptr;

    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return nullptr;
    void* target = GlobalLock(block);
    if (!target) {
        GlobalFree(block);
        return nullptr;
    }
    memcpy(target, bytes, size);
    GlobalUnlock(block);

    IStream* stream = nullptr;
    if (CreateStreamOnHGlobal(block, TRUE, &stream) != S_OK) {
        GlobalFree(block);
        return nullptr;
    }
    // The bitmap keeps its own reference to the stream for as long as it lives.
    Gdiplus::Bitmap* bitmap = new SkinBitmap(stream);
    stream->Release();
    return bitmap;
}

Gdiplus::Bitmap* LoadSkinImage(HMODULE module, LPCWSTR name) {
    return g_gdiplusContext.LoadPngResource(module, name, L"IMAGE");
}
