// What every shape does for the user: the signals by interaction mode, selecting, the popup
// commands (fragments, "Toggle Hole-Solid", "End Fragment-edit", "Close Curve"), colour and
// texture drops, rotation by key and deleting inside a fill group.
#include "trevix/shapes/vxGeCurve.h"

#include <cmath>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/geometry/vxGeomRect.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxCaptions.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxFocus.h"
#include "trevix/shapes/vxFillGroup.h"
#include "trevix/shapes/vxFreeCurve.h"
#include "trevix/shapes/vxShapeDialogs.h"
#include "trevix/shapes/vxShapePops.h"
#include "trevix/shapes/vxShapePresets.h"
#include "trevix/uikit/vxPopModel.h"

namespace trevix {

namespace {

constexpr int16_t modeCurvePressed = 210;
constexpr int16_t modeCurveSelected = 211;
constexpr int16_t modeHandlePressed = 175;
constexpr int16_t modeBoxDrag = 508;
constexpr int32_t signalTextureDrop = 331;
constexpr int32_t signalColorDrop = 5;
constexpr double oneDegree = 0.017453292519943295;
constexpr uint8_t markBoxHandles = 6;

}  // namespace

void TgeCurve::u_actOnSignal(TSL& s) {
    signal = &s;
    switch (mode) {
        case modeIdle: return onIdleSignal();
        case modePopupCommand:
            if (handlePopupSignal(popup)) return;
            onMenuCommand();
            return releaseClosedPopup(popup);
        case modeMoving: return onMoveSignal();
        case modeEditingQ:
        case 105:
        case 106:
        case 107: return onModes94to107();
        case 102: return onMode102();
        case modeDKest: return;
        case modeCurvePressed: return onPressedMode();
        case modeCurveSelected: return onSelectedMode();
        case modeHandlePressed: return onHandlePressedMode();
        case modeBoxDrag: return onBoxDragMode();
        case 285: return onMode285();
        case 287: return onMode287();
        default: return onKindMode();
    }
}

void TgeCurve::toIdle() {
    T2obj::toIdle();
    clearStatus();
    resetMarks();
    setMode(modeIdle);
    selState = shapeIdle;
}

void TgeCurve::onHover() {
    if (!signal) return;
    TSL& s = *signal;
    if (s.kind == signalColorDrop) return dropColor(s.color);
    if (s.kind == signalTextureDrop) return dropTexture(s.text);
    if ((s.keyCode == 587 || s.keyCode == 589) && s.isShiftDown() && s.isKeyDown())
        return rotateByKey(s.keyCode == 587 ? u'+' : u'-');
    if (s.hitObject != this) return T2obj::onHover();
    if (s.hitCode == hitShape) {
        if (s.pointerAction == TSL::paLeftDown) return onBodyPress();
        if (s.pointerAction == TSL::paRightDown) onRightClick();
    }
}

void TgeCurve::onRightClick() {
    if (mode == modeIdle) {
        enterSelected(true);
        invalidateView();
    }
    showMenu();
}

void TgeCurve::showMenu() { openMenu(modePopupCommand); }

void TgeCurve::openMenu(int16_t menuMode) {
    setMode(menuMode);
    popup = openShapeMenu(*this);
}

void TgeCurve::buildShapeMenu(TvxPopModel& menu, bool clipHoldsShape) {
    const TColor white = argbToColor(themeWhite);
    const bool editable = !readOnly();
    menu.addMenuItem(nullptr, "Cut", "X", 169, white, editable);
    menu.addMenuItem(nullptr, "Copy", "C", 170, white, true);
    menu.addMenuItem(nullptr, "Delete", "Del", 166, white, editable);
    menu.addSeparator(nullptr, white);
    menu.addItemEnabled(nullptr, "Paste", 90, white, editable);
    menu.addSeparator(nullptr, white);
    // A shape holds no link, so of the link items only the plain one is offered.
    menu.addGoToLinkedDocItem(nullptr);
    menu.addVisualPropsItem(nullptr, true);
    menu.addOtherPropsMenu(editable);
    menu.addSeparator(nullptr, white);
    if (hasVisibleFill() || closed || inFillGroup()) {
        TvxMenuItem* insert = menu.addItemEnabled(nullptr, withArg("Insert %s", "Fragment"), 354, white, true);
        menu.addItemEnabled(insert, "Paste", 439, white, editable && clipHoldsShape);
        const std::pair<const char*, int32_t> kinds[] = {{"Free-Form", 355}, {"Rectangle", 383}, {"Circle", 382},
                                                         {"Ellipse", 356},   {"Arc", 394},       {"Star", 901}};
        for (const auto& [caption, id] : kinds) menu.addItemEnabled(insert, caption, id, white, editable);
        if (inFillGroup()) {
            menu.addItemEnabled(nullptr, "Toggle Hole-Solid", 221, white, editable);
            menu.addItemEnabled(nullptr, "End Fragment-edit", cmdEndFragmentEdit, argbToColor(0xFFC8F3F3), editable);
        }
        menu.addSeparator(nullptr, white);
    }
    if (!closed && hasPointCommands()) {
        menu.addItemEnabled(nullptr, "Close Curve", 559, white, editable);
        menu.addSeparator(nullptr, white);
    }
    menu.addItemEnabled(nullptr, "Send to Back", 144, white, editable);
    menu.addItemEnabled(nullptr, "Bring to Front", 143, white, editable);
}

void TgeCurve::enterSelected(bool) {
    resetMarks();
    includeMark(markBoxHandles);
    setMode(modeCurveSelected);
    selState = shapeSelected;
}

void TgeCurve::enterPressed() {
    resetMarks();
    includeMark(markBoxHandles);
    setMode(modeCurvePressed);
}

void TgeCurve::onPressedMode() {
    if (!signal) return;
    if (signal->pointerAction == TSL::paMove) return pressStep();
    if (signal->pointerAction == TSL::paLeftUp) enterSelected(false);
}

void TgeCurve::onSelectedMode() {
    if (signal && signal->pointerAction == TSL::paLeftDown && hitHandles(*signal))
        return pressBoxHandle(signal->hitCode);
    if (signal && signal->hitObject == this && signal->hitCode == hitShape && signal->pointerAction == TSL::paLeftDown)
        return enterPressed();
    if (signal && signal->pointerAction == TSL::paRightDown && hitHandles(*signal)) return onRightClick();
    onHover();
}

void TgeCurve::pressBoxHandle(int32_t handle) {
    if (!canResize(true)) return;
    TcoRect r;
    outlineBounds(r);
    dragRect = r;
    dragHandle = handle;
    if (form == 2) excludeMark(markBoxHandles);
    setMode(modeHandlePressed);
}

void TgeCurve::onHandlePressedMode() {
    if (!signal) return;
    if (signal->pointerAction == TSL::paMove) {
        setMode(modeBoxDrag);
        return onBoxDragMode();
    }
    if (signal->pointerAction == TSL::paLeftUp) onHandleRelease();
}

void TgeCurve::onBoxDragMode() {
    if (!signal) return;
    TSL& s = *signal;
    if (s.pointerAction == TSL::paLeftUp) return endBoxDrag();
    if (s.pointerAction != TSL::paMove) return;
    TcoP p = s.local;
    if (!hasTransform(false) && !(s.shiftState & TSL::ssAlt)) p = snapPoint(p);
    const TboxSides sides = boxHandleSides(dragHandle);
    const bool centre = penCentreRule(s);
    if (centre) {
        // The pointer stands for the pen's centre line: the box edge lies half a pen further out.
        const double h = halfPenWidth();
        if (sides.left) p.x -= h;
        if (sides.right) p.x += h;
        if (sides.top) p.y += h;
        if (sides.bottom) p.y -= h;
    }
    dragBoxTo(dragHandle, p);
    const double h = centre ? halfPenWidth() : 0;
    std::string text;
    if (sides.left) text += "   left = " + docLengthText(dragRect.left + h);
    if (sides.right) text += "   right = " + docLengthText(dragRect.right - h);
    if (sides.top) text += "   top = " + docLengthText(dragRect.top - h);
    if (sides.bottom) text += "   bottom = " + docLengthText(dragRect.bottom + h);
    showStatus(text + penRuleText(centre), 0);
}

TboxSides boxHandleSides(int32_t handle) {
    return TboxSides{handle == 0 || handle == 4 || handle == 6, handle == 1 || handle == 5 || handle == 7,
                     handle == 2 || handle == 4 || handle == 5, handle == 3 || handle == 6 || handle == 7};
}

bool TgeCurve::penCentreRule(const TSL& s) const {
    return vx && vx->snapSideIs((s.shiftState & TSL::ssCtrl) != 0);
}

std::string TgeCurve::penRuleText(bool centre) { return centre ? "   (pen center)" : "   (boundary)"; }

void TgeCurve::afterDragStep() { showPosition(); }

void TgeCurve::showPosition() {
    if (!signal) return;
    const TcoP d = dragDelta();
    TcoP p{left + d.x, top + d.y};
    const bool centre = penCentreRule(*signal);
    if (centre) {
        p.x += halfPenWidth();
        p.y -= halfPenWidth();
    }
    showStatus("   left = " + docLengthText(p.x) + "   top = " + docLengthText(p.y) + penRuleText(centre), 0);
}

void TgeCurve::resizeBoxByHandle(TcoRect& rect, int32_t handle, const TcoP& point) {
    rect = coRectResizeByHandle(rect, handle, point, kindKeepsAspect());
}

void TgeCurve::dragBoxTo(int32_t handle, TcoP point) {
    // The handle moves the box without the pen; the pen is put back around the result.
    const double h = halfPenWidth();
    TcoRect r{dragRect.left + h, dragRect.top - h, dragRect.right - h, dragRect.bottom + h, true};
    if (h != 0 && r.left == dragRect.left && r.top == dragRect.top) return;
    const TboxSides sides = boxHandleSides(handle);
    if (sides.left) point.x += h;
    if (sides.right) point.x -= h;
    if (sides.top) point.y -= h;
    if (sides.bottom) point.y += h;
    resizeBoxByHandle(r, handle, point);
    dragRect = TcoRect{r.left - h, r.top + h, r.right + h, r.bottom - h, true};
    includeMark(1);
}

void TgeCurve::endBoxDrag() {
    if (Tfocus* doc = u_nextCFoc()) doc->markChanged();
    setBox(mapRect(dragRect));
    update();
    afterResize();
}

void TgeCurve::onMenuCommand() {
    if (!signal) return;
    const int32_t id = commandId();
    if (readOnly() && id != 170) return enterSelected(true);
    switch (id) {
        case 221: return toggleHoleSolidCmd();
        case cmdEndFragmentEdit: return endFragmentEditCmd();
        case 355: return insertFreeFormFragmentCmd();
        case 439: return pasteFragmentCmd();
        case 383:
        case 382:
        case 356:
        case 394:
        case 901: insertShapeFragmentCmd(*this, id); return;
        case 559: return closeCurveCmd();
        default: return doCommonCmd();
    }
}

void TgeCurve::dropColor(Tcolor32 color) {
    if (readOnly()) return;
    TfaceStyle& f = styleFace();
    if (closed ? f.fill->isSolidColor(color) : f.pen->color == color) return;
    if (Tfocus* doc = u_nextCFoc()) doc->markChanged();
    TgeFillGroup* g = fillGroup();
    if (closed) {
        if (g)
            g->setFillColor(color);
        else
            face->fill->setColor(color);
    } else if (g) {
        g->setPenColor(color);
    } else {
        face->pen->setColor(color);
    }
}

void TgeCurve::dropTexture(const std::string& name) {
    if (readOnly() || styleFace().fill->hasTexture(name)) return;
    if (Tfocus* doc = u_nextCFoc()) doc->markChanged();
    if (TgeFillGroup* g = fillGroup())
        g->setTexture(name);
    else
        face->fill->setTexture(name);
}

void TgeCurve::rotateByKey(char16_t key) {
    if (readOnly()) return;
    rotateBy(key == u'-' ? -oneDegree : oneDegree);
    changed();
}

void TgeCurve::toggleHoleSolidCmd() {
    openUndoStep("Toggle Hole-Solid");
    toggleHoleSolid();
    if (TgeFillGroup* g = fillGroup()) g->buildOutlines();
    enterSelected(true);
}

void TgeCurve::endFragmentEditCmd() {
    TgeFillGroup* g = fillGroup();
    toIdle();
    if (!g || !signal) return;
    signal->kind = cmdEndFragmentEdit;
    signal->setTarget(g);
    g->endFragmentEdit();
}

void TgeCurve::insertFreeFormFragmentCmd() {
    TCSystem* cs = foc();
    if (!cs || readOnly()) return;
    openUndoStep(withArg("Insert %s", "Fragment"));
    auto* fresh = new TgeFreeCurve();
    cs->addObjectAfter(this, fresh);
    fresh->initTriangle();
    addFragment(*fresh, true);
}

void TgeCurve::pasteFragmentCmd() {
    TCSystem* cs = foc();
    if (!cs || readOnly() || !cs->canPasteFragment()) return enterSelected(true);
    auto* pasted = dynamic_cast<TgeCurve*>(cs->pasteFragment());
    if (!pasted) return enterSelected(true);
    addFragment(*pasted, false);
}

void TgeCurve::addFragment(TgeCurve& fresh, bool fit) {
    if (readOnly()) return;
    fresh.signal = signal;
    if (fit) {
        const TcoRect box = shapeBox();
        const double cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
        const double w = (box.right - box.left) * 0.8;
        double h = (box.top - box.bottom) * 0.8;
        if (fresh.kindKeepsAspect() && fresh.aspect() != 0) h = w / fresh.aspect();
        fresh.setBox(TcoRect{cx - w / 2, cy + h / 2, cx + w / 2, cy - h / 2, true});
    } else if (signal) {
        fresh.moveBy(signal->world.x - fresh.left, signal->world.y - fresh.top);
    }
    TgeFillGroup* g = fillGroup();
    if (!g) {
        leavePanel();
        g = makeFillGroup();
    }
    if (!g) return;
    TgeCurve* first = g->curve(0);
    if (first && fresh.isCounterClockwise() == first->isCounterClockwise()) fresh.toggleHoleSolid();
    if (first) {
        first->face->assignTo(*fresh.face);
        fresh.face->fill->fillRule = first->face->fill->fillRule;
        fresh.scalePen = first->scalePen;
    }
    fresh.joinGroup(g);
    fresh.pointsChanged();
    g->markDirty();
    g->recalc();
    resetMarks();
    setMode(modeIdle);
    g->signal = signal;
    g->enterFragmentEdit(&fresh);
}

void TgeCurve::visualPropsCmd() {
    const bool editable = !readOnly();
    showShapePropsDlg(*this, typeCaption(), shapeDialogs().curve);
    // A fragment edits the style its group keeps with the first fragment; all fragments share it.
    if (TgeFillGroup* g = fillGroup(); g && editable) {
        g->spreadStyle();
        g->markDirty();
        g->update();
    }
}

TObject* TgeCurve::focusAfterDelete() {
    TgeFillGroup* g = fillGroup();
    if (!g) return T2obj::focusAfterDelete();
    // The nearest other member by the distance between the boxes.
    TgeCurve* best = nullptr;
    double bestDistance = 0;
    for (int32_t i = 0; i < g->memberCount(); ++i) {
        TgeCurve* m = g->curve(i);
        if (!m || m == this) continue;
        const double d = cornerDistance(*m);
        if (!best || d < bestDistance) {
            best = m;
            bestDistance = d;
        }
    }
    return best ? static_cast<TObject*>(best) : T2obj::focusAfterDelete();
}

void TgeCurve::deleteObjCmd() {
    if (!canDelete(true)) return enterSelected(true);
    openUndoStep(withArg("Delete %s", typeCaption()));
    passFocusOn();
    auto* holder = dynamic_cast<TosGroup*>(group());
    if (TgeFillGroup* g = fillGroup()) g->beforeMemberDeleted(*this);
    u_del();
    if (holder) holder->afterMemberDeleted();
}

}  // namespace trevix
