// The doc window: the split follows the doc's configuration when a stacked window grows by more
// than a fifth, F10 moves between the doc and the tool bar, releasing a new-object toggle takes
// its object away again, and the menus enable what the window can do.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <memory>

#include "trevix/core/vxCartCs.h"
#include "trevix/core/vxUiTxtL.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/model/vxObjFocusKeys.h"
#include "trevix/uikit/ui/vxStatusBar.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/model/vxWindowSlots.h"
#include "trevix/tables/vxTablesInit.h"
#include "trevix/text/vxTextInit.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "trevix/uikit/ui/vxHelpDlg.h"
#include "trevix/views/ui/docWindowSupport.h"
#include "trevix/views/ui/vxCtrlUserHooks.h"
#include "trevix/views/ui/vxFocView.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/core/vxNLine.h"
#include "trevix/views/ui/vxFxLinksCv.h"
#include "trevix/views/ui/vxView.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"
#include "trevix/uikit/ui/vxSplitter.h"

namespace trevix {
namespace {

std::string objectBytes(Tfocus& doc) {
    std::unique_ptr<TvxFile> f = TvxFile::createMemory();
    f->version = docFormatVersion;
    doc.writeAllObjects(*f);
    TMemoryStream* ms = f->memoryStream();
    return std::string(reinterpret_cast<const char*>(ms->memory()), static_cast<size_t>(ms->byteCount()));
}

class DocWindow : public ::testing::Test {
protected:
    void SetUp() override {
        installCtrlUserHooks();
        // The program's own text parts: a suite run before in this process may have left its
        // stand-ins' makers cleared.
        installText();
        installTables();
        doc.viewCfg->splitRatio = 0.8f;
        window = shownDocWindow(doc);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        window->setMasterDoc(nullptr);
        window.reset();
        freeDeferredObjects();
    }
    void resizeTo(int h) {
        window->resize(800, h);
        QCoreApplication::processEvents();
    }
    Tfocus doc;
    std::unique_ptr<TvxView> window;
};

TEST_F(DocWindow, AStackedWindowGrownByMoreThanAFifthTakesTheConfiguredSplitAgain) {
    EXPECT_NEAR(window->mainRatio(), 0.8, 1e-6);
    window->setMainRatio(0.5);
    resizeTo(600);  // 1.2 times: the ratio stays as the user left it
    EXPECT_NEAR(window->mainRatio(), 0.5, 1e-6);
    resizeTo(500);
    resizeTo(601);
    EXPECT_NEAR(window->mainRatio(), 0.8, 1e-6);
}

TEST_F(DocWindow, NoteLayoutsCaptionTheNoteButton) {
    window->menuCommand(windowCmd::noteCanvasCmd);
    EXPECT_EQ(window->noteButtonText(), "CN");
    window->menuCommand(windowCmd::noteTextCmd);
    EXPECT_EQ(window->noteButtonText(), "TN");
    window->menuCommand(windowCmd::noteBothCmd);
    EXPECT_EQ(window->noteButtonText(), "TCN");
}

TEST_F(DocWindow, F10MovesBetweenTheDocAndTheToolBar) {
    TfocViewCtl* master = window->masterViewCtl();
    window->activateWindow();
    master->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return master->hasFocus(); }, 1000));
    // Shift+F10 is the doc's own (its menu key).
    QTest::keyClick(master, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(master->hasFocus());
    QTest::keyClick(master, Qt::Key_F10);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, master);
    EXPECT_NE(focused, window->toolButton(TvxView::tbHelpDoc));
    EXPECT_NE(focused, window->toolButton(TvxView::tbAbout));
    EXPECT_NE(dynamic_cast<TvxButton*>(focused), nullptr);
    QTest::keyClick(focused, Qt::Key_F10);
    EXPECT_TRUE(master->hasFocus());
}

TEST_F(DocWindow, ReleasingANewObjectToggleTakesItsObjectAway) {
    doc.addObject(treeKinds().table().release());  // a doc with something in it
    const std::string objects = objectBytes(doc);
    TvxButton* table = window->toolButton(TvxView::tbNewTable);
    QTest::mouseClick(table, Qt::LeftButton);
    ASSERT_TRUE(table->down());
    EXPECT_EQ(doc.layers->count(), 2);
    QTest::mouseClick(table, Qt::LeftButton);
    EXPECT_FALSE(table->down());
    freeDeferredObjects();
    EXPECT_EQ(doc.layers->count(), 1);
    EXPECT_EQ(window->pendingObject(), nullptr);
    EXPECT_EQ(objectBytes(doc), objects);
}

