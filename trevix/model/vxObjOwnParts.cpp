// T2obj: the symbol, the tick and the list marker of an object: pressing and selecting them,
// their colours, and deleting them.
#include "trevix/model/vx2obj.h"

#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxBgzEffects.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjParts.h"

namespace trevix {

namespace {

constexpr int16_t modeMarkerPressed = 421;
constexpr uint8_t markSymbol = 3;
constexpr uint8_t markTick = 28;
constexpr uint8_t markMarker = 32;
constexpr int16_t keyDelete = 46;
constexpr int32_t kindBackground = 5;
constexpr int32_t kindColor = 6;
constexpr int answerNo = 7;

// Marks reset and the part's mark recorded, switched off.
void pressPart(T2obj& obj, uint8_t mark, int16_t mode) {
    obj.resetMarks();
    obj.setMark(mark, false);
    obj.setMode(mode);
}

// A colour signal on a selected part: a step with the part's name, then the colour.
void colorPart(T2obj& obj, TboxPart* part, bool background, const char* name) {
    if (!part || !obj.signal || obj.readOnly()) return;
    const Tcolor32 color = obj.signal->color;
    if (part->partColor(background) == color) return;
    obj.openUndoStep(std::string("Change ") + name + " color");
    part->setPartColor(background, color);
    obj.invalidateView();
}

// Asks whether the part goes; false on No.
bool confirmDelete(const char* name) {
    return !vx || vx->frame().askYesNo(std::string("Delete ") + name + " ? ") != answerNo;
}

}  // namespace

void T2obj::symbolPressStep() { pressStep(); }
void T2obj::tickPressStep() { pressStep(); }

void T2obj::deleteSymbol() {
    if (readOnly() || !symbol || !confirmDelete("Symbol")) return;
    openUndoStep("Delete Symbol");
    symbol.reset();
    changed();
    backToIdleDisplay();
}

void T2obj::deleteTick() {
    if (readOnly() || !tick || !confirmDelete("Tick")) return;
    openUndoStep("Delete Tick");
    removeTick();
    backToIdleDisplay();
}

void T2obj::pressSymbol() {
    if (!readOnly()) pressPart(*this, markSymbol, modeSymbolPressed);
}

void T2obj::pressTick() {
    if (!readOnly()) pressPart(*this, markTick, modeTickPressed);
}

void T2obj::pressMarker() {
    if (!readOnly()) pressPart(*this, markMarker, modeMarkerPressed);
}

bool T2obj::hasMarker() const {
    const TboxPart* m = markerBox();
    return m && m->markerKind() != 0;
}

void T2obj::setTick(Tcolor32 color) {
    if (!tick) tick = makePart(TpartKind::tick, this, 0);
    if (TboxPart* t = tickBox()) t->setPartColor(false, color);
    changed();
}

void T2obj::removeTick() {
    tick.reset();
    changed();
}

void T2obj::onModes103to104() {
    if (!signal) return;
    TSL& s = *signal;
    if (mode == modeSymbolPressed) {
        if (s.pointerAction == TSL::paMove) return symbolPressStep();
        if (s.pointerAction == TSL::paLeftUp) pressPart(*this, markSymbol, modeSymbolSelected);
        return;
    }
    if (mode != modeSymbolSelected) return;
    TboxPart* part = symbolBox();
    if (s.kind == kindBackground) return colorPart(*this, part, true, "Symbol");
    if (s.kind == kindColor) return colorPart(*this, part, false, "Symbol");
    if (s.keyCode == keyDelete && s.isKeyDown()) return deleteSymbol();
    onHover();
}

void T2obj::onModes300to301() {
    if (!signal) return;
    TSL& s = *signal;
    if (mode == modeTickPressed) {
        if (s.pointerAction == TSL::paMove) return tickPressStep();
        if (s.pointerAction == TSL::paLeftUp) pressPart(*this, markTick, modeTickSelected);
        return;
    }
    if (mode != modeTickSelected) return;
    if (s.kind == kindBackground) return colorPart(*this, tickBox(), true, "Tick");
    if (s.kind == kindColor) return colorPart(*this, tickBox(), false, "Tick");
    if (s.keyCode == keyDelete && s.isKeyDown()) return deleteTick();
    onHover();
}

TbgzEffect* T2obj::shadowEffect() const {
    return effect && effect->classId() == TvxDropShadow::id ? effect.get() : nullptr;
}

TbgzEffect* T2obj::glowEffect() const { return effect && effect->classId() == TvxGlow::id ? effect.get() : nullptr; }

double T2obj::calcMarkerWidth() { return hasMarker() ? markerWidth() : 0; }

}  // namespace trevix
