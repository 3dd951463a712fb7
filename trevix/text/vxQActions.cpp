#include "trevix/text/vxQActions.h"

#include <stdexcept>

#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/text/vxCatt.h"
#include "trevix/text/vxFocLink.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxQuantity.h"

namespace trevix {

namespace {

[[noreturn]] void lostPlace() { throw std::runtime_error("QAction.dataPos"); }

// A change made at the action's place: the caret goes there, and after the change the line count
// and the caret are reported. A place that is lost raises.
template <class Change>
void changeAtPlace(const TvxQAction& action, Change&& change) {
    TrichDoc* t = action.text();
    int32_t l = 0, i = 0;
    if (!t || !t->findMarkCaret(action.dataPos, l, i)) lostPlace();
    const int32_t oldCount = t->lineCount();
    t->setCaret(l, i);
    change(*t);
    t->notifyLineCount(oldCount);
    t->caretMoved();
}

bool beforePos(int32_t l1, int32_t i1, int32_t l2, int32_t i2) { return l1 < l2 || (l1 == l2 && i1 < i2); }

}  // namespace

// ---- Captured text ------------------------------------------------------------------------------

TQActionData::~TQActionData() = default;

void TQActionData::clear() {
    lines.clear();
    extent = textMark{0, -1, 0, 0};
    partial = 0;
}

void TQActionData::writeTo(TvxFile& f) const {
    for (const auto& l : lines) l->u_write(f);
}

std::vector<std::unique_ptr<TQLine>> TQActionData::cloneLines(TrichDoc* host) const {
    std::vector<std::unique_ptr<TQLine>> copies;
    copies.reserve(lines.size());
    for (const auto& l : lines) {
        std::unique_ptr<TQLine> c = l->copyFor(host);
        c->resetAllMeasures();
        copies.push_back(std::move(c));
    }
    return copies;
}

const textMark& TQActionData::computeExtent(bool hardLineEnds) {
    if (extent.significant >= 0) return extent;
    textMark m{};
    bool seen = false;
    for (int32_t k = count() - 1; k >= 0; --k) {
        const TQLine* l = line(k);
        for (int32_t j = l->lastIndex(); j >= 0; --j) {
            if (TrichDoc::isSignificantAt(*l, j)) {
                ++m.significant;
                seen = true;
            } else if (!seen) {
                ++m.blanks;
            }
        }
        // Every seam between two captured lines is a line end of the text.
        if (k > 0 && !seen && hardLineEnds) ++m.lineEnds;
    }
    extent = m;
    return extent;
}

bool TQActionData::firstRunIs(int32_t kind, Tcatt*& run) const {
    run = nullptr;
    if (lines.empty()) return false;
    TQLine* l = line(0);
    if (l->charCount() > 0) run = l->runCovering(0);
    return run && run->kind() == kind;
}

void TQActionData::captureSelection(TrichDoc& text) {
    clear();
    if (!text.hasSelection()) return;
    text.addSelectionLines(lines);
    int32_t l2 = 0, i2 = 0;
    text.selectionEnd(l2, i2);
    const TQLine* end = text.line(l2);
    partial = end && i2 < end->endIndex() ? 1 : 0;
}

void TQActionData::captureChars(TQLine& l, int32_t first, int32_t last) {
    clear();
    auto copy = std::make_unique<TQLine>(nullptr);
    l.copyRange(*copy, first, last);
    lines.push_back(std::move(copy));
    partial = last >= 0 && last < l.charCount() - 1 ? 1 : 0;
}

bool sameActionData(const TQActionData& a, const TQActionData& b) {
    if (a.empty() && b.empty()) return true;
    if (a.count() != b.count()) return false;
    for (int32_t i = 0; i < a.count(); ++i)
        if (a.line(i)->charCount() != b.line(i)->charCount()) return false;
    TvxQChangeFinder& finder = textChangeFinder();
    finder.takeBefore(const_cast<TQActionData*>(&a));
    finder.takeAfter(const_cast<TQActionData*>(&b));
    return !finder.changed();
}

void TvxQChangeFinder::writeSnapshot(TObject* obj, TvxFile& file) {
    if (auto* data = dynamic_cast<TQActionData*>(obj)) data->writeTo(file);
}

// ---- Steps --------------------------------------------------------------------------------------

bool TvxQAction::significant() const { return !before.empty() || !after.empty() || joinedLine || splitLine; }

TrichDoc* TvxQAction::text() const { return quantity ? quantity->richText.get() : nullptr; }

void TvxQAction::findData(TQActionData& data, int32_t& l1, int32_t& i1, int32_t& l2, int32_t& i2) {
    TrichDoc* t = text();
    if (!t || !t->findMarkCaret(dataPos, l1, i1)) lostPlace();
    const textMark end = textMark::add(dataPos, data.computeExtent(true));
    if (!t->findMarkCaret(end, l2, i2) || beforePos(l2, i2, l1, i1)) lostPlace();
}

void TvxQAction::removeData(TQActionData& data) {
    if (data.empty()) return;
    int32_t l1 = 0, i1 = 0, l2 = 0, i2 = 0;
    findData(data, l1, i1, l2, i2);
    TrichDoc* t = text();
    const int32_t oldCount = t->lineCount();
    t->select(l1, i1, l2, i2);
    t->deleteSelection();
    t->notifyLineCount(oldCount);
}

void TvxQAction::insertData(TQActionData& data) {
    if (data.empty()) return;
    changeAtPlace(*this, [&](TrichDoc& t) {
        const int32_t fromLine = t.caretLine;
        t.insertLines(data.cloneLines(&t), false);
        if (t.isWrapping()) t.rewrapFrom(fromLine);
    });
}

void TvxQAction::splitAtPos() {
    changeAtPlace(*this, [](TrichDoc& t) {
        t.splitLine();
        t.rewrapCaretLine();
    });
}

void TvxQAction::joinAtPos() {
    changeAtPlace(*this, [](TrichDoc& t) {
        if (TQLine* next = t.line(t.caretLine + 1)) t.line(t.caretLine)->insertLine(t.caretIndex, next);
        if (t.isWrapping()) t.rewrapFrom(t.caretLine);
        t.invalidate(false);
        t.recalc();
    });
}

void TdelTextAction::undo() {
    if (joinedLine) splitAtPos();
    insertData(before);
}

void TdelTextAction::redo() {
    removeData(before);
    if (joinedLine) joinAtPos();
}

void TinsTextAction::undo() {
    if (splitLine)
        joinAtPos();
    else
        removeData(after);
    insertData(before);
}

void TinsTextAction::redo() {
    removeData(before);
    if (splitLine)
        splitAtPos();
    else
        insertData(after);
}

void TreStyleTextAction::undo() { swapData(after, before); }

void TreStyleTextAction::redo() { swapData(before, after); }

bool TreStyleTextAction::significant() const { return !sameActionData(before, after); }

bool TmtDocEditAction::significant() const {
    Tcatt* a = nullptr;
    Tcatt* b = nullptr;
    if (!before.firstRunIs(3, a) || !after.firstRunIs(3, b)) return false;
    return !sameActionData(before, after);
}

// A word move keeps the two lines it changed as they were and as they became, so that taking it
// back restores them exactly (moving the word back could add or drop a blank between words).
void TmoveWordAction::undo() { swapData(after, before); }

void TmoveWordAction::redo() { swapData(before, after); }

void TmoveWordAction::clearStep() {
    TvxQAction::clearStep();
    direction = 0;
    upperLine = 0;
}

void TvxQAction::swapData(TQActionData& out, TQActionData& in) {
    removeData(out);
    insertData(in);
}

void TvxQAction::clearStep() {
    quantity = nullptr;
    dataPos = textMark{};
    before.clear();
    after.clear();
    joinedLine = 0;
    splitLine = 0;
}

// ---- The timeline -------------------------------------------------------------------------------

TrichDoc* TvxQTimeReverter::text() const { return quantity ? quantity->richText.get() : nullptr; }

void TvxQTimeReverter::bind(TvxQ* q) {
    quantity = q;
    if (TrichDoc* t = text())
        onChange = [t](TtimeReverter&, TrevState s) { t->onTextTimeChange(s); };
    else
        onChange = nullptr;
}

void TvxQTimeReverter::unbind() {
    quantity = nullptr;
    onChange = nullptr;
    reset();
}

template <class T>
T* TvxQTimeReverter::beginStep() {
    if (!quantity) return nullptr;
    pending.reset();
    std::unique_ptr<T> step = past.takeSpare<T>();
    step->clearStep();
    step->quantity = quantity;
    T* raw = step.get();
    pending = std::move(step);
    return raw;
}

TvxQAction* TvxQTimeReverter::pendingInsertOrDelete() const {
    if (auto* d = pendingAs<TdelTextAction>()) return d;
    return pendingAs<TinsTextAction>();
}

namespace {

// The characters first to last of line l, kept in the data part of the pending step of kind Step;
// the step is placed before the first of them.
template <class Step>
void keepStepChars(const TvxQTimeReverter& reverter, TQActionData TvxQAction::*part, TQLine& l, int32_t first,
                  int32_t last) {
    auto* step = reverter.pendingAs<Step>();
    TrichDoc* t = reverter.text();
    if (!step || !t) return;
    step->dataPos = t->markBefore(t->indexOf(&l), first);
    (step->*part).captureChars(l, first, last);
}

// A line joined or split at the caret, flagged in the pending step of kind Step, which is placed
// at the caret; nothing is flagged while text is selected.
template <class Step>
void flagStepAtCaret(const TvxQTimeReverter& reverter, uint8_t TvxQAction::*flag) {
    auto* step = reverter.pendingAs<Step>();
    TrichDoc* t = reverter.text();
    if (!step || !t || t->hasSelection()) return;
    step->dataPos = t->markBefore(t->caretLine, t->caretIndex);
    step->*flag = 2;
}

}  // namespace

void TvxQTimeReverter::beginDelete() { beginStep<TdelTextAction>(); }

void TvxQTimeReverter::captureDeletedSelection() {
    TvxQAction* step = pendingInsertOrDelete();
    TrichDoc* t = text();
    if (!step || !t || !t->hasSelection()) return;
    int32_t l = 0, i = 0;
    t->selectionStart(l, i);
    step->dataPos = t->markBefore(l, i);
    step->before.captureSelection(*t);
}

void TvxQTimeReverter::captureDeletedChars(TQLine& l, int32_t first, int32_t last) {
    keepStepChars<TdelTextAction>(*this, &TvxQAction::before, l, first, last);
}

void TvxQTimeReverter::markJoin() { flagStepAtCaret<TdelTextAction>(*this, &TvxQAction::joinedLine); }

void TvxQTimeReverter::beginInsert() { beginStep<TinsTextAction>(); }

void TvxQTimeReverter::captureInsertedChars(TQLine& l, int32_t first, int32_t last) {
    keepStepChars<TinsTextAction>(*this, &TvxQAction::after, l, first, last);
}

void TvxQTimeReverter::captureInsertedRange(const textMark& start, const textMark& end) {
    auto* step = pendingAs<TinsTextAction>();
    TrichDoc* t = text();
    if (!step || !t) return;
    int32_t l1 = 0, i1 = 0, l2 = 0, i2 = 0;
    if (!t->findMarkCaret(start, l1, i1) || !t->findMarkCaret(end, l2, i2)) return;
    step->dataPos = start;
    t->select(l1, i1, l2, i2);
    step->after.captureSelection(*t);
    t->clearSelection();
}

void TvxQTimeReverter::markSplit() { flagStepAtCaret<TinsTextAction>(*this, &TvxQAction::splitLine); }

template <class T>
void TvxQTimeReverter::captureSelectionAfter() {
    auto* step = pendingAs<T>();
    TrichDoc* t = text();
    if (!step || !t) return;
    step->after.captureSelection(*t);
    commit();
}

namespace {

// The step's place and its text before, from the selection (or its first selected character).
void captureSelectedBefore(TvxQAction& step, TrichDoc& t, bool fromFirstChar) {
    if (!t.hasSelection()) return;
    int32_t l = 0, i = 0;
    if (fromFirstChar)
        t.firstSelectedChar(l, i);
    else
        t.selectionStart(l, i);
    step.dataPos = t.markBefore(l, i);
    step.before.captureSelection(t);
}

}  // namespace

void TvxQTimeReverter::beginRestyle() {
    auto* step = beginStep<TreStyleTextAction>();
    if (step) captureSelectedBefore(*step, *text(), false);
}

void TvxQTimeReverter::endRestyle() { captureSelectionAfter<TreStyleTextAction>(); }

void TvxQTimeReverter::beginFormulaEdit() {
    auto* step = beginStep<TmtDocEditAction>();
    if (step) captureSelectedBefore(*step, *text(), true);
}

void TvxQTimeReverter::endFormulaEdit() { captureSelectionAfter<TmtDocEditAction>(); }

void TvxQTimeReverter::beginLinkEdit() {
    auto* step = beginStep<TLinkCattEditAction>();
    if (step) captureSelectedBefore(*step, *text(), true);
}

void TvxQTimeReverter::endLinkEdit() { captureSelectionAfter<TLinkCattEditAction>(); }

void TvxQTimeReverter::beginMoveWord(int8_t direction) {
    auto* step = beginStep<TmoveWordAction>();
    TrichDoc* t = text();
    if (!step || !t) return;
    step->direction = direction;
    step->upperLine = direction > 0 ? t->caretLine : t->caretLine - 1;
    step->dataPos = t->markBefore(step->upperLine, 0);
    t->captureLinePair(step->upperLine, step->before);
}

void TvxQTimeReverter::endMoveWord(bool moved) {
    auto* step = pendingAs<TmoveWordAction>();
    TrichDoc* t = text();
    if (!step || !t) return;
    if (moved)
        t->captureLinePair(step->upperLine, step->after);
    else
        step->direction = 0;
    commit();
}

TvxQTimeReverter& textTimeline() {
    static TvxQTimeReverter timeline;
    return timeline;
}

TvxQChangeFinder& textChangeFinder() {
    static TvxQChangeFinder finder;
    return finder;
}

}  // namespace trevix
