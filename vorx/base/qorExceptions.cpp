#include "vorx/base/qorExceptions.h"

#include <cxxabi.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <typeinfo>

namespace vorx {

EInternalError::EInternalError(std::string_view text)
    : Exception("Internal error (submit a bugreport!): " + std::string(text)) {}

EInternalError EInternalError::createFmt(std::string_view pattern, TFormatArgs args) {
    return EInternalError(format(pattern, args));
}

std::string exceptionClassName(const std::exception& e) {
    const char* mangled = typeid(e).name();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                          &std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // "vorx::EListError" -> "EListError"; template arguments are not expected in exception names.
    const size_t colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

namespace {

// The runtime's own input/output codes, from 100 on.
const char* const inOutTexts[] = {"Eof",
                                  "Disk full",
                                  "File var unassigned",
                                  "File not open",
                                  "File not open for input",
                                  "File not open for output",
                                  "Error in formatted input",
                                  "File already open"};

std::string baseText(const std::exception& e) {
    std::string text = e.what();
    if (auto io = dynamic_cast<const EInOutError*>(&e)) {
        std::string addition;
        if (io->errorCode >= 1 && io->errorCode <= 99) {
            addition = std::strerror(io->errorCode);
        } else if (io->errorCode >= 100 && io->errorCode <= 107) {
            addition = inOutTexts[io->errorCode - 100];
        }
        if (!addition.empty()) text += " (" + addition + ")";
    }
    return text;
}

std::string messageOf(const std::string& className, const std::string& base, bool hiddenClassName) {
    if (hiddenClassName && !base.empty()) return base;
    std::string result = "Exception \"" + className + "\"";
    if (!base.empty()) result += " : \r\n" + base;
    return result;
}

}  // namespace

std::string exceptMessage(const std::exception& e) {
    return messageOf(exceptionClassName(e), baseText(e), dynamic_cast<const EWithHiddenClassName*>(&e) != nullptr);
}

std::string exceptMessage(const std::exception_ptr& e) {
    if (!e) return messageOf("unknown", {}, false);
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return exceptMessage(x);
    } catch (...) {
        return messageOf("unknown", {}, false);
    }
}

void osCheck(bool ok, std::string_view place) {
    if (ok) return;
    const int code = errno;
    throw EOSError(std::string(place) + ": " + std::strerror(code), code);
}

}  // namespace vorx
