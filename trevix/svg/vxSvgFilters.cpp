// The filter element and what every primitive shares (region, inputs, named results, spans,
// units), and the primitives that move, blur or fill pixels or draw pictures.
#include "trevix/svg/vxSvgFilters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "trevix/svg/vxSvgAttribs.h"
#include "trevix/svg/vxSvgElements.h"
#include "trevix/svg/vxSvgGlue.h"
#include "trevix/svg/vxSvgMasks.h"
#include "trevix/svg/vxSvgPicture.h"
#include "trevix/svg/vxSvgStructure.h"

namespace trevix {

namespace {

constexpr uint32_t H(std::string_view s) { return GetHash(s); }
constexpr uint32_t userSpaceOnUse = H("userSpaceOnUse");
constexpr uint32_t objectBoundingBox = H("objectBoundingBox");

// Coordinates beyond this are clamped before pixels are computed from them: a region of any
// size is cut to the layer anyway.
constexpr double coordinateLimit = double(1 << 28);

double clampCoordinate(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, -coordinateLimit, coordinateLimit); }

TdRect clampRect(const TdRect& r) {
    return TdRect{clampCoordinate(r.left), clampCoordinate(r.top), clampCoordinate(r.right), clampCoordinate(r.bottom)};
}

bool rotatesOrSkews(const TdMatrix& m) { return std::fabs(m.m[0][1]) > 1e-9 || std::fabs(m.m[1][0]) > 1e-9; }

TcoPointArray rectOutline(const TdRect& r, const TdMatrix& m) {
    TcoPointArray outline = Rectangle(r);
    MatrixApply(m, outline);
    return outline;
}

// The spans of an outline (device pixels of the target), one per row of the region and counted
// from its top-left corner: the first and last pixel of each row that the outline covers, as the
// quad saver records them in one scan conversion.
TxRanges outlineSpans(TImage32& target, const TcoPointArray& outline, const TRect& region) {
    TxRanges spans(size_t(std::max(RectHeight(region), 0)));
    TglobalQuadSaver saver;
    DrawPolygon(target, TcoPointMatrix{outline}, frNonZero, saver, region);
    for (size_t row = 0; row < spans.size(); ++row) {
        const int64_t i = int64_t(region.Top) + int64_t(row) - saver.firstRow;
        if (i < 0 || i >= int64_t(saver.rows.size())) continue;
        const TxRange r = saver.rows[size_t(i)];
        if (r.last >= r.first) spans[row] = TxRange{r.first - region.Left, r.last - region.Left};
    }
    return spans;
}

// dd with the font size in force at the element (its ancestors' and its own), against which its
// em and ex lengths resolve.
TDrawData withFontSizeAt(TBaseElement& element, const TDrawData& dd) {
    std::vector<TBaseElement*> chain;
    for (TBaseElement* e = &element; e; e = e->Parent()) chain.push_back(e);
    TDrawData d = dd;
    d.fontInfo.size = TValue{};
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) d = (*it)->DerivedFontDrawData(d, false);
    return d;
}

void setBlack(TImage32& image) {
    for (Tcolor32* p = image.pixels(), *end = p + int64_t(image.width()) * image.height(); p < end; ++p)
        *p &= 0xFF000000u;
}

}  // namespace

bool ReadFilterNumber(const std::string& value, double& v) {
    const char* p = value.data();
    double x;
    if (!ParseNextNum(p, p + value.size(), false, x) || !std::isfinite(x)) return false;
    v = x;
    return true;
}

bool ReadFilterKeyword(const std::string& value, std::initializer_list<std::string_view> keywords, uint8_t& index) {
    const uint32_t hash = GetHash(TrimBlanks(value));
    uint8_t i = 0;
    for (std::string_view k : keywords) {
        if (GetHash(k) == hash) {
            index = i;
            return true;
        }
        ++i;
    }
    return false;
}

bool ReadFilterNumberPair(const std::string& value, double& a, double& b) {
    const char* p = value.data();
    const char* end = p + value.size();
    double x, y;
    if (!ParseNextNum(p, end, false, x) || !std::isfinite(x)) return false;
    a = b = x;
    if (ParseNextNum(p, end, true, y) && std::isfinite(y)) b = y;
    return true;
}

// ---- filter element

TFilterElement::TFilterElement(TBaseElement* parent, TSvgXmlEl* xmlEl) : TBaseElement(parent, xmlEl) {}

TFilterElement::~TFilterElement() { ClearRun(); }

void TFilterElement::LoadAttributes() {
    TBaseElement::LoadAttributes();
    if (!xmlEl_) return;
    for (const TSvgAttrib& a : xmlEl_->attribs) switch (a.hash) {
            case H("filterUnits"): filterUnits = GetHash(TrimBlanks(a.value)); break;
            case H("primitiveUnits"): primitiveUnits = GetHash(TrimBlanks(a.value)); break;
            case H("href"):
            case H("xlink:href"): href = GetReference(a.value); break;
            default: break;
        }
}

void TFilterElement::Prepare() {
    if (prepared) return;
    prepared = true;
    const std::vector<std::unique_ptr<TBaseElement>>* children = &childs_;
    std::string next = href;
    for (int links = 0; links < 9 && !next.empty(); ++links) {
        auto* other = dynamic_cast<TFilterElement*>(FindRefElement(next));
        if (!other || other == this) break;
        TValueRecWH& r = elRectWH;
        if (!r.left.IsValid()) r.left = other->elRectWH.left;
        if (!r.top.IsValid()) r.top = other->elRectWH.top;
        if (!r.width.IsValid()) r.width = other->elRectWH.width;
        if (!r.height.IsValid()) r.height = other->elRectWH.height;
        if (!filterUnits) filterUnits = other->filterUnits;
        if (!primitiveUnits) primitiveUnits = other->primitiveUnits;
        if (children->empty()) children = &other->childs_;
        next = other->href;
    }
    if (filterUnits != userSpaceOnUse) filterUnits = objectBoundingBox;
    // A region in user units that leaves out a value takes the default of the viewport (-10 %,
    // -10 %, 120 %, 120 %).
    if (filterUnits == userSpaceOnUse) {
        const TValueRecWH& r = elRectWH;
        if ((r.width.IsPercent() && r.width.rawVal > 100 && r.left.IsValid() && r.left.rawVal < 0) ||
            (r.height.IsPercent() && r.height.rawVal > 100 && r.top.IsValid() && r.top.rawVal < 0)) {
            boxRelative = true;
            filterUnits = objectBoundingBox;
        }
    }
    if (primitiveUnits != objectBoundingBox) primitiveUnits = userSpaceOnUse;
    for (auto& child : *children)
        if (auto* p = dynamic_cast<TFeBaseElement*>(child.get())) {
            primitives.push_back(p);
            p->filter = this;
        }
}

