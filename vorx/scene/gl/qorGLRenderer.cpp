#include "vorx/scene/gl/qorGLRenderer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "vorx/base/qorFormat.h"
#include "vorx/base/qorLog.h"
#include "vorx/geometry/x3dNodesPrimitives.h"
#include "vorx/geometry/x3dNodesVRML1Geometry.h"
#include "vorx/scene/gl/qorGLVersion.h"
#include "vorx/scene/gl/qorRenderContext.h"
#include "vorx/scene/gl/qorTextureResources.h"
#include "vorx/scene/qorArraysGenerator.h"
#include "vorx/scene/qorProjection.h"
#include "vorx/scene/qorArraysGenerators.h"
#include "vorx/scene/qorGeometryArrays.h"
#include "vorx/x3d/x3dNodesEnvironment.h"
#include "vorx/x3d/x3dNodesExtensions.h"
#include "vorx/x3d/x3dNodesGeometry.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodeFields.h"
#include "vorx/x3d/x3dNodesShaders.h"
#include "vorx/x3d/x3dNodesTexturing.h"
#include "vorx/x3d/x3dPrototypes.h"
#include "vorx/x3d/x3dNodesVRML1.h"
#include "vorx/x3d/x3dTraverse.h"

namespace vorx {

namespace {

bool rendererVRML1Geometry(const TAbstractGeometryNode* geometry) {
    return dynamic_cast<const TAbstractGeometryNode_1*>(geometry) ||
           dynamic_cast<const TAbstractPrimitiveNode_1*>(geometry);
}

// A client address, or after releaseData an offset into the bound buffer.
const void* arrayPointer(const void* base, int32_t offset) {
    return reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(base) + uintptr_t(offset));
}

GLenum primitiveMode(uint8_t primitive) {
    switch (primitive) {
        case gpTriangleFan: return GL_TRIANGLE_FAN;
        case gpTriangleStrip: return GL_TRIANGLE_STRIP;
        case gpLineStrip: return GL_LINE_STRIP;
        case gpPoints: return GL_POINTS;
        default: return GL_TRIANGLES;
    }
}

}  // namespace

void TRendererShape::releaseRendererResources(TRendererCache& cache) {
    for (TShaderProgramCacheEntry*& entry : programEntries)
        if (entry) cache.releaseProgram(entry);
    if (cacheEntry) cache.releaseShape(cacheEntry);
}

// ---- the shape-rendering chain --------------------------------------------------------------------

TShapeRendererBase::TShapeRendererBase(TGLRenderer& renderer, TRendererShape& shape)
    : renderer(renderer),
      shape(shape),
      geometry(shape.geometry(true)),
      state(shape.state(true)),
      attributes(*renderer.attributes) {}

void TShapeRendererTexCoords::beforeRender() {
    if (TRenderContext* context = activeRenderContext()) {
        context->applyCulling(arrays->cullBackFaces);
        context->applyFrontFace(arrays->counterClockwise);
    } else {
        setGLCapability(GL_CULL_FACE, arrays->cullBackFaces);
        gles().glFrontFace(arrays->counterClockwise ? GL_CCW : GL_CW);
    }
}

void TShapeRendererTexGen::beforeRender() {
    TShapeRendererTexCoords::beforeRender();
    static const TVector4Single unitPlanes[3] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    for (size_t i = 0; i < arrays->texCoordSlots.size(); ++i) {
        const TGeometryTexCoord* slot = arrays->texCoordSlots[i].get();
        if (!slot || slot->generation == tgExplicit) continue;
        const int32_t unit = int32_t(i);
        switch (slot->generation) {
            case tgBounds2D:
            case tgBounds3D:
                for (uint8_t c = 0; c < (slot->generation == tgBounds3D ? 3 : 2); ++c)
                    shader->enableTexGenPlane(unit, 1, c, slot->generationPlanes[c]);
                break;
            case tgCoord:
            case tgCoordEye:
                for (uint8_t c = 0; c < 3; ++c)
                    shader->enableTexGenPlane(unit, slot->generation == tgCoord ? 1 : 0, c, unitPlanes[c]);
                break;
            case tgSphereMap: shader->enableTexGen(unit, 0, false); break;
            case tgCameraSpaceNormal:
            case tgWorldSpaceNormal: shader->enableTexGen(unit, 1, slot->generation == tgWorldSpaceNormal); break;
            case tgCameraSpaceReflectionVector:
            case tgWorldSpaceReflectionVector:
                shader->enableTexGen(unit, 2, slot->generation == tgWorldSpaceReflectionVector);
                break;
            case tgProjection: {
                if (!slot->projectorMatrix) break;
                TMatrix4Single bias = identityMatrix4Single;
                for (int k = 0; k < 3; ++k) {
                    bias[k][k] = 0.5f;
                    bias[3][k] = 0.5f;
                }
                const TMatrix4Single m = bias * slot->projectorMatrix() * renderingCamera().inverseMatrix();
                for (uint8_t c = 0; c < 4; ++c) shader->enableTexGenPlane(unit, 0, c, matrixRow(m, c));
                break;
            }
            default: throw EInternalError("TexCoordGen unknown");
        }
    }
}

