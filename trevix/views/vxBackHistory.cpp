#include "trevix/views/vxBackHistory.h"

#include "trevix/views/vxRedraw.h"

namespace trevix {

void TbackHistory::push(const std::string& name) {
    if (name.empty() || (!names_.empty() && names_.back() == name)) return;
    names_.push_back(name);
    if (names_.size() > maxEntries) names_.pop_front();
    changes_ = nextGeneration(changes_);
}

std::string TbackHistory::pop() {
    if (names_.empty()) return {};
    std::string name = std::move(names_.back());
    names_.pop_back();
    return name;
}

}  // namespace trevix
