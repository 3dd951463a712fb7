// Loading documents into element trees: load failures, skipped elements, ids, styles, and what
// the attribute handlers make of their values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <zlib.h>

#include "resourceLimits.h"
#include "svgTestSupport.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/image32/svgCss.h"
#include "trevix/svg/vxSvgAttribs.h"
#include "trevix/svg/vxSvgElements.h"
#include "trevix/svg/vxSvgImg.h"

namespace trevix::testing {

namespace {

// A reader holding the document; the test fails when it does not load.
struct Tloaded {
    explicit Tloaded(const std::string& body, const std::string& rootAttributes = "") {
        text = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' " + rootAttributes +
            ">" + body + "</svg>";
        EXPECT_TRUE(reader.LoadFromBuffer(text.data(), text.size())) << text;
    }
    TBaseElement* byId(const std::string& id) { return reader.idMap.FindElement(id); }
    TDrawData& own(const std::string& id) { return byId(id)->fDrawData; }
    std::string text;
    TSvgReader reader;
};

}  // namespace

TEST(SvgLoading, FailuresGiveTheirCodes) {
    struct Tcase {
        std::string text;
        int32_t code;
    };
    const Tcase cases[] = {
        {"<html xmlns='http://www.w3.org/1999/xhtml'/>", svgErrorParse},
        {"<svg xmlns='http://www.w3.org/2000/svg'><rect", svgErrorParse},
        {"", svgErrorParse},
        {"<svg xmlns='http://www.w3.org/2000/svg'/>", 0},
    };
    for (const Tcase& c : cases) {
        TSvgReader reader;
        int32_t code = 0;
        reader.onLoadError = [&](int32_t e) { code = e; };
        EXPECT_EQ(reader.LoadFromBuffer(c.text.data(), c.text.size()), c.code == 0) << c.text;
        EXPECT_EQ(code, c.code) << c.text;
    }
}

TEST(SvgLoading, AStreamThatFailsGivesCode4AndLeavesTheReaderEmpty) {
    struct TbrokenStream : TStream {
        int64_t read(void*, int64_t) override { throw TvxException("Stream read error"); }
        int64_t write(const void*, int64_t) override { return 0; }
        int64_t seek(int64_t, TSeekOrigin) override { return 0; }
        void setSize(int64_t) override {}
    } broken;
    TSvgReader reader;
    int32_t code = 0;
    reader.onLoadError = [&](int32_t e) { code = e; };
    EXPECT_FALSE(reader.LoadFromStream(broken));
    EXPECT_EQ(code, svgErrorException);
    EXPECT_TRUE(reader.IsEmpty());
}

TEST(SvgLoading, ExternalEntitiesAreNotReadAndInternalOnesStayBounded) {
    const std::string external = "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY x SYSTEM 'file:///etc/passwd'>]>"
                                 "<svg xmlns='http://www.w3.org/2000/svg'><style>&x;</style></svg>";
    TSvgReader reader;
    ASSERT_TRUE(reader.LoadFromBuffer(external.data(), external.size()));
    EXPECT_EQ(reader.svgParser.svgTree->childs.at(0)->Text(), "");
    // Entities nested ten deep, each ten times the one below: 10^10 characters if expanded whole.
    const std::string laughs = "<?xml version='1.0'?><!DOCTYPE svg [" + tenfoldEntities("l", 10, "ha") +
        "]><svg xmlns='http://www.w3.org/2000/svg'><rect id='&l10;' width='1' height='1'/></svg>";
    reader.LoadFromBuffer(laughs.data(), laughs.size());  // refused or cut short, never expanded whole
    EXPECT_LE(reader.svgParser.svgTree ? reader.svgParser.svgTree->childs.size() : 0u, 1u);
}

TEST(SvgLoading, UnknownElementsAreSkippedWithTheirContentAndTheFirstIdWins) {
    Tloaded doc("<title><rect id='lost' width='5' height='5'/></title>"
                "<foo><circle id='gone' r='3'/></foo>"
                "<rect id='twice' width='1' height='1'/><circle id='twice' r='1'/>");
    EXPECT_EQ(doc.byId("lost"), nullptr);
    EXPECT_EQ(doc.byId("gone"), nullptr);
    EXPECT_NE(dynamic_cast<TRectElement*>(doc.byId("twice")), nullptr);
    EXPECT_EQ(doc.reader.rootElement->ChildCount(), 2);
}

TEST(SvgLoading, StyleAttributesAndClassRulesBecomeAttributes) {
    Tloaded doc("<style><![CDATA[ .warm { fill: orange; stroke: red } /* note */ .thin{stroke-width:0.5} ]]></style>"
                "<rect id='a' class='warm thin' fill='blue' style='stroke: green ; opacity: .25 !important' "
                "width='1' height='1'/>");
    const TDrawData& a = doc.own("a");
    EXPECT_EQ(a.fillColor, 0xFFFFA500u);  // the class rule after the attribute
    EXPECT_EQ(a.strokeColor, 0xFF008000u);  // the style attribute after the class rule
    EXPECT_EQ(a.strokeWidth.rawVal, 0.5);
    EXPECT_FLOAT_EQ(a.opacity, 0.25f);
}

namespace {

std::vector<std::string> told;
void keepTold(const std::string& line) { told.push_back(line); }

// The lines a document's limits tell while it is loaded and drawn twice.
std::vector<std::string> toldFor(const std::string& text) {
    told.clear();
    setSvgLogSink(&keepTold);
    {
        TSvgReader reader;
        if (reader.LoadFromBuffer(text.data(), text.size())) {
            TImage32 image(40, 40);
            reader.DrawImage(image);
            reader.DrawImage(image);
        }
    }
    setSvgLogSink(nullptr);
    return told;
}

}  // namespace

namespace {

// The text compressed as gzip, as an .svgz file holds it.
std::string gzipped(const std::string& text) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&z, uLong(text.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

}  // namespace

// A small compressed file of a million empty rectangles and the root (one element past the bound)
// is refused with its message, told once, before its tree has grown: as a reader's document and as
// the SVG image that pictures and pasted pictures load, within 500 MB.
TEST(SvgLoading, ADocumentOfMoreElementsThanTheBoundIsRefusedWithItsMessage) {
    std::string text = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>";
    for (int32_t i = 0; i < TSvgParser::maxElements; ++i) text += "<rect/>";
    text += "</svg>";
    const std::string svgz = gzipped(text);
    EXPECT_LT(svgz.size(), size_t(64) << 10);
    EXPECT_EQ(SvgTooManyElementsText(), "Import file invalid or unsupported.: more than 1000000 elements");

    TresourceLimits limits;
    limits.addressSpaceBytes = size_t(500) << 20;
    EXPECT_TRUE(runsWithinLimits(limits, [&] {
        told.clear();
        setSvgLogSink(&keepTold);
        int32_t code = 0;
        bool loaded = true;
        {
            TSvgReader reader;
            reader.onLoadError = [&](int32_t c) { code = c; };
            loaded = reader.LoadFromBuffer(svgz.data(), svgz.size()) || !reader.IsEmpty();
        }
        TvxSvgImg image;
        TMemoryStream stream;
        stream.writeBuffer(svgz.data(), int64_t(svgz.size()));
        stream.setPosition(0);
        const bool imageLoaded = image.load(stream);
        setSvgLogSink(nullptr);
        const std::vector<std::string> once(2, "SVG: " + SvgTooManyElementsText());
        return !loaded && code == svgErrorException && !imageLoaded && image.lastError == svgErrorException &&
            told == once;
    }));
}

// Blanks between elements make no node, except inside the elements whose text is drawn.
TEST(SvgLoading, BlankTextIsKeptOnlyWhereTextIsRead) {
    const std::string text = "<svg xmlns='http://www.w3.org/2000/svg'>\n <g>\n  <rect/>\n </g>\n"
                             " <text> <tspan>a</tspan> <tspan>b</tspan></text>\n</svg>";
    TSvgParser parser;
    ASSERT_TRUE(parser.LoadFromBuffer(text.data(), text.size()));
    const TSvgXmlEl& svg = *parser.svgTree;
    ASSERT_EQ(svg.childs.size(), 2u);
    EXPECT_EQ(svg.childs[0]->childs.size(), 1u);  // the rect alone
    const TSvgXmlEl& t = *svg.childs[1];
    ASSERT_EQ(t.childs.size(), 4u);
    EXPECT_TRUE(t.childs[0]->isText && t.childs[2]->isText);
    EXPECT_EQ(t.childs[2]->text, " ");
}

TEST(SvgLoading, LimitsTellWhatTheyLeaveOutOncePerPicture) {
    const std::string root = "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'>";
    std::string rules = root + "<style>";
    for (int i = 0; i <= int(TcssStyleSheet::maxRules); ++i) rules += ".c" + std::to_string(i) + "{fill:red}";
    rules += "</style><rect width='9' height='9'/></svg>";

    // Seventeen entities in one another, as deep as the XML parser takes them.
    std::string entities = "<!DOCTYPE svg [<!ENTITY e0 'x'>";
    for (int i = 1; i <= 16; ++i)
        entities += "<!ENTITY e" + std::to_string(i) + " '&e" + std::to_string(i - 1) + ";'>";
    entities += "]>" + root + "<text>&e16;</text></svg>";

    std::string deep = root;
    for (int i = 0; i < TSvgParser::maxDepth + 5; ++i) deep += "<g>";
    for (int i = 0; i < TSvgParser::maxDepth + 5; ++i) deep += "</g>";
    deep += "</svg>";

    // Each level draws a square before the next, so that none can share its layer.
    std::string layers = root;
    for (int i = 0; i <= TSvgReader::maxTempImages + 1; ++i) layers += "<g opacity='0.9'><rect width='9' height='9'/>";
    for (int i = 0; i <= TSvgReader::maxTempImages + 1; ++i) layers += "</g>";
    layers += "</svg>";

    std::string curves = root + "<path d='M0 0";
    // A thousand points a curve, as finely as curves are ever cut.
    for (int i = 0; i < 1100; ++i) curves += " C1e6 0 1e6 1e6 0 1e6 C-1e6 1e6 -1e6 0 0 0";
    curves += "'/></svg>";

    // Pictures of pictures, each an SVG document as a data URI in the one around it.
    const auto escaped = [](const std::string& text) {
        std::string out;
        for (char c : text) {
            if (c == '%' || c == '<' || c == '>' || c == '\'' || c == '"' || c == '#' || c == ' ') {
                static const char hex[] = "0123456789ABCDEF";
                out += '%';
                out += hex[uint8_t(c) >> 4];
                out += hex[uint8_t(c) & 15];
            } else {
                out += c;
            }
        }
        return out;
    };
    std::string pictures = "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'><rect width='4' height='4'/></svg>";
    for (int i = 0; i < 6; ++i)
        pictures = "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'><image width='40' height='40' href='data:image/svg+xml," +
            escaped(pictures) + "'/></svg>";

    struct Tcase {
        const char* limit;
        std::string text;
        const char* told;
    };
    const Tcase cases[] = {
        {"style rules", rules, "SVG: style rules past 20000 are left out"},
        {"entities", entities, "SVG: entities nested deeper than 16 are left out"},
        {"elements", deep, "SVG: elements nested deeper than 200 are left out"},
        {"layers", layers, "SVG: layers nested past 16 images are not drawn"},
        {"path points", curves, "SVG: paths of more than 2000000 points draw their curves as chords"},
        {"nested pictures", pictures, "SVG: pictures nested deeper than 4 documents are not drawn"},
    };
    for (const Tcase& c : cases) {
        const std::vector<std::string> lines = toldFor(c.text);
        ASSERT_EQ(lines.size(), 1u) << c.limit;
        EXPECT_EQ(lines[0], c.told) << c.limit;
    }
    EXPECT_TRUE(toldFor(root + "<rect width='9' height='9'/></svg>").empty());
}

TEST(SvgAttributes, PaintDashesAndReferences) {
    Tloaded doc("<rect id='urlThenColour' fill='url(#g) red' width='1' height='1'/>"
                "<rect id='colourAfterUrl' fill='url(#g)' style='fill: #00f' width='1' height='1'/>"
                "<rect id='current' fill='currentColor' stroke='inherit' color='inherit' width='1' height='1'/>"
                "<rect id='negative' stroke-dasharray='5 -1' width='1' height='1'/>"
                "<rect id='zeros' stroke-dasharray='0,0' width='1' height='1'/>"
                "<rect id='none' stroke-dasharray='none' width='1' height='1'/>"
                "<rect id='dashes' stroke-dasharray='4, 2 1' stroke-dashoffset='3' width='1' height='1'/>"
                "<rect id='flood' flood-color='lime' flood-opacity='2' width='1' height='1'/>"
                "<rect id='markers' marker='url(#m)' marker-end='url(#e)' width='1' height='1'/>"
                "<rect id='refs' clip-path=' url( #c ) ' mask='inherit' filter='#f' width='1' height='1'/>"
                "<rect id='rules' fill-rule='evenodd' clip-rule='nonzero' width='1' height='1'/>");
    EXPECT_EQ(doc.own("urlThenColour").fillRef, "g");
    EXPECT_EQ(doc.own("urlThenColour").fillColor, clInvalid);
    EXPECT_EQ(doc.own("colourAfterUrl").fillRef, "");
    EXPECT_EQ(doc.own("colourAfterUrl").fillColor, 0xFF0000FFu);
    EXPECT_EQ(doc.own("current").fillColor, clCurrent);
    EXPECT_EQ(doc.own("current").strokeColor, clInvalid);
    EXPECT_EQ(doc.own("current").currentColor, clInvalid);
    EXPECT_TRUE(doc.own("negative").dashArray.empty());
    EXPECT_TRUE(IsNoneDashArray(doc.own("zeros").dashArray));
    EXPECT_TRUE(IsNoneDashArray(doc.own("none").dashArray));
    EXPECT_EQ(doc.own("dashes").dashArray, (TcoArray{4, 2, 1}));
    EXPECT_EQ(doc.own("dashes").dashOffset, 3.0f);
    EXPECT_EQ(doc.own("flood").fillColor, 0xFF00FF00u);
    EXPECT_EQ(doc.own("flood").fillOpacity, 1.0f);
    EXPECT_EQ(doc.own("markers").markerStart, "m");
    EXPECT_EQ(doc.own("markers").markerMid, "");
    EXPECT_EQ(doc.own("markers").markerEnd, "e");
    EXPECT_EQ(doc.own("refs").clipRef, "c");
    EXPECT_EQ(doc.own("refs").maskRef, inheritMarker);
    EXPECT_EQ(doc.own("refs").filterRef, "f");
    // Each rule keeps its own field: a shape outside a clip path may be used inside one.
    EXPECT_EQ(doc.own("rules").fillRule, 1);
    EXPECT_EQ(doc.own("rules").clipRule, 2);
}

TEST(SvgAttributes, FontsFollowTheirKeywordRules) {
    struct Tcase {
        const char* family;
        uint8_t kind;
        size_t names;
    };
    const Tcase families[] = {
        {"'Open Sans', serif", 2, 2}, {"Fancy Script", 7, 1}, {"inherit", 0, 0},      {"DejaVu Sans Mono", 4, 1},
        {"Liberation Serif Mono", 3, 1}, {"Times New Roman", 1, 1}, {"\"Cambria Math\"", 5, 1},
    };
    for (const Tcase& c : families) {
        TSVGFontInfo f;
        ReadFontFamily(c.family, f);
        EXPECT_EQ(f.family, c.kind) << c.family;
        EXPECT_EQ(f.familyNames.size(), c.names) << c.family;
    }
    Tloaded doc("<rect id='bolder' font-weight='bolder' width='1' height='1'/>"
                "<rect id='lighter' font-weight='lighter' width='1' height='1'/>"
                "<rect id='both' font-weight='300' style='font-weight:bolder' width='1' height='1'/>"
                "<rect id='variant' font-variant='small-caps normal unicase' width='1' height='1'/>"
                "<rect id='super' font-variant-position='super' width='1' height='1'/>"
                "<rect id='shorthand' font='italic bold 12px/30px Georgia, serif' width='1' height='1'/>");
    EXPECT_EQ(doc.own("bolder").fontInfo.weight, 700);
    EXPECT_EQ(doc.own("lighter").fontInfo.weight, 300);
    EXPECT_EQ(doc.own("both").fontInfo.weight, 500);
    EXPECT_EQ(doc.own("variant").fontInfo.variant, 7);
    EXPECT_EQ(doc.own("super").fontInfo.size.unitType, utPercent);
    EXPECT_EQ(doc.own("super").fontInfo.baseShift.rawVal, 30);
    const TSVGFontInfo& s = doc.own("shorthand").fontInfo;
    EXPECT_EQ(s.italic, 2);
    EXPECT_EQ(s.weight, 700);
    EXPECT_EQ(s.size.rawVal, 12);
    EXPECT_EQ(s.familyNames.front(), "Georgia");
}

TEST(SvgAttributes, ViewBoxAndPreserveAspectRatio) {
    struct Tcase {
        const char* value;
        uint8_t align, x, y;
    };
    const Tcase aligns[] = {{"xMaxYMin slice", 2, 2, 0}, {"none xMinYMax slice", 0, 0, 2}, {"xMidYMid", 1, 1, 1}};
    for (const Tcase& c : aligns) {
        Tloaded doc("", std::string("preserveAspectRatio='") + c.value + "'");
        const TviewBoxAlign& a = doc.reader.rootElement->preserveAspect;
        EXPECT_EQ(a.align, c.align) << c.value;
        EXPECT_EQ(a.xAlign, c.x) << c.value;
        EXPECT_EQ(a.yAlign, c.y) << c.value;
    }
    Tloaded three("", "viewBox='0 0 10'");
    EXPECT_FALSE(three.reader.rootElement->HasValidViewBox());
    Tloaded four("", "viewBox='1,2, 30 40' width='50%'");
    EXPECT_EQ(four.reader.rootElement->viewboxWH, (TdRect{1, 2, 30, 40}));
    double w, h;
    four.reader.rootElement->GetSize(w, h);
    EXPECT_EQ(w, 30);  // a percentage width leaves the viewBox's size
    Tloaded bare("");
    bare.reader.rootElement->GetSize(w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(300.0, 150.0));
    Tloaded flat("<rect width='5' height='5' fill='red'/>", "viewBox='0 0 0 10' width='10' height='10'");
    EXPECT_FALSE(flat.reader.rootElement->CanDraw());
}

TEST(SvgAttributes, ElementsInheritTheirParentsStyle) {
    Tloaded doc("<svg id='inner' fill='red' stroke-width='3' opacity='0.5'><rect id='r' width='1' height='1'/></svg>");
    TDrawData dd;
    MergeDrawData(dd, *doc.byId("inner"), true);
    TDrawData child = dd;
    MergeDrawData(child, *doc.byId("r"), true);
    EXPECT_EQ(child.fillColor, 0xFFFF0000u);
    EXPECT_EQ(child.strokeWidth.rawVal, 3);
    EXPECT_EQ(dd.opacity, 0.5f);
    EXPECT_EQ(child.opacity, 1.0f);  // opacity is not inherited
}

}  // namespace trevix::testing
