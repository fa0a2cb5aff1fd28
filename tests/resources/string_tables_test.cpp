// The string tables of both programs, read block by block in every language the
// program holds: which entries exist where, the English wording letter for
// letter, translations that keep every format and line feed, and non-Latin text
// that arrives as the intended characters.

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/resources/program_resources.h"

namespace {

using Key = std::pair<WORD, UINT>;  // language, string id
using Table = std::map<Key, std::wstring>;

// The exact set of languages the string tables must cover, compared with the union gathered over
// every block, so a block in a stray language, or a listed language with no block at all, fails
// the first test.
const std::set<WORD> kLanguages = {1028, 1031, 1033, 1036, 1040, 1041,
                                   1042, 1043, 1049, 2052, 2070, 3082};

// Records each string block id for EnumResourceNamesW; a named block is recorded as 0, which
// ReadAllStrings reports as a failure. Returning TRUE asks for the next name.
BOOL CALLBACK CollectBlock(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
    // String blocks are numbered, never named.
    if (IS_INTRESOURCE(name))
        reinterpret_cast<std::vector<UINT>*>(param)->push_back(
            static_cast<UINT>(reinterpret_cast<UINT_PTR>(name)));
    else
        reinterpret_cast<std::vector<UINT>*>(param)->push_back(0);
    return TRUE;
}

// Gathers every language that one block is stored in; returning TRUE keeps the enumeration going.
BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) {
    reinterpret_cast<std::vector<WORD>*>(param)->push_back(language);
    return TRUE;
}

// Every non-empty entry of every block in every language. A block holds 16
// counted strings; a malformed one fails the test instead of being read past.
Table ReadAllStrings(HMODULE module, std::set<WORD>* languages) {
    Table table;
    std::vector<UINT> blocks;
    // Resource type 6 is the Windows string-table type (RT_STRING).
    EnumResourceNamesW(module, MAKEINTRESOURCEW(6), CollectBlock, reinterpret_cast<LONG_PTR>(&blocks));
    for (UINT block : blocks) {
        EXPECT_NE(block, 0u) << "a named string block";
        std::vector<WORD> langs;
        EnumResourceLanguagesW(module, MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(block), CollectLanguage,
                               reinterpret_cast<LONG_PTR>(&langs));
        for (WORD lang : langs) {
            languages->insert(lang);
            std::string data = ResourceBytes(
                module, FindResourceExW(module, MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(block), lang));
            // The block is UTF-16 units; the division drops an odd trailing byte, and copying into
            // a wchar_t vector gives aligned access to the units.
            size_t count = data.size() / 2;
            std::vector<wchar_t> units(count);
            memcpy(units.data(), data.data(), count * 2);
            size_t pos = 0;
            // Each block has 16 slots, each a length unit followed by that many units; an unused
            // slot is a single zero length and still moves pos by one.
            for (UINT i = 0; i < 16; ++i) {
                if (pos >= count) {
                    ADD_FAILURE() << "block " << block << " language " << lang << " ends early";
                    break;
                }
                size_t length = units[pos++];
                // Stops at a length that would reach past the block's end, so a malformed block is
                // reported and never read beyond its bytes.
                if (pos + length > count) {
                    ADD_FAILURE() << "block " << block << " language " << lang << " overruns";
                    break;
                }
                // Only non-empty strings are stored, so Find returns nullptr for an empty slot and
                // for an absent one alike.
                if (length)
                    table[{lang, (block - 1) * 16 + i}] = std::wstring(&units[pos], length);
                pos += length;
            }
        }
    }
    return table;
}

// The English table of each build, as the pages quote it.
std::map<UINT, std::wstring> EnglishEntries(bool mixer) {
    std::map<UINT, std::wstring> e = {
        {58, L": %ws"},
        {101, L"There is a problem with the driver configuration. Please reinstall the drivers."},
        {104, mixer ? L"Driver Version" : L"Version"},
        {107, L"%s Setting Utility"},
        {111, L"Buffer Size"},
        {112, L"%d Sample"},
        {113, L"Latency"},
        {114, L"Sets the size of the buffer when using ASIO.\nIf you make the buffer smaller, then "
              L"latency (Audio output delay) will be shorter.\nIf the audio gets cut off, increase the "
              L"size of the buffer so that the sound does not get cut off."},
        {115, L"Standard Setting"},
        {116, L"\n\nThe device is in use, so settings cannot be made."},
        {117, L"%d.%dmsec"},
        {118, L"\n\nThe %s ASIO drivers have not been installed."},
    };
    // The mixer build carries six more English entries, and its id 104 differs from the other
    // build's.
    if (mixer) {
        e[108] = L"Utility Version";
        e[109] = L"DLL Version";
        e[150] = L"Configure the audio input settings for your DJ/production software.";
        e[152] = L"Configure the audio output settings for your DJ/production software.";
        e[153] = L"To input a USB audio signal to the mixer, select \"USB\" for the desired channel "
                 L"input selector switch(es) on the mixer.";
        e[154] = L"Set a MIDI channel of the mixer.\nSelect one that is not concurrently used by any "
                 L"other MIDI devices.";
    }
    return e;
}

