#include "trevix/model/vxDim.h"

#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjFocusKeys.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxObjParts.h"

#include <cmath>
#include <cxxabi.h>
#include <typeinfo>

namespace trevix {

namespace {

constexpr int32_t cursorDefault = 0;
constexpr int32_t cursorHand = -21;

}  // namespace

// ---- Tdim: the default bodies -----------------------------------------------------------------

std::string Tdim::className() const {
    int status = 0;
    const char* mangled = typeid(*this).name();
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

void Tdim::reportMissing(const char* operation, bool withClass) const {
    showModelMessage(withClass ? operation + className() : std::string(operation));
}

int32_t Tdim::u_classid() {
    reportMissing("u_classid", true);
    return 0;
}

std::string Tdim::typeCaption() const { return {}; }
void Tdim::u_read(TvxFile&) { reportMissing("u_read"); }
void Tdim::u_write(TvxFile&) { reportMissing("u_write"); }

std::unique_ptr<Tdim> Tdim::u_createCopy() {
    reportMissing("u_createCopy");
    return nullptr;
}

void Tdim::u_del() { reportMissing("u_del"); }
void Tdim::u_go_into_pastedMode() { reportMissing("u_go_into_pastedMode", true); }
void Tdim::u_go_into_localCBmode() { reportMissing("u_go_into_localCBmode"); }
void Tdim::u_pstConns1_getNewLids(TCList&) { reportMissing("u_pstConns1_getNewLids"); }
void Tdim::u_contConns1_del() { reportMissing("u_contConns1_del", true); }
void Tdim::u_incos_setContConns() { reportMissing("u_incos_setContConns"); }
void Tdim::u_export_to_globalCB(uint32_t) { reportMissing("u_export_to_globalCB"); }
void Tdim::u_draw(TvxCanvas&) { reportMissing("u_draw"); }
void Tdim::u_localize_AT(T2AT&, const TlocalizePurpose&) { reportMissing("u_localize_AT", true); }
void Tdim::localize_AT1(T2AT& at, int32_t purposeCode) { u_localize_AT(at, TlocalizePurpose{purposeCode}); }
void Tdim::u_actOnSignal(TSL&) { reportMissing("u_actOnSignal", true); }
bool Tdim::keepsStepInText(int32_t) { return false; }
void Tdim::showMenu() {}

void Tdim::releaseFocus() {
    toIdle();
    if (Tfocus* doc = u_nextCFoc()) doc->recordViewState(this);
}

void Tdim::toIdle() {}

void Tdim::saveViewState(TvxViewCfg& state) {
    state.focusObject = -1;
    state.focusKind = TvxViewCfg::focusNone;
}

bool Tdim::forwardToHost() {
    Tfocus* doc = u_nextCFoc();
    if (!doc || !doc->inSlideEdit()) return false;
    toIdle();
    return signal && doc->forwardToSlideHost(*signal);
}

TObject* Tdim::u_get_event() {
    reportMissing("u_get_event");
    return nullptr;
}

void Tdim::initMode() { setMode(modeIdle); }
void Tdim::doneMode() {}
void Tdim::setCursor(int32_t cursor) { setScreenCursor(cursor); }

Tobjid* Tdim::u_get_id() {
    reportMissing("u_get_id");
    return nullptr;
}

TCSystem* Tdim::foc() const { return nullptr; }

int32_t Tdim::u_Lid() {
    reportMissing("u_Lid");
    return 0;
}

void Tdim::u_set_CSystem(TCSystem*, int32_t) { reportMissing("u_set_CSystem"); }

bool Tdim::inNoteDoc() const {
    const auto* doc = dynamic_cast<const Tfocus*>(foc());
    return doc && doc->isNoteDoc();
}

Tfocus* Tdim::u_nextCFoc() {
    reportMissing("u_nextCFoc");
    return nullptr;
}

std::string Tdim::u_nextCFocWid() {
    reportMissing("u_nextCFocWid");
    return {};
}

std::u16string Tdim::u_name() {
    reportMissing("u_name", true);
    return {};
}

void Tdim::u_set_name(const std::u16string&) { reportMissing("u_set_name"); }

std::string Tdim::u_wid() {
    reportMissing("u_wid");
    return {};
}

void Tdim::u_set_wid(const std::string&) { reportMissing("u_set_wid"); }
void Tdim::u_set_widGVisible(bool) { reportMissing("u_set_widGVisible"); }

TdocView* Tdim::focView() const {
    TCSystem* cs = foc();
    return cs ? cs->docView(false) : nullptr;
}

TdocWindow* Tdim::view() const {
    TCSystem* cs = foc();
    return cs ? cs->window(false) : nullptr;
}

TdocWindow* Tdim::viewAny() const {
    TCSystem* cs = foc();
    return cs ? cs->window(true) : nullptr;
}

uint32_t Tdim::docFlags() const {
    const auto* doc = dynamic_cast<const Tfocus*>(foc());
    return doc ? doc->viewFlags() : 0;
}

TobjPart* Tdim::link() const { return nullptr; }
int32_t Tdim::linkRefusal() { return 1; }

bool Tdim::hasLink() const {
    const TobjPart* l = link();
    return l && l->isKept();
}

std::string Tdim::canHaveLink(int32_t reason) {
    switch (reason) {
        case 0: return {};
        case 1: {
            const auto* obj = dynamic_cast<const T2obj*>(this);
            const std::string what = obj && obj->curveTest() ? std::string("Shapes") : typeCaption();
            return what + " cannot have Links";
        }
        case 3: return "You can create a Link only for text with MONO-STYLE\r\n(color, underline, italics, boldness)";
        case 4: return "You can create a Link only for text that has no embedded Link.";
        default: return {};
    }
}

void Tdim::searchLinks(TObject& search) {
    if (auto* l = dynamic_cast<TlinkPart*>(link()); l && hasLink()) l->visitBy(search);
}

Tactions* Tdim::u_get_actions() {
    reportMissing("u_get_actions");
    return nullptr;
}

std::string Tdim::u_get_vxoActionName() {
    reportMissing("u_get_vxoActionName");
    return {};
}

void Tdim::u_note_hide() { reportMissing("u_note_hide"); }

TtextPart* Tdim::u_get_Q() {
    reportMissing("u_get_Q");
    return nullptr;
}

bool Tdim::readOnly() const {
    TCSystem* cs = foc();
    return cs && cs->isReadOnly();
}

// ---- Tdim: helpers ----------------------------------------------------------------------------

void Tdim::setMode(int16_t m) {
    prevMode2 = prevMode;
    prevMode = mode;
    mode = m;
}

bool Tdim::handlePopupSignal(std::unique_ptr<TobjPopup>& popup) {
    if (!signal) return true;
    TSL& sl = *signal;
    if (sl.kind == TSL::kindReleaseFocus) {
        releaseFocus();
        if (popup && !popup->isActive()) deferFree(std::move(popup));
        return true;
    }
    if (popup && !popup->menuShown && popup->commandRunning && sl.byteParam != popupCommandSource) return true;
    if (!popup || (!popup->isActive() && (sl.pointerAction != TSL::paNone || sl.keyEvent != 0))) {
        if (popup) deferFree(std::move(popup));
        leavePopupMode();
        u_actOnSignal(sl);
        return true;
    }
    return !(!popup->menuShown && popup->commandRunning);
}

void Tdim::leavePopupMode() {
    if (mode == prevMode) prevMode = modeIdle;
    mode = prevMode;
}

void Tdim::releaseClosedPopup(std::unique_ptr<TobjPopup>& popup) {
    if (popup && !popup->isActive()) deferFree(std::move(popup));
}

void Tdim::showStatus(const std::string& text, int32_t id) { showStatusColored(text, 0, id); }

void Tdim::showStatusColored(const std::string& text, Tcolor32 color, int32_t id) {
    showStatusColoredW(unicodeCharsToWide(utf8ToUnicodeChars(text)), color, id);
}

void Tdim::showStatusW(const std::u16string& text, int32_t id) { showStatusColoredW(text, 0, id); }

void Tdim::showStatusColoredW(const std::u16string& text, Tcolor32 color, int32_t id) {
    if (TdocWindow* w = view()) w->showStatus(text, color, id);
}

void Tdim::clearStatusId(int32_t id) {
    if (TdocWindow* w = view()) w->clearStatusOf(id);
}

void Tdim::clearStatus() {
    if (TdocWindow* w = view()) w->clearStatus();
}

void Tdim::refreshView() {
    TdocView* v = focView();
    if (!v) return;
    if (TCSystem* cs = foc(); cs && v->shownContainer() != cs) v->takeRepaintFlagsFrom(*cs);
    v->repaint();
}

void Tdim::invalidateView() {
    if (TdocView* v = focView()) v->invalidate();
}

TdocView* Tdim::visibleWorldRect(TcoRect& rect) const {
    TdocView* v = focView();
    rect = v ? v->visibleWorldRect() : TcoRect{};
    return v;
}

void Tdim::hoverLinkedObject() {
    setCursor(cursorDefault);
    auto* obj = signal ? dynamic_cast<T2obj*>(signal->hitObject) : nullptr;
    if (!obj || !obj->hasLink()) return;
    if (!obj->markSet().test(42)) obj->setMark(42, true);
    if (auto* l = dynamic_cast<TlinkPart*>(obj->link())) {
        const std::u16string text = l->linkText();
        if (!text.empty()) showStatusW(text, statusIdLinks);
    }
}

void Tdim::hoverLinkInText() {
    auto* obj = signal ? dynamic_cast<T2obj*>(signal->hitObject) : nullptr;
    if (!obj) {
        setCursor(cursorDefault);
        return;
    }
    if (!obj->markOn(33) && !obj->markOn(43)) {
        obj->hoverDeviceX = signal->deviceX;
        obj->hoverDeviceY = signal->deviceY;
    } else if (obj->hoverDeviceX != signal->deviceX || obj->hoverDeviceY != signal->deviceY) {
        obj->clearMark(33);
        obj->clearMark(43);
        return;
    } else if (obj->markOn(43)) {
        return;
    }
    std::u16string text;
    if (obj->linkRunTextAt(*signal, text)) {
        obj->setMark(43, true);
        showStatusW(text, statusIdLinks);
        setCursor(cursorHand);
    }
}

void Tdim::setHandleCursor(int32_t code) {
    switch (code) {
        case 0:
        case 1: setCursor(-9); break;
        case 2:
        case 3: setCursor(-7); break;
        case 4:
        case 7: setCursor(-8); break;
        case 5:
        case 6: setCursor(-6); break;
        default: break;  // no handle: the cursor stays
    }
}

void Tdim::setCursorFromSignal() {
    if (signal) setHandleCursor(signal->hitCode);
}

void Tdim::updateTableHoverCursor() {
    auto* obj = signal ? dynamic_cast<T2obj*>(signal->hitObject) : nullptr;
    if (obj && obj->u_classid() == classId::table && !obj->readOnly()) obj->setHoverCursor(*signal);
}

void Tdim::hoverAtPointer() {
    if (!signal) return;
    auto* hit = dynamic_cast<T2obj*>(signal->hitObject);
    if (signal->hitCode == hitHandleBand) {
        hoverLinkedObject();
    } else if (hit && hit->u_classid() == classId::table) {
        updateTableHoverCursor();
    } else if (overLinkRun(*signal)) {
        hoverLinkInText();
    } else {
        setCursor(cursorDefault);
        if (TCSystem* cs = foc(); cs && cs->marks) cs->marks->clearHoverMarks();
    }
}

void Tdim::armHistoryStep(int32_t direction) {
    if (direction == 0 || !signal) return;
    TdocWindow* w = view();
    if (!w || readOnly() || w->inPrintPreview()) return;
    if (auto step = w->historyStep(direction)) signal->callback = std::move(step);
}

void Tdim::openUndoStep(const std::string& caption) {
    if (Tfocus* doc = u_nextCFoc()) doc->recordViewState(this);
    newHistoryStep(caption);
}

void Tdim::openDeleteStep(const std::string& caption) {
    if (Tfocus* doc = u_nextCFoc()) doc->recordViewState(this);
    newDeleteHistoryStep(this, caption.empty() ? std::string("Delete Object") : caption);
}

bool Tdim::hasName(const std::u16string& text) { return u_name() == text; }

Tfocus* Tdim::rootDoc() {
    Tfocus* doc = u_nextCFoc();
    return doc ? doc->rootDoc() : nullptr;
}

std::string Tdim::rootDocId() {
    Tfocus* doc = rootDoc();
    return doc ? doc->id : std::string();
}

void Tdim::saveFocIfChanged() {
    Tfocus* doc = u_nextCFoc();
    if (doc && doc->changed) doc->saveUpwards();
}

// ---- T2dim ------------------------------------------------------------------------------------

void T2dim::moveTo(double x, double y) { moveBy(x - left, y - top); }
void T2dim::moveCenteredX(double x, double y) { moveTo(x - width / 2, y); }

void T2dim::moveBy(double dx, double dy) {
    left += dx;
    top += dy;
}

double T2dim::clampX(double x) {
    TCSystem* cs = foc();
    const double min = cs ? -cs->leftMargin : 0.0;
    return x < min ? min : x;
}

double T2dim::clampY(double y) {
    TCSystem* cs = foc();
    const double max = TCSystem::origin() + (cs ? cs->topMargin : 0.0);
    return y > max ? max : y;
}

double T2dim::right() const { return left + width; }
double T2dim::bottom() const { return top - height; }
TcoRect T2dim::boundsRect() const { return {left, top, right(), bottom(), true}; }
void T2dim::setRight(double x) { width = x - left; }
void T2dim::setBottom(double y) { height = top - y; }

void T2dim::setRightBottom(double x, double y) {
    setRight(x);
    setBottom(y);
}

void T2dim::setFromRect(const TcoRect& r) {
    left = r.left;
    top = r.top;
    setRight(r.right);
    setBottom(r.bottom);
}

double T2dim::aspect() const { return height != 0 ? width / height : 1.0; }
void T2dim::recalc() {}

void T2dim::initBox() {
    left = top = width = height = 0;
    boxChanged = 1;
}

void T2dim::doneBox() {}

void T2dim::readBox(TvxFile& f) {
    f.readFields(left, top, width, height);
    boxChanged = 0;
}

void T2dim::writeBox(TvxFile& f) {
    f.writeFields(left, top, width, height);
}

void T2dim::copyBox(const T2dim& other) {
    left = other.left;
    top = other.top;
    width = other.width;
    height = other.height;
}

bool T2dim::acceptsHit() { return true; }
bool T2dim::hitTest(TSL&) { return false; }

bool T2dim::containsPoint(double x, double y) const { return left <= x && x <= right() && bottom() <= y && y <= top; }

bool T2dim::intersectsRect(const TcoRect& r) const {
    return left <= r.right && right() >= r.left && bottom() <= r.top && top >= r.bottom;
}

void T2dim::drawMarks(bool) {}
void T2dim::eraseMarks(bool) {}
void T2dim::snapshotMarks() {}
bool T2dim::hitMarks(TSL&) { return false; }
std::bitset<256> T2dim::markSet() const { return {}; }
void T2dim::includeMark(uint8_t) {}
void T2dim::excludeMark(uint8_t) {}
void T2dim::includeMarkOn(uint8_t) {}
void T2dim::excludeMarkOn(uint8_t) {}

void T2dim::setMark(uint8_t mark, bool on) {
    TCSystem* cs = foc();
    if (!markSet().test(mark)) {
        includeMark(mark);
        if (cs && cs->marks) cs->marks->addObj(this);
    }
    if (cs && cs->marks) cs->marks->changed = 1;
    if (on)
        includeMarkOn(mark);
    else
        excludeMarkOn(mark);
}

void T2dim::growTo(double x, double y) {
    setRight(std::max(right(), x));
    setBottom(std::min(bottom(), y));
}

void T2dim::takeBox(const TcoRect& r) {
    left = r.left;
    top = r.top;
    width = r.right - r.left;
    height = r.top - r.bottom;
}

void T2dim::clampPoint(double& x, double& y) {
    x = clampX(x);
    y = clampY(y);
}

double T2dim::cornerDistance(const T2dim& other) const {
    const double ox = other.left;
    const double oy = top < other.bottom() ? other.bottom() : other.top;
    return std::hypot(left - ox, top - oy);
}

void T2dim::fitCornerKeepingAspect(double minSize, double y, double x, double& newRight, double& newBottom) const {
    newRight = right();
    newBottom = bottom();
    if (left >= x || top <= y || height == 0) return;
    double w = x - left;
    double h = top - y;
    if (x != right())
        h = w / aspect();
    else if (y != bottom())
        w = aspect() * h;
    else
        return;
    if (w >= minSize && h >= minSize) {
        newRight = left + w;
        newBottom = top - h;
    }
}

// ---- TLids ------------------------------------------------------------------------------------

Tdim* TLids::obj(int32_t i) const {
    if (!owner || !isIndex(i)) return nullptr;
    TCSystem* cs = owner->foc();
    return cs && cs->lidTable ? cs->lidTable->objAt(getItem(i)) : nullptr;
}

void TLids::remove(int32_t lid) {
    const int32_t i = indexOf(lid);
    if (i >= 0) extract(i);
}

void TLids::translateLid(int32_t& lid, const TCList& sourceLids) {
    if (lid == -1) return;
    Tdim* obj = sourceLids.objAt(lid);
    lid = obj && obj->pasteCopy ? obj->pasteCopy->u_Lid() : -1;
}

void TLids::translateLids(const TCList& sourceLids) {
    for (int32_t i = count() - 1; i >= 0; --i) {
        int32_t lid = getItem(i);
        translateLid(lid, sourceLids);
        if (lid == -1)
            extract(i);
        else
            setItem(i, lid);
    }
}

}  // namespace trevix
