#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorx/base/qorApplicationProperties.h"
#include "vorx/scene/gl/qorGLES.h"
#include "vorx/scene/gl/qorRenderContext.h"
#include "glFixtures.h"

using namespace vorx;

namespace {

std::string rcNum(double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
}

// Every state call goes to the record instead of GL.
class RenderContextSlots : public ::testing::Test {
protected:
    void SetUp() override {
        saved = gles();
        glCalls().clear();
        gles().glScissor = [](GLint x, GLint y, GLsizei w, GLsizei h) {
            glCalls().push_back("glScissor " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) +
                                " " + std::to_string(h));
        };
        gles().glEnable = [](GLenum c) { glCalls().push_back("glEnable " + std::to_string(c)); };
        gles().glDisable = [](GLenum c) { glCalls().push_back("glDisable " + std::to_string(c)); };
        gles().glClearColor = [](GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
            glCalls().push_back("glClearColor " + rcNum(r) + " " + rcNum(g) + " " + rcNum(b) + " " + rcNum(a));
        };
        gles().glClear = [](GLbitfield m) { glCalls().push_back("glClear " + std::to_string(m)); };
        gles().glLineWidth = [](GLfloat w) { glCalls().push_back("glLineWidth " + rcNum(w)); };
        gles().glDepthRangef = [](GLfloat n, GLfloat f) {
            glCalls().push_back("glDepthRangef " + rcNum(n) + " " + rcNum(f));
        };
        gles().glFrontFace = [](GLenum m) { glCalls().push_back("glFrontFace " + std::to_string(m)); };
        warnings = {};
        applicationProperties()->onWarning.add(warningEvent<&RenderContextSlots::onWarning>(this));
    }
    void TearDown() override {
        auto& list = applicationProperties()->onWarning;
        for (int32_t i = list.count() - 1; i >= 0; --i)
            if (list.ptr(i)->self == this) list.deleteItem(i);
        setActiveRenderContext(nullptr);
        gles() = saved;
    }
    void onWarning(TObject*, const std::string& category, const std::string& message) {
        warnings.push_back(category + ": " + message);
    }
    TGLESEntryPoints saved;
    std::vector<std::string> warnings;
};

const std::string scissorTest = std::to_string(GL_SCISSOR_TEST);

TEST_F(RenderContextSlots, ScissorsOfSeveralOwnersIntersect) {
    TRenderContext context;
    setActiveRenderContext(&context);
    TScissor a, b;
    a.rect = rectangle(0, 0, 100, 100);
    b.rect = rectangle(50, 50, 100, 100);
    a.setScissorEnabled(true);
    b.setScissorEnabled(true);
    EXPECT_EQ(glCalls().back(), "glEnable " + scissorTest);
    EXPECT_EQ(glCalls()[glCalls().size() - 2], "glScissor 50 50 50 50");
    const size_t before = glCalls().size();
    b.setScissorEnabled(true);  // no change, no call
    EXPECT_EQ(glCalls().size(), before);
    a.setScissorEnabled(false);
    EXPECT_EQ(glCalls()[glCalls().size() - 2], "glScissor 50 50 100 100");
    b.setScissorEnabled(false);
    EXPECT_EQ(glCalls().back(), "glDisable " + scissorTest);

    // The context's own rectangle joins the other owners' list.
    a.setScissorEnabled(true);
    context.enableScissorRect(rectangle(10, 20, 30, 40));
    EXPECT_EQ(glCalls()[glCalls().size() - 2], "glScissor 10 20 30 40");
    context.disableScissorRect();
    EXPECT_EQ(glCalls()[glCalls().size() - 2], "glScissor 0 0 100 100");
    a.setScissorEnabled(false);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(RenderContextSlots, AFreedContextLeavesOtherScissorsEnabledInNoList) {
    auto context = std::make_unique<TRenderContext>();
    setActiveRenderContext(context.get());
    TScissor other;
    other.rect = rectangle(0, 0, 10, 10);
    other.setScissorEnabled(true);
    context.reset();
    EXPECT_EQ(activeRenderContext(), nullptr);
    EXPECT_TRUE(other.enabled());
    glCalls().clear();
    other.setScissorEnabled(false);
    EXPECT_TRUE(glCalls().empty());
}

TEST_F(RenderContextSlots, StateReachesGLOnlyWhenItChanges) {
    TRenderContext context;
    setActiveRenderContext(&context);
    const TVector4Single grey{{0.5f, 0.5f, 0.5f, 1}};
    context.clearBuffers(cbDepth | cbStencil, grey);
    EXPECT_EQ(glCalls(), std::vector<std::string>{"glClear " + std::to_string(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT)});
    context.clearBuffers(cbColor, grey);
    context.clearBuffers(cbColor, grey);
    context.clearBuffers(0, grey);
    EXPECT_EQ(glCallCount("glClearColor"), 1);
    EXPECT_EQ(glCallCount("glClear "), 3);

    glCalls().clear();
    context.applyDepthRange(TDepthRange::drNear);
    context.applyDepthRange(TDepthRange::drNear);
    context.applyDepthRange(TDepthRange::drFar);
    context.applyLineWidth(1);  // the initial width
    context.applyFrontFace(true);
    context.applyFrontFace(false);
    context.applyPointSize(5);
    context.applyProjection(identityMatrix4Single);
    EXPECT_EQ(glCalls(), (std::vector<std::string>{"glDepthRangef 0 0.1", "glDepthRangef 0.1 1",
                                                   "glFrontFace " + std::to_string(GL_CW)}));
    EXPECT_EQ(context.pointSize(), 5);

    const TMatrix4Single m = applyOrtho(TVector4Single{{0, 0, 2, 2}}, -1, 1);
    EXPECT_EQ(context.projectionMatrix(), m);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(RenderContextSlots, AContextThatIsNotCurrentWarnsAndStillWorks) {
    TRenderContext context;
    context.applyLineWidth(2);
    EXPECT_EQ(glCalls(), std::vector<std::string>{"glLineWidth 2"});
    EXPECT_EQ(warnings, std::vector<std::string>{"RenderContext: Used context is not current"});
}

}  // namespace
