// The renderer's cache on llvmpipe, watched through counting entry points: what is shared, what
// is made anew, what reaches the buffers, and that everything made is deleted once.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "glFixtures.h"
#include "vorx/base/qorValueLists.h"
#include "vorx/scene/gl/qorRendererCache.h"
#include "vorx/scene/qorGeometryArrays.h"
#include "vorx/x3d/x3dNodesRendering.h"
#include "vorx/x3d/x3dTraverse.h"

using namespace vorx;

namespace {

TGLESEntryPoints realGL;
// GL names made and not yet deleted, by kind.
std::set<GLuint> liveTextures, liveBuffers;

class RendererCacheTest : public LlvmpipeTest {
protected:
    void SetUpGL() override {
        realGL = saved;
        liveTextures.clear();
        liveBuffers.clear();
        gles().glGenTextures = [](GLsizei n, GLuint* names) {
            realGL.glGenTextures(n, names);
            for (GLsizei i = 0; i < n; ++i) liveTextures.insert(names[i]);
            glCalls().push_back("glGenTextures");
        };
        gles().glDeleteTextures = [](GLsizei n, const GLuint* names) {
            for (GLsizei i = 0; i < n; ++i) EXPECT_EQ(liveTextures.erase(names[i]), 1u) << "texture " << names[i];
            realGL.glDeleteTextures(n, names);
        };
        gles().glGenBuffers = [](GLsizei n, GLuint* names) {
            realGL.glGenBuffers(n, names);
            for (GLsizei i = 0; i < n; ++i) liveBuffers.insert(names[i]);
            glCalls().push_back("glGenBuffers " + std::to_string(n));
        };
        gles().glDeleteBuffers = [](GLsizei n, const GLuint* names) {
            for (GLsizei i = 0; i < n; ++i) EXPECT_EQ(liveBuffers.erase(names[i]), 1u) << "buffer " << names[i];
            realGL.glDeleteBuffers(n, names);
        };
        gles().glBindBuffer = [](GLenum target, GLuint buffer) {
            glCalls().push_back("glBindBuffer " + std::to_string(target));
            realGL.glBindBuffer(target, buffer);
        };
        gles().glBufferData = [](GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
            glCalls().push_back("glBufferData " + std::to_string(target) + " " + std::to_string(size) + " " +
                                std::to_string(usage));
            realGL.glBufferData(target, size, data, usage);
        };
        gles().glBufferSubData = [](GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
            glCalls().push_back("glBufferSubData " + std::to_string(target) + " " + std::to_string(size));
            realGL.glBufferSubData(target, offset, size, data);
        };
    }
    void TearDown() override {
        setActiveProgram(nullptr);
        LlvmpipeTest::TearDown();
    }

