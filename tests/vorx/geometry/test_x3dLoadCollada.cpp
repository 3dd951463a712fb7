// Collada documents: the version rules, nodes and their transformation levels, instances, node
// libraries and controllers, mesh primitives and their indexes, effects and materials, cameras
// and lights, and the faults that stop a load.
#include <cmath>
#include <limits>
#include <numbers>

#include "loaderTestSupport.h"
#include "vorx/geometry/X3DLoadCollada.h"
#include "vorx/geometry/x3dNodesPointLineSets.h"
#include "vorx/x3d/x3dLoad.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesLighting.h"
#include "vorx/x3d/x3dNodesNavigation.h"
#include "vorx/x3d/x3dNodesTexturing.h"

using namespace loadertest;

namespace {

std::string colladaDoc(const std::string& version, const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<COLLADA" + (version.empty() ? std::string() : " version=\"" + version + "\"") +
        ">" + body + "</COLLADA>";
}

// A mesh of four points (0 0 0, 1 0 0, 1 1 0, 0 1 0) with normals and texture coordinates of the
// same count, and the given primitives.
std::string squareGeometry(const std::string& id, const std::string& primitives) {
    return "<geometry id=\"" + id + "\"><mesh>"
        "<source id=\"" + id + "-pos\"><float_array id=\"" + id + "-pos-a\" count=\"12\">0 0 0 1 0 0 1 1 0 0 1 0"
        "</float_array><technique_common><accessor source=\"#" + id + "-pos-a\" count=\"4\" stride=\"3\">"
        "<param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/>"
        "</accessor></technique_common></source>"
        "<source id=\"" + id + "-nor\"><float_array id=\"" + id + "-nor-a\" count=\"12\">0 0 1 0 0 1 0 0 1 0 0 1"
        "</float_array><technique_common><accessor source=\"#" + id + "-nor-a\" count=\"4\" stride=\"3\">"
        "<param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/>"
        "</accessor></technique_common></source>"
        "<vertices id=\"" + id + "-v\"><input semantic=\"POSITION\" source=\"#" + id + "-pos\"/></vertices>" +
        primitives + "</mesh></geometry>";
}

std::string vertexInput(const std::string& id, int offset) {
    return "<input semantic=\"VERTEX\" source=\"#" + id + "-v\" offset=\"" + std::to_string(offset) + "\"/>";
}

// A visual scene "vs" of the nodes, instanced by the scene.
std::string sceneOf(const std::string& nodes) {
    return "<library_visual_scenes id=\"lvs\"><visual_scene id=\"vs\">" + nodes +
        "</visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#vs\"/></scene>";
}

TMFNode* childrenOf(TX3DNode* node) {
    auto* g = dynamic_cast<TAbstractGroupingNode*>(node);
    return g ? g->fdChildren.get() : nullptr;
}

TX3DNode* childNamed(TX3DNode* node, const std::string& name) {
    TMFNode* c = childrenOf(node);
    for (int32_t i = 0; c && i < c->count(); ++i)
        if (c->item(i)->name == name) return c->item(i);
    return nullptr;
}

// The nodes of the instanced visual scene.
TX3DNode* shownScene(TX3DFileRootNode& root) {
    TX3DNode* last = root.fdChildren->count() ? root.fdChildren->item(root.fdChildren->count() - 1) : nullptr;
    return last && last->name == "vs" ? last : nullptr;
}

template <class T>
std::vector<T*> nodesOfClass(TX3DNode* node) {
    std::vector<T*> result;
    if (auto* t = dynamic_cast<T*>(node)) result.push_back(t);
    if (TMFNode* c = childrenOf(node))
        for (int32_t i = 0; i < c->count(); ++i)
            for (T* found : nodesOfClass<T>(c->item(i))) result.push_back(found);
    return result;
}

}  // namespace

