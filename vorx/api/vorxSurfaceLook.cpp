#include "vorx/api/vorxSurfaceLook.h"

#include <algorithm>

#include "vorx/x3d/x3dNodesExtensions.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesShaders.h"
#include "vorx/x3d/x3dNodesTexturing.h"

namespace vorx {

namespace {

// The vertex stage lights four colours: the surface and its pen, each for the front and (with the
// normal turned round) for the back. The material's diffuse colour is swapped in before each one
// through qor_diffuseColor, which the diffuse plug of the appearance reads. The renderer compiles
// the fragment stage with QOR_FRONT_ONLY for triangles it knows to show their front, so that the
// back colours are neither lit nor carried to the pixels.
const char* const lookVertexSource = R"(/* Two-sided Gouraud shading: vertex */
uniform mat4 qor_ModelViewMatrix;
uniform mat4 qor_ProjectionMatrix;
uniform mat3 qor_NormalMatrix;
uniform float qor_MaterialDiffuseAlpha;
uniform float qor_MaterialShininess;
uniform vec3 qor_SceneColor;
uniform vec3 qor_backSceneColor;
uniform vec3 qor_scenePenColor;
uniform vec3 qor_backScenePenColor;
uniform vec4 qor_UnlitColor;
uniform vec4 qor_frontDiffuseColor;
uniform vec4 qor_backDiffuseColor;
uniform vec4 qor_frontDiffusePenColor;
uniform vec4 qor_backDiffusePenColor;

attribute vec4 qor_Vertex;
attribute vec3 qor_Normal;

varying vec4 qor_vertex_eye;
varying vec3 qor_normal_eye;
varying vec4 qor_frontColor;
varying vec4 qor_backColor;
varying vec4 qor_frontPenColor;
varying vec4 qor_backPenColor;

vec4 qor_diffuseColor;

/* Slot-declarations */

#ifdef COLOR_PER_VERTEX
attribute vec4 qor_ColorPerVertex;
#endif

void main(void)
{
  vec4 vertex_object = qor_Vertex;
  vec3 normal_object = qor_Normal;
  /* Slot: vertex_object_space_change (vertex_object, normal_object) */
  /* Slot: vertex_object_space (vertex_object, normal_object) */

  qor_vertex_eye = qor_ModelViewMatrix * vertex_object;
  qor_normal_eye = normalize(qor_NormalMatrix * normal_object);

  /* Slot: vertex_eye_space (qor_vertex_eye, qor_normal_eye) */

  vec3 back_normal_eye = -qor_normal_eye;
  qor_frontColor = vec4(qor_SceneColor, 1.0);
  qor_diffuseColor = qor_frontDiffuseColor;
  /* Slot: add_light_contribution (qor_frontColor, qor_vertex_eye, qor_normal_eye, qor_MaterialShininess, vec4(0.0)) */
  qor_backColor = vec4(qor_backSceneColor, 1.0);
  qor_diffuseColor = qor_backDiffuseColor;
  /* Slot: add_light_contribution (qor_backColor, qor_vertex_eye, back_normal_eye, qor_MaterialShininess, vec4(0.0)) */
  qor_frontPenColor = vec4(qor_scenePenColor, 1.0);
  qor_diffuseColor = qor_frontDiffusePenColor;
  /* Slot: add_light_contribution (qor_frontPenColor, qor_vertex_eye, qor_normal_eye, qor_MaterialShininess, vec4(0.0)) */
  qor_backPenColor = vec4(qor_backScenePenColor, 1.0);
  qor_diffuseColor = qor_backDiffusePenColor;
  /* Slot: add_light_contribution (qor_backPenColor, qor_vertex_eye, back_normal_eye, qor_MaterialShininess, vec4(0.0)) */

#ifdef COLOR_PER_VERTEX
  float alpha = qor_ColorPerVertex.a;
#else
  float alpha = qor_MaterialDiffuseAlpha;
#endif
  qor_frontColor = vec4(min(qor_frontColor.rgb, 1.0), alpha);
  qor_backColor = vec4(min(qor_backColor.rgb, 1.0), alpha);
  qor_frontPenColor = vec4(min(qor_frontPenColor.rgb, 1.0), alpha);
  qor_backPenColor = vec4(min(qor_backPenColor.rgb, 1.0), alpha);

  gl_Position = qor_ProjectionMatrix * qor_vertex_eye;
}
)";

const char* const lookFragmentSource = R"(#extension GL_OES_standard_derivatives : enable
#ifdef GL_ES
precision mediump float;
#endif
/* Two-sided Gouraud shading: fragment */
varying vec4 qor_frontColor;
varying vec4 qor_backColor;
varying vec4 qor_frontPenColor;
varying vec4 qor_backPenColor;

uniform float qor_uFreq;
uniform float qor_vFreq;
uniform float qor_penScale;

/* Slot-declarations */

void main(void)
{
  vec4 fragment_color;
  vec4 pen_color;
#ifdef QOR_FRONT_ONLY
  fragment_color = qor_frontColor;
  pen_color = qor_frontPenColor;
#else
  if (gl_FrontFacing) {
    fragment_color = qor_frontColor;
    pen_color = qor_frontPenColor;
  } else {
    fragment_color = qor_backColor;
    pen_color = qor_backPenColor;
  }
#endif
  /* Slot: texture_myApply (fragment_color, pen_color) */
  gl_FragColor = fragment_color;
  /* Slot: fragment_end (gl_FragColor) */
}
)";

