// Every page state of both programs, end to end: the real program under Wine brought
// into the state by real input, the simulated mixer, the stand-in ASIO driver and the
// driver files, and its whole client area compared with a picture committed under
// tests/reference/<product>/<state>.png that the program itself drew under this Wine.
// Each channel may differ by kTolerance. A failure writes the window as captured and a
// picture of the differing pixels to <build>/screenshots/reference-diff/.
//
// With QUORVEL_WRITE_REFERENCES=1 in the environment the same runs write the pictures
// instead (scripts/update-references.sh), for a page that is meant to change.
//
// What animates in a state is compared with each picture it shows in turn: the mixer
// picture with its frame, which pulses ten times a second at five opacities (MIXER
// INPUT, connected or not), and the caution image, which blinks while the mixer is not
// connected (MIXER INPUT and MIXER OUTPUT). The writing mode watches each such box until
// it has seen all its pictures and keeps them, stacked top to bottom, in
// <state>-<animation>.png; a capture matches when the box shows one of them.
//
// Left out of a comparison is only the first column of each image drawn stretched,
// where a probe at the start finds that this GDI+ leaves the first column of a widened
// draw unpainted (this Wine does). Where it paints that column, the columns are
// compared like any other.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/asio_driver/asio_standin.h"
#include "skin/draw.h"
#include "skin/gdiplus_context.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/mixer_program.h"
#include "tests/pages/driver_files_fixture.h"
#include "tests/pages/page_probe.h"

namespace {

using e2e::Pixels;
using pages::Utility;

constexpr int kTolerance = 8;
const wchar_t kSimInstance[] = L"reference-images";

// ---------------------------------------------------------------- the probe

// Whether a widened draw leaves its first column unpainted here: one red pixel (the
// primitive leaves the source's last column out) stretched to 20 columns at x 5 of a
// white picture.
bool ProbeUnpaintedFirstColumn() {
    Gdiplus::Bitmap source(2, 1, PixelFormat32bppARGB);
    source.SetPixel(0, 0, Gdiplus::Color(255, 255, 0, 0));
    source.SetPixel(1, 0, Gdiplus::Color(255, 255, 0, 0));
    DibCanvas canvas(30, 1);
    DrawSkinImageStretchH(canvas.dc(), &source, 5, 0, 20);
    const bool unpainted = canvas.Raw(5, 0) == 0xFFFFFF;
    const bool restPainted = canvas.Raw(6, 0) == 0xFF0000 && canvas.Raw(24, 0) == 0xFF0000;
    EXPECT_TRUE(restPainted) << "the probe's stretched draw did not paint its middle";
    return unpainted;
}

bool g_seamsUnpainted = false;

class SeamProbe : public ::testing::Environment {
public:
    void SetUp() override {
        g_seamsUnpainted = ProbeUnpaintedFirstColumn();
        printf("GDI+ probe: the first column of a widened draw is %s\n",
               g_seamsUnpainted ? "left unpainted (those columns may differ)" : "painted");
    }
};
::testing::Environment* const g_probe = ::testing::AddGlobalTestEnvironment(new SeamProbe);

// ---------------------------------------------------------------- what a state is

struct Box {
    int x, y, w, h;
    bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// A box that shows one of a few pictures in turn (see the top of the file).
struct Animation {
    const char* name;  // of its pictures' file
    Box box;
    int pictures;  // how many it shows
};
constexpr Animation kPulse = {"pulse", {378, 92, 160, 164}, 5};
constexpr Animation kCaution = {"caution", {238, 169, 24, 24}, 2};

// The first columns of the stretched draws, each as tall as its piece: the tab bodies
// (26 rows from y 59, 112 apart) on every page; the middle of "Standard Setting" on the
// ASIO page; the top and bottom edges of the message's shadow frame on a veiled one.
enum class Stretched { Tabs, AsioPage, VeiledAsioPage, CautionBox };

std::vector<Box> SeamsOf(Stretched stretched, int tabCount) {
    std::vector<Box> seams;
    for (int k = 0; k < tabCount; ++k) seams.push_back({29 + 112 * k, 59, 1, 26});
    if (stretched == Stretched::AsioPage || stretched == Stretched::VeiledAsioPage)
        seams.push_back({226, 398, 1, 25});
    if (stretched == Stretched::VeiledAsioPage) {
        seams.push_back({116, 138, 1, 25});
        seams.push_back({116, 257, 1, 28});
    }
    if (stretched == Stretched::CautionBox) {  // the same frame, 10 pixels lower down
        seams.push_back({116, 138, 1, 25});
        seams.push_back({116, 247, 1, 28});
    }
    return seams;
}

class Scene;
using Step = bool (*)(Scene&);

struct PageState {
    const char* product;  // the folder of its picture
    const char* name;
    Utility::Product program;
    int tab;
    Step before;  // what the program finds when it starts; null: nothing
    Step after;   // what happens to the page once it shows; null: nothing
    std::vector<Animation> animated;
    Stretched stretched;
    // The state reached by a change after the first paint, compared with the picture of
    // the state (a fresh program's): whatever a paint keeps from paint to paint must
    // follow the change. Null: the state's own picture.
    const char* reachedPicture = nullptr;
};

void PrintTo(const PageState& s, std::ostream* os) { *os << s.product << "/" << s.name; }

// What a state needs while its program runs, put back afterwards.
class Scene {
public:
    ~Scene() {
        ReleaseAway();
        // A program without the library closes first: it stores its tab and position as
        // it ends, and Utility puts them back after that.
        if (m_bare.Running() && m_window) e2e::CloseAndWait(m_bare, m_window);
        m_bare.Kill();
        m_bare.WaitForExit(e2e::kWaitMs, nullptr);
        m_utility.reset();
        m_host.reset();
        for (const Driver& d : m_drivers) {
            if (d.wasRegistered)
                sim::InstallAsioDriver(d.product);
            else
                sim::UnregisterAsioName(sim::StandInOf(d.product).registeredNameW);
        }
    }

