#pragma once

// The code of a page; the caption of its tab is string IDS_TAB_FIRST + the code.
enum PageKind {
    PageMixerInput = 0,
    PageMixerOutput = 1,
    PageAsio = 2,
    PageAbout = 3,
    // 4 has no page and no tab
    PageMidi = 5,
};
