// The step route: the cases of the route builders, and over generated pairs of objects and sides
// the properties every route keeps.
#include <gtest/gtest.h>

#include "connectorsTestSupport.h"

#include <random>

namespace trevix::testing {

namespace {

class TwrRoute : public TwrInContainer {
protected:
    TtestShape* box(double left, double top, double w, double h) { return placed<TtestShape>(cs, left, top, w, h); }
};

}  // namespace

// The cases of the builders, each with the route it lays.
TEST_F(TwrRoute, TheBuildersCases) {
    // A: x 0..1000, y 400..1000; its right side's middle is (1000, 700).
    TtestShape* a = box(0, 1000, 1000, 600);
    struct Case {
        const char* name;
        double left, top;  // the other object, 1000 x 600 unless narrower
        double w;
        uint8_t sideA, sideB;
        std::vector<Tpt> route;
    };
    const std::vector<Case> cases = {
        // Facing sides with room between: a Z whose middle leg lies half-way.
        {"right to left", 3000, 1200, 1000, 2, 1, {{1000, 700}, {2000, 700}, {2000, 900}, {3000, 900}}},
        // The other object just right of A's exit, clearances overlapping, F half-way between its
        // clearance lines (Fu = Fb): out by Nd, over the higher top line, left of A's left
        // clearance line, into F from the left.
        {"overlapping clearances", 1050, 1100, 600, 2, 1,
         {{1000, 700}, {1100, 700}, {1100, 1200}, {-100, 1200}, {-100, 800}, {1050, 800}}},
        // N leaves left, F on a right side behind N's exit and half-way between its clearance
        // lines (Fu = Fb): under the lower bottom line, right of A's right clearance line.
        {"right side, Fu = Fb", -150, 1100, 1000, 1, 2,
         {{0, 700}, {-100, 700}, {-100, 300}, {1100, 300}, {1100, 800}, {850, 800}}},
        // Upward to a top side further up and right: up to the exit height, across, down into F.
        {"top to top", 3000, 3000, 1000, 3, 3, {{500, 1000}, {500, 3100}, {3500, 3100}, {3500, 3000}}},
        // Down from A's bottom to the right side of an object high above: the builder's leg up at
        // F's exit line would run through A; it runs up A's right clearance line instead.
        {"leg kept out of A", 200, 5000, 400, 4, 2, {{500, 400}, {500, 300}, {1100, 300}, {1100, 4700}, {600, 4700}}},
        // Bottom side to the top side of an object below: a Z with its middle leg half-way.
        {"bottom to top", 0, -1000, 1000, 4, 3, {{500, 400}, {500, -300}, {500, -300}, {500, -1000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TtestShape* b = box(c.left, c.top, c.w, 600);
        Twr* w = stepWire(cs, a, c.sideA, b, c.sideB);
        EXPECT_EQ(pointsOf(*w), c.route);
    }
}

// Routing again: a route of three or more points keeps all but its last point and continues from
// the last kept one; a two-point route with an attached fixed end is laid anew; a point without a
// chosen side (side 0) leaves by the sector of its position.
TEST_F(TwrRoute, KeptAndRebuiltRoutes) {
    TtestShape* a = box(0, 1000, 1000, 600);
    TtestShape* b = box(3000, 1200, 1000, 600);
    Twr* w = stepWire(cs, a, 2, b, 1);
    // Three kept points (the last one goes), continued from the vertical segment at x 2000.
    w->autoRoute(b, infoAt(b, {3000, 1000}, 1));
    EXPECT_EQ(pointsOf(*w), (std::vector<Tpt>{{1000, 700}, {2000, 700}, {2000, 900}, {2900, 900}, {2900, 1000}, {3000, 1000}}));
    EXPECT_EQ(w->routeCase, 4);

    w->points->clear();
    w->points->add(1000, 700);
    w->points->add(4000, 4000);
    w->autoRoute(b, infoAt(b, {3000, 900}, 1));
    EXPECT_EQ(pointsOf(*w), (std::vector<Tpt>{{1000, 700}, {2000, 700}, {2000, 900}, {3000, 900}}));

    w->points->clear();
    w->points->add(1000, 700);
    w->points->add(4000, 4000);
    w->autoRoute(b, infoAt(b, {3000, 900}, 0));
    EXPECT_EQ(w->endSide(), 1);
    EXPECT_EQ(pointsOf(*w), (std::vector<Tpt>{{1000, 700}, {2000, 700}, {2000, 900}, {3000, 900}}));
}

// Over generated pairs of separate objects and sides: every route is axis-parallel, leaves N along
// its side, enters F from outside, crosses the inside of neither object, and is laid again the same.
TEST_F(TwrRoute, GeneratedPairsKeepTheRouteProperties) {
    std::mt19937 random(43);
    std::uniform_real_distribution<double> size(300, 3000);
    std::uniform_real_distribution<double> place(-8000, 8000);
    std::uniform_int_distribution<int> side(1, 4);
    int routed = 0;
    int failures = 0;
    for (int round = 0; round < 2000; ++round) {
        const double aw = size(random), ah = size(random), bw = size(random), bh = size(random);
        const double ax = place(random), ay = place(random), bx = place(random), by = place(random);
        // Separate objects whose clearance zones do not meet.
        const bool apart = ax + aw + 400 < bx || bx + bw + 400 < ax || ay + 400 < by - bh || by + 400 < ay - ah;
        if (!apart) continue;
        TCSystem pair;
        TtestShape* a = placed<TtestShape>(pair, ax, ay, aw, ah);
        TtestShape* b = placed<TtestShape>(pair, bx, by, bw, bh);
        const uint8_t sa = uint8_t(side(random)), sb = uint8_t(side(random));
        Twr* w = stepWire(pair, a, sa, b, sb);
        ++routed;
        const std::vector<Tpt> route = pointsOf(*w);
        SCOPED_TRACE(::testing::Message() << "A " << ax << "," << ay << " " << aw << "x" << ah << " side " << int(sa)
                                          << "; B " << bx << "," << by << " " << bw << "x" << bh << " side " << int(sb));
        ASSERT_GE(route.size(), 2u);
        const TcoP n = sideMiddle(*a, sa), f = sideMiddle(*b, sb);
        auto same = [](double u, double v) { return std::fabs(u - v) < 1e-6; };
        EXPECT_TRUE(same(route.front().x, n.x) && same(route.front().y, n.y));
        EXPECT_TRUE(same(route.back().x, f.x) && same(route.back().y, f.y));
        for (size_t i = 0; i + 1 < route.size(); ++i)
            EXPECT_TRUE(same(route[i].x, route[i + 1].x) || same(route[i].y, route[i + 1].y)) << i;
        // The first segment of length leaves along N's side; the last one reaches F from outside.
        auto direction = [](const Tpt& p, const Tpt& q) -> int {
            if (q.x < p.x - 1e-6) return 1;
            if (q.x > p.x + 1e-6) return 2;
            if (q.y > p.y + 1e-6) return 3;
            if (q.y < p.y - 1e-6) return 4;
            return 0;
        };
        size_t i = 1;
        while (i < route.size() && direction(route[0], route[i]) == 0) ++i;
        ASSERT_LT(i, route.size());
        EXPECT_EQ(direction(route[0], route[i]), sa);
        size_t k = route.size() - 2;
        while (k > 0 && direction(route[k], route.back()) == 0) --k;
        EXPECT_EQ(direction(route.back(), route[k]), sb);
        // No segment runs through the inside of either object.
        for (T2obj* o : {static_cast<T2obj*>(a), static_cast<T2obj*>(b)}) {
            const double l = o->left, r = o->left + o->width, t = o->top, bt = o->top - o->height;
            for (size_t s = 0; s + 1 < route.size(); ++s) {
                const Tpt p = route[s], q = route[s + 1];
                const double x0 = std::min(p.x, q.x), x1 = std::max(p.x, q.x);
                const double y0 = std::min(p.y, q.y), y1 = std::max(p.y, q.y);
                const double e = 1e-6;
                const bool crosses = x0 < r - e && x1 > l + e && y0 < t - e && y1 > bt + e;
                EXPECT_FALSE(crosses) << "segment " << s << " through " << (o == a ? "A" : "B") << " case "
                                      << int(w->routeCase) << " route " << ::testing::PrintToString(route);
            }
        }
        w->layRoute();
        const std::vector<Tpt> again = pointsOf(*w);
        w->layRoute();
        EXPECT_EQ(pointsOf(*w), again);
        ASSERT_EQ(again.size(), route.size());
        for (size_t s = 0; s < route.size(); ++s)
            EXPECT_TRUE(same(again[s].x, route[s].x) && same(again[s].y, route[s].y)) << s;
        if (HasFailure() && ++failures > 3) break;
    }
    EXPECT_GT(routed, 500);
}

}  // namespace trevix::testing
