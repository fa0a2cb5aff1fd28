// The maker's setup library, "CorvaneBRXSetup.dll": loaded at run time, reached only
// through its ZKT_ exports and three change callbacks.
//
// Calling convention: every export and every callback is __cdecl (SETUPLIB_CALL), with
// undecorated export names; a library built otherwise cannot be bound.
//
// Every export answers a 32-bit SetupLibResult. Texts handed out by the library are
// zero-terminated UTF-16, owned by it, and used at once; a null text reads as empty.
// Callbacks may come on any thread: the procedures below only hand the notification
// over to the UI thread, where the dialog's handler runs.
#pragma once

#include <windows.h>

#define SETUPLIB_CALL __cdecl

enum SetupLibResult : int {
    SetupLibLoadFailed = 2,   // LoadSetupLibrary: the library cannot be loaded
    SetupLibOk = 100,         // a getter succeeded; its out-values may be used
    SetupLibWarning = 101,    // ZKT_SetUSBInputAudio2 took the choice; show the caution
    SetupLibNotBound = 102,   // the export is not bound
    SetupLibConnected = 103,  // ZKT_IsUSBConnection: the mixer is connected
};

using InputAudioChangedCallback = void(SETUPLIB_CALL*)(int pair, int index, void* context);
using BoostLevelChangedCallback = void(SETUPLIB_CALL*)(int index, void* context);
using MidiChannelChangedCallback = void(SETUPLIB_CALL*)(int index, void* context);
// Only bound, never called: the key mode has no page.
using MidiKeyModeChangedCallback = void(SETUPLIB_CALL*)(int index, void* context);

// The library's module, null until loaded; never freed.
extern HMODULE g_hSetupLibrary;

// Loads the library once (a later call only binds the exports again) from the
// program's own folder or the system folder, and binds its exports, each as far as
// present. 0 when loaded, SetupLibLoadFailed when not. Call it on the UI thread: it
// also sets up the hand-over of notifications to that thread.
int LoadSetupLibrary();

// The language argument of the text getters that asks for the library's own texts.
inline constexpr int kTextLanguage = 99;
// The save argument of the setters: the library keeps the choice for the user.
inline constexpr int kSaveChoice = 1;

// A text from the library as something that can be drawn: null reads as empty.
inline const wchar_t* SetupLibText(const wchar_t* text) { return text ? text : L""; }

// 1 when ZKT_IsUSBConnection answers SetupLibConnected, 0 for every other answer.
int IsMixerConnected(int productId);

// ---- forwarding functions: SetupLibNotBound when the export is missing, else the
// export's own answer; arguments go through unchanged.
int ZKT_GetProductId(const wchar_t* productName, int* productId);
int ZKT_GetDriverVersionText(int productId, const wchar_t** text);
int ZKT_GetUtilityVersionText(int productId, const wchar_t** text);
int ZKT_GetLibraryVersionText(int productId, const wchar_t** text);
int ZKT_IsUSBConnection(int productId);
int ZKT_GetNumOfInputAudioIndex(int productId, int pair, int* count);
int ZKT_GetUSBInputAudioText(int productId, int pair, int index, int language,
                             const wchar_t** text);
int ZKT_SetUSBInputAudio2(int productId, int pair, int index, const wchar_t* userKey,
                          int save);
int ZKT_GetWarningTextForSetUSBAudioInput(int productId, int pair, int result, int language,
                                          const wchar_t** text);
int ZKT_GetCurrentUSBInputAudioIndex2(int productId, int pair, int* index,
                                      const wchar_t* userKey);
int ZKT_GetNumOfBoostLevelIndex(int productId, int* count);
int ZKT_GetBoostLevelText(int productId, int index, int language, const wchar_t** text);
int ZKT_SetBoostLevelIndex2(int productId, int index, const wchar_t* userKey, int save);
int ZKT_GetCurrentBoostLevelIndex2(int productId, int* index, const wchar_t* userKey);
int ZKT_GetNumOfMidiChannelIndex(int productId, int* count);
int ZKT_GetMidiChannelText(int productId, int index, int language, const wchar_t** text);
int ZKT_SetMidiChannelIndex2(int productId, int index, const wchar_t* userKey, int save);
int ZKT_GetCurrentMidiChannelIndex2(int productId, int* index, const wchar_t* userKey);
int ZKT_RegisterInputAudioChangedCallback(int productId, InputAudioChangedCallback callback,
                                          void* context);
int ZKT_RegisterBoostLevelChangedCallback(int productId, BoostLevelChangedCallback callback,
                                          void* context);
int ZKT_RegisterMidiChannelChangedCallback(int productId, MidiChannelChangedCallback callback,
                                           void* context);
int ZKT_UnregisterInputAudioChangedCallback(int productId, InputAudioChangedCallback callback);
int ZKT_UnregisterBoostLevelChangedCallback(int productId, BoostLevelChangedCallback callback);
int ZKT_UnregisterMidiChannelChangedCallback(int productId, MidiChannelChangedCallback callback);

// ---- the program's callbacks; context is the CQuorvelDlg that registered them. Each
// hands its value over to the UI thread, where the dialog's InputAudioChanged,
// BoostLevelChanged or MidiChannelChanged runs, provided the dialog still has its window
// and has not unregistered its callbacks; otherwise it is dropped. Reports that come
// faster than the UI thread takes them collapse into the latest value of each kind (and
// send pair), with at most one message on its way; a send pair outside 0-2 is dropped.
void SETUPLIB_CALL InputAudioChangedProc(int pair, int index, void* context);
void SETUPLIB_CALL BoostLevelChangedProc(int index, void* context);
void SETUPLIB_CALL MidiChannelChangedProc(int index, void* context);

namespace setuplib_detail {
// The fallback for systems whose loader does not know the search flags: the same two
// folders, named by full path.
HMODULE LoadFromTrustedFoldersByPath();
}  // namespace setuplib_detail
