// The GLSL code of one shape: two fixed templates (Gouraud lighting per vertex, Phong lighting per
// fragment) into which every feature goes as a define or as a "plug", a function named
// Plug_<slot> whose calls are put in at the template's comment "/* Slot: <slot> (arguments) */".
// User code of Effect nodes uses the same mechanism; a ComposedShader replaces the templates.
// A hash of everything that shapes the text lets the renderer reuse a linked program.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "vorx/base/qorBoxes.h"
#include "vorx/base/qorVectors.h"
#include "vorx/scene/gl/qorGLSLProgram.h"
#include "vorx/scene/gl/qorTextureCombine.h"

namespace vorx {

class TX3DNode;
class TMFNode;
class TMFNodeShaders;
class TComposedShaderNode;
struct TLightInstance;

class TShader;

// One texture unit of the shape: its coordinates (attribute, varying, optional matrix), its
// sampler and how its colour mixes into the fragment colour.
class TTextureShader {
public:
    // 0 two-dimensional, 1 shadow map, 2 cube map, 3 three-dimensional, 4 none (missing: magenta).
    enum : uint8_t { ttTexture2D, ttShadowMap, ttCubeMap, ttTexture3D, ttNone };

    void prepareHash();
    // Appends this unit's pieces to the four texts.
    void generateCode(std::string& vertexDeclarations, std::string& vertexInit, std::string& fragmentDeclarations,
                      std::string& textureApply, bool first) const;

    int32_t unit = 0;
    bool hasTextureMatrix = false;
    uint8_t textureType = ttTexture2D;
    TX3DNode* textureNode = nullptr;
    TTextureCombine mode;
    int32_t shadowMapSize = 0;
    TX3DNode* shadowLight = nullptr;
    TShader* shader = nullptr;
    std::string samplerName;
};

// The switches of the light function, each a define of its code.
enum TLightDefine : uint8_t {
    ldTypePosiional,
    ldTypeSpot,
    ldHasAttenuation,
    ldHasRadius,
    ldHasAmbient,
    ldHasSpecular,
    ldHasBeamWidth,
    ldHasSpotExponent
};

// A light that reaches the shape, under its number among the shape's lights: the defines and the
// uniforms of its light function.
class TLightShader {
public:
    TLightShader();
    ~TLightShader();

    // The defines and their share of the shader's hash.
    void prepareHash();
    // The light function with this light's number and defines.
    std::string lightCode() const;
    // The light's position, colours and spot values, before each draw.
    void setLightUniforms(TGLSLProgram& program) const;
    // The beam width and radius recorded by prepareHash, once after linking.
    void setLightDynamicUniforms(TGLSLProgram& program) const;

    int32_t number = 0;
    TX3DNode* node = nullptr;
    std::unique_ptr<TLightInstance> light;
    TShader* shader = nullptr;
    std::vector<TLightDefine> defines;
    std::string beamWidthUniform;
    float beamWidthValue = 0;
    std::string radiusUniform;
    float radiusValue = 0;
    // Fragment pieces plugged into this light's function only (its shadow maps).
    std::vector<std::string> fragmentPieces;

private:
    void addDefine(TLightDefine define);
};

// Both fields wrap on overflow.
struct TShaderHash {
    int32_t sum = 0;
    int32_t xorValue = 0;

