// The About page of TKV-LUMI_Config against the driver files in the Wine prefix: the
// real program, started on its About tab, the files given their versions by the test.
// The texts on screen are compared with the same texts rendered here the way the
// program renders its labels (see page_probe.h).
#include <gtest/gtest.h>

#include "app/quorvel_app.h"
#include "sim/driver_files/version_resource.h"
#include "tests/pages/driver_files_fixture.h"
#include "tests/pages/page_probe.h"

using pages::DriverFiles;
using pages::TextSpec;

namespace {

constexpr int kAsioTab = 0;
constexpr int kAboutTab = 1;
const wchar_t kReinstall[] =
    L"There is a problem with the driver configuration. Please reinstall the drivers.";

TextSpec VersionLabel() { return {L"Version", 120, 14, 35, 236}; }
TextSpec VersionLine(const wchar_t* shown) { return {shown, 390, 14, 167, 236}; }
TextSpec ReinstallMessage() {
    TextSpec t{kReinstall, 500, 40, 36, 236};
    t.wrapped = true;
    return t;
}

// The rule under the version line: black from x 38 to 555 on row 253, nothing beyond.
bool ShowsRule(const e2e::Pixels& p) {
    for (int x = 38; x <= 555; ++x)
        if (p.At(x, 253) != 0) return false;
    return p.At(37, 253) == pages::kPage && p.At(556, 253) == pages::kPage;
}

// No rule: the part of row 253 that the message box does not cover is page colour.
bool ShowsNoRule(const e2e::Pixels& p) {
    for (int x = 536; x <= 556; ++x)
        if (p.At(x, 253) != pages::kPage) return false;
    return true;
}

bool ShowsVersion(const e2e::Pixels& p, const wchar_t* shown) {
    return pages::ShowsText(p, VersionLabel()) && pages::ShowsText(p, VersionLine(shown)) &&
           ShowsRule(p);
}

bool ShowsVersion121(const e2e::Pixels& p) { return ShowsVersion(p, L": 1.210"); }

bool ShowsReinstall(const e2e::Pixels& p) {
    return pages::ShowsText(p, ReinstallMessage()) && ShowsNoRule(p);
}

// What every state of the page shows: the icon, the title and the legal notice.
void ExpectFrameOfPage(const e2e::Pixels& p) {
    e2e::Pixels icon;
    ASSERT_TRUE(e2e::DecodeResourceImage(GetModuleHandleW(nullptr), L"TOOL-ICON", pages::kPage,
                                         &icon));
    EXPECT_TRUE(e2e::BlockMatches(p, 38, 115, icon, 3)) << "tool icon at (38, 115)";
    EXPECT_TRUE(pages::ShowsText(p, {L"TKV-LUMI Setting Utility", 460, 14, 97, 133})) << "title";
    wchar_t notice[1024] = L"";
    CQuorvelApp::LoadLegalNotice(notice);
    ASSERT_NE(notice[0], 0) << "the legal notice resource";
    TextSpec legal{notice, 230, 14, 194, 493, 220, 14};
    legal.arial = true;
    EXPECT_TRUE(pages::ShowsText(p, legal)) << "legal notice, 230 wide drawn into 220";
}

struct FileCase {
    const char* name;
    const wchar_t* kernel;  // null: no file
    const wchar_t* kernelTable;
    const wchar_t* asio;
    const wchar_t* asioTable;
    const wchar_t* shown;  // null: the reinstall message
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

const wchar_t* const kU = driver_files::kUnicodeTable;
const wchar_t* const kN = driver_files::kNeutralTable;

const FileCase kFileCases[] = {
    {"Agreeing", L"1.210.000.000", kU, L"1.210.000.000", kU, L": 1.210"},
    {"DifferOnlyInCutPart", L"1.210.000.000", kU, L"1.210.000.001", kU, nullptr},
    {"KernelMissing", nullptr, kU, L"1.210.000.000", kU, nullptr},
    {"AsioMissing", L"1.210.000.000", kU, nullptr, kU, nullptr},
    {"BothMissing", nullptr, kU, nullptr, kU, nullptr},
    {"OnlyNeutralCodePage", L"1.300.000.000", kN, L"1.300.000.000", kN, L": 1.300"},
    {"CodePagesMixed", L"2.005.000.017", kN, L"2.005.000.017", kU, L": 2.005"},
    {"CaseMatters", L"1.210.000.00a", kU, L"1.210.000.00A", kU, nullptr},
    {"EightCharacters", L"1.210.00", kU, L"1.210.00", kU, L": "},
    {"Short", L"1.2", kU, L"1.2", kU, L": "},
};

class AboutFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(AboutFiles, ShowsVersionOnlyWhenBothFilesAgree) {
    const FileCase& c = GetParam();
    DriverFiles files;
    ASSERT_TRUE(files.Set(DriverFiles::Kernel, c.kernel, c.kernelTable));
    ASSERT_TRUE(files.Set(DriverFiles::Asio, c.asio, c.asioTable));

