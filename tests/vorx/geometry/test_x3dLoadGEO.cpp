// GEO files in both header forms as one IndexedFaceSet.
#include "loaderTestSupport.h"
#include "vorx/geometry/X3DLoadGEO.h"
#include "vorx/x3d/x3dLoad.h"

using namespace loadertest;

namespace {

const char* const fourVertices = "0 0 0\n1 0 0\n1 1 0\n0 1 0\n";

}  // namespace

TEST_F(LoaderTest, GeoBothFormsGiveTheSameFan) {
    struct Case {
        const char* name;
        std::string text;
    };
    for (const Case& c : {Case{"3dg1 in lower case", std::string("3dg1\n4\n") + fourVertices + "4 0 1 2 3\n"},
                          Case{"GOUR", std::string("  GOUR \r\n4\r\n") + fourVertices + "4 0 1 2 3 extra words\n"},
                          Case{"counts", std::string("4 1 4\n") + fourVertices + "4 1 2 3 4\n"}}) {
        SCOPED_TRACE(c.name);
        Root root(loadGEO(write("m.geo", c.text)));
        const std::vector<TShapeNode*> shapes = shapesOf(*root);
        ASSERT_EQ(shapes.size(), 1u);
        TIndexedFaceSetNode* set = faceSetOf(shapes[0]);
        EXPECT_EQ(itemsOf(set->fdCoordIndex), (std::vector<int32_t>{0, 1, 2, -1, 0, 2, 3, -1}));
        EXPECT_EQ(itemsOf(static_cast<TCoordinateNode*>(set->fdCoord->value())->fdPoint).size(), 4u);
        EXPECT_FLOAT_EQ(set->fdCreaseAngle->value(), 0.5f);
        EXPECT_FALSE(set->fdSolid->value());
        EXPECT_NE(shapes[0]->material(), nullptr);
        EXPECT_TRUE(root->versionKnown);
        EXPECT_EQ(root->version.major, 3);
        EXPECT_EQ(root->version.minor, 2);
        EXPECT_TRUE(warnings.list.empty());
    }
}

TEST_F(LoaderTest, GeoBadPolygonLinesWarnAndTheRestIsRead) {
    const std::string text = std::string("3DG1\n4\n") + fourVertices +
        "5 0 1\n"
        "2 0 1\n"
        "3 0 1 2\n"
        "3 0 1 9\n"  // past the vertices: left to the face set
        "\n\n";
    Root root(loadGEO(write("m.geo", text)));
    EXPECT_EQ(warningsOf("GEO"),
              (std::vector<std::string>{"Line incomplete", "VCount < 3", "Line empty", "Line empty"}));
    EXPECT_EQ(itemsOf(faceSetOf(shapesOf(*root)[0])->fdCoordIndex), (std::vector<int32_t>{0, 1, 2, -1, 0, 1, 9, -1}));
}

TEST_F(LoaderTest, GeoConversionErrorsLeaveTheLoad) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;  // nullptr: any conversion error
    };
    for (const Case& c : {
             Case{"vertex with four numbers", "3DG1\n1\n0 0 0 7\n", "InputV too long"},
             Case{"vertex missing", "3DG1\n2\n0 0 0\n", nullptr},
             Case{"bad count", "3DG1\nfour\n", nullptr},
             Case{"bad index", "3DG1\n3\n0 0 0\n1 0 0\n0 1 0\n3 0 one 2\n", nullptr},
         }) {
        SCOPED_TRACE(c.name);
        try {
            delete loadGEO(write("m.geo", c.text));
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            if (c.message) {
                EXPECT_EQ(e.message(), c.message);
            }
        }
    }
    try {
        delete loadGEO(write("m.geo", "4 3\n"));
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "Data (4 3) lacks format (%d %d %d)");
    }
    EXPECT_THROW(delete loadGEO(write("m.geo", "three vertices\n")), Exception);
    // A capacity below zero is the list's error.
    EXPECT_THROW(delete loadGEO(write("m.geo", std::string("4 3 1\n") + fourVertices)), EListError);
}

TEST_F(LoaderTest, GeoDamagedCountsDoNotRunAheadOfTheFile) {
    // Counts far above what the file holds: the vertices fail where the lines end, the polygons end
    // with the file.
    EXPECT_THROW(delete loadGEO(write("m.geo", "2000000000 1 2\n0 0 0\n")), EConvertError);
    Root root(loadGEO(write("m.geo", std::string("4 1000000000 2147483647\n") + fourVertices + "3 1 2 3\n")));
    EXPECT_EQ(itemsOf(faceSetOf(shapesOf(*root)[0])->fdCoordIndex), (std::vector<int32_t>{0, 1, 2, -1}));
}

TEST_F(LoaderTest, GeoIsARowOfLoadModel) {
    std::unique_ptr<TX3DNode> root(loadModel(write("m.geo", std::string("3DG1\n4\n") + fourVertices), false));
    EXPECT_NE(dynamic_cast<TX3DFileRootNode*>(root.get()), nullptr);
}