void TShapeRendererFogCoord::beforeRender() {
    TShapeRendererTexGen::beforeRender();
    if (arrays->hasFogCoordinate && arrays->fogFromCoordinates) shader->enableFogSettings(0, 1, 1, 1);
}

TColorSource TShapeRendererVertexColor::colorSource() const {
    if (attributes.drawMode() != 0) return TColorSource::none;
    if (arrays->hasColor) return TColorSource::perVertex;
    if (arrays->unlit) return TColorSource::unlit;
    return TColorSource::none;
}

void TShapeRendererVertexColor::beforeRender() {
    TShapeRendererFogCoord::beforeRender();
    if (colorSource() == TColorSource::perVertex) shader->enableColorPerVertex();
}

void TShapeShaderRenderer::beforeRender() {
    TShapeRendererVertexColor::beforeRender();
    if (attributes.programOverride) {
        program = attributes.programOverrideAlphaTest && renderer.alphaTest ? attributes.programOverrideAlphaTest
                                                                             : attributes.programOverride;
    } else {
        if (TAbstractShapeNode* node = shape.node())
            if (TAppearanceNode* appearance = node->appearance()) {
                std::vector<TX3DNode*> effects;
                for (int32_t i = 0; i < appearance->fdEffects->count(); ++i)
                    effects.push_back(appearance->fdEffects->item(i));
                if (!effects.empty()) shader->enableAppearanceEffects(effects);
            }
        // The line program of one coordinate leaves the other's lines out of its code.
        if (renderer.lineSplitPass == TGLRenderer::lsLinesU)
            shader->defineForProgram("QOR_LINES_U_ONLY", TShaderType::stFragment);
        else if (renderer.lineSplitPass == TGLRenderer::lsLinesV)
            shader->defineForProgram("QOR_LINES_V_ONLY", TShaderType::stFragment);
        // The front faces of a split group show their front colours alone.
        const bool frontOnly = renderer.lineSplitFront && renderer.lineSplitPass != TGLRenderer::lsWhole;
        if (frontOnly) shader->defineForProgram("QOR_FRONT_ONLY", TShaderType::stFragment);
        size_t slot = size_t(std::clamp(renderer.pass, 0, 1));
        switch (renderer.lineSplitPass) {
            case TGLRenderer::lsPlain: slot = 2; break;
            case TGLRenderer::lsLinesU: slot = 3; break;
            case TGLRenderer::lsLinesV: slot = 4; break;
            default: break;
        }
        if (frontOnly) slot = renderer.lineSplitPass == TGLRenderer::lsLines ? 5 : slot + 4;
        TShaderProgramCacheEntry*& entry = shape.programEntries[slot];
        if (!entry || !(entry->hash == shader->codeHash())) {
            if (entry) renderer.cache.releaseProgram(entry);
            entry = renderer.cache.acquireProgram(&renderer, *shader, shape.niceName());
        }
        program = entry->program.get();
        if (program) {
            shader->setDynamicUniforms(*program);
            entry->program->setupTextureUniforms(boundTextureUnits);
        }
    }
    if (program)
        program->useProgram();
    else
        TGLSLProgram::unuseProgram();
}

void TShapeRendererTexCoords::render() {
    beforeRender();
    if (!prepareOnly) drawArrays();
}

