// Node graphs: references and lifetime, cycles, enumeration and search, replacement, deep copy,
// node-valued fields read and written in both encodings, and the node registry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "x3dTestSupport.h"

using namespace vorx;
using namespace x3dtest;

namespace {

class X3DNodes : public X3DNodesTest {};

// A VRML 1.0 class of the same type name as TTestLeafNode.
class TOldLeaf : public TTestLeafNode {
    X3D_NODE_CLASS(TOldLeaf)
public:
    using TTestLeafNode::TTestLeafNode;
    static bool classForVrmlVersion(const TX3DVersion& v) { return v.major < 2; }
};

TTestGroupNode* group(const std::string& name = "") { return new TTestGroupNode(name, ""); }
TTestLeafNode* leaf(const std::string& name = "") { return new TTestLeafNode(name, ""); }

}  // namespace

TEST_F(X3DNodes, NodesLiveWhileAFieldOrParentHoldsThem) {
    std::unique_ptr<TTestGroupNode> root(group());
    TTestLeafNode* a = leaf();
    root->children->add(a);
    root->children->add(a);
    EXPECT_EQ(a->parentFieldsCount(), 2);
    root->children->deleteItem(0);
    EXPECT_EQ(NodeCensus::alive, 2);
    EXPECT_EQ(a->parentFieldsCount(), 1);
    root->children->deleteItem(0);
    EXPECT_EQ(NodeCensus::alive, 1);

    // Setting the value held already changes nothing; replacing the only holder frees the node.
    TTestLeafNode* b = leaf();
    root->child->setValue(b);
    root->child->setValue(b);
    EXPECT_EQ(b->parentFieldsCount(), 1);
    root->child->setValue(leaf());
    EXPECT_EQ(NodeCensus::alive, 2);

    // setCount(0) frees the items nothing else holds.
    TTestLeafNode* shared = leaf();
    root->child->setValue(shared);
    root->children->add(shared);
    root->children->add(leaf());
    root->children->setCount(0);
    EXPECT_EQ(NodeCensus::alive, 2);
    EXPECT_EQ(shared->parentFieldsCount(), 1);

    // Freeing a node leaves its children that others hold alive with one parent field fewer.
    TTestGroupNode* inner = group();
    inner->children->add(shared);
    root->children->add(inner);
    EXPECT_EQ(shared->parentFieldsCount(), 2);
    root->children->clearItems();
    EXPECT_EQ(shared->parentFieldsCount(), 1);
    EXPECT_EQ(NodeCensus::alive, 2);
}

TEST_F(X3DNodes, ANewValueHangingBelowTheOldOneSurvivesTheReplacement) {
    std::unique_ptr<TTestGroupNode> root(group());
    TTestGroupNode* outer = group();
    TTestLeafNode* inner = leaf();
    outer->child->setValue(inner);
    root->child->setValue(outer);
    // inner is held only through outer, which the replacement frees.
    root->child->setValue(inner);
    EXPECT_EQ(root->child->value(), inner);
    EXPECT_EQ(inner->parentFieldsCount(), 1);
    EXPECT_EQ(NodeCensus::alive, 2);
    TTestGroupNode* outer2 = group();
    TTestLeafNode* inner2 = leaf();
    outer2->children->add(inner2);
    root->children->add(outer2);
    root->children->replace(0, inner2);
    EXPECT_EQ(root->children->item(0), inner2);
    EXPECT_EQ(NodeCensus::alive, 3);
}

