// The doc history (time line): before a change that cannot be undone inside a doc (deleting or
// adding objects, slides or sub-Kests, creating a doc, editing a doc in place) the affected doc
// and object files are copied into the "TimeLine/" folder of the user's temporary folder, and the
// user steps back ("To the time before:") and forward ("To the time after:") through these steps.
// A step restores files, not objects.
//
// For a step with number N, the copy of a file F taken when the step opened is "TimeLine/F.N";
// the copy taken when the step is undone (the state after it, to redo it) is "TimeLine/F.N.f".
//
// The history does the file work; the docs and windows it protects belong to the model and the
// views, which it reaches through ThistoryHost.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class Tvx;
class Tobjs;
class TSL;
class TvxChangeFinder;

// One history step.
class TtimeJump : public TObject {
public:
    // State of an object file: 0 recorded, 1 added by the step, 2 deleted by the step.
    struct TobjectFile {
        std::string name;
        uint8_t state = 0;
    };

    TtimeJump(int32_t number, std::string caption) : number(number), caption(std::move(caption)) {}
    // A "First Doc-Save" step with no object files, no other docs, no edit and no created doc.
    bool isBareFirstSave() const;

    int32_t number;
    std::string caption;
    uint8_t hasEditedObject = 0;  // opened while an object was being edited in place
    uint8_t closesEdit = 0;  // closes the in-place edit of editedObject
    TObject* editedObject = nullptr;
    std::string windowName;  // the doc shown in the window when the step opened
    std::string docFileName;  // the file of the doc the step protects
    uint8_t isEmbedded = 0;  // that doc lives in the embedded-docs folder
    std::string shownDocId;  // the (sub-)doc shown in the window
    std::string linkDocId;  // the doc linked to the shown doc; empty when none
    int32_t linkState = -1;
    int32_t viewState = -1;
    std::vector<TobjectFile> objectFiles;  // embedded docs and image leaves the step touched
    std::vector<std::string> otherDocFiles;  // other docs saved into the step
    std::string createdDocId;  // for "Create new doc": the doc it created
};

// What the history asks of the docs and windows (the model and the views implement it).
class ThistoryHost {
public:
    virtual ~ThistoryHost() = default;
    // The window the user works in; nullptr when none.
    virtual TObject* currentView() = 0;
    // Opening a step for the view: releases the open file of the shown doc, marks the shown docs
    // changed, saves the docs the step protects and records docFileName, isEmbedded,
    // otherDocFiles, shownDocId, linkDocId, linkState and windowName in the step. The history
    // copies the recorded files afterwards.
    virtual void recordState(TObject* view, TtimeJump& step) = 0;
    // Marks the doc shown in the view (or the doc of its note view) changed; unless always, only
    // when the shown doc is changed already.
    virtual void markShownChanged(TObject* view, bool always) = 0;
    // Marks the doc of an object changed.
    virtual void markObjectDocChanged(TObject* object) { (void)object; }
    // Another window than view shows the step's doc: it is brought forward (when view allows it)
    // and the history does not move; true then.
    virtual bool showsElsewhere(const TtimeJump& step, TObject* view) {
        (void)step;
        (void)view;
        return false;
    }
    // Deletes the doc that the step "Create new doc" created.
    virtual void deleteDoc(const std::string& id) { (void)id; }
    // Releases the step's docs from memory before their files are restored.
    virtual void releaseDocs(const TtimeJump& step) { (void)step; }
    // Reopens the restored doc and shows it in the view: the sub-doc found by shownDocId and the
    // link, its view state restored when viewState is at least 0, windowName put on the window's
    // back history.
    virtual void showRestored(const TtimeJump& step, TObject* view) {
        (void)step;
        (void)view;
    }
    virtual void refreshHistoryControls() {}
    // The status area of the current window: a text of the history's, and its clearing (only
    // while the area still shows the history's text).
    virtual void showStatus(const std::string& text) { (void)text; }
    virtual void clearStatus() {}
    // A Kest object that is a sub-Kest.
    virtual bool isSubKest(TObject* kest) {
        (void)kest;
        return false;
    }
    // The view a signal comes from, and the view state of a view: a number under which the host
    // keeps what the view shows (showRestored brings it back); -1 when none. A host without doc
    // views has neither.
    virtual TObject* viewOfSignal(TSL& signal) {
        (void)signal;
        return nullptr;
    }
    virtual int32_t viewState(TObject* view) {
        (void)view;
        return -1;
    }
};

// The history section of the system object.
class TvxHistory {
public:
    static constexpr int32_t maxSteps = 120;

