#include "trevix/charts/vxVec3Helpers.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace trevix::vec3 {

Vec3f makeVec3f(float x, float y, float z) { return {x, y, z}; }
Vec3d makeVec3d(double x, double y, double z) { return {x, y, z}; }
Vec4f makeVec4f(float a, float b, float c, float d) { return {a, b, c, d}; }
Vec3f vec3dToVec3f(const Vec3d& v) { return {float(v.x), float(v.y), float(v.z)}; }

void addVec3f(Vec3f& a, const Vec3f& b) {
    a.x += b.x;
    a.y += b.y;
    a.z += b.z;
}

Vec3d subVec3d(const Vec3d& a, const Vec3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

Vec3d crossVec3d(const Vec3d& a, const Vec3d& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double lengthSqVec3d(const Vec3d& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

void normalizeVec3d(Vec3d& v) {
    const double len = std::sqrt(lengthSqVec3d(v));
    if (len == 0) return;
    v = {v.x / len, v.y / len, v.z / len};
}

Vec3d normalizedVec3d(const Vec3d& v) {
    Vec3d r = v;
    normalizeVec3d(r);
    return r;
}

Box3d emptyBox3d() {
    constexpr double inf = std::numeric_limits<double>::infinity();
    return {{inf, inf, inf}, {-inf, -inf, -inf}};
}

bool box3dIsEmpty(const Box3d& b) { return b.min.x > b.max.x || b.min.y > b.max.y || b.min.z > b.max.z; }

bool box3dContains(const Box3d& b, const Vec3d& p) {
    return b.min.x <= p.x && p.x <= b.max.x && b.min.y <= p.y && p.y <= b.max.y && b.min.z <= p.z && p.z <= b.max.z;
}

std::string axisName(int i) {
    static const char* const names[3] = {"x", "y", "z"};
    return i >= 0 && i <= 2 ? names[i] : "";
}

TchViewCfg defaultViewCfg() {
    TchViewCfg c;
    c.projection = 0;
    c.position[1] = -6;
    c.direction[1] = 1;
    c.up[2] = 1;
    c.byte2 = 0;
    c.single2 = float(std::numbers::pi / 6);
    return c;
}

Vec3d triangleNormal(const Triangle3d& t) { return crossVec3d(subVec3d(t.p[2], t.p[1]), subVec3d(t.p[0], t.p[1])); }
bool triangleIsProper(const Triangle3d& t) { return lengthSqVec3d(triangleNormal(t)) > 0; }
Vec3d triangleUnitNormal(const Triangle3d& t) { return normalizedVec3d(triangleNormal(t)); }

}  // namespace trevix::vec3