TEST_F(X3DNodes, CyclesThroughSFNodeFieldsAreFreedOnceAndEndEveryWalk) {
    // root -> a; a.child -> b; b.child -> a
    auto makeCycle = [](TTestGroupNode* root) {
        TTestGroupNode* a = group("A");
        TTestGroupNode* b = group("B");
        root->children->add(a);
        a->child->setValue(b);
        b->child->setValue(a);
        return a;
    };
    TTestGroupNode* root = group("R");
    TTestGroupNode* a = makeCycle(root);
    std::vector<std::string> seen;
    root->enumerateNodes([&](TX3DNode* n) { seen.push_back(n->name); }, false);
    EXPECT_EQ(seen, (std::vector<std::string>{"R", "A", "B"}));
    EXPECT_EQ(root->findNode(nodeClassOf<TTestGroupNode>(), "C", false), nullptr);
    int visits = 0;
    root->traverse(nodeClassOf<TX3DNode>(),
                   [&](TX3DNode*, TTraverseStateStack&, TTraversalParentLink*, bool&) -> void* {
                       ++visits;
                       return nullptr;
                   });
    EXPECT_EQ(visits, 1);  // SFNode children are not active in the base class
    // A deep copy keeps the cycle.
    TX3DNode* copy = root->deepCopy();
    auto* copyA = static_cast<TTestGroupNode*>(static_cast<TTestGroupNode*>(copy)->children->item(0));
    auto* copyB = static_cast<TTestGroupNode*>(copyA->child->value());
    EXPECT_NE(copyA, a);
    EXPECT_EQ(copyB->child->value(), copyA);
    EXPECT_EQ(NodeCensus::alive, 6);
    // The holder frees the top: the cycle below goes with it.
    delete copy;
    EXPECT_EQ(NodeCensus::alive, 3);
    delete root;
    EXPECT_EQ(NodeCensus::alive, 0);

    // A holder that frees a node of the cycle itself.
    std::unique_ptr<TTestGroupNode> keep(group());
    TTestGroupNode* c = group("C");
    TTestGroupNode* d = group("D");
    c->child->setValue(d);
    d->child->setValue(c);
    delete c;
    EXPECT_EQ(NodeCensus::alive, 1);
    // A self-reference, and a node shared by a cycle and a living graph.
    TTestGroupNode* self = group();
    self->child->setValue(self);
    TTestLeafNode* sharedLeaf = leaf();
    self->children->add(sharedLeaf);
    keep->children->add(sharedLeaf);
    TTestGroupNode* holder = group();
    holder->children->add(self);
    delete holder;
    EXPECT_EQ(NodeCensus::alive, 2);
    EXPECT_EQ(sharedLeaf->parentFieldsCount(), 1);
}

TEST_F(X3DNodes, SearchFindsNodesByClassAndExactName) {
    std::unique_ptr<TTestGroupNode> root(group("root"));
    TTestLeafNode* unnamed = leaf();
    TTestLeafNode* named = leaf("L");
    root->children->add(named);
    root->child->setValue(unnamed);
    EXPECT_EQ(root->findNode(nodeClassOf<TTestLeafNode>(), "", false), unnamed);
    EXPECT_EQ(root->findNode(nodeClassOf<TTestLeafNode>(), "L", false), named);
    EXPECT_EQ(root->findNode(nodeClassOf<TTestLeafNode>(), "l", false), nullptr);
    EXPECT_EQ(root->findNode(nodeClassOf<TTestLeafNode>(), false), unnamed);
    EXPECT_TRUE(root->isNodePresent(named, false));
    EXPECT_FALSE(root->isNodePresent(named, true));  // only VRML 1.0 children are active in the base
    EXPECT_EQ(root->children->items().findName(""), nullptr);
    int leaves = 0;
    root->enumerateNodes(
        nodeClassOf<TTestLeafNode>(), [&](TX3DNode*) { ++leaves; }, false);
    EXPECT_EQ(leaves, 2);
}

TEST_F(X3DNodes, ReplacingChildrenCountsAndNeverSkipsAChild) {
    std::unique_ptr<TTestGroupNode> root(group());
    for (int i = 0; i < 3; ++i) root->vrml1ChildAdd(leaf());
    root->children->add(leaf("x"));
    root->children->add(leaf("y"));
    const int32_t replaced = root->enumerateReplaceChildren([](TX3DNode*, TX3DNode*& child) {
        if (child->vrml1ParentsCount() > 0)
            child = nullptr;  // every VRML 1.0 child goes
        else if (child->name == "y")
            child = new TTestLeafNode("z", "");  // y becomes z
    });
    EXPECT_EQ(replaced, 4);
    EXPECT_EQ(root->vrml1ChildrenCount(), 0);
    EXPECT_EQ(root->children->item(1)->name, "z");
    EXPECT_EQ(NodeCensus::alive, 3);
}

TEST_F(X3DNodes, DeepCopyKeepsSharedNodesShared) {
    std::unique_ptr<TTestGroupNode> root(group("G"));
    TTestLeafNode* a = leaf("A");
    a->radius->setValue(7);
    root->children->add(a);
    root->children->add(a);
    root->child->setValue(a);
    root->size->setValue(3);
    root->size->addIsClauseName("outerSize");
    root->vrml1ChildAdd(a);
    std::unique_ptr<TTestGroupNode> copy(static_cast<TTestGroupNode*>(root->deepCopy()));
    TX3DNode* copyA = copy->children->item(0);
    EXPECT_NE(copyA, a);
    EXPECT_EQ(copy->children->item(1), copyA);
    EXPECT_EQ(copy->child->value(), copyA);
    EXPECT_EQ(copy->vrml1Child(0), copyA);
    EXPECT_EQ(copyA->name, "A");
    EXPECT_EQ(static_cast<TTestLeafNode*>(copyA)->radius->value(), 7);
    EXPECT_EQ(copy->size->value(), 3);
    EXPECT_EQ(copy->size->isClauseName(0), "outerSize");
    EXPECT_EQ(copyA->parentFieldsCount(), 3);
    EXPECT_EQ(a->parentFieldsCount(), 3);
    EXPECT_EQ(NodeCensus::alive, 4);
}

