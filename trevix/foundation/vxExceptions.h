// The program's exceptions.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "trevix/foundation/vxTextError.h"

namespace trevix {

// Base of every failure the program raises itself. what() is the failure's text, word for word;
// recentIndex is the position of the entry that recorded the text in the system object's
// recent-message list (-1 when nothing recorded it).
class TvxException : public std::exception {
public:
    explicit TvxException(std::string message = {}, int32_t recentIndex = -1)
        : message_(std::move(message)), recentIndex(recentIndex) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& message() const noexcept { return message_; }

private:
    std::string message_;

public:
    int32_t recentIndex;
};

class TvxEMissingFile : public TvxException {
public:
    using TvxException::TvxException;
};

class TvxEMissingFocFile : public TvxException {
public:
    using TvxException::TvxException;
};

// The silent exception: it ends an operation that has already told the user what went wrong;
// handlers let it pass without a report.
class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// The runtime's failures that some routines raise with a fixed text (list index out of bounds,
// conversion errors): kept apart from TvxException so handlers can tell them from the program's own.
class ERangeError : public TtextError {
public:
    using TtextError::TtextError;
};

class EConvertError : public TtextError {
public:
    using TtextError::TtextError;
};

}  // namespace trevix
