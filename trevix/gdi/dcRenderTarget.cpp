#include "trevix/gdi/dcRenderTarget.h"
#include "trevix/gdi/glyphSpans.h"
#include "trevix/gdi/vxBlend.h"
#include "trevix/geometry/vxGeomTRect.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>

namespace trevix {

namespace {

uint8_t channel(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

bool invert(const TxForm& m, double inv[6]) {
    const double det = double(m.m11) * m.m22 - double(m.m12) * m.m21;
    if (std::fabs(det) < 1e-12) return false;
    inv[0] = m.m22 / det;
    inv[1] = -m.m12 / det;
    inv[2] = -m.m21 / det;
    inv[3] = m.m11 / det;
    inv[4] = -(m.dx * inv[0] + m.dy * inv[2]);
    inv[5] = -(m.dx * inv[1] + m.dy * inv[3]);
    return true;
}

// A patterned brush as a span sink: each pixel takes the brush's colour at its centre, mapped back
// into the target's coordinates.
struct TbrushSpans {
    const RenderBrush* brush;
    double inverse[6];  // device -> target coordinates

    static void paint(void* data, Tcolor32* dst, int32_t x, int32_t y, int32_t n, const uint32_t* coverage) {
        const TbrushSpans& b = *static_cast<const TbrushSpans*>(data);
        const double py = y + 0.5;
        for (int32_t i = 0; i < n; ++i) {
            const double px = x + i + 0.5;
            const uint32_t colour = b.brush->colorAt(px * b.inverse[0] + py * b.inverse[2] + b.inverse[4],
                                                     px * b.inverse[1] + py * b.inverse[3] + b.inverse[5]);
            dst[i] = blendOver(colourAtCoverage(colour, coverage ? coverage[i] : 255), dst[i]);
        }
    }
};

// Collects a simplified geometry as device polygons.
struct PolygonCollector : SimplifiedGeometrySink {
    TcoPointMatrix polys;
    void beginFigure(TcoPB4 p, bool) override { polys.push_back({TcoP{p.x, p.y}}); }
    void addLines(const TcoPB4* points, int32_t count) override {
        for (int32_t i = 0; i < count; ++i) polys.back().push_back({points[i].x, points[i].y});
    }
    void endFigure(bool) override {}
};

// Draws the glyph runs and decorations of a layout into the target.
class DrawingRenderer : public TextRenderer {
public:
    DrawingRenderer(DcRenderTarget& target, const RenderBrush& brush, uint32_t options, bool aliased,
                    TextAnalyzer& analyzer)
        : target_(target), brush_(brush), options_(options), aliased_(aliased), analyzer_(analyzer) {}

    TxForm currentTransform(void*) override { return target_.transform(); }

    int32_t drawGlyphRun(void*, float x, float y, int32_t angle, const LayoutGlyphRun& run,
                         const LayoutGlyphRunDescription&) override {
        const TxForm toDevice = placement(x, y, angle, run.isSideways);
        const bool rtl = (run.bidiLevel & 1) != 0;
        const bool color = (options_ & drawTextEnableColorFont) != 0 && run.face->isColorFont();
        double pen = 0;
        std::vector<ColorLayer> layers;
        for (int32_t i = 0; i < run.glyphCount; ++i) {
            double gx;
            if (rtl) {
                pen -= run.glyphAdvances[i];
                gx = pen - (run.advanceOffsets ? run.advanceOffsets[i] : 0);
            } else {
                gx = pen + (run.advanceOffsets ? run.advanceOffsets[i] : 0);
                pen += run.glyphAdvances[i];
            }
            const float gy = run.ascenderOffsets ? -run.ascenderOffsets[i] : 0;
            const uint32_t glyph = run.glyphIndices[i];
            if (color && run.face->colorLayers(glyph, layers)) {
                for (const ColorLayer& layer : layers)
                    fillGlyph(*run.face, layer.glyph, run.emSize, float(gx), gy, toDevice,
                              layer.useTextColor ? nullptr : &layer.argb);
                continue;
            }
            if (color) {
                ColorBitmap bm;
                if (run.face->colorBitmap(glyph, run.emSize, bm)) {
                    const float s = run.emSize / bm.strikeEm;
                    const TxForm glyphToLocal{s, 0, 0, s, float(gx) + bm.left * s, gy - bm.top * s};
                    target_.drawDeviceBitmap(bm, multiplyMatrix(glyphToLocal, toDevice));
                    continue;
                }
            }
            fillGlyph(*run.face, glyph, run.emSize, float(gx), gy, toDevice, nullptr);
        }
        return 0;
    }

    int32_t drawUnderline(void*, float x, float y, int32_t angle, const Decoration& d) override {
        return band(x, y, angle, d);
    }
    int32_t drawStrikethrough(void*, float x, float y, int32_t angle, const Decoration& d) override {
        return band(x, y, angle, d);
    }

private:
    // Glyph space (origin on the baseline) to device pixels.
    TxForm placement(float x, float y, int32_t angle, bool sideways) {
        TxForm m;
        analyzer_.glyphOrientationTransform(angle, sideways, 0, 0, m);
        m.dx += x;
        m.dy += y;
        return multiplyMatrix(m, target_.deviceTransform());
    }

    void fillGlyph(const TypeFace& face, uint32_t glyph, float em, float x, float y, const TxForm& toDevice,
                   const uint32_t* argb) {
        PathGeometry g;
        g.open();
        if (!face.glyphOutline(glyph, em, x, y, false, g)) return;
        g.close();
        PolygonCollector c;
        g.simplifyToLines(toDevice, 0.1f, c);
        target_.fillDevice(c.polys, true, brush_, aliased_, argb);
    }

    int32_t band(float x, float y, int32_t angle, const Decoration& d) {
        const TxForm toDevice = placement(x, y, angle, false);
        PathGeometry g;
        g.open();
        g.beginFigure({0, d.offset}, true);
        g.addLine({d.width, d.offset});
        g.addLine({d.width, d.offset + d.thickness});
        g.addLine({0, d.offset + d.thickness});
        g.endFigure(true);
        g.close();
        PolygonCollector c;
        g.simplifyToLines(toDevice, 0.1f, c);
        target_.fillDevice(c.polys, true, brush_, aliased_, nullptr);
        return 0;
    }

    DcRenderTarget& target_;
    const RenderBrush& brush_;
    uint32_t options_;
    bool aliased_;
    TextAnalyzer& analyzer_;
};

// The axis-aligned box round four points.
TfloatRect cornerBounds(const TcoPB4 (&corners)[4]) {
    TfloatRect box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const TcoPB4& p : corners) {
        box.left = std::min(box.left, p.x);
        box.right = std::max(box.right, p.x);
        box.top = std::min(box.top, p.y);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

}  // namespace

// ---- brushes ---------------------------------------------------------------------------------------

uint32_t SolidColorBrush::colorAt(double, double) const {
    return (uint32_t(channel(color_.a * opacity())) << 24) | (uint32_t(channel(color_.r)) << 16) |
        (uint32_t(channel(color_.g)) << 8) | channel(color_.b);
}

BitmapBrush::BitmapBrush(int32_t width, int32_t height, const uint32_t* pixels, int32_t pitch, int32_t alphaMode)
    : width_(width), height_(height) {
    argb_.resize(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                                static_cast<ptrdiff_t>(y) * pitch);
        for (int32_t x = 0; x < width; ++x) {
            uint32_t p = row[x];
            if (alphaMode == alphaModeIgnore) {
                p |= 0xFF000000;
            } else {
                const uint32_t a = p >> 24;
                if (a == 0) {
                    p = 0;
                } else if (a < 255) {
                    auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
                    p = (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
                }
            }
            argb_[static_cast<size_t>(y) * width + x] = p;
        }
    }
}

uint32_t BitmapBrush::colorAt(double x, double y) const {
    if (width_ <= 0 || height_ <= 0) return 0;
    int64_t ix = static_cast<int64_t>(std::floor(x)) % width_;
    int64_t iy = static_cast<int64_t>(std::floor(y)) % height_;
    if (ix < 0) ix += width_;
    if (iy < 0) iy += height_;
    const uint32_t p = argb_[static_cast<size_t>(iy) * width_ + static_cast<size_t>(ix)];
    const uint32_t a = static_cast<uint32_t>(std::lround((p >> 24) * std::clamp(opacity(), 0.0f, 1.0f)));
    return (a << 24) | (p & 0xFFFFFF);
}

// ---- the target ------------------------------------------------------------------------------------

DcRenderTarget::DcRenderTarget(RenderFactory& factory, const RenderTargetProperties& p)
    : factory_(factory), properties_(p) {}

DcRenderTarget::~DcRenderTarget() = default;

int32_t DcRenderTarget::bindDc(DeviceContext* dc, const TRect& rect) {
    if (!dc) return renderInvalidArgument;
    dc_ = dc;
    bound_ = rect;
    return renderOk;
}

void DcRenderTarget::beginDraw() {
    drawing_ = true;
    clips_.clear();
}

int32_t DcRenderTarget::endDraw() {
    if (!drawing_) return renderWrongState;
    drawing_ = false;
    clips_.clear();
    if (lost_) return renderRecreateTarget;
    return renderOk;
}

TxForm DcRenderTarget::deviceTransform() const {
    TxForm m = transform_;
    const float sx = properties_.dpiX / 96.0f, sy = properties_.dpiY / 96.0f;
    m = multiplyMatrix(m, TxForm{sx, 0, 0, sy, float(bound_.Left), float(bound_.Top)});
    return m;
}

bool DcRenderTarget::clipRect(TRect& r) const {
    if (!dc_ || !drawing_) return false;
    const TdibPixels& t = dc_->target();
    if (!t.pixels || t.width <= 0 || t.height <= 0) return false;
    TRect box;
    if (!dc_->clipBox(box)) return false;
    r = tRectIntersection(tRectIntersection(box, bound_), TRect{0, 0, t.width, t.height});
    for (const TRect& c : clips_) r = tRectIntersection(r, c);
    return !tRectIsEmpty(r);
}

void DcRenderTarget::pushAxisAlignedClip(const TfloatRect& rect, int32_t) {
    const TxForm m = deviceTransform();
    const TcoPB4 corners[4] = {transformPoint(m, {rect.left, rect.top}), transformPoint(m, {rect.right, rect.top}),
                               transformPoint(m, {rect.right, rect.bottom}),
                               transformPoint(m, {rect.left, rect.bottom})};
    const TfloatRect box = cornerBounds(corners);
    // An aliased clip keeps the pixels whose centres lie inside.
    clips_.push_back(
        TRect{static_cast<int32_t>(std::ceil(box.left - 0.5f)), static_cast<int32_t>(std::ceil(box.top - 0.5f)),
              static_cast<int32_t>(std::ceil(box.right - 0.5f)), static_cast<int32_t>(std::ceil(box.bottom - 0.5f))});
}

void DcRenderTarget::popAxisAlignedClip() {
    if (!clips_.empty()) clips_.pop_back();
}

void DcRenderTarget::fillDevice(const TcoPointMatrix& polys, bool winding, const RenderBrush& brush, bool aliased,
                                const uint32_t* argbOverride) {
    TRect clip;
    if (!clipRect(clip) || !factory_.rasterLibrary()) return;
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> ends;
    for (const TcoPointArray& contour : polys) {
        if (contour.size() < 3) continue;
        for (const TcoP& p : contour) {
            const double x = p.x, y = p.y;
            if (!std::isfinite(x) || !std::isfinite(y)) return;
            // 26.6 fixed point with y upward; far points are held at a bound the rasteriser takes.
            points.push_back({static_cast<FT_Pos>(std::llround(std::clamp(x, -1e6, 1e6) * 64)),
                              static_cast<FT_Pos>(std::llround(std::clamp(-y, -1e6, 1e6) * 64))});
            tags.push_back(FT_CURVE_TAG_ON);
        }
        if (points.size() > 32000) return;  // beyond what one outline can hold
        ends.push_back(static_cast<short>(points.size() - 1));
    }
    if (ends.empty()) return;
    FT_Outline outline{};
    outline.n_contours = static_cast<short>(ends.size());
    outline.n_points = static_cast<short>(points.size());
    outline.points = points.data();
    outline.tags = tags.data();
    outline.contours = ends.data();
    outline.flags = winding ? FT_OUTLINE_NONE : FT_OUTLINE_EVEN_ODD_FILL;

    Tcolor32 colour = 0;
    TbrushSpans patterned{&brush, {}};
    TspanSink sink = colourOverSink(colour);
    if (argbOverride) {
        colour = *argbOverride;
    } else if (auto* solid = dynamic_cast<const SolidColorBrush*>(&brush)) {
        colour = solid->colorAt(0, 0);
    } else {
        if (!invert(deviceTransform(), patterned.inverse)) return;
        sink = TspanSink{TbrushSpans::paint, &patterned};
    }
    renderOutlineSpans(static_cast<FT_Library>(factory_.rasterLibrary()), outline, 0, 0, clip, dc_->target(), sink,
                       aliased);
}

void DcRenderTarget::drawDeviceBitmap(const ColorBitmap& bm, const TxForm& glyphToLocal) {
    TRect clip;
    if (!clipRect(clip) || bm.width <= 0 || bm.height <= 0) return;
    const TxForm m = multiplyMatrix(glyphToLocal, deviceTransform());
    double inv[6];
    if (!invert(m, inv)) return;
    const TcoPB4 c[4] = {transformPoint(m, {0, 0}), transformPoint(m, {float(bm.width), 0}),
                         transformPoint(m, {0, float(bm.height)}),
                         transformPoint(m, {float(bm.width), float(bm.height)})};
    const TfloatRect bounds = cornerBounds(c);
    const TRect box = tRectIntersection(
        clip,
        TRect{static_cast<int32_t>(std::floor(bounds.left)), static_cast<int32_t>(std::floor(bounds.top)),
              static_cast<int32_t>(std::ceil(bounds.right)), static_cast<int32_t>(std::ceil(bounds.bottom))});
    const TdibPixels& target = dc_->target();
    auto texel = [&](int32_t x, int32_t y, int k) -> double {
        if (x < 0 || y < 0 || x >= bm.width || y >= bm.height) return 0;
        return bm.bgra[(static_cast<size_t>(y) * bm.width + x) * 4 + k];
    };
    for (int32_t y = box.Top; y < box.Bottom; ++y) {
        for (int32_t x = box.Left; x < box.Right; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double u = px * inv[0] + py * inv[2] + inv[4] - 0.5;
            const double v = px * inv[1] + py * inv[3] + inv[5] - 0.5;
            if (u < -1 || v < -1 || u > bm.width || v > bm.height) continue;
            const int32_t x0 = static_cast<int32_t>(std::floor(u)), y0 = static_cast<int32_t>(std::floor(v));
            const double fx = u - x0, fy = v - y0;
            double sample[4];
            for (int k = 0; k < 4; ++k) {
                sample[k] = (texel(x0, y0, k) * (1 - fx) + texel(x0 + 1, y0, k) * fx) * (1 - fy) +
                    (texel(x0, y0 + 1, k) * (1 - fx) + texel(x0 + 1, y0 + 1, k) * fx) * fy;
            }
            const double a = sample[3];
            if (a < 0.5) continue;
            auto un = [a](double c) { return static_cast<uint32_t>(std::clamp(std::lround(c * 255.0 / a), 0L, 255L)); };
            const uint32_t argb = (static_cast<uint32_t>(std::lround(a)) << 24) | (un(sample[2]) << 16) |
                (un(sample[1]) << 8) | un(sample[0]);
            uint32_t& p = target.pixels[static_cast<ptrdiff_t>(y) * target.stride + x];
            p = blendOver(argb, p);
        }
    }
}

void DcRenderTarget::fillRectangle(const TfloatRect& rect, const RenderBrush& brush) {
    const TxForm m = deviceTransform();
    const TcoPB4 c[4] = {transformPoint(m, {rect.left, rect.top}), transformPoint(m, {rect.right, rect.top}),
                         transformPoint(m, {rect.right, rect.bottom}), transformPoint(m, {rect.left, rect.bottom})};
    const TcoPointMatrix polys{{{c[0].x, c[0].y}, {c[1].x, c[1].y}, {c[2].x, c[2].y}, {c[3].x, c[3].y}}};
    fillDevice(polys, true, brush, antialias_ == antialiasAliased, nullptr);
}

void DcRenderTarget::fillGeometry(const PathGeometry& geometry, const RenderBrush& brush) {
    PolygonCollector c;
    if (geometry.simplifyToLines(deviceTransform(), 0.25f, c) != 0) return;
    fillDevice(c.polys, geometry.fillMode() == fillModeWinding, brush, antialias_ == antialiasAliased, nullptr);
}

void DcRenderTarget::drawTextLayout(TcoPB4 origin, TextLayout& layout, const RenderBrush& brush, uint32_t options) {
    if (!drawing_) return;
    TextAnalyzer analyzer;
    DrawingRenderer renderer(*this, brush, options, textAntialias_ == textAntialiasAliased, analyzer);
    layout.draw(nullptr, renderer, origin.x, origin.y);
}

std::shared_ptr<SolidColorBrush> DcRenderTarget::createSolidColorBrush(const ColorF& color) {
    return std::make_shared<SolidColorBrush>(color);
}

std::shared_ptr<BitmapBrush> DcRenderTarget::createBitmapBrush(int32_t width, int32_t height, const uint32_t* pixels,
                                                               int32_t pitch, int32_t alphaMode) {
    if (width <= 0 || height <= 0 || !pixels || pitch < width * 4) return nullptr;
    return std::make_shared<BitmapBrush>(width, height, pixels, pitch, alphaMode);
}

// ---- the factory -----------------------------------------------------------------------------------

RenderFactory::RenderFactory() {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) == 0) library_ = lib;
}

RenderFactory::~RenderFactory() {
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

std::unique_ptr<DcRenderTarget> RenderFactory::createDcRenderTarget(const RenderTargetProperties& p) {
    if (!ready() || p.pixelFormat != pixelFormatB8G8R8A8 ||
        (p.alphaMode != alphaModeIgnore && p.alphaMode != alphaModePremultiplied) || !(p.dpiX > 0) || !(p.dpiY > 0))
        return nullptr;
    return std::unique_ptr<DcRenderTarget>(new DcRenderTarget(*this, p));
}

std::shared_ptr<StrokeStyle> RenderFactory::createStrokeStyle(const StrokeStyleProperties& p) {
    return std::make_shared<StrokeStyle>(p);
}

}  // namespace trevix
