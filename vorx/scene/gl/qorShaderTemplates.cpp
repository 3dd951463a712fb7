// The four template texts of the generated shaders. GLSL ES 1.00: no #version line, the fragment
// templates give the default float precision.
#include <string>

#include "vorx/scene/gl/qorShader.h"

namespace vorx {

namespace {

const char* const shaderCommonVertexHead = R"(uniform mat4 qor_ModelViewMatrix;
uniform mat4 qor_ProjectionMatrix;
uniform mat3 qor_NormalMatrix;

attribute vec4 qor_Vertex;
attribute vec3 qor_Normal;

varying vec4 qor_vertex_eye;
varying vec3 qor_normal_eye;
)";

const char* const shaderCommonVertexStart = R"(void main(void)
{
  vec4 vertex_object = qor_Vertex;
  vec3 normal_object = qor_Normal;
  /* Slot: vertex_object_space_change (vertex_object, normal_object) */
  /* Slot: vertex_object_space (vertex_object, normal_object) */

  qor_vertex_eye = qor_ModelViewMatrix * vertex_object;
  qor_normal_eye = normalize(qor_NormalMatrix * normal_object);

  /* Slot: vertex_eye_space (qor_vertex_eye, qor_normal_eye) */
)";

// After the marker, so that the defines put in there reach it.
const char* const shaderColorPerVertexAttribute = R"(#ifdef COLOR_PER_VERTEX
attribute vec4 qor_ColorPerVertex;
#endif
)";
const char* const shaderColorPerVertexVarying = R"(#ifdef COLOR_PER_VERTEX
varying vec4 qor_ColorPerVertexFragment;
#endif
)";

const char* const shaderMaterialUniforms = R"(uniform float qor_MaterialDiffuseAlpha;
uniform float qor_MaterialShininess;
uniform vec3 qor_SceneColor;
uniform vec4 qor_UnlitColor;
)";

const char* const shaderFragmentHead = R"(#ifdef GL_ES
precision mediump float;
#endif

)";

const char* const shaderCoordShift = R"(
vec2 texture_coord_shifted(in vec2 tex_coord)
{
#ifdef HAS_TEXTURE_COORD_SHIFT
  /* Slot: texture_coord_shift (tex_coord) */
#endif
  return tex_coord;
}
)";

// The lit or unlit colour; COLOR stands for the variable, NORMAL for the normal, PER_VERTEX for
// the colour per vertex.
std::string shaderColorCode(const std::string& color, const std::string& normal, const std::string& perVertex) {
    std::string t;
    t += "#ifdef LIT\n";
    t += "  " + color + " = vec4(qor_SceneColor, 1.0);\n";
    t += "#ifdef COLOR_PER_VERTEX\n";
    t += "  /* Slot: add_light_contribution (" + color + ", qor_vertex_eye, " + normal +
         ", qor_MaterialShininess, " + perVertex + ") */\n";
    t += "  " + color + ".a = " + perVertex + ".a;\n";
    t += "#else\n";
    t += "  /* Slot: add_light_contribution (" + color + ", qor_vertex_eye, " + normal +
         ", qor_MaterialShininess, vec4(0.0)) */\n";
    t += "  " + color + ".a = qor_MaterialDiffuseAlpha;\n";
    t += "#endif\n";
    t += "  " + color + ".rgb = min(" + color + ".rgb, 1.0);\n";
    t += "#else\n";
    t += "  " + color + " = qor_UnlitColor;\n";
    t += "#ifdef COLOR_PER_VERTEX\n";
    t += "  " + color + " *= " + perVertex + ";\n";
    t += "#endif\n";
    t += "#endif\n";
    return t;
}

std::string makeGouraudVertex() {
    std::string t = "/* Gouraud shading: vertex */\n";
    t += shaderCommonVertexHead;
    t += shaderMaterialUniforms;
    t += "varying vec4 qor_Color;\n\n";
    t += shaderDeclarationsMarker;
    t += "\n";
    t += shaderColorPerVertexAttribute;
    t += "\n";
    t += shaderCommonVertexStart;
    t += "\n";
    t += shaderColorCode("qor_Color", "qor_normal_eye", "qor_ColorPerVertex");
    t += "\n  /* Slot: lighting_apply (qor_Color, qor_vertex_eye, qor_normal_eye) */\n\n";
    t += "  gl_Position = qor_ProjectionMatrix * qor_vertex_eye;\n}\n";
    return t;
}

std::string makeGouraudFragment() {
    std::string t = shaderFragmentHead;
    t += "/* Gouraud shading: fragment */\n";
    t += "varying vec4 qor_Color;\n\n";
    t += shaderDeclarationsMarker;
    t += "\n";
    t += shaderCoordShift;
    t += R"(
void main(void)
{
  vec4 fragment_color = qor_Color;
  vec3 normal_eye_fragment = vec3(0.0);
  /* Slot: texture_apply (fragment_color, normal_eye_fragment) */
  gl_FragColor = fragment_color;
  /* Slot: fragment_end (gl_FragColor) */
}
)";
    return t;
}

std::string makePhongVertex() {
    std::string t = "/* Phong shading: vertex */\n";
    t += shaderCommonVertexHead;
    t += "\n";
    t += shaderDeclarationsMarker;
    t += "\n";
    t += shaderColorPerVertexAttribute;
    t += shaderColorPerVertexVarying;
    t += "\n";
    t += shaderCommonVertexStart;
    t += R"(
#ifdef COLOR_PER_VERTEX
  qor_ColorPerVertexFragment = qor_ColorPerVertex;
#endif
  gl_Position = qor_ProjectionMatrix * qor_vertex_eye;
}
)";
    return t;
}

std::string makePhongFragment() {
    std::string t = shaderFragmentHead;
    t += "/* Phong shading: fragment */\n";
    t += shaderMaterialUniforms;
    t += "varying vec4 qor_vertex_eye;\nvarying vec3 qor_normal_eye;\n";
    t += "\n";
    t += shaderDeclarationsMarker;
    t += "\n";
    t += shaderColorPerVertexVarying;
    t += shaderCoordShift;
    t += R"(
void main(void)
{
  vec3 normal_eye_fragment = normalize(qor_normal_eye);
  if (!gl_FrontFacing)
    normal_eye_fragment = -normal_eye_fragment;
  /* Slot: fragment_eye_space (qor_vertex_eye, normal_eye_fragment) */

  vec4 fragment_color;
)";
    t += shaderColorCode("fragment_color", "normal_eye_fragment", "qor_ColorPerVertexFragment");
    t += R"(
  /* Slot: lighting_apply (fragment_color, qor_vertex_eye, normal_eye_fragment) */
  /* Slot: texture_apply (fragment_color, normal_eye_fragment) */
  gl_FragColor = fragment_color;
  /* Slot: fragment_end (gl_FragColor) */
}
)";
    return t;
}

}  // namespace

const std::string& gouraudVertexTemplate() {
    static const std::string t = makeGouraudVertex();
    return t;
}
const std::string& gouraudFragmentTemplate() {
    static const std::string t = makeGouraudFragment();
    return t;
}
const std::string& phongVertexTemplate() {
    static const std::string t = makePhongVertex();
    return t;
}
const std::string& phongFragmentTemplate() {
    static const std::string t = makePhongFragment();
    return t;
}

}  // namespace vorx
