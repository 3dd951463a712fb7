// Built with -frounding-math: the arithmetic below runs under round-down and the compiler must
// neither fold constants nor reorder across the mode switch.
#include "trevix/canvas/vxCanvasVpr.h"

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "trevix/gdi/vxBlend.h"
#include "trevix/foundation/vxSysBase.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define TREVIX_VPR_X86 1
#endif

namespace trevix {

namespace {

// Sets round-down for a scope and restores the previous mode on leaving it.
class TroundDownScope {
public:
    TroundDownScope() : previous_(std::fegetround()) { std::fesetround(FE_DOWNWARD); }
    ~TroundDownScope() { std::fesetround(previous_); }
    TroundDownScope(const TroundDownScope&) = delete;
    TroundDownScope& operator=(const TroundDownScope&) = delete;

private:
    int previous_;
};

// The conversion under the current rounding mode: a floor inside the rasteriser's calls.
inline int32_t toInt(float x) {
#ifdef TREVIX_VPR_X86
    return _mm_cvtss_si32(_mm_set_ss(x));
#else
    return int32_t(std::lrintf(x));
#endif
}

// ---------------------------------------------------------------------------------------------
// Clipping (Sutherland-Hodgman over a circular list, one side at a time).

enum : uint8_t { inLeft = 1, inRight = 2, inTop = 4, inBottom = 8, inAll = 15 };

inline uint8_t clipCode(const TcoPB4& p, const TfloatRect& c) {
    return uint8_t((p.x >= c.left ? inLeft : 0) | (p.x <= c.right ? inRight : 0) | (p.y >= c.top ? inTop : 0) |
                   (p.y <= c.bottom ? inBottom : 0));
}

struct TclipNode {
    TcoPB4 p;
    int32_t next;
    uint8_t code;
};

// The point where a -> b crosses the given side.
TcoPB4 crossing(const TcoPB4& a, const TcoPB4& b, int side, const TfloatRect& c) {
    TcoPB4 r;
    switch (side) {
        case 0:
        case 1: {
            const float sx = side == 0 ? c.left : c.right;
            r.x = sx;
            r.y = a.y + (sx - a.x) * (b.y - a.y) / (b.x - a.x);
            break;
        }
        default: {
            const float sy = side == 2 ? c.top : c.bottom;
            r.y = sy;
            r.x = a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y);
            break;
        }
    }
    return r;
}

bool clipInto(const TfloatPolygon& points, const TfloatRect& clip, TfloatPolygon& out) {
    out.clear();
    const size_t n = points.size();
    if (n == 0) return false;
    uint8_t all = inAll, any = 0;
    for (const TcoPB4& p : points) {
        const uint8_t code = clipCode(p, clip);
        all &= code;
        any |= code;
    }
    if (all == inAll) {
        out = points;
        return true;
    }
    if (any != inAll) return false;

    std::vector<TclipNode> nodes;
    nodes.reserve(n + 16);
    for (size_t i = 0; i < n; ++i) nodes.push_back({points[i], int32_t((i + 1) % n), clipCode(points[i], clip)});

    for (int side = 0; side < 4; ++side) {
        const uint8_t bit = uint8_t(1u << side);
        int32_t start = -1;
        bool allInside = true;
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (nodes[i].code == 0) continue;  // removed
            if (nodes[i].code & bit) {
                if (start < 0) start = int32_t(i);
            } else {
                allInside = false;
            }
        }
        if (start < 0) return false;
        if (allInside) continue;
        int32_t cur = start;
        do {
            const int32_t o1 = nodes[size_t(cur)].next;
            if (nodes[size_t(o1)].code & bit) {
                cur = o1;
                continue;
            }
            int32_t ok = o1;
            while (!(nodes[size_t(nodes[size_t(ok)].next)].code & bit)) ok = nodes[size_t(ok)].next;
            const int32_t b = nodes[size_t(ok)].next;
            const TcoPB4 p1 = crossing(nodes[size_t(cur)].p, nodes[size_t(o1)].p, side, clip);
            const TcoPB4 p2 = crossing(nodes[size_t(ok)].p, nodes[size_t(b)].p, side, clip);
            for (int32_t k = o1;; k = nodes[size_t(k)].next) {
                nodes[size_t(k)].code = 0;
                if (k == ok) break;
            }
            const int32_t n1 = int32_t(nodes.size());
            // The crossing lies on the side itself; rounding must not put it outside.
            nodes.push_back({p1, n1 + 1, uint8_t(clipCode(p1, clip) | bit)});
            nodes.push_back({p2, b, uint8_t(clipCode(p2, clip) | bit)});
            nodes[size_t(cur)].next = n1;
            cur = b;
        } while (cur != start);
    }

