// The DOM binding over libxml2: refusals, special cases, caches, namespaces, loading and saving,
// XPath and XSLT with their safety rules.
#include <gtest/gtest.h>

#include "trevix/convert/xml/msxmldom.h"
#include "trevix/foundation/vxStream.h"
#include "xmlTestSupport.h"

namespace trevix {
namespace {

using xmltest::failureOf;

TIntfPtr<IDOMDocument> newDocument() { return DOMImplementationOf(u"MSXML")->createDocument({}, {}, nullptr); }

TIntfPtr<IDOMPersist> persistOf(const TIntfPtr<IDOMDocument>& doc) { return intfCast<IDOMPersist>(doc); }

TIntfPtr<IDOMDocument> parsed(const DOMString& markup) {
    TIntfPtr<IDOMDocument> doc = newDocument();
    EXPECT_TRUE(persistOf(doc)->loadXML(markup)) << domToUtf8(intfCast<IDOMParseError>(doc)->get_reason());
    return doc;
}

std::string xmlOf(const TIntfPtr<IDOMNode>& node) { return domToUtf8(NodeExtendedOf(node)->get_xml()); }

TEST(MsxmlBinding, RefusedOperationsNameThemselves) {
    const TIntfPtr<IDOMDocument> doc =
        parsed(u"<!DOCTYPE r [<!ENTITY e 'x'>]><r a='1'>t</r>");
    const TIntfPtr<IDOMElement> root = doc->get_documentElement();
    const TIntfPtr<IDOMDocumentType> doctype = doc->get_doctype();
    ASSERT_TRUE(doctype);
    const struct {
        const char* name;
        std::function<void()> call;
    } refusals[] = {
        {"getElementsByTagNameNS", [&] { root->getElementsByTagNameNS(u"", u"r"); }},
        {"getElementsByTagNameNS", [&] { doc->getElementsByTagNameNS(u"", u"r"); }},
        {"importNode", [&] { doc->importNode(root, true); }},
        {"getElementById", [&] { doc->getElementById(u"x"); }},
        {"createDocumentType", [&] { doc->get_implementation()->createDocumentType(u"r", u"", u""); }},
        {"get_ownerElement", [&] { root->getAttributeNode(u"a")->get_ownerElement(); }},
        {"get_publicId", [&] { doctype->get_publicId(); }},
        {"get_systemId", [&] { doctype->get_systemId(); }},
        {"get_internalSubset", [&] { doctype->get_internalSubset(); }},
        {"normalize", [&] { root->get_firstChild()->normalize(); }},
        {"supports", [&] { root->supports(u"XML", u"1.0"); }},
    };
    for (const auto& r : refusals)
        EXPECT_EQ(failureOf(r.call), std::string("DOM: Method \"") + r.name + "\" unsupported by \"MSXML\"");
    EXPECT_NO_THROW(root->normalize());  // elements normalise
}

TEST(MsxmlBinding, SpecialCasesOfTheOperations) {
    const TIntfPtr<IDOMDocument> doc = parsed(u"<r><a/></r>");
    const TIntfPtr<IDOMElement> root = doc->get_documentElement();
    const TIntfPtr<IDOMNode> x = doc->createElement(u"x");

    EXPECT_EQ(root->appendChild(x), x);  // the caller's own reference comes back
    EXPECT_EQ(failureOf([&] { root->insertBefore(doc->createElement(u"y"), nullptr); }), "DOM: Node needed");
    EXPECT_EQ(failureOf([&] { root->appendChild(nullptr); }), "DOM: Node needed");

    EXPECT_EQ(root->getAttribute(u"absent"), u"");
    EXPECT_EQ(root->get_nodeValue(), u"");
    EXPECT_FALSE(root->hasAttributeNS(u"urn:none", u"absent"));

    // Caches: one child list per wrapper, live; no attribute map for a text.
    const TIntfPtr<IDOMNodeList> children = root->get_childNodes();
    EXPECT_EQ(root->get_childNodes(), children);
    EXPECT_EQ(children->get_length(), 2);
    root->appendChild(doc->createTextNode(u"t"));
    EXPECT_EQ(children->get_length(), 3);
    EXPECT_FALSE(root->get_lastChild()->get_attributes());
    EXPECT_EQ(root->get_attributes(), root->get_attributes());

    // createDocument makes an empty document whatever it is given.
    const TIntfPtr<IDOMDocument> empty =
        doc->get_implementation()->createDocument(u"urn:x", u"x:root", doc->get_doctype());
    EXPECT_FALSE(empty->get_documentElement());
    EXPECT_FALSE(empty->hasChildNodes());
    EXPECT_NO_THROW(empty->set_documentElement(nullptr));
    EXPECT_FALSE(empty->get_documentElement());

    EXPECT_TRUE(doc->get_implementation()->hasFeature(u"XML", u"1.0"));
    EXPECT_TRUE(MSXMLVendor()->GetImplementation()->hasFeature(u"xml", u""));
}

TEST(MsxmlBinding, WrappersOfOneNodeShareItsStateButNotTheirIdentity) {
    const TIntfPtr<IDOMDocument> doc = parsed(u"<r><a/></r>");
    const TIntfPtr<IDOMNode> first = doc->get_documentElement()->get_firstChild();
    const TIntfPtr<IDOMNode> again = doc->get_documentElement()->get_firstChild();
    EXPECT_NE(first, again);
    intfCast<IDOMElement>(first)->setAttribute(u"k", u"v");
    EXPECT_EQ(intfCast<IDOMElement>(again)->getAttribute(u"k"), u"v");
    EXPECT_FALSE(queryIntf<IDOMText>(first));  // an element refuses the text interface
    EXPECT_TRUE(queryIntf<IDOMNodeSelection>(first));
}

TEST(MsxmlBinding, TreeChangesAreCheckedAndKeepNodesUsable) {
    const TIntfPtr<IDOMDocument> doc = parsed(u"<r><a><b/></a></r>");
    const TIntfPtr<IDOMElement> root = doc->get_documentElement();
    const TIntfPtr<IDOMNode> a = root->get_firstChild();
    const TIntfPtr<IDOMNode> b = a->get_firstChild();
    EXPECT_EQ(failureOf([&] { b->appendChild(a); }), "DOM: Hierarchy request error");  // its own ancestor
    EXPECT_EQ(failureOf([&] { doc->appendChild(doc->createElement(u"second")); }), "DOM: Hierarchy request error");
    EXPECT_EQ(failureOf([&] { root->removeChild(b); }), "DOM: Node not found");

    // A removed node stays usable and can go back in; a replaced root is replaced.
    a->removeChild(b);
    EXPECT_FALSE(b->get_parentNode());
    intfCast<IDOMElement>(b)->setAttribute(u"back", u"yes");
    root->insertBefore(b, a);
    EXPECT_EQ(xmlOf(root), "<r><b back=\"yes\"/><a/></r>");
    const TIntfPtr<IDOMElement> other = doc->createElement(u"other");
    doc->set_documentElement(other);
    EXPECT_EQ(doc->get_documentElement()->get_nodeName(), u"other");
    EXPECT_EQ(xmlOf(root), "<r><b back=\"yes\"/><a/></r>");

    // A node of another document goes in as a copy of its own.
    const TIntfPtr<IDOMDocument> foreign = parsed(u"<f x='1'><g/></f>");
    const TIntfPtr<IDOMNode> in = other->appendChild(foreign->get_documentElement());
    EXPECT_NE(in, TIntfPtr<IDOMNode>(foreign->get_documentElement()));
    EXPECT_EQ(xmlOf(other), "<other><f x=\"1\"><g/></f></other>");
    EXPECT_TRUE(foreign->get_documentElement());
}

TEST(MsxmlBinding, CharacterDataCountsUtf16Units) {
    const TIntfPtr<IDOMDocument> doc = newDocument();
    const TIntfPtr<IDOMText> t = doc->createTextNode(u"a\U0001F600b");
    EXPECT_EQ(t->get_length(), 4);
    EXPECT_EQ(t->substringData(1, 2), u"\U0001F600");
    t->replaceData(1, 2, u"-");
    EXPECT_EQ(t->get_data(), u"a-b");
    EXPECT_EQ(failureOf([&] { t->substringData(9, 1); }), "DOM: Index out of range");
    const TIntfPtr<IDOMElement> e = doc->createElement(u"e");
    e->appendChild(t);
    const TIntfPtr<IDOMText> rest = t->splitText(1);
    EXPECT_EQ(rest->get_data(), u"-b");
    EXPECT_EQ(e->get_childNodes()->get_length(), 2);
    e->normalize();
    EXPECT_EQ(e->get_childNodes()->get_length(), 1);
    EXPECT_EQ(e->get_firstChild()->get_nodeValue(), u"a-b");
}

TEST(MsxmlBinding, NamespaceDeclarationsAreAttributesOfTheXmlnsNamespace) {
    const TIntfPtr<IDOMDocument> doc =
        parsed(u"<svg xmlns='http://www.w3.org/2000/svg' xmlns:x='urn:x' x:a='1' b='2'><x:c/></svg>");
    const TIntfPtr<IDOMElement> root = doc->get_documentElement();
    const TIntfPtr<IDOMNamedNodeMap> attrs = root->get_attributes();
    ASSERT_EQ(attrs->get_length(), 4);
    const TIntfPtr<IDOMNode> def = attrs->getNamedItem(u"xmlns");
    ASSERT_TRUE(def);
    EXPECT_EQ(def->get_prefix(), u"");
    EXPECT_EQ(def->get_namespaceURI(), u"http://www.w3.org/2000/xmlns/");
    const TIntfPtr<IDOMNode> x = attrs->getNamedItem(u"xmlns:x");
    ASSERT_TRUE(x);
    EXPECT_EQ(x->get_prefix(), u"xmlns");
    EXPECT_EQ(x->get_localName(), u"x");
    EXPECT_EQ(x->get_nodeValue(), u"urn:x");
    EXPECT_EQ(root->getAttributeNS(u"urn:x", u"a"), u"1");
    EXPECT_EQ(root->getAttribute(u"x:a"), u"1");

    // A new element in a namespace declares it where it goes in, unless it is declared there.
    const TIntfPtr<IDOMElement> y = doc->createElementNS(u"urn:y", u"y:d");
    root->appendChild(y);
    root->appendChild(doc->createElementNS(u"urn:x", u"x:e"));
    root->appendChild(doc->createElementNS(u"http://www.w3.org/2000/svg", u"rect"));
    y->setAttributeNS(u"http://www.w3.org/2000/xmlns/", u"xmlns:y", u"urn:y");  // no second declaration
    EXPECT_EQ(xmlOf(root),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:x=\"urn:x\" x:a=\"1\" b=\"2\"><x:c/>"
              "<y:d xmlns:y=\"urn:y\"/><x:e/><rect/></svg>");

    // Removing and changing declarations.
    root->removeAttribute(u"b");
    intfCast<IDOMElement>(root->get_lastChild())->setAttributeNS(u"urn:x", u"x:k", u"v");
    EXPECT_EQ(attrs->get_length(), 3);
    EXPECT_EQ(xmlOf(root->get_lastChild()), "<rect x:k=\"v\"/>");
}

TEST(MsxmlBinding, ParseErrorsDescribeTheFirstError) {
    const TIntfPtr<IDOMDocument> doc = newDocument();
    EXPECT_FALSE(persistOf(doc)->loadXML(u"<r>\n  <a>\n</r>"));
    const TIntfPtr<IDOMParseError> error = intfCast<IDOMParseError>(doc);
    EXPECT_NE(error->get_errorCode(), 0);
    EXPECT_EQ(error->get_line(), 3);
    EXPECT_FALSE(error->get_reason().empty());
    EXPECT_EQ(error->get_srcText(), u"</r>");
    EXPECT_FALSE(doc->get_documentElement());  // a failed load leaves an empty document

    // The prefix xml may only be declared for its own namespace.
    EXPECT_FALSE(persistOf(doc)->loadXML(u"<svg xmlns:xml='http://example.com/x'/>"));
    EXPECT_EQ(static_cast<uint32_t>(error->get_errorCode()), 0xC00CE568u);
    EXPECT_TRUE(persistOf(doc)->loadXML(u"<svg xmlns:xml='http://www.w3.org/XML/1998/namespace'/>"));
    EXPECT_EQ(error->get_errorCode(), 0);
    // Undeclared prefixes are errors too.
    EXPECT_FALSE(persistOf(doc)->loadXML(u"<p:svg/>"));
    EXPECT_NE(error->get_errorCode(), 0);
}

TEST(MsxmlBinding, DoctypesLoadWithTheirInternalDtd) {
    const TIntfPtr<IDOMDocument> doc = parsed(
        u"<?xml version='1.0'?><!DOCTYPE r PUBLIC '-//Example//DTD R//EN' 'r.dtd' ["
        u"<!ENTITY who 'world'><!NOTATION png SYSTEM 'image/png'><!ENTITY pic SYSTEM 'p.png' NDATA png>]>"
        u"<r>hello &who;</r>");
    EXPECT_EQ(doc->get_documentElement()->get_firstChild()->get_nodeValue(), u"hello world");
    const TIntfPtr<IDOMDocumentType> doctype = doc->get_doctype();
    ASSERT_TRUE(doctype);
    EXPECT_EQ(doctype->get_name(), u"r");
    EXPECT_EQ(doctype->get_entities()->get_length(), 2);
    EXPECT_EQ(doctype->get_entities(), doctype->get_entities());
    const TIntfPtr<IDOMEntity> pic = intfCast<IDOMEntity>(doctype->get_entities()->getNamedItem(u"pic"));
    EXPECT_EQ(pic->get_systemId(), u"p.png");
    EXPECT_EQ(pic->get_notationName(), u"png");
    const TIntfPtr<IDOMNotation> png = intfCast<IDOMNotation>(doctype->get_notations()->get_item(0));
    EXPECT_EQ(png->get_systemId(), u"image/png");
    EXPECT_EQ(png->get_publicId(), u"");
    // The identifiers of the document type are its attributes.
    EXPECT_EQ(doctype->get_attributes()->getNamedItem(u"SYSTEM")->get_nodeValue(), u"r.dtd");
    EXPECT_EQ(doctype->get_attributes()->getNamedItem(u"PUBLIC")->get_nodeValue(), u"-//Example//DTD R//EN");
    // The declaration is the document's first child.
    EXPECT_EQ(doc->get_firstChild()->get_nodeName(), u"xml");
    EXPECT_EQ(doc->get_firstChild()->get_nodeValue(), u"version='1.0'");
}

TEST(MsxmlBinding, BlanksGoUnlessAskedForOrPreserved) {
    const DOMString markup = u"<r>\n  <a> x </a>\n  <b xml:space='preserve'>  </b>\n  <c>  </c>\n</r>";
    const TIntfPtr<IDOMDocument> doc = parsed(markup);
    EXPECT_EQ(xmlOf(doc->get_documentElement()), "<r><a> x </a><b xml:space=\"preserve\">  </b><c/></r>");
    const TIntfPtr<IDOMDocument> kept = newDocument();
    intfCast<IDOMParseOptions>(kept)->set_preserveWhiteSpace(true);
    ASSERT_TRUE(persistOf(kept)->loadXML(markup));
    EXPECT_EQ(kept->get_documentElement()->get_childNodes()->get_length(), 7);
}

// Blanks go only as whole texts: where they meet other characters of the same text (also across
// the parser's chunks, through a character reference or an entity), all stay.
TEST(MsxmlBinding, BlanksNextToOtherCharactersStay) {
    const std::u16string longBlanks(5000, u' ');
    const struct {
        DOMString markup;
        std::string xml;
    } cases[] = {
        {u"<r>  <a/>  x  <b/> </r>", "<r><a/>  x  <b/></r>"},
        {u"<r>" + longBlanks + u"y</r>", "<r>" + std::string(5000, ' ') + "y</r>"},
        {u"<r>" + longBlanks + u"<a/></r>", "<r><a/></r>"},
        {u"<r> &amp; </r>", "<r> &amp; </r>"},
        {u"<r> &#32; </r>", "<r/>"},
        {u"<r> &#65; </r>", "<r> A </r>"},
        {u"<!DOCTYPE r [<!ENTITY e 'x'>]><r>  &e;  <a/> </r>", "<r>  x  <a/></r>"},
        {u"<r> <!--c--> <?p d?> <![CDATA[ ]]> </r>", "<r><!--c--><?p d?><![CDATA[ ]]></r>"},
        {u"<r xml:space='preserve'> <a> <b xml:space='default'> </b></a></r>",
         "<r xml:space=\"preserve\"> <a> <b xml:space=\"default\"/></a></r>"},
    };
    for (const auto& c : cases) {
        const TIntfPtr<IDOMDocument> doc = parsed(c.markup);
        EXPECT_EQ(xmlOf(doc->get_documentElement()), c.xml) << domToUtf8(c.markup).substr(0, 60);
    }
}

TEST(MsxmlBinding, AHandlerThatRaisesDoesNotStopTheLoad) {
    const TIntfPtr<IDOMDocument> doc = newDocument();
    std::vector<int32_t> states;
    TObject sender;
    TObject* seen = nullptr;
    persistOf(doc)->set_OnAsyncLoad(&sender, [&](TObject* s, int32_t state) {
        seen = s;
        states.push_back(state);
        throw std::runtime_error("handler failure");
    });
    intfCast<IDOMParseOptions>(doc)->set_async(true);
    EXPECT_TRUE(persistOf(doc)->loadXML(u"<r/>"));
    EXPECT_EQ(seen, &sender);
    EXPECT_EQ(states, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(persistOf(doc)->asyncLoadState(), 4);
    EXPECT_TRUE(doc->get_documentElement());
}

TEST(MsxmlBinding, SourcesAndTargets) {
    xmltest::TscratchDir dir;
    const TIntfPtr<IDOMDocument> doc = parsed(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r>\u00E9</r>");
    const std::string path = dir.file("saved.xml");
    persistOf(doc)->save(xmltest::u16(path));
    const std::string bytes = xmltest::readFile(path);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFE<\0", 4));  // UTF-16 as the declaration says

    const TIntfPtr<IDOMDocument> back = newDocument();
    EXPECT_TRUE(persistOf(back)->load(xmltest::u16("file://" + path)));
    EXPECT_EQ(back->get_documentElement()->get_firstChild()->get_nodeValue(), u"\u00E9");

    TMemoryStream stream;
    persistOf(back)->saveToStream(stream);
    stream.setPosition(0);
    const TIntfPtr<IDOMDocument> again = newDocument();
    EXPECT_TRUE(persistOf(again)->loadFromStream(stream));
    EXPECT_EQ(persistOf(again)->get_xml(), persistOf(back)->get_xml());

    EXPECT_FALSE(persistOf(again)->load(xmltest::u16(dir.file("missing.xml"))));
    EXPECT_NE(intfCast<IDOMParseError>(again)->get_errorCode(), 0);
}

TEST(MsxmlBinding, NoSourceIsReadFromTheNetwork) {
    xmltest::Tlistener listener;
    const TIntfPtr<IDOMDocument> doc = newDocument();
    intfCast<IDOMParseOptions>(doc)->set_resolveExternals(true);
    EXPECT_FALSE(persistOf(doc)->load(xmltest::u16(listener.url("/doc.xml"))));
    EXPECT_EQ(intfCast<IDOMParseError>(doc)->get_errorCode(), E_ACCESSDENIED);
    // Not even an external entity asked for.
    const DOMString markup =
        u"<!DOCTYPE r [<!ENTITY e SYSTEM '" + xmltest::u16(listener.url("/e.txt")) + u"'>]><r>&e;</r>";
    persistOf(doc)->loadXML(markup);
    EXPECT_FALSE(listener.contacted());
}

TEST(MsxmlBinding, XPathSelectsWithThePrefixesInScope) {
    const TIntfPtr<IDOMDocument> doc =
        parsed(u"<s:svg xmlns:s='urn:s'><s:g id='a'><s:rect/><s:rect/></s:g><s:g id='b'/></s:svg>");
    const TIntfPtr<IDOMNodeSelection> root = intfCast<IDOMNodeSelection>(doc->get_documentElement());
    EXPECT_EQ(root->selectNodes(u"s:g/s:rect")->get_length(), 2);
    EXPECT_EQ(root->selectSingleNode(u"s:g[@id='b']/@id")->get_nodeValue(), u"b");
    EXPECT_FALSE(root->selectSingleNode(u"s:none"));
    EXPECT_NE(failureOf([&] { root->selectNodes(u"s:g[["); }), "(no failure)");
    EXPECT_NE(failureOf([&] { root->selectNodes(u"count(s:g)"); }), "(no failure)");
}

const char* const identityStyle =
    "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
    "<xsl:output method='xml' omit-xml-declaration='yes'/>"
    "<xsl:template match='/'><out n='{count(//item)}'><xsl:copy-of select='//item[1]'/></out></xsl:template>"
    "</xsl:stylesheet>";

TEST(MsxmlBinding, TransformsGiveTextOrAnotherDocument) {
    const TIntfPtr<IDOMDocument> doc = parsed(u"<list><item>1</item><item>2</item></list>");
    const TIntfPtr<IDOMDocument> style = parsed(xmltest::u16(identityStyle));
    const TIntfPtr<IDOMNodeExtended> ext = NodeExtendedOf(doc);
    EXPECT_EQ(domToUtf8(ext->transformNode(style)), "<out n=\"2\"><item>1</item></out>\n");
    const TIntfPtr<IDOMDocument> output = parsed(u"<old/>");
    ext->transformNodeToObject(style, output);
    EXPECT_EQ(output->get_documentElement()->get_nodeName(), u"out");
    // The source is left as it was.
    EXPECT_EQ(xmlOf(doc->get_documentElement()), "<list><item>1</item><item>2</item></list>");
}

TEST(MsxmlBinding, StyleSheetsRunNoScriptWriteNoFileAndReadNoNetwork) {
    xmltest::TscratchDir dir;
    const TIntfPtr<IDOMDocument> doc = parsed(u"<r/>");
    const TIntfPtr<IDOMNodeExtended> ext = NodeExtendedOf(doc);

    const TIntfPtr<IDOMDocument> script = newDocument();
    ASSERT_TRUE(persistOf(script)->load(xmltest::u16(xmltest::fixture("script.xsl"))));
    const std::string failure = failureOf([&] { ext->transformNode(script); });
    EXPECT_NE(failure.find("secret"), std::string::npos) << failure;  // the function is unknown

    // The style sheet would write beside itself: it is loaded from a copy in the scratch folder.
    xmltest::writeFile(dir.file("write.xsl"), xmltest::readFile(xmltest::fixture("write.xsl")));
    const TIntfPtr<IDOMDocument> write = newDocument();
    ASSERT_TRUE(persistOf(write)->load(xmltest::u16(dir.file("write.xsl"))));
    EXPECT_NE(failureOf([&] { ext->transformNode(write); }).find("written-by-xslt.txt"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("written-by-xslt.txt")));
    EXPECT_FALSE(std::filesystem::exists("written-by-xslt.txt"));

    xmltest::Tlistener listener;
    const TIntfPtr<IDOMDocument> fetch = parsed(xmltest::u16(
        "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
        "<xsl:template match='/'><out><xsl:copy-of select=\"document('" +
        listener.url("/remote.xml") + "')\"/></out></xsl:template></xsl:stylesheet>"));
    try {
        ext->transformNode(fetch);
    } catch (const DOMException&) {
    }
    EXPECT_FALSE(listener.contacted());
}

msxml::THolderRef noDocument() { return {}; }

TEST(MsxmlBinding, NoPlatformDocumentMeansMsxmlMissing) {
    const TMSDocumentCreator saved = MSDocumentCreator;
    MSDocumentCreator = &noDocument;
    const std::string failure = failureOf([] { newDocument(); });
    MSDocumentCreator = saved;
    EXPECT_EQ(failure, "MSXML missing");
}

}  // namespace
}  // namespace trevix
