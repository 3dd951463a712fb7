#include "docStandIns.h"

#include <algorithm>
#include <limits>

#include "trevix/core/vxMainBase.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/model/vxUpLinks.h"
#include "trevix/model/vxVac.h"

namespace trevix::testing {

namespace {

// The object whose note doc is shown.
class TnoteOwner : public TObject, public TdocOwner {
public:
    Tfocus* host = nullptr;
    Role docRole() const override { return Role::note; }
    bool storesDocInside() const override { return false; }
    void saveDocInside(Tfocus&) override {}
    Tfocus* hostDoc() const override { return host; }
};

class TdocViews : public TmodelParts {
protected:
    TtestWindows windows;
};

}  // namespace

TEST_F(TdocViews, HelpDocsGoToTheHelpWindowAndOthersLeaveIt) {
    TtestWindow& first = windows.add(1);
    Tfocus help;
    help.setDomain(helpDomainId);
    TfocWindow* target = help.targetWindow(&first);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->slot(), 4);  // made on first use
    EXPECT_EQ(windows.windowCount(), 2);

    Tfocus plain;
    EXPECT_EQ(plain.targetWindow(target)->slot(), 1);
    EXPECT_EQ(plain.targetWindow(&first), &first);
}

TEST_F(TdocViews, ShowingADocTwiceChangesNothing) {
    TtestWindow& w = windows.add(1);
    Tfocus doc;
    doc.title = std::make_unique<TtestText>();
    doc.title->setWideText(u"Title", nullptr);
    EXPECT_EQ(doc.showInView(w), docOpenResult(0));
    EXPECT_EQ(w.doc, &doc);
    EXPECT_EQ(w.caption, u"Title");
    EXPECT_EQ(doc.findView(true), &w.master);
    EXPECT_EQ(doc.window(false), &w);
    w.master.calls.clear();
    EXPECT_EQ(doc.showInView(w), docOpenResult(1));
    EXPECT_TRUE(w.master.calls.empty());

    Tfocus replaced;
    replaced.domainId = replacedDomainId;
    replaced.title = std::make_unique<TtestText>();
    replaced.title->setWideText(u"Old", nullptr);
    replaced.showInView(w);
    EXPECT_EQ(w.caption, u"(R)   Old");
    EXPECT_EQ(doc.findView(false), nullptr);  // it left the window
}

TEST_F(TdocViews, AShownDocStartsAtTheProgramsDefaultZoom) {
    TtestWindow& w = windows.add(1);
    Tfocus first, second;
    first.showInView(w);
    EXPECT_EQ(w.master.zoom, 1.0) << "no defaults yet";
    TvxViewCfg defaults;
    defaults.zoom = 0.92;
    setDefaultViewCfg(&defaults);
    w.master.zoom = 2.5;  // whatever the previous doc had
    second.showInView(w);
    setDefaultViewCfg(nullptr);
    EXPECT_EQ(w.master.zoom, 0.92);
}

TEST_F(TdocViews, TheCurrentWindowIsAskedFirst) {
    TtestWindow& a = windows.add(1);
    TtestWindow& b = windows.add(2);
    Tfocus doc;
    a.doc = b.doc = &doc;
    windows.current = &b;
    EXPECT_EQ(doc.findView(true), &b.master);
    windows.current = &a;
    EXPECT_EQ(doc.findView(true), &a.master);
}

TEST_F(TdocViews, ANoteDocIsFoundThroughItsHostAndSharesItsReadOnlyState) {
    TtestWindow& w = windows.add(1);
    Tfocus host;
    TnoteOwner owner;
    owner.host = &host;
    Tfocus note(&owner);
    w.doc = &host;
    EXPECT_EQ(note.findView(false), &w.master);  // through the host
    EXPECT_EQ(note.findView(true), nullptr);  // only where it is shown itself
    EXPECT_FALSE(note.isReadOnly());
    host.lockAccess();
    EXPECT_TRUE(note.isReadOnly());
    note.syncReadOnlyFlag();
    EXPECT_TRUE(note.viewCfg->hasSwitch(TvxViewCfg::swFromDoc));
}

