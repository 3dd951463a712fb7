#include "trevix/plots/vxPointReduction.h"

#include <cstddef>

namespace trevix {

namespace {

// Beyond this depth of splitting every point of a range stays.
constexpr int32_t maxSplitDepth = 3001;

TvorxPnt sub(const TvorxPnt& a, const TvorxPnt& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(const TvorxPnt& a, const TvorxPnt& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double dist2(const TvorxPnt& a, const TvorxPnt& b) { return dot(sub(a, b), sub(a, b)); }

struct Treducer {
    const TvorxPnt* pts;
    int32_t first;
    double tol2;
    std::vector<uint8_t> keep;
    int32_t depth = 0;

    void split(int32_t i0, int32_t i1) {
        if (i1 <= i0 + 1) return;
        const TvorxPnt& a = pts[i0];
        const TvorxPnt ab = sub(pts[i1], a);
        const double len = dot(ab, ab);
        double best = 0;
        int32_t index = -1;
        for (int32_t k = i0 + 1; k < i1; ++k) {
            const double s = dot(sub(pts[k], a), ab);
            TvorxPnt nearest;
            if (s <= 0)
                nearest = a;
            else if (s >= len)
                nearest = pts[i1];
            else
                nearest = {a.x + ab.x * (s / len), a.y + ab.y * (s / len), a.z + ab.z * (s / len)};
            const double d = dist2(pts[k], nearest);
            // Ties keep the earliest point; a point on the chord is never chosen.
            if (d > best) {
                best = d;
                index = k;
            }
        }
        if (index < 0 || !(best > tol2)) return;
        if (depth < maxSplitDepth) {
            keep[size_t(index - first)] = 1;
            ++depth;
            split(i0, index);
            split(index, i1);
            --depth;
        } else {
            for (int32_t k = i0 + 1; k < i1; ++k) keep[size_t(k - first)] = 1;
        }
    }
};

}  // namespace

int32_t reducePointRange(const TvorxPnt* points, int32_t first, int32_t last, std::vector<TvorxPnt>& kept,
                         double tolerance) {
    kept.clear();
    const int32_t n = last - first + 1;
    if (n <= 2 || !(tolerance >= 1e-150)) return 0;
    Treducer r{points, first, tolerance * tolerance, std::vector<uint8_t>(size_t(n), 0)};
    r.keep.front() = 1;
    r.keep.back() = 1;
    r.split(first, last);
    for (int32_t k = 0; k < n; ++k)
        if (r.keep[size_t(k)]) kept.push_back(points[first + k]);
    return int32_t(kept.size());
}

int32_t reducePoints(const std::vector<TvorxPnt>& points, std::vector<TvorxPnt>& kept, double tolerance) {
    return reducePointRange(points.data(), 0, int32_t(points.size()) - 1, kept, tolerance);
}

}  // namespace trevix
