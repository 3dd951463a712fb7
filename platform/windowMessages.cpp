#include "platform/windowMessages.h"

#include <map>
#include <mutex>

namespace platform {

namespace {

struct Registry {
    std::mutex lock;
    std::map<WindowHandle, WindowProcedure> procedures;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

int32_t defaultWindowProcedure(WindowHandle, uint32_t, int32_t, int32_t) { return 0; }

WindowProcedure windowProcedure(WindowHandle window) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.procedures.find(window);
    return it == r.procedures.end() ? &defaultWindowProcedure : it->second;
}

WindowProcedure setWindowProcedure(WindowHandle window, WindowProcedure procedure) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.procedures.find(window);
    WindowProcedure previous = it == r.procedures.end() ? &defaultWindowProcedure : it->second;
    if (!procedure || procedure == &defaultWindowProcedure) {
        if (it != r.procedures.end()) r.procedures.erase(it);
    } else {
        r.procedures[window] = procedure;
    }
    return previous;
}

int32_t sendWindowMessage(WindowHandle window, uint32_t message, int32_t wParam, int32_t lParam) {
    return windowProcedure(window)(window, message, wParam, lParam);
}

}  // namespace platform