bool TFilterElement::UsesBoundingBox() {
    Prepare();
    return filterUnits == objectBoundingBox || primitiveUnits == objectBoundingBox;
}

bool TFilterElement::ObjectBoxUnits() {
    Prepare();
    return filterUnits == objectBoundingBox;
}
bool TFilterElement::PrimitiveBoxUnits() const { return primitiveUnits == objectBoundingBox; }

TcoP TFilterElement::UserLengths(double x, double y) const {
    if (!PrimitiveBoxUnits()) return TcoP{x, y};
    return TcoP{std::fabs(x) <= 1000 ? x * objectBounds.width() : x,
                std::fabs(y) <= 1000 ? y * objectBounds.height() : y};
}

TcoP TFilterElement::PixelLengths(double x, double y, const TDrawData& dd) const {
    const TcoP u = UserLengths(x, y);
    const TdMatrix& m = dd.matrix;
    double px = std::hypot(m.m[0][0] * u.x, m.m[0][1] * u.x);
    double py = std::hypot(m.m[1][0] * u.y, m.m[1][1] * u.y);
    if (u.x != 0 && u.y != 0) {
        const double sx = std::hypot(m.m[0][0], m.m[0][1]), sy = std::hypot(m.m[1][0], m.m[1][1]);
        const double skew = sx > 0 && sy > 0 ? (m.m[0][0] * m.m[1][0] + m.m[0][1] * m.m[1][1]) / (sx * sy) : 0;
        if (std::fabs(skew) > 0.1 && std::max(sx, sy) > 0) {
            const double ratio = std::min(sx, sy) / std::max(sx, sy);
            px *= ratio;
            py *= ratio;
        }
    }
    return TcoP{px, py};
}

TcoP TFilterElement::PixelOffset(double dx, double dy, const TDrawData& dd) const {
    const TcoP u = UserLengths(dx, dy);
    const TdMatrix& m = dd.matrix;
    return TcoP{u.x * m.m[0][0] + u.y * m.m[1][0], u.x * m.m[0][1] + u.y * m.m[1][1]};
}

TRect TFilterElement::ToRegion(const TRect& r) const {
    return TRect{r.Left - pixelRegion.Left, r.Top - pixelRegion.Top, r.Right - pixelRegion.Left,
                 r.Bottom - pixelRegion.Top};
}

void TFilterElement::GetAdjustedBounds(const TDrawData& dd, const TRect& pixelBounds, TdRect& bounds) {
    Prepare();
    TdRect ext{}, pext{};
    bool paintInput = false, blur = false, moves = false;
    for (TFeBaseElement* p : primitives) {
        const TdRect e = p->GetExtents(dd);
        ext = TdRect{ext.left + e.left, ext.top + e.top, ext.right + e.right, ext.bottom + e.bottom};
        p->accumExtents = ext;
        const TdRect pe = p->GetPixelExtents(dd);
        pext = TdRect{pext.left + pe.left, pext.top + pe.top, pext.right + pe.right, pext.bottom + pe.bottom};
        paintInput = paintInput || p->UsesPaintInput();
        if (dynamic_cast<TFeMoveBlurElement*>(p)) {
            blur = blur || p->traits.kind == TFeMoveBlurElement::blur;
            moves = moves || p->traits.kind != TFeMoveBlurElement::blur;
        }
    }
    if (blur && !moves) {
        const double w = RectWidth(pixelBounds), h = RectHeight(pixelBounds);
        pext = TdRect{std::min(pext.left, w), std::min(pext.top, h), std::min(pext.right, w), std::min(pext.bottom, h)};
    }
    auto whole = [](double v) {
        return std::isnan(v) ? 0 : int32_t(std::clamp(std::ceil(v - 1e-12), 0.0, coordinateLimit));
    };
    margins = TRect{whole(pext.left), whole(pext.top), whole(pext.right), whole(pext.bottom)};
    const TRect grown{pixelBounds.Left - margins.Left, pixelBounds.Top - margins.Top, pixelBounds.Right + margins.Right,
                      pixelBounds.Bottom + margins.Bottom};

    if (!ObjectBoxUnits()) {
        double x = -0.1 * dd.viewportWidth, y = -0.1 * dd.viewportHeight, w = 1.2 * dd.viewportWidth,
               h = 1.2 * dd.viewportHeight;
        const TDrawData own = withFontSizeAt(*this, dd);
        GetX(own, x);
        GetY(own, y);
        GetWidth(own, w);
        GetHeight(own, h);
        userRegion = TdRect{x, y, x + w, y + h};
    } else {
        const TdRect& box = objectBounds;
        auto fraction = [](const TValue& v, double fallback, double size) {
            if (!v.IsValid()) return fallback * size;
            if (v.IsPercent()) return v.rawVal / 100 * size;
            if (v.unitType == utNumber && std::fabs(v.rawVal) <= 1000) return v.rawVal * size;
            return v.GetValue(size, 16);
        };
        const double x = box.left + fraction(elRectWH.left, -0.1, box.width());
        const double y = box.top + fraction(elRectWH.top, -0.1, box.height());
        userRegion = TdRect{x, y, x + fraction(elRectWH.width, 1.2, box.width()),
                            y + fraction(elRectWH.height, 1.2, box.height())};
        // A region far wider than anything the primitives can reach is tightened to what they can.
        const double mw = 0.2 * box.width(), mh = 0.2 * box.height();
        if (!paintInput && box.left - userRegion.left > mw && userRegion.right - box.right > mw &&
            box.top - userRegion.top > mh && userRegion.bottom - box.bottom > mh) {
            auto side = [](double share, double reach, double declared) {
                return std::max(share, std::min(reach, declared));
            };
            userRegion = TdRect{box.left - side(mw, ext.left, box.left - userRegion.left),
                                box.top - side(mh, ext.top, box.top - userRegion.top),
                                box.right + side(mw, ext.right, userRegion.right - box.right),
                                box.bottom + side(mh, ext.bottom, userRegion.bottom - box.bottom)};
        }
    }
    TRect region = RectToOuterRect(clampRect(MatrixApply(dd.matrix, clampRect(userRegion))));
    if (!IsEmptyRect(pixelBounds) && (margins.Left || margins.Top || margins.Right || margins.Bottom))
        region = UnionRect(region, grown);
    adjustedRegion = region;
    pixelRegion = region;
    bounds = TdRect{double(region.Left), double(region.Top), double(region.Right), double(region.Bottom)};
}

