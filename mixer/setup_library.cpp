// Binding of the setup library, and the hand-over of its change notifications to the
// UI thread.
#include "mixer/setup_library.h"

#include <atomic>
#include <new>

#include "app/quorvel_dlg.h"

HMODULE g_hSetupLibrary = nullptr;

namespace {

const wchar_t kLibraryFile[] = L"CorvaneBRXSetup.dll";

// The exports, in the order they are looked up.
enum ExportIndex {
    k_ZKT_GetProductId,
    k_ZKT_GetDriverVersionText,
    k_ZKT_GetUtilityVersionText,
    k_ZKT_GetLibraryVersionText,
    k_ZKT_IsUSBConnection,
    k_ZKT_GetNumOfInputAudioIndex,
    k_ZKT_GetUSBInputAudioText,
    k_ZKT_SetUSBInputAudio2,
    k_ZKT_GetWarningTextForSetUSBAudioInput,
    k_ZKT_GetCurrentUSBInputAudioIndex2,
    k_ZKT_GetNumOfBoostLevelIndex,
    k_ZKT_GetBoostLevelText,
    k_ZKT_SetBoostLevelIndex2,
    k_ZKT_GetCurrentBoostLevelIndex2,
    k_ZKT_GetNumOfMidiChannelIndex,
    k_ZKT_GetMidiChannelText,
    k_ZKT_SetMidiChannelIndex2,
    k_ZKT_GetCurrentMidiChannelIndex2,
    k_ZKT_GetNumOfMidiKeyModeIndex,
    k_ZKT_GetMidiKeyModeText,
    k_ZKT_SetMidiKeyModeIndex2,
    k_ZKT_GetCurrentMidiKeyModeIndex2,
    k_ZKT_RegisterInputAudioChangedCallback,
    k_ZKT_UnregisterInputAudioChangedCallback,
    k_ZKT_RegisterBoostLevelChangedCallback,
    k_ZKT_UnregisterBoostLevelChangedCallback,
    k_ZKT_RegisterMidiChannelChangedCallback,
    k_ZKT_UnregisterMidiChannelChangedCallback,
    k_ZKT_RegisterMidiKeyModeChangedCallback,
    k_ZKT_UnregisterMidiKeyModeChangedCallback,
    kExportCount
};

const char* const kExportNames[kExportCount] = {
    "ZKT_GetProductId",
    "ZKT_GetDriverVersionText",
    "ZKT_GetUtilityVersionText",
    "ZKT_GetLibraryVersionText",
    "ZKT_IsUSBConnection",
    "ZKT_GetNumOfInputAudioIndex",
    "ZKT_GetUSBInputAudioText",
    "ZKT_SetUSBInputAudio2",
    "ZKT_GetWarningTextForSetUSBAudioInput",
    "ZKT_GetCurrentUSBInputAudioIndex2",
    "ZKT_GetNumOfBoostLevelIndex",
    "ZKT_GetBoostLevelText",
    "ZKT_SetBoostLevelIndex2",
    "ZKT_GetCurrentBoostLevelIndex2",
    "ZKT_GetNumOfMidiChannelIndex",
    "ZKT_GetMidiChannelText",
    "ZKT_SetMidiChannelIndex2",
    "ZKT_GetCurrentMidiChannelIndex2",
    "ZKT_GetNumOfMidiKeyModeIndex",
    "ZKT_GetMidiKeyModeText",
    "ZKT_SetMidiKeyModeIndex2",
    "ZKT_GetCurrentMidiKeyModeIndex2",
    "ZKT_RegisterInputAudioChangedCallback",
    "ZKT_UnregisterInputAudioChangedCallback",
    "ZKT_RegisterBoostLevelChangedCallback",
    "ZKT_UnregisterBoostLevelChangedCallback",
    "ZKT_RegisterMidiChannelChangedCallback",
    "ZKT_UnregisterMidiChannelChangedCallback",
    "ZKT_RegisterMidiKeyModeChangedCallback",
    "ZKT_UnregisterMidiKeyModeChangedCallback",
};

// Touched on the UI thread only.
FARPROC g_exports[kExportCount] = {};

template <typename Fn>
Fn BoundExport(ExportIndex index) {
    // Through a plain function pointer type, as the platform's own headers do.
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(g_exports[index]));
}

// ---------------------------------------------------------------- hand-over

const wchar_t kNotifyClass[] = L"QuorvelSetupNotify";
constexpr UINT kNotifyMessage = WM_APP + 1;

enum NotificationKind { InputAudio, BoostLevel, MidiChannel };

struct Notification {
    NotificationKind kind;
    void* context;
    int first;
    int second;
};

