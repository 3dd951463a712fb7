// The base of the failures that carry nothing but their text.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace trevix {

// what() is the text the failure was made with, word for word.
class TtextError : public std::exception {
public:
    explicit TtextError(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

protected:
    std::string message_;
};

}  // namespace trevix
