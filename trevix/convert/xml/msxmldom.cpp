#include "trevix/convert/xml/msxmldom.h"

#include <memory>

#include "trevix/convert/xml/xmlPool.h"

namespace trevix {

using msxml::THolderRef;
using msxml::TmsNode;
using msxml::TxmlDocHolder;

namespace {

[[noreturn]] void refuse(const char* method) { RaiseMethodUnsupported(method, SMSXML); }

// A new platform document, or "MSXML missing".
THolderRef newPlatformDocument() {
    THolderRef h = MSDocumentCreator();
    if (!h) throw DOMException("MSXML missing");
    return h;
}

template <class J>
TIntfPtr<J> as(const TIntfPtr<IDOMNode>& node) {
    return intfCast<J>(node);
}

// ---- the wrapper base ----

class TMSDOMInterface : public virtual IInterface, public xmlpool::TPooled {
public:
    HRESULT queryInterface(const TGUID& iid, void** object) override {
        void* p = findInterface(iid);
        *object = p;
        if (!p) return E_NOINTERFACE;
        addRef();
        return S_OK;
    }
    int32_t addRef() override { return ++refs_; }
    int32_t release() override {
        const int32_t n = --refs_;
        if (n == 0) delete this;
        return n;
    }

protected:
    virtual void* findInterface(const TGUID& iid) {
        return iid == IInterface::IID ? static_cast<IInterface*>(this) : nullptr;
    }

private:
    int32_t refs_ = 0;
};

template <class T, class I>
TIntfPtr<I> make(T* object) {
    return TIntfPtr<I>(static_cast<I*>(object));
}

// ---- lists and maps ----

// The platform's list behind a node list: a node's children (live), or a fixed selection.
class TplatformList {
public:
    virtual ~TplatformList() = default;
    virtual int32_t length() = 0;
    virtual TmsNode item(int32_t index) = 0;
};

class TchildList final : public TplatformList, public xmlpool::TPooled {
public:
    TchildList(const THolderRef& holder, xmlNodePtr parent) : holder_(holder), parent_(parent) {}

    int32_t length() override {
        sync();
        if (count_ < 0) {
            count_ = 0;
            for (xmlNodePtr c = msxml::firstDomChild(parent_); c; c = msxml::nextDomSibling(c)) ++count_;
        }
        return count_;
    }

    // Walking in order costs one step per item: the last position is remembered while the tree
    // does not change.
    TmsNode item(int32_t index) override {
        sync();
        if (index < 0) return {};
        if (!at_ || index < atIndex_) {
            at_ = msxml::firstDomChild(parent_);
            atIndex_ = 0;
        }
        while (at_ && atIndex_ < index) {
            at_ = msxml::nextDomSibling(at_);
            ++atIndex_;
        }
        return TmsNode::of(at_);
    }

private:
    void sync() {
        if (stamp_ == holder_->mutations) return;
        stamp_ = holder_->mutations;
        count_ = -1;
        at_ = nullptr;
    }

    THolderRef holder_;
    xmlNodePtr parent_;
    uint64_t stamp_ = ~uint64_t{0};
    int32_t count_ = -1;
    xmlNodePtr at_ = nullptr;
    int32_t atIndex_ = 0;
};

class TfixedList final : public TplatformList {
public:
    explicit TfixedList(std::vector<TmsNode> nodes) : nodes_(std::move(nodes)) {}
    int32_t length() override { return static_cast<int32_t>(nodes_.size()); }
    TmsNode item(int32_t index) override {
        return index >= 0 && index < length() ? nodes_[static_cast<size_t>(index)] : TmsNode{};
    }

private:
    std::vector<TmsNode> nodes_;
};

class TMSDOMNodeList final : public TMSDOMInterface, public IDOMNodeList {
public:
    TMSDOMNodeList(THolderRef holder, std::unique_ptr<TplatformList> list)
        : holder_(std::move(holder)), list_(std::move(list)) {}
    TIntfPtr<IDOMNode> get_item(int32_t index) override { return WrapNode(holder_, list_->item(index)); }
    int32_t get_length() override { return list_->length(); }

protected:
    void* findInterface(const TGUID& iid) override {
        if (iid == IDOMNodeList::IID) return static_cast<IDOMNodeList*>(this);
        return TMSDOMInterface::findInterface(iid);
    }

private:
    THolderRef holder_;
    std::unique_ptr<TplatformList> list_;
};

TIntfPtr<IDOMNodeList> WrapNodeList(const THolderRef& holder, std::unique_ptr<TplatformList> list) {
    return make<TMSDOMNodeList, IDOMNodeList>(new TMSDOMNodeList(holder, std::move(list)));
}

TIntfPtr<IDOMNodeList> fixedList(const THolderRef& holder, std::vector<TmsNode> nodes) {
    return WrapNodeList(holder, std::make_unique<TfixedList>(std::move(nodes)));
}

// The attributes of an element (live), or the entities or notations of a document type.
class TMSDOMNamedNodeMap final : public TMSDOMInterface, public IDOMNamedNodeMap {
public:
    enum Kind : uint8_t { attributes, entities, notations };
    TMSDOMNamedNodeMap(THolderRef holder, xmlNodePtr owner, Kind kind)
        : holder_(std::move(holder)), owner_(owner), kind_(kind) {}