void TFilterElement::ClearRun() {
    namedImages.clear();
    chainImage = lastResult = nullptr;
    lastRegion = chainRegion = TRect{};
    resultRegions.clear();
    rowSpans.clear();
    spansOutline_.clear();
    spansValid_ = false;
    pixelsHeld_ = 0;
    sourceImage = nullptr;
    filteredElement = nullptr;
    running = false;
}

TRect TFilterElement::InputRegion(const std::string& name) const {
    if (name.empty()) return chainImage ? chainRegion : RegionRect();
    for (const auto& [n, r] : resultRegions)
        if (n == name) return r;
    return RegionRect();
}

TImage32* TFilterElement::NamedImage(const std::string& name, bool& created) {
    created = false;
    for (auto& [n, image] : namedImages)
        if (n == name) return image.get();
    const int32_t w = RectWidth(pixelRegion), h = RectHeight(pixelRegion);
    if (w <= 0 || h <= 0 || !sourceImage) return nullptr;
    if (pixelsHeld_ + int64_t(w) * h > maxRunPixels) {
        if (Reader()) Reader()->TellLimit("filter steps past the images one filter may hold are left out");
        return nullptr;
    }
    pixelsHeld_ += int64_t(w) * h;
    auto image = std::make_unique<TImage32>(w, h);
    created = true;
    const TRect all{0, 0, w, h};
    auto copyOf = [&](const TImage32* from) {
        if (from) image->copyBlend(*from, pixelRegion, all);
    };
    if (name == "SourceGraphic" || name == "SourceAlpha") {
        copyOf(sourceImage);
        if (name == "SourceAlpha") setBlack(*image);
    } else if (name == "BackgroundImage" || name == "BackgroundAlpha") {
        copyOf(Reader() && Reader()->targetImage != sourceImage ? Reader()->targetImage : nullptr);
        if (name == "BackgroundAlpha") setBlack(*image);
    } else if (name == "FillPaint" || name == "StrokePaint") {
        paintInto(*image, name == "FillPaint");
    }
    namedImages.emplace_back(name, std::move(image));
    return namedImages.back().second.get();
}

void TFilterElement::paintInto(TImage32& image, bool fill) {
    // The paint covers the whole region: a paint server as it would paint the element (its box
    // the element's), a colour as it is; both at the paint's opacity.
    const std::string& ref = fill ? runData.fillRef : runData.strokeRef;
    const float opacity = fill ? runData.fillOpacity : runData.strokeOpacity;
    Tcolor32 colour = fill ? runData.fillColor : runData.strokeColor;
    if (!ref.empty()) {
        TSvgReader* reader = Reader();
        TBaseElement* server = FindRefElement(ref, false);
        if (reader && server) {
            TDrawData d = runData;
            d.bounds = objectBounds;
            d.fillOpacity = opacity;
            MatrixTranslateAfter(d.matrix, -pixelRegion.Left, -pixelRegion.Top);
            if (TCustomRenderer* renderer = PreparePaintServer(*reader, server, d)) {
                const TdRect all{0, 0, double(image.width()), double(image.height())};
                DrawServerPolygon(*reader, image, TPathsD{Rectangle(all)}, frNonZero, *renderer, opacity);
                return;
            }
        }
        colour = fill ? runData.fillFallback : runData.strokeFallback;
        if (colour == clInvalid) return;
    }
    if (colour == clCurrent) colour = Reader() ? Reader()->currentColor : 0xFF000000;
    if (colour == clInvalid) colour = fill ? 0xFF000000 : 0;
    image.clear(ColorWithOpacity(colour, opacity));
}

const TxRanges* TFilterElement::SpansFor(const TcoPointArray& outline) {
    if (outline.empty() || !sourceImage) return nullptr;
    const bool same = outline.size() == spansOutline_.size() &&
        std::equal(outline.begin(), outline.end(), spansOutline_.begin(),
                   [](const TcoP& a, const TcoP& b) { return a.x == b.x && a.y == b.y; });
    if (!spansValid_ || !same) {
        rowSpans = outlineSpans(*sourceImage, outline, pixelRegion);
        spansOutline_ = outline;
        spansValid_ = true;
    }
    return &rowSpans;
}

