#include "trevix/plots/vxUvSurf.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "trevix/plots/vxPlotIds.h"

namespace trevix {

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Beyond this many points no edge is split any more.
constexpr int32_t maxSurfacePoints = 360000;
constexpr double paramClamp = 99999999.0;

bool hasNaN(const TvorxPnt& p) { return std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z); }
double coord(const TvorxPnt& p, int i) { return i == 0 ? p.x : i == 1 ? p.y : p.z; }
double& coordRef(TvorxPnt& p, int i) { return i == 0 ? p.x : i == 1 ? p.y : p.z; }
double dist(const TvorxPnt& a, const TvorxPnt& b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z)); }
double applyTransform(const TaxisTransform& f, double v) { return f ? f(v) : v; }

void emptyBox(double box[6]) {
    for (int i = 0; i < 3; ++i) {
        box[i] = inf;
        box[i + 3] = -inf;
    }
}

void widenBox(double box[6], const TvorxPnt& p) {
    for (int i = 0; i < 3; ++i) {
        box[i] = std::min(box[i], coord(p, i));
        box[i + 3] = std::max(box[i + 3], coord(p, i));
    }
}

// The coordinate-wise mean of two parameter pairs, an equal coordinate copied unchanged.
Tuv midUv(const Tuv& a, const Tuv& b) {
    return {a.u == b.u ? a.u : float((double(a.u) + b.u) / 2), a.v == b.v ? a.v : float((double(a.v) + b.v) / 2)};
}

// Twice the signed area of a triangle of parameters.
double uvArea2(const Tuv c[3]) {
    return (double(c[1].u) - c[0].u) * (double(c[2].v) - c[0].v) - (double(c[1].v) - c[0].v) * (double(c[2].u) - c[0].u);
}

// The key of a parameter pair: its bits, with -0 taken as 0 so that pairs equal in value share it.
uint64_t uvKey(const Tuv& uv) {
    const float u = uv.u == 0 ? 0.0f : uv.u, v = uv.v == 0 ? 0.0f : uv.v;
    return uint64_t(std::bit_cast<uint32_t>(u)) << 32 | std::bit_cast<uint32_t>(v);
}

// One corner of a triangle being clipped: its point and its parameters.
struct TclipCorner {
    TvorxPnt p;
    double u, v;
};

// What the tessellator knows of a parameter pair it has evaluated.
enum class TuvState : uint8_t {
    none,          // not evaluated
    stored,        // a point of the mesh
    storedMirror,  // a point of the mesh on the mirror side
    probed,        // defined, evaluated but not (yet) a point of the mesh
    probedMirror,  // the same on the mirror side
    undefined,
};

// Parameter pairs to what is known of them, open addressing over a power of two of slots. Edges
// are tested from both of their triangles and probes are taken again when an edge is split, so
// without this a pair is evaluated many times (an undefined one about ten).
class TuvTable {
public:
    struct Tslot {
        uint64_t key;
        int32_t ref;  // the point's index when stored, the probe's when probed
        TuvState state;
    };

    TuvTable() : slots_(size_t(1) << minBits) {}

    // The slot of the pair: the one holding it, or the free one it would take.
    Tslot& find(uint64_t key) { return slots_[slotOf(key)]; }
    const Tslot* lookup(uint64_t key) const {
        const Tslot& s = slots_[slotOf(key)];
        return s.state == TuvState::none ? nullptr : &s;
    }
    // Fills a free slot that find gave; slots found before are not valid afterwards.
    void fill(Tslot& slot, uint64_t key, TuvState state, int32_t ref) {
        slot = {key, ref, state};
        if (++used_ * 2 > slots_.size()) grow();
    }

private:
    static constexpr int minBits = 12;
    size_t slotOf(uint64_t key) const {
        const size_t mask = slots_.size() - 1;
        size_t i = size_t((key * 0x9E3779B97F4A7C15ull) >> shift_) & mask;
        while (slots_[i].state != TuvState::none && slots_[i].key != key) i = (i + 1) & mask;
        return i;
    }
    void grow() {
        std::vector<Tslot> old(slots_.size() * 2);
        old.swap(slots_);
        --shift_;
        for (const Tslot& s : old)
            if (s.state != TuvState::none) find(s.key) = s;
    }

    std::vector<Tslot> slots_;
    int shift_ = 64 - minBits;
    size_t used_ = 0;
};

class tuvTessr {
public:
    explicit tuvTessr(tuvSurf& surf) : surf_(surf) {}

