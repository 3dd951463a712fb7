#include "vorx/base/qorLog.h"

#include <chrono>

#include "vorx/base/qorApplicationProperties.h"
#include "vorx/base/qorModule.h"
#include "vorx/base/qorStreams.h"
#include "vorx/base/qorTimeUtils.h"
#include "vorx/base/qorUriUtils.h"

namespace vorx {

namespace {

std::string timePrefix(int32_t mode) {
    const auto now = std::chrono::system_clock::now();
    if (mode == ltTime) return longTimeStr(now) + "> ";
    if (mode == ltDateTime) return dateStr(now) + " " + longTimeStr(now) + "> ";
    return {};
}

void writeLine(TLogState& state, std::string_view text) {
    std::string line(text);
    line += "\r\n";
    state.stream->writeBuffer(line.data(), static_cast<int64_t>(line.size()));
}

// Leading and trailing blanks and control characters removed.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

std::string applicationConfig(std::string_view) { return {}; }

void startLog(TStream* stream, int32_t timePrefixMode) {
    TLogState& state = moduleState().log;
    state.timePrefix = timePrefixMode;
    if (state.on) return;
    if (stream) {
        state.stream = stream;
    } else {
        const std::string fileName = uriToFileName(applicationConfig("qor.log"));
        try {
            state.ownedStream = std::make_unique<TFileStream>(fileName, fmCreate);
        } catch (const EFCreateError&) {
            writelnWarning("Log", "FileCreateError: " + fileName);
            return;
        }
        state.stream = state.ownedStream.get();
    }
    writeLine(state, " Time: " + dateTimeToAtStr(std::chrono::system_clock::now()));
    state.on = true;
}

bool isLogEnabled() { return moduleState().log.on; }

void writelnLog(std::string_view category, std::string_view message) {
    TLogState& state = moduleState().log;
    if (!state.on) return;
    std::string line = timePrefix(state.timePrefix);
    line += category;
    line += ": ";
    line += message;
    writeLine(state, line);
}

void writelnLog(std::string_view message) { writelnLog(defaultLogCategory, message); }

void writelnLogFormat(std::string_view category, std::string_view pattern, TFormatArgs args) {
    writelnLog(category, format(pattern, args));
}

void writelnLogMultiline(std::string_view category, std::string_view message) {
    TLogState& state = moduleState().log;
    if (!state.on) return;
    if (state.timePrefix != ltNone) writeLine(state, timePrefix(state.timePrefix));
    const std::string mark = "-------------------- " + std::string(category);
    writeLine(state, mark + " begin");
    writeLine(state, trimmed(message));
    writeLine(state, mark + " end");
}

void writelnWarning(std::string_view category, std::string_view message) {
    try {
        writelnLog("Warning: " + std::string(category), message);
    } catch (const std::exception&) {
        // The warning still goes to its listeners.
    }
    try {
        applicationProperties(true)->_warning(std::string(category), std::string(message));
    } catch (const std::exception&) {}
}

void writelnWarningDefault(std::string_view message) { writelnWarning(defaultLogCategory, message); }

void writelnWarningFormat(std::string_view category, std::string_view pattern, TFormatArgs args) {
    writelnWarning(category, format(pattern, args));
}

void writelnWarningFormat(std::string_view pattern, TFormatArgs args) {
    writelnWarning(defaultLogCategory, format(pattern, args));
}

}  // namespace vorx
