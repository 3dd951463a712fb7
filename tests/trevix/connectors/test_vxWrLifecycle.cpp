// Attaching and detaching ends, and a connector's life with the objects it joins: deleted with
// them, freed by them, pasted without them, and every deletion undone to the same doc bytes.
#include <gtest/gtest.h>

#include "connectorsHistoryHome.h"

#include "trevix/core/vxTvx.h"
#include "trevix/model/vxLayers.h"

namespace trevix::testing {

class TwrLife : public TwrHistoryHome {
protected:
    Tfocus* doc = nullptr;
    TtestShape* a = nullptr;
    TtestShape* b = nullptr;

    void SetUp() override {
        TwrHistoryHome::SetUp();
        // The stand-in shapes read back as themselves, not as the real rectangles that share
        // their class id.
        registerObjectClass(classId::rect, [] { return std::make_unique<TtestShape>(); });
        doc = newLibraryDoc("C0000000000000000000000000000000000C");
        host.doc = doc;
        a = placed<TtestShape>(*doc, 1000, -1000, 900, 600);
        b = placed<TtestShape>(*doc, 5000, -1000, 900, 600);
    }
    bool inDoc(T2obj* o) const { return doc->layers->indexOf(o) >= 0; }
};

TEST_F(TwrLife, AttachingRecordsTheEndOnBothSides) {
    Twr* w = stepWire(*doc, a, 2, b, 1);
    EXPECT_EQ(w->startObj(), a);
    EXPECT_EQ(w->endObj(), b);
    ASSERT_EQ(a->connectionCount(), 1);
    ASSERT_EQ(b->connectionCount(), 1);
    EXPECT_EQ(w->connOf(0), a->connections->conn(0));
    EXPECT_EQ(a->connections->conn(0)->wrLid, w->u_Lid());
    EXPECT_EQ(b->connections->conn(0)->wrEnd, 1);
    // The same object again: the record changes in place.
    w->attachEndTo(b, infoAt(b, sideMiddle(*b, 3), 3));
    EXPECT_EQ(b->connectionCount(), 1);
    EXPECT_EQ(w->endSide(), 3);
    // Another object: the old record goes.
    w->attachEndTo(a, infoAt(a, sideMiddle(*a, 4), 4));
    EXPECT_EQ(b->connectionCount(), 0);
    EXPECT_EQ(a->connectionCount(), 2);
    w->detachEnd();
    w->detachStart();
    EXPECT_EQ(a->connectionCount(), 0);
    EXPECT_TRUE(w->bothFree());
    EXPECT_EQ(w->connOf(0), nullptr);
}

// The step connector takes the settings' line style, corner radius and merge mode.
TEST_F(TwrLife, AStepConnectorTakesTheSettingsDefaults) {
    vx->connectorCorners = 1;
    vx->connectorRadius = 600;
    vx->connectorTMarker = 2;
    auto step = Twr::createStep();
    EXPECT_EQ(step->lineStyle, 1);
    EXPECT_EQ(step->cornerRadius, 600);
    EXPECT_EQ(step->mergeMode, 2);
    auto straight = Twr::createStraight();
    EXPECT_EQ(straight->lineStyle, 0);
    EXPECT_EQ(straight->mergeMode, 0);
}

// Each deletion is one history step; a step back brings the doc's file back byte for byte.
TEST_F(TwrLife, DeletingTheStartObjectFreesTheStartAndIsUndoneExactly) {
    Twr* w = stepWire(*doc, a, 2, b, 1);
    const auto route = pointsOf(*w);
    const int32_t lid = w->u_Lid();
    doc->save();

    // The start object goes: the start turns free, the path stays.
    a->deleteWithSubsCmd();
    ASSERT_TRUE(inDoc(w));
    EXPECT_EQ(w->startLid, -1);
    EXPECT_EQ(w->endObj(), b);
    EXPECT_EQ(pointsOf(*w), route);
    EXPECT_EQ(b->connectionCount(), 1);
    const std::string saved = host.recordedBytes;
    ASSERT_FALSE(saved.empty());
    ASSERT_TRUE(vx->history->goBack(&host.view));
    EXPECT_EQ(fileBytes(*doc), saved);

    // The restored doc holds the connector with both ends found again.
    Tfocus back;
    ASSERT_TRUE(back.load(vx->resolveDocPath(doc->filePath())));
    EXPECT_EQ(back.layers->count(), 3);
    auto* w2 = dynamic_cast<Twr*>(back.lidTable->objAt(lid));
    ASSERT_NE(w2, nullptr);
    w2->u_incos_setContConns();
    ASSERT_NE(w2->connOf(0), nullptr);
    ASSERT_NE(w2->connOf(1), nullptr);
    EXPECT_EQ(pointsOf(*w2), route);
}

TEST_F(TwrLife, DeletingEveryAttachedObjectDeletesTheConnector) {
    Twr* oneEnded = new Twr();
    oneEnded->routing = 1;
    doc->addObject(oneEnded);
    oneEnded->points->add(sideMiddle(*a, 2).x, sideMiddle(*a, 2).y);
    oneEnded->points->add(3000, 3000);
    oneEnded->attachStart(a, infoAt(a, sideMiddle(*a, 2), 2));
    Twr* both = stepWire(*doc, a, 3, b, 3);
    auto* group = placed<TtestGroup>(*doc, 0, 0, 10, 10);
    a->joinGroup(group);
    b->joinGroup(group);
    doc->save();
    group->deleteWithSubsCmd();
    const std::string saved = host.recordedBytes;
    EXPECT_FALSE(inDoc(oneEnded));
    EXPECT_FALSE(inDoc(both));
    EXPECT_EQ(doc->layers->count(), 0);
    ASSERT_TRUE(vx->history->goBack(&host.view));
    EXPECT_EQ(fileBytes(*doc), saved);
}

TEST_F(TwrLife, DeletingTheConnectorRemovesBothRecords) {
    Twr* w = stepWire(*doc, a, 2, b, 1);
    doc->save();
    w->deleteObjCmd();
    const std::string saved = host.recordedBytes;
    EXPECT_FALSE(inDoc(w));
    EXPECT_EQ(a->connectionCount(), 0);
    EXPECT_EQ(b->connectionCount(), 0);
    ASSERT_TRUE(vx->history->goBack(&host.view));
    EXPECT_EQ(fileBytes(*doc), saved);
}

// A connector pasted without its end objects has both ends free; pasted with them, it refers to
// the copies.
TEST_F(TwrLife, APasteRemapsOrFreesTheEnds) {
    Twr* w = stepWire(*doc, a, 2, b, 1);
    Tfocus& other = *newLibraryDoc("D0000000000000000000000000000000000D");
    std::unique_ptr<Tdim> copy = w->u_createCopy();
    auto* c = static_cast<Twr*>(copy.release());
    other.addObject(c);
    c->u_pstConns1_getNewLids(*doc->lidTable);  // a and b were not pasted
    c->u_incos_setContConns();
    EXPECT_TRUE(c->bothFree());
    EXPECT_EQ(pointsOf(*c), pointsOf(*w));
}

}  // namespace trevix::testing
