#include "platform/folders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace platform {

namespace {

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : "/";
}

std::string withoutTrailingSlash(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

// A folder of the user's user-dirs.dirs ("XDG_DOCUMENTS_DIR="$HOME/Documents""), or fallback.
std::string userDir(const std::string& key, const std::string& fallback) {
    std::string config;
    if (const char* c = std::getenv("XDG_CONFIG_HOME"); c && *c == '/')
        config = c;
    else
        config = homeFolder() + "/.config";
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    const std::string prefix = key + "=";
    while (std::getline(in, line)) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        std::string value = line.substr(prefix.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (value.compare(0, 5, "$HOME") == 0)
            value = homeFolder() + value.substr(5);
        else if (value.empty() || value.front() != '/')
            continue;
        return withoutTrailingSlash(value);
    }
    return fallback;
}

// True when the folder exists, making it (with its parents) when it does not.
bool ensureFolder(const std::string& p) {
    std::error_code ec;
    if (std::filesystem::is_directory(p, ec)) return true;
    std::filesystem::create_directories(p, ec);
    return std::filesystem::is_directory(p, ec);
}

}  // namespace

int32_t specialFolderPath(int32_t folderId, bool create, std::string& path) {
    path.clear();
    const std::string home = withoutTrailingSlash(homeFolder());
    std::string p;
    switch (folderId) {
        case folderDesktop: p = userDir("XDG_DESKTOP_DIR", home + "/Desktop"); break;
        case folderDocuments: p = userDir("XDG_DOCUMENTS_DIR", home + "/Documents"); break;
        case folderProgramFiles: p = "/usr/local"; break;
        case folderCommonDocuments: p = userDir("XDG_PUBLICSHARE_DIR", home + "/Public"); break;
        default: return folderUnknownId;
    }
    std::error_code ec;
    if (!create && !std::filesystem::is_directory(p, ec)) {
        path = p;
        return folderAbsent;
    }
    if (!ensureFolder(p)) return folderNotMade;
    path = p;
    return folderFound;
}

// Without $TMPDIR the temporary files live in the user's own cache folder, as a per-user temp
// folder does: /tmp is shared by every user and every running copy, so one copy's temp base (a
// package being unpacked) would be cleared or refused by another's.
bool tempPath(std::string& path) {
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) {
        path = withoutTrailingSlash(tmp);
        return true;
    }
    std::string cache;
    if (const char* c = std::getenv("XDG_CACHE_HOME"); c && *c == '/')
        cache = c;
    else if (const char* home = std::getenv("HOME"); home && *home == '/')
        cache = std::string(home) + "/.cache";
    const std::string own = withoutTrailingSlash(cache) + "/tmp";
    path = !cache.empty() && ensureFolder(own) ? own : "/tmp";
    return true;
}

std::string dataHomeFolder() {
    std::string dir;
    if (const char* d = std::getenv("XDG_DATA_HOME"); d && *d == '/') {
        dir = d;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || *home != '/') return {};
        dir = std::string(home) + "/.local/share";
    }
    if (!ensureFolder(dir)) return {};
    if (dir.back() != '/') dir += '/';
    return dir;
}

}  // namespace platform