TEST_F(X3DNodes, ReferenceErrorsAreRefused) {
    std::unique_ptr<TTestLeafNode> l(leaf());
    std::unique_ptr<TTestLeafNode> other(leaf());
    try {
        l->vrml1ChildAdd(other.get());
        FAIL();
    } catch (const ECheckFailed& e) {
        EXPECT_EQ(e.message(), "TestLeaf don't allow childnode TestLeaf");
    }
    EXPECT_EQ(other->vrml1ParentsCount(), 0);
    TSFFloat f(nullptr, false, "f");
    try {
        l->removeParentField(&f);
        FAIL();
    } catch (const ECheckFailed& e) {
        EXPECT_EQ(e.message(), "ParentField missing");
    }
    try {
        l->prototype(2);
        FAIL();
    } catch (const ERangeError& e) {
        EXPECT_EQ(e.message(), "Prototypes nil, invalid index 2");
    }
    EXPECT_EQ(l->routesCount(), 0);
}

TEST_F(X3DNodes, PrototypeResultsReportTheirSourceAmongTheirChildren) {
    std::unique_ptr<TTestGroupNode> expanded(group());
    TTestLeafNode* source = leaf("instance");
    expanded->prototypeInstance = true;
    expanded->setPrototypeInstanceSourceNode(source);
    std::vector<TX3DNode*> children;
    expanded->directEnumerateAll([&](TX3DNode*, TX3DNode* child) -> void* {
        children.push_back(child);
        return nullptr;
    });
    EXPECT_EQ(children, std::vector<TX3DNode*>{source});
}

TEST_F(X3DNodes, WeakFieldsDoNotKeepTheirNodes) {
    Warnings warnings;
    std::unique_ptr<TTestGroupNode> root(group());
    TSFNode* weak = new TSFNode(root.get(), false, "watched");
    weak->setWeakLink(true);
    root->addField(weak);
    TTestLeafNode* l = leaf();
    root->children->add(l);
    weak->setValue(l);
    EXPECT_EQ(l->parentFieldsCount(), 1);
    EXPECT_THROW(weak->setWeakLink(false), EInternalError);
    root->children->clearItems();
    EXPECT_EQ(weak->value(), nullptr);
    // A node read into a weak field that nothing else holds cannot live.
    TX3DReaderNames reader("", x3d32);
    auto lexer = TX3DLexer::createForPartialString("TestLeaf { }", x3d32);
    weak->parseValue(*lexer, reader);
    EXPECT_EQ(weak->value(), nullptr);
    EXPECT_TRUE(warnings.has("Value nil in field TestGroup.watched"));
    EXPECT_EQ(NodeCensus::alive, 1);
}

TEST_F(X3DNodes, DefaultNodesAreHeldLikeValuesAndGoWithTheirField) {
    std::unique_ptr<TTestGroupNode> root(group());
    EXPECT_EQ(root->child->ownerNode(), root.get());
    TSFNode* single = new TSFNode(root.get(), false, "single");
    TMFNode* many = new TMFNode(root.get(), false, "many");
    root->addField(single);
    root->addField(many);
    EXPECT_EQ(single->ownerNode(), nullptr);
    EXPECT_EQ(many->defaultItems().count(), 0);

    TTestLeafNode* a = leaf("a");
    TTestLeafNode* b = leaf("b");
    single->setDefaultValue(a);
    TX3DNodeList defaults;
    defaults.add(a);
    defaults.add(b);
    many->assignDefaultItems(defaults);
    EXPECT_EQ(a->parentFieldsCount(), 2);
    EXPECT_EQ(b->parentFieldsCount(), 1);
    single->setValue(a);

    // A copy holds the defaults too; clearing the originals' defaults keeps the nodes alive.
    std::unique_ptr<TTestGroupNode> other(group());
    TSFNode* singleCopy = new TSFNode(other.get(), false, "single");
    TMFNode* manyCopy = new TMFNode(other.get(), false, "many");
    other->addField(singleCopy);
    other->addField(manyCopy);
    singleCopy->assign(*single);
    manyCopy->assign(*many);
    EXPECT_EQ(singleCopy->defaultValue(), a);
    EXPECT_TRUE(manyCopy->defaultItems().equals(defaults));
    single->setDefaultValue(nullptr);
    many->clearDefaultItems();
    EXPECT_EQ(many->defaultItems().count(), 0);
    EXPECT_EQ(NodeCensus::alive, 4);
    EXPECT_EQ(a->parentFieldsCount(), 4);
    EXPECT_EQ(b->parentFieldsCount(), 1);

    // The nodes go with the last field that holds them, a default or a value.
    other.reset();
    EXPECT_EQ(NodeCensus::alive, 2);
    single->setValue(nullptr);
    EXPECT_EQ(NodeCensus::alive, 1);
}

