#include "trevix/shapes/vxGeEllipse.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/geometry/vxGeomRect.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/shapes/vxGeRect.h"

namespace trevix {

namespace {

constexpr double ellipseTwoPi = 2 * std::numbers::pi;
constexpr double newEllipseSide = 50 * TvxSysBase::stdLen;

}  // namespace

TcoP quadCentre(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3) {
    const double d1x = p2.x - p0.x, d1y = p2.y - p0.y;
    const double d2x = p3.x - p1.x, d2y = p3.y - p1.y;
    const double den = d1x * d2y - d1y * d2x;
    if (std::fabs(den) < 1e-12) return {(p0.x + p2.x) / 2, (p0.y + p2.y) / 2};
    const double t = ((p1.x - p0.x) * d2y - (p1.y - p0.y) * d2x) / den;
    return {p0.x + t * d1x, p0.y + t * d1y};
}

double normAngle(double angle) {
    if (angle >= 0 && angle < ellipseTwoPi) return angle;
    if (angle == ellipseTwoPi) return 0;
    double a = (angle / ellipseTwoPi - std::trunc(angle / ellipseTwoPi)) * ellipseTwoPi;
    if (a < 0) a += ellipseTwoPi;
    // Rounding may land on 2 pi itself.
    return a >= ellipseTwoPi ? 0 : a;
}

int32_t ellipseSegmentCount(int32_t deviceLength) {
    if (deviceLength < 40) return 40;
    if (deviceLength < 60) return 60;
    return deviceLength;
}

int32_t ellipseSegmentCountFor(const TvxCanvasBase& canvas, double worldLength) {
    const double device = worldLength * canvas.pixelsPerUnit();
    if (std::isnan(device)) return ellipseSegmentCount(0);
    if (!(device < TPs::maxFlattenedPoints)) return TPs::maxFlattenedPoints;
    return ellipseSegmentCount(canvas.worldLenToDevice(worldLength));
}

void addEllipsePoints(TPs& outline, const TcoP& c, double rx, double ry, double start, double step, int32_t count,
                      double tolerance) {
    for (int32_t i = 0; i < count; ++i) {
        const double a = start + i * step;
        const TcoP p{c.x + std::cos(a) * rx, c.y + std::sin(a) * ry};
        if (i > 0 && i < count - 1) {
            const TcoP last = outline.lastPoint();
            if (std::fabs(p.x - last.x) + std::fabs(p.y - last.y) <= tolerance) continue;
        }
        outline.addPoint(p);
    }
}

TgeEllipse::TgeEllipse() = default;
TgeEllipse::~TgeEllipse() = default;

int32_t TgeEllipse::u_classid() { return classId::ellipse; }

std::unique_ptr<Tdim> TgeEllipse::u_createCopy() { return copyAs<TgeEllipse>(); }

bool TgeEllipse::getStyleOptions(TstyleOptions& options) {
    TgeCurve::getStyleOptions(options);
    options.optionFlags[0] = 0;
    return noteStyleOptions(options);
}

TcoRect TgeEllipse::handlesBounds() { return coRectInflated(box(), halfPenWidth()); }

// ---- set-up ------------------------------------------------------------------------------------------

void TgeEllipse::setupCircle() {
    setDefaultCircle();
    recalc();
}

void TgeEllipse::setupEllipse() {
    setDefaultEllipse();
    recalc();
}

void TgeEllipse::setupCircleFromCorners(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3,
                                        const TfaceStyle* newFace) {
    setCircleCorners(p0, p1, p2, p3, newFace);
    recalc();
}

void TgeEllipse::setupEllipseFromCorners(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3,
                                         const TfaceStyle* newFace) {
    setEllipseCorners(p0, p1, p2, p3, newFace);
    recalc();
}

void TgeEllipse::setDefaultCircle() { setCircleBox(TcoRect{0, newEllipseSide, newEllipseSide, 0, true}); }

void TgeEllipse::setDefaultEllipse() { setEllipseBox(TcoRect{0, newEllipseSide, newEllipseSide, 0, true}); }

void TgeEllipse::setCornersOfForm(uint8_t newForm, const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3,
                                  const TfaceStyle* newFace) {
    closed = true;
    form = newForm;
    points->clear();
    for (const TcoP& p : {p0, p1, p2, p3}) points->addPoint(p);
    takeFaceClosed(newFace);
}

void TgeEllipse::setCircleCorners(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3,
                                  const TfaceStyle* newFace) {
    setCornersOfForm(formCircle, p0, p1, p2, p3, newFace);
}

void TgeEllipse::setEllipseCorners(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3,
                                   const TfaceStyle* newFace) {
    setCornersOfForm(formEllipse, p0, p1, p2, p3, newFace);
}

void TgeEllipse::setCircleBox(const TcoRect& b) {
    const TcoPointArray c = boxCorners(b);
    setCircleCorners(c[0], c[1], c[2], c[3], nullptr);
}

void TgeEllipse::setEllipseBox(const TcoRect& b) {
    const TcoPointArray c = boxCorners(b);
    setEllipseCorners(c[0], c[1], c[2], c[3], nullptr);
}

// ---- geometry ----------------------------------------------------------------------------------------

TcoP TgeEllipse::corner(int32_t i) const {
    if (i < 0 || i >= points->count()) return {};
    return points->points[size_t(i)];
}

double TgeEllipse::ellipseWidth() const {
    const TcoP p0 = corner(0), p1 = corner(1);
    if (p0.y == p1.y) return std::fabs(p1.x - p0.x);
    return std::hypot(p1.x - p0.x, p1.y - p0.y);
}

double TgeEllipse::ellipseHeight() const {
    const TcoP p0 = corner(0), p3 = corner(3);
    if (p0.x == p3.x) return std::fabs(p3.y - p0.y);
    return std::hypot(p3.x - p0.x, p3.y - p0.y);
}

TcoP TgeEllipse::centre() const {
    if (points->count() < 4) return {};
    return quadCentre(corner(0), corner(1), corner(2), corner(3));
}

TcoRect TgeEllipse::box() const {
    if (points->count() < 4) return TcoRect{};
    // The upper-left and lower-right corners by the orientation of the points.
    const bool ccw = isCounterClockwise();
    const TcoP upperLeft = ccw ? corner(3) : corner(0);
    const TcoP lowerRight = ccw ? corner(1) : corner(2);
    return TcoRect{upperLeft.x, upperLeft.y, lowerRight.x, lowerRight.y, true};
}

void TgeEllipse::setRadiusX(double r) {
    if (points->count() < 4) return;
    TcoPointArray& p = points->points;
    p[1].x = p[0].x + 2 * r;
    p[2].x = p[1].x;
    outline.reset();
    dirty = true;
}

void TgeEllipse::setRadiusY(double r) {
    if (points->count() < 4) return;
    TcoPointArray& p = points->points;
    if (p[0].y >= p[3].y) {
        p[3].y = p[0].y - 2 * r;
        p[2].y = p[3].y;
    } else {
        p[0].y = p[3].y - 2 * r;
        p[1].y = p[0].y;
    }
    outline.reset();
    dirty = true;
}

void TgeEllipse::moveCentreTo(const TcoP& point) {
    const TcoP c = centre();
    points->translate(point.x - c.x, point.y - c.y);
    outline.reset();
    dirty = true;
}

TcoP TgeEllipse::pointAt(double angle) const { return ellipsePoint(centre(), radiusX(), radiusY(), angle); }

double TgeEllipse::angleOf(const TcoP& point) const {
    const double rx = radiusX(), ry = radiusY();
    return ellipseParamAngle(centre(), point, rx == 0 ? 0.0001 : rx, ry == 0 ? 0.0001 : ry);
}

TcoP TgeEllipse::vectorAt(double angle) const {
    const TcoP c = centre(), p = pointAt(angle);
    return {p.x - c.x, p.y - c.y};
}

void TgeEllipse::normalize() {
    if (points->count() < 4) return;
    TcoPointArray& p = points->points;
    dragRectCorners(p[0], p[1], p[2], p[3], isCircular());
}

void TgeEllipse::drawnRadii(double& rx, double& ry) const {
    fitEllipseToPage(centre(), radiusX(), radiusY(), rx, ry);
}

bool TgeEllipse::startOutline(TcoP& c, double& rx, double& ry) {
    outline = std::make_unique<TPs>();
    if (points->count() < 4) return false;
    c = centre();
    drawnRadii(rx, ry);
    return true;
}

void TgeEllipse::buildOutline() {
    TcoP c;
    double rx = 0, ry = 0;
    if (!startOutline(c, rx, ry)) return;
    const TvxCanvasBase& canvas = currentCanvasOrUnit();
    const double perimeter = std::numbers::pi / 2 * (std::sqrt(2 * (rx * rx + ry * ry)) + rx + ry);
    const int32_t n = ellipseSegmentCountFor(canvas, perimeter / 10);
    const double tolerance = canvas.deviceLenToLocal(2);
    const bool ccw = isCounterClockwise();
    const double start = ccw ? 0 : ellipseTwoPi;
    const double step = (ccw ? ellipseTwoPi : -ellipseTwoPi) / n;
    outline->setCapacity(n);
    addEllipsePoints(*outline, c, rx, ry, start, step, n, tolerance);
    cacheOutlineBounds();
}

// ---- SVG ---------------------------------------------------------------------------------------------

void TgeEllipse::svgElement(TvxFile& f, const TfaceStyle& elementFace, int32_t) {
    TsvgWriterServices* writer = vxSys().svgWriter();
    if (!writer || points->count() < 4) return;
    TsvgShapes svg(*writer);
    const TcoP c = centre();
    double rx = 0, ry = 0;
    drawnRadii(rx, ry);
    f.writeNewLineText(svg.ellipseElement(elementFace, c.x, c.y, rx, ry));
}

std::string TgeEllipse::arcPathData(const TsvgShapes& svg, double first, double second, bool mapped) {
    const TcoP c = centre();
    double rx = 0, ry = 0;
    drawnRadii(rx, ry);
    TcoPointArray ends{ellipsePoint(c, rx, ry, first), ellipsePoint(c, rx, ry, second)};
    double scale = 1, degrees = 0;
    if (mapped) {
        T2obj::mapPoints(ends);
        scale = meanScale();
        degrees = rotationAngle() * 180 / std::numbers::pi;
    }
    std::string d = "M " + svg.pointText(ends[0], true);
    if (rx == 0 || ry == 0 || sameCoPoint(ends[0], ends[1])) return d;
    const bool large = std::fabs(second - first) > std::numbers::pi;
    const bool ccw = second >= first;
    // Counter-clockwise in doc units turns the other way once the writer points y down.
    const bool sweep = ccw != svg.flipsY();
    return d + "A " + svg.number(svg.length(rx * scale)) + "," + svg.number(svg.length(ry * scale)) + " " +
        svg.number(svg.flipsY() ? -degrees : degrees) + " " + (large ? "1," : "0,") + (sweep ? "1 " : "0 ") +
        svg.pointText(ends[1], true);
}

void TgeEllipse::svgPathData(TvxFile& f) {
    TsvgWriterServices* writer = vxSys().svgWriter();
    if (!writer || points->count() < 4) return;
    TsvgShapes svg(*writer);
    const bool mapped = hasTransform(false);
    const bool ccw = isCounterClockwise();
    const double half = ccw ? std::numbers::pi : -std::numbers::pi;
    // Two halves: from angle 0 through pi and back to 0 (2 pi), in the direction of the points.
    std::string d = arcPathData(svg, 0, half, mapped);
    const std::string back = arcPathData(svg, half, ccw ? ellipseTwoPi : -ellipseTwoPi, mapped);
    const size_t move = back.find("A ");
    if (move != std::string::npos) d += back.substr(move);
    f.writeChars(d + "Z");
}

}  // namespace trevix

#include "trevix/model/vxCSystem.h"
#include "trevix/shapes/vxShapePresets.h"

namespace trevix {

TgeEllipse* newEllipse(TCSystem& cs) { return cs.addSetUp(&TgeEllipse::setupEllipse); }
TgeEllipse* newCircle(TCSystem& cs) { return cs.addSetUp(&TgeEllipse::setupCircle); }

}  // namespace trevix
