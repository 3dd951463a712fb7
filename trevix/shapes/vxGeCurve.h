// TgeCurve: the base of the geometric shapes of a doc's canvas (free curves, rectangles, stars,
// ellipses, arcs). A shape is a list of defining points whose meaning belongs to its kind, an
// outline flattened from them, one face style, and optionally an arrow at each end. Shapes can
// stand in a fill group (TgeFillGroup), which fills the outlines of all its members as one region.
//
// The record of a shape: the object base's record without a placement part, then in the own data
// the points, the closed flag, the form, the kind's extra data, the face, a fill-rule byte only
// when the fill paints, the scale-pen byte and the arrows under their header bits.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "trevix/foundation/vxTypes.h"
#include "trevix/model/vx2obj.h"

namespace trevix {

class TfaceStyle;
class TfillStyle;
class TpenStyle;
class TLineArrow;
class TPs;
class TgeFillGroup;
class TsvgShapes;
class TvxPopModel;
struct TstyleOptions;

namespace hdr {
// The shapes' bits, in the kind's header word (the second).
inline constexpr int kindExtra = 36;  // the kind's extra data follows the form
inline constexpr int startArrow = 48;
inline constexpr int endArrow = 49;
inline constexpr int scalePen = 58;
}  // namespace hdr

// Selection states and the hit code of a shape's outline, body and arrow heads.
inline constexpr int32_t shapeIdle = 62;
inline constexpr int32_t shapeSelected = 211;
inline constexpr int32_t shapePointEditing = 213;
inline constexpr int32_t hitShape = 216;
inline constexpr int32_t hitFillGroup = 231;

// A coordinate or length of the doc as the status line shows it: millimetres, two decimals.
std::string docLengthText(double units);

// The sides of a box that a box handle moves.
struct TboxSides {
    bool left = false, right = false, top = false, bottom = false;
};
TboxSides boxHandleSides(int32_t handle);

// A shape's HTML body: its bounds, widened by the pen's reach, as one picture in the page (a
// paragraph of its own outside a table cell); nothing when the picture could not be made.
void writeShapeHtmlPicture(T2obj& shape, TvxFile& f, bool inCell, double penReach);

// The points of a list in use, as an array.
TcoPointArray pointsOf(const TPs& ps);
// Twice the signed area (shoelace) of the points, the last joined to the first; positive when
// they run counter-clockwise with y upward.
double signedArea2(const TcoPointArray& pts);

class TgeCurve : public T2obj {
public:
    TgeCurve();
    ~TgeCurve() override;

    using T2obj::mapPoints;

    // ---- object base
    std::string typeCaption() const override { return "Shape"; }
    int32_t linkRefusal() override { return 1; }
    std::string u_get_vxoActionName() override { return "onCurveEvent"; }
    bool curveTest() const override { return true; }
    // The Lid of the fill group the curve belongs to; -1 outside one.
    int32_t fillGroupLid() const override;
    void recalc() override;
    void initBox() override;
    bool hitTest(TSL& signal) override;
    void prepareHeader() override;
    bool canBeConnected() override { return false; }
    bool canTransform() override { return true; }
    bool keepsAspect() override { return kindKeepsAspect(); }
    bool kindKeepsAspect() override;
    bool snapsToGrid() override { return true; }
    bool snapsToObjects() override { return false; }
    bool canSnapTo(T2obj*) override { return false; }
    void applyTransformOps() override { applyTransformOpsKeep(1); }
    bool scaleShape(const TcoP& origin, double factor) override { return scaleAbout(origin, factor); }
    void initPlacement() override;
    void readPlacement(TvxFile&) override {}
    void writePlacement(TvxFile&) override {}
    void initOwn() override;
    void doneOwn() override;
    void readOwn(TvxFile& f) override;
    void writeOwn(TvxFile& f) override;
    void copyOwn(T2obj& other) override;
    void moveParts(double dx, double dy) override;
    void recalcParts() override;
    void drawBody(TvxCanvas& canvas) override;
    void svgExport(TvxFile& f) override { svgShape(f); }
    // A shape on its own is a picture in the page; a fill group's member is in the group's.
    void htmlExport(TvxFile& f, bool inCell) override;
    void collectUsedFiles(TusedFiles& set) override;
    bool standsFree() override { return !inFillGroup() && T2obj::standsFree(); }
    void u_actOnSignal(TSL& s) override;
    void toIdle() override;
    void onIdleSignal() override { onHover(); }
    void onHover() override;
    void deleteObjCmd() override;
    TObject* focusAfterDelete() override;
    void visualPropsCmd() override;

