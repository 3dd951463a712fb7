// Contiguous lists of vectors and matrices: coordinates, normals, texture coordinates, colours,
// indices and matrices of geometry and of multi-value fields.
//
// Items lie one after the other without gaps (a list of n TVector3Single is also an array of 3 n
// floats), so list() reaches the renderer and the main program as one pointer; it stays valid
// until the next change of count or capacity. Growth, limits, zero-filling and range checks are
// those of TFPSList. Bulk operations read their sources through the item pointer without range
// tests: callers keep the ranges within the counts.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "vorx/base/qorBoxes3DDouble.h"
#include "vorx/base/qorLists.h"
#include "vorx/base/qorVectors.h"

namespace vorx {

template <class T>
class TVectorListOf : public TGenericStructList<T> {
public:
    using TGenericStructList<T>::count;
    using TGenericStructList<T>::list;
    using TGenericStructList<T>::setCount;

    // The item at index, for reading and writing (EListError outside the list).
    T& items(int32_t index) { return *this->ptr(index); }
    const T& items(int32_t index) const { return *this->ptr(index); }
    // Only called on a list that is not empty.
    T first() const { return list()[0]; }
    T last() const { return list()[count() - 1]; }

    // Appends the items as one block.
    void addArray(std::span<const T> items) {
        if (items.empty()) return;
        const int32_t old = count();
        setCount(old + static_cast<int32_t>(items.size()));
        std::memcpy(list() + old, items.data(), items.size_bytes());
    }
    void addArray(std::initializer_list<T> items) { addArray(std::span<const T>(items.begin(), items.size())); }
    void assignArray(std::span<const T> items) {
        this->clear();
        addArray(items);
    }
    // Appends n items of source from index; an empty source still makes the list grow by n zero
    // items.
    void addSubRange(const TVectorListOf& source, int32_t index, int32_t n) {
        if (n <= 0) return;
        const int32_t old = count();
        setCount(old + n);
        if (source.count() != 0) std::memcpy(list() + old, source.list() + index, sizeof(T) * size_t(n));
    }
    // Count becomes n; item i the fraction t of the way from a[indexA + i] to b[indexB + i], as
    // a (1 - t) + b t in single precision.
    void assignLerp(float t, const TVectorListOf& a, const TVectorListOf& b, int32_t indexA, int32_t indexB,
                    int32_t n) requires std::is_same_v<T, TVector2Single> || std::is_same_v<T, TVector3Single> {
        setCount(n);
        const float s = 1 - t;
        if (this == &a || this == &b) {
            T* out = list();
            for (int32_t i = 0; i < n; ++i) {
                const T p = a.list()[indexA + i], q = b.list()[indexB + i];
                for (size_t k = 0; k < sizeof(T) / sizeof(float); ++k) out[i][k] = p[k] * s + q[k] * t;
            }
            return;
        }
        // Distinct lists: the same sums over their numbers, eight at a time.
        const size_t numbers = size_t(n) * (sizeof(T) / sizeof(float));
        float* out = reinterpret_cast<float*>(list());
        const float* from = reinterpret_cast<const float*>(a.list() + indexA);
        const float* to = reinterpret_cast<const float*>(b.list() + indexB);
        size_t i = 0;
        for (; i + 8 <= numbers; i += 8) lerpEight(out + i, from + i, to + i, t);
        for (; i < numbers; ++i) out[i] = from[i] * s + to[i] * t;
    }
    // The per-component minimum and maximum; false for an empty list (outputs untouched).
    bool minMax(T& min, T& max) const {
        if (count() == 0) return false;
        const T* p = list();
        min = max = p[0];
        constexpr int n = sizeof(T) / sizeof(p[0][0]);
        for (int32_t i = 1; i < count(); ++i)
            for (int c = 0; c < n; ++c) {
                if (p[i][c] < min[c])
                    min[c] = p[i][c];
                else if (p[i][c] > max[c])
                    max[c] = p[i][c];
            }
        return true;
    }

protected:
    // out[k] = from[k] (1 - t) + to[k] t for k < 8, in single precision: exact at t 0 and 1, and
    // within a rounding or two of the double-precision mix between them.
    static void lerpEight(float* out, const float* from, const float* to, float t) {
        using Floats = float __attribute__((vector_size(16)));
        const float s = 1 - t;
        for (int k = 0; k < 8; k += 4) {
            Floats a, b;
            std::memcpy(&a, from + k, sizeof a);
            std::memcpy(&b, to + k, sizeof b);
            const Floats r = a * s + b * t;
            std::memcpy(out + k, &r, sizeof r);
        }
    }

