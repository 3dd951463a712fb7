#include "vorx/scene/qorSweepTriangulator.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace vorx {

namespace {

struct TPoint2 {
    double x, y;
};

double cross2(const TPoint2& o, const TPoint2& a, const TPoint2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

class TSweep {
public:
    TSweep(std::vector<TPoint2> points, std::vector<int32_t> ring) : p_(std::move(points)), ring_(std::move(ring)) {}

    // The diagonals that split the ring (counter-clockwise) into y-monotone pieces.
    std::vector<std::pair<int32_t, int32_t>> diagonals();

    // Whether corner a comes before corner b in the sweep from the top.
    bool above(int32_t a, int32_t b) const {
        if (p_[a].y != p_[b].y) return p_[a].y > p_[b].y;
        if (p_[a].x != p_[b].x) return p_[a].x < p_[b].x;
        return a < b;
    }

    const std::vector<TPoint2>& points() const { return p_; }

private:
    // Edge i runs from ring position i to the next.
    int32_t from(int32_t e) const { return ring_[size_t(e)]; }
    int32_t to(int32_t e) const { return ring_[size_t(e + 1 == int32_t(ring_.size()) ? 0 : e + 1)]; }
    double xAt(int32_t e, double y) const {
        const TPoint2 &a = p_[from(e)], &b = p_[to(e)];
        if (a.y == b.y) return std::max(a.x, b.x);
        const double t = (y - a.y) / (b.y - a.y);
        return a.x + std::clamp(t, 0.0, 1.0) * (b.x - a.x);
    }

    struct TEdgeOrder {
        const TSweep* sweep;
        // -1 is the probe at the sweep point.
        bool operator()(int32_t a, int32_t b) const {
            const double xa = a < 0 ? sweep->sweepX_ : sweep->xAt(a, sweep->sweepY_);
            const double xb = b < 0 ? sweep->sweepX_ : sweep->xAt(b, sweep->sweepY_);
            if (xa != xb) return xa < xb;
            if (a < 0 || b < 0) return b < 0;  // the probe comes after edges at its own x
            return a < b;
        }
    };
    using TStatus = std::set<int32_t, TEdgeOrder>;

    std::vector<TPoint2> p_;
    std::vector<int32_t> ring_;
    double sweepX_ = 0, sweepY_ = 0;
};

std::vector<std::pair<int32_t, int32_t>> TSweep::diagonals() {
    const int32_t n = int32_t(ring_.size());
    std::vector<int32_t> order(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) order[size_t(i)] = i;
    std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return above(ring_[size_t(a)], ring_[size_t(b)]); });

    TStatus status(TEdgeOrder{this});
    std::vector<TStatus::iterator> where(size_t(n), status.end());
    std::vector<int32_t> helper(size_t(n), -1);
    std::vector<bool> isMerge(size_t(n), false);
    std::vector<std::pair<int32_t, int32_t>> result;

    auto insert = [&](int32_t e, int32_t helperPos) {
        where[size_t(e)] = status.insert(e).first;
        helper[size_t(e)] = helperPos;
    };
    auto erase = [&](int32_t e) {
        if (where[size_t(e)] != status.end()) status.erase(where[size_t(e)]);
        where[size_t(e)] = status.end();
    };
    auto diagonalToMergeHelper = [&](int32_t e, int32_t i) {
        const int32_t h = helper[size_t(e)];
        if (h >= 0 && isMerge[size_t(h)]) result.emplace_back(ring_[size_t(i)], ring_[size_t(h)]);
    };
    // The edge directly left of the sweep point, or -1.
    auto leftEdge = [&]() -> int32_t {
        auto it = status.upper_bound(-1);
        if (it == status.begin()) return -1;
        return *--it;
    };

    for (const int32_t i : order) {
        const int32_t prevPos = i == 0 ? n - 1 : i - 1;
        const int32_t v = ring_[size_t(i)], prev = ring_[size_t(prevPos)], next = to(i);
        sweepX_ = p_[v].x;
        sweepY_ = p_[v].y;
        const bool prevBelow = above(v, prev), nextBelow = above(v, next);
        const bool convex = cross2(p_[prev], p_[v], p_[next]) > 0;
        if (prevBelow && nextBelow) {
            if (convex) {  // start
                insert(i, i);
            } else {  // split
                const int32_t e = leftEdge();
                if (e >= 0) {
                    if (helper[size_t(e)] >= 0) result.emplace_back(v, ring_[size_t(helper[size_t(e)])]);
                    helper[size_t(e)] = i;
                }
                insert(i, i);
            }
        } else if (!prevBelow && !nextBelow) {
            diagonalToMergeHelper(prevPos, i);
            erase(prevPos);
            if (!convex) {  // merge
                isMerge[size_t(i)] = true;
                const int32_t e = leftEdge();
                if (e >= 0) {
                    diagonalToMergeHelper(e, i);
                    helper[size_t(e)] = i;
                }
            }
        } else if (!prevBelow) {  // regular, the interior to the right
            diagonalToMergeHelper(prevPos, i);
            erase(prevPos);
            insert(i, i);
        } else {  // regular, the interior to the left
            const int32_t e = leftEdge();
            if (e >= 0) {
                diagonalToMergeHelper(e, i);
                helper[size_t(e)] = i;
            }
        }
    }
    return result;
}

