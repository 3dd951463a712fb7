// The enhanced-metafile player: records drawn on a device context.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "trevix/foundation/byteOrder.h"
#include "trevix/gdi/clipRegion.h"
#include "trevix/gdi/dib.h"
#include "trevix/gdi/emfPath.h"
#include "trevix/gdi/enhMetafile.h"
#include "trevix/gdi/rasterOps.h"
#include "trevix/gdi/symbolCharset.h"
#include "trevix/gdi/vxBlend.h"
#include "trevix/geometry/vxGeomTRect.h"
#include "trevix/geometry/vxGeomVec.h"

namespace trevix {

namespace {

MetafileLogSink logSink = nullptr;

// The blit that leaves the destination as it is.
constexpr uint32_t ropNop = 0x00AA0029;

// The style of a hatched logical brush, as records store it.
constexpr uint32_t bsHatched = 2;

// Saved states of the context left for the brackets of the player and of the drawing it calls.
constexpr int32_t reservedSaves = 16;

#if defined(__SSE2__)
// Runs a step of sixteen pixels from i = 0 on, sixteen a time, and where a rest remains once more
// over the last sixteen, some of them again (the steps give a pixel the same result twice); false,
// with nothing done, for fewer than sixteen pixels.
template <class Tstep>
bool bySixteen(int32_t n, int32_t& i, Tstep step) {
    if (n < 16) return false;
    for (; i + 16 <= n; i += 16) step();
    if (i < n) {
        i = n - 16;
        step();
    }
    return true;
}
#endif

// The flags of n pixels: 255 for an opaque one, else 0.
void opaqueFlags(const uint32_t* __restrict pixels, uint8_t* __restrict flags, int32_t n) {
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(int32_t(0xFF000000u));
    auto opaque = [&](int32_t k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i + k));
        return _mm_cmpeq_epi32(_mm_and_si128(v, alpha), alpha);  // all ones or 0 a pixel
    };
    auto sixteen = [&] {
        // Saturating packs keep all ones and 0: a byte of 255 or 0 a pixel.
        const __m128i low = _mm_packs_epi32(opaque(0), opaque(4)), high = _mm_packs_epi32(opaque(8), opaque(12));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(flags + i), _mm_packs_epi16(low, high));
    };
    if (bySixteen(n, i, sixteen)) return;
    for (; i + 4 <= n; i += 4) {
        const __m128i words = _mm_packs_epi16(_mm_packs_epi32(opaque(0), opaque(0)), _mm_setzero_si128());
        const int32_t four = _mm_cvtsi128_si32(words);
        std::memcpy(flags + i, &four, 4);
    }
#endif
    for (; i < n; ++i) flags[i] = pixels[i] >> 24 == 255 ? 255 : 0;
}

// Alpha 255 again for the n pixels whose flag is 255.
void restoreOpaque(uint32_t* __restrict pixels, const uint8_t* __restrict flags, int32_t n) {
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(int32_t(0xFF000000u));
    auto apply = [&](int32_t k, __m128i words) {
        __m128i* p = reinterpret_cast<__m128i*>(pixels + i + k);
        // A flag doubled twice over is all ones or 0 across the pixel's word.
        _mm_storeu_si128(p, _mm_or_si128(_mm_loadu_si128(p), _mm_and_si128(words, alpha)));
    };
    auto sixteen = [&] {
        const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(flags + i));
        const __m128i low = _mm_unpacklo_epi8(f, f), high = _mm_unpackhi_epi8(f, f);
        apply(0, _mm_unpacklo_epi16(low, low));
        apply(4, _mm_unpackhi_epi16(low, low));
        apply(8, _mm_unpacklo_epi16(high, high));
        apply(12, _mm_unpackhi_epi16(high, high));
    };
    if (bySixteen(n, i, sixteen)) return;
    for (; i + 4 <= n; i += 4) {
        int32_t four = 0;
        std::memcpy(&four, flags + i, 4);
        const __m128i f = _mm_cvtsi32_si128(four), low = _mm_unpacklo_epi8(f, f);
        apply(0, _mm_unpacklo_epi16(low, low));
    }
#endif
    for (; i < n; ++i) pixels[i] |= uint32_t(flags[i]) << 24;
}

LogFont readLogFont(const uint8_t* p) {
    LogFont f;
    f.height = readLeI32(p);
    f.width = readLeI32(p + 4);
    f.escapement = readLeI32(p + 8);
    f.orientation = readLeI32(p + 12);
    f.weight = readLeI32(p + 16);
    f.italic = p[20] != 0;
    f.underline = p[21] != 0;
    f.strikeOut = p[22] != 0;
    f.charSet = p[23];
    f.outPrecision = p[24];
    f.clipPrecision = p[25];
    f.quality = p[26];
    f.pitchAndFamily = p[27];
    for (int k = 0; k < 32; ++k) {
        char16_t c = char16_t(readLe16(p + 28 + 2 * k));
        if (c == 0) break;
        f.faceName.push_back(c);
    }
    if (f.faceName.size() > 31) f.faceName.resize(31);
    return f;
}

// A brush painting a picture: its pixels, top row first, and for a monochrome brush whether
// its set bits paint the background colour (the others the text colour).
struct PatternBrush {
    DibImage image;
    bool mono = false;
    uint32_t average = 0xFF000000;
};
// Palettes and colour spaces hold a slot of the object table and draw nothing.
struct Placeholder {};

using Object = std::variant<std::monostate, Pen, Brush, LogFont, std::shared_ptr<const PatternBrush>, Placeholder>;

// The points of a poly record: 16- or 32-bit points from offset.
bool readPoints(const EmfFields& f, uint32_t offset, uint64_t count, bool small, std::vector<TPoint>& pts) {
    const uint64_t each = small ? 4 : 8;
    if (count > f.r.size || !f.has(offset, count * each)) return false;
    pts.resize(size_t(count));
    for (uint64_t k = 0; k < count; ++k) {
        const uint8_t* q = f.r.data + offset + k * each;
        pts[size_t(k)] = small ? TPoint{readLeI16(q), readLeI16(q + 2)} : TPoint{readLeI32(q), readLeI32(q + 4)};
    }
    return true;
}

// The rectangles of a RGNDATA block (its 32-byte header first) of cb bytes at offset.
bool readRegionRects(const EmfFields& f, uint64_t offset, uint64_t cb, std::vector<TRect>& rects) {
    rects.clear();
    if (cb < 32 || !f.has(offset, cb) || !f.has(offset, 32)) return false;
    const uint64_t n = f.u32(uint32_t(offset + 8));
    if (n > (cb - 32) / 16) return false;
    for (uint64_t k = 0; k < n; ++k) rects.push_back(f.rect(uint32_t(offset + 32 + 16 * k)));
    return true;
}

// The picture of a record: its info block and bits at the offsets given.
bool pictureOf(const EmfFields& f, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits, uint32_t cbBits, DibImage& image,
               bool alpha = false) {
    return cbBmi != 0 && cbBits != 0 && f.has(offBmi, cbBmi) && f.has(offBits, cbBits) &&
        decodeDib(f.r.data + offBmi, cbBmi, f.r.data + offBits, cbBits, image, alpha, alpha);
}

// A mask lined up with a picture whose corner (xSrc, ySrc) lies on the mask's (xMask, yMask);
// the picture's pixels beyond the mask count as white.
DibImage alignedMask(const DibImage& image, const DibImage& mask, int32_t xSrc, int32_t ySrc, int32_t xMask,
                     int32_t yMask) {
    DibImage out;
    out.width = image.width;
    out.height = image.height;
    out.pixels.assign(image.pixels.size(), 0xFFFFFFFF);
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x) {
            const int64_t mx = int64_t(x) - xSrc + xMask, my = int64_t(y) - ySrc + yMask;
            if (mx >= 0 && my >= 0 && mx < mask.width && my < mask.height)
                out.pixels[size_t(y) * size_t(image.width) + size_t(x)] =
                    mask.pixels[size_t(my) * size_t(mask.width) + size_t(mx)];
        }
    return out;
}

// The picture's pixels where the mask is black made transparent.
void cutOut(DibImage& image, const DibImage& mask) {
    for (size_t i = 0; i < image.pixels.size() && i < mask.pixels.size(); ++i)
        if ((mask.pixels[i] & 0xFFFFFF) == 0) image.pixels[i] = 0;
}

// a towards b by m / 255, channel by channel.
uint32_t mixPixels(uint32_t a, uint32_t b, uint32_t m) {
    if (m >= 255) return b;
    if (m == 0) return a;
    uint32_t r = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t ca = (a >> shift) & 255, cb = (b >> shift) & 255;
        r |= ((ca * (255 - m) + cb * m + 127) / 255) << shift;
    }
    return r;
}

int32_t roundToInt(double v) { return int32_t(std::clamp(std::round(v), -2e9, 2e9)); }

bool isAxisAligned(const TM33& m) {
    return std::fabs(m.m12) < 1e-9 * (std::fabs(m.m11) + 1) && std::fabs(m.m21) < 1e-9 * (std::fabs(m.m22) + 1);
}

// Records that put something on the device (outside a path).
bool drawsPixels(uint32_t type) {
    switch (type) {
        case emr::polyBezier:
        case emr::polygon:
        case emr::polyline:
        case emr::polyBezierTo:
        case emr::polylineTo:
        case emr::polyPolyline:
        case emr::polyPolygon:
        case emr::setPixelV:
        case emr::angleArc:
        case emr::ellipse:
        case emr::rectangle:
        case emr::roundRect:
        case emr::arc:
        case emr::chord:
        case emr::pie:
        case emr::lineTo:
        case emr::arcTo:
        case emr::polyDraw:
        case emr::fillPath:
        case emr::strokeAndFillPath:
        case emr::strokePath:
        case emr::fillRgn:
        case emr::frameRgn:
        case emr::invertRgn:
        case emr::paintRgn:
        case emr::bitBlt:
        case emr::stretchBlt:
        case emr::maskBlt:
        case emr::plgBlt:
        case emr::setDIBitsToDevice:
        case emr::stretchDIBits:
        case emr::extTextOutA:
        case emr::extTextOutW:
        case emr::polyBezier16:
        case emr::polygon16:
        case emr::polyline16:
        case emr::polyBezierTo16:
        case emr::polylineTo16:
        case emr::polyPolyline16:
        case emr::polyPolygon16:
        case emr::polyDraw16:
        case emr::polyTextOutA:
        case emr::polyTextOutW:
        case emr::smallTextOut:
        case emr::alphaBlend:
        case emr::transparentBlt:
        case emr::gradientFill: return true;
        default: return false;
    }
}

}  // namespace

void setMetafileLogSink(MetafileLogSink sink) { logSink = sink; }

// ---- the player's own state ----------------------------------------------------------------------

struct EmfPlayer::Impl {
    Impl(DeviceContext& context, const EnhMetafile& m) : dc(context), metafile(m) {}

    DeviceContext& dc;
    const EnhMetafile& metafile;
    // The object table: handles below handleLimit (the header's count) are valid; the table
    // grows to the highest handle a record creates, so a large count costs nothing unused.
    std::vector<Object> objects;
    size_t handleLimit = 1;

    // What SAVEDC keeps beside the context's state.
    struct Saved {
        int32_t rop2 = r2CopyPen;
        std::shared_ptr<const ClipRegion> clip;  // null: the metafile set no clip
        std::shared_ptr<const PatternBrush> pattern;  // of the selected brush
        TPoint brushOrg;
    };
    Saved st;
    std::vector<Saved> stack;

    int32_t savedLevel = 0;
    TM33 savedPlacement;
    bool baseHasClip = false;  // the caller's clip, which bounds the metafile's
    std::vector<TRect> baseClip;
    bool begun = false;
    TRect universe;  // what a region needs to cover: the pixels, or a very large box
    bool masked = false;  // the clip is a mask laid over each drawing

    DevicePath path;
    bool ownPathCut = false;  // a figure drawn outside a path bracket lost points
    bool building = false;  // between BEGINPATH and ENDPATH
    bool pathReady = false;  // a path ended and not used yet
    bool widened = false;