TEST_F(LoaderTest, ColladaVersionRulesAndBase) {
    // The 1.3 rules read <scene> as a group of nodes; the 1.4 rules instance a visual scene.
    const std::string body = "<library_visual_scenes><visual_scene id=\"vs\"/></library_visual_scenes>"
                             "<scene id=\"s\"><instance_visual_scene url=\"#vs\"/><node id=\"n\"/></scene>";
    struct Case {
        const char* version;
        bool rules14;
    };
    for (const Case& c : {Case{"1.5.0", true}, Case{"1.4.1", true}, Case{"1.4", false}, Case{"1.3.1", false},
                          Case{"", false}}) {
        SCOPED_TRACE(c.version);
        warnings.clear();
        Root root(loadCollada(write("m.dae", colladaDoc(c.version, body))));
        TX3DNode* last = root->fdChildren->item(root->fdChildren->count() - 1);
        EXPECT_EQ(last->name, c.rules14 ? "vs" : "s");
        EXPECT_EQ(childNamed(last, "n") != nullptr, !c.rules14);
        const bool warned = !warningsOf("Collada").empty() && warningsOf("Collada")[0] == "<COLLADA>: version missing";
        EXPECT_EQ(warned, std::string(c.version).empty());
        std::string value;
        EXPECT_TRUE(root->meta.tryGetValue("source-collada-version", value));
        EXPECT_EQ(value, c.version);
        EXPECT_TRUE(root->meta.tryGetValue("source", value));
        EXPECT_EQ(value, "m.dae");
    }
    // A base without a scheme is not taken; one with a scheme is.
    Root plain(loadCollada(write("b.dae", "<COLLADA version=\"1.4.1\" base=\"some/folder/\"/>")));
    EXPECT_EQ(plain->baseUrl, absoluteUri(write("b.dae", "<COLLADA version=\"1.4.1\" base=\"some/folder/\"/>")));
    Root schemed(loadCollada(write("c.dae", "<COLLADA version=\"1.4.1\" base=\"http://example.com/x/\"/>")));
    EXPECT_EQ(schemed->baseUrl, "http://example.com/x/");
}

TEST_F(LoaderTest, ColladaNodeLevelsAndInstances) {
    const std::string doc = colladaDoc(
        "1.4.1",
        "<library_geometries>" + squareGeometry("g", "<triangles>" + vertexInput("g", 0) + "<p>0 1 2</p></triangles>") +
            "</library_geometries>"
            "<library_lights><light id=\"l\"><technique_common><directional/></technique_common></light>"
            "<light id=\"unused\"><technique_common><point/></technique_common></light></library_lights>" +
            sceneOf("<node id=\"a\"><node id=\"nested\"/><matrix>1 0 0 5 0 1 0 6 0 0 1 7 0 0 0 1</matrix>"
                    "<translate>1 2 3</translate><translate>0 0 0</translate><scale>1 1 1</scale>"
                    "<rotate>1 0 0 0</rotate><instance_geometry url=\"#g\"/><instance_light url=\"#l\"/>"
                    "<instance_geometry url=\"g\"/><instance_geometry url=\"#nothing\"/></node>"
                    "<node id=\"b\"><instance_light url=\"#l\"/><instance_node url=\"#lib\"/></node>"));
    Root root(loadCollada(write("m.dae", doc)));
    TX3DNode* a = childNamed(shownScene(*root), "a");
    ASSERT_NE(a, nullptr);
    // Transform a > matrix level > Transform(1 2 3), everything else inside the last level.
    ASSERT_EQ(childrenOf(a)->count(), 1);
    TX3DNode* matrixLevel = childrenOf(a)->item(0);
    ASSERT_EQ(childrenOf(matrixLevel)->count(), 1);
    auto* inner = dynamic_cast<TTransformNode*>(childrenOf(matrixLevel)->item(0));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->fdTranslation->value(), vector3(1, 2, 3));
    if (auto* t = dynamic_cast<TTransformNode*>(matrixLevel)) {
        EXPECT_EQ(t->fdTranslation->value(), vector3(5, 6, 7));  // the matrix is read row by row
    }
    ASSERT_EQ(childrenOf(inner)->count(), 3);  // the nested node, one shape, the light
    EXPECT_EQ(childrenOf(inner)->item(0)->name, "nested");
    auto* shape = dynamic_cast<TShapeNode*>(childrenOf(inner)->item(1));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->fdGeometry->value()->name, "g_collada_primitive_1");
    EXPECT_EQ(shape->fdAppearance->value(), nullptr);
    // The light is shared by both places that instance it.
    TX3DNode* b = childNamed(shownScene(*root), "b");
    EXPECT_EQ(childrenOf(inner)->item(2), childrenOf(b)->item(0));
    EXPECT_EQ(warningsOf("Collada"),
              (std::vector<std::string>{"Element instance_geometry: url missing", "<geometry> nothing missing",
                                        "<node> lib missing"}));
}