    TIntfPtr<IDOMNode> get_item(int32_t index) override {
        if (kind_ == attributes) return WrapNode(holder_, msxml::attributeAt(owner_, index));
        const std::vector<TmsNode> all = declarations();
        return index >= 0 && index < static_cast<int32_t>(all.size())
                   ? WrapNode(holder_, all[static_cast<size_t>(index)])
                   : TIntfPtr<IDOMNode>();
    }
    int32_t get_length() override {
        return kind_ == attributes ? msxml::attributeCount(owner_) : static_cast<int32_t>(declarations().size());
    }
    TIntfPtr<IDOMNode> getNamedItem(const DOMString& name) override {
        if (kind_ == attributes) return WrapNode(holder_, msxml::findAttribute(owner_, name));
        for (const TmsNode& n : declarations())
            if (msxml::nodeName(n) == name) return WrapNode(holder_, n);
        return {};
    }
    TIntfPtr<IDOMNode> setNamedItem(const TIntfPtr<IDOMNode>& arg) override {
        if (kind_ != attributes) throw DOMException(msxml::msgReadOnly);
        const TmsPlatformNode p = MSNodeOf(arg);
        return WrapNode(holder_, msxml::setAttributeNode(*holder_, owner_, p.node));
    }
    TIntfPtr<IDOMNode> removeNamedItem(const DOMString& name) override {
        if (kind_ != attributes) throw DOMException(msxml::msgReadOnly);
        const TmsNode n = msxml::findAttribute(owner_, name);
        if (n.kind == TmsNode::none) throw DOMException(msxml::msgNotFound);
        msxml::removeAttributeNode(*holder_, owner_, n);
        return WrapNode(holder_, n);
    }
    TIntfPtr<IDOMNode> getNamedItemNS(const DOMString& namespaceURI, const DOMString& localName) override {
        if (kind_ == attributes) return WrapNode(holder_, msxml::findAttributeNS(owner_, namespaceURI, localName));
        return namespaceURI.empty() ? getNamedItem(localName) : TIntfPtr<IDOMNode>();
    }
    TIntfPtr<IDOMNode> setNamedItemNS(const TIntfPtr<IDOMNode>& arg) override { return setNamedItem(arg); }
    TIntfPtr<IDOMNode> removeNamedItemNS(const DOMString& namespaceURI, const DOMString& localName) override {
        if (kind_ != attributes) throw DOMException(msxml::msgReadOnly);
        const TmsNode n = msxml::findAttributeNS(owner_, namespaceURI, localName);
        if (n.kind == TmsNode::none) throw DOMException(msxml::msgNotFound);
        msxml::removeAttributeNode(*holder_, owner_, n);
        return WrapNode(holder_, n);
    }

protected:
    void* findInterface(const TGUID& iid) override {
        if (iid == IDOMNamedNodeMap::IID) return static_cast<IDOMNamedNodeMap*>(this);
        return TMSDOMInterface::findInterface(iid);
    }

private:
    std::vector<TmsNode> declarations() const {
        auto* dtd = reinterpret_cast<xmlDtdPtr>(owner_);
        return kind_ == entities ? msxml::entitiesOf(dtd) : msxml::notationsOf(dtd);
    }

