// CorvaneBRXSetup.dll, the stand-in: the mixer-setup library's exports over a simulated
// BRX-S4 mixer, for tests and the demo run. Not part of the utility.
//
// Contract: every export is extern "C" __cdecl with an undecorated name and answers
// 100 on success. Texts are static UTF-16 owned by the library. Product id 0x0C72 for
// the product name "BRX-S4"; any other id answers 5. A null out-pointer or an index
// outside the item count answers 1; a user key that cannot be opened answers 4.
//
// The mixer: three USB send pairs with their sources,
//   pair 0 (USB1/2): "CH1 Thru", "CH1 Post Trim"
//   pair 1 (USB3/4): "CH2 Thru", "CH2 Post Trim"
//   pair 2 (USB5/6): "CH1 Post Fader", "CH2 Post Fader", "Crossfader A", "Crossfader B",
//                    "Mic", "Master"
// four boost levels "0 dB", "+6 dB", "+12 dB", "+18 dB", sixteen MIDI channels "CH 1" to
// "CH 16", two MIDI key modes "Standard" and "Alternate", an input selector per pair
// (0 CD, 1 PHONO, 2 USB) and a connection state. Its state lives in the registry at
// HKLM\SOFTWARE\CorvaneSim\BRX-S4 Mixer\<instance> ("Default" unless the environment
// variable CORVANE_SIM_INSTANCE names one), where mixerctl.exe changes it from outside.
// Absent values mean: connected, every selector on USB, every choice 0.
//
// Rules:
// - ZKT_IsUSBConnection answers 103 while connected, 100 while not.
// - A setter validates the index, keeps the choice for the user key when its last
//   argument is 1 (HKEY_USERS\<key>, or HKEY_CURRENT_USER for a null key, under
//   Software\Corvane\CorvaneBRXSetup[\<instance>]), and, while connected, sets the mixer.
// - ZKT_SetUSBInputAudio2 answers 101 while connected when that pair's selector is not
//   on USB: the caution text (ZKT_GetWarningTextForSetUSBAudioInput with result 101)
//   tells the user to set it to USB.
// - The current-index getters answer the mixer's value while connected; while not, the
//   user key's kept choice, or the mixer's last value when the key has none.
// - Changes made on the mixer (through mixerctl) reach the registered callbacks from
//   the library's own worker thread, which waits on a change notification of the
//   mixer's key. Changes made while disconnected are reported on reconnection. The
//   library's own setters report nothing back.
//
// Misbehaviour, switched by mixerctl: a fixed answer of ZKT_IsUSBConnection, null or
// 300-character texts, counts other than the real ones (texts then exist for indexes up
// to 255: "Source n", "Level n", "CH n", "Mode n"), no product id, unregistering that
// keeps the callbacks, raw callbacks with any values, and bursts of them. Once every
// callback of such a command has returned, the worker writes its serial to "FireDone".
//
// The three version texts can be set from outside too, to any text, empty or null.
//
// Built with CORVANE_SIM_LACKING, the library lacks ZKT_GetWarningTextForSetUSBAudioInput
// and ZKT_GetLibraryVersionText.
//
// Tracing: when CORVANE_SIM_TRACE names a file, every call and every callback is
// appended to it as one line: "<thread id> <name> <arguments> -> <result>".
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "sim/setup_lib/sim_state.h"

#define SIM_EXPORT extern "C" __declspec(dllexport)

using InputAudioChangedCallback = void(__cdecl*)(int pair, int index, void* context);
using IndexChangedCallback = void(__cdecl*)(int index, void* context);

