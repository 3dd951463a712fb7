#include "trevix/shapes/vxGeCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/geometry/vxGeomHit.h"
#include "trevix/geometry/vxGeomRect.h"
#include "trevix/geometry/vxLcsOps.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxWConns.h"
#include "trevix/shapes/vxFillGroup.h"

namespace trevix {

namespace {

constexpr Tcolor32 defaultFillColor = 0xFF20B2AA;
constexpr Tcolor32 defaultPenColor = 0xFF696969;

TcoRect shrunkByPen(const TcoRect& box, double pw) {
    if (pw == 0) return box;
    const double w = box.right - box.left, h = box.top - box.bottom;
    const double d = (w <= pw || h <= pw) ? (pw - 1e-8) / 2 : pw / 2;
    return TcoRect{box.left + d, box.top - d, box.right - d, box.bottom + d, box.valid};
}

void joinRect(TcoRect& r, const TcoRect& other) {
    if (other.valid) coRectUnion(r, other);
}

}  // namespace

std::string docLengthText(double units) {
    char text[48];
    std::snprintf(text, sizeof text, "%.2f mm", units / TvxSysBase::unitsPerMm);
    return text;
}

TcoPointArray pointsOf(const TPs& ps) {
    return TcoPointArray(ps.points.begin(), ps.points.begin() + ps.count());
}

double signedArea2(const TcoPointArray& pts) {
    double sum = 0;
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        const TcoP& a = pts[i];
        const TcoP& b = pts[(i + 1) % n];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

TgeCurve::TgeCurve() {
    // The base's constructor ran its own part steps; the shape's come now.
    initPlacement();
    initBox();
    initOwn();
}

TgeCurve::~TgeCurve() {
    doneExt();
}

// ---- object base ----------------------------------------------------------------------------------

void TgeCurve::initPlacement() {
    T2obj::initPlacement();
    // Connector ends never attach to a shape.
    connections.reset();
    ports.reset();
}

void TgeCurve::initBox() {
    T2obj::initBox();
    freeAspect = true;
}

void TgeCurve::initOwn() {
    T2obj::initOwn();
    selState = shapeIdle;
    hitIndex = -1;
    points = std::make_unique<TPs>();
    outline.reset();
    savedStart.reset();
    savedEnd.reset();
    closed = false;
    form = 0;
    initExt();
    face = std::make_unique<TfaceStyle>();
    scalePen = 0;
    startArrow.reset();
    endArrow.reset();
}

void TgeCurve::doneOwn() {
    T2obj::doneOwn();
    doneExt();
    startArrow.reset();
    endArrow.reset();
}

void TgeCurve::readOwn(TvxFile& f) {
    T2obj::readOwn(f);
    readShape(f);
    startArrow.reset();
    endArrow.reset();
    if (headerBit(hdr::startArrow)) {
        startArrow = std::make_unique<TLineArrow>();
        startArrow->read(f);
    }
    if (headerBit(hdr::endArrow)) {
        endArrow = std::make_unique<TLineArrow>();
        endArrow->read(f);
    }
    outline.reset();
    dirty = true;
}

void TgeCurve::writeOwn(TvxFile& f) {
    T2obj::writeOwn(f);
    writeShape(f);
    if (headerBit(hdr::startArrow)) startArrow->write(f);
    if (headerBit(hdr::endArrow)) endArrow->write(f);
}

void TgeCurve::copyOwn(T2obj& other) {
    T2obj::copyOwn(other);
    if (auto* target = dynamic_cast<TgeCurve*>(&other)) {
        copyShape(*target);
        copyArrows(*target);
    }
}

void TgeCurve::prepareHeader() {
    T2obj::prepareHeader();
    setHeaderBit(hdr::startArrow, startArrow != nullptr);
    setHeaderBit(hdr::endArrow, endArrow != nullptr);
    setHeaderBit(hdr::scalePen, scalePen != 0);
}

bool TgeCurve::kindKeepsAspect() {
    return form == 4 || form == 6 || form == 8 || form == 10 || form == 12;
}

void TgeCurve::recalc() {
    if (!dirty) return;
    TcoRect r;
    outlineBounds(r);
    if (r.valid) takeBox(r);
    dirty = false;
}

void TgeCurve::moveParts(double dx, double dy) {
    T2obj::moveParts(dx, dy);
    offsetShape(dx, dy);
}

void TgeCurve::recalcParts() {
    T2obj::recalcParts();
    updateArrowFill();
}

void TgeCurve::htmlExport(TvxFile& f, bool inCell) {
    if (isExported()) return;
    setExported();
    if (inFillGroup()) return;
    recalc();
    writeShapeHtmlPicture(*this, f, inCell, halfPenWidth());
}

void writeShapeHtmlPicture(T2obj& shape, TvxFile& f, bool inCell, double penReach) {
    const TcoRect b = shape.boundsRect();
    const TcoRect area{b.left - penReach, b.top + penReach, b.right + penReach, b.bottom - penReach, true};
    const std::string picture = shape.htmlAreaPicture(area);
    if (picture.empty()) return;
    f.writeChars(inCell ? picture : "<p>" + picture + "</p>");
}

void TgeCurve::collectUsedFiles(TusedFiles& set) {
    T2obj::collectUsedFiles(set);
    face->collectUsedFiles(set);
}

// ---- the shape record -------------------------------------------------------------------------------

void TgeCurve::readShape(TvxFile& f) {
    points->readFrom(f);
    uint8_t b = 0;
    f.readByte(b);
    closed = b != 0;
    f.readByte(form);
    readExt(f);
    face->read(f);
    face->fill->fillRule = 0;
    if (face->fill->kind > fkNone) f.readByte(face->fill->fillRule);
    scalePen = 0;
    if (headerBit(hdr::scalePen)) f.readByte(scalePen);
}

void TgeCurve::writeShape(TvxFile& f) {
    points->writeTo(f);
    f.writeByte(closed ? 1 : 0);
    f.writeByte(form);
    writeExt(f);
    face->write(f);
    if (face->fill->kind > fkNone) f.writeByte(face->fill->fillRule);
    if (headerBit(hdr::scalePen)) f.writeByte(scalePen);
}

void TgeCurve::copyShape(TgeCurve& target) {
    target.points = std::make_unique<TPs>();
    points->copyTo(*target.points);
    target.closed = closed;
    target.form = form;
    copyExt(target);
    face->assignTo(*target.face);
    target.face->fill->fillRule = face->fill->fillRule;
    target.scalePen = scalePen;
    target.outline.reset();
    target.dirty = true;
}

void TgeCurve::copyArrows(TgeCurve& target) {
    target.startArrow.reset();
    target.endArrow.reset();
    if (startArrow) {
        target.startArrow = std::make_unique<TLineArrow>();
        startArrow->assignTo(*target.startArrow);
    }
    if (endArrow) {
        target.endArrow = std::make_unique<TLineArrow>();
        endArrow->assignTo(*target.endArrow);
    }
}

// ---- style --------------------------------------------------------------------------------------------

TgeFillGroup* TgeCurve::fillGroup() const { return dynamic_cast<TgeFillGroup*>(group()); }

int32_t TgeCurve::fillGroupLid() const { return fillGroup() ? groupLid : -1; }

TfaceStyle& TgeCurve::styleFace() const {
    if (TgeFillGroup* g = fillGroup())
        if (TfaceStyle* gf = g->face()) return *gf;
    return *face;
}

TpenStyle* TgeCurve::pen() const { return face->pen.get(); }
TfillStyle* TgeCurve::fill() const { return face->fill.get(); }
uint8_t TgeCurve::fillRule() const { return face->fill->fillRule; }
bool TgeCurve::fillPaints() const { return face->fill->kind > fkNone; }
bool TgeCurve::hasVisibleFill() const { return face->fill->isVisible(); }

double TgeCurve::penWidth() const {
    const TpenStyle* p = styleFace().pen.get();
    return p && p->kind != pkNone ? p->width : 0;
}

double TgeCurve::halfPenWidth() const { return penWidth() / 2; }

TcoRect TgeCurve::pageRect() const {
    const TCSystem* doc = foc();
    return doc ? doc->pageRect() : TcoRect{};
}

const TcoPointArray& TgeCurve::fitPointsToPage(const TcoPointArray& points, TcoPointArray& storage) const {
    const TpenStyle* p = styleFace().pen.get();
    return p ? p->adjustPointsForScale(pageRect(), points, storage) : points;
}

const TcoPointArray& TgeCurve::fitBezierToPage(const TcoPointArray& points, TcoPointArray& storage) const {
    const TpenStyle* p = styleFace().pen.get();
    return p ? p->adjustBezierForScale(pageRect(), points, storage) : points;
}

TcoRect TgeCurve::fitRectToPage(const TcoRect& r) const {
    const TpenStyle* p = styleFace().pen.get();
    if (!p) return r;
    TcoRect out;
    p->adjustRectForScale(pageRect(), r, out);
    return out;
}

void TgeCurve::fitEllipseToPage(const TcoP& c, double rx, double ry, double& rxOut, double& ryOut) const {
    rxOut = rx;
    ryOut = ry;
    if (const TpenStyle* p = styleFace().pen.get()) p->adjustRadiiForScale(pageRect(), c, rx, ry, rxOut, ryOut);
}

void TgeCurve::setDefaultStyleClosed() {
    face->fill->setColor(defaultFillColor);
    face->pen->setColorWidth(defaultPenColor, TvxSysBase::stdPenWidth);
}

void TgeCurve::takeFaceClosed(const TfaceStyle* newFace) {
    if (newFace)
        newFace->assignTo(*face);
    else
        setDefaultStyleClosed();
    outline.reset();
    dirty = true;
}

void TgeCurve::setDefaultStyleOpen() {
    face->fill->setNone();
    face->pen->setColorWidth(defaultPenColor, TvxSysBase::stdPenWidth);
}

TgeFillGroup* TgeCurve::makeFillGroup() {
    TCSystem* cs = foc();
    if (!cs) return nullptr;
    auto* g = new TgeFillGroup();
    cs->addObjectAfter(this, g);
    joinGroup(g);
    g->dirty = true;
    g->recalc();
    return g;
}

// ---- geometry -------------------------------------------------------------------------------------------

void TgeCurve::cacheOutlineBounds() {
    if (!outline) return;
    outline->updateBounds(closed, penWidth());
}

void TgeCurve::outlineBounds(TcoRect& r) {
    r = TcoRect{};
    TPs& o = builtOutline();
    if (o.count() > 0) {
        o.bounds(r);
        const double h = halfPenWidth();
        r.left -= h;
        r.right += h;
        r.top += h;
        r.bottom -= h;
        r.valid = true;
    }
    for (const TLineArrow* a : {startArrow.get(), endArrow.get()})
        if (TLineArrow::hasHead(a)) joinRect(r, a->bounds());
}

TcoRect TgeCurve::shapeBox() const { return TcoRect{left, top, left + width, top - height, true}; }

TcoRect TgeCurve::innerBox() const { return shrunkByPen(shapeBox(), penWidth()); }

TPs& TgeCurve::builtOutline() {
    if (!outline) buildOutline();
    if (!outline) outline = std::make_unique<TPs>();
    return *outline;
}

bool TgeCurve::isCounterClockwise() const { return signedArea2(pointsOf(*points)) > 0; }

void TgeCurve::setSolid(bool solid) {
    if (isCounterClockwise() != solid) toggleHoleSolid();
}

void TgeCurve::toggleHoleSolid() {
    points->reverse();
    reverseExt();
    buildOutline();
}

void TgeCurve::pointsChanged() {
    buildOutline();
    dirty = true;
    recalc();
}

void TgeCurve::mapPoints(double sx, double sy, double dx, double dy) {
    const double sy2 = kindKeepsAspect() ? sx : sy;
    for (int32_t i = 0; i < points->count(); ++i)
        points->setXY(i, points->getX(i) * sx + dx, points->getY(i) * sy2 + dy);
    T2AT at;
    at.matrix = TM33{sx, 0, dx, 0, sy2, dy, 0, 0, 1};
    transformExt(at);
    normalize();
    if (scalePen == 1 && !inFillGroup()) face->scaleBy(sx);
    pointsChanged();
}

void TgeCurve::offsetShape(double dx, double dy) {
    points->translate(dx, dy);
    offsetExt(dx, dy);
    if (outline) {
        outline->translate(dx, dy);
        TcoRect& b = outline->cachedBounds;
        if (b.valid) {
            b.left += dx;
            b.right += dx;
            b.top += dy;
            b.bottom += dy;
        }
    }
}

void TgeCurve::scalePointsAbout(double sx, double sy, double cx, double cy) {
    for (int32_t i = 0; i < points->count(); ++i)
        points->setXY(i, cx + (points->getX(i) - cx) * sx, cy + (points->getY(i) - cy) * sy);
    scaleExt(sx, sy, cx, cy);
    normalize();
    pointsChanged();
}

void TgeCurve::setBox(const TcoRect& rect) {
    const double pw = penWidth();
    const TcoRect src = shrunkByPen(shapeBox(), pw), dst = shrunkByPen(rect, pw);
    double sx = 1, sy = 1, dx = 0, dy = 0;
    const double sw = src.right - src.left, sh = src.top - src.bottom;
    if (sw != 0 && sh != 0 && std::isfinite(sw) && std::isfinite(sh)) {
        sx = (dst.right - dst.left) / sw;
        sy = (dst.top - dst.bottom) / sh;
        dx = dst.left - sx * src.left;
        dy = dst.top - sy * src.top;
    }
    mapPoints(sx, sy, dx, dy);
}

bool TgeCurve::canScaleUniform(double sx, double sy) {
    if (transformOpCount() > 0) return false;
    return !(kindKeepsAspect() && sx != sy);
}

void TgeCurve::setPlacement(const TcoP& point, bool translate, double dx, double dy, double sx, double sy) {
    if (translate && canScaleUniform(sx, sy)) {
        for (int32_t i = 0; i < points->count(); ++i)
            points->setXY(i, points->getX(i) * sx + dx, points->getY(i) * sy + dy);
        T2AT at;
        at.matrix = TM33{sx, 0, dx, 0, sy, dy, 0, 0, 1};
        transformExt(at);
    } else {
        if (sx != 1 || sy != 1) addTransformOp(T2atScale::createAt(point, sx, sy));
        if (translate && (dx != 0 || dy != 0)) addTransformOp(std::make_unique<T2atTranslate>(dx, dy));
        applyTransformOpsKeep(1);
    }
    normalize();
    pointsChanged();
}

void TgeCurve::collapseTo(const TcoP& point) {
    for (int32_t i = 0; i < points->count(); ++i) points->setPoint(i, point);
    pointsChanged();
}

void TgeCurve::applyTransformOpsKeep(double keep) {
    T2obj::applyTransformOps();
    if (!transform || transform->count() == 0) return;
    T2atOp* last = transform->op(transform->count() - 1);
    double f = 1;
    if (!last->extractScaleTo(f, keep)) return;
    face->scaleBy(f);
    const TcoP c = boundsTo();
    scalePointsAbout(f, f, c.x, c.y);
    auto* s = dynamic_cast<T2atScale*>(last);
    if (s && s->sx == 1 && s->sy == 1) removeLastTransformOp();
    if (transform && transform->count() == 0) transform.reset();
}

bool TgeCurve::applyMatrix(const TM33& m) {
    T2AT at;
    at.matrix = m;
    for (int32_t i = 0; i < points->count(); ++i) {
        const TcoP p = points->points[size_t(i)];
        points->setXY(i, m.m11 * p.x + m.m12 * p.y + m.m13, m.m21 * p.x + m.m22 * p.y + m.m23);
    }
    transformExt(at);
    normalize();
    pointsChanged();
    return true;
}

bool TgeCurve::scaleAbout(const TcoP& point, double factor) {
    face->scaleBy(factor);
    scalePointsAbout(factor, factor, point.x, point.y);
    return true;
}

void TgeCurve::fitTextureBounds() { face->setFillBounds(innerBox()); }

// ---- arrows ----------------------------------------------------------------------------------------------

TLineArrow& TgeCurve::newStartArrow() {
    startArrow = std::make_unique<TLineArrow>();
    startArrow->fitToPen(*face->pen);
    return *startArrow;
}

TLineArrow& TgeCurve::newEndArrow() {
    endArrow = std::make_unique<TLineArrow>();
    endArrow->fitToPen(*face->pen);
    return *endArrow;
}

void TgeCurve::dropEmptyArrows() {
    if (startArrow && startArrow->kind == TLineArrow::kindNone) startArrow.reset();
    if (endArrow && endArrow->kind == TLineArrow::kindNone) endArrow.reset();
    placeArrows();
}

void TgeCurve::updateArrowFill() {
    const uint8_t fillHeads = closed || hasVisibleFill() ? 1 : 0;
    if (startArrow) startArrow->filled = fillHeads;
    if (endArrow) endArrow->filled = fillHeads;
}

bool TgeCurve::getStyleOptions(TstyleOptions& options) {
    initStyleOptions(options, this);
    const TPs& ol = builtOutline();
    if (ol.count() > 0) {
        options.startPoint = ol.points[0];
        options.endPoint = ol.points[size_t(ol.count() - 1)];
    }
    options.leadingFlags[0] = TLineArrow::hasHead(startArrow.get()) ? 1 : 0;
    options.leadingFlags[1] = TLineArrow::hasHead(endArrow.get()) ? 1 : 0;
    options.leadingFlags[2] = closed ? 1 : 0;
    options.penProperties = closed || hasVisibleFill() ? TpenStyle::allEditOptions : TpenStyle::lineEditOptions;
    options.optionFlags[0] = 1;  // joins
    options.optionFlags[1] = closed ? 0 : 1;  // caps
    offerLinePenOptions(options);
    return noteStyleOptions(options);
}

void TgeCurve::placeArrows() {
    const int32_t n = points->count();
    if (n < 2) return;
    const TpenStyle& p = *styleFace().pen;
    if (TLineArrow::hasHead(startArrow.get())) {
        const TcoP first = points->points[0];
        for (int32_t i = 1; i < n; ++i)
            if (!sameCoPoint(points->points[size_t(i)], first)) {
                arrowDirectionStart_ = points->points[size_t(i)];
                break;
            }
        startArrow->placeOnSegment(arrowDirectionStart_, first, p);
    }
    if (TLineArrow::hasHead(endArrow.get())) {
        const TcoP last = points->points[size_t(n - 1)];
        for (int32_t i = n - 2; i >= 0; --i)
            if (!sameCoPoint(points->points[size_t(i)], last)) {
                arrowDirectionEnd_ = points->points[size_t(i)];
                break;
            }
        endArrow->placeOnSegment(arrowDirectionEnd_, last, p);
    }
    updateArrowFill();
}

void TgeCurve::pullBackEnds() {
    if (hasSavedEnds() || points->count() < 2) return;
    if (!TLineArrow::hasHead(startArrow.get()) && !TLineArrow::hasHead(endArrow.get())) return;
    placeArrows();
    const int32_t n = points->count();
    auto pull = [&](TLineArrow* a, int32_t end, int32_t neighbour, std::optional<TcoP>& saved) {
        if (!TLineArrow::hasHead(a)) return;
        const TcoP e = a->lineEnd();
        const TcoP original = points->points[size_t(end)];
        if (sameCoPoint(e, original)) {
            saved.reset();
            return;
        }
        saved = original;
        points->setPoint(end, e);
        if (neighbour >= 0 && neighbour < n && sameCoPoint(points->points[size_t(neighbour)], original))
            points->setPoint(neighbour, e);
    };
    pull(startArrow.get(), 0, 1, savedStart);
    pull(endArrow.get(), n - 1, n - 2, savedEnd);
}

void TgeCurve::restoreEnds() {
    const int32_t n = points->count();
    if (savedStart && n > 0) {
        const TcoP pulled = points->points[0];
        points->setPoint(0, *savedStart);
        if (n > 1 && sameCoPoint(points->points[1], pulled)) points->setPoint(1, *savedStart);
    }
    if (savedEnd && n > 0) {
        const TcoP pulled = points->points[size_t(n - 1)];
        points->setPoint(n - 1, *savedEnd);
        if (n > 1 && sameCoPoint(points->points[size_t(n - 2)], pulled)) points->setPoint(n - 2, *savedEnd);
    }
    savedStart.reset();
    savedEnd.reset();
}

// ---- drawing, hits and SVG -----------------------------------------------------------------------------

void TgeCurve::drawBody(TvxCanvas& canvas) {
    placeArrows();
    drawShape(canvas);
    for (const TLineArrow* a : {startArrow.get(), endArrow.get()})
        if (TLineArrow::hasHead(a)) a->draw(canvas);
}

void TgeCurve::drawShape(TvxCanvas& canvas) {
    const TcoPointArray pts = pointsOf(builtOutline());
    if (pts.empty()) return;
    const TfaceStyle& f = styleFace();
    if (closed) {
        canvas.setFaceForRect(f, innerBox(), false);
        canvas.setFillRule(f.fill->fillRule == 0);
        canvas.adjustThinPen();
        canvas.drawPolygon(pts);
        return;
    }
    if (f.fill->kind > fkNone) {
        canvas.setFaceForRect(f, innerBox(), false);
        canvas.setFillRule(f.fill->fillRule == 0);
        canvas.fillPolygon(pts);
    }
    canvas.setFaceForRect(f, shapeBox(), false);
    canvas.adjustThinPen();
    canvas.polyline(pts);
}

bool TgeCurve::hitTest(TSL& signal) {
    signal.setTarget(this);
    const bool turned = hasTransform(true);
    if (turned) signal.localizeATFor(this, 452);
    const bool hit = hitOutline(signal) || hitArrows(signal);
    if (turned) signal.restoreAT();
    if (!hit) signal.setTarget(nullptr);
    return hit;
}

bool TgeCurve::hitOutline(TSL& signal) {
    TPs& o = builtOutline();
    if (o.count() == 0) return false;
    const double catchDistance = std::fabs(signal.localPixel.x);
    const double tol = std::max(halfPenWidth(), std::min(3 * catchDistance, 150.0));
    const TcoP p = signal.local;
    if (o.cachedBounds.valid && !coRectContainsTol(o.cachedBounds, tol, p.x, p.y)) return false;
    const TcoPointArray pts = pointsOf(o);
    bool inside = false;
    if (fillPaints()) {
        const uint8_t rule = styleFace().fill->fillRule;
        if (rule == 0)
            inside = pointInPolygonNonZero(pts, p.x, p.y);
        else if (rule == 1)
            inside = pointInPolygonEvenOdd(pts, p.x, p.y);
    }
    hitIndex = -1;
    bool near = false;
    if (!(inside && !isPointEditing())) {
        int32_t i = -1;
        near = nearestPolylineSegment(pts, closed, i, p.x, p.y, tol);
        if (near) hitIndex = i;
    }
    if (!inside && !near) return false;
    signal.hitCode = hitShape;
    return true;
}

bool TgeCurve::hitArrows(TSL& signal) {
    for (const TLineArrow* a : {startArrow.get(), endArrow.get()})
        if (TLineArrow::hasHead(a) && a->hitTest(signal.local.x, signal.local.y)) {
            signal.hitCode = hitShape;
            return true;
        }
    return false;
}

std::string TgeCurve::svgArrowRefs(TsvgShapes& svg) const {
    return svg.arrowMarkerRefs(startArrow.get(), endArrow.get());
}

std::string TgeCurve::svgArrowShapes(TsvgShapes& svg) const {
    return svg.arrowHeadShapes(startArrow.get(), endArrow.get(), false);
}

void TgeCurve::svgEdgeEndLines(TvxFile& f, const TfaceStyle& own) {
    // The outlined stroke of an open shape is open across its ends; a short line of the edge pen
    // closes each end that carries no arrow. A round cap closes itself.
    TsvgWriterServices* writer = vxSys().svgWriter();
    if (!writer || own.pen->cap == pcRound) return;
    const TcoPointArray o = pointsOf(builtOutline());
    if (o.size() < 2) return;
    TsvgShapes svg(*writer);
    std::unique_ptr<TfaceStyle> bounded = own.clone();
    bounded->setFillBounds(innerBox());
    const double e = own.pen->edgeWidth();
    std::unique_ptr<TpenStyle> edge = bounded->pen->edgePen();
    edge->width = e;
    const double half = (own.pen->width - e) / 2;
    for (int end = 0; end < 2; ++end) {
        if (end == 0 ? startArrow != nullptr : endArrow != nullptr) continue;
        const size_t n = o.size();
        const TcoP p = end == 0 ? o[0] : o[n - 1];
        TcoP q = p;
        for (size_t k = 1; k < n && sameCoPoint(q, p); ++k) q = end == 0 ? o[k] : o[n - 1 - k];
        const double dx = p.x - q.x, dy = p.y - q.y, len = std::hypot(dx, dy);
        if (!(len > 0)) continue;
        const TcoP across{-dy / len * half, dx / len * half};
        f.writeNewLineText(svg.lineElement(TcoP{p.x + across.x, p.y + across.y}, TcoP{p.x - across.x, p.y - across.y},
                                           *edge));
    }
}

void TgeCurve::svgShape(TvxFile& f) {
    TfaceStyle& own = styleFace();
    if (own.pen->hasEdgePen()) {
        f.writeNewLineText("<g>");
        std::unique_ptr<TfaceStyle> copy = own.clone();
        copy->pen = own.pen->edgePen();
        svgElement(f, *copy, 0);
        own.assignTo(*copy);
        copy->fill->setNone();
        copy->pen = own.pen->corePen();
        svgElement(f, *copy, 1);
        if (!closed) svgEdgeEndLines(f, own);
        f.writeNewLineText("</g>");
        return;
    }
    svgElement(f, own, 1);
}

}  // namespace trevix
