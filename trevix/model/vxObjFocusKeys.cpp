// T2obj: handing the keyboard focus on. The arrow keys move the focus to a neighbour: a sticky
// neighbour on that side first, else the nearest object of the doc in that direction, measured
// between box corners. Also the focus taken back from the doc's view state, the walk to the next
// hint, and the press on the link handle band.
#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxLayers.h"

#include "trevix/core/vxAdConns.h"
#include "trevix/core/vxCartCs.h"
#include "trevix/core/vxTvx.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjFocusKeys.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxWindowControls.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace trevix {

namespace {

constexpr uint8_t markHoverFrame = 42;
constexpr int32_t kindToGroup = 222;
constexpr uint32_t flagIndicators = 0x1;
constexpr uint32_t flagLinkHandles = 0x4;
constexpr Tcolor32 linkHandleBlue = 0xFF0000CD;

double cornerGap(double x1, double y1, double x2, double y2) { return std::hypot(x1 - x2, y1 - y2); }

// The last sticky entry of the list on the side (0 left, 1 right).
T2obj* stickyOnSide(const T2obj& obj, const TadConns* list, int32_t side) {
    if (!list) return nullptr;
    T2obj* found = nullptr;
    for (int32_t i = 0; i < list->count(); ++i) {
        const TadConn* c = list->item(i);
        if (c && c->detached == side)
            if (T2obj* o = obj.objByLid(c->target)) found = o;
    }
    return found;
}

// The doc's view takes no interaction at the moment.
bool viewHeld(T2obj& obj) {
    const Tfocus* doc = obj.u_nextCFoc();
    return doc && doc->held;
}

}  // namespace

T2obj* T2obj::focusNeighbour(int32_t direction) {
    if (direction < 0 || direction > 3) return nullptr;
    if (direction <= 1) {
        const TadConns* list = stickies && stickies->count() > 0 ? stickies.get() : nullptr;
        const T2obj* owner = this;
        if (!list) {
            T2obj* root = treeRoot();
            if (root && root != this && root->stickies && root->stickies->count() > 0) {
                list = root->stickies.get();
                owner = root;
            }
        }
        if (T2obj* s = stickyOnSide(*owner, list, direction)) return s;
    }
    TCSystem* cs = foc();
    if (!cs || !cs->layers) return nullptr;
    double best = std::hypot(cs->extentWidth, cs->extentHeight);
    T2obj* answer = nullptr;
    for (int32_t i = 0; i < cs->layers->count(); ++i) {
        T2obj* c = cs->layers->obj(i);
        if (!c || c == this || !c->visibleInTree()) continue;
        if (T2obj* g = c->group(); g && g->mode != modeGroupOpen) continue;
        double d = best;
        switch (direction) {
            case 0:
                if (c->left < left) d = cornerGap(c->left, c->top, left, top);
                break;
            case 1:
                if (c->left > left) d = cornerGap(c->left, c->top, left, top);
                break;
            case 2:
                if (c->top - top > 0.8 * c->height) d = cornerGap(c->left, c->bottom(), left, top);
                break;
            default:
                if (bottom() - c->bottom() > 0.8 * c->height) d = cornerGap(c->left, c->top, left, bottom());
                break;
        }
        if (d < best) {
            best = d;
            answer = c;
        }
    }
    return answer;
}

bool T2obj::arrowTarget(int16_t key, T2obj*& tree, T2obj*& point) {
    tree = point = nullptr;
    if (key == 438 || key == 440) {
        if (!inTree()) return false;
        tree = treeParent();
        point = key == 438 ? prevSibling() : this;
        return tree != nullptr;
    }
    if (inActiveCell())
        if (T2obj* table = cellGrid()) return table->arrowTarget(key, tree, point);
    return false;
}

void T2obj::applyBackgroundColor(Tcolor32) {}

T2obj* T2obj::keyNeighbour(int16_t key) {
    switch (key) {
        case 37: return focusNeighbour(0);
        case 39: return focusNeighbour(1);
        case 38: return focusNeighbour(2);
        case 40: return focusNeighbour(3);
        default: return nullptr;
    }
}

void T2obj::handFocusTo(T2obj* target) {
    if (!target || !signal) return;
    TSL& sl = *signal;
    if (target != this) toIdle();
    target->takeFocus(sl);
    if (auto* view = dynamic_cast<TfocView*>(target->focView())) view->scrollIntoView(*target);
}

bool T2obj::showsLinkHandle() {
    const bool shows = hasLink() && (docFlags() & flagLinkHandles);
    if (!shows) handleBox.valid = false;
    return shows;
}

bool T2obj::handleBandClickable() { return true; }

