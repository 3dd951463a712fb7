#include "trevix/svg/vxSvgMasks.h"

#include <algorithm>
#include <cmath>

#include "trevix/image32/svgCore.h"
#include "trevix/svg/vxSvgGlue.h"
#include "trevix/svg/vxSvgStructure.h"
#include "trevix/svg/vxSvgText.h"

namespace trevix {

namespace {

constexpr uint32_t hashUserSpace = GetHash("userSpaceOnUse");
constexpr uint32_t hashBoundingBox = GetHash("objectBoundingBox");

uint32_t unitsKeyword(const std::string& value) {
    const uint32_t h = GetHash(TrimBlanks(value));
    return h == hashUserSpace || h == hashBoundingBox ? h : 0;
}

// The matrix that maps the unit square onto the box, put in front of m; a box without width or
// height is widened by widen around its centre in that direction.
TdMatrix boxUnitsMatrix(TdRect box, double widen, const TdMatrix& m) {
    if (box.width() <= 0) box.left -= widen / 2, box.right = box.left + widen;
    if (box.height() <= 0) box.top -= widen / 2, box.bottom = box.top + widen;
    TdMatrix b;
    MatrixScale(b, box.width(), box.height());
    MatrixTranslate(b, box.left, box.top);
    return MatrixMultiply(b, m);
}

bool turnsOrSkews(const TdMatrix& m) { return m.m[0][1] != 0 || m.m[1][0] != 0; }

// The straight-alpha mask functions: the layer pixel's alpha scaled by the mask pixel's alpha, or
// by its luminance times its alpha.
inline Tcolor32 scaleAlpha(Tcolor32 c, uint32_t factor /* 0 .. 255 * 255 */) {
    const uint32_t a = ((c >> 24) * factor + 255 * 255 / 2) / (255 * 255);
    return a == 0 ? 0 : (c & 0x00FFFFFFu) | (a << 24);
}

Tcolor32 alphaMask(Tcolor32 layer, Tcolor32 mask) { return scaleAlpha(layer, (mask >> 24) * 255); }

Tcolor32 luminanceMask(Tcolor32 layer, Tcolor32 mask) {
    // Rec. 709 weights in 8-bit fixed point (54 + 183 + 19 = 256).
    const uint32_t r = (mask >> 16) & 0xFF, g = (mask >> 8) & 0xFF, b = mask & 0xFF;
    const uint32_t luminance = (r * 54 + g * 183 + b * 19 + 128) >> 8;
    return scaleAlpha(layer, luminance * (mask >> 24));
}

}  // namespace

// ---- the quad saver

bool TglobalQuadSaver::Initialize(TImage32& target) {
    image_ = &target;
    SetClipRect(target.bounds());
    return !target.isEmpty();
}

void TglobalQuadSaver::SetClipRect(const TRect& rect) {
    const int32_t w = image_ ? image_->width() : 0, h = image_ ? image_->height() : 0;
    rowRange = TRect{std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, w), std::min(rect.Bottom, h)};
    rows.assign(size_t(std::max(0, rowRange.Bottom - rowRange.Top)), TxRange{});
    firstRow = rowRange.Top;
}

void TglobalQuadSaver::SetSpan(int32_t y, int32_t x1, int32_t x2) {
    const int64_t i = int64_t(y) - firstRow;
    if (i >= 0 && i < int64_t(rows.size())) rows[size_t(i)] = TxRange{x1, x2};
}

void TglobalQuadSaver::RenderProc(int32_t x1, int32_t x2, int32_t y, const uint8_t* alpha) {
    int32_t first = 0, last = x2 - x1;
    while (first <= last && alpha[first] == 0) ++first;
    while (last >= first && alpha[last] == 0) --last;
    if (first > last) RenderProcSkip(y, y);
    else SetSpan(y, x1 + first, x1 + last);
}

