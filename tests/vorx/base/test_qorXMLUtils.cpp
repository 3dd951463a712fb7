#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resourceLimits.h"
#include "vorx/base/qorXMLUtils.h"

using namespace vorx;

namespace {

const char* const sample = R"(<?xml version="1.0" encoding="UTF-8"?>
<X3D xmlns:xsd="http://www.w3.org/2001/XMLSchema-instance" xsd:noNamespaceSchemaLocation="x3d.xsd">
  <A n="1"/><B/><!-- note --><A n="3"/>
  <Shape size="1 2.5 -3" count="" bad="12x" ratio="0.25" text="caf&#233;"/>
  <Text>one<!-- a comment -->two &#x1F600;</Text>
  <Script><![CDATA[first]]> between <![CDATA[second]]></Script>
  <Parent>text<Child/></Parent>
  <Empty/>
</X3D>)";

class Xml : public ::testing::Test {
protected:
    TXMLDocument doc = readXMLDocument(sample, "sample.x3d");
    TDOMElement* root = documentElement(doc.get());
    TDOMElement* child(const char* name) { return childElement(root, name, true); }
};

template <class E, class F>
void expectMessage(F f, const std::string& message) {
    try {
        f();
        ADD_FAILURE() << "no exception";
    } catch (const E& e) {
        EXPECT_EQ(e.what(), message);
    }
}

}  // namespace

TEST_F(Xml, TypedAttributeReaders) {
    TDOMElement* shape = child("Shape");
    std::string s = "untouched";
    EXPECT_FALSE(attributeString(shape, "missing", s));
    EXPECT_EQ(s, "untouched");
    ASSERT_TRUE(attributeString(shape, "count", s));
    EXPECT_EQ(s, "");
    ASSERT_TRUE(attributeString(shape, "text", s));
    EXPECT_EQ(s, "caf\xC3\xA9");
    EXPECT_EQ(attributeStringDefault(shape, "missing", "dflt"), "dflt");
    EXPECT_EQ(attributeStringDefault(root, "xsd:noNamespaceSchemaLocation", ""), "x3d.xsd");  // qualified name

    TVector3Single v{{7, 7, 7}};
    ASSERT_TRUE(attributeVector3(shape, "size", v));
    EXPECT_EQ(v, (TVector3Single{{1, 2.5f, -3}}));
    EXPECT_FALSE(attributeVector3(shape, "missing", v));
    float f = 0;
    ASSERT_TRUE(attributeSingle(shape, "ratio", f));
    EXPECT_EQ(f, 0.25f);
    long double x = 0;
    ASSERT_TRUE(attributeFloat(shape, "ratio", x));
    EXPECT_EQ(x, 0.25L);
    int32_t n = 0;

    // Malformed numbers raise the conversion error; an empty value is malformed for a number.
    EXPECT_THROW(attributeInteger(shape, "count", n), EConvertError);
    EXPECT_THROW(attributeInteger(shape, "bad", n), EConvertError);
    EXPECT_THROW(attributeSingle(shape, "bad", f), EConvertError);
    EXPECT_THROW(attributeVector3(shape, "ratio", v), EConvertError);
}

TEST_F(Xml, RequiredChildren) {
    EXPECT_EQ(tagName(child("B")), "B");
    expectMessage<EDOMChildElementError>([&] { childElement(root, "A", true); }, "Child A duplicates");
    EXPECT_EQ(childElement(root, "A", false), nullptr);  // a duplicated optional child counts as none
    expectMessage<EDOMChildElementError>([&] { childElement(root, "Missing", true); }, "Child Missing missing");
    EXPECT_EQ(childElement(root, "Missing", false), nullptr);
    EXPECT_EQ(childElement(root, "b", false), nullptr);  // case matters
}

TEST_F(Xml, TextContent) {
    EXPECT_EQ(elementTextData(child("Text")), u"onetwo \U0001F600");
    EXPECT_EQ(elementTextData(child("Script")), u" between ");
    EXPECT_EQ(elementTextData(child("Empty")), u"");
    expectMessage<Exception>([&] { elementTextData(child("Parent")); }, "Parent disallows child (Child)");
}