TEST_F(X3DNodes, ClassicNodeValuesWithDefAndUse) {
    Warnings warnings;
    TX3DReaderNames reader("file:///m/", x3d32);
    std::unique_ptr<TX3DNode> root(readClassicNode(
        "DEF G TestGroup { size 2 children [ DEF A TestLeaf { radius 3 } USE A ] child USE A title \"t\" }", reader));
    auto* g = static_cast<TTestGroupNode*>(root.get());
    ASSERT_EQ(g->children->count(), 2);
    EXPECT_EQ(g->children->item(0), g->children->item(1));
    EXPECT_EQ(g->child->value(), g->children->item(0));
    EXPECT_EQ(g->size->value(), 2);
    EXPECT_EQ(g->size->positionInParent, 0);
    EXPECT_EQ(g->title->positionInParent, 3);
    EXPECT_EQ(g->baseUrl, "file:///m/");
    EXPECT_TRUE(warnings.list.empty());

    // A USE inside the node's own definition: a warning in an SFNode, an error in an MFNode.
    std::unique_ptr<TX3DNode> recursive(readClassicNode("DEF R TestGroup { child USE R }", reader));
    EXPECT_EQ(static_cast<TTestGroupNode*>(recursive.get())->child->value(), nullptr);
    EXPECT_TRUE(warnings.has("USE clause in R: recursive"));
    try {
        readClassicNode("DEF S TestGroup { children [ USE S ] }", reader);
        FAIL();
    } catch (const EX3DParserError& e) {
        EXPECT_EQ(e.message(), "Error: at line 1, col 35: USE clause in S: recursive");
    }
    EXPECT_THROW(readClassicNode("TestGroup { children USE Nowhere }", reader), EX3DParserError);
    EXPECT_THROW(readClassicNode("TestGroup { radius 2 }", reader), EX3DParserError);
    EXPECT_EQ(NodeCensus::alive, 3);
}

TEST_F(X3DNodes, UnknownNodesKeepTheirTypeAndName) {
    Warnings warnings;
    TX3DReaderNames reader("", vrml97);
    std::unique_ptr<TX3DNode> root(readClassicNode("TestGroup { children [ DEF F Foo { a [ 1 { } ] b 2 } ] }", reader));
    TX3DNode* foo = static_cast<TTestGroupNode*>(root.get())->children->item(0);
    EXPECT_EQ(foo->typeName(), "Foo");
    EXPECT_TRUE(warnings.has("UnknownNode: type Foo; name F"));
    EXPECT_EQ(writeNode(*foo, xeClassic, vrml97), "DEF F Foo {\r\n}\r\n");
    EXPECT_THROW(readClassicNode("Foo { [ ", reader), EX3DParserError);
}

TEST_F(X3DNodes, NodesAreWrittenWithDefAndUseInBothEncodings) {
    std::unique_ptr<TTestGroupNode> root(group("G"));
    TTestLeafNode* a = leaf("A");
    root->children->add(a);
    root->children->add(a);
    root->children->add(leaf());
    root->child->setValue(leaf());
    root->size->setValue(2);
    EXPECT_EQ(writeNode(*root, xeClassic),
              "DEF G TestGroup {\r\n"
              "\tchildren [\r\n"
              "\t\tDEF A TestLeaf {\r\n\t\t}\r\n"
              "\t\tUSE A\r\n"
              "\t\tTestLeaf {\r\n\t\t}\r\n"
              "\t]\r\n"
              "\tchild TestLeaf {\r\n\t}\r\n"
              "\tsize 2\r\n"
              "}\r\n");
    EXPECT_EQ(writeNode(*root, xeXML),
              "<TestGroup DEF=\"G\"\r\n"
              "\tsize=\"2\">\r\n"
              "\t<TestLeaf DEF=\"A\" containerField=\"children\" />\r\n"
              "\t<TestLeaf USE=\"A\" containerField=\"children\" />\r\n"
              "\t<TestLeaf containerField=\"children\" />\r\n"
              "\t<TestLeaf />\r\n"
              "</TestGroup>\r\n");
}

