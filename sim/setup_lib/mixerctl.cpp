// mixerctl: changes the simulated mixer behind the stand-in setup library from outside,
// as a DJ would on the mixer itself (and a little more, for robustness tests).
//
//   mixerctl [--instance NAME] [--quiet] COMMAND [ARGUMENTS]
//
//   status                        print the mixer's state
//   reset                         the defaults: connected, selectors on USB, choices 0,
//                                 no misbehaviour
//   remove                        delete the mixer's key and the current user's choices
//   connect | disconnect          plug or unplug the mixer; top-level windows are told that
//                                 a device node changed (not with --quiet)
//   source PAIR INDEX             the source of send pair PAIR (0-2)
//   boost INDEX | midi INDEX | keymode INDEX
//   selector PAIR POSITION        the input selector of PAIR's channel: 0 CD, 1 PHONO, 2 USB
//   answer connect VALUE|off      ZKT_IsUSBConnection answers VALUE
//   nulltexts|longtexts|noproductid|keepcallbacks on|off
//   count sources|boost|midi|keymode N|off   counts answered instead of the real ones
//   fire input PAIR INDEX [TIMES] raw callbacks, any values, the mixer unchanged
//   fire boost|midi|keymode INDEX [TIMES]
//   burst ROUNDS                  ROUNDS x (input, boost, midi) callbacks at once
//   version driver|utility|library TEXT|empty|null|off
//                                 the version text the library hands out: TEXT (up to
//                                 127 characters), an empty or a null text, or its own
//
// The instance defaults to the environment variable CORVANE_SIM_INSTANCE. Exit code 0
// on success, 1 when the registry cannot be written, 2 on a usage error.
#include <windows.h>
#include <dbt.h>

#include <cstdio>
#include <string>

#include "sim/setup_lib/sim_state.h"