    TRGBImage image{4, 4};
    TTextureFilter filter = textureFilter(TMinFilter::minLinear, TMagFilter::magLinear);
    TTextureWrap2D wrap;
};

TEST_F(RendererCacheTest, ImageTexturesAreSharedByUrlOrNode) {
    TMaterialNode a("", ""), b("", "");  // any nodes serve as keys
    {
        TRendererCache cache;
        const GLuint byUrl = cache.acquireImageTexture(image, "file:///p.png", false, nullptr, wrap, 1, filter, &a);
        EXPECT_EQ(cache.acquireImageTexture(image, "file:///p.png", false, nullptr, wrap, 1, filter, &b), byUrl);
        EXPECT_EQ(cache.imageTextures[0]->references, 2);
        // Another anisotropy, wrap or GUI flag is another texture.
        const GLuint sharper = cache.acquireImageTexture(image, "file:///p.png", false, nullptr, wrap, 4, filter, &a);
        EXPECT_NE(sharper, byUrl);
        const GLuint gui = cache.acquireImageTexture(image, "file:///p.png", true, nullptr, wrap, 1, filter, &a);
        EXPECT_NE(gui, byUrl);

        // Without a url only the node matches.
        TRendererCache plain;
        const GLuint ofA = plain.acquireImageTexture(image, "", false, nullptr, wrap, 1, filter, &a);
        const GLuint ofB = plain.acquireImageTexture(image, "", false, nullptr, wrap, 1, filter, &b);
        EXPECT_NE(ofB, ofA);
        EXPECT_EQ(plain.acquireImageTexture(image, "", false, nullptr, wrap, 1, filter, &a), ofA);
        EXPECT_EQ(glCallCount("glGenTextures"), 5);

        cache.releaseImageTexture(byUrl);
        cache.releaseImageTexture(byUrl);
        try {
            cache.releaseImageTexture(byUrl);
            ADD_FAILURE() << "an extra release must raise";
        } catch (const EInternalError& e) {
            EXPECT_TRUE(std::string(e.what()).ends_with(" " + std::to_string(byUrl) + ": TexRefCount0")) << e.what();
        }
        EXPECT_EQ(liveTextures.size(), 4u);
        cache.releaseImageTexture(sharper);
        cache.releaseImageTexture(gui);
        plain.releaseImageTexture(ofA);
        plain.releaseImageTexture(ofA);
        EXPECT_EQ(plain.imageTextures.size(), 1u);
        plain.releaseImageTexture(ofB);
    }
    // Every texture made was deleted exactly once.
    EXPECT_TRUE(liveTextures.empty());
}

TEST_F(RendererCacheTest, DepthAndCubeMapTexturesAndTheirReleaseErrors) {
    TMaterialNode node("", "");
    TRendererCache cache;
    const GLuint depth = cache.acquireDepthTexture(&node, wrap, 16, 16);
    EXPECT_EQ(cache.acquireDepthTexture(&node, wrap, 16, 16), depth);
    EXPECT_NE(cache.acquireDepthTexture(&node, clampToEdge2D(), 16, 16), depth);
    TRGBImage side(4, 4);
    const GLuint cube = cache.acquireCubeMap(&node, filter, nullptr, 1, side, side, side, side, side, side);
    EXPECT_EQ(cache.acquireCubeMap(&node, filter, nullptr, 1, side, side, side, side, side, side), cube);
    EXPECT_EQ(cache.acquireTexture3D(&node, filter, 1, {}), 0u);

    const struct {
        std::function<void()> release;
        std::string message;
    } unknown[] = {
        {[&] { cache.releaseCubeMap(9999); }, "9999: TexCmRefCount0"},
        {[&] { cache.releaseDepthTexture(9999); }, "9999: TexDepthRefCount0"},
        {[&] { cache.releaseTexture3D(9999); }, "9999: Tex3dRefCount0"},
        {[&] {
             TShapeCacheEntry* none = nullptr;
             cache.releaseShape(none);
         },
         "ShapeRefCount0"},
        {[&] {
             TShaderProgramCacheEntry* none = nullptr;
             cache.releaseProgram(none);
         },
         "ProgRefCount0"},
    };
    for (const auto& c : unknown) {
        try {
            c.release();
            ADD_FAILURE() << c.message;
        } catch (const EInternalError& e) {
            EXPECT_TRUE(std::string(e.what()).ends_with(" " + c.message)) << e.what();
        }
    }
    cache.releaseCubeMap(cube);
    cache.releaseCubeMap(cube);
    cache.releaseDepthTexture(depth);
    EXPECT_EQ(liveTextures.size(), 2u);
}

TEST_F(RendererCacheTest, ACubeMapThatCannotUploadLeavesNoTexture) {
    TMaterialNode node("", "");
    TRendererCache cache;
    // Compressed sides cannot be resized, so sides that are not square are refused.
    TCompressedImage side(4, 8, 1, TTextureCompression::tcDxt1_RGB);
    EXPECT_THROW(cache.acquireCubeMap(&node, filter, nullptr, 1, side, side, side, side, side, side),
                 ETextureLoadError);
    EXPECT_TRUE(cache.cubeMaps.empty());
    EXPECT_EQ(glCallCount("glGenTextures"), 1);
    EXPECT_TRUE(liveTextures.empty());
}

// Four vertices with a colour each and ten indexes.
std::unique_ptr<TGeometryArrays> quadArrays() {
    auto arrays = std::make_unique<TGeometryArrays>();
    arrays->addColor();
    arrays->indexes = std::make_unique<TLongIntList>();
    for (int32_t i : {0, 1, 2, 0, 2, 3, 0, 1, 2, 3}) arrays->indexes->add(i);
    arrays->setCount(4);
    return arrays;
}

TEST_F(RendererCacheTest, ShapeBuffersUploadOnlyWhatChanged) {
    TMaterialNode geometry("", "");
    TTraverseState state;
    TRenderingAttributes attributes;
    TRendererCache cache;
    TShapeCacheEntry* entry = cache.acquireShape(&geometry, state, attributes, {});
    EXPECT_EQ(entry->vboToReload, TVboTypes::all());

    entry->arrays = quadArrays();
    const int32_t attributeBytes = 4 * entry->arrays->attributeStride;
    entry->uploadArrays(false);
    const std::string array = std::to_string(GL_ARRAY_BUFFER), element = std::to_string(GL_ELEMENT_ARRAY_BUFFER),
                      staticDraw = std::to_string(GL_STATIC_DRAW), dynamicDraw = std::to_string(GL_DYNAMIC_DRAW);
    const std::vector<std::string> first = {
        "glGenBuffers 3",
        "glBindBuffer " + array,
        "glBufferData " + array + " 96 " + staticDraw,
        "glBindBuffer " + array,
        "glBufferData " + array + " " + std::to_string(attributeBytes) + " " + staticDraw,
        "glBindBuffer " + element,
        "glBufferData " + element + " 40 " + staticDraw,
    };
    EXPECT_EQ(glCalls(), first);
    EXPECT_TRUE(entry->arrays->dataReleased);

    // Same sizes, nothing to reload: not even a bind.
    glCalls().clear();
    entry->arrays = quadArrays();
    entry->uploadArrays(false);
    EXPECT_TRUE(glCalls().empty());

    // The attributes again at the same size and usage go in place; another usage re-specifies.
    entry->invalidateArrays(vboTypes({vtAttribute}));
    EXPECT_EQ(entry->arrays, nullptr);
    entry->arrays = quadArrays();
    entry->uploadArrays(false);
    EXPECT_EQ(glCalls(), (std::vector<std::string>{"glBindBuffer " + array,
                                                   "glBufferSubData " + array + " " + std::to_string(attributeBytes)}));
    glCalls().clear();
    entry->invalidateArrays(vboTypes({vtAttribute}));
    entry->arrays = quadArrays();
    entry->uploadArrays(true);
    EXPECT_EQ(glCallCount("glBufferData " + array + " " + std::to_string(attributeBytes) + " " + dynamicDraw), 1);
    EXPECT_EQ(glCallCount("glBufferData " + element), 0);

    // An equal state shares the entry; another transformation does not.
    EXPECT_EQ(cache.acquireShape(&geometry, state, attributes, {}), entry);
    TTraverseState moved;
    moved.transformation[3][0] = 1;
    TShapeCacheEntry* other = cache.acquireShape(&geometry, moved, attributes, {});
    EXPECT_NE(other, entry);
    TFogValues volumetric;
    volumetric.volumetric = true;
    EXPECT_NE(cache.acquireShape(&geometry, state, attributes, volumetric), entry);
    EXPECT_EQ(cache.shapes.size(), 3u);

    TShapeCacheEntry* held = entry;
    cache.releaseShape(held);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(liveBuffers.size(), 3u);
    held = entry;
    cache.releaseShape(held);
    EXPECT_TRUE(liveBuffers.empty());
}

TEST_F(RendererCacheTest, ProgramsAreSharedByCodeHashAndFallBackWhenBroken) {
    TestWarnings warnings;
    TRendererCache cache;
    TShader first, second;
    for (TShader* s : {&first, &second}) {
        s->setShadingTemplates(true);
        s->enableColorPerVertex();
    }
    TShaderProgramCacheEntry* a = cache.acquireProgram(nullptr, first, "ShapeA");
    TShaderProgramCacheEntry* b = cache.acquireProgram(nullptr, second, "ShapeB");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->references, 2);
    ASSERT_NE(a->program, nullptr);
    EXPECT_TRUE(warnings.lines.empty()) << warnings.lines[0];

    TShader broken;
    broken.setShadingTemplates(true);
    broken.plug(TShaderType::stFragment,
                "void Plug_texture_apply(inout vec4 fragment_color, const in vec3 normal)\n{ not glsl }\n");
    TShaderProgramCacheEntry* c = cache.acquireProgram(nullptr, broken, "Broken");
    EXPECT_NE(c, a);
    ASSERT_NE(c->program, nullptr) << "the fallback code links";
    ASSERT_EQ(warnings.lines.size(), 1u);
    EXPECT_EQ(warnings.lines[0].rfind("X3d: EShader for shape Broken: ", 0), 0u) << warnings.lines[0];

    cache.releaseProgram(a);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(cache.programs.size(), 2u);
    cache.releaseProgram(b);
    cache.releaseProgram(c);
    EXPECT_TRUE(cache.programs.empty());
}

}  // namespace
