// Undo and redo of in-place text editing: each edit is one step that goes back and comes again
// character-exact, found by its text mark even after the text re-wrapped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trevix/text/textTestSupport.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/modelTestSupport.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/text/vxCatt.h"
#include "trevix/text/vxFocLink.h"
#include "trevix/text/vxQActions.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"
#include "trevix/text/vxTextInit.h"

namespace trevix::testing {

namespace {

class TtextUndo : public TcaretText {
public:
    void TearDown() override {
        q.finishEditing(false);
        TcaretText::TearDown();
    }

    // Starts editing a quantity whose text is the lines.
    TrichDoc& edit(std::initializer_list<std::u16string> lines) { return startEditingLines(q, sl, lines); }
    void send(TrichDoc& r, int16_t code, int16_t c1 = 0, int16_t c2 = 0, int32_t shift = 0) {
        sendKey(r, sl, code, c1, c2, shift);
    }
    void key(TrichDoc& r, int16_t code, int32_t shift = 0) { send(r, code, 0, 0, shift); }
    void type(TrichDoc& r, char16_t c, char16_t c2 = 0) {
        send(r, 0, static_cast<int16_t>(c), static_cast<int16_t>(c2));
    }
    void signal(TrichDoc& r, int32_t kind) {
        sl.keyEvent = 0;
        sl.keyCode = 0;
        sl.char1 = 0;
        sl.kind = kind;
        r.u_actOnSignal(sl);
        sl.kind = TSL::noKind;
    }
    void recolor(TrichDoc& r, Tcolor32 color) {
        sl.font = std::make_unique<TvxFont>();
        sl.font->color = color;
        signal(r, 6);
        sl.font.reset();
    }
    static std::string image(TrichDoc& r) {
        TMemoryStream m;
        TvxFile f(&m);
        r.u_write(f);
        f.releaseStream();
        return std::string(reinterpret_cast<const char*>(m.memory()), static_cast<size_t>(m.byteCount()));
    }
    static std::u16string joined(const TrichDoc& r) {
        std::u16string s;
        for (int32_t k = 0; k < r.lineCount(); ++k) s += r.line(k)->chars;
        return s;
    }

    TvxQ q{nullptr};
    TSL sl{nullptr};
    TvxQTimeReverter& timeline = textTimeline();
};

}  // namespace

TEST_F(TtextUndo, AScriptedEditGoesBackStepByStepAndComesAgainByteForByte) {
    TrichDoc& r = edit({u"alpha beta gamma", u"delta"});
    std::vector<std::string> images{image(r)};
    std::vector<std::u16string> texts{lineTexts(r)};
    auto step = [&](auto&& act) {
        act();
        images.push_back(image(r));
        texts.push_back(lineTexts(r));
    };
    r.setCaret(0, 5);
    step([&] { type(r, u'X'); });
    step([&] { type(r, 0xD83D, 0xDE00); });  // one step for the pair
    step([&] { key(r, 13); });  // Enter
    step([&] { key(r, 8); });  // Backspace at the line start joins
    step([&] {
        // Typing over a selection: one step holding both texts.
        key(r, 39, TSL::ssShift);
        key(r, 39, TSL::ssShift);
        type(r, u'-');
    });
    step([&] { recolor(r, 0xFF0000C0); });
    step([&] {
        key(r, 35);  // End
        key(r, 115);  // F4 moves "gamma" down
    });
    step([&] { key(r, 46); });  // Delete at the line end joins
    step([&] { key(r, 8); });
    ASSERT_EQ(texts.back(), u"alphaX\U0001F600-etagamma delta");
    ASSERT_EQ(timeline.past.count(), 9);
    ASSERT_EQ(texts[7], u"alphaX\U0001F600-eta |gamma delta");

    for (int k = 8; k >= 0; --k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(r.canStepTime(-1));
        key(r, 490);  // Ctrl+Z
        EXPECT_EQ(lineTexts(r), texts[static_cast<size_t>(k)]);
        EXPECT_EQ(image(r), images[static_cast<size_t>(k)]);
    }
    EXPECT_FALSE(r.canStepTime(-1));
    for (int k = 1; k <= 9; ++k) key(r, 489);  // Ctrl+Y
    EXPECT_EQ(image(r), images.back());
    EXPECT_FALSE(r.canStepTime(1));
}

TEST_F(TtextUndo, StepsOfOneKeyAndWhatTheyHold) {
    // Three keystrokes are three steps, taken back one character at a time.
    TrichDoc& r = edit({u"ab"});
    r.setCaret(0, 2);
    for (char16_t c : std::u16string(u"cde")) type(r, c);
    EXPECT_EQ(timeline.past.count(), 3);
    signal(r, 927);
    EXPECT_EQ(lineTexts(r), u"abcd");
    signal(r, 927);
    EXPECT_EQ(lineTexts(r), u"abc");
    signal(r, 928);
    EXPECT_EQ(lineTexts(r), u"abcd");

    // Backspace at a line start keeps only the join; taking it back splits at the same place.
    r.clearLines();
    r.appendLineChars(u"one", nullptr);
    r.appendLineChars(u"two", nullptr);
    timeline.reset();
    r.setCaret(1, 0);
    key(r, 8);
    auto* join = dynamic_cast<TdelTextAction*>(timeline.past.top());
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->joinedLine, 2);
    EXPECT_TRUE(join->before.empty());
    key(r, 490);
    EXPECT_EQ(lineTexts(r), u"one|two");
    key(r, 489);
    EXPECT_EQ(lineTexts(r), u"onetwo");

