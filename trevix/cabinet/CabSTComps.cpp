#include "trevix/cabinet/CabSTComps.h"

#include "trevix/foundation/byteOrder.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxUnicode.h"

#include "trevix/cabinet/cabinetLib.h"

#include <gio/gio.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trevix {

uint8_t cabCompressionMode = 1;

namespace {

// ---- Error texts ------------------------------------------------------------------------------

enum : int32_t {
    fciOpenSource = 1,
    fciReadSource = 2,
    fciCreateCab = 6,
    fciCabLimit = 9,
};

enum : int32_t {
    fdiCabNotFound = 1,
    fdiNotCabinet = 2,
    fdiUnknownVersion = 3,
    fdiCorrupt = 4,
    fdiUnknownCompression = 6,
    fdiDecompressFailed = 7,
    fdiTargetFile = 8,
    fdiUnexpectedEof = 12,
};

std::string fciErrorText(int32_t code) {
    static const char* const texts[] = {"Error: None",           "Error: Open Source", "Error: Read Source",
                                        "Out Of Memory",         "Error: Tempfile",    "Unknown compression",
                                        "Error: Create cabfile", "Abort requested",    "Compressing failed",
                                        "CAB limit exceeded"};
    return code >= 0 && code <= 9 ? texts[code] : "FCI error";
}

std::string fdiErrorText(int32_t code) {
    static const char* const texts[] = {"Error: None",
                                        "Cabfile not found",
                                        "is not a Cabfile",
                                        "Unknown Cabfile version",
                                        "Corrupt Cabfile",
                                        "Out Of Memory",
                                        "Unknown compression",
                                        "Decompressing failed",
                                        "Destination write failure",
                                        "Reserve mismatch",
                                        "Next Cabvolume is wrong",
                                        "Abort requested",
                                        "Unexpected EOF"};
    return code >= 0 && code <= 12 ? texts[code] : "FDI error";
}

std::string hex4(int32_t value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(value) & 0xFFFFu);
    return buf;
}

std::string cabinetMessage(int32_t oper, int32_t type, bool fError, bool fci) {
    if (!fError) return fci ? "FCI error" : "FDI error";
    std::string text = (fci ? fciErrorText(oper) : fdiErrorText(oper)) + " [0x" + hex4(oper) + "]";
    if (type != 0) text += ".\r\n" + std::string(std::strerror(type)) + " [0x" + hex4(type) + "].";
    return text;
}

[[noreturn]] void raiseReader(int32_t code, int32_t osError = 0) { throw ESTCabinet(code, osError, true, false); }
[[noreturn]] void raiseWriter(int32_t code, int32_t osError = 0) { throw ESTCabinet(code, osError, true, true); }

// ---- GLib ownership ---------------------------------------------------------------------------

template <class T>
struct TgObject {
    T* p = nullptr;
    TgObject() = default;
    explicit TgObject(T* q) : p(q) {}
    ~TgObject() {
        if (p) g_object_unref(p);
    }
    TgObject(const TgObject&) = delete;
    TgObject& operator=(const TgObject&) = delete;
    T* get() const { return p; }
};

struct TgError {
    GError* e = nullptr;
    ~TgError() {
        if (e) g_error_free(e);
    }
    std::string text() const { return e && e->message ? e->message : std::string(); }
};

// ---- Little-endian reading --------------------------------------------------------------------

