// The fixed-size vector and matrix records of the drawing module.
//
// Vectors are plain records of 2, 3 or 4 numbers laid out contiguously (component 0 is x, 1 y, 2 z,
// 3 w) and indexed by component number. Matrices are arrays of columns: element [c][r] is column
// c, row r, and points are column vectors multiplied on the right (p' = M p).
#pragma once

#include <cstdint>

namespace vorx {

template <class T, int N>
struct TGenericVector {
    T data[N];

    T& operator[](int i) { return data[i]; }
    const T& operator[](int i) const { return data[i]; }
    friend bool operator==(const TGenericVector&, const TGenericVector&) = default;
};

using TVector2Single = TGenericVector<float, 2>;
using TVector3Single = TGenericVector<float, 3>;
using TVector4Single = TGenericVector<float, 4>;
using TVector2Double = TGenericVector<double, 2>;
using TVector3Double = TGenericVector<double, 3>;
using TVector4Double = TGenericVector<double, 4>;
using TVector2Byte = TGenericVector<uint8_t, 2>;
using TVector3Byte = TGenericVector<uint8_t, 3>;
using TVector4Byte = TGenericVector<uint8_t, 4>;
using TVector2Integer = TGenericVector<int32_t, 2>;
using TVector2SmallInt = TGenericVector<int16_t, 2>;
using TVector3Cardinal = TGenericVector<uint32_t, 3>;

template <class T, int N>
struct TGenericMatrix {
    TGenericVector<T, N> data[N];  // the columns

    TGenericVector<T, N>& operator[](int column) { return data[column]; }
    const TGenericVector<T, N>& operator[](int column) const { return data[column]; }
    friend bool operator==(const TGenericMatrix&, const TGenericMatrix&) = default;
};

using TMatrix3Single = TGenericMatrix<float, 3>;
using TMatrix3Double = TGenericMatrix<double, 3>;
using TMatrix4Single = TGenericMatrix<float, 4>;
using TMatrix4Double = TGenericMatrix<double, 4>;

static_assert(sizeof(TVector3Single) == 12 && sizeof(TVector3Double) == 24 && sizeof(TMatrix4Single) == 64);

}  // namespace vorx