    // The device box of the geometry of the record being drawn, when its handler knows it: the
    // pixel work of raster modes and hatches keeps to it.
    bool hasReach = false;
    double reachL = 0, reachT = 0, reachR = 0, reachB = 0;
    void touch(const TcoPointArray& device) {
        for (const TcoP& p : device) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
            if (!hasReach) {
                reachL = reachR = p.x, reachT = reachB = p.y;
                hasReach = true;
            }
            reachL = std::min(reachL, p.x), reachR = std::max(reachR, p.x);
            reachT = std::min(reachT, p.y), reachB = std::max(reachB, p.y);
        }
    }
    void touch(const std::vector<TcoPointArray>& device) {
        for (const TcoPointArray& p : device) touch(p);
    }
    void touchLogical(const TPoint* p, size_t n) { touch(toDevice(pointsOf(p, n))); }

    // Pixels opaque before playing stay opaque. Which were is noted lazily: before a record draws,
    // the noted box grows over the device box the record can reach, so that a small picture on a
    // large target costs in proportion to itself. A record of unknown reach notes the whole area.
    TRect opaqueArea;  // the caller's clip within the target: no record draws beyond it
    TRect noted;  // within opaqueArea; empty until the first drawing
    // The frame's device box with a margin, which the first drawing notes whole: most records
    // draw inside it, and the box then need not grow record by record.
    TRect pictureBox;
    // Of noted, row by row: 255 for a pixel that was opaque, else 0. Every byte is written
    // before it is read, so the memory is not cleared first.
    std::unique_ptr<uint8_t[]> wasOpaque;
    int64_t opaqueNotings = 0;  // pixels whose flag was taken or copied since begin
    void noteOpaque(const TRect& reach);
    bool recordReach(const EmfRecord& r, TRect& reach) const;
    void beforeDrawing(const EmfRecord& r) {
        if (tRectIsEmpty(opaqueArea)) return;
        if (!drawsPixels(r.type) ||
            (building && r.type != emr::fillPath && r.type != emr::strokePath && r.type != emr::strokeAndFillPath))
            return;
        TRect reach;
        noteOpaque(recordReach(r, reach) ? reach : opaqueArea);
    }

    int32_t skipped = 0;
    std::vector<uint32_t> skippedKinds;

    // ---- helpers
    TM33 map() const { return dc.logicalToDeviceMap(); }
    double scale() const { return std::sqrt(std::fabs(m33Determinant(map()))); }
    TcoP device(double x, double y) const { return m33Map(map(), x, y); }
    TcoPointArray toDevice(const TcoPointArray& logical) const {
        const TM33 m = map();
        TcoPointArray out;
        out.reserve(logical.size());
        for (const TcoP& p : logical) out.push_back(m33Map(m, p.x, p.y));
        return out;
    }
    static TcoPointArray pointsOf(const TPoint* p, size_t n) {
        TcoPointArray out;
        out.reserve(n);
        for (size_t i = 0; i < n; ++i) out.push_back({double(p[i].X), double(p[i].Y)});
        return out;
    }
    bool hasPixels() const {
        const TdibPixels& t = dc.target();
        return t.pixels && t.width > 0 && t.height > 0;
    }
    bool pixelArea(PixelArea& a) const;

    bool skip(uint32_t type) {
        ++skipped;
        if (skippedKinds.size() < 8 && std::find(skippedKinds.begin(), skippedKinds.end(), type) == skippedKinds.end())
            skippedKinds.push_back(type);
        return false;
    }

    void begin(const TRect& destination);
    void end();
    bool play(const EmfRecord& r);
    bool playState(const EmfRecord& r, bool& handled);
    bool playDrawing(const EmfRecord& r);

    // ---- objects
    bool selectObject(uint32_t index);
    bool createObject(const EmfRecord& r);
    void choosePattern(std::shared_ptr<const PatternBrush> p) { st.pattern = std::move(p); }

    // ---- clipping
    ClipRegion regionOfLogicalRect(int32_t l, int32_t t, int32_t r, int32_t b) const;
    ClipRegion regionOfDeviceRects(const std::vector<TRect>& rects) const;
    ClipRegion regionOfPath() const;
    void combineClip(const ClipRegion& region, int32_t mode);
    void applyClip();

    // ---- painting
    void paint(bool area, const std::function<void()>& draw);
    void paintPass(bool fill, const std::function<void()>& draw);
    bool capture(const PixelArea& a, const std::function<void()>& draw, std::vector<uint8_t>& coverage);
    bool brushPixel(int32_t x, int32_t y, uint32_t& colour) const;
    bool plainBrush() const {
        const Brush& b = dc.brush();
        return !st.pattern && (b.style == brushSolid || b.style == brushNull);
    }
    bool drawMasked(const std::function<bool()>& body);

    // ---- shapes and paths
    void outline(const TcoPointArray& logical, bool closed, bool area);
    void lineAndArc(TcoPointArray arc);
    void addToPath(const TcoPointArray& device, bool closed);
    bool polyRecord(const EmfRecord& r);
    bool polyPolyRecord(const EmfRecord& r);
    bool polyDrawRecord(const EmfRecord& r);
    bool boxRecord(const EmfRecord& r);
    bool usePath(uint32_t type);

    // ---- regions, pixels, images, gradients, text
    bool regionRecord(const EmfRecord& r);
    bool setPixel(const EmfRecord& r);
    bool imageRecord(const EmfRecord& r);
    bool patternBlit(int32_t x, int32_t y, int32_t cx, int32_t cy, uint32_t rop);
    bool gradientRecord(const EmfRecord& r);
    bool textRecord(const EmfRecord& r);
    bool drawText(int32_t x, int32_t y, uint32_t options, const TRect& rect, std::u16string text,
                  std::vector<int32_t> dx);
};

bool EmfPlayer::Impl::pixelArea(PixelArea& a) const {
    const TdibPixels& t = dc.target();
    if (!t.pixels || t.width <= 0 || t.height <= 0) return false;
    a.target = t;
    a.clips.clear();
    const TRect all{0, 0, t.width, t.height};
    if (!dc.hasClip()) {
        a.clips.push_back(all);
        return true;
    }
    for (const TRect& c : dc.clipRects()) {
        const TRect i = tRectIntersection(c, all);
        if (!tRectIsEmpty(i)) a.clips.push_back(i);
    }
    return true;
}

// ---- begin and end ---------------------------------------------------------------------------------

void EmfPlayer::Impl::begin(const TRect& destination) {
    const EmfHeader& h = metafile.header();
    // The frame in the reference device's pixels.
    double fl = h.bounds.Left, ft = h.bounds.Top, fr = h.bounds.Right, fb = h.bounds.Bottom;
    // The reference device's size in micrometres, where the header has it, is the more exact.
    const double umX = h.micrometers.X > 0 && h.micrometers.Y > 0 ? h.micrometers.X : h.millimeters.X * 1000.0;
    const double umY = h.micrometers.X > 0 && h.micrometers.Y > 0 ? h.micrometers.Y : h.millimeters.Y * 1000.0;
    if (umX > 0 && umY > 0 && h.device.X > 0 && h.device.Y > 0 && h.frame.Right != h.frame.Left &&
        h.frame.Bottom != h.frame.Top) {
        const double kx = double(h.device.X) / (umX / 10);
        const double ky = double(h.device.Y) / (umY / 10);
        fl = h.frame.Left * kx, fr = h.frame.Right * kx, ft = h.frame.Top * ky, fb = h.frame.Bottom * ky;
    }
    if (!std::isfinite(fl) || !std::isfinite(fr) || !std::isfinite(ft) || !std::isfinite(fb)) {
        fl = ft = 0, fr = fb = 1;
    }
    const double sx = fr != fl ? (double(destination.Right) - destination.Left) / (fr - fl) : 1.0;
    const double sy = fb != ft ? (double(destination.Bottom) - destination.Top) / (fb - ft) : 1.0;
    const TM33 place{sx, 0, destination.Left - fl * sx, 0, sy, destination.Top - ft * sy, 0, 0, 1};

    savedPlacement = dc.placement();
    const TM33 caller = dc.logicalToDeviceMap();
    savedLevel = dc.saveDC();
    baseHasClip = dc.hasClip();
    baseClip = dc.clipRects();
    // The records start from a fresh state inside the caller's clip and placement.
    dc.selectPen(stockBlackPen());
    dc.selectBrush(stockWhiteBrush());
    dc.selectFont(stockSystemFont());
    dc.setTextColor(0xFF000000);
    dc.setBkColor(0xFFFFFFFF);
    dc.setBkMode(bkOpaque);
    dc.setPolyFillMode(fillAlternate);
    dc.setArcDirection(arcCounterClockwise);
    dc.setMiterLimit(10);
    dc.setTextAlign(textAlignTop);
    dc.setCharExtra(0);
    dc.setGraphicsMode(gmAdvanced);
    dc.setWorldTransform(TxForm{});
    dc.setMapMode(mmText);
    dc.setWindowOrg(0, 0);
    dc.setViewportOrg(0, 0);
    dc.moveTo(0, 0);
    dc.setPlacement(m33Then(place, caller));
    handleLimit = std::max<size_t>(h.handles, 1);
    objects.clear();
    st = Saved{};
    stack.clear();
    path = DevicePath{};
    ownPathCut = false;
    building = pathReady = widened = masked = false;
    skipped = 0;
    skippedKinds.clear();
    begun = true;

    const TdibPixels& t = dc.target();
    universe = hasPixels() ? TRect{0, 0, t.width, t.height} : TRect{-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};
    wasOpaque.reset();
    noted = opaqueArea = pictureBox = TRect{};
    opaqueNotings = 0;
    PixelArea a;
    if (hasPixels() && pixelArea(a)) {
        opaqueArea = a.bounds();
        double left = 0, top = 0, right = 0, bottom = 0;
        for (int k = 0; k < 4; ++k) {
            const TcoP d = m33Map(caller, k & 1 ? destination.Right : destination.Left,
                                  k & 2 ? destination.Bottom : destination.Top);
            if (!std::isfinite(d.x) || !std::isfinite(d.y)) return;
            if (k == 0) left = right = d.x, top = bottom = d.y;
            left = std::min(left, d.x), right = std::max(right, d.x);
            top = std::min(top, d.y), bottom = std::max(bottom, d.y);
        }
        // The destination's right and bottom are its last pixels.
        pictureBox = TRect{roundToInt(std::floor(left) - 8), roundToInt(std::floor(top) - 8),
                           roundToInt(std::ceil(right) + 9), roundToInt(std::ceil(bottom) + 9)};
    }
}

void EmfPlayer::Impl::noteOpaque(const TRect& reach) {
    TRect want = tRectIntersection(reach, opaqueArea);
    if (tRectIsEmpty(want)) return;
    if (tRectIsEmpty(noted)) {
        want = tRectUnion(want, tRectIntersection(pictureBox, opaqueArea));
    } else {
        if (tRectInside(want, noted)) return;
        // A margin of a few pixels keeps a picture's box close to what it draws. Records that
        // spread out one by one would copy the flags once for each record, though: once the
        // copies so far outweigh twice the box, it grows by half its size on each side instead,
        // so that the copies add up to a few times the final box.
        const TRect needed = tRectUnion(want, noted);
        auto widened = [&](int32_t slackX, int32_t slackY) {
            return tRectIntersection(TRect{needed.Left - slackX, needed.Top - slackY, needed.Right + slackX,
                                           needed.Bottom + slackY},
                                     opaqueArea);
        };
        want = widened(8, 8);
        if (opaqueNotings > 2 * int64_t(want.Right - want.Left) * (want.Bottom - want.Top))
            want = widened(std::max(8, (noted.Right - noted.Left) / 2), std::max(8, (noted.Bottom - noted.Top) / 2));
    }
    // Pixels outside the old box have not been drawn on yet: their alpha is still the one from
    // before playing.
    const TdibPixels& t = dc.target();
    const int32_t w = want.Right - want.Left, oldW = noted.Right - noted.Left;
    std::unique_ptr<uint8_t[]> flags(new uint8_t[size_t(w) * size_t(want.Bottom - want.Top)]);
    for (int32_t y = want.Top; y < want.Bottom; ++y) {
        const uint32_t* row = t.pixels + ptrdiff_t(y) * t.stride;
        uint8_t* out = flags.get() + size_t(y - want.Top) * size_t(w);
        if (y < noted.Top || y >= noted.Bottom) {
            opaqueFlags(row + want.Left, out, w);
            continue;
        }
        opaqueFlags(row + want.Left, out, noted.Left - want.Left);
        std::copy_n(wasOpaque.get() + size_t(y - noted.Top) * size_t(oldW), oldW, out + (noted.Left - want.Left));
        opaqueFlags(row + noted.Right, out + (noted.Right - want.Left), want.Right - noted.Right);
    }
    wasOpaque = std::move(flags);
    noted = want;
    opaqueNotings += int64_t(w) * (want.Bottom - want.Top);
}

