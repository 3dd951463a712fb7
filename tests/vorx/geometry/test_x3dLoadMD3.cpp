// MD3 models: frames 1/30 s apart, coordinates in 1/64 units, flipped texture coordinates, the
// skin-file texture look-up, and the faults of the format and of damaged counts and offsets.
#include <algorithm>

#include "loaderTestSupport.h"
#include "vorx/geometry/X3DLoadMD3.h"
#include "vorx/x3d/x3dLoad.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"

using namespace loadertest;

namespace {

struct Md3Spec {
    int32_t version = 15;
    int32_t frames = 2;
    int32_t surfaceFrames = 2;
    int32_t vertexCount = 3;  // stored; the data always holds three vertices
    std::string id = "IDP3";
};

std::string name64(const std::string& s) { return s + std::string(64 - s.size(), '\0'); }

// A model "box" of one surface "skin part" with one triangle; frame f moves every vertex by f.
std::string md3(const Md3Spec& spec) {
    const int32_t frames = std::max(spec.frames, 0), tris = 1, verts = 3;
    const int32_t dataFrames = std::clamp(spec.surfaceFrames, 0, 2);
    const int32_t surfaceSize = 108 + tris * 12 + verts * 8 + dataFrames * verts * 8;
    const int32_t surfacesOffset = 108 + frames * 56;
    Bytes b;
    b.text(spec.id).u32(uint32_t(spec.version)).text(name64("box")).u32(0).u32(uint32_t(spec.frames)).u32(0).u32(1)
        .u32(0).u32(108).u32(uint32_t(surfacesOffset)).u32(uint32_t(surfacesOffset)).u32(uint32_t(surfacesOffset + surfaceSize));
    for (int32_t f = 0; f < frames; ++f) b.text(std::string(56, '\0'));
    b.text("IDP3").text(name64("skin part")).u32(0).u32(uint32_t(spec.surfaceFrames)).u32(0)
        .u32(uint32_t(spec.vertexCount)).u32(tris).u32(108).u32(0).u32(108 + tris * 12)
        .u32(108 + tris * 12 + verts * 8).u32(uint32_t(surfaceSize));
    b.u32(0).u32(1).u32(2);
    b.f32(0).f32(0.25f).f32(1).f32(0).f32(0).f32(1);
    for (int32_t f = 0; f < dataFrames; ++f)
        for (int v = 0; v < verts; ++v)
            b.u16(uint16_t(64 * (v + f))).u16(uint16_t(-64 * f)).u16(32).u16(0);
    return b.str();
}

}  // namespace

TEST_F(LoaderTest, Md3FramesAsKeyNodes) {
    const std::string url = write("m.md3", md3({}));
    std::unique_ptr<TniAnimationList> list = loadMD3Animations(url);
    ASSERT_EQ(list->size(), 1u);
    TniAnimation& a = *(*list)[0];
    EXPECT_EQ(a.name, "animation");
    EXPECT_EQ(a.scenesPerTime, 30);
    EXPECT_EQ(a.equalityEpsilon, 0);
    ASSERT_EQ(a.keyNodes.count(), 2);
    EXPECT_FLOAT_EQ(a.keyTimes.list()[1], 1.0f / 30);
    auto* frame1 = dynamic_cast<TX3DFileRootNode*>(a.keyNodes.items(1));
    EXPECT_EQ(frame1->name, "box");
    std::vector<TShapeNode*> shapes = shapesOf(*frame1);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0]->name, "skin_part");
    TIndexedFaceSetNode* faces = faceSetOf(shapes[0]);
    EXPECT_EQ(itemsOf(faces->fdCoordIndex), (std::vector<int32_t>{0, 1, 2, -1}));
    EXPECT_EQ(itemsOf(faces->fdTexCoordIndex), (std::vector<int32_t>{0, 1, 2, -1}));
    EXPECT_FALSE(faces->fdSolid->value());
    EXPECT_EQ(itemsOf(dynamic_cast<TCoordinateNode*>(faces->fdCoord->value())->fdPoint),
              (std::vector<TVector3Single>{vector3(1, -1, 0.5f), vector3(2, -1, 0.5f), vector3(3, -1, 0.5f)}));
    auto* uv = dynamic_cast<TTextureCoordinateNode*>(faces->fdTexCoord->value());
    EXPECT_EQ(uv->fdPoint->items().list()[0], vector2(0, 0.75f));  // t = 0.25 becomes 0.75
    list->freeKeyNodes();
}

