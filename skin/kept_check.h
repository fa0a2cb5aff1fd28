// The start-up check of the kept draws (skin/kept_draw.h). Once, before the first
// paint, a few pictures like the skin's are drawn both ways onto an opaque surface: by
// the primitive's direct draw, and by keeping that draw and blending what was kept. A
// primitive whose two pictures differ in any pixel draws directly from then on, as the
// pages drew before their draws were kept; what its direct draw puts down does not rest
// on how this GDI+ fills a premultiplied bitmap.
//
// The pictures, small ones like the skin's: an opaque image and one with partly
// transparent pixels at natural size, the latter also at half opacity; a two-column
// piece stretched across where the first tab lies, a two-row one stretched down, and
// the two-column one stretched across at 60 %; a text bitmap reduced to a quarter as a
// caption is, plain and framed at 95 %. It takes a few milliseconds.
//
// For tests only, QUORVEL_KEPT_DRAWS in the environment of the process changes what the
// check decides: "off" keeps no draw at all (the check is not run); "spoil:" followed by
// primitive names (KeptPrimitiveName) with commas between makes the check's kept
// picture of each of them differ from its direct one by a pixel, so that the check
// finds them different.
#pragma once

// The primitives whose draws are kept.
enum KeptPrimitive {
    KeptImage,          // DrawSkinImage, DrawSkinImageAlpha
    KeptStretchH,       // DrawSkinImageStretchH
    KeptStretchV,       // DrawSkinImageStretchV
    KeptStretchHAlpha,  // DrawSkinImageStretchHAlpha
    KeptText,           // DrawTextBitmap of a dialog's text bitmap
    KeptTextFramed,     // DrawTextBitmapFramed of a dialog's text bitmap
    KeptPrimitiveCount
};

// "image", "stretch-h", "stretch-v", "stretch-h-alpha", "text", "text-framed".
const char* KeptPrimitiveName(int primitive);

struct KeptDrawCheck {
    bool keeping = true;      // false: QUORVEL_KEPT_DRAWS=off, every primitive draws directly
    double milliseconds = 0;  // what the check took
    unsigned spoiled = 0;     // the primitives the environment spoiled, a bit each
    bool direct[KeptPrimitiveCount] = {};  // the primitive draws directly
};

// How the primitives have put down the draws of pictures that keep them (skin images
// from LoadSkinImage, dialogs' text bitmaps) in this process so far: blended from a
// kept draw, or drawn directly (the primitive draws directly, or the draw could not be
// kept).
struct KeptDrawTally {
    unsigned long blended[KeptPrimitiveCount] = {};
    unsigned long direct[KeptPrimitiveCount] = {};
};
const KeptDrawTally& KeptDrawsTally();

// The check's findings; the first call runs it (the primitives call it before their
// first kept draw).
const KeptDrawCheck& CheckKeptDraws();
// The check run again, the primitives in `spoiled` (a bit each, 1 << KeptPrimitive)
// spoiled as the environment would; its findings replace the earlier ones from the next
// draw on. For tests.
const KeptDrawCheck& RunKeptDrawCheck(unsigned spoiled);
