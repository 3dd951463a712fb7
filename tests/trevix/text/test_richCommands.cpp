// The commands of edited rich text: its menu's marks, line breaking by the menu, the style
// toggles, the rule that keeps a link's caption in one colour, and following a new link.
#include <gtest/gtest.h>

#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/docStandIns.h"
#include "trevix/model/docsHome.h"
#include "trevix/model/modelTestSupport.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxFocus.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/text/vxCatt.h"
#include "trevix/text/vxFocLink.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"
#include "trevix/text/vxRichHooks.h"
#include "trevix/text/vxTextInit.h"
#include "trevix/uikit/vxPopModel.h"

namespace trevix::testing {

namespace {

std::unique_ptr<TvxFont> commandFont(uint8_t style = 0) {
    auto f = std::make_unique<TvxFont>();
    f->size = 10 * TvxSysBase::unitsPerPt;
    f->style = style;
    return f;
}

const TvxMenuItem* findItem(const TvxMenuItem* menu, const std::string& caption) {
    if (!menu) return nullptr;
    for (int32_t i = 0; i < menu->count(); ++i) {
        const TvxMenuItem* item = menu->item(i);
        if (item->caption == caption) return item;
        if (const TvxMenuItem* inner = findItem(item, caption)) return inner;
    }
    return nullptr;
}

class TrichCommands : public TrealPartsHome {
protected:
    TrichCommands() : TrealPartsHome({.moreParts = {}, .newDoc = false}) {}
    void TearDown() override {
        if (q && q->isEditing()) q->finishEditing(false);
        TrealPartsHome::TearDown();
    }
    // An item in a doc of the library whose text is edited.
    TrichDoc& editItem(const std::u16string& text, uint8_t style = 0) {
        doc = adoptNewDoc();
        auto owned = Tbitem::createWithText("x");
        item = owned.get();
        doc->addObject(owned.release());
        q = dynamic_cast<TvxQ*>(item->text());
        EXPECT_TRUE(q->startEditing(sl, false, true));
        TrichDoc& r = *q->richText;
        r.clearLines();
        r.appendLineChars(text, commandFont(style).get());
        r.expandRuns();
        r.relayoutAll();
        r.setCaret(0, 0);
        return r;
    }
    // A new link run inserted after the edited item's text, and selected.
    TLinkCatt* newLinkAfter(const std::u16string& text) {
        TrichDoc& r = editItem(text);
        r.setCaret(0, int32_t(text.size()));
        EXPECT_TRUE(r.insertNewRun(1, true));
        return r.selectedLink();
    }

