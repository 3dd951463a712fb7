#include "trevix/canvas/vxFillStyle.h"

#include "trevix/canvas/vxDib32data.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxWriterServices.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUsedFiles.h"
#include "trevix/geometry/vxCurvePath.h"

namespace trevix {

// ---- TfsTexture -------------------------------------------------------------------------------------

void TfsTexture::read(TvxFile& f) {
    f.readByte(textureFlags);
    f.readString(name);
    f.readFields(scale, opacity);
}

void TfsTexture::write(TvxFile& f) const {
    f.writeByte(textureFlags);
    f.writeString(name);
    f.writeFields(scale, opacity);
}

std::unique_ptr<TfsTexture> TfsTexture::clone() const {
    auto t = std::make_unique<TfsTexture>(name);
    t->textureFlags = textureFlags;
    t->scale = scale;
    t->opacity = opacity;
    t->anchoring = anchoring;
    t->refRect = refRect;
    t->load();
    return t;
}

bool TfsTexture::equals(const TfsTexture* other) const {
    return other && name == other->name && scale == other->scale && opacity == other->opacity;
}

bool TfsTexture::isLoaded() const { return bitmap && bitmap->hasPixels(); }

void TfsTexture::load() {
    if (bitmap && bitmap->name == name + ".bmp" && bitmap->hasPixels()) return;
    releaseBitmap();
    bitmap = vxSys().acquireTexture(name);
}

void TfsTexture::releaseBitmap() {
    if (!bitmap) return;
    TvxSysBase& sys = vxSys();
    if (sys.textureLibraryAlive()) {
        if (sys.isLibraryTexture(bitmap))
            sys.releaseTexture(bitmap);
        else
            bitmap->release();
    }
    bitmap = nullptr;
}

void TfsTexture::setScaled(bool on) { textureFlags = on ? (textureFlags & ~1) : (textureFlags | 1); }

void TfsTexture::setOrigin(double x, double y) { refRect = TcoRect{x, y, x, y, refRect.valid}; }

void TfsTexture::worldRect(TcoRect& rect) {
    load();
    rect = TcoRect{};
    if (!bitmap || !bitmap->hasPixels()) return;
    const double s = TvxSysBase::stdLen * scale;
    rect.left = originX();
    rect.top = originY();
    rect.right = rect.left + bitmap->width() * s;
    rect.bottom = rect.top - bitmap->height() * s;  // y grows upward
    rect.valid = true;
}

void TfsTexture::prepareForExport() {
    const TsvgWriterServices* w = vxSys().svgWriter();
    if (!w || w->keepsWorldUnits()) return;
    anchoring = 1;
    TcoRect r;
    worldRect(r);
    if (!r.valid) r = TcoRect{0, 0, 1, 1, true};
    w->mapRectOut(r, refRect);
}

// ---- TfillStyle: lifetime, stream, copy -------------------------------------------------------------

TfillStyle::~TfillStyle() = default;

std::unique_ptr<TfillStyle> TfillStyle::createNone() {
    auto f = std::make_unique<TfillStyle>();
    f->setNone();
    return f;
}

std::unique_ptr<TfillStyle> TfillStyle::createColor(Tcolor32 c) {
    auto f = std::make_unique<TfillStyle>();
    f->setColor(c);
    return f;
}

void TfillStyle::read(TvxFile& f) {
    uint8_t k = fkColor;
    f.readByte(k);
    texture.reset();
    gradient.reset();
    kind = static_cast<TfillKind>(k);
    switch (kind) {
        case fkNone: color = 0; break;
        case fkColor: f.readColor(color); break;
        case fkTexture:
            texture = std::make_unique<TfsTexture>("");
            texture->read(f);
            break;
        case fkLinear:
            gradient = std::make_unique<TLinearGradient>();
            gradient->read(f);
            break;
        case fkRadial:
            gradient = std::make_unique<TradialGradient>();
            gradient->read(f);
            break;
        default: break;  // the kind alone
    }
}

void TfillStyle::write(TvxFile& f) const {
    f.writeByte(kind);
    switch (kind) {
        case fkColor: f.writeColor(color); break;
        case fkTexture:
            if (texture) {
                texture->write(f);
            } else {
                TfsTexture("").write(f);  // a texture fill always has its record
            }
            break;
        case fkLinear:
        case fkRadial:
            if (gradient) {
                gradient->write(f);
            } else {
                std::unique_ptr<TbaseGradient> g;
                if (kind == fkLinear)
                    g = std::make_unique<TLinearGradient>();
                else
                    g = std::make_unique<TradialGradient>();
                g->write(f);
            }
            break;
        default: break;
    }
}

std::unique_ptr<TfillStyle> TfillStyle::clone() const {
    auto f = std::make_unique<TfillStyle>();
    assignTo(*f);
    return f;
}

void TfillStyle::assignTo(TfillStyle& other) const {
    if (&other == this) return;
    other.setNone();
    other.kind = kind;
    other.fillRule = fillRule;
    switch (kind) {
        case fkNone: other.color = 0; break;
        case fkColor: other.color = color; break;
        case fkTexture:
            if (texture) other.texture = texture->clone();
            break;
        case fkLinear:
        case fkRadial:
            if (gradient) other.gradient = gradient->clone();
            break;
        default: break;
    }
}

void TfillStyle::assignFrom(const TfillStyle* source) {
    if (source) source->assignTo(*this);
}

bool TfillStyle::equals(const TfillStyle* other) const {
    if (!other || kind != other->kind || fillRule != other->fillRule) return false;
    switch (kind) {
        case fkColor: return color == other->color;
        case fkTexture: return texture ? texture->equals(other->texture.get()) : !other->texture;
        case fkLinear:
        case fkRadial: return gradient ? gradient->equals(other->gradient.get()) : !other->gradient;
        default: return true;
    }
}

// ---- kind and colour --------------------------------------------------------------------------------

void TfillStyle::setNone() {
    texture.reset();
    gradient.reset();
    kind = fkNone;
    color = 0;
}

void TfillStyle::setColor(Tcolor32 c) {
    setNone();
    if (c == 0) return;
    kind = fkColor;
    color = c;
}

bool TfillStyle::isDarkSolid() const { return kind == fkColor && isDarkColor32(color); }

void TfillStyle::assignFromPen(const TpenStyle& pen) {
    if (pen.paint == 0)
        setColor(pen.color);
    else if (pen.fill)
        pen.fill->assignTo(*this);
    else
        setNone();
}

// ---- textures ---------------------------------------------------------------------------------------

void TfillStyle::setTexture(const std::string& name) {
    if (hasTexture(name)) return;
    setNone();
    kind = fkTexture;
    texture = std::make_unique<TfsTexture>(name);
}

void TfillStyle::setTextureBitmap(const std::string& name, Tdib32Data* bitmap) {
    setTexture(name);
    if (bitmap && extractBaseName(bitmap->name) == name && bitmap != texture->bitmap) {
        texture->releaseBitmap();
        bitmap->addRef();
        texture->bitmap = bitmap;
    }
}

void TfillStyle::setTextureFrom(const TfsTexture& source, Tdib32Data* bitmap) {
    setTextureBitmap(source.name, bitmap);
    texture->textureFlags = source.textureFlags;
    texture->scale = source.scale;
    texture->opacity = source.opacity;
    texture->anchoring = source.anchoring;
    texture->refRect = source.refRect;
}

void TfillStyle::loadTexture() {
    if (kind == fkTexture && texture) texture->load();
}

void TfillStyle::scaleTexture(double f) {
    if (kind == fkTexture && texture) texture->scaleBy(f);
}

// ---- gradients --------------------------------------------------------------------------------------

bool TfillStyle::isDiagonalLinear() const {
    const TLinearGradient* g = linearGradient();
    return g && g->x1 != g->x2 && g->y1 != g->y2;
}

void TfillStyle::normalizeGradient() {
    if (isGradient() && gradient) gradient->normalize();
}

void TfillStyle::setTwoColorLinear(int32_t direction, Tcolor32 c1, Tcolor32 c2) {
    setLinear(direction, TgradientStops{{0, c1}, {1, c2}});
}

void TfillStyle::setLinear(int32_t direction, const TgradientStops& stops) {
    setNone();
    kind = fkLinear;
    auto g = std::make_unique<TLinearGradient>();
    g->setDirection(direction, stops);
    gradient = std::move(g);
}

void TfillStyle::setLinearStops(int32_t direction, int32_t count, bool opaque) {
    if (count <= 1) return;
    TgradientStops stops;
    makeStops(count, stops);
    const uint8_t opacity = gradient ? gradient->opacity : 255;
    setLinear(direction, stops);
    gradient->opacity = opacity;
    if (opaque) gradient->makeStopsOpaque();
}

void TfillStyle::setRadialStops(int32_t count, bool opaque) {
    if (count <= 1) return;
    TgradientStops stops;
    makeStops(count, stops);
    const uint8_t opacity = gradient ? gradient->opacity : 255;
    setRadial(stops);
    gradient->opacity = opacity;
    if (opaque) gradient->makeStopsOpaque();
}

void TfillStyle::setTwoColorRadial(Tcolor32 c1, Tcolor32 c2) { setRadial(TgradientStops{{0, c1}, {1, c2}}); }

void TfillStyle::setRadial(const TgradientStops& stops) {
    setNone();
    kind = fkRadial;
    auto g = std::make_unique<TradialGradient>();
    g->setDefaultGeometry();
    g->stops = stops;
    gradient = std::move(g);
}

void TfillStyle::makeStops(int32_t count, TgradientStops& stops) const {
    if (gradient) {
        // The stop-count change of the gradient carries its colours and offsets over.
        auto copy = gradient->clone();
        copy->setStopCount(count);
        stops = copy->stops;
        return;
    }
    stops.assign(static_cast<size_t>(std::max(count, 0)), TgradientStop{});
    for (int32_t i = 0; i < count; ++i) {
        stops[static_cast<size_t>(i)].offset = count > 1 ? static_cast<double>(i) / (count - 1) : 0;
        stops[static_cast<size_t>(i)].color = i % 2 == 0 ? 0xFFFFFFFF : 0xFF0000FF;
    }
}

// ---- visibility -------------------------------------------------------------------------------------

bool TfillStyle::isInvisible() const { return kind == fkNone || (kind == fkColor && color == 0) || alpha() == 0; }

uint8_t TfillStyle::alpha() const {
    switch (kind) {
        case fkNone: return 0;
        case fkColor: return alphaOf(color);
        case fkTexture: return texture ? texture->opacity : 255;
        case fkLinear:
        case fkRadial: return gradient ? gradient->opacity : 255;
        default: return 255;
    }
}

void TfillStyle::setAlpha(uint8_t a) {
    switch (kind) {
        case fkColor: color = withAlpha(color, a); break;
        case fkTexture:
            if (texture) texture->opacity = a;
            break;
        case fkLinear:
        case fkRadial:
            if (gradient) gradient->opacity = a;
            break;
        default: break;
    }
}

// ---- placement ----------------------------------------------------------------------------------------

void TfillStyle::setPlacement(const TcoRect& rect, uint8_t a, bool scaled) {
    if (kind == fkTexture && texture) {
        texture->anchoring = a;
        texture->refRect = rect;
        texture->setScaled(scaled);
    } else if (isGradient() && gradient) {
        gradient->units = a;
        gradient->refRect = rect;
    }
}

void TfillStyle::setBoundsIfRelative(const TcoRect& rect, bool scaled) {
    if (kind == fkTexture && texture) {
        if (texture->anchoring == 0) texture->refRect = rect;
        texture->setScaled(scaled);
    } else if (isGradient() && gradient) {
        if (gradient->units == 0) gradient->refRect = rect;
    }
}

void TfillStyle::setBoundsFromPath(const TcurvePath& path) {
    if (!hasPlacement()) return;
    TcoRect bounds;
    path.strokeBounds(bounds, 0);
    setBoundsIfRelative(bounds, true);
}

uint8_t TfillStyle::anchoring() const {
    if (kind == fkTexture && texture) return texture->anchoring;
    if (isGradient() && gradient) return gradient->units;
    return 0;
}

void TfillStyle::setAnchoring(uint8_t a) {
    if (kind == fkTexture && texture)
        texture->anchoring = a;
    else if (isGradient() && gradient)
        gradient->units = a;
}

void TfillStyle::setPlacementRecord(double length, const TcoRect& rect) {
    if (kind == fkTexture && texture) {
        texture->refRect = rect;
    } else if (isGradient() && gradient) {
        gradient->placementLength = length;
        gradient->refRect = rect;
    }
}

void TfillStyle::growRefRect(double right, double bottom) {
    if (!isGradient() || !gradient) return;
    TcoRect& r = gradient->refRect;
    if (r.right < right) r.right = right;
    if (r.bottom > bottom) r.bottom = bottom;
}

// ---- colours ------------------------------------------------------------------------------------------

Tcolor32 TfillStyle::mainColor() const {
    if (kind == fkColor) return color;
    if (isGradient() && gradient) return gradient->dominantColor();
    return 0;
}

Tcolor32 TfillStyle::firstColor() const {
    if (kind == fkColor) return color;
    if (isGradient() && gradient) return gradient->firstColor();
    return 0;
}

Tcolor32 TfillStyle::lastColor() const {
    if (kind == fkColor) return color;
    if (isGradient() && gradient) return gradient->lastColor();
    return 0;
}

void TfillStyle::collectUsedFiles(TusedFiles& collector) const {
    if (collector.collectBitmaps && kind == fkTexture && texture) collector.textureBitmaps.add(texture->name + ".bmp");
}

void TfillStyle::prepareForExport(bool makeAbsolute) {
    const TsvgWriterServices* w = vxSys().svgWriter();
    if (!w || w->keepsWorldUnits()) return;
    if (kind == fkTexture && texture)
        texture->prepareForExport();
    else if (isGradient() && gradient)
        gradient->prepareForExport(makeAbsolute);
}

// ---- CSS --------------------------------------------------------------------------------------------------

void TfillStyle::cssBackground(std::string& text) {
    text.clear();
    if (kind == fkColor) {
        if (color != 0) text = " background-color: " + color32ToHtml(color) + ";";
        return;
    }
    ThtmlWriterServices* html = vxSys().htmlWriter();
    if (!html) return;  // pictures need a page to go with
    const std::string folder = html->filesFolderName();
    if (kind == fkTexture && texture) {
        loadTexture();
        std::string fileName;
        Tdib32Data* b = texture->bitmap;
        if (b && b->hasPixels()) {
            const std::string source = b->filePath().empty() ? b->name : b->filePath();
            html->saveBitmapImage(
                source, b->hasAlpha ? ThtmlWriterServices::formatPngAlpha : ThtmlWriterServices::formatPng, fileName);
        } else {
            fileName = texture->name;
        }
        if (fileName.empty()) return;  // no picture could be written: no reference to one
        text = " background-image: url(" + folder + "/" + fileName + ");" + " background-repeat: repeat;";
        return;
    }
    const TLinearGradient* g = linearGradient();
    if (kind != fkLinear || !g) return;
    const bool vertical = g->x1 == g->x2;
    if (!vertical && g->y1 != g->y2) return;  // diagonal: no CSS picture
    const TcoRect& r = g->refRect;
    const int32_t n = html->lengthToPx(vertical ? r.top - r.bottom : r.right - r.left);
    const Tcolor32Array ramp = g->axisRamp(n);
    if (ramp.empty()) return;
    std::string fileName;
    const int32_t format =
        g->hasTranslucentStop() ? ThtmlWriterServices::formatPngAlpha : ThtmlWriterServices::formatPng;
    if (vertical)
        html->savePixelImage(ramp.data(), 1, n, fileName, format);
    else
        html->savePixelImage(ramp.data(), n, 1, fileName, format);
    if (fileName.empty()) return;
    text = " background-image: url(" + folder + "/" + fileName + ");";
    text += vertical ? " background-size: 1px 100%; background-repeat: repeat-x;"
                     : " background-size: 100% 1px; background-repeat: repeat-y;";
}

}  // namespace trevix
