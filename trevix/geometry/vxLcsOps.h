// Objects' local transforms, kept not as a matrix but as an ordered list of operations
// (T2atOp family) in a TLcsOps list that is streamed with one-byte class ids, copied, mirrored
// and applied to a T2AT in list order.
//
// Operations that turn, scale or skew about a point (T2atCpOp descendants) have a centre mode:
// 0 about the origin, 1 about the centre of the owning object (which the owner writes into the
// operation before applying it), 2 about the stored point. The operations apply their stored
// centre whatever the mode says.
#pragma once

#include <cstdint>
#include <memory>

#include "trevix/foundation/vxObjs.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class T2AT;
class TvxFile;

class T2atOp : public TObject {
public:
    // The operation of a stream class id (0..7); nullptr for any other id.
    static std::unique_ptr<T2atOp> createOfClass(uint8_t classId);

    // ---- virtual operations, in slot order
    virtual uint8_t classId() const { return 255; }
    // The fields after the class id byte.
    virtual void read(TvxFile& f);
    // The class id byte, then the fields.
    virtual void write(TvxFile& f) const;
    // Copies this operation's fields into other, which is of the same class.
    virtual void assignTo(T2atOp& other) const;
    virtual std::unique_ptr<T2atOp> clone() const = 0;
    // Concatenates the operation onto t.
    virtual void applyTo(T2AT& t) const = 0;
    virtual bool isEffective() const { return true; }
    virtual bool isEffectiveNow() const { return isEffective(); }
    // Adapts the operation to its object being mirrored in the horizontal line at h / 2.
    virtual void mirrorY(double) {}
    virtual bool extractScale(double& f) { return extractScaleTo(f, 1); }
    // Takes the factor f out of a positive scale so that its larger factor becomes target.
    virtual bool extractScaleTo(double&, double) { return false; }
    virtual bool isCentredOnOwner() const { return false; }

    uint8_t flags = 0;  // copied and streamed, not read by the operations themselves
};

class T2atMatrix : public T2atOp {
public:
    T2atMatrix() = default;
    explicit T2atMatrix(const TM33& m) : matrix(m) {}
    uint8_t classId() const override { return 0; }
    void read(TvxFile& f) override;
    void write(TvxFile& f) const override;
    void assignTo(T2atOp& other) const override;
    std::unique_ptr<T2atOp> clone() const override;
    void applyTo(T2AT& t) const override;
    bool isEffective() const override;
    void mirrorY(double h) override;
    // A matrix whose determinant is nearly 0 becomes the identity; true when it did.
    bool resetIfSingular();

    TM33 matrix;
};

class T2atTranslate : public T2atOp {
public:
    T2atTranslate() = default;
    T2atTranslate(double dx, double dy) : dx(dx), dy(dy) {}  // createXY
    uint8_t classId() const override { return 1; }
    void read(TvxFile& f) override;
    void write(TvxFile& f) const override;
    void assignTo(T2atOp& other) const override;
    std::unique_ptr<T2atOp> clone() const override;
    void applyTo(T2AT& t) const override;
    bool isEffective() const override { return dx != 0 || dy != 0; }
    void mirrorY(double h) override;

    double dx = 0, dy = 0;
};

// An operation about a centre point.
class T2atCpOp : public T2atOp {
public:
    void read(TvxFile& f) override;
    void write(TvxFile& f) const override;
    void assignTo(T2atOp& other) const override;
    // The centre goes to the mirrored place (mode 2, or 0 when that is the origin).
    void mirrorY(double h) override;
    bool isCentredOnOwner() const override { return centreMode == 1; }
    void setCentre(uint8_t mode, const TcoP& c) {
        centreMode = mode;
        centre = c;
    }

    uint8_t centreMode = 0;  // 0 origin, 1 the owner's centre, 2 the stored point
    TcoP centre;
};

class T2atScale : public T2atCpOp {
public:
    T2atScale() = default;
    T2atScale(uint8_t centreMode, double sx, double sy) : sx(sx), sy(sy) { this->centreMode = centreMode; }
    static std::unique_ptr<T2atScale> createScale(uint8_t centreMode, double sx, double sy);
    static std::unique_ptr<T2atScale> createXY(double sx, double sy);
    // About c (about the origin when c is exactly (0, 0)).
    static std::unique_ptr<T2atScale> createAt(const TcoP& c, double sx, double sy);
    // Factors as T2AT::scaleRatio.
    static std::unique_ptr<T2atScale> createRatio(double oldW, double oldH, double newW, double newH);

    uint8_t classId() const override { return 2; }
    void read(TvxFile& f) override;
    void write(TvxFile& f) const override;
    void assignTo(T2atOp& other) const override;
    std::unique_ptr<T2atOp> clone() const override;
    void applyTo(T2AT& t) const override;
    bool isEffective() const override { return sx != 1 || sy != 1; }
    bool extractScaleTo(double& f, double target) override;
    bool isPositive() const { return sx > 0 && sy > 0; }
    bool isUniform() const { return isPositive() && sx == sy; }
    // A factor of exactly 0 makes both 1; true when it did.
    bool resetIfZero();