// The ids below 100, which only the Japanese table holds, in English.
std::map<UINT, std::wstring> SharedWords(bool mixer) {
    // Ids 58, 72 and 73 are in both builds; the mixer build adds the page labels below. Id 58 is
    // also in EnglishEntries, so it is expected in every language.
    std::map<UINT, std::wstring> w = {{58, L": %ws"}, {72, L"ASIO"}, {73, L"About"}};
    if (mixer) {
        const std::pair<UINT, const wchar_t*> more[] = {
            {30, L"CH A :"}, {31, L"CH B :"}, {32, L"CH C :"}, {33, L"CH D :"},
            {34, L"USB1/2 :"}, {35, L"USB3/4 :"}, {36, L"USB5/6 :"},
            {38, L"DJ/Production Software Audio Input"}, {39, L"Mixer Audio Output"},
            {40, L"USB Output Level"}, {41, L"Connected"}, {42, L"Not Connected"},
            {43, L"DJ/Production Software Audio Output"}, {44, L"Mixer Audio Input"},
            {47, L"PHONO"}, {51, L"USB"}, {52, L"CD"},
            {53, L"CH1 :"}, {54, L"CH2 :"}, {55, L"CH3 :"},
            {70, L"MIXER INPUT"}, {71, L"MIXER OUTPUT"}, {75, L"MIDI"},
        };
        for (const auto& m : more) w[m.first] = m.second;
    }
    return w;
}

// Only these four languages may hold id 105, and there its text must equal the name given here.
const std::map<WORD, std::wstring> kLabelFaces = {
    {1028, L"MingLiU"}, {1041, L"MS UI Gothic"}, {1042, L"Gulim"}, {2052, L"SimSun"}};

// The formats and line feeds of a text, in order: what a translation must keep.
std::wstring Skeleton(const std::wstring& text) {
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\n') {
            out += L'\n';
        } else if (text[i] == L'%') {
            // Skips any 'w' or 'l' size letters after '%' and then takes one more character as the
            // conversion: "%ws" stays "%ws", and "%d.%dmsec" becomes "%d%d". A '%' at the very end
            // adds nothing.
            size_t j = i + 1;
            while (j < text.size() && (text[j] == L'w' || text[j] == L'l')) ++j;
            if (j < text.size()) out += text.substr(i, j - i + 1);
            // Setting i to the conversion character lets the loop's ++i step past it, so "%%" is
            // taken once as a pair and not twice.
            i = j;
        }
    }
    return out;
}

// Skeleton checks only the order of formats and line feeds; this also pins where the text starts,
// so the two leading line feeds of ids 116 and 118 cannot move behind the words.
size_t LeadingLineFeeds(const std::wstring& text) {
    size_t n = 0;
    while (n < text.size() && text[n] == L'\n') ++n;
    return n;
}

class ProgramStrings : public ::testing::TestWithParam<Program> {
protected:
    void SetUp() override {
        m_module = std::make_unique<ProgramModule>(GetParam().path);
        ASSERT_NE(m_module->get(), nullptr) << "cannot map " << GetParam().label;
        // The tables are read afresh for every test; ReadAllStrings reports failures without
        // stopping, so a test still runs on whatever it could read.
        m_table = ReadAllStrings(m_module->get(), &m_languages);
    }

    const std::wstring* Find(WORD lang, UINT id) const {
        auto it = m_table.find({lang, id});
        return it == m_table.end() ? nullptr : &it->second;
    }

    std::unique_ptr<ProgramModule> m_module;
    Table m_table;
    std::set<WORD> m_languages;
};

TEST_P(ProgramStrings, EveryEntryStandsInTheTablesItBelongsTo) {
    const bool mixer = GetParam().mixer;
    // Compares the languages across all blocks, not per entry; per-entry presence is checked
    // below.
    EXPECT_EQ(m_languages, kLanguages);

    std::set<Key> expected;
    const auto english = EnglishEntries(mixer);
    for (WORD lang : kLanguages) {
        for (const auto& e : english) expected.insert({lang, e.first});
        // Id 105 is expected only where kLabelFaces lists the language.
        if (kLabelFaces.count(lang)) expected.insert({lang, 105});
    }
    // Id 106 is expected only in 1036, and the ids of SharedWords only in Japanese, 1041.
    expected.insert({1036, 106});
    for (const auto& w : SharedWords(mixer)) expected.insert({1041, w.first});

    std::set<Key> found;
    for (const auto& entry : m_table) found.insert(entry.first);
    for (const Key& k : expected)
        EXPECT_TRUE(found.count(k)) << "missing: language " << k.first << " id " << k.second;
    // Every entry read must be expected; m_table[k] only finds keys taken from the table itself,
    // so it adds no entry.
    for (const Key& k : found)
        EXPECT_TRUE(expected.count(k)) << "not expected: language " << k.first << " id " << k.second
                                       << " \"" << Narrow(m_table[k]) << "\"";
}

