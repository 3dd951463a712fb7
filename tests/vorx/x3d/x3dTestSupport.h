// What the X3D tests share: warnings caught as they are given, field values read from and written
// to text, and small node classes that hold fields of both node-valued kinds.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vorx/base/qorApplicationProperties.h"
#include "vorx/base/qorModule.h"
#include "vorx/base/qorStreams.h"
#include "vorx/base/qorXMLUtils.h"
#include "vorx/x3d/X3DFieldsMulti.h"
#include "vorx/x3d/x3dNodeFields.h"
#include "vorx/x3d/x3dNodesIO.h"
#include "vorx/x3d/x3dNodesManager.h"

namespace x3dtest {

using namespace vorx;

inline constexpr TX3DVersion vrml1{1, 0};
inline constexpr TX3DVersion vrml97{2, 0};
inline constexpr TX3DVersion x3d32{3, 2};
inline constexpr TX3DVersion x3d33{3, 3};

// Collects the warnings given while it exists, as "category|message".
class Warnings {
public:
    Warnings() { applicationProperties()->onWarning.add(warningEvent<&Warnings::heard>(this)); }
    ~Warnings() { applicationProperties()->onWarning.remove(warningEvent<&Warnings::heard>(this)); }
    Warnings(const Warnings&) = delete;
    Warnings& operator=(const Warnings&) = delete;

    std::vector<std::string> list;
    void clear() { list.clear(); }
    bool has(const std::string& message) const {
        for (const auto& w : list)
            if (w == "X3d|" + message) return true;
        return false;
    }

private:
    void heard(TObject*, const std::string& category, const std::string& message) {
        list.push_back(category + "|" + message);
    }
};

inline std::string streamText(TMemoryStream& s) {
    return std::string(reinterpret_cast<char*>(s.memory()), size_t(s.size()));
}

// Reads a value of field from classic text (without signature) and requires the whole text used.
inline void readClassic(TX3DField& field, const std::string& text, TX3DVersion version = x3d32) {
    auto lexer = TX3DLexer::createForPartialString(text, version);
    TX3DReaderNames reader("file:///test/", version);
    field.parseValue(*lexer, reader);
    ASSERT_EQ(lexer->token(), vtEnd) << "text left after the value of " << text;
}

// The value alone as the field writes it.
inline std::string writeValue(TX3DField& field, TX3DEncoding encoding, TX3DVersion version = x3d32) {
    TMemoryStream stream;
    TX3DWriterNames writer(&stream, version, encoding);
    field.saveToStreamValue(writer);
    return streamText(stream);
}

// A field as a node writes it (name, value, line end; an attribute line in XML).
inline std::string writeField(TX3DField& field, TX3DEncoding encoding, TX3DVersion version = x3d32) {
    TMemoryStream stream;
    TX3DWriterNames writer(&stream, version, encoding);
    field.saveToStream(writer);
    return streamText(stream);
}

inline std::string writeNode(TX3DNode& node, TX3DEncoding encoding, TX3DVersion version = x3d32) {
    TMemoryStream stream;
    TX3DWriterNames writer(&stream, version, encoding);
    node.saveToStream(writer);
    return streamText(stream);
}

// One node read from classic text (the whole text used), or from an XML element, by the reader given.
inline TX3DNode* readClassicNode(const std::string& text, TX3DReaderNames& reader) {
    auto lexer = TX3DLexer::createForPartialString(text, reader.version);
    TX3DNode* node = parseNode(*lexer, reader, false);
    EXPECT_EQ(lexer->token(), vtEnd);
    return node;
}

inline TX3DNode* readXmlNode(const std::string& text, TX3DReaderNames& reader) {
    TXMLDocument doc = readXMLDocument(text);
    std::string containerField;
    return parseNodeXML(documentElement(doc.get()), containerField, reader, false);
}

// Counts the nodes of the test classes alive (a node freed twice is the address sanitizer's to find).
struct NodeCensus {
    static inline int alive = 0;
};

// A grouping node of the tests: "children" (MFNode), "child" (SFNode), "size" (SFFloat) and
// "title" (SFString), all exposed; VRML 1.0 children allowed.
class TTestGroupNode : public TX3DNode {
    X3D_NODE_CLASS(TTestGroupNode)
public:
    static std::string classNodeTypeName() { return "TestGroup"; }
    TTestGroupNode(const std::string& name, const std::string& baseUrl) : TX3DNode(name, baseUrl) {
        ++NodeCensus::alive;
        addField(children = new TMFNode(this, true, "children", std::initializer_list<TX3DNodeClass>{}));
        children->allowAllChildren();
        addField(child = new TSFNode(this, true, "child", std::initializer_list<TX3DNodeClass>{}));
        child->allowAllChildren();
        addField(size = new TSFFloat(this, true, "size", 1));
        addField(title = new TSFString(this, true, "title", ""));
        defaultContainerField = "children";
        vrml1ChildrenAllowed = vrml1ChildrenParsingAllowed = true;
    }
    ~TTestGroupNode() override { --NodeCensus::alive; }

    TMFNode* children;
    TSFNode* child;
    TSFFloat* size;
    TSFString* title;
};

// A leaf node: "radius" (SFFloat); its default container field is "child".
class TTestLeafNode : public TX3DNode {
    X3D_NODE_CLASS(TTestLeafNode)
public:
    static std::string classNodeTypeName() { return "TestLeaf"; }
    TTestLeafNode(const std::string& name, const std::string& baseUrl) : TX3DNode(name, baseUrl) {
        ++NodeCensus::alive;
        addField(radius = new TSFFloat(this, true, "radius", 1));
        defaultContainerField = "child";
    }
    ~TTestLeafNode() override { --NodeCensus::alive; }

    TSFFloat* radius;
};

// The node system as when the module starts, with the test classes registered; released after.
class X3DNodesTest : public ::testing::Test {
protected:
    void SetUp() override {
        x3dModuleFinalize();
        NodeCensus::alive = 0;
        nodesManager().registerClasses({nodeClassOf<TTestGroupNode>(), nodeClassOf<TTestLeafNode>()});
    }
    void TearDown() override {
        x3dModuleFinalize();
        moduleFinalize();
        EXPECT_EQ(NodeCensus::alive, 0) << "test nodes left alive";
    }
};

}  // namespace x3dtest
