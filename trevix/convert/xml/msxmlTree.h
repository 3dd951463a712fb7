// The libxml2 side of the DOM binding: a counted holder of one document, the tree edits the DOM
// operations need, loading with the program's safety rules, saving, XPath and XSLT.
//
// Nodes are never freed while their document lives: a node taken out of a tree (or made and not
// yet put in one) is kept as a detached root and freed with the document, so that a wrapper may
// hold any node for as long as it holds the document. Namespace declarations are libxml2's
// namespace records; the DOM sees them as attributes of the xmlns namespace.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include <libxml/tree.h>

#include "trevix/convert/xml/xmldom.h"

namespace trevix {

class TStream;

namespace msxml {

inline constexpr const char* xmlnsNamespace = "http://www.w3.org/2000/xmlns/";

// The DOM's messages of the binding that the interfaces do not list.
inline constexpr const char* msgHierarchy = "DOM: Hierarchy request error";
inline constexpr const char* msgNotFound = "DOM: Node not found";
inline constexpr const char* msgReadOnly = "DOM: Read-only node";
inline constexpr const char* msgNamespace = "DOM: Namespace error";
inline constexpr const char* msgIndex = "DOM: Index out of range";

// A node as the binding holds it: a libxml2 node (elements, attributes, texts, the document, a
// document type and the others), a namespace declaration, a notation of a document type, or
// the public or system identifier of a document type, which the DOM shows as its attributes
// "PUBLIC" and "SYSTEM".
struct TmsNode {
    enum Kind : uint8_t { none, node, nsDecl, notation, dtdPublic, dtdSystem };
    Kind kind = none;
    void* ptr = nullptr;

    static TmsNode of(xmlNodePtr n) { return n ? TmsNode{node, n} : TmsNode{}; }
    static TmsNode of(xmlAttrPtr a) { return of(reinterpret_cast<xmlNodePtr>(a)); }
    static TmsNode of(xmlNsPtr ns) { return ns ? TmsNode{nsDecl, ns} : TmsNode{}; }
    xmlNodePtr n() const { return kind == node ? static_cast<xmlNodePtr>(ptr) : nullptr; }
    xmlNsPtr ns() const { return kind == nsDecl ? static_cast<xmlNsPtr>(ptr) : nullptr; }
    xmlNotationPtr notationPtr() const { return kind == notation ? static_cast<xmlNotationPtr>(ptr) : nullptr; }
    xmlDtdPtr dtdOfId() const { return kind == dtdPublic || kind == dtdSystem ? static_cast<xmlDtdPtr>(ptr) : nullptr; }
    bool operator==(const TmsNode&) const = default;
};

// What the last load ran into; errorCode 0 after a successful load.
struct TparseErrorInfo {
    int32_t errorCode = 0;
    DOMString url;
    DOMString reason;
    DOMString srcText;
    int32_t line = 0;
    int32_t linepos = 0;
    int32_t filepos = 0;
};

// The code of the error raised for a declaration of the prefix xml with another namespace.
inline constexpr int32_t xmlPrefixErrorCode = static_cast<int32_t>(0xC00CE568u);

// The code of the error of a load refused by a TxmlElementBound.
inline constexpr int32_t xmlTooManyElementsCode = static_cast<int32_t>(0xC00CEF01u);

// While it lives, on its thread: a document loaded with more elements than maxElements fails
// with reason and xmlTooManyElementsCode, its parse stopped there (so its tree never grows to
// what the text holds).
class TxmlElementBound {
public:
    TxmlElementBound(int64_t maxElements, std::string reason);
    ~TxmlElementBound();
    TxmlElementBound(const TxmlElementBound&) = delete;
    TxmlElementBound& operator=(const TxmlElementBound&) = delete;

    const int64_t maxElements;
    const std::string reason;

private:
    TxmlElementBound* outer_;
};

// One platform document.
class TxmlDocHolder {
public:
    // A new empty document, or one that takes over a document of libxml2.
    TxmlDocHolder();
    explicit TxmlDocHolder(xmlDocPtr adopted);
    ~TxmlDocHolder();
    TxmlDocHolder(const TxmlDocHolder&) = delete;
    TxmlDocHolder& operator=(const TxmlDocHolder&) = delete;

    void addRef() { ++refs_; }
    void release() {
        if (--refs_ == 0) delete this;
    }

    // The current document; a load replaces it (the old one lives on for the nodes still held).
    xmlDocPtr doc() const { return gens_.back().doc; }

