#include <algorithm>
#include <string>
#include <vector>

#include "trevix/model/docsHome.h"
#include "trevix/model/modelTestSupport.h"
#include "trevix/text/textTestSupport.h"
#include "trevix/text/linkRunText.h"

#include "trevix/model/docStandIns.h"

#include "dibCanvas.h"

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUsedFiles.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/model/vxFrameBasic.h"
#include "trevix/model/vxWindowControls.h"
#include "trevix/quantities/vxQNumScan.h"
#include "trevix/quantities/vxQTypes.h"
#include "trevix/quantities/vxValueFormat.h"
#include "trevix/quantities/vxValueNumber.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/text/vxMTDoc.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"
#include "trevix/text/vxTextInit.h"

namespace trevix::testing {

namespace {

constexpr double pt = TvxSysBase::unitsPerPt;

std::unique_ptr<TvxQ> readQ(const std::string& bytes, int32_t version = docFormatVersion) {
    auto q = std::make_unique<TvxQ>(nullptr);
    q->u_read(*fileOver(bytes, version));
    return q;
}

}  // namespace

using Tquantity = TtextParts;

TEST_F(Tquantity, RichTextWithTwoStylesStreamsItsRunsAndReadsBackToTheSameBytes) {
    TvxQ q(nullptr);
    TrichDoc* rich = q.richDoc();
    rich->appendLineChars(u"ab", pointFont(10).get());
    rich->appendToLastLine(u"c", pointFont(10, TvxFont::styleBold).get());
    rich->appendLineChars(u"second line", pointFont(12).get());
    q.flagA = 7;
    const std::string bytes = streamOf(q);
    auto back = readQ(bytes);
    EXPECT_EQ(back->mode, 1);
    EXPECT_EQ(back->flagA, 7);
    ASSERT_EQ(back->richText->lineCount(), 2);
    const TQLine* first = back->richText->line(0);
    EXPECT_EQ(first->chars, u"abc");
    ASSERT_NE(first->runs.run(0), nullptr);
    EXPECT_EQ(first->runs.run(0)->length, 2);
    EXPECT_EQ(first->runs.run(1), nullptr);
    ASSERT_NE(first->runs.run(2), nullptr);
    EXPECT_TRUE(first->runs.run(2)->isBold());
    EXPECT_EQ(back->plainText(), u"abc second line");
    EXPECT_EQ(streamOf(*back), bytes);
    // A stream before version 62 has no flags byte.
    TvxQ old(nullptr);
    old.richDoc()->appendLineChars(u"x", nullptr);
    std::string oldBytes = streamOf(old);
    oldBytes.erase(32 + 1, 1);
    auto oldBack = readQ(oldBytes, 61);
    EXPECT_EQ(oldBack->plainText(), u"x");
}

// A text's icon runs are bitmaps it uses: a doc carried elsewhere takes their pictures along. A
// list that asks only for files gets none of them.
TEST_F(Tquantity, TheIconsOfItsIconRunsAreTheBitmapsItUses) {
    TvxQ q(nullptr);
    TrichDoc* rich = q.richDoc();
    rich->appendLineChars(u"ab", pointFont(10).get());
    rich->appendLineChars(u"cd", pointFont(10).get());
    rich->line(0)->appendIcon("star", *pointFont(10));
    rich->line(1)->appendIcon("moon", *pointFont(10));
    rich->line(1)->appendIcon("star", *pointFont(10));
    TusedFiles files;
    files.collectFiles = true;
    q.collectUsedFiles(files);
    EXPECT_EQ(files.totalCount(), 0);
    TusedFiles bitmaps;
    bitmaps.collectBitmaps = true;
    q.collectUsedFiles(bitmaps);
    std::vector<std::string> names;
    for (int32_t i = 0; i < bitmaps.iconBitmaps.count(); ++i) names.push_back(bitmaps.iconBitmaps.get(i));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"moon.bmp", "star.bmp"}));
}