TEST_F(LoaderTest, ColladaLibraryNodesOnDemandAndWithoutCycles) {
    const std::string doc = colladaDoc(
        "1.4.1",
        "<library_nodes><node id=\"A\"><instance_node url=\"#B\"/></node><node id=\"B\"/>"
        "<node id=\"self\"><instance_node url=\"#self\"/></node>"
        "<node id=\"P\"><instance_node url=\"#Q\"/></node><node id=\"Q\"><instance_node url=\"#P\"/></node>"
        "</library_nodes>" +
            sceneOf("<node id=\"top\"><instance_node url=\"#A\"/><instance_node url=\"#P\"/></node>"));
    Root root(loadCollada(write("m.dae", doc)));
    TX3DNode* library = childNamed(root.get(), "collada_library_nodes");
    ASSERT_NE(library, nullptr);
    std::vector<std::string> names;
    for (int32_t i = 0; i < childrenOf(library)->count(); ++i) names.push_back(childrenOf(library)->item(i)->name);
    // B is read when A needs it, and only once.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "self", "P", "Q"}));
    EXPECT_EQ(childrenOf(childNamed(library, "A"))->item(0), childNamed(library, "B"));
    // A node never holds itself: the references back are refused.
    EXPECT_EQ(childrenOf(childNamed(library, "self"))->count(), 0);
    EXPECT_EQ(childrenOf(childNamed(library, "Q"))->count(), 0);
    EXPECT_EQ(childrenOf(childNamed(library, "P"))->item(0), childNamed(library, "Q"));
    EXPECT_EQ(warningsOf("Collada"), (std::vector<std::string>{"<node> self missing", "<node> P missing"}));
    TX3DNode* top = childNamed(shownScene(*root), "top");
    EXPECT_EQ(childrenOf(top)->count(), 2);
    // Only the instanced visual scene shows; the libraries sit in Switches that choose nothing.
    EXPECT_EQ(dynamic_cast<TSwitchNode*>(library)->fdWhichChoice->value(), -1);
}

TEST_F(LoaderTest, ColladaLongOnDemandChainEnds) {
    // Each node instances the next one, written after it: reading on demand nests 3000 deep.
    std::string nodes;
    for (int i = 0; i < 3000; ++i)
        nodes += "<node id=\"n" + std::to_string(i) + "\"><instance_node url=\"#n" + std::to_string(i + 1) +
            "\"/></node>";
    Root root(loadCollada(write("m.dae", colladaDoc("1.4.1", "<library_nodes>" + nodes + "</library_nodes>"))));
    TX3DNode* library = childNamed(root.get(), "collada_library_nodes");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(childrenOf(library)->count(), 3000);  // every node read once
    EXPECT_FALSE(warningsOf("Collada").empty());
}

TEST_F(LoaderTest, ColladaControllers) {
    const std::string doc = colladaDoc(
        "1.4.1",
        "<library_geometries>" + squareGeometry("g", "<triangles>" + vertexInput("g", 0) + "<p>0 1 2</p></triangles>") +
            "</library_geometries><library_controllers>"
            "<controller id=\"plain\"><skin source=\"#g\"/></controller>"
            "<controller id=\"moved\"><skin source=\"#g\"><bind_shape_matrix>1 0 0 4 0 1 0 0 0 0 1 0 0 0 0 1"
            "</bind_shape_matrix></skin></controller>"
            "<controller id=\"lost\"><skin source=\"#nothing\"/></controller></library_controllers>" +
            sceneOf("<node id=\"n\"><instance_controller url=\"#plain\"/><instance_controller url=\"#moved\"/>"
                    "<instance_controller url=\"#lost\"/><instance_controller url=\"#none\"/></node>"));
    Root root(loadCollada(write("m.dae", doc)));
    TMFNode* c = childrenOf(childNamed(shownScene(*root), "n"));
    ASSERT_EQ(c->count(), 2);
    EXPECT_EQ(c->item(0)->nodeTypeName(), "Group");
    EXPECT_NE(c->item(1)->nodeTypeName(), "Group");
    if (auto* t = dynamic_cast<TTransformNode*>(c->item(1))) {
        EXPECT_EQ(t->fdTranslation->value(), vector3(4, 0, 0));
    }
    // One geometry node serves both instances.
    EXPECT_EQ(dynamic_cast<TShapeNode*>(childrenOf(c->item(0))->item(0))->fdGeometry->value(),
              dynamic_cast<TShapeNode*>(childrenOf(c->item(1))->item(0))->fdGeometry->value());
    EXPECT_EQ(warningsOf("Collada"), (std::vector<std::string>{"<controller>: geometry nothing missing",
                                                               "<node>: controller none missing"}));
}