    // Fills the surface's own lists, which the caller has emptied.
    void tessellate();

    double uOffset = 0, uLo = 0, uHi = 0, vOffset = 0, vLo = 0, vHi = 0;

private:
    // The index of the stored point of uv (-1 when none) and whether it lies on the mirror side.
    int32_t storedIndex(const Tuv& uv, bool& inMirror) const;
    // Evaluates uv (known pairs first); the point's index, -1 when not stored, -2 when undefined.
    int32_t evalParam(const Tuv& uv, bool probeOnly, TvorxPnt& p);
    int32_t addPoint(const TvorxPnt& p, const Tuv& uv);
    // The length of an edge in the parameters, in steps of the grid.
    double paramLength(const Tuv& a, const Tuv& b) const {
        const double du = double(b.u) - a.u, dv = double(b.v) - a.v;
        return std::sqrt(du * du / stepU_ + dv * dv / stepV_);
    }
    double edgeTest(const Tuv& a, const Tuv& b);
    void split(const TuvTri& tri, std::vector<TuvTri>& stack);
    void emit(const TuvTri& tri);
    void addTriangle(const int32_t idx[3], const Tvector3Single& n);

    // The mesh is built here and handed to the surface's lists whole at the end.
    std::vector<int32_t> indices_;
    std::vector<TvorxPnt> points_;
    std::vector<Tuv> params_;
    std::vector<Tvector3Single> normals_;
    std::vector<TvorxPnt> probes_;
    TuvTable known_;
    tuvSurf& surf_;
    double maxEdge_ = 1;
    double stepU_ = 1, stepV_ = 1;
    double paramTol_ = 0.1;
    bool probing_ = false;
};

int32_t tuvTessr::storedIndex(const Tuv& uv, bool& inMirror) const {
    const TuvTable::Tslot* s = known_.lookup(uvKey(uv));
    inMirror = s && s->state == TuvState::storedMirror;
    return s && (s->state == TuvState::stored || inMirror) ? s->ref : -1;
}

int32_t tuvTessr::addPoint(const TvorxPnt& p, const Tuv& uv) {
    const int32_t index = int32_t(points_.size());
    points_.push_back(p);
    params_.push_back(uv);
    normals_.push_back({0, 0, 0});
    return index;
}

int32_t tuvTessr::evalParam(const Tuv& uv, bool probeOnly, TvorxPnt& p) {
    const uint64_t key = uvKey(uv);
    TuvTable::Tslot& slot = known_.find(key);
    switch (slot.state) {
        case TuvState::stored:
        case TuvState::storedMirror:
            p = points_[size_t(slot.ref)];
            return slot.ref;
        case TuvState::undefined: return -2;
        case TuvState::probed:
        case TuvState::probedMirror: {
            p = probes_[size_t(slot.ref)];
            if (probing_ || probeOnly) return -1;
            const bool mirror = slot.state == TuvState::probedMirror;
            slot.ref = addPoint(p, uv);
            slot.state = mirror ? TuvState::storedMirror : TuvState::stored;
            return slot.ref;
        }
        case TuvState::none: break;
    }
    const bool defined = surf_.evaluate(double(uv.u) + uOffset, double(uv.v) + vOffset, p);
    const bool mirror = surf_.mirrorSide;
    if (!defined) {
        known_.fill(slot, key, TuvState::undefined, -1);
        return -2;
    }
    if (probing_ || probeOnly) {
        known_.fill(slot, key, mirror ? TuvState::probedMirror : TuvState::probed, int32_t(probes_.size()));
        probes_.push_back(p);
        return -1;
    }
    const int32_t index = addPoint(p, uv);
    known_.fill(slot, key, mirror ? TuvState::storedMirror : TuvState::stored, index);
    return index;
}

double tuvTessr::edgeTest(const Tuv& a, const Tuv& b) {
    TvorxPnt pa, pb;
    const bool da = evalParam(a, false, pa) != -2;
    const bool db = evalParam(b, false, pb) != -2;
    if (surfaceCancelFlag() || points_.size() > size_t(maxSurfacePoints)) return 0;
    double len = paramLength(a, b);
    if (!da || !db || len < paramTol_ / 2) return len;
    double spaceLen = dist(pa, pb);
    if (spaceLen < maxEdge_) {
        TvorxPnt pm;
        if (evalParam(midUv(a, b), true, pm) == -2) return len;
        const double sum = dist(pa, pm) + dist(pm, pb);
        if (sum > 1.01 * spaceLen) spaceLen = 1.4 * sum;
        if (spaceLen < maxEdge_) len = 0;
    }
    return len;
}

