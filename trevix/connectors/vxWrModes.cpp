// What the connector does with the view's signals: drawing a new connector from a port (point by
// point for a step connector, by dragging for a straight one), attaching the moving end to the
// port under the pointer, the selected states with their handles, dragging ends, segments,
// corners and the whole connector, the keys and the two popups.
#include "trevix/connectors/vxWr.h"

#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/connectors/vxWrSym.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxObjFocusKeys.h"
#include "trevix/model/vxWindowControls.h"
#include "trevix/shapes/vxShapePops.h"
#include "trevix/uikit/vxPopModel.h"
#include "trevix/text/vxQLabel.h"
#include "trevix/text/vxQuantity.h"

#include <algorithm>
#include <cmath>

namespace trevix {

namespace {

// Hit kinds.
constexpr int32_t wrHitPort = 110;
constexpr int32_t wrHitPanel = 98;
constexpr int32_t wrHitText = 95;
constexpr int32_t wrHitHandleBand = 520;
constexpr int32_t wrHitPanelInside = 550;
// Keys and signal kinds.
constexpr int16_t wrKeyShift = 16;
constexpr int16_t wrKeySpace = 32;
constexpr int16_t wrKeyF6 = 117;
constexpr int32_t wrKindColor = 5;
constexpr int32_t wrKindSymbol = 8;
constexpr int32_t wrKindTick = 12;
constexpr uint8_t wrPointerRedispatched = 7;
constexpr int32_t wrCursorArrow = -2;

bool wrIsPortHit(const TSL& s) { return s.hitCode == wrHitPort; }
bool wrInsidePanel(const TSL& s) { return s.hitCode == wrHitPanelInside || s.hitCode2 == wrHitPanelInside; }

}  // namespace

bool Twr::isConnecting() const {
    switch (mode) {
    case modeStraightOnPort:
    case modeStraightFree:
    case modeDrawPerpendicular:
    case modeStepOnPort:
    case modeDrawOblique:
    case modeObliqueOnPort: return true;
    default: return false;
    }
}

// ---- lifecycle of the modes ---------------------------------------------------------------------

void Twr::initMode() {
    T2obj::initMode();
    moveCount = 0;
    savedPoints.reset();
}

void Twr::doneMode() {
    savedPoints.reset();
    T2obj::doneMode();
}

void Twr::toIdle() {
    clearStatus();
    endGroup.reset();
    T2obj::toIdle();
}

void Twr::onIdleSignal() { onHover(); }

void Twr::showNoteState() {
    T2obj::showNoteState();
    toSelected(true);
}

void Twr::deleteObjCmd() {
    // A step route keeps at least two segments, so that it can be restored as drawn.
    if (routing == 1 && points && points->count() == 2) addPoint(pointAt(1).x, pointAt(1).y);
    T2obj::deleteObjCmd();
}

void Twr::toSelected(bool repaint) {
    resetMarks();
    refreshHandles();
    setMark(wrMark::handles, true);
    T2obj::showNoteState();
    if (pen) showStatusColored("", pen->color, 0);
    setMode(routing == 1 ? modeStepSelected : modeSelected);
    if (repaint) invalidateView();
}

void Twr::startFromPort(T2obj* obj, const TwConnInfo& info) {
    routing = 0;
    points->clear();
    attachStart(obj, info);
    points->add(info.docPt.x, info.docPt.y);
    points->add(info.docPt.x, info.docPt.y);
    reversed = 0;
    applyRoutingDefaults();
    moveCount = 0;
    shapePts.reset();
    recalcBox();
    setCursor(cursorDraw);
    setMode(modeFirstLeg);
}

void Twr::setLastPoint(double x, double y) {
    const int32_t n = points->count();
    if (n == 0) return;
    points->setPoint(reversed ? 0 : n - 1, TcoP{x, y});
    shapePts.reset();
}

// ---- menus --------------------------------------------------------------------------------------

void Twr::showMenu() {
    setMode(modeSelectedMenu);
    popup = openShapeMenu(*this);
    // Without a view to show it the connector stays selected.
    if (!popup) toSelected(false);
}

void Twr::showDrawMenu() {
    setMode(modeDrawMenu);
    popup = openShapeMenu(*this);
    if (!popup) setMode(prevMode == modeDrawOblique ? modeDrawOblique : modeDrawPerpendicular);
}

void Twr::buildSelectedMenu(TvxPopModel& menu) {
    const bool editable = !readOnly();
    const TColor back = argbToColor(themeWhite);
    menu.addMenuItem(nullptr, "Cut", "X", 169, back, editable);
    menu.addMenuItem(nullptr, "Copy", "C", 170, back, true);
    menu.addMenuItem(nullptr, "Delete", "Del", cmdDelete, back, editable);
    menu.addSeparator(nullptr, back);
    menu.addGoToLinkedDocItem(nullptr);
    menu.addVisualPropsItem(nullptr, editable);
    menu.addOtherPropsMenu(editable);
    menu.addSeparator(nullptr, back);
    menu.addItemEnabled(nullptr, "Send to Back", 144, back, editable);
    menu.addItemEnabled(nullptr, "Bring to Front", 143, back, editable);
}

// ---- drawing a new connector --------------------------------------------------------------------

namespace {

// A connector being drawn or dragged shows neither its marks nor its selection.
void wrShowAsDragged(Twr& w) {
    w.resetMarks();
    w.setMark(wrMark::selection, false);
}

// Entering the perpendicular drawing mode: the cursor tells which way the last segment runs.
void wrEnterPerpendicular(Twr& w, bool cursor) {
    wrShowAsDragged(w);
    if (cursor) {
        TwrSeg* last = w.segAt(w.lastSegIndex());
        w.setCursor(last && last->isHorizontal() ? Twr::cursorMoveH : Twr::cursorMoveV);
    }
    w.showStatus("Right-Click-Menu", 0);
    w.target = nullptr;
    w.setMode(cursor ? Twr::modeDrawPerpendicular : Twr::modeDrawOblique);
}

void wrEnterStraightFree(Twr& w) {
    wrShowAsDragged(w);
    w.target = nullptr;
    w.setMode(Twr::modeStraightFree);
}

// The target's marks go and the connector forgets it.
void wrResetTarget(Twr& w) {
    if (w.target) w.target->resetMarks();
    w.target = nullptr;
}

// The pointer left the target (or lies inside a panel, away from its border).
void wrLeaveTarget(Twr& w, const TSL& s) {
    if (w.target && (s.hitObject != w.target || wrInsidePanel(s))) wrResetTarget(w);
}

// Where a step connector comes from: the centre of the fixed object's box when the fixed end is
// attached, else the fixed end's point.
TcoP wrApproachPoint(const Twr& w) {
    if (T2obj* fixed = w.fixedObj()) {
        const TcoRect box = fixed->boundsRect();
        return fixed->mapPoint(TcoP{(box.left + box.right) / 2, (box.top + box.bottom) / 2});
    }
    return w.pointAt(0);
}

// An object that takes connections under the pointer becomes the target and shows its ports; a
// step connector lets it prepare the connection point facing the way the connector comes from.
// True when it did, and the signal is spent.
bool wrTakeNewTarget(Twr& w, TSL& s) {
    auto* o = dynamic_cast<T2obj*>(s.hitObject);
    if (!o || o == &w || o == w.target || o->isConnector() || !o->canBeConnected() || wrInsidePanel(s)) return false;
    if (w.target) w.target->resetMarks();
    w.target = o;
    o->setMark(wrMark::target, true);
    if (w.routing == 1) o->prepareConnectionToward(wrApproachPoint(w));
    return true;
}

bool wrFixedIsTarget(const Twr& w) { return w.target && w.fixedObj() == w.target; }

// The press lies on the target, and the connector may end there.
bool wrPressOnTarget(const Twr& w, const TSL& s) {
    return w.target && s.hitObject == w.target && !wrInsidePanel(s) && !wrFixedIsTarget(w);
}

// A click after a corner was added leaves the spot once the pointer is more than a few pixels
// away from it: a second click there finishes the connector, anywhere else it goes on drawing.
bool wrLeftTheClickSpot(const Twr& w, const TSL& s) {
    constexpr double spotPixels = 3;
    const double pixel = s.worldPixel.x;
    if (pixel <= 0) return false;
    return std::hypot(s.local.x - w.pressPoint.x, s.local.y - w.pressPoint.y) > spotPixels * pixel;
}

}  // namespace

void Twr::rebuildFirstLeg() {
    resetReversed();
    const uint8_t fixed = fixedEnd();
    if (fixedObj()) {
        TcoP p = pointAt(0);
        const double d = connOf(fixed) ? exitLengthOf(fixed) : 0;
        switch (sideOfEnd(fixed)) {
        case 1: p.x -= d; break;
        case 2: p.x += d; break;
        case 3: p.y += d; break;
        case 4: p.y -= d; break;
        default: break;
        }
        addPoint(p.x, p.y);
    } else if (signal) {
        addPoint(signal->local.x, signal->local.y);
        moveLastPoint(signal->local.x, signal->local.y);
    }
    shapePts.reset();
}

void Twr::addCorner() {
    const int32_t last = points->count() - 1;
    if (last <= 1) return;
    TwrSeg* seg = segAt(last - 1);
    if (!seg) return;
    if (seg->isDegenerate()) {
        deletePointAt(last);
        return;
    }
    const uint8_t d1 = seg->direction();
    TwrSeg* before = segAt(last - 2);
    if (!before) return;
    const uint8_t d0 = before->direction();
    if (d0 == d1) {
        deletePointAt(last - 1);
    } else if (d0 / 2 == d1 / 2) {
        // Running back the way it came: a zero-length turn keeps the segments alternating.
        const TcoP p = pointAt(last - 1);
        if (reversed)
            points->insertXY(points->count() - (last - 1), p.x, p.y);
        else
            points->insertXY(last - 1, p.x, p.y);
    }
    shapePts.reset();
}

void Twr::finishStepDrawing() {
    if (points->count() == 2) addPoint(pointAt(1).x, pointAt(1).y);
    changed();
    if (signal && bothFree() && !inPanel()) {
        auto* panelObj = dynamic_cast<T2obj*>(signal->hitObject);
        if (panelObj && signal->hitCode == wrHitPanel && panelObj->u_classid() == classId::panel && canJoinPanel(panelObj))
            putIntoPanel(panelObj, TcoP{left, top});
    }
    toSelected(true);
}

namespace {

// Attaches the moving end to the target's connection point under the pointer.
void wrAttachToPort(Twr& w) {
    if (!w.target || !w.target->connTarget || wrFixedIsTarget(w)) return;
    const TwConnInfo info = *w.target->connTarget;
    w.setLastPoint(info.docPt.x, info.docPt.y);
    w.attachMoving(w.target, info);
    w.target->setMark(wrMark::target, true);
    w.target->setMark(wrMark::portHover, false);
    wrShowAsDragged(w);
    w.setCursor(Twr::cursorOverPort);
    w.showPosition("Point", info.docPt.x, info.docPt.y);
}

// The step route toward the port under the pointer, kept apart from the drawn points.
void wrRouteToPort(Twr& w) {
    if (!w.target || !w.target->connTarget || wrFixedIsTarget(w)) return;
    w.clearStatus();
    w.savedPoints = std::make_unique<TPs>();
    w.points->copyTo(*w.savedPoints);
    w.autoRoute(w.target, *w.target->connTarget);
    w.target->setMark(wrMark::target, true);
    w.target->setMark(wrMark::portHover, false);
    wrShowAsDragged(w);
    w.setCursor(Twr::cursorOverPort);
    w.setMode(Twr::modeStepOnPort);
}

void wrRestoreSaved(Twr& w) {
    if (!w.savedPoints) return;
    w.points->clear();
    w.savedPoints->copyTo(*w.points);
    w.shapePts.reset();
}

// A step connector ends on the port it was routed to.
void wrFinishOnPort(Twr& w) {
    wrResetTarget(w);
    w.cleanPath();
    w.freeHandles();
    w.restack();
    w.changed();
    w.toSelected(true);
}

// A click on the target ends the connector there: on the port under the pointer, else on the
// connection point the target offers toward the connector's origin. Perpendicular segments are
// routed to it; an oblique last segment runs straight to it.
void wrFinishOnTarget(Twr& w, const TSL& s) {
    if (!wrIsPortHit(s) || !w.target->connTarget) w.target->prepareConnectionToward(wrApproachPoint(w));
    if (w.mode == Twr::modeDrawPerpendicular) {
        wrRouteToPort(w);
        if (w.mode == Twr::modeStepOnPort) wrFinishOnPort(w);
        return;
    }
    wrAttachToPort(w);
    if (w.movingObj()) wrFinishOnPort(w);
}

}  // namespace

// ---- the selected connector ---------------------------------------------------------------------

void Twr::openDragStep() { openUndoStep("Drag Connector"); }

void Twr::pressOnLine() {
    if (!signal) return;
    endGroup = std::make_unique<Tobjs>();
    endGroup->add(this);
    // The end objects share one holder: none or a panel.
    bool sameHolder = true;
    T2obj* common = nullptr;
    bool first = true;
    for (uint8_t end : {uint8_t(0), uint8_t(1)}) {
        T2obj* o = objOf(end);
        if (!o) continue;
        T2obj* h = o->holder();
        if (first)
            common = h;
        else if (h != common)
            sameHolder = false;
        first = false;
    }
    if (common && common->u_classid() != classId::panel) sameHolder = false;
    pressPoint = signal->local;
    if (!bothFree() && !readOnly() && !moving && sameHolder) {
        setCursor(cursorMove);
        pressCount = 0;
        setMode(modeFrameDrag);
        return;
    }
    resetMarks();
    refreshHandles();
    if (canMove(false)) {
        setCursor(cursorMove);
        pressCount = 0;
        setMode(modeFreeLinePressed);
        return;
    }
    setMode(modeLinePressed);
}

void Twr::toggleSegHandle() {
    if (!curHandle) return;
    if (curHandle->kind == TwrSym::kindSplit)
        curHandle->kind = TwrSym::kindMove;
    else if (curHandle->kind == TwrSym::kindMove && !curHandle->isShort())
        curHandle->kind = TwrSym::kindSplit;
    const int32_t last = lastSegIndex();
    for (auto& h : wrHandles) {
        if (h->kind > TwrSym::kindSplit) continue;
        const bool atStart = h->index == 0, atEnd = h->index == last;
        if (!atStart && !atEnd) continue;
        TwrSeg seg(this);
        seg.index = reversed ? last - h->index : h->index;
        const bool attached = atStart ? startLid != -1 : endLidValue != -1;
        if (seg.isOblique())
            h->kind = TwrSym::kindMove;
        else if (attached)
            h->kind = TwrSym::kindSplit;
    }
}

void Twr::startSegmentDrag() {
    if (!curHandle || !signal) return;
    dragSeg = curHandle->segIndex();
    if (curHandle->kind == TwrSym::kindSplit) {
        const TcoP a = pointAt(dragSeg), b = pointAt(dragSeg + 1);
        const TcoP t1{a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3};
        const TcoP t2{a.x + 2 * (b.x - a.x) / 3, a.y + 2 * (b.y - a.y) / 3};
        insertCornerPair(dragSeg + 1, t2);
        insertCornerPair(dragSeg + 1, t1);
        dragSeg += 2;
    }
    dragSegmentTo(signal->local, signal->isShiftDown(), (signal->shiftState & TSL::ssAlt) != 0, signal->localPixel.x);
}

void Twr::endSegmentDrag() {
    TwrSeg middle(this);
    middle.index = 1;
    const TcoP a = pointAt(0), b = pointAt(lastSegIndex() + 1);
    const bool keep = routing == 1 && lastSegIndex() == 2 && middle.isDegenerate() &&
        (std::fabs(a.x - b.x) < 1e-7 || std::fabs(a.y - b.y) < 1e-7) && anyEndShared();
    if (!keep) cleanPath();
    changed();
    toSelected(true);
}

void Twr::dragStepEnd(const TcoP& p) {
    TwrSeg* last = segAt(lastSegIndex());
    if (last && last->isOblique()) {
        detach(movingEnd());
        setLastPoint(p.x, p.y);
        wrEnterPerpendicular(*this, false);
        return;
    }
    if (movingObj()) {
        detach(movingEnd());
        for (int k = 0; k < 2 && points->count() > 1; ++k) deletePointAt(points->count() - 1);
        if (points->count() > 1) {
            addPoint(p.x, p.y);
            moveLastPoint(p.x, p.y);
        } else {
            rebuildFirstLeg();
        }
        moveLastPoint(p.x, p.y);
    }
    wrEnterPerpendicular(*this, true);
}

// ---- the dispatch -------------------------------------------------------------------------------

namespace {

bool samePath(const TPs* points, const TcoPointArray& before) {
    const int32_t n = points ? points->count() : 0;
    if (size_t(n) != before.size()) return false;
    for (int32_t i = 0; i < n; ++i)
        if (points->getX(i) != before[size_t(i)].x || points->getY(i) != before[size_t(i)].y) return false;
    return true;
}

}  // namespace

void Twr::u_actOnSignal(TSL& s) {
    TcoPointArray before;
    if (points)
        for (int32_t i = 0; i < points->count(); ++i) before.push_back(TcoP{points->getX(i), points->getY(i)});
    actOnModeSignal(s);
    // While an end, a segment or a corner is drawn or dragged the line follows the pointer: the
    // doc is drawn again with the path as it now runs.
    const bool following = isConnecting() || mode == modeFirstLeg || mode == modeCornerAdded ||
                           mode == modeSegDrag || mode == modeCornerDrag;
    if (following && !samePath(points.get(), before)) {
        dirty = true;
        update();
    }
}

void Twr::actOnModeSignal(TSL& s) {
    signal = &s;
    const bool ro = readOnly();
    const uint8_t pa = s.pointerAction;
    const bool move = pa == TSL::paMove;
    const bool leftDown = pa == TSL::paLeftDown;
    const bool leftUp = pa == TSL::paLeftUp;
    const bool rightDown = pa == TSL::paRightDown;
    const bool shiftUp = s.isKeyUp() && s.keyCode == wrKeyShift;
    // While connecting, the moving end looks for a new target first. While the moving end is free
    // the signal then goes on, so that the line follows the pointer onto the object and a press
    // there ends a step connector on it; an end attached to a port first lets go of it.
    if (isConnecting() && wrTakeNewTarget(*this, s) &&
        !(mode == modeStraightFree || mode == modeDrawPerpendicular || mode == modeDrawOblique))
        return;
    switch (mode) {
    case modeIdle: return onIdleSignal();
    case modeMoving: return onMoveSignal();
    case modeEditingQ:
    case 105:
    case 106:
    case 107: return onModes94to107();
    case 102: return onMode102();
    case 103:
    case 104: return onModes103to104();
    case 285: return onMode285();
    case 287: return onMode287();
    case 300:
    case 301: return onModes300to301();
    case modeTextLinkHover:
    case modeTextLinkMarked:
    case modeTextLinkPopup: return onModes427to429(*this);

    case modeFirstLeg:
        if (move) {
            // A port hit without a target comes from an object that tests its ports for every
            // signal; the pointer move counts as any other.
            if (wrIsPortHit(s) && target) {
                wrAttachToPort(*this);
                setMode(modeStraightOnPort);
                return;
            }
            setLastPoint(s.local.x, s.local.y);
            setMark(wrMark::selection, false);
            setCursor(cursorDraw);
            if (++moveCount >= 6) {
                moveCount = 0;
                resetMarks();
                target = nullptr;
                wrEnterStraightFree(*this);
            }
        } else if (leftUp) {
            deletePointAt(points->count() - 1);
            routing = 1;
            applyRoutingDefaults();
            if (points->count() == 1) rebuildFirstLeg();
            wrEnterPerpendicular(*this, true);
        }
        return;

    case modeStraightOnPort:
        if (move && wrIsPortHit(s)) return wrAttachToPort(*this);
        if (leftUp) {
            wrResetTarget(*this);
            restack();
            dirty = true;
            changed();
            refreshLengthLabel();
            return toSelected(true);
        }
        if (move) {
            detach(movingEnd());
            setLastPoint(s.local.x, s.local.y);
            wrResetTarget(*this);
            wrEnterStraightFree(*this);
        }
        return;

    case modeStraightFree:
        if (move && wrIsPortHit(s) && target) {
            wrAttachToPort(*this);
            if (movingObj()) setMode(modeStraightOnPort);
            return;
        }
        if (move) {
            TcoP p = snapPoint(s.local);
            const TcoP f = pointAt(0);
            if (std::fabs(p.x - f.x) <= TvxSysBase::stdLen) p.x = f.x;
            if (std::fabs(p.y - f.y) <= TvxSysBase::stdLen) p.y = f.y;
            setLastPoint(p.x, p.y);
            wrLeaveTarget(*this, s);
            wrShowAsDragged(*this);
            showPosition("Point", p.x, p.y);
            return;
        }
        if (leftUp) {
            // A quick drag can end on a port no move reached: the move onto the object only
            // made it the target. The release attaches the end there all the same.
            if (wrIsPortHit(s) && target) {
                wrAttachToPort(*this);
                if (movingObj()) restack();
            }
            wrResetTarget(*this);
            dirty = true;
            changed();
            refreshLengthLabel();
            if (bothFree() && !inPanel()) {
                auto* panelObj = dynamic_cast<T2obj*>(s.hitObject);
                if (panelObj && s.hitCode == wrHitPanel && panelObj->u_classid() == classId::panel && canJoinPanel(panelObj))
                    putIntoPanel(panelObj, TcoP{left, top});
            }
            return toSelected(true);
        }
        return;

    case modeDrawPerpendicular:
        if (move && wrIsPortHit(s) && target) return wrRouteToPort(*this);
        if (move) {
            moveLastPoint(s.local.x, s.local.y);
            shapePts.reset();
            wrLeaveTarget(*this, s);
            setMark(wrMark::selection, false);
            TwrSeg* last = segAt(lastSegIndex());
            setCursor(last && last->isHorizontal() ? cursorMoveH : cursorMoveV);
            return;
        }
        if (leftDown) {
            if (wrPressOnTarget(*this, s)) return wrFinishOnTarget(*this, s);
            addCorner();
            pressCount = 0;
            pressPoint = s.local;
            freeHandles();
            clearStatus();
            setMode(modeCornerAdded);
            return;
        }
        if (rightDown) return showDrawMenu();
        if (shiftUp) {
            setLastPoint(s.local.x, s.local.y);
            wrEnterPerpendicular(*this, false);
        }
        return;

    case modeStepOnPort:
        if (wrIsPortHit(s) && (move || leftUp || leftDown)) {
            if (move) {
                wrRestoreSaved(*this);
                wrRouteToPort(*this);
                return;
            }
            return wrFinishOnPort(*this);
        }
        if (move) {
            detach(movingEnd());
            wrRestoreSaved(*this);
            wrResetTarget(*this);
            moveLastPoint(s.local.x, s.local.y);
            wrEnterPerpendicular(*this, true);
        }
        return;

    case modeCornerAdded:
        // The next segment starts at the corner once the pointer leaves the click, and so it does
        // for a right press there, before the drawing menu opens.
        if (move || rightDown) {
            if (++pressCount > 1 || wrLeftTheClickSpot(*this, s) || rightDown) {
                addPoint(s.local.x, s.local.y);
                moveLastPoint(s.local.x, s.local.y);
                wrEnterPerpendicular(*this, true);
                if (rightDown) showDrawMenu();
            }
            return;
        }
        if (leftDown) return finishStepDrawing();
        return;

    case modeDrawOblique:
        if (move && wrIsPortHit(s) && target) {
            clearStatus();
            wrAttachToPort(*this);
            if (movingObj()) setMode(modeObliqueOnPort);
            return;
        }
        if (move) {
            setLastPoint(s.local.x, s.local.y);
            wrLeaveTarget(*this, s);
            setMark(wrMark::selection, false);
            return;
        }
        if (leftDown) {
            if (wrPressOnTarget(*this, s)) return wrFinishOnTarget(*this, s);
            if (points->count() == 2) {
                addPoint(pointAt(1).x, pointAt(1).y);
                return;
            }
            clearStatus();
            return finishStepDrawing();
        }
        if (rightDown) return showDrawMenu();
        if (shiftUp) {
            const TcoP p = pointAt(points->count() - 1);
            moveLastPoint(p.x, p.y);
            wrEnterPerpendicular(*this, true);
        }
        return;

    case modeObliqueOnPort:
        if (wrIsPortHit(s) && (move || leftUp || leftDown)) {
            if (move) return wrAttachToPort(*this);
            return wrFinishOnPort(*this);
        }
        if (move) {
            detach(movingEnd());
            wrResetTarget(*this);
            setLastPoint(s.local.x, s.local.y);
            wrEnterPerpendicular(*this, false);
        }
        return;

    case modeSelected:
    case modeStepSelected: {
        if (s.kind == wrKindColor) {
            if (!ro && s.color != 0 && pen) {
                pen->setColor(s.color);
                invalidateView();
            }
            return;
        }
        const bool onMe = s.hitObject == this;
        if (onMe && rightDown &&
            (s.hitCode == hitLineCode || s.hitCode == TwrSym::hitEnd || s.hitCode == TwrSym::hitSegment ||
             s.hitCode == TwrSym::hitCorner)) {
            resetMarks();
            const bool none = wrHandles.empty();
            refreshHandles();
            if (none) refreshView();
            return showMenu();
        }
        if (onMe && s.hitCode == hitLineCode) {
            if (move) {
                if (bothFree()) setCursor(cursorMove);
                return;
            }
            if (leftDown) return pressOnLine();
        }
        if (onMe && s.hitCode == TwrSym::hitEnd && curHandle) {
            if (move) {
                setCursor(cursorOverEnd);
                if (mode == modeSelected) {
                    const TcoP c = curHandle->kind == TwrSym::kindStart ? startPt() : endPt();
                    showPosition("Point", c.x, c.y);
                }
                return;
            }
            if (leftDown && !ro) {
                reversed = curHandle->kind == TwrSym::kindStart ? 1 : 0;
                setCursor(cursorDragEnd);
                dragCount = 0;
                setMode(routing == 1 ? modeStepEndPressed : modeStraightEndPressed);
                return;
            }
        }
        if (mode == modeStepSelected && onMe && s.hitCode == TwrSym::hitSegment && curHandle) {
            if (move) {
                const bool horizontal = curHandle->segment().axisKind() == 0;
                const bool split = curHandle->kind == TwrSym::kindSplit;
                setCursor(split ? (horizontal ? 18 : 19) : (horizontal ? 16 : 17));
                return;
            }
            if (leftDown && !ro) return setMode(modeSegPressed);
        }
        if (mode == modeStepSelected && onMe && s.hitCode == TwrSym::hitCorner && curHandle && leftDown && !ro)
            return setMode(modeCornerPressed);
        if (move && !onMe) {
            setCursor(wrCursorArrow);
            if (mode == modeSelected && !overLinkRun(s)) clearStatus();
            return;
        }
        if (mode == modeSelected && s.keyCode == wrKeyF6 && s.isKeyUp()) {
            if (!ro && lineStyle == 2 && curveKeysAllowed()) toggleCurveEdit();
            return;
        }
        if (mode == modeSelected && s.isPlusMinusChar() && s.isKeyDown()) {
            if (ro || !curveKeysAllowed()) return;
            if (stepCurve(s.plusMinusChar())) {
                changed();
                showCurveStatus();
                invalidateView();
            } else if (lineStyle == 0) {
                clearStatus();
            }
            return;
        }
        if (mode == modeStepSelected && s.keyCode == wrKeyF6 && s.isKeyUp()) {
            if (ro) return;
            editFlags = (editFlags & 1) ? 0 : 1;
            invalidateView();
            return;
        }
        if (s.keyCode == TSL::vkDelete && s.isKeyDown()) return deleteObjCmd();
        return onHover();
    }

    case modeLinePressed:
        if (leftUp) toSelected(false);
        return;

    case modeFreeLinePressed:
        if (move) return pressStep();
        if (leftUp) toSelected(false);
        return;

    case modeFrameDrag:
        if (move) {
            if (++pressCount <= 1) return;
            T2obj* holderObj = nullptr;
            Tobjs objects;
            for (int32_t i = 0; endGroup && i < endGroup->count(); ++i) {
                auto* w = static_cast<Twr*>(endGroup->getItem(i));
                objects.add(w);
                for (T2obj* o : {w->fixedObj(), w->movingObj()})
                    if (o && objects.indexOf(o) < 0) {
                        objects.add(o);
                        holderObj = o->holder();
                    }
            }
            if (wrHooks().mouseFrameDrag && wrHooks().mouseFrameDrag(holderObj, objects, s, pressPoint)) {
                pressCount = 0;
                toIdle();
                return;
            }
            // No frame takes the drag: the connector stays selected.
            toSelected(false);
            return;
        }
        if (leftUp) toSelected(false);
        return;

    case modeSegPressed:
        if (move && !ro) {
            openDragStep();
            startSegmentDrag();
            wrShowAsDragged(*this);
            invalidateView();
            setMode(modeSegDrag);
            return;
        }
        if (leftUp) {
            toggleSegHandle();
            toSelected(true);
        }
        return;

    case modeSegDrag:
        if (move) {
            dragSegmentTo(s.local, s.isShiftDown(), (s.shiftState & TSL::ssAlt) != 0, s.localPixel.x);
            wrShowAsDragged(*this);
            return;
        }
        if (leftUp) endSegmentDrag();
        return;

    case modeStraightEndPressed:
        if (move && !ro) {
            if (++dragCount < 3) return;
            dragCount = 0;
            openDragStep();
            detach(movingEnd());
            setLastPoint(s.local.x, s.local.y);
            wrShowAsDragged(*this);
            target = nullptr;
            invalidateView();
            setMode(modeStraightFree);
            return;
        }
        if (leftUp) toSelected(false);
        return;

    case modeStepEndPressed:
        if (move && !ro) {
            if (++dragCount < 3) return;
            dragCount = 0;
            openDragStep();
            invalidateView();
            dragStepEnd(s.local);
            return;
        }
        if (leftUp) toSelected(false);
        return;

    case modeCornerPressed:
        if (move && !ro && curHandle) {
            openDragStep();
            editFlags |= curHandle->isFirstCorner() ? 2 : 4;
            dragSeg = curHandle->segIndex();
            dragCorner(s.local.x, s.local.y);
            wrShowAsDragged(*this);
            invalidateView();
            setMode(modeCornerDrag);
            return;
        }
        if (leftUp) toSelected(false);
        return;

    case modeCornerDrag:
        if (move) {
            dragCorner(s.local.x, s.local.y);
            wrShowAsDragged(*this);
            return;
        }
        if (leftUp) {
            if (lastSegIndex() == 1) freeHandles();
            const int32_t seg = dragSeg;
            endSegmentDrag();
            reshapeMergeBranches(std::clamp(seg, 0, std::max(0, lastSegIndex())), false);
        }
        return;

    case modeDrawMenu:
        if (handlePopupSignal(popup)) return;
        doDrawMenuCmd(s.subKind);
        releaseClosedPopup(popup);
        return;

    case modeSelectedMenu:
        if (handlePopupSignal(popup)) return;
        doCommonCmd();
        releaseClosedPopup(popup);
        return;

    case modeProperties: return;

    case modeLabelPressed:
        if (move) return pressStep();
        if (leftUp) {
            resetMarks();
            setMark(wrMark::path, false);
            setMark(markLengthLabel, true);
            // The font controls show the label's font.
            if (TwindowControls* c = windowControlsOf(*this); c && lengthLabel && lengthLabel->quantity)
                c->showTextFont(*lengthLabel->quantity);
            T2obj::showNoteState();
            setMode(modeLabelSelected);
        }
        return;

    case modeLabelSelected: return onHover();

    default: return;
    }
}

// ---- hover --------------------------------------------------------------------------------------

namespace {

void wrHoverStep(Twr& w) {
    w.setCursor(0);
    if (TCSystem* cs = w.foc(); cs && cs->marks) cs->marks->clearHoverMarks();
}

}  // namespace

void Twr::onHover() {
    if (!signal) return;
    TSL& s = *signal;
    if (s.kind == wrKindSymbol) return changeSymbol();
    if (s.kind == wrKindTick) return changeTick();
    if (s.isKeyUp() && s.keyCode == wrKeySpace && qVisible()) return editQ(s, false, false);
    if (s.hitObject == this && s.pointerAction != TSL::paNone) {
        const int32_t hit = s.hitCode;
        if (hit == wrHitText && takeLinkRunPointer(*this)) return;
        const bool move = s.pointerAction == TSL::paMove;
        const bool leftDown = s.pointerAction == TSL::paLeftDown;
        const bool popupHit = hit == wrHitText || hit == hitSymbolCode || hit == hitLineCode || hit == hitTickCode ||
            hit == hitLengthLabelCode || hit == wrHitHandleBand;
        if (s.pointerAction == TSL::paRightDown && popupHit) {
            resetMarks();
            refreshHandles();
            return showMenu();
        }
        switch (hit) {
        case wrHitText:
            if (move) return wrHoverStep(*this);
            if (leftDown) return enterMode105();
            return;
        case hitSymbolCode:
            if (move) return wrHoverStep(*this);
            if (leftDown) pressSymbol();
            return;
        case hitLineCode:
            if (move) {
                setCursor(wrCursorArrow);
                if (TCSystem* cs = foc(); cs && cs->marks) cs->marks->clearHoverMarks();
                return;
            }
            if (leftDown) return pressOnLine();
            return;
        case hitTickCode:
            if (move) return wrHoverStep(*this);
            if (leftDown) pressTick();
            return;
        case hitLengthLabelCode:
            if (move) return wrHoverStep(*this);
            if (leftDown && !readOnly()) {
                resetMarks();
                setMark(wrMark::path, false);
                setMode(modeLabelPressed);
            }
            return;
        case wrHitHandleBand:
            if (move) hoverLinkedObject();
            return;
        default:
            if (s.pointerAction == wrPointerRedispatched) T2obj::showNoteState();
            return;
        }
    }
    handleIdleSignal();
}

}  // namespace trevix
