#include "trevix/canvas/ui/vxWindowCanvas.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "trevix/canvas/ui/vxScrollBox.h"
#include "trevix/foundation/vxUnicode.h"

namespace trevix {

namespace {

// One row of pixels made opaque on the way; four at a step where SSE2 is there (every x86-64).
void copyRowOpaque(const uint32_t* __restrict from, uint32_t* __restrict to, int32_t width) {
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(int32_t(0xFF000000u));
    for (; i + 4 <= width; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_or_si128(p, alpha));
    }
#endif
    for (; i < width; ++i) to[i] = from[i] | 0xFF000000u;
}

}  // namespace

void clipCopyStart(int32_t& start, int32_t& other, int32_t& size) {
    if (start >= 0) return;
    other -= start;
    size += start;
    start = 0;
}

void copyPixelsOpaque(const uint32_t* from, int32_t fromStride, uint32_t* to, int32_t toStride, int32_t width,
                      int32_t height) {
    for (int32_t row = 0; row < height; ++row)
        copyRowOpaque(from + int64_t(row) * fromStride, to + int64_t(row) * toStride, width);
}

namespace {

Qt::PenStyle qtPenStyle(TlclPenStyle s) {
    switch (s) {
        case TlclPenStyle::psDash: return Qt::DashLine;
        case TlclPenStyle::psDot: return Qt::DotLine;
        case TlclPenStyle::psDashDot: return Qt::DashDotLine;
        case TlclPenStyle::psDashDotDot: return Qt::DashDotDotLine;
        case TlclPenStyle::psClear: return Qt::NoPen;
        default: return Qt::SolidLine;
    }
}

QRect boundsOf(const std::vector<QPoint>& points) {
    QRect r;
    for (const QPoint& p : points) r |= QRect(p, QSize(1, 1));
    return r;
}

}  // namespace

class TwindowCanvas::Paint {
public:
    Paint(TwindowCanvas& canvas, bool withBrush) : canvas_(canvas), painter_(&canvas.window_.windowImage()) {
        painter_.setRenderHint(QPainter::Antialiasing, false);
        if (canvas.pen.mode == TlclPenMode::pmNotXor)
            painter_.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        if (canvas.penDraws()) {
            QPen pen(QColor::fromRgb(rgbOf(canvas.pen.color)));
            pen.setWidth(canvas.pen.width <= 1 ? 0 : canvas.pen.width);  // 0: one pixel at any scale
            pen.setStyle(qtPenStyle(canvas.pen.style));
            // Flat ends leave the end pixel of a line out, as window lines do.
            pen.setCapStyle(Qt::FlatCap);
            pen.setJoinStyle(Qt::MiterJoin);
            painter_.setPen(pen);
        } else {
            painter_.setPen(Qt::NoPen);
        }
        if (withBrush && canvas.brushPaints())
            painter_.setBrush(QColor::fromRgb(rgbOf(canvas.brush.color)));
        else
            painter_.setBrush(Qt::NoBrush);
    }
    ~Paint() {
        painter_.end();
        if (!area_.isEmpty()) canvas_.window_.showWindowRect(area_);
    }
    Paint(const Paint&) = delete;
    Paint& operator=(const Paint&) = delete;

    QPainter& painter() { return painter_; }
    // The area a shape of these bounds may have changed, the pen's width around it.
    void touched(const QRect& bounds) {
        const int32_t w = std::max(1, canvas_.pen.width);
        area_ |= bounds.adjusted(-w, -w, w, w);
    }

private:
    TwindowCanvas& canvas_;
    QPainter painter_;
    QRect area_;
};

TwindowCanvas::TwindowCanvas(TvxScrollBox& window) : window_(window), dc_(std::make_unique<DeviceContext>()) {}

TwindowCanvas::~TwindowCanvas() = default;

uint32_t TwindowCanvas::rgbOf(TColor c) { return colorToArgb(c == clNone ? clBlack : c) | 0xFF000000u; }

bool TwindowCanvas::penDraws() const { return pen.style != TlclPenStyle::psClear && pen.color != clNone; }

bool TwindowCanvas::brushPaints() const { return brush.style != TlclBrushStyle::bsClear && brush.color != clNone; }

DeviceContext& TwindowCanvas::handle() { return handleOn(window_.windowImage()); }

DeviceContext& TwindowCanvas::measuringHandle() {
    if (scratch_.isNull()) scratch_ = QImage(1, 1, QImage::Format_RGB32);
    return handleOn(scratch_);
}