class TtestWindowMaker : public TwindowMaker {
public:
    TfocWindow* createWindow(int32_t, uint8_t) override { return nullptr; }
    void releaseWindow(TfocWindow&) override {}
};

// The toggle comes up once its object is dropped, or when Escape takes the object away: the next
// press places another object instead of only releasing the toggle.
TEST_F(DocWindow, ADroppedOrCancelledNewObjectReleasesItsToggle) {
    TtestWindowMaker maker;
    TvxWindows windows(maker, window.get());  // how the object finds the window that placed it
    windows.addWindow(*window);
    TvxButton* table = window->toolButton(TvxView::tbNewTable);
    for (const bool dropped : {true, false}) {
        QTest::mouseClick(table, Qt::LeftButton);
        ASSERT_TRUE(table->down());
        T2obj* placed = window->pendingObject();
        ASSERT_NE(placed, nullptr);
        ASSERT_EQ(doc.docView(false), window->masterViewCtl());
        placed->newlyPlaced = true;
        if (dropped)
            placed->setMoving(false);
        else
            placed->cancelMove();
        EXPECT_FALSE(table->down()) << dropped;
        EXPECT_EQ(window->pendingObject(), nullptr) << dropped;
    }
    freeDeferredObjects();
    EXPECT_EQ(doc.layers->count(), 1);  // the dropped one
}

// A text item dropped from the T toggle is edited at once: its text takes the caret, as an item
// made by Insert does; a table dropped the same way is only selected.
TEST_F(DocWindow, ADroppedTextItemStartsEditing) {
    TtestWindowMaker maker;
    TvxWindows windows(maker, window.get());
    windows.addWindow(*window);
    for (const auto& [tool, edited] : {std::pair{TvxView::tbNewTextItem, true}, std::pair{TvxView::tbNewTable, false}}) {
        QTest::mouseClick(window->toolButton(tool), Qt::LeftButton);
        T2obj* placed = window->pendingObject();
        ASSERT_NE(placed, nullptr);
        placed->newlyPlaced = true;
        placed->setMoving(false);
        QCoreApplication::processEvents();
        EXPECT_EQ(placed->mode == modeEditingQ, edited) << tool;
    }
    freeDeferredObjects();
}

// Every placing toggle hands its new object to the pointer at once: the object is moving (its
// ghost follows the pointer), and a click in the doc drops it there and lets the toggle up.
TEST_F(DocWindow, EveryPlacingToggleHandsItsObjectToThePointer) {
    TtestWindowMaker maker;
    TvxWindows windows(maker, window.get());
    windows.addWindow(*window);
    TfocViewCtl* view = window->masterViewCtl();
    QWidget* canvas = view->viewport();
    int x = 120;
    double lastCentre = -1e300;
    // Σ goes first: while the dropped text item is edited, Σ puts an equation into its text.
    for (TvxView::TtoolButton tool : {TvxView::tbNewEquation, TvxView::tbNewTextItem, TvxView::tbNewTable,
                                      TvxView::tbNewOpenCurve, TvxView::tbNewClosedCurve, TvxView::tbNewKnot}) {
        TvxButton* button = window->toolButton(tool);
        QTest::mouseClick(button, Qt::LeftButton);
        T2obj* placed = window->pendingObject();
        ASSERT_NE(placed, nullptr) << tool;
        EXPECT_TRUE(placed->newlyPlaced) << tool;
        EXPECT_EQ(placed->mode, modeMoving) << tool;
        const QPoint at(x, 200);
        QTest::mouseMove(canvas, at);
        QTest::mousePress(canvas, Qt::LeftButton, {}, at);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        EXPECT_FALSE(button->down()) << tool;
        EXPECT_EQ(window->pendingObject(), nullptr) << tool;
        ASSERT_GE(doc.layers->indexOf(placed), 0) << tool;
        EXPECT_FALSE(placed->newlyPlaced) << tool;
        EXPECT_NE(placed->mode, modeMoving) << tool;
        // Each drop lands right of the one before, where the pointer was.
        const TcoRect r = placed->boundsRect();
        const double centre = (r.left + r.right) / 2;
        EXPECT_GT(centre, lastCentre) << tool;
        lastCentre = centre;
        placed->toIdle();
        x += 110;
    }
    freeDeferredObjects();
    EXPECT_EQ(doc.layers->count(), 6);
}

