#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/geometry/vxCanvasHandOut.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "trevix/foundation/vxMath.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/geometry/vxPointList.h"

namespace trevix {

namespace {

// Drawing runs on the GUI thread only.
TvxCanvasBase* currentCanvas = nullptr;

// Stands in for the current canvas while none is set: one world unit is one pixel.
class TunitCanvas final : public TvxCanvasBase {
public:
    double pixelsPerUnit() const override { return 1.0; }
    double worldLenMaxToDeviceF(double len) const override { return len; }
};

const TunitCanvas unitCanvas;

constexpr double twoPi = 2 * std::numbers::pi;

// Far more pieces than any device can show; it only keeps an arc of absurd device size (a
// damaged radius, an extreme zoom) from exhausting memory.
constexpr int32_t maxArcPieces = 1 << 16;

// The cosines and sines of the angles start + k * step, k = 0 .. n, of the arcs drawn last: the
// corners of the many rounded rectangles of one look (caption rows, frames) repeat them. A few
// arcs of up to 64 pieces are kept, the oldest making room.
class TarcAngles {
public:
    struct TcosSin {
        double c, s;
    };
    const TcosSin* find(double start, double step, int32_t n) {
        if (n > maxKept) return nullptr;
        for (Tentry& e : entries_)
            if (e.n == n && e.start == start && e.step == step) return e.values;
        Tentry& e = entries_[next_];
        next_ = (next_ + 1) % kept;
        e.start = start;
        e.step = step;
        e.n = n;
        for (int32_t k = 0; k <= n; ++k) {
            const double a = start + k * step;
            e.values[k] = {std::cos(a), std::sin(a)};
        }
        return e.values;
    }

private:
    static constexpr int32_t maxKept = 64;
    static constexpr size_t kept = 8;
    struct Tentry {
        double start = 0, step = 0;
        int32_t n = -1;
        TcosSin values[maxKept + 1];
    };
    Tentry entries_[kept];
    size_t next_ = 0;
};

TcanvasHandOutHook handOutHook = nullptr;

}  // namespace

void setCanvasHandOutHook(TcanvasHandOutHook hook) { handOutHook = hook; }

TvxCanvasBase* vxCurrentCanvas() {
    if (currentCanvas && handOutHook) handOutHook(*currentCanvas);
    return currentCanvas;
}

TvxCanvasBase* setVxCurrentCanvas(TvxCanvasBase* canvas) {
    TvxCanvasBase* previous = currentCanvas;
    currentCanvas = canvas;
    return previous;
}

const TvxCanvasBase& currentCanvasOrUnit() {
    if (currentCanvas) return *currentCanvas;
    return unitCanvas;
}

double currentPixelsPerUnit() { return currentCanvas ? currentCanvas->pixelsPerUnit() : 1.0; }

double currentMaxPixelsPerUnit() { return currentCanvas ? currentCanvas->worldLenMaxToDeviceF(1.0) : 1.0; }

int32_t TvxCanvasBase::worldLenToDevice(double len) const { return roundHalfUp(len * pixelsPerUnit()); }

double TvxCanvasBase::deviceLenToLocal(double len) const { return len / pixelsPerUnit(); }

TvxCanvasBase::TarcScale TvxCanvasBase::arcScale() const { return TarcScale{pixelsPerUnit(), deviceLenToLocal(2)}; }

TvxCanvasBase::TarcPieces TvxCanvasBase::arcPieces(double rx, double ry, double start, double end, bool ccw) const {
    TarcScale scale = arcScale();
    return arcPieces(rx, ry, start, end, ccw, scale);
}

TvxCanvasBase::TarcPieces TvxCanvasBase::arcPieces(double rx, double ry, double start, double end, bool ccw,
                                                   TarcScale& scale) const {
    TarcPieces a;
    if (!(rx >= 1e-7) || !(ry >= 1e-7) || !std::isfinite(rx) || !std::isfinite(ry) || !std::isfinite(start) ||
        !std::isfinite(end) || !std::isfinite(scale.pixelsPerUnit))
        return a;
    if (end < start) {
        // Raise the end by whole turns; computing the count first keeps huge gaps from looping long.
        end += std::floor((start - end) / twoPi) * twoPi;
        while (end < start) end += twoPi;
    }
    double sweep = end - start;
    if (!ccw) sweep = twoPi - sweep;

    const double devLen = nearlyEqual(rx, ry) ? sweep * 0.35 * rx : sweep * ((rx + ry) * 0.15 * 0.5);
    int32_t n = maxArcPieces;
    if (devLen * scale.pixelsPerUnit < maxArcPieces) {
        if (!(devLen == scale.lastLength)) {
            scale.lastLength = devLen;
            scale.lastPixels = worldLenToDevice(devLen);
        }
        n = scale.lastPixels;
    }
    n = std::clamp(n, 0, maxArcPieces);
    if (n < 10)
        n += 3;
    else if (n < 20)
        n += 5;
    if (edgeOnlyMode) n += 40;
    a.n = n;
    a.start = start;
    a.step = ccw ? sweep / n : -sweep / n;
    a.spacing = scale.spacing;
    return a;
}

void TvxCanvasBase::appendArc(TPs& points, const TcoP& centre, double rx, double ry, double start, double end,
                              bool ccw) const {
    appendArcPieces(points, centre, rx, ry, arcPieces(rx, ry, start, end, ccw));
}

void TvxCanvasBase::appendArcPieces(TPs& points, const TcoP& centre, double rx, double ry, const TarcPieces& a) {
    if (a.n < 0) {
        points.addPoint(centre);
        return;
    }
    const int32_t n = a.n;
    const double start = a.start, step = a.step, d = a.spacing;
    const int32_t before = points.count();
    // Room for every point at once; setting the growth back to 0 trims what was not used.
    points.setDelta(n + 1);
    thread_local TarcAngles angles;
    const TarcAngles::TcosSin* cs = angles.find(start, step, n);
    TcoP last{};
    for (int32_t k = 0; k <= n; ++k) {
        TcoP p;
        if (cs) {
            p = {centre.x + rx * cs[k].c, centre.y + ry * cs[k].s};
        } else {
            const double a = start + k * step;
            p = {centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)};
        }
        if (k > 0 && k < n) {
            const double dx = std::fabs(p.x - last.x);
            const double dy = std::fabs(p.y - last.y);
            if (dx <= d && dy <= d && dx + dy <= d) continue;
        }
        points.addPoint(p);
        last = p;
    }
    if (points.count() == before) points.addPoint(centre);
    points.setDelta(0);
}

