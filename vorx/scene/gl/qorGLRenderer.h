// Drawing shapes with OpenGL ES 2.0. A scene opens a pass, hands every visible shape to
// drawShape in drawing order and closes the pass. For each shape the renderer describes the
// shape to its reusable shader (shading, material, lights, fog), gets the shape's vertex buffers
// and program from the shared cache and hands the shape to a short-lived shape-rendering object
// that binds the attributes and issues the draw calls.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vorx/base/qorNonCopyable.h"
#include "vorx/scene/gl/qorLightsRenderer.h"
#include "vorx/scene/gl/qorLineSplit.h"
#include "vorx/scene/gl/qorRendererCache.h"
#include "vorx/scene/gl/qorRenderingAttributes.h"
#include "vorx/scene/gl/qorShader.h"
#include "vorx/scene/gl/qorTextureResources.h"
#include "vorx/scene/qorShape.h"

namespace vorx {

class TGLRenderer;
class TLightInstancesList;
class IAbstractFogObject;
struct TArraysGeneratorClass;

// What the renderer keeps for a shape: its program per pass, its buffers' cache entry and the
// modelview the scene sets before drawing it.
class TRendererShape : public TShape {
public:
    using TShape::TShape;
    // Gives the cache entries back, as when the scene frees the shape's GL resources.
    void releaseRendererResources(TRendererCache& cache);

    // Per pass, then for the triangles of a lined surface drawn without their lines, with the
    // lines of u alone and with those of v alone; then for the front faces of a lined surface with
    // both lines, without lines, with u's and with v's.
    std::array<TShaderProgramCacheEntry*, 9> programEntries{};
    TShapeCacheEntry* cacheEntry = nullptr;
    TMatrix4Single modelView = identityMatrix4Single;
};

// The chain of shape-rendering steps; each class adds one concern to beforeRender, after its
// base's.
class TShapeRendererBase : public TObject {
public:
    TShapeRendererBase(TGLRenderer& renderer, TRendererShape& shape);
    virtual void render() = 0;

    TGLRenderer& renderer;
    TRendererShape& shape;
    TAbstractGeometryNode* geometry;
    TTraverseState* state;
    TRenderingAttributes& attributes;
    bool prepareOnly = false;
    TGLSLProgram* program = nullptr;
    TGeometryArrays* arrays = nullptr;
    GLuint vbo[3] = {0, 0, 0};
    TShader* shader = nullptr;
    int32_t boundTextureUnits = 0;
    bool lit = false;
    // When set, only these indexes (client memory) are drawn in place of the arrays' own.
    const int32_t* indexSubset = nullptr;
    int32_t indexSubsetCount = 0;

protected:
    virtual void beforeRender() {}
};

class TShapeRendererTexCoords : public TShapeRendererBase {
public:
    using TShapeRendererBase::TShapeRendererBase;
    void render() override;

protected:
    void beforeRender() override;

private:
    void drawArrays();
};

class TShapeRendererTexGen : public TShapeRendererTexCoords {
public:
    using TShapeRendererTexCoords::TShapeRendererTexCoords;

protected:
    void beforeRender() override;
};

class TShapeRendererFogCoord : public TShapeRendererTexGen {
public:
    using TShapeRendererTexGen::TShapeRendererTexGen;

protected:
    void beforeRender() override;
};

// Where the colour of the vertices comes from.
enum class TColorSource : uint8_t { none, perVertex, unlit };

class TShapeRendererVertexColor : public TShapeRendererFogCoord {
public:
    using TShapeRendererFogCoord::TShapeRendererFogCoord;
    TColorSource colorSource() const;

protected:
    void beforeRender() override;
};

class TShapeShaderRenderer : public TShapeRendererVertexColor {
public:
    using TShapeRendererVertexColor::TShapeRendererVertexColor;

protected:
    void beforeRender() override;
};

class TGLRenderer : public TObject, private TNonCopyable {
public:
    TGLRenderer(std::unique_ptr<TRenderingAttributes> attributes, TRendererCache& cache);
    ~TGLRenderer() override;