// The object in charge lets go when a new object is taken from the tool bar: a dropped equation
// shows selected until the next one is placed, and then only the new one does. A text being
// typed ends its edit the same way.
TEST_F(DocWindow, APlacementReleasesTheObjectInCharge) {
    TtestWindowMaker maker;
    TvxWindows windows(maker, window.get());
    windows.addWindow(*window);
    QWidget* canvas = window->masterViewCtl()->viewport();
    const auto drop = [&](TvxView::TtoolButton tool, QPoint at) {
        QTest::mouseClick(window->toolButton(tool), Qt::LeftButton);
        T2obj* placed = window->pendingObject();
        QTest::mouseMove(canvas, at);
        QTest::mousePress(canvas, Qt::LeftButton, {}, at);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        return placed;
    };
    T2obj* first = drop(TvxView::tbNewEquation, {120, 200});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mode, 106) << "a dropped equation shows selected";
    EXPECT_TRUE(first->markOn(4));
    T2obj* second = drop(TvxView::tbNewEquation, {320, 200});
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->mode, 106);
    EXPECT_EQ(first->mode, modeIdle);
    EXPECT_TRUE(first->markSet().none()) << "no highlight stays on the first equation";
    // A text item dropped from its toggle is being typed into when the next placement starts.
    T2obj* text = drop(TvxView::tbNewTextItem, {120, 300});
    ASSERT_NE(text, nullptr);
    QCoreApplication::processEvents();
    ASSERT_EQ(text->mode, modeEditingQ);
    EXPECT_EQ(second->mode, modeIdle);
    drop(TvxView::tbNewEquation, {320, 300});
    EXPECT_FALSE(text->quantity->isEditing());
    EXPECT_EQ(text->mode, modeIdle);
    freeDeferredObjects();
}

TEST_F(DocWindow, AnObjectShowsThePointerPositionInTheStatusBar) {
    TtestWindowMaker maker;
    TvxWindows windows(maker, window.get());  // how the objects find the window of their doc
    windows.addWindow(*window);
    T2obj* table = treeKinds().table().release();
    doc.addObject(table);
    const std::string labels[3] = {"Table   x = ", "   y = ", "!"};
    const TcoP p{1500, -3000};
    std::string x, y;
    doc.pointCmTexts(p, 2, x, y);  // without a coordinate system of its own
    showPointerPosition(*table, labels, p.x, p.y);
    EXPECT_EQ(window->statusBar()->text1().toStdString(), "Table   x = " + x + "   y = " + y + "!");

    auto cs = std::make_unique<TcartCs>([this] { return doc.pageRect(); });
    ASSERT_TRUE(cs->ensurePair(TcartCs::typeLength));
    cs->setLengthUnit(TcartCs::typeLength, "mm", 1);
    std::u16string xs, ys;
    ASSERT_TRUE(cs->positionTexts(p, xs, ys));
    doc.coordSystem = std::move(cs);
    showPointerPosition(*table, labels, p.x, p.y);
    EXPECT_EQ(window->statusBar()->text1().toStdString(),
              "Table   x = " + wideToUtf8(xs) + "   y = " + wideToUtf8(ys) + "!");
    EXPECT_NE(xs.find(u"mm"), std::u16string::npos);
}

TEST_F(DocWindow, APlaceholderDocShowsAndTakesItsTargetInTheGateRow) {
    EXPECT_FALSE(window->gateRowShown());
    Tfocus gate;
    gate.editMode = 2;
    gate.placeholderTarget = u"/srv/a/target.txt";
    window->setMasterDoc(&gate);
    ASSERT_TRUE(window->gateRowShown());
    QLineEdit* edit = window->gateEdit();
    EXPECT_EQ(edit->text().toStdString(), "/srv/a/target.txt");
    window->activateWindow();
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 1000));
    edit->selectAll();
    QTest::keyClicks(edit, "/srv/b/other.txt");
    EXPECT_EQ(gate.placeholderTarget, u"/srv/a/target.txt");  // nothing before the edit is left
    window->masterViewCtl()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->hasFocus(); }, 1000));
    EXPECT_EQ(gate.placeholderTarget, u"/srv/b/other.txt");
    window->setMasterDoc(&doc);
    EXPECT_FALSE(window->gateRowShown());
}

