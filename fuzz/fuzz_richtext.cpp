// Feeds arbitrary bytes to the reader of a quantity's rich text: its box part, its lines, their
// characters and the text runs with their links, icons and formulas. Damaged bytes may raise the program's
// exception but must not read out of bounds, recurse without end or allocate beyond the input. A
// text read whole writes a form that reads back to the same bytes, and survives layout, expanding,
// wrapping and collapsing. A formula whose deflated editor data cannot be expanded keeps them as
// they were.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "trevix/figures/vxFiguresInit.h"
#include "trevix/model/vxFocus.h"
#include "trevix/text/vxCatt.h"
#include "trevix/text/vxMTDoc.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"

using namespace trevix;
using trevix::fuzz::requireStableRoundTrip;
using trevix::fuzz::takeSelector;

namespace {

// A quantity in its rich-text mode, read and written through its text.
struct TfuzzQuantity {
    TvxQ q{nullptr};
};

// The input is read at its version; what is written, and read back, at the program's.
int32_t readVersion = 0;

void readText(TfuzzQuantity& t, TvxFile& f) {
    f.version = readVersion;
    readVersion = docFormatVersion;
    t.q.richDoc()->u_read(f);
}

void writeText(const TfuzzQuantity& t, TvxFile& f) {
    f.version = docFormatVersion;
    t.q.richText->u_write(f);
}

}  // namespace

// Text is measured through fontconfig, which keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const bool figures = (installFigures(), true);
    (void)figures;
    // The first byte picks the stream version: before or after the text stored its box part.
    const int32_t inputVersion = (takeSelector(data, size) & 1) ? 2 : docFormatVersion;
    readVersion = inputVersion;
    requireStableRoundTrip<TfuzzQuantity>(data, size, readText, writeText);

    // What reads lays out, wraps and unwraps without failing.
    TfuzzQuantity t;
    readVersion = inputVersion;
    auto f = trevix::fuzz::memoryFileOf(data, size);
    try {
        readText(t, *f);
    } catch (const TvxException&) {
        return 0;
    }
    TrichDoc& rich = *t.q.richText;
    for (int32_t i = 0; i < rich.lineCount(); ++i) {
        TQLine* l = rich.line(i);
        for (int32_t k = 0; k < l->runs.count(); ++k) {
            auto* formula = dynamic_cast<TMTCatt*>(l->runs.run(k));
            if (!formula) continue;
            TMTDoc& doc = *formula->formula;
            const std::string before = doc.oleData;
            const uint8_t encoding = doc.oleEncoding;
            if (!doc.expandOleData() && (doc.oleData != before || doc.oleEncoding != encoding)) __builtin_trap();
            doc.baselineRatioValue();
        }
    }
    rich.recalc();
    rich.expandRuns();
    for (int32_t i = 0; i < rich.lineCount(); ++i) {
        TQLine* l = rich.line(i);
        l->caretIndexAt(l->width / 2);
        l->runIndexAt(0xF, true, l->width / 3);
        l->nextCaretIndex(0);
        l->prevCaretIndex(l->endIndex());
    }
    rich.collapseRuns();
    rich.setWrapWidth(rich.width / 2 + 1);
    rich.recalc();
    return 0;
}
