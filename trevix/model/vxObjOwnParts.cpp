// T2obj: the symbol, the tick and the list marker of an object: pressing and selecting them,
// their colours and sizes, setting and deleting them, and sizing them from the text.
#include "trevix/model/vx2obj.h"

#include <cmath>

#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxBgzEffects.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxObjParts.h"

namespace trevix {

namespace {

constexpr Tcolor32 newSymbolColor = 0xFF000000;
constexpr double sizeTolerance = 1e-7;
constexpr int answerNo = 7;

// Marks reset and the part's mark recorded, switched off.
void pressPart(T2obj& obj, uint8_t mark, int16_t mode) {
    obj.resetMarks();
    obj.setMark(mark, false);
    obj.setMode(mode);
}

// A signal to a part pressed (the object in pressedMode) or selected (in selectedMode). While it
// is pressed a move drags on and releasing selects it. True when nothing is left to do: the part
// was pressed, or the object is in neither mode.
bool partSignalDone(T2obj& obj, TSL& s, int16_t pressedMode, void (T2obj::*dragStep)(), uint8_t mark,
                    int16_t selectedMode) {
    if (obj.mode != pressedMode) return obj.mode != selectedMode;
    if (s.pointerAction == TSL::paMove)
        (obj.*dragStep)();
    else if (s.pointerAction == TSL::paLeftUp)
        pressPart(obj, mark, selectedMode);
    return true;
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

void markLayersChanged(T2obj& obj) {
    if (TCSystem* cs = obj.foc(); cs && cs->layers) cs->layers->changed = 1;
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

void T2obj::setSymbol(const TsymbolPart* s) {
    if (!symbol) {
        symbol = makePart(TpartKind::symbol, this, 0);
        if (auto* made = dynamic_cast<TsymbolPart*>(symbol.get())) {
            made->setPartSize(caretInfo().fontSize);
            made->setPartColor(false, newSymbolColor);
        }
    }
    auto* own = dynamic_cast<TsymbolPart*>(symbol.get());
    if (own && s)
        own->takeSymbolFrom(*s);
    else if (own)
        own->clear();
    if (!own || own->isEmpty()) symbol.reset();
    changed();
}

void T2obj::resizeParts() {
    if (TboxPart* m = markerBox()) m->measurePart();
    const double size = caretInfo().fontSize;
    bool resized = false;
    if (TboxPart* s = symbolBox()) resized = s->setPartSize(size) || resized;
    if (TboxPart* t = tickBox()) resized = t->setPartSize(size) || resized;
    if (!resized) placeSymbolAndTick(true);
    markLayersChanged(*this);
    if (resized) update();
}

void T2obj::qCharToSignalSymbol() {
    if (!signal || !quantity || quantity->textMode() != 1) return;
    auto* target = dynamic_cast<TsymbolPart*>(signal->object);
    uint32_t packed = 0;
    const TvxFont* runFont = nullptr;
    if (!target || !quantity->firstRunChar(packed, runFont) || !runFont) return;
    target->setCharInFont(*runFont, packed);
}

void T2obj::onModes103to104() {
    if (!signal) return;
    TSL& s = *signal;
    if (partSignalDone(*this, s, modeSymbolPressed, &T2obj::symbolPressStep, markSymbol, modeSymbolSelected)) return;
    TboxPart* part = symbolBox();
    if (s.kind == TSL::kindBackground) return colorPart(*this, part, true, "Symbol");
    if (s.kind == TSL::kindColor) return colorPart(*this, part, false, "Symbol");
    if (s.kind == TSL::kindSize) {
        if (readOnly() || !part || !s.font || std::fabs(part->partSize() - s.font->getSize()) < sizeTolerance) return;
        if (Tfocus* doc = u_nextCFoc()) doc->markChanged();
        part->setPartSize(s.font->getSize());
        return changed();
    }
    if (s.keyCode == TSL::vkDelete && s.isKeyDown()) return deleteSymbol();
    if (s.kind == TSL::kindSymbol) {
        // The symbol tools take the object's symbol.
        auto* own = dynamic_cast<TsymbolPart*>(symbol.get());
        if (auto* target = dynamic_cast<TsymbolPart*>(s.object); own && target) target->assignFrom(*own);
        return;
    }
    onHover();
}

void T2obj::onModes300to301() {
    if (!signal) return;
    TSL& s = *signal;
    if (partSignalDone(*this, s, modeTickPressed, &T2obj::tickPressStep, markTick, modeTickSelected)) return;
    if (s.kind == TSL::kindBackground) return colorPart(*this, tickBox(), true, "Tick");
    if (s.kind == TSL::kindColor) return colorPart(*this, tickBox(), false, "Tick");
    if (s.keyCode == TSL::vkDelete && s.isKeyDown()) return deleteTick();
    onHover();
}

TbgzEffect* T2obj::shadowEffect() const {
    return effect && effect->classId() == TvxDropShadow::id ? effect.get() : nullptr;
}

TbgzEffect* T2obj::glowEffect() const { return effect && effect->classId() == TvxGlow::id ? effect.get() : nullptr; }

double T2obj::calcMarkerWidth() { return hasMarker() ? markerWidth() : 0; }

}  // namespace trevix
