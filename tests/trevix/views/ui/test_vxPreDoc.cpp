// Navigation on a library of saved docs: "Go to recent Pre-Doc" (the doc left last comes back
// through its up-link, a doc reached from another goes back up to it, a doc without either falls
// back to the documents index), moving a doc to another window slot, the tunnel steps, installing
// the help package, editing the links bar through the program clipboard, and the notes typed
// beside a doc reaching its file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxFocRows.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxTvx.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/cabinet/cabinetFixtures.h"
#include "trevix/model/modelTestSupport.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjNote.h"
#include "trevix/model/vxUpLinks.h"
#include "trevix/model/vxWindowSlots.h"
#include "trevix/core/vxNLine.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxIntSpinEdit.h"
#include "trevix/uikit/ui/vxMaxIntDlg.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/views/controls/ui/vxAlphaBox.h"
#include "trevix/views/controls/ui/vxFocEmbDocDlg.h"
#include "trevix/views/ui/vxCtrlUserHooks.h"
#include "trevix/views/ui/vxFocView.h"
#include "trevix/views/ui/vxFxLinksCv.h"
#include "trevix/views/ui/vxView.h"
#include "trevix/text/vxFocLink.h"
#include "trevix/text/vxTextInit.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/views/ui/vxFocViewUser.h"
#include "trevix/shapes/vxShapesInit.h"

namespace trevix {
namespace {

using testing::TmodelHome;

// Makes the windows of further slots (kept until the maker goes, after the window list).
class TpreDocWindowMaker : public TwindowMaker {
public:
    TfocWindow* createWindow(int32_t slot, uint8_t) override {
        auto w = std::make_unique<TvxView>();
        w->setSlot(slot);
        made.push_back(std::move(w));
        return made.back().get();
    }
    void releaseWindow(TfocWindow&) override {}
    std::vector<std::unique_ptr<TvxView>> made;
};

class PreDoc : public TmodelHome {
protected:
    void SetUp() override {
        TmodelHome::SetUp();
        installCtrlUserHooks();
        startTvx();
        window = std::make_unique<TvxView>();
        window->setSlot(1);
        windows = std::make_unique<TvxWindows>(maker, window.get());
        windows->addWindow(*window);
        window->resize(800, 500);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        if (vx && vx->history) vx->history->host = nullptr;
        window->setMasterDoc(nullptr);
        windows.reset();
        window.reset();
        TmodelHome::TearDown();
    }
    std::string newDoc(const std::string& origin = {}) {
        TnewDocSpec spec;
        spec.originId = origin;
        return library().createDoc(spec);
    }
    void show(const std::string& id) { ASSERT_NE(windows->showDocById(id, window.get(), true) & 0xFF, 0); }
    std::string shownId() const { return window->masterDoc() ? window->masterDoc()->id : std::string(); }

