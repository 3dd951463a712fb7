// The scene configuration and the map from inside the module.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "vorx/api/vorxHandles.h"
#include "vorx/api/vorxLists.h"
#include "vorx/api/vorxSceneCfg.h"

using namespace vorx;

namespace {

TEST(SceneCfg, StartsWithItsDefaults) {
    tvorxSceneCfg cfg;
    EXPECT_FALSE(cfg.zUp);
    EXPECT_TRUE(cfg.view.reset);
    EXPECT_EQ(cfg.view.scale, 0.0f);
    EXPECT_EQ(cfg.sceneType, 0);
    EXPECT_TRUE(cfg.bboxAuto);
    EXPECT_TRUE(cfg.geomRefs.empty());
    EXPECT_TRUE(cfg.fileName.empty());
    for (int group = 0; group < 3; ++group)
        for (int axis = 0; axis < 3; ++axis)
            for (int c = 0; c < 3; ++c) EXPECT_EQ(cfg.colors[group][axis][c], axis == c ? 1.0f : 0.0f);
}

TEST(SceneCfg, BoxColorsChangeByGroup) {
    tvorxSceneCfg cfg;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float grey[3] = {0.5f, 0.5f, 0.5f}, hidden[3] = {nan, 0, 0};
    cfg.setBBoxColors(1, grey, grey, hidden);
    EXPECT_EQ(cfg.colors[1][0][0], 0.5f);
    EXPECT_TRUE(std::isnan(cfg.colors[1][2][0]));
    EXPECT_EQ(cfg.colors[0][2][2], 1.0f);
    float before[3][3][3];
    std::memcpy(before, cfg.colors, sizeof before);
    cfg.setBBoxColors(3, grey, grey, grey);
    EXPECT_EQ(std::memcmp(before, cfg.colors, sizeof before), 0);
}

TEST(SceneCfg, ViewRecordsConvertBothWays) {
    TViewCfgRec rec{};
    rec.reserved0 = 9;
    rec.position[0] = 1;
    rec.direction[2] = -1;
    rec.up[1] = 1;
    rec.reserved37 = 5;
    rec.fieldOfView = 0.75f;
    const TCameraViewCfg view = cameraViewFromRecord(rec);
    EXPECT_FALSE(view.reset);
    EXPECT_EQ(view.scale, 1.0f);
    EXPECT_EQ(view.gravityUp[0] + view.gravityUp[1] + view.gravityUp[2], 0.0f);
    EXPECT_EQ(view.reserved, 5);
    EXPECT_EQ(view.direction[2], -1.0f);
    const TViewCfgRec back = recordFromCameraView(view);
    EXPECT_EQ(back.reserved0, 0);
    TViewCfgRec expected = rec;
    expected.reserved0 = 0;
    EXPECT_EQ(std::memcmp(&back, &expected, sizeof back), 0);
}

TEST(SceneCfg, ReferencesAreFoundByIdAndHandedToNodes) {
    tvorxSceneCfg cfg;
    TCurveRec curve{};
    curve.id = 3;
    auto counts = std::make_unique<TLongIntList>();
    TLongIntList* rawCounts = counts.get();
    cfg.addCurve(curve, std::move(counts), nullptr);
    TSurfRec surf{};
    surf.id = 3;  // same id as the curve: dropped
    cfg.addSurf(surf, nullptr, nullptr, nullptr, nullptr);
    surf.id = 4;
    cfg.addSurf(surf, nullptr, std::make_unique<TVector3DoubleList>(), nullptr, nullptr);
    ASSERT_EQ(cfg.geomRefs.size(), 2u);
    tvorxGeomRef* ref = nullptr;
    ASSERT_TRUE(cfg.findRef(3, ref));
    EXPECT_EQ(ref->kind, 0);
    EXPECT_EQ(static_cast<tdim3CurveRef*>(ref)->counts.get(), rawCounts);
    const TCurveRec copy = static_cast<tdim3CurveRef*>(ref)->rec;  // packed: read by value
    const vorxHandle countsHandle = copy.counts, pointsHandle = copy.points;
    EXPECT_EQ(countsHandle, reinterpret_cast<vorxHandle>(rawCounts));
    EXPECT_EQ(pointsHandle, nullptr);
    ASSERT_TRUE(cfg.findRef(4, ref));
    EXPECT_EQ(ref->kind, 1);
    EXPECT_FALSE(cfg.findRef(5, ref));
    EXPECT_EQ(ref, nullptr);

    // A node takes its reference; the configuration still lists it and answers its node.
    ASSERT_TRUE(cfg.findRef(4, ref));
    std::unique_ptr<tvorxGeomRef> taken = cfg.releaseRef(ref);
    ASSERT_EQ(taken.get(), ref);
    TObject node;
    taken->node = &node;
    EXPECT_EQ(cfg.getDrawerNode(4), &node);
    EXPECT_EQ(cfg.getDrawerNode(3), nullptr);
    EXPECT_EQ(cfg.releaseRef(ref), nullptr);
}

TEST(UVMap, BucketsSplitAndKeepOrder) {
    tuvLongintHMap map;
    for (int i = 0; i < 5000; ++i) map.putKeyInt({float(i % 50), float(i / 50)}, i);  // not ascending
    EXPECT_EQ(map.count(), 5000);
    EXPECT_GE(map.bucketCount(), 5);
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(map.getKeyInt({float(i % 50), float(i / 50)}), i);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    map.putKeyInt({nan, nan}, -1);  // compares equal to the first key it meets: no crash, no growth past one
    EXPECT_LE(map.count(), 5001);
    EXPECT_EQ(compareUV({1, nan}, {1, 2}), 0);
    EXPECT_LT(compareUV({1, 5}, {2, 0}), 0);
}

TEST(Handles, FindReleaseAndClear) {
    TvorxHandles handles;
    vorxHandle list = handles.adopt(std::make_unique<TLongIntList>());
    vorxHandle map = handles.adopt(std::make_unique<tuvLongintHMap>());
    TObject part;
    vorxHandle enlisted = handles.enlist(&part);
    EXPECT_NE(handles.find<TFPSList>(list), nullptr);
    EXPECT_EQ(handles.find<TFPSList>(map), nullptr);
    EXPECT_EQ(handles.find<TDoubleList>(list), nullptr);
    EXPECT_EQ(handles.release<TObject>(enlisted), nullptr);  // not owned: cannot be taken
    EXPECT_TRUE(handles.contains(enlisted));
    handles.forget(&part);
    EXPECT_FALSE(handles.contains(enlisted));
    auto taken = handles.release<TLongIntList>(list);
    EXPECT_NE(taken, nullptr);
    EXPECT_FALSE(handles.contains(list));
    EXPECT_FALSE(handles.destroy<TFPSList>(list));
    handles.clear();
    EXPECT_EQ(handles.count(), 0u);

    // A handle dies with its object: a newer object at the same address gets a handle of its
    // own, and neither the old handle nor the bare address reaches it.
    const vorxHandle first = handles.enlist(&part);
    EXPECT_EQ(handles.enlist(&part), first);
    handles.forget(&part);
    const vorxHandle second = handles.enlist(&part);
    EXPECT_NE(second, first);
    EXPECT_EQ(handles.find<TObject>(first), nullptr);
    EXPECT_EQ(handles.find<TObject>(second), &part);
    EXPECT_FALSE(handles.contains(reinterpret_cast<vorxHandle>(&part)));
    EXPECT_EQ(handles.handleOfObject(&part), second);
    handles.forget(&part);
    for (int i = 0; i < 70000; ++i) {  // the generations wrap round, never to the bare address
        const vorxHandle h = handles.enlist(&part);
        ASSERT_NE(h, reinterpret_cast<vorxHandle>(&part));
        handles.forget(&part);
    }
}

TEST(Handles, ChecksWalkTheClassChain) {
    vorxHandle list = vorxApi().handles.adopt(std::make_unique<TVector3DoubleList>());
    TFPSList* any = reinterpret_cast<TFPSList*>(0x1);
    EXPECT_TRUE(checkHandle(list, any));
    EXPECT_NE(any, nullptr);
    tvorxSceneCfg* cfg = reinterpret_cast<tvorxSceneCfg*>(0x1);
    EXPECT_FALSE(checkHandle(list, cfg));
    EXPECT_EQ(cfg, nullptr);
    EXPECT_FALSE(checkHandle(nullptr, any));
    EXPECT_EQ(any, nullptr);
    vorxApiFinalize();
    EXPECT_FALSE(checkHandle(list, any));
}

}  // namespace
