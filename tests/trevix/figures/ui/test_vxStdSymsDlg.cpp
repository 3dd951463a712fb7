// The standard-symbols picker: a library of one group shows no group list, and every start, pick
// of a library or pick of a group selects the first symbol.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QListWidget>
#include <QTest>

#include "tests/trevix/figures/ui/appFrameSuite.h"
#include "trevix/figures/ui/vxStdSymsDlg.h"
#include "trevix/figures/vxStdSymData.h"

namespace trevix {
namespace {

class TstdSymsPicker : public TappFrameSuite {};

TEST_F(TstdSymsPicker, AnUndecodableIdOpensAtTheFirstSymbolAndPicksSelectTheFirst) {
    TstdSymsDlg dlg;
    dlg.show();
    for (const int32_t id : {-7, 123456789}) {
        dlg.setSymbolId(id);
        EXPECT_EQ(dlg.libraryCBox->currentIndex(), 0);
        EXPECT_EQ(dlg.groupLB->currentRow(), 0);
        EXPECT_EQ(dlg.symbolId(), stdSymIdAt(0, 0, 0)) << id;
    }
    // A symbol deep in its group, then another group picked by the user: its first symbol.
    int32_t library = -1;
    for (int32_t l = 0; l < stdSymLibraryCount() && library < 0; ++l)
        if (stdSymGroupCount(l) > 1 && stdSymGroupSize(l, 0) > 1) library = l;
    ASSERT_GE(library, 0);
    dlg.setSymbolId(stdSymIdAt(library, 0, 1));
    EXPECT_EQ(dlg.symbolsLV->currentRow(), 1);
    dlg.groupLB->setCurrentRow(1);
    EXPECT_EQ(dlg.symbolId(), stdSymIdAt(library, 1, 0));
    // A library picked: its first group and first symbol.
    const int32_t other = library == 0 ? 1 : 0;
    dlg.libraryCBox->setFocus();
    dlg.libraryCBox->setCurrentIndex(library);
    QTest::keyClick(dlg.libraryCBox, other > library ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(dlg.libraryCBox->currentIndex(), other);
    EXPECT_EQ(dlg.groupLB->currentRow(), 0);
    EXPECT_EQ(dlg.symbolId(), stdSymIdAt(other, 0, 0));
}

TEST_F(TstdSymsPicker, TheGroupListShowsOnlyForLibrariesOfSeveralGroups) {
    TstdSymsDlg dlg;
    dlg.show();
    for (int32_t l = 0; l < stdSymLibraryCount(); ++l) {
        dlg.setSymbolId(stdSymIdAt(l, 0, 0));
        ASSERT_EQ(dlg.libraryCBox->currentIndex(), l);
        EXPECT_EQ(dlg.groupLB->isVisible(), stdSymGroupCount(l) > 1) << stdSymLibraryCaption(l);
    }
}

// Every symbol's name shows whole under its picture: wrapped at its place's width, it takes at most
// the lines its place holds below the picture, none of them wider than the place.
TEST_F(TstdSymsPicker, EverySymbolsNameFitsItsPlaceInTheList) {
    TstdSymsDlg dlg;
    dlg.show();
    const QSize place = dlg.symbolsLV->gridSize();
    const QFontMetrics metrics(dlg.symbolsLV->font());
    const int textWidth = place.width() - 2 * dlg.symbolsLV->spacing() - 4;
    const int textHeight = place.height() - dlg.symbolsLV->iconSize().height() - 4;
    for (int32_t l = 0; l < stdSymLibraryCount(); ++l)
        for (int32_t g = 0; g < stdSymGroupCount(l); ++g) {
            dlg.setSymbolId(stdSymIdAt(l, g, 0));
            for (int i = 0; i < dlg.symbolsLV->count(); ++i) {
                const QString name = dlg.symbolsLV->item(i)->text();
                const QRect r = metrics.boundingRect(QRect(0, 0, textWidth, 1000), Qt::TextWordWrap, name);
                EXPECT_LE(r.width(), textWidth) << name.toStdString();
                EXPECT_LE(r.height(), textHeight) << name.toStdString();
            }
        }
}

}  // namespace
}  // namespace trevix
