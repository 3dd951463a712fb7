// The svg element (root and nested) and the table of element classes by name.
#include "trevix/svg/vxSvgElements.h"

#include "trevix/svg/vxSvgFilters.h"
#include "trevix/svg/vxSvgMasks.h"
#include "trevix/svg/vxSvgPaint.h"
#include "trevix/svg/vxSvgPicture.h"
#include "trevix/svg/vxSvgStructure.h"
#include "trevix/svg/vxSvgText.h"

#include <cmath>
#include <unordered_map>

namespace trevix {

// ---- the svg element

bool TSvgElement::HasValidViewBox() const {
    return std::isfinite(viewboxWH.left) && std::isfinite(viewboxWH.top) && viewboxWH.right >= 0 &&
        viewboxWH.bottom >= 0 && std::isfinite(viewboxWH.right) && std::isfinite(viewboxWH.bottom);
}

bool TSvgElement::CanDraw() const {
    return drawable && !(HasValidViewBox() && (viewboxWH.right == 0 || viewboxWH.bottom == 0));
}

TdRect TSvgElement::GetViewportRect(const TDrawData& dd) const {
    double x = 0, y = 0, w = dd.viewportWidth, h = dd.viewportHeight;
    GetX(dd, x);
    GetY(dd, y);
    GetWidth(dd, w);
    GetHeight(dd, h);
    return TdRect{x, y, x + w, y + h};
}

void TSvgElement::GetSize(double& width, double& height) const {
    const TValue& w = elRectWH.width;
    const TValue& h = elRectWH.height;
    if (w.IsValid() && h.IsValid() && !w.IsPercent() && !h.IsPercent()) {
        width = w.GetValue(0, 16);
        height = h.GetValue(0, 16);
    } else if (HasValidViewBox() && viewboxWH.right > 0 && viewboxWH.bottom > 0) {
        width = viewboxWH.right;
        height = viewboxWH.bottom;
    } else {
        width = 300;
        height = 150;
    }
}

double TSvgElement::Aspect() const {
    double w, h;
    GetSize(w, h);
    return w > 0 && h > 0 ? w / h : 1.0;
}

void TSvgElement::Draw(TImage32& image, const TDrawData& drawData) {
    if (!parent_) {
        // The root's own opacity, clip, mask and filter act on the whole drawing.
        TDrawData dd = drawData;
        DrawInLayer(*this, image, dd, true, [this](TImage32& target, TDrawData& d) { DrawChildren(target, d); });
        return;
    }
    TDrawData dd = drawData;
    ApplyOwnStyle(dd, true);
    // The effects act in the user space the element stands in; its content in the new viewport.
    DrawInLayer(*this, image, dd, true, [this](TImage32& target, TDrawData& outer) {
        TDrawData d = outer;
        const TdRect viewport = GetViewportRect(d);
        const TdMatrix outerMatrix = d.matrix;
        MatrixTranslateBefore(d.matrix, viewport.left, viewport.top);
        const double w = viewport.width(), h = viewport.height();
        d.viewportWidth = w;
        d.viewportHeight = h;
        d.bounds = TdRect{0, 0, w, h};
        if (HasValidViewBox() && viewboxWH.right > 0 && viewboxWH.bottom > 0) {
            const TdRect box{viewboxWH.left, viewboxWH.top, viewboxWH.left + viewboxWH.right,
                             viewboxWH.top + viewboxWH.bottom};
            ViewBoxMatrix(d.matrix, TdRect{0, 0, w, h}, box, preserveAspect);
            d.viewportWidth = box.width();
            d.viewportHeight = box.height();
            d.bounds = box;
        }
        if (overflowShown) {
            DrawChildren(target, d);
        } else {
            DrawClipped(*this, target, d, viewport, outerMatrix,
                        [this](TImage32& into, TDrawData& inner) { DrawChildren(into, inner); });
        }
    });
}

// ---- element classes

namespace {

template <class T>
std::unique_ptr<TBaseElement> make(TBaseElement* parent, TSvgXmlEl* xmlEl) {
    return std::make_unique<T>(parent, xmlEl);
}

const std::unordered_map<uint32_t, TelementMaker>& makers() {
    static const std::unordered_map<uint32_t, TelementMaker> table{
        {GetHash("svg"), make<TSvgElement>},         {GetHash("path"), make<TPathElement>},
        {GetHash("polygon"), make<TPolyElement>},     {GetHash("polyline"), make<TPolyElement>},
        {GetHash("line"), make<TLineElement>},        {GetHash("circle"), make<TCircleElement>},
        {GetHash("ellipse"), make<TEllipseElement>}, {GetHash("rect"), make<TRectElement>},
        {GetHash("defs"), make<TDefsElement>},       {GetHash("style"), make<TStyleElement>},
        {GetHash("g"), make<TGroupElement>},          {GetHash("a"), make<THRefElement>},
        {GetHash("switch"), make<TSwitchElement>},    {GetHash("use"), make<TUseElement>},
        {GetHash("symbol"), make<TSymbolElement>},    {GetHash("linearGradient"), make<TLinGradElement>},
        {GetHash("radialGradient"), make<TRadGradElement>}, {GetHash("stop"), make<TGradStopElement>},
        {GetHash("pattern"), make<TPatternElement>}, {GetHash("marker"), make<TMarkerElement>},
        {GetHash("image"), make<TImageElement>},     {GetHash("text"), make<TTextElement>},
        {GetHash("tspan"), make<TTSpanElement>},      {GetHash("textPath"), make<TTextPathElement>},
        {GetHash("mask"), make<TMaskElement>},        {GetHash("clipPath"), make<TClipPathElement>},
    };
    return table;
}

}  // namespace

TelementMaker FindElementMaker(uint32_t nameHash) {
    const auto it = makers().find(nameHash);
    return it == makers().end() ? FindFilterElementMaker(nameHash) : it->second;
}

}  // namespace trevix
