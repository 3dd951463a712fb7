#include "trevix/canvas/vxSignal.h"

#include "trevix/geometry/vx2AT.h"

namespace trevix {

namespace {

// A font-style signal (kind 31) of one sub-kind with the font's new style; the caller adds the
// rest and sends it.
void fontStyleSignal(TSL& signal, int32_t subKind, uint8_t style) {
    signal.reset();
    signal.kind = 31;
    signal.subKind = subKind;
    signal.font->style = style;
}

}  // namespace

TSL::TSL(TObject* owner) : owner(owner), font(std::make_unique<TvxFont>()) { reset(); }

TSL::~TSL() = default;

// ---- virtual operations -------------------------------------------------------------------

double TSL::zoom() { return 1.0; }

double TSL::setZoom(double) { return 1.0; }

bool TSL::undo() { return false; }

bool TSL::redo() { return false; }

void TSL::updateUndoItems(TObject*, TObject*) {}

bool TSL::acceptsKind(int32_t) { return true; }

void TSL::send() {}

void TSL::setWorldPoint(double, double) {}

TObject* TSL::currentContainer() { return nullptr; }

bool TSL::retargetToHolder() { return false; }

// ---- targets and dispatch -----------------------------------------------------------------

void TSL::clear() {
    if (at) at->reset();
    container = nullptr;
    hasSavedLocal = false;
    stateFlag = 1;
    lastContainer = nullptr;
    hitObject = nullptr;
    hitCode = hitCode2 = hitCode3 = noHit;
    pointerAction = paNone;
    keyCode = noKey;
    char1 = char2 = 0;
    keyEvent = 0;
    shiftState = 0;
    kind = subKind = auxKind = noKind;
    byteParam = 0;
    text.clear();
}

void TSL::reset() {
    clear();
    callback = nullptr;
    userData = 0;
}

// ---- senders ------------------------------------------------------------------------------

void TSL::sendKind(int32_t k) {
    reset();
    kind = k;
    send();
}

void TSL::sendKey(int16_t code) {
    reset();
    keyCode = code;
    keyEvent = 1;
    send();
}

void TSL::sendFontName(const std::string& name) {
    reset();
    kind = 0;
    font->setName(name);
    send();
}

void TSL::setFontSize(double sizePt, double factor) {
    reset();
    kind = 7;
    font->setSizePt(sizePt);
    sizeFactor = factor;
}

void TSL::sendFontSize(double sizePt, double factor) {
    setFontSize(sizePt, factor);
    send();
}

void TSL::sendBold(uint8_t style) {
    fontStyleSignal(*this, 1, style);
    send();
}

void TSL::sendItalic(uint8_t style) {
    fontStyleSignal(*this, 2, style);
    send();
}

void TSL::sendUnderline(uint8_t style, uint8_t underlineKind, Tcolor32 underlineColor) {
    fontStyleSignal(*this, 3, style);
    font->underlineKind = underlineKind;
    font->underlineColor = underlineColor;
    send();
}

void TSL::sendLineThrough(uint8_t style, uint8_t lineThroughKind) {
    fontStyleSignal(*this, 425, style);
    font->lineThroughKind = lineThroughKind;
    send();
}

void TSL::sendBaselineShift(int16_t shift) {
    reset();
    kind = 4;
    font->baselineShift = shift;
    send();
}

void TSL::sendColor(Tcolor32 c) {
    reset();
    kind = 6;
    font->color = c;
    color = c;
    send();
}

void TSL::sendBackground(Tcolor32 c, const std::string& s) {
    reset();
    kind = 5;
    color = c;
    text = s;
    send();
}

void TSL::sendText(const std::string& s) {
    reset();
    kind = 331;
    text = s;
    send();
}

void TSL::sendObjectKind8(TObject* obj) {
    reset();
    kind = 8;
    object = obj;
    send();
}

void TSL::sendObjectKind9(TObject* obj) {
    reset();
    kind = 9;
    object = obj;
    send();
}

void TSL::sendFlagKind12(uint8_t value) {
    reset();
    kind = 12;
    flagParam = value;
    send();
}

// ---- tests --------------------------------------------------------------------------------

char16_t TSL::plusMinusChar() const {
    if (char1 == u'+' || char1 == u'-') return char16_t(char1);
    if (keyCode == 587) return u'+';
    if (keyCode == 589) return u'-';
    return 0;
}

bool TSL::isFontChange() const {
    switch (kind) {
        case 0:
        case 4:
        case 5:
        case 6:
        case 7:
        case 31: return true;
        default: return false;
    }
}

int16_t TSL::ctrlKeyCode(int16_t vk) {
    if (vk == 107)  // keypad plus
        return 587;
    if (vk == 109)  // keypad minus
        return 589;
    return int16_t(vk + 400);
}

void TSL::screenPoint(TPoint& point) const {
    point = TPoint{deviceX, deviceY};
    if (window) point = window->clientToScreen(point);
}

// ---- local coordinates --------------------------------------------------------------------

T2AT& TSL::ensureAT() {
    if (!at) at = std::make_unique<T2AT>();
    return *at;
}

void TSL::localizeAT(TObject* obj, const TlocalizePurpose& purpose) {
    ensureAT().push();
    localizeObjectAT(obj, *at, purpose, true);
    updateLocalPoints();
}

void TSL::localizeATFor(TObject* obj, int32_t code) { localizeAT(obj, TlocalizePurpose{code}); }

void TSL::restoreAT() {
    ensureAT().pop();
    updateLocalPoints();
}

void TSL::updateLocalPoints() {
    const T2AT& t = ensureAT();
    t.inverseTransformXY(world.x, world.y, local.x, local.y);
    t.inverseTransformXY(prevWorld.x, prevWorld.y, prevLocal.x, prevLocal.y);
    localDelta = TcoP{local.x - prevLocal.x, local.y - prevLocal.y};
    const double pixel = t.unscaleLength(worldPixel.x);
    localPixel = TcoP{pixel, pixel};
}

void TSL::setAT(const TM33& matrix) {
    T2AT& t = ensureAT();
    t.reset();
    t.matrix = matrix;
}

void TSL::setPoint(double x, double y) {
    ensureAT().reset();
    prevWorld = world = TcoP{x, y};
}

void TSL::restoreSavedLocal() {
    if (!hasSavedLocal) return;
    if (auto* cs = dynamic_cast<TCSystemBase*>(container)) {
        TM33 m;
        cs->getCSMatrix(m);
        setAT(m);
    }
    local = savedLocal;
    prevLocal = savedPrevLocal;
    localDelta = savedLocalDelta;
}

// ---- TresultPs ----------------------------------------------------------------------------

TresultPs::TresultPs() : at(std::make_unique<T2AT>()) {}

TresultPs::~TresultPs() = default;

void TresultPs::copyTo(TPs& other) const {
    TPs::copyTo(other);
    if (auto* result = dynamic_cast<TresultPs*>(&other)) result->at->matrix = at->matrix;
}

void TresultPs::copyFirstTo(TPs& other, int32_t n) const {
    TPs::copyFirstTo(other, n);
    if (auto* result = dynamic_cast<TresultPs*>(&other)) result->at->matrix = at->matrix;
}

void TresultPs::pushTranslate(double dx, double dy) {
    translated = true;
    at->push();
    at->translate(dx, dy);
}

void TresultPs::popTranslate() {
    if (!translated) return;
    at->pop();
    translated = false;
}

}  // namespace trevix
