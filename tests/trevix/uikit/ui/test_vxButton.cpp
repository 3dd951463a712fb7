#include <gtest/gtest.h>

#include <QDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "uiShots.h"

namespace trevix {
namespace {

TEST(Button, RadioGroupRaisesTheOtherButton) {
    QWidget parent;
    TvxToolBarBtn a(&parent), b(&parent), other(&parent);
    for (TvxButton* x : {&a, &b}) x->setGroupIndex(3);
    other.setGroupIndex(4);
    other.setDown(true);
    a.setDown(true);
    b.setDown(true);
    EXPECT_FALSE(a.down());
    EXPECT_TRUE(b.down());
    EXPECT_TRUE(other.down());
    b.setDown(false);  // without AllowAllUp only another member raises it
    EXPECT_TRUE(b.down());
    TvxButton plain(&parent);
    plain.setDown(true);
    EXPECT_FALSE(plain.down());
}

TEST(Button, ToggleFlipsOnEveryClick) {
    QWidget parent;
    TvxButton t(&parent);
    t.makeToggle();
    parent.show();
    QTest::mouseClick(&t, Qt::LeftButton);
    EXPECT_TRUE(t.down());
    QTest::mouseClick(&t, Qt::LeftButton);
    EXPECT_FALSE(t.down());
}

TEST(Button, SpaceClicksOnceOnReleaseAndReleaseOutsideDoesNot) {
    QWidget parent;
    TvxSpacedBtn b(&parent);
    b.setText("Go");
    b.resize(60, 24);
    parent.show();
    QSignalSpy clicks(&b, &QAbstractButton::clicked);
    b.setFocus();
    QTest::keyPress(&b, Qt::Key_Space);
    QTest::keyPress(&b, Qt::Key_Space, {}, -1);  // a repeated press presses no more
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(b.state(), TvxButton::stPressed);
    QTest::keyRelease(&b, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(b.state(), TvxButton::stUp);

    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(200, 5));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(b.state(), TvxButton::stUp);
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks.count(), 2);
}

TEST(Button, DialogButtonsCloseAModalDialogWithTheirResult) {
    struct Case {
        int expected;
        bool ok;
    };
    for (const Case c : {Case{1, true}, Case{2, false}}) {
        QDialog dlg;
        TvxButton* b = c.ok ? static_cast<TvxButton*>(new TvxOkDlgBtn(&dlg)) : new TvxCancelDlgBtn(&dlg);
        b->resize(60, 24);
        QTimer::singleShot(0, b, [b] { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5)); });
        EXPECT_EQ(dlg.exec(), c.expected);
    }
}

TEST(Button, GlyphStripCounts) {
    TvxButton b;
    b.setGlyph(QImage(64, 16, QImage::Format_RGB888));
    EXPECT_EQ(b.numGlyphs(), 4);
    b.setNumGlyphs(2);
    b.setGlyph(QImage(100, 16, QImage::Format_RGB888));
    EXPECT_EQ(b.numGlyphs(), 2);
    b.clearGlyph();
    EXPECT_EQ(b.numGlyphs(), 1);
    EXPECT_EQ(TvxButton().preferredSize(), QSize(20, 22));  // at 96 pixels per inch
}

