// The values the renderer derives before any GL call: the texture environment of a MultiTexture
// unit, the lights handed to the shader, material colours and exponent, shading and fog.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "glFixtures.h"
#include "vorx/scene/gl/qorLightsRenderer.h"
#include "vorx/scene/gl/qorRenderingAttributes.h"
#include "vorx/scene/gl/qorShader.h"
#include "vorx/scene/gl/qorTextureCombine.h"
#include "vorx/x3d/x3dNodesEnvironment.h"
#include "vorx/x3d/x3dNodesLighting.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dNodesShaders.h"
#include "vorx/x3d/x3dTraverse.h"

using namespace vorx;

namespace {

struct CombineCase {
    const char* mode;
    const char* source;
    const char* function;
    uint8_t combine[2];
    uint8_t textureArgument[2];
    uint8_t sourceArgument[2];
    float scale[2];
    uint8_t sourceValue[2];
    bool disabled, usesConstantColor;
    uint8_t blendAlphaSource, textureFunction;
    int warnings;
};

TEST(TextureCombine, ModesSourcesAndFunctions) {
    const CombineCase cases[] = {
        {"", "", "", {0, 0}, {1, 1}, {2, 2}, {1, 1}, {3, 3}, false, false, 0, 0, 0},
        {"MODULATE2X", "", "", {0, 0}, {1, 1}, {2, 2}, {2, 2}, {3, 3}, false, false, 0, 0, 0},
        {"dotproduct3, modulate", "", "", {6, 0}, {1, 1}, {2, 2}, {1, 1}, {3, 3}, false, false, 0, 0, 0},
        {"DOTPRODUCT3", "", "", {7, 1}, {1, 1}, {2, 2}, {1, 1}, {3, 3}, false, false, 0, 0, 0},
        {"blendfactoralpha", "", "", {5, 5}, {1, 1}, {2, 2}, {1, 1}, {3, 3}, false, true, 2, 0, 0},
        {"BlendCurrentAlpha", "", "", {5, 5}, {1, 1}, {2, 2}, {1, 1}, {3, 3}, false, false, 3, 0, 0},
        {"modulate", "factor, diffuse", "", {0, 0}, {1, 1}, {2, 2}, {1, 1}, {2, 0}, false, true, 0, 0, 0},
        {"selectarg2", "SPECULAR", "", {1, 1}, {0, 0}, {1, 1}, {1, 1}, {0, 0}, false, false, 0, 0, 0},
        // Replace takes no source, so the source string is not even read.
        {"replace", "nonsense", "", {1, 1}, {1, 1}, {0, 0}, {1, 1}, {0, 0}, false, false, 0, 0, 0},
        {"off", "nonsense", "", {0, 0}, {0, 0}, {0, 0}, {1, 1}, {0, 0}, true, false, 0, 0, 0},
        {"add", "", "AlphaReplicate", {3, 3}, {1, 1}, {2, 2}, {1, 1}, {3, 3}, false, false, 0, 2, 0},
        {"addsigned2x", "", "complement", {2, 2}, {1, 1}, {2, 2}, {2, 2}, {3, 3}, false, false, 0, 1, 0},
        {"subtract, modulate4x", "", "", {4, 0}, {1, 1}, {2, 2}, {1, 4}, {3, 3}, false, false, 0, 0, 0},
        {"wobble", "", "", {0, 0}, {1, 1}, {2, 2}, {1, 1}, {3, 3}, false, false, 0, 0, 1},
        {"modulate", "glow", "Sparkle", {0, 0}, {1, 1}, {2, 2}, {1, 1}, {3, 3}, false, false, 0, 0, 2},
    };
    for (const CombineCase& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " / " + c.source + " / " + c.function);
        TestWarnings warnings;
        TTextureCombine t;
        t.init(c.mode, c.source, c.function);
        for (int ch = 0; ch < 2; ++ch) {
            EXPECT_EQ(t.combine[ch], c.combine[ch]) << ch;
            EXPECT_EQ(t.textureArgument[ch], c.textureArgument[ch]) << ch;
            EXPECT_EQ(t.sourceArgument[ch], c.sourceArgument[ch]) << ch;
            EXPECT_EQ(t.scale[ch], c.scale[ch]) << ch;
            EXPECT_EQ(t.source[ch], c.sourceValue[ch]) << ch;
        }
        EXPECT_EQ(t.disabled, c.disabled);
        EXPECT_EQ(t.usesConstantColor, c.usesConstantColor);
        EXPECT_EQ(t.blendAlphaSource, c.blendAlphaSource);
        EXPECT_EQ(t.textureFunction, c.textureFunction);
        EXPECT_EQ(int(warnings.lines.size()), c.warnings);
    }
}

