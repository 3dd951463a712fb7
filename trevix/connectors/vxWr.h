// Twr: the connector. A canvas object that draws a line from a start point to an end point
// through its path points. Either end may be attached to another object of the same container;
// the object keeps a connection record (TwConn) for it, so that the end follows the object. A
// straight connector holds its two end points (with line style 2 it is drawn as one curve); a step
// connector holds the corners of an axis-parallel route that autoRoute lays around its end objects.
//
// Stream (inside the object stream of T2obj): the placement part is the two end Lids; the own part
// adds, after T2obj's own data with the label face, anchor and alignment, the routing byte, the
// points and the optional items that bits of the third header word announce.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "trevix/model/vx2obj.h"
#include "trevix/model/vxWConns.h"
#include "trevix/text/vxQLabel.h"

namespace trevix {

class TfaceStyle;
struct TstyleOptions;
class TcartCs;
class TLineArrow;
class TpenEffects;
class TpenStyle;
class TPs;
class TQLabelAtL;
class TSL;
class TwrEndMergeEffects;
class TwrEndMerger;
class TwrEndMergeInfo;
class TwrEndMergers;
class TwrSeg;
class TwrSym;
class TvxPopModel;
struct TcornerPathRec;
struct TmergeInfoQuery;
struct TmrSeg;
struct TwrBranchShape;

// The bits of the third header word (bytes 8 to 11 of the header).
namespace wrHdr {
inline constexpr uint32_t startArrow = 0x10000;
inline constexpr uint32_t endArrow = 0x20000;
inline constexpr uint32_t lineStyle = 0x40000;
inline constexpr uint32_t lengthLabel = 0x80000;
inline constexpr uint32_t startLead = 0x100000;
inline constexpr uint32_t endLead = 0x200000;
inline constexpr uint32_t noGap = 0x400000;
inline constexpr uint32_t penEffects = 0x800000;
inline constexpr uint32_t mergeEffects = 0x1000000;
inline constexpr uint32_t mergeMode = 0x2000000;
}  // namespace wrHdr

// The highlight marks of a connector (its length label's is Twr::markLengthLabel).
namespace wrMark {
inline constexpr uint8_t selection = 2;
inline constexpr uint8_t symbolFrame = 3;
inline constexpr uint8_t qSelection = 4;
inline constexpr uint8_t qEdit = 5;
inline constexpr uint8_t target = 7;
inline constexpr uint8_t portHover = 8;
inline constexpr uint8_t handles = 13;
inline constexpr uint8_t ghost = 27;
inline constexpr uint8_t tickFrame = 28;
inline constexpr uint8_t path = 37;
inline constexpr uint8_t hover = 42;
}  // namespace wrMark

// The curve shape of line style 2: where the control points go for each kind of curve.
struct TwrCurveShape {
    float swingLength = 0;
    float swingAngle = 0;
    float bulgeLength = 0;
    float bulgeAngle = 0;
    uint8_t asymmetric = 0;
    float loopLength = 0;
    float loopAngle = 0;
    uint8_t stepsLoopAngle = 0;  // what plus and minus change on a loop: 0 length, 1 angle

    bool operator==(const TwrCurveShape&) const = default;
};

// The corner record of the display path: radius and whether corners are cut straight.
struct TwrCorners {
    double radius = 0;
    bool chamfer = false;
};

// The drawing order of an object in its layer: the container's layer list when it has one, else
// the stored index.
int32_t wrLayerOrderOf(const T2obj* o);

// The request that places a connector's text box along a chord, and what comes back: the box's
// left and top, its turn, and where the line stops before the box and resumes after it (NaN
// points when it does not).
struct TwrLabelPlacement {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    uint8_t kind = 1;
    double position = 0;
    uint8_t side = 0;
    TcoP gapStart;
    TcoP gapEnd;
    double clearance = 0;
    uint8_t turned = 0;
    double angle = 0;
};

// Places the box at the middle of the chord a-b (variant 1 of each group of kinds) or at the
// position's fraction: beside the chord by the clearance on side A (left of a to b) or B, or
// centred on it (side 2, which cuts the gap). A turned box follows the chord and reads upright.
TwrLabelPlacement wrPlaceLabel(const TwrLabelPlacement& request, const TcoP& a, const TcoP& b);

class Twr;

// What other subsystems lend the connector: the properties dialog, which reads and changes the
// connector through the operations below.
// The mouse frame takes over when the user drags an attached connector by its line: it selects
// the objects that lie in the holder (and the connectors that belong there), takes the signal
// and the press point, and moves the selection. False when no frame could take the drag.
struct TwrHooks {
    std::function<void(Twr&)> propertiesDialog;
    std::function<bool(T2obj* holder, const Tobjs& objects, TSL& signal, const TcoP& pressPoint)> mouseFrameDrag;
};
TwrHooks& wrHooks();

class Twr : public T2obj, public TconnectorEnds {
public:
    // The stream version from which the whole curve record is stored.
    static constexpr int32_t curveRecordVersion = 39;

    Twr();
    ~Twr() override;

