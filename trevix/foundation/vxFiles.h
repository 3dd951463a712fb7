// Files and folders: the program's file stream TfileStreamX and the helpers for files, folders,
// paths, folder listings, whole-folder copies and one-piece text files.
//
// Paths are UTF-8 strings; the W forms take UTF-16 names and the Chars forms TUnicodeCharArray
// names, and behave like the 8-bit form. The system delimiter is "/". Paths that come from stored
// data may still use "\" (and a drive part "C:"): the path functions treat "/" and "\" alike as
// delimiters and a leading drive letter with its ":" as a folder part, and every call into the
// system maps "\" to "/" first (systemPath), so a file name that itself holds a "\" cannot be
// reached through these helpers.
//
// Folder listings report entries sorted by name. Names beginning with "." count as hidden.
// Masks hold "*" and "?" in their last component and match without regard to ASCII letter
// case; "*.*" matches every name. Walks through folder trees do not follow symbolic links to
// folders, so a link can never lead a copy, a size count or a deletion outside the tree.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TStringList;
class TWideStringList;

inline constexpr char pathDelimiter = '/';

// The path as the system takes it: every "\" becomes "/".
std::string systemPath(const std::string& path);

// ---- the file stream ----

// The program's file stream. Every constructor ends in createW: a file that another process
// holds (its open fails with EBUSY, ETXTBSY or EAGAIN, or another open of it holds a conflicting
// lock) is tried again after retryDelayMs, at most retries more times (-1 means 3, values above
// 10 count as 10). Then the stream library's EFCreateError or EFOpenError is raised.
class TfileStreamX : public TFileStream {
public:
    // How many times the open had to wait for a file that another process held.
    int32_t waitCount = 0;

    // The pause between two attempts.
    static inline int32_t retryDelayMs = 1000;

    static std::unique_ptr<TfileStreamX> create(const std::string& name, int32_t retries = -1);
    // openWrite when the file exists (its content stays until the caller truncates), else create.
    static std::unique_ptr<TfileStreamX> createOrOpen(const std::string& name, int32_t retries = -1);
    static std::unique_ptr<TfileStreamX> openReadExclusive(const std::string& name, int32_t retries = -1);
    static std::unique_ptr<TfileStreamX> openRead(const std::string& name, int32_t retries = -1);
    // Read access; others may read but not write.
    static std::unique_ptr<TfileStreamX> openReadW(const std::u16string& name, int32_t retries = -1);
    static std::unique_ptr<TfileStreamX> openWrite(const std::string& name, int32_t retries = -1);
    static std::unique_ptr<TfileStreamX> openReadWrite(const std::string& name, int32_t retries = -1);
    static std::unique_ptr<TfileStreamX> createNamed(const std::string& name, uint16_t mode, int32_t retries = -1);
    static std::unique_ptr<TfileStreamX> createW(const std::u16string& name, uint16_t mode, int32_t retries = -1);

    // Ends the file at the current position.
    void truncate();

private:
    TfileStreamX(int handle, int32_t waits) : TFileStream(AdoptHandle{}, handle), waitCount(waits) {}
    static std::unique_ptr<TfileStreamX> open(const std::string& name, uint16_t mode, int32_t retries);
};

// Writes the UTF-8 byte-order mark EF BB BF at the stream's position.
void writeUtf8Bom(TStream& stream);

// Stream helpers: every failure is reported through the result only.
bool createFileStream(const std::string& name, std::unique_ptr<TfileStreamX>& stream);
bool openFileStream(const std::string& name, std::unique_ptr<TfileStreamX>& stream);
bool openFileStreamChars(const TUnicodeCharArray& name, std::unique_ptr<TfileStreamX>& stream);
bool canOpenForRead(const std::string& name);

// The question whether a file that another program holds may be read after all. The UI kit
// installs the dialog that asks the user; until then the answer is false (not readable).
using TfileReadableAsker = bool (*)(const std::string& fileName);
void setFileReadableAsker(TfileReadableAsker asker);
bool askFileReadable(const std::string& name);

// ---- files ----

