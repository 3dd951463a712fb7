#include <gtest/gtest.h>

#include <QFile>
#include <vector>

#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxGlyphs.h"

namespace trevix {
namespace {

// The stand-in library is built beside the test binary, which runs in its build folder.
const QString standin = QStringLiteral("standin/libhiresglyphs.so");

TEST(Glyphs, LibraryOnlyAboveHundredSeventyFourPixelsPerInch) {
    EXPECT_TRUE(loadGlyph(1).isNull());  // no module known yet
    initGlyphModule(168, standin);
    EXPECT_TRUE(glyphModuleKnown());
    EXPECT_FALSE(usingHiresGlyphs());
    EXPECT_TRUE(loadGlyph(1).isNull());  // the program has no bitmap 1 of its own here

    initGlyphModule(192, standin);
    ASSERT_TRUE(usingHiresGlyphs());
    const QImage g = loadGlyph(1);
    ASSERT_EQ(g.size(), QSize(4, 2));
    EXPECT_EQ(g.format(), QImage::Format_RGB888);
    EXPECT_EQ(g.pixelColor(0, 0), QColor(255, 0, 0));
    TvxToolBarBtn b;
    b.setGlyphFromResource(1, 2);
    EXPECT_EQ(b.numGlyphs(), 2);
    EXPECT_EQ(b.size(), QSize(20, 22));  // at least the preferred size
    releaseGlyphModule();
}

TEST(Glyphs, EveryProgramGlyphHasItsHighResolutionTwin) {
    initGlyphModule(96, QStringLiteral(TREVIX_HIRES_GLYPHS));
    ASSERT_FALSE(usingHiresGlyphs());
    std::vector<QImage> normal;
    for (int id = 25302; id <= 25394; ++id) normal.push_back(loadGlyph(id));
    initGlyphModule(192, QStringLiteral(TREVIX_HIRES_GLYPHS));
    ASSERT_TRUE(usingHiresGlyphs());
    for (int id = 25302; id <= 25394; ++id) {
        SCOPED_TRACE(id);
        const QImage& small = normal[size_t(id - 25302)];
        const QImage big = loadGlyph(id);
        ASSERT_EQ(small.size(), QSize(16, 16));
        ASSERT_EQ(big.size(), QSize(32, 32));
        // The bottom-left pixel is the transparent colour and the figure leaves a mark.
        EXPECT_EQ(small.pixelColor(0, 15), QColor(255, 0, 255));
        EXPECT_EQ(big.pixelColor(0, 31), QColor(255, 0, 255));
        QImage blank(small.size(), small.format());
        blank.fill(QColor(255, 0, 255));
        EXPECT_NE(small, blank);
    }
    TvxToolBarBtn bold;
    bold.setGlyphFromResource(25329, 1);
    EXPECT_GE(bold.width(), 32 + 8);
    releaseGlyphModule();
}

TEST(Glyphs, MissingOrBrokenLibraryFallsBackSilently) {
    initGlyphModule(192, QStringLiteral("standin/none.so"));
    EXPECT_TRUE(glyphModuleKnown());
    EXPECT_FALSE(usingHiresGlyphs());
    QFile broken(QStringLiteral("broken-glyphs.so"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a library");
    broken.close();
    initGlyphModule(192, broken.fileName());
    EXPECT_FALSE(usingHiresGlyphs());
    releaseGlyphModule();
}

}  // namespace
}  // namespace trevix
