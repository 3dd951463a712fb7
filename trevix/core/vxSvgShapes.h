// The SVG element texts that the axes and the arrow heads write, built on the number and
// coordinate services of the system object's SVG writer, and the two lists of distinct arrow-head
// looks that an export turns into shared markers.
//
// Styles are written inline (a style attribute with the CSS of the pen, fill or font), or as the
// classes of the writer's style sheet while it writes a whole file. Points and
// lengths are doc units; they leave through the writer's mapping and scale.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class EnhMetafile;
class TcurvePath;
struct TlineEndTrim;
class TfaceStyle;
class TfillStyle;
class TLineArrow;
class TpenStyle;
class TsvgWriterServices;
class TvxFile;
class TvxFont;

class TsvgShapes {
public:
    explicit TsvgShapes(TsvgWriterServices& writer);
    ~TsvgShapes();
    TsvgShapes(const TsvgShapes&) = delete;
    TsvgShapes& operator=(const TsvgShapes&) = delete;

    TsvgWriterServices& writer() const { return writer_; }

    // ---- numbers and coordinates
    std::string number(double x) const;
    std::string quoted(double x) const { return "\"" + number(x) + "\""; }
    double mapX(double x) const;
    double mapY(double y) const;
    double length(double len) const;
    // Whether the writer turns the y axis over (its y of a positive value is negative).
    bool flipsY() const;
    // "x,y" of a mapped point, with one blank after it when asked.
    std::string pointText(const TcoP& p, bool trailingBlank) const;
    // " scale(1,-1)": what turns text and pictures upright again on a page whose y the writer
    // keeps pointing up; empty when the writer's mapping turns the y axis over itself.
    std::string uprightScale() const { return flipsY() ? std::string() : " scale(1,-1)"; }
    // The opening of a group that turns a picture over the box (doc coordinates) over again, so
    // that its top row stands on top on a page whose y the writer keeps pointing up; empty when
    // the writer's mapping turns the axis over itself. The caller closes it with "</g>".
    std::string uprightGroup(const TcoRect& box) const;
    // An enhanced metafile (its bytes) as a nested <svg> of shapes and text, upright over the
    // box. False, with nothing written, when the bytes hold no picture or the writer does not
    // convert pictures.
    bool writeMetafile(TvxFile& f, const TcoRect& box, const std::string& bytes) const;
    // The same for a metafile, inside a group opened by outerGroup (a turn) when given.
    bool writeMetafile(TvxFile& f, const TcoRect& box, const EnhMetafile& picture,
                       const std::string& outerGroup = {}) const;

    // ---- style declarations and attributes
    std::string strokeCss(const TpenStyle& pen) const;
    std::string fillCss(const TfillStyle& fill) const;
    std::string fontCss(const TvxFont& font) const;
    // " style=" and the quoted CSS of a face (its stroke, then its fill).
    std::string faceStyle(const TfaceStyle& face) const;
    std::string fontStyle(const TvxFont& font) const;

