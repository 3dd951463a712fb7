// Interpolators: a fraction received on set_fraction becomes a value on value_changed by looking it
// up in the keys and mixing the neighbouring key values. Nothing is computed while nobody receives
// the output. The cubic Bezier interpolators ease each key interval along a curve; the spline,
// squad and ease-in-ease-out nodes hold their fields and send nothing.
#pragma once

#include <array>
#include <vector>

#include "vorx/base/qorQuaternions.h"
#include "vorx/x3d/x3dNodesCore.h"

namespace vorx {

// The angle the fraction t of the shorter way from a to b (radians, within 0 .. 2 pi).
float angleLerp(float t, float a, float b);

class TAbstractInterpolatorNode : public TAbstractChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractInterpolatorNode)
    TSFFloatEvent* const eventSet_fraction;
    TMFFloat* const fdKey;
};

class TAbstractSingleValueInterpolatorNode : public TAbstractInterpolatorNode {
    X3D_NODE_CLASS(TAbstractSingleValueInterpolatorNode)
    using TAbstractInterpolatorNode::TAbstractInterpolatorNode;
};

class TAbstractArrayValueInterpolatorNode : public TAbstractInterpolatorNode {
    X3D_NODE_CLASS(TAbstractArrayValueInterpolatorNode)
    using TAbstractInterpolatorNode::TAbstractInterpolatorNode;
};

// What the single-value and the array interpolators share: the keyValue field, the value_changed
// output, and the key range each fraction received falls in.
template <class Base, class KeyValueField, class OutField>
class TKeyValueInterpolatorOf : public Base {
public:
    TKeyValueInterpolatorOf(const std::string& name, const std::string& baseUrl);

    KeyValueField* const fdKeyValue;
    TX3DEventOf<OutField>* const eventValue_changed;

    TX3DEventOf<OutField>* valueChangedEvent() const { return eventValue_changed; }

protected:
    // Sends the value for a fraction in key range range (0 before the first key, keyCount after the
    // last, else between keys range - 1 and range at t); only called with keys and a listener.
    virtual void sendKey(int32_t keyCount, int32_t range, float t, const TX3DTime& time) = 0;

private:
    void fractionReceive(TX3DEvent* event, TX3DField* value, const TX3DTime& time);
};

// A single-value interpolator whose key values are the items of KeyValueField and whose output is
// an OutField value of the same item type.
template <class KeyValueField, class OutField>
class TSingleValueInterpolatorOf
    : public TKeyValueInterpolatorOf<TAbstractSingleValueInterpolatorNode, KeyValueField, OutField> {
public:
    using TValue = typename KeyValueField::TItem;
    using TKeyValueInterpolatorOf<TAbstractSingleValueInterpolatorNode, KeyValueField,
                                  OutField>::TKeyValueInterpolatorOf;

    // The key value, zero beyond the list.
    virtual TValue keyValue(int32_t index) const;
    // The mix of two key values; zero when the second is beyond the list.
    virtual TValue interpolate(int32_t index1, int32_t index2, float t) const;

protected:
    virtual TValue mix(const TValue& a, const TValue& b, float t) const = 0;
    void sendKey(int32_t keyCount, int32_t range, float t, const TX3DTime& time) override;
};

// An array interpolator: keyValue holds one group of (keyValue count div key count) items per key.
template <class KeyValueField, class OutField>
class TArrayValueInterpolatorOf
    : public TKeyValueInterpolatorOf<TAbstractArrayValueInterpolatorNode, KeyValueField, OutField> {
public:
    using TList = typename KeyValueField::TList;
    using TKeyValueInterpolatorOf<TAbstractArrayValueInterpolatorNode, KeyValueField,
                                  OutField>::TKeyValueInterpolatorOf;

    // The items of group index into result.
    virtual void keyValue(int32_t index, int32_t keyCount, TList& result) const;
    // Item by item the mix of groups index1 and index2 into result.
    virtual void interpolate(int32_t index1, int32_t index2, int32_t keyCount, float t, TList& result) const;

protected:
    // Item by item linear; the colour and normal interpolators mix their own way.
    virtual void mix(float t, const TList& list, int32_t index1, int32_t index2, int32_t n, TList& result) const;
    void sendKey(int32_t keyCount, int32_t range, float t, const TX3DTime& time) override;
};

