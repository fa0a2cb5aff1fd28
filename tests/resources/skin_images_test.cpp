// The skin images of both programs: every name the code loads is there, in the
// case the code spells it, decodes at its size with or without alpha; each
// program holds exactly its set; and the pieces that the painters put side by
// side, or onto colours of their own, meet without a seam.

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <cwctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/resources/program_resources.h"

namespace {

struct ImageRow {
    const wchar_t* name;  // as the code passes it
    UINT width, height;
    bool alpha;
    bool both;  // carried by both programs, else only by the mixer build
};

const ImageRow kCatalogue[] = {
    {L"logo", 150, 30, true, true},
    {L"tab_L-end_on", 22, 26, false, true},
    {L"tab_L-end_off", 22, 26, false, true},
    {L"tab_L_on", 22, 26, false, true},
    {L"tab_R_on", 22, 26, false, true},
    {L"tab_R_off", 22, 26, false, true},
    {L"tab_R-end_on", 22, 26, false, true},
    {L"tab_R-end_off", 22, 26, false, true},
    {L"tab_C_on", 2, 26, false, true},
    {L"tab_C_off", 2, 26, false, true},
    {L"L_LINE", 84, 16, true, true},
    {L"SLIDER_BASE", 177, 27, true, true},
    {L"SLIDER_KNOB", 9, 24, true, true},
    {L"BUTTON_NORMAL_L", 20, 25, false, true},
    {L"BUTTON_NORMAL_R", 20, 25, false, true},
    {L"BUTTON_ON_L", 20, 25, false, true},
    {L"BUTTON_ON_R", 20, 25, false, true},
    {L"BUTTON_OVER_L", 20, 25, false, true},
    {L"BUTTON_OVER_R", 20, 25, false, true},
    {L"BUTTON_NORMAL_C", 2, 25, false, true},
    {L"BUTTON_ON_C", 2, 25, false, true},
    {L"BUTTON_OVER_C", 2, 25, false, true},
    {L"PLDWN_SHADOW_LU", 28, 25, true, true},
    {L"PLDWN_SHADOW_RU", 28, 25, true, true},
    {L"PLDWN_SHADOW_CU", 2, 25, true, true},
    {L"PLDWN_SHADOW_LC", 28, 2, true, true},
    {L"PLDWN_SHADOW_RC", 28, 2, true, true},
    {L"PLDWN_SHADOW_LD", 28, 28, true, true},
    {L"PLDWN_SHADOW_RD", 28, 28, true, true},
    {L"PLDWN_SHADOW_CD", 2, 28, true, true},
    {L"tool-icon", 48, 48, true, true},
    {L"mixer", 160, 164, true, false},
    {L"pc", 160, 164, true, false},
    {L"INPUTSELECTOR", 64, 64, true, false},
    {L"centerline", 3, 441, true, false},
    {L"caution", 24, 24, true, false},
    {L"connect_in", 203, 164, true, false},
    {L"connect_out", 203, 164, true, false},
    {L"route_PC_in_gray", 116, 144, true, false},
    {L"route_PC_out_gray", 116, 144, true, false},
    {L"route_AI_in_blue", 160, 126, true, false},
    {L"route_AI_in_gray", 160, 126, true, false},
    {L"route_AI_out_blue", 160, 126, true, false},
    {L"route_AI_out_gray", 160, 126, true, false},
    {L"route_MIXER_in_blue", 40, 20, true, false},
    {L"route_MIXER_in_gray", 40, 20, true, false},
    {L"route_MIXER_out_blue", 26, 20, true, false},
    {L"route_MIXER_out_gray", 26, 20, true, false},
    {L"frame_inputselector", 160, 164, true, false},
    {L"frame_TC1", 160, 164, true, false},
    {L"frame_TC2", 160, 164, true, false},
    {L"frame_CH1FD", 160, 164, true, false},
    {L"frame_CH2FD", 160, 164, true, false},
    {L"frame_CFA", 160, 164, true, false},
    {L"frame_CFB", 160, 164, true, false},
    {L"frame_TMIC", 160, 164, true, false},
    {L"frame_MASTER", 160, 164, true, false},
    {L"pulldown_arrow", 16, 20, false, false},
    {L"pldwn_check_normal", 22, 18, false, false},
    {L"pldwn_check_focus", 22, 18, false, false},
};

std::wstring Upper(const wchar_t* name) {
    std::wstring out(name);
    for (wchar_t& c : out) c = static_cast<wchar_t>(std::towupper(c));
    return out;
}

class GdiplusSession {
public:
    GdiplusSession() {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
    }
    ~GdiplusSession() { Gdiplus::GdiplusShutdown(m_token); }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;

private:
    ULONG_PTR m_token = 0;
};

// A decoded image as straight ARGB words, row by row.
struct Pixels {
    UINT width = 0, height = 0;
    Gdiplus::PixelFormat format = 0;
    std::vector<UINT32> argb;
    UINT32 at(UINT x, UINT y) const { return argb[y * width + x]; }
    std::vector<UINT32> column(UINT x, UINT y0, UINT y1) const {
        std::vector<UINT32> out;
        for (UINT y = y0; y < y1; ++y) out.push_back(at(x, y));
        return out;
    }
    std::vector<UINT32> row(UINT y, UINT x0, UINT x1) const {
        std::vector<UINT32> out;
        for (UINT x = x0; x < x1; ++x) out.push_back(at(x, y));
        return out;
    }
};

class ProgramImages : public ::testing::TestWithParam<Program> {
protected:
    static void SetUpTestSuite() { s_gdiplus = new GdiplusSession; }
    static void TearDownTestSuite() {
        delete s_gdiplus;
        s_gdiplus = nullptr;
    }