TEST_F(LoaderTest, ColladaPrimitiveIndexes) {
    struct Case {
        const char* name;
        std::string primitive;
        std::vector<int32_t> coordIndex, normalIndex;
        std::vector<std::string> warnings;
    };
    const std::string v = vertexInput("g", 0);
    const std::string n1 = "<input semantic=\"NORMAL\" source=\"#g-nor\" offset=\"1\"/>";
    const std::string n0 = "<input semantic=\"NORMAL\" source=\"#g-nor\" offset=\"0\"/>";
    const std::vector<Case> cases = {
        {"two offsets", "<triangles>" + v + n1 + "<p>0 0 1 1 2 2</p></triangles>", {0, 1, 2, -1}, {0, 1, 2, -1}, {}},
        // Inputs that share an offset share the index: one integer a corner.
        {"shared offset", "<triangles>" + v + n0 + "<p>0 1 2 2 3 0</p></triangles>", {0, 1, 2, -1, 2, 3, 0, -1},
         {0, 1, 2, -1, 2, 3, 0, -1}, {}},
        {"shared offset polylist", "<polylist>" + n0 + v + "<vcount>4</vcount><p>0 1 2 3</p></polylist>",
         {0, 1, 2, 3, -1}, {0, 1, 2, 3, -1}, {}},
        // The tuple is as long as the largest offset; inputs without one take a place each.
        {"gap in offsets", "<triangles>" + v + "<input semantic=\"NORMAL\" source=\"#g-nor\" offset=\"2\"/>"
             "<p>0 7 0 1 7 1 2 7 2</p></triangles>", {0, 1, 2, -1}, {0, 1, 2, -1}, {}},
        {"no offsets", "<triangles><input semantic=\"VERTEX\" source=\"#g-v\"/>"
             "<input semantic=\"COLOR\" source=\"#g-nor\"/><p>0 9 1 9 2 9</p></triangles>",
         {0, 1, 2, -1}, {}, {}},
        {"polylist", "<polylist>" + v + "<vcount>3 0 4</vcount><p>0 1 2 0 1 2 3</p></polylist>",
         {0, 1, 2, -1, -1, 0, 1, 2, 3, -1}, {}, {}},
        {"polylist short", "<polylist>" + v + "<vcount>3 4</vcount><p>0 1 2 0 1</p></polylist>",
         {0, 1, 2, -1, 0, 1}, {}, {"<polylist>: incomplete"}},
        {"tristrip", "<tristrips>" + v + "<p>0 1 2 3 4</p></tristrips>", {0, 1, 2, -1, 2, 1, 3, -1, 2, 3, 4, -1}, {}, {}},
        {"trifan", "<trifans>" + v + "<p>0 1 2 3 4</p><p>0 1</p></trifans>",
         {0, 1, 2, -1, 0, 2, 3, -1, 0, 3, 4, -1}, {}, {}},
        {"polygons", "<polygons>" + v + n1 + "<p>0 0 1 1 2</p></polygons>", {0, 1, -1}, {0, 1, -1},
         {"Vertex incomplete"}},
        {"bad integer", "<triangles>" + v + "<p>0 1 x 2</p></triangles>", {0, 1}, {},
         {"Integer invalid: "}},
        {"no inputs", "<triangles><p>0 1 2</p></triangles>", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        warnings.clear();
        Root root(loadCollada(write(
            "m.dae", colladaDoc("1.4.1", "<library_geometries>" + squareGeometry("g", c.primitive) +
                                             "</library_geometries>" +
                                             sceneOf("<node id=\"n\"><instance_geometry url=\"#g\"/></node>")))));
        auto* shape = dynamic_cast<TShapeNode*>(childrenOf(childNamed(shownScene(*root), "n"))->item(0));
        ASSERT_NE(shape, nullptr);
        auto* faces = dynamic_cast<TIndexedFaceSetNode*>(shape->fdGeometry->value());
        ASSERT_NE(faces, nullptr);
        EXPECT_EQ(itemsOf(faces->fdCoordIndex), c.coordIndex);
        EXPECT_EQ(itemsOf(faces->fdNormalIndex), c.normalIndex);
        EXPECT_EQ(faces->fdNormal->value() != nullptr, !c.normalIndex.empty());
        EXPECT_TRUE(faces->fdSolid->value());
        EXPECT_FLOAT_EQ(faces->fdCreaseAngle->value(), 0.5f);
        // The conversion message after "Integer invalid: " is the number reader's own.
        const std::vector<std::string> got = warningsOf("Collada");
        ASSERT_EQ(got.size(), c.warnings.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].rfind(c.warnings[i], 0), 0u) << got[i];
    }
    // Lines: every two tuples a polyline, a trailing single tuple without an end.
    Root root(loadCollada(write(
        "m.dae", colladaDoc("1.4.1", "<library_geometries>" +
                                         squareGeometry("g", "<lines>" + v + "</lines><lines>" + v +
                                                                 "<p>0 1 2</p></lines>") +
                                         "</library_geometries>" +
                                         sceneOf("<node id=\"n\"><instance_geometry url=\"#g\"/></node>")))));
    TMFNode* shapes = childrenOf(childNamed(shownScene(*root), "n"));
    ASSERT_EQ(shapes->count(), 2);
    auto* lines = dynamic_cast<TIndexedLineSetNode*>(dynamic_cast<TShapeNode*>(shapes->item(1))->fdGeometry->value());
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->name, "g_collada_primitive_2");
    EXPECT_EQ(itemsOf(lines->fdCoordIndex), (std::vector<int32_t>{0, 1, -1, 2}));
}