namespace {

int Usage() {
    std::fwprintf(stderr, L"usage: mixerctl [--instance NAME] [--quiet] COMMAND [ARGS]"
                          L" (see the comment at the top of mixerctl.cpp)\n");
    return 2;
}

struct Key {
    HKEY h = nullptr;
    ~Key() {
        if (h) RegCloseKey(h);
    }
};

bool OpenMixer(const std::wstring& instance, Key* key) {
    return RegCreateKeyExW(HKEY_LOCAL_MACHINE, sim::MachineKeyPath(instance).c_str(), 0, nullptr,
                           0, KEY_READ | KEY_WRITE, nullptr, &key->h, nullptr) == ERROR_SUCCESS;
}

bool Switch(const wchar_t* text, int* value) {
    if (lstrcmpW(text, L"on") == 0) {
        *value = 1;
        return true;
    }
    if (lstrcmpW(text, L"off") == 0) {
        *value = 0;
        return true;
    }
    return false;
}

// A value, or the value removed when `off` is given.
bool SetOrRemove(HKEY key, const wchar_t* name, const wchar_t* text) {
    if (lstrcmpW(text, L"off") == 0) {
        LONG rc = RegDeleteValueW(key, name);
        return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
    }
    int value = 0;
    return sim::ParseInt(text, &value) && sim::WriteInt(key, name, value);
}

void PrintState(const sim::MixerState& s) {
    auto optional = [](const wchar_t* name, int value) {
        if (value == sim::kNone)
            std::wprintf(L"%ls off\n", name);
        else
            std::wprintf(L"%ls %d\n", name, value);
    };
    std::wprintf(L"connected %d\n", s.connected);
    std::wprintf(L"selector %d %d %d\n", s.selector[0], s.selector[1], s.selector[2]);
    std::wprintf(L"source %d %d %d\n", s.source[0], s.source[1], s.source[2]);
    std::wprintf(L"boost %d\nmidi %d\nkeymode %d\n", s.boost, s.midi, s.keyMode);
    optional(L"answer-connect", s.connectAnswer);
    std::wprintf(L"nulltexts %d\nlongtexts %d\nnoproductid %d\nkeepcallbacks %d\n", s.nullTexts,
                 s.longTexts, s.noProductId, s.keepCallbacks);
    optional(L"count-sources", s.sourceCount);
    optional(L"count-boost", s.boostCount);
    optional(L"count-midi", s.midiCount);
    optional(L"count-keymode", s.keyModeCount);
}

void PrintVersions(HKEY key) {
    static const wchar_t* const kNames[sim::VersionKindCount] = {L"driver", L"utility",
                                                                  L"library"};
    for (int kind = 0; kind < sim::VersionKindCount; ++kind) {
        wchar_t text[128] = {};
        DWORD size = sizeof(text) - sizeof(wchar_t);
        DWORD type = 0;
        const LONG rc = RegQueryValueExW(key, sim::kVersionValues[kind], nullptr, &type,
                                         reinterpret_cast<BYTE*>(text), &size);
        if (rc != ERROR_SUCCESS)
            std::wprintf(L"version-%ls off\n", kNames[kind]);
        else if (type != REG_SZ)
            std::wprintf(L"version-%ls null\n", kNames[kind]);
        else
            std::wprintf(L"version-%ls \"%ls\"\n", kNames[kind], text);
    }
}

// The command's values first, the serial last: the library acts when the serial moves.
bool Fire(HKEY key, int kind, int a, int b, int times) {
    const int serial = sim::ReadInt(key, L"FireSerial", 0) + 1;
    return sim::WriteInt(key, L"FireKind", kind) && sim::WriteInt(key, L"FireA", a) &&
           sim::WriteInt(key, L"FireB", b) && sim::WriteInt(key, L"FireTimes", times) &&
           sim::WriteInt(key, L"FireSerial", serial);
}

// What Windows does when a device comes or goes.
void TellWindowsDevicesChanged() {
    PostMessageW(HWND_BROADCAST, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
}

int Run(int argc, wchar_t** argv) {
    std::wstring instance = sim::InstanceFromEnvironment();
    bool quiet = false;
    int i = 1;
    for (; i < argc; ++i) {
        if (lstrcmpW(argv[i], L"--quiet") == 0) {
            quiet = true;
        } else if (lstrcmpW(argv[i], L"--instance") == 0 && i + 1 < argc) {
            if (!sim::ValidInstanceName(argv[i + 1])) return Usage();
            instance = argv[++i];
        } else {
            break;
        }
    }
    if (i >= argc) return Usage();
    const std::wstring command = argv[i];
    wchar_t** args = argv + i + 1;
    const int count = argc - i - 1;
    auto number = [&](int at, int* value) { return at < count && sim::ParseInt(args[at], value); };

    if (command == L"remove") {
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, sim::MachineKeyPath(instance).c_str());
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, sim::MachineKeyPath(instance).c_str());
        if (!instance.empty()) {
            RegDeleteTreeW(HKEY_CURRENT_USER, sim::UserStorePath(instance).c_str());
            RegDeleteKeyW(HKEY_CURRENT_USER, sim::UserStorePath(instance).c_str());
        }
        return 0;
    }

    Key key;
    if (!OpenMixer(instance, &key)) {
        std::fwprintf(stderr, L"mixerctl: cannot open the mixer's key\n");
        return 1;
    }
    bool ok = true;
    int a = 0;
    int b = 0;
    int times = 1;

