#include "vorx/geometry/qorNurbs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace vorx {

namespace {

TVector3Single normalizedOrZero(const TVector3Single& v) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return length > 0 ? v / length : v;
}

// Whether a direction of dimension points, the given order and its knots can be evaluated
// without reading outside the lists.
bool directionFits(int32_t dimension, int32_t order, const TDoubleList& knots) {
    return order >= 2 && dimension >= order && int64_t(knots.count()) == int64_t(dimension) + order;
}

bool weightsInUse(const TDoubleList* weights, int32_t pointCount) { return weights && weights->count() == pointCount; }

}  // namespace

int32_t nurbsTessellationCount(int32_t tessellation, int32_t dimension) {
    int64_t result;
    if (tessellation > 0)
        result = int64_t(tessellation) + 1;
    else if (tessellation < 0)
        result = -int64_t(tessellation) * dimension + 1;
    else
        result = 2 * int64_t(dimension) + 1;
    constexpr int64_t largest = std::numeric_limits<int32_t>::max();
    return int32_t(result > largest ? largest : result < -largest ? -largest : result);
}

void nurbsLimitCounts(int32_t& count) { count = int32_t(std::min<int64_t>(count, nurbsMaxTessellationPoints)); }

void nurbsLimitCounts(int32_t& uCount, int32_t& vCount) {
    const double points = double(uCount) * double(vCount);
    if (points <= double(nurbsMaxTessellationPoints)) return;
    const double scale = std::sqrt(double(nurbsMaxTessellationPoints) / points);
    const auto scaled = [&](int32_t count) {
        return int32_t(std::clamp<double>(std::floor(count * scale), 2, double(nurbsMaxTessellationPoints) / 2));
    };
    uCount = scaled(uCount);
    vCount = scaled(vCount);
    // Scaling a very uneven pair may still leave the product above the limit.
    if (int64_t(uCount) * vCount > nurbsMaxTessellationPoints) {
        if (uCount > vCount)
            uCount = int32_t(nurbsMaxTessellationPoints / vCount);
        else
            vCount = int32_t(nurbsMaxTessellationPoints / uCount);
    }
}

void nurbsUniformKnotIfNeeded(TDoubleList& knots, int32_t dimension, int32_t order) {
    const int64_t total = int64_t(dimension) + order;
    if (knots.count() == total) return;
    if (total <= 0 || total > std::numeric_limits<int32_t>::max()) {
        knots.setCount(0);
        return;
    }
    knots.setCount(int32_t(total));
    double* k = knots.list();
    const int64_t steps = int64_t(dimension) - order + 1;
    // Too few points for the order leave no interior span to divide: order zeros, then ones.
    const double m = steps > 0 ? double(float(steps)) : 1.0;
    for (int64_t i = 0; i < order; ++i) k[i] = 0;
    for (int64_t i = dimension; i < total; ++i) k[i] = m;
    for (int64_t j = 0; j < int64_t(dimension) - order; ++j) k[order + j] = double(j + 1);
    for (int64_t i = 0; i < total; ++i) k[i] /= m;
}

int32_t nurbsFindSpan(int32_t dimension, int32_t order, const TDoubleList& knots, float u) {
    const double* k = knots.list();
    if (u >= k[dimension + order - 1]) return dimension - 1;
    int32_t low = order - 1, high = dimension;
    int32_t mid = (low + high) / 2;
    while (!(k[mid] <= u && u < k[mid + 1])) {
        const int32_t oldLow = low, oldHigh = high, oldMid = mid;
        if (u < k[mid])
            high = mid;
        else
            low = mid;
        mid = (low + high) / 2;
        if (low == oldLow && high == oldHigh && mid == oldMid) break;
    }
    return mid;
}

void nurbsBasisFunctions(int32_t span, int32_t order, const TDoubleList& knots, float u, double* basis,
                         double* derivatives) {
    const double* k = knots.list();
    std::vector<double> left(size_t(order), 0.0), right(size_t(order), 0.0);
    basis[0] = 1;
    derivatives[0] = 0;
    for (int32_t j = 1; j < order; ++j) {
        left[j] = u - k[span + 1 - j];
        right[j] = k[span + j] - u;
        float saved = 0, dsaved = 0;
        for (int32_t r = 0; r < j; ++r) {
            const double den = right[r + 1] + left[j - r];
            if (den == 0) return;
            const float temp = float(basis[r] / den);
            basis[r] = saved + right[r + 1] * temp;
            derivatives[r] = dsaved - j * temp;
            saved = float(left[j - r] * temp);
            dsaved = float(j) * temp;
        }
        basis[j] = saved;
        derivatives[j] = dsaved;
    }
}

