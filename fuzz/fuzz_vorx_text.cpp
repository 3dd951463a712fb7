// Text strings come straight from model files in any bytes: lay them out as Text lines with the
// built-in test font under every justification, and through a Text node's proxy and box.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vorx/geometry/x3dNodesText.h"

using namespace vorx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    TqorStringList lines;
    size_t from = 0;
    for (;;) {
        const size_t newline = input.find('\n', from);
        lines.add(input.substr(from, newline == std::string::npos ? std::string::npos : newline - from));
        if (newline == std::string::npos) break;
        from = newline + 1;
    }
    TTextureFontData& font = testTextureFont();
    for (int32_t major = fjFirst; major <= fjEnd; ++major)
        for (int32_t minor = fjFirst; minor <= fjEnd; ++minor) {
            std::vector<TVector3Single> coords;
            std::vector<TVector2Single> fontTexCoords, generated;
            textLayout(TX3DFontJustify(major), TX3DFontJustify(minor), 2, 1.5f, lines, font, nullptr, coords,
                       fontTexCoords, &generated);
            if (coords.size() % 4 != 0 || fontTexCoords.size() != coords.size() || generated.size() != coords.size())
                __builtin_trap();
            textBox(TX3DFontJustify(major), TX3DFontJustify(minor), 2, 1.5f, lines, font);
        }

    // The same bytes as justify entries of a font style and as the strings of a text node.
    TTextNode text("", "");
    auto* style = new TFontStyleNode("", "");
    style->fdJustify->setItems({lines[0], lines.count() > 1 ? lines[1] : std::string()});
    text.fdFontStyle->setValue(style);
    for (int32_t i = 0; i < lines.count(); ++i) text.fdString->items().add(lines[i]);
    TTraverseState* state = nullptr;
    std::unique_ptr<TAbstractGeometryNode> proxy(text.createProxy(state, false));
    return 0;
}