class TcabFile {
public:
    explicit TcabFile(const std::string& path) {
        // Opened without blocking and kept only when it is a regular file: a FIFO named like a
        // cabinet would block the open for ever, a device might never end.
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd_ < 0) raiseReader(fdiCabNotFound, errno);
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd_);
            raiseReader(fdiCabNotFound, ENOENT);
        }
        size_ = static_cast<uint64_t>(st.st_size);
    }
    ~TcabFile() { ::close(fd_); }
    TcabFile(const TcabFile&) = delete;
    TcabFile& operator=(const TcabFile&) = delete;

    uint64_t size() const { return size_; }
    // The open file under a name of its own: whatever the cabinet's name points to later, this
    // is the file that was checked.
    std::string openName() const { return "/proc/self/fd/" + std::to_string(fd_); }
    // Reads count bytes at pos; a read past the end is an unexpected end of the cabinet.
    void read(uint64_t pos, void* buffer, size_t count) const {
        if (pos > size_ || count > size_ - pos) raiseReader(fdiUnexpectedEof);
        const ssize_t n = ::pread(fd_, buffer, count, static_cast<off_t>(pos));
        if (n < 0 || static_cast<size_t>(n) != count) raiseReader(fdiUnexpectedEof, n < 0 ? errno : 0);
    }
    // A zero-terminated string of at most 256 bytes at pos; pos moves past it.
    std::string readName(uint64_t& pos) const {
        char buf[257];
        const size_t avail = static_cast<size_t>(std::min<uint64_t>(sizeof buf, size_ > pos ? size_ - pos : 0));
        if (avail == 0) raiseReader(fdiUnexpectedEof);
        read(pos, buf, avail);
        const void* end = std::memchr(buf, 0, avail);
        if (!end) raiseReader(fdiCorrupt);
        const size_t len = static_cast<size_t>(static_cast<const char*>(end) - buf);
        pos += len + 1;
        return std::string(buf, len);
    }

private:
    int fd_ = -1;
    uint64_t size_ = 0;
};

constexpr uint16_t headerPrevCabinet = 0x0001;
constexpr uint16_t headerNextCabinet = 0x0002;
constexpr uint16_t headerReservePresent = 0x0004;
constexpr uint32_t maxBlockBytes = 0x8000 + 6144;  // an uncompressed block never holds more (LZX frames)
constexpr uint16_t attributeNameIsUtf8 = 0x80;

std::string storedNameText(const std::string& raw, uint16_t attributes) {
    if (attributes & attributeNameIsUtf8) return raw;
    return ansiToUtf8(raw);
}

