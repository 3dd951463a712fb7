#include "vorx/scene/gl/qorShader.h"

#include <cmath>
#include <cstring>

#include "vorx/base/qorLog.h"
#include "vorx/scene/gl/qorShapeGLSLProgram.h"
#include "vorx/scene/qorProjection.h"
#include "vorx/x3d/qorX3DLexer.h"
#include "vorx/x3d/x3dNodeFields.h"
#include "vorx/x3d/x3dNodesExtensions.h"
#include "vorx/x3d/x3dNodesShaders.h"
#include "vorx/x3d/x3dNodesLighting.h"
#include "vorx/x3d/x3dTraverse.h"

namespace vorx {

namespace {

const std::string shaderCrLf = "\r\n";

bool shaderIsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool shaderIsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Where text meant for the start of a part goes: after a leading "#version" line, which GLSL
// wants before anything else.
size_t shaderStartOfCode(const std::string& part) {
    size_t b = 0;
    while (b < part.size() && shaderIsSpace(part[b])) ++b;
    if (part.compare(b, 8, "#version") != 0) return 0;
    const size_t end = part.find('\n', b);
    return end == std::string::npos ? part.size() : end + 1;
}

std::string shaderTrim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return std::string(s.substr(b, e - b));
}

// The text with each comment (block or line) turned into one space; an unclosed block comment
// runs to the end.
std::string withoutComments(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "/*") == 0) {
            const size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + 2;
            out += ' ';
        } else if (text.compare(i, 2, "//") == 0) {
            const size_t end = text.find('\n', i + 2);
            i = end == std::string::npos ? text.size() : end;
            out += ' ';
        } else {
            out += text[i++];
        }
    }
    return out;
}

void shaderReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    std::string out;
    size_t pos = 0;
    for (size_t hit; (hit = text.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
        out.append(text, pos, hit - pos);
        out += to;
    }
    out.append(text, pos, std::string::npos);
    text = std::move(out);
}

// For every "(" of text the index of its matching ")", npos when it has none.
std::vector<size_t> shaderMatchingParentheses(const std::string& text) {
    std::vector<size_t> match(text.size(), std::string::npos);
    std::vector<size_t> open;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') open.push_back(i);
        else if (text[i] == ')' && !open.empty()) {
            match[open.back()] = i;
            open.pop_back();
        }
    }
    return match;
}

// The occurrence of name at pos is followed by a parameter list and a body ("{").
bool shaderIsDefinitionAt(const std::string& text, const std::vector<size_t>& match, const std::string& name,
                          size_t pos) {
    size_t i = pos + name.size();
    if (i < text.size() && shaderIsNameChar(text[i])) return false;
    while (i < text.size() && shaderIsSpace(text[i])) ++i;
    if (i >= text.size() || text[i] != '(' || match[i] == std::string::npos) return false;
    i = match[i] + 1;
    while (i < text.size() && shaderIsSpace(text[i])) ++i;
    return i < text.size() && text[i] == '{';
}

// Where the renaming of the declaration at pos ends: at the second function body of that name
// counted from pos (a prototype and its body are one function), else at the end of the text.
size_t shaderNextDefinition(const std::string& text, const std::string& name, size_t pos) {
    const std::vector<size_t> match = shaderMatchingParentheses(text);
    bool ownBodySeen = false;
    for (size_t hit = text.find(name, pos); hit != std::string::npos; hit = text.find(name, hit + name.size())) {
        const bool declarationForm = hit == 0 || shaderIsSpace(text[hit - 1]);
        if (!declarationForm || !shaderIsDefinitionAt(text, match, name, hit)) continue;
        if (!ownBodySeen) {
            ownBodySeen = true;
            continue;
        }
        return hit;
    }
    return text.size();
}