    THolderRef holder_;
    xmlNodePtr owner_;
    Kind kind_;
};

TIntfPtr<IDOMNamedNodeMap> WrapNamedNodeMap(const THolderRef& holder, xmlNodePtr owner,
                                            TMSDOMNamedNodeMap::Kind kind) {
    return make<TMSDOMNamedNodeMap, IDOMNamedNodeMap>(new TMSDOMNamedNodeMap(holder, owner, kind));
}

// ---- nodes ----

class TMSDOMDocument;
TIntfPtr<IDOMDocument> WrapDocument(const THolderRef& holder, xmlDocPtr doc);

class TMSDOMNode : public TMSDOMInterface,
                   public IMSDOMNodeAccess,
                   public IDOMNodeExtended,
                   public IDOMNodeSelection {
public:
    TMSDOMNode(THolderRef holder, TmsNode node) : holder_(std::move(holder)), node_(node) {}

    TmsPlatformNode getMSNode() override { return {holder_, msNode()}; }

    DOMString get_nodeName() override { return msxml::nodeName(msNode()); }
    DOMString get_nodeValue() override { return msxml::nodeValue(msNode()); }
    void set_nodeValue(const DOMString& value) override { msxml::setNodeValue(*holder_, msNode(), value); }
    DOMNodeType get_nodeType() override { return msxml::domKind(msNode()); }
    TIntfPtr<IDOMNode> get_parentNode() override {
        xmlNodePtr n = msNode().n();
        return n ? WrapNode(holder_, TmsNode::of(msxml::domParent(n))) : TIntfPtr<IDOMNode>();
    }
    TIntfPtr<IDOMNodeList> get_childNodes() override {
        TIntfPtr<IDOMNodeList>& cache = caches().childNodes;
        if (!cache) {
            xmlNodePtr n = msNode().n();
            cache = n ? WrapNodeList(holder_, std::make_unique<TchildList>(holder_, n)) : fixedList(holder_, {});
        }
        return cache;
    }
    TIntfPtr<IDOMNode> get_firstChild() override { return related(msxml::firstDomChild); }
    TIntfPtr<IDOMNode> get_lastChild() override { return related(msxml::lastDomChild); }
    TIntfPtr<IDOMNode> get_previousSibling() override { return related(msxml::prevDomSibling); }
    TIntfPtr<IDOMNode> get_nextSibling() override { return related(msxml::nextDomSibling); }
    TIntfPtr<IDOMNamedNodeMap> get_attributes() override {
        xmlNodePtr n = msNode().n();
        if (!n || (n->type != XML_ELEMENT_NODE && n->type != XML_DTD_NODE)) return {};
        TIntfPtr<IDOMNamedNodeMap>& cache = caches().attributes;
        if (!cache) cache = WrapNamedNodeMap(holder_, n, TMSDOMNamedNodeMap::attributes);
        return cache;
    }
    TIntfPtr<IDOMDocument> get_ownerDocument() override {
        xmlNodePtr n = msNode().n();
        if (n && n->type == XML_DOCUMENT_NODE) return {};  // a document has no owner
        TIntfPtr<IDOMDocument>& cache = caches().ownerDocument;
        if (!cache) cache = WrapDocument(holder_, n ? n->doc : holder_->doc());
        return cache;
    }
    DOMString get_namespaceURI() override { return msxml::namespaceURI(msNode()); }
    DOMString get_prefix() override { return msxml::prefix(msNode()); }
    DOMString get_localName() override { return msxml::localName(msNode()); }

    TIntfPtr<IDOMNode> insertBefore(const TIntfPtr<IDOMNode>& newChild, const TIntfPtr<IDOMNode>& refChild) override {
        const TmsPlatformNode child = MSNodeOf(newChild);
        const TmsPlatformNode ref = MSNodeOf(refChild);
        const TmsNode in = msxml::insertChild(*holder_, parentNode(), child.node, ref.node.n(), nullptr);
        return WrapNode(holder_, in);
    }
    TIntfPtr<IDOMNode> replaceChild(const TIntfPtr<IDOMNode>& newChild, const TIntfPtr<IDOMNode>& oldChild) override {
        const TmsPlatformNode child = MSNodeOf(newChild);
        const TmsPlatformNode old = MSNodeOf(oldChild);
        xmlNodePtr parent = parentNode();
        xmlNodePtr o = old.node.n();
        if (!o || o->parent != parent || o->type == XML_ATTRIBUTE_NODE) throw DOMException(msxml::msgNotFound);
        if (child.node.n() != o) {
            msxml::insertChild(*holder_, parent, child.node, o, o);
            msxml::removeChild(*holder_, parent, o);
        }
        return WrapNode(holder_, old.node);
    }
    TIntfPtr<IDOMNode> removeChild(const TIntfPtr<IDOMNode>& oldChild) override {
        const TmsPlatformNode old = MSNodeOf(oldChild);
        msxml::removeChild(*holder_, parentNode(), old.node.n());
        return WrapNode(holder_, old.node);
    }
    TIntfPtr<IDOMNode> appendChild(const TIntfPtr<IDOMNode>& newChild) override {
        const TmsPlatformNode child = MSNodeOf(newChild);
        const TmsNode in = msxml::insertChild(*holder_, parentNode(), child.node, nullptr, nullptr);
        // The very node that was passed comes back as the caller's own reference.
        if (in == child.node) return newChild;
        return WrapNode(holder_, in);
    }
    bool hasChildNodes() override {
        xmlNodePtr n = msNode().n();
        return n && msxml::firstDomChild(n);
    }
    TIntfPtr<IDOMNode> cloneNode(bool deep) override {
        return WrapNode(holder_, msxml::cloneNode(*holder_, msNode(), deep));
    }
    void normalize() override { refuse("normalize"); }
    bool supports(const DOMString&, const DOMString&) override { refuse("supports"); }

    // IDOMNodeExtended
    DOMString get_text() override { return msxml::textContent(msNode()); }
    DOMString get_xml() override { return msxml::nodeXml(*holder_, msNode()); }
    void set_text(const DOMString& value) override { msxml::setTextContent(*holder_, msNode(), value); }
    DOMString transformNode(const TIntfPtr<IDOMNode>& stylesheet) override {
        const TmsPlatformNode style = MSNodeOf(stylesheet);
        return msxml::transformNode(contextNode(), nodeOf(style));
    }
    void transformNodeToObject(const TIntfPtr<IDOMNode>& stylesheet, const TIntfPtr<IDOMNode>& output) override {
        const TmsPlatformNode style = MSNodeOf(stylesheet);
        const TmsPlatformNode out = MSNodeOf(output);
        xmlNodePtr target = nodeOf(out);
        if (target->type != XML_DOCUMENT_NODE && target->type != XML_ELEMENT_NODE &&
            target->type != XML_DOCUMENT_FRAG_NODE)
            throw DOMException(msxml::msgHierarchy);
        msxml::transformNodeToObject(*out.holder, contextNode(), nodeOf(style), target);
    }

    // IDOMNodeSelection
    TIntfPtr<IDOMNode> selectSingleNode(const DOMString& path) override {
        const std::vector<TmsNode> nodes = msxml::selectNodes(contextNode(), path);
        return nodes.empty() ? TIntfPtr<IDOMNode>() : WrapNode(holder_, nodes.front());
    }
    TIntfPtr<IDOMNodeList> selectNodes(const DOMString& path) override {
        return fixedList(holder_, msxml::selectNodes(contextNode(), path));
    }

protected:
    void* findInterface(const TGUID& iid) override {
        if (iid == IDOMNode::IID) return static_cast<IDOMNode*>(this);
        if (iid == IDOMNodeExtended::IID) return static_cast<IDOMNodeExtended*>(this);
        if (iid == IDOMNodeSelection::IID) return static_cast<IDOMNodeSelection*>(this);
        if (iid == IMSDOMNodeAccess::IID) return static_cast<IMSDOMNodeAccess*>(this);
        return TMSDOMInterface::findInterface(iid);
    }

    virtual TmsNode msNode() { return node_; }
    xmlNodePtr n() { return msNode().n(); }

    // The node as the parent of an insertion or removal.
    xmlNodePtr parentNode() {
        xmlNodePtr p = n();
        if (!p) throw DOMException(msxml::msgHierarchy);
        return p;
    }
    // The node as the context of a path or a transformation.
    xmlNodePtr contextNode() {
        xmlNodePtr p = n();
        return p ? p : reinterpret_cast<xmlNodePtr>(holder_->doc());
    }
    static xmlNodePtr nodeOf(const TmsPlatformNode& p) {
        xmlNodePtr n = p.node.n();
        if (!n) throw DOMException(msxml::msgHierarchy);
        return n;
    }

    TIntfPtr<IDOMNode> related(xmlNodePtr (*step)(xmlNodePtr)) {
        xmlNodePtr n = msNode().n();
        return n ? WrapNode(holder_, TmsNode::of(step(n))) : TIntfPtr<IDOMNode>();
    }

    // The child list, attribute map and owner document, made on first use and kept (many
    // wrappers never need them, so they take room only when they do).
    struct Tcaches : xmlpool::TPooled {
        TIntfPtr<IDOMNodeList> childNodes;
        TIntfPtr<IDOMNamedNodeMap> attributes;
        TIntfPtr<IDOMDocument> ownerDocument;
    };
    Tcaches& caches() {
        if (!caches_) caches_ = std::make_unique<Tcaches>();
        return *caches_;
    }

    THolderRef holder_;
    TmsNode node_;
    std::unique_ptr<Tcaches> caches_;
};

// ---- character data ----

// Offsets and counts of character data are UTF-16 units.
void checkRange(const DOMString& data, int32_t offset, int32_t count) {
    if (offset < 0 || count < 0 || static_cast<size_t>(offset) > data.size()) throw DOMException(msxml::msgIndex);
}

class TMSDOMCharacterData : public TMSDOMNode, public virtual IDOMCharacterData {
public:
    using TMSDOMNode::TMSDOMNode;
    DOMString get_data() override { return get_nodeValue(); }
    void set_data(const DOMString& data) override { set_nodeValue(data); }
    int32_t get_length() override { return static_cast<int32_t>(get_data().size()); }
    DOMString substringData(int32_t offset, int32_t count) override {
        const DOMString d = get_data();
        checkRange(d, offset, count);
        return d.substr(static_cast<size_t>(offset), static_cast<size_t>(count));
    }
    void appendData(const DOMString& data) override { set_data(get_data() + data); }
    void insertData(int32_t offset, const DOMString& data) override {
        DOMString d = get_data();
        checkRange(d, offset, 0);
        d.insert(static_cast<size_t>(offset), data);
        set_data(d);
    }
    void deleteData(int32_t offset, int32_t count) override { replaceData(offset, count, {}); }
    void replaceData(int32_t offset, int32_t count, const DOMString& data) override {
        DOMString d = get_data();
        checkRange(d, offset, count);
        d.replace(static_cast<size_t>(offset), static_cast<size_t>(count), data);
        set_data(d);
    }

protected:
    void* findInterface(const TGUID& iid) override {
        if (iid == IDOMCharacterData::IID) return static_cast<IDOMCharacterData*>(this);
        return TMSDOMNode::findInterface(iid);
    }
};

class TMSDOMText : public TMSDOMCharacterData, public virtual IDOMText {
public:
    using TMSDOMCharacterData::TMSDOMCharacterData;
    TIntfPtr<IDOMText> splitText(int32_t offset) override {
        const DOMString d = get_data();
        checkRange(d, offset, 0);
        xmlNodePtr self = n();
        xmlNodePtr rest = msxml::newCharacterNode(*holder_, self->doc, get_nodeType(), d.substr(static_cast<size_t>(offset)));
        set_data(d.substr(0, static_cast<size_t>(offset)));
        if (self->parent) msxml::insertChild(*holder_, self->parent, TmsNode::of(rest), self->next, nullptr);
        return as<IDOMText>(WrapNode(holder_, TmsNode::of(rest)));
    }

protected:
    void* findInterface(const TGUID& iid) override {
        if (iid == IDOMText::IID) return static_cast<IDOMText*>(this);
        return TMSDOMCharacterData::findInterface(iid);
    }
};

class TMSDOMComment final : public TMSDOMCharacterData, public IDOMComment {
public:
    using TMSDOMCharacterData::TMSDOMCharacterData;

protected:
    void* findInterface(const TGUID& iid) override {
        if (iid == IDOMComment::IID) return static_cast<IDOMComment*>(this);
        return TMSDOMCharacterData::findInterface(iid);
    }
};

class TMSDOMCDATASection final : public TMSDOMText, public IDOMCDATASection {
public:
    using TMSDOMText::TMSDOMText;

protected:
    void* findInterface(const TGUID& iid) override {
        if (iid == IDOMCDATASection::IID) return static_cast<IDOMCDATASection*>(this);
        return TMSDOMText::findInterface(iid);
    }
};

// ---- attributes and elements ----

class TMSDOMAttr final : public TMSDOMNode, public IDOMAttr {
public:
    using TMSDOMNode::TMSDOMNode;
    DOMString get_name() override { return get_nodeName(); }
    bool get_specified() override { return true; }  // the program reads no DTD defaults into documents
    DOMString get_value() override { return get_nodeValue(); }
    void set_value(const DOMString& value) override { set_nodeValue(value); }
    TIntfPtr<IDOMElement> get_ownerElement() override { refuse("get_ownerElement"); }

protected:
    void* findInterface(const TGUID& iid) override {
        if (iid == IDOMAttr::IID) return static_cast<IDOMAttr*>(this);
        return TMSDOMNode::findInterface(iid);
    }
};

class TMSDOMElement final : public TMSDOMNode, public IDOMElement {
public:
    using TMSDOMNode::TMSDOMNode;
    void normalize() override { msxml::normalizeTree(*holder_, n()); }