void TFilterElement::Apply(TImage32& image, const TRect& rect, TBaseElement* element, const TDrawData& dd) {
    Prepare();
    struct Tcleanup {
        TFilterElement& f;
        ~Tcleanup() { f.ClearRun(); }
    } cleanup{*this};
    running = true;
    sourceImage = &image;
    filteredElement = element;
    runData = dd;
    pixelRegion = IntersectRect(rect, image.bounds());
    if (IsEmptyRect(pixelRegion)) return;
    regionOutline.clear();
    if (rotatesOrSkews(dd.matrix)) regionOutline = rectOutline(clampRect(userRegion), dd.matrix);

    const int64_t regionPixels = int64_t(RectWidth(pixelRegion)) * RectHeight(pixelRegion);
    for (TFeBaseElement* p : primitives) {
        if (TSvgReader* reader = Reader()) {
            const int64_t work = regionPixels * p->WorkFactor(dd);
            if (reader->filterWorkLeft < work) {
                reader->TellLimit("filters stop at their work limit; the rest of their steps are left out");
                break;
            }
            reader->filterWorkLeft -= work;
        }
        TDrawData pdd = dd;
        // The colour space comes down the primitive's own ancestors (the filter and what holds
        // it), never from the element the filter is used on.
        pdd.colorInterpolationFilters = 0;
        for (const TBaseElement* e = p; e && !pdd.colorInterpolationFilters; e = e->Parent())
            pdd.colorInterpolationFilters = e->fDrawData.colorInterpolationFilters;
        p->Apply(pdd);
    }
    if (lastResult) image.copyBlend(*lastResult, RegionRect(), pixelRegion);
    if (dd.drawnRect) *dd.drawnRect = UnionRect(*dd.drawnRect, pixelRegion);
}

std::vector<TFilterElement*> FindFilters(const TBaseElement& element, const TDrawData& dd) {
    std::vector<TFilterElement*> filters;
    if (dd.filterRef.empty() || dd.filterRef == inheritMarker) return filters;
    std::string_view rest = dd.filterRef;
    while (!rest.empty()) {
        const size_t blank = rest.find(' ');
        auto* filter = dynamic_cast<TFilterElement*>(element.FindRefElement(std::string(rest.substr(0, blank))));
        // A list that names anything but a filter, or one that is running, filters nothing.
        if (!filter || filter->running) return {};
        filters.push_back(filter);
        rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    }
    return filters;
}

TFilterElement* FindFilter(const TBaseElement& element, const TDrawData& dd) {
    const std::vector<TFilterElement*> filters = FindFilters(element, dd);
    return filters.empty() ? nullptr : filters.front();
}

void ApplyFilterList(const std::vector<TFilterElement*>& rest, TImage32& layer, TRect& rect, const TdRect& box,
                     TBaseElement* element, const TDrawData& dd) {
    for (TFilterElement* f : rest) {
        if (IsEmptyRect(rect)) return;
        f->objectBounds = box;
        TdRect region;
        f->GetAdjustedBounds(dd, rect, region);
        // The source of the next filter is the last one's result: what it left outside its region
        // is gone.
        const TRect next = IntersectRect(RectToOuterRect(region), layer.bounds());
        clearOutsideRect(layer, rect, next);
        rect = next;
        if (!IsEmptyRect(rect)) f->Apply(layer, rect, element, dd);
    }
}

// ---- primitive base

void TFeBaseElement::LoadAttributes() {
    TBaseElement::LoadAttributes();
    if (!xmlEl_) return;
    for (const TSvgAttrib& a : xmlEl_->attribs) switch (a.hash) {
            case H("in"): inName = std::string(TrimBlanks(a.value)); break;
            case H("in2"): in2Name = std::string(TrimBlanks(a.value)); break;
            case H("result"): resultName = std::string(TrimBlanks(a.value)); break;
            default: LoadOwnAttribute(a.hash, a.value); break;
        }
}

bool TFeBaseElement::UsesPaintInput() const {
    if (traits.makesPixels) return true;
    for (const std::string* n : {&inName, &in2Name})
        if (*n == "BackgroundImage" || *n == "BackgroundAlpha" || *n == "FillPaint" || *n == "StrokePaint")
            return true;
    return false;
}

