#include "trevix/canvas/vxPixFaceList.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

#include "trevix/canvas/crispFill.h"
#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxPixelStamps.h"
#include "trevix/gdi/vxBlend.h"

namespace trevix {

namespace {

// Releases the canvas's filler for a fill when a fill call ends, however it ends.
class TfillerRelease {
public:
    TfillerRelease(TfaceListCanvas& canvas, const TfaceFill& fill) : canvas_(canvas), fill_(fill) {}
    ~TfillerRelease() {
        if (fill_.style && (fill_.kind == fkTexture || fill_.kind == fkLinear || fill_.kind == fkRadial))
            canvas_.releaseFiller(*fill_.style);
    }
    TfillerRelease(const TfillerRelease&) = delete;
    TfillerRelease& operator=(const TfillerRelease&) = delete;

private:
    TfaceListCanvas& canvas_;
    const TfaceFill& fill_;
};

// Most calls draw one small polygon: the room of a call's polygon and of its device forms is kept
// for the next call, up to this many points.
constexpr size_t keptPoints = 4096;

// The room of the last call's one polygon, for the next call's.
thread_local TcoPointArray spareWorld;

// The box of the pixels a smooth fill of the coverage polygons may change; false when there is
// none.
bool coveredBox(const TcoPointMatrixB4& coverage, const TdibPixels& dib, TRect& box) {
    float l = std::numeric_limits<float>::infinity(), t = l, r = -l, b = -l;
    for (const auto& poly : coverage)
        for (const TcoPB4& p : poly) {
            l = std::min(l, p.x);
            r = std::max(r, p.x);
            t = std::min(t, p.y);
            b = std::max(b, p.y);
        }
    // The coverage of pixel i spans [i, i + 1): a pixel beyond each side is room enough. The
    // renderer keeps to the writable part.
    const float limit = 1e7f;
    if (!(l > -limit && r < limit && t > -limit && b < limit)) return false;
    TRect writable;
    if (!dib.writableRect(writable)) return false;
    box = TRect{std::max(writable.Left, int32_t(std::floor(l)) - 1), std::max(writable.Top, int32_t(std::floor(t)) - 1),
                std::min(writable.Right, int32_t(std::ceil(r)) + 1), std::min(writable.Bottom, int32_t(std::ceil(b)) + 1)};
    return box.Left <= box.Right && box.Top <= box.Bottom;
}

// The same, false too when the box is larger than a stamp's.
bool fillBox(const TcoPointMatrixB4& coverage, const TdibPixels& dib, TRect& box) {
    return coveredBox(coverage, dib, box) && TpixelStamps::fits(box);
}

// Whether every pixel that a smooth fill of the coverage polygons may change, within the box,
// holds the colour. The renderer cuts the edges into rows of cells, cell x of a row spanning
// [x, x + 1), and hands on the cells of a row from the first one an edge of that row reaches to
// one past the last: no other pixel of the row is touched. The edges' reach is taken with room
// for the renderer's float roundings (its crossings, and the steps down a long edge, each
// rounded down), within which points up to 2^14 from the origin stay; a fill reaching farther is
// not looked at. A pixel at the first point tells most fills over other pixels at once.
bool reachedOfColour(const TcoPointMatrixB4& coverage, const TdibPixels& dib, const TRect& box, Tcolor32 colour) {
    const TcoPB4& first = coverage.front().front();
    const int32_t fx = std::clamp(int32_t(first.x), box.Left, box.Right);
    const int32_t fy = std::clamp(int32_t(first.y), box.Top, box.Bottom);
    if (dib.row(fy)[fx] != colour) return false;
    constexpr float far = 16384;
    auto floorOf = [](double v) {
        const int32_t i = int32_t(v);
        return i - (double(i) > v ? 1 : 0);
    };
    const size_t rows = size_t(box.Bottom - box.Top + 1);
    thread_local std::vector<double> lo, hi;
    lo.assign(rows, std::numeric_limits<double>::infinity());
    hi.assign(rows, -std::numeric_limits<double>::infinity());
    for (const auto& poly : coverage)
        for (size_t i = 0; i < poly.size(); ++i) {
            const TcoPB4& a = poly[i];
            const TcoPB4& b = poly[i + 1 < poly.size() ? i + 1 : 0];
            if (!(std::fabs(a.x) <= far && std::fabs(a.y) <= far)) return false;
            const double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
            const double xMin = std::min(a.x, b.x), xMax = std::max(a.x, b.x);
            // A row's crossings are off by a few of the floats' steps there (2^-9 at most), and
            // the steps down an edge by as much each row.
            const double room = 1.0 / 16 + (y1 - y0 + 1) / 256, rowRoom = 1.0 / 64;
            const int32_t from = std::max(box.Top, floorOf(y0 - rowRoom));
            const int32_t to = std::min(box.Bottom, floorOf(y1 + rowRoom));
            if (from > to) continue;
            if (a.y == b.y) {
                for (int32_t r = from; r <= to; ++r) {
                    lo[size_t(r - box.Top)] = std::min(lo[size_t(r - box.Top)], xMin - room);
                    hi[size_t(r - box.Top)] = std::max(hi[size_t(r - box.Top)], xMax + room);
                }
                continue;
            }
            // The edge's x where it enters and leaves each row, its room taken: within the edge's
            // own x but for a rounding far below the room.
            const double slope = (double(b.x) - a.x) / (double(b.y) - a.y);
            for (int32_t r = from; r <= to; ++r) {
                const double xa = a.x + slope * (std::max(r - rowRoom, y0) - a.y);
                const double xb = a.x + slope * (std::min(r + 1 + rowRoom, y1) - a.y);
                lo[size_t(r - box.Top)] = std::min(lo[size_t(r - box.Top)], std::min(xa, xb) - room);
                hi[size_t(r - box.Top)] = std::max(hi[size_t(r - box.Top)], std::max(xa, xb) + room);
            }
        }
    for (int32_t y = box.Top; y <= box.Bottom; ++y) {
        const size_t k = size_t(y - box.Top);
        if (!(lo[k] <= hi[k])) continue;  // no edge reaches the row
        const int32_t x0 = std::max(box.Left, floorOf(lo[k]));
        const int32_t x1 = std::min(box.Right, floorOf(hi[k]) + 1);
        if (x0 <= x1 && !TpixelStamps::allOfColour(dib.row(y) + x0, uint32_t(x1 - x0 + 1), colour)) return false;
    }
    return true;
}

// Whether a smooth fill of an opaque colour leaves every pixel as it is: the pixels it may change
// all hold the colour, which the blend gives back at any coverage. A face laid over the page or
// over a face of its own colour is then no work at all.
bool fillChangesNothing(const TcoPointMatrixB4& coverage, const TdibPixels& dib, Tcolor32 colour) {
    TRect box;
    return colour >= 0xFF000000u && dib.pixels && !coverage.empty() && !coverage.front().empty() &&
        coveredBox(coverage, dib, box) && blendKeepsColour(colour) && reachedOfColour(coverage, dib, box, colour);
}

}  // namespace

// Each coverage as the renderer's cells hand it over: the colour's channels, the coverage for
// alpha. The vector blends do ((f - b) w + 256 b + 128) >> 8, which is b for f = b; the plain one
// rounds its two products apart and may not. Asked of the blend itself, once a colour.
bool blendKeepsColour(Tcolor32 colour) {
    thread_local Tcolor32 askedColour = 0;
    thread_local TblendPixelRowProc askedBlend = nullptr;
    thread_local bool keeps = false;
    if (colour == askedColour && blendPixelRow == askedBlend) return keeps;
    Tcolor32 cells[256], pixels[256];
    for (uint32_t a = 0; a < 256; ++a) cells[a] = (colour & 0x00FFFFFFu) | a << 24;
    keeps = true;
    // All 256 in steps of eight, then 255 with seven in the last, shorter step.
    for (int32_t first : {0, 1}) {
        std::fill(std::begin(pixels), std::end(pixels), colour);
        blendPixelRow(cells + first, pixels, 256 - first);
        keeps = keeps && std::all_of(pixels, pixels + 256 - first, [&](Tcolor32 p) { return p == colour; });
    }
    askedColour = colour;
    askedBlend = blendPixelRow;
    return keeps;
}

TpixFaceList::TpixFaceList(TfaceListCanvas& canvas) : canvas_(canvas) {}

void TpixFaceList::release() {
    keyedBy_ = nullptr;
    if (world_.size() == 1 && world_[0].capacity() <= keptPoints && world_[0].capacity() > spareWorld.capacity())
        spareWorld.swap(world_[0]);
    world_.clear();
    // The device forms keep their room (flagged stale) unless a large polygon took it.
    auto tooLarge = [](const auto& polygons) {
        size_t n = 0;
        for (const auto& p : polygons) n += p.capacity();
        return polygons.size() > 1 || n > keptPoints;
    };
    if (tooLarge(device_)) device_.clear();
    if (tooLarge(coverage_)) coverage_.clear();
    closed_.clear();
    haveDevice_ = haveCoverage_ = false;
}

void TpixFaceList::setPolygon(const TcoPointArray& points, bool closed) {
    release();
    spareWorld.assign(points.begin(), points.end());
    world_.push_back(std::move(spareWorld));
    spareWorld = TcoPointArray{};
    closed_.assign(1, closed ? 1 : 0);
}

void TpixFaceList::setPolygons(const TcoPointMatrix& polygons, const TboolArray& flags) {
    release();
    world_ = polygons;
    closed_ = flags;
    closed_.resize(polygons.size(), 0);
}

bool TpixFaceList::hasOpenPolygon() const {
    return std::any_of(closed_.begin(), closed_.end(), [](uint8_t c) { return c == 0; });
}

const TcoPointMatrix& TpixFaceList::devicePolygons() {
    if (haveDevice_) return device_;
    device_.resize(world_.size());
    for (size_t i = 0; i < world_.size(); ++i) {
        if (haveCoverage_) {
            device_[i].resize(coverage_[i].size());
            for (size_t k = 0; k < coverage_[i].size(); ++k)
                device_[i][k] = TcoP{double(coverage_[i][k].x) - 0.5, double(coverage_[i][k].y) - 0.5};
        } else {
            canvas_.worldPolyToDevice(world_[i], device_[i]);
        }
    }
    haveDevice_ = true;
    return device_;
}

const TcoPointMatrixB4& TpixFaceList::coveragePolygons() {
    if (haveCoverage_) return coverage_;
    const TcoPointMatrix& device = devicePolygons();
    coverage_.resize(device.size());
    for (size_t i = 0; i < device.size(); ++i) {
        coverage_[i].resize(device[i].size());
        for (size_t k = 0; k < device[i].size(); ++k)
            coverage_[i][k] = TcoPB4{float(device[i][k].x + 0.5), float(device[i][k].y + 0.5)};
    }
    haveCoverage_ = true;
    return coverage_;
}

void TpixFaceList::markDirtyBounds(bool coverage) {
    if (!canvas_.dirtyTracking()) return;
    double l = std::numeric_limits<double>::infinity(), t = l, r = -l, b = -l;
    auto take = [&](double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        l = std::min(l, x);
        r = std::max(r, x);
        t = std::min(t, y);
        b = std::max(b, y);
    };
    if (coverage) {
        for (const auto& poly : coverage_)
            for (const TcoPB4& p : poly) take(p.x, p.y);
    } else {
        for (const auto& poly : device_)
            for (const TcoP& p : poly) take(p.x, p.y);
    }
    if (l > r) return;
    const TdibPixels& dib = canvas_.facePixels();
    auto clampInt = [](double v, int32_t lo, int32_t hi) {
        return int32_t(std::min<double>(std::max<double>(v, lo), hi));
    };
    const int32_t lim = std::max(dib.width, dib.height) + 1;
    canvas_.markDirty(TRect{clampInt(std::floor(l), -1, lim), clampInt(std::floor(t), -1, lim),
                            clampInt(std::ceil(r), -1, lim), clampInt(std::ceil(b), -1, lim)});
}

void TpixFaceList::fill(const TfaceFill& fill, uint8_t fillRule, bool smooth) {
    if (fill.kind == fkNone || world_.empty()) return;
    TfillerRelease release(canvas_, fill);
    try {
        if (smooth || !crispFillable(devicePolygons(), canvas_.facePixels()))
            fillSmooth(fill, fillRule);
        else
            fillCrisp(fill, fillRule);
    } catch (...) {
        // A failed fill leaves the picture as far as it got; the drawing call goes on.
    }
}

void TpixFaceList::fillCrisp(const TfaceFill& fill, uint8_t fillRule) {
    TspanSink sink;
    if (fill.kind == fkTexture || fill.kind == fkLinear || fill.kind == fkRadial) {
        if (fill.style) sink = canvas_.fillerForFill(*fill.style);
        if (!sink) return;
    } else if (fill.kind == fkColor) {
        sink = colourBlendSink(fill.colour);
    } else {
        return;  // two-colour patterns do not come through here
    }
    if (fillCrispPolygons(devicePolygons(), fillRule == frAlternate, canvas_.facePixels(), sink))
        markDirtyBounds(false);
}

void TpixFaceList::fillSmooth(const TfaceFill& fill, uint8_t fillRule) {
    if (fill.kind != fkColor && fill.kind != fkTexture && fill.kind != fkLinear && fill.kind != fkRadial) return;
    if (fill.kind != fkColor && !fill.style) return;
    TdibPixels& dib = canvas_.facePixels();
    // An opaque colour over pixels that all hold it changes nothing, and is neither drawn nor
    // stamped; the pixel under its first point tells most other fills at once, before their
    // coverage is worked out.
    if (fill.kind == fkColor && fill.colour >= 0xFF000000u && firstPixelHolds(dib, fill.colour) &&
        fillChangesNothing(coveragePolygons(), dib, fill.colour)) {
        markDirtyBounds(true);
        return;
    }
    TpixelStamps* stamps = fill.kind == fkColor ? stampsFor(fillRule, fill.colour) : nullptr;
    // A small fill that comes again over the pixels it was drawn over copies what it changed
    // there (where its opaque runs mostly change nothing); over other pixels its kept spans are
    // blended again. The key gives the stamp's box, so the replay works out no coverage of its
    // own.
    if (stamps && stamps->replayKept(dib)) return;
    const TcoPointMatrixB4& polygons = coveragePolygons();
    TPolygonRenderer32 renderer(dib, &canvas_);
    renderer.setFillMode(fillRule == frWinding ? TPolygonRenderer32::fmNonZero : TPolygonRenderer32::fmEvenOdd);
    if (fill.kind == fkColor)
        renderer.setColor(fill.colour);
    else
        renderer.setFill(fill.style);
    TRect box;
    const bool pixelStamp = stamps && fillBox(coverage_, dib, box);
    const TPolygonRenderer32::TkeptSpans* kept = stamps ? stamps->spansOf() : nullptr;
    if (kept) {
        if (pixelStamp) stamps->record(dib, box);
        TPolygonRenderer32::playSpans(dib, *kept);
        if (pixelStamp) stamps->finish(dib);
    } else if (!stamps || stamps->tooLarge() || !stamps->seenBefore()) {
        renderer.render(polygons);
    } else {
        TPolygonRenderer32::TkeptSpans spans;
        spans.cellLimit = size_t(TpixelStamps::largestBox);
        renderer.keepSpans(&spans);
        renderer.render(polygons);
        stamps->keepSpans(std::move(spans));
    }
    markDirtyBounds(true);
}


bool TpixFaceList::firstPixelHolds(const TdibPixels& dib, Tcolor32 colour) {
    if (!dib.pixels || world_.empty() || world_.front().empty()) return false;
    const TcoP p = haveDevice_ && !device_.empty() && !device_.front().empty()
        ? device_.front().front()
        : canvas_.worldPointToDevice(world_.front().front());
    // The pixel nearest the point, or the nearest within the bitmap.
    if (!(std::fabs(p.x) < 1e7 && std::fabs(p.y) < 1e7)) return false;
    const int32_t x = std::clamp(int32_t(std::lround(p.x)), 0, dib.width - 1);
    const int32_t y = std::clamp(int32_t(std::lround(p.y)), 0, dib.height - 1);
    return dib.row(y)[x] == colour;
}

TpixelStamps* TpixFaceList::stampsFor(uint8_t fillRule, Tcolor32 colour) {
    // A long outline (a map's coast, a data area) makes a key too long to copy and hash at every
    // paint; one keyed by what it is made from is not stamped either, so that its key tells the
    // same fills.
    size_t points = 0;
    for (const auto& poly : world_) points += poly.size();
    if (points > TpixelStamps::mostPoints) return nullptr;
    TpixelStamps* stamps = stampsOfShape(fillRule, colour);
    if (!stamps) return nullptr;
    if (keyedBy_) {
        addOutlineKey(*stamps, *keyedBy_);
        return stamps;
    }
    for (const auto& poly : world_) {
        stamps->add(poly.size());
        stamps->addBytes(poly.data(), poly.size() * sizeof(TcoP));
    }
    return stamps;
}

void TpixFaceList::addOutlineKey(TpixelStamps& stamps, const TmadeOutline& outline) {
    // In the place of the first polygon's count, which is never this.
    stamps.add(std::numeric_limits<size_t>::max());
    outline.addKey(stamps);
}

TpixelStamps* TpixFaceList::outlineFillKey(const TfaceFill& fill, uint8_t fillRule, const TmadeOutline& outline) {
    if (fill.kind != fkColor) return nullptr;
    TpixelStamps* stamps = stampsOfShape(fillRule, fill.colour);
    if (stamps) addOutlineKey(*stamps, outline);
    return stamps;
}

TpixelStamps* TpixFaceList::stampsOfShape(uint8_t fillRule, Tcolor32 colour) {
    TpixelStamps* stamps = canvas_.repaintStamps();
    if (!stamps || canvas_.dirtyTracking()) return nullptr;
    const TdibPixels& dib = canvas_.facePixels();
    TRect writable;
    if (!dib.writableRect(writable)) return nullptr;
    const TspanSink sink = weighedColourSink();
    stamps->startKey('F');
    {
        TkeyWriter key(*stamps);
        key.add(fillRule);
        key.add(colour);
        key.add(dib.clipRect);
        key.add(dib.width);
        key.add(dib.height);
        key.add(sink.code);
        key.add(sink.data);
        key.add(blendPixelRow);  // what the sink blends with
    }
    // The world points come with the mapping; a canvas that cannot tell its mapping keeps no
    // stamps of its fills (a pair's key adds the stroke's world points on the same mapping).
    if (!canvas_.addMappingKey(*stamps)) return nullptr;
    return stamps;
}

bool TpixFaceList::fillStampKey(const TfaceFill& fill, uint8_t fillRule) {
    return fill.kind == fkColor && !world_.empty() && stampsFor(fillRule, fill.colour);
}

bool TpixFaceList::fillStampBox(TRect& box) {
    coveragePolygons();
    return fillBox(coverage_, canvas_.facePixels(), box);
}

void TpixFaceList::stroke(const TfacePen& pen) {
    if (pen.kind == pkNone || pen.width == 0 || pen.kind > pkBarsLongShortShort || world_.empty()) return;
    const double w = canvas_.worldLenToDeviceF(pen.width);
    const TcoPointMatrix& device = devicePolygons();
    // Outline mode where a wide pen goes through a transform that distorts it.
    const bool outline = w > 1.1 && !canvas_.transformIsSimilarity() && !canvas_.directStroke();
    for (size_t i = 0; i < device.size(); ++i) {
        const bool closed = closed_[i] != 0;
        canvas_.strokeDevicePolygon(
            device[i], outline ? canvas_.penOutlineRecords(world_[i], device[i], closed) : TsegmentOutlines{}, closed);
    }
}

}  // namespace trevix