    // A new list of the single-precision shape, every number rounded to float in storage order.
    template <class Single>
    std::unique_ptr<Single> convertedToSingle() const {
        using SingleItem = std::remove_pointer_t<decltype(std::declval<Single&>().list())>;
        static_assert(sizeof(SingleItem) * 2 == sizeof(T));
        auto result = std::make_unique<Single>();
        result->setCount(count());
        const double* from = reinterpret_cast<const double*>(list());
        float* to = reinterpret_cast<float*>(result->list());
        const size_t numbers = size_t(count()) * (sizeof(T) / sizeof(double));
        for (size_t i = 0; i < numbers; ++i) to[i] = static_cast<float>(from[i]);
        return result;
    }
};

class TVector4SingleList;

class TVector2SingleList : public TVectorListOf<TVector2Single> {};

class TVector3SingleList : public TVectorListOf<TVector3Single> {
public:
    void negate();
    // Every item normalised (a zero item stays zero).
    void normalize();
    // assignLerp with every new item normalised.
    void assignLerpNormals(float t, const TVector3SingleList& a, const TVector3SingleList& b, int32_t indexA,
                           int32_t indexB, int32_t n);
    // assignLerp of RGB colours through the HSV space.
    void assignLerpRgbInHsv(float t, const TVector3SingleList& a, const TVector3SingleList& b, int32_t indexA,
                            int32_t indexB, int32_t n);
    // A new list of the items with w appended.
    std::unique_ptr<TVector4SingleList> toVector4Single(float w) const;
};

class TVector4SingleList : public TVectorListOf<TVector4Single> {};
class TVector3CardinalList : public TVectorListOf<TVector3Cardinal> {};

class TVector2DoubleList : public TVectorListOf<TVector2Double> {
public:
    std::unique_ptr<TVector2SingleList> toVector2Single() const { return convertedToSingle<TVector2SingleList>(); }
};

class TVector3DoubleList : public TVectorListOf<TVector3Double> {
public:
    std::unique_ptr<TVector3SingleList> toVector3Single() const { return convertedToSingle<TVector3SingleList>(); }
    // Appends every item, through the mapping's axis functions and into the unit cube of its
    // (mapped) data box, to target.
    void addMappedToUnitCube(TVector3SingleList& target, const TAxisMapping& mapping) const;
};

class TVector4DoubleList : public TVectorListOf<TVector4Double> {
public:
    std::unique_ptr<TVector4SingleList> toVector4Single() const { return convertedToSingle<TVector4SingleList>(); }
};

class TMatrix3SingleList : public TVectorListOf<TMatrix3Single> {};
class TMatrix4SingleList : public TVectorListOf<TMatrix4Single> {};

class TMatrix3DoubleList : public TVectorListOf<TMatrix3Double> {
public:
    std::unique_ptr<TMatrix3SingleList> toMatrix3Single() const { return convertedToSingle<TMatrix3SingleList>(); }
};

class TMatrix4DoubleList : public TVectorListOf<TMatrix4Double> {
public:
    std::unique_ptr<TMatrix4SingleList> toMatrix4Single() const { return convertedToSingle<TMatrix4SingleList>(); }
};

}  // namespace vorx
