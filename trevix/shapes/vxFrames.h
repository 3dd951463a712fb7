// The frame shapes by kind: rectangle (1), circle (2), ellipse (3), rounded rectangle (4),
// rhombus (5), paper sheet (6), side forms (7) with horizontal tips (8), vertical tips (9),
// parallelogram (10), trapezium (11), trapezium 2 (12) and quadrilateral (13), bracket (14),
// star (15), star 2 (16) and cloud (17).
//
// Each class holds its fields with their defaults, reads, writes and copies its record tail and
// keeps the paddings of its family; registerFrameClasses gives the frame factory every kind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trevix/foundation/vxFile.h"
#include "trevix/model/vxFrameBasic.h"

namespace trevix {

// The caption under which the layout dialog lists a kind ("None" for 0, empty for 7 and for
// unknown kinds), and the kind's place in that list (-1 for kind 7 and unknown kinds).
std::string frameKindCaption(uint8_t kind);
int32_t frameKindListIndex(uint8_t kind);

// Registers the seventeen kinds with the frame factory.
void registerFrameClasses();

// The outline operations of TframeBasic, declared in one place for the frame classes: finding,
// marking and clipping at the outline and moving anchors onto it, ...
#define TREVIX_FRAME_HIT_OPERATIONS \
    bool hitOutline(const TcoRect& outer, TframeHit& hit, double x, double y, double tolerance) override; \
    void drawMarks(TvxCanvas& canvas, const TcoRect& outer, double size) override; \
    void eraseMarks(TvxCanvas& canvas, const TcoRect& outer, double size) override; \
    bool clipLineToOutline(const TcoRect& outer, const TcoP& p, TcoP& out) override; \
    bool anchorToOutline(const TframeAnchor& in, TframeAnchor& out) override; \
    bool containsPoint(const TcoRect& outer, double x, double y) override;

// ... and painting it: the SVG element, the canvas, the background effects and the lighting.
#define TREVIX_FRAME_PAINT_OPERATIONS \
    void writeSvg(TvxFile& f, const TcoRect& outer) override; \
    void draw(TvxCanvas& canvas, const TcoRect& outer) override; \
    void shadowShape(TbgzEffect& effect, const TcoRect& outer) override; \
    void glowShape(TbgzEffect& effect, const TcoRect& outer) override; \
    void strokeLitOutline(TvxCanvas& canvas, const TcoRect& outer) override;

// The layout of a frame class: the paddings around content of w x h, and the content's rectangle
// in an outer one.
#define TREVIX_FRAME_LAYOUT_OPERATIONS \
    TframePaddings computePaddings(int32_t align, double w, double h) override; \
    TcoRect innerRect(const TcoRect& outer, int32_t align) override;

// The record tail of a frame class with fields of its own: read, written and copied.
#define TREVIX_FRAME_RECORD_OPERATIONS \
    void read(TvxFile& f) override; \
    void write(TvxFile& f) override; \
    void copyTo(TframeBasic& other) const override;

// A frame class Self of its kind, built on Base: it answers the kind and makes its copies.
template <class Self, class Base, uint8_t Kind>
class TframeOfKind : public Base {
public:
    static constexpr uint8_t kindNumber = Kind;
    using Base::Base;
    uint8_t kind() const override { return Kind; }

protected:
    std::unique_ptr<TframeBasic> createLike(TosTree* owner) const override { return std::make_unique<Self>(owner); }
};

class TframeRect : public TframeOfKind<TframeRect, TframeBasic, 1> {
public:
    explicit TframeRect(TosTree* owner);
    // The record; streams older than version 24 get the class's pen join.
    void read(TvxFile& f) override;
    void applyDefaultJoin() override;
};

// A rectangle with rounded corners: square (0), the standard radius of 300 (1) or custom radii
// (2).
class TframeRoundRect : public TframeOfKind<TframeRoundRect, TframeRect, 4> {
public:
    static constexpr double standardRadius = 300;