    bool InstallDriver(sim::AsioProduct product) {
        Remember(product);
        return sim::InstallAsioDriver(product);
    }
    bool RemoveDriver(sim::AsioProduct product) {
        Remember(product);
        return sim::UnregisterAsioName(sim::StandInOf(product).registeredNameW);
    }
    bool Stream(sim::AsioProduct product) {
        m_host = sim::StartStreaming(sim::StandInOf(product).registeredName);
        return m_host != nullptr;
    }
    void StopStreaming() { m_host.reset(); }
    bool ClickTab(int tab) { return m_utility && m_utility->ClickTab(tab); }
    pages::DriverFiles& Files() {
        if (!m_files) m_files = std::make_unique<pages::DriverFiles>();
        return *m_files;
    }
    void WithoutLibrary() { m_library = e2e::ProgramFolder::None; }
    // For states that close a pull-down list (see kBrxUnmanagedKey).
    bool LeaveWindowsToWine() {
        m_unmanaged = std::make_unique<e2e::ScopedRegValue>(HKEY_CURRENT_USER, e2e::kBrxUnmanagedKey,
                                                            L"Managed");
        return e2e::RegSetRaw(HKEY_CURRENT_USER, e2e::kBrxUnmanagedKey, L"Managed", REG_SZ, L"N",
                              2 * sizeof(wchar_t));
    }

    bool Start(const PageState& state) {
        // The pointer away from where the window opens, so nothing shows its hover face.
        e2e::RealMoveAway();
        m_utility = std::make_unique<Utility>(state.program, state.tab);
        if (m_library == e2e::ProgramFolder::Full) {
            if (!m_utility->Start()) return false;
            m_window = m_utility->Window();
            return true;
        }
        // Utility keeps the stored tab and position; the program runs from a folder
        // without the library.
        m_folder = std::make_unique<e2e::ProgramFolder>(m_library);
        if (!m_bare.Start(m_folder->Program())) return false;
        m_window = m_bare.WaitForWindow();
        if (!m_window) {
            ADD_FAILURE() << "no window: " << m_bare.WhyNoWindow();
            return false;
        }
        e2e::BringToFront(m_window);
        Pixels p;
        return pages::CaptureWhen(m_window, &p, [](const Pixels& px) { return px.At(590, 5) == 0; });
    }
    HWND Window() const { return m_window; }