void tuvTessr::split(const TuvTri& tri, std::vector<TuvTri>& stack) {
    const Tuv* c = tri.c;
    // A triangle without area in the parameters (its corners on one line, as the singles round
    // a sliver at an edge of the range) draws nothing and neither do its parts, which lie on the
    // same line; split, the singles' rounding can give its own corners back for ever.
    if (!(uvArea2(c) != 0)) return;
    double len[3];
    for (int i = 0; i < 3; ++i) {
        const Tuv& a = c[(i + 1) % 3];
        const Tuv& b = c[(i + 2) % 3];
        len[i] = edgeTest(a, b);
        // An edge whose midpoint rounds onto an end in a coordinate that differs is at the
        // singles' resolution and is not split: at a jump of the surface along a parameter line
        // the slivers beside it would otherwise be halved for ever without a new point.
        const Tuv m = midUv(a, b);
        if ((a.u != b.u && (m.u == a.u || m.u == b.u)) || (a.v != b.v && (m.v == a.v || m.v == b.v))) len[i] = 0;
    }
    const double half = 0.5 * std::max({len[0], len[1], len[2]});
    Tuv m[3];
    int32_t substitute[3] = {-1, -1, -1};
    int32_t splits = 0;
    for (int i = 0; i < 3; ++i) {
        if (len[i] > paramTol_ && len[i] >= half) {
            m[i] = midUv(c[(i + 1) % 3], c[(i + 2) % 3]);
            ++splits;
        } else {
            substitute[i] = len[(i + 1) % 3] <= len[(i + 2) % 3] ? (i + 2) % 3 : (i + 1) % 3;
            m[i] = c[substitute[i]];
        }
    }
    if (splits == 0) {
        const Tuv centre{float((double(c[0].u) + c[1].u + c[2].u) / 3), float((double(c[0].v) + c[1].v + c[2].v) / 3)};
        // A centre that the singles round onto an edge or beyond it (in a sliver a unit of the
        // last place across) is at their resolution: the parts around it would be turned over
        // or flat, and their own parts could give these corners back for ever.
        const double area = uvArea2(c);
        for (int i = 0; i < 3; ++i) {
            const Tuv part[3] = {c[i], c[(i + 1) % 3], centre};
            if (!(uvArea2(part) * area > 0)) {
                emit(tri);
                return;
            }
        }
        // An edge test gives at most the edge's length in the parameters: when those lengths
        // alone stay within the tolerance, the triangle is drawn whole without probing.
        double reach = 0;
        for (int i = 0; i < 3; ++i) reach += paramLength(c[i], centre);
        if (!(reach / 2 > paramTol_)) {
            emit(tri);
            return;
        }
        probing_ = true;
        double sum = 0;
        for (int i = 0; i < 3; ++i) sum += edgeTest(c[i], centre);
        probing_ = false;
        if (sum / 2 > paramTol_) {
            TvorxPnt p;
            evalParam(centre, false, p);
            for (int i = 0; i < 3; ++i) stack.push_back({{c[i], c[(i + 1) % 3], centre}});
        } else {
            emit(tri);
        }
        return;
    }
    int32_t cornerChildren = 0;
    for (int i = 0; i < 3; ++i) {
        if (substitute[(i + 1) % 3] == i || substitute[(i + 2) % 3] == i) continue;
        stack.push_back({{c[i], m[(i + 2) % 3], m[(i + 1) % 3]}});
        ++cornerChildren;
    }
    if (splits + 1 > cornerChildren) stack.push_back({{m[0], m[1], m[2]}});
}

void tuvTessr::addTriangle(const int32_t idx[3], const Tvector3Single& n) {
    for (int i = 0; i < 3; ++i) {
        indices_.push_back(idx[i]);
        Tvector3Single& acc = normals_[size_t(idx[i])];
        acc.x += n.x;
        acc.y += n.y;
        acc.z += n.z;
    }
}