    // Parse options.
    bool async = false;
    bool preserveWhiteSpace = false;
    bool resolveExternals = false;
    bool validateOnParse = false;

    // The ready state of the last load, and the handler told of each change.
    int32_t readyState = 4;
    std::function<void()> onReadyStateChange;
    TparseErrorInfo parseError;

    // Bumped by every change of a tree's structure: cached positions in child lists check it.
    uint64_t mutations = 0;

    // Told of every change of a tree and of every node made in a document: a document that the
    // quick reader built and that nothing changed is freed whole, without a walk over its nodes.
    void noteEdit() { edited_ = true; }

    bool load(const DOMString& source);
    bool loadFromStream(TStream& stream);
    bool loadXML(const DOMString& markup);
    void save(const DOMString& destination);
    void saveToStream(TStream& stream);
    // The whole document as markup.
    DOMString xml();

    // ---- tree edits (all on nodes of this holder's documents) ----
    void noteDetached(xmlNodePtr root);
    void noteAttached(xmlNodePtr node);
    // A namespace record owned by no element (freed with the document).
    xmlNsPtr newFloatingNs(xmlDocPtr doc, const xmlChar* href, const xmlChar* prefix);
    // Takes a floating record out of the floating lists; false when it is not floating.
    bool claimFloatingNs(xmlNsPtr ns);
    void retireNs(xmlDocPtr doc, xmlNsPtr ns);

private:
    struct Generation {
        xmlDocPtr doc = nullptr;
        std::unordered_set<xmlNodePtr> detached;
        xmlNsPtr floatingNs = nullptr;
    };
    Generation& generationOf(xmlDocPtr doc);
    void replaceDocument(xmlDocPtr doc);
    void setReadyState(int32_t state);
    struct TloadSource;
    bool runLoad(TloadSource& source);
    void serialize(xmlOutputBufferPtr out, const char* encoding);

    int32_t refs_ = 1;
    bool edited_ = false;
    std::vector<Generation> gens_;
};

// A counted reference to a holder.
class THolderRef {
public:
    THolderRef() = default;
    explicit THolderRef(TxmlDocHolder* h) : h_(h) {
        if (h_) h_->addRef();
    }
    static THolderRef adopt(TxmlDocHolder* h) {
        THolderRef r;
        r.h_ = h;
        return r;
    }
    THolderRef(const THolderRef& o) : THolderRef(o.h_) {}
    THolderRef& operator=(THolderRef o) {
        std::swap(h_, o.h_);
        return *this;
    }
    ~THolderRef() {
        if (h_) h_->release();
    }
    TxmlDocHolder* get() const { return h_; }
    TxmlDocHolder* operator->() const { return h_; }
    TxmlDocHolder& operator*() const { return *h_; }
    explicit operator bool() const { return h_ != nullptr; }

private:
    TxmlDocHolder* h_ = nullptr;
};

// ---- libxml2's global hooks ----

// What external resources (DTDs, entities, style sheets, documents of XSLT) may be read.
enum class TexternalPolicy : uint8_t { refuseAll, localOnly };

// While it lives, on its thread: libxml2's errors come here instead of being printed (the first
// one of level error or worse is kept), and external resources load only as the policy allows;
// nothing is ever read from the network.
class TlibxmlGuard {
public:
    explicit TlibxmlGuard(TexternalPolicy policy);
    ~TlibxmlGuard();
    TlibxmlGuard(const TlibxmlGuard&) = delete;
    TlibxmlGuard& operator=(const TlibxmlGuard&) = delete;