TEST_F(X3DNodes, NodeFieldsWithoutValue) {
    // A default of none and a value of none: not written; an unknown default: "NULL".
    std::unique_ptr<TTestGroupNode> root(group());
    EXPECT_EQ(writeField(*root->child, xeClassic), "");
    EXPECT_EQ(writeField(*root->child, xeXML), "");
    TSFNode undefined(nullptr, false, "proxy");
    EXPECT_EQ(writeField(undefined, xeClassic), "proxy NULL\r\n");
    EXPECT_EQ(writeField(undefined, xeXML), "\r\nproxy=\"NULL\"");
    TMFNode list(nullptr, false, "list");
    EXPECT_EQ(writeField(list, xeClassic), "list []\r\n");
}

TEST_F(X3DNodes, XmlNodeValues) {
    Warnings warnings;
    TX3DReaderNames reader("", x3d32);
    std::unique_ptr<TX3DNode> root(
        readXmlNode("<TestGroup DEF='G' size='2' unknownAttr='1'>"
                    "<TestLeaf DEF='A' radius='4'/>"
                    "<TestLeaf USE='A' containerField='children'/>"
                    "<TestLeaf containerField='nope'/>"
                    "<![CDATA[ignored]]></TestGroup>",
                    reader));
    auto* g = static_cast<TTestGroupNode*>(root.get());
    EXPECT_EQ(g->size->value(), 2);
    EXPECT_EQ(g->size->positionInParent, 0);
    ASSERT_EQ(g->children->count(), 1);
    TX3DNode* a = g->children->item(0);
    EXPECT_EQ(a->name, "A");
    EXPECT_EQ(static_cast<TTestLeafNode*>(a)->radius->value(), 4);
    EXPECT_NE(g->child->value(), a);
    EXPECT_EQ(warnings.list,
              (std::vector<std::string>{
                  "X3d|Unknown field unknownAttr in TestGroup",
                  "X3d|nope missing; using defaultContainer",
                  "X3d|PrevValue in SFNode TestGroup(G).child",
                  "X3d|CData disallowed in TestGroup",
              }));
    warnings.clear();

    // Attributes name nodes read before.
    TSFNode sf(nullptr, false, "sf");
    TMFNode mf(nullptr, false, "mf");
    sf.parseXMLAttribute("A", reader);
    EXPECT_EQ(sf.value(), a);
    sf.parseXMLAttribute("NULL", reader);
    EXPECT_EQ(sf.value(), nullptr);
    EXPECT_TRUE(warnings.list.empty());
    mf.parseXMLAttribute("NULL", reader);
    mf.parseXMLAttribute("A", reader);
    EXPECT_EQ(mf.count(), 1);
    EXPECT_EQ(warnings.list, std::vector<std::string>{"X3d|MFNode: Invalid value ignored: NULL"});
    warnings.clear();
    reader.nodeNames.bind(g, false, "G");
    sf.parseXMLAttribute("G", reader);
    EXPECT_EQ(warnings.list, std::vector<std::string>{"X3d|SFNode: Backref ignored: G"});
    warnings.clear();

    // An SFNode element with two node children keeps the first.
    TXMLDocument doc = readXMLDocument("<f><TestLeaf DEF='B'/><TestGroup/></f>");
    sf.parseXMLElement(documentElement(doc.get()), reader);
    EXPECT_EQ(sf.value()->name, "B");
    EXPECT_EQ(warnings.list, std::vector<std::string>{"X3d|SFNode sf contains 2nd child TestGroup"});
    mf.setCount(0);
    sf.setValue(nullptr);
    EXPECT_EQ(NodeCensus::alive, 3);
}

