#include "trevix/canvas/ui/vxWinScreen.h"

#include <QPoint>
#include <algorithm>
#include <cmath>
#include <vector>

#include "trevix/canvas/ui/vxScrollBox.h"
#include "trevix/canvas/ui/vxWindowCanvas.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/viewControl.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/gdi/vxDeviceText.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/geometry/vxCanvasHandOut.h"

namespace trevix {

namespace {

constexpr uint32_t patternBlue = 0xFF0000FF;
constexpr uint32_t patternWhite = 0xFFFFFFFF;

TcoRect makeRect(double left, double top, double right, double bottom) {
    return TcoRect{left, top, right, bottom, true};
}

QImage makePattern(int32_t w, int32_t h) {
    QImage image(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
    for (int32_t y = 0; y < image.height(); ++y)
        for (int32_t x = 0; x < image.width(); ++x) image.setPixel(x, y, ((x + y) & 1) ? patternWhite : patternBlue);
    return image;
}

// The pixels of a DIB canvas (rows of stride pixels); false for a canvas without pixels.
bool canvasPixels(TvxCanvas& canvas, const uint32_t*& pixels, int32_t& stride, int32_t& width, int32_t& height) {
    const auto* dib = dynamic_cast<const TwinDib*>(&canvas);
    if (!dib || !dib->pixels) return false;
    pixels = dib->pixels;
    stride = dib->width;
    width = dib->width;
    height = dib->height;
    return true;
}

// The world rectangle a canvas shows.
TcoRect wholeRectOf(const TvxCanvas& source) {
    return makeRect(source.worldLeft, source.worldTop, source.worldLeft + source.worldWidth,
                    source.worldTop - source.worldHeight);
}

}  // namespace

TwinScreen::TwinScreen(TvxScrollBox& view, TvxCanvas* buffer) : view_(&view), lclCanvas_(&view.windowCanvas()) {
    bufferCanvas = buffer;
    TwinScreen::resetTextState();
    mapWorldRectAtZoom(defaultDocWorldRect(), 1.0);
    caretShown_ = false;
}

TwinScreen::~TwinScreen() { TwinScreen::freeTextState(); }

void TwinScreen::notProvided(const char* name) { throw TvxException(std::string("TwinScreen.") + name); }

bool TwinScreen::isUprightUniform() const { return transform->isUniformScale(); }

// ---- size and view -----------------------------------------------------------------------------

bool TwinScreen::resizeDevice(int32_t w, int32_t h) {
    view_->setScrollExtent(w, h);
    return true;
}

// The visible part is kept in window pixels; its page position is the scroll offset that the
// world mapping subtracts.
void TwinScreen::updateView() {
    const int32_t x = view_->horzPosition();
    const int32_t y = view_->vertPosition();
    const int32_t cw = std::min(view_->horzRange(), view_->clientWidth());
    const int32_t ch = std::min(view_->vertRange(), view_->clientHeight());
    scrollX = x;
    scrollY = y;
    visibleRect = TRect{0, 0, std::max(0, cw - 1), std::max(0, ch - 1)};
}

void TwinScreen::resetState() {
    if (view_->hasWindow()) {
        DeviceContext& dc = lclCanvas_->measuringHandle();
        if (dc.mapMode() != mmText) dc.setMapMode(mmText);
        if (dc.windowOrg() != TPoint{0, 0}) dc.setWindowOrg(0, 0);
    }
    TvxCanvas::resetState();
}

// ---- fill ----------------------------------------------------------------------------------------

void TwinScreen::setFill(const TfillStyle& fill) { setFillColor(fill.color); }

void TwinScreen::setFillColor(Tcolor32 color) {
    lclCanvas_->brush.color = argbToColor(color);
    lclCanvas_->brush.style = TlclBrushStyle::bsSolid;
}

void TwinScreen::setFillColorMode(Tcolor32 color, uint8_t) { setFillColor(color); }

void TwinScreen::setFillRule(bool winding) {
    lclCanvas_->polyFillMode = winding ? TwindowCanvas::winding : TwindowCanvas::alternate;
}

void TwinScreen::setFillTexture(Tdib32Data*, double, double, double) { notProvided("setFillTexture"); }
void TwinScreen::setFillBounds(const TcoRect&, bool) { notProvided("setFillBounds"); }

// ---- pen -----------------------------------------------------------------------------------------

void TwinScreen::setPen(const TpenStyle& pen) {
    if (pen.kind == pkSolid)
        lclCanvas_->pen.style = TlclPenStyle::psSolid;
    else if (pen.kind == pkUnitPattern)  // the dotted selection frame
        lclCanvas_->pen.style = TlclPenStyle::psDashDotDot;
    lclCanvas_->pen.color = swapRedBlue(pen.color);
    setPenWidth(pen.width);
}

void TwinScreen::setPenColorWidth(Tcolor32 color, double width) {
    lclCanvas_->pen.style = TlclPenStyle::psSolid;
    lclCanvas_->pen.color = swapRedBlue(color);
    setPenWidth(width);
}

void TwinScreen::setPenDotted(Tcolor32 color, double) {
    lclCanvas_->pen.style = TlclPenStyle::psDot;
    lclCanvas_->pen.color = swapRedBlue(color);
    penWidth_ = 0;
    lclCanvas_->pen.width = 1;
}

void TwinScreen::setPenDashed(Tcolor32 color, double) {
    lclCanvas_->pen.style = TlclPenStyle::psDash;
    lclCanvas_->pen.color = swapRedBlue(color);
    penWidth_ = 0;
    lclCanvas_->pen.width = 1;
}

void TwinScreen::setPenInsideFrame(bool inside) {
    lclCanvas_->pen.style = inside ? TlclPenStyle::psInsideFrame : TlclPenStyle::psSolid;
}

bool TwinScreen::isPenVisible() {
    const TlclPen& p = lclCanvas_->pen;
    return p.style != TlclPenStyle::psClear && p.width != 0 && p.color != clNone;
}

double TwinScreen::penWidth() { return penWidth_; }

void TwinScreen::setPenWidth(double width) {
    penWidth_ = width;
    lclCanvas_->pen.width = worldLenToDevice(width);
}

void TwinScreen::setPenFillBounds(const TcoRect&, bool) { notProvided("setPenFillBounds"); }
void TwinScreen::setPenBlendMode(uint8_t) { notProvided("setPenBlendMode"); }
void TwinScreen::setPenEdgeMode(uint8_t) { notProvided("setPenEdgeMode"); }
void TwinScreen::setPenJoin(uint8_t) { notProvided("setPenJoin"); }
void TwinScreen::setPenCap(uint8_t) { notProvided("setPenCap"); }

// ---- font ------------------------------------------------------------------------------------------

void TwinScreen::setFont(const TvxFont& font, int32_t) {
    font.toLclFont(lclCanvas_->font);
    fontSize_ = font.getSize();
    lclCanvas_->fontHeight = -worldLenToDevice(fontSize_);
}

void TwinScreen::setFontColor(Tcolor32 color) { lclCanvas_->font.Color = swapRedBlue(color); }

// ---- lines -----------------------------------------------------------------------------------------

void TwinScreen::notXor(bool on) { lclCanvas_->pen.mode = on ? TlclPenMode::pmNotXor : TlclPenMode::pmCopy; }

void TwinScreen::line(double x1, double y1, double x2, double y2) {
    int32_t ax = 0, ay = 0, bx = 0, by = 0;
    worldToDevice(x1, y1, ax, ay);
    worldToDevice(x2, y2, bx, by);
    lclCanvas_->moveTo(ax, ay);
    lclCanvas_->lineTo(bx, by);
    // The window leaves the end pixel of a line out; a copied line includes it.
    if (lclCanvas_->pen.mode == TlclPenMode::pmCopy && lclCanvas_->pen.style != TlclPenStyle::psClear)
        lclCanvas_->setPixel(bx, by, lclCanvas_->pen.color);
}

void TwinScreen::hLine(double x1, double x2, double y) { line(x1, y, x2, y); }

void TwinScreen::vLine(double x, double y1, double y2) { line(x, y1, x, y2); }

void TwinScreen::devicePolyline(const TcoPointArray& points) {
    std::vector<QPoint> device(points.size());
    for (size_t i = 0; i < points.size(); ++i) worldToDevice(points[i].x, points[i].y, device[i].rx(), device[i].ry());
    lclCanvas_->polyline(device);
}

void TwinScreen::polyline(const TcoPointArray& points) { devicePolyline(points); }

void TwinScreen::lineMode(uint8_t, double x1, double y1, double x2, double y2) {
    notXor(true);
    line(x1, y1, x2, y2);
    notXor(false);
}

void TwinScreen::polylineMode(const TcoPointArray& points, uint8_t) {
    notXor(true);
    // A rubber line drawn there and back would invert its pixels twice and vanish.
    if (points.size() == 3 && std::fabs(points[0].x - points[2].x) < 1e-7 &&
        std::fabs(points[0].y - points[2].y) < 1e-7)
        devicePolyline(TcoPointArray(points.begin(), points.begin() + 2));
    else
        devicePolyline(points);
    notXor(false);
}

void TwinScreen::drawEllipsisMark(double, double, double, double) { notProvided("drawEllipsisMark"); }

void TwinScreen::strokeRectSides(bool left, bool top, bool right, bool bottom, const TcoRect& rect, bool,
                                 bool pixelWidth) {
    TlclPen& pen = lclCanvas_->pen;
    if (isUprightUniform() && pen.style == TlclPenStyle::psSolid) {
        const int32_t a = std::max(1, pen.width);
        const double w = pixelWidth ? deviceLenToLocal(a) : penWidth_;
        const TcoRect grown = makeRect(rect.left - w / 2, rect.top + w / 2, rect.right + w / 2, rect.bottom - w / 2);
        const TRect r = worldRectToDevice(grown);
        TlclBrush saved = lclCanvas_->brush;
        lclCanvas_->brush = TlclBrush{pen.color, TlclBrushStyle::bsSolid};
        if (left) lclCanvas_->fillRect(r.Left, r.Top, r.Left + a, r.Bottom);
        if (right) lclCanvas_->fillRect(r.Right - a, r.Top, r.Right, r.Bottom);
        if (top) lclCanvas_->fillRect(r.Left, r.Top, r.Right, r.Top + a);
        if (bottom) lclCanvas_->fillRect(r.Left, r.Bottom - a, r.Right, r.Bottom);
        lclCanvas_->brush = saved;
        return;
    }
    if (left) line(rect.left, rect.top, rect.left, rect.bottom);
    if (top) line(rect.left, rect.top, rect.right, rect.top);
    if (right) line(rect.right, rect.top, rect.right, rect.bottom);
    if (bottom) line(rect.left, rect.bottom, rect.right, rect.bottom);
}

// ---- rectangles ----------------------------------------------------------------------------------

TcoPointArray TwinScreen::corners(const TcoRect& rect) {
    return {TcoP{rect.left, rect.top}, TcoP{rect.right, rect.top}, TcoP{rect.right, rect.bottom},
            TcoP{rect.left, rect.bottom}};
}

void TwinScreen::drawRect(const TcoRect& rect) {
    if (isUprightUniform()) {
        const TRect r = worldRectToDevice(rect);
        lclCanvas_->rectangle(r.Left, r.Top, r.Right, r.Bottom);
        return;
    }
    drawPolygon(corners(rect));
}

void TwinScreen::fillRect(const TcoRect& rect) {
    if (isUprightUniform()) {
        const TRect r = worldRectToDevice(rect);
        lclCanvas_->fillRect(r.Left, r.Top, r.Right, r.Bottom);
        return;
    }
    fillPolygon(corners(rect));
}

void TwinScreen::invertRect(const TcoRect& rect) {
    restoreFromBuffer(rect);
    notXor(true);
    drawRect(rect);
    notXor(false);
}

void TwinScreen::tintRectFromBuffer(const TcoRect&) {}

void TwinScreen::clear(Tcolor32) {
    TcoRect visible;
    getVisibleWorldRect(visible);
    fillRect(visible);
}

void TwinScreen::strokeRect(const TcoRect& rect) {
    if (lclCanvas_->pen.style != TlclPenStyle::psDashDotDot) {
        TcoPointArray outline = corners(rect);
        outline.push_back(outline.front());
        polyline(outline);
        return;
    }
    // The selection frame: one-pixel strips of the blue and white patterns on the sides that
    // the clip leaves whole.
    const TRect r = worldRectToPixels(rect, 1);
    const TRect c{std::max(r.Left, clipRect.Left), std::max(r.Top, clipRect.Top), std::min(r.Right, clipRect.Right),
                  std::min(r.Bottom, clipRect.Bottom)};
    if (c.Left > c.Right || c.Top > c.Bottom) return;
    auto vertical = [&](int32_t x) {
        lclCanvas_->copyPixels(x, c.Top, reinterpret_cast<const uint32_t*>(vertPattern_.constBits()),
                               int32_t(vertPattern_.bytesPerLine() / 4), 0, 0, 1,
                               std::min(c.Bottom - c.Top + 1, vertPattern_.height()));
    };
    auto horizontal = [&](int32_t y) {
        lclCanvas_->copyPixels(c.Left, y, reinterpret_cast<const uint32_t*>(horzPattern_.constBits()),
                               int32_t(horzPattern_.bytesPerLine() / 4), 0, 0,
                               std::min(c.Right - c.Left + 1, horzPattern_.width()), 1);
    };
    if (c.Left == r.Left) vertical(r.Left);
    if (c.Right == r.Right) vertical(r.Right);
    if (c.Top == r.Top) horizontal(r.Top);
    if (c.Bottom == r.Bottom) horizontal(r.Bottom);
}

void TwinScreen::drawTripleFrame(const TcoRect&, Tcolor32, double, double, double, Tcolor32) {
    notProvided("drawTripleFrame");
}

void TwinScreen::strokeRectMode(const TcoRect& rect, uint8_t) {
    notXor(true);
    strokeRect(rect);
    notXor(false);
}

// ---- ellipses and polygons -------------------------------------------------------------------------

void TwinScreen::ellipseAt(const TcoRect& rect) {
    int32_t cx = 0, cy = 0;
    worldToDevice((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, cx, cy);
    const int32_t w = worldLenToDevice(std::fabs(rect.right - rect.left));
    const int32_t h = worldLenToDevice(std::fabs(rect.top - rect.bottom));
    const int32_t left = cx - w / 2;
    const int32_t top = cy - h / 2;
    lclCanvas_->ellipse(left, top, left + w, top + h);
}

void TwinScreen::drawEllipse(const TcoRect& rect) { ellipseAt(rect); }
void TwinScreen::drawCircle(double x, double y, double r) { ellipseAt(makeRect(x - r, y + r, x + r, y - r)); }
void TwinScreen::drawRing(const TcoRect& rect) { ellipseAt(rect); }
void TwinScreen::fillEllipse(const TcoRect& rect) { ellipseAt(rect); }
void TwinScreen::fillCircle(double x, double y, double r) { ellipseAt(makeRect(x - r, y + r, x + r, y - r)); }

void TwinScreen::fillEllipseXor(const TcoRect& rect) {
    notXor(true);
    fillEllipse(rect);
    notXor(false);
}

void TwinScreen::strokeEllipse(const TcoRect&) {}
void TwinScreen::strokeCircle(double, double, double) {}

void TwinScreen::drawPolygon(const TcoPointArray& points) {
    std::vector<QPoint> device(points.size());
    for (size_t i = 0; i < points.size(); ++i) worldToDevice(points[i].x, points[i].y, device[i].rx(), device[i].ry());
    lclCanvas_->polygon(device);
}

void TwinScreen::fillPolygon(const TcoPointArray& points) {
    const TlclPenStyle saved = lclCanvas_->pen.style;
    lclCanvas_->pen.style = TlclPenStyle::psClear;
    drawPolygon(points);
    lclCanvas_->pen.style = saved;
}

void TwinScreen::strokePolygon(const TcoPointArray& points) {
    if (points.empty()) return;
    polyline(points);
    line(points.front().x, points.front().y, points.back().x, points.back().y);
}

void TwinScreen::strokePolygonMode(const TcoPointArray& points, uint8_t mode) {
    if (points.empty()) return;
    polylineMode(points, mode);
    lineMode(mode, points.front().x, points.front().y, points.back().x, points.back().y);
}

void TwinScreen::drawPolyPolygon(const TcoPointMatrix&) {}
void TwinScreen::fillPolyPolygon(const TcoPointMatrix&) {}

void TwinScreen::strokePolyPolygon(const TcoPointMatrix& contours) {
    for (const TcoPointArray& c : contours) strokePolygon(c);
}

void TwinScreen::strokePolyPolygonXor(const TcoPointMatrix& contours) {
    for (const TcoPointArray& c : contours) strokePolygonMode(c, 0);
}

// ---- text ------------------------------------------------------------------------------------------

void TwinScreen::textOut(const char16_t* text, int32_t length, double x, double y) {
    const bool noSplit = noSplitText;
    noSplitText = false;
    if (!text || length <= 0) return;
    DeviceContext& dc = lclCanvas_->handle();
    TtextOutRec rec;
    rec.text = text;
    rec.count = length;
    worldToDeviceF(x, y, rec.x, rec.y);
    rec.baseline = true;  // the position is the baseline, as on the DIB canvas
    rec.clipRect = &clipRect;
    textOutRuns(dc, rec, noSplit);
    dc.flush();
    view_->showWindowRect(
        QRect(clipRect.Left, clipRect.Top, clipRect.Right - clipRect.Left + 1, clipRect.Bottom - clipRect.Top + 1));
}

void TwinScreen::textExtent(double& width, double& height, const char16_t* text, int32_t length) {
    if (std::abs(lclCanvas_->fontHeight) <= 5) {
        textExtentRef(width, height, text, length);
        return;
    }
    DeviceContext& dc = setTextUnderline(lclCanvas_->measuringHandle(), false);
    TtextSize size;
    textExtentRuns(dc, text, length, size);
    width = deviceLenToLocal(size.width);
    height = deviceLenToLocal(size.height);
}

double TwinScreen::textWidth(const char16_t* text, int32_t length) {
    double w = 0;
    double h = 0;
    textExtent(w, h, text, length);
    return w;
}

void TwinScreen::textExtentRef(double& width, double& height, const char16_t* text, int32_t length) {
    const int32_t saved = lclCanvas_->fontHeight;
    lclCanvas_->fontHeight = -200;
    TtextSize size;
    textExtentRuns(lclCanvas_->measuringHandle(), text, length, size);
    lclCanvas_->fontHeight = saved;
    width = size.width * fontSize_ / 200;
    height = size.height * fontSize_ / 200;
}

void TwinScreen::resetTextState() {
    TvxCanvas::resetTextState();
    horzPattern_ = makePattern(view_->screenWidth(), 1);
    vertPattern_ = makePattern(1, view_->screenHeight());
    penWidth_ = 0;
}

void TwinScreen::freeTextState() {
    horzPattern_ = QImage();
    vertPattern_ = QImage();
}

// ---- canvases and images ---------------------------------------------------------------------------

void TwinScreen::blitWholeCanvas(TvxCanvas& source) {
    const TcoRect whole = wholeRectOf(source);
    blitCanvas(whole, source, whole.left, whole.top);
}

void TwinScreen::showWholeCanvas(TvxCanvas& source) {
    const TcoRect whole = wholeRectOf(source);
    Tblit b;
    if (!blitOf(whole, source, whole.left, whole.top, b)) return;
    const auto* dib = dynamic_cast<const TwinDib*>(&source);
    if (b.dx == 0 && b.dy == 0 && dib &&
        lclCanvas_->showPixels(b.pixels, b.stride, b.sx, b.sy, b.width, b.height, dib->pixelOwner())) {
        // From now on whoever takes a DIB as the current canvas makes it move off shown pixels first.
        setCanvasHandOutHook([](TvxCanvasBase& canvas) {
            if (auto* shown = dynamic_cast<TwinDib*>(&canvas)) shown->ownPixels(true);
        });
        return;
    }
    lclCanvas_->copyPixels(b.dx, b.dy, b.pixels, b.stride, b.sx, b.sy, b.width, b.height);
}

void TwinScreen::blitCanvas(const TcoRect& rect, TvxCanvas& source, double x, double y) {
    Tblit b;
    if (blitOf(rect, source, x, y, b))
        lclCanvas_->copyPixels(b.dx, b.dy, b.pixels, b.stride, b.sx, b.sy, b.width, b.height);
}

bool TwinScreen::blitOf(const TcoRect& rect, TvxCanvas& source, double x, double y, Tblit& b) {
    const TcoRect target = makeRect(x, y, x + (rect.right - rect.left), y - (rect.top - rect.bottom));
    TRect d = worldRectToPixels(target, 2);
    d = TRect{std::max(d.Left, clipRect.Left), std::max(d.Top, clipRect.Top), std::min(d.Right, clipRect.Right),
              std::min(d.Bottom, clipRect.Bottom)};
    TRect s = source.worldRectToPixels(rect, 2);
    s = TRect{std::max(s.Left, source.clipRect.Left), std::max(s.Top, source.clipRect.Top),
              std::min(s.Right, source.clipRect.Right), std::min(s.Bottom, source.clipRect.Bottom)};
    const int32_t w = d.Right - d.Left + 1;
    const int32_t h = d.Bottom - d.Top + 1;
    if (w <= 0 || h <= 0) return false;
    const uint32_t* pixels = nullptr;
    int32_t stride = 0;
    int32_t sourceWidth = 0;
    int32_t sourceHeight = 0;
    if (!canvasPixels(source, pixels, stride, sourceWidth, sourceHeight)) return false;
    // The source rectangle is read where it lies inside the source's pixels.
    int32_t sx = s.Left, sy = s.Top, dx = d.Left, dy = d.Top, cw = w, chh = h;
    clipCopyStart(sx, dx, cw);
    clipCopyStart(sy, dy, chh);
    cw = std::min(cw, sourceWidth - sx);
    chh = std::min(chh, sourceHeight - sy);
    if (cw <= 0 || chh <= 0) return false;
    b = Tblit{pixels, stride, sx, sy, dx, dy, cw, chh};
    return true;
}

void TwinScreen::blitCanvasTransformed(const TcoRect&, TvxCanvas&) { notProvided("blitCanvasTransformed"); }
void TwinScreen::drawSvgImage(TObject&, const TcoRect&) { notProvided("drawSvgImage"); }
void TwinScreen::drawMetafile(TObject&, const TcoRect&, bool) { notProvided("drawMetafile"); }
void TwinScreen::drawPixelArray(const Tcolor32*, int32_t, int32_t, const TcoRect&) { notProvided("drawPixelArray"); }
void TwinScreen::drawBitmap(Tdib32Data&, const TcoRect&) { notProvided("drawBitmap"); }
void TwinScreen::drawBitmapAt(Tdib32Data&, double, double) { notProvided("drawBitmapAt"); }
void TwinScreen::drawDib32(Tdib32Data&, const TcoRect&) { notProvided("drawDib32"); }

// ---- caret -----------------------------------------------------------------------------------------

void TwinScreen::createCaret(double x, double y, double width, double height) {
    int32_t px = 0, py = 0;
    worldToDevice(x, y, px, py);
    const int32_t w = width < 0 ? 2 : worldLenToDevice(width);
    const int32_t h = worldLenToDevice(height);
    view_->caretActive = true;
    view_->caretRect = QRect(px, py, w, h);
    caretShown_ = true;
    if (!view_->focusLost) {
        view_->createSystemCaret(w, h);
        view_->setSystemCaretPos(px, py);
    }
}

void TwinScreen::showCaretAfterPaint() {
    if (caretShown_ && !view_->focusLost) view_->showSystemCaret();
    caretShown_ = false;
}

void TwinScreen::destroyCaret() {
    view_->caretActive = false;
    caretShown_ = false;
    if (!view_->focusLost) view_->destroySystemCaret();
}

}  // namespace trevix
