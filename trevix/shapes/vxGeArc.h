// TgeArc: the part of an ellipse between two angles, as an open arc, a segment (closed by the
// chord) or a sector (closed through the centre), each elliptic or circular. Its four points are
// the box of the whole ellipse; it runs counter-clockwise from startAngle to endAngle. Two angle
// handles drag its ends around the ellipse, and its quantity text is a label placed beside it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "trevix/shapes/vxGeEllipse.h"

namespace trevix {

class TgeArc;
class TvxCanvas;

// Hit code of an angle handle.
inline constexpr int32_t hitArcHandle = 398;

// The square handle at one end of an arc.
class TarcSym {
public:
    TarcSym(TgeArc& owner, int32_t which) : owner(owner), which(which) {}

    // Placed on its end point, 200 units a half side under the arc's transform scale.
    void update();
    TcoRect rect() const { return TcoRect{pos.x - halfSize, pos.y + halfSize, pos.x + halfSize, pos.y - halfSize, true}; }
    bool hit(TSL& signal) const;
    void drawSquare(TvxCanvas& canvas) const;
    // The green line from the handle to the arc's centre.
    void drawLine(TvxCanvas& canvas) const;

    TgeArc& owner;
    int32_t which;  // 0 start, 1 end
    TcoP pos;
    double halfSize = 200;
    bool selected = false;
};

class TgeArc : public TgeEllipse {
public:
    static constexpr uint8_t formEllipticArc = 5;
    static constexpr uint8_t formCircularArc = 6;
    static constexpr uint8_t formEllipticSegment = 7;
    static constexpr uint8_t formCircularSegment = 8;
    static constexpr uint8_t formEllipticSector = 9;
    static constexpr uint8_t formCircularSector = 10;

    TgeArc();
    ~TgeArc() override;

    int32_t u_classid() override;
    std::string typeCaption() const override;
    std::unique_ptr<Tdim> u_createCopy() override;
    void recalc() override;
    void visualPropsCmd() override;
    TcoP boundsTo() override { return centre(); }
    void readQ(TvxFile& f) override;
    void writeQ(TvxFile& f) override;
    void copyQ(T2obj& other) override;
    void drawQ(TvxCanvas& canvas) override;
    void drawBody(TvxCanvas& canvas) override;
    void svgExport(TvxFile& f) override;
    void drawMarks(bool restore) override;
    bool hitTest(TSL& signal) override;
    void initViewState() override;
    // The box handles are the four corners only.
    void makeHandles() override;
    void doneViewState() override;

    // ---- shape hooks
    void onKindMode() override;
    void onPressedMode() override;
    void onBodyPress() override;
    void afterResize() override;
    void resizeBoxByHandle(TcoRect& rect, int32_t handle, const TcoP& point) override;
    TcoRect shapeBox() const override;
    void buildOutline() override;
    void readShape(TvxFile& f) override;
    void writeShape(TvxFile& f) override;
    void copyShape(TgeCurve& target) override;
    void svgElement(TvxFile& f, const TfaceStyle& face, int32_t part) override;
    void svgPathData(TvxFile& f) override;
    bool canHaveArrows() override { return true; }
    // The ellipse's, with joins where the outline closes at the centre or across the chord.
    bool getStyleOptions(TstyleOptions& options) override;
    // The start and the end point.
    void snapAnchors(TsnapAnchors& anchors) override;
    bool isCircular() const override { return form == 6 || form == 8 || form == 10; }

    bool isSegment() const { return form == 7 || form == 8; }
    bool isSector() const { return form == 9 || form == 10; }

    void setup(uint8_t newForm);
    void setDefaultGeometry(uint8_t newForm);
    void setForm(uint8_t newForm);
    void setStartAngle(double a);
    void setEndAngle(double a);
    void setSweep(double s) { setEndAngle(startAngle + s); }
    double normStart() const { return normAngle(startAngle); }
    double normEnd() const { return normAngle(endAngle); }
    double sweep() const;
    TcoP startPoint() const { return pointAt(startAngle); }
    TcoP endPoint() const { return pointAt(endAngle); }
    void setStartToPoint(const TcoP& p) { startAngle = angleOf(p); }
    void setEndToPoint(const TcoP& p) { endAngle = angleOf(p); }
    // The arrows by outline order: exchanged for clockwise points.
    TLineArrow* outlineStartArrow() const;
    TLineArrow* outlineEndArrow() const;
    void placeArcArrows();
    // Start, end and sweep of what is drawn: without the pieces under arrow heads that cut the line.
    void drawnAngles(double& s, double& e, double& w);
    // "Z" for a segment, the centre then "Z" for a sector, nothing for an open arc.
    std::string pathClose(const TsvgShapes& svg, bool mapped);

    // ---- label
    double labelAngle() const;
    double labelOffset() const;
    void placeLabel();
    void dropQColor(Tcolor32 color);

    // ---- arc editing
    void enterArcEdit(bool repaint);
    void pressAngleHandle();
    void startAngleDrag();
    void angleDragStep();
    void endAngleDrag();
    void createHandles();
    void freeHandles();
    void updateHandles();
    void deselectHandles();
    bool hitHandles(TSL& signal);

    std::unique_ptr<TfaceStyle> labelFace;
    uint8_t labelFlags = 0;
    uint8_t labelPos = 0;
    uint8_t labelOutside = 0;
    double startAngle;
    double endAngle;
    TarcSym* hoverHandle = nullptr;
    TarcSym* pressedHandle = nullptr;
    std::unique_ptr<TarcSym> startHandle;
    std::unique_ptr<TarcSym> endHandle;

private:
    void initLabel();
    void dragPressedHandleTo(TSL& s);
};

}  // namespace trevix
