// A window's back history: the names of the docs it left, oldest first, at most 200, with a
// counter of additions that an up-link keeps to tell whether it was the last one followed.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace trevix {

class TbackHistory {
public:
    static constexpr size_t maxEntries = 200;

    // An empty name and a repeat of the last one are ignored.
    void push(const std::string& name);
    // The last entry, empty when there is none.
    std::string top() const { return names_.empty() ? std::string() : names_.back(); }
    // The last entry, removed.
    std::string pop();
    void clear() { names_.clear(); }
    size_t size() const { return names_.size(); }
    const std::string& at(size_t i) const { return names_[i]; }
    // Additions so far; wraps to 0 after the largest int32.
    int32_t changes() const { return changes_; }

private:
    std::deque<std::string> names_;
    int32_t changes_ = 0;
};

}  // namespace trevix