void TglobalQuadSaver::RenderProcSkip(int32_t first, int32_t last) {
    for (int32_t y = std::max(first, rowRange.Top); y <= last && y < rowRange.Bottom; ++y) SetSpan(y, 0, -1);
}

// ---- masks

void TMaskElement::LoadAttributes() {
    TBaseElement::LoadAttributes();
    if (!xmlEl_) return;
    for (const TSvgAttrib& a : xmlEl_->attribs) {
        if (a.hash == GetHash("maskUnits")) maskUnits = unitsKeyword(a.value);
        else if (a.hash == GetHash("maskContentUnits")) maskContentUnits = unitsKeyword(a.value);
        else if (a.hash == GetHash("mask-type")) {
            const uint32_t h = GetHash(TrimBlanks(a.value));
            if (h == GetHash("alpha")) maskType = 1;
            else if (h == GetHash("luminance")) maskType = 0;
        }
    }
}

bool TMaskElement::NeedsObjectBox() const {
    if (maskUnits != hashUserSpace) return true;
    if (!elRectWH.width.IsValid() || !elRectWH.height.IsValid()) return true;
    return maskContentUnits == hashBoundingBox;
}

void TMaskElement::PrepareMask(const TDrawData& dd) {
    TValueRecWH r = elRectWH;
    bool boxUnits = maskUnits != hashUserSpace;
    // User units without a size fall back on the default region in box units.
    if (!boxUnits && (!r.width.IsValid() || !r.height.IsValid())) {
        boxUnits = true;
        r = TValueRecWH{};
    }
    if (!boxUnits) {
        maskRect = ResolveRect(r, dd);
    } else {
        objectBox = dd.bounds;
        // Plain numbers and percentages are fractions of the box; other lengths are absolute.
        auto part = [&](const TValue& v, double unset, double size) {
            if (!v.IsValid()) return unset * size;
            if (v.IsPercent()) return v.rawVal / 100 * size;
            if (v.unitType == utNumber && std::fabs(v.rawVal) <= 1000) return v.rawVal * size;
            return v.GetValue(size, FontSizeOf(dd));
        };
        const double w = objectBox.width(), h = objectBox.height();
        const double x = objectBox.left + part(r.left, -0.1, w), y = objectBox.top + part(r.top, -0.1, h);
        maskRect = TdRect{x, y, x + part(r.width, 1.2, w), y + part(r.height, 1.2, h)};
    }
    deviceRect = RectToOuterRect(MatrixApply(dd.matrix, maskRect));
    maskOutline.clear();
    rowSpans.clear();
    if (turnsOrSkews(dd.matrix)) {
        maskOutline = {TcoP{maskRect.left, maskRect.top}, TcoP{maskRect.right, maskRect.top},
                       TcoP{maskRect.right, maskRect.bottom}, TcoP{maskRect.left, maskRect.bottom}};
        MatrixApply(dd.matrix, maskOutline);
    }
    if (!dd.filterRef.empty() && !IsEmptyRect(deviceRect))
        deviceRect = TRect{deviceRect.Left - 10, deviceRect.Top - 10, deviceRect.Right + 10, deviceRect.Bottom + 10};
}

bool TMaskElement::MaskRowSpans(void* context, uint8_t, TfilterRegion& walk) {
    auto& mask = *static_cast<TMaskElement*>(context);
    if (mask.maskOutline.empty()) {
        mask.rowSpans.clear();
        return true;
    }
    if (mask.rowSpans.empty() && walk.lead) {
        TcoPointMatrix outline{mask.maskOutline};
        TdMatrix back;
        MatrixTranslate(back, -mask.workRect.Left, -mask.workRect.Top);
        MatrixApply(back, outline);
        TglobalQuadSaver saver;
        DrawPolygon(*walk.lead, outline, frNonZero, saver, walk.lead->bounds());
        mask.rowSpans = std::move(saver.rows);
    }
    walk.spans = mask.rowSpans;
    return !walk.spans.empty();
}