// Lines at the multiples of 1 / frequency, read from the coordinates of the shader texture (its
// varying is declared with the texture code the renderer adds). The pen share falls off linearly
// over about one pixel's change of the coordinate on each side, so a line keeps its width on the
// screen at any frequency. The renderer compiles it with QOR_LINES_U_ONLY or QOR_LINES_V_ONLY for
// triangles that lie away from the other coordinate's lines.
//
// With x = coordinate × frequency and g its change per pixel, the share is
//   (1 + penScale) / 2 - (distance of x from the nearest whole number) / (2 |g|),
// clamped to [0, 1], and nothing where x does not change (a frequency of 0). Software rasterisers
// run this for every pixel they shade near a line, which is a third of a fine surface, so it is
// written in as few steps as the same shares allow: each uniform read once, no branch.
const char* const lookLinePlugSource = R"(float lineShare(float x, float penHalf)
{
  float gx = dFdx(x);
  float gy = dFdy(x);
  float g2 = gx * gx + gy * gy;
  float share = penHalf - abs(x - floor(x + 0.5)) * 0.5 / sqrt(g2);
  return g2 > 0.0 ? share : 0.0;
}

void Plug_texture_myApply(inout vec4 fragment_color, const in vec4 pen_color)
{
  float penHalf = 0.5 * qor_penScale + 0.5;
#if defined(QOR_LINES_U_ONLY)
  float share = lineShare(qor_TexCoord0.s * qor_uFreq, penHalf);
#elif defined(QOR_LINES_V_ONLY)
  float share = lineShare(qor_TexCoord0.t * qor_vFreq, penHalf);
#else
  float share = max(lineShare(qor_TexCoord0.s * qor_uFreq, penHalf),
                    lineShare(qor_TexCoord0.t * qor_vFreq, penHalf));
#endif
  share = clamp(share, 0.0, 1.0);
  share = share * share * (3.0 - 2.0 * share);
  // Both colours carry the same alpha.
  fragment_color.rgb = mix(fragment_color.rgb, pen_color.rgb, share);
}
)";

const char* const lookDiffusePlugSource = R"(void Plug_material_light_diffuseSrc(inout vec4 diffuse, const in vec4 light_source_diffuse)
{
  diffuse = light_source_diffuse * qor_diffuseColor;
}
)";

TVector3Single lookRgb(const float* c) { return {c[0], c[1], c[2]}; }
TVector4Single lookOpaque(const float* c) { return {c[0], c[1], c[2], 1.0f}; }

// What the material adds without any light: its emissive colour and a share of c by its ambient
// intensity.
TVector3Single lookSceneColor(const TMaterialNode& material, const float* c) {
    const TVector3Single e = material.fdEmissiveColor->value();
    const float a = material.fdAmbientIntensity->value();
    return {e[0] + 0.2f * (c[0] * a), e[1] + 0.2f * (c[1] * a), e[2] + 0.2f * (c[2] * a)};
}

void lookAddVec3(TComposedShaderNode* shader, const char* name, const TVector3Single& value) {
    shader->addInterfaceDeclarationFor(new TSFVec3f(shader, true, name, value));
}
void lookAddVec4(TComposedShaderNode* shader, const char* name, const TVector4Single& value) {
    shader->addInterfaceDeclarationFor(new TSFVec4f(shader, true, name, value));
}
void lookAddFloat(TComposedShaderNode* shader, const char* name, float value) {
    shader->addInterfaceDeclarationFor(new TSFFloat(shader, true, name, value));
}

TEffectNode* lookEffect(const std::string& baseUrl, int32_t partType, const std::string& source) {
    auto* effect = new TEffectNode("", baseUrl);
    auto* part = new TEffectPartNode("", baseUrl);
    part->fdType->setValue(part->fdType->enumNames().strings(partType));
    part->setContents(source);
    effect->fdParts->add(part);
    return effect;
}

TMaterialNode* newMaterialOn(TAbstractShapeNode* shape) {
    auto* appearance = new TAppearanceNode("", shape->baseUrl);
    auto* material = new TMaterialNode("", shape->baseUrl);
    appearance->fdMaterial->setValue(material);
    shape->fdAppearance->setValue(appearance);
    return material;
}

}  // namespace

