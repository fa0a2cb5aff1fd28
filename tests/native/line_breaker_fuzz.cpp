// Fuzz target of the line breaker. An input is a line width, a way of measuring and a
// paragraph; whatever they are, breaking must end, stay inside its buffer, and give
// lines that put the paragraph back together with only the separators it may drop.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "skin/line_breaker.h"

namespace {

struct Measure {
    int mode;
    uint8_t widths[8];
    int calls;
};

// Widths from a small table by character (zero widths included, so lines can reach
// the buffer's end), or anything at all (not growing with the line).
int MeasureChars(const wchar_t* chars, int count, void* context) {
    Measure* m = static_cast<Measure*>(context);
    ++m->calls;
    if (count < 1 || count > linebreak::kMaxLineChars) abort();
    int width = 0;
    unsigned hash = 2166136261u;
    for (int i = 0; i < count; ++i) {  // reads every character it is given
        width += m->widths[static_cast<unsigned>(chars[i]) % 8];
        hash = (hash ^ static_cast<unsigned>(chars[i])) * 16777619u;
    }
    if (m->mode == 1) return static_cast<int>(hash % 200) - 20;
    return width;
}

wchar_t CharOf(uint8_t b) {
    switch (b % 8) {
    case 0: return L' ';
    case 1: return L'\n';
    default: return static_cast<wchar_t>(L'a' + b % 26);
    }
}

bool IsDroppable(const std::wstring& gap) {
    return gap.empty() || gap == L"\n" || gap == L" " || gap == L"\n ";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 11) return 0;
    const int maxWidth = static_cast<int16_t>(data[0] | (data[1] << 8));
    Measure m{data[2] % 2, {}, 0};
    for (int i = 0; i < 8; ++i) m.widths[i] = data[3 + i] % 16;
    std::wstring text;
    for (size_t i = 11; i < size; ++i) text += CharOf(data[i]);

    const std::vector<linebreak::Line> lines =
        linebreak::BreakLines(text.c_str(), maxWidth, &MeasureChars, &m);

    const int length = static_cast<int>(text.size());
    int end = 0;
    for (const linebreak::Line& line : lines) {
        if (line.length < 0 || line.length > linebreak::kMaxLineChars) abort();
        if (line.start < end || line.start + line.length > length) abort();
        if (!IsDroppable(text.substr(end, line.start - end))) abort();
        const std::wstring shown = text.substr(line.start, line.length);
        if (shown.find(L'\n') != std::wstring::npos) abort();
        // With widths that grow with the line, every line fits but a lone character.
        if (m.mode == 0 && line.length > 1 &&
            MeasureChars(shown.c_str(), line.length, &m) > maxWidth)
            abort();
        // Each line takes something, or ends at a line feed.
        if (line.length == 0 && text[line.start] != L'\n') abort();
        end = line.start + line.length;
    }
    if (!IsDroppable(text.substr(end))) abort();
    if (lines.size() > text.size()) abort();
    return 0;
}
