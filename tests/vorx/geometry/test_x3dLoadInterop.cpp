// The model readers beside Assimp: a cube and a small subdivided surface written by the test as
// OBJ with MTL, 3DS, ASCII STL and binary STL; both must find the same triangles, distinct vertex
// positions and bounds in the file's own coordinates.
#include <assimp/cimport.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cmath>
#include <set>
#include <sstream>
#include <tuple>

#include "loaderTestSupport.h"
#include "vorx/geometry/X3DLoadMD3.h"
#include "vorx/x3d/x3dLoad.h"
#include "vorx/x3d/x3dNodesGrouping.h"

using namespace loadertest;

namespace {

struct Mesh {
    std::vector<TVector3Single> points;
    std::vector<std::vector<int32_t>> faces;  // 0-based, quads or triangles
};

Mesh cube() {
    Mesh m;
    for (int i = 0; i < 8; ++i)
        m.points.push_back(vector3(float(i & 1), float((i >> 1) & 1) * 2, float((i >> 2) & 1) * 3));
    m.faces = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    return m;
}

// An 8 x 8 grid of quads over a bumpy surface.
Mesh surface() {
    Mesh m;
    const int n = 8;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            m.points.push_back(vector3(i * 0.25f - 1, j * 0.125f, std::sin(i * 0.7f) * std::cos(j * 0.4f)));
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i;
            m.faces.push_back({a, a + 1, a + n + 2, a + n + 1});
        }
    return m;
}

std::vector<std::array<int32_t, 3>> triangles(const Mesh& m) {
    std::vector<std::array<int32_t, 3>> t;
    for (const auto& f : m.faces)
        for (size_t k = 2; k < f.size(); ++k) t.push_back({f[0], f[k - 1], f[k]});
    return t;
}

std::string numberText(float v) {
    std::ostringstream s;
    s.precision(9);
    s << v;
    return s.str();
}

std::string objText(const Mesh& m) {
    std::string s = "mtllib m.mtl\nusemtl Grey\n";
    for (const auto& p : m.points)
        s += "v " + numberText(p[0]) + " " + numberText(p[1]) + " " + numberText(p[2]) + "\n";
    for (const auto& f : m.faces) {
        s += "f";
        for (int32_t i : f) s += " " + std::to_string(i + 1);
        s += "\n";
    }
    return s;
}

std::string chunk3DS(uint16_t id, const std::string& content) {
    return Bytes().u16(id).u32(uint32_t(6 + content.size())).bytes(content).str();
}

std::string tdsBytes(const Mesh& m) {
    Bytes points;
    points.u16(uint16_t(m.points.size()));
    for (const auto& p : m.points) points.vec3(p[0], p[1], p[2]);
    Bytes faces;
    const auto t = triangles(m);
    faces.u16(uint16_t(t.size()));
    for (const auto& f : t) faces.u16(uint16_t(f[0])).u16(uint16_t(f[1])).u16(uint16_t(f[2])).u16(7);
    const std::string mesh = chunk3DS(0x4100, chunk3DS(0x4110, points.str()) + chunk3DS(0x4120, faces.str()));
    const std::string object = chunk3DS(0x4000, Bytes().zstr("Mesh").str() + mesh);
    return chunk3DS(0x4D4D, chunk3DS(0x0002, Bytes().u32(3).str()) + chunk3DS(0x3D3D, object));
}

std::string stlAscii(const Mesh& m) {
    std::string s = "solid test\n";
    for (const auto& f : triangles(m)) {
        s += "facet normal 0 0 0\nouter loop\n";
        for (int32_t i : f) {
            const auto& p = m.points[size_t(i)];
            s += "vertex " + numberText(p[0]) + " " + numberText(p[1]) + " " + numberText(p[2]) + "\n";
        }
        s += "endloop\nendfacet\n";
    }
    return s + "endsolid test\n";
}

std::string stlBinary(const Mesh& m) {
    Bytes b;
    b.text(std::string(80, 'x'));
    const auto t = triangles(m);
    b.u32(uint32_t(t.size()));
    for (const auto& f : t) {
        b.vec3(0, 0, 0);
        for (int32_t i : f) b.vec3(m.points[size_t(i)][0], m.points[size_t(i)][1], m.points[size_t(i)][2]);
        b.u16(0);
    }
    return b.str();
}

struct Summary {
    size_t triangles = 0;
    std::vector<TVector3Single> positions;  // every vertex of every triangle
};