bool TFeBaseElement::BeginApply(const TDrawData& dd) {
    srcImg = src2Img = dstImg = scratch_ = nullptr;
    dstCreated = false;
    if (!filter) return false;
    TFilterElement& f = *filter;
    f.chainImage = f.lastResult;
    f.chainRegion = f.lastRegion;
    bool created;
    auto input = [&](const std::string& name) -> TImage32* {
        if (!name.empty()) return f.NamedImage(name, created);
        if (f.chainImage) return f.chainImage;
        return f.NamedImage("SourceGraphic", created);
    };
    if (UsesIn() && !(srcImg = input(inName))) return false;
    if (UsesIn2() && !(src2Img = input(in2Name))) return false;
    dstImg = f.NamedImage(resultName.empty() ? "tmpDst" : resultName, dstCreated);
    if (!dstImg) {
        srcImg = src2Img = nullptr;
        return false;
    }

    // The subregion: the filter region, moved or cut by the primitive's own x, y, width, height.
    subregion = f.userRegion;
    setsRegion = false;
    if (HasSubregion()) {
        const TValueRecWH& r = elRectWH;
        setsRegion = r.left.IsValid() || r.top.IsValid() || r.width.IsValid() || r.height.IsValid();
        if (setsRegion) {
            if (!f.PrimitiveBoxUnits()) {
                const TDrawData own = withFontSizeAt(*this, dd);
                double v;
                if (GetX(own, v)) subregion.left = v;
                if (GetY(own, v)) subregion.top = v;
                const double w = subregion.width(), h = subregion.height();
                if (GetWidth(own, v)) {
                    if (v <= 0) return false;
                    subregion.right = subregion.left + v;
                } else {
                    subregion.right = subregion.left + w;
                }
                if (GetHeight(own, v)) {
                    if (v <= 0) return false;
                    subregion.bottom = subregion.top + v;
                } else {
                    subregion.bottom = subregion.top + h;
                }
            } else {
                const TdRect& box = f.objectBounds;
                auto fraction = [](const TValue& v, double size) {
                    if (v.IsPercent()) return v.rawVal / 100 * size;
                    if (v.unitType == utNumber && std::fabs(v.rawVal) <= 1000) return v.rawVal * size;
                    return v.GetValue(size, 16);
                };
                if (r.left.IsValid()) subregion.left = box.left + fraction(r.left, box.width());
                if (r.top.IsValid()) subregion.top = box.top + fraction(r.top, box.height());
                const double w = r.width.IsValid() ? fraction(r.width, box.width()) : f.userRegion.width();
                const double h = r.height.IsValid() ? fraction(r.height, box.height()) : f.userRegion.height();
                if (w <= 0 || h <= 0) return false;
                subregion.right = subregion.left + w;
                subregion.bottom = subregion.top + h;
            }
        }
    }
    subregion = TdRect{std::max(subregion.left, f.userRegion.left), std::max(subregion.top, f.userRegion.top),
                       std::min(subregion.right, f.userRegion.right), std::min(subregion.bottom, f.userRegion.bottom)};
    if (subregion.isEmpty()) return false;
    subregionOutline = rectOutline(clampRect(subregion), dd.matrix);
    pixelSubregion = RectToOuterRect(GetBoundsD(subregionOutline));
    const TdRect e = GetExtents(dd);
    grownOutline = e == TdRect{}
        ? subregionOutline
        : rectOutline(clampRect(TdRect{subregion.left - e.left, subregion.top - e.top, subregion.right + e.right,
                                       subregion.bottom + e.bottom}),
                      dd.matrix);
    const TdRect& box = f.objectBounds;
    const bool holdsBox = subregion.left <= box.left && subregion.top <= box.top && subregion.right >= box.right &&
        subregion.bottom >= box.bottom;
    if (!setsRegion && holdsBox) clipRect = f.pixelRegion;
    else
        clipRect = IntersectRect(TRect{pixelSubregion.Left - f.margins.Left, pixelSubregion.Top - f.margins.Top,
                                       pixelSubregion.Right + f.margins.Right, pixelSubregion.Bottom + f.margins.Bottom},
                                 f.pixelRegion);
    if (!setsRegion && f.regionOutline.empty()) {
        subregionOutline.clear();
        grownOutline.clear();
    }
    f.lastResult = dstImg;
    f.lastRegion = IntersectRect(f.ToRegion(pixelSubregion), f.RegionRect());
    if (!resultName.empty()) {
        auto it = std::find_if(f.resultRegions.begin(), f.resultRegions.end(),
                               [&](const auto& entry) { return entry.first == resultName; });
        if (it == f.resultRegions.end()) f.resultRegions.emplace_back(resultName, f.lastRegion);
        else it->second = f.lastRegion;
    }
    return true;
}

TImage32* TFeBaseElement::DrawTarget(bool secondInputToo) {
    if (dstImg == srcImg || (secondInputToo && dstImg == src2Img)) {
        bool created;
        scratch_ = filter->NamedImage("tmp", created);
        if (!scratch_) return nullptr;
        scratch_->clear();
        return scratch_;
    }
    if (!dstCreated) dstImg->clear();
    return dstImg;
}

void TFeBaseElement::EndApply() {
    if (scratch_ && dstImg) dstImg->copyBlend(*scratch_, filter->RegionRect(), filter->RegionRect());
    scratch_ = nullptr;
}

const TxRanges* TFeBaseElement::Spans() {
    if (!grownOutline.empty()) return filter->SpansFor(grownOutline);
    if (!subregionOutline.empty()) return filter->SpansFor(subregionOutline);
    return filter->SpansFor(filter->regionOutline);
}

// ---- blur, offset and shadow

namespace {

// The standard deviations of the blur in pixels, each at most 200; false when there is no blur.
bool blurRadii(double sx, double sy, double& rx, double& ry) {
    if (sx <= 0 && sy <= 0) return false;
    rx = std::min(std::max(sx, 0.0), 200.0);
    ry = std::min(std::max(sy, 0.0), 200.0);
    return rx > 0 || ry > 0;
}

// Blurs the pixels of work, in linear light unless the filter asks for sRGB: a blur between two
// colours passes through their mean light, not their mean code value.
void blurInLight(TImage32& image, const TRect& work, double rx, double ry, const TDrawData& dd) {
    const bool linear = dd.colorInterpolationFilters != 2;
    const TRect r = IntersectRect(work, image.bounds());
    auto map = [&](const std::array<uint8_t, 256>& t) {
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            for (Tcolor32* p = image.pixelRow(y) + r.Left, *end = image.pixelRow(y) + r.Right; p < end; ++p)
                if (*p) *p = (*p & 0xFF000000u) | uint32_t(t[(*p >> 16) & 0xFF]) << 16 | uint32_t(t[(*p >> 8) & 0xFF]) << 8 | t[*p & 0xFF];
    };
    if (linear) map(SrgbToLinearTable());
    fastGaussianBlur(image, work, rx, 2, ry);
    if (linear) map(LinearToSrgbTable());
}

TdRect offsetExtents(double dx, double dy) {
    return TdRect{dx < 0 ? -dx : 0, dy < 0 ? -dy : 0, dx >= 0 ? dx : 0, dy >= 0 ? dy : 0};
}

TdRect addRects(const TdRect& a, const TdRect& b) {
    return TdRect{a.left + b.left, a.top + b.top, a.right + b.right, a.bottom + b.bottom};
}

// Draws the filtered element again, shifted by whole pixels, into the cleared image (region
// coordinates), without its effects: for parts that lie beyond the layer's edge.
void redrawShifted(TFilterElement& f, TImage32& into, const TcoP& offset, bool alphaOnly) {
    into.clear();
    if (!f.filteredElement) return;
    TDrawData d = f.runData;
    d.filterRef.clear();
    d.maskRef.clear();
    d.clipRef.clear();
    d.opacity = 1;
    d.drawnRect = nullptr;
    MatrixTranslate(d.matrix, offset.x - f.pixelRegion.Left, offset.y - f.pixelRegion.Top);
    f.filteredElement->DrawGuarded(into, d);
    if (alphaOnly) setBlack(into);
}

bool readsSource(const TFeBaseElement& p, const TFilterElement& f) {
    if (p.inName.empty()) return f.chainImage == nullptr;
    return p.inName == "SourceGraphic" || p.inName == "SourceAlpha";
}

}  // namespace

