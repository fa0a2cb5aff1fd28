#include "skin/line_breaker.h"

namespace linebreak {

namespace {

// Index of the last space among chars[first..last], or -1.
int LastSpace(const wchar_t* chars, int first, int last) {
    for (int i = last; i >= first; --i) {
        if (chars[i] == L' ') return i;
    }
    return -1;
}

}  // namespace

std::vector<Line> BreakLines(const wchar_t* text, int maxWidth, MeasureFn measure,
                             void* context) {
    std::vector<Line> lines;
    if (!text) return lines;

    wchar_t buffer[kLineBufferSize];
    int p = 0;
    while (text[p] != 0) {
        int length = 0;
        // Grow the candidate line one character at a time; buffer[0..n-1] holds it.
        for (int n = 1;; ++n) {
            const wchar_t c = text[p + n - 1];
            if (c == L'\n') {
                length = n - 1;
                break;
            }
            if (n > kMaxLineChars) {
                // The buffer is full and the line still fits.
                const int space = LastSpace(buffer, 1, kMaxLineChars - 1);
                length = space >= 1 ? space : kMaxLineChars;
                break;
            }
            buffer[n - 1] = c;
            buffer[n] = 0;
            if (measure(buffer, n, context) > maxWidth) {
                // Character n does not fit: break at the last space before it, or
                // carry the last character that did fit over with it.
                const int space = LastSpace(buffer, 0, n - 2);
                length = space >= 1 ? space : n - 2;
                if (length < 1) length = 1;  // not even two characters fit
                break;
            }
            if (text[p + n] == 0) {
                length = n;
                break;
            }
        }

        lines.push_back({p, length});
        p += length;
        if (text[p] == L'\n') ++p;
        if (text[p] == L' ') ++p;
    }
    return lines;
}

}  // namespace linebreak