// Enough names that the tables grow, and enough destroyed nodes that their names are dropped in
// bulk while the list is in use; the order of binding stays.
TEST_F(X3DNodes, DefNamesForgetDestroyedNodesAndKeepTheirOrder) {
    TX3DNodeNames names(true);
    std::vector<TTestLeafNode*> nodes;
    std::vector<std::pair<std::string, int>> expected;  // name, node index
    for (int i = 0; i < 300; ++i) {
        nodes.push_back(leaf());
        names.bind(nodes.back(), false, "N" + std::to_string(i));
        expected.emplace_back("N" + std::to_string(i), i);
    }
    names.bind(nodes[1], true, "Also1");
    expected.emplace_back("Also1", 1);
    names.bind(nodes[3], true, "N2");
    expected[2].second = 3;
    names.bind(nodes[4], true, "");
    bool finished = false;
    EXPECT_EQ(names.find("N2", finished), nodes[3]);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(names.isBound(nodes[2]));
    EXPECT_TRUE(names.isBound(nodes[3]));
    EXPECT_EQ(names.count(), 301);

    for (int i = 0; i < 300; ++i)
        if (i % 3 != 0) nodes[size_t(i)]->freeIfUnused();
    std::erase_if(expected, [](const auto& e) { return e.second % 3 != 0; });
    EXPECT_EQ(names.find("N4", finished), nullptr);
    EXPECT_EQ(names.find("Also1", finished), nullptr);
    names.bind(nodes[0], true, "Later");
    expected.emplace_back("Later", 0);
    ASSERT_EQ(names.count(), int32_t(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(names.itemName(int32_t(i)), expected[i].first);
        EXPECT_EQ(names.itemNode(int32_t(i)), nodes[size_t(expected[i].second)]);
        EXPECT_EQ(names.find(expected[i].first, finished), nodes[size_t(expected[i].second)]);
    }
    EXPECT_TRUE(names.isBound(nodes[3]));
    for (int i = 0; i < 300; i += 3) nodes[size_t(i)]->freeIfUnused();
    EXPECT_EQ(names.count(), 0);
    EXPECT_EQ(names.find("Later", finished), nullptr);
}

// A name keeps the text it was bound with when its node is renamed since; nodes destroyed before
// anything asked whether a node is bound leave the list all the same, and a name bound anew to
// another node stays.
TEST_F(X3DNodes, DefNamesKeepTheirTextAndForgetNodesDestroyedFirst) {
    TX3DNodeNames names(true);
    TTestLeafNode* a = leaf("A");
    TTestLeafNode* b = leaf("B");
    TTestLeafNode* c = leaf();
    names.bind(a, false);
    names.bind(b, true);
    names.bind(c, true, "C");
    names.bind(c, true, "A");
    b->name = "Other";
    EXPECT_EQ(b->name, "Other");
    c->name = "";
    EXPECT_TRUE(c->name.empty());
    a->freeIfUnused();
    bool finished = false;
    EXPECT_EQ(names.find("A", finished), c);
    c->freeIfUnused();
    EXPECT_EQ(names.find("A", finished), nullptr);
    EXPECT_EQ(names.find("C", finished), nullptr);
    EXPECT_EQ(names.find("B", finished), b);
    EXPECT_EQ(names.find("Other", finished), nullptr);
    ASSERT_EQ(names.count(), 1);
    EXPECT_EQ(names.itemName(0), "B");
    EXPECT_TRUE(names.isBound(b));
    b->freeIfUnused();
    EXPECT_EQ(names.count(), 0);
}

TEST_F(X3DNodes, TheRegistryChoosesByNameAndVersion) {
    TNodesManager registry;
    registry.registerClasses({nodeClassOf<TOldLeaf>(), nodeClassOf<TTestLeafNode>()});
    EXPECT_EQ(registry.nodeTypeNameToClass("TestLeaf", vrml1), nodeClassOf<TOldLeaf>());
    EXPECT_EQ(registry.nodeTypeNameToClass("TestLeaf", x3d32), nodeClassOf<TTestLeafNode>());
    EXPECT_EQ(registry.nodeTypeNameToClass("testleaf", x3d32), nullptr);
    EXPECT_THROW(registry.registerClass(nodeClassOf<TTestLeafNode>()), ENodesManagerError);
    try {
        registry.registerClass(nodeClassOf<TX3DNode>());
        FAIL();
    } catch (const ENodesManagerError& e) {
        EXPECT_EQ(e.message(), "TX3DNode: X3dType unknown");
    }
    const float keys[] = {0, 0.5f, 1};
    float t = -1;
    EXPECT_EQ(keyRange(keys, 0.75f, t), 2);
    EXPECT_EQ(t, 0.5f);
    EXPECT_EQ(keyRange(keys, 0, t), 0);
    EXPECT_EQ(keyRange(keys, 1, t), 3);
}