    int32_t first = -1;
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].code != 0) {
            first = int32_t(i);
            break;
        }
    if (first < 0) return false;
    int32_t k = first;
    do {
        out.push_back(nodes[size_t(k)].p);
        k = nodes[size_t(k)].next;
    } while (k != first && out.size() <= nodes.size());
    return true;
}

// lo .. hi; a NaN becomes lo.
inline float clampTo(float x, float lo, float hi) { return x > lo ? (x < hi ? x : hi) : lo; }

bool isFinitePolygon(const TfloatPolygon& points) {
    for (const TcoPB4& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Scan lines of one polygon: the rows y0 .. y0 + rows - 1, each a slice of one segment pool.

struct TpolygonRows {
    int32_t y0 = 0;
    int32_t rows = 0;
    std::vector<int32_t> start;  // rows + 1 offsets into pool (capacities from the counting pass)
    std::vector<int32_t> count;
    std::vector<TLineSegment> pool;

    void add(int32_t y, float x1, float y1, float x2, float y2) {
        if (y1 == 0 && y2 == 0) return;  // on the row's top edge: no area
        const size_t r = size_t(y - y0);
        pool[size_t(start[r] + count[r]++)] = TLineSegment{x1, y1, x2, y2};
    }
};

// Cuts the closed polygon's edges into row segments. x values are kept within the clip's columns
// so that drift of the per-row stepping can never reach past the value array.
void buildScanLines(const TfloatPolygon& pts, float xMin, float xMax, TpolygonRows& rows) {
    const size_t n = pts.size();
    rows.rows = 0;
    if (n < 3) return;
    int32_t ymin = toInt(pts[0].y), ymax = ymin;
    for (size_t i = 1; i < n; ++i) {
        const int32_t y = toInt(pts[i].y);
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
    }
    rows.y0 = ymin;
    rows.rows = ymax - ymin + 2;
    const size_t nr = size_t(rows.rows);
    rows.start.assign(nr + 1, 0);
    rows.count.assign(nr, 0);
    std::vector<int32_t>& delta = rows.count;  // the counting pass borrows the count array
    for (size_t i = 1; i < n; ++i) {
        const int32_t j1 = toInt(pts[i - 1].y) - ymin, j0 = toInt(pts[i].y) - ymin;
        ++delta[size_t(std::min(j0, j1))];
        --delta[size_t(std::max(j0, j1) + 1)];
    }
    int32_t running = 0, offset = 0;
    for (size_t r = 0; r < nr; ++r) {
        running += delta[r];
        rows.start[r] = offset;
        offset += running;
    }
    rows.start[nr] = offset;
    rows.pool.resize(size_t(offset));
    std::fill(rows.count.begin(), rows.count.end(), 0);

    auto cx = [xMin, xMax](float x) { return clampTo(x, xMin, xMax); };
    for (size_t i = 0; i + 1 < n; ++i) {
        const TcoPB4 p1 = pts[i], p2 = pts[i + 1];
        const int32_t y1 = toInt(p1.y), y2 = toInt(p2.y);
        if (y1 == y2) {
            const float fy = float(y1);
            rows.add(y1, cx(p1.x), p1.y - fy, cx(p2.x), p2.y - fy);
            continue;
        }
        const float k = (p2.x - p1.x) / (p2.y - p1.y);
        if (y1 < y2) {
            float x = p1.x + (float(y1 + 1) - p1.y) * k;
            rows.add(y1, cx(p1.x), p1.y - float(y1), cx(x), 1);
            for (int32_t y = y1 + 1; y < y2; ++y) {
                const float xn = x + k;
                rows.add(y, cx(x), 0, cx(xn), 1);
                x = xn;
            }
            rows.add(y2, cx(x), 0, cx(p2.x), p2.y - float(y2));
        } else {
            float x = p1.x + (float(y1) - p1.y) * k;
            rows.add(y1, cx(p1.x), p1.y - float(y1), cx(x), 0);
            for (int32_t y = y1 - 1; y > y2; --y) {
                const float xn = x - k;
                rows.add(y, cx(x), 1, cx(xn), 0);
                x = xn;
            }
            rows.add(y2, cx(x), 1, cx(p2.x), p2.y - float(y2));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// One row: area per pixel.

// v addresses column X as v[X] (the caller offsets the pointer by the first column).
inline void integrateSegment(float* v, const TLineSegment& s) {
    const int32_t X1 = toInt(s.x1), X2 = toInt(s.x2);
    if (X1 == X2) {
        v[X1] += 0.5f * (s.x2 - s.x1) * (s.y1 + s.y2);
        return;
    }
    const float f1 = s.x1 - float(X1), f2 = s.x2 - float(X2);
    const float d = (s.y2 - s.y1) / (s.x2 - s.x1);
    if (X1 < X2) {
        const float sw = 1 - f1;
        float Y = s.y1 + sw * d;
        v[X1] += 0.5f * (s.y1 + Y) * sw;
        for (int32_t i = X1 + 1; i < X2; ++i) {
            v[i] += Y + 0.5f * d;
            Y += d;
        }
        v[X2] += 0.5f * (Y + s.y2) * f2;
    } else {
        const float sw = f1;
        float Y = s.y1 - sw * d;
        v[X1] -= 0.5f * (s.y1 + Y) * sw;
        for (int32_t i = X1 - 1; i > X2; --i) {
            v[i] -= Y - 0.5f * d;
            Y -= d;
        }
        v[X2] -= 0.5f * (Y + s.y2) * (1 - f2);
    }
}

inline void bottomEdgePoint(float* v, float x, bool first, int32_t& X1, int32_t& X2) {
    int32_t X = toInt(x);
    X1 = std::min(X1, X);
    // 1.0f only for a point on the row's bottom edge; the caller tests y.
    const float f = x - float(X);
    if (first) {
        v[X] -= 1 - f;
        v[X + 1] -= f;
    } else {
        v[X] += 1 - f;
        v[X + 1] += f;
    }
    ++X;
    X2 = std::max(X2, X);
}

inline void plainPoint(float x, int32_t& X1, int32_t& X2) {
    const int32_t X = toInt(x);
    X1 = std::min(X1, X);
    X2 = std::max(X2, X);
}

// Replaces v[X1 .. X2] by its running sums. Runs of zeros keep the running value, so they are
// filled four at a time.
void runningSums(float* v, int32_t X1, int32_t X2) {
    float run = 0;
    int32_t i = X1;
#ifdef TREVIX_VPR_X86
    const __m128 zero = _mm_setzero_ps();
    for (; i + 4 <= X2 + 1; i += 4) {
        const __m128 q = _mm_loadu_ps(v + i);
        if (_mm_movemask_ps(_mm_cmpeq_ps(q, zero)) == 0xF) {
            if (run != 0) _mm_storeu_ps(v + i, _mm_set1_ps(run));
            continue;
        }
        for (int32_t j = i; j < i + 4; ++j) v[j] = run = run + v[j];
    }
#endif
    for (; i <= X2; ++i) v[i] = run = run + v[i];
}

// The segments of one row come from several polygons, newest first.
struct TrowChunk {
    const TLineSegment* segments;
    int32_t count;
};

// Fills v with the row's area per pixel; X1 .. X2 are the touched columns.
void extractSpan(float* v, const TrowChunk* chunks, size_t nChunks, int32_t& X1, int32_t& X2) {
    X1 = INT32_MAX;
    X2 = INT32_MIN;
    for (size_t c = 0; c < nChunks; ++c) {
        const TLineSegment* s = chunks[c].segments;
        for (int32_t i = 0; i < chunks[c].count; ++i) {
            if (s[i].y1 == 1)
                bottomEdgePoint(v, s[i].x1, true, X1, X2);
            else
                plainPoint(s[i].x1, X1, X2);
            if (s[i].y2 == 1)
                bottomEdgePoint(v, s[i].x2, false, X1, X2);
            else
                plainPoint(s[i].x2, X1, X2);
        }
    }
    runningSums(v, X1, X2);
    for (size_t c = 0; c < nChunks; ++c)
        for (int32_t i = 0; i < chunks[c].count; ++i) integrateSegment(v, chunks[c].segments[i]);
}

}  // namespace

TfloatPolygon clipPolygon(const TfloatPolygon& points, const TfloatRect& clip) {
    TroundDownScope rounding;
    TfloatPolygon out;
    clipInto(points, clip, out);
    return out;
}

namespace {

// The working tables of one rendering, kept between calls so that drawing many small shapes costs
// no allocations. A call made while another runs (from a span procedure) gets tables of its own.
struct TrenderScratch {
    std::vector<TpolygonRows> all;
    TfloatPolygon clipped;
    // Zero between calls: every row clears the columns it touched. A call that ends early (a span
    // procedure raising) leaves it dirty, and the next call clears it whole.
    std::vector<float> values;
    bool valuesClean = false;
    std::vector<int32_t> rowStart;  // per row: its first chunk in chunks
    std::vector<int32_t> rowFill;
    std::vector<TrowChunk> chunks;  // row by row, newest polygon first
    bool busy = false;
};

thread_local TrenderScratch standingScratch;

// Past these sizes the tables are given back after the call rather than kept.
constexpr size_t keptPolygons = 4096;
constexpr size_t keptSegments = size_t(1) << 18;

class TscratchUse {
public:
    TscratchUse() : scratch_(standingScratch.busy ? local_ : standingScratch) { scratch_.busy = true; }
    ~TscratchUse() {
        scratch_.busy = false;
        if (&scratch_ == &standingScratch && (scratch_.all.size() > keptPolygons || segments > keptSegments))
            standingScratch = TrenderScratch{};
    }
    TscratchUse(const TscratchUse&) = delete;
    TscratchUse& operator=(const TscratchUse&) = delete;
    TrenderScratch& operator*() { return scratch_; }
    size_t segments = 0;

private:
    TrenderScratch local_;
    TrenderScratch& scratch_;
};

}  // namespace

namespace {

// The rows of clip that polygons cover, drawn with one set of tables.
void renderRows(const TfloatPolyPolygon& polygons, const TfloatRect& clip, TSpanProc spanProc, void* userData) {
    TscratchUse use;
    TrenderScratch& s = *use;

    std::vector<TpolygonRows>& all = s.all;
    if (all.size() < polygons.size()) all.resize(polygons.size());
    TfloatPolygon& clipped = s.clipped;
    int32_t yFirst = INT32_MAX, yEnd = INT32_MIN;
    for (size_t i = 0; i < polygons.size(); ++i) {
        all[i].rows = 0;
        if (!isFinitePolygon(polygons[i]) || !clipInto(polygons[i], clip, clipped)) continue;
        for (TcoPB4& p : clipped) {  // a crossing rounded past the clip stays on it
            p.x = clampTo(p.x, clip.left, clip.right);
            p.y = clampTo(p.y, clip.top, clip.bottom);
        }
        if (clipped.back().x != clipped.front().x || clipped.back().y != clipped.front().y)
            clipped.push_back(clipped.front());
        buildScanLines(clipped, clip.left, clip.right, all[i]);
        if (all[i].rows > 0) {
            yFirst = std::min(yFirst, all[i].y0);
            yEnd = std::max(yEnd, all[i].y0 + all[i].rows);
            use.segments += all[i].pool.size();
        }
    }
    if (yFirst >= yEnd) return;

    // Each row's chunks, newest polygon first, found once rather than by asking every polygon
    // on every row.
    const size_t nRows = size_t(int64_t(yEnd) - yFirst);
    s.rowStart.assign(nRows + 1, 0);
    for (size_t i = polygons.size(); i-- > 0;) {
        const TpolygonRows& r = all[i];
        for (int32_t k = 0; k < r.rows; ++k)
            if (r.count[size_t(k)] > 0) ++s.rowStart[size_t(r.y0 - yFirst + k) + 1];
    }
    for (size_t k = 0; k < nRows; ++k) s.rowStart[k + 1] += s.rowStart[k];
    s.rowFill.assign(s.rowStart.begin(), s.rowStart.end() - 1);
    s.chunks.resize(size_t(s.rowStart[nRows]));
    for (size_t i = polygons.size(); i-- > 0;) {
        const TpolygonRows& r = all[i];
        for (int32_t k = 0; k < r.rows; ++k)
            if (r.count[size_t(k)] > 0)
                s.chunks[size_t(s.rowFill[size_t(r.y0 - yFirst + k)]++)] =
                    TrowChunk{r.pool.data() + r.start[size_t(k)], r.count[size_t(k)]};
    }

    const int32_t CX1 = toInt(clip.left);
    const int32_t CX2 = -toInt(-clip.right) - 1;
    // Small shapes on a wide canvas would spend their time clearing the whole row of values.
    const size_t valueCount = size_t(int64_t(CX2) - CX1 + 4);
    if (!s.valuesClean || s.values.size() < valueCount) s.values.assign(std::max(valueCount, s.values.size()), 0.0f);
    s.valuesClean = false;
    float* v = s.values.data() + 1 - ptrdiff_t(CX1);  // v[X] is column X; CX1 - 1 .. CX2 + 2 exist

    for (size_t k = 0; k < nRows; ++k) {
        const int32_t first = s.rowStart[k], n = s.rowStart[k + 1] - first;
        if (n == 0) continue;
        const int32_t y = yFirst + int32_t(k);
        int32_t X1, X2;
        extractSpan(v, s.chunks.data() + first, size_t(n), X1, X2);
        const int32_t S1 = std::max(X1, CX1), S2 = std::min(X2, CX2);
        if (S2 >= S1) spanProc(userData, TSpan{S1, S2, v + S1}, y);
        std::memset(v + X1, 0, sizeof(float) * size_t(X2 - X1 + 1));
    }
    s.valuesClean = true;
}

// The row segments the tables would hold for polygons within clip: one for each row an edge
// crosses.
int64_t rowSegmentsWithin(const TfloatPolyPolygon& polygons, const TfloatRect& clip) {
    int64_t segments = 0;
    for (const TfloatPolygon& polygon : polygons) {
        if (polygon.size() < 3 || !isFinitePolygon(polygon)) continue;
        int32_t before = toInt(clampTo(polygon.back().y, clip.top, clip.bottom));
        for (const TcoPB4& p : polygon) {
            const int32_t y = toInt(clampTo(p.y, clip.top, clip.bottom));
            segments += int64_t(std::abs(y - before)) + 1;
            before = y;
        }
    }
    return segments;
}

// Past this many row segments (16 bytes each) a rendering is done in bands of rows, each band with
// tables of its own size: the tables then follow the canvas's rows, not its rows times the
// polygons' edges.
constexpr int64_t segmentsInOneBand = int64_t(1) << 20;

}  // namespace

void renderPolyPolygon(const TfloatPolyPolygon& polygons, const TfloatRect& clip, TSpanProc spanProc, void* userData) {
    if (polygons.empty() || !spanProc) return;
    if (!(clip.left <= clip.right && clip.top <= clip.bottom) || !std::isfinite(clip.left) ||
        !std::isfinite(clip.right) || !std::isfinite(clip.top) || !std::isfinite(clip.bottom))
        return;
    TroundDownScope rounding;
    const int64_t segments = rowSegmentsWithin(polygons, clip);
    const double height = double(clip.bottom) - double(clip.top);
    if (segments <= segmentsInOneBand || height < 2) {
        renderRows(polygons, clip, spanProc, userData);
        return;
    }
    // Whole rows a band, so that no row is split between two bands.
    const int64_t bands = (segments + segmentsInOneBand - 1) / segmentsInOneBand;
    const float rows = std::max(1.0f, std::ceil(float(height / double(bands))));
    for (float top = clip.top; top < clip.bottom;) {
        const float bottom = std::min(clip.bottom, float(toInt(top + rows)));
        if (!(bottom > top)) break;
        renderRows(polygons, TfloatRect{clip.left, top, clip.right, bottom}, spanProc, userData);
        top = bottom;
    }
}

// ---------------------------------------------------------------------------------------------
// The span buffer.

namespace {
std::vector<uint32_t> standingSpanBuffer;
std::vector<uint32_t> longSpanBuffer;
}  // namespace

uint32_t* spanBuffer(int32_t n) {
    if (standingSpanBuffer.empty())
        standingSpanBuffer.resize(size_t(2 * std::max<int32_t>(vxSys().screenWidth(), 1024)));
    std::vector<uint32_t>().swap(longSpanBuffer);
    if (n <= int32_t(standingSpanBuffer.size())) return standingSpanBuffer.data();
    longSpanBuffer.resize(size_t(n));
    return longSpanBuffer.data();
}

void freeSpanBuffers() {
    std::vector<uint32_t>().swap(standingSpanBuffer);
    std::vector<uint32_t>().swap(longSpanBuffer);
}

// ---------------------------------------------------------------------------------------------
// Area to alpha.

namespace {

// The alpha byte of colour A at coverage c (0 .. 65536): the top byte of A * 257 * c.
inline Tcolor32 colourAt(Tcolor32 colour, uint32_t c) {
    const uint32_t a = ((colour >> 24) * 257u * c) >> 24;
    return (colour & 0x00FFFFFFu) | (a << 24);
}

inline uint32_t magnitude(int32_t t) { return t < 0 ? 0u - uint32_t(t) : uint32_t(t); }

void colourNonZero(const float* values, uint32_t* cells, int32_t n, Tcolor32 colour) {
    uint32_t last = 0, lastBits = 0;
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t bits = std::bit_cast<uint32_t>(values[i]);
        if (i == 0 || bits != lastBits) {
            uint32_t c = magnitude(toInt(values[i] * 65536.0f));
            if (c > 65536) c = 65536;
            last = colourAt(colour, c);
            lastBits = bits;
        }
        cells[i] = last;
    }
}

void colourEvenOdd(const float* values, uint32_t* cells, int32_t n, Tcolor32 colour) {
    uint32_t last = 0, lastBits = 0;
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t bits = std::bit_cast<uint32_t>(values[i]);
        if (i == 0 || bits != lastBits) {
            uint32_t c = magnitude(toInt(values[i] * 65536.0f)) & 0x1FFFFu;
            if (c > 0xFFFF) c ^= 0x1FFFFu;
            last = colourAt(colour, c);
            lastBits = bits;
        }
        cells[i] = last;
    }
}

void alphaNonZero(const float* values, uint32_t* cells, int32_t n, Tcolor32) {
    for (int32_t i = 0; i < n; ++i) {
        const int32_t a = toInt(std::fabs(values[i]) * 256.0f);
        cells[i] = a < 0 || a > 255 ? 255u : uint32_t(a);
    }
}

void alphaEvenOdd(const float* values, uint32_t* cells, int32_t n, Tcolor32) {
    for (int32_t i = 0; i < n; ++i) {
        uint32_t a = uint32_t(toInt(std::fabs(values[i]) * 256.0f)) & 0x1FFu;
        if (a >= 256) a ^= 0x1FFu;
        cells[i] = a;
    }
}

#ifdef TREVIX_VPR_X86
// The same conversions eight cells at a time; the arithmetic is the scalar one lane by lane (the
// conversions follow the rounding mode like the scalar ones), so the results agree to the bit.
// The scalar forms finish the last cells of the alpha conversions; the colour conversions end in
// one masked step.

__attribute__((target("avx2"))) inline __m256i alphaWords(const float* values, __m256 scale) {
    const __m256i t = _mm256_cvtps_epi32(_mm256_mul_ps(_mm256_loadu_ps(values), scale));
    return _mm256_abs_epi32(t);  // the overflow value 0x80000000 stays, as an unsigned magnitude
}

// Lanes 0 .. k - 1 of eight set (k from 1 to 7): a span's last cells, or the whole of a short
// span, go in one masked step rather than cell by cell.
alignas(32) constexpr int32_t tailLaneTable[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0};
__attribute__((target("avx2"))) inline __m256i tailLanes(int32_t k) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tailLaneTable + 8 - k));
}

