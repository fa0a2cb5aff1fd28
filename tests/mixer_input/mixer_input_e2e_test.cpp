// MIXER INPUT end to end: the real BRX-S4_Config.exe under Wine, started from a folder of
// its own with the stand-in setup library beside it, on this run's simulated mixer.
// Wine has no kernel driver of the mixer and no working interface alias query, so the
// program collects no device path and reads no selector: the page shows the connection
// and the routes that need no selector, and no selector labels.
#include <gtest/gtest.h>

#include <string>

#include "tests/mixer_input/page_dialog.h"
#include "tests/mixer_input/page_pixels.h"
#include "tests/setuplib/test_support.h"

namespace mixer_input {
namespace {

using testing_support::TempFolder;

class MixerInputE2E : public MixerDialogTest {
protected:
    void SetUp() override {
        MixerDialogTest::SetUp();
        // Fully on the screen, where the pixels can be read.
        ASSERT_TRUE(e2e::RegSetDword(HKEY_CURRENT_USER, kSettings, L"PosX", 20));
        ASSERT_TRUE(e2e::RegSetDword(HKEY_CURRENT_USER, kSettings, L"PosY", 20));
        ASSERT_TRUE(testing_support::CopyInto(e2e::BrxProgram(), m_folder.path()));
        ASSERT_TRUE(testing_support::CopyInto(testing_support::kLibrary, m_folder.path()));
        m_exe = m_folder / L"BRX-S4_Config.exe";
        // The program's own images, read from the program.
        m_module = LoadLibraryExW(m_exe.c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(m_module, nullptr);
        ASSERT_TRUE(LoadPagePictures(m_module, &m_pictures));
    }
    void TearDown() override {
        if (m_window && m_program.Running()) e2e::CloseAndWait(m_program, m_window);
        m_program.Kill();
        if (m_module) FreeLibrary(m_module);
    }

    // Starts the program and waits for its first paint.
    bool Start() {
        if (!m_program.Start(m_exe)) return false;
        m_window = m_program.WaitForWindow(L"BRX-S4 Setting Utility");
        if (!m_window) {
            ADD_FAILURE() << "no window: " << m_program.WhyNoWindow(L"BRX-S4 Setting Utility");
            return false;
        }
        e2e::BringToFront(m_window);
        return Capture([](const e2e::Pixels& px) { return px.At(590, 5) == 0; });
    }
    // The window once `condition` holds on its pixels (false after the time-out).
    template <class Condition>
    bool Capture(Condition condition, DWORD timeoutMs = e2e::kWaitMs) {
        return e2e::WaitFor(
            [&] { return e2e::CaptureClient(m_window, &m_pixels) && condition(m_pixels); },
            timeoutMs, 20);
    }
    bool ShowsConnection(bool connected) {
        return Capture([&](const e2e::Pixels& px) {
            return static_cast<bool>(ShowsText(px, StandaloneRenderer(), ConnectionLabel(connected)));
        });
    }

    // The caution image comes and goes, one second each, at its place.
    void ExpectBlinkingCaution(const std::wstring& screenshot) {
        bool shown = false, hidden = false;
        e2e::WaitFor(
            [&] {
                e2e::Pixels px;
                if (!e2e::CaptureClient(m_window, &px)) return false;
                if (ShowsImage(px, m_pictures.caution, kCautionX, kCautionY)) {
                    if (!shown) {
                        EXPECT_TRUE(e2e::SaveScreenshot(m_window, screenshot));
                    }
                    shown = true;
                } else {
                    hidden = true;
                }
                return shown && hidden;
            },
            e2e::kWaitMs, 50);
        EXPECT_TRUE(shown) << "the caution never showed";
        EXPECT_TRUE(hidden) << "the caution never went";
    }

    void ExpectNotConnectedPage() {
        const wchar_t* const none[3] = {nullptr, nullptr, nullptr};
        ExpectRows(m_pixels, StandaloneRenderer(), none);
        const bool grey[3] = {false, false, false};
        ExpectRoutes(m_pixels, m_pictures, false, grey);
    }

    TempFolder m_folder;
    std::wstring m_exe;
    HMODULE m_module = nullptr;
    PagePictures m_pictures;
    e2e::Process m_program;
    HWND m_window = nullptr;
    e2e::Pixels m_pixels;
};

TEST_F(MixerInputE2E, ConnectedWithoutADevicePathShowsTheConnectionAndOnlyTheRoutesThatNeedNoSelector) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(ShowsConnection(true)) << "\"Connected\" never showed";
    const wchar_t* const selectors[3] = {nullptr, nullptr, L"MASTER"};
    ExpectRows(m_pixels, StandaloneRenderer(), selectors);
    const bool routes[3] = {false, false, true};
    ExpectRoutes(m_pixels, m_pictures, true, routes);
    EXPECT_FALSE(ShowsImage(m_pixels, m_pictures.caution, kCautionX, kCautionY));
    EXPECT_TRUE(e2e::SaveScreenshot(m_window, L"mixer_input-e2e-connected"));

    // Unplugged while the page shows: Windows tells every window, and the page follows.
    ASSERT_EQ(Mixerctl(L"disconnect"), 0u);
    ASSERT_TRUE(ShowsConnection(false)) << "\"Not Connected\" never showed";
    ExpectNotConnectedPage();
    ExpectBlinkingCaution(L"mixer_input-e2e-unplugged");

    // And back.
    ASSERT_EQ(Mixerctl(L"connect"), 0u);
    ASSERT_TRUE(ShowsConnection(true)) << "\"Connected\" never came back";
    ExpectRows(m_pixels, StandaloneRenderer(), selectors);
    ExpectRoutes(m_pixels, m_pictures, true, routes);
    EXPECT_EQ(e2e::CloseAndWait(m_program, m_window), 0u);
    m_window = nullptr;
}

TEST_F(MixerInputE2E, StartedWithTheMixerUnpluggedShowsNotConnectedGreyRoutesAndTheBlinkingCaution) {
    ASSERT_EQ(Mixerctl(L"--quiet disconnect"), 0u);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(ShowsConnection(false)) << "\"Not Connected\" never showed";
    ExpectNotConnectedPage();
    ExpectBlinkingCaution(L"mixer_input-e2e-not_connected");
    EXPECT_EQ(e2e::CloseAndWait(m_program, m_window), 0u);
    m_window = nullptr;
}

}  // namespace
}  // namespace mixer_input
