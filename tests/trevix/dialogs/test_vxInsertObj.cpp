// The insert-object dialog's entries and what choosing one creates on a placeholder or panel host.
#include <gtest/gtest.h>

#include <cmath>

#include "trevix/canvas/vxSignal.h"
#include "trevix/connectors/vxWr.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxTvx.h"
#include "trevix/dialogs/vxInsertObj.h"
#include "trevix/figures/vxFiguresInit.h"
#include "trevix/model/docsHome.h"
#include "trevix/model/modelTestSupport.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxVac.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxFreeCurve.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxItemUi.h"
#include "trevix/shapes/vxRuler.h"
#include "trevix/core/vxAxis.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/tables/vxOsGrid.h"
#include "trevix/tables/vxOsPanel.h"
#include "trevix/tables/vxTablesInit.h"
#include "trevix/text/vxCatt.h"
#include "trevix/text/vxFocLink.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"
#include "trevix/text/vxTextInit.h"

namespace trevix::testing {

namespace {

class TinsertObj : public TrealPartsHome {
protected:
    TinsertObj() : TrealPartsHome({.moreParts = {installImageParts, installFigures, installTables}, .history = true}) {}
    void SetUp() override {
        TrealPartsHome::SetUp();
        sl.setPoint(2000, -3000);
    }
    Tdim& vacHost() {
        doc->placeholder->signal = &sl;
        return *doc->placeholder;
    }
    std::vector<int32_t> entryIds(int32_t node, bool standalone) {
        std::vector<int32_t> ids;
        for (const TinsertEntry& e : insertObjEntries(node, standalone).entries) ids.push_back(e.id);
        return ids;
    }

