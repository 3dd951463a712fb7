#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "appFrameSuite.h"
#include "platform/fontFamilies.h"
#include "trevix/figures/ui/vxFontCharsDlg.h"
#include "trevix/foundation/vxFontList.h"
#include "trevix/uikit/ui/vxCustomControl.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "uiShots.h"

namespace trevix {
namespace {

// The dialog under the toolkit as the program starts it.
class FontCharsDlg : public TappFrameSuite {};

void pressOnGrid(TfontCharsDlg& dlg, Qt::Key key) { QTest::keyClick(dlg.cPanel, key); }

TEST_F(FontCharsDlg, CoordinatesBlocksAndKeys) {
    TfontCharsDlg dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.bookCBox->count(), 2);
    EXPECT_EQ(dlg.pageCBox->itemText(0xF6), "Page: F6");

    ASSERT_TRUE(dlg.selectCodePoint(0x1F600));
    EXPECT_EQ(dlg.book(), 1);
    EXPECT_EQ(dlg.page(), 0xF6);
    EXPECT_EQ(dlg.cell, 0);
    EXPECT_EQ(dlg.blockCBox->currentText(), "Emoticons");
    EXPECT_EQ(dlg.windowTitle(), "Character number: 128512  (code 1F600)");
    uint32_t packed = 0;
    dlg.getChar(packed);
    EXPECT_EQ(packed, 0xDE00D83Du);  // the surrogate pair, high unit first
    EXPECT_FALSE(dlg.selectCodePoint(0x20000));

    struct {
        uint32_t from;
        Qt::Key key;
        uint32_t to;
    } const moves[] = {
        {0x1FFFF, Qt::Key_Right, 0x1FFFF},  // no page after the last
        {0x0000, Qt::Key_Left, 0x0000},     // none before the first
        {0x00FA, Qt::Key_Down, 0x011A},     // the same column of the next page's first row
        {0x0105, Qt::Key_Up, 0x00E5},       // the same column of the last row before
        {0x0100, Qt::Key_Left, 0x00FF},
        {0x10000, Qt::Key_PageUp, 0xFF00},  // from book 1 back into book 0
        {0xFF42, Qt::Key_PageDown, 0x10000},
        {0x0342, Qt::Key_End, 0x03FF},
    };
    dlg.cPanel->setFocus();
    for (const auto& m : moves) {
        dlg.selectCodePoint(m.from);
        pressOnGrid(dlg, m.key);
        EXPECT_EQ(dlg.codePoint(), m.to) << std::hex << m.from << " key " << m.key;
    }

    // A click on a cell selects it; one right of the grid selects nothing.
    dlg.selectCodePoint(0x0041);
    QTest::mouseClick(dlg.cPanel, Qt::LeftButton, Qt::NoModifier, dlg.cellRect(0x62).center());
    EXPECT_EQ(dlg.codePoint(), 0x0062u);
    EXPECT_EQ(dlg.cellAt(dlg.cellRect(31).right() + 2, dlg.cellRect(31).center().y()), -1);
    // Choosing a block goes to its first code point.
    const int greek = dlg.blockCBox->findText("Greek and Coptic");
    ASSERT_GE(greek, 0);
    dlg.blockCBox->setCurrentIndex(greek);
    emit dlg.blockCBox->activated(greek);
    EXPECT_EQ(dlg.codePoint(), 0x0370u);
}

TEST_F(FontCharsDlg, FallbackMissingGlyphsAndCombiningMarks) {
    if (!platform::fontHasGlyph("Noto Color Emoji", 0x1F600) || !platform::fontHasGlyph("DejaVu Sans", 0x0301))
        GTEST_SKIP() << "the test fonts are not installed";
    TfontCharsDlg dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // The Arial stand-in has no emoji: an installed font that has it is found.
    dlg.selectFont("Liberation Sans", true, 0x1F600);
    EXPECT_NE(dlg.getFontName(), "Liberation Sans");
    EXPECT_TRUE(platform::fontHasGlyph(dlg.getFontName(), 0x1F600));
    EXPECT_EQ(dlg.fontStatusLbl->text(), "found by fallback");
    EXPECT_FALSE(dlg.foundByFallback);  // shown once, then cleared
    // Without the check the font stays, and its missing glyph shows as a white square until F6.
    dlg.selectFont("Liberation Sans", false, 0x1F600);
    EXPECT_EQ(dlg.getFontName(), "Liberation Sans");
    EXPECT_TRUE(dlg.fontStatusLbl->text().isEmpty());
    EXPECT_FALSE(dlg.showsGlyph(0x1F600));
    QTest::keyClick(&dlg, Qt::Key_F6);
    EXPECT_TRUE(dlg.fallbackDisplay);
    EXPECT_TRUE(dlg.showsGlyph(0x1F600));
    QTest::keyClick(&dlg, Qt::Key_F6);

    // A combining acute accent sits on a dotted circle.
    dlg.selectFont("DejaVu Sans", false, 0x0301);
    dlg.cPanel->repaint();
    const QImage grid = dlg.cPanel->grab().toImage();
    const QRect r = dlg.cellRect(0x01);
    EXPECT_EQ(testing::checkShot(grid.copy(r.adjusted(0, 0, 1, 1)), "chars-combining-cell", 40), "");
}

TEST_F(FontCharsDlg, ASymbolCharsetFontHasNoNames) {
    std::unique_ptr<TfontNameList> saved = std::move(installedFonts);
    std::vector<platform::FontFace> faces = platform::installedFontFaces();
    platform::FontFace symbolFace;
    symbolFace.family = "Trevix Symbol Stand-in";
    symbolFace.outline = true;
    symbolFace.symbolCharset = true;
    faces.push_back(symbolFace);
    fillInstalledFontsFrom(installedFonts, faces);
    {
        TfontCharsDlg dlg;
        dlg.selectFont("Trevix Symbol Stand-in", true, 0x41);
        EXPECT_EQ(dlg.getFontName(), "Trevix Symbol Stand-in");  // no fallback for symbol fonts
        EXPECT_EQ(dlg.fontStatusLbl->text(), "font is not unicode-standard");
        EXPECT_FALSE(dlg.unicodeFont);
    }
    installedFonts = std::move(saved);
}

TEST_F(FontCharsDlg, PictureOfAPage) {
    if (!platform::fontHasGlyph("DejaVu Sans", 0x41)) GTEST_SKIP() << "DejaVu Sans is not installed";
    TfontCharsDlg dlg;
    dlg.useAsPicker();
    dlg.selectFont("DejaVu Sans", false, 0x00E9);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(testing::checkShot(dlg.grab().toImage(), "font-chars-dialog", 40), "");
}

}  // namespace
}  // namespace trevix