bool T2obj::hitHandleArea(TSL& sl) {
    if (!(docFlags() & flagIndicators) || !showsLinkHandle() || !handleBox.valid) return false;
    const TcoRect h = handleBox;
    double bandBottom = h.bottom - TvxSysBase::stdLen2;
    const double bandTop = h.top + TvxSysBase::stdLen2;
    if (top < h.top) bandBottom -= TvxSysBase::stdLen2;
    double bandLeft = h.left - TvxSysBase::stdLen3;
    double bandRight = h.right + TvxSysBase::stdLen3;
    // A quantity without text beside the band leaves its own box to the quantity.
    if (qVisible() && quantity->textEmpty() && quantity->top > bandBottom && quantity->bottom() < bandTop) {
        const double qLeft = quantity->left;
        const double qRight = quantity->right();
        if (bandRight - qRight > TvxSysBase::stdLen3)
            bandLeft = std::max(bandLeft, qRight);
        else if (qLeft - bandLeft > TvxSysBase::stdLen3)
            bandRight = std::min(bandRight, qLeft);
    }
    const TcoP p = sl.world;
    bool hit = p.y > bandBottom && p.y < bandTop && p.x > bandLeft && p.x < bandRight;
    if (!hit && p.x >= bandRight && p.y > bandBottom && p.y < bandTop && !partsFollowTransform() &&
        handleBandClickable()) {
        static constexpr double widths[] = {5, 10, 20, 30, 40};
        const uint8_t level = vx ? vx->objectLinkArea : 0;
        const double extra = level < 5 ? widths[level] * TvxSysBase::stdLen : 0;
        T2obj* edgeOf = inTree() ? treeRoot() : this;
        if (!edgeOf) edgeOf = this;
        hit = p.x < std::min(bandRight + extra, edgeOf->right() - TvxSysBase::stdLen);
    }
    if (hit) sl.hitCode = hitHandleBand;
    return hit;
}

void drawHandleBand(T2obj& obj, TvxCanvas& canvas) {
    if (!(obj.docFlags() & flagIndicators) || !obj.showsLinkHandle()) return;
    const TcoRect box = obj.handleBoxOf();
    // The colour that marks links in texts.
    canvas.setFillColor(linkHandleBlue);
    canvas.fillRoundRect(box, (box.right - box.left) / 10);
}

TwindowControls* windowControlsOf(const Tdim& obj) { return dynamic_cast<TwindowControls*>(obj.focView()); }

bool restoreViewState(T2obj& obj, TSL& signal, const TvxViewCfg& record) {
    T2obj* focus = &obj;
    if (T2obj* g = obj.group(); g && !g->readOnly()) focus = g;
    // Opening a doc changes nothing in it: an object without a note gets none for being focused.
    if (focus->note) {
        focus->takeFocus(signal);
    } else {
        focus->signal = &signal;
        signal.setTarget(focus);
    }
    // The link run that was marked, when the text still has one there.
    const int32_t line = record.focusValue1;
    const int32_t index = record.focusValue2;
    if (focus == &obj && record.focusKind == TvxViewCfg::focusTwoValues && obj.qVisible() &&
        obj.quantity->hasLinkRunAt(line, index)) {
        beginTextLinkHoverAt(obj, line, index);
        markTextLink(obj);
    }
    return true;
}

T2obj* findHintInDirection(T2obj& from, int32_t direction, std::u16string& hint) {
    hint.clear();
    std::vector<T2obj*> visited{&from};
    for (T2obj* at = &from;;) {
        T2obj* next = at->focusNeighbour(direction);
        if (!next || std::find(visited.begin(), visited.end(), next) != visited.end()) return nullptr;
        visited.push_back(next);
        hint = next->hintText();
        if (!hint.empty()) return next;
        at = next;
    }
}

void pointPositionTexts(const T2obj& obj, const TcoP& p, std::string& x, std::string& y) {
    x.clear();
    y.clear();
    const auto* doc = dynamic_cast<const Tfocus*>(obj.foc());
    if (!doc) return;
    if (const auto* cs = dynamic_cast<const TcartCs*>(doc->coordSystem.get())) {
        std::u16string xs, ys;
        if (cs->positionTexts(p, xs, ys)) {
            x = wideToUtf8(xs);
            y = wideToUtf8(ys);
            return;
        }
    }
    doc->pointCmTexts(p, 2, x, y);
}

void showPointerPosition(T2obj& obj, const std::string (&labels)[3], double x, double y) {
    std::string xs, ys;
    pointPositionTexts(obj, TcoP{x, y}, xs, ys);
    obj.showStatus(labels[0] + xs + labels[1] + ys + labels[2], 0);
}

void showInfoLabel(const T2obj& obj, Tcolor32 color, const std::u16string& text) {
    if (TwindowControls* c = windowControlsOf(obj)) c->showInfoLabel(color, text);
}

void passToGroup(T2obj& obj) {
    T2obj* g = obj.group();
    if (!g || !obj.signal) return;
    TSL& sl = *obj.signal;
    obj.toIdle();
    sl.kind = kindToGroup;
    sl.setTarget(g);
    g->u_actOnSignal(sl);
}

void enterLinkHover(T2obj& obj) {
    obj.resetMarks();
    obj.setMark(markHoverFrame, true);
    obj.setMode(modeLinkHover);
}

void onLinkHoverSignal(T2obj& obj) {
    if (!obj.signal || viewHeld(obj)) return;
    TSL& s = *obj.signal;
    if (s.pointerAction == TSL::paMove && s.anyButtonDown()) return obj.pressStep();
    if (!s.isButtonUp()) return;
    const bool onBand = s.hitCode == hitHandleBand;
    obj.backToIdleDisplay();
    if (onBand) obj.newLinkedDoc();
}

}  // namespace trevix