__attribute__((target("avx2"))) inline __m256i alphaWordsMasked(const float* values, __m256i lanes, __m256 scale) {
    const __m256i t = _mm256_cvtps_epi32(_mm256_mul_ps(_mm256_maskload_ps(values, lanes), scale));
    return _mm256_abs_epi32(t);
}

__attribute__((target("avx2"))) inline __m256i nonZeroCells(__m256i words, __m256i full, __m256i a257, __m256i rgb) {
    const __m256i a = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_min_epu32(words, full), a257), 24);
    return _mm256_or_si256(rgb, _mm256_slli_epi32(a, 24));
}

__attribute__((target("avx2"))) void colourNonZeroAvx2(const float* values, uint32_t* cells, int32_t n,
                                                       Tcolor32 colour) {
    const __m256 scale = _mm256_set1_ps(65536.0f);
    const __m256i rgb = _mm256_set1_epi32(int(colour & 0x00FFFFFFu));
    const __m256i a257 = _mm256_set1_epi32(int((colour >> 24) * 257u));
    const __m256i full = _mm256_set1_epi32(65536);
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cells + i),
                            nonZeroCells(alphaWords(values + i, scale), full, a257, rgb));
    if (i < n) {
        const __m256i lanes = tailLanes(n - i);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(cells + i), lanes,
                               nonZeroCells(alphaWordsMasked(values + i, lanes, scale), full, a257, rgb));
    }
}