class TColorInterpolatorNode : public TSingleValueInterpolatorOf<TMFColor, TSFColor> {
    X3D_NODE_CLASS(TColorInterpolatorNode)
    X3D_NODE_TYPE("ColorInterpolator", true)
    using TSingleValueInterpolatorOf::TSingleValueInterpolatorOf;

protected:
    TValue mix(const TValue& a, const TValue& b, float t) const override;
};

class TOrientationInterpolatorNode : public TSingleValueInterpolatorOf<TMFRotation, TSFRotation> {
    X3D_NODE_CLASS(TOrientationInterpolatorNode)
    X3D_NODE_TYPE("OrientationInterpolator", true)
    using TSingleValueInterpolatorOf::TSingleValueInterpolatorOf;

protected:
    TValue mix(const TValue& a, const TValue& b, float t) const override;

private:
    // Fractions in a row mostly fall between the same two keys.
    mutable TAxisAngleSlerp slerp_;
};

class TPositionInterpolatorNode : public TSingleValueInterpolatorOf<TMFVec3f, TSFVec3f> {
    X3D_NODE_CLASS(TPositionInterpolatorNode)
    X3D_NODE_TYPE("PositionInterpolator", true)
    using TSingleValueInterpolatorOf::TSingleValueInterpolatorOf;

protected:
    TValue mix(const TValue& a, const TValue& b, float t) const override;
};

class TPositionInterpolator2DNode : public TSingleValueInterpolatorOf<TMFVec2f, TSFVec2f> {
    X3D_NODE_CLASS(TPositionInterpolator2DNode)
    X3D_NODE_TYPE("PositionInterpolator2D", false)
    using TSingleValueInterpolatorOf::TSingleValueInterpolatorOf;

protected:
    TValue mix(const TValue& a, const TValue& b, float t) const override;
};

class TScalarInterpolatorNode : public TSingleValueInterpolatorOf<TMFFloat, TSFFloat> {
    X3D_NODE_CLASS(TScalarInterpolatorNode)
    X3D_NODE_TYPE("ScalarInterpolator", true)
    using TSingleValueInterpolatorOf::TSingleValueInterpolatorOf;

protected:
    TValue mix(const TValue& a, const TValue& b, float t) const override;
};

class TColorSetInterpolatorNode : public TArrayValueInterpolatorOf<TMFColor, TMFColor> {
    X3D_NODE_CLASS(TColorSetInterpolatorNode)
    X3D_NODE_TYPE("ColorSetInterpolator", true)
    using TArrayValueInterpolatorOf::TArrayValueInterpolatorOf;

protected:
    void mix(float t, const TList& list, int32_t index1, int32_t index2, int32_t n, TList& result) const override;
};

class TCoordinateInterpolatorNode : public TArrayValueInterpolatorOf<TMFVec3f, TMFVec3f> {
    X3D_NODE_CLASS(TCoordinateInterpolatorNode)
    X3D_NODE_TYPE("CoordinateInterpolator", true)
    using TArrayValueInterpolatorOf::TArrayValueInterpolatorOf;
};

class TCoordinateInterpolator2DNode : public TArrayValueInterpolatorOf<TMFVec2f, TMFVec2f> {
    X3D_NODE_CLASS(TCoordinateInterpolator2DNode)
    X3D_NODE_TYPE("CoordinateInterpolator2D", false)
    using TArrayValueInterpolatorOf::TArrayValueInterpolatorOf;
};

class TNormalInterpolatorNode : public TArrayValueInterpolatorOf<TMFVec3f, TMFVec3f> {
    X3D_NODE_CLASS(TNormalInterpolatorNode)
    X3D_NODE_TYPE("NormalInterpolator", true)
    using TArrayValueInterpolatorOf::TArrayValueInterpolatorOf;

protected:
    void mix(float t, const TList& list, int32_t index1, int32_t index2, int32_t n, TList& result) const override;
};

class TVectorInterpolatorNode : public TArrayValueInterpolatorOf<TMFFloat, TMFFloat> {
    X3D_NODE_CLASS(TVectorInterpolatorNode)
    X3D_NODE_TYPE("VectorInterpolator", true)
    using TArrayValueInterpolatorOf::TArrayValueInterpolatorOf;
};

// ---- field holders -------------------------------------------------------------------------------

// A spline interpolator whose key values and velocities are items of KeyValueField and whose
// output is an OutField value.
template <class KeyValueField, class OutField>
class TSplineInterpolatorOf : public TAbstractInterpolatorNode {
public:
    TSplineInterpolatorOf(const std::string& name, const std::string& baseUrl);
    TSFBool* const fdClosed;
    KeyValueField* const fdKeyValue;
    KeyValueField* const fdKeyVelocity;
    TSFBool* const fdNormalizeVelocity;
    TX3DEventOf<OutField>* const eventValue_changed;
};

