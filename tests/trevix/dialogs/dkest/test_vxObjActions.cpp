#include "trevix/model/modelTestSupport.h"

#include "trevix/core/vxTvx.h"
#include "trevix/dialogs/dkest/vxObjActions.h"
#include "trevix/figures/vxFiguresInit.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/tables/vxOsGrid.h"
#include "trevix/tables/vxTablesInit.h"
#include "trevix/text/vxTextInit.h"

#include <filesystem>

namespace trevix::testing {

namespace {

// A Kest table as far as the DKests see one: its script item is the item "script" of its doc.
class TstandInKest : public TtestItem {
public:
    int32_t u_classid() override { return classId::kest; }
    std::unique_ptr<Tdim> u_createCopy() override {
        auto c = std::make_unique<TstandInKest>();
        copyTo(*c);
        return c;
    }
    int32_t scriptItemLid() const override {
        TCSystem* cs = const_cast<TstandInKest*>(this)->foc();
        for (int32_t i = 0; cs && i < cs->layers->count(); ++i) {
            TtextPart* t = cs->layers->obj(i)->u_get_Q();
            if (t && t->plainText() == u"script") return cs->layers->obj(i)->u_Lid();
        }
        return -1;
    }
};

struct TkestRun {
    T2obj* kest = nullptr;
    TObject* owner = nullptr;
};

std::vector<std::u16string> scriptLines(Tfocus& doc) {
    std::vector<std::u16string> lines;
    for (int32_t i = 0; i < doc.layers->count(); ++i) {
        T2obj* o = doc.layers->obj(i);
        if (o->u_classid() != classId::kest) continue;
        auto* script = dynamic_cast<TosTree*>(o->objByLid(o->scriptItemLid()));
        if (!script) continue;
        for (int32_t j = 0; j < script->subCount(); ++j)
            if (TtextPart* t = script->sub(j)->u_get_Q()) lines.push_back(t->plainText());
    }
    return lines;
}

}  // namespace

class TobjActions : public TmodelHome {
protected:
    std::vector<TkestRun> runs;
    std::vector<std::string> messages;
    bool kestRunning = false;
    std::unique_ptr<Tfocus> host;