void TFeMoveBlurElement::SetDefaults() {
    // A drop shadow lies 2 down and right, blurred by 2, unless it says otherwise.
    if (traits.kind == shadow) dx = dy = stdDevX = stdDevY = 2;
}

void TFeMoveBlurElement::LoadOwnAttribute(uint32_t hash, const std::string& value) {
    const bool moves = traits.kind != blur, blurs = traits.kind != offset;
    switch (hash) {
        case H("dx"):
            if (moves) ReadFilterNumber(value, dx);
            break;
        case H("dy"):
            if (moves) ReadFilterNumber(value, dy);
            break;
        case H("stdDeviation"):
            if (blurs) ReadFilterNumberPair(value, stdDevX, stdDevY);
            break;
        default: break;
    }
}

TdRect TFeMoveBlurElement::GetExtents(const TDrawData&) {
    if (!filter) return TdRect{};
    const TcoP s = filter->UserLengths(std::max(stdDevX, 0.0), std::max(stdDevY, 0.0)), o = filter->UserLengths(dx, dy);
    return addRects(TdRect{3 * s.x, 3 * s.y, 3 * s.x, 3 * s.y}, offsetExtents(o.x, o.y));
}

TdRect TFeMoveBlurElement::GetPixelExtents(const TDrawData& dd) {
    if (!filter) return TdRect{};
    const TcoP s = filter->PixelLengths(std::max(stdDevX, 0.0), std::max(stdDevY, 0.0), dd);
    const TcoP o = filter->PixelOffset(dx, dy, dd);
    const double ex = std::min(3 * s.x, 600.0), ey = std::min(3 * s.y, 600.0);
    return addRects(TdRect{ex, ey, ex, ey}, offsetExtents(o.x, o.y));
}

void TFeMoveBlurElement::Apply(const TDrawData& dd) {
    switch (traits.kind) {
        case offset: ApplyOffset(dd); break;
        case blur: ApplyBlur(dd); break;
        default: ApplyShadow(dd); break;
    }
}

void TFeMoveBlurElement::ApplyShadow(const TDrawData& dd) {
    if (!BeginApply(dd)) return;
    TFilterElement& f = *filter;
    const TRect work = f.ToRegion(clipRect);
    const TcoP offset = f.PixelOffset(dx, dy, dd);
    const bool source = readsSource(*this, f);
    TImage32* target = DrawTarget(false);
    if (!target) return;
    const TRect all = f.RegionRect();
    if (source && !(f.pixelRegion == f.adjustedRegion)) {
        bool created;
        TImage32* shifted = f.NamedImage("tmpShadow", created);
        if (!shifted) return;
        redrawShifted(f, *shifted, TcoP{std::round(offset.x), std::round(offset.y)}, false);
        target->copyBlend(*shifted, all, all);
    } else {
        const int32_t ox = int32_t(std::lround(clampCoordinate(offset.x))), oy = int32_t(std::lround(clampCoordinate(offset.y)));
        target->copyBlend(*srcImg, all, TRect{ox, oy, ox + all.Right, oy + all.Bottom});
    }
    Tcolor32 flood = fDrawData.fillColor;
    if (flood == clInvalid || flood == clCurrent || flood == clInherit)
        flood = flood == clCurrent && Reader() ? Reader()->currentColor : 0xFF000000;
    flood = ColorWithOpacity(flood, fDrawData.fillOpacity == floatUnset ? 1.0 : double(fDrawData.fillOpacity));
    const uint32_t floodAlpha = flood >> 24;
    for (Tcolor32* p = target->pixels(), *end = p + int64_t(all.Right) * all.Bottom; p < end; ++p) {
        if (!*p) continue;
        uint32_t a = *p >> 24;
        if (floodAlpha < 255) a = a * floodAlpha / 255;
        *p = a << 24 | (flood & 0x00FFFFFFu);
    }
    double rx, ry;
    const TcoP s = f.PixelLengths(stdDevX, stdDevY, dd);
    if (blurRadii(s.x, s.y, rx, ry)) blurInLight(*target, work, rx, ry, dd);
    const TRect w = IntersectRect(work, all);
    target->copyBlend(*srcImg, w, w, BlendToAlpha);
    EndApply();
}

void TFeMoveBlurElement::ApplyBlur(const TDrawData& dd) {
    if (!BeginApply(dd)) return;
    TFilterElement& f = *filter;
    const TRect work = IntersectRect(f.ToRegion(clipRect), f.RegionRect());
    if (dstImg != srcImg) {
        dstImg->clear();
        ForEachSpan(f.RegionRect(), [&](int32_t y, int32_t first, int32_t end) {
            std::copy(srcImg->pixelRow(y) + first, srcImg->pixelRow(y) + end, dstImg->pixelRow(y) + first);
        });
    }
    double rx, ry;
    const TcoP s = f.PixelLengths(stdDevX, stdDevY, dd);
    if (blurRadii(s.x, s.y, rx, ry)) blurInLight(*dstImg, work, rx, ry, dd);
    if (f.boxRelative) return;
    const TdRect& box = f.objectBounds;
    const TdRect& a = accumExtents;
    const bool holds = subregion.left < box.left - a.left && subregion.top < box.top - a.top &&
        subregion.right > box.right + a.right && subregion.bottom > box.bottom + a.bottom;
    if (holds) return;
    // What the blur spread beyond the subregion is cut away.
    if (const TxRanges* spans = Spans()) {
        for (int32_t y = 0; y < dstImg->height(); ++y) {
            Tcolor32* row = dstImg->pixelRow(y);
            const TxRange r = y < int32_t(spans->size()) ? (*spans)[size_t(y)] : TxRange{};
            const int32_t first = std::clamp(r.first, 0, dstImg->width());
            const int32_t end = std::clamp(r.last + 1, first, dstImg->width());
            std::fill(row, row + first, 0u);
            std::fill(row + end, row + dstImg->width(), 0u);
        }
    } else {
        clearOutsideRect(*dstImg, f.ToRegion(pixelSubregion), work);
    }
}