    // ---- T2obj operations
    int32_t u_classid() override;
    std::string typeCaption() const override;
    std::unique_ptr<Tdim> u_createCopy() override;
    void u_pstConns1_getNewLids(TCList& sourceLids) override;
    void u_incos_setContConns() override;
    void u_export_to_globalCB(uint32_t) override {}
    void offerClipboardFormats() override {}
    void afterRead() override;
    void prepareHeader() override;
    bool isConnector() const override { return true; }
    bool canBeConnected() override { return false; }
    bool rerouteRequested() const override { return needsRoute != 0; }
    void reroute() override;
    void initPlacement() override;
    void readPlacement(TvxFile& f) override;
    void writePlacement(TvxFile& f) override;
    void copyPlacement(T2obj& other) override;
    void unlinkAll() override;
    void initOwn() override;
    void doneOwn() override;
    void readOwn(TvxFile& f) override;
    void writeOwn(TvxFile& f) override;
    void copyOwn(T2obj& other) override;
    void readQ(TvxFile& f) override;
    void writeQ(TvxFile& f) override;
    void copyQ(T2obj& other) override;
    void moveBy(double dx, double dy) override;
    void svgExport(TvxFile& f) override;
    // The text on its face, the symbol and the tick, and the length label: turned with the text,
    // a label in its own place after the group.
    void svgPartsGroup(TvxFile& f) override;
    void svgParts(TvxFile& f) override;
    void writeLengthLabelSvg(TvxFile& f);
    bool acceptsHit() override;
    bool hitTest(TSL& signal) override;
    // Streams before version 11 keep no box for a connector, only its layer index; the box is
    // rebuilt from the path after reading.
    static constexpr int32_t boxVersion = 11;
    void readBox(TvxFile& f) override;
    // Rebuilds the box while the connector is dirty.
    void recalc() override;
    // A connector with an attached end never moves as a whole; a moved one snaps to the grid and
    // only to other connectors and knots.
    bool canMove(bool tell) override;
    bool snapsToGrid() override { return true; }
    bool canSnapTo(T2obj* other) override;

    // ---- TconnectorEnds
    bool beingDrawn() const override { return mode == modeStraightOnPort || mode == modeStepOnPort; }
    bool refusesEnds() const override { return mode == modeObliqueOnPort; }
    bool isConnecting() const override;
    int32_t endLid(uint8_t end) const override { return end == 0 ? startLid : endLidValue; }
    TcoP endPoint(uint8_t end) const override { return end == 0 ? startPt() : endPt(); }
    void endGone(T2obj& obj, uint8_t end) override;
    void attachEnd(T2obj& obj, uint8_t end, const TwConnInfo& info) override;
    void setNeedsRoute() override { needsRoute = 1; }
    bool mergeTest(const TconnectorEnds& other, uint8_t end, uint8_t otherEnd) const override;

    // ---- preset constructors
    // A straight connector from (0, 0) to (20 mm, 0).
    static std::unique_ptr<Twr> createStraight();
    // A step connector through (0, 0), (20 mm, 0), (20 mm, 20 mm), (40 mm, 20 mm).
    static std::unique_ptr<Twr> createStep();
    // The settings' line style, corner radius and merge mode for step connectors; none for
    // straight ones.
    void applyRoutingDefaults();
    virtual void applyLineStyleDefaults();

    // ---- ends
    T2obj* startObj() const;
    T2obj* endObj() const;
    T2obj* objOf(uint8_t end) const { return end == 0 ? startObj() : endObj(); }
    void attachStart(T2obj* obj, const TwConnInfo& info);
    void attachEndTo(T2obj* obj, const TwConnInfo& info);
    void detachStart();
    void detachEnd();
    // An object that clears its connection list frees the end it held; its record is its own.
    void dropConn(T2obj* obj, uint8_t end);
    void refreshConns();
    TwConn* connOf(uint8_t end) const;
    // The moving end: the start while reversed, else the end.
    uint8_t movingEnd() const { return reversed ? 0 : 1; }
    uint8_t fixedEnd() const { return reversed ? 1 : 0; }
    void attachMoving(T2obj* obj, const TwConnInfo& info);
    T2obj* fixedObj() const { return objOf(fixedEnd()); }
    T2obj* movingObj() const { return objOf(movingEnd()); }
    int32_t attachedCount() const;
    bool bothFree() const { return startLid == -1 && endLidValue == -1; }
    bool attachedTo(const T2obj* obj) const;
    bool heldBy(T2obj* holderObj) const;
    bool endsMarked() const;
    // Of the attached end objects, the one drawn higher (lower) in their layer; the start object
    // when both stand at the same index; nil when both ends are free.
    T2obj* upperEndObj() const;
    T2obj* lowerEndObj() const;

    // ---- end geometry
    TcoP startPt() const;
    TcoP endPt() const;
    uint8_t startSide() const;
    uint8_t endSide() const;
    uint8_t sideOfEnd(uint8_t end) const { return end == 0 ? startSide() : endSide(); }
    // The direction of the segment from point i to point j: 1 toward smaller x, 2 larger x,
    // 3 larger y, 4 smaller y; 0 oblique; 2 for a one-point path.
    uint8_t segmentSide(int32_t i, int32_t j) const;

