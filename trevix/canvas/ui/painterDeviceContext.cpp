#include "trevix/canvas/ui/painterDeviceContext.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPaintDevice>
#include <QRegion>
#include <cmath>

namespace trevix {

namespace {

QColor colourOf(uint32_t argb) { return QColor::fromRgba(argb); }

// Device points have pixel centres on whole numbers; the painter's pixel centres lie at + 0.5.
QPointF qp(const TcoP& p) { return QPointF(p.x + 0.5, p.y + 0.5); }

struct OutlineSink {
    QPainterPath* path;
    double x, y;  // the glyph origin on the device
    double m11, m12, m21, m22;  // glyph pixels (y upward, 26.6) -> device direction
    QPointF at(const FT_Vector* v) const {
        const double gx = v->x / 64.0, gy = -v->y / 64.0;  // glyph space, y downward
        return QPointF(x + gx * m11 + gy * m21, y + gx * m12 + gy * m22);
    }
};

int outlineMoveTo(const FT_Vector* to, void* user) {
    auto* s = static_cast<OutlineSink*>(user);
    s->path->closeSubpath();
    s->path->moveTo(s->at(to));
    return 0;
}
int outlineLineTo(const FT_Vector* to, void* user) {
    auto* s = static_cast<OutlineSink*>(user);
    s->path->lineTo(s->at(to));
    return 0;
}
int outlineConicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
    auto* s = static_cast<OutlineSink*>(user);
    s->path->quadTo(s->at(c), s->at(to));
    return 0;
}
int outlineCubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* s = static_cast<OutlineSink*>(user);
    s->path->cubicTo(s->at(c1), s->at(c2), s->at(to));
    return 0;
}

}  // namespace

TpainterDeviceContext::TpainterDeviceContext(QPaintDevice& device)
    : device_(device), painter_(std::make_unique<QPainter>()) {}

TpainterDeviceContext::~TpainterDeviceContext() { end(); }

bool TpainterDeviceContext::begin() {
    if (painter_->isActive()) return true;
    if (!painter_->begin(&device_)) return false;
    painter_->setRenderHint(QPainter::Antialiasing, true);
    return true;
}

void TpainterDeviceContext::end() {
    if (painter_->isActive()) painter_->end();
}

bool TpainterDeviceContext::isActive() const { return painter_->isActive(); }

DeviceCaps TpainterDeviceContext::deviceCaps() const {
    DeviceCaps c;
    c.horzRes = device_.width();
    c.vertRes = device_.height();
    c.horzSize = device_.widthMM();
    c.vertSize = device_.heightMM();
    c.logPixelsX = device_.logicalDpiX();
    c.logPixelsY = device_.logicalDpiY();
    return c;
}

bool TpainterDeviceContext::applyClip() {
    if (!painter_->isActive()) return false;
    std::vector<TRect> rects;
    if (!effectiveClip(rects)) {
        painter_->setClipping(false);
        return true;
    }
    if (rects.empty()) return false;
    QRegion region;
    for (const TRect& r : rects) region += QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    painter_->setClipRegion(region);
    return true;
}

void TpainterDeviceContext::fillDevicePolygons(const TcoPointMatrix& polygons, bool winding, uint32_t argb) {
    if ((argb >> 24) == 0 || !applyClip()) return;
    QPainterPath path;
    path.setFillRule(winding ? Qt::WindingFill : Qt::OddEvenFill);
    for (const TcoPointArray& p : polygons) {
        if (p.size() < 3) continue;
        QPolygonF q;
        for (const TcoP& v : p) q << qp(v);
        path.addPolygon(q);
        path.closeSubpath();
    }
    painter_->fillPath(path, colourOf(argb));
}

void TpainterDeviceContext::strokeDevicePolylines(const TcoPointMatrix& lines, const std::vector<bool>& closed,
                                                  const DevicePen& pen) {
    if ((pen.color >> 24) == 0 || !applyClip()) return;
    QPen p(colourOf(pen.color), pen.width);
    p.setCapStyle(pen.endcap == penEndcapFlat         ? Qt::FlatCap
                      : pen.endcap == penEndcapSquare ? Qt::SquareCap
                                                      : Qt::RoundCap);
    p.setJoinStyle(pen.join == penJoinMiter ? Qt::MiterJoin : pen.join == penJoinBevel ? Qt::BevelJoin : Qt::RoundJoin);
    painter_->setPen(p);
    painter_->setBrush(Qt::NoBrush);
    for (size_t i = 0; i < lines.size(); ++i) {
        QPolygonF q;
        for (const TcoP& v : lines[i]) q << qp(v);
        if (i < closed.size() && closed[i])
            painter_->drawPolygon(q);
        else
            painter_->drawPolyline(q);
    }
}

void TpainterDeviceContext::drawDeviceGlyphs(const GlyphRun& run) {
    if (!applyClip()) return;
    const double s = std::sqrt(std::fabs(run.m11 * run.m22 - run.m12 * run.m21));
    if (!(s > 1e-6) || !std::isfinite(s)) return;
    // The face at the device size; the outlines then only turn (and mirror) with the map.
    LogFont f = run.font;
    f.escapement = f.orientation = 0;
    f.width = 0;
    f.outPrecision = f.clipPrecision = f.quality = f.pitchAndFamily = 0;
    const int32_t h = f.height == 0 ? -defaultFontEmHeight : f.height;
    f.height = int32_t(std::lround(h * s));
    if (f.height == 0) f.height = h < 0 ? -1 : 1;
    FontInstance* fi = FontCache::instance().resolve(f);
    if (!fi) return;
    FT_Face face = fi->face();
    FT_Outline_Funcs funcs{outlineMoveTo, outlineLineTo, outlineConicTo, outlineCubicTo, 0, 0};
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (size_t i = 0; i < run.glyphs.size(); ++i) {
        if (FT_Load_Glyph(face, run.glyphs[i], FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) continue;
        if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) continue;
        const TcoP& p = run.positions[i];
        OutlineSink sink{&path,
                         run.origin.x + 0.5 + p.x * run.m11 + p.y * run.m21,
                         run.origin.y + 0.5 + p.x * run.m12 + p.y * run.m22,
                         run.m11 / s,
                         run.m12 / s,
                         run.m21 / s,
                         run.m22 / s};
        FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink);
        path.closeSubpath();
    }
    painter_->fillPath(path, colourOf(run.color));
}

void TpainterDeviceContext::drawDeviceImage(const ArgbImage& image, const TRect& source, const TcoP c[3]) {
    if (!applyClip()) return;
    const int32_t w = source.Right - source.Left, h = source.Bottom - source.Top;
    QImage img(reinterpret_cast<const uchar*>(image.pixels + ptrdiff_t(source.Top) * image.stride + source.Left), w, h,
               image.stride * 4, QImage::Format_ARGB32);
    // The unit square of the picture onto the parallelogram.
    const QTransform t((c[1].x - c[0].x) / w, (c[1].y - c[0].y) / w, (c[2].x - c[0].x) / h, (c[2].y - c[0].y) / h,
                       c[0].x + 0.5, c[0].y + 0.5);
    painter_->save();
    painter_->setTransform(t, false);
    painter_->drawImage(QPointF(0, 0), img);
    painter_->restore();
}

}  // namespace trevix