void tuvTessr::emit(const TuvTri& tri) {
    Tuv c[3] = {tri.c[0], tri.c[1], tri.c[2]};
    if (!(uvArea2(c) > 0)) return;
    int32_t idx[3];
    bool lastInMirror = false;
    for (int i = 0; i < 3; ++i) {
        idx[i] = storedIndex(c[i], lastInMirror);
        if (idx[i] < 0) return;  // an undefined corner
    }
    // A triangle ending on the mirror side is turned over.
    if (lastInMirror) {
        std::swap(idx[0], idx[2]);
        std::swap(c[0], c[2]);
    }
    TvorxPnt p[3];
    constexpr double big = 0.5 * std::numeric_limits<double>::max();
    for (int i = 0; i < 3; ++i) {
        p[i] = points_[size_t(idx[i])];
        for (int k = 0; k < 3; ++k) {
            double& x = coordRef(p[i], k);
            if (std::isinf(x)) x = x > 0 ? big : -big;
        }
    }
    // The normal points to the side from which the corners run counter-clockwise, the side the
    // drawing module draws as the front. The module lights the front along the normal and the
    // back along the normal turned round, so a normal on the other side leaves both unlit: black.
    const double ax = p[2].x - p[1].x, ay = p[2].y - p[1].y, az = p[2].z - p[1].z;
    const double bx = p[0].x - p[1].x, by = p[0].y - p[1].y, bz = p[0].z - p[1].z;
    const double nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
    const double nl = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (!(nl > 0) || !std::isfinite(nl)) return;
    const Tvector3Single n{float(nx / nl), float(ny / nl), float(nz / nl)};
    const double* box = surf_.clipBox;
    auto inside = [box](const TvorxPnt& q) {
        for (int k = 0; k < 3; ++k)
            if (!(coord(q, k) >= box[k] && coord(q, k) <= box[k + 3])) return false;
        return true;
    };
    if (inside(p[0]) && inside(p[1]) && inside(p[2])) {
        addTriangle(idx, n);
        return;
    }
    // Clip against each face of the box in turn: x >= min, x <= max, then y, then z.
    std::vector<TclipCorner> poly, next;
    for (int i = 0; i < 3; ++i) poly.push_back({p[i], double(c[i].u), double(c[i].v)});
    for (int k = 0; k < 3 && !poly.empty(); ++k) {
        for (int side = 0; side < 2 && !poly.empty(); ++side) {
            const double limit = box[k + 3 * side];
            auto in = [&](const TclipCorner& q) {
                return side == 0 ? coord(q.p, k) >= limit : coord(q.p, k) <= limit;
            };
            next.clear();
            for (size_t i = 0; i < poly.size(); ++i) {
                const TclipCorner& a = poly[i];
                const TclipCorner& b = poly[(i + 1) % poly.size()];
                const bool ina = in(a), inb = in(b);
                if (ina) next.push_back(a);
                if (ina != inb) {
                    const double t = (limit - coord(a.p, k)) / (coord(b.p, k) - coord(a.p, k));
                    TclipCorner x;
                    for (int j = 0; j < 3; ++j) coordRef(x.p, j) = coord(a.p, j) + t * (coord(b.p, j) - coord(a.p, j));
                    coordRef(x.p, k) = limit;
                    x.u = a.u + t * (b.u - a.u);
                    x.v = a.v + t * (b.v - a.v);
                    next.push_back(x);
                }
            }
            poly.swap(next);
        }
    }
    if (poly.size() < 3) return;
    std::vector<int32_t> corner(poly.size());
    for (size_t i = 0; i < poly.size(); ++i) {
        corner[i] = -1;
        for (int j = 0; j < 3 && corner[i] < 0; ++j)
            if (poly[i].p.x == p[j].x && poly[i].p.y == p[j].y && poly[i].p.z == p[j].z) corner[i] = idx[j];
        if (corner[i] < 0) corner[i] = addPoint(poly[i].p, {float(poly[i].u), float(poly[i].v)});
    }
    for (size_t k = 0; k + 2 < poly.size(); ++k) {
        const int32_t t[3] = {corner[0], corner[k + 1], corner[k + 2]};
        addTriangle(t, n);
    }
}

