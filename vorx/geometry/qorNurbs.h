// Evaluation of non-uniform rational B-spline curves and surfaces for the NURBS nodes.
//
// Control points are homogeneous: each is taken as already multiplied by its weight, so a point
// is the basis-weighted sum of the control points divided by the basis-weighted sum of the
// weights. Weights count only when the weight list has exactly as many entries as there are
// control points; otherwise every weight is 1. A surface net holds uDimension * vDimension points
// with u running fastest.
//
// Nothing here reads outside its lists: a curve or surface whose control points, order or knots
// do not fit (fewer points than the order, an order below 2, a knot list of another length than
// points + order) gives the zero point and false.
#pragma once

#include <cstdint>

#include "vorx/base/qorBoxes.h"
#include "vorx/base/qorValueLists.h"
#include "vorx/base/qorVectorLists.h"
#include "vorx/base/qorVectors.h"

namespace vorx {

// The number of points along a direction: tessellation + 1 for a positive tessellation,
// -tessellation * dimension + 1 for a negative one and 2 * dimension + 1 for 0 (saturated at the
// largest int32).
int32_t nurbsTessellationCount(int32_t tessellation, int32_t dimension);

// The most points a tessellated curve or surface gets, whatever its tessellation asks: beyond
// this a request is damage, not detail.
inline constexpr int64_t nurbsMaxTessellationPoints = int64_t(1) << 20;
// Brings counts of points (each at least 2) within nurbsMaxTessellationPoints: a curve's count is
// cut, a surface's two counts are scaled down alike.
void nurbsLimitCounts(int32_t& count);
void nurbsLimitCounts(int32_t& uCount, int32_t& vCount);

// Replaces knots by the open uniform vector on [0, 1] (order zeros, the interior steps, order
// ones) unless it already holds dimension + order entries. With fewer points than the order
// there are no interior knots: dimension zeros, then order ones.
void nurbsUniformKnotIfNeeded(TDoubleList& knots, int32_t dimension, int32_t order);

// The index of the knot span holding u: order - 1 below the first interior knot, dimension - 1
// at or past the last knot. Expects knots of dimension + order entries and dimension >= order.
int32_t nurbsFindSpan(int32_t dimension, int32_t order, const TDoubleList& knots, float u);

// The order basis values at u of the control points span - order + 1 .. span, and their first
// derivatives. basis and derivatives must hold order entries each.
void nurbsBasisFunctions(int32_t span, int32_t order, const TDoubleList& knots, float u, double* basis,
                         double* derivatives);

// The curve point at u and, when tangent is given, the unit tangent there (zero when it
// vanishes). False, with the zero point and tangent, when the curve cannot be evaluated.
bool nurbsCurvePoint(const TVector3SingleList& points, int32_t order, const TDoubleList& knots,
                     const TDoubleList* weights, float u, TVector3Single& point, TVector3Single* tangent = nullptr);

// The surface point at (u, v) and, when normal is given, the unit normal (u tangent cross v
// tangent). False, with the zero point and normal, when the surface cannot be evaluated.
bool nurbsSurfacePoint(const TVector3SingleList& points, int32_t uDimension, int32_t vDimension, int32_t uOrder,
                       int32_t vOrder, const TDoubleList& uKnots, const TDoubleList& vKnots, const TDoubleList* weights,
                       float u, float v, TVector3Single& point, TVector3Single* normal = nullptr);

// The box of the control points divided by their weights (a weight of exactly 0 counting as 1),
// optionally carried by a matrix; the box of the points as they are when the counts differ.
TBox3D nurbsBoundingBox(const TVector3SingleList& points, const TDoubleList& weights);
TBox3D nurbsBoundingBox(const TVector3SingleList& points, const TDoubleList& weights, const TMatrix4Single& matrix);
TBox3D nurbsBoundingBox(const TVector3SingleList& points, const TSingleList& weights);
TBox3D nurbsBoundingBox(const TVector3SingleList& points, const TSingleList& weights, const TMatrix4Single& matrix);

}  // namespace vorx