    TpreDocWindowMaker maker;
    std::unique_ptr<TvxView> window;
    std::unique_ptr<TvxWindows> windows;
};

TEST_F(PreDoc, TheDocLeftLastComesBackAndLeavesTheHistory) {
    const std::string a = newDoc(), b = newDoc(a);
    show(a);
    show(b);
    ASSERT_EQ(window->historyTop(), a);
    EXPECT_TRUE(window->goRecentPreDoc());
    EXPECT_EQ(shownId(), a);
    EXPECT_EQ(window->historyTop(), b);  // b was left; a is no longer in the history
    ASSERT_EQ(window->history().size(), 1u);
}

// Going back over "Create new doc" deletes the doc the step made and shows the doc the step was
// opened on; a step whose doc another window shows brings that window forward and stays.
TEST_F(PreDoc, GoingBackOverANewDocDeletesItAndAStepShownElsewhereStays) {
    const std::string a = newDoc(), b = newDoc(a);
    show(a);
    ASSERT_NE(vx->history->newTimeJump("Create new doc"), nullptr);
    const std::string made = newDoc(a);
    vx->history->currentStep()->createdDocId = made;
    show(made);
    ASSERT_TRUE(vx->history->goBack(window->historyObject()));
    EXPECT_FALSE(vx->docFileExists(made));
    EXPECT_TRUE(vx->docFileExists(a));
    EXPECT_EQ(shownId(), a);

    show(b);
    show(a);
    ASSERT_NE(vx->history->newTimeJump("Delete Object"), nullptr);
    const int32_t at = vx->history->stepIndex;
    window->menuCommand(windowCmd::window1 + 1);  // a moves to the second window
    TfocWindow* second = windows->slotWindow(2);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->masterDoc(), nullptr);
    ASSERT_EQ(second->masterDoc()->id, a);
    EXPECT_FALSE(vx->history->goBack(window->historyObject()));
    EXPECT_EQ(vx->history->stepIndex, at);
    EXPECT_EQ(second->masterDoc()->id, a);
    EXPECT_EQ(shownId(), b);
    second->setMasterDoc(nullptr);
}

// An edit of an item's text in place keeps where its window stood: going into the past (and
// into the future again) shows the doc at the place and the scale it had when the edit began,
// wherever the view went since. An edit begun by a signal of no view keeps no view state, and
// the doc comes back as any restored doc does, at the program's zoom.
TEST_F(PreDoc, GoingBackShowsTheDocWhereItsEditBegan) {
    installText();
    installShapes();
    struct Tcase {
        const char* what;
        bool fromTheView;
    };
    for (const Tcase& c : {Tcase{"an edit in the view", true}, Tcase{"an edit without a view", false}}) {
        SCOPED_TRACE(c.what);
        show(newDoc());
        Tfocus* doc = window->masterDoc();
        auto owned = Tbitem::createWithText("x");
        Tbitem* item = owned.get();
        doc->addObject(owned.release());
        auto* q = dynamic_cast<TvxQ*>(item->u_get_Q());
        ASSERT_NE(q, nullptr);
        TfocViewUser1* view = window->masterUser();
        view->setZoom(2.5);
        const TcoRect page = view->visibleWorldRect();
        view->scrollToDocPoint(true, page.left + 3000, page.top - 2000);
        const TcoRect before = view->visibleWorldRect();
        ASSERT_NE(before.left, page.left);

        TSL& signal = view->signal();
        TSL noView(nullptr);
        TSL& editSignal = c.fromTheView ? static_cast<TSL&>(signal) : noView;
        editSignal.setTarget(item);
        ASSERT_TRUE(q->startEditing(editSignal, false, true));
        q->setWideText(u"changed", nullptr);
        q->finishEditing(false);
        TtimeJump* step = vx->history->currentStep();
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->caption, "Edit Text");
        EXPECT_EQ(step->viewState >= 0, c.fromTheView);

        view->setZoom(1.5);
        view->scrollToDocPoint(true, page.left, page.top);
        signal.setTarget(item);
        ASSERT_TRUE(signal.undo());
        view = window->masterUser();
        ASSERT_NE(window->masterDoc(), nullptr);
        EXPECT_EQ(window->masterDoc()->id, step->shownDocId);
        if (c.fromTheView) {
            EXPECT_NEAR(view->zoom(), 2.5, 0.005);
            EXPECT_NEAR(view->visibleWorldRect().left, before.left, 1e-6);
            EXPECT_NEAR(view->visibleWorldRect().top, before.top, 1e-6);
            view->setZoom(1.5);
            ASSERT_TRUE(view->signal().redo());
            EXPECT_NEAR(window->masterUser()->zoom(), 2.5, 0.005);
        } else {
            // The canvas takes the zoom within a device pixel.
            EXPECT_NEAR(view->zoom(), vx->defaultViewCfg ? vx->defaultViewCfg->zoom : 1.0, 0.005);
        }
        vx->history->dropAllSteps();
    }
}

// A note put into the note box or taken out of it while the doc has the keys leaves the doc's
// history on the "Go into Past" button.
TEST_F(PreDoc, ANoteChangingBesideTheDocLeavesThePastButtonToTheHistory) {
    show(newDoc());
    ASSERT_NE(vx->history->newTimeJump("Delete Object"), nullptr);
    TvxButton* past = window->toolButton(TvxView::tbPast);
    ASSERT_TRUE(past->isEnabled());
    window->noteBox()->setPlainText(QStringLiteral("a note"));
    EXPECT_TRUE(past->isEnabled());
    window->noteBox()->clear();
    EXPECT_TRUE(past->isEnabled());
}

