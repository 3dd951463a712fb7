#include "trevix/charts/vxChDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxResample.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/geometry/vxCurvePath.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/vorxcall/vxVorxCall.h"

namespace trevix {

TchBarRec::TchBarRec() = default;
TchBarRec::~TchBarRec() = default;
TchPicRec::TchPicRec() = default;
TchPicRec::~TchPicRec() = default;

TcoPointArray slicePoints(const TcoPointArray& pts, int32_t start, int32_t count) {
    if (start < 0 || count <= 0 || start >= static_cast<int32_t>(pts.size())) return {};
    const int32_t end = std::min<int32_t>(start + count, static_cast<int32_t>(pts.size()));
    return TcoPointArray(pts.begin() + start, pts.begin() + end);
}

TchRunRec initRun(const TcoPointArray& points) {
    TchRunRec r;
    r.points = &points;
    r.start = points.empty() ? -1 : 0;
    r.count = static_cast<int32_t>(points.size());
    return r;
}

namespace {

bool samePt(const TcoP& a, const TcoP& b) { return a.x == b.x && a.y == b.y; }

vorxHandle handleOf(uintptr_t h) { return reinterpret_cast<vorxHandle>(h); }
}  // namespace

void barOutline(const TcoRect& whole, const TcoRect& visible, TcurvePath& path) {
    // The sides of the visible rectangle in order left, top, right, bottom; a side is drawn
    // where it lies on the whole bar's edge.
    const bool side[4] = {visible.left == whole.left, visible.top == whole.top, visible.right == whole.right,
                          visible.bottom == whole.bottom};
    const TcoP corner[4] = {{visible.left, visible.bottom},
                            {visible.left, visible.top},
                            {visible.right, visible.top},
                            {visible.right, visible.bottom}};
    if (side[0] && side[1] && side[2] && side[3]) {
        path.addRect(visible, false);
        return;
    }
    // Start after a cut side, so that each run of drawn sides is one open figure.
    int first = 0;
    while (side[first]) ++first;
    bool open = false;
    for (int k = 1; k <= 4; ++k) {
        const int s = (first + k) % 4;
        if (!side[s]) {
            open = false;
            continue;
        }
        if (!open) path.moveTo(corner[s]);
        path.lineTo(corner[(s + 1) % 4]);
        open = true;
    }
}

TcoPointArray piePoints(double startAngle, double sweep, const TcoRect& r) {
    const TcoP c{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    const double rx = (r.right - r.left) / 2, ry = (r.top - r.bottom) / 2;
    const int32_t n = std::max<int32_t>(2, static_cast<int32_t>(std::ceil(std::fabs(sweep) / (M_PI / 90))) + 1);
    TcoPointArray pts;
    pts.reserve(size_t(n) + 1);
    pts.push_back(c);
    for (int32_t i = 0; i < n; ++i) {
        const double a = startAngle + sweep * i / (n - 1);
        pts.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
    }
    return pts;
}

// ---- base --------------------------------------------------------------------------------------

TchDrawer::TchDrawer(const TcoRect& clip) : clipRect(clip) {}

TchDrawer::~TchDrawer() {
    if (sceneCfg) sceneCfg_destroy(handleOf(sceneCfg));
    if (offscreenWindow) offWnd_destroy(handleOf(offscreenWindow));
}

void TchDrawer::drawLineRun(const TchRunRec& run) {
    if (run.fillKind != 0) fillUnder(run);
    if (run.points) strokePolyline(*run.points, run.start, run.count);
}

void TchDrawer::fillUnder(const TchRunRec& run) {
    if (run.fillKind == 0 || !run.points) return;
    TcoPointArray poly;
    const TcoPointArray pts = slicePoints(*run.points, run.start, run.count);
    if (run.fillKind == 1) {
        if (run.hasStart) poly.push_back(run.startPoint);
        for (size_t i = 0; i < pts.size(); ++i)
            if (!(i == 0 && run.hasStart && samePt(pts[0], run.startPoint))) poly.push_back(pts[i]);
        if (run.hasEnd && !(!poly.empty() && samePt(poly.back(), run.endPoint))) poly.push_back(run.endPoint);
        if (poly.empty()) return;
        const double x0 = poly.front().x, x1 = poly.back().x;
        poly.push_back({x1, run.base});
        poly.push_back({x0, run.base});
    } else {
        poly = pts;
        if (poly.empty()) return;
        const double y0 = poly.front().y, y1 = poly.back().y;
        poly.push_back({run.base, y1});
        poly.push_back({run.base, y0});
    }
    fillPolygon(poly, 0, static_cast<int32_t>(poly.size()));
}

void TchDrawer::ellipseXY(double left, double top, double right, double bottom) {
    TcoRect r{left, top, right, bottom, true};
    drawEllipse(r);
}

void TchDrawer::sceneBegin(const TchViewCfg& viewCfg) {
    if (sceneCfg) sceneCfg_destroy(handleOf(sceneCfg));
    sceneCfg = reinterpret_cast<uintptr_t>(sceneCfg_create());
    sceneCfg_setZUp(handleOf(sceneCfg), true);
    sceneCfg_setType(handleOf(sceneCfg), 7);
    TViewCfgRec rec;
    static_assert(sizeof(TViewCfgRec) == sizeof(TchViewCfg), "the module's view record is the chart's");
    std::memcpy(&rec, &viewCfg, sizeof rec);
    sceneCfg_setViewCfg(handleOf(sceneCfg), &rec);
    pointTotal = 0;
}

void TchDrawer::sceneBBox(const double box[6]) { sceneCfg_setBBox(handleOf(sceneCfg), box); }

void TchDrawer::sceneBBoxColors(uint8_t set, Tcolor32 cx, Tcolor32 cy, Tcolor32 cz) {
    float rgb[3][3];
    const Tcolor32 colors[3] = {cx, cy, cz};
    for (int i = 0; i < 3; ++i) {
        if ((colors[i] >> 24) == 0) {
            for (float& v : rgb[i]) v = std::numeric_limits<float>::quiet_NaN();
            continue;
        }
        double rgba[4];
        color32ToRgbaF(colors[i], rgba);
        for (int k = 0; k < 3; ++k) rgb[i][k] = static_cast<float>(rgba[k]);
    }
    sceneCfg_setBBoxColors(handleOf(sceneCfg), set, rgb[0], rgb[1], rgb[2]);
}

void TchDrawer::sceneAddCurveRecord(const void* curveRecord, int64_t pointCount) {
    pointTotal += pointCount;
    sceneCfg_addCurve(handleOf(sceneCfg), static_cast<const TCurveRec*>(curveRecord));
}

void TchDrawer::sceneAddSurfaceRecord(const void* surfaceRecord, int64_t pointCount) {
    pointTotal += pointCount;
    sceneCfg_addSurf(handleOf(sceneCfg), static_cast<const TSurfRec*>(surfaceRecord));
}

void TchDrawer::exportSize(const TcoRect& rect, int32_t& width, int32_t& height) {
    double factor = pixelsPerUnit();
    const double rw = std::fabs(rect.right - rect.left), rh = std::fabs(rect.top - rect.bottom);
    double w = rw * factor, h = rh * factor;
    if (std::min(w, h) < 300 && std::min(w, h) > 0) {
        factor *= 300 / std::min(w, h);
        w = rw * factor;
        h = rh * factor;
    }
    if (std::max(w, h) > 2048) {
        factor *= 2048 / std::max(w, h);
        w = rw * factor;
        h = rh * factor;
    }
    width = static_cast<int32_t>(std::lround(w));
    height = static_cast<int32_t>(std::lround(h));
}

void TchDrawer::sceneToWindow(uintptr_t window) {
    if (!sceneCfg) return;
    vorxGuarded([&] { sm_setScene(offWnd_getSm(handleOf(window)), handleOf(sceneCfg)); });
    sceneCfg_destroy(handleOf(sceneCfg));
    sceneCfg = 0;
}

void TchDrawer::renderScene(int32_t width, int32_t height, TchPicRec& out) {
    if (!offscreenWindow) offscreenWindow = reinterpret_cast<uintptr_t>(vorxOffWndCreate());
    auto pic = std::make_unique<TwinDib>();
    pic->createDib(width, height);
    pic->mapWorldRect(TcoRect{0, double(height), double(width), 0, true}, width, height);
    out.exportBox.assign(sizeof(TExportBox), 0);
    out.failure.clear();
    if (offscreenWindow) {
        sceneToWindow(offscreenWindow);
        TvorxPicture dc{reinterpret_cast<uint8_t*>(pic->pixels), width, height, width * 4};
        try {
            vorxOffWndBgExportToCanvas(handleOf(offscreenWindow), &dc, width, height);
            offWnd_getExportBox(reinterpret_cast<TExportBox*>(out.exportBox.data()), handleOf(offscreenWindow));
        } catch (const std::exception& e) {
            // No GL context: the chart shows the white picture and draws on.
            out.failure = e.what();
        } catch (...) {
            out.failure = "the drawing module failed";
        }
        if (!out.failure.empty()) {
            pic->clear(0xFFFFFFFF);
            out.exportBox.assign(sizeof(TExportBox), 0);
        }
    } else {
        if (sceneCfg) {
            sceneCfg_destroy(handleOf(sceneCfg));
            sceneCfg = 0;
        }
        pic->clear(0xFFFFFFFF);
    }
    out.picture = std::move(pic);
}

// ---- canvas drawer -----------------------------------------------------------------------------

TchCanvasDrawer::TchCanvasDrawer(TvxCanvas& c) : TchDrawer(TcoRect{}), canvas(c) { canvas.getClipWorldRect(clipRect); }

void TchCanvasDrawer::setFill(const TfillStyle* fill) {
    if (fill) {
        canvas.setFill(*fill);
        fillOn_ = fill->color != 0;
    } else {
        canvas.setFillColor(0);
        fillOn_ = false;
    }
}

void TchCanvasDrawer::setFillColor(Tcolor32 c) {
    canvas.setFillColor(c);
    fillOn_ = c != 0;
}

void TchCanvasDrawer::setPen(const TpenStyle* pen) {
    if (pen)
        canvas.setPen(*pen);
    else
        canvas.setPenColorWidth(0, 0);
}

void TchCanvasDrawer::setPenWidth(double w) { canvas.setPenWidth(w); }
void TchCanvasDrawer::setPenColor(Tcolor32 c) { canvas.setPenColorWidth(c, canvas.penWidth()); }
void TchCanvasDrawer::setPenColorThin(Tcolor32 c) { canvas.setPenColorWidth(c, TvxSysBase::thinPenWidth); }

void TchCanvasDrawer::setFont(const TvxFont* font, double angle) {
    if (font) {
        canvas.setFont(*font, 0);
        lineHeight = font->lineHeight();
    }
    textAngle = angle;
}

void TchCanvasDrawer::setFontColor(Tcolor32 c) { canvas.setFontColor(c); }

void TchCanvasDrawer::textExtent(const TUnicodeCharArray& text, bool exact, double& width, double& height) {
    const int32_t n = static_cast<int32_t>(text.size());
    width = exact ? canvas.textWidth(text.data(), n) : canvas.textWidthRef(text.data(), n);
    height = lineHeight;
}

void TchCanvasDrawer::textOut(const TUnicodeCharArray& text, double x, double y) {
    const int32_t n = static_cast<int32_t>(text.size());
    double left = x;
    if (textAlign == 1 || textAlign == 2) {
        const double w = canvas.textWidth(text.data(), n);
        left = textAlign == 1 ? x - w : x - w / 2;
    }
    if (textAngle > 0) {
        canvas.transform->push();
        canvas.transform->rotateAt(x, y, textAngle);
        try {
            canvas.textOut(text.data(), n, left, y);
        } catch (...) {
            canvas.transform->pop();
            throw;
        }
        canvas.transform->pop();
    } else {
        canvas.textOut(text.data(), n, left, y);
    }
}

bool TchCanvasDrawer::isUniformScale() {
    const TM33& m = canvas.transform->matrix;
    return m.m12 == 0 && m.m21 == 0 && m.m11 == m.m22;
}

void TchCanvasDrawer::pushClip(const TcoRect& rect, TcoRect& saved) {
    saved = clipRect;
    clipRect = rect;
    if (isUniformScale()) {
        TRect ignored;
        canvas.resetClip();
        canvas.pushClip(rect, ignored);
    }
}

void TchCanvasDrawer::popClip(const TcoRect& saved) {
    clipRect = saved;
    if (isUniformScale()) {
        TRect ignored;
        canvas.resetClip();
        if (saved.valid) canvas.pushClip(saved, ignored);
    }
}

void TchCanvasDrawer::lineTo(const TcoP& p) { line(current, p); }

void TchCanvasDrawer::line(const TcoP& a, const TcoP& b) {
    canvas.line(a.x, a.y, b.x, b.y);
    current = b;
}

void TchCanvasDrawer::drawRect(const TcoRect& r) { canvas.drawRect(r); }
void TchCanvasDrawer::fillRect(const TcoRect& r) { canvas.fillRect(r); }

void TchCanvasDrawer::drawBar(TchBarRec& bar) {
    if (canvas.isPenVisible() && bar.clipped) {
        canvas.fillRect(bar.visible);
        if (!bar.outline) {
            bar.outline = std::make_unique<TcurvePath>();
            barOutline(bar.whole, bar.visible, *bar.outline);
        }
        canvas.strokeCurvePath(*bar.outline, false);
    } else {
        canvas.drawRect(bar.visible);
    }
    if (!bar.lighting || !bar.lighting->lighting) return;
    const double half = canvas.penWidth() / 2;
    const TcoRect r{bar.whole.left - half, bar.whole.top + half, bar.whole.right + half, bar.whole.bottom - half, true};
    const Tcolor32 c = bar.color;
    const int32_t brightness = int32_t((85 * ((c >> 16) & 0xFF) + 150 * ((c >> 8) & 0xFF) + 21 * (c & 0xFF)) / 256);
    const TfaceLighting& lighting = *bar.lighting->lighting;
    canvas.applyFaceLighting(lighting, r, brightness);
    if (!bar.lightingPath) {
        const double shorter = std::min(r.right - r.left, r.top - r.bottom);
        const double inset = std::min(lighting.bandWidth, 0.49999 * shorter) / 2;
        const TcoRect inner{r.left + inset, r.top - inset, r.right - inset, r.bottom + inset, true};
        bar.lightingPath = std::make_unique<TcurvePath>();
        if (bar.clipped) {
            const TcoRect cut{std::max(inner.left, bar.visible.left), std::min(inner.top, bar.visible.top),
                              std::min(inner.right, bar.visible.right), std::max(inner.bottom, bar.visible.bottom),
                              true};
            barOutline(inner, cut, *bar.lightingPath);
        } else {
            bar.lightingPath->addRect(inner, false);
        }
    }
    canvas.strokeCurvePath(*bar.lightingPath, false);
    canvas.edgeOnlyMode = false;
}

void TchCanvasDrawer::drawPolygon(const TcoPointArray& pts, int32_t start, int32_t count) {
    canvas.drawPolygon(slicePoints(pts, start, count));
}

void TchCanvasDrawer::fillPolygon(const TcoPointArray& pts, int32_t start, int32_t count) {
    canvas.fillPolygon(slicePoints(pts, start, count));
}

void TchCanvasDrawer::strokePath(const TcurvePath& path) { canvas.strokeCurvePath(path, false); }

void TchCanvasDrawer::strokePolyline(const TcoPointArray& pts, int32_t start, int32_t count) {
    // A run of all the points (a long data series) is drawn without a copy.
    if (start == 0 && count == static_cast<int32_t>(pts.size())) {
        if (pts.size() >= 2) canvas.polyline(pts);
        return;
    }
    const TcoPointArray s = slicePoints(pts, start, count);
    if (s.size() >= 2) canvas.polyline(s);
}

void TchCanvasDrawer::drawEllipse(const TcoRect& r) { canvas.drawEllipse(r); }

void TchCanvasDrawer::drawPie(double startAngle, double sweep, const TcoRect& r) {
    canvas.drawPolygon(piePoints(startAngle, sweep, r));
}

void TchCanvasDrawer::drawArea(TchAreaRec& area) {
    if (!area.flattened) {
        TPs ps;
        const TcoPointArray& c = area.controls;
        const double ppu = pixelsPerUnit();
        for (size_t i = 0; i + 3 < c.size(); i += 3) ps.addCubicBezier(c[i], c[i + 1], c[i + 2], c[i + 3], 0, ppu, i == 0, true);
        area.flattened = std::make_unique<TcoPointArray>(ps.points.begin(), ps.points.begin() + ps.count());
    }
    TchRunRec run = initRun(*area.flattened);
    run.fillKind = area.fillKind;
    run.base = area.base;
    drawLineRun(run);
}

double TchCanvasDrawer::pixelsPerUnit() { return canvas.pixelsPerUnit(); }

void TchCanvasDrawer::drawPicture(const TcoRect& rect, TwinDib& picture) {
    if (!picture.hasDib()) return;
    // The rendered 3D picture rarely has the size it is shown at: it is resampled with the
    // Lanczos filter whatever the program's setting, so that it never shows blocky pixels.
    const TpictureFilterScope lanczos(resampleLanczos);
    canvas.drawPixelArray(picture.pixels, picture.width, picture.height, rect);
}

}  // namespace trevix