TEST_F(LoaderTest, ColladaSourcesNeverReadBeyondTheirFloats) {
    struct Case {
        const char* name;
        const char* arrayCount;
        const char* floats;
        const char* accessorCount;
        const char* stride;
        std::vector<TVector3Single> points;
        std::vector<std::string> warnings;
    };
    const std::vector<Case> cases = {
        {"exact", "9", "0 1 2 3 4 5 6 7 8", "3", "3", {vector3(0, 1, 2), vector3(3, 4, 5), vector3(6, 7, 8)}, {}},
        {"padded", "9", "0 1 2 3 4 5 6 7", "3", "3", {vector3(0, 1, 2), vector3(3, 4, 5), vector3(6, 7, 0)},
         {"<float_array>: values incomplete"}},
        {"short", "8", "0 1 2 3 4 5 6 7", "3", "3", {vector3(0, 1, 2), vector3(3, 4, 5)},
         {"<accessor>: (minCount 9 > 8)"}},
        // stride 1 after a shortfall: only the items whose three floats exist.
        {"stride one", "4", "0 1 2 3", "9", "1", {vector3(0, 1, 2), vector3(1, 2, 3)},
         {"<accessor>: (minCount 11 > 4)"}},
        // A damaged count grows nothing beyond the numbers the text holds.
        {"huge count", "2000000000", "0 1 2", "2", "3", {vector3(0, 1, 2)},
         {"<float_array>: values incomplete", "<accessor>: (minCount 6 > 3)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        warnings.clear();
        const std::string geometry =
            std::string("<geometry id=\"g\"><mesh><source id=\"p\"><float_array id=\"pa\" count=\"") +
            c.arrayCount + "\">" + c.floats + "</float_array><technique_common><accessor source=\"#pa\" count=\"" +
            c.accessorCount + "\" stride=\"" + c.stride +
            "\"><param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" "
            "type=\"float\"/></accessor></technique_common></source><vertices id=\"v\"><input semantic=\"POSITION\" "
            "source=\"#p\"/></vertices><triangles><input semantic=\"VERTEX\" source=\"#v\"/>"
            "<p>0 1 2</p></triangles></mesh></geometry>";
        Root root(loadCollada(write(
            "m.dae", colladaDoc("1.4.1", "<library_geometries>" + geometry + "</library_geometries>" +
                                             sceneOf("<node id=\"n\"><instance_geometry url=\"#g\"/></node>")))));
        auto* shape = dynamic_cast<TShapeNode*>(childrenOf(childNamed(shownScene(*root), "n"))->item(0));
        auto* faces = dynamic_cast<TIndexedFaceSetNode*>(shape->fdGeometry->value());
        auto* coord = dynamic_cast<TCoordinateNode*>(faces->fdCoord->value());
        ASSERT_NE(coord, nullptr);
        EXPECT_EQ(itemsOf(coord->fdPoint), c.points);
        EXPECT_EQ(warningsOf("Collada"), c.warnings);
    }
}

TEST_F(LoaderTest, ColladaEffectsAndMaterials) {
    const std::string effects =
        "<library_images><image id=\"img\"><init_from>tex.png</init_from></image></library_images>"
        "<library_effects>"
        "<effect id=\"fx\"><profile_COMMON>"
        "<newparam sid=\"surf\"><surface type=\"2D\"><init_from>img</init_from></surface></newparam>"
        "<newparam sid=\"samp\"><sampler2D><source>surf</source></sampler2D></newparam>"
        "<technique sid=\"t\"><phong><diffuse><texture texture=\"samp\" texcoord=\"uv\"/></diffuse>"
        "<specular><color>0.5 0.25 0 1</color></specular><shininess><float>64</float></shininess>"
        "<transparent opaque=\"A_ONE\"><color>0 0 0 0.25</color></transparent>"
        "<transparency><float>0.5</float></transparency></phong></technique></profile_COMMON></effect>"
        "<effect id=\"direct\"><profile_COMMON><technique><lambert><diffuse><texture texture=\"img\"/></diffuse>"
        "<transparency/></lambert></technique></profile_COMMON></effect>"
        "</library_effects>"
        "<library_materials><material id=\"m1\"><instance_effect url=\"#fx\"/></material>"
        "<material id=\"m2\"><instance_effect url=\"#direct\"/></material>"
        "<material><instance_effect url=\"#fx\"/></material>"
        "<material id=\"m3\"><instance_effect url=\"#gone\"/></material></library_materials>";
    const std::string geometry = squareGeometry(
        "g", "<triangles material=\"sym\">" + vertexInput("g", 0) + "<p>0 1 2</p></triangles>"
             "<triangles material=\"m2\">" + vertexInput("g", 0) + "<p>0 1 2</p></triangles>"
             "<triangles material=\"lost\">" + vertexInput("g", 0) + "<p>0 1 2</p></triangles>");
    const std::string doc = colladaDoc(
        "1.4.1", effects + "<library_geometries>" + geometry + "</library_geometries>" +
                     sceneOf("<node id=\"n\"><instance_geometry url=\"#g\"><bind_material><technique_common>"
                             "<instance_material symbol=\"sym\" target=\"#m2\"/>"
                             "<instance_material symbol=\"sym\" target=\"#m1\"/>"
                             "</technique_common></bind_material></instance_geometry></node>"));
    Root root(loadCollada(write("m.dae", doc)));
    TMFNode* shapes = childrenOf(childNamed(shownScene(*root), "n"));
    ASSERT_EQ(shapes->count(), 3);
    auto* fx = dynamic_cast<TAppearanceNode*>(dynamic_cast<TShapeNode*>(shapes->item(0))->fdAppearance->value());
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->name, "fx");  // the later binding wins
    auto* m = dynamic_cast<TMaterialNode*>(fx->fdMaterial->value());
    EXPECT_FLOAT_EQ(m->fdTransparency->value(), 0.375f);
    EXPECT_FLOAT_EQ(m->fdShininess->value(), 0.5f);
    EXPECT_EQ(m->fdSpecularColor->value(), vector3(0.5f, 0.25f, 0));
    auto* image = dynamic_cast<TImageTextureNode*>(fx->fdTexture->value());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->name, "img");
    EXPECT_EQ(image->fdUrl->items().count(), 1);

    auto* direct = dynamic_cast<TAppearanceNode*>(dynamic_cast<TShapeNode*>(shapes->item(1))->fdAppearance->value());
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(direct->fdTexture->value(), image);
    EXPECT_FLOAT_EQ(dynamic_cast<TMaterialNode*>(direct->fdMaterial->value())->fdTransparency->value(), 1.0f);
    EXPECT_EQ(dynamic_cast<TShapeNode*>(shapes->item(2))->fdAppearance->value(), nullptr);
    EXPECT_EQ(warningsOf("Collada"),
              (std::vector<std::string>{"<diffuse> tex: sampler2D img missing", "Material m3: effect gone missing",
                                        "Material lost missing"}));
}