// Removes the prototypes of name (a declaration form followed by its parameter list and ";") with
// their return types: the code of one stage is compiled as one unit, and GLSL ES allows a
// function one prototype besides its definition.
void shaderRemovePrototypes(std::string& text, const std::string& name) {
    for (bool removed = true; removed;) {
        removed = false;
        const std::vector<size_t> match = shaderMatchingParentheses(text);
        for (size_t hit = text.find(name); hit != std::string::npos; hit = text.find(name, hit + name.size())) {
            if (!(hit == 0 || shaderIsSpace(text[hit - 1]))) continue;
            size_t i = hit + name.size();
            if (i < text.size() && shaderIsNameChar(text[i])) continue;
            while (i < text.size() && shaderIsSpace(text[i])) ++i;
            if (i >= text.size() || text[i] != '(' || match[i] == std::string::npos) continue;
            i = match[i] + 1;
            while (i < text.size() && shaderIsSpace(text[i])) ++i;
            if (i >= text.size() || text[i] != ';') continue;
            // The statement starts after the end of the one before it.
            size_t start = text.find_last_of(";{}", hit);
            start = start == std::string::npos ? 0 : start + 1;
            while (start < hit && shaderIsSpace(text[start])) ++start;
            text.erase(start, i + 1 - start);
            removed = true;
            break;
        }
    }
}

// "VERTEX", "GEOMETRY", "FRAGMENT" for the X3D form of the log.
const char* shaderX3DTypeName(TShaderType type) {
    switch (type) {
        case TShaderType::stVertex: return "VERTEX";
        case TShaderType::stGeometry: return "GEOMETRY";
        case TShaderType::stFragment: return "FRAGMENT";
    }
    return "VERTEX";
}

TShaderType shaderTypeOfPart(int32_t x3dType) {
    switch (x3dType) {
        case stGeometry: return TShaderType::stGeometry;
        case stFragment: return TShaderType::stFragment;
        default: return TShaderType::stVertex;
    }
}

const char* const fallbackVertexShader =
    "uniform mat4 qor_ModelViewMatrix;\n"
    "uniform mat4 qor_ProjectionMatrix;\n"
    "attribute vec4 qor_Vertex;\n"
    "void main(void)\n"
    "{\n"
    "  gl_Position = qor_ProjectionMatrix * (qor_ModelViewMatrix * qor_Vertex);\n"
    "}\n";
const char* const fallbackFragmentShader =
    "#ifdef GL_ES\n"
    "precision mediump float;\n"
    "#endif\n"
    "void main(void)\n"
    "{\n"
    "  gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0); /* magenta */\n"
    "}\n";

}  // namespace

const char* fallbackVertexCode() { return fallbackVertexShader; }
const char* fallbackFragmentCode() { return fallbackFragmentShader; }

// ---- the hash ---------------------------------------------------------------------------------

void TShaderHash::addPointer(const void* p) {
    const uint64_t address = reinterpret_cast<uintptr_t>(p);
    addInteger(static_cast<int64_t>(address));
    xorValue = static_cast<int32_t>(static_cast<uint32_t>(xorValue) ^ static_cast<uint32_t>(address));
}

void TShaderHash::addFloat(float f) {
    const double scaled = std::nearbyint(double(f) * 100000.0);
    // Out-of-range values (and NaN) wrap like any other integer instead of being undefined.
    const int64_t i = std::isfinite(scaled) && std::fabs(scaled) < 9.0e18 ? static_cast<int64_t>(scaled) : 0;
    addInteger(i);
}

void TShaderHash::addString(std::string_view s, int32_t multiplier) {
    for (size_t i = 0; i < s.size(); i += 4) {
        uint32_t w = 0;
        for (size_t k = 0; k < 4 && i + k < s.size(); ++k)
            w |= uint32_t(static_cast<unsigned char>(s[i + k])) << (8 * k);
        sum = static_cast<int32_t>(static_cast<uint32_t>(sum) + w * static_cast<uint32_t>(multiplier));
        xorValue = static_cast<int32_t>(static_cast<uint32_t>(xorValue) ^ w);
    }
}

void TShaderHash::addEffects(const std::vector<TX3DNode*>& nodes) {
    for (TX3DNode* node : nodes)
        if (auto* effect = dynamic_cast<TEffectNode*>(node); effect && effect->fdEnabled->value()) addPointer(effect);
}

std::string TShaderHash::hashText() const { return std::to_string(sum) + "/" + std::to_string(xorValue); }

// ---- inputs -----------------------------------------------------------------------------------

TShader::TShader() : source_(std::make_unique<TShaderSource>()) {}
TShader::~TShader() = default;