// Written once on the UI thread before any callback can be registered; read by
// whichever thread the library calls back on.
std::atomic<HWND> g_notifyWindow{nullptr};

struct DialogSearch {
    const CWnd* target;
    CQuorvelDlg* found;
};

BOOL CALLBACK MatchDialogWindow(HWND hwnd, LPARAM lParam) {
    auto* search = reinterpret_cast<DialogSearch*>(lParam);
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    if (wnd && wnd == search->target) {
        search->found = dynamic_cast<CQuorvelDlg*>(wnd);
        return FALSE;
    }
    return TRUE;
}

// The dialog at `context`, when one of this thread's windows still belongs to it. The
// context is only compared, never followed: the object may be gone.
CQuorvelDlg* FindLiveDialog(void* context) {
    if (!context) return nullptr;
    DialogSearch search = {static_cast<CQuorvelDlg*>(context), nullptr};
    EnumThreadWindows(GetCurrentThreadId(), &MatchDialogWindow,
                      reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void Deliver(const Notification& n) {
    CQuorvelDlg* dlg = FindLiveDialog(n.context);
    if (!dlg || dlg->m_bSetupCallbacksOff) return;
    switch (n.kind) {
    case InputAudio: dlg->InputAudioChanged(n.first, n.second); break;
    case BoostLevel: dlg->BoostLevelChanged(n.first); break;
    case MidiChannel: dlg->MidiChannelChanged(n.first); break;
    }
}

LRESULT CALLBACK NotifyWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kNotifyMessage) {
        Notification* n = reinterpret_cast<Notification*>(lParam);
        if (n) {
            Deliver(*n);
            delete n;
        }
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// A message-only window of the UI thread receives every notification.
void CreateNotifyWindow() {
    if (g_notifyWindow.load()) return;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &NotifyWindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = kNotifyClass;
    RegisterClassW(&wc);  // fails harmlessly when already registered
    HWND hwnd = CreateWindowExW(0, kNotifyClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                instance, nullptr);
    g_notifyWindow.store(hwnd);
}

void PostNotification(NotificationKind kind, void* context, int first, int second) {
    HWND hwnd = g_notifyWindow.load();
    if (!hwnd) return;
    Notification* n = new (std::nothrow) Notification{kind, context, first, second};
    if (!n) return;
    if (!PostMessageW(hwnd, kNotifyMessage, 0, reinterpret_cast<LPARAM>(n))) delete n;
}

}  // namespace

// ---------------------------------------------------------------- loading

namespace setuplib_detail {

HMODULE LoadFromTrustedFoldersByPath() {
    wchar_t path[MAX_PATH];
    const size_t nameLength = sizeof(kLibraryFile) / sizeof(kLibraryFile[0]);  // with NUL

    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
        DWORD folderEnd = length;
        while (folderEnd > 0 && path[folderEnd - 1] != L'\\' && path[folderEnd - 1] != L'/')
            --folderEnd;
        if (folderEnd > 0 && folderEnd + nameLength <= MAX_PATH) {
            lstrcpyW(path + folderEnd, kLibraryFile);
            if (HMODULE h = LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) return h;
        }
    }
    UINT system = GetSystemDirectoryW(path, MAX_PATH);
    if (system > 0 && system + 1 + nameLength <= MAX_PATH) {
        path[system] = L'\\';
        lstrcpyW(path + system + 1, kLibraryFile);
        return LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    }
    return nullptr;
}

}  // namespace setuplib_detail

int LoadSetupLibrary() {
    CreateNotifyWindow();
    if (!g_hSetupLibrary) {
        // Never through the whole search path: a file of this name planted in the current
        // folder or on PATH would run inside the utility.
        HMODULE h = LoadLibraryExW(kLibraryFile, nullptr,
                                   LOAD_LIBRARY_SEARCH_APPLICATION_DIR |
                                       LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!h && GetLastError() == ERROR_INVALID_PARAMETER)  // a loader without the flags
            h = setuplib_detail::LoadFromTrustedFoldersByPath();
        if (!h) return SetupLibLoadFailed;
        g_hSetupLibrary = h;
    }
    for (int i = 0; i < kExportCount; ++i)
        g_exports[i] = GetProcAddress(g_hSetupLibrary, kExportNames[i]);
    return 0;
}

int IsMixerConnected(int productId) {
    return ZKT_IsUSBConnection(productId) == SetupLibConnected ? 1 : 0;
}

// ---------------------------------------------------------------- forwarding

