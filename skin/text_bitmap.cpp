#include "skin/text_bitmap.h"

void TextBitmap::DropKept() const {
    m_kept.Clear();
    m_hKeptFrom = nullptr;
}

KeptDraws* TextBitmap::Kept() const {
    if (!m_hObject) return nullptr;
    // A picture made some other way than through this object's own calls.
    if (m_hKeptFrom != m_hObject) {
        DropKept();
        m_hKeptFrom = m_hObject;
    }
    return &m_kept;
}
