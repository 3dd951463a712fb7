#include "trevix/charts/vxDomainGaps.h"

#include <algorithm>
#include <limits>

#include "trevix/foundation/vxFile.h"

namespace trevix {

void TIntervalListD::assign(const TIntervalListD& source) {
    if (&source == this) return;
    tolerance = source.tolerance;
    intervals = source.intervals;
}

void TIntervalListD::setLo(int32_t i, double v) {
    intervals[size_t(i)].lo = v;
    notifyChange();
}

void TIntervalListD::setHi(int32_t i, double v) {
    intervals[size_t(i)].hi = v;
    notifyChange();
}

void TIntervalListD::clear() {
    if (intervals.empty()) return;
    intervals.clear();
    notifyChange();
}

void TIntervalListD::add(double lo, double hi) {
    if (lo > hi) return;
    const int32_t n = count();
    int32_t r = n;
    while (r > 0 && intervals[size_t(r - 1)].hi >= lo) --r;
    double newLo = lo, newHi = hi;
    if (r < n && intervals[size_t(r)].lo <= lo) newLo = intervals[size_t(r)].lo;
    int32_t k = n - 1;
    while (k >= 0 && intervals[size_t(k)].lo > hi) --k;
    if (k >= 0 && intervals[size_t(k)].hi >= hi) newHi = intervals[size_t(k)].hi;
    if (r < k)
        intervals.erase(intervals.begin() + r + 1, intervals.begin() + k + 1);
    else if (k < r)
        intervals.insert(intervals.begin() + r, TintervalD{});
    intervals[size_t(r)] = {newLo, newHi};
    notifyChange();
}

bool TIntervalListD::findOverlap(double& a, double& b, int32_t& hint) const {
    const int32_t n = count();
    if (n == 0 || a > b) return false;
    hint = std::clamp(hint, 0, n - 1);
    while (hint > 0 && intervals[size_t(hint)].lo >= a) --hint;
    for (; hint < n; ++hint) {
        const TintervalD& g = intervals[size_t(hint)];
        if (g.lo > b) return false;
        if (g.hi >= a) {
            a = g.lo;
            b = g.hi;
            return true;
        }
    }
    return false;
}

void TdomainGapsD::assign(const TIntervalListD& source) {
    TIntervalListD::assign(source);
    if (auto* g = dynamic_cast<const TdomainGapsD*>(&source)) joinAcrossGaps = g->joinAcrossGaps;
}

void TdomainGapsD::setDomain(double lo, double hi) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    clear();
    add(-inf, lo);
    add(hi, inf);
}

void TchDomainGaps::read(TvxFile& f) {
    int32_t n = 0;
    f.readInt32(n);
    if (n < 0) n = 0;
    requireBytes(f, int64_t(n) * 16 + 1);
    std::vector<TintervalD> list(size_t(n), TintervalD{});
    for (auto& g : list) {
        f.readDouble(g.lo);
        f.readDouble(g.hi);
    }
    intervals = std::move(list);
    f.readBool(joinAcrossGaps);
}

void TchDomainGaps::write(TvxFile& f) const {
    f.writeInt32(count());
    for (const auto& g : intervals) {
        f.writeDouble(g.lo);
        f.writeDouble(g.hi);
    }
    f.writeBool(joinAcrossGaps);
}

}  // namespace trevix
