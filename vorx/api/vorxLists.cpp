#include "vorx/api/vorxLists.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace vorx {

void setExportedListCapacity(TFPSList& list, int32_t capacity) {
    if (capacity < list.count() || capacity > TFPSList::maxListSize) throw EListError("SListCapacityError");
    list.setCapacity(capacity);
}

void setExportedListCount(TFPSList& list, int32_t count) {
    if (count < 0 || count > TFPSList::maxListSize) throw EListError("SListCountError");
    list.setCount(count);
}

void addExportedPoints(TVector3DoubleList& list, const TVector3Double* points, int32_t high) {
    if (high < 0 || !points) return;
    const int64_t newCount = int64_t{list.count()} + high + 1;
    if (newCount > TFPSList::maxListSize) throw EListError("SListCountError");
    const int32_t old = list.count();
    list.setCount(static_cast<int32_t>(newCount));
    std::memcpy(list.list() + old, points, sizeof(TVector3Double) * (static_cast<size_t>(high) + 1));
}

namespace {

int compareUVComponent(float a, float b) {
    if (a < b) return -1;
    if (a > b) return 1;
    return 0;  // equal, or one of them is not a number
}

}  // namespace

int compareUV(const tuv& a, const tuv& b) {
    const int c = compareUVComponent(a.u, b.u);
    return c != 0 ? c : compareUVComponent(a.v, b.v);
}

size_t tuvLongintHMap::bucketFor(const tuv& key) const {
    auto it = std::partition_point(buckets_.begin(), buckets_.end(),
                                   [&](const Bucket& b) { return compareUV(b.back().key, key) < 0; });
    return static_cast<size_t>(std::distance(buckets_.begin(), it));
}

size_t tuvLongintHMap::entryFor(const Bucket& bucket, const tuv& key) {
    auto it = std::partition_point(bucket.begin(), bucket.end(), [&](const Entry& e) { return compareUV(e.key, key) < 0; });
    return static_cast<size_t>(std::distance(bucket.begin(), it));
}

bool tuvLongintHMap::tryGetKeyInt(const tuv& key, int32_t& value) const {
    const size_t b = bucketFor(key);
    if (b == buckets_.size()) return false;
    const Bucket& bucket = buckets_[b];
    const size_t i = entryFor(bucket, key);
    if (i == bucket.size() || compareUV(bucket[i].key, key) != 0) return false;
    value = bucket[i].value;
    return true;
}

int32_t tuvLongintHMap::getKeyInt(const tuv& key) const {
    int32_t value = 0;
    if (!tryGetKeyInt(key, value)) throw EListError("KeyMissing");
    return value;
}

void tuvLongintHMap::putKeyInt(const tuv& key, int32_t value) {
    size_t b = bucketFor(key);
    if (b == buckets_.size()) {
        // Above every listed key (or the first entry): it goes to the end of the last bucket,
        // or opens a new one when that is full.
        if (buckets_.empty() || static_cast<int32_t>(buckets_.back().size()) >= bucketLimit) {
            buckets_.emplace_back();
            buckets_.back().reserve(static_cast<size_t>(bucketLimit));
        }
        buckets_.back().push_back({key, value});
        ++count_;
        return;
    }
    Bucket& bucket = buckets_[b];
    const size_t i = entryFor(bucket, key);
    if (i < bucket.size() && compareUV(bucket[i].key, key) == 0) {
        bucket[i].value = value;
        return;
    }
    bucket.insert(bucket.begin() + static_cast<std::ptrdiff_t>(i), Entry{key, value});
    ++count_;
    if (static_cast<int32_t>(bucket.size()) <= bucketLimit) return;
    // A full bucket gives its upper half to a new bucket right after it.
    const size_t half = bucket.size() / 2;
    Bucket upper(bucket.begin() + static_cast<std::ptrdiff_t>(half), bucket.end());
    upper.reserve(static_cast<size_t>(bucketLimit));
    bucket.erase(bucket.begin() + static_cast<std::ptrdiff_t>(half), bucket.end());
    buckets_.insert(buckets_.begin() + static_cast<std::ptrdiff_t>(b) + 1, std::move(upper));
}

}  // namespace vorx
