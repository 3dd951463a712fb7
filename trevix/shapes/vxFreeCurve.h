// TgeFreeCurve: the shape that the user draws and edits point by point, an open or closed chain
// of straight, cubic Bezier, parabolic and elliptic segments.
//
// Its points come in one of two forms. Form 0 is a polyline: every point is a node. Form 1 holds
// Bezier triples: point 3k is node k, 3k + 1 the handle after it ("Next-Handle"), 3k + 2 the
// handle before node k + 1 ("Pre-Handle"); segment k runs from point 3k to point 3k + 3. A closed
// curve repeats its first node as its last point in both forms.
//
// Nodes can be C2 joints, whose handles are computed so that the second derivative runs on; and a
// segment can be replaced by a parabolic or elliptic arc (a segment function) that the handles
// only aim. Both are kept in the tagged extra data of the shape record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/vxTypes.h"
#include "trevix/shapes/vxGeCurve.h"

namespace trevix {

class Tfunclets;
class Tfunclet;
class TsvgShapes;
class TvxPopModel;

// Segment kinds: 0 line, 1 Bezier, 2 parabolic, 3 automatic elliptic arc, 4 elliptic arc through
// a point.
inline constexpr uint8_t segLine = 0;
inline constexpr uint8_t segBezier = 1;
inline constexpr uint8_t segParabolic = 2;
inline constexpr uint8_t segElliptic = 3;
inline constexpr uint8_t segEllipticThrough = 4;

// The SVG path data of a polygon: "M " and the first point, "L " once, then every point that
// differs from the last one written; "Z" when closed.
std::string svgPolygonPathData(const TsvgShapes& svg, const TcoPointArray& pts, size_t count, bool closed);
// The SVG path data of Bezier triples, with the segment functions when given.
std::string svgBezierPathData(const TsvgShapes& svg, const TcoPointArray& pts, size_t count, bool closed,
                              Tfunclets* funcs);

class TgeFreeCurve : public TgeCurve {
public:
    TgeFreeCurve();
    ~TgeFreeCurve() override;

    int32_t u_classid() override;
    std::string typeCaption() const override;
    std::unique_ptr<Tdim> u_createCopy() override;
    void toIdle() override;
    void initMode() override;
    void prepareHeader() override;
    // Point editing (and its point popup) is kept as the selected point's index.
    void saveViewState(TvxViewCfg& state) override;
    // Back to point editing at the saved point (through fragment editing inside a fill group);
    // an index the curve no longer has selects the first point.
    bool restoreViewState(TSL& signal, const TvxViewCfg& record) override;

    // ---- shape hooks
    bool prefersBoxEditing() override;
    bool hasPointCommands() override { return true; }
    bool canHaveArrows() override { return true; }
    // Also fills a head whose end segment is drawn by a segment function.
    void updateArrowFill() override;
    void closeOutline() override;
    void initExt() override;
    void doneExt() override;
    void readExt(TvxFile& f) override;
    void writeExt(TvxFile& f) override;
    void copyExt(TgeCurve& target) override;
    void transformExt(const T2AT& at) override;
    void scaleExt(double sx, double sy, double cx, double cy) override;
    void offsetExt(double dx, double dy) override;
    void reverseExt() override;
    void buildOutline() override;
    void svgElement(TvxFile& f, const TfaceStyle& face, int32_t part) override;
    void svgPathData(TvxFile& f) override;

    // ---- presets
    void initOpenLine();
    void initClosedLine();
    void initTriangle();
    void setFromPoints(uint8_t newForm, const TcoPointArray& pts, const TfaceStyle* newFace, bool isClosed);

    // ---- queries
    int32_t nodeCount() const;
    int32_t lastNode() const { return nodeCount() - 1; }
    TcoP nodePoint(int32_t n) const;
    int32_t minPoints() const;
    bool atMinimum() const;
    bool isStraightLine() const;
    uint8_t segmentKind(int32_t s) const;
    bool isC2Joint(int32_t n) const;
    bool canBeC2(int32_t n) const;
    bool handlesCollinear(int32_t i) const;
    bool handlesSymmetric(int32_t i) const;
    Tfunclet* segFunc(int32_t s) const;

