// Wavefront OBJ files with their MTL materials: shapes per run of faces over shared nodes.
#include "loaderTestSupport.h"
#include "vorx/geometry/X3DLoadOBJ.h"
#include "vorx/x3d/x3dLoad.h"
#include "vorx/x3d/x3dNodesTextureCoordinates.h"

using namespace loadertest;

namespace {

const char* const fourV = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";
const char* const uvAndNormals = "vt 0 0\nvt 1 0 7\nvt 1 1\nvn 0 0 1\n";

TMaterialNode* materialOf(TShapeNode* shape) { return dynamic_cast<TMaterialNode*>(shape->material()); }

}  // namespace

TEST_F(LoaderTest, ObjFaceVertexFormsAndIndexLayouts) {
    const std::string text = std::string(fourV) + uvAndNormals +
        "f 1 2 3\n"  // bare: a run without texCoord and normal
        "f 1/1/1 2//1 3/3/1\n"  // one v//vn: no texture coordinates
        "f 1/1/1 2/2/1 3/3/1\n"  // everything
        "F -1/-1/-1 -2/-2/-1 -3/-3/-1\n";  // negative, and the keyword in capitals
    Root root(loadOBJ(write("m.obj", text)));
    const std::vector<TShapeNode*> shapes = shapesOf(*root);
    ASSERT_EQ(shapes.size(), 3u);
    TIndexedFaceSetNode* bare = faceSetOf(shapes[0]);
    EXPECT_EQ(itemsOf(bare->fdCoordIndex), (std::vector<int32_t>{0, 1, 2, -1}));
    EXPECT_EQ(bare->fdTexCoord->value(), nullptr);
    EXPECT_EQ(bare->fdNormal->value(), nullptr);
    EXPECT_TRUE(bare->fdTexCoordIndex->items().count() == 0 && bare->fdNormalIndex->items().count() == 0);

    TIndexedFaceSetNode* normalsOnly = faceSetOf(shapes[1]);
    EXPECT_EQ(normalsOnly->fdTexCoord->value(), nullptr);
    EXPECT_EQ(itemsOf(normalsOnly->fdNormalIndex), (std::vector<int32_t>{0, 0, 0, -1}));
    EXPECT_EQ(normalsOnly->fdTexCoordIndex->items().count(), 0);

    TIndexedFaceSetNode* full = faceSetOf(shapes[2]);
    EXPECT_EQ(itemsOf(full->fdCoordIndex), (std::vector<int32_t>{0, 1, 2, -1, 3, 2, 1, -1}));
    EXPECT_EQ(itemsOf(full->fdTexCoordIndex), (std::vector<int32_t>{0, 1, 2, -1, 2, 1, 0, -1}));
    EXPECT_EQ(itemsOf(full->fdNormalIndex), (std::vector<int32_t>{0, 0, 0, -1, 0, 0, 0, -1}));

    // One Coordinate, TextureCoordinate and Normal node for every face set.
    EXPECT_EQ(bare->fdCoord->value(), full->fdCoord->value());
    EXPECT_EQ(normalsOnly->fdNormal->value(), full->fdNormal->value());
    EXPECT_EQ(full->fdCoord->value()->name, "ObjCoordinates");
    EXPECT_EQ(full->fdTexCoord->value()->name, "ObjTextureCoordinates");
    auto* uv = static_cast<TTextureCoordinateNode*>(full->fdTexCoord->value());
    EXPECT_EQ(uv->fdPoint->items().count(), 3);
    EXPECT_EQ(uv->fdPoint->items().item(1), vector2(1, 0));  // a third number is ignored
    EXPECT_FALSE(full->fdConvex->value());
    EXPECT_FALSE(full->fdSolid->value());
    EXPECT_FLOAT_EQ(full->fdCreaseAngle->value(), 0.5f);
    for (TShapeNode* s : shapes) EXPECT_NE(materialOf(s), nullptr);  // the default material
}

