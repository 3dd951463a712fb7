// Packages come from other installations and from anyone who hands a user a cabinet file. Whatever
// the bytes, the kind check answers without raising, and reading one either raises the program's
// exception or unpacks files; either way nothing is written outside the destination folder, no
// staging folder stays behind, a cabinet that raised leaves nothing in it, and what the reader
// writes stays in proportion to the cabinet: the reader runs without its fixed allowance, so every
// byte it writes must be paid for by the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

#include "trevix/cabinet/CabSTComps.h"
#include "trevix/foundation/vxExceptions.h"

using namespace trevix;
namespace fs = std::filesystem;

namespace {

size_t filesBelow(const fs::path& folder) {
    size_t n = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec) || it->is_symlink(ec)) ++n;
    return n;
}

// Whether everything below the destination is a file the cabinet names or a folder on the way to
// one: a staging folder left behind is neither.
bool holdsOnlyTheCabinetsFiles(const fs::path& cab, const fs::path& dest) {
    std::set<std::string> allowed;
    for (const TcabEntry& e : readCabDirectory(cab.string()).files)
        for (std::string name = cabExtractName(e.name); !name.empty();) {
            allowed.insert(name);
            const size_t slash = name.rfind('/');
            name.resize(slash == std::string::npos ? 0 : slash);
        }
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dest, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (!allowed.count(fs::relative(it->path(), dest, ec).generic_string())) return false;
    return !ec;
}

// The bytes this process has handed to write calls so far.
uint64_t bytesWritten() {
    std::FILE* f = std::fopen("/proc/self/io", "r");
    if (!f) std::abort();
    unsigned long long rchar = 0, wchar = 0;
    const int read = std::fscanf(f, "rchar: %llu wchar: %llu", &rchar, &wchar);
    std::fclose(f);
    if (read != 2) std::abort();
    return wchar;
}

// The folder of every run, removed when the fuzzer ends.
struct TfuzzRoot {
    fs::path path;
    TfuzzRoot() {
        std::string tmpl = (fs::temp_directory_path() / "trevix-fuzz-package-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        path = tmpl;
    }
    ~TfuzzRoot() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TfuzzRoot root;
    const fs::path box = root.path / "box";
    fs::remove_all(box);
    fs::create_directories(box / "dest");
    const fs::path cab = box / "p.cab";
    std::ofstream(cab, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    // The package kind check answers for any bytes, and only for a cabinet whose directory reads.
    bool directoryReads = true;
    uint16_t setId = 0;
    try {
        setId = readCabDirectory(cab.string()).setId;
    } catch (const std::exception&) {
        directoryReads = false;
    }
    for (uint16_t kind = 0; kind <= 2; ++kind)
        if (isPackageOfKind(cab.string(), kind) != (directoryReads && setId == kind)) std::abort();

    TSTCabReader reader;
    reader.expansionAllowance = 0;
    const uint64_t before = bytesWritten();
    bool raised = false;
    try {
        reader.extractFiles(cab.string(), (box / "dest").string(), false);
    } catch (const TvxException&) {
        raised = true;
    }
    const uint64_t written = bytesWritten() - before;
    if (written > reader.maxExpansion * size) std::abort();
    // Only the cabinet itself lies beside the destination; a refused cabinet left nothing in it,
    // not even a folder, and an unpacked one nothing but its files.
    if (filesBelow(box) != 1 + filesBelow(box / "dest")) std::abort();
    if (filesBelow(root.path) != filesBelow(box)) std::abort();
    std::error_code ec;
    if (raised ? !fs::is_empty(box / "dest", ec) : !holdsOnlyTheCabinetsFiles(cab, box / "dest")) std::abort();
    return 0;
}
