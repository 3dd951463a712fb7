// Feeds arbitrary text to the reader of texture-link files: lines of a 36-character id and a name.
// Whatever it reads must save to a form that reads back to the same links, and a line read from
// any position moves forward within the text or leaves the position alone.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzzSupport.h"
#include "trevix/canvas/vxDib32data.h"

using namespace trevix;
using trevix::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    TvxTexLinks links;
    links.loadFromText(text);
    const std::string saved = "\xEF\xBB\xBF" + links.lines();  // as saveToFile writes it
    TvxTexLinks again;
    again.loadFromText(saved);
    require(again.count() == links.count());
    for (int32_t i = 0; i < links.count(); ++i) {
        require(links.link(i)->id.size() == 36);
        require(again.link(i)->sameAs(*links.link(i)));
    }
    require(again.lines() == links.lines());

    // A few starting points spread over the text.
    TvxTexLink link;
    for (size_t k = 0; k < 8 && size > 0; ++k) {
        const size_t start = (size_t(data[k % size]) * 131 + k * 977) % (size + 1);
        size_t pos = start;
        if (link.parseLine(text, pos))
            require(pos > start && pos <= size && link.id.size() == 36);
        else
            require(pos == start);
    }
    return 0;
}