void TShapeRendererTexCoords::drawArrays() {
    const bool buffers = vbo[0] != 0;
    std::vector<TGLSLAttribute> enabled;
    auto* shapeProgram = dynamic_cast<TShapeGLSLProgram*>(program);
    auto uniform = [&](TGLSLUniform TShapeGLSLProgram::*member, const char* name) {
        return shapeProgram ? shapeProgram->*member : program->locateUniform(name, TUniformMissing::umIgnore);
    };
    auto attribute = [&](TGLSLAttribute TShapeGLSLProgram::*member, const char* name) {
        return shapeProgram ? shapeProgram->*member : program->locateAttributeOptional(name);
    };
    auto enable = [&](TGLSLAttribute a, GLint size, GLsizei stride, const void* pointer) {
        if (a.location == -1) return;
        a.enableArray(0, size, GL_FLOAT, false, stride, pointer);
        enabled.push_back(a);
    };

    if (buffers) gles().glBindBuffer(GL_ARRAY_BUFFER, vbo[0]);
    if (program) {
        TRenderContext* context = activeRenderContext();
        const TVector3Single globalAmbient = context ? context->globalAmbient : TVector3Single{0.2f, 0.2f, 0.2f};
        uniform(&TShapeGLSLProgram::uniformModelViewMatrix, "qor_ModelViewMatrix").setValue(shape.modelView);
        uniform(&TShapeGLSLProgram::uniformProjectionMatrix, "qor_ProjectionMatrix")
            .setValue(context ? context->projectionMatrix() : identityMatrix4Single);
        uniform(&TShapeGLSLProgram::uniformNormalMatrix, "qor_NormalMatrix").setValue(normalMatrix(shape.modelView));
        uniform(&TShapeGLSLProgram::uniformMaterialDiffuseAlpha, "qor_MaterialDiffuseAlpha")
            .setValue(shader->materialDiffuse[3]);
        uniform(&TShapeGLSLProgram::uniformMaterialShininess, "qor_MaterialShininess")
            .setValue(shader->materialShininessExp);
        const TVector4Single& a = shader->materialAmbient;
        const TVector4Single& e = shader->materialEmissive;
        uniform(&TShapeGLSLProgram::uniformSceneColor, "qor_SceneColor")
            .setValue(TVector3Single{a[0] * globalAmbient[0] + e[0], a[1] * globalAmbient[1] + e[1],
                                     a[2] * globalAmbient[2] + e[2]});
        uniform(&TShapeGLSLProgram::uniformUnlitColor, "qor_UnlitColor").setValue(shader->materialUnlit);
        // Released arrays live in the bound buffers: the pointers become offsets.
        const void* coordinates = arrays->dataReleased ? nullptr : arrays->coordinateArray();
        enable(attribute(&TShapeGLSLProgram::attributeVertex, "qor_Vertex"), 3, TGeometryArrays::coordinateStride,
               arrayPointer(coordinates, 0));
        enable(attribute(&TShapeGLSLProgram::attributeNormal, "qor_Normal"), 3, TGeometryArrays::coordinateStride,
               arrayPointer(coordinates, 12));
    }

    if (buffers) gles().glBindBuffer(GL_ARRAY_BUFFER, vbo[1]);
    if (program) {
        const void* block = arrays->dataReleased ? nullptr : arrays->attributeArray();
        const GLsizei stride = arrays->attributeStride;
        const TColorSource source = static_cast<TShapeRendererVertexColor*>(this)->colorSource();
        if (source == TColorSource::perVertex)
            enable(attribute(&TShapeGLSLProgram::attributeColorPerVertex, "qor_ColorPerVertex"), 4, stride,
                   arrayPointer(block, arrays->colorOffset));
        else if (source == TColorSource::unlit)
            uniform(&TShapeGLSLProgram::uniformUnlitColor, "qor_UnlitColor").setValue(arrays->unlitColor);
        if (arrays->hasFogCoordinate)
            enable(attribute(&TShapeGLSLProgram::attributeFogCoord, "qor_FogCoord"), 1, stride,
                   arrayPointer(block, arrays->fogCoordinateOffset));
        for (size_t unit = 0; unit < arrays->texCoordSlots.size(); ++unit) {
            const TGeometryTexCoord* slot = arrays->texCoordSlots[unit].get();
            if (!slot || slot->generation != tgExplicit) continue;
            enable(program->locateAttributeOptional("qor_MultiTexCoord" + std::to_string(unit)), slot->dimensions,
                   stride, arrayPointer(block, slot->offset));
        }
        for (const auto& shaderAttribute : arrays->shaderAttributes) {
            TGLSLAttribute a = program->locateAttributeOptional(shaderAttribute->name);
            if (a.location == -1) {
                if (!shaderAttribute->internal)
                    writelnWarning("X3d", "Missing ShaderAttr: " + shaderAttribute->name);
                continue;
            }
            const void* pointer = arrayPointer(block, shaderAttribute->offset);
            switch (shaderAttribute->attributeType) {
                case atFloat:
                case atVector2:
                case atVector3:
                case atVector4: enable(a, GLint(shaderAttribute->attributeType) + 1, stride, pointer); break;
                case atMatrix3:
                    a.enableArrayMatrix3(stride, pointer);
                    enabled.push_back(a);
                    break;
                case atMatrix4:
                    a.enableArrayMatrix4(stride, pointer);
                    enabled.push_back(a);
                    break;
                default: throw EInternalError("GAttrType unknown");
            }
        }
    }

    const GLenum mode = primitiveMode(arrays->primitive);
    if (arrays->hasIndexes) {
        if (indexSubset) {
            // The subset lives in client memory.
            if (buffers) gles().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
            gles().glDrawElements(mode, indexSubsetCount, GL_UNSIGNED_INT, indexSubset);
        } else if (arrays->primitiveCounts) {
            if (buffers) gles().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, vbo[2]);
            int32_t first = 0;
            for (int32_t i = 0; i < arrays->primitiveCounts->count(); ++i) {
                const int32_t n = arrays->primitiveCounts->items(i);
                gles().glDrawElements(mode, n, GL_UNSIGNED_INT, arrays->indexAddress(first));
                first += n;
            }
        } else {
            if (buffers) gles().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, vbo[2]);
            gles().glDrawElements(mode, arrays->indexesCount, GL_UNSIGNED_INT, arrays->indexAddress(0));
        }
    } else if (arrays->primitiveCounts) {
        int32_t first = 0;
        for (int32_t i = 0; i < arrays->primitiveCounts->count(); ++i) {
            const int32_t n = arrays->primitiveCounts->items(i);
            gles().glDrawArrays(mode, first, n);
            first += n;
        }
    } else {
        gles().glDrawArrays(mode, 0, arrays->count);
    }
    for (TGLSLAttribute& a : enabled) a.disableArray();
}

// ---- the renderer -------------------------------------------------------------------------------

TGLRenderer::TGLRenderer(std::unique_ptr<TRenderingAttributes> attributesValue, TRendererCache& cacheValue)
    : attributes(attributesValue ? std::move(attributesValue) : std::make_unique<TRenderingAttributes>()),
      cache(cacheValue) {
    textureResources = std::make_unique<TTextureResourceList>(*this);
}

