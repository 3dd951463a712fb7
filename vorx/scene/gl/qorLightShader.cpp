// The light function of the generated shaders: one copy per light that reaches a shape, its
// features switched by defines, fed by uniforms that carry the light's number.
#include <cmath>

#include "vorx/base/qorFormat.h"
#include "vorx/scene/gl/qorShader.h"
#include "vorx/x3d/x3dNodesLighting.h"
#include "vorx/x3d/x3dTraverse.h"

namespace vorx {

namespace {

struct TLightDefineInfo {
    const char* name;
    int32_t prime;
};
constexpr TLightDefineInfo lightDefineInfo[] = {
    {"LIGHT_TYPE_POSITIONAL", 107}, {"LIGHT_TYPE_SPOT", 109},    {"LIGHT_HAS_ATTENUATION", 113},
    {"LIGHT_HAS_RADIUS", 127},      {"LIGHT_HAS_AMBIENT", 131},  {"LIGHT_HAS_SPECULAR", 137},
    {"LIGHT_HAS_BEAM_WIDTH", 139},  {"LIGHT_HAS_SPOT_EXPONENT", 149},
};

// <Light> stands for the light's number.
const char* const lightTemplate = R"(
uniform vec3 qor_LightSource<Light>Position;
#ifdef LIGHT_TYPE_SPOT
uniform vec3 qor_LightSource<Light>SpotDirection;
uniform float qor_LightSource<Light>SpotCosCutoff;
#ifdef LIGHT_HAS_BEAM_WIDTH
uniform float qor_LightSource<Light>SpotCutoff;
uniform float qor_LightSource<Light>BeamWidth;
#endif
#ifdef LIGHT_HAS_SPOT_EXPONENT
uniform float qor_LightSource<Light>SpotExponent;
#endif
#endif
#ifdef LIGHT_HAS_AMBIENT
uniform vec4 qor_SideLightProduct<Light>Ambient;
#endif
uniform vec4 qor_LightSource<Light>Diffuse;
#ifndef COLOR_PER_VERTEX
uniform vec4 qor_SideLightProduct<Light>Diffuse;
#endif
#ifdef LIGHT_HAS_SPECULAR
uniform vec4 qor_SideLightProduct<Light>Specular;
#endif
#ifdef LIGHT_HAS_ATTENUATION
uniform vec3 qor_LightSource<Light>Attenuation;
#endif
#ifdef LIGHT_HAS_RADIUS
uniform float qor_LightSource<Light>Radius;
#endif

void Plug_add_light_contribution(inout vec4 color, const in vec4 vertex_eye, const in vec3 normal_eye,
  in float material_shininess, in vec4 color_per_vertex)
{
#ifdef LIGHT_TYPE_POSITIONAL
  vec3 light_dir = qor_LightSource<Light>Position - vec3(vertex_eye);
  float distance_to_light = length(light_dir);
  light_dir /= distance_to_light;
#else
  vec3 light_dir = normalize(qor_LightSource<Light>Position);
#endif

#ifdef LIGHT_TYPE_SPOT
  float spot_cos = dot(normalize(qor_LightSource<Light>SpotDirection), -light_dir);
  if (spot_cos < qor_LightSource<Light>SpotCosCutoff)
    return;
#endif

  float scale = 1.0;
  /* Slot: light_scale (scale, normal_eye, light_dir) */

#ifdef LIGHT_TYPE_SPOT
#ifdef LIGHT_HAS_BEAM_WIDTH
  scale *= clamp((acos(spot_cos) - qor_LightSource<Light>SpotCutoff) /
                 (qor_LightSource<Light>BeamWidth - qor_LightSource<Light>SpotCutoff), 0.0, 1.0);
#endif
#ifdef LIGHT_HAS_SPOT_EXPONENT
  scale *= pow(spot_cos, qor_LightSource<Light>SpotExponent);
#endif
#endif

#ifdef LIGHT_HAS_ATTENUATION
  scale /= max(1.0, qor_LightSource<Light>Attenuation.x +
                    qor_LightSource<Light>Attenuation.y * distance_to_light +
                    qor_LightSource<Light>Attenuation.z * distance_to_light * distance_to_light);
#endif
#ifdef LIGHT_HAS_RADIUS
  if (distance_to_light >= qor_LightSource<Light>Radius)
    scale = 0.0;
#endif

#ifdef LIGHT_HAS_AMBIENT
  vec4 light_color = qor_SideLightProduct<Light>Ambient;
  /* Slot: material_light_ambient (light_color) */
#else
  vec4 light_color = vec4(0.0);
#endif

#ifdef COLOR_PER_VERTEX
  vec4 diffuse = qor_LightSource<Light>Diffuse * color_per_vertex;
#else
  vec4 diffuse = qor_SideLightProduct<Light>Diffuse;
#endif
  /* Slot: material_light_diffuseSrc (diffuse, qor_LightSource<Light>Diffuse) */
  /* Slot: material_light_diffuse (diffuse, vertex_eye, normal_eye) */
  float diffuse_factor = max(dot(normal_eye, light_dir), 0.0);
  light_color += diffuse * diffuse_factor;

#ifdef LIGHT_HAS_SPECULAR
  vec3 halfway = normalize(light_dir - normalize(vec3(vertex_eye)));
  if (diffuse_factor != 0.0) {
    vec4 specular_color = qor_SideLightProduct<Light>Specular;
    /* Slot: material_light_specular (specular_color) */
    /* Slot: material_shininess (material_shininess) */
    light_color += specular_color * pow(max(dot(halfway, normal_eye), 0.0), material_shininess);
  }
#endif

  color += light_color * scale;
}

#undef LIGHT_TYPE_POSITIONAL
#undef LIGHT_TYPE_SPOT
#undef LIGHT_HAS_ATTENUATION
#undef LIGHT_HAS_RADIUS
#undef LIGHT_HAS_AMBIENT
#undef LIGHT_HAS_SPECULAR
#undef LIGHT_HAS_BEAM_WIDTH
#undef LIGHT_HAS_SPOT_EXPONENT
)";

std::string lightUniformName(const char* pattern, int32_t number) { return format(pattern, {int64_t(number)}); }

bool specularUsed(const TVector4Single& specular) { return specular[0] != 0 || specular[1] != 0 || specular[2] != 0; }

TVector4Single lightProduct(const TVector4Single& a, const TVector4Single& b) {
    return {a[0] * b[0], a[1] * b[1], a[2] * b[2], a[3] * b[3]};
}

TVector3Single directionToEye(const TMatrix4Single& m, const TVector3Single& d) {
    return {m[0][0] * d[0] + m[1][0] * d[1] + m[2][0] * d[2], m[0][1] * d[0] + m[1][1] * d[1] + m[2][1] * d[2],
            m[0][2] * d[0] + m[1][2] * d[1] + m[2][2] * d[2]};
}

}  // namespace