    pages::Utility tkv(pages::Utility::Tkv, kAboutTab);
    ASSERT_TRUE(tkv.Start());
    e2e::Pixels p;
    const bool shown = pages::CaptureWhen(tkv.Window(), &p, [&](const e2e::Pixels& px) {
        return c.shown ? ShowsVersion(px, c.shown) : ShowsReinstall(px);
    });
    e2e::SavePng(p, e2e::ScreenshotPath(std::wstring(L"about-") +
                                        std::wstring(c.name, c.name + strlen(c.name))));
    EXPECT_TRUE(shown) << (c.shown ? "version line with its label and rule"
                                   : "reinstall message with no label and no rule");
    ExpectFrameOfPage(p);
    EXPECT_EQ(tkv.Close(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, AboutFiles, ::testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The kernel driver file lives only in the 64-bit system folder; a 32-bit program's
// System32 is the 32-bit folder, so it is only found through Sysnative (or with the
// redirection off, which the in-process test covers). The 64-bit build finds it in its
// own System32.
TEST(AboutPaths, KernelDriverOnlyInThe64BitFolderIsFound) {
    DriverFiles files;
    ASSERT_TRUE(files.Set(DriverFiles::Kernel, L"1.210.000.000"));
    ASSERT_TRUE(files.Set(DriverFiles::Asio, L"1.210.000.000"));
    const std::wstring wow = e2e::BuildDir() + L"/wineprefix/drive_c/windows/syswow64/drivers/"
                                               L"TKV-LUMIAudio64.sys";
    ASSERT_EQ(GetFileAttributesW(wow.c_str()), INVALID_FILE_ATTRIBUTES)
        << "no copy in the 32-bit folder";
    pages::Utility tkv(pages::Utility::Tkv, kAboutTab);
    ASSERT_TRUE(tkv.Start());
    e2e::Pixels p;
    EXPECT_TRUE(pages::CaptureWhen(tkv.Window(), &p,
                                   ShowsVersion121));
}

// The files are read again on every switch to the tab, and only then. (The kernel
// driver file is the one replaced: the ASIO driver file may be loaded by the program.)
TEST(AboutRefresh, FileReplacedWhileRunningShowsAfterSwitchingAwayAndBack) {
    DriverFiles files;
    ASSERT_TRUE(files.Set(DriverFiles::Kernel, L"1.210.000.000"));
    ASSERT_TRUE(files.Set(DriverFiles::Asio, L"1.210.000.000"));
    pages::Utility tkv(pages::Utility::Tkv, kAboutTab);
    ASSERT_TRUE(tkv.Start());
    HWND w = tkv.Window();
    e2e::Pixels p;
    ASSERT_TRUE(pages::CaptureWhen(w, &p, ShowsVersion121));
    e2e::SavePng(p, e2e::ScreenshotPath(L"about-version"));

    ASSERT_TRUE(files.Set(DriverFiles::Kernel, L"1.210.000.001"));
    // Repainted without a switch (a full repaint is forced through the window, and
    // RDW_UPDATENOW returns once the window has painted), the page keeps what it read.
    ASSERT_TRUE(RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW));
    ASSERT_TRUE(e2e::CaptureClient(w, &p));
    EXPECT_TRUE(ShowsVersion(p, L": 1.210")) << "nothing is re-read between switches";

    ASSERT_TRUE(tkv.ClickTab(kAsioTab));
    e2e::Pause(200);
    ASSERT_TRUE(tkv.ClickTab(kAboutTab));
    EXPECT_TRUE(pages::CaptureWhen(w, &p, ShowsReinstall)) << "the new kernel version";
    e2e::SavePng(p, e2e::ScreenshotPath(L"about-reinstall"));

    ASSERT_TRUE(files.Set(DriverFiles::Kernel, L"1.210.000.000"));
    ASSERT_TRUE(tkv.ClickTab(kAsioTab));
    e2e::Pause(200);
    ASSERT_TRUE(tkv.ClickTab(kAboutTab));
    EXPECT_TRUE(pages::CaptureWhen(w, &p, ShowsVersion121))
        << "agreeing again";
    EXPECT_EQ(tkv.Close(), 0u);
}

}  // namespace
