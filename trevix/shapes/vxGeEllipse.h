// TgeEllipse: the closed ellipse and, in its circular form, the circle. Its four points are the
// corners of the ellipse's box (counter-clockwise as created; "Toggle Hole-Solid" reverses them),
// and everything else is derived: radii, centre, points at an angle, the flattened outline.
// The arc (TgeArc) is built on it.
#pragma once

#include <cstdint>
#include <string>

#include "trevix/shapes/vxGeCurve.h"

namespace trevix {

class TPs;
class TsvgShapes;
class TvxCanvasBase;

// Where the diagonals p0-p2 and p1-p3 meet; the middle of p0 and p2 when they do not.
TcoP quadCentre(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3);
// An angle in [0, 2 pi): unchanged when already there, 2 pi gives 0.
double normAngle(double angle);
// The number of pieces an ellipse or arc of this on-screen length (device pixels) is cut into:
// at least 40, and 60 from 40 to 59.
int32_t ellipseSegmentCount(int32_t deviceLength);
// The same for a world length on the canvas; lengths no screen can show are cut to the most
// points a flattened outline holds.
int32_t ellipseSegmentCountFor(const TvxCanvasBase& canvas, double worldLength);
// Adds count points of the ellipse of centre c and radii rx, ry to the outline, from the angle
// start on in steps of step; an inner point within tolerance (in x plus y) of the last one added
// is left out.
void addEllipsePoints(TPs& outline, const TcoP& c, double rx, double ry, double start, double step, int32_t count,
                      double tolerance);

class TgeEllipse : public TgeCurve {
public:
    static constexpr uint8_t formEllipse = 3;
    static constexpr uint8_t formCircle = 4;

    TgeEllipse();
    ~TgeEllipse() override;

    int32_t u_classid() override;
    std::string typeCaption() const override { return form == formCircle ? "Circle" : "Ellipse"; }
    std::unique_ptr<Tdim> u_createCopy() override;
    TcoRect handlesBounds() override;
    void normalize() override;
    void buildOutline() override;
    bool canSelfIntersect() override { return false; }
    // The shape base's, without joins: an ellipse has no corners.
    bool getStyleOptions(TstyleOptions& options) override;
    void svgElement(TvxFile& f, const TfaceStyle& face, int32_t part) override;
    void svgPathData(TvxFile& f) override;
    virtual bool isCircular() const { return form == formCircle; }

    void setupCircle();
    void setupEllipse();
    void setupCircleFromCorners(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3, const TfaceStyle* face);
    void setupEllipseFromCorners(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3,
                                 const TfaceStyle* face);
    void setDefaultCircle();
    void setDefaultEllipse();
    void setCircleCorners(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3, const TfaceStyle* face);
    void setEllipseCorners(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3, const TfaceStyle* face);
    void setCircleBox(const TcoRect& box);
    void setEllipseBox(const TcoRect& box);

    TcoP corner(int32_t i) const;
    double ellipseWidth() const;
    double ellipseHeight() const;
    double radiusX() const { return ellipseWidth() / 2; }
    double radiusY() const { return ellipseHeight() / 2; }
    TcoP centre() const;
    TcoRect box() const;
    void setRadiusX(double r);
    void setRadiusY(double r);
    void makeCircular() { setRadiusY(radiusX()); }
    void moveCentreTo(const TcoP& point);
    TcoP pointAt(double angle) const;
    double angleOf(const TcoP& point) const;
    TcoP vectorAt(double angle) const;

protected:
    void setCornersOfForm(uint8_t newForm, const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3,
                          const TfaceStyle* face);
    // The radii as drawn: corrected for a scaled pen at the page border.
    void drawnRadii(double& rx, double& ry) const;
    // The outline starts anew and empty; with the four points there, true with the centre and
    // the drawn radii.
    bool startOutline(TcoP& c, double& rx, double& ry);
    // "M" at the first angle, then the elliptic arc to the second, counter-clockwise in doc units
    // when the second is not below the first; through the object's transform when asked.
    std::string arcPathData(const TsvgShapes& svg, double first, double second, bool mapped);
};

}  // namespace trevix
