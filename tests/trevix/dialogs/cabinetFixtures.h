// Cabinets made byte by byte, for the cases that no cabinet writer produces: names that leave the
// folder, entries whose size disagrees with their data, truncated files and decompression bombs.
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
};

struct TcabSpec {
    std::vector<TcabSpecFile> files;
    std::vector<std::string> blocks;  // the folder's uncompressed data, block by block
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

// A cabinet of one folder.
inline std::string makeCabinet(const TcabSpec& spec) {
    std::vector<std::string> packed;
    for (size_t i = 0; i < spec.blocks.size(); ++i) {
        const std::string& b = spec.blocks[i];
        const bool repeat = i > 0 && b == spec.blocks[i - 1];
        packed.push_back(repeat ? packed.back() : spec.mszip ? mszipBlock(b) : b);
    }
    std::string files;
    for (const TcabSpecFile& f : spec.files) {
        put32(files, f.size);
        put32(files, f.offset);
        put16(files, 0);  // folder
        put16(files, 0x5A21);  // date
        put16(files, 0x6000);  // time
        put16(files, 0xA0);  // archive, name in UTF-8
        files += f.name;
        files += '\0';
    }
    const uint32_t filesOffset = 36 + 8;
    const uint32_t dataOffset = filesOffset + static_cast<uint32_t>(files.size());
    std::string data;
    for (size_t i = 0; i < packed.size(); ++i) {
        put32(data, 0);  // no checksum
        put16(data, static_cast<uint32_t>(packed[i].size()));
        put16(data, static_cast<uint32_t>(spec.blocks[i].size()));
        data += packed[i];
    }
    std::string cab = "MSCF";
    put32(cab, 0);
    put32(cab, dataOffset + static_cast<uint32_t>(data.size()));
    put32(cab, 0);
    put32(cab, filesOffset);
    put32(cab, 0);
    cab += '\3';
    cab += '\1';
    put16(cab, 1);  // folders
    put16(cab, static_cast<uint32_t>(spec.files.size()));
    put16(cab, 0);  // flags
    put16(cab, spec.setId);
    put16(cab, 0);  // number in the set
    put32(cab, dataOffset);
    put16(cab, static_cast<uint32_t>(packed.size()));
    put16(cab, spec.mszip ? 1 : 0);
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

}  // namespace trevix::testing
