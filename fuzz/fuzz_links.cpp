// Feeds arbitrary bytes to the stream readers of links, as docs and the object clipboard hold
// them: a link list, one link, the core's link record and the text layer's full link record with
// the quantity it may own. A damaged link may raise the program's exception but must not read out
// of bounds or allocate beyond the input; a link read whole must write a form that reads back to
// the same bytes. The value format and number that a quantity stores have their own target
// (fuzz_quantityValues).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "trevix/core/vxNLine.h"
#include "trevix/core/vxNLinkTarget.h"
#include "trevix/dialogs/vxTags.h"
#include "trevix/text/vxFocLink.h"
#include "trevix/text/vxTextInit.h"

using namespace trevix;
using trevix::fuzz::requireStableRoundTrip;
using trevix::fuzz::takeSelector;

namespace {

// What the link list's users ask of every link.
// The full link record with the caption and N-line queries its users make.
struct TfullLink : TnFocLink {
    TfullLink() : TnFocLink(nullptr) {}
};

void touch(const TNLink& link) {
    link.linkText();
    link.displayCaption();
    link.kindGroup();
    link.target->outside();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The text layer reads the quantities that links own, the dialogs their reference tags.
    static const bool installed = (installText(), installTags(), true);
    (void)installed;
    if (size == 0) return 0;
    switch (takeSelector(data, size) % 4) {
        case 0:
            requireStableRoundTrip<TfxLinks>(
                data, size,
                [](TfxLinks& l, TvxFile& f) {
                    l.read(f);
                    for (int32_t i = 0; i < l.count(); ++i) touch(*l.linkAt(i));
                },
                [](const TfxLinks& l, TvxFile& f) { l.write(f); });
            break;
        case 1:
            requireStableRoundTrip<TNLink>(
                data, size,
                [](TNLink& l, TvxFile& f) {
                    l.read(f);
                    touch(l);
                },
                [](const TNLink& l, TvxFile& f) { l.write(f); });
            break;
        case 3:
            requireStableRoundTrip<TfullLink>(
                data, size,
                [](TfullLink& l, TvxFile& f) {
                    l.read(f);
                    l.caption();
                    TNLinkTarget t;
                    l.toNLinkTarget(t);
                },
                [](const TfullLink& l, TvxFile& f) { l.write(f); });
            break;
        default:
            requireStableRoundTrip<TplainLinkTarget>(
                data, size, [](TplainLinkTarget& t, TvxFile& f) { t.read(f); },
                [](const TplainLinkTarget& t, TvxFile& f) { t.write(f); });
            break;
    }
    return 0;
}
