// Breaking a paragraph into lines for the wrapped text bitmaps. Plain C++: the width
// of a run of characters comes from the caller, so the rules can be checked (and
// fuzzed) away from GDI.
#pragma once

#include <vector>

namespace linebreak {

// A line is assembled in a buffer of this many characters, one kept for the
// terminator: a line holds at most 255 characters.
inline constexpr int kLineBufferSize = 256;
inline constexpr int kMaxLineChars = kLineBufferSize - 1;

// Width of `count` characters starting at `chars`, in the units of the line width.
using MeasureFn = int (*)(const wchar_t* chars, int count, void* context);

// One line: `length` characters of the text from `start`; empty lines are kept, since
// each line moves the next one down whether it shows anything or not.
struct Line {
    int start;
    int length;
};

// Breaks the zero-terminated `text` into lines no wider than `maxWidth`:
// - a line feed ends a line (and is not part of it);
// - a line that overflows breaks at its last space after its first character, the
//   space dropped; without one, the last character that fitted moves to the next line
//   with the one that did not;
// - after a line, one line feed and then one space are skipped;
// - a line that reaches 255 characters without overflowing breaks at its last space,
//   or after those 255 characters;
// - every line that ends without a line feed takes at least one character, so a box
//   narrower than two characters still ends (one character per line).
std::vector<Line> BreakLines(const wchar_t* text, int maxWidth, MeasureFn measure,
                             void* context);

}  // namespace linebreak