namespace {

// ---------------------------------------------------------------- texts

const wchar_t kProductName[] = L"BRX-S4";
const wchar_t kDriverVersion[] = L"1.0.4.0";
const wchar_t kUtilityVersion[] = L"1.1.0";
const wchar_t kLibraryVersion[] = L"1.0.2";
const wchar_t kCautionText[] =
    L"The selected audio reaches your DJ software only while the input selector "
    L"switch of its mixer channel is set to \"USB\". Set the switch to \"USB\".";

const wchar_t* const kSources0[] = {L"CH1 Thru", L"CH1 Post Trim"};
const wchar_t* const kSources1[] = {L"CH2 Thru", L"CH2 Post Trim"};
const wchar_t* const kSources2[] = {L"CH1 Post Fader", L"CH2 Post Fader", L"Crossfader A",
                                    L"Crossfader B",   L"Mic",            L"Master"};
const wchar_t* const* const kSourceNames[3] = {kSources0, kSources1, kSources2};
const int kSourceCounts[3] = {2, 2, 6};
const wchar_t* const kBoostNames[] = {L"0 dB", L"+6 dB", L"+12 dB", L"+18 dB"};
const wchar_t* const kKeyModeNames[] = {L"Standard", L"Alternate"};
constexpr int kBoostLevels = 4;
constexpr int kMidiChannels = 16;
constexpr int kKeyModes = 2;

constexpr int kOk = 100;
constexpr int kWarning = 101;
constexpr int kConnected = 103;
constexpr int kBadArgument = 1;
constexpr int kUserKeyFailed = 4;
constexpr int kUnknownProduct = 5;

// Items beyond the real ones, for counts changed by mixerctl.
constexpr int kSyntheticLimit = 256;
enum ItemKind { ItemSource, ItemBoost, ItemMidi, ItemKeyMode, ItemKindCount };

CRITICAL_SECTION g_lock;
wchar_t g_synthetic[ItemKindCount][kSyntheticLimit][24];
wchar_t g_longText[301];

// ---------------------------------------------------------------- tracing

std::string Narrow(const wchar_t* text) {
    if (!text) return "(null)";
    char buffer[512] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, sizeof(buffer) - 1, nullptr, nullptr);
    return buffer;
}

void Trace(const char* format, ...) {
    wchar_t path[MAX_PATH] = {};
    DWORD n = GetEnvironmentVariableW(sim::kTraceVariable, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return;
    char line[600];
    int used = std::snprintf(line, sizeof(line), "%lu ", GetCurrentThreadId());
    va_list args;
    va_start(args, format);
    int more = std::vsnprintf(line + used, sizeof(line) - used - 1, format, args);
    va_end(args);
    if (more < 0) return;
    used += more;
    if (used > static_cast<int>(sizeof(line)) - 2) used = sizeof(line) - 2;
    line[used++] = '\n';
    HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, line, static_cast<DWORD>(used), &written, nullptr);
    CloseHandle(file);
}

int Result(const char* name, const std::string& args, int result) {
    Trace("%s %s -> %d", name, args.c_str(), result);
    return result;
}

std::string Args(const char* format, ...) {
    char buffer[400];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return buffer;
}

// ---------------------------------------------------------------- state

class Lock {
public:
    Lock() { EnterCriticalSection(&g_lock); }
    ~Lock() { LeaveCriticalSection(&g_lock); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
};

class Key {
public:
    Key() = default;
    explicit Key(HKEY h) : m_h(h) {}
    ~Key() {
        if (m_h) RegCloseKey(m_h);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HKEY get() const { return m_h; }
    HKEY* out() { return &m_h; }

private:
    HKEY m_h = nullptr;
};

std::wstring g_instance;

HKEY OpenMachineKey(REGSAM access) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, sim::MachineKeyPath(g_instance).c_str(), 0, nullptr,
                        0, access, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

sim::MixerState ReadMixer() {
    Key key(OpenMachineKey(KEY_QUERY_VALUE));
    return sim::ReadState(key.get());
}

bool WriteMixer(const wchar_t* name, int value) {
    Key key(OpenMachineKey(KEY_SET_VALUE));
    return key.get() && sim::WriteInt(key.get(), name, value);
}

// A user key names one key directly under HKEY_USERS, nothing else.
bool ValidUserKey(const wchar_t* userKey) {
    if (!userKey) return true;
    if (!*userKey || lstrlenW(userKey) > 200) return false;
    for (const wchar_t* p = userKey; *p; ++p)
        if (*p == L'\\' || *p == L'/') return false;
    return true;
}

HKEY OpenUserStore(const wchar_t* userKey, bool create) {
    if (!ValidUserKey(userKey)) return nullptr;
    HKEY root = HKEY_CURRENT_USER;
    Key userRoot;
    if (userKey) {
        if (RegOpenKeyExW(HKEY_USERS, userKey, 0, KEY_READ | KEY_WRITE, userRoot.out()) !=
            ERROR_SUCCESS)
            return nullptr;
        root = userRoot.get();
    }
    HKEY key = nullptr;
    const std::wstring path = sim::UserStorePath(g_instance);
    LONG rc = create ? RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE,
                                       nullptr, &key, nullptr)
                     : RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key);
    return rc == ERROR_SUCCESS ? key : nullptr;
}

