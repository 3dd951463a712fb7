// STL files, ASCII and binary, as one TriangleSet with a normal per facet.
#include "loaderTestSupport.h"
#include "vorx/geometry/X3DLoadSTL.h"
#include "vorx/x3d/x3dLoad.h"

using namespace loadertest;

namespace {

struct StlResult {
    std::vector<TVector3Single> points, normals;
    bool normalPerVertex = true;
};

StlResult contentOf(TX3DFileRootNode& root) {
    StlResult r;
    const std::vector<TShapeNode*> shapes = shapesOf(root);
    EXPECT_EQ(shapes.size(), 1u);
    auto* set = dynamic_cast<TTriangleSetNode*>(shapes[0]->fdGeometry->value());
    EXPECT_NE(shapes[0]->material(), nullptr);
    r.points = itemsOf(static_cast<TCoordinateNode*>(set->fdCoord->value())->fdPoint);
    r.normals = itemsOf(static_cast<TNormalNode*>(set->fdNormal->value())->fdVector);
    r.normalPerVertex = set->fdNormalPerVertex->value();
    return r;
}

std::string binarySTL(const std::string& header80, uint32_t count, const std::vector<std::vector<float>>& facets) {
    Bytes b;
    b.text(header80.substr(0, 80)).text(std::string(80 - std::min<size_t>(80, header80.size()), ' ')).u32(count);
    for (const auto& f : facets) {
        for (float v : f) b.f32(v);
        b.u16(0);
    }
    return b.str();
}

}  // namespace

TEST_F(LoaderTest, StlAsciiFacetsGiveThreePointsAndThreeNormalsEach) {
    const std::string file = write("a.stl",
                                   "solid cube part\n"
                                   " facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 1 0 0\n"
                                   "   vertex 0 1 0\n  endloop\n endfacet\n"
                                   " facet normal 0 0 0\n outer loop vertex 0 0 0 vertex 0 1 0 vertex 1 0 0"
                                   " endloop endfacet\n"
                                   "endsolid cube part\n");
    Root root(loadSTL(file));
    const StlResult r = contentOf(*root);
    ASSERT_EQ(r.points.size(), 6u);
    EXPECT_EQ(r.points[1], vector3(1, 0, 0));
    EXPECT_EQ(r.normals[0], vector3(0, 0, 1));
    // A zero normal is the vertices' normal.
    for (int i = 3; i < 6; ++i) EXPECT_EQ(r.normals[size_t(i)], vector3(0, 0, -1));
    EXPECT_FALSE(r.normalPerVertex);
    EXPECT_EQ(root->baseUrl, file);
    EXPECT_TRUE(warnings.list.empty());
}

TEST_F(LoaderTest, StlAsciiStructuralFaultsKeepTheFacetsReadAndWarn) {
    const std::string facet = "facet normal 0 0 1 outer loop vertex 0 0 0 vertex 1 0 0 vertex 0 1 0 endloop endfacet\n";
    struct Case {
        const char* name;
        std::string text;
        size_t points;
        const char* warning;
    };
    for (const Case& c : {
             Case{"capital Facet", "solid x\n" + facet + "Facet normal 0 0 1\n", 3,
                  "Word Facet, but want facet or endsolid"},
             Case{"end after the third vertex",
                  "solid x\nfacet normal 0 0 1 outer loop vertex 0 0 0 vertex 1 0 0 vertex 0 1 0", 3,
                  "EOF, but want endloop"},
             Case{"cut before the third vertex", "solid x\nfacet normal 0 0 1 outer loop vertex 0 0 0 vertex 1 0 0", 0,
                  "EOF, but want vertex"},
             Case{"wrong word inside", "solid x\nfacet normal 0 0 1 inner loop", 0, "Word inner, but want outer"},
             Case{"solid then endsolid", "solid\nendsolid\n", 0, nullptr},
             Case{"no endsolid", "solid x\n" + facet, 3, "Word , but want facet or endsolid"},
         }) {
        SCOPED_TRACE(c.name);
        warnings.clear();
        Root root(loadSTL(write("a.stl", c.text)));
        EXPECT_EQ(contentOf(*root).points.size(), c.points);
        if (c.warning)
            EXPECT_EQ(warningsOf("STL"), std::vector<std::string>{c.warning});
        else
            EXPECT_TRUE(warnings.list.empty());
    }
}

