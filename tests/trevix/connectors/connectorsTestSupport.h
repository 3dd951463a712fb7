// Fixtures of the connector tests: the model's stand-in kinds as end objects, the text's quantity
// as the connectors' text, the connector as the stored kind, and helpers that attach ends.
#pragma once

#include "trevix/model/modelTestSupport.h"

#include "trevix/connectors/vxConnectorsInit.h"
#include "trevix/connectors/vxWr.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/text/vxTextInit.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace trevix::testing {

inline void installConnectorKinds() {
    registerTestParts();
    installText();
    installConnectors();
}

// Kinds without a system object.
class TwrParts : public ::testing::Test {
protected:
    void SetUp() override { installConnectorKinds(); }
    void TearDown() override {
        freeDeferredObjects();
        unregisterTestParts();
    }
};

// The connectors with the model's stand-in kinds as end objects.
class TwrKinds : public TmodelParts {
protected:
    void SetUp() override {
        TmodelParts::SetUp();
        installText();
        installConnectors();
    }
};

// With a container to put them in.
class TwrInContainer : public TwrKinds {
protected:
    TCSystem cs;
};

// With two shapes in the container, A and B, placed at the rectangles (left, top, width, height)
// the test names.
class TwrTwoShapes : public TwrInContainer {
protected:
    struct Tplace {
        double left, top, w, h;
    };
    TwrTwoShapes(Tplace atA, Tplace atB) : atA_(atA), atB_(atB) {}
    void SetUp() override {
        TwrInContainer::SetUp();
        a = placed<TtestShape>(cs, atA_.left, atA_.top, atA_.w, atA_.h);
        b = placed<TtestShape>(cs, atB_.left, atB_.top, atB_.w, atB_.h);
    }
    TtestShape* a = nullptr;
    TtestShape* b = nullptr;

private:
    Tplace atA_, atB_;
};

// An object read back from its stream by the factory; the whole stream is read.
inline std::unique_ptr<T2obj> readBack(const std::string& bytes, int32_t version = docFormatVersion) {
    auto f = fileOver(bytes, version);
    int32_t id = 0;
    f->readInt32(id);
    std::unique_ptr<T2obj> o = createObjectOfClass(id);
    o->u_read(*f);
    EXPECT_EQ(f->position(), static_cast<int64_t>(bytes.size()));
    return o;
}

// Points compared exactly.
struct Tpt {
    double x = 0, y = 0;
    bool operator==(const Tpt&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Tpt& p) { return o << "(" << p.x << ", " << p.y << ")"; }

inline std::vector<Tpt> pointsOf(const Twr& w) {
    std::vector<Tpt> out;
    for (int32_t i = 0; i < w.points->count(); ++i) out.push_back({w.points->getX(i), w.points->getY(i)});
    return out;
}

// The point on the middle of a side of the object's box (1 left, 2 right, 3 top, 4 bottom).
inline TcoP sideMiddle(const T2obj& o, uint8_t side) {
    const double cx = o.left + o.width / 2;
    const double cy = o.top - o.height / 2;
    switch (side) {
    case 1: return {o.left, cy};
    case 2: return {o.left + o.width, cy};
    case 3: return {cx, o.top};
    case 4: return {cx, o.top - o.height};
    default: return {cx, cy};
    }
}

inline TwConnInfo infoAt(T2obj* o, const TcoP& p, uint8_t side) {
    TwConnInfo info;
    info.setAt(o, p, 0, side);
    return info;
}

// A new connector in the container through the points, of the routing given, its ends attached
// where they lie to the sides of a and b (a nil object leaves that end free).
inline Twr* wireThrough(TCSystem& cs, const TcoPointArray& pts, T2obj* a, uint8_t sideA, T2obj* b, uint8_t sideB,
                        uint8_t routing = 1) {
    auto* w = new Twr();
    w->routing = routing;
    cs.addObject(w);
    for (const TcoP& p : pts) w->points->add(p.x, p.y);
    if (a) w->attachStart(a, infoAt(a, pts.front(), sideA));
    if (b) w->attachEndTo(b, infoAt(b, pts.back(), sideB));
    return w;
}

// A new step connector in the container from the side of a to the side of b, routed; a nil object
// leaves that end free at the given point.
inline Twr* stepWire(TCSystem& cs, T2obj* a, uint8_t sideA, T2obj* b, uint8_t sideB) {
    auto* w = new Twr();
    w->routing = 1;
    cs.addObject(w);
    const TcoP s = sideMiddle(*a, sideA);
    w->points->add(s.x, s.y);
    w->attachStart(a, infoAt(a, s, sideA));
    w->autoRoute(b, infoAt(b, sideMiddle(*b, sideB), sideB));
    return w;
}

// Shows the line's text as a box of the size on the line (side 2) of its longest segment (kind
// 1), turned with the segment unless flag is 0.
template <class Tline>
void showTextOnTheLine(Tline& line, double width, double height, uint8_t flag = 1) {
    line.quantity->setShown(true);
    line.quantity->width = width;
    line.quantity->height = height;
    line.labelAnchor.kind = 1;
    line.labelAnchor.side = 2;
    line.labelAnchor.flag = flag;
}

// Three step connectors leave the middle of A's right side (1000, 700): to B and C, whose left
// sides lie at x 3000 (a Z with its middle leg at x 2000; B runs up, C down), and to D at x 2000
// (its leg at x 1500, running down).
class TwrThreeFromA : public TwrInContainer {
protected:
    TtestShape* a = nullptr;
    Twr* toB = nullptr;
    Twr* toC = nullptr;
    Twr* toD = nullptr;
    void SetUp() override {
        TwrInContainer::SetUp();
        a = placed<TtestShape>(cs, 0, 1000, 1000, 600);
        toB = stepWire(cs, a, 2, placed<TtestShape>(cs, 3000, 1200, 1000, 600), 1);
        toC = stepWire(cs, a, 2, placed<TtestShape>(cs, 3000, -500, 1000, 600), 1);
        toD = stepWire(cs, a, 2, placed<TtestShape>(cs, 2000, 300, 600, 600), 1);
    }
};

}  // namespace trevix::testing
