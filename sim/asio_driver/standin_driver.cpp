// A stand-in for the devices' ASIO drivers: an in-process COM server with one class
// per product. It keeps the two contracts the utilities rely on: the preferred buffer
// size comes from "blockNum" in the product's key, and the in-use mutex exists exactly
// while a host has the driver streaming. No audio moves and no callback is ever made.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "asiohost/asio_driver_interface.h"
#include "sim/asio_driver/standin_products.h"

namespace {

// Count of StandInDriver objects alive in this DLL; DllCanUnloadNow refuses while it is nonzero.
LONG g_liveObjects = 0;
// Net LockServer calls across both factories; also blocks unloading while nonzero.
LONG g_serverLocks = 0;

// Copies at most size - 1 characters and always terminates, so size must be at least 1; an empty
// src leaves just "\0".
void CopyText(char* dest, size_t size, const char* src) {
    size_t n = strnlen(src, size - 1);
    memcpy(dest, src, n);
    dest[n] = '\0';
}

// What the device's driver does: "blockNum" of 1 to 64 is the preferred step, anything
// else (or nothing) the standard step.
long ReadPreferredStep(const sim::AsioStandIn& info) {
    // A missing key is not an error: the driver falls back to the standard step, e.g. 4 * 64 = 256
    // samples.
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, info.settingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return sim::kStandInDefaultStep;
    DWORD value = 0;
    DWORD type = 0;
    DWORD size = sizeof(value);
    LONG rc = RegQueryValueExW(key, L"blockNum", nullptr, &type, reinterpret_cast<BYTE*>(&value),
                               &size);
    RegCloseKey(key);
    // A value of the wrong type or width counts as absent.
    if (rc != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(value))
        return sim::kStandInDefaultStep;
    long step = static_cast<long>(value);
    // Example: blockNum 8 gives step 8 and a preferred size of 8 * 64 = 512; blockNum 0 or 65
    // gives the default step.
    return step >= 1 && step <= 64 ? step : sim::kStandInDefaultStep;
}

class StandInDriver final : public asio::IDriver {
public:
    // m_info refers to an entry of the static product table, which lives as long as the DLL.
    explicit StandInDriver(const sim::AsioStandIn& info) : m_info(info) {
        InterlockedIncrement(&g_liveObjects);
        CopyText(m_error, sizeof(m_error), "");
    }
    ~StandInDriver() {
        // Releasing the mutex here means a host that drops the driver without calling stop() still
        // ends the in-use state.
        StopStreaming();
        InterlockedDecrement(&g_liveObjects);
    }
    StandInDriver(const StandInDriver&) = delete;
    StandInDriver& operator=(const StandInDriver&) = delete;

