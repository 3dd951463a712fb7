// In-place editing of rich text: the caret by caret stops, the selection, typing, line splits
// and joins.
#include <algorithm>

#include "trevix/canvas/vxSignal.h"
#include "trevix/text/vxCatt.h"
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
constexpr int16_t keyRightCode = 39;
constexpr int16_t keyDeleteCode = 46;
constexpr int16_t keyCtrlSpace = 432;

bool before(int32_t l1, int32_t i1, int32_t l2, int32_t i2) { return l1 < l2 || (l1 == l2 && i1 < i2); }

}  // namespace

bool TrichDoc::selectionStart(int32_t& l, int32_t& i) const {
    if (before(activeLine, activeIndex, anchorLine, anchorIndex)) {
        l = activeLine;
        i = activeIndex;
    } else {
        l = anchorLine;
        i = anchorIndex;
    }
    return hasSelection();
}

bool TrichDoc::selectionEnd(int32_t& l, int32_t& i) const {
    if (before(activeLine, activeIndex, anchorLine, anchorIndex)) {
        l = anchorLine;
        i = anchorIndex;
    } else {
        l = activeLine;
        i = activeIndex;
    }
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
    if (l1 == l2) {
        first->deleteRange(i1, i2 - 1);
    } else {
        first->deleteRange(i1, first->lastIndex());
        last->deleteRange(0, i2 - 1);
        for (int32_t k = l2 - 1; k > l1; --k) deleteLine(k);
        first->appendLine(line(l1 + 1));
    }
    setCaret(l1, i1);
    invalidate(false);
    return true;
}

void TrichDoc::typeChar(char16_t unit, char16_t unit2) {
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
    l->insertChar(caretIndex, unit, font, pair ? unit2 : 0);
    setCaret(caretLine, caretIndex + (pair ? 2 : 1));
    invalidate(false);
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

void TrichDoc::keyBackspace() {
    if (deleteSelection()) return;
    TQLine* l = line(caretLine);
    if (!l) return;
    if (caretIndex == 0) {
        if (caretLine == 0) return;
        // Joins the line to the one above.
        TQLine* above = line(caretLine - 1);
        const int32_t at = above->charCount();
        above->appendLine(l);
        setCaret(caretLine - 1, at);
        invalidate(false);
        return;
    }
    const int32_t from = std::max(0, l->prevCaretIndex(caretIndex));
    const Tcatt* run = l->runCovering(caretIndex - 1);
    if (run && run->kind() != 0 && !hasSelection()) {
        // A link or formula before the caret is selected first, then deleted.
        select(caretLine, caretIndex - 1, caretLine, caretIndex);
        return;
    }
    l->deleteRange(from, caretIndex - 1);
    setCaret(caretLine, from);
    invalidate(false);
}

void TrichDoc::keyDelete() {
    if (deleteSelection()) return;
    TQLine* l = line(caretLine);
    if (!l) return;
    if (caretIndex >= l->charCount()) {
        if (caretLine >= lastLineIndex()) return;
        l->appendLine(line(caretLine + 1));
        invalidate(false);
        return;
    }
    const int32_t to = std::min(l->nextCaretIndex(caretIndex), l->charCount());
    l->deleteRange(caretIndex, to - 1);
    setCaret(caretLine, caretIndex);
    invalidate(false);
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

}  // namespace

void TrichDoc::keyLeft(bool extend) {
    if (!extend && hasSelection()) {
        int32_t l = 0, i = 0;
        selectionStart(l, i);
        setCaret(l, i);
        return;
    }
    TQLine* l = line(caretLine);
    if (!l) return;
    if (caretIndex == 0) {
        if (caretLine > 0) moveCaret(*this, caretLine - 1, line(caretLine - 1)->charCount(), extend);
        return;
    }
    moveCaret(*this, caretLine, std::max(0, l->prevCaretIndex(caretIndex)), extend);
}

void TrichDoc::keyRight(bool extend) {
    if (!extend && hasSelection()) {
        int32_t l = 0, i = 0;
        selectionEnd(l, i);
        setCaret(l, i);
        return;
    }
    TQLine* l = line(caretLine);
    if (!l) return;
    if (caretIndex >= l->charCount()) {
        if (caretLine < lastLineIndex()) moveCaret(*this, caretLine + 1, 0, extend);
        return;
    }
    moveCaret(*this, caretLine, std::min(l->charCount(), l->nextCaretIndex(caretIndex)), extend);
}

void TrichDoc::keyHome(bool extend) { moveCaret(*this, caretLine, 0, extend); }

void TrichDoc::keyEnd(bool extend) {
    if (TQLine* l = line(caretLine)) moveCaret(*this, caretLine, l->charCount(), extend);
}

void TrichDoc::toggleCaretMode() { TQLine::caretMode = TQLine::caretMode == 0 ? 1 : 0; }

void TrichDoc::beginEdit(TSL& signal) {
    ensureLine();
    setCaret(0, 0);
    caretAffinity = 0;
    mode = modeEditingText;
    endEditRequest = 0;
    signal.target = this;
}

void TrichDoc::endEdit() {
    if (mode != modeEditingText) return;
    clearSelection();
    mode = modeTextIdle;
    invalidate(false);
    if (TvxQ* q = ownerQ()) q->finishEditing(false);
}

void TrichDoc::u_actOnSignal(TSL& signal) {
    if (mode != modeEditingText) return;
    // Leaving the text, a click elsewhere and the view's end-edit signals.
    constexpr int32_t endKinds[] = {338, 339, 467, 557};
    if (std::find(std::begin(endKinds), std::end(endKinds), signal.kind) != std::end(endKinds)) return endEdit();
    if (signal.keyEvent == 1 && (signal.keyCode == 9 || signal.keyCode == 27)) return endEdit();
    onEditSignal(signal);
}

bool TrichDoc::onEditSignal(TSL& signal) {
    if (signal.keyEvent != 1) return false;
    const bool extend = signal.isShiftDown();
    switch (signal.keyCode) {
        case keyBack:
            keyBackspace();
            return true;
        case keyReturn:
            splitLine();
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
        case keyCtrlSpace:
            toggleCaretMode();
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