// The stored DOS date and time (local wall clock) as the file's access and change time; a date
// that names no day leaves the file's own time.
void setCabFileStamp(const std::string& path, uint16_t date, uint16_t time) {
    std::tm tm{};
    tm.tm_year = (date >> 9) + 80;
    tm.tm_mon = ((date >> 5) & 15) - 1;
    tm.tm_mday = date & 31;
    tm.tm_hour = time >> 11;
    tm.tm_min = (time >> 5) & 63;
    tm.tm_sec = (time & 31) * 2;
    tm.tm_isdst = -1;
    if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1) return;
    const time_t t = ::mktime(&tm);
    if (t == time_t(-1)) return;
    const struct timespec times[2] = {{t, 0}, {t, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Seconds since 1970 of the local wall-clock time of a file's last change.
int64_t localModified(const struct stat& st) {
    std::tm tm{};
    const time_t t = st.st_mtime;
    if (!::localtime_r(&t, &tm)) return 0;
    return static_cast<int64_t>(::timegm(&tm));
}

}  // namespace

ESTCabinet::ESTCabinet(int32_t oper, int32_t type, bool error, bool isFci)
    : TvxException(cabinetMessage(oper, type, error, isFci)), erfOper(oper), erfType(type), fError(error), fci(isFci) {}

// ---- The directory ----------------------------------------------------------------------------

uint64_t TcabDirectory::totalBytes() const {
    uint64_t total = 0;
    for (uint64_t b : folderBytes) total += b;
    return total;
}

uint64_t TcabDirectory::writtenBytes() const {
    uint64_t total = 0;
    for (const TcabEntry& e : files) total += e.size;
    return total;
}

namespace {

TcabDirectory readCabDirectoryOf(const TcabFile& f) {
    TcabDirectory dir;
    uint8_t h[36];
    if (f.size() < sizeof h) raiseReader(fdiNotCabinet);
    f.read(0, h, sizeof h);
    if (std::memcmp(h, "MSCF", 4) != 0) raiseReader(fdiNotCabinet);
    if (h[25] != 1 || h[24] != 3) raiseReader(fdiUnknownVersion);
    dir.cabinetSize = readLe32(h + 8);
    const uint32_t filesOffset = readLe32(h + 16);
    const uint16_t folderCount = readLe16(h + 26);
    const uint16_t fileCount = readLe16(h + 28);
    dir.flags = readLe16(h + 30);
    dir.setId = readLe16(h + 32);
    dir.number = readLe16(h + 34);
    if (dir.cabinetSize > f.size()) raiseReader(fdiUnexpectedEof);

    uint64_t pos = sizeof h;
    uint8_t folderReserve = 0;
    uint8_t dataReserve = 0;
    if (dir.flags & headerReservePresent) {
        uint8_t r[4];
        f.read(pos, r, sizeof r);
        pos += sizeof r + readLe16(r);
        folderReserve = r[2];
        dataReserve = r[3];
    }
    if (dir.flags & headerPrevCabinet) {
        f.readName(pos);
        f.readName(pos);
    }
    if (dir.flags & headerNextCabinet) {
        f.readName(pos);
        f.readName(pos);
    }

    // Folders and the uncompressed size of their data blocks (only the block headers are read).
    // Every block header takes at least 8 bytes of the file, so folders whose blocks lie apart walk
    // at most the file's size between them; walking more means two folders share blocks, which
    // would cost folders × blocks reads.
    struct TblockRange {
        uint64_t begin, end;
    };
    std::vector<TblockRange> ranges;
    uint64_t walked = 0;
    for (uint16_t i = 0; i < folderCount; ++i) {
        uint8_t r[8];
        f.read(pos, r, sizeof r);
        pos += sizeof r + folderReserve;
        const uint16_t kind = readLe16(r + 6) & 0x000F;
        if (kind != gcabCompressionNone && kind != gcabCompressionMszip && kind != gcabCompressionLzx)
            raiseReader(fdiUnknownCompression);
        dir.compression.push_back(kind);
        const uint64_t firstBlock = readLe32(r);
        uint64_t blockPos = firstBlock;
        uint64_t bytes = 0;
        for (uint16_t b = 0, n = readLe16(r + 4); b < n; ++b) {
            uint8_t d[8];
            f.read(blockPos, d, sizeof d);
            const uint16_t packed = readLe16(d + 4);
            const uint16_t unpacked = readLe16(d + 6);
            if (unpacked > maxBlockBytes || (kind == gcabCompressionNone && packed != unpacked))
                raiseReader(fdiCorrupt);
            const uint64_t blockBytes = sizeof d + dataReserve + packed;
            blockPos += blockBytes;
            walked += blockBytes;
            if (blockPos > f.size()) raiseReader(fdiUnexpectedEof);
            if (walked > f.size()) raiseReader(fdiCorrupt);
            bytes += unpacked;
        }
        if (blockPos > firstBlock) ranges.push_back({firstBlock, blockPos});
        dir.folderBytes.push_back(bytes);
    }
    std::sort(ranges.begin(), ranges.end(),
              [](const TblockRange& a, const TblockRange& b) { return a.begin < b.begin; });
    for (size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i].begin < ranges[i - 1].end) raiseReader(fdiCorrupt);

    // Files: each must lie inside its folder's data, after the one before it in the same folder,
    // and the data must end with the last file. Entries that overlap would write the same data
    // many times over, and each one that starts behind the one before makes the cabinet library
    // decompress its folder again.
    std::vector<uint64_t> folderEnd(folderCount, 0);
    pos = filesOffset;
    for (uint16_t i = 0; i < fileCount; ++i) {
        uint8_t r[16];
        f.read(pos, r, sizeof r);
        pos += sizeof r;
        TcabEntry e;
        e.size = readLe32(r);
        e.folderOffset = readLe32(r + 4);
        e.folder = readLe16(r + 8);
        e.date = readLe16(r + 10);
        e.time = readLe16(r + 12);
        e.attributes = readLe16(r + 14);
        e.name = storedNameText(f.readName(pos), e.attributes);
        // Folders continued from or into another cabinet are never written by this program.
        if (e.folder >= folderCount) raiseReader(fdiCorrupt);
        const uint64_t end = uint64_t(e.folderOffset) + e.size;
        if (end > dir.folderBytes[e.folder] || e.folderOffset < folderEnd[e.folder]) raiseReader(fdiCorrupt);
        folderEnd[e.folder] = end;
        dir.files.push_back(std::move(e));
    }
    for (uint16_t i = 0; i < folderCount; ++i)
        if (folderEnd[i] != dir.folderBytes[i]) raiseReader(fdiCorrupt);
    return dir;
}

}  // namespace