bool fileExists(const std::string& path);
bool fileExistsW(const std::u16string& path);
bool fileExistsWithExt(const std::string& path, const std::string& ext);
bool fileExistsOut(const std::string& path, std::string& found);
bool createEmptyFile(const std::string& path);
bool ensureFileExists(const std::string& path);
bool canCreateFile(const std::string& path);
bool deleteFile(const std::string& path);
bool deleteFileW(const std::u16string& path);
bool deleteFileIfExists(const std::string& path);
// Fails when the target exists.
bool renameFile(const std::string& oldName, const std::string& newName);
bool renameFileW(const std::u16string& oldName, const std::u16string& newName);
// A rename, else a copy that replaces the target followed by deleting the old file.
bool moveFile(const std::string& oldName, const std::string& newName);
bool moveFileW(const std::u16string& oldName, const std::u16string& newName);
// The functions that join a folder and a name (or a list of names) refuse a name that would leave
// the folder, as joinStoredName does.
bool moveFileBetween(const std::string& srcFolder, const std::string& dstFolder, const std::string& name);
bool moveFileBetweenW(const std::u16string& srcFolder, const std::u16string& dstFolder, const std::u16string& name);
bool moveFileIfExists(const std::string& srcFolder, const std::string& dstFolder, const std::string& name);
void moveFiles(const std::string& srcFolder, const std::string& dstFolder, const TStringList& names);
// Replaces an existing target; copies the permissions and the modification time. A file is
// never copied onto itself. A path with a ".." part raises "Invalid file name: <path>".
bool copyFile(const std::string& src, const std::string& dst);
bool copyFileW(const std::u16string& src, const std::u16string& dst);
void copyFiles(const std::string& srcFolder, const std::string& dstFolder, const TStringList& names);
bool copyFileIfMissing(const std::string& src, const std::string& dst);
// Size (low 32 bits) of the first entry the path (or mask) matches; -1 for none.
int32_t fileSizeW(const std::u16string& path);
int32_t fileSize(const std::string& path);
// Creation time (the modification time where the file system keeps none) of the first entry
// the path matches, local time, as a date-time value (days since 30 Dec 1899); 0 for none.
double fileCreationTime(const std::string& path);
// The two files have the same size and the same bytes; two empty files are the same, a missing
// or unreadable file is never the same as another.
bool sameFileContentW(const std::u16string& a, const std::u16string& b);
bool sameFileContent(const std::string& a, const std::string& b);
bool sameStreamContent(const TMemoryStream* a, const TMemoryStream* b);
// The whole file; empty when it cannot be read.
std::unique_ptr<TMemoryStream> loadFileToMemory(const std::string& path);
bool writeBytesFileW(const std::string& bytes, const std::u16string& path);

// ---- one-piece text files ----

bool readFileText(const std::string& path, std::string& text);
bool writeFileText(const std::string& text, const std::string& path);
void readFirstLine(const std::string& path, std::string& line);
void writeOneLineFile(const std::string& path, const std::string& line);

// ---- folders ----

bool directoryExists(const std::string& path);
bool directoryExistsW(const std::u16string& path);
bool directoryExistsChars(const TUnicodeCharArray& path);
bool createFolder(const std::string& path);
bool createFolderW(const std::u16string& path);
bool ensureDirectory(const std::string& path);
// Creates the folder and its missing parents. A path with a ".." part raises
// "Invalid file name: <path>": it would make folders outside the one it names.
bool forceFolders(const std::string& path);
bool forceFoldersW(const std::u16string& path);
bool removeFolder(const std::string& path);
bool removeFolderW(const std::u16string& path);
bool deleteFolderContents(const std::string& path);
bool deleteFolderContentsW(const std::u16string& path);
bool folderIsEmpty(const std::string& path);
bool folderIsWritable(const std::string& path);
int32_t countFiles(const std::string& mask);
bool fewerFilesThan(const std::string& mask, int32_t n);
int64_t folderSize(const std::string& path);
int64_t diskFreeBytes(const std::string& path);
void currentDirectoryChars(TUnicodeCharArray& path);
bool setCurrentDirectoryW(const std::u16string& path);
bool setCurrentDirectoryChars(const TUnicodeCharArray& path);
void uniqueFileName(const std::string& path, std::string& name);
void uniqueFolderNameW(const std::u16string& path, std::u16string& name);

// ---- paths ----