Summary oursOf(TX3DFileRootNode& root) {
    Summary s;
    for (TShapeNode* shape : shapesOf(root)) {
        TX3DNode* g = shape->fdGeometry->value();
        if (auto* set = dynamic_cast<TIndexedFaceSetNode*>(g)) {
            const auto points = itemsOf(static_cast<TCoordinateNode*>(set->fdCoord->value())->fdPoint);
            int32_t n = 0;
            for (int32_t i : itemsOf(set->fdCoordIndex)) {
                if (i < 0) {
                    s.triangles += size_t(std::max(0, n - 2));
                    n = 0;
                } else {
                    s.positions.push_back(points.at(size_t(i)));
                    ++n;
                }
            }
        } else if (auto* tri = dynamic_cast<TTriangleSetNode*>(g)) {
            s.positions = itemsOf(static_cast<TCoordinateNode*>(tri->fdCoord->value())->fdPoint);
            s.triangles += s.positions.size() / 3;
        }
    }
    return s;
}

Summary assimpOf(const std::string& file) {
    Summary s;
    const aiScene* scene = aiImportFile(file.c_str(), aiProcess_Triangulate);
    EXPECT_NE(scene, nullptr) << aiGetErrorString();
    if (!scene) return s;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            if (mesh->mFaces[f].mNumIndices != 3) continue;
            ++s.triangles;
            for (unsigned k = 0; k < 3; ++k) {
                const aiVector3D& v = mesh->mVertices[mesh->mFaces[f].mIndices[k]];
                s.positions.push_back(vector3(v.x, v.y, v.z));
            }
        }
    }
    aiReleaseImport(scene);
    return s;
}

// Positions equal within 1e-5 count once.
size_t distinctCount(const std::vector<TVector3Single>& points) {
    std::set<std::tuple<long, long, long>> keys;
    for (const auto& p : points)
        keys.insert({std::lround(p[0] * 1e4), std::lround(p[1] * 1e4), std::lround(p[2] * 1e4)});
    return keys.size();
}

void expectSameBounds(const std::vector<TVector3Single>& a, const std::vector<TVector3Single>& b) {
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    for (int c = 0; c < 3; ++c) {
        const auto less = [c](const TVector3Single& x, const TVector3Single& y) { return x[c] < y[c]; };
        EXPECT_NEAR((*std::min_element(a.begin(), a.end(), less))[c], (*std::min_element(b.begin(), b.end(), less))[c],
                    1e-5);
        EXPECT_NEAR((*std::max_element(a.begin(), a.end(), less))[c], (*std::max_element(b.begin(), b.end(), less))[c],
                    1e-5);
    }
}

}  // namespace

TEST_F(LoaderTest, ReadersAgreeWithAssimp) {
    write("m.mtl", "newmtl Grey\nKd 0.5 0.5 0.5\n");
    for (const auto& [meshName, mesh] : {std::pair{"cube", cube()}, std::pair{"surface", surface()}}) {
        for (const auto& [file, bytes] :
             {std::pair{"m.obj", objText(mesh)}, std::pair{"m.3ds", tdsBytes(mesh)},
              std::pair{"ascii.stl", stlAscii(mesh)}, std::pair{"binary.stl", stlBinary(mesh)}}) {
            SCOPED_TRACE(std::string(meshName) + " " + file);
            const std::string name = write(file, bytes);
            std::unique_ptr<TX3DNode> node(loadModel(name, false));
            auto* root = dynamic_cast<TX3DFileRootNode*>(node.get());
            ASSERT_NE(root, nullptr);
            const Summary ours = oursOf(*root);
            const Summary peer = assimpOf(name);
            EXPECT_EQ(ours.triangles, triangles(mesh).size());
            EXPECT_EQ(ours.triangles, peer.triangles);
            EXPECT_EQ(distinctCount(ours.positions), mesh.points.size());
            EXPECT_EQ(distinctCount(ours.positions), distinctCount(peer.positions));
            expectSameBounds(ours.positions, peer.positions);
        }
    }
    EXPECT_TRUE(warnings.list.empty());
}