int EffectiveCount(int real, int overridden) { return overridden == sim::kNone ? real : overridden; }

int SourceCount(const sim::MixerState& s, int pair) {
    return EffectiveCount(kSourceCounts[pair], s.sourceCount);
}

// ---------------------------------------------------------------- callbacks

struct Registration {
    void* proc;
    void* context;
};
constexpr int kMaxRegistrations = 8;
struct CallbackList {
    Registration entries[kMaxRegistrations] = {};
    int count = 0;
};
enum CallbackKind { CallbackInput, CallbackBoost, CallbackMidi, CallbackKeyMode, CallbackKindCount };
const char* const kCallbackNames[CallbackKindCount] = {"InputAudioChanged", "BoostLevelChanged",
                                                       "MidiChannelChanged", "MidiKeyModeChanged"};
CallbackList g_callbacks[CallbackKindCount];

// The worker's picture of the mixer: what the callbacks last reported.
sim::MixerState g_reported;
int g_lastFireSerial = 0;
HANDLE g_worker = nullptr;

// Each report holds the lock while it runs, so that an unregistering caller waits for
// callbacks in flight, and only then: a burst does not shut the callers out for its
// whole length.
void Fire(CallbackKind kind, int a, int b) {
    Lock lock;
    const CallbackList& list = g_callbacks[kind];
    for (int i = 0; i < list.count; ++i) {
        const Registration r = list.entries[i];
        if (kind == CallbackInput) {
            Trace("callback %s pair=%d index=%d proc=%p context=%p", kCallbackNames[kind], a, b,
                  r.proc, r.context);
            reinterpret_cast<InputAudioChangedCallback>(r.proc)(a, b, r.context);
        } else {
            Trace("callback %s index=%d proc=%p context=%p", kCallbackNames[kind], a, r.proc,
                  r.context);
            reinterpret_cast<IndexChangedCallback>(r.proc)(a, r.context);
        }
    }
}

void FireCommand(const sim::MixerState& s) {
    const int times = s.fireTimes < 1 ? 1 : s.fireTimes;
    for (int t = 0; t < times; ++t) {
        switch (s.fireKind) {
        case sim::FireInput: Fire(CallbackInput, s.fireA, s.fireB); break;
        case sim::FireBoost: Fire(CallbackBoost, s.fireA, 0); break;
        case sim::FireMidi: Fire(CallbackMidi, s.fireA, 0); break;
        case sim::FireKeyMode: Fire(CallbackKeyMode, s.fireA, 0); break;
        case sim::FireBurst:
            for (int i = 0; i < s.fireA; ++i) {
                Fire(CallbackInput, i % 3, i % 2);
                Fire(CallbackBoost, i % kBoostLevels, 0);
                Fire(CallbackMidi, i % kMidiChannels, 0);
            }
            break;
        default: break;
        }
    }
}

// Compares the mixer with what was last reported and reports the differences.
void ReportChanges() {
    const sim::MixerState command = ReadMixer();
    if (command.fireSerial != g_lastFireSerial) {  // the worker's own
        g_lastFireSerial = command.fireSerial;
        FireCommand(command);
        // Every callback of the command has returned: a test waiting on it goes on.
        WriteMixer(L"FireDone", command.fireSerial);
    }
    Lock lock;
    const sim::MixerState now = ReadMixer();
    // A disconnected mixer is not heard; what changed meanwhile comes on reconnection.
    g_reported.connected = now.connected;
    if (!now.connected) return;
    for (int pair = 0; pair < 3; ++pair) {
        if (now.source[pair] != g_reported.source[pair]) {
            g_reported.source[pair] = now.source[pair];
            Fire(CallbackInput, pair, now.source[pair]);
        }
    }
    if (now.boost != g_reported.boost) {
        g_reported.boost = now.boost;
        Fire(CallbackBoost, now.boost, 0);
    }
    if (now.midi != g_reported.midi) {
        g_reported.midi = now.midi;
        Fire(CallbackMidi, now.midi, 0);
    }
    if (now.keyMode != g_reported.keyMode) {
        g_reported.keyMode = now.keyMode;
        Fire(CallbackKeyMode, now.keyMode, 0);
    }
}

