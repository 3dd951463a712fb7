// What the geometry node classes share in declaring their fields: every geometry field tells the
// scene that the geometry changed, and an input event "set_" + field assigns the value it
// receives to that field.
#pragma once

#include <initializer_list>
#include <string>

#include "vorx/x3d/x3dNodesCore.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"

namespace vorx {

// The event "set_" + field's name, whose one handler assigns the value received to the field and
// reports the change.
template <class E>
E* newSetFieldEvent(TX3DNode* node, TX3DField* field) {
    auto* event = new E(node, "set_" + field->name(), true);
    event->addNotification(TX3DEventReceive{[](void* self, TX3DEvent*, TX3DField* value, const TX3DTime&) {
                                                auto* target = static_cast<TX3DField*>(self);
                                                target->assignValue(value);
                                                target->changed();
                                            },
                                            field});
    return event;
}

// The same for a field made on first use: the event leaves it unmade until a value arrives.
template <class E, class F>
E* newSetFieldEvent(TX3DNode* node, const TX3DLazyField<F>& field) {
    auto* event = new E(node, "set_" + field.madeOrDefault()->name(), true);
    event->addNotification(TX3DEventReceive{[](void* self, TX3DEvent*, TX3DField* value, const TX3DTime&) {
                                                TX3DField* target = static_cast<const TX3DLazyField<F>*>(self)->get();
                                                target->assignValue(value);
                                                target->changed();
                                            },
                                            const_cast<TX3DLazyField<F>*>(&field)});
    return event;
}

// The depths of the FogCoordinate node a geometry's fogCoord field holds, or null.
inline TMFFloat* fogCoordDepths(const TSFNode* fogCoordField) {
    auto* node = dynamic_cast<TFogCoordinateNode*>(fogCoordField->value());
    return node ? node->fdDepth : nullptr;
}

// Hands a geometry's attribute nodes, then the nodes of its single node fields, to the handler; the
// first answer that is not null ends the walk and is returned.
inline void* enumerateGeometryNodes(TX3DNode* geometry, const TEnumerateChildrenFunction& handler, TMFNode* attrib,
                                    std::initializer_list<TSFNode*> fields) {
    for (int32_t i = 0; i < attrib->count(); ++i)
        if (void* r = handler(geometry, attrib->item(i))) return r;
    for (TSFNode* field : fields)
        if (field->value())
            if (void* r = handler(geometry, field->value())) return r;
    return nullptr;
}

// A geometry whose node fields start with attrib, color, coord and fogCoord, in that order (the
// point and line sets and the polylines of plots), and what it answers from them.
template <class Base>
class TPointLineFields : public Base {
public:
    TPointLineFields(const std::string& name, const std::string& baseUrl)
        : Base(name, baseUrl),
          fdAttrib(this->addFieldWith(new TMFNode(this, true, "attrib", {nodeClassOf<TAbstractVertexAttributeNode>()}),
                                      {xcGeometry})),
          fdColor(this->addFieldWith(new TSFNode(this, true, "color", {nodeClassOf<TAbstractColorNode>()}),
                                     {xcGeometry})),
          fdCoord(this->addFieldWith(new TSFNode(this, true, "coord", {nodeClassOf<TAbstractCoordinateNode>()}),
                                     {xcGeometry})),
          fdFogCoord(this->addFieldWith(new TSFNode(this, true, "fogCoord", {nodeClassOf<TFogCoordinateNode>()}),
                                        {xcGeometry})) {}

    TMFNode* const fdAttrib;
    TSFNode* const fdColor;
    TSFNode* const fdCoord;
    TSFNode* const fdFogCoord;

    TMFFloat* fogCoord() const override { return fogCoordDepths(fdFogCoord); }
    TMFNode* attribField() const override { return fdAttrib; }
    TSFNode* colorField() const override { return fdColor; }
    // attrib, then color, coord and fogCoord.
    void* directEnumerateActive(const TEnumerateChildrenFunction& handler) override {
        return enumerateGeometryNodes(this, handler, fdAttrib, {fdColor, fdCoord, fdFogCoord});
    }
};

}  // namespace vorx