    // ---- elements
    std::string lineElement(const TcoP& p1, const TcoP& p2, const TpenStyle& pen) const;
    // The edge stripes of a solid pen with an edge pen along p1-p2, as one path drawn with the
    // edge pen at its own width over the pen's line element: the sides and the ends that the
    // pen's edge flags ask for. Empty without an edge pen or without a flagged stripe.
    std::string penLineExtra(const TpenStyle& pen, const TcoP& p1, const TcoP& p2) const;
    // A rectangle with rounded corners of radius rx (none for rx 0).
    std::string rectElement(const TcoRect& rect, const TfaceStyle& face, double rx) const;
    std::string circleElement(const TfaceStyle& face, double cx, double cy, double r) const;
    // A rectangle with elliptic corners: rx when above 0, ry when above 0 and other than rx.
    std::string roundRectElement(const TcoRect& rect, const TfaceStyle& face, double rx, double ry) const;
    std::string ellipseElement(const TfaceStyle& face, double cx, double cy, double rx, double ry) const;
    // The ellipse inscribed in rect.
    std::string ellipseInRectElement(const TcoRect& rect, const TfaceStyle& face) const;
    // A path through the points; repeated points are written once. With leaveOpen the element
    // lacks its "/>", so that the caller can add attributes (arrow-head markers) and close it.
    std::string polylineElement(const TcoPointArray& points, const TfaceStyle& face, bool closed,
                                bool leaveOpen = false) const;
    // A chain of cubic Beziers: the start point, then (control, control, end) triples; a piece
    // whose controls lie on its ends is a line, and a closed chain leaves its last line to "Z".
    // Empty for fewer than four points.
    std::string bezierElement(const TcoPointArray& points, const TfaceStyle& face, bool closed) const;
    // A path element of a curve path: its lines, Beziers, arcs, rectangles, rounded rectangles and
    // ellipses as SVG path data, with the face's stroke and fill, the pen alone (no fill) or the
    // fill alone (no stroke). Empty for a path without segments.
    std::string curvePathElement(const TcurvePath& path, const TfaceStyle& face) const;
    std::string curvePathElementPen(const TcurvePath& path, const TpenStyle& pen) const;
    std::string curvePathElementFill(const TcurvePath& path, const TfillStyle& fill) const;
    std::string curvePathData(const TcurvePath& path) const;
    std::string triangleElement(const TcoP& a, const TcoP& b, const TcoP& c, const TfaceStyle& face) const;
    // The circular arc of radius r from `from` to `to`, counter-clockwise in doc coordinates when ccw.
    std::string arcElement(const TcoP& from, const TcoP& to, double r, bool ccw, bool largeArc,
                           const TfaceStyle& face) const;
    // ---- corners and radii
    // The quarter arc that rounds a rectangle corner (4 top-left, 5 top-right, 6 bottom-left,
    // 7 bottom-right, y upward) at the corner point, counter-clockwise when ccw, from "M " when
    // move, else from "L ".
    std::string cornerArcData(int32_t corner, const TcoP& point, double rx, double ry, bool ccw, bool move) const;
    // A closed outline of the rectangle whose corners (top-left, top-right, bottom-right,
    // bottom-left) are rounded by their radii, each limited to just under half the side, or to
    // nearly the whole side where the other corner of that side has none. Clockwise (y up), or
    // the other way round when reversed (a hole).
    std::string cornerRadiiPathData(const TcoRect& rect, const TcornerRadii& radii, bool reverse = false) const;
    std::string rectRadiiElement(const TcoRect& rect, const TcornerRadii& radii, const TfaceStyle& face) const;

    // ---- pen paths
    // The path data of a polyline whose inner corners are rounded (or cut, style 1) by the
    // options' radius where both legs are horizontal or vertical; its ends are first pulled back
    // from the corners next to them when the options ask. Plain points data without a radius.
    std::string cornerPolylineData(const TcoPointArray& points, const TlineEndTrim& corners) const;
    // A polyline object's stroke on new lines: the path with the pen and its arrow heads (as
    // markers of the file where the writer shares them, else as their own shapes); with an edge
    // pen, the edge lines the pen's flags ask for as well.
    void writePenPath(TvxFile& f, const TcoPointArray& points, const TlineEndTrim& corners, const TpenStyle& pen,
                      const TLineArrow* startArrow, const TLineArrow* endArrow);
    // The marker references of a line's arrow heads that the file's shared markers draw; empty
    // outside a file export. `arrowHeadShapes` gives the heads as shapes of their own: those no
    // marker draws, or all of them.
    std::string arrowMarkerRefs(const TLineArrow* startArrow, const TLineArrow* endArrow);
    std::string arrowHeadShapes(const TLineArrow* startArrow, const TLineArrow* endArrow, bool all);

    // anchor 'L' start, 'M' middle, 'R' end; (x, y) is the baseline point.
    std::string textElement(const TvxFont& font, const std::u16string& text, char anchor, double x, double y) const;
    // A <tspan> of the text at (x, y) (NaN leaves a coordinate out), stretched to the length when
    // it is above 0. A font whose underline has a colour of its own gets an outer span that
    // draws the underline in that colour while the text keeps its own.
    std::string textSpan(const TvxFont& font, const std::u16string& text, double x, double y, double length) const;
    // ` transform=" rotate(degrees,x,y )"`: a rotation about a point.
    std::string rotateAttr(double radians, const TcoP& centre) const;
    // The x of the left edge, the y of whichever of top and bottom maps to the smaller y, and the
    // size.
    std::string rectAttributes(const TcoRect& rect) const;

    // ---- masks
    // A mask showing everything but the content (black content hides, white shows), limited to
    // the rectangle when it is valid; empty for empty content. n is the mask's number.
    std::string maskDefinition(const TcoRect& rect, const std::string& content, int32_t& n) const;
    static std::string maskReference(int32_t n);
    // The reference of the writer's current mask, empty while there is none.
    std::string currentMaskReference() const;

    // ---- arrow-head markers
    // The number of the marker of this look at an end (0 start, 1 end), registered when new.
    int32_t markerNumber(const TLineArrow& arrow, int32_t end);
    int32_t markerCount(int32_t end) const;
    // All start markers, then all end markers, with the writer's scale at millimetres meanwhile.
    void writeMarkers(TvxFile& f) const;
    void clearMarkers();

private:
    TsvgWriterServices& writer_;
    std::vector<std::unique_ptr<TLineArrow>> markers_[2];
};

}  // namespace trevix