void TvxCanvasBase::appendCornerArc(TPs& points, int32_t cornerCode, bool ccw, double rx, double ry,
                                    const TcoP& corner) const {
    TcoP c;
    TarcScale scale = arcScale();
    const TarcPieces a = cornerArcPieces(cornerCode, ccw, rx, ry, corner, c, scale);
    if (cornerCode >= 4 && cornerCode <= 7) appendArcPieces(points, c, rx, ry, a);
}

TvxCanvasBase::TarcPieces TvxCanvasBase::cornerArcPieces(int32_t cornerCode, bool ccw, double rx, double ry,
                                                         const TcoP& corner, TcoP& c, TarcScale& scale) const {
    constexpr double pi = std::numbers::pi;
    double a0 = 0;
    switch (cornerCode) {
        case 4:
            c = {corner.x + rx, corner.y - ry};
            a0 = pi / 2;
            break;  // top-left
        case 5:
            c = {corner.x - rx, corner.y - ry};
            a0 = 0;
            break;  // top-right
        case 6:
            c = {corner.x + rx, corner.y + ry};
            a0 = pi;
            break;  // bottom-left
        case 7:
            c = {corner.x - rx, corner.y + ry};
            a0 = 3 * pi / 2;
            break;  // bottom-right
        default: return {};
    }
    const double a1 = a0 + pi / 2;
    return ccw ? arcPieces(rx, ry, a0, a1, true, scale) : arcPieces(rx, ry, a1, a0, false, scale);
}

void TvxCanvasBase::appendCornerArcRadii(TPs& points, int32_t cornerCode, bool ccw, const TcornerRadii& radii,
                                         const TcoP& corner) const {
    double rx = 0;
    double ry = 0;
    getCornerRadius(radii, cornerCode, rx, ry);
    appendCornerArc(points, cornerCode, ccw, rx, ry, corner);
}

}  // namespace trevix