DWORD WINAPI Worker(void*) {
    Key key(OpenMachineKey(KEY_NOTIFY | KEY_QUERY_VALUE));
    HANDLE changed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    for (;;) {
        // Armed before reading, so a change made while reading wakes the next round.
        if (key.get() && changed)
            RegNotifyChangeKeyValue(key.get(), FALSE,
                                    REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET, changed,
                                    TRUE);
        ReportChanges();
        // The timeout only guards against a lost notification.
        if (changed)
            WaitForSingleObject(changed, 2000);
        else
            Sleep(200);
    }
}

// With the lock held.
void StartWorker() {
    if (g_worker) return;
    g_reported = ReadMixer();
    g_lastFireSerial = g_reported.fireSerial;
    // The worker runs library code until the process ends: keep the library loaded.
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&StartWorker), &self);
    g_worker = CreateThread(nullptr, 0, &Worker, nullptr, 0, nullptr);
}

int Register(CallbackKind kind, void* proc, void* context) {
    if (!proc) return kBadArgument;
    Lock lock;
    CallbackList& list = g_callbacks[kind];
    for (int i = 0; i < list.count; ++i) {
        if (list.entries[i].proc == proc) {
            list.entries[i].context = context;
            return kOk;
        }
    }
    if (list.count >= kMaxRegistrations) return kBadArgument;
    list.entries[list.count++] = {proc, context};
    StartWorker();
    return kOk;
}

int Unregister(CallbackKind kind, void* proc) {
    Lock lock;
    if (ReadMixer().keepCallbacks) return kOk;
    CallbackList& list = g_callbacks[kind];
    for (int i = 0; i < list.count; ++i) {
        if (list.entries[i].proc == proc) {
            for (int j = i + 1; j < list.count; ++j) list.entries[j - 1] = list.entries[j];
            --list.count;
            return kOk;
        }
    }
    return kBadArgument;
}

// ---------------------------------------------------------------- texts and choices

// A text answer: the real text, or what the misbehaviour switches make of it.
int AnswerText(const sim::MixerState& s, const wchar_t* real, const wchar_t** text) {
    if (!text) return kBadArgument;
    if (s.nullTexts)
        *text = nullptr;
    else if (s.longTexts)
        *text = g_longText;
    else
        *text = real;
    return kOk;
}

const wchar_t* ItemText(ItemKind kind, int pair, int index) {
    const int real = kind == ItemSource ? kSourceCounts[pair]
                     : kind == ItemBoost ? kBoostLevels
                     : kind == ItemMidi  ? kMidiChannels
                                         : kKeyModes;
    if (index < 0 || index >= kSyntheticLimit) return nullptr;
    if (index < real) {
        switch (kind) {
        case ItemSource: return kSourceNames[pair][index];
        case ItemBoost: return kBoostNames[index];
        case ItemKeyMode: return kKeyModeNames[index];
        default: break;  // MIDI channels are made below, like the synthetic items
        }
    }
    static const wchar_t* const kPatterns[ItemKindCount] = {L"Source %d", L"Level %d", L"CH %d",
                                                            L"Mode %d"};
    wchar_t* slot = g_synthetic[kind][index];
    if (!slot[0]) wsprintfW(slot, kPatterns[kind], index + 1);
    return slot;
}

struct ChoiceSlot {
    const wchar_t* storeValue;  // in the user store
    const wchar_t* mixerValue;  // in the mixer's key
    int sim::MixerState::*member;
    int pair;
};