DeviceContext& TwindowCanvas::handleOn(QImage& image) {
    TdibPixels target;
    target.pixels = reinterpret_cast<uint32_t*>(image.bits());
    target.width = image.width();
    target.height = image.height();
    target.stride = int32_t(image.bytesPerLine() / 4);
    dc_->setTarget(target);
    LogFont lf;
    lf.height = fontHeight;
    lf.weight = (font.Style & fsBold) ? fontWeightBold : fontWeightNormal;
    lf.italic = (font.Style & fsItalic) != 0;
    lf.underline = (font.Style & fsUnderline) != 0;
    lf.strikeOut = (font.Style & fsStrikeOut) != 0;
    lf.charSet = font.CharSet;
    std::u16string face = unicodeCharsToWide(utf8ToUnicodeChars(font.Name));
    if (face.size() > 31) face.resize(31);
    lf.faceName = face;
    dc_->selectFont(lf);
    dc_->setTextColor(rgbOf(font.Color));
    dc_->setBkMode(bkTransparent);
    return *dc_;
}

void TwindowCanvas::moveTo(int32_t x, int32_t y) { position_ = QPoint(x, y); }

void TwindowCanvas::lineTo(int32_t x, int32_t y) {
    const QPoint to(x, y);
    if (penDraws()) {
        Paint paint(*this, false);
        paint.painter().drawLine(position_, to);
        paint.touched(QRect(position_, to).normalized());
    }
    position_ = to;
}

void TwindowCanvas::setPixel(int32_t x, int32_t y, TColor color) {
    QImage& image = window_.windowImage();
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
    image.setPixel(x, y, rgbOf(color));
    window_.showWindowRect(QRect(x, y, 1, 1));
}

TColor TwindowCanvas::pixel(int32_t x, int32_t y) {
    QImage& image = window_.windowImage();
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return clNone;
    return argbToColor(image.pixel(x, y));
}

void TwindowCanvas::polyline(const std::vector<QPoint>& points) {
    if (points.size() < 2 || !penDraws()) return;
    Paint paint(*this, false);
    paint.painter().drawPolyline(points.data(), int(points.size()));
    paint.touched(boundsOf(points));
}

void TwindowCanvas::polygon(const std::vector<QPoint>& points) {
    if (points.size() < 2) return;
    Paint paint(*this, true);
    paint.painter().drawPolygon(points.data(), int(points.size()),
                                polyFillMode == winding ? Qt::WindingFill : Qt::OddEvenFill);
    paint.touched(boundsOf(points));
}

void TwindowCanvas::rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (right <= left || bottom <= top) return;
    Paint paint(*this, true);
    QRect r(left, top, right - left - 1, bottom - top - 1);  // Qt's outline covers the far edge too
    if (pen.style == TlclPenStyle::psInsideFrame && pen.width > 1)
        r.adjust(pen.width / 2, pen.width / 2, -(pen.width / 2), -(pen.width / 2));
    paint.painter().drawRect(r);
    paint.touched(QRect(left, top, right - left, bottom - top));
}

void TwindowCanvas::ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (right <= left || bottom <= top) return;
    Paint paint(*this, true);
    paint.painter().drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
    paint.touched(QRect(left, top, right - left, bottom - top));
}

void TwindowCanvas::fillRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (right <= left || bottom <= top || !brushPaints()) return;
    const QRect r(left, top, right - left, bottom - top);
    {
        QPainter p(&window_.windowImage());
        p.fillRect(r, QColor::fromRgb(rgbOf(brush.color)));
    }
    window_.showWindowRect(r);
}

void TwindowCanvas::copyPixels(int32_t x, int32_t y, const uint32_t* pixels, int32_t stride, int32_t sourceX,
                               int32_t sourceY, int32_t width, int32_t height) {
    QImage& image = window_.windowImage();
    // Clip the destination to the image and move the source with it.
    clipCopyStart(x, sourceX, width);
    clipCopyStart(y, sourceY, height);
    width = std::min(width, image.width() - x);
    height = std::min(height, image.height() - y);
    if (width <= 0 || height <= 0 || !pixels) return;
    // The image is detached once, not for every row.
    auto* bits = reinterpret_cast<uint32_t*>(image.bits());
    const int32_t imageStride = int32_t(image.bytesPerLine() / 4);
    copyPixelsOpaque(pixels + int64_t(sourceY) * stride + sourceX, stride, bits + int64_t(y) * imageStride + x,
                     imageStride, width, height);
    window_.showWindowRect(QRect(x, y, width, height));
}

bool TwindowCanvas::showPixels(const uint32_t* pixels, int32_t stride, int32_t sourceX, int32_t sourceY, int32_t width,
                               int32_t height, std::shared_ptr<const void> owner) {
    const int32_t w = std::max(1, window_.clientWidth()), h = std::max(1, window_.clientHeight());
    if (!pixels || !owner || sourceX < 0 || sourceY < 0 || width < w || height < h) return false;
    window_.showLentPixels(pixels + int64_t(sourceY) * stride + sourceX, stride, w, h, std::move(owner));
    window_.showWindowRect(QRect(0, 0, w, h));
    return true;
}

}  // namespace trevix
