#include "vorx/base/qorApplicationProperties.h"

#include "vorx/base/qorModule.h"

namespace vorx {

void TGLContextEventList::executeForward() {
    const int32_t n = count();
    for (int32_t i = 0; i < n; ++i) item(i)();
}

void TGLContextEventList::executeBackward() {
    for (int32_t i = count() - 1; i >= 0; --i) item(i)();
}

void TWarningEventList::executeAll(TObject* sender, const std::string& category, const std::string& message) {
    const int32_t n = count();
    for (int32_t i = 0; i < n; ++i) {
        const TWarningEvent listener = item(i);
        // A listener that fails keeps the warning neither from the others nor from going on.
        try {
            listener(sender, category, message);
        } catch (const std::exception&) {}
    }
}

void TqorApplicationProperties::_glContextEarlyOpen() { isGLContextOpen = true; }

void TqorApplicationProperties::_glContextOpen() {
    isGLContextOpen = true;
    onGLContextOpen.executeForward();
    onGLContextOpenObject.executeForward(this);
}

void TqorApplicationProperties::_glContextClose() {
    onGLContextCloseObject.executeBackward(this);
    onGLContextClose.executeBackward();
    isGLContextOpen = false;
}

void TqorApplicationProperties::_update() { onUpdate.executeAll(this); }

void TqorApplicationProperties::_initialize() { onInitialize.executeAll(this); }

void TqorApplicationProperties::_warning(const std::string& category, const std::string& message) {
    onWarning.executeAll(this, category, message);
}

TqorApplicationProperties* applicationProperties(bool createIfMissing) {
    auto& held = moduleState().applicationProperties;
    if (!held && createIfMissing) held = std::make_unique<TqorApplicationProperties>();
    return held.get();
}

}  // namespace vorx
