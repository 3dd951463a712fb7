// TvxCanvas: the mapping from world to device and back, the clip and the drawing state.
#include "trevix/canvas/vxCanvas.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "trevix/canvas/objectHooks.h"
#include "trevix/foundation/vxMath.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vx2AT.h"

namespace trevix {

namespace {

// Rounds to the nearest integer, ties to even, at least 1 and within the int32 range.
int32_t roundedDeviceSize(double v) {
    const double r = std::nearbyint(v);
    if (!(r > 1)) return 1;
    return r < INT32_MAX ? static_cast<int32_t>(r) : INT32_MAX;
}

}  // namespace

TvxCanvas::TvxCanvas() {
    TvxCanvas::initState();
    clipRect = visibleRect;
    TvxCanvas::resetTextState();
    useExcludeRect = true;
}

TvxCanvas::~TvxCanvas() { TvxCanvas::doneState(); }

// ---- local transform ------------------------------------------------------------------------

void TvxCanvas::localizeAT(TObject* obj, int32_t purpose) {
    transform->push();
    localizeObjectAT(obj, *transform, TlocalizePurpose{purpose});
}

void TvxCanvas::restoreAT() { transform->pop(); }

// ---- device size and zoom -------------------------------------------------------------------

bool TvxCanvas::setDeviceSize(int32_t w, int32_t h) {
    bool ok = acceptsDeviceSize(w, h);
    if (ok) ok = resizeDevice(w, h);
    if (ok) {
        deviceWidth = w;
        deviceHeight = h;
    }
    return ok;
}

bool TvxCanvas::acceptsDeviceSize(int32_t, int32_t) { return true; }

bool TvxCanvas::resizeDevice(int32_t, int32_t) { return true; }

int32_t TvxCanvas::nominalWidthPx() const { return vxSys().toScreenPx(worldWidth); }

int32_t TvxCanvas::nominalHeightPx() const { return vxSys().toScreenPx(worldHeight); }

double TvxCanvas::zoom() const { return double(deviceWidth) / nominalWidthPx(); }

bool TvxCanvas::mapWorldRectAtZoom(const TcoRect& rect, double z) {
    // The nominal size is that of the new window.
    worldWidth = rect.right - rect.left;
    worldHeight = rect.top - rect.bottom;
    const int32_t w = roundedDeviceSize(nominalWidthPx() * z);
    const int32_t h = roundedDeviceSize(z * nominalHeightPx());
    return setWorldWindow(w, h, rect);
}

bool TvxCanvas::setWorldWindow(int32_t w, int32_t h, const TcoRect& rect) {
    // A window of no extent, or one not finite, maps nothing anywhere: it is refused and the
    // mapping stays as it was.
    const double width = rect.right - rect.left, height = rect.top - rect.bottom;
    if (!std::isfinite(rect.left) || !std::isfinite(rect.top) || !std::isnormal(width) || !std::isnormal(height))
        return false;
    worldLeft = rect.left;
    worldTop = rect.top;
    worldWidth = rect.right - rect.left;
    worldHeight = rect.top - rect.bottom;
    if (!setDeviceSize(std::max(w, 1), std::max(h, 1))) return false;
    updateScales();
    resetState();
    return true;
}

void TvxCanvas::updateScales() {
    scaleX = deviceWidth / worldWidth;
    scaleY = deviceHeight / worldHeight;
}

void TvxCanvas::updateView() {}

void TvxCanvas::getVisibleWorldRect(TcoRect& rect) const {
    deviceToWorld(visibleRect.Left, visibleRect.Top, rect.left, rect.top);
    deviceToWorld(visibleRect.Right + 1, visibleRect.Bottom + 1, rect.right, rect.bottom);
    rect.valid = true;
}

void TvxCanvas::getVisibleWorldRectExact(TcoRect& rect) const {
    deviceToWorld(visibleRect.Left, visibleRect.Top, rect.left, rect.top);
    deviceToWorld(visibleRect.Right, visibleRect.Bottom, rect.right, rect.bottom);
    rect.valid = true;
}

void TvxCanvas::getClipWorldRect(TcoRect& rect) const {
    deviceToWorld(clipRect.Left, clipRect.Top, rect.left, rect.top);
    deviceToWorld(clipRect.Right + 1, clipRect.Bottom + 1, rect.right, rect.bottom);
    rect.valid = true;
}

// ---- world to device ------------------------------------------------------------------------

bool TvxCanvas::mapsFinitely() const {
    const TM33& m = transform->matrix;
    for (double v :
         {m.m11, m.m12, m.m13, m.m21, m.m22, m.m23, m.m31, m.m32, m.m33, scaleX, scaleY, worldLeft, worldTop})
        if (!std::isfinite(v)) return false;
    return true;
}

// worldPointsToDeviceF repeats this arithmetic for whole arrays without calling it.
void TvxCanvas::worldToDeviceF(double x, double y, double& px, double& py) const {
    double tx = 0;
    double ty = 0;
    transform->transformXY(x, y, tx, ty);
    px = (tx - worldLeft) * scaleX - scrollX;
    py = (worldTop - ty) * scaleY - scrollY;
}

void TvxCanvas::worldToDevice(double x, double y, int32_t& px, int32_t& py) const {
    double tx = 0;
    double ty = 0;
    transform->transformXY(x, y, tx, ty);
    // The scroll offset goes after the rounding, so scrolling never moves a pixel edge.
    px = roundHalfUp((tx - worldLeft) * scaleX) - scrollX;
    py = roundHalfUp((worldTop - ty) * scaleY) - scrollY;
}

double TvxCanvas::worldLenToDeviceF(double len) const { return transform->scaleLength(len) * scaleX; }

int32_t TvxCanvas::worldLenToDevice(double len) const { return roundHalfUp(worldLenToDeviceF(len)); }

double TvxCanvas::worldLenMaxToDeviceF(double len) const { return transform->scaleLengthMax(len) * scaleX; }

int32_t TvxCanvas::worldLenMaxToDevice(double len) const { return roundHalfUp(worldLenMaxToDeviceF(len)); }

void TvxCanvas::getDeviceAT(T2AT& at) const {
    // Each step post-multiplies, so a world point passes them last-first.
    at.setIdentity();
    at.translate(-scrollX, -scrollY);
    at.scale(scaleX, scaleY);
    at.flipY(worldTop);
    if (worldLeft != 0) at.translate(-worldLeft, 0);
}

void TvxCanvas::applyInverseDeviceAT() {
    applyDeviceAT();
    TM33 inv;
    if (transform->inverse(inv)) transform->matrix = inv;
}

// ---- device to world ------------------------------------------------------------------------

void TvxCanvas::deviceToWorld(int32_t px, int32_t py, double& x, double& y) const {
    x = (double(px) + scrollX) * worldWidth / deviceWidth + worldLeft;
    y = worldTop - (double(py) + scrollY) * worldHeight / deviceHeight;
}

double TvxCanvas::deviceLenToWorld(int32_t len) const { return len * worldWidth / deviceWidth; }

void TvxCanvas::deviceToLocal(int32_t px, int32_t py, double& x, double& y) const {
    double wx = 0;
    double wy = 0;
    deviceToWorld(px, py, wx, wy);
    transform->inverseTransformXY(wx, wy, x, y);
}

double TvxCanvas::deviceLenToLocal(double len) const {
    return transform->unscaleLength(len * worldWidth / deviceWidth);
}

double TvxCanvas::deviceLenToLocalX(double len) const { return len * worldWidth / deviceWidth / transform->scaleX(); }

void TvxCanvas::deviceLenToLocalXY(double len, double& x, double& y) const {
    double sx = 1;
    double sy = 1;
    transform->scaleFactors(sx, sy);
    x = len * worldWidth / deviceWidth / sx;
    y = len * worldHeight / deviceHeight / sy;
}

double TvxCanvas::addDeviceLenToLocal(double v, double len) const {
    const double d = deviceLenToLocalX(std::fabs(len));
    return len >= 0 ? v + d : v - d;
}

// ---- rectangles and point arrays ------------------------------------------------------------

TRect TvxCanvas::worldRectToDevice(const TcoRect& rect) const {
    TRect r;
    worldToDevice(rect.left, rect.top, r.Left, r.Top);
    worldToDevice(rect.right, rect.bottom, r.Right, r.Bottom);
    if (r.Left > r.Right) std::swap(r.Left, r.Right);
    if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
    return r;
}

void TvxCanvas::worldRectCornersToDevice(const TcoRect& rect, TPoint corners[4]) const {
    worldToDevice(rect.left, rect.top, corners[0].X, corners[0].Y);
    worldToDevice(rect.right, rect.top, corners[1].X, corners[1].Y);
    worldToDevice(rect.right, rect.bottom, corners[2].X, corners[2].Y);
    worldToDevice(rect.left, rect.bottom, corners[3].X, corners[3].Y);
}

TRect TvxCanvas::worldRectBoundsToDevice(const TcoRect& rect) const {
    TPoint c[4];
    worldRectCornersToDevice(rect, c);
    TRect r{c[0].X, c[0].Y, c[0].X, c[0].Y};
    for (int i = 1; i < 4; ++i) {
        r.Left = std::min(r.Left, c[i].X);
        r.Right = std::max(r.Right, c[i].X);
        r.Top = std::min(r.Top, c[i].Y);
        r.Bottom = std::max(r.Bottom, c[i].Y);
    }
    return r;
}

bool TvxCanvas::mapsToAxisRect(const TcoRect& rect) const {
    TPoint c[4];
    worldRectCornersToDevice(rect, c);
    const bool sidesFirst = c[0].Y == c[1].Y && c[1].X == c[2].X && c[2].Y == c[3].Y && c[3].X == c[0].X;
    const bool upFirst = c[0].X == c[1].X && c[1].Y == c[2].Y && c[2].X == c[3].X && c[3].Y == c[0].Y;
    return sidesFirst || upFirst;
}

void TvxCanvas::ensureMinPixelSize(TRect& r, int32_t n) {
    const int64_t w = int64_t(r.Right) - r.Left + 1;
    if (w < n) {
        r.Left = int32_t(r.Left - (n - w) / 2);
        r.Right = r.Left + n - 1;
    }
    const int64_t h = int64_t(r.Bottom) - r.Top + 1;
    if (h < n) {
        r.Top = int32_t(r.Top - (n - h) / 2);
        r.Bottom = r.Top + n - 1;
    }
}

namespace {

// A device rectangle (right and bottom out) as the pixels it covers, at least n by n.
TRect coveredPixels(TRect r, int32_t n) {
    --r.Right;
    --r.Bottom;
    TvxCanvas::ensureMinPixelSize(r, n);
    return r;
}

}  // namespace

TRect TvxCanvas::worldRectToPixels(const TcoRect& rect, int32_t n) const {
    return coveredPixels(worldRectToDevice(rect), n);
}

TRect TvxCanvas::worldRectBoundsToPixels(const TcoRect& rect, int32_t n) const {
    return coveredPixels(worldRectBoundsToDevice(rect), n);
}

TpixPointArray TvxCanvas::worldPointsToDevice(const TcoPointArray& points) const {
    TpixPointArray out(points.size());
    for (size_t i = 0; i < points.size(); ++i) worldToDevice(points[i].x, points[i].y, out[i].X, out[i].Y);
    return out;
}

TcoPointArray TvxCanvas::worldPointsToDeviceF(const TcoPointArray& points) const {
    // worldToDeviceF's arithmetic, step for step, with the mapping read once: a long polyline pays
    // no calls a point.
    const TM33& m = transform->matrix;
    const double left = worldLeft, top = worldTop, sx = scaleX, sy = scaleY;
    const double dx = scrollX, dy = scrollY;
    TcoPointArray out(points.size());
    const TcoP* in = points.data();
    TcoP* o = out.data();
    for (size_t i = 0, n = points.size(); i < n; ++i) {
        const double x = in[i].x, y = in[i].y;
        const double tx = m.m11 * x + m.m12 * y + m.m13;
        const double ty = m.m21 * x + m.m22 * y + m.m23;
        o[i] = {(tx - left) * sx - dx, (top - ty) * sy - dy};
    }
    return out;
}

TcoPointArrayB4 TvxCanvas::worldPointsToPixelCentres(const TcoPointArray& points) const {
    TcoPointArrayB4 out(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        double x = 0;
        double y = 0;
        worldToDeviceF(points[i].x, points[i].y, x, y);
        out[i] = TcoPB4{float(x + 0.5), float(y + 0.5)};
    }
    return out;
}

// ---- pixel snapping -------------------------------------------------------------------------

void TvxCanvas::alignRectToPixels(const TcoRect& rect, TcoRect& result, bool) { result = rect; }

void TvxCanvas::snapRectToPixels(const TcoRect& rect, TcoRect& result, double offset) const {
    result = rect;
    if (!transform->isUniformScaleAbs()) return;
    // Moves one world coordinate so that its device image lands on roundHalfUp(d) - offset;
    // flip is -1 for y, whose device axis runs the other way.
    auto snap = [&](double world, double device, double flip) {
        const double e = roundHalfUp(device) - device - offset;
        const double move = deviceLenToLocal(std::fabs(e));
        return e >= 0 ? world + flip * move : world - flip * move;
    };
    double dx = 0;
    double dy = 0;
    worldToDeviceF(rect.left, rect.top, dx, dy);
    result.left = snap(rect.left, dx, 1);
    result.top = snap(rect.top, dy, -1);
    worldToDeviceF(rect.right, rect.bottom, dx, dy);
    result.right = snap(rect.right, dx, 1);
    result.bottom = snap(rect.bottom, dy, -1);
}

// ---- clip -----------------------------------------------------------------------------------

void TvxCanvas::pushClip(const TcoRect& worldRect, TRect& saved) {
    saved = clipRect;
    const TRect r = worldRectBoundsToPixels(worldRect, 1);
    // Pixel rectangles here include their right and bottom edges.
    TRect c{std::max(r.Left, visibleRect.Left), std::max(r.Top, visibleRect.Top), std::min(r.Right, visibleRect.Right),
            std::min(r.Bottom, visibleRect.Bottom)};
    if (c.Left > c.Right || c.Top > c.Bottom) c = TRect{0, 0, -1, -1};
    clipRect = c;
}

void TvxCanvas::resetClip() {
    updateView();
    clipRect = visibleRect;
}

bool TvxCanvas::clearlyOutsideClip(const TcoRect& worldRect) const {
    // The corners' device places before rounding: a pixel's rounding moves a place by at most
    // half a pixel, so a box more than a pixel beyond one side of the clip has all its rounded
    // corners beyond it. Places too far out for a pixel (where rounding saturates or the scroll
    // offset would wrap) are left to the rounded test.
    const TM33& m = transform->matrix;
    constexpr double far = 1e9;
    const auto near = [](double a, double b, double c, double d) {
        return std::fabs(a) < far && std::fabs(b) < far && std::fabs(c) < far && std::fabs(d) < far;
    };
    // The columns alone tell whether both corners lie left or right of the clip, the rows alone
    // whether both lie above or below it.
    const double sx0 = (m.m11 * worldRect.left + m.m12 * worldRect.top + m.m13 - worldLeft) * scaleX;
    const double sx1 = (m.m11 * worldRect.right + m.m12 * worldRect.bottom + m.m13 - worldLeft) * scaleX;
    const double x0 = sx0 - scrollX, x1 = sx1 - scrollX;
    if (near(sx0, sx1, x0, x1)) {
        const double left = clipRect.Left - 1.0, right = clipRect.Right + 1.0;
        if ((x0 < left && x1 < left) || (x0 > right && x1 > right)) return true;
    }
    const double sy0 = (worldTop - (m.m21 * worldRect.left + m.m22 * worldRect.top + m.m23)) * scaleY;
    const double sy1 = (worldTop - (m.m21 * worldRect.right + m.m22 * worldRect.bottom + m.m23)) * scaleY;
    const double y0 = sy0 - scrollY, y1 = sy1 - scrollY;
    if (!near(sy0, sy1, y0, y1)) return false;
    const double top = clipRect.Top - 1.0, bottom = clipRect.Bottom + 1.0;
    return (y0 < top && y1 < top) || (y0 > bottom && y1 > bottom);
}

bool TvxCanvas::clipMayTouch(const TcoRect& worldRect) const {
    TPoint c[4];
    const TM33& m = transform->matrix;
    if (m.m12 == 0 && m.m21 == 0 && std::isfinite(worldRect.left) && std::isfinite(worldRect.top) &&
        std::isfinite(worldRect.right) && std::isfinite(worldRect.bottom)) {
        // Without rotation or shear a corner's device column follows from its x alone and its
        // row from its y alone: two opposite corners give all four. (Most items asked about lie
        // outside the clip of a long doc.)
        if (clearlyOutsideClip(worldRect)) return false;
        worldToDevice(worldRect.left, worldRect.top, c[0].X, c[0].Y);
        worldToDevice(worldRect.right, worldRect.bottom, c[2].X, c[2].Y);
        c[1] = TPoint{c[2].X, c[0].Y};
        c[3] = TPoint{c[0].X, c[2].Y};
    } else {
        worldRectCornersToDevice(worldRect, c);
    }
    bool allLeft = true;
    bool allRight = true;
    bool someBelowTop = false;
    bool someAboveBottom = false;
    for (const TPoint& p : c) {
        allLeft = allLeft && p.X < clipRect.Left;
        allRight = allRight && p.X > clipRect.Right;
        someBelowTop = someBelowTop || p.Y >= clipRect.Top;
        someAboveBottom = someAboveBottom || p.Y <= clipRect.Bottom;
    }
    if (allLeft || allRight) return false;
    return someBelowTop && someAboveBottom;
}

// ---- reference lengths ----------------------------------------------------------------------

void TvxCanvas::setReferenceLength(double len) {
    referenceLength = len;
    referenceDeviceLength = worldLenToDeviceF(len);
}

double TvxCanvas::keptPixelLength() const {
    double d = worldLenToDeviceF(referenceLength);
    if (d == 0) d = 1;
    return referenceDeviceLength * referenceLength / d;
}

// ---- state ----------------------------------------------------------------------------------

void TvxCanvas::resetState() {
    transform->reset();
    penScale = 1.0;
    resetClip();
}

void TvxCanvas::initState() {
    transform = std::make_unique<T2AT>();
    penScale = 1.0;
    worldLeft = worldTop = worldWidth = worldHeight = 0;
    deviceWidth = deviceHeight = 0;
    scaleX = scaleY = 0;
    scrollX = scrollY = 0;
    visibleRect = TRect{0, 0, 0, 0};
}

void TvxCanvas::doneState() { transform.reset(); }

}  // namespace trevix
