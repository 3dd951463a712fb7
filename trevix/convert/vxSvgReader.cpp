// The SVG reader's document unit: loading, the walk and the element dispatch, attribute sets,
// CSS, property inheritance, lengths, id lookup, use references and xml:base; the system
// object's SVG pictures and images.
#include "trevix/convert/vxSvgReader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "trevix/convert/vxSvgReaderNodes.h"
#include "trevix/convert/xml/XMLDoc.h"
#include "trevix/convert/xml/msxmlTree.h"
#include "trevix/convert/xml/msxmldom.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/image32/svgCore.h"
#include "trevix/svg/vxSvgBase.h"
#include "trevix/svg/vxSvgImg.h"
#include "trevix/svggraphic/vxSvgGraphic.h"

namespace trevix {

namespace svgin {

std::string nodeName(xmlNodePtr n) {
    switch (n->type) {
        case XML_ELEMENT_NODE:
            if (n->ns && n->ns->prefix)
                return std::string(reinterpret_cast<const char*>(n->ns->prefix)) + ":" +
                       reinterpret_cast<const char*>(n->name);
            return reinterpret_cast<const char*>(n->name);
        case XML_PI_NODE: return reinterpret_cast<const char*>(n->name);
        case XML_TEXT_NODE: return "#text";
        case XML_CDATA_SECTION_NODE: return "#cdata-section";
        case XML_COMMENT_NODE: return "#comment";
        case XML_DOCUMENT_NODE:
        case XML_HTML_DOCUMENT_NODE: return "#document";
        default: return n->name ? reinterpret_cast<const char*>(n->name) : "";
    }
}

bool isElement(xmlNodePtr n) { return n && n->type == XML_ELEMENT_NODE; }
bool isTextNode(xmlNodePtr n) { return n && n->type == XML_TEXT_NODE; }

bool isTextOnly(xmlNodePtr n) {
    if (!isElement(n)) return false;
    xmlNodePtr c = firstChild(n);
    return c && isTextNode(c) && !nextSibling(c);
}

std::u16string textContent(xmlNodePtr n) {
    xmlChar* s = xmlNodeGetContent(n);
    std::u16string text = u16(s);
    xmlFree(s);
    return text;
}

xmlNodePtr firstChildNamed(xmlNodePtr n, std::string_view name) {
    for (xmlNodePtr c = firstChild(n); c; c = nextSibling(c))
        if (nodeName(c) == name) return c;
    return nullptr;
}

std::string attrName(xmlAttrPtr a) {
    if (a->ns && a->ns->prefix)
        return std::string(reinterpret_cast<const char*>(a->ns->prefix)) + ":" + reinterpret_cast<const char*>(a->name);
    return reinterpret_cast<const char*>(a->name);
}

std::u16string attrValue(xmlAttrPtr a) {
    if (a->children && !a->children->next && a->children->type == XML_TEXT_NODE) return u16(a->children->content);
    xmlChar* s = xmlNodeListGetString(a->doc, a->children, 1);
    std::u16string v = u16(s);
    xmlFree(s);
    return v;
}

bool attribute(xmlNodePtr n, std::string_view name, std::u16string& value) {
    if (!isElement(n)) return false;
    for (xmlAttrPtr a = n->properties; a; a = a->next)
        if (attrName(a) == name) {
            value = attrValue(a);
            return true;
        }
    return false;
}

std::u16string_view trim(std::u16string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] < 33) ++b;
    while (e > b && s[e - 1] < 33) --e;
    return s.substr(b, e - b);
}

std::vector<std::u16string_view> splitBlanksCommas(std::u16string_view s) {
    std::vector<std::u16string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] < 33 || s[i] == u',')) ++i;
        const size_t b = i;
        while (i < s.size() && !(s[i] < 33 || s[i] == u',')) ++i;
        if (i > b) out.push_back(s.substr(b, i - b));
    }
    return out;
}

bool startsWith(std::u16string_view s, std::u16string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool equalsAscii(std::u16string_view s, std::string_view ascii) {
    if (s.size() != ascii.size()) return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] != static_cast<unsigned char>(ascii[i])) return false;
    return true;
}

