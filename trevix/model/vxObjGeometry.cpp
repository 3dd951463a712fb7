// T2obj: the optional transform (a short list of operations about the object's centre), the
// mapping of points through it, moving with dependants, snapping, and the place in the layer
// order of the container.
#include "trevix/model/vx2obj.h"

#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxMath.h"
#include "trevix/foundation/vxNumUtil.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/geometry/vxGeomRect.h"
#include "trevix/geometry/vxLcsOps.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxObjParts.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace trevix {

namespace {

constexpr double twoPi = 2 * std::numbers::pi;

bool isCentred(const T2atOp* op) { return op && op->isCentredOnOwner(); }

bool isUniformScale(const T2atOp* op) {
    auto* s = dynamic_cast<const T2atScale*>(op);
    return s && s->isUniform();
}

bool isStretchOrUniformScale(const T2atOp* op) {
    return dynamic_cast<const T2atStretch*>(op) != nullptr || isUniformScale(op);
}

// An angle brought into 0 to 2 pi; 2 pi within 1e-7 becomes 0.
double normalizedAngle(double a) {
    a = std::fmod(a, twoPi);
    if (a < 0) a += twoPi;
    if (std::fabs(a - twoPi) < 1e-7) a = 0;
    return a;
}

TcoP displacement(const TM33& m, const TcoP& c) {
    return {m.m11 * c.x + m.m12 * c.y + m.m13 - c.x, m.m21 * c.x + m.m22 * c.y + m.m23 - c.y};
}

// The segment a-b against the horizontal (or vertical) line at c; mode 0 takes both ends, mode 1
// the start only, so that consecutive segments of a path find a shared point once.
bool segmentCrossesLine(const TcoP& a, const TcoP& b, double c, bool horizontal, uint8_t mode, TcoP& out) {
    const double ua = horizontal ? a.y : a.x;
    const double ub = horizontal ? b.y : b.x;
    if (ua == ub) {
        if (ua != c) return false;
        out = a;
        return true;
    }
    const double t = (c - ua) / (ub - ua);
    if (t < 0 || t > 1 || (mode == 1 && t == 1)) return false;
    out = horizontal ? TcoP{a.x + t * (b.x - a.x), c} : TcoP{c, a.y + t * (b.y - a.y)};
    return true;
}

}  // namespace

// ---- Transform ----------------------------------------------------------------------------------

bool T2obj::canTransform() { return false; }

bool T2obj::hasTransform(bool notWhileEditing) {
    if (!transform || transform->count() == 0 || !canTransform()) return false;
    return !(notWhileEditing && mode == modeEditingQ);
}

TcoP T2obj::boundsTo() { return {left + width / 2, top - height / 2}; }

int32_t T2obj::transformOpCount() const { return transform ? transform->count() : 0; }

double T2obj::rotationAngle() const {
    auto* r = dynamic_cast<T2atRotate*>(transformOp(0));
    return r ? r->angle : 0;
}

double T2obj::meanScale() const {
    if (!transform) return 1;
    T2AT at;
    for (int32_t i = 0; i < transform->count(); ++i) at.applyOp(*transform->op(i));
    return at.meanScale();
}

bool T2obj::isSingleRotation() const {
    return transformOpCount() == 1 && dynamic_cast<T2atRotate*>(transformOp(0)) != nullptr;
}

bool T2obj::isSingleCentredRotation() const { return isSingleRotation() && isCentred(transformOp(0)); }

bool T2obj::isTranslateScaleRotate() const {
    return transformOpCount() == 3 && dynamic_cast<T2atTranslate*>(transformOp(0)) && isUniformScale(transformOp(1)) &&
        dynamic_cast<T2atRotate*>(transformOp(2)) && isCentred(transformOp(2));
}

bool T2obj::isSimpleTransform() const {
    const int32_t n = transformOpCount();
    if (n == 0) return true;
    T2atOp* first = transformOp(0);
    const bool turn = (dynamic_cast<T2atRotate*>(first) || dynamic_cast<T2atReflectAL*>(first)) && isCentred(first);
    if (turn) return n == 1 || (n == 2 && isStretchOrUniformScale(transformOp(1)));
    return n == 1 && isStretchOrUniformScale(first);
}

