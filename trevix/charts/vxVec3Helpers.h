// Small fixed-size vectors and boxes of the 3D view and the 3D plots, with plain routines on them.
// They live in their own namespace: the program's view settings have a default of the same name.
#pragma once

#include <string>

#include "trevix/charts/vxChDrawer.h"

namespace trevix::vec3 {

struct Vec3f {
    float x = 0, y = 0, z = 0;
};
struct Vec3d {
    double x = 0, y = 0, z = 0;
};
struct Vec4f {
    float a = 0, b = 0, c = 0, d = 0;
};
struct Box3d {
    Vec3d min, max;
};
struct Triangle3d {
    Vec3d p[3];
};

Vec3f makeVec3f(float x, float y, float z);
Vec3d makeVec3d(double x, double y, double z);
Vec4f makeVec4f(float a, float b, float c, float d);
Vec3f vec3dToVec3f(const Vec3d& v);
void addVec3f(Vec3f& a, const Vec3f& b);
Vec3d subVec3d(const Vec3d& a, const Vec3d& b);
Vec3d crossVec3d(const Vec3d& a, const Vec3d& b);
double lengthSqVec3d(const Vec3d& v);
// A vector of length 0 is left as it is.
void normalizeVec3d(Vec3d& v);
Vec3d normalizedVec3d(const Vec3d& v);
// Minimum (+inf, +inf, +inf), maximum (-inf, -inf, -inf).
Box3d emptyBox3d();
bool box3dIsEmpty(const Box3d& b);
bool box3dContains(const Box3d& b, const Vec3d& p);
// "x", "y", "z" for 0, 1, 2; "" otherwise.
std::string axisName(int i);
// Kind 0 from (0, -6, 0) along +y, z up, a field of view of pi / 6.
TchViewCfg defaultViewCfg();
// (p2 - p1) x (p0 - p1).
Vec3d triangleNormal(const Triangle3d& t);
bool triangleIsProper(const Triangle3d& t);
Vec3d triangleUnitNormal(const Triangle3d& t);

}  // namespace trevix::vec3
