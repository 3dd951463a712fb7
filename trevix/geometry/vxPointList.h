// TPs, the list of world points through which outlines travel from the geometry to the canvas:
// curve paths flatten into it, shapes and connectors build their polylines in it, the canvas
// strokes and fills it. Besides storage it carries the curve flatteners (cubic and quadratic
// Beziers, elliptic arcs), corner rounding, the division into figures and bounding boxes.
//
// Flatteners take the device resolution as pixels per world unit, so curves are cut finer on
// finer devices. The storage holds exactly count() points (delta 0); flatteners reserve memory
// for the points they expect, not zero-filled slots.
//
// Accessors and setters do not check their indexes; callers keep them within the list.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "trevix/foundation/vxBaseList.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

struct TarcParams;

#pragma pack(push, 1)
// One figure of a point list.
struct TPsSection {
    int32_t start = 0;  // index of the figure's first point
    int32_t count = 0;  // its number of points
    uint8_t kind = 0;  // 1 for every figure the program records
    bool closed = false;
};
#pragma pack(pop)
static_assert(sizeof(TPsSection) == 10);

using TPsSections = std::vector<TPsSection>;

class TPs : public TvxBaseList {
public:
    TPs();

    // Only the points: an int32 count, then 16-byte points. Reading leaves the sections, the
    // closed state and the cached bounds as they were.
    void readFrom(TvxFile& file) override;
    void writeTo(TvxFile& file) const override;
    void* itemPtr(int32_t i) override { return points.data() + i; }
    void setCapacity(int32_t n) override { resizeStorage(points, n); }
    void exchange(int32_t i, int32_t j) override;

    // ---- making and copying
    // other gets exactly n points from index start; when n is the whole list, also the cached
    // bounds and the closed state (never the sections).
    void copyRangeTo(TPs& other, int32_t start, int32_t n) const;
    void copyTo(TPs& other) const { copyRangeTo(other, 0, count()); }
    void copyFirstTo(TPs& other, int32_t n) const { copyRangeTo(other, 0, n); }
    std::unique_ptr<TPs> copyRange(int32_t start, int32_t n) const;
    // Takes the array as the storage; the count is its length, or n when 0 <= n < length.
    // Clears the sections and the closed state.
    void assignArray(TcoPointArray array, int32_t n);

    // ---- single points
    double getX(int32_t i) const { return points[i].x; }
    double getY(int32_t i) const { return points[i].y; }
    void getXY(int32_t i, double& x, double& y) const {
        x = points[i].x;
        y = points[i].y;
    }
    void getPoint(int32_t i, TcoP& p) const { p = points[i]; }
    void setX(int32_t i, double x) { points[i].x = x; }
    void setY(int32_t i, double y) { points[i].y = y; }
    void setXY(int32_t i, double x, double y) { points[i] = TcoP{x, y}; }
    void setPoint(int32_t i, const TcoP& p) { points[i] = p; }
    TcoP firstPoint() const { return points[0]; }
    double firstX() const { return points[0].x; }
    double firstY() const { return points[0].y; }
    void setFirst(const TcoP& p) { points[0] = p; }
    TcoP secondPoint() const { return points[1]; }
    void setSecond(const TcoP& p) { points[1] = p; }
    TcoP lastPoint() const { return points[count() - 1]; }
    double lastX() const { return points[count() - 1].x; }
    double lastY() const { return points[count() - 1].y; }
    void setLast(const TcoP& p) { points[count() - 1] = p; }
    TcoP secondLastPoint() const { return points[count() - 2]; }
    void setSecondLast(const TcoP& p) { points[count() - 2] = p; }
    // left = x0, top = y0, right = x1, bottom = y1; r's valid flag is not touched.
    void cornerRect(TcoRect& r) const;
    void setTwoPoints(double x1, double y1, double x2, double y2);
    // The list becomes (left, top), (right, bottom).
    void setFromRect(const TcoRect& r);
    // Points 0 and 1 become (left, top) and (right, bottom); the count is unchanged.
    void setCornerPoints(const TcoRect& r);

