// Pastes arbitrary bytes into a rich text as the desktop clipboard's Unicode text, as a list of
// dropped files with URLs, or as MathML. Nothing may read out of bounds or fail with anything but
// the program's exception, and the text must write, read back and write the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzzSupport.h"
#include "trevix/convert/vxTextWriters.h"
#include "trevix/core/vxHeadlessFrame.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxDesktopClipboard.h"
#include "trevix/core/vxTvx.h"
#include "trevix/figures/vxFiguresInit.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxModelInit.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxRichDoc.h"
#include "trevix/text/vxTextInit.h"

using namespace trevix;

namespace {

Tvx& pasteSystem() {
    static TheadlessFrame frame;
    static Tvx* system = [] {
        installModel();
        installShapes();
        installText();
        installFigures();
        registerTextConverters();
        auto* s = new Tvx(frame);
        vx = s;
        s->clipboardStart();
        return s;
    }();
    return *system;
}

}  // namespace

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Tvx& system = pasteSystem();
    auto* desktop = dynamic_cast<TprocessClipboard*>(system.desktopClipboard());
    if (!desktop) return 0;
    const uint8_t how = data[0] % 3;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    TvxCB& cb = *system.clipboard;
    TprocessClipboard::Tdata foreign;
    if (how == 0) foreign[{cfUnicodeText, -1}] = bytes;
    if (how == 1) {
        foreign[{cfHDrop, -1}] = bytes;
        foreign[{cb.cfUrl, -1}] = bytes;
    }
    if (how == 2) foreign[{cb.cfMathML, -1}] = bytes;
    desktop->takeForeign(std::move(foreign));

    TrichDoc rich(nullptr);
    TvxFont font;
    font.size = 500;
    rich.appendLineChars(u"before after", &font);
    rich.expandRuns();
    rich.setCaret(0, 7);
    try {
        rich.paste();
    } catch (const TvxException&) {
        return 0;
    }
    rich.collapseRuns();
    auto once = TvxFile::createMemory();
    once->version = docFormatVersion;
    rich.u_write(*once);
    TrichDoc back(nullptr);
    once->rewind();
    back.u_read(*once);
    auto twice = TvxFile::createMemory();
    twice->version = docFormatVersion;
    back.u_write(*twice);
    fuzz::require(fuzz::bytesOf(*once) == fuzz::bytesOf(*twice));
    return 0;
}
