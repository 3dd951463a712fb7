// Whole XML files read: the X3D element, version and profile, the head's components, units and
// meta data with their warnings, the Scene statements with DEF/USE, and round trips between the
// encodings.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vorx/base/qorStreams.h"
#include "vorx/base/qorStringUtils.h"
#include "vorx/x3d/x3dLoadSession.h"
#include "vorx/x3d/x3dNodesGrouping.h"
#include "vorx/x3d/x3dReadClassic.h"
#include "vorx/x3d/x3dReadXml.h"
#include "vorx/x3d/x3dWrite.h"
#include "x3dTestSupport.h"
#include "x3dTextFiles.h"

using namespace vorx;
using namespace x3dtest;

namespace {

class X3DReadXml : public X3DNodesTest {};

std::string scene(const std::string& head, const std::string& body,
                  const std::string& x3dAttributes = " profile=\"Interchange\" version=\"3.3\"") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<X3D" + x3dAttributes + ">" + head + "<Scene>" + body +
        "</Scene></X3D>";
}

TEST_F(X3DReadXml, CasesWithTheirWarnings) {
    struct Case {
        const char* what;
        std::string text;
        std::string children;  // type:name of each child
        std::vector<std::string> warnings;
        TX3DVersion version;
    };
    const std::vector<Case> cases = {
        {"version too low",
         scene("", "<Group/>", " profile=\"Full\" version=\"2.0\""),
         "Group: ",
         {"X3d|Version# too low (2.0)"},
         x3d32},
        {"version missing",
         scene("", "<Group/>", " profile=\"Full\""),
         "Group: ",
         {"X3d|Version# (3.2) missing"},
         x3d32},
        {"profile missing", scene("", "", " version=\"3.1\""), "", {"X3d|profile missing"}, {3, 1}},
        {"head content",
         scene("<head><component level=\"2\"/><unit name=\"km\"/><unit category=\"length\"/>"
               "<unit category=\"length\" name=\"km\"/><title/></head>",
               ""),
         "",
         {"X3d|<component>: name missing", "X3D|<unit>: category missing", "X3D|<unit>: name missing",
          "X3D|<unit>: convFactor missing", "X3d|<head>: title unsupported"},
         x3d33},
        {"two heads are ignored", scene("<head><title/></head><head/>", "<Group/>"), "Group: ", {}, x3d33},
        {"USE with DEF binds no new name",
         scene("", "<Group DEF=\"S\"/><Group USE=\"S\" DEF=\"T\"/><Transform containerField=\"x\"/>"),
         "Group:S Group:S Transform: ",
         {},
         x3d33},
        {"unknown element",
         scene("", "<Foo DEF=\"F\"><Group/></Foo><Group USE=\"F\"/>"),
         "Foo:F Foo:F ",
         {"X3d|Unknown X3D nodetype: Foo", "X3d|Foo(F) disallowed at top level", "X3d|Foo(F) disallowed at top level"},
         x3d33},
        {"a file of many elements of one unknown type warns once",
         scene("", "<Transform><Mesh/><Mesh/></Transform><Transform><Shape><Mesh/></Shape></Transform>"),
         "Transform: Transform: ",
         {"X3d|Unknown X3D nodetype: Mesh"},
         x3d33},
        {"recursive USE inside a node",
         scene("", "<Transform DEF=\"A\"><Group USE=\"A\"/></Transform>"),
         "Transform:A ",
         {"X3d|USE clause in A: recursive"},
         x3d33},
    };
    for (const Case& c : cases) {
        Warnings warnings;
        std::unique_ptr<TX3DFileRootNode> root = readXmlText(c.text);
        std::string children;
        for (int32_t i = 0; i < root->fdChildren->count(); ++i)
            children += root->fdChildren->item(i)->typeName() + ":" + root->fdChildren->item(i)->name + " ";
        EXPECT_EQ(children, c.children) << c.what;
        EXPECT_EQ(warnings.list, c.warnings) << c.what;
        EXPECT_EQ(root->version.major, c.version.major) << c.what;
        EXPECT_EQ(root->version.minor, c.version.minor) << c.what;
        EXPECT_TRUE(root->versionKnown);
    }
}

