// The model readers' helpers: names for X3D, ambient intensity, texture search, camera nodes and
// little-endian reads.
#include "loaderTestSupport.h"
#include "vorx/base/qorStreams.h"
#include "vorx/geometry/x3dLoadHelpers.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesNavigation.h"

using namespace loadertest;

TEST(LoadHelpers, X3DNamesKeepOnlyAsciiLettersAndDigits) {
    EXPECT_EQ(toX3DName("Box 01-a"), "Box_01_a");
    EXPECT_EQ(toX3DName(""), "");
    EXPECT_EQ(toX3DName("caf\xC3\xA9"), "caf__");  // each byte of a UTF-8 character
}

TEST(LoadHelpers, AmbientIntensityLeavesOutZeroDiffuseChannelsButStillDividesByThree) {
    EXPECT_FLOAT_EQ(ambientIntensityFromColors(vector3(0.2f, 0.2f, 0.2f), vector3(0.8f, 0.8f, 0.8f)), 0.25f);
    EXPECT_FLOAT_EQ(ambientIntensityFromColors(vector3(0.2f, 0.2f, 0.2f), vector3(0.8f, 0, 0)), 0.25f / 3);
    EXPECT_FLOAT_EQ(ambientIntensityFromColors(vector4(0.2f, 0.2f, 0.2f, 1), vector4(0.8f, 0.8f, 0.8f, 0.5f)), 0.25f);
}

TEST_F(LoaderTest, TextureSearchFindsOtherCaseAndTexturesFolders) {
    write("Wood.JPG", "x");
    write("Textures/stone.png", "x");
    write("textures/deep/grass.png", "x");
    const std::string base = folderUri() + "model.3ds";
    struct Case {
        const char* name;
        const char* expected;
        bool warns;
    };
    for (const Case& c :
         {Case{"maps\\wood.jpg", "Wood.JPG", true}, Case{"Wood.JPG", "Wood.JPG", false},
          Case{"stone.png", "Textures/stone.png", true}, Case{"deep/grass.png", "textures/deep/grass.png", true},
          Case{"c:\\x\\missing.png", "c:/x/missing.png", false}}) {
        SCOPED_TRACE(c.name);
        warnings.clear();
        EXPECT_EQ(searchTextureFile(base, c.name), c.expected);
        if (c.warns)
            EXPECT_EQ(warningsOf("Texture"),
                      std::vector<std::string>{"URL " + fixSlashes(c.name) + " not found, using " + c.expected});
        else
            EXPECT_TRUE(warningsOf("Texture").empty());
    }
    // Nothing can be listed beside a model that is not a local file.
    EXPECT_EQ(searchTextureFile("http://example.org/m/model.obj", "maps\\a.png"), "maps/a.png");
}

TEST_F(LoaderTest, CameraIsWrappedInATransformUnlessGravityIsAlongY) {
    TX3DNode* viewpoint = nullptr;
    std::unique_ptr<TX3DNode> node(makeCameraNode(cvVrml2_X3d, "file:///m/", vector3(1, 2, 3), vector3(0, 1, 0),
                                                  vector3(0, 0, 1), vector3(0, 0, 1), viewpoint));
    auto* transform = dynamic_cast<TTransformNode*>(node.get());
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->fdTranslation->value(), vector3(1, 2, 3));
    const TVector4Single r = transform->fdRotation->valueAsVector4();
    EXPECT_NEAR(r[0], 1, 1e-6f);
    EXPECT_NEAR(r[1], 0, 1e-6f);
    EXPECT_NEAR(r[2], 0, 1e-6f);
    EXPECT_NEAR(r[3], float(M_PI / 2), 1e-6f);
    ASSERT_EQ(transform->fdChildren->count(), 1);
    auto* vp = dynamic_cast<TViewpointNode*>(transform->fdChildren->item(0));
    ASSERT_NE(vp, nullptr);
    EXPECT_EQ(vp, viewpoint);
    EXPECT_EQ(vp->fdPosition->value(), vector3(0, 0, 0));
    EXPECT_EQ(vp->baseUrl, "file:///m/");
    // In the world the view looks along +Y with +Z up: the Transform's turn after the Viewpoint's.
    const TVector4Single o = vp->fdOrientation->valueAsVector4();
    const auto turn = [](const TVector4Single& q, const TVector3Single& v) {
        return rotatePointAroundAxis(v, vector3(q[0], q[1], q[2]), q[3]);
    };
    const TVector3Single direction = turn(r, turn(o, vector3(0, 0, -1)));
    const TVector3Single up = turn(r, turn(o, vector3(0, 1, 0)));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(direction[i], (i == 1 ? 1.0f : 0.0f), 1e-5f);
        EXPECT_NEAR(up[i], (i == 2 ? 1.0f : 0.0f), 1e-5f);
    }

    std::unique_ptr<TX3DNode> bare(makeCameraNode(cvVrml2_X3d, "", vector3(1, 2, 3), vector3(0, 0, 1),
                                                  vector3(0, -1, 0), vector3(0, -1, 0), viewpoint));
    ASSERT_NE(dynamic_cast<TViewpointNode*>(bare.get()), nullptr);
    EXPECT_EQ(bare.get(), viewpoint);
    EXPECT_EQ(static_cast<TViewpointNode*>(bare.get())->fdPosition->value(), vector3(1, 2, 3));

    EXPECT_THROW(makeCameraNode(TCameraVersion(2), "", {}, vector3(0, 0, -1), vector3(0, 1, 0), vector3(0, 1, 0)),
                 EInternalError);
}

TEST(LoadHelpers, LittleEndianReadsAndShortReads) {
    const std::string bytes = Bytes().u16(0xBEEF).u32(0xFFFFFFFE).f32(1.5f).vec3(1, 2, 3).u8(1).str();
    TMemoryStream s;
    s.writeBuffer(bytes.data(), int64_t(bytes.size()));
    s.setPosition(0);
    EXPECT_EQ(readLEUInt16(s), 0xBEEF);
    EXPECT_EQ(readLEInt32(s), -2);
    EXPECT_EQ(readLESingle(s), 1.5f);
    EXPECT_EQ(readLEVector3Single(s), vector3(1, 2, 3));
    EXPECT_THROW(readLEUInt16(s), EReadError);
}
