// The view signal's past and future steps: inside a text being edited they are the text's own
// steps while it has one to take.
#include <gtest/gtest.h>

#include "trevix/text/textTestSupport.h"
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

}  // namespace trevix::testing