void TShader::enableLight(int32_t number, const TLightInstance& light) {
    auto entry = std::make_unique<TLightShader>();
    entry->number = number;
    entry->node = light.node;
    entry->light = std::make_unique<TLightInstance>(light);
    entry->shader = this;
    lights.push_back(std::move(entry));
    if (auto* lightNode = dynamic_cast<TAbstractLightNode*>(light.node); lightNode && lightNode->fdEffects->count() > 0)
        requiresShaders = true;
    lights.back()->prepareHash();
}

void TShader::resetShader() {
    source_->clear();
    uniformNodes.clear();
    lights.clear();
    textureShaders.clear();
    materialAmbient = materialDiffuse = materialSpecular = materialEmissive = materialUnlit = {1, 1, 1, 1};
    materialShininessExp = 0;
    sceneToEye = identityMatrix4Single;
    shapeBox = emptyBox3D;
    texGenCode.clear();
    fragmentEndCode.clear();
    shadowSampling = 0;
    plugCounter_ = 0;
    hash_ = {};
    hashFinal_ = false;
    selectedShaderNode = nullptr;
    warnMissingPlugs = true;
    requiresShaders = false;
    hasGeometryMain = false;
    dynamicUniforms.clear();
    textureMatrixUnits.clear();
    needsCameraInverseMatrix = false;
    phongShading = lighting = colorPerVertex = false;
    bumpMapping = TBumpMapping::bmNone;
    surfaceTextures = {};
    bumpMappingTextureUnit = bumpMappingTextureCoordinatesId = 0;
    heightMapInAlpha = false;
    heightMapScale = 0;
    fogEnabled = false;
    fogKind = fogMode = 0;
    fogColor = {};
    fogFirst = fogSecond = 0;
    shapeEffects_.clear();
    appearanceEffects_.clear();
    programDefines_.clear();
}

void TShader::setShadingTemplates(bool phong) {
    phongShading = phong;
    hash_.addInteger(phong ? 877 : 0);
    source_->operator[](TShaderType::stVertex) = {phong ? phongVertexTemplate() : gouraudVertexTemplate()};
    source_->operator[](TShaderType::stFragment) = {phong ? phongFragmentTemplate() : gouraudFragmentTemplate()};
    source_->operator[](TShaderType::stGeometry).clear();
}

void TShader::enableLighting() {
    lighting = true;
    hash_.addInteger(7);
}

void TShader::enableColorPerVertex() {
    colorPerVertex = true;
    hash_.addInteger(29);
}

void TShader::enableAlphaTest() {
    fragmentEndCode += "if (2.0 * gl_FragColor.a < 1.0)" + shaderCrLf + "  discard;" + shaderCrLf;
    hash_.addInteger(2011);
}

void TShader::defineForProgram(const std::string& name, TShaderType type) {
    programDefines_.emplace_back(name, type);
    hash_.addString(name, 4409 + int32_t(type) * 2);
}

void TShader::enableSurfaceTexture(uint8_t kind, int32_t unit, const std::string& channelMask, int32_t coordinateIndex) {
    if (kind >= surfaceTextures.size()) return;
    surfaceTextures[kind] = {true, unit, channelMask, coordinateIndex};
    requiresShaders = true;
    hash_.addInteger((int64_t(kind) + 1) * 2063 * (int64_t(unit) * 2069 + int64_t(coordinateIndex) * 2081));
    hash_.addString(channelMask, int32_t(kind) * 4297229 + 4297229);
}

