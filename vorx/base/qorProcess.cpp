#include "vorx/base/qorProcess.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "vorx/base/qorFilesUtils.h"
#include "vorx/base/qorLog.h"

extern char** environ;

namespace vorx {

pid_t startProgram(const std::string& program, const std::vector<std::string>& arguments, bool onPath) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = onPath ? posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ)
                               : posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return started == 0 ? pid : -1;
}

int waitForProgram(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int runProgramAndWait(const std::string& program, const std::vector<std::string>& arguments) {
    const pid_t pid = startProgram(program, arguments, false);
    return pid < 0 ? -1 : waitForProgram(pid);
}

std::string makePrivateTempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qorXXXXXX";
    if (!mkdtemp(pattern.data())) return {};
    return pattern + "/";
}

void removePrivateTempFolder(const std::string& folder) {
    if (folder.empty()) return;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") deleteFileChecked(folder + name, true);
        }
        closedir(dir);
    }
    if (rmdir(folder.c_str()) != 0) writelnWarning("File", "EFolderDelete " + folder);
}

}  // namespace vorx
