// Symbol slides: the shapes' slides show standard symbols through the hooks installed here.
#include "trevix/figures/vxStdSymSlides.h"

#include "trevix/canvas/vxWriterServices.h"
#include "trevix/figures/vxStdSym.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxPfOverrides.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/shapes/vxBitImg.h"

namespace trevix {

namespace {

// The slide's symbol with its style: colours, pen scale and stretch from its overrides, the box
// widened by the slide's extras and mapped onto target.
TstdSym styledSymbol(const Tslide& slide, const TcoRect& target, TcoRect& box) {
    TstdSym sym(slide.symbolId);
    if (slide.overrides)
        if (auto* xs = dynamic_cast<const TpfoPntXScale*>(slide.overrides->find(TpfoPntXScale::id)))
            sym.stretch = xs->pointXScale;
    box = sym.box();
    box.right += slide.extraWidth;
    box.bottom -= slide.extraHeight;
    sym.applyStyle(TstdSymStyle{target, box, slide.overrides.get(), 1.0});
    return sym;
}

void symbolSize(const Tslide& slide, double& w, double& h) {
    TstdSym sym(slide.symbolId);
    if (slide.overrides && sym.isStretchable())
        if (auto* xs = dynamic_cast<const TpfoPntXScale*>(slide.overrides->find(TpfoPntXScale::id)))
            sym.stretch = xs->pointXScale;
    w = sym.width();
    h = sym.height();
}

void drawSymbol(const Tslide& slide, TvxCanvas& canvas, const TcoRect& target) {
    TcoRect box;
    TstdSym sym = styledSymbol(slide, target, box);
    sym.drawInto(canvas, box, target);
}

void symbolSvg(const Tslide& slide, TvxFile& f, const TcoRect& target) {
    TsvgWriterServices* w = vxSys().svgWriter();
    if (!w) return;
    TcoRect box;
    TstdSym sym = styledSymbol(slide, target, box);
    const double bh = box.top - box.bottom;
    if (!(bh > 0)) return;
    const double k = (target.top - target.bottom) / bh;
    sym.currentBox = box;
    // The symbol's shapes go through the writer's mapping: the box's top left, mapped and scaled
    // by k, lands on the target's, mapped.
    TcoRect mappedTarget, mappedBox;
    w->mapRectOut(target, mappedTarget);
    w->mapRectOut(box, mappedBox);
    f.writeNewLineText("<g transform=\"translate(" + w->numberText(mappedTarget.left - k * mappedBox.left) + "," +
                       w->numberText(mappedTarget.top - k * mappedBox.top) + ") scale(" + w->numberText(k) + ")\">");
    sym.toSvg(f);
    f.writeNewLineText("</g>");
}

void symbolTraits(int32_t id, float& penFactor, bool& penChoice, bool& stretchable) {
    TstdSym sym(id);
    penFactor = sym.penFactor();
    penChoice = sym.hasPenChoice();
    stretchable = sym.isStretchable();
}

}  // namespace

void installStdSymSlides() {
    TslideSymbolHooks& hooks = slideSymbolHooks();
    hooks.size = symbolSize;
    hooks.draw = drawSymbol;
    hooks.svg = symbolSvg;
    hooks.traits = symbolTraits;
}

}  // namespace trevix