TcabDirectory readCabDirectory(const std::string& path) { return readCabDirectoryOf(TcabFile(path)); }

std::string cabExtractName(const std::string& storedName) {
    std::string name = storedName;
    if (!name.empty() && name[0] == '\\') name.erase(0, 1);
    if (name.empty()) return {};
    // joinStoredName refuses absolute names and ".." parts; it raises the program's exception.
    joinStoredName("/", name);
    for (char& c : name)
        if (c == '\\') c = '/';
    if (name.back() == '/') throw TvxException("Invalid file name: " + storedName);
    return name;
}

bool isCabinetFile(const std::string& path, uint16_t& setId) {
    try {
        TcabFile f(path);
        uint8_t h[36];
        if (f.size() < sizeof h) return false;
        f.read(0, h, sizeof h);
        if (std::memcmp(h, "MSCF", 4) != 0 || h[25] != 1 || readLe32(h + 8) > f.size()) return false;
        setId = readLe16(h + 32);
        return true;
    } catch (const ESTCabinet&) {
        return false;
    }
}

bool isCabinet(const std::string& path) {
    uint16_t setId = 0;
    return isCabinetFile(path, setId);
}

bool isCabinetOfSet(const std::string& path, uint16_t setId) {
    uint16_t id = 0;
    return isCabinetFile(path, id) && id == setId;
}

bool isPackageOfKind(const std::string& path, uint16_t kind) {
    try {
        return readCabDirectory(path).setId == kind;
    } catch (const std::exception&) {
        return false;
    }
}

// ---- Writer -----------------------------------------------------------------------------------

TSTCabWriter::~TSTCabWriter() {
    try {
        closeCabinet(false);
    } catch (...) {}
}

std::string TSTCabWriter::cabinetPath(int32_t index) const {
    return index >= 0 && index < cabinetCount() ? cabinets_[static_cast<size_t>(index)] : std::string();
}

std::string TSTCabWriter::volumeName(const std::string& firstName, int32_t i) {
    if (i == 0) return firstName;
    const size_t dot = firstName.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? firstName : firstName.substr(0, dot + 1);
    return stem + "vo" + std::to_string(i + 1);
}

bool TSTCabWriter::openCabinet(const std::string& path) {
    closeCabinet(false);
    cabinets_.clear();
    cabinets_.push_back(path);
    iCab_ = 0;
    iDisk_ = 1;
    const std::string folder = extractPath(path);
    if (diskName(iDisk_).size() > 255 || extractName(path).size() > 255 || folder.size() > 255) return false;
    startVolume();
    open_ = true;
    return true;
}

void TSTCabWriter::startVolume() {
    const std::string path = cabinets_[static_cast<size_t>(iCab_)];
    const std::string folder = extractPath(path);
    if (!folder.empty()) forceFolders(folder);
    deleteFileIfExists(path);
    pending_.clear();
    pendingBytes_ = 0;
    pendingData_ = 0;
    cabinetFiles_ = 0;
    folderFiles_ = 0;
}