    // "Standard Setting" pressed and held (released away from it when the state ends,
    // which changes nothing).
    bool PressStandardSetting() {
        Pixels before;
        if (!e2e::CaptureClient(m_window, &before)) return false;
        if (!e2e::RealPress(m_window, 297, 410)) return false;
        m_pressed = true;
        Pixels p;
        return pages::CaptureWhen(m_window, &p, [&](const Pixels& px) {
            return px.bgra != before.bgra;
        });
    }
    void ReleaseAway() {
        if (!m_pressed) return;
        pages::RealDragTo(m_window, 297, 410, 300, 470);
        e2e::RealRelease(m_window, 300, 470);
        m_pressed = false;
    }

private:
    struct Driver {
        sim::AsioProduct product;
        bool wasRegistered;
    };
    void Remember(sim::AsioProduct product) {
        for (const Driver& d : m_drivers)
            if (d.product == product) return;
        const std::wstring key =
            std::wstring(L"SOFTWARE\\ASIO\\") + sim::StandInOf(product).registeredNameW;
        m_drivers.push_back(
            {product, e2e::RegKeyExists(HKEY_LOCAL_MACHINE, key.c_str(), sim::kAsioRegistryView)});
    }

    std::vector<Driver> m_drivers;
    std::unique_ptr<pages::DriverFiles> m_files;
    std::unique_ptr<sim::StreamingHost> m_host;
    std::unique_ptr<e2e::ScopedRegValue> m_unmanaged;
    e2e::ProgramFolder::Library m_library = e2e::ProgramFolder::Full;
    std::unique_ptr<Utility> m_utility;
    std::unique_ptr<e2e::ProgramFolder> m_folder;
    e2e::Process m_bare;
    HWND m_window = nullptr;
    bool m_pressed = false;
};

// ---------------------------------------------------------------- the states

constexpr auto kTkvAsio = sim::AsioProduct::TkvLumi;
constexpr auto kBrxAsio = sim::AsioProduct::BrxS4;

bool TkvDriverFree(Scene& s) { return s.InstallDriver(kTkvAsio); }
bool TkvDriverMissing(Scene& s) { return s.RemoveDriver(kTkvAsio); }
bool TkvDriverStreaming(Scene& s) { return s.InstallDriver(kTkvAsio) && s.Stream(kTkvAsio); }
bool Press(Scene& s) { return s.PressStandardSetting(); }
bool FilesAgree(Scene& s) {
    return s.Files().Set(pages::DriverFiles::Kernel, L"1.210.000.000") &&
           s.Files().Set(pages::DriverFiles::Asio, L"1.210.000.000");
}
bool FilesMissing(Scene& s) {
    return s.Files().Set(pages::DriverFiles::Kernel, nullptr) &&
           s.Files().Set(pages::DriverFiles::Asio, nullptr);
}
bool BrxDriverFree(Scene& s) { return s.InstallDriver(kBrxAsio); }
bool Unplugged(Scene&) { return e2e::Mixerctl(L"--quiet disconnect") == 0; }
// Channel 1's selector off USB: a new source for USB1/2 then brings the library's caution.
bool Channel1OnPhono(Scene& s) {
    return s.LeaveWindowsToWine() && e2e::Mixerctl(L"--quiet selector 0 1") == 0;
}
bool ChooseSecondSourceForUsb12(Scene& s) {
    HWND window = s.Window();
    // The pull-down opens its list right below it; its second row is 18 pixels under
    // the first, which starts 6 pixels into the list.
    if (!e2e::RealClick(window, 480, 305)) return false;
    // The second click goes where the list is once it shows.
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (!e2e::WaitFor([&] { return e2e::FindVisibleWindow(pid, L"POPMENU") != nullptr; },
                      e2e::kWaitMs))
        return false;
    if (!e2e::RealClick(window, 480, 318 + 6 + 18 + 9)) return false;
    e2e::RealMoveAway();
    Pixels p;
    return pages::CaptureWhen(window, &p, [](const Pixels& px) {
        return px.At(260, 245) != 0xE8E8E8 && px.At(102, 200) != 0xE8E8E8;
    });
}
// The mixer plugged in with the program running: Windows tells it.
bool PlugIn(Scene&) { return e2e::Mixerctl(L"connect") == 0; }
bool StreamTkv(Scene& s) { return s.Stream(kTkvAsio); }
bool StopStreaming(Scene& s) {
    s.StopStreaming();
    return true;
}
bool ClickFirstTab(Scene& s) { return s.ClickTab(0); }
bool NoLibrary(Scene& s) {
    s.WithoutLibrary();
    return true;
}

// A new state is one row: its name, how it comes about, what animates in it and which
// stretched draws it shows.
const PageState kStates[] = {
    {"tkv-lumi", "asio", Utility::Tkv, 0, TkvDriverFree, nullptr, {}, Stretched::AsioPage},
    {"tkv-lumi", "asio-standard-setting-pressed", Utility::Tkv, 0, TkvDriverFree, Press, {},
     Stretched::AsioPage},
    {"tkv-lumi", "asio-veiled-not-installed", Utility::Tkv, 0, TkvDriverMissing, nullptr, {},
     Stretched::VeiledAsioPage},
    {"tkv-lumi", "asio-veiled-in-use", Utility::Tkv, 0, TkvDriverStreaming, nullptr, {},
     Stretched::VeiledAsioPage},
    {"tkv-lumi", "about-version", Utility::Tkv, 1, FilesAgree, nullptr, {}, Stretched::Tabs},
    {"tkv-lumi", "about-reinstall-message", Utility::Tkv, 1, FilesMissing, nullptr, {},
     Stretched::Tabs},

    {"brx-s4", "mixer-input-connected", Utility::Brx, 0, nullptr, nullptr, {kPulse},
     Stretched::Tabs},
    // Unplugged, the frame pulses on as well.
    {"brx-s4", "mixer-input-not-connected", Utility::Brx, 0, Unplugged, nullptr, {kPulse, kCaution},
     Stretched::Tabs},
    {"brx-s4", "mixer-output-connected", Utility::Brx, 1, nullptr, nullptr, {}, Stretched::Tabs},
    {"brx-s4", "mixer-output-caution-box", Utility::Brx, 1, Channel1OnPhono,
     ChooseSecondSourceForUsb12, {}, Stretched::CautionBox},
    {"brx-s4", "mixer-output-not-connected", Utility::Brx, 1, Unplugged, nullptr, {kCaution},
     Stretched::Tabs},
    {"brx-s4", "asio", Utility::Brx, 2, BrxDriverFree, nullptr, {}, Stretched::AsioPage},
    {"brx-s4", "midi", Utility::Brx, 3, nullptr, nullptr, {}, Stretched::Tabs},
    {"brx-s4", "about-versions", Utility::Brx, 4, nullptr, nullptr, {}, Stretched::Tabs},
    {"brx-s4", "about-without-library", Utility::Brx, 4, NoLibrary, nullptr, {},
     Stretched::Tabs},

    // Changes after the first paint, each ending in a state above.
    {"tkv-lumi", "asio-after-the-host-stops", Utility::Tkv, 0, TkvDriverStreaming, StopStreaming,
     {}, Stretched::AsioPage, "asio"},
    {"tkv-lumi", "asio-after-a-host-starts", Utility::Tkv, 0, TkvDriverFree, StreamTkv, {},
     Stretched::VeiledAsioPage, "asio-veiled-in-use"},
    {"tkv-lumi", "asio-after-a-tab-switch", Utility::Tkv, 1, TkvDriverFree, ClickFirstTab, {},
     Stretched::AsioPage, "asio"},
    {"brx-s4", "mixer-input-after-plugging-in", Utility::Brx, 0, Unplugged, PlugIn, {kPulse},
     Stretched::Tabs, "mixer-input-connected"},
    {"brx-s4", "mixer-input-after-a-tab-switch", Utility::Brx, 3, nullptr, ClickFirstTab,
     {kPulse}, Stretched::Tabs, "mixer-input-connected"},
};

// ---------------------------------------------------------------- comparing

std::wstring Wide(const char* s) { return std::wstring(s, s + strlen(s)); }

// The file name of a state's picture, or with an animation of that animation's pictures.
std::wstring PictureName(const PageState& s, const Animation* animation) {
    return Wide(s.reachedPicture ? s.reachedPicture : s.name) +
           (animation ? L"-" + Wide(animation->name) : L"") + L".png";
}

// The picture both builds share: <product>/<name>.
std::wstring SharedPath(const PageState& s, const Animation* animation = nullptr) {
    return std::wstring(QUORVEL_REFERENCE_DIR) + L"/" + Wide(s.product) + L"/" +
           PictureName(s, animation);
}

// The 32-bit build's own picture of a state, i686/<product>/<name>, kept only where
// Wine's 32-bit libraries draw it unlike the 64-bit ones (its GDI+ scales a text bitmap's
// anti-aliased edge to another shade); empty in the 64-bit build.
std::wstring OwnPath(const PageState& s, const Animation* animation = nullptr) {
    if (sizeof(void*) != 4) return {};
    return std::wstring(QUORVEL_REFERENCE_DIR) + L"/i686/" + Wide(s.product) + L"/" +
           PictureName(s, animation);
}

std::wstring ReferencePath(const PageState& s, const Animation* animation = nullptr) {
    const std::wstring own = OwnPath(s, animation);
    if (!own.empty() && GetFileAttributesW(own.c_str()) != INVALID_FILE_ATTRIBUTES) return own;
    return SharedPath(s, animation);
}

bool LoadPng(const std::wstring& path, Pixels* out) {
    Gdiplus::Bitmap image(path.c_str());
    if (image.GetLastStatus() != Gdiplus::Ok) return false;
    const int w = static_cast<int>(image.GetWidth()), h = static_cast<int>(image.GetHeight());
    Gdiplus::Rect all(0, 0, w, h);
    Gdiplus::BitmapData data{};
    if (image.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppRGB, &data) !=
        Gdiplus::Ok)
        return false;
    out->width = w;
    out->height = h;
    out->bgra.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(data.Scan0) +
                                                             static_cast<ptrdiff_t>(y) * data.Stride);
        for (int x = 0; x < w; ++x) out->bgra[static_cast<size_t>(y) * w + x] = row[x] & 0xFFFFFF;
    }
    image.UnlockBits(&data);
    return true;
}

