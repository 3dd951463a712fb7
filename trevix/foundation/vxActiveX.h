// Result codes of component calls, their error check, and the reference-counted object base.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

#include "trevix/foundation/vxTextError.h"

namespace trevix {

using HRESULT = int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
inline constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFF);
inline constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
inline constexpr HRESULT STG_E_INVALIDHEADER = static_cast<HRESULT>(0x800300FB);

// A failure of the object linking and embedding layer, with its text.
class EOleError : public TtextError {
public:
    using TtextError::TtextError;
};

// The failure of a component call: the system's text for the code, the code and a help context.
class EOleSysError : public EOleError {
public:
    EOleSysError(std::string message, HRESULT errorCode, int32_t helpContext);
    HRESULT errorCode;
    int32_t helpContext;
};

inline bool hrSucceeded(HRESULT hr) { return hr >= 0; }
inline bool hrFailed(HRESULT hr) { return hr < 0; }

// The system's text for a result code ("OLE error 8000FFFE" for a code it has no text for).
std::string oleErrorText(HRESULT hr);
[[noreturn]] void raiseOleError(HRESULT hr);
// Raises for a failure code; returns false otherwise.
bool oleCheck(HRESULT hr);

// A reference-counted object: it destroys itself when its last reference is released.
// A new object holds no reference.
class TInterfacedObject {
public:
    TInterfacedObject() = default;
    TInterfacedObject(const TInterfacedObject&) = delete;
    TInterfacedObject& operator=(const TInterfacedObject&) = delete;

    int32_t addRef();
    int32_t release();
    int32_t refCount() const { return refCount_.load(); }

protected:
    virtual ~TInterfacedObject() = default;
    std::atomic<int32_t> refCount_{0};
};

// An object the program makes and hands out as an interface: it starts with one reference, its
// maker's, so handing it out and getting it back does not destroy it; the maker gives that
// reference up with releaseStrong.
class TStrongInterfacedObj : public TInterfacedObject {
public:
    TStrongInterfacedObj() { refCount_ = 1; }
};

// Drops one reference of obj (none is allowed); obj is destroyed when that was the last.
void releaseStrong(TInterfacedObject* obj);

}  // namespace trevix