void EmfPlayer::Impl::end() {
    if (!begun) return;
    dc.restoreDC(savedLevel);
    dc.setPlacement(savedPlacement);
    objects.clear();
    stack.clear();
    st = Saved{};
    path.clear();
    begun = false;
    // Blending anti-aliased edges leaves partial alpha behind; a picture played over opaque
    // pixels leaves them opaque, as the screen shows them.
    const TdibPixels& t = dc.target();
    if (t.pixels && wasOpaque && noted.Right <= t.width && noted.Bottom <= t.height) {
        const int32_t w = noted.Right - noted.Left;
        for (int32_t y = noted.Top; y < noted.Bottom; ++y)
            restoreOpaque(t.pixels + ptrdiff_t(y) * t.stride + noted.Left,
                          wasOpaque.get() + size_t(y - noted.Top) * size_t(w), w);
    }
    wasOpaque.reset();
    noted = opaqueArea = TRect{};
    const bool cut = path.cut() || ownPathCut;
    if ((skipped > 0 || cut) && metafile.firstSkipReport()) {
        std::string line = "metafile:";
        if (skipped > 0) {
            line += " " + std::to_string(skipped) + " record(s) not drawn, of kind(s)";
            for (uint32_t k : skippedKinds) line += " " + std::to_string(k);
        }
        if (cut)
            line += std::string(skipped > 0 ? ";" : "") + " a path cut at " + std::to_string(DevicePath::maxPoints) +
                " points";
        if (logSink)
            logSink(line);
        else
            std::fprintf(stderr, "trevix: %s\n", line.c_str());
    }
}

// The device box a drawing record can touch: its points (or box, or the text's cell with room
// for tall glyphs) through the mapping, widened by the pen and a few pixels for anti-aliased
// edges and snapping to pixels. False where the record gives no cheap bound.
bool EmfPlayer::Impl::recordReach(const EmfRecord& r, TRect& reach) const {
    const EmfFields f{r};
    const TM33 m = map();
    const double norm = std::sqrt(m.m11 * m.m11 + m.m12 * m.m12 + m.m21 * m.m21 + m.m22 * m.m22);
    double l = 0, t = 0, rr = 0, b = 0;
    bool any = false, finite = true;
    auto include = [&](const TcoP& d) {  // a device point
        if (!std::isfinite(d.x) || !std::isfinite(d.y)) {
            finite = false;
            return;
        }
        if (!any) l = rr = d.x, t = b = d.y, any = true;
        l = std::min(l, d.x), rr = std::max(rr, d.x), t = std::min(t, d.y), b = std::max(b, d.y);
    };
    auto add = [&](double x, double y) { include(m33Map(m, x, y)); };
    auto addBox = [&](double x0, double y0, double x1, double y1) {
        add(x0, y0), add(x1, y0), add(x0, y1), add(x1, y1);
    };
    auto addPosition = [&] { add(dc.currentPosition().X, dc.currentPosition().Y); };
    auto addPoints = [&](uint32_t offset, uint64_t count, bool small) {
        const uint64_t each = small ? 4 : 8;
        if (count > r.size || !f.has(offset, count * each)) return false;
        for (uint64_t k = 0; k < count; ++k) {
            const uint32_t o = uint32_t(offset + k * each);
            add(small ? f.i16(o) : f.i32(o), small ? f.i16(o + 2) : f.i32(o + 4));
        }
        return true;
    };
    // What the pen adds beyond the points: half its width out to the longest miter.
    const Pen& p = dc.pen();
    const double width = (!p.extended || (p.style & penGeometric)) && p.width > 0 ? p.width * norm : 1.0;
    double grow = std::max(width, 1.0) / 2 * std::max(dc.miterLimit(), 10.0) + 4;
    switch (r.type) {
        case emr::polyBezier:
        case emr::polygon:
        case emr::polyline:
        case emr::polyBezierTo:
        case emr::polylineTo:
        case emr::polyDraw:
        case emr::polyBezier16:
        case emr::polygon16:
        case emr::polyline16:
        case emr::polyBezierTo16:
        case emr::polylineTo16:
        case emr::polyDraw16: {
            const bool small = r.type >= emr::polyBezier16;
            if (!f.has(24, 4) || !addPoints(28, f.u32(24), small)) return false;
            if (r.type == emr::polyBezierTo || r.type == emr::polylineTo || r.type == emr::polyDraw ||
                r.type == emr::polyBezierTo16 || r.type == emr::polylineTo16 || r.type == emr::polyDraw16)
                addPosition();
            break;
        }
        case emr::polyPolyline:
        case emr::polyPolygon:
        case emr::polyPolyline16:
        case emr::polyPolygon16: {
            if (!f.has(24, 8)) return false;
            const uint64_t polys = f.u32(24);
            if (polys > r.size / 4) return false;
            const bool small = r.type >= emr::polyBezier16;
            if (!addPoints(uint32_t(32 + 4 * polys), f.u32(28), small)) return false;
            break;
        }
        case emr::lineTo:
        case emr::setPixelV:
            if (!f.has(8, 8)) return false;
            add(f.i32(8), f.i32(12));
            if (r.type == emr::lineTo) addPosition();
            break;
        case emr::rectangle:
        case emr::ellipse:
        case emr::roundRect:
        case emr::arc:
        case emr::chord:
        case emr::pie:
        case emr::arcTo:
            if (!f.has(8, 16)) return false;
            addBox(f.i32(8), f.i32(12), f.i32(16), f.i32(20));
            if (r.type == emr::arcTo) addPosition();
            break;
        case emr::angleArc: {
            if (!f.has(8, 12)) return false;
            const double x = f.i32(8), y = f.i32(12), radius = f.u32(16);
            addBox(x - radius, y - radius, x + radius, y + radius);
            addPosition();
            break;
        }
        case emr::fillPath:
        case emr::strokeAndFillPath:
        case emr::strokePath:
            for (const DevicePath::Figure& figure : path.figures())
                for (const TcoP& q : figure.points) include(q);
            break;
        case emr::bitBlt:
        case emr::stretchBlt:
        case emr::maskBlt:
        case emr::alphaBlend:
        case emr::transparentBlt:
        case emr::stretchDIBits: {
            if (!f.has(0, 80)) return false;
            const double x = f.i32(24), y = f.i32(28);
            const double cx = r.type == emr::stretchDIBits ? f.i32(72) : f.i32(32);
            const double cy = r.type == emr::stretchDIBits ? f.i32(76) : f.i32(36);
            addBox(x, y, x + cx, y + cy);
            grow = 4;
            break;
        }
        case emr::extTextOutA:
        case emr::extTextOutW: {
            if (!f.has(0, 76)) return false;
            const LogFont& font = dc.font();
            const double em = std::max(std::abs(double(font.height)), std::abs(double(font.width)));
            if (!(em > 0) || font.escapement != 0 || font.orientation != 0) return false;
            const double x = f.i32(36), y = f.i32(40);
            const uint64_t nChars = f.u32(44);
            const uint32_t options = f.u32(52), offDx = f.u32(72);
            const uint32_t step = (options & 0x2000) ? 8 : 4;
            // The run's length: its advances where the record has them, else a generous guess.
            double run = double(nChars) * (2 * em + std::abs(double(dc.charExtra())));
            if (offDx != 0 && nChars <= r.size && f.has(offDx, nChars * step)) {
                run = 0;
                for (uint64_t k = 0; k < nChars; ++k) {
                    const uint32_t o = uint32_t(offDx + k * step);
                    run += std::abs(double(f.i32(o))) + (step == 8 ? std::abs(double(f.i32(o + 4))) : 0);
                }
                run += double(nChars) * std::abs(double(dc.charExtra())) + em;
            }
            // Aligned left, right or centred on the point; top, baseline or bottom.
            const double across = run + 2 * em, down = step == 8 ? across + em : 3 * em;
            addBox(x - across, y - down, x + across, y + down);
            if (dc.updatesCurrentPosition()) {
                const TPoint c = dc.currentPosition();
                addBox(c.X - across, c.Y - down, c.X + across, c.Y + down);
            }
            const TRect box = f.rect(56);  // the opaque or clipping rectangle
            if (box.Right > box.Left && box.Bottom > box.Top) addBox(box.Left, box.Top, box.Right, box.Bottom);
            grow = 4;
            break;
        }
        default: return false;
    }
    if (!finite) return false;
    if (!any) {
        reach = TRect{};
        return true;
    }
    reach = TRect{roundToInt(std::floor(l - grow)), roundToInt(std::floor(t - grow)), roundToInt(std::ceil(rr + grow)),
                  roundToInt(std::ceil(b + grow))};
    return true;
}

// ---- objects ---------------------------------------------------------------------------------------

bool EmfPlayer::Impl::selectObject(uint32_t index) {
    if (index & 0x80000000) {
        const uint32_t stock = index & 0x7FFFFFFF;
        if (stock <= 5) choosePattern(nullptr);
        switch (stock) {
            case 0: dc.selectBrush(stockWhiteBrush()); return true;
            case 1: dc.selectBrush(Brush{brushSolid, 0xFFC0C0C0, 0}); return true;
            case 2: dc.selectBrush(Brush{brushSolid, 0xFF808080, 0}); return true;
            case 3: dc.selectBrush(Brush{brushSolid, 0xFF404040, 0}); return true;
            case 4: dc.selectBrush(Brush{brushSolid, 0xFF000000, 0}); return true;
            case 5: dc.selectBrush(stockNullBrush()); return true;
            case 6: dc.selectPen(Pen{penSolid, 0, 0xFFFFFFFF, false}); return true;
            case 7: dc.selectPen(stockBlackPen()); return true;
            case 8: dc.selectPen(stockNullPen()); return true;
            case 10:
            case 11:
            case 12:
            case 13:
            case 14:
            case 16:
            case 17: dc.selectFont(stockSystemFont()); return true;
            case 15: return true;  // the default palette
            default: return false;
        }
    }
    if (index >= objects.size()) return false;
    const Object& o = objects[index];
    if (const Pen* p = std::get_if<Pen>(&o)) {
        dc.selectPen(*p);
    } else if (const Brush* b = std::get_if<Brush>(&o)) {
        choosePattern(nullptr);
        dc.selectBrush(*b);
    } else if (const LogFont* f = std::get_if<LogFont>(&o)) {
        dc.selectFont(*f);
    } else if (const auto* pb = std::get_if<std::shared_ptr<const PatternBrush>>(&o)) {
        // The context fills with the picture's average colour where it cannot paint the picture.
        choosePattern(*pb);
        dc.selectBrush(Brush{brushSolid, (*pb)->average, 0});
    } else {
        return std::holds_alternative<Placeholder>(o);
    }
    return true;
}

bool EmfPlayer::Impl::createObject(const EmfRecord& r) {
    const EmfFields f{r};
    if (!f.has(8, 4)) return false;
    const uint32_t h = f.u32(8);
    if (h == 0 || h >= handleLimit) return false;
    if (h >= objects.size()) objects.resize(size_t(h) + 1);
    switch (r.type) {
        case emr::createPen:
            if (!f.has(8, 20)) return false;
            objects[h] = Pen{f.u32(12), f.i32(16), argbOfColorRef(f.u32(24)), false};
            return true;
        case emr::extCreatePen: {
            if (!f.has(8, 44)) return false;
            uint32_t style = f.u32(28);
            const bool geometric = (style & penGeometric) != 0;
            // A pen whose brush paints nothing draws nothing.
            if (f.u32(36) == brushNull) style = (style & ~penStyleMask) | penNull;
            Pen pen{style, geometric ? f.i32(32) : 0, argbOfColorRef(f.u32(40)), true};
            const uint64_t n = f.u32(48);
            if ((style & penStyleMask) == penUserStyle && n <= 16 && f.has(52, n * 4))
                for (uint64_t k = 0; k < n; ++k) pen.dashes.push_back(f.u32(uint32_t(52 + 4 * k)));
            objects[h] = std::move(pen);
            return true;
        }
        case emr::createBrushIndirect: {
            if (!f.has(8, 16)) return false;
            const uint32_t style = f.u32(12), colour = argbOfColorRef(f.u32(16));
            if (style == brushNull)
                objects[h] = stockNullBrush();
            else if (style == bsHatched && f.u32(20) <= 5)
                objects[h] = Brush{brushHatched, colour, f.u32(20)};
            else
                objects[h] = Brush{brushSolid, colour, 0};
            return true;
        }
        case emr::extCreateFontIndirectW:
            if (!f.has(8, 4 + 92)) return false;
            objects[h] = readLogFont(r.data + 12);
            return true;
        case emr::createMonoBrush:
        case emr::createDibPatternBrushPt: {
            if (!f.has(8, 24)) return false;
            const uint32_t offBmi = f.u32(16), cbBmi = f.u32(20), offBits = f.u32(24), cbBits = f.u32(28);
            auto brush = std::make_shared<PatternBrush>();
            if (!pictureOf(f, offBmi, cbBmi, offBits, cbBits, brush->image) || brush->image.pixels.empty()) {
                objects[h] = Brush{brushSolid, 0xFF000000, 0};
                return false;
            }
            brush->mono = r.type == emr::createMonoBrush;
            uint64_t sum[3] = {};
            for (uint32_t c : brush->image.pixels)
                for (int k = 0; k < 3; ++k) sum[k] += (c >> (8 * k)) & 255;
            const uint64_t n = brush->image.pixels.size();
            brush->average = 0xFF000000 | uint32_t(sum[2] / n) << 16 | uint32_t(sum[1] / n) << 8 | uint32_t(sum[0] / n);
            objects[h] = std::shared_ptr<const PatternBrush>(std::move(brush));
            return true;
        }
        default:  // palettes and colour spaces
            objects[h] = Placeholder{};
            return true;
    }
}