struct Difference {
    bool sizeDiffers = false;
    int count = 0;
    RECT bounds = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};  // inclusive
    Pixels picture;  // the reference, faded, with the differing pixels in red
};

uint32_t Faded(uint32_t c) {
    uint32_t faded = 0;
    for (int shift = 0; shift < 24; shift += 8)
        faded |= ((((c >> shift) & 0xFF) + 3 * 255) / 4) << shift;
    return faded;
}

// One pixel of a comparison: counted and shown red when it differs, faded when not.
void Tally(Difference& d, int x, int y, uint32_t actual, uint32_t reference, int tolerance) {
    uint32_t& shown = d.picture.bgra[static_cast<size_t>(y) * d.picture.width + x];
    if (Near(actual, reference, tolerance)) {
        shown = Faded(reference);
        return;
    }
    ++d.count;
    d.bounds.left = std::min<LONG>(d.bounds.left, x);
    d.bounds.top = std::min<LONG>(d.bounds.top, y);
    d.bounds.right = std::max<LONG>(d.bounds.right, x);
    d.bounds.bottom = std::max<LONG>(d.bounds.bottom, y);
    shown = 0xFF0000;
}

// The pixels that differ by more than `tolerance` in a channel, outside `ignored`
// (which the picture shows faded towards blue).
Difference Compare(const Pixels& actual, const Pixels& reference, const std::vector<Box>& ignored,
                   int tolerance) {
    Difference d;
    if (actual.width != reference.width || actual.height != reference.height) {
        d.sizeDiffers = true;
        return d;
    }
    d.picture = reference;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x) {
            const size_t i = static_cast<size_t>(y) * actual.width + x;
            if (std::any_of(ignored.begin(), ignored.end(),
                            [&](const Box& b) { return b.Contains(x, y); }))
                d.picture.bgra[i] = (Faded(reference.bgra[i]) & 0xFFFF00) | 0xFF;
            else
                Tally(d, x, y, actual.bgra[i], reference.bgra[i], tolerance);
        }
    return d;
}