// The gate row's "?" comes and goes with the row; its help window closes when the window changes
// its mode.
TEST_F(DocWindow, TheGateHelpFollowsTheRowAndClosesOnAModeChange) {
    loadUiTextsFrom("&&&63 Gate help.\n");
    auto* help = window->findChild<TvxHelpBtn*>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isHidden());
    Tfocus gate;
    gate.editMode = 2;
    window->setMasterDoc(&gate);
    ASSERT_FALSE(help->isHidden());
    EXPECT_EQ(help->helpTitle(), "Gate ");
    QTest::mouseClick(help, Qt::LeftButton);
    ASSERT_NE(helpWindow(), nullptr);
    EXPECT_EQ(helpWindow()->view->toPlainText(), "Gate help.");
    window->setMode(1);
    EXPECT_EQ(helpWindow(), nullptr);
    window->setMasterDoc(&doc);
    freeUiTexts();
}

TEST_F(DocWindow, TheBackHistoryRecordsTheDocsLeft) {
    Tfocus other;
    other.id = "other";
    doc.id = "first";
    window->setMasterDoc(&other);
    window->setMasterDoc(&doc);
    EXPECT_EQ(window->historyTop(), "other");
    EXPECT_EQ(window->popHistory(), "other");
    EXPECT_EQ(window->popHistory(), "first");
    EXPECT_EQ(window->popHistory(), "");
}

TEST(DocWindowMenus, EnablingFollowsTheWindow) {
    struct Tcase {
        const char* what;
        TwindowMenuState state;
        int32_t command;
        bool present, enabled;
    };
    TwindowMenuState help;
    help.slot = 4;
    help.helpWindow = true;
    help.hasDoc = true;
    TwindowMenuState select;
    select.mode = 3;
    select.slot = -1;
    TwindowMenuState second;
    second.slot = 2;
    second.hasDoc = true;
    const Tcase cases[] = {
        {"Top-Doc in the help window", help, windowCmd::topDoc, true, false},
        {"Become Term-Doc in the help window", help, windowCmd::becomeTermDoc, true, false},
        {"Window 1 in the help window", help, windowCmd::window1, true, false},
        {"Import in the select-document view", select, windowCmd::importMenu, true, false},
        {"Export in the select-document view", select, windowCmd::exportMenu, true, false},
        {"Close Trevix in slot 2", second, windowCmd::closeProgram, false, false},
        {"Close Trevix in slot 1", TwindowMenuState{}, windowCmd::closeProgram, true, true},
        {"Window 2 in slot 2", second, windowCmd::window1 + 1, true, true},
    };
    for (const Tcase& c : cases) {
        TvxPopModel main, docs;
        buildMainMenu(main, c.state);
        buildDocsMenu(docs, c.state);
        TvxMenuItem* item = findMenuItem(main.menu(), c.command);
        if (!item) item = findMenuItem(docs.menu(), c.command);
        EXPECT_EQ(item != nullptr, c.present) << c.what;
        if (item && c.present) { EXPECT_EQ(item->enabled, c.enabled) << c.what; }
    }
    TvxPopModel main;
    buildMainMenu(main, help);
    TvxMenuItem* label = findMenuItem(main.menu(), windowCmd::windowLabel);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->caption, "Help Window");
    EXPECT_TRUE(label->checkMark);
}

}  // namespace
}  // namespace trevix

namespace trevix {
namespace {

TEST_F(DocWindow, TheLinksBarShowsTheDocsLinksAndFollowsOne) {
    Tfocus linked;
    linked.fxLinks = std::make_unique<TfxLinks>();
    linked.fxLinks->add(TNLink::createDoc("docA"));
    linked.fxLinks->add(TNLink::createDoc("docB"));
    window->setMasterDoc(&linked);
    TfxLinksCv& bar = *window->linksBar();
    ASSERT_EQ(bar.getCount(), 2);
    TNLink* followed = nullptr;
    bar.onFollow = [&](TNLink& link, bool) { followed = &link; };
    bar.selectItem(bar.itemAt(1));
    bar.setFocus();
    QTest::keyClick(&bar, Qt::Key_F2);
    EXPECT_EQ(followed, linked.fxLinks->linkAt(1));
    window->setMasterDoc(&doc);
    EXPECT_EQ(bar.getCount(), 0);
}

}  // namespace
}  // namespace trevix