TEST_F(TdocViews, TheNotePaneTakesTheNoteAndGivesItBack) {
    TtestWindow& w = windows.add(1);
    TtestNoteEditor editor;
    w.editor = &editor;
    Tfocus doc;
    const std::u16string text = u"Note";
    doc.noteText.writeBuffer(text.data(), 8);
    doc.showInNoteView(w);
    EXPECT_EQ(w.notes, &doc);
    ASSERT_EQ(editor.items.size(), 1u);
    editor.items[0].text = u"Changed";
    w.editorChanged = true;
    TMemoryStream saved;
    doc.leaveNoteView(&saved);
    EXPECT_EQ(w.notes, nullptr);
    EXPECT_TRUE(editor.items.empty());
    EXPECT_EQ(doc.noteText.byteCount(), 14);
    EXPECT_GT(saved.byteCount(), 0);
}

TEST_F(TdocViews, FocusGoesToTheStoredObjectElseTheFirstElseTheBackground) {
    Tfocus doc;
    TSL signal(nullptr);
    doc.restoreFocus(signal);
    EXPECT_EQ(signal.target, doc.placeholder.get());
    TpaintedShape* first = addPainted(doc, 0, 0, 10, 10, 0);
    TpaintedShape* second = addPainted(doc, 20, 0, 10, 10, 0);
    doc.restoreFocus(signal);
    EXPECT_EQ(signal.target, first);
    doc.setFocusLid(second->u_Lid());
    doc.restoreFocus(signal);
    EXPECT_EQ(signal.target, second);
    // The stored object takes the signal and is given no note on the way.
    EXPECT_EQ(second->signal, &signal);
    EXPECT_EQ(second->note, nullptr);
}

TEST_F(TdocViews, LinksToADocAreCleared) {
    registerPartMaker(TpartKind::link, [](TObject*, int32_t) { return std::make_unique<TsearchedLink>(); });
    Tfocus doc;
    const auto linked = [&](const std::string& target) {
        TpaintedShape* shape = addPainted(doc, 0, 0, 10, 10, 0);
        auto link = std::make_unique<TsearchedLink>();
        link->target = target;
        shape->linkPart = std::move(link);
        shape->setHeaderBit(hdr::link);
        return shape;
    };
    const std::string gone(36, 'G'), kept(36, 'K');
    TpaintedShape* a = linked(gone);
    TpaintedShape* b = linked(kept);
    doc.clearLinksTo(gone);
    EXPECT_FALSE(a->hasLink());
    EXPECT_TRUE(b->hasLink());
    EXPECT_EQ(doc.changed, 1);
}

TEST_F(TdocViews, UpLinksAreFoundAndRemovedFromTheEnd) {
    Tfocus doc;
    doc.id = std::string(36, 'D');
    const std::string a(36, 'A'), b(36, 'B');
    doc.addUpLink(a);
    doc.addUpLink(b);
    int32_t index = -1;
    EXPECT_NE(doc.findUpLink(a, index), nullptr);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(doc.lastUpLink()->docId, b);
    EXPECT_EQ(doc.addUpLink(doc.id), nullptr);  // never to itself
    doc.removeUpLink(a);
    EXPECT_EQ(doc.findUpLink(a, index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(doc.upLinks.size(), 1u);
}

// A note shows from its top-left corner, unless the system restores positions: then where it
// was left.
class TnoteViewPositions : public TmodelHome {
protected:
    void SetUp() override {
        TmodelHome::SetUp();
        startTvx();
    }
    TtestWindows windows;
};

TEST_F(TnoteViewPositions, ANoteShowsFromItsTopLeftUnlessPositionsAreRestored) {
    TtestWindow& w = windows.add(1);
    Tfocus note;
    note.viewCfg->scrollX = 1500;
    note.viewCfg->scrollY = -20000;
    note.showInNoteView(w);
    EXPECT_EQ(w.note.cfgPoint.x, -std::numeric_limits<double>::max());
    EXPECT_EQ(w.note.scrolledTo.x, -std::numeric_limits<double>::max());
    EXPECT_EQ(w.note.scrolledTo.y, std::numeric_limits<double>::max());
    note.leaveNoteView(nullptr);
    EXPECT_EQ(note.viewCfg->scrollY, -20000);  // kept for when positions are restored

    vx->viewBytes[1] = 1;
    w.note.calls.clear();
    note.showInNoteView(w);
    EXPECT_EQ(w.note.cfgPoint.x, 1500);
    EXPECT_EQ(w.note.cfgPoint.y, -20000);
    EXPECT_EQ(std::count(w.note.calls.begin(), w.note.calls.end(), "scrollTo"), 0);
    note.leaveNoteView(nullptr);
}

}  // namespace trevix::testing