void TMaskElement::ApplyMask(TImage32& layer, const TDrawData& dd) {
    workRect = IntersectRect(deviceRect, layer.bounds());
    if (IsEmptyRect(workRect)) return;
    TImage32 scratch(RectWidth(workRect), RectHeight(workRect));

    TdMatrix content = dd.matrix;
    if (maskContentUnits == hashBoundingBox) content = boxUnitsMatrix(dd.bounds, 1, content);
    MatrixTranslate(content, -workRect.Left, -workRect.Top);
    TDrawData cd = fDrawData;
    cd.opacity = 1;
    cd.filterRef.clear();
    cd.matrix = content;
    cd.viewportWidth = dd.viewportWidth;
    cd.viewportHeight = dd.viewportHeight;
    cd.bounds = dd.bounds;
    TRect drawn{};
    cd.drawnRect = &drawn;
    // While the content draws, an element in it that names this mask is not drawn.
    busy = true;
    try {
        DrawChildren(scratch, cd);
    } catch (...) {
        busy = false;
        throw;
    }
    busy = false;
    if (dd.drawnRect && !IsEmptyRect(drawn))
        *dd.drawnRect = UnionRect(*dd.drawnRect, TRect{drawn.Left + workRect.Left, drawn.Top + workRect.Top,
                                                       drawn.Right + workRect.Left, drawn.Bottom + workRect.Top});

    const auto fn = maskType == 1 ? alphaMask : luminanceMask;
    TfilterRegion walk;
    walk.lead = &scratch;
    walk.leadRect = scratch.bounds();
    walk.second = &layer;
    walk.secondRect = workRect;
    walk.third = &layer;
    walk.thirdRect = workRect;
    walk.spanProvider = &TMaskElement::MaskRowSpans;
    walk.providerContext = this;
    InitPixelWalk(walk);
    for (int32_t row = 0; row < walk.height; ++row) {
        SelectWalkRow(walk, row);
        Tcolor32* out = walk.thirdRow;
        const Tcolor32* m = walk.leadRow;
        const int32_t first = int32_t(walk.leadSpanStart - walk.leadRow), end = int32_t(walk.leadSpanEnd - walk.leadRow);
        for (int32_t x = 0; x < first; ++x) out[x] = 0;
        for (int32_t x = first; x < end; ++x) out[x] = fn(out[x], m[x]);
        for (int32_t x = end; x < walk.width; ++x) out[x] = 0;
    }
    // Rows of the working rectangle below the last span are outside the region too.
    for (int32_t row = walk.height; row < RectHeight(workRect); ++row)
        layer.clear(TRect{workRect.Left, workRect.Top + row, workRect.Right, workRect.Top + row + 1});
}

// ---- clip paths

namespace {

void append(TcoPointMatrix& to, const TcoPointMatrix& from) { to.insert(to.end(), from.begin(), from.end()); }

// The closed outlines of a text element and of every shape below it that its parent draws.
void gatherTextPaths(TShapeElement& shape, TcoPointMatrix& to) {
    append(to, shape.closedPaths);
    for (int32_t i = 0; i < shape.ChildCount(); ++i)
        if (auto* child = dynamic_cast<TShapeElement*>(shape.Child(i)); child && child->DrawnByParent())
            gatherTextPaths(*child, to);
}

}  // namespace

void TClipPathElement::LoadAttributes() {
    TShapeElement::LoadAttributes();
    if (!xmlEl_) return;
    for (const TSvgAttrib& a : xmlEl_->attribs)
        if (a.hash == GetHash("clipPathUnits")) clipPathUnits = unitsKeyword(a.value);
}

bool TClipPathElement::isBoundingBoxUnits() const { return clipPathUnits == hashBoundingBox; }