// The label mode that the Identifiers dialog sets is the text's stored option byte: it is read back
// with the doc, and the object answers it.
TEST_F(Tquantity, TheLabelModeIsKeptWithTheText) {
    auto item = Tbitem::createWithText("Row");
    auto* q = dynamic_cast<TvxQ*>(item->quantity.get());
    ASSERT_NE(q, nullptr);
    item->setLabelMode(2);
    EXPECT_EQ(item->labelMode(), 2);
    auto back = readQ(streamOf(*q));
    EXPECT_EQ(back->labelMode(), 2);
    back->setLabelMode(0);
    EXPECT_EQ(readQ(streamOf(*back))->labelMode(), 0);
}

// A link over the text is refused when its runs differ in colour, boldness, italics or underline
// (reason 3) and when it holds a link of its own (reason 4); other differences, such as the size,
// and a text without rich text allow it.
TEST_F(Tquantity, ALinkIsRefusedOverMixedStylesAndOverAnEmbeddedLink) {
    auto red = pointFont(10);
    red->color = 0xFFFF0000;
    auto underlined = pointFont(10);
    underlined->setUnderline(0, 0xFF000000);
    const auto bigger = pointFont(14), bold = pointFont(10, TvxFont::styleBold),
               italic = pointFont(10, TvxFont::styleItalic);
    const struct {
        const char* what;
        const TvxFont* second;  // the style of the second line
        int32_t code;
    } cases[] = {
        {"another size", bigger.get(), 0}, {"bold", bold.get(), 3},           {"italic", italic.get(), 3},
        {"red", red.get(), 3},             {"underlined", underlined.get(), 3},
    };
    for (const auto& c : cases) {
        TvxQ q(nullptr);
        EXPECT_EQ(q.linkRefusalCode(), 0) << c.what;
        TrichDoc* rich = q.richDoc();
        rich->appendLineChars(u"ab", pointFont(10).get());
        rich->appendLineChars(u"cd", c.second);
        EXPECT_EQ(q.linkRefusalCode(), c.code) << c.what;
    }
    auto item = Tbitem::createWithText("x");
    TvxQ* linked = putLinkRunIntoText(*item);
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->linkRefusalCode(), 4);
}

// The tool bar's font panel shows the text's font: the first run's.
TEST_F(Tquantity, TheShownFontIsTheFirstRunsFont) {
    TvxQ q(nullptr);
    EXPECT_EQ(q.shownFont(), nullptr);
    q.richDoc()->appendLineChars(u"big", pointFont(24, TvxFont::styleBold).get());
    q.richDoc()->appendLineChars(u"small", pointFont(8).get());
    ASSERT_NE(q.shownFont(), nullptr);
    EXPECT_NEAR(q.shownFont()->size, 24 * pt, 1e-6);
    EXPECT_TRUE(q.shownFont()->isBold());
}

TEST_F(Tquantity, DamagedRunsAreRefused) {
    TvxQ q(nullptr);
    q.richDoc()->appendLineChars(u"ab", pointFont(10).get());
    const std::string bytes = streamOf(q);
    // The run record after the characters: its kind byte and its length.
    const size_t run = bytes.find(std::string("ab", 2)) + 2;
    ASSERT_EQ(bytes[run], 0);
    std::string badKind = bytes;
    badKind[run] = 4;
    EXPECT_THROW(readQ(badKind), TvxException);
    std::string noLength = bytes;
    noLength[run + 1] = 0;
    noLength[run + 2] = 0;
    EXPECT_THROW(readQ(noLength), TvxException);
    // A line count beyond what the stream holds.
    std::string tooMany = bytes;
    // The line count follows the text's wrap width of -1.
    const float noWrap = -1;
    const size_t count = bytes.find(std::string(reinterpret_cast<const char*>(&noWrap), 4)) + 4;
    ASSERT_EQ(bytes.substr(count, 4), int32Bytes(1));
    tooMany.replace(count, 4, int32Bytes(0x7FFFFFF0));
    EXPECT_THROW(readQ(tooMany), TvxException);
}

TEST_F(Tquantity, AnEmptyLineWhileIdleIsStoredAsNoText) {
    TrichDoc rich(nullptr);
    rich.addEmptyLine();
    const std::string bytes = bytesOf([&](TvxFile& f) { rich.u_write(f); });
    EXPECT_EQ(bytes.substr(6), int32Bytes(0));
    EXPECT_EQ(rich.lineCount(), 0);
    // Before version 3 the text stores no flags, alignment or wrap width.
    TrichDoc old(nullptr);
    old.u_read(*fileOver(int32Bytes(0), 2));
    EXPECT_EQ(old.wrapWidth, -1);
    EXPECT_EQ(old.alignment, 0);
}