TEST(TextureCombine, WarningTextsAndHash) {
    TestWarnings warnings;
    TTextureCombine t;
    t.init("Wobble, fizz", "glow", "Sparkle");
    const std::vector<std::string> expected = {"X3d: Unsupported: MultiTexMode wobble for RGB",
                                               "X3d: Unsupported: MultiTexMode fizz for Alpha",
                                               "X3d: Unsupported: MultiTexSrc glow",
                                               "X3d: Unsupported: MultiTexFunc Sparkle"};
    EXPECT_EQ(warnings.lines, expected);

    TTextureCombine modulate;
    modulate.init(0);
    EXPECT_EQ(modulate.hash(), 1 * 1693 + 1 * 1697 + 2 * 1699 + 2 * 1709 + 3 * 1721 + 3 * 1723 + 101 * 1733 +
                                   101 * 1741 + 1747 + 1753 + 1759 + 1777 + 1783 + 1787);
    TTextureCombine doubled;
    doubled.init("modulate2x", "", "");
    EXPECT_NE(doubled.hash(), modulate.hash());
}

class LightsRendererTest : public LlvmpipeTest {
protected:
    std::vector<std::unique_ptr<TPointLightNode>> nodes;
    void lightsOf(TLightInstancesList& list, int n, const std::vector<int>& off = {}) {
        for (int i = 0; i < n; ++i) {
            nodes.push_back(std::make_unique<TPointLightNode>("L" + std::to_string(nodes.size()), ""));
            for (int o : off)
                if (o == i) nodes.back()->fdOn->setValue(false);
            list.add(TLightInstance{nodes.back().get(), identityMatrix4Single, 1, {}, {}, 0, false});
        }
    }
    static std::vector<std::string> handedOver(const TShader& shader) {
        std::vector<std::string> r;
        for (const auto& l : shader.lights) r.push_back(std::to_string(l->number) + ":" + l->node->name);
        return r;
    }
};

TEST_F(LightsRendererTest, LimitOffLightsAndTheRenderEvent) {
    activeGLFeatures()->maxLights = 8;
    TShader shader;
    TLightsRenderer lights;
    TLightInstancesList base, shapeLights;
    lightsOf(base, 9);
    lightsOf(shapeLights, 1);
    lights.render(base, &shapeLights, shader);
    ASSERT_EQ(shader.lights.size(), 8u);
    EXPECT_EQ(handedOver(shader).back(), "7:L7");

    // A light switched off takes no number; the event may switch off more.
    shader.resetShader();
    nodes.clear();
    TLightInstancesList some, more;
    lightsOf(some, 3, {0});
    lightsOf(more, 2);
    TLightsRenderer filtered([](const TLightInstance& l, bool& enabled) {
        if (l.node->name == "L3") enabled = false;
    });
    filtered.render(some, &more, shader);
    EXPECT_EQ(handedOver(shader), (std::vector<std::string>{"0:L1", "1:L2", "2:L4"}));

    shader.resetShader();
    activeGLFeatures()->maxLights = 0;
    lights.render(some, &more, shader);
    EXPECT_TRUE(shader.lights.empty());
}