TEST_F(PreDoc, MovingADocToAnotherSlotShowsItThereAndGoesBackHere) {
    const std::string a = newDoc(), b = newDoc(a);
    show(a);
    show(b);
    window->menuCommand(windowCmd::window1 + 1);
    TfocWindow* second = windows->slotWindow(2);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->masterDoc(), nullptr);
    EXPECT_EQ(second->masterDoc()->id, b);
    EXPECT_EQ(shownId(), a);
    window->menuCommand(windowCmd::window1);  // its own slot: nothing moves
    EXPECT_EQ(shownId(), a);
    second->setMasterDoc(nullptr);
}

TEST_F(PreDoc, WithoutHistoryTheDocGoesUpItsUpLink) {
    const std::string a = newDoc(), b = newDoc(a);
    show(b);
    window->clearHistory();
    ASSERT_FALSE(window->masterDoc()->upLinks.empty());
    EXPECT_TRUE(window->goRecentPreDoc());
    EXPECT_EQ(shownId(), a);
}

TEST_F(PreDoc, WithoutHistoryOrUpLinksTheIndexGivesTheDoc) {
    const std::string a = newDoc(), b = newDoc();
    show(b);
    window->clearHistory();
    ASSERT_TRUE(window->masterDoc()->upLinks.empty());
    EXPECT_TRUE(window->goRecentPreDoc());
    EXPECT_NE(shownId(), b);
    EXPECT_FALSE(window->masterDoc()->isHelpDoc());
}

// Ctrl+Page Down and Up step to the docs that the objects beside the remembered one link to, in
// the doc this one was reached from, skipping objects without a link.
TEST_F(PreDoc, TunnelStepsWalkTheLinksOfTheDocReachedFrom) {
    using testing::TtestLink;
    using testing::TtestShape;
    const std::string x = newDoc(), y = newDoc(), z = newDoc(), p = newDoc();
    Tfocus* parent = library().getDoc(vx->findDocFile(p));
    ASSERT_NE(parent, nullptr);
    const auto linked = [&](double top, const std::string& target) {
        auto* o = testing::placed<TtestShape>(*parent, 200, top);
        if (!target.empty()) {
            auto link = std::make_unique<TtestLink>();
            link->target = target;
            o->linkPart = std::move(link);
        }
        return o;
    };
    const int32_t toX = linked(4000, x)->u_Lid();
    linked(3000, {});
    const int32_t toY = linked(2000, y)->u_Lid();
    linked(1000, z);
    parent->setFocusLid(toX);
    parent->save();
    const auto remembered = [&] { return library().getDoc(vx->findDocFile(p))->viewCfg->focusObject; };
    show(p);
    show(x);
    EXPECT_TRUE(window->tunnelStep(true));
    EXPECT_EQ(shownId(), y);
    EXPECT_EQ(remembered(), toY);
    EXPECT_EQ(window->historyTop(), p);  // the steps go on from the same doc
    EXPECT_TRUE(window->tunnelStep(true));
    EXPECT_EQ(shownId(), z);
    EXPECT_FALSE(window->tunnelStep(true));  // nothing further down
    EXPECT_EQ(shownId(), z);
    EXPECT_TRUE(window->tunnelStep(false));
    EXPECT_EQ(shownId(), y);
    EXPECT_EQ(remembered(), toY);
}

// The docs menu: "Become Term-Doc" names the shown doc in the index (kept over a restart), "Top-Doc"
// and "Term-Doc" show them here, and T toggles between the two; the help window does none of it.
TEST_F(PreDoc, TheDocsMenuShowsAndKeepsTheTopAndTermDoc) {
    const std::string top = vx->docsIndex->topDocId;
    ASSERT_FALSE(top.empty());
    const std::string b = newDoc();
    show(b);
    window->menuCommand(windowCmd::becomeTermDoc);
    EXPECT_EQ(vx->docsIndex->termDocId, b);
    window->menuCommand(windowCmd::topDoc);
    EXPECT_EQ(shownId(), top);
    window->menuCommand(windowCmd::termDoc);
    EXPECT_EQ(shownId(), b);
    window->toggleTermDoc();  // the term doc is shown: the top doc
    EXPECT_EQ(shownId(), top);
    window->toggleTermDoc();
    EXPECT_EQ(shownId(), b);
    // The help window neither shows them nor names one.
    const std::string other = newDoc();
    show(other);
    window->setSlot(4);
    window->menuCommand(windowCmd::becomeTermDoc);
    window->menuCommand(windowCmd::termDoc);
    window->toggleTermDoc();
    EXPECT_EQ(shownId(), other);
    EXPECT_EQ(vx->docsIndex->termDocId, b);
    window->setSlot(1);
    // The index header holds the term doc for the next start.
    window->setMasterDoc(nullptr);
    windows.reset();
    stopAndDestroy();
    startTvx();
    ASSERT_NE(vx->docsIndex, nullptr);
    EXPECT_EQ(vx->docsIndex->termDocId, b);
    EXPECT_EQ(vx->docsIndex->topDocId, top);
    windows = std::make_unique<TvxWindows>(maker, window.get());
}

