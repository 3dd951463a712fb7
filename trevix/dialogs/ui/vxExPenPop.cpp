#include "trevix/dialogs/ui/vxExPenPop.h"

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/connectors/vxWr.h"
#include "trevix/model/vxFrameBasic.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/uikit/vxPopModel.h"

namespace trevix {

namespace {

constexpr double exPenOneMm = 150;
constexpr int32_t exPenGradientKind = 4;  // along the stroke

// Box centres; y grows upwards.
TcoP exPenCentre(const T2obj& obj) { return {obj.left + obj.width / 2, obj.top - obj.height / 2}; }

}  // namespace

TwrEndLook TwrEndLook::of(T2obj* obj) {
    TwrEndLook look;
    TosTree* tree = dynamic_cast<TosTree*>(obj);
    if (!tree) return look;
    if (tree->drawsFrame()) {
        const TframeBasic& frame = *tree->frameShape;
        look.fill = frame.fillSource().mainColor();
        if (frame.face && frame.face->pen) {
            const TpenStyle& pen = *frame.face->pen;
            if (pen.isVisible()) {
                look.outline = pen.mainColor();
                look.outlineWidth = pen.width;
            }
        }
    } else if (tree->ownFace && tree->ownFace->fill) {
        look.fill = tree->ownFace->fill->mainColor();
    }
    return look;
}

std::string TwrPenSuggestions::positionWord(T2obj& obj, T2obj& other) {
    const TcoP me = exPenCentre(obj), them = exPenCentre(other);
    if (them.x > me.x + exPenOneMm) return "Left-Object";
    if (them.x < me.x - exPenOneMm) return "Right-Object";
    if (them.y >= me.y - exPenOneMm) return "Bottom-Object";
    return "Top-Object";
}

TwrPenSuggestions::TwrPenSuggestions(Twr& connector) : wr_(connector) {
    T2obj* a = connector.startObj();
    T2obj* b = connector.endObj();
    start_ = TwrEndLook::of(a);
    end_ = TwrEndLook::of(b);
    const bool both = a && b;
    if (start_.outlined()) captions_[0] = (both ? positionWord(*a, *b) : "Object") + " Outline";
    if (end_.outlined() && !(end_.fill == start_.fill && end_.outline == start_.outline))
        captions_[1] = (both ? positionWord(*b, *a) : "Object") + " Outline";
    if (start_.outlined() && end_.outlined() && (start_.fill != end_.fill || start_.outline != end_.outline))
        captions_[2] = "Gradient Outline";
    Tcolor32 c1 = start_.outline, c2 = end_.outline;
    if (c1 == 0 && c2 == 0) c1 = start_.fill, c2 = end_.fill;
    if (c1 != 0 && c2 != 0 && c1 != c2) captions_[3] = "Gradient";
}

bool TwrPenSuggestions::apply(int32_t kind) {
    if (kind < 0 || kind >= kindCount || captions_[size_t(kind)].empty() || !wr_.pen) return false;
    TpenStyle& pen = *wr_.pen;
    const double w1 = wr_.hasTaper() ? taperEdgeWidth : edgeWidth;
    auto outlineOf = [&](const TwrEndLook& look) {
        pen.setEdgePen(look.outline, w1);
        pen.setColorWidth(look.fill, mainWidth);
    };
    switch (kind) {
        case 0: outlineOf(start_); break;
        case 1: outlineOf(end_); break;
        case 2:
            outlineOf(start_);
            if (start_.fill != end_.fill) pen.setTwoColorGradient(exPenGradientKind, start_.fill, end_.fill);
            if (start_.outline != end_.outline && pen.outlinePen)
                pen.outlinePen->setTwoColorGradient(exPenGradientKind, start_.outline, end_.outline);
            break;
        case 3: {
            Tcolor32 c1 = start_.outline, c2 = end_.outline;
            if (c1 == 0 && c2 == 0) c1 = start_.fill, c2 = end_.fill;
            pen.removeEdgePen();
            pen.setWidth(mainWidth);
            pen.setTwoColorGradient(exPenGradientKind, c1, c2);
            break;
        }
        default: return false;
    }
    return true;
}

void TexPenPop::fill() {
    const TColor back = argbToColor(0xFFFFFFFF);
    addItem(nullptr, "Examples:", cmdHeading, back);
    const TwrPenSuggestions suggestions(wr_);
    for (int32_t kind = 0; kind < TwrPenSuggestions::kindCount; ++kind)
        if (!suggestions.caption(kind).empty()) addItem(nullptr, "- " + suggestions.caption(kind), kind, back);
}

void TexPenPop::doCommand(TvxMenuItem* item) {
    if (!item || item->tag < 0) return;
    TwrPenSuggestions suggestions(wr_);
    if (suggestions.apply(item->tag) && onApplied) onApplied();
}

}  // namespace trevix
