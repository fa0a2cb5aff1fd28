// Binding of the setup library, and the hand-over of its change notifications to the
// UI thread.
#include "mixer/setup_library.h"

#include <atomic>
#include <climits>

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
//
// The library may report from any thread and as often as it likes. Each report only
// replaces the latest value of its kind (and pair) and makes sure one message is on its
// way to the UI thread, which takes every latest value at once: a burst cannot fill the
// thread's message queue, and the screen always ends on the mixer's last state.

const wchar_t kNotifyClass[] = L"QuorvelSetupNotify";
constexpr UINT kNotifyMessage = WM_APP + 1;
// Picks up reports whose message could not be posted (a full queue).
constexpr UINT_PTR kStrandedTimer = 1;
constexpr UINT kStrandedCheckMs = 250;

enum NotificationKind { InputAudio, BoostLevel, MidiChannel };

// The latest value of one kind of report, or kNoValue once the UI thread has taken it.
constexpr long long kNoValue = LLONG_MIN;
struct LatestReport {
    std::atomic<long long> value{kNoValue};
    std::atomic<void*> context{nullptr};
};
LatestReport g_inputAudio[CQuorvelDlg::kSendPairCount];
LatestReport g_boostLevel;
LatestReport g_midiChannel;
// Set while a message to the UI thread is posted, or could not be and waits for the
// timer: no report posts another meanwhile.
std::atomic<bool> g_handOverPending{false};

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

void Deliver(NotificationKind kind, void* context, int first, int second) {
    CQuorvelDlg* dlg = FindLiveDialog(context);
    if (!dlg || dlg->m_bSetupCallbacksOff) return;
    switch (kind) {
    case InputAudio: dlg->InputAudioChanged(first, second); break;
    case BoostLevel: dlg->BoostLevelChanged(first); break;
    case MidiChannel: dlg->MidiChannelChanged(first); break;
    }
}

// Takes the latest value of a report, if one came since it was last taken.
bool TakeLatest(LatestReport& report, void** context, int* value) {
    const long long latest = report.value.exchange(kNoValue);
    if (latest == kNoValue) return false;
    *context = report.context.load();
    *value = static_cast<int>(latest);
    return true;
}

// On the UI thread. The flag goes first, so that a report made while the values are
// taken posts a message of its own.
void DeliverLatest() {
    g_handOverPending.store(false);
    void* context = nullptr;
    int value = 0;
    for (int pair = 0; pair < CQuorvelDlg::kSendPairCount; ++pair)
        if (TakeLatest(g_inputAudio[pair], &context, &value))
            Deliver(InputAudio, context, pair, value);
    if (TakeLatest(g_boostLevel, &context, &value)) Deliver(BoostLevel, context, value, 0);
    if (TakeLatest(g_midiChannel, &context, &value)) Deliver(MidiChannel, context, value, 0);
}

LRESULT CALLBACK NotifyWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kNotifyMessage) {
        DeliverLatest();
        return 0;
    }
    if (msg == WM_TIMER && wParam == kStrandedTimer) {
        if (g_handOverPending.load()) DeliverLatest();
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
    if (hwnd) SetTimer(hwnd, kStrandedTimer, kStrandedCheckMs, nullptr);
    g_notifyWindow.store(hwnd);
}

// On the library's thread: the value replaces any not yet taken, and a message goes
// only when none is on its way. A message that cannot be posted leaves the flag set
// for the UI thread's timer.
void Report(LatestReport& report, void* context, int value) {
    HWND hwnd = g_notifyWindow.load();
    if (!hwnd) return;
    report.context.store(context);
    report.value.store(value);
    if (!g_handOverPending.exchange(true)) PostMessageW(hwnd, kNotifyMessage, 0, 0);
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
    // The page has three pairs; a report about any other has nothing to change.
    if (pair < 0 || pair >= CQuorvelDlg::kSendPairCount) return;
    Report(g_inputAudio[pair], context, index);
}

void SETUPLIB_CALL BoostLevelChangedProc(int index, void* context) {
    Report(g_boostLevel, context, index);
}

void SETUPLIB_CALL MidiChannelChangedProc(int index, void* context) {
    Report(g_midiChannel, context, index);
}