// A doc that was never saved has no row: it cannot become the term doc.
// The note text of the object with the Lid in the doc's file, as a restart reads it.
std::u16string storedObjectNote(const std::string& path, int32_t lid) {
    Tfocus back;
    if (!back.load(path)) return u"(no file)";
    auto* obj = dynamic_cast<T2obj*>(back.lidTable->objAt(lid));
    TobjNote* note = obj ? obj->objNote() : nullptr;
    if (!note || note->noteStream.byteCount() == 0) return {};
    note->noteStream.setPosition(0);
    Tfocus noteDoc;
    noteDoc.readFromStream(note->noteStream);
    return noteDoc.noteTextChars();
}

std::u16string storedDocNote(const std::string& path) {
    Tfocus back;
    return back.load(path) ? back.noteTextChars() : u"(no file)";
}

// What is typed into the note text box beside an object's note and into the doc's own note
// window goes into the doc: into its file when another doc is shown and when the program ends,
// and back into the window when the doc is shown again.
TEST_F(PreDoc, TypedNotesGoIntoTheDocFileAndComeBack) {
    const std::string a = newDoc(), b = newDoc();
    const std::string path = vx->findDocFile(a);
    Tfocus* doc = library().getDoc(path);
    ASSERT_NE(doc, nullptr);
    registerObjNoteMaker();  // the program's note part, which the file reads back
    const int32_t lid = testing::placed<testing::TtestShape>(*doc, 200, 4000)->u_Lid();
    doc->save();
    const auto object = [&] { return dynamic_cast<T2obj*>(window->masterDoc()->lidTable->objAt(lid)); };
    TnoteAlphaBox* box = window->noteBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(window->noteEditor(), box);

    show(a);
    object()->note_show();
    ASSERT_NE(window->noteDoc(), nullptr);
    EXPECT_FALSE(window->noteEditorChanged());
    QTest::keyClicks(box, "on the object");
    EXPECT_TRUE(window->noteEditorChanged());
    TfocEmbDocDlg* own = openMainTextEditor(window.get(), window->masterDoc());
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(window->noteWindowOpen());
    QTest::keyClicks(own->editBox, "of the doc");

    show(b);
    EXPECT_FALSE(window->noteWindowOpen());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed window goes
    EXPECT_EQ(window->noteDoc(), nullptr);
    EXPECT_TRUE(box->isReadOnly());  // no note to write into
    EXPECT_EQ(storedObjectNote(path, lid), u"on the object");
    EXPECT_EQ(storedDocNote(path), u"of the doc");

    show(a);
    object()->note_show();
    EXPECT_EQ(box->toPlainText(), QStringLiteral("on the object"));
    own = openMainTextEditor(window.get(), window->masterDoc());
    EXPECT_EQ(own->editBox->toPlainText(), QStringLiteral("of the doc"));

    // The end saves what is still in the note text box and the note window.
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, " too");
    own->editBox->moveCursor(QTextCursor::End);
    QTest::keyClicks(own->editBox, " too");
    EXPECT_EQ(library().saveChangedDocs(), std::string());
    EXPECT_EQ(storedObjectNote(path, lid), u"on the object too");
    EXPECT_EQ(storedDocNote(path), u"of the doc too");
    own->close();
}

