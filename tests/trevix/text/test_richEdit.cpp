// In-place editing by synthetic key signals: caret stops, selection, typing, splits and joins.
#include <gtest/gtest.h>

#include "trevix/canvas/vxSignal.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/modelTestSupport.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/text/vxCatt.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxRichDoc.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxTextInit.h"

namespace trevix::testing {

namespace {

class TrichEdit : public ::testing::Test {
public:
    void SetUp() override {
        installModel();
        installShapes();
        installText();
        TQLine::caretMode = 0;
    }
    void TearDown() override {
        TQLine::caretMode = 0;
        freeDeferredObjects();
    }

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
    static std::u16string all(const TrichDoc& r) {
        std::u16string s;
        for (int32_t k = 0; k < r.lineCount(); ++k) {
            if (k) s += u'|';
            s += r.line(k)->chars;
        }
        return s;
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
    EXPECT_EQ(all(*p), u"x\U0001F600");
    EXPECT_EQ(p->caretIndex, 3);
    key(*p, 37);
    EXPECT_EQ(p->caretIndex, 1);
    key(*p, 39);
    EXPECT_EQ(p->caretIndex, 3);
    key(*p, 8);
    EXPECT_EQ(all(*p), u"x");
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
        EXPECT_EQ(all(*r), c.result);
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
    EXPECT_EQ(all(*r), u"ab");
    // The split keeps the runs: a link moved to the next line is still a link.
    r->line(0)->appendLink(&caption, u"https://example.org", f);
    r->setCaret(0, 1);
    key(*r, 13);
    ASSERT_EQ(r->lineCount(), 2);
    EXPECT_EQ(r->line(1)->runCovering(1)->kind(), 1);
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
