// The wrapping rules of the text bitmaps, as a table of paragraphs and the lines they
// give, with every character 10 units wide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skin/line_breaker.h"

namespace {

int TenPerChar(const wchar_t*, int count, void*) { return 10 * count; }
int NoWidth(const wchar_t*, int, void*) { return 0; }

struct Case {
    const char* name;
    const wchar_t* text;
    int maxWidth;                     // in characters of 10 units
    std::vector<std::wstring> lines;  // what each line shows; "" an empty line
};

std::vector<std::wstring> Break(const std::wstring& text, int maxWidth,
                                linebreak::MeasureFn measure = &TenPerChar) {
    std::vector<std::wstring> out;
    for (const linebreak::Line& line : linebreak::BreakLines(text.c_str(), maxWidth, measure, nullptr)) {
        EXPECT_GE(line.start, 0);
        EXPECT_GE(line.length, 0);
        EXPECT_LE(line.length, linebreak::kMaxLineChars);
        EXPECT_LE(line.start + line.length, static_cast<int>(text.size()));
        out.push_back(text.substr(line.start, line.length));
    }
    return out;
}

TEST(LineBreaker, Table) {
    const Case cases[] = {
        {"empty text", L"", 10, {}},
        {"fits", L"one two", 10, {L"one two"}},
        {"exactly fills the line", L"abcde", 5, {L"abcde"}},
        // The second letter two line steps below the first.
        {"two line feeds", L"A\n\nB", 10, {L"A", L"", L"B"}},
        {"line feed at the end", L"A\n", 10, {L"A"}},
        {"line feed first", L"\nA", 10, {L"", L"A"}},
        // The space after a line feed is not drawn; a second one is.
        {"line feed then space", L"ab\n cd", 10, {L"ab", L"cd"}},
        {"line feed then two spaces", L"ab\n  cd", 10, {L"ab", L" cd"}},
        {"break at the last space", L"one two three", 9, {L"one two", L"three"}},
        // Exactly one space is consumed at a break; a second one begins the next line
        // when the line overflowed on it ...
        {"two spaces, overflow on the second", L"abcd  efgh", 5, {L"abcd", L" efgh"}},
        // ... and ends the broken line when the overflow came later.
        {"two spaces, overflow after them", L"ab  cdefgh", 6, {L"ab ", L"cdefgh"}},
        // A word wider than the line: the last character that fitted goes over too.
        {"word wider than the line", L"abcdefghij", 4, {L"abc", L"def", L"ghij"}},
        {"word wider after a short one", L"a bcdefgh", 4, {L"a", L"bcd", L"efgh"}},
        // A space at the very start of the line is not a break point.
        {"only space at index 0", L"abc  defgh", 4, {L"abc", L" de", L"fgh"}},
        // Boxes too narrow for two characters still end, one character a line.
        {"room for one character", L"abc", 1, {L"a", L"b", L"c"}},
        {"room for none", L"abc", 0, {L"a", L"b", L"c"}},
        {"negative room", L"a b", -40, {L"a", L"b"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Break(c.text, 10 * c.maxWidth), c.lines) << c.name;
    }
}

TEST(LineBreaker, LongWordInANarrowLineBreaksByWidth) {
    const std::wstring word(300, L'x');
    const std::vector<std::wstring> lines = Break(word, 10 * 40);
    // 40 fit, the 41st does not: 39 a line, the 40th carried over.
    ASSERT_EQ(lines.size(), 8u);
    for (size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 39u) << i;
    EXPECT_EQ(lines.back().size(), 300u - 7 * 39);
}

TEST(LineBreaker, LinesEndAtTheBufferWhateverTheWidth) {
    // A 300-character word that never overflows: 255 characters, then the rest.
    const std::wstring word(300, L'x');
    EXPECT_EQ(Break(word, 1 << 30), (std::vector<std::wstring>{word.substr(0, 255), word.substr(255)}));
    EXPECT_EQ(Break(word, 0, &NoWidth).size(), 2u);

    // With spaces in it, such a line breaks at the last one inside the buffer.
    std::wstring words;
    while (words.size() < 400) words += L"abcdefghi ";
    const std::vector<std::wstring> lines = Break(words, 1 << 30);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 249u);  // 25 words less the space after the last
    EXPECT_EQ(lines[0].back(), L'i');
    EXPECT_EQ(lines[1].substr(0, 9), L"abcdefghi");

    // A line feed right after 255 characters ends that line as it stands.
    const std::wstring fed = std::wstring(255, L'y') + L"\nz";
    EXPECT_EQ(Break(fed, 1 << 30), (std::vector<std::wstring>{std::wstring(255, L'y'), L"z"}));
}

TEST(LineBreaker, NullTextGivesNoLines) {
    EXPECT_TRUE(linebreak::BreakLines(nullptr, 100, &TenPerChar, nullptr).empty());
}

}  // namespace