TEST_F(LoaderTest, ColladaMaterialsOfVersion13) {
    const std::string doc = colladaDoc(
        "1.3.1",
        "<library type=\"MATERIAL\"><material id=\"m\"><shader><technique><pass><program>"
        "<param name=\"DIFFUSE\" type=\"float3\">1 0 0</param><param name=\"SHININESS\" type=\"float\">32</param>"
        "<param name=\"TRANSPARENCY\" type=\"float3\">0.5</param>"
        "</program></pass></technique></shader></material></library>"
        "<library type=\"GEOMETRY\">" +
            squareGeometry("g", "<triangles material=\"#m\">" + vertexInput("g", 0) + "<p>0 1 2</p></triangles>") +
            "</library><scene id=\"s\"><node id=\"n\"><instance url=\"#g\"/></node></scene>");
    Root root(loadCollada(write("m.dae", doc)));
    TX3DNode* n = childNamed(childNamed(root.get(), "s"), "n");
    ASSERT_NE(n, nullptr);
    auto* shape = dynamic_cast<TShapeNode*>(childrenOf(n)->item(0));
    auto* appearance = dynamic_cast<TAppearanceNode*>(shape->fdAppearance->value());
    ASSERT_NE(appearance, nullptr);
    auto* m = dynamic_cast<TMaterialNode*>(appearance->fdMaterial->value());
    EXPECT_EQ(m->fdDiffuseColor->value(), vector3(1, 0, 0));
    EXPECT_FLOAT_EQ(m->fdShininess->value(), 0.25f);
    EXPECT_FLOAT_EQ(m->fdTransparency->value(), 0);
    EXPECT_EQ(warningsOf("Collada"), (std::vector<std::string>{"<param>: float missing"}));
}

