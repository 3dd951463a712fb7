#include "trevix/charts/vxBroadcast.h"

#include <algorithm>

namespace trevix {

TvxListener::TvxListener(void** referenceToClear, Callback callback)
    : callback_(std::move(callback)), reference_(referenceToClear) {}

TvxListener::~TvxListener() {
    if (broadcaster_) broadcaster_->removeListener(this);
}

void TvxListener::forget() {
    broadcaster_ = nullptr;
    if (reference_) *reference_ = nullptr;
}

TvxBroadcaster::~TvxBroadcaster() {
    if (destroyed_) *destroyed_ = true;
    // Each listener forgets; the list is emptied first so that a listener freed from its callback
    // does not reach back into this list.
    std::vector<TvxListener*> listeners;
    listeners.swap(listeners_);
    for (TvxListener* l : listeners) l->forget();
}

void TvxBroadcaster::addListener(TvxListener* l) {
    if (!l || l->broadcaster_ || std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) return;
    l->broadcaster_ = this;
    listeners_.push_back(l);
}

void TvxBroadcaster::removeListener(TvxListener* l) {
    if (!l || l->broadcaster_ != this) return;
    l->forget();
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

void TvxBroadcaster::broadcast(TObject* sender) {
    if (lockCount_ > 0) return;
    // A copy: a callback may add or remove listeners.
    const std::vector<TvxListener*> listeners = listeners_;
    bool destroyed = false;
    bool* const outer = destroyed_;
    destroyed_ = &destroyed;
    for (TvxListener* l : listeners) {
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) l->notify(sender);
        if (destroyed) {
            // Gone while telling: an enclosing broadcast of this one stops too.
            if (outer) *outer = true;
            return;
        }
    }
    destroyed_ = outer;
}

}  // namespace trevix
