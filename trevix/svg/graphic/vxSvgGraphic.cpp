#include "trevix/svg/graphic/vxSvgGraphic.h"

#include "trevix/foundation/vxStream.h"

#include <libxml/xmlreader.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace trevix {

namespace {

constexpr double pxPerInch = 96.0;
constexpr double defaultWidthPx = 300.0;
constexpr double defaultHeightPx = 150.0;
constexpr double fontSizePx = 16.0;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A number at the text's start; the text moves past it.
bool readNumber(const char*& p, const char* end, double& value) {
    while (p < end && isSpace(*p)) ++p;
    if (p < end && *p == '+') ++p;
    const auto r = std::from_chars(p, end, value);
    if (r.ec != std::errc()) return false;
    p = r.ptr;
    return true;
}

// A length of the root: its value in pixels, or a percentage (which leaves no size).
struct Tlength {
    bool set = false;
    bool percent = false;
    double px = 0;
};

Tlength parseLength(const std::string& text) {
    Tlength length;
    const char* p = text.data();
    const char* end = p + text.size();
    double value = 0;
    if (!readNumber(p, end, value)) return length;
    while (end > p && isSpace(end[-1])) --end;
    const std::string unit(p, end);
    static const std::array<std::pair<const char*, double>, 9> units{{{"", 1.0},
                                                                      {"px", 1.0},
                                                                      {"in", pxPerInch},
                                                                      {"cm", pxPerInch / 2.54},
                                                                      {"mm", pxPerInch / 25.4},
                                                                      {"pt", pxPerInch / 72.0},
                                                                      {"pc", pxPerInch / 6.0},
                                                                      {"em", fontSizePx},
                                                                      {"ex", fontSizePx / 2.0}}};
    if (unit == "%") {
        length.set = length.percent = true;
        return length;
    }
    for (const auto& [name, factor] : units)
        if (unit == name) {
            length.px = value * factor;
            length.set = std::isfinite(length.px);
            return length;
        }
    return length;
}

// x, y, width and height separated by blanks or commas; valid with a size not below zero.
bool parseViewBox(const std::string& text, double& width, double& height) {
    const char* p = text.data();
    const char* end = p + text.size();
    std::array<double, 4> v{};
    for (size_t i = 0; i < v.size(); ++i) {
        while (p < end && (isSpace(*p) || *p == ',')) ++p;
        if (!readNumber(p, end, v[i])) return false;
    }
    width = v[2];
    height = v[3];
    return std::isfinite(width) && std::isfinite(height) && width >= 0 && height >= 0;
}

int readFromStream(void* context, char* buffer, int length) {
    try {
        const int64_t n = static_cast<TStream*>(context)->read(buffer, length);
        return n < 0 ? -1 : static_cast<int>(n);
    } catch (...) {
        return -1;
    }
}

struct TreaderFree {
    void operator()(xmlTextReader* r) const { xmlFreeTextReader(r); }
};

std::string attribute(xmlTextReader* reader, const char* name) {
    xmlChar* value = xmlTextReaderGetAttribute(reader, reinterpret_cast<const xmlChar*>(name));
    if (!value) return {};
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

}  // namespace

void TvxSvgGraphic::loadFromStream(TStream& stream) {
    bytes_.clear();
    char buffer[65536];
    for (int64_t n; (n = stream.read(buffer, sizeof buffer)) > 0;) bytes_.append(buffer, static_cast<size_t>(n));
}

bool TvxSvgGraphic::loadFromFile(const std::string& path) {
    bytes_.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool TvxSvgGraphic::saveToFile(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
    out.close();
    return !out.fail();
}

bool TvxSvgGraphic::streamSizeMm(TStream& stream, double& width, double& height) {
    width = height = 0;
    // No network, no external entities, no messages: the document is only looked at.
    std::unique_ptr<xmlTextReader, TreaderFree> reader(xmlReaderForIO(
        readFromStream, nullptr, &stream, nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!reader) return false;
    int r;
    while ((r = xmlTextReaderRead(reader.get())) == 1 &&
           xmlTextReaderNodeType(reader.get()) != XML_READER_TYPE_ELEMENT) {}
    if (r != 1) return false;
    const xmlChar* name = xmlTextReaderConstLocalName(reader.get());
    if (!name || std::strcmp(reinterpret_cast<const char*>(name), "svg") != 0) return false;

    const Tlength w = parseLength(attribute(reader.get(), "width"));
    const Tlength h = parseLength(attribute(reader.get(), "height"));
    double px = defaultWidthPx;
    double py = defaultHeightPx;
    double vw = 0;
    double vh = 0;
    if (w.set && h.set && !w.percent && !h.percent) {
        px = w.px;
        py = h.px;
    } else if (parseViewBox(attribute(reader.get(), "viewBox"), vw, vh) && vw > 0 && vh > 0) {
        px = vw;
        py = vh;
    }
    width = px * 25.4 / pxPerInch;
    height = py * 25.4 / pxPerInch;
    return true;
}

}  // namespace trevix
