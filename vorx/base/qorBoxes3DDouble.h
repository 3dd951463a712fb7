// Double-precision axis-aligned boxes and the mapping of plot data into the cube from -1 to 1.
//
// A plot arrives in its own data coordinates, possibly with a function per axis (a logarithmic
// axis, say). The data box collects its range; the unit box is that range's image in the cube,
// scaled uniformly so the plot keeps its proportions: the longest axis maps onto [-1, 1] and each
// shorter one onto an interval centred on 0.
#pragma once

#include "vorx/base/qorVectors.h"

namespace vorx {

// The minimum corner, then the maximum corner. Empty when min > max on any axis; the empty box
// is (+inf, +inf, +inf)-(-inf, -inf, -inf), so including anything into it gives that thing.
struct TBox3DDouble {
    TVector3Double data[2];

    constexpr TVector3Double& operator[](int i) { return data[i]; }
    constexpr const TVector3Double& operator[](int i) const { return data[i]; }
};
static_assert(sizeof(TBox3DDouble) == 48);

// The image of a data box in the cube: its minimum corner (the offsets) then its maximum corner.
struct TUnitBox {
    TVector3Single data[2];

    constexpr TVector3Single& operator[](int i) { return data[i]; }
    constexpr const TVector3Single& operator[](int i) const { return data[i]; }
};

using TAxisFunction = double (*)(double);

// A data box and an optional function per axis (x, y, z); an absent function leaves its
// coordinate as it is.
struct TAxisMapping {
    TBox3DDouble box;
    TAxisFunction axes[3] = {nullptr, nullptr, nullptr};
};

TBox3DDouble emptyBox3DDouble();
bool box3DDoubleIsEmpty(const TBox3DDouble& box);
// Per axis the smaller minimum and the larger maximum.
void box3DDoubleInclude(TBox3DDouble& box, const TBox3DDouble& other);
// The largest of the three sizes, never below 0.
double box3DDoubleMaxSize(const TBox3DDouble& box);

bool hasAxisMapping(const TAxisMapping& mapping);
TVector3Double mapPointAxes(const TAxisMapping& mapping, const TVector3Double& p);
// Both corners through their axis functions, each on its own (not reordered afterwards).
TBox3DDouble mapBoxAxes(const TAxisMapping& mapping, const TBox3DDouble& box);
TUnitBox unitCubeBox(const TBox3DDouble& box);
// p in the cube, for s = box3DDoubleMaxSize(box).
TVector3Single mapToUnitCube(const TVector3Double& p, const TUnitBox& unitBox, const TBox3DDouble& box, double s);
// The data point of a point q of the cube; an axis flat in either box maps to the box minimum.
TVector3Double mapFromUnitCube(const TUnitBox& unitBox, const TBox3DDouble& box, const TVector3Single& q);

}  // namespace vorx
