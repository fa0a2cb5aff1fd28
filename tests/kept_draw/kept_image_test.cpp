// A skin image's kept draws must put down exactly what GDI+ draws of the same picture at
// every paint: every image of the skin, through every primitive that keeps its draws,
// at the places and opacities the pages use and at others, on a background where any
// blending shows; and the drop-shadow frame, whose kept pieces must put down what each
// piece drawn directly where it belongs does. The plain draws come from the same PNG
// decoded into a plain bitmap, which keeps nothing.
#include <windows.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "skin/draw.h"
#include "skin/kept_check.h"
#include "skin/skin_bitmap.h"
#include "tests/kept_draw/canvas.h"

#include <objidl.h>
#include <gdiplus.h>

namespace {

constexpr int kW = 595, kH = 526;  // the window's client area

IStream* OpenImage(const std::wstring& name) {
    IStream* stream = nullptr;
    const std::wstring path = std::wstring(QUORVEL_IMAGES_DIR) + L"/" + name;
    SHCreateStreamOnFileW(path.c_str(), STGM_READ, &stream);
    return stream;
}

struct Pair {
    std::unique_ptr<SkinBitmap> kept;
    std::unique_ptr<Gdiplus::Bitmap> plain;
};

Pair Load(const std::wstring& name) {
    Pair p;
    if (IStream* s = OpenImage(name)) {
        p.kept.reset(new SkinBitmap(s));
        s->Release();
    }
    if (IStream* s = OpenImage(name)) {
        p.plain.reset(new Gdiplus::Bitmap(s, FALSE));
        s->Release();
    }
    return p;
}

std::vector<std::wstring> SkinImageNames() {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((std::wstring(QUORVEL_IMAGES_DIR) + L"/*.png").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"contact-sheet.png") names.push_back(name);  // the catalogue's picture
    } while (FindNextFileW(h, &found));
    FindClose(h);
    return names;
}

// One draw of a primitive, at a place.
using Draw = std::function<void(HDC, Gdiplus::Bitmap*)>;
struct Case {
    const char* what;
    Draw draw;
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    // Natural size and opacities: the pulse's five, the framed texts' and none.
    for (POINT at : {POINT{0, 0}, POINT{378, 92}, POINT{521, 467}})
        cases.push_back({"natural", [at](HDC dc, Gdiplus::Bitmap* b) { DrawSkinImage(dc, b, at.x, at.y); }});
    for (int percent : {100, 88, 75, 63, 50, 95, 0})
        cases.push_back({"opacity", [percent](HDC dc, Gdiplus::Bitmap* b) {
                             DrawSkinImageAlpha(dc, b, 57, 92, percent);
                         }});
    // Stretched where the tab bodies, the button and the shadow frame's edges lie, and
    // at odd places and sizes.
    for (int k = 0; k < 5; ++k)
        cases.push_back({"stretched across", [k](HDC dc, Gdiplus::Bitmap* b) {
                             DrawSkinImageStretchH(dc, b, 29 + 112 * k, 59, 90);
                         }});
    cases.push_back({"stretched across", [](HDC dc, Gdiplus::Bitmap* b) { DrawSkinImageStretchH(dc, b, 116, 138, 362); }});
    cases.push_back({"stretched across", [](HDC dc, Gdiplus::Bitmap* b) { DrawSkinImageStretchH(dc, b, 3, 301, 37); }});
    cases.push_back({"stretched down", [](HDC dc, Gdiplus::Bitmap* b) { DrawSkinImageStretchV(dc, b, 88, 161, 96); }});
    cases.push_back({"stretched down", [](HDC dc, Gdiplus::Bitmap* b) { DrawSkinImageStretchV(dc, b, 7, 13, 41); }});
    for (int percent : {100, 60})
        cases.push_back({"stretched at an opacity", [percent](HDC dc, Gdiplus::Bitmap* b) {
                             DrawSkinImageStretchHAlpha(dc, b, 226, 398, 143, percent);
                         }});
    return cases;
}

// What this proves rests on the draws being kept: a primitive that the start-up check
// sent to its direct draws would draw what GDI+ draws whatever its kept draws are.
void ExpectEveryPrimitiveKeeps() {
    const KeptDrawCheck& check = CheckKeptDraws();
    for (int p = 0; p < KeptPrimitiveCount; ++p)
        ASSERT_FALSE(check.direct[p]) << KeptPrimitiveName(p) << " draws directly here";
}