// The pieces bounded by the ring and the diagonals, each as its corners counter-clockwise.
std::vector<std::vector<int32_t>> pieces(const std::vector<TPoint2>& p, const std::vector<int32_t>& ring,
                                         const std::vector<std::pair<int32_t, int32_t>>& diagonals) {
    // Half-edges: the ring's edges forward, each diagonal both ways.
    struct THalfEdge {
        int32_t from, to;
    };
    std::vector<THalfEdge> edges;
    edges.reserve(ring.size() + 2 * diagonals.size());
    for (size_t i = 0; i < ring.size(); ++i) edges.push_back({ring[i], ring[(i + 1) % ring.size()]});
    for (const auto& [a, b] : diagonals) {
        if (a == b) continue;
        edges.push_back({a, b});
        edges.push_back({b, a});
    }
    // At each corner its outgoing half-edges by angle, and the half-edge that comes in reversed.
    std::vector<std::vector<int32_t>> outgoing(p.size());
    for (int32_t e = 0; e < int32_t(edges.size()); ++e) outgoing[size_t(edges[size_t(e)].from)].push_back(e);
    auto angle = [&](int32_t e) {
        const TPoint2 &a = p[size_t(edges[size_t(e)].from)], &b = p[size_t(edges[size_t(e)].to)];
        return std::atan2(b.y - a.y, b.x - a.x);
    };
    for (auto& list : outgoing)
        std::sort(list.begin(), list.end(), [&](int32_t a, int32_t b) { return angle(a) < angle(b); });
    auto nextOf = [&](int32_t e) -> int32_t {
        const THalfEdge& h = edges[size_t(e)];
        const std::vector<int32_t>& list = outgoing[size_t(h.to)];
        // The outgoing edge just clockwise of the way back: the piece on the left turns least.
        const double back = std::atan2(p[size_t(h.from)].y - p[size_t(h.to)].y, p[size_t(h.from)].x - p[size_t(h.to)].x);
        auto it = std::lower_bound(list.begin(), list.end(), back, [&](int32_t o, double a) { return angle(o) < a; });
        if (it == list.begin()) it = list.end();
        return *--it;
    };
    std::vector<bool> used(edges.size(), false);
    std::vector<std::vector<int32_t>> result;
    for (int32_t start = 0; start < int32_t(edges.size()); ++start) {
        if (used[size_t(start)]) continue;
        std::vector<int32_t> piece;
        int32_t e = start;
        while (!used[size_t(e)]) {
            used[size_t(e)] = true;
            piece.push_back(edges[size_t(e)].from);
            if (outgoing[size_t(edges[size_t(e)].to)].empty()) break;
            e = nextOf(e);
        }
        if (piece.size() >= 3) result.push_back(std::move(piece));
    }
    return result;
}

