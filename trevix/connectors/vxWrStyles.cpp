// Line styles of a connector: plain, rounded or chamfered corners on a step route, and the curve
// of a straight connector with its stored shape.
#include "trevix/connectors/vxWr.h"

#include "trevix/core/vxPenEffects.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/geometry/vxCurvePresets.h"
#include "trevix/geometry/vxGeomHit.h"
#include "trevix/geometry/vxPointList.h"

#include <cmath>
#include <numbers>

namespace trevix {

namespace {

constexpr double pi = std::numbers::pi;

// The bit of curveFlags that asks the next control-point computation to decide the side again.
constexpr uint8_t curveRedecide = 0x80;

TwrCurveShape defaultCurveShape(bool tapered) {
    TwrCurveShape s;
    s.swingLength = 0.25f;
    s.swingAngle = static_cast<float>(tapered ? pi / 20 : pi / 10);
    s.bulgeLength = 0.22f;
    s.bulgeAngle = static_cast<float>(tapered ? pi / 20 : pi / 10);
    s.asymmetric = 0;
    s.loopLength = static_cast<float>(TvxSysBase::unitsPerCm);
    s.loopAngle = static_cast<float>(0.3 * pi);
    s.stepsLoopAngle = 0;
    return s;
}

bool isZero7(double x) { return std::fabs(x) < 1e-7; }

}  // namespace

void Twr::setLineStyle(uint8_t style, bool reset) {
    lineStyle = 0;
    shapePts.reset();
    dirty = true;
    if (reset) {
        curveSide = 0;
        curveFlags = 1;
        curveShape = TwrCurveShape{};
        cornerRadius = 0;
    }
    if (routing == 1 && (style == 1 || style == 3)) {
        lineStyle = style;
        if (reset) cornerRadius = TvxSysBase::unitsPerMm * 3.5;
    } else if (routing == 0 && style == 2) {
        lineStyle = style;
        if (reset) initCurveShape(0);
    }
}

bool Twr::hasTaper() const { return penEffects && penEffects->find(TpenEffectTaper::id) != nullptr; }

void Twr::initCurveShape(uint8_t side) {
    curveSide = side;
    curveFlags = 1;
    curveShape = defaultCurveShape(hasTaper());
}

void Twr::setCurveSide(uint8_t side) {
    if (lineStyle == 2) {
        curveSide = side;
        shapePts.reset();
        return;
    }
    setLineStyle(2, true);
    if (lineStyle == 2) initCurveShape(side);
}

void Twr::flipCurveSide() {
    if (curveSide == 1)
        curveSide = 2;
    else if (curveSide == 2)
        curveSide = 1;
}

void Twr::readCurve(TvxFile& f) {
    f.readByte(curveSide);
    if (f.version < curveRecordVersion || f.curveSideOnly) {
        // Older docs stored only the side: the curve takes the plain defaults and decides its
        // side again the first time it is drawn.
        curveFlags = curveRedecide | 1;
        curveShape = defaultCurveShape(false);
        return;
    }
    f.readFields(curveFlags, curveShape.swingLength, curveShape.swingAngle, curveShape.bulgeLength,
                 curveShape.bulgeAngle, curveShape.asymmetric, curveShape.loopLength, curveShape.loopAngle);
}

// Always the whole record: a doc names the current format in its header whatever the file's
// version field says while it is written, and its reader reads what that format holds.
void Twr::writeCurve(TvxFile& f) const {
    f.writeByte(curveSide);
    f.writeFields(curveFlags, curveShape.swingLength, curveShape.swingAngle, curveShape.bulgeLength,
                  curveShape.bulgeAngle, curveShape.asymmetric, curveShape.loopLength, curveShape.loopAngle);
}

// ---- the curve's control points -----------------------------------------------------------------

uint8_t Twr::curveStartSide(const TcoP& s, const TcoP& e) const {
    if (TwConn* c = connOf(0)) return c->sideOf();
    return static_cast<uint8_t>(pointSector(s, e.x, e.y) + 1);
}

uint8_t Twr::curveEndSide(const TcoP& s, const TcoP& e) const {
    if (TwConn* c = connOf(1)) return c->sideOf();
    return static_cast<uint8_t>(pointSector(e, s.x, s.y) + 1);
}

namespace {

struct TcurveLegs {
    double l1 = 0, l2 = 0, a1 = 0, a2 = 0;
    uint8_t kind = 1;
};

TcurveLegs loopLegs(const TwrCurveShape& c, double s) {
    return {c.loopLength, c.loopLength, s * c.loopAngle, -s * c.loopAngle, 2};
}

TcurveLegs swingLegs(const TwrCurveShape& c, double s, double g, double dist) {
    TcurveLegs r{c.swingLength * dist, c.swingLength * dist, s * c.swingAngle, s * c.swingAngle, 0};
    const double lim = std::fabs(0.9 * g);
    if (std::fabs(r.a1) > lim) r.a1 = std::copysign(lim, r.a1);
    if (std::fabs(r.a2) > lim) r.a2 = std::copysign(lim, r.a2);
    return r;
}

TcurveLegs bulgeLegs(const TwrCurveShape& c, double s, double g, const TcoP& S, const TcoP& E, double dist) {
    const double h = pi / 2 - std::fabs(g);
    TcurveLegs r;
    r.kind = 1;
    if (!c.asymmetric) {
        r.l1 = r.l2 = c.bulgeLength * dist;
        r.a1 = s * c.bulgeAngle;
        r.a2 = -s * c.bulgeAngle;
    } else {
        const double dx = std::fabs(S.x - E.x);
        const double dy = std::fabs(S.y - E.y);
        const double big = std::max(dx, dy);
        const double small = std::min(dx, dy);
        if (std::fabs(g) <= std::fabs(h)) {
            r.l1 = big * c.bulgeLength;
            r.l2 = small * c.bulgeLength;
        } else {
            r.l1 = small * c.bulgeLength;
            r.l2 = big * c.bulgeLength;
        }
        r.a1 = g * s * c.bulgeAngle;
        r.a2 = h * -s * c.bulgeAngle;
    }
    if (g < std::fabs(r.a1)) r.a1 = std::copysign(g, r.a1);
    if (h < std::fabs(r.a2)) r.a2 = std::copysign(h, r.a2);
    return r;
}

// The point at distance len from a toward b, turned about a by angle.
TcoP legPoint(const TcoP& a, const TcoP& b, double len, double angle) {
    const double d = std::hypot(b.x - a.x, b.y - a.y);
    if (d == 0) return a;
    const double ux = (b.x - a.x) / d;
    const double uy = (b.y - a.y) / d;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {a.x + len * (ux * c - uy * s), a.y + len * (ux * s + uy * c)};
}

// A control point beyond the rectangle of S and E is pulled back along the line from its end
// point onto the rectangle's edge.
TcoP clampToBox(const TcoP& from, const TcoP& p, const TcoP& S, const TcoP& E) {
    const double l = std::min(S.x, E.x), r = std::max(S.x, E.x);
    const double b = std::min(S.y, E.y), t = std::max(S.y, E.y);
    double f = 1;
    auto limit = [&](double v0, double v1, double lo, double hi) {
        const double d = v1 - v0;
        if (v1 > hi && d != 0) f = std::min(f, (hi - v0) / d);
        if (v1 < lo && d != 0) f = std::min(f, (lo - v0) / d);
    };
    limit(from.x, p.x, l, r);
    limit(from.y, p.y, b, t);
    f = std::max(f, 0.0);
    return {from.x + (p.x - from.x) * f, from.y + (p.y - from.y) * f};
}

}  // namespace

uint8_t Twr::curveControlPoints(const TcoP& S, const TcoP& E, TcoP& p0, TcoP& c1, TcoP& c2, TcoP& p3) {
    p0 = S;
    p3 = E;
    c1 = S;
    c2 = E;
    if (isZero7(S.x - E.x) && isZero7(S.y - E.y)) return 1;
    const double dist = std::hypot(E.x - S.x, E.y - S.y);
    double angle = std::atan2(E.y - S.y, E.x - S.x);
    if (angle < 0) angle += 2 * pi;
    const double angleP = isZero7(angle) ? 2 * pi : angle;
    const uint8_t ss = curveStartSide(S, E);
    const uint8_t es = curveEndSide(S, E);
    const bool redecide = (curveFlags & curveRedecide) != 0;
    const TwrCurveShape& c = curveShape;
    auto hasArrowAt = [&](bool startEnd) { return startEnd ? startArrow != nullptr : endArrow != nullptr; };
    TcurveLegs legs{0, 0, 0, 0, 1};
    bool any = true;
    auto cv = [&] { return curveSide == 1 ? 1.0 : -1.0; };
    switch (ss * 10 + es) {
    case 11: legs = loopLegs(c, S.y > E.y ? -1 : 1); break;
    case 22: legs = loopLegs(c, S.y >= E.y ? 1 : -1); break;
    case 33: legs = loopLegs(c, E.x < S.x ? -1 : 1); break;
    case 44: legs = loopLegs(c, E.x <= S.x ? 1 : -1); break;
    case 12:
        if (!(E.x < S.x && S.y != E.y)) { any = false; break; }
        // The start lies right of the end here: the left end is the end point.
        if (redecide && hasArrowAt(false) && !hasArrowAt(true)) flipCurveSide();
        if (curveSide == 0)
            legs = swingLegs(c, S.y > E.y ? -1 : 1, angle - pi, dist);
        else if (S.y > E.y)
            legs = bulgeLegs(c, -cv(), cv() < 0 ? 3 * pi / 2 - angle : angle - pi, S, E, dist);
        else
            legs = bulgeLegs(c, cv(), cv() < 0 ? angle - pi / 2 : pi - angle, S, E, dist);
        break;
    case 13:
        if (E.x < S.x && E.y < S.y) legs = bulgeLegs(c, -1, angle - pi, S, E, dist); else any = false;
        break;
    case 14:
        if (E.x < S.x && S.y < E.y) legs = bulgeLegs(c, 1, pi - angle, S, E, dist); else any = false;
        break;
    case 21:
        if (!(E.x > S.x && S.y != E.y)) { any = false; break; }
        if (redecide) flipCurveSide();
        if (curveSide == 0)
            legs = S.y > E.y ? swingLegs(c, 1, 2 * pi - angleP, dist) : swingLegs(c, -1, angle, dist);
        else if (S.y > E.y)
            legs = bulgeLegs(c, cv(), cv() < 0 ? angle - 3 * pi / 2 : 2 * pi - angleP, S, E, dist);
        else
            legs = bulgeLegs(c, -cv(), cv() < 0 ? pi / 2 - angle : angle, S, E, dist);
        break;
    case 23:
        if (E.x > S.x && S.y > E.y) legs = bulgeLegs(c, 1, 2 * pi - angleP, S, E, dist); else any = false;
        break;
    case 24:
        if (E.x > S.x && S.y < E.y) legs = bulgeLegs(c, -1, angle, S, E, dist); else any = false;
        break;
    case 31:
        if (E.x > S.x && S.y < E.y) legs = bulgeLegs(c, 1, pi / 2 - angle, S, E, dist); else any = false;
        break;
    case 32:
        if (E.x < S.x && S.y < E.y) legs = bulgeLegs(c, -1, angle - pi / 2, S, E, dist); else any = false;
        break;
    case 34:
        if (!(E.x != S.x && S.y < E.y)) { any = false; break; }
        // The start sits at the bottom here, the end at the top.
        if (redecide && (!hasArrowAt(false) || hasArrowAt(true))) flipCurveSide();
        if (curveSide == 0)
            legs = swingLegs(c, E.x < S.x ? -1 : 1, angle - pi / 2, dist);
        else if (E.x < S.x)
            legs = bulgeLegs(c, cv(), cv() < 0 ? angle - pi / 2 : pi - angle, S, E, dist);
        else
            legs = bulgeLegs(c, -cv(), cv() < 0 ? pi / 2 - angle : angle, S, E, dist);
        break;
    case 41:
        if (E.x > S.x && S.y > E.y) legs = bulgeLegs(c, -1, angle - 3 * pi / 2, S, E, dist); else any = false;
        break;
    case 42:
        if (E.x < S.x && S.y > E.y) legs = bulgeLegs(c, 1, 3 * pi / 2 - angle, S, E, dist); else any = false;
        break;
    case 43:
        if (!(E.x != S.x && S.y > E.y)) { any = false; break; }
        if (curveSide == 0)
            legs = swingLegs(c, E.x <= S.x ? 1 : -1, 3 * pi / 2 - angle, dist);
        else if (E.x < S.x)
            legs = bulgeLegs(c, -cv(), cv() < 0 ? 3 * pi / 2 - angle : angle - pi, S, E, dist);
        else
            legs = bulgeLegs(c, cv(), cv() < 0 ? angle - 3 * pi / 2 : 2 * pi - angleP, S, E, dist);
        break;
    default: any = false;
    }
    curveFlags = static_cast<uint8_t>(curveFlags & ~curveRedecide);
    if (!any) return 1;
    const uint8_t kind = legs.kind;
    bool moved1 = false, moved2 = false;
    if (!isZero7(legs.l1) && !isZero7(legs.a1)) {
        c1 = legPoint(S, E, legs.l1, legs.a1);
        moved1 = true;
    }
    if (!isZero7(legs.l2) && !isZero7(legs.a2)) {
        c2 = legPoint(E, S, legs.l2, legs.a2);
        moved2 = true;
    }
    if (kind != 2) {
        if (moved1) c1 = clampToBox(S, c1, S, E);
        if (moved2) c2 = clampToBox(E, c2, S, E);
    }
    return kind;
}

uint8_t Twr::curveControlPointsOf(TcoP& p0, TcoP& c1, TcoP& c2, TcoP& p3) {
    if (points->count() == 0) return 1;
    return curveControlPoints(points->firstPoint(), points->lastPoint(), p0, c1, c2, p3);
}

// ---- the curve keys ---------------------------------------------------------------------------

namespace {

// The curve shape as the preset tables see it: swing, bulge and loop are their groups 0, 1, 2.
TwrCurveParams presetParamsOf(const TwrCurveShape& c) {
    TwrCurveParams r;
    r.ratio0 = c.swingLength;
    r.angle0 = c.swingAngle;
    r.ratio1 = c.bulgeLength;
    r.angle1 = c.bulgeAngle;
    r.raw1 = c.asymmetric != 0;
    r.length2 = c.loopLength;
    r.angle2 = c.loopAngle;
    r.mode2 = c.stepsLoopAngle;
    return r;
}

TwrCurveShape curveShapeOf(const TwrCurveParams& r) {
    TwrCurveShape c;
    c.swingLength = r.ratio0;
    c.swingAngle = r.angle0;
    c.bulgeLength = r.ratio1;
    c.bulgeAngle = r.angle1;
    c.asymmetric = r.raw1 ? 1 : 0;
    c.loopLength = r.length2;
    c.loopAngle = r.angle2;
    c.stepsLoopAngle = r.mode2;
    return c;
}

// The last step a search for the current step looks at.
constexpr int32_t lastCurveStep = 60;

}  // namespace

bool Twr::curveKeysAllowed() {
    if (u_classid() != classId::connector) return false;
    const auto* taper =
        penEffects ? dynamic_cast<const TpenEffectTaper*>(penEffects->find(TpenEffectTaper::id)) : nullptr;
    return !taper || !taper->isCallout();
}

bool Twr::stepCurve(char16_t ch) {
    // Only a straight connector is drawn as a curve.
    if (routing != 0 || (ch != u'+' && ch != u'-')) return false;
    const bool up = ch == u'+';
    TcoP p0, c1, c2, p3;
    const int32_t kind = curveControlPointsOf(p0, c1, c2, p3);
    const TwrCurveParams params = presetParamsOf(curveShape);
    if (lineStyle != 2 && curveParamPairHasZeroOther(TwrCurveParamPair{params, params}, kind)) {
        if (!up) return false;
        setLineStyle(2, true);
        return true;
    }
    const TwrCurveShape before = curveShape;
    const int32_t current = curvePresetIndex(params, kind, lastCurveStep);
    int32_t step = current >= 0 ? current : (up ? -1 : lastCurveStep + 1);
    for (;;) {
        step += up ? 1 : -1;
        TwrCurveParams next = params;
        if (step < 0 || step > lastCurveStep || !applyCurvePreset(next, kind, step)) {
            curveShape = before;
            return false;
        }
        curveShape = curveShapeOf(next);
        TcoP q0, d1, d2, q3;
        curveControlPointsOf(q0, d1, d2, q3);
        const auto moved = [](const TcoP& a, const TcoP& b) { return !isZero7(a.x - b.x) || !isZero7(a.y - b.y); };
        if (moved(d1, c1) || moved(d2, c2)) {
            setLineStyle(curveGroupHasZero(next, kind) ? 0 : 2, false);
            return true;
        }
    }
}

void Twr::toggleCurveEdit() {
    TcoP p0, c1, c2, p3;
    const uint8_t kind = curveControlPointsOf(p0, c1, c2, p3);
    TwrCurveParams params = presetParamsOf(curveShape);
    if (kind == 1) {
        toggleCurveGroup1Scaling(params);
        curveShape = curveShapeOf(params);
        shapePts.reset();
        changed();
    } else if (kind == 2) {
        toggleCurveGroup2Mode(params);
        curveShape.stepsLoopAngle = params.mode2;
    }
    showCurveStatus();
}

void Twr::showCurveStatus() {
    TcoP p0, c1, c2, p3;
    switch (curveControlPointsOf(p0, c1, c2, p3)) {
    case 1: return showStatus(curveShape.asymmetric ? "F6 (Asy => Sy)" : "F6 (Sy => Asy)", 0);
    case 2:
        return showStatus(curveShape.stepsLoopAngle ? "Change bulge, F6 for height" : "Change height, F6 for bulge", 0);
    default: return clearStatus();
    }
}

}  // namespace trevix