__attribute__((target("avx2"))) void colourEvenOddAvx2(const float* values, uint32_t* cells, int32_t n,
                                                       Tcolor32 colour) {
    const __m256 scale = _mm256_set1_ps(65536.0f);
    const __m256i rgb = _mm256_set1_epi32(int(colour & 0x00FFFFFFu));
    const __m256i a257 = _mm256_set1_epi32(int((colour >> 24) * 257u));
    const __m256i period = _mm256_set1_epi32(0x1FFFF), half = _mm256_set1_epi32(0xFFFF);
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i c = _mm256_and_si256(alphaWords(values + i, scale), period);
        c = _mm256_xor_si256(c, _mm256_and_si256(_mm256_cmpgt_epi32(c, half), period));
        const __m256i a = _mm256_srli_epi32(_mm256_mullo_epi32(c, a257), 24);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cells + i), _mm256_or_si256(rgb, _mm256_slli_epi32(a, 24)));
    }
    if (i < n) {
        const __m256i lanes = tailLanes(n - i);
        __m256i c = _mm256_and_si256(alphaWordsMasked(values + i, lanes, scale), period);
        c = _mm256_xor_si256(c, _mm256_and_si256(_mm256_cmpgt_epi32(c, half), period));
        const __m256i a = _mm256_srli_epi32(_mm256_mullo_epi32(c, a257), 24);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(cells + i), lanes, _mm256_or_si256(rgb, _mm256_slli_epi32(a, 24)));
    }
}

