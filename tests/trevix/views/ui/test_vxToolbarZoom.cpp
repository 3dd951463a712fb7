// The doc window's zoom buttons step the master view through the zoom control, and its font
// controls are rebuilt with the tool bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "trevix/model/vxFocus.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/tables/vxTablesInit.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/views/ui/docWindowSupport.h"
#include "trevix/views/ui/vxCtrlUserHooks.h"
#include "trevix/views/ui/vxFocView.h"
#include "trevix/views/ui/vxFontControls.h"
#include "trevix/views/ui/vxView.h"

namespace trevix {
namespace {

TEST(ToolbarZoom, ButtonsStepTheViewAndRightClickOpensTheDialog) {
    installCtrlUserHooks();
    installTables();
    Tfocus doc;
    auto window = shownDocWindow(doc);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    TfocViewCtl* view = window->masterViewCtl();
    ASSERT_DOUBLE_EQ(view->setZoomFactor(1.0), 1.0);

    QTest::mouseClick(window->toolButton(TvxView::tbZoomIn), Qt::LeftButton);
    EXPECT_NEAR(view->zoom(), 1.1, 1e-9);
    QTest::mouseClick(window->toolButton(TvxView::tbZoomOut), Qt::LeftButton);
    EXPECT_NEAR(view->zoom(), 1.0, 1e-9);

    int dialogs = 0;
    TvxView::commandTable()[TvxView::cmdZoomDialog] = [&](TvxView&) { ++dialogs; };
    TvxButton* in = window->toolButton(TvxView::tbZoomIn);
    emit in->customContextMenuRequested(QPoint(2, 2));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(window->zoomPanel()->combo()->currentText(), "100");
    TvxView::commandTable().erase(TvxView::cmdZoomDialog);

    // A new mode layout builds the font controls anew, on the same panel font.
    TfontControls* before = window->fontControls();
    ASSERT_NE(before, nullptr);
    window->setMode(2);
    ASSERT_NE(window->fontControls(), nullptr);
    EXPECT_EQ(&window->fontControls()->panelFont(), window->panelFont());

    window->setMasterDoc(nullptr);
    window.reset();
    freeDeferredObjects();
}

}  // namespace
}  // namespace trevix
