// T2obj: highlight marks. Everything an object shows on screen besides its own drawing (the
// ghost of a move, selection frames, the hover frame, resize handles, ports and the connection
// point under the pointer) is a mark: switched on and off by the handlers, drawn straight onto
// the view's screen canvas and erased by restoring the screen buffer. Also the indicators that
// an object draws with itself (note, DKest, link handle).
#include "trevix/model/vx2obj.h"

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxScreenDib.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxRectDimers.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxUiColors.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxPaste.h"
#include "trevix/model/vxWConns.h"

#include <algorithm>
#include <cmath>

namespace trevix {

namespace {

constexpr Tcolor32 markRed = 0xFFFF0000;
constexpr Tcolor32 markBlue = 0xFF0000FF;
constexpr Tcolor32 hoverOrange = 0xFFFFA500;
constexpr Tcolor32 portGrey = 0xFF808080;
constexpr Tcolor32 portHoverCyan = 0xFF00FFFF;
constexpr Tcolor32 markWhite = 0xFFFFFFFF;
constexpr Tcolor32 linkSelectionColor = 0xFF0000CD;
constexpr Tcolor32 indicatorHalo = 0x64FFFFFF;
constexpr Tcolor32 dkestColor = 0xFF8FBC8F;
constexpr int32_t hitConnectionPointCode = 110;
constexpr uint8_t xorMode = 1;

TvxCanvas* canvasNow() { return dynamic_cast<TvxCanvas*>(vxCurrentCanvas()); }

TcoPointArray pointsOf(const TPs& ps) { return TcoPointArray(ps.points.begin(), ps.points.begin() + ps.count()); }

TcoRect boundsOfPoints(const TcoPointArray& pts) {
    TcoRect r;
    for (const TcoP& p : pts) {
        if (!r.valid) {
            r = {p.x, p.y, p.x, p.y, true};
            continue;
        }
        r.left = std::min(r.left, p.x);
        r.right = std::max(r.right, p.x);
        r.top = std::max(r.top, p.y);
        r.bottom = std::min(r.bottom, p.y);
    }
    return r;
}

TcoRect grown(const TcoRect& r, double d) { return {r.left - d, r.top + d, r.right + d, r.bottom - d, r.valid}; }

// The outline of a box, closed by its first point.
TcoPointArray boxOutline(const TcoRect& r) {
    return {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
}

void restoreOrXor(TvxCanvas& c, const TcoRect& area, const TcoPointArray& drawn) {
    if (c.bufferCanvas)
        c.restoreFromBuffer(area);
    else
        c.polylineMode(drawn, xorMode);
}

// A ring of radius r, its pen the ring's edge, its fill the inside.
void ring(TvxCanvas& c, const TcoP& p, double r, Tcolor32 pen, double penWidth, Tcolor32 fill) {
    c.setPenColorWidth(pen, penWidth);
    c.setFillColor(fill);
    c.drawRingXYR(p.x, p.y, r);
}

// The nearest point of the box outline to p, with the side it lies on (1 left, 2 right, 3 top,
// 4 bottom) and its distance.
TcoP nearestOutlinePoint(const TcoRect& box, const TcoP& p, uint8_t& side, double& distance) {
    const TcoP clamped{std::clamp(p.x, box.left, box.right), std::clamp(p.y, box.bottom, box.top)};
    const bool inside = clamped.x == p.x && clamped.y == p.y;
    if (!inside) {
        distance = std::hypot(p.x - clamped.x, p.y - clamped.y);
        side = p.x < box.left ? 1 : p.x > box.right ? 2 : p.y > box.top ? 3 : 4;
        return clamped;
    }
    const double d[4] = {p.x - box.left, box.right - p.x, box.top - p.y, p.y - box.bottom};
    const int k = static_cast<int>(std::min_element(d, d + 4) - d);
    distance = d[k];
    side = static_cast<uint8_t>(k + 1);
    switch (k) {
        case 0: return {box.left, p.y};
        case 1: return {box.right, p.y};
        case 2: return {p.x, box.top};
        default: return {p.x, box.bottom};
    }
}

}  // namespace

// ---- mark sets ------------------------------------------------------------------------------------

void T2obj::snapshotMarks() {
    // Marks drawn before and not yet erased stay to be erased.
    marksToErase |= marksInUse;
    if (marksInUse.none() && marksToErase.none()) doneViewState();
}

bool T2obj::takeMarksToErase() {
    snapshotMarks();
    return marksToErase.any();
}

std::bitset<256> T2obj::markSet() const { return marksInUse; }
void T2obj::includeMark(uint8_t mark) { marksInUse.set(mark); }
void T2obj::excludeMark(uint8_t mark) { marksInUse.reset(mark); }
void T2obj::includeMarkOn(uint8_t mark) { marksOn.set(mark); }
void T2obj::excludeMarkOn(uint8_t mark) { marksOn.reset(mark); }

void T2obj::hideNoteClearMarks() {
    u_note_hide();
    marksInUse.reset();
    marksToErase.reset();
    marksOn.reset();
}

bool T2obj::markShown(uint8_t mark, bool anyCanvas) const {
    if (!marksOn.test(mark)) return false;
    return anyCanvas || dynamic_cast<TscreenWinDib*>(vxCurrentCanvas()) != nullptr;
}

void T2obj::resetMarks() {
    if (positionLocked) clearStatusId(statusPositionLocked);
    if (sizeLocked) clearStatusId(statusSizeLocked);
    setCursor(0);
    if (TCSystem* cs = foc(); cs && cs->marks) cs->marks->changed = 1;
    marksInUse.reset();
    marksOn.reset();
}

void T2obj::registerMarks() {
    if (marksInUse.none()) return;
    if (TCSystem* cs = foc(); cs && cs->marks) cs->marks->addObj(this);
}

void T2obj::initViewState() {
    marksInUse.reset();
    marksOn.reset();
    marksToErase.reset();
    dirty = false;
    ghost.reset();
    ghostDrawn.reset();
    selOutline.reset();
    handles.reset();
    connTarget.reset();
    portHover = nullptr;
}

void T2obj::doneViewState() {
    ghost.reset();
    ghostDrawn.reset();
    selOutline.reset();
    connTarget.reset();
    portHover = nullptr;
    handles.reset();
}

// ---- the painters of the marks --------------------------------------------------------------------

namespace {

// A link run of the quantity text framed in the selection blue: the marked run (33) or, while
// none is marked, the one under the pointer (43).
void strokeLinkRun(T2obj& obj, bool marked) {
    TvxCanvas* c = canvasNow();
    if (!c || !obj.qVisible()) return;
    int32_t line = obj.linkRunLine;
    int32_t index = obj.linkRunIndex;
    if (!marked && !obj.quantity->hoveredLinkRun(line, index)) return;
    TcoRect r;
    if (!obj.quantity->linkRunRect(line, index, r)) return;
    const bool turned = obj.partsFollowTransform() && obj.hasTransform(true);
    if (turned) c->localizeAT(&obj, 457);
    c->setPenColorWidth(linkSelectionColor, TvxSysBase::stdLenD);
    c->setFillColor(0);
    c->strokeRect(r);
    if (turned) c->restoreAT();
}

void restoreLinkRuns(T2obj& obj) {
    TvxCanvas* c = canvasNow();
    if (!c || !obj.quantity) return;
    const bool turned = obj.partsFollowTransform() && obj.hasTransform(true);
    const TcoRect b = turned ? obj.mapRect(obj.quantity->boundsRect()) : obj.quantity->boundsRect();
    c->restoreFromBuffer(grown(b, 2 * TvxSysBase::stdLenD));
}

}  // namespace

void T2obj::drawOwnMarks(bool restore) {
    if (!restore) return;
    for (size_t m = 0; m < 256; ++m) {
        if (!marksInUse.test(m) || !marksOn.test(m)) continue;
        switch (m) {
            case 2:
                if (hasTransform(true))
                    drawSelOutlineBoxTransformed();
                else
                    drawSelOutlineBox();
                break;
            case 3: drawSymbolFrame(); break;
            case 4: drawQSelection(); break;
            case 6: drawHandles(); break;
            case 7:
                drawPorts();
                drawConnTarget();
                break;
            case 27: drawGhost(); break;
            case 28: drawTickFrame(); break;
            case 42: drawHoverFrame(); break;
            case 33: strokeLinkRun(*this, true); break;
            case 43:
                if (marksInUse.test(33)) continue;
                strokeLinkRun(*this, false);
                break;
            default: continue;
        }
        marksToErase.set(m);
    }
}

void T2obj::eraseOwnMarks(bool restore) {
    if (!restore) return;
    for (size_t m = 0; m < 256; ++m) {
        if (!marksToErase.test(m)) continue;
        const auto mark = static_cast<uint8_t>(m);
        bool erased = true;
        switch (m) {
            case 2:
                erased = !markShown(mark, true);
                if (erased) eraseSelOutline(2);
                break;
            case 3:
                erased = !markShown(mark, true);
                if (erased) eraseSymbolFrame();
                break;
            case 4:
                erased = !markShown(mark, !hasTransform(true));
                if (erased) eraseQSelection();
                break;
            case 6:
                erased = !markShown(mark, false);
                if (erased) eraseHandles();
                break;
            case 7:
                erased = !markShown(mark, true);
                if (erased) {
                    erasePorts();
                    eraseConnTarget();
                }
                break;
            case 27: eraseGhost(); break;
            case 28:
                erased = !markShown(mark, true);
                if (erased) eraseTickFrame();
                break;
            case 42:
                erased = !markShown(mark, true);
                if (erased) eraseHoverFrame();
                break;
            case 33:
            case 43:
                erased = !markShown(mark, true);
                if (erased) restoreLinkRuns(*this);
                break;
            default: break;
        }
        if (erased) marksToErase.reset(m);
    }
}

const TfillStyle* T2obj::linkMarkFill() { return nullptr; }

TcoRect T2obj::handleBoxOf() {
    const TcaretInfo caret = caretInfo();
    TcoRect r;
    r.left = caret.lineLeft + symbolTickWidth();
    r.right = r.left + 0.67 * caret.lineHeight;
    r.bottom = caret.baseline - TvxSysBase::stdLen2;
    r.top = caret.baseline + 0.8 * caret.lineHeight;
    r.valid = true;
    handleBox = r;
    return r;
}

TcoRect T2obj::noteMarkerBox() {
    if (quantity) return handleBox.valid ? handleBox : handleBoxOf();
    const double size = 3 * 1.3 * TvxSysBase::stdLen;
    return {right() - size, top, right(), top - size, true};
}

TcoRect T2obj::dkestMarkerBox() { return noteMarkerBox(); }

bool T2obj::hasIndicators() { return !noteIsEmpty() || hasDKest(); }

void T2obj::drawSelection() {
    if (!newlyPlaced && qVisible()) drawQSelection();
}

void T2obj::eraseSelection() {
    if (markShown(27, false)) return;
    if (qVisible()) eraseQSelection();
}

// ---- the ghost --------------------------------------------------------------------------------------

void T2obj::ghostFromBox() { ghostFrom(boxOutline(boundsRect()), true); }

void T2obj::ghostFrom(const TcoPointArray& outline, bool closed) {
    ghost = std::make_unique<TresultPs>();
    for (const TcoP& p : outline) ghost->addPoint(p);
    // A closed outline ends at its first point.
    if (closed && !outline.empty() && !sameCoPoint(outline.front(), outline.back())) ghost->addPoint(outline.front());
}

double T2obj::ghostPenWidth() { return TvxSysBase::stdLenD; }

TcoP T2obj::dragDelta() {
    if (!ghost || ghost->count() == 0) return {0, 0};
    TcoP p;
    ghost->getPoint(0, p);
    TcoP q = ghost->at->transformPoint(p);
    if (hasTransform(true)) {
        p = unmapPoint(mapPoint(p));
        q = unmapPoint(mapPoint(q));
    }
    return {q.x - p.x, q.y - p.y};
}

TcoRect T2obj::draggedBounds() {
    const TcoP d = dragDelta();
    const TcoRect b = boundsRect();
    return {b.left + d.x, b.top + d.y, b.right + d.x, b.bottom + d.y, true};
}

void T2obj::drawGhost() {
    TvxCanvas* c = canvasNow();
    if (!c || !ghost) return;
    const TcoPointArray outline = pointsOf(*ghost);
    TcoPointArray pts(outline.size());
    ghost->at->transformPoints(outline, pts);
    // The drawn points are kept in world coordinates, through the object's own transform.
    mapPoints(pts);
    c->setPenColorWidth(markRed, ghostPenWidth());
    c->polylineMode(pts, xorMode);
    ghostDrawn = std::make_unique<TresultPs>();
    for (const TcoP& p : pts) ghostDrawn->addPoint(p);
}

void T2obj::eraseGhost() {
    TvxCanvas* c = canvasNow();
    if (!c || !ghostDrawn) return;
    const TcoPointArray pts = pointsOf(*ghostDrawn);
    c->setPenColorWidth(markRed, ghostPenWidth());
    restoreOrXor(*c, grown(boundsOfPoints(pts), 1.5 * ghostPenWidth()), pts);
    ghostDrawn.reset();
}

// ---- the selection outline --------------------------------------------------------------------------

Tcolor32 T2obj::selOutlineColor() { return markRed; }
double T2obj::selOutlinePenWidth() { return TvxSysBase::stdLenD; }

void T2obj::drawSelOutline(const TcoPointArray& points, uint8_t drawMode) {
    TvxCanvas* c = canvasNow();
    if (!c) return;
    c->setPenColorWidth(selOutlineColor(), selOutlinePenWidth());
    c->polylineMode(points, drawMode);
    selOutline = std::make_unique<TPs>();
    for (const TcoP& p : points) selOutline->addPoint(p);
}

void T2obj::drawSelOutlineOf(T2obj& other) {
    TcoPointArray pts = boxOutline(other.boundsRect());
    other.mapPoints(pts);
    drawSelOutline(pts, xorMode);
}

void T2obj::drawSelOutlineBox() {
    TvxCanvas* c = canvasNow();
    if (!c) return;
    c->setPenColorWidth(markBlue, selOutlinePenWidth());
    c->setFillColor(0);
    c->strokeRect(boundsRect());
    selOutline = std::make_unique<TPs>();
    for (const TcoP& p : boxOutline(boundsRect())) selOutline->addPoint(p);
}

void T2obj::drawSelOutlineBoxTransformed() {
    TcoPointArray pts = boxOutline(boundsRect());
    mapPoints(pts);
    drawSelOutline(pts, xorMode);
}

void T2obj::eraseSelOutline(uint8_t drawMode) {
    (void)drawMode;
    TvxCanvas* c = canvasNow();
    if (!c || !selOutline) return;
    const TcoPointArray pts = pointsOf(*selOutline);
    restoreOrXor(*c, grown(boundsOfPoints(pts), 2 * selOutlinePenWidth()), pts);
    selOutline.reset();
}

void T2obj::eraseSelOutlineOf(T2obj&) { eraseSelOutline(2); }
void T2obj::eraseSelOutlineBox() { eraseSelOutline(2); }
void T2obj::eraseSelOutlineTransformed() { eraseSelOutline(2); }

// ---- part frames and the quantity's selection -------------------------------------------------------

namespace {

void strokePartFrame(T2obj& obj, TboxPart* part) {
    TvxCanvas* c = canvasNow();
    if (!c || !part) return;
    const bool turned = obj.partsFollowTransform() && obj.hasTransform(true);
    if (turned) c->localizeAT(&obj, 452);
    c->setPenColorWidth(markBlue, TvxSysBase::stdLenD);
    c->setFillColor(0);
    c->strokeRect(part->boundsRect());
    if (turned) c->restoreAT();
}

void restorePartFrame(T2obj& obj, TboxPart* part) {
    TvxCanvas* c = canvasNow();
    if (!c || !part) return;
    const bool turned = obj.partsFollowTransform() && obj.hasTransform(true);
    const TcoRect b = turned ? obj.mapRect(part->boundsRect()) : part->boundsRect();
    c->restoreFromBuffer(grown(b, turned ? TvxSysBase::stdLenD : 2 * TvxSysBase::stdLenD));
}

}  // namespace

void T2obj::drawSymbolFrame() { strokePartFrame(*this, symbolBox()); }
void T2obj::eraseSymbolFrame() { restorePartFrame(*this, symbolBox()); }
void T2obj::drawTickFrame() { strokePartFrame(*this, tickBox()); }
void T2obj::eraseTickFrame() { restorePartFrame(*this, tickBox()); }

void T2obj::drawQSelection() {
    TvxCanvas* c = canvasNow();
    if (!c || !qVisible()) return;
    const TfillStyle* linkFill = linkMarkFill();
    const Tcolor32 color = linkFill ? linkSelectionColor : colorToArgb(uiSelection);
    const bool turned = hasTransform(true);
    if (turned) c->localizeAT(this, 452);
    c->setFillColor(color);
    c->fillRect(quantity->boundsRect());
    if (turned) c->restoreAT();
    // The highlight lies over the doc's picture of the text: the text is drawn again on it, so
    // that a selected text stays readable.
    drawQ(*c);
}

void T2obj::eraseQSelection() {
    TvxCanvas* c = canvasNow();
    if (!c || !quantity) return;
    c->restoreFromBuffer(grown(mapRect(quantity->boundsRect()), TvxSysBase::stdLen));
}

// ---- handles, hover frame and ports -------------------------------------------------------------------

TcoRect T2obj::handlesBounds() { return boundsRect(); }

void T2obj::makeHandles() { handles = std::make_unique<TrectDimers>(handlesBounds(), 1); }

void T2obj::drawHandles() {
    if (!handles) makeHandles();
    handles->setRect(handlesBounds());
    handles->handleSize = TvxSysBase::stdLenD / meanScale();
    handles->draw();
}

void T2obj::eraseHandles() {
    if (handles && !markShown(6, false)) handles->erase();
}

bool T2obj::hitHandles(TSL& sl) {
    if (!handles) makeHandles();
    handles->handleSize = TvxSysBase::stdLenD / meanScale();
    return handles->hitTest(sl);
}

namespace {

TcoRect hoverFrameOf(const TcoRect& h) {
    const double d = TvxSysBase::stdLen3;
    TcoRect r{h.left - d, 0, h.right + d, h.bottom - d, true};
    r.top = r.bottom + 2 * d;
    return r;
}

}  // namespace

void T2obj::drawHoverFrame() {
    TvxCanvas* c = canvasNow();
    if (!c || !hasLink()) return;
    if (linkToOwnDoc()) return;
    if (auto* l = dynamic_cast<TlinkPart*>(linkPart.get()); l && l->kindGroup() == 2 && !l->targetResolved()) return;
    c->setPenColorWidth(hoverOrange, 0);
    c->setFillColor(hoverOrange);
    c->fillRect(hoverFrameOf(handleBox.valid ? handleBox : handleBoxOf()));
}

void T2obj::eraseHoverFrame() {
    if (TvxCanvas* c = canvasNow()) c->restoreFromBuffer(hoverFrameOf(handleBox.valid ? handleBox : handleBoxOf()));
}

void T2obj::drawPorts() {
    TvxCanvas* c = canvasNow();
    if (!c) return;
    const double r = TwConn::stdRadius / meanScale();
    for (int32_t i = 0; ports && i < ports->count(); ++i)
        ring(*c, mapPoint(ports->port(i)->localPoint()), r, markWhite, r / 3, portGrey);
    drawPortsFrame();
    if (portHover) ring(*c, mapPoint(portHover->localPoint()), 1.3 * r, markWhite, r / 3, portHoverCyan);
}

void T2obj::drawPortsFrame() {
    TvxCanvas* c = canvasNow();
    if (!c) return;
    const double r = TwConn::stdRadius / meanScale();
    TcoPointArray pts = boxOutline(boundsRect());
    mapPoints(pts);
    c->setPenColorWidth(portGrey, r / 3);
    c->polyline(pts);
}

void T2obj::erasePorts() {
    TvxCanvas* c = canvasNow();
    if (!c || markShown(7, true)) return;
    const double r = TwConn::stdRadius / meanScale();
    for (int32_t i = 0; ports && i < ports->count(); ++i) {
        const TcoP p = mapPoint(ports->port(i)->localPoint());
        c->restoreFromBuffer(coRectAround(p.x, p.y, 1.3 * r));
    }
    erasePortsFrame();
    if (portHover) {
        const TcoP p = mapPoint(portHover->localPoint());
        c->restoreFromBuffer(coRectAround(p.x, p.y, 1.5 * r));
    }
}

void T2obj::erasePortsFrame() {
    if (TvxCanvas* c = canvasNow()) c->restoreFrameFromBuffer(transformedBounds(), TwConn::stdRadius / meanScale());
}

void T2obj::drawConnTarget() {
    TvxCanvas* c = canvasNow();
    if (!c || !connTarget) return;
    const double r = TwConn::stdRadius / meanScale();
    ring(*c, connTarget->docPt, 1.3 * r, markWhite, r / 3, markRed);
    connTargetDrawn = connTarget->docPt;
}

void T2obj::eraseConnTarget() {
    TvxCanvas* c = canvasNow();
    if (!c) return;
    const double r = TwConn::stdRadius / meanScale();
    c->restoreFromBuffer(coRectAround(connTargetDrawn.x, connTargetDrawn.y, 2 * r));
}

// ---- connection points ------------------------------------------------------------------------------

bool T2obj::hitConnectionPoint(TSL& sl) {
    // 1. a port under the pointer
    for (int32_t i = 0; ports && i < ports->count(); ++i) {
        TwPort* p = ports->port(i);
        if (!p->hitTest(sl)) continue;
        connTarget = std::make_unique<TwConnInfo>();
        connTarget->setAt(this, p->localPoint(), p->code, p->hitSide);
        return true;
    }
    // 2. the end of one of the object's connections under the pointer
    const double r = TwConn::stdRadius / meanScale();
    for (int32_t i = 0; i < connectionCount(); ++i) {
        TwConn* c = connections->conn(i);
        const TcoP at = c->docPoint();
        if (std::fabs(sl.world.x - at.x) > r || std::fabs(sl.world.y - at.y) > r) continue;
        TconnectorEnds* wire = connectorEnds(c->connector());
        if (wire && wire->refusesEnds()) continue;
        if (wire && wire->beingDrawn() && i == connectionCount() - 1) {
            // The end of the connector being drawn is not its own target; the pointer keeps to
            // that end's axis when near it.
            if ((sl.shiftState & TSL::ssAlt) == 0) {
                if (std::fabs(sl.world.x - at.x) < r) sl.world.x = at.x;
                if (std::fabs(sl.world.y - at.y) < r) sl.world.y = at.y;
            }
            continue;
        }
        connTarget = std::make_unique<TwConnInfo>();
        connTarget->setAt(this, c->localPoint(), c->code, c->sideOf());
        sl.hitCode = hitConnectionPointCode;
        return true;
    }
    // 3. the outline, or the hovered port when the pointer is near it
    const TcoP saved = sl.world;
    bool usedHover = false;
    if (portHover && (sl.shiftState & TSL::ssShift) == 0) {
        const TcoP p = mapPoint(portHover->localPoint());
        if (std::hypot(sl.world.x - p.x, sl.world.y - p.y) < std::min(1.2 * r, width / 2)) {
            sl.world = p;
            usedHover = true;
        }
    }
    const bool hit = hitOutlinePoint(sl);
    if (hit && connTarget) connTarget->usedPortHover = usedHover ? 1 : 0;
    sl.world = saved;
    return hit;
}

bool T2obj::hitOutlinePoint(TSL& sl) {
    const double r = TwConn::stdRadius / meanScale();
    const TcoRect box = boundsRect();
    TcoP p = unmapPoint(sl.world);
    if ((sl.shiftState & TSL::ssAlt) == 0) {
        // A point outside is first pulled toward the box by the radius.
        const TcoP onBox{std::clamp(p.x, box.left, box.right), std::clamp(p.y, box.bottom, box.top)};
        const double gap = std::hypot(p.x - onBox.x, p.y - onBox.y);
        if (gap > 0) {
            const double keep = std::max(gap - r, 0.0) / gap;
            p = {onBox.x + (p.x - onBox.x) * keep, onBox.y + (p.y - onBox.y) * keep};
        }
    }
    uint8_t side = 0;
    double distance = 0;
    const TcoP q = nearestOutlinePoint(box, p, side, distance);
    if (distance > 2 * r) return false;
    connTarget = std::make_unique<TwConnInfo>();
    connTarget->setAt(this, q, 0, 0);
    sl.hitCode = hitConnectionPointCode;
    return true;
}

void T2obj::clearPortHover() { portHover = nullptr; }

std::unique_ptr<TwConnInfo> T2obj::connectionPointToward(const TcoP& point) {
    const TcoRect box = boundsRect();
    const TcoP c{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    TcoP p = unmapPoint(point);
    double dx = p.x - c.x;
    double dy = p.y - c.y;
    const double len = std::hypot(dx, dy);
    auto info = std::make_unique<TwConnInfo>();
    if (len < 1e-12) {
        info->setAt(this, {c.x, box.top}, 0, 0);
        return info;
    }
    if (p.x >= box.left && p.x <= box.right && p.y >= box.bottom && p.y <= box.top) {
        // A point inside the box moves outward along the ray by the box's diagonal.
        const double diagonal = std::hypot(box.right - box.left, box.top - box.bottom);
        dx = dx / len * (len + diagonal);
        dy = dy / len * (len + diagonal);
    }
    const double hw = (box.right - box.left) / 2;
    const double hh = (box.top - box.bottom) / 2;
    double t = 1e300;
    if (std::fabs(dx) > 1e-12) t = std::min(t, hw / std::fabs(dx));
    if (std::fabs(dy) > 1e-12) t = std::min(t, hh / std::fabs(dy));
    info->setAt(this, {c.x + dx * t, c.y + dy * t}, 0, 0);
    return info;
}

void T2obj::prepareConnectionToward(const TcoP& point) { connTarget = connectionPointToward(point); }

TcoRect T2obj::attachBounds(uint8_t kind) {
    if (kind == 1 && qVisible()) return quantity->boundsRect();
    return boundsRect();
}

void T2obj::afterDragStep() {}

// ---- indicators and the handle cursor -----------------------------------------------------------------

void T2obj::drawIndicators(TvxCanvas& canvas) {
    if (!hasIndicators()) return;
    const auto* doc = dynamic_cast<const Tfocus*>(foc());
    if (!doc || (doc->viewFlags() & 1) == 0) return;
    const bool turned = partsFollowTransform() && hasTransform(true);
    if (turned) canvas.localizeAT(this, 457);
    const TcoRect box = noteMarkerBox();
    const double size = 1.3 * TvxSysBase::stdLen;
    auto bar = [&canvas](double x, double top, double h, double w, Tcolor32 color) {
        canvas.setFillColor(indicatorHalo);
        canvas.fillRect({x - w, top + w, x + 2 * w, top - h - w, true});
        canvas.setFillColor(color);
        canvas.fillRect({x, top, x + w, top - h, true});
    };
    // The note bar takes the note-symbol darkness of the settings.
    if (!noteIsEmpty()) bar(box.right - size, box.top, 3 * size, size / 2, uiNoteSymbolColor);
    if (hasDKest()) bar(box.left, box.top - 0.6 * size, 1.6 * 3 * size, 1.6 * size / 2, dkestColor);
    if (turned) canvas.restoreAT();
}

void T2obj::takeHandleCursor(const TSL& sl) {
    handleCode = static_cast<uint8_t>(sl.hitCode);
    setHandleCursor(handleCode);
}

void T2obj::convertPortToKnot() {
    if (!connTarget || readOnly() || !itemMakers().knot) return;
    TwPort* port = portAt(connTarget->localPt.x, connTarget->localPt.y);
    if (!port || !vx || vx->frame().askYesNo("convert port to knot ?") != 6) return;
    TCSystem* cs = foc();
    if (!cs) return;
    const TcoP at = connTarget->docPt;
    std::unique_ptr<T2obj> made = itemMakers().knot(at, port->directions);
    if (!made) return;
    T2obj* knot = made.release();
    cs->addObject(knot);
    removePort(port);
    // Every connection at the point moves to the knot.
    struct Tmoved {
        T2obj* wire;
        uint8_t end;
        uint8_t isAuto;
    };
    std::vector<Tmoved> moved;
    for (int32_t i = connectionCount() - 1; i >= 0; --i) {
        TwConn* c = connections->conn(i);
        if (!sameCoPoint(c->docPoint(), at)) continue;
        moved.push_back({c->connector(), c->wrEnd, c->isAuto});
        connections->deleteAt(i);
    }
    for (const Tmoved& m : moved) {
        TconnectorEnds* wire = connectorEnds(m.wire);
        if (!wire) continue;
        wire->endGone(*this, m.end);
        TwConnInfo info;
        info.setAt(knot, at, 0, 0);
        info.isAuto = m.isAuto;
        wire->attachEnd(*knot, m.end, info);
    }
    toIdle();
    if (signal) knot->takeFocus(*signal);
}

}  // namespace trevix