Pixels BlockOf(const Pixels& p, const Box& b) {
    Pixels block;
    block.width = b.w;
    block.height = b.h;
    for (int y = b.y; y < b.y + b.h; ++y) {
        const auto row = p.bgra.begin() + static_cast<ptrdiff_t>(y) * p.width + b.x;
        block.bgra.insert(block.bgra.end(), row, row + b.w);
    }
    return block;
}

int CountDiffering(const Pixels& a, const Pixels& b, int tolerance) {
    int n = 0;
    for (size_t i = 0; i < a.bgra.size(); ++i) n += !Near(a.bgra[i], b.bgra[i], tolerance);
    return n;
}

// The animated box of `actual` against the one of its pictures it is nearest to, added
// to the comparison `d` that left the box out.
void CompareAnimated(Difference& d, const Pixels& actual, const Box& box,
                     const std::vector<Pixels>& pictures, int tolerance) {
    if (d.sizeDiffers || pictures.empty()) return;
    const Pixels shown = BlockOf(actual, box);
    const Pixels* nearest = &pictures[0];
    int fewest = INT_MAX;
    for (const Pixels& picture : pictures) {
        const int n = CountDiffering(shown, picture, tolerance);
        if (n < fewest) {
            fewest = n;
            nearest = &picture;
        }
    }
    for (int y = 0; y < box.h; ++y)
        for (int x = 0; x < box.w; ++x) {
            const size_t i = static_cast<size_t>(y) * box.w + x;
            Tally(d, box.x + x, box.y + y, shown.bgra[i], nearest->bgra[i], tolerance);
        }
}

