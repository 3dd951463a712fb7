// The connector's text in its box along the path: the segment it sits on, the chord along which
// the box is placed, the place of the box beside or on the line, and the gap it cuts into the
// line; the text turns with the chord.
#include "trevix/connectors/vxWr.h"

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/geometry/vxGeomBezier.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/text/vxQLabel.h"
#include "trevix/text/vxQuantity.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace trevix {

namespace {

constexpr double wrTextNaN = std::numeric_limits<double>::quiet_NaN();

bool wrTextValid(const TcoP& p) { return !std::isnan(p.x) && !std::isnan(p.y); }

double wrTextSegLength(const TPs& pts, int32_t i) {
    return std::hypot(pts.getX(i + 1) - pts.getX(i), pts.getY(i + 1) - pts.getY(i));
}

}  // namespace

TwrLabelPlacement wrPlaceLabel(const TwrLabelPlacement& request, const TcoP& a, const TcoP& b) {
    TwrLabelPlacement r = request;
    r.gapStart = r.gapEnd = TcoP{wrTextNaN, wrTextNaN};
    double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    TcoP u{1, 0};
    if (len > 0) u = TcoP{dx / len, dy / len};
    const TcoP n{-u.y, u.x};  // side A lies to the left of the chord
    const double t = request.kind % 4 == 1 || request.kind >= 16 ? 0.5 : std::clamp(request.position, 0.0, 1.0);
    const TcoP m{a.x + dx * t, a.y + dy * t};
    // A turned box reads along the chord, never upside down.
    double angle = 0;
    if (request.turned) {
        angle = std::atan2(u.y, u.x);
        if (angle > std::numbers::pi / 2 + 1e-9) angle -= std::numbers::pi;
        if (angle <= -std::numbers::pi / 2 + 1e-9) angle += std::numbers::pi;
    }
    const TcoP bu{std::cos(angle), std::sin(angle)};
    const TcoP bv{-bu.y, bu.x};
    const double hw = request.width / 2, hh = request.height / 2;
    // The box's half extent across and along the chord.
    const double across = std::fabs(hw * (bu.x * n.x + bu.y * n.y)) + std::fabs(hh * (bv.x * n.x + bv.y * n.y));
    const double along = std::fabs(hw * (bu.x * u.x + bu.y * u.y)) + std::fabs(hh * (bv.x * u.x + bv.y * u.y));
    TcoP c = m;
    if (request.side == 0) c = TcoP{m.x + n.x * (across + request.clearance), m.y + n.y * (across + request.clearance)};
    if (request.side == 1) c = TcoP{m.x - n.x * (across + request.clearance), m.y - n.y * (across + request.clearance)};
    // The box turns about its bottom-left corner.
    const TcoP bl{c.x - bu.x * hw - bv.x * hh, c.y - bu.y * hw - bv.y * hh};
    r.left = bl.x;
    r.top = bl.y + request.height;
    r.angle = angle;
    if (request.side == 2 && (request.width > 0 || request.height > 0) && len > 0) {
        const double reach = along + request.clearance / 2;
        const double s0 = std::max(0.0, t * len - reach), s1 = std::min(len, t * len + reach);
        r.gapStart = TcoP{a.x + u.x * s0, a.y + u.y * s0};
        r.gapEnd = TcoP{a.x + u.x * s1, a.y + u.y * s1};
    }
    return r;
}

double Twr::textClearance() const { return TvxSysBase::stdLen2 + 0.6 * (pen ? pen->width : 0); }

bool Twr::hasTextGap() const {
    const bool shown = (quantity && quantity->shown) || lengthLabel;
    return shown && labelAnchor.side == 2 && noGap == 0 && wrTextValid(gapStart) && wrTextValid(gapEnd);
}

void Twr::clearTextGap() {
    gapStart = gapEnd = TcoP{wrTextNaN, wrTextNaN};
    gapValid = false;
}

int32_t Twr::findLongSegment(bool fromStart, int32_t n) const {
    const int32_t last = lastSegIndex();
    if (last < 0) return 0;
    int32_t met = 0;
    for (int32_t k = 0; k <= last; ++k) {
        const int32_t i = fromStart ? k : last - k;
        if (wrTextSegLength(*points, i) >= TvxSysBase::stdLen3) ++met;
        if (met >= n) return i;
    }
    return fromStart ? last : 0;
}

int32_t Twr::labelSegmentIndex() const {
    const uint8_t kind = labelAnchor.kind;
    if (kind >= 4 && kind <= 7) return findLongSegment(true, 1);
    if (kind >= 8 && kind <= 11) return findLongSegment(false, 1);
    if (kind >= 12 && kind <= 15) {
        const int32_t k = labelAnchor.index;
        return findLongSegment(k > 0, std::abs(k) + 1);
    }
    int32_t best = 0;
    double bestLen = 0;
    for (int32_t i = 0; i <= lastSegIndex(); ++i) {
        const double l = wrTextSegLength(*points, i);
        if (l > bestLen) {
            bestLen = l;
            best = i;
        }
    }
    return best;
}

