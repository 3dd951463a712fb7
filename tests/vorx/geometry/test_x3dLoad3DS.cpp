// 3DS files: the chunk tree, its format errors, and the viewpoints, lights, appearances and
// shapes built from it.
#include "loaderTestSupport.h"
#include "vorx/geometry/X3DLoad3DS.h"
#include "vorx/x3d/x3dLoad.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesLighting.h"
#include "vorx/x3d/x3dNodesNavigation.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"

using namespace loadertest;

namespace {

std::string chunk(uint16_t id, const std::string& content) {
    return Bytes().u16(id).u32(uint32_t(6 + content.size())).bytes(content).str();
}

std::string file3DS(const std::string& editorContent) {
    return chunk(0x4D4D, chunk(0x0002, Bytes().u32(3).str()) + chunk(0x3D3D, editorContent));
}

std::string points(const std::vector<TVector3Single>& p) {
    Bytes b;
    b.u16(uint16_t(p.size()));
    for (const auto& v : p) b.vec3(v[0], v[1], v[2]);
    return chunk(0x4110, b.str());
}

std::string texVerts(int n) {
    Bytes b;
    b.u16(uint16_t(n));
    for (int i = 0; i < n; ++i) b.f32(float(i)).f32(0.5f);
    return chunk(0x4140, b.str());
}

std::string materialGroup(const std::string& name, const std::vector<uint16_t>& faces) {
    Bytes b;
    b.zstr(name).u16(uint16_t(faces.size()));
    for (uint16_t f : faces) b.u16(f);
    return chunk(0x4130, b.str());
}

// n faces (0, 1, 2) then groups.
std::string faceArray(int n, const std::string& groups = {}) {
    Bytes b;
    b.u16(uint16_t(n));
    for (int i = 0; i < n; ++i) b.u16(0).u16(1).u16(uint16_t(2 + i % 2)).u16(7);
    return chunk(0x4120, b.str() + groups);
}

std::string object(const std::string& name, const std::string& content) {
    return chunk(0x4000, Bytes().zstr(name).str() + content);
}

std::string mesh(const std::string& name, const std::string& content) { return object(name, chunk(0x4100, content)); }

const std::vector<TVector3Single> quad = {vector3(0, 0, 0), vector3(1, 0, 0), vector3(1, 1, 0), vector3(0, 1, 0)};

std::string floatColor(uint16_t id, float r, float g, float b) {
    return chunk(id, chunk(0x0010, Bytes().vec3(r, g, b).str()));
}

std::string material(const std::string& name, const std::string& more = {}) {
    return chunk(0xAFFF, chunk(0xA000, Bytes().zstr(name).str()) + more);
}

}  // namespace

TEST_F(LoaderTest, TdsFormatErrors) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    const std::string mainWrong = Bytes().u16(0x4D4C).u32(6).str();
    for (const Case& c : {
             Case{"main chunk id 0x4D4C", mainWrong, "MainChunkID wrong"},
             Case{"object without mesh, light or camera", file3DS(object("Box", chunk(0x4200, ""))),
                  "Missing object: Box"},
             Case{"two face lists", file3DS(mesh("M", points(quad) + faceArray(1) + faceArray(1))),
                  "Duplicate facelist in object: M"},
             Case{"texture vertices of another count", file3DS(mesh("M", texVerts(3) + points(quad))),
                  "Wrong VertsCount in object: M"},
             Case{"face in two groups",
                  file3DS(material("A") + material("B") +
                          mesh("M", points(quad) + faceArray(2, materialGroup("A", {0, 1}) + materialGroup("B", {1})))),
                  "Face: duplicate materialName"},
             Case{"face index past the faces",
                  file3DS(material("A") + mesh("M", points(quad) + faceArray(2, materialGroup("A", {2})))),
                  "FaceIndex invalid for material: A"},
             Case{"material without name", file3DS(chunk(0xAFFF, floatColor(0xA020, 1, 0, 0))), "Material nameless"},
             Case{"material twice", file3DS(material("A") + material("A")), "Duplicate materialName: A"},
             Case{"chunk shorter than its header", file3DS(Bytes().u16(0x1234).u32(3).str()), "Chunk length invalid"},
             Case{"chunk past its parent", chunk(0x4D4D, Bytes().u16(0x3D3D).u32(100).str()), "Chunk length invalid"},
         }) {
        SCOPED_TRACE(c.name);
        try {
            delete load3DS(write("m.3ds", c.bytes));
            ADD_FAILURE() << "no error";
        } catch (const EInvalid3DS& e) {
            EXPECT_EQ(e.message(), c.message);
            EXPECT_EQ(dynamic_cast<const EMissingMaterial3DS*>(&e), nullptr);
        }
    }
    try {
        delete load3DS(write("m.3ds", file3DS(mesh("M", points(quad) + faceArray(1, materialGroup("Ghost", {0}))))));
        ADD_FAILURE() << "no error";
    } catch (const EMissingMaterial3DS& e) {
        EXPECT_EQ(e.message(), "Missing Material: Ghost");
    }
    // A file cut short is the stream's read error.
    const std::string whole = file3DS(mesh("M", points(quad)));
    EXPECT_THROW(delete load3DS(write("m.3ds", whole.substr(0, whole.size() - 5))), EReadError);
}

