// The document library's folders, paths and doc files: where a doc file lives among the twenty
// library folders, how a canonical doc path finds its real file, and the creating, opening,
// replacing, moving and copying of doc files. The open docs themselves are the model's
// (vxDocLibraryBase.h).
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxDocLibraryBase.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxStringLists.h"
#include "trevix/foundation/vxUsedFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trevix {

std::function<bool(int64_t written)> docFileWriteProbe;

namespace {

TdocLibraryMaker libraryMaker = nullptr;

constexpr int32_t firstFolderLimit = 16000;
constexpr int32_t folderLimitStep = 8000;
constexpr int32_t lastFolderLimit = 128000;
constexpr size_t docIdLength = 36;

// The number of files in a folder, counting stops at the limit; a missing folder holds none.
int32_t countFilesUpTo(const std::string& folder, int32_t limit) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int32_t n = 0;
    while (n < limit) {
        const dirent* e = ::readdir(dir);
        if (!e) break;
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        bool isFile = e->d_type == DT_REG;
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st {};
            isFile = ::stat((folder + e->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
        }
        if (isFile) ++n;
    }
    ::closedir(dir);
    return n;
}

std::unique_ptr<TvxFile> fileOver(std::unique_ptr<TfileStreamX> stream) {
    return std::make_unique<TvxFile>(stream.release());
}

// Writes all bytes to a descriptor in pieces; the test probe may stop it half-way.
bool writeAll(int fd, const uint8_t* p, int64_t count) {
    constexpr int64_t chunk = 1 << 16;
    int64_t done = 0;
    while (done < count) {
        const int64_t n = std::min(chunk, count - done);
        if (docFileWriteProbe && !docFileWriteProbe(done)) return false;
        const ssize_t w = ::write(fd, p + done, static_cast<size_t>(n));
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += w;
    }
    return true;
}

}  // namespace

void setDocLibraryMaker(TdocLibraryMaker maker) { libraryMaker = maker; }
TdocLibraryMaker docLibraryMaker() { return libraryMaker; }

// ---- Paths ------------------------------------------------------------------------------------

// Ids and leaf names come from docs: joinStoredName refuses one that would leave its folder.
std::string Tvx::embDocPath(const std::string& id) const { return joinStoredName(embFocsDir(), id + ".fc"); }

std::string Tvx::docFilePath(const std::string& id, bool embedded) const {
    return embedded ? embDocPath(id) : libDocPath(id);
}

std::string Tvx::leafFilePath(const std::string& name) const {
    return joinStoredName(extractExtLower(name) == "fc" ? embFocsDir() : imgLeavesDir(), name);
}

std::string Tvx::docIdOfPath(const std::string& path) {
    std::string id = extractBaseName(path);
    id.resize(docIdLength, ' ');
    return id;
}

bool Tvx::libFolderOfPath(const std::string& path, int32_t& n) const {
    n = 0;
    const std::string p = libFocsDir();  // ends with the delimiter
    const size_t l = p.size();
    if (userDir.empty() || path.size() < l + 2 || path.compare(0, l - 1, p, 0, l - 1) != 0) return false;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const char c = path[l - 1];
    if (c == '/') {
        n = 1;
    } else if (isDigit(c) && path.size() > l && path[l] == '/') {
        n = c - '0';
    } else if (isDigit(c) && path.size() > l + 1 && isDigit(path[l]) && path[l + 1] == '/') {
        n = 10 * (c - '0') + (path[l] - '0');
    }
    // Only the twenty library folders count ("LibFocs0/" and "LibFocs21/" are none of them).
    if (n < 1 || n > libraryFolderCount) n = 0;
    return n != 0;
}

bool Tvx::isInLibFolder(const std::string& path) const {
    int32_t n = 0;
    return libFolderOfPath(path, n);
}

bool Tvx::isInEmbFocs(const std::string& path) const {
    const std::string folder = embFocsDir();
    return !userDir.empty() && path.compare(0, folder.size(), folder) == 0;
}

std::string Tvx::pathInFolder(const std::string& path, int32_t n) const { return libraryFolder(n) + extractName(path); }

std::string Tvx::pathInCurrentFolder(const std::string& path, int32_t n) const {
    return n == currentLibFolder ? path : pathInFolder(path, currentLibFolder);
}