    // ---- interaction (the modes of every shape; the kinds add theirs in onKindMode)
    virtual void onKindMode() {}
    virtual void onPressedMode();
    virtual void enterSelected(bool repaint);
    virtual void enterPressed();
    virtual void onBodyPress() { enterPressed(); }
    virtual void closeCurveCmd() { enterSelected(true); }
    void onSelectedMode();
    // Box-handle resizing: pressed (mode 175), dragged (508), released into the selected state.
    void pressBoxHandle(int32_t handle);
    void onHandlePressedMode();
    void onBoxDragMode();
    void dragBoxTo(int32_t handle, TcoP point);
    void endBoxDrag();
    virtual void onHandleRelease() { enterSelected(false); }
    virtual void afterResize() { enterSelected(true); }
    // Whether a pointer stands for the pen's centre line rather than the shape's boundary: the
    // signal's Ctrl state equals the system's pen-position setting.
    bool penCentreRule(const TSL& s) const;
    static std::string penRuleText(bool centre);
    // While the shape is moved: its top-left in the status line.
    void afterDragStep() override;
    void showPosition();
    double snapMargin() override { return halfPenWidth(); }
    virtual void resizeBoxByHandle(TcoRect& rect, int32_t handle, const TcoP& point);
    void onMenuCommand();
    // The shape's menu at the pointer (mode 89); a right press in idle selects the shape first.
    void showMenu() override;
    void onRightClick();
    // Opens the menu that the view offers for the shape in the mode given (set first, so that the
    // view chooses the menu by it and the command comes back in it).
    void openMenu(int16_t menuMode);
    // The shape menu's items: the object's commands, the fragment submenu, the fill-group commands
    // and "Close Curve" where they apply. clipHoldsShape: the object clipboard holds one shape.
    void buildShapeMenu(TvxPopModel& menu, bool clipHoldsShape);
    // A colour dropped on the shape: a closed shape's fill, an open one's pen; in a fill group
    // the whole group's.
    void dropColor(Tcolor32 color);
    void dropTexture(const std::string& name);
    // '+' turns the shape by one degree, '-' back.
    void rotateByKey(char16_t key);
    void toggleHoleSolidCmd();
    void endFragmentEditCmd();
    // A new free-form fragment (the starting triangle) in the shape's fill group.
    void insertFreeFormFragmentCmd();
    void addFragment(TgeCurve& fresh, bool fit);
    // The shape of the object clipboard joins this shape's fill group at the pointer.
    void pasteFragmentCmd();

    // ---- hooks of the kinds
    virtual bool prefersBoxEditing() { return true; }
    virtual bool isPointEditing() { return false; }
    virtual bool hasPointCommands() { return false; }
    virtual void closeOutline() {}
    virtual void normalize() {}
    virtual void initExt() {}
    virtual void doneExt() {}
    virtual void readExt(TvxFile&) {}
    virtual void writeExt(TvxFile&) {}
    virtual void copyExt(TgeCurve&) {}
    virtual void transformExt(const T2AT&) {}
    virtual void scaleExt(double, double, double, double) {}
    virtual void offsetExt(double, double) {}
    virtual void reverseExt() {}
    // Builds outline from points; a kind without it has no outline.
    virtual void buildOutline() {}
    virtual bool canSelfIntersect() { return true; }
    virtual bool canHaveArrows() { return false; }
    // The element of the shape with the face; part 0 the outer edge of an outlined stroke, 1 the
    // body (with its arrow markers).
    virtual void svgElement(TvxFile&, const TfaceStyle&, int32_t) {}
    // The path data of the shape in its parent's coordinates, for a fill group's single path.
    virtual void svgPathData(TvxFile&) {}
    virtual void updateArrowFill();
    // What the style dialogs may edit of the shape's pen: the outline's first and last points,
    // the ends covered by arrow heads, the pen kinds (all for a closed or filled shape, the line
    // kinds otherwise), caps only when open. True when anything is editable.
    virtual bool getStyleOptions(TstyleOptions& options);

    // ---- the shape record
    // Kinds whose fields follow the shape record (before the arrows) extend these.
    virtual void readShape(TvxFile& f);
    virtual void writeShape(TvxFile& f);
    virtual void copyShape(TgeCurve& target);
    void copyArrows(TgeCurve& target);

