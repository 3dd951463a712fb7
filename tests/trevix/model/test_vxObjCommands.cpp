#include "modelTestSupport.h"

#include "trevix/canvas/recordingCanvas.h"
#include "trevix/core/vxActions.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxMainBase.h"
#include "trevix/core/vxTvx.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/model/vxObjUi.h"

namespace trevix::testing {

namespace {

// The status bar and the history buttons of a doc window.
class TtestWindow : public TdocWindow {
public:
    std::u16string status;
    int32_t statusId = 0;
    std::vector<int32_t> historySteps;
    void showStatus(const std::u16string& text, Tcolor32, int32_t id) override {
        status = text;
        statusId = id;
    }
    void clearStatus() override { status.clear(); }
    void clearStatusOf(int32_t id) override {
        if (id == statusId) status.clear();
    }
    bool inPrintPreview() const override { return false; }
    std::function<void(int32_t)> historyStep(int32_t direction) override {
        return [this, direction](int32_t) { historySteps.push_back(direction); };
    }
};

// A doc shown in a window.
class TshownDoc : public Tfocus {
public:
    mutable TtestWindow shownIn;
    TdocWindow* window(bool) const override { return &shownIn; }
};

// A table whose merged cell (0, 0) spans rows 0 and 1 and column 0; it records what it is told.
class TcommandTable : public TtestTable, public TtableCommands {
public:
    std::vector<std::string> calls;
    void cellSpan(const TcellBase&, int32_t& r1, int32_t& c1, int32_t& r2, int32_t& c2) const override {
        r1 = 0;
        c1 = 0;
        r2 = 1;
        c2 = 0;
    }
    void selectRows(int32_t a, int32_t b) override {
        calls.push_back("rows " + std::to_string(a) + "-" + std::to_string(b));
    }
    void selectColumns(int32_t a, int32_t b) override {
        calls.push_back("cols " + std::to_string(a) + "-" + std::to_string(b));
    }
    void insertRows(int32_t at, int32_t n, int32_t model) override {
        calls.push_back("insert rows " + std::to_string(at) + " " + std::to_string(n) + " like " +
                        std::to_string(model));
    }
    void insertColumns(int32_t at, int32_t n, int32_t model) override {
        calls.push_back("insert cols " + std::to_string(at) + " " + std::to_string(n) + " like " +
                        std::to_string(model));
    }
    void splitCell(TcellBase&, int32_t n, bool rows) override {
        calls.push_back("split " + std::to_string(n) + (rows ? " rows" : " cols"));
    }
    void focusCell(TcellBase&) override { calls.push_back("focus cell"); }
    TcellBase* currentCell(int32_t& row, int32_t& col) override {
        row = col = 0;
        return &cells[0][0];
    }
};

// A DKest that counts its runs.
class TtestDKest : public TdkestAction {
public:
    int32_t runs = 0;
    void runKest() override { ++runs; }
    void open() override {}
};

// A DKest that counts how often it was opened.
class TopenedDKest : public TdkestAction {
public:
    int32_t* opened = nullptr;
    void runKest() override {}
    void open() override { ++*opened; }
};

// A text that records how its editing was started.
class TeditedText : public TtestText {
public:
    std::vector<std::pair<bool, bool>> starts;  // (at the pointer, as plain text)
    bool startEditing(TSL&, bool atPointer, bool asText) override {
        starts.emplace_back(atPointer, asText);
        return true;
    }
};

// An item that carries actions and a DKest.
class TkestItem : public TtestItem {
public:
    bool canHaveDKest() override { return true; }
    void createActions() override {
        if (!actions) actions = std::make_unique<Tactions>(this);
    }
};

}  // namespace

class TobjCommands : public TmodelHome {
protected:
    TSL sl{nullptr};
    TshownDoc doc;
    void SetUp() override {
        TmodelHome::SetUp();
        startTvx();
    }
    void TearDown() override {
        objectUi() = TobjectUi{};
        doc.clear();
        TmodelHome::TearDown();
    }
    void command(T2obj& o, int32_t id) { runCommand(o, sl, id); }
    static std::string lastCaption() { return lastStepCaption(); }
};

// "Cut %s" shows the first 100 characters of the quantity text in the status bar, with its id
// and nothing when there is no text.
TEST_F(TobjCommands, CutShowsTheCutTextInTheStatus) {
    auto* plain = placed<TtestItem>(doc, 1000, -1000);
    command(*plain, 127);
    EXPECT_TRUE(doc.shownIn.status.empty());
    EXPECT_EQ(lastCaption(), "Cut Item");
    auto* texted = placed<TtestItem>(doc, 3000, -1000);
    texted->quantity = std::make_unique<TtestText>();
    const std::u16string longText(120, u'w');
    texted->quantity->setWideText(longText, nullptr);
    command(*texted, 127);
    EXPECT_EQ(doc.shownIn.status, u"Cutting is in clipboard:    " + longText.substr(0, 100));
    EXPECT_EQ(doc.shownIn.statusId, 401);
    EXPECT_EQ(doc.layers->count(), 0);
    EXPECT_EQ(vx->clipboard->content(), 3);
}

TEST_F(TobjCommands, DeleteProtectionKeepsTheObject) {
    auto* o = placed<TtestItem>(doc, 1000, -1000);
    o->deleteProtected = true;
    for (int32_t id : {135, 166, 169}) {
        command(*o, id);
        EXPECT_TRUE(doc.layers->contains(o));
    }
    EXPECT_EQ(frame.boxes.size(), 3u);
    EXPECT_EQ(vx->history->stepCount(), 0);
    EXPECT_EQ(o->mode, modeIdle);
}

// The owner rows act on the table that holds the object in a cell: "Cut %s" of the owner cuts
// the table with its contents; rows go in after a merged cell's last row, at its first row, with
// the step opened before the count is asked.
TEST_F(TobjCommands, OwnerRowsActOnTheTable) {
    auto* table = placed<TcommandTable>(doc, 1000, -1000);
    auto* content = placed<TtestItem>(doc, 0, 0);
    content->putIntoCell(table, 0, 0);
    std::vector<int32_t> stepsWhenAsked;
    std::vector<std::string> asked;
    objectUi().chooseInteger = [&](const std::string& caption, int32_t min, int32_t max, int32_t start) {
        stepsWhenAsked.push_back(vx->history->stepCount());
        asked.push_back(caption);
        EXPECT_EQ(min, 1);
        EXPECT_EQ(max, 10);
        EXPECT_EQ(start, 1);
        return 3;
    };
    command(*content, 486);
    command(*content, 485);
    command(*content, 483);
    EXPECT_EQ(stepsWhenAsked, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(asked, (std::vector<std::string>{"Insert Rows below", "Insert Rows above"}));
    EXPECT_EQ(table->calls, (std::vector<std::string>{"insert rows 2 3 like 0", "insert rows 0 3 like 0", "rows 0-1"}));
    command(*content, 625);
    EXPECT_EQ(lastCaption(), "Cut Table");
    EXPECT_FALSE(doc.layers->contains(table));
    EXPECT_FALSE(doc.layers->contains(content));
}

TEST_F(TobjCommands, LayerOrderCommands) {
    auto* a = placed<TtestItem>(doc, 0, 0);
    auto* b = placed<TtestItem>(doc, 0, 0);
    auto* c = placed<TtestItem>(doc, 0, 0);
    command(*a, 143);
    EXPECT_EQ(doc.layers->lastObj(), a);
    EXPECT_EQ(lastCaption(), "Bring to Front");
    command(*c, 144);
    EXPECT_EQ(doc.layers->obj(0), c);
    EXPECT_EQ(lastCaption(), "Send to Back");
    EXPECT_EQ(doc.layers->obj(1), b);
}

// "Simple Sum" on an object that has a DKest does nothing; "Run DKest" in mode 174 stays there.
TEST_F(TobjCommands, DKestCommands) {
    auto* o = placed<TkestItem>(doc, 0, 0);
    int32_t made = 0;
    objectUi().newDKest = [&made](int32_t example) -> std::unique_ptr<TdkestAction> {
        EXPECT_EQ(example, 678);
        ++made;
        return std::make_unique<TtestDKest>();
    };
    command(*o, 678);
    ASSERT_TRUE(o->hasDKest());
    EXPECT_EQ(lastCaption(), "New DKest");
    command(*o, 678);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(o->actions->count(), 1);
    o->setMode(174);
    command(*o, 671);
    EXPECT_EQ(static_cast<TtestDKest*>(o->attachedDKest())->runs, 1);
    EXPECT_EQ(o->mode, 174);
    command(*o, 675);
    EXPECT_FALSE(o->hasDKest());
    EXPECT_EQ(o->actions, nullptr);
    EXPECT_EQ(lastCaption(), "Delete DKest");
}

// "Attach New DKest" on an object without one makes a DKest of the default script, attaches it
// and opens it; on an object with one it opens that one; a read-only doc gets none.
TEST_F(TobjCommands, AttachNewDKestMakesAndOpensIt) {
    auto* o = placed<TkestItem>(doc, 0, 0);
    int32_t opened = 0;
    std::vector<int32_t> examples;
    objectUi().newDKest = [&](int32_t example) -> std::unique_ptr<TdkestAction> {
        examples.push_back(example);
        auto dk = std::make_unique<TopenedDKest>();
        dk->opened = &opened;
        return dk;
    };
    command(*o, 668);
    ASSERT_TRUE(o->hasDKest());
    EXPECT_EQ(examples, std::vector<int32_t>{0});
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(o->actions->selectedIndex, 0);
    command(*o, 672);
    command(*o, 668);
    EXPECT_EQ(examples.size(), 1u);
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(o->actions->count(), 1);

    auto* locked = placed<TkestItem>(doc, 3000, 0);
    doc.checkedOut = true;
    command(*locked, 668);
    EXPECT_FALSE(locked->hasDKest());
    EXPECT_EQ(examples.size(), 1u);
}

// "Edit Text" and "Edit Equation" edit the quantity where it stands, not at the pointer: the one
// as plain text, the other as an equation when the text is one; not in a read-only doc.
TEST_F(TobjCommands, EditTextCommandsStartTheQuantityEdit) {
    auto* o = placed<TtestItem>(doc, 1000, -1000);
    auto text = std::make_unique<TeditedText>();
    TeditedText* edited = text.get();
    o->quantity = std::move(text);
    command(*o, 445);
    EXPECT_EQ(o->mode, modeEditingQ);
    o->toIdle();
    command(*o, 658);
    EXPECT_EQ(edited->starts, (std::vector<std::pair<bool, bool>>{{false, true}, {false, false}}));
    o->toIdle();
    doc.checkedOut = true;
    command(*o, 445);
    EXPECT_EQ(edited->starts.size(), 2u);
    EXPECT_EQ(o->mode, modeIdle);
}

// Keys of the idle mode: F8 needs Shift, Ctrl+Z with Shift is no step back, the arrows move by
// 250 units only where the doc lets them.
TEST_F(TobjCommands, IdleKeys) {
    auto* o = placed<TtestItem>(doc, 1000, -1000);
    o->signal = &sl;
    const auto key = [&](int16_t code, uint8_t event, int32_t shift) {
        sl.reset();
        sl.keyCode = code;
        sl.keyEvent = event;
        sl.shiftState = shift;
        o->handleIdleSignal();
    };
    key(490, 2, TSL::ssShift);
    EXPECT_FALSE(sl.callback);
    key(490, 2, 0);
    ASSERT_TRUE(sl.callback);
    sl.callback(0);
    EXPECT_EQ(doc.shownIn.historySteps, std::vector<int32_t>{-1});
    // Q opens the quantity dialog only of the kinds that let it.
    int32_t quantityDialogs = 0;
    objectUi().quantityDialog = [&](T2obj&) { ++quantityDialogs; };
    key(81, 1, 0);
    EXPECT_EQ(quantityDialogs, 0);
    key(39, 1, 0);
    EXPECT_DOUBLE_EQ(o->left, 1000);
    doc.viewCfg->switches |= 0x80;
    key(39, 1, 0);
    key(38, 1, 0);
    EXPECT_DOUBLE_EQ(o->left, 1250);
    EXPECT_DOUBLE_EQ(o->top, -750);
}

// Drawing: nothing while a new object waits to be placed; nothing changes under the update lock;
// an object stands free in an ordinary group but not in a fill group.
TEST_F(TobjCommands, DrawingUpdatesAndStandingFree) {
    class Tcounting : public TtestItem {
    public:
        int32_t drawn = 0;
        void drawBody(TvxCanvas&) override { ++drawn; }
    };
    auto* o = placed<Tcounting>(doc, 1000, -1000);
    test::TrecordingCanvas canvas;
    o->setMode(285);
    o->u_draw(canvas);
    o->setMode(modeIdle);
    o->newlyPlaced = true;
    o->u_draw(canvas);
    o->newlyPlaced = false;
    o->u_draw(canvas);
    EXPECT_EQ(o->drawn, 1);

    doc.layers->changed = 0;
    lockUpdates();
    o->update();
    unlockUpdates();
    EXPECT_EQ(doc.layers->changed, 0);

    class TfillGroup : public TtestGroup {
    public:
        int32_t u_classid() override { return classId::fillGroup; }
    };
    auto* group = placed<TtestGroup>(doc, 0, 0);
    auto* fill = placed<TfillGroup>(doc, 0, 0);
    auto* inGroup = placed<TtestItem>(doc, 0, 0);
    auto* inFill = placed<TtestItem>(doc, 0, 0);
    inGroup->joinGroup(group);
    inFill->joinGroup(fill);
    EXPECT_TRUE(inGroup->standsFree());
    EXPECT_FALSE(inFill->standsFree());
}

}  // namespace trevix::testing

namespace trevix::testing {

namespace {

// A tick or symbol with its two colours.
class TcolouredPart : public TboxPart {
public:
    Tcolor32 background = 0;
    Tcolor32 foreground = 0;
    void readPart(TvxFile&) override {}
    void writePart(TvxFile&) const override {}
    std::unique_ptr<TobjPart> clonePart(TObject*) const override { return std::make_unique<TcolouredPart>(*this); }
    void setPosAtBase(double x, double baseY) override { moveTo(x, baseY); }
    Tcolor32 partColor(bool bg) const override { return bg ? background : foreground; }
    void setPartColor(bool bg, Tcolor32 color) override { (bg ? background : foreground) = color; }
};

}  // namespace

// Symbols and ticks: pressed, selected, coloured in a step, and deleted after asking.
TEST_F(TobjCommands, SymbolAndTickAreSelectedColouredAndDeletedAfterAsking) {
    registerPartMaker(TpartKind::tick, [](TObject*, int32_t) { return std::make_unique<TcolouredPart>(); });
    auto* o = placed<TtestItem>(doc, 1000, -1000);
    o->signal = &sl;
    o->setTick(0xFF008000);
    auto* tick = dynamic_cast<TcolouredPart*>(o->tick.get());
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(tick->foreground, 0xFF008000);

    o->pressTick();
    EXPECT_EQ(o->mode, 300);
    sl.pointerAction = TSL::paLeftUp;
    o->onModes300to301();
    EXPECT_EQ(o->mode, 301);
    EXPECT_TRUE(o->markSet().test(28));
    EXPECT_FALSE(o->markOn(28));
    sl.pointerAction = TSL::paNone;
    sl.kind = 6;
    sl.color = 0xFF0000FF;
    o->onModes300to301();
    EXPECT_EQ(tick->foreground, 0xFF0000FF);
    EXPECT_EQ(lastCaption(), "Change Tick color");
    const int32_t steps = vx->history->stepCount();
    o->onModes300to301();  // the same colour again opens no step
    EXPECT_EQ(vx->history->stepCount(), steps);

    sl.kind = TSL::noKind;
    sl.keyCode = 46;
    sl.keyEvent = 1;
    frame.answer = 7;
    o->onModes300to301();
    EXPECT_NE(o->tick, nullptr);
    frame.answer = 6;
    o->onModes300to301();
    EXPECT_EQ(o->tick, nullptr);
    EXPECT_EQ(lastCaption(), "Delete Tick");
    EXPECT_EQ(o->mode, modeIdle);

    o->symbol = std::make_unique<TcolouredPart>();
    frame.answer = 7;
    o->deleteSymbol();
    EXPECT_NE(o->symbol, nullptr);
    frame.answer = 6;
    o->deleteSymbol();
    EXPECT_EQ(o->symbol, nullptr);
    EXPECT_EQ(lastCaption(), "Delete Symbol");

    // A read-only doc: pressing selects nothing.
    doc.checkedOut = true;
    o->pressSymbol();
    EXPECT_EQ(o->mode, modeIdle);
}

}  // namespace trevix::testing