void TFeMoveBlurElement::ApplyOffset(const TDrawData& dd) {
    if (!BeginApply(dd)) return;
    TFilterElement& f = *filter;
    const TcoP offset = f.PixelOffset(dx, dy, dd);
    const TRect all = f.RegionRect();
    bool created;
    if (readsSource(*this, f) && !(f.pixelRegion == f.adjustedRegion)) {
        TImage32* shifted = f.NamedImage("tmp", created);
        if (!shifted) return;
        redrawShifted(f, *shifted, TcoP{std::round(offset.x), std::round(offset.y)}, inName == "SourceAlpha");
        dstImg->copyBlend(*shifted, all, all);
        return;
    }
    const int32_t ox = int32_t(std::lround(clampCoordinate(offset.x))), oy = int32_t(std::lround(clampCoordinate(offset.y)));
    const TImage32* from = srcImg;
    if (dstImg == srcImg) {
        TImage32* copy = f.NamedImage("tmp", created);
        if (!copy) return;
        copy->copyBlend(*srcImg, all, all);
        from = copy;
    }
    if (ox != 0 || oy != 0) dstImg->clear();
    dstImg->copyBlend(*from, all, TRect{ox, oy, ox + all.Right, oy + all.Bottom});
}

// ---- flood

void TFeFloodElement::Apply(const TDrawData& dd) {
    if (!BeginApply(dd)) return;
    TFilterElement& f = *filter;
    Tcolor32 colour = fDrawData.fillColor;
    if (colour == clCurrent) colour = Reader() ? Reader()->currentColor : 0xFF000000;
    if (colour == clInvalid || colour == clInherit) colour = 0xFF000000;
    colour = ColorWithOpacity(colour, fDrawData.fillOpacity == floatUnset ? 1.0 : double(fDrawData.fillOpacity));
    if (!f.regionOutline.empty() || !subregionOutline.empty()) {
        ForEachSpan(f.RegionRect(), [&](int32_t y, int32_t first, int32_t end) {
            std::fill(dstImg->pixelRow(y) + first, dstImg->pixelRow(y) + end, colour);
        });
    } else {
        dstImg->clear(f.ToRegion(clipRect), colour);
    }
}

// ---- image

TFeImageElement::TFeImageElement(TBaseElement* parent, TSvgXmlEl* xmlEl) : TFeBaseElement(parent, xmlEl) {}

TFeImageElement::~TFeImageElement() = default;

void TFeImageElement::LoadOwnAttribute(uint32_t hash, const std::string& value) {
    switch (hash) {
        case H("href"):
        case H("xlink:href"):
            href = value;
            refEl = nullptr;
            picture_.reset();
            break;
        case H("preserveAspectRatio"): {
            // The words as the image element reads them.
            TImageElement probe(this, nullptr);
            LoadAttribute(probe, TSvgAttrib{"preserveAspectRatio", hash, value});
            align = probe.align;
            break;
        }
        default: break;
    }
}

TdRect TFeImageElement::GetBounds(const TDrawData& dd) {
    TBaseElement* ref = FindRefElement(GetReference(href), false);
    if (!ref || depth_ > 0) return TdRect{};
    ++depth_;
    TdRect r = ref->GetBounds(ref->DerivedFontDrawData(dd, false));
    --depth_;
    return IsIdentityMatrix(ref->fDrawData.matrix) ? r : MatrixApply(ref->fDrawData.matrix, r);
}

void TFeImageElement::Apply(const TDrawData& dd) {
    if (!BeginApply(dd) || depth_ > 0) return;
    TFilterElement& f = *filter;
    if (!Reader() || !Reader()->TakeInstance()) return;
    const bool dataUri = TrimBlanks(href).substr(0, 5) == "data:";
    if (!dataUri && !refEl) refEl = FindRefElement(GetReference(href), false);
    if (refEl && (refEl == f.filteredElement || refEl == this || refEl == &f)) return;

    TDrawData d = dd;
    d.drawnRect = nullptr;
    d.filterRef.clear();
    MatrixTranslateBefore(d.matrix, subregion.left, subregion.top);
    MatrixTranslate(d.matrix, -f.pixelRegion.Left, -f.pixelRegion.Top);
    // The feImage's own opacity (and any other group effect) is applied to its picture alone.
    TDrawData own = d;
    ApplyOwnStyle(own, false);
    TGroupEffect effect;
    const bool effects = GetEffects(own, effect);
    const bool separate = effects || !f.regionOutline.empty();
    bool created;
    TImage32* into = dstImg;
    if (separate) {
        if (!(into = f.NamedImage("tmp", created))) return;
        into->clear();
    } else if (!dstCreated) {
        dstImg->clear();
    }
    ++depth_;
    struct Tdepth {
        int8_t& d;
        ~Tdepth() { --d; }
    } guard{depth_};

    if (auto* drawable = dynamic_cast<TDrawObjElement*>(refEl); drawable && drawable->CanDraw()) {
        auto* svg = dynamic_cast<TSvgElement*>(drawable);
        auto* symbol = dynamic_cast<TSymbolElement*>(drawable);
        if (svg || symbol) {
            double x = 0, y = 0, w = d.viewportWidth, h = d.viewportHeight, v1, v2;
            drawable->GetX(d, x);
            drawable->GetY(d, y);
            MatrixTranslateBefore(d.matrix, x, y);
            if (GetWidth(d, v1) && GetHeight(d, v2)) w = v1, h = v2;
            else if (drawable->GetWidth(d, v1) && drawable->GetHeight(d, v2)) w = v1, h = v2;
            const TdRect& vb = svg ? svg->viewboxWH : symbol->viewboxWH;
            if (vb.right > 0 && vb.bottom > 0) {
                ViewBoxMatrix(d.matrix, TdRect{0, 0, w, h}, TdRect{vb.left, vb.top, vb.left + vb.right, vb.top + vb.bottom},
                              svg ? svg->preserveAspect : symbol->preserveAspect);
                d.viewportWidth = vb.right;
                d.viewportHeight = vb.bottom;
            } else {
                d.viewportWidth = w;
                d.viewportHeight = h;
            }
            drawable->DrawChildren(*into, d);
        } else if (drawable->DrawnByParent()) {
            drawable->Draw(*into, d);
        }
    } else if (dataUri) {
        if (!picture_) {
            picture_ = std::make_unique<TImageElement>(this, nullptr);
            picture_->SetReference(href);
        }
        picture_->align = align;
        picture_->elRectWH.left.SetValue(0);
        picture_->elRectWH.top.SetValue(0);
        picture_->elRectWH.width.SetValue(subregion.width());
        picture_->elRectWH.height.SetValue(subregion.height());
        d.opacity = 1;
        picture_->Draw(*into, d);
    }
    if (separate) {
        if (effects) {
            TRect all = f.RegionRect();
            ApplyEffects(*into, own, all, effect);
        }
        ForEachSpan(f.RegionRect(), [&](int32_t y, int32_t first, int32_t end) {
            Tcolor32* out = dstImg->pixelRow(y);
            const Tcolor32* in = into->pixelRow(y);
            for (int32_t x = first; x < end; ++x) out[x] = BlendToAlpha(out[x], in[x]);
        });
    }
}