    if (command == L"status" && count == 0) {
        PrintState(sim::ReadState(key.h));
        PrintVersions(key.h);
    } else if (command == L"reset" && count == 0) {
        // Every value goes, the fire serial excepted: a running library keeps counting it.
        const int serial = sim::ReadInt(key.h, L"FireSerial", 0);
        RegDeleteTreeW(key.h, nullptr);  // the key's values and subkeys
        ok = sim::WriteInt(key.h, L"FireSerial", serial);
    } else if ((command == L"connect" || command == L"disconnect") && count == 0) {
        ok = sim::WriteInt(key.h, L"Connected", command == L"connect" ? 1 : 0);
        if (ok && !quiet) TellWindowsDevicesChanged();
    } else if (command == L"source" && count == 2 && number(0, &a) && number(1, &b) && a >= 0 &&
               a <= 2) {
        ok = sim::WriteInt(key.h, sim::kSourceValues[a], b);
    } else if (command == L"selector" && count == 2 && number(0, &a) && number(1, &b) &&
               a >= 0 && a <= 2) {
        ok = sim::WriteInt(key.h, sim::kSelectorValues[a], b);
    } else if ((command == L"boost" || command == L"midi" || command == L"keymode") &&
               count == 1 && number(0, &a)) {
        const wchar_t* name = command == L"boost" ? L"Boost" : command == L"midi" ? L"Midi"
                                                                                  : L"KeyMode";
        ok = sim::WriteInt(key.h, name, a);
    } else if (command == L"answer" && count == 2 && lstrcmpW(args[0], L"connect") == 0) {
        ok = SetOrRemove(key.h, L"ConnectAnswer", args[1]);
    } else if ((command == L"nulltexts" || command == L"longtexts" || command == L"noproductid" ||
                command == L"keepcallbacks") &&
               count == 1 && Switch(args[0], &a)) {
        const wchar_t* name = command == L"nulltexts"     ? L"NullTexts"
                              : command == L"longtexts"   ? L"LongTexts"
                              : command == L"noproductid" ? L"NoProductId"
                                                          : L"KeepCallbacks";
        ok = sim::WriteInt(key.h, name, a);
    } else if (command == L"count" && count == 2) {
        const std::wstring what = args[0];
        const wchar_t* name = what == L"sources"   ? L"SourceCount"
                              : what == L"boost"   ? L"BoostCount"
                              : what == L"midi"    ? L"MidiCount"
                              : what == L"keymode" ? L"KeyModeCount"
                                                   : nullptr;
        if (!name) return Usage();
        ok = SetOrRemove(key.h, name, args[1]);
    } else if (command == L"fire" && count >= 2) {
        const std::wstring what = args[0];
        if (what == L"input") {
            if (!number(1, &a) || !number(2, &b) || count > 4) return Usage();
            if (count == 4 && !number(3, &times)) return Usage();
            ok = Fire(key.h, sim::FireInput, a, b, times);
        } else {
            const int kind = what == L"boost"     ? sim::FireBoost
                             : what == L"midi"    ? sim::FireMidi
                             : what == L"keymode" ? sim::FireKeyMode
                                                  : sim::FireNothing;
            if (kind == sim::FireNothing || !number(1, &a) || count > 3) return Usage();
            if (count == 3 && !number(2, &times)) return Usage();
            ok = Fire(key.h, kind, a, 0, times);
        }
    } else if (command == L"version" && count == 2) {
        const std::wstring what = args[0];
        const int kind = what == L"driver"    ? sim::VersionDriver
                         : what == L"utility" ? sim::VersionUtility
                         : what == L"library" ? sim::VersionLibrary
                                              : -1;
        const std::wstring text = args[1];
        if (kind < 0 || text.size() > 127) return Usage();
        const wchar_t* name = sim::kVersionValues[kind];
        if (text == L"off") {
            ok = SetOrRemove(key.h, name, L"off");
        } else if (text == L"null") {
            ok = sim::WriteInt(key.h, name, 0);
        } else {
            const std::wstring value = text == L"empty" ? std::wstring() : text;
            ok = RegSetValueExW(key.h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) ==
                 ERROR_SUCCESS;
        }
    } else if (command == L"burst" && count == 1 && number(0, &a) && a >= 0) {
        ok = Fire(key.h, sim::FireBurst, a, 0, 1);
    } else {
        return Usage();
    }
    if (!ok) {
        std::fwprintf(stderr, L"mixerctl: cannot write the mixer's key\n");
        return 1;
    }
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) { return Run(argc, argv); }