    // Ctrl+Shift+Z is no undo.
    key(r, 490, TSL::ssShift);
    EXPECT_EQ(lineTexts(r), u"onetwo");
}

TEST_F(TtextUndo, EditsThatChangeNothingLeaveNoStep) {
    TrichDoc& r = edit({u"ab", u""});
    // Deleting after the end, Backspace at the start, a colour the text already has.
    r.setCaret(1, 0);
    key(r, 46);
    r.setCaret(0, 0);
    key(r, 8);
    recolor(r, r.line(0)->runCovering(0)->color);
    // F4 on an empty line and F4 while wrapping.
    r.setCaret(1, 0);
    key(r, 115);
    EXPECT_EQ(lineTexts(r), u"ab|");
    r.setWrapWidth(100000);
    r.setCaret(0, 2);
    key(r, 115);
    EXPECT_EQ(timeline.past.count(), 0);
}

TEST_F(TtextUndo, UndoFindsItsPlaceAfterTheTextReWrapped) {
    std::u16string words;
    for (int i = 0; i < 30; ++i) words += u"word" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u" ";
    TrichDoc& r = edit({words});
    r.setWrapWidth(9000);
    ASSERT_GT(r.lineCount(), 3);
    const std::u16string original = joined(r);
    r.setCaret(2, 3);
    type(r, u'Q');
    const std::u16string typed = joined(r);
    ASSERT_NE(typed, original);
    r.setWrapWidth(14000);
    key(r, 490);
    EXPECT_EQ(joined(r), original);
    r.setWrapWidth(6000);
    key(r, 489);
    EXPECT_EQ(joined(r), typed);
}

TEST_F(TtextUndo, AStepWhosePlaceIsGoneIsDroppedAndTheTextLeftAlone) {
    TrichDoc& r = edit({u"abc"});
    r.setCaret(0, 3);
    type(r, u'z');
    type(r, u'y');
    // The text changes behind the timeline's back.
    r.line(0)->deleteRange(0, 3);
    r.setCaret(0, 0);
    ASSERT_EQ(lineTexts(r), u"y");
    key(r, 490);
    EXPECT_EQ(lineTexts(r), u"y");
    EXPECT_EQ(timeline.past.count(), 0);
    EXPECT_FALSE(r.canStepTime(-1));
}

