// The engine log and its warning channel.
//
// The log is off until startLog; while it is off, log calls write nothing, but warnings still
// reach the warning listeners of the application properties. Lines end in CR LF:
//   " Time: 2024-05-01 at 12:00:00"         the first line
//   "<prefix><category>: <message>"           an ordinary entry
//   "<prefix>Warning: <category>: <message>"  a warning
// The prefix is empty (mode 0), the time and "> " (mode 1) or the date, the time and "> " (mode 2).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vorx/base/qorFormat.h"

namespace vorx {

class TStream;

inline constexpr std::string_view defaultLogCategory = "qor";

enum TLogTimePrefix : int32_t { ltNone = 0, ltTime = 1, ltDateTime = 2 };

// Sets the time-prefix mode (also when the log is on already). When the log is off, starts it on
// stream (not owned), or without a stream on "qor.log" at the module's configuration location.
// This module has no such location, so the file cannot be created: the warning
// "FileCreateError: <name>" goes out under "Log" and the log stays off.
void startLog(TStream* stream = nullptr, int32_t timePrefix = ltNone);
bool isLogEnabled();

// Failures of the log stream raise EWriteError to the caller.
void writelnLog(std::string_view category, std::string_view message);
void writelnLog(std::string_view message);  // category "qor"
void writelnLogFormat(std::string_view category, std::string_view pattern, TFormatArgs args);
// "-------------------- <category> begin", the trimmed message, "-------------------- <category> end".
void writelnLogMultiline(std::string_view category, std::string_view message);

// Logs "Warning: <category>" with the message, then hands category and message to every warning
// listener, creating the application properties when needed. Never fails: neither a failing log
// stream nor a failing listener stops the operation that warns.
void writelnWarning(std::string_view category, std::string_view message);
void writelnWarningDefault(std::string_view message);  // category "qor"
void writelnWarningFormat(std::string_view category, std::string_view pattern, TFormatArgs args);
void writelnWarningFormat(std::string_view pattern, TFormatArgs args);

// Where the module would keep its configuration file of the given name: a URL, empty here.
std::string applicationConfig(std::string_view fileName);

}  // namespace vorx
