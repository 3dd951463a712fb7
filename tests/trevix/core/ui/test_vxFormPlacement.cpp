#include "trevix/core/ui/vxFormPlacement.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QWidget>

namespace trevix {
namespace {

// A placement put on a form comes back from it, normal or maximised; a record without bounds
// leaves the form where it is.
TEST(TformPlacementQt, APlacementRoundTripsThroughAForm) {
    const double ppi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
    for (const bool maximised : {false, true}) {
        QWidget form;
        TformPlacement p;
        p.left = 1;
        p.top = 0.5f;
        p.right = 5;
        p.bottom = 3.5f;
        p.maximised = maximised;
        setFormPlacement(form, p);
        EXPECT_EQ(form.isMaximized(), maximised);
        if (!maximised) {
            EXPECT_EQ(form.geometry(), QRect(qRound(ppi), qRound(ppi / 2), qRound(4 * ppi), qRound(3 * ppi)));
        }
        const TformPlacement back = getFormPlacement(form);
        EXPECT_NEAR(back.left, 1, 1 / ppi);
        EXPECT_NEAR(back.top, 0.5, 1 / ppi);
        EXPECT_NEAR(back.right, 5, 1 / ppi);
        EXPECT_NEAR(back.bottom, 3.5, 1 / ppi);
        EXPECT_EQ(back.maximised, maximised);

        const QRect before = form.geometry();
        const bool wasMaximised = form.isMaximized();
        setFormPlacement(form, TformPlacement{});
        EXPECT_EQ(form.geometry(), before);
        EXPECT_EQ(form.isMaximized(), wasMaximised);
    }
}

TEST(TformPlacementQt, HintsWakeAfterTheDelayAndAreTakenByTheFilter) {
    auto* timing = new ThintTiming(qApp, 800, 5000);
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 800);
    QWidget plain;
    QWidget hinted;
    hinted.setToolTip("Save now");
    QHelpEvent onPlain(QEvent::ToolTip, {1, 1}, {1, 1});
    QHelpEvent onHinted(QEvent::ToolTip, {1, 1}, {1, 1});
    EXPECT_FALSE(timing->eventFilter(&plain, &onPlain));
    EXPECT_TRUE(timing->eventFilter(&hinted, &onHinted));
    delete timing;
}

}  // namespace
}  // namespace trevix