    // ---- style
    TpenStyle* pen() const;
    TfillStyle* fill() const;
    uint8_t fillRule() const;
    bool fillPaints() const;
    bool hasVisibleFill() const;
    double penWidth() const;
    double halfPenWidth() const;
    // The page rectangle of the shape's doc; invalid when the shape stands on none.
    TcoRect pageRect() const;
    // The shape's geometry corrected for a scaled pen at the page border: what lies 0.4 to 0.6 pen
    // widths inside the border moves so that the stroke's outer border stays where the full pen
    // would put it. The point variants return `points` itself when nothing moved.
    const TcoPointArray& fitPointsToPage(const TcoPointArray& points, TcoPointArray& storage) const;
    const TcoPointArray& fitBezierToPage(const TcoPointArray& points, TcoPointArray& storage) const;
    TcoRect fitRectToPage(const TcoRect& r) const;
    void fitEllipseToPage(const TcoP& c, double rx, double ry, double& rxOut, double& ryOut) const;
    // The group's face inside a fill group, else the own one.
    TfaceStyle& styleFace() const;
    TgeFillGroup* fillGroup() const;
    bool inFillGroup() const { return fillGroup() != nullptr; }
    void setDefaultStyleClosed();
    // A new closed shape's face: a copy of newFace, or without one the default closed style; the
    // outline and the box are to be redone.
    void takeFaceClosed(const TfaceStyle* newFace);
    void setDefaultStyleOpen();
    // A fill group in the shape's doc with the shape as its first member.
    TgeFillGroup* makeFillGroup();

    // ---- geometry
    void outlineBounds(TcoRect& r);
    TcoRect innerBox() const;
    // The box the shape's handles resize (with half the pen on every side).
    virtual TcoRect shapeBox() const;
    TPs& builtOutline();
    bool isCounterClockwise() const;
    bool isSolid() const { return isCounterClockwise(); }
    void setSolid(bool solid);
    void toggleHoleSolid();
    void mapPoints(double sx, double sy, double dx, double dy);
    void offsetShape(double dx, double dy);
    void scalePointsAbout(double sx, double sy, double cx, double cy);
    void setBox(const TcoRect& rect);
    void setPlacement(const TcoP& point, bool translate, double dx, double dy, double sx, double sy);
    void collapseTo(const TcoP& point);
    bool canScaleUniform(double sx, double sy);
    void applyTransformOpsKeep(double keep);
    bool applyMatrix(const TM33& m);
    bool scaleAbout(const TcoP& point, double factor);
    void fitTextureBounds();
    // After every change of the points: the outline again, the box from it.
    void pointsChanged();

    // ---- arrows
    TLineArrow* startArrowOf() const { return startArrow.get(); }
    TLineArrow* endArrowOf() const { return endArrow.get(); }
    TLineArrow& newStartArrow();
    TLineArrow& newEndArrow();
    void dropEmptyArrows();
    void placeArrows();
    void pullBackEnds();
    void restoreEnds();
    bool hasSavedEnds() const { return savedStart.has_value() || savedEnd.has_value(); }

    // ---- drawing, hits and SVG
    void drawShape(TvxCanvas& canvas);
    bool hitOutline(TSL& signal);
    bool hitArrows(TSL& signal);
    void svgShape(TvxFile& f);
    // The edge pen's lines across the two ends of an open outlined stroke, where no arrow stands.
    void svgEdgeEndLines(TvxFile& f, const TfaceStyle& own);
    // The marker references of the arrow heads that the file's shared markers draw (attributes
    // of the body's element), and the heads no marker draws as shapes of their own.
    std::string svgArrowRefs(TsvgShapes& svg) const;
    std::string svgArrowShapes(TsvgShapes& svg) const;

    // ---- fields, in their order
    int32_t selState = shapeIdle;
    int32_t hitIndex = -1;
    TcoRect dragRect;
    int32_t dragHandle = -1;  // the box handle being dragged
    std::unique_ptr<TPs> points;
    bool closed = false;
    uint8_t form = 0;
    std::unique_ptr<TPs> outline;
    std::optional<TcoP> savedStart;
    std::optional<TcoP> savedEnd;
    std::unique_ptr<TfaceStyle> face;
    uint8_t scalePen = 0;
    std::unique_ptr<TLineArrow> startArrow;
    std::unique_ptr<TLineArrow> endArrow;
    std::unique_ptr<TobjPopup> popup;  // the menu while it is open

protected:
    // The outline's bounds with half the pen width, kept in the outline.
    void cacheOutlineBounds();
    TcoP arrowDirectionStart_;
    TcoP arrowDirectionEnd_;
};

}  // namespace trevix