TEST_F(Tquantity, PlainTextSplitsAtLineEnds) {
    struct Case {
        std::u16string text;
        int32_t how;
        std::u16string expected;
        int32_t lines;
    };
    for (const Case& c : {Case{u"one\r\n\r\ntwo", 2, u"one two", 2}, Case{u"\nnothing", 2, u"", 0},
                          Case{u"one\ntwo\nthree", 1, u"one", 1}, Case{u"tail\nnext", 0, u"headtail next", 2}}) {
        TrichDoc rich(nullptr);
        if (c.how == 0) rich.appendLineChars(u"head", nullptr);
        rich.setPlainText(c.text, nullptr, c.how);
        EXPECT_EQ(rich.plainText(), c.expected);
        EXPECT_EQ(rich.lineCount(), c.lines);
    }
}

TEST_F(Tquantity, TextIsMeasuredThroughTheTextServices) {
    TvxQ q(nullptr);
    q.setWideText(u"Hi", pointFont(10).get());
    q.updateSize();
    const double shortWidth = q.width;
    const double oneLine = q.height;
    const TQLine& line = *q.richText->line(0);
    double ascent = 0;
    double descent = 0;
    line.runs.run(0)->getAscentDescent(ascent, descent);
    EXPECT_DOUBLE_EQ(line.height, ascent + descent + 50);
    EXPECT_DOUBLE_EQ(q.width, line.width + 37.5);
    EXPECT_GT(line.width, 50);
    q.setWideText(u"Hi there, a longer line", pointFont(10).get());
    q.updateSize();
    EXPECT_GT(q.width, 3 * shortWidth);
    q.setWideText(u"Hi\nthere", pointFont(10).get());
    q.updateSize();
    EXPECT_NEAR(q.height, 2 * oneLine, 1e-9);
    q.scaleFonts(2.0);
    q.updateSize();
    EXPECT_GT(q.height, 3 * oneLine);
    // A text without lines is as high as the default font and half as wide.
    TvxQ empty(nullptr);
    empty.setMode(1);
    empty.updateSize();
    EXPECT_DOUBLE_EQ(empty.height, defaultTextFont().getSize());
    EXPECT_DOUBLE_EQ(empty.width, defaultTextFont().getSize() / 2);
    EXPECT_TRUE(empty.textEmpty());
}

TEST_F(Tquantity, ACopySharesNoRichText) {
    TvxQ q(nullptr);
    q.setWideText(u"copy me", nullptr);
    auto copy = q.clonePart(nullptr);
    auto* c = dynamic_cast<TvxQ*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->richText.get(), q.richText.get());
    EXPECT_EQ(c->plainText(), u"copy me");
    EXPECT_EQ(c->richText->owner, c);
    q.setWideText(u"changed", nullptr);
    EXPECT_EQ(c->plainText(), u"copy me");
}

TEST_F(Tquantity, AnItemLaysOutAroundItsMeasuredText) {
    auto item = Tbitem::createWithText("Hello");
    item->left = 1000;
    item->top = -1000;
    item->boxChanged = 1;
    item->recalc();
    auto* q = dynamic_cast<TvxQ*>(item->text());
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->owner, item.get());
    EXPECT_GT(q->width, 0);
    EXPECT_GE(q->left, item->left);
    EXPECT_LE(q->right(), item->right());
    EXPECT_LE(q->bottom() - 100, item->bottom() + 1e-9);
    const double width = item->width;
    item->text()->setWideText(u"Hello, a much longer caption", nullptr);
    item->text()->updateSize();
    EXPECT_GT(item->width, width);
    // Layout 4 aligns the rich text right, layout 1 centres it.
    item->setLayout(4);
    EXPECT_EQ(q->richText->alignment, 2);
    item->setLayout(1);
    EXPECT_EQ(q->richText->alignment, 1);
}

// ---- the quantity part of an object

