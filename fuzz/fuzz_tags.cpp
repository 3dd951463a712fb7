// Feeds arbitrary bytes to the reader of reference tag lists as docs and links store them. A
// damaged list may raise the program's exception but must not read out of bounds or allocate
// beyond the input; a list read whole writes a form that reads back to the same bytes, and its
// text, HTML and search forms take whatever it holds.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "trevix/dialogs/vxTags.h"

using namespace trevix;

namespace {

struct TtagsRecord {
    std::unique_ptr<TvxTags> list;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::requireStableRoundTrip<TtagsRecord>(
        data, size,
        [](TtagsRecord& r, TvxFile& f) {
            r.list = readTagsOrNil(f);
            if (!r.list) return;
            r.list->plainText();
            std::string html;
            r.list->writeHtml(html, TtagsHtmlOptions{});
            r.list->containsText(u"A B");
            r.list->clone()->removeEmpty();
        },
        [](const TtagsRecord& r, TvxFile& f) { writeTagsOrNil(f, r.list.get()); });
    return 0;
}