const std::string& twoSidedGouraudVertexSource() {
    static const std::string s = lookVertexSource;
    return s;
}
const std::string& twoSidedGouraudFragmentSource() {
    static const std::string s = lookFragmentSource;
    return s;
}
const std::string& surfaceLinePlugSource() {
    static const std::string s = lookLinePlugSource;
    return s;
}
const std::string& surfaceDiffusePlugSource() {
    static const std::string s = lookDiffusePlugSource;
    return s;
}

TSurfaceLook defaultLook(int32_t kind, bool withLines) {
    TSurfaceLook look{};
    const float front1[4] = {1, 0.2f, 0.2f, 1}, back1[4] = {0.6f, 0.6f, 0.6f, 1};
    const float front0[4] = {0.2f, 1, 0.2f, 1}, back0[4] = {0.2f, 0.2f, 1, 1};
    for (int i = 0; i < 4; ++i) {
        look.frontColor[i] = kind == 1 ? front1[i] : front0[i];
        look.backColor[i] = kind == 1 ? back1[i] : back0[i];
        look.frontPenColor[i] = withLines ? (i == 3 ? 1 : look.frontColor[i] * 0.5f) : 0;
        look.backPenColor[i] = withLines ? (i == 3 ? 1 : look.backColor[i] * 0.5f) : 0;
    }
    look.uFreq = look.vFreq = withLines ? 4.0f : 0.0f;
    look.penScale = 0.4f;
    return look;
}

void applyLook(TAbstractShapeNode* shape, const TSurfaceLook& look) {
    const bool lines = look.uFreq > 0 || look.vFreq > 0;
    const std::string& baseUrl = shape->baseUrl;

    TMaterialNode* material = newMaterialOn(shape);
    material->fdDiffuseColor->setValue(lookRgb(look.frontColor));
    auto* appearance = static_cast<TAppearanceNode*>(shape->fdAppearance->value());
    if (lines) {
        auto* texture = new TShaderTextureNode("", baseUrl);
        texture->fdEffects->add(lookEffect(baseUrl, stFragment, lookLinePlugSource));
        appearance->fdTexture->setValue(texture);
    }

    auto* shader = new TComposedShaderNode("", baseUrl);
    shader->fdLanguage->setValue("GLSL");
    lookAddVec3(shader, "qor_backSceneColor", lookSceneColor(*material, look.backColor));
    if (lines) {
        lookAddVec3(shader, "qor_scenePenColor", lookSceneColor(*material, look.frontPenColor));
        lookAddVec3(shader, "qor_backScenePenColor", lookSceneColor(*material, look.backPenColor));
    }
    lookAddVec4(shader, "qor_frontDiffuseColor", lookOpaque(look.frontColor));
    lookAddVec4(shader, "qor_backDiffuseColor", lookOpaque(look.backColor));
    if (lines) {
        lookAddVec4(shader, "qor_frontDiffusePenColor", lookOpaque(look.frontPenColor));
        lookAddVec4(shader, "qor_backDiffusePenColor", lookOpaque(look.backPenColor));
        // A frequency below 0 draws no lines, as one of 0.
        lookAddFloat(shader, "qor_uFreq", std::max(look.uFreq, 0.0f));
        lookAddFloat(shader, "qor_vFreq", std::max(look.vFreq, 0.0f));
        lookAddFloat(shader, "qor_penScale", look.penScale);
    }
    for (auto [type, source] : {std::pair{stVertex, lookVertexSource}, std::pair{stFragment, lookFragmentSource}}) {
        auto* part = new TShaderPartNode("", baseUrl);
        part->fdType->setValue(part->fdType->enumNames().strings(type));
        part->setContents(source);
        shader->fdParts->add(part);
    }
    appearance->fdShaders->add(shader);
    appearance->fdEffects->add(lookEffect(baseUrl, stVertex, lookDiffusePlugSource));
}

void setUnlitColor(TAbstractShapeNode* shape, const TVector3Single& colour) {
    TMaterialNode* material = newMaterialOn(shape);
    material->fdAmbientIntensity->setValue(0);
    material->fdDiffuseColor->setValue({0, 0, 0});
    material->fdSpecularColor->setValue({0, 0, 0});
    material->fdEmissiveColor->setValue(colour);
}

void setDiffuseColor(TAbstractShapeNode* shape, const TVector3Single& colour) {
    newMaterialOn(shape)->fdDiffuseColor->setValue(colour);
}

void setDefaultMaterial(TAbstractShapeNode* shape, int32_t kind) {
    setDiffuseColor(shape, kind == 1 ? TVector3Single{0.4f, 0.4f, 0.8f} : TVector3Single{0, 0, 0});
}

}  // namespace vorx