TEST_F(LoaderTest, TdsMaterialRunsShareOneCoordinate) {
    const std::string mats = material("A",
                                      floatColor(0xA010, 0.2f, 0.2f, 0.2f) + floatColor(0xA020, 0.8f, 0, 0) +
                                          chunk(0xA040, chunk(0x0030, Bytes().u16(50).str())) +
                                          chunk(0xA050, chunk(0x0030, Bytes().u16(150).str()))) +
        material("B",
                 chunk(0xA040, chunk(0x0031, Bytes().f32(0.9f).str())) +
                     chunk(0xA050, chunk(0x0031, Bytes().f32(0.5f).str())) +
                     chunk(0xA020, chunk(0x0011, Bytes().u8(255).u8(0).u8(51).str())));
    // Faces 0..4: A, A, B, A, none.
    const std::string groups = materialGroup("A", {0, 1, 3}) + materialGroup("B", {2});
    Root root(
        load3DS(write("m.3ds", file3DS(mats + mesh("Box 01-a", texVerts(4) + points(quad) + faceArray(5, groups))))));
    const std::vector<TShapeNode*> shapes = shapesOf(*root);
    ASSERT_EQ(shapes.size(), 4u);
    const std::vector<std::vector<int32_t>> runs = {
        {0, 1, 2, -1, 0, 1, 3, -1}, {0, 1, 2, -1}, {0, 1, 3, -1}, {0, 1, 2, -1}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        TIndexedFaceSetNode* set = faceSetOf(shapes[i]);
        EXPECT_EQ(itemsOf(set->fdCoordIndex), runs[i]);
        EXPECT_EQ(set->fdCoord->value(), faceSetOf(shapes[0])->fdCoord->value());
        EXPECT_EQ(set->fdTexCoord->value(), faceSetOf(shapes[0])->fdTexCoord->value());
        EXPECT_EQ(set->fdTexCoordIndex->items().count(), 0);
        EXPECT_FALSE(set->fdSolid->value());
    }
    EXPECT_EQ(faceSetOf(shapes[0])->fdCoord->value()->name, "Coord_Trimesh_Box_01_a");
    auto* uv = static_cast<TTextureCoordinateNode*>(faceSetOf(shapes[0])->fdTexCoord->value());
    EXPECT_EQ(uv->name, "TexCoord_Trimesh_Box_01_a");
    EXPECT_EQ(uv->fdPoint->items().item(3), vector2(3, 0.5f));  // read before the points
    EXPECT_EQ(itemsOf(static_cast<TCoordinateNode*>(faceSetOf(shapes[0])->fdCoord->value())->fdPoint)[2], quad[2]);

    EXPECT_EQ(shapes[0]->appearance(), shapes[2]->appearance());
    EXPECT_EQ(shapes[0]->appearance()->name, "Material_A");
    EXPECT_EQ(shapes[3]->appearance(), nullptr);
    auto* a = dynamic_cast<TMaterialNode*>(shapes[0]->material());
    EXPECT_EQ(a->fdDiffuseColor->value(), vector3(0.8f, 0, 0));
    EXPECT_FLOAT_EQ(a->fdAmbientIntensity->value(), 0.25f / 3);
    EXPECT_FLOAT_EQ(a->fdShininess->value(), 0.5f);
    EXPECT_FLOAT_EQ(a->fdTransparency->value(), 1);  // percentages stop at 100
    auto* b = dynamic_cast<TMaterialNode*>(shapes[1]->material());
    EXPECT_FLOAT_EQ(b->fdShininess->value(), 0.2f);  // float percentages keep the defaults
    EXPECT_FLOAT_EQ(b->fdTransparency->value(), 0);
    EXPECT_EQ(b->fdDiffuseColor->value(), vector3(1, 0, 0.2f));
}

