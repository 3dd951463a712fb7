// Cabinet packages: TSTCabWriter builds a cabinet set from source files, TSTCabReader lists and
// extracts a set into a folder, ESTCabinet is what either raises when the cabinet library fails.
//
// The cabinets are written and read through libgcab. It writes one cabinet at a time, so a set
// here is a row of complete cabinets, each carrying the set id and its number in the set: no file
// spans two volumes, and the reader finds the next volume by its name (volumeName). It also writes
// one folder a cabinet, so a cabinet is compressed (MSZIP) as a whole or not at all; LZX is read
// but never written.
//
// Names stored in a cabinet use "\" between folders and are flagged as UTF-8. The reader checks
// the whole directory of a cabinet before it writes anything: every stored name must stay inside
// the destination folder, the data blocks must hold exactly the bytes the file entries claim, no two
// folders may share blocks nor two entries bytes, and the uncompressed total must fit the
// destination's free space and stay in proportion to the cabinet's own size.
#pragma once

#include "trevix/foundation/vxExceptions.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace trevix {

// Raised when writing or reading a cabinet fails. erfOper is the cabinet error code (the tables in
// CabSTComps.cpp), erfType the operating system's error number (0 for none).
class ESTCabinet : public TvxException {
public:
    ESTCabinet(int32_t erfOper, int32_t erfType, bool fError, bool fci);
    int32_t erfOper;
    int32_t erfType;
    bool fError;
    bool fci;
};

// How addFile compresses: 0 stores every file as it is; 1 compresses except files whose source
// name ends in "gz" (already compressed); 2 and above compress every file. A cabinet is
// compressed when any of its files is.
extern uint8_t cabCompressionMode;

class TSTCabWriter {
public:
    TSTCabWriter() = default;
    ~TSTCabWriter();
    TSTCabWriter(const TSTCabWriter&) = delete;
    TSTCabWriter& operator=(const TSTCabWriter&) = delete;

    // 0 means 0x7FFFFFFF bytes a cabinet.
    uint32_t maxCabinetSize = 0;
    // Written into every cabinet of the set: the package kind.
    uint16_t setId = 0;
    // 0 none, 1 MSZIP, 2 LZX (written as MSZIP).
    uint8_t compressionKind = 2;
    uint8_t lzxWindow = 15;

    static constexpr int32_t maxFilesPerCabinet = 65530;
    static constexpr int32_t maxFilesPerFolder = 65530;

    // Starts a new set whose first cabinet is path; any open set is dropped unwritten. False when
    // the disk name, the cabinet name or the cabinet folder is longer than 255 bytes.
    bool openCabinet(const std::string& path);
    // Adds a file under a stored name (one leading backslash is dropped); nothing happens when
    // either name is empty, and a source file that does not exist is skipped.
    void addFile(const std::string& sourcePath, const std::string& storedName, bool execute);
    // Writes the last cabinet when flush is set, then closes the set.
    void closeCabinet(bool flush);

    int32_t cabinetCount() const { return static_cast<int32_t>(cabinets_.size()); }
    std::string cabinetPath(int32_t index) const;
    std::string firstCabinetPath() const { return cabinets_.empty() ? std::string() : cabinets_[0]; }
    // The file name of volume i: the first cabinet's name for 0, else its name up to and including
    // its last dot (a leading dot does not count), "vo" and i + 1.
    static std::string volumeName(const std::string& firstName, int32_t i);
    static std::string diskName(int32_t disk) { return "Disk" + std::to_string(disk); }

private:
    struct Tentry {
        std::string source;
        std::string stored;
        uint32_t size = 0;
        uint32_t attributes = 0;
        int64_t modified = 0;  // seconds since 1970, local wall-clock time
        bool compress = false;
    };

    void flushCabinet(bool withNext);
    void writeCabinet(const std::string& path, int32_t number);
    void startVolume();
    uint32_t cabinetLimit() const { return maxCabinetSize ? maxCabinetSize : 0x7FFFFFFFu; }
    static constexpr uint64_t maxFolderData = uint64_t(65500) * 0x8000;

    bool open_ = false;
    int32_t iCab_ = 0;
    int32_t iDisk_ = 1;
    std::vector<std::string> cabinets_;
    std::vector<Tentry> pending_;
    uint64_t pendingBytes_ = 0;
    uint64_t pendingData_ = 0;
    int32_t cabinetFiles_ = 0;
    int32_t folderFiles_ = 0;
};

class TSTCabReader {
public:
    // Called before each cabinet unpacks and every 50th file while extracting when pump is set, so
    // that windows stay responsive;
    // unset, the program's message pump (which the toolkit side installs) runs.
    bool pump = true;
    std::function<void()> processMessages;
    static inline std::function<void()> messagePump;

    // Extracts the cabinet into the folder and, unless firstOnly, the following volumes of its set
    // that lie beside it. An existing file is replaced, also a read-only one; each extracted file
    // gets its stored time stamp and is read-only when it was stored so. Raises ESTCabinet when a cabinet cannot be read or a file not written,
    // and TvxException "Invalid file name: <name>" for a stored name that would leave the folder;
    // nothing of a cabinet is written before its whole directory has been checked.
    void extractFiles(const std::string& cabinetPath, const std::string& destinationFolder, bool firstOnly);

    // The uncompressed total of a cabinet, and what its entries write, may exceed its own size
    // this many times (plus a fixed allowance) before it counts as a decompression bomb.
    uint64_t maxExpansion = 200;
    uint64_t expansionAllowance = uint64_t(64) << 20;

private:
    void extractOne(const std::string& cabinetPath, const std::string& folder);
    int32_t notifications_ = 0;
};

// The directory of one cabinet, read from its header without decompressing anything.
struct TcabEntry {
    std::string name;  // as stored, UTF-8 (names not flagged as UTF-8 are read as Windows-1252)
    uint32_t size = 0;
    uint32_t folderOffset = 0;
    uint16_t folder = 0;
    uint16_t attributes = 0;
    // When the file last changed, as DOS date and time of the local wall clock.
    uint16_t date = 0;
    uint16_t time = 0;
};

struct TcabDirectory {
    uint32_t cabinetSize = 0;
    uint16_t setId = 0;
    uint16_t number = 0;
    uint16_t flags = 0;
    std::vector<uint16_t> compression;  // per folder
    std::vector<uint64_t> folderBytes;  // uncompressed bytes of each folder's data blocks
    std::vector<TcabEntry> files;  // in each folder one after another, none overlapping
    uint64_t totalBytes() const;  // what the folders unpack to
    uint64_t writtenBytes() const;  // what the entries write
};

// Reads and checks the directory; raises ESTCabinet (reader codes) for a file that is missing or
// not a regular file, no cabinet, or inconsistent: folders that share data blocks, entries that
// overlap or run past their folder. The work is bounded by the file's size.
TcabDirectory readCabDirectory(const std::string& path);

// The stored name as a relative path with "/" between folders, without its leading backslash;
// empty for a name that extracts to nothing. A name that would leave the folder raises
// TvxException "Invalid file name: <name>".
std::string cabExtractName(const std::string& storedName);

bool isCabinetFile(const std::string& path, uint16_t& setId);
bool isCabinet(const std::string& path);
bool isCabinetOfSet(const std::string& path, uint16_t setId);
// Whether the file is a cabinet whose directory reads whole and whose header names that package
// kind (its set id); false for anything else, whatever the bytes.
bool isPackageOfKind(const std::string& path, uint16_t kind);

}  // namespace trevix
