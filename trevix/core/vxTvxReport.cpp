// The system object's error report, recent-message list, log and version numbers.
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxFileHooks.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxStream.h"

#include <cmath>
#include <cstdio>
#include <cxxabi.h>
#include <exception>
#include <typeinfo>

namespace trevix {

namespace {

constexpr size_t maxRecentMessages = 30;
constexpr size_t maxExceptionText = 1023;

std::string demangled(const char* name) {
    int status = 0;
    char* s = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = (status == 0 && s) ? s : name;
    std::free(s);
    return result;
}

// "Exception at <address>: <class>" and, when the exception carries one, ":\n<message>", ended by a
// full stop, at most 1023 characters.
std::string describeCurrentException(const void* address) {
    std::string cls = "unknown exception";
    std::string message;
    if (const std::type_info* t = abi::__cxa_current_exception_type()) cls = demangled(t->name());
    if (auto e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            message = x.what();
        } catch (...) {}
    }
    char head[64];
    std::snprintf(head, sizeof head, "Exception at %p: ", address);
    std::string text = head + cls;
    if (!message.empty()) text += ":\n" + message;
    if (text.back() != '.') text += '.';
    if (text.size() > maxExceptionText) text.resize(maxExceptionText);
    return text;
}

}  // namespace

// ---- Versions ---------------------------------------------------------------------------------

float Tvx::programVersion() {
    // Major version 3, minor digits 0, 1, 2, 4.
    return 3.0f + 0 * 0.1f + 1 * 0.01f + 2 * 0.001f + 4 * 0.0001f;
}

int32_t Tvx::majorVersion() { return static_cast<int32_t>(programVersion()); }

std::string Tvx::versionTextOf(float version) {
    const double v = version;
    const double major = std::trunc(v);
    const double f = v - major;
    int64_t m = static_cast<int64_t>(std::trunc(f * 1000));
    int64_t p = std::llround((f * 1000 - static_cast<double>(m)) * 10);
    if (p > 9) {
        p = 0;
        ++m;
    }
    return std::to_string(static_cast<int64_t>(major)) + "." + std::to_string(m) + "." + std::to_string(p) + ".0";
}

std::string Tvx::programVersionText() { return versionTextOf(programVersion()); }

// ---- Recent messages --------------------------------------------------------------------------

int32_t Tvx::addMessage(const std::string& name, const std::string& text) {
    if (!tracks_) tracks_ = std::make_unique<TvxTrackList>();
    while (tracks_->size() > maxRecentMessages) tracks_->erase(tracks_->begin());
    tracks_->push_back(std::make_unique<TvxTrack>(name, "str", text));
    return static_cast<int32_t>(tracks_->size() - 1);
}

int32_t Tvx::addMessageText(const std::string& text) { return addMessage("Message", text); }

// ---- Raising ----------------------------------------------------------------------------------

void Tvx::raiseRecorded(const std::string& name, const std::string& text) {
    throw TvxException({}, addMessage(name, text));
}

void Tvx::raiseError(const std::string& name) { raiseRecorded(name, ""); }

void Tvx::raiseMissingDocFile() { throw TvxEMissingFocFile({}, addMessage("missing file", "")); }

void Tvx::raiseMissingFileNamed(const std::string& fileName) {
    throw TvxEMissingFile({}, addMessage("missing file", fileName));
}

void Tvx::reportFileError(const std::string& text) { reportError(0x32, " fileError ", text); }

// ---- The central report -----------------------------------------------------------------------

void Tvx::reportError(uint8_t flags, const std::string& name, const std::string& message) {
    if (flags & 0x02) addMessage(name, message);
    if (flags & 0x04) writeMessagesToLog("Till Exception");
    if (flags & 0x08) logException(name);
    if (flags & 0x10) frame_.messageBox(message);
    if (flags & 0x20) raiseError("newRaise");
    if (flags & 0x40) {
        if (!running) frame_.haltProcess(0);
        frame_.terminateApplication();
    }
}

// ---- The log ----------------------------------------------------------------------------------

std::string Tvx::logPath() const { return userDir + "log.dat"; }

void Tvx::initReport() {
    tracks_.reset();
    log_.reset();
    // Every file failure of the program is recorded here, then raised.
    TfileFailureHooks hooks;
    hooks.raiseMissingFile = [this](const std::string& fileName) { raiseMissingFileNamed(fileName); };
    hooks.raiseFileError = [this](const std::string& message, const std::string& fileName) {
        raiseRecorded(message, fileName);
    };
    hooks.reportFileError = [this](const std::string& text) { reportFileError(text); };
    setFileFailureHooks(std::move(hooks));
}

void Tvx::startLog() {
    if (!tracks_) tracks_ = std::make_unique<TvxTrackList>();
    // Made without the file hooks: a log that cannot be made gets its own message.
    std::unique_ptr<TfileStreamX> stream;
    if (!createFileStream(logPath(), stream)) {
        reportWriteProtection();
        return;
    }
    log_ = std::make_unique<TvxFile>(stream.release());
}

void Tvx::writeMessagesToLog(const std::string& title) {
    if (!tracks_ || !log_) return;
    log_->lineEndMode = 1;
    if (!title.empty()) log_->writeChars(title);
    for (const auto& t : *tracks_) {
        log_->writeLineEnd();
        log_->writeChars(t->name + ": " + t->value);
    }
    log_->writeLineEnd();
    tracks_->clear();
}

void Tvx::logLine(const std::string& name, const std::string& text) {
    if (!log_) return;
    log_->lineEndMode = 1;
    log_->writeChars(name + ": " + text);
    log_->writeLineEnd();
}

void Tvx::logException(const std::string& text) {
    if (!log_) return;
    const std::string description = describeCurrentException(__builtin_return_address(0));
    log_->lineEndMode = 1;
    log_->writeString(text);
    log_->writeLineEnd();
    log_->writeString(description);
    log_->writeString("EndOfException");
    log_->writeLineEnd();
}

void Tvx::doneLog() {
    writeMessagesToLog("EndLog:");
    tracks_.reset();
    log_.reset();
}

void Tvx::reportWriteProtection() {
    reportError(0x50, "", "Write-Protection in Trevix location.\r\nMaybe protected by other user account.");
}

}  // namespace trevix