__attribute__((target("avx2"))) inline __m256i alphaBytes(const float* values) {
    const __m256 magnitude = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), _mm256_loadu_ps(values));
    return _mm256_cvtps_epi32(_mm256_mul_ps(magnitude, _mm256_set1_ps(256.0f)));
}

__attribute__((target("avx2"))) void alphaNonZeroAvx2(const float* values, uint32_t* cells, int32_t n,
                                                      Tcolor32 colour) {
    const __m256i top = _mm256_set1_epi32(255);
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cells + i), _mm256_min_epu32(alphaBytes(values + i), top));
    alphaNonZero(values + i, cells + i, n - i, colour);
}

__attribute__((target("avx2"))) void alphaEvenOddAvx2(const float* values, uint32_t* cells, int32_t n,
                                                      Tcolor32 colour) {
    const __m256i period = _mm256_set1_epi32(0x1FF), half = _mm256_set1_epi32(255);
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i a = _mm256_and_si256(alphaBytes(values + i), period);
        a = _mm256_xor_si256(a, _mm256_and_si256(_mm256_cmpgt_epi32(a, half), period));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cells + i), a);
    }
    alphaEvenOdd(values + i, cells + i, n - i, colour);
}
#endif

void fillNothing(void*, Tcolor32*, int32_t, int32_t, int32_t, const uint32_t*) {}

}  // namespace

