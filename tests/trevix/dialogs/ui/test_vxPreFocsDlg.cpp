// The pre-docs dialog over a chain of library docs, the place of a pre-doc among the automatic
// ones, and the limit of pre-docs a doc keeps.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QSpinBox>

#include "dialogsUiSupport.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/dialogs/ui/vxPreFocsDlg.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxUpLinks.h"
#include "trevix/views/controls/ui/vxPreFocsLV.h"

namespace trevix {
namespace {

using testing::TdialogDocHome;
using testing::workDialogOf;

// The doc in the view (doc) has the pre-doc near, which has the pre-doc far; far has none.
class PreFocsDlgTest : public TdialogDocHome {
protected:
    Tfocus* near = nullptr;
    Tfocus* far = nullptr;
    void SetUp() override {
        TdialogDocHome::SetUp();
        near = newLibraryDoc("N0000000000000000000000000000000000N");
        far = newLibraryDoc("F0000000000000000000000000000000000F");
        doc->addUpLink(near->id);
        near->addUpLink(far->id);
    }
    static std::string status(const TpreFocsDlg& dlg, int i) {
        const QString text = dlg.taCBox->itemText(i);
        return text.mid(1, text.indexOf(']') - 1).toStdString();
    }
    static void selectRow(TpreFocsDlg& dlg, int row) {
        dlg.LV->clearSelection();
        dlg.LV->itemAt(row)->setSelected(true);
    }
};

TEST_F(PreFocsDlgTest, WalksBackAlongTheChainOfTargets) {
    TpreFocsDlg dlg;
    dlg.init(doc);
    dlg.pushTarget(doc->id, doc);
    EXPECT_FALSE(dlg.RMinusBtn->isEnabled());
    ASSERT_EQ(dlg.LV->getCount(), 1);
    EXPECT_EQ(dlg.LV->itemLink(dlg.LV->itemAt(0))->docId, near->id);
    EXPECT_FALSE(dlg.RPlusBtn->isEnabled());  // nothing selected yet
    selectRow(dlg, 0);
    EXPECT_TRUE(dlg.RPlusBtn->isEnabled());
    dlg.selectAsRemoteTarget();
    ASSERT_EQ(dlg.targetDoc, near);
    selectRow(dlg, 0);
    dlg.selectAsRemoteTarget();
    ASSERT_EQ(dlg.targetDoc, far);
    ASSERT_EQ(dlg.taCBox->count(), 3);
    EXPECT_EQ(status(dlg, 0), "remote 2");
    EXPECT_EQ(status(dlg, 1), "remote 1");
    EXPECT_EQ(status(dlg, 2), "in View");
    EXPECT_TRUE(dlg.RMinusBtn->isEnabled());

    // The most remote target has no pre-docs: nothing to go to, copy or open a popup on.
    EXPECT_EQ(dlg.LV->getCount(), 0);
    EXPECT_FALSE(dlg.showPreFocBtn->isEnabled());
    EXPECT_FALSE(dlg.copyBitBtn->isEnabled());
    EXPECT_FALSE(dlg.RPlusBtn->isEnabled());
    EXPECT_EQ(dlg.buildPopup(), nullptr);

    // Back to the doc in the view: the others are discarded, and the pre-doc left is selected again.
    dlg.taCBox->setCurrentIndex(2);
    emit dlg.taCBox->activated(2);
    EXPECT_EQ(dlg.targetDoc, doc);
    EXPECT_EQ(status(dlg, 0), "discarded (2)");
    EXPECT_EQ(status(dlg, 1), "discarded (1)");
    EXPECT_EQ(status(dlg, 2), "in View");
    EXPECT_FALSE(dlg.RMinusBtn->isEnabled());
    ASSERT_NE(dlg.selectedPreDoc(), nullptr);
    EXPECT_EQ(dlg.selectedPreDoc()->docId, near->id);

    QMenu* popup = dlg.buildPopup();
    ASSERT_NE(popup, nullptr);
    const auto actions = popup->actions();
    ASSERT_EQ(actions.size(), 7);
    EXPECT_EQ(actions[0]->text(), "Go to Pre-Doc\tF2");
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_FALSE(actions[4]->isEnabled());  // no closer target
    EXPECT_TRUE(actions[6]->isEnabled());

    // "Go to Pre-Doc" closes with the pre-doc; a pre-doc whose file is gone is not available.
    dlg.goToPreDoc();
    EXPECT_EQ(dlg.result(), 1);
    EXPECT_EQ(dlg.chosenPreDoc->docId, near->id);
    TupLink* lost = doc->addUpLink("L0000000000000000000000000000000000L");
    ASSERT_NE(lost, nullptr);
    dlg.setResult(0);
    // A home base drops the link to the missing doc at once; elsewhere it is listed.
    dlg.refreshList();
    dlg.LV->clearSelection();
    for (int i = 0; i < dlg.LV->getCount(); ++i)
        if (dlg.LV->itemLink(dlg.LV->itemAt(i)) == lost) selectRow(dlg, i);
    dlg.goToPreDoc();
    EXPECT_EQ(dlg.result(), 0);
    ASSERT_FALSE(frame.boxes.empty());
    EXPECT_EQ(frame.boxes.back().text, "Pre-Doc is not available");
}

TEST_F(PreFocsDlgTest, CopyItemPutsALinkToThePreDocOnTheClipboard) {
    TpreFocsDlg dlg;
    dlg.init(doc);
    dlg.pushTarget(doc->id, doc);
    selectRow(dlg, 0);
    dlg.copyItem();
    // One item whose link leads to the pre-doc, copied as objects are.
    EXPECT_EQ(vx->clipboard->kind, 3);
    std::vector<TObject*> holders;
    vx->clipboard->linkHolders(holders);
    ASSERT_EQ(holders.size(), 1u);
    auto* item = dynamic_cast<T2obj*>(holders.front());
    ASSERT_NE(item, nullptr);
    auto* link = dynamic_cast<TlinkPart*>(item->linkPart.get());
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->targetDocId(), near->id);
}

TEST(PreDocPlace, WeightForAPlaceAmongTheAutomaticPreDocs) {
    struct Tcase {
        std::vector<uint64_t> weights;  // a pinned link first, then the automatic ones
        int32_t index, p;
        bool changed;
        uint64_t weight;
    };
    const uint64_t top = TupLink::maxVisits;
    const Tcase cases[] = {
        {{100, 50, 20, 10}, 3, 1, true, 101},  // place 1: the top weight + 1
        {{100, 50, 20, 10}, 3, 2, true, 75},   // between 100 and 50
        {{100, 50, 20, 10}, 2, 3, true, 15},   // down between 20 and 10
        {{100, 50, 20, 10}, 1, 4, true, 9},    // beyond the end: below the last
        {{100, 50, 20, 10}, 4, 5, true, 5},    // the last itself beyond the end: halved
        {{100, 0}, 1, 3, true, 0},             // below a last weight of 0 stays 0
        {{100, 50, 20, 10}, 2, 2, false, 50},  // its own place
        {{100, 50, 50, 10}, 4, 3, false, 10},  // between equal weights there is no room
        {{100, 51, 50, 10}, 4, 3, true, 51},   // a gap of 1
        {{top, 5}, 2, 1, true, top},           // never above the visit limit
        {{top, 1}, 1, 2, true, 0},             // unsigned: 1 - 1
    };
    for (const Tcase& c : cases) {
        std::vector<std::unique_ptr<TupLink>> links;
        std::vector<TupLink*> sorted;
        links.push_back(std::make_unique<TupLink>());
        links.back()->pin = 1;
        sorted.push_back(links.back().get());
        for (uint64_t w : c.weights) {
            links.push_back(std::make_unique<TupLink>());
            links.back()->visits = w;
            sorted.push_back(links.back().get());
        }
        uint64_t weight = 0;
        EXPECT_EQ(preDocPlaceWeight(sorted, c.index, 1, c.p, weight), c.changed) << c.index << " to " << c.p;
        if (c.changed) { EXPECT_EQ(weight, c.weight) << c.index << " to " << c.p; }
    }
}

TEST_F(PreFocsDlgTest, RankDialogPinsOrMovesAPreDoc) {
    TupLink* a = doc->addUpLink(far->id);
    TupLink* b = doc->addUpLink(newLibraryDoc("B0000000000000000000000000000000000B")->id);
    ASSERT_TRUE(a && b);
    int32_t at = -1;
    doc->findUpLink(near->id, at)->visits = 40;
    a->visits = 30;
    b->visits = 20;
    {
        TpreFocRankDlg dlg;
        dlg.init(*doc, *b);
        EXPECT_EQ(dlg.rankCBox->count(), 10);
        EXPECT_EQ(dlg.rankCBox->currentText(), "Auto-Rank");
        EXPECT_EQ(dlg.wEd->value(), 3);
        dlg.wEd->setValue(1);
        dlg.done(1);
    }
    EXPECT_EQ(b->visits, 41u);
    EXPECT_EQ(doc->upLinks.rankedCopy().front(), b);
    {
        TpreFocRankDlg dlg;
        dlg.init(*doc, *a);
        dlg.chooseRank(1);  // "Prefer Rank 2"
        EXPECT_TRUE(dlg.wEd->isHidden());
        dlg.done(1);
    }
    EXPECT_EQ(a->pin, 2);
    EXPECT_EQ(doc->upLinks.rankedCopy().front(), a);
}

TEST_F(PreFocsDlgTest, SettingsCutTheListToItsMaximumAndInfiniteNeverCuts) {
    doc->addUpLink(far->id);
    doc->addUpLink(newLibraryDoc("B0000000000000000000000000000000000B")->id);
    doc->maxUpLinks = 7;  // none of the choices
    TpreFocsDlg dlg;
    dlg.init(doc);
    dlg.pushTarget(doc->id, doc);
    workDialogOf<TupLinksCfgDlg>([&] { dlg.openSettings(); },
                                 [&](TupLinksCfgDlg& cfg) {
                                     EXPECT_EQ(cfg.maxCountCBox->currentText(), "Infinite");
                                     cfg.chooseItem(6);
                                 });
    EXPECT_EQ(doc->maxUpLinks, -1);
    EXPECT_EQ(doc->upLinks.size(), 3u);
    workDialogOf<TupLinksCfgDlg>([&] { dlg.openSettings(); }, [&](TupLinksCfgDlg& cfg) { cfg.chooseItem(0); });
    EXPECT_EQ(doc->maxUpLinks, 1);
    EXPECT_EQ(doc->upLinks.size(), 1u);
    EXPECT_EQ(dlg.LV->getCount(), 1);
}

}  // namespace
}  // namespace trevix