    void addInteger(int64_t i) { sum = static_cast<int32_t>(static_cast<uint32_t>(sum) + static_cast<uint32_t>(i)); }
    void addPointer(const void* p);
    void addFloat(float f);
    void addString(std::string_view s, int32_t multiplier);
    void addEffects(const std::vector<TX3DNode*>& nodes);
    std::string hashText() const;
    friend bool operator==(const TShaderHash&, const TShaderHash&) = default;
};

// Three lists of source parts, by TShaderType.
class TShaderSource {
public:
    std::vector<std::string>& operator[](TShaderType type) { return parts_[static_cast<size_t>(type)]; }
    const std::vector<std::string>& operator[](TShaderType type) const { return parts_[static_cast<size_t>(type)]; }
    void clear() {
        for (auto& p : parts_) p.clear();
    }

private:
    std::array<std::vector<std::string>, shaderTypeCount> parts_;
};

// A uniform the generated code declares and that is set before each draw.
class TDynamicUniform {
public:
    virtual ~TDynamicUniform() = default;
    virtual void applyTo(TGLSLProgram& program) = 0;
    std::string name;
    std::string declaration;
};
class TDynamicUniformVec4 : public TDynamicUniform {
public:
    void applyTo(TGLSLProgram& program) override { program.setUniform(name, value); }
    TVector4Single value{};
};
class TDynamicUniformMat4 : public TDynamicUniform {
public:
    void applyTo(TGLSLProgram& program) override { program.setUniform(name, value); }
    TMatrix4Single value{};
};

enum class TBumpMapping : uint8_t { bmNone, bmBasic, bmParallax, bmSteepParallax, bmSteepParallaxShadowing };

inline constexpr std::string_view shaderDeclarationsMarker = "/* Slot-declarations */";

class TShader {
public:
    TShader();
    ~TShader();

    void resetShader();
    void setShadingTemplates(bool phong);
    void enableLighting();
    void enableColorPerVertex();
    // Appends the light under number (the position it takes in lights).
    void enableLight(int32_t number, const TLightInstance& light);
    // Generated coordinates of unit: kind 0 sphere map, 1 eye-space normal, 2 reflection vector;
    // toWorld turns them from eye to world space.
    void enableTexGen(int32_t unit, uint8_t kind, bool toWorld);
    // One component (0 .. 3 for s, t, r, q) of unit as the dot product with plane, in eye (space
    // 0) or object (space 1) coordinates.
    void enableTexGenPlane(int32_t unit, uint8_t space, uint8_t component, const TVector4Single& plane);
    // The unit's coordinates pass through matrix (a uniform "qor_TextureMatrix<unit>").
    void enableTextureTransform(int32_t unit, const TMatrix4Single& matrix);
    // The texture on unit, sampled and mixed with mode.
    void enableTexture(int32_t unit, uint8_t textureType, TX3DNode* textureNode, const TTextureCombine& mode,
                       int32_t shadowMapSize = 0, TX3DNode* shadowLight = nullptr);
    void enableAlphaTest();
    // A name the program's code of that stage is compiled with (#define), so that code added by
    // effects can leave out what this draw does not need.
    void defineForProgram(const std::string& name, TShaderType type);
    // A CommonSurfaceShader map (0 ambient, 1 specular, 2 shininess) on unit, read through the
    // channel mask with the coordinates of coordinateIndex; it scales the light's term.
    void enableSurfaceTexture(uint8_t kind, int32_t unit, const std::string& channelMask, int32_t coordinateIndex);
    void enableBumpMapping(TBumpMapping kind, int32_t normalMapUnit, bool heightMapInAlpha, float heightScale,
                           int32_t normalMapCoordinateIndex);
    void enableFog(uint8_t kind, uint8_t mode, const TVector3Single& color, float first, float second);
    void enableFogSettings(uint8_t kind, uint8_t mode, float first, float second);
    void enableClipPlane() {}
    void disableClipPlanes() {}
    void enableShapeEffects(TMFNode* effects);
    void enableAppearanceEffects(const std::vector<TX3DNode*>& effects);
    // Adopts the first GLSL ComposedShader of the list in place of the templates.
    bool selectComposedShader(TMFNodeShaders* shaders, TComposedShaderNode*& node);

    const TShaderHash& codeHash();

    void linkProgram(TGLSLProgram& program, const std::string& shapeName);
    void linkFallbackProgram(TGLSLProgram& program);
    void setDynamicUniforms(TGLSLProgram& program);

    // Puts the Plug_ functions of code into the slots of destination (the own source when null)
    // and appends code as a new part.
    void plug(TShaderType type, const std::string& code, bool declareInMain = false,
              TShaderSource* destination = nullptr);
    void defineInShader(const std::string& name, TShaderType type);
    // The entry "Generated Shader" that the engine log receives when shader logging is on.
    std::string describeShaderAsX3D(const std::string& shapeName) const;

    TShaderSource& source() { return *source_; }
    const TShaderSource& source() const { return *source_; }

