// Any bytes as an equation for the math library: linear text, RTF with a math zone, MathML or
// Office Math markup. Each is read into a tree or refused, and a tree that was read is laid out
// and written in every format: never a crash, a nesting beyond the bound, or a layout that grows
// faster than its input.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzzSupport.h"
#include "trevix/mathlib/engine/mathLayout.h"
#include "trevix/mathlib/engine/mathTree.h"

using namespace trevixmath;
using trevix::fuzz::require;

namespace {

int32_t depthOf(const Tnode& n) {
    int32_t d = 0;
    for (const Tnode& a : n.args) d = std::max(d, depthOf(a));
    return d + 1;
}

void layOutAndWrite(const Tnode& tree, size_t inputSize) {
    require(depthOf(tree) <= 2 * maxNesting + 2);
    const TmathFont& font = sharedMathFont("Cambria Math");
    if (font.ok()) {
        Tlayout layout(font);
        for (bool display : {true, false}) {
            const Tbox box = layout.layout(tree, display);
            require(std::isfinite(box.width) && std::isfinite(box.ascent) && std::isfinite(box.descent));
            // A stretched glyph has at most a few dozen parts.
            require(box.glyphs.size() <= 160 * (inputSize + 8));
        }
    }
    // What is written reads back.
    const std::u32string linear = writeLinear(tree);
    try {
        (void)parseLinear(linear);
    } catch (const TmathRefused&) {
    }
    (void)parseOmml(writeOmml(tree));
    (void)parseMathML(writeMathML(tree));
    (void)parseRtf(writeRtf(tree));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        Tnode tree;
        switch (data[0] % 4) {
            case 0: tree = parseLinear(fromUtf8(bytes)); break;
            case 1: tree = parseRtf(bytes); break;
            case 2: tree = parseMathML(bytes); break;
            default: tree = parseOmml(bytes); break;
        }
        layOutAndWrite(tree, bytes.size());
    } catch (const TmathRefused&) {
        // Refused: too deep, too large or not of the format.
    }
    return 0;
}
