#include "vorx/base/qorFilesUtils.h"

#include <dirent.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "vorx/base/qorLog.h"
#include "vorx/base/qorUriUtils.h"
#include "vorx/base/qorUtils.h"

namespace vorx {

namespace {

// The name is an existing file (links followed), not a folder.
bool fileExists(const std::string& name) {
    struct stat st;
    return !name.empty() && ::stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace

void deleteFileChecked(const std::string& fileName, bool warnOnly) {
    if (::unlink(fileName.c_str()) == 0) return;
    const std::string text = format("EFileDelete %s", {fileName});
    if (warnOnly)
        writelnWarning("File", text);
    else
        throw ERemoveFailed(text);
}

std::string firstFreeFileName(std::string_view pattern) {
    std::string previous;
    for (int64_t counter = 0;; ++counter) {
        std::string name = format(pattern, {counter});
        if (!uriExists(name)) return name;
        // A pattern without a counter names one file only: searching on would never end.
        if (counter > 0 && name == previous) throw Exception(format("No free file name for the pattern %s", {pattern}));
        previous = std::move(name);
    }
}

std::string pathFileSearch(std::string_view fileName, bool tryCurrentFolderFirst) {
    const std::string name(fileName);
    if (tryCurrentFolderFirst && fileExists(name)) return name;
    const char* path = std::getenv("PATH");
    if (!path) return {};
    const auto entries = splitString(path, ':');
    for (int32_t i = 0; i < entries->count(); ++i) {
        std::string entry = entries->strings(i);
        if (entry.size() > 1 && entry.front() == '"' && entry.back() == '"') entry = entry.substr(1, entry.size() - 2);
        if (entry.empty()) continue;
        const std::string candidate = inclPathDelim(entry) + name;
        if (fileExists(candidate)) return candidate;
    }
    return {};
}

std::string findExecutable(std::string_view exeName) {
    // Programs on this system carry no extension.
    return pathFileSearch(exeName, true);
}

std::string tempFileName() {
    const char* folder = std::getenv("TMPDIR");
    std::string name = inclPathDelim(folder && *folder ? folder : "/tmp") + "qorXXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return {};
    ::close(fd);
    return name;
}

// ---- folder listing ----------------------------------------------------------------------------

namespace {

class FileSearch {
public:
    FileSearch(std::string_view mask, bool findDirectories, const TFoundFileMethod& handler, TFindFilesOptions options)
        : mask_(mask), findDirectories_(findDirectories), handler_(handler), options_(options) {}

    int32_t run(std::string_view folderUrl) {
        const int32_t count = (options_ & ffRecursive) ? searchRecursive(folderUrl) : searchFolderFiles(folderUrl);
        for (const TFileInfo& info : collected_) {
            if (stop_) break;
            if (handler_) handler_(info, stop_);
        }
        return count;
    }

private:
    // The folder's file name with a trailing "/", or "" for a URL of another scheme (logged).
    static bool folderName(std::string_view folderUrl, std::string& name) {
        const std::string scheme = uriScheme(folderUrl);
        if (!scheme.empty() && scheme != "file") {
            writelnLogFormat("FindFiles", "EFileSearch: %s unsupported", {scheme});
            return false;
        }
        const std::string fileName = uriToFileName(folderUrl);
        name = inclPathDelim(fileName.empty() ? std::string(".") : fileName);
        return true;
    }

    // The entries of a folder in name order (the order does not depend on the file system).
    static std::vector<std::string> entriesOf(const std::string& folder) {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
            ::closedir(dir);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    int32_t searchFolderFiles(std::string_view folderUrl) {
        std::string folder;
        if (!folderName(folderUrl, folder)) return 0;
        int32_t count = 0;
        for (const std::string& name : entriesOf(folder)) {
            if (stop_) break;
            if (::fnmatch(mask_.c_str(), name.c_str(), 0) != 0) continue;
            TFileInfo info;
            info.name = name;
            info.absoluteName = folder + name;
            struct stat st;
            if (::stat(info.absoluteName.c_str(), &st) == 0) {
                info.directory = S_ISDIR(st.st_mode);
                info.size = info.directory ? 0 : static_cast<int64_t>(st.st_size);
            }
            if (info.directory && !findDirectories_) continue;
            info.url = fileNameToUri(info.absoluteName);
            ++count;
            if (options_ & ffCollectFirst)
                collected_.push_back(std::move(info));
            else if (handler_)
                handler_(info, stop_);
        }
        return count;
    }

    int32_t searchSubfolders(std::string_view folderUrl) {
        std::string folder;
        if (!folderName(folderUrl, folder)) return 0;
        int32_t count = 0;
        for (const std::string& name : entriesOf(folder)) {
            if (stop_) break;
            if (specialDirName(name)) continue;
            // Links are not followed, so a link to a parent folder cannot make the search endless.
            struct stat st;
            const std::string full = folder + name;
            if (::lstat(full.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
            count += searchRecursive(fileNameToUri(inclPathDelim(full)));
        }
        return count;
    }

    int32_t searchRecursive(std::string_view folderUrl) {
        int32_t count = 0;
        if (options_ & ffSubfoldersFirst) {
            count += searchSubfolders(folderUrl);
            if (!stop_) count += searchFolderFiles(folderUrl);
        } else {
            count += searchFolderFiles(folderUrl);
            if (!stop_) count += searchSubfolders(folderUrl);
        }
        return count;
    }

    std::string mask_;
    bool findDirectories_;
    const TFoundFileMethod& handler_;
    TFindFilesOptions options_;
    bool stop_ = false;
    TFileInfoList collected_;
};

}  // namespace

int32_t findFiles(std::string_view folderUrl, std::string_view mask, bool findDirectories,
                  const TFoundFileMethod& handler, TFindFilesOptions options) {
    return FileSearch(mask, findDirectories, handler, options).run(folderUrl);
}

int32_t findFiles(std::string_view folderUrl, std::string_view mask, bool findDirectories, TFoundFileProc handler,
                  void* handlerData, TFindFilesOptions options) {
    TFoundFileMethod method;
    if (handler)
        method = [handler, handlerData](const TFileInfo& info, bool& stop) { handler(info, handlerData, stop); };
    return findFiles(folderUrl, mask, findDirectories, method, options);
}

int32_t findFiles(std::string_view urlAndMask, bool findDirectories, const TFoundFileMethod& handler,
                  TFindFilesOptions options) {
    return findFiles(uriFolder(urlAndMask), uriLastSegment(urlAndMask), findDirectories, handler, options);
}

bool searchFileIgnoringCase(std::string_view folderUrl, const std::string& baseName, std::string& foundName) {
    foundName = baseName;
    const std::string scheme = uriScheme(folderUrl);
    if (!scheme.empty() && scheme != "file") return true;
    const std::string folder = scheme.empty() ? std::string(folderUrl) : uriToFileName(folderUrl);
    if (fileExists(folder + baseName)) return true;
    bool found = false;
    findFiles(fileNameToUri(inclPathDelim(folder.empty() ? "." : folder)), "*", false,
              [&](const TFileInfo& info, bool& stop) {
                  if (::strcasecmp(info.name.c_str(), baseName.c_str()) == 0) {
                      foundName = info.name;
                      found = true;
                      stop = true;
                  }
              });
    return found;
}

void TFileFilterList::addFilter(const std::string& name, std::initializer_list<std::string_view> patterns) {
    auto* filter = new TFileFilter;
    add(filter);
    filter->name = name;
    filter->patterns.addArray(patterns);
}

}  // namespace vorx
