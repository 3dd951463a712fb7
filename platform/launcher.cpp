#include "platform/launcher.h"

#include "platform/launch.h"

#include "platform/commandWords.h"
#include "platform/process.h"
#include "platform/urls.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace platform {

namespace {

constexpr int launchOk = 42;       // any result above 32 is success
constexpr int launchNoOpener = 31; // the desktop knows nothing to open the target with

char launcherLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool launcherEqualsNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (launcherLower(a[i]) != launcherLower(b[i])) return false;
    return true;
}

size_t launcherFindNoCase(const std::string& text, const std::string& what) {
    if (what.size() > text.size()) return std::string::npos;
    for (size_t i = 0; i + what.size() <= text.size(); ++i)
        if (launcherEqualsNoCase(text.substr(i, what.size()), what)) return i;
    return std::string::npos;
}

std::string launcherCurrentFolder() {
    std::error_code ec;
    std::string folder = std::filesystem::current_path(ec).string();
    return ec ? std::string() : folder;
}

int realLaunch(const TlaunchRequest& request) {
    if (request.argv.empty()) return 2;
    pid_t pid = 0;
    const int err = spawnProcess(request.argv, request.workingFolder, pid);
    if (err == ENOMEM) return 0;
    if (err == ENOENT) return 2;
    if (err != 0) return err > 32 ? launchNoOpener : err;
    if (!request.wait) {
        // A program link runs on its own; a waiting thread reaps it so that it leaves no zombie.
        reapWhenEnded(pid);
        return launchOk;
    }
    int status = 0;
    if (!waitForExit(pid, status)) return launchNoOpener;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return launchOk;
    // The desktop opener's exit code 2 means the target does not exist.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2) return 2;
    return launchNoOpener;
}

TlaunchRunner& launchRunner() {
    static TlaunchRunner runner = realLaunch;
    return runner;
}

int launchDesktop(const std::string& target) {
    return launchRunner()({{"xdg-open", target}, {}, true});
}

int startProgram(const std::vector<std::string>& words, const std::string& workingFolder) {
    if (words.empty()) return 2;
    return launchRunner()({words, workingFolder, false});
}

std::string resolveLink(const std::string& link) { return resolveHelpFileName(link); }

}  // namespace

std::string resolveHelpFileName(const std::string& name) {
    if (launcherEqualsNoCase(name, "trevixFAQ.html") || launcherEqualsNoCase(name, "eula.txt"))
        return executableFolder() + name;
    return name;
}

bool isForwardSlashRelative(const std::string& text) {
    if (text.size() < 2) return false;
    const size_t slash = text.find('/');
    if (slash == std::string::npos || text.compare(0, 2, "//") == 0) return false;
    // Absolute paths and quoted paths are paths of their own here, not links below the folder.
    if (text[0] == '/' || text[0] == '"' || text[0] == '~') return false;
    for (size_t i = 0; i < slash; ++i) {
        const char c = text[i];
        if (c == ':' || c == '\\' || (c == '.' && i >= 2)) return false;
    }
    return true;
}

bool isLinkUrl(const std::string& text) {
    if (text.size() < 2) return false;
    if (text.compare(0, 2, "//") == 0) return isUrl("http:" + text);
    if (text.compare(0, 4, "www.") == 0) return isUrl("http://" + text);
    return isUrl(text);
}