    // ---- appending and inserting
    // Appends; returns the new index.
    int32_t add(double x, double y);
    int32_t addPoint(const TcoP& p) { return add(p.x, p.y); }
    // Appends unless the last point has exactly the same x and y; returns the index of the new
    // or of that last point.
    int32_t addNoRepeat(const TcoP& p);
    int32_t addNoRepeatXY(double x, double y) { return addNoRepeat(TcoP{x, y}); }
    // The appending rule of the flatteners: an exact repeat of the last point is dropped, and a
    // point that shares exactly one coordinate with it is nudged by 1e-6 in the other, so a
    // flattened outline has no repeated points and no exactly horizontal or vertical steps.
    int32_t addNudged(const TcoP& p) { return addNudgedXY(p.x, p.y); }
    int32_t addNudgedXY(double x, double y);
    // The array's points 0..lastIndex.
    void addPoints(const TcoPointArray& array, int32_t lastIndex);
    // n points from index start, in one block.
    void appendFrom(const TPs& other, int32_t start, int32_t n);
    void appendFromArray(const TcoPointArray& array, int32_t start, int32_t n);
    void insertPoint(int32_t i, const TcoP& p);
    void insertXY(int32_t i, double x, double y) { insertPoint(i, TcoP{x, y}); }
    // Writes n points of array (from index start) over the list from index i, growing the
    // count to i + n when needed.
    void setPointsAt(int32_t i, const TcoPointArray& array, int32_t n, int32_t start);
    void deleteLast();

    // ---- moving
    void movePoint(int32_t i, double dx, double dy);
    TPs& translate(double dx, double dy);
    void scaleAbout(double cx, double cy, double sx, double sy);

    // ---- boxes
    // The box of the points; an empty list gives a rectangle whose valid flag is off.
    void bounds(TcoRect& r) const;
    // The box of the points stroked with width w (closed: the box grown by w/2).
    void strokeBounds(bool closed, TcoRect& r, double w) const;
    // cachedBounds := strokeBounds(closed, w).
    void updateBounds(bool closed, double w);
    // First against last point: kind 0 first x >= last x, 1 first x < last x, 2 first y <=
    // last y, 3 first y > last y; a comparison with NaN counts as true, other kinds are false.
    bool endsInOrder(int32_t kind) const;

    // ---- figures
    // Records the points not yet covered by a section as one more section.
    void closeFigure(uint8_t kind, bool closed);
    void addSection(int32_t start, int32_t n, uint8_t kind, bool closed);
    // Removes all sections and resets the closed state.
    void clearSections();
    // All zero when there is no section i.
    void sectionInfo(int32_t i, TPsSection& s) const;
    int32_t coveredCount() const;
    // Empty when there is no section i.
    void figurePoints(int32_t i, TcoPointArray& out) const;
    void pointsCopy(int32_t start, int32_t n, TcoPointArray& out) const;
    void pointsCopyRange(int32_t first, int32_t last, TcoPointArray& out) const;
    void splitFigures(TcoPointMatrix& figures, TboolArray& closedFlags) const;
    // closedState := 2 when set, else 1.
    TPs& setClosed(bool flag);

    // ---- curve flattening
    // A list holds one path: once it has this many points, its further curves are added as
    // their chords, so that the pieces of one path together stay within what a device can show
    // (a path of far more points than a device has pixels along its edges only costs memory).
    static constexpr int32_t maxFlattenedPoints = int32_t(1) << 20;
    // Flattens the cubic p0..p3 within max(0.2 / pixelsPerUnit, 0.01 * penWidth) world units of
    // the true curve (a fifth of a device pixel, or 1% of the pen width when that is larger).
    // pixelsPerUnit <= 0 counts as 1/150.
    void addCubicBezier(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3, double penWidth,
                        double pixelsPerUnit, bool addStart, bool addEnd);
    // The quadratic p0, c, p2 as its equal cubic.
    void addQuadratic(const TcoP& p0, const TcoP& c, const TcoP& p2, double penWidth, double pixelsPerUnit,
                      bool addStart, bool addEnd);
    // The Bezier pieces of the first n points (groups of four sharing their anchors), each with
    // its start point; the final end point only when the chain is open.
    void addBezierChain(const TcoPointArray& chain, int32_t n, double penWidth, double pixelsPerUnit, bool closed);
    void addBezierChainOf(const TPs& chain, double penWidth, double pixelsPerUnit, bool closed);
    // The arc between its two angles: direction 1 from the smaller angle upward, 0 from the
    // larger downward. The pen width is not used.
    void addEllipticArc(const TarcParams& arc, int32_t direction, double penWidth, double pixelsPerUnit,
                        bool includeFirst, bool includeLast);
    // Direction 1 when the arc's start angle is less than its end angle, else 0.
    void addArc(const TarcParams& arc, double penWidth, double pixelsPerUnit, bool includeFirst, bool includeLast);
    // Replaces the sharp corners of a list without sections by quadratic curves of at most the
    // radius; a closed list (closedState 2) wraps round. Nearly straight corners and corners
    // with short arms stay sharp.
    void roundCorners(double radius, double pixelsPerUnit);

    TcoPointArray points;  // the storage: capacity() points, the first count() in use
    TPsSections sections;
    int32_t closedState = 0;  // 0 not set, 1 open, 2 closed
    TcoRect cachedBounds;  // set by updateBounds and whole copies
};

}  // namespace trevix
