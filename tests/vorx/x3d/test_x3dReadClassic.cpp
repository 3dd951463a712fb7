// Whole classic files read: the header statements, the statement loop with its recovery after a
// failing statement, DEF/USE at the top level, unknown types, unit scales, deep nesting, and a
// round trip through the writer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vorx/base/qorUriUtils.h"
#include "vorx/x3d/x3dNodesExtensions.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesLighting.h"
#include "vorx/x3d/x3dReadClassic.h"
#include "vorx/x3d/x3dWrite.h"
#include "x3dFilesTest.h"
#include "x3dTestSupport.h"

using namespace vorx;
using namespace x3dtest;

namespace {

class X3DReadClassic : public X3DNodesTest {};

std::unique_ptr<TX3DFileRootNode> readText(const std::string& text) {
    TMemoryStream s;
    s.writeBuffer(text.data(), int64_t(text.size()));
    s.setPosition(0);
    return std::unique_ptr<TX3DFileRootNode>(readX3DClassic(s, "file:///test/a.x3dv"));
}

std::vector<std::string> childNames(const TX3DFileRootNode& root) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < root.fdChildren->count(); ++i) {
        const TX3DNode* n = root.fdChildren->item(i);
        names.push_back(n ? n->typeName() + ":" + n->name : "NULL");
    }
    return names;
}

TEST_F(X3DReadClassic, CasesWithTheirWarnings) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::string> children;
        std::vector<std::string> warnings;
    };
    const std::vector<Case> cases = {
        {"profile missing", "#X3D V3.0 utf8\nGroup { }\n", {"Group:"}, {"X3d|PROFILE missing"}},
        {"meta in VRML 97",
         "#VRML V2.0 utf8\nMETA \"a\" \"b\" META \"c\" \"d\"\nGroup { }\n",
         {"Group:"},
         {"X3d|META disallowed"}},
        {"cut at the third statement",
         "#X3D V3.2 utf8\nPROFILE Interchange\nDEF A Group { } DEF B Group { } Group { ",
         {"Group:A", "Group:B"},
         {"X3d|EReadFile: Error: at line 3, col 41: Invalid content in Group: end of stream"}},
        {"a DEF node that a repeated field let go of is no longer named",
         "#X3D V3.2 utf8\nPROFILE Interchange\nDEF M Transform { children DEF L Group { } children [ ] }\n"
         "Transform { children USE L }\n",
         {"Transform:M"},
         {"X3d|EReadFile: Error: at line 4, col 27: USE clause: nodename L undefined"}},
        {"recursive USE in MFNode",
         "#X3D V3.2 utf8\nPROFILE Interchange\nGroup { }\nDEF A Transform { children USE A }\n",
         {"Group:"},
         {"X3d|EReadFile: Error: at line 4, col 33: USE clause in A: recursive"}},
        {"undefined USE",
         "#X3D V3.2 utf8\nPROFILE Interchange\nGroup { } USE B Group { }\n",
         {"Group:"},
         {"X3d|EReadFile: Error: at line 3, col 16: USE clause: nodename B undefined"}},
        {"two DEFs of one name",
         "#X3D V3.2 utf8\nPROFILE Interchange\nDEF A Group { } DEF A Transform { } USE A\n",
         {"Group:A", "Transform:A", "Transform:A"},
         {}},
        {"unknown type",
         "#X3D V3.2 utf8\nPROFILE Interchange\nFoo { } Group { }\n",
         {"Foo:", "Group:"},
         {"X3d|UnknownNode: type Foo; name ", "X3d|Foo disallowed at top level"}},
        {"many statements of one unknown type",
         "#X3D V3.2 utf8\nPROFILE Interchange\nFoo { } Foo { } DEF B Foo { }\n",
         {"Foo:", "Foo:", "Foo:B"},
         {"X3d|UnknownNode: type Foo; name ", "X3d|Foo disallowed at top level", "X3d|Foo disallowed at top level",
          "X3d|Foo(B) disallowed at top level"}},
        {"keyword as node",
         "#X3D V3.2 utf8\nPROFILE Interchange\nGroup { } TO\n",
         {"Group:"},
         {"X3d|EReadFile: Error: at line 3, col 13: Wrong type/def/use: keyword \"TO\""}},
    };
    for (const Case& c : cases) {
        Warnings warnings;
        std::unique_ptr<TX3DFileRootNode> root = readText(c.text);
        EXPECT_EQ(childNames(*root), c.children) << c.what;
        EXPECT_EQ(warnings.list, c.warnings) << c.what;
    }
}

