// Rectangles, ellipses, circles, rings and polygons on the DIB canvas. Axis-aligned work under an
// upright uniform scale is done in device pixels (plain stores and blends); anything rotated,
// skewed, textured or anti-aliased becomes a polygon for the face list.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "trevix/gdi/vxBlend.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxPixFaceList.h"
#include "trevix/canvas/vxPixelStamps.h"
#include "trevix/canvas/vxRestore.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/foundation/vxBesideThread.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/geometry/vxGeomTRect.h"

namespace trevix {

namespace {

// The room the kept keys of a fill-and-stroke pair hold on to: a pair of the most points the
// stamps take; a longer key's string is given back.
constexpr size_t keptKeyRoom = 2 * TpixelStamps::mostPoints * sizeof(TcoP) + 1024;

// Device values far beyond any bitmap, held where a few of them can be added without overflow.
inline int32_t nearDeviceCoord(int32_t v) { return std::clamp(v, -(1 << 28), 1 << 28); }

TcoPointArray corners(const TcoRect& r) {
    return {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Rectangles

void TwinDib::drawRect(const TcoRect& rect) {
    fillRect(rect);
    strokeRect(rect);
}

// True when the fill cannot be painted in device pixels under the current transform.
static bool needsPolygonRoute(const TvxCanvas& c, const TfillStyle& f) {
    if (!c.transform->isUniformScale()) return true;
    if (f.kind == fkTexture && !(f.texture && (f.texture->textureFlags & 1))) return true;
    if (f.kind == fkRadial) return true;
    return f.kind == fkLinear && f.isDiagonalLinear();
}

void TwinDib::fillDeviceRect(const TRect& r0) {
    TRect r;
    if (!intersectTRect(r, r0, clipRect)) return;
    switch (fill->kind) {
        case fkColor: fillPixelRect(r, fill->color); return;
        case fkColorMode: {
            // A two-colour pattern anchored at the rectangle's own top-left pixel.
            const Tcolor32 c[2] = {fill->color, Tcolor32(fill->colorMode)};
            if (!pixels) return;
            TRect m;
            if (!intersectTRect(m, r, TRect{0, 0, width - 1, height - 1})) return;
            for (int32_t y = m.Top; y <= m.Bottom; ++y) {
                Tcolor32* row = rowAddr(y);
                for (int32_t x = m.Left; x <= m.Right; ++x) {
                    const Tcolor32 v = c[((x - r0.Left) + (y - r0.Top)) & 1];
                    if ((v >> 24) == 255)
                        row[x] = v;
                    else
                        blendPixel(v, row[x]);
                }
            }
            if (trackDirty) addDirtyTRect(m);
            return;
        }
        case fkTexture:
        case fkLinear: {
            // Pinned textures and axis gradients: the texels row by row.
            if (!pixels) return;
            TRect m;
            if (!intersectTRect(m, r, TRect{0, 0, width - 1, height - 1})) return;
            const TspanSink filler = fillerForFill(*fill);
            if (filler) {
                for (int32_t y = m.Top; y <= m.Bottom; ++y)
                    filler(pixelAddr(m.Left, y), m.Left, y, m.Right - m.Left + 1, nullptr);
                if (trackDirty) addDirtyTRect(m);
            }
            releaseFiller(*fill);
            return;
        }
        default: return;
    }
}

void TwinDib::fillRect(const TcoRect& rect) {
    if (fill->isInvisible()) return;
    if (needsPolygonRoute(*this, *fill)) {
        fillPolygon(corners(rect));
        return;
    }
    fillDeviceRect(worldRectToPixels(rect, 1));
}

bool TwinDib::fillsRectsAsOpaqueBoxes() {
    return fill->kind == fkColor && (fill->color >> 24) == 255 && !fill->isInvisible() &&
        !needsPolygonRoute(*this, *fill);
}

void TwinDib::fillRectOpt(const TcoRect& rect, bool) { fillRect(rect); }

void TwinDib::fillRectOpt(const TcoRect& rect, uint8_t keep) {
    if (fill->isInvisible()) return;
    if (needsPolygonRoute(*this, *fill)) {
        fillPolygon(corners(rect));
        return;
    }
    const TRect r = worldRectToPixels(rect, 1);
    const TPoint at[4] = {{r.Left, r.Top}, {r.Right, r.Top}, {r.Left, r.Bottom}, {r.Right, r.Bottom}};
    const uint8_t bits[4] = {0x10, 0x20, 0x40, 0x80};
    Tcolor32 saved[4] = {};
    bool have[4] = {};
    for (int i = 0; i < 4; ++i)
        if (keep & bits[i]) have[i] = getPixelInClip(at[i].X, at[i].Y, saved[i]);
    fillDeviceRect(r);
    for (int i = 0; i < 4; ++i)
        if (have[i]) setPixelInClip(at[i].X, at[i].Y, saved[i]);
}

void TwinDib::invertRect(const TcoRect& rect) {
    TRect r;
    if (!pixels || !intersectTRect(r, worldRectToPixels(rect, 1), clipRect) ||
        !intersectTRect(r, r, TRect{0, 0, width - 1, height - 1}))
        return;
    // Without a buffer canvas of the same size the canvas inverts its own pixels.
    auto* b = dynamic_cast<TwinDib*>(bufferCanvas);
    const bool useBuffer = b && b->pixels && b->width == width && b->height == height;
    for (int32_t y = r.Top; y <= r.Bottom; ++y)
        for (int32_t x = r.Left; x <= r.Right; ++x)
            *pixelAddr(x, y) = (useBuffer ? *b->pixelAddr(x, y) : *pixelAddr(x, y)) ^ 0x00FFFFFF;
    if (trackDirty) addDirtyTRect(r);
}

void TwinDib::tintRectFromBuffer(const TcoRect& rect) {
    const TRect R = worldRectToPixels(rect, 1);
    TRect C;
    if (!pixels || !intersectTRect(C, R, clipRect) || !intersectTRect(C, C, TRect{0, 0, width - 1, height - 1})) return;
    auto* b = dynamic_cast<TwinDib*>(bufferCanvas);
    TwinDib& src = b && b->pixels && b->width == width && b->height == height ? *b : *this;
    const TRect inner{R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2};
    const Tcolor32 F = fill->color;
    const Tcolor32 base = *src.pixelAddr(C.Left, C.Top) | 0xFF000000u;
    const Tcolor32 mix0 = mixColors(base, F, 160);
    for (int32_t y = C.Top; y <= C.Bottom; ++y)
        for (int32_t x = C.Left; x <= C.Right; ++x) {
            Tcolor32& bp = *src.pixelAddr(x, y);
            bp |= 0xFF000000u;
            const Tcolor32 under = bp;
            Tcolor32& p = *pixelAddr(x, y);
            const bool border = x < inner.Left || x > inner.Right || y < inner.Top || y > inner.Bottom;
            if (border)
                p = F;
            else if (under == base)
                p = mix0;
            else
                p = mixColors(under, F, under == 0xFF000000u ? 220 : 180);
        }
    if (trackDirty) addDirtyTRect(C);
}

void TwinDib::refill(Tcolor32 color) {
    // The rows the last paint stamped are drawn on again soon: they are stored through the
    // caches. The others are streamed past them, and leave the cache to the drawn rows.
    // The rows drawn under another mapping (the paint of a view zoomed since) tell nothing of
    // where this one draws: the stamps take the mapping first, which forgets them, and every row
    // is stored through the caches, as where none are known.
    thread_local std::vector<uint8_t> drawn;
    drawn.clear();
    if (repaintStamps_) {
        repaintStamps_->forMapping(scaleX, scaleY, width, height);
        repaintStamps_->paintBegins();
    }
    if (repaintStamps_ && repaintStamps_->rowsDrawn().size() == size_t(height)) repaintStamps_->takeRowsDrawn(drawn);
    const size_t w = size_t(width);
    auto fillRows = [&](int32_t first, int32_t end) {
        if (drawn.empty()) {
            // Most of a picture drawn again holds the colour already (the page between the items).
            refreshPixels(pixels + size_t(first) * w, size_t(end - first) * w, color);
            return;
        }
        for (int32_t y = first; y < end;) {
            const uint8_t kept = drawn[size_t(y)];
            int32_t to = y + 1;
            while (to < end && drawn[size_t(to)] == kept) ++to;
            Tcolor32* from = pixels + size_t(y) * w;
            const size_t n = size_t(to - y) * w;
            if (kept)
                fillPixels(from, n, color);
            else
                streamPixels(from, n, color);
            y = to;
        }
    };
    // A view's bitmap is stored about twice as fast by two processors as by one, the lower half
    // by a second thread. Each pixel takes the same store either way.
    constexpr int32_t splitFrom = 1 << 18;
    if (pixelCount() < splitFrom || height < 2) {
        fillRows(0, height);
        return;
    }
    const int32_t half = height / 2;
    runBeside([&] { fillRows(half, height); }, [&] { fillRows(0, half); });
}

void TwinDib::clear(Tcolor32 color) {
    if (color == 0 || !pixels) return;
    const int32_t n = pixelCount();
    if ((color >> 24) == 255)
        refill(color);
    else
        for (int32_t i = 0; i < n; ++i) blendPixel(color, pixels[i]);
    if (trackDirty) addDirtyRect(0, 0, width - 1, height - 1);
}

void TwinDib::strokeRect(const TcoRect& rect) {
    if (pen->kind == pkNone) return;
    if (pen->kind != pkUnitPattern) {
        strokePolygon(corners(rect));
        return;
    }
    // The dotted selection frame: dashes of white and blue fixed to absolute pixel positions.
    const int32_t d = std::clamp(int32_t(std::nearbyint(worldLenToDeviceF(pen->width))), 1, 2);
    const double h = deviceLenToLocal(d) / 2;
    const TRect R = worldRectToPixels({rect.left - h, rect.top + h, rect.right + h, rect.bottom - h, true}, 1);
    TRect C;
    if (!pixels || !intersectTRect(C, R, clipRect)) return;
    if (trackDirty) addDirtyTRect(C);
    auto colourAt = [d](int32_t i) {
        const int32_t k = (i >= 0 ? i / d : -((-i + d - 1) / d));
        return (k & 1) == 0 ? 0xFFFFFFFFu : 0xFF0000FFu;
    };
    auto vertical = [&](int32_t x0, int32_t x1) {
        if (x1 < clipRect.Left || x0 > clipRect.Right) return;
        for (int32_t y = C.Top; y <= C.Bottom; ++y)
            for (int32_t x = x0; x <= x1; ++x) setPixelInClip(x, y, colourAt(y));
    };
    auto horizontal = [&](int32_t y0, int32_t y1) {
        if (y1 < clipRect.Top || y0 > clipRect.Bottom) return;
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = C.Left; x <= C.Right; ++x) setPixelInClip(x, y, colourAt(x));
    };
    vertical(R.Left, R.Left + d - 1);
    vertical(R.Right - d + 1, R.Right);
    horizontal(R.Top, R.Top + d - 1);
    horizontal(R.Bottom - d + 1, R.Bottom);
}

void TwinDib::drawTripleFrame(const TcoRect& rect, Tcolor32 a, double w1, double w2, double w3, Tcolor32 b) {
    if (transform->isUniformScale()) {
        auto pixels = [&](double w) {
            const double v = std::nearbyint(worldLenToDeviceF(w));
            return nearDeviceCoord(v > -1e9 && v < 1e9 ? int32_t(v) : 0);
        };
        const int32_t P1 = pixels(w1), P2 = pixels(w2), P3 = pixels(w3);
        const int32_t h = P1 / 2;
        int32_t ignore, v;
        auto X = [&](double x) {
            worldToDevice(x, 0, v, ignore);
            return nearDeviceCoord(v);
        };
        auto Y = [&](double y) {
            worldToDevice(0, y, ignore, v);
            return nearDeviceCoord(v);
        };
        const int32_t B = Y(rect.top - w1 / 2) - h;
        const int32_t T = Y(rect.bottom - w1 / 2) - P1 + 1 + h;
        const int32_t L = X(rect.left + w1 / 2) - h;
        const int32_t R = X(rect.right + w1 / 2) - P1 + 1 + h;
        // Outer rows and columns of each colour's bands: the corners are covered by the top and
        // bottom bands, which reach the outer columns of the side bands.
        const int32_t topA = B - P2 + 1, topB = B - P2 - P3 + 1;
        const int32_t bottomA = T + P2 - 1, bottomB = T + P2 + P3 - 1;
        const int32_t leftA = L - P2 + 1, leftB = L - P2 - P3 + 1;
        const int32_t rightA = R + P2 - 1, rightB = R + P2 + P3 - 1;
        const TRect bands[8] = {
            {leftA, topA, rightA, B},         {leftB, topB, rightB, B - P2},   {leftA, T, rightA, bottomA},
            {leftB, T + P2, rightB, bottomB}, {leftA, topA, L, bottomA},       {leftB, topB, L - P2, bottomB},
            {R, topA, rightA, bottomA},       {R + P2, topB, rightB, bottomB},
        };
        for (int i = 0; i < 8; ++i) {
            TRect c;
            const bool isA = i % 2 == 0;
            if ((isA ? P2 : P3) > 0 && intersectTRect(c, bands[i], clipRect)) fillPixelRect(c, isA ? a : b);
        }
        return;
    }
    const Tcolor32 fillColour = fill->color;
    if (w2 > 0) {
        setFillColor(a);
        const double o = w1 / 2;
        fillRect({rect.left - o - w2, rect.top + o + w2, rect.right + o + w2, rect.top + o, true});
        fillRect({rect.left - o - w2, rect.bottom - o, rect.right + o + w2, rect.bottom - o - w2, true});
        fillRect({rect.left - o - w2, rect.top + o, rect.left - o, rect.bottom - o, true});
        fillRect({rect.right + o, rect.top + o, rect.right + o + w2, rect.bottom - o, true});
        setFillColor(fillColour);
    }
    if (w3 > 0) {
        const double g = w2 + w3 / 2 - TvxSysBase::stdLen / 2;
        const auto savedPen = pen->clone();
        setPenColorWidth(b, w3);
        strokeRect({rect.left - g, rect.top + g, rect.right + g, rect.bottom - g, true});
        setPen(*savedPen);
    }
}

void TwinDib::strokeRectMode(const TcoRect& rect, uint8_t mode) {
    {
        Trestore<uint8_t> keep(pen->blendMode, mode);
        strokeRect(rect);
    }
    modeDrawnMark = true;
}

// ---------------------------------------------------------------------------------------------
// Ellipses and circles

void TwinDib::drawEllipse(const TcoRect& rect) {
    if (!mapsFinitely()) return;
    const double hw = penWidth() / 2;
    if (transform->isIdentity()) {
        TcoRect clip;
        getClipWorldRect(clip);
        const TcoRect grown{rect.left - hw, rect.top + hw, rect.right + hw, rect.bottom - hw, true};
        const bool overlaps = grown.left <= clip.right && grown.right >= clip.left && grown.bottom <= clip.top &&
            grown.top >= clip.bottom;
        if (!overlaps) return;
        outsideClipMark = !(grown.left >= clip.left && grown.right <= clip.right && grown.top <= clip.top &&
                            grown.bottom >= clip.bottom);
    } else {
        outsideClipMark = true;
    }
    const double rx = (rect.right - rect.left) / 2, ry = (rect.top - rect.bottom) / 2;
    const double cx = rect.left + rx, cy = rect.top - ry;
    const double perimeter = (std::sqrt(2 * (rx * rx + ry * ry)) + rx + ry) * M_PI * 0.015;
    double n = std::nearbyint(worldLenToDeviceF(perimeter));
    if (!(n < 20000)) n = 20000;  // a polygon finer than any device needs
    int32_t N = int32_t(n);
    if (N < 10)
        N = 10;
    else if (N < 15)
        N = 15;
    if (edgeOnlyMode) N += 40;
    // The first quadrant from the rightmost to the topmost point, mirrored into the other three.
    TcoPointArray q(size_t(N) + 1);
    for (int32_t k = 0; k <= N; ++k) {
        const double a = k * (M_PI / 2) / N;
        q[size_t(k)] = {cx + rx * std::cos(a), cy + ry * std::sin(a)};
    }
    TcoPointArray pts;
    pts.reserve(size_t(4 * N));
    for (int32_t k = 0; k < N; ++k) pts.push_back(q[size_t(k)]);
    for (int32_t k = N; k > 0; --k) pts.push_back({2 * cx - q[size_t(k)].x, q[size_t(k)].y});
    for (int32_t k = 0; k < N; ++k) pts.push_back({2 * cx - q[size_t(k)].x, 2 * cy - q[size_t(k)].y});
    for (int32_t k = N; k > 0; --k) pts.push_back({q[size_t(k)].x, 2 * cy - q[size_t(k)].y});
    drawPolygon(pts);
    outsideClipMark = true;
}

void TwinDib::aliasedDisc(int32_t cx, int32_t cy, int32_t R, Tcolor32 c) {
    if (c == 0 || R < 0) return;
    cx = nearDeviceCoord(cx);
    cy = nearDeviceCoord(cy);
    R = nearDeviceCoord(R);
    if (int64_t(cx) + R < clipRect.Left || int64_t(cx) - R > clipRect.Right || int64_t(cy) + R < clipRect.Top ||
        int64_t(cy) - R > clipRect.Bottom)
        return;
    if (R > 4096) {
        // Larger than any bitmap: row by row over the clip only.
        const int32_t y0 = std::max(cy - R, clipRect.Top), y1 = std::min(cy + R, clipRect.Bottom);
        for (int32_t y = y0; y <= y1; ++y) {
            const double dy = double(y) - cy;
            const int32_t half = int32_t(std::floor(std::sqrt(double(R) * R - dy * dy)));
            if ((c >> 24) == 255)
                fillSpanSolid(cx - half, cx + half, y, c);
            else
                fillSpanBlend(cx - half, cx + half, y, c);
        }
        return;
    }
    if ((c >> 24) != 255) {
        // Each row once, so that no pixel is blended twice.
        int32_t x = R, y = 0, d = 1 - R;
        while (x >= y) {
            fillSpanBlend(cx - x, cx + x, cy + y, c);
            if (y != 0) fillSpanBlend(cx - x, cx + x, cy - y, c);
            const int32_t y0 = y;
            ++y;
            if (d < 0) {
                d += 2 * y + 1;
            } else {
                if (x >= y) {
                    fillSpanBlend(cx - y0, cx + y0, cy + x, c);
                    fillSpanBlend(cx - y0, cx + y0, cy - x, c);
                }
                d += 2 * y - 2 * x + 4;
                --x;
            }
        }
    } else {
        int32_t x = 0, y = R, d = 3 - 2 * R;
        while (y >= x) {
            fillSpanSolid(cx - x, cx + x, cy + y, c);
            fillSpanSolid(cx - x, cx + x, cy - y, c);
            fillSpanSolid(cx - y, cx + y, cy + x, c);
            fillSpanSolid(cx - y, cx + y, cy - x, c);
            if (d < 0) {
                d += 4 * x + 6;
            } else {
                d += 4 * (x - y) + 10;
                --y;
            }
            ++x;
        }
    }
    if (trackDirty) addDirtyRect(cx - R, cy - R, cx + R, cy + R);
}

void TwinDib::smoothDisc(double cx, double cy, double r, Tcolor32 c) {
    if (!pixels || c == 0 || !(r > 0) || !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r)) return;
    TRect clip;
    if (!intersectTRect(clip, clipRect, TRect{0, 0, width - 1, height - 1})) return;
    const double x0 = std::max<double>(std::floor(cx - r - 0.5), clip.Left);
    const double x1 = std::min<double>(std::ceil(cx + r + 0.5), clip.Right);
    const double y0 = std::max<double>(std::floor(cy - r - 0.5), clip.Top);
    const double y1 = std::min<double>(std::ceil(cy + r + 0.5), clip.Bottom);
    if (x0 > x1 || y0 > y1) return;
    const float inner2 = float((r - 0.5) * (r - 0.5)), outer2 = float((r + 0.5) * (r + 0.5));
    const bool opaque = (c >> 24) == 255;
    std::vector<float> dx2(size_t(x1 - x0 + 1));
    for (size_t i = 0; i < dx2.size(); ++i) {
        const float dx = float(x0 + double(i) - cx);
        dx2[i] = dx * dx;
    }
    for (int32_t y = int32_t(y0); y <= int32_t(y1); ++y) {
        const float dy = float(y - cy);
        const float dy2 = dy * dy;
        Tcolor32* row = rowAddr(y);
        for (size_t i = 0; i < dx2.size(); ++i) {
            const float d2 = dy2 + dx2[i];
            if (d2 >= outer2) continue;
            Tcolor32& p = row[int32_t(x0) + int32_t(i)];
            if (d2 < inner2) {
                if (opaque)
                    p = c;
                else
                    blendPixel(c, p);
                continue;
            }
            const int32_t k = int32_t(std::nearbyint((r - std::sqrt(double(d2))) * 255 + 127.5)) & 0xFF;
            blendPixelScaled(c, p, gammaTable[size_t(k)]);
        }
    }
    if (trackDirty) addDirtyRect(int32_t(x0), int32_t(y0), int32_t(x1), int32_t(y1));
}

void TwinDib::drawCircle(double x, double y, double r) {
    if (pen->kind == pkNone && fill->kind == fkColor && transform->isUniformScale()) {
        int32_t cx, cy;
        worldToDevice(x, y, cx, cy);
        const int32_t R = nearDeviceCoord(worldLenToDevice(r));
        if (R < 3) {
            aliasedDisc(cx, cy, R, fill->color);
        } else {
            smoothDisc(double(cx), double(cy), double(R), fill->color);  // on whole pixels, as the small disc
        }
        return;
    }
    drawEllipse({x - r, y + r, x + r, y - r, true});
}

void TwinDib::drawRing(const TcoRect& rect) {
    const double r = (rect.right - rect.left) / 2;
    int32_t cx, cy;
    worldToDevice(rect.left + r, rect.bottom + r, cx, cy);
    aliasedDisc(cx, cy, worldLenToDevice(r), pen->color);
    double w = penWidth();
    const double dw = worldLenToDeviceF(w);
    if (dw > 0.5 && dw < 1.1) w *= 1.1 / dw;
    if (r > w) aliasedDisc(cx, cy, worldLenToDevice(r - w), fill->color);
}

void TwinDib::fillEllipse(const TcoRect& rect) {
    Trestore<std::unique_ptr<TpenStyle>> keep(pen, TpenStyle::createNone());
    drawEllipse(rect);
}

void TwinDib::fillCircle(double x, double y, double r) {
    Trestore<std::unique_ptr<TpenStyle>> keep(pen, TpenStyle::createNone());
    drawCircle(x, y, r);
}

void TwinDib::strokeEllipse(const TcoRect& rect) {
    Trestore<std::unique_ptr<TfillStyle>> keep(fill, TfillStyle::createNone());
    drawEllipse(rect);
}

void TwinDib::strokeCircle(double x, double y, double r) {
    Trestore<std::unique_ptr<TfillStyle>> keep(fill, TfillStyle::createNone());
    drawCircle(x, y, r);
}

// ---------------------------------------------------------------------------------------------
// Polygons

namespace {

TfaceFill faceFillOf(const TfillStyle& f) {
    TfaceFill r;
    r.kind = f.kind == fkUnset ? uint8_t(fkNone) : uint8_t(f.kind);
    r.colour = f.color;
    r.style = &f;
    return r;
}

TfacePen facePenOf(const TpenStyle& p) {
    TfacePen r;
    r.kind = p.kind;
    r.width = p.width;
    r.style = &p;
    return r;
}

// The face list's release on leaving a call, also when drawing raises.
class TfaceCall {
public:
    explicit TfaceCall(TpixFaceList& list) : list_(list) {}
    ~TfaceCall() { list_.release(); }
    TfaceCall(const TfaceCall&) = delete;
    TfaceCall& operator=(const TfaceCall&) = delete;

private:
    TpixFaceList& list_;
};

}  // namespace

// The pen covers a polygon's edges when it is solid, opaque and under 3 pixels wide: the crisp
// fill is enough under it.
static bool penCoversEdge(TwinDib& c) {
    const TpenStyle& p = *c.pen;
    return p.kind == pkSolid && !p.needsBlending() && c.TvxCanvas::worldLenToDeviceF(p.width) < 3;
}

void TwinDib::drawPolygon(const TcoPointArray& points) {
    TfaceCall call(*faceList_);
    faceList_->setPolygon(points, true);
    faceList_->fill(faceFillOf(*fill), fillRuleValue, !penCoversEdge(*this));
    faceList_->stroke(facePenOf(*pen));
}

void TwinDib::fillPolygon(const TcoPointArray& points) {
    if (fill->isInvisible()) return;
    TfaceCall call(*faceList_);
    faceList_->setPolygon(points, true);
    faceList_->fill(faceFillOf(*fill), fillRuleValue, true);
}

namespace {

// Whether holds(y) for every row from top to bottom. A face of many rows is looked at by two
// threads: the lower rows, which the lower rows of the face's frame are then drawn on, by the
// second one (see TdibLines::besideSplitRow).
template <class Holds>
bool rowsHold(int32_t top, int32_t bottom, const Holds& holds) {
    auto all = [&](int32_t from, int32_t to) {
        for (int32_t y = from; y <= to; ++y)
            if (!holds(y)) return false;
        return true;
    };
    constexpr int32_t fewestRows = 24;
    if (bottom - top + 1 < fewestRows || !besideThreadFree()) return all(top, bottom);
    const int32_t split = top + int32_t((bottom - top) * TdibLines::upperShare) + 1;
    bool upper = false, lower = false;
    runBeside([&] { lower = all(split, bottom); }, [&] { upper = all(top, split - 1); });
    return upper && lower;
}

}  // namespace

bool TwinDib::fillChangesNothingWithin(const TcoRect& world, Tcolor32 colour) const {
    if (!fillMayLeaveOwnColour(colour)) return false;
    double l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
    for (const TcoP& corner : {TcoP{world.left, world.top}, TcoP{world.right, world.top}, TcoP{world.left, world.bottom},
                               TcoP{world.right, world.bottom}}) {
        double x = 0, y = 0;
        TvxCanvas::worldToDeviceF(corner.x, corner.y, x, y);
        l = std::min(l, x);
        r = std::max(r, x);
        t = std::min(t, y);
        b = std::max(b, y);
    }
    TRect box;
    if (!fillReach(l, t, r, b, box)) return false;
    return rowsHold(box.Top, box.Bottom, [&](int32_t y) {
        return TpixelStamps::allOfColour(pixelAddr(box.Left, y), uint32_t(box.Right - box.Left + 1), colour);
    });
}

bool TwinDib::fillMayLeaveOwnColour(Tcolor32 colour) const {
    return pixels && !trackDirty && colour >= 0xFF000000u && blendKeepsColour(colour);
}

bool TwinDib::fillReach(double l, double t, double r, double b, TRect& box) const {
    const double limit = 1e7;
    if (!(l > -limit && r < limit && t > -limit && b < limit)) return false;
    box = TRect{std::max({int32_t(std::floor(l)) - 2, clipRect.Left, int32_t(0)}),
                std::max({int32_t(std::floor(t)) - 2, clipRect.Top, int32_t(0)}),
                std::min({int32_t(std::ceil(r)) + 2, clipRect.Right, width - 1}),
                std::min({int32_t(std::ceil(b)) + 2, clipRect.Bottom, height - 1})};
    return box.Left <= box.Right && box.Top <= box.Bottom;
}

bool TwinDib::roundFillChangesNothingWithin(const TcoRect& world, double rx, double ry, Tcolor32 colour) const {
    if (!fillMayLeaveOwnColour(colour)) return false;
    const TM33& m = transform->matrix;
    if (m.m12 != 0 || m.m21 != 0) return false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    TvxCanvas::worldToDeviceF(world.left, world.top, x0, y0);
    TvxCanvas::worldToDeviceF(world.right, world.bottom, x1, y1);
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    TRect box;
    if (!fillReach(x0, y0, x1, y1, box)) return false;
    // The radii on the device, within half the sides (smaller radii round a larger shape, which
    // holds the outline all the same).
    const double a = std::min(std::fabs(rx * m.m11 * scaleX), (x1 - x0) / 2);
    const double b = std::min(std::fabs(ry * m.m22 * scaleY), (y1 - y0) / 2);
    if (!(a >= 0 && b >= 0)) return false;
    // Every pixel the fill reaches lies within two pixels of the shape, as the rectangle's check
    // has it: row y takes the shape's columns over rows y - 2 .. y + 2, and two more each side.
    constexpr double reach = 2;
    const double topCentre = y0 + b, bottomCentre = y1 - b;
    return rowsHold(box.Top, box.Bottom, [&](int32_t y) {
        const double from = y - reach, to = y + reach;
        if (to < y0 || from > y1) return true;
        // How far in from its straight sides the shape reaches over these rows: nothing where they
        // meet the part between the corners, else as at the row of them nearest to it.
        double inset = 0;
        if (to < topCentre || from > bottomCentre) {
            const double d = to < topCentre ? (topCentre - to) / b : (from - bottomCentre) / b;
            inset = a - a * std::sqrt(std::max(0.0, 1 - d * d));
        }
        // A hair more, for the roundings of the above.
        const int32_t left = std::max(box.Left, int32_t(std::floor(x0 + inset - reach - 1e-6)));
        const int32_t right = std::min(box.Right, int32_t(std::ceil(x1 - inset + reach + 1e-6)));
        return left > right || TpixelStamps::allOfColour(pixelAddr(left, y), uint32_t(right - left + 1), colour);
    });
}

void TwinDib::fillOutline(TmadeOutline& outline) {
    if (fill->isInvisible()) return;
    const TfaceFill f = faceFillOf(*fill);
    // An opaque colour whose middle pixel holds it already mostly lies over its own colour (a face
    // over the page), where the fill changes nothing and tells so itself, and is not stamped: its
    // key and a replay are not worth making first.
    TcoP inner;
    bool overOwnColour = false;
    if (f.kind == fkColor && f.colour >= 0xFF000000u && pixels && outline.innerPoint(inner)) {
        double x = 0, y = 0;
        TvxCanvas::worldToDeviceF(inner.x, inner.y, x, y);
        overOwnColour = std::fabs(x) < 1e7 && std::fabs(y) < 1e7 &&
            *pixelAddr(std::clamp(int32_t(std::lround(x)), 0, width - 1),
                       std::clamp(int32_t(std::lround(y)), 0, height - 1)) == f.colour;
    }
    // A face wholly over its own colour (over the page) is done without its outline.
    if (TcoRect box; overOwnColour && outline.worldBox(box) && fillChangesNothingWithin(box, f.colour)) return;
    // A rounded face inside a frame has the frame's stroke in its box: its shape tells, before
    // its outline is made.
    if (overOwnColour) {
        TcoRect box;
        double rx = 0, ry = 0;
        if (outline.roundedBox(box, rx, ry) && roundFillChangesNothingWithin(box, rx, ry, f.colour)) return;
    }
    if (!overOwnColour)
        if (TpixelStamps* stamps = faceList_->outlineFillKey(f, fillRuleValue, outline))
            if (stamps->replayKept(dibPixels())) return;
    const TcoPointArray& points = outline.filled();
    TfaceCall call(*faceList_);
    faceList_->setPolygon(points, true);
    faceList_->keyBy(outline);
    faceList_->fill(f, fillRuleValue, true);
}

void TwinDib::strokePolygon(const TcoPointArray& points) {
    TfaceCall call(*faceList_);
    faceList_->setPolygon(points, true);
    faceList_->stroke(facePenOf(*pen));
}

bool TwinDib::fillAndStrokeKey(TpixelStamps& stamps, const TcoPointArray* filled, const TcoPointArray* stroked,
                               const TmadeOutline* made) {
    if (pen->kind == pkNone || pen->width == 0 || pen->kind > pkBarsLongShortShort) return false;
    // The face list strokes a distorting transform's wide pen as outlines, which are not stamped.
    if (strokesInOutlineMode() && !directStroke) return false;
    // The parts' keys are swapped out of the stamps' key and back: the three strings keep their
    // room from one pair to the next (drawing runs on the GUI thread).
    thread_local std::string fillKey, strokeKey;
    for (std::string* kept : {&fillKey, &strokeKey})
        if (kept->capacity() > keptKeyRoom) std::string().swap(*kept);
    if (made) {
        if (!faceList_->outlineFillKey(faceFillOf(*fill), fillRuleValue, *made)) return false;
    } else {
        TfaceCall call(*faceList_);
        faceList_->setPolygon(*filled, true);
        if (!faceList_->fillStampKey(faceFillOf(*fill), fillRuleValue)) return false;
    }
    stamps.takeKey(fillKey);
    preparePenStroke(lines_->pen);
    // A made outline's points are counted once they are made (fillAndStrokeEither).
    const bool stamped = lines_->strokeStampKey(made ? 3 : stroked->size(), true);
    releasePenStroke();
    if (!stamped) return false;
    if (made) {
        // The fill's key holds what the outline is made from, which gives the stroked one too;
        // the mark stands where a polygon's count stands.
        stamps.add(std::numeric_limits<size_t>::max());
    } else {
        // The fill's key holds the mapping and the filled points. A rounded outline is stroked as
        // the filled one with its last point moved: then only that point is told (the key's
        // length tells it from a key of all three or more points).
        const size_t n = stroked->size();
        const bool lastMoved =
            n == filled->size() && std::memcmp(stroked->data(), filled->data(), (n - 1) * sizeof(TcoP)) == 0;
        stamps.add(n);
        if (lastMoved)
            stamps.add(stroked->back());
        else
            stamps.addBytes(stroked->data(), n * sizeof(TcoP));
    }
    stamps.takeKey(strokeKey);
    stamps.startKey('P');
    stamps.add(fillKey.size());
    stamps.addBytes(fillKey.data(), fillKey.size());
    stamps.addBytes(strokeKey.data(), strokeKey.size());
    return true;
}

bool TwinDib::fillAndStrokeBox(const TcoPointArray& filled, const TcoPointArray& stroked, TRect& box) {
    TRect fillBox;
    {
        TfaceCall call(*faceList_);
        faceList_->setPolygon(filled, true);
        if (!faceList_->fillStampBox(fillBox)) return false;
    }
    TRect strokeBox;
    {
        TfaceCall call(*faceList_);
        faceList_->setPolygon(stroked, true);
        preparePenStroke(lines_->pen);
        const bool stamped = lines_->strokeStampBox(faceList_->devicePolygons()[0], true, strokeBox);
        releasePenStroke();
        if (!stamped) return false;
    }
    box = TRect{std::min(fillBox.Left, strokeBox.Left), std::min(fillBox.Top, strokeBox.Top),
                std::max(fillBox.Right, strokeBox.Right), std::max(fillBox.Bottom, strokeBox.Bottom)};
    return TpixelStamps::fits(box);
}

void TwinDib::prefetchPixels(const TcoRect& rect) const {
    const TM33& m = transform->matrix;
    if (!pixels || m.m12 != 0 || m.m21 != 0) return;
    // Without rotation or shear the columns follow from x alone and the rows from y alone: the
    // places of worldToDeviceF, worked out here at once for the many items outside the view.
    double x0 = (m.m11 * rect.left + m.m13 - worldLeft) * scaleX - scrollX;
    double x1 = (m.m11 * rect.right + m.m13 - worldLeft) * scaleX - scrollX;
    double y0 = (worldTop - (m.m22 * rect.top + m.m23)) * scaleY - scrollY;
    double y1 = (worldTop - (m.m22 * rect.bottom + m.m23)) * scaleY - scrollY;
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    // A few pixels more for the pens' antialiased edges.
    const double margin = 4;
    if (!(x1 + margin >= clipRect.Left && x0 - margin <= clipRect.Right && y1 + margin >= clipRect.Top &&
          y0 - margin <= clipRect.Bottom))
        return;
    const double limit = 1e7;
    if (!(x0 > -limit && x1 < limit && y0 > -limit && y1 < limit)) return;
    TRect r;
    r.Left = std::max({int32_t(std::floor(x0 - margin)), clipRect.Left, int32_t(0)});
    r.Top = std::max({int32_t(std::floor(y0 - margin)), clipRect.Top, int32_t(0)});
    r.Right = std::min({int32_t(std::ceil(x1 + margin)), clipRect.Right, width - 1});
    r.Bottom = std::min({int32_t(std::ceil(y1 + margin)), clipRect.Bottom, height - 1});
    // The next clear keeps the item's rows in the cache, for the item drawn there again.
    if (repaintStamps_ && r.Left <= r.Right) repaintStamps_->noteRows(r);
    // Nothing in view, or a large shape whose rows the memory's own look-ahead serves.
    if (!TpixelStamps::fits(r)) return;
    for (int32_t y = r.Top; y <= r.Bottom; ++y) {
        const char* from = reinterpret_cast<const char*>(pixels + size_t(y) * size_t(width) + r.Left);
        const char* last = reinterpret_cast<const char*>(pixels + size_t(y) * size_t(width) + r.Right);
        for (const char* at = from; at <= last; at += 64) __builtin_prefetch(at, 1);
        __builtin_prefetch(last, 1);
    }
}

void TwinDib::fillAndStrokePolygon(const TcoPointArray& filled, const TcoPointArray& stroked) {
    fillAndStrokeEither(&filled, &stroked, nullptr);
}

void TwinDib::fillAndStrokeOutline(TmadeOutline& outline) { fillAndStrokeEither(nullptr, nullptr, &outline); }

void TwinDib::fillAndStrokeEither(const TcoPointArray* filledPoints, const TcoPointArray* strokedPoints,
                                  TmadeOutline* made) {
    // The pair comes again as one call: one look at the pixels under both, one copy of what both
    // changed, where the fill's blend and then the stroke's look at its own box would each go
    // over the shape.
    TpixelStamps* stamps = fill->isInvisible() ? nullptr : repaintStamps();
    TRect box;
    bool record = false;
    // The key gives the stamp's box: a pair that comes again needs no device points, and a made
    // outline no points at all.
    if (stamps && !fillAndStrokeKey(*stamps, filledPoints, strokedPoints, made)) stamps = nullptr;
    if (stamps && stamps->replayKept(dibPixels())) return;
    if (made) {
        filledPoints = &made->filled();
        strokedPoints = &made->stroked();
        // The counts a key of the points would have refused.
        const size_t n = strokedPoints->size();
        if (filledPoints->empty() || filledPoints->size() > TpixelStamps::mostPoints || n < 3 ||
            n > TpixelStamps::mostPoints)
            stamps = nullptr;
    }
    const TcoPointArray& filled = *filledPoints;
    const TcoPointArray& stroked = *strokedPoints;
    // A colour face wholly over its own colour changes nothing, told from the made outline's box
    // before its points are looked at.
    auto faceChangesNothing = [&] {
        TcoRect within;
        return made && made->worldBox(within) && fill->kind == fkColor && !fill->isInvisible() &&
            fillChangesNothingWithin(within, faceFillOf(*fill).colour);
    };
    // A pair found too large once is not measured again at every paint.
    if (stamps && stamps->tooLarge()) stamps = nullptr;
    if (stamps) {
        record = stamps->seenBefore();
        if (!record) {
            // Seen for the first time: when it comes again the pair is stamped, not its parts,
            // which need not work out their keys once more. Its box is measured then. But an
            // outline that comes again moved by whole pixels (an item after a scroll: its pair's
            // key holds the scroll) takes the stamp its stroke made where it was before.
            if (!faceChangesNothing()) {
                Trestore<bool> aside(stampsAside_, true);
                fillPolygon(filled);
            }
            Trestore<bool> anywhere(strokeStampsAnywhereOnly_, true);
            strokePolygon(stroked);
            return;
        }
        if (!fillAndStrokeBox(filled, stroked, box)) {
            stamps->markTooLarge();
            stamps = nullptr;
            record = false;
        } else {
            stamps->record(dibPixels(), box);
        }
    }
    if (!record) {
        // A paint whose stamps take nothing (the first at a new zoom) draws a pair as the first
        // sight of it does: a face over its own colour is left out.
        const bool firstSight = repaintStamps_ && repaintStamps_->resting();
        if (!(firstSight && faceChangesNothing())) fillPolygon(filled);
        strokePolygon(stroked);
        return;
    }
    // The fill's and the stroke's own stamps stay aside while the pair is recorded.
    try {
        Trestore<bool> aside(stampsAside_, true);
        fillPolygon(filled);
        strokePolygon(stroked);
    } catch (...) {
        stamps->cancel();
        throw;
    }
    stamps->finish(dibPixels());
}

void TwinDib::strokePolygonMode(const TcoPointArray& points, uint8_t mode) {
    {
        Trestore<uint8_t> keep(pen->blendMode, mode);
        strokePolygon(points);
    }
    modeDrawnMark = true;
}

void TwinDib::drawPolyPolygon(const TcoPointMatrix& contours) {
    drawPolyPolygon(contours, TboolArray(contours.size(), 1));
}

void TwinDib::fillPolyPolygon(const TcoPointMatrix& contours) {
    fillPolyPolygon(contours, TboolArray(contours.size(), 1));
}

void TwinDib::strokePolyPolygon(const TcoPointMatrix& contours) {
    strokePolyPolygon(contours, TboolArray(contours.size(), 1));
}

void TwinDib::drawPolyPolygon(const TcoPointMatrix& contours, const TboolArray& closed) {
    TfaceCall call(*faceList_);
    faceList_->setPolygons(contours, closed);
    faceList_->fill(faceFillOf(*fill), fillRuleValue, faceList_->hasOpenPolygon() || !penCoversEdge(*this));
    faceList_->stroke(facePenOf(*pen));
}

void TwinDib::fillPolyPolygon(const TcoPointMatrix& contours, const TboolArray& closed) {
    if (fill->isInvisible()) return;
    TfaceCall call(*faceList_);
    faceList_->setPolygons(contours, closed);
    faceList_->fill(faceFillOf(*fill), fillRuleValue, true);
}

void TwinDib::strokePolyPolygon(const TcoPointMatrix& contours, const TboolArray& closed) {
    TfaceCall call(*faceList_);
    faceList_->setPolygons(contours, closed);
    faceList_->stroke(facePenOf(*pen));
}

}  // namespace trevix
