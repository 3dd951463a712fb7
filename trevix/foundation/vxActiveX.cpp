#include "trevix/foundation/vxActiveX.h"

#include <cstdio>

namespace trevix {

EOleSysError::EOleSysError(std::string message, HRESULT errorCode, int32_t helpContext)
    : EOleError(message.empty() ? oleErrorText(errorCode) : std::move(message)),
      errorCode(errorCode),
      helpContext(helpContext) {
}

std::string oleErrorText(HRESULT hr) {
    switch (hr) {
        case E_NOTIMPL: return "Not implemented";
        case E_NOINTERFACE: return "No such interface supported";
        case E_POINTER: return "Invalid pointer";
        case E_ABORT: return "Operation aborted";
        case E_FAIL: return "Unspecified error";
        case E_UNEXPECTED: return "Catastrophic failure";
        case E_ACCESSDENIED: return "Access is denied";
        case E_OUTOFMEMORY: return "Not enough memory resources are available to complete this operation";
        case E_INVALIDARG: return "The parameter is incorrect";
        case REGDB_E_CLASSNOTREG: return "Class not registered";
        case STG_E_INVALIDHEADER: return "The compound file is not valid";
        default: break;
    }
    char text[32];
    std::snprintf(text, sizeof text, "OLE error %08X", static_cast<uint32_t>(hr));
    return text;
}

void raiseOleError(HRESULT hr) { throw EOleSysError(std::string(), hr, 0); }

bool oleCheck(HRESULT hr) {
    const bool failed = hrFailed(hr);
    if (failed) raiseOleError(hr);
    return failed;
}

int32_t TInterfacedObject::addRef() { return ++refCount_; }

int32_t TInterfacedObject::release() {
    const int32_t n = --refCount_;
    if (n == 0) delete this;
    return n;
}

void releaseStrong(TInterfacedObject* obj) {
    if (obj) obj->release();
}

}  // namespace trevix
