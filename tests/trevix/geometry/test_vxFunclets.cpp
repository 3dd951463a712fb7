#include "trevix/geometry/vxFunclets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "trevix/foundation/memoryFile.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/geometry/vxPointList.h"

namespace trevix {
namespace {

using testing::fileOf;
using testing::streamed;

// A curve of one segment with these four points.
TcoPointArray segmentOf(TcoP a, TcoP b, TcoP c, TcoP d) { return TcoPointArray{a, b, c, d}; }

TEST(Funclets, ParabolaFromTheEndTangents) {
    TftParabolicArc p;
    EXPECT_FALSE(p.isValid());
    ASSERT_TRUE(p.loadPoints(segmentOf({0, 0}, {1, 1}, {3, 1}, {4, 0}), false));
    ASSERT_TRUE(p.isValid());
    EXPECT_NEAR(p.apex.x, 2, 1e-12);
    EXPECT_NEAR(p.apex.y, 2, 1e-12);
    TPs bez;
    p.appendBezierPoints(bez);
    ASSERT_EQ(bez.count(), 3);
    EXPECT_NEAR(bez.getX(0), 4.0 / 3, 1e-12);
    EXPECT_NEAR(bez.getY(0), 4.0 / 3, 1e-12);
    EXPECT_NEAR(bez.getX(1), 8.0 / 3, 1e-12);
    EXPECT_EQ(bez.lastX(), 4);

    // Unchanged points: no reload and no recompute.
    p.apex = TcoP{9, 9};
    EXPECT_FALSE(p.loadPoints(segmentOf({0, 0}, {1, 1}, {3, 1}, {4, 0}), false));
    EXPECT_EQ(p.apex.x, 9);
    // A segment beyond the points keeps the old ones.
    p.segment = 1;
    EXPECT_FALSE(p.loadPoints(segmentOf({5, 5}, {1, 1}, {3, 1}, {4, 0}), false));
    EXPECT_EQ(p.p0.x, 0);

    // Moved with its curve, the apex moves along.
    p.segment = 0;
    p.movedBy(segmentOf({10, 0}, {11, 1}, {13, 1}, {14, 0}), 10, 0);
    EXPECT_NEAR(p.apex.x, 12, 1e-12);

    struct Case {
        const char* what;
        TcoPointArray pts;
    };
    const Case invalid[] = {
        {"S-shaped", segmentOf({0, 0}, {1, 1}, {3, -1}, {4, 0})},
        {"parallel tangents", segmentOf({0, 0}, {0, 1}, {4, 1}, {4, 0})},
        {"apex too far", segmentOf({0, 0}, {1, 100}, {3, 100}, {4, 0})},  // meets 200 up
        {"no start tangent", segmentOf({0, 0}, {0, 0}, {3, 1}, {4, 0})},
        {"tangents meet behind", segmentOf({0, 0}, {-1, 1}, {5, 1}, {4, 0})},
    };
    for (const Case& c : invalid) {
        TftParabolicArc q;
        q.loadPoints(c.pts, false);
        EXPECT_FALSE(q.isValid()) << c.what;
        // Drawn as a straight line, exported as a degenerate Bezier.
        TPs ps;
        ps.add(0, 0);
        q.addToPs(ps, true, 0, 1, true);
        EXPECT_EQ(ps.count(), 2) << c.what;
        EXPECT_EQ(ps.lastX(), 4) << c.what;
        TPs bez2;
        q.appendBezierPoints(bez2);
        EXPECT_EQ(bez2.getX(0), 0);
        EXPECT_EQ(bez2.getX(1), 4);
        EXPECT_EQ(bez2.getX(2), 4);
    }
}

TEST(Funclets, EllipticArcDrawsAndExports) {
    // Tangents of a quarter circle of radius 100 about the origin.
    const TcoPointArray pts = segmentOf({100, 0}, {100, 55}, {55, 100}, {0, 100});
    TftEllipticArc e;
    EXPECT_FALSE(e.isValid());
    e.loadPoints(pts, false);
    ASSERT_TRUE(e.isValid());
    EXPECT_TRUE(e.runsCounterClockwise());

    TPs ps;
    e.addToPs(ps, true, 0, 1, true);
    ASSERT_GT(ps.count(), 10);
    EXPECT_NEAR(ps.firstX(), 100, 1e-6);
    EXPECT_NEAR(ps.firstY(), 0, 1e-6);
    EXPECT_NEAR(ps.lastX(), 0, 1e-6);
    EXPECT_NEAR(ps.lastY(), 100, 1e-6);
    // The whole arc lies between the chord and the tangents' corner.
    for (int32_t i = 0; i < ps.count(); ++i) {
        EXPECT_GE(ps.getX(i) + ps.getY(i), 100 - 1e-6);
        EXPECT_LE(ps.getX(i), 100 + 1e-6);
        EXPECT_LE(ps.getY(i), 100 + 1e-6);
    }

    TPs bez;
    bez.add(100, 0);
    e.appendBezierPoints(bez);
    ASSERT_GE(bez.count(), 4);
    EXPECT_EQ((bez.count() - 1) % 3, 0);
    EXPECT_NEAR(bez.lastX(), 0, 1e-6);
    EXPECT_NEAR(bez.lastY(), 100, 1e-6);

    // Through a point: the fitted arc passes through it, and follows it when the curve moves.
    TftEllipticArc m;
    m.mode = 1;
    m.through = TcoP{100 / std::sqrt(2.0), 100 / std::sqrt(2.0)};
    m.loadPoints(pts, false);
    ASSERT_TRUE(m.isValid());
    EXPECT_NEAR(m.arc.rx, 100, 1e-6);
    EXPECT_NEAR(m.arc.ry, 100, 1e-6);
    T2AT t;
    t.translate(10, 20);
    TcoPointArray moved = pts;
    t.transformPoints(pts, moved);
    m.transformed(moved, t);
    EXPECT_NEAR(m.arc.cx, 10, 1e-6);
    EXPECT_NEAR(m.arc.cy, 20, 1e-6);

    TftEllipticArc bad;
    bad.mode = 3;
    bad.loadPoints(pts, false);
    EXPECT_FALSE(bad.isValid());
}

TEST(Funclets, ReversingACurve) {
    TcoPointArray pts(16);  // five segments
    for (int i = 0; i < 16; ++i) pts[i] = TcoP{double(i), double(i % 3)};
    TftParabolicArc p;
    p.segment = 1;
    p.reversed(pts);
    EXPECT_EQ(p.segment, 3);
    EXPECT_EQ(p.p0.x, 9);

    TftEllipticArc e;
    e.segment = 0;
    e.reversed(pts);
    EXPECT_EQ(e.segment, 4);

    // A quarter circle through a point keeps its shape when its points run the other way.
    const double h = std::sqrt(0.5);
    TftEllipticArc q;
    q.mode = 1;
    q.through = TcoP{h, h};
    q.loadPoints(segmentOf({1, 0}, {1, 0.5}, {0.5, 1}, {0, 1}), false);
    ASSERT_TRUE(q.isValid());
    q.reversed(segmentOf({0, 1}, {0.5, 1}, {1, 0.5}, {1, 0}));
    EXPECT_EQ(q.segment, 0);
    EXPECT_EQ(q.through.x, h);
    EXPECT_EQ(q.through.y, h);
    ASSERT_TRUE(q.isValid());
    EXPECT_NEAR(q.arc.rx, 1, 1e-9);
    EXPECT_NEAR(q.arc.ry, 1, 1e-9);
    EXPECT_NEAR(q.arc.cx, 0, 1e-9);
    EXPECT_NEAR(q.arc.cy, 0, 1e-9);
    TPs ps;
    q.addToPs(ps, true, 0, 100, true);
    ASSERT_GT(ps.count(), 10);
    EXPECT_NEAR(ps.firstX(), 0, 1e-6);
    EXPECT_NEAR(ps.lastX(), 1, 1e-6);
    for (int32_t i = 0; i < ps.count(); ++i) EXPECT_NEAR(std::hypot(ps.getX(i), ps.getY(i)), 1, 1e-4) << i;
}

TEST(Funclets, ListStreamsAndWalks) {
    Tfunclets list;
    auto* e = new TftEllipticArc;
    e->segment = 4;
    e->mode = 1;
    e->through = TcoP{3, 4};
    e->arc.rx = e->arc.ry = 7;
    e->arc.flag = 5;
    list.add(e);
    auto* p = new TftParabolicArc;
    p->segment = 2;
    p->apex = TcoP{1, 2};
    list.add(p);
    auto* e0 = new TftEllipticArc;
    e0->segment = 3;
    list.add(e0);

    const std::vector<uint8_t> bytes = streamed(list);
    // count; elliptic mode 1 with its point; parabolic; elliptic mode 0 without a point
    EXPECT_EQ(bytes.size(), 4 + (6 + 1 + 16 + 56) + (6 + 16) + (6 + 1 + 56u));
    Tfunclets back;
    auto f = fileOf(bytes);
    back.readFrom(*f);
    ASSERT_EQ(back.count(), 3);
    EXPECT_EQ(streamed(back), bytes);
    auto* be = static_cast<TftEllipticArc*>(back.item(0));
    EXPECT_EQ(be->through.y, 4);
    EXPECT_EQ(be->arc.flag, 0);
    EXPECT_EQ(back.item(1)->classId(), 1);

    Tfunclets none;
    auto z = fileOf({0, 0, 0, 0, 42});
    none.readFrom(*z);
    EXPECT_EQ(none.count(), 0);
    EXPECT_EQ(z->position(), 4);

    std::vector<uint8_t> unknown = bytes;
    unknown[4 + 6 + 1 + 16 + 56] = 9;  // the second item's class id
    Tfunclets partly;
    auto u = fileOf(unknown);
    EXPECT_THROW(
        {
            try {
                partly.readFrom(*u);
            } catch (const TvxException& x) {
                EXPECT_STREQ(x.what(), "Unknown Class-ID");
                throw;
            }
        },
        TvxException);
    EXPECT_EQ(partly.count(), 1);
    for (size_t n : {size_t(2), size_t(10), bytes.size() - 1}) {
        Tfunclets cut;
        auto c = fileOf(std::vector<uint8_t>(bytes.begin(), bytes.begin() + n));
        EXPECT_THROW(cut.readFrom(*c), TvxException) << n;
    }
    Tfunclets huge;
    auto h = fileOf({0xff, 0xff, 0xff, 0x7f, 1});
    EXPECT_THROW(huge.readFrom(*h), TvxException);

    list.sortBySegment();
    EXPECT_EQ(list.item(0)->segment, 2);
    EXPECT_EQ(list.item(2)->segment, 4);
    std::vector<int32_t> walked;
    Tfunclet* cur = nullptr;
    while (list.next(cur, cur)) walked.push_back(cur->segment);
    EXPECT_EQ(walked, (std::vector<int32_t>{2, 3, 4}));

    std::unique_ptr<Tfunclets> copy = list.clone();
    ASSERT_EQ(copy->count(), 3);
    EXPECT_NE(copy->item(0), list.item(0));
    EXPECT_EQ(static_cast<TftParabolicArc*>(copy->item(0))->apex.y, 2);
}

}  // namespace
}  // namespace trevix
