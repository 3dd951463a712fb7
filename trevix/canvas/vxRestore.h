#pragma once
// Puts a value back on leaving a scope, also when drawing raises.
#include <utility>

namespace trevix {

template <class T>
class Trestore {
public:
    // Keeps what the slot holds now; the scope may change it freely.
    explicit Trestore(T& slot) : slot_(slot), saved_(slot) {}
    // Puts value in the slot for the scope.
    Trestore(T& slot, T value) : slot_(slot), saved_(std::move(slot)) { slot_ = std::move(value); }
    ~Trestore() { slot_ = std::move(saved_); }
    Trestore(const Trestore&) = delete;
    Trestore& operator=(const Trestore&) = delete;

private:
    T& slot_;
    T saved_;
};

}  // namespace trevix
