#include "trevix/core/vxHistory.h"

#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxModelHooks.h"
#include "trevix/core/vxTvx.h"
#include "trevix/core/vxTvxGC.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxObjs.h"

#include <algorithm>

namespace trevix {

namespace {

constexpr const char* firstDocSaveCaption = "First Doc-Save";
constexpr const char* createNewDocCaption = "Create new doc";

std::string deleteCaption(const std::string& caption, const char* what) {
    return caption.empty() ? std::string("Delete ") + what : caption;
}

}  // namespace

bool TtimeJump::isBareFirstSave() const {
    return caption == firstDocSaveCaption && objectFiles.empty() && otherDocFiles.empty() && !hasEditedObject &&
        !closesEdit && createdDocId.empty();
}

TvxHistory::TvxHistory(Tvx& system) : system_(system) {}

TvxHistory::~TvxHistory() = default;

// ---- section steps ----------------------------------------------------------------------------

void TvxHistory::start() {
    const std::string timeLine = system_.timeLineDir();
    if (directoryExists(timeLine)) {
        forceFolders(system_.recoveredDir());
        copyFolderTree(timeLine, system_.recoveredDir(), 0);
    }
    deleteTimeLine();
    clearSteps();
    changeFinder = std::make_unique<TvxChangeFinder>();
    skipNextPending = false;
    undoing = false;
    redoing = false;
    pendingDropped = false;
    lastShownView = nullptr;
}

void TvxHistory::stop() {
    deleteTimeLine();
    clearSteps();
    changeFinder.reset();
}

void TvxHistory::deleteTimeLine() {
    const std::string timeLine = system_.timeLineDir();
    if (!directoryExists(timeLine)) return;
    deleteFolderContents(timeLine);
    removeFolder(timeLine);
}

void TvxHistory::clearSteps() {
    steps.clear();
    editStack.clear();
    pendingStep.reset();
    pendingObject_ = nullptr;
    stepIndex = -1;
}

// ---- files ------------------------------------------------------------------------------------

// The names below come from the history's steps, which name the docs' files: one that would leave its
// folder is refused.
std::string TvxHistory::timeLinePath(const std::string& name, int32_t number) const {
    return joinStoredName(system_.timeLineDir(), name + "." + std::to_string(number));
}

std::string TvxHistory::objectFilePath(const std::string& name) const { return system_.leafFilePath(name); }

std::string TvxHistory::docFilePath(const std::string& name) const {
    for (int n = 1; n <= Tvx::libraryFolderCount; ++n) {
        const std::string path = joinStoredName(system_.libraryFolder(n), name);
        if (fileExists(path)) return path;
    }
    return joinStoredName(system_.libFocsDir(), name);
}

std::string TvxHistory::docPathOf(const TtimeJump& step) const {
    if (step.docFileName.empty()) return {};
    return step.isEmbedded ? joinStoredName(system_.embFocsDir(), step.docFileName) : docFilePath(step.docFileName);
}

bool TvxHistory::copyIntoTimeLine(const std::string& source, const std::string& name, int32_t number, bool checkSpace) {
    if (source.empty() || name.empty()) return false;
    forceFolders(system_.timeLineDir());
    if (copyFile(source, timeLinePath(name, number))) return true;
    if (checkSpace) system_.checkFreeSpace();
    return false;
}

void TvxHistory::deleteStepFiles(const TtimeJump& step) {
    auto drop = [this, &step](const std::string& name) {
        if (name.empty()) return;
        const std::string copy = timeLinePath(name, step.number);
        deleteFile(copy);
        deleteFile(copy + ".f");
    };
    drop(step.docFileName);
    for (const auto& f : step.objectFiles) drop(f.name);
    for (const std::string& name : step.otherDocFiles) drop(name);
}

void TvxHistory::undoFiles(const TtimeJump& step) {
    const int32_t n = step.number;
    // The state after the step, for redoing it; a copy that fails for want of space ends this.
    bool copying = true;
    auto keepAfter = [&](const std::string& path, const std::string& name) {
        if (!copying || name.empty() || !fileExists(path)) return;
        if (copyFile(path, timeLinePath(name, n) + ".f")) return;
        if (system_.checkFreeSpace()) copying = false;
    };
    const std::string docPath = docPathOf(step);
    keepAfter(docPath, step.docFileName);
    for (const auto& f : step.objectFiles) keepAfter(objectFilePath(f.name), f.name);
    for (const std::string& name : step.otherDocFiles) keepAfter(docFilePath(name), name);

    if (!step.docFileName.empty()) copyFile(timeLinePath(step.docFileName, n), docPath);
    for (const auto& f : step.objectFiles) {
        if (f.state == 1)
            deleteFile(objectFilePath(f.name));
        else
            copyFile(timeLinePath(f.name, n), objectFilePath(f.name));
    }
    for (const std::string& name : step.otherDocFiles) copyFile(timeLinePath(name, n), docFilePath(name));
}

void TvxHistory::redoFiles(const TtimeJump& step) {
    const int32_t n = step.number;
    auto after = [&](const std::string& name) { return timeLinePath(name, n) + ".f"; };
    if (!step.docFileName.empty()) copyFile(after(step.docFileName), docPathOf(step));
    for (const auto& f : step.objectFiles) {
        if (f.state == 2)
            deleteFile(objectFilePath(f.name));
        else
            copyFile(after(f.name), objectFilePath(f.name));
    }
    for (const std::string& name : step.otherDocFiles) copyFile(after(name), docFilePath(name));

    if (!step.docFileName.empty()) deleteFile(after(step.docFileName));
    for (const auto& f : step.objectFiles) deleteFile(after(f.name));
    for (const std::string& name : step.otherDocFiles) deleteFile(after(name));
}

// ---- steps ------------------------------------------------------------------------------------

int32_t TvxHistory::nextFreeNumber() const {
    for (int32_t n = 0;; ++n) {
        const auto uses = [n](const std::unique_ptr<TtimeJump>& s) { return s->number == n; };
        if (std::any_of(steps.begin(), steps.end(), uses)) continue;
        if (pendingStep && pendingStep->number == n) continue;
        return n;
    }
}

void TvxHistory::refreshControls() {
    if (host) host->refreshHistoryControls();
}

TtimeJump* TvxHistory::appendStep(std::unique_ptr<TtimeJump> step) {
    dropForward();
    if (editOpen()) {
        step->hasEditedObject = 1;
        step->editedObject = editStack.back().object;
        editStack.back().recorded = true;
    }
    TtimeJump* added = step.get();
    steps.push_back(std::move(step));
    stepIndex = stepCount() - 1;
    if (stepCount() > maxSteps) dropOldestStep();
    refreshControls();
    return added;
}

void TvxHistory::recordAndCopy(TObject* view, TtimeJump& step) {
    if (!host || !view) return;
    host->recordState(view, step);
    for (const std::string& name : step.otherDocFiles) copyIntoTimeLine(docFilePath(name), name, step.number, false);
    copyIntoTimeLine(docPathOf(step), step.docFileName, step.number, true);
}

TtimeJump* TvxHistory::newTimeJump(const std::string& caption) {
    TObject* view = host ? host->currentView() : nullptr;
    TtimeJump* step = appendStep(std::make_unique<TtimeJump>(nextFreeNumber(), caption));
    recordAndCopy(view, *step);
    return step;
}

void TvxHistory::markChanged() {
    dropForward();
    if (host)
        if (TObject* view = host->currentView()) host->markShownChanged(view, true);
}

void TvxHistory::recordObjectFiles(TtimeJump& step, TObject* object, uint8_t state) {
    auto* item = dynamic_cast<const TvxModelItem*>(object);
    if (!item) return;
    std::vector<std::string> names;
    item->addObjectFiles(names);
    for (const std::string& name : names) {
        step.objectFiles.push_back({name, state});
        const std::string path = objectFilePath(name);
        if (fileExists(path)) copyIntoTimeLine(path, name, step.number, false);
    }
}

void TvxHistory::historyDeleteObject(TObject* object, const std::string& caption) {
    recordObjectFiles(*newTimeJump(deleteCaption(caption, "Object")), object, 2);
}

void TvxHistory::historyDeleteObjects(const Tobjs& list, const std::string& caption) {
    TtimeJump* step = newTimeJump(deleteCaption(caption, "Objects"));
    for (int32_t i = 0; i < list.count(); ++i) recordObjectFiles(*step, list.getItem(i), 2);
}

void TvxHistory::historyDeleteSlide(TObject* slide, const std::string& caption) {
    recordObjectFiles(*newTimeJump(deleteCaption(caption, "Slide")), slide, 2);
}

void TvxHistory::historyDeleteKest(TObject* kest, const std::string& caption) {
    if (host && host->isSubKest(kest))
        recordObjectFiles(*newTimeJump(deleteCaption(caption, "DKest")), kest, 2);
    else
        newTimeJump(caption);
}

void TvxHistory::historyAddSlide(TObject* slide) { recordObjectFiles(*newTimeJump("Add Slide"), slide, 1); }

void TvxHistory::historyAddKest(TObject* kest, const std::string& caption) {
    if (host && host->isSubKest(kest))
        recordObjectFiles(*newTimeJump("Add DKest"), kest, 1);
    else
        newTimeJump(caption);
}

TtimeJump* TvxHistory::stepForAdding(const std::string& caption) {
    TtimeJump* step = currentStep();
    if (step && !caption.empty()) {
        step->caption = caption;
        refreshControls();
    }
    return step;
}

void TvxHistory::historyAddToStep(TObject* object, const std::string& caption) {
    if (TtimeJump* step = stepForAdding(caption)) recordObjectFiles(*step, object, 1);
}

void TvxHistory::historyAddListToStep(const Tobjs& list, const std::string& caption) {
    if (TtimeJump* step = stepForAdding(caption))
        for (int32_t i = 0; i < list.count(); ++i) recordObjectFiles(*step, list.getItem(i), 1);
}

void TvxHistory::historyAddSlideToStep(TObject* slide) {
    if (TtimeJump* step = currentStep()) recordObjectFiles(*step, slide, 1);
}

// ---- in-place edits ---------------------------------------------------------------------------

void TvxHistory::pushEdit(TObject* object) { editStack.push_back({object, false}); }

void TvxHistory::popEdit(TObject* object, const std::string& caption) {
    auto it = std::find_if(editStack.rbegin(), editStack.rend(),
                           [object](const TeditEntry& e) { return e.object == object; });
    if (it == editStack.rend()) return;
    if (it->recorded && !steps.empty()) {
        TtimeJump* step = steps.back().get();
        if (step->hasEditedObject || step->closesEdit) step = newTimeJump("");
        step->closesEdit = 1;
        step->editedObject = object;
        step->caption = caption;
    }
    editStack.erase(std::next(it).base());
}

TObject* TvxHistory::topEdit() const { return editStack.empty() ? nullptr : editStack.back().object; }

TObject* TvxHistory::firstEdit() const { return editStack.empty() ? nullptr : editStack.front().object; }

bool TvxHistory::editOpen() const {
    return !editStack.empty() && editStack.back().object && !editStack.back().recorded;
}

void TvxHistory::beginPendingStep(TSL& signal, const std::string& caption) {
    if (skipNextPending) {
        skipNextPending = false;
        return;
    }
    TObject* view = host ? host->currentView() : nullptr;
    if (host && view) host->markShownChanged(view, steps.empty());
    pendingStep.reset();
    auto step = std::make_unique<TtimeJump>(nextFreeNumber(), caption);
    recordAndCopy(view, *step);
    if (host)
        if (TObject* signalView = host->viewOfSignal(signal)) step->viewState = host->viewState(signalView);
    pendingStep = std::move(step);
    if (host) host->showStatus("Go into Past|" + caption);
    pendingObject_ = signal.target;
    if (changeFinder) changeFinder->takeBefore(pendingObject_);
}

void TvxHistory::endPendingStep(TSL& signal, bool& changed) {
    (void)signal;
    changed = false;
    if (!pendingStep) return;
    if (changeFinder) {
        changeFinder->takeAfter(pendingObject_);
        changed = changeFinder->changed();
    }
    if (changed) {
        appendStep(std::move(pendingStep));
        if (host) host->markObjectDocChanged(pendingObject_);
    } else {
        deleteStepFiles(*pendingStep);
        pendingStep.reset();
        pendingDropped = true;
    }
    pendingObject_ = nullptr;
    // The caption of the change under way goes from the status area once the change is over.
    if (host) host->clearStatus();
}

// ---- moving -----------------------------------------------------------------------------------

bool TvxHistory::goBack(TObject* view) {
    if (stepIndex < 0) return false;
    undoing = true;
    int32_t target = stepIndex;
    if (const TtimeJump* current = step(target); current->closesEdit) {
        for (int32_t i = target - 1; i >= 0; --i)
            if (step(i)->hasEditedObject && step(i)->editedObject == current->editedObject) {
                target = i;
                break;
            }
    }
    bool moved = false;
    while (stepIndex >= target) {
        const TtimeJump& s = *step(stepIndex);
        if (host && host->showsElsewhere(s, view)) break;
        if (host && s.caption == createNewDocCaption) host->deleteDoc(s.createdDocId);
        if (host) host->releaseDocs(s);
        undoFiles(s);
        if (host) host->showRestored(s, view);
        --stepIndex;
        moved = true;
    }
    lastShownView = nullptr;
    undoing = false;
    refreshControls();
    return moved;
}

bool TvxHistory::goBackAndDrop(TObject* view) {
    const bool moved = goBack(view);
    dropForward();
    return moved;
}

bool TvxHistory::goForward(TObject* view) {
    if (cannotGoForward()) return false;
    redoing = true;
    int32_t target = stepIndex + 1;
    // A step that opened an in-place edit is redone together with the steps up to the last one
    // that closes that edit.
    TObject* edited = step(target)->hasEditedObject ? step(target)->editedObject : nullptr;
    if (edited)
        for (int32_t j = target + 1; j < stepCount(); ++j)
            if (step(j)->closesEdit && step(j)->editedObject == edited) target = j;
    const TtimeJump* last = nullptr;
    while (stepIndex < target) {
        const TtimeJump& s = *step(stepIndex + 1);
        if (host && host->showsElsewhere(s, view)) break;
        ++stepIndex;
        if (host) host->releaseDocs(s);
        redoFiles(s);
        if (host) host->showRestored(s, view);
        last = &s;
    }
    if (last && host && edited && last->closesEdit && last->editedObject == edited) host->showRestored(*last, view);
    lastShownView = nullptr;
    redoing = false;
    refreshControls();
    return last != nullptr;
}

// ---- queries and dropping ---------------------------------------------------------------------

std::string TvxHistory::backCaption() const {
    const TtimeJump* s = currentStep();
    return s ? "To the time before:  " + s->caption : std::string();
}

std::string TvxHistory::forwardCaption() const {
    return cannotGoForward() ? std::string() : "To the time after:  " + step(stepIndex + 1)->caption;
}

TtimeJump* TvxHistory::currentStep() const {
    return stepIndex >= 0 && stepIndex < stepCount() ? step(stepIndex) : nullptr;
}

void TvxHistory::dropForward() {
    if (stepIndex + 1 >= stepCount()) return;
    for (int32_t i = stepIndex + 1; i < stepCount(); ++i) deleteStepFiles(*step(i));
    steps.resize(static_cast<size_t>(stepIndex + 1));
    refreshControls();
}

void TvxHistory::dropAllSteps() {
    for (const auto& s : steps) deleteStepFiles(*s);
    steps.clear();
    stepIndex = -1;
    refreshControls();
}

void TvxHistory::dropOldestStep() {
    if (steps.empty()) return;
    deleteStepFiles(*steps.front());
    steps.erase(steps.begin());
    --stepIndex;
}

void TvxHistory::dropStepsOfDoc(const std::string& fileName) {
    if (fileName.empty()) return;
    auto touches = [&fileName](const TtimeJump& s) {
        if (!s.isEmbedded && s.docFileName == fileName) return true;
        return std::find(s.otherDocFiles.begin(), s.otherDocFiles.end(), fileName) != s.otherDocFiles.end();
    };
    int32_t kept = 0, newIndex = -1;
    bool dropped = false;
    for (int32_t i = 0; i < stepCount(); ++i) {
        if (touches(*step(i))) {
            deleteStepFiles(*step(i));
            dropped = true;
            continue;
        }
        if (i <= stepIndex) newIndex = kept;
        steps[static_cast<size_t>(kept++)] = std::move(steps[static_cast<size_t>(i)]);
    }
    if (!dropped) return;
    steps.resize(static_cast<size_t>(kept));
    stepIndex = newIndex;
    refreshControls();
}

void TvxHistory::keepFirstDocSave() {
    if (stepIndex != -1 || steps.empty()) return;
    const TtimeJump& first = *steps.front();
    if (!first.isBareFirstSave()) return;
    if (stepCount() > 1 && step(1)->isBareFirstSave() && step(1)->docFileName == first.docFileName) {
        stepIndex = 0;
        return;
    }
    auto copy = std::make_unique<TtimeJump>(nextFreeNumber(), first.caption);
    copy->docFileName = first.docFileName;
    copy->isEmbedded = first.isEmbedded;
    copy->windowName = first.windowName;
    copy->shownDocId = first.shownDocId;
    copy->linkDocId = first.linkDocId;
    copy->linkState = first.linkState;
    copy->viewState = first.viewState;
    if (!copyFile(timeLinePath(first.docFileName, first.number), timeLinePath(copy->docFileName, copy->number))) return;
    steps.insert(steps.begin(), std::move(copy));
    stepIndex = 0;
}

}  // namespace trevix
