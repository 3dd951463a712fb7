// T2obj: the list marker of an object: whether the holder numbers it, its number, text, size and
// colour, renumbering a list, its selected modes and its dialog.
#include <cmath>

#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxMarkerPart.h"
#include "trevix/model/vxObjChange.h"
#include "trevix/model/vxObjUi.h"
#include "trevix/model/vxOsTree.h"

namespace trevix {

namespace {

constexpr int32_t kindStyle = 31;
constexpr int32_t kindFontName = 0;
constexpr uint8_t clipMarkerColor = 23;
// The own-markers style: the holder imposes no kind.
constexpr uint8_t styleOwn = TmarkerPart::kindAny;

double defaultFontSize() {
    if (const TvxFont* f = vxSys().defaultFont()) return f->size;
    return 10 * TvxSysBase::unitsPerPt;
}

void layersChanged(T2obj& obj) {
    if (TCSystem* cs = obj.foc(); cs && cs->layers) cs->layers->changed = 1;
}

void docChangedNoStep(T2obj& obj) {
    if (Tfocus* doc = obj.u_nextCFoc()) doc->markChanged();
}

// The objects of the doc that stand free, in layer order.
std::vector<T2obj*> freeObjects(TCSystem& cs) {
    std::vector<T2obj*> list;
    if (!cs.layers) return list;
    for (int32_t i = 0; i < cs.layers->count(); ++i)
        if (T2obj* o = cs.layers->obj(i); o && !o->hasHolder()) list.push_back(o);
    return list;
}

// Whether the marker no longer matches what the holder asks of it: its presence, its style, its
// number or its text.
bool markerOutOfDate(T2obj& o) {
    const uint8_t style = o.markerStyleHere();
    const TmarkerPart* m = o.listMarker();
    if (!o.wantsMarker(style)) return m && (m->kind != 0 || !o.markerAllowed() || m->font->size == 0);
    if (!m) return true;
    if (style != styleOwn && m->kind != style) return true;
    if (m->number != o.markerNumber()) return true;
    const T2obj* parent = o.treeParent();
    return m->text != m->textFor(parent ? parent->listMarker() : nullptr);
}

}  // namespace

// ---- the hooks of the kinds --------------------------------------------------------------------

bool T2obj::defaultMarkerFlag() const { return true; }
bool T2obj::canHaveMarker() const { return false; }
Tcolor32 T2obj::markerAutoColor() { return 0; }
void T2obj::renumberMarkers() {}
void T2obj::initKindOwn() {}
void T2obj::copyKindOwn(T2obj&) {}

uint8_t T2obj::markerStyleOf() {
    if (T2obj* parent = treeParent()) {
        if (auto* tree = dynamic_cast<TosTree*>(parent)) return tree->subListMode;
        return styleOwn;
    }
    if (hasHolder()) return styleOwn;
    if (Tfocus* doc = u_nextCFoc(); doc && foc() == doc) return doc->markerMode;
    return styleOwn;
}

TmarkerPart* T2obj::listMarker() const { return dynamic_cast<TmarkerPart*>(marker.get()); }

bool T2obj::wantsMarker(uint8_t style) const {
    if (style == 0) return false;
    if (style == styleOwn) return hasMarker();
    return true;
}

// ---- numbering ---------------------------------------------------------------------------------

int32_t T2obj::markerNumber() {
    if (auto* tree = dynamic_cast<TosTree*>(treeParent()); tree && tree->subListMode != styleOwn) {
        if (!tree->markerNumbers.empty()) {
            const auto it = tree->markerNumbers.find(this);
            return it != tree->markerNumbers.end() ? it->second : 1;
        }
        int32_t n = 0;
        for (int32_t i = 0; i < tree->subCount(); ++i) {
            T2obj* s = tree->sub(i);
            if (!s || !s->markerAllowed()) continue;
            ++n;
            if (s == this) return n;
        }
        return 1;
    }
    const TmarkerPart* m = listMarker();
    return m ? m->number : 1;
}

void T2obj::updateMarker() {
    const uint8_t style = markerStyleHere();
    TmarkerPart* m = listMarker();
    const double textSize = qVisible() ? quantity->fontSize() : defaultFontSize();
    if (wantsMarker(style)) {
        if (!m) {
            marker = makePart(TpartKind::marker, this);
            m = listMarker();
            if (!m) {
                marker.reset();
                return;
            }
        }
        if (style != styleOwn) m->kind = style;
        m->number = markerNumber();
        m->remakeText(treeParent() ? treeParent()->listMarker() : nullptr);
        if (qVisible()) {
            if (m->font->size >= 0) m->setFontSize(textSize);
        } else if (m->font->size == 0) {
            m->setFontSize(textSize);
        }
        m->measurePart();
    } else if (m) {
        if (!markerAllowed() || (m->kind == 0 && m->font->size == 0)) {
            marker.reset();
        } else if (m->lookDiffers(textSize)) {
            // A marker that does not show stays only to keep a look of its own.
            m->kind = 0;
        } else {
            marker.reset();
        }
    }
    boxChanged = 1;
}

void T2obj::markerChanged() {
    if (T2obj* h = holder()) {
        if (markerStyleOf() != styleOwn) {
            h->renumberMarkers();
            update();
            return;
        }
    } else if (TCSystem* cs = foc(); cs && markerStyleOf() != styleOwn) {
        renumberList(freeObjects(*cs));
        update();
        return;
    }
    updateMarker();
    renumberMarkers();
    update();
}

void T2obj::renumberList(const std::vector<T2obj*>& objects) {
    for (T2obj* o : objects) {
        if (!o || !markerOutOfDate(*o)) continue;
        o->updateMarker();
        // Nested markers of the sub-items carry this marker's text.
        o->renumberMarkers();
    }
    if (T2obj* first = objects.empty() ? nullptr : objects.front())
        if (T2obj* h = first->holder()) h->boxChanged = 1;
}

void T2obj::setMarkerFlag(bool value) {
    if (markerFlag == value) return;
    markerFlag = value;
    markerChanged();
}

void T2obj::setMarkerStyle(uint8_t style) {
    if (!markerAllowed()) return;
    const uint8_t holderStyle = markerStyleOf();
    if (holderStyle != styleOwn && style != holderStyle) return;
    if (!marker) marker = makePart(TpartKind::marker, this);
    TmarkerPart* m = listMarker();
    if (!m) return;
    m->kind = style;
    m->boxChanged = 1;
    markerChanged();
}

void T2obj::setMarkerNumber(int32_t n) {
    TmarkerPart* m = listMarker();
    if (!m || !markerAllowed() || markerStyleOf() != styleOwn) return;
    m->number = n;
    markerChanged();
}

void T2obj::setMarkerColor(uint8_t automatic, Tcolor32 color) {
    TmarkerPart* m = listMarker();
    if (!m) return;
    if (color != 0) m->font->color = color;
    m->colorMode = automatic;
    if (automatic) {
        Tcolor32 behind = m->font->background;
        if (behind == 0) behind = markerAutoColor();
        if (behind == 0)
            if (auto* tree = dynamic_cast<TosTree*>(treeParent());
                tree && tree->resolvedFace && tree->resolvedFace->fill)
                behind = tree->resolvedFace->fill->color;
        // Without a colour behind it the marker keeps its colour.
        if (behind != 0) m->font->color = isDarkColor32(behind) ? opaqueWhite : opaqueBlack;
    }
}

// ---- the selected marker -----------------------------------------------------------------------

void T2obj::onModes421to422() {
    if (!signal) return;
    TSL& s = *signal;
    if (mode == modeMarkerPressed) {
        if (s.pointerAction == TSL::paMove) return pressStep();
        if (s.pointerAction == TSL::paLeftUp) {
            resetMarks();
            setMark(markMarker, false);
            showNoteState();
            setMode(modeMarkerSelected);
        }
        return;
    }
    if (mode != modeMarkerSelected) return;
    TmarkerPart* m = listMarker();
    if (!m) return onHover();
    const bool picture = m->isSymbol();
    switch (s.kind) {
        case TSL::kindBackground:
            if (readOnly() || m->font->background == s.color) return;
            openUndoStep("Change Listmarker color");
            m->font->background = s.color;
            invalidateView();
            return;
        case TSL::kindColor:
            if (readOnly() || m->font->color == s.color) return;
            openUndoStep("Change Listmarker color");
            setMarkerColor(0, s.color);
            invalidateView();
            return;
        case TSL::kindSize: {
            if (readOnly() || !s.font || std::abs(s.font->size - m->font->size) <= 1e-7) return;
            // A marker taller than its object is refused.
            if (s.font->size > 0.9 * height) return;
            docChangedNoStep(*this);
            m->setFontSize(s.font->size);
            objectChanged(*this);
            return;
        }
        case kindStyle: {
            if (readOnly() || picture || !s.font) return;
            const bool differs = s.subKind == 3 ? m->font->differs(*s.font) : m->font->style != s.font->style;
            if (!differs) return;
            openUndoStep("Change Listmarker font");
            if (m->font->applySignal(s)) {
                m->boxChanged = 1;
                update();
            }
            invalidateView();
            return;
        }
        case kindFontName:
            if (readOnly() || picture || !s.font || s.font->name == m->font->name) return;
            docChangedNoStep(*this);
            m->font->setName(s.font->name);
            m->boxChanged = 1;
            changed();
            return;
        default: break;
    }
    onHover();
}

void T2obj::listMarkerDialog() {
    openUndoStep(typeCaption() + "/Listmarker");
    if (objectUi().listMarkerDialog) objectUi().listMarkerDialog(*this);
    layersChanged(*this);
}

bool T2obj::pasteMarkerColor() {
    TvxCB* cb = vx ? vx->clipboard.get() : nullptr;
    if (!cb || cb->content() != clipMarkerColor) return false;
    if (readOnly() || !listMarker()) return true;
    setMarkerColor(cb->markerColorMode, cb->markerColor);
    layersChanged(*this);
    return true;
}

}  // namespace trevix
