#include "vorx/base/qorMessaging.h"

#include "vorx/base/qorApplicationProperties.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorModule.h"

namespace vorx {

TMessaging::~TMessaging() {
    if (TqorApplicationProperties* properties = applicationProperties(false))
        properties->onUpdate.remove(notifyEvent<&TMessaging::update>(this));
}

void TMessaging::_received(std::string message) {
    std::lock_guard<std::mutex> guard(lock_);
    queue_.push_back(std::move(message));
}

void TMessaging::update(TObject*) {
    for (;;) {
        std::string message;
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (queue_.empty()) return;
            message = std::move(queue_.front());
            queue_.pop_front();
        }
        if (log) writelnLog("JNI", "Received msg: " + sReadableForm(message));
        const auto parts = splitString(message, '\x01');
        bool handled = false;
        for (const TMessageReceivedEvent& handler : onReceive)
            if (handler && handler(*parts)) handled = true;
        if (!handled) {
            std::string text = "Unhandled msg:\r\n";
            for (int32_t i = 0; i < parts->count(); ++i) text += parts->strings(i) + "\r\n";
            writelnWarning("JNI", text);
        }
    }
}

TMessaging& messaging() { return moduleState().messaging(); }

}  // namespace vorx