TEST_P(ProgramStrings, EnglishAndTheSharedWordsReadLetterForLetter) {
    const bool mixer = GetParam().mixer;
    for (const auto& e : EnglishEntries(mixer)) {
        const std::wstring* text = Find(1033, e.first);
        ASSERT_NE(text, nullptr) << e.first;
        EXPECT_EQ(*text, e.second) << "id " << e.first << ": \"" << Narrow(*text) << "\"";
    }
    for (const auto& w : SharedWords(mixer)) {
        const std::wstring* text = Find(1041, w.first);
        ASSERT_NE(text, nullptr) << w.first;
        EXPECT_EQ(*text, w.second) << "id " << w.first;
    }
    // Id 58 must read ": %ws" unchanged in every language, not only in English.
    for (WORD lang : kLanguages) {
        const std::wstring* version = Find(lang, 58);
        ASSERT_NE(version, nullptr) << lang;
        EXPECT_EQ(*version, L": %ws") << lang;
    }
    for (const auto& face : kLabelFaces) {
        const std::wstring* text = Find(face.first, 105);
        ASSERT_NE(text, nullptr) << face.first;
        EXPECT_EQ(*text, face.second) << face.first;
    }
    const std::wstring* notice = Find(1036, 106);
    ASSERT_NE(notice, nullptr);
    // The 1036 notice must contain a fixed name; its other wording is not checked.
    EXPECT_NE(notice->find(L"Corvane"), std::wstring::npos);
}

TEST_P(ProgramStrings, TranslationsKeepEveryFormatAndLineFeed) {
    for (WORD lang : kLanguages) {
        // English is the reference and is skipped; ids under 100, such as 58, are compared word
        // for word in the previous test instead.
        if (lang == 1033) continue;
        for (const auto& e : EnglishEntries(GetParam().mixer)) {
            if (e.first < 100) continue;
            SCOPED_TRACE("language " + std::to_string(lang) + " id " + std::to_string(e.first));
            const std::wstring* text = Find(lang, e.first);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(Skeleton(*text), Skeleton(e.second));
            EXPECT_EQ(LeadingLineFeeds(*text), LeadingLineFeeds(e.second));
            // Sentences are translated, not copied.
            if (e.second.size() > 30) {
                EXPECT_NE(*text, e.second);
            }
        }
    }
}

TEST_P(ProgramStrings, NonLatinTextArrivesAsTheIntendedCharacters) {
    const struct {
        WORD lang;
        UINT id;
        const wchar_t* text;
    } samples[] = {
        {1041, 115, L"\u6A19\u6E96\u8A2D\u5B9A"},
        {1041, 111, L"\u30D0\u30C3\u30D5\u30A1\u30FC\u30B5\u30A4\u30BA"},
        {1041, 116, L"\n\n\u30C7\u30D0\u30A4\u30B9\u304C\u4F7F\u7528\u4E2D\u306E\u305F\u3081\u3001"
                    L"\u8A2D\u5B9A\u3067\u304D\u307E\u305B\u3093\u3002"},
        {2052, 115, L"\u6807\u51C6\u8BBE\u7F6E"},
        {2052, 111, L"\u7F13\u51B2\u533A\u5927\u5C0F"},
        {2052, 107, L"%s \u8BBE\u7F6E\u5B9E\u7528\u7A0B\u5E8F"},
        {1028, 113, L"\u5EF6\u9072"},
        {1028, 111, L"\u7DE9\u885D\u5340\u5927\u5C0F"},
        {1042, 115, L"\uD45C\uC900 \uC124\uC815"},
        {1042, 111, L"\uBC84\uD37C \uD06C\uAE30"},
        {1042, 107, L"%s \uC124\uC815 \uC720\uD2F8\uB9AC\uD2F0"},
        {1049, 113, L"\u0417\u0430\u0434\u0435\u0440\u0436\u043A\u0430"},
        {1049, 111, L"\u0420\u0430\u0437\u043C\u0435\u0440 \u0431\u0443\u0444\u0435\u0440\u0430"},
    };
    // Each sample must match exactly, so text stored in the wrong code page or truncated fails
    // here.
    for (const auto& s : samples) {
        const std::wstring* text = Find(s.lang, s.id);
        ASSERT_NE(text, nullptr) << s.lang << " " << s.id;
        EXPECT_EQ(*text, s.text) << s.lang << " " << s.id;
    }
    if (GetParam().mixer) {
        const std::wstring* midi = Find(1041, 154);
        ASSERT_NE(midi, nullptr);
        // The expected prefix is exactly 21 units, five kana, the four letters of MIDI, five more
        // kana and seven closing characters, so only the first sentence of id 154 is checked and
        // the rest may run on.
        EXPECT_EQ(midi->compare(0, 21, L"\u30DF\u30AD\u30B5\u30FC\u306EMIDI\u30C1\u30E3\u30F3\u30CD\u30EB"
                                       L"\u3092\u8A2D\u5B9A\u3057\u307E\u3059\u3002"),
                  0);
    }
}

// Each instance is named by the program's label, which uses an underscore where the file name has
// a hyphen, as gtest accepts only letters, digits and underscores in names.
INSTANTIATE_TEST_SUITE_P(BothPrograms, ProgramStrings, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<Program>& info) {
                             return std::string(info.param.label);
                         });

}  // namespace
