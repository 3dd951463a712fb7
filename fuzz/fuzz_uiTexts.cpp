// Feeds arbitrary bytes to the reader of the UI text file (ui.txt): entries behind "&&&" and an id.
// Bad ids are reported and skipped; every text kept is a piece of the input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzzSupport.h"
#include "trevix/core/vxUiTxtL.h"

using namespace trevix;
using trevix::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    size_t messages = 0;
    loadUiTextsFrom(bytes, [&](const std::string&) { ++messages; });
    require(messages <= size);
    for (int id : {-1, 0, 1, 12, 13, 100, maxUiTextId(), maxUiTextId() + 1, size ? int(data[0]) : 7}) {
        const std::string t = uiText(id);
        require(t.empty() || (id >= 0 && id <= maxUiTextId() && bytes.find(t) != std::string::npos));
    }
    freeUiTexts();
    return 0;
}
