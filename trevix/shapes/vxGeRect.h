// TgeRect and TgeStar: the two closed shapes spanned by a box of four corner points (lower-left,
// lower-right, upper-right, upper-left as created). A rectangle may round its corners; a star
// inscribes its points in the ellipse of the box, circular (square box) or elliptic.
//
// Both keep their few fields after the shape record, before the arrows.
#pragma once

#include <cstdint>
#include <string>

#include "trevix/shapes/vxGeCurve.h"

namespace trevix {

class TsvgShapes;

// The rectangle spanned by the corners.
TcoRect coRectOfCorners(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3);
// The path data of the closed polygon of the points ("M", "L" once, "Z").
std::string svgClosedPolygonData(const TsvgShapes& svg, const TcoPointArray& pts);

// The shapes given the four corners of a box as their points: the corners of a rectangle, in
// order (left, bottom), (right, bottom), (right, top), (left, top).
TcoPointArray boxCorners(const TcoRect& box);

// A shape laid out by the four corners of its box, which normalising keeps a rectangle (a square
// when keepsSquare).
class TgeBoxShape : public TgeCurve {
public:
    void normalize() override;
    bool canSelfIntersect() override { return false; }
    TcoRect box() const;

protected:
    virtual bool keepsSquare() const { return false; }
};

class TgeRect : public TgeBoxShape {
public:
    TgeRect();
    ~TgeRect() override;

    using TgeCurve::setBox;

    int32_t u_classid() override;
    std::string typeCaption() const override { return "Rectangle"; }
    std::unique_ptr<Tdim> u_createCopy() override;
    void prepareHeader() override;
    void visualPropsCmd() override;
    void buildOutline() override;
    void readShape(TvxFile& f) override;
    void writeShape(TvxFile& f) override;
    void copyShape(TgeCurve& target) override;
    void svgElement(TvxFile& f, const TfaceStyle& face, int32_t part) override;
    void svgPathData(TvxFile& f) override;

    void setup();
    void setupFromCorners(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3, const TfaceStyle* face);
    void setDefaultGeometry();
    void setBox(const TcoRect& box, const TfaceStyle* face);
    void setCorners(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3, const TfaceStyle* face);
    void setSquareCorners();
    // Nothing for a radius that is not above 0.
    void setRoundCorners(double rx, double ry);
    // The radii drawn: the stored ones, at most 0.499 of the sides so that two corners never meet.
    void drawnRadii(double& rx, double& ry) const;

    uint8_t rounded = 0;
    float cornerRx = 0;
    float cornerRy = 0;
};

class TgeStar : public TgeBoxShape {
public:
    TgeStar();
    ~TgeStar() override;

    static constexpr uint8_t formCircular = 12;
    static constexpr uint8_t formElliptic = 11;

    int32_t u_classid() override;
    std::string typeCaption() const override { return "Star"; }
    std::unique_ptr<Tdim> u_createCopy() override;
    void visualPropsCmd() override;
    void buildOutline() override;
    void readShape(TvxFile& f) override;
    void writeShape(TvxFile& f) override;
    void copyShape(TgeCurve& target) override;
    void svgElement(TvxFile& f, const TfaceStyle& face, int32_t part) override;
    void svgPathData(TvxFile& f) override;

    void setup();
    void setDefaultGeometry(const TfaceStyle* face);
    int32_t pointCountIndex() const;
    static bool pointCountPreset(int32_t index, int32_t& count);
    void setPointCountIndex(int32_t index);
    int32_t densityIndex() const;
    bool densityPreset(int32_t index, double& value) const;
    void setDensityIndex(int32_t index);
    void setDefaultDensity();
    bool turnAngle(int32_t index, double& angle) const;
    void setTurn(int32_t index);
    double startAngle() const;
    bool isCircular() const { return form == formCircular; }
    void setCircular(bool flag);

    uint8_t spare1 = 0;
    uint8_t spare2 = 0;
    uint16_t pointCount = 5;
    double density = 2.0;
    uint8_t turnSteps = 12;
    uint8_t turn = 0;

protected:
    bool keepsSquare() const override { return isCircular(); }

private:
    void geometryChanged();
};

}  // namespace trevix