TEST_F(X3DReadXml, FailuresFailTheWholeFile) {
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"Scene as root", "<Scene><Group/></Scene>", "Root <X3D> missing"},
        {"no Scene", "<X3D version=\"3.2\" profile=\"Full\"/>", "Child Scene missing"},
        {"two Scenes", "<X3D version=\"3.2\" profile=\"Full\"><Scene/><Scene/></X3D>", "Child Scene duplicates"},
        {"USE defined later", scene("", "<Group USE=\"B\"/><Group DEF=\"B\"/>"), "USE clause: nodename B undefined"},
    };
    for (const Case& c : cases) {
        try {
            readXmlText(c.text);
            ADD_FAILURE() << c.what << " read";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), c.message) << c.what;
        }
    }
    EXPECT_THROW(readXmlText("<X3D version=\"x\"><Scene/></X3D>"), EDeformatError);
    EXPECT_THROW(readXmlText("<X3D><Scene>"), EXMLReadError);
    // An external entity is not loaded.
    EXPECT_THROW(readXmlText("<!DOCTYPE X3D [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><X3D version=\"3.2\" "
                         "profile=\"Full\"><Scene><WorldInfo title=\"&e;\"/></Scene></X3D>"),
                 Exception);

    // Nesting deeper than the XML parser's own bound is read as far as the file's size allows,
    // but such a file may declare no entity.
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "<Group>";
    for (int i = 0; i < 5000; ++i) deep += "</Group>";
    std::unique_ptr<TX3DFileRootNode> root = readXmlText(scene("", deep));
    int levels = -1;
    for (TX3DNode* node = root.get(); node; ++levels) {
        TX3DNode* child = nullptr;
        node->directEnumerateAll([&](TX3DNode*, TX3DNode* c) -> void* { return child = c; });
        node = child;
    }
    EXPECT_EQ(levels, 5000);
    EXPECT_THROW(readXmlText("<!DOCTYPE X3D [<!ENTITY e \"x\">]>" + scene("", deep)), EXMLReadError);
}

TEST_F(X3DReadXml, HeadIsRead) {
    std::unique_ptr<TX3DFileRootNode> root =
        readXmlText(scene("<head><component name=\"NURBS\"/><component name=\"Shaders\" level=\"3\"/>"
                      "<unit category=\"length\" name=\"mm\" conversionFactor=\"0.001\"/>"
                      "<meta name=\"k\" content=\"v\"/><meta content=\"c\"/></head>",
                      "<Group/>"));
    ASSERT_EQ(root->components.count(), 2);
    EXPECT_EQ(root->components.values(0), 1);
    EXPECT_EQ(root->components.values(1), 3);
    EXPECT_FLOAT_EQ(root->scale, 0.001f);
    std::string value;
    EXPECT_TRUE(root->meta.tryGetValue("", value));
    EXPECT_EQ(value, "c");
}

TEST_F(X3DReadXml, RoundTripsBetweenEncodings) {
    const std::string classic =
        "#X3D V3.3 utf8\r\n\r\nPROFILE Immersive\r\n\r\nCOMPONENT NURBS:1\r\n\r\nMETA \"title\" \"a & \\\"b\\\"\"\r\n\r\n"
        "DEF A Transform {\r\n\ttranslation 1 2 3\r\n\tchildren DEF B Group {\r\n\t}\r\n}\r\nGroup {\r\n\tchildren "
        "USE B\r\n}\r\nWorldInfo {\r\n\tinfo [\r\n\t\t\"x\",\r\n\t\t\"y \\\"z\\\"\",\r\n\t]\r\n\ttitle \"t\"\r\n}\r\n";
    std::unique_ptr<TX3DFileRootNode> root = readClassicText(classic);
    const std::string xml = save(root.get(), xeXML);
    std::unique_ptr<TX3DFileRootNode> fromXml = readXmlText(xml);
    EXPECT_EQ(save(fromXml.get(), xeXML), xml);
    EXPECT_EQ(save(fromXml.get(), xeClassic), classic);
}

