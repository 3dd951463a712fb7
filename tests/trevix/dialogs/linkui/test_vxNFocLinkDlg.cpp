// The link settings dialog: the id field's state, kind changes, and what closing writes into the
// link, over a fresh library.
#include "trevix/model/modelTestSupport.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "trevix/core/vxTvx.h"
#include "trevix/dialogs/linkui/vxNFocLinkDlg.h"
#include <QScrollArea>
#include "trevix/dialogs/vxTags.h"
#include "trevix/dialogs/ui/vxAuthorTagCtrl.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/text/vxFocLink.h"
#include "trevix/text/vxTextInit.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "trevix/views/controls/ui/vxHelpBtnUser.h"

namespace trevix::testing {

namespace {

const std::string freshId = "0123456789abcdef0123456789abcdef0123";

class LinkDialog : public TmodelHome {
protected:
    void SetUp() override {
        TmodelHome::SetUp();
        installShapes();
        installText();
        startTvx();
        installHelpBtnHook();
    }
    // Types the id into the dialog's id field as a user does.
    static void typeId(TnFocLinkDlg& dlg, const std::string& id) {
        dlg.nFocWidEdit->selectAll();
        QTest::keyClicks(dlg.nFocWidEdit, QString::fromStdString(id));
    }
};

}  // namespace

// A link that is not set opens as a special doc with an empty field and stays unset on closing.
TEST_F(LinkDialog, AnEmptyLinkOpensAsSpecialDocAndStaysEmpty) {
    TnFocLink link(nullptr);
    TnFocLinkDlg dlg;
    dlg.setLink(&link);
    EXPECT_EQ(dlg.linkTypeCBox->currentText(), "Special doc");
    EXPECT_TRUE(dlg.specialDocEdit->text().isEmpty());
    EXPECT_FALSE(dlg.widGrpBox->isVisibleTo(&dlg));
    dlg.done(0);
    EXPECT_EQ(link.kind(), 0);
}

// Choosing a standard doc and typing a valid id no doc has shows "(new)"; closing creates the
// doc. 35 characters, or a character that is no hex digit, are "(invalid)" and clear the link.
TEST_F(LinkDialog, TypedIdsShowTheirStateAndClosingAppliesThem) {
    struct Case {
        std::string typed;
        const char* caption;
        bool linked;
    };
    const Case cases[] = {
        {freshId, "Standard Lib-Doc (new)", true},
        {freshId.substr(0, 35), "Standard Lib-Doc (invalid)", false},
        {freshId.substr(0, 35) + "g", "Standard Lib-Doc (invalid)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TnFocLink link(nullptr);
        TnFocLinkDlg dlg;
        dlg.setLink(&link);
        dlg.linkTypeCBox->setCurrentIndex(0);
        dlg.linkTypeCBox->activated(0);
        ASSERT_TRUE(dlg.widGrpBox->isVisibleTo(&dlg));
        typeId(dlg, c.typed);
        EXPECT_EQ(dlg.widGrpBox->title(), c.caption);
        QTest::mouseClick(dlg.closeBtn, Qt::LeftButton);
        EXPECT_EQ(link.kind() != 0, c.linked);
        if (c.linked) {
            EXPECT_EQ(link.targetId(), freshId);
            EXPECT_FALSE(vx->findDocFile(freshId).empty());
        }
    }
}

// The text ids of a help button's paragraph, a break as 1000.
std::vector<int32_t> helpIds(TvxHelpBtn* button) {
    std::vector<int32_t> ids;
    TvxHelpBtnUser1* user = helpBtnUser(*button);
    if (!user) return ids;
    for (int32_t i = 0; i < user->helpParagraph->count(); ++i) ids.push_back(user->helpParagraph->span(i).textId);
    return ids;
}

// Each kind shows the help of its own target: a standard link the lib-doc's, a gate the gate's and
// the special doc's with what the gate does with it, a special doc the special doc's and, on the
// Keywords tab, the help of the keywords it keeps itself.
TEST_F(LinkDialog, EachKindShowsTheHelpOfItsTarget) {
    struct Case {
        int entry;  // of the type box
        bool libHelp, gateHelp, specialShown, keywordsHelp;
        std::vector<int32_t> specialIds;
    };
    const Case cases[] = {
        {0, true, false, false, false, {63}},
        {2, false, true, true, false, {63, 1000, 124}},
        {1, false, false, true, true, {63}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        TnFocLink link(nullptr);
        TnFocLinkDlg dlg;
        dlg.setLink(&link);
        dlg.linkTypeCBox->setCurrentIndex(c.entry);
        dlg.linkTypeCBox->activated(c.entry);
        EXPECT_EQ(dlg.helpBtn->helpTitle(), "Link Settings");
        EXPECT_EQ(helpIds(dlg.helpBtn), std::vector<int32_t>{60});
        EXPECT_TRUE(dlg.helpBtn->isVisibleTo(&dlg));
        EXPECT_EQ(dlg.defaultHelpBtn->isVisibleTo(&dlg), c.libHelp);
        EXPECT_EQ(dlg.gateHelpBtn->isVisibleTo(&dlg), c.gateHelp);
        EXPECT_EQ(dlg.defaultHelpBtn->helpTitle(), "Standard Lib-Doc");
        EXPECT_EQ(helpIds(dlg.defaultHelpBtn), std::vector<int32_t>{61});
        EXPECT_EQ(dlg.gateHelpBtn->helpTitle(), "Gate-Doc");
        EXPECT_EQ(helpIds(dlg.gateHelpBtn), std::vector<int32_t>{62});
        EXPECT_EQ(dlg.specialHelpBtn->isVisibleTo(&dlg), c.specialShown);
        EXPECT_EQ(dlg.specialHelpBtn->helpTitle(), "Special-Doc");
        EXPECT_EQ(helpIds(dlg.specialHelpBtn), c.specialIds);
        dlg.pageBook->setCurrentIndex(1);
        EXPECT_EQ(dlg.kwHelpBtn->isVisibleTo(&dlg), c.keywordsHelp);
        EXPECT_EQ(dlg.kwHelpBtn->helpTitle(), "Keywords");
        EXPECT_EQ(helpIds(dlg.kwHelpBtn), std::vector<int32_t>{163});
        dlg.done(0);
    }
}

// The initial id whose doc is missing shows "(not available)" and the link keeps it on closing.
TEST_F(LinkDialog, AMissingInitialDocIsNotAvailableAndKept) {
    TnFocLink link(nullptr);
    link.setDocTarget(freshId, false);
    TnFocLinkDlg dlg;
    dlg.setLink(&link);
    EXPECT_EQ(dlg.widGrpBox->title(), "Standard Lib-Doc (not available)");
    EXPECT_FALSE(dlg.linkTypeCBox->isEnabled());
    EXPECT_TRUE(dlg.changeBtn->isVisibleTo(&dlg));
    dlg.done(0);
    EXPECT_EQ(link.kind(), 2);
    EXPECT_EQ(link.targetId(), freshId);
}

// A special doc switched to a gate keeps its special text under a new id; closing makes the gate
// doc that stores it.
TEST_F(LinkDialog, ASpecialDocBecomesAGateWithItsText) {
    TnFocLink link(nullptr);
    link.setObjPathTarget(wideToUnicodeChars(u"/srv/plans/site.pdf"));
    TnFocLinkDlg dlg;
    dlg.setLink(&link);
    EXPECT_EQ(dlg.specialDocEdit->text(), "/srv/plans/site.pdf");
    dlg.linkTypeCBox->setCurrentIndex(2);
    dlg.linkTypeCBox->activated(2);
    EXPECT_EQ(link.kind(), 4);
    EXPECT_TRUE(isValidDocId(link.targetId()));
    EXPECT_EQ(dlg.specialDocEdit->text(), "/srv/plans/site.pdf");
    EXPECT_EQ(dlg.widGrpBox->title(), "Gate-Doc (new)");
    const std::string gateId = link.targetId();
    dlg.done(0);
    EXPECT_EQ(link.targetId(), gateId);
    EXPECT_TRUE(link.isGate());
    EXPECT_TRUE(link.targetFileExists());
    EXPECT_EQ(unicodeCharsToWide(link.outside()), u"/srv/plans/site.pdf");
}

// The Content Reference tab: a special doc's link edits its own reference, which survives the
// dialog and keeps the link even without a special text; a standard link shows its doc's
// reference read-only, hidden until "is stored in Linked Doc" is clicked.
TEST_F(LinkDialog, TheContentReferenceTabShowsOwnOrLinkedTags) {
    TnFocLink special(nullptr);
    auto tags = std::make_unique<TvxTags>(tagKindFirstExternal);
    tags->findOrAdd(1, 0, TvxTag::typeText).setText(u"Smith");
    special.setTags(std::move(tags));
    {
        TnFocLinkDlg dlg;
        dlg.setLink(&special);
        dlg.show();
        ASSERT_NE(dlg.authorCtrl(), nullptr);
        EXPECT_FALSE(dlg.authorCtrl()->readOnly);
        EXPECT_FALSE(dlg.authorTopBtn->isVisibleTo(&dlg));
        ASSERT_NE(dlg.authorCtrl()->target(), nullptr);
        EXPECT_NE(static_cast<const TtagsPart*>(dlg.authorCtrl()->target()), special.tags());  // a copy
        dlg.done(0);
    }
    EXPECT_EQ(special.kind(), 6);  // no special text, but a reference
    auto* kept = dynamic_cast<const TvxTags*>(special.tags());
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(kept->find(1, 0), nullptr);
    EXPECT_EQ(kept->find(1, 0)->text, u"Smith");

    auto doc = std::make_unique<Tfocus>();
    doc->id = freshId;
    doc->initNew(nullptr, {});
    auto docTags = std::make_unique<TvxTags>(tagKindDocument);
    docTags->findOrAdd(1, 0, TvxTag::typeText).setText(u"Paris");
    doc->docTags = std::move(docTags);
    doc->materializeFile();
    doc->save();
    library().adoptDoc(std::move(doc));
    TnFocLink standard(nullptr);
    standard.setDocTarget(freshId, true);
    TnFocLinkDlg dlg;
    dlg.setLink(&standard);
    dlg.show();
    dlg.pageBook->setCurrentIndex(2);
    ASSERT_NE(dlg.authorCtrl(), nullptr);
    EXPECT_TRUE(dlg.authorCtrl()->readOnly);
    ASSERT_NE(dlg.authorCtrl()->target()->find(1, 0), nullptr);
    EXPECT_EQ(dlg.authorCtrl()->target()->find(1, 0)->text, u"Paris");
    EXPECT_FALSE(dlg.authorBox->isVisible());
    QTest::mouseClick(dlg.authorTopBtn, Qt::LeftButton);
    EXPECT_TRUE(dlg.authorBox->isVisible());
    dlg.done(0);
}

// A host object that refuses links shows the deny panel with its reason instead of any input,
// and closing leaves its link untouched.
TEST_F(LinkDialog, ADeniedLinkShowsTheReasonAndNoInput) {
    struct TrefusingHost : public TtestItem {
        int32_t reason = 3;
        int32_t linkRefusal() override { return reason; }
    };
    const struct {
        int32_t reason;
        const char* text;
    } cases[] = {{3, "Reason: text style (color, underline, italics, boldness) not uniform."},
                 {4, "Reason: text contains embedded Link. "},
                 {2, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        TrefusingHost host;
        host.reason = c.reason;
        TnFocLink link(&host);
        TnFocLinkDlg dlg;
        dlg.setLink(&link);
        EXPECT_TRUE(dlg.denyPanel->isVisibleTo(&dlg));
        EXPECT_EQ(dlg.denyLabel1->text(), "The creation of a Link is not allowed.");
        EXPECT_EQ(dlg.denyLabel2->text(), c.text);
        EXPECT_FALSE(dlg.typeGrpBox->isVisibleTo(&dlg));
        EXPECT_FALSE(dlg.widGrpBox->isVisibleTo(&dlg));
        EXPECT_FALSE(dlg.specialGrpBox->isVisibleTo(&dlg));
        EXPECT_FALSE(dlg.kwEdit->isVisibleTo(&dlg));
        EXPECT_FALSE(dlg.authorBox->isVisibleTo(&dlg));
        dlg.done(0);
        EXPECT_EQ(link.kind(), 0);
    }
}

}  // namespace trevix::testing