void TShader::plugSurfaceTextures() {
    static const char* const samplers[3] = {"qor_ambientTexture", "qor_specularTexture", "qor_shininessTexture"};
    for (size_t kind = 0; kind < surfaceTextures.size(); ++kind) {
        const TSurfaceTextureShader& t = surfaceTextures[kind];
        if (!t.enabled) continue;
        const std::string coordinate = "qor_TexCoord" + std::to_string(t.coordinateIndex);
        const std::string read = "texture2D(" + std::string(samplers[kind]) + ", " + coordinate + ".st)." + t.channelMask;
        std::string body;
        switch (kind) {
            case 0: body = "void Plug_material_light_ambient(inout vec4 ambient)" + shaderCrLf + "{" + shaderCrLf +
                           "  ambient.rgb *= " + read + ";" + shaderCrLf + "}"; break;
            case 1: body = "void Plug_material_light_specular(inout vec4 specular)" + shaderCrLf + "{" + shaderCrLf +
                           "  specular.rgb *= " + read + ";" + shaderCrLf + "}"; break;
            default: body = "void Plug_material_shininess(inout float shininess)" + shaderCrLf + "{" + shaderCrLf +
                            "  shininess *= " + read + ";" + shaderCrLf + "}";
        }
        plug(TShaderType::stFragment, "uniform sampler2D " + std::string(samplers[kind]) + ";" + shaderCrLf +
                                          "/* varying vec4 " + coordinate + "; */" + shaderCrLf + body);
    }
}

void TShader::enableBumpMapping(TBumpMapping kind, int32_t normalMapUnit, bool heightInAlpha, float heightScale,
                                int32_t normalMapCoordinateIndex) {
    bumpMapping = kind;
    bumpMappingTextureUnit = normalMapUnit;
    heightMapInAlpha = heightInAlpha;
    heightMapScale = heightScale;
    bumpMappingTextureCoordinatesId = normalMapCoordinateIndex;
    if (kind == TBumpMapping::bmNone) return;
    requiresShaders = true;
    hash_.addInteger(int64_t(kind) * 47 + int64_t(normalMapUnit) * 373 + int64_t(normalMapCoordinateIndex) * 379 +
                     int64_t(heightInAlpha) * 383);
    hash_.addFloat(heightScale);
}

void TShader::enableFog(uint8_t kind, uint8_t mode, const TVector3Single& color, float first, float second) {
    fogEnabled = true;
    fogKind = kind;
    fogMode = mode;
    fogColor = color;
    fogFirst = first;
    fogSecond = second;
    hash_.addInteger(int64_t(mode) * 709 + int64_t(kind) * 67 + 776);
}

void TShader::insertFogCode() {
    if (!fogEnabled) return;
    std::vector<std::string>& vertex = source_->operator[](TShaderType::stVertex);
    std::vector<std::string>& fragment = source_->operator[](TShaderType::stFragment);
    if (vertex.empty() || fragment.empty()) return;
    std::string vertexDeclarations = "varying float qor_FogFragCoord;" + shaderCrLf;
    std::string vertexCode;
    if (fogMode == 1) {
        vertexDeclarations += "attribute float qor_FogCoord;" + shaderCrLf;
        vertexCode = "qor_FogFragCoord = qor_FogCoord;" + shaderCrLf;
    } else {
        vertexCode = "qor_FogFragCoord = length(qor_vertex_eye.xyz);" + shaderCrLf;
    }
    insertAtMarker(vertex[0], vertexDeclarations, false);
    insertBeforeSlot(TShaderType::stVertex, "vertex_eye_space", vertexCode);
    insertAtMarker(fragment[0],
                   "varying float qor_FogFragCoord;" + shaderCrLf + "uniform vec3 qor_FogColor;" + shaderCrLf +
                       "uniform float qor_FogLinearEnd;" + shaderCrLf + "uniform float qor_FogExpDensity;" +
                       shaderCrLf,
                   false);
    const std::string factor =
        fogKind == 1 ? "exp(-qor_FogExpDensity * qor_FogFragCoord)"
                     : "clamp((qor_FogLinearEnd - qor_FogFragCoord) / qor_FogLinearEnd, 0.0, 1.0)";
    insertBeforeSlot(TShaderType::stFragment, "fragment_end",
                     "gl_FragColor.rgb = mix(qor_FogColor, gl_FragColor.rgb, " + factor + ");" + shaderCrLf);
}

void TShader::enableFogSettings(uint8_t kind, uint8_t mode, float first, float second) {
    fogKind = kind;
    fogMode = mode;
    fogFirst = first;
    fogSecond = second;
    hash_.addInteger(int64_t(mode) * 433 + int64_t(kind) * 431 + 864);
}

void TShader::enableShapeEffects(TMFNode* effects) {
    shapeEffects_.clear();
    if (!effects) return;
    for (int32_t i = 0; i < effects->count(); ++i)
        if (TX3DNode* node = effects->item(i)) shapeEffects_.push_back(node);
    if (shapeEffects_.empty()) return;
    requiresShaders = true;
    hash_.addEffects(shapeEffects_);
}