    // ---- shared connection points
    // The end object's records on the same point and side as this end's own record (that one
    // included); with onlyMerging only those whose connectors can merge there. Empty when free.
    std::unique_ptr<Tobjs> sharedConnsAt(uint8_t end, bool onlyMerging) const;
    int32_t sharedConnCount(uint8_t end, bool onlyMerging) const;
    bool anySharedConn(bool onlyMerging) const;
    // Whether the end's point holds more than one connection of its object.
    bool endHitsOtherConn(uint8_t end) const;
    bool anyEndShared() const { return endHitsOtherConn(0) || endHitsOtherConn(1); }

    // Whether the cut line a-b meets the straight line from the first to the last path point
    // within the pen width (at least the standard small length); the crossing goes into hits.
    // Corners of a step route are not looked at.
    bool lineCrossings(const TcoP& a, const TcoP& b, std::vector<TcoP>* hits) const;

    // ---- line styles and the curve (vxWrStyles.cpp)
    void setLineStyle(uint8_t style, bool reset);
    void initCurveShape(uint8_t side);
    void setCurveSide(uint8_t side);
    void flipCurveSide();
    bool hasRoundedCorners() const { return lineStyle == 1 || lineStyle == 3; }
    double cornerRadiusOf() const { return hasRoundedCorners() ? cornerRadius : 0; }
    TwrCorners cornerSpec() const { return {cornerRadiusOf(), lineStyle == 3}; }
    void readCurve(TvxFile& f);
    void writeCurve(TvxFile& f) const;
    bool hasTaper() const;
    // The control points of the curve from S to E: kind 0 swing, 1 bulge, 2 loop.
    uint8_t curveControlPoints(const TcoP& s, const TcoP& e, TcoP& p0, TcoP& c1, TcoP& c2, TcoP& p3);
    uint8_t curveControlPointsOf(TcoP& p0, TcoP& c1, TcoP& c2, TcoP& p3);
    uint8_t curveStartSide(const TcoP& s, const TcoP& e) const;
    uint8_t curveEndSide(const TcoP& s, const TcoP& e) const;
    // The curve keys: F6 and plus/minus reshape the curve of a plain connector, unless its taper
    // is a callout.
    bool curveKeysAllowed();
    // One plus ('+') or minus step of the curve of the current kind through its presets; a step
    // to a flat curve makes the line plain, plus on a plain line makes it a curve. True when the
    // curve changed.
    bool stepCurve(char16_t ch);
    // F6: a bulge switches between its symmetric and asymmetric form, a loop between what plus
    // and minus change (its height or its bulge); then the status says what the keys do.
    void toggleCurveEdit();
    void showCurveStatus();

    // ---- routing (vxWrRoute.cpp)
    // Attaches the moving end to target and lays the step route's tail toward it.
    void autoRoute(T2obj* target, const TwConnInfo& info);
    // Lays the step route again from the fixed end (a straight connector puts its ends on their
    // attachment points).
    void layRoute();
    void chooseRouteCase();
    // Appends at the moving end.
    void addPoint(double x, double y);
    void deletePointAt(int32_t i);
    TcoP pointAt(int32_t i) const;
    int32_t lastSegIndex() const;
    // Moves the moving end's point toward (x, y) keeping its segment axis-parallel.
    void moveLastPoint(double x, double y);
    uint8_t routeCase = 0;
    int32_t routeSeg = 0;

    // How far the route runs straight out of an end's object before it turns.
    double exitLengthOf(uint8_t end) const;
    // The same point twice at a logical index: the zero-length segment between them opens up
    // as the route is edited.
    void insertCornerPair(int32_t at, const TcoP& p);