    std::vector<TX3DNode*> uniformNodes;
    std::vector<std::unique_ptr<TLightShader>> lights;
    std::vector<std::unique_ptr<TTextureShader>> textureShaders;
    struct TSurfaceTextureShader {
        bool enabled = false;
        int32_t unit = 0;
        std::string channelMask;
        int32_t coordinateIndex = 0;
    };
    std::array<TSurfaceTextureShader, 3> surfaceTextures;
    // What the light functions read: the material's colours (RGBA) and the matrix from scene
    // to eye space; the shape's box in scene space decides whether a light's radius matters.
    TVector4Single materialAmbient{1, 1, 1, 1};
    TVector4Single materialDiffuse{1, 1, 1, 1};
    TVector4Single materialSpecular{1, 1, 1, 1};
    TVector4Single materialEmissive{1, 1, 1, 1};
    TVector4Single materialUnlit{1, 1, 1, 1};
    float materialShininessExp = 0;
    TMatrix4Single sceneToEye = identityMatrix4Single;
    TBox3D shapeBox = emptyBox3D;
    std::string texGenCode;
    std::string fragmentEndCode;
    uint8_t shadowSampling = 0;
    TComposedShaderNode* selectedShaderNode = nullptr;
    bool warnMissingPlugs = true;
    bool requiresShaders = false;
    bool hasGeometryMain = false;
    std::vector<std::unique_ptr<TDynamicUniform>> dynamicUniforms;
    std::vector<int32_t> textureMatrixUnits;
    bool needsCameraInverseMatrix = false;
    bool phongShading = false;
    bool lighting = false;
    bool colorPerVertex = false;

    TBumpMapping bumpMapping = TBumpMapping::bmNone;
    int32_t bumpMappingTextureUnit = 0;
    int32_t bumpMappingTextureCoordinatesId = 0;
    bool heightMapInAlpha = false;
    float heightMapScale = 0;

    bool fogEnabled = false;
    uint8_t fogKind = 0;
    uint8_t fogMode = 0;
    TVector3Single fogColor{};
    float fogFirst = 0;
    float fogSecond = 0;

private:
    friend class TLightShader;
    friend class TTextureShader;
    // The coordinates, samplers and mixing of the enabled textures, put into the code.
    void insertTextureCode();
    // The definitions of shadow() and shadow_depth() that shadow-map sampling calls, and their
    // declarations.
    static std::string shadowFunctions();
    static std::string shadowDeclarations();
    // The surface maps as plugs of the light functions' material slots.
    void plugSurfaceTextures();
    // The fog's factor and colour mix, fed by uniforms so that one program serves every fog
    // of the same kind.
    void insertFogCode();
    // Inserts text plus CR LF before the marker of part; without the marker before the whole
    // part when atStart, else nothing (and a warning). True when something went in.
    bool insertAtMarker(std::string& part, const std::string& text, bool atStart);
    // Inserts code right before the first "/* Slot: <slot>" of part 0; false without it.
    bool insertBeforeSlot(TShaderType type, std::string_view slot, const std::string& code);
    // Calls of newName at every slot comment of name in list; the declaration goes into each part
    // that received a call. True when a slot was found.
    bool plugIntoList(std::vector<std::string>& list, const std::string& name, const std::string& newName,
                      const std::string& declaration, bool declareInMain);
    void enableEffects(const std::vector<TX3DNode*>& effects, TShaderSource* destination, bool declareInMain);
    void setInitialUniforms(TGLSLProgram& program);

    std::unique_ptr<TShaderSource> source_;
    int32_t plugCounter_ = 0;
    TShaderHash hash_;
    bool hashFinal_ = false;
    std::vector<TX3DNode*> shapeEffects_;
    std::vector<TX3DNode*> appearanceEffects_;
    std::vector<std::pair<std::string, TShaderType>> programDefines_;
};

// The code used when a program's own does not link: the position alone, drawn magenta.
const char* fallbackVertexCode();
const char* fallbackFragmentCode();

// The template texts (the fragment templates start with the GL ES precision).
const std::string& gouraudVertexTemplate();
const std::string& gouraudFragmentTemplate();
const std::string& phongVertexTemplate();
const std::string& phongFragmentTemplate();

}  // namespace vorx