bool TClipPathElement::NeedsObjectBox() const {
    if (isBoundingBoxUnits()) return true;
    auto* outer = dynamic_cast<TClipPathElement*>(FindRefElement(fDrawData.clipRef));
    return outer && outer->isBoundingBoxUnits();
}

void TClipPathElement::ClearPaths() {
    TShapeElement::ClearPaths();
    evenOddOpenPaths.clear();
    evenOddClosedPaths.clear();
    clippedChildren.clear();
}

void TClipPathElement::ApplyOwnTransform() {
    if (IsIdentityMatrix(fDrawData.matrix)) return;
    TShapeElement::ApplyOwnTransform();
    MatrixApply(fDrawData.matrix, evenOddOpenPaths);
    MatrixApply(fDrawData.matrix, evenOddClosedPaths);
    for (TclippedChild& child : clippedChildren) {
        MatrixApply(fDrawData.matrix, child.paths);
        child.matrix = MatrixMultiply(child.matrix, fDrawData.matrix);
    }
}

void TClipPathElement::GetPaths(const TDrawData& dd, uint8_t mode) {
    if (PathsValid(dd, mode)) return;
    for (auto& c : childs_) {
        auto* child = dynamic_cast<TShapeElement*>(c.get());
        if (!child || !child->DrawnByParent()) continue;
        TDrawData copy = dd;
        child->ApplyOwnStyle(copy, true);
        if (copy.visibility == 2) continue;
        // A child with a clip path of its own keeps its outlines apart, with its box.
        auto* ownClip = dynamic_cast<TClipPathElement*>(child->FindRefElement(copy.clipRef));
        TclippedChild clipped;
        if (ownClip) {
            clipped.clipPath = ownClip;
            clipped.matrix = child->fDrawData.matrix;
            clipped.box = child->GetRect(copy, true);
        }
        child->GetPaths(copy, 1);
        // A used shape brings its own clip rule; without one it takes the use's.
        if (auto* use = dynamic_cast<TUseElement*>(child)) {
            TShapeElement* used = nullptr;
            if (use->GetRefElement(used) && used->fDrawData.clipRule) copy.clipRule = used->fDrawData.clipRule;
        }
        if (auto* text = dynamic_cast<TTextElement*>(child)) {
            TcoPointMatrix glyphs;
            gatherTextPaths(*text, glyphs);
            if (!IsIdentityMatrix(text->fDrawData.matrix)) MatrixApply(text->fDrawData.matrix, glyphs);
            append(ownClip ? clipped.paths : closedPaths, glyphs);
        } else if (ownClip) {
            clipped.evenOdd = copy.clipRule == 1;
            append(clipped.paths, child->closedPaths);
            append(clipped.paths, child->openPaths);
        } else if (copy.clipRule == 1) {
            append(evenOddOpenPaths, child->openPaths);
            append(evenOddClosedPaths, child->closedPaths);
        } else {
            append(openPaths, child->openPaths);
            append(closedPaths, child->closedPaths);
        }
        if (ownClip && !clipped.paths.empty()) clippedChildren.push_back(std::move(clipped));
    }
    if (mode == 1) ApplyOwnTransform();
}

