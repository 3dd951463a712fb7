// Whole files written: the headers of both encodings and each version, the head section of a file
// root, the VRML 97 to X3D conversion, the order of a file root's statements, gzipped names, and
// the root's unit scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "vorx/x3d/x3dFileRoot.h"
#include "vorx/x3d/x3dNodesCore.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dWrite.h"
#include "x3dFilesTest.h"
#include "x3dTestSupport.h"

using namespace vorx;
using namespace x3dtest;

namespace {

class X3DWrite : public X3DFilesTest {
protected:
    X3DWrite() : X3DFilesTest("vorx_x3dwrite_") {}
    std::string fileText(const std::string& name) {
        TMemoryStream s;
        s.loadFromFile((dir / name).string());
        return streamText(s);
    }
};

std::string save(TX3DNode* root, TX3DVersion version, TX3DEncoding encoding, const std::string& generator = "",
                 const std::string& source = "") {
    TMemoryStream s;
    saveX3D(root, s, generator, source, version, encoding);
    return streamText(s);
}

TEST_F(X3DWrite, PlotRootByFileName) {
    std::unique_ptr<TGroupNode> root(new TGroupNode("", ""));
    saveX3DByMime(root.get(), (dir / "plot.x3d").string(), "testname", "");
    EXPECT_EQ(fileText("plot.x3d"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "<!DOCTYPE X3D PUBLIC \"ISO//Web3D//DTD X3D 3.2//EN\" "
              "\"http://www.web3d.org/specifications/x3d-3.2.dtd\">\r\n"
              "<X3D profile=\"Interchange\" version=\"3.2\"\r\n"
              "     xmlns:xsd=\"http://www.w3.org/2001/XMLSchema-instance\"\r\n"
              "     xsd:noNamespaceSchemaLocation=\"http://www.web3d.org/specifications/x3d-3.2.xsd\">\r\n"
              "<head>\r\n"
              "\t<meta name=\"generator\" content=\"testname\" />\r\n"
              "</head>\r\n"
              "<Scene>\r\n"
              "\t<Group />\r\n"
              "</Scene>\r\n"
              "</X3D>\r\n");
    for (const char* name : {"plot.x3dv", "plot.wrl"}) {
        saveX3DByMime(root.get(), (dir / name).string(), "testname", "");
        EXPECT_EQ(fileText(name),
                  "#X3D V3.2 utf8\r\n\r\nPROFILE Interchange\r\nMETA \"generator\" \"testname\"\r\n\r\n"
                  "Group {\r\n}\r\n")
            << name;
    }
}

TEST_F(X3DWrite, FileRootHead) {
    std::unique_ptr<TX3DFileRootNode> root(new TX3DFileRootNode("", ""));
    root->profile = "Immersive";
    root->components.put("NURBS", 1);
    root->components.put("Shaders", 2);
    root->meta.add("title", "a \"q\" & b");
    root->versionKnown = true;
    root->version = x3d33;
    root->addChild(new TGroupNode("G", ""));
    saveX3DByMime(root.get(), (dir / "r.x3d").string(), "gen", "");
    EXPECT_EQ(fileText("r.x3d"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "<!DOCTYPE X3D PUBLIC \"ISO//Web3D//DTD X3D 3.3//EN\" "
              "\"http://www.web3d.org/specifications/x3d-3.3.dtd\">\r\n"
              "<X3D profile=\"Immersive\" version=\"3.3\"\r\n"
              "     xmlns:xsd=\"http://www.w3.org/2001/XMLSchema-instance\"\r\n"
              "     xsd:noNamespaceSchemaLocation=\"http://www.web3d.org/specifications/x3d-3.3.xsd\">\r\n"
              "<head>\r\n"
              "\t<component name=\"NURBS\" level=\"1\" />\r\n"
              "\t<component name=\"Shaders\" level=\"2\" />\r\n"
              "\t<meta name=\"title\" content=\"a &quot;q&quot; &amp; b\" />\r\n"
              "\t<meta name=\"generator\" content=\"gen\" />\r\n"
              "</head>\r\n"
              "<Scene>\r\n"
              "\t<Group DEF=\"G\" />\r\n"
              "</Scene>\r\n"
              "</X3D>\r\n");
    std::string generator;
    EXPECT_TRUE(root->meta.tryGetValue("generator", generator));
    EXPECT_EQ(generator, "gen");

    // Classic: the same head as statements; a second save overwrites the generator, adds source.
    EXPECT_EQ(save(root.get(), x3d33, xeClassic, "gen2", "src"),
              "#X3D V3.3 utf8\r\n\r\nPROFILE Immersive\r\n\r\nCOMPONENT NURBS:1\r\nCOMPONENT Shaders:2\r\n\r\n"
              "META \"title\" \"a \\\"q\\\" & b\"\r\nMETA \"generator\" \"gen2\"\r\nMETA \"source\" \"src\"\r\n\r\n"
              "DEF G Group {\r\n}\r\n");

    // An empty profile and no components or meta: only the profile line.
    std::unique_ptr<TX3DFileRootNode> bare(new TX3DFileRootNode("", ""));
    EXPECT_EQ(save(bare.get(), x3d32, xeClassic), "#X3D V3.2 utf8\r\n\r\nPROFILE Interchange\r\n\r\n");
}

TEST_F(X3DWrite, Vrml97HeadersAndConversion) {
    std::unique_ptr<TX3DFileRootNode> root(new TX3DFileRootNode("", ""));
    root->versionKnown = true;
    root->version = vrml97;
    root->addChild(new TGroupNode("", ""));
    // A ".wrl" keeps VRML 97; a line break in the generator stays on the comment line.
    saveX3DByMime(root.get(), (dir / "a.wrl").string(), "two\r\nlines", "");
    EXPECT_EQ(fileText("a.wrl"), "#VRML V2.0 utf8\r\n\r\n# Generated by two  lines\r\n\r\nGroup {\r\n}\r\n");
    EXPECT_EQ(root->version.major, 2);
    EXPECT_EQ(save(root.get(), vrml97, xeClassic, "", "m.wrl"),
              "#VRML V2.0 utf8\r\n\r\n# Source model: m.wrl\r\n\r\nGroup {\r\n}\r\n");
    EXPECT_EQ(save(root.get(), vrml1, xeClassic), "#VRML V1.0 ascii\r\n\r\nGroup {\r\n}\r\n");

    // A ".x3d" converts the graph to X3D 3.0, which the root keeps.
    saveX3DByMime(root.get(), (dir / "a.x3d").string(), "", "");
    const std::string xml = fileText("a.x3d");
    EXPECT_NE(xml.find("<X3D profile=\"Interchange\" version=\"3.0\""), std::string::npos) << xml;
    EXPECT_TRUE(root->versionKnown);
    EXPECT_EQ(root->version.major, 3);
    EXPECT_EQ(root->version.minor, 0);

    // Converting needs a file root; VRML 1.0 warns and still converts.
    std::unique_ptr<TGroupNode> group(new TGroupNode("", ""));
    TMemoryStream s;
    EXPECT_THROW(saveX3D(group.get(), s, "", "", vrml97, xeXML), EConvertError);
    EXPECT_EQ(s.size(), 0);
    Warnings warnings;
    std::unique_ptr<TX3DFileRootNode> old(new TX3DFileRootNode("", ""));
    EXPECT_NE(save(old.get(), vrml1, xeClassic, "", "").find("#VRML V1.0"), std::string::npos);
    EXPECT_NE(save(old.get(), vrml1, xeXML).find("version=\"3.0\""), std::string::npos);
    EXPECT_TRUE(warnings.has("VRML 1.0 unsupported"));

    EXPECT_THROW(saveX3D(group.get(), s, "", "", x3d32, TX3DEncoding(2)), EInternalError);
    EXPECT_EQ(s.size(), 0);
}

TEST_F(X3DWrite, StatementOrderAndSaveAsGroup) {
    std::unique_ptr<TX3DFileRootNode> root(new TX3DFileRootNode("R", ""));
    auto* a = new TGroupNode("A", "");
    auto* b = new TGroupNode("B", "");
    auto* c = new TGroupNode("C", "");
    root->addChild(a);
    root->addChild(b);
    root->addChild(c);
    // Made in code: the children in order; read ones follow their file positions.
    EXPECT_EQ(save(root.get(), x3d32, xeClassic).substr(41),
              "DEF A Group {\r\n}\r\nDEF B Group {\r\n}\r\nDEF C Group {\r\n}\r\n");
    // A node met again is used.
    b->addChild(a);
    EXPECT_EQ(save(root.get(), x3d32, xeClassic).substr(41),
              "DEF A Group {\r\n}\r\nDEF B Group {\r\n\tchildren USE A\r\n}\r\nDEF C Group {\r\n}\r\n");
    b->fdChildren->extract(0);
    // A node listed twice keeps both places (it once moved to its last place).
    root->fdChildren->add(a);
    EXPECT_EQ(save(root.get(), x3d32, xeClassic).substr(41),
              "DEF A Group {\r\n}\r\nDEF B Group {\r\n}\r\nDEF C Group {\r\n}\r\nUSE A\r\n");
    root->fdChildren->extract(3);
    a->positionInParent = 2;
    b->positionInParent = 0;
    c->positionInParent = 1;
    EXPECT_EQ(save(root.get(), x3d32, xeClassic).substr(41),
              "DEF B Group {\r\n}\r\nDEF C Group {\r\n}\r\nDEF A Group {\r\n}\r\n");
    root->saveAsRoot = false;
    const std::string asGroup = save(root.get(), x3d32, xeClassic).substr(41);
    EXPECT_EQ(asGroup.rfind("DEF R Group {\r\n\tchildren [", 0), 0u) << asGroup;
    const std::string asXml = save(root.get(), x3d32, xeXML);
    EXPECT_NE(asXml.find("<Scene>\r\n\t<Group DEF=\"R\">\r\n"), std::string::npos) << asXml;
}

// Two nodes of one name: each written takes the name, so the one written before is written whole
// again when met again, and only the one that holds the name is used. Many statements, so that the
// writer asks ahead across them.
TEST_F(X3DWrite, NodesSharingANameTakeItInTurn) {
    std::unique_ptr<TX3DFileRootNode> root(new TX3DFileRootNode("R", ""));
    auto* x = new TGroupNode("N", "");
    auto* y = new TGroupNode("N", "");
    auto* lone = new TGroupNode("", "");
    root->addChild(x);
    root->addChild(y);
    root->fdChildren->add(y);
    root->fdChildren->add(x);
    root->addChild(lone);
    root->fdChildren->add(lone);
    for (int i = 0; i < 20; ++i) root->addChild(new TGroupNode("G" + std::to_string(i), ""));
    root->fdChildren->add(root->fdChildren->item(10));
    const std::string classic = save(root.get(), x3d32, xeClassic).substr(41);
    std::string expected = "DEF N Group {\r\n}\r\nDEF N Group {\r\n}\r\nUSE N\r\nDEF N Group {\r\n}\r\n"
                           "Group {\r\n}\r\nGroup {\r\n}\r\n";
    for (int i = 0; i < 20; ++i) expected += "DEF G" + std::to_string(i) + " Group {\r\n}\r\n";
    expected += "USE G4\r\n";
    EXPECT_EQ(classic, expected);
    const std::string xml = save(root.get(), x3d32, xeXML);
    const size_t scene = xml.find("<Scene>\r\n");
    ASSERT_NE(scene, std::string::npos) << xml;
    std::string expectedXml = "<Scene>\r\n\t<Group DEF=\"N\" />\r\n\t<Group DEF=\"N\" />\r\n\t<Group USE=\"N\" />\r\n"
                              "\t<Group DEF=\"N\" />\r\n\t<Group />\r\n\t<Group />\r\n";
    for (int i = 0; i < 20; ++i) expectedXml += "\t<Group DEF=\"G" + std::to_string(i) + "\" />\r\n";
    expectedXml += "\t<Group USE=\"G4\" />\r\n</Scene>";
    EXPECT_EQ(xml.substr(scene, expectedXml.size()), expectedXml);
}

TEST_F(X3DWrite, GzippedNamesFailBeforeAFileIsMade) {
    std::unique_ptr<TX3DFileRootNode> root(new TX3DFileRootNode("", ""));
    for (const char* name : {"a.x3dz", "a.x3d.gz", "a.wrz", "a.wrl.gz", "a.x3dvz"}) {
        try {
            saveX3DByMime(root.get(), (dir / name).string(), "", "");
            ADD_FAILURE() << name << " saved";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), "Gzipped") << name;
        }
        EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
    }
}

TEST_F(X3DWrite, UnitScaleAndCopy) {
    std::unique_ptr<TX3DFileRootNode> root(new TX3DFileRootNode("", ""));
    EXPECT_FALSE(root->pushesTraverseState());
    TTraverseState state;
    root->applyTransformation(state);
    EXPECT_EQ(state.transformation, identityMatrix4Single);
    EXPECT_EQ(state.transformationScale, 1);
    root->scale = 0.01f;
    root->applyTransformation(state);
    EXPECT_FLOAT_EQ(state.transformation.data[0][0], 0.01f);
    EXPECT_FLOAT_EQ(state.inverseTransformation.data[0][0], 100.0f);
    EXPECT_FLOAT_EQ(state.transformationScale, 0.01f);

    root->profile = "Full";
    root->components.put("Core", 2);
    root->meta.add("k", "v");
    root->versionKnown = true;
    root->version = x3d33;
    std::unique_ptr<TX3DFileRootNode> copy(static_cast<TX3DFileRootNode*>(root->deepCopy()));
    EXPECT_EQ(save(copy.get(), x3d33, xeClassic), save(root.get(), x3d33, xeClassic));
    EXPECT_FLOAT_EQ(copy->scale, 0.01f);
    EXPECT_TRUE(copy->versionKnown);
}

TEST_F(X3DWrite, TopLevelNodeCheck) {
    Warnings warnings;
    std::unique_ptr<TGroupNode> group(new TGroupNode("G", ""));
    TX3DFileRootNode::checkTopLevelNode(group.get());
    EXPECT_TRUE(warnings.list.empty());
    std::unique_ptr<TX3DNode> meta(nodeClassOf<TMetadataStringNode>()->create("M", ""));
    TX3DFileRootNode::checkTopLevelNode(meta.get());
    ASSERT_EQ(warnings.list.size(), 1u);
    EXPECT_EQ(warnings.list[0], "X3d|" + meta->niceName() + " disallowed at top level");
}

// Each level of a nested graph is written one TAB deeper, up to the deepest indentation, beyond
// which the lines stay at that depth; attributes stand one level below their element. The copies
// of the chain make the file longer than the writer's blocks, so that pieces also meet the end
// of a block.
TEST_F(X3DWrite, IndentationFollowsTheDepthUpToItsBound) {
    constexpr int depth = 80, copies = 8;
    auto tabs = [](int level) { return std::string(size_t(std::min(level, TX3DWriter::maxIndentLevels)), '\t'); };
    std::unique_ptr<TGroupNode> root(new TGroupNode("", ""));
    std::string body = "\t<Group>\r\n";
    for (int c = 0; c < copies; ++c) {
        TAbstractGroupingNode* parent = root.get();
        std::string closing;
        for (int d = 0; d < depth; ++d) {
            auto* t = new TTransformNode("", "");
            t->fdTranslation->setValue(vector3(1, 2, float(d)));
            parent->fdChildren->add(t);
            parent = t;
            const int level = d + 2;
            body += tabs(level) + "<Transform\r\n" + tabs(level + 1) + "translation=\"1 2 " + std::to_string(d) +
                "\"" + (d + 1 < depth ? ">\r\n" : " />\r\n");
            if (d + 1 < depth) closing = tabs(level) + "</Transform>\r\n" + closing;
        }
        body += closing;
    }
    body += "\t</Group>\r\n";
    const std::string text = save(root.get(), {3, 3}, xeXML);
    EXPECT_GT(text.size(), size_t(1) << 16);
    const size_t scene = text.find("<Scene>\r\n");
    ASSERT_NE(scene, std::string::npos);
    EXPECT_EQ(text.substr(scene), "<Scene>\r\n" + body + "</Scene>\r\n</X3D>\r\n");
}

}  // namespace