void TShader::enableAppearanceEffects(const std::vector<TX3DNode*>& effects) {
    appearanceEffects_ = effects;
    if (effects.empty()) return;
    requiresShaders = true;
    hash_.addEffects(effects);
}

bool TShader::selectComposedShader(TMFNodeShaders* shaders, TComposedShaderNode*& node) {
    node = nullptr;
    if (!shaders) return false;
    for (int32_t i = 0; i < shaders->count(); ++i) {
        TComposedShaderNode* candidate = shaders->getShader(i);
        if (!candidate) {
            if (auto* other = dynamic_cast<TAbstractShaderNode*>(shaders->item(i)))
                other->eventIsSelected->send(false);
            continue;
        }
        source_->operator[](TShaderType::stVertex).clear();
        source_->operator[](TShaderType::stFragment).clear();
        for (int32_t p = 0; p < candidate->fdParts->count(); ++p) {
            auto* part = dynamic_cast<TShaderPartNode*>(candidate->fdParts->item(p));
            if (!part) continue;
            const std::string& text = part->contents();
            if (text.empty()) continue;
            const TShaderType type = shaderTypeOfPart(part->type());
            source_->operator[](type).push_back(text);
            if (type == TShaderType::stGeometry) hasGeometryMain = true;
        }
        candidate->eventIsSelected->send(true);
        uniformNodes.push_back(candidate);
        selectedShaderNode = candidate;
        warnMissingPlugs = false;
        requiresShaders = true;
        hash_.addPointer(candidate);
        node = candidate;
        return true;
    }
    return false;
}

const TShaderHash& TShader::codeHash() {
    if (!hashFinal_) {
        hash_.addInteger(int64_t(shadowSampling) * 1009);
        hashFinal_ = true;
    }
    return hash_;
}

// ---- plugging ---------------------------------------------------------------------------------

bool TShader::insertAtMarker(std::string& part, const std::string& text, bool atStart) {
    const size_t at = part.find(shaderDeclarationsMarker);
    if (at != std::string::npos) {
        part.insert(at, text + shaderCrLf);
        return true;
    }
    if (atStart) {
        const size_t at0 = shaderStartOfCode(part);
        part.insert(at0, (at0 == part.size() && at0 > 0 && part.back() != '\n' ? shaderCrLf : std::string()) +
                             text + shaderCrLf);
        return true;
    }
    if (warnMissingPlugs) writelnWarning("X3d", format("PH %s missing", {shaderDeclarationsMarker}));
    return false;
}

void TShader::defineInShader(const std::string& name, TShaderType type) {
    std::vector<std::string>& list = source_->operator[](type);
    if (!list.empty()) insertAtMarker(list[0], "#define " + name, true);
}

bool TShader::insertBeforeSlot(TShaderType type, std::string_view slot, const std::string& code) {
    std::vector<std::string>& list = source_->operator[](type);
    if (list.empty()) return false;
    const size_t at = list[0].find(std::string("/* Slot: ") + std::string(slot));
    if (at == std::string::npos) return false;
    if (!code.empty()) list[0].insert(at, code);
    return true;
}

bool TShader::plugIntoList(std::vector<std::string>& list, const std::string& name, const std::string& newName,
                           const std::string& declaration, bool declareInMain) {
    const std::string opening = "/* Slot: " + name + " ";
    bool anyFound = false;
    for (size_t partIndex = 0; partIndex < list.size(); ++partIndex) {
        std::string& part = list[partIndex];
        bool found = false;
        size_t pos = 0;
        while ((pos = part.find(opening, pos)) != std::string::npos) {
            const size_t argsStart = pos + opening.size();
            const size_t close = part.find("*/", argsStart);
            if (close == std::string::npos) {
                writelnWarning("X3d", format("PH %s: cSlash missing", {name}));
                break;
            }
            const std::string args = shaderTrim(std::string_view(part).substr(argsStart, close - argsStart));
            // Arguments holding a comment opening would carry a new slot into the call: every
            // later plug would then double the slots.
            if (args.find("/*") != std::string::npos) {
                writelnWarning("X3d", format("PH %s: slot arguments invalid", {name}));
                pos = close + 2;
                continue;
            }
            const std::string call = newName + args + ";" + shaderCrLf;
            part.insert(pos, call);
            // Past the comment, which stays for later plugs.
            pos = close + call.size() + 2;
            found = true;
        }
        if (!found) continue;
        anyFound = true;
        // With declareInMain the caller puts the declaration of part 0 into the own part 0.
        if (declareInMain && partIndex == 0) continue;
        insertAtMarker(part, declaration, true);
    }
    return anyFound;
}

