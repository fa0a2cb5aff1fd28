// The constants that tell the two products apart. Each product's values live in its
// own header; this is the one place that picks between them.
#pragma once

#include "app/page_kind.h"

#if defined(QUORVEL_PRODUCT_BRX_S4)
#include "app/product_brx_s4.h"
#elif defined(QUORVEL_PRODUCT_TKV_LUMI)
#include "app/product_tkv_lumi.h"
#else
#error "no product selected"
#endif

namespace product {
inline constexpr int kTabCount = static_cast<int>(sizeof(kTabPages) / sizeof(kTabPages[0]));

constexpr int IndexOfPage(PageKind kind, int i = 0) {
    return i >= kTabCount ? -1 : (kTabPages[i] == kind ? i : IndexOfPage(kind, i + 1));
}
inline constexpr int kAsioTab = IndexOfPage(PageAsio);
inline constexpr int kAboutTab = IndexOfPage(PageAbout);
}  // namespace product
