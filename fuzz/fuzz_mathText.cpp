// Any bytes as the RTF of an equation for the Office Math reader and the math publisher, and as
// MathML or linear text for the rewriters: never a crash, OMML that is well-formed XML, and
// output that grows with the input only.
#include <libxml/parser.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzzSupport.h"
#include "trevix/convert/vxRtfReader.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/mathlib/vxMathMLRewrite.h"
#include "trevix/mathlib/vxRtfMMathReader.h"

using namespace trevix;
using trevix::fuzz::require;

namespace {

class TmapAll : public TmathColorMap {
public:
    void noteColor(uint32_t) override {}
    int32_t colorIndex(uint32_t c) override { return int32_t(c % 97); }
};

void rewrite(const std::u16string& text) {
    // Every rewriter adds at most a few units per unit of input.
    const size_t bound = 64 * text.size() + 256;
    TimportedColors colors;
    colors.entries = {u"#FF0000", u"blue"};
    std::u16string s = text;
    removeDefaultMathColor(s);
    restoreMathMLColors(s, &colors);
    require(s.size() <= bound);
    s = text;
    expandMfenced(s);
    require(s.size() <= bound);
    s = text;
    addMathNamespace(s);
    convertMtext(s);
    wrapInEmptyFence(s);
    replaceLinearKeywords(s);
    quoteLimits(s);
    bool found = false;
    if (encodeLinearColors(s, colors, found) && found) s = restoreLinearColors(s, colors);
    require(s.size() <= bound);
    (void)plainLinear(text);
    std::string out;
    const std::string utf8(text.begin(), text.end());
    applyOmmlColorMarkers(utf8, out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool installed = [] {
        rtfHookedReading() = [](const std::string& rtf, TrtfReaderHooks& hooks) {
            TcDoc doc;
            return readRtfInto(rtf, doc, &hooks);
        };
        return true;
    }();
    (void)installed;
    if (size == 0) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0: {
            std::string omml;
            rtfToOmml(bytes, data[0] & 4, omml);
            if (!omml.empty()) {
                xmlDocPtr doc = xmlReadMemory(omml.data(), int(omml.size()), "omml.xml", nullptr,
                                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
                require(doc != nullptr);
                xmlFreeDoc(doc);
            }
            break;
        }
        case 1: {
            TmapAll map;
            const std::string published = publishRtfMath(bytes, data[0] & 4 ? &map : nullptr);
            require(published.size() <= 8 * bytes.size() + 4096);
            break;
        }
        default: {
            std::u16string text;
            for (size_t i = 0; i + 1 < bytes.size(); i += 2) text += char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
            rewrite(text);
            break;
        }
    }
    return 0;
}