#define SETUPLIB_FORWARD(name, params, args)            \
    int name params {                                   \
        using Fn = int(SETUPLIB_CALL*) params;          \
        Fn fn = BoundExport<Fn>(k_##name);              \
        return fn ? fn args : SetupLibNotBound;         \
    }

SETUPLIB_FORWARD(ZKT_GetProductId, (const wchar_t* productName, int* productId),
                 (productName, productId))
SETUPLIB_FORWARD(ZKT_GetDriverVersionText, (int productId, const wchar_t** text),
                 (productId, text))
SETUPLIB_FORWARD(ZKT_GetUtilityVersionText, (int productId, const wchar_t** text),
                 (productId, text))
SETUPLIB_FORWARD(ZKT_GetLibraryVersionText, (int productId, const wchar_t** text),
                 (productId, text))
SETUPLIB_FORWARD(ZKT_IsUSBConnection, (int productId), (productId))
SETUPLIB_FORWARD(ZKT_GetNumOfInputAudioIndex, (int productId, int pair, int* count),
                 (productId, pair, count))
SETUPLIB_FORWARD(ZKT_GetUSBInputAudioText,
                 (int productId, int pair, int index, int language, const wchar_t** text),
                 (productId, pair, index, language, text))
SETUPLIB_FORWARD(ZKT_SetUSBInputAudio2,
                 (int productId, int pair, int index, const wchar_t* userKey, int save),
                 (productId, pair, index, userKey, save))
SETUPLIB_FORWARD(ZKT_GetWarningTextForSetUSBAudioInput,
                 (int productId, int pair, int result, int language, const wchar_t** text),
                 (productId, pair, result, language, text))
SETUPLIB_FORWARD(ZKT_GetCurrentUSBInputAudioIndex2,
                 (int productId, int pair, int* index, const wchar_t* userKey),
                 (productId, pair, index, userKey))
SETUPLIB_FORWARD(ZKT_GetNumOfBoostLevelIndex, (int productId, int* count), (productId, count))
SETUPLIB_FORWARD(ZKT_GetBoostLevelText,
                 (int productId, int index, int language, const wchar_t** text),
                 (productId, index, language, text))
SETUPLIB_FORWARD(ZKT_SetBoostLevelIndex2,
                 (int productId, int index, const wchar_t* userKey, int save),
                 (productId, index, userKey, save))
SETUPLIB_FORWARD(ZKT_GetCurrentBoostLevelIndex2,
                 (int productId, int* index, const wchar_t* userKey), (productId, index, userKey))
SETUPLIB_FORWARD(ZKT_GetNumOfMidiChannelIndex, (int productId, int* count), (productId, count))
SETUPLIB_FORWARD(ZKT_GetMidiChannelText,
                 (int productId, int index, int language, const wchar_t** text),
                 (productId, index, language, text))
SETUPLIB_FORWARD(ZKT_SetMidiChannelIndex2,
                 (int productId, int index, const wchar_t* userKey, int save),
                 (productId, index, userKey, save))
SETUPLIB_FORWARD(ZKT_GetCurrentMidiChannelIndex2,
                 (int productId, int* index, const wchar_t* userKey), (productId, index, userKey))
SETUPLIB_FORWARD(ZKT_RegisterInputAudioChangedCallback,
                 (int productId, InputAudioChangedCallback callback, void* context),
                 (productId, callback, context))
SETUPLIB_FORWARD(ZKT_RegisterBoostLevelChangedCallback,
                 (int productId, BoostLevelChangedCallback callback, void* context),
                 (productId, callback, context))
SETUPLIB_FORWARD(ZKT_RegisterMidiChannelChangedCallback,
                 (int productId, MidiChannelChangedCallback callback, void* context),
                 (productId, callback, context))
SETUPLIB_FORWARD(ZKT_UnregisterInputAudioChangedCallback,
                 (int productId, InputAudioChangedCallback callback), (productId, callback))
SETUPLIB_FORWARD(ZKT_UnregisterBoostLevelChangedCallback,
                 (int productId, BoostLevelChangedCallback callback), (productId, callback))
SETUPLIB_FORWARD(ZKT_UnregisterMidiChannelChangedCallback,
                 (int productId, MidiChannelChangedCallback callback), (productId, callback))

#undef SETUPLIB_FORWARD

// ---------------------------------------------------------------- callbacks

void SETUPLIB_CALL InputAudioChangedProc(int pair, int index, void* context) {
    PostNotification(InputAudio, context, pair, index);
}

void SETUPLIB_CALL BoostLevelChangedProc(int index, void* context) {
    PostNotification(BoostLevel, context, index, 0);
}

void SETUPLIB_CALL MidiChannelChangedProc(int index, void* context) {
    PostNotification(MidiChannel, context, index, 0);
}
