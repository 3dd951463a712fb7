#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

#include "trevix/foundation/vxExceptions.h"
#include "trevix/uikit/ui/vxColorField.h"
#include "trevix/uikit/ui/vxColorGrid.h"
#include "uiShots.h"

namespace trevix {
namespace {

TEST(ColorGrid, CellsSelectionAndCounts) {
    TvxColorGrid grid;  // eight square cells a row, two rows shown
    EXPECT_EQ(grid.size(), QSize(8 * grid.cellWidth(), 2 * grid.cellHeight()));
    grid.setRowCount(3);
    EXPECT_EQ(grid.clientSize(), QSize(8 * grid.cellWidth(), 2 * grid.cellHeight())) << "the scroll bar beside the cells";
    EXPECT_FALSE(grid.scrollBar()->isHidden());

    int changes = 0;
    const TColor twice = lclRgb(1, 2, 3);
    TvxColorGrid fresh;
    for (int i = 0; i < 16; ++i) fresh.addCell(i, i == 3 || i == 9 ? twice : lclRgb(200, 200, uint8_t(i)));
    fresh.setRowCount(3);
    fresh.OnCStyleChange = [&](TvxColorGrid*) { ++changes; };
    fresh.selectColor(twice);  // cells 3 and 9 hold it: the first wins, nobody is told
    EXPECT_EQ(fresh.selCol(), 3);
    EXPECT_EQ(fresh.selRow(), 0);
    EXPECT_TRUE(fresh.showSelection);
    EXPECT_EQ(fresh.getSelectedValue(), 3);
    fresh.selectColor(lclRgb(9, 9, 9));
    EXPECT_FALSE(fresh.showSelection);
    EXPECT_TRUE(fresh.select(0, 2, false));  // past the 16th cell
    EXPECT_EQ(fresh.getSelectedColor(), 0u);
    EXPECT_EQ(fresh.getSelectedValue(), 0);
    EXPECT_EQ(changes, 0);

    // A person clicks a cell: told once; the same cell again: not told.
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    QTest::mouseClick(&fresh, Qt::LeftButton, Qt::NoModifier, fresh.cellRect(5, 1).center());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(fresh.getSelectedValue(), 13);  // column 5 of the second row
    QTest::mouseClick(&fresh, Qt::LeftButton, Qt::NoModifier, fresh.cellRect(5, 1).center());
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(fresh.select(8, 0, true));  // outside the counts

    struct {
        std::function<void()> set;
        const char* message;
    } const refused[] = {
        {[&] { grid.setColCount(0); }, "Incorrect ColCount value 0"},
        {[&] { grid.setRowCount(-1); }, "Incorrect RowCount value -1"},
        {[&] { grid.setVisibleRows(0); }, "Incorrect RowsVisible value 0"},
    };
    for (const auto& r : refused) {
        try {
            r.set();
            ADD_FAILURE() << "no exception: " << r.message;
        } catch (const TvxException& e) {
            EXPECT_STREQ(e.what(), r.message);
        }
    }
    EXPECT_EQ(grid.colCount(), 8);
}

TEST(ColorFields, NamedFieldsAndTheirLook) {
    QWidget form;
    form.resize(340, 130);
    auto* grid = new TvxColorGrid(&form);
    grid->move(10, 10);
    for (int i = 0; i < 16; ++i) grid->addCell(i, lclRgb(uint8_t(i * 16), uint8_t(255 - i * 16), 128));
    grid->selectColor(lclRgb(32, 223, 128));
    auto* none = new TvxNamedColorField(&form);
    none->setGeometry(10, 60, 150, 24);
    none->setColorValue(clNone);
    none->setColorName("ignored");
    auto* named = new TvxNamedColorField(&form);
    named->setGeometry(170, 60, 150, 24);
    named->setColorValue(lclRgb(0, 128, 0));
    named->setColorName("Green");
    auto* plain = new TvxColorField(&form);
    plain->setGeometry(10, 95, 60, 24);
    plain->setBrush(QColor(200, 40, 40));
    int selects = 0, unselects = 0;
    named->onSelect = [&](TvxNamedColorField*) { ++selects; };
    named->onUnselect = [&](TvxNamedColorField*) { ++unselects; };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    QTest::mouseClick(named, Qt::LeftButton, Qt::NoModifier, QPoint(100, 12));
    EXPECT_TRUE(named->hasFocus());
    EXPECT_EQ(selects, 1);
    const QImage look = named->grab().toImage();
    EXPECT_EQ(look.pixelColor(140, 20), QColor(0, 0, 0x80));  // the text area is navy while focused
    const QImage crossed = none->grab().toImage();
    EXPECT_EQ(crossed.pixelColor(140, 20), QColor(Qt::white));
    EXPECT_EQ(testing::checkShot(form.grab().toImage(), "colour-fields"), "");
    QTest::mouseClick(none, Qt::LeftButton);
    EXPECT_EQ(unselects, 1);
}

}  // namespace
}  // namespace trevix
