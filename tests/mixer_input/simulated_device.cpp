#include "tests/mixer_input/simulated_device.h"

#include "device/driver_requests.h"
#include "sim/setup_lib/sim_state.h"

namespace mixer_input {
namespace {

// The state reply of the mixer's driver: a reading of the three selectors, one byte each.
Bytes StateReply(const sim::MixerState& state) {
    Bytes reply(kStateReplySize, 0);  // byte 0: anything but the no-readings marker
    for (int i = 0; i < 3; ++i) reply[1 + i] = static_cast<unsigned char>(state.selector[i] & 0xFF);
    return reply;
}

}  // namespace

std::wstring WavePath(int serial) {
    wchar_t device[16];
    wsprintfW(device, L"%x", 0x2a41c00 + serial);
    return std::wstring(L"\\\\?\\usb#vid_6b1e&pid_0c72&mi_00#7&") + device +
           L"&0&0000#{6994ad04-93ef-11d0-a3cc-00a0c9223196}\\wave1";
}

SimulatedMixer::SimulatedMixer(const std::wstring& instance, int pathCount)
    : m_instance(instance) {
    for (int i = 0; i < pathCount; ++i) m_paths.push_back(WavePath(i));
    // The interfaces are there while the mixer is plugged in.
    m_fake.setup.refresh = [this](FakeSetup& setup) {
        setup.interfaces.clear();
        if (!sim::ReadMixerState(m_instance).connected) return;
        for (const std::wstring& path : m_paths) setup.interfaces.push_back({path});
    };
    m_fake.driver.answer = [this](const std::wstring& path, DWORD code, Bytes* bytes) {
        return Answer(path, code, bytes);
    };
}

size_t SimulatedMixer::IndexOf(const std::wstring& path) const {
    for (size_t i = 0; i < m_paths.size(); ++i)
        if (m_paths[i] == path) return i;
    return m_paths.size();
}

bool SimulatedMixer::Answer(const std::wstring& path, DWORD code, Bytes* bytes) {
    const size_t index = IndexOf(path);
    if (code == kIoctlReadState) m_asked.push_back(index);
    const sim::MixerState state = sim::ReadMixerState(m_instance);
    // Unplugged, or not one of the mixer's paths: nothing answers there.
    if (index == m_paths.size() || !state.connected) return false;
    if (m_failing.count(index)) return false;
    if (code != kIoctlReadState) {
        bytes->clear();
        return true;
    }
    const auto replaced = m_replies.find(index);
    *bytes = replaced != m_replies.end() ? replaced->second : StateReply(state);
    return true;
}

void SimulatedMixer::SetReply(size_t index, const Bytes& reply) { m_replies[index] = reply; }

void SimulatedMixer::FailRequests(size_t index) { m_failing.insert(index); }

void SimulatedMixer::ClearOverrides() {
    m_replies.clear();
    m_failing.clear();
}

void SimulatedMixer::ClearAsked() { m_asked.clear(); }

}  // namespace mixer_input
