#include "trevix/svg/vxSvgStructure.h"

#include <cmath>
#include <functional>

#include "trevix/image32/img32Vector.h"
#include "trevix/svg/vxSvgBlendModes.h"
#include "trevix/svg/vxSvgFilters.h"
#include "trevix/svg/vxSvgGlue.h"
#include "trevix/svg/vxSvgMasks.h"

namespace trevix {

namespace {

// Draws on a cleared temporary layer and answers the box drawn there. When drawing throws, the
// layer goes back to the reader.
TRect drawOnLayer(TSvgReader& reader, TImage32& layer, TDrawData& dd,
                  const std::function<void(TImage32&, TDrawData&)>& draw) {
    layer.clear();
    TRect* outer = dd.drawnRect;
    TRect drawn{};
    dd.drawnRect = &drawn;
    try {
        draw(layer, dd);
    } catch (...) {
        dd.drawnRect = outer;
        reader.ReleaseTempImage(&layer);
        throw;
    }
    dd.drawnRect = outer;
    return drawn;
}

}  // namespace

void DrawInLayer(TBaseElement& element, TImage32& image, TDrawData& dd, bool fitBounds,
                 const std::function<void(TImage32&, TDrawData&)>& draw) {
    TGroupEffect effect;
    if (!element.GetEffects(dd, effect)) {
        draw(image, dd);
        return;
    }
    // A clip that reaches no pixel of the image leaves nothing to draw, and so does a mask that
    // is drawing its own content (it would mask itself).
    if (effect.clipPath && IsEmptyRect(IntersectRect(effect.clip.pixelRect, image.bounds()))) return;
    if (effect.mask && effect.mask->busy) return;
    TSvgReader* reader = element.Reader();
    if (!reader) return;
    // The first thing drawn on a layer that is still clear takes that layer as its own: drawn
    // there alone, it gives the same pixels as drawn apart and blended on, and layers nested
    // one in another (a mask in a mask) take one image instead of one each. A filter writes
    // beyond what it keeps, and so takes a layer of its own.
    const bool shared = !effect.filter && reader->freshLayer == &image && dd.drawnRect &&
        dd.drawnRect == reader->freshDrawn && IsEmptyRect(*dd.drawnRect);
    TImage32* layer = shared ? &image : reader->GetTempImage();
    if (!layer) return;
    TRect* outer = dd.drawnRect;
    TImage32* const keptLayer = reader->freshLayer;
    const TRect* const keptDrawn = reader->freshDrawn;
    TRect drawn{};
    try {
        if (!shared) layer->clear();
        dd.drawnRect = &drawn;
        reader->freshLayer = layer;
        reader->freshDrawn = &drawn;
        draw(*layer, dd);
    } catch (...) {
        dd.drawnRect = outer;
        reader->freshLayer = keptLayer;
        reader->freshDrawn = keptDrawn;
        if (!shared) reader->ReleaseTempImage(layer);
        throw;
    }
    dd.drawnRect = outer;
    reader->freshLayer = keptLayer;
    reader->freshDrawn = keptDrawn;
    TRect rect = IntersectRect(drawn, layer->bounds());
    // A filter whose region is set in user units paints its region also where the element drew
    // nothing (a flood, a tile); one measured against the element's box has no box to measure.
    const bool filterAlone = IsEmptyRect(rect) && effect.filter && !effect.filter->ObjectBoxUnits();
    if (!IsEmptyRect(rect) || filterAlone) {
        if (fitBounds) element.FitEffectBounds(dd, effect);
        element.ApplyEffects(*layer, dd, rect, effect);
        if (!shared) image.copyBlend(*layer, rect, rect, BlendModeFunction(effect.blendMode));
        if (outer && !IsEmptyRect(rect)) *outer = UnionRect(*outer, rect);
    }
    if (shared) clearOutsideRect(*layer, IsEmptyRect(rect) ? TRect{} : rect, drawn);
    else reader->ReleaseTempImage(layer);
}

void DrawClipped(TBaseElement& element, TImage32& image, TDrawData& dd, const TdRect& clip, const TdMatrix& matrix,
                 const std::function<void(TImage32&, TDrawData&)>& draw) {
    TSvgReader* reader = element.Reader();
    TImage32* layer = reader ? reader->GetTempImage() : nullptr;
    if (!layer) return;
    TRect* outer = dd.drawnRect;
    const TRect drawn = drawOnLayer(*reader, *layer, dd, draw);
    TcoPointArray outline = Rectangle(clip);
    MatrixApply(matrix, outline);
    TRect rect = IntersectRect(drawn, layer->bounds());
    if (!IsEmptyRect(rect)) {
        clipImageToPaths(*layer, TPathsD{outline}, frNonZero, nullptr, rect);
        rect = IntersectRect(rect, RectToOuterRect(GetBoundsD(outline)));
    }
    if (!IsEmptyRect(rect)) {
        image.copyBlend(*layer, rect, rect, BlendToAlpha);
        if (outer) *outer = UnionRect(*outer, rect);
    }
    reader->ReleaseTempImage(layer);
}

// ---- groups

void TGroupElement::Draw(TImage32& image, const TDrawData& drawData) {
    TDrawData dd = drawData;
    ApplyOwnStyle(dd, true);
    if (childs_.empty() && !FindFilter(*this, dd)) return;
    DrawInLayer(*this, image, dd, true, [this](TImage32& target, TDrawData& d) { DrawChildren(target, d); });
}

TDrawObjElement* TSwitchElement::ChosenChild() const {
    for (auto& child : childs_)
        if (auto* d = dynamic_cast<TDrawObjElement*>(child.get()); d && !d->IsNonRendering() && d->conditionsHold)
            return d;
    return nullptr;
}

void TSwitchElement::Draw(TImage32& image, const TDrawData& drawData) {
    TDrawObjElement* chosen = ChosenChild();
    if (!chosen || !chosen->DrawnByParent()) return;
    TDrawData dd = drawData;
    ApplyOwnStyle(dd, true);
    DrawInLayer(*this, image, dd, true, [chosen](TImage32& target, TDrawData& d) { chosen->Draw(target, d); });
}

bool TSymbolElement::CanDraw() const { return drawable && viewboxWH.right != 0 && viewboxWH.bottom != 0; }

// ---- use

bool TUseElement::GetRefElement(TShapeElement*& element) {
    element = nullptr;
    if (ref.empty() || depth > 0) return false;
    if (!refEl) refEl = FindRefElement(ref, false);
    auto* shape = dynamic_cast<TShapeElement*>(refEl);
    if (!shape || !shape->CanDraw()) return false;
    element = shape;
    return true;
}

namespace {

// Raised while a use element works on its reference, so that a reference back to one of its own
// ancestors ends instead of recursing.
struct TdepthGuard {
    explicit TdepthGuard(int8_t& d) : depth(d) { ++depth; }
    ~TdepthGuard() { --depth; }
    int8_t& depth;
};

}  // namespace

TdRect TUseElement::GetRect(const TDrawData& dd, bool untransformed) {
    TShapeElement* shape;
    if (!GetRefElement(shape)) return TdRect{};
    TdepthGuard guard(depth);
    if (!untransformed) return shape->GetBoundsInParent(dd);
    TDrawData copy = dd;
    copy.matrix = IdentityMatrix;
    const double old = reader_ ? reader_->PushScale(dd) : 1;
    const TdRect r = shape->GetBoundsInParent(copy);
    if (reader_) reader_->SwapScale(old);
    return r;
}

TdRect TUseElement::GetBounds(const TDrawData& dd) {
    if (ref.empty() || depth > 0) return TdRect{};
    if (!refEl) refEl = FindRefElement(ref, false);
    // A use of a group measures the group's content; an svg or symbol sets up a viewport of its
    // own and keeps the box its caller gives.
    auto* target = dynamic_cast<TDrawObjElement*>(refEl);
    if (!target || !target->CanDraw() || dynamic_cast<TSvgElement*>(target) || dynamic_cast<TSymbolElement*>(target))
        return TdRect{};
    TdepthGuard guard(depth);
    const TDrawData copy = target->DerivedFontDrawData(dd, false);
    TdRect r = target->GetBounds(copy);
    if (!IsIdentityMatrix(target->fDrawData.matrix)) r = MatrixApply(target->fDrawData.matrix, r);
    double x = 0, y = 0;
    GetX(dd, x);
    GetY(dd, y);
    return TdRect{r.left + x, r.top + y, r.right + x, r.bottom + y};
}

void TUseElement::GetPaths(const TDrawData& dd, uint8_t mode) {
    if (PathsValid(dd, mode)) return;
    TShapeElement* shape;
    if (!GetRefElement(shape)) return;
    TdepthGuard guard(depth);
    shape->GetPaths(dd, 1);
    closedPaths = shape->closedPaths;
    openPaths = shape->openPaths;
    double x = 0, y = 0;
    GetX(dd, x);
    GetY(dd, y);
    if (x != 0 || y != 0) {
        TdMatrix move;
        MatrixTranslate(move, x, y);
        MatrixApply(move, closedPaths);
        MatrixApply(move, openPaths);
    }
    if (mode == 1) ApplyOwnTransform();
}

void TUseElement::Draw(TImage32& image, const TDrawData& drawData) {
    if (depth > 0 || !reader_) return;
    refEl = FindRefElement(ref, false);
    auto* target = dynamic_cast<TDrawObjElement*>(refEl);
    if (!target) return;
    // Each instance a use draws counts against the drawing's budget, so that uses of uses that
    // double at every level cannot multiply a small file into endless work.
    if (!reader_->TakeInstance()) return;

    const TdRect* viewBox = nullptr;
    const TviewBoxAlign* align = nullptr;
    if (auto* svg = dynamic_cast<TSvgElement*>(target); svg && svg->CanDraw()) {
        viewBox = &svg->viewboxWH;
        align = &svg->preserveAspect;
    } else if (auto* symbol = dynamic_cast<TSymbolElement*>(target); symbol && symbol->CanDraw()) {
        viewBox = &symbol->viewboxWH;
        align = &symbol->preserveAspect;
    } else if (!target->DrawnByParent()) {
        return;
    }

    TDrawData dd = drawData;
    ApplyOwnStyle(dd, true);
    // Raised only while the reference draws: the effects that follow measure the use's own box.
    DrawInLayer(*this, image, dd, viewBox == nullptr, [&](TImage32& layer, TDrawData& layerData) {
        TdepthGuard guard(depth);
        // The reference's placement stays with this drawing: the effects that follow measure the
        // use's box, which holds its x and y already.
        TDrawData d = layerData;
        double x = 0, y = 0;
        GetX(d, x);
        GetY(d, y);
        if (x != 0 || y != 0) MatrixTranslateBefore(d.matrix, x, y);
        if (viewBox) {
            target->ApplyOwnStyle(d, true);
            double tx = 0, ty = 0;
            target->GetX(d, tx);
            target->GetY(d, ty);
            if (tx != 0 || ty != 0) MatrixTranslateBefore(d.matrix, tx, ty);
            double w = d.viewportWidth, h = d.viewportHeight, uw, uh;
            if (GetWidth(d, uw) && GetHeight(d, uh)) {
                w = uw;
                h = uh;
            } else if (target->GetWidth(d, uw) && target->GetHeight(d, uh)) {
                w = uw;
                h = uh;
            }
            d.viewportWidth = w;
            d.viewportHeight = h;
            d.bounds = TdRect{0, 0, w, h};
            const TdMatrix viewportMatrix = d.matrix;
            if (viewBox->right > 0 && viewBox->bottom > 0) {
                const TdRect box{viewBox->left, viewBox->top, viewBox->left + viewBox->right,
                                 viewBox->top + viewBox->bottom};
                ViewBoxMatrix(d.matrix, TdRect{0, 0, w, h}, box, *align);
                d.viewportWidth = box.width();
                d.viewportHeight = box.height();
                d.bounds = box;
            }
            if (target->overflowShown) {
                target->DrawChildren(layer, d);
            } else {
                DrawClipped(*this, layer, d, TdRect{0, 0, w, h}, viewportMatrix,
                            [&](TImage32& into, TDrawData& inner) { target->DrawChildren(into, inner); });
            }
        } else {
            target->Draw(layer, d);
        }
    });
}

}  // namespace trevix