void TShader::plug(TShaderType type, const std::string& code, bool declareInMain, TShaderSource* destination) {
    std::vector<std::string>& ownList = source_->operator[](type);
    if (ownList.empty()) return;
    TShaderSource& target = destination ? *destination : *source_;
    std::vector<std::string>& targetList = target[type];
    if (type == TShaderType::stGeometry && code.find("main()") != std::string::npos) hasGeometryMain = true;

    std::string result = code;
    // The functions declared at their slots: the piece's own prototypes of them go.
    std::vector<std::string> declared;
    size_t pos = 0;
    while (true) {
        // The next "Plug_<name>" at the start or after white space, followed by white space or "(".
        size_t at = result.find("Plug_", pos);
        while (at != std::string::npos) {
            if (at == 0 || shaderIsSpace(result[at - 1])) {
                size_t end = at + 5;
                while (end < result.size() && shaderIsNameChar(result[end])) ++end;
                if (end > at + 5 && end < result.size() && (shaderIsSpace(result[end]) || result[end] == '('))
                    break;
            }
            at = result.find("Plug_", at + 5);
        }
        if (at == std::string::npos) break;
        size_t nameEnd = at + 5;
        while (shaderIsNameChar(result[nameEnd])) ++nameEnd;
        const std::string name = result.substr(at + 5, nameEnd - at - 5);
        pos = nameEnd;

        size_t open = nameEnd;
        while (open < result.size() && shaderIsSpace(result[open])) ++open;
        if (open >= result.size()) {
            if (isLogEnabled()) writelnWarning("X3d", "PH oBracket missing");
            continue;
        }
        if (result[open] != '(') {
            if (isLogEnabled()) writelnWarning("X3d", format("PH oBracket wrong: %s", {std::string(1, result[open])}));
            continue;
        }
        size_t close = open;
        int32_t depth = 0;
        for (; close < result.size(); ++close) {
            if (result[close] == '(') ++depth;
            else if (result[close] == ')' && --depth == 0) break;
        }
        if (close >= result.size()) {
            writelnWarning("X3d", "PH cBracket missing");
            continue;
        }
        // Comments stay out of the declaration: one holding a slot would add a slot to every part
        // that receives the declaration.
        const std::string parameters = withoutComments(result.substr(open, close - open + 1));

        if (name == "texture_coord_shift") {
            std::vector<std::string>& fragment = source_->operator[](TShaderType::stFragment);
            if (!fragment.empty()) insertAtMarker(fragment[0], "#define HAS_TEXTURE_COORD_SHIFT", false);
        }

        const std::string newName = "plugged_" + std::to_string(plugCounter_) + "_" + name;
        ++plugCounter_;
        const std::string oldName = "Plug_" + name;
        // The name is replaced from this declaration on, up to the next function body of the same
        // name: a piece may give several functions for one slot, and each gets its own number.
        const size_t rangeEnd = shaderNextDefinition(result, oldName, at);
        std::string renamed = result.substr(at, rangeEnd - at);
        shaderReplaceAll(renamed, oldName, newName);
        result.replace(at, rangeEnd - at, renamed);
        pos = at + newName.size();

        const std::string declaration = "#ifndef " + newName + "_defined" + shaderCrLf + "#define " + newName +
                                        "_defined" + shaderCrLf + "void " + newName + parameters + ";" + shaderCrLf +
                                        "#endif";

        bool found = plugIntoList(targetList, name, newName, declaration, declareInMain);
        if (found && declareInMain) insertAtMarker(ownList[0], declaration, true);
        if (!found && &targetList != &ownList) {
            found = plugIntoList(ownList, name, newName, declaration, false);
        }
        if (found) declared.push_back(newName);
        if (!found && warnMissingPlugs)
            writelnWarning("X3d", format("PH name %s undeclared (in shader %s)", {name, shaderTypeName(type)}));
    }
    for (const std::string& name : declared) shaderRemovePrototypes(result, name);
    targetList.push_back(result);
}

