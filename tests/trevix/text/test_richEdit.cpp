// In-place editing by synthetic key signals: caret stops, selection, typing, splits and joins.
#include <gtest/gtest.h>

#include "trevix/text/textTestSupport.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/docStandIns.h"
#include "trevix/model/modelTestSupport.h"
#include "trevix/model/vxFocus.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/text/vxCatt.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxRichDoc.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxTextInit.h"

namespace trevix::testing {

namespace {

class TrichEdit : public TcaretText {
public:
    // A text of lines, caret at (line, index).
    std::unique_ptr<TrichDoc> text(std::initializer_list<std::u16string> lines, int32_t l, int32_t i) {
        auto r = std::make_unique<TrichDoc>(nullptr);
        TvxFont f;
        f.size = 10 * TvxSysBase::unitsPerPt;
        for (const std::u16string& s : lines) r->appendLineChars(s, &f);
        r->setCaret(l, i);
        return r;
    }

    TSL sl{nullptr};
    void key(TrichDoc& r, int16_t code, bool shift = false) {
        sl.keyEvent = 1;
        sl.keyCode = code;
        sl.char1 = 0;
        sl.char2 = 0;
        sl.shiftState = shift ? TSL::ssShift : 0;
        r.onEditSignal(sl);
    }
    void type(TrichDoc& r, char16_t c, char16_t c2 = 0) {
        sl.keyEvent = 1;
        sl.keyCode = 0;
        sl.char1 = static_cast<int16_t>(c);
        sl.char2 = static_cast<int16_t>(c2);
        sl.shiftState = 0;
        r.onEditSignal(sl);
    }
};

}  // namespace

TEST_F(TrichEdit, TheCaretStopsByGraphemeOrByCodePoint) {
    // "e" and a combining acute: one stop in caret mode 0, two in the sub-caret mode.
    auto r = text({u"ae\u0301"}, 0, 3);
    key(*r, 37);
    EXPECT_EQ(r->caretIndex, 1);
    key(*r, 432);  // Ctrl+Space
    EXPECT_EQ(TQLine::caretMode, 1);
    r->setCaret(0, 3);
    key(*r, 37);
    EXPECT_EQ(r->caretIndex, 2);
    // A surrogate pair stays together in both modes.
    auto p = text({u"x"}, 0, 1);
    type(*p, 0xD83D, 0xDE00);
    EXPECT_EQ(lineTexts(*p), u"x\U0001F600");
    EXPECT_EQ(p->caretIndex, 3);
    key(*p, 37);
    EXPECT_EQ(p->caretIndex, 1);
    key(*p, 39);
    EXPECT_EQ(p->caretIndex, 3);
    key(*p, 8);
    EXPECT_EQ(lineTexts(*p), u"x");
}

TEST_F(TrichEdit, KeysTable) {
    struct Tcase {
        const char* name;
        std::initializer_list<std::u16string> lines;
        int32_t line, index;
        std::function<void(TrichEdit&, TrichDoc&)> act;
        std::u16string result;
        int32_t caretLine, caretIndex;
    };
    const Tcase cases[] = {
        {"typing", {u"ac"}, 0, 1, [](TrichEdit& t, TrichDoc& r) { t.type(r, u'b'); }, u"abc", 0, 2},
        {"enter splits", {u"abcd"}, 0, 2, [](TrichEdit& t, TrichDoc& r) { t.key(r, 13); }, u"ab|cd", 1, 0},
        {"enter with a selection only deletes it",
         {u"abcd"},
         0,
         1,
         [](TrichEdit& t, TrichDoc& r) {
             t.key(r, 39, true);
             t.key(r, 39, true);
             t.key(r, 13);
         },
         u"ad",
         0,
         1},
        {"backspace joins", {u"ab", u"cd"}, 1, 0, [](TrichEdit& t, TrichDoc& r) { t.key(r, 8); }, u"abcd", 0, 2},
        {"delete joins", {u"ab", u"cd"}, 0, 2, [](TrichEdit& t, TrichDoc& r) { t.key(r, 46); }, u"abcd", 0, 2},
        {"delete", {u"abc"}, 0, 1, [](TrichEdit& t, TrichDoc& r) { t.key(r, 46); }, u"ac", 0, 1},
        {"home and end", {u"abc"}, 0, 1,
         [](TrichEdit& t, TrichDoc& r) {
             t.key(r, 35);
             t.type(r, u'x');
             t.key(r, 36);
             t.type(r, u'y');
         },
         u"yabcx", 0, 1},
        {"a selection over lines is typed over",
         {u"abc", u"def", u"ghi"},
         0,
         1,
         [](TrichEdit& t, TrichDoc& r) {
             r.select(0, 1, 2, 2);
             t.type(r, u'-');
         },
         u"a-i",
         0,
         2},
        {"left at a line start goes up", {u"ab", u"c"}, 1, 0,
         [](TrichEdit& t, TrichDoc& r) {
             t.key(r, 37);
             t.type(r, u'x');
         },
         u"abx|c", 0, 3},
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = text(c.lines, c.line, c.index);
        c.act(*this, *r);
        EXPECT_EQ(lineTexts(*r), c.result);
        EXPECT_EQ(r->caretLine, c.caretLine);
        EXPECT_EQ(r->caretIndex, c.caretIndex);
        EXPECT_FALSE(r->hasSelection());
    }
}

TEST_F(TrichEdit, ALinkIsSelectedBeforeItIsDeletedAndIsNotTypedOver) {
    auto r = text({u"ab"}, 0, 2);
    TvxFont f;
    f.size = 10 * TvxSysBase::unitsPerPt;
    const std::u16string caption = u"site";
    r->line(0)->appendLink(&caption, u"https://example.org", f);
    r->setCaret(0, 3);
    key(*r, 8);
    EXPECT_TRUE(r->hasSelection());
    EXPECT_EQ(r->line(0)->charCount(), 3);
    type(*r, u'z');  // swallowed
    EXPECT_EQ(r->line(0)->charCount(), 3);
    key(*r, 8);
    EXPECT_EQ(lineTexts(*r), u"ab");
    // The split keeps the runs: a link moved to the next line is still a link.
    r->line(0)->appendLink(&caption, u"https://example.org", f);
    // The link run's place: its rectangle lies on its line, right of the text before it; a
    // place without a link run has none.
    r->relayoutAll();
    TcoRect box;
    ASSERT_TRUE(r->linkRunRect(0, 2, box));
    double x = 0, top = 0, bottom = 0;
    r->setCaret(0, 2);
    ASSERT_TRUE(r->caretGeometry(x, top, bottom));
    EXPECT_DOUBLE_EQ(box.left, r->left + x);
    EXPECT_GT(box.right, box.left);
    EXPECT_DOUBLE_EQ(box.top, r->bottom() + top);
    EXPECT_FALSE(r->linkRunRect(0, 1, box));
    EXPECT_FALSE(r->linkRunRect(5, 0, box));
    r->setCaret(0, 1);
    key(*r, 13);
    ASSERT_EQ(r->lineCount(), 2);
    EXPECT_EQ(r->line(1)->runCovering(1)->kind(), 1);
}

TEST_F(TrichEdit, UpAndDownFirstMoveIntoRaisedOrLoweredText) {
    TvxFont plain;
    plain.size = 10 * TvxSysBase::unitsPerPt;
    TvxFont sup;
    sup.size = plain.size;
    sup.baselineShift = 50;
    TvxFont sub;
    sub.size = plain.size;
    sub.baselineShift = -25;
    auto r = text({u"ab"}, 0, 0);
    r->appendToLastLine(u"cd", &sup);
    r->appendLineChars(u"ef", &plain);
    r->appendToLastLine(u"gh", &sub);
    r->expandRuns();
    r->relayoutAll();
    // Up at the boundary before the superscript only binds the caret to it.
    r->setCaret(0, 2);
    key(*r, 38);
    EXPECT_EQ(r->caretAffinity, 1);
    EXPECT_EQ(r->caretIndex, 2);
    type(*r, u'x');  // typed in the raised style
    EXPECT_EQ(r->line(0)->runCovering(2)->baselineShift, 50);
    // On the first line a second Up stays; Down goes to the next line at the same x.
    r->setCaret(0, 0);
    key(*r, 38);
    EXPECT_EQ(r->caretLine, 0);
    key(*r, 40);
    EXPECT_EQ(r->caretLine, 1);
    EXPECT_EQ(r->caretIndex, 0);
    // Down at the boundary before the subscript only binds the caret.
    r->setCaret(1, 2);
    r->caretAffinity = 0;
    key(*r, 40);
    EXPECT_EQ(r->caretAffinity, 1);
    EXPECT_EQ(r->caretLine, 1);
    key(*r, 38);
    EXPECT_EQ(r->caretLine, 0);
}

TEST_F(TrichEdit, BackspaceAfterAHardLineEndWhileWrappingOnlyMovesTheCaret) {
    auto r = text({u"ab", u"cd"}, 1, 0);
    r->setWrapWidth(100000);
    ASSERT_EQ(lineTexts(*r), u"ab|cd");
    r->setCaret(1, 0);
    key(*r, 8);
    EXPECT_EQ(lineTexts(*r), u"ab|cd");
    EXPECT_EQ(r->caretLine, 0);
    EXPECT_EQ(r->caretIndex, 2);
}

TEST_F(TrichEdit, F4MovesAWordAcrossAManualLineEnd) {
    auto r = text({u"one two", u"three"}, 0, 7);
    key(*r, 115);  // the caret in the line's second half: the last word goes down
    EXPECT_EQ(lineTexts(*r), u"one |two three");
    EXPECT_EQ(r->caretLine, 0);
    r->setCaret(1, 0);
    key(*r, 115);  // first half: the first word goes up
    EXPECT_EQ(lineTexts(*r).substr(0, 7), u"one two");
    r->setWrapWidth(100000);
    const std::u16string wrapped = lineTexts(*r);
    r->setCaret(0, 1);
    key(*r, 115);  // nothing while wrapping
    EXPECT_EQ(lineTexts(*r), wrapped);
}

namespace {

// A doc whose window records its status texts and whose view its scrolls.
class TwindowedDoc : public Tfocus {
public:
    mutable TtestWindow win{1};
    TdocView* docView(bool) const override { return &win.master; }
    TdocWindow* window(bool) const override { return &win; }
};

}  // namespace

TEST_F(TrichEdit, TheMousePlacesTheCaretSelectsAndEndsTheEdit) {
    TwindowedDoc doc;
    Tbitem* item = nullptr;
    TvxQ* q = addTextItem(doc, "x", item);
    ASSERT_NE(q, nullptr);
    TrichDoc& r = *q->richText;
    r.clearLines();
    TvxFont f;
    f.size = 10 * TvxSysBase::unitsPerPt;
    r.appendLineChars(u"abc", &f);
    r.appendLineChars(u"def", &f);
    const std::u16string caption = u"site";
    r.line(1)->appendLink(&caption, u"https://example.org", f);
    doc.win.master.visible = TcoRect{-1e6, 1e6, 1e6, -1e6, true};
    ASSERT_TRUE(q->startEditing(sl, false, true));
    // The pointer at a caret place, in the owner's coordinates.
    auto at = [&](int32_t l, int32_t i, uint8_t action, int32_t hit = hitTextEdit) {
        r.recalc();
        const int32_t cl = r.caretLine, ci = r.caretIndex, al = r.anchorLine, ai = r.anchorIndex;
        r.caretLine = l;
        r.caretIndex = i;
        double x = 0, t = 0, b = 0;
        ASSERT_TRUE(r.caretGeometry(x, t, b));
        r.caretLine = cl;
        r.caretIndex = ci;
        r.anchorLine = al;
        r.anchorIndex = ai;
        sl.keyEvent = 0;
        sl.keyCode = 0;
        sl.char1 = 0;
        sl.kind = TSL::noKind;
        sl.setPoint(x + r.left, (t + b) / 2 + r.bottom());
        sl.local = sl.world;
        sl.hitCode = hit;
        sl.pointerAction = action;
        r.u_actOnSignal(sl);
    };
    auto selection = [&] {
        int32_t l1 = 0, i1 = 0, l2 = 0, i2 = 0;
        r.selectionStart(l1, i1);
        r.selectionEnd(l2, i2);
        return std::vector<int32_t>{l1, i1, l2, i2};
    };
    at(0, 1, TSL::paLeftDown);
    EXPECT_EQ(r.mode, modeDraggingSelection);
    at(1, 2, TSL::paMove);
    at(1, 2, TSL::paLeftUp);
    EXPECT_EQ(r.mode, modeEditingText);
    EXPECT_EQ(selection(), (std::vector<int32_t>{0, 1, 1, 2}));
    // A right click keeps the selection; without one it moves the caret.
    at(0, 3, TSL::paRightDown);
    EXPECT_EQ(selection(), (std::vector<int32_t>{0, 1, 1, 2}));
    type(r, u'X');
    EXPECT_EQ(lineTexts(r), u"aXf ");
    at(0, 1, TSL::paRightDown);
    EXPECT_EQ(r.caretIndex, 1);
    // A press that lands right after a link selects the link; the status names it.
    at(0, 4, TSL::paLeftDown);
    at(0, 4, TSL::paLeftUp);
    EXPECT_EQ(selection(), (std::vector<int32_t>{0, 3, 0, 4}));
    ASSERT_FALSE(doc.win.status.empty());
    EXPECT_EQ(doc.win.status.back().substr(0, 19), u"On [ S ] Link to:  ");
    EXPECT_GT(doc.win.status.back().size(), 19u);  // the link's caption follows
    r.setCaret(0, 3);
    EXPECT_EQ(r.caretLinkStatus(), u"Before Link");
    r.setCaret(0, 4);
    EXPECT_EQ(r.caretLinkStatus(), u"After Link");
    // The pointer shape: an arrow over the link, the I-beam over text, the default elsewhere.
    at(0, 1, TSL::paMove);
    EXPECT_EQ(screenCursor(), -4);
    at(0, 3, TSL::paMove, 0);
    EXPECT_EQ(screenCursor(), 0);
    // The sub-caret and the wrap width show in the status bar.
    key(r, 432);
    EXPECT_EQ(doc.win.status.back(), u"Grapheme Subcaret");
    key(r, 432);
    EXPECT_EQ(doc.win.status.back(), u"Regular Caret");
    r.wrapWidth = static_cast<float>(120 * TvxSysBase::unitsPerMm);
    EXPECT_EQ(r.wrapWidthStatus(), u"LB: 12 cm");
    r.wrapWidth = -1;
    EXPECT_EQ(r.wrapWidthStatus(), u"");
    // A caret outside the visible area scrolls the view; inside it does not.
    doc.win.master.calls.clear();
    type(r, u'y');
    EXPECT_TRUE(doc.win.master.calls.empty());
    doc.win.master.visible = TcoRect{1e5, 2e5, 2e5, 1e5, true};
    type(r, u'z');
    EXPECT_EQ(doc.win.master.calls, std::vector<std::string>{"scrollTo"});
    // A press outside the text ends the edit.
    at(0, 0, TSL::paLeftDown, 0);
    EXPECT_FALSE(q->isEditing());
}

TEST_F(TrichEdit, AQuantityEditedInPlaceTakesTheViewsSignalsUntilEscape) {
    TvxQ q(nullptr);
    q.setWideText(u"kg", nullptr);
    ASSERT_TRUE(q.startEditing(sl, false, true));
    ASSERT_EQ(sl.target, q.richText.get());
    auto send = [&] { q.richText->u_actOnSignal(sl); };
    for (char16_t c : std::u16string(u"12 ")) {
        sl.keyEvent = 1;
        sl.keyCode = 0;
        sl.char1 = static_cast<int16_t>(c);
        sl.shiftState = 0;
        send();
    }
    sl.char1 = 0;
    sl.keyCode = 27;
    send();
    EXPECT_FALSE(q.isEditing());
    EXPECT_EQ(q.plainText(), u"12 kg");
    // Signals after the edit are not typed.
    sl.keyCode = 0;
    sl.char1 = u'x';
    send();
    EXPECT_EQ(q.plainText(), u"12 kg");
}

}  // namespace trevix::testing