T2atOp* T2obj::transformOp(int32_t i) const {
    return transform && i >= 0 && i < transform->count() ? transform->op(i) : nullptr;
}

void T2obj::prependTransformOp(std::unique_ptr<T2atOp> op) {
    if (!transform) transform = std::make_unique<TLcsOps>();
    transform->insertFirst(op.release());
}

void T2obj::addTransformOp(std::unique_ptr<T2atOp> op) {
    if (!transform) transform = std::make_unique<TLcsOps>();
    transform->add(op.release());
}

void T2obj::appendTransformOps(const TLcsOps& list) {
    if (list.count() == 0) return;
    if (!transform) transform = std::make_unique<TLcsOps>();
    transform->appendClonesOf(list);
}

void T2obj::prependTransformOps(const TLcsOps& list) {
    if (list.count() == 0) return;
    if (!transform) transform = std::make_unique<TLcsOps>();
    transform->prependClonesOf(list);
}

void T2obj::replaceTransformOps(const TLcsOps& list) {
    transform.reset();
    appendTransformOps(list);
}

void T2obj::removeLastTransformOp() {
    if (!transform) return;
    if (transform->count() > 0) transform->deleteAt(transform->count() - 1);
    if (transform->count() == 0) transform.reset();
}

void T2obj::rotateBy(double angle) {
    if (angle == 0) return;
    T2atOp* first = transformOp(0);
    if (auto* r = dynamic_cast<T2atRotate*>(first); r && isCentred(r)) {
        r->angle = normalizedAngle(r->angle + angle);
        if (std::fabs(r->angle) < 1e-7) {
            transform->deleteAt(0);
            if (transform->count() == 0) transform.reset();
        }
        return;
    }
    if (auto* m = dynamic_cast<T2atReflectAL*>(first); m && isCentred(m)) {
        m->angle = normalizedAngle(m->angle + angle);
        return;
    }
    prependTransformOp(std::make_unique<T2atRotate>(1, angle));
    if (!isSimpleTransform()) applyTransformOps();
}

void T2obj::setFromMatrix(const TM33& m) {
    bool reflection = false;
    double angle = 0;
    double sx = 1;
    double sy = 1;
    double shear = 0;
    if (!T2AT::decomposeMatrix(m.m11, m.m12, m.m21, m.m22, reflection, angle, sx, sy, shear)) return;
    if (reflection)
        addTransformOp(std::make_unique<T2atReflectAL>(1, angle));
    else if (angle != 0)
        addTransformOp(std::make_unique<T2atRotate>(1, angle));
    if (!(sx == 1 && sy == 1 && shear == 0)) addStretchOrScale(shear, sx, sy);
}

void T2obj::addStretchOrScale(double shear, double sx, double sy) {
    if (shear != 0)
        addTransformOp(std::make_unique<T2atStretch>(1, sx, sy, shear));
    else if (sx != 1 || sy != 1)
        addTransformOp(std::make_unique<T2atScale>(1, sx, sy));
}

void T2obj::applyTransformTo(T2AT& at) {
    if (!transform) return;
    const TcoP c = boundsTo();
    for (int32_t i = 0; i < transform->count(); ++i) {
        T2atOp* op = transform->op(i);
        if (auto* cp = dynamic_cast<T2atCpOp*>(op); cp && cp->centreMode == 1) cp->centre = c;
        at.applyOp(*op);
    }
}

TM33 T2obj::transformMatrix() {
    T2AT at;
    applyTransformTo(at);
    return at.matrix;
}