bool GetClipEffect(TClipPathElement& clipEl, const TDrawData& dd, TClipElEffect& effect) {
    effect = TClipElEffect{};
    struct Tgathering {
        explicit Tgathering(TClipPathElement& e) : element(e) { element.gathering = true; }
        ~Tgathering() { element.gathering = false; }
        TClipPathElement& element;
    } gathering(clipEl);
    TDrawData c = dd;
    c.clipRule = clipEl.fDrawData.clipRule ? clipEl.fDrawData.clipRule : 2;
    if (clipEl.fDrawData.fontInfo.size.IsValid()) c = clipEl.DerivedFontDrawData(c, false);
    c.clipRef = clipEl.fDrawData.clipRef;
    if (clipEl.isBoundingBoxUnits()) c.matrix = boxUnitsMatrix(c.bounds, 1, c.matrix);
    if (!IsIdentityMatrix(clipEl.fDrawData.matrix)) c.matrix = MatrixMultiply(clipEl.fDrawData.matrix, c.matrix);
    clipEl.GetPaths(c, 2);
    auto build = [&](const TcoPointMatrix& closed, const TcoPointMatrix& open, TcoPointMatrix& out) {
        if (closed.empty() && open.empty()) return;
        out = closed;
        append(out, open);
        MatrixApply(c.matrix, out);
        effect.pixelRect = UnionRect(effect.pixelRect, RectToOuterRect(GetBoundsD(out)));
    };
    build(clipEl.closedPaths, clipEl.openPaths, effect.nonZeroPaths);
    build(clipEl.evenOddClosedPaths, clipEl.evenOddOpenPaths, effect.evenOddPaths);
    // A child's own clip path works in the child's space; one that leads back to a clip path
    // being gathered is left out.
    for (const TClipPathElement::TclippedChild& child : clipEl.clippedChildren) {
        TclippedOutline outline;
        outline.paths = child.paths;
        MatrixApply(c.matrix, outline.paths);
        outline.evenOdd = child.evenOdd;
        outline.pixelRect = RectToOuterRect(GetBoundsD(outline.paths));
        if (!child.clipPath->gathering) {
            TDrawData own = c;
            own.matrix = MatrixMultiply(child.matrix, c.matrix);
            own.bounds = child.box;
            outline.clipPath = child.clipPath;
            outline.clip = std::make_shared<TClipElEffect>();
            GetClipEffect(*child.clipPath, own, *outline.clip);
            outline.pixelRect = IntersectRect(outline.pixelRect, outline.clip->pixelRect);
        }
        if (IsEmptyRect(outline.pixelRect)) continue;
        effect.pixelRect = UnionRect(effect.pixelRect, outline.pixelRect);
        effect.clippedOutlines.push_back(std::move(outline));
    }
    if (!c.filterRef.empty() && !IsEmptyRect(effect.pixelRect)) {
        TRect& r = effect.pixelRect;
        r = TRect{r.Left - 10, r.Top - 10, r.Right + 10, r.Bottom + 10};
    }
    // The clip path's own clip path, in the space of the element clipped: the two intersect.
    if (auto* outer = dynamic_cast<TClipPathElement*>(clipEl.FindRefElement(clipEl.fDrawData.clipRef));
        outer && !outer->gathering) {
        effect.outerPath = outer;
        effect.outer = std::make_shared<TClipElEffect>();
        GetClipEffect(*outer, dd, *effect.outer);
        effect.pixelRect = IntersectRect(effect.pixelRect, effect.outer->pixelRect);
    }
    return true;
}

namespace {

Tcolor32 largerAlpha(Tcolor32 dst, Tcolor32 src) { return (src >> 24) > (dst >> 24) ? src : dst; }

// Erases what lies outside the outlines of both rules: the visible region is their union, so
// each rule clips its own copy and the two are joined by the larger alpha.
void clipToOutlines(TImage32& image, const TClipElEffect& effect, TMaskRenderer& renderer, const TRect& rect) {
    const bool both = !effect.nonZeroPaths.empty() && !effect.evenOddPaths.empty();
    if (!both) {
        if (!effect.evenOddPaths.empty()) clipImageToPaths(image, effect.evenOddPaths, frEvenOdd, &renderer, rect);
        else if (!effect.nonZeroPaths.empty()) clipImageToPaths(image, effect.nonZeroPaths, frNonZero, &renderer, rect);
        else image.clear(rect);  // no outlines: nothing is visible
        return;
    }
    TImage32 copy(image);
    clipImageToPaths(image, effect.evenOddPaths, frEvenOdd, &renderer, rect);
    clipImageToPaths(copy, effect.nonZeroPaths, frNonZero, &renderer, rect);
    image.copyBlend(copy, rect, rect, largerAlpha);
}

}  // namespace