// A doc that leaves its window takes its caption along, unless positions are restored.
TEST_F(PreDoc, ADocLeavingItsWindowClearsTheCaptionUnlessPositionsAreRestored) {
    const std::string a = newDoc();
    Tfocus* doc = library().getDoc(vx->findDocFile(a));
    ASSERT_NE(doc, nullptr);
    doc->titleReplacement = u"Pond";
    show(a);
    const QString shown = window->windowTitle();
    ASSERT_TRUE(shown.startsWith(QStringLiteral("Pond")));
    window->masterDoc()->leaveView();
    EXPECT_EQ(window->windowTitle(), QApplication::applicationDisplayName());

    vx->viewBytes[0] = 1;
    show(a);
    window->masterDoc()->leaveView();
    EXPECT_EQ(window->windowTitle(), shown);
    vx->viewBytes[0] = 0;
}

// A note shows in the layout chosen with the note button, unless the layout would hide what the
// note holds: then it shows canvas and text. Before a choice every note shows both.
TEST_F(PreDoc, TheNotePaneNeverHidesWhatTheNoteHolds) {
    const std::string a = newDoc();
    Tfocus* doc = library().getDoc(vx->findDocFile(a));
    ASSERT_NE(doc, nullptr);
    registerObjNoteMaker();
    TnoteAlphaBox* box = window->noteBox();
    // An object whose note holds that many shapes and the text.
    const auto noted = [&](int32_t shapes, const QString& text) {
        auto* obj = testing::placed<testing::TtestShape>(*doc, 200, 4000);
        TobjNote* n = obj->ensureNote();
        n->loadNoteDoc();
        for (int32_t i = 0; i < shapes; ++i) testing::placed<testing::TtestShape>(*n->noteDoc, 300, -1000.0 * i);
        box->setPlainText(text);
        n->noteDoc->noteFromEditor(*box);
        box->clear();
        n->saveDocInside(*n->noteDoc);
        n->releaseNoteDoc();
        return obj->u_Lid();
    };
    const int32_t drawing = noted(2, {}), text = noted(0, QStringLiteral("only words")), both = noted(2, QStringLiteral("words"));
    doc->save();
    show(a);
    const auto object = [&](int32_t lid) { return dynamic_cast<T2obj*>(window->masterDoc()->lidTable->objAt(lid)); };
    int32_t shownLid = -1;
    const auto showNoteOf = [&](int32_t lid) {
        if (shownLid >= 0) object(shownLid)->u_note_hide();
        shownLid = lid;
        object(lid)->note_show();
        QCoreApplication::processEvents();
        return window->noteButtonText();
    };
    for (int32_t lid : {drawing, text, both}) EXPECT_EQ(showNoteOf(lid), QStringLiteral("TCN")) << lid;
    window->menuCommand(windowCmd::noteTextCmd);
    EXPECT_EQ(showNoteOf(text), QStringLiteral("TN"));
    EXPECT_EQ(showNoteOf(drawing), QStringLiteral("TCN"));
    window->menuCommand(windowCmd::noteCanvasCmd);
    EXPECT_EQ(showNoteOf(drawing), QStringLiteral("CN"));
    EXPECT_EQ(showNoteOf(both), QStringLiteral("TCN"));
    EXPECT_EQ(showNoteOf(drawing), QStringLiteral("CN"));  // the choice holds again
}

TEST_F(PreDoc, AnUnsavedDocDoesNotBecomeTheTermDoc) {
    const std::string before = vx->docsIndex->termDocId;
    Tfocus fresh;
    fresh.initNew(nullptr, {});
    window->setMasterDoc(&fresh);
    window->menuCommand(windowCmd::becomeTermDoc);
    EXPECT_EQ(vx->docsIndex->termDocId, before);
    window->setMasterDoc(nullptr);
}

