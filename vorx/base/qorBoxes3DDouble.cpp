#include "vorx/base/qorBoxes3DDouble.h"

#include <limits>

namespace vorx {

TBox3DDouble emptyBox3DDouble() {
    constexpr double inf = std::numeric_limits<double>::infinity();
    return {{{{inf, inf, inf}}, {{-inf, -inf, -inf}}}};
}

bool box3DDoubleIsEmpty(const TBox3DDouble& box) {
    return box[0][0] > box[1][0] || box[0][1] > box[1][1] || box[0][2] > box[1][2];
}

void box3DDoubleInclude(TBox3DDouble& box, const TBox3DDouble& other) {
    for (int i = 0; i < 3; ++i) {
        if (other[0][i] < box[0][i]) box[0][i] = other[0][i];
        if (other[1][i] > box[1][i]) box[1][i] = other[1][i];
    }
}

double box3DDoubleMaxSize(const TBox3DDouble& box) {
    double s = 0;
    for (int i = 0; i < 3; ++i) {
        const double size = box[1][i] - box[0][i];
        if (size > s) s = size;
    }
    return s;
}

bool hasAxisMapping(const TAxisMapping& mapping) { return mapping.axes[0] || mapping.axes[1] || mapping.axes[2]; }

TVector3Double mapPointAxes(const TAxisMapping& mapping, const TVector3Double& p) {
    TVector3Double r = p;
    for (int i = 0; i < 3; ++i)
        if (mapping.axes[i]) r[i] = mapping.axes[i](p[i]);
    return r;
}

TBox3DDouble mapBoxAxes(const TAxisMapping& mapping, const TBox3DDouble& box) {
    return {{mapPointAxes(mapping, box[0]), mapPointAxes(mapping, box[1])}};
}

TUnitBox unitCubeBox(const TBox3DDouble& box) {
    const double s = box3DDoubleMaxSize(box);
    TUnitBox unit;
    for (int i = 0; i < 3; ++i) {
        const double size = box[1][i] - box[0][i];
        const double half = (s - size) * 0.5;
        const double fraction = half / s;
        unit[0][i] = static_cast<float>(fraction * 2 - 1);
    }
    unit[1] = mapToUnitCube(box[1], unit, box, s);
    return unit;
}

TVector3Single mapToUnitCube(const TVector3Double& p, const TUnitBox& unitBox, const TBox3DDouble& box, double s) {
    TVector3Single q;
    for (int i = 0; i < 3; ++i) q[i] = static_cast<float>((p[i] - box[0][i]) / s * 2 + unitBox[0][i]);
    return q;
}

TVector3Double mapFromUnitCube(const TUnitBox& unitBox, const TBox3DDouble& box, const TVector3Single& q) {
    TVector3Double p;
    for (int i = 0; i < 3; ++i) {
        p[i] = box[0][i];
        const float unitExtent = unitBox[1][i] - unitBox[0][i];
        const double dataExtent = box[1][i] - box[0][i];
        if (unitExtent != 0 && dataExtent != 0)
            p[i] = box[0][i] + dataExtent * ((double(q[i]) - unitBox[0][i]) / unitExtent);
    }
    return p;
}

}  // namespace vorx