// Elements of other namespaces are kept as unknown nodes; the file saved declares the namespaces
// they need, on the X3D element where the file declared them there and on the element itself
// otherwise, so that it reads back to the same nodes, whether or not the file read had a DOCTYPE.
TEST_F(X3DReadXml, NamespacedUnknownElementsReadBack) {
    const std::string doctype =
        "<!DOCTYPE X3D PUBLIC \"ISO//Web3D//DTD X3D 3.3//EN\" \"http://www.web3d.org/specifications/x3d-3.3.dtd\">";
    struct Case {
        const char* what;
        std::string x3dAttributes;
        std::string body;
        std::string children;  // type:name of each child, read and read back
        std::vector<std::string> declarations;  // in the text saved
    };
    const std::vector<Case> cases = {
        {"declared on the X3D element", " xmlns:a=\"urn:ext\"", "<a:b/>", "a:b: ",
         {"     xmlns:a=\"urn:ext\"\r\n", "<a:b />"}},
        {"declared on the element", "", "<a:b xmlns:a=\"urn:own\" DEF=\"B\"/><Group><a:b xmlns:a=\"urn:own\" USE=\"B\" containerField=\"children\"/></Group>",
         "a:b:B Group: ", {"<a:b xmlns:a=\"urn:own\" DEF=\"B\" />", "<a:b xmlns:a=\"urn:own\" USE=\"B\" containerField=\"children\" />"}},
        {"declared on a node element between", "",
         "<Transform xmlns:c=\"urn:mid\"><c:d containerField=\"children\"/></Transform>", "Transform: ",
         {"<c:d xmlns:c=\"urn:mid\" containerField=\"children\" />"}},
        {"the default namespace and xsd", " xmlns=\"urn:x3d\" xmlns:xsd=\"urn:other\" xmlns:a=\"urn:ext\"", "<a:b/><Group/>",
         "a:b: Group: ", {"     xmlns=\"urn:x3d\"\r\n     xmlns:a=\"urn:ext\"\r\n"}},
    };
    for (const Case& c : cases)
        for (const std::string& before : {std::string(), doctype}) {
            const std::string what = std::string(c.what) + (before.empty() ? "" : ", DOCTYPE");
            std::unique_ptr<TX3DFileRootNode> root;
            {
                Warnings warnings;
                root = readXmlText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + before + "<X3D profile=\"Full\" version=\"3.3\"" +
                                   c.x3dAttributes + "><Scene>" + c.body + "</Scene></X3D>");
            }
            auto children = [](const TX3DFileRootNode& r) {
                std::string list;
                for (int32_t i = 0; i < r.fdChildren->count(); ++i)
                    list += r.fdChildren->item(i)->typeName() + ":" + r.fdChildren->item(i)->name + " ";
                return list;
            };
            EXPECT_EQ(children(*root), c.children) << what;
            const std::string xml = save(root.get(), xeXML);
            for (const std::string& declaration : c.declarations)
                EXPECT_NE(xml.find(declaration), std::string::npos) << what << ": " << declaration << " in\n" << xml;
            EXPECT_EQ(xml.find("urn:other"), std::string::npos) << what;
            std::unique_ptr<TX3DFileRootNode> back;
            {
                Warnings warnings;
                ASSERT_NO_THROW(back = readXmlText(xml)) << what << "\n" << xml;
            }
            EXPECT_EQ(children(*back), c.children) << what;
            EXPECT_EQ(save(back.get(), xeXML), xml) << what;
            // A copy of the graph saves as the graph does.
            std::unique_ptr<TX3DFileRootNode> copy(static_cast<TX3DFileRootNode*>(root->deepCopy()));
            EXPECT_EQ(save(copy.get(), xeXML), xml) << what;
        }
}

// A prefix that no namespace declares fails the file with the XML reader's message, with a DOCTYPE
// and without one alike.
TEST_F(X3DReadXml, AnUndeclaredPrefixFailsTheFile) {
    for (const std::string& before :
         {std::string(), std::string("<!DOCTYPE X3D PUBLIC \"ISO//Web3D//DTD X3D 3.3//EN\" \"x3d-3.3.dtd\">")})
        for (const std::string& body : {std::string("<a:b/>"), std::string("<Group><a:b/></Group>"),
                                        std::string("<Group a:c=\"1\"/>")}) {
            const std::string what = body + (before.empty() ? "" : ", DOCTYPE");
            try {
                readXmlText(before + "<X3D profile=\"Full\" version=\"3.3\"><Scene>" + body + "</Scene></X3D>");
                ADD_FAILURE() << what << " read";
            } catch (const EXMLReadError& e) {
                EXPECT_NE(e.message().find("Namespace prefix a "), std::string::npos) << what << ": " << e.message();
                EXPECT_NE(e.message().find(" is not defined"), std::string::npos) << what << ": " << e.message();
            }
        }
}

// A tree handed over to the reader loses each node element once its node is built (only the
// statements that are no nodes stay); the graph is the one read from a tree left whole, with USE of
// an element freed before.
TEST_F(X3DReadXml, AHandedOverTreeIsFreedNodeByNodeIntoTheSameGraph) {
    const std::string text = scene(
        "", "<Transform DEF='T' translation='1 2 3'><Shape/><Group DEF='G'/></Transform>"
            "<Group><Transform USE='T'/><Group USE='G'/></Group><TimeSensor DEF='C' loop='true'/>"
            "<ROUTE fromNode='C' fromField='isActive' toNode='C' toField='set_enabled'/>");
    std::string written[2];
    for (const bool release : {false, true}) {
        TXMLDocument doc = readXMLDocument(text);
        TDOMElement* x3d = documentElement(doc.get());
        std::unique_ptr<TX3DFileRootNode> root(parseX3DXmlElement(x3d, "", release));
        written[release] = save(root.get(), xeClassic);
        std::string left;
        TXMLElementIterator children(childElement(x3d, "Scene", true));
        while (children.getNext()) left += tagName(children.current()) + " ";
        EXPECT_EQ(left, release ? "ROUTE " : "Transform Group TimeSensor ROUTE ");
    }
    EXPECT_EQ(written[1], written[0]);
    EXPECT_NE(written[0].find("USE G"), std::string::npos) << written[0];
}