    void SetUp() override {
        m_module = std::make_unique<ProgramModule>(GetParam().path);
        ASSERT_NE(m_module->get(), nullptr) << "cannot map " << GetParam().label;
    }

    bool Carries(const ImageRow& row) const { return row.both || GetParam().mixer; }

    std::string Png(const wchar_t* name) const {
        HMODULE module = m_module->get();
        return ResourceBytes(module, FindResourceW(module, name, L"IMAGE"));
    }

    // Decodes through an in-memory stream, as the programs' loader does.
    bool Decode(const std::string& png, Pixels* out) const {
        IStream* stream = SHCreateMemStream(reinterpret_cast<const BYTE*>(png.data()),
                                            static_cast<UINT>(png.size()));
        if (!stream) return false;
        bool ok = false;
        {
            Gdiplus::Bitmap bitmap(stream, FALSE);
            if (bitmap.GetLastStatus() == Gdiplus::Ok) {
                out->width = bitmap.GetWidth();
                out->height = bitmap.GetHeight();
                out->format = bitmap.GetPixelFormat();
                Gdiplus::Rect all(0, 0, static_cast<INT>(out->width), static_cast<INT>(out->height));
                Gdiplus::BitmapData data{};
                if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) ==
                    Gdiplus::Ok) {
                    out->argb.resize(static_cast<size_t>(out->width) * out->height);
                    for (UINT y = 0; y < out->height; ++y) {
                        const BYTE* line = static_cast<const BYTE*>(data.Scan0) + y * data.Stride;
                        memcpy(&out->argb[y * out->width], line, out->width * sizeof(UINT32));
                    }
                    bitmap.UnlockBits(&data);
                    ok = true;
                }
            }
        }
        stream->Release();
        return ok;
    }

    Pixels Load(const wchar_t* name) const {
        Pixels p;
        EXPECT_TRUE(Decode(Png(name), &p)) << Narrow(name);
        return p;
    }

    std::unique_ptr<ProgramModule> m_module;
    static GdiplusSession* s_gdiplus;
};

GdiplusSession* ProgramImages::s_gdiplus = nullptr;

BOOL CALLBACK CollectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
    auto* names = reinterpret_cast<std::vector<std::wstring>*>(param);
    names->push_back(IS_INTRESOURCE(name) ? L"#" + std::to_wstring(reinterpret_cast<UINT_PTR>(name))
                                          : std::wstring(name));
    return TRUE;
}

BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) {
    reinterpret_cast<std::vector<WORD>*>(param)->push_back(language);
    return TRUE;
}

TEST_P(ProgramImages, HoldsExactlyItsImagesInCapitalsAndInJapaneseOnly) {
    std::vector<std::wstring> names;
    EnumResourceNamesW(m_module->get(), L"IMAGE", CollectName, reinterpret_cast<LONG_PTR>(&names));
    std::multiset<std::wstring> found(names.begin(), names.end());
    std::multiset<std::wstring> expected;
    for (const ImageRow& row : kCatalogue)
        if (Carries(row)) expected.insert(Upper(row.name));
    EXPECT_EQ(found.size(), GetParam().mixer ? 60u : 31u);
    EXPECT_EQ(found, expected);

    for (const std::wstring& name : names) {
        std::vector<WORD> languages;
        EnumResourceLanguagesW(m_module->get(), L"IMAGE", name.c_str(), CollectLanguage,
                               reinterpret_cast<LONG_PTR>(&languages));
        EXPECT_EQ(languages, std::vector<WORD>{0x411}) << Narrow(name);
    }
}

