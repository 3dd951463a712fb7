#include <gtest/gtest.h>

#include <QFile>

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
