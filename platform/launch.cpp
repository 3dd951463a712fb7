#include "platform/launch.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace platform {

std::vector<std::string> splitCommandLine(const std::string& command) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (quote) {
            if (c == quote) {
                quote = 0;
            } else if (quote == '"' && c == '\\' && i + 1 < command.size() &&
                       (command[i + 1] == '"' || command[i + 1] == '\\')) {
                word += command[++i];
            } else {
                word += c;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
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
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string& program = words.front();
    const size_t slash = program.rfind('/');
    if (program.front() == '/' && slash != std::string::npos && slash > 0)
        posix_spawn_file_actions_addchdir_np(&actions, program.substr(0, slash).c_str());
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace platform