TEST_P(ProgramImages, EveryCatalogueNameDecodesAtItsSizeWithOrWithoutAlpha) {
    for (const ImageRow& row : kCatalogue) {
        SCOPED_TRACE(Narrow(row.name));
        std::string png = Png(row.name);
        if (!Carries(row)) {
            EXPECT_TRUE(png.empty());
            continue;
        }
        // The file itself: 8 bits a channel, colour type 6 (RGBA) or 2 (RGB).
        ASSERT_GT(png.size(), 33u);
        EXPECT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
        EXPECT_EQ(png[24], 8);
        EXPECT_EQ(png[25], row.alpha ? 6 : 2);

        Pixels p;
        ASSERT_TRUE(Decode(png, &p));
        EXPECT_EQ(p.width, row.width);
        EXPECT_EQ(p.height, row.height);
        EXPECT_EQ(Gdiplus::IsAlphaPixelFormat(p.format) != FALSE, row.alpha);
    }
}

constexpr UINT32 kPage = 0xFFE8E8E8u;
constexpr UINT32 kBlack = 0xFF000000u;

UINT Luma(UINT32 argb) {
    return (((argb >> 16) & 255) * 30 + ((argb >> 8) & 255) * 59 + (argb & 255) * 11) / 100;
}

// Tab strip: every end and joint continues, column for column, the stretched
// middle of the tab it touches; the current tab's middle runs into the page
// body below the band, the others stay in the black band.
TEST_P(ProgramImages, TabPiecesJoinTheirMiddles) {
    Pixels on = Load(L"tab_C_on"), off = Load(L"tab_C_off");
    ASSERT_EQ(on.width, 2u);
    EXPECT_EQ(on.column(0, 0, 26), on.column(1, 0, 26));
    EXPECT_EQ(off.column(0, 0, 26), off.column(1, 0, 26));
    EXPECT_EQ(on.at(0, 25), kPage);
    EXPECT_EQ(on.at(0, 0), kBlack);
    EXPECT_EQ(off.at(0, 25), kBlack);
    EXPECT_EQ(off.at(0, 0), kBlack);

    struct Joint {
        const wchar_t* name;
        const Pixels* left;   // the middle its column 0 continues, or none
        const Pixels* right;  // the middle its column 21 leads into, or none
    };
    const Joint joints[] = {
        {L"tab_L-end_on", nullptr, &on},  {L"tab_L-end_off", nullptr, &off},
        {L"tab_L_on", &off, &on},         {L"tab_R_on", &on, &off},
        {L"tab_R_off", &off, &off},       {L"tab_R-end_on", &on, nullptr},
        {L"tab_R-end_off", &off, nullptr},
    };
    for (const Joint& j : joints) {
        SCOPED_TRACE(Narrow(j.name));
        Pixels p = Load(j.name);
        ASSERT_EQ(p.width, 22u);
        const std::vector<UINT32> band(26, kBlack);
        EXPECT_EQ(p.column(0, 0, 26), j.left ? j.left->column(0, 0, 26) : band);
        EXPECT_EQ(p.column(21, 0, 26), j.right ? j.right->column(0, 0, 26) : band);
    }
}

// Button: caps and middle of each state meet; the faces under a light text
// (normal, hover) are dark, the face under the dark text (pressed) is light.
TEST_P(ProgramImages, ButtonPiecesJoinAndSuitTheirTextColour) {
    const struct {
        const wchar_t *l, *c, *r;
        bool light;
    } states[] = {
        {L"BUTTON_NORMAL_L", L"BUTTON_NORMAL_C", L"BUTTON_NORMAL_R", false},
        {L"BUTTON_OVER_L", L"BUTTON_OVER_C", L"BUTTON_OVER_R", false},
        {L"BUTTON_ON_L", L"BUTTON_ON_C", L"BUTTON_ON_R", true},
    };
    for (const auto& s : states) {
        SCOPED_TRACE(Narrow(s.c));
        Pixels l = Load(s.l), c = Load(s.c), r = Load(s.r);
        ASSERT_EQ(c.width, 2u);
        EXPECT_EQ(c.column(0, 0, 25), c.column(1, 0, 25));
        EXPECT_EQ(l.column(19, 0, 25), c.column(0, 0, 25));
        EXPECT_EQ(r.column(0, 0, 25), c.column(0, 0, 25));
        // The rows where the text stands.
        for (UINT y = 7; y <= 17; ++y) EXPECT_EQ(Luma(c.at(0, y)) > 128, s.light) << "row " << y;
        // Outside the rounded ends lies the page.
        EXPECT_EQ(l.at(0, 0), kPage);
        EXPECT_EQ(r.at(19, 0), kPage);
    }
}