    DOMString get_tagName() override { return get_nodeName(); }
    DOMString getAttribute(const DOMString& name) override {
        return msxml::nodeValue(msxml::findAttribute(n(), name));
    }
    void setAttribute(const DOMString& name, const DOMString& value) override {
        msxml::setAttribute(*holder_, n(), name, value);
    }
    void removeAttribute(const DOMString& name) override {
        const TmsNode a = msxml::findAttribute(n(), name);
        if (a.kind != TmsNode::none) msxml::removeAttributeNode(*holder_, n(), a);
    }
    TIntfPtr<IDOMAttr> getAttributeNode(const DOMString& name) override {
        return as<IDOMAttr>(WrapNode(holder_, msxml::findAttribute(n(), name)));
    }
    TIntfPtr<IDOMAttr> setAttributeNode(const TIntfPtr<IDOMAttr>& newAttr) override {
        const TmsPlatformNode a = MSNodeOf(newAttr);
        if (msxml::domKind(a.node) != ATTRIBUTE_NODE) throw EInvalidCast();
        return as<IDOMAttr>(WrapNode(holder_, msxml::setAttributeNode(*holder_, n(), a.node)));
    }
    TIntfPtr<IDOMAttr> removeAttributeNode(const TIntfPtr<IDOMAttr>& oldAttr) override {
        const TmsPlatformNode a = MSNodeOf(oldAttr);
        if (msxml::domKind(a.node) != ATTRIBUTE_NODE) throw EInvalidCast();
        msxml::removeAttributeNode(*holder_, n(), a.node);
        return as<IDOMAttr>(WrapNode(holder_, a.node));
    }
    TIntfPtr<IDOMNodeList> getElementsByTagName(const DOMString& name) override {
        return fixedList(holder_, msxml::elementsByTagName(n(), name));
    }
    DOMString getAttributeNS(const DOMString& namespaceURI, const DOMString& localName) override {
        const TIntfPtr<IDOMAttr> a = getAttributeNodeNS(namespaceURI, localName);
        return a ? a->get_nodeValue() : DOMString();
    }
    void setAttributeNS(const DOMString& namespaceURI, const DOMString& qualifiedName, const DOMString& value) override {
        xmlNodePtr e = n();
        const TmsNode a = msxml::newAttribute(*holder_, e->doc, namespaceURI, qualifiedName, true);
        msxml::setNodeValue(*holder_, a, value);
        msxml::setAttributeNode(*holder_, e, a);
    }
    void removeAttributeNS(const DOMString& namespaceURI, const DOMString& localName) override {
        const TmsNode a = msxml::findAttributeNS(n(), namespaceURI, localName);
        if (a.kind != TmsNode::none) msxml::removeAttributeNode(*holder_, n(), a);
    }
    TIntfPtr<IDOMAttr> getAttributeNodeNS(const DOMString& namespaceURI, const DOMString& localName) override {
        return as<IDOMAttr>(WrapNode(holder_, msxml::findAttributeNS(n(), namespaceURI, localName)));
    }
    TIntfPtr<IDOMAttr> setAttributeNodeNS(const TIntfPtr<IDOMAttr>& newAttr) override { return setAttributeNode(newAttr); }
    TIntfPtr<IDOMNodeList> getElementsByTagNameNS(const DOMString&, const DOMString&) override {
        refuse("getElementsByTagNameNS");
    }
    bool hasAttribute(const DOMString& name) override {
        try {
            return static_cast<bool>(getAttributeNode(name));
        } catch (...) {
            return false;
        }
    }
    bool hasAttributeNS(const DOMString& namespaceURI, const DOMString& localName) override {
        try {
            return static_cast<bool>(getAttributeNodeNS(namespaceURI, localName));
        } catch (...) {
            return false;
        }
    }

protected:
    void* findInterface(const TGUID& iid) override {
        if (iid == IDOMElement::IID) return static_cast<IDOMElement*>(this);
        return TMSDOMNode::findInterface(iid);
    }
};

// ---- document types and their declarations ----

class TMSDOMDocumentType final : public TMSDOMNode, public IDOMDocumentType {
public:
    using TMSDOMNode::TMSDOMNode;
    DOMString get_name() override { return get_nodeName(); }
    TIntfPtr<IDOMNamedNodeMap> get_entities() override {
        if (!entitiesCache_) entitiesCache_ = WrapNamedNodeMap(holder_, n(), TMSDOMNamedNodeMap::entities);
        return entitiesCache_;
    }
    TIntfPtr<IDOMNamedNodeMap> get_notations() override {
        if (!notationsCache_) notationsCache_ = WrapNamedNodeMap(holder_, n(), TMSDOMNamedNodeMap::notations);
        return notationsCache_;
    }
    DOMString get_publicId() override { refuse("get_publicId"); }
    DOMString get_systemId() override { refuse("get_systemId"); }
    DOMString get_internalSubset() override { refuse("get_internalSubset"); }

protected:
    void* findInterface(const TGUID& iid) override {
        if (iid == IDOMDocumentType::IID) return static_cast<IDOMDocumentType*>(this);
        return TMSDOMNode::findInterface(iid);
    }

private:
    TIntfPtr<IDOMNamedNodeMap> entitiesCache_;
    TIntfPtr<IDOMNamedNodeMap> notationsCache_;
};

class TMSDOMNotation final : public TMSDOMNode, public IDOMNotation {
public:
    using TMSDOMNode::TMSDOMNode;
    DOMString get_publicId() override { return msxml::domText(node_.notationPtr()->PublicID); }
    DOMString get_systemId() override { return msxml::domText(node_.notationPtr()->SystemID); }

protected:
    void* findInterface(const TGUID& iid) override {
        if (iid == IDOMNotation::IID) return static_cast<IDOMNotation*>(this);
        return TMSDOMNode::findInterface(iid);
    }
};

class TMSDOMEntity final : public TMSDOMNode, public IDOMEntity {
public:
    using TMSDOMNode::TMSDOMNode;
    DOMString get_publicId() override { return msxml::domText(entity()->ExternalID); }
    DOMString get_systemId() override { return msxml::domText(entity()->SystemID); }
    // An unparsed entity keeps the name of its notation as its content.
    DOMString get_notationName() override {
        return entity()->etype == XML_EXTERNAL_GENERAL_UNPARSED_ENTITY ? msxml::domText(entity()->content) : DOMString();
    }

protected:
    void* findInterface(const TGUID& iid) override {
        if (iid == IDOMEntity::IID) return static_cast<IDOMEntity*>(this);
        return TMSDOMNode::findInterface(iid);
    }

private:
    xmlEntityPtr entity() { return reinterpret_cast<xmlEntityPtr>(n()); }
};

class TMSDOMEntityReference final : public TMSDOMNode, public IDOMEntityReference {
public:
    using TMSDOMNode::TMSDOMNode;

protected:
    void* findInterface(const TGUID& iid) override {
        if (iid == IDOMEntityReference::IID) return static_cast<IDOMEntityReference*>(this);
        return TMSDOMNode::findInterface(iid);
    }
};

class TMSDOMProcessingInstruction final : public TMSDOMNode, public IDOMProcessingInstruction {
public:
    using TMSDOMNode::TMSDOMNode;
    DOMString get_target() override { return get_nodeName(); }
    DOMString get_data() override { return get_nodeValue(); }
    void set_data(const DOMString& data) override { set_nodeValue(data); }

protected:
    void* findInterface(const TGUID& iid) override {
        if (iid == IDOMProcessingInstruction::IID) return static_cast<IDOMProcessingInstruction*>(this);
        return TMSDOMNode::findInterface(iid);
    }
};

class TMSDOMDocumentFragment final : public TMSDOMNode, public IDOMDocumentFragment {
public:
    using TMSDOMNode::TMSDOMNode;

protected:
    void* findInterface(const TGUID& iid) override {
        if (iid == IDOMDocumentFragment::IID) return static_cast<IDOMDocumentFragment*>(this);
        return TMSDOMNode::findInterface(iid);
    }
};

// ---- implementations and documents ----

class TMSDOMImplementation final : public TMSDOMInterface, public IDOMImplementation {
public:
    explicit TMSDOMImplementation(THolderRef msImplementation) : msImplementation_(std::move(msImplementation)) {}

