#include "trevix/canvas/vxFaceStyle.h"

#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxCurvePath.h"
#include "trevix/geometry/vxGeomOffset.h"

namespace trevix {

// ---- TfaceLightSrc ------------------------------------------------------------------------------------

std::unique_ptr<TfaceLightSrc> TfaceLightSrc::createKind(uint8_t placement) {
    auto s = std::make_unique<TfaceLightSrc>();
    s->placement = placement;
    s->color1 = 0xFFFFFFFF;
    s->color2 = 0xFFFFFFFF;
    s->color3 = defaultSourceColor;
    return s;
}

std::unique_ptr<TfaceLightSrc> TfaceLightSrc::clone() const {
    auto s = std::make_unique<TfaceLightSrc>();
    assignTo(*s);
    return s;
}

void TfaceLightSrc::assignTo(TfaceLightSrc& other) const {
    other.flags = flags;
    other.mode = mode;
    other.placement = placement;
    other.color1 = color1;
    other.color2 = color2;
    other.color3 = color3;
}

bool TfaceLightSrc::equals(const TfaceLightSrc& other) const {
    return flags == other.flags && mode == other.mode && placement == other.placement && color1 == other.color1 &&
        color2 == other.color2 && color3 == other.color3;
}

void TfaceLightSrc::read(TvxFile& f) {
    f.readFields(flags, mode, placement, color1, color2, color3);
}

void TfaceLightSrc::write(TvxFile& f) const {
    f.writeFields(flags, mode, placement, color1, color2, color3);
}

// ---- TfaceLighting --------------------------------------------------------------------------------------

std::unique_ptr<TfaceLighting> TfaceLighting::createForType(int32_t type, bool optionFlag) {
    auto l = std::make_unique<TfaceLighting>();
    l->flags = optionFlag ? 1 : 0;
    l->bandWidth = TvxSysBase::stdPenWidth;
    l->setLightingType(type);
    return l;
}

void TfaceLighting::read(TvxFile& f) {
    f.readFields(flags, depthKind, bandWidth, depthFactor);
    sources.freeAll();
    if (flags & 2) {
        addSource(TfaceLightSrc::createKind(0));
        return;
    }
    f.readFields(color1, color2, color3, level);
    uint8_t count = 0;
    f.readByte(count);
    for (int32_t i = 0; i < count; ++i) {
        auto s = std::make_unique<TfaceLightSrc>();
        s->read(f);
        addSource(std::move(s));
    }
}

void TfaceLighting::write(TvxFile& f) const {
    f.writeFields(flags, depthKind, bandWidth, depthFactor);
    if (flags & 2) return;
    f.writeFields(color1, color2, color3, level);
    // A count byte holds at most 255 sources.
    const int32_t count = std::min(sources.count(), 255);
    f.writeByte(static_cast<uint8_t>(count));
    for (int32_t i = 0; i < count; ++i) lightSource(i)->write(f);
}

std::unique_ptr<TfaceLighting> TfaceLighting::clone() const {
    auto l = std::make_unique<TfaceLighting>();
    l->assignFrom(this);
    return l;
}

void TfaceLighting::assignFrom(const TfaceLighting* src) {
    if (!src || src == this) return;
    flags = src->flags;
    depthKind = src->depthKind;
    bandWidth = src->bandWidth;
    depthFactor = src->depthFactor;
    color1 = src->color1;
    color2 = src->color2;
    color3 = src->color3;
    level = src->level;
    frameWidth = src->frameWidth;
    sources.freeAll();
    for (int32_t i = 0; i < src->sources.count(); ++i) addSource(src->lightSource(i)->clone());
}

bool TfaceLighting::equals(const TfaceLighting& other) const {
    if (flags != other.flags || depthKind != other.depthKind || bandWidth != other.bandWidth ||
        depthFactor != other.depthFactor || color1 != other.color1 || color2 != other.color2 ||
        color3 != other.color3 || level != other.level || sources.count() != other.sources.count())
        return false;
    for (int32_t i = 0; i < sources.count(); ++i)
        if (!lightSource(i)->equals(*other.lightSource(i))) return false;
    return true;
}

TfaceLightSrc* TfaceLighting::lightSource(int32_t index) const {
    if (index < 0 || index >= sources.count()) return nullptr;
    return sources.itemAs<TfaceLightSrc>(index);
}

int32_t TfaceLighting::lightingType() const {
    if (sources.count() != 1) return -1;
    const uint8_t p = lightSource(0)->placement;
    return p == 0 ? 1 : p == 1 ? 2 : -1;
}

std::string TfaceLighting::lightingTypeCaption(int32_t type) {
    const std::string kind = type == 1 ? "RB" : type == 2 ? "B" : std::to_string(type);
    return "3D (" + kind + ")";
}

void TfaceLighting::setLightingType(int32_t type) {
    if (type != 1 && type != 2) return;
    if (TfaceLightSrc* s = lightSource(0))
        s->placement = static_cast<uint8_t>(type - 1);
    else
        addSource(TfaceLightSrc::createKind(static_cast<uint8_t>(type - 1)));
}

Tcolor32 TfaceLighting::faceMainColor(const TfillStyle* fill, const TpenStyle* pen) {
    Tcolor32 c = 0;
    if (pen && pen->isVisible())
        c = pen->mainColor();
    else if (fill && fill->isVisible())
        c = fill->mainColor();
    return c == 0 ? 0xFFC0C0C0 : c;
}

int32_t TfaceLighting::faceMainColorLuma(const TfillStyle* fill, const TpenStyle* pen) {
    return luma2(faceMainColor(fill, pen));
}

int32_t TfaceLighting::faceLuma(const TfaceStyle& face) { return faceMainColorLuma(face.fill.get(), face.pen.get()); }

TcoRect TfaceLighting::insetRect(const TcoRect& rect) const {
    const double h = bandWidth / 2;
    TcoRect r{rect.left + h, rect.top - h, rect.right - h, rect.bottom + h, rect.valid};
    if (r.left >= r.right || r.bottom >= r.top) return rect;
    return r;
}

TcoRect TfaceLighting::frameRect(const TcoRect& rect) const {
    const double g = frameInset();
    return TcoRect{rect.left - g, rect.top + g, rect.right + g, rect.bottom - g, rect.valid};
}

void TfaceLighting::frameRadii(TcornerRadius4& radii) const {
    for (double& r : radii.r) r = frameLength(r);
}

void TfaceLighting::frameCorner(TcurvePath& path, const TcoRect& rect, uint8_t corner, double radiusA, double radiusB,
                                bool option) const {
    const TcoRect r = frameRect(rect);
    TcoP point;
    switch (corner) {
        case 4: point = {r.left, r.top}; break;
        case 5: point = {r.right, r.top}; break;
        case 6: point = {r.left, r.bottom}; break;
        case 7: point = {r.right, r.bottom}; break;
        default: return;
    }
    path.addCorner(corner, point, frameLength(radiusA), frameLength(radiusB), option);
}

void TfaceLighting::frameOutline(const TcoPointArray& points, bool sharp, TcoPointArray& out) const {
    TcurveOffsetCfg cfg;
    cfg.points = points;
    cfg.closed = true;
    cfg.miterJoin = (frameWidth <= 0 || sharp) ? 1 : 0;
    cfg.roundEnds = true;
    cfg.delta = frameInset();
    cfg.miterLimit = 2.0;
    cfg.arcTolerance = 1.0;
    cfg.scale = 1000;
    offsetCurve(cfg, out);
}

// ---- style options --------------------------------------------------------------------------------------

void initStyleOptions(TstyleOptions& record, TObject* owner) {
    record = TstyleOptions{};
    record.owner = owner;
}

bool anyStyleOptions(const TstyleOptions& record) {
    for (uint8_t f : record.optionFlags)
        if (f) return true;
    return false;
}

bool noteStyleOptions(TstyleOptions& record) {
    record.anyOption = anyStyleOptions(record) ? 1 : 0;
    return record.anyOption != 0;
}

void offerLinePenOptions(TstyleOptions& record) {
    for (size_t option : {TstyleOptions::canOpacity, TstyleOptions::canFillPen, TstyleOptions::canScaling,
                          TstyleOptions::canOutline})
        record.optionFlags[option] = 1;
}

void clearStyleCallbacks(TstyleOptions& record) {
    record.onStyleChange = nullptr;
    record.onStyleApply = nullptr;
}

// ---- TfaceStyle -------------------------------------------------------------------------------------------

TfaceStyle::TfaceStyle() : pen(std::make_unique<TpenStyle>()), fill(std::make_unique<TfillStyle>()) {}

TfaceStyle::~TfaceStyle() = default;

void TfaceStyle::penOff() {
    if (pen->kind != pkNone || pen->width != 0 || pen->hasEdgePen()) pen->setNone();
}

void TfaceStyle::fillOff() {
    if (fill->kind != fkNone) fill->setNone();
}

std::unique_ptr<TfaceStyle> TfaceStyle::createFillPen(const TfillStyle* fillSrc, const TpenStyle* penSrc) {
    auto face = std::make_unique<TfaceStyle>();
    if (penSrc)
        penSrc->assignTo(*face->pen);
    else
        face->penOff();
    if (fillSrc)
        fillSrc->assignTo(*face->fill);
    else
        face->fillOff();
    return face;
}

std::unique_ptr<TfaceStyle> TfaceStyle::createNone() {
    auto face = std::make_unique<TfaceStyle>();
    face->penOff();
    face->fillOff();
    return face;
}

std::unique_ptr<TfaceStyle> TfaceStyle::createFillColor(Tcolor32 color) {
    auto face = std::make_unique<TfaceStyle>();
    face->penOff();
    face->fill->setColor(color);
    return face;
}

std::unique_ptr<TfaceStyle> TfaceStyle::createFill(const TfillStyle* fillSrc) {
    auto face = std::make_unique<TfaceStyle>();
    face->penOff();
    face->fill->assignFrom(fillSrc);
    return face;
}

std::unique_ptr<TfaceStyle> TfaceStyle::createPenColorWidth(Tcolor32 color, double width) {
    auto face = std::make_unique<TfaceStyle>();
    face->pen->setColorWidth(color, width);
    face->fillOff();
    return face;
}

std::unique_ptr<TfaceStyle> TfaceStyle::createPen(const TpenStyle* penSrc) {
    auto face = std::make_unique<TfaceStyle>();
    face->pen->assignFrom(penSrc);
    face->fillOff();
    return face;
}

std::unique_ptr<TfaceStyle> TfaceStyle::createFromLinePen(const TpenStyle& linePen) {
    auto face = std::make_unique<TfaceStyle>();
    face->fill->assignFromPen(linePen);
    if (linePen.hasEdgePen()) linePen.outlinePen->assignTo(*face->pen);
    return face;
}

void TfaceStyle::read(TvxFile& f) {
    lighting.reset();
    if (f.version > 44) {
        f.readByte(flags);
        pen->read(f);
        fill->read(f);
        if (flags & 1) {
            lighting = std::make_unique<TfaceLighting>();
            lighting->read(f);
        }
        return;
    }
    pen->read(f);
    fill->read(f);
}

void TfaceStyle::write(TvxFile& f) {
    flags = lighting ? 1 : 0;
    f.writeByte(flags);
    pen->write(f);
    fill->write(f);
    if (lighting) lighting->write(f);
}

void TfaceStyle::readAsFill(TvxFile& f) {
    flags = 0;
    penOff();
    fill->read(f);
    lighting.reset();
}

void TfaceStyle::writeAsFill(TvxFile& f) const { fill->write(f); }

std::unique_ptr<TfaceStyle> TfaceStyle::clone() const {
    auto face = std::make_unique<TfaceStyle>();
    assignTo(*face);
    return face;
}

void TfaceStyle::assignTo(TfaceStyle& other) const {
    if (&other == this) return;
    pen->assignTo(*other.pen);
    fill->assignTo(*other.fill);
    other.lighting.reset();
    if (lighting) other.lighting = lighting->clone();
}

void TfaceStyle::assignFrom(const TfaceStyle* src) {
    if (src) src->assignTo(*this);
}

bool TfaceStyle::equals(const TfaceStyle* other, bool withLighting) const {
    if (!other || !pen->equals(other->pen.get()) || !fill->equals(other->fill.get())) return false;
    if (!withLighting) return true;
    if (!lighting || !other->lighting) return !lighting && !other->lighting;
    return lighting->equals(*other->lighting);
}

void TfaceStyle::collectUsedFiles(TusedFiles& collector) const {
    pen->collectUsedFiles(collector);
    fill->collectUsedFiles(collector);
}

void TfaceStyle::prepareForExport() {
    pen->prepareForExport();
    fill->prepareForExport(false);
}

void TfaceStyle::scaleBy(double factor) {
    pen->scaleBy(factor);
    fill->scaleTexture(factor);
}

void TfaceStyle::normalizeGradient() {
    pen->normalizeGradient();
    fill->normalizeGradient();
}

double TfaceStyle::borderWidth() const {
    double w = pen->isVisible() ? pen->width : 0;
    if (lighting) w = std::max(w, lighting->bandWidth);
    return w;
}

TcoRect TfaceStyle::penRect(const TcoRect& rect) const {
    const double h = pen->width / 2;
    return TcoRect{rect.left - h, rect.top + h, rect.right + h, rect.bottom - h, rect.valid};
}

void TfaceStyle::setFillBounds(const TcoRect& rect) {
    fill->setBounds(rect);
    if (pen->paintsFill()) pen->setFillBounds(penRect(rect));
}

void TfaceStyle::setFillBoundsIfRelative(const TcoRect& rect, bool scaled) {
    fill->setBoundsIfRelative(rect, scaled);
    if (pen->paintsFill()) pen->setFillBoundsIfRelative(penRect(rect), scaled);
}

void TfaceStyle::setFillBoundsFromPath(const TcurvePath& path, bool scaled) {
    TcoRect bounds;
    path.strokeBounds(bounds, 0);
    setFillBoundsIfRelative(bounds, scaled);
}

void TfaceStyle::setFillPlacement(double length, const TcoRect& rect) {
    fill->setPlacementRecord(length, rect);
    pen->setFillPlacement(length, penRect(rect));
}

}  // namespace trevix