void T2obj::applyTransformOps() {
    if (!transform) return;
    if (transform->count() == 0) {
        transform.reset();
        return;
    }
    if (isSingleCentredRotation()) return;
    if (isTranslateScaleRotate()) {
        const TM33 m = transformMatrix();
        const double factor = static_cast<T2atScale*>(transformOp(1))->sx;
        if (scaleShape({0, 0}, factor)) {
            transform->deleteAt(1);
            transform->deleteAt(0);
            shiftShape(displacement(m, boundsTo()));
            return;
        }
    }
    const TM33 m = transformMatrix();
    const TcoP d = displacement(m, boundsTo());
    transform.reset();
    shiftShape(d);
    setFromMatrix(m);
}

bool T2obj::shiftShape(const TcoP& d) {
    moveBy(d.x, d.y);
    return true;
}

bool T2obj::scaleShape(const TcoP&, double) { return false; }

TcoP T2obj::mapPoint(const TcoP& p) {
    if (!hasTransform(false)) return p;
    T2AT at;
    applyTransformTo(at);
    return at.transformPoint(p);
}

void T2obj::mapPoints(TcoPointArray& points) {
    if (!hasTransform(false)) return;
    T2AT at;
    applyTransformTo(at);
    at.transformPoints(points, points);
}

TcoP T2obj::unmapPoint(const TcoP& p) {
    if (!hasTransform(false)) return p;
    T2AT at;
    applyTransformTo(at);
    TcoP q;
    at.inverseTransformXY(p.x, p.y, q.x, q.y);
    return q;
}

bool T2obj::containsTransformedPoint(double x, double y) {
    const TcoP p = unmapPoint({x, y});
    return containsPoint(p.x, p.y);
}

TcoRect T2obj::mapRect(const TcoRect& rect) {
    if (!hasTransform(false)) return rect;
    T2AT at;
    applyTransformTo(at);
    TcoRect out;
    at.transformBounds(rect, out);
    return out;
}

TcoRect T2obj::transformedBounds() { return mapRect(boundsRect()); }

void T2obj::addBoundsTo(TcoRect& rect) {
    coRectUnion(rect, transformedBounds());
}

// ---- Moving and snapping ------------------------------------------------------------------------

void T2obj::moveToInHolder(const TcoP& pos) {
    TcoP p = pos;
    if (!holder()) clampPoint(p.x, p.y);
    moveWithSubsBy(p.x - left, p.y - top);
}

void T2obj::moveWithSubsBy(double dx, double dy) {
    std::unique_ptr<Tobjs> list = collectWithDependants();
    for (int32_t i = 0; i < list->count(); ++i) static_cast<T2obj*>(list->getItem(i))->moveBy(dx, dy);
    if (TCSystem* cs = foc(); cs && cs->layers) cs->layers->changed = 1;
}

TcoP T2obj::snapMove(const TcoP& delta, const TcoP& extra) {
    if (!snapsToGrid()) return delta;
    const TcoP a = anchorPoint(vx ? vx->snapXSide : 0, vx ? vx->snapYSide : 0);
    const TcoP moved{a.x + delta.x, a.y + delta.y};
    const TcoP snapped = snapToGuides(moved, extra);
    return {delta.x + snapped.x - moved.x, delta.y + snapped.y - moved.y};
}

bool T2obj::snapsToGrid() { return false; }

TcoP T2obj::snapPoint(const TcoP& p) {
    // Each axis whose grid level is set goes to the nearest line of that level's grid.
    TcoP out = p;
    if (!vx) return out;
    if (vx->snapXGridPx != 0) {
        const double step = Tvx::scaleByLevel(TvxSysBase::stdLen, vx->snapXGridPx).x;
        out.x = std::round(p.x / step) * step;
    }
    if (vx->snapYGridPx != 0) {
        const double step = Tvx::scaleByLevel(TvxSysBase::stdLen, vx->snapYGridPx).y;
        out.y = std::round(p.y / step) * step;
    }
    return out;
}

double T2obj::snapMargin() { return 0.0; }