TEST(RenderValues, MaterialShadingAndFog) {
    TMaterialNode material("", "");
    material.fdTransparency->setValue(0.25f);
    material.fdDiffuseColor->setValue({0.5f, 0.25f, 1});
    material.fdAmbientIntensity->setValue(0.5f);
    material.fdShininess->setValue(0.2f);
    TShapeMaterialValues v = shapeMaterialValues(&material, true, 0.5f);
    EXPECT_FLOAT_EQ(v.alpha, 0.375f);
    EXPECT_FLOAT_EQ(v.diffuse[3], 0.375f);
    EXPECT_FLOAT_EQ(v.ambient[0], 0.25f);
    EXPECT_FLOAT_EQ(v.shininess, 25.6f);
    EXPECT_FLOAT_EQ(v.unlitColor[1], 0.25f);
    EXPECT_FLOAT_EQ(shapeMaterialValues(&material, false, 1).unlitColor[1], 1);
    EXPECT_FLOAT_EQ(shininessExponent(2), 128);
    EXPECT_FLOAT_EQ(shininessExponent(-1), 0);

    TMaterialNode emissive("", "");
    emissive.fdAmbientIntensity->setValue(0);
    emissive.fdDiffuseColor->setValue({0, 0, 0});
    emissive.fdSpecularColor->setValue({0, 0, 0});
    emissive.fdEmissiveColor->setValue({0, 1, 0});
    v = shapeMaterialValues(&emissive, true, 1);
    EXPECT_EQ(v.diffuse, (TVector4Single{1, 1, 1, 1}));
    EXPECT_EQ(v.unlitColor, (TVector4Single{0, 1, 0, 1}));
    EXPECT_EQ(shapeMaterialValues(nullptr, true, 0.5f).alpha, 1);

    TCommonSurfaceShaderNode surface("", "");
    surface.fdAlphaFactor->setValue(0.5f);
    surface.fdShininessFactor->setValue(2);
    surface.fdDiffuseFactor->setValue({0.1f, 0.2f, 0.3f});
    v = shapeMaterialValues(surface, true, 0.5f);
    EXPECT_FLOAT_EQ(v.alpha, 0.25f);
    EXPECT_FLOAT_EQ(v.shininess, 128);
    EXPECT_EQ(v.unlitColor, (TVector4Single{0.1f, 0.2f, 0.3f, 0.25f}));

    EXPECT_TRUE(perPixelLightingFor(TSFShading::shPhong, false));
    EXPECT_FALSE(perPixelLightingFor(TSFShading::shGouraud, true));
    EXPECT_TRUE(perPixelLightingFor(TSFShading::shDefault, true));
    EXPECT_FALSE(perPixelLightingFor(TSFShading::shWireframe, false));

    TFogNode fog("", "");
    fog.fdFogType->setValue("EXPONENTIAL");
    fog.fdVisibilityRange->setValue(10);
    TFogValues f = fogValuesOf(&fog, 2, 0);
    EXPECT_TRUE(f.enabled);
    EXPECT_EQ(f.type, 1);
    EXPECT_FLOAT_EQ(f.expDensity, 0.15f);
    fog.fdFogType->setValue("LINEAR");
    EXPECT_FLOAT_EQ(fogValuesOf(&fog, 2, 0).linearEnd, 20);
    EXPECT_FALSE(fogValuesOf(&fog, 2, 1).enabled);
    fog.fdVisibilityRange->setValue(0);
    EXPECT_FALSE(fogValuesOf(&fog, 2, 0).enabled);
    EXPECT_FALSE(fogValuesOf(nullptr, 1, 0).enabled);
}

// Settings that change what the shapes' GL resources hold free them first, once per real change.
class CountingAttributes : public TRenderingAttributes {
public:
    int frees = 0;
    void freeDependentResources() override { ++frees; }
};

TEST(RenderValues, AttributeSettersFreeResourcesOnChange) {
    CountingAttributes a;
    a.setTexturesEnabled(true);
    a.setDrawMode(1);
    a.setPerPixelLighting(true);
    EXPECT_EQ(a.frees, 0);
    a.setTexturesEnabled(false);
    a.setDefaultMinFilter(0);
    a.setVertexBuffersUsed(false);
    EXPECT_EQ(a.frees, 3);
    a.setShadowSamplingKind(2);
    EXPECT_EQ(a.frees, 3);
    a.setShadowSamplingKind(4);
    a.setShadowSamplingKind(1);
    EXPECT_EQ(a.frees, 5);

    TRenderingAttributes b;
    EXPECT_FALSE(b.sameForShapeCache(a));
    b.opacityFactor = 0.5f;
    a.assign(b);
    EXPECT_TRUE(b.sameForShapeCache(a));
    EXPECT_EQ(a.opacityFactor, 0.5f);
    EXPECT_EQ(a.defaultTextureFilter(), textureFilter(TMinFilter::minLinearMipmapLinear, TMagFilter::magLinear));
    int tag = 0;
    a.setVertexColorCallback({&tag, nullptr});
    EXPECT_FALSE(b.sameForShapeCache(a));
}

}  // namespace
