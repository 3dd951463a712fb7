// The steps of in-place text editing and their timeline. While a quantity's rich text is edited,
// every change is one step on the one text timeline: typing, Enter and inserted runs are insert
// steps; Backspace, Delete and cut are delete steps; a font change of the selection is a restyle
// step; a formula's editor and the link settings record formula and link steps; F4 records a
// word move.
//
// A step keeps no line or character indexes: the text re-wraps after every change. Its place is
// a textMark (counted in significant characters, blanks and line ends from the start of the
// text) and its text is copies of lines.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "trevix/foundation/vxChangeFinder.h"
#include "trevix/text/vxRichDoc.h"
#include "trevix/text/vxTimeReverter.h"

namespace trevix {

class TnFocLink;
class TvxQ;
class TQLine;
class TvxFile;

// The text of one side of a step: copies of lines in text order; the first may be a part of a
// line.
class TQActionData : public TObject {
public:
    TQActionData() = default;
    ~TQActionData() override;
    TQActionData(const TQActionData&) = delete;
    TQActionData& operator=(const TQActionData&) = delete;

    int32_t count() const { return static_cast<int32_t>(lines.size()); }
    bool empty() const { return lines.empty(); }
    TQLine* line(int32_t i) const { return lines[static_cast<size_t>(i)].get(); }
    void clear();
    // Every line in order, through the line's own writer (only ever compared, never stored).
    void writeTo(TvxFile& f) const;
    // A copy of every line for the text, each marked for measuring.
    std::vector<std::unique_ptr<TQLine>> cloneLines(TrichDoc* host) const;
    // How much text the lines span (computed once).
    const textMark& computeExtent(bool hardLineEnds = true);
    // The run of the first line's first character, and whether it is of the kind.
    bool firstRunIs(int32_t kind, Tcatt*& run) const;

    // The selection of the text, or characters first..last of one of its lines.
    void captureSelection(TrichDoc& text);
    void captureChars(TQLine& l, int32_t first, int32_t last);

    std::vector<std::unique_ptr<TQLine>> lines;
    textMark extent{0, -1, 0, 0};
    uint8_t partial = 0;  // text of the same line follows the captured text
};

class TvxQAction : public TrevAction {
public:
    std::unique_ptr<TrevAction> create() const override { return std::make_unique<TvxQAction>(); }
    bool significant() const override;

    TrichDoc* text() const;
    // The two positions that the data spans from dataPos; "QAction.dataPos" when lost.
    void findData(TQActionData& data, int32_t& l1, int32_t& i1, int32_t& l2, int32_t& i2);
    void removeData(TQActionData& data);
    void insertData(TQActionData& data);
    void splitAtPos();
    void joinAtPos();
    // Takes out one text and puts the other in its place.
    void swapData(TQActionData& out, TQActionData& in);
    // A reused step starts as a new one.
    virtual void clearStep();

    TvxQ* quantity = nullptr;  // not owned
    textMark dataPos;
    TQActionData before;
    TQActionData after;
    uint8_t joinedLine = 0;
    uint8_t splitLine = 0;
};

class TdelTextAction : public TvxQAction {
public:
    std::unique_ptr<TrevAction> create() const override { return std::make_unique<TdelTextAction>(); }
    void undo() override;
    void redo() override;
};

class TinsTextAction : public TvxQAction {
public:
    std::unique_ptr<TrevAction> create() const override { return std::make_unique<TinsTextAction>(); }
    void undo() override;
    void redo() override;
};

// Restyle, formula and link steps exchange the text before and after.
class TreStyleTextAction : public TvxQAction {
public:
    std::unique_ptr<TrevAction> create() const override { return std::make_unique<TreStyleTextAction>(); }
    void undo() override;
    void redo() override;
    bool significant() const override;
};

class TmtDocEditAction : public TreStyleTextAction {
public:
    std::unique_ptr<TrevAction> create() const override { return std::make_unique<TmtDocEditAction>(); }
    bool significant() const override;
};

class TLinkCattEditAction : public TreStyleTextAction {
public:
    std::unique_ptr<TrevAction> create() const override { return std::make_unique<TLinkCattEditAction>(); }
};

class TmoveWordAction : public TvxQAction {
public:
    std::unique_ptr<TrevAction> create() const override { return std::make_unique<TmoveWordAction>(); }
    void undo() override;
    void redo() override;
    bool significant() const override { return direction != 0; }
    void clearStep() override;

    int8_t direction = 0;
    int32_t upperLine = 0;  // not kept: the upper of the two lines while the move is recorded
};

// Compares two captured texts byte by byte.
class TvxQChangeFinder : public TchangeFinder {
public:
    void writeSnapshot(TObject* obj, TvxFile& file) override;
};

// Whether two captured texts hold the same characters and runs.
bool sameActionData(const TQActionData& a, const TQActionData& b);

// The timeline of the text being edited in place.
class TvxQTimeReverter : public TtimeReverter {
public:
    void bind(TvxQ* q);
    void unbind();
    TrichDoc* text() const;
    bool isEditedText(const TrichDoc* t) const { return t && text() == t; }

    template <class T>
    T* pendingAs() const {
        return pending && typeid(*pending) == typeid(T) ? static_cast<T*>(pending.get()) : nullptr;
    }
    TvxQAction* pendingInsertOrDelete() const;

    void beginDelete();
    void endDelete() { commitIf<TdelTextAction>(); }
    void captureDeletedSelection();
    void captureDeletedChars(TQLine& l, int32_t first, int32_t last);
    void markJoin();
    void beginInsert();
    void endInsert() { commitIf<TinsTextAction>(); }
    void captureInsertedChars(TQLine& l, int32_t first, int32_t last);
    void captureInsertedRange(const textMark& start, const textMark& end);
    void markSplit();
    void beginRestyle();
    void endRestyle();
    void beginFormulaEdit();
    void endFormulaEdit();
    void beginLinkEdit();
    void endLinkEdit();
    void beginMoveWord(int8_t direction);
    void endMoveWord(bool moved);

    TvxQ* quantity = nullptr;  // not owned

private:

    template <class T>
    T* beginStep();
    template <class T>
    void commitIf() {
        if (pendingAs<T>()) commit();
    }
    // The selection into the data of a pending step of exactly class T.
    template <class T>
    void captureSelectionAfter();
};

// The one text timeline and change finder of the program.
TvxQTimeReverter& textTimeline();
TvxQChangeFinder& textChangeFinder();

}  // namespace trevix