namespace {

std::string objectBytes(T2obj& obj) {
    return bytesOf([&](TvxFile& f) {
        obj.prepareHeader();
        obj.u_write(f);
    });
}

std::unique_ptr<T2obj> readObjectFrom(const std::string& bytes) {
    auto f = fileOver(bytes);
    return TCSystem::readObject(*f);
}

// A quantity that holds 2.5 m as a plain value, without text.
std::unique_ptr<TvxQ> lengthValue(T2obj* owner) {
    auto q = std::make_unique<TvxQ>(owner);
    q->format->setFormatId(qt::Length);
    q->value = std::make_unique<TvxValueNumber>();
    q->value->setValue(2.5L);
    return q;
}

}  // namespace

TEST_F(Tquantity, APlainValueIsReadAsRichTextThatShowsItAndEditingTheTextSetsTheValue) {
    auto item = Tbitem::createWithText("x");
    item->setQ(lengthValue(item.get()));
    ASSERT_EQ(item->quantity->textMode(), 0);
    const std::string stored = objectBytes(*item);
    auto back = readObjectFrom(stored);
    auto* q = dynamic_cast<TvxQ*>(back->quantity.get());
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->mode, 1);
    TvnuText expected;
    q->format->valueText(2.5L, expected);
    EXPECT_EQ(q->plainText(), expected.text);
    EXPECT_NE(expected.text.find(u"2.5"), std::u16string::npos);
    // Once rich text, the object's stream reads back to the same bytes.
    const std::string rich = objectBytes(*back);
    EXPECT_EQ(objectBytes(*readObjectFrom(rich)), rich);

    // The user writes another number: the value follows; a text without a number is plain.
    TSL sl(nullptr);
    back->signal = &sl;
    back->editQ(sl, false, false);
    EXPECT_EQ(back->mode, modeEditingQ);
    EXPECT_TRUE(q->isEditing());
    q->setWideText(u"7.25 m", nullptr);
    q->finishEditing(false);
    EXPECT_FALSE(q->isEditing());
    EXPECT_EQ(back->mode, 106);
    EXPECT_DOUBLE_EQ(static_cast<double>(q->value->value()), 7.25);
    back->editQ(sl, false, false);
    q->setWideText(u"about seven", nullptr);
    q->finishEditing(false);
    EXPECT_FALSE(q->hasNumber());
    EXPECT_EQ(q->plainText(), u"about seven");
}

TEST_F(Tquantity, TheFirstLineIsReadAsANumberWithAUnit) {
    struct Tcase {
        std::u16string text;
        bool number;
        uint16_t formatId;
        double value;
        bool unitFirst;
    };
    const Tcase cases[] = {
        {u"12.5 kg", true, 0, 12.5, false},
        {u"$20", true, qt::Money, 20, true},
        {u"\u2212\u20AC5", true, qt::Money, -5, true},
        {u"kg 5", false, 0, 0, false},
        {u"abc", false, 0, 0, false},
        {u"3", true, 0, 3, false},
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(wideToUtf8(c.text));
        TvxQ q(nullptr);
        q.setWideText(c.text, nullptr);
        q.parseText(2);
        ASSERT_EQ(q.hasNumber(), c.number);
        EXPECT_EQ(q.plainText(), c.text);
        if (!c.number) continue;
        if (c.formatId) {
            EXPECT_EQ(q.format->formatId(), c.formatId);
        }
        EXPECT_DOUBLE_EQ(static_cast<double>(q.format->toVisible(q.value->value())), c.value);
        EXPECT_EQ(q.format->fnu()->currencyFirst(), c.unitFirst);
    }

    // 12.5 kg: a mass with one fraction digit.
    TvxQ mass(nullptr);
    mass.setWideText(u"12.5 kg", nullptr);
    mass.parseText(2);
    EXPECT_NE(mass.format->fnu()->exponent(dimMass), 0);
    EXPECT_EQ(mass.format->fractionLength(), 1);
    // Retyping the shown 12.5 kg over 12.4999999 keeps the stored precision.
    mass.setValue(12.4999999L);
    mass.setWideText(u"12.5 kg", nullptr);
    mass.parseText(0);
    EXPECT_DOUBLE_EQ(static_cast<double>(mass.value->value()), static_cast<double>(mass.format->fromVisible(12.4999999L)));
    // Typing another number takes it.
    mass.setWideText(u"12.6 kg", nullptr);
    mass.parseText(0);
    EXPECT_DOUBLE_EQ(static_cast<double>(mass.format->toVisible(mass.value->value())), 12.6);

    // abc first, then 3: the number comes with the edit.
    TvxQ later(nullptr);
    later.setWideText(u"abc", nullptr);
    later.ensureParsed();
    EXPECT_FALSE(later.hasNumber());
    later.setWideText(u"3", nullptr);
    later.ensureParsed();
    EXPECT_TRUE(later.hasNumber());

    // An undetermined value shows "?".
    later.valueFlags = 1;
    EXPECT_EQ(later.formatValue(false, 3).text, u"?");
    EXPECT_NE(later.formatValue(true, 3).text, u"?");
}

