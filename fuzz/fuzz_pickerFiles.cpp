// Feeds arbitrary bytes to the readers of the pickers' library files: a colour list file and a
// symbol list file. Either reader takes what it can and stops at the first entry it cannot read;
// the colours it took must save and load back to the same entries.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzzSupport.h"
#include "trevix/figures/vxObjSym.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxStream.h"

using namespace trevix;
using trevix::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TvxColorList colors;
    loadColorText(colors, data, int64_t(size));
    TMemoryStream saved;
    saveToStream(colors, saved);
    TvxColorList again;
    loadColorText(again, saved.memory(), saved.size());
    require(again.count() == colors.count());
    for (int32_t i = 0; i < colors.count(); ++i) require(colorAt(again, i) == colorAt(colors, i));

    TvxSymList symbols;
    symbols.loadFromText(std::string(reinterpret_cast<const char*>(data), size));
    for (int32_t i = 0; i < symbols.count(); ++i) (void)symbols.sym(i)->toText();
    return 0;
}
