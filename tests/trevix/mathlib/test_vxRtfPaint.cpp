// The math painter against the text-services stand-in: pictures and their frames, the reference
// device, the library state, and the soft failures without a library.
#include <gtest/gtest.h>

#include "standIn.h"
#include "trevix/canvas/vxPrinterInfo.h"
#include "trevix/canvas/vxTMetaFile.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/mathlib/vxMsftedit.h"
#include "trevix/mathlib/vxRtfPaint.h"

using namespace trevix;
using trevix::testing::standIn;
using trevix::testing::standInFolder;

namespace {

class Painter : public trevix::testing::TstandInMathTest {
protected:
    void SetUp() override {
        TstandInMathTest::SetUp();
        standIn<int32_t>("standInMathProperties") = 0;
    }
    void TearDown() override {
        setDefaultPrinterInfoSource(nullptr);
        TstandInMathTest::TearDown();
    }
};

// A printer's information context at 600 pixels per inch.
class TprinterContext : public DeviceContext {
public:
    DeviceCaps deviceCaps() const override {
        DeviceCaps c;
        c.logPixelsX = c.logPixelsY = 600;
        c.horzRes = 4960;
        c.vertRes = 7016;
        c.horzSize = 210;
        c.vertSize = 297;
        return c;
    }
};

}  // namespace

TEST_F(Painter, EmptyEquationGivesNoPicture) {
    TvxRtfPainter painter;
    ASSERT_TRUE(painter.hasDocument());
    EXPECT_EQ(mathLibraryState(), 2);
    painter.newDocument();
    EXPECT_EQ(painter.setText2(u"", 1, true), 2);  // taken, but no math zone
    TmathPicture result;
    EXPECT_FALSE(painter.renderToMetafile(0, result));
    EXPECT_EQ(result.picture, nullptr);
    EXPECT_DOUBLE_EQ(result.baselineFraction, 0.2);
    // The word wrap is back on after the failed rendering.
    EXPECT_EQ(standIn<int32_t>("standInWordWrapBits"), 0x400);
}

// Without a printer the screen (96 pixels per inch, 1920 by 1080 on 508 by 286 mm) is the
// reference: 30 by 8 mm at 96 ppi are 113 by 30 pixels, framed in 0.01 mm of that screen.
TEST_F(Painter, SizedEquationOnTheScreen) {
    TvxRtfPainter painter;
    painter.newDocument();
    EXPECT_EQ(painter.setText2(u"a+b", 1, true), 3);
    EXPECT_EQ(standIn<int32_t>("standInMathProperties") & 0x303, 0x202);
    EXPECT_EQ(standIn<int32_t>("standInParaProperty"), 3);
    TmathPicture result;
    ASSERT_TRUE(painter.renderToMetafile(0x0100, result));
    ASSERT_NE(result.picture, nullptr);
    EXPECT_DOUBLE_EQ(result.baselineFraction, 0.25);
    EXPECT_EQ(standIn<int32_t>("standInNaturalWidthIn"), 50800);
    EXPECT_EQ(result.picture->frameWidth(), 2990);
    EXPECT_EQ(result.picture->frameHeight(), 794);
    const auto bounds = standIn<platform::TwinRect>("standInDrawBounds");
    EXPECT_EQ(bounds.right, 136);
    EXPECT_EQ(bounds.bottom, 36);
    EXPECT_EQ(standIn<int32_t>("standInMathProperties") & 8, 8);  // small nested fractions asked
    EXPECT_EQ(standIn<int32_t>("standInWordWrapBits"), 0x400);

    std::u16string text;
    ASSERT_TRUE(painter.getText2(0, text));
    EXPECT_EQ(text, u"a+b");  // the trailing paragraph mark dropped
}

TEST_F(Painter, PrinterIsTheReferenceWhenThereIsOne) {
    TprinterContext printerDc;
    setDefaultPrinterInfoSource([&](TprinterInfo& info) {
        info.context = &printerDc;
        info.caps = printerDc.deviceCaps();
        return true;
    });
    TvxRtfPainter painter;
    painter.newDocument();
    painter.setText2(u"x", 1, false);
    TmathPicture result;
    ASSERT_TRUE(painter.renderToMetafile(0, result));
    // 10 mm at 600 ppi: 236 pixels; the draw bounds are 1.2 times that.
    EXPECT_EQ(standIn<platform::TwinRect>("standInDrawBounds").right, 283);
}

TEST_F(Painter, CompactLayoutAddsAPlainTail) {
    TvxRtfPainter painter;
    painter.newDocument();
    painter.setText2(u"x", 1, true);
    TmathPicture result;
    ASSERT_TRUE(painter.renderToMetafile(1, result));
    // The zero-width space at the end widens the story by one character.
    EXPECT_EQ(result.picture->frameWidth(), 2011);  // 20 mm: 76 screen pixels
}

TEST_F(Painter, BuildUpFallsBackToTheLibraryCalls) {
    TvxRtfPainter painter;
    painter.newDocument();
    painter.setText2(u"a/b", 0, false);
    EXPECT_TRUE(painter.buildUp(true));
    EXPECT_EQ(standIn<int32_t>("standInBuildUpFlags"), 0x104);
    standIn<int>("standInBuildUpFails") = 1;
    painter.newDocument();
    painter.setText2(u"a/b", 0, false);
    // The library's own build-up (the stand-in's answers 7) follows the refused one.
    EXPECT_TRUE(painter.buildUp(false));
    EXPECT_EQ(standIn<uint32_t>("standInLastFlags"), 0x104u);
    standIn<int>("standInBuildUpFails") = 0;
}

TEST_F(Painter, WithoutTheDocumentInterfaceMathIsUnavailable) {
    ASSERT_TRUE(loadMathLibrary(standInFolder()));
    standIn<int>("standInNoDocument") = 1;
    EXPECT_EQ(mathLibraryState(), 0);
    EXPECT_TRUE(mathAvailable(true));  // nothing tried yet
    EXPECT_FALSE(mathAvailable(false));
    EXPECT_EQ(mathLibraryState(), 1);
    TvxRtfPainter* painter = sharedPainter();
    EXPECT_TRUE(isSharedPainter(painter));
    EXPECT_EQ(painter->setText2(u"x", 1, true), 0);
    EXPECT_FALSE(painter->buildUp(false));
    std::u16string text;
    EXPECT_FALSE(painter->getText2(0, text));
}

TEST_F(Painter, WithoutALibraryEveryConversionAnswersFalse) {
    struct Tcase {
        std::string folder;
        const char* message;
    };
    const Tcase cases[] = {{"", ""}, {"/no/such/folder/", "Folder not found."}};
    for (const Tcase& c : cases) {
        EXPECT_FALSE(loadMathLibrary(c.folder));
        EXPECT_EQ(mathLibraryMessage(), c.message);
        EXPECT_EQ(mathLibraryVersion(), "");
        TvxRtfPainter painter;
        EXPECT_FALSE(painter.hasDocument());
        EXPECT_FALSE(painter.setText2Ok(u"x", 1, false));
        EXPECT_FALSE(painter.buildUp(true));
        TmathPicture result;
        EXPECT_FALSE(painter.renderToMetafile(0, result));
        TMemoryStream s;
        s.write("BDOC", 4);
        EXPECT_FALSE(painter.loadOleEquation(s));
        EXPECT_FALSE(mathAvailable(false));
    }
    EXPECT_EQ(mathLibraryVersion(), "");
    ASSERT_TRUE(loadMathLibrary(standInFolder()));
    EXPECT_EQ(mathLibraryVersion(), "6.2.9200");
}