std::string escapeLinkTarget(const std::string& text) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (std::strchr(" \"<>\\^`{|}", c) != nullptr && c != '\0') {
            out += '%';
            out += hex[(unsigned char)c >> 4];
            out += hex[(unsigned char)c & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::string shellTarget(const std::string& link, const std::string& currentFolder) {
    if (isForwardSlashRelative(link)) {
        std::string base = currentFolder;
        if (base.empty() || base.back() != '/') base += '/';
        std::string url;
        if (combineUrl(base, link, url)) return escapeLinkTarget(url);
        return link;
    }
    if (isLinkUrl(link) && link.compare(0, 7, "file://") == 0) return escapeLinkTarget(link);
    return link;
}

bool splitProgramLink(const std::string& link, std::string& program, std::string& arguments) {
    program.clear();
    arguments.clear();
    const bool quoted = !link.empty() && link[0] == '"';
    const std::string marker = quoted ? ".EXE\" " : ".EXE ";
    const size_t at = launcherFindNoCase(link, marker);
    if (at == std::string::npos) return false;
    if (!quoted && link.find(' ') < at) return false;
    const size_t programEnd = at + marker.size() - 1;  // up to and including ".EXE" (and the quote)
    program = link.substr(0, programEnd);
    arguments = link.substr(programEnd + 1);
    return program.size() < link.size();
}

std::vector<std::string> commandLineWords(const std::string& commandLine) {
    TcommandWords words;
    bool inQuotes = false;
    for (const char c : commandLine) {
        if (c == '"') {
            inQuotes = !inQuotes;
            words.startWord();
        } else if (c == ' ' && !inQuotes) {
            words.endWord();
        } else {
            words.add(c);
        }
    }
    return words.finish();
}

std::string launchErrorText(int result) {
    if (result > 32) return "";
    switch (result) {
    case 0: return "Error: Out of Memory";
    case 2: return "Error: File not found";
    case 3: return "Error: Directory not";
    case 11: return "Error: Wrong application format";
    default: return "Error Nr: " + std::to_string(result) + " in ShellExecute";
    }
}

std::string shellOpen(const std::string& link) {
    if (link.empty()) return "";
    const std::string resolved = resolveLink(link);
    int result = launchDesktop(shellTarget(resolved, launcherCurrentFolder()));
    if (result <= 32) {
        std::string program, arguments;
        if (splitProgramLink(resolved, program, arguments)) {
            std::vector<std::string> words = commandLineWords(program);
            for (std::string& w : commandLineWords(arguments)) words.push_back(std::move(w));
            result = startProgram(words, {});
        }
    }
    return launchErrorText(result);
}

bool openLink(const std::string& link, const std::function<void(const std::string&)>& showMessage) {
    if (!link.empty()) {
        if (shellOpen(link).empty()) return true;
        if (runCommandLine(link)) return true;
    }
    if (showMessage) showMessage("invalid Link");
    return false;
}

std::string linkFolder(const std::string& link) {
    std::string text = resolveLink(link);
    std::string folder;
    if (isLinkUrl(text) || isForwardSlashRelative(text)) {
        if (!text.empty() && text.back() == '/') text.pop_back();
        const size_t slash = text.rfind('/');
        if (slash != std::string::npos && !(slash <= 1 && text.compare(0, 2, "//") == 0))
            folder = text.substr(0, slash);
        else if (text.compare(0, 2, "//") == 0)
            folder = "//";
    } else {
        if (!text.empty() && text.back() == '"') text.pop_back();
        if (!text.empty() && (text.back() == '\\' || text.back() == '/')) text.pop_back();
        const size_t sep = text.find_last_of("\\/");
        if (sep != std::string::npos) folder = text.substr(0, sep == 0 ? 1 : sep);
        if (!folder.empty() && folder[0] == '"') folder.erase(0, 1);
    }
    if (folder.empty()) folder = launcherCurrentFolder();
    return folder;
}

std::string showLinkFolder(const std::string& link) {
    const std::string folder = linkFolder(link);
    if (folder.empty()) return "";
    return launchErrorText(launchDesktop(shellTarget(folder, launcherCurrentFolder())));
}

std::string openInTextEditor(const std::string& path) {
    if (path.empty()) return "";
    return launchErrorText(launchDesktop(path));
}

bool runCommandLine(const std::string& commandLine) {
    std::string text = commandLine;
    if (!text.empty() && text[0] == '"') text.erase(0, 1);
    std::string workingFolder;
    const size_t exe = text.find(".exe");
    if (exe != std::string::npos) {
        // The program's own folder is the child's working folder; ours stays as it is.
        workingFolder = std::filesystem::path(text.substr(0, exe)).parent_path().string();
    }
    return startProgram(commandLineWords(commandLine), workingFolder) > 32;
}

bool runCommandTemplate(const std::string& commandTemplate, const std::string& argument) {
    // The argument replaces the "%1" inside its word, so a path with blanks stays one word.
    const std::vector<std::string> words = commandWithFile(commandTemplate, argument);
    if (words.empty()) return false;
    return startProgram(words, std::filesystem::path(words.front()).parent_path().string()) > 32;
}


bool getFileIdentity(int fileDescriptor, TfileIdentity& info) {
    info = TfileIdentity{};
    struct stat st {};
    if (fstat(fileDescriptor, &st) != 0) return false;
    info.device = uint64_t(st.st_dev);
    info.inode = uint64_t(st.st_ino);
    info.size = uint64_t(st.st_size);
    info.modifiedSec = int64_t(st.st_mtim.tv_sec);
    info.modifiedNsec = int64_t(st.st_mtim.tv_nsec);
    info.linkCount = uint64_t(st.st_nlink);
    return true;
}

bool sameFile(const TfileIdentity& a, const TfileIdentity& b) {
    return a.device == b.device && a.inode == b.inode;
}

bool sameFileVersion(const TfileIdentity& a, const TfileIdentity& b) {
    return sameFile(a, b) && a.modifiedSec == b.modifiedSec && a.modifiedNsec == b.modifiedNsec && a.size == b.size;
}

void setLaunchRunner(TlaunchRunner runner) { launchRunner() = runner ? std::move(runner) : TlaunchRunner(realLaunch); }

}  // namespace platform
