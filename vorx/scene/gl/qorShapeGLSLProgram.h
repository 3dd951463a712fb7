// The programs shapes are drawn with. A shape program looks up the standard uniforms and vertex
// attributes of the generated code once after linking, so drawing needs no name lookups. A
// field-observing program also turns the user fields of shader and effect nodes into uniforms of
// the same names, and sets them again whenever such a field changes through an event.
#pragma once

#include <string>
#include <vector>

#include "vorx/scene/gl/qorGLSLProgram.h"

namespace vorx {

class TX3DNode;
class TX3DField;
class TX3DEvent;
struct TX3DTime;

class TShapeGLSLProgram : public TGLSLProgram {
public:
    void link() override;

    TGLSLUniform uniformModelViewMatrix;
    TGLSLUniform uniformProjectionMatrix;
    TGLSLUniform uniformNormalMatrix;
    TGLSLUniform uniformMaterialDiffuseAlpha;
    TGLSLUniform uniformMaterialShininess;
    TGLSLUniform uniformSceneColor;
    TGLSLUniform uniformUnlitColor;
    TGLSLAttribute attributeVertex;
    TGLSLAttribute attributeNormal;
    TGLSLAttribute attributeColorPerVertex;
    TGLSLAttribute attributeFogCoord;
};

class TFieldObservingGLSLProgram : public TShapeGLSLProgram {
public:
    TFieldObservingGLSLProgram() = default;
    // Stops observing every event first.
    ~TFieldObservingGLSLProgram() override;

    // Every user field or event of the nodes, in declaration order: SFNode and MFNode fields are
    // kept in nodeFields, the others set as uniforms and observed. enable makes the program active
    // around each uniform call.
    void bindNodeFields(const std::vector<TX3DNode*>& nodes, bool enable);
    // Sets uniform name from the field's value; a missing uniform raises EGLSLUniformInvalid.
    void setUniformFromField(const std::string& name, const TX3DField* field, bool enable);

    std::vector<TX3DEvent*> observedEvents;
    std::vector<TX3DField*> nodeFields;

private:
    void onFieldEvent(TX3DEvent* event, TX3DField* value, const TX3DTime& time);
};

}  // namespace vorx