bool isPathDelimiter(char16_t ch);
std::string includeTrailingDelimiter(const std::string& path, bool slash = false);
std::u16string includeTrailingDelimiterW(const std::u16string& path, bool slash = false);
TUnicodeCharArray includeTrailingDelimiterChars(const TUnicodeCharArray& path, bool slash = false);
std::string excludeTrailingBackslash(const std::string& path);
std::u16string excludeTrailingBackslashW(const std::u16string& path);
std::string extractPath(const std::string& path);
std::u16string extractPathW(const std::u16string& path);
std::string extractName(const std::string& path);
std::u16string extractNameW(const std::u16string& path);
std::string extractBaseName(const std::string& path);
std::u16string extractBaseNameW(const std::u16string& path);
std::string extractExtLower(const std::string& path);
std::u16string extractExtLowerW(const std::u16string& path);
std::string extractExtLowerChars(const TUnicodeCharArray& name);
TUnicodeCharArray extractDirChars(const TUnicodeCharArray& path, bool keepDelimiter);
std::string parentFolder(const std::string& path);
std::string lastPathParts(const std::string& path, int32_t n);
std::string pathAfterBase(const std::string& path, const std::string& base);
std::string backslashesToSlashes(const std::string& path);
bool hasFileExt(const std::string& path, const std::string& ext);
bool hasFileExtW(const TUnicodeCharArray& name, const std::string& ext);
void ensureFileExt(std::string& path, const std::string& ext);
std::string changeFileExt(const std::string& path, const std::string& ext);
bool isBareFileName(const std::string& name);
// Whether a path has a ".." part (between "/" or "\" delimiters).
bool hasParentStep(const std::string& path);
// Whether a name taken from stored data would leave the folder it is joined to: it is absolute
// ("/x", "\x", "C:x") or has a ".." part.
bool nameLeavesFolder(const std::string& name);
// folder + name for a name that comes from a file (a doc, an index, a package member). A name that
// would leave the folder raises TvxException "Invalid file name: <name>".
std::string joinStoredName(const std::string& folder, const std::string& name);
bool samePathText(const std::string& a, const std::string& b);
bool samePath(const std::string& a, const std::string& b);
bool samePathChars(const TUnicodeCharArray& a, const TUnicodeCharArray& b);
bool sameLastName(const std::string& a, const std::string& b);

// ---- listings ----

void listFiles(const std::string& mask, TStringList& list);
std::unique_ptr<TStringList> newFileList(const std::string& mask);
void listFilesW(const std::u16string& mask, TWideStringList& list);
std::unique_ptr<TStringList> listSubfolders(const std::string& path);
void listSubfoldersW(const std::u16string& path, TWideStringList& list);
bool findFirstMatch(const std::string& folder, const std::string& mask, std::string& path);
bool findFirstMatchW(const std::u16string& folder, const std::u16string& mask, std::u16string& path);
void findFilesInTree(const std::string& root, const std::string& mask, TStringList& folders, TStringList& names);
void listFilesRelative(const std::string& root, const std::string& mask, TStringList& list);
bool findFileInTree(const std::string& root, const std::string& name, std::string& path);
void renameAllToIds(const std::string& root, const std::string& ext);
void makeIdNamesUnique(const std::string& root, const std::string& ext);

// ---- folder copies ----

// Copies the files of src into dst and its sub-folders into dst's sub-folders of the same name.
// Nothing from outside src is copied: a symbolic link to a file outside the tree is left out.
// mode 0 replaces what is there. The other modes keep a differing file that is in the way
// before they replace it: 1 and 2 move it into the sub-folder "replaced" (then "replaced1",
// "replaced2", ...) of its folder, mode 2 under a new id name and, below the top folder, also
// for a file of the same extension; 3 renames it to its name plus ".replaced" (then
// ".replaced1", ...). Identical files are left alone.
void copyFolderTree(const std::string& src, const std::string& dst, uint8_t mode, int32_t depth = 0);
void copyFolderTreeW(const std::u16string& src, const std::u16string& dst, uint8_t mode, int32_t depth = 0);
bool resolveCopyConflictW(const std::u16string& existing, const std::u16string& dstFolder, uint8_t mode,
                          int32_t attempt);
void copySubfolderW(const std::u16string& src, const std::u16string& dst, const std::u16string& name, int32_t depth,
                    uint8_t mode);
void copyFolderOverwrite(const std::string& src, const std::string& dst);
bool moveFolderContents(const std::string& src, const std::string& dst);
bool moveFolderW(const std::u16string& src, const std::u16string& dst, uint8_t mode);

// ---- file dialog filters ----

std::string filterForExt(const std::string& ext);
std::string allFilesFilter();

}  // namespace trevix
