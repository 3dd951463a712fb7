// Blend factors of BlendMode nodes and the scene's defaults, seen through counting GL slots, and
// the shape lists split by blending.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "glFixtures.h"
#include "vorx/geometry/x3dGeometryNodes.h"
#include "vorx/scene/gl/qorBlendingRenderer.h"
#include "vorx/scene/qorShape.h"
#include "vorx/scene/qorShapeTree.h"
#include "vorx/x3d/x3dTextFiles.h"
#include "vorx/x3d/x3dTraverse.h"

using namespace vorx;
using namespace x3dtest;

namespace {

TGLESEntryPoints blendingRealGL;

class BlendingRendererTest : public LlvmpipeTest {
protected:
    void SetUpGL() override {
        installGeometryNodes();
        blendingRealGL = saved;
        gles().glBlendFunc = [](GLenum s, GLenum d) {
            glCalls().push_back("glBlendFunc " + std::to_string(s) + " " + std::to_string(d));
            blendingRealGL.glBlendFunc(s, d);
        };
        gles().glBlendColor = [](GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
            char text[80];
            std::snprintf(text, sizeof text, "glBlendColor %g %g %g %g", r, g, b, a);
            glCalls().push_back(text);
            blendingRealGL.glBlendColor(r, g, b, a);
        };
    }
    void TearDown() override {
        group.children.clear();
        root.reset();
        LlvmpipeTest::TearDown();
    }
    // One shape per Shape of the text, all in one group.
    void load(const std::string& body) {
        root = readClassicText("#X3D V3.3 utf8\nPROFILE Interchange\n" + body + "\n");
        ASSERT_NE(root, nullptr);
        root->traverse(nodeClassOf<TAbstractGeometryNode>(),
                       [&](TX3DNode* node, TTraverseStateStack& stack, TTraversalParentLink*, bool&) -> void* {
                           auto shape = std::make_unique<TShape>(&scene, static_cast<TAbstractGeometryNode*>(node),
                                                                 std::make_unique<TTraverseState>(stack.top()));
                           shapes.push_back(shape.get());
                           group.children.push_back(std::move(shape));
                           return nullptr;
                       });
    }
    static std::string shapeWith(const std::string& appearance) {
        return "Shape { appearance Appearance { " + appearance +
               " } geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0 ] } coordIndex [ 0 1 2 ] } }\n";
    }

    TquietShapeScene scene;
    std::unique_ptr<TX3DFileRootNode> root;
    TShapeTreeGroup group{&scene};
    std::vector<TShape*> shapes;
};

}  // namespace

TEST_F(BlendingRendererTest, FactorsOfBlendModesAndDefaults) {
    load(shapeWith("blendMode BlendMode { srcFactor \"SRC_ALPHA\" destFactor \"ONE\" }") +
         shapeWith("blendMode BlendMode { srcFactor \"SRC_ALPHA\" destFactor \"ONE\" }") +
         shapeWith("blendMode BlendMode { srcFactor \"none\" destFactor \"ZERO\" }") +
         shapeWith("blendMode BlendMode { srcFactor \"ONE\" destFactor \"src_alpha_saturate\" }") +
         shapeWith("blendMode BlendMode { srcFactor \"constant_color\" destFactor \"one\" color 1 0 0 "
                   "colorTransparency 0.25 }") +
         shapeWith("material Material { }"));
    if (HasFatalFailure()) return;
    ASSERT_EQ(shapes.size(), 6u);
    TestWarnings warnings;
    TBlendingRenderer blending;
    blending.beginPass();
    for (TShape* shape : shapes) blending.beforeShape(*shape);
    const std::string srcAlpha = std::to_string(GL_SRC_ALPHA), one = std::to_string(GL_ONE),
                      minusSrcAlpha = std::to_string(GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(glCalls(), (std::vector<std::string>{
                             "glBlendFunc " + srcAlpha + " " + minusSrcAlpha,  // the pass
                             "glBlendFunc " + srcAlpha + " " + one,            // capitals; the second is equal
                             "glBlendFunc " + srcAlpha + " 0",                 // "none" takes the default
                             "glBlendFunc " + one + " " + minusSrcAlpha,       // unknown destination
                             "glBlendFunc " + std::to_string(GL_CONSTANT_COLOR) + " " + one,
                             "glBlendColor 1 0 0 0.75",
                             "glBlendFunc " + srcAlpha + " " + minusSrcAlpha,  // no BlendMode
                         }));
    EXPECT_EQ(warnings.lines, std::vector<std::string>{"X3d:  DstBlending src_alpha_saturate unknown"});
}

TEST_F(BlendingRendererTest, ShapesSplitByBlending) {
    load(shapeWith("material Material { transparency 0.5 }") + shapeWith("material Material { }") +
         shapeWith("material Material { transparency 0.2 }"));
    if (HasFatalFailure()) return;
    TShapeList list;
    list.push_back(nullptr);  // cleared first
    collectBlendingShapes(group, false, false, false, {}, list, true);
    EXPECT_EQ(std::vector<TShape*>(list), (std::vector<TShape*>{shapes[0], shapes[2]}));
    collectBlendingShapes(group, false, false, false, {}, list, false);
    EXPECT_EQ(std::vector<TShape*>(list), std::vector<TShape*>{shapes[1]});
    collectBlendingShapes(group, false, false, false, [&](TShape& s) { return &s != shapes[0]; }, list, true);
    EXPECT_EQ(std::vector<TShape*>(list), std::vector<TShape*>{shapes[2]});
}
