// Equation formats on the painter against the text-services stand-in: linear input prepared,
// colours carried through a picture, the Office Math route when the services have no math, and
// the RTF math written for MathML.
#include <gtest/gtest.h>

#include "mathReading.h"
#include "standIn.h"
#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/mathlib/vxEquationFormats.h"
#include "trevix/mathlib/vxMathMLRewrite.h"
#include "trevix/mathlib/vxMsftedit.h"
#include "trevix/mathlib/vxRtfMMathReader.h"

using namespace trevix;
using trevix::testing::standIn;

namespace {

class Formats : public trevix::testing::TstandInMathTest {
protected:
    void SetUp() override {
        TstandInMathTest::SetUp();
        standIn<int>("standInMathOff") = 0;
        trevix::testing::installMathReading();
    }
    void TearDown() override {
        standIn<int>("standInMathOff") = 0;
        TstandInMathTest::TearDown();
    }
};

}  // namespace

TEST_F(Formats, LinearTextIsPreparedAndItsColoursComeBack) {
    std::string text;
    standIn<int32_t>("standInDocProperty128") = 0x10;
    ASSERT_TRUE(linearToFormat("a\\over b", efMathML, text));
    EXPECT_EQ(text, "a/b");
    // Reading the linear format switches on its build-up options, keeping the others.
    EXPECT_EQ(standIn<int32_t>("standInDocProperty128"), 0x114);

    TvxRtfPainter& painter = *sharedPainter();
    painter.newDocument();
    ASSERT_TRUE(setFormatUtf8(painter, efUnicodeMath, "\\color(#FF0000&x)+\U0001D465\u2032"));
    ASSERT_TRUE(painter.importedColors);
    std::u16string linear;
    ASSERT_TRUE(getLinearWithColors(painter, efUnicodeMath, linear));
    EXPECT_EQ(linear, u"\u270E(#FF0000&x)+\U0001D465\u2032");
    ASSERT_TRUE(getLinearWithColors(painter, efPlainLinear, linear));
    EXPECT_EQ(linear, u"\u270E(#FF0000&x)+x'");
    // A format that cannot be read keeps the list; a new text without colours drops it.
    EXPECT_FALSE(setFormatUtf8(painter, efPlainLinear, "x"));
    EXPECT_TRUE(painter.importedColors);
    painter.newDocument();
    ASSERT_TRUE(setFormatUtf8(painter, efUnicodeMath, "y"));
    EXPECT_FALSE(painter.importedColors);
}

TEST_F(Formats, ColouredLinearTextGivesAPicture) {
    TmathPicture picture;
    ASSERT_TRUE(renderLinear("\\color(red&x)+y", 0, picture));
    ASSERT_TRUE(picture.picture);
    EXPECT_GT(picture.picture->frameWidth(), 0);
    ASSERT_TRUE(renderMathML(u"<math><mtext>x</mtext></math>", 0, picture));
    EXPECT_TRUE(picture.picture);
}

TEST_F(Formats, RtfGoesThroughOfficeMathWhenMathIsOff) {
    const std::string rtf = "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}{\\mmath{\\moMath{\\mr\\cf1 x}}}}";
    std::string mathML;
    ASSERT_TRUE(rtfToMathML(rtf, mathML));
    EXPECT_EQ(mathML, rtf);  // the services take the RTF themselves

    freeSharedPainter();
    standIn<int>("standInMathOff") = 1;
    ASSERT_TRUE(rtfToMathML(rtf, mathML));
    EXPECT_EQ(mathML.rfind("<m:oMath xmlns:m=", 0), 0u) << mathML;
    EXPECT_NE(mathML.find("<m:t>(2222116711680)</m:t>"), std::string::npos);
}

TEST_F(Formats, MathMLBecomesRtfMath) {
    // The stand-in gives back what it took, so RTF math in makes RTF math out.
    std::string rtfMath;
    ASSERT_TRUE(mathMLToRtfMath(u"{\\rtf1{\\mmath{\\moMath{\\me x}}}}", nullptr, rtfMath));
    EXPECT_NE(rtfMath.find("{\\mmath{\\moMath{\\me {\\mr x}}}}"), std::string::npos) << rtfMath;
    EXPECT_FALSE(mathMLToRtfMath(u"<math><mi>x</mi></math>", nullptr, rtfMath));
    EXPECT_TRUE(rtfMath.empty());
}

TEST_F(Formats, NothingWithoutADocument) {
    freeSharedPainter();
    standIn<int>("standInNoDocument") = 1;
    std::string text;
    EXPECT_FALSE(linearToFormat("x", efMathML, text));
    EXPECT_TRUE(text.empty());
    standIn<int>("standInNoDocument") = 0;
}