// ---- clipping --------------------------------------------------------------------------------------

ClipRegion EmfPlayer::Impl::regionOfLogicalRect(int32_t l, int32_t t, int32_t r, int32_t b) const {
    const TM33 m = map();
    const TcoP c[4] = {m33Map(m, l, t), m33Map(m, r, t), m33Map(m, r, b), m33Map(m, l, b)};
    double x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const TcoP& p : c)
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    if (isAxisAligned(m) || !hasPixels())
        return ClipRegion::fromRects({TRect{roundToInt(x0), roundToInt(y0), roundToInt(x1), roundToInt(y1)}});
    // A turned rectangle: its pixel corners half a pixel before the mapped points.
    TcoPointArray q;
    for (const TcoP& p : c) q.push_back({p.x - 0.5, p.y - 0.5});
    return ClipRegion::fromPolygons({q}, true, universe);
}

ClipRegion EmfPlayer::Impl::regionOfDeviceRects(const std::vector<TRect>& rects) const {
    // The rectangles are in the pixels of the device the metafile was made for.
    const TM33 place = dc.placement();
    if (isAxisAligned(place) || !hasPixels()) {
        std::vector<TRect> mapped;
        for (const TRect& q : rects) {
            const TcoP a = m33Map(place, q.Left, q.Top), b = m33Map(place, q.Right, q.Bottom);
            mapped.push_back({roundToInt(std::min(a.x, b.x)), roundToInt(std::min(a.y, b.y)),
                              roundToInt(std::max(a.x, b.x)), roundToInt(std::max(a.y, b.y))});
        }
        return ClipRegion::fromRects(mapped);
    }
    std::vector<TcoPointArray> polygons;
    for (const TRect& q : rects) {
        if (tRectIsEmpty(q)) continue;
        TcoPointArray p;
        for (TcoP c : {TcoP{double(q.Left), double(q.Top)}, TcoP{double(q.Right), double(q.Top)},
                       TcoP{double(q.Right), double(q.Bottom)}, TcoP{double(q.Left), double(q.Bottom)}}) {
            const TcoP d = m33Map(place, c.x, c.y);
            p.push_back({d.x - 0.5, d.y - 0.5});
        }
        polygons.push_back(std::move(p));
    }
    return ClipRegion::fromPolygons(polygons, true, universe);
}

ClipRegion EmfPlayer::Impl::regionOfPath() const {
    std::vector<TcoPointArray> polygons;
    std::vector<bool> closed;
    path.polygons(polygons, closed);
    const bool winding = dc.polyFillMode() == fillWinding;
    if (hasPixels()) return ClipRegion::fromPolygons(polygons, winding, universe);
    // Without pixels a path clips by its bounding box.
    double l = 1e300, t = 1e300, r = -1e300, b = -1e300;
    for (const TcoPointArray& p : polygons)
        for (const TcoP& q : p) l = std::min(l, q.x), t = std::min(t, q.y), r = std::max(r, q.x), b = std::max(b, q.y);
    if (!(l <= r)) return ClipRegion{};
    return ClipRegion::fromRects({TRect{roundToInt(l), roundToInt(t), roundToInt(r) + 1, roundToInt(b) + 1}});
}

void EmfPlayer::Impl::combineClip(const ClipRegion& region, int32_t mode) {
    if (mode < rgnAnd || mode > rgnCopy) return;
    // Without a clip of its own the metafile may draw everywhere.
    const ClipRegion current = st.clip ? *st.clip : ClipRegion::fromRects({universe});
    st.clip = std::make_shared<const ClipRegion>(ClipRegion::combine(current, region, mode, universe));
    applyClip();
}

void EmfPlayer::Impl::applyClip() {
    masked = false;
    // The caller's clip bounds whatever the metafile selects.
    auto select = [&](const std::vector<TRect>& rects) {
        if (!baseHasClip) return dc.selectClipRects(rects);
        std::vector<TRect> cut;
        for (const TRect& c : baseClip)
            for (const TRect& q : rects) {
                const TRect i = tRectIntersection(c, q);
                if (!tRectIsEmpty(i)) cut.push_back(i);
            }
        dc.selectClipRects(cut);
    };
    if (!st.clip) {
        if (baseHasClip)
            dc.selectClipRects(baseClip);
        else
            dc.clearClip();
        return;
    }
    const ClipRegion& r = *st.clip;
    if (!r.isMask() && r.rects().size() <= 64) {
        select(r.rects());
        return;
    }
    if (hasPixels()) {
        // Drawn inside the region's box, then laid over what was there through the region.
        masked = true;
        const TRect box = r.bounds();
        select(tRectIsEmpty(box) ? std::vector<TRect>{} : std::vector<TRect>{box});
        return;
    }
    select(r.isMask() ? std::vector<TRect>{r.bounds()} : r.rects());
}

// ---- painting --------------------------------------------------------------------------------------

bool EmfPlayer::Impl::drawMasked(const std::function<bool()>& body) {
    PixelArea a;
    if (!masked || !st.clip || !pixelArea(a)) return body();
    const TRect box = a.bounds();
    if (tRectIsEmpty(box)) return body();
    const TdibPixels& t = a.target;
    const int32_t w = box.Right - box.Left;
    std::vector<uint32_t> before(size_t(w) * size_t(box.Bottom - box.Top));
    for (int32_t y = box.Top; y < box.Bottom; ++y)
        std::copy_n(t.pixels + ptrdiff_t(y) * t.stride + box.Left, w, before.data() + size_t(y - box.Top) * size_t(w));
    const bool ok = body();
    const ClipRegion& region = *st.clip;
    const ClipRegion mask = region.isMask() ? region : region.asMask(box);
    const TRect mb = mask.bounds();
    for (int32_t y = box.Top; y < box.Bottom; ++y) {
        uint32_t* row = t.pixels + ptrdiff_t(y) * t.stride;
        const uint32_t* old = before.data() + size_t(y - box.Top) * size_t(w);
        const bool inRows = y >= mb.Top && y < mb.Bottom;
        const uint8_t* m = inRows ? mask.maskRow(y) : nullptr;
        for (int32_t x = box.Left; x < box.Right; ++x) {
            const uint32_t c = inRows && x >= mb.Left && x < mb.Right ? m[x - mb.Left] : 0;
            if (c != 255) row[x] = mixPixels(old[x - box.Left], row[x], c);
        }
    }
    return ok;
}

bool EmfPlayer::Impl::capture(const PixelArea& a, const std::function<void()>& draw, std::vector<uint8_t>& coverage) {
    const TRect box = a.bounds();
    if (tRectIsEmpty(box)) return false;
    const TdibPixels& t = a.target;
    const int32_t w = box.Right - box.Left, h = box.Bottom - box.Top;
    std::vector<uint32_t> saved(size_t(w) * size_t(h));
    for (int32_t y = box.Top; y < box.Bottom; ++y) {
        uint32_t* row = t.pixels + ptrdiff_t(y) * t.stride + box.Left;
        std::copy_n(row, w, saved.data() + size_t(y - box.Top) * size_t(w));
        std::fill_n(row, w, 0xFF000000u);
    }
    // White over black: the green channel is the coverage, whichever blend the context uses.
    draw();
    coverage.resize(saved.size());
    for (int32_t y = box.Top; y < box.Bottom; ++y) {
        uint32_t* row = t.pixels + ptrdiff_t(y) * t.stride + box.Left;
        uint8_t* c = coverage.data() + size_t(y - box.Top) * size_t(w);
        for (int32_t x = 0; x < w; ++x) c[x] = uint8_t(row[x] >> 8);
        std::copy_n(saved.data() + size_t(y - box.Top) * size_t(w), w, row);
    }
    return true;
}

bool EmfPlayer::Impl::brushPixel(int32_t x, int32_t y, uint32_t& colour) const {
    const Brush& b = dc.brush();
    const int32_t u = x - st.brushOrg.X, v = y - st.brushOrg.Y;
    if (st.pattern) {
        const DibImage& img = st.pattern->image;
        const int32_t px = ((u % img.width) + img.width) % img.width, py = ((v % img.height) + img.height) % img.height;
        colour = img.pixels[size_t(py) * size_t(img.width) + size_t(px)];
        if (st.pattern->mono) colour = (colour & 0xFFFFFF) ? dc.bkColor() : dc.textColor();
        return true;
    }
    if (b.style == brushHatched && !hatchAt(b.hatch, u, v)) {
        colour = dc.bkColor();
        return dc.bkMode() == bkOpaque;
    }
    colour = b.color;
    return true;
}

void EmfPlayer::Impl::paintPass(bool fill, const std::function<void()>& draw) {
    PixelArea a;
    if (!pixelArea(a)) return;
    if (hasReach) {
        // What the pen can add beyond the points: half its width out to the longest miter.
        const Pen& p = dc.pen();
        const double width = (!p.extended || (p.style & penGeometric)) && p.width > 0 ? p.width * scale() : 1.0;
        const double grow = fill ? 2 : std::max(width, 1.0) / 2 * std::max(dc.miterLimit(), 2.0) + 2;
        const TRect reach{roundToInt(std::floor(reachL - grow)), roundToInt(std::floor(reachT - grow)),
                          roundToInt(std::ceil(reachR + grow)), roundToInt(std::ceil(reachB + grow))};
        for (TRect& c : a.clips) c = tRectIntersection(c, reach);
        a.clips.erase(std::remove_if(a.clips.begin(), a.clips.end(), [](const TRect& c) { return tRectIsEmpty(c); }),
                      a.clips.end());
    }
    const Pen pen = dc.pen();
    const Brush brush = dc.brush();
    if (fill) {
        dc.selectPen(stockNullPen());
        dc.selectBrush(Brush{brushSolid, 0xFFFFFFFF, 0});
    } else {
        Pen white = pen;
        white.color = 0xFFFFFFFF;
        dc.selectPen(white);
        dc.selectBrush(stockNullBrush());
    }
    std::vector<uint8_t> coverage;
    const bool ok = capture(a, draw, coverage);
    dc.selectPen(pen);
    dc.selectBrush(brush);
    if (!ok) return;
    const TRect box = a.bounds();
    const int32_t w = box.Right - box.Left;
    const int32_t mode = st.rop2;
    for (int32_t y = box.Top; y < box.Bottom; ++y) {
        uint32_t* row = a.target.pixels + ptrdiff_t(y) * a.target.stride;
        const uint8_t* c = coverage.data() + size_t(y - box.Top) * size_t(w);
        for (int32_t x = box.Left; x < box.Right; ++x) {
            const uint32_t k = c[x - box.Left];
            if (k == 0) continue;
            uint32_t colour = pen.color;
            if (fill && !brushPixel(x, y, colour)) continue;
            if (mode == r2CopyPen)
                row[x] = blendOver(colourAtCoverage(colour, k), row[x]);
            else if (k >= 128)  // raster modes work on whole pixels
                row[x] = rop2Apply(mode, colour, row[x]);
        }
    }
}

void EmfPlayer::Impl::paint(bool area, const std::function<void()>& draw) {
    if (st.rop2 == r2Nop) return;
    const bool brushPlain = !area || plainBrush();
    if (st.rop2 == r2CopyPen && brushPlain) {
        draw();
        return;
    }
    if (!hasPixels()) {
        // Nothing to combine with: the shape as it is (a hatch in its colour).
        draw();
        return;
    }
    if (area && !dc.brush().isNull()) paintPass(true, draw);
    if (!dc.pen().isNull()) paintPass(false, draw);
}

// ---- shapes and paths -------------------------------------------------------------------------------

void EmfPlayer::Impl::addToPath(const TcoPointArray& device, bool closed) {
    if (device.empty()) return;
    if (closed) {
        path.addClosed(device);
        return;
    }
    path.moveTo(device.front());
    for (size_t i = 1; i < device.size(); ++i) path.lineTo(device[i]);
}