TEST_F(Xml, Iterators) {
    std::vector<std::string> seen;
    auto named = childrenIteratorNamed(root, "A");
    while (named->getNext()) seen.push_back(attributeStringDefault(named->current(), "n", "?"));
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "3"}));
    EXPECT_FALSE(named->getNext());

    int elements = 0;
    for (auto all = childrenIterator(root); all->getNext();) ++elements;
    EXPECT_EQ(elements, 8);
    EXPECT_FALSE(childrenIterator(child("Empty"))->getNext());

    std::vector<std::string> data;
    TXMLCDataIterator cdata(child("Script"));
    while (cdata.getNext()) data.push_back(cdata.current());
    EXPECT_EQ(data, (std::vector<std::string>{"first", "second"}));
}

TEST(XmlDocuments, MalformedTextAndExternalEntities) {
    EXPECT_THROW(readXMLDocument("<X3D><Shape></X3D>", "broken.x3d"), EXMLReadError);
    try {
        readXMLDocument("<a>\n<b></a>", "broken.x3d");
    } catch (const EXMLReadError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("broken.x3d:2: ", 0), 0u) << e.what();
    }
    // An external entity is neither fetched nor expanded.
    const TXMLDocument doc = readXMLDocument(
        "<!DOCTYPE a [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]><a t=\"x\">&secret;</a>", "x.xml");
    EXPECT_EQ(elementTextData(documentElement(doc.get())).find(u"root"), std::u16string::npos);
}

TEST(XmlDocuments, NestingBoundAndEntitiesInDeepDocuments) {
    auto nested = [](int levels, const std::string& prolog = {}, const std::string& inner = "<b/>") {
        std::string text = prolog;
        for (int i = 0; i < levels; ++i) text += "<a>";
        text += inner;
        for (int i = 0; i < levels; ++i) text += "</a>";
        return text;
    };
    auto outcome = [](const std::string& text, int32_t maxDepth) -> std::string {
        try {
            readXMLDocument(text, "deep.xml", maxDepth);
        } catch (const EXMLReadError& e) {
            return e.what();
        }
        return "read";
    };
    // Deeper than libxml2's own bound, up to the caller's, and the whole tree is there.
    const std::string deep = nested(100000);
    const TXMLDocument doc = readXMLDocument(deep, "deep.xml", 100001);
    const TDOMElement* element = documentElement(doc.get());
    int levels = 0;
    for (; tagName(element) == "a"; ++levels) {
        const TDOMElement* a = childElement(element, "a", false);
        element = a ? a : childElement(element, "b", true);
    }
    EXPECT_EQ(levels, 100000);
    EXPECT_NE(outcome(deep, xmlPlainMaxDepth).find("Excessive depth"), std::string::npos);
    EXPECT_EQ(outcome(nested(999), 1000), "read");
    EXPECT_EQ(outcome(nested(1000), 1000).rfind("deep.xml:1: Excessive depth in document: 1000", 0), 0u)
        << outcome(nested(1000), 1000);

    // Entities that expand a billion times: a deep document that declares any entity is refused
    // before anything expands; in a shallow one libxml2's own guard holds.
    EXPECT_TRUE(trevix::testing::runsWithinLimits({10, size_t(1) << 30, 60}, [&] {
        std::string laughs = "<!DOCTYPE a [<!ENTITY l0 \"ha\">";
        for (int i = 1; i <= 9; ++i) {
            laughs += "<!ENTITY l" + std::to_string(i) + " \"";
            for (int k = 0; k < 10; ++k) laughs += "&l" + std::to_string(i - 1) + ";";
            laughs += "\">";
        }
        laughs += "]>";
        const std::string use = "<b t=\"&l9;\"/>";
        return outcome(nested(300, laughs, use), 100000).find("Entity declared") != std::string::npos &&
            outcome(nested(3, laughs, use), 100000) != "read" && outcome(nested(300, {}, use), 100000) != "read";
    }));
}