    explicit TframeRoundRect(TosTree* owner);
    TREVIX_FRAME_RECORD_OPERATIONS
    void prepareExtraFlags() override;
    void applyDefaultJoin() override;
    TREVIX_FRAME_LAYOUT_OPERATIONS
    // The default pen and join, and the class's default corner.
    void applyDefaultStyle() override;
    TREVIX_FRAME_PAINT_OPERATIONS
    virtual uint8_t defaultCornerMode() const { return 1; }
    // The extra padding that the rounded corners ask of every side.
    virtual double cornerInset() const;
    void resetCorner();
    void setCorner(double w, double h);
    // The radii as the operations read them: 300 in mode 1, the stored ones in mode 2, else 0.
    double effectiveCornerWidth() const;
    double effectiveCornerHeight() const;

    uint8_t cornerMode = 1;
    float cornerWidth = 0;
    float cornerHeight = 0;
};

// A rounded rectangle class whose corners start square.
template <class Self, uint8_t Kind>
class TframeSquareCorners : public TframeOfKind<Self, TframeRoundRect, Kind> {
public:
    explicit TframeSquareCorners(TosTree* owner) : TframeOfKind<Self, TframeRoundRect, Kind>(owner) {
        this->cornerMode = 0;
    }
    uint8_t defaultCornerMode() const override { return 0; }
};

class TframePaperRect : public TframeSquareCorners<TframePaperRect, 6> {
public:
    using TframeSquareCorners::TframeSquareCorners;
    TREVIX_FRAME_RECORD_OPERATIONS
    void setFoldSize(double size);
    // The fold, s = foldSize, y upward: part 0 the sheet (left, top), (left, bottom), (right,
    // bottom), (right, top - s), (right - s, top); part 1 the folded corner (right - s, top),
    // (right - s, top - s), (right, top - s); no points for other parts.
    TcoPointArray paperPoints(const TcoRect& rect, int32_t part, bool insetHalfPen) const;
    TREVIX_FRAME_LAYOUT_OPERATIONS
    TREVIX_FRAME_PAINT_OPERATIONS

    float foldSize = 450;
};

class TframeBracket : public TframeSquareCorners<TframeBracket, 14> {
public:
    using TframeSquareCorners::TframeSquareCorners;
    TREVIX_FRAME_RECORD_OPERATIONS
    void setBracketSide(uint8_t side);
    void setLegLength(double length);
    // The bracket line along its side of the pen-inset rectangle, with legs of legLength (at
    // most the side across); the side alone without legs; no points for an unknown side.
    TcoPointArray bracketPoints(const TcoRect& rect) const;
    TREVIX_FRAME_PAINT_OPERATIONS

    uint8_t bracketSide = 0;  // 0 left, 1 top, 2 right, 3 bottom
    uint8_t bracketFlags = 0;
    float legLength = 450;
};

// One side of a side-form frame: its form (0 straight, 1 slanted, 2 tip, 3 and 4 quadrilateral
// sides, 5 cloud side), flags and signed slant.
struct TframeSide {
    uint8_t form = 0;
    uint8_t sideFlags = 0;
    double slant = 0;
};

// The polygon frames built from four sides; the paddings of the last layout travel in the
// record's extra block.
class TframeSideForms : public TframeSquareCorners<TframeSideForms, 7> {
public:
    // The slant a new frame's slanted sides start with.
    static constexpr double startSlant = 450;

    explicit TframeSideForms(TosTree* owner);
    TREVIX_FRAME_RECORD_OPERATIONS
    bool hasExtraData() const override { return true; }
    void readExtra(TvxFile& f) override;
    void writeExtra(TvxFile& f) override;
    void copyExtra(TframeBasic& other) const override;
    void applyDefaultJoin() override;
    // The slants the class lets the user set: one value, or two.
    virtual void setSlant(double v);
    virtual void setSlants(double a, double b);

    TframePaddings computePaddings(int32_t align, double w, double h) override;
    // The outer rectangle shrunk by the side insets of the last layout.
    TcoRect innerRect(const TcoRect& outer, int32_t align) override;
    // hitOutline hits the side handles first (the hit's handle and direction), then the
    // outline's vertices and edges. Without a crossing, clipLineToOutline's out is the
    // bottom-left corner. anchorToOutline moves the anchor to the middle of the handle strip of
    // its side (the handle code as kind), across the strip where the side's outline runs.
    TREVIX_FRAME_HIT_OPERATIONS
    // The strips of the handles 200 to 203, the whole rectangle for other codes.
    TcoRect handleRect(const TcoRect& outer, int32_t code) override;
    TREVIX_FRAME_PAINT_OPERATIONS

