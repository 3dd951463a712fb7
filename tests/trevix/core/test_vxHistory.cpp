#include "coreTestSupport.h"

#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxModelHooks.h"
#include "trevix/foundation/vxFile.h"

#include <set>

namespace trevix::testing {

namespace {

namespace fs = std::filesystem;

// The docs and the window of the history: one doc "D1.fc" in the first library folder, shown in
// one window, with other docs saved into each step when asked.
class TfakeHost : public ThistoryHost {
public:
    TObject view;
    std::vector<std::string> others;
    bool elsewhere = false;
    std::vector<std::string> log;

    TObject* currentView() override { return &view; }
    void recordState(TObject*, TtimeJump& step) override {
        step.docFileName = "D1.fc";
        step.otherDocFiles = others;
        step.shownDocId = "D1";
        step.windowName = "Doc 1";
    }
    void markShownChanged(TObject*, bool always) override { log.push_back(always ? "changed" : "changed if"); }
    bool showsElsewhere(const TtimeJump&, TObject*) override { return elsewhere; }
    void deleteDoc(const std::string& id) override { log.push_back("delete " + id); }
    void releaseDocs(const TtimeJump& s) override { log.push_back("release " + std::to_string(s.number)); }
    void showRestored(const TtimeJump& s, TObject*) override { log.push_back("show " + std::to_string(s.number)); }
};

// A slide with image leaves, or an object whose written form is its value.
class Titem : public TObject, public TvxModelItem {
public:
    std::vector<std::string> files;
    int32_t value = 0;
    void addObjectFiles(std::vector<std::string>& names) const override {
        names.insert(names.end(), files.begin(), files.end());
    }
    void u_write(TvxFile& file) override { file.writeInt32(value); }
};

}  // namespace

class TvxHistoryTest : public TcoreHome {
protected:
    TfakeHost host;

