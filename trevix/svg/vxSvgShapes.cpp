// Drawable elements and shape painting: bounds, the path cache, and fill and stroke painted in
// paint order, through a layer when the group opacity cannot be folded into one paint.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "trevix/svg/vxSvgBlendModes.h"
#include "trevix/svg/vxSvgElements.h"
#include "trevix/svg/vxSvgFilters.h"
#include "trevix/svg/vxSvgMasks.h"
#include "trevix/svg/vxSvgPaint.h"

namespace trevix {

// ---- drawable elements

TdRect TDrawObjElement::GetBounds(const TDrawData& dd) { return GetLocalBounds(dd); }

TdRect TDrawObjElement::GetLocalBounds(const TDrawData& dd) { return CalcBounds(dd); }

TdRect TDrawObjElement::CalcBounds(const TDrawData& dd) {
    TdRect r = GetOwnBounds(dd);
    if (childs_.empty() || !reader_) return r;
    // Children are measured in this element's user space, their curves as fine as drawing makes them.
    const double old = reader_->PushScale(dd);
    TDrawData copy = dd;
    copy.matrix = IdentityMatrix;
    for (auto& child : childs_)
        if (auto* d = dynamic_cast<TDrawObjElement*>(child.get()); d && d->drawable)
            r = UnionRect(r, d->GetBoundsInParent(copy));
    reader_->SwapScale(old);
    return r;
}

TdRect TDrawObjElement::GetOwnBounds(const TDrawData& dd) { return GetRect(dd, true); }

TdRect TDrawObjElement::GetBoundsInParent(const TDrawData& dd) {
    if (childs_.empty()) return GetRect(DerivedFontDrawData(dd, true), false);
    const TDrawData copy = DerivedDrawData(dd, true);
    TdRect r = GetRect(copy, false);
    for (auto& child : childs_)
        if (auto* d = dynamic_cast<TDrawObjElement*>(child.get()); d && d->drawable)
            r = UnionRect(r, d->GetBoundsInParent(copy));
    return r;
}

TdRect TDrawObjElement::GetRect(const TDrawData& dd, bool untransformed) {
    const TdRect r = ResolveRect(elRectWH, dd);
    return untransformed ? r : MatrixApply(dd.matrix, r);
}

// ---- shapes

TShapeElement::TShapeElement(TBaseElement* parent, TSvgXmlEl* xmlEl) : TDrawObjElement(parent, xmlEl) {
    ClearPaths();
}

TdRect TShapeElement::GetRect(const TDrawData& dd, bool untransformed) {
    GetPaths(dd, 2);
    TPathsD all = closedPaths;
    all.insert(all.end(), openPaths.begin(), openPaths.end());
    const TdRect r = GetBoundsD(all);
    return untransformed ? r : MatrixApply(dd.matrix, r);
}

TdRect TShapeElement::GetBounds(const TDrawData& dd) {
    TdRect r = TDrawObjElement::GetBounds(dd);
    if (!HasStroke(dd)) return r;
    double w, factor;
    GetStrokeWidths(dd, w, factor);
    if (w > 0.2 * r.width()) {
        r.left -= w / 2;
        r.right += w / 2;
    }
    if (w > 0.2 * r.height()) {
        r.top -= w / 2;
        r.bottom += w / 2;
    }
    return r;
}

double TShapeElement::GetPathLength() {
    if (measuredPathLength >= 0) return measuredPathLength;
    double total = 0;
    auto add = [&](const TcoPointMatrix& paths, bool closed) {
        for (const TcoPointArray& path : paths) {
            if (path.size() < 2) continue;
            for (size_t i = 1; i < path.size(); ++i) total += Distance(path[i - 1], path[i]);
            if (closed) total += Distance(path.back(), path.front());
        }
    };
    add(openPaths, false);
    add(closedPaths, true);
    measuredPathLength = total;
    return total;
}

bool TShapeElement::PathsValid(const TDrawData& dd, uint8_t mode) {
    const bool curved = IsCurved();
    const double s = curved && reader_ ? reader_->EffectiveScale(dd) : 0;
    const float fontSize = float(FontSizeOf(dd));
    BeforePathsCheck(dd);
    if (cachedMode > 0) {
        // Magnified by more than a fifth: finer paths; a smaller scale keeps the finer ones.
        if (curved && s > 1.2 * cachedScale) ClearPaths();
        auto differs = [](double a, double b) { return a != b && std::fabs(a - b) >= 0.001; };
        if (cachedMode > 0 && (differs(dd.viewportWidth, cachedViewportWidth) ||
                               differs(dd.viewportHeight, cachedViewportHeight) || differs(fontSize, cachedFontSize)))
            ClearPaths();
        if (cachedMode > 0) {
            if (mode == cachedMode || IsIdentityMatrix(fDrawData.matrix)) return true;
            ClearPaths();
        }
    }
    cachedMode = mode;
    cachedScale = s;
    cachedViewportWidth = dd.viewportWidth;
    cachedViewportHeight = dd.viewportHeight;
    cachedFontSize = fontSize;
    AfterPathsCheck(dd);
    return false;
}

void TShapeElement::ClearPaths() {
    openPaths.clear();
    closedPaths.clear();
    cachedMode = 0;
    cachedScale = 0;
    measuredPathLength = -1;
}

void TShapeElement::ApplyOwnTransform() {
    if (IsIdentityMatrix(fDrawData.matrix)) return;
    MatrixApply(fDrawData.matrix, openPaths);
    MatrixApply(fDrawData.matrix, closedPaths);
}

void TShapeElement::GetMarkerPaths(const TDrawData&, TcoPointMatrix& points, std::vector<TcoArray>& angles) {
    points.clear();
    angles.clear();
}

void TShapeElement::GetStrokeWidths(const TDrawData& dd, double& width, double& factor) {
    width = dd.strokeWidth.IsValid() ? ResolveDiagonal(dd.strokeWidth, dd) : 1.0;
    factor = 1;
    if (dd.vectorEffect == 3 && reader_) {
        const double matrixScale = MatrixAverageScale(dd.matrix);
        if (matrixScale > 0)
            factor = (std::fabs(reader_->rootScaleX) + std::fabs(reader_->rootScaleY)) / 2 * reader_->nonScalingFactor /
                matrixScale;
        width *= factor;
    }
}

double TShapeElement::GetPrecisionScale(const TDrawData& dd) {
    if (cachedScale > 0) return cachedScale;
    cachedScale = reader_ ? reader_->EffectiveScale(dd) : 1;
    return cachedScale;
}

double TShapeElement::GetPathLengthRatio() {
    if (authorPathLength < 0) return 1;
    if (authorPathLength == 0) return 0;
    return GetPathLength() / authorPathLength;
}

namespace {

void uniteDrawn(TDrawData& dd, const TPathsD& devicePaths) {
    if (dd.drawnRect) *dd.drawnRect = UnionRect(*dd.drawnRect, RectToOuterRect(GetBoundsD(devicePaths)));
}

// Dashes as far as a path can be dashed; beyond it, every dash would be thinner than any pixel.
constexpr int64_t maxDashesPerPath = 200000;

}  // namespace

TCustomRenderer* PreparePaintServer(TSvgReader& reader, TBaseElement* server, const TDrawData& dd) {
    if (auto* radial = dynamic_cast<TRadGradElement*>(server))
        return radial->PrepareRenderer(reader.radGradRenderer, dd) ? &reader.radGradRenderer : nullptr;
    if (auto* linear = dynamic_cast<TLinGradElement*>(server))
        return linear->PrepareRenderer(reader.linGradRenderer, dd) ? &reader.linGradRenderer : nullptr;
    if (auto* pattern = dynamic_cast<TPatternElement*>(server))
        return pattern->PrepareRenderer(pattern->tileRenderer, dd) ? &pattern->tileRenderer : nullptr;
    return nullptr;
}

void TShapeElement::DrawMarkers(TImage32& image, TDrawData& dd) {
    auto marker = [&](const std::string& ref) {
        return ref.empty() || ref == "none" ? nullptr : dynamic_cast<TMarkerElement*>(FindRefElement(ref, false));
    };
    TMarkerElement* start = marker(dd.markerStart);
    TMarkerElement* mid = marker(dd.markerMid);
    TMarkerElement* end = marker(dd.markerEnd);
    if (!start && !mid && !end) return;
    TcoPointMatrix points;
    std::vector<TcoArray> angles;
    GetMarkerPaths(dd, points, angles);
    if (points.empty()) return;
    TDrawData m;
    m.matrix = dd.matrix;
    m.viewportWidth = dd.viewportWidth;
    m.viewportHeight = dd.viewportHeight;
    m.drawnRect = dd.drawnRect;
    m.fontInfo.size.SetValue(FontSizeOf(dd));
    double width, factor;
    GetStrokeWidths(dd, width, factor);
    auto angleAt = [&](size_t path, bool last) {
        if (path >= angles.size() || angles[path].empty()) return 0.0;
        return last ? angles[path].back() : angles[path].front();
    };
    if (start && !points.front().empty()) {
        start->strokeWidth = width;
        double angle = angleAt(0, false);
        if (start->orientMode == 2) angle += angle >= 0 ? -std::numbers::pi : std::numbers::pi;
        start->SetPosition(points.front().front(), angle);
        start->Draw(image, m);
    }
    if (mid) {
        mid->strokeWidth = width;
        for (size_t i = 0; i < points.size(); ++i)
            if (mid->SetMidPositions(points, angles, i)) mid->Draw(image, m);
    }
    if (end && !points.back().empty()) {
        end->strokeWidth = width;
        end->SetPosition(points.back().back(), angleAt(points.size() - 1, true));
        end->Draw(image, m);
    }
}

void DrawServerPolygon(TSvgReader& reader, TImage32& image, const TPathsD& paths, TFillRule rule,
                       TCustomRenderer& renderer, float opacity) {
    // Gradients carry the paint's opacity in their colours; a pattern's tile takes it here.
    const bool fade = &renderer != &reader.linGradRenderer && &renderer != &reader.radGradRenderer &&
        opacity >= 0 && opacity < 1;
    if (fade) renderer.opacity = uint8_t(std::lround(double(opacity) * 255));
    DrawPolygon(image, paths, rule, renderer);
    renderer.opacity = 255;
}

void TShapeElement::DrawFilled(TImage32& image, TDrawData& dd) {
    if (!HasPaths()) return;
    Tcolor32 colour = dd.fillColor == clCurrent ? reader_->currentColor : dd.fillColor;
    const TFillRule rule = dd.fillRule == 1 ? frEvenOdd : frNonZero;
    TPathsD paths = closedPaths;
    paths.insert(paths.end(), openPaths.begin(), openPaths.end());  // open paths fill as if closed
    MatrixApply(dd.matrix, paths);
    uniteDrawn(dd, paths);
    // A paint server paints through its own renderer; a reference that names none, or a server
    // that cannot paint, leaves the fallback colour when there is one.
    if (!dd.fillRef.empty()) {
        if (TCustomRenderer* renderer = PreparePaintServer(*reader_, FindRefElement(dd.fillRef, false), dd)) {
            DrawServerPolygon(*reader_, image, paths, rule, *renderer, dd.fillOpacity);
            return;
        }
        colour = dd.fillFallback == clCurrent ? reader_->currentColor : dd.fillFallback;
        if (colour == clInvalid) return;
    }
    if (colour == clInvalid) colour = 0xFF000000;
    DrawPolygon(image, paths, rule, ColorWithOpacity(colour, dd.fillOpacity), &RendererCache());
}

void TShapeElement::DrawStroke(TImage32& image, TDrawData& dd, bool closed) {
    const TcoPointMatrix& source = closed ? closedPaths : openPaths;
    if (source.empty()) return;
    const double scale = MatrixAverageScale(dd.matrix);
    const TJoinStyle join = dd.strokeJoin == 2 ? jsBevel : dd.strokeJoin == 4 ? jsRound : jsMiter;
    const double miterLimit = dd.strokeMitLim < 0 ? 4.0 : std::max(1.0, double(dd.strokeMitLim));
    double width, factor;
    GetStrokeWidths(dd, width, factor);
    Tcolor32 colour = dd.strokeColor == clCurrent ? reader_->currentColor : dd.strokeColor;

    TcoArray dashes;
    if (!dd.dashArray.empty() && !IsNoneDashArray(dd.dashArray))
        dashes = ScaleDashArray(dd.dashArray, GetPathLengthRatio() * factor);
    TPathsD paths;
    TEndStyle end;
    if (closed) end = dashes.empty() ? esPolygon : join == jsRound ? esRound : esButt;
    else end = dd.strokeCap == 2 ? esSquare : dd.strokeCap == 3 ? esRound : esButt;
    if (!dashes.empty()) {
        double offset = dd.dashOffset == floatUnset ? 0.0 : double(dd.dashOffset);
        for (const TcoPointArray& path : source)
            if (!GetDashedPath(path, closed, dashes, offset, paths, maxDashesPerPath)) {
                // Too fine to dash: the stroke is drawn whole.
                paths = source;
                if (closed) end = esPolygon;
                break;
            }
    } else {
        paths = source;
    }

    TPathsD outline = Outline(paths, width, join, end, miterLimit, scale);
    MatrixApply(dd.matrix, outline);
    uniteDrawn(dd, outline);
    if (!dd.strokeRef.empty()) {
        TBaseElement* server = FindRefElement(dd.strokeRef, false);
        TDrawData forServer = dd;
        if (dynamic_cast<TGradientElement*>(server)) forServer.fillOpacity = dd.strokeOpacity;
        if (TCustomRenderer* renderer = PreparePaintServer(*reader_, server, forServer)) {
            DrawServerPolygon(*reader_, image, outline, frNonZero, *renderer, dd.strokeOpacity);
            return;
        }
        colour = dd.strokeFallback == clCurrent ? reader_->currentColor : dd.strokeFallback;
    }
    if (colour == clInvalid) return;
    DrawPolygon(image, outline, frNonZero, ColorWithOpacity(colour, dd.strokeOpacity), &RendererCache());
}

void TShapeElement::Draw(TImage32& image, const TDrawData& drawData) {
    TDrawData dd = drawData;
    ApplyOwnStyle(dd, true);
    if (dd.visibility == 2) return;
    if (dd.opacity == floatUnset) dd.opacity = 1;
    if (dd.fillOpacity == floatUnset) dd.fillOpacity = 1;
    if (dd.strokeOpacity == floatUnset) dd.strokeOpacity = 1;
    const bool hasFill = HasFill(dd), hasStroke = HasStroke(dd), hasMarkers = HasMarkers(dd);
    double opacity = std::clamp(double(dd.opacity), 0.0, 1.0);
    if (opacity >= 0.999 && !hasFill && !hasStroke && !hasMarkers) {
        DrawChildren(image, dd);
        return;
    }
    GetPaths(dd, 2);

    // One paint takes the group opacity when that is exact: a lone plain fill or a lone stroke.
    auto plainOrGradient = [&](const std::string& ref) {
        return ref.empty() || dynamic_cast<TGradientElement*>(FindRefElement(ref, false)) != nullptr;
    };
    const std::vector<TFilterElement*> filters = FindFilters(*this, dd);
    TFilterElement* filter = filters.empty() ? nullptr : filters.front();
    if (opacity < 0.999 && childs_.empty() && !filter) {
        if (hasFill && !hasStroke && plainOrGradient(dd.fillRef)) {
            dd.fillOpacity = float(dd.fillOpacity * opacity);
            opacity = 1;
        } else if (hasStroke && !hasFill && plainOrGradient(dd.strokeRef)) {
            dd.strokeOpacity = float(dd.strokeOpacity * opacity);
            opacity = 1;
        }
    }

    bool boundsDone = false;
    auto ensureBounds = [&] {
        if (boundsDone) return;
        boundsDone = true;
        // A box without width or without height (a straight line) still counts: paint servers
        // widen it.
        const TdRect b = GetLocalBounds(dd);
        if (b.right >= b.left && b.bottom >= b.top && (b.width() > 0 || b.height() > 0)) dd.bounds = b;
    };

    auto* clipEl = dynamic_cast<TClipPathElement*>(FindRefElement(dd.clipRef));
    auto* maskEl = dynamic_cast<TMaskElement*>(FindRefElement(dd.maskRef));
    if (maskEl && maskEl->busy) return;  // inside its own mask's content
    TClipElEffect clip;
    const bool useLayer = opacity < 0.999 || filter || clipEl || maskEl || dd.blendMode;
    TImage32* layer = &image;
    TRect rec{};
    TRect* keptDrawn = dd.drawnRect;
    TRect layerDrawn{};
    if (useLayer) {
        dd.drawnRect = &layerDrawn;
        layer = reader_->GetTempImage();
        if (!layer) return;
        ensureBounds();
        TdRect r = dd.bounds;
        if (hasStroke) {
            double w, factor;
            GetStrokeWidths(dd, w, factor);
            r = InflateRect(r, w / 2, w / 2);
        }
        if (filter) {
            filter->objectBounds = dd.bounds;
            filter->GetAdjustedBounds(dd, RectRound(MatrixApply(dd.matrix, r)), r);
        } else {
            r = MatrixApply(dd.matrix, r);
        }
        rec = RectToOuterRect(r);
        if (clipEl && GetClipEffect(*clipEl, dd, clip)) rec = IntersectRect(rec, clip.pixelRect);
        if (maskEl) {
            maskEl->PrepareMask(dd);
            rec = IntersectRect(rec, maskEl->deviceRect);
        }
        rec = IntersectRect(rec, layer->bounds());
        if (IsEmptyRect(rec)) {
            reader_->ReleaseTempImage(layer);
            return;
        }
        layer->clear(rec);
    }

    // A paint server in box units needs the shape's box.
    auto serverBounds = [&](const std::string& ref) {
        if (ref.empty()) return;
        if (auto* server = dynamic_cast<TFillElement*>(FindRefElement(ref, false)); server && server->UsesBoundingBox())
            ensureBounds();
    };
    auto fill = [&] {
        if (!hasFill) return;
        serverBounds(dd.fillRef);
        DrawFilled(*layer, dd);
    };
    auto stroke = [&] {
        if (!hasStroke) return;
        serverBounds(dd.strokeRef);
        DrawStroke(*layer, dd, true);
        DrawStroke(*layer, dd, false);
    };
    auto markers = [&] {
        if (hasMarkers) DrawMarkers(*layer, dd);
    };
    switch (dd.paintOrder) {
        case 2: fill(), markers(), stroke(); break;
        case 3: stroke(), fill(), markers(); break;
        case 4: stroke(), markers(), fill(); break;
        case 5: markers(), fill(), stroke(); break;
        case 6: markers(), stroke(), fill(); break;
        default: fill(), stroke(), markers(); break;
    }
    DrawChildren(*layer, dd);

    if (useLayer) {
        if (filter) {
            filter->Apply(*layer, rec, this, dd);
            ApplyFilterList(std::vector<TFilterElement*>(filters.begin() + 1, filters.end()), *layer, rec, dd.bounds,
                            this, dd);
        }
        if (opacity < 0.999) layer->reduceOpacity(uint8_t(std::lround(opacity * 255)), rec);
        if (maskEl) {
            maskEl->ApplyMask(*layer, dd);
            rec = IntersectRect(rec, maskEl->workRect);
        }
        if (clipEl) ApplyClipEffect(*clipEl, *layer, clip, rec);
        image.copyBlend(*layer, rec, rec, BlendModeFunction(dd.blendMode));
        reader_->ReleaseTempImage(layer);
        dd.drawnRect = keptDrawn;
        if (dd.drawnRect) *dd.drawnRect = UnionRect(*dd.drawnRect, rec);
    }
}

}  // namespace trevix
