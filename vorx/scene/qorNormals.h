// Normals of face and triangle sets that give none: smooth (one per coordinate), flat (one per
// face) and by crease angle (one per coordinate-index entry, smoothing only across faces that meet
// at less than the angle). The results are new lists that the caller owns.
#pragma once

#include <cstdint>
#include <memory>

#include "vorx/base/qorLists.h"
#include "vorx/base/qorValueLists.h"
#include "vorx/base/qorVectorLists.h"

namespace vorx {

class TAbstractGeometryNode;
class TTraverseState;

struct TFace {
    int32_t startIndex;
    int32_t indicesCount;
    TVector3Single surfaceNormal;
};

class TFaceList : public TGenericStructList<TFace> {};

// nullptr when the geometry has no coordinates.
std::unique_ptr<TVector3SingleList> smoothNormals(TAbstractGeometryNode& geometry, const TTraverseState& state,
                                                  bool fromCcw);
std::unique_ptr<TVector3SingleList> flatNormals(const TLongIntList& coordIndex, const TVector3SingleList& coords,
                                                bool fromCcw, bool convex);
// creaseAngle in radians.
std::unique_ptr<TVector3SingleList> creaseNormals(const TLongIntList& coordIndex, const TVector3SingleList& coords,
                                                  bool fromCcw, float creaseAngle, bool convex);

}  // namespace vorx
