#include "vorx/scene/gl/qorShapeGLSLProgram.h"

#include <algorithm>

#include "vorx/base/qorLog.h"
#include "vorx/base/qorValueLists.h"
#include "vorx/base/qorVectorLists.h"
#include "vorx/x3d/X3DFieldsMulti.h"
#include "vorx/x3d/X3DFieldsSingle.h"
#include "vorx/x3d/x3dNodeFields.h"
#include "vorx/x3d/x3dNodes.h"
#include "vorx/x3d/x3dPrototypes.h"

namespace vorx {

void TShapeGLSLProgram::link() {
    TGLSLProgram::link();
    auto uniform = [this](const char* name) { return locateUniform(name, TUniformMissing::umIgnore); };
    uniformModelViewMatrix = uniform("qor_ModelViewMatrix");
    uniformProjectionMatrix = uniform("qor_ProjectionMatrix");
    uniformNormalMatrix = uniform("qor_NormalMatrix");
    uniformMaterialDiffuseAlpha = uniform("qor_MaterialDiffuseAlpha");
    uniformMaterialShininess = uniform("qor_MaterialShininess");
    uniformSceneColor = uniform("qor_SceneColor");
    uniformUnlitColor = uniform("qor_UnlitColor");
    attributeVertex = locateAttributeOptional("qor_Vertex");
    attributeNormal = locateAttributeOptional("qor_Normal");
    attributeColorPerVertex = locateAttributeOptional("qor_ColorPerVertex");
    attributeFogCoord = locateAttributeOptional("qor_FogCoord");
}

TFieldObservingGLSLProgram::~TFieldObservingGLSLProgram() {
    for (TX3DEvent* event : observedEvents)
        event->removeNotification(eventReceive<&TFieldObservingGLSLProgram::onFieldEvent>(this));
}

void TFieldObservingGLSLProgram::bindNodeFields(const std::vector<TX3DNode*>& nodes, bool enable) {
    for (TX3DNode* node : nodes) {
        if (!node || !node->interfaceDeclarations()) continue;
        const TX3DInterfaceDeclarationList& declarations = *node->interfaceDeclarations();
        for (int32_t i = 0; i < declarations.count(); ++i) {
            const TX3DInterfaceDeclaration* declaration = declarations.items(i);
            TX3DField* field = declaration->field();
            if (dynamic_cast<TSFNode*>(field) || dynamic_cast<TMFNode*>(field)) {
                nodeFields.push_back(field);
                continue;
            }
            if (field) {
                try {
                    setUniformFromField(field->name(), field, enable);
                } catch (const EGLSLUniformInvalid& e) {
                    writelnWarning("X3d", e.what());
                }
            }
            TX3DEvent* event = nullptr;
            if (field && field->exposed())
                event = field->eventOut();
            else if (TX3DEvent* own = declaration->event(); own && !own->inEvent())
                event = own;
            if (event) {
                event->addNotification(eventReceive<&TFieldObservingGLSLProgram::onFieldEvent>(this));
                observedEvents.push_back(event);
            }
        }
    }
}

namespace {

template <class List, class Items, class Convert>
void setFieldListUniform(TGLSLProgram& program, const std::string& name, const Items& items, Convert convert) {
    List list;
    for (int32_t i = 0; i < items.count(); ++i) list.add(convert(items.list()[i]));
    program.setUniform(name, list, true);
}

template <class List, class Items>
void setFieldListUniform(TGLSLProgram& program, const std::string& name, const Items& items) {
    setFieldListUniform<List>(program, name, items, [](const auto& v) { return v; });
}

TVector4Single colorWithAlphaOne(const TVector3Single& c) { return {c[0], c[1], c[2], 1}; }

}  // namespace

void TFieldObservingGLSLProgram::setUniformFromField(const std::string& name, const TX3DField* field, bool enable) {
    if (enable) useProgram();
    struct Unuse {
        bool on;
        ~Unuse() {
            if (on) TGLSLProgram::unuseProgram();
        }
    } unuse{enable};

    auto set = [&](const auto& value) { setUniform(name, value, true); };
    // Derived classes first where they share a base (SFColor is an SFVec3f, MFColor an MFVec3f).
    if (auto* f = dynamic_cast<const TSFBool*>(field)) return set(f->value());
    if (auto* f = dynamic_cast<const TSFLong*>(field)) return set(f->value());
    if (auto* f = dynamic_cast<const TSFVec2f*>(field)) return set(f->value());
    if (auto* f = dynamic_cast<const TSFColor*>(field)) return set(colorWithAlphaOne(f->value()));
    if (auto* f = dynamic_cast<const TSFVec3f*>(field)) return set(f->value());
    if (auto* f = dynamic_cast<const TSFVec4f*>(field)) return set(f->value());
    if (auto* f = dynamic_cast<const TSFRotation*>(field)) return set(f->valueAsVector4());
    if (auto* f = dynamic_cast<const TSFMatrix3f*>(field)) return set(f->value());
    if (auto* f = dynamic_cast<const TSFMatrix4f*>(field)) return set(f->value());
    if (auto* f = dynamic_cast<const TSFFloat*>(field)) return set(f->value());
    if (auto* f = dynamic_cast<const TSFDouble*>(field)) return set(float(f->value()));
    if (auto* f = dynamic_cast<const TSFVec2d*>(field)) return set(vector2DoubleToSingle(f->value()));
    if (auto* f = dynamic_cast<const TSFVec3d*>(field)) return set(vector3DoubleToSingle(f->value()));
    if (auto* f = dynamic_cast<const TSFVec4d*>(field)) return set(vector4DoubleToSingle(f->value()));
    if (auto* f = dynamic_cast<const TSFMatrix3d*>(field)) return set(matrix3DoubleToSingle(f->value()));
    if (auto* f = dynamic_cast<const TSFMatrix4d*>(field)) return set(matrix4DoubleToSingle(f->value()));
    if (auto* f = dynamic_cast<const TMFBool*>(field)) return setFieldListUniform<TBooleanList>(*this, name, f->items());
    if (auto* f = dynamic_cast<const TMFLong*>(field)) return setFieldListUniform<TLongIntList>(*this, name, f->items());
    if (auto* f = dynamic_cast<const TMFVec2f*>(field)) return setFieldListUniform<TVector2SingleList>(*this, name, f->items());
    if (auto* f = dynamic_cast<const TMFColor*>(field))
        return setFieldListUniform<TVector4SingleList>(*this, name, f->items(), colorWithAlphaOne);
    if (auto* f = dynamic_cast<const TMFVec3f*>(field)) return setFieldListUniform<TVector3SingleList>(*this, name, f->items());
    if (auto* f = dynamic_cast<const TMFVec4f*>(field)) return setFieldListUniform<TVector4SingleList>(*this, name, f->items());
    if (auto* f = dynamic_cast<const TMFRotation*>(field))
        return setFieldListUniform<TVector4SingleList>(*this, name, f->items());
    if (auto* f = dynamic_cast<const TMFMatrix3f*>(field))
        return setFieldListUniform<TMatrix3SingleList>(*this, name, f->items());
    if (auto* f = dynamic_cast<const TMFMatrix4f*>(field))
        return setFieldListUniform<TMatrix4SingleList>(*this, name, f->items());
    if (auto* f = dynamic_cast<const TMFFloat*>(field)) return setFieldListUniform<TSingleList>(*this, name, f->items());
    if (auto* f = dynamic_cast<const TMFDouble*>(field))
        return setFieldListUniform<TSingleList>(*this, name, f->items(), [](double d) { return float(d); });
    if (auto* f = dynamic_cast<const TMFVec2d*>(field))
        return setFieldListUniform<TVector2SingleList>(*this, name, f->items(), vector2DoubleToSingle);
    if (auto* f = dynamic_cast<const TMFVec3d*>(field))
        return setFieldListUniform<TVector3SingleList>(*this, name, f->items(), vector3DoubleToSingle);
    if (auto* f = dynamic_cast<const TMFVec4d*>(field))
        return setFieldListUniform<TVector4SingleList>(*this, name, f->items(), vector4DoubleToSingle);
    if (auto* f = dynamic_cast<const TMFMatrix3d*>(field))
        return setFieldListUniform<TMatrix3SingleList>(*this, name, f->items(), matrix3DoubleToSingle);
    if (auto* f = dynamic_cast<const TMFMatrix4d*>(field))
        return setFieldListUniform<TMatrix4SingleList>(*this, name, f->items(), matrix4DoubleToSingle);
    writelnWarning("X3d", "Unsupported: SetUniform(" + std::string(field->x3dType()) + ")");
}

void TFieldObservingGLSLProgram::onFieldEvent(TX3DEvent* event, TX3DField* value, const TX3DTime&) {
    const std::string& name = event->parentExposedField ? event->parentExposedField->name() : event->name();
    try {
        setUniformFromField(name, value, true);
    } catch (const EGLSLUniformInvalid& e) {
        writelnWarning("X3d", e.what());
        // Reported once: the uniform will not appear later.
        event->removeNotification(eventReceive<&TFieldObservingGLSLProgram::onFieldEvent>(this));
        observedEvents.erase(std::remove(observedEvents.begin(), observedEvents.end(), event), observedEvents.end());
        return;
    }
    if (TX3DNode* node = event->parentNode(); node && node->scene) node->scene->visibleChangeHere(false, true);
}

}  // namespace vorx
