// Holes in the parameter range of a curve: a sorted list of disjoint closed intervals in which
// nothing is drawn. The mesher samples only between them; the chart stores them with its plots.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TvxFile;

struct TintervalD {
    double lo = 0;
    double hi = 0;
};

inline TintervalD makeInterval(double lo, double hi) { return {lo, hi}; }

class TIntervalListD : public TObject {
public:
    TIntervalListD() = default;
    virtual void assign(const TIntervalListD& source);

    int32_t count() const { return int32_t(intervals.size()); }
    int32_t highIndex() const { return count() - 1; }
    const TintervalD& getInterval(int32_t i) const { return intervals[size_t(i)]; }
    double lo(int32_t i) const { return intervals[size_t(i)].lo; }
    double hi(int32_t i) const { return intervals[size_t(i)].hi; }
    void setLo(int32_t i, double v);
    void setHi(int32_t i, double v);
    void clear();
    // Inserts [lo, hi], merging every interval it touches; nothing when lo > hi.
    void add(double lo, double hi);
    // The first interval that overlaps [a, b]: a and b become its bounds and hint its index.
    bool findOverlap(double& a, double& b, int32_t& hint) const;

    double tolerance = 1e-6;
    std::vector<TintervalD> intervals;
    std::function<void(TObject*)> onChange;

protected:
    void notifyChange() {
        if (onChange) onChange(this);
    }
};

class TdomainGapsD : public TIntervalListD {
public:
    void assign(const TIntervalListD& source) override;
    // The variable's domain lo .. hi, written as the two gaps outside it.
    void setDomain(double lo, double hi);
    // The mesher keeps one line across an undefined stretch instead of ending it there.
    bool joinAcrossGaps = false;
};

class TchDomainGaps : public TdomainGapsD {
public:
    // int32 count, the intervals as double pairs, the join flag. A read takes the intervals as
    // stored and notifies nobody.
    void read(TvxFile& f);
    void write(TvxFile& f) const;
};

}  // namespace trevix
