// The mixer as the mixer build reaches it through its device seam, answering from the
// simulated mixer that the stand-in setup library and mixerctl share: the audio
// function's wave interfaces while the mixer is plugged in, and the kernel driver's
// state reply carrying the mixer's input-selector positions. One `mixerctl selector`
// thus changes what the library and the "driver" report alike, as on the real mixer.
#pragma once

#include <windows.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/devif/fake_device.h"

namespace mixer_input {

using Bytes = std::vector<unsigned char>;

// A wave interface path of the mixer's audio function; `serial` tells them apart.
std::wstring WavePath(int serial);

class SimulatedMixer {
public:
    // `pathCount` wave interfaces, all of the one mixer of `instance`.
    SimulatedMixer(const std::wstring& instance, int pathCount);
    SimulatedMixer(const SimulatedMixer&) = delete;
    SimulatedMixer& operator=(const SimulatedMixer&) = delete;

    // Path `index` answers `reply` in place of the mixer's (a driver with no reading,
    // or one that disagrees), or refuses every request, until cleared.
    void SetReply(size_t index, const Bytes& reply);
    void FailRequests(size_t index);
    void ClearOverrides();

    // The paths asked for the state since the last ClearAsked, as indexes, in order.
    std::vector<size_t> Asked() const { return m_asked; }
    void ClearAsked();

    const std::vector<std::wstring>& Paths() const { return m_paths; }
    FakeDevice& Fake() { return m_fake; }

private:
    bool Answer(const std::wstring& path, DWORD code, Bytes* bytes);
    size_t IndexOf(const std::wstring& path) const;

    std::wstring m_instance;
    std::vector<std::wstring> m_paths;
    std::map<size_t, Bytes> m_replies;
    std::set<size_t> m_failing;
    std::vector<size_t> m_asked;
    FakeDevice m_fake;
};

}  // namespace mixer_input