// A file read from a stream is read as it comes in; whatever it holds, it reads as its whole tree
// does: the same graph, or the same error. Faults of the text come before faults of statements.
TEST_F(X3DReadXml, AStreamReadsAsTheWholeTree) {
    std::string nested;
    for (int i = 0; i < 300; ++i) nested += "<Group>";
    for (int i = 0; i < 300; ++i) nested += "</Group>";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"head with units",
         scene("<head><unit category='length' name='cm' conversionFactor='0.01'/><meta name='a' content='b'/></head>",
               "<Transform translation='1 2 3'><Shape><IndexedFaceSet coordIndex='0 1 2 -1'>"
               "<Coordinate point='0 0 0 1 0 0 0 1 0'/></IndexedFaceSet></Shape></Transform><!-- c -->"
               "<ProtoDeclare name='P'><ProtoBody><Group/></ProtoBody></ProtoDeclare><ProtoInstance name='P'/>"
               "<TimeSensor DEF='C'/><ROUTE fromNode='C' fromField='isActive' toNode='C' toField='set_enabled'/>")},
        {"head after the Scene",
         "<X3D version='3.3'><Scene><Transform translation='1 0 0'/></Scene>"
         "<head><unit category='length' name='cm' conversionFactor='0.01'/></head></X3D>"},
        {"empty Scene", "<X3D version='3.3'><head/><Scene/></X3D>"},
        {"two Scenes", "<X3D version='3.3'><Scene><Group/></Scene><Scene/></X3D>"},
        {"no Scene", "<X3D version='3.3'><head/></X3D>"},
        {"other root", "<X3DX><Scene/></X3DX>"},
        {"statement fails, then the text", scene("", "<Group USE='none'/><Group>")},
        {"statement fails", scene("", "<Group USE='none'/>")},
        {"text after the root malformed", scene("", "<Group/>") + "<"},
        {"nested deeper than the plain bound", scene("", nested)},
        {"document type", "<!DOCTYPE X3D [<!ENTITY g '<Group/>'>]><X3D version='3.3'><Scene>&g;</Scene></X3D>"},
    };
    for (const auto& [what, text] : cases) {
        auto outcome = [&](auto read) {
            try {
                std::unique_ptr<TX3DFileRootNode> root(read());
                return save(root.get(), xeClassic);
            } catch (const std::exception& e) {
                return std::string("error: ") + e.what();
            }
        };
        const std::string whole = outcome([&] {
            TXMLDocument doc = readXMLDocument(text, "file:///s.x3d", 2 * nestingFloorLevels);
            return parseX3DXmlElement(documentElement(doc.get()), "file:///s.x3d");
        });
        const std::string streamed = outcome([&] {
            TMemoryStream stream;
            stream.writeBuffer(text.data(), int64_t(text.size()));
            stream.setPosition(0);
            return readX3DXml(stream, "file:///s.x3d");
        });
        EXPECT_EQ(streamed, whole) << what;
    }
}

}  // namespace

namespace {

std::string fixture(const std::string& name) {
    TMemoryStream s;
    s.loadFromFile(std::string(TREVIX_TEST_DATA) + "/fixtures/" + name);
    return streamText(s);
}

// Each fixture read, written in both encodings, read again and written again: the second writing
// equals the first, and the classic text survives a trip through XML.
TEST_F(X3DReadXml, FixturesRoundTrip) {
    for (const char* name : {"scene.x3dv", "scene.x3d"}) {
        const std::string text = fixture(name);
        Warnings warnings;
        std::unique_ptr<TX3DFileRootNode> root =
            std::string(name).ends_with(".x3d") ? readXmlText(text) : readClassicText(text);
        EXPECT_TRUE(warnings.list.empty()) << name << ": " << warnings.list[0];
        EXPECT_FLOAT_EQ(root->scale, 0.01f) << name;
        for (TX3DEncoding encoding : {xeClassic, xeXML}) {
            const std::string once = save(root.get(), encoding);
            std::unique_ptr<TX3DFileRootNode> again = encoding == xeXML ? readXmlText(once) : readClassicText(once);
            EXPECT_EQ(save(again.get(), encoding), once) << name << " " << int(encoding);
            if (encoding == xeXML && std::string(name) == "scene.x3dv") {
                EXPECT_EQ(save(again.get(), xeClassic), text);
            }
        }
    }
}

}  // namespace