void TSTCabWriter::addFile(const std::string& sourcePath, const std::string& storedName, bool execute) {
    if (!open_ || sourcePath.empty() || storedName.empty()) return;
    struct stat st {};
    if (::stat(sourcePath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;  // missing: skipped
    if (static_cast<uint64_t>(st.st_size) > std::min<uint64_t>(cabinetLimit(), maxFolderData)) raiseWriter(fciCabLimit);

    Tentry e;
    e.source = sourcePath;
    e.stored = storedName[0] == '\\' ? storedName.substr(1) : storedName;
    e.size = static_cast<uint32_t>(st.st_size);
    e.attributes = attributeNameIsUtf8 | 0x20 | ((st.st_mode & S_IWUSR) ? 0 : 0x01) | (execute ? 0x40 : 0);
    e.modified = localModified(st);
    const bool gz = sourcePath.size() > 2 && sourcePath.compare(sourcePath.size() - 2, 2, "gz") == 0;
    e.compress = cabCompressionMode >= 2 || (cabCompressionMode == 1 && !gz && compressionKind != 0);

    // A cabinet holds at most 65530 files and 2 GB: the next file starts a new volume when this
    // one is full. The estimate allows for MSZIP's few bytes a block on data that does not shrink.
    // The one folder of a cabinet holds at most 65535 data blocks of 32 KiB.
    const uint64_t entryCost = 16 + e.stored.size() + 1 + e.size + e.size / 2048 + 64;
    const bool full = cabinetFiles_ >= maxFilesPerCabinet || folderFiles_ >= maxFilesPerFolder ||
        36 + pendingBytes_ + entryCost > cabinetLimit() || pendingData_ + e.size > maxFolderData;
    if (full && !pending_.empty()) flushCabinet(true);
    pending_.push_back(std::move(e));
    pendingBytes_ += entryCost;
    pendingData_ += e.size;
    ++cabinetFiles_;
    ++folderFiles_;
}

void TSTCabWriter::flushCabinet(bool withNext) {
    writeCabinet(cabinets_[static_cast<size_t>(iCab_)], iCab_);
    if (!withNext) return;
    ++iCab_;
    ++iDisk_;
    const std::string path = extractPath(cabinets_[0]) + volumeName(extractName(cabinets_[0]), iCab_);
    if (static_cast<size_t>(iCab_) >= cabinets_.size()) cabinets_.push_back(path);
    startVolume();
}

void TSTCabWriter::closeCabinet(bool flush) {
    if (!open_) return;
    open_ = false;
    if (flush) writeCabinet(cabinets_[static_cast<size_t>(iCab_)], iCab_);
    pending_.clear();
}

void TSTCabWriter::writeCabinet(const std::string& path, int32_t number) {
    // libgcab writes one folder a cabinet: it is compressed when any of its files asks for it.
    bool compress = false;
    for (const Tentry& e : pending_) compress = compress || e.compress;
    TgObject<GCabCabinet> cabinet(cabinetLib::cabinetNew());
    GCabFolder* folder = cabinetLib::folderNew(compress ? gcabCompressionMszip : gcabCompressionNone);
    {
        TgError err;
        const gboolean added = cabinetLib::cabinetAddFolder(cabinet.get(), folder, &err.e);
        g_object_unref(folder);  // the cabinet holds it
        if (!added) raiseWriter(fciCabLimit);
    }
    for (const Tentry& e : pending_) {
        TgObject<GFile> source(g_file_new_for_path(e.source.c_str()));
        TgObject<GCabFile> file(cabinetLib::fileNewWithFile(e.stored.c_str(), source.get()));
        TgError err;
        if (!cabinetLib::folderAddFile(folder, file.get(), FALSE, nullptr, &err.e)) raiseWriter(fciOpenSource);
        // Adding reads the source's own information: the stored attributes and time come after.
        cabinetLib::fileSetAttributes(file.get(), e.attributes);
        GDateTime* stamp = g_date_time_new_from_unix_utc(e.modified);
        if (stamp) {
            cabinetLib::fileSetDateTime(file.get(), stamp);
            g_date_time_unref(stamp);
        }
    }

    TgObject<GFile> target(g_file_new_for_path(path.c_str()));
    {
        TgError err;
        TgObject<GFileOutputStream> out(
            g_file_replace(target.get(), nullptr, FALSE, G_FILE_CREATE_REPLACE_DESTINATION, nullptr, &err.e));
        if (!out.get()) raiseWriter(fciCreateCab, err.e && err.e->domain == G_IO_ERROR ? EACCES : 0);
        TgError werr;
        const gboolean written =
            cabinetLib::cabinetWriteSimple(cabinet.get(), G_OUTPUT_STREAM(out.get()), nullptr, nullptr, nullptr, &werr.e);
        TgError cerr;
        g_output_stream_close(G_OUTPUT_STREAM(out.get()), nullptr, &cerr.e);
        if (!written) {
            deleteFileIfExists(path);
            raiseWriter(fciReadSource);
        }
    }

    // libgcab leaves the set id and the cabinet's number in the set at 0.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) raiseWriter(fciCreateCab, errno);
    const uint8_t ids[4] = {static_cast<uint8_t>(setId), static_cast<uint8_t>(setId >> 8), static_cast<uint8_t>(number),
                            static_cast<uint8_t>(number >> 8)};
    const bool ok = ::pwrite(fd, ids, sizeof ids, 32) == static_cast<ssize_t>(sizeof ids);
    const int error = errno;
    ::close(fd);
    if (!ok) raiseWriter(fciCreateCab, error);
}

// ---- Reader -----------------------------------------------------------------------------------

namespace {

struct TextractState {
    TSTCabReader* reader = nullptr;
    std::string failedName;
};

}  // namespace

void TSTCabReader::extractFiles(const std::string& cabinetPath, const std::string& destinationFolder, bool firstOnly) {
    const std::string folder = includeTrailingDelimiter(destinationFolder, true);
    notifications_ = 0;
    const std::string cabFolder = extractPath(cabinetPath);
    const std::string firstName = extractName(cabinetPath);
    uint16_t setId = 0;
    isCabinetFile(cabinetPath, setId);
    std::string current = cabinetPath;
    for (int32_t volume = 0; !current.empty(); ++volume) {
        extractOne(current, folder);
        if (firstOnly) break;
        // The next volume lies beside the first, named after it, and belongs to the same set.
        const std::string next = cabFolder + TSTCabWriter::volumeName(firstName, volume + 1);
        current.clear();
        uint16_t nextSet = 0;
        if (fileExists(next) && isCabinetFile(next, nextSet) && nextSet == setId) {
            const TcabDirectory d = readCabDirectory(next);
            if (d.number == volume + 1) current = next;
        }
    }
}

void TSTCabReader::extractOne(const std::string& cabinetPath, const std::string& folder) {
    // Everything is checked before the first byte is written. The cabinet is opened once: the
    // directory is read from the file that is unpacked, and a name that meanwhile points to a
    // FIFO or another file changes nothing.
    const TcabFile cab(cabinetPath);
    const TcabDirectory dir = readCabDirectoryOf(cab);
    std::map<std::string, uint32_t> expected;  // extract name -> size
    for (const TcabEntry& e : dir.files) {
        const std::string name = cabExtractName(e.name);
        if (!name.empty()) expected[name] = e.size;
    }
    // What the folders unpack to and what the entries write: each counts against the limits.
    const uint64_t total = std::max(dir.totalBytes(), dir.writtenBytes());
    const int64_t free = diskFreeBytes(folder);
    if (total > expansionAllowance + maxExpansion * uint64_t(dir.cabinetSize) ||
        (free >= 0 && total > static_cast<uint64_t>(free)))
        raiseReader(fdiTargetFile, ENOSPC);

    // The cabinet unpacks into a private folder; only what passes the checks moves on.
    forceFolders(folder);
    std::string staging = folder + ".unpack-XXXXXX";
    if (!::mkdtemp(staging.data())) raiseReader(fdiTargetFile, errno);
    struct Tstaging {
        std::string path;
        ~Tstaging() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } cleanup{staging};
    staging += "/";

    // The checks took their time: windows get their turn before the unpacking starts.
    if (pump) {
        if (processMessages)
            processMessages();
        else if (messagePump)
            messagePump();
    }
    TgObject<GFile> cabFile(g_file_new_for_path(cab.openName().c_str()));
    TgError openErr;
    TgObject<GFileInputStream> in(g_file_read(cabFile.get(), nullptr, &openErr.e));
    if (!in.get()) raiseReader(fdiCabNotFound, ENOENT);
    TgObject<GCabCabinet> cabinet(cabinetLib::cabinetNew());
    TgError loadErr;
    if (!cabinetLib::cabinetLoad(cabinet.get(), G_INPUT_STREAM(in.get()), nullptr, &loadErr.e)) raiseReader(fdiCorrupt);

    TextractState state;
    state.reader = this;
    const GCabFileCallback onFile = [](GCabFile* file, gpointer data) -> gboolean {
        auto* s = static_cast<TextractState*>(data);
        TSTCabReader& r = *s->reader;
        if (r.pump && ++r.notifications_ % 50 == 0) {
            if (r.processMessages)
                r.processMessages();
            else if (TSTCabReader::messagePump)
                TSTCabReader::messagePump();
        }
        const std::string raw =
            storedNameText(cabinetLib::fileGetName(file), static_cast<uint16_t>(cabinetLib::fileGetAttributes(file)));
        std::string name;
        try {
            name = cabExtractName(raw);
        } catch (...) {
            s->failedName = raw;
            return FALSE;
        }
        if (name.empty()) return FALSE;
        cabinetLib::fileSetExtractName(file, name.c_str());
        return TRUE;
    };
    TgObject<GFile> target(g_file_new_for_path(staging.c_str()));
    TgError err;
    const gboolean ok = cabinetLib::cabinetExtractSimple(cabinet.get(), target.get(), onFile, &state, nullptr, &err.e);
    if (!state.failedName.empty()) throw TvxException("Invalid file name: " + state.failedName);
    if (!ok) {
        if (err.e && err.e->domain == G_IO_ERROR) raiseReader(fdiTargetFile, EIO);
        raiseReader(fdiDecompressFailed);
    }

    // Exactly the files of the directory, each of its size.
    namespace fs = std::filesystem;
    size_t found = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(staging, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec)) continue;
        const std::string name = fs::relative(it->path(), staging, ec).generic_string();
        const auto e = expected.find(name);
        if (e == expected.end() || !it->is_regular_file(ec) || it->is_symlink(ec) || it->file_size(ec) != e->second)
            raiseReader(fdiCorrupt);
        ++found;
    }
    if (ec || found != expected.size()) raiseReader(fdiCorrupt);

    for (const auto& [name, size] : expected) {
        (void)size;
        const std::string to = folder + name;
        forceFolders(extractPath(to));
        if (::rename((staging + name).c_str(), to.c_str()) != 0) raiseReader(fdiTargetFile, errno);
    }
    for (const TcabEntry& e : dir.files) {
        const std::string name = cabExtractName(e.name);
        if (name.empty()) continue;
        const std::string path = folder + name;
        setCabFileStamp(path, e.date, e.time);
        struct stat st {};
        if ((e.attributes & 0x01) && ::stat(path.c_str(), &st) == 0) ::chmod(path.c_str(), st.st_mode & ~mode_t(0222));
    }
}

}  // namespace trevix