class TSplinePositionInterpolatorNode : public TSplineInterpolatorOf<TMFVec3f, TSFVec3f> {
    X3D_NODE_CLASS(TSplinePositionInterpolatorNode)
    X3D_NODE_TYPE("SplinePositionInterpolator", false)
    using TSplineInterpolatorOf::TSplineInterpolatorOf;
};

class TSplinePositionInterpolator2DNode : public TSplineInterpolatorOf<TMFVec2f, TSFVec2f> {
    X3D_NODE_CLASS(TSplinePositionInterpolator2DNode)
    X3D_NODE_TYPE("SplinePositionInterpolator2D", false)
    using TSplineInterpolatorOf::TSplineInterpolatorOf;
};

class TSplineScalarInterpolatorNode : public TSplineInterpolatorOf<TMFFloat, TSFFloat> {
    X3D_NODE_CLASS(TSplineScalarInterpolatorNode)
    X3D_NODE_TYPE("SplineScalarInterpolator", false)
    using TSplineInterpolatorOf::TSplineInterpolatorOf;
};

class TSquadOrientationInterpolatorNode : public TAbstractInterpolatorNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TSquadOrientationInterpolatorNode)
    X3D_NODE_TYPE("SquadOrientationInterpolator", false)
    TMFRotation* const fdKeyValue;
    TSFBool* const fdNormalizeVelocity;
    TSFRotationEvent* const eventValue_changed;
};

class TEaseInEaseOutNode : public TAbstractNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TEaseInEaseOutNode)
    X3D_NODE_TYPE("EaseInEaseOut", false)
    TSFFloatEvent* const eventSet_fraction;
    TMFVec2f* const fdEaseInEaseOut;
    TMFFloat* const fdKey;
    TSFFloatEvent* const eventModifiedFraction_changed;
};

// ---- cubic Bezier easing -------------------------------------------------------------------------

// Per control point, 11 points (x, y) of its easing curve at u = 0, 0.1, ..., 1.
using TCubicBezierControlPointsList = std::vector<std::array<TVector2Single, 11>>;

class TAbstractCubicBezierInterpolatorNode : public TAbstractInterpolatorNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractCubicBezierInterpolatorNode)
    TMFVec4f* const fdControlPoints;

    // Computes the easing table of every control point.
    void optimize();
    // The eased fraction t of key interval index.
    float bezierEase(int32_t index, float t);
    TX3DNode* deepCopyCore(TX3DNodeDeepCopyState& state) override;

protected:
    // Sends the value for key range r (of n keys) and local fraction t.
    virtual void sendValue(int32_t r, int32_t n, float t, const TX3DTime& time) = 0;
    virtual bool valueNeeded() const = 0;

private:
    void fractionReceive(TX3DEvent* event, TX3DField* value, const TX3DTime& time);

    TCubicBezierControlPointsList table_;
    bool optimized_ = false;
    bool warned_ = false;
};

class TCubicBezier2DOrientationInterpolatorNode : public TAbstractCubicBezierInterpolatorNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TCubicBezier2DOrientationInterpolatorNode)
    X3D_NODE_TYPE("CubicBezier2DOrientationInterpolator", true)
    TMFFloat* const fdKeyValue;
    TSFVec3f* const fdAxis;
    TSFRotationEvent* const eventValue_changed;

protected:
    void sendValue(int32_t r, int32_t n, float t, const TX3DTime& time) override;
    bool valueNeeded() const override { return eventValue_changed->sendNeeded(); }
};

class TCubicBezierPositionInterpolatorNode : public TAbstractCubicBezierInterpolatorNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TCubicBezierPositionInterpolatorNode)
    X3D_NODE_TYPE("CubicBezierPositionInterpolator", true)
    TMFVec3f* const fdKeyValue;
    TSFVec3fEvent* const eventValue_changed;

protected:
    void sendValue(int32_t r, int32_t n, float t, const TX3DTime& time) override;
    bool valueNeeded() const override { return eventValue_changed->sendNeeded(); }
};

// The interpolation group, then the cubic Bezier interpolators as a group of their own.
void registerInterpolationNodes(TNodesManager& manager);
void registerCubicBezierInterpolatorNodes(TNodesManager& manager);

}  // namespace vorx