TEST_F(LoaderTest, ColladaCamerasAndLights) {
    const std::string doc = colladaDoc(
        "1.4.1",
        "<library_cameras>"
        "<camera id=\"p\"><optics><technique_common><perspective><xfov>60</xfov><aspect_ratio>1.5</aspect_ratio>"
        "<znear>0.5</znear><zfar>100</zfar></perspective></technique_common></optics></camera>"
        "<camera id=\"flat\"><optics><technique_common><perspective><xfov>60</xfov><aspect_ratio>0</aspect_ratio>"
        "</perspective></technique_common></optics></camera>"
        "<camera id=\"o\"><optics><technique_common><orthographic><xmag>2</xmag></orthographic>"
        "</technique_common></optics></camera>"
        "<camera id=\"bare\"/></library_cameras>"
        "<library_lights>"
        "<light id=\"amb\"><technique_common><ambient><color>1 0.5 0</color></ambient></technique_common></light>"
        "<light id=\"spot\"><technique_common><spot><linear_attenuation>2</linear_attenuation></spot>"
        "</technique_common><extra><technique profile=\"blender\"><dist>7</dist></technique></extra></light>"
        "<light id=\"none\"><technique_common/></light></library_lights>" +
            sceneOf("<node id=\"n\"><instance_camera url=\"#p\"/><instance_camera url=\"#flat\"/>"
                    "<instance_camera url=\"#o\"/><instance_light url=\"#amb\"/><instance_light url=\"#spot\"/>"
                    "</node>"));
    Root root(loadCollada(write("m.dae", doc)));
    TMFNode* c = childrenOf(childNamed(shownScene(*root), "n"));
    ASSERT_EQ(c->count(), 5);
    auto* p = dynamic_cast<TViewpointNode*>(childNamed(c->item(0), "p_viewpoint"));
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->fdFieldOfView->value(), float(60 * std::numbers::pi / 180 / 1.5));
    auto* nav = dynamic_cast<TNavigationInfoNode*>(childNamed(c->item(0), "p_navigation_info"));
    ASSERT_NE(nav, nullptr);
    EXPECT_FLOAT_EQ(nav->fdAvatarSize->items().list()[0], 1.0f);
    EXPECT_FLOAT_EQ(nav->fdVisibilityLimit->value(), 100);
    TViewpointNode defaults("", "");
    EXPECT_EQ(dynamic_cast<TViewpointNode*>(childNamed(c->item(1), "flat_viewpoint"))->fdFieldOfView->value(),
              defaults.fdFieldOfView->value());
    auto* o = dynamic_cast<TOrthoViewpointNode*>(childNamed(c->item(2), "o_viewpoint"));
    ASSERT_NE(o, nullptr);
    TOrthoViewpointNode orthoDefaults("", "");
    const TSingleList& fov = o->fdFieldOfView->items();
    ASSERT_EQ(fov.count(), 4);
    EXPECT_EQ(fov.list()[0], -2);
    EXPECT_EQ(fov.list()[2], 2);
    EXPECT_EQ(fov.list()[1], orthoDefaults.fdFieldOfView->items().list()[1]);

    auto* amb = dynamic_cast<TPointLightNode*>(c->item(3));
    ASSERT_NE(amb, nullptr);
    EXPECT_EQ(amb->fdIntensity->value(), 0);
    EXPECT_EQ(amb->fdAmbientIntensity->value(), 1);
    EXPECT_EQ(amb->fdRadius->value(), std::numeric_limits<float>::max());
    EXPECT_EQ(amb->fdColor->value(), vector3(1, 0.5f, 0));
    EXPECT_TRUE(amb->fdGlobal->value());
    auto* spot = dynamic_cast<TSpotLightNode*>(c->item(4));
    ASSERT_NE(spot, nullptr);
    EXPECT_FLOAT_EQ(spot->fdCutOffAngle->value(), float(std::numbers::pi));
    EXPECT_EQ(spot->fdAttenuation->value(), vector3(1, 2, 0));
    EXPECT_EQ(spot->fdRadius->value(), 7);
    EXPECT_EQ(warningsOf("Collada"),
              (std::vector<std::string>{"<camera>: optics missing", "<technique_common>: light missing"}));
}