TcoP T2obj::anchorPoint(uint8_t hAlign, uint8_t vAlign) {
    TcoP p{left, top};
    clampPoint(p.x, p.y);
    if (hAlign == 1)
        p.x += width / 2;
    else if (hAlign == 2)
        p.x += width;
    if (vAlign == 1)
        p.y -= height / 2;
    else if (vAlign == 2)
        p.y -= height;
    return p;
}

bool T2obj::snapsToObjects() { return true; }

bool T2obj::canSnapTo(T2obj* other) {
    if (!other || other == this || other->inTree() || other->inCell() || other->inGroup()) return false;
    const bool pressMoving = mode == modeMoving;
    const bool connected = hasConnections();
    if (other->inPanel() && !(pressMoving || connected)) return false;
    if (inPanel()) {
        if (!(pressMoving || other->inPanel() || connected)) return false;
        if (!pressMoving && other == panel()) return false;
    }
    return true;
}

void T2obj::snapAnchors(TsnapAnchors& anchors) {
    anchors.form = 0;
    anchors.points.clear();
    anchors.distance = 0;
}

bool T2obj::canStandAlone() { return !inTree() && !inCell(); }

TcoP T2obj::snapToGuides(const TcoP& p, const TcoP& q) {
    // An axis whose grid level is set snaps to the grid; the others take the roundest value of
    // the 0.01 mm steps within the box of size q around p.
    TcoP out = Tfocus::snapInBox(p, q);
    const TcoP grid = snapPoint(p);
    if (vx && vx->snapXGridPx != 0) out.x = grid.x;
    if (vx && vx->snapYGridPx != 0) out.y = grid.y;
    return out;
}

bool T2obj::snapToObject(T2obj* other, TcoP& out, const TcoP& delta, const TsnapTolerance& tolerance) {
    out = delta;
    if (!canSnapTo(other)) return false;
    bool snapped = false;
    double edgeX = 0;
    double edgeY = 0;
    bool edgeXSet = false;
    bool edgeYSet = false;
    if (tolerance.horizontal > 0.1 || tolerance.vertical > 0.1) {
        const TcoP mine = anchorPoint(0, 0);
        const TcoP theirs = other->anchorPoint(0, 0);
        edgeX = theirs.x - (mine.x + delta.x);
        edgeY = theirs.y - (mine.y + delta.y);
        edgeXSet = edgeYSet = true;
        if (tolerance.horizontal > std::fabs(edgeX)) {
            out.x = delta.x + edgeX;
            snapped = true;
        }
        if (tolerance.vertical > std::fabs(edgeY)) {
            out.y = delta.y + edgeY;
            snapped = true;
        }
    }
    if (tolerance.centre > 0.1) {
        const TcoP mine = anchorPoint(1, 1);
        const TcoP theirs = other->anchorPoint(1, 1);
        const double cx = theirs.x - (mine.x + delta.x);
        const double cy = theirs.y - (mine.y + delta.y);
        if (tolerance.centre > std::fabs(cx) && (!edgeXSet || std::fabs(cx) < std::fabs(edgeX))) {
            out.x = delta.x + cx;
            snapped = true;
        }
        if (tolerance.centre > std::fabs(cy) && (!edgeYSet || std::fabs(cy) < std::fabs(edgeY))) {
            out.y = delta.y + cy;
            snapped = true;
        }
    }
    return snapped;
}

bool T2obj::snapToOrigin(TcoP& p, double size) const {
    const double half = size / 2;
    const double x0 = p.x - half;
    if (x0 >= -0.4 * size && x0 <= 0.2 * size) p.x = half;
    const double y0 = p.y + half;
    if (y0 >= -0.2 * size && y0 <= 0.4 * size) {
        p.y = -half;
        return true;
    }
    return false;
}