// The pictures of an animation, one below the other, in a stable order (by brightness:
// the frame's opacity, the caution hidden or shown).
Pixels Stacked(std::vector<Pixels> pictures) {
    auto brightness = [](const Pixels& p) {
        uint64_t sum = 0;
        for (uint32_t c : p.bgra) sum += (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF);
        return sum;
    };
    std::sort(pictures.begin(), pictures.end(),
              [&](const Pixels& a, const Pixels& b) { return brightness(a) < brightness(b); });
    Pixels stacked;
    stacked.width = pictures.empty() ? 0 : pictures[0].width;
    for (const Pixels& p : pictures) {
        stacked.height += p.height;
        stacked.bgra.insert(stacked.bgra.end(), p.bgra.begin(), p.bgra.end());
    }
    return stacked;
}

// The pictures of an animation, stacked; false when they are not its number of
// pictures of its box.
bool Unstacked(const Pixels& stacked, const Animation& a, std::vector<Pixels>* out) {
    if (stacked.width != a.box.w || stacked.height != a.box.h * a.pictures) return false;
    out->clear();
    for (int k = 0; k < a.pictures; ++k)
        out->push_back(BlockOf(stacked, {0, a.box.h * k, a.box.w, a.box.h}));
    return true;
}

bool LoadAnimation(const std::wstring& path, const Animation& a, std::vector<Pixels>* out) {
    Pixels stacked;
    return LoadPng(path, &stacked) && Unstacked(stacked, a, out);
}

// Writes a state's picture, or an animation's pictures, where the build keeps them: in
// the file both builds share, or in the 32-bit build in its own file where the shared
// one does not hold (`holds` tells), removing an own file that the shared one makes
// needless.
bool WriteReference(const PageState& s, const Animation* a, const Pixels& picture,
                    const std::function<bool(const Pixels& shared)>& holds) {
    std::wstring path = SharedPath(s, a);
    Pixels shared;
    if (!OwnPath(s, a).empty() && LoadPng(path, &shared)) {
        if (holds(shared)) {
            DeleteFileW(OwnPath(s, a).c_str());
            printf("the shared %ls holds\n", path.c_str());
            return true;
        }
        path = OwnPath(s, a);
        const std::wstring own = std::wstring(QUORVEL_REFERENCE_DIR) + L"/i686";
        CreateDirectoryW(own.c_str(), nullptr);
        CreateDirectoryW((own + L"/" + Wide(s.product)).c_str(), nullptr);
    }
    if (!e2e::SavePng(picture, path)) return false;
    printf("wrote %ls\n", path.c_str());
    return true;
}

