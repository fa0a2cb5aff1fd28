// The simulated mixer as the stand-in library and mixerctl share it: one registry key
// per simulated mixer, values as DWORDs. See setup_lib.cpp for the whole picture.
#pragma once

#include <windows.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace sim {

// The mixer (one per machine, or one per instance name).
inline const wchar_t kMachineKeyBase[] = L"SOFTWARE\\CorvaneSim\\BRX-S4 Mixer";
// Each user's choices, under HKEY_CURRENT_USER or HKEY_USERS\<user key>.
inline const wchar_t kUserStoreBase[] = L"Software\\Corvane\\CorvaneBRXSetup";
// Environment: a name that gives a test its own mixer and its own user stores, and a
// file that every call and callback is appended to.
inline const wchar_t kInstanceVariable[] = L"CORVANE_SIM_INSTANCE";
inline const wchar_t kTraceVariable[] = L"CORVANE_SIM_TRACE";

inline constexpr int kProductId = 0x0C72;
inline constexpr int kNone = INT_MIN;  // a value that is not set
inline constexpr int kSelectorUsb = 2;  // selector positions: 0 CD, 1 PHONO, 2 USB

enum FireKind { FireNothing, FireInput, FireBoost, FireMidi, FireKeyMode, FireBurst };

struct MixerState {
    int connected = 1;
    int selector[3] = {kSelectorUsb, kSelectorUsb, kSelectorUsb};
    int source[3] = {0, 0, 0};
    int boost = 0;
    int midi = 0;
    int keyMode = 0;
    // Misbehaviour, for robustness tests.
    int connectAnswer = kNone;  // what ZKT_IsUSBConnection answers instead
    int nullTexts = 0;          // text getters answer 100 with a null text
    int longTexts = 0;          // text getters answer a 300-character text
    int noProductId = 0;        // ZKT_GetProductId fails and writes nothing
    int keepCallbacks = 0;      // unregistering answers 100 and changes nothing
    int sourceCount = kNone;    // counts answered instead of the real ones
    int boostCount = kNone;
    int midiCount = kNone;
    int keyModeCount = kNone;
    // A one-shot command: raw callbacks, fired when the serial changes.
    int fireSerial = 0;
    int fireKind = FireNothing;
    int fireA = 0;
    int fireB = 0;
    int fireTimes = 1;
};

// Names of the values, with the member each one fills.
struct ValueSlot {
    const wchar_t* name;
    int MixerState::*member;
};
inline const ValueSlot kScalarValues[] = {
    {L"Connected", &MixerState::connected},
    {L"Boost", &MixerState::boost},
    {L"Midi", &MixerState::midi},
    {L"KeyMode", &MixerState::keyMode},
    {L"ConnectAnswer", &MixerState::connectAnswer},
    {L"NullTexts", &MixerState::nullTexts},
    {L"LongTexts", &MixerState::longTexts},
    {L"NoProductId", &MixerState::noProductId},
    {L"KeepCallbacks", &MixerState::keepCallbacks},
    {L"SourceCount", &MixerState::sourceCount},
    {L"BoostCount", &MixerState::boostCount},
    {L"MidiCount", &MixerState::midiCount},
    {L"KeyModeCount", &MixerState::keyModeCount},
    {L"FireSerial", &MixerState::fireSerial},
    {L"FireKind", &MixerState::fireKind},
    {L"FireA", &MixerState::fireA},
    {L"FireB", &MixerState::fireB},
    {L"FireTimes", &MixerState::fireTimes},
};
inline const wchar_t* const kSelectorValues[3] = {L"Selector0", L"Selector1", L"Selector2"};
inline const wchar_t* const kSourceValues[3] = {L"Source0", L"Source1", L"Source2"};
// The three version texts: absent, the built-in text; a string, that text (empty
// included); any other type, a null text.
enum VersionKind { VersionDriver, VersionUtility, VersionLibrary, VersionKindCount };
inline const wchar_t* const kVersionValues[VersionKindCount] = {
    L"DriverVersion", L"UtilityVersion", L"LibraryVersion"};

// Letters, digits, '-' and '_', 1 to 64 of them: the name becomes part of key paths.
inline bool ValidInstanceName(const wchar_t* name) {
    if (!name || !*name) return false;
    int length = 0;
    for (const wchar_t* p = name; *p; ++p, ++length) {
        const wchar_t c = *p;
        const bool ok = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') ||
                        (c >= L'0' && c <= L'9') || c == L'-' || c == L'_';
        if (!ok || length >= 64) return false;
    }
    return true;
}

// The instance named in the environment, or "" (an invalid name counts as none).
inline std::wstring InstanceFromEnvironment() {
    wchar_t buffer[80] = {};
    DWORD n = GetEnvironmentVariableW(kInstanceVariable, buffer, 80);
    if (n == 0 || n >= 80 || !ValidInstanceName(buffer)) return std::wstring();
    return buffer;
}

inline std::wstring MachineKeyPath(const std::wstring& instance) {
    return std::wstring(kMachineKeyBase) + L"\\" + (instance.empty() ? L"Default" : instance);
}

inline std::wstring UserStorePath(const std::wstring& instance) {
    return instance.empty() ? std::wstring(kUserStoreBase)
                            : std::wstring(kUserStoreBase) + L"\\" + instance;
}

inline int ReadInt(HKEY key, const wchar_t* name, int fallback) {
    DWORD data = 0;
    DWORD size = sizeof(data);
    DWORD type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(data))
        return fallback;
    return static_cast<int>(data);
}

inline bool WriteInt(HKEY key, const wchar_t* name, int value) {
    DWORD data = static_cast<DWORD>(value);
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                          sizeof(data)) == ERROR_SUCCESS;
}

// Absent values keep the defaults of MixerState; a null key reads as all defaults.
inline MixerState ReadState(HKEY key) {
    MixerState state;
    if (!key) return state;
    for (const ValueSlot& slot : kScalarValues)
        state.*slot.member = ReadInt(key, slot.name, state.*slot.member);
    for (int i = 0; i < 3; ++i) {
        state.selector[i] = ReadInt(key, kSelectorValues[i], state.selector[i]);
        state.source[i] = ReadInt(key, kSourceValues[i], state.source[i]);
    }
    return state;
}

// The mixer of `instance` as it stands now, read without creating its key: what the
// library and mixerctl read too (all defaults while nothing was set).
inline MixerState ReadMixerState(const std::wstring& instance) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, MachineKeyPath(instance).c_str(), 0, KEY_QUERY_VALUE,
                      &key) != ERROR_SUCCESS)
        return MixerState();
    MixerState state = ReadState(key);
    RegCloseKey(key);
    return state;
}

// A whole decimal number (optionally signed, or 0x-prefixed hexadecimal).
inline bool ParseInt(const wchar_t* text, int* value) {
    if (!text || !*text) return false;
    wchar_t* end = nullptr;
    long long v = std::wcstoll(text, &end, 0);
    if (*end != L'\0' || v < INT_MIN || v > 0xFFFFFFFFLL) return false;
    *value = static_cast<int>(static_cast<unsigned>(v & 0xFFFFFFFFLL));
    return true;
}

}  // namespace sim
