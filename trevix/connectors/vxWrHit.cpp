// Hit tests and the box of a connector. A click counts on the line within the hit radius; an
// object at either end takes a click inside it away from the line unless that object is large
// or the click lies right at the connector's end.
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/connectors/vxWr.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/core/vxPenEffects.h"
#include "trevix/canvas/vxCanvas.h"
#include "trevix/text/vxQLabel.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/geometry/vxGeomHit.h"
#include "trevix/geometry/vxGeomRect.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/geometry/vx2AT.h"

#include <algorithm>
#include <cmath>

namespace trevix {

namespace {

constexpr double wrMinHitRadius = 150;  // 1 mm

TcoPointArray wrPointsOf(const TPs& ps) { return TcoPointArray(ps.points.begin(), ps.points.begin() + ps.count()); }

}  // namespace

double Twr::hitRadius() const { return std::max(pen ? pen->width / 2 : 0.0, wrMinHitRadius); }

bool Twr::acceptsHit() {
    if (mode == modeDrawingNew1 || mode == modeDrawingNew2) return false;
    return T2obj::acceptsHit();
}

bool Twr::hitLine(const TcoP& p) {
    const double r = hitRadius();
    if (!(left - r <= p.x && p.x <= left + width + r && top - height - r <= p.y && p.y <= top + r)) return false;
    const bool styled = lineStyle == 1 || lineStyle == 2 || lineStyle == 3;
    const TPs& path = styled && shapePts && shapePts->count() > 0 ? *shapePts : *points;
    if (path.count() == 0) return false;
    if (path.count() == 1) return std::hypot(p.x - path.getX(0), p.y - path.getY(0)) <= r;
    int32_t i = -1;
    return nearestPolylineSegment(wrPointsOf(path), false, i, p.x, p.y, r);
}

bool Twr::isLengthLabelTurned() const { return lengthLabel && lengthLabel->anchor.kind == 16; }

bool Twr::hitLengthLabel(TSL& signal) {
    if (!lengthLabel) return false;
    const bool turned = isLengthLabelTurned();
    if (turned) signal.localizeATFor(this, 457);
    const bool hit = lengthLabel->hitTest(signal);
    if (turned) signal.restoreAT();
    if (hit) signal.hitCode = hitLengthLabelCode;
    return hit;
}

void Twr::drawLengthLabel(TvxCanvas& canvas) {
    if (!lengthLabel) return;
    const bool turned = isLengthLabelTurned();
    inTextTransform(canvas, turned, [&] { lengthLabel->draw(canvas); });
}

bool Twr::hitParts(TSL& signal) {
    if (hitPartsBeforeLine(signal)) return true;
    if (!hitLine(signal.local)) return false;
    signal.hitCode = hitLineCode;
    return true;
}

bool Twr::hitPartsBeforeLine(TSL& signal) {
    // The symbol and the tick turn with the text.
    const auto partHit = [&](TboxPart* part, int32_t code) {
        if (!part) return false;
        signal.localizeATFor(this, 457);
        const TcoP q = signal.local;
        signal.restoreAT();
        const TcoRect r = part->boundsRect();
        if (q.x < r.left || q.x > r.right || q.y > r.top || q.y < r.bottom) return false;
        signal.hitCode = code;
        return true;
    };
    if (partHit(symbolBox(), hitSymbolCode) || partHit(tickBox(), hitTickCode)) return true;
    // The link handle stands behind the text, so its band turns with it too.
    if (handleBox.valid) {
        T2AT at;
        u_localize_AT(at, TlocalizePurpose{457});
        TcoP q;
        at.inverseTransformXY(signal.local.x, signal.local.y, q.x, q.y);
        const TcoP world = signal.world;
        signal.world = q;
        const bool onBand = hitHandleArea(signal);
        signal.world = world;
        if (onBand) return true;
    }
    if (hitLengthLabel(signal)) return true;
    if (hitQ(signal)) return true;
    const TcoP p = signal.local;
    for (const TLineArrow* a : {startArrow.get(), endArrow.get()})
        if (TLineArrow::hasHead(a) && a->hitTest(p.x, p.y)) {
            signal.hitCode = hitLineCode;
            return true;
        }
    return false;
}

bool Twr::endClaimsPoint(T2obj* obj, const TcoP& endPoint, const TcoP& p) const {
    if (!obj || !obj->containsPoint(p.x, p.y)) return false;
    const int32_t id = obj->u_classid();
    if (id == classId::knot || id == classId::lineKnot) return true;
    const double side = std::min(obj->width, obj->height);
    if (side > 4 * hitRadius()) return false;
    return std::hypot(p.x - endPoint.x, p.y - endPoint.y) >= 0.1 * side;
}

bool Twr::hitTest(TSL& signal) {
    signal.hitObject = this;
    if (!hitParts(signal)) {
        signal.hitObject = nullptr;
        return false;
    }
    const TcoP p = signal.local;
    if (endClaimsPoint(startObj(), startPt(), p) || endClaimsPoint(endObj(), endPt(), p)) {
        signal.hitObject = nullptr;
        return false;
    }
    return true;
}

void Twr::readBox(TvxFile& f) {
    if (f.version >= boxVersion) {
        T2obj::readBox(f);
        return;
    }
    f.readInt32(layerIndex);
    width = 0;
}

void Twr::recalc() {
    if (!dirty) return;
    placeText();
    // The parts' sizes decide the box the text is placed in.
    relayoutParts();
    placeText();
    placeSymbolAndTick(true);
    recalcBounds();
}

void Twr::recalcBounds() {
    if (!points || points->count() == 0) return;
    TcoRect box;
    coRectAddPoint(box, startPt());
    coRectAddPoint(box, endPt());
    pullEnds();
    try {
        TPs& path = displayPath();
        TcoRect stroke;
        path.strokeBounds(false, stroke, pen ? pen->width : 0);
        if (stroke.valid) coRectUnion(box, stroke);
    } catch (...) {
        restoreEnds();
        throw;
    }
    restoreEnds();
    for (const TLineArrow* a : {startArrow.get(), endArrow.get()})
        if (TLineArrow::hasHead(a)) coRectUnion(box, a->bounds());
    if (qVisible() || lengthLabel) {
        T2AT at;
        u_localize_AT(at, TlocalizePurpose{457});
        const auto addTurned = [&](TcoRect r, bool turned) {
            if (!r.valid && r.left == r.right) return;
            if (!turned) {
                coRectUnion(box, TcoRect{r.left, r.top, r.right, r.bottom, true});
                return;
            }
            for (const TcoP& c : {TcoP{r.left, r.top}, TcoP{r.right, r.top}, TcoP{r.left, r.bottom}, TcoP{r.right, r.bottom}})
                coRectAddPoint(box, at.transformPoint(c));
        };
        if (qVisible()) addTurned(quantity->boundsRect(), true);
        if (lengthLabel) addTurned(lengthLabel->boundsRect(), isLengthLabelDrawnTurned());
    }
    // The symbol and the tick stand behind the text and are drawn there: the box holds them.
    for (TboxPart* part : {symbolBox(), tickBox()}) {
        if (!part) continue;
        T2AT at;
        u_localize_AT(at, TlocalizePurpose{457});
        const TcoRect r = part->boundsRect();
        for (const TcoP& c : {TcoP{r.left, r.top}, TcoP{r.right, r.top}, TcoP{r.left, r.bottom}, TcoP{r.right, r.bottom}})
            coRectAddPoint(box, at.transformPoint(c));
    }
    setFromRect(box);
    dirty = false;
}

bool Twr::canMove(bool tell) { return T2obj::canMove(tell) && bothFree(); }

bool Twr::canSnapTo(T2obj* other) {
    if (!other) return false;
    const int32_t id = other->u_classid();
    if (!other->isConnector() && id != classId::knot && id != classId::lineKnot) return false;
    return T2obj::canSnapTo(other);
}

void Twr::relayerAboveHolder() {
    if (bothFree()) {
        T2obj::relayerAboveHolder();
        return;
    }
    TCSystem* cs = foc();
    if (!cs || !cs->layers) return;
    TLayer2& layers = *cs->layers;
    const int32_t at = layers.indexOf(this);
    if (at < 0) return;
    T2obj* a = startObj();
    T2obj* b = endObj();
    const int32_t ai = a ? layers.indexOf(a) : -1;
    const int32_t bi = b ? layers.indexOf(b) : -1;
    T2obj* ref = ai >= bi ? a : b;
    for (int32_t i = layers.count() - 1; i >= 0; --i) {
        T2obj* o = layers.obj(i);
        if (o == this) break;
        auto* other = dynamic_cast<Twr*>(o);
        if (other && ((a && other->attachedTo(a)) || (b && other->attachedTo(b)))) {
            ref = other;
            break;
        }
    }
    if (ref && at < layers.indexOf(ref)) layers.moveAfter(ref, this);
}

void Twr::sendToBack() {
    TCSystem* cs = foc();
    if (!cs || !cs->layers) return;
    TLayer2& layers = *cs->layers;
    const int32_t at = layers.indexOf(this);
    if (at < 0) return;
    if (bothFree()) {
        if (T2obj* h = holder()) {
            const int32_t hi = layers.indexOf(h);
            if (hi >= 0 && at > hi + 1) layers.moveAfter(h, this);
        } else if (at > 0) {
            layers.moveBefore(layers.obj(0), this);
        }
        return;
    }
    T2obj* a = startObj();
    T2obj* b = endObj();
    const int32_t ai = a ? layers.indexOf(a) : -1;
    const int32_t bi = b ? layers.indexOf(b) : -1;
    T2obj* upper = ai >= bi ? a : b;
    T2obj* lower = ai >= bi ? b : a;
    for (T2obj* ref : {upper, lower}) {
        const int32_t ri = ref ? layers.indexOf(ref) : -1;
        if (ri < 0) continue;
        if (at > ri + 1) {
            layers.moveAfter(ref, this);
            return;
        }
        if (at == ri + 1) {
            layers.moveBefore(ref, this);
            return;
        }
    }
}

}  // namespace trevix

namespace trevix {

TcoP Twr::anchorPoint(uint8_t, uint8_t) { return points->count() > 0 ? points->firstPoint() : TcoP{left, top}; }

void Twr::restack() {
    TCSystem* cs = foc();
    if (!cs || !cs->layers || bothFree()) return;
    TLayer2& layers = *cs->layers;
    const int32_t at = layers.indexOf(this);
    if (at < 0) return;
    // A taper runs from the object at its wide end: the connector goes just below that object.
    auto* taper = penEffects ? static_cast<TpenEffectTaper*>(penEffects->find(TpenEffectTaper::id)) : nullptr;
    if (taper && !taper->isCallout()) {
        const uint8_t e = static_cast<uint8_t>(taper->end());
        if ((e == 0 ? startLeadMode : endLeadMode) == 0) {
            T2obj* o = objOf(e);
            const int32_t oi = o ? layers.indexOf(o) : -1;
            if (oi >= 0 && oi < at) layers.moveBefore(o, this);
            return;
        }
    }
    T2obj* upper = upperEndObj();
    const int32_t ui = upper ? layers.indexOf(upper) : -1;
    if (ui >= 0 && ui < at) layers.moveAfter(upper, this);
}

}  // namespace trevix
