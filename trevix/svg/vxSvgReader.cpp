#include "trevix/svg/vxSvgReader.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <exception>

#include "trevix/canvas/vxRestore.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxZStreams.h"
#include "trevix/svg/vxSvgAttribs.h"
#include "trevix/svg/vxSvgElements.h"
#include "trevix/svg/vxSvgFilters.h"
#include "trevix/svg/vxSvgFormats.h"
#include "trevix/svg/vxSvgMasks.h"

namespace trevix {

const std::string inheritMarker = "\x01inherit";

bool IsNoneDashArray(const TcoArray& dashes) { return dashes.size() == 1 && dashes[0] == 0; }

// ---- helpers

bool HasFill(const TDrawData& dd) {
    return (dd.fillColor != 0 || !dd.fillRef.empty()) && dd.fillOpacity != 0;
}

bool HasStroke(const TDrawData& dd) {
    const bool paint = !dd.strokeRef.empty() || (dd.strokeColor != 0 && dd.strokeColor != clInvalid);
    const bool width = !dd.strokeWidth.IsValid() || dd.strokeWidth.rawVal > 0;
    return paint && dd.strokeOpacity != 0 && width;
}

bool HasMarkers(const TDrawData& dd) {
    auto valid = [](const std::string& id) { return !id.empty() && id != "none"; };
    return valid(dd.markerStart) || valid(dd.markerMid) || valid(dd.markerEnd);
}

Tcolor32 ColorWithOpacity(Tcolor32 colour, double opacity) {
    if (opacity < 0 || opacity >= 1 || std::isnan(opacity)) return colour;
    if (opacity == 0) return 0;
    const uint32_t a = colour >> 24;
    const double alpha = a == 255 ? 255 * opacity : 255 * opacity * a / 255;
    return (colour & 0x00FFFFFFu) | uint32_t(std::lround(alpha)) << 24;
}

double FontSizeOf(const TDrawData& dd) {
    const TValue& size = dd.fontInfo.size;
    if (!size.IsValid()) return 16;
    return size.GetValue(16, 16);
}

double ResolveX(const TValue& value, const TDrawData& dd) {
    return value.GetValue(dd.viewportWidth, FontSizeOf(dd));
}

double ResolveY(const TValue& value, const TDrawData& dd) {
    return value.GetValue(dd.viewportHeight, FontSizeOf(dd));
}

double ResolveDiagonal(const TValue& value, const TDrawData& dd) {
    const double diagonal =
        std::sqrt(dd.viewportWidth * dd.viewportWidth + dd.viewportHeight * dd.viewportHeight) / 1.4142135623731;
    return value.GetValue(diagonal, FontSizeOf(dd));
}

TcoP ResolvePoint(const TValuePoint& point, const TDrawData& dd) {
    return TcoP{ResolveX(point.X, dd), ResolveY(point.Y, dd)};
}

TdRect ResolveRect(const TValueRecWH& rect, const TDrawData& dd) {
    const double x = ResolveX(rect.left, dd), y = ResolveY(rect.top, dd);
    return TdRect{x, y, x + ResolveX(rect.width, dd), y + ResolveY(rect.height, dd)};
}

// ---- the id map

void TSvgIdNameHashMap::Clear() {
    items_.clear();
    buckets_.clear();
    count_ = 0;
}

int32_t TSvgIdNameHashMap::FindIndex(const std::string& name, uint32_t hash) const {
    if (buckets_.empty()) return -1;
    for (int32_t i = buckets_[(hash & 0x7FFFFFFF) % buckets_.size()]; i >= 0; i = items_[size_t(i)].next)
        if (items_[size_t(i)].hash == hash && items_[size_t(i)].name == name) return i;
    return -1;
}

void TSvgIdNameHashMap::Grow() {
    const size_t capacity = items_.size() < 6 ? 6 : items_.size() * 2;
    items_.resize(capacity);
    buckets_.assign(capacity + 1, -1);
    for (int32_t i = 0; i < count_; ++i) {
        TItem& item = items_[size_t(i)];
        int32_t& head = buckets_[(item.hash & 0x7FFFFFFF) % buckets_.size()];
        item.next = head;
        head = i;
    }
}

void TSvgIdNameHashMap::AddName(const std::string& name, TBaseElement* element) {
    const uint32_t hash = GetHashCaseSensitive(name);
    if (FindIndex(name, hash) >= 0) return;
    if (count_ >= int32_t(items_.size())) Grow();
    TItem& item = items_[size_t(count_)];
    item.hash = hash;
    item.name = name;
    item.element = element;
    int32_t& head = buckets_[(hash & 0x7FFFFFFF) % buckets_.size()];
    item.next = head;
    head = count_++;
}

TBaseElement* TSvgIdNameHashMap::FindElement(const std::string& name) const {
    const int32_t i = FindIndex(name, GetHashCaseSensitive(name));
    return i < 0 ? nullptr : items_[size_t(i)].element;
}

// ---- merging drawing states

namespace {

// The members of one paint of a drawing state: the fill's or the stroke's.
struct TpaintMembers {
    Tcolor32 TDrawData::*color;
    std::string TDrawData::*ref;
    Tcolor32 TDrawData::*fallback;
    float TDrawData::*opacity;
};

constexpr TpaintMembers fillPaint{&TDrawData::fillColor, &TDrawData::fillRef, &TDrawData::fillFallback,
                                  &TDrawData::fillOpacity};
constexpr TpaintMembers strokePaint{&TDrawData::strokeColor, &TDrawData::strokeRef, &TDrawData::strokeFallback,
                                    &TDrawData::strokeOpacity};

// The element's own colour, or reference with its fallback, replaces the paint it inherits (each
// clears the other); so does its own opacity.
void mergePaint(TDrawData& dd, const TDrawData& own, const TpaintMembers& m) {
    if (own.*m.color != clInvalid) {
        dd.*m.color = own.*m.color;
        (dd.*m.ref).clear();
    }
    if (!(own.*m.ref).empty()) {
        dd.*m.ref = own.*m.ref;
        dd.*m.fallback = own.*m.fallback;
        dd.*m.color = clInvalid;
    }
    if (own.*m.opacity != floatUnset) dd.*m.opacity = own.*m.opacity;
}

// A length of the element's box resolved along its axis; false when the element gives none.
bool givenLength(const TValue& value, double (*resolve)(const TValue&, const TDrawData&), const TDrawData& dd,
                 double& v) {
    if (!value.IsValid()) return false;
    v = resolve(value, dd);
    return true;
}

}  // namespace

void MergeDrawData(TDrawData& dd, TBaseElement& element, bool withMatrix) {
    const TDrawData& own = element.fDrawData;
    TSvgReader* reader = element.Reader();
    if (own.currentColor != clInvalid && own.currentColor != clCurrent && own.currentColor != clInherit && reader)
        reader->currentColor = own.currentColor;

    if (own.paintOrder) dd.paintOrder = own.paintOrder;
    if (own.fillRule) dd.fillRule = own.fillRule;
    if (own.clipRule) dd.clipRule = own.clipRule;
    mergePaint(dd, own, fillPaint);
    mergePaint(dd, own, strokePaint);
    if (own.strokeWidth.IsValid()) dd.strokeWidth = own.strokeWidth;
    if (own.strokeCap) dd.strokeCap = own.strokeCap;
    if (own.strokeJoin) dd.strokeJoin = own.strokeJoin;
    if (own.strokeMitLim >= 0) dd.strokeMitLim = own.strokeMitLim;
    if (!own.dashArray.empty()) dd.dashArray = own.dashArray;
    if (own.dashOffset != floatUnset) dd.dashOffset = own.dashOffset;

    const TSVGFontInfo& of = own.fontInfo;
    TSVGFontInfo& f = dd.fontInfo;
    if (of.family) {
        f.family = of.family;
        f.familyNames = of.familyNames;
    }
    if (of.spacesInText) f.spacesInText = of.spacesInText;
    if (of.variant) f.variant = of.variant;
    if (of.weight) f.weight = of.weight;
    if (of.italic) f.italic = of.italic;
    if (of.direction) f.direction = of.direction;
    if (of.writingMode) f.writingMode = of.writingMode;
    if (of.textOrientation) f.textOrientation = of.textOrientation;
    if (of.align) f.align = of.align;
    if (of.spacing.IsValid()) f.spacing = of.spacing;
    if (of.dominantBaseline) f.dominantBaseline = of.dominantBaseline;
    if (!own.markerStart.empty()) dd.markerStart = own.markerStart;
    if (!own.markerMid.empty()) dd.markerMid = own.markerMid;
    if (!own.markerEnd.empty()) dd.markerEnd = own.markerEnd;
    if (own.colorInterpolationFilters) dd.colorInterpolationFilters = own.colorInterpolationFilters;
    if (own.visibility) dd.visibility = own.visibility;

    // The font size: pixels replace, other units scale the inherited size.
    if (of.size.IsValid()) {
        if (of.size.unitType == utNumber || of.size.unitType == utPixel) {
            f.size.SetValue(of.size.rawVal);
        } else {
            const double inherited = FontSizeOf(dd);
            f.size.SetValue(of.size.GetValue(inherited, inherited));
        }
    }

    // Not inherited: set values replace, "inherit" keeps the parent's, anything else resets.
    if (own.vectorEffect != 1) dd.vectorEffect = own.vectorEffect ? own.vectorEffect : 2;
    if (of.unicodeBidi != 1) f.unicodeBidi = of.unicodeBidi ? of.unicodeBidi : 2;
    if (of.baseShift.rawVal != 4294967296.0) {
        if (of.baseShift.IsValid()) f.baseShift = of.baseShift;
        else f.baseShift.SetValue(0);
    }
    if (own.opacity != floatInherit) dd.opacity = own.opacity >= 0 ? own.opacity : 1.0f;
    dd.blendMode = own.blendMode;
    for (auto [mine, theirs] : {std::pair{&own.filterRef, &dd.filterRef}, std::pair{&own.maskRef, &dd.maskRef},
                                std::pair{&own.clipRef, &dd.clipRef}})
        if (*mine != inheritMarker) *theirs = *mine;

    if (withMatrix && !IsIdentityMatrix(own.matrix)) dd.matrix = MatrixMultiply(own.matrix, dd.matrix);
}

// ---- the element base

TBaseElement::TBaseElement(TBaseElement* parent, TSvgXmlEl* xmlEl)
    : parent_(parent), xmlEl_(xmlEl), reader_(parent ? parent->reader_ : nullptr) {}

TBaseElement::~TBaseElement() = default;

void TBaseElement::ApplyOwnStyle(TDrawData& dd, bool withMatrix) {
    if (!busy) MergeDrawData(dd, *this, withMatrix);
}

TDrawData TBaseElement::DerivedDrawData(const TDrawData& dd, bool withMatrix) {
    TDrawData d = dd;
    ApplyOwnStyle(d, withMatrix);
    return d;
}

TDrawData TBaseElement::DerivedFontDrawData(const TDrawData& dd, bool withMatrix) {
    TDrawData d = dd;
    const TValue& size = fDrawData.fontInfo.size;
    if (size.IsValid()) {
        if (size.unitType == utNumber || size.unitType == utPixel) {
            d.fontInfo.size.SetValue(size.rawVal);
        } else {
            const double inherited = FontSizeOf(d);
            d.fontInfo.size.SetValue(size.GetValue(inherited, inherited));
        }
    }
    if (withMatrix && !IsIdentityMatrix(fDrawData.matrix)) d.matrix = MatrixMultiply(fDrawData.matrix, d.matrix);
    return d;
}

TdRect TBaseElement::GetBounds(const TDrawData&) { return TdRect{}; }

void TBaseElement::LoadAttributes() {
    if (xmlEl_)
        for (const TSvgAttrib& attrib : xmlEl_->attribs) LoadAttribute(*this, attrib);
    if (ResolvesStyleAtLoad()) ResolveInheritance();
}

bool TBaseElement::LoadContent() {
    if (!xmlEl_) return true;
    for (auto& xmlChild : xmlEl_->childs) {
        if (xmlChild->isText) {
            if (auto run = MakeTextChild(xmlChild.get())) childs_.push_back(std::move(run));
            continue;
        }
        const TelementMaker make = FindElementMaker(xmlChild->hash);
        if (!make) continue;
        childs_.push_back(make(this, xmlChild.get()));
        TBaseElement& child = *childs_.back();
        child.LoadAttributes();
        if (!xmlChild->childs.empty() && !child.LoadContent()) return false;
        if (child.SpreadsFilterRegion() && reader_) reader_->hasSpreadingFilters = true;
    }
    return true;
}

bool TBaseElement::InheritDrawData(const TBaseElement& other) {
    TDrawData& d = fDrawData;
    const TDrawData& o = other.fDrawData;
    if (d.currentColor == clInvalid) d.currentColor = o.currentColor;
    if (!d.paintOrder) d.paintOrder = o.paintOrder;
    if (!d.fillRule) d.fillRule = o.fillRule;
    if (!d.clipRule) d.clipRule = o.clipRule;
    if (d.fillColor == clInvalid && d.fillRef.empty()) {
        d.fillColor = o.fillColor;
        d.fillRef = o.fillRef;
        d.fillFallback = o.fillFallback;
    }
    if (d.fillOpacity == floatUnset) d.fillOpacity = o.fillOpacity;
    if (d.strokeColor == clInvalid && d.strokeRef.empty()) {
        d.strokeColor = o.strokeColor;
        d.strokeRef = o.strokeRef;
        d.strokeFallback = o.strokeFallback;
    }
    if (d.strokeOpacity == floatUnset) d.strokeOpacity = o.strokeOpacity;
    if (!d.strokeWidth.IsValid()) d.strokeWidth = o.strokeWidth;
    if (!d.strokeCap) d.strokeCap = o.strokeCap;
    if (!d.strokeJoin) d.strokeJoin = o.strokeJoin;
    if (d.strokeMitLim < 0) d.strokeMitLim = o.strokeMitLim;
    if (d.dashArray.empty()) d.dashArray = o.dashArray;
    if (d.dashOffset == floatUnset) d.dashOffset = o.dashOffset;
    TSVGFontInfo& f = d.fontInfo;
    const TSVGFontInfo& of = o.fontInfo;
    if (!f.family) {
        f.family = of.family;
        f.familyNames = of.familyNames;
    }
    if (!f.italic) f.italic = of.italic;
    if (!f.weight) f.weight = of.weight;
    if (!f.variant) f.variant = of.variant;
    if (!f.align) f.align = of.align;
    if (!f.spacing.IsValid()) f.spacing = of.spacing;
    if (!f.spacesInText) f.spacesInText = of.spacesInText;
    if (!f.size.IsValid()) f.size = of.size;
    if (d.markerStart.empty()) d.markerStart = o.markerStart;
    if (d.markerMid.empty()) d.markerMid = o.markerMid;
    if (d.markerEnd.empty()) d.markerEnd = o.markerEnd;
    if (!d.colorInterpolationFilters) d.colorInterpolationFilters = o.colorInterpolationFilters;
    if (!d.visibility) d.visibility = o.visibility;

    return d.currentColor != clInvalid && d.paintOrder && d.fillRule && d.clipRule &&
        (d.fillColor != clInvalid || !d.fillRef.empty()) && d.fillOpacity != floatUnset &&
        (d.strokeColor != clInvalid || !d.strokeRef.empty()) && d.strokeOpacity != floatUnset &&
        d.strokeWidth.IsValid() && d.strokeCap && d.strokeJoin && d.strokeMitLim >= 0 && !d.dashArray.empty() &&
        d.dashOffset != floatUnset && f.family && f.italic && f.weight && f.variant && f.align && f.spacing.IsValid() &&
        f.spacesInText && f.size.IsValid() && !d.markerStart.empty() && !d.markerMid.empty() && !d.markerEnd.empty() &&
        d.colorInterpolationFilters && d.visibility;
}

void TBaseElement::ResolveInheritance() {
    for (TBaseElement* a = parent_; a; a = a->parent_)
        if (InheritDrawData(*a)) break;
}

void TBaseElement::Draw(TImage32& image, const TDrawData& dd) { DrawChildren(image, dd); }

void TBaseElement::DrawChildren(TImage32& image, const TDrawData& dd) {
    for (auto& child : childs_)
        if (child->DrawnByParent()) child->Draw(image, dd);
}

void TBaseElement::DrawGuarded(TImage32& image, const TDrawData& dd) {
    Trestore<bool> keep(busy, true);
    Draw(image, dd);
}

TCustomRendererCache& TBaseElement::RendererCache() { return reader_->RendererCache(); }

TBaseElement* TBaseElement::Child(int32_t index) const {
    if (index < 0 || index >= int32_t(childs_.size())) return nullptr;
    return childs_[size_t(index)].get();
}

TBaseElement* TBaseElement::FindRefElement(const std::string& ref, bool noneIsNone) const {
    if (ref.empty() || !reader_ || (noneIsNone && ref == "none")) return nullptr;
    TBaseElement* found = reader_->idMap.FindElement(ref);
    return found == this ? nullptr : found;
}

bool TBaseElement::GetEffects(const TDrawData& dd, TGroupEffect& effect) {
    effect = TGroupEffect{};
    if (dd.opacity >= 0) {
        effect.opacity = dd.opacity;
        effect.hasEffect = effect.opacity < 0.999;
    }
    if (dd.blendMode) {
        effect.blendMode = dd.blendMode;
        effect.hasEffect = true;
    }
    std::vector<TFilterElement*> filters = FindFilters(*this, dd);
    if (!filters.empty()) {
        effect.filter = filters.front();
        effect.moreFilters.assign(filters.begin() + 1, filters.end());
        effect.hasEffect = true;
    }
    if (GetMaskClipEffects(*this, dd, effect)) effect.hasEffect = true;
    return effect.hasEffect;
}

void TBaseElement::FitEffectBounds(TDrawData& dd, const TGroupEffect& effect) {
    if (!effect.bounds.isEmpty()) dd.bounds = effect.bounds;
    FitMaskClipBounds(*this, dd, effect);
}

void TBaseElement::ApplyEffects(TImage32& layer, TDrawData& dd, TRect& rect, const TGroupEffect& effect) {
    TdRect box = dd.bounds;
    if (effect.filter) {
        // A filter measures its box units against the element's own box in user units.
        if (auto* drawable = dynamic_cast<TDrawObjElement*>(this)) {
            const TdRect b = drawable->GetBounds(dd);
            if (b.right >= b.left && b.bottom >= b.top && (b.width() > 0 || b.height() > 0)) box = b;
        }
        effect.filter->objectBounds = box;
        TdRect region;
        effect.filter->GetAdjustedBounds(dd, rect, region);
        rect = IntersectRect(RectToOuterRect(region), layer.bounds());
    }
    // The filters after the first of a list move and grow what the first one gives: the mask and
    // clip cut only what the last one gives.
    if (effect.moreFilters.empty()) CutToMaskClip(dd, rect, effect);
    if (IsEmptyRect(rect)) return;
    if (effect.filter) effect.filter->Apply(layer, rect, this, dd);
    if (!effect.moreFilters.empty()) {
        ApplyFilterList(effect.moreFilters, layer, rect, box, this, dd);
        CutToMaskClip(dd, rect, effect);
        if (IsEmptyRect(rect)) return;
    }
    if (effect.opacity < 0.999) layer.reduceOpacity(uint8_t(std::lround(std::max(0.0, effect.opacity) * 255)), rect);
    ApplyMaskClip(layer, dd, rect, effect);
}

bool TBaseElement::GetX(const TDrawData& dd, double& v) const { return givenLength(elRectWH.left, ResolveX, dd, v); }
bool TBaseElement::GetY(const TDrawData& dd, double& v) const { return givenLength(elRectWH.top, ResolveY, dd, v); }
bool TBaseElement::GetWidth(const TDrawData& dd, double& v) const {
    return givenLength(elRectWH.width, ResolveX, dd, v);
}
bool TBaseElement::GetHeight(const TDrawData& dd, double& v) const {
    return givenLength(elRectWH.height, ResolveY, dd, v);
}

// ---- the reader

TSvgReader::TSvgReader() = default;

TSvgReader::~TSvgReader() { Clear(); }

void TSvgReader::Clear() {
    rootElement.reset();
    svgParser.Clear();
    idMap.Clear();
    currentColor = 0xFF000000;
}

bool TSvgReader::BuildTree() {
    TSvgXmlEl* xml = svgParser.svgTree.get();
    if (!xml || xml->hash != GetHash("svg")) return false;
    hasSpreadingFilters = false;
    rootElement = std::make_unique<TSvgElement>(nullptr, xml);
    rootElement->reader_ = this;
    rootElement->LoadAttributes();
    return rootElement->LoadContent();
}

bool TSvgReader::LoadFromBuffer(const char* data, size_t size) {
    Clear();
    int32_t code = 0;
    try {
        // A gzip-compressed document (an .svgz, whatever its name) is read inflated, up to the
        // size that compressed SVG may inflate to.
        TMemoryStream inflated;
        if (size >= 2 && uint8_t(data[0]) == 0x1F && uint8_t(data[1]) == 0x8B) {
            TMemoryStream packed;
            packed.write(data, int64_t(size));
            packed.setPosition(0);
            decompressStreamBits(packed, inflated, 31, maxSvgzBytes);
            data = reinterpret_cast<const char*>(inflated.memory());
            size = size_t(inflated.size());
        }
        if (!svgParser.LoadFromBuffer(data, size) || !BuildTree()) code = svgErrorParse;
    } catch (const std::exception&) {
        code = svgErrorException;
    }
    if (code && onLoadError) onLoadError(code);
    return code == 0;
}

bool TSvgReader::LoadFromStream(TStream& stream) {
    std::string bytes;
    try {
        char buffer[65536];
        for (int64_t n; (n = stream.read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, size_t(n));
    } catch (const std::exception&) {
        Clear();
        if (onLoadError) onLoadError(svgErrorException);
        return false;
    }
    return LoadFromBuffer(bytes.data(), bytes.size());
}

void TSvgReader::DrawImage(TImage32& image) {
    DrawImageAt(image, IdentityMatrix, TdRect{0, 0, double(image.width()), double(image.height())});
}

void TSvgReader::DrawImageAt(TImage32& image, const TdMatrix& matrix, const TdRect& destRect) {
    if (!rootElement) return;
    DrawRoot(image, matrix, rootElement->preserveAspect, destRect);
}

void TSvgReader::DrawRoot(TImage32& image, const TdMatrix& matrix, const TviewBoxAlign& align, const TdRect& destRect) {
    if (image.isEmpty() || !rootElement || !rootElement->CanDraw()) return;
    TDrawData dd = rootElement->fDrawData;
    dd.viewportWidth = destRect.width();
    dd.viewportHeight = destRect.height();
    TdRect box;
    if (rootElement->HasValidViewBox()) {
        const TdRect& v = rootElement->viewboxWH;
        box = TdRect{v.left, v.top, v.left + v.right, v.top + v.bottom};
    } else {
        const TdRect viewport = rootElement->GetViewportRect(dd);
        box = TdRect{0, 0, viewport.width(), viewport.height()};
    }
    if (box.isEmpty() || !std::isfinite(box.width()) || !std::isfinite(box.height())) return;
    dd.viewportWidth = box.width();
    dd.viewportHeight = box.height();
    dd.bounds = box;
    dd.matrix = matrix;
    ViewBoxMatrix(dd.matrix, destRect, box, align);

    runningScale = 1.0;
    tempImagesTaken = 0;
    if (!keepBudget) {
        instancesLeft = instanceBudget;
        filterWorkLeft = filterWorkBudget;
    }
    if (dd.currentColor == clInvalid) dd.currentColor = currentColor;
    TValue& size = dd.fontInfo.size;
    if (!size.IsValid()) size.SetValue(16);
    else if (size.unitType != utNumber && size.unitType != utPixel) size.SetValue(size.GetValue(16, 16));

    targetImage = &image;
    image.beginUpdate();
    MatrixExtractScale(dd.matrix, rootScaleX, rootScaleY);
    struct Tfinally {
        TSvgReader& reader;
        TImage32& image;
        ~Tfinally() {
            reader.tempImage_.reset();
            reader.tempInUse_ = false;
            reader.targetImage = nullptr;
            image.endUpdate();
        }
    } finally{*this, image};
    rootElement->Draw(image, dd);
}

double TSvgReader::AspectRatio() const { return rootElement ? rootElement->Aspect() : 1.0; }

bool TSvgReader::TakeInstance() {
    if (instancesLeft > 0) {
        --instancesLeft;
        return true;
    }
    TellLimit("copies past " + std::to_string(instanceBudget) + " (uses, markers, pattern tiles) are not drawn");
    return false;
}

void TSvgReader::TellLimit(const std::string& what) {
    TSvgReader* outermost = this;
    for (int links = 0; outermost->embeddingReader && links < 16; ++links) outermost = outermost->embeddingReader;
    outermost->svgParser.notes.Tell(what);
}

TImage32* TSvgReader::GetTempImage() {
    if (!targetImage) return nullptr;
    ++tempImagesTaken;
    if (tempImage_ && !tempInUse_) {
        tempInUse_ = true;
        if (tempImage_->width() != targetImage->width() || tempImage_->height() != targetImage->height())
            tempImage_->setSize(targetImage->width(), targetImage->height());
        return tempImage_.get();
    }
    if (tempAlive_ >= maxTempImages) {
        TellLimit("layers nested past " + std::to_string(maxTempImages) + " images are not drawn");
        return nullptr;
    }
    auto image = std::make_unique<TImage32>(targetImage->width(), targetImage->height());
    if (!tempImage_) {
        tempImage_ = std::move(image);
        tempInUse_ = true;
        return tempImage_.get();
    }
    ++tempAlive_;
    return image.release();
}

void TSvgReader::ReleaseTempImage(TImage32* image) {
    if (!image) return;
    if (image == tempImage_.get()) {
        tempInUse_ = false;
        return;
    }
    delete image;
    --tempAlive_;
}

double TSvgReader::PushScale(const TDrawData& dd) {
    const double old = runningScale;
    runningScale = MatrixAverageScale(dd.matrix) * runningScale;
    return old;
}

double TSvgReader::SwapScale(double value) {
    const double old = runningScale;
    runningScale = value;
    return old;
}

double TSvgReader::EffectiveScale(const TDrawData& dd) const { return MatrixAverageScale(dd.matrix) * runningScale; }

double TSvgReader::UnscaledSquare(const TDrawData& dd, double x) const {
    const double v = x / EffectiveScale(dd);
    return v * v;
}

// ---- matrix helpers

void MatrixRotateBefore(TdMatrix& m, double angle) {
    if (angle == 0) return;
    TdMatrix r;
    MatrixRotate(r, TcoP{0, 0}, angle);
    m = MatrixMultiply(r, m);
}

void MatrixTranslateAfter(TdMatrix& m, double dx, double dy) {
    if (std::fabs(dx) < 0.001 && std::fabs(dy) < 0.001) return;
    MatrixTranslate(m, dx, dy);
}

void MatrixTranslateBefore(TdMatrix& m, double dx, double dy) {
    if (std::fabs(dx) < 0.001 && std::fabs(dy) < 0.001) return;
    TdMatrix t;
    MatrixTranslate(t, dx, dy);
    m = MatrixMultiply(t, m);
}

void MatrixScaleBefore(TdMatrix& m, double sx, double sy) {
    if ((std::fabs(sx - 1) < 0.001 && std::fabs(sy - 1) < 0.001) || sx == 0 || sy == 0) return;
    TdMatrix s;
    MatrixScale(s, sx, sy);
    m = MatrixMultiply(s, m);
}

void ViewBoxMatrix(TdMatrix& matrix, const TdRect& destRect, const TdRect& box, const TviewBoxAlign& align) {
    if (box.isEmpty()) return;
    TdRect r = destRect;
    if (align.align != 0) {
        const double sx = destRect.width() / box.width(), sy = destRect.height() / box.height();
        const double s = align.align == 2 ? std::max(sx, sy) : std::min(sx, sy);
        const double w = box.width() * s, h = box.height() * s;
        r.left = align.xAlign == 0 ? destRect.left
            : align.xAlign == 2    ? destRect.right - w
                                   : destRect.left + (destRect.width() - w) / 2;
        r.top = align.yAlign == 0 ? destRect.top
            : align.yAlign == 2   ? destRect.bottom - h
                                  : destRect.top + (destRect.height() - h) / 2;
        r.right = r.left + w;
        r.bottom = r.top + h;
    }
    const double scaleX = r.width() / box.width(), scaleY = r.height() / box.height();
    TdMatrix map;
    map.m[0][0] = scaleX;
    map.m[1][1] = scaleY;
    map.m[2][0] = r.left - box.left * scaleX;
    map.m[2][1] = r.top - box.top * scaleY;
    matrix = MatrixMultiply(map, matrix);
}

}  // namespace trevix
