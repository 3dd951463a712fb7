// The engine's file helpers: deleting, numbering new file names, finding programs on the search
// path, temporary names, listing folders, finding a file whose name differs in letter case, and
// the file-dialog filter lists that the image formats publish.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vorx/base/qorClassUtils.h"

namespace vorx {

class ERemoveFailed : public Exception {
public:
    using Exception::Exception;
};

// Deletes a file; a failure ("EFileDelete <name>") is a warning under "File" with warnOnly, else
// ERemoveFailed.
void deleteFileChecked(const std::string& fileName, bool warnOnly = false);
// The first of pattern formatted with 0, 1, 2 ... (one integer conversion, "log_%d.txt") that
// names no existing file.
std::string firstFreeFileName(std::string_view pattern);
// The program file name itself (when tryCurrentFolderFirst and it names a file), else the first
// entry of the search path PATH that holds it; "" when none does. A quoted entry loses its quotes.
std::string pathFileSearch(std::string_view fileName, bool tryCurrentFolderFirst = true);
// pathFileSearch for a program name (with the extensions executables have on this system).
std::string findExecutable(std::string_view exeName);
// A new, empty file with a unique name in the system's temporary folder; its name, or "" when
// none could be made. The caller deletes it.
std::string tempFileName();

// One entry found by findFiles.
struct TFileInfo {
    std::string name;  // the entry's name alone
    std::string absoluteName;  // the folder's name with a trailing "/" and the name
    std::string url;  // fileNameToUri of absoluteName
    bool directory = false;
    int64_t size = 0;
};
using TFileInfoList = std::vector<TFileInfo>;

enum TFindFilesOption : uint32_t {
    ffRecursive = 1u << 0,
    ffSubfoldersFirst = 1u << 1,  // in a recursive search, subfolders before the folder's own entries
    ffCollectFirst = 1u << 2,  // gather every entry first, then call the handler in order
};
using TFindFilesOptions = uint32_t;

// Called for each entry; setting stopSearch ends the whole search.
using TFoundFileMethod = std::function<void(const TFileInfo& info, bool& stopSearch)>;
using TFoundFileProc = void (*)(const TFileInfo& info, void* data, bool& stopSearch);

// Reports the entries of folderUrl (a file URL or folder name; "" for the current folder) whose
// names match mask ("*.png"), with findDirectories also the folders (its "." and ".." included).
// A recursive search descends into every subfolder (not into "." and "..", nor through links).
// Returns the number of entries reported. Another scheme than "file" is logged under
// "FindFiles" and reports nothing.
int32_t findFiles(std::string_view folderUrl, std::string_view mask, bool findDirectories,
                  const TFoundFileMethod& handler, TFindFilesOptions options = 0);
int32_t findFiles(std::string_view folderUrl, std::string_view mask, bool findDirectories, TFoundFileProc handler,
                  void* handlerData, TFindFilesOptions options = 0);
// The mask is the URL's last segment, the folder the rest.
int32_t findFiles(std::string_view urlAndMask, bool findDirectories, const TFoundFileMethod& handler,
                  TFindFilesOptions options = 0);

// True when folderUrl + baseName names a file, or when the folder holds a file whose name equals
// baseName ignoring letter case (foundName: that name as stored). A folder URL of another scheme
// than "file" answers true with baseName unchanged.
bool searchFileIgnoringCase(std::string_view folderUrl, const std::string& baseName, std::string& foundName);

// A named filter of a file dialog ("PNG image", {"*.png"}).
class TFileFilter : public TObject {
public:
    std::string name;
    TqorStringList patterns;
};

class TFileFilterList : public TqorObjectList<TFileFilter> {
public:
    explicit TFileFilterList(bool freeObjects = true) : TqorObjectList<TFileFilter>(freeObjects) {}
    // The index of the filter a dialog starts with; -1 for none.
    int32_t defaultFilter = -1;
    void addFilter(const std::string& name, std::initializer_list<std::string_view> patterns);
};

// The model readers' name for searchFileIgnoringCase.
inline bool findFileIgnoringCase(std::string_view folderUrl, const std::string& name, std::string& found) {
    return searchFileIgnoringCase(folderUrl, name, found);
}

}  // namespace vorx