// ---- element classes

namespace {

template <class T>
std::unique_ptr<TBaseElement> make(TBaseElement* parent, TSvgXmlEl* xmlEl) {
    return std::make_unique<T>(parent, xmlEl);
}

// A primitive of the kind the traits tell.
template <class T, TfeTraits traits>
std::unique_ptr<TBaseElement> makePrimitive(TBaseElement* parent, TSvgXmlEl* xmlEl) {
    auto p = std::make_unique<T>(parent, xmlEl);
    p->traits = traits;
    if constexpr (std::is_same_v<T, TFeMoveBlurElement>) p->SetDefaults();
    return p;
}

template <uint8_t kind>
std::unique_ptr<TBaseElement> makeLight(TBaseElement* parent, TSvgXmlEl* xmlEl) {
    return std::make_unique<TfeLightSrcElement>(parent, xmlEl, kind);
}

constexpr TfeTraits plain{};
constexpr TfeTraits reaching{.spreads = true};
constexpr TfeTraits twoInputs{.readsIn2 = true};
constexpr TfeTraits generated{.readsIn = false, .makesPixels = true};

constexpr TfeTraits ofKind(TfeTraits t, uint8_t k) {
    t.kind = k;
    return t;
}

}  // namespace

TelementMaker FindFilterElementMaker(uint32_t nameHash) {
    using Tmb = TFeMoveBlurElement;
    using Tnb = TFeNeighbourElement;
    static const std::unordered_map<uint32_t, TelementMaker> table{
        {H("filter"), make<TFilterElement>},
        {H("feDropShadow"), makePrimitive<Tmb, ofKind(reaching, Tmb::shadow)>},
        {H("feFlood"), makePrimitive<TFeFloodElement, generated>},
        {H("feGaussianBlur"), makePrimitive<Tmb, ofKind(reaching, Tmb::blur)>},
        {H("feOffset"), makePrimitive<Tmb, ofKind(reaching, Tmb::offset)>},
        {H("feImage"), makePrimitive<TFeImageElement, generated>},
        {H("feBlend"), makePrimitive<TFeCombineElement, ofKind(twoInputs, TFeCombineElement::blend)>},
        {H("feComposite"), makePrimitive<TFeCombineElement, ofKind(twoInputs, TFeCombineElement::composite)>},
        {H("feMerge"), makePrimitive<TFeMergeElement, TfeTraits{.readsIn = false}>},
        {H("feMergeNode"), makePrimitive<TFeBaseElement, TfeTraits{.hasSubregion = false}>},
        {H("feColorMatrix"), makePrimitive<TFeColorMatrixElement, plain>},
        {H("feComponentTransfer"), makePrimitive<TFeCTransferElement, plain>},
        {H("feFuncR"), make<TFeCFuncElement>},
        {H("feFuncG"), make<TFeCFuncElement>},
        {H("feFuncB"), make<TFeCFuncElement>},
        {H("feFuncA"), make<TFeCFuncElement>},
        {H("feDiffuseLighting"), makePrimitive<TfeLightingElement, ofKind(reaching, TfeLightingElement::diffuse)>},
        {H("feSpecularLighting"), makePrimitive<TfeLightingElement, ofKind(reaching, TfeLightingElement::specular)>},
        {H("feDistantLight"), makeLight<TfeLightSrcElement::distant>},
        {H("fePointLight"), makeLight<TfeLightSrcElement::point>},
        {H("feSpotLight"), makeLight<TfeLightSrcElement::spot>},
        {H("feMorphology"), makePrimitive<Tnb, ofKind(reaching, Tnb::morphology)>},
        {H("feConvolveMatrix"), makePrimitive<Tnb, ofKind(reaching, Tnb::convolution)>},
        {H("feTile"), makePrimitive<TFeTileElement, TfeTraits{.makesPixels = true, .spreads = true}>},
        {H("feDisplacementMap"), makePrimitive<Tnb, TfeTraits{.readsIn2 = true, .spreads = true, .kind = Tnb::displacement}>},
        {H("feTurbulence"), makePrimitive<TFeTurbulenceElement, generated>},
    };
    const auto it = table.find(nameHash);
    return it == table.end() ? nullptr : it->second;
}

}  // namespace trevix
