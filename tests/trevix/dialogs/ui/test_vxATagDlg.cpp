// The Resource dialog: keywords and content reference shown read-only, opening on the reference
// when there are no keywords.
#include <gtest/gtest.h>

#include <QScrollArea>
#include <QTabWidget>
#include <QTest>

#include "trevix/dialogs/ui/vxATagDlg.h"
#include "trevix/dialogs/ui/vxAuthorTagCtrl.h"
#include "trevix/dialogs/vxTags.h"
#include "trevix/views/controls/ui/vxUcEdits.h"

namespace trevix {
namespace {

TEST(ResourceDialog, OpensOnTheReferenceWithoutKeywordsAndEditsNothing) {
    TvxTags tags(tagKindDocument);
    const struct {
        std::vector<std::u16string> keywords;
        int page;
    } cases[] = {{{u"alpha", u"beta"}, 0}, {{}, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        TatagDlg dlg;
        dlg.fill(c.keywords, &tags);
        dlg.show();
        EXPECT_EQ(dlg.pageBook->currentIndex(), c.page);
        EXPECT_TRUE(dlg.kwEdit->isReadOnly());
        ASSERT_NE(dlg.authorCtrl(), nullptr);
        EXPECT_TRUE(dlg.authorCtrl()->readOnly);
        EXPECT_EQ(dlg.authorCtrl()->target(), &tags);
        std::vector<std::u16string> shown;
        linesOf(*dlg.kwEdit, shown);
        EXPECT_EQ(shown, c.keywords);
        QTest::keyClicks(dlg.kwEdit, "typed");
        shown.clear();
        linesOf(*dlg.kwEdit, shown);
        EXPECT_EQ(shown, c.keywords);
    }
    // A target without a reference shows an empty one.
    TatagDlg none;
    none.fill({}, nullptr);
    ASSERT_NE(none.authorCtrl(), nullptr);
    EXPECT_NE(none.authorCtrl()->target(), nullptr);
}

}  // namespace
}  // namespace trevix
