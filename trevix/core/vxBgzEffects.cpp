#include "trevix/core/vxBgzEffects.h"

#include <algorithm>
#include <cmath>

#include "trevix/canvas/vxCanvas.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/geometry/vxCurvePath.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/geometry/vxGeomRect.h"
#include "trevix/geometry/vxPointList.h"

namespace trevix {

namespace {

constexpr double shadowUnit = 150;  // one millimetre
constexpr double tolerance = 1e-7;

TcoRect box(double l, double t, double r, double b) { return TcoRect{l, t, r, b, true}; }

// The rounded rectangle's outline, counter-clockwise, from the given corners (codes 4 to 7).
void appendCorners(TPs& points, const TcoRect& rect, const TcornerRadii& radii, std::initializer_list<int> codes) {
    const double maxX = maxRadiusX(rect, radii);
    const double maxY = maxRadiusY(rect, radii);
    for (int code : codes) {
        double rx = 0, ry = 0;
        getCornerRadius(radii, code, rx, ry);
        TcoP corner;
        coRectCorner(rect, code, corner);
        currentCanvasOrUnit().appendCornerArc(points, code, true, std::min(rx, maxX), std::min(ry, maxY), corner);
    }
}

TcoPointArray pointsOf(const TPs& ps) { return TcoPointArray(ps.points.begin(), ps.points.begin() + ps.count()); }

TcoPointArray roundRectPoints(const TcoRect& rect, const TcornerRadii& radii) {
    TPs ps;
    appendCorners(ps, rect, radii, {7, 5, 4, 6});
    return pointsOf(ps);
}

TcoPointArray ellipsePoints(const TcoP& centre, double rx, double ry) {
    TPs ps;
    currentCanvasOrUnit().appendArc(ps, centre, rx, ry, 0, 2 * M_PI, true);
    return pointsOf(ps);
}

TcoPointArray circleInRect(const TcoRect& r) {
    const double radius = std::min(r.right - r.left, r.top - r.bottom) / 2;
    return ellipsePoints(TcoP{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, radius, radius);
}

TcoPointArray ellipseInRect(const TcoRect& r) {
    return ellipsePoints(TcoP{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, (r.right - r.left) / 2,
                         (r.top - r.bottom) / 2);
}

// The flattened figures of a path, each with its closed state.
void pathFigures(const TcurvePath& path, TcoPointMatrix& contours, std::vector<bool>& closed) {
    std::unique_ptr<TPs> ps = path.toPs();
    if (!ps || ps->count() == 0) return;
    if (ps->sections.empty()) {
        contours.push_back(pointsOf(*ps));
        closed.push_back(path.state == 2);
        return;
    }
    for (size_t i = 0; i < ps->sections.size(); ++i) {
        TcoPointArray figure;
        ps->figurePoints(static_cast<int32_t>(i), figure);
        contours.push_back(std::move(figure));
        closed.push_back(ps->sections[i].closed);
    }
}

}  // namespace

// ---- TbgzEffect -------------------------------------------------------------------------------

void TbgzEffect::read(TvxFile& f) {
    uint8_t zero = 0;
    f.readFields(zero, baseByte);
}

void TbgzEffect::write(TvxFile& f) const {
    f.writeByte(classId());
    f.writeByte(0);
    f.writeByte(baseByte);
}

void TbgzEffect::copyTo(TbgzEffect& other) const { other.baseByte = baseByte; }

void TbgzEffect::writeEffect(TvxFile& f, const TbgzEffect& effect) {
    f.writeByte(streamVersion);
    effect.write(f);
}

std::unique_ptr<TbgzEffect> TbgzEffect::readEffect(TvxFile& f) {
    uint8_t version = 0, id = 0xFF;
    f.readFields(version, id);
    std::unique_ptr<TbgzEffect> effect;
    if (id == TvxDropShadow::id)
        effect = std::make_unique<TvxDropShadow>();
    else if (id == TvxGlow::id)
        effect = std::make_unique<TvxGlow>();
    else
        throw TvxException("Unknown Class-ID");
    effect->read(f);
    return effect;
}

void TbgzEffect::drawRectTopCorners(const TcoRect& rect, double r) {
    TcornerRadii radii = makeCornerRadii(0);
    setCornerRadiusR(radii, 4, r);
    setCornerRadiusR(radii, 5, r);
    drawRoundRect(rect, radii);
}

void TbgzEffect::drawDiamond(const TcoRect& r) {
    const double mx = (r.left + r.right) / 2;
    const double my = (r.top + r.bottom) / 2;
    drawPolygon({{mx, r.top}, {r.right, my}, {mx, r.bottom}, {r.left, my}});
}

void TbgzEffect::drawRoundRectXY(const TcoRect& rect, double rx, double ry) {
    drawRoundRect(rect, makeCornerRadiiXY(rx, ry));
}

void TbgzEffect::drawCutCornerRect(const TcoRect& r, double d) {
    auto path = TcurvePath::createClosed();
    path->moveToXY(r.left, r.top);
    path->lineToXY(r.right - d, r.top);
    path->lineToXY(r.right, r.top - d);
    path->lineToXY(r.right, r.bottom);
    path->lineToXY(r.left, r.bottom);
    path->closeFigure();
    drawCurvePath(*path);
}

void TbgzEffect::drawTabOutline(const TcoRect& r, const TcoP& p, double radius) {
    TPs ps;
    ps.add(p.x, p.y);
    ps.add(p.x, r.bottom);
    ps.add(r.right, r.bottom);
    const TcornerRadii radii = makeCornerRadii(radius);
    appendCorners(ps, r, radii, {5, 4});
    ps.add(r.left, p.y);
    drawPolygon(pointsOf(ps));
}

void TbgzEffect::drawRectWithBand(const TcoRect& upper, const TcoRect& box, double r) {
    TPs ps;
    ps.add(box.right, box.bottom);
    ps.add(box.right, upper.bottom);
    ps.add(upper.right, upper.bottom);
    appendCorners(ps, upper, makeCornerRadii(r), {5, 4});
    ps.add(upper.left, box.bottom);
    drawPolygon(pointsOf(ps));
}

void TbgzEffect::softStroke(const TcoPointMatrix& contours, const std::vector<bool>& closed, const TsoftPen& pen) {
    auto* canvas = dynamic_cast<TvxCanvas*>(vxCurrentCanvas());
    if (canvas) drawSoftStroke(*canvas, contours, closed, pen);
}

// ---- TvxDropShadow ----------------------------------------------------------------------------

std::unique_ptr<TvxDropShadow> TvxDropShadow::createDirection(int32_t code) {
    auto s = std::make_unique<TvxDropShadow>();
    static constexpr int8_t steps[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    if (code >= 0 && code < 8) {
        s->dx = static_cast<float>(steps[code][0] * shadowUnit);
        s->dy = static_cast<float>(steps[code][1] * shadowUnit);
    }
    return s;
}

void TvxDropShadow::read(TvxFile& f) {
    TbgzEffect::read(f);
    f.readFields(flags, dx, dy, byte1, blur, byte2, color);
}

void TvxDropShadow::write(TvxFile& f) const {
    TbgzEffect::write(f);
    f.writeFields(flags, dx, dy, byte1, blur, byte2, color);
}

void TvxDropShadow::copyTo(TbgzEffect& other) const {
    TbgzEffect::copyTo(other);
    auto* s = dynamic_cast<TvxDropShadow*>(&other);
    if (!s || s == this) return;
    s->flags = flags;
    s->dx = dx;
    s->dy = dy;
    s->byte1 = byte1;
    s->blur = blur;
    s->byte2 = byte2;
    s->color = color;
}

std::unique_ptr<TbgzEffect> TvxDropShadow::clone() const {
    auto s = std::make_unique<TvxDropShadow>();
    copyTo(*s);
    return s;
}

int32_t TvxDropShadow::directionCode() const {
    // A component within 0.0001 counts as 0; the sign decides otherwise.
    auto sign = [](double v) { return std::abs(v) < 0.0001 ? 0 : v >= tolerance ? 1 : -1; };
    const int sx = sign(dx);
    const int sy = sign(dy);
    if (sx == 0) return sy == 0 ? 7 : sy > 0 ? 3 : 2;
    if (sx > 0) return sy == 0 ? 1 : sy > 0 ? 7 : 5;
    return sy == 0 ? 0 : sy > 0 ? 6 : 4;
}

double TvxDropShadow::penWidth() const {
    const double length = std::hypot(double(dx), double(dy));
    return 2 * std::max(0.0, length - blur) + softWidth();
}

double TvxDropShadow::cornerSize() const { return std::min(0.9 * blur, shadowUnit); }

TcoRect TvxDropShadow::shadowRect(const TcoRect& r) const {
    return box(r.left + dx - blur, r.top - dy + blur, r.right + dx + blur, r.bottom - dy - blur);
}

bool TvxDropShadow::prepare(const TcoRect& rect) {
    lastRect = rect;
    return std::abs(dy) <= rect.top - rect.bottom && std::abs(dx) <= rect.right - rect.left;
}

TsoftPen TvxDropShadow::pen() const { return TsoftPen{color, penWidth(), softWidth()}; }

void TvxDropShadow::strokeShifted(TcoPointMatrix contours, const std::vector<bool>& closed) const {
    for (auto& c : contours)
        for (TcoP& p : c) p = TcoP{p.x + dx, p.y - dy};
    softStroke(contours, closed, pen());
}

void TvxDropShadow::addBounds(const TcoRect& rect, TcoRect& bounds) const {
    coRectUnion(bounds, shadowRect(rect));
}

void TvxDropShadow::drawRect(const TcoRect& rect) {
    const double c = cornerSize();
    drawRoundRectXY(rect, c, c);
}

void TvxDropShadow::drawRoundRect(const TcoRect& r, const TcornerRadii& given) {
    if (!prepare(r)) return;
    TcornerRadii radii = given;
    raiseRadiiTo(radii, cornerSize());
    const TcoRect s = shadowRect(r);
    const bool facesAway = s.left >= r.left - tolerance && s.top <= r.top + tolerance;
    if (facesAway && penWidth() <= std::min(r.right - r.left, r.top - r.bottom)) {
        // Only the half of the outline that faces the shadow: from the middle of the left side
        // around the bottom-left, bottom-right and top-right corners to the middle of the top.
        TPs ps;
        ps.add(r.left, (r.top + r.bottom) / 2);
        appendCorners(ps, r, radii, {6, 7, 5});
        ps.add((r.left + r.right) / 2, r.top);
        strokeShifted({pointsOf(ps)}, {false});
        return;
    }
    strokeShifted({roundRectPoints(r, radii)}, {true});
}

void TvxDropShadow::drawCircle(const TcoRect& r) {
    if (prepare(r)) strokeShifted({circleInRect(r)}, {true});
}

void TvxDropShadow::drawEllipse(const TcoRect& r) {
    if (prepare(r)) strokeShifted({ellipseInRect(r)}, {true});
}

void TvxDropShadow::drawDiamond(const TcoRect& r) {
    const double h = cornerSize() / 2;
    if (std::abs(h) < 1e-12 || h > std::min(r.right - r.left, r.top - r.bottom) / 4) {
        TbgzEffect::drawDiamond(r);
        return;
    }
    if (!prepare(r)) return;
    const double mx = (r.left + r.right) / 2;
    const double my = (r.top + r.bottom) / 2;
    strokeShifted({{{mx - h, r.top - h / 2},
                    {mx, r.top},
                    {mx + h, r.top - h / 2},
                    {r.right - h / 2, my + h},
                    {r.right, my},
                    {r.right - h / 2, my - h},
                    {mx + h, r.bottom + h / 2},
                    {mx, r.bottom},
                    {mx - h, r.bottom + h / 2},
                    {r.left + h / 2, my - h},
                    {r.left, my},
                    {r.left + h / 2, my + h}}},
                  {true});
}

void TvxDropShadow::drawPolygon(const TcoPointArray& points) {
    if (points.size() >= 2 && prepare(coRectOfPointArray(points))) strokeShifted({points}, {true});
}

void TvxDropShadow::drawPolyline(const TcoPointArray& points) {
    if (points.size() >= 2) strokeShifted({points}, {false});
}

void TvxDropShadow::drawCurvePath(const TcurvePath& path) {
    TroundedRect rr;
    if (path.getRoundedRect(rr)) {
        drawRoundRect(rr.rect, rr.radii);
        return;
    }
    auto copy = path.clone();
    if (!prepare(copy->getBounds())) return;
    copy->cornerRadius = cornerSize();
    TcoPointMatrix contours;
    std::vector<bool> closed;
    pathFigures(*copy, contours, closed);
    strokeShifted(std::move(contours), closed);
}

// ---- TvxGlow ----------------------------------------------------------------------------------

void TvxGlow::read(TvxFile& f) {
    TbgzEffect::read(f);
    f.readFields(flags, byte2, size, softness, byte3, color);
}

void TvxGlow::write(TvxFile& f) const {
    TbgzEffect::write(f);
    f.writeFields(flags, byte2, size, softness, byte3, color);
}

void TvxGlow::copyTo(TbgzEffect& other) const {
    TbgzEffect::copyTo(other);
    auto* g = dynamic_cast<TvxGlow*>(&other);
    if (!g || g == this) return;
    g->flags = flags;
    g->byte2 = byte2;
    g->size = size;
    g->softness = softness;
    g->byte3 = byte3;
    g->color = color;
}

std::unique_ptr<TbgzEffect> TvxGlow::clone() const {
    auto g = std::make_unique<TvxGlow>();
    copyTo(*g);
    return g;
}

void TvxGlow::addBounds(const TcoRect& rect, TcoRect& bounds) const {
    bounds = box(rect.left - size, rect.top + size, rect.right + size, rect.bottom - size);
}

// The pen is twice the size wide; the softness is the share of it that fades.
TsoftPen TvxGlow::pen() const {
    const double width = 2.0 * size;
    return TsoftPen{color, width, width * std::clamp(double(softness), 0.0, 1.0)};
}

void TvxGlow::drawRect(const TcoRect& r) { softStroke({roundRectPoints(r, makeCornerRadii(0))}, {true}, pen()); }

void TvxGlow::drawRoundRect(const TcoRect& r, const TcornerRadii& radii) {
    softStroke({roundRectPoints(r, radii)}, {true}, pen());
}

void TvxGlow::drawCircle(const TcoRect& r) { softStroke({circleInRect(r)}, {true}, pen()); }

void TvxGlow::drawEllipse(const TcoRect& r) { softStroke({ellipseInRect(r)}, {true}, pen()); }

void TvxGlow::drawPolygon(const TcoPointArray& points) {
    if (points.size() >= 2) softStroke({points}, {true}, pen());
}

void TvxGlow::drawCurvePath(const TcurvePath& path) {
    TcoPointMatrix contours;
    std::vector<bool> closed;
    pathFigures(path, contours, closed);
    softStroke(contours, closed, pen());
}

}  // namespace trevix
