#include "vorx/x3d/x3dNodesInterpolators.h"

#include <cmath>
#include <numbers>
#include <span>

#include "vorx/base/qorColor.h"
#include "vorx/base/qorLog.h"
#include "vorx/base/qorNumeric.h"
#include "vorx/base/qorQuaternions.h"

namespace vorx {

namespace {

std::span<const float> keysOf(const TMFFloat& key) {
    return {key.items().list(), size_t(key.items().count())};
}

// Sends a temporary value of the event's class filled by fill; the value is freed also when a
// receiver fails.
template <class F, class Fill>
void sendFilled(TX3DEventOf<F>* event, const TX3DTime& time, Fill&& fill) {
    TX3DField* temp = event->createTemp();
    try {
        fill(*static_cast<F*>(temp));
        event->TX3DEvent::send(temp, time);
    } catch (...) {
        event->freeTemp(temp);
        throw;
    }
    event->freeTemp(temp);
}

constexpr float twoPi = float(2 * std::numbers::pi);

}  // namespace

float angleLerp(float t, float a, float b) {
    a = float(floatModulo(a, twoPi));
    b = float(floatModulo(b, twoPi));
    if (a > b) {
        t = 1 - t;
        std::swap(a, b);
    }
    if (b - a > a + twoPi - b) return float(floatModulo(lerp(t, a + twoPi, b), twoPi));
    return lerp(t, a, b);
}

// ---- TAbstractInterpolatorNode -------------------------------------------------------------------

TAbstractInterpolatorNode::TAbstractInterpolatorNode(const std::string& name, const std::string& baseUrl)
    : TAbstractChildNode(name, baseUrl),
      eventSet_fraction(addEventWith(new TSFFloatEvent(this, "set_fraction", true))),
      fdKey(addFieldWith(new TMFFloat(this, true, "key", {}))) {
    defaultContainerField = "children";
}

template <class Base, class KeyValueField, class OutField>
TKeyValueInterpolatorOf<Base, KeyValueField, OutField>::TKeyValueInterpolatorOf(const std::string& name,
                                                                                const std::string& baseUrl)
    : Base(name, baseUrl),
      fdKeyValue(this->addFieldWith(new KeyValueField(this, true, "keyValue", {}))),
      eventValue_changed(this->addEventWith(new TX3DEventOf<OutField>(this, "value_changed", false))) {
    this->eventSet_fraction->addNotification(eventReceive<&TKeyValueInterpolatorOf::fractionReceive>(this));
}

template <class Base, class KeyValueField, class OutField>
void TKeyValueInterpolatorOf<Base, KeyValueField, OutField>::fractionReceive(TX3DEvent*, TX3DField* value,
                                                                             const TX3DTime& time) {
    if (!eventValue_changed->sendNeeded()) return;
    const int32_t n = this->fdKey->count();
    if (n == 0) return;
    float t;
    const int32_t r = keyRange(keysOf(*this->fdKey), static_cast<TSFFloat*>(value)->value(), t);
    sendKey(n, r, t, time);
}

// ---- single values -------------------------------------------------------------------------------


template <class KeyValueField, class OutField>
auto TSingleValueInterpolatorOf<KeyValueField, OutField>::keyValue(int32_t index) const -> TValue {
    return index < this->fdKeyValue->count() ? this->fdKeyValue->items().items(index) : TValue{};
}

template <class KeyValueField, class OutField>
auto TSingleValueInterpolatorOf<KeyValueField, OutField>::interpolate(int32_t index1, int32_t index2, float t) const
    -> TValue {
    if (index2 >= this->fdKeyValue->count()) return TValue{};
    return mix(this->fdKeyValue->items().items(index1), this->fdKeyValue->items().items(index2), t);
}

template <class KeyValueField, class OutField>
void TSingleValueInterpolatorOf<KeyValueField, OutField>::sendKey(int32_t n, int32_t r, float t,
                                                                  const TX3DTime& time) {
    const TValue result = r == 0 ? keyValue(0) : r == n ? keyValue(n - 1) : interpolate(r - 1, r, t);
    this->eventValue_changed->send(result, time);
}

TColorInterpolatorNode::TValue TColorInterpolatorNode::mix(const TValue& a, const TValue& b, float t) const {
    return lerpRgbInHsv(t, a, b);
}

TOrientationInterpolatorNode::TValue TOrientationInterpolatorNode::mix(const TValue& a, const TValue& b,
                                                                       float t) const {
    return slerp_.at(a, b, t);
}

TPositionInterpolatorNode::TValue TPositionInterpolatorNode::mix(const TValue& a, const TValue& b, float t) const {
    return vector3Lerp(a, b, t);
}

TPositionInterpolator2DNode::TValue TPositionInterpolator2DNode::mix(const TValue& a, const TValue& b,
                                                                     float t) const {
    return vector2Lerp(a, b, t);
}

TScalarInterpolatorNode::TValue TScalarInterpolatorNode::mix(const TValue& a, const TValue& b, float t) const {
    return lerp(t, a, b);
}

// ---- arrays --------------------------------------------------------------------------------------

template <class KeyValueField, class OutField>
void TArrayValueInterpolatorOf<KeyValueField, OutField>::keyValue(int32_t index, int32_t keyCount,
                                                                  TList& result) const {
    const int32_t s = this->fdKeyValue->count() / keyCount;
    result.clear();
    result.addSubRange(this->fdKeyValue->items(), index * s, s);
}

template <class KeyValueField, class OutField>
void TArrayValueInterpolatorOf<KeyValueField, OutField>::interpolate(int32_t index1, int32_t index2,
                                                                     int32_t keyCount, float t,
                                                                     TList& result) const {
    const int32_t s = this->fdKeyValue->count() / keyCount;
    mix(t, this->fdKeyValue->items(), index1 * s, index2 * s, s, result);
}

template <class KeyValueField, class OutField>
void TArrayValueInterpolatorOf<KeyValueField, OutField>::mix(float t, const TList& list, int32_t index1,
                                                             int32_t index2, int32_t n, TList& result) const {
    result.assignLerp(t, list, list, index1, index2, n);
}

template <class KeyValueField, class OutField>
void TArrayValueInterpolatorOf<KeyValueField, OutField>::sendKey(int32_t n, int32_t r, float t,
                                                                 const TX3DTime& time) {
    sendFilled(this->eventValue_changed, time, [&](OutField& out) {
        if (r == 0)
            keyValue(0, n, out.items());
        else if (r == n)
            keyValue(n - 1, n, out.items());
        else
            interpolate(r - 1, r, n, t, out.items());
    });
}

void TColorSetInterpolatorNode::mix(float t, const TList& list, int32_t index1, int32_t index2, int32_t n,
                                    TList& result) const {
    result.assignLerpRgbInHsv(t, list, list, index1, index2, n);
}

void TNormalInterpolatorNode::mix(float t, const TList& list, int32_t index1, int32_t index2, int32_t n,
                                  TList& result) const {
    result.assignLerpNormals(t, list, list, index1, index2, n);
}

template class TSingleValueInterpolatorOf<TMFColor, TSFColor>;
template class TSingleValueInterpolatorOf<TMFRotation, TSFRotation>;
template class TSingleValueInterpolatorOf<TMFVec3f, TSFVec3f>;
template class TSingleValueInterpolatorOf<TMFVec2f, TSFVec2f>;
template class TSingleValueInterpolatorOf<TMFFloat, TSFFloat>;
template class TArrayValueInterpolatorOf<TMFColor, TMFColor>;
template class TArrayValueInterpolatorOf<TMFVec3f, TMFVec3f>;
template class TArrayValueInterpolatorOf<TMFVec2f, TMFVec2f>;
template class TArrayValueInterpolatorOf<TMFFloat, TMFFloat>;

// ---- field holders -------------------------------------------------------------------------------

template <class KeyValueField, class OutField>
TSplineInterpolatorOf<KeyValueField, OutField>::TSplineInterpolatorOf(const std::string& name,
                                                                      const std::string& baseUrl)
    : TAbstractInterpolatorNode(name, baseUrl),
      fdClosed(addFieldWith(new TSFBool(this, true, "closed", false))),
      fdKeyValue(addFieldWith(new KeyValueField(this, true, "keyValue", {}))),
      fdKeyVelocity(addFieldWith(new KeyValueField(this, true, "keyVelocity", {}))),
      fdNormalizeVelocity(addFieldWith(new TSFBool(this, true, "normalizeVelocity", false))),
      eventValue_changed(addEventWith(new TX3DEventOf<OutField>(this, "value_changed", false))) {}

template class TSplineInterpolatorOf<TMFVec3f, TSFVec3f>;
template class TSplineInterpolatorOf<TMFVec2f, TSFVec2f>;
template class TSplineInterpolatorOf<TMFFloat, TSFFloat>;

TSquadOrientationInterpolatorNode::TSquadOrientationInterpolatorNode(const std::string& name,
                                                                     const std::string& baseUrl)
    : TAbstractInterpolatorNode(name, baseUrl),
      fdKeyValue(addFieldWith(new TMFRotation(this, true, "keyValue"))),
      fdNormalizeVelocity(addFieldWith(new TSFBool(this, true, "normalizeVelocity", false))),
      eventValue_changed(addEventWith(new TSFRotationEvent(this, "value_changed", false))) {}

TEaseInEaseOutNode::TEaseInEaseOutNode(const std::string& name, const std::string& baseUrl)
    : TAbstractNode(name, baseUrl),
      eventSet_fraction(addEventWith(new TSFFloatEvent(this, "set_fraction", true))),
      fdEaseInEaseOut(addFieldWith(new TMFVec2f(this, true, "easeInEaseOut", {}))),
      fdKey(addFieldWith(new TMFFloat(this, true, "key", {}))),
      eventModifiedFraction_changed(addEventWith(new TSFFloatEvent(this, "modifiedFraction_changed", false))) {
    defaultContainerField = "children";
}

// ---- cubic Bezier easing -------------------------------------------------------------------------

namespace {

void computeEasing(const TVector4Single& cp, std::array<TVector2Single, 11>& points) {
    for (int k = 0; k <= 10; ++k)
        points[size_t(k)] = cubicBezierPoint(vector2(0, 0), vector2(cp[0], cp[1]), vector2(cp[2], cp[3]),
                                             vector2(1, 1), float(k) / 10);
}

float easeByTable(const std::array<TVector2Single, 11>& p, float t) {
    if (t <= p[0][0]) return p[0][1];
    if (t >= p[10][0]) return p[10][1];
    int lo = 0, hi = 10;
    while (hi - lo >= 2) {
        const int mid = (hi + lo) / 2;
        if (t > p[size_t(mid)][0] || std::isnan(p[size_t(mid)][0]))
            lo = mid;
        else
            hi = mid;
    }
    const float xLo = p[size_t(lo)][0], xHi = p[size_t(hi)][0];
    const float s = xLo < xHi ? (t - xLo) / (xHi - xLo) : 0;
    return p[size_t(hi - 1)][1] + s * (p[size_t(hi)][1] - p[size_t(hi - 1)][1]);
}

}  // namespace

TAbstractCubicBezierInterpolatorNode::TAbstractCubicBezierInterpolatorNode(const std::string& name,
                                                                           const std::string& baseUrl)
    : TAbstractInterpolatorNode(name, baseUrl), fdControlPoints(addFieldWith(new TMFVec4f(this, true, "controlPoints"))) {
    eventSet_fraction->addNotification(eventReceive<&TAbstractCubicBezierInterpolatorNode::fractionReceive>(this));
}

void TAbstractCubicBezierInterpolatorNode::optimize() {
    const TVector4SingleList& cps = fdControlPoints->items();
    table_.assign(size_t(cps.count()), {});
    for (int32_t i = 0; i < cps.count(); ++i) computeEasing(cps.items(i), table_[size_t(i)]);
    optimized_ = true;
}

float TAbstractCubicBezierInterpolatorNode::bezierEase(int32_t index, float t) {
    if (optimized_ && table_.size() == size_t(fdControlPoints->count())) return easeByTable(table_[size_t(index)], t);
    if (!warned_) {
        warned_ = true;
        writelnWarningDefault("BezierInterpolator: cp-optimize missing");
    }
    std::array<TVector2Single, 11> points;
    computeEasing(fdControlPoints->items().items(index), points);
    return easeByTable(points, t);
}

TX3DNode* TAbstractCubicBezierInterpolatorNode::deepCopyCore(TX3DNodeDeepCopyState& state) {
    TX3DNode* copy = TAbstractInterpolatorNode::deepCopyCore(state);
    if (auto* bezier = dynamic_cast<TAbstractCubicBezierInterpolatorNode*>(copy)) bezier->optimize();
    return copy;
}

void TAbstractCubicBezierInterpolatorNode::fractionReceive(TX3DEvent*, TX3DField* value, const TX3DTime& time) {
    if (!valueNeeded()) return;
    const int32_t n = fdKey->count();
    if (n == 0) return;
    float t;
    const int32_t r = keyRange(keysOf(*fdKey), static_cast<TSFFloat*>(value)->value(), t);
    if (r > 0 && r < n && r - 1 < fdControlPoints->count()) t = bezierEase(r - 1, t);
    sendValue(r, n, t, time);
}

TCubicBezier2DOrientationInterpolatorNode::TCubicBezier2DOrientationInterpolatorNode(const std::string& name,
                                                                                     const std::string& baseUrl)
    : TAbstractCubicBezierInterpolatorNode(name, baseUrl),
      fdKeyValue(addFieldWith(new TMFFloat(this, true, "keyValue", {}))),
      fdAxis(addFieldWith(new TSFVec3f(this, true, "axis", vector3(0, 0, 1)))),
      eventValue_changed(addEventWith(new TSFRotationEvent(this, "value_changed", false))) {}

void TCubicBezier2DOrientationInterpolatorNode::sendValue(int32_t r, int32_t n, float t, const TX3DTime& time) {
    auto at = [this](int32_t i) { return i < fdKeyValue->count() ? fdKeyValue->items().items(i) : 0.0f; };
    const float angle = r == 0 ? at(0) : r == n ? at(n - 1) : angleLerp(t, at(r - 1), at(r));
    const TVector3Single& axis = fdAxis->value();
    eventValue_changed->send(vector4(axis[0], axis[1], axis[2], angle), time);
}

TCubicBezierPositionInterpolatorNode::TCubicBezierPositionInterpolatorNode(const std::string& name,
                                                                           const std::string& baseUrl)
    : TAbstractCubicBezierInterpolatorNode(name, baseUrl),
      fdKeyValue(addFieldWith(new TMFVec3f(this, true, "keyValue", {}))),
      eventValue_changed(addEventWith(new TSFVec3fEvent(this, "value_changed", false))) {}

void TCubicBezierPositionInterpolatorNode::sendValue(int32_t r, int32_t n, float t, const TX3DTime& time) {
    auto at = [this](int32_t i) {
        return i < fdKeyValue->count() ? fdKeyValue->items().items(i) : vector3(0, 0, 0);
    };
    const TVector3Single value = r == 0 ? at(0) : r == n ? at(n - 1) : vector3Lerp(at(r - 1), at(r), t);
    eventValue_changed->send(value, time);
}

void registerInterpolationNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TColorInterpolatorNode>(), nodeClassOf<TColorSetInterpolatorNode>(),
                             nodeClassOf<TCoordinateInterpolatorNode>(), nodeClassOf<TCoordinateInterpolator2DNode>(),
                             nodeClassOf<TEaseInEaseOutNode>(), nodeClassOf<TNormalInterpolatorNode>(),
                             nodeClassOf<TOrientationInterpolatorNode>(), nodeClassOf<TPositionInterpolatorNode>(),
                             nodeClassOf<TPositionInterpolator2DNode>(), nodeClassOf<TScalarInterpolatorNode>(),
                             nodeClassOf<TSplinePositionInterpolatorNode>(),
                             nodeClassOf<TSplinePositionInterpolator2DNode>(),
                             nodeClassOf<TSplineScalarInterpolatorNode>(),
                             nodeClassOf<TSquadOrientationInterpolatorNode>(), nodeClassOf<TVectorInterpolatorNode>()});
}

void registerCubicBezierInterpolatorNodes(TNodesManager& manager) {
    manager.registerClasses({nodeClassOf<TCubicBezier2DOrientationInterpolatorNode>(),
                             nodeClassOf<TCubicBezierPositionInterpolatorNode>()});
}

}  // namespace vorx