namespace trevix {
namespace {

TEST_F(DocWindow, TheFontAnObjectShowsReachesThePanelThroughItsView) {
    TvxFont font;
    font.setName("DejaVu Sans");
    // What an object finds: the controls of the view that shows its doc.
    auto* controls = dynamic_cast<TwindowControls*>(window->masterView());
    ASSERT_NE(controls, nullptr);
    controls->setPanelFont(font);
    ASSERT_NE(window->panelFont(), nullptr);
    EXPECT_EQ(window->panelLogFont(1.0).faceName, u"DejaVu Sans");
    EXPECT_LT(window->panelLogFont(2.0).height, window->panelLogFont(1.0).height);  // larger, as heights are negative
}

}  // namespace
}  // namespace trevix

namespace trevix {
namespace {

// A right-button release on the main splitter switches between stacked and side by side, each
// arrangement keeping the ratio it had; the doc's view configuration keeps what was shown last,
// and a window showing the doc again takes it.
TEST_F(DocWindow, TheSplitterSwitchesTheArrangementAndTheDocKeepsIt) {
    window->setMainRatio(0.6);
    window->onSplitterMoved();  // as a drag ends
    EXPECT_NEAR(doc.viewCfg->splitRatio, 0.6, 0.01);
    EXPECT_EQ(doc.viewCfg->sideBySide, 0);
    QWidget* splitter = window->masterViewCtl()->parentWidget()->findChild<TvxSplitter*>(
        QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(splitter, nullptr);
    const QPoint middle = splitter->rect().center();
    QTest::mouseRelease(splitter, Qt::RightButton, {}, middle);
    EXPECT_TRUE(window->isSideBySide());
    EXPECT_EQ(doc.viewCfg->sideBySide, 1);
    window->setMainRatio(0.3);
    window->onSplitterMoved();
    QTest::mouseRelease(splitter, Qt::RightButton, {}, splitter->rect().center());
    EXPECT_FALSE(window->isSideBySide());
    EXPECT_NEAR(window->mainRatio(), 0.6, 0.02);  // the stacked ratio again
    QTest::mouseRelease(splitter, Qt::RightButton, {}, splitter->rect().center());
    EXPECT_TRUE(window->isSideBySide());
    EXPECT_NEAR(window->mainRatio(), 0.3, 0.02);

    // The configuration is stored with the doc and read back.
    std::unique_ptr<TvxFile> f = TvxFile::createMemory();
    f->version = docFormatVersion;
    doc.viewCfg->write(*f);
    f->memoryStream()->setPosition(0);
    TvxViewCfg back;
    back.read(*f);
    EXPECT_EQ(back.sideBySide, 1);
    EXPECT_NEAR(back.splitRatio, 0.3, 0.02);

    // Another window showing the doc takes its arrangement and ratio.
    window->setMasterDoc(nullptr);
    auto other = shownDocWindow(doc);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(other.get()));
    EXPECT_TRUE(other->isSideBySide());
    EXPECT_NEAR(other->mainRatio(), 0.3, 0.02);
    other->setMasterDoc(nullptr);
    window->setMasterDoc(&doc);
}

// The DKest editor's buttons after the standard tool bar.
TEST_F(DocWindow, TheDkestEditorHasItsThreeButtons) {
    window->setMode(4);
    const char* captions[] = {"Go to DKest", "Run DKest", "Close this DKest Editor"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(window->modeButton(i), nullptr) << i;
        EXPECT_EQ(window->modeButton(i)->text(), QString::fromUtf8(captions[i]));
    }
    EXPECT_EQ(window->modeButton(3), nullptr);
    window->setMode(1);
    EXPECT_EQ(window->modeButton(0), nullptr);
}

// A selected text's font reaches the tool bar's font panel through the program's text part.
TEST_F(DocWindow, ASelectedTextShowsItsFontInThePanel) {
    TvxQ q(nullptr);
    TvxFont font;
    font.setName("DejaVu Serif");
    font.size = 18 * TvxSysBase::unitsPerPt;
    q.richDoc()->appendLineChars(u"text", &font);
    auto* controls = dynamic_cast<TwindowControls*>(window->masterView());
    ASSERT_NE(controls, nullptr);
    controls->showTextFont(q);
    ASSERT_NE(window->panelFont(), nullptr);
    EXPECT_EQ(window->panelFont()->name, "DejaVu Serif");
    EXPECT_NEAR(window->panelFont()->size, 18 * TvxSysBase::unitsPerPt, 1e-6);
}

}  // namespace
}  // namespace trevix
