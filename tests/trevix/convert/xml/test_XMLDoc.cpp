// The XML document layer: loading and its failures, the declaration, 8-bit saving, nodes, node
// lists, namespaces, change events and the safety of loading.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "trevix/convert/xml/XMLDoc.h"
#include "trevix/foundation/vxStream.h"
#include "xmlTestSupport.h"

namespace trevix {
namespace {

using xmltest::failureOf;
using xmltest::fixture;
using xmltest::u16;

// A document of its own (counted), active over the markup.
TIntfPtr<IXMLDocument> documentOf(const DOMString& markup) {
    TIntfPtr<IXMLDocument> doc(static_cast<IXMLDocument*>(new TXMLDocument(static_cast<TObject*>(nullptr))));
    doc->LoadFromXML(markup);
    return doc;
}

std::string text(const TXMLVariant& v) { return v.isNull() ? "(null)" : domToUtf8(v.toText()); }

// The tree as the layer shows it: kind, name, value and attributes of every node, depth first.
void walk(const TIntfPtr<IXMLNode>& node, int depth, std::string& out) {
    out += std::string(static_cast<size_t>(depth) * 2, ' ') + std::to_string(node->NodeType()) + " " +
           domToUtf8(node->NodeName());
    const DOMNodeType kind = node->NodeType();
    if (kind == TEXT_NODE || kind == CDATA_SECTION_NODE || kind == COMMENT_NODE || kind == PROCESSING_INSTRUCTION_NODE)
        out += " = [" + text(node->NodeValue()) + "]";
    if (kind == ELEMENT_NODE) {
        const TIntfPtr<IXMLNodeList> attrs = node->AttributeNodes();
        for (int32_t i = 0; i < attrs->Count(); ++i)
            out += " " + domToUtf8(attrs->Get(i)->NodeName()) + "{" + domToUtf8(attrs->Get(i)->NamespaceURI()) +
                   "}=\"" + text(attrs->Get(i)->NodeValue()) + "\"";
        out += " ns=" + domToUtf8(node->NamespaceURI());
    }
    out += "\n";
    if (kind == ELEMENT_NODE || kind == DOCUMENT_NODE) {
        const TIntfPtr<IXMLNodeList> children = node->ChildNodes();
        for (int32_t i = 0; i < children->Count(); ++i) walk(children->Get(i), depth + 1, out);
    }
}

std::string walkOf(const TIntfPtr<IXMLDocument>& doc) {
    std::string out;
    walk(doc->DocumentNode(), 0, out);
    return out;
}

TEST(XmlDocument, LoadingAFileActivatesTheDocument) {
    const TIntfPtr<IXMLDocument> doc = LoadXMLDocument(u16(fixture("roundtrip.xml")));
    EXPECT_TRUE(doc->Active());
    EXPECT_EQ(doc->DocumentElement()->NodeName(), u"svg");
    EXPECT_EQ(doc->Version(), u"1.0");
    EXPECT_EQ(doc->Encoding(), u"UTF-8");
    EXPECT_FALSE(doc->Modified());
}

TEST(XmlDocument, AMalformedFileRaisesAParseErrorEndingInItsSourceLine) {
    try {
        LoadXMLDocument(u16(fixture("malformed.xml")));
        FAIL() << "loaded";
    } catch (const EDOMParseError& e) {
        const std::string message = e.what();
        EXPECT_NE(e.ErrorCode(), 0);
        EXPECT_NE(message.find("\r\nLine: 3\r\n"), std::string::npos) << message;
        EXPECT_TRUE(message.ends_with("\r\n  <a>text</b>")) << message;
    }
    // The source line is cut at 40 characters.
    const std::string longLine = "<r>" + std::string(60, 'x') + "</q>";
    try {
        documentOf(u16(longLine));
        FAIL() << "loaded";
    } catch (const EDOMParseError& e) {
        EXPECT_TRUE(std::string(e.what()).ends_with("\r\n" + longLine.substr(0, 40))) << e.what();
    }
}

TEST(XmlDocument, AWrongDeclarationOfThePrefixXmlCarriesItsOwnCode) {
    try {
        LoadXMLDocument(u16(fixture("wrong-xml-prefix.svg")));
        FAIL() << "loaded";
    } catch (const EDOMParseError& e) {
        EXPECT_EQ(static_cast<uint32_t>(e.ErrorCode()), 0xC00CE568u);
    }
    EXPECT_TRUE(LoadXMLDocument(u16(fixture("right-xml-prefix.svg")))->Active());
}

TEST(XmlDocument, FailuresOfAnInactiveDocument) {
    TIntfPtr<IXMLDocument> doc(static_cast<IXMLDocument*>(new TXMLDocument(static_cast<TObject*>(nullptr))));
    EXPECT_EQ(failureOf([&] { doc->DocumentNode(); }), "No active doc");
    EXPECT_EQ(failureOf([&] { doc->Version(); }), "No active doc");
    EXPECT_EQ(failureOf([&] { doc->CreateNode(u"x"); }), "No active doc");
    EXPECT_EQ(failureOf([&] { doc->LoadFromFile(); }), "FileName missing");
    EXPECT_FALSE(doc->Active());
    std::string bytes = "unchanged";
    doc->SaveToXML(bytes);
    EXPECT_EQ(bytes, "");  // an inactive document is empty
    EXPECT_EQ(failureOf([&] { documentOf(u"<r/>")->Refresh(); }), "Refresh needs source");
}

TEST(XmlDocument, Utf16TextsLoadWhateverEncodingTheirDeclarationNames) {
    const struct {
        DOMString markup;
        DOMString encoding;  // as the declaration reads after loading
    } cases[] = {
        {u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\u00E9\u20AC</r>", u""},
        {u"<?xml version=\"1.0\" encoding = 'windows-1252' standalone=\"yes\"?><r>\u00E9\u20AC</r>", u""},
        {u"<?xml version=\"1.0\" encoding=\"utf-16\"?><r>\u00E9\u20AC</r>", u"utf-16"},
        {u"\uFEFF<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>\u00E9\u20AC</r>", u""},
        {u"\uFEFF<r>\u00E9\u20AC</r>", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(domToUtf8(c.markup));
        const TIntfPtr<IXMLDocument> doc = documentOf(c.markup);
        EXPECT_EQ(doc->DocumentElement()->Text(), u"\u00E9\u20AC");
        EXPECT_EQ(doc->Encoding(), c.encoding);
    }
    // Only the declaration loses its encoding: an attribute of that name stays.
    const TIntfPtr<IXMLDocument> doc = documentOf(u"<root encoding=\"ascii\"/>");
    EXPECT_EQ(text(doc->DocumentElement()->Attributes(u"encoding")), "ascii");
}

TEST(XmlDocument, TheDeclarationIsWrittenInItsOrder) {
    const TIntfPtr<IXMLDocument> doc = documentOf(u"<r/>");
    EXPECT_EQ(doc->Version(), u"");
    doc->SetEncoding(u"UTF-8");
    const TIntfPtr<IXMLNode> decl = doc->ChildNodes()->Get(0);
    EXPECT_EQ(decl->NodeType(), PROCESSING_INSTRUCTION_NODE);
    EXPECT_EQ(decl->NodeName(), u"xml");
    EXPECT_EQ(text(decl->NodeValue()), "version=\"1.0\" encoding=\"UTF-8\"");

    const TIntfPtr<IXMLDocument> utf16 = documentOf(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r/>");
    utf16->SetStandAlone(u"yes");
    EXPECT_EQ(text(utf16->ChildNodes()->Get(0)->NodeValue()), "version=\"1.0\" encoding=\"UTF-16\" standalone=\"yes\"");
    EXPECT_EQ(utf16->StandAlone(), u"yes");
    EXPECT_EQ(utf16->ChildNodes()->Count(), 2);
}

TEST(XmlDocument, EightBitSavingGivesUtf8WithItsDeclaration) {
    const TIntfPtr<IXMLDocument> doc = documentOf(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r>\u00E9</r>");
    TMemoryStream stream;
    doc->SaveToStream(stream);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.memory()), 2), "\xFF\xFE");
    std::string bytes;
    doc->SaveToXML(bytes);
    EXPECT_TRUE(bytes.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << bytes;
    EXPECT_NE(bytes.find("<r>\xC3\xA9</r>"), std::string::npos) << bytes;

    // An 8-bit document keeps its bytes.
    const TIntfPtr<IXMLDocument> latin = documentOf(u"<?xml version=\"1.0\"?><r/>");
    latin->SetEncoding(u"ISO-8859-1");
    latin->DocumentElement()->SetText(u"\u00E9");
    latin->SaveToXML(bytes);
    EXPECT_EQ(bytes, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<r>\xE9</r>\n");

    // Loaded back as 8-bit text.
    const TIntfPtr<IXMLDocument> back(static_cast<IXMLDocument*>(new TXMLDocument(static_cast<TObject*>(nullptr))));
    back->LoadFromXML(bytes);
    EXPECT_EQ(back->DocumentElement()->Text(), u"\u00E9");
}

TEST(XmlDocument, ALoadedSavedAndReloadedFileWalksToTheSameTree) {
    xmltest::TscratchDir dir;
    const TIntfPtr<IXMLDocument> doc = LoadXMLDocument(u16(fixture("roundtrip.xml")));
    const std::string first = walkOf(doc);
    for (const char* part : {"10 svg", "7 xml-stylesheet = [href=\"style.css\" type=\"text/css\"]",
                             "8 #comment = [ a comment before the root ]", "3 #text = [Trevix drawing]",
                             "4 #cdata-section = [ rect { fill: red } /* < & > */ ]", "7 app = [keep this]",
                             "3 #text = [  two  spaces  ]", "xml:id{http://www.w3.org/XML/1998/namespace}=\"l1\"",
                             "xlink:href{http://www.w3.org/1999/xlink}=\"#layer1\"", "1 ns:extra",
                             "ns:flag{urn:example:extra}=\"yes\"", "3 #text = [caf\xC3\xA9 & <tea>]"})
        EXPECT_NE(first.find(part), std::string::npos) << part << "\n" << first;

    doc->SaveToFile(u16(dir.file("saved.xml")));
    const std::string second = walkOf(LoadXMLDocument(u16(dir.file("saved.xml"))));
    EXPECT_EQ(first, second);

    // Through an 8-bit text and the document's own lines as well.
    std::string bytes;
    doc->SaveToXML(bytes);
    TIntfPtr<IXMLDocument> lines(static_cast<IXMLDocument*>(new TXMLDocument(static_cast<TObject*>(nullptr))));
    lines->XML().setText(bytes);
    lines->SetActive(true);
    EXPECT_EQ(walkOf(lines), first);
}

TEST(XmlDocument, FileNameAndLinesDecideWhereTheDocumentComesFrom) {
    xmltest::TscratchDir dir;
    xmltest::writeFile(dir.file("a.xml"), "<a/>");
    TXMLDocument owned(static_cast<TObject*>(&owned));
    owned.SetFileName(u16(dir.file("a.xml")));
    owned.SetActive(true);
    owned.SetFileName(u16(dir.file("a.xml")));
    EXPECT_TRUE(owned.Active());
    owned.SetFileName(u16(dir.file("b.xml")));
    EXPECT_FALSE(owned.Active());

    owned.LoadFromFile(u16(dir.file("a.xml")));
    EXPECT_EQ(owned.XML().text(), "<a/>\r\n");  // the lines mirror the document
    owned.XML().setText("<b/>");  // a change of the lines deactivates and forgets the file
    EXPECT_FALSE(owned.Active());
    EXPECT_EQ(owned.FileName(), u"");
    owned.SetActive(true);
    EXPECT_EQ(owned.DocumentElement()->NodeName(), u"b");
    EXPECT_TRUE(owned.IsXMLStored());
    owned.DocumentElement()->SetAttribute(u"k", u"v");
    EXPECT_TRUE(owned.Modified());
    EXPECT_EQ(owned.XML().text(), "<b k=\"v\"/>\r\n");
    owned.Refresh();  // reloads from the lines
    EXPECT_EQ(text(owned.DocumentElement()->Attributes(u"k")), "v");
}

TEST(XmlDocument, NodeListsFindCreateOrRefuse) {
    const TIntfPtr<IXMLDocument> doc = documentOf(u"<r><a/><c/><d/></r>");
    const TIntfPtr<IXMLNode> root = doc->DocumentElement();
    const TIntfPtr<IXMLNodeList> children = root->ChildNodes();
    EXPECT_EQ(children->Nodes(0), children->First());
    EXPECT_EQ(children->Nodes(u"c")->NodeName(), u"c");

    const TIntfPtr<IXMLNode> b = children->Nodes(u"b");  // made on demand, in the DOM as well
    EXPECT_EQ(b->NodeName(), u"b");
    EXPECT_EQ(children->Count(), 4);
    EXPECT_EQ(root->DOMNode()->get_childNodes()->get_length(), 4);
    EXPECT_EQ(root->AttributeNodes()->Nodes(u"k")->NodeType(), ATTRIBUTE_NODE);
    EXPECT_EQ(text(root->Attributes(u"k")), "");

    EXPECT_EQ(failureOf([&] { children->Nodes(99); }), "List index (99) out of bounds");
    // A name that no element may have is refused, not written.
    EXPECT_EQ(failureOf([&] { children->Nodes(u"1x"); }), "DOM: Invalid name: \"1x\"");

    doc->SetOptions(doc->Options() & ~bitOf(doNodeAutoCreate));
    EXPECT_EQ(failureOf([&] { children->Nodes(u"e"); }), "Node missing: \"e\"");
    // Numbers that are not integers name nodes.
    EXPECT_EQ(failureOf([&] { children->Nodes(1.0); }), "Node missing: \"1\"");
    EXPECT_EQ(children->Delete(u"c"), 1);
    EXPECT_EQ(children->Delete(u"zz"), -1);
    EXPECT_EQ(domToUtf8(root->XML()), "<r k=\"\"><a/><d/><b/></r>");
}

TEST(XmlDocument, AttributesAndTexts) {
    const TIntfPtr<IXMLDocument> doc =
        documentOf(u"<r><e/><mixed>t<i/></mixed><cd><![CDATA[raw]]></cd><t>v</t></r>");
    const TIntfPtr<IXMLNodeList> children = doc->DocumentElement()->ChildNodes();
    const TIntfPtr<IXMLNode> e = children->Get(0);

    EXPECT_TRUE(e->Attributes(u"x").isNull());
    doc->SetOptions(doc->Options() & ~bitOf(doAttrNull));
    EXPECT_EQ(text(e->Attributes(u"x")), "");

    EXPECT_TRUE(e->NodeValue().isNull());  // and it now holds an empty text
    EXPECT_EQ(e->DOMNode()->get_childNodes()->get_length(), 1);
    EXPECT_EQ(e->Text(), u"");

    EXPECT_EQ(failureOf([&] { children->Get(1)->Text(); }), "\"mixed\": need single text node");
    EXPECT_EQ(children->Get(2)->Text(), u"raw");
    EXPECT_FALSE(children->Get(2)->IsTextElement());
    EXPECT_TRUE(children->Get(3)->IsTextElement());

    children->Get(3)->SetNodeValue(TXMLVariant(int32_t{42}));
    EXPECT_EQ(text(doc->DocumentElement()->ChildValues(u"t")), "42");
    EXPECT_TRUE(doc->DocumentElement()->ChildValues(u"none").isNull());
    e->SetAttribute(u"x", u"1");
    EXPECT_TRUE(e->HasAttribute(u"x"));
    e->SetAttribute(u"x", TXMLVariant::Null());
    EXPECT_FALSE(e->HasAttribute(u"x"));
    EXPECT_EQ(failureOf([&] { children->Get(3)->ChildNodes()->Get(0)->SetAttribute(u"a", u"b"); }),
              "Attributes unsupported");
}

TEST(XmlDocument, ChildrenTakeNamespacesAndPrefixes) {
    const TIntfPtr<IXMLDocument> doc =
        documentOf(u"<svg:svg xmlns:svg='urn:U'><svg:g/></svg:svg>");
    const TIntfPtr<IXMLNode> g = doc->DocumentElement()->ChildNodes()->Get(0);
    const TIntfPtr<IXMLNode> rect = g->AddChild(u"rect");
    EXPECT_EQ(rect->NodeName(), u"svg:rect");
    EXPECT_EQ(rect->NamespaceURI(), u"urn:U");

    const TIntfPtr<IXMLNode> other = g->AddChild(u"rect", u"urn:V", true);
    EXPECT_EQ(other->NodeName(), u"NS1:rect");
    EXPECT_EQ(other->NamespaceURI(), u"urn:V");
    EXPECT_EQ(text(other->Attributes(u"xmlns:NS1")), "urn:V");
    // A prefix declared already is skipped.
    EXPECT_EQ(doc->GeneratePrefix(other), u"NS2");

    const TIntfPtr<IXMLNode> known = g->AddChild(u"circle", u"urn:U");
    EXPECT_EQ(known->NodeName(), u"svg:circle");
    EXPECT_EQ(other->FindNamespaceURI(u"svg:x"), u"urn:U");
    EXPECT_EQ(other->FindNamespaceURI(u"NS1"), u"urn:V");
    EXPECT_EQ(other->FindNamespaceURI(u"none"), u"");
    EXPECT_EQ(other->FindNamespaceDecl(u"URN:U")->NodeName(), u"xmlns:svg");

    known->DeclareNamespace(u"", u"urn:W");
    const TIntfPtr<IXMLNode> decl = known->AttributeNodes()->Get(0);
    EXPECT_EQ(decl->NodeName(), u"xmlns");
    EXPECT_EQ(decl->NamespaceURI(), u"http://www.w3.org/2000/xmlns/");
    other->SetAttributeNS(u"k", u"urn:V", u"v");
    EXPECT_EQ(text(other->GetAttributeNS(u"k", u"urn:V")), "v");
    EXPECT_TRUE(other->HasAttribute(u"NS1:k"));
    other->SetAttributeNS(u"k", u"urn:V", TXMLVariant::Null());
    EXPECT_FALSE(other->HasAttribute(u"NS1:k"));

    std::string bytes;
    doc->SaveToXML(bytes);
    EXPECT_EQ(bytes,
              "<svg:svg xmlns:svg=\"urn:U\"><svg:g><svg:rect/><NS1:rect xmlns:NS1=\"urn:V\"/>"
              "<svg:circle xmlns=\"urn:W\"/></svg:g></svg:svg>\n");
}

TEST(XmlDocument, AutoIndentLaysChildrenOut) {
    const TIntfPtr<IXMLDocument> doc = documentOf(u"<a/>");
    doc->SetOptions(doc->Options() | bitOf(doNodeAutoIndent));
    const TIntfPtr<IXMLNode> a = doc->DocumentElement();
    a->AddChild(u"b");
    a->AddChild(u"c");
    EXPECT_EQ(domToUtf8(a->XML()), "<a>&#13;\n  <b/>&#13;\n  <c/>&#13;\n</a>");
    // An insertion before a text adds no indent.
    a->AddChild(u"d", 1);
    EXPECT_EQ(a->ChildNodes()->Count(), 8);
    EXPECT_EQ(a->ChildNodes()->Get(1)->NodeName(), u"d");
}

TEST(XmlDocument, ChangeEventsAndReadOnlyNodes) {
    const TIntfPtr<IXMLDocument> doc = documentOf(u"<r><t>v</t></r>");
    TXMLDocument* impl = dynamic_cast<TXMLDocument*>(doc.get());
    std::vector<std::string> events;
    impl->BeforeNodeChange = [&](const TIntfPtr<IXMLNode>& n, TNodeChange c) {
        events.push_back("before " + domToUtf8(n->NodeName()) + " " + std::to_string(c));
    };
    impl->AfterNodeChange = [&](const TIntfPtr<IXMLNode>& n, TNodeChange c) {
        events.push_back("after " + domToUtf8(n->NodeName()) + " " + std::to_string(c));
    };
    const TIntfPtr<IXMLNode> t = doc->DocumentElement()->ChildNodes()->Get(0);
    t->SetText(u"w");
    EXPECT_EQ(events, (std::vector<std::string>{"before t 0", "after t 0"}));
    EXPECT_TRUE(doc->Modified());

    events.clear();
    t->SetReadOnly(true);
    EXPECT_EQ(failureOf([&] { t->SetText(u"x"); }), "Node readonly");
    EXPECT_EQ(events, (std::vector<std::string>{"before t 0"}));
    EXPECT_EQ(t->Text(), u"w");
}

TEST(XmlDocument, DomNodesOfEveryKind) {
    const TIntfPtr<IXMLDocument> doc = documentOf(u"<r/>");
    const TIntfPtr<IDOMDocument> dom = doc->DOMDocument();
    EXPECT_FALSE(CreateDOMNode(dom, u"n", NOTATION_NODE, {}));
    EXPECT_EQ(failureOf([&] { doc->CreateNode(u"n", NOTATION_NODE); }), "IDOMNode missing");
    for (DOMNodeType kind : {0, 6, 9, 10})
        EXPECT_EQ(failureOf([&] { CreateDOMNode(dom, u"n", kind, {}); }), "Nodetype invalid");
    EXPECT_EQ(CreateDOMNode(dom, u"p", PROCESSING_INSTRUCTION_NODE, u"d")->get_nodeValue(), u"d");
    EXPECT_EQ(CreateDOMNode(dom, u"x:a", ATTRIBUTE_NODE, u"urn:x")->get_namespaceURI(), u"urn:x");
    EXPECT_EQ(CreateDOMNode(dom, u"c", COMMENT_NODE, {})->get_nodeType(), COMMENT_NODE);
    EXPECT_EQ(CreateDOMNode(dom, u"", DOCUMENT_FRAGMENT_NODE, {})->get_nodeType(), DOCUMENT_FRAGMENT_NODE);
    EXPECT_EQ(failureOf([&] { doc->CreateNode(u"1bad"); }), "DOM: Invalid name: \"1bad\"");

    const TIntfPtr<IXMLNodeInternal> root = intfCast<IXMLNodeInternal>(doc->DocumentElement());
    EXPECT_EQ(failureOf([&] { root->RegisterChildNodes({u"a", u"b"}, {&TXMLNode::classInfo}); }),
              "RegisterChildNodes mismatch");
    EXPECT_TRUE(root->ChildNodeClasses().empty());
}

TEST(XmlDocument, ExtractAttrValueReadsDeclarationTexts) {
    const struct {
        const char* name;
        const char* line;
        const char16_t* result;
    } cases[] = {
        {"encoding", "version=\"1.0\" encoding=\"UTF-8\"", u"UTF-8"},
        {"encoding", "version='1.0' encoding='UTF-8'?>", u"UTF-8"},
        {"encoding", "version=\"1.0\"", u"default"},
        {"version", "version=1.0", u""},
        {"version", "version=\"1.0", u"1."},  // no closing quote: up to the second-to-last character
    };
    for (const auto& c : cases) EXPECT_EQ(ExtractAttrValue(c.name, c.line, u"default"), c.result) << c.line;
}

TEST(XmlDocument, DocumentElementSchemaRefAndBindings) {
    EXPECT_EQ(documentOf(u"<r/><!-- after -->")->DocumentElement()->NodeName(), u"r");
    EXPECT_EQ(documentOf(u"<!DOCTYPE r SYSTEM 'r.dtd'><r/>")->SchemaRef(), u"r.dtd");
    EXPECT_EQ(documentOf(u"<r xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' "
                         u"xsi:schemaLocation='urn:r  r.xsd '/>")
                  ->SchemaRef(),
              u"r.xsd");
    EXPECT_EQ(documentOf(u"<r xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' "
                         u"xsi:noNamespaceSchemaLocation='plain.xsd'/>")
                  ->SchemaRef(),
              u"plain.xsd");

    TIntfPtr<IXMLDocument> doc(static_cast<IXMLDocument*>(new TXMLDocument(static_cast<TObject*>(nullptr))));
    const TIntfPtr<IXMLNode> root = doc->GetDocBinding(u"root", &TXMLNodeCollection::classInfo, u"urn:r");
    EXPECT_TRUE(doc->Active());
    EXPECT_EQ(root->NamespaceURI(), u"urn:r");
    EXPECT_NE(dynamic_cast<TXMLNodeCollection*>(root.get()), nullptr);
}

TEST(XmlDocument, NodesOutliveWhatTheyReferTo) {
    TIntfPtr<IXMLNode> root, inner;
    {
        const TIntfPtr<IXMLDocument> doc = documentOf(u"<r><a><b/></a></r>");
        root = doc->DocumentElement();
        inner = root->ChildNodes()->Get(0)->ChildNodes()->Get(0);
    }
    // The document element keeps its document alive.
    ASSERT_TRUE(root->OwnerDocument());
    EXPECT_EQ(root->OwnerDocument()->DocumentElement(), root);
    // Dropping the cached tree leaves held nodes without a parent rather than with a freed one.
    root->OwnerDocument()->Resync();
    root->Resync();
    EXPECT_FALSE(inner->ParentNode());
    EXPECT_EQ(inner->NodeName(), u"b");
    root.reset();
    // Without the document, a held node has none.
    EXPECT_FALSE(inner->OwnerDocument());
    EXPECT_NO_THROW(inner->SetAttribute(u"k", u"v"));
    EXPECT_TRUE(inner->HasAttribute(u"k"));
}

// Wrappers of a loaded document are made when asked for and may go when nothing holds them; what
// one holds (a state, a DOM node, a list as it was made, a parent held by a child) stays the same.
TEST(XmlDocument, NodesKeepWhatTheyHoldBetweenLookUps) {
    const TIntfPtr<IXMLDocument> doc = documentOf(u"<r><a k='1'><b/></a><c/><e/></r>");
    const TIntfPtr<IXMLNodeList> children = doc->DocumentElement()->ChildNodes();
    TIntfPtr<IXMLNode> a = children->Get(0);
    EXPECT_EQ(children->Get(0), a);
    EXPECT_EQ(children->FindNode(u"c"), children->Get(1));
    EXPECT_EQ(children->IndexOf(u"c"), 1);

    TIntfPtr<IXMLNode> k = a->AttributeNodes()->Get(0);
    const void* kept = k.get();
    k->SetReadOnly(true);
    k.reset();
    EXPECT_EQ(a->AttributeNodes()->Get(0).get(), kept);
    EXPECT_TRUE(a->AttributeNodes()->Get(0)->ReadOnly());

    const TIntfPtr<IDOMNode> dom = children->Get(1)->DOMNode();
    EXPECT_EQ(children->Get(1)->DOMNode(), dom);

    // A held child keeps its parent; a held list keeps telling its owner's DOM node of changes.
    const TIntfPtr<IXMLNode> b = a->ChildNodes()->Get(0);
    const TIntfPtr<IXMLNodeList> attrs = a->AttributeNodes();
    a.reset();
    ASSERT_TRUE(b->ParentNode());
    EXPECT_EQ(b->ParentNode(), children->Get(0));
    attrs->Delete(u"k");
    EXPECT_FALSE(children->Get(0)->HasAttribute(u"k"));

    // A held node's list shows the children it was made with until the node resyncs, also after
    // a change made through the DOM alone; a wrapper nobody held is made again from the tree.
    TIntfPtr<IXMLNode> e = children->Get(2);
    EXPECT_EQ(e->ChildNodes()->Count(), 0);
    const TIntfPtr<IDOMNode> eDom = doc->DOMDocument()->get_documentElement()->get_lastChild();
    eDom->appendChild(doc->DOMDocument()->createElement(u"d"));
    EXPECT_EQ(e->ChildNodes()->Count(), 0);
    e->Resync();
    EXPECT_EQ(e->ChildNodes()->Count(), 1);
    e.reset();
    eDom->appendChild(doc->DOMDocument()->createElement(u"f"));
    EXPECT_EQ(children->Get(2)->ChildNodes()->Count(), 2);
}

// A walk lets each wrapper go before it asks for the next node: the wrapper and the lists it made
// then serve the next node, which must show its own children, attributes, parent and namespace.
TEST(XmlDocument, AWrapperLetGoServesTheNextNodeAsItsOwn) {
    const TIntfPtr<IXMLDocument> doc =
        documentOf(u"<r xmlns:p='urn:p'><p:x q='3'><p:y/>t</p:x><a k='1' m='2' n='4'><b/><c/><d/></a><e/></r>");
    auto pass = [&] {
        std::string out;
        const TIntfPtr<IXMLNodeList> children = doc->DocumentElement()->ChildNodes();
        for (int32_t i = 0; i < children->Count(); ++i) {
            const TIntfPtr<IXMLNode> n = children->Get(i);
            out += domToUtf8(n->NodeName()) + " in " + domToUtf8(n->ParentNode()->NodeName()) + ":";
            const TIntfPtr<IXMLNodeList> attrs = n->AttributeNodes();
            for (int32_t j = 0; j < attrs->Count(); ++j)
                out += " " + domToUtf8(attrs->Get(j)->NodeName()) + "=" + text(attrs->Get(j)->NodeValue()) + "/" +
                       std::to_string(attrs->Get(j)->NodeType());
            const TIntfPtr<IXMLNodeList> kids = n->ChildNodes();
            out += " |";
            for (int32_t j = 0; j < kids->Count(); ++j)
                out += " " + domToUtf8(kids->Get(j)->NodeName()) + "/" + std::to_string(kids->Get(j)->NodeType());
            // Names are looked up in the node's own namespace.
            out += std::string(" y:") + (kids->FindNode(u"y") ? "found" : "none");
            out += std::string(" b:") + (kids->FindNode(u"b") ? "found" : "none") + "\n";
        }
        return out;
    };
    const TIntfPtr<IXMLNode> decl = doc->DocumentElement()->AttributeNodes()->Get(0);
    EXPECT_EQ(decl->NodeName(), u"xmlns:p");
    EXPECT_EQ(decl->NodeType(), ATTRIBUTE_NODE);
    const std::string first = pass();
    EXPECT_EQ(first,
              "p:x in r: q=3/2 | p:y/1 #text/3 y:found b:none\n"
              "a in r: k=1/2 m=2/2 n=4/2 | b/1 c/1 d/1 y:none b:found\n"
              "e in r: | y:none b:none\n");
    EXPECT_EQ(pass(), first);

    // A change through the DOM alone shows in the next walk.
    const TIntfPtr<IDOMNode> e = doc->DOMDocument()->get_documentElement()->get_lastChild();
    e->appendChild(doc->DOMDocument()->createElement(u"b"));
    intfCast<IDOMElement>(e)->setAttribute(u"z", u"9");
    EXPECT_EQ(pass(),
              "p:x in r: q=3/2 | p:y/1 #text/3 y:found b:none\n"
              "a in r: k=1/2 m=2/2 n=4/2 | b/1 c/1 d/1 y:none b:found\n"
              "e in r: z=9/2 | b/1 y:none b:found\n");

    // A list held past its node keeps that node's children.
    const TIntfPtr<IXMLNodeList> children = doc->DocumentElement()->ChildNodes();
    TIntfPtr<IXMLNodeList> aKids = children->Get(1)->ChildNodes();
    const TIntfPtr<IXMLNode> x = children->Get(0);
    EXPECT_EQ(x->ChildNodes()->Count(), 2);
    EXPECT_EQ(aKids->Count(), 3);
    EXPECT_EQ(aKids->Get(1)->NodeName(), u"c");
    EXPECT_EQ(aKids->Get(1)->ParentNode()->NodeName(), u"a");
}

// The layer reads the names and values of most nodes straight from the tree: they are the DOM's,
// for every kind of node and of name.
TEST(XmlDocument, NamesAndValuesAreTheDomsOwn) {
    const TIntfPtr<IXMLDocument> doc = documentOf(
        u"<!DOCTYPE r [<!ENTITY e 'ent'>]>"
        u"<r xmlns='urn:d' xmlns:p='urn:p' a='x&e;y' p:b='2' c='' d='&#233;t&#xE9;'>"
        u"<p:q>t&#x10348;</p:q><![CDATA[raw]]><!--note--><?pi data?><s/>&e;</r>");
    // An attribute of more than one text.
    const TIntfPtr<IDOMDocument> dom = doc->DOMDocument();
    const TIntfPtr<IDOMAttr> z = dom->createAttribute(u"z");
    z->appendChild(dom->createTextNode(u"1"));
    z->appendChild(dom->createTextNode(u"2"));
    intfCast<IDOMElement>(dom->get_documentElement())->setAttributeNode(z);
    doc->DocumentElement()->Resync();
    std::vector<std::string> seen;
    std::function<void(const TIntfPtr<IXMLNode>&)> visit = [&](const TIntfPtr<IXMLNode>& n) {
        const DOMNodeType kind = n->NodeType();
        const DOMString name = n->NodeName();
        const TXMLVariant value = kind == ELEMENT_NODE ? TXMLVariant() : n->NodeValue();
        seen.push_back(domToUtf8(name) + "=" + text(value));
        const TIntfPtr<IDOMNode> dom = n->DOMNode();
        EXPECT_EQ(name, dom->get_nodeName());
        if (kind != ELEMENT_NODE) EXPECT_EQ(value.toText(), dom->get_nodeValue()) << domToUtf8(name);
        if (kind != ELEMENT_NODE) return;
        for (int32_t i = 0; i < n->AttributeNodes()->Count(); ++i) visit(n->AttributeNodes()->Get(i));
        for (int32_t i = 0; i < n->ChildNodes()->Count(); ++i) visit(n->ChildNodes()->Get(i));
    };
    visit(doc->DocumentElement());
    // Elements have no value here; the entity in the content was read as its text.
    const std::vector<std::string> expected = {
        "r=",     "xmlns=urn:d",        "xmlns:p=urn:p", "a=xenty", "p:b=2", "c=(null)", "d=\xC3\xA9t\xC3\xA9",
        "z=12",   "p:q=",   "#text=t\xF0\x90\x8D\x88", "#cdata-section=raw", "#comment=note", "pi=data", "s=",
        "#text=ent"};
    EXPECT_EQ(seen, expected);
}

TEST(XmlDocumentSafety, ExternalEntitiesAreReadOnlyWhenAskedFor) {
    // Without the option the entity stays unread.
    const TIntfPtr<IXMLDocument> doc = LoadXMLDocument(u16(fixture("external-entity.xml")));
    EXPECT_EQ(doc->DocumentElement()->Text().find(u"SECRET"), DOMString::npos);

    TXMLDocument asked(static_cast<TObject*>(&asked));
    asked.SetParseOptions(bitOf(poResolveExternals));
    asked.LoadFromFile(u16(fixture("external-entity.xml")));
    EXPECT_NE(asked.DocumentElement()->Text().find(u"SECRET-FILE-CONTENT"), DOMString::npos);

    // Never from the network, asked for or not.
    xmltest::Tlistener listener;
    xmltest::TscratchDir dir;
    xmltest::writeFile(dir.file("remote.xml"),
                       "<!DOCTYPE doc [<!ENTITY remote SYSTEM '" + listener.url("/e.txt") + "'>]><doc>&remote;</doc>");
    TXMLDocument remote(static_cast<TObject*>(&remote));
    remote.SetParseOptions(bitOf(poResolveExternals));
    try {
        remote.LoadFromFile(u16(dir.file("remote.xml")));
    } catch (const EDOMParseError&) {
    }
    EXPECT_FALSE(listener.contacted());
    EXPECT_EQ(failureOf([&] { LoadXMLDocument(u16(listener.url("/doc.xml"))); }).find("Access denied"), 0u);
    EXPECT_FALSE(listener.contacted());
}

TEST(XmlDocumentSafety, EntityExpansionStaysBounded) {
    try {
        LoadXMLDocument(u16(fixture("laughs.xml")));
        FAIL() << "a billion characters loaded";
    } catch (const EDOMParseError& e) {
        EXPECT_NE(e.ErrorCode(), 0);
    }
}

TEST(XmlDocumentSafety, AsynchronousLoadsReportTheirStates) {
    std::vector<int32_t> states;
    TXMLDocument doc(static_cast<TObject*>(&doc));
    doc.SetParseOptions(bitOf(poAsyncLoad));
    doc.SetOnAsyncLoad([&](TObject* sender, int32_t state) {
        EXPECT_EQ(sender, &doc);
        states.push_back(state);
        throw std::runtime_error("ignored");
    });
    doc.LoadFromXML(DOMString(u"<r/>"));
    EXPECT_TRUE(doc.Active());
    EXPECT_EQ(states.back(), 4);
    EXPECT_EQ(doc.AsyncLoadState(), 4);
}

}  // namespace
}  // namespace trevix