    // ---- following moved end objects and the segment drag's queries (vxWrFollow.cpp)
    // The end of the record becomes the fixed end.
    void setReversedBy(const TwConn* record);
    // While only the first point exists: the fixed end is the attached one.
    void resetReversed();
    // What the ends' objects did: 0 nothing, 1 the whole connector moves, 2 one end follows
    // (moved is its record), 3 both ends follow. Each end's displacement is kept for the follow.
    uint8_t endMoves(TwConn*& moved);
    TcoP endShiftOf(const TwConn* record) const;
    // After the layer update moved the end objects.
    void followEnds();
    // The step route follows its end of the record.
    void dragSegment(TwConn* record);
    // The segment cursor at a logical segment index; nil outside the route.
    TwrSeg* segAt(int32_t i);
    TwrSeg* dragSegPrev2();
    TwrSeg* dragSegPrev();
    TwrSeg* dragSegCur();
    TwrSeg* dragSegNext();
    TwrSeg* dragSegNext2();
    // The segment before (after) the dragged one spans at most 150 units across x (y) and the
    // one on the other side, when there is one, at least as much.
    bool prevShortX();
    bool prevShortY();
    bool nextShortX();
    bool nextShortY();
    static uint8_t pickOf3(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
    // The dragged segment lines up with the matching segment of a connector that shares an end
    // point, when one lies closer than half the tolerance.
    bool snapToSharedSeg(const TcoP& point, double& value, double tolerance);
    // Moves the dragged segment across its axis to the pointer (or to a shared connector's
    // matching segment); unless Shift is held a neighbouring step of 150 units or less goes.
    void dragSegmentTo(const TcoP& p, bool shift, bool alt, double pixel);
    // Moves the corner next to the dragged end segment; within 105 units of an end's x (y) it
    // lines up with that end.
    void dragCorner(double px, double py);
    // The dragged segment, counted from the fixed end.
    int32_t dragSeg = 0;
    // Runtime: each end's last displacement found by endMoves.
    TcoP endShift[2];

    // ---- the drawn path (vxWrPath.cpp)
    // The lead of an end: 0 for a free end, the automatic lead in mode 0, else the stored one.
    double leadLengthAt(uint8_t end) const;
    double startLeadLength() const { return leadLengthAt(0); }
    double endLeadLength() const { return leadLengthAt(1); }
    // A pen of 1 mm or more stops half its width before the object; knots take the line in.
    virtual double autoLead(uint8_t end) const;
    // Where the visible line ends: pulled back by the lead, or at an arrow head's base.
    void drawnEnds(TcoP& s, TcoP& e);
    // The first and last points onto the drawn ends for the time of a drawing or output.
    void pullEnds();
    void restoreEnds();
    // The path with the line style applied (kept in shapePts), else the points themselves.
    TPs& displayPath();
    // The tapered outline of a straight connector, closed; with line style 2 its sides follow the
    // curve, unless a free end would make them cross.
    std::unique_ptr<TPs> buildPathPoints();
    // The taper width at the start and at the end; 0 where the taper runs out.
    void taperWidths(double& atStart, double& atEnd) const;
    // A taper replaces any other; a plain pen takes a dark golden outline of 0.5 mm around a
    // gold core of 3 mm. Removing it restores the standard black pen when that outline is still
    // the taper's.
    void addTaper();
    void removeTaper();
    // Removes redundant points of a step route.
    void cleanPath();
    // The box from the points.
    void recalcBox();

    // ---- hits and bounds (vxWrHit.cpp)
    // Modes in which a new connector is being drawn: the connector answers no hits then.
    static constexpr int16_t modeDrawingNew1 = 146;
    static constexpr int16_t modeDrawingNew2 = 151;
    static constexpr int32_t hitLineCode = 163;
    // The tolerance of every hit test on the line: half the pen width, at least 1 mm.
    double hitRadius() const;
    // The length label's hit kind.
    static constexpr int32_t hitLengthLabelCode = 503;
    // The hit kinds of the symbol and the tick behind the text.
    static constexpr int32_t hitSymbolCode = 122;
    static constexpr int32_t hitTickCode = 236;
    // A length label of anchor kind 16 stands turned behind the text.
    bool isLengthLabelTurned() const;
    bool hitLengthLabel(TSL& signal);
    void drawLengthLabel(TvxCanvas& canvas);
    // After drawing or attaching: a taper goes just below the object at its wide end, anything
    // else just above its upper end object, when that object lies below it.
    void restack();
    // Snapping refers to the first point.
    TcoP anchorPoint(uint8_t hAlign, uint8_t vAlign) override;
    // The symbol, the tick, the handle band, the length label, the text, the arrow heads, then
    // the line; the first hit wins.
    virtual bool hitParts(TSL& signal);
    // Everything but the line.
    bool hitPartsBeforeLine(TSL& signal);
    bool hitLine(const TcoP& p);
    // Whether the object at the end takes a click at p away from the connector.
    bool endClaimsPoint(T2obj* obj, const TcoP& endPoint, const TcoP& p) const;
    // The box from the drawn path stroked with the pen, and the arrow heads.
    virtual void recalcBounds();
    // One step of "Send to Back": a free connector goes to the bottom of its layer, or just above
    // its holder; an attached one steps down past its upper end object, then past the lower one.
    void sendToBack();
    // "Bring to Front": a free connector goes on top (of its holder's objects); an attached one
    // just above its upper end object or the topmost other connector at one of its end objects.
    void relayerAboveHolder() override;

    // ---- the text (vxWrText.cpp)
    // Places the text box along the segment the anchor asks for.
    virtual void placeText();
    void placeTextOnSegment(double x1, double y1, double x2, double y2);
    // The n-th segment of at least 1 mm counted from the start (the end); the last (first)
    // segment when there are fewer.
    int32_t findLongSegment(bool fromStart, int32_t n) const;
    // The segment of a step connector that carries the text; the longest by default, the first
    // of equal ones.
    int32_t labelSegmentIndex() const;
    // The chord along which the text sits on a curve: through the curve's point at the anchor,
    // as long as the line between the drawn ends.
    bool curveLabelChord(TcoP& p1, TcoP& p2);
    double textClearance() const;
    bool hasTextGap() const;
    void clearTextGap();
    // The text and its parts turn with the text box about its bottom-left corner.
    void u_localize_AT(T2AT& at, const TlocalizePurpose& purpose) override;
    bool partsFollowTransform() override { return true; }
    // The lines of the text stand left or centred by labelOption.
    uint8_t textLineAlignment() const override { return labelOption == 1 ? 1 : 0; }
    double partsAngle() override { return labelAnchor.offset; }
    // The text on its face's fill.
    void drawQ(TvxCanvas& canvas) override;
    // Runs paint with the canvas in the text's transform when turned, and takes the transform
    // back after it, also when paint throws.
    void inTextTransform(TvxCanvas& canvas, bool turned, const std::function<void()>& paint);

    // ---- the length label and the parts behind the text (vxWrLength.cpp)
    // The doc's coordinate system when its pair in use measures lengths; nil otherwise.
    const TcartCs* lengthCs() const;
    bool isLengthLabelDrawnTurned() const;
    void refreshLengthLabel();
    // The straight distance between the ends in the doc's coordinate system; the value stays
    // (and a new label shows "?") when the doc has none that measures lengths.
    void updateLengthLabel();
    // A new label measures in centimetres with two decimals, undetermined until measured.
    void initLengthLabelFormat();
    void setLengthLabelTurned();
    void relayoutLengthLabel();
    TcoRect lengthLabelBox() const;
    // The blue frame of a highlighted length label (turned with a turned label), and the area that
    // erasing it restores from the canvas's buffer.
    void drawLengthLabelHighlight(TvxCanvas& canvas);
    void eraseLengthLabelHighlight(TvxCanvas& canvas);
    TcoRect lengthLabelHighlightArea() const;
    // The mark that shows the highlight while the length label is selected.
    static constexpr uint8_t markLengthLabel = 38;
    void recalcParts() override;
    void relayoutParts() override;
    // The turned length label takes the text's font size.
    void resizeParts() override;
    // Behind a hidden text the turned length label, else the symbol, else the tick sets the
    // baseline and the font size.
    TboxPart* partsCarrier() const;
    TcaretInfo caretInfo() override;
    bool hasSymbolOrTick() override;
    double symbolTickWidth() override;
    // The turned length label, the symbol and the tick in a row on the text's baseline; the box
    // grows for them although they turn with the text.
    void placeSymbolAndTick(bool grow) override;
    // The points move with the box, the length label and, while the text breaks the line, the gap.
    void moveParts(double dx, double dy) override;
    // Connectors snap to the grid level of knots and connectors, alike on both axes.
    TcoP snapPoint(const TcoP& p) override;

    // ---- commands and the properties dialog's operations (vxWrCommands.cpp)
    static constexpr int16_t modeDrawPerpendicular = 149;
    static constexpr int16_t modeSelected = 152;
    static constexpr int16_t modeDrawMenu = 160;
    static constexpr int16_t modeSelectedMenu = 161;
    static constexpr int16_t modeProperties = 162;
    static constexpr int16_t modeDrawOblique = 163;
    // The horizontal and vertical move pointers.
    static constexpr int32_t cursorMoveH = 20;
    static constexpr int32_t cursorMoveV = 21;
    static constexpr int32_t cmdDelete = 166;
    static constexpr int32_t cmdDeleteLastCorner = 167;
    static constexpr int32_t cmdContinue = 168;
    static constexpr int32_t cmdOblique = 606;
    static constexpr int32_t cmdPerpendicular = 607;
    std::string u_get_vxoActionName() override { return "onWrEvent"; }
    // The menu while a connector is drawn; its captions depend on the drawing mode it was opened
    // from (the previous mode).
    void buildDrawMenu(TvxPopModel& menu);
    void doDrawMenuCmd(int32_t command);
    // Removes the last corner; a connector of two points is deleted.
    void deleteLastCorner();
    // "Send to Back" steps relative to the end objects.
    void relayerToHolder() override;
    void visualPropsCmd() override;
    void openProperties();
    void editProperties();
    // The text's side (0 side A, 1 side B, 2 on the line) and whether it breaks the line.
    void setLabelSide(uint8_t side, bool broken);
    // On the line a step or tapered connector never breaks it; keep leaves the setting alone.
    void checkNoGap(bool keep);
    // The side a dialog control of an end stands for: 0 left or 2 top for the first control,
    // 1 right or 3 bottom for the second.
    uint8_t arrowSide(bool first) const;
    // The end (0 start, 1 end) at a side: 0 left, 1 right, 2 top, 3 bottom.
    uint8_t endAtSide(uint8_t side) const;
    bool hasDefaultLineStyle() const;
    void validateSettings(bool keepArrows, bool restackToo);
    // What the pen dialog may edit of the connector's pen: the path's first and last point, the
    // ends that carry an arrow head, the kinds the line may take, corners on a step route,
    // opacity, a fill and its automatic direction on a plain connector, picture-pen scaling and
    // the outline where the kind offers one. True (also kept in the record) when any option is
    // editable.
    bool styleOptions(TstyleOptions& options);
    // The pen kinds the line may take: solid and the bar patterns, since a connector without a
    // pen would vanish.
    virtual uint8_t penKindOptions() const;
    // Whether the pen dialog offers an outline pen; a distance connector's dimension line has none.
    virtual bool offersOutlinePen() const { return true; }

    // ---- drawing (vxWrDraw.cpp)
    // Display-flag bit: neither the line nor the arrow heads are drawn.
    static constexpr uint8_t displayNoLine = 4;
    void drawBody(TvxCanvas& canvas) override;
    // The pens' width scale from the canvas (1 for pens that do not scale), edge pen included.
    void prepareDrawPen(TvxCanvas& canvas);
    // The same before the SVG is written; the SVG writer scales every length itself.
    void prepareSvgPen();
    // The line on an unbroken text first, else the parts first and the line over them.
    virtual void drawParts(TvxCanvas& canvas);
    // The path line with its arrow heads; merged ends are drawn by the connector that leads them.
    void drawLine(TvxCanvas& canvas);
    uint8_t displayFlags = 0;  // runtime only
    // A curved straight connector highlights its curve; any other its box.
    void drawSelOutlineBox() override;

    // ---- the merge state of the ends (vxWrMergeEnds.cpp)
    static uint8_t otherEnd(uint8_t end) { return end == 0 ? 1 : 0; }
    // Route points counted from an end: index 0 is that end's point.
    TcoP pointFromEnd(uint8_t end, int32_t i) const;
    void setPointFromEnd(uint8_t end, int32_t i, const TcoP& p);
    TwrEndMerger* mergerOf(uint8_t end) const;
    int32_t mergeCountOf(uint8_t end) const;
    bool endMerged(uint8_t end) const { return mergeCountOf(end) > 0; }
    int32_t mergedEndCount() const;
    bool anyEndMerged() const { return mergedEndCount() != 0; }
    // Whether the segment segIndex (counted from the start) is one of the end's shared segments.
    bool segShared(uint8_t end, int32_t segIndex) const;
    TmrSeg* mergeSegOf(uint8_t end) const;
    // The end's count to 0 and its merger dropped; an idle merge state goes.
    void clearMergeEnd(uint8_t end);
    // Builds the end's merger unless the end is merged already (a partner built it) or cannot
    // merge; the partners get copies.
    void buildMerger(uint8_t end, bool merging);
    void buildMergers(bool merging);
    // Clears the end at its partners, then here.
    void unmergeEnd(uint8_t end);
    // The route point where the connector parts from the end's merger, the one after it and the
    // one before it.
    TcoP mergeLeavingPoint(uint8_t end) const;
    TcoP pointAfterMerge(uint8_t end) const;
    TcoP pointBeforeLeaving(uint8_t end) const;
    // The piece at end e is all that is left of a route merged at the other end, and is oblique;
    // its corner lies on the other end's merger segment, or not.
    bool lastPieceLoose(uint8_t e) const;
    bool lastPieceOnMerger(uint8_t e) const;
    bool lastPieceOffMerger(uint8_t e) const;
    // The merge of a segment, with mergers built for the purpose and cleared again.
    bool buildMergeInfo(const TmergeInfoQuery& query, std::unique_ptr<TwrEndMergeInfo>& info);
    bool mergeInfoOfSeg(int32_t segIndex, bool merging, std::unique_ptr<TwrEndMergeInfo>& info);
    bool branchShapeInfo(int32_t segIndex, bool shapeCheck, std::unique_ptr<TwrEndMergeInfo>& info);
    // After a segment or an end moved: the partners' last pieces squared or aimed at the branch.
    void reshapeMergeBranches(int32_t segIndex, bool shapeCheck);
    // How the last piece at the other end of `end` turns (0 left, 1 right, 2 neither) and how far.
    void branchTurn(uint8_t end, uint8_t& kind, double& offset) const;
    double branchOffset(uint8_t end) const;
    void branchPoint(uint8_t end, TwrBranchShape& shape, double angle) const;
    void applyBranchForm(uint8_t end, const TwrBranchShape& shape);
    // Merge groups at an end's point: the leader of group rank (1 the largest); nil at a free end.
    TwConn* mergeGroupLeader(uint8_t end, int32_t rank) const;
    bool inTopMergeGroup(uint8_t end) const;
    bool mergesWithConn(uint8_t end, const TwConn* c) const;
    TwConn* mergePartnerConn(uint8_t end) const;
    bool allSharersMerge(uint8_t end) const;
    // The two commands of the merge popup; changes bit 0: the pen changed, bit 1: the effect.
    void mergeStateOf(uint8_t end, uint8_t changes, uint8_t state[2]) const;
    // A merge popup command at an end: 0 and 1 spread this end's merge line (1 with the pen) to
    // every connector sharing its point, 2 to 5 adopt the partner's; other commands do nothing.
    void applyMergeCommand(uint8_t end, int32_t command);
    void mergeAllAtEnd(uint8_t end, uint8_t setting);
    void mergeOneAtEnd(uint8_t end, uint8_t setting);
    // How many connectors would merge at the end after spreading (all) or adopting (one); 0
    // where that would be this connector alone.
    int32_t mergeAllCount(uint8_t end) const;
    int32_t mergeOneCount(uint8_t end) const;
    uint8_t mergeEffectFlags(uint8_t end) const;
    void ensureMergeEffects();
    // Setting bit 0x02: the merge effect; 0x01: pen kind and paint too; the width always.
    void takeMergeSettings(uint8_t targetEnd, Twr& source, uint8_t setting, uint8_t sourceEnd);
    // Drops overrides that equal the pen itself; no effects left, none kept.
    void pruneMergeEffects(bool keep);

    // ---- merged drawing (vxWrMerged.cpp)
    // Draws a connector that takes part in a merge; false when none of its ends is merged.
    bool drawMerged(TvxCanvas& canvas);
    bool writeSvgMerged(TvxFile& f);
    // The pass that both make: each merger's part, then, between the pulled ends, the route by
    // drawRoute (which answers the display polyline), and the dots of the merged ends by drawDot.
    // False when none of the ends is merged.
    bool passMerged(const std::function<void(TwrEndMerger&)>& mergerPart,
                    const std::function<TcoPointArray(const TcoPointArray& route, const TcornerPathRec& rec)>& drawRoute,
                    const std::function<void(TwrEndMerger&, const TcoP&)>& drawDot);
    // The connector's own route in a merged drawing.
    void mergedRoute(TcoPointArray& out, TcornerPathRec& rec);
    TLineArrow* arrowOf(uint8_t end) const { return end == 0 ? startArrow.get() : endArrow.get(); }
    TLineArrow* unmergedArrow(uint8_t end) const { return mergeCountOf(end) == 0 ? arrowOf(end) : nullptr; }
    bool mergeDotAt(uint8_t end);
    // Where the dot of a merged end goes: on the axis of the last shared segment.
    TcoP mergeDotPoint(const TcoPointArray* display, uint8_t end) const;
    // Half the core width that an end's own line stops short of a merger.
    double mergeTrimLength(uint8_t end) const;
    bool isStraightLine() const;

    // ---- SVG (vxWrSvg.cpp)
    void writeSvgPath(TvxFile& f);

    // ---- the mouse modes (vxWrModes.cpp)
    static constexpr int16_t modeFirstLeg = 146;
    static constexpr int16_t modeStraightOnPort = 147;
    static constexpr int16_t modeStraightFree = 148;
    static constexpr int16_t modeStepOnPort = 150;
    static constexpr int16_t modeCornerAdded = 151;
    static constexpr int16_t modeStepSelected = 153;
    static constexpr int16_t modeLinePressed = 154;
    static constexpr int16_t modeFreeLinePressed = 155;
    static constexpr int16_t modeSegPressed = 156;
    static constexpr int16_t modeSegDrag = 157;
    static constexpr int16_t modeStraightEndPressed = 158;
    static constexpr int16_t modeStepEndPressed = 159;
    static constexpr int16_t modeObliqueOnPort = 164;
    static constexpr int16_t modeFrameDrag = 451;
    static constexpr int16_t modeLabelPressed = 504;
    static constexpr int16_t modeLabelSelected = 505;
    static constexpr int16_t modeCornerPressed = 604;
    static constexpr int16_t modeCornerDrag = 605;
    // The connector's cursor numbers.
    static constexpr int32_t cursorDraw = 3;
    static constexpr int32_t cursorOverPort = 4;
    static constexpr int32_t cursorMove = 13;
    static constexpr int32_t cursorOverEnd = 14;
    static constexpr int32_t cursorDragEnd = 15;
    void u_actOnSignal(TSL& signal) override;
    // The modes' handling of one signal (u_actOnSignal redraws the doc when it moved the path).
    void actOnModeSignal(TSL& signal);
    void toIdle() override;
    void initMode() override;
    void doneMode() override;
    void onIdleSignal() override;
    void onHover() override;
    void deleteObjCmd() override;
    void showNoteState() override;
    void showMenu() override;
    void showDrawMenu();
    // The selected menu: Cut, Copy, Delete, the common object entries, Send to Back and Bring
    // to Front.
    void buildSelectedMenu(TvxPopModel& menu);
    // A new straight connector whose start sits on the port of obj; its free end follows the
    // pointer until the button comes up.
    void startFromPort(T2obj* obj, const TwConnInfo& info) override;
    // The moving end point, counted from the fixed end.
    void setLastPoint(double x, double y);
    // Back to the selected mode of the routing (152 or 153), handles rebuilt.
    void toSelected(bool repaint);
    // The pressed point holds a press on the line: the drag goes to the mouse frame, moves the
    // free connector whole, or only selects it.
    void pressOnLine();
    // The first segment from the fixed end when only the fixed point is left.
    void rebuildFirstLeg();
    // Adds a corner at the moving end while a step connector is drawn.
    void addCorner();
    // The connector ends its drawing: a corner for a two-point route, then changed.
    void finishStepDrawing();
    // The end of a segment drag: the path cleaned unless it is the shared step of a merge.
    void endSegmentDrag();
    // A click on a segment handle turns a split handle into a move handle and back.
    void toggleSegHandle();
    // A split handle cuts its segment into thirds; the middle third is dragged.
    void startSegmentDrag();
    // The third move on an end handle of a step connector.
    void dragStepEnd(const TcoP& p);
    // A drag by a handle opens its own history step as it starts to change the connector, so
    // that a step back undoes the drag alone.
    void openDragStep();
    // The objects that the mouse frame takes with the connector (or the connectors at its end).
    Tobjs* endGroupList() const { return endGroup.get(); }
    std::unique_ptr<TobjPopup> popup;
    std::unique_ptr<Tobjs> endGroup;
    int32_t moveCount = 0;
    int32_t dragCount = 0;

    // ---- marks, cursors and the status read-out (vxWrMarks.cpp)
    // Front phase (restore): the ghost, the handles, the text's marks, the path highlight, the
    // symbol and tick frames, the hover frame; back phase: the selection outline.
    void drawMarks(bool restore) override;
    void eraseMarks(bool restore) override;
    bool hitMarks(TSL& signal) override;
    void showHandles();
    void hideHandles();
    void drawPathHighlight();
    void erasePathHighlight();
    // "   x = X   y = Y   length = L" in the status bar, after "caption: " when one is given.
    void showPosition(const std::string& caption, double x, double y);
    // The text showPosition shows; empty when the doc measures no lengths or the connector
    // has no length label.
    std::string positionText(const std::string& caption, double x, double y);
    std::unique_ptr<TPs> pathHighlightDrawn;

    // ---- fields, in their order
    int32_t startLid = -1;
    TwConn* startConn = nullptr;  // not owned
    int32_t endLidValue = -1;
    TwConn* endConn = nullptr;  // not owned
    T2obj* target = nullptr;  // not owned
    std::unique_ptr<TPs> savedPoints;
    std::unique_ptr<TfaceStyle> labelFace;
    TlabelAnchor labelAnchor;
    TcoP gapStart;
    TcoP gapEnd;
    bool gapValid = false;
    uint8_t noGap = 0;
    uint8_t labelOption = 1;
    std::unique_ptr<TQLabelAtL> lengthLabel;
    std::unique_ptr<TPs> points;
    std::unique_ptr<TPs> shapePts;
    uint8_t reversed = 0;
    uint8_t routing = 0;
    uint8_t lineStyle = 0;
    double cornerRadius = 0;
    uint8_t curveSide = 0;
    uint8_t curveFlags = 1;
    TwrCurveShape curveShape;
    uint8_t needsRoute = 0;
    std::unique_ptr<TpenStyle> pen;
    std::unique_ptr<TpenEffects> penEffects;
    std::unique_ptr<TwrEndMergeEffects> mergeEffects;
    uint8_t mergeMode = 0;
    // Runtime only: rebuilt with every merge and freed after output.
    std::unique_ptr<TwrEndMergers> mergeInfo;
    TwrEndMergers& mergers();
    // Drops the merge state once it holds nothing.
    void dropIdleMergers();
    std::vector<TcoP> savedHead;
    std::vector<TcoP> savedTail;
    uint8_t startLeadMode = 0;
    uint8_t endLeadMode = 0;
    double startLead = 0;
    double endLead = 0;
    std::unique_ptr<TLineArrow> startArrow;
    std::unique_ptr<TLineArrow> endArrow;
    TcoP pressPoint;
    // The cursor that routing and editing point at a segment before each use.
    std::unique_ptr<TwrSeg> segCursor;
    // Bit 1: every split and corner handle is shown; bits 2 and 4: the first and the last corner.
    uint8_t editFlags = 0;
    // Runtime: the edit handles of the selected connector, and the one last hit.
    std::vector<std::unique_ptr<TwrSym>> wrHandles;
    bool wrHandlesBuilt = false;
    TwrSym* curHandle = nullptr;

    // ---- the handle list (vxWrHandles.cpp)
    // A step connector: its first segment unless oblique (1 when the start is attached, else
    // 0), the first corner, the middle segments, the last corner when there are more than two
    // segments, the last segment unless oblique; then the start and the end handles.
    void buildHandles();
    bool handlesStale() const;
    void refreshHandles();
    void freeHandles();
    // The handles from the last to the first; the first hit becomes curHandle.
    bool hitHandles(TSL& signal);

private:
    uint32_t hdrWord3() const;
    void attachAt(uint8_t end, T2obj* obj, const TwConnInfo& info);
    void detach(uint8_t end);
    int32_t& lidRef(uint8_t end) { return end == 0 ? startLid : endLidValue; }
    TwConn*& connRef(uint8_t end) { return end == 0 ? startConn : endConn; }
    // Lays the step route to the moving end's side (1 left, 2 right, 3 top, 4 bottom).
    void routeTo(uint8_t side);
    void keepClearOfEndObjects();
};

}  // namespace trevix
