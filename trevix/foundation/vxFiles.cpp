#include "trevix/foundation/vxFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "trevix/foundation/stringList.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxStringLists.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/foundation/vxWStringList.h"

namespace trevix {

namespace {

std::string toUtf8(const std::u16string& s) { return wideToUtf8(s); }

std::u16string toWide(const std::string& s) { return unicodeCharsToWide(utf8ToUnicodeChars(s)); }

bool isAsciiLetter(char16_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool isDelim(char16_t c) { return c == '/' || c == '\\'; }

// Index of the last delimiter of a path, counting the ":" of a leading drive letter ("C:") as
// one; npos when there is none.
template <class S>
size_t lastDelimiter(const S& path) {
    for (size_t i = path.size(); i-- > 0;) {
        if (isDelim(path[i])) return i;
        if (i == 1 && path[1] == ':' && isAsciiLetter(path[0])) return 1;
    }
    return S::npos;
}

template <class S>
bool endsWithDelim(const S& path) {
    return !path.empty() && isDelim(path.back());
}

// ---- folder entries ----

struct Entry {
    std::string name;
    bool isDir = false;  // a folder, or a symbolic link to one
    bool isLink = false;  // a symbolic link
    bool hidden = false;  // the name begins with "."
    bool readOnly = false;
    int64_t size = 0;
    struct stat st {};
};

bool statEntry(const std::string& full, Entry& e) {
    struct stat ls {};
    if (::lstat(full.c_str(), &ls) != 0) return false;
    e.st = ls;
    e.isLink = S_ISLNK(ls.st_mode);
    if (e.isLink) {
        struct stat ts {};
        if (::stat(full.c_str(), &ts) == 0) {
            e.st = ts;
            e.isDir = S_ISDIR(ts.st_mode);
        }
    } else {
        e.isDir = S_ISDIR(ls.st_mode);
    }
    e.readOnly = (e.st.st_mode & S_IWUSR) == 0;
    e.size = e.isDir ? 0 : static_cast<int64_t>(e.st.st_size);
    e.hidden = !e.name.empty() && e.name[0] == '.';
    return true;
}

// The entries of a folder (system path), sorted by name, without "." and "..".
// False when the folder cannot be read. An entry that cannot be looked at (its path too long, say)
// is left out; allLooked, when given, is cleared then.
bool readFolder(const std::string& folder, std::vector<Entry>& entries, bool* allLooked = nullptr) {
    entries.clear();
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return false;
    const std::string prefix = folder.empty() ? std::string() : includeTrailingDelimiter(folder);
    while (dirent* de = ::readdir(d)) {
        const std::string name = de->d_name;
        if (name == "." || name == "..") continue;
        Entry e;
        e.name = name;
        if (statEntry(prefix + name, e))
            entries.push_back(std::move(e));
        else if (allLooked)
            *allLooked = false;
    }
    ::closedir(d);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return true;
}

bool hasWildcards(const std::string& pattern) { return pattern.find_first_of("*?") != std::string::npos; }

bool globMatch(const char* p, const char* s) {
    const char* star = nullptr;
    const char* retry = nullptr;
    while (*s) {
        if (*p == '*') {
            star = p++;
            retry = s;
        } else if (*p == '?' || (*p && lowerAscii(*p) == lowerAscii(*s))) {
            ++p;
            ++s;
        } else if (star) {
            p = star + 1;
            s = ++retry;
        } else {
            return false;
        }
    }
    while (*p == '*') ++p;
    return *p == 0;
}

// A mask component against a name: "*" and "*.*" match everything, "*." the names without a
// dot, otherwise "*" and "?" as usual, ignoring ASCII letter case.
bool maskMatches(const std::string& pattern, const std::string& name) {
    if (pattern == "*" || pattern == "*.*") return true;
    if (pattern == "*.") return name.find('.') == std::string::npos;
    return globMatch(pattern.c_str(), name.c_str());
}

// The entries that a mask (a folder part and a name pattern) matches, sorted by name.
std::vector<Entry> matchMask(const std::string& mask) {
    std::vector<Entry> out;
    const std::string m = systemPath(mask);
    const size_t cut = lastDelimiter(m);
    const std::string folder = cut == std::string::npos ? std::string() : m.substr(0, cut + 1);
    const std::string pattern = cut == std::string::npos ? m : m.substr(cut + 1);
    if (pattern.empty()) return out;
    if (!hasWildcards(pattern)) {
        Entry e;
        e.name = pattern;
        if (statEntry(m, e)) out.push_back(std::move(e));
        return out;
    }
    std::vector<Entry> all;
    readFolder(folder, all);
    for (Entry& e : all)
        if (maskMatches(pattern, e.name)) out.push_back(std::move(e));
    return out;
}

void waitMs(int32_t ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool isSharingError(int error) { return error == EWOULDBLOCK || error == EAGAIN || error == EBUSY || error == ETXTBSY; }

TfileReadableAsker fileReadableAsker = nullptr;

// Writes all bytes to a descriptor; false on any failure.
bool writeAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

[[noreturn]] void raiseInvalidName(const std::string& name) { throw TvxException("Invalid file name: " + name); }

void requireNoParentStep(const std::string& path) {
    if (hasParentStep(path)) raiseInvalidName(path);
}

}  // namespace

std::string systemPath(const std::string& path) {
    std::string s = path;
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

// ---- TfileStreamX ----

std::unique_ptr<TfileStreamX> TfileStreamX::open(const std::string& name, uint16_t mode, int32_t retries) {
    int32_t left = retries == -1 ? 3 : retries;
    left = std::clamp(left, 0, 10);
    int32_t waits = 0;
    const std::string sys = systemPath(name);
    for (;;) {
        int error = 0;
        const int fd = openFileHandle(sys, mode, error);
        if (fd >= 0) return std::unique_ptr<TfileStreamX>(new TfileStreamX(fd, waits));
        if (!isSharingError(error) || left == 0) raiseOpenFailure(name, mode, error);
        waitMs(retryDelayMs);
        --left;
        ++waits;
    }
}

std::unique_ptr<TfileStreamX> TfileStreamX::create(const std::string& name, int32_t retries) {
    return open(name, fmCreate, retries);
}

std::unique_ptr<TfileStreamX> TfileStreamX::createOrOpen(const std::string& name, int32_t retries) {
    return fileExists(name) ? openWrite(name, retries) : create(name, retries);
}

std::unique_ptr<TfileStreamX> TfileStreamX::openReadExclusive(const std::string& name, int32_t retries) {
    return open(name, fmOpenRead | fmShareExclusive, retries);
}

std::unique_ptr<TfileStreamX> TfileStreamX::openRead(const std::string& name, int32_t retries) {
    return open(name, fmOpenRead | fmShareDenyWrite, retries);
}

std::unique_ptr<TfileStreamX> TfileStreamX::openReadW(const std::u16string& name, int32_t retries) {
    return open(toUtf8(name), fmOpenRead | fmShareDenyWrite, retries);
}

std::unique_ptr<TfileStreamX> TfileStreamX::openWrite(const std::string& name, int32_t retries) {
    return open(name, fmOpenWrite | fmShareExclusive, retries);
}

std::unique_ptr<TfileStreamX> TfileStreamX::openReadWrite(const std::string& name, int32_t retries) {
    return open(name, fmOpenReadWrite | fmShareExclusive, retries);
}

std::unique_ptr<TfileStreamX> TfileStreamX::createNamed(const std::string& name, uint16_t mode, int32_t retries) {
    return open(name, mode, retries);
}

std::unique_ptr<TfileStreamX> TfileStreamX::createW(const std::u16string& name, uint16_t mode, int32_t retries) {
    return open(toUtf8(name), mode, retries);
}

void TfileStreamX::truncate() { setSize(position()); }

void writeUtf8Bom(TStream& stream) {
    static const uint8_t bom[3] = {0xEF, 0xBB, 0xBF};
    stream.writeBuffer(bom, 3);
}

namespace {

// The stream that open makes; false (and no stream) when it raises.
template <class Open>
bool streamOrNone(std::unique_ptr<TfileStreamX>& stream, Open open) {
    try {
        stream = open();
        return true;
    } catch (...) {
        stream.reset();
        return false;
    }
}

}  // namespace

bool createFileStream(const std::string& name, std::unique_ptr<TfileStreamX>& stream) {
    return streamOrNone(stream, [&] { return TfileStreamX::create(name, -1); });
}

bool openFileStream(const std::string& name, std::unique_ptr<TfileStreamX>& stream) {
    return streamOrNone(stream, [&] { return TfileStreamX::openRead(name, -1); });
}

bool openFileStreamChars(const TUnicodeCharArray& name, std::unique_ptr<TfileStreamX>& stream) {
    return openFileStream(unicodeCharsToUtf8(name), stream);
}

bool canOpenForRead(const std::string& name) {
    try {
        TfileStreamX::openRead(name, 0);
        return true;
    } catch (...) {
        return false;
    }
}

void setFileReadableAsker(TfileReadableAsker asker) { fileReadableAsker = asker; }

bool askFileReadable(const std::string& name) { return fileReadableAsker ? fileReadableAsker(name) : false; }

// ---- files ----

bool fileExists(const std::string& path) {
    if (path.empty()) return false;
    struct stat st {};
    return ::stat(systemPath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool fileExistsW(const std::u16string& path) { return fileExists(toUtf8(path)); }

bool fileExistsWithExt(const std::string& path, const std::string& ext) {
    return hasFileExt(path, ext) && fileExists(path);
}

bool fileExistsOut(const std::string& path, std::string& found) {
    const bool exists = fileExists(path);
    found = exists ? path : std::string();
    return exists;
}

bool createEmptyFile(const std::string& path) {
    if (path.empty()) return false;
    int error = 0;
    const int fd = TFileStream::openFileHandle(systemPath(path), fmCreate, error);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool ensureFileExists(const std::string& path) { return fileExists(path) || createEmptyFile(path); }

bool canCreateFile(const std::string& path) {
    if (!createEmptyFile(path)) return false;
    deleteFile(path);
    return true;
}

bool deleteFile(const std::string& path) {
    if (path.empty()) return true;
    return ::unlink(systemPath(path).c_str()) == 0;
}

bool deleteFileW(const std::u16string& path) { return deleteFile(toUtf8(path)); }

bool deleteFileIfExists(const std::string& path) { return fileExists(path) && deleteFile(path); }

bool renameFile(const std::string& oldName, const std::string& newName) {
    if (oldName.empty() || newName.empty()) return false;
    const std::string a = systemPath(oldName);
    const std::string b = systemPath(newName);
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace rename: a hard link refuses an existing target just
    // as atomically; where there are no hard links (or for a folder), test, then rename.
    if (::link(a.c_str(), b.c_str()) == 0) {
        if (::unlink(a.c_str()) == 0) return true;
        ::unlink(b.c_str());  // the old name stays the only one
        return false;
    }
    if (errno == EEXIST) return false;
    struct stat st {};
    if (::lstat(b.c_str(), &st) == 0) return false;
    return ::rename(a.c_str(), b.c_str()) == 0;
}

bool renameFileW(const std::u16string& oldName, const std::u16string& newName) {
    return renameFile(toUtf8(oldName), toUtf8(newName));
}

bool moveFile(const std::string& oldName, const std::string& newName) {
    if (renameFile(oldName, newName)) return true;
    if (!copyFile(oldName, newName)) return false;
    deleteFile(oldName);
    return true;
}

bool moveFileW(const std::u16string& oldName, const std::u16string& newName) {
    return moveFile(toUtf8(oldName), toUtf8(newName));
}

bool moveFileBetween(const std::string& srcFolder, const std::string& dstFolder, const std::string& name) {
    return moveFile(joinStoredName(srcFolder, name), joinStoredName(dstFolder, name));
}

bool moveFileBetweenW(const std::u16string& srcFolder, const std::u16string& dstFolder, const std::u16string& name) {
    return moveFileBetween(toUtf8(srcFolder), toUtf8(dstFolder), toUtf8(name));
}

bool moveFileIfExists(const std::string& srcFolder, const std::string& dstFolder, const std::string& name) {
    if (!fileExists(joinStoredName(srcFolder, name))) return false;
    return moveFileBetween(srcFolder, dstFolder, name);
}

void moveFiles(const std::string& srcFolder, const std::string& dstFolder, const TStringList& names) {
    for (int32_t i = 0; i < names.count(); ++i) moveFileBetween(srcFolder, dstFolder, names[i]);
}

bool copyFile(const std::string& src, const std::string& dst) {
    if (src.empty() || dst.empty()) return false;
    requireNoParentStep(src);
    requireNoParentStep(dst);
    const std::string s = systemPath(src);
    const std::string d = systemPath(dst);
    int error = 0;
    const int in = TFileStream::openFileHandle(s, fmOpenRead | fmShareDenyWrite, error);
    if (in < 0) return false;
    struct stat sst {};
    struct stat dst_st {};
    if (::fstat(in, &sst) != 0 ||
        (::stat(d.c_str(), &dst_st) == 0 && dst_st.st_dev == sst.st_dev && dst_st.st_ino == sst.st_ino)) {
        ::close(in);  // never copy a file onto itself: emptying the target would lose it
        return false;
    }
    const int out = TFileStream::openFileHandle(d, fmCreate, error);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    std::vector<char> buf(1 << 16);
    for (;;) {
        const ssize_t r = ::read(in, buf.data(), buf.size());
        if (r < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (r == 0) break;
        if (!writeAll(out, buf.data(), static_cast<size_t>(r))) {
            ok = false;
            break;
        }
    }
    if (ok) {
        ::fchmod(out, sst.st_mode & 07777);
        const struct timespec times[2] = {sst.st_atim, sst.st_mtim};
        ::futimens(out, times);
    }
    ok = (::close(out) == 0) && ok;
    ::close(in);
    if (!ok) ::unlink(d.c_str());
    return ok;
}

bool copyFileW(const std::u16string& src, const std::u16string& dst) { return copyFile(toUtf8(src), toUtf8(dst)); }

void copyFiles(const std::string& srcFolder, const std::string& dstFolder, const TStringList& names) {
    for (int32_t i = 0; i < names.count(); ++i)
        copyFile(joinStoredName(srcFolder, names[i]), joinStoredName(dstFolder, names[i]));
}

bool copyFileIfMissing(const std::string& src, const std::string& dst) {
    if (fileExists(dst)) return false;
    return copyFile(src, dst);
}

int32_t fileSize(const std::string& path) {
    if (path.empty()) return -1;
    const std::vector<Entry> m = matchMask(path);
    if (m.empty()) return -1;
    return static_cast<int32_t>(static_cast<uint32_t>(m.front().size));
}

int32_t fileSizeW(const std::u16string& path) { return fileSize(toUtf8(path)); }

double fileCreationTime(const std::string& path) {
    if (path.empty()) return 0;
    const std::vector<Entry> m = matchMask(path);
    if (m.empty()) return 0;
    const std::string m0 = systemPath(path);
    const size_t cut = lastDelimiter(m0);
    const std::string full = (cut == std::string::npos ? std::string() : m0.substr(0, cut + 1)) + m.front().name;
    struct statx sx {};
    struct timespec t = m.front().st.st_mtim;
    if (::statx(AT_FDCWD, full.c_str(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME)) {
        t.tv_sec = sx.stx_btime.tv_sec;
        t.tv_nsec = sx.stx_btime.tv_nsec;
    }
    struct tm local {};
    const time_t secs = t.tv_sec;
    localtime_r(&secs, &local);
    const double seconds = static_cast<double>(secs + local.tm_gmtoff) + t.tv_nsec / 1e9;
    return seconds / 86400.0 + 25569.0;  // the Unix epoch is day 25569 of the date-time scale
}

bool sameStreamContent(const TMemoryStream* a, const TMemoryStream* b) {
    if (!a && !b) return true;
    if (!a || !b) return false;
    if (a->byteCount() != b->byteCount()) return false;
    if (a->byteCount() == 0) return true;
    return std::equal(a->memory(), a->memory() + a->byteCount(), b->memory());
}

namespace {

// The full size of the first entry the path matches; -1 for none.
int64_t sameContentFileSize(const std::string& path) {
    if (path.empty()) return -1;
    const std::vector<Entry> m = matchMask(path);
    return m.empty() ? -1 : m.front().size;
}

}  // namespace

// Files of any size are compared a block at a time, so that two large files cost two blocks of
// memory rather than their whole length.
bool sameFileContent(const std::string& a, const std::string& b) {
    const int64_t size = sameContentFileSize(a);
    if (size != sameContentFileSize(b)) return false;
    if (size == 0) return true;
    if (size < 0) return false;
    constexpr int64_t blockSize = 256 * 1024;
    try {
        const std::unique_ptr<TfileStreamX> fa = TfileStreamX::openRead(a, -1);
        const std::unique_ptr<TfileStreamX> fb = TfileStreamX::openRead(b, -1);
        std::vector<uint8_t> ba(static_cast<size_t>(std::min(blockSize, size)));
        std::vector<uint8_t> bb(ba.size());
        for (int64_t left = size; left > 0;) {
            const int64_t n = std::min(left, static_cast<int64_t>(ba.size()));
            // A file that cannot be read to its announced length counts as different.
            if (fa->read(ba.data(), n) != n || fb->read(bb.data(), n) != n) return false;
            if (!std::equal(ba.begin(), ba.begin() + n, bb.begin())) return false;
            left -= n;
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool sameFileContentW(const std::u16string& a, const std::u16string& b) {
    return sameFileContent(toUtf8(a), toUtf8(b));
}

std::unique_ptr<TMemoryStream> loadFileToMemory(const std::string& path) {
    auto ms = std::make_unique<TMemoryStream>();
    try {
        const std::unique_ptr<TfileStreamX> f = TfileStreamX::openRead(path, -1);
        ms->copyFrom(*f, 0);
        ms->setPosition(0);
    } catch (...) {
        ms->clear();
    }
    return ms;
}

bool writeBytesFileW(const std::string& bytes, const std::u16string& path) {
    int error = 0;
    const int fd = TFileStream::openFileHandle(systemPath(toUtf8(path)), fmCreate, error);
    if (fd < 0) return false;
    const bool ok = writeAll(fd, bytes.data(), bytes.size());
    ::close(fd);
    return ok;
}

// ---- one-piece text files ----

bool readFileText(const std::string& path, std::string& text) {
    text.clear();
    if (path.empty()) return false;
    try {
        const std::unique_ptr<TfileStreamX> f = TfileStreamX::openRead(path, -1);
        const int64_t n = f->size();
        if (n > 0) {
            text.resize(static_cast<size_t>(n));
            f->readBuffer(text.data(), n);
        }
        return true;
    } catch (...) {
        text.clear();
        return false;
    }
}

bool writeFileText(const std::string& text, const std::string& path) {
    try {
        const std::unique_ptr<TfileStreamX> f = TfileStreamX::create(path, -1);
        if (!text.empty()) f->writeBuffer(text.data(), static_cast<int64_t>(text.size()));
        return true;
    } catch (...) {
        return false;
    }
}

void readFirstLine(const std::string& path, std::string& line) {
    line.clear();
    if (!fileExists(path)) return;
    TvxStringList list;
    list.loadFromFile(path);
    if (list.count() > 0) line = list[0];
}

void writeOneLineFile(const std::string& path, const std::string& line) {
    deleteFileIfExists(path);
    TvxStringList list;
    list.add(line);
    list.saveToFile(path);
}

// ---- folders ----

bool directoryExists(const std::string& path) {
    if (path.empty()) return false;
    struct stat st {};
    return ::stat(systemPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool directoryExistsW(const std::u16string& path) { return directoryExists(toUtf8(path)); }

bool directoryExistsChars(const TUnicodeCharArray& path) { return directoryExists(unicodeCharsToUtf8(path)); }

bool createFolder(const std::string& path) {
    const std::string p = excludeTrailingBackslash(path);
    if (p.empty()) return false;
    return ::mkdir(systemPath(p).c_str(), 0777) == 0;
}

bool createFolderW(const std::u16string& path) { return createFolder(toUtf8(path)); }

bool ensureDirectory(const std::string& path) { return directoryExists(path) || createFolder(path); }

bool forceFolders(const std::string& path) {
    requireNoParentStep(path);
    const std::string p = excludeTrailingBackslash(path);
    if (p.empty() || directoryExists(p)) return true;
    const std::string parent = extractPath(p);
    if (parent == p) return true;  // a drive or the root
    if (!parent.empty() && !forceFolders(parent)) return false;
    return createFolder(p);
}

bool forceFoldersW(const std::u16string& path) { return forceFolders(toUtf8(path)); }

bool removeFolder(const std::string& path) {
    if (!directoryExists(path)) return false;
    // A link to a folder goes itself; what it points to stays untouched.
    const std::string own = systemPath(excludeTrailingBackslash(path));
    struct stat st {};
    if (::lstat(own.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return ::unlink(own.c_str()) == 0;
    deleteFolderContents(path);
    return ::rmdir(systemPath(excludeTrailingBackslash(path)).c_str()) == 0;
}

bool removeFolderW(const std::u16string& path) { return removeFolder(toUtf8(path)); }

bool deleteFolderContents(const std::string& path) {
    const std::string folder = includeTrailingDelimiter(systemPath(path));
    std::vector<Entry> entries;
    if (!readFolder(folder, entries) || entries.empty()) return directoryExists(path);
    int32_t failures = 0;
    for (const Entry& e : entries) {
        const std::string full = folder + e.name;
        if (e.isDir && !e.isLink) {
            if (e.readOnly) ::chmod(full.c_str(), (e.st.st_mode & 07777) | S_IWUSR);
            if (!removeFolder(full)) ++failures;
        } else if (::unlink(full.c_str()) != 0) {
            ++failures;  // a link is removed, never followed
        }
    }
    return failures == 0;
}

bool deleteFolderContentsW(const std::u16string& path) { return deleteFolderContents(toUtf8(path)); }

bool folderIsEmpty(const std::string& path) {
    std::vector<Entry> entries;
    readFolder(systemPath(path), entries);
    return entries.empty();
}

bool folderIsWritable(const std::string& path) {
    if (!directoryExists(path)) return false;
    return canCreateFile(includeTrailingDelimiter(path) + "_1c_");
}

int32_t countFiles(const std::string& mask) {
    int32_t n = 0;
    for (const Entry& e : matchMask(mask))
        if (!e.isDir && !e.hidden) ++n;
    return n;
}

bool fewerFilesThan(const std::string& mask, int32_t n) {
    if (mask.empty()) return true;
    int32_t found = 0;
    for (const Entry& e : matchMask(mask)) {
        if (found >= n) break;
        if (!e.isDir && !e.hidden) ++found;
    }
    return found < n;
}

namespace {

int64_t folderSizeOf(const std::string& folder) {
    std::vector<Entry> entries;
    bool allLooked = true;
    if (!readFolder(folder, entries, &allLooked) || !allLooked) return -1;
    int64_t total = 0;
    for (const Entry& e : entries) {
        if (e.isLink && e.isDir) continue;  // a link to a folder is not part of the tree
        if (e.isDir) {
            const int64_t sub = folderSizeOf(includeTrailingDelimiter(folder) + e.name);
            if (sub < 0) return -1;
            total += sub;
        } else if (!e.isLink || S_ISREG(e.st.st_mode)) {
            total += e.size;
        }
    }
    return total;
}

}  // namespace

int64_t folderSize(const std::string& path) {
    try {
        if (!directoryExists(path)) return -1;
        return folderSizeOf(systemPath(path));
    } catch (...) {
        return -1;
    }
}

int64_t diskFreeBytes(const std::string& path) {
    struct statvfs vs {};
    std::string p = systemPath(path);
    if (!p.empty() && ::statvfs(p.c_str(), &vs) == 0)
        return static_cast<int64_t>(vs.f_bavail) * static_cast<int64_t>(vs.f_frsize);
    // A path that does not exist yet: ask for the nearest folder above it that does.
    if (p.size() < 2) return -1;
    for (;;) {
        const std::string parent = extractPath(excludeTrailingBackslash(p));
        if (parent.empty() || parent == p) return -1;
        p = parent;
        if (::statvfs(p.c_str(), &vs) == 0)
            return static_cast<int64_t>(vs.f_bavail) * static_cast<int64_t>(vs.f_frsize);
    }
}

void currentDirectoryChars(TUnicodeCharArray& path) {
    std::vector<char> buf(4096);
    while (!::getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE) {
            path.clear();
            return;
        }
        buf.resize(buf.size() * 2);
    }
    path = utf8ToUnicodeChars(buf.data());
}

bool setCurrentDirectoryW(const std::u16string& path) {
    const std::string p = toUtf8(path);
    return !p.empty() && ::chdir(systemPath(p).c_str()) == 0;
}

bool setCurrentDirectoryChars(const TUnicodeCharArray& path) { return setCurrentDirectoryW(unicodeCharsToWide(path)); }

void uniqueFileName(const std::string& path, std::string& name) {
    if (!fileExists(path)) {
        name = path;
        return;
    }
    const std::string dir = extractPath(path);
    const std::string base = extractBaseName(path);
    const std::string ext = extractExtLower(path);
    for (int32_t n = 2;; ++n) {
        name = dir + base + std::to_string(n) + "." + ext;
        if (!fileExists(name)) return;
    }
}

void uniqueFolderNameW(const std::u16string& path, std::u16string& name) {
    if (!directoryExistsW(path)) {
        name = path;
        return;
    }
    for (int32_t n = 2;; ++n) {
        name = path + toWide(std::to_string(n));
        if (!directoryExistsW(name)) return;
    }
}

// ---- paths ----

bool isPathDelimiter(char16_t ch) { return isDelim(ch); }

std::string includeTrailingDelimiter(const std::string& path, bool /*slash*/) {
    // "/" is the delimiter of the system, so both forms end with it.
    if (path.empty() || endsWithDelim(path)) return path;
    return path + pathDelimiter;
}

std::u16string includeTrailingDelimiterW(const std::u16string& path, bool /*slash*/) {
    if (path.empty() || endsWithDelim(path)) return path;
    return path + char16_t(pathDelimiter);
}

TUnicodeCharArray includeTrailingDelimiterChars(const TUnicodeCharArray& path, bool /*slash*/) {
    TUnicodeCharArray out = path;
    if (!out.empty() && !isDelim(out.back())) out.push_back(char16_t(pathDelimiter));
    return out;
}

std::string excludeTrailingBackslash(const std::string& path) {
    if (path.size() > 1 && endsWithDelim(path)) return path.substr(0, path.size() - 1);
    return path;  // the root "/" stays the root
}

std::u16string excludeTrailingBackslashW(const std::u16string& path) {
    if (path.size() > 1 && endsWithDelim(path)) return path.substr(0, path.size() - 1);
    return path;
}

std::string extractPath(const std::string& path) {
    const size_t i = lastDelimiter(path);
    return i == std::string::npos ? std::string() : path.substr(0, i + 1);
}

std::u16string extractPathW(const std::u16string& path) {
    const size_t i = lastDelimiter(path);
    return i == std::u16string::npos ? std::u16string() : path.substr(0, i + 1);
}

std::string extractName(const std::string& path) {
    const size_t i = lastDelimiter(path);
    return i == std::string::npos ? path : path.substr(i + 1);
}

std::u16string extractNameW(const std::u16string& path) {
    const size_t i = lastDelimiter(path);
    return i == std::u16string::npos ? path : path.substr(i + 1);
}

std::string extractBaseName(const std::string& path) {
    const std::string name = extractName(path);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return name;
    return name.substr(0, dot);
}

std::u16string extractBaseNameW(const std::u16string& path) { return toWide(extractBaseName(toUtf8(path))); }

std::string extractExtLower(const std::string& path) {
    const std::string name = extractName(path);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    return lowerAsciiStr(name.substr(dot + 1));
}

std::u16string extractExtLowerW(const std::u16string& path) { return toWide(extractExtLower(toUtf8(path))); }

std::string extractExtLowerChars(const TUnicodeCharArray& name) {
    size_t start = 0;
    for (size_t i = name.size(); i-- > 0;)
        if (name[i] == '.') {
            start = i + 1;
            break;
        }
    std::string out;
    for (size_t i = start; i < name.size(); ++i) {
        if (name[i] >= 128) return {};
        out += lowerAscii(static_cast<char>(name[i]));
    }
    return out;
}

TUnicodeCharArray extractDirChars(const TUnicodeCharArray& path, bool keepDelimiter) {
    const std::u16string s(path.begin(), path.end());
    const size_t i = lastDelimiter(s);
    if (i == std::u16string::npos) return {};
    size_t len = i + 1;
    if (!keepDelimiter && isDelim(s[i]) && i >= 2 && !isDelim(s[i - 1]) &&
        !(i - 1 == 1 && s[1] == ':' && isAsciiLetter(s[0])))
        len = i;
    return TUnicodeCharArray(path.begin(), path.begin() + static_cast<ptrdiff_t>(len));
}

std::string parentFolder(const std::string& path) { return extractPath(excludeTrailingBackslash(path)); }

std::string lastPathParts(const std::string& path, int32_t n) {
    if (n < 1 || path.empty()) return {};
    size_t end = path.size();
    int32_t found = 0;
    size_t start = 0;
    while (end > 0) {
        while (end > 0 && isDelim(path[end - 1])) --end;  // skip delimiters after a component
        if (end == 0) break;
        size_t b = end;
        while (b > 0 && !isDelim(path[b - 1])) --b;
        start = b;
        if (++found == n) return path.substr(start);
        end = b;
    }
    size_t first = 0;
    while (first < path.size() && isDelim(path[first])) ++first;
    return path.substr(first);
}

std::string pathAfterBase(const std::string& path, const std::string& base) {
    return base.size() >= path.size() ? std::string() : path.substr(base.size());
}

std::string backslashesToSlashes(const std::string& path) {
    std::string s = path;
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

bool hasFileExt(const std::string& path, const std::string& ext) {
    if (path.empty() || ext.empty()) return false;
    if (lowerAscii(path.back()) != ext.back()) return false;
    return extractExtLower(path) == ext;
}

bool hasFileExtW(const TUnicodeCharArray& name, const std::string& ext) {
    if (name.size() <= ext.size()) return false;
    if (name[name.size() - ext.size() - 1] != '.') return false;
    return extractExtLowerChars(name) == ext;
}

void ensureFileExt(std::string& path, const std::string& ext) {
    if (path.empty() || extractExtLower(path) == lowerAsciiStr(ext)) return;
    if (path.back() == '.')
        path += ext;
    else
        path += "." + ext;
}

std::string changeFileExt(const std::string& path, const std::string& ext) {
    return extractPath(path) + extractBaseName(path) + "." + ext;
}

bool isBareFileName(const std::string& name) {
    if (name.size() < 3) return false;
    if (name.find_first_of("/\\#?!") != std::string::npos) return false;
    const size_t dot = name.find('.', 1);
    return dot != std::string::npos && dot < name.size() - 1;
}

bool hasParentStep(const std::string& path) {
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !isDelim(path[i])) continue;
        if (i - start == 2 && path[start] == '.' && path[start + 1] == '.') return true;
        start = i + 1;
    }
    return false;
}

bool nameLeavesFolder(const std::string& name) {
    if (!name.empty() && isDelim(name[0])) return true;
    if (name.size() >= 2 && name[1] == ':' && isAsciiLetter(name[0])) return true;
    return hasParentStep(name);
}

std::string joinStoredName(const std::string& folder, const std::string& name) {
    if (nameLeavesFolder(name)) raiseInvalidName(name);
    return folder + name;
}

bool samePathText(const std::string& a, const std::string& b) { return textEquals(a, b); }

bool samePath(const std::string& a, const std::string& b) {
    return samePathText(includeTrailingDelimiter(systemPath(a)), includeTrailingDelimiter(systemPath(b)));
}

bool samePathChars(const TUnicodeCharArray& a, const TUnicodeCharArray& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upperCaseUnit(a[i]) != upperCaseUnit(b[i])) return false;
    return true;
}

bool sameLastName(const std::string& a0, const std::string& b0) {
    const std::string a = lowerAsciiStr(excludeTrailingBackslash(systemPath(a0)));
    const std::string b = lowerAsciiStr(excludeTrailingBackslash(systemPath(b0)));
    if (a.empty() || b.empty()) return false;
    const size_t n = std::min(a.size(), b.size());
    for (size_t k = 1; k <= n; ++k) {
        const char ca = a[a.size() - k];
        if (ca != b[b.size() - k]) return false;
        if (ca == '/') return true;
    }
    return true;
}

// ---- listings ----

void listFiles(const std::string& mask, TStringList& list) {
    for (const Entry& e : matchMask(mask))
        if (!e.isDir) list.add(e.name);
}

std::unique_ptr<TStringList> newFileList(const std::string& mask) {
    auto list = std::make_unique<TStringList>();
    listFiles(mask, *list);
    return list;
}

void listFilesW(const std::u16string& mask, TWideStringList& list) {
    for (const Entry& e : matchMask(toUtf8(mask)))
        if (!e.isDir) list.add(toWide(e.name));
}

namespace {

// Visible sub-folders of a folder; links to folders only when followLinks is set.
std::vector<std::string> subfolderNames(const std::string& path, bool followLinks) {
    std::vector<std::string> out;
    std::vector<Entry> entries;
    readFolder(systemPath(path), entries);
    for (const Entry& e : entries)
        if (e.isDir && !e.hidden && (followLinks || !e.isLink)) out.push_back(e.name);
    return out;
}

}  // namespace

std::unique_ptr<TStringList> listSubfolders(const std::string& path) {
    auto list = std::make_unique<TStringList>();
    for (const std::string& name : subfolderNames(path, true)) list->add(name);
    return list;
}

void listSubfoldersW(const std::u16string& path, TWideStringList& list) {
    for (const std::string& name : subfolderNames(toUtf8(path), true)) list.add(toWide(name));
}

bool findFirstMatch(const std::string& folder, const std::string& mask, std::string& path) {
    const std::vector<Entry> m = matchMask(folder + mask);
    if (m.empty()) {
        path.clear();
        return false;
    }
    path = folder + m.front().name;
    return true;
}

bool findFirstMatchW(const std::u16string& folder, const std::u16string& mask, std::u16string& path) {
    std::string p;
    const bool found = findFirstMatch(toUtf8(folder), toUtf8(mask), p);
    path = toWide(p);
    return found;
}

void findFilesInTree(const std::string& root, const std::string& mask, TStringList& folders, TStringList& names) {
    std::vector<std::string> tree{includeTrailingDelimiter(root)};
    for (size_t i = 0; i < tree.size(); ++i)
        for (const std::string& sub : subfolderNames(tree[i], false)) tree.push_back(tree[i] + sub + pathDelimiter);
    const bool all = mask == "*";
    for (const std::string& folder : tree)
        for (const Entry& e : matchMask(folder + mask)) {
            if (e.isDir && !all) continue;
            folders.add(folder);
            names.add(e.name);
        }
}

void listFilesRelative(const std::string& root, const std::string& mask, TStringList& list) {
    TStringList folders;
    TStringList names;
    findFilesInTree(root, mask, folders, names);
    const std::string base = includeTrailingDelimiter(root);
    for (int32_t i = 0; i < names.count(); ++i) list.add(pathAfterBase(folders[i], base) + names[i]);
}

bool findFileInTree(const std::string& root, const std::string& name, std::string& path) {
    TStringList folders;
    TStringList names;
    findFilesInTree(root, name, folders, names);
    if (names.isEmpty()) {
        path.clear();
        return false;
    }
    path = folders[0] + names[0];
    return true;
}

void renameAllToIds(const std::string& root, const std::string& ext) {
    TStringList folders;
    TStringList names;
    findFilesInTree(root, "*." + ext, folders, names);
    for (int32_t i = 0; i < names.count(); ++i)
        renameFile(folders[i] + names[i], folders[i] + newUniqueId() + "." + ext);
}

void makeIdNamesUnique(const std::string& root, const std::string& ext) {
    TStringList folders;
    TStringList names;
    findFilesInTree(root, "*." + ext, folders, names);
    TuniqueStringList seen;
    for (int32_t i = 0; i < names.count(); ++i) {
        const std::string& name = names[i];
        if (name.size() == ext.size() + 37) {
            const int32_t before = seen.count();
            seen.add(name);
            if (seen.count() > before) continue;
        }
        const std::string fresh = newUniqueId() + "." + ext;
        renameFile(folders[i] + name, folders[i] + fresh);
        seen.add(fresh);
    }
}

// ---- folder copies ----

namespace {

enum class Conflict { resolved, tryNext, failed };

std::string attemptSuffix(int32_t attempt) { return attempt == 0 ? std::string() : std::to_string(attempt); }

Conflict resolveConflict(const std::string& e, const std::string& dstD, uint8_t mode, int32_t attempt) {
    const std::string ext = extractExtLower(e);
    if (mode == 1 || mode == 2) {
        const std::string keep = dstD + "replaced" + attemptSuffix(attempt);
        if (directoryExists(keep)) {
            std::string kept;
            for (const Entry& m : matchMask(includeTrailingDelimiter(keep) + "*." + ext))
                if (!m.isDir) {
                    kept = includeTrailingDelimiter(keep) + m.name;
                    break;
                }
            if (!kept.empty() && sameFileContent(e, kept)) {
                deleteFile(e);  // its content is kept already
                return Conflict::resolved;
            }
            return Conflict::tryNext;
        }
        createFolder(keep);
        const std::string name = mode == 1 ? extractName(e) : newUniqueId() + "." + ext;
        // When the file cannot be put aside it must not be replaced.
        return moveFile(e, includeTrailingDelimiter(keep) + name) ? Conflict::resolved : Conflict::failed;
    }
    if (mode == 3) {
        const std::string keep = e + ".replaced" + attemptSuffix(attempt);
        if (fileExists(keep)) {
            if (sameFileContent(e, keep)) {
                deleteFile(e);
                return Conflict::resolved;
            }
            return Conflict::tryNext;
        }
        return renameFile(e, keep) ? Conflict::resolved : Conflict::failed;
    }
    return Conflict::failed;
}

struct FolderId {
    dev_t dev;
    ino_t ino;
    bool operator<(const FolderId& o) const { return dev != o.dev ? dev < o.dev : ino < o.ino; }
};

bool folderId(const std::string& path, FolderId& id) {
    struct stat st {};
    if (::stat(systemPath(path).c_str(), &st) != 0) return false;
    id = {st.st_dev, st.st_ino};
    return true;
}

// The resolved form of a path (links followed), with a trailing "/"; empty when it cannot be had.
std::string resolvedFolder(const std::string& path) {
    char* r = ::realpath(systemPath(path).c_str(), nullptr);
    if (!r) return {};
    std::string out = includeTrailingDelimiter(r);
    std::free(r);
    return out;
}

// Whether the file at path, a symbolic link, resolves to a file inside the resolved folder root.
bool linkStaysInside(const std::string& path, const std::string& root) {
    if (root.empty()) return false;
    char* r = ::realpath(systemPath(path).c_str(), nullptr);
    if (!r) return false;
    const std::string target = r;
    std::free(r);
    return target.size() > root.size() && target.compare(0, root.size(), root) == 0;
}

// Returns true when every file of the tree was copied or was already there. targets holds the
// destination folders of this copy, which are never copied again (a target inside the source).
// root is the resolved top folder of the copy: a link to a file outside it is left out.
bool copyTree(const std::string& src, const std::string& dst, uint8_t mode, int32_t depth, std::set<FolderId>& targets,
              const std::string& root) {
    const bool dstExisted = directoryExists(dst);
    if (!dstExisted && !createFolder(dst)) return false;
    FolderId id{};
    if (folderId(dst, id)) targets.insert(id);
    const std::string srcD = includeTrailingDelimiter(src);
    const std::string dstD = includeTrailingDelimiter(dst);
    bool ok = true;
    for (const Entry& f : matchMask(srcD + "*.*")) {
        if (f.isDir) continue;
        const std::string s = srcD + f.name;
        if (f.isLink && !linkStaysInside(s, root)) continue;
        const std::string d = dstD + f.name;
        if (mode == 0) {
            ok = copyFile(s, d) && ok;
            continue;
        }
        std::string e;
        if (dstExisted && fileExists(d)) {
            e = d;
        } else if (mode == 2 && depth > 0) {
            for (const Entry& m : matchMask(dstD + "*." + extractExtLower(s)))
                if (!m.isDir) {
                    e = dstD + m.name;
                    break;
                }
        }
        if (e.empty()) {
            ok = copyFile(s, d) && ok;
            continue;
        }
        if (sameFileContent(s, e)) continue;
        Conflict c = Conflict::tryNext;
        for (int32_t attempt = 0; c == Conflict::tryNext; ++attempt) c = resolveConflict(e, dstD, mode, attempt);
        if (c == Conflict::resolved)
            ok = copyFile(s, d) && ok;
        else
            ok = false;
    }
    for (const std::string& name : subfolderNames(src, false)) {
        FolderId sub{};
        if (folderId(srcD + name, sub) && targets.count(sub)) continue;
        ok = copyTree(srcD + name, dstD + name, mode, depth + 1, targets, root) && ok;
    }
    return ok;
}

bool copyTreeTop(const std::string& src, const std::string& dst, uint8_t mode, int32_t depth) {
    std::set<FolderId> targets;
    return copyTree(src, dst, mode, depth, targets, resolvedFolder(src));
}

}  // namespace

void copyFolderTree(const std::string& src, const std::string& dst, uint8_t mode, int32_t depth) {
    copyTreeTop(src, dst, mode, depth);
}

void copyFolderTreeW(const std::u16string& src, const std::u16string& dst, uint8_t mode, int32_t depth) {
    copyTreeTop(toUtf8(src), toUtf8(dst), mode, depth);
}

bool resolveCopyConflictW(const std::u16string& existing, const std::u16string& dstFolder, uint8_t mode,
                          int32_t attempt) {
    return resolveConflict(toUtf8(existing), includeTrailingDelimiter(toUtf8(dstFolder)), mode, attempt) ==
        Conflict::resolved;
}

void copySubfolderW(const std::u16string& src, const std::u16string& dst, const std::u16string& name, int32_t depth,
                    uint8_t mode) {
    const std::string n = toUtf8(name);
    copyFolderTree(joinStoredName(includeTrailingDelimiter(toUtf8(src)), n),
                   joinStoredName(includeTrailingDelimiter(toUtf8(dst)), n), mode, depth);
}

void copyFolderOverwrite(const std::string& src, const std::string& dst) { copyTreeTop(src, dst, 0, 0); }

bool moveFolderContents(const std::string& src, const std::string& dst) {
    // The source is emptied only when everything arrived.
    if (!copyTreeTop(src, dst, 0, 0)) return false;
    return deleteFolderContents(src);
}

bool moveFolderW(const std::u16string& src, const std::u16string& dst, uint8_t mode) {
    if (!copyTreeTop(toUtf8(src), toUtf8(dst), mode, 0)) return false;
    return removeFolderW(src);
}

// ---- file dialog filters ----

std::string allFilesFilter() { return "All files (*.*)|*.*"; }

std::string filterForExt(const std::string& ext) { return "*." + ext + "|*." + ext + "|" + allFilesFilter(); }

}  // namespace trevix