// T and R released on the empty canvas, and on an object in focus, reach the window: T shows
// the term doc (the top doc when it is shown), R goes back to the doc left last.
TEST_F(PreDoc, TheCanvasAndItsObjectsHandTAndROnToTheWindow) {
    const std::string top = vx->docsIndex->topDocId;
    const std::string b = newDoc();
    vx->docsIndex->setTermDoc(b);
    show(top);
    QWidget* canvas = window->masterViewCtl();
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_T);
    EXPECT_EQ(shownId(), b);
    QTest::keyClick(canvas, Qt::Key_T);
    EXPECT_EQ(shownId(), top);
    QTest::keyClick(canvas, Qt::Key_R);
    EXPECT_EQ(shownId(), b);
    // An object in focus hands the keys on as the canvas does.
    installShapes();
    Tfocus* doc = window->masterDoc();
    std::unique_ptr<Tbitem> made = Tbitem::createRichText();
    Tbitem* item = made.get();
    doc->addObject(made.release());
    item->moveTo(500, -500);
    TSL* s = window->masterViewCtl()->viewSignal();
    ASSERT_NE(s, nullptr);
    item->takeFocus(*s);
    QTest::keyClick(canvas, Qt::Key_T);
    EXPECT_EQ(shownId(), top);
}
// A help package that would write outside the library, that unpacks to far more than it holds,
// or that is no cabinet at all is reported with the reader's own text and installs nothing.
TEST_F(PreDoc, ABadHelpPackageIsReportedAndInstallsNothing) {
    const auto libraryFiles = [&] {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(userDir() + "LibFocs")) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            files[e.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
        return files;
    };
    const auto before = libraryFiles();
    struct Tcase {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const Tcase cases[] = {
        {"escaping name", testing::cabinetOf({{"LibFocs\\a.fc", "doc"}, {"..\\..\\x", "escape"}}),
         "Invalid file name: ..\\..\\x"},
        {"bomb", testing::cabinetBomb(6000), nullptr},
        {"no cabinet", "plain text", nullptr},
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string package = (root / "help.cab").string();
        std::ofstream(package, std::ios::binary | std::ios::trunc) << c.bytes;
        QString shown;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });
        closer.start(20);
        EXPECT_FALSE(window->installHelpFrom(package));
        EXPECT_FALSE(shown.isEmpty());
        if (c.message) { EXPECT_EQ(shown.toStdString(), c.message); }
        EXPECT_TRUE(vx->helpDocId().empty());
        EXPECT_EQ(libraryFiles(), before);
    }
}

TEST_F(PreDoc, TheLinksBarCutsCopiesPastesAndDeletesTheDocsLinks) {
    const std::string docA = newDoc(), docB = newDoc(), docC = newDoc();
    Tfocus linked;
    linked.fxLinks = std::make_unique<TfxLinks>();
    for (const std::string& id : {docA, docB, docC}) linked.fxLinks->add(TNLink::createDoc(id));
    window->setMasterDoc(&linked);
    TfxLinksCv& bar = *window->linksBar();
    const auto ids = [&] {
        std::vector<std::string> v;
        for (int32_t i = 0; i < linked.fxLinks->count(); ++i) v.push_back(linked.fxLinks->linkAt(i)->targetId());
        EXPECT_EQ(bar.getCount(), linked.fxLinks->count());  // the cards follow the list
        return v;
    };
    using V = std::vector<std::string>;
    bar.selectItem(bar.itemAt(1));
    bar.menuCommand(linksCmd::copy, 1);
    EXPECT_TRUE(bar.menuState(true).clipboardLinks);
    EXPECT_EQ(linked.changed, 0);
    bar.menuCommand(linksCmd::pasteAfter, 2);
    EXPECT_EQ(ids(), (V{docA, docB, docC, docB}));
    EXPECT_EQ(linked.changed, 1);
    bar.selectItem(bar.itemAt(0));
    bar.menuCommand(linksCmd::cut, 0);
    EXPECT_EQ(ids(), (V{docB, docC, docB}));
    bar.menuCommand(linksCmd::pasteBefore, 1);
    EXPECT_EQ(ids(), (V{docB, docA, docC, docB}));
    bar.menuCommand(linksCmd::pasteLink, -1);
    EXPECT_EQ(ids(), (V{docB, docA, docC, docB, docA}));
    // Dragging B (index 0) behind the first A, then the last A to the end where it is.
    bar.selectItem(bar.itemAt(0));
    EXPECT_FALSE(bar.acceptsDrop(&bar, true, 0));  // in front of itself
    EXPECT_FALSE(bar.acceptsDrop(&bar, true, 1));  // right behind itself
    EXPECT_FALSE(bar.acceptsDrop(&bar, false, 2));  // onto a card
    ASSERT_TRUE(bar.acceptsDrop(&bar, true, 2));
    bar.moveLinksFrom(bar, 2);
    EXPECT_EQ(ids(), (V{docA, docB, docC, docB, docA}));
    bar.selectItem(bar.itemAt(0));
    bar.moveLinksFrom(bar, -1);
    EXPECT_EQ(ids(), (V{docB, docC, docB, docA, docA}));
    bar.menuCommand(linksCmd::deleteAll, -1);
    EXPECT_EQ(ids(), V{});
    window->setMasterDoc(nullptr);
}