    bool hasFeature(const DOMString& feature, const DOMString& version) override {
        // Asked without a document of its own, the binding asks a new one's implementation.
        if (!msImplementation_) {
            TMSDOMImplementation platform(newPlatformDocument());
            return platform.hasFeature(feature, version);
        }
        const bool known = SameNamespaceURI(feature, u"XML") || SameNamespaceURI(feature, u"DOM") ||
                           SameNamespaceURI(feature, u"MS-DOM");
        return known && (version.empty() || version == u"1.0");
    }
    TIntfPtr<IDOMDocumentType> createDocumentType(const DOMString&, const DOMString&, const DOMString&) override {
        refuse("createDocumentType");
    }
    TIntfPtr<IDOMDocument> createDocument(const DOMString&, const DOMString&, const TIntfPtr<IDOMDocumentType>&) override {
        // The arguments are not used: the new document is empty.
        return WrapDocument(newPlatformDocument(), nullptr);
    }

protected:
    void* findInterface(const TGUID& iid) override {
        if (iid == IDOMImplementation::IID) return static_cast<IDOMImplementation*>(this);
        return TMSDOMInterface::findInterface(iid);
    }

private:
    THolderRef msImplementation_;
};

// Tells a load handler of each change of a document's ready state. It reads the state from the
// platform document, which owns it, so that it never depends on a wrapper that may be gone.
class TMSDOMEventHandler {
public:
    TMSDOMEventHandler(TxmlDocHolder* document, TAsyncEventHandler handler, TObject* sender)
        : document_(document), handler_(std::move(handler)), sender_(sender) {}