TGLRenderer::~TGLRenderer() { textureResources->unprepareAll(); }

void TGLRenderer::cleanGLState(bool begin) {
    const TGLFeatures* features = activeGLFeatures();
    if (!features || features->multiTexturing) gles().glActiveTexture(GL_TEXTURE0);
    if (TRenderContext* context = activeRenderContext()) {
        context->applyPointSize(attributes->defaultPointSize);
        context->applyLineWidth(attributes->defaultLineWidth);
    }
    if (begin) {
        if (attributes->depthTestUsed) gles().glEnable(GL_DEPTH_TEST);
        lighting = attributes->lightingAllowed;
    } else {
        gles().glDisable(GL_DEPTH_TEST);
    }
}

void TGLRenderer::beginPass(const TLightInstancesList* lights, TLightRenderEvent lightRenderEvent, int32_t passNumber) {
    baseLights = lights;
    pass = passNumber;
    cleanGLState(true);
    lightsRenderer = std::make_unique<TLightsRenderer>(std::move(lightRenderEvent));
}

void TGLRenderer::endPass() {
    lightsRenderer.reset();
    fog = nullptr;
    fogValues = {};
    cleanGLState(false);
    if (TRenderContext* context = activeRenderContext()) {
        context->applyCulling(false);
        context->applyFrontFace(true);
    }
    TGLSLProgram::unuseProgram();
}

void TGLRenderer::prepareScreenEffect(TX3DNode* node) {
    auto* effect = dynamic_cast<TScreenEffectNode*>(node);
    if (!effect || !effect->fdEnabled->value()) return;
    if (std::find(preparedScreenEffects_.begin(), preparedScreenEffects_.end(), node) != preparedScreenEffects_.end())
        return;
    preparedScreenEffects_.push_back(node);
    TTraverseState& state = effect->stateForShaderPrepare();
    for (int32_t i = 0; i < effect->fdShaders->count(); ++i)
        if (TX3DNode* shaderNode = effect->fdShaders->item(i))
            for (int32_t f = 0; f < shaderNode->fieldsCount(); ++f) {
                TX3DField* field = shaderNode->field(f);
                if (auto* single = dynamic_cast<TSFNode*>(field)) {
                    if (dynamic_cast<TAbstractTextureNode*>(single->value()))
                        textureResources->prepare(state, single->value());
                } else if (auto* list = dynamic_cast<TMFNode*>(field)) {
                    for (int32_t j = 0; j < list->count(); ++j)
                        if (dynamic_cast<TAbstractTextureNode*>(list->item(j)))
                            textureResources->prepare(state, list->item(j));
                }
            }
    TShader effectShader;
    TComposedShaderNode* composed = nullptr;
    if (!effectShader.selectComposedShader(effect->fdShaders, composed)) return;
    auto program = std::make_unique<TCachedShaderProgram>(this);
    try {
        effectShader.linkProgram(*program, effect->name);
    } catch (const EGLSLError& e) {
        writelnWarning("X3d", format("ESEShader: %s", {std::string(e.what())}));
        return;
    }
    screenEffectPrograms.emplace_back(node, std::move(program));
}

TCachedShaderProgram* TGLRenderer::screenEffectProgram(TX3DNode* node) const {
    for (const auto& [effect, program] : screenEffectPrograms)
        if (effect == node) return program.get();
    return nullptr;
}

void TGLRenderer::drawShape(TRendererShape& shape, IAbstractFogObject* fogNode) {
    TSurfaceLines lines;
    if (!splittableLines(shape, lines)) {
        drawShapeOnce(shape, fogNode);
        return;
    }
    splitLines_ = lines;
    splitRestPending_ = false;
    lineSplitPass = lsLines;
    lineSplitFront = true;
    try {
        drawShapeOnce(shape, fogNode);
        // All front faces first: the back faces they hide then fail the depth test early.
        if (splitRestPending_)
            for (bool front : {true, false})
                for (TLineSplitPass rest : {lsLines, lsLinesU, lsLinesV, lsPlain}) {
                    if (rest == lsLines && front) continue;
                    lineSplitPass = rest;
                    lineSplitFront = front;
                    drawShapeOnce(shape, fogNode);
                }
    } catch (...) {
        lineSplitPass = lsWhole;
        lineSplitFront = false;
        throw;
    }
    lineSplitPass = lsWhole;
    lineSplitFront = false;
}

