// The drawing module's exceptions, the check assertion and the text by which the engine reports a
// failure.
//
// Every failure the engine raises is an Exception (a message text) or one of the small classes
// below it. The classes that stand for failures of the runtime itself (lists, conversions, streams,
// input/output, the operating system) live here too, so the engine's readers can tell them apart.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "vorx/base/qorFormat.h"

namespace vorx {

// The root of the engine's polymorphic classes (list items, senders of notifications).
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    virtual ~TObject() = default;
};

// Base of every exception of the drawing module: a message text.
class Exception : public std::exception {
public:
    explicit Exception(std::string message = {}) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& message() const noexcept { return message_; }
    void setMessage(std::string message) { message_ = std::move(message); }

private:
    std::string message_;
};

// A state that cannot occur: a programming error.
class EInternalError : public Exception {
public:
    // The message is "Internal error (submit a bugreport!): " followed by text.
    explicit EInternalError(std::string_view text);
    // The same with the text formatted first.
    static EInternalError createFmt(std::string_view pattern, TFormatArgs args);
};

// Raised by check with the caller's text unchanged.
class ECheckFailed : public Exception {
public:
    using Exception::Exception;
};

// Base of exceptions whose text is shown to users as it stands (see exceptMessage).
class EWithHiddenClassName : public Exception {
public:
    using Exception::Exception;
};

// An index, count or capacity outside a list's bounds, a refused list operation.
class EListError : public Exception {
public:
    using Exception::Exception;
};

// A text that is not the number or value asked for.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// An input/output failure with its code (1..99 the system's error numbers, 100..107 the
// runtime's own: end of file, disk full, file not open, ...).
class EInOutError : public Exception {
public:
    EInOutError(std::string message, int32_t errorCode) : Exception(std::move(message)), errorCode(errorCode) {}
    int32_t errorCode;
};

// An operating-system call that failed, with the system's error number.
class EOSError : public Exception {
public:
    EOSError(std::string message, int32_t errorCode) : Exception(std::move(message)), errorCode(errorCode) {}
    int32_t errorCode;
};

// Raises ECheckFailed with text when condition is false.
inline void check(bool condition, std::string_view text) {
    if (!condition) throw ECheckFailed(std::string(text));
}

// The class name of an exception as the engine shows it ("EListError"), without namespaces.
std::string exceptionClassName(const std::exception& e);

// The text by which the engine reports an exception in its log and warning boxes:
// - an EWithHiddenClassName with a message gives the message alone;
// - every other exception gives: Exception "<class name>", and when the message is not empty
//   " : ", CR LF and the message.
// The message of an EInOutError gets the meaning of its code appended in parentheses.
std::string exceptMessage(const std::exception& e);
// The same for whatever was thrown; an object that is no std::exception has an empty message.
std::string exceptMessage(const std::exception_ptr& e);

// Raises EOSError for the calling thread's last system error when ok is false; its message is
// place, ": " and the system's text.
void osCheck(bool ok, std::string_view place);

}  // namespace vorx