TEST_F(LoaderTest, TdsCamerasAndLights) {
    const std::string camera = [] {
        Bytes b;
        b.vec3(0, 0, 10).vec3(0, 0, 0).f32(0).f32(35);  // straight down Z
        return object("Cam 1", chunk(0x4700, b.str()));
    }();
    const std::string side = object("Side", chunk(0x4700, Bytes().vec3(0, -10, 0).vec3(0, 0, 0).f32(0).f32(35).str()));
    const std::string light =
        object("Lamp", chunk(0x4600, Bytes().vec3(1, 2, 3).str() + chunk(0x0011, Bytes().u8(255).u8(255).u8(0).str())));
    Root root(load3DS(write("m.3ds", file3DS(camera + side + light + mesh("M", points(quad) + faceArray(1))))));
    ASSERT_EQ(root->fdChildren->count(), 4);
    // Down Z the camera starts from +Y as up, which needs no wrapper.
    auto* down = dynamic_cast<TViewpointNode*>(root->fdChildren->item(0));
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->name, "Camera_Cam_1");
    EXPECT_EQ(down->fdPosition->value(), vector3(0, 0, 10));
    // From the side up is +Z: a Transform from +Y to +Z holds the Viewpoint.
    auto* wrapped = dynamic_cast<TTransformNode*>(root->fdChildren->item(1));
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->name, "Camera_Side");
    EXPECT_EQ(wrapped->fdTranslation->value(), vector3(0, -10, 0));
    auto* lamp = dynamic_cast<TPointLightNode*>(root->fdChildren->item(2));
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->name, "Light_Lamp");
    EXPECT_TRUE(lamp->fdOn->value());
    EXPECT_EQ(lamp->fdLocation->value(), vector3(1, 2, 3));
    EXPECT_EQ(lamp->fdColor->value(), vector3(1, 1, 0));
    EXPECT_NE(dynamic_cast<TShapeNode*>(root->fdChildren->item(3)), nullptr);
}

TEST_F(LoaderTest, TdsCameraUpTurnsWithTheBank) {
    TMemoryStream s;
    const std::string bytes =
        file3DS(object("C", chunk(0x4700, Bytes().vec3(0, -10, 0).vec3(0, 0, 0).f32(90).f32(35).str())));
    s.writeBuffer(bytes.data(), int64_t(bytes.size()));
    s.setPosition(0);
    const T3DSFile file(s);
    ASSERT_EQ(file.cameras.size(), 1u);
    EXPECT_EQ(file.version, 3);
    const TVector3Single up = file.cameras[0]->up();
    EXPECT_NEAR(std::fabs(up[0]), 1, 1e-6f);
    EXPECT_NEAR(up[1], 0, 1e-6f);
    EXPECT_NEAR(up[2], 0, 1e-6f);
}

TEST_F(LoaderTest, TdsTextureMaps) {
    registerTextureStandIns();
    write("Wood.JPG", "x");
    const auto map = [](uint16_t id, const std::string& file, float uScale) {
        return chunk(id, chunk(0xA300, Bytes().zstr(file).str()) + chunk(0xA356, Bytes().f32(uScale).str()));
    };
    const std::string mats = material("A", map(0xA200, "maps\\wood.jpg", 2) + map(0xA230, "bump.png", 3)) +
        material("B", map(0xA230, "bump.png", 1));
    Root root(load3DS(write(
        "m.3ds",
        file3DS(mats + mesh("M", points(quad) + faceArray(2, materialGroup("A", {0}) + materialGroup("B", {1})))))));
    const std::vector<TShapeNode*> shapes = shapesOf(*root);
    TAppearanceNode* a = shapes[0]->appearance();
    EXPECT_EQ(fieldNamed<TMFString>(a->fdTexture->value(), "url")->items()[0], "Wood.JPG");
    EXPECT_EQ(fieldNamed<TSFVec2f>(a->fdTextureTransform->value(), "scale")->value(), vector2(2, 1));
    EXPECT_EQ(fieldNamed<TMFString>(a->fdNormalMap->value(), "url")->items()[0], "bump.png");
    EXPECT_EQ(warningsOf("X3d"), std::vector<std::string>{"TexScale support limited"});
    EXPECT_EQ(shapes[1]->appearance()->fdNormalMap->value(), nullptr);
}

TEST_F(LoaderTest, TdsIsARowOfLoadModel) {
    const std::string bytes = file3DS(mesh("M", points(quad) + faceArray(1)));
    for (const char* name : {"m.3ds", "m.max"}) {
        std::unique_ptr<TX3DNode> root(loadModel(write(name, bytes), false));
        EXPECT_NE(dynamic_cast<TX3DFileRootNode*>(root.get()), nullptr) << name;
    }
}