    // ---- form and structure
    void toBezier();
    void toPolyline();
    void reloadFuncs();
    // After nodes were inserted (delta 1) or removed (-1) at a segment: the functions at or
    // after it are renumbered, then the list is sorted and trimmed.
    void renumberFuncs(int32_t segment, int32_t delta);
    void trimFuncs();
    void cleanC2();
    // The handles of every C2 joint, from their neighbours (the curve's second derivative runs on
    // through them).
    void c2Spline();
    // The points of the curve that a fill group or an SVG path without segment functions uses:
    // every segment function as its cubic equivalent.
    TcoPointArray expandedBezier() const;

    // ---- point editing
    // A node inserted into segment s at parameter t (form 1): the segment split there by de
    // Casteljau's construction, so that the two halves reproduce it.
    void insertNodeAt(int32_t s, double t);
    // A node appended beyond the last node (or before the first) of an open curve, at the
    // distance on the line through the two end nodes.
    void extendAt(bool atEnd, double distance);
    // Removes node n with its handles; false at the minimum point count.
    bool deleteNode(int32_t n);
    // Point i moves to p: a node with its handles, a handle alone with its partner kept by
    // dragMode (2 mirrored, 1 on the line through the node); then the C2 joints when asked.
    void movePoint(int32_t i, const TcoP& p, bool recomputeC2 = true);
    // Segment s gets a kind (0 line, 1 Bezier, 2 parabolic, 3 elliptic arc, 4 elliptic arc
    // through a point); for a closed curve the segment numbered like the last node is segment 0.
    void setSegmentKind(int32_t s, uint8_t kind);
    void setC2(int32_t n, bool on);
    // Node i moved with its C2 runs edited locally through their de Boor points: a joint lands on
    // p, an anchor moves with its handles; the runs' outer handles stay.
    void movePointDeBoor(int32_t i, const TcoP& p);
    // Node k of a ring of C2 joints lands on p: its de Boor point moves and the whole closed
    // curve is rebuilt from the closed polygon of de Boor points.
    void movePointOnDeBoorRing(int32_t k, const TcoP& p);
    std::vector<int32_t> c2RunFrom(int32_t anchor, int32_t step) const;
    // Handles of length five symbol sizes at node n, the two aligned unless only one side is asked
    // for (nextOnly, preOnly); an end node of an open curve gets its one handle, turned off the
    // line to its neighbour. Handles that already make a bend stay.
    void createBend(int32_t node, bool nextOnly, bool preOnly);
    // The other handle of handle i's node (the twin at the other end of a closed curve); -1 none.
    int32_t handlePartner(int32_t i) const;
    TcoP handleNode(int32_t i) const;
    // The symmetry at the node of point i: 2 mirrored handles, 1 collinear, 0 otherwise.
    uint8_t symmetryAt(int32_t i) const;
    // The distance beyond an end node at which a new node is placed: five handle-symbol sizes.
    double extendDistance() const;

    // ---- point commands: each opens its history step first; none changes a read-only doc
    void insertNextPointCmd(int32_t node);
    void insertPreviousPointCmd(int32_t node);
    void deletePointCmd(int32_t node);
    void createBendCmd(int32_t node);
    // The selected handle onto its node; its partner, when off the node, becomes selected.
    void deleteBendHandleCmd();
    // The selected handle one symbol size toward +x, its partner left where it is.
    void moveBendHandleCmd();
    void toggleC2Cmd(int32_t node);
    void changeSegmentTypeCmd(int32_t s, uint8_t kind);
    void closeCurveCmd() override;
    // A closed curve opens at a node: the points start there and end on it again.
    void becomeOpenCurveCmd(int32_t node);