// "Display Length" cuts a card's caption to the chosen number of characters; a cleared box shows
// it whole again, and Cancel changes nothing.
TEST_F(PreDoc, TheLinksBarsDisplayLengthCutsTheCaption) {
    Tfocus linked;
    linked.fxLinks = std::make_unique<TfxLinks>();
    linked.fxLinks->add(TNLink::createDoc(newDoc()));
    TNLink& link = *linked.fxLinks->linkAt(0);
    const std::u16string twenty = u"ABCDEFGHIJKLMNOPQRST";
    link.setCaption(TUnicodeCharArray(twenty.begin(), twenty.end()), true);
    window->setMasterDoc(&linked);
    TfxLinksCv& bar = *window->linksBar();
    bar.selectItem(bar.itemAt(0));
    const auto answer = [](bool tick, const char* number, int result) {
        QTimer::singleShot(0, [=] {
            auto* dlg = qobject_cast<TmaxIntDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->windowTitle(), "Maximal Number of characters");
            dlg->hasLimitChkBox->setChecked(tick);
            EXPECT_EQ(dlg->maxIntEd->isEnabled(), tick);
            dlg->maxIntEd->selectAll();
            QTest::keyClicks(dlg->maxIntEd, number);
            dlg->done(result);
        });
    };
    answer(true, "12", 1);
    bar.menuCommand(linksCmd::displayLength, 0);
    EXPECT_EQ(link.maxCaptionLength, 12);
    EXPECT_EQ(bar.itemAt(0)->caption(), u"ABCDEFGHIJKL...");
    EXPECT_EQ(linked.changed, 1);
    answer(false, "", 2);
    bar.menuCommand(linksCmd::displayLength, 0);
    EXPECT_EQ(link.maxCaptionLength, 12) << "Cancel keeps the length";
    answer(false, "", 1);
    bar.menuCommand(linksCmd::displayLength, 0);
    EXPECT_EQ(link.maxCaptionLength, -1);
    EXPECT_EQ(bar.itemAt(0)->caption(), twenty);
    window->setMasterDoc(nullptr);
}

// A click on a card follows its link in the window; a link to a doc that is gone says "invalid
// Link" and leaves the window as it was.
TEST_F(PreDoc, TheLinksBarFollowsTheClickedLink) {
    installText();
    const std::string a = newDoc(), b = newDoc();
    Tfocus* doc = library().getDoc(vx->findDocFile(a));
    ASSERT_NE(doc, nullptr);
    doc->fxLinks->add(TNLink::createDoc(b));
    doc->fxLinks->add(TNLink::createDoc(std::string(36, 'A')));
    show(a);
    TfxLinksCv& bar = *window->linksBar();
    ASSERT_EQ(bar.getCount(), 2);
    bar.onCardClick(bar.itemAt(0));
    EXPECT_EQ(shownId(), b);
    // The doc reached notes the doc it was reached from.
    ASSERT_NE(window->masterDoc(), nullptr);
    int32_t at = -1;
    EXPECT_NE(window->masterDoc()->findUpLink(a, at), nullptr);
    show(a);
    frame.boxes.clear();
    window->linksBar()->onCardClick(window->linksBar()->itemAt(1));
    EXPECT_EQ(shownId(), a);
    ASSERT_EQ(frame.boxes.size(), 1u);
    EXPECT_EQ(frame.boxes[0].text, "invalid Link");
}