    // The outer rectangle shrunk by the size of each side's slant.
    TcoRect coreRect(const TcoRect& r) const;
    // The strip of a side handle (200 to 203) of the rectangle.
    TcoRect handleStrip(const TcoRect& r, int32_t code) const;
    // The polygon of the sides walked counter-clockwise from the top-left, pen-inset when asked,
    // with the points that marks and hit tests use when asked.
    TcoPointArray sidePolygon(const TcoRect& r, bool insetHalfPen, bool midpoints) const;
    // The outline's vertices with the side midpoints: pen-inset (markPoints) or not.
    virtual TcoPointArray markPointsOf(const TcoRect& r);
    virtual TcoPointArray markPoints(const TcoRect& r);
    // The outline polygon, pen-inset when asked; outlineOf is the one without the inset.
    virtual TcoPointArray outlinePoints(const TcoRect& r, bool insetHalfPen);
    virtual TcoPointArray outlineOf(const TcoRect& r);
    // The pen-inset outline as the pen paints it, or without a pen width grown by offset.
    virtual TcoPointArray outlineForPen(const TcoRect& r, double offset);

    TframeSide sides[4];  // left, top, right, bottom
    TcoRect sideInsets{0, 0, 0, 0, false};

protected:
    void setForms(uint8_t l, uint8_t t, uint8_t r, uint8_t b, double slant);
    // The slants of two sides (0 left, 1 top, 2 right, 3 bottom); the owner is told.
    void setTwoSlants(int first, double a, int second, double b);
};

// The side forms with the form Form on two opposite sides, first and second (0 left, 1 top, 2
// right, 3 bottom), which take the slants; one value sets both.
template <uint8_t Kind, uint8_t Form, int First, int Second>
class TframeTwoSlants : public TframeOfKind<TframeTwoSlants<Kind, Form, First, Second>, TframeSideForms, Kind> {
public:
    explicit TframeTwoSlants(TosTree* owner) : TframeTwoSlants::TframeOfKind(owner) {
        uint8_t forms[4] = {0, 0, 0, 0};
        forms[First] = forms[Second] = Form;
        this->setForms(forms[0], forms[1], forms[2], forms[3], TframeSideForms::startSlant);
    }
    void setSlant(double v) override { setSlants(v, v); }
    void setSlants(double a, double b) override { this->setTwoSlants(First, a, Second, b); }
};

using TframeHTips = TframeTwoSlants<8, 2, 0, 2>;
using TframeVTips = TframeTwoSlants<9, 2, 3, 1>;
using TframeTrapezium2 = TframeTwoSlants<12, 1, 0, 2>;

class TframePGram : public TframeOfKind<TframePGram, TframeSideForms, 10> {
public:
    explicit TframePGram(TosTree* owner);
    void setSlant(double v) override;
};

class TframeTrapezium : public TframeOfKind<TframeTrapezium, TframeSideForms, 11> {
public:
    explicit TframeTrapezium(TosTree* owner);
    void setSlant(double v) override;
};

class TframeQuad : public TframeOfKind<TframeQuad, TframeSideForms, 13> {
public:
    explicit TframeQuad(TosTree* owner);
    void setSlant(double v) override { setQuadSlants(v, v, v, v); }
    void setQuadSlants(double l, double t, double r, double b);
    bool reprojectsAnchors() const override { return true; }
};

// The bumps along one side of a cloud.
struct TcloudBumps {
    uint8_t bumpCount = 3;
    double maxThickness = 450;
    uint8_t minDepthPct = 4;
    uint8_t maxDepthPct = 70;
};

class TframeCloud : public TframeOfKind<TframeCloud, TframeSideForms, 17> {
public:
    explicit TframeCloud(TosTree* owner);
    TREVIX_FRAME_RECORD_OPERATIONS
    void setSlant(double v) override { setThickness(v, v, v, v); }
    void setThickness(double l, double t, double r, double b);
    // Styles 0 to 2: three bumps on the left and right, style + 3 on the top and bottom; another
    // style keeps the counts. The cached outline is dropped either way.
    void setCloudStyle(int32_t style);
    // The style of the counts, or -1 when the left side has not three bumps.
    int32_t cloudStyle() const;
    // "St2", "St3", "St4" for the styles 0 to 2.
    static bool cloudStyleName(int32_t style, std::string& name);
    bool reprojectsAnchors() const override { return true; }