TEST_F(Tquantity, CopiesGiveTheTargetItsOwnQuantityOrNone) {
    auto with = Tbitem::createWithText("kept");
    auto without = Tbitem::createWithText("x");
    without->setQ(nullptr);
    without->copyQ(*with);
    EXPECT_EQ(with->quantity, nullptr);

    auto source = Tbitem::createWithText("source");
    auto target = Tbitem::createWithText("old");
    source->copyQ(*target);
    auto* q = dynamic_cast<TvxQ*>(target->quantity.get());
    ASSERT_NE(q, nullptr);
    EXPECT_NE(q, source->quantity.get());
    EXPECT_EQ(q->owner, target.get());
    EXPECT_EQ(q->plainText(), u"source");
}

TEST_F(Tquantity, TheSelectionModesLeadFromAPressToEditing) {
    auto item = Tbitem::createWithText("Hello");
    TSL sl(nullptr);
    item->signal = &sl;
    item->enterMode105();
    EXPECT_EQ(item->mode, 105);
    sl.pointerAction = TSL::paLeftUp;
    item->onModes94to107();
    EXPECT_EQ(item->mode, 106);
    EXPECT_TRUE(item->markOn(4));
    // Pressing on the selected quantity, then releasing, starts editing at the pointer.
    sl.pointerAction = TSL::paLeftDown;
    sl.hitObject = item.get();
    sl.hitCode = 95;
    item->onModes94to107();
    EXPECT_EQ(item->mode, 107);
    sl.pointerAction = TSL::paLeftUp;
    item->onModes94to107();
    EXPECT_EQ(item->mode, modeEditingQ);
    EXPECT_TRUE(item->quantity->isEditing());

    // A quantity without rich text refuses editing: the mode stays.
    auto plain = Tbitem::createWithText("x");
    plain->setQ(lengthValue(plain.get()));
    plain->signal = &sl;
    plain->selectQ();
    plain->editQText();
    EXPECT_EQ(plain->mode, 106);
    EXPECT_FALSE(plain->quantity->isEditing());
}

// The view's signal, with the item in charge, as the view sends it to whatever is its target.
struct TviewSignal {
    TSL sl{nullptr};
    void send() { static_cast<Tdim*>(sl.target)->u_actOnSignal(sl); }
    void key(int16_t code, char16_t c = 0) {
        sl.reset();
        sl.keyEvent = 1;
        sl.keyCode = code;
        sl.char1 = static_cast<int16_t>(c);
        send();
    }
    void pointer(uint8_t action, TObject* hit, int32_t hitCode) {
        sl.reset();
        sl.pointerAction = action;
        sl.hitObject = hit;
        sl.hitCode = hitCode;
        send();
    }
};

// Typing into a new item, drawn by the view between the keys, and leaving it with Escape (or
// Tab): the item answers the signal again with its text selected, and its box holds the typed
// text. A press on the text of an item in charge selects it again.
TEST_F(Tquantity, AnEditThatEndsHandsTheSignalBackToItsItemWhichKeepsTheTextsSize) {
    for (const int16_t leave : {int16_t(27), int16_t(9)}) {
        SCOPED_TRACE(leave);
        auto item = Tbitem::createRichText();
        item->boxChanged = 1;
        item->recalc();
        const double emptyWidth = item->width;
        auto* q = dynamic_cast<TvxQ*>(item->quantity.get());
        ASSERT_NE(q, nullptr);
        TviewSignal v;
        item->takeFocus(v.sl);
        item->editQ(v.sl, false, false);
        ASSERT_EQ(v.sl.target, q->richText.get());
        TdibCanvas c(200, 100);
        TcurrentCanvasScope scope(&c.dib);
        for (char16_t ch : std::u16string(u"Hello World")) {
            v.key(TSL::noKey, ch);
            item->u_draw(c.dib);
        }
        v.key(leave);
        EXPECT_EQ(v.sl.target, item.get());
        EXPECT_EQ(item->mode, 106);
        EXPECT_TRUE(item->markOn(4)) << "the text shows selected";
        EXPECT_GT(item->width, emptyWidth * 2);
        EXPECT_GE(item->right() + 1e-9, q->right());

        item->toIdle();
        v.pointer(TSL::paLeftDown, item.get(), 95);
        EXPECT_EQ(item->mode, 105);
        v.pointer(TSL::paLeftUp, item.get(), 95);
        EXPECT_EQ(item->mode, 106);
        EXPECT_TRUE(item->markOn(4));
    }
}

