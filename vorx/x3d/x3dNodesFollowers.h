// Chasers and dampers. The nodes are declarations: files keep them with all their fields and
// routes to and from their events are accepted, but nothing is computed: no input is acted upon
// and value_changed and isActive are never sent.
#pragma once

#include "vorx/x3d/x3dNodesCore.h"

namespace vorx {

class TAbstractFollowerNode : public TAbstractChildNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractFollowerNode)
    TSFBoolEvent* const eventIsActive;
};

class TAbstractDamperNode : public TAbstractFollowerNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractDamperNode)
    TSFTime* const fdTau;
    TSFFloat* const fdTolerance;
    TSFInt32* const fdOrder;
};

class TAbstractChaserNode : public TAbstractFollowerNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(TAbstractChaserNode)
    TSFTime* const fdDuration;
};

// The events and fields every follower adds for its value type F.
template <class Base, class F>
class TFollowerOf : public Base {
public:
    using TEvent = TX3DEventOf<F>;
    template <class... Defaults>
    TFollowerOf(const std::string& name, const std::string& baseUrl, const Defaults&... defaults)
        : Base(name, baseUrl),
          eventSet_destination(addFollowerEvent(new TEvent(this, "set_destination", true))),
          eventSet_value(addFollowerEvent(new TEvent(this, "set_value", true))),
          eventValue_changed(addFollowerEvent(new TEvent(this, "value_changed", false))),
          fdInitialDestination(addFollowerField(new F(this, false, "initialDestination", defaults...))),
          fdInitialValue(addFollowerField(new F(this, false, "initialValue", defaults...))) {}

    TEvent* const eventSet_destination;
    TEvent* const eventSet_value;
    TEvent* const eventValue_changed;
    F* const fdInitialDestination;
    F* const fdInitialValue;

private:
    TEvent* addFollowerEvent(TEvent* e) {
        this->addEvent(e);
        return e;
    }
    F* addFollowerField(F* f) {
        this->addField(f);
        return f;
    }
};

#define X3D_FOLLOWER_NODE(Class, TypeName, Base, Field) \
    class Class : public TFollowerOf<Base, Field> { \
        X3D_NODE_CLASS_AND_CONSTRUCTOR(Class) \
        X3D_NODE_TYPE(TypeName, false) \
    };

X3D_FOLLOWER_NODE(TColorDamperNode, "ColorDamper", TAbstractDamperNode, TSFColor)
X3D_FOLLOWER_NODE(TCoordinateDamperNode, "CoordinateDamper", TAbstractDamperNode, TMFVec3f)
X3D_FOLLOWER_NODE(TOrientationChaserNode, "OrientationChaser", TAbstractChaserNode, TSFRotation)
X3D_FOLLOWER_NODE(TOrientationDamperNode, "OrientationDamper", TAbstractDamperNode, TSFRotation)
X3D_FOLLOWER_NODE(TPositionChaserNode, "PositionChaser", TAbstractChaserNode, TSFVec3f)
X3D_FOLLOWER_NODE(TPositionChaser2DNode, "PositionChaser2D", TAbstractChaserNode, TSFVec2f)
X3D_FOLLOWER_NODE(TPositionDamperNode, "PositionDamper", TAbstractDamperNode, TSFVec3f)
X3D_FOLLOWER_NODE(TPositionDamper2DNode, "PositionDamper2D", TAbstractDamperNode, TSFVec2f)
X3D_FOLLOWER_NODE(TScalarChaserNode, "ScalarChaser", TAbstractChaserNode, TSFFloat)
X3D_FOLLOWER_NODE(TTexCoordDamper2DNode, "TexCoordDamper2D", TAbstractDamperNode, TMFVec2f)

#undef X3D_FOLLOWER_NODE

void registerFollowerNodes(TNodesManager& manager);

}  // namespace vorx