void tuvTessr::tessellate() {
    const tuvSurf& s = surf_;
    if (!(s.uMin < s.uMax && s.vMin < s.vMax)) return;
    auto offsetOf = [](double lo, double period) {
        if (std::isinf(lo)) return 0.0;
        if (lo == 0 || period <= 0) return lo;
        return std::ceil(lo / period) * period;
    };
    uOffset = offsetOf(s.uMin, s.linePeriodU);
    vOffset = offsetOf(s.vMin, s.linePeriodV);
    uLo = std::clamp(s.uMin - uOffset, -paramClamp, paramClamp);
    uHi = std::clamp(s.uMax - uOffset, -paramClamp, paramClamp);
    vLo = std::clamp(s.vMin - vOffset, -paramClamp, paramClamp);
    vHi = std::clamp(s.vMax - vOffset, -paramClamp, paramClamp);
    if (!(uLo < uHi && vLo < vHi)) return;
    double box[6];
    s.boxForScale(box);
    const double diag = std::sqrt((box[3] - box[0]) * (box[3] - box[0]) + (box[4] - box[1]) * (box[4] - box[1]) +
                                  (box[5] - box[2]) * (box[5] - box[2]));
    maxEdge_ = diag == 0 ? 1 : 0.02 * diag;
    // Counts below 3 count as 2.
    stepU_ = (uHi - uLo) / (s.stepCountU < 3 ? 1 : s.stepCountU - 1);
    stepV_ = (vHi - vLo) / (s.stepCountV < 3 ? 1 : s.stepCountV - 1);
    paramTol_ = 0.1;
    surfaceCancelFlag() = false;
    const Tuv a{float(uLo), float(vHi)}, b{float(uHi), float(vLo)}, c{float(uHi), float(vHi)}, d{float(uLo), float(vLo)};
    std::vector<TuvTri> stack{{{a, b, c}}, {{b, a, d}}};
    // Last in, first out: the second start triangle is refined first, as from a work stack.
    while (!stack.empty()) {
        const TuvTri tri = stack.back();
        stack.pop_back();
        split(tri, stack);
    }
    surf_.indices.assign(indices_.data(), int32_t(indices_.size()));
    surf_.points.assign(points_.data(), int32_t(points_.size()));
    surf_.params.assign(params_.data(), int32_t(params_.size()));
    surf_.normals.assign(normals_.data(), int32_t(normals_.size()));
}

}  // namespace

std::atomic<bool>& surfaceCancelFlag() {
    static std::atomic<bool> flag{false};
    return flag;
}

tuvSurf::tuvSurf() : id_(acquireSceneItemId()) {
    emptyBox(rawBox);
    emptyBox(meshBox);
}

tuvSurf::tuvSurf(const tuvSurfCfg& cfg) : tuvSurf() {
    pointFn = cfg.pointAt;
    std::copy(cfg.clipBox, cfg.clipBox + 6, clipBox);
    xTransform = cfg.xTransform;
    yTransform = cfg.yTransform;
    zTransform = cfg.zTransform;
}

tuvSurf::~tuvSurf() { releaseSceneItemId(id_); }

void tuvSurf::pointAt(double u, double v, TvorxPnt& raw) {
    if (pointFn)
        pointFn(u, v, raw);
    else
        raw = {0, 0, 0};
}

void tuvSurf::boxForScale(double box[6]) const {
    bool empty = false;
    for (int i = 0; i < 3; ++i) empty = empty || !(clipBox[i] <= clipBox[i + 3]);
    for (int i = 0; i < 6; ++i) box[i] = empty ? 0 : clipBox[i];
}

bool tuvSurf::evaluate(double u, double v, TvorxPnt& p) {
    TvorxPnt raw{nan, nan, nan};
    mirrorSide = false;
    pointAt(u, v, raw);
    if (hasNaN(raw)) return false;
    if (reportWanted) widenBox(rawBox, raw);
    p = {applyTransform(xTransform, raw.x), applyTransform(yTransform, raw.y), applyTransform(zTransform, raw.z)};
    return !hasNaN(p);
}

void tuvSurf::dropLists() {
    indices.setCount(0);
    points.setCount(0);
    params.setCount(0);
    normals.setCount(0);
    emptyBox(rawBox);
    sampled = false;
}

void tuvSurf::computeLinePeriods() {
    auto one = [](const TuvLineSpec& spec, double d, double& period, float& freq) {
        period = -1;
        freq = 0;
        if (!(spec.count > 0) || !(d > 0 && d <= std::numeric_limits<double>::max())) return;
        double g = std::pow(10.0, std::ceil(std::log10(d)));
        if (spec.kind == 1)
            g = g * 2 * M_PI / 10;
        else if (spec.kind != 0)
            return;
        const double h = spec.count / g;
        if (std::isnan(h) || h < 1e-37 || h > 1e37) return;
        period = g;
        freq = float(h);
    };
    const double du = report.valid ? report.uMax - report.uMin : uMax - uMin;
    const double dv = report.valid ? report.vMax - report.vMin : vMax - vMin;
    one(style.uLines, du, linePeriodU, style.lineFreqU);
    one(style.vLines, dv, linePeriodV, style.lineFreqV);
}