TEST_F(LoaderTest, ObjContentErrors) {
    struct Case {
        std::string text;
        const char* message;
    };
    for (const Case& c :
         {Case{"v 0 0 0\nf 0 1 1\n", "OBJ invalid: Index 0"},
          Case{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf -9 1 2\n", "OBJ invalid: IndexSum < 0"},
          Case{"v 0 0 0\nf 1 /2 1\n", "OBJ: VertIndices /2 invalid"}, Case{"v 0 0 0 1\n", "InputV too long"},
          Case{"vn 0 0\n", nullptr}, Case{"f 1/x/1\n", nullptr}}) {
        SCOPED_TRACE(c.text);
        try {
            delete loadOBJ(write("m.obj", c.text));
            ADD_FAILURE() << "no error";
        } catch (const EInvalidOBJ& e) {
            EXPECT_EQ(e.message(), c.message);
        } catch (const EConvertError& e) {
            if (c.message) {
                EXPECT_EQ(e.message(), c.message);
            }
        }
    }
}

TEST_F(LoaderTest, ObjLinesThatAddNothing) {
    // Comments, unknown keywords, o/s/l/p/g lines add nothing. A face without vertices lacks no
    // index, so it has a run of its own with texture coordinates and normals, and gives only -1s;
    // indices past the lists go to the face set unchecked.
    const std::string text = std::string("# comment\n") + fourV + "o obj\ns 1\nl 1 2\np 1\ng grp\nweird 1\n" +
        "f 1 2 3 # tail\nf\nf 4 9 1\n";
    Root root(loadOBJ(write("m.obj", text)));
    const std::vector<TShapeNode*> shapes = shapesOf(*root);
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(itemsOf(faceSetOf(shapes[0])->fdCoordIndex), (std::vector<int32_t>{0, 1, 2, -1}));
    TIndexedFaceSetNode* empty = faceSetOf(shapes[1]);
    EXPECT_EQ(itemsOf(empty->fdCoordIndex), std::vector<int32_t>{-1});
    EXPECT_EQ(itemsOf(empty->fdTexCoordIndex), std::vector<int32_t>{-1});
    EXPECT_EQ(itemsOf(empty->fdNormalIndex), std::vector<int32_t>{-1});
    EXPECT_EQ(itemsOf(faceSetOf(shapes[2])->fdCoordIndex), (std::vector<int32_t>{3, 8, 0, -1}));
    EXPECT_TRUE(warnings.list.empty());
}

TEST_F(LoaderTest, ObjMaterialsFromMtl) {
    write("my m.mtl",
          "newmtl A\nKa 0.2 0.2 0.2\nKd 0.8 0 0\nKs 0.5 0.5 0.5\nd 0.25\nNs 64\nillum 2\nTf 1 1 1\nNi 1.5\n"
          "sharpness 10\n"
          "newmtl B b\nKd spectral 300 0.5 400 0.7\nKa xyz 0.1 0.1 0.1\n"
          "newmtl B_b\nKd 0 1 0\n");
    const std::string text = std::string("mtllib my m.mtl\n") + fourV +
        "usemtl A\nf 1 2 3\nusemtl B b\nf 1 3 4\nusemtl A\nf 2 3 4\nf 1 2 4\n"
        "usemtl B_b\nf 1 2 3\n"
        "usemtl (null)\nf 1 2 3\nusemtl Nowhere\nf 1 2 3\n";
    Root root(loadOBJ(write("m.obj", text)));
    EXPECT_EQ(warningsOf("OBJ"), std::vector<std::string>{"Material Nowhere unknown"});
    const std::vector<TShapeNode*> shapes = shapesOf(*root);
    // A, B b, A (two faces), B_b, then one run without material: "(null)" and the unknown name
    // both mean none.
    ASSERT_EQ(shapes.size(), 5u);
    EXPECT_EQ(shapes[0]->appearance(), shapes[2]->appearance());
    EXPECT_EQ(shapes[0]->appearance()->name, "Material_A");
    EXPECT_EQ(itemsOf(faceSetOf(shapes[2])->fdCoordIndex), (std::vector<int32_t>{1, 2, 3, -1, 0, 1, 3, -1}));
    // "B b" and "B_b" have one node name: shapes of either take the first appearance.
    EXPECT_EQ(shapes[1]->appearance()->name, "Material_B_b");
    EXPECT_EQ(shapes[3]->appearance(), shapes[1]->appearance());
    EXPECT_EQ(itemsOf(faceSetOf(shapes[4])->fdCoordIndex), (std::vector<int32_t>{0, 1, 2, -1, 0, 1, 2, -1}));
    EXPECT_EQ(shapes[4]->appearance()->name, "");

    TMaterialNode* a = materialOf(shapes[0]);
    EXPECT_FLOAT_EQ(a->fdAmbientIntensity->value(), 0.25f / 3);
    EXPECT_EQ(a->fdDiffuseColor->value(), vector3(0.8f, 0, 0));
    EXPECT_EQ(a->fdSpecularColor->value(), vector3(0.5f, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(a->fdTransparency->value(), 0.75f);
    EXPECT_FLOAT_EQ(a->fdShininess->value(), 0.5f);
    TMaterialNode* b = materialOf(shapes[1]);
    EXPECT_EQ(b->fdDiffuseColor->value(), vector3(1, 1, 1));  // spectral and xyz colours are white
    EXPECT_FLOAT_EQ(b->fdAmbientIntensity->value(), 1);
}

TEST_F(LoaderTest, ObjMtlFaults) {
    // A missing MTL file is a warning; the faces keep the default material.
    Root root(loadOBJ(write("m.obj", std::string("mtllib none.mtl\n") + fourV + "usemtl A\nf 1 2 3\n")));
    ASSERT_EQ(warningsOf("qor").size(), 1u);
    EXPECT_EQ(warningsOf("qor")[0].rfind("OBJ: EMaterial: ", 0), 0u);
    EXPECT_NE(materialOf(shapesOf(*root)[0]), nullptr);

    write("bad.mtl", "Ka 1 1 1\nnewmtl A\n");
    try {
        delete loadOBJ(write("m.obj", "mtllib bad.mtl\n"));
        ADD_FAILURE() << "no error";
    } catch (const EInvalidOBJ& e) {
        EXPECT_EQ(e.message(), "EMaterial for ambient color (Ka)");
    }

    // A colour that reads only loosely: a warning and the numbers; with text after it, an error.
    warnings.clear();
    write("loose.mtl", "newmtl A\nKd 0.5 0.5 0.5f\n");
    write("m.obj", std::string("mtllib loose.mtl\n") + fourV + "usemtl A\nf 1 2 3\n");
    EXPECT_THROW(delete loadOBJ((dir / "m.obj").string()), EConvertError);
    write("loose.mtl", "newmtl A\nKd 0.5\v0.5 0.5\n");
    root.reset(loadOBJ((dir / "m.obj").string()));
    EXPECT_EQ(warningsOf("qor"), std::vector<std::string>{"V3: EConvert: 0.5\v0.5 0.5"});
    EXPECT_EQ(materialOf(shapesOf(*root)[0])->fdDiffuseColor->value(), vector3(0.5f, 0.5f, 0.5f));
}

TEST_F(LoaderTest, ObjTexturesAreSearchedBesideTheModel) {
    registerTextureStandIns();
    write("maps/wood.png", "x");
    write("m.mtl", "newmtl A\nmap_Kd maps\\wood.png\nmap_bump bump.png\nnewmtl B\nbump only.png\n");
    Root root(
        loadOBJ(write("m.obj", std::string("mtllib m.mtl\n") + fourV + "usemtl A\nf 1 2 3\nusemtl B\nf 1 2 3\n")));
    const std::vector<TShapeNode*> shapes = shapesOf(*root);
    TAppearanceNode* a = shapes[0]->appearance();
    auto* url = fieldNamed<TMFString>(a->fdTexture->value(), "url");
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(url->items()[0], "maps/wood.png");
    EXPECT_EQ(fieldNamed<TMFString>(a->fdNormalMap->value(), "url")->items()[0], "bump.png");
    // A bump map without a diffuse map is not used.
    EXPECT_EQ(shapes[1]->appearance()->fdNormalMap->value(), nullptr);
}

TEST_F(LoaderTest, ObjIsARowOfLoadModel) {
    std::unique_ptr<TX3DNode> root(loadModel(write("m.obj", std::string(fourV) + "f 1 2 3\n"), false));
    EXPECT_NE(dynamic_cast<TX3DFileRootNode*>(root.get()), nullptr);
}