void TShader::enableEffects(const std::vector<TX3DNode*>& effects, TShaderSource* destination, bool declareInMain) {
    for (TX3DNode* node : effects) {
        auto* effect = dynamic_cast<TEffectNode*>(node);
        if (!effect || !effect->fdEnabled->value()) continue;
        const int32_t language = effect->language();
        if (language != TAbstractShaderNode::slDefault && language != TAbstractShaderNode::slGLSL) {
            writelnWarning("X3d", format("Unknown effect-language %s", {effect->fdLanguage->value()}));
            continue;
        }
        for (int32_t i = 0; i < effect->fdParts->count(); ++i)
            if (auto* part = dynamic_cast<TEffectPartNode*>(effect->fdParts->item(i)))
                plug(shaderTypeOfPart(part->shaderType()), part->contents(), declareInMain, destination);
        uniformNodes.push_back(effect);
    }
}

// ---- linking ----------------------------------------------------------------------------------

void TShader::linkProgram(TGLSLProgram& program, const std::string& shapeName) {
    // An adopted shader gets the texture code and the lights at the slots it offers too.
    insertTextureCode();
    if (!selectedShaderNode) insertFogCode();
    // Every light adds its own light function at the light slot of the shading template.
    if (lighting)
        for (const auto& light : lights) {
            if (!phongShading || light->fragmentPieces.empty()) {
                plug(phongShading ? TShaderType::stFragment : TShaderType::stVertex, light->lightCode());
                continue;
            }
            // The light's own pieces go into its function first; the function then joins the
            // fragment code like any light, followed by the pieces.
            TShaderSource own;
            own[TShaderType::stFragment].push_back(light->lightCode());
            for (const std::string& piece : light->fragmentPieces) plug(TShaderType::stFragment, piece, false, &own);
            std::vector<std::string>& parts = own[TShaderType::stFragment];
            plug(TShaderType::stFragment, parts[0]);
            std::vector<std::string>& fragment = source_->operator[](TShaderType::stFragment);
            fragment.insert(fragment.end(), parts.begin() + 1, parts.end());
        }
    // The surface maps scale the lights' terms; their slots exist where the lights are in the
    // fragment code.
    if (!selectedShaderNode && lighting && phongShading) plugSurfaceTextures();
    // The collected code at its slots and the declarations at the markers.
    insertBeforeSlot(TShaderType::stVertex, "vertex_eye_space", texGenCode);
    insertBeforeSlot(TShaderType::stFragment, "fragment_end", fragmentEndCode);
    std::vector<std::string>& vertex = source_->operator[](TShaderType::stVertex);
    std::vector<std::string>& fragment = source_->operator[](TShaderType::stFragment);
    if (!vertex.empty() && !fragment.empty() &&
        fragment[0].find(shaderDeclarationsMarker) != std::string::npos) {
        std::string declarations;
        for (const auto& uniform : dynamicUniforms) declarations += uniform->declaration;
        if (needsCameraInverseMatrix) declarations += "uniform mat4 qor_CameraInverseMatrix;" + shaderCrLf;
        if (!declarations.empty()) insertAtMarker(vertex[0], declarations, false);
    }

    if (!vertex.empty() && !fragment.empty() && lighting) {
        vertex[0].insert(shaderStartOfCode(vertex[0]), "#define LIT" + shaderCrLf);
        fragment[0].insert(shaderStartOfCode(fragment[0]), "#define LIT" + shaderCrLf);
    }
    if (colorPerVertex) {
        defineInShader("COLOR_PER_VERTEX", TShaderType::stVertex);
        defineInShader("COLOR_PER_VERTEX", TShaderType::stFragment);
    }
    for (const auto& [name, type] : programDefines_) defineInShader(name, type);
    enableEffects(shapeEffects_, nullptr, false);
    enableEffects(appearanceEffects_, nullptr, false);
    // Geometry code never reaches GL ES.
    source_->operator[](TShaderType::stGeometry).clear();

    if (isLogEnabled() && glesLibraries().logShaderSources)
        writelnLogMultiline("Generated Shader", describeShaderAsX3D(shapeName));

    try {
        if (vertex.empty() && fragment.empty()) throw EGLSLError("Shader missing");
        program.attachShaderParts(TShaderType::stVertex, vertex);
        program.attachShaderParts(TShaderType::stGeometry, source_->operator[](TShaderType::stGeometry));
        program.attachShaderParts(TShaderType::stFragment, fragment);
        program.link();
        if (selectedShaderNode) selectedShaderNode->eventIsValid->send(true);
    } catch (...) {
        if (selectedShaderNode) selectedShaderNode->eventIsValid->send(false);
        throw;
    }
    program.uniformMissing = TUniformMissing::umIgnore;
    program.uniformErrorCheck = TUniformErrorCheck::ucNone;
    setInitialUniforms(program);
}

