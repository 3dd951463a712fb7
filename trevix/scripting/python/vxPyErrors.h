// Script errors: the program exceptions that stand for a Python exception, and the reader of the
// traceback that the interpreter left behind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/vxExceptions.h"

namespace trevix {

// A Python exception raised to the program: the text of its class and of its value as str gives
// them; the message is the full text ("<type>: <value>", or the type alone without a value).
class EPiError : public TvxException {
public:
    explicit EPiError(const std::string& message) : TvxException(message) {}
    EPiError(const std::u16string& typeText, const std::u16string& valueText);
    EPiError(const std::u16string& typeText, const std::u16string& valueText, const std::u16string& fullText);
    std::u16string typeText;
    std::u16string valueText;
    std::u16string fullText;
};

#define TREVIX_PI_ERROR(name, base) \
    class name : public base { \
    public: \
        using base::base; \
    };

TREVIX_PI_ERROR(EPiExecError, EPiError)
TREVIX_PI_ERROR(EPiBaseException, EPiError)
TREVIX_PI_ERROR(EPiSystemExit, EPiBaseException)
TREVIX_PI_ERROR(EPiKeyboardInterrupt, EPiBaseException)
TREVIX_PI_ERROR(EPiGeneratorExit, EPiBaseException)
TREVIX_PI_ERROR(EPiException, EPiBaseException)
TREVIX_PI_ERROR(EPiStopIteration, EPiException)
TREVIX_PI_ERROR(EPiArithmeticError, EPiException)
TREVIX_PI_ERROR(EPiAssertionError, EPiException)
TREVIX_PI_ERROR(EPiAttributeError, EPiException)
TREVIX_PI_ERROR(EPiBufferError, EPiException)
TREVIX_PI_ERROR(EPiEnvironmentError, EPiException)
TREVIX_PI_ERROR(EPiEOFError, EPiException)
TREVIX_PI_ERROR(EPiImportError, EPiException)
TREVIX_PI_ERROR(EPiLookupError, EPiException)
TREVIX_PI_ERROR(EPiMemoryError, EPiException)
TREVIX_PI_ERROR(EPiNameError, EPiException)
TREVIX_PI_ERROR(EPiReferenceError, EPiException)
TREVIX_PI_ERROR(EPiRuntimeError, EPiException)
TREVIX_PI_ERROR(EPiSystemError, EPiException)
TREVIX_PI_ERROR(EPiTypeError, EPiException)
TREVIX_PI_ERROR(EPiValueError, EPiException)
TREVIX_PI_ERROR(EPiWarning, EPiException)
TREVIX_PI_ERROR(EPiFloatingPointError, EPiArithmeticError)
TREVIX_PI_ERROR(EPiOverflowError, EPiArithmeticError)
TREVIX_PI_ERROR(EPiZeroDivisionError, EPiArithmeticError)
TREVIX_PI_ERROR(EPiIOError, EPiEnvironmentError)
TREVIX_PI_ERROR(EPiOSError, EPiEnvironmentError)
TREVIX_PI_ERROR(EPiBlockingIOError, EPiIOError)
TREVIX_PI_ERROR(EPiWindowsError, EPiOSError)
TREVIX_PI_ERROR(EPiIndexError, EPiLookupError)
TREVIX_PI_ERROR(EPiKeyError, EPiLookupError)
TREVIX_PI_ERROR(EPiUnboundLocalError, EPiNameError)
TREVIX_PI_ERROR(EPiNotImplementedError, EPiRuntimeError)
TREVIX_PI_ERROR(EPiRecursionErrorInst, EPiRuntimeError)

// A syntax error with where it was found.
class EPiSyntaxError : public EPiException {
public:
    using EPiException::EPiException;
    std::string fileName;
    std::string sourceLine;
    int32_t lineNumber = 0;
    int32_t offset = 0;
};

TREVIX_PI_ERROR(EPiIndentationError, EPiSyntaxError)
TREVIX_PI_ERROR(EPiTabError, EPiIndentationError)
TREVIX_PI_ERROR(EPiUnicodeError, EPiValueError)
TREVIX_PI_ERROR(EPiUnicodeEncodeError, EPiUnicodeError)
TREVIX_PI_ERROR(EPiUnicodeDecodeError, EPiUnicodeError)
TREVIX_PI_ERROR(EPiUnicodeTranslateError, EPiUnicodeError)
TREVIX_PI_ERROR(EPiDeprecationWarning, EPiWarning)
TREVIX_PI_ERROR(EPiPendingDeprecationWarning, EPiWarning)
TREVIX_PI_ERROR(EPiRuntimeWarning, EPiWarning)
TREVIX_PI_ERROR(EPiSyntaxWarning, EPiWarning)
TREVIX_PI_ERROR(EPiUserWarning, EPiWarning)
TREVIX_PI_ERROR(EPiFutureWarning, EPiWarning)
TREVIX_PI_ERROR(EPiImportWarning, EPiWarning)
TREVIX_PI_ERROR(EPiUnicodeWarning, EPiWarning)
TREVIX_PI_ERROR(EPiBytesWarning, EPiWarning)

#undef TREVIX_PI_ERROR

// The library or one of its entry points could not be bound.
class EDLLImportError : public TvxException {
public:
    EDLLImportError(const std::string& message, int32_t errorCode, std::string entryName)
        : TvxException(message), errorCode(errorCode), entryName(std::move(entryName)) {}
    int32_t errorCode;
    std::string entryName;
};

class TpiEngine;

struct TpiTracebackItem {
    std::u16string fileName;
    int32_t lineNumber = 0;
    std::u16string functionName;
};

// The entries of the last printed traceback, innermost call last.
class TpiTraceback {
    TpiEngine& engine_;

public:
    explicit TpiTraceback(TpiEngine& engine, int32_t limit = 1000) : engine_(engine), limit(limit) {}
    // Reads sys.last_traceback again (keeping the last entries up to the limit, or up to
    // sys.tracebacklimit when that is an int).
    void refresh();
    void clear() { items.clear(); }

    int32_t limit;
    std::vector<TpiTracebackItem> items;
    bool busy = false;  // reading; a failed read does not read again
};

}  // namespace trevix