// Space on an equation item that is in charge edits the equation in its dialog, as "Edit
// Equation" does; with the dialog closed the item answers the signal again.
TEST_F(Tquantity, SpaceOnAnEquationEditsItInItsDialogAndTheItemKeepsTheSignal) {
    int shown = 0;
    formulaHooks().editInMathTextDialog = [&](TMTDoc&, bool, bool& changed, TMTInfo&) {
        ++shown;
        changed = false;
        return true;
    };
    auto item = Tbitem::createEquation();
    TviewSignal v;
    item->takeFocus(v.sl);
    ASSERT_EQ(item->mode, 106) << "in charge, the equation shows selected";
    v.sl.reset();
    v.sl.keyCode = 32;
    v.sl.keyEvent = 2;
    v.send();
    formulaHooks().editInMathTextDialog = nullptr;
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(v.sl.target, item.get());
    EXPECT_EQ(item->mode, 106);
    EXPECT_FALSE(item->quantity->isEditing());
}

// A press on the text being edited stays in the edit, as the view sends it: the item's marks are
// asked first and the text takes the point, so the caret goes where the text was pressed and the
// edit goes on. A press beside the text ends the edit.
TEST_F(Tquantity, APressOnTheTextBeingEditedMovesTheCaretThere) {
    auto item = Tbitem::createRichText();
    auto* q = dynamic_cast<TvxQ*>(item->quantity.get());
    ASSERT_NE(q, nullptr);
    TviewSignal v;
    item->takeFocus(v.sl);
    item->editQ(v.sl, false, false);
    TdibCanvas c(200, 100);
    TcurrentCanvasScope scope(&c.dib);
    for (char16_t ch : std::u16string(u"Hello World")) {
        v.key(TSL::noKey, ch);
        item->u_draw(c.dib);
    }
    TrichDoc& rich = *q->richText;
    ASSERT_EQ(v.sl.target, &rich);
    // The view's pointer signal: the marks layer's hit test, the hit object kept, the target the
    // object in charge.
    const auto press = [&](double x, double y) {
        v.sl.reset();
        v.sl.pointerAction = TSL::paLeftDown;
        v.sl.setPoint(x, y);
        v.sl.local = v.sl.world;
        TObject* receiver = v.sl.target;
        const bool hit = item->hitMarks(v.sl);
        v.sl.hitObject = hit ? item.get() : nullptr;
        v.sl.target = receiver;
        v.send();
        v.sl.pointerAction = TSL::paLeftUp;
        v.send();
        return hit;
    };
    const TcoRect box = q->boundsRect();
    const double middle = (box.top + box.bottom) / 2;
    // Between "Hel" and "lo": the caret stands after the third character.
    double x = box.left;
    while (x < box.right && rich.line(0)->caretIndexAt(x - rich.left) < 3) x += 1;
    EXPECT_TRUE(press(x + 1, middle));
    EXPECT_TRUE(q->isEditing());
    EXPECT_EQ(item->mode, modeEditingQ);
    ASSERT_EQ(v.sl.target, &rich);
    v.key(TSL::noKey, u'Z');
    EXPECT_EQ(q->plainText(), u"HelZlo World");
    // Beside the text: the edit ends and the item answers again.
    EXPECT_FALSE(press(box.right + 2000, middle));
    EXPECT_FALSE(q->isEditing());
    EXPECT_EQ(v.sl.target, item.get());
}

