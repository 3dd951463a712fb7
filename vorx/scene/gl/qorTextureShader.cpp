// The texture units of the generated shaders: coordinates passed from the vertex to the fragment
// shader, sampled per unit and mixed into the fragment colour by the unit's environment.
#include <algorithm>

#include "vorx/base/qorFormat.h"
#include "vorx/scene/gl/qorGLVersion.h"
#include "vorx/scene/gl/qorShader.h"
#include "vorx/x3d/x3dNodesTexturing.h"

namespace vorx {

namespace {
const std::string textureCrLf = "\r\n";

std::vector<TX3DNode*> textureEffectsOf(TX3DNode* node) {
    std::vector<TX3DNode*> effects;
    if (auto* texture = dynamic_cast<TAbstractTextureNode*>(node))
        for (int32_t i = 0; i < texture->fdEffects->count(); ++i) effects.push_back(texture->fdEffects->item(i));
    return effects;
}
}  // namespace

void TShader::enableTexGen(int32_t unit, uint8_t kind, bool toWorld) {
    const TGLFeatures* features = activeGLFeatures();
    if (!features || features->multiTexturing) gles().glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    const std::string c = format("qor_TexCoord%d", {int64_t(unit)});
    switch (kind) {
        case 0:
            texGenCode += "vec3 r" + std::to_string(unit) + " = reflect(normalize(qor_vertex_eye.xyz), qor_normal_eye);" +
                          textureCrLf;
            texGenCode += "float m" + std::to_string(unit) + " = 2.0 * sqrt(r" + std::to_string(unit) + ".x * r" +
                          std::to_string(unit) + ".x + r" + std::to_string(unit) + ".y * r" + std::to_string(unit) +
                          ".y + (r" + std::to_string(unit) + ".z + 1.0) * (r" + std::to_string(unit) + ".z + 1.0));" +
                          textureCrLf;
            texGenCode += c + ".st = r" + std::to_string(unit) + ".xy / m" + std::to_string(unit) + " + vec2(0.5);" +
                          textureCrLf;
            hash_.addInteger(int64_t(unit) * 1301 + 1301);
            break;
        case 1:
            texGenCode += c + ".xyz = qor_normal_eye;" + textureCrLf;
            hash_.addInteger(int64_t(unit) * 1303 + 1303);
            break;
        case 2:
            texGenCode += c + ".xyz = -reflect(-vec3(qor_vertex_eye), qor_normal_eye);" + textureCrLf;
            hash_.addInteger(int64_t(unit) * 1307 + 1307);
            break;
        default: throw EInternalError("ShaderTexGenAll unknown");
    }
    if (toWorld) {
        texGenCode += c + ".w = 0.0; " + c + " = qor_CameraInverseMatrix * " + c + ";" + textureCrLf;
        needsCameraInverseMatrix = true;
        hash_.addInteger(263);
    }
}

void TShader::enableTexGenPlane(int32_t unit, uint8_t space, uint8_t component, const TVector4Single& plane) {
    if (space > 1) throw EInternalError("ShaderTexGenComp unknown");
    static const char* const upper[] = {"S", "T", "R", "Q"};
    static const char* const lower[] = {"s", "t", "p", "q"};
    const int c = component & 3;
    auto uniform = std::make_unique<TDynamicUniformVec4>();
    uniform->name = std::string("qor_") + (space == 0 ? "EyePlane" : "ObjectPlane") + upper[c] + std::to_string(unit);
    uniform->declaration = "uniform vec4 " + uniform->name + ";" + textureCrLf;
    uniform->value = plane;
    texGenCode += format("qor_TexCoord%d", {int64_t(unit)}) + "." + lower[c] + " = dot(" +
                  (space == 0 ? "qor_vertex_eye" : "vertex_object") + ", " + uniform->name + ");" + textureCrLf;
    dynamicUniforms.push_back(std::move(uniform));
    hash_.addInteger((int64_t(unit) + 1) * 1319 * (int64_t(space) + 1) * (int64_t(component) + 1));
}

void TShader::enableTextureTransform(int32_t unit, const TMatrix4Single& matrix) {
    auto uniform = std::make_unique<TDynamicUniformMat4>();
    uniform->name = format("qor_TextureMatrix%d", {int64_t(unit)});
    uniform->declaration = "uniform mat4 " + uniform->name + ";" + textureCrLf;
    uniform->value = matrix;
    dynamicUniforms.push_back(std::move(uniform));
    textureMatrixUnits.push_back(unit);
    hash_.addInteger(int64_t(unit) * 1973 + 1973);
}

void TShader::enableTexture(int32_t unit, uint8_t textureType, TX3DNode* textureNode, const TTextureCombine& mode,
                            int32_t shadowMapSize, TX3DNode* shadowLight) {
    const TGLFeatures* features = activeGLFeatures();
    if (!features || features->multiTexturing) gles().glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    auto texture = std::make_unique<TTextureShader>();
    texture->unit = unit;
    texture->hasTextureMatrix =
        std::find(textureMatrixUnits.begin(), textureMatrixUnits.end(), unit) != textureMatrixUnits.end();
    texture->textureType = textureType;
    texture->textureNode = textureNode;
    texture->mode = mode;
    texture->shadowMapSize = shadowMapSize;
    texture->shadowLight = shadowLight;
    texture->shader = this;
    if (textureType != TTextureShader::ttNone) texture->samplerName = format("qor_texture_%d", {int64_t(unit)});
    if (textureType == TTextureShader::ttShadowMap || textureType == TTextureShader::ttNone ||
        !textureEffectsOf(textureNode).empty() || mode.textureFunction != 0)
        requiresShaders = true;
    textureShaders.push_back(std::move(texture));
    textureShaders.back()->prepareHash();
}

void TTextureShader::prepareHash() {
    const int64_t n = unit;
    shader->hash_.addInteger((int64_t(hasTextureMatrix) * 971 + 1) * (n + 1) * 977);
    int64_t c = int64_t(mode.hash()) + int64_t(textureType) * 181 + int64_t(shadowMapSize) * 191 + 1;
    if (shadowLight) c += int64_t(reinterpret_cast<uintptr_t>(shadowLight));
    shader->hash_.addInteger(c * (n + 1) * 179);
    shader->hash_.addEffects(textureEffectsOf(textureNode));
}

void TTextureShader::generateCode(std::string& vertexDeclarations, std::string& vertexInit,
                                  std::string& fragmentDeclarations, std::string& textureApply, bool first) const {
    const std::string n = std::to_string(unit);
    const std::string coord = "qor_TexCoord" + n;
    vertexDeclarations += "attribute vec4 qor_MultiTexCoord" + n + ";" + textureCrLf;
    vertexDeclarations += "varying vec4 " + coord + ";" + textureCrLf;
    vertexInit += coord + " = qor_MultiTexCoord" + n + ";" + textureCrLf;
    if (hasTextureMatrix) vertexInit += coord + " = qor_TextureMatrix" + n + " * " + coord + ";" + textureCrLf;

    // A shadow map of a light that lights the shape darkens only that light: the piece goes into
    // the light's function and declares what it reads itself.
    if (textureType == ttShadowMap && shadowLight && shader->lighting && shader->phongShading)
        for (const auto& light : shader->lights)
            if (light->node == shadowLight) {
                light->fragmentPieces.push_back(
                    "uniform sampler2D " + samplerName + ";" + textureCrLf + "varying vec4 " + coord + ";" +
                    textureCrLf + TShader::shadowDeclarations() + textureCrLf +
                    "void Plug_light_scale(inout float scale, const in vec3 normal_eye, const in vec3 light_dir)" +
                    textureCrLf + "{" + textureCrLf + "  scale *= shadow(" + samplerName + ", " + coord + ", " +
                    std::to_string(shadowMapSize) + ".0);" + textureCrLf + "}");
                if (first) textureApply += "vec4 texture_color;" + textureCrLf;
                return;
            }
    fragmentDeclarations += "varying vec4 " + coord + ";" + textureCrLf;

    std::string read;
    switch (textureType) {
        case ttTexture2D: read = "texture2DProj(" + samplerName + ", " + coord + ")"; break;
        case ttCubeMap: read = "textureCube(" + samplerName + ", " + coord + ".xyz)"; break;
        case ttTexture3D: read = "texture3DProj(" + samplerName + ", " + coord + ")"; break;
        case ttNone: read = "vec4(1.0, 0.0, 1.0, 1.0)"; break;
        default: read = "vec4(vec3(shadow(" + samplerName + ", " + coord + ", " + std::to_string(shadowMapSize) +
                        ".0)), fragment_color.a)";
    }
    if (!samplerName.empty()) {
        const char* samplerType = textureType == ttCubeMap     ? "samplerCube"
                                  : textureType == ttTexture3D ? "sampler3D"
                                                               : "sampler2D";
        fragmentDeclarations += std::string("uniform ") + samplerType + " " + samplerName + ";" + textureCrLf;
    }
    if (first) textureApply += "vec4 texture_color;" + textureCrLf;
    // The texture's own effects see its colour at the slot texture_color; what they plug elsewhere
    // (other slots, other stages) joins the shape's code after the read.
    TShaderSource own;
    std::string slotArguments = samplerName.empty() ? coord : samplerName + ", " + coord;
    own[TShaderType::stFragment].push_back("texture_color = " + read + ";" + textureCrLf +
                                           "/* Slot: texture_color (texture_color, " + slotArguments + ") */" +
                                           textureCrLf);
    const std::vector<TX3DNode*> effects = textureEffectsOf(textureNode);
    if (!effects.empty()) shader->enableEffects(effects, &own, true);
    textureApply += own[TShaderType::stFragment][0];
    for (const TShaderType type : {TShaderType::stVertex, TShaderType::stGeometry, TShaderType::stFragment}) {
        std::vector<std::string>& parts = own[type];
        std::vector<std::string>& shape = (*shader->source_)[type];
        const size_t from = type == TShaderType::stFragment ? 1 : 0;
        if (parts.size() > from) shape.insert(shape.end(), parts.begin() + from, parts.end());
    }

    // How the unit mixes into the colour so far.
    const std::string d = "fragment_color", t = "texture_color";
    std::string line;
    if (!mode.disabled) {
        switch (mode.combine[0]) {
            case 1: line = mode.sourceArgument[0] == 1 ? d + " = " + d + ";" : d + " = " + t + ";"; break;
            case 3: line = d + " += " + t + ";"; break;
            case 4: line = d + " = " + t + " - " + d + ";"; break;
            default: line = d + " *= " + t + ";";
        }
        if (mode.textureFunction == 1) line += d + ".rgb = vec3(1.0) - " + d + ".rgb;";
        if (mode.textureFunction == 2) line += d + ".rgb = vec3(" + d + ".a);";
    }
    textureApply += line + textureCrLf;
}

// The shadow-map tests. A depth texture holds the light's depths in its red channel; the projected
// coordinate of the point carries its own depth in z. Points outside the light's projection, or
// behind the light, count as lit.
std::string TShader::shadowDeclarations() {
    return "float shadow(sampler2D shadowMap, const vec4 shadowMapCoord, const in float size);" + textureCrLf +
           "float shadow_depth(sampler2D shadowMap, const vec4 shadowMapCoord);";
}

std::string TShader::shadowFunctions() {
    return "float shadow_depth(sampler2D shadowMap, const vec4 shadowMapCoord)" + textureCrLf +
           "{" + textureCrLf +
           "  return texture2D(shadowMap, shadowMapCoord.xy / shadowMapCoord.w).r;" + textureCrLf +
           "}" + textureCrLf +
           "float shadow(sampler2D shadowMap, const vec4 shadowMapCoord, const in float size)" + textureCrLf +
           "{" + textureCrLf +
           "  if (shadowMapCoord.w <= 0.0) return 1.0;" + textureCrLf +
           "  vec3 c = shadowMapCoord.xyz / shadowMapCoord.w;" + textureCrLf +
           "  if (c.x < 0.0 || c.x > 1.0 || c.y < 0.0 || c.y > 1.0 || c.z > 1.0) return 1.0;" + textureCrLf +
           "  /* A bias of about one texel's depth keeps lit surfaces from shadowing themselves. */" +
           textureCrLf +
           "  float bias = 1.5 / size;" + textureCrLf +
           "  return c.z - bias <= texture2D(shadowMap, c.xy).r ? 1.0 : 0.0;" + textureCrLf +
           "}" + textureCrLf;
}

void TShader::insertTextureCode() {
    // Coordinates that the normal map and the surface maps read without a texture of their own.
    std::vector<int32_t> coordinatesOnly;
    auto needCoordinates = [&](int32_t index) {
        for (const auto& texture : textureShaders)
            if (texture->unit == index) return;
        if (std::find(coordinatesOnly.begin(), coordinatesOnly.end(), index) == coordinatesOnly.end())
            coordinatesOnly.push_back(index);
    };
    if (bumpMapping != TBumpMapping::bmNone) needCoordinates(bumpMappingTextureCoordinatesId);
    for (const TSurfaceTextureShader& surface : surfaceTextures)
        if (surface.enabled) needCoordinates(surface.coordinateIndex);
    if (textureShaders.empty() && coordinatesOnly.empty()) return;
    std::vector<std::string>& vertex = source_->operator[](TShaderType::stVertex);
    std::vector<std::string>& fragment = source_->operator[](TShaderType::stFragment);
    if (vertex.empty() || fragment.empty()) return;
    std::string vertexDeclarations, vertexInit, fragmentDeclarations, textureApply;
    for (int32_t index : coordinatesOnly) {
        const std::string n = std::to_string(index);
        vertexDeclarations += "attribute vec4 qor_MultiTexCoord" + n + ";" + textureCrLf;
        vertexDeclarations += "varying vec4 qor_TexCoord" + n + ";" + textureCrLf;
        vertexInit += "qor_TexCoord" + n + " = qor_MultiTexCoord" + n + ";" + textureCrLf;
        fragmentDeclarations += "varying vec4 qor_TexCoord" + n + ";" + textureCrLf;
    }
    bool first = true;
    bool shadowMaps = false;
    for (const auto& texture : textureShaders) {
        texture->generateCode(vertexDeclarations, vertexInit, fragmentDeclarations, textureApply, first);
        first = false;
        shadowMaps = shadowMaps || texture->textureType == TTextureShader::ttShadowMap;
    }
    if (shadowMaps) fragmentDeclarations += shadowFunctions();
    insertAtMarker(vertex[0], vertexDeclarations, false);
    insertAtMarker(fragment[0], fragmentDeclarations, false);
    insertBeforeSlot(TShaderType::stVertex, "vertex_eye_space", vertexInit);
    insertBeforeSlot(TShaderType::stFragment, "texture_apply", textureApply);
}

}  // namespace vorx