TLightShader::TLightShader() = default;
TLightShader::~TLightShader() = default;

void TLightShader::addDefine(TLightDefine define) {
    defines.push_back(define);
    // The position counts, so the same light set in another order hashes apart.
    const int64_t position = number;
    shader->hash_.addInteger((position + 1) * lightDefineInfo[define].prime);
}

void TLightShader::prepareHash() {
    defines.clear();
    beamWidthUniform.clear();
    radiusUniform.clear();
    shader->hash_.addInteger(101);
    if (auto* positional = dynamic_cast<TAbstractPositionalLightNode*>(node); positional && positional->isPositional()) {
        addDefine(ldTypePosiional);
        if (auto* spot = dynamic_cast<TSpotLightNode*>(node)) {
            addDefine(ldTypeSpot);
            if (spot->fdBeamWidth->value() < spot->fdCutOffAngle->value()) {
                addDefine(ldHasBeamWidth);
                beamWidthUniform = "qor_LightSource%dBeamWidth";
                beamWidthValue = spot->fdBeamWidth->value();
                shader->hash_.addFloat(beamWidthValue);
            }
        }
        if (positional->attenuationUsed()) addDefine(ldHasAttenuation);
        const float radius = positional->fdRadius->value();
        if (radius >= 0 && shader->shapeBox.pointMaxDistance(light->location, -1) > radius) {
            addDefine(ldHasRadius);
            radiusUniform = "qor_LightSource%dRadius";
            radiusValue = radius;
            shader->hash_.addPointer(node);
        }
    }
    if (auto* lightNode = dynamic_cast<TAbstractLightNode*>(node)) {
        if (lightNode->fdAmbientIntensity->value() != 0) addDefine(ldHasAmbient);
    }
    if (specularUsed(shader->materialSpecular)) addDefine(ldHasSpecular);
}

