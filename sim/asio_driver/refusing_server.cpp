// An in-process server that never gives out a driver, each of its classes refusing in
// its own way, so that tests can register a driver whose object cannot be had.
#include <windows.h>
#include <objbase.h>

#include "sim/asio_driver/refusing_server.h"

namespace {

enum class Refusal { NoInterface, FailWithGarbage };

// Refuses every object it is asked for, in the way of its class.
class RefusingFactory : public IClassFactory {
public:
    explicit RefusingFactory(Refusal refusal) : m_refusal(refusal) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
            *out = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&m_refs); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG refs = InterlockedDecrement(&m_refs);
        if (refs == 0) delete this;
        return refs;
    }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, REFIID, void** out) override {
        if (!out) return E_POINTER;
        if (m_refusal == Refusal::NoInterface) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        // A failure that leaves something in the out argument, which no caller may use.
        *out = reinterpret_cast<void*>(static_cast<UINT_PTR>(0x10));
        return E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    Refusal m_refusal;
    LONG m_refs = 1;
};

bool Is(REFCLSID clsid, const wchar_t* text) {
    CLSID wanted;
    return SUCCEEDED(CLSIDFromString(const_cast<wchar_t*>(text), &wanted)) &&
           IsEqualCLSID(clsid, wanted);
}

}  // namespace

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid,
                                                                          REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    Refusal refusal;
    if (Is(clsid, sim::kNoInterfaceClsid))
        refusal = Refusal::NoInterface;
    else if (Is(clsid, sim::kFailingObjectClsid))
        refusal = Refusal::FailWithGarbage;
    else
        return CLASS_E_CLASSNOTAVAILABLE;  // kNoFactoryClsid and every other class
    auto* factory = new RefusingFactory(refusal);
    const HRESULT hr = factory->QueryInterface(iid, out);
    factory->Release();
    return hr;
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow() { return S_FALSE; }