bool equalsAsciiNoCase(std::u16string_view s, std::string_view ascii) {
    if (s.size() != ascii.size()) return false;
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (size_t i = 0; i < s.size(); ++i)
        if (lower(s[i]) != lower(static_cast<unsigned char>(ascii[i]))) return false;
    return true;
}

}  // namespace svgin

using namespace svgin;

namespace {

constexpr const char* invalidText = "Import file invalid or unsupported.";

std::u16string_view unquoted(std::u16string_view v) {
    if (v.size() >= 2 && (v.front() == u'\'' || v.front() == u'"') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// The text of a CSS file: UTF-8 with or without its mark, or UTF-16 with one.
std::u16string cssFileText(const std::string& bytes) {
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE) {
        std::u16string t;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) t += char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
        return t;
    }
    if (bytes.size() >= 3 && uint8_t(bytes[0]) == 0xEF && uint8_t(bytes[1]) == 0xBB && uint8_t(bytes[2]) == 0xBF)
        return u16(std::string_view(bytes).substr(3));
    return u16(bytes);
}

bool hasScheme(std::u16string_view s) {
    size_t i = 0;
    while (i < s.size() && ((s[i] >= u'a' && s[i] <= u'z') || (s[i] >= u'A' && s[i] <= u'Z') ||
                            (i > 0 && ((s[i] >= u'0' && s[i] <= u'9') || s[i] == u'+' || s[i] == u'-' || s[i] == u'.'))))
        ++i;
    return i > 1 && i < s.size() && s[i] == u':';
}

// The relative reference against the base: absolute references and an empty base stay.
std::u16string combineUrl(std::u16string_view base, std::u16string_view href) {
    if (hasScheme(href) || base.empty() || (!href.empty() && href[0] == u'/')) return std::u16string(href);
    const size_t cut = base.find_last_of(u'/');
    if (cut == std::u16string_view::npos) return std::u16string(href);
    return std::u16string(base.substr(0, cut + 1)) + std::u16string(href);
}

std::u16string replaceAll(std::u16string s, std::u16string_view from, std::u16string_view to) {
    for (size_t at = s.find(from); at != std::u16string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

}  // namespace

std::string svgImportFailureText(const std::string& detail) {
    if (!detail.empty() && detail.size() < 200) return std::string(invalidText) + ": " + detail;
    return invalidText;
}

// ---- attribute sets

void TnodeAttrs::set(std::string_view name, std::u16string_view value, bool unquote) {
    if (unquote) value = unquoted(value);
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
        if (it->first == name) {
            it->second.assign(value);
            return;
        }
    pairs.emplace_back(std::string(name), std::u16string(value));
}

const std::u16string* TnodeAttrs::get(std::string_view name) const {
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
        if (it->first == name) return &it->second;
    return nullptr;
}

void TnodeAttrs::copyFrom(const TnodeAttrs& other) {
    for (const auto& [name, value] : other.pairs) set(name, value, false);
}

void TnodeAttrs::addStyleText(std::u16string_view text) {
    text = trim(text);
    while (!text.empty()) {
        const size_t semi = text.find(u';');
        const std::u16string_view decl = trim(text.substr(0, semi));
        text = semi == std::u16string_view::npos ? std::u16string_view() : trim(text.substr(semi + 1));
        const size_t colon = decl.find(u':');
        if (colon == std::u16string_view::npos) continue;
        set(u8(trim(decl.substr(0, colon))), trim(decl.substr(colon + 1)), true);
    }
}

const TcssClass* TcssClassGroup::findRule(std::string_view name) const {
    for (auto it = rules.rbegin(); it != rules.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

void TcssClassGroup::addRule(std::string name, std::u16string_view body) {
    TcssClass rule;
    rule.name = std::move(name);
    rule.attrs.addStyleText(body);
    rules.push_back(std::move(rule));
}

// ---- the reader

TvxSvgReader::TvxSvgReader() = default;
TvxSvgReader::~TvxSvgReader() = default;

void TvxSvgReader::fail(const std::string& detail) const { throw TvxException(svgImportFailureText(detail)); }

void TvxSvgReader::reset() {
    cssGroups.clear();
    nodeAttrs.clear();
    usedNodes.clear();
    currentNode = nullptr;
    groupCounter = -1;
    const double side = 20 * TvxSysBase::unitsPerCm * scale;
    viewport = TcoRect{0, side, side, 0, true};
    userScale = vxSys().unitsPerScreenPx() * scale;
    originY = 0;
    plainParents = 0;
    followedRefs = 0;
    nesting = 0;
    idIndex.clear();
    idIndexBuilt = false;
    cssSources.clear();
}

void TvxSvgReader::importFile(const std::string& fileName, TsvgReadResult& result) {
    fileFolder = extractPath(fileName);
    runImport([&] { return LoadXMLDocument(utf8ToDom(fileName)); }, result);
}

void TvxSvgReader::importBytes(const std::string& bytes, TsvgReadResult& result) {
    runImport(
        [&] {
            TIntfPtr<IXMLDocument> doc(static_cast<IXMLDocument*>(new TXMLDocument(static_cast<TObject*>(nullptr))));
            doc->LoadFromXML(bytes);
            return doc;
        },
        result);
}

void TvxSvgReader::runImport(const std::function<TIntfPtr<IXMLDocument>()>& load, TsvgReadResult& result) {
    result.ok = false;
    result.message.clear();
    TIntfPtr<IXMLDocument> doc;
    TmsPlatformNode root;
    try {
        // The bound of the SVG pictures: a file they refuse is refused here with the same words.
        const msxml::TxmlElementBound bound(TSvgParser::maxElements, SvgTooManyElementsText());
        doc = load();
        if (!doc) return;
        if (!doc->Active()) doc->SetActive(true);
        root = MSNodeOf(TIntfPtr<IDOMNode>(doc->DOMDocument()));
    } catch (const EDOMParseError& e) {
        if (e.ErrorCode() == msxml::xmlTooManyElementsCode) {
            result.message = SvgTooManyElementsText();
            return;
        }
        result.message = std::string("Import file invalid.\r\n") + e.what();
        if (static_cast<uint32_t>(e.ErrorCode()) == 0xC00CE568u)
            result.message +=
                "\r\n\r\nSolution: Open the SVG file in MS Notepad and delete this phrase:\r\nxmlns:xml=\"<ANY TEXT>\", "
                "e.g.\r\nxmlns:xml=\"http://www.w3.org/XML/1998/namespace\"";
        return;
    } catch (const std::exception& e) {
        result.message = std::string(e.what()) == "MSXML missing" ? "Microsoft MSXML installation required"
                                                                  : std::string("Import file invalid.\r\n") + e.what();
        return;
    }
    reset();
    items.clear();
    try {
        walkDocument(root.node.n());
    } catch (const std::exception& e) {
        const std::string m = e.what();
        result.message = m == "No active doc" ? "MS XML cannot use file" : m.empty() ? invalidText : m;
        reset();
        items.clear();
        return;
    }
    reset();
    try {
        for (auto& item : items)
            if (itemReceiver) itemReceiver(*item);
        items.clear();
        result.ok = true;
    } catch (...) {
        items.clear();
        result.ok = false;
    }
}

void TvxSvgReader::walkDocument(TsvgNode document) {
    documentNode = document;
    appendItem(std::make_unique<TReadStartSL>());
    TsvgNode svg = nullptr;
    for (TsvgNode c = firstChild(document); c; c = nextSibling(c)) {
        if (c->type == XML_PI_NODE && nodeName(c) == "xml-stylesheet") readStyleSheetPi(c);
        else if (isElement(c) && nodeName(c) == "svg") svg = c;
    }
    if (svg) {
        std::unordered_map<TsvgNode, int64_t> counted;
        if (itemsReached(svg, counted, 0) > maxItems) fail("use");
        readElement(svg);
    }
    appendItem(std::make_unique<TReadEndSL>());
}

int64_t TvxSvgReader::itemsReached(TsvgNode node, std::unordered_map<TsvgNode, int64_t>& counted, int32_t depth) const {
    if (!isElement(node) || depth >= maxNesting) return 0;
    const std::string name = nodeName(node);
    const bool group = name == "g" || name == "a" || name == "svg" || name == "symbol";
    if (!group && name != "use") return 1;
    if (const auto it = counted.find(node); it != counted.end()) return it->second;
    counted[node] = 0;  // a use that reaches its own ancestor counts nothing more
    int64_t n = 2;
    if (group) {
        for (TsvgNode c = firstChild(node); c && n <= maxItems; c = nextSibling(c)) n += itemsReached(c, counted, depth + 1);
    } else {
        std::u16string href;
        TnodeSearchParam param;
        if ((attribute(node, "xlink:href", href) || attribute(node, "href", href)) && trySvgRef(u"#", href, param.id))
            if (const TsvgNode referenced = findById(node, param)) n += itemsReached(referenced, counted, depth + 1);
    }
    n = std::min(n, maxItems + 1);
    counted[node] = n;
    return n;
}

void TvxSvgReader::appendItem(std::unique_ptr<TreaderSL> item) {
    if (int64_t(items.size()) >= maxItems) fail("use");
    items.push_back(std::move(item));
}

void TvxSvgReader::appendIfValid(std::unique_ptr<TreaderSL> item) {
    if (item->isValid()) appendItem(std::move(item));
}

void TvxSvgReader::readChildren(TsvgNode element) {
    for (TsvgNode c = firstChild(element); c; c = nextSibling(c)) readElement(c);
}

void TvxSvgReader::readElement(TsvgNode node) {
    if (!isElement(node)) return;
    const std::string name = nodeName(node);
    if (nesting >= maxNesting) fail(name);
    struct Tnesting {
        int32_t& n;
        explicit Tnesting(int32_t& c) : n(c) { ++n; }
        ~Tnesting() { --n; }
    } nested(nesting);
    if (name == "line" || name == "polyline" || name == "polygon" || name == "path" || name == "rect" ||
        name == "circle" || name == "ellipse")
        readShape(node, name);
    else if (name == "image") readImage(node);
    else if (name == "text") readText(node);
    else if (name == "a") readAnchor(node);
    else if (name == "svg") readSvg(node, false);
    else if (name == "symbol") readSvg(node, true);
    else if (name == "g") readGroup(node);
    else if (name == "use") readUse(node);
    else if (name == "style") readStyleElement(node);
}

TnodeAttrs& TvxSvgReader::enterNode(TsvgNode element, TsvgNode& previous) {
    previous = currentNode;
    currentNode = element;
    nodeAttrs.erase(element);
    return buildAttrs(element);
}

TnodeAttrs& TvxSvgReader::attrsOf(TsvgNode node) {
    const auto it = nodeAttrs.find(node);
    if (it != nodeAttrs.end()) return *it->second;
    return buildAttrs(node);
}

TnodeAttrs& TvxSvgReader::buildAttrs(TsvgNode element) {
    auto attrs = std::make_unique<TnodeAttrs>();
    attrs->node = element;
    if (isElement(element)) {
        std::vector<std::u16string> classes, styles;
        for (xmlAttrPtr a = element->properties; a; a = a->next) {
            const std::string name = attrName(a);
            if (name == "class") classes.push_back(attrValue(a));
            else if (name == "style") styles.push_back(attrValue(a));
            else attrs->set(name, attrValue(a), true);
        }
        applyCssRule(*attrs, "*", element);
        applyCssRule(*attrs, nodeName(element), element);
        for (const std::u16string_view value : classes)
            for (size_t b = 0; b <= value.size();) {
                size_t e = value.find(u' ', b);
                if (e == std::u16string_view::npos) e = value.size();
                const std::u16string_view one = trim(value.substr(b, e - b));
                if (!one.empty()) applyCssRule(*attrs, u8(one), element);
                b = e + 1;
            }
        for (const std::u16string& style : styles) attrs->addStyleText(style);
    }
    TnodeAttrs& ref = *attrs;
    nodeAttrs[element] = std::move(attrs);
    return ref;
}

// ---- CSS

void TvxSvgReader::applyCssRule(TnodeAttrs& attrs, std::string_view selector, TsvgNode element) {
    TsvgNode level = parentOf(element);
    if (nodeName(element) == "svg") {
        const TsvgNode p = domParent(element);
        if (!p || nodeName(p) == "#document") level = element;
    }
    for (; level; level = parentOf(level)) {
        for (const TsvgNode source : styleSourcesOf(level)) {
            const TcssClassGroup* group = groupOfSource(source);
            if (!group) continue;
            if (const TcssClass* rule = group->findRule(selector)) {
                attrs.copyFrom(rule->attrs);
                return;
            }
        }
        if (level->type == XML_DOCUMENT_NODE) return;
    }
}

const std::vector<TsvgNode>& TvxSvgReader::styleSourcesOf(TsvgNode level) {
    const auto found = cssSources.find(level);
    if (found != cssSources.end()) return found->second;
    std::vector<TsvgNode>& sources = cssSources[level];
    for (TsvgNode c = msxml::lastDomChild(level); c; c = msxml::prevDomSibling(c)) {
        if (c->type != XML_ELEMENT_NODE && c->type != XML_PI_NODE) continue;
        const std::string name = nodeName(c);
        TsvgNode source = nullptr;
        if (name == "xml-stylesheet" || name == "style") source = c;
        else if (name == "defs")
            for (TsvgNode d = c; d && !source; d = firstChildNamed(d, "defs")) source = firstChildNamed(d, "style");
        if (source) sources.push_back(source);
    }
    return sources;
}

const TcssClassGroup* TvxSvgReader::groupOfSource(TsvgNode source) {
    return nodeName(source) == "style" ? readStyleElement(source) : readStyleSheetPi(source);
}

const TcssClassGroup* TvxSvgReader::parseCss(TsvgNode source, std::u16string_view text) {
    if (text.empty()) return nullptr;
    for (const auto& g : cssGroups)
        if (g->source == source) return g.get();
    auto group = std::make_unique<TcssClassGroup>();
    group->source = source;
    for (size_t open = text.find(u'{'); open != std::u16string_view::npos; open = text.find(u'{', open + 1)) {
        const size_t close = text.find(u'}', open + 1);
        const std::u16string_view body =
            close == std::u16string_view::npos ? std::u16string_view() : text.substr(open + 1, close - open - 1);
        size_t e = open;
        while (e > 0 && text[e - 1] < 33) --e;
        size_t b = e;
        while (b > 0 && !(text[b - 1] < 33 || text[b - 1] == u'.' || text[b - 1] == u'[' || text[b - 1] == u'}')) --b;
        group->addRule(u8(trim(text.substr(b, e - b))), body);
    }
    cssGroups.push_back(std::move(group));
    return cssGroups.back().get();
}

const TcssClassGroup* TvxSvgReader::readStyleElement(TsvgNode element) {
    for (const auto& g : cssGroups)
        if (g->source == element) return g.get();
    std::u16string text;
    for (TsvgNode c = firstChild(element); c; c = nextSibling(c))
        if (c->type == XML_CDATA_SECTION_NODE) text = std::u16string(trim(u16(c->content)));
    return parseCss(element, text);
}

const TcssClassGroup* TvxSvgReader::readStyleSheetPi(TsvgNode pi) {
    for (const auto& g : cssGroups)
        if (g->source == pi) return g.get();
    const std::string value = pi->content ? reinterpret_cast<const char*>(pi->content) : "";
    const std::u16string href = ExtractAttrValue("href", value, u"");
    const size_t dot = href.find_last_of(u'.');
    if (dot == std::u16string::npos || !equalsAsciiNoCase(std::u16string_view(href).substr(dot + 1), "css"))
        return nullptr;
    const std::string fileName = resolveXmlBase(pi, href);
    if (!fileExists(fileName)) return nullptr;
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return nullptr;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) bytes.clear();
    return parseCss(pi, cssFileText(bytes));
}

// ---- properties and references

bool TvxSvgReader::lookupProperty(TsvgNode element, std::string_view name, bool inherited, TihAttr& attr) {
    bool sawInherit = false;
    for (TsvgNode node = element; node;) {
        const std::u16string* v = attrsOf(node).get(name);
        if (v) {
            if (!equalsAscii(*v, "inherit")) {
                attr.value = *v;
                attr.owner = node;
                return true;
            }
            sawInherit = true;
        } else if (!inherited && !sawInherit) {
            return false;
        }
        node = plainParents ? domParent(node) : parentOf(node);
    }
    return false;
}

TsvgNode TvxSvgReader::parentOf(TsvgNode node) const {
    for (auto it = usedNodes.rbegin(); it != usedNodes.rend(); ++it)
        if (it->node == node) return it->user;
    return domParent(node);
}

void TvxSvgReader::enterUse(TsvgNode user, TsvgNode referenced) {
    for (const TusedNodeInfo& u : usedNodes)
        if (u.node == referenced) fail(nodeName(user));
    // A reference to an element that contains the user would make the user its own ancestor:
    // inheritance and CSS would climb in a circle.
    for (TsvgNode a = user; a; a = parentOf(a))
        if (a == referenced) fail(nodeName(user));
    // Each followed reference counts; a chain of uses that multiplies its content would
    // otherwise grow without end.
    if (++followedRefs > maxFollowedRefs || usedNodes.size() >= maxRefDepth) fail(nodeName(user));
    usedNodes.push_back({referenced, user});
}

void TvxSvgReader::leaveUse() {
    if (!usedNodes.empty()) usedNodes.pop_back();
}

namespace {

bool isStrictDescendant(TsvgNode n, TsvgNode ancestor) {
    for (TsvgNode p = domParent(n); p; p = domParent(p))
        if (p == ancestor) return true;
    return false;
}

}  // namespace

TsvgNode TvxSvgReader::findById(TsvgNode start, const TnodeSearchParam& param) const {
    auto& self = const_cast<TvxSvgReader&>(*this);
    if (!idIndexBuilt) {
        // Every element with an id, in document order (an xml:id before an id).
        TsvgNode root = documentNode;
        if (!root)
            for (root = start; domParent(root); root = domParent(root)) {
            }
        for (TsvgNode n = firstChild(root); n;) {
            if (isElement(n)) {
                std::u16string id;
                if (attribute(n, "xml:id", id) || attribute(n, "id", id)) self.idIndex[id].push_back(n);
                if (TsvgNode c = firstChild(n)) {
                    n = c;
                    continue;
                }
            }
            while (n && n != root) {
                if (TsvgNode s = nextSibling(n)) {
                    n = s;
                    break;
                }
                n = domParent(n);
            }
            if (n == root) break;
        }
        self.idIndexBuilt = true;
    }
    const auto found = idIndex.find(param.id);
    if (found == idIndex.end()) return nullptr;
    std::vector<TsvgNode> candidates;
    for (const TsvgNode c : found->second) {
        if (param.kind == 1) {
            const std::string name = nodeName(c);
            if (name != "linearGradient" && name != "radialGradient" && name != "pattern") continue;
        }
        candidates.push_back(c);
    }
    // The nearest ancestor's subtree wins, and within it the first in document order.
    for (TsvgNode a = domParent(start); a; a = domParent(a))
        for (const TsvgNode c : candidates)
            if (isStrictDescendant(c, a)) return c;
    return nullptr;
}

std::string TvxSvgReader::resolveXmlBase(TsvgNode node, const std::u16string& href) {
    std::u16string url = href;
    for (TsvgNode n = node; n; n = parentOf(n)) {
        std::u16string base;
        if (isElement(n) && attribute(n, "xml:base", base)) url = combineUrl(base, url);
        if (nodeName(n) == "#document") break;
    }
    if (!hasScheme(url)) {
        if (!url.empty() && url[0] == u'/') return u8(replaceAll(url, u"%20", u" "));
        std::u16string folder = u16(fileFolder);
        std::replace(folder.begin(), folder.end(), u'\\', u'/');
        if (!folder.empty() && folder.back() != u'/') folder += u'/';
        folder = replaceAll(folder, u" ", u"%20");
        return u8(replaceAll(combineUrl(folder, url), u"%20", u" "));
    }
    if (startsWith(url, u"file:///")) return u8(replaceAll(url.substr(7), u"%20", u" "));
    return u8(url);
}

// ---- lengths

void TvxSvgReader::parseLength(std::u16string_view text, TlengthRole role, TsvgLength& length) {
    text = trim(text);
    length = TsvgLength();
    const auto ends = [&](std::string_view unit) {
        return text.size() >= unit.size() && equalsAscii(text.substr(text.size() - unit.size()), unit);
    };
    static constexpr const char* units[] = {"px", "ex", "em", "pt", "pc", "mm", "cm", "in"};
    std::string_view unit;
    for (const char* u : units)
        if (ends(u)) {
            unit = u;
            break;
        }
    if (unit.empty() && ends("%")) unit = "%";
    double n = 0;
    if (!trySvgFloat(text.substr(0, text.size() - unit.size()), n)) fail(u8(text));
    length.number = n;
    const double W = viewport.right - viewport.left, H = viewport.top - viewport.bottom;
    if (unit.empty() || unit == "px") {
        length.value = n * userScale;
        length.unitScale = userScale;
        return;
    }
    double perUnit = 0;
    if (unit == "pt") perUnit = TvxSysBase::unitsPerPt;
    else if (unit == "pc") perUnit = TvxSysBase::unitsPerPica;
    else if (unit == "mm") perUnit = TvxSysBase::unitsPerMm;
    else if (unit == "cm") perUnit = TvxSysBase::unitsPerCm;
    else if (unit == "in") perUnit = TvxSysBase::unitsPerInch;
    if (perUnit != 0) {
        length.unitScale = perUnit * scale;
        length.value = n * length.unitScale;
        return;
    }
    length.relative = true;
    if (unit == "em" || unit == "ex") {
        length.factor = n;
        if (role != TlengthRole::fontSize) length.value = fontSizeOf(currentNode) * n * (unit == "ex" ? 0.5 : 1.0);
    } else {
        const double f = n / 100;
        length.factor = f;
        switch (role) {
            case TlengthRole::xCoord: length.value = W * f + viewport.left; break;
            case TlengthRole::yCoord: length.value = H * f + viewport.bottom; break;
            case TlengthRole::horizontal: length.value = W * f; break;
            case TlengthRole::vertical: length.value = H * f; break;
            case TlengthRole::other: length.value = std::sqrt(W * W + H * H) * f / 1.4142135623730950488; break;
            case TlengthRole::fontSize: length.value = 0; break;
        }
    }
    length.number = userScale != 0 ? length.value / userScale : 0;
}

bool TvxSvgReader::getX(const TnodeAttrs& a, std::string_view name, double& v) {
    if (!getLength(a, name, TlengthRole::xCoord, v)) return false;
    v -= viewport.left;
    return true;
}

bool TvxSvgReader::getY(const TnodeAttrs& a, std::string_view name, double& v) {
    if (!getLength(a, name, TlengthRole::yCoord, v)) return false;
    v = originY - (v - viewport.bottom);
    return true;
}

bool TvxSvgReader::getYBox(const TnodeAttrs& a, std::string_view name, double& v) {
    if (!getLength(a, name, TlengthRole::yCoord, v)) return false;
    v -= viewport.bottom;
    return true;
}

bool TvxSvgReader::getLength(const TnodeAttrs& a, std::string_view name, TlengthRole role, double& v) {
    const std::u16string* t = a.get(name);
    if (!t) return false;
    TsvgLength l;
    parseLength(*t, role, l);
    v = l.value;
    return true;
}

bool TvxSvgReader::getList(const TnodeAttrs& a, std::string_view name, bool mirrored, std::vector<double>& values) {
    values.clear();
    const std::u16string* t = a.get(name);
    if (!t) return false;
    for (std::u16string_view item : splitBlanksCommas(*t)) {
        TsvgLength l;
        parseLength(item, TlengthRole::other, l);
        values.push_back(mirrored ? originY - l.value : l.value);
    }
    if (values.empty()) fail(u8(*t));
    return true;
}

void TvxSvgReader::setUnitViewState() {
    viewport = TcoRect{0, 1, 1, 0, true};
    userScale = 1;
    originY = 1;
}

// ---- pictures and images for the system object

namespace {

// The file opened for reading, or none when it cannot be.
std::unique_ptr<TFileStream> openedForReading(const std::string& fileName) {
    try {
        return std::make_unique<TFileStream>(fileName, fmOpenRead);
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

bool TvxSvgReader::loadGraphicFile(const std::string& fileName, std::unique_ptr<TvxSvgGraphic>& graphic) {
    graphic.reset();
    std::unique_ptr<TFileStream> stream = openedForReading(fileName);
    if (!stream) return false;
    return loadGraphicStream(*stream, graphic);
}

bool TvxSvgReader::loadGraphicStream(TStream& stream, std::unique_ptr<TvxSvgGraphic>& graphic) {
    try {
        graphic = std::make_unique<TvxSvgGraphic>();
        graphic->loadFromStream(stream);
        return true;
    } catch (const std::exception&) {
        graphic.reset();
        return false;
    }
}

bool TvxSvgReader::loadGraphicClipboard(std::unique_ptr<TvxSvgGraphic>& graphic) {
    graphic.reset();
    Tvx* system = vx;
    if (!system || !system->clipboard) return false;
    TvxCB& cb = *system->clipboard;
    if (!cb.testSvg(false)) return false;
    std::unique_ptr<TMemoryStream> data = cb.readFormat(cb.cfSvg);
    if (!data) return false;
    return loadGraphicStream(*data, graphic);
}

bool TvxSvgReader::loadSvgImage(const std::string& fileName, std::unique_ptr<TvxSvgImg>& image) {
    image.reset();
    std::unique_ptr<TFileStream> stream = openedForReading(fileName);
    if (!stream) return false;
    if (stream->size() > 100000000) return false;
    image = std::make_unique<TvxSvgImg>();
    if (svgImageReceiver) svgImageReceiver(*image);
    bool loaded = false;
    try {
        loaded = image->load(*stream);
    } catch (const std::exception&) {
        loaded = false;
    }
    if (!loaded) image.reset();
    return loaded;
}

namespace {

// Scales the pair, keeping its ratio, so that its larger side lies between lo and hi.
void clampSizePair(double& w, double& h, double lo, double hi) {
    const double larger = std::max(w, h);
    double f = 1;
    if (larger < lo) f = lo / larger;
    else if (larger > hi) f = hi / larger;
    w *= f;
    h *= f;
}

}  // namespace

void TvxSvgReader::imageSizeMm(const TvxSvgImg& image, double& width, double& height) {
    width = image.width() * 0.26458333333333334;
    height = image.height() * 0.26458333333333334;
    if (!(width > 0) || !(height > 0)) {
        width = height = 0;
        return;
    }
    clampSizePair(width, height, 0.1, 1000000);
}

void TvxSvgReader::imagePixelSize(const TvxSvgImg& image, int32_t& width, int32_t& height) {
    double w = image.width(), h = image.height();
    if (!(w > 0) || !(h > 0)) {
        width = height = 0;
        return;
    }
    if (w > 3200 && h > 3200) clampSizePair(w, h, 0, 3200);
    else if (w < 200 && h < 200) clampSizePair(w, h, 200, 1e300);
    width = int32_t(std::lround(w));
    height = int32_t(std::lround(h));
}

}  // namespace trevix