bool TGLRenderer::splittableLines(TRendererShape& shape, TSurfaceLines& lines) const {
    if (attributes->drawMode() != 0 || !attributes->texturesEnabled() || attributes->programOverride) return false;
    TAbstractShapeNode* shapeNode = shape.node();
    TAppearanceNode* appearance = shapeNode ? shapeNode->appearance() : nullptr;
    if (!appearance || appearance->textureTransform() || shape.originalGeometry()->fontTextureNode()) return false;
    if (!dynamic_cast<TShaderTextureNode*>(appearance->texture())) return false;
    // The look's program reads its line settings from fields of the first shader.
    auto* composed = appearance->fdShaders->count() > 0
                         ? dynamic_cast<TComposedShaderNode*>(appearance->fdShaders->item(0))
                         : nullptr;
    if (!composed || !composed->interfaceDeclarations()) return false;
    int found = 0;
    for (int32_t i = 0; i < composed->interfaceDeclarations()->count(); ++i) {
        auto* value = dynamic_cast<TSFFloat*>(composed->interfaceDeclarations()->items(i)->field());
        if (!value) continue;
        const std::string& name = value->name();
        float* target = name == "qor_uFreq"      ? &lines.uFreq
                        : name == "qor_vFreq"    ? &lines.vFreq
                        : name == "qor_penScale" ? &lines.penScale
                                                 : nullptr;
        if (!target) continue;
        *target = value->value();
        ++found;
    }
    return found == 3;
}

void TGLRenderer::keepLineSplit(TShapeCacheEntry& entry, const TSurfaceLines& lines) {
    TGeometryArrays* arrays = entry.arrays.get();
    if (!arrays || arrays->dataReleased || arrays->primitive != gpTriangles || !arrays->hasIndexes ||
        !arrays->indexes || arrays->primitiveCounts || arrays->texCoordSlots.empty())
        return;
    const TGeometryTexCoord* slot = arrays->texCoordSlots[0].get();
    if (!slot || slot->generation != tgExplicit || slot->dimensions < 2) return;
    std::vector<TVector3Single> positions(size_t(arrays->count));
    std::vector<TVector2Single> texCoords(size_t(arrays->count));
    for (int32_t i = 0; i < arrays->count; ++i) {
        positions[size_t(i)] = *arrays->position(i);
        std::memcpy(&texCoords[size_t(i)],
                    arrays->attributeArray() + size_t(slot->offset) + size_t(i) * size_t(arrays->attributeStride),
                    sizeof(TVector2Single));
    }
    const int32_t* first = arrays->indexes->list();
    std::vector<int32_t> indexes(first, first + arrays->indexesCount);
    entry.lineSplit = std::make_unique<TSurfaceLineSplit>(std::move(positions), std::move(texCoords),
                                                          std::move(indexes), lines);
}