    void SetUp() override {
        TmodelHome::SetUp();
        installShapes();
        installText();
        installFigures();
        installTables();
        installObjectActions();
        registerObjectClass(classId::kest, [] { return std::make_unique<TstandInKest>(); });
        kestServices().newKest = [](Tfocus& d, const std::u16string&, int32_t) -> T2obj* {
            auto* kest = new TstandInKest();
            d.addObject(kest);
            d.newWideTextItem(u"script", nullptr);
            return kest;
        };
        kestServices().runWithOwner = [this](T2obj& kest, TObject* owner) { runs.push_back({&kest, owner}); };
        kestServices().isRunning = [this](T2obj&) { return kestRunning; };
        dkestEditorUi().showInformation = [this](const std::string& text) { messages.push_back(text); };
        startTvx();
        host = std::make_unique<Tfocus>();
    }
    void TearDown() override {
        kestServices() = TkestServices{};
        dkestEditorUi() = TdkestEditorUi{};
        objectUi() = TobjectUi{};
        registerObjectClass(classId::kest, nullptr);
        host.reset();
        TmodelHome::TearDown();
    }
    // An item of the doc with an empty action attached.
    TvxoAction* attachedTo(T2obj& obj) {
        obj.createActions();
        auto* a = new TvxoAction(nullptr);
        obj.actions->add(a);
        return a;
    }
    Tbitem* newItem() {
        Tbitem* item = Tbitem::createWithWideText(u"owner", nullptr, false).release();
        host->addObject(item);
        return item;
    }
    static std::string ownBytes(const TvxoAction& a) {
        return bytesOf([&](TvxFile& f) { a.writeOwn(f); });
    }
};

// An action of a doc kind whose id is empty keeps nothing: it is written as kind 0.
TEST_F(TobjActions, ActionsWithoutDocIdAreWrittenEmpty) {
    TvxoAction none;
    const std::string empty = ownBytes(none);
    ASSERT_EQ(empty.size(), 1u + 18u);
    EXPECT_EQ(empty[0], 0);
    for (uint8_t kind : {TvxoAction::kindFile, TvxoAction::kindEmbedded, TvxoAction::kindLibrary}) {
        SCOPED_TRACE(int(kind));
        TvxoAction a;
        a.kind = kind;
        EXPECT_EQ(ownBytes(a), empty);
    }
    TvxoAction lib;
    lib.setLibraryDoc("somedoc");
    TvxoAction back;
    back.readOwn(*fileOver(ownBytes(lib)));
    EXPECT_EQ(back.kind, TvxoAction::kindLibrary);
    EXPECT_EQ(back.docId, "somedoc");
}

// "Simple Sum" writes two script lines; a new DKest one, which names a table "grid".
TEST_F(TobjActions, DefaultDocsHoldTheirScript) {
    Tbitem* item = newItem();
    TvxoAction* sum = attachedTo(*item);
    sum->createDefaultDoc(TvxoAction::simpleSumCommand);
    EXPECT_EQ(sum->kind, TvxoAction::kindEmbedded);
    ASSERT_NE(sum->resolve(), nullptr);
    EXPECT_EQ(sum->docId, sum->resolve()->id);
    EXPECT_EQ(scriptLines(*sum->resolve()),
              (std::vector<std::u16string>{u"owner = getRunOwner()", u"print( owner.mainQs().sum)"}));
    EXPECT_TRUE(sum->hasDoc());  // two lines are content

    TvxoAction* plain = attachedTo(*newItem());
    plain->createDefaultDoc(0);
    EXPECT_EQ(scriptLines(*plain->resolve()), std::vector<std::u16string>{u"owner = getRunOwner()"});
    EXPECT_FALSE(plain->hasDoc());  // the default script alone is no content

    TosGrid* table = TosGrid::createWithTitle(u"T", 2, 2).release();
    host->addObject(table);
    TvxoAction onTable(table);
    onTable.createDefaultDoc(0);
    EXPECT_EQ(scriptLines(*onTable.resolve()), std::vector<std::u16string>{u"grid = getRunOwner()"});
}

// An embedded doc travels inside the action's record and comes back with its objects; a copy
// owns a doc of its own under a new id.
TEST_F(TobjActions, EmbeddedDocsRoundTripAndCopiesOwnTheirDoc) {
    TvxoAction* a = attachedTo(*newItem());
    a->createDefaultDoc(TvxoAction::simpleSumCommand);
    a->placement = {1, 2, 3, 4, 5, true};
    const std::string bytes = bytesOf([&](TvxFile& f) { a->write(f); });

    Tactions list(nullptr);
    list.read(*fileOver(int32Bytes(1) + bytes));
    auto* back = dynamic_cast<TvxoAction*>(list.action(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->kind, TvxoAction::kindEmbedded);
    EXPECT_EQ(back->placement.bottom, 4);
    EXPECT_TRUE(back->placement.maximised);
    EXPECT_EQ(scriptLines(*back->resolve()), scriptLines(*a->resolve()));

    std::unique_ptr<Taction> copied = a->clone();
    auto* copy = dynamic_cast<TvxoAction*>(copied.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->kind, TvxoAction::kindEmbedded);
    EXPECT_NE(copy->docId, a->docId);
    ASSERT_NE(copy->resolve(), a->resolve());
    EXPECT_EQ(scriptLines(*copy->resolve()), scriptLines(*a->resolve()));
    EXPECT_EQ(copy->resolve()->owner, copy);
    const int32_t before = a->resolve()->objectCount();
    copy->resolve()->newWideTextItem(u"more", nullptr);
    EXPECT_EQ(a->resolve()->objectCount(), before);
    EXPECT_EQ(copy->placement.left, 1);
}

// DKest docs inside DKest docs are read to a bounded depth; a deeper stream is refused with the
// program's exception, and nothing of it lands in the list.
TEST_F(TobjActions, NestedDocsAreReadToABoundedDepth) {
    auto nested = [&](int32_t depth) {
        auto outer = std::make_unique<TvxoAction>(nullptr);
        TvxoAction* at = outer.get();
        for (int32_t level = 1; level < depth; ++level) {
            at->createDefaultDoc(0);
            Tfocus* d = at->resolve();
            T2obj* item = d->newWideTextItem(u"inner", nullptr);
            item->createActions();
            auto* inner = new TvxoAction(nullptr);
            item->actions->add(inner);
            at = inner;
        }
        at->createDefaultDoc(0);
        return int32Bytes(1) + bytesOf([&](TvxFile& f) { outer->write(f); });
    };
    Tactions fine(nullptr);
    EXPECT_NO_THROW(fine.read(*fileOver(nested(TvxoAction::maxDocNesting))));
    EXPECT_EQ(fine.count(), 1);

    Tactions deep(nullptr);
    try {
        deep.read(*fileOver(nested(TvxoAction::maxDocNesting + 1)));
        FAIL() << "read a stream nested too deeply";
    } catch (const TvxException& e) {
        EXPECT_EQ(e.message(), "Damaged data: DKest docs nest too deeply");
    }
    EXPECT_EQ(deep.count(), 0);
}

// The editor sees the doc as a file; afterwards the doc is back inside the record, or the action
// is empty when the doc holds only the default script.
TEST_F(TobjActions, TheEditorWorksOnAFileAndLeavesTheActionEmbeddedOrEmpty) {
    std::vector<bool> fileDuringEdit;
    dkestEditorUi().runEditor = [&](TvxoAction& a, Tfocus& d) {
        EXPECT_EQ(a.kind, TvxoAction::kindFile);
        fileDuringEdit.push_back(std::filesystem::exists(vx->embDocPath(d.id)));
    };
    TvxoAction* untouched = attachedTo(*newItem());
    untouched->edit();
    EXPECT_EQ(untouched->kind, TvxoAction::kindNone);
    EXPECT_TRUE(untouched->docId.empty());

    TvxoAction* sum = attachedTo(*newItem());
    sum->createDefaultDoc(TvxoAction::simpleSumCommand);
    const std::string id = sum->docId;
    sum->edit();
    EXPECT_EQ(sum->kind, TvxoAction::kindEmbedded);
    EXPECT_EQ(sum->docId, id);
    EXPECT_FALSE(std::filesystem::exists(vx->embDocPath(id)));
    EXPECT_EQ(fileDuringEdit, (std::vector<bool>{true, true}));
}

// A library doc that is not there is reported, and the action stays as it was.
TEST_F(TobjActions, AMissingLibraryDocIsReported) {
    bool edited = false;
    dkestEditorUi().runEditor = [&](TvxoAction&, Tfocus&) { edited = true; };
    TvxoAction* a = attachedTo(*newItem());
    a->setLibraryDoc("nosuchdoc");
    a->edit();
    EXPECT_EQ(messages, std::vector<std::string>{"The Library-Doc is not on your system."});
    EXPECT_FALSE(edited);
    EXPECT_EQ(a->kind, TvxoAction::kindLibrary);
    EXPECT_EQ(a->docId, "nosuchdoc");
}

// Running starts the topmost Kest with the owner object, and not a Kest that runs already.
TEST_F(TobjActions, RunStartsTheTopKestWithTheOwner) {
    Tbitem* item = newItem();
    TvxoAction* a = attachedTo(*item);
    a->createDefaultDoc(0);
    Tfocus* d = a->resolve();
    T2obj* low = d->layers->obj(0);
    low->top = -500;
    T2obj* high = kestServices().newKest(*d, u"Kest", 0);
    high->top = 800;
    a->run();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].kest, high);
    EXPECT_EQ(runs[0].owner, item);
    kestRunning = true;
    a->run();
    EXPECT_EQ(runs.size(), 1u);
}

