// The object menus in a doc window: a right click on a shape opens the shape's menu, "Delete"
// chosen from it removes the shape, and one step back gives the doc file back byte for byte.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "trevix/canvas/ui/vxPrinters.h"
#include "trevix/core/ui/vxQtPrintDevice.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxTvx.h"
#include "trevix/dialogs/ui/vxInsertObjDlg.h"
#include "trevix/dialogs/ui/vxMainPopsUi.h"
#include "trevix/model/vxVac.h"
#include <QPushButton>
#include <QTreeWidget>
#include "trevix/figures/vxFiguresInit.h"
#include "trevix/model/modelTestSupport.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxWindowSlots.h"
#include "trevix/shapes/vxGeRect.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxShapePresets.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/tables/vxTablesInit.h"
#include "trevix/text/vxCatt.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"

#include "trevix/text/vxTextInit.h"
#include "trevix/views/ui/vxCtrlUserHooks.h"
#include "trevix/views/ui/vxFocView.h"
#include "trevix/views/ui/vxFocViewUser.h"
#include "trevix/views/ui/vxPrintPreview.h"
#include "trevix/views/vxWindowMenus.h"
#include "trevix/views/ui/vxView.h"
#include "trevix/canvas/ui/vxWinScreen.h"
#include "mainWindowHome.h"

namespace trevix::testing {

namespace {

class ObjectMenusInAWindow : public TmainWindowHome {
protected:
    void installDialogs() override {
        installMainPops();
        installInsertObjDlg();
    }
    void SetUp() override {
        TmainWindowHome::SetUp();
        if (!vx->history) vx->historyStart();
        doc = newLibraryDoc("M0000000000000000000000000000000000M");
        docPath = vx->resolveDocPath(doc->filePath());
        openMainWindow();
        window->setMasterDoc(doc);
        window->resize(800, 600);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        vx->history->host = nullptr;
        window->setMasterDoc(nullptr);
        TmainWindowHome::TearDown();
    }
    std::string docFileBytes() { return readBytes(docPath); }
    // The device pixel of a world point in the master view.
    QPoint pixelOf(double x, double y) {
        int32_t px = 0, py = 0;
        window->masterUser()->screen()->worldToDevice(x, y, px, py);
        return {px, py};
    }
    // The object in the doc with its top left at (x, y).
    template <class T>
    T* placed(std::unique_ptr<T> made, double x, double y) {
        T* o = made.release();
        doc->addObject(o);
        o->moveTo(x, y);
        o->recalc();
        return o;
    }
    // The view drawn again and the events that brings run.
    void redrawn() {
        window->masterViewCtl()->repaintAll();
        QCoreApplication::processEvents();
    }
    QPoint centreOf(const T2obj& o) { return pixelOf(o.left + o.width / 2, o.top - o.height / 2); }
    // Right-clicks at the pixel and, once a menu is up, clicks its item of that caption. The
    // captions the menu showed come back.
    QStringList rightClickAndChoose(const QPoint& at, const QString& caption,
                                    const std::function<void()>& whileShown = {}) {
        QWidget* viewport = window->masterViewCtl()->viewport();
        return openAndChoose(
            [&] {
                QTest::mousePress(viewport, Qt::RightButton, {}, at);
                QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
            },
            caption, whileShown);
    }
    // Runs open, which brings up a menu, and clicks the menu's item of that caption once it is up.
    // The captions the menu showed come back.
    QStringList openAndChoose(const std::function<void()>& open, const QString& caption,
                              const std::function<void()>& whileShown = {}) {
        QStringList shown;
        bool picked = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || picked) return;
            if (whileShown) whileShown();
            for (QAction* a : menu->actions()) {
                const QString text = a->text().section(QLatin1Char('\t'), 0, 0);
                shown << text;
                if (text == caption && !picked) {
                    picked = true;
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                }
            }
        });
        poll.start();
        open();
        EXPECT_TRUE(QTest::qWaitFor([&] { return picked && !QApplication::activePopupWidget(); }, 3000));
        QCoreApplication::processEvents();
        return shown;
    }

    Tfocus* doc = nullptr;  // gone after a step back, which reads the doc again
    std::string docPath;
};

}  // namespace

