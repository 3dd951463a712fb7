#include "trevix/figures/vxMarkerDialog.h"

#include "trevix/canvas/vxFont.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxMarkerPart.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/shapes/vxItem.h"

namespace trevix {

namespace {

constexpr uint8_t clipMarkerColor = 23;

const struct {
    uint8_t kind;
    const char* caption;
} kindCaptions[] = {
    {0, "No marker"},
    {1, "Place-independent: no marker"},
    {2, "Any type"},
    {4, "Hyphen: -"},
    {6, "Disc"},
    {8, "Triangle"},
    {10, "Square"},
    {12, "Decimal point: 1."},
    {13, "Trailing decimal: 1.1.1"},
    {14, "Decimal bracket: 1)"},
    {16, "Lower roman point: i., ii., iii., iv."},
    {18, "Lower roman bracket: i), ii), iii), iv)"},
    {20, "Upper roman point: I., II., III., IV."},
    {22, "Upper roman bracket: I), II), III), IV)"},
    {24, "Lower alpha point: a., b., c."},
    {26, "Lower alpha bracket: a), b), c)"},
    {28, "Upper alpha point: A., B., C."},
    {30, "Upper alpha bracket: A), B), C)"},
    {32, "\xC2\xBB"},
};

}  // namespace

TobjPosmaDlg::TobjPosmaDlg(T2obj& obj) : obj(obj), tree(dynamic_cast<TosTree*>(&obj)) {}

std::string TobjPosmaDlg::kindCaption(uint8_t kind) {
    for (const auto& k : kindCaptions)
        if (k.kind == kind) return k.caption;
    return {};
}

std::vector<TobjPosmaDlg::Tchoice> TobjPosmaDlg::standardChoices() {
    std::vector<Tchoice> list;
    for (const auto& k : kindCaptions)
        if (k.kind == 0 || k.kind >= 4) list.push_back({k.kind, k.caption});
    return list;
}

std::string TobjPosmaDlg::formCaption() const { return tree ? "Listmarkers   (Ctrl+M)" : "Listmarkers"; }

std::string TobjPosmaDlg::groupCaption() const {
    return "Listmarker for " + (dynamic_cast<Tbitem*>(&obj) ? std::string("Item") : obj.typeCaption()) + ":";
}

std::string TobjPosmaDlg::containedCaption() const {
    return std::string("Listmarkers for contained ") + (tree ? "Sub-Objects" : "Objects") + ":";
}

bool TobjPosmaDlg::kindDictated() const { return obj.markerStyleOf() != TmarkerPart::kindAny; }

std::vector<TobjPosmaDlg::Tchoice> TobjPosmaDlg::markerChoices() const {
    if (kindDictated()) {
        const uint8_t k = obj.markerStyleOf();
        return {{k, kindCaption(k)}, {1, kindCaption(1)}};
    }
    std::vector<Tchoice> list = standardChoices();
    list.insert(list.begin() + 1, {1, kindCaption(1)});
    return list;
}

uint8_t TobjPosmaDlg::selectedKind() const {
    if (const TmarkerPart* m = obj.listMarker(); m && !obj.markerFlag) return m->kind;
    return obj.markerAllowed() ? 0 : TmarkerPart::kindPlaceIndependent;
}

bool TobjPosmaDlg::numberShown() const {
    const TmarkerPart* m = obj.listMarker();
    return m && TmarkerPart::isNumberedKind(m->kind);
}

int32_t TobjPosmaDlg::number() const {
    const TmarkerPart* m = obj.listMarker();
    return m ? m->number : 1;
}

bool TobjPosmaDlg::colorRowShown() const { return obj.listMarker() != nullptr; }

uint8_t TobjPosmaDlg::colorMode() const {
    const TmarkerPart* m = obj.listMarker();
    return m ? m->colorMode : 0;
}

Tcolor32 TobjPosmaDlg::color() const {
    const TmarkerPart* m = obj.listMarker();
    return m ? m->font->color : 0;
}

uint8_t TobjPosmaDlg::containedKind() const { return tree ? tree->subListMode : 0; }

void TobjPosmaDlg::chooseKind(uint8_t kind) {
    if (kind == TmarkerPart::kindPlaceIndependent) {
        obj.setMarkerFlag(true);
        if (TmarkerPart* m = obj.listMarker()) m->kind = 0;
        obj.updateMarker();
        obj.changed();
        return;
    }
    obj.setMarkerFlag(false);
    obj.setMarkerStyle(kind);
    obj.changed();
}

void TobjPosmaDlg::setNumber(int32_t n) {
    if (n < 1 || n > 1000 || !numberEnabled()) return;
    obj.setMarkerNumber(n);
    obj.changed();
}

void TobjPosmaDlg::setColorMode(uint8_t mode) {
    obj.setMarkerColor(mode, 0);
    obj.changed();
}

void TobjPosmaDlg::setColor(Tcolor32 c) {
    obj.setMarkerColor(0, c);
    obj.changed();
}

void TobjPosmaDlg::copyColorToClipboard() {
    TvxCB* cb = vx ? vx->clipboard.get() : nullptr;
    if (!cb || !obj.listMarker()) return;
    cb->beginPut();
    cb->kind = clipMarkerColor;
    cb->markerColorMode = colorMode();
    cb->markerColor = color();
    cb->endPut();
}

void TobjPosmaDlg::copyColorToSiblings() {
    auto* parent = dynamic_cast<TosTree*>(obj.treeParent());
    if (!parent || !obj.listMarker()) return;
    const uint8_t mode = colorMode();
    const Tcolor32 c = color();
    for (int32_t i = 0; i < parent->subCount(); ++i) {
        T2obj* s = parent->sub(i);
        if (!s || s == &obj || !s->listMarker()) continue;
        s->setMarkerColor(mode, c);
        s->changed();
    }
}

void TobjPosmaDlg::chooseContainedKind(uint8_t kind) {
    if (!tree || kind == TmarkerPart::kindAny) return;
    tree->setSubListMode(kind);
    tree->update();
}

}  // namespace trevix