void TShader::setInitialUniforms(TGLSLProgram& program) {
    program.useProgram();
    for (const auto& texture : textureShaders)
        if (!texture->samplerName.empty()) program.setUniform(texture->samplerName, texture->unit);
    static const char* const surfaceSamplers[3] = {"qor_ambientTexture", "qor_specularTexture", "qor_shininessTexture"};
    for (size_t kind = 0; kind < surfaceTextures.size(); ++kind)
        if (surfaceTextures[kind].enabled) program.setUniform(surfaceSamplers[kind], surfaceTextures[kind].unit);
    // The user fields of the adopted shader and of the effects, as uniforms that follow events.
    if (auto* observing = dynamic_cast<TFieldObservingGLSLProgram*>(&program))
        observing->bindNodeFields(uniformNodes, false);
    for (const auto& light : lights) light->setLightDynamicUniforms(program);
    TGLSLProgram::unuseProgram();
}

void TShader::linkFallbackProgram(TGLSLProgram& program) {
    if (isLogEnabled() && glesLibraries().logShaderSources)
        writelnLogMultiline("GLSL", std::string("Using Fallback shaders\r\n") + fallbackVertexShader + "\r\n" +
                                        fallbackFragmentShader);
    program.attachVertexShader(fallbackVertexShader);
    program.attachFragmentShader(fallbackFragmentShader);
    program.link();
    program.uniformMissing = TUniformMissing::umIgnore;
    program.uniformErrorCheck = TUniformErrorCheck::ucNone;
}

void TShader::setDynamicUniforms(TGLSLProgram& program) {
    for (const auto& uniform : dynamicUniforms) uniform->applyTo(program);
    for (const auto& light : lights) light->setLightUniforms(program);
    if (fogEnabled) {
        program.setUniform("qor_FogColor", fogColor);
        program.setUniform("qor_FogExpDensity", fogFirst);
        program.setUniform("qor_FogLinearEnd", fogSecond);
    }
    if (needsCameraInverseMatrix) program.setUniform("qor_CameraInverseMatrix", renderingCamera().inverseMatrix());
}

std::string TShader::describeShaderAsX3D(const std::string& shapeName) const {
    std::string t = "# Shader for shape " + shapeName + shaderCrLf;
    t += "shaders ComposedShader {" + shaderCrLf;
    t += "  language \"GLSL\"" + shaderCrLf;
    t += "  parts [" + shaderCrLf;
    for (TShaderType type : {TShaderType::stVertex, TShaderType::stGeometry, TShaderType::stFragment})
        for (std::string part : source_->operator[](type)) {
            shaderReplaceAll(part, "/* Slot:", "/* ALREADY-PROCESSED-Slot:");
            shaderReplaceAll(part, std::string(shaderDeclarationsMarker), "/* ALREADY-PROCESSED-Slot-declarations */");
            t += std::string("    ShaderPart { type \"") + shaderX3DTypeName(type) + "\" url " +
                 stringToX3DClassic("data:text/plain," + part, true) + shaderCrLf;
            t += "    }" + shaderCrLf;
        }
    t += "  ]" + shaderCrLf + "}";
    return t;
}

}  // namespace vorx
