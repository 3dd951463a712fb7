#include "trevix/shapes/vxGeRect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/geometry/vxGeomRect.h"
#include "trevix/geometry/vxGeomStar.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/shapes/vxShapeDialogs.h"

namespace trevix {

namespace {

constexpr double rectPi = std::numbers::pi;
// A new rectangle or star: 50 standard lengths a side.
constexpr double newBoxSide = 50 * TvxSysBase::stdLen;

bool sameRectPoint(const TcoP& a, const TcoP& b) { return std::fabs(a.x - b.x) < 1e-7 && std::fabs(a.y - b.y) < 1e-7; }

void setFourPoints(TPs& ps, const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3) {
    ps.clear();
    ps.addPoint(p0);
    ps.addPoint(p1);
    ps.addPoint(p2);
    ps.addPoint(p3);
}

}  // namespace

TcoRect coRectOfCorners(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3) {
    const double xs[] = {p0.x, p1.x, p2.x, p3.x};
    const double ys[] = {p0.y, p1.y, p2.y, p3.y};
    return TcoRect{*std::min_element(xs, xs + 4), *std::max_element(ys, ys + 4), *std::max_element(xs, xs + 4),
                   *std::min_element(ys, ys + 4), true};
}

std::string svgClosedPolygonData(const TsvgShapes& svg, const TcoPointArray& pts) {
    if (pts.empty()) return {};
    std::string d = "M " + svg.pointText(pts[0], true);
    TcoP last = pts[0];
    bool lineWritten = false;
    for (size_t i = 1; i < pts.size(); ++i) {
        if (sameRectPoint(pts[i], last)) continue;
        if (!lineWritten) d += "L ";
        lineWritten = true;
        d += svg.pointText(pts[i], true);
        last = pts[i];
    }
    return d + "Z";
}

TcoPointArray boxCorners(const TcoRect& box) {
    return {{box.left, box.bottom}, {box.right, box.bottom}, {box.right, box.top}, {box.left, box.top}};
}

// ---- TgeRect -------------------------------------------------------------------------------------------

TgeRect::TgeRect() = default;
TgeRect::~TgeRect() = default;

int32_t TgeRect::u_classid() { return classId::rect; }

std::unique_ptr<Tdim> TgeRect::u_createCopy() { return copyAs<TgeRect>(); }

void TgeRect::prepareHeader() {
    TgeCurve::prepareHeader();
    setHeaderBit(hdr::kindExtra, rounded != 0);
}

void TgeRect::visualPropsCmd() { showShapePropsDlg(*this, typeCaption(), shapeDialogs().rect); }

void TgeRect::setup() {
    setDefaultGeometry();
    recalc();
}

void TgeRect::setupFromCorners(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3,
                               const TfaceStyle* newFace) {
    setCorners(p0, p1, p2, p3, newFace);
    recalc();
}

void TgeRect::setDefaultGeometry() { setBox(TcoRect{0, newBoxSide, newBoxSide, 0, true}, nullptr); }

void TgeRect::setBox(const TcoRect& b, const TfaceStyle* newFace) {
    const TcoPointArray c = boxCorners(b);
    setCorners(c[0], c[1], c[2], c[3], newFace);
}

void TgeRect::setCorners(const TcoP& p0, const TcoP& p1, const TcoP& p2, const TcoP& p3, const TfaceStyle* newFace) {
    closed = true;
    form = 2;
    rounded = 0;
    cornerRx = 0;
    cornerRy = 0;
    setFourPoints(*points, p0, p1, p2, p3);
    takeFaceClosed(newFace);
}

void TgeRect::setSquareCorners() {
    rounded = 0;
    cornerRx = 0;
    cornerRy = 0;
    buildOutline();
}

void TgeRect::setRoundCorners(double rx, double ry) {
    if (rx <= 0 || ry <= 0) return;
    rounded = 1;
    cornerRx = float(rx);
    cornerRy = float(ry);
    buildOutline();
}

TcoRect TgeBoxShape::box() const {
    if (points->count() < 4) return TcoRect{};
    const TcoPointArray& p = points->points;
    return coRectOfCorners(p[0], p[1], p[2], p[3]);
}

void TgeBoxShape::normalize() {
    if (points->count() < 4) return;
    TcoPointArray& p = points->points;
    dragRectCorners(p[0], p[1], p[2], p[3], keepsSquare());
}

void TgeRect::drawnRadii(double& rx, double& ry) const {
    rx = ry = 0;
    if (points->count() < 4) return;
    const TcoPointArray& q = points->points;
    rx = std::clamp(double(cornerRx), 0.0, 0.499 * std::fabs(q[1].x - q[0].x));
    ry = std::clamp(double(cornerRy), 0.0, 0.499 * std::fabs(q[3].y - q[0].y));
}

void TgeRect::buildOutline() {
    outline = std::make_unique<TPs>();
    if (points->count() < 4) return;
    const TcoPointArray corners(points->points.begin(), points->points.begin() + 4);
    TcoPointArray fitted;
    const TcoPointArray& q = fitPointsToPage(corners, fitted);
    if (rounded == 1) {
        const double rx = std::clamp(double(cornerRx), 0.0, 0.499 * std::fabs(q[1].x - q[0].x));
        const double ry = std::clamp(double(cornerRy), 0.0, 0.499 * std::fabs(q[3].y - q[0].y));
        const TvxCanvasBase& canvas = currentCanvasOrUnit();
        TPs& o = *outline;
        if (q[0].y <= q[3].y) {
            canvas.appendArc(o, {q[0].x + rx, q[0].y + ry}, rx, ry, rectPi, 3 * rectPi / 2, true);
            canvas.appendArc(o, {q[1].x - rx, q[1].y + ry}, rx, ry, 3 * rectPi / 2, 2 * rectPi, true);
            canvas.appendArc(o, {q[2].x - rx, q[2].y - ry}, rx, ry, 0, rectPi / 2, true);
            canvas.appendArc(o, {q[3].x + rx, q[3].y - ry}, rx, ry, rectPi / 2, rectPi, true);
        } else {
            canvas.appendArc(o, {q[0].x + rx, q[0].y - ry}, rx, ry, rectPi, rectPi / 2, false);
            canvas.appendArc(o, {q[1].x - rx, q[1].y - ry}, rx, ry, rectPi / 2, 0, false);
            canvas.appendArc(o, {q[2].x - rx, q[2].y + ry}, rx, ry, 2 * rectPi, 3 * rectPi / 2, false);
            canvas.appendArc(o, {q[3].x + rx, q[3].y + ry}, rx, ry, 3 * rectPi / 2, rectPi, false);
        }
    } else {
        for (const TcoP& p : q) outline->addPoint(p);
    }
    cacheOutlineBounds();
}

void TgeRect::readShape(TvxFile& f) {
    TgeCurve::readShape(f);
    rounded = 0;
    if (!headerBit(hdr::kindExtra)) return;
    f.readFields(rounded, cornerRx, cornerRy);
}

void TgeRect::writeShape(TvxFile& f) {
    TgeCurve::writeShape(f);
    if (!headerBit(hdr::kindExtra)) return;
    f.writeFields(rounded, cornerRx, cornerRy);
}

void TgeRect::copyShape(TgeCurve& target) {
    TgeCurve::copyShape(target);
    if (auto* t = dynamic_cast<TgeRect*>(&target)) {
        t->rounded = rounded;
        t->cornerRx = cornerRx;
        t->cornerRy = cornerRy;
    }
}

void TgeRect::svgElement(TvxFile& f, const TfaceStyle& elementFace, int32_t) {
    TsvgWriterServices* writer = vxSys().svgWriter();
    if (!writer || points->count() < 4) return;
    TsvgShapes svg(*writer);
    const TcoRect b = fitRectToPage(box());
    f.writeNewLineText(rounded == 1 ? svg.roundRectElement(b, elementFace, cornerRx, cornerRy)
                                    : svg.rectElement(b, elementFace, 0));
}

void TgeRect::svgPathData(TvxFile& f) {
    TsvgWriterServices* writer = vxSys().svgWriter();
    if (!writer || points->count() < 4) return;
    TsvgShapes svg(*writer);
    const bool mapped = hasTransform(false);
    if (rounded != 1) {
        TcoPointArray pts(points->points.begin(), points->points.begin() + 4);
        if (mapped) T2obj::mapPoints(pts);
        f.writeChars(svgClosedPolygonData(svg, pts));
        return;
    }
    // The rounded box as four sides and four elliptic corners, in the direction of the points.
    const TcoRect b = box();
    const double rx = std::min(double(cornerRx), (b.right - b.left) / 2);
    const double ry = std::min(double(cornerRy), (b.top - b.bottom) / 2);
    // Sides and corners counter-clockwise from the lower-left corner's end.
    TcoPointArray ends{{b.left + rx, b.bottom}, {b.right - rx, b.bottom}, {b.right, b.bottom + ry},
                       {b.right, b.top - ry},   {b.right - rx, b.top},    {b.left + rx, b.top},
                       {b.left, b.top - ry},    {b.left, b.bottom + ry}};
    const bool ccw = isCounterClockwise();
    if (!ccw) std::reverse(ends.begin(), ends.end());
    if (mapped) T2obj::mapPoints(ends);
    const double scale = mapped ? meanScale() : 1;
    double degrees = mapped ? rotationAngle() * 180 / rectPi : 0;
    if (svg.flipsY()) degrees = -degrees;
    // Counter-clockwise in doc units turns the other way once y points down.
    const bool sweep = ccw != svg.flipsY();
    const std::string arc = "A " + svg.number(svg.length(rx * scale)) + "," + svg.number(svg.length(ry * scale)) +
        " " + svg.number(degrees) + " 0," + (sweep ? "1 " : "0 ");
    // Counter-clockwise, a side runs from an even end to the next odd one and a corner from an
    // odd end to the next even one; reversed, the pairs swap.
    std::string d = "M " + svg.pointText(ends[0], true);
    for (size_t i = 1; i < ends.size(); ++i) d += (i % 2 == 1 ? "L " : arc) + svg.pointText(ends[i], true);
    d += arc + svg.pointText(ends[0], true) + "Z";
    f.writeChars(d);
}

// ---- TgeStar ---------------------------------------------------------------------------------------------

TgeStar::TgeStar() = default;
TgeStar::~TgeStar() = default;

int32_t TgeStar::u_classid() { return classId::star; }

std::unique_ptr<Tdim> TgeStar::u_createCopy() { return copyAs<TgeStar>(); }

void TgeStar::visualPropsCmd() { showShapePropsDlg(*this, typeCaption(), shapeDialogs().star); }

void TgeStar::setup() {
    setDefaultGeometry(nullptr);
    recalc();
}

void TgeStar::setDefaultGeometry(const TfaceStyle* newFace) {
    closed = true;
    form = formCircular;
    setFourPoints(*points, {0, 0}, {newBoxSide, 0}, {newBoxSide, newBoxSide}, {0, newBoxSide});
    spare1 = 0;
    spare2 = 0;
    pointCount = 5;
    density = 2.0;
    turnSteps = 12;
    turn = 0;
    takeFaceClosed(newFace);
}

void TgeStar::geometryChanged() {
    outline.reset();
    changed();
}

int32_t TgeStar::pointCountIndex() const { return starPointCountIndex(pointCount); }

bool TgeStar::pointCountPreset(int32_t index, int32_t& count) { return starPointCount(index, count); }

void TgeStar::setPointCountIndex(int32_t index) {
    int32_t n = 0;
    if (!starPointCount(index, n)) return;
    pointCount = uint16_t(n);
    setDefaultDensity();
}

int32_t TgeStar::densityIndex() const { return starDensityIndex(pointCount, density); }

bool TgeStar::densityPreset(int32_t index, double& value) const { return starDensity(pointCount, index, value); }

void TgeStar::setDensityIndex(int32_t index) {
    double d = 0;
    if (!starDensity(pointCount, index, d)) return;
    density = d;
    geometryChanged();
}

void TgeStar::setDefaultDensity() { setDensityIndex(firstWholeDensityIndex(pointCount)); }

bool TgeStar::turnAngle(int32_t index, double& angle) const {
    if (index < 0 || index >= turnSteps) return false;
    angle = rectPi / 2 + 2 * rectPi * index / (double(pointCount) * turnSteps);
    return true;
}

void TgeStar::setTurn(int32_t index) {
    if (index < 0 || index >= turnSteps) return;
    turn = uint8_t(index);
    geometryChanged();
}

double TgeStar::startAngle() const {
    // A point count of 0 (read from a file) has no sectors to turn in.
    if (turn >= turnSteps || pointCount == 0) return rectPi / 2;
    return rectPi / 2 + 2 * rectPi * turn / (double(pointCount) * turnSteps);
}

void TgeStar::setCircular(bool flag) {
    const uint8_t wanted = flag ? formCircular : formElliptic;
    if (form == wanted) return;
    form = wanted;
    sizeLocked = false;
    if (!inFillGroup()) scalePen = 0;
    if (!flag) {
        freeAspect = true;
        return;
    }
    freeAspect = false;
    normalize();
    geometryChanged();
}

void TgeStar::buildOutline() {
    outline = std::make_unique<TPs>();
    if (points->count() < 4) return;
    TcoP c;
    double rx = 0, ry = 0;
    coRectToEllipse(box(), c, rx, ry);
    const double ratio = starInnerRatio(pointCount, density);
    const TcoPointArray v = starPoints(c, pointCount, isCounterClockwise() ? 1 : 0, startAngle(), ratio, rx, ry);
    for (const TcoP& p : v) outline->addPoint(p);
    cacheOutlineBounds();
}

void TgeStar::readShape(TvxFile& f) {
    TgeCurve::readShape(f);
    f.readFields(spare1, spare2, pointCount, density, turnSteps, turn);
}

void TgeStar::writeShape(TvxFile& f) {
    TgeCurve::writeShape(f);
    f.writeFields(spare1, spare2, pointCount, density, turnSteps, turn);
}

void TgeStar::copyShape(TgeCurve& target) {
    TgeCurve::copyShape(target);
    if (auto* t = dynamic_cast<TgeStar*>(&target)) {
        t->spare1 = spare1;
        t->spare2 = spare2;
        t->pointCount = pointCount;
        t->density = density;
        t->turnSteps = turnSteps;
        t->turn = turn;
    }
}

void TgeStar::svgElement(TvxFile& f, const TfaceStyle& elementFace, int32_t) {
    TsvgWriterServices* writer = vxSys().svgWriter();
    if (!writer || points->count() == 0) return;
    TsvgShapes svg(*writer);
    const TcoPointArray pts = pointsOf(builtOutline());
    if (pts.empty()) return;
    f.writeNewLineText("<path" + svg.faceStyle(elementFace) + " d=\"" + svgClosedPolygonData(svg, pts) + "\"/>");
}

void TgeStar::svgPathData(TvxFile& f) {
    TsvgWriterServices* writer = vxSys().svgWriter();
    if (!writer) return;
    TsvgShapes svg(*writer);
    TcoPointArray pts = pointsOf(builtOutline());
    if (hasTransform(false)) T2obj::mapPoints(pts);
    f.writeChars(svgClosedPolygonData(svg, pts));
}

}  // namespace trevix

#include "trevix/model/vxCSystem.h"
#include "trevix/shapes/vxShapePresets.h"

namespace trevix {

TgeRect* newRect(TCSystem& cs) { return cs.addSetUp(&TgeRect::setup); }
TgeStar* newStar(TCSystem& cs) { return cs.addSetUp(&TgeStar::setup); }

}  // namespace trevix