    // baseLights (may be null) reach every shape; lightRenderEvent may switch single lights off.
    void beginPass(const TLightInstancesList* baseLights, TLightRenderEvent lightRenderEvent, int32_t pass);
    void drawShape(TRendererShape& shape, IAbstractFogObject* fog);
    void endPass();
    // Once per ScreenEffect node, while it is enabled: its shaders' textures are prepared and the
    // first GLSL shader it offers is linked as the effect's program (a failure warns "ESEShader").
    void prepareScreenEffect(TX3DNode* node);
    // The program prepared for the ScreenEffect node, or null.
    TCachedShaderProgram* screenEffectProgram(TX3DNode* node) const;
    // The programs made for screen effects; forgetting them lets the nodes be prepared again.
    std::vector<std::pair<TX3DNode*, std::unique_ptr<TCachedShaderProgram>>> screenEffectPrograms;
    void releaseScreenEffects() {
        screenEffectPrograms.clear();
        preparedScreenEffects_.clear();
    }

    // Frees the texture resources first.
    std::unique_ptr<TTextureResourceList> textureResources;
    TShader shader;
    bool bumpMappingAllowed = false;
    bool bumpMappingUsed = false;
    int32_t normalMapTexCoord = 0;
    int32_t boundTextureUnits = 0;
    int32_t texCoordsNeeded = 0;
    bool lighting = false;
    bool alphaTest = false;
    std::unique_ptr<TLightsRenderer> lightsRenderer;
    IAbstractFogObject* fog = nullptr;
    TFogValues fogValues;
    std::unique_ptr<TRenderingAttributes> attributes;
    TRendererCache& cache;
    const TLightInstancesList* baseLights = nullptr;
    int32_t pass = 0;
    // While above zero the shapes are prepared (programs, buffers) but nothing is drawn.
    int32_t prepareOnly = 0;
    // How the shape being drawn goes: whole, or (a surface with parameter lines) the triangles
    // that may show lines of both coordinates with its line program, those near the lines of one
    // coordinate with a line program for that coordinate alone, then the others without lines.
    enum TLineSplitPass : uint8_t { lsWhole, lsLines, lsLinesU, lsLinesV, lsPlain };
    TLineSplitPass lineSplitPass = lsWhole;
    // In a split pass: whether it draws the front faces of its group (with the front colours
    // alone) or the rest.
    bool lineSplitFront = false;

private:
    std::vector<TX3DNode*> preparedScreenEffects_;

    void cleanGLState(bool begin);
    void enableTextures(TRendererShape& shape);
    // The normal map (bump mapping) and the CommonSurfaceShader maps on the units after the
    // textures.
    void enableNormalAndSurfaceMaps(TRendererShape& shape, int32_t unitLimit);
    bool bindMapOnNextUnit(TAbstractTextureNode* texture, int32_t unitLimit);
    void enableTextureTransforms(TRendererShape& shape);
    // Normal maps, surface textures and shadow maps are only drawn per pixel.
    static bool needsPerPixelLighting(TAbstractShapeNode* shapeNode);
    // The geometry's count of texture coordinate sets.
    static int32_t shapeTexCoordSets(TAbstractGeometryNode* geometry);
    void drawWithArrays(TRendererShape& shape, const TArraysGeneratorClass& generatorClass, float materialAlpha);
    void drawShapeOnce(TRendererShape& shape, IAbstractFogObject* fog);
    // The line settings of a shape drawn in the look with parameter lines, when its triangles can
    // be split: opaque, its lines drawn by a shader texture from the first texture coordinates.
    bool splittableLines(TRendererShape& shape, TSurfaceLines& lines) const;
    // Keeps a copy of the triangles for sorting, when the arrays allow it.
    static void keepLineSplit(TShapeCacheEntry& entry, const TSurfaceLines& lines);
    TSurfaceLines splitLines_;
    // Set by the first lines pass when the shape's triangles are split, so the other passes follow.
    bool splitRestPending_ = false;
};

}  // namespace vorx