// The pictures an animated box shows, watched for three seconds at least and until each
// of them has been seen twice (a capture made while the program draws might catch a
// picture that is never shown for long). False, with the reason, when the box did not
// show its number of pictures within 20 seconds.
bool WatchAnimation(HWND window, const Animation& a, std::vector<Pixels>* out, std::string* why) {
    struct Seen {
        Pixels block;
        int times;
    };
    std::vector<Seen> seen;
    auto shownTwice = [&] {
        return std::count_if(seen.begin(), seen.end(), [](const Seen& s) { return s.times >= 2; });
    };
    const ULONGLONG start = GetTickCount64();
    e2e::WaitFor(
        [&] {
            Pixels p;
            if (!e2e::CaptureClient(window, &p)) return false;
            const Pixels block = BlockOf(p, a.box);
            auto it = std::find_if(seen.begin(), seen.end(),
                                   [&](const Seen& s) { return s.block.bgra == block.bgra; });
            if (it == seen.end())
                seen.push_back({block, 1});
            else
                ++it->times;
            return GetTickCount64() - start >= 3000 && shownTwice() >= a.pictures;
        },
        e2e::kWaitMs, 10);
    out->clear();
    for (const Seen& s : seen)
        if (s.times >= 2) out->push_back(s.block);
    if (static_cast<int>(out->size()) == a.pictures) return true;
    *why = std::string(a.name) + " showed " + std::to_string(out->size()) +
           " pictures (each seen twice), not " + std::to_string(a.pictures);
    return false;
}

bool WritingReferences() {
    const char* v = getenv("QUORVEL_WRITE_REFERENCES");
    return v && *v && strcmp(v, "0") != 0;
}

// ---------------------------------------------------------------- the test

class ReferenceImage : public ::testing::TestWithParam<PageState> {
protected:
    void SetUp() override {
        SetEnvironmentVariableW(L"CORVANE_SIM_INSTANCE", kSimInstance);
        SetEnvironmentVariableW(L"CORVANE_SIM_TRACE", nullptr);
        ASSERT_EQ(e2e::Mixerctl(L"--quiet reset"), 0u);
        // English pages and the standard buffer size, whatever another test left.
        for (const wchar_t* key : {L"Software\\Corvane\\TKV-LUMI", L"Software\\Corvane\\BRX-S4"}) {
            m_saved.push_back(std::make_unique<e2e::ScopedRegValue>(
                HKEY_LOCAL_MACHINE, key, L"InstallLanguage", KEY_WOW64_32KEY));
            e2e::RegDeleteValueAt(HKEY_LOCAL_MACHINE, key, L"InstallLanguage", KEY_WOW64_32KEY);
        }
        for (const wchar_t* key : {L"SOFTWARE\\TKV-LUMI ASIO", L"SOFTWARE\\TKV-LUMI ASIO 64bit",
                                   L"SOFTWARE\\BRX-S4 ASIO"}) {
            m_saved.push_back(
                std::make_unique<e2e::ScopedRegValue>(HKEY_CURRENT_USER, key, L"blockNum"));
            e2e::RegDeleteValueAt(HKEY_CURRENT_USER, key, L"blockNum");
        }
    }
    void TearDown() override {
        m_scene.reset();
        e2e::Mixerctl(L"--quiet reset");
    }

    std::unique_ptr<Scene> m_scene = std::make_unique<Scene>();
    std::vector<std::unique_ptr<e2e::ScopedRegValue>> m_saved;
};