ChoiceSlot SourceSlot(int pair) {
    static const wchar_t* const kStore[3] = {L"InputAudio0", L"InputAudio1", L"InputAudio2"};
    return {kStore[pair], sim::kSourceValues[pair], nullptr, pair};
}
const ChoiceSlot kBoostSlot = {L"BoostLevel", L"Boost", &sim::MixerState::boost, -1};
const ChoiceSlot kMidiSlot = {L"MidiChannel", L"Midi", &sim::MixerState::midi, -1};
const ChoiceSlot kKeyModeSlot = {L"MidiKeyMode", L"KeyMode", &sim::MixerState::keyMode, -1};

int MixerValue(const sim::MixerState& s, const ChoiceSlot& slot) {
    return slot.member ? s.*slot.member : s.source[slot.pair];
}

void SetReported(const ChoiceSlot& slot, int value) {
    if (slot.member)
        g_reported.*slot.member = value;
    else
        g_reported.source[slot.pair] = value;
}

int GetCurrent(const ChoiceSlot& slot, int* index, const wchar_t* userKey) {
    if (!index) return kBadArgument;
    Lock lock;
    const sim::MixerState s = ReadMixer();
    int value = MixerValue(s, slot);
    if (!s.connected) {
        Key store(OpenUserStore(userKey, false));
        if (store.get()) value = sim::ReadInt(store.get(), slot.storeValue, value);
    }
    *index = value;
    return kOk;
}

// The index is checked by the caller.
int SetChoice(const ChoiceSlot& slot, int index, const wchar_t* userKey, int save) {
    Lock lock;
    if (!ValidUserKey(userKey)) return kUserKeyFailed;
    if (save == 1) {
        Key store(OpenUserStore(userKey, true));
        if (!store.get() || !sim::WriteInt(store.get(), slot.storeValue, index))
            return kUserKeyFailed;
    }
    const sim::MixerState s = ReadMixer();
    if (s.connected) {
        // Our own change is not reported back to the caller.
        SetReported(slot, index);
        WriteMixer(slot.mixerValue, index);
    }
    return kOk;
}

bool KnownProduct(int productId) { return productId == sim::kProductId; }

}  // namespace

// ---------------------------------------------------------------- exports

SIM_EXPORT int __cdecl ZKT_GetProductId(const wchar_t* productName, int* productId) {
    const std::string args = Args("name=%s", Narrow(productName).c_str());
    if (!productName || !productId) return Result(__func__, args, kBadArgument);
    if (lstrcmpW(productName, kProductName) != 0 || ReadMixer().noProductId)
        return Result(__func__, args, kUnknownProduct);
    *productId = sim::kProductId;
    return Result(__func__, args, kOk);
}

