// MathML arrives from the clipboard and from HTML in any text form. Whatever the bytes, taking the
// math element out gives nothing or a document that begins and ends with the math element.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "trevix/core/vxMathML.h"
#include "trevix/foundation/vxUnicode.h"

using namespace trevix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::u16string doc = mathMLOf(data, static_cast<int64_t>(size));
    if (doc.empty()) return 0;
    const std::u16string start = u"<math xmlns=\"http://www.w3.org/1998/Math/MathML\">";
    if (doc.compare(0, start.size(), start) != 0 || doc.size() < start.size() + 7 ||
        doc.compare(doc.size() - 7, 7, u"</math>") != 0)
        std::abort();
    return 0;
}