std::string TLightShader::lightCode() const {
    std::string code;
    for (TLightDefine d : defines) code += std::string("#define ") + lightDefineInfo[d].name + "\r\n";
    std::string body = lightTemplate;
    const std::string n = std::to_string(number);
    for (size_t at = body.find("<Light>"); at != std::string::npos; at = body.find("<Light>", at + n.size()))
        body.replace(at, 7, n);
    return code + body;
}

void TLightShader::setLightUniforms(TGLSLProgram& program) const {
    auto* lightNode = dynamic_cast<TAbstractLightNode*>(node);
    if (!lightNode) return;
    const TVector3Single c = lightNode->fdColor->value();
    const float intensity = lightNode->fdIntensity->value();
    const float ambientIntensity = lightNode->fdAmbientIntensity->value();
    const TVector4Single lightColor{c[0] * intensity, c[1] * intensity, c[2] * intensity, 1};
    const TVector4Single lightAmbient = ambientIntensity >= 0
                                            ? TVector4Single{c[0] * ambientIntensity, c[1] * ambientIntensity,
                                                             c[2] * ambientIntensity, 1}
                                            : lightColor;
    // The instance's location and direction are in scene space already.
    const TMatrix4Single& m = shader->sceneToEye;
    auto* positional = dynamic_cast<TAbstractPositionalLightNode*>(node);
    const bool isPositional = positional && positional->isPositional();
    const TVector4Single position =
        isPositional ? TVector4Single{light->location[0], light->location[1], light->location[2], 1}
                     : TVector4Single{-light->direction[0], -light->direction[1], -light->direction[2], 0};
    const TVector4Single eyePosition = matrixMultVector4(m, position);
    program.setUniform(lightUniformName("qor_LightSource%dPosition", number),
                       TVector3Single{eyePosition[0], eyePosition[1], eyePosition[2]});
    if (auto* spot = dynamic_cast<TSpotLightNode*>(node)) {
        program.setUniform(lightUniformName("qor_LightSource%dSpotCosCutoff", number), spot->cosCutOffAngle());
        program.setUniform(lightUniformName("qor_LightSource%dSpotDirection", number),
                           directionToEye(m, light->direction));
        if (spot->fdBeamWidth->value() < spot->fdCutOffAngle->value())
            program.setUniform(lightUniformName("qor_LightSource%dSpotCutoff", number), spot->fdCutOffAngle->value());
    }
    if (isPositional && positional->attenuationUsed())
        program.setUniform(lightUniformName("qor_LightSource%dAttenuation", number), positional->fdAttenuation->value());
    if (ambientIntensity != 0)
        program.setUniform(lightUniformName("qor_SideLightProduct%dAmbient", number),
                           lightProduct(shader->materialAmbient, lightAmbient));
    if (specularUsed(shader->materialSpecular))
        program.setUniform(lightUniformName("qor_SideLightProduct%dSpecular", number),
                           lightProduct(shader->materialSpecular, lightColor));
    program.setUniform(lightUniformName("qor_LightSource%dDiffuse", number), lightColor);
    if (!shader->colorPerVertex)
        program.setUniform(lightUniformName("qor_SideLightProduct%dDiffuse", number),
                           lightProduct(shader->materialDiffuse, lightColor));
}

void TLightShader::setLightDynamicUniforms(TGLSLProgram& program) const {
    if (!beamWidthUniform.empty()) program.setUniform(lightUniformName(beamWidthUniform.c_str(), number), beamWidthValue);
    if (!radiusUniform.empty()) program.setUniform(lightUniformName(radiusUniform.c_str(), number), radiusValue);
}

}  // namespace vorx
