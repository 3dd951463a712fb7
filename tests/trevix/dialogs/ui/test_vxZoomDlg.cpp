// The zoom dialog as a person uses it: a typed zoom goes to the view at once and shows what the
// view took; the doc's community-zoom switch and the community zoom itself.
#include "trevix/dialogs/ui/vxZoomDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <memory>

#include "trevix/core/vxViewCfg.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/tables/vxTablesInit.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxSpinEdit.h"
#include "trevix/views/ui/docWindowSupport.h"
#include "trevix/views/ui/vxCtrlUserHooks.h"
#include "trevix/views/ui/vxFocView.h"
#include "trevix/views/ui/vxView.h"

namespace trevix {
namespace {

// A view that takes zooms up to 4 (400 %).
struct TzoomDlgView {
    double zoom = 1.25;
    uint16_t switches = 0;
    double community = 1.0;
    TzoomDlgTarget target(bool withDoc) {
        TzoomDlgTarget t;
        t.zoom = [this] { return zoom; };
        t.setZoom = [this](double z) { return zoom = std::min(z, 4.0); };
        if (withDoc) t.docSwitches = &switches;
        t.communityZoom = &community;
        return t;
    }
};

void typeZoom(TzoomDlg& dlg, const char* text) {
    dlg.zoomEd->setFocus();
    dlg.zoomEd->selectAll();
    QTest::keyClicks(dlg.zoomEd, text);
}

TEST(ZoomDialog, TypedZoomAppliesAtOnceAndShowsWhatTheViewTook) {
    TzoomDlgView view;
    TzoomDlg dlg;
    dlg.initFor(view.target(true));
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.windowTitle(), "Zoom");
    EXPECT_DOUBLE_EQ(double(dlg.zoomEd->Value()), 125);

    typeZoom(dlg, "150");
    QTest::keyClick(dlg.zoomEd, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(view.zoom, 1.5);

    // The view clamps 500 % to 400 %; the field follows.
    typeZoom(dlg, "500");
    QTest::mouseClick(dlg.applyBtn, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(view.zoom, 4);
    EXPECT_DOUBLE_EQ(double(dlg.zoomEd->Value()), 400);

    // Stepping by 0.5 and leaving the field applies too.
    typeZoom(dlg, "200");
    QTest::keyClick(dlg.zoomEd, Qt::Key_Up);
    dlg.applyBtn->setFocus();
    EXPECT_DOUBLE_EQ(view.zoom, 2.005);

    const QPoint onBox(8, dlg.useDefZoomChkBox->height() / 2);
    QTest::mouseClick(dlg.useDefZoomChkBox, Qt::LeftButton, {}, onBox);
    EXPECT_EQ(view.switches, TvxViewCfg::swCommonZoom);
    QTest::mouseClick(dlg.useDefZoomChkBox, Qt::LeftButton, {}, onBox);
    EXPECT_EQ(view.switches, 0);

    QTest::mouseClick(dlg.setDefZoomBtn, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(view.community, 2.005);
    QTest::mouseClick(dlg.closeDlgBtn, Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
}

// A view without a doc: no doc switch, no community zoom button, and steps of 10.
TEST(ZoomDialog, WithoutADocOnlyTheZoomShows) {
    TzoomDlgView view;
    view.switches = TvxViewCfg::swCommonZoom;
    TzoomDlg dlg;
    dlg.initFor(view.target(false));
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_FALSE(dlg.useDefZoomChkBox->isVisible());
    EXPECT_FALSE(dlg.setDefZoomBtn->isVisible());
    dlg.zoomEd->setFocus();
    QTest::keyClick(dlg.zoomEd, Qt::Key_Up);
    QTest::keyClick(dlg.zoomEd, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(view.zoom, 1.35);
}

// A right click on a zoom button of the doc window opens the dialog on the master view's zoom.
TEST(ZoomDialog, RightClickOnAZoomButtonOpensItForTheShownDoc) {
    installCtrlUserHooks();
    installTables();
    // The program installs the dialog at start-up; the test links the dialogs library only.
    TvxView::commandTable()[TvxView::cmdZoomDialog] = runZoomDialog;
    Tfocus doc;
    if (!doc.viewCfg) doc.viewCfg = std::make_unique<TvxViewCfg>();
    doc.viewCfg->switches = 0;
    auto window = shownDocWindow(doc);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    TfocViewCtl* view = window->masterViewCtl();
    ASSERT_DOUBLE_EQ(view->setZoomFactor(1.0), 1.0);

    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dlg = dynamic_cast<TzoomDlg*>(QApplication::activeModalWidget());
        if (!dlg) return;
        seen = true;
        EXPECT_DOUBLE_EQ(double(dlg->zoomEd->Value()), 100);
        typeZoom(*dlg, "250");
        QTest::keyClick(dlg->zoomEd, Qt::Key_Return);
        EXPECT_NEAR(view->zoom(), 2.5, 1e-9);
        QTest::mouseClick(dlg->useDefZoomChkBox, Qt::LeftButton, {}, QPoint(8, dlg->useDefZoomChkBox->height() / 2));
        QTest::mouseClick(dlg->closeDlgBtn, Qt::LeftButton);
    });
    TvxButton* in = window->toolButton(TvxView::tbZoomIn);
    emit in->customContextMenuRequested(QPoint(2, 2));
    EXPECT_TRUE(seen) << "no zoom dialog";
    EXPECT_TRUE(doc.viewCfg->hasSwitch(TvxViewCfg::swCommonZoom));

    TvxView::commandTable().erase(TvxView::cmdZoomDialog);
    window->setMasterDoc(nullptr);
    window.reset();
    freeDeferredObjects();
}

}  // namespace
}  // namespace trevix