void tuvSurf::update() {
    dropLists();
    computeLinePeriods();
    auto tessr = std::make_unique<tuvTessr>(*this);
    try {
        tessr->tessellate();
    } catch (...) {
        dropLists();
        throw;
    }
    sampled = true;
    emptyBox(meshBox);
    for (int32_t i = 0; i < indices.count; ++i) widenBox(meshBox, points[indices[i]]);
    if (reportWanted) {
        report.uMin = report.vMin = inf;
        report.uMax = report.vMax = -inf;
        for (int32_t i = 0; i < indices.count; ++i) {
            const Tuv& uv = params[indices[i]];
            report.uMin = std::min(report.uMin, uv.u + tessr->uOffset);
            report.uMax = std::max(report.uMax, uv.u + tessr->uOffset);
            report.vMin = std::min(report.vMin, uv.v + tessr->vOffset);
            report.vMax = std::max(report.vMax, uv.v + tessr->vOffset);
        }
        std::copy(rawBox, rawBox + 6, report.resultRange);
        report.sideId = 0;
        report.hasResultRange = true;
        report.incomplete = points.count > maxSurfacePoints - 1;
        report.valid = true;
        computeLinePeriods();
    }
}

void tuvSurf::getMeshBox(double box[6]) {
    if (!sampled) update();
    std::copy(meshBox, meshBox + 6, box);
}

void tuvSurf::buildSurfRecord(TSurfRec& rec) {
    rec = TSurfRec{};
    rec.id = id_;
    getMeshBox(rec.bbox);
    memoryEstimate = 4 * indices.count + 24 * points.count + 8 * params.count + 12 * normals.count;
    rec.indices = indices.detach();
    rec.points = points.detach();
    rec.texCoords = params.detach();
    rec.normals = normals.detach();
    emptyBox(rawBox);
    sampled = false;
    static_assert(offsetof(TSurfRec, frontColor) + 76 == sizeof(TSurfRec), "the style closes the record");
    std::memcpy(rec.frontColor, &style, 76);
}

namespace {

// The fewest significant digits (from 3) at which low and high differ, plus two, within max.
void formatPair(double lo, double hi, int maxDigits, std::string& a, std::string& b) {
    auto fmt = [](double x, int digits) {
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.*g", digits, x);
        return std::string(buf);
    };
    for (int d = 3; d <= maxDigits; ++d) {
        if (fmt(lo, d) != fmt(hi, d)) {
            const int use = std::min(d + 2, maxDigits);
            a = fmt(lo, use);
            b = fmt(hi, use);
            return;
        }
    }
    a = fmt(lo, maxDigits);
    b = fmt(hi, maxDigits);
    if (lo < hi) b += " (Support limit reached)";
}

}  // namespace

void tuvSurf::writeReport(const tuvsReportFmt& names, std::string& text) const {
    text.clear();
    if (!report.valid) return;
    const char* crlf = "\r\n";
    text += "Visible input-range (has result in chartbox):";
    text += crlf;
    if (std::isinf(report.uMin) || std::isinf(report.uMax) || std::isinf(report.vMin) || std::isinf(report.vMax)) {
        text += "None";
        text += crlf;
    } else {
        std::string a, b;
        formatPair(report.uMin, report.uMax, 7, a, b);
        text += names.uName + ": " + a + " ... " + b + crlf;
        formatPair(report.vMin, report.vMax, 7, a, b);
        text += names.vName + ": " + a + " ... " + b + crlf;
    }
    if (report.hasResultRange) {
        text += crlf;
        text += "Maximal result-range (for all declared input):";
        text += crlf;
        const double* r = report.resultRange;
        if (!(r[0] <= r[3] && r[1] <= r[4] && r[2] <= r[5])) {
            text += "None";
            text += crlf;
        } else {
            static const char* axes[3] = {"x", "y", "z"};
            for (int i = 0; i < 3; ++i) {
                std::string a, b;
                formatPair(r[i], r[i + 3], 15, a, b);
                text += std::string(axes[i]) + ": " + a + " ... " + b + crlf;
            }
        }
    }
    if (report.incomplete) {
        text += crlf;
        text += "Draw incomplete: Point-count unsupported (too large).";
    }
}

}  // namespace trevix