TEST_F(LoaderTest, ColladaFaultsStopTheLoad) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;  // nullptr: any message
    };
    const std::vector<Case> cases = {
        {"not collada", "<X3D/>", "Root <COLLADA> missing"},
        {"malformed xml", "<COLLADA version=\"1.4.1\"><library_nodes>", nullptr},
        {"translate of two", colladaDoc("1.4.1", sceneOf("<node><translate>1 2</translate></node>")), nullptr},
        {"bad float", colladaDoc("1.4.1", "<library_geometries><geometry id=\"g\"><mesh><source id=\"s\">"
                                          "<float_array count=\"2\">1 zz</float_array></source></mesh></geometry>"
                                          "</library_geometries>"), nullptr},
        {"bad count", colladaDoc("1.4.1", "<library_geometries><geometry id=\"g\"><mesh><source id=\"s\">"
                                          "<float_array count=\"two\">1 2</float_array></source></mesh></geometry>"
                                          "</library_geometries>"), nullptr},
        {"child in text", colladaDoc("1.4.1", "<library_images><image id=\"i\"><init_from><ref/></init_from>"
                                              "</image></library_images>"),
         "init_from disallows child (ref)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            delete loadCollada(write("m.dae", c.text));
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            if (c.message) {
                EXPECT_EQ(e.message(), c.message);
            }
        }
    }
}

TEST_F(LoaderTest, ColladaThroughLoadModel) {
    Root root(dynamic_cast<TX3DFileRootNode*>(loadModel(
        write("m.dae", colladaDoc("1.4.1", "<library_geometries>" +
                                               squareGeometry("g", "<triangles>" + vertexInput("g", 0) +
                                                                       "<p>0 1 2</p></triangles>") +
                                               "</library_geometries>" +
                                               sceneOf("<node id=\"n\"><instance_geometry url=\"#g\"/></node>"))),
        false)));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(nodesOfClass<TShapeNode>(shownScene(*root)).size(), 1u);
}
