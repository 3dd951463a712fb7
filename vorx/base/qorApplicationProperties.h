// The drawing module's application properties: where the engine announces that a GL context
// opened or closed, that a frame update or the first initialisation happens, and where warnings
// reach their listeners.
#pragma once

#include <string>
#include <string_view>

#include "vorx/base/qorClassUtils.h"

namespace vorx {

// A procedure run when the GL context opens or closes.
using TGLContextEvent = void (*)();

// Entries are fetched by index under the list rules, so a handler that removes entries during
// a run makes a later fetch raise EListError. Every entry is called.
class TGLContextEventList : public TGenericStructList<TGLContextEvent> {
public:
    void executeForward();
    void executeBackward();
};

// A warning listener: called with the sender, the warning's category and its message.
struct TWarningEvent {
    void (*code)(void* self, TObject* sender, const std::string& category, const std::string& message) = nullptr;
    void* self = nullptr;

    void operator()(TObject* sender, const std::string& category, const std::string& message) const {
        code(self, sender, category, message);
    }
};

// The listener that calls object->Method(sender, category, message).
template <auto Method, class C>
TWarningEvent warningEvent(C* object) {
    return {[](void* self, TObject* sender, const std::string& category, const std::string& message) {
                (static_cast<C*>(self)->*Method)(sender, category, message);
            },
            object};
}

class TWarningEventList : public TGenericStructList<TWarningEvent> {
public:
    // Calls every listener, first to last; a listener's failure is passed over.
    void executeAll(TObject* sender, const std::string& category, const std::string& message);
};

class TqorApplicationProperties : public TObject {
public:
    bool isGLContextOpen = false;
    TGLContextEventList onGLContextOpen;
    TGLContextEventList onGLContextClose;
    // Their handlers receive this object as sender.
    TNotifyEventList onUpdate;
    TNotifyEventList onInitialize;
    TNotifyEventList onGLContextOpenObject;
    TNotifyEventList onGLContextCloseObject;
    TWarningEventList onWarning;

    // Driven by the window code.
    void _glContextEarlyOpen();  // only sets isGLContextOpen
    // isGLContextOpen set, then onGLContextOpen and onGLContextOpenObject, each first to last.
    void _glContextOpen();
    // onGLContextCloseObject, then onGLContextClose, each last to first; then isGLContextOpen cleared.
    void _glContextClose();
    void _update();
    void _initialize();
    // Calls every warning listener (writelnWarning comes here).
    void _warning(const std::string& category, const std::string& message);
};

// The module's object; created when missing and createIfMissing is set, else nullptr until then.
TqorApplicationProperties* applicationProperties(bool createIfMissing = true);

}  // namespace vorx