bool Twr::curveLabelChord(TcoP& p1, TcoP& p2) {
    pullEnds();
    try {
        TcoP p0, c1, c2, p3;
        curveControlPointsOf(p0, c1, c2, p3);
        const TcubicCoefficients k = bezierPowerCoefficients(p0, c1, c2, p3);
        double t = labelAnchor.kind % 4 == 1 ? 0.5 : std::clamp(labelAnchor.at, 0.0, 1.0);
        double t1 = t - 0.01, t2 = t + 0.01;
        if (t1 < 0) {
            t1 = 0;
            t2 = 0.02;
        }
        if (t2 > 1) {
            t1 = 0.98;
            t2 = 1;
        }
        p1 = evalCubicPoly(t1, k);
        p2 = evalCubicPoly(t2, k);
        // The chord through the curve's point, as long as the straight line between the ends.
        const TcoP m{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
        const double l = std::hypot(points->lastPoint().x - points->firstPoint().x,
                                    points->lastPoint().y - points->firstPoint().y) -
            std::fabs(startLeadLength()) - std::fabs(endLeadLength());
        const double dl = std::hypot(p2.x - p1.x, p2.y - p1.y);
        if (dl > 0) {
            const TcoP u{(p2.x - p1.x) / dl, (p2.y - p1.y) / dl};
            p1 = TcoP{m.x - u.x * l * t, m.y - u.y * l * t};
            p2 = TcoP{m.x + u.x * (l - l * t), m.y + u.y * (l - l * t)};
        }
    } catch (...) {
        restoreEnds();
        throw;
    }
    restoreEnds();
    return true;
}

void Twr::placeTextOnSegment(double x1, double y1, double x2, double y2) {
    if (!quantity) return;
    TwrLabelPlacement q;
    q.left = quantity->left;
    q.top = quantity->top;
    if (quantity->shown) {
        q.width = quantity->width;
        q.height = quantity->height;
    }
    // The turned length label, the symbol and the tick stand behind the text in the same box.
    if (isLengthLabelTurned()) {
        if (q.width != 0) q.width += TvxSysBase::stdLen4;
        q.width += lengthLabel->width();
        q.height = std::max(q.height, lengthLabel->height());
    }
    if (TboxPart* s = symbolBox()) q.height = std::max(q.height, s->height);
    if (TboxPart* t = tickBox()) q.height = std::max(q.height, t->height);
    q.kind = labelAnchor.kind;
    q.position = labelAnchor.at;
    q.side = labelAnchor.side;
    q.clearance = textClearance();
    q.turned = labelAnchor.flag;
    q.angle = labelAnchor.offset;
    const TwrLabelPlacement r = wrPlaceLabel(q, TcoP{x1, y1}, TcoP{x2, y2});
    quantity->left = r.left;
    quantity->top = r.top - r.height + quantity->height;
    labelAnchor.offset = r.angle;
    gapStart = r.gapStart;
    gapEnd = r.gapEnd;
    gapValid = wrTextValid(gapStart) && wrTextValid(gapEnd);
}

void Twr::placeText() {
    if (!quantity || !points || points->count() < 2) return;
    TcoP a, b;
    if (routing == 0 && lineStyle == 2) {
        curveLabelChord(a, b);
    } else if (routing == 0) {
        pullEnds();
        a = points->firstPoint();
        b = points->lastPoint();
        restoreEnds();
    } else {
        const uint8_t wasReversed = reversed;
        reversed = 0;
        const int32_t i = labelSegmentIndex();
        // The first and the last segment end where the line is drawn.
        const bool lock = i == 0 || i == lastSegIndex();
        if (lock) pullEnds();
        a = TcoP{points->getX(i), points->getY(i)};
        b = TcoP{points->getX(i + 1), points->getY(i + 1)};
        if (lock) restoreEnds();
        reversed = wasReversed;
    }
    placeTextOnSegment(a.x, a.y, b.x, b.y);
}

void Twr::u_localize_AT(T2AT& at, const TlocalizePurpose& purpose) {
    if (purpose.code == 457 && quantity) {
        at.rotateAt(quantity->left, quantity->bottom(), partsAngle());
        return;
    }
    T2obj::u_localize_AT(at, purpose);
}

void Twr::inTextTransform(TvxCanvas& canvas, bool turned, const std::function<void()>& paint) {
    if (turned) canvas.localizeAT(this, 457);
    try {
        paint();
    } catch (...) {
        if (turned) canvas.restoreAT();
        throw;
    }
    if (turned) canvas.restoreAT();
}

void Twr::drawQ(TvxCanvas& canvas) {
    if (!qVisible()) return;
    inTextTransform(canvas, true, [&] {
        if (labelFace) {
            const TcoRect box = quantity->boundsRect();
            canvas.setFaceForRect(*labelFace, box, false);
            canvas.fillRect(box);
        }
        quantity->drawPart(canvas);
    });
}

}  // namespace trevix