void TGLRenderer::drawShapeOnce(TRendererShape& shape, IAbstractFogObject* fogNode) {
    TAbstractShapeNode* shapeNode = shape.node();
    TAbstractGeometryNode* geometry = shape.geometry(true);
    TTraverseState* state = shape.state(true);
    const uint8_t drawMode = attributes->drawMode();

    // Shading.
    shader.resetShader();
    const bool phong = perPixelLightingFor(shapeNode ? shapeNode->shading() : TSFShading::shDefault,
                                           attributes->perPixelLighting()) ||
                       needsPerPixelLighting(shapeNode);
    shader.setShadingTemplates(phong);
    shader.shapeBox = shape.boundingBox();
    shader.shadowSampling = attributes->shadowSamplingKind();

    // Lines.
    float lineWidth = attributes->defaultLineWidth;
    if (shapeNode)
        if (TLinePropertiesNode* lines = shapeNode->lineProperties(); lines && lines->fdApplied->value())
            lineWidth = std::max(1.0f, lines->fdLinewidthScaleFactor->value() * attributes->defaultLineWidth);
    if (TRenderContext* context = activeRenderContext()) context->applyLineWidth(lineWidth);

    // Material and lighting.
    TMaterialNode* material = nullptr;
    TCommonSurfaceShaderNode* surface = nullptr;
    TMaterialNode_1* material1 = nullptr;
    if (rendererVRML1Geometry(shape.originalGeometry())) {
        material1 = dynamic_cast<TMaterialNode_1*>(state->vrml1State.node(vsMaterial));
    } else if (shapeNode) {
        surface = shapeNode->commonSurfaceShader();
        material = dynamic_cast<TMaterialNode*>(shapeNode->material());
    } else {
        writelnWarning("X3d", std::string(geometry->nodeTypeName()) + " node disallowed");
    }
    const bool litByMaterial =
        material1 ? !material1->pureEmissive() : surface || (material && !material->pureEmissive());
    const bool lit = litByMaterial && geometry->isLit(*state);
    // A surface seen through keeps one draw: its own triangles blend in their order.
    lighting = attributes->lightingAllowed && lit && drawMode == 0;
    if (lighting) shader.enableLighting();
    const TShapeMaterialValues values = material1 ? shapeMaterialValues(*material1, lit, attributes->opacityFactor)
                                        : surface ? shapeMaterialValues(*surface, lit, attributes->opacityFactor)
                                                  : shapeMaterialValues(material, lit, attributes->opacityFactor);
    if (lineSplitPass == lsLines && values.alpha < 1) lineSplitPass = lsWhole;
    if (drawMode == 0) {
        shader.materialAmbient = values.ambient;
        shader.materialDiffuse = values.diffuse;
        shader.materialSpecular = values.specular;
        shader.materialEmissive = values.emissive;
        shader.materialUnlit = values.unlitColor;
        shader.materialShininessExp = values.shininess;
    } else if (drawMode == 1) {
        const TVector3Single& c = attributes->solidColor;
        shader.materialUnlit = {c[0], c[1], c[2], 1};
    }

    // Lights, placed in the camera's space.
    shader.sceneToEye = shape.modelView;
    if (lighting && lightsRenderer) {
        static const TLightInstancesList noLights;
        lightsRenderer->render(baseLights ? *baseLights : noLights,
                               attributes->sceneLightsUsed ? state->lights.get() : nullptr, shader);
    }

    // Fog.
    if (fogNode != fog) {
        fog = fogNode;
        float scale = 1;
        if (auto* bound = dynamic_cast<TFogNode*>(fogNode))
            scale = bound->transformScale();
        else if (auto* local = dynamic_cast<TLocalFogNode*>(fogNode))
            scale = local->transformScale();
        fogValues = fogValuesOf(fogNode, scale, drawMode);
    }
    if (fogValues.enabled)
        shader.enableFog(fogValues.type, fogValues.volumetric ? 1 : 0, fogValues.color, fogValues.expDensity,
                         fogValues.linearEnd);

    // Texture transforms, from the first unit the shape's textures take.
    if (drawMode != 1) enableTextureTransforms(shape);

    // The shape's own transformation.
    const TMatrix4Single cameraModelView = shape.modelView;
    shape.modelView = cameraModelView * state->transformation;

    const TArraysGeneratorClass* generatorClass = generatorClassFor(geometry);
    if (!generatorClass) {
        writelnWarning("X3d", format("Rendering %s unsupported", {shape.niceName()}));
        shape.modelView = cameraModelView;
        return;
    }
    bumpMappingAllowed = generatorClass->bumpMappingAllowed;
    bumpMappingUsed = false;
    texCoordsNeeded = 0;
    boundTextureUnits = 0;
    alphaTest = false;
    // A ComposedShader of the appearance replaces the generated code; its program binds the
    // textures of its own fields from unit 0.
    bool programTextures = false;
    if (shapeNode)
        if (TAppearanceNode* appearance = shapeNode->appearance()) {
            TComposedShaderNode* composed = nullptr;
            if (shader.selectComposedShader(appearance->shaders(), composed)) {
                int32_t units = shape.originalGeometry()->fontTextureNode() ? 1 : 0;
                for (int32_t i = 0; composed->interfaceDeclarations() && i < composed->interfaceDeclarations()->count(); ++i) {
                    TX3DField* field = composed->interfaceDeclarations()->items(i)->field();
                    if (auto* single = dynamic_cast<TSFNode*>(field)) {
                        if (auto* multi = dynamic_cast<TMultiTextureNode*>(single->value()))
                            units += multi->fdTexture->count();
                        else if (dynamic_cast<TAbstractTextureNode*>(single->value()))
                            ++units;
                    } else if (auto* list = dynamic_cast<TMFNode*>(field)) {
                        for (int32_t j = 0; j < list->count(); ++j)
                            if (dynamic_cast<TAbstractTextureNode*>(list->item(j))) ++units;
                    }
                }
                if (units > 0) {
                    const int32_t defined = shapeTexCoordSets(geometry);
                    if (isLogEnabled() && units < defined)
                        writelnLogFormat("TexCoord", "%d TexUnits defined; %d TexUnits bound", {defined, units});
                    texCoordsNeeded = std::max(units, defined);
                    programTextures = true;
                }
            }
        }
    if (drawMode != 1 && !programTextures) enableTextures(shape);
    try {
        drawWithArrays(shape, *generatorClass, values.alpha);
    } catch (...) {
        shape.modelView = cameraModelView;
        throw;
    }
    shape.modelView = cameraModelView;
}

bool TGLRenderer::needsPerPixelLighting(TAbstractShapeNode* shapeNode) {
    if (!shapeNode) return false;
    if (TCommonSurfaceShaderNode* surface = shapeNode->commonSurfaceShader()) {
        for (TSFNode* field : {surface->fdAmbientTexture, surface->fdEmissiveTexture, surface->fdNormalTexture,
                               surface->fdShininessTexture, surface->fdSpecularTexture})
            if (field->value()) return true;
        return false;
    }
    TAppearanceNode* appearance = shapeNode->appearance();
    if (!appearance) return false;
    if (appearance->fdNormalMap->value()) return true;
    TAbstractTextureNode* texture = appearance->texture();
    if (dynamic_cast<TGeneratedShadowMapNode*>(texture)) return true;
    if (auto* multi = dynamic_cast<TMultiTextureNode*>(texture))
        for (int32_t i = 0; i < multi->fdTexture->count(); ++i)
            if (dynamic_cast<TGeneratedShadowMapNode*>(multi->fdTexture->item(i))) return true;
    return false;
}

