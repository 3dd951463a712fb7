#include "vorx/geometry/qorUtf8.h"

namespace vorx {

int32_t utf8Decode(std::string_view text, int32_t& length) {
    length = 0;
    if (text.empty()) return 0;
    const auto lead = static_cast<uint8_t>(text[0]);
    length = 1;
    if (lead < 0xC0) return lead;
    size_t size;
    uint32_t code, minimum;
    if (lead < 0xE0)
        size = 2, code = lead & 0x1Fu, minimum = 0x80;
    else if (lead < 0xF0)
        size = 3, code = lead & 0x0Fu, minimum = 0x800;
    else if (lead < 0xF8)
        size = 4, code = lead & 0x07u, minimum = 0x10000;
    else
        return lead;
    for (size_t i = 1; i < size; ++i) {
        if (i >= text.size()) return lead;
        const auto byte = static_cast<uint8_t>(text[i]);
        if ((byte & 0xC0) != 0x80) return lead;
        code = code << 6 | (byte & 0x3Fu);
    }
    length = int32_t(size);
    return code < minimum ? 0 : int32_t(code);
}

}  // namespace vorx
