// The Office Math reader and the math publisher on the converters' RTF reader: OMML of the last
// math zone with its wrappers, styles, colour markers and property defaults, and the math groups
// of an equation copied as a document of their own or for another colour table.
#include <gtest/gtest.h>
#include <libxml/parser.h>

#include "mathReading.h"

using namespace trevix;

namespace {

bool parsesAsXml(const std::string& xml) {
    xmlDocPtr doc = xmlReadMemory(xml.data(), int(xml.size()), "omml.xml", nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) return false;
    xmlFreeDoc(doc);
    return true;
}

std::string omml(const std::string& body, bool markers = false, const std::string& colors = "") {
    std::string out;
    EXPECT_TRUE(rtfToOmml("{\\rtf1" + colors + body + "}", markers, out));
    EXPECT_TRUE(parsesAsXml(out)) << out;
    return out;
}

const std::string ns = " xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\"";

struct TommlCase {
    const char* name;
    std::string rtf, expected;
    bool markers;
    std::string colors;
};

}  // namespace

TEST(OfficeMathReader, Cases) {
    trevix::testing::installMathReading();
    const TommlCase cases[] = {
        {"the last of two zones", "{\\mmath{\\moMath{\\me x}}}{\\mmath{\\moMath{\\me y}}}",
         "<m:oMath" + ns + "><m:e><m:r><m:t>y</m:t></m:r></m:e></m:oMath>", false, ""},
        {"root run not wrapped", "{\\mmath{\\moMath{\\mr a}}}", "<m:oMath" + ns + "><m:r><m:t>a</m:t></m:r></m:oMath>", false, ""},
        {"run of a zone in a paragraph wrapped", "{\\mmath{\\moMathPara{\\moMath{\\mr a}}}}",
         "<m:oMathPara" + ns + "><m:oMath" + ns +
             "><m:d><m:dPr><m:begChr m:val=\"\"/><m:endChr m:val=\"\"/><m:ctrlPr/></m:dPr><m:e><m:r><m:t>a</m:t></m:r>"
             "</m:e></m:d></m:oMath></m:oMathPara>", false, ""},
        {"script in rPr", "{\\mmath{\\moMath{\\mr{\\mrPr\\mscr2}b}}}",
         "<m:oMath" + ns + "><m:r><m:rPr><m:scr m:val=\"fraktur\"/></m:rPr><m:t>b</m:t></m:r></m:oMath>", false, ""},
        {"script and style of a run", "{\\mmath{\\moMath{\\mr\\mscr3\\msty0 b}}}",
         "<m:oMath" + ns + "><m:r><m:rPr><m:scr m:val=\"double-struck\"/><m:sty m:val=\"p\"/></m:rPr><m:t>b</m:t></m:r></m:oMath>", false, ""},
        {"property defaults", "{\\mmath{\\moMath{\\mrad{\\mradPr{\\mdegHide}{\\mtype}{\\mchr x}}{\\me 2}}}}",
         "<m:oMath" + ns + "><m:rad><m:radPr><m:degHide m:val=\"1\"></m:degHide><m:type m:val=\"\"></m:type>"
                           "<m:chr m:val=\"x\"></m:chr></m:radPr><m:e><m:r><m:t>2</m:t></m:r></m:e></m:rad></m:oMath>", false, ""},
        {"markup and blanks", "{\\mmath{\\moMath{\\me a<&\\u8722?  b\\u55349?\\u56388?}}}",
         "<m:oMath" + ns + "><m:e><m:r><m:t>a&#x3c;&#x26;&#x2212; \xC2\xA0" "b&#x1d444;</m:t></m:r></m:e></m:oMath>", false, ""},
        {"red text marked", "{\\mmath{\\moMath{\\mr\\cf1 x}}}",
         "<m:oMath" + ns + "><m:r><m:t>(2222116711680)</m:t><m:t>x</m:t><m:t>(44444)</m:t></m:r></m:oMath>", true,
         "{\\colortbl;\\red255\\green0\\blue0;}"},
        {"background and text colour", "{\\mmath{\\moMath\\cf1\\highlight2{\\me x}}}",
         "<m:oMath" + ns + "><m:e><m:r><m:t>(2222216711680" "00000255)</m:t><m:t>x</m:t><m:t>(44444)</m:t></m:r></m:e></m:oMath>",
         true, "{\\colortbl;\\red0\\green0\\blue255;\\red255\\green0\\blue0;}"},
        {"colour outside the table", "{\\mmath{\\moMath{\\mr\\cf9 x}}}",
         "<m:oMath" + ns + "><m:r><m:t>x</m:t></m:r></m:oMath>", true, "{\\colortbl;\\red255\\green0\\blue0;}"},
    };
    for (const TommlCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(omml(c.rtf, c.markers, c.colors), c.expected);
    }
    std::string none;
    EXPECT_FALSE(rtfToOmml("", false, none));
    EXPECT_TRUE(none.empty());
}