void TGLRenderer::enableTextureTransforms(TRendererShape& shape) {
    TAbstractShapeNode* shapeNode = shape.node();
    TAppearanceNode* appearance = shapeNode ? shapeNode->appearance() : nullptr;
    const TGLFeatures* features = activeGLFeatures();
    const int32_t unitCount = features ? features->textureUnitsInUse() : 1;
    const int32_t first = shape.originalGeometry()->fontTextureNode() ? 1 : 0;
    if (!appearance) {
        // VRML 1.0: the texture transformation the state gathered.
        if (!shapeNode && first < unitCount) shader.enableTextureTransform(first, shape.state(true)->textureTransformation);
        return;
    }
    TAbstractTextureTransformNode* transform = appearance->textureTransform();
    if (auto* multi = dynamic_cast<TMultiTextureTransformNode*>(transform)) {
        const int32_t count = std::min(multi->fdTextureTransform->count(), unitCount - first);
        for (int32_t i = 0; i < count; ++i) {
            TX3DNode* child = multi->fdTextureTransform->item(i);
            if (dynamic_cast<TMultiTextureTransformNode*>(child))
                writelnWarning("X3d", "Nested MultiTexTransform disallowed");
            else if (auto* single = dynamic_cast<TAbstractTextureTransformNode*>(child))
                shader.enableTextureTransform(first + i, single->textureTransformMatrix());
        }
    } else if (transform && !dynamic_cast<TMultiTextureNode*>(appearance->texture()) && first < unitCount) {
        shader.enableTextureTransform(first, transform->textureTransformMatrix());
    }
}

int32_t TGLRenderer::shapeTexCoordSets(TAbstractGeometryNode* geometry) {
    TSFNode* field = geometry->texCoordField();
    if (!field || !field->value()) return 0;
    if (auto* multi = dynamic_cast<TMultiTextureCoordinateNode*>(field->value())) return multi->fdTexCoord->count();
    return 1;
}

bool TGLRenderer::bindMapOnNextUnit(TAbstractTextureNode* texture, int32_t unitLimit) {
    if (!texture || boundTextureUnits >= unitLimit) return false;
    auto* resource = dynamic_cast<TTexture2DResource*>(textureResources->find(texture));
    return resource && resource->bind(boundTextureUnits);
}

void TGLRenderer::enableNormalAndSurfaceMaps(TRendererShape& shape, int32_t unitLimit) {
    TAbstractShapeNode* shapeNode = shape.node();
    if (!shapeNode || attributes->drawMode() != 0) return;
    TCommonSurfaceShaderNode* surface = shapeNode->commonSurfaceShader();
    TAppearanceNode* appearance = shapeNode->appearance();
    const TGLFeatures* features = activeGLFeatures();
    const bool shaders = !features || features->shaders != TGLSupport::gsNone;
    if (bumpMappingAllowed && attributes->bumpMappingKind() != 0 && shaders) {
        TAbstractTextureNode* normalMap = nullptr;
        int32_t index = 0;
        float scale = 0;
        if (surface) {
            normalMap = surface->normalTexture();
            index = surface->fdNormalTextureCoordinatesId->value();
            scale = surface->normalTextureParallaxHeight();
        } else if (appearance) {
            normalMap = appearance->normalMap();
            scale = appearance->heightMapScale();
        }
        if (bindMapOnNextUnit(normalMap, unitLimit)) {
            bumpMappingUsed = true;
            normalMapTexCoord = std::max(index, 0);
            shader.enableBumpMapping(TBumpMapping(std::min<uint8_t>(attributes->bumpMappingKind(), 4)),
                                     boundTextureUnits, normalMap->alphaChannelFinal() != TAutoAlphaChannel::acNone,
                                     scale, normalMapTexCoord);
            ++boundTextureUnits;
            texCoordsNeeded = std::max(texCoordsNeeded, normalMapTexCoord + 1);
        }
    }
    if (!surface) return;
    const struct {
        TAbstractTextureNode* texture;
        TSFString* channelMask;
        TSFInt32* coordinatesId;
    } maps[3] = {{surface->ambientTexture(), surface->fdAmbientTextureChannelMask, surface->fdAmbientTextureCoordinatesId},
                 {surface->specularTexture(), surface->fdSpecularTextureChannelMask,
                  surface->fdSpecularTextureCoordinatesId},
                 {surface->shininessTexture(), surface->fdShininessTextureChannelMask,
                  surface->fdShininessTextureCoordinatesId}};
    for (uint8_t kind = 0; kind < 3; ++kind) {
        if (!bindMapOnNextUnit(maps[kind].texture, unitLimit)) continue;
        const int32_t index = std::max(maps[kind].coordinatesId->value(), 0);
        shader.enableSurfaceTexture(kind, boundTextureUnits, maps[kind].channelMask->value(), index);
        ++boundTextureUnits;
        texCoordsNeeded = std::max(texCoordsNeeded, index + 1);
    }
}