void ApplyClipEffect(TClipPathElement& clipEl, TImage32& image, const TClipElEffect& effect, const TRect& rect) {
    TMaskRenderer& renderer = clipEl.RendererCache().MaskRenderer();
    TSvgReader* reader = clipEl.Reader();
    // The outlines cut by their own clip paths join the rest by the larger alpha, each cut from
    // the pixels as they were; each is a copy the drawing's budget counts.
    TImage32* source = nullptr;
    if (!effect.clippedOutlines.empty() && reader) {
        source = reader->GetTempImage();
        if (source && source->width() == image.width() && source->height() == image.height()) {
            source->copyBlend(image, rect, rect);
        } else {
            reader->ReleaseTempImage(source);
            source = nullptr;
        }
    }
    clipToOutlines(image, effect, renderer, rect);
    if (source) {
        for (const TclippedOutline& outline : effect.clippedOutlines) {
            const TRect r = IntersectRect(rect, outline.pixelRect);
            if (IsEmptyRect(r)) continue;
            if (!reader->TakeInstance()) break;
            TImage32* part = reader->GetTempImage();
            if (!part) break;
            part->copyBlend(*source, r, r);
            clipImageToPaths(*part, outline.paths, outline.evenOdd ? frEvenOdd : frNonZero, &renderer, r);
            if (outline.clip) ApplyClipEffect(*outline.clipPath, *part, *outline.clip, r);
            image.copyBlend(*part, r, r, largerAlpha);
            reader->ReleaseTempImage(part);
        }
        reader->ReleaseTempImage(source);
    }
    if (effect.outer) ApplyClipEffect(*effect.outerPath, image, *effect.outer, rect);
}

// ---- the group effects of masks and clips

bool GetMaskClipEffects(TBaseElement& element, const TDrawData& dd, TGroupEffect& effect) {
    effect.clipPath = dynamic_cast<TClipPathElement*>(element.FindRefElement(dd.clipRef));
    effect.mask = dynamic_cast<TMaskElement*>(element.FindRefElement(dd.maskRef));
    if (effect.clipPath) {
        TDrawData c = dd;
        if (effect.clipPath->NeedsObjectBox())
            if (auto* d = dynamic_cast<TDrawObjElement*>(&element)) {
                effect.bounds = d->GetBounds(dd);
                c.bounds = effect.bounds;
            }
        GetClipEffect(*effect.clipPath, c, effect.clip);
    }
    return effect.clipPath || effect.mask;
}

void FitMaskClipBounds(TBaseElement& element, TDrawData& dd, const TGroupEffect& effect) {
    if (!effect.bounds.isEmpty() || !effect.mask || !effect.mask->NeedsObjectBox()) return;
    if (auto* d = dynamic_cast<TDrawObjElement*>(&element)) {
        const TdRect b = d->GetBounds(dd);
        if (b.right >= b.left && b.bottom >= b.top) dd.bounds = b;
    }
}

void CutToMaskClip(TDrawData& dd, TRect& rect, const TGroupEffect& effect) {
    if (effect.clipPath) rect = IntersectRect(rect, effect.clip.pixelRect);
    if (effect.mask) {
        effect.mask->PrepareMask(dd);
        rect = IntersectRect(rect, effect.mask->deviceRect);
    }
}

void ApplyMaskClip(TImage32& layer, TDrawData& dd, TRect& rect, const TGroupEffect& effect) {
    if (IsEmptyRect(rect)) return;
    if (effect.mask) {
        effect.mask->ApplyMask(layer, dd);
        // Nothing outside what was drawn needs blending, even where the mask region is larger.
        rect = IntersectRect(rect, effect.mask->workRect);
    }
    if (effect.clipPath) ApplyClipEffect(*effect.clipPath, layer, effect.clip, rect);
}

}  // namespace trevix