    // IUnknown. A host asks for the driver's own class id as the interface.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        // Only IUnknown and the product's own class id are answered; on success the caller gets
        // one added reference.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, m_info.clsid)) {
            *object = static_cast<asio::IDriver*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&m_refs); }
    ULONG STDMETHODCALLTYPE Release() override {
        LONG refs = InterlockedDecrement(&m_refs);
        // refs is the local result of the decrement, so returning it after delete does not touch
        // the freed object.
        if (refs == 0) delete this;
        return refs;
    }

    asio::Bool init(void*) override { return asio::kTrue; }
    void getDriverName(char* name) override { CopyText(name, 32, m_info.registeredName); }
    long getDriverVersion() override { return 1; }
    // 124 bytes matches the size of m_error, so the whole stored message fits.
    void getErrorMessage(char* text) override { CopyText(text, 124, m_error); }

    asio::Error start() override {
        // Streaming requires buffers from createBuffers; without them start fails and sets the
        // error text.
        if (!m_buffers) return SetError(asio::kInvalidMode, "No buffers created.");
        // A second start while the mutex is held changes nothing and still succeeds.
        if (m_inUse) return asio::kOk;
        // The named mutex is the in-use signal: it exists for as long as this handle stays open.
        m_inUse = CreateMutexW(nullptr, FALSE, m_info.inUseMutex);
        if (!m_inUse) return SetError(asio::kHwMalfunction, "The device cannot be opened.");
        // Start time for getSamplePosition.
        m_startTick = GetTickCount64();
        return asio::kOk;
    }
    asio::Error stop() override {
        // Succeeds even when not streaming, since StopStreaming tolerates a null handle.
        StopStreaming();
        return asio::kOk;
    }

    asio::Error getChannels(long* numInputs, long* numOutputs) override {
        if (!numInputs || !numOutputs) return asio::kInvalidParameter;
        *numInputs = m_info.numInputs;
        *numOutputs = m_info.numOutputs;
        return asio::kOk;
    }
    asio::Error getLatencies(long* inputLatency, long* outputLatency) override {
        if (!inputLatency || !outputLatency) return asio::kInvalidParameter;
        // After createBuffers the latency is the size the host chose; before, it is the preferred
        // size read from the registry now.
        long size = m_buffers ? m_bufferSize : ReadPreferredStep(m_info) * sim::kStandInGranularity;
        *inputLatency = size;
        *outputLatency = size;
        return asio::kOk;
    }
    asio::Error getBufferSize(long* minSize, long* maxSize, long* preferredSize,
                              long* granularity) override {
        if (!minSize || !maxSize || !preferredSize || !granularity) return asio::kInvalidParameter;
        *minSize = sim::kStandInMinSize;
        *maxSize = sim::kStandInMaxSize;
        *preferredSize = ReadPreferredStep(m_info) * sim::kStandInGranularity;
        *granularity = sim::kStandInGranularity;
        return asio::kOk;
    }

    asio::Error canSampleRate(asio::SampleRate rate) override {
        // Only these two rates are accepted; every other rate, including the product's own if it
        // differs, is refused.
        return rate == 44100.0 || rate == 48000.0 ? asio::kOk : asio::kNoClock;
    }
    asio::Error getSampleRate(asio::SampleRate* rate) override {
        if (!rate) return asio::kInvalidParameter;
        *rate = m_rate;
        return asio::kOk;
    }
    asio::Error setSampleRate(asio::SampleRate rate) override {
        // A refused rate leaves m_rate unchanged.
        if (canSampleRate(rate) != asio::kOk) return asio::kNoClock;
        m_rate = rate;
        return asio::kOk;
    }

    asio::Error getClockSources(asio::ClockSource* clocks, long* numSources) override {
        if (!clocks || !numSources) return asio::kInvalidParameter;
        // *numSources is the caller's capacity on entry; the entry is filled only if it has room
        // for one, but the count 1 is always reported.
        if (*numSources >= 1) {
            clocks[0] = asio::ClockSource{};
            clocks[0].associatedChannel = -1;
            clocks[0].associatedGroup = -1;
            clocks[0].isCurrentSource = asio::kTrue;
            CopyText(clocks[0].name, sizeof(clocks[0].name), "Internal");
        }
        *numSources = 1;
        return asio::kOk;
    }
    asio::Error setClockSource(long reference) override {
        // Source 0, the single internal clock, is the only valid reference.
        return reference == 0 ? asio::kOk : asio::kInvalidParameter;
    }

    asio::Error getSamplePosition(asio::Samples* position, asio::TimeStamp* stamp) override {
        if (!position || !stamp) return asio::kInvalidParameter;
        // Before start, or after stop, the position does not advance.
        if (!m_inUse) return asio::kSpNotAdvancing;
        ULONGLONG now = GetTickCount64();
        // Samples elapsed since start at the current rate, e.g. 500 ms at 48000 Hz gives 24000.
        auto samples = static_cast<uint64_t>((now - m_startTick) * m_rate / 1000.0);
        // The stamp is the absolute tick count converted from milliseconds to nanoseconds.
        uint64_t nanoseconds = static_cast<uint64_t>(now) * 1000000u;
        // Both values are split into 32-bit halves, high half first.
        position->hi = static_cast<unsigned long>(samples >> 32);
        position->lo = static_cast<unsigned long>(samples & 0xffffffffu);
        stamp->hi = static_cast<unsigned long>(nanoseconds >> 32);
        stamp->lo = static_cast<unsigned long>(nanoseconds & 0xffffffffu);
        return asio::kOk;
    }

    asio::Error getChannelInfo(asio::ChannelInfo* info) override {
        if (!info) return asio::kInvalidParameter;
        // The channel index is checked against the input or output count chosen by isInput.
        long count = info->isInput ? m_info.numInputs : m_info.numOutputs;
        if (info->channel < 0 || info->channel >= count) return asio::kInvalidParameter;
        // Active means the channel was named in the last createBuffers call.
        info->isActive = IsActive(info->isInput, info->channel) ? asio::kTrue : asio::kFalse;
        info->channelGroup = 0;
        info->type = asio::kSampleInt32Lsb;
        // Names are 1-based while channel indices are 0-based: input 0 is "In 1".
        wsprintfA(info->name, info->isInput ? "In %ld" : "Out %ld", info->channel + 1);
        return asio::kOk;
    }

    asio::Error createBuffers(asio::BufferInfo* infos, long numChannels, long bufferSize,
                              asio::Callbacks* callbacks) override {
        // Only one set of buffers may exist; a host must call disposeBuffers before creating
        // again.
        if (m_buffers) return SetError(asio::kInvalidMode, "Buffers already created.");
        if (!infos || !callbacks || numChannels <= 0 ||
            numChannels > m_info.numInputs + m_info.numOutputs)
            return asio::kInvalidParameter;
        for (long i = 0; i < numChannels; ++i) {
            long count = infos[i].isInput ? m_info.numInputs : m_info.numOutputs;
            if (infos[i].channelNum < 0 || infos[i].channelNum >= count)
                return asio::kInvalidParameter;
        }
        // Example: 256 passes (64 to 4096, multiple of 64); 100 or 8192 is refused.
        if (bufferSize < sim::kStandInMinSize || bufferSize > sim::kStandInMaxSize ||
            bufferSize % sim::kStandInGranularity != 0)
            return SetError(asio::kInvalidMode, "Unsupported buffer size.");
        // Two halves per channel for double buffering: 2 channels of 256 samples take 2 * 2 * 256
        // = 1024 values.
        size_t samples = static_cast<size_t>(numChannels) * 2 * bufferSize;
        // The trailing () zero-fills the buffers, and nothrow turns allocation failure into
        // kNoMemory.
        m_buffers.reset(new (std::nothrow) int32_t[samples]());
        if (!m_buffers) return asio::kNoMemory;
        for (long i = 0; i < numChannels; ++i) {
            // Channel i owns a contiguous 2 * bufferSize slice; for i = 1 and 256 samples its
            // halves start at 512 and 768.
            infos[i].buffers[0] = &m_buffers[static_cast<size_t>(i) * 2 * bufferSize];
            infos[i].buffers[1] = &m_buffers[(static_cast<size_t>(i) * 2 + 1) * bufferSize];
            // Records the channel as active in the input or output bitmask read by IsActive.
            m_active[infos[i].isInput ? 0 : 1] |= 1u << infos[i].channelNum;
        }
        m_bufferSize = bufferSize;
        return asio::kOk;
    }
    asio::Error disposeBuffers() override {
        if (!m_buffers) return asio::kInvalidMode;
        // Streaming stops before the buffers go, so the mutex never outlives them.
        StopStreaming();
        m_buffers.reset();
        m_bufferSize = 0;
        // Clears the active bits so a later createBuffers starts from none.
        m_active[0] = m_active[1] = 0;
        return asio::kOk;
    }

    asio::Error controlPanel() override { return asio::kOk; }
    asio::Error future(long, void*) override { return asio::kInvalidParameter; }
    // No callback is ever made, so the host is told the output-ready optimisation is absent.
    asio::Error outputReady() override { return asio::kNotPresent; }

