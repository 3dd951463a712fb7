// Triangles that remember where they came from, and the geometric tests on single triangles that
// collision, picking, normals and triangulation need.
//
// A plane is (a, b, c, d) holding the points with a x + b y + c z + d = 0. Inside tests allow a
// margin of 1e-7, so points on an edge count as inside.
#pragma once
#include <cstdint>
#include <string>
#include "vorx/base/qorLists.h"
#include "vorx/base/qorVectors.h"

namespace vorx {

class TShape;

using TTriangle2Single = TGenericVector<TVector2Single, 3>;

// A face as a range of the geometry's index list.
struct TFaceRef {
    int32_t indexBegin;
    int32_t indexEnd;
};

struct T3DTriangle {
    TTriangle3Single localTriangle;  // in the shape's own space
    float localArea;
    TVector4Single localPlane;  // normalised normal
    TTriangle3Single worldTriangle;
    float worldArea;
    TVector4Single worldPlane;
    TShape* shape;
    int64_t mailboxTag;  // the last segment or ray tested; -1 when none
    bool mailboxHit;
    TVector3Single mailboxPoint;
    float mailboxDistance;
    TVector3Single normals[3];
    TVector4Single texCoords[3];
    TFaceRef face;

    // Local and world triangle both := triangle; mailbox empty.
    void init(TShape* shape, const TTriangle3Single& triangle, const TFaceRef& face,
              const TVector4Single (&texCoords)[3], const TVector3Single (&normals)[3]);
    // The world triangle := the local one carried by transform.
    void updateWorld(const TMatrix4Single& transform);
    // Against the local triangle; a repeated tag answers from the mailbox without computing.
    bool segmentDirCollision(TVector3Single& point, float& t, const TVector3Single& segmentStart,
                             const TVector3Single& segmentDir, int64_t tag);
    bool rayCollision(TVector3Single& point, float& distance, const TVector3Single& rayOrigin,
                      const TVector3Single& rayDirection, int64_t tag);
    // The circle test on x and y of the local triangle.
    bool sphereCollision2D(const TVector2Single& center2D, float radius) const;
    // By barycentric coordinates of point in the world triangle.
    TVector4Single texCoordAt(const TVector3Single& point) const;
    TVector2Single texCoordAt2D(const TVector3Single& point) const;
    TVector3Single normalAtRaw(const TVector3Single& point) const;
    TVector3Single normalAt(const TVector3Single& point) const;

private:
    // The mailbox's answer to a repeated tag, else test(point, t)'s, kept in the mailbox.
    template <class Test>
    bool mailboxed(TVector3Single& point, float& t, int64_t tag, Test test);
};

class TTriangle3SingleList : public TGenericStructList<TTriangle3Single> {};
class TFaceRefList : public TGenericStructList<TFaceRef> {};
class T3DTriangleList : public TGenericStructList<T3DTriangle> {
public:
    // Appends a zeroed record and gives its address.
    T3DTriangle* add() { return addNew(); }
};

// How many exact segment or ray tests the mailboxes let through (module-wide).
int64_t triangleMailboxTests();

// (p2 - p1) x (p0 - p1), and its normalised form.
TVector3Single triangleDirection(const TVector3Single& p0, const TVector3Single& p1, const TVector3Single& p2);
TVector3Single triangleDirection(const TTriangle3Single& t);
TVector3Double triangleDirectionDouble(const TVector3Double& p0, const TVector3Double& p1, const TVector3Double& p2);
TVector3Single triangleNormal(const TVector3Single& p0, const TVector3Single& p1, const TVector3Single& p2);
TVector3Single triangleNormal(const TTriangle3Single& t);
// (n, -n . p0) with n normalised.
TVector4Single trianglePlane(const TTriangle3Single& t);
float triangleArea(const TTriangle3Single& t);
bool isValidTriangle(const TTriangle3Single& t);
TTriangle3Single triangleTransform(const TTriangle3Single& t, const TMatrix4Single& m);
// Of a point on the triangle's plane.
TVector3Single barycentric(const TTriangle3Single& t, const TVector3Single& point);
bool pointLiesInTriangle(const TVector3Single& point, const TTriangle3Single& t, const TVector3Single& normal);
bool pointInTriangle2D(const TVector2Single& point, const TTriangle2Single& t);
// start + t dir for 0 <= t <= 1.
bool triangleSegmentIntersection(TVector3Single& intersection, float& t, const TTriangle3Single& triangle,
                                 const TVector4Single& plane, const TVector3Single& segmentStart,
                                 const TVector3Single& segmentDir);
// origin + t dir for t >= 0.
bool triangleRayIntersection(TVector3Single& intersection, float& t, const TTriangle3Single& triangle,
                             const TVector4Single& plane, const TVector3Single& rayOrigin,
                             const TVector3Single& rayDirection);
bool triangleMeetsSphere(const TTriangle3Single& triangle, const TVector4Single& plane, const TVector3Single& center,
                         float radius);
bool triangleMeetsSphere2D(const TTriangle2Single& triangle, const TVector2Single& center, float radius);
// The normalised sum of the fan triangles' normals; indices not below vertexCount are skipped.
// Fewer than three usable indices or a zero sum give defaultNormal.
TVector3Single indexedPolygonNormal(const int32_t* indices, int32_t count, const TVector3Single* vertices,
                                    int32_t vertexCount, const TVector3Single& defaultNormal);
std::string byteToStr(uint8_t value);

}  // namespace vorx