// Triangles of one monotone piece (counter-clockwise), by the stack walk down its two chains.
void triangulateMonotone(const TSweep& sweep, const std::vector<int32_t>& piece,
                         const std::function<void(int32_t, int32_t, int32_t)>& emit) {
    const std::vector<TPoint2>& p = sweep.points();
    const size_t k = piece.size();
    auto emitCcw = [&](int32_t a, int32_t b, int32_t c) {
        const double area = cross2(p[size_t(a)], p[size_t(b)], p[size_t(c)]);
        if (area > 0)
            emit(a, b, c);
        else if (area < 0)
            emit(a, c, b);
    };
    if (k == 3) {
        emitCcw(piece[0], piece[1], piece[2]);
        return;
    }
    size_t top = 0, bottom = 0;
    for (size_t i = 1; i < k; ++i) {
        if (sweep.above(piece[i], piece[top])) top = i;
        if (sweep.above(piece[bottom], piece[i])) bottom = i;
    }
    // Counter-clockwise from the top runs down the left chain.
    std::vector<std::pair<int32_t, bool>> sorted;  // corner, on the left chain
    sorted.reserve(k);
    for (size_t i = top;; i = (i + 1) % k) {
        sorted.emplace_back(piece[i], true);
        if (i == bottom) break;
    }
    for (size_t i = (bottom + 1) % k; i != top; i = (i + 1) % k) sorted.emplace_back(piece[i], false);
    std::sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) { return sweep.above(a.first, b.first); });

    std::vector<std::pair<int32_t, bool>> stack{sorted[0], sorted[1]};
    for (size_t j = 2; j + 1 < k; ++j) {
        const auto [u, left] = sorted[j];
        if (left != stack.back().second) {
            for (size_t s = 1; s < stack.size(); ++s) emitCcw(u, stack[s - 1].first, stack[s].first);
            const auto previous = sorted[j - 1];
            stack = {previous, sorted[j]};
        } else {
            auto last = stack.back();
            stack.pop_back();
            while (!stack.empty()) {
                const double turn = cross2(p[size_t(u)], p[size_t(stack.back().first)], p[size_t(last.first)]);
                if (left ? turn <= 0 : turn >= 0) break;
                emitCcw(u, last.first, stack.back().first);
                last = stack.back();
                stack.pop_back();
            }
            stack.push_back(last);
            stack.push_back(sorted[j]);
        }
    }
    const int32_t lowest = sorted[k - 1].first;
    for (size_t s = 1; s < stack.size(); ++s) emitCcw(lowest, stack[s - 1].first, stack[s].first);
}

}  // namespace

void sweepTriangulate(const std::vector<TVector3Single>& corners, const TVector3Single& normal,
                      const std::function<void(int32_t, int32_t, int32_t)>& emit) {
    const size_t n = corners.size();
    if (n < 3) return;
    // A frame (u, v, normal): counter-clockwise in (u, v) is counter-clockwise around the normal.
    const TVector3Double nd = vector3SingleToDouble(normal);
    const TVector3Double helperAxis =
        std::fabs(nd[0]) < 0.6 ? TVector3Double{1, 0, 0} : (std::fabs(nd[1]) < 0.6 ? TVector3Double{0, 1, 0} : TVector3Double{0, 0, 1});
    TVector3Double u = cross(helperAxis, nd);
    u = u * (1.0 / std::sqrt(dot(u, u)));
    const TVector3Double v = cross(nd, u);
    std::vector<TPoint2> p(n);
    double extent = 0;
    for (size_t k = 0; k < n; ++k) {
        const TVector3Double c = vector3SingleToDouble(corners[k]);
        p[k] = {dot(c, u), dot(c, v)};
        extent = std::max({extent, std::fabs(p[k].x), std::fabs(p[k].y)});
    }
    // Corners that repeat their neighbour or lie on the line through their neighbours add no
    // area: they go first, each drop checked again at the corners it joins.
    const double tolerance = extent * extent * 1e-12;
    std::vector<int32_t> ring;
    ring.reserve(n);
    auto degenerate = [&](int32_t a, int32_t b, int32_t c) { return std::fabs(cross2(p[size_t(a)], p[size_t(b)], p[size_t(c)])) <= tolerance; };
    for (size_t k = 0; k < n; ++k) {
        ring.push_back(int32_t(k));
        while (ring.size() >= 3 && degenerate(ring[ring.size() - 3], ring[ring.size() - 2], ring.back()))
            ring.erase(ring.end() - 2);
    }
    // The seam where the ring closes.
    for (bool changed = true; changed && ring.size() >= 3;) {
        changed = false;
        const size_t m = ring.size();
        if (degenerate(ring[m - 2], ring[m - 1], ring[0])) {
            ring.pop_back();
            changed = true;
        } else if (degenerate(ring[m - 1], ring[0], ring[1])) {
            ring.erase(ring.begin());
            changed = true;
        }
    }
    if (ring.size() < 3) return;
    double area = 0;
    for (size_t k = 0; k < ring.size(); ++k) {
        const TPoint2 &a = p[size_t(ring[k])], &b = p[size_t(ring[(k + 1) % ring.size()])];
        area += a.x * b.y - b.x * a.y;
    }
    // A ring turning against the normal (it crosses itself) is cut as its mirror, and its
    // triangles turned back.
    const bool mirrored = area < 0;
    if (mirrored) std::reverse(ring.begin(), ring.end());
    const auto emitOriented = [&](int32_t a, int32_t b, int32_t c) {
        if (mirrored)
            emit(a, c, b);
        else
            emit(a, b, c);
    };
    TSweep sweep(std::move(p), ring);
    const auto diagonals = sweep.diagonals();
    for (const std::vector<int32_t>& piece : pieces(sweep.points(), ring, diagonals))
        triangulateMonotone(sweep, piece, emitOriented);
}

}  // namespace vorx