TEST_P(ReferenceImage, WholeClientAreaMatches) {
    const PageState& state = GetParam();
    Scene& scene = *m_scene;
    if (state.before) {
        ASSERT_TRUE(state.before(scene)) << "could not set the state up";
    }
    ASSERT_TRUE(scene.Start(state)) << "no window, or no first paint";
    if (state.after) {
        ASSERT_TRUE(state.after(scene)) << "could not bring the page into the state";
    }
    HWND window = scene.Window();

    std::vector<Box> animatedBoxes;
    for (const Animation& a : state.animated) animatedBoxes.push_back(a.box);
    std::vector<Box> ignored = animatedBoxes;
    if (g_seamsUnpainted) {
        const std::vector<Box> seams = SeamsOf(state.stretched, state.program == Utility::Tkv ? 2 : 5);
        ignored.insert(ignored.end(), seams.begin(), seams.end());
    }
    const std::wstring name = Wide(state.product) + L"-" + Wide(state.name);

    if (WritingReferences()) {
        if (state.reachedPicture) GTEST_SKIP() << "compares with the picture of another state";
        // The page once it has stayed the same for a second, apart from what animates.
        Pixels last, p;
        Difference change;
        int same = 0;
        ASSERT_TRUE(e2e::WaitFor(
            [&] {
                if (!e2e::CaptureClient(window, &p)) return false;
                change = Compare(p, last, animatedBoxes, 0);
                same = !change.sizeDiffers && change.count == 0 ? same + 1 : 0;
                last = p;
                return same >= 5;
            },
            e2e::kWaitMs, 200))
            << "the page never settled: " << change.count << " pixels changed within x "
            << change.bounds.left << " to " << change.bounds.right << ", y " << change.bounds.top
            << " to " << change.bounds.bottom;
        ASSERT_TRUE(WriteReference(state, nullptr, last, [&](const Pixels& shared) {
            const Difference d = Compare(last, shared, ignored, kTolerance);
            return !d.sizeDiffers && d.count == 0;
        }));
        for (const Animation& a : state.animated) {
            std::vector<Pixels> pictures;
            std::string why;
            ASSERT_TRUE(WatchAnimation(window, a, &pictures, &why)) << why;
            ASSERT_TRUE(WriteReference(state, &a, Stacked(pictures), [&](const Pixels& stacked) {
                std::vector<Pixels> shared;
                if (!Unstacked(stacked, a, &shared)) return false;
                return std::all_of(pictures.begin(), pictures.end(), [&](const Pixels& p) {
                    return std::any_of(shared.begin(), shared.end(), [&](const Pixels& q) {
                        return CountDiffering(p, q, kTolerance) == 0;
                    });
                });
            }));
        }
        scene.ReleaseAway();
        return;
    }

    Pixels reference;
    ASSERT_TRUE(LoadPng(ReferencePath(state), &reference))
        << "no reference picture " << std::string(name.begin(), name.end())
        << " (scripts/update-references.sh makes it)";
    std::vector<std::vector<Pixels>> animations;
    for (const Animation& a : state.animated) {
        animations.emplace_back();
        const std::wstring path = ReferencePath(state, &a);
        ASSERT_TRUE(LoadAnimation(path, a, &animations.back()))
            << "no pictures of its " << a.name << " (" << a.pictures << " of " << a.box.w << " x "
            << a.box.h << ") in " << std::string(path.begin(), path.end())
            << " (scripts/update-references.sh makes them)";
    }
    // The page is compared until it matches or the wait ends: what it reads
    // at its start (the driver files, the mixer) may show a moment after its first paint.
    Pixels actual;
    Difference d;
    const bool matched = e2e::WaitFor(
        [&] {
            if (!e2e::CaptureClient(window, &actual)) return false;
            d = Compare(actual, reference, ignored, kTolerance);
            for (size_t k = 0; k < state.animated.size(); ++k)
                CompareAnimated(d, actual, state.animated[k].box, animations[k], kTolerance);
            return !d.sizeDiffers && d.count == 0;
        },
        e2e::kWaitMs, 100);
    scene.ReleaseAway();
    if (matched) return;

    const std::wstring folder = L"reference-diff/" + name;
    e2e::SavePng(actual, e2e::ScreenshotPath(folder + L"-actual"));
    if (!d.sizeDiffers) e2e::SavePng(d.picture, e2e::ScreenshotPath(folder + L"-diff"));
    if (d.sizeDiffers) {
        ADD_FAILURE() << "the client area is " << actual.width << " x " << actual.height
                      << ", the reference " << reference.width << " x " << reference.height;
    } else {
        ADD_FAILURE() << d.count << " pixels differ by more than " << kTolerance
                      << " in a channel, within x " << d.bounds.left << " to " << d.bounds.right
                      << ", y " << d.bounds.top << " to " << d.bounds.bottom << " (see "
                      << std::string(folder.begin(), folder.end())
                      << "-actual.png and -diff.png under the build's screenshots)";
    }
}

INSTANTIATE_TEST_SUITE_P(States, ReferenceImage, ::testing::ValuesIn(kStates),
                         [](const auto& info) {
                             std::string n = std::string(info.param.product) + "_" + info.param.name;
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

}  // namespace