    double sx = 1, sy = 1;
};

// An operation with one angle (radians).
class T2atAngle : public T2atCpOp {
public:
    void read(TvxFile& f) override;
    void write(TvxFile& f) const override;
    void assignTo(T2atOp& other) const override;
    void mirrorY(double h) override;
    bool isEffective() const override { return angle != 0; }

    double angle = 0;
};

// Each of the angle operations: createAngle(centreMode, angle), centred on the origin.
class T2atRotate : public T2atAngle {
public:
    T2atRotate() = default;
    T2atRotate(uint8_t centreMode, double a) {
        this->centreMode = centreMode;
        angle = a;
    }
    uint8_t classId() const override { return 3; }
    std::unique_ptr<T2atOp> clone() const override;
    void applyTo(T2AT& t) const override;
};

class T2atSkewX : public T2atAngle {
public:
    T2atSkewX() = default;
    T2atSkewX(uint8_t centreMode, double a) {
        this->centreMode = centreMode;
        angle = a;
    }
    uint8_t classId() const override { return 4; }
    std::unique_ptr<T2atOp> clone() const override;
    void applyTo(T2AT& t) const override;
};

class T2atSkewY : public T2atAngle {
public:
    T2atSkewY() = default;
    T2atSkewY(uint8_t centreMode, double a) {
        this->centreMode = centreMode;
        angle = a;
    }
    uint8_t classId() const override { return 5; }
    std::unique_ptr<T2atOp> clone() const override;
    void applyTo(T2AT& t) const override;
};

// The mirror in a line through the centre at angle / 2 to the x axis.
class T2atReflectAL : public T2atAngle {
public:
    T2atReflectAL() = default;
    T2atReflectAL(uint8_t centreMode, double a) {
        this->centreMode = centreMode;
        angle = a;
    }
    uint8_t classId() const override { return 6; }
    void read(TvxFile& f) override;
    void write(TvxFile& f) const override;
    void assignTo(T2atOp& other) const override;
    std::unique_ptr<T2atOp> clone() const override;
    void applyTo(T2AT& t) const override;
    // Even at angle 0 a mirror is no identity.
    bool isEffective() const override { return true; }
    // The angle as reflectMode reads it: 0 as it is, 1 less a half turn, 2 halved.
    double effectiveAngle() const;

    uint8_t reflectMode = 0;
};

// A symmetric linear part [[m11, m12], [m12, m22]] about the centre.
class T2atStretch : public T2atCpOp {
public:
    T2atStretch() = default;
    T2atStretch(uint8_t centreMode, double m11, double m22, double m12) : m11(m11), m22(m22), m12(m12) {
        this->centreMode = centreMode;
    }  // createStretch
    uint8_t classId() const override { return 7; }
    void read(TvxFile& f) override;
    void write(TvxFile& f) const override;
    void assignTo(T2atOp& other) const override;
    std::unique_ptr<T2atOp> clone() const override;
    void applyTo(T2AT& t) const override;
    bool isEffective() const override { return m11 != 1 || m22 != 1 || m12 != 0; }
    void mirrorY(double h) override;
    bool extractScaleTo(double& f, double target) override;

    double m11 = 1, m22 = 1, m12 = 0;
};

// The operations of one local coordinate system, owned by the list, with two option bytes
// that the list stores, copies and streams for its owner.
class TLcsOps : public Tobjs {
public:
    TLcsOps() = default;
    TLcsOps(uint8_t option1, uint8_t option2) : option1(option1), option2(option2) {}  // createWith
    ~TLcsOps() override;

    T2atOp* op(int32_t i) const { return itemAs<T2atOp>(i); }

    // The count byte, the operations, the two option bytes. Reading appends the operations; an
    // unknown class id raises "Unknown Class-ID" and the operations read so far stay. Writing
    // more than 255 operations raises instead of storing a list that would not read back.
    void readFrom(TvxFile& f) override;
    void writeTo(TvxFile& f) const override;
    // Reads one operation record and appends the operation.
    void readOp(TvxFile& f);

    // Frees other's operations, then gives it clones of these and the option bytes.
    void copyTo(TLcsOps& other) const;
    void appendClonesOf(const TLcsOps& other);
    // Clones of other's operations in front of these, in their order.
    void prependClonesOf(const TLcsOps& other);
    // Operations centred on their owner (mode 1) are turned into mode 2 about c for good.
    void resolveCentre(const TcoP& c);
    void mirrorY(double h);
    // Reflection, reflect mode, angle, scale and skew as the first two operations give them.
    void getParams(bool& isReflection, uint8_t& reflectMode, double& angle, double& sx, double& sy, double& skew) const;
    static void defaultParams(bool& isReflection, uint8_t& reflectMode, double& angle, double& sx, double& sy,
                              double& skew);

    uint8_t option1 = 0;
    uint8_t option2 = 0;
};

}  // namespace trevix
