// The view signal's past and future steps: inside a text being edited they are the text's own
// steps while it has one to take.
#include <gtest/gtest.h>

#include "trevix/model/modelTestSupport.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxModelInit.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/tables/vxOsPanel.h"
#include "trevix/tables/vxTablesInit.h"
#include "trevix/text/textTestSupport.h"
#include "trevix/text/vxTextInit.h"
#include "trevix/text/vxQActions.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"
#include "trevix/views/vxViewSignal.h"

namespace trevix::testing {

class TviewSignalSteps : public TcaretText {};

TEST_F(TviewSignalSteps, ThePastAndFutureOfATextBeingEditedAreItsOwnSteps) {
    TvxQ q(nullptr);
    TSL edit(nullptr);
    TrichDoc& r = startEditingLines(q, edit, {u"ab"});
    TfocViewSL view(nullptr, nullptr);
    view.target = &r;
    EXPECT_FALSE(view.goIntoPast());  // no text step yet, and no doc history here
    r.setCaret(0, 2);
    sendKey(r, edit, 0, u'c');
    ASSERT_EQ(lineTexts(r), u"abc");
    EXPECT_TRUE(view.goIntoPast());
    EXPECT_EQ(lineTexts(r), u"ab");
    EXPECT_TRUE(view.goIntoFuture());
    EXPECT_EQ(lineTexts(r), u"abc");
    q.finishEditing(false);
}

class TviewSignalPanels : public TmodelHome {};

// The view's signal over an object in a panel hands itself to the panel (hit code 98), as the
// panel test of a press or a drag asks; over a loose object it stays where it is.
TEST_F(TviewSignalPanels, OverAnObjectInAPanelTheSignalGoesToThePanel) {
    unregisterTestParts();
    installModel();
    installShapes();
    installText();
    installTables();
    startTvx();
    Tfocus* doc = adoptNewDoc();
    TosPanel* panel = TosPanel::createDefault(u"Panel").release();
    doc->addObject(panel);
    panel->setInnerRect(TcoRect{10000, -10000, 16000, -14000, true});
    panel->recalc();
    auto place = [&](const char16_t* text) {
        Tbitem* item = Tbitem::createWithWideText(text, nullptr, false).release();
        doc->addObject(item);
        item->recalc();
        return item;
    };
    Tbitem* member = place(u"member");
    member->putIntoPanel(panel, TcoP{10500, -10500});
    ASSERT_EQ(member->panel(), panel);
    Tbitem* loose = place(u"loose");

    TfocViewSL view(nullptr, nullptr);
    TSL& signal = view;
    view.hitObject = member;
    EXPECT_TRUE(signal.retargetToHolder());
    EXPECT_EQ(view.hitObject, panel);
    EXPECT_EQ(view.hitCode, 98);
    view.hitObject = loose;
    view.hitCode = 0;
    EXPECT_FALSE(signal.retargetToHolder());
    EXPECT_EQ(view.hitObject, loose);
}

}  // namespace trevix::testing
