// Enhanced metafiles written as nested SVG: transforms, text, paths and raster operations.
#include <gtest/gtest.h>

#include <cstring>

#include "trevix/convert/vxSvgWriter.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/gdi/enhMetafile.h"

using namespace trevix;

namespace {

// Builds the bytes of a metafile: a header over a 100 x 50 frame of 0.01 mm on a 1000 x 500
// pixel, 100 x 50 mm reference device, the records given, the end record.
class TemfBytes {
public:
    TemfBytes& record(uint32_t type, std::initializer_list<int32_t> fields) {
        body_.push_back({type, std::vector<int32_t>(fields)});
        return *this;
    }
    // EXTTEXTOUTW of the text at (x, y), with one advance per character when given.
    TemfBytes& text(int32_t x, int32_t y, const std::u16string& s, const std::vector<int32_t>& dx) {
        std::vector<int32_t> f = {0, 0, 0, 0, 1, 0, 0, x, y, int32_t(s.size()), 0, 0, 0, 0, 0, 0, 0};
        const int32_t stringAt = 8 + 4 * int32_t(f.size());
        f[10] = stringAt;
        const size_t words = (s.size() * 2 + 3) / 4;
        std::vector<int32_t> chars(words, 0);
        std::memcpy(chars.data(), s.data(), s.size() * 2);
        f.insert(f.end(), chars.begin(), chars.end());
        if (!dx.empty()) {
            f[16] = 8 + 4 * int32_t(f.size());
            f.insert(f.end(), dx.begin(), dx.end());
        }
        body_.push_back({emr::extTextOutW, f});
        return *this;
    }
    std::shared_ptr<const EnhMetafile> picture() const {
        std::vector<int32_t> words;
        const auto put = [&](uint32_t type, const std::vector<int32_t>& f) {
            words.push_back(int32_t(type));
            words.push_back(int32_t(8 + 4 * f.size()));
            words.insert(words.end(), f.begin(), f.end());
        };
        const size_t records = body_.size() + 2;
        put(emr::header, {0, 0, 999, 499, 0, 0, 99, 49, 0x464D4520, 0x10000, 0, int32_t(records), 1, 0, 0, 0, 0,
                          1000, 500, 100, 50});
        for (const auto& r : body_) put(r.first, r.second);
        put(emr::eof, {0, 16, 20});
        words[12] = int32_t(words.size() * 4);  // the header's byte count
        return EnhMetafile::fromBits(reinterpret_cast<const uint8_t*>(words.data()), words.size() * 4);
    }

private:
    std::vector<std::pair<uint32_t, std::vector<int32_t>>> body_;
};

int32_t floatBits(float v) {
    int32_t i;
    std::memcpy(&i, &v, 4);
    return i;
}

std::string svgOf(TvxSvgWriter& w, const TemfBytes& emf) {
    const auto picture = emf.picture();
    EXPECT_TRUE(picture);
    if (!picture) return {};
    const auto f = TvxFile::createMemory();
    w.writeMetafile(*f, *picture, TcoRect{10, 20, 110, 70, true});
    const TMemoryStream* m = f->memoryStream();
    return std::string(reinterpret_cast<const char*>(m->memory()), static_cast<size_t>(m->byteCount()));
}

size_t countOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(SvgEmf, RecordsBecomeElements) {
    TvxSvgWriter w;
    struct Case {
        const char* name;
        TemfBytes emf;
        std::function<void(const std::string&)> check;
    };
    const int32_t one = floatBits(1), two = floatBits(2), zero = floatBits(0);
    Case cases[] = {
        {"a world transform set and reset opens and closes its group",
         TemfBytes()
             .record(emr::rectangle, {0, 0, 10, 10})
             .record(emr::setWorldTransform, {two, zero, zero, two, zero, zero})
             .record(emr::rectangle, {10, 10, 100, 60})
             .record(emr::modifyWorldTransform, {one, zero, zero, one, zero, zero, 1})
             .record(emr::rectangle, {200, 10, 300, 60}),
         [](const std::string& s) {
             EXPECT_EQ(s.rfind("\n<svg x=\"10\" y=\"20\" width=\"100\" height=\"50\" viewBox=\"0 0 100 50\">", 0), 0u);
             EXPECT_EQ(countOf(s, "<g transform=\" matrix("), countOf(s, "</g>")) << s;
             // The scaled group holds the second rectangle only.
             const size_t second = s.find("<rect", s.find("<rect") + 1);
             const size_t third = s.find("<rect", second + 1);
             ASSERT_NE(third, std::string::npos) << s;
             EXPECT_EQ(countOf(s, "<g transform=\" matrix("), 2u) << s;
             EXPECT_NE(s.find("<g transform=\" matrix(2,0,0,2,0,0)\">\n<rect"), std::string::npos) << s;
             EXPECT_NE(s.find("</g>\n<rect", second), std::string::npos) << s;
             EXPECT_EQ(s.substr(s.size() - 7), "\n</svg>");
         }},
        {"text with advances is one element per character",
         TemfBytes().text(10, 40, u"ab", {30, 30}).text(10, 80, u"cd", {}),
         [](const std::string& s) {
             EXPECT_EQ(countOf(s, "<text"), 3u) << s;
             EXPECT_NE(s.find(">a</text>"), std::string::npos);
             EXPECT_NE(s.find(">cd</text>"), std::string::npos);
         }},
        {"WHITENESS paints white; a bitmap copy writes nothing",
         TemfBytes()
             .record(emr::bitBlt, {0, 0, 0, 0, 5, 6, 40, 30, 0x00FF0062, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0})
             .record(emr::bitBlt, {0, 0, 0, 0, 5, 6, 40, 30, 0x00CC0020, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 4}),
         [](const std::string& s) {
             EXPECT_EQ(countOf(s, "<rect"), 1u) << s;
             EXPECT_NE(s.find("fill: #FFFFFF;\" x=\"5\" y=\"6\" width=\"40\" height=\"30\""), std::string::npos) << s;
         }},
        {"a path is written once, when it is filled",
         TemfBytes()
             .record(emr::beginPath, {})
             .record(emr::moveToEx, {10, 10})
             .record(emr::lineTo, {90, 10})
             .record(emr::lineTo, {50, 40})
             .record(emr::closeFigure, {})
             .record(emr::endPath, {})
             .record(emr::fillPath, {0, 0, 100, 50}),
         [](const std::string& s) {
             EXPECT_EQ(countOf(s, "<path"), 1u) << s;
             EXPECT_NE(s.find("d=\"M 10,10 L 90,10 L 50,40 Z \""), std::string::npos) << s;
             EXPECT_EQ(countOf(s, "<line"), 0u);
         }},
        // The arc ends where the radial lines meet the ellipse; counter-clockwise on the page
        // from the right to the top takes the short way.
        {"arcs end on their ellipse",
         TemfBytes().record(emr::arc, {0, 0, 40, 20, 100, 10, 20, -50}),
         [](const std::string& s) { EXPECT_NE(s.find("d=\"M 40,10 A 20,10 0 0,0 20,0 \""), std::string::npos) << s; }},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(svgOf(w, c.emf));
    }
    // The writer's coordinate system is its own again.
    EXPECT_EQ(w.cs(), nullptr);
    EXPECT_EQ(w.scale(), 1.0);
}

TEST(SvgEmf, NoFontsTurnsTextIntoFilledOutlines) {
    TvxSvgWriter w;
    w.equationFormat = 5;
    const std::string s = svgOf(w, TemfBytes()
                                       .record(emr::setTextColor, {0x0000FF})
                                       .record(emr::setBkMode, {1})
                                       .text(10, 40, u"x", {}));
    EXPECT_EQ(countOf(s, "<text"), 0u) << s;
    EXPECT_EQ(countOf(s, "<path"), 1u) << s;
    EXPECT_NE(s.find("fill: #FF0000;"), std::string::npos) << s;
}
