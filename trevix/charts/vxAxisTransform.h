// The transform chain of a chart axis: explicit transforms applied in order, then a final
// transform that is refitted to the plots' data range at every layout.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TvxFile;
class TvxBroadcaster;
class TchaxTransforms;

class TchaxTransform : public TObject {
public:
    explicit TchaxTransform(TchaxTransforms* owner) : owner(owner) {}

    // ---- virtual operations, in slot order
    virtual int32_t classId() const { return 0; }
    virtual void read(TvxFile& f);
    virtual void write(TvxFile& f) const;
    virtual std::unique_ptr<TchaxTransform> clone(TchaxTransforms* newOwner) const = 0;
    virtual void assign(const TchaxTransform& src);
    virtual void reset() {}
    virtual void fitRange(bool keepUnits, double& low, double& high);
    virtual int32_t kindCode() const { return 0; }
    virtual double forward(double x) const { return x; }
    virtual double forwardClamped(double x) const { return forward(x); }
    virtual double inverse(double y) const { return y; }
    virtual double midValue(double a, double b) const;

    TchaxTransforms* owner = nullptr;
    bool enabled = true;
};

// A transform class Self: the class id it is stored under, and copies of its own class for
// another chain.
template <class Self, int32_t Id>
class TchaxTransformOf : public TchaxTransform {
public:
    static constexpr int32_t classIdValue = Id;
    using TchaxTransform::TchaxTransform;
    int32_t classId() const override { return Id; }
    std::unique_ptr<TchaxTransform> clone(TchaxTransforms* newOwner) const override {
        auto c = std::make_unique<Self>(newOwner);
        c->assign(*this);
        return c;
    }
};

class TchaxTransformLinear : public TchaxTransformOf<TchaxTransformLinear, 0x7FFFFFF8> {
public:
    using TchaxTransformOf::TchaxTransformOf;
    void read(TvxFile& f) override;
    void write(TvxFile& f) const override;
    void assign(const TchaxTransform& src) override;
    int32_t kindCode() const override { return 3; }
    double forward(double x) const override { return x * factor + offset; }
    double inverse(double y) const override { return (y - offset) / factor; }
    double midValue(double a, double b) const override { return (a + b) / 2; }

    double offset = 0.0;
    double factor = 1.0;
};

class TchaxTransformLinearAuto : public TchaxTransformOf<TchaxTransformLinearAuto, 0x7FFFFFF7> {
public:
    explicit TchaxTransformLinearAuto(TchaxTransforms* owner);
    void read(TvxFile& f) override;
    void write(TvxFile& f) const override;
    void assign(const TchaxTransform& src) override;
    void reset() override;
    void fitRange(bool keepUnits, double& low, double& high) override;
    double forward(double x) const override { return double(x * autoScale + autoOffset); }
    double inverse(double y) const override { return double((y - autoOffset) / autoScale); }
    double midValue(double a, double b) const override { return (a + b) / 2; }

    double targetLow = 0.0;
    double targetHigh = 1.0;
    int8_t sign = 1;
    double dataMin = 0.0;
    double dataMax = 0.0;
    long double autoOffset = 0.0L;
    long double autoScale = 1.0L;
};

class TchaxTransformLogarithm : public TchaxTransformOf<TchaxTransformLogarithm, 0x7FFFFFF6> {
public:
    using TchaxTransformOf::TchaxTransformOf;
    void read(TvxFile& f) override;
    void write(TvxFile& f) const override;
    void assign(const TchaxTransform& src) override;
    int32_t kindCode() const override;
    double forward(double x) const override;
    double forwardClamped(double x) const override;
    double inverse(double y) const override;
    double midValue(double a, double b) const override;

    double base = 10.0;
    int16_t floorExponent = -6;
};

class TchaxTransforms : public TObject {
public:
    TchaxTransforms();
    ~TchaxTransforms() override;
    TchaxTransforms(const TchaxTransforms&) = delete;
    TchaxTransforms& operator=(const TchaxTransforms&) = delete;

    // int16 item count, the items, then the final transform.
    void readFrom(TvxFile& f);
    void writeTo(TvxFile& f) const;
    void assignFrom(const TchaxTransforms& other);
    void fitRange(bool keepUnits, double& low, double& high);
    void reset();
    double forward(double x) const;
    // Each of n values in place, as forward gives it.
    void forwardAll(double* values, size_t n) const;
    double forwardClamped(double x) const;
    double inverse(double y) const;
    double inverseFinite(double y) const;

    int32_t count() const { return static_cast<int32_t>(items_.size()); }
    TchaxTransform* item(int32_t i) const { return items_[static_cast<size_t>(i)].get(); }
    int32_t add(std::unique_ptr<TchaxTransform> t);
    void insert(int32_t index, std::unique_ptr<TchaxTransform> t);
    void deleteAt(int32_t index);
    void freeAll() { items_.clear(); }
    TchaxTransform* finalTransform() const { return final_.get(); }
    // The final transform as the automatic kind, nullptr when it was read as another kind.
    TchaxTransformLinearAuto* autoTransform() const;
    TvxBroadcaster* broadcaster() const { return broadcaster_.get(); }

    // Scale presets. The step presets that go with them belong to the axis.
    void clearTransforms();
    bool isReversed() const;
    void setReversed(bool flag);
    TchaxTransformLinear* lastLinearTransform() const;
    double scaleFactor() const;
    void setScaleFactor(double x);
    int32_t scaleKind() const;
    double autoScale() const;
    bool isLogScale() const;
    void setLogBase(double base);  // the chain becomes one logarithm

private:
    void adoptItem(TchaxTransform* t) { t->owner = this; }
    void readTransform(TvxFile& f, std::unique_ptr<TchaxTransform>& ref);

    std::vector<std::unique_ptr<TchaxTransform>> items_;
    std::unique_ptr<TvxBroadcaster> broadcaster_;
    std::unique_ptr<TchaxTransform> final_;
};

}  // namespace trevix