TPolygonRenderer32::TPolygonRenderer32(TdibPixels& dib, TfillerSource* fillers) : dib_(dib), fillers_(fillers) {
    spanBuffer(0);  // the first renderer sets up the shared buffer
    selectConverter();
}

void TPolygonRenderer32::selectConverter() {
#ifdef TREVIX_VPR_X86
    if (hasAvx2()) {
        if (fillerSet_)
            converter_ = fillMode_ == fmNonZero ? alphaNonZeroAvx2 : alphaEvenOddAvx2;
        else
            converter_ = fillMode_ == fmNonZero ? colourNonZeroAvx2 : colourEvenOddAvx2;
        return;
    }
#endif
    if (fillerSet_)
        converter_ = fillMode_ == fmNonZero ? alphaNonZero : alphaEvenOdd;
    else
        converter_ = fillMode_ == fmNonZero ? colourNonZero : colourEvenOdd;
}

void TPolygonRenderer32::setFillMode(uint8_t mode) {
    if (mode == fillMode_) return;
    fillMode_ = mode;
    selectConverter();
}

void TPolygonRenderer32::setFiller(TspanSink filler) {
    filler_ = filler;
    fillerSet_ = bool(filler);
    selectConverter();
}

TfloatRect TPolygonRenderer32::clipRectF() const {
    TRect r;
    if (!dib_.writableRect(r)) return TfloatRect{0, 0, -1, -1};
    return TfloatRect{float(r.Left), float(r.Top), float(r.Right + 1), float(r.Bottom + 1)};
}

