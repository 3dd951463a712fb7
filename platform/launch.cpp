#include "platform/launch.h"

#include <sys/types.h>

#include "platform/commandWords.h"
#include "platform/process.h"

namespace platform {

std::vector<std::string> splitCommandLine(const std::string& command) {
    TcommandWords words;
    char quote = 0;
    for (size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (quote) {
            if (c == quote) {
                quote = 0;
            } else if (quote == '"' && c == '\\' && i + 1 < command.size() &&
                       (command[i + 1] == '"' || command[i + 1] == '\\')) {
                words.add(command[++i]);
            } else {
                words.add(c);
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
            words.startWord();
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            words.endWord();
        } else {
            words.add(c);
        }
    }
    return words.finish();
}

std::vector<std::string> commandWithFile(const std::string& command, const std::string& filePath) {
    std::vector<std::string> words = splitCommandLine(command);
    for (std::string& w : words) {
        const size_t at = w.find("%1");
        if (at == std::string::npos) continue;
        w.replace(at, 2, filePath);
        break;
    }
    return words;
}

bool runCommandWithFile(const std::string& command, const std::string& filePath) {
    const std::vector<std::string> words = commandWithFile(command, filePath);
    if (words.empty() || words.front().empty()) return false;
    const std::string& program = words.front();
    const size_t slash = program.rfind('/');
    const bool inItsFolder = program.front() == '/' && slash != std::string::npos && slash > 0;
    pid_t pid = 0;
    if (spawnProcess(words, inItsFolder ? program.substr(0, slash) : std::string(), pid) != 0) return false;
    reapWhenEnded(pid);
    return true;
}

}  // namespace platform