void EmfPlayer::Impl::outline(const TcoPointArray& logical, bool closed, bool area) {
    if (logical.size() < 2) return;
    const TcoPointArray d = toDevice(logical);
    if (building) {
        addToPath(d, closed);
        return;
    }
    touch(d);
    paint(area, [&] { dc.drawDevicePath({d}, {closed}, area, true); });
}

bool EmfPlayer::Impl::polyRecord(const EmfRecord& r) {
    const EmfFields f{r};
    if (!f.has(8, 20)) return false;
    const bool small = r.type >= emr::polyBezier16;
    std::vector<TPoint> pts;
    if (!readPoints(f, 28, f.u32(24), small, pts)) return false;
    const int32_t n = int32_t(pts.size());
    const uint32_t kind = small ? r.type - emr::polyBezier16 + emr::polyBezier : r.type;
    if (building) {
        const TM33 m = map();
        auto dev = [&](const TPoint& p) { return m33Map(m, p.X, p.Y); };
        switch (kind) {
            case emr::polygon: addToPath(toDevice(pointsOf(pts.data(), pts.size())), true); return true;
            case emr::polyline: addToPath(toDevice(pointsOf(pts.data(), pts.size())), false); return true;
            case emr::polylineTo:
                for (const TPoint& p : pts) path.lineTo(dev(p));
                break;
            case emr::polyBezier:
                if (n < 4 || (n - 1) % 3 != 0) return false;
                path.moveTo(dev(pts[0]));
                for (int32_t i = 1; i + 2 < n; i += 3) path.bezierTo(dev(pts[i]), dev(pts[i + 1]), dev(pts[i + 2]));
                return true;
            default:  // polyBezierTo
                if (n < 3 || n % 3 != 0) return false;
                for (int32_t i = 0; i + 2 < n; i += 3) path.bezierTo(dev(pts[i]), dev(pts[i + 1]), dev(pts[i + 2]));
                break;
        }
        if (n > 0) dc.moveTo(pts.back().X, pts.back().Y);
        return true;
    }
    bool ok = true;
    touchLogical(pts.data(), pts.size());
    const TPoint from = dc.currentPosition();
    touchLogical(&from, 1);
    switch (kind) {
        case emr::polygon: paint(true, [&] { ok = dc.polygon(pts.data(), n); }); break;
        case emr::polyline: paint(false, [&] { ok = dc.polyline(pts.data(), n); }); break;
        case emr::polylineTo: {
            // Each pass starts from the same position.
            paint(false, [&] {
                dc.moveTo(from.X, from.Y);
                ok = dc.polylineTo(pts.data(), n);
            });
            if (n > 0) dc.moveTo(pts.back().X, pts.back().Y);
            break;
        }
        case emr::polyBezier: paint(false, [&] { ok = dc.polyBezier(pts.data(), n); }); break;
        default: {
            paint(false, [&] {
                dc.moveTo(from.X, from.Y);
                ok = dc.polyBezierTo(pts.data(), n);
            });
            if (n > 0 && n % 3 == 0) dc.moveTo(pts.back().X, pts.back().Y);
            break;
        }
    }
    return ok;
}

bool EmfPlayer::Impl::polyPolyRecord(const EmfRecord& r) {
    const EmfFields f{r};
    if (!f.has(8, 24)) return false;
    const bool small = r.type == emr::polyPolygon16 || r.type == emr::polyPolyline16;
    const bool closed = r.type == emr::polyPolygon16 || r.type == emr::polyPolygon;
    const uint64_t polys = f.u32(24), total = f.u32(28);
    if (polys == 0 || polys > r.size / 4 || !f.has(32, polys * 4)) return false;
    std::vector<int32_t> counts(static_cast<size_t>(polys), 0);
    uint64_t sum = 0;
    for (uint64_t k = 0; k < polys; ++k) {
        counts[size_t(k)] = f.i32(uint32_t(32 + 4 * k));
        if (counts[size_t(k)] < 0) return false;
        sum += uint64_t(counts[size_t(k)]);
    }
    std::vector<TPoint> pts;
    if (sum != total || !readPoints(f, uint32_t(32 + 4 * polys), total, small, pts)) return false;
    if (building) {
        size_t at = 0;
        for (int32_t c : counts) {
            addToPath(toDevice(pointsOf(pts.data() + at, size_t(c))), closed);
            at += size_t(c);
        }
        return true;
    }
    bool ok = true;
    touchLogical(pts.data(), pts.size());
    if (closed)
        paint(true, [&] { ok = dc.polyPolygon(pts.data(), counts.data(), int32_t(polys)); });
    else
        paint(false, [&] { ok = dc.polyPolyline(pts.data(), counts.data(), int32_t(polys)); });
    return ok;
}

bool EmfPlayer::Impl::polyDrawRecord(const EmfRecord& r) {
    const EmfFields f{r};
    if (!f.has(8, 20)) return false;
    const bool small = r.type == emr::polyDraw16;
    const uint64_t n = f.u32(24);
    std::vector<TPoint> pts;
    if (!readPoints(f, 28, n, small, pts) || !f.has(28 + n * (small ? 4 : 8), n)) return false;
    const uint8_t* types = r.data + 28 + n * (small ? 4 : 8);
    // The figures in device space, from the current position.
    DevicePath own;
    DevicePath& p = building ? path : own;
    const TM33 m = map();
    auto dev = [&](const TPoint& q) { return m33Map(m, q.X, q.Y); };
    const TPoint start = dc.currentPosition();
    p.moveTo(dev(start));
    for (size_t i = 0; i < pts.size(); ++i) {
        const uint8_t t = types[i] & ~ptCloseFigure;
        if (t == ptMoveTo) {
            p.moveTo(dev(pts[i]));
        } else if (t == ptLineTo) {
            p.lineTo(dev(pts[i]));
        } else if (t == ptBezierTo && i + 2 < pts.size()) {
            p.bezierTo(dev(pts[i]), dev(pts[i + 1]), dev(pts[i + 2]));
            i += 2;
        } else {
            return false;
        }
        if (types[i] & ptCloseFigure) p.closeFigure();
        dc.moveTo(pts[i].X, pts[i].Y);
    }
    if (building) return true;
    ownPathCut = ownPathCut || own.cut();
    std::vector<TcoPointArray> polygons;
    std::vector<bool> closed;
    own.polygons(polygons, closed);
    touch(polygons);
    paint(false, [&] { dc.drawDevicePath(polygons, closed, false, true); });
    return true;
}

bool EmfPlayer::Impl::boxRecord(const EmfRecord& r) {
    const EmfFields f{r};
    if (!f.has(8, 16)) return false;
    const TRect box = f.rect(8);
    const double s = scale();
    const TPoint corners[2] = {{box.Left, box.Top}, {box.Right, box.Bottom}};
    touchLogical(corners, 2);
    switch (r.type) {
        case emr::rectangle:
            if (!building) {
                bool ok = true;
                paint(true, [&] { ok = dc.rectangle(box.Left, box.Top, box.Right, box.Bottom); });
                return ok;
            }
            outline(rectangleOutline(box.Left, box.Top, box.Right, box.Bottom), true, true);
            return true;
        case emr::ellipse:
            if (!building) {
                bool ok = true;
                paint(true, [&] { ok = dc.ellipse(box.Left, box.Top, box.Right, box.Bottom); });
                return ok;
            }
            outline(ellipseOutline(box.Left, box.Top, box.Right, box.Bottom, s), true, true);
            return true;
        case emr::roundRect:
            if (!f.has(24, 8)) return false;
            outline(roundRectOutline(box.Left, box.Top, box.Right, box.Bottom, f.i32(24), f.i32(28), s), true, true);
            return true;
        default: break;
    }
    // The arc family: a box and two points on rays from its centre.
    if (!f.has(24, 16)) return false;
    const TPoint a{f.i32(24), f.i32(28)}, b{f.i32(32), f.i32(36)};
    const bool clockwise = dc.arcDirection() == arcClockwise;
    if (!building && r.type != emr::arcTo) {
        bool ok = true;
        if (r.type == emr::arc) paint(false, [&] { ok = dc.arc(box, a, b); });
        if (r.type == emr::chord) paint(true, [&] { ok = dc.chord(box, a, b); });
        if (r.type == emr::pie) paint(true, [&] { ok = dc.pie(box, a, b); });
        return ok;
    }
    TcoPointArray p = arcOutline(box, {double(a.X), double(a.Y)}, {double(b.X), double(b.Y)}, clockwise, s);
    if (p.size() < 2) return false;
    switch (r.type) {
        case emr::arc: outline(p, false, false); return true;
        case emr::chord: outline(p, true, true); return true;
        case emr::pie:
            p.push_back({(double(std::min(box.Left, box.Right)) + std::max(box.Left, box.Right) - 1.0) / 2,
                         (double(std::min(box.Top, box.Bottom)) + std::max(box.Top, box.Bottom) - 1.0) / 2});
            outline(p, true, true);
            return true;
        default: lineAndArc(std::move(p)); return true;  // ARCTO
    }
}

void EmfPlayer::Impl::lineAndArc(TcoPointArray arc) {
    // A line from the current position to the arc's start, then the arc; the position follows.
    const TPoint c = dc.currentPosition();
    arc.insert(arc.begin(), TcoP{double(c.X), double(c.Y)});
    if (building) {
        const TcoPointArray d = toDevice(arc);
        for (size_t i = 1; i < d.size(); ++i) path.lineTo(d[i]);
    } else {
        outline(arc, false, false);
    }
    dc.moveTo(roundToInt(arc.back().x), roundToInt(arc.back().y));
}

bool EmfPlayer::Impl::usePath(uint32_t type) {
    // A path still open is ended by its use.
    if (building) {
        building = false;
        pathReady = true;
    }
    if (!pathReady) return false;
    pathReady = false;
    std::vector<TcoPointArray> polygons;
    std::vector<bool> closed;
    path.polygons(polygons, closed);
    const bool wide = widened;
    widened = false;
    if (type == emr::selectClipPath) return true;  // the caller takes the region first
    if (polygons.empty()) return true;
    touch(polygons);
    const bool fill = type != emr::strokePath, stroke = type != emr::fillPath;
    if (wide && type == emr::fillPath) {
        // A widened path is the area its pen covers: filled, that area takes the brush.
        Pen p = dc.pen();
        if (p.isNull()) return true;
        const Brush& b = dc.brush();
        if (b.isNull()) return true;
        p.color = b.color;
        const Pen before = dc.selectPen(p);
        paint(false, [&] { dc.drawDevicePath(polygons, closed, false, true); });
        dc.selectPen(before);
        return true;
    }
    if (fill) paint(true, [&] { dc.drawDevicePath(polygons, closed, true, false); });
    if (stroke) paint(false, [&] { dc.drawDevicePath(polygons, closed, false, true); });
    return true;
}

// ---- regions and pixels -------------------------------------------------------------------------------

bool EmfPlayer::Impl::regionRecord(const EmfRecord& r) {
    const EmfFields f{r};
    if (!f.has(8, 20)) return false;
    const uint32_t cb = f.u32(24);
    std::vector<TRect> rects;
    uint32_t at = 28;
    Brush brush = dc.brush();
    std::shared_ptr<const PatternBrush> pattern = st.pattern;
    int32_t fw = 0, fh = 0;
    if (r.type == emr::fillRgn || r.type == emr::frameRgn) {
        if (!f.has(28, 4)) return false;
        const uint32_t index = f.u32(28);
        if (index >= objects.size()) return false;
        const Object& o = objects[index];
        if (const Brush* b = std::get_if<Brush>(&o)) {
            brush = *b;
            pattern = nullptr;
        } else if (const auto* pb = std::get_if<std::shared_ptr<const PatternBrush>>(&o)) {
            pattern = *pb;
            brush = Brush{brushSolid, (*pb)->average, 0};
        } else {
            return false;
        }
        at = 32;
        if (r.type == emr::frameRgn) {
            if (!f.has(32, 8)) return false;
            fw = std::clamp(f.i32(32), 0, 1 << 20), fh = std::clamp(f.i32(36), 0, 1 << 20);
            at = 40;
        }
    }
    if (!readRegionRects(f, at, cb, rects)) return false;
    if (r.type == emr::frameRgn) {
        // The frame: the region less the region shrunk by the frame's width and height.
        const ClipRegion whole = ClipRegion::fromRects(rects);
        ClipRegion inner = whole;
        const TRect all{INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2};
        for (TPoint d : {TPoint{fw, 0}, TPoint{-fw, 0}, TPoint{0, fh}, TPoint{0, -fh}})
            inner = ClipRegion::combine(inner, whole.offset(d.X, d.Y), rgnAnd, all);
        rects = ClipRegion::combine(whole, inner, rgnDiff, all).rects();
    }
    if (r.type == emr::invertRgn) {
        PixelArea a;
        if (!pixelArea(a)) return skip(r.type);
        const uint32_t white = 0xFFFFFFFF;
        for (const TRect& q : rects) {
            TRect source{0, 0, 1, 1};
            TcoP corners[3];
            if (!dc.imagePlacement(q.Left, q.Top, q.Right - q.Left, q.Bottom - q.Top, ArgbImage{&white, 1, 1, 1}, 0, 0,
                                   1, 1, source, corners))
                continue;
            blitWithRop(a, ArgbImage{&white, 1, 1, 1}, source, corners, ropDstInvert, ropDstInvert, nullptr, 0);
        }
        return true;
    }
    const Brush before = dc.selectBrush(brush);
    const auto patternBefore = st.pattern;
    st.pattern = pattern;
    const Pen pen = dc.selectPen(stockNullPen());
    for (const TRect& q : rects) {
        TcoPointArray corners;
        // Region rectangles cover whole pixels: their edges half a pixel out from the centres.
        for (const TcoP& p : toDevice({{double(q.Left), double(q.Top)},
                                       {double(q.Right), double(q.Top)},
                                       {double(q.Right), double(q.Bottom)},
                                       {double(q.Left), double(q.Bottom)}}))
            corners.push_back({p.x - 0.5, p.y - 0.5});
        hasReach = false;
        touch(corners);
        paint(true, [&] { dc.drawDevicePath({corners}, {true}, true, false); });
    }
    dc.selectPen(pen);
    st.pattern = patternBefore;
    dc.selectBrush(before);
    return true;
}

