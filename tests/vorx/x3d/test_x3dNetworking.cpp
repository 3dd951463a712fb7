// Inline, InlineLoadControl, Anchor and LoadSensor: loading when read, traversed or changed, the
// unit scale between files, self-inlining and deep chains, anchors to models, documents and
// viewpoints, and the model loader's choice by MIME type.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "vorx/base/qorUriUtils.h"
#include "vorx/x3d/x3dLoad.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dNodesNavigation.h"
#include "vorx/x3d/x3dNodesNetworking.h"
#include "vorx/x3d/x3dReadClassic.h"
#include "vorx/x3d/x3dWrite.h"
#include "x3dFilesTest.h"
#include "x3dTestSupport.h"

using namespace vorx;
using namespace x3dtest;

namespace {

class X3DNetworking : public X3DFilesTest {
protected:
    X3DNetworking() : X3DFilesTest("vorx_x3dnet_") {}
    std::vector<std::string> opened;
    void SetUp() override {
        X3DFilesTest::SetUp();
        setOpenDocumentFunction([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        setOpenDocumentFunction({});
        X3DFilesTest::TearDown();
    }
    std::unique_ptr<TX3DFileRootNode> load(const std::string& name) {
        return std::unique_ptr<TX3DFileRootNode>(
            dynamic_cast<TX3DFileRootNode*>(loadModel((dir / name).string(), false)));
    }
};

const char* header = "#X3D V3.3 utf8\nPROFILE Interchange\n";

TEST_F(X3DNetworking, InlineLoadsTheFirstReadableUrl) {
    write("box.x3dv", std::string(header) + "DEF Inside Group { }\n");
    write("main.x3dv", std::string(header) + "DEF I Inline { url [ \"missing.x3dv\" \"box.x3dv\" ] }\n");
    Warnings warnings;
    std::unique_ptr<TX3DFileRootNode> root = load("main.x3dv");
    auto* inl = dynamic_cast<TInlineNode*>(root->fdChildren->item(0));
    ASSERT_TRUE(inl);
    EXPECT_TRUE(inl->loaded());
    ASSERT_TRUE(inl->inlined());
    EXPECT_EQ(dynamic_cast<TX3DFileRootNode*>(inl->inlined())->fdChildren->item(0)->name, "Inside");
    ASSERT_EQ(warnings.list.size(), 1u);
    EXPECT_EQ(warnings.list[0].rfind("X3d|EFOpenError on loading inline file from ", 0), 0u) << warnings.list[0];

    // Saving writes the Inline's fields, never its content.
    TMemoryStream out;
    saveX3D(root.get(), out, "", "", x3dSaveVersion(root.get()), xeClassic);
    EXPECT_EQ(streamText(out).substr(41),
              "DEF I Inline {\r\n\turl [\r\n\t\t\"missing.x3dv\",\r\n\t\t\"box.x3dv\",\r\n\t]\r\n}\r\n");

    // A copy shares nothing with the original but has the content too.
    std::unique_ptr<TX3DNode> copy(inl->deepCopy());
    auto* copied = dynamic_cast<TInlineNode*>(copy.get());
    EXPECT_TRUE(copied->loaded());
    ASSERT_TRUE(copied->inlined());
    EXPECT_NE(copied->inlined(), inl->inlined());
}

TEST_F(X3DNetworking, LoadFalseWaitsForSetLoad) {
    write("box.x3dv", std::string(header) + "Group { }\n");
    write("main.x3dv", std::string(header) + "Inline { load FALSE url \"box.x3dv\" }\n");
    std::unique_ptr<TX3DFileRootNode> root = load("main.x3dv");
    auto* inl = dynamic_cast<TInlineNode*>(root->fdChildren->item(0));
    ASSERT_TRUE(inl);
    EXPECT_FALSE(inl->loaded());
    EXPECT_EQ(inl->inlined(), nullptr);

    TSFBool value(nullptr, false, "load", true);
    inl->fdLoad->eventIn()->send(&value, TX3DTime{1, 0});
    EXPECT_TRUE(inl->loaded());
    EXPECT_NE(inl->inlined(), nullptr);
    value.setValue(false);
    inl->fdLoad->eventIn()->send(&value, TX3DTime{2, 0});
    EXPECT_FALSE(inl->loaded());
    EXPECT_EQ(inl->inlined(), nullptr);

    // Made in code, an Inline loads on its first traversal.
    std::unique_ptr<TInlineNode> made(new TInlineNode("", fileNameToUri((dir / "x.x3dv").string())));
    made->fdUrl->items().add("box.x3dv");
    int groups = 0;  // the loaded file's root and its Group
    made->traverse(nodeClassOf<TGroupNode>(),
                   [&](TX3DNode*, TTraverseStateStack& stack, TTraversalParentLink*, bool&) -> void* {
                       ++groups;
                       EXPECT_EQ(stack.top().insideInline, 1);
                       return nullptr;
                   });
    EXPECT_TRUE(made->loaded());
    EXPECT_EQ(groups, 2);
}

TEST_F(X3DNetworking, UnitScalesAndLoops) {
    write("inner.x3dv", "#X3D V3.3 utf8\nPROFILE Interchange\nUNIT length cm 0.01\nGroup { }\n");
    write("outer.x3dv", "#X3D V3.3 utf8\nPROFILE Interchange\nUNIT length cm 0.01\nInline { url \"inner.x3dv\" }\n");
    std::unique_ptr<TX3DFileRootNode> root = load("outer.x3dv");
    EXPECT_FLOAT_EQ(root->scale, 0.01f);
    auto* inl = dynamic_cast<TInlineNode*>(root->fdChildren->item(0));
    ASSERT_TRUE(inl && inl->inlined());
    EXPECT_FLOAT_EQ(dynamic_cast<TX3DFileRootNode*>(inl->inlined())->scale, 1.0f);

    // A file that inlines itself loads once and the inner Inline stays empty.
    write("self.x3dv", std::string(header) + "Inline { url \"self.x3dv\" }\n");
    Warnings warnings;
    root = load("self.x3dv");
    auto* outerInline = dynamic_cast<TInlineNode*>(root->fdChildren->item(0));
    ASSERT_TRUE(outerInline && outerInline->inlined());
    auto* innerInline =
        dynamic_cast<TInlineNode*>(dynamic_cast<TX3DFileRootNode*>(outerInline->inlined())->fdChildren->item(0));
    ASSERT_TRUE(innerInline);
    EXPECT_TRUE(innerInline->loaded());
    EXPECT_EQ(innerInline->inlined(), nullptr);
    ASSERT_EQ(warnings.list.size(), 1u);
    EXPECT_NE(warnings.list[0].find("loading already above; left empty"), std::string::npos) << warnings.list[0];

    // A chain of distinct files stops at the fixed depth.
    for (int i = 0; i < 40; ++i)
        write("c" + std::to_string(i) + ".x3dv",
              std::string(header) + "Inline { url \"c" + std::to_string(i + 1) + ".x3dv\" }\n");
    write("c40.x3dv", std::string(header));
    warnings.clear();
    root = load("c0.x3dv");
    ASSERT_EQ(warnings.list.size(), 1u);
    EXPECT_NE(warnings.list[0].find("nested deeper than 32; left empty"), std::string::npos) << warnings.list[0];
}

TEST_F(X3DNetworking, AnchorTargets) {
    write("world.x3dv", std::string(header) + "Group { }\n");
    write("page.html", "<html></html>");
    const std::string base = fileNameToUri((dir / "here.x3dv").string());
    struct Case {
        const char* what;
        std::vector<std::string> urls;
        bool result;
        bool newRoot;
        std::vector<std::string> opened;
        std::vector<std::string> warnings;
    };
    const std::vector<Case> cases = {
        {"a model after a missing one", {"missing.x3dv", "world.x3dv"}, true, true, {}, {"ELoad for "}},
        {"a page opens in the default application", {"page.html#top"}, true, false, {"page.html#top"}, {}},
        {"a fragment naming no viewpoint", {"#Nowhere"}, false, false, {}, {"Anchor: Viewpoint Nowhere missing"}},
        {"an empty entry", {""}, true, false, {}, {}},
        {"a fragment naming a viewpoint of the current world",
         {"#Missing", "#Top"},
         true,
         false,
         {},
         {"Anchor: Viewpoint Missing missing"}},
        {"a model with a missing viewpoint", {"world.x3dv#Top"}, true, true, {}, {"Anchor: Viewpoint Top missing"}},
    };
    for (const Case& c : cases) {
        Warnings warnings;
        opened.clear();
        std::unique_ptr<TAnchorNode> anchor(new TAnchorNode("", base));
        for (const std::string& u : c.urls) anchor->fdUrl->items().add(u);
        TX3DNode* newRoot = nullptr;
        TX3DNode* newViewpoint = nullptr;
        std::unique_ptr<TGroupNode> current(new TGroupNode("", ""));
        auto* top = new TViewpointNode("Top", "");
        current->addChild(top);
        EXPECT_EQ(anchor->loadAnchor(newRoot, newViewpoint, current.get()), c.result) << c.what;
        std::unique_ptr<TX3DNode> owned(newRoot);
        EXPECT_EQ(newRoot != nullptr, c.newRoot) << c.what;
        EXPECT_EQ(newViewpoint, std::string(c.what).find("current world") != std::string::npos ? top : nullptr)
            << c.what;
        ASSERT_EQ(opened.size(), c.opened.size()) << c.what;
        for (size_t i = 0; i < opened.size(); ++i) EXPECT_EQ(opened[i], resolveUri(base, c.opened[i])) << c.what;
        ASSERT_EQ(warnings.list.size(), c.warnings.size()) << c.what;
        for (size_t i = 0; i < c.warnings.size(); ++i)
            EXPECT_EQ(warnings.list[i].rfind("X3d|" + c.warnings[i], 0), 0u) << c.what << ": " << warnings.list[i];
    }
}

// The names an inlined file exports become importable under the Inline's DEF name; IMPORT binds
// them for the routes that follow, and every failing IMPORT or EXPORT is a warning that keeps the
// statement in the file.
TEST_F(X3DNetworking, ImportFromAnInline) {
    write("door.x3dv", std::string(header) + "DEF Door Transform { } DEF Hidden Group { }\nEXPORT Door\n");
    write("main.x3dv", std::string(header) +
                           "DEF I Inline { url \"door.x3dv\" }\n"
                           "Inline { url \"door.x3dv\" }\n"
                           "DEF A Transform { }\n"
                           "IMPORT I.Door AS D\n"
                           "IMPORT I.Door\n"
                           "IMPORT I.Hidden\n"
                           "IMPORT J.Door\n"
                           "EXPORT Nothing\n"
                           "ROUTE A.translation_changed TO D.set_translation\n");
    Warnings warnings;
    std::unique_ptr<TX3DFileRootNode> root = load("main.x3dv");
    EXPECT_EQ(warnings.list, (std::vector<std::string>{"X3d|ImportNodename Hidden missing in I",
                                                       "X3d|InlineNodename J missing",
                                                       "X3d|ExportNodename Nothing missing"}));
    auto* inlined = dynamic_cast<TInlineNode*>(root->fdChildren->item(0));
    ASSERT_TRUE(inlined && inlined->inlined());
    auto* door = dynamic_cast<TTransformNode*>(static_cast<TX3DFileRootNode*>(inlined->inlined())->fdChildren->item(0));
    ASSERT_TRUE(door);
    bool finished = false;
    ASSERT_TRUE(root->importedNames);
    EXPECT_EQ(root->importedNames->find("D", finished), door);
    EXPECT_EQ(root->importedNames->find("Door", finished), door);

    // The route reached the node inside the Inline.
    auto* a = dynamic_cast<TTransformNode*>(root->fdChildren->item(2));
    ASSERT_TRUE(a);
    TSFVec3f value(nullptr, false, "", vector3(1, 2, 3));
    a->fdTranslation->eventIn()->send(&value, TX3DTime{1, 0});
    EXPECT_EQ(door->fdTranslation->value(), vector3(1, 2, 3));

    // Every IMPORT and EXPORT is written back, the AS part only where it names another node; the
    // route names the imported node as the file did.
    warnings.clear();
    TMemoryStream out;
    saveX3D(root.get(), out, "", "", x3dSaveVersion(root.get()), xeClassic);
    const std::string text = std::string(reinterpret_cast<char*>(out.memory()), size_t(out.size()));
    for (const char* line : {"IMPORT I.Door AS D\r\n", "IMPORT I.Door\r\n", "IMPORT I.Hidden\r\n",
                             "IMPORT J.Door\r\n", "EXPORT Nothing\r\n",
                             "ROUTE A.translation_changed TO D.set_translation\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    EXPECT_TRUE(warnings.list.empty()) << warnings.list[0];
}

TEST_F(X3DNetworking, ModelLoaderAndRegistry) {
    write("a.txt", "hello");
    try {
        delete loadModel((dir / "a.txt").string(), false);
        ADD_FAILURE() << "text file loaded";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "file " + (dir / "a.txt").string() + ": type text/plain unknown");
    }
    EXPECT_EQ(loadModel((dir / "a.txt").string(), false, true), nullptr);
    write("a.x3d", "<X3D version=\"3.2\" profile=\"Full\"><Scene><LoadSensor/></Scene></X3D>");
    std::unique_ptr<TX3DNode> root(loadModel((dir / "a.x3d").string(), false));
    auto* fileRoot = dynamic_cast<TX3DFileRootNode*>(root.get());
    ASSERT_TRUE(fileRoot);
    EXPECT_TRUE(dynamic_cast<TLoadSensorNode*>(fileRoot->fdChildren->item(0)));
    EXPECT_EQ(nodesManager().nodeTypeNameToClass("InlineLoadControl", vrml97), nodeClassOf<TInlineLoadControlNode>());
    EXPECT_EQ(nodesManager().nodeTypeNameToClass("Anchor", vrml1), nodeClassOf<TAnchorNode>());

    // A document name that would read as an option never reaches the opener.
    setOpenDocumentFunction({});
    EXPECT_FALSE(openDocument("--help"));
}

}  // namespace
