// Connectors on a panel with a tab title: the outline is the tab and the body below its
// shoulder, six segments. Attachments keep their places as shares of the panel's box; this file
// turns the points on the segments into such shares and back when the title mode changes.
#include <algorithm>
#include <cmath>
#include <memory>

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxWConns.h"
#include "trevix/tables/vxOsPanel.h"

namespace trevix {

namespace {

constexpr double panelTabEps = 1e-6;
constexpr Tcolor32 panelTabDotGrey = 0xFF808080;
constexpr Tcolor32 panelTabHighlight = 0x40808080;

// The side through which a connector leaves each segment (2 to 7): up from the shoulder, left
// from the tab's side, up from the tab's top, right, down, left.
uint8_t leavingSideOfSegment(uint8_t side) {
    switch (side) {
        case 2:
        case 4: return 3;
        case 3:
        case 7: return 1;
        case 5: return 2;
        default: return 4;
    }
}

TcoP nearestOnSegment(const TcoP& p, const TcoP& a, const TcoP& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return {a.x + t * dx, a.y + t * dy};
}

// Where the segments p-q and a-b cross; false when they do not.
bool segmentsCross(const TcoP& p, const TcoP& q, const TcoP& a, const TcoP& b, TcoP& at) {
    const double rx = q.x - p.x, ry = q.y - p.y, sx = b.x - a.x, sy = b.y - a.y;
    const double d = rx * sy - ry * sx;
    if (std::fabs(d) < 1e-12) return false;
    const double t = ((a.x - p.x) * sy - (a.y - p.y) * sx) / d;
    const double u = ((a.x - p.x) * ry - (a.y - p.y) * rx) / d;
    if (t < -panelTabEps || t > 1 + panelTabEps || u < -panelTabEps || u > 1 + panelTabEps) return false;
    at = {p.x + t * rx, p.y + t * ry};
    return true;
}

}  // namespace

double TosPanel::shoulderY() const { return inner.top + innerPenWidth(); }

void TosPanel::tabSegment(uint8_t side, TcoP& from, TcoP& to) {
    const double l = left, t = top, r = left + width, b = top - height;
    const double tl = tabLeft(), sy = shoulderY();
    switch (side) {
        case 2: from = {l, sy}, to = {tl, sy}; break;
        case 3: from = {tl, t}, to = {tl, sy}; break;
        case 4: from = {tl, t}, to = {r, t}; break;
        case 5: from = {r, t}, to = {r, b}; break;
        case 6: from = {l, b}, to = {r, b}; break;
        default: from = {l, sy}, to = {l, b}; break;
    }
}

bool TosPanel::hitOutlinePoint(TSL& sl) {
    if (effectiveTitleMode() != titleTab) return TosTree::hitOutlinePoint(sl);
    const double r = TwConn::stdRadius / meanScale();
    const TcoP p = unmapPoint(sl.world);
    const double b = top - height;
    if (p.x < left - 2 * r || p.x > left + width + 2 * r || p.y > top + 2 * r || p.y < b - 2 * r) return false;
    for (uint8_t side = 2; side <= 7; ++side) {
        TcoP a, e;
        tabSegment(side, a, e);
        const TcoP q = nearestOnSegment(p, a, e);
        if (std::hypot(p.x - q.x, p.y - q.y) > 2 * r) continue;
        connTarget = std::make_unique<TwConnInfo>();
        connTarget->setAt(this, q, 0, leavingSideOfSegment(side));
        sl.hitCode = hitTabOutline;
        return true;
    }
    return false;
}

std::unique_ptr<TwConnInfo> TosPanel::connectionPointToward(const TcoP& point) {
    if (effectiveTitleMode() != titleTab) return TosTree::connectionPointToward(point);
    const TcoP p = unmapPoint(point);
    const TcoP c{left + width / 2, top - height / 2};
    for (uint8_t side : {4, 3, 5, 6, 7, 2}) {
        TcoP a, e, at;
        tabSegment(static_cast<uint8_t>(side), a, e);
        if (!segmentsCross(p, c, a, e, at)) continue;
        auto info = std::make_unique<TwConnInfo>();
        info->setAt(this, at, 0, leavingSideOfSegment(static_cast<uint8_t>(side)));
        return info;
    }
    return TosTree::connectionPointToward(point);
}

// Leaving the tab: a point on the shoulder goes up to the top edge, one on the tab's left side
// to the left edge just below the top. Entering it: each point goes onto the segment of its
// sector around the box's centre. Ports first, then the connector ends.
void TosPanel::convertTabAttachments(bool intoTab) {
    const double l = left, t = top, r = left + width, b = top - height;
    if (width <= 0 || height <= 0) return;
    const double tl = tabLeft(), sy = shoulderY();
    if (intoTab) {
        const double caption = qVisible() ? quantity->width : 0.0;
        if (l > r - 2 * (outerPenWidth() + headerGap()) - caption) return;
    }
    // Moves a point of the box; answers the side through which a connector now leaves it.
    auto convert = [&](TcoP& p) -> uint8_t {
        if (!intoTab) {
            if (std::fabs(p.y - sy) < panelTabEps && p.x <= tl + panelTabEps && p.y < t - panelTabEps) p.y = t;
            else if (std::fabs(p.x - tl) < panelTabEps && p.x > l + panelTabEps && p.y >= sy - panelTabEps)
                p = {l, b + 0.99 * (t - b)};
            return 0;
        }
        const double dx = (p.x - l) / (r - l) - 0.5, dy = (p.y - b) / (t - b) - 0.5;
        if (std::fabs(dx) >= std::fabs(dy)) {
            if (dx < 0) {
                const double side = sy - b;
                const double share = side > 0 ? std::min((p.y - b) / side, 0.99) : 0.0;
                p = {l, b + share * std::max(side, 0.0)};
                return 1;
            }
            p.x = r;
            return 2;
        }
        if (dy > 0) {
            p.y = p.x < tl ? sy : t;
            return 3;
        }
        p.y = b;
        return 4;
    };
    for (int32_t i = 0; ports && i < ports->count(); ++i) {
        TwPort* port = ports->port(i);
        if (port->code != 0) continue;
        TcoP p = port->localPoint();
        convert(p);
        port->setFromPoint(p.x, p.y);
    }
    for (int32_t i = 0; connections && i < connections->count(); ++i) {
        TwConn* c = connections->conn(i);
        if (c->code != 0) continue;
        TcoP p = c->localPoint();
        c->side = convert(p);
        c->setFromPoint(p.x, p.y);
    }
}

void TosPanel::adjustConnectionsToResize(double oldWidth, double oldHeight, double newWidth, double newHeight) {
    TosTree::adjustConnectionsToResize(oldWidth, oldHeight, newWidth, newHeight);
    if (!connections || effectiveTitleMode() != titleTab) return;
    // The shares follow the box; an end on the shoulder or on the tab's top goes back onto the
    // segment under its x, as the tab and the shoulder may have moved apart.
    const double tl = tabLeft(), sy = shoulderY();
    for (int32_t i = 0; i < connections->count(); ++i) {
        TwConn* c = connections->conn(i);
        if (c->code != 0 || c->side != 3) continue;
        const TcoP p = c->localPoint();
        if (p.x < left || p.x > left + width) continue;
        c->setFromPoint(p.x, p.x < tl ? sy : top);
    }
}

namespace {

// Draws the port marks of a tab panel's segments 2 to 7 (a highlighted line with grey dots along
// it), or without draw restores what lay under them.
void tabPortsFrame(TosPanel& panel, bool draw) {
    auto* c = dynamic_cast<TvxCanvas*>(vxCurrentCanvas());
    if (!c) return;
    const double r = TwConn::stdRadius / panel.meanScale();
    for (uint8_t side = 2; side <= 7; ++side) {
        TcoP a, b;
        panel.tabSegment(side, a, b);
        a = panel.mapPoint(a);
        b = panel.mapPoint(b);
        if (!draw) {
            TcoRect band{std::min(a.x, b.x) - 1.2 * r, std::max(a.y, b.y) + 1.2 * r, std::max(a.x, b.x) + 1.2 * r,
                         std::min(a.y, b.y) - 1.2 * r, true};
            c->restoreFromBuffer(band);
            continue;
        }
        c->setPenColorWidth(panelTabHighlight, 2.2 * r);
        c->line(a.x, a.y, b.x, b.y);
        // Grey dots along the segment.
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        c->setFillColor(panelTabDotGrey);
        for (double d = 0; d <= len + panelTabEps; d += 4 * r) {
            const double k = len > 0 ? d / len : 0;
            c->fillEllipse(coRectAround(a.x + k * (b.x - a.x), a.y + k * (b.y - a.y), r / 3));
        }
    }
}

}  // namespace

void TosPanel::drawPortsFrame() {
    if (effectiveTitleMode() != titleTab) return TosTree::drawPortsFrame();
    tabPortsFrame(*this, true);
}

void TosPanel::erasePortsFrame() {
    if (effectiveTitleMode() != titleTab) return TosTree::erasePortsFrame();
    tabPortsFrame(*this, false);
}

}  // namespace trevix