bool EmfPlayer::Impl::setPixel(const EmfRecord& r) {
    const EmfFields f{r};
    if (!f.has(8, 12)) return false;
    const uint32_t colour = argbOfColorRef(f.u32(16));
    const TcoP p = device(f.i32(8), f.i32(12));
    PixelArea a;
    if (pixelArea(a)) {
        const int32_t x = roundToInt(p.x), y = roundToInt(p.y);
        if (a.contains(x, y)) a.target.pixels[ptrdiff_t(y) * a.target.stride + x] = colour;
        return true;
    }
    return dc.fillRect(TRect{f.i32(8), f.i32(12), f.i32(8) + 1, f.i32(12) + 1}, Brush{brushSolid, colour, 0});
}

// ---- images -----------------------------------------------------------------------------------------

bool EmfPlayer::Impl::patternBlit(int32_t x, int32_t y, int32_t cx, int32_t cy, uint32_t rop) {
    const bool plain = plainBrush();
    if (rop == ropBlackness || rop == ropWhiteness || (rop == ropPatCopy && plain)) return dc.patBlt(x, y, cx, cy, rop);
    if (rop == ropNop) return true;
    PixelArea a;
    if (!pixelArea(a)) return skip(emr::bitBlt);
    if (rop == ropPatCopy) {
        // A hatched or picture brush: painted as brushes fill.
        const Pen pen = dc.selectPen(stockNullPen());
        const TcoPointArray d = toDevice({{double(x), double(y)},
                                          {double(x) + cx, double(y)},
                                          {double(x) + cx, double(y) + cy},
                                          {double(x), double(y) + cy}});
        TcoPointArray corners;
        for (const TcoP& p : d) corners.push_back({p.x - 0.5, p.y - 0.5});
        touch(corners);
        paint(true, [&] { dc.drawDevicePath({corners}, {true}, true, false); });
        dc.selectPen(pen);
        return true;
    }
    const uint32_t white = 0xFFFFFFFF;
    const ArgbImage one{&white, 1, 1, 1};
    TRect source;
    TcoP corners[3];
    if (!dc.imagePlacement(x, y, cx, cy, one, 0, 0, 1, 1, source, corners)) return true;
    blitWithRop(a, one, source, corners, rop, rop, nullptr, dc.brush().color);
    return true;
}

bool EmfPlayer::Impl::imageRecord(const EmfRecord& r) {
    const EmfFields f{r};
    int32_t xDest, yDest, cxDest, cyDest, xSrc, ySrc, cxSrc, cySrc;
    uint32_t rop, offBmi, cbBmi, offBits, cbBits;
    uint32_t blend = 0, transparent = 0;
    bool fromBottom = false;  // source rows count from the bottom of a bottom-up bitmap
    // MASKBLT's mask: where it is, and the corner of the source it lines up with.
    uint32_t offMaskBmi = 0, cbMaskBmi = 0, offMaskBits = 0, cbMaskBits = 0;
    int32_t xMask = 0, yMask = 0;
    switch (r.type) {
        case emr::bitBlt:
        case emr::stretchBlt:
        case emr::alphaBlend:
        case emr::transparentBlt:
            if (!f.has(0, r.type == emr::bitBlt ? 100 : 108)) return false;
            xDest = f.i32(24), yDest = f.i32(28), cxDest = f.i32(32), cyDest = f.i32(36), rop = f.u32(40);
            xSrc = f.i32(44), ySrc = f.i32(48);
            offBmi = f.u32(84), cbBmi = f.u32(88), offBits = f.u32(92), cbBits = f.u32(96);
            cxSrc = r.type == emr::bitBlt ? cxDest : f.i32(100);
            cySrc = r.type == emr::bitBlt ? cyDest : f.i32(104);
            if (r.type == emr::alphaBlend) blend = rop, rop = ropSrcCopy;
            if (r.type == emr::transparentBlt) transparent = argbOfColorRef(rop), rop = ropSrcCopy;
            if (cbBmi == 0 || cbBits == 0 || !rop3UsesSource(rop))
                return patternBlit(xDest, yDest, cxDest, cyDest, rop);
            break;
        case emr::maskBlt:
            if (!f.has(0, 128)) return false;
            xDest = f.i32(24), yDest = f.i32(28), cxDest = f.i32(32), cyDest = f.i32(36), rop = f.u32(40);
            xSrc = f.i32(44), ySrc = f.i32(48);
            offBmi = f.u32(84), cbBmi = f.u32(88), offBits = f.u32(92), cbBits = f.u32(96);
            xMask = f.i32(100), yMask = f.i32(104);
            offMaskBmi = f.u32(112), cbMaskBmi = f.u32(116), offMaskBits = f.u32(120), cbMaskBits = f.u32(124);
            cxSrc = cxDest, cySrc = cyDest;
            if (cbBmi == 0 || cbBits == 0) return patternBlit(xDest, yDest, cxDest, cyDest, rop & 0xFFFFFF);
            break;
        case emr::stretchDIBits:
            if (!f.has(0, 80)) return false;
            xDest = f.i32(24), yDest = f.i32(28), xSrc = f.i32(32), ySrc = f.i32(36), cxSrc = f.i32(40),
            cySrc = f.i32(44);
            offBmi = f.u32(48), cbBmi = f.u32(52), offBits = f.u32(56), cbBits = f.u32(60), rop = f.u32(68);
            cxDest = f.i32(72), cyDest = f.i32(76);
            fromBottom = true;
            if (cbBmi == 0 || cbBits == 0 || !rop3UsesSource(rop))
                return patternBlit(xDest, yDest, cxDest, cyDest, rop);
            break;
        case emr::setDIBitsToDevice:
            if (!f.has(0, 76)) return false;
            xDest = f.i32(24), yDest = f.i32(28), xSrc = f.i32(32), ySrc = f.i32(36), cxSrc = f.i32(40),
            cySrc = f.i32(44);
            offBmi = f.u32(48), cbBmi = f.u32(52), offBits = f.u32(56), cbBits = f.u32(60);
            cxDest = cxSrc, cyDest = cySrc, rop = ropSrcCopy;
            fromBottom = true;
            break;
        default: return false;
    }
    const bool alpha = ((blend >> 24) & 1) != 0;  // AC_SRC_ALPHA: premultiplied alpha
    DibImage image;
    if (!pictureOf(f, offBmi, cbBmi, offBits, cbBits, image, alpha)) return false;
    TbitmapInfoHeader h;
    readInfoHeader(r.data + offBmi, cbBmi, h);
    int32_t sy = ySrc;
    // Source rows count from the bottom of a bottom-up picture; damaged fields may lie far outside.
    if (fromBottom && h.biHeight > 0)
        sy = int32_t(std::clamp<int64_t>(int64_t(image.height) - ySrc - cySrc, INT32_MIN, INT32_MAX));
    if (r.type == emr::alphaBlend) {
        const uint32_t constant = (blend >> 16) & 255;
        if (constant < 255)
            for (uint32_t& c : image.pixels) c = (((c >> 24) * constant + 127) / 255) << 24 | (c & 0xFFFFFF);
    }
    if (r.type == emr::transparentBlt)
        for (uint32_t& c : image.pixels)
            if ((c & 0xFFFFFF) == (transparent & 0xFFFFFF)) c = 0;
    DibImage mask;
    if (cbMaskBmi != 0 && cbMaskBits != 0) {
        DibImage raw;
        if (!pictureOf(f, offMaskBmi, cbMaskBmi, offMaskBits, cbMaskBits, raw)) return false;
        mask = alignedMask(image, raw, xSrc, ySrc, xMask, yMask);
    }
    const ArgbImage view{image.pixels.data(), image.width, image.height, image.width};
    // MASKBLT's background operation is the high byte of its four-byte code.
    const uint32_t fore = rop & 0xFFFFFF, back = r.type == emr::maskBlt ? (rop >> 8) & 0xFF0000 : fore;
    const bool masking = !mask.pixels.empty();
    if (fore == ropSrcCopy && (!masking || (back >> 16) == (ropNop >> 16))) {
        // Copied, through the mask where one is given.
        if (masking) cutOut(image, mask);
        return dc.stretchPixels(xDest, yDest, cxDest, cyDest, view, xSrc, sy, cxSrc, cySrc);
    }
    PixelArea a;
    if (pixelArea(a)) {
        TRect source;
        TcoP corners[3];
        if (!dc.imagePlacement(xDest, yDest, cxDest, cyDest, view, xSrc, sy, cxSrc, cySrc, source, corners))
            return true;
        const ArgbImage maskView{mask.pixels.data(), mask.width, mask.height, mask.width};
        blitWithRop(a, view, source, corners, fore, back, masking ? &maskView : nullptr, dc.brush().color);
        return true;
    }
    // Without pixels to combine with, the operations that keep the destination where the source
    // is white (AND) or black (OR) draw the other pixels as they are; an inverted copy inverts.
    switch (fore) {
        case ropSrcAnd & 0xFFFFFF:
            for (uint32_t& c : image.pixels)
                if ((c & 0xFFFFFF) == 0xFFFFFF) c = 0;
            break;
        case ropSrcPaint & 0xFFFFFF:
            for (uint32_t& c : image.pixels)
                if ((c & 0xFFFFFF) == 0) c = 0;
            break;
        case ropNotSrcCopy & 0xFFFFFF:
            for (uint32_t& c : image.pixels) c ^= 0xFFFFFF;
            break;
        default: return skip(r.type);
    }
    return dc.stretchPixels(xDest, yDest, cxDest, cyDest, view, xSrc, sy, cxSrc, cySrc);
}

// ---- gradients -----------------------------------------------------------------------------------------

