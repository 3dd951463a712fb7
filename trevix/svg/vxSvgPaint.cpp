#include "trevix/svg/vxSvgPaint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "trevix/canvas/vxRestore.h"
#include "trevix/svg/vxSvgStructure.h"

namespace trevix {

namespace {

// The painted element's box, widened where it has no extent so that a box mapping stays invertible.
TdRect paintBox(const TDrawData& dd) {
    TdRect b = dd.bounds;
    if (!(b.width() > 0) || !(b.height() > 0)) b = InflateRect(b, 0.5, 0.5);
    return b;
}

// The mapping of the unit square onto the rectangle.
TdMatrix unitSquareOnto(const TdRect& r) {
    TdMatrix m;
    m.m[0][0] = r.width();
    m.m[1][1] = r.height();
    m.m[2][0] = r.left;
    m.m[2][1] = r.top;
    return m;
}

TdMatrix scaleMatrix(double s) {
    TdMatrix m;
    m.m[0][0] = m.m[1][1] = s;
    return m;
}

bool isTransformName(uint32_t hash) {
    return hash == GetHash("transform") || hash == GetHash("gradientTransform") || hash == GetHash("patternTransform");
}

}  // namespace

// ---- fill elements

void TFillElement::LoadAttributes() {
    TBaseElement::LoadAttributes();
    if (xmlEl_)
        for (const TSvgAttrib& a : xmlEl_->attribs)
            if (isTransformName(a.hash)) transformGiven = true;
}

bool TFillElement::InheritFrom(TFillElement& other) {
    if (!units) units = other.units;
    if (!transformGiven && other.transformGiven) {
        fDrawData.matrix = other.fDrawData.matrix;
        transformGiven = true;
    }
    return true;
}

void TFillElement::ResolveHrefs() {
    if (hrefsResolved) return;
    hrefsResolved = true;
    std::string next = href;
    for (int links = 0; links < 9 && !next.empty(); ++links) {
        auto* other = dynamic_cast<TFillElement*>(FindRefElement(next, false));
        if (!other || !SameFamily(*other)) break;
        InheritFrom(*other);
        next = other->href;
    }
    if (!units) units = hashObjectBoundingBox;
    if (!transformGiven) fDrawData.matrix = IdentityMatrix;
}

// ---- gradients

bool TGradientElement::LoadContent() {
    if (!TBaseElement::LoadContent()) return false;
    for (auto& child : childs_)
        if (auto* stop = dynamic_cast<TGradStopElement*>(child.get())) {
            TgradStop s{stop->offset, stop->stopColor, stop->stopOpacity};
            if (!stops.empty() && s.offset < stops.back().offset) s.offset = stops.back().offset;
            stops.push_back(s);
        }
    return true;
}

bool TGradientElement::SameFamily(const TFillElement& other) const {
    return dynamic_cast<const TGradientElement*>(&other) != nullptr;
}

bool TGradientElement::InheritFrom(TFillElement& other) {
    TFillElement::InheritFrom(other);
    auto& g = static_cast<TGradientElement&>(other);
    if (stops.empty()) stops = g.stops;
    return true;
}

bool TGradientElement::UsesBoundingBox() {
    ResolveHrefs();
    return units == hashObjectBoundingBox;
}

Tcolor32 TGradientElement::GetStopColor(size_t index) const {
    const TgradStop& s = stops[index];
    Tcolor32 colour = s.colour;
    if (colour == clCurrent) {
        const Tcolor32 own = fDrawData.currentColor;
        colour = own != clInvalid && own != clCurrent && own != clInherit ? own
            : reader_                                                     ? reader_->currentColor
                                                                          : 0xFF000000;
    }
    if (colour == clInvalid || colour == clInherit) colour = 0xFF000000;
    const double opacity = s.opacity < 0 ? 1.0 : double(s.opacity);
    if (opacity >= 1 && paintOpacity >= 1) return colour;
    const double factor = std::clamp(opacity * std::max(0.0f, paintOpacity), 0.0, 1.0);
    return (colour & 0x00FFFFFFu) | uint32_t(std::lround(double(colour >> 24) * factor)) << 24;
}

void TGradientElement::AddColorStops(TCustomGradientRenderer& renderer) const {
    if (stops.size() < 2) return;
    if (stops.front().offset > 0.0001) renderer.InsertColorStop(stops.front().offset, GetStopColor(0));
    for (size_t i = 1; i + 1 < stops.size(); ++i) renderer.InsertColorStop(stops[i].offset, GetStopColor(i));
    if (stops.back().offset < 0.9999) renderer.InsertColorStop(stops.back().offset, GetStopColor(stops.size() - 1));
}

TdRect TGradientElement::ReferenceRect(TDrawData& dd) const {
    const TdRect r = units == hashObjectBoundingBox ? TdRect{0, 0, 1, 1} : TdRect{0, 0, dd.viewportWidth, dd.viewportHeight};
    dd.viewportWidth = r.width();
    dd.viewportHeight = r.height();
    return r;
}

TdMatrix TGradientElement::GradientMatrix(const TDrawData& dd) const {
    TdMatrix m = dd.matrix;
    if (units == hashObjectBoundingBox) m = MatrixMultiply(unitSquareOnto(paintBox(dd)), m);
    return MatrixMultiply(fDrawData.matrix, m);
}

bool TGradientElement::PrepareRenderer(TCustomGradientRenderer& renderer, const TDrawData& drawData) {
    paintOpacity = drawData.fillOpacity == floatUnset ? 1.0f : drawData.fillOpacity;
    ResolveHrefs();
    if (stops.empty()) return false;
    TDrawData dd = drawData;
    const TdRect r = ReferenceRect(dd);
    return PrepareGeometry(renderer, dd, r);
}

bool TGradientElement::SetUnitMatrix(TCustomGradientRenderer& renderer, TdMatrix m, double extent, double& s) const {
    s = extent < 300 ? extent / 300 : 1;
    m = MatrixMultiply(scaleMatrix(s), m);
    if (!MatrixInvert(m)) return false;
    renderer.SetMatrix(m);
    return true;
}

bool TRadGradElement::InheritFrom(TFillElement& other) {
    TGradientElement::InheritFrom(other);
    auto* r = dynamic_cast<TRadGradElement*>(&other);
    if (!r) return true;
    if (!radius.X.IsValid() || !radius.Y.IsValid()) radius = r->radius;
    if (!centre.X.IsValid()) centre.X = r->centre.X;
    if (!centre.Y.IsValid()) centre.Y = r->centre.Y;
    if (!focal.X.IsValid()) focal.X = r->focal.X;
    if (!focal.Y.IsValid()) focal.Y = r->focal.Y;
    return true;
}

bool TRadGradElement::PrepareGeometry(TCustomGradientRenderer& renderer, TDrawData& dd, const TdRect& r) {
    auto* radial = dynamic_cast<TRadialGradientRenderer*>(&renderer);
    if (!radial) return false;
    double rx = r.width() / 2, ry = r.height() / 2;
    if (radius.X.IsValid() && radius.Y.IsValid()) {
        rx = ResolveX(radius.X, dd);
        ry = ResolveY(radius.Y, dd);
    }
    double cx = centre.X.IsValid() ? ResolveX(centre.X, dd) : r.midPoint().x;
    double cy = centre.Y.IsValid() ? ResolveY(centre.Y, dd) : r.midPoint().y;
    double fx = focal.X.IsValid() ? ResolveX(focal.X, dd) : cx;
    double fy = focal.Y.IsValid() ? ResolveY(focal.Y, dd) : cy;
    if (!(rx > 0) || !(ry > 0)) {
        // No extent: the area takes the last stop's colour.
        radial->SetParameters(TRect{0, 0, 2, 2}, TPoint{1, 1}, GetStopColor(stops.size() - 1),
                              GetStopColor(stops.size() - 1), gsPad);
        radial->SetMatrix(TdMatrix{});
        return true;
    }
    // A focal point outside the ellipse is pulled onto it.
    const double ex = (fx - cx) / rx, ey = (fy - cy) / ry;
    if (ex * ex + ey * ey > 1) {
        const double t = std::atan2((fy - cy) * rx / ry, fx - cx);
        fx = cx + rx * std::cos(t);
        fy = cy + ry * std::sin(t);
    }
    double s;
    if (!SetUnitMatrix(renderer, GradientMatrix(dd), std::min(rx, ry), s)) return false;
    cx /= s, cy /= s, fx /= s, fy /= s, rx /= s, ry /= s;
    // Whole units, within what they can hold.
    auto whole = [](double v) { return int32_t(std::lround(std::clamp(std::isfinite(v) ? v : 0.0, -1e9, 1e9))); };
    const TRect ellipse{whole(cx - rx), whole(cy - ry), whole(cx + rx), whole(cy + ry)};
    radial->SetParameters(ellipse, TPoint{whole(fx), whole(fy)}, GetStopColor(0),
                          GetStopColor(stops.size() - 1), TGradientSpread(spreadMethod));
    AddColorStops(renderer);
    return true;
}

bool TLinGradElement::InheritFrom(TFillElement& other) {
    TGradientElement::InheritFrom(other);
    auto* l = dynamic_cast<TLinGradElement*>(&other);
    if (!l) return true;
    if (!startPt.X.IsValid()) startPt.X = l->startPt.X;
    if (!startPt.Y.IsValid()) startPt.Y = l->startPt.Y;
    if (!endPt.X.IsValid()) endPt.X = l->endPt.X;
    if (!endPt.Y.IsValid()) endPt.Y = l->endPt.Y;
    return true;
}

bool TLinGradElement::PrepareGeometry(TCustomGradientRenderer& renderer, TDrawData& dd, const TdRect& r) {
    auto* linear = dynamic_cast<TLinearGradientRenderer*>(&renderer);
    if (!linear) return false;
    const double x1 = startPt.X.IsValid() ? ResolveX(startPt.X, dd) : r.left;
    const double y1 = startPt.Y.IsValid() ? ResolveY(startPt.Y, dd) : r.top;
    const double x2 = endPt.X.IsValid() ? ResolveX(endPt.X, dd) : r.right;
    const double y2 = endPt.Y.IsValid() ? ResolveY(endPt.Y, dd) : r.top;
    const double d = std::hypot(x2 - x1, y2 - y1);
    if (!(d > 1e-9)) {
        // Both ends at one point: the area takes the last stop's colour.
        const Tcolor32 last = GetStopColor(stops.size() - 1);
        linear->SetParameters(TcoP{0, 0}, TcoP{300, 0}, last, last, gsPad);
        linear->SetMatrix(TdMatrix{});
        return true;
    }
    TdMatrix m = GradientMatrix(dd);
    MatrixTranslateBefore(m, x1, y1);
    MatrixRotateBefore(m, std::atan2(y2 - y1, x2 - x1));
    double s;
    if (!SetUnitMatrix(renderer, m, d, s)) return false;
    linear->SetParameters(TcoP{x1 / s, y1 / s}, TcoP{x2 / s, y2 / s}, GetStopColor(0), GetStopColor(stops.size() - 1),
                          TGradientSpread(spreadMethod));
    AddColorStops(renderer);
    return true;
}

bool TGradStopElement::InheritDrawData(const TBaseElement& other) {
    if (stopColor == clInherit) stopColor = other.stopColor == clInvalid ? 0xFF000000 : other.stopColor;
    if (stopOpacity == floatInherit) stopOpacity = other.stopOpacity == floatUnset ? 1.0f : other.stopOpacity;
    return stopColor != clInherit && stopOpacity != floatInherit;
}

// ---- patterns

bool TPatternElement::SameFamily(const TFillElement& other) const {
    return dynamic_cast<const TPatternElement*>(&other) != nullptr;
}

bool TPatternElement::InheritFrom(TFillElement& other) {
    TFillElement::InheritFrom(other);
    auto& p = static_cast<TPatternElement&>(other);
    for (auto [mine, theirs] : {std::pair{&elRectWH.left, &p.elRectWH.left}, std::pair{&elRectWH.top, &p.elRectWH.top},
                                std::pair{&elRectWH.width, &p.elRectWH.width},
                                std::pair{&elRectWH.height, &p.elRectWH.height}})
        if (!mine->IsValid()) *mine = *theirs;
    if (!contentUnits) contentUnits = p.contentUnits;
    if (!(viewBox.right >= 0 && viewBox.bottom >= 0)) {
        viewBox = p.viewBox;
        aspect = p.aspect;
    }
    if (contentOwner->ChildCount() == 0) contentOwner = p.contentOwner;
    return true;
}

bool TPatternElement::UsesBoundingBox() {
    ResolveHrefs();
    return units == hashObjectBoundingBox || contentUnits == hashObjectBoundingBox;
}

bool TPatternElement::PrepareRenderer(TImageRenderer& renderer, const TDrawData& drawData) {
    if (busy || !reader_) return false;
    ResolveHrefs();
    if (!contentUnits) contentUnits = hashUserSpaceOnUse;
    TDrawData dd = drawData;
    const TdRect b = paintBox(dd);
    TdRect t;  // x, y, width, height
    if (units == hashObjectBoundingBox) {
        // Fractions of the box (a percentage is a fraction too).
        auto fraction = [](const TValue& v) { return v.IsValid() ? v.GetValue(1, 16) : 0.0; };
        if (!elRectWH.width.IsValid() || !elRectWH.height.IsValid()) return false;
        t = TdRect{b.left + fraction(elRectWH.left) * b.width(), b.top + fraction(elRectWH.top) * b.height(),
                   fraction(elRectWH.width) * b.width(), fraction(elRectWH.height) * b.height()};
    } else {
        double x = 0, y = 0, w, h;
        if (!GetWidth(dd, w) || !GetHeight(dd, h)) return false;
        GetX(dd, x);
        GetY(dd, y);
        t = TdRect{x, y, w, h};
    }
    if (!(t.right > 0) || !(t.bottom > 0) || !std::isfinite(t.left) || !std::isfinite(t.top)) return false;
    const bool hasViewBox = viewBox.right >= 0 && viewBox.bottom >= 0;
    if (hasViewBox && (viewBox.right == 0 || viewBox.bottom == 0)) return false;
    TdMatrix v;
    if (hasViewBox)
        ViewBoxMatrix(v, TdRect{0, 0, t.right, t.bottom},
                      TdRect{viewBox.left, viewBox.top, viewBox.left + viewBox.right, viewBox.top + viewBox.bottom}, aspect);

    TdMatrix m = MatrixMultiply(fDrawData.matrix, dd.matrix);
    MatrixTranslateBefore(m, t.left, t.top);
    const TcoP p0 = MatrixApply(m, TcoP{0, 0}), p1 = MatrixApply(m, TcoP{t.right, 0}),
               p2 = MatrixApply(m, TcoP{0, t.bottom});
    const double dw = Distance(p0, p1), dh = Distance(p0, p2);
    if (!(dw > 0) || !(dh > 0) || !std::isfinite(dw) || !std::isfinite(dh)) return false;
    double sx = dw / t.right, sy = dh / t.bottom;

    // A tile never needs more pixels than the picture it paints; a tile under two pixels is
    // rendered at two and scaled down.
    double limit = std::max({double(renderer.LastWidth()), double(renderer.LastHeight()), 600.0});
    if (reader_->targetImage)
        limit = std::max({limit, double(reader_->targetImage->width()), double(reader_->targetImage->height())});
    double k = 1;
    if (std::max(dw, dh) > limit) {
        k = limit / std::max(dw, dh);
    } else if (dw < 2 && sx < 1 && sx <= sy) {
        k = 2 / dw;
        if (k * dh > limit) k = 1;
    } else if (dh < 2 && sy < 1 && sy <= sx) {
        k = 2 / dh;
        if (k * dw > limit) k = 1;
    }
    double angle = std::atan2(m.m[0][1], m.m[0][0]);
    const bool turned = std::fabs(angle) > 0.001 || std::fabs(m.m[0][0] * m.m[1][0] + m.m[0][1] * m.m[1][1]) > 0.001;
    renderer.SetResampler(k != 1 || turned ? rsWeightedBilinear : rsNearestNeighbor);
    if (k != 1) {
        sx *= k;
        sy *= k;
    }
    auto whole = [](double n) {
        if (!(n > 0)) return 1.0;
        double f = std::round(n) / n;
        if (f == 1) f = (n + 0.0001) / n;
        return f * 0.998 + 0.002;
    };
    sx *= whole(sx * t.right);
    sy *= whole(sy * t.bottom);
    const int32_t tileW = std::max(1, int32_t(std::lround(sx * t.right)));
    const int32_t tileH = std::max(1, int32_t(std::lround(sy * t.bottom)));

    TdMatrix toDevice = m;
    MatrixScaleBefore(toDevice, 1 / sx, 1 / sy);
    if (!MatrixInvert(toDevice)) return false;
    renderer.SetMatrix(toDevice);
    TImage32& tile = renderer.Image();

    TdMatrix c = scaleMatrix(1);
    c.m[0][0] = sx;
    c.m[1][1] = sy;
    double vw, vh;
    if (hasViewBox) {
        c = MatrixMultiply(v, c);
        vw = viewBox.right;
        vh = viewBox.bottom;
    } else if (contentUnits == hashObjectBoundingBox) {
        TdMatrix box;
        box.m[0][0] = b.width();
        box.m[1][1] = b.height();
        c = MatrixMultiply(box, c);
        vw = vh = 1;
    } else {
        vw = drawData.viewportWidth;
        vh = drawData.viewportHeight;
    }

    // A tile drawn for the same size and content mapping serves again: shapes that paint with a
    // pattern whose tiles paint with patterns draw each tile once, not once per use.
    const TtileKey key{tileW, tileH, c, vw, vh, b, reader_->currentColor, FontSizeOf(drawData)};
    if (tileKey && *tileKey == key && tile.width() == tileW && tile.height() == tileH) return true;
    tileKey.reset();
    tile.setSize(tileW, tileH);
    if (!reader_->TakeInstance()) return false;

    TDrawData content = fDrawData;
    content.matrix = c;
    content.viewportWidth = vw;
    content.viewportHeight = vh;
    content.bounds = b;
    content.drawnRect = nullptr;
    content.opacity = floatUnset;
    if (!content.fontInfo.size.IsValid()) content.fontInfo.size.SetValue(FontSizeOf(drawData));
    {
        // The tile is the target while its content is drawn: layers inside take its size.
        Trestore<TImage32*> keepTarget(reader_->targetImage, &tile);
        Trestore<bool> keepBusy(busy, true);
        for (int32_t i = 0; i < contentOwner->ChildCount(); ++i)
            if (auto* d = dynamic_cast<TDrawObjElement*>(contentOwner->Child(i)); d && d->DrawnByParent())
                d->Draw(tile, content);
    }
    tileKey = key;
    return true;
}

// ---- markers

// display does not apply to markers: one under display="none" is still drawn where it is named.
bool TMarkerElement::CanDraw() const { return !(viewBox.right == 0 || viewBox.bottom == 0); }

void TMarkerElement::SetPosition(const TcoP& point, double angle) {
    positions.assign(1, point);
    angles.clear();
    if (orientMode != 0) orientAngle = angle;
}

bool TMarkerElement::SetMidPositions(const TcoPointMatrix& points, const std::vector<TcoArray>& allAngles,
                                     size_t pathIndex) {
    if (pathIndex >= points.size()) return false;
    const TcoPointArray& path = points[pathIndex];
    const TcoArray empty;
    const TcoArray& pathAngles = pathIndex < allAngles.size() ? allAngles[pathIndex] : empty;
    const ptrdiff_t n = ptrdiff_t(std::min(path.size(), pathAngles.size()));
    ptrdiff_t from = 0, count = n;
    if (points.size() == 1) {
        from = 1;
        count = n - 2;
    } else if (pathIndex == 0) {
        from = 1;
        count = n - 1;
    } else if (pathIndex + 1 == points.size()) {
        count = n - 1;
    }
    if (count <= 0) return false;
    positions.assign(path.begin() + from, path.begin() + from + count);
    if (orientMode != 0) {
        angles.assign(pathAngles.begin() + from, pathAngles.begin() + from + count);
        orientAngle = pathAngles.front();
    } else {
        angles.clear();
    }
    return true;
}

void TMarkerElement::Draw(TImage32& image, const TDrawData& drawData) {
    // A marker whose content carries the marker again is drawn once.
    if (!CanDraw() || drawing || !reader_) return;
    TDrawData d = drawData;
    ApplyOwnStyle(d, true);
    const TdMatrix m0 = d.matrix;
    double w = 3, h = 3;
    GetWidth(d, w);
    GetHeight(d, h);
    if (w == 0 || h == 0) return;
    TdRect vr{0, 0, w, h};
    double sx = 1, sy = 1;
    const bool hasViewBox = viewBox.right > 0 && viewBox.bottom > 0;
    if (hasViewBox) {
        vr = TdRect{viewBox.left, viewBox.top, viewBox.left + viewBox.right, viewBox.top + viewBox.bottom};
        sx = w / viewBox.right;
        sy = h / viewBox.bottom;
        if (aspect.align == 1) sx = sy = std::min(sx, sy);
        else if (aspect.align == 2) sx = sy = std::max(sx, sy);
    }
    TDrawData forRef = d;
    forRef.viewportWidth = vr.width();
    forRef.viewportHeight = vr.height();
    const double rx = refX.IsValid() ? ResolveX(refX, forRef) : 0;
    const double ry = refY.IsValid() ? ResolveY(refY, forRef) : 0;

    TdMatrix c = scaleMatrix(strokeWidth);
    MatrixTranslateBefore(c, (vr.left - rx) * sx, (vr.top - ry) * sy);
    if (hasViewBox) ViewBoxMatrix(c, TdRect{0, 0, w, h}, vr, TviewBoxAlign{aspect.align, 0, 0});
    d.viewportWidth = vr.width();
    d.viewportHeight = vr.height();
    // The marker's viewport, in the content's units (the viewBox aligned in it as asked), clips
    // what reaches beyond it unless its overflow shows it. Content within it is drawn as it is,
    // so that edges lying on the viewport's are not cut twice.
    const double offX = !hasViewBox || aspect.align == 0 ? 0 : (w - vr.width() * sx) * 0.5 * aspect.xAlign;
    const double offY = !hasViewBox || aspect.align == 0 ? 0 : (h - vr.height() * sy) * 0.5 * aspect.yAlign;
    const TdRect viewport{vr.left - offX / sx, vr.top - offY / sy, vr.left + (w - offX) / sx, vr.top + (h - offY) / sy};
    bool clips = false;
    if (!overflowShown) {
        TDrawData measure = d;
        measure.matrix = IdentityMatrix;
        const TdRect content = CalcBounds(measure);
        const double ex = 1e-6 * viewport.width(), ey = 1e-6 * viewport.height();
        clips = content.left < viewport.left - ex || content.top < viewport.top - ey ||
            content.right > viewport.right + ex || content.bottom > viewport.bottom + ey;
    }

    drawing = true;
    try {
        double angle = orientAngle;
        for (size_t i = 0; i < positions.size(); ++i) {
            if (!angles.empty() && i < angles.size()) angle = angles[i];
            if (!reader_->TakeInstance()) break;
            // The angle in (-pi, pi], snapped to a right angle when within half a degree of one.
            double a = std::remainder(angle, 2 * std::numbers::pi);
            if (a <= -std::numbers::pi) a += 2 * std::numbers::pi;
            const double quarter = std::round(a / (std::numbers::pi / 2)) * (std::numbers::pi / 2);
            if (std::fabs(a - quarter) < std::numbers::pi / 360) a = quarter;
            TdMatrix placed = m0;
            MatrixTranslateBefore(placed, positions[i].x, positions[i].y);
            if (std::fabs(a) > 0) MatrixRotateBefore(placed, a);
            placed = MatrixMultiply(c, placed);
            d.matrix = placed;
            if (clips)
                DrawClipped(*this, image, d, viewport, placed,
                            [this](TImage32& into, TDrawData& inner) { DrawChildren(into, inner); });
            else
                DrawChildren(image, d);
        }
    } catch (...) {
        drawing = false;
        throw;
    }
    drawing = false;
}

}  // namespace trevix
