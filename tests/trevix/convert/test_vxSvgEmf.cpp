// Enhanced metafiles written as nested SVG: transforms, text, paths and raster operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>

#include "trevix/shapes/svgRenderCheck.h"

#include "trevix/canvas/dibDeviceContext.h"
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
    // EXTTEXTOUTA of 8-bit text at (x, y), with one advance per byte when given.
    TemfBytes& textA(int32_t x, int32_t y, const std::string& bytes, const std::vector<int32_t>& dx) {
        std::vector<int32_t> f = {0, 0, 0, 0, 1, 0, 0, x, y, int32_t(bytes.size()), 0, 0, 0, 0, 0, 0, 0};
        f[10] = 8 + 4 * int32_t(f.size());
        std::vector<int32_t> chars((bytes.size() + 3) / 4, 0);
        std::memcpy(chars.data(), bytes.data(), bytes.size());
        f.insert(f.end(), chars.begin(), chars.end());
        if (!dx.empty()) {
            f[16] = 8 + 4 * int32_t(f.size());
            f.insert(f.end(), dx.begin(), dx.end());
        }
        body_.push_back({emr::extTextOutA, f});
        return *this;
    }
    // Creates font object 1 (of the face, 20 units high, of the character set) and selects it.
    TemfBytes& font(uint8_t charset, std::u16string_view face = u"Arial") {
        std::vector<int32_t> f = {1, -20, 0, 0, 0, 400, int32_t(uint32_t(charset) << 24), 0};
        std::vector<int32_t> name(16, 0);
        std::memcpy(name.data(), face.data(), std::min<size_t>(face.size(), 31) * 2);
        f.insert(f.end(), name.begin(), name.end());
        body_.push_back({emr::extCreateFontIndirectW, f});
        body_.push_back({emr::selectObject, {1}});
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
        const std::array<int32_t, 4> fr = frameAt_ ? *frameAt_ : std::array<int32_t, 4>{0, 0, frame_[0] - 1, frame_[1] - 1};
        put(emr::header, {0, 0, bounds_[0] - 1, bounds_[1] - 1, fr[0], fr[1], fr[2], fr[3], 0x464D4520, 0x10000, 0,
                          int32_t(records), 4, 0, 0, 0, 0, 1000, 500, 100, 50});
        for (const auto& r : body_) put(r.first, r.second);
        put(emr::eof, {0, 16, 20});
        words[12] = int32_t(words.size() * 4);  // the header's byte count
        return EnhMetafile::fromBits(reinterpret_cast<const uint8_t*>(words.data()), words.size() * 4);
    }

    // A picture of w x h pixels of the reference device, its frame in 0.01 mm to match.
    TemfBytes& size(int32_t w, int32_t h) {
        bounds_[0] = w, bounds_[1] = h;
        frame_[0] = 10 * w, frame_[1] = 10 * h;
        return *this;
    }

    // The frame as the header states it, in 0.01 mm.
    TemfBytes& frame(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        frameAt_ = {left, top, right, bottom};
        return *this;
    }

private:
    std::vector<std::pair<uint32_t, std::vector<int32_t>>> body_;
    std::optional<std::array<int32_t, 4>> frameAt_;
    int32_t bounds_[2] = {1000, 500};
    int32_t frame_[2] = {100, 50};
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
        {"point types: moves, lines, Beziers and closes, going on from the position",
         TemfBytes()
             .record(emr::moveToEx, {5, 5})
             .record(emr::polyDraw, {0, 0, 0, 0, 7, 20, 5, 10, 10, 50, 10, 50, 40, 60, 40, 70, 20, 70, 10,
                                     0x03020602, 0x00040404}),
         [](const std::string& s) {
             EXPECT_NE(s.find("d=\"M 5,5 L 20,5 M 10,10 L 50,10 L 50,40 Z C 60,40 70,20 70,10 \""), std::string::npos)
                 << s;
         }},
        // GDI's angles turn counter-clockwise on the page, whose y points down.
        {"an angle arc draws a line to its start and the arc on",
         TemfBytes()
             .record(emr::moveToEx, {0, 25})
             .record(emr::angleArc, {50, 25, 20, floatBits(0), floatBits(90)})
             .record(emr::lineTo, {0, 0}),
         [](const std::string& s) {
             EXPECT_NE(s.find("d=\"M 0,25 L 70,25 A 20,20 0 0,0 50,5 \""), std::string::npos) << s;
             // The position moved to the arc's end.
             EXPECT_NE(s.find("x1=\"50\" y1=\"5\" x2=\"0\" y2=\"0\""), std::string::npos) << s;
         }},
        {"point runs: the To records go on from the position and leave it at their end",
         TemfBytes()
             .record(emr::moveToEx, {5, 5})
             .record(emr::polylineTo, {0, 0, 0, 0, 2, 20, 5, 20, 30})
             .record(emr::polygon, {0, 0, 0, 0, 3, 10, 10, 50, 10, 50, 40})
             .record(emr::polyline16, {0, 0, 0, 0, 2, 0x00100008, 0x00200018})
             .record(emr::polyBezierTo, {0, 0, 0, 0, 3, 30, 30, 40, 40, 50, 30})
             .record(emr::lineTo, {0, 0}),
         [](const std::string& s) {
             for (const char* d : {"d=\"M 5,5 L 20,5 20,30 \"", "fill-rule: evenodd;\" d=\"M 10,10 L 50,10 50,40 Z\"",
                                   "fill: none;\" d=\"M 8,16 L 24,32 \"", "d=\"M 20,30 C 30,30 40,40 50,30 \""})
                 EXPECT_NE(s.find(d), std::string::npos) << d << "\n" << s;
             EXPECT_NE(s.find("x1=\"50\" y1=\"30\" x2=\"0\" y2=\"0\""), std::string::npos) << s;
         }},
        {"8-bit text reads in the code page of the font's character set",
         TemfBytes()
             .font(161)
             .textA(10, 40, "\xE1\xE2", {})
             .font(128)
             .textA(10, 80, "\x82\xA0" "A", {20, 0, 30})
             .font(0)
             .textA(10, 120, "\xE9", {}),
         [](const std::string& s) {
             EXPECT_NE(s.find(">\u03B1\u03B2</text>"), std::string::npos) << s;
             // A double-byte character takes the advances of both its bytes.
             const size_t kana = s.find(">\u3042</text>");
             ASSERT_NE(kana, std::string::npos) << s;
             EXPECT_EQ(s.rfind("<text x=\"10\"", kana), s.rfind("<text", kana)) << s;
             EXPECT_NE(s.find("<text x=\"30\"", kana), std::string::npos) << s;
             EXPECT_NE(s.find(">\u00E9</text>"), std::string::npos) << s;
         }},
        {"a face name loses the characters XML cannot carry",
         TemfBytes().font(0, u"Lib\uFFFFer\u0001ation\uFFFE").text(10, 40, u"x", {}),
         [](const std::string& s) { EXPECT_NE(s.find("font-family: 'Liberation';"), std::string::npos) << s; }},
        // The arc ends where the radial lines meet the ellipse; counter-clockwise on the page
        // from the right to the top takes the short way.
        {"arcs end on their ellipse",
         TemfBytes().record(emr::arc, {0, 0, 40, 20, 100, 10, 20, -50}),
         [](const std::string& s) { EXPECT_NE(s.find("d=\"M 40,10 A 20,10 0 0,0 20,0 \""), std::string::npos) << s; }},
        // Coordinates near the integer edge: the box's centre and size, and the frame's size, are
        // taken without wrapping around.
        {"an arc at the edge of the integer range keeps its centre",
         TemfBytes()
             .frame(-2100000000, -2100000000, 2100000000, 2100000000)
             .record(emr::pie, {2000000000, 2000000000, 2100000000, 2100000000, 2100000000, 2050000000, 2050000000,
                                2000000000}),
         [](const std::string& s) {
             EXPECT_NE(s.find("d=\"M 2100000000,2050000000 A 50000000,50000000 0 0,0 2050000000,2000000000 L "
                              "2050000000,2050000000 Z\""),
                       std::string::npos)
                 << s;
         }},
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

