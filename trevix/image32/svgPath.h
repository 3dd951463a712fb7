// The path data of an SVG "d" attribute: sub-paths of segments in absolute coordinates, each
// segment keeping its kind, its first point, its control and end points and, for arcs, the arc
// itself, and each flattened at a precision scale on demand.
//
// Parsing follows the SVG path grammar and stops at the first error, keeping what was read before
// it. Relative commands become absolute; every elliptic arc is a segment of its own, and a run of
// one command's coordinate groups is one segment (an implicit line after a move included).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "trevix/image32/img32Vector.h"

namespace trevix {

enum TSvgPathSegType : uint8_t {
    dsLine,  // L (and the lines implied by M)
    dsHorz,  // H
    dsVert,  // V
    dsArc,  // A
    dsQBez,  // Q
    dsCBez,  // C
    dsQSpline,  // T
    dsCSpline,  // S
    dsClose,  // Z
};

struct TSvgArc {
    double rx = 0, ry = 0;
    double phi = 0;  // the x axis's angle, radians
    bool largeArc = false;
    bool sweep = false;
    TcoP end;
};

class TSvgPathSeg {
public:
    TSvgPathSegType segType = dsLine;
    TcoP firstPt;
    // Per command group: L, H, V, T one point (the end); Q and S two (control, end); C three
    // (control 1, control 2, end); A its end point; Z the sub-path's first point.
    TcoPointArray ctrlPts;
    // T and S: the implied first control of each curve (the previous control reflected).
    TcoPointArray smoothCtrls;
    TSvgArc arc;  // for dsArc

    TcoP LastPt() const { return ctrlPts.empty() ? firstPt : ctrlPts.back(); }
    // The segment flattened at the scale, its first point included.
    TPathD GetFlattenedPath(double scale) const;
    // A point along the arc's tangent at its start, and one before its end along the tangent
    // there (for the directions of markers); the end points themselves for degenerate arcs.
    TcoP ArcStartTangentPt() const;
    TcoP ArcEndTangentPt() const;
};

class TSvgSubPath {
public:
    TcoP firstPt;
    bool isClosed = false;  // ended by a close command
    std::vector<TSvgPathSeg> segs;

    TPathD GetFlattenedPath(double scale) const;
};

class TSvgPath {
public:
    // Parses a path text, replacing what the path held; false when an error cut it short (what
    // was read before the error stays).
    bool Parse(std::string_view text);
    void Clear() { subPaths.clear(); }
    bool IsEmpty() const { return subPaths.empty(); }
    // Of the flattened sub-paths at scale 1.
    TdRect GetBounds() const;

    std::vector<TSvgSubPath> subPaths;
};

}  // namespace trevix
