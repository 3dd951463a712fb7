// Names, namespace matching and the vendor registry of the DOM.
#include <gtest/gtest.h>

#include <string>

#include "trevix/convert/xml/msxmldom.h"
#include "trevix/convert/xml/xmldom.h"

namespace trevix {
namespace {

TEST(DomNames, QualifiedNamesSplitAtTheFirstColon) {
    struct Case {
        DOMString name, local, prefix;
        bool hasPrefix;
    };
    const Case cases[] = {
        {u"a:b:c", u"b:c", u"a", true},
        {u"abc", u"abc", u"", false},
        {u":x", u"x", u"", true},
        {u"svg:rect", u"rect", u"svg", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(domToUtf8(c.name));
        EXPECT_EQ(LocalNameOf(c.name), c.local);
        EXPECT_EQ(PrefixOf(c.name), c.prefix);
        EXPECT_EQ(HasNamePrefix(c.name), c.hasPrefix);
    }
    EXPECT_EQ(JoinQualifiedName(u"", u"rect"), u"rect");
    EXPECT_EQ(JoinQualifiedName(u"svg", u"rect"), u"svg:rect");
}

// Texts are widened in pieces of 16, 8 and 4 bytes: every length around those, ASCII throughout,
// or with one two-byte character or one ill-formed byte at any place.
TEST(DomNames, Utf8TextsOfEveryLengthWidenWhole) {
    for (size_t n = 0; n <= 40; ++n) {
        std::string ascii;
        DOMString wide;
        for (size_t k = 0; k < n; ++k) {
            ascii += char('a' + k % 26);
            wide += char16_t('a' + k % 26);
        }
        EXPECT_EQ(utf8ToDom(ascii), wide) << n;
        for (size_t at = 0; at < n; ++at) {
            std::string accented = ascii, broken = ascii;
            accented.replace(at, 1, "\xC3\xA9");
            broken[at] = '\xFF';
            DOMString accentedWide = wide, brokenWide = wide;
            accentedWide[at] = u'\u00E9';
            brokenWide[at] = u'\uFFFD';
            EXPECT_EQ(utf8ToDom(accented), accentedWide) << n << " " << at;
            EXPECT_EQ(utf8ToDom(broken), brokenWide) << n << " " << at;
        }
    }
}

TEST(DomNames, NamespaceUrisIgnoreTheCaseOfAsciiLettersOnly) {
    EXPECT_TRUE(SameNamespaceURI(u"http://www.W3.org/2000/SVG", u"HTTP://www.w3.org/2000/svg"));
    EXPECT_FALSE(SameNamespaceURI(u"urn:\u00E9", u"urn:\u00C9"));  // not ASCII: compared by code
    EXPECT_FALSE(SameNamespaceURI(u"urn:a", u"urn:ab"));
    EXPECT_TRUE(SameNamespaceURI(u"", u""));
}

TEST(DomNames, NodeMatchesNameByNodeNameOrLocalNameWithinTheNamespace) {
    const TIntfPtr<IDOMDocument> doc = DOMImplementationOf({})->createDocument({}, {}, nullptr);
    const TIntfPtr<IDOMNode> node = doc->createElementNS(u"http://www.w3.org/2000/svg", u"svg:rect");
    EXPECT_TRUE(NodeMatchesName(node, u"svg:rect", {}));
    EXPECT_TRUE(NodeMatchesName(node, u"rect", {}));  // an empty namespace matches any
    EXPECT_TRUE(NodeMatchesName(node, u"rect", u"HTTP://WWW.W3.ORG/2000/SVG"));
    EXPECT_FALSE(NodeMatchesName(node, u"rect", u"urn:other"));
    EXPECT_FALSE(NodeMatchesName(node, u"Rect", {}));
    EXPECT_FALSE(NodeMatchesName(node, u"other:rect", {}));
}

class TtestVendor : public TDOMVendor {
public:
    explicit TtestVendor(DOMString desc) : desc_(std::move(desc)) {}
    DOMString VendorDesc() override { return desc_; }
    TIntfPtr<IDOMImplementation> GetImplementation() override { return {}; }

private:
    DOMString desc_;
};

std::string failureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no failure)";
}

TEST(DomVendors, TheBindingIsRegisteredAndFoundByItsExactDescription) {
    EXPECT_EQ(FindDOMVendor({}), MSXMLVendor());
    EXPECT_EQ(FindDOMVendor(u"MSXML"), MSXMLVendor());
    EXPECT_EQ(failureOf([] { FindDOMVendor(u"msxml"); }), "DOM: Vendor missing: \"msxml\"");
    EXPECT_EQ(DOMVendors().find(u"msxml"), nullptr);
}

TEST(DomVendors, RegistrationKeepsTheFirstOfADescriptionAndRemovalGoesByIdentity) {
    TtestVendor second(u"MSXML");
    EXPECT_EQ(failureOf([&] { AddDOMVendor(&second); }), "DOM: Already registered: \"MSXML\"");
    EXPECT_EQ(DOMVendors().count(), 1);
    EXPECT_EQ(DOMVendors().vendor(0), MSXMLVendor());

    // Removing a vendor that is not registered, even one of a registered description, changes
    // nothing.
    RemoveDOMVendor(&second);
    EXPECT_EQ(DOMVendors().count(), 1);

    TtestVendor other(u"Other");
    AddDOMVendor(&other);
    EXPECT_EQ(FindDOMVendor(u"Other"), &other);
    EXPECT_EQ(FindDOMVendor({}), MSXMLVendor());  // the first registered
    RemoveDOMVendor(&other);
    EXPECT_EQ(DOMVendors().count(), 1);
}

TEST(DomVendors, AnEmptyRegistryHasNoDefault) {
    RemoveDOMVendor(MSXMLVendor());
    const std::string failure = failureOf([] { FindDOMVendor({}); });
    const std::string missing = failureOf([] { DOMImplementationOf(u"MSXML"); });
    AddDOMVendor(MSXMLVendor());
    EXPECT_EQ(failure, "DOM: Vendor missing: \"\"");
    EXPECT_EQ(missing, "DOM: Vendor missing: \"MSXML\"");
    EXPECT_EQ(FindDOMVendor({}), MSXMLVendor());
}

TEST(DomVendors, RegistryFailuresAreNotDomExceptions) {
    // The registry raises the program's base exception itself.
    try {
        FindDOMVendor(u"none");
        FAIL();
    } catch (const DOMException&) {
        FAIL() << "a DOMException";
    } catch (const TvxException& e) {
        EXPECT_STREQ(e.what(), "DOM: Vendor missing: \"none\"");
    }
}

}  // namespace
}  // namespace trevix