bool EmfPlayer::Impl::gradientRecord(const EmfRecord& r) {
    const EmfFields f{r};
    if (!f.has(8, 28)) return false;
    const uint64_t nVer = f.u32(24), nTri = f.u32(28), mode = f.u32(32);
    if (mode > 2 || nVer > r.size / 16 || !f.has(36, nVer * 16)) return false;
    const uint64_t each = mode == 2 ? 12 : 8;
    if (nTri > r.size / each || !f.has(36 + nVer * 16, nTri * each)) return false;
    struct Vertex {
        TcoP p;
        GradientColour c;
    };
    std::vector<Vertex> v(static_cast<size_t>(nVer));
    for (uint64_t k = 0; k < nVer; ++k) {
        const uint32_t o = uint32_t(36 + 16 * k);
        v[size_t(k)] = {{double(f.i32(o)), double(f.i32(o + 4))},
                        {uint16_t(readLe16(r.data + o + 8)), uint16_t(readLe16(r.data + o + 10)),
                         uint16_t(readLe16(r.data + o + 12))}};
    }
    const uint32_t meshes = uint32_t(36 + 16 * nVer);
    PixelArea a;
    const bool pixels = pixelArea(a);
    const TM33 m = map();
    auto colourOf = [](const GradientColour& c) {
        return 0xFF000000u | uint32_t(c.red >> 8) << 16 | uint32_t(c.green >> 8) << 8 | uint32_t(c.blue >> 8);
    };
    auto mixed = [](const GradientColour& a0, const GradientColour& a1, double t) {
        auto ch = [t](uint16_t x, uint16_t y) { return uint16_t(std::lround(x + (double(y) - x) * t)); };
        return GradientColour{ch(a0.red, a1.red), ch(a0.green, a1.green), ch(a0.blue, a1.blue)};
    };
    const Pen pen = dc.selectPen(stockNullPen());
    for (uint64_t k = 0; k < nTri; ++k) {
        const uint32_t o = uint32_t(meshes + each * k);
        const uint32_t i0 = f.u32(o), i1 = f.u32(o + 4), i2 = mode == 2 ? f.u32(o + 8) : 0;
        if (i0 >= nVer || i1 >= nVer || i2 >= nVer) continue;
        if (mode < 2) {
            const Vertex &p0 = v[i0], &p1 = v[i1];
            const bool vertical = mode == 1;
            if (pixels) {
                fillGradientRect(a, m, p0.p, p1.p, p0.c, p1.c, vertical);
                continue;
            }
            // Bands of solid colour where no pixels can take the gradient.
            const double l = std::min(p0.p.x, p1.p.x), rr = std::max(p0.p.x, p1.p.x);
            const double t = std::min(p0.p.y, p1.p.y), b = std::max(p0.p.y, p1.p.y);
            const int32_t bands = 32;
            for (int32_t i = 0; i < bands; ++i) {
                const double u0 = double(i) / bands, u1 = double(i + 1) / bands;
                const GradientColour c = mixed(p0.c, p1.c, (u0 + u1) / 2);
                const TRect band = vertical
                    ? TRect{roundToInt(l), roundToInt(t + (b - t) * u0), roundToInt(rr), roundToInt(t + (b - t) * u1)}
                    : TRect{roundToInt(l + (rr - l) * u0), roundToInt(t), roundToInt(l + (rr - l) * u1), roundToInt(b)};
                dc.fillRect(band, Brush{brushSolid, colourOf(c), 0});
            }
            continue;
        }
        const Vertex* t[3] = {&v[i0], &v[i1], &v[i2]};
        if (pixels) {
            const TcoP d[3] = {m33Map(m, t[0]->p.x, t[0]->p.y), m33Map(m, t[1]->p.x, t[1]->p.y),
                               m33Map(m, t[2]->p.x, t[2]->p.y)};
            const GradientColour c[3] = {t[0]->c, t[1]->c, t[2]->c};
            fillGradientTriangle(a, d, c);
            continue;
        }
        // Smaller triangles of solid colour, eight to a side, each in the colour of its centre.
        const int32_t n = 8;
        auto at = [&](double u, double w) {
            return TcoP{t[0]->p.x + (t[1]->p.x - t[0]->p.x) * u + (t[2]->p.x - t[0]->p.x) * w,
                        t[0]->p.y + (t[1]->p.y - t[0]->p.y) * u + (t[2]->p.y - t[0]->p.y) * w};
        };
        auto colourAt = [&](double u, double w) {
            auto ch = [&](uint16_t c0, uint16_t c1, uint16_t c2) {
                return uint16_t(std::clamp(std::lround((1 - u - w) * c0 + u * c1 + w * c2), 0L, 65535L));
            };
            return colourOf(GradientColour{ch(t[0]->c.red, t[1]->c.red, t[2]->c.red),
                                           ch(t[0]->c.green, t[1]->c.green, t[2]->c.green),
                                           ch(t[0]->c.blue, t[1]->c.blue, t[2]->c.blue)});
        };
        for (int32_t i = 0; i < n; ++i)
            for (int32_t j = 0; i + j < n; ++j)
                for (int up = 0; up < 2 && (up == 0 || i + j + 1 < n); ++up) {
                    // The triangle (i, j), (i + 1, j), (i, j + 1), or the one above it.
                    const double u0 = double(i) / n, w0 = double(j) / n, d = 1.0 / n;
                    const TcoP q[3] = {up ? at(u0 + d, w0 + d) : at(u0, w0), at(u0 + d, w0), at(u0, w0 + d)};
                    const double third = up ? 2.0 / 3 : 1.0 / 3;
                    const TPoint pts[3] = {{roundToInt(q[0].x), roundToInt(q[0].y)},
                                           {roundToInt(q[1].x), roundToInt(q[1].y)},
                                           {roundToInt(q[2].x), roundToInt(q[2].y)}};
                    const Brush before = dc.selectBrush(Brush{brushSolid, colourAt(u0 + third * d, w0 + third * d), 0});
                    dc.polygon(pts, 3);
                    dc.selectBrush(before);
                }
    }
    dc.selectPen(pen);
    return true;
}

// ---- text ------------------------------------------------------------------------------------------------

bool EmfPlayer::Impl::drawText(int32_t x, int32_t y, uint32_t options, const TRect& rect, std::u16string text,
                               std::vector<int32_t> dx) {
    if (building) return skip(emr::extTextOutW);  // glyph outlines are not added to paths
    // Text in the symbol set: an installed symbol font draws its codes (from its private-use
    // characters where it keeps them there); where the Symbol font is missing, the characters its
    // codes stand for are drawn instead, in whatever face stands in for it.
    if (dc.font().charSet == symbolCharset && !(options & textOutGlyphIndex)) {
        FontInstance* fi = dc.fontInstance();
        const std::u16string& face = dc.font().faceName;
        auto lower = [](char16_t c) { return c < 128 ? char16_t(std::tolower(c)) : c; };
        std::u16string wanted, found;
        for (char16_t c : face) wanted.push_back(lower(c));
        if (fi)
            for (char c : fi->familyName()) found.push_back(lower(char16_t(uint8_t(c))));
        const bool installed = fi && found == wanted;
        const bool symbolFace = wanted.rfind(u"symbol", 0) == 0;
        for (char16_t& c : text) {
            if (installed && fi->glyphOf(c) == 0 && c < 0x100 && fi->glyphOf(0xF000 | c) != 0)
                c = char16_t(0xF000 | c);
            else if (!installed && symbolFace)
                c = unicodeOfSymbol(c);
        }
    }
    const bool hasRect = rect.Right > rect.Left && rect.Bottom > rect.Top;
    const uint32_t drawOptions = options & (textOutOpaque | textOutClipped | textOutGlyphIndex);
    return dc.extTextOut(x, y, drawOptions, hasRect ? &rect : nullptr, text.data(), int32_t(text.size()),
                         dx.empty() ? nullptr : dx.data());
}

bool EmfPlayer::Impl::textRecord(const EmfRecord& r) {
    const EmfFields f{r};
    const bool wide = r.type == emr::extTextOutW || r.type == emr::polyTextOutW;
    // One EMRTEXT at offset: reference point, characters, options, rectangle, advances.
    auto one = [&](uint32_t o) {
        if (!f.has(o, 40)) return false;
        const int32_t x = f.i32(o), y = f.i32(o + 4);
        const uint32_t nChars = f.u32(o + 8), offString = f.u32(o + 12), options = f.u32(o + 16);
        const TRect rect = f.rect(o + 20);
        const uint32_t offDx = f.u32(o + 36);
        if (nChars > r.size || !f.has(offString, uint64_t(nChars) * (wide ? 2 : 1))) return false;
        std::u16string text;
        text.reserve(nChars);
        for (uint32_t k = 0; k < nChars; ++k) {
            const uint8_t* q = r.data + offString + (wide ? 2 * k : k);
            text.push_back(wide ? char16_t(readLe16(q)) : char16_t(q[0]));
        }
        std::vector<int32_t> dx;
        const uint32_t step = (options & 0x2000) ? 8 : 4;  // ETO_PDY: x and y advances
        if (offDx != 0 && nChars > 0 && f.has(offDx, uint64_t(nChars) * step)) {
            dx.resize(nChars);
            for (uint32_t k = 0; k < nChars; ++k) dx[k] = f.i32(offDx + k * step);
        }
        return drawText(x, y, options, rect, std::move(text), std::move(dx));
    };
    switch (r.type) {
        case emr::extTextOutA:
        case emr::extTextOutW: return f.has(0, 76) && one(36);
        case emr::polyTextOutA:
        case emr::polyTextOutW: {
            if (!f.has(0, 40)) return false;
            const uint64_t n = f.u32(36);
            if (n > r.size / 40) return false;
            bool ok = true;
            for (uint64_t k = 0; k < n; ++k) ok = one(uint32_t(40 + 40 * k)) && ok;
            return ok;
        }
        default: {  // SMALLTEXTOUT
            if (!f.has(0, 36)) return false;
            const int32_t x = f.i32(8), y = f.i32(12);
            const uint32_t n = f.u32(16), options = f.u32(20);
            const bool noRect = (options & 0x100) != 0, narrow = (options & 0x200) != 0;
            const uint32_t at = noRect ? 36 : 52;
            TRect rect;
            if (!noRect && f.has(36, 16)) rect = f.rect(36);
            if (n > r.size || !f.has(at, uint64_t(n) * (narrow ? 1 : 2))) return false;
            std::u16string text;
            for (uint32_t k = 0; k < n; ++k)
                text.push_back(narrow ? char16_t(r.data[at + k]) : char16_t(readLe16(r.data + at + 2 * k)));
            return drawText(x, y, options & ~0x300u, rect, std::move(text), {});
        }
    }
}

// ---- records ------------------------------------------------------------------------------------------