// An independent renderer draws the converted arcs, chords, pies and angle arcs where the
// metafile player draws them, in both arc directions.
TEST(SvgEmf, ConvertedArcsRenderAsThePlayerDrawsThem) {
    using namespace trevix::testing;
    constexpr int32_t w = 400, h = 300;
    TemfBytes emf;
    emf.size(w, h)
        .record(emr::createPen, {1, 0, 6, 0, 0x000000C0})
        .record(emr::selectObject, {1})
        .record(emr::createBrushIndirect, {2, 0, 0x0040C0F0, 0})
        .record(emr::selectObject, {2})
        .record(emr::arc, {20, 20, 180, 120, 200, 70, 100, 0})
        .record(emr::chord, {220, 20, 380, 120, 380, 20, 220, 120})
        .record(emr::pie, {20, 150, 180, 280, 180, 150, 20, 150})
        .record(emr::setArcDirection, {2})
        .record(emr::pie, {220, 150, 380, 280, 380, 215, 300, 150})
        .record(emr::moveToEx, {200, 290})
        .record(emr::arcTo, {150, 200, 250, 280, 250, 240, 200, 200})
        .record(emr::moveToEx, {60, 140})
        .record(emr::angleArc, {100, 140, 30, floatBits(180), floatBits(-270)});
    const auto picture = emf.picture();
    ASSERT_TRUE(picture);

    std::vector<Tcolor32> pixels(size_t(w) * h, 0xFFFFFFFF);
    TdibPixels dib;
    dib.pixels = pixels.data();
    dib.width = dib.stride = w;
    dib.height = h;
    dib.clipRect = TRect{0, 0, w - 1, h - 1};
    TdibDeviceContext dc(dib);
    ASSERT_TRUE(playEnhMetafile(dc, *picture, TRect{0, 0, w - 1, h - 1}));
    const Tpicture played{w, h, pixels};

    TvxSvgWriter writer;
    writer.setScale(1);
    const auto f = TvxFile::createMemory();
    f->writeChars("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"300\" viewBox=\"0 0 400 300\">");
    f->writeNewLineText("<rect width=\"400\" height=\"300\" fill=\"white\"/>");
    writer.writeMetafile(*f, *picture, TcoRect{0, 0, w, h, true});
    f->writeNewLineText("</svg>");
    const TMemoryStream* m = f->memoryStream();
    const std::string svg(reinterpret_cast<const char*>(m->memory()), static_cast<size_t>(m->byteCount()));
    Tpicture rendered;
    ASSERT_TRUE(renderSvg(svg, "emfArcs", rendered));
    ASSERT_EQ(rendered.width, w);
    ASSERT_EQ(rendered.height, h);
    size_t inked = 0;
    for (Tcolor32 c : played.pixels) inked += (c & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(inked, played.pixels.size() / 8);
    EXPECT_LT(shareOfBlocksDiffering(rendered, played, TRect{0, 0, w, h}, 48), 0.03) << svg;
    if (::testing::Test::HasFailure()) {
        writePng("emfArcs.rsvg.png", rendered);
        writePng("emfArcs.player.png", played);
    }
}