    // Fits the bump depths (the slants) to the content, then the side-form paddings.
    TframePaddings computePaddings(int32_t align, double w, double h) override;
    void writeSvg(TvxFile& f, const TcoRect& outer) override;
    // The curve of bumps in the pen-inset rectangle: with marks every point once (the bump ends,
    // the three points on each bump, pushed out by half the pen width), else the chain of cubic
    // Beziers through them.
    TcoPointArray cloudPath(const TcoRect& r, bool marks) const;
    TcoPointArray markPointsOf(const TcoRect& r) override;
    TcoPointArray markPoints(const TcoRect& r) override;
    // The curve flattened for the current canvas, cached for the rectangle and the canvas's
    // resolution.
    TcoPointArray outlinePoints(const TcoRect& r, bool insetHalfPen) override;
    TcoPointArray outlineOf(const TcoRect& r) override;
    TcoPointArray outlineForPen(const TcoRect& r, double offset) override;

    uint8_t cloudFlags = 0;
    TcloudBumps bumps[4];  // left, top, right, bottom
    TcoPointArray outlineCache;  // not stored
    TcoRect cacheRect;
    double cacheScale = 0;
};

// Frames with one padding and one minimum size for both axes (the circle and the star around
// the content's circle); the padding is stored after the record of the base.
template <class Base>
class TframeOneSize : public Base {
public:
    explicit TframeOneSize(TosTree* owner) : Base(owner) {}
    void read(TvxFile& f) override {
        Base::read(f);
        f.readDouble(circlePadding);
    }
    void write(TvxFile& f) override {
        Base::write(f);
        f.writeDouble(circlePadding);
    }
    void copyTo(TframeBasic& other) const override {
        Base::copyTo(other);
        static_cast<TframeOneSize&>(other).circlePadding = circlePadding;
    }
    void setHPadding(double padding) override {
        this->hSizeMode = this->vSizeMode = 0;
        this->minWidth = this->minHeight = this->minHPadding = this->minVPadding = 0;
        circlePadding = sizeOrZero(padding);
        this->ownerChanged();
    }
    void setVPadding(double padding) override { setHPadding(padding); }
    void setMinWidth(double size, double minPadding) override {
        this->hSizeMode = this->vSizeMode = 1;
        this->minWidth = this->minHeight = sizeOrZero(size);
        this->minHPadding = this->minVPadding = sizeOrZero(minPadding);
        circlePadding = 150;
        this->ownerChanged();
    }
    void setMinHeight(double size, double minPadding) override { setMinWidth(size, minPadding); }
    double hPaddingValue() const override { return circlePadding; }