TEST_F(Tquantity, FontSignalsOfTheSelectedQuantityReachTheWholeText) {
    auto item = Tbitem::createWithText("ab");
    auto* q = dynamic_cast<TvxQ*>(item->quantity.get());
    ASSERT_NE(q, nullptr);
    q->richText->appendToLastLine(u"c", pointFont(30, TvxFont::styleBold).get());
    q->richText->appendLineChars(u"second", pointFont(20).get());
    TSL sl(nullptr);
    item->signal = &sl;
    item->selectQ();
    sl.kind = 7;
    sl.font = pointFont(16);
    item->onModes94to107();
    for (int32_t i = 0; i < q->richText->lineCount(); ++i) {
        const TQLine* l = q->richText->line(i);
        for (int32_t r = 0; r < l->runs.count(); ++r)
            if (const Tcatt* run = l->runs.run(r)) {
                EXPECT_DOUBLE_EQ(run->getSize(), 16 * pt);
            }
    }
    EXPECT_EQ(item->mode, 106);
}

// A larger size, given while the text is selected or while it is edited, widens the item at once:
// the text is not clipped by the box it had.
TEST_F(Tquantity, ALargerSizeWidensTheItemAtOnce) {
    for (const bool editing : {false, true}) {
        SCOPED_TRACE(editing ? "editing" : "selected");
        auto item = Tbitem::createWithText("Hello");
        auto* q = dynamic_cast<TvxQ*>(item->quantity.get());
        ASSERT_NE(q, nullptr);
        item->boxChanged = 1;
        item->recalc();
        const double width = item->width;
        TSL sl(nullptr);
        item->signal = &sl;
        sl.kind = 7;
        sl.font = pointFont(40);
        if (editing) {
            ASSERT_TRUE(q->startEditing(sl, false, true));
            q->richText->u_actOnSignal(sl);
        } else {
            item->selectQ();
            item->onModes94to107();
        }
        EXPECT_GT(item->width, width * 1.5);
        EXPECT_GE(item->right() + 1e-9, q->right());
        if (editing) q->finishEditing(false);
    }
}

// A view whose font controls step the size to a set value (none when 0); it records what the
// controls show.
class TfontControlsView : public TtestView, public TwindowControls {
public:
    TfontControlsView() : TtestView(nullptr) {}
    const TtextPart* shownText = nullptr;
    std::vector<bool> tickButton;
    std::vector<bool> steps;
    double stepTo = 0;
    void setPanelFont(const TvxFont&) override {}
    void showTextFont(const TtextPart& t) override { shownText = &t; }
    void showTickButton(bool down) override { tickButton.push_back(down); }
    bool stepFontSize(TSL& s, bool up) override {
        steps.push_back(up);
        if (stepTo <= 0) return false;
        s.setFontSize(stepTo, 0);
        return true;
    }
    void showInfoLabel(Tcolor32, const std::u16string&) override {}
};

class TviewedDoc : public Tfocus {
public:
    mutable TfontControlsView view;
    TdocView* docView(bool) const override { return &view; }
};

// Every run of the text has the size.
void expectAllRunsOf(const TvxQ& q, double size) {
    for (int32_t i = 0; i < q.richText->lineCount(); ++i) {
        const TQLine* l = q.richText->line(i);
        for (int32_t r = 0; r < l->runs.count(); ++r)
            if (const Tcatt* run = l->runs.run(r)) {
                EXPECT_DOUBLE_EQ(run->getSize(), size);
            }
    }
}

