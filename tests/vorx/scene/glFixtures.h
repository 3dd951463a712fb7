// Fixtures of the GL tests: a current llvmpipe context with the GL information read, and a record
// of GL calls for stand-ins put into the entry-point slots.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vorx/base/qorApplicationProperties.h"
#include "vorx/geometry/x3dGeometryNodes.h"
#include "vorx/glTestContext.h"
#include "vorx/mesaFolder.h"
#include "vorx/scene/gl/qorGLES.h"
#include "vorx/scene/gl/qorGLSLProgram.h"
#include "vorx/scene/gl/qorGLVersion.h"
#include "vorx/scene/gl/qorRenderContext.h"
#include "vorx/scene/gl/qorRendererCache.h"
#include "vorx/scene/qorShape.h"
#include "vorx/x3d/x3dFileRoot.h"

// GL calls made through stand-in slots, one text each ("glScissor 50 50 50 50").
inline std::vector<std::string>& glCalls() {
    static std::vector<std::string> calls;
    return calls;
}
inline int glCallCount(const std::string& prefix) {
    int n = 0;
    for (const std::string& c : glCalls())
        if (c.rfind(prefix, 0) == 0) ++n;
    return n;
}

// A scene of shapes that takes no notice of their changes and has no pointed triangle.
class TquietShapeScene : public vorx::IShapeScene {
public:
    const vorx::T3DTriangle* pointingDeviceTriangle() const override { return nullptr; }
    void clearPointerState() override {}
    void notifyVisibleChange() override {}
    void geometryChanged(vorx::TShape*, int32_t) override {}
};

// The real entry points are kept and put back after each test, so tests can replace slots freely.
class LlvmpipeTest : public ::testing::Test {
protected:
    void SetUp() override {
        openContext();
        if (!HasFatalFailure()) SetUpGL();
    }
    // A test's own set-up, once the context stands.
    virtual void SetUpGL() {}
    void openContext() {
        vorx::setGlesSearchFolder(-1, "", 0);
        vorx::setGlesSearchFolder(0, vorxtest::mesaFolder(), 0);
        ASSERT_TRUE(vorx::loadGlesLibraries());
        context = std::make_unique<vorxtest::TGLTestContext>(64, 64);
        ASSERT_TRUE(context->ok()) << context->error();
        vorx::applicationProperties()->_glContextOpen();
        vorx::initGLInformation();
        saved = vorx::gles();
        glCalls().clear();
    }
    void TearDown() override {
        vorx::gles() = saved;
        vorx::applicationProperties()->_glContextClose();
        context.reset();
        vorx::setGlesSearchFolder(-1, "", 0);
    }
    std::unique_ptr<vorxtest::TGLTestContext> context;
    vorx::TGLESEntryPoints saved;
};

// With the geometry nodes and an active render context of its own over a viewport of size x size
// (the GL test context is made that size).
class RenderContextTest : public LlvmpipeTest {
protected:
    explicit RenderContextTest(int32_t size = 64) : viewSize(size) {}
    void SetUp() override {
        LlvmpipeTest::SetUp();
        if (HasFatalFailure()) return;
        if (viewSize != 64) {
            LlvmpipeTest::context.reset();
            LlvmpipeTest::context = std::make_unique<vorxtest::TGLTestContext>(viewSize, viewSize);
            ASSERT_TRUE(LlvmpipeTest::context->ok()) << LlvmpipeTest::context->error();
        }
        vorx::installGeometryNodes();
        context = std::make_unique<vorx::TRenderContext>();
        vorx::setActiveRenderContext(context.get());
        vorx::gles().glViewport(0, 0, viewSize, viewSize);
    }
    void TearDown() override {
        vorx::setActiveProgram(nullptr);
        vorx::setActiveRenderContext(nullptr);
        context.reset();
        LlvmpipeTest::TearDown();
    }

    const int32_t viewSize;
    std::unique_ptr<vorx::TRenderContext> context;
};

// A render context under the renderer tests' perspective (45 degrees, near 0.5, far 20), with the
// scene a test reads and the cache its drawing fills; a subclass frees what it drew from the
// cache before this TearDown lets the scene go.
class SceneRenderTest : public RenderContextTest {
protected:
    void SetUp() override {
        RenderContextTest::SetUp();
        if (HasFatalFailure()) return;
        vorx::applyPerspective(45, 1, 0.5f, 20);
    }
    void TearDown() override {
        root.reset();
        RenderContextTest::TearDown();
    }

    std::unique_ptr<vorx::TX3DFileRootNode> root;
    vorx::TRendererCache cache;
};

// The warnings that reach the application properties while it lives, "<category>: <message>".
class TestWarnings {
public:
    TestWarnings() { vorx::applicationProperties()->onWarning.add(vorx::warningEvent<&TestWarnings::onWarning>(this)); }
    ~TestWarnings() {
        auto& list = vorx::applicationProperties()->onWarning;
        for (int32_t i = list.count() - 1; i >= 0; --i)
            if (list.ptr(i)->self == this) list.deleteItem(i);
    }
    std::vector<std::string> lines;

private:
    void onWarning(vorx::TObject*, const std::string& category, const std::string& message) {
        lines.push_back(category + ": " + message);
    }
};
