// The 4x4 kernels behind matrix4Multiply, matrix4Determinant, matrix4Inverse and the inverses of
// the vector maths: a portable form on vectors of doubles and, on x86-64 processors with AVX, a
// four-lane form. Both perform the same double operations in the same order, so every machine
// gets the same bits; they are named here so that the tests can hold them against each other.
// Everyone else calls the operations of qorVectors and qorNumeric.
#pragma once

#include <cstring>

#include "vorx/base/qorVectors.h"

namespace vorx {

// Four doubles (four floats) as one vector value, in whatever registers the target has.
typedef double TDouble4 __attribute__((vector_size(32)));
typedef float TFloat4 __attribute__((vector_size(16)));

// Out parameters rather than vector values in and out of calls, which would tie the calling
// convention to the instruction set.
inline void widen(const TVector4Single& v, TDouble4& d) {
    TFloat4 f;
    std::memcpy(&f, &v, sizeof f);
    d = __builtin_convertvector(f, TDouble4);
}

inline void narrow(const TDouble4& d, TVector4Single& v) {
    const TFloat4 f = __builtin_convertvector(d, TFloat4);
    std::memcpy(&v, &f, sizeof f);
}

namespace matrixKernels {

// r = a b, computed in double and rounded once.
void multiply4Portable(const TMatrix4Single& a, const TMatrix4Single& b, TMatrix4Single& r);
// The determinant and, when |det| >= minDet, the inverse (else false, inverse untouched), in one
// pass over the minors, in double.
bool inverse4Portable(const TMatrix4Single& m, double minDet, TMatrix4Single& inverse);
bool inverse4Portable(const TMatrix4Double& m, double minDet, TMatrix4Double& inverse);
double determinant4(const TMatrix4Double& m);
// The adjugate of m times f.
void adjugate4(const TMatrix4Double& m, double f, TMatrix4Double& r);

// Whether this processor runs the four-lane forms, and the forms themselves (only to be called
// when it does).
bool haveAvx();
void multiply4Avx(const TMatrix4Single& a, const TMatrix4Single& b, TMatrix4Single& r);
bool inverse4Avx(const TMatrix4Single& m, double minDet, TMatrix4Single& inverse);

// The forms for this processor.
void multiply4(const TMatrix4Single& a, const TMatrix4Single& b, TMatrix4Single& r);
bool inverse4(const TMatrix4Single& m, double minDet, TMatrix4Single& inverse);

}  // namespace matrixKernels

}  // namespace vorx