    double circlePadding = 75;

private:
    static double sizeOrZero(double x) { return x >= 0 ? x : 0.0; }
};

// The outline operations of the frames whose outline is the ellipse inscribed in their
// rectangle.
template <class Base>
class TframeOval : public Base {
public:
    using Base::Base;
    // The anchor goes to where the ray from the box's centre through it meets the circle of
    // radius 50.
    TREVIX_FRAME_HIT_OPERATIONS
    void connectorSidePiece(const TcoRect& outer, TframeConnEnd& end) override;
    TREVIX_FRAME_PAINT_OPERATIONS
};

class TframeCircle : public TframeOfKind<TframeCircle, TframeOval<TframeOneSize<TframeBasic>>, 2> {
public:
    explicit TframeCircle(TosTree* owner) : TframeOfKind(owner) {}
    // The content's circle (its diagonal, the padding and 100 units) in a square.
    TREVIX_FRAME_LAYOUT_OPERATIONS
};

class TframeEllipse : public TframeOfKind<TframeEllipse, TframeOval<TframeBasic>, 3> {
public:
    explicit TframeEllipse(TosTree* owner);
    // The ellipse through the corners of the padded content.
    TREVIX_FRAME_LAYOUT_OPERATIONS
};

class TframeRhombus : public TframeOfKind<TframeRhombus, TframeBasic, 5> {
public:
    explicit TframeRhombus(TosTree* owner);
    // The diamond through the corners of the padded content.
    TREVIX_FRAME_LAYOUT_OPERATIONS
    // The side midpoints of the rectangle: top, right, bottom, left; pen-inset when asked.
    TcoPointArray diamondPoints(const TcoRect& r, bool insetHalfPen) const;
    TREVIX_FRAME_HIT_OPERATIONS
    void connectorSidePiece(const TcoRect& outer, TframeConnEnd& end) override;
    TREVIX_FRAME_PAINT_OPERATIONS
};

// The star {n/d} of n points with the step d, turned by a share of one point's angle.
class TframeStar : public TframeBasic {
public:
    // The point counts the layout dialog offers.
    static constexpr uint16_t pointCounts[10] = {5, 6, 7, 8, 9, 10, 12, 14, 16, 24};

    explicit TframeStar(TosTree* owner);
    TREVIX_FRAME_RECORD_OPERATIONS

    // The index of pointCount in pointCounts, or -1; a valid index sets the count and its
    // default step.
    int32_t pointCountIndex() const;
    void setPointCountIndex(int32_t i);
    // The steps of a point count: i x a + b for i = 0 .. the count's last index; false for a
    // count that has none.
    static bool densityStep(uint16_t n, int32_t i, double& d);
    static int32_t lastDensityIndex(uint16_t n);
    // The index of density among the steps of pointCount (within 1e-7), or -1.
    int32_t densityIndex() const;
    // A valid index of the current count sets the step and tells the owner.
    void setDensityIndex(int32_t i);
    // The count's first whole step.
    void resetDensity();
    void setTurnIndex(int32_t i);
    // The inner points' radius over the outer points' radius for {n/d}.
    static double starRatio(uint16_t n, double d);
    double ratio() const { return starRatio(pointCount, density); }
    // The angle of the first point for the current turn.
    double startAngle() const;
    // The 2n points of {n/d} on the ellipse inscribed in r, the odd ones scaled by the ratio.
    static TcoPointArray starPoints(const TcoRect& r, uint16_t n, double d, double start);
    // The star of r with the pen inside (insetHalfPen) or grown by half the pen width around
    // that, cached for r.
    const TcoPointArray& starOutline(const TcoRect& r, bool insetHalfPen);

    TREVIX_FRAME_HIT_OPERATIONS
    void connectorSidePiece(const TcoRect& outer, TframeConnEnd& end) override;
    TREVIX_FRAME_PAINT_OPERATIONS

    uint8_t reserved[2] = {0, 0};
    uint16_t pointCount = 12;
    double density = 3.0;
    uint8_t turnSteps = 12;
    uint8_t turnIndex = 0;
    TcoRect starRect;  // the rectangle of the cached polygons; not stored
    TcoPointArray starInset;  // the cached polygons
    TcoPointArray starOuter;

protected:
    // The star's shape changed: the cache goes and the owner is told.
    void starChanged();
};

class TframeStarC : public TframeOfKind<TframeStarC, TframeOneSize<TframeStar>, 15> {
public:
    explicit TframeStarC(TosTree* owner) : TframeOfKind(owner) {}
    // The star whose inner points lie on the content's circle, in a square.
    TREVIX_FRAME_LAYOUT_OPERATIONS
};

class TframeStarE : public TframeOfKind<TframeStarE, TframeStar, 16> {
public:
    explicit TframeStarE(TosTree* owner);
    // The star whose inner points lie on the ellipse around the padded content.
    TREVIX_FRAME_LAYOUT_OPERATIONS
};

}  // namespace trevix
