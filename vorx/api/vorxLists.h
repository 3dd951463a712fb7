// The lists and the (u, v) map through which the main program hands large arrays to the module.
//
// The lists are the engine's packed struct lists (element i at the element pointer + i x the
// element size); the main program reads and writes their elements in place through the pointer
// the exports give back. The map numbers surface vertices by their (u, v) parameters.
#pragma once

#include <cstdint>
#include <vector>

#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorLists.h"
#include "vorx/base/qorValueLists.h"
#include "vorx/base/qorVectorLists.h"

namespace vorx {

struct tuv {
    float u = 0;
    float v = 0;
};
static_assert(sizeof(tuv) == 8);

// A triangle in parameter space.
struct tuvTri {
    tuv corners[3];
};
static_assert(sizeof(tuvTri) == 24);

class tuvList : public TGenericStructList<tuv> {};
class tuvTris : public TGenericStructList<tuvTri> {};

// The checks of the list exports, with the messages the main program knows.
// Capacity below the count or above the largest list size: EListError "SListCapacityError".
void setExportedListCapacity(TFPSList& list, int32_t capacity);
// Count below 0 or above the largest list size: EListError "SListCountError".
void setExportedListCount(TFPSList& list, int32_t count);
// Appends high + 1 points (high is the index of the last point given); nothing for high < 0.
void addExportedPoints(TVector3DoubleList& list, const TVector3Double* points, int32_t high);

// Keys compare u first, then v, numerically; a component that is not a number compares equal to
// everything.
int compareUV(const tuv& a, const tuv& b);

// An ordered map of (u, v) keys to int32 values, kept in buckets of at most bucketLimit entries
// so that an insertion moves at most a bucket's worth of entries. Buckets are ordered and each is
// listed under its largest key.
class tuvLongintHMap : public TObject {
public:
    static constexpr int32_t bucketLimit = 1000;

    // Stores value under key; an existing entry with that key gets the new value.
    void putKeyInt(const tuv& key, int32_t value);
    // True and value when the key is present; value untouched otherwise.
    bool tryGetKeyInt(const tuv& key, int32_t& value) const;
    // The value under key; EListError "KeyMissing" when the key is absent.
    int32_t getKeyInt(const tuv& key) const;

    int32_t count() const { return count_; }
    int32_t bucketCount() const { return static_cast<int32_t>(buckets_.size()); }

private:
    struct Entry {
        tuv key;
        int32_t value;
    };
    using Bucket = std::vector<Entry>;  // sorted; listed under its last key

    // The first bucket whose listed key is not below key, or bucketCount() when none.
    size_t bucketFor(const tuv& key) const;
    // Inside a bucket: the first entry whose key is not below key.
    static size_t entryFor(const Bucket& bucket, const tuv& key);

    std::vector<Bucket> buckets_;
    int32_t count_ = 0;
};

}  // namespace vorx
