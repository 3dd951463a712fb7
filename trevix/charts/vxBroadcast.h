// The change notification pair of the chart parts. A broadcaster tells its listeners of a change;
// a listener calls its callback and, when its broadcaster goes away, clears the pointer its owner
// keeps to that broadcaster's object, so no owner holds a reference to a destroyed part.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TvxBroadcaster;

class TvxListener : public TObject {
public:
    using Callback = std::function<void(TObject* sender)>;

    // referenceToClear: the address of a pointer field of the owner, set to nullptr by forget.
    explicit TvxListener(void** referenceToClear = nullptr, Callback callback = {});
    ~TvxListener() override;
    TvxListener(const TvxListener&) = delete;
    TvxListener& operator=(const TvxListener&) = delete;

    // Detaches from the broadcaster and clears the guarded reference.
    virtual void forget();
    void notify(TObject* sender) {
        if (callback_) callback_(sender);
    }
    TvxBroadcaster* broadcaster() const { return broadcaster_; }

private:
    friend class TvxBroadcaster;
    TvxBroadcaster* broadcaster_ = nullptr;
    Callback callback_;
    void** reference_;
};

// Holds its listeners by reference; they are owned by whoever created them.
class TvxBroadcaster : public TObject {
public:
    TvxBroadcaster() = default;
    ~TvxBroadcaster() override;
    TvxBroadcaster(const TvxBroadcaster&) = delete;
    TvxBroadcaster& operator=(const TvxBroadcaster&) = delete;

    // Nothing when the listener is here already or attached to another broadcaster.
    void addListener(TvxListener* l);
    // Nothing when the listener is attached elsewhere; else it forgets and leaves the list.
    void removeListener(TvxListener* l);
    // Every listener in order, unless locked.
    void broadcast(TObject* sender);
    void lock() { ++lockCount_; }
    void unlock() { --lockCount_; }
    int32_t lockCount() const { return lockCount_; }
    int32_t count() const { return static_cast<int32_t>(listeners_.size()); }

private:
    std::vector<TvxListener*> listeners_;
    int32_t lockCount_ = 0;
    // Set by the destructor: a listener may free the broadcaster's owner while it is told.
    bool* destroyed_ = nullptr;
};

}  // namespace trevix