    const std::string& firstError() const { return firstError_; }

private:
    static void onError(void* guard, xmlErrorPtr error);
    static void onGenericError(void* guard, const char* format, ...);
    std::string firstError_;
    TexternalPolicy oldPolicy_;
    bool hadPolicy_;
    xmlStructuredErrorFunc oldHandler_;
    void* oldContext_;
    xmlGenericErrorFunc oldGeneric_;
    void* oldGenericContext_;
};

// ---- reading nodes ----

DOMNodeType domKind(const TmsNode& node);
// Whether the DOM shows a libxml2 node (declarations of elements and attributes it does not).
bool isDomVisible(xmlNodePtr node);
xmlNodePtr firstDomChild(xmlNodePtr parent);
xmlNodePtr lastDomChild(xmlNodePtr parent);
xmlNodePtr nextDomSibling(xmlNodePtr node);
xmlNodePtr prevDomSibling(xmlNodePtr node);
// The DOM parent: none for attributes, declarations and roots outside a tree.
xmlNodePtr domParent(xmlNodePtr node);

DOMString nodeName(const TmsNode& node);
DOMString nodeValue(const TmsNode& node);
DOMString namespaceURI(const TmsNode& node);
DOMString prefix(const TmsNode& node);
DOMString localName(const TmsNode& node);
// The text content: the concatenated texts below a node.
DOMString textContent(const TmsNode& node);
// The node as markup.
DOMString nodeXml(TxmlDocHolder& holder, const TmsNode& node);

inline DOMString domText(const xmlChar* s) {
    if (!s) return {};
    const char* t = reinterpret_cast<const char*>(s);
    return utf8ToDom(t, std::strlen(t));
}

// ---- changing nodes ----

void setNodeValue(TxmlDocHolder& holder, const TmsNode& node, const DOMString& value);
// Replaces the content of an element with one text node (the old children are detached).
void setTextContent(TxmlDocHolder& holder, const TmsNode& node, const DOMString& value);

// Inserts newChild before refChild (appends when refChild is null) and returns the node that
// went in: newChild itself, or a copy when it belongs to another document. 'leaving' is a child
// about to be replaced, which the checks disregard.
TmsNode insertChild(TxmlDocHolder& holder, xmlNodePtr parent, const TmsNode& newChild, xmlNodePtr refChild,
                    xmlNodePtr leaving);
void removeChild(TxmlDocHolder& holder, xmlNodePtr parent, xmlNodePtr child);
void normalizeTree(TxmlDocHolder& holder, xmlNodePtr node);
TmsNode cloneNode(TxmlDocHolder& holder, const TmsNode& node, bool deep);

// Nodes made in a document, outside its tree.
xmlNodePtr newElement(TxmlDocHolder& holder, xmlDocPtr doc, const DOMString& namespaceURI,
                      const DOMString& qualifiedName, bool withNamespace);
TmsNode newAttribute(TxmlDocHolder& holder, xmlDocPtr doc, const DOMString& namespaceURI,
                     const DOMString& qualifiedName, bool withNamespace);
xmlNodePtr newCharacterNode(TxmlDocHolder& holder, xmlDocPtr doc, DOMNodeType kind, const DOMString& data);
xmlNodePtr newProcessingInstruction(TxmlDocHolder& holder, xmlDocPtr doc, const DOMString& target,
                                    const DOMString& data);
xmlNodePtr newEntityReference(TxmlDocHolder& holder, xmlDocPtr doc, const DOMString& name);
xmlNodePtr newFragment(TxmlDocHolder& holder, xmlDocPtr doc);

// ---- attributes of an element (namespace declarations first, then the attributes), or of a
// document type (its identifiers, read-only) ----

int32_t attributeCount(xmlNodePtr element);
TmsNode attributeAt(xmlNodePtr element, int32_t index);
TmsNode findAttribute(xmlNodePtr element, const DOMString& qualifiedName);
TmsNode findAttributeNS(xmlNodePtr element, const DOMString& namespaceURI, const DOMString& localName);
// Puts an attribute node on the element, replacing the one of the same name; returns the
// replaced one (none when there was none).
TmsNode setAttributeNode(TxmlDocHolder& holder, xmlNodePtr element, const TmsNode& attr);
void removeAttributeNode(TxmlDocHolder& holder, xmlNodePtr element, const TmsNode& attr);
void setAttribute(TxmlDocHolder& holder, xmlNodePtr element, const DOMString& qualifiedName,
                  const DOMString& value);

// ---- document types ----

// The entity declarations and notations of a document type, in declaration order.
std::vector<TmsNode> entitiesOf(xmlDtdPtr dtd);
std::vector<TmsNode> notationsOf(xmlDtdPtr dtd);

// ---- searching ----

// Elements below a node in document order whose name matches ("*" matches all).
std::vector<TmsNode> elementsByTagName(xmlNodePtr root, const DOMString& name);
// XPath with the node as context; raises DOMException with the engine's message.
std::vector<TmsNode> selectNodes(xmlNodePtr context, const DOMString& path);
// XSLT: the node transformed by the style sheet node, as text, or into an output node.
DOMString transformNode(xmlNodePtr source, xmlNodePtr stylesheet);
void transformNodeToObject(TxmlDocHolder& holder, xmlNodePtr source, xmlNodePtr stylesheet, xmlNodePtr output);

}  // namespace msxml
}  // namespace trevix
