// T2AT, the 2D affine transform: a TM33 with a save stack, to which drawing code and objects
// concatenate translations, rotations, scalings, skews and reflections, and through which
// points, lengths and rectangles are mapped.
//
// The matrix acts on column vectors: (x, y) goes to (m11 x + m12 y + m13, m21 x + m22 y + m23);
// the third row stays 0 0 1. Every operation post-multiplies (T becomes T M), so an operation
// concatenated later acts first on a point's coordinates: each is given in the local system
// reached by the ones before it, as on a canvas's transform stack. Angles are radians,
// counter-clockwise in the y-up world.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class T2atOp;

// A growable array of matrices; grows by 1440 matrices at a time, never shrinks on pop.
class TM33List : public TObject {
public:
    static constexpr int32_t growth = 1440;

    int32_t count() const { return count_; }
    int32_t capacity() const { return static_cast<int32_t>(items_.size()); }
    const TM33& item(int32_t i) const { return items_[i]; }

    void add(const TM33& m);
    // The last matrix, removed; false (m unchanged) on an empty list.
    bool pop(TM33& m);
    // Count 0 and the storage released.
    void clear();
    void setCapacity(int32_t n);

private:
    std::vector<TM33> items_;  // capacity() matrices, the first count_ in use
    int32_t count_ = 0;
};

class T2AT : public TObject {
public:
    T2AT() = default;
    explicit T2AT(const TM33& m) : matrix(m) {}  // createFromMatrix

    // ---- state
    void push();
    // The last saved matrix, or the identity when none is saved.
    void pop();
    // Clears the save stack and sets the identity.
    void reset();
    void setIdentity();
    // The X with T X = m: inverse(matrix) m, the inverse taken without an invertibility test.
    std::unique_ptr<T2AT> relativeTo(const TM33& m) const;
    void applyOp(const T2atOp& op);

    // ---- concatenating (T := T M)
    // m's third row is ignored.
    void concat(const TM33& m);
    void translate(double dx, double dy);
    // Nothing for an angle of exactly 0 or exactly 2 pi.
    void rotate(double angle);
    void rotateAt(double cx, double cy, double angle);
    void rotateAtPoint(const TcoP& c, double angle) { rotateAt(c.x, c.y, angle); }
    void scale(double sx, double sy);
    void scaleUniform(double s) { scale(s, s); }
    void scaleAt(double cx, double cy, double sx, double sy);
    // newW / oldW and newH / oldH; a factor 1 where the old size is exactly 0.
    void scaleRatio(double oldW, double oldH, double newW, double newH);
    void scaleRatioUniform(double oldSize, double newSize) { scaleRatio(oldSize, oldSize, newSize, newSize); }
    // x -> w - x.
    void flipX(double w);
    // y -> h - y.
    void flipY(double h);
    void flipXSum(double a, double b) { flipX(a + b); }
    void flipYSum(double a, double b) { flipY(a + b); }
    void flipYAxis() { scale(1, -1); }
    void skewX(double angle);
    void skewY(double angle);
    void skewXAt(double cx, double cy, double angle);
    void skewYAt(double cx, double cy, double angle);
    // The mirror in the line through the origin at angle / 2 to the x axis.
    void reflect(double angle);
    void reflectAt(double cx, double cy, double angle);
    // Maps rectangle from onto to; nothing when from has no width or height.
    void mapRect(const TcoRect& from, const TcoRect& to);
    // Maps from's top-left corner onto to's, scaled uniformly by the ratio of the heights.
    void mapRectUniform(const TcoRect& from, const TcoRect& to);

    // ---- mapping
    void transformXY(double x, double y, double& tx, double& ty) const;
    TcoP transformPoint(const TcoP& p) const;
    // dst must hold at least src's points; src and dst may be the same array.
    void transformPoints(const TcoPointArray& src, TcoPointArray& dst) const;
    void boundsOfTransformedPoints(const TcoPointArray& pts, TcoRect& r) const;
    void transformBounds(const TcoRect& r, TcoRect& b) const;
    // False for a determinant within 1e-7 of 0; m's first two rows then hold the adjugate and
    // its third row is not written. Within 1e-7 of 1 the adjugate is taken as it is.
    bool inverse(TM33& m) const;
    // Through the inverse's rows, unscaled when the transform is singular.
    void inverseTransformXY(double x, double y, double& tx, double& ty) const;
    // Top-left, top-right, bottom-right, bottom-left corners of r, mapped back.
    void inverseTransformRect(const TcoRect& r, TcoP q[4]) const;
    // The inverse's first two rows with 12 fraction bits, for mapping pixels back.
    void inverseFixed12(int32_t& i11, int32_t& i12, int32_t& i13, int32_t& i21, int32_t& i22, int32_t& i23) const;
    double scaleLength(double len) const { return len * meanScale(); }
    double scaleLengthMax(double len) const { return len * maxScale(); }
    double unscaleLength(double len) const { return len / meanScale(); }
    void getTranslation(double& tx, double& ty) const {
        tx = matrix.m13;
        ty = matrix.m23;
    }

    // ---- queries ("exact" compares without tolerance)
    bool isIdentity() const;  // bitwise
    bool sameMatrix(const T2AT& other) const;  // bitwise
    double determinant() const { return matrix.m11 * matrix.m22 - matrix.m12 * matrix.m21; }
    // In [0, 2 pi); the angle of the rotation or of the reflection's line doubled; 0 when singular.
    double rotationAngle() const;
    double rotationDegrees() const;
    bool isRotated() const;
    // Rotated, but not within 0.01 of a quarter, half or three-quarter turn.
    bool isRotatedOblique() const;
    bool isRotatedNotHalfTurn() const;
    bool isFlippedOrRotated() const;
    bool isMirrored() const { return determinant() < 0; }
    bool isUniformScale() const;
    bool isUniformScaleAbs() const;
    // A rotation with a uniform positive scale.
    bool isSimilarity() const;
    bool isNotSimilarity() const { return !isSimilarity(); }
    bool isPositiveScaleOnly() const;
    bool hasTranslation() const { return matrix.m13 != 0 || matrix.m23 != 0; }
    // The diagonal of S in the polar decomposition M = Q S of the linear part; (1, 1) when that
    // is undefined.
    void scaleFactors(double& sx, double& sy) const;
    double meanScale() const;
    double maxScale() const;
    double scaleX() const;

    // Splits a linear part into M = Q(angle) [[sx, skew], [skew, sy]], Q a rotation (positive
    // determinant) or the reflection of reflect(angle) (negative). False, outputs unchanged, for
    // a determinant of exactly 0.
    static bool decomposeMatrix(double m11, double m12, double m21, double m22, bool& isReflection, double& angle,
                                double& sx, double& sy, double& skew);
    static void decomposeRotation(double m11, double m12, double m21, double m22, double& angle, double& sx, double& sy,
                                  double& skew);
    static void decomposeReflection(double m11, double m12, double m21, double m22, double& angle, double& sx,
                                    double& sy, double& skew);
    static bool isIdentity2x2(double m11, double m12, double m21, double m22) {
        return m11 == 1 && m12 == 0 && m21 == 0 && m22 == 1;
    }

    TM33 matrix;  // identity after construction
    TM33List saveStack;  // matrices saved by push
};

// A symmetric positive definite linear part: a valid stretch.
bool isStretchMatrix(double m11, double m12, double m21, double m22);

}  // namespace trevix