    explicit TvxHistory(Tvx& system);
    ~TvxHistory();
    TvxHistory(const TvxHistory&) = delete;
    TvxHistory& operator=(const TvxHistory&) = delete;

    // Section steps. Start keeps the time line of a run that did not end properly in
    // "recovered/" and begins an empty history; Stop deletes the time line and every step.
    void start();
    void stop();

    // ---- opening steps
    // A step for the current window; the caller adds object files to it.
    TtimeJump* newTimeJump(const std::string& caption);
    TtimeJump* newAddTimeJump(const std::string& caption) { return newTimeJump(caption); }
    // Drops the forward steps and marks the shown doc changed; opens no step.
    void markChanged();
    void historyDeleteObject(TObject* object, const std::string& caption);
    void historyDeleteObjects(const Tobjs& list, const std::string& caption);
    void historyDeleteSlide(TObject* slide, const std::string& caption);
    void historyDeleteKest(TObject* kest, const std::string& caption);
    void historyAddSlide(TObject* slide);
    void historyAddKest(TObject* kest, const std::string& caption);
    void historyAddToStep(TObject* object, const std::string& caption);
    void historyAddListToStep(const Tobjs& list, const std::string& caption);
    void historyAddSlideToStep(TObject* slide);

    // ---- in-place edits
    void pushEdit(TObject* object);
    void popEdit(TObject* object, const std::string& caption);
    TObject* topEdit() const;
    TObject* firstEdit() const;
    // The top object exists and no step recorded it yet.
    bool editOpen() const;
    // "Go into Past": a step prepared before an edit whose changes are not yet known; it becomes a
    // step only when the edited object (the signal's target) changed.
    void beginPendingStep(TSL& signal, const std::string& caption);
    void endPendingStep(TSL& signal, bool& changed);

    // ---- moving
    bool goBack(TObject* view);
    bool goBackAndDrop(TObject* view);
    bool goForward(TObject* view);

    // ---- queries
    std::string backCaption() const;
    std::string forwardCaption() const;
    bool cannotGoBack() const { return stepIndex < 0; }
    bool cannotGoForward() const { return stepIndex + 1 >= stepCount(); }
    TtimeJump* currentStep() const;
    bool historyBusy() const { return undoing || redoing; }
    int32_t stepCount() const { return static_cast<int32_t>(steps.size()); }
    TtimeJump* step(int32_t i) const { return steps[static_cast<size_t>(i)].get(); }

    void dropForward();
    void dropAllSteps();
    void dropOldestStep();
    // Drops every step that restores the library doc of this file name (as its doc or as another
    // doc saved into it), for a doc that leaves the library.
    void dropStepsOfDoc(const std::string& fileName);
    void keepFirstDocSave();

    // The time-line copy of a file for a step number.
    std::string timeLinePath(const std::string& name, int32_t number) const;
    // Where an object file lives: "fc" files in the embedded-docs folder, others in imgLeaves.
    std::string objectFilePath(const std::string& name) const;
    // The library file of a doc file name: the library folder that holds it, else the current one.
    std::string docFilePath(const std::string& name) const;

    ThistoryHost* host = nullptr;
    std::vector<std::unique_ptr<TtimeJump>> steps;  // oldest first
    int32_t stepIndex = -1;  // the step that "To the time before" undoes
    struct TeditEntry {
        TObject* object = nullptr;
        bool recorded = false;
    };
    std::vector<TeditEntry> editStack;
    std::unique_ptr<TtimeJump> pendingStep;
    std::unique_ptr<TvxChangeFinder> changeFinder;
    bool skipNextPending = false;
    bool undoing = false;
    bool redoing = false;
    // Set when a pending step was dropped because its object did not change.
    bool pendingDropped = false;
    TObject* lastShownView = nullptr;

private:
    void deleteTimeLine();
    void clearSteps();
    int32_t nextFreeNumber() const;
    TtimeJump* appendStep(std::unique_ptr<TtimeJump> step);
    void recordAndCopy(TObject* view, TtimeJump& step);
    void recordObjectFiles(TtimeJump& step, TObject* object, uint8_t state);
    std::string docPathOf(const TtimeJump& step) const;
    bool copyIntoTimeLine(const std::string& source, const std::string& name, int32_t number, bool checkSpace);
    void deleteStepFiles(const TtimeJump& step);
    void undoFiles(const TtimeJump& step);
    void redoFiles(const TtimeJump& step);
    void refreshControls();
    TtimeJump* stepForAdding(const std::string& caption);

    Tvx& system_;
    TObject* pendingObject_ = nullptr;
};

}  // namespace trevix
