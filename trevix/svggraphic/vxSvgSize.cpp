#include "trevix/svggraphic/vxSvgSize.h"

#include <cmath>
#include <string>
#include <string_view>

#include "trevix/foundation/vxStream.h"
#include "trevix/image32/svgCore.h"

namespace trevix {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

// The first place of a name (any case) at or after from that does not continue another name.
size_t findName(std::string_view text, std::string_view name, size_t from, size_t end) {
    for (size_t i = from; i + name.size() <= end; ++i) {
        bool match = true;
        for (size_t k = 0; k < name.size() && match; ++k) match = lower(text[i + k]) == name[k];
        if (!match) continue;
        const char before = i > 0 ? lower(text[i - 1]) : ' ';
        if ((before >= 'a' && before <= 'z') || (before >= '0' && before <= '9') || before == '-' || before == ':' ||
            before == '_')
            continue;  // "stroke-width" is not "width"
        return i;
    }
    return std::string_view::npos;
}

// After the name: blanks, '=', blanks and a quote; the quoted value, true when those are there.
bool attributeValue(std::string_view tag, std::string_view name, std::string& value) {
    for (size_t at = findName(tag, name, 0, tag.size()); at != std::string_view::npos;
         at = findName(tag, name, at + 1, tag.size())) {
        size_t i = at + name.size();
        while (i < tag.size() && uint8_t(tag[i]) <= 0x20) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && uint8_t(tag[i]) <= 0x20) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        const size_t close = tag.find(tag[i], i + 1);
        value = std::string(tag.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1));
        return true;
    }
    return false;
}

// A length in pixels (16 pixels to the em); percentages and negative values are refused.
bool readLength(const std::string& text, double& px) {
    TValue v;
    if (!ParseLength(text, v) || v.unitType == utPercent) return false;
    px = v.HasAngleUnits() ? v.rawVal : v.GetValue(0, 16);
    return std::isfinite(px) && px >= 0;
}

// The size from the text's first svg start tag; false when it names neither width, height nor
// viewBox (the defaults 300 x 150 stay).
bool parseSize(std::string_view text, double& width, double& height) {
    width = 300;
    height = 150;
    const size_t end = text.size();
    size_t start = std::string_view::npos;
    for (size_t i = 0; i + 4 <= end; ++i)
        if (text[i] == '<' && lower(text[i + 1]) == 's' && lower(text[i + 2]) == 'v' && lower(text[i + 3]) == 'g') {
            start = i + 4;
            break;
        }
    if (start == std::string_view::npos) return false;
    const size_t close = text.find('>', start);
    if (close == std::string_view::npos) return false;
    const std::string_view tag = text.substr(start, close - start);
    std::string w, h, box;
    const bool hasWidth = attributeValue(tag, "width", w), hasHeight = attributeValue(tag, "height", h);
    bool found = hasWidth || hasHeight;
    double pw, ph;
    if (hasWidth && hasHeight && readLength(w, pw) && readLength(h, ph)) {
        width = pw;
        height = ph;
        return true;
    }
    if (attributeValue(tag, "viewbox", box)) {
        found = true;
        const char* p = box.data();
        const char* e = p + box.size();
        double v[4];
        bool ok = true;
        for (int i = 0; i < 4 && ok; ++i) ok = ParseNextNum(p, e, i > 0, v[i]);
        if (ok && v[2] >= 0 && v[3] >= 0 && std::isfinite(v[2]) && std::isfinite(v[3])) {
            width = v[2];
            height = v[3];
        }
    }
    return found;
}

std::string utf16ToUtf8(const uint8_t* bytes, size_t n, bool bigEndian) {
    std::string out;
    out.reserve(n / 2);
    for (size_t i = 0; i + 1 < n; i += 2) {
        uint32_t c = bigEndian ? uint32_t(bytes[i]) << 8 | bytes[i + 1] : uint32_t(bytes[i + 1]) << 8 | bytes[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < n) {
            const uint32_t low = bigEndian ? uint32_t(bytes[i + 2]) << 8 | bytes[i + 3] : uint32_t(bytes[i + 3]) << 8 | bytes[i + 2];
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | c >> 18);
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

void readSvgSize(TStream& stream, double& width, double& height) {
    width = height = 0;
    if (stream.size() <= 9) return;
    uint8_t head[4] = {};
    stream.setPosition(0);
    if (stream.read(head, 4) != 4) return;
    const bool utf16be = head[0] == 0xFE && head[1] == 0xFF;
    const bool utf16le = head[0] == 0xFF && (head[1] == 0xFE || head[1] == 0x00);
    if (!utf16be && !utf16le) {
        std::string text(2000, '\0');
        stream.setPosition(0);
        text.resize(size_t(std::max<int64_t>(0, stream.read(text.data(), int64_t(text.size())))));
        if (parseSize(text, width, height)) return;
    }
    std::string all;
    stream.setPosition(0);
    char buffer[65536];
    for (int64_t n; (n = stream.read(buffer, sizeof buffer)) > 0;) all.append(buffer, size_t(n));
    if (utf16be || utf16le) {
        const size_t skip = head[1] == 0x00 ? 0 : 2;
        all = utf16ToUtf8(reinterpret_cast<const uint8_t*>(all.data()) + skip, all.size() - skip, utf16be);
    }
    parseSize(all, width, height);
}

void readSvgSizeMm(TStream& stream, double& width, double& height) {
    readSvgSize(stream, width, height);
    if (width > 0 && height > 0) {
        width *= 0.26458333333333334;
        height *= 0.26458333333333334;
    } else {
        width = height = 0;
    }
}

}  // namespace trevix