    Tbitem* item = nullptr;
    TvxQ* q = nullptr;
    TSL sl{nullptr};
};

}  // namespace

TEST_F(TrichCommands, LineBreakingByTheMenu) {
    TrichDoc& r = editItem(u"some words to break into lines at the width the menu gives");
    r.setWrapWidthCmd(-1);
    TvxPopModel manual;
    r.buildMenu(manual);
    ASSERT_NE(findItem(manual.menu(), "Manual"), nullptr);
    EXPECT_TRUE(findItem(manual.menu(), "Manual")->checkMark);
    EXPECT_FALSE(findItem(manual.menu(), "7 cm")->checkMark);
    EXPECT_TRUE(findItem(manual.menu(), "13 cm")->menuBreak);

    // The item for 7 cm carries its number: 7 times 1500 units.
    const TvxMenuItem* seven = findItem(manual.menu(), "7 cm");
    r.doMenuCmd(seven->tag, seven->data);
    EXPECT_EQ(r.wrapWidth, 10500);
    EXPECT_EQ(r.mode, modeEditingText);
    TvxPopModel wrapped;
    r.buildMenu(wrapped);
    EXPECT_FALSE(findItem(wrapped.menu(), "Manual")->checkMark);
    EXPECT_TRUE(findItem(wrapped.menu(), "7 cm")->checkMark);
    EXPECT_GT(r.lineCount(), 1);
}

TEST_F(TrichCommands, BoldOnBoldTextTakesItOff) {
    TrichDoc& r = editItem(u"strong", TvxFont::styleBold);
    r.selectAll();
    r.toggleBold();
    EXPECT_EQ(r.line(0)->runCovering(0)->style & TvxFont::styleBold, 0);
    r.selectAll();
    r.toggleBold();
    EXPECT_NE(r.line(0)->runCovering(0)->style & TvxFont::styleBold, 0);
}

TEST_F(TrichCommands, PartOfALinkCaptionKeepsOneColour) {
    TLinkCatt* link = newLinkAfter(u"see ");
    ASSERT_NE(link, nullptr);
    TrichDoc& caption = *link->caption->richDoc();
    ASSERT_TRUE(caption.isLinkText());
    caption.expandRuns();
    caption.relayoutAll();

    TSL red(nullptr);
    red.kind = TSL::kindColor;
    red.font = std::make_unique<TvxFont>();
    red.font->color = 0xFFFF0000;
    caption.select(0, 0, 0, 1);
    frame.boxes.clear();
    EXPECT_TRUE(caption.refusesLinkFontSignal(red));
    ASSERT_EQ(frame.boxes.size(), 1u);
    EXPECT_EQ(frame.boxes[0].text, "You are editing a Link. In a Link is only ONE color allowed.");
    // A size is allowed on part of the caption, a colour on all of it.
    TSL size(nullptr);
    size.kind = TSL::kindSize;
    size.font = commandFont();
    EXPECT_FALSE(caption.refusesLinkFontSignal(size));
    caption.selectAll();
    EXPECT_FALSE(caption.refusesLinkFontSignal(red));
    EXPECT_EQ(frame.boxes.size(), 1u);
}

namespace {

// A key signal of in-place editing: event 1 pressed, 2 released.
void sendKey(TrichDoc& r, TSL& s, int16_t code, uint8_t event, int32_t shift = 0, char16_t c = 0) {
    s.reset();
    s.keyCode = code;
    s.keyEvent = event;
    s.shiftState = shift;
    s.char1 = c;
    r.u_actOnSignal(s);
}

}  // namespace

// Ctrl+H and Ctrl+L put the selection up or down and back; F5 gives it the default font.
TEST_F(TrichCommands, KeysShiftTheBaselineAndResetTheFont) {
    TrichDoc& r = editItem(u"raised", TvxFont::styleBold);
    TSL& s = sl;  // the edit keeps the signal until it ends
    const auto shiftKind = [&] { return r.line(0)->runCovering(0)->baselineShiftKind(); };
    const struct {
        int16_t key;
        uint8_t kind;
    } cases[] = {{472, 1}, {472, 0}, {476, 2}, {472, 1}, {476, 2}, {476, 0}};
    for (const auto& c : cases) {
        r.selectAll();
        sendKey(r, s, c.key, 1, TSL::ssCtrl);
        EXPECT_EQ(shiftKind(), c.kind) << c.key;
    }
    r.selectAll();
    sendKey(r, s, 116, 1);
    const Tcatt* run = r.line(0)->runCovering(0);
    EXPECT_EQ(run->style, vx->defaultFont()->style);
    EXPECT_EQ(run->name, vx->defaultFont()->name);
    EXPECT_DOUBLE_EQ(run->size, vx->defaultFont()->size);
}

// Released with a link selected, S, T and 2 choose how the link shows; the context-menu key and
// Shift+F10 open the text's menu.
TEST_F(TrichCommands, KeysOfASelectedLinkAndTheMenuKey) {
    TLinkCatt* link = newLinkAfter(u"see ");
    ASSERT_NE(link, nullptr);
    TrichDoc& r = *q->richText;
    TSL& s = sl;  // the edit keeps the signal until it ends
    const std::pair<int16_t, uint8_t> modes[] = {{'S', 2}, {'2', 3}, {'T', 1}, {'S', 2}};
    for (const auto& [key, mode] : modes) {
        sendKey(r, s, key, 1, 0, char16_t(key));  // pressing is swallowed
        EXPECT_EQ(r.selectedLink(), link);
        sendKey(r, s, key, 2, 0, char16_t(key));
        EXPECT_EQ(link->displayMode(), mode) << char(key);
    }
    sendKey(r, s, 'T', 2, TSL::ssShift);
    EXPECT_EQ(link->displayMode(), 2);

    int32_t menus = 0;
    const auto installed = richTextHooks().textMenu;
    richTextHooks().textMenu = [&](TrichDoc&) -> std::unique_ptr<TobjPopup> {
        ++menus;
        return nullptr;
    };
    sendKey(r, s, 93, 1);
    sendKey(r, s, 121, 1, TSL::ssShift);
    sendKey(r, s, 121, 1);
    richTextHooks().textMenu = installed;
    EXPECT_EQ(menus, 2);
    EXPECT_EQ(r.mode, modeEditingText);
}

TEST_F(TrichCommands, GoingToTheDocOfANewLinkCreatesItInItsOwnHistoryStep) {
    TLinkCatt* link = newLinkAfter(u"more ");
    ASSERT_NE(link, nullptr);
    TrichDoc& r = *q->richText;
    TtestWindows windows;
    windows.add(1);
    r.doMenuCmd(13, 0);
    EXPECT_EQ(lastStepCaption(), "Create new doc");
    auto* target = dynamic_cast<TnFocLink*>(link->link.get());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->kind(), 2);
    EXPECT_TRUE(target->targetFileExists());
    EXPECT_EQ(vx->history->currentStep()->createdDocId, target->targetId());
}

}  // namespace trevix::testing
