// The message channel between the engine and a host platform. A message is one text whose parts
// are separated by the character with code 1; received messages wait in a queue until the update
// step hands them to the receive handlers. No host of this system sends messages, so the channel
// stays silent unless one is delivered through _received.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "vorx/base/qorStringUtils.h"

namespace vorx {

// A receive handler: the message's parts; true when it handled them.
using TMessageReceivedEvent = std::function<bool(const TqorStringList& parts)>;

class TMessaging : public TObject {
public:
    TMessaging() = default;
    // Removes update from onUpdate of the application properties, when they exist.
    ~TMessaging() override;

    std::vector<TMessageReceivedEvent> onReceive;
    // Logs every taken message under "JNI" as "Received msg: " and its readable form.
    bool log = false;

    // Queues a message received from the host (any thread).
    void _received(std::string message);
    // The update step: takes the queued messages one at a time, splits each into its parts and
    // calls the handlers in order; a message no handler takes gives the "JNI" warning
    // "Unhandled msg:" with the parts one per line.
    void update(TObject* sender);

private:
    std::mutex lock_;
    std::deque<std::string> queue_;
};

TMessaging& messaging();

}  // namespace vorx
