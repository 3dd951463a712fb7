// Prototypes: interface declarations in both encodings, PROTO bodies read in their own scope,
// instances resolving IS by value and by internal routes, EXTERNPROTO by URN and by file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dPrototypes.h"
#include "vorx/x3d/x3dReadClassic.h"
#include "vorx/x3d/x3dReadXml.h"
#include "vorx/x3d/x3dRoutes.h"
#include "vorx/x3d/x3dWrite.h"
#include "x3dFilesTest.h"
#include "x3dTestSupport.h"
#include "x3dTextFiles.h"

using namespace vorx;
using namespace x3dtest;

namespace {

class X3DPrototypes : public X3DNodesTest {};

TEST_F(X3DPrototypes, ProtoReadAndWrittenBack) {
    const std::string classic =
        "#VRML V2.0 utf8\r\n\r\n"
        "PROTO P [\r\n"
        "\tfield SFFloat f 1\r\n"
        "\texposedField SFVec3f t 1 2 3\r\n"
        "\teventIn SFVec3f go\r\n"
        "]\r\n"
        "{\r\n"
        "\tDEF Inner Transform {\r\n"
        "\t\ttranslation IS t\r\n"
        "\t}\r\n"
        "}\r\n"
        "DEF X P {\r\n"
        "\tt 4 5 6\r\n"
        "}\r\n";
    Warnings warnings;
    // The same through XML (written as X3D 3.0) and back.
    const std::string xml = roundTripClassic(classic, warnings).xml;
    EXPECT_NE(xml.find("<ProtoInstance name=\"P\" DEF=\"X\">"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<connect nodeField=\"translation\" protoField=\"t\" />"), std::string::npos) << xml;
}

// An instance with many fields writes every one that differs from its default, in order, and none
// of the others: the writer goes through a node's fields in runs of a fixed length.
TEST_F(X3DPrototypes, AnInstanceWithManyFieldsWritesEachSetOneInOrder) {
    constexpr int fields = 150;
    std::string classic = "#VRML V2.0 utf8\r\n\r\nPROTO P [\r\n";
    for (int i = 0; i < fields; ++i) classic += "\tfield SFInt32 f" + std::to_string(i) + " 0\r\n";
    classic += "]\r\n{\r\n\tGroup {\r\n\t}\r\n}\r\nDEF X P {\r\n";
    for (int i = 0; i < fields; ++i)
        if (i % 3 != 1) classic += "\tf" + std::to_string(i) + " " + std::to_string(i + 1) + "\r\n";
    classic += "}\r\n";
    Warnings warnings;
    const std::string xml = roundTripClassic(classic, warnings).xml;
    size_t at = 0;
    for (int i = 0; i < fields; ++i) {
        const std::string name = "<fieldValue name=\"f" + std::to_string(i) + "\"";
        if (i % 3 == 1) {
            EXPECT_EQ(xml.find(name), std::string::npos) << name;
            continue;
        }
        const std::string value = name + " value=\"" + std::to_string(i + 1) + "\"";
        const size_t found = xml.find(value);
        ASSERT_NE(found, std::string::npos) << value << "\n" << xml;
        EXPECT_GT(found, at) << value;
        at = found;
    }
}

// IS on an exposed field takes the instance's value and routes both events; DEF names refer to
// the result, and a route to it ends at the instance's interface.
TEST_F(X3DPrototypes, InstancesResolveIsClauses) {
    Warnings warnings;
    auto root = readClassicText(
        "#VRML V2.0 utf8\n"
        "PROTO P [ exposedField SFVec3f t 1 2 3 field SFFloat f 1 ] {\n"
        "  Transform { translation IS t children DEF Inner Group { } }\n"
        "  DEF Extra Group { }\n"
        "}\n"
        "DEF X P { t 4 5 6 }\n"
        "DEF Y P { }\n"
        "DEF S Transform { }\n"
        "ROUTE S.translation_changed TO X.set_t\n"
        "Group { children USE X }\n");
    EXPECT_TRUE(warnings.list.empty()) << warnings.list[0];
    auto* x = dynamic_cast<TTransformNode*>(root->fdChildren->item(0));
    auto* y = dynamic_cast<TTransformNode*>(root->fdChildren->item(1));
    auto* s = dynamic_cast<TTransformNode*>(root->fdChildren->item(2));
    ASSERT_TRUE(x && y && s);
    EXPECT_EQ(x->name, "X");
    EXPECT_EQ(x->fdTranslation->value(), vector3(4, 5, 6));
    EXPECT_TRUE(x->fdTranslation->valueFromIsClause());
    EXPECT_EQ(y->fdTranslation->value(), vector3(1, 2, 3));
    // USE X is the result; the instance and the body's other nodes hang below it.
    EXPECT_EQ(dynamic_cast<TGroupNode*>(root->fdChildren->item(3))->fdChildren->item(0), x);
    ASSERT_TRUE(x->prototypeInstance);
    auto* instance = dynamic_cast<TX3DProtoInstanceNode*>(x->prototypeInstanceSourceNode());
    ASSERT_TRUE(instance);
    EXPECT_EQ(instance->routesCount(), 2);
    EXPECT_FALSE(instance->field(instance->indexOfField("t"))->exposedEventsLinked());

    // An event into the instance's t reaches the body, and the body's change goes out of it.
    TX3DRoute* route = dynamic_cast<TX3DRoute*>(root->route(0));
    ASSERT_TRUE(route);
    EXPECT_EQ(route->destinationNode(), instance);
    int outs = 0;
    struct Counter {
        int* count;
        void heard(TX3DEvent*, TX3DField*, const TX3DTime&) { ++*count; }
    } counter{&outs};
    TX3DEvent* instanceOut = instance->field(instance->indexOfField("t"))->eventOut();
    instanceOut->addNotification(eventReceive<&Counter::heard>(&counter));
    TSFVec3f value(nullptr, false, "", vector3(7, 8, 9));
    s->fdTranslation->eventIn()->send(&value, TX3DTime{1, 0});
    EXPECT_EQ(x->fdTranslation->value(), vector3(7, 8, 9));
    EXPECT_EQ(outs, 1);
    instanceOut->removeNotification(eventReceive<&Counter::heard>(&counter));

    // Written back as the instance, the route naming it.
    const std::string text = save(root.get(), xeClassic);
    EXPECT_NE(text.find("DEF X P {\r\n\tt 4 5 6\r\n}"), std::string::npos) << text;
    EXPECT_NE(text.find("ROUTE S.translation_changed TO X.set_t"), std::string::npos) << text;
    EXPECT_NE(text.find("children USE X"), std::string::npos) << text;

    // A deep copy copies the instance with it.
    std::unique_ptr<TX3DNode> copy(x->deepCopy());
    ASSERT_TRUE(copy->prototypeInstance);
    EXPECT_EQ(copy->prototypeInstanceSourceNode()->typeName(), "P");
}

TEST_F(X3DPrototypes, FailuresAndWarnings) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::string> warnings;
    };
    const std::vector<Case> cases = {
        {"an empty body", "PROTO E [ ] { }\nDEF A E { }\n", {"X3d|Prototype E: nodes missing", "X3d|E(A) disallowed at top level"}},
        {"IS naming a missing field", "PROTO P [ ] { Transform { translation IS nothing } }\nP { }\n",
         {"X3d|Prototype P: field translation points to missing field/event nothing"}},
        {"IS naming an event of another type",
         "PROTO P [ eventIn SFFloat e ] { Transform { set_translation IS e } }\nP { }\n",
         {"X3d|Prototype P: event SFVec3f points to event SFFloat"}},
        {"a body that USEs an outer name",
         "DEF Outer Group { }\nPROTO P [ ] { Group { children USE Outer } }\n",
         {"X3d|EReadFile: Error: at line 3, col 41: USE clause: nodename Outer undefined"}},
        {"a wrong declaration", "PROTO P [ foo SFFloat f ] { Group { } }\n",
         {"X3d|EReadFile: Error: at line 2, col 14: Wrong interface declaration: \"foo\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Warnings warnings;
        auto root = readClassicText(std::string("#VRML V2.0 utf8\n") + c.text);
        EXPECT_EQ(warnings.list, c.warnings);
    }
    // An instance that did not instantiate stays and is written as it was read.
    Warnings warnings;
    auto root = readClassicText("#VRML V2.0 utf8\nPROTO E [ field SFFloat f 1 ] { }\nDEF A E { f 2 }\n");
    ASSERT_EQ(root->fdChildren->count(), 1);
    EXPECT_TRUE(dynamic_cast<TX3DProtoInstanceNode*>(root->fdChildren->item(0)));
    EXPECT_NE(save(root.get(), xeClassic).find("DEF A E {\r\n\tf 2\r\n}"), std::string::npos);
    EXPECT_THROW(readXmlText("<X3D version='3.3' profile='Full'><Scene><ProtoInstance/></Scene></X3D>"),
                 EX3DXmlError);
    // A prototype declared in a node that the file drops goes with it: later instances do not
    // find it (the name would otherwise lead to a freed prototype).
    EXPECT_THROW(readXmlText("<X3D version='3.3' profile='Full'><Scene><Shape>"
                             "<Group><ProtoDeclare name='P'><ProtoBody><Group/></ProtoBody>"
                             "</ProtoDeclare></Group></Shape><ProtoInstance name='P'/></Scene></X3D>"),
                 EX3DXmlError);
    EXPECT_THROW(readXmlText("<X3D version='3.3' profile='Full'><Scene><ProtoInstance name='Q'/></Scene></X3D>"),
                 EX3DXmlError);
}

TEST_F(X3DPrototypes, AccessTypeKeywords) {
    const TX3DKeywords all = accessTypeKeywords({atInputOnly, atOutputOnly, atInitializeOnly, atInputOutput});
    const TX3DKeywords eight = {vkEventIn,   vkEventOut,   vkField,          vkExposedField,
                                vkInputOnly, vkOutputOnly, vkInitializeOnly, vkInputOutput};
    for (int k = 0; k < x3dKeywordCount; ++k)
        EXPECT_EQ(all.contains(TX3DKeyword(k)), eight.contains(TX3DKeyword(k))) << x3dKeywordText(TX3DKeyword(k));
    EXPECT_TRUE(accessTypeKeywords({atOutputOnly}).contains(vkOutputOnly));
    EXPECT_FALSE(accessTypeKeywords({atOutputOnly}).contains(vkEventIn));
}

class X3DExternalPrototypes : public X3DFilesTest {
protected:
    X3DExternalPrototypes() : X3DFilesTest("vorx_x3dproto_") {}
    std::string base() const { return "file://" + (dir / "main.wrl").string(); }
};

TEST_F(X3DExternalPrototypes, UrlsAndUrns) {
    write("other.wrl",
          "#VRML V2.0 utf8\n"
          "PROTO A [ exposedField SFVec3f t 1 1 1 ] { Transform { translation IS t } }\n"
          "PROTO B [ exposedField SFVec3f t 2 2 2 field SFFloat k 0 ] { Group { } }\n");
    Warnings warnings;
    auto root = readClassicText("#VRML V2.0 utf8\n"
                                "EXTERNPROTO First [ exposedField SFVec3f t ] \"other.wrl\"\n"
                                "EXTERNPROTO Second [ exposedField SFVec3f t field SFFloat k field SFFloat z ] "
                                "\"other.wrl#B\"\n"
                                "EXTERNPROTO Third [ ] [ \"missing.wrl\" \"urn:web3d:vrml97:node:Group\" ]\n"
                                "EXTERNPROTO Fourth [ ] \"other.wrl#C\"\n"
                                "EXTERNPROTO Fifth [ ] \"http://example.org/x.wrl\"\n"
                                "DEF F First { }\n"
                                "DEF S Second { }\n"
                                "DEF T Third { }\n"
                                "Fourth { }\n",
                                base());
    ASSERT_EQ(warnings.list.size(), 6u) << warnings.list[0];
    EXPECT_EQ(warnings.list[0], "X3d|Prototype B (for ExternPrototype Second) lacks field z");
    EXPECT_EQ(warnings.list[1].rfind("X3d|Prototype: Load from ", 0), 0u) << warnings.list[1];
    EXPECT_NE(warnings.list[1].find("missing.wrl"), std::string::npos) << warnings.list[1];
    EXPECT_NE(warnings.list[2].find("failed: PROTO C missing"), std::string::npos) << warnings.list[2];
    EXPECT_NE(warnings.list[3].find("x.wrl failed: "), std::string::npos) << warnings.list[3];
    EXPECT_EQ(warnings.list[4], "X3d|Prototype Fourth: load failure");
    EXPECT_EQ(warnings.list[5], "X3d|Fourth disallowed at top level");

    auto* first = dynamic_cast<TTransformNode*>(root->fdChildren->item(0));
    ASSERT_TRUE(first);  // other.wrl without a name takes its first prototype, A
    EXPECT_EQ(first->fdTranslation->value(), vector3(1, 1, 1));
    auto* second = root->fdChildren->item(1);
    EXPECT_TRUE(dynamic_cast<TGroupNode*>(second));
    ASSERT_TRUE(second->prototypeInstanceSourceNode());
    TX3DNode* secondInstance = second->prototypeInstanceSourceNode();
    EXPECT_EQ(static_cast<TSFVec3f*>(secondInstance->field(secondInstance->indexOfField("t")))->value(),
              vector3(2, 2, 2));
    // The URN gives the node class itself.
    EXPECT_EQ(root->fdChildren->item(2)->nodeClass(), nodeClassOf<TGroupNode>());
    EXPECT_EQ(root->fdChildren->item(2)->name, "T");
    EXPECT_TRUE(dynamic_cast<TX3DProtoInstanceNode*>(root->fdChildren->item(3)));
}

// Nodes that declare their own fields and events, as scripts and shaders do.
class TTestDeclaringNode : public TX3DNode, public IX3DChildNode {
    X3D_NODE_CLASS(TTestDeclaringNode)
public:
    static std::string classNodeTypeName() { return "TestDeclaring"; }
    TTestDeclaringNode(const std::string& name, const std::string& baseUrl) : TX3DNode(name, baseUrl) {
        addField(speed = new TSFFloat(this, true, "speed", 1));
        setHasInterfaceDeclarations({atInputOnly, atOutputOnly, atInitializeOnly, atInputOutput});
    }
    TSFFloat* speed;
};

// Admits initializeOnly declarations only.
class TTestFieldsOnlyNode : public TX3DNode, public IX3DChildNode {
    X3D_NODE_CLASS(TTestFieldsOnlyNode)
public:
    static std::string classNodeTypeName() { return "TestFieldsOnly"; }
    TTestFieldsOnlyNode(const std::string& name, const std::string& baseUrl) : TX3DNode(name, baseUrl) {
        setHasInterfaceDeclarations({atInitializeOnly});
    }
};

class X3DDeclaredFields : public X3DNodesTest {
protected:
    void SetUp() override {
        X3DNodesTest::SetUp();
        nodesManager().registerClasses({nodeClassOf<TTestDeclaringNode>(), nodeClassOf<TTestFieldsOnlyNode>()});
    }
};

TEST_F(X3DDeclaredFields, ReadAndWrittenInBothEncodings) {
    const std::string classic =
        "#VRML V2.0 utf8\r\n\r\n"
        "DEF S TestDeclaring {\r\n"
        "\tfield SFFloat a 2\r\n"
        "\tspeed 3\r\n"
        "\texposedField SFVec3f v 1 2 3\r\n"
        "\teventIn SFBool go\r\n"
        "\teventOut SFBool done\r\n"
        "\tfield SFNode n TestLeaf {\r\n"
        "\t}\r\n"
        "}\r\n"
        "ROUTE S.done TO S.go\r\n";
    Warnings warnings;
    // Declarations keep their place among the node's items.
    const RoundTrip trip = roundTripClassic(classic, warnings);
    const auto& root = trip.root;
    auto* node = dynamic_cast<TTestDeclaringNode*>(root->fdChildren->item(0));
    ASSERT_TRUE(node);
    ASSERT_EQ(node->interfaceDeclarations()->count(), 5);
    EXPECT_FLOAT_EQ(node->speed->value(), 3);
    auto* a = dynamic_cast<TSFFloat*>(node->field(node->indexOfField("a")));
    ASSERT_TRUE(a);
    EXPECT_FLOAT_EQ(a->value(), 2);
    EXPECT_EQ(a->parentNode(), node);
    EXPECT_EQ(a->parentInterfaceDeclaration(), node->interfaceDeclarations()->items(0));
    EXPECT_EQ(node->interfaceDeclarations()->items(1)->accessType(), atInputOutput);
    EXPECT_TRUE(node->event(node->indexOfEvent("go"))->inEvent());
    EXPECT_FALSE(node->event(node->indexOfEvent("done"))->inEvent());
    EXPECT_EQ(root->routesCount(), 1);

    const std::string& xml = trip.xml;
    for (const char* expected : {"<field accessType=\"initializeOnly\" type=\"SFFloat\" name=\"a\" value=\"2\" />",
                                 "<field accessType=\"inputOnly\" type=\"SFBool\" name=\"go\" />",
                                 "<field accessType=\"initializeOnly\" type=\"SFNode\" name=\"n\">"})
        EXPECT_NE(xml.find(expected), std::string::npos) << expected << "\n" << xml;
    auto* xmlNode = dynamic_cast<TTestDeclaringNode*>(trip.fromXml->fdChildren->item(0));
    ASSERT_TRUE(xmlNode);
    EXPECT_EQ(xmlNode->interfaceDeclarations()->count(), 5);
    auto* n = dynamic_cast<TSFNode*>(xmlNode->field(xmlNode->indexOfField("n")));
    ASSERT_TRUE(n);
    EXPECT_TRUE(dynamic_cast<TTestLeafNode*>(n->value()));
}

// Inside a prototype body a declared field or event may take its value or events through IS.
TEST_F(X3DDeclaredFields, IsClausesInPrototypeBodies) {
    const std::string classic =
        "#VRML V2.0 utf8\r\n\r\n"
        "PROTO P [\r\n"
        "\tfield SFFloat f 5\r\n"
        "\teventIn SFBool on\r\n"
        "]\r\n"
        "{\r\n"
        "\tTestDeclaring {\r\n"
        "\t\tfield SFFloat a IS f\r\n"
        "\t\teventIn SFBool go IS on\r\n"
        "\t}\r\n"
        "}\r\n";
    Warnings warnings;
    const std::string xml = roundTripClassic(classic, warnings).xml;
    EXPECT_NE(xml.find("<connect nodeField=\"a\" protoField=\"f\" />"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<field accessType=\"initializeOnly\" type=\"SFFloat\" name=\"a\" />"), std::string::npos)
        << xml;
}

TEST_F(X3DDeclaredFields, DeepCopyKeepsDeclarations) {
    auto root = readClassicText(
        "#VRML V2.0 utf8\n"
        "TestDeclaring { field SFFloat a 2 speed 4 eventOut SFTime done field MFString s [ \"x\" \"y\" ] }\n");
    TX3DNode* source = root->fdChildren->item(0);
    std::unique_ptr<TX3DNode> copy(source->deepCopy());
    auto* c = dynamic_cast<TTestDeclaringNode*>(copy.get());
    ASSERT_TRUE(c);
    ASSERT_EQ(c->interfaceDeclarations()->count(), 3);
    EXPECT_FLOAT_EQ(c->speed->value(), 4);
    TX3DField* a = c->field(c->indexOfField("a"));
    ASSERT_TRUE(a);
    EXPECT_NE(a, source->field(source->indexOfField("a")));
    EXPECT_EQ(a->parentNode(), c);
    EXPECT_EQ(a->parentInterfaceDeclaration(), c->interfaceDeclarations()->items(0));
    EXPECT_FLOAT_EQ(dynamic_cast<TSFFloat*>(a)->value(), 2);
    EXPECT_EQ(dynamic_cast<TMFString*>(c->field(c->indexOfField("s")))->count(), 2);
    EXPECT_GE(c->indexOfEvent("done"), 0);
    EXPECT_EQ(writeNode(*c, xeClassic, vrml97), writeNode(*source, xeClassic, vrml97));
}

TEST_F(X3DDeclaredFields, DisallowedAndDamagedDeclarations) {
    Warnings warnings;
    auto root = readXmlText(
        "<X3D version=\"3.2\"><Scene><TestFieldsOnly>"
        "<field accessType=\"inputOnly\" type=\"SFBool\" name=\"go\"/>"
        "<field accessType=\"initializeOnly\" type=\"SFInt32\" name=\"k\" value=\"7\"/>"
        "</TestFieldsOnly></Scene></X3D>");
    EXPECT_TRUE(warnings.has("<field> accessType disallowed"));
    TX3DNode* node = root->fdChildren->item(0);
    EXPECT_EQ(node->interfaceDeclarations()->count(), 1);
    EXPECT_LT(node->indexOfEvent("go"), 0);
    EXPECT_GE(node->indexOfField("k"), 0);

    // What went wrong in reading: the error, or the warnings when the reader turned it into one.
    auto problem = [&](const std::function<void()>& read) {
        warnings.clear();
        try {
            read();
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        std::string all;
        for (const auto& w : warnings.list) all += w + "\n";
        return all;
    };
    const std::pair<std::string, std::string> classicCases[] = {
        // An access keyword the node does not admit is no item of its body.
        {"TestFieldsOnly { eventIn SFBool go }", "Invalid content in TestFieldsOnly"},
        {"TestDeclaring { field SFNope a 1 }", "Wrong field type"},
        {"TestDeclaring { field SFFloat }", "IDecl: name"},
    };
    for (const auto& [text, message] : classicCases) {
        const std::string got = problem([&] { readClassicText("#VRML V2.0 utf8\n" + text + "\n"); });
        EXPECT_NE(got.find(message), std::string::npos) << text << ": " << got;
    }
    const std::pair<std::string, std::string> xmlCases[] = {
        {"<field type=\"SFBool\" name=\"b\"/>", "IDecl: accessType missing"},
        {"<field accessType=\"eventIn\" type=\"SFBool\" name=\"b\"/>", "IDecl: accessType eventIn unknown"},
        {"<field accessType=\"initializeOnly\" type=\"SFNope\" name=\"b\"/>", "IDecl: type SFNope unknown"},
        {"<field accessType=\"initializeOnly\" type=\"SFBool\"/>", "IDecl: name missing"},
    };
    for (const auto& [element, message] : xmlCases) {
        const std::string got = problem([&] {
            readXmlText("<X3D version=\"3.2\"><Scene><TestDeclaring>" + element + "</TestDeclaring></Scene></X3D>");
        });
        EXPECT_NE(got.find(message), std::string::npos) << element << ": " << got;
    }
}

}  // namespace