    // ---- drawing a new curve click by click, and point editing: modes of the free curve
    bool isPointEditing() override { return mode == modePointEditing; }
    void onKindMode() override;
    void onBodyPress() override;
    // Mode 364: the curve waits at the pointer for the first move.
    void startDrawing();
    void enterPointEditing();
    void onPointEditMode();
    // The last point (a closed curve's closing point) to p; the outline of the last step stays.
    void dragLastPoint(const TcoP& p);
    // After the points were edited under a transform: the curve shifts so that the reference
    // point (a point of the box before the edit, in the curve's own coordinates) lies where it
    // lay on the page before (placedBefore), whatever the centred operations now turn about.
    void followTransform(const TcoP& reference, const TcoP& placedBefore);
    // The point commands of the drawing popup: 166 delete the curve, 167 the last point, 168
    // continue.
    void drawingMenuCommand(int32_t id);
    // The commands of the point popup (mode 501); the segment commands carry their segment.
    void pointMenuCommand(int32_t id, int32_t segment);
    // The selected point's x or y into the object clipboard (content 15 or 16).
    void copyCoordinateCmd(bool y);
    // The clipboard's x or y to the selected point, which moves with the symmetry of its
    // handles; any other clipboard content does nothing.
    void pasteCoordinateCmd();
    // The status line over point i: its kind, node number and position.
    std::string pointStatusText(int32_t i) const;
    // The status line over the outline: the kind of the segment that hitIndex lies in; empty when
    // it lies in none.
    std::string segmentStatusText() const;
    // The point popup at the selected node: copying and (with an x or y value in the object
    // clipboard, content kind 15 or 16) pasting a coordinate, the C2 joint, the kinds of the
    // segments after and before the node, and opening a closed curve.
    void buildPointMenu(TvxPopModel& menu, int32_t clipContent);
    // The drawing popup: delete the curve, its last point (above the minimum), continue.
    void buildDrawingMenu(TvxPopModel& menu);
    // The side of a point's handle symbol: the standard length 4 over the transform's scale.
    double symbolSize() const;
    // Whether the bend handle at point i is shown: all are, or with the system's handle display 1
    // only those of the selected node.
    bool handleShown(int32_t i) const;
    // F6: the handle display switches between all bend handles and the selected node's.
    void toggleHandleDisplay();
    // The point whose symbol lies under the signal's local point, from the last to the first;
    // -1 for none. A hit sets hit code 217.
    int32_t hitSymbol(TSL& signal);
    // One drag step of point i to p: a handle snaps to its node's x and y within 0.75 symbol
    // sizes unless Alt is held; Shift drops the symmetry.
    void dragPointStep(int32_t i, TcoP p, int32_t shiftState);
    // The marks of the object base, then with mark 20 the point handles.
    void drawMarks(bool restore) override;
    // Each node a square (the selected one red), each handle off its node a green square joined
    // to its node by a thin green line.
    void drawPointHandles(TvxCanvas& canvas);

    static constexpr int16_t modeWaitingToDraw = 364;
    static constexpr int16_t modeDrawing = 207;
    static constexpr int16_t modeDrawingPopup = 208;
    static constexpr int16_t modeDrawingClicked = 209;
    static constexpr int16_t modePointIdle = 212;
    static constexpr int16_t modePointEditing = 213;
    static constexpr int16_t modeSymbolPressed = 214;
    static constexpr int16_t modeSymbolDragged = 215;
    static constexpr int16_t modePointPopup = 501;

    // ---- fields
    uint8_t dragMode = 0;
    int32_t selNode = -1;  // the selected node while points are edited
    int32_t selPoint = -1;  // the point whose symbol is pressed or dragged
    uint8_t drawMoves = 0;  // moves since the last click while drawing
    TcoP followFrom;  // the box's top-left when a point drag started
    TcoP followPlaced;  // where it lay on the page then
    std::vector<int32_t> segEnds;
    TiRanges c2Joints;
    std::unique_ptr<Tfunclets> segFuncs;

private:
    bool hasExtra() const;
    // The Bezier node at point i and its two handles, when they are three distinct points.
    bool handleTriple(int32_t i, TcoP& a, TcoP& m, TcoP& b) const;
};

}  // namespace trevix