TEST_F(LoaderTest, Md3LoadsAsOneAnimatedScene) {
    Root root(dynamic_cast<TX3DFileRootNode*>(loadModel(write("m.md3", md3({})), false)));
    ASSERT_NE(root, nullptr);
    auto* choose = dynamic_cast<TSwitchNode*>(root->fdChildren->item(root->fdChildren->count() - 1));
    ASSERT_NE(choose, nullptr);
    auto* collision = dynamic_cast<TAbstractGroupingNode*>(choose->fdChildren->item(0));
    auto* group = dynamic_cast<TAbstractGroupingNode*>(collision->fdChildren->item(0));
    auto* frames = dynamic_cast<TSwitchNode*>(group->fdChildren->item(1));
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->fdChildren->count(), 2);

    // No frames: an animation without key nodes.
    std::unique_ptr<TniAnimationList> none = loadMD3Animations(write("z.md3", md3({.frames = 0, .surfaceFrames = 0})));
    EXPECT_EQ((*none)[0]->keyNodes.count(), 0);
}

TEST_F(LoaderTest, Md3Faults) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    std::string truncated = md3({});
    truncated.resize(truncated.size() - 10);
    std::string badOffset = md3({});
    badOffset[103] = char(0x7f);  // surfaces offset far beyond the file
    // Two surfaces claimed where the file holds one: the second starts where the first did.
    std::string repeated = md3({});
    repeated[84] = 2;
    {
        const size_t surface = 108 + 2 * 56;
        for (int k = 0; k < 4; ++k) repeated[surface + 104 + size_t(k)] = 0;  // end offset 0
    }
    const std::vector<Case> cases = {
        {"surfaces read twice", repeated, "Stream read error"},
        {"version 16", md3({.version = 16}), "MD3: version <> 15"},
        {"id", md3({.id = "IDP2"}), "MD3: id <> IDP3"},
        {"surface frames", md3({.frames = 2, .surfaceFrames = 1}), "MD3: 2 ModelFrames <> 1 SurfaceFrames"},
        {"truncated", truncated, "Stream read error"},
        {"huge vertex count", md3({.vertexCount = 0x7fffffff}), "Stream read error"},
        // Frames times vertices times 8 bytes goes beyond 64 bits.
        {"huge product", md3({.surfaceFrames = 0x7fffffff, .vertexCount = 0x7fffffff}), "Stream read error"},
        {"negative frames", md3({.frames = -5, .surfaceFrames = -5}), "Stream read error"},
        {"bad offset", badOffset, "Stream read error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            delete loadModel(write("m.md3", c.bytes), false);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

TEST_F(LoaderTest, Md3TextureLookUp) {
    const std::string model = md3({});
    struct Case {
        const char* name;
        std::string skin;  // empty: no skin file
        std::vector<std::string> files;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"jpg beside", "", {"m.jpg"}, "m.jpg"},
        {"nothing", "", {}, ""},
        {"null skin", "part,null\n", {"m.jpg"}, ""},
        {"tga found as jpg", "tag_x,\npart, models/other/skin.tga\n", {"skin.jpg"}, "skin.jpg"},
        {"unknown name kept", "part,models/none.png\n", {}, "models/none.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const std::string url = write("m.md3", model);
        if (!c.skin.empty()) write("m_default.skin", c.skin);
        for (const std::string& f : c.files) write(f, "x");
        EXPECT_EQ(md3TextureUrl(url), c.expected);
    }
}
