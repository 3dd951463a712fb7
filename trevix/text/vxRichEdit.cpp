// In-place editing of rich text: the caret by caret stops, the selection, typing, line splits
// and joins.
#include <algorithm>
#include <cmath>

#include "trevix/canvas/vxSignal.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxObjUi.h"
#include "trevix/model/vxWindowControls.h"
#include "trevix/text/vxFocLink.h"
#include "trevix/text/vxCatt.h"
#include "trevix/text/vxMTDoc.h"
#include "trevix/text/vxQActions.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"

namespace trevix {

namespace {

// Key codes of the editing keys (Ctrl adds 400).
constexpr int16_t keyBack = 8;
constexpr int16_t keyReturn = 13;
constexpr int16_t keyEndCode = 35;
constexpr int16_t keyHomeCode = 36;
constexpr int16_t keyLeftCode = 37;
constexpr int16_t keyUpCode = 38;
constexpr int16_t keyRightCode = 39;
constexpr int16_t keyDownCode = 40;
constexpr int16_t keyDeleteCode = 46;
constexpr int16_t keyF4Code = 115;
constexpr int16_t keyCtrlSpace = 432;
constexpr int16_t keyCtrlY = 489;
constexpr int16_t keyCtrlZ = 490;
constexpr int16_t keyCtrlF2 = 513;
constexpr int16_t keyCtrlC = 467;
constexpr int16_t keyCtrlB = 466;
constexpr int16_t keyCtrlI = 473;
constexpr int16_t keyCtrlU = 485;
constexpr int16_t keyCtrlM = 477;
constexpr int16_t keyCtrl1 = 449;
constexpr int16_t keyF2Code = 113;
constexpr int16_t keyF7Code = 118;
constexpr int16_t keyF9Code = 120;
constexpr int16_t keyCtrlV = 486;
constexpr int16_t keyCtrlX = 488;
constexpr int16_t keyMenuCode = 93;
constexpr int16_t keyF5Code = 116;
constexpr int16_t keyF10Code = 121;
constexpr int16_t keyCtrlH = 472;
constexpr int16_t keyCtrlL = 476;
constexpr int32_t signalGoToLinkedDoc = 13;
// Signal kinds of the window's time buttons and of the font controls.
constexpr int32_t signalUndo = 927;
constexpr int32_t signalRedo = 928;
// The tool bar's "New Equation" while the text is edited: a new formula at the caret.
constexpr int32_t signalInsertEquation = 15;
constexpr int32_t signalInsertSymbol = 8;
constexpr int32_t signalWriteSymbol = 9;
constexpr int32_t fontKinds[] = {0, 4, 5, 6, 7, 31, 337, 441};
// Who sets the status bar's first text (the wrap width) and its second (caret and links).
constexpr int32_t statusWrapId = 1;
constexpr int32_t statusCaretId = 2;
// Pointer shapes: the default, the arrow over links and formulas, the I-beam over text.
constexpr int32_t cursorDefault = 0;
constexpr int32_t cursorArrow = -2;
constexpr int32_t cursorIBeam = -4;
// The margin that scrolling keeps around the caret.
constexpr double caretScrollMargin = 500;

bool before(int32_t l1, int32_t i1, int32_t l2, int32_t i2) { return l1 < l2 || (l1 == l2 && i1 < i2); }

// The text timeline when it records this text's edits, else none.
TvxQTimeReverter* timelineOf(const TrichDoc* doc) {
    TvxQTimeReverter& t = textTimeline();
    return t.isEditedText(doc) ? &t : nullptr;
}

// A step opened at the start of an edit and committed at its end (also when the edit throws).
class TstepScope {
public:
    TstepScope(TrichDoc* doc, void (TvxQTimeReverter::*begin)(), void (TvxQTimeReverter::*end)())
        : timeline(timelineOf(doc)), end(end) {
        if (timeline) (timeline->*begin)();
    }
    ~TstepScope() {
        if (timeline) (timeline->*end)();
    }
    TstepScope(const TstepScope&) = delete;
    TstepScope& operator=(const TstepScope&) = delete;
    TvxQTimeReverter* timeline;

private:
    void (TvxQTimeReverter::*end)();
};

// A delete key as one delete step of the time line: a selection is deleted alone; else, on a
// caret line, onLine deletes from it, given the step and the line count before.
template <class OnLine>
void deleteKeyStep(TrichDoc& doc, OnLine&& onLine) {
    TstepScope step(&doc, &TvxQTimeReverter::beginDelete, &TvxQTimeReverter::endDelete);
    const int32_t oldCount = doc.lineCount();
    if (doc.deleteSelection()) return doc.notifyLineCount(oldCount);
    if (TQLine* l = doc.line(doc.caretLine)) onLine(l, step, oldCount);
}

}  // namespace

bool TrichDoc::isSignificantAt(const TQLine& l, int32_t i) {
    if (l.charAt(i) != u' ') return true;
    const Tcatt* run = l.runCovering(i);
    return run && run->kind() != 0;
}

textMark TrichDoc::markBefore(int32_t lineIndex, int32_t index) const {
    textMark m;
    if (lines.count() == 0) return m;
    lineIndex = std::clamp(lineIndex, 0, lastLineIndex());
    bool seen = false;
    for (int32_t k = lineIndex; k >= 0; --k) {
        const TQLine* l = line(k);
        const int32_t from = k == lineIndex ? std::clamp(index, 0, l->charCount()) - 1 : l->lastIndex();
        for (int32_t j = from; j >= 0; --j) {
            if (isSignificantAt(*l, j)) {
                ++m.significant;
                seen = true;
            } else if (!seen) {
                ++m.blanks;
            }
        }
        if (k > 0 && !seen) ++m.lineEnds;
    }
    return m;
}

bool TrichDoc::findMarkCaret(const textMark& mark, int32_t& lineIndex, int32_t& index) const {
    lineIndex = -1;
    index = -2;
    if (mark.significant < 0 || mark.blanks < 0 || mark.lineEnds < 0) return false;
    if (lines.count() == 0) {
        if (mark.significant > 0) return false;
        lineIndex = index = 0;
        return true;
    }
    int32_t sig = mark.significant;
    int32_t k = 0;
    int32_t j = 0;
    while (sig > 0) {
        const TQLine* l = line(k);
        if (j >= l->charCount()) {
            if (k >= lastLineIndex()) return false;
            ++k;
            j = 0;
            continue;
        }
        if (isSignificantAt(*l, j)) --sig;
        ++j;
    }
    // The blanks and line ends after the last significant character, in text order; the walk
    // stops early at whatever the text no longer holds (re-wrapping moves line ends).
    int32_t blanks = mark.blanks;
    int32_t ends = mark.lineEnds;
    for (;;) {
        const TQLine* l = line(k);
        if (j < l->charCount()) {
            if (blanks > 0 && !isSignificantAt(*l, j)) {
                --blanks;
                ++j;
                continue;
            }
            break;
        }
        if (ends > 0 && k < lastLineIndex()) {
            --ends;
            ++k;
            j = 0;
            continue;
        }
        break;
    }
    lineIndex = k;
    index = j;
    return true;
}

void TrichDoc::addSelectionLines(std::vector<std::unique_ptr<TQLine>>& list) {
    if (!hasSelection()) return;
    int32_t l1 = 0, i1 = 0, l2 = 0, i2 = 0;
    selectionStart(l1, i1);
    selectionEnd(l2, i2);
    for (int32_t k = l1; k <= l2; ++k) {
        TQLine* l = line(k);
        if (!l) break;
        const int32_t from = k == l1 ? i1 : 0;
        const int32_t to = k == l2 ? i2 - 1 : l->lastIndex();
        auto copy = std::make_unique<TQLine>(nullptr);
        if (from > to) {
            // An empty piece (the selection starts at a line end or ends at a line start) keeps
            // the line's style.
            l->copyRange(*copy, l->charCount(), l->charCount() - 1);
        } else {
            l->copyRange(*copy, from, to);
        }
        list.push_back(std::move(copy));
    }
}

void TrichDoc::insertLines(std::vector<std::unique_ptr<TQLine>> newLines, bool keepEnd) {
    if (newLines.empty()) return;
    ensureLine();
    TQLine* caret = line(caretLine);
    const bool split = !(keepEnd && caretIndex == caret->charCount() && caretLine < lastLineIndex());
    TQLine* tail = nullptr;
    if (split) {
        tail = insertEmptyLine(caretLine + 1);
        caret->moveTailTo(caretIndex, *tail);
    }
    const int32_t n = static_cast<int32_t>(newLines.size());
    for (int32_t k = n - 1; k >= 0; --k) {
        TQLine* l = newLines[static_cast<size_t>(k)].release();
        l->host = this;
        l->expand();
        l->boxChanged = 1;
        lines.insert(caretLine + 1, l);
        l->layout();
    }
    TQLine* last = line(caretLine + n);
    int32_t endLine = caretLine + n - 1;
    int32_t endIndex = last->charCount();
    if (n == 1) endIndex += caret->charCount();
    caret->appendLine(line(caretLine + 1));
    if (tail) {
        TQLine* lastNow = line(endLine);
        lastNow->appendLine(tail);
    }
    invalidate(false);
    recalc();
    setCaret(endLine, endIndex);
}

void TrichDoc::captureLinePair(int32_t upper, TQActionData& data) {
    data.clear();
    TQLine* a = line(upper);
    if (!a) return;
    const int32_t lower = std::min(upper + 1, lastLineIndex());
    const int32_t cl = caretLine, ci = caretIndex, al = anchorLine, ai = anchorIndex, vl = activeLine,
                  vi = activeIndex;
    anchorLine = upper;
    anchorIndex = 0;
    activeLine = lower;
    activeIndex = line(lower)->charCount();
    if (hasSelection()) {
        data.captureSelection(*this);
    } else {
        // Two empty lines (or one): the pieces are the empty lines themselves.
        for (int32_t k = upper; k <= lower; ++k) {
            auto copy = std::make_unique<TQLine>(nullptr);
            line(k)->copyRange(*copy, 0, -1);
            data.lines.push_back(std::move(copy));
        }
    }
    caretLine = cl;
    caretIndex = ci;
    anchorLine = al;
    anchorIndex = ai;
    activeLine = vl;
    activeIndex = vi;
}

void TrichDoc::notifyLineCount(int32_t oldCount) {
    if (oldCount == lines.count()) return;
    if (TvxQ* q = ownerQ()) q->updateSize();
}

void TrichDoc::caretMoved() {
    // The caret stays inside the text.
    if (lines.count() == 0) return;
    caretLine = std::clamp(caretLine, 0, lastLineIndex());
    caretIndex = std::clamp(caretIndex, 0, line(caretLine)->charCount());
    scrollCaretIntoView();
    showCaretStatus(true, true);
}

// ---- The view and the status bar ----------------------------------------------------------------

namespace {

TdocWindow* windowOf(const TrichDoc& doc) {
    T2obj* host = doc.hostObject();
    return host ? host->view() : nullptr;
}

void setStatus(const TrichDoc& doc, const std::u16string& text, int32_t id) {
    TdocWindow* w = windowOf(doc);
    if (!w) return;
    if (text.empty())
        w->clearStatusOf(id);
    else
        w->showStatus(text, 0, id);
}

}  // namespace

bool TrichDoc::caretGeometryWorld(double& x, double& caretTop, double& caretBottom) {
    if (!caretGeometry(x, caretTop, caretBottom)) return false;
    // Text coordinates to the owner's, then through the signal's mapping to the world.
    x += left;
    caretTop += bottom();
    caretBottom += bottom();
    if (signal && signal->at) {
        double wx = 0, wy = 0;
        signal->at->transformXY(x, caretTop, wx, wy);
        double bx = 0, by = 0;
        signal->at->transformXY(x, caretBottom, bx, by);
        x = wx;
        caretTop = wy;
        caretBottom = by;
    }
    return true;
}

void TrichDoc::scrollCaretIntoView() {
    T2obj* host = hostObject();
    TdocView* v = host ? host->focView() : nullptr;
    if (!v) return;
    double x = 0, t = 0, b = 0;
    if (!caretGeometryWorld(x, t, b)) return;
    const TcoRect r = v->visibleWorldRect();
    const double w = r.right - r.left;
    const double h = r.top - r.bottom;
    double newLeft = r.left;
    double newTop = r.top;
    if (x < r.left)
        newLeft = std::max(x - caretScrollMargin, 0.0);
    else if (x > r.right)
        newLeft = x + caretScrollMargin - w;
    if (t > r.top)
        newTop = t + caretScrollMargin;
    else if (b < r.bottom)
        newTop = b - caretScrollMargin + h;
    if (newLeft == r.left && newTop == r.top) return;
    // The view's top-left corner moves.
    if (auto* fv = dynamic_cast<TfocView*>(v)) fv->scrollTo(TcoP{newLeft, newTop});
}

std::u16string TrichDoc::caretLinkStatus() const {
    auto linkAt = [this](int32_t l, int32_t i) -> const TLinkCatt* {
        const TQLine* ln = line(l);
        return ln ? dynamic_cast<const TLinkCatt*>(ln->runCovering(i)) : nullptr;
    };
    int32_t l1 = 0, i1 = 0, l2 = 0, i2 = 0;
    selectionStart(l1, i1);
    selectionEnd(l2, i2);
    if (hasSelection() && l1 == l2 && i2 == i1 + 1) {
        if (const TLinkCatt* link = linkAt(l1, i1)) {
            std::u16string s = u"On";
            switch (link->displayMode()) {
                case 1: s += u" [ T ]"; break;
                case 2: s += u" [ S ]"; break;
                case 3: s += u" [ TS ]"; break;
                default: break;
            }
            s += u" Link to:  ";
            if (const auto* f = dynamic_cast<const TnFocLink*>(link->link.get()); f && f->kind() != 0) s += f->caption();
            return s;
        }
    }
    if (hasSelection()) return {};
    if (caretIndex > 0 && linkAt(caretLine, caretIndex - 1)) return u"After Link";
    if (linkAt(caretLine, caretIndex)) return u"Before Link";
    return {};
}

std::u16string TrichDoc::wrapWidthStatus() const {
    if (!isWrapping()) return {};
    const long cm = std::lround(wrapWidth / (10 * TvxSysBase::unitsPerMm));
    const std::string s = "LB: " + std::to_string(cm) + " cm";
    return std::u16string(s.begin(), s.end());
}

void TrichDoc::showCaretStatus(bool showFont, bool showLink) {
    if (TdocWindow* w = windowOf(*this); !w || w->inPrintPreview()) return;
    // The window's font controls show the font that typing at the caret gives.
    if (showFont)
        if (T2obj* host = hostObject())
            if (TwindowControls* c = windowControlsOf(*host)) c->setPanelFont(typingFont(true));
    if (showLink) setStatus(*this, caretLinkStatus(), statusCaretId);
}

void TrichDoc::showWrapWidth() { setStatus(*this, wrapWidthStatus(), statusWrapId); }

// ---- The mouse ----------------------------------------------------------------------------------

void TrichDoc::caretFromPoint(TSL& s) {
    const TcoP p = s.getLocalPoint();
    ensureLine();
    setCaret(0, 0);
    const double ly = p.y - bottom();
    if (ly > line(0)->top) return;
    for (int32_t k = 0; k < lines.count(); ++k) {
        TQLine* l = line(k);
        if (ly <= l->top && ly >= l->bottom()) {
            setCaret(k, l->caretIndexAt(p.x - left));
            return;
        }
    }
    caretToEnd();
}

void TrichDoc::startSelection(TSL& s) {
    caretFromPoint(s);
    caretAffinity = 0;
    const TcoP p = s.getLocalPoint();
    int32_t li = -1, ri = -1;
    // A press on a link or formula that put the caret right after it selects it as one unit.
    if (hitRunAt(p.x, p.y, (1u << 1) | (1u << 3), false, li, ri) && li == caretLine && ri + 1 == caretIndex) {
        anchorLine = caretLine;
        anchorIndex = ri;
    }
}

bool TrichDoc::onMouseMove(TSL& s) {
    int32_t shape = cursorDefault;
    if (s.hitCode == hitTextEdit) {
        const TcoP p = s.getLocalPoint();
        int32_t li = -1, ri = -1;
        shape = hitRunAt(p.x, p.y, (1u << 1) | (1u << 3), false, li, ri) ? cursorArrow : cursorIBeam;
    }
    if (shape == screenCursor()) return false;
    setCursor(shape);
    return true;
}

void TrichDoc::onMouseDown(TSL& s) {
    startSelection(s);
    showCaretStatus(true, false);
    setStatus(*this, {}, statusCaretId);
    mode = modeDraggingSelection;
}

void TrichDoc::onDragSignal(TSL& s) {
    if (s.pointerAction == TSL::paMove) {
        // The active end follows the pointer; the anchor stays.
        const int32_t al = anchorLine, ai = anchorIndex;
        caretFromPoint(s);
        anchorLine = al;
        anchorIndex = ai;
        return;
    }
    if (s.pointerAction == TSL::paLeftUp) {
        showCaretStatus(true, true);
        mode = modeEditingText;
    }
}

void TrichDoc::onRightClick(TSL& s) {
    if (!hasSelection()) caretFromPoint(s);
    showMenu();
}

bool TrichDoc::canStepTime(int32_t direction) const {
    if (mode != modeEditingText && mode != modeTextPopup) return false;
    const TvxQTimeReverter* t = timelineOf(this);
    if (!t) return false;
    if (direction < 0) return t->canUndo();
    if (direction > 0) return t->canRedo();
    return true;
}

void TrichDoc::stepTime(int32_t direction) {
    TvxQTimeReverter* t = timelineOf(this);
    if (!t || direction == 0 || !canStepTime(direction)) return;
    if (direction < 0)
        t->undo();
    else
        t->redo();
    caretAffinity = 0;
    recalc();
}

void TrichDoc::onTextTimeChange(const TrevState& state) {
    if (!state.reset && !state.changed) return;
    if (state.reset) {
        timeButtons.pastHint = "Go into Past| Text Change";
        timeButtons.futureHint = "Go into Future| Text Change";
    }
    timeButtons.pastEnabled = state.canUndo;
    timeButtons.futureEnabled = state.canRedo;
}

bool TrichDoc::firstSelectedChar(int32_t& l, int32_t& i) const {
    selectionStart(l, i);
    if (const TQLine* ln = line(l); ln && i >= ln->charCount() && l < lastLineIndex()) {
        ++l;
        i = 0;
    }
    return hasSelection();
}

void TrichDoc::selectAll() {
    ensureLine();
    anchorLine = 0;
    anchorIndex = 0;
    activeLine = caretLine = lastLineIndex();
    activeIndex = caretIndex = line(caretLine)->charCount();
}

// The start is the end of the selection that comes first in the text, the active one only when it
// lies before the anchor; the end is the other.
bool TrichDoc::selectionStart(int32_t& l, int32_t& i) const {
    const bool activeFirst = before(activeLine, activeIndex, anchorLine, anchorIndex);
    l = activeFirst ? activeLine : anchorLine;
    i = activeFirst ? activeIndex : anchorIndex;
    return hasSelection();
}

bool TrichDoc::selectionEnd(int32_t& l, int32_t& i) const {
    const bool activeFirst = before(activeLine, activeIndex, anchorLine, anchorIndex);
    l = activeFirst ? anchorLine : activeLine;
    i = activeFirst ? anchorIndex : activeIndex;
    return hasSelection();
}

void TrichDoc::clearSelection() {
    anchorLine = activeLine = caretLine;
    anchorIndex = activeIndex = caretIndex;
}

bool TrichDoc::deleteSelection() {
    if (!hasSelection()) return false;
    int32_t l1 = 0, i1 = 0, l2 = 0, i2 = 0;
    selectionStart(l1, i1);
    selectionEnd(l2, i2);
    TQLine* first = line(l1);
    TQLine* last = line(l2);
    if (!first || !last) {
        clearSelection();
        return false;
    }
    if (TvxQTimeReverter* t = timelineOf(this)) t->captureDeletedSelection();
    if (l1 == l2) {
        first->deleteRange(i1, i2 - 1);
    } else {
        first->deleteRange(i1, first->lastIndex());
        last->deleteRange(0, i2 - 1);
        for (int32_t k = l2 - 1; k > l1; --k) deleteLine(k);
        first->appendLine(line(l1 + 1));
    }
    setCaret(l1, i1);
    if (isWrapping()) {
        if (caretLine < lastLineIndex()) fillLine(caretLine);
        if (caretLine + 1 < lastLineIndex()) fillLine(caretLine + 1);
        setCaret(l1, i1);
    }
    invalidate(false);
    recalc();
    return true;
}

void TrichDoc::typeChar(char16_t unit, char16_t unit2) {
    TstepScope step(this, &TvxQTimeReverter::beginInsert, &TvxQTimeReverter::endInsert);
    const int32_t oldCount = lines.count();
    deleteSelection();
    ensureLine();
    TQLine* l = line(caretLine);
    // The typed character takes the style of the character before the caret (after it at the
    // line's start, or with the caret bound to the next character).
    const Tcatt* style = nullptr;
    if (caretIndex > 0 && caretAffinity == 0) style = l->runCovering(caretIndex - 1);
    if (!style && caretIndex < l->charCount()) style = l->runCovering(caretIndex);
    if (!style && caretIndex > 0) style = l->runCovering(caretIndex - 1);
    if (style && style->kind() != 0) style = nullptr;  // links and formulas lend no style
    const TvxFont* font = style ? static_cast<const TvxFont*>(style) : &lastFont();
    const bool pair = unit2 != 0 && unit >= 0xD800 && unit <= 0xDBFF;
    const int32_t added = pair ? 2 : 1;
    l->insertChar(caretIndex, unit, font, pair ? unit2 : 0);
    if (step.timeline) step.timeline->captureInsertedChars(*l, caretIndex, caretIndex + added - 1);
    setCaret(caretLine, caretIndex + added);
    caretAffinity = 0;
    if (isWrapping()) {
        // The lines are stacked once, below, not also at the end of the breaking.
        TlayoutLockScope locked(layoutLock);
        breakLine(caretLine);
    }
    invalidate(false);
    recalc();
    notifyLineCount(oldCount);
    caretMoved();
}

void TrichDoc::splitLine() {
    deleteSelection();
    ensureLine();
    TQLine* l = line(caretLine);
    TQLine* next = insertEmptyLine(caretLine + 1);
    l->moveTailTo(caretIndex, *next);
    setCaret(caretLine + 1, 0);
    invalidate(false);
}

void TrichDoc::keyEnter() {
    TstepScope step(this, &TvxQTimeReverter::beginInsert, &TvxQTimeReverter::endInsert);
    const int32_t oldCount = lines.count();
    // Enter with a selection only deletes it.
    if (!deleteSelection()) {
        if (step.timeline) step.timeline->markSplit();
        splitLine();
        rewrapCaretLine();
        recalc();
    }
    notifyLineCount(oldCount);
    caretMoved();
}

void TrichDoc::keyBackspace() {
    deleteKeyStep(*this, [&](TQLine* l, TstepScope& step, int32_t oldCount) {
        if (caretIndex == 0) {
            if (caretLine == 0) return;
            TQLine* above = line(caretLine - 1);
            const int32_t at = above->charCount();
            setCaret(caretLine - 1, at);
            if (isWrapping()) {
                // Pulls words up only when the line above can take them: a hard line end stays.
                fillLine(caretLine);
                setCaret(caretLine, at);
            } else {
                // Joins the line to the one above.
                if (step.timeline) step.timeline->markJoin();
                above->appendLine(l);
            }
            invalidate(false);
            recalc();
            notifyLineCount(oldCount);
            caretAffinity = 0;
            caretMoved();
            return;
        }
        const int32_t from = std::max(0, l->prevCaretIndex(caretIndex));
        const Tcatt* run = l->runCovering(caretIndex - 1);
        if (run && run->kind() != 0 && !hasSelection()) {
            // A link or formula before the caret is selected first, then deleted.
            select(caretLine, caretIndex - 1, caretLine, caretIndex);
            return;
        }
        if (step.timeline) step.timeline->captureDeletedChars(*l, from, caretIndex - 1);
        l->deleteRange(from, caretIndex - 1);
        setCaret(caretLine, from);
        if (isWrapping()) {
            fillLine(caretLine);
            setCaret(caretLine, from);
        }
        invalidate(false);
        recalc();
        notifyLineCount(oldCount);
        caretAffinity = 0;
        caretMoved();
    });
}

void TrichDoc::keyDelete() {
    deleteKeyStep(*this, [&](TQLine* l, TstepScope& step, int32_t oldCount) {
        const int32_t at = caretIndex;
        if (caretIndex >= l->charCount()) {
            if (caretLine >= lastLineIndex()) return;
            if (!isWrapping() || l->chars.empty()) {
                if (step.timeline) step.timeline->markJoin();
                l->appendLine(line(caretLine + 1));
            } else if (l->indentedWidth() < wrapWidth) {
                if (l->endsWithBreak()) {
                    fillLine(caretLine);
                } else {
                    layoutLock = 1;
                    if (step.timeline) step.timeline->markJoin();
                    l->appendLine(line(caretLine + 1));
                    breakLine(caretLine);
                    fillLine(caretLine + 1);
                    layoutLock = 0;
                }
            }
            // A wrapped line that fills its width does not change.
        } else {
            const int32_t to = std::min(l->nextCaretIndex(caretIndex), l->charCount());
            if (step.timeline) step.timeline->captureDeletedChars(*l, caretIndex, to - 1);
            l->deleteRange(caretIndex, to - 1);
            if (isWrapping()) fillLine(caretLine);
        }
        setCaret(caretLine, at);
        invalidate(false);
        recalc();
        notifyLineCount(oldCount);
    });
}

namespace {

// Moves the caret to (l, i) and keeps the anchor when extending.
void moveCaret(TrichDoc& doc, int32_t l, int32_t i, bool extend) {
    const int32_t aLine = doc.anchorLine;
    const int32_t aIndex = doc.anchorIndex;
    doc.setCaret(l, i);
    if (extend) {
        doc.anchorLine = aLine;
        doc.anchorIndex = aIndex;
    }
}

// Left or right without extending: a selection collapses to its start, or its end, and the key
// does nothing more.
bool collapsedSelection(TrichDoc& doc, bool extend, bool toEnd) {
    if (extend || !doc.hasSelection()) return false;
    int32_t l = 0, i = 0;
    if (toEnd)
        doc.selectionEnd(l, i);
    else
        doc.selectionStart(l, i);
    doc.setCaret(l, i);
    return true;
}

}  // namespace

void TrichDoc::keyLeft(bool extend) {
    if (collapsedSelection(*this, extend, false)) return;
    TQLine* l = line(caretLine);
    if (!l) return;
    if (caretIndex == 0) {
        if (caretLine > 0) moveCaret(*this, caretLine - 1, line(caretLine - 1)->charCount(), extend);
        return;
    }
    moveCaret(*this, caretLine, std::max(0, l->prevCaretIndex(caretIndex)), extend);
}

void TrichDoc::keyRight(bool extend) {
    if (collapsedSelection(*this, extend, true)) return;
    TQLine* l = line(caretLine);
    if (!l) return;
    if (caretIndex >= l->charCount()) {
        if (caretLine < lastLineIndex()) moveCaret(*this, caretLine + 1, 0, extend);
        return;
    }
    moveCaret(*this, caretLine, std::min(l->charCount(), l->nextCaretIndex(caretIndex)), extend);
}

void TrichDoc::keyHome(bool extend) {
    moveCaret(*this, caretLine, 0, extend);
    caretAffinity = 1;
}

void TrichDoc::keyEnd(bool extend) {
    if (TQLine* l = line(caretLine)) moveCaret(*this, caretLine, l->charCount(), extend);
    caretAffinity = 0;
}

namespace {

// The baseline shifts of the runs before and after the caret (0 where there is none).
void shiftsAtCaret(const TrichDoc& doc, int32_t& shiftBefore, int32_t& shiftAfter) {
    shiftBefore = shiftAfter = 0;
    const TQLine* l = doc.line(doc.caretLine);
    if (!l) return;
    if (const Tcatt* r = doc.caretIndex > 0 ? l->runCovering(doc.caretIndex - 1) : nullptr) shiftBefore = r->baselineShift;
    if (const Tcatt* r = doc.caretIndex < l->charCount() ? l->runCovering(doc.caretIndex) : nullptr)
        shiftAfter = r->baselineShift;
}

// The caret to the line at the same x.
void caretToLine(TrichDoc& doc, int32_t target, bool extend) {
    TQLine* l = doc.line(target);
    if (!l) return;
    double x = 0, top = 0, bottom = 0;
    int32_t index = doc.caretIndex;
    if (doc.caretGeometry(x, top, bottom)) index = l->caretIndexAt(x);
    moveCaret(doc, target, std::clamp(index, 0, l->charCount()), extend);
}

}  // namespace

void TrichDoc::keyUp(bool extend) {
    int32_t b = 0, a = 0;
    shiftsAtCaret(*this, b, a);
    if (caretAffinity == 0 && a > b) {
        // Up into raised text at a run boundary only binds the caret to the next character.
        caretAffinity = 1;
        return;
    }
    caretAffinity = 0;
    if (caretLine > 0)
        caretToLine(*this, caretLine - 1, extend);
    else if (!extend)
        clearSelection();
}

void TrichDoc::keyDown(bool extend) {
    int32_t b = 0, a = 0;
    shiftsAtCaret(*this, b, a);
    if (caretAffinity == 0 && a < b) {
        caretAffinity = 1;
        return;
    }
    caretAffinity = 0;
    if (caretLine < lastLineIndex())
        caretToLine(*this, caretLine + 1, extend);
    else if (!extend)
        clearSelection();
}

bool TrichDoc::moveWord(int8_t direction) {
    const int32_t oldCount = lines.count();
    const int32_t l = caretLine;
    const int32_t old = caretIndex;
    bool moved = false;
    if (direction > 0) {
        moved = pushWordDown(l);
        setCaret(l, std::min(old, line(l)->charCount()));
    } else if (direction < 0) {
        moved = pullWordUp(l);
        const int32_t remaining = line(l)->charCount();
        setCaret(l, 2 * old >= remaining ? 0 : old);
    }
    caretAffinity = 0;
    notifyLineCount(oldCount);
    caretMoved();
    return moved;
}

void TrichDoc::keyF4() {
    // Manual line breaking only.
    if (isWrapping()) return;
    clearSelection();
    TQLine* l = line(caretLine);
    if (!l || l->chars.empty()) return;
    const int8_t direction = 2 * caretIndex >= l->charCount() ? 1 : -1;
    if (direction < 0 && caretLine == 0) return;
    TvxQTimeReverter* t = timelineOf(this);
    if (t) t->beginMoveWord(direction);
    bool moved = false;
    try {
        moved = moveWord(direction);
    } catch (...) {
        if (t) t->endMoveWord(false);
        throw;
    }
    if (t) t->endMoveWord(moved);
}

void TrichDoc::linkSettings() {
    int32_t l1 = 0, i1 = 0, l2 = 0, i2 = 0;
    selectionStart(l1, i1);
    selectionEnd(l2, i2);
    if (!hasSelection() || l1 != l2 || i2 != i1 + 1) return;
    TLinkCatt* run = linkRunAt(l1, i1);
    auto* link = run ? dynamic_cast<TnFocLink*>(run->link.get()) : nullptr;
    if (!link) return;
    // The settings are one link step of the text: the run before and after the dialog.
    TvxQTimeReverter* t = timelineOf(this);
    if (t) t->beginLinkEdit();
    std::u16string search;
    bool withSearch = false;
    try {
        withSearch = link->editSettings(search);
    } catch (...) {
        if (t) t->endLinkEdit();
        throw;
    }
    select(l1, i1, l1, i1 + 1);
    if (t) t->endLinkEdit();
    showCaretStatus(false, true);
    // "Find gates": the library picker searches the gates of the special doc.
    if (withSearch && objectUi().openLibraryPicker) {
        T2obj* host = hostObject();
        objectUi().openLibraryPicker(host ? host->focView() : nullptr, search);
    }
}

bool TrichDoc::applyFontSignalRecorded(const TSL& signal) {
    TvxQTimeReverter* t = timelineOf(this);
    if (!t) return applyFontSignal(signal);
    // The change reaches every run: the step keeps the whole text before and after.
    const int32_t cl = caretLine, ci = caretIndex;
    const int32_t oldCount = lines.count();
    selectAll();
    t->beginRestyle();
    bool changed = false;
    try {
        changed = applyFontSignal(signal);
    } catch (...) {
        t->setPending(nullptr);
        setCaret(cl, ci);
        throw;
    }
    selectAll();
    t->endRestyle();
    setCaret(cl, ci);
    notifyLineCount(oldCount);
    // A new font or size changes the text's measures: its owner takes them at once.
    if (TvxQ* q = ownerQ(); changed && q && oldCount == lines.count()) q->updateSize();
    caretMoved();
    return changed;
}

void TrichDoc::toggleCaretMode() { TQLine::caretMode = TQLine::caretMode == 0 ? 1 : 0; }

void TrichDoc::beginEdit(TSL& signal, bool atPointer) {
    this->signal = &signal;
    ensureLine();
    expandRuns();
    caretAffinity = 0;
    if (atPointer) {
        startSelection(signal);
        setCursor(cursorIBeam);
    } else {
        setCaret(0, 0);
    }
    caretMoved();
    showWrapWidth();
    mode = modeEditingText;
    endEditRequest = 0;
    signal.target = this;
}

void TrichDoc::endEdit() {
    if (mode != modeEditingText && mode != modeDraggingSelection) return;
    clearSelection();
    setStatus(*this, {}, statusWrapId);
    setStatus(*this, {}, statusCaretId);
    mode = modeTextIdle;
    invalidate(false);
    if (TvxQ* q = ownerQ()) q->finishEditing(false);
}

void TrichDoc::endEditOnRelease(bool changed) {
    mode = modeEditingText;
    if (changed) {
        // the formula's run measures again and its line re-wraps
        for (int32_t i = 0; i < lines.count(); ++i) {
            TQLine* l = line(i);
            for (int32_t k = 0; k < l->runs.count(); ++k)
                if (Tcatt* r = l->runs.run(k); r && r->kind() == 3 && static_cast<TMTCatt*>(r)->formula->dirty)
                    static_cast<TMTCatt*>(r)->afterEdit();
        }
    }
    invalidate(false);
}

void TrichDoc::u_actOnSignal(TSL& signal) {
    this->signal = &signal;
    if (mode == modeDraggingSelection) return onDragSignal(signal);
    if (mode == modeTextPopup) {
        if (handlePopupSignal(popup)) return;
        doMenuCmd(signal.subKind, signal.auxKind);
        releaseClosedPopup(popup);
        return;
    }
    if (mode != modeEditingText) return;
    // Leaving the text, a click elsewhere and the view's end-edit signals.
    constexpr int32_t endKinds[] = {338, 339, 467, 557};
    if (std::find(std::begin(endKinds), std::end(endKinds), signal.kind) != std::end(endKinds)) return endEdit();
    if (signal.keyEvent == 1 && (signal.keyCode == 9 || signal.keyCode == 27)) return endEdit();
    onEditSignal(signal);
}

bool TrichDoc::onEditKeyUp(TSL& signal) {
    if (signal.shiftState & TSL::ssAlt) return false;
    // A selected link shows as its symbol (S), its text with the symbol hidden (T) or both (2).
    if (selectedLink() && signal.noModifierKeys()) {
        switch (signal.keyCode) {
            case 'S': setLinkDisplay(2); return true;
            case 'T': setLinkDisplay(1); return true;
            case '2': setLinkDisplay(3); return true;
            default: break;
        }
    }
    // Space on a selected formula opens it.
    if (selectedSpecial(3) && (signal.keyCode == 32 || signal.char1 == 32)) {
        editFormula();
        return true;
    }
    return false;
}

bool TrichDoc::onEditSignal(TSL& signal) {
    if (signal.keyEvent == 0) {
        if (signal.kind == signalUndo || signal.kind == signalRedo) {
            stepTime(signal.kind == signalUndo ? -1 : 1);
            return true;
        }
        if (signal.kind == signalInsertEquation) {
            insertNewRun(3, true);
            return true;
        }
        if (signal.kind == signalGoToLinkedDoc) {
            goToLinkedDoc();
            return true;
        }
        // The symbol tools: kind 9 asks for the symbol at the caret (the selected character in
        // the typing font), kind 8 inserts their symbol.
        if (signal.kind == signalWriteSymbol || signal.kind == signalInsertSymbol) {
            if (auto* symbol = dynamic_cast<TsymbolPart*>(signal.object)) {
                if (signal.kind == signalWriteSymbol)
                    prepareSymbolDialog(*symbol);
                else
                    insertSymbolObject(*symbol, false);
            }
            return true;
        }
        if (signal.font && std::find(std::begin(fontKinds), std::end(fontKinds), signal.kind) != std::end(fontKinds)) {
            if (!refusesLinkFontSignal(signal)) applyFontSignalRecorded(signal);
            return true;
        }
        // The mouse: on the text it places the caret and selects; a press elsewhere ends the edit.
        const bool onText = signal.hitCode == hitTextEdit;
        switch (signal.pointerAction) {
            case TSL::paMove:
                return onMouseMove(signal);
            case TSL::paLeftDown:
                if (onText)
                    onMouseDown(signal);
                else
                    endEdit();
                return true;
            case TSL::paRightDown:
                if (!onText) return false;
                onRightClick(signal);
                return true;
            default:
                return false;
        }
    }
    if (signal.keyEvent == 2) return onEditKeyUp(signal);
    if (signal.keyEvent != 1) return false;
    const bool extend = signal.isShiftDown();
    if (signal.keyCode == keyMenuCode || (signal.keyCode == keyF10Code && extend)) {
        keyMenu();
        return true;
    }
    switch (signal.keyCode) {
        case keyBack:
            keyBackspace();
            return true;
        case keyReturn:
            keyEnter();
            return true;
        case keyEndCode:
            keyEnd(extend);
            return true;
        case keyHomeCode:
            keyHome(extend);
            return true;
        case keyLeftCode:
            keyLeft(extend);
            return true;
        case keyRightCode:
            keyRight(extend);
            return true;
        case keyDeleteCode:
            keyDelete();
            return true;
        case keyUpCode:
            keyUp(extend);
            return true;
        case keyDownCode:
            keyDown(extend);
            return true;
        case keyF4Code:
            keyF4();
            return true;
        case keyCtrlSpace:
            toggleCaretMode();
            setStatus(*this, TQLine::caretMode ? u"Grapheme Subcaret" : u"Regular Caret", statusCaretId);
            return true;
        case keyCtrlY:
            stepTime(1);
            return true;
        case keyCtrlF2:
            linkSettings();
            return true;
        case keyCtrlC:
            copyToClipboard();
            return true;
        case keyCtrlX:
            cutToClipboard();
            return true;
        case keyCtrlV:
            keyPaste();
            return true;
        case keyCtrlB:
            toggleBold();
            return true;
        case keyCtrlI:
            toggleItalic();
            return true;
        case keyCtrlH:
            toggleSuperscript();
            return true;
        case keyCtrlL:
            toggleSubscript();
            return true;
        case keyF5Code:
            resetFont();
            return true;
        case keyCtrlU:
            toggleUnderline();
            return true;
        case keyCtrl1:
            if (!isLinkText()) insertNewRun(1, true);
            return true;
        case keyCtrlM:
            insertNewRun(3, true);
            return true;
        case keyF2Code:
            goToLinkedDoc();
            return true;
        case keyF7Code:
            keyToggleWrap();
            return true;
        case keyF9Code:
            showWrapDialog();
            return true;
        case keyCtrlZ:
            // Ctrl+Shift+Z is not undo.
            if (!extend) stepTime(-1);
            return true;
        default:
            break;
    }
    if (signal.char1 == 0) return false;
    // Typing does not replace a selected link or formula.
    if (hasSelection() && signal.noModifierKeys()) {
        int32_t l = 0, i = 0, l2 = 0, i2 = 0;
        selectionStart(l, i);
        selectionEnd(l2, i2);
        const TQLine* ln = line(l);
        const Tcatt* run = ln && l == l2 && i2 == i + 1 ? ln->runCovering(i) : nullptr;
        if (run && run->kind() != 0) return true;
    }
    typeChar(static_cast<char16_t>(signal.char1), static_cast<char16_t>(signal.char2));
    return true;
}

}  // namespace trevix
