// The GEO reader: a text file of vertices and polygon lines as one IndexedFaceSet.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "vorx/base/qorLists.h"
#include "vorx/base/qorVectorLists.h"
#include "vorx/x3d/x3dFileRoot.h"

namespace vorx {

using TGEOTriangle = std::array<int32_t, 3>;

// The vertices and the triangles (0-based vertex indices, not checked against the vertices) of a
// GEO file. Two forms: a header "3DG1" or "GOUR" (any case), then the vertex count on its own line
// and polygons up to the end with 0-based indices; or a header of three integers (vertex count,
// polygon count, a third number) and exactly that many polygons with 1-based indices. Polygons are
// fans of triangles; bad polygon lines are skipped with a warning (category "GEO"), numbers that
// do not convert raise.
class TGEOModel {
public:
    explicit TGEOModel(const std::string& url);

    TVector3SingleList vertices;
    TGenericStructList<TGEOTriangle> faces;
};

// A new root owned by the caller: one Shape with a default Material and an IndexedFaceSet.
TX3DFileRootNode* loadGEO(const std::string& url);

}  // namespace vorx