    void SetUp() override {
        TcoreHome::SetUp();
        startTvx();
        history().host = &host;
        writeBytes(libDoc(), "doc v1");
    }
    TvxHistory& history() { return *vx->history; }
    std::string libDoc() const { return userDir() + "LibFocs/D1.fc"; }
    std::string leaf(const std::string& name) const { return userDir() + "imgLeaves/" + name; }
    fs::path timeLine() const { return userDir() + "temp/TimeLine/"; }
    std::set<std::string> timeLineFiles() const {
        std::set<std::string> names;
        if (fs::exists(timeLine()))
            for (const auto& e : fs::directory_iterator(timeLine())) names.insert(e.path().filename().string());
        return names;
    }
};

TEST_F(TvxHistoryTest, StepsRestoreTheirFilesByteExactBackAndForth) {
    const std::string other = userDir() + "LibFocs3/O.fc";
    writeBytes(other, "other v1");
    host.others = {"O.fc"};
    TtimeJump* step = history().newTimeJump("Edit");
    EXPECT_EQ(step->number, 0);
    EXPECT_EQ(timeLineFiles(), (std::set<std::string>{"D1.fc.0", "O.fc.0"}));
    EXPECT_EQ(history().backCaption(), "To the time before:  Edit");
    writeBytes(libDoc(), "doc v2, longer");
    writeBytes(other, "other v2");

    EXPECT_TRUE(history().goBack(&host.view));
    EXPECT_EQ(readBytes(libDoc()), "doc v1");
    EXPECT_EQ(readBytes(other), "other v1");
    EXPECT_EQ(history().stepIndex, -1);
    EXPECT_EQ(history().forwardCaption(), "To the time after:  Edit");
    EXPECT_EQ(host.log, (std::vector<std::string>{"release 0", "show 0"}));

    EXPECT_TRUE(history().goForward(&host.view));
    EXPECT_EQ(readBytes(libDoc()), "doc v2, longer");
    EXPECT_EQ(readBytes(other), "other v2");
    EXPECT_EQ(timeLineFiles(), (std::set<std::string>{"D1.fc.0", "O.fc.0"}));  // the redo copies are gone
    EXPECT_FALSE(history().goForward(&host.view));
}

TEST_F(TvxHistoryTest, DeletedAndAddedObjectFilesComeAndGo) {
    Titem slide;
    slide.files = {"a.png", "b.png"};
    writeBytes(leaf("a.png"), "A");
    writeBytes(leaf("b.png"), "B");
    history().historyDeleteSlide(&slide, "");
    EXPECT_EQ(history().currentStep()->caption, "Delete Slide");
    fs::remove(leaf("a.png"));
    fs::remove(leaf("b.png"));
    history().goBack(&host.view);
    EXPECT_EQ(readBytes(leaf("a.png")), "A");
    EXPECT_EQ(readBytes(leaf("b.png")), "B");
    history().goForward(&host.view);
    EXPECT_FALSE(fs::exists(leaf("a.png")));

    Titem added;
    added.files = {"new.fc"};
    const std::string embedded = userDir() + "embFocs/new.fc";
    writeBytes(embedded, "embedded doc");
    history().historyAddSlide(&added);
    EXPECT_EQ(history().currentStep()->caption, "Add Slide");
    EXPECT_EQ(history().currentStep()->objectFiles[0].state, 1);
    history().goBack(&host.view);
    EXPECT_FALSE(fs::exists(embedded));
    history().goForward(&host.view);
    EXPECT_EQ(readBytes(embedded), "embedded doc");
}

TEST_F(TvxHistoryTest, TheStepLimitDropsTheOldestWithItsFiles) {
    for (int i = 0; i <= TvxHistory::maxSteps; ++i) history().newTimeJump("Step " + std::to_string(i));
    EXPECT_EQ(history().stepCount(), TvxHistory::maxSteps);
    EXPECT_EQ(history().step(0)->caption, "Step 1");
    EXPECT_EQ(history().stepIndex, TvxHistory::maxSteps - 1);
    EXPECT_FALSE(fs::exists(timeLine() / "D1.fc.0"));
    EXPECT_TRUE(fs::exists(timeLine() / "D1.fc.120"));
    // The freed number is the next one used, and every number stays unique.
    EXPECT_EQ(history().newTimeJump("again")->number, 0);
    std::set<int32_t> numbers;
    for (int32_t i = 0; i < history().stepCount(); ++i) numbers.insert(history().step(i)->number);
    EXPECT_EQ(numbers.size(), size_t(TvxHistory::maxSteps));
}

TEST_F(TvxHistoryTest, AnotherWindowShowingTheDocStopsTheMove) {
    history().newTimeJump("Edit");
    writeBytes(libDoc(), "doc v2");
    host.elsewhere = true;
    EXPECT_FALSE(history().goBack(&host.view));
    EXPECT_EQ(history().stepIndex, 0);
    EXPECT_EQ(readBytes(libDoc()), "doc v2");

    host.elsewhere = false;
    history().goBack(&host.view);
    host.elsewhere = true;
    EXPECT_FALSE(history().goForward(&host.view));
    EXPECT_EQ(history().stepIndex, -1);  // not moved onto a step that was not redone
    EXPECT_EQ(readBytes(libDoc()), "doc v1");
}

TEST_F(TvxHistoryTest, UndoingACreatedDocDeletesIt) {
    TtimeJump* step = history().newTimeJump("Create new doc");
    step->createdDocId = "NEW";
    history().goBackAndDrop(&host.view);
    EXPECT_EQ(host.log.front(), "delete NEW");
    EXPECT_EQ(history().stepCount(), 0);
    EXPECT_TRUE(timeLineFiles().empty());
}

TEST_F(TvxHistoryTest, APendingStepBecomesAStepOnlyWhenItsObjectChanged) {
    Titem edited;
    TSL signal(nullptr);
    signal.target = &edited;
    history().beginPendingStep(signal, "Go");
    EXPECT_FALSE(timeLineFiles().empty());
    bool changed = true;
    history().endPendingStep(signal, changed);
    EXPECT_FALSE(changed);
    EXPECT_EQ(history().stepCount(), 0);
    EXPECT_TRUE(timeLineFiles().empty());
    EXPECT_TRUE(history().pendingDropped);

    history().beginPendingStep(signal, "Go");
    EXPECT_NE(history().newTimeJump("meanwhile")->number, history().pendingStep->number);
    history().goBackAndDrop(&host.view);
    edited.value = 7;
    history().endPendingStep(signal, changed);
    EXPECT_TRUE(changed);
    ASSERT_EQ(history().stepCount(), 1);
    EXPECT_EQ(history().currentStep()->caption, "Go");
    EXPECT_EQ(host.log.front(), "changed");  // no steps yet: the shown docs are marked changed

    history().skipNextPending = true;
    history().beginPendingStep(signal, "skipped");
    EXPECT_EQ(history().pendingStep, nullptr);
    EXPECT_FALSE(history().skipNextPending);
}

TEST_F(TvxHistoryTest, AnInPlaceEditIsUndoneAndRedoneAsOne) {
    TObject object;
    history().newTimeJump("Before");
    history().pushEdit(&object);
    EXPECT_TRUE(history().editOpen());
    TtimeJump* opening = history().newTimeJump("Open");
    EXPECT_TRUE(opening->hasEditedObject);
    EXPECT_FALSE(history().editOpen());
    history().newTimeJump("Inside");
    history().popEdit(&object, "Edit done");
    EXPECT_EQ(history().currentStep()->caption, "Edit done");
    EXPECT_TRUE(history().currentStep()->closesEdit);
    EXPECT_EQ(history().topEdit(), nullptr);

    history().goBack(&host.view);
    EXPECT_EQ(history().stepIndex, 0);
    host.log.clear();
    history().goForward(&host.view);
    EXPECT_EQ(history().stepIndex, 2);
    // Both steps redone, and the doc shown once more at the end of the edit.
    EXPECT_EQ(host.log, (std::vector<std::string>{"release 1", "show 1", "release 2", "show 2", "show 2"}));
}

TEST_F(TvxHistoryTest, TheFirstSaveIsKeptAsAStepToReturnTo) {
    history().newTimeJump("First Doc-Save");
    history().goBack(&host.view);
    ASSERT_EQ(history().stepIndex, -1);
    history().keepFirstDocSave();
    ASSERT_EQ(history().stepCount(), 2);
    EXPECT_EQ(history().stepIndex, 0);
    EXPECT_EQ(history().step(0)->number, 1);
    EXPECT_TRUE(fs::exists(timeLine() / "D1.fc.1"));
}

TEST_F(TvxHistoryTest, TheTimeLineOfAnUnfinishedRunIsRecovered) {
    history().newTimeJump("Edit");
    writeBytes(timeLine() / "leaf.png.4", "left over");
    history().start();  // as the next run starts after a crash
    EXPECT_EQ(readBytes(userDir() + "temp/recovered/leaf.png.4"), "left over");
    EXPECT_TRUE(fs::exists(userDir() + "temp/recovered/D1.fc.0"));
    EXPECT_FALSE(fs::exists(timeLine()));
    EXPECT_EQ(history().stepCount(), 0);

    history().newTimeJump("Edit");
    stopAndDestroy();  // a normal exit leaves no time line
    EXPECT_FALSE(fs::exists(timeLine()));
}

}  // namespace trevix::testing