    // Errors of the handler never reach the platform: the load goes on.
    int32_t Invoke() noexcept {
        try {
            handler_(sender_, document_->readyState);
        } catch (...) {
        }
        return S_OK;
    }

private:
    TxmlDocHolder* document_;
    TAsyncEventHandler handler_;
    TObject* sender_;
};

class TMSDOMDocument final : public TMSDOMNode,
                             public IDOMDocument,
                             public IDOMParseOptions,
                             public IDOMPersist,
                             public IDOMParseError {
public:
    // A null document stands for the holder's current one, which a load replaces.
    TMSDOMDocument(THolderRef holder, xmlDocPtr doc)
        : TMSDOMNode(std::move(holder), TmsNode::of(reinterpret_cast<xmlNodePtr>(doc))) {}

    TIntfPtr<IDOMNode> cloneNode(bool deep) override {
        xmlDocPtr copy = xmlCopyDoc(docPtr(), deep ? 1 : 0);
        if (!copy) throw DOMException("Out of memory");
        return WrapNode(THolderRef::adopt(new TxmlDocHolder(copy)), TmsNode::of(reinterpret_cast<xmlNodePtr>(copy)));
    }

    // IDOMDocument
    TIntfPtr<IDOMDocumentType> get_doctype() override {
        // None when the document has no document type declaration.
        xmlDtdPtr dtd = docPtr()->intSubset;
        return dtd ? as<IDOMDocumentType>(WrapNode(holder_, TmsNode::of(reinterpret_cast<xmlNodePtr>(dtd))))
                   : TIntfPtr<IDOMDocumentType>();
    }
    TIntfPtr<IDOMImplementation> get_implementation() override {
        return make<TMSDOMImplementation, IDOMImplementation>(new TMSDOMImplementation(holder_));
    }
    TIntfPtr<IDOMElement> get_documentElement() override {
        return as<IDOMElement>(WrapNode(holder_, TmsNode::of(root())));
    }
    void set_documentElement(const TIntfPtr<IDOMElement>& element) override {
        xmlNodePtr doc = n();
        xmlNodePtr old = root();
        if (!element) {
            if (old) msxml::removeChild(*holder_, doc, old);
            return;
        }
        const TmsPlatformNode e = MSNodeOf(element);
        xmlNodePtr node = e.node.n();
        if (!node || node->type != XML_ELEMENT_NODE) throw EInvalidCast();
        if (node == old) return;
        msxml::insertChild(*holder_, doc, e.node, old, old);
        if (old) msxml::removeChild(*holder_, doc, old);
    }
    TIntfPtr<IDOMElement> createElement(const DOMString& tagName) override {
        return as<IDOMElement>(node(msxml::newElement(*holder_, docPtr(), {}, tagName, false)));
    }
    TIntfPtr<IDOMDocumentFragment> createDocumentFragment() override {
        return make<TMSDOMDocumentFragment, IDOMDocumentFragment>(
            new TMSDOMDocumentFragment(holder_, TmsNode::of(msxml::newFragment(*holder_, docPtr()))));
    }
    TIntfPtr<IDOMText> createTextNode(const DOMString& data) override {
        return make<TMSDOMText, IDOMText>(
            new TMSDOMText(holder_, TmsNode::of(msxml::newCharacterNode(*holder_, docPtr(), TEXT_NODE, data))));
    }
    TIntfPtr<IDOMComment> createComment(const DOMString& data) override {
        return make<TMSDOMComment, IDOMComment>(
            new TMSDOMComment(holder_, TmsNode::of(msxml::newCharacterNode(*holder_, docPtr(), COMMENT_NODE, data))));
    }
    TIntfPtr<IDOMCDATASection> createCDATASection(const DOMString& data) override {
        return make<TMSDOMCDATASection, IDOMCDATASection>(new TMSDOMCDATASection(
            holder_, TmsNode::of(msxml::newCharacterNode(*holder_, docPtr(), CDATA_SECTION_NODE, data))));
    }
    TIntfPtr<IDOMProcessingInstruction> createProcessingInstruction(const DOMString& target,
                                                                    const DOMString& data) override {
        return make<TMSDOMProcessingInstruction, IDOMProcessingInstruction>(new TMSDOMProcessingInstruction(
            holder_, TmsNode::of(msxml::newProcessingInstruction(*holder_, docPtr(), target, data))));
    }
    TIntfPtr<IDOMAttr> createAttribute(const DOMString& name) override {
        return as<IDOMAttr>(WrapNode(holder_, msxml::newAttribute(*holder_, docPtr(), {}, name, false)));
    }
    TIntfPtr<IDOMEntityReference> createEntityReference(const DOMString& name) override {
        return make<TMSDOMEntityReference, IDOMEntityReference>(
            new TMSDOMEntityReference(holder_, TmsNode::of(msxml::newEntityReference(*holder_, docPtr(), name))));
    }
    TIntfPtr<IDOMNodeList> getElementsByTagName(const DOMString& tagName) override {
        return fixedList(holder_, msxml::elementsByTagName(n(), tagName));
    }
    TIntfPtr<IDOMNode> importNode(const TIntfPtr<IDOMNode>&, bool) override { refuse("importNode"); }
    TIntfPtr<IDOMElement> createElementNS(const DOMString& namespaceURI, const DOMString& qualifiedName) override {
        return as<IDOMElement>(node(msxml::newElement(*holder_, docPtr(), namespaceURI, qualifiedName, true)));
    }
    TIntfPtr<IDOMAttr> createAttributeNS(const DOMString& namespaceURI, const DOMString& qualifiedName) override {
        return as<IDOMAttr>(WrapNode(holder_, msxml::newAttribute(*holder_, docPtr(), namespaceURI, qualifiedName, true)));
    }
    TIntfPtr<IDOMNodeList> getElementsByTagNameNS(const DOMString&, const DOMString&) override {
        refuse("getElementsByTagNameNS");
    }
    TIntfPtr<IDOMElement> getElementById(const DOMString&) override { refuse("getElementById"); }

    // IDOMParseOptions
    bool get_async() override { return holder_->async; }
    bool get_preserveWhiteSpace() override { return holder_->preserveWhiteSpace; }
    bool get_resolveExternals() override { return holder_->resolveExternals; }
    bool get_validateOnParse() override { return holder_->validateOnParse; }
    void set_async(bool value) override { holder_->async = value; }
    void set_preserveWhiteSpace(bool value) override { holder_->preserveWhiteSpace = value; }
    void set_resolveExternals(bool value) override { holder_->resolveExternals = value; }
    void set_validateOnParse(bool value) override { holder_->validateOnParse = value; }

    // IDOMPersist
    DOMString get_xml() override { return TMSDOMNode::get_xml(); }
    int32_t asyncLoadState() override { return holder_->readyState; }
    bool load(const DOMString& source) override { return holder_->load(source); }
    bool loadFromStream(TStream& stream) override { return holder_->loadFromStream(stream); }
    bool loadXML(const DOMString& markup) override { return holder_->loadXML(markup); }
    void save(const DOMString& destination) override { holder_->save(destination); }
    void saveToStream(TStream& stream) override { holder_->saveToStream(stream); }
    void set_OnAsyncLoad(TObject* Sender, const TAsyncEventHandler& handler) override {
        if (!handler) {
            holder_->onReadyStateChange = nullptr;
            return;
        }
        auto eh = std::make_shared<TMSDOMEventHandler>(holder_.get(), handler, Sender);
        holder_->onReadyStateChange = [eh] { eh->Invoke(); };
    }
    bool loadFromComStream(TStream& stream) override { return holder_->loadFromStream(stream); }
    void saveToComStream(TStream& stream) override { holder_->saveToStream(stream); }

    // IDOMParseError
    int32_t get_errorCode() override { return holder_->parseError.errorCode; }
    DOMString get_url() override { return holder_->parseError.url; }
    DOMString get_reason() override { return holder_->parseError.reason; }
    DOMString get_srcText() override { return holder_->parseError.srcText; }
    int32_t get_line() override { return holder_->parseError.line; }
    int32_t get_linepos() override { return holder_->parseError.linepos; }
    int32_t get_filepos() override { return holder_->parseError.filepos; }

protected:
    void* findInterface(const TGUID& iid) override {
        if (iid == IDOMDocument::IID) return static_cast<IDOMDocument*>(this);
        if (iid == IDOMParseOptions::IID) return static_cast<IDOMParseOptions*>(this);
        if (iid == IDOMPersist::IID) return static_cast<IDOMPersist*>(this);
        if (iid == IDOMParseError::IID) return static_cast<IDOMParseError*>(this);
        return TMSDOMNode::findInterface(iid);
    }
    TmsNode msNode() override { return TmsNode::of(reinterpret_cast<xmlNodePtr>(docPtr())); }

private:
    xmlDocPtr docPtr() {
        return node_.ptr ? static_cast<xmlDocPtr>(node_.ptr) : holder_->doc();
    }
    xmlNodePtr root() {
        for (xmlNodePtr c = docPtr()->children; c; c = c->next)
            if (c->type == XML_ELEMENT_NODE) return c;
        return nullptr;
    }
    TIntfPtr<IDOMNode> node(xmlNodePtr n) { return WrapNode(holder_, TmsNode::of(n)); }
};

TIntfPtr<IDOMDocument> WrapDocument(const THolderRef& holder, xmlDocPtr doc) {
    if (doc == holder->doc()) doc = nullptr;
    return make<TMSDOMDocument, IDOMDocument>(new TMSDOMDocument(holder, doc));
}

TMSDOMImplementationFactory& vendorObject() {
    static TMSDOMImplementationFactory vendor;
    return vendor;
}

// The binding registers its vendor at start-up and withdraws it at shut-down.
struct TvendorRegistration {
    TvendorRegistration() { AddDOMVendor(&vendorObject()); }
    ~TvendorRegistration() { RemoveDOMVendor(&vendorObject()); }
};
const TvendorRegistration vendorRegistration;

}  // namespace

TIntfPtr<IDOMImplementation> TMSDOMImplementationFactory::GetImplementation() {
    return make<TMSDOMImplementation, IDOMImplementation>(new TMSDOMImplementation(THolderRef()));
}

TDOMVendor* MSXMLVendor() { return &vendorObject(); }

THolderRef CreateMSDocument() { return THolderRef::adopt(new TxmlDocHolder()); }

TMSDocumentCreator MSDocumentCreator = &CreateMSDocument;

TIntfPtr<IDOMNode> WrapNode(const THolderRef& holder, const TmsNode& node) {
    switch (node.kind) {
        case TmsNode::none: return {};
        case TmsNode::nsDecl:
        case TmsNode::dtdPublic:
        case TmsNode::dtdSystem: return make<TMSDOMAttr, IDOMNode>(new TMSDOMAttr(holder, node));
        case TmsNode::notation: return make<TMSDOMNotation, IDOMNode>(new TMSDOMNotation(holder, node));
        case TmsNode::node: break;
    }
    xmlNodePtr n = node.n();
    switch (msxml::domKind(node)) {
        case ELEMENT_NODE: return make<TMSDOMElement, IDOMNode>(new TMSDOMElement(holder, node));
        case ATTRIBUTE_NODE: return make<TMSDOMAttr, IDOMNode>(new TMSDOMAttr(holder, node));
        case TEXT_NODE: return make<TMSDOMText, IDOMNode>(new TMSDOMText(holder, node));
        case CDATA_SECTION_NODE: return make<TMSDOMCDATASection, IDOMNode>(new TMSDOMCDATASection(holder, node));
        case ENTITY_REFERENCE_NODE: return make<TMSDOMEntityReference, IDOMNode>(new TMSDOMEntityReference(holder, node));
        case ENTITY_NODE: return make<TMSDOMEntity, IDOMNode>(new TMSDOMEntity(holder, node));
        case PROCESSING_INSTRUCTION_NODE:
            return make<TMSDOMProcessingInstruction, IDOMNode>(new TMSDOMProcessingInstruction(holder, node));
        case COMMENT_NODE: return make<TMSDOMComment, IDOMNode>(new TMSDOMComment(holder, node));
        case DOCUMENT_NODE: return WrapDocument(holder, reinterpret_cast<xmlDocPtr>(n));
        case DOCUMENT_TYPE_NODE: return make<TMSDOMDocumentType, IDOMNode>(new TMSDOMDocumentType(holder, node));
        case DOCUMENT_FRAGMENT_NODE:
            return make<TMSDOMDocumentFragment, IDOMNode>(new TMSDOMDocumentFragment(holder, node));
        default: return {};  // libxml2 node kinds the DOM does not show
    }
}

TmsPlatformNode MSNodeOf(const TIntfPtr<IDOMNode>& node) {
    if (!node) throw DOMException("DOM: Node needed");
    TIntfPtr<IMSDOMNodeAccess> access = queryIntf<IMSDOMNodeAccess>(node);
    if (!access) throw EInvalidCast();
    return access->getMSNode();
}

}  // namespace trevix