    TSL sl{nullptr};
};

}  // namespace

TEST_F(TinsertObj, TheDocTitleIsOfferedOnlyInADocThatStandsAlone) {
    EXPECT_EQ(entryIds(102, true), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(entryIds(102, false), (std::vector<int32_t>{0, 1, 2, 4}));
    for (int32_t id : entryIds(101, true)) EXPECT_EQ(id, insertExplanation);
    EXPECT_EQ(insertObjEntries(101, true).entries.size(), 7u);
}

// Explanations and, without the charts and the scripting side, charts and Kests create nothing,
// not even a history step.
TEST_F(TinsertObj, EntriesThatCreateNothingLeaveNoStep) {
    const int32_t steps = vx->history->stepCount();
    for (int32_t id : {insertExplanation, 35, 41, 42, 59, 60}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(createInsertEntry(vacHost(), id), nullptr);
    }
    EXPECT_EQ(vx->history->stepCount(), steps);
    EXPECT_EQ(doc->layers->count(), 0);
}

// Drawn curves start with every point at the pointer, waiting to be drawn; the straight line
// comes whole.
TEST_F(TinsertObj, CurvesToDrawStartCollapsedAtThePointer) {
    const struct {
        int32_t id;
        bool drawn;
    } cases[] = {{13, true}, {24, true}, {12, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto* curve = dynamic_cast<TgeFreeCurve*>(createInsertEntry(vacHost(), c.id));
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(sl.target, curve);
        EXPECT_EQ(curve->mode == TgeFreeCurve::modeWaitingToDraw, c.drawn);
        if (c.drawn)
            for (int32_t i = 0; i < curve->points->count(); ++i) {
                EXPECT_DOUBLE_EQ(curve->points->points[size_t(i)].x, 2000);
                EXPECT_DOUBLE_EQ(curve->points->points[size_t(i)].y, -3000);
            }
    }
    EXPECT_EQ(vx->history->backCaption(), "To the time before:  Insert new Straight Line");
}

// On a panel host new objects go into the panel, but a connector stays in the doc at the pointer.
TEST_F(TinsertObj, AConnectorOnAPanelIsMovedNotPutIntoIt) {
    TosPanel* panel = TosPanel::createDefault(u"P").release();
    doc->addObject(panel);
    panel->signal = &sl;
    T2obj* rect = createInsertEntry(*panel, 14);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->panel(), panel);
    T2obj* wr = createInsertEntry(*panel, 25);
    ASSERT_NE(dynamic_cast<Twr*>(wr), nullptr);
    EXPECT_FALSE(wr->inPanel());
    EXPECT_EQ(vx->history->backCaption(), "To the time before:  Insert new Straight Connector");
}

// A ruler from the insert dialog shows the values of where it stands: in a doc without
// coordinates the positions or the distance of its ends in the doc's lengths, not the 0 to 1000
// of a ruler that keeps its own range.
TEST_F(TinsertObj, ARulerReadsTheLengthsOfWhereItStands) {
    struct Case {
        int32_t id;
        bool distance;
    };
    for (const Case c : {Case{31, false}, Case{32, true}, Case{33, false}, Case{34, true}}) {
        SCOPED_TRACE(c.id);
        auto* ruler = dynamic_cast<Truler*>(createInsertEntry(vacHost(), c.id));
        ASSERT_NE(ruler, nullptr);
        EXPECT_EQ(ruler->refMode, Truler::refUnits);
        ASSERT_FALSE(ruler->axes.empty());
        const TcsAxis& axis = *ruler->axes.front();
        constexpr double metresPerUnit = 1.0 / 150000;
        const bool vertical = ruler->isVertical();
        const double start = c.distance ? 0 : (vertical ? ruler->p1.y : ruler->p1.x) * metresPerUnit;
        const double end = c.distance ? std::hypot(ruler->p2.x - ruler->p1.x, ruler->p2.y - ruler->p1.y) * metresPerUnit
                                      : (vertical ? ruler->p2.y : ruler->p2.x) * metresPerUnit;
        EXPECT_NEAR(double(axis.rangeStart), start, 1e-12);
        EXPECT_NEAR(double(axis.rangeEnd), end, 1e-12);
        EXPECT_LT(std::fabs(double(axis.rangeEnd)), 1.0) << "a few centimetres, not 1000 m";
    }
}

// A table or panel comes with its caption at the pointer and its body right under the caption,
// not above the clicked point.
TEST_F(TinsertObj, ATableOrPanelHangsItsBodyUnderTheCaptionAtThePointer) {
    for (int32_t id : {10, 11}) {
        SCOPED_TRACE(id);
        T2obj* obj = createInsertEntry(vacHost(), id);
        ASSERT_NE(obj, nullptr);
        obj->recalc();
        TcoRect body;
        if (auto* table = dynamic_cast<TosGrid*>(obj))
            body = table->tableRect();
        else if (auto* panel = dynamic_cast<TosPanel*>(obj))
            body = panel->innerRect();
        else
            FAIL() << "neither a table nor a panel";
        EXPECT_NEAR(obj->top, -3000, 1);
        EXPECT_NEAR(body.left, 2000, 60);
        EXPECT_LT(body.top, -3000);
        EXPECT_GT(body.top, -3000 - 1500);
        // The box holds the body.
        EXPECT_LE(obj->top - obj->height, body.bottom + 1);
    }
}

// Each image entry makes a free image (layout 6 with one default slide for the chooser to fill)
// that waits in the mode that opens its image chooser on the entry's source; the chooser opens
// once, and signals after it closed leave it closed.
TEST_F(TinsertObj, ImageEntriesWaitForTheirChooser) {
    int32_t chooserRuns = 0;
    const auto installed = itemUi().imageDialog;
    itemUi().imageDialog = [&chooserRuns](Tbitem&, const uint8_t*) { ++chooserRuns; };
    const struct {
        int32_t id;
        int16_t mode;
    } cases[] = {{5, 940}, {6, 941}, {7, 941}, {8, 942}, {9, 943}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto* item = dynamic_cast<Tbitem*>(createInsertEntry(vacHost(), c.id));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->layout, 6);
        ASSERT_NE(item->bitImg(), nullptr);
        EXPECT_EQ(item->bitImg()->slides->count(), 1);
        EXPECT_EQ(item->mode, c.mode);
        EXPECT_EQ(sl.target, item);
        EXPECT_DOUBLE_EQ(item->left, 2000);
        chooserRuns = 0;
        item->u_actOnSignal(sl);
        item->u_actOnSignal(sl);
        EXPECT_EQ(chooserRuns, 1);
        EXPECT_NE(item->mode, c.mode);
    }
    itemUi().imageDialog = installed;
    EXPECT_EQ(vx->history->backCaption(), "To the time before:  Insert new Free Image");
}

TEST_F(TinsertObj, AnEquationItemHoldsOneFormula) {
    auto* item = dynamic_cast<Tbitem*>(createInsertEntry(vacHost(), 4));
    ASSERT_NE(item, nullptr);
    auto* q = dynamic_cast<TvxQ*>(item->text());
    ASSERT_NE(q, nullptr);
    TrichDoc* rich = q->richDoc();
    ASSERT_EQ(rich->lineCount(), 1);
    const Tcatt* run = rich->line(0)->runCovering(0);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->kind(), 3);
    EXPECT_EQ(vx->history->backCaption(), "To the time before:  Insert new Equation");
}

// The doc title links the item to its own doc, also in a new doc that has no file yet (its link is
// not taken for a lost one); a note doc has no title entry and gets nothing, not even a history step.
TEST_F(TinsertObj, TheDocTitleLinksToItsOwnDoc) {
    T2obj* item = createInsertEntry(vacHost(), 3);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->linkToOwnDoc());
    ASSERT_TRUE(doc->save());
    T2obj* saved = createInsertEntry(vacHost(), 3);
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(saved->linkToOwnDoc());
    EXPECT_EQ(vx->history->backCaption(), "To the time before:  Insert Current Doc-title");

    T2obj* rect = createInsertEntry(vacHost(), 14);
    ASSERT_NE(rect, nullptr);
    Tfocus note;
    note.initNew(nullptr, {});
    note.owner = rect;
    ASSERT_FALSE(note.isStandalone());
    const int32_t steps = vx->history->stepCount();
    note.placeholder->signal = &sl;
    EXPECT_EQ(createInsertEntry(*note.placeholder, 3), nullptr);
    note.owner = nullptr;
    EXPECT_EQ(vx->history->stepCount(), steps);
}

}  // namespace trevix::testing