bool T2obj::sideHits(TsideRecord& side, const TcoPointArray& points, int32_t index, double tolerance, uint8_t mode) {
    side.count = 0;
    if (index < 0 || hasTransform(false) || side.side > 3) return false;
    const double c = side.coordinate;
    switch (side.side) {
        case 0:
            if (left > c + tolerance) return false;
            break;
        case 1:
            if (top < c - tolerance) return false;
            break;
        case 2:
            if (right() < c - tolerance) return false;
            break;
        default:
            if (bottom() > c + tolerance) return false;
            break;
    }
    if (static_cast<size_t>(index) + 1 >= points.size()) return false;
    TcoP hit;
    if (!segmentCrossesLine(points[static_cast<size_t>(index)], points[static_cast<size_t>(index) + 1], c,
                            side.side == 1 || side.side == 3, mode, hit))
        return false;
    if (side.count < 10) side.points[side.count++] = hit;
    return true;
}

// ---- Layer order --------------------------------------------------------------------------------

namespace {

// Takes the object with its dependants out of the layer list and puts them back after target
// (at the front when target is nil and atFront, else at the end).
void relayerList(TLayer2& layers, const Tobjs& list, T2obj* target, bool atFront) {
    ++layers.renumberHold;
    layers.Tobjs::extractAll(list);
    if (target && layers.indexOf(target) >= 0)
        layers.Tobjs::insertListAfter(target, list);
    else if (atFront)
        layers.Tobjs::insertList(0, list);
    else
        layers.Tobjs::insertList(layers.count(), list);
    --layers.renumberHold;
    layers.renumberFrom(0);
}

// The last object, in layer order, of the holder with its dependants that are still in the layer.
T2obj* lastOfHolder(T2obj* holder, const Tobjs& moved) {
    std::unique_ptr<Tobjs> deps = holder->collectWithDependants();
    // Objects taken out of the layer were marked but not collected: their marks go.
    for (int32_t i = 0; i < moved.count(); ++i) static_cast<T2obj*>(moved.getItem(i))->collectMark = false;
    return deps->count() > 0 ? static_cast<T2obj*>(deps->last()) : holder;
}

}  // namespace

void T2obj::relayerNextTo(T2obj* other) {
    if (!other || other == this) return;
    TCSystem* cs = foc();
    if (!cs || !cs->layers) return;
    std::unique_ptr<Tobjs> list = collectWithDependants();
    if (list->contains(other)) return;
    cs->layers->moveListAfter(other, *list);
}

void T2obj::relayerAboveHolder() {
    TCSystem* cs = foc();
    if (!cs || !cs->layers || cs->layers->indexOf(this) < 0) return;
    std::unique_ptr<Tobjs> list = collectWithDependants();
    T2obj* h = holder();
    ++cs->layers->renumberHold;
    cs->layers->Tobjs::extractAll(*list);
    T2obj* target = h ? lastOfHolder(h, *list) : cs->layers->lastObj();
    --cs->layers->renumberHold;
    relayerList(*cs->layers, *list, target, false);
}

void T2obj::relayerToHolder() {
    TCSystem* cs = foc();
    if (!cs || !cs->layers || cs->layers->indexOf(this) < 0) return;
    std::unique_ptr<Tobjs> list = collectWithDependants();
    T2obj* h = holder();
    relayerList(*cs->layers, *list, h && !list->contains(h) ? h : nullptr, true);
}

void T2obj::layerJustAbove(T2obj* other) {
    TCSystem* cs = foc();
    if (other && other != this && cs && cs->layers) cs->layers->moveAfter(other, this);
}

void T2obj::layerJustBelow(T2obj* other) {
    TCSystem* cs = foc();
    if (other && other != this && cs && cs->layers) cs->layers->moveBefore(other, this);
}

double T2obj::rightEdge() { return right(); }
double T2obj::bottomEdge() { return bottom(); }
bool T2obj::keepsAspect() { return kindKeepsAspect() || !freeAspect; }
bool T2obj::kindKeepsAspect() { return true; }
double T2obj::outerLeft() const { return left - TvxSysBase::stdLen2; }
double T2obj::outerTop() const { return top + TvxSysBase::stdLen2; }
double T2obj::outerRight() const { return right() + TvxSysBase::stdLen2; }
double T2obj::outerBottom() const { return bottom() - TvxSysBase::stdLen2; }

}  // namespace trevix
