// Cabinets made byte by byte, for the cases that no cabinet writer produces: names that leave the
// folder, entries whose size disagrees with their data or overlaps another entry, folders that share
// their data blocks, truncated files and decompression bombs.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace trevix::testing {

// The standard output of a shell command (the gcab tool's listings).
inline std::string runCommand(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> p(::popen(command.c_str(), "r"), ::pclose);
    char buf[512];
    while (p && std::fgets(buf, sizeof buf, p.get())) out += buf;
    return out;
}

// Every file below a folder as a sorted relative path with "/" between folders.
inline std::vector<std::string> filesBelow(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    if (!fs::exists(folder)) return names;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) names.push_back(fs::relative(e.path(), folder).generic_string());
    std::sort(names.begin(), names.end());
    return names;
}

struct TcabSpecFile {
    std::string name;
    uint32_t size = 0;  // as the entry claims
    uint32_t offset = 0;  // in the folder's data
    uint16_t folder = 0;
};

struct TcabSpec {
    std::vector<TcabSpecFile> files;
    std::vector<std::string> blocks;  // the first folder's uncompressed data, block by block
    std::vector<std::vector<std::string>> moreFolders;  // the blocks of further folders
    uint16_t foldersSharingData = 0;  // further folders whose blocks are the first folder's
    bool mszip = true;
    uint16_t setId = 0;
};

inline void put16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
inline void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// One MSZIP block: "CK" and the block deflated on its own.
inline std::string mszipBlock(const std::string& data) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, data.size()) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return "CK" + out;
}

// The checksum of a data block: the XOR of its little-endian 32-bit words, the last one short.
inline uint32_t cabChecksum(const std::string& bytes, uint32_t seed) {
    uint32_t sum = seed;
    const size_t whole = bytes.size() / 4 * 4;
    for (size_t i = 0; i < whole; i += 4)
        sum ^= uint32_t(uint8_t(bytes[i])) | uint32_t(uint8_t(bytes[i + 1])) << 8 |
            uint32_t(uint8_t(bytes[i + 2])) << 16 | uint32_t(uint8_t(bytes[i + 3])) << 24;
    uint32_t tail = 0;
    for (size_t i = whole; i < bytes.size(); ++i) tail = tail << 8 | uint8_t(bytes[i]);
    return sum ^ tail;
}

// A cabinet of one folder, or of several as the description lists them. Each block carries its checksum.
inline std::string makeCabinet(const TcabSpec& spec) {
    std::vector<const std::vector<std::string>*> folders{&spec.blocks};
    for (const std::vector<std::string>& more : spec.moreFolders) folders.push_back(&more);
    const auto folderCount = static_cast<uint32_t>(folders.size() + spec.foldersSharingData);
    std::string files;
    for (const TcabSpecFile& f : spec.files) {
        put32(files, f.size);
        put32(files, f.offset);
        put16(files, f.folder);
        put16(files, 0x5A21);  // date
        put16(files, 0x6000);  // time
        put16(files, 0xA0);  // archive, name in UTF-8
        files += f.name;
        files += '\0';
    }
    const uint32_t filesOffset = 36 + 8 * folderCount;
    const uint32_t dataOffset = filesOffset + static_cast<uint32_t>(files.size());
    std::string data;
    std::vector<uint32_t> starts;
    for (const std::vector<std::string>* blocks : folders) {
        starts.push_back(dataOffset + static_cast<uint32_t>(data.size()));
        std::string packed;
        for (size_t i = 0; i < blocks->size(); ++i) {
            const std::string& b = (*blocks)[i];
            if (i == 0 || b != (*blocks)[i - 1]) packed = spec.mszip ? mszipBlock(b) : b;
            std::string sizes;
            put16(sizes, static_cast<uint32_t>(packed.size()));
            put16(sizes, static_cast<uint32_t>(b.size()));
            put32(data, cabChecksum(sizes, cabChecksum(packed, 0)));
            data += sizes + packed;
        }
    }
    std::string cab = "MSCF";
    put32(cab, 0);
    put32(cab, dataOffset + static_cast<uint32_t>(data.size()));
    put32(cab, 0);
    put32(cab, filesOffset);
    put32(cab, 0);
    cab += '\3';
    cab += '\1';
    put16(cab, folderCount);
    put16(cab, static_cast<uint32_t>(spec.files.size()));
    put16(cab, 0);  // flags
    put16(cab, spec.setId);
    put16(cab, 0);  // number in the set
    for (uint32_t i = 0; i < folderCount; ++i) {
        const size_t own = i < folders.size() ? i : 0;
        put32(cab, starts[own]);
        put16(cab, static_cast<uint32_t>(folders[own]->size()));
        put16(cab, spec.mszip ? 1 : 0);
    }
    return cab + files + data;
}

// A cabinet holding the named files with their contents, each in one block.
inline std::string cabinetOf(const std::vector<std::pair<std::string, std::string>>& files, uint16_t setId = 0) {
    TcabSpec spec;
    spec.setId = setId;
    uint32_t offset = 0;
    for (const auto& [name, bytes] : files) {
        spec.files.push_back({name, static_cast<uint32_t>(bytes.size()), offset});
        spec.blocks.push_back(bytes);
        offset += static_cast<uint32_t>(bytes.size());
    }
    return makeCabinet(spec);
}

// A small cabinet (about 56 bytes a block) whose single file unpacks to blocks × 32 KiB of zeros.
inline std::string cabinetBomb(uint32_t blocks) {
    TcabSpec spec;
    const std::string zeros(0x8000, '\0');
    spec.blocks.assign(blocks, zeros);
    spec.files.push_back({"LibFocs\\bomb.fc", blocks * 0x8000u, 0});
    return makeCabinet(spec);
}

// Many folders that walk one long chain of empty stored blocks: reading each folder's blocks
// again would cost folders × blocks reads.
inline std::string cabinetOfSharedFolders(uint16_t folders, uint32_t blocks) {
    TcabSpec spec;
    spec.mszip = false;
    spec.blocks.assign(blocks, std::string());
    spec.foldersSharingData = static_cast<uint16_t>(folders - 1);
    return makeCabinet(spec);
}

// One folder of blocks × 32 KiB of zeros and entries that each claim all of it: the folder is
// small, what the entries would write is entries times as much.
inline std::string cabinetOfOverlappingEntries(uint32_t entries, uint32_t blocks) {
    TcabSpec spec;
    spec.blocks.assign(blocks, std::string(0x8000, '\0'));
    for (uint32_t i = 0; i < entries; ++i)
        spec.files.push_back({"LibFocs\\f" + std::to_string(i), blocks * 0x8000u, 0});
    return makeCabinet(spec);
}

// Entries of two bytes each that all straddle the boundary of the folder's two blocks, and one
// that covers the folder: tiny in sum, but each one makes the cabinet library start the folder
// over.
inline std::string cabinetOfStraddlingEntries(uint32_t entries) {
    TcabSpec spec;
    spec.blocks.assign(2, std::string(0x8000, '\0'));
    for (uint32_t i = 0; i < entries; ++i) spec.files.push_back({"f" + std::to_string(i), 2, 0x7FFF});
    spec.files.push_back({"all", 0x10000, 0});
    return makeCabinet(spec);
}

// Everything below a folder, folders included, as sorted relative paths.
inline std::vector<std::string> entriesBelow(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        names.push_back(fs::relative(it->path(), folder).generic_string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace trevix::testing