// Shadow frame: the eight pieces join along every edge where the 9-slice puts
// them side by side (the top edge piece two rows lower than the corners), the
// stretched middles repeat their first column or row, and the box the caller
// paints is left clear.
TEST_P(ProgramImages, ShadowPiecesJoinAndLeaveTheBoxClear) {
    Pixels lu = Load(L"PLDWN_SHADOW_LU"), cu = Load(L"PLDWN_SHADOW_CU"), ru = Load(L"PLDWN_SHADOW_RU");
    Pixels lc = Load(L"PLDWN_SHADOW_LC"), rc = Load(L"PLDWN_SHADOW_RC");
    Pixels ld = Load(L"PLDWN_SHADOW_LD"), cd = Load(L"PLDWN_SHADOW_CD"), rd = Load(L"PLDWN_SHADOW_RD");
    ASSERT_EQ(lu.height, 25u);
    ASSERT_EQ(ld.height, 28u);

    EXPECT_EQ(cu.column(0, 0, 25), cu.column(1, 0, 25));
    EXPECT_EQ(cd.column(0, 0, 28), cd.column(1, 0, 28));
    EXPECT_EQ(lc.row(0, 0, 28), lc.row(1, 0, 28));
    EXPECT_EQ(rc.row(0, 0, 28), rc.row(1, 0, 28));

    // Top edge at top - 6, corners at top - 8.
    EXPECT_EQ(lu.column(27, 2, 25), cu.column(0, 0, 23));
    EXPECT_EQ(ru.column(0, 2, 25), cu.column(0, 0, 23));
    for (UINT y = 0; y < 2; ++y) {
        EXPECT_EQ(lu.at(27, y) >> 24, 0u);
        EXPECT_EQ(ru.at(0, y) >> 24, 0u);
    }
    // Sides from top + 17, bottom corners from bottom - 28.
    EXPECT_EQ(lu.row(24, 0, 28), lc.row(0, 0, 28));
    EXPECT_EQ(ld.row(0, 0, 28), lc.row(0, 0, 28));
    EXPECT_EQ(ru.row(24, 0, 28), rc.row(0, 0, 28));
    EXPECT_EQ(rd.row(0, 0, 28), rc.row(0, 0, 28));
    EXPECT_EQ(ld.column(27, 0, 28), cd.column(0, 0, 28));
    EXPECT_EQ(rd.column(0, 0, 28), cd.column(0, 0, 28));

    // The box: from column 14 of the left pieces to column 13 of the right
    // ones, from row 8 of the top corners (row 6 of the top edge) to row 8 of
    // the bottom pieces. A real shadow lies right outside it.
    for (UINT y = 8; y < 25; ++y)
        for (UINT x = 0; x < 14; ++x) {
            EXPECT_EQ(lu.at(x + 14, y) >> 24, 0u);
            EXPECT_EQ(ru.at(x, y) >> 24, 0u);
        }
    for (UINT y = 0; y <= 8; ++y) {
        EXPECT_EQ(ld.at(14, y) >> 24, 0u);
        EXPECT_EQ(rd.at(13, y) >> 24, 0u);
        EXPECT_EQ(cd.at(0, y) >> 24, 0u);
    }
    EXPECT_EQ(cu.at(0, 6) >> 24, 0u);
    EXPECT_GT(lc.at(13, 0) >> 24, 64u);
    EXPECT_GT(cd.at(0, 10) >> 24, 64u);
    EXPECT_GT(ld.at(13, 9) >> 24, 32u);
    EXPECT_EQ(ld.at(0, 27) >> 24, 0u);
}

// Mixer build: the opaque pieces carry the colours the painters put beside
// them, and the cable's plate is flat where the connection label lands.
TEST_P(ProgramImages, MixerPiecesSitOnTheirPainterColours) {
    if (!GetParam().mixer) GTEST_SKIP() << "the mixer pages' images are the mixer build's";
    Pixels normal = Load(L"pldwn_check_normal"), focus = Load(L"pldwn_check_focus");
    for (UINT x : {0u, 21u})
        for (UINT y : {0u, 17u}) {
            EXPECT_EQ(normal.at(x, y), kPage);
            EXPECT_EQ(focus.at(x, y), 0xFF0A0A0Au);
        }

    // The arrow stands on the pull-down's outline: top and bottom rows and the
    // last column are that outline.
    Pixels arrow = Load(L"pulldown_arrow");
    EXPECT_EQ(arrow.row(0, 0, 16), std::vector<UINT32>(16, kBlack));
    EXPECT_EQ(arrow.row(19, 0, 16), std::vector<UINT32>(16, kBlack));
    EXPECT_EQ(arrow.column(15, 0, 20), std::vector<UINT32>(20, kBlack));

    // The label "Connected" / "Not Connected" (82 x 14 at page 262, 173 on a
    // 0xD0D0D0 background) over the cable picture at page 196, 92.
    for (const wchar_t* name : {L"connect_in", L"connect_out"}) {
        SCOPED_TRACE(Narrow(name));
        Pixels p = Load(name);
        for (UINT y = 81; y < 95; ++y)
            for (UINT x = 66; x < 148; ++x) ASSERT_EQ(p.at(x, y), 0xFFD0D0D0u) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ProgramImages, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<Program>& info) {
                             return std::string(info.param.label);
                         });

}  // namespace
