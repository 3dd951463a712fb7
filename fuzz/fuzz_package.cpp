// Packages come from other installations and from anyone who hands a user a cabinet file. Whatever
// the bytes, reading one either raises the program's exception or unpacks files; either way
// nothing is written outside the destination folder, and a cabinet that raised leaves nothing in
// it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "trevix/dialogs/cabinet/CabSTComps.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path root = [] {
        std::string tmpl = (fs::temp_directory_path() / "trevix-fuzz-package-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        return fs::path(tmpl);
    }();
    const fs::path box = root / "box";
    fs::remove_all(box);
    fs::create_directories(box / "dest");
    const fs::path cab = box / "p.cab";
    std::ofstream(cab, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    bool raised = false;
    try {
        TSTCabReader().extractFiles(cab.string(), (box / "dest").string(), false);
    } catch (const TvxException&) {
        raised = true;
    }
    // Only the cabinet itself lies beside the destination; a refused cabinet left nothing in it.
    if (filesBelow(box) != 1 + filesBelow(box / "dest")) std::abort();
    if (filesBelow(root) != filesBelow(box)) std::abort();
    if (raised && filesBelow(box / "dest") != 0) std::abort();
    return 0;
}