// Selecting the quantity shows its font and the tick state in the window; "+" and "-" step the
// size of the whole text as the controls' steps go, and nothing when there is no further step,
// with a modifier, or in a read-only doc.
TEST_F(Tquantity, SelectingShowsTheFontAndPlusMinusStepTheSize) {
    TviewedDoc doc;
    Tbitem* item = nullptr;
    TvxQ* q = addTextItem(doc, "ab", item);
    ASSERT_NE(q, nullptr);
    q->richText->appendLineChars(u"second", pointFont(20).get());
    TSL sl(nullptr);
    item->signal = &sl;
    item->selectQ();
    EXPECT_EQ(doc.view.shownText, q);
    EXPECT_EQ(doc.view.tickButton, std::vector<bool>{false});

    auto press = [&](char16_t c, int32_t shift) {
        sl.reset();
        sl.char1 = c;
        sl.keyEvent = 1;
        sl.shiftState = shift;
        item->onModes94to107();
    };
    doc.view.stepTo = 18;
    press(u'+', 0);
    expectAllRunsOf(*q, 18 * pt);
    EXPECT_EQ(doc.changed, 1);
    doc.view.stepTo = 0;
    press(u'-', 0);
    expectAllRunsOf(*q, 18 * pt);
    EXPECT_EQ(doc.view.steps, (std::vector<bool>{true, false}));
    doc.view.stepTo = 12;
    doc.checkedOut = 1;
    press(u'+', 0);
    EXPECT_EQ(item->mode, 106);
    doc.checkedOut = 0;
    press(u'+', TSL::ssCtrl);
    EXPECT_EQ(doc.view.steps.size(), 2u);
    expectAllRunsOf(*q, 18 * pt);
}

using TtextDoc = TmodelHome;

TEST_F(TtextDoc, ADocWithARealTitleAndTextItemsReadsAndWritesTheSameBytes) {
    unregisterTestParts();
    installTextParts();
    startTvx();
    Tfocus* doc = adoptNewDoc("D4D4D4D4D4D4D4D4D4D4D4D4D4D4D4D4D4D4");
    ASSERT_NE(dynamic_cast<TvxQ*>(doc->title.get()), nullptr);
    doc->title->setWideText(u"A real title", nullptr);
    auto root = Tbitem::createWithText("Root");
    auto sub = Tbitem::createWithText("Sub item\nwith two lines");
    Tbitem* r = root.get();
    Tbitem* s = sub.get();
    doc->addObject(root.release());
    doc->addObject(sub.release());
    s->joinTree(r, nullptr);
    createFrameShape(*r, 4, false);
    doc->materializeFile();
    doc->save();
    const std::string path = vx->libDocPath(doc->id);
    const std::string first = readBytes(path);
    Tfocus loaded;
    ASSERT_TRUE(loaded.load(path));
    EXPECT_EQ(loaded.docLabel(), u"A real title");
    auto* lr = dynamic_cast<Tbitem*>(loaded.lidTable->objAt(r->u_Lid()));
    ASSERT_NE(lr, nullptr);
    EXPECT_EQ(lr->text()->plainText(), u"Root");
    ASSERT_EQ(lr->subCount(), 1);
    EXPECT_EQ(static_cast<Tbitem*>(lr->sub(0))->text()->plainText(), u"Sub item with two lines");
    EXPECT_EQ(bytesOf([&](TvxFile& f) { loaded.writeTo(f); }), first);
}

}  // namespace trevix::testing

namespace trevix::testing {

using TquantityHistory = TtextHome;

TEST_F(TquantityHistory, AnEditInPlaceIsOneEditTextStepOnlyWhenTheTextChanged) {
    if (!vx->history) vx->historyStart();
    TvxQ q(nullptr);
    q.setWideText(u"12.5 kg", nullptr);
    TSL sl(nullptr);
    const int32_t before = vx->history->stepCount();

    ASSERT_TRUE(q.startEditing(sl, false, true));
    q.finishEditing(false);
    EXPECT_EQ(vx->history->stepCount(), before);

    ASSERT_TRUE(q.startEditing(sl, false, true));
    q.setWideText(u"13 kg", nullptr);
    q.finishEditing(false);
    ASSERT_EQ(vx->history->stepCount(), before + 1);
    EXPECT_EQ(vx->history->backCaption(), "To the time before:  Edit Text");

    // Typing undone to the last character leaves the doc history as it was.
    ASSERT_TRUE(q.startEditing(sl, false, true));
    auto send = [&](int16_t code, char16_t c) {
        sl.keyEvent = 1;
        sl.keyCode = code;
        sl.char1 = static_cast<int16_t>(c);
        sl.shiftState = 0;
        q.richText->u_actOnSignal(sl);
    };
    send(35, 0);
    send(0, u'0');
    send(0, u'!');
    send(490, 0);
    send(490, 0);
    send(27, 0);
    EXPECT_EQ(q.plainText(), u"13 kg");
    EXPECT_EQ(vx->history->stepCount(), before + 1);
}

}  // namespace trevix::testing