// A light defined inside a shadow map's weak field lives while the file uses it further on; one
// that nothing else took by the end of the file is freed, with the warning.
TEST_F(X3DReadClassic, AWeakFieldsNodeUsedLaterInTheFileLives) {
    const std::string head =
        "#X3D V3.2 utf8\nPROFILE Interchange\n"
        "Shape { appearance Appearance { texture DEF Map GeneratedShadowMap { light DEF Sun SpotLight { } } } }\n";
    {
        Warnings warnings;
        std::unique_ptr<TX3DFileRootNode> root = readText(head + "Transform { children USE Sun }\n");
        auto* map = dynamic_cast<TGeneratedShadowMapNode*>(
            root->findNode(nodeClassOf<TGeneratedShadowMapNode>(), "Map", false));
        ASSERT_NE(map, nullptr);
        ASSERT_NE(map->light(), nullptr);
        EXPECT_EQ(map->light()->name, "Sun");
        auto* t = dynamic_cast<TTransformNode*>(root->fdChildren->item(1));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->fdChildren->item(0), static_cast<TX3DNode*>(map->light()));
        EXPECT_TRUE(warnings.list.empty()) << ::testing::PrintToString(warnings.list);
    }
    {
        Warnings warnings;
        std::unique_ptr<TX3DFileRootNode> root = readText(head);
        auto* map = dynamic_cast<TGeneratedShadowMapNode*>(
            root->findNode(nodeClassOf<TGeneratedShadowMapNode>(), "Map", false));
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->light(), nullptr);
        ASSERT_EQ(warnings.list.size(), 1u);
        EXPECT_EQ(warnings.list[0].rfind("X3d|Value nil in field ", 0), 0u) << warnings.list[0];
        EXPECT_NE(warnings.list[0].find(".light"), std::string::npos) << warnings.list[0];
    }
}

TEST_F(X3DReadClassic, HeaderStatements) {
    Warnings warnings;
    std::unique_ptr<TX3DFileRootNode> root = readText(
        "#X3D V3.3 utf8\nPROFILE Immersive\nCOMPONENT NURBS:1 COMPONENT Shaders:2 COMPONENT NURBS:4\n"
        "UNIT length km 1000\nMETA \"k\" \"v\" META \"k\" \"w\"\nGroup { }\n");
    EXPECT_TRUE(warnings.list.empty()) << warnings.list[0];
    EXPECT_TRUE(root->versionKnown);
    EXPECT_EQ(root->version.major, 3);
    EXPECT_EQ(root->version.minor, 3);
    EXPECT_EQ(root->profile, "Immersive");
    ASSERT_EQ(root->components.count(), 2);
    EXPECT_EQ(root->components.keys(0), "NURBS");
    EXPECT_EQ(root->components.values(0), 4);
    EXPECT_EQ(root->scale, 1000);
    ASSERT_EQ(root->meta.count(), 1);
    EXPECT_EQ(root->meta.values(0), "w");
    EXPECT_EQ(root->baseUrl, "file:///test/a.x3dv");

    // A header statement that does not read is the caller's error: nothing is returned.
    EXPECT_THROW(readText("#X3D V3.3 utf8\nPROFILE \"x\"\n"), EX3DParserError);
    EXPECT_THROW(readText("#X3D V3.3 utf8\nPROFILE Full COMPONENT NURBS 1\n"), EX3DParserError);
    EXPECT_THROW(readText("not a signature\n"), EX3DError);
}

