#include "trevix/charts/vxAxisTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "trevix/charts/vxBroadcast.h"
#include "trevix/foundation/vxCdObjs.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"

namespace trevix {

namespace {
constexpr double plusInf = std::numeric_limits<double>::infinity();
constexpr double eulerE = 2.718281828459045;
}  // namespace

// ---- base --------------------------------------------------------------------------------------

void TchaxTransform::read(TvxFile& f) {
    uint8_t version = 0;
    f.readByte(version);
    f.readBool(enabled);
}

void TchaxTransform::write(TvxFile& f) const {
    f.writeInt32(classId());
    f.writeByte(0);
    f.writeBool(enabled);
}

void TchaxTransform::assign(const TchaxTransform& src) {
    reset();
    enabled = src.enabled;
}

void TchaxTransform::fitRange(bool keepUnits, double& low, double& high) {
    (void)keepUnits;
    if (!std::isinf(low)) low = forwardClamped(low);
    if (!std::isinf(high)) high = forwardClamped(high);
}

double TchaxTransform::midValue(double a, double b) const { return inverse((forward(a) + forward(b)) / 2); }

// ---- linear ------------------------------------------------------------------------------------

void TchaxTransformLinear::read(TvxFile& f) {
    TchaxTransform::read(f);
    f.readDouble(offset);
    f.readDouble(factor);
}

void TchaxTransformLinear::write(TvxFile& f) const {
    TchaxTransform::write(f);
    f.writeDouble(offset);
    f.writeDouble(factor);
}

void TchaxTransformLinear::assign(const TchaxTransform& src) {
    TchaxTransform::assign(src);
    if (auto* s = dynamic_cast<const TchaxTransformLinear*>(&src)) {
        offset = s->offset;
        factor = s->factor;
    }
}

// ---- automatic linear --------------------------------------------------------------------------

TchaxTransformLinearAuto::TchaxTransformLinearAuto(TchaxTransforms* owner) : TchaxTransformOf(owner) { reset(); }

void TchaxTransformLinearAuto::read(TvxFile& f) {
    TchaxTransform::read(f);
    bool hasSettings = false;
    f.readBool(hasSettings);
    if (!hasSettings) return;
    f.readDouble(targetLow);
    f.readDouble(targetHigh);
    f.readShortInt(sign);
}

void TchaxTransformLinearAuto::write(TvxFile& f) const {
    TchaxTransform::write(f);
    const bool hasSettings = !(targetLow == 0.0 && targetHigh == 1.0 && sign == 1);
    f.writeBool(hasSettings);
    if (!hasSettings) return;
    f.writeDouble(targetLow);
    f.writeDouble(targetHigh);
    f.writeShortInt(sign);
}

void TchaxTransformLinearAuto::assign(const TchaxTransform& src) {
    TchaxTransform::assign(src);
    if (auto* s = dynamic_cast<const TchaxTransformLinearAuto*>(&src)) {
        targetLow = s->targetLow;
        targetHigh = s->targetHigh;
        sign = s->sign;
    }
}

void TchaxTransformLinearAuto::reset() {
    dataMin = plusInf;
    dataMax = -plusInf;
    autoOffset = 0.0L;
    autoScale = 1.0L;
}

void TchaxTransformLinearAuto::fitRange(bool keepUnits, double& low, double& high) {
    if (std::isinf(low) || std::isinf(high)) return;
    for (double v : {sign * low, sign * high}) {
        if (std::isnan(v)) continue;
        if (v < dataMin) dataMin = v;
        if (v > dataMax) dataMax = v;
    }
    const long double t0 = keepUnits ? dataMin : targetLow;
    const long double t1 = keepUnits ? dataMax : targetHigh;
    const long double scale = dataMax != dataMin ? (t1 - t0) / ((long double)dataMax - dataMin) : 1.0L;
    autoOffset = t0 - dataMin * scale;
    autoScale = sign * scale;
    low = double(t0);
    high = double(t1);
}

// ---- logarithm ---------------------------------------------------------------------------------

void TchaxTransformLogarithm::read(TvxFile& f) {
    TchaxTransform::read(f);
    f.readDouble(base);
    f.readSmallInt(floorExponent);
}

void TchaxTransformLogarithm::write(TvxFile& f) const {
    TchaxTransform::write(f);
    f.writeDouble(base);
    f.writeSmallInt(floorExponent);
}

void TchaxTransformLogarithm::assign(const TchaxTransform& src) {
    TchaxTransform::assign(src);
    if (auto* s = dynamic_cast<const TchaxTransformLogarithm*>(&src)) {
        base = s->base;
        floorExponent = s->floorExponent;
    }
}

int32_t TchaxTransformLogarithm::kindCode() const {
    if (std::fabs(base - 10.0) < 0.1) return 4;
    if (std::fabs(base - eulerE) < 0.1) return 5;
    return 0;
}

double TchaxTransformLogarithm::forward(double x) const {
    if (!(x > 0)) return -plusInf;
    return base == 10.0 ? std::log10(x) : std::log(x) / std::log(base);
}

double TchaxTransformLogarithm::forwardClamped(double x) const {
    const double y = forward(x);
    return y == -plusInf ? double(floorExponent) : y;
}

double TchaxTransformLogarithm::inverse(double y) const { return std::pow(base, y); }

double TchaxTransformLogarithm::midValue(double a, double b) const { return std::sqrt(a * b); }

// ---- the chain ---------------------------------------------------------------------------------

TchaxTransforms::TchaxTransforms()
    : broadcaster_(std::make_unique<TvxBroadcaster>()), final_(std::make_unique<TchaxTransformLinearAuto>(this)) {}

TchaxTransforms::~TchaxTransforms() = default;

void TchaxTransforms::readTransform(TvxFile& f, std::unique_ptr<TchaxTransform>& ref) {
    int32_t id = 0;
    f.readInt32(id);
    if (ref && ref->classId() != id) ref.reset();
    if (!ref) {
        switch (id) {
        case TchaxTransformLogarithm::classIdValue: ref = std::make_unique<TchaxTransformLogarithm>(this); break;
        case TchaxTransformLinearAuto::classIdValue: ref = std::make_unique<TchaxTransformLinearAuto>(this); break;
        case TchaxTransformLinear::classIdValue: ref = std::make_unique<TchaxTransformLinear>(this); break;
        default: throw TvxException(unknownClassIdText);
        }
    }
    ref->read(f);
}

void TchaxTransforms::readFrom(TvxFile& f) {
    int16_t n = 0;
    f.readSmallInt(n);
    // Each record holds at least its class id, version and enabled byte; the final one follows.
    if (n < 0) throw TvxException("Invalid transform count");
    requireBytes(f, (int64_t(n) + 1) * 6);
    for (int16_t i = 0; i < n; ++i) {
        std::unique_ptr<TchaxTransform> t;
        readTransform(f, t);
        add(std::move(t));
    }
    readTransform(f, final_);
}

void TchaxTransforms::writeTo(TvxFile& f) const {
    f.writeSmallInt(static_cast<int16_t>(items_.size()));
    for (auto& t : items_) t->write(f);
    final_->write(f);
}

void TchaxTransforms::assignFrom(const TchaxTransforms& other) {
    items_.clear();
    for (auto& t : other.items_) add(t->clone(this));
    final_ = other.final_->clone(this);
}

void TchaxTransforms::fitRange(bool keepUnits, double& low, double& high) {
    for (auto& t : items_)
        if (t->enabled) t->fitRange(keepUnits, low, high);
    final_->fitRange(keepUnits, low, high);
}

void TchaxTransforms::reset() {
    for (auto& t : items_)
        if (t->enabled) t->reset();
    final_->reset();
}

double TchaxTransforms::forward(double x) const {
    if (std::isnan(x)) return x;
    for (auto& t : items_)
        if (t->enabled) x = t->forward(x);
    return final_->forward(x);
}

void TchaxTransforms::forwardAll(double* values, size_t n) const {
    // The usual axis, the automatic linear mapping alone: its arithmetic without a call a value.
    const bool onlyFinal = std::none_of(items_.begin(), items_.end(), [](const auto& t) { return t->enabled; });
    if (onlyFinal && typeid(*final_) == typeid(TchaxTransformLinearAuto)) {
        const auto& linear = static_cast<const TchaxTransformLinearAuto&>(*final_);
        const long double scale = linear.autoScale, offset = linear.autoOffset;
        for (size_t i = 0; i < n; ++i)
            if (!std::isnan(values[i])) values[i] = double(values[i] * scale + offset);
        return;
    }
    for (size_t i = 0; i < n; ++i) values[i] = forward(values[i]);
}

double TchaxTransforms::forwardClamped(double x) const {
    if (std::isnan(x)) return x;
    for (auto& t : items_)
        if (t->enabled) x = t->forwardClamped(x);
    return final_->forwardClamped(x);
}

double TchaxTransforms::inverse(double y) const {
    y = final_->inverse(y);
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if ((*it)->enabled) y = (*it)->inverse(y);
    return y;
}

double TchaxTransforms::inverseFinite(double y) const {
    const double x = inverse(y);
    return std::isfinite(x) ? x : 0.0;
}

int32_t TchaxTransforms::add(std::unique_ptr<TchaxTransform> t) {
    adoptItem(t.get());
    items_.push_back(std::move(t));
    return count() - 1;
}

void TchaxTransforms::insert(int32_t index, std::unique_ptr<TchaxTransform> t) {
    adoptItem(t.get());
    items_.insert(items_.begin() + index, std::move(t));
}

void TchaxTransforms::deleteAt(int32_t index) { items_.erase(items_.begin() + index); }

TchaxTransformLinearAuto* TchaxTransforms::autoTransform() const {
    return dynamic_cast<TchaxTransformLinearAuto*>(final_.get());
}

void TchaxTransforms::clearTransforms() {
    items_.clear();
    if (auto* a = autoTransform()) a->sign = 1;
}

bool TchaxTransforms::isReversed() const {
    auto* a = autoTransform();
    return a && a->sign < 0;
}

void TchaxTransforms::setReversed(bool flag) {
    if (auto* a = autoTransform()) a->sign = flag ? -1 : 1;
}

TchaxTransformLinear* TchaxTransforms::lastLinearTransform() const {
    return items_.empty() ? nullptr : dynamic_cast<TchaxTransformLinear*>(items_.back().get());
}

double TchaxTransforms::scaleFactor() const {
    auto* l = lastLinearTransform();
    return l ? l->factor : 1.0;
}

void TchaxTransforms::setScaleFactor(double x) {
    if (!std::isfinite(x) || x == 0.0) return;
    TchaxTransformLinear* l = lastLinearTransform();
    if (x == 1.0) {
        if (l) items_.pop_back();
        return;
    }
    if (!l) {
        add(std::make_unique<TchaxTransformLinear>(this));
        l = lastLinearTransform();
    }
    l->factor = x;
}

int32_t TchaxTransforms::scaleKind() const {
    if (items_.empty()) return isReversed() ? 2 : 1;
    return items_.front()->kindCode();
}

double TchaxTransforms::autoScale() const {
    auto* a = autoTransform();
    return a ? double(a->autoScale) : 1.0;
}

bool TchaxTransforms::isLogScale() const {
    return !items_.empty() && dynamic_cast<TchaxTransformLogarithm*>(items_.front().get()) != nullptr;
}

void TchaxTransforms::setLogBase(double base) {
    clearTransforms();
    auto t = std::make_unique<TchaxTransformLogarithm>(this);
    t->base = base;
    add(std::move(t));
}

}  // namespace trevix