std::string Tvx::resolveDocPath(const std::string& path) {
    if (path.empty()) return {};
    if (fileExists(path)) return path;
    int32_t n = 0;
    if (!libFolderOfPath(path, n)) return {};
    for (int32_t i = 1; i <= libraryFolderCount; ++i) {
        if (i == n) continue;
        const std::string candidate = pathInFolder(path, i);
        if (fileExists(candidate)) return candidate;
    }
    if (!directoryExists(userDir)) {
        frame_.showInformation("Close (Invalid Path)");
        throw EAbort();
    }
    return {};
}

bool Tvx::docExists(const std::string& path) {
    return docFileExistsAt(path) || (docLibrary && docLibrary->isCached(path));
}

std::string Tvx::findDocFile(const std::string& id) const {
    if (id.empty() || userDir.empty()) return {};
    auto* self = const_cast<Tvx*>(this);  // resolving only looks at the disk
    const std::string lib = libDocPath(id);
    if (!self->resolveDocPath(lib).empty()) return lib;
    const std::string emb = embDocPath(id);
    if (!self->resolveDocPath(emb).empty()) return emb;
    return {};
}

// ---- Folders ----------------------------------------------------------------------------------

void Tvx::chooseLibFolder() {
    for (int32_t limit = firstFolderLimit; limit <= lastFolderLimit; limit += folderLimitStep) {
        for (int32_t n = 1; n <= libraryFolderCount; ++n) {
            if (countFilesUpTo(libraryFolder(n), limit) < limit) {
                currentLibFolder = n;
                return;
            }
        }
    }
    currentLibFolder = 1;
}

void Tvx::nextLibFolder() {
    if (++currentLibFolder > libraryFolderCount) chooseLibFolder();
}

int32_t Tvx::countDocFiles() const {
    int32_t n = 0;
    for (int32_t i = 1; i <= libraryFolderCount; ++i) n += countFiles(libraryFolder(i) + "*.fc");
    return n;
}

bool Tvx::anyDocFile() const {
    for (int32_t i = 1; i <= libraryFolderCount; ++i)
        if (!fewerFilesThan(libraryFolder(i) + "*.fc", 1)) return true;
    return false;
}

std::unique_ptr<TstringListD> Tvx::allDocFileNames() const {
    auto list = std::make_unique<TstringListD>();
    for (int32_t i = 1; i <= libraryFolderCount; ++i) listFiles(libraryFolder(i) + "*.fc", *list);
    return list;
}

// ---- Doc files --------------------------------------------------------------------------------

std::unique_ptr<TvxFile> Tvx::createDocFile(const std::string& path) {
    if (!resolveDocPath(path).empty()) throw TvxException("duplicate denied", addMessage("duplicate denied", path));
    std::unique_ptr<TfileStreamX> stream;
    int32_t n = 0;
    if (libFolderOfPath(path, n)) {
        if (createFileStream(pathInCurrentFolder(path, n), stream)) return fileOver(std::move(stream));
        for (int32_t i = 1; i <= libraryFolderCount; ++i)
            if (i != currentLibFolder && createFileStream(pathInFolder(path, i), stream))
                return fileOver(std::move(stream));
    } else if (createFileStream(path, stream)) {
        return fileOver(std::move(stream));
    }
    reportError(0x32, " fileError ", path + " could not be created. Out of resources.");
    throw TvxException(path + " could not be created. Out of resources.");  // the report raised already
}

std::unique_ptr<TvxFile> Tvx::openDocFileRead(const std::string& path) {
    const std::string real = resolveDocPath(path);
    if (real.empty()) raiseMissingDocFile();
    return fileOver(TfileStreamX::openRead(real));
}

std::unique_ptr<TvxFile> Tvx::openDocFileWrite(const std::string& path) {
    const std::string real = resolveDocPath(path);
    if (real.empty()) raiseMissingDocFile();
    return fileOver(TfileStreamX::openWrite(real));
}

std::unique_ptr<TvxFile> Tvx::openDocFileReadWrite(const std::string& path) {
    const std::string real = resolveDocPath(path);
    if (real.empty()) raiseMissingDocFile();
    return fileOver(TfileStreamX::openReadWrite(real));
}