private:
    void StopStreaming() {
        // Closing the last handle to the named mutex ends the in-use state.
        if (m_inUse) CloseHandle(m_inUse);
        m_inUse = nullptr;
    }
    asio::Error SetError(asio::Error error, const char* text) {
        CopyText(m_error, sizeof(m_error), text);
        return error;
    }
    bool IsActive(asio::Bool isInput, long channel) const {
        // Only channels below 32 can have a bit in the masks; higher ones always read as inactive.
        return channel < 32 && (m_active[isInput ? 0 : 1] >> channel & 1u);
    }

    // Starts at 1 for the reference CreateInstance holds and then releases.
    LONG m_refs = 1;
    const sim::AsioStandIn& m_info;
    HANDLE m_inUse = nullptr;
    ULONGLONG m_startTick = 0;
    // Valid because m_info is declared, and so initialised, before m_rate.
    asio::SampleRate m_rate = m_info.sampleRate;
    std::unique_ptr<int32_t[]> m_buffers;
    long m_bufferSize = 0;
    // Index 0 holds input channels, index 1 output channels, one bit per channel number.
    unsigned m_active[2] = {0, 0};  // input, output channel bits
    // Written only through CopyText, so it is always terminated.
    char m_error[124];
};

class ClassFactory final : public IClassFactory {
public:
    explicit constexpr ClassFactory(const sim::AsioStandIn& info) : m_info(info) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        // No AddRef is needed: the factories are static and their counting is a no-op.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
            *object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Static objects: their lifetime is the DLL's.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        // Aggregation is not supported.
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* driver = new (std::nothrow) StandInDriver(m_info);
        if (!driver) return E_OUTOFMEMORY;
        // The new driver holds one reference; QueryInterface adds one on success, and Release
        // drops the creation reference, so a failed query deletes the object.
        HRESULT hr = driver->QueryInterface(riid, object);
        driver->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        if (lock)
            InterlockedIncrement(&g_serverLocks);
        else
            InterlockedDecrement(&g_serverLocks);
        return S_OK;
    }

private:
    const sim::AsioStandIn& m_info;
};

// Factory i serves kAsioStandIns[i]; DllGetClassObject relies on this shared index.
ClassFactory g_factories[] = {ClassFactory(sim::kAsioStandIns[0]),
                              ClassFactory(sim::kAsioStandIns[1])};

}  // namespace

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid,
                                                                          REFIID riid,
                                                                          void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    // Walks the factories by index and matches each against the same entry of the product table.
    for (size_t i = 0; i < sizeof(g_factories) / sizeof(g_factories[0]); ++i) {
        if (IsEqualCLSID(clsid, sim::kAsioStandIns[i].clsid))
            return g_factories[i].QueryInterface(riid, object);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow() {
    // S_FALSE keeps the DLL loaded while any driver object or server lock remains.
    return g_liveObjects == 0 && g_serverLocks == 0 ? S_OK : S_FALSE;
}
