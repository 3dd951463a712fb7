// The reader of documents of the common shape against the full parser: for every text, both make
// the same tree (and for texts the reader leaves alone, the full parser's tree and errors stand).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include <libxml/tree.h>
#include <malloc.h>

#include "trevix/convert/xml/msxmlArena.h"
#include "trevix/convert/xml/msxmlQuickRead.h"
#include "trevix/convert/xml/msxmlTree.h"
#include "trevix/foundation/vxStream.h"
#include "xmlTestSupport.h"

namespace trevix::msxml {
namespace {

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

std::string str(const xmlChar* s) { return s ? "'" + std::string(reinterpret_cast<const char*>(s)) + "'" : "-"; }

std::string nsText(const xmlNs* ns) { return ns ? "{" + str(ns->prefix) + "=" + str(ns->href) + "}" : ""; }

// Everything of a tree that the DOM can read, one line a node.
void dump(const xmlNode* n, int depth, std::string& out) {
    for (; n; n = n->next) {
        out += std::string(static_cast<size_t>(depth) * 2, ' ') + std::to_string(n->type) + " " + str(n->name) +
            (n->type == XML_ELEMENT_NODE ? nsText(n->ns) : "") + " " + str(n->content);
        if (n->type == XML_ELEMENT_NODE) {
            for (const xmlNs* d = n->nsDef; d; d = d->next) out += " xmlns" + nsText(d);
            for (const xmlAttr* a = n->properties; a; a = a->next) {
                out += " @" + str(a->name) + nsText(a->ns) + "=";
                for (const xmlNode* c = a->children; c; c = c->next)
                    out += "[" + std::to_string(c->type) + str(c->content) + "]";
                if (a->parent != n || a->doc != n->doc) out += "(misplaced)";
            }
        }
        if (n->parent && n->parent->last == n && n->next) out += "(bad last)";
        out += "\n";
        dump(n->children, depth + 1, out);
    }
}

std::string dumpDoc(xmlDocPtr d) {
    std::string out = "version " + str(d->version) + " encoding " + str(d->encoding) + " standalone " +
        std::to_string(d->standalone) + " URL " + str(d->URL) + " properties " + std::to_string(d->properties) +
        " dict " + (d->dict ? "yes" : "no") + "\n";
    dump(d->children, 0, out);
    return out;
}

struct Tloaded {
    bool ok = false;
    std::string tree;
    int32_t errorCode = 0;
    DOMString reason;
};

enum class Tsource { text, stream, file };

Tloaded load(const std::string& bytes, Tsource source, bool preserve, bool full, const std::string& path) {
    TxmlDocHolder h;
    h.preserveWhiteSpace = preserve;
    std::unique_ptr<TxmlFullParse> fullParse(full ? new TxmlFullParse : nullptr);
    Tloaded r;
    if (source == Tsource::text) {
        r.ok = h.loadXML(utf8ToDom(bytes));
    } else if (source == Tsource::stream) {
        TMemoryStream s;
        s.write(bytes.data(), static_cast<int64_t>(bytes.size()));
        s.setPosition(0);
        r.ok = h.loadFromStream(s);
    } else {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        r.ok = h.load(utf8ToDom(path));
    }
    r.tree = dumpDoc(h.doc());
    r.errorCode = h.parseError.errorCode;
    r.reason = h.parseError.reason;
    return r;
}

bool quickTakes(const std::string& bytes) {
    TquickReadResult r;
    const bool taken = quickRead(bytes.data(), bytes.size(), TquickReadOptions{}, r);
    if (r.doc) xmlFreeDoc(r.doc);
    return taken;
}

void expectSameAsFullParser(const std::string& bytes) {
    xmltest::TscratchDir dir;
    const std::string path = dir.file("doc.xml");
    for (const Tsource source : {Tsource::text, Tsource::stream, Tsource::file})
        for (const bool preserve : {false, true}) {
            const Tloaded quick = load(bytes, source, preserve, false, path);
            const Tloaded full = load(bytes, source, preserve, true, path);
            SCOPED_TRACE(bytes + " (source " + std::to_string(int(source)) + ", preserve " + std::to_string(preserve) +
                         ")");
            EXPECT_EQ(quick.ok, full.ok);
            EXPECT_EQ(quick.tree, full.tree);
            EXPECT_EQ(quick.errorCode, full.errorCode);
            EXPECT_EQ(domToUtf8(quick.reason), domToUtf8(full.reason));
        }
}

TEST(MsxmlQuickRead, CommonDocumentsMakeTheFullParsersTree) {
    const char* texts[] = {
        "<r/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
        "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"20\">\n  <g id=\"a\">\n    <use xlink:href=\"#b\"/>\n"
        "    <text x='1' y=\"2\">label &amp; more &lt;&gt;&quot;&apos; &#233;&#x1F600;</text>\n  </g>\n</svg>\n",
        "<?xml version='1.0' standalone='yes' ?><r a=\"\" b=' x\ty\nz\r\nw\rv' c='&#9;&#10;&#13;'>t\r\nu\rv</r>",
        "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?><!-- before --><r><!--in--> <a/>  \n</r><!--after-->\n",
        "<r xml:space='preserve'> <a>  </a><b xml:space='default'>  <c/> </b></r>",
        "<r xml:space='preserv&#101;'> <a xml:space='other'> <b/> </a><c xml:space=''> <d xml:space='default'> </d> </c></r>",
        "<p:r xmlns:p='urn:p' xmlns='urn:d' p:a='1' a='2'><s><q:t xmlns:q='urn:q' q:b='3'/></s><x xmlns='urn:e'/></p:r>",
        "<r>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 caf\xC3\xA9 ]] ] > </r>",
        "<r>  a  <b/>  &#32;  <c/>&#32;x</r>",
        "<r  a = \"1\"\n b='2' ></r  >",
        // names of one entry of the reader's cache (same length, ends and middle), and of sixteen
        // bytes and more
        "<r><abxd abxd='1' aaxd='2'/><aaxd/><abxd/><abcdefghijklmnop/><abcdefghijklmnopq/><abcdefghijklmnoq/>"
        "<abcdefghijklmnop abcdefghijklmnopq='3'/></r>",
    };
    for (const char* t : texts) {
        EXPECT_TRUE(quickTakes(t)) << t;
        expectSameAsFullParser(t);
    }
}

TEST(MsxmlQuickRead, OtherTextsAreLeftToTheFullParser) {
    const char* texts[] = {
        // shapes the reader does not read
        "<!DOCTYPE r [<!ENTITY e 'x'>]><r>&e;</r>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xE9</r>",
        "\xEF\xBB\xBF<r/>",
        "<r><![CDATA[a<b]]></r>",
        "<r><?pi data?></r>",
        "<r xml:id='a'/>",
        "<svg xmlns:xml='http://www.w3.org/XML/1998/namespace'/>",
        "<r>\xC3\xA9<\xC3\xA9/></r>",
        "<r><!-- a\r\nb --></r>",
        // faults, which the full parser reports
        "<r>",
        "<r></s>",
        "<r a='1' a='2'/>",
        "<p:svg/>",
        "<r xmlns:p='urn:p' xmlns:q='urn:p' p:a='' q:a=''/>",
        "<r>&nbsp;</r>",
        "<r>&#0;</r>",
        "<r>]]></r>",
        "<r>\x01</r>",
        "<r>\xC3</r>",
        "<r>\xED\xA0\x80</r>",
        "<r/><s/>",
        "<r/>x",
        "<r a='<'/>",
        "<r><!-- a -- b --></r>",
        "<r xmlns:p=''/>",
        "",
        "  ",
        "<?xml version=\"1.1\"?><r/>",
        "<r a=1/>",
        "<r/ >",
    };
    for (const char* t : texts) {
        EXPECT_FALSE(quickTakes(t)) << t;
        expectSameAsFullParser(t);
    }
}

TEST(MsxmlQuickRead, DamagedTextsLoadAsTheFullParserLoadsThem) {
    const std::string sample =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
        "xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n  <g id=\"g1\" xml:space=\"preserve\"> <use xlink:href=\"#a\"/>\n"
        "    <text x=\"1\">a &amp; b &#233;\xC3\xA9 ]]</text><!-- c -->\r\n  </g>\n</svg>\n";
    const char pieces[] = "<>&;/='\"!-?:x# \n\r\t\xC3\xA9]";
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
    for (int round = 0; round < 400; ++round) {
        std::string t = sample;
        for (int k = 1 + static_cast<int>(next() % 3); k > 0; --k) {
            const size_t at = next() % t.size();
            const char c = pieces[next() % (sizeof pieces - 1)];
            switch (next() % 3) {
                case 0: t[at] = c; break;
                case 1: t.insert(at, 1, c); break;
                default: t.erase(at, 1 + next() % 4); break;
            }
        }
        const Tloaded quick = load(t, Tsource::stream, false, false, {});
        const Tloaded full = load(t, Tsource::stream, false, true, {});
        EXPECT_EQ(quick.ok, full.ok) << t;
        EXPECT_EQ(quick.tree, full.tree) << t;
        EXPECT_EQ(quick.errorCode, full.errorCode) << t;
    }
}

TEST(MsxmlQuickRead, TheElementBoundStopsTheLoadAsBefore) {
    const std::string text = "<r><a/><a/><a/></r>";
    TxmlElementBound bound(3, "too many");
    TxmlDocHolder quick;
    EXPECT_FALSE(quick.loadXML(utf8ToDom(text)));
    EXPECT_EQ(quick.parseError.errorCode, xmlTooManyElementsCode);
    TxmlElementBound roomy(4, "too many");
    EXPECT_TRUE(quick.loadXML(utf8ToDom(text)));
}

// The same edits on a tree the reader built and on the full parser's: libxml2 frees, replaces and
// grows the reader's pieces as it does the heap's, and both end as the same text.
TEST(MsxmlQuickRead, EditsOfTheReadersTreeMatchTheFullParsers) {
    const std::string big(20000, 'b');  // beyond the arena's largest piece
    const std::string text = "<?xml version=\"1.0\"?><r xmlns:p='urn:p' a='one' p:b='two'><t>first</t><u>" + big +
        "</u><!-- note --><v w='x'><x/></v></r>";
    std::string results[2];
    for (int full = 0; full < 2; ++full) {
        std::unique_ptr<TxmlFullParse> fullParse(full ? new TxmlFullParse : nullptr);
        TxmlDocHolder h;
        ASSERT_TRUE(h.loadXML(utf8ToDom(text)));
        xmlDocPtr doc = h.doc();
        xmlNodePtr r = xmlDocGetRootElement(doc);
        ASSERT_EQ(isArenaMemory(r), !full);
        xmlNodePtr t = r->children, u = t->next, comment = u->next, v = comment->next;
        setNodeValue(h, TmsNode::of(t->children), u"replaced");  // frees the old text
        setNodeValue(h, TmsNode::of(u->children), u"short");
        setNodeValue(h, TmsNode::of(comment), u"changed");
        setNodeValue(h, TmsNode::of(r->properties), u"1");  // the attribute's text goes
        setAttribute(h, r, u"c", u"new");
        setNodeValue(h, TmsNode::of(r->nsDef), u"urn:q");
        // texts grown in place by libxml2
        insertChild(h, t, TmsNode::of(newCharacterNode(h, doc, TEXT_NODE, u" and more")), nullptr, nullptr);
        normalizeTree(h, r);
        xmlNodeAddContent(t->children, X(" still"));
        xmlNodeAddContent(v->properties->children, X("yz"));
        // pieces freed by libxml2 at once
        xmlNodePtr x = v->children;
        xmlUnlinkNode(x);
        xmlFreeNode(x);
        xmlSetProp(v, X("w"), X("w2"));
        removeChild(h, r, comment);
        results[full] = domToUtf8(h.xml());
        // a second load replaces the document; the first lives on for the nodes still held
        ASSERT_TRUE(h.loadXML(utf8ToDom(text)));
        EXPECT_EQ(domToUtf8(h.xml()).find("replaced"), std::string::npos);
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_NE(results[0].find("<t>replaced and more still</t>"), std::string::npos) << results[0];
    EXPECT_NE(results[0].find("<v w=\"w2\"/>"), std::string::npos) << results[0];
}

TEST(MsxmlQuickRead, TheReadersMemoryGoesWithItsDocument) {
    const void* node;
    {
        TxmlDocHolder h;
        ASSERT_TRUE(h.loadXML(u"<r a='1'>text</r>"));
        node = xmlDocGetRootElement(h.doc());
        EXPECT_TRUE(isArenaMemory(node));
        EXPECT_TRUE(isArenaMemory(h.doc()));
        TxmlDocHolder other;
        ASSERT_TRUE(other.loadXML(u"<s/>"));
    }
    EXPECT_FALSE(isArenaMemory(node));
    // a document the reader gives up on leaves nothing behind
    TquickReadResult r;
    EXPECT_FALSE(quickRead("<r><a>", 6, TquickReadOptions{}, r));
    EXPECT_EQ(r.doc, nullptr);
}

// A document nothing changed goes whole; what lies outside its arena (the dictionary, its strings,
// the record of the xml namespace that a search adds, a text too large for the arena) goes with
// it, load after load. A changed one goes node by node, with what the change added.
TEST(MsxmlQuickRead, DocumentsFreedWholeLeaveNothingBehind) {
    const DOMString text = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><r xmlns='urn:d' xmlns:p='urn:p' "
                           u"xml:lang='en'><p:a b='1'/><t>" +
                           DOMString(20000, u'x') + u"</t></r>";
    auto cycle = [&](bool edit) {
        TxmlDocHolder h;
        ASSERT_TRUE(h.loadXML(text));
        xmlNodePtr r = xmlDocGetRootElement(h.doc());
        ASSERT_TRUE(isArenaMemory(r));
        EXPECT_EQ(domToUtf8(namespaceURI(TmsNode::of(r->properties))), "http://www.w3.org/XML/1998/namespace");
        EXPECT_NE(xmlSearchNs(h.doc(), r, X("xml")), nullptr);
        if (edit) setNodeValue(h, TmsNode::of(r->children->properties), u"a longer value than before");
        EXPECT_FALSE(domToUtf8(h.xml()).empty());
    };
    cycle(false);
    cycle(true);
    const size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 200; ++i) cycle(i % 2 == 0);
    EXPECT_LT(mallinfo2().uordblks, before + 2000);
}

// The largest blocks of a document that went serve the next one: its nodes are as new.
TEST(MsxmlQuickRead, BlocksOfAnEarlierDocumentServeTheNextAsNew) {
    auto svg = [](int groups, const char* word) {
        std::string t = "<svg xmlns='http://www.w3.org/2000/svg'>";
        for (int i = 0; i < groups; ++i)
            t += "<g id='g" + std::to_string(i) + "' fill='" + word + "'><rect x='1' y='2'/><text>" + word +
                 "</text></g>";
        return t + "</svg>";
    };
    {
        TxmlDocHolder first;  // enough for several of the largest blocks
        ASSERT_TRUE(first.loadXML(utf8ToDom(svg(20000, "first"))));
    }
    const std::string text = svg(8000, "second");
    TxmlDocHolder quick, full;
    ASSERT_TRUE(quick.loadXML(utf8ToDom(text)));
    {
        TxmlFullParse fullParse;
        ASSERT_TRUE(full.loadXML(utf8ToDom(text)));
    }
    xmlNodePtr root = xmlDocGetRootElement(quick.doc());
    EXPECT_TRUE(isArenaMemory(root));
    // Fields the reader leaves as they come: checked along the links it made alone, before the
    // trees are compared.
    size_t unclean = 0;
    auto clean = [&](xmlNodePtr n, xmlNodePtr last) {
        unclean += n->_private || n->psvi || n->line || n->extra || (n == last) != !n->next;
    };
    for (xmlNodePtr g = root->children; g; g = g == root->last ? nullptr : g->next) {
        clean(g, root->last);
        for (xmlNodePtr n = g->children; n; n = n == g->last ? nullptr : n->next) {
            clean(n, g->last);
            if (n->children) clean(n->children, n->children);
        }
    }
    ASSERT_EQ(unclean, 0u);
    EXPECT_EQ(dumpDoc(quick.doc()), dumpDoc(full.doc()));
}

}  // namespace
}  // namespace trevix::msxml