TEST_F(X3DReadClassic, TopLevelChecksAndDeepNesting) {
    Warnings warnings;
    std::unique_ptr<TX3DFileRootNode> root = readText("#X3D V3.2 utf8\nPROFILE Interchange\nMaterial { }\n");
    ASSERT_EQ(root->fdChildren->count(), 1);
    EXPECT_EQ(warnings.list,
              std::vector<std::string>{"X3d|" + root->fdChildren->item(0)->niceName() + " disallowed at top level"});

    // A file nests as deep as its size allows: 100,000 unclosed levels are all read (the end of
    // the file is the error); from a stream that cannot tell its size, as from a pipe, only 512.
    std::string deep = "#X3D V3.2 utf8\nPROFILE Interchange\nGroup { }\n";
    for (int i = 0; i < 100000; ++i) deep += "Group { children ";
    // Reads on from the text; cannot seek nor tell its size.
    struct TUnsizedStream : TStream {
        TMemoryStream text;
        int64_t read(void* buffer, int64_t count) override { return text.read(buffer, count); }
        int64_t write(const void*, int64_t) override { throw EStreamError("Read only"); }
        int64_t seek(int64_t offset, TSeekOrigin origin) override {
            if (offset != 0 || origin != TSeekOrigin::soCurrent) throw EStreamError("Stream cannot seek");
            return text.position();
        }
    };
    for (const bool sized : {true, false}) {
        warnings.clear();
        if (sized) {
            root = readText(deep);
        } else {
            TUnsizedStream s;
            s.text.writeBuffer(deep.data(), int64_t(deep.size()));
            s.text.setPosition(0);
            root.reset(readX3DClassic(s, "file:///test/a.x3dv"));
        }
        EXPECT_EQ(childNames(*root), std::vector<std::string>{"Group:"});
        ASSERT_EQ(warnings.list.size(), 1u);
        EXPECT_EQ(warnings.list[0].find("Nodes nested deeper than 512") != std::string::npos, !sized)
            << warnings.list[0];
    }

    // USE chains a graph as deep as the file is long while nesting only two levels; freeing it
    // must not recurse down the chain.
    std::string chain = "#X3D V3.2 utf8\nPROFILE Interchange\nDEF T0 Group { }\n";
    const int links = 150000;
    for (int i = 1; i <= links; ++i)
        chain += "DEF T" + std::to_string(i) + " Group { children USE T" + std::to_string(i - 1) + " }\n";
    warnings.clear();
    root = readText(chain);
    EXPECT_TRUE(warnings.list.empty());
    ASSERT_EQ(root->fdChildren->count(), links + 1);
    // The chain outlives the root that held it, then goes with its top node.
    std::unique_ptr<TX3DNode> last(root->fdChildren->extract(links));
    EXPECT_EQ(last->name, "T" + std::to_string(links));
    root.reset();
    last.reset();
    // Each link was freed once (no leaks or double frees under the sanitizers); a second
    // chain read and dropped whole goes the same way.
    root = readText(chain);
    root.reset();
}

TEST_F(X3DReadClassic, WrittenAndReadAgain) {
    const std::string text =
        "#X3D V3.3 utf8\r\n\r\nPROFILE Immersive\r\n\r\nCOMPONENT NURBS:1\r\n\r\nMETA \"title\" \"t \\\"q\\\"\"\r\n\r\n"
        "DEF A Transform {\r\n\ttranslation 1 2 3\r\n\tchildren DEF B Group {\r\n\t}\r\n}\r\nGroup {\r\n\tchildren "
        "USE B\r\n}\r\n";
    std::unique_ptr<TX3DFileRootNode> root = readText(text);
    TMemoryStream out;
    saveX3D(root.get(), out, "", "", x3dSaveVersion(root.get()), xeClassic);
    EXPECT_EQ(streamText(out), text);
}

TEST_F(X3DReadClassic, LoadFromFiles) {
    const TestFolder folder;
    const std::string plain = folder.write("a.wrl", "#VRML V2.0 utf8\nDEF G Group { }\n");
    std::unique_ptr<TX3DFileRootNode> root(loadX3DClassic(plain, false));
    EXPECT_EQ(childNames(*root), std::vector<std::string>{"Group:G"});
    EXPECT_EQ(root->baseUrl, fileNameToUri(plain));

    // A compressed file is opened again through decompression; one cut after its header fails there.
    const std::string gz = folder.write("b.wrl", std::string("\x1f\x8b\x08\0\0\0\0\0\0\x03", 10));
    try {
        delete loadX3DClassic(gz, false);
        ADD_FAILURE() << "compressed file read";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "Gzip: data truncated");
    }
}

}  // namespace