void TPolygonRenderer32::renderSpan(const TSpan& span, int32_t y) {
    const int32_t n = span.X2 - span.X1 + 1;
    uint32_t* cells = spanBuffer(n);
    converter_(span.values, cells, n, colour_);
    if (kept_) kept_->keep(span.X1, y, n, cells);
    weighedColourSink()(dib_.row(y) + span.X1, span.X1, y, n, cells);
}

void TPolygonRenderer32::TkeptSpans::keep(int32_t x, int32_t y, int32_t n, const uint32_t* c) {
    if (overflowed) return;
    if (cells.size() + size_t(n) > cellLimit) {
        overflowed = true;
        spans = {};
        cells = {};
        runs = {};
        return;
    }
    constexpr int32_t shortest = 8;  // shorter runs of one opaque cell stay among the cells
    int32_t from = 0;  // the first cell not yet kept
    for (int32_t i = 0; i < n;) {
        int32_t end = i + 1;
        if (c[i] >= 0xFF000000u)
            while (end < n && c[end] == c[i]) ++end;
        if (c[i] < 0xFF000000u || end - i < shortest) {
            i = end;
            continue;
        }
        if (from < i) {
            spans.push_back({x + from, y, i - from});
            cells.insert(cells.end(), c + from, c + i);
        }
        runs.push_back({x + i, y, end - i, c[i]});
        i = from = end;
    }
    if (from < n) {
        spans.push_back({x + from, y, n - from});
        cells.insert(cells.end(), c + from, c + n);
    }
}

