// Feeds arbitrary bytes to the readers of the library folders' list files: a symbol-list file
// and a "hidden.txt" of the icon or texture library. The symbols read must write out as text;
// every name the hidden list read must hide itself, in any letter case.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzzSupport.h"
#include "trevix/figures/vxObjSym.h"
#include "trevix/views/controls/vxBitmapLibLists.h"

using namespace trevix;
using trevix::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    TvxSymList symbols;
    symbols.loadFromText(text);
    for (int32_t i = 0; i < symbols.count(); ++i) (void)symbols.sym(i)->toText();

    const std::vector<std::string> hidden = hiddenNamesFromText(text);
    for (const std::string& name : hidden) {
        std::string upper = name;
        for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
        require(isHiddenName(hidden, upper));
    }
    return 0;
}