bool nurbsCurvePoint(const TVector3SingleList& points, int32_t order, const TDoubleList& knots,
                     const TDoubleList* weights, float u, TVector3Single& point, TVector3Single* tangent) {
    point = {};
    if (tangent) *tangent = {};
    const int32_t n = points.count();
    if (!directionFits(n, order, knots)) return false;
    const int32_t span = nurbsFindSpan(n, order, knots, u);
    std::vector<double> basis(size_t(order), 0.0), derivatives(size_t(order), 0.0);
    nurbsBasisFunctions(span, order, knots, u, basis.data(), derivatives.data());
    const bool weighted = weightsInUse(weights, n);
    TVector3Single sum{}, dsum{};
    float w = 0, dw = 0;
    for (int32_t j = 0; j < order; ++j) {
        const int32_t c = span - order + 1 + j;
        const TVector3Single& p = points.list()[c];
        const float nj = float(basis[j]), dj = float(derivatives[j]);
        sum += p * nj;
        dsum += p * dj;
        const float wc = weighted ? float(weights->list()[c]) : 1.0f;
        w += wc * nj;
        dw += wc * dj;
    }
    point = sum / w;
    if (tangent) *tangent = normalizedOrZero((dsum - point * dw) / w);
    return true;
}

bool nurbsSurfacePoint(const TVector3SingleList& points, int32_t uDimension, int32_t vDimension, int32_t uOrder,
                       int32_t vOrder, const TDoubleList& uKnots, const TDoubleList& vKnots, const TDoubleList* weights,
                       float u, float v, TVector3Single& point, TVector3Single* normal) {
    point = {};
    if (normal) *normal = {};
    if (!directionFits(uDimension, uOrder, uKnots) || !directionFits(vDimension, vOrder, vKnots)) return false;
    if (int64_t(uDimension) * vDimension > points.count()) return false;
    const int32_t su = nurbsFindSpan(uDimension, uOrder, uKnots, u);
    const int32_t sv = nurbsFindSpan(vDimension, vOrder, vKnots, v);
    std::vector<double> nu(size_t(uOrder), 0.0), du(size_t(uOrder), 0.0);
    std::vector<double> nv(size_t(vOrder), 0.0), dv(size_t(vOrder), 0.0);
    nurbsBasisFunctions(su, uOrder, uKnots, u, nu.data(), du.data());
    nurbsBasisFunctions(sv, vOrder, vKnots, v, nv.data(), dv.data());
    const bool weighted = weightsInUse(weights, points.count());
    int32_t c = (sv - vOrder + 1) * uDimension + (su - uOrder + 1);
    TVector3Single sum{}, sumU{}, sumV{};
    float w = 0, wu = 0, wv = 0;
    for (int32_t b = 0; b < vOrder; ++b) {
        for (int32_t a = 0; a < uOrder; ++a) {
            const float f = float(nu[a] * nv[b]), fu = float(du[a] * nv[b]), fv = float(nu[a] * dv[b]);
            const TVector3Single& p = points.list()[c];
            sum += p * f;
            sumU += p * fu;
            sumV += p * fv;
            const float wc = weighted ? float(weights->list()[c]) : 1.0f;
            w += wc * f;
            wu += wc * fu;
            wv += wc * fv;
            ++c;
        }
        c += uDimension - uOrder;
    }
    point = sum / w;
    if (normal) {
        const TVector3Single tu = (sumU - point * wu) / w;
        const TVector3Single tv = (sumV - point * wv) / w;
        *normal = normalizedOrZero(cross(tu, tv));
    }
    return true;
}

namespace {

TBox3D weightedBox(const TVector3SingleList& points, const TDoubleList& weights, const TMatrix4Single* matrix) {
    if (weights.count() != points.count())
        return matrix ? boundingBoxOfList(points, *matrix) : boundingBoxOfList(points);
    if (points.count() == 0) return emptyBox3D;
    TBox3D box{};
    for (int32_t i = 0; i < points.count(); ++i) {
        const double weight = weights.list()[i];
        TVector3Single p = points.list()[i] / float(weight == 0 ? 1.0 : weight);
        if (matrix) p = matrixMultPoint(*matrix, p);
        if (i == 0)
            box = box3D(p, p);
        else
            box.includePoint(p);
    }
    return box;
}

}  // namespace

TBox3D nurbsBoundingBox(const TVector3SingleList& points, const TDoubleList& weights) {
    return weightedBox(points, weights, nullptr);
}

TBox3D nurbsBoundingBox(const TVector3SingleList& points, const TDoubleList& weights, const TMatrix4Single& matrix) {
    return weightedBox(points, weights, &matrix);
}

TBox3D nurbsBoundingBox(const TVector3SingleList& points, const TSingleList& weights) {
    return weightedBox(points, *weights.toDouble(), nullptr);
}

TBox3D nurbsBoundingBox(const TVector3SingleList& points, const TSingleList& weights, const TMatrix4Single& matrix) {
    return weightedBox(points, *weights.toDouble(), &matrix);
}

}  // namespace vorx