bool EmfPlayer::Impl::playState(const EmfRecord& r, bool& handled) {
    const EmfFields f{r};
    handled = true;
    // A record that sets one state from the fields at offset 8; too short a record fails.
    auto setFrom = [&](uint64_t size, auto&& apply) {
        if (!f.has(8, size)) return false;
        apply();
        return true;
    };
    switch (r.type) {
        case emr::header:
        case emr::eof:
        case emr::gdiComment:
        case emr::setIcmMode:
        case emr::setStretchBltMode:
        case emr::setMapperFlags:
        case emr::setColorAdjustment:
        case emr::selectPalette:
        case emr::setPaletteEntries:
        case emr::resizePalette:
        case emr::realizePalette:
        case emr::setColorSpace:
        case emr::deleteColorSpace:
        case emr::setIcmProfileA:
        case emr::setIcmProfileW:
        case emr::colorCorrectPalette:
        case emr::colorMatchToTargetW:
        case emr::forceUfiMapping:
        case emr::setLinkedUfis:
        case emr::setTextJustification:
        case emr::setLayout:
        case emr::pixelFormat: return true;
        case emr::setWindowExtEx: return f.has(8, 8) && dc.setWindowExt(f.i32(8), f.i32(12));
        case emr::setWindowOrgEx: return setFrom(8, [&] { dc.setWindowOrg(f.i32(8), f.i32(12)); });
        case emr::setViewportExtEx: return f.has(8, 8) && dc.setViewportExt(f.i32(8), f.i32(12));
        case emr::setViewportOrgEx: return setFrom(8, [&] { dc.setViewportOrg(f.i32(8), f.i32(12)); });
        case emr::scaleViewportExtEx:
        case emr::scaleWindowExtEx: {
            if (!f.has(8, 16)) return false;
            const int64_t xn = f.i32(8), xd = f.i32(12), yn = f.i32(16), yd = f.i32(20);
            if (xd == 0 || yd == 0) return false;
            const bool window = r.type == emr::scaleWindowExtEx;
            const TPoint e = window ? dc.windowExt() : dc.viewportExt();
            const int64_t x = int64_t(e.X) * xn / xd, y = int64_t(e.Y) * yn / yd;
            if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) return false;
            return window ? dc.setWindowExt(int32_t(x), int32_t(y)) : dc.setViewportExt(int32_t(x), int32_t(y));
        }
        case emr::setMapMode: return setFrom(4, [&] { dc.setMapMode(f.i32(8)); });
        case emr::setBkMode: return setFrom(4, [&] { dc.setBkMode(f.i32(8)); });
        case emr::setPolyFillMode: return setFrom(4, [&] { dc.setPolyFillMode(f.i32(8)); });
        case emr::setRop2:
            if (!f.has(8, 4) || f.i32(8) < 1 || f.i32(8) > 16) return false;
            st.rop2 = f.i32(8);
            return true;
        case emr::setTextAlign: return setFrom(4, [&] { dc.setTextAlign(f.u32(8)); });
        case emr::setTextColor: return setFrom(4, [&] { dc.setTextColor(argbOfColorRef(f.u32(8))); });
        case emr::setBkColor: return setFrom(4, [&] { dc.setBkColor(argbOfColorRef(f.u32(8))); });
        case emr::setArcDirection: return setFrom(4, [&] { dc.setArcDirection(f.i32(8)); });
        case emr::setMiterLimit: {
            if (!f.has(8, 4)) return false;
            // Written as a whole number by some programs, as a float by others.
            const uint32_t v = f.u32(8);
            const double limit = v < 0x10000 ? double(v) : double(readLeF32(r.data + 8));
            return dc.setMiterLimit(limit);
        }
        case emr::setBrushOrgEx: return setFrom(8, [&] { st.brushOrg = {f.i32(8), f.i32(12)}; });
        case emr::moveToEx:
            if (!f.has(8, 8)) return false;
            dc.moveTo(f.i32(8), f.i32(12));
            if (building) path.moveTo(device(f.i32(8), f.i32(12)));
            return true;
        case emr::saveDC:
            // The context keeps a bounded number of states; the metafile's saves stop short of the
            // bound, so that the player's and the context's own brackets still find room.
            if (dc.saveDepth() >= DeviceContext::maxSaveDepth - reservedSaves || dc.saveDC() == 0) return false;
            stack.push_back(st);
            return true;
        case emr::restoreDC: {
            if (!f.has(8, 4)) return false;
            // Only levels the metafile saved itself; the caller's state stays out of reach.
            const int32_t level = f.i32(8);
            if (level >= 0 || int64_t(dc.saveDepth()) + level < savedLevel) return false;
            if (!dc.restoreDC(level)) return false;
            const size_t keep = size_t(dc.saveDepth() - savedLevel);
            if (keep < stack.size()) {
                st = stack[keep];
                stack.resize(keep);
            }
            applyClip();
            return true;
        }
        case emr::setWorldTransform: return f.has(8, 24) && dc.setWorldTransform(f.xform(8));
        case emr::modifyWorldTransform: return f.has(8, 28) && dc.modifyWorldTransform(f.xform(8), f.i32(32));
        case emr::selectObject: return f.has(8, 4) && selectObject(f.u32(8));
        case emr::deleteObject:
            if (!f.has(8, 4)) return false;
            if (f.u32(8) < objects.size()) objects[f.u32(8)] = std::monostate{};
            return true;
        case emr::createPen:
        case emr::extCreatePen:
        case emr::createBrushIndirect:
        case emr::extCreateFontIndirectW:
        case emr::createMonoBrush:
        case emr::createDibPatternBrushPt:
        case emr::createPalette:
        case emr::createColorSpace:
        case emr::createColorSpaceW: return createObject(r);
        // ---- paths
        case emr::beginPath:
            path.clear();
            building = true;
            pathReady = widened = false;
            return true;
        case emr::endPath:
            if (!building) return false;
            building = false;
            pathReady = true;
            return true;
        case emr::abortPath:
            path.clear();
            building = pathReady = widened = false;
            return true;
        case emr::closeFigure:
            if (!building) return false;
            path.closeFigure();
            return true;
        case emr::flattenPath: return pathReady || building;  // the path is flat already
        case emr::widenPath:
            if (!pathReady && !building) return false;
            widened = true;
            return true;
        case emr::selectClipPath: {
            if (!f.has(8, 4) || (!pathReady && !building)) return false;
            ClipRegion region;
            if (widened && hasPixels()) {
                // The area the pen would cover, taken from the pixels it would paint.
                std::vector<TcoPointArray> polygons;
                std::vector<bool> closed;
                path.polygons(polygons, closed);
                PixelArea a;
                pixelArea(a);
                a.clips.assign(1, universe);
                const int32_t level = dc.saveDC();
                Pen white = dc.pen();
                white.color = 0xFFFFFFFF;
                dc.selectPen(white);
                dc.selectBrush(stockNullBrush());
                dc.clearClip();
                std::vector<uint8_t> coverage;
                capture(
                    a, [&] { dc.drawDevicePath(polygons, closed, false, true); }, coverage);
                dc.restoreDC(level);
                region = ClipRegion::fromMask(universe, std::move(coverage));
            } else {
                region = regionOfPath();
            }
            usePath(emr::selectClipPath);
            combineClip(region, f.i32(8));
            return true;
        }
        // ---- clipping
        case emr::intersectClipRect:
        case emr::excludeClipRect:
            if (!f.has(8, 16)) return false;
            combineClip(regionOfLogicalRect(f.i32(8), f.i32(12), f.i32(16), f.i32(20)),
                        r.type == emr::intersectClipRect ? rgnAnd : rgnDiff);
            return true;
        case emr::offsetClipRgn: {
            if (!f.has(8, 8)) return false;
            if (!st.clip) return true;
            const TM33 m = map();
            const double dx = m.m11 * f.i32(8) + m.m12 * f.i32(12), dy = m.m21 * f.i32(8) + m.m22 * f.i32(12);
            st.clip = std::make_shared<const ClipRegion>(st.clip->offset(roundToInt(dx), roundToInt(dy)));
            applyClip();
            return true;
        }
        case emr::extSelectClipRgn: {
            if (!f.has(8, 8)) return false;
            const uint32_t cb = f.u32(8);
            const int32_t mode = f.i32(12);
            if (cb == 0) {
                if (mode != rgnCopy) return false;
                st.clip = nullptr;
                applyClip();
                return true;
            }
            std::vector<TRect> rects;
            if (!readRegionRects(f, 16, cb, rects)) return false;
            combineClip(regionOfDeviceRects(rects), mode);
            return true;
        }
        case emr::setMetaRgn:
            // The clip becomes part of the caller's: it bounds every later clip.
            if (st.clip && !st.clip->isMask()) {
                std::vector<TRect> cut;
                const std::vector<TRect> base = baseHasClip ? baseClip : std::vector<TRect>{universe};
                for (const TRect& c : base)
                    for (const TRect& q : st.clip->rects()) {
                        const TRect i = tRectIntersection(c, q);
                        if (!tRectIsEmpty(i)) cut.push_back(i);
                    }
                baseClip = cut;
                baseHasClip = true;
                st.clip = nullptr;
                applyClip();
            }
            return true;
        default: handled = false; return false;
    }
}

bool EmfPlayer::Impl::playDrawing(const EmfRecord& r) {
    switch (r.type) {
        case emr::polygon16:
        case emr::polygon:
        case emr::polyline16:
        case emr::polyline:
        case emr::polylineTo16:
        case emr::polylineTo:
        case emr::polyBezier16:
        case emr::polyBezier:
        case emr::polyBezierTo16:
        case emr::polyBezierTo: return polyRecord(r);
        case emr::polyPolygon16:
        case emr::polyPolygon:
        case emr::polyPolyline16:
        case emr::polyPolyline: return polyPolyRecord(r);
        case emr::polyDraw:
        case emr::polyDraw16: return polyDrawRecord(r);
        case emr::lineTo: {
            const EmfFields f{r};
            if (!f.has(8, 8)) return false;
            const int32_t x = f.i32(8), y = f.i32(12);
            if (building) {
                path.lineTo(device(x, y));
                dc.moveTo(x, y);
                return true;
            }
            const TPoint from = dc.currentPosition();
            const TPoint ends[2] = {from, {x, y}};
            touchLogical(ends, 2);
            bool ok = true;
            paint(false, [&] {
                dc.moveTo(from.X, from.Y);
                ok = dc.lineTo(x, y);
            });
            dc.moveTo(x, y);
            return ok;
        }
        case emr::rectangle:
        case emr::ellipse:
        case emr::roundRect:
        case emr::arc:
        case emr::chord:
        case emr::pie:
        case emr::arcTo: return boxRecord(r);
        case emr::angleArc: {
            const EmfFields f{r};
            if (!f.has(8, 20)) return false;
            TcoPointArray p = angleArcOutline({double(f.i32(8)), double(f.i32(12))}, double(f.u32(16)),
                                              double(readLeF32(r.data + 20)), double(readLeF32(r.data + 24)), scale());
            if (p.size() < 2) return false;
            lineAndArc(std::move(p));
            return true;
        }
        case emr::fillPath:
        case emr::strokeAndFillPath:
        case emr::strokePath: return usePath(r.type);
        case emr::fillRgn:
        case emr::frameRgn:
        case emr::invertRgn:
        case emr::paintRgn: return regionRecord(r);
        case emr::setPixelV: return setPixel(r);
        case emr::bitBlt:
        case emr::stretchBlt:
        case emr::maskBlt:
        case emr::stretchDIBits:
        case emr::setDIBitsToDevice:
        case emr::alphaBlend:
        case emr::transparentBlt: return imageRecord(r);
        case emr::plgBlt: {
            // The picture laid on a parallelogram: a world transform that maps the source
            // rectangle onto it, and a plain blit.
            const EmfFields f{r};
            if (!f.has(0, 140)) return false;
            const TcoP p0{double(f.i32(24)), double(f.i32(28))}, p1{double(f.i32(32)), double(f.i32(36))},
                p2{double(f.i32(40)), double(f.i32(44))};
            const int32_t xSrc = f.i32(48), ySrc = f.i32(52), cxSrc = f.i32(56), cySrc = f.i32(60);
            const uint32_t offBmi = f.u32(96), cbBmi = f.u32(100), offBits = f.u32(104), cbBits = f.u32(108);
            const int32_t xMask = f.i32(112), yMask = f.i32(116);
            const uint32_t offMaskBmi = f.u32(124), cbMaskBmi = f.u32(128), offMaskBits = f.u32(132),
                           cbMaskBits = f.u32(136);
            DibImage image, mask;
            if (cxSrc == 0 || cySrc == 0 || !pictureOf(f, offBmi, cbBmi, offBits, cbBits, image)) return false;
            if (pictureOf(f, offMaskBmi, cbMaskBmi, offMaskBits, cbMaskBits, mask))
                cutOut(image, alignedMask(image, mask, xSrc, ySrc, xMask, yMask));
            const TxForm onto{float((p1.x - p0.x) / cxSrc),
                              float((p1.y - p0.y) / cxSrc),
                              float((p2.x - p0.x) / cySrc),
                              float((p2.y - p0.y) / cySrc),
                              float(p0.x),
                              float(p0.y)};
            const TxForm world = dc.worldTransform();
            if (!dc.modifyWorldTransform(onto, mwtLeftMultiply)) return false;
            const bool ok = dc.stretchPixels(0, 0, cxSrc, cySrc,
                                             ArgbImage{image.pixels.data(), image.width, image.height, image.width},
                                             xSrc, ySrc, cxSrc, cySrc);
            dc.setWorldTransform(world);
            return ok;
        }
        case emr::gradientFill: return gradientRecord(r);
        case emr::extTextOutW:
        case emr::extTextOutA:
        case emr::polyTextOutA:
        case emr::polyTextOutW:
        case emr::smallTextOut: return textRecord(r);
        default: return skip(r.type);
    }
}

bool EmfPlayer::Impl::play(const EmfRecord& r) {
    if (!begun || !r.data || r.size < 8) return false;
    bool handled = false;
    const bool ok = playState(r, handled);
    if (handled) return ok;
    if (!drawsPixels(r.type)) return skip(r.type);
    beforeDrawing(r);
    hasReach = false;
    if (building) return playDrawing(r);
    return drawMasked([&] { return playDrawing(r); });
}

// ---- the player ------------------------------------------------------------------------------------------

EmfPlayer::EmfPlayer(DeviceContext& dc, const EnhMetafile& metafile)
    : dc_(dc), impl_(std::make_unique<Impl>(dc, metafile)) {}

EmfPlayer::~EmfPlayer() { end(); }

void EmfPlayer::begin(const TRect& destination) {
    end();
    impl_->begin(destination);
}

void EmfPlayer::end() { impl_->end(); }

bool EmfPlayer::playRecord(const EmfRecord& record) { return impl_->play(record); }

bool EmfPlayer::drawsPlainly() const {
    const Impl& p = *impl_;
    return !p.building && !p.masked && p.st.rop2 == r2CopyPen && p.plainBrush();
}

int32_t EmfPlayer::skippedRecords() const { return impl_->skipped; }
int64_t EmfPlayer::opaqueNotings() const { return impl_->opaqueNotings; }

bool playEnhMetafile(DeviceContext& dc, const EnhMetafile& metafile, const TRect& destination) {
    EmfPlayer player(dc, metafile);
    player.begin(destination);
    for (const EmfRecord& r : metafile.records()) player.playRecord(r);
    player.end();
    dc.flush();
    return true;
}

bool enumEnhMetafile(DeviceContext& dc, const EnhMetafile& metafile, const TRect& destination,
                     const EmfRecordHandler& handler) {
    EmfPlayer player(dc, metafile);
    player.begin(destination);
    bool complete = true;
    for (const EmfRecord& r : metafile.records()) {
        // The handler may draw the record itself.
        player.impl_->beforeDrawing(r);
        if (!handler(player, r)) {
            complete = false;
            break;
        }
    }
    player.end();
    dc.flush();
    return complete;
}

}  // namespace trevix