TEST_F(ObjectMenusInAWindow, DeleteFromAShapesMenuRemovesItAndAStepBackRestoresTheDoc) {
    TgeRect* rect = newRect(*doc);
    rect->setBox({3000, -7000, 9000, -3000, true});
    window->masterViewCtl()->scrollIntoView(*rect);
    redrawn();
    vx->history->dropAllSteps();
    const QPoint edge = pixelOf(3000, -5000);  // the middle of its left side

    // The doc as the step finds it: its file keeps the shape as the object in charge.
    std::string before;
    const QStringList shown = rightClickAndChoose(edge, "Delete", [&] {
        doc->recordViewState(rect);
        doc->save();
        before = docFileBytes();
    });
    EXPECT_EQ(shown.mid(0, 3), (QStringList{"Cut", "Copy", "Delete"}));
    EXPECT_TRUE(shown.contains("Insert Fragment"));
    freeDeferredObjects();
    EXPECT_EQ(doc->layers->count(), 0);
    ASSERT_EQ(vx->history->stepCount(), 1);

    doc->save();
    EXPECT_NE(docFileBytes(), before);
    ASSERT_TRUE(vx->history->goBack(window->historyObject()));
    QCoreApplication::processEvents();
    EXPECT_EQ(docFileBytes(), before);
}

// "Insert ..." of the empty canvas's menu opens the dialog on "Items"; its explanation lines do
// nothing and leave it open, Cancel closes it with nothing created and the placeholder idle.
TEST_F(ObjectMenusInAWindow, TheInsertDialogCancelledCreatesNothing) {
    bool explained = false, cancelled = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dlg = dynamic_cast<TinsertObjDlg*>(QApplication::activeModalWidget());
        if (!dlg || cancelled) return;
        QTreeWidget* list = dlg->selLV();
        ASSERT_EQ(dlg->selTree()->currentItem()->text(0), "Items");
        ASSERT_EQ(list->topLevelItemCount(), 7);
        if (!explained) {
            QTreeWidgetItem* line = list->topLevelItem(0);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(line).center());
            explained = true;
            return;
        }
        EXPECT_TRUE(dlg->isVisible());
        cancelled = true;
        QTest::mouseClick(dlg->cancelBtn(), Qt::LeftButton);
    });
    poll.start();
    const QStringList shown = rightClickAndChoose(pixelOf(3000, -3000), "Insert ...");
    EXPECT_TRUE(shown.contains("Insert Placeholder-Item"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return cancelled && !QApplication::activeModalWidget(); }, 3000));
    EXPECT_TRUE(explained);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(doc->layers->count(), 0);
    EXPECT_EQ(doc->placeholder->mode, modeIdle);
    EXPECT_EQ(vx->history->stepCount(), 0);
}

// An item keeps no menu of its own: the menu lives until its command has run.
TEST_F(ObjectMenusInAWindow, AnItemsMenuReachesTheItem) {
    Tbitem* item = placed(Tbitem::createWithText("words"), 3000, -3000);
    window->masterViewCtl()->scrollIntoView(*item);
    redrawn();
    const QPoint inside = centreOf(*item);
    const QStringList shown = rightClickAndChoose(inside, "Delete ");
    EXPECT_EQ(shown.mid(0, 3), (QStringList{"Cut ", "Copy ", "Delete "}));
    freeDeferredObjects();
    EXPECT_EQ(doc->layers->count(), 0);
}

// Items and tables keep no menu of their own: a menu dismissed with Escape sends them back to
// their mode before it, so the next click is a click and not a command.
TEST_F(ObjectMenusInAWindow, ADismissedMenuLeavesNoObjectWaitingForACommand) {
    Tbitem* item = placed(Tbitem::createWithText("words"), 3000, -3000);
    ASSERT_TRUE(treeKinds().table);
    T2obj* table = placed(treeKinds().table(), 3000, -12000);
    redrawn();
    for (T2obj* obj : {static_cast<T2obj*>(item), static_cast<T2obj*>(table)}) {
        SCOPED_TRACE(obj->typeCaption());
        bool dismissed = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || dismissed) return;
            EXPECT_EQ(obj->mode, modePopupCommand);
            dismissed = true;
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        poll.start();
        const QPoint inside = centreOf(*obj);
        QWidget* viewport = window->masterViewCtl()->viewport();
        QTest::mousePress(viewport, Qt::RightButton, {}, inside);
        QTest::mouseRelease(viewport, Qt::RightButton, {}, inside);
        EXPECT_TRUE(QTest::qWaitFor([&] { return dismissed && !QApplication::activePopupWidget(); }, 3000));
        QCoreApplication::processEvents();
        EXPECT_NE(obj->mode, modePopupCommand);
    }
    EXPECT_EQ(doc->layers->count(), 2);
}