TEST(OfficeMathReader, DamagedMathStaysWellFormed) {
    trevix::testing::installMathReading();
    for (const std::string& body : {std::string("{\\mmath{\\moMath{\\me{\\mchr \"<&\\'01}\\'e9\\u-1?"),
                                   std::string("{\\mmath{\\moMath{\\mf{\\mfPr{\\mtype a\"b}}}{\\mnum\\u55357?}}}"),
                                   std::string("{\\moMath{\\mr\\mscr99\\msty-4 x}}}}}}{\\mr y}"),
                                   std::string("{\\mmath{\\moMath{\\mrad{\\mradPr{\\mdegHide a\\u-1?\\u-2?}}}}}")}) {
        std::string out;
        rtfToOmml("{\\rtf1" + body, true, out);
        if (!out.empty()) {
            EXPECT_TRUE(parsesAsXml(out)) << out;
        }
    }
}

namespace {

class TmapByTable : public TmathColorMap {
public:
    void noteColor(uint32_t c) override { noted.push_back(c); }
    int32_t colorIndex(uint32_t c) override { return c == 0x0000FF ? 7 : 3; }
    std::vector<uint32_t> noted;
};

}  // namespace

TEST(MathPublisher, StandaloneAndEmbedded) {
    trevix::testing::installMathReading();
    const std::string input = "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}pre{\\mmath{\\moMath{\\me x+\\u8722?y}"
                              "{\\mr\\cf1 z}}}mid{\\mmath{\\moMath{\\me w}}}post}";
    const std::string header = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1031"
                               "{\\fonttbl{\\f0\\fnil\\fcharset0 Cambria Math;}}";
    // Without properties first the raw text from the start comes before the first math group.
    EXPECT_EQ(publishRtfMath(input, nullptr),
              header + "{\\colortbl;\\red255\\green0\\blue0;}{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}pre"
                       "{\\mmath{\\moMath{\\me {\\mr x+\\u8722?y}}{\\mr\\cf1 z}}}mid{\\mmath{\\moMath{\\me {\\mr w}}}}}");

    TmapByTable map;
    EXPECT_EQ(publishRtfMath("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}{\\*\\mmathPr\\mdispDef1}x"
                             "{\\mmath{\\moMath{\\me\\cf1 a}}}}",
                             &map),
              "{\\*\\mmathPr\\mdispDef1}x{\\mmath{\\moMath{\\me\\cf7 {\\mr a}}}}");
    EXPECT_EQ(map.noted, (std::vector<uint32_t>{0x0000FF}));

    EXPECT_EQ(publishRtfMath("{\\rtf1 no math}", nullptr), "");

    // Runs wrap their bytes as they stand: escaped braces, line ends, escapes with stand-ins.
    const struct {
        std::string in, out;
    } runs[] = {
        {"{\\me a\\{b\\}}", "{\\me {\\mr a\\{b\\}}}"},
        {"{\\me a\r\nb}", "{\\me {\\mr a\r\nb}}"},
        {"{\\me\\uc1\\u8722\\'3f}", "{\\me\\uc1{\\mr\\u8722\\'3f}}"},
        {"{\\me \\u8722 ?\\'e9}", "{\\me {\\mr\\u8722 ?\\'e9}}"},
    };
    for (const auto& r : runs) {
        const std::string published = publishRtfMath("{\\rtf1{\\*\\mmathPr}{\\mmath{\\moMath" + r.in + "}}}", &map);
        EXPECT_EQ(published, "{\\*\\mmathPr}{\\mmath{\\moMath" + r.out + "}}") << r.in;
    }
}
