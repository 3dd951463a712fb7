#include "trevix/shapes/vxClickShape.h"

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/model/vxFocus.h"
#include "trevix/shapes/vxShapePops.h"

namespace trevix {

namespace {

constexpr int32_t colorDropSignal = 5;
constexpr int32_t hitBoxHandle = 206;
constexpr uint8_t markSelected = 2;
constexpr uint8_t markBarHandles = 6;

}  // namespace

// ---- TclickShape --------------------------------------------------------------------------------------------

TclickShape::TclickShape(int16_t pressedMode, int16_t selectedMode)
    : pressedMode(pressedMode), selectedMode(selectedMode) {}

TclickShape::~TclickShape() = default;

void TclickShape::u_actOnSignal(TSL& s) {
    signal = &s;
    switch (mode) {
        case modeIdle: return onIdleSignal();
        case modeMenu:
            if (handlePopupSignal(popup)) return;
            doMenuCommand();
            return releaseClosedPopup(popup);
        case modeMoving: return onMoveSignal();
        case 102: return onMode102();
        case 285: return onMode285();
        case 287: return onMode287();
        default: return actOnOwnMode(s);
    }
}

void TclickShape::actOnOwnMode(TSL& s) {
    if (mode == pressedMode) {
        if (s.pointerAction == TSL::paMove) return pressStep();
        if (s.pointerAction == TSL::paLeftUp) return select();
    } else if (mode == selectedMode) {
        if (s.kind == colorDropSignal) return dropColor(s.color);
        if (takeSelectedSignal(s)) return;
        if (s.hitObject == this && s.hitCode == bodyHit() && s.pointerAction == TSL::paLeftDown) return press();
        if (deletesByKey() && s.keyCode == TSL::vkDelete && s.isKeyDown()) return deleteKeyCmd();
        return onHover();
    }
}

void TclickShape::onHover() {
    if (!signal) return;
    TSL& s = *signal;
    if (s.hitObject != this) return T2obj::onHover();
    if (hoverParts(s)) return;
    if (s.hitCode != bodyHit()) return;
    if (s.pointerAction == TSL::paMove) return setCursor(bodyCursor());
    if (s.pointerAction == TSL::paLeftDown) return press();
    if (s.pointerAction == TSL::paRightDown) {
        if (mode == modeIdle) {
            T2obj::showNoteState();
            refreshView();
        }
        showMenu();
    }
}

void TclickShape::showMenu() {
    setMode(modeMenu);
    popup = openShapeMenu(*this);
}

void TclickShape::showNoteState() {
    T2obj::showNoteState();
    select();
}

void TclickShape::dropFillColor(TfaceStyle& face, Tcolor32 color) {
    if (readOnly() || face.fill->isSolidColor(color)) return;
    if (Tfocus* doc = u_nextCFoc()) doc->markChanged();
    face.fill->setColor(color);
    invalidateView();
}

// ---- TbarShape ----------------------------------------------------------------------------------------------

TbarShape::TbarShape() : TclickShape(modePressed, modeSelected) {}

TbarShape::~TbarShape() = default;

void TbarShape::readEnds(TvxFile& f) {
    f.readFields(p1.x, p1.y, p2.x, p2.y);
}

void TbarShape::writeEnds(TvxFile& f) {
    f.writeFields(p1.x, p1.y, p2.x, p2.y);
}

void TbarShape::moveParts(double dx, double dy) {
    T2obj::moveParts(dx, dy);
    p1 = {p1.x + dx, p1.y + dy};
    p2 = {p2.x + dx, p2.y + dy};
}

void TbarShape::press() {
    resetMarks();
    includeMarkOn(markSelected);
    setMode(modePressed);
}

void TbarShape::select() {
    resetMarks();
    includeMarkOn(markSelected);
    includeMarkOn(markBarHandles);
    setMode(modeSelected);
}

void TbarShape::pressHandle(int32_t handle) {
    if (readOnly()) return;
    dragRect = dragStartRect();
    dragHandle = handle;
    setMode(modeResizing);
}

void TbarShape::actOnOwnMode(TSL& s) {
    if (mode != modeResizing) return TclickShape::actOnOwnMode(s);
    if (s.pointerAction == TSL::paMove) return dragHandleTo(s.local);
    if (s.pointerAction == TSL::paLeftUp) return releaseHandle();
}

bool TbarShape::takeSelectedSignal(TSL& s) {
    if (s.pointerAction != TSL::paLeftDown || !hitHandles(s)) return false;
    pressHandle(s.hitCode);
    return true;
}

bool TbarShape::hoverParts(TSL& s) {
    if (s.hitCode != hitBoxHandle || s.pointerAction != TSL::paLeftDown) return false;
    pressHandle(s.hitCode);
    return true;
}

}  // namespace trevix