// A right click that the edited text takes opens the text's own menu; "Insert Link" chosen there
// inserts a link run and the text goes on being edited.
TEST_F(ObjectMenusInAWindow, TheEditedTextsMenuReachesTheText) {
    Tbitem* item = placed(Tbitem::createWithText("words"), 3000, -3000);
    redrawn();
    TSL* s = window->masterViewCtl()->viewSignal();
    ASSERT_NE(s, nullptr);
    item->editQ(*s, false, true);
    auto* q = dynamic_cast<TvxQ*>(item->text());
    ASSERT_NE(q, nullptr);
    TrichDoc* rich = q->richDoc();
    ASSERT_EQ(rich->mode, modeEditingText);

    // The press as the text receives it from the view: on the text, with the caret at its end.
    const QStringList shown = openAndChoose(
        [&] {
            const QPoint at = pixelOf(q->left + q->width - 10, q->top - q->height / 2);
            s->reset();
            s->pointerAction = TSL::paRightDown;
            s->deviceX = at.x();
            s->deviceY = at.y();
            s->setPoint(q->left + q->width - 10, q->top - q->height / 2);
            s->hitCode = hitTextEdit;
            s->target = rich;
            rich->u_actOnSignal(*s);
            EXPECT_EQ(rich->mode, modeTextPopup);
        },
        "Insert Link");
    EXPECT_EQ(shown.mid(0, 3), (QStringList{"Cut", "Copy", "Paste"}));
    EXPECT_EQ(rich->mode, modeEditingText);
    bool linked = false;
    for (int32_t i = 0; i < rich->line(0)->charCount(); ++i)
        if (const Tcatt* run = rich->line(0)->runCovering(i)) linked = linked || run->kind() == 1;
    EXPECT_TRUE(linked);
}

// In the print preview the canvas menu selects every page or none, each offered while it would
// change the selection; the preview's controls show the new selection at once.
TEST_F(ObjectMenusInAWindow, ThePrintPreviewsCanvasMenuSelectsAndUnselectsAllPages) {
    auto settings = std::make_shared<TdevMode>();
    settings->fields = TdevMode::dmPrintQuality;
    settings->printQuality = 72;
    const std::string pdf = (root / "preview.pdf").string();
    printer().setPrinter(u"Trevix PDF", u"PDF", settings, std::u16string(pdf.begin(), pdf.end()));
    vx->printDevice = std::make_unique<TqtPrintDevice>();
    // Wider and taller than a page, clear of the point clicked: the preview lays out more than one page.
    TgeRect* rect = newRect(*doc);
    rect->setBox({10000, -10000, 50000, -60000, true});
    window->menuCommand(windowCmd::printPreview);
    ASSERT_TRUE(window->inPrintPreview());
    TprintPreviewBar* bar = window->printPreviewBar();
    const int32_t pages = int32_t(vx->pageCells.size());
    ASSERT_GT(pages, 1);
    const QString all = QString("Print %1 pages").arg(pages);
    ASSERT_EQ(vx->selectedPageCount(), pages);

    const QString select = "Print Preview: Select all pages", unselect = "Print Preview: Unselect all pages";
    // The enabled state of both entries while the menu is up, then the entry chosen.
    const auto choose = [&](const QString& caption) {
        std::map<QString, bool> enabled;
        rightClickAndChoose(pixelOf(2000, -2000), caption, [&] {
            for (QAction* a : qobject_cast<QMenu*>(QApplication::activePopupWidget())->actions())
                enabled[a->text().section(QLatin1Char('\t'), 0, 0)] = a->isEnabled();
        });
        return std::pair{enabled[select], enabled[unselect]};
    };
    EXPECT_EQ(choose(unselect), std::pair(false, true));
    EXPECT_EQ(vx->selectedPageCount(), 0);
    EXPECT_EQ(bar->printBtn->text(), "Print 0 pages");
    EXPECT_FALSE(bar->pageCheck->isChecked());

    // One page chosen by hand: both entries are offered.
    QTest::mouseClick(bar->pageCheck, Qt::LeftButton);
    ASSERT_EQ(vx->selectedPageCount(), 1);
    EXPECT_EQ(choose(select), std::pair(true, true));
    EXPECT_EQ(vx->selectedPageCount(), pages);
    EXPECT_EQ(bar->printBtn->text(), all);
    EXPECT_TRUE(bar->pageCheck->isChecked());
    window->endPrintPreview();
    vx->printDevice.reset();
    freePrinter();
}

}  // namespace trevix::testing
