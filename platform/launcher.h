// The launcher: the one place where the program hands links to the desktop. Web addresses,
// files and folders go to the desktop's opener ("xdg-open") as its one argument; program links
// are started with posix_spawn and an argument array. No shell ever sees a link, so nothing in
// it ("; rm", "$(...)", back quotes) can become a command.
//
// Texts are UTF-8. The operations that return an error text return "" on success.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// The program folder followed by the name for the two help files that ship beside the program
// ("trevixFAQ.html", "eula.txt", compared ignoring ASCII case); any other name unchanged.
std::string resolveHelpFileName(const std::string& name);

// A text of at least 2 characters that holds "/", does not start with "/", '"' or "~", and has
// no ":", "\" and no "." at index 2 or later before its first "/".
bool isForwardSlashRelative(const std::string& text);
// A URL, also when written "//host/..." or "www.host/...".
bool isLinkUrl(const std::string& text);
// Escapes blank, '"', '<', '>', '\', '^', '`', '{', '|', '}' as "%XX"; existing "%" sequences stay.
std::string escapeLinkTarget(const std::string& text);
// What the desktop is asked to open for a link: a forward-slash relative link joined to the
// folder (a trailing "/" is added) and escaped; a "file://" URL escaped; else the text itself.
std::string shellTarget(const std::string& link, const std::string& currentFolder);

// Splits a link into a program ending in ".EXE" (ignoring case) and its arguments: the program
// must be quoted or stand without a blank before ".EXE". False when there is nothing to split.
bool splitProgramLink(const std::string& link, std::string& program, std::string& arguments);
// The words of a command line: blanks separate them, double quotes group (and are dropped).
std::vector<std::string> commandLineWords(const std::string& commandLine);

// The error text for a launch result: 0 out of memory, 2 file not found, 3 folder not found,
// 11 wrong format, any other "Error Nr: n in ShellExecute". Results above 32 are success ("").
std::string launchErrorText(int result);

// Opens the link with the desktop (after resolving the help files); a program link with
// arguments that cannot be opened as a whole is split and started. "" on success.
std::string shellOpen(const std::string& link);
// Opens the link; on failure starts it as a command line. False (after `showMessage` with
// "invalid Link") when neither works.
bool openLink(const std::string& link, const std::function<void(const std::string&)>& showMessage = {});
// Shows the folder that holds the link's target; a bare name shows the current folder.
std::string showLinkFolder(const std::string& link);
// The folder that showLinkFolder shows (empty becomes the current folder there).
std::string linkFolder(const std::string& link);
// Opens a text file in the desktop's editor for its type.
std::string openInTextEditor(const std::string& path);
// Starts the command line as a process (never through a shell); true when it started.
bool runCommandLine(const std::string& commandLine);
// Runs the template with its first "%1" (inside any word) replaced by the argument.
bool runCommandTemplate(const std::string& commandTemplate, const std::string& argument);

// What tells two files (or two versions of one file) apart.
struct TfileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedSec = 0;
    int64_t modifiedNsec = 0;
    uint64_t linkCount = 0;
};
// True on success; on failure the record is zero-filled.
bool getFileIdentity(int fileDescriptor, TfileIdentity& info);
bool sameFile(const TfileIdentity& a, const TfileIdentity& b);
bool sameFileVersion(const TfileIdentity& a, const TfileIdentity& b);

// What actually starts processes; tests replace it. `wait` asks for the exit status (the desktop
// opener), else only the start counts. The result follows the launch result codes: above 32 is
// success, else an error code for launchErrorText.
struct TlaunchRequest {
    std::vector<std::string> argv;
    std::string workingFolder;
    bool wait = false;
};
using TlaunchRunner = std::function<int(const TlaunchRequest&)>;
// Installs a runner; an empty one restores the real one.
void setLaunchRunner(TlaunchRunner runner);

}  // namespace platform