namespace {

// The shapes below a node, through every grouping node, gathered under a root of their own for
// oursOf; a geometry that several shapes show counts once. The root only refers to them: it is
// cleared before it goes.
void gatherShapes(TX3DNode* node, TX3DFileRootNode& into) {
    if (auto* shape = dynamic_cast<TShapeNode*>(node)) {
        bool known = false;
        for (int32_t i = 0; i < into.fdChildren->count(); ++i)
            known = known || static_cast<TShapeNode*>(into.fdChildren->item(i))->fdGeometry->value() ==
                                 shape->fdGeometry->value();
        if (!known) into.fdChildren->add(shape);
    }
    if (auto* group = dynamic_cast<TAbstractGroupingNode*>(node))
        for (int32_t i = 0; i < group->fdChildren->count(); ++i) gatherShapes(group->fdChildren->item(i), into);
}

std::string colladaCube(const Mesh& m, bool polylist) {
    std::string floats, p, vcount;
    for (const auto& q : m.points) floats += numberText(q[0]) + " " + numberText(q[1]) + " " + numberText(q[2]) + " ";
    size_t faces = 0;
    if (polylist) {
        for (const auto& f : m.faces) {
            vcount += std::to_string(f.size()) + " ";
            for (int32_t i : f) p += std::to_string(i) + " ";
        }
        faces = m.faces.size();
    } else {
        for (const auto& t : triangles(m))
            for (int32_t i : t) p += std::to_string(i) + " ";
        faces = triangles(m).size();
    }
    const std::string input = "<input semantic=\"VERTEX\" source=\"#cube-v\" offset=\"0\"/>";
    const std::string primitive = polylist
        ? "<polylist count=\"" + std::to_string(faces) + "\">" + input + "<vcount>" + vcount + "</vcount><p>" + p +
            "</p></polylist>"
        : "<triangles count=\"" + std::to_string(faces) + "\">" + input + "<p>" + p + "</p></triangles>";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">"
           "<asset><unit name=\"meter\" meter=\"1\"/><up_axis>Y_UP</up_axis></asset>"
           "<library_geometries><geometry id=\"cube\"><mesh><source id=\"cube-p\"><float_array id=\"cube-pa\" count=\"" +
        std::to_string(m.points.size() * 3) + "\">" + floats +
        "</float_array><technique_common><accessor source=\"#cube-pa\" count=\"" + std::to_string(m.points.size()) +
        "\" stride=\"3\"><param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/>"
        "<param name=\"Z\" type=\"float\"/></accessor></technique_common></source>"
        "<vertices id=\"cube-v\"><input semantic=\"POSITION\" source=\"#cube-p\"/></vertices>" +
        primitive +
        "</mesh></geometry></library_geometries>"
        "<library_visual_scenes><visual_scene id=\"vs\"><node id=\"n\"><instance_geometry url=\"#cube\"/></node>"
        "</visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#vs\"/></scene></COLLADA>";
}

// Two frames of the mesh's triangles, the second moved by 1 along x.
std::string md3TwoFrames(const Mesh& m) {
    const auto t = triangles(m);
    const int32_t verts = int32_t(m.points.size()), tris = int32_t(t.size()), frames = 2;
    const auto md3Padded64 = [](const std::string& s) { return s + std::string(64 - s.size(), '\0'); };
    const int32_t surfaceSize = 108 + tris * 12 + verts * 8 + frames * verts * 8;
    const int32_t surfacesOffset = 108 + frames * 56;
    Bytes b;
    b.text("IDP3").u32(15).text(md3Padded64("cube")).u32(0).u32(frames).u32(0).u32(1).u32(0).u32(108)
        .u32(uint32_t(surfacesOffset)).u32(uint32_t(surfacesOffset)).u32(uint32_t(surfacesOffset + surfaceSize));
    for (int32_t f = 0; f < frames; ++f)
        b.vec3(0, 0, 0).vec3(1, 2, 3).vec3(0, 0, 0).f32(4).text(std::string(16, '\0'));
    b.text("IDP3").text(md3Padded64("surface")).u32(0).u32(frames).u32(0).u32(uint32_t(verts)).u32(uint32_t(tris))
        .u32(108).u32(108).u32(uint32_t(108 + tris * 12)).u32(uint32_t(108 + tris * 12 + verts * 8))
        .u32(uint32_t(surfaceSize));
    for (const auto& f : t) b.u32(uint32_t(f[0])).u32(uint32_t(f[1])).u32(uint32_t(f[2]));
    for (int32_t v = 0; v < verts; ++v) b.f32(0).f32(0);
    for (int32_t f = 0; f < frames; ++f)
        for (const auto& q : m.points)
            b.u16(uint16_t(int16_t(std::lround((q[0] + f) * 64)))).u16(uint16_t(int16_t(std::lround(q[1] * 64))))
                .u16(uint16_t(int16_t(std::lround(q[2] * 64)))).u16(0);
    return b.str();
}

void expectAgreement(const Summary& ours, const Summary& peer, const Mesh& mesh) {
    EXPECT_EQ(ours.triangles, triangles(mesh).size());
    EXPECT_EQ(ours.triangles, peer.triangles);
    EXPECT_EQ(distinctCount(ours.positions), mesh.points.size());
    EXPECT_EQ(distinctCount(ours.positions), distinctCount(peer.positions));
    expectSameBounds(ours.positions, peer.positions);
}

}  // namespace