// A copied item's link pastes into the links bar of another doc ("Paste Link").
TEST_F(PreDoc, ACopiedItemsLinkPastesIntoTheLinksBar) {
    installText();
    installShapes();
    const std::string a = newDoc(), b = newDoc();
    show(a);
    Tfocus* doc = window->masterDoc();
    std::unique_ptr<Tbitem> made = Tbitem::createRichText();
    Tbitem* item = made.get();
    doc->addObject(made.release());
    auto link = std::make_unique<TnFocLink>(item);
    link->setDocTarget(b, false);
    item->linkPart = std::move(link);
    ASSERT_TRUE(item->hasLink());
    item->copyToClipboard();
    TfxLinksCv& bar = *window->linksBar();
    ASSERT_TRUE(bar.menuState(false).clipboardLinks);
    bar.menuCommand(linksCmd::pasteLink, -1);
    ASSERT_EQ(bar.getCount(), 1);
    ASSERT_EQ(doc->fxLinks->count(), 1);
    EXPECT_EQ(doc->fxLinks->linkAt(0)->targetId(), b);
    // The card shows the linked doc's title.
    Tfocus* target = library().getDoc(vx->findDocFile(b));
    ASSERT_NE(target, nullptr);
    ASSERT_NE(target->title, nullptr);
    EXPECT_EQ(bar.itemAt(0)->caption(), target->title->plainText());
    EXPECT_FALSE(bar.itemAt(0)->caption().empty());
    bar.onCardClick(bar.itemAt(0));
    EXPECT_EQ(shownId(), b);
}

// "Go to Gate-Doc" on a gate link shows the gate doc itself rather than what it opens.
TEST_F(PreDoc, GoToGateDocShowsTheGateDocOfTheLink) {
    installText();
    const std::string a = newDoc();
    TnewDocSpec spec;
    spec.target = u"/nowhere/special.txt";
    const std::string gate = library().createDocFromSpec(spec);
    ASSERT_FALSE(gate.empty());
    Tfocus* doc = library().getDoc(vx->findDocFile(a));
    ASSERT_NE(doc, nullptr);
    std::unique_ptr<TNLink> link = TNLink::createDoc(gate);
    auto* target = dynamic_cast<TnFocLink*>(link->target.get());
    ASSERT_NE(target, nullptr);
    const std::u16string special = u"/nowhere/special.txt";
    target->setGateTargetOnly(gate, TUnicodeCharArray(special.begin(), special.end()));
    doc->fxLinks->add(std::move(link));
    show(a);
    TfxLinksCv& bar = *window->linksBar();
    bar.selectItem(bar.itemAt(0));
    ASSERT_TRUE(bar.menuState(true).gateLink);
    bar.menuCommand(linksCmd::goToGateDoc, 0);
    EXPECT_EQ(shownId(), gate);
}

TEST(LinksBarMenu, EnablingFollowsTheSelectionTheDocAndTheClipboard) {
    struct Tcase {
        const char* what;
        TlinksBarMenuState state;
        int32_t command;
        const char* caption;  // nullptr: not in the menu
        bool enabled;
    };
    TlinksBarMenuState one;
    one.onItem = one.writable = true;
    one.selected = 1;
    TlinksBarMenuState two = one;
    two.selected = 2;
    TlinksBarMenuState readOnly = one;
    readOnly.writable = false;
    readOnly.clipboardLinks = true;
    TlinksBarMenuState gate = one;
    gate.gateLink = true;
    TlinksBarMenuState empty;
    empty.writable = empty.clipboardLinks = true;
    const Tcase cases[] = {
        {"one selected", one, linksCmd::cut, "Cut Link", true},
        {"two selected", two, linksCmd::remove, "Delete Links", true},
        {"nothing on the clipboard", one, linksCmd::pasteAfter, "Paste after", false},
        {"read-only cut", readOnly, linksCmd::cut, "Cut Link", false},
        {"read-only copy", readOnly, linksCmd::copy, "Copy Link", true},
        {"read-only paste", readOnly, linksCmd::pasteBefore, "Paste before", false},
        {"read-only delete all", readOnly, linksCmd::deleteAll, "Delete All Links", false},
        {"no gate link", one, linksCmd::goToGateDoc, nullptr, false},
        {"a gate link", gate, linksCmd::goToGateDoc, "Go to Gate-Doc", true},
        {"empty bar copy", empty, linksCmd::copy, "Copy", false},
        {"empty bar paste", empty, linksCmd::pasteLink, "Paste Link", true},
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.what);
        TvxPopModel menu;
        buildLinksBarMenu(menu, c.state);
        TvxMenuItem* item = findMenuItem(menu.menu(), c.command);
        if (!c.caption) {
            EXPECT_EQ(item, nullptr);
            continue;
        }
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->caption, c.caption);
        EXPECT_EQ(item->enabled, c.enabled);
    }
}

}  // namespace
}  // namespace trevix