// The version text set through mixerctl (up to 127 characters), else the built-in one.
// The text handed out stays valid until the next call for the same kind.
static const wchar_t* CurrentVersion(sim::VersionKind kind, const wchar_t* builtIn) {
    static wchar_t s_set[sim::VersionKindCount][128];
    Lock lock;
    Key key(OpenMachineKey(KEY_QUERY_VALUE));
    wchar_t buffer[128] = {};
    DWORD size = sizeof(buffer) - sizeof(wchar_t);
    DWORD type = 0;
    if (!key.get() || RegQueryValueExW(key.get(), sim::kVersionValues[kind], nullptr, &type,
                                       reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
        return builtIn;
    if (type != REG_SZ) return nullptr;
    lstrcpynW(s_set[kind], buffer, 128);
    return s_set[kind];
}

static int VersionText(const char* name, int productId, sim::VersionKind kind,
                       const wchar_t* builtIn, const wchar_t** text) {
    const std::string args = Args("id=%d", productId);
    if (!KnownProduct(productId)) return Result(name, args, kUnknownProduct);
    return Result(name, args, AnswerText(ReadMixer(), CurrentVersion(kind, builtIn), text));
}

SIM_EXPORT int __cdecl ZKT_GetDriverVersionText(int productId, const wchar_t** text) {
    return VersionText(__func__, productId, sim::VersionDriver, kDriverVersion, text);
}

SIM_EXPORT int __cdecl ZKT_GetUtilityVersionText(int productId, const wchar_t** text) {
    return VersionText(__func__, productId, sim::VersionUtility, kUtilityVersion, text);
}

#ifndef CORVANE_SIM_LACKING
SIM_EXPORT int __cdecl ZKT_GetLibraryVersionText(int productId, const wchar_t** text) {
    return VersionText(__func__, productId, sim::VersionLibrary, kLibraryVersion, text);
}
#endif

SIM_EXPORT int __cdecl ZKT_IsUSBConnection(int productId) {
    const std::string args = Args("id=%d", productId);
    if (!KnownProduct(productId)) return Result(__func__, args, kUnknownProduct);
    const sim::MixerState s = ReadMixer();
    if (s.connectAnswer != sim::kNone) return Result(__func__, args, s.connectAnswer);
    return Result(__func__, args, s.connected ? kConnected : kOk);
}

SIM_EXPORT int __cdecl ZKT_GetNumOfInputAudioIndex(int productId, int pair, int* count) {
    const std::string args = Args("id=%d pair=%d", productId, pair);
    if (!KnownProduct(productId)) return Result(__func__, args, kUnknownProduct);
    if (pair < 0 || pair > 2 || !count) return Result(__func__, args, kBadArgument);
    *count = SourceCount(ReadMixer(), pair);
    return Result(__func__, args, kOk);
}

SIM_EXPORT int __cdecl ZKT_GetUSBInputAudioText(int productId, int pair, int index,
                                                int language, const wchar_t** text) {
    const std::string args =
        Args("id=%d pair=%d index=%d language=%d", productId, pair, index, language);
    if (!KnownProduct(productId)) return Result(__func__, args, kUnknownProduct);
    const sim::MixerState s = ReadMixer();
    if (pair < 0 || pair > 2 || index < 0 || index >= SourceCount(s, pair))
        return Result(__func__, args, kBadArgument);
    Lock lock;
    const wchar_t* real = ItemText(ItemSource, pair, index);
    if (!real) return Result(__func__, args, kBadArgument);
    return Result(__func__, args, AnswerText(s, real, text));
}

SIM_EXPORT int __cdecl ZKT_SetUSBInputAudio2(int productId, int pair, int index,
                                             const wchar_t* userKey, int save) {
    const std::string args = Args("id=%d pair=%d index=%d user=%s save=%d", productId, pair, index,
                                  Narrow(userKey).c_str(), save);
    if (!KnownProduct(productId)) return Result(__func__, args, kUnknownProduct);
    const sim::MixerState s = ReadMixer();
    if (pair < 0 || pair > 2 || index < 0 || index >= SourceCount(s, pair))
        return Result(__func__, args, kBadArgument);
    int result = SetChoice(SourceSlot(pair), index, userKey, save);
    if (result == kOk && s.connected && s.selector[pair] != sim::kSelectorUsb) result = kWarning;
    return Result(__func__, args, result);
}

#ifndef CORVANE_SIM_LACKING
SIM_EXPORT int __cdecl ZKT_GetWarningTextForSetUSBAudioInput(int productId, int pair,
                                                             int result, int language,
                                                             const wchar_t** text) {
    const std::string args =
        Args("id=%d pair=%d result=%d language=%d", productId, pair, result, language);
    if (!KnownProduct(productId)) return Result(__func__, args, kUnknownProduct);
    // Only a choice answered with a caution has a text.
    if (pair < 0 || pair > 2 || result != kWarning) return Result(__func__, args, kBadArgument);
    return Result(__func__, args, AnswerText(ReadMixer(), kCautionText, text));
}
#endif

SIM_EXPORT int __cdecl ZKT_GetCurrentUSBInputAudioIndex2(int productId, int pair, int* index,
                                                         const wchar_t* userKey) {
    const std::string args =
        Args("id=%d pair=%d user=%s", productId, pair, Narrow(userKey).c_str());
    if (!KnownProduct(productId)) return Result(__func__, args, kUnknownProduct);
    if (pair < 0 || pair > 2) return Result(__func__, args, kBadArgument);
    return Result(__func__, args, GetCurrent(SourceSlot(pair), index, userKey));
}

// The three lists of one kind each: boost levels, MIDI channels, key modes.
static int Count(const char* name, int productId, int* count, int real,
                 int sim::MixerState::*overridden) {
    const std::string args = Args("id=%d", productId);
    if (!KnownProduct(productId)) return Result(name, args, kUnknownProduct);
    if (!count) return Result(name, args, kBadArgument);
    *count = EffectiveCount(real, ReadMixer().*overridden);
    return Result(name, args, kOk);
}

static int Text(const char* name, int productId, int index, int language, const wchar_t** text,
                ItemKind kind, int real, int sim::MixerState::*overridden) {
    const std::string args = Args("id=%d index=%d language=%d", productId, index, language);
    if (!KnownProduct(productId)) return Result(name, args, kUnknownProduct);
    const sim::MixerState s = ReadMixer();
    if (index < 0 || index >= EffectiveCount(real, s.*overridden))
        return Result(name, args, kBadArgument);
    Lock lock;
    const wchar_t* item = ItemText(kind, 0, index);
    if (!item) return Result(name, args, kBadArgument);
    return Result(name, args, AnswerText(s, item, text));
}

static int Set(const char* name, int productId, int index, const wchar_t* userKey, int save,
               const ChoiceSlot& slot, int real, int sim::MixerState::*overridden) {
    const std::string args =
        Args("id=%d index=%d user=%s save=%d", productId, index, Narrow(userKey).c_str(), save);
    if (!KnownProduct(productId)) return Result(name, args, kUnknownProduct);
    if (index < 0 || index >= EffectiveCount(real, ReadMixer().*overridden))
        return Result(name, args, kBadArgument);
    return Result(name, args, SetChoice(slot, index, userKey, save));
}

static int Current(const char* name, int productId, int* index, const wchar_t* userKey,
                   const ChoiceSlot& slot) {
    const std::string args = Args("id=%d user=%s", productId, Narrow(userKey).c_str());
    if (!KnownProduct(productId)) return Result(name, args, kUnknownProduct);
    return Result(name, args, GetCurrent(slot, index, userKey));
}

SIM_EXPORT int __cdecl ZKT_GetNumOfBoostLevelIndex(int productId, int* count) {
    return Count(__func__, productId, count, kBoostLevels, &sim::MixerState::boostCount);
}

SIM_EXPORT int __cdecl ZKT_GetBoostLevelText(int productId, int index, int language,
                                             const wchar_t** text) {
    return Text(__func__, productId, index, language, text, ItemBoost, kBoostLevels,
                &sim::MixerState::boostCount);
}

SIM_EXPORT int __cdecl ZKT_SetBoostLevelIndex2(int productId, int index, const wchar_t* userKey,
                                               int save) {
    return Set(__func__, productId, index, userKey, save, kBoostSlot, kBoostLevels,
               &sim::MixerState::boostCount);
}

SIM_EXPORT int __cdecl ZKT_GetCurrentBoostLevelIndex2(int productId, int* index,
                                                      const wchar_t* userKey) {
    return Current(__func__, productId, index, userKey, kBoostSlot);
}

SIM_EXPORT int __cdecl ZKT_GetNumOfMidiChannelIndex(int productId, int* count) {
    return Count(__func__, productId, count, kMidiChannels, &sim::MixerState::midiCount);
}

SIM_EXPORT int __cdecl ZKT_GetMidiChannelText(int productId, int index, int language,
                                              const wchar_t** text) {
    return Text(__func__, productId, index, language, text, ItemMidi, kMidiChannels,
                &sim::MixerState::midiCount);
}

SIM_EXPORT int __cdecl ZKT_SetMidiChannelIndex2(int productId, int index, const wchar_t* userKey,
                                                int save) {
    return Set(__func__, productId, index, userKey, save, kMidiSlot, kMidiChannels,
               &sim::MixerState::midiCount);
}

SIM_EXPORT int __cdecl ZKT_GetCurrentMidiChannelIndex2(int productId, int* index,
                                                       const wchar_t* userKey) {
    return Current(__func__, productId, index, userKey, kMidiSlot);
}

SIM_EXPORT int __cdecl ZKT_GetNumOfMidiKeyModeIndex(int productId, int* count) {
    return Count(__func__, productId, count, kKeyModes, &sim::MixerState::keyModeCount);
}

SIM_EXPORT int __cdecl ZKT_GetMidiKeyModeText(int productId, int index, int language,
                                              const wchar_t** text) {
    return Text(__func__, productId, index, language, text, ItemKeyMode, kKeyModes,
                &sim::MixerState::keyModeCount);
}

SIM_EXPORT int __cdecl ZKT_SetMidiKeyModeIndex2(int productId, int index, const wchar_t* userKey,
                                                int save) {
    return Set(__func__, productId, index, userKey, save, kKeyModeSlot, kKeyModes,
               &sim::MixerState::keyModeCount);
}

SIM_EXPORT int __cdecl ZKT_GetCurrentMidiKeyModeIndex2(int productId, int* index,
                                                       const wchar_t* userKey) {
    return Current(__func__, productId, index, userKey, kKeyModeSlot);
}

static int RegisterExport(const char* name, int productId, CallbackKind kind, void* proc,
                          void* context) {
    const std::string args = Args("id=%d proc=%p context=%p", productId, proc, context);
    if (!KnownProduct(productId)) return Result(name, args, kUnknownProduct);
    return Result(name, args, Register(kind, proc, context));
}

static int UnregisterExport(const char* name, int productId, CallbackKind kind, void* proc) {
    const std::string args = Args("id=%d proc=%p", productId, proc);
    if (!KnownProduct(productId)) return Result(name, args, kUnknownProduct);
    return Result(name, args, Unregister(kind, proc));
}

SIM_EXPORT int __cdecl ZKT_RegisterInputAudioChangedCallback(int productId,
                                                             InputAudioChangedCallback proc,
                                                             void* context) {
    return RegisterExport(__func__, productId, CallbackInput, reinterpret_cast<void*>(proc),
                          context);
}

SIM_EXPORT int __cdecl ZKT_UnregisterInputAudioChangedCallback(int productId,
                                                               InputAudioChangedCallback proc) {
    return UnregisterExport(__func__, productId, CallbackInput, reinterpret_cast<void*>(proc));
}

SIM_EXPORT int __cdecl ZKT_RegisterBoostLevelChangedCallback(int productId,
                                                             IndexChangedCallback proc,
                                                             void* context) {
    return RegisterExport(__func__, productId, CallbackBoost, reinterpret_cast<void*>(proc),
                          context);
}

SIM_EXPORT int __cdecl ZKT_UnregisterBoostLevelChangedCallback(int productId,
                                                               IndexChangedCallback proc) {
    return UnregisterExport(__func__, productId, CallbackBoost, reinterpret_cast<void*>(proc));
}

SIM_EXPORT int __cdecl ZKT_RegisterMidiChannelChangedCallback(int productId,
                                                              IndexChangedCallback proc,
                                                              void* context) {
    return RegisterExport(__func__, productId, CallbackMidi, reinterpret_cast<void*>(proc),
                          context);
}

SIM_EXPORT int __cdecl ZKT_UnregisterMidiChannelChangedCallback(int productId,
                                                                IndexChangedCallback proc) {
    return UnregisterExport(__func__, productId, CallbackMidi, reinterpret_cast<void*>(proc));
}

SIM_EXPORT int __cdecl ZKT_RegisterMidiKeyModeChangedCallback(int productId,
                                                              IndexChangedCallback proc,
                                                              void* context) {
    return RegisterExport(__func__, productId, CallbackKeyMode, reinterpret_cast<void*>(proc),
                          context);
}

SIM_EXPORT int __cdecl ZKT_UnregisterMidiKeyModeChangedCallback(int productId,
                                                                IndexChangedCallback proc) {
    return UnregisterExport(__func__, productId, CallbackKeyMode, reinterpret_cast<void*>(proc));
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        InitializeCriticalSection(&g_lock);
        g_instance = sim::InstanceFromEnvironment();
        for (int i = 0; i < 300; ++i) g_longText[i] = L"Long text "[i % 10];
        g_longText[300] = L'\0';
    }
    return TRUE;
}
