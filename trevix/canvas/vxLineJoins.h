// The left and right outline of a thick polyline in device pixels, with the pen's joins and
// ends. The pen outline code closes the two sides into polygons for the coverage rasteriser.
//
// Angles are measured with y pointing up (atan2 of the negated device dy), so a positive turn is
// a turn to the left as seen on the screen. Outline points are the vertex plus whole-pixel
// offsets, which keeps parallel strokes of equal width equally wide on the screen.
#pragma once

#include <cstdint>

#include "trevix/foundation/vxBaseList.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

struct TLineJoin {
    TcoP point;  // the vertex P
    TcoP previous;  // A, the vertex before P
    TcoP next;  // B, the vertex after P
    float incoming = 0;  // direction of A -> P
    float outgoing = 0;  // direction of P -> B
    TcoPointArray left;  // outline points left of the direction of travel
    TcoPointArray right;  // and right of it
};
using TLineJoinArray = std::vector<TLineJoin>;

class TLineJoins : public TvxBaseList {
public:
    static constexpr uint8_t closedPath = 2;  // end mode; any other value gives open (flat) ends
    static constexpr uint8_t jkClippedMiter = 0;
    static constexpr uint8_t jkRound = 1;
    static constexpr uint8_t jkMiter = 2;

    TLineJoins();

    void* itemPtr(int32_t index) override { return items.data() + index; }
    void setCapacity(int32_t n) override { resizeStorage(items, n); }
    TLineJoin& item(int32_t index) { return items[size_t(index)]; }

    // Takes the polyline; a point equal to the one before it is left out.
    void setPoints(const TcoP* points, int32_t count);
    // The left side: in the order of travel, or from the last vertex back with each vertex's
    // points reversed.
    void leftOutline(bool reverse, TcoPointArray& out);
    // The right side in the order of travel.
    void rightOutline(TcoPointArray& out);

    double width = 0;  // device pixels
    int32_t totalLeft = 0;
    int32_t totalRight = 0;
    uint8_t endMode = 0;
    uint8_t joinKind = jkClippedMiter;
    float miterLimit = 0.5f;  // of the width, for the clipped miter
    bool dirty = true;
    TLineJoinArray items;

private:
    void build();
    void buildJoin(int32_t i, double h, double H, double m);
};

}  // namespace trevix