TEST_F(TtextUndo, TheTimelineIsBoundOnlyWhileTheTextIsEdited) {
    TrichDoc& r = edit({u"ab"});
    EXPECT_EQ(timeline.quantity, &q);
    EXPECT_EQ(r.timeButtons.pastHint, "");
    r.setCaret(0, 2);
    type(r, u'c');
    EXPECT_EQ(r.timeButtons.pastHint, "Go into Past| Text Change");
    EXPECT_TRUE(r.timeButtons.pastEnabled);
    EXPECT_FALSE(r.timeButtons.futureEnabled);
    key(r, 490);
    EXPECT_FALSE(r.timeButtons.pastEnabled);
    EXPECT_TRUE(r.timeButtons.futureEnabled);
    type(r, u'd');
    key(r, 27);  // Escape ends the edit
    EXPECT_FALSE(q.isEditing());
    EXPECT_EQ(timeline.quantity, nullptr);
    EXPECT_EQ(timeline.past.count(), 0);
    EXPECT_TRUE(r.timeButtons.pastEnabled);  // the reset tells nobody
    // A text that is not edited records nothing.
    TrichDoc other(nullptr);
    other.appendLineChars(u"x", nullptr);
    other.setCaret(0, 1);
    other.typeChar(u'y', 0);
    EXPECT_EQ(timeline.past.count(), 0);
}

TEST_F(TtextUndo, TheLinkSettingsOfALinkRunAreOneStep) {
    TrichDoc& r = edit({u"see "});
    TvxFont f;
    f.size = 10 * TvxSysBase::unitsPerPt;
    const std::u16string caption = u"site";
    r.line(0)->appendLink(&caption, u"https://a.org", f);
    auto target = [&] {
        auto* run = dynamic_cast<TLinkCatt*>(r.line(0)->runCovering(4));
        return run ? unicodeCharsToWide(run->link->outside()) : std::u16string();
    };
    TnFocLink::settingsDialog = [](TnFocLink& link, std::u16string&) {
        link.setObjPathTarget(wideToUnicodeChars(u"https://b.org"));
        return false;
    };
    // Without a selected link Ctrl+F2 does nothing.
    key(r, 513);
    EXPECT_EQ(timeline.past.count(), 0);
    r.select(0, 4, 0, 5);
    key(r, 513);
    EXPECT_EQ(target(), u"https://b.org");
    EXPECT_EQ(timeline.past.count(), 1);
    key(r, 490);
    EXPECT_EQ(target(), u"https://a.org");
    EXPECT_EQ(lineTexts(r), u"see  ");
    key(r, 489);
    EXPECT_EQ(target(), u"https://b.org");
    // A dialog that changes nothing leaves no step.
    TnFocLink::settingsDialog = [](TnFocLink&, std::u16string&) { return false; };
    r.select(0, 4, 0, 5);
    key(r, 513);
    EXPECT_EQ(timeline.past.count(), 1);
    TnFocLink::settingsDialog = nullptr;
}

TEST_F(TtextUndo, TextMarksCountSignificantCharactersBlanksAndLineEnds) {
    TrichDoc& r = edit({u"ab ", u"", u"  c"});
    struct Tcase {
        int32_t line, index;
        textMark mark;
    };
    const Tcase cases[] = {
        {0, 0, {0, 0, 0, 0}}, {0, 2, {0, 2, 0, 0}}, {0, 3, {0, 2, 1, 0}},
        {1, 0, {0, 2, 1, 1}}, {2, 1, {0, 2, 2, 2}}, {2, 3, {0, 3, 0, 0}},
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.line * 10 + c.index);
        const textMark m = r.markBefore(c.line, c.index);
        EXPECT_EQ(m.significant, c.mark.significant);
        EXPECT_EQ(m.blanks, c.mark.blanks);
        EXPECT_EQ(m.lineEnds, c.mark.lineEnds);
        int32_t l = -1, i = -1;
        ASSERT_TRUE(r.findMarkCaret(m, l, i));
        EXPECT_EQ(l, c.line);
        EXPECT_EQ(i, c.index);
    }
    int32_t l = 0, i = 0;
    EXPECT_FALSE(r.findMarkCaret(textMark{0, 4, 0, 0}, l, i));
}

}  // namespace trevix::testing
