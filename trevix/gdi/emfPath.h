// Paths and shape outlines of the metafile player.
//
// A DevicePath collects figures in device space between BEGINPATH and ENDPATH: every point is
// mapped when it is added, with the transform of that moment, and curves are flattened at once
// to within a fifth of a pixel. The shape functions give the outlines of the box-based records
// (rectangles, rounded rectangles, ellipses, arcs, chords, pies) in logical units, with as many
// points as the device scale needs, so that drawing and path building share them.
#pragma once

#include <cstdint>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

// Points of POLYDRAW records.
inline constexpr uint8_t ptCloseFigure = 1;
inline constexpr uint8_t ptLineTo = 2;
inline constexpr uint8_t ptBezierTo = 4;
inline constexpr uint8_t ptMoveTo = 6;

// Appends the cubic Bézier from p0 through c1 and c2 to p3 (p0 itself not included), in pieces
// short enough that the polyline stays within tolerance of the curve.
void appendBezier(TcoP p0, TcoP c1, TcoP c2, TcoP p3, double tolerance, TcoPointArray& out);

class DevicePath {
public:
    struct Figure {
        TcoPointArray points;
        bool closed = false;
    };

    void clear();
    // Starts a new figure at p (an empty figure in progress is dropped).
    void moveTo(TcoP p);
    void lineTo(TcoP p);
    void bezierTo(TcoP c1, TcoP c2, TcoP end);
    // Closes the figure in progress; the next segment starts a new one at its first point.
    void closeFigure();
    // A whole closed figure (shapes added to a path).
    void addClosed(const TcoPointArray& points);

    bool empty() const;
    const std::vector<Figure>& figures() const { return figures_; }
    // The figures as polygons and whether each is closed, for drawing.
    void polygons(std::vector<TcoPointArray>& out, std::vector<bool>& closed) const;
    // Points in all figures; building stops adding beyond maxPoints.
    size_t pointCount() const { return points_; }
    static constexpr size_t maxPoints = size_t(1) << 22;
    // Whether building ever left out a segment at maxPoints (clear keeps it: the picture lost it).
    bool cut() const { return cut_; }

private:
    Figure& current();
    std::vector<Figure> figures_;
    TcoP last_;
    bool open_ = false;  // the last figure takes further segments
    bool cut_ = false;
    size_t points_ = 0;
};

// ---- shapes in logical units ---------------------------------------------------------------
// scale is the device length of one logical unit; right and bottom lie outside the box, as the
// device context draws boxes.

TcoPointArray rectangleOutline(double left, double top, double right, double bottom);
TcoPointArray roundRectOutline(double left, double top, double right, double bottom, double cornerWidth,
                               double cornerHeight, double scale);
TcoPointArray ellipseOutline(double left, double top, double right, double bottom, double scale);
// The arc of the ellipse in the box from the ray through start to the ray through end,
// counter-clockwise on the screen unless clockwise; empty for a degenerate box.
TcoPointArray arcOutline(const TRect& box, TcoP start, TcoP end, bool clockwise, double scale);
// The arc of a circle from startAngle over sweepAngle degrees (counter-clockwise on the screen
// for a positive sweep), as ANGLEARC draws it.
TcoPointArray angleArcOutline(TcoP centre, double radius, double startAngle, double sweepAngle, double scale);

}  // namespace trevix