TEST(KeptImageDraws, EverySkinImageDrawsWhatGdiplusDraws) {
    ExpectEveryPrimitiveKeeps();
    const std::vector<std::wstring> names = SkinImageNames();
    ASSERT_GT(names.size(), 40u) << "the skin's images were not found";
    const std::vector<Case> cases = Cases();
    for (const std::wstring& name : names) {
        Pair image = Load(name);
        ASSERT_TRUE(image.kept && image.plain) << "cannot open " << std::string(name.begin(), name.end());
        ASSERT_NE(image.kept->Kept(), nullptr) << "a skin image whose draws are not kept";
        for (const Case& c : cases) {
            Canvas plain(kW, kH), kept(kW, kH);
            // The first draw makes the kept one; the second blends it.
            for (int round = 0; round < 2; ++round) {
                c.draw(plain.dc(), image.plain.get());
                c.draw(kept.dc(), image.kept.get());
                ASSERT_EQ(plain.Pixels(), kept.Pixels())
                    << std::string(name.begin(), name.end()) << ", " << c.what << ", round " << round;
            }
        }
        EXPECT_GT(image.kept->Kept()->size(), 0u)
            << std::string(name.begin(), name.end()) << " kept none of its draws";
    }
}

// The drop-shadow frame around the ASIO page's message (88, 144)-(506, 285), as the real
// frame draws it: the skin's eight pieces, whose draws are kept. What it must put down
// is each piece drawn directly where it belongs: the corners at natural size, the edges
// stretched between them (362 across, 96 down).
TEST(KeptImageDraws, TheShadowFramePutsDownItsPiecesDrawnDirectlyWhereEachBelongs) {
    ExpectEveryPrimitiveKeeps();
    const wchar_t* const names[8] = {L"PLDWN_SHADOW_LU.png", L"PLDWN_SHADOW_CU.png",
                                     L"PLDWN_SHADOW_RU.png", L"PLDWN_SHADOW_LC.png",
                                     L"PLDWN_SHADOW_RC.png", L"PLDWN_SHADOW_LD.png",
                                     L"PLDWN_SHADOW_CD.png", L"PLDWN_SHADOW_RD.png"};
    Pair pieces[8];
    Gdiplus::Bitmap* kept[8];
    for (int i = 0; i < 8; ++i) {
        pieces[i] = Load(names[i]);
        ASSERT_TRUE(pieces[i].kept && pieces[i].plain);
        kept[i] = pieces[i].kept.get();
    }
    auto plain = [&](int i) { return pieces[i].plain.get(); };
    for (bool withTopEdge : {true, false}) {
        // The first frame makes the kept draws, the second blends them.
        for (int round = 0; round < 2; ++round) {
            Canvas frame(kW, kH), expected(kW, kH);
            DrawShadowFrame(frame.dc(), kept, 88, 144, 506, 285, withTopEdge);
            HDC dc = expected.dc();
            DrawSkinImage(dc, plain(0), 88, 136);
            if (withTopEdge) DrawSkinImageStretchH(dc, plain(1), 116, 138, 362);
            DrawSkinImage(dc, plain(2), 478, 136);
            DrawSkinImageStretchV(dc, plain(3), 88, 161, 96);
            DrawSkinImageStretchV(dc, plain(4), 478, 161, 96);
            DrawSkinImage(dc, plain(5), 88, 257);
            DrawSkinImageStretchH(dc, plain(6), 116, 257, 362);
            DrawSkinImage(dc, plain(7), 478, 257);
            EXPECT_EQ(expected.Pixels(), frame.Pixels())
                << "top edge " << withTopEdge << ", round " << round;
        }
    }
    for (int i = 0; i < 8; ++i)
        EXPECT_GT(pieces[i].kept->Kept()->size(), 0u) << "piece " << i << " kept none of its draws";
}

TEST(KeptImageDraws, ADrawAtEverNewPlacesKeepsNoMoreThanTheLimit) {
    Pair image = Load(L"tab_C_on.png");
    ASSERT_TRUE(image.kept);
    Canvas canvas(kW, kH);
    for (int x = 0; x < 40; ++x) DrawSkinImageStretchH(canvas.dc(), image.kept.get(), x, 59, 90);
    EXPECT_EQ(image.kept->Kept()->size(), KeptDraws::kLimit);
}

}  // namespace