// A layout gives a captioned button at least its caption's room, whatever size it started with;
// a size given that holds the caption, and a button without caption, keep their size.
TEST(Button, LayoutsGiveButtonsTheRoomOfTheirCaptions) {
    QDialog dlg;
    auto* row = new QHBoxLayout(&dlg);
    TvxButton* fresh = new TvxCloseDlgBtn(&dlg);  // still 20 x 20
    TvxButton* wide = new TvxSpacedBtn(&dlg);
    wide->setText("OK");
    wide->resize(90, 30);
    TvxButton* glyphOnly = new TvxSpacedBtn(&dlg);
    glyphOnly->resize(24, 24);
    TvxButton* longer = new TvxSpacedBtn(&dlg);
    longer->setText("Set community zoom = current zoom");
    for (TvxButton* b : {fresh, wide, glyphOnly, longer}) row->addWidget(b);
    row->addStretch(1);
    dlg.resize(10, 10);
    dlg.show();
    QCoreApplication::processEvents();
    const QFontMetrics fm(fresh->font());
    for (TvxButton* b : {fresh, longer}) {
        EXPECT_GE(b->width(), fm.horizontalAdvance(b->text()) + 10) << b->text().toStdString();
        EXPECT_GE(b->height(), fm.height());
    }
    EXPECT_EQ(wide->size(), QSize(90, 30));
    EXPECT_EQ(glyphOnly->size(), QSize(24, 24));
    // A longer caption asks for more room again.
    const int before = fresh->width();
    fresh->setText("Close the dialog now");
    QCoreApplication::processEvents();
    EXPECT_GE(fresh->width(), fm.horizontalAdvance(fresh->text()) + 10);
    EXPECT_GT(fresh->width(), before);
}

TEST(Button, Looks) {
    // Top row dialog buttons, bottom row tool-bar buttons with a four-frame glyph: normal,
    // hovered, down and disabled.
    QWidget panel;
    panel.setAutoFillBackground(true);
    QPalette pal = panel.palette();
    pal.setColor(QPalette::Window, QColor(0xd6, 0xd8, 0xcf));
    panel.setPalette(pal);
    panel.resize(4 * 74 + 4, 60);
    QImage glyph(64, 16, QImage::Format_RGB888);  // magenta is the key colour
    glyph.fill(QColor(255, 0, 255));
    QPainter gp(&glyph);
    for (int i = 0; i < 4; ++i) gp.fillRect(i * 16 + 3, 3, 10, 10, QColor::fromHsv(i * 80, 200, 200));
    gp.end();
    TvxButton* rows[2][4];
    for (int i = 0; i < 4; ++i) {
        auto* b = new TvxSpacedBtn(&panel);
        b->setGeometry(4 + i * 74, 3, 70, 24);
        b->setText(QStringLiteral("Apply"));
        auto* t = new TvxToolBarBtn(&panel);
        t->setGeometry(4 + i * 74, 31, 26, 26);
        t->setGlyph(glyph);
        rows[0][i] = b;
        rows[1][i] = t;
    }
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    for (TvxButton** row : rows) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(row[1], &enter);
        EXPECT_TRUE(row[1]->mouseInside());
        row[2]->makeToggle();
        QTest::mouseClick(row[2], Qt::LeftButton, {}, QPoint(5, 5));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(row[2], &leave);
        EXPECT_TRUE(row[2]->down());
        row[3]->setEnabled(false);
    }
    panel.setFocus();
    EXPECT_EQ(testing::checkShot(panel.grab().toImage(), "buttons"), "");
}

// The "?" keeps the parent's colour where a captioned dialog button is lightened, and shows its own
// colour once it has one.
TEST(Button, HelpButtonFaceIsNotLightened) {
    QWidget panel;
    QPalette pal = panel.palette();
    pal.setColor(QPalette::Window, QColor(0x40, 0x70, 0xa0));
    panel.setPalette(pal);
    auto faceOf = [](TvxButton& b) {
        b.setGeometry(0, 0, 40, 24);
        return b.grab().toImage().pixelColor(4, 12);
    };
    TvxSpacedBtn spaced(&panel);
    spaced.setText(QStringLiteral("?"));
    EXPECT_NE(faceOf(spaced), QColor(0x40, 0x70, 0xa0));

    TvxHelpBtn help(&panel);
    EXPECT_EQ(help.text(), "?");
    EXPECT_EQ(faceOf(help), QColor(0x40, 0x70, 0xa0));
    help.setOwnColor(QColor(0xe0, 0x30, 0x30));
    EXPECT_EQ(faceOf(help), QColor(0xe0, 0x30, 0x30));
}

}  // namespace
}  // namespace trevix
