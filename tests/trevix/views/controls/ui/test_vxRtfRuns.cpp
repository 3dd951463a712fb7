#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trevix/canvas/vxFont.h"
#include "trevix/convert/vxTextWriters.h"
#include "trevix/views/controls/ui/vxRtfRuns.h"

using namespace trevix;

namespace {

// The boxes of this binary paste RTF through the converters' reader, as in the program.
const bool convertersInstalled = (registerTextConverters(), true);

// The runs as text: "|" for a break, "[b]", "[i]", "[^n]" marks before a run in that look.
std::string runsText(const std::vector<TrtfRun>& runs) {
    std::string out;
    for (const TrtfRun& r : runs) {
        if (r.paragraphBreak) {
            out += '|';
            continue;
        }
        if (r.style & fsBold) out += "[b]";
        if (r.style & fsItalic) out += "[i]";
        if (r.vShift) out += "[^" + std::to_string(r.vShift) + "]";
        for (char16_t c : r.text) out += c < 0x80 ? char(c) : '?';
    }
    return out;
}

}  // namespace

TEST(RtfRuns, runsOfTheConvertersReader) {
    struct Case {
        const char* rtf;
        const char* runs;
    };
    const Case cases[] = {
        {"{\\rtf1 {\\b bold}\\par next}", "[b]bold|next|"},
        {"{\\rtf1 a\\line b\\par\\par c}", "a|b||c|"},
        {"{\\rtf1 x{\\up6 2}{\\dn4 i}}", "x[^6]2[^-4]i|"},
        {"{\\rtf1 \\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row\\pard after}", "a\tb\t|after|"},
        {"{\\rtf1 a{\\pict\\pngblip 89504e47}{\\*\\shpinst z}b}", "ab|"},
        {"{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}}}", "link|"},
        {"{\\rtf1\\b half{\\i \\'", "[b]half|"},
        {"plain text", ""},
        {"{\\rtf1}", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(runsText(readRtfRuns(c.rtf)), c.runs) << c.rtf;
}

TEST(RtfRuns, fontsSizesAndColours) {
    const std::vector<TrtfRun> runs =
        readRtfRuns("{\\rtf1{\\fonttbl{\\f1\\froman Times New Roman;}}{\\colortbl;\\red255\\green0\\blue0;}"
                    "\\f1\\fs31 a\\cf1\\highlight1 b\\plain c}");
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].fontName, "Times New Roman");
    EXPECT_EQ(runs[0].size, 16);
    EXPECT_EQ(runs[0].color, clNone);
    EXPECT_EQ(runs[0].backColor, clNone);
    EXPECT_EQ(runs[1].color, lclRgb(255, 0, 0));
    EXPECT_EQ(runs[1].backColor, lclRgb(255, 0, 0));
    EXPECT_EQ(runs[2].size, 12);
    EXPECT_EQ(runs[2].color, clNone);
    EXPECT_TRUE(runs[3].paragraphBreak);
}