TEST_F(LoaderTest, StlNumbersThatDoNotConvertRaise) {
    EXPECT_THROW(loadSTL(write("a.stl", "solid x\nfacet normal 0 zero 1\n")), EConvertError);
}

TEST_F(LoaderTest, StlBinaryFacetsAndCounts) {
    const std::vector<std::vector<float>> facets = {{0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 2, 0},
                                                    {1, 0, 0, 5, 5, 5, 6, 5, 5, 5, 6, 5}};
    Root root(loadSTL(write("b.stl", binarySTL("binary", 2, facets))));
    StlResult r = contentOf(*root);
    ASSERT_EQ(r.points.size(), 6u);
    EXPECT_EQ(r.points[2], vector3(0, 2, 0));
    EXPECT_EQ(r.points[5], vector3(5, 6, 5));
    EXPECT_EQ(r.normals[0], vector3(0, 0, 1));  // computed from the vertices
    EXPECT_EQ(r.normals[4], vector3(1, 0, 0));

    root.reset(loadSTL(write("b.stl", binarySTL("", 0, {}))));
    r = contentOf(*root);
    EXPECT_TRUE(r.points.empty());
    EXPECT_TRUE(r.normals.empty());

    // A count the file cannot hold fails before any list is sized for it.
    EXPECT_THROW(loadSTL(write("b.stl", binarySTL("", 0xFFFFFFFF, facets))), EReadError);
    EXPECT_THROW(loadSTL(write("b.stl", binarySTL("", 3, facets))), EReadError);
    EXPECT_THROW(loadSTL(write("b.stl", "sol")), EReadError);
}

// Many programs begin a binary file's header with "solid": a file whose size is exactly that of
// its stored count of records is binary; any other size is read as text.
TEST_F(LoaderTest, StlBinaryWhoseHeaderBeginsWithSolid) {
    const std::vector<float> facet = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0};
    Root root(loadSTL(write("c.stl", binarySTL("solidworks export", 2, {facet, facet}))));
    EXPECT_EQ(contentOf(*root).points.size(), 6u);
    EXPECT_TRUE(warningsOf("STL").empty());
    // One byte more or less than the count says: not binary, so read as text, which fails.
    for (const std::string& bytes : {binarySTL("solid x", 2, {facet, facet}) + "\n",
                                     binarySTL("solid x", 2, {facet, facet}).substr(0, 183)}) {
        warnings.clear();
        root.reset(loadSTL(write("c.stl", bytes)));
        EXPECT_TRUE(contentOf(*root).points.empty());
        ASSERT_EQ(warningsOf("STL").size(), 1u);
    }
    // A text file that happens to be of such a size stays text.
    const std::string text = "solid t\nendsolid t\n";
    root.reset(loadSTL(write("t.stl", text + std::string(84 - text.size(), ' '))));
    EXPECT_TRUE(contentOf(*root).points.empty());
}

TEST_F(LoaderTest, StlIsARowOfLoadModel) {
    const std::string text = "solid\nendsolid\n";
    for (const char* name : {"m.stl", "m.STL"}) {
        std::unique_ptr<TX3DNode> root(loadModel(write(name, text), false));
        EXPECT_NE(dynamic_cast<TX3DFileRootNode*>(root.get()), nullptr);
    }
    // The other STL types come from data URIs.
    for (const char* type : {"application/wavefront-stl", "application/vnd.ms-pki.stl", "application/x-navistyle"}) {
        std::unique_ptr<TX3DNode> root(loadModel(std::string("data:") + type + ",solid%0Aendsolid", false));
        EXPECT_NE(root, nullptr) << type;
    }
}