// "Simple Sum" through the object command attaches a DKest with the two-line doc.
TEST_F(TobjActions, SimpleSumCommandAttachesADKest) {
    Tbitem* item = newItem();
    TSL sl{nullptr};
    runCommand(*item, sl, TvxoAction::simpleSumCommand);
    auto* a = dynamic_cast<TvxoAction*>(item->attachedDKest());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->ownerObject(), item);
    EXPECT_EQ(scriptLines(*a->resolve()).size(), 2u);
}

// A table takes a DKest through its own commands: pasted from an item, it is the table's, and
// "Run DKest" on the table runs the Kest with the table as owner.
TEST_F(TobjActions, TableCommandsPasteAndRunADKest) {
    Tbitem* item = newItem();
    TSL sl{nullptr};
    runCommand(*item, sl, TvxoAction::simpleSumCommand);
    ASSERT_NE(item->attachedDKest(), nullptr);
    runCommand(*item, sl, 674);  // Copy DKest
    ASSERT_TRUE(Tactions::clipboardHasAction());

    TosGrid* table = TosGrid::createWithTitle(u"T", 2, 2).release();
    host->addObject(table);
    EXPECT_TRUE(table->canPasteDKest());
    runCommand(*table, sl, 670);  // Paste DKest
    auto* onTable = dynamic_cast<TvxoAction*>(table->attachedDKest());
    ASSERT_NE(onTable, nullptr);
    EXPECT_EQ(onTable->ownerObject(), table);
    EXPECT_NE(onTable, item->attachedDKest());
    EXPECT_FALSE(table->canPasteDKest());  // one DKest per object

    runCommand(*table, sl, 671);  // Run DKest
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].owner, table);

    // A copy of the table takes its DKest along.
    std::unique_ptr<Tdim> copy = table->u_createCopy();
    auto* tableCopy = dynamic_cast<TosGrid*>(copy.get());
    ASSERT_NE(tableCopy, nullptr);
    EXPECT_NE(dynamic_cast<TvxoAction*>(tableCopy->attachedDKest()), nullptr);

    runCommand(*table, sl, 675);  // Delete DKest
    EXPECT_EQ(table->attachedDKest(), nullptr);
    EXPECT_NE(item->attachedDKest(), nullptr);
}

}  // namespace trevix::testing