bool Tvx::replaceDocFile(const std::string& path, const void* bytes, int64_t count) {
    std::string real = resolveDocPath(path);
    if (real.empty()) {
        try {
            createDocFile(path);
        } catch (const EAbort&) {
            throw;
        } catch (...) {
            return false;
        }
        real = resolveDocPath(path);
        if (real.empty()) return false;
    }
    const std::string folder = extractPath(real);
    std::string tmp = folder + "." + extractName(real) + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        docWriteError = errno;
        return false;
    }
    // The first failing step names the reason; a probe that stops the write counts as a full disk.
    int error = 0;
    const auto step = [&error](bool done) {
        if (!done && error == 0) error = errno != 0 ? errno : ENOSPC;
        return done;
    };
    errno = 0;
    bool ok = step(writeAll(fd, static_cast<const uint8_t*>(bytes), count)) && step(::fsync(fd) == 0);
    ok = step(::close(fd) == 0) && ok;
    if (ok) {
        // The new file keeps the old one's permissions; mkstemp made it private.
        struct stat st {};
        if (::stat(real.c_str(), &st) == 0) ::chmod(tmp.c_str(), st.st_mode & 07777);
        ok = step(::rename(tmp.c_str(), real.c_str()) == 0);
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        docWriteError = error;
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

void Tvx::reportDocWriteFailure(const std::string& path) {
    const int32_t error = docWriteError != 0 ? docWriteError : ENOSPC;
    if (error == ENOSPC || error == EDQUOT || error == EFBIG) {
        addMessage(" fileError ", path);
        warnFreeSpace();
        return;
    }
    reportError(0x12, " fileError ",
                path + " cannot be replaced. It's probably used by another application." + std::to_string(error));
}

void Tvx::deleteDocFile(const std::string& path) {
    const std::string real = resolveDocPath(path);
    if (!real.empty()) deleteFile(real);
}

bool Tvx::renameDocFile(const std::string& path, const std::string& newPath) {
    const std::string real = resolveDocPath(path);
    if (real.empty()) return false;
    // A file of the new name in any library folder is another doc's (or this doc's original):
    // both files stay as they are.
    if (!resolveDocPath(newPath).empty()) return false;
    return renameFile(real, extractPath(real) + extractName(newPath));
}

bool Tvx::moveIntoLibrary(const std::string& source, const std::string& path) {
    const std::string name = extractName(path);
    if (moveFile(source, libraryFolder(currentLibFolder) + name)) return true;
    for (int32_t i = 1; i <= libraryFolderCount; ++i)
        if (i != currentLibFolder && moveFile(source, libraryFolder(i) + name)) return true;
    return false;
}

bool Tvx::copyDocFileFrom(const std::string& source, const std::string& path) {
    const std::string real = resolveDocPath(path);
    if (!real.empty()) return copyFile(source, real);
    int32_t n = 0;
    if (!libFolderOfPath(path, n)) return copyFile(source, path);
    if (copyFile(source, pathInCurrentFolder(path, n))) return true;
    for (int32_t i = 1; i <= libraryFolderCount; ++i)
        if (i != currentLibFolder && copyFile(source, pathInFolder(path, i))) return true;
    return false;
}

bool Tvx::moveDocFileFrom(const std::string& source, const std::string& path) {
    if (!copyDocFileFrom(source, path)) return false;
    deleteFile(source);
    return true;
}

bool Tvx::copyDocFileTo(const std::string& path, const std::string& target) {
    const std::string real = resolveDocPath(path);
    return !real.empty() && copyFile(real, target);
}

void Tvx::dropMissingFiles(TusedFiles& files) {
    const auto drop = [](TStringList& names, const std::string& folder) {
        for (int32_t i = names.count() - 1; i >= 0; --i)
            if (folder.empty() || nameLeavesFolder(names.get(i)) || !fileExists(folder + names.get(i)))
                names.deleteAt(i);
    };
    drop(files.embeddedDocs, embFocsDir());
    drop(files.imageLeaves, imgLeavesDir());
    drop(files.iconBitmaps, iconLibDir());
    drop(files.textureBitmaps, textureLibDir());
}

}  // namespace trevix

namespace trevix {

// ---- Help domain ------------------------------------------------------------------------------

std::string Tvx::helpPackagePath() const { return programDir() + "trevixHelp.cab"; }

std::string Tvx::helpDocId() { return docFileExistsAt(libDocPath(fixedHelpDocId)) ? fixedHelpDocId : std::string(); }

bool Tvx::isInstalled() const { return frame_.isInstalled(); }

}  // namespace trevix
