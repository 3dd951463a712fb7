#include "vorx/base/qorVectorLists.h"

#include "vorx/base/qorColor.h"

namespace vorx {

void TVector3SingleList::negate() {
    TVector3Single* p = list();
    for (int32_t i = 0; i < count(); ++i) vector3NegateInPlace(p[i]);
}

void TVector3SingleList::normalize() {
    TVector3Single* p = list();
    for (int32_t i = 0; i < count(); ++i) vector3NormalizeInPlace(p[i]);
}

void TVector3SingleList::assignLerpNormals(float t, const TVector3SingleList& a, const TVector3SingleList& b,
                                           int32_t indexA, int32_t indexB, int32_t n) {
    setCount(n);
    TVector3Single* out = list();
    for (int32_t i = 0; i < n; ++i) {
        out[i] = vector3Lerp(a.list()[indexA + i], b.list()[indexB + i], t);
        vector3NormalizeInPlace(out[i]);
    }
}

void TVector3SingleList::assignLerpRgbInHsv(float t, const TVector3SingleList& a, const TVector3SingleList& b,
                                            int32_t indexA, int32_t indexB, int32_t n) {
    setCount(n);
    TVector3Single* out = list();
    for (int32_t i = 0; i < n; ++i) out[i] = lerpRgbInHsv(t, a.list()[indexA + i], b.list()[indexB + i]);
}

std::unique_ptr<TVector4SingleList> TVector3SingleList::toVector4Single(float w) const {
    auto result = std::make_unique<TVector4SingleList>();
    result->setCount(count());
    TVector4Single* out = result->list();
    for (int32_t i = 0; i < count(); ++i) out[i] = vector4FromVector3(list()[i], w);
    return result;
}

void TVector3DoubleList::addMappedToUnitCube(TVector3SingleList& target, const TAxisMapping& mapping) const {
    const bool mapped = hasAxisMapping(mapping);
    const TBox3DDouble box = mapped ? mapBoxAxes(mapping, mapping.box) : mapping.box;
    const double s = box3DDoubleMaxSize(box);
    const TUnitBox unit = unitCubeBox(box);
    for (int32_t i = 0; i < count(); ++i) {
        const TVector3Double& p = list()[i];
        target.add(mapToUnitCube(mapped ? mapPointAxes(mapping, p) : p, unit, box, s));
    }
}

}  // namespace vorx