void TGLRenderer::enableTextures(TRendererShape& shape) {
    TAbstractGeometryNode* geometry = shape.geometry(true);
    const std::string kind = geometry->nodeTypeName();
    if (!attributes->texturesEnabled() || kind == "PointSet" || kind == "IndexedLineSet") return;
    TAbstractShapeNode* shapeNode = shape.node();
    TAppearanceNode* appearance = shapeNode ? shapeNode->appearance() : nullptr;
    TAbstractTextureNode* texture = appearance ? appearance->texture() : nullptr;
    if (!shapeNode) texture = dynamic_cast<TAbstractTextureNode*>(shape.state(true)->vrml1State.node(vsTexture2));
    // The triangles away from the lines go without the shader texture that draws them.
    if (lineSplitPass == lsPlain && dynamic_cast<TShaderTextureNode*>(texture)) texture = nullptr;
    const TGLFeatures* features = activeGLFeatures();
    const int32_t unitLimit = features ? features->textureUnitsInUse() : 1;
    TAutoAlphaChannel alpha = TAutoAlphaChannel::acNone;
    // The glyphs of a text first, then the shape's texture.
    for (TAbstractTextureNode* t : {static_cast<TAbstractTextureNode*>(shape.originalGeometry()->fontTextureNode()), texture})
        if (t)
            if (TTextureResource* resource = textureResources->find(t)) {
                resource->enableAll(unitLimit, texCoordsNeeded, shader);
                alphaMaxVar(alpha, t->alphaChannelFinal());
            }
    boundTextureUnits = texCoordsNeeded;
    enableNormalAndSurfaceMaps(shape, unitLimit);
    alphaTest = alpha == TAutoAlphaChannel::acTest;
    if (alphaTest) shader.enableAlphaTest();
    if (texCoordsNeeded != 0 && (!features || features->multiTexturing)) gles().glActiveTexture(GL_TEXTURE0);
}

void TGLRenderer::drawWithArrays(TRendererShape& shape, const TArraysGeneratorClass& generatorClass,
                                 float materialAlpha) {
    if (!shape.cacheEntry) shape.cacheEntry = cache.acquireShape(shape.geometry(true), *shape.state(true), *attributes, fogValues);
    TShapeCacheEntry& entry = *shape.cacheEntry;
    const TGLFeatures* features = activeGLFeatures();
    const bool buffers = attributes->vertexBuffersUsed() && (!features || features->vbo);
    if (!entry.arrays) {
        std::unique_ptr<TAbstractArraysGenerator> generator = generatorClass.create(shape, true);
        generator->textureUnitsNeeded = uint32_t(texCoordsNeeded);
        generator->opacity = materialAlpha;
        generator->volumetricFog = fogValues.volumetric;
        generator->volumetricFogDirection = fogValues.volumetricDirection;
        generator->volumetricFogStart = fogValues.volumetricVisibilityStart;
        generator->bumpMapping = bumpMappingUsed;
        generator->bumpMappingTextureUnit = normalMapTexCoord;
        if (const TRenderCallback radiance = attributes->radianceTransferCallback())
            generator->radianceTransferFunction = [radiance](TAbstractGeometryNode* g, const TVector3Single* values,
                                                             int32_t count) {
                return reinterpret_cast<TRadianceTransferCode>(const_cast<void*>(radiance.code))(radiance.data, g, values, count);
            };
        if (const TRenderCallback colors = attributes->vertexColorCallback())
            generator->vertexColorFunction = [colors](TVector3Single& color, IArraysShape& arraysShape,
                                                      const TVector3Single& vertex, int32_t index) {
                reinterpret_cast<TVertexColorCode>(const_cast<void*>(colors.code))(colors.data, color, arraysShape, vertex, index);
            };
        entry.arrays = generator->generateArrays();
        if (lineSplitPass == lsLines) keepLineSplit(entry, splitLines_);
        if (buffers) entry.uploadArrays(shape.dynamicGeometry());
    } else if (buffers && entry.vbo[0] == 0) {
        entry.uploadArrays(shape.dynamicGeometry());
    }

    TShapeShaderRenderer meshRenderer(*this, shape);
    if (lineSplitPass != lsWhole) {
        if (!entry.lineSplit) {
            // Arrays made before the split was possible: one draw with the lines.
            lineSplitPass = lsWhole;
        } else if (prepareOnly > 0) {
            splitRestPending_ = true;
        } else {
            GLint viewport[4] = {0, 0, 0, 0};
            gles().glGetIntegerv(GL_VIEWPORT, viewport);
            TRenderContext* context = activeRenderContext();
            const TMatrix4Single projection = context ? context->projectionMatrix() : identityMatrix4Single;
            TSurfaceLineSplit& split = *entry.lineSplit;
            split.update(projection * shape.modelView, viewport[2], viewport[3], splitLines_,
                         entry.arrays->counterClockwise);
            const TLineAxes group = lineSplitPass == lsLines ? laBoth
                : lineSplitPass == lsLinesU                  ? laU
                : lineSplitPass == lsLinesV                  ? laV
                                                             : laNone;
            if (lineSplitPass == lsLines && lineSplitFront)
                splitRestPending_ = split.partIndexes(laBoth, true) < int32_t(split.ordered().size());
            meshRenderer.indexSubset = split.ordered().data() + split.partStart(group, lineSplitFront);
            meshRenderer.indexSubsetCount = split.partIndexes(group, lineSplitFront);
            if (meshRenderer.indexSubsetCount == 0) return;
        }
    }
    meshRenderer.arrays = entry.arrays.get();
    if (buffers) std::copy(std::begin(entry.vbo), std::end(entry.vbo), meshRenderer.vbo);
    meshRenderer.shader = &shader;
    meshRenderer.boundTextureUnits = boundTextureUnits;
    meshRenderer.lit = lighting;
    meshRenderer.prepareOnly = prepareOnly > 0;
    meshRenderer.render();
    if (buffers) {
        gles().glBindBuffer(GL_ARRAY_BUFFER, 0);
        gles().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

}  // namespace vorx