TEST_F(LoaderTest, ColladaAndMd3AgreeWithAssimp) {
    const Mesh mesh = cube();
    for (const bool polylist : {false, true}) {
        SCOPED_TRACE(polylist ? "polylist" : "triangles");
        const std::string name = write(polylist ? "poly.dae" : "tri.dae", colladaCube(mesh, polylist));
        std::unique_ptr<TX3DNode> node(loadModel(name, false));
        auto* root = dynamic_cast<TX3DFileRootNode*>(node.get());
        ASSERT_NE(root, nullptr);
        TX3DFileRootNode shown("", "");
        gatherShapes(root->fdChildren->item(root->fdChildren->count() - 1), shown);
        expectAgreement(oursOf(shown), assimpOf(name), mesh);
        shown.fdChildren->clearItems();
    }
    // MD3: our frame 0 beside the peer's mesh (its first frame).
    const std::string name = write("cube.md3", md3TwoFrames(mesh));
    std::unique_ptr<TniAnimationList> animations = loadMD3Animations(name);
    ASSERT_EQ((*animations)[0]->keyNodes.count(), 2);
    auto* frame0 = dynamic_cast<TX3DFileRootNode*>((*animations)[0]->keyNodes.items(0));
    expectAgreement(oursOf(*frame0), assimpOf(name), mesh);
    animations->freeKeyNodes();
    EXPECT_TRUE(warningsOf("Collada").empty());
}

// Files that another program wrote (see fixtures/models/README.md): a sphere of 80 triangles over
// 42 distinct points, as Collada whose VERTEX and NORMAL inputs share offset 0, and as binary STL
// whose header begins with "solid".
TEST_F(LoaderTest, ModelsWrittenByAnotherProgramGiveAllTheirTriangles) {
    const std::string folder = std::string(TREVIX_TEST_DATA) + "/fixtures/models/";
    for (const char* file : {"sphere-assimp.dae", "sphere-solid-header.stl"}) {
        SCOPED_TRACE(file);
        std::unique_ptr<TX3DNode> node(loadModel(folder + file, false));
        auto* root = dynamic_cast<TX3DFileRootNode*>(node.get());
        ASSERT_NE(root, nullptr);
        TX3DFileRootNode shown("", "");
        gatherShapes(root->fdChildren->item(root->fdChildren->count() - 1), shown);  // the shown scene
        const Summary ours = oursOf(shown);
        shown.fdChildren->clearItems();
        EXPECT_EQ(ours.triangles, 80u);
        EXPECT_EQ(distinctCount(ours.positions), 42u);
        for (const TVector3Single& p : ours.positions) EXPECT_NEAR(vector3Length(p), 1.0f, 1e-4f);
    }
    // The sphere's normals point outward, each at its own corner.
    std::unique_ptr<TX3DNode> node(loadModel(folder + "sphere-assimp.dae", false));
    auto* root = dynamic_cast<TX3DFileRootNode*>(node.get());
    ASSERT_NE(root, nullptr);
    TX3DFileRootNode shown("", "");
    gatherShapes(root->fdChildren->item(root->fdChildren->count() - 1), shown);
    ASSERT_EQ(shown.fdChildren->count(), 1);
    auto* faces = dynamic_cast<TIndexedFaceSetNode*>(dynamic_cast<TShapeNode*>(shown.fdChildren->item(0))->fdGeometry->value());
    ASSERT_NE(faces, nullptr);
    const auto points = itemsOf(static_cast<TCoordinateNode*>(faces->fdCoord->value())->fdPoint);
    const auto normals = itemsOf(static_cast<TNormalNode*>(faces->fdNormal->value())->fdVector);
    const auto coordIndex = itemsOf(faces->fdCoordIndex), normalIndex = itemsOf(faces->fdNormalIndex);
    ASSERT_EQ(coordIndex.size(), normalIndex.size());
    for (size_t i = 0; i < coordIndex.size(); ++i) {
        if (coordIndex[i] < 0) continue;
        const TVector3Single& p = points.at(size_t(coordIndex[i]));
        const TVector3Single& n = normals.at(size_t(normalIndex[i]));
        EXPECT_NEAR(vector3Dot(p, n), 1.0f, 1e-4f) << i;
    }
    shown.fdChildren->clearItems();
    EXPECT_TRUE(warnings.list.empty());
}