namespace {

// Asks for the cache lines of n pixels from p on.
inline void prefetchPixels(const Tcolor32* p, int32_t n) {
    const char* from = reinterpret_cast<const char*>(p);
    const char* last = reinterpret_cast<const char*>(p + n) - 1;
    for (const char* at = from; at <= last; at += 64) __builtin_prefetch(at, 1);
    __builtin_prefetch(last, 1);
}

}  // namespace

void TPolygonRenderer32::playSpans(TdibPixels& dib, const TkeptSpans& kept) {
    // A shape's rows lie a row of the bitmap apart, each a few cache lines long, too short for
    // the memory's own look-ahead: the blended pixels are all asked for before any is drawn.
    for (const TkeptSpans::Tspan& s : kept.spans) prefetchPixels(dib.row(s.y) + s.x, s.n);
    // The pieces of a span lie apart: their order does not matter.
    for (const TkeptSpans::Trun& r : kept.runs) fillPixels(dib.row(r.y) + r.x, size_t(r.n), r.colour);
    const TspanSink sink = weighedColourSink();
    const uint32_t* cells = kept.cells.data();
    for (const TkeptSpans::Tspan& s : kept.spans) {
        sink(dib.row(s.y) + s.x, s.x, s.y, s.n, cells);
        cells += s.n;
    }
}

void TPolygonRenderer32::renderSpanFilled(const TSpan& span, int32_t y) {
    if (!fillerSet_) {
        setFiller(TspanSink{fillNothing, nullptr});
        if (fill_ && fillers_)
            if (TspanSink granted = fillers_->fillerForFill(*fill_)) setFiller(granted);
    }
    const int32_t n = span.X2 - span.X1 + 1;
    uint32_t* cells = spanBuffer(n);
    converter_(span.values, cells, n, colour_);
    filler_(dib_.row(y) + span.X1, span.X1, y, n, cells);
}

void TPolygonRenderer32::render(const TfloatPolyPolygon& polygons) {
    const bool filled = fill_ != nullptr || fillerSet_;
    renderPolyPolygon(polygons, clipRectF(), filled ? filledSpanProc : solidSpanProc, this);
}

void TPolygonRenderer32::solidSpanProc(void* renderer, const TSpan& span, int32_t y) {
    static_cast<TPolygonRenderer32*>(renderer)->renderSpan(span, y);
}

void TPolygonRenderer32::filledSpanProc(void* renderer, const TSpan& span, int32_t y) {
    static_cast<TPolygonRenderer32*>(renderer)->renderSpanFilled(span, y);
}

}  // namespace trevix
