// Nodes and node lists of the XML document layer.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <typeinfo>
#include <utility>

#include "trevix/convert/xml/XMLDoc.h"
#include "trevix/convert/xml/msxmldom.h"

namespace trevix {

using msxml::TmsNode;

namespace {

// A platform node in one word: the pointer, with the kind in its low bits.
static_assert(alignof(xmlNode) >= 8 && alignof(xmlNs) >= 8 && alignof(xmlNotation) >= 8);
uintptr_t packNode(const TmsNode& node) { return reinterpret_cast<uintptr_t>(node.ptr) | node.kind; }
TmsNode unpackNode(uintptr_t word) {
    return TmsNode{static_cast<TmsNode::Kind>(word & 7u), reinterpret_cast<void*>(word & ~uintptr_t{7})};
}

// Node list entries (see TXMLNodeList::FList).
constexpr uintptr_t liveTag = 7;
static_assert(TmsNode::dtdSystem < liveTag);
bool held(uintptr_t e) { return (e & 7u) == 0; }
bool live(uintptr_t e) { return (e & 7u) == liveTag; }
IXMLNode* heldNode(uintptr_t e) { return reinterpret_cast<IXMLNode*>(e); }
TXMLNode* liveNode(uintptr_t e) { return reinterpret_cast<TXMLNode*>(e & ~uintptr_t{7}); }

const DOMString xmlnsURI = u"http://www.w3.org/2000/xmlns/";

// The tree's text at s (never none).
DOMString textAt(const xmlChar* s) {
    const char* t = reinterpret_cast<const char*>(s);
    return utf8ToDom(t, std::strlen(t));
}

// The children an element shows, in order: those of the kinds the DOM shows (see
// msxml::isDomVisible), told by their kind alone.
template <class F>
void forShownChildren(xmlNodePtr element, F&& f) {
    constexpr uint32_t shown = 1u << XML_ELEMENT_NODE | 1u << XML_TEXT_NODE | 1u << XML_CDATA_SECTION_NODE |
                               1u << XML_ENTITY_REF_NODE | 1u << XML_PI_NODE | 1u << XML_COMMENT_NODE |
                               1u << XML_DTD_NODE;
    for (xmlNodePtr c = element->children; c; c = c->next)
        if (static_cast<uint32_t>(c->type) < 32 && (shown >> c->type & 1u)) f(c);
}

TXMLNode* asXMLNode(IXMLNode* node) { return dynamic_cast<TXMLNode*>(node); }

TXMLNode* asXMLNode(const TIntfPtr<IXMLNode>& node) { return asXMLNode(node.get()); }

// A node's list when it is one of this layer's own (a type test, not a search of the bases: it
// runs for every wrapper that goes).
TXMLNodeList* ownList(IXMLNodeList* list) {
    return list && typeid(*list) == typeid(TXMLNodeList) ? static_cast<TXMLNodeList*>(list) : nullptr;
}

TIntfPtr<IXMLNodeInternal> internalOf(const TIntfPtr<IXMLNode>& node) { return intfCast<IXMLNodeInternal>(node); }

TXMLNode* createPlainNode(const TIntfPtr<IDOMNode>& DOMNode, TXMLNode* ParentNode, TXMLDocument* Document) {
    return new TXMLNode(DOMNode, ParentNode, Document);
}

TXMLNode* createCollectionNode(const TIntfPtr<IDOMNode>& DOMNode, TXMLNode* ParentNode, TXMLDocument* Document) {
    return new TXMLNodeCollection(DOMNode, ParentNode, Document);
}

}  // namespace

const TXMLNodeClassInfo TXMLNode::classInfo = {"TXMLNode", nullptr, &createPlainNode};
const TXMLNodeClassInfo TXMLNodeCollection::classInfo = {"TXMLNodeCollection", &TXMLNode::classInfo,
                                                          &createCollectionNode};

// ---- values ----

DOMString TXMLVariant::toText() && {
    if (kind_ == Kind::Text) return std::move(s_);
    return std::as_const(*this).toText();
}

DOMString TXMLVariant::toText() const& {
    switch (kind_) {
        case Kind::Empty:
        case Kind::Null: return {};
        case Kind::Bool: return i_ ? u"True" : u"False";
        case Kind::Int: return utf8ToDom(std::to_string(i_));
        case Kind::UInt: return utf8ToDom(std::to_string(static_cast<uint64_t>(i_)));
        case Kind::Double: {
            char text[40];
            std::snprintf(text, sizeof text, "%.15G", d_);
            return utf8ToDom(text);
        }
        case Kind::Text: return s_;
    }
    return {};
}

bool TXMLVariant::operator==(const TXMLVariant& other) const {
    if (kind_ != other.kind_) return false;
    switch (kind_) {
        case Kind::Empty:
        case Kind::Null: return true;
        case Kind::Double: return d_ == other.d_;
        case Kind::Text: return s_ == other.s_;
        default: return i_ == other.i_;
    }
}

// ---- free operations ----

void RegisterNodeClass(TNodeClassArray& classes, const DOMString& NodeName, TXMLNodeClass NodeClass,
                       const DOMString& NamespaceURI) {
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        if (it->NodeName == NodeName && it->NamespaceURI == NamespaceURI) {
            if (NodeClass) it->NodeClass = NodeClass;
            else classes.erase(it);
            return;
        }
    }
    classes.push_back(TNodeClassInfo{NodeName, NamespaceURI, NodeClass});
}

TIntfPtr<IDOMNode> CreateDOMNode(const TIntfPtr<IDOMDocument>& Doc, const DOMString& NameOrData, DOMNodeType NodeType,
                                 const DOMString& AddlData) {
    switch (NodeType) {
        case ELEMENT_NODE:
            return AddlData.empty() ? TIntfPtr<IDOMNode>(Doc->createElement(NameOrData))
                                    : TIntfPtr<IDOMNode>(Doc->createElementNS(AddlData, NameOrData));
        case ATTRIBUTE_NODE:
            return AddlData.empty() ? TIntfPtr<IDOMNode>(Doc->createAttribute(NameOrData))
                                    : TIntfPtr<IDOMNode>(Doc->createAttributeNS(AddlData, NameOrData));
        case TEXT_NODE: return Doc->createTextNode(NameOrData);
        case CDATA_SECTION_NODE: return Doc->createCDATASection(NameOrData);
        case ENTITY_REFERENCE_NODE: return Doc->createEntityReference(NameOrData);
        case PROCESSING_INSTRUCTION_NODE: return Doc->createProcessingInstruction(NameOrData, AddlData);
        case COMMENT_NODE: return Doc->createComment(NameOrData);
        case DOCUMENT_FRAGMENT_NODE: return Doc->createDocumentFragment();
        case NOTATION_NODE: return {};
        default: throw EXMLDocError("Nodetype invalid");
    }
}

DOMString ExtractAttrValue(const std::string& AttrName, const std::string& AttrLine, const DOMString& Default) {
    const size_t at = AttrLine.find(AttrName);
    if (at == std::string::npos) return Default;
    // The value is quoted either way; a quote at the very end of the line only closes it.
    const size_t last = AttrLine.size() - 1;
    size_t open = at + AttrName.size();
    while (open < last && AttrLine[open] != '"' && AttrLine[open] != '\'') ++open;
    if (open >= last) return {};
    size_t close = open + 1;
    while (close < last && AttrLine[close] != '"' && AttrLine[close] != '\'') ++close;
    return utf8ToDom(AttrLine.substr(open + 1, close - open - 1));
}

// ---- node lists ----

TXMLNodeList::TXMLNodeList(TXMLNode* Owner, const DOMString& DefaultNamespaceURI,
                           TNodeListNotification NotificationProc)
    : FDefaultNamespaceURI(std::make_unique<DOMString>(DefaultNamespaceURI)) {
    if (NotificationProc) FNotificationProc = std::make_unique<TNodeListNotification>(std::move(NotificationProc));
    if (Owner) FOwnerAnchor = Owner->Anchor();
}

TXMLNodeList::TXMLNodeList(TXMLNode* Owner, Tfor Kind) : FOwnerAnchor(Owner->Anchor()), FFor(Kind) {}

const DOMString& TXMLNodeList::DefaultNamespaceURI() {
    if (!FDefaultNamespaceURI) {
        // A node's namespace never changes: asked now, it is what it was when the list was made.
        TXMLNode* owner = FFor == Tfor::children ? Owner() : nullptr;
        FDefaultNamespaceURI = std::make_unique<DOMString>(owner ? owner->NamespaceURI() : DOMString());
    }
    return *FDefaultNamespaceURI;
}

void TXMLNodeList::KeepDefaultNamespace() { DefaultNamespaceURI(); }

TXMLNodeList::~TXMLNodeList() {
    // The wrappers made on demand that someone still holds live on without the list; then the
    // list lets go of those it holds (one of them may be such a wrapper as well).
    for (uintptr_t e : FList)
        if (live(e)) liveNode(e)->FSlotList = nullptr;
    for (size_t i = 0; i < FList.size(); ++i)
        if (held(FList[i])) heldNode(std::exchange(FList[i], 0))->release();
    delete FSpare;
    if (FHolder) FHolder->release();
}

void TXMLNodeList::AddDirect(const TIntfPtr<IXMLNode>& Node) {
    FList.push_back(0);
    FList.back() = reinterpret_cast<uintptr_t>(TIntfPtr<IXMLNode>(Node).detach());
}

void TXMLNodeList::UsePlatform(msxml::TxmlDocHolder* Holder, const TXMLAnchor<TXMLDocument>& Document) {
    if (Holder != FHolder) {
        if (FSpare) delete std::exchange(FSpare, nullptr);
        Holder->addRef();
        if (FHolder) FHolder->release();
        FHolder = Holder;
    }
    FMadeAt = Holder->mutations;
    if (!FDocAnchor.sharesWith(Document)) FDocAnchor = Document;
}

// Inline where a walk asks for every entry in turn (Get).
[[gnu::always_inline]] inline TIntfPtr<IXMLNode> TXMLNodeList::Entry(size_t Index) {
    const uintptr_t e = FList[Index];
    if (held(e)) return TIntfPtr<IXMLNode>(heldNode(e));
    if (live(e)) return liveNode(e)->self();
    TXMLNode* n = std::exchange(FSpare, nullptr);
    if (n) {
        // What the constructor gives a new wrapper of the entry; the holder is the list's already.
        n->FPlatformNode = e;
        TXMLNode* owner = FFor == Tfor::children ? Owner() : nullptr;
        if (owner) n->FParentNode = owner->Anchor();
        if (!FDocAnchor.get()) n->FDocument = nullptr;
        else if (!n->FDocument.sharesWith(FDocAnchor)) n->FDocument = FDocAnchor;
    } else {
        n = new TXMLNode(FHolder, e, FFor == Tfor::children ? Owner() : nullptr, FDocAnchor.get());
    }
    // An element's attribute list holds its attributes and namespace declarations alone.
    n->FPlatformKind = FFor == Tfor::attributes ? ATTRIBUTE_NODE : 0;
    n->FSlotList = this;
    n->FSlotIndex = static_cast<int32_t>(Index);
    FList[Index] = reinterpret_cast<uintptr_t>(n) | liveTag;
    // Not the document element (the document's own list holds its wrappers): a plain count.
    if (n->FIsDocElement) return n->self();
    ++n->refs_;
    return TIntfPtr<IXMLNode>::adopt(static_cast<IXMLNode*>(n));
}

size_t TXMLNodeList::SlotOf(const TXMLNode& Node) const {
    // From the position the wrapper had, outwards: edits since have moved it by a few places.
    const uintptr_t e = reinterpret_cast<uintptr_t>(&Node) | liveTag;
    const size_t n = FList.size(), hint = std::min(static_cast<size_t>(Node.FSlotIndex), n ? n - 1 : 0);
    for (size_t d = 0; d < n; ++d) {
        if (hint + d < n && FList[hint + d] == e) return hint + d;
        if (d <= hint && FList[hint - d] == e) return hint - d;
    }
    return n;
}

void TXMLNodeList::Forget(TXMLNode& Node) {
    // Mostly where it was made.
    const size_t at = static_cast<size_t>(Node.FSlotIndex);
    if (at < FList.size() && FList[at] == (reinterpret_cast<uintptr_t>(&Node) | liveTag))
        FList[at] = Node.FPlatformNode;
    else if (const size_t i = SlotOf(Node); i < FList.size())
        FList[i] = Node.FPlatformNode;
    Node.FSlotList = nullptr;
}

void TXMLNodeList::Recycle(TXMLNode& Node) {
    Forget(Node);
    if (FSpare || Node.FHolder != FHolder) {
        delete &Node;
        return;
    }
    if (!Node.FChildNodes && !Node.FAttributeNodes) {
        if (Node.FParentNode) Node.FParentNode = nullptr;
        FSpare = &Node;
        return;
    }
    // Its lists, as a new wrapper would make them again and held by it alone, are kept for the
    // next node it stands for; the reference to its parent goes, as it would keep the parent's
    // wrapper from going.
    int which = 0;
    for (TIntfPtr<IXMLNodeList>* list : {&Node.FChildNodes, &Node.FAttributeNodes}) {
        if (*list) {
            if (TXMLNodeList* old = std::exchange(Node.FKeptLists[which], nullptr)) old->release();
            Node.FKeptLists[which] = static_cast<TXMLNodeList*>(list->detach());
        }
        ++which;
    }
    Node.FParentNode = nullptr;
    FSpare = &Node;
}

void TXMLNodeList::Keep(TXMLNode& Node) {
    Node.FSlotList = nullptr;
    if (const size_t i = SlotOf(Node); i < FList.size()) {
        Node.refs_ = 1;
        FList[i] = reinterpret_cast<uintptr_t>(static_cast<IXMLNode*>(&Node));
    } else {
        delete &Node;
    }
}

bool TXMLNodeList::Pristine(const TXMLNode& Owner) const {
    if (refs_ != 1 || !FHolder || FEdited || FUpdateCount != 0 || FOwnerAnchor.get() != &Owner || !Owner.FHolder)
        return false;
    // While no tree of the document has changed since the list was made, its nodes are the
    // tree's: only its entries are looked at.
    if (FHolder->mutations == FMadeAt && (FFor == Tfor::children || FFor == Tfor::attributes))
        return std::all_of(FList.begin(), FList.end(), [](uintptr_t e) { return !held(e) && !live(e); });
    const xmlNodePtr n = unpackNode(Owner.FPlatformNode).n();
    size_t i = 0;
    auto same = [&](const TmsNode& node) { return i < FList.size() && FList[i++] == packNode(node); };
    if (FFor == Tfor::children) {
        for (xmlNodePtr c = n ? msxml::firstDomChild(n) : nullptr; c; c = msxml::nextDomSibling(c))
            if (!same(TmsNode::of(c))) return false;
    } else if (FFor == Tfor::attributes && n && n->type == XML_ELEMENT_NODE) {
        for (xmlNsPtr d = n->nsDef; d; d = d->next)
            if (!same(TmsNode::of(d))) return false;
        for (xmlAttrPtr a = n->properties; a; a = a->next)
            if (!same(TmsNode::of(a))) return false;
    } else {
        return false;
    }
    return i == FList.size();
}

void TXMLNodeList::ForgetDocument() {
    FDocAnchor = nullptr;
    for (size_t i = 0; i < FList.size(); ++i)
        if (held(FList[i]) || live(FList[i])) internalOf(Entry(i))->ForgetDocument();
}

HRESULT TXMLNodeList::queryInterface(const TGUID& iid, void** object) {
    if (iid == IXMLNodeList::IID || iid == IInterface::IID) {
        *object = static_cast<IXMLNodeList*>(this);
        addRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

int32_t TXMLNodeList::release() {
    const int32_t n = --refs_;
    if (n == 0) delete this;
    return n;
}

TXMLNode* TXMLNodeList::Owner() const { return FOwnerAnchor.get(); }

TXMLDocument* TXMLNodeList::OwnerDocument() const {
    TXMLNode* owner = Owner();
    return owner ? owner->Document() : nullptr;
}

void TXMLNodeList::Notify(TNodeListOperation Operation, TIntfPtr<IXMLNode>& Node, const TXMLVariant& IndexOrName,
                          bool Before) {
    // A list whose owner is gone changes only itself.
    TXMLNode* owner = Owner();
    if (!owner) return;
    switch (FFor) {
        case Tfor::children: owner->ChildListNotify(Operation, Node, IndexOrName, Before); break;
        case Tfor::attributes: owner->AttributeListNotify(Operation, Node, IndexOrName, Before); break;
        case Tfor::other:
            if (FNotificationProc) (*FNotificationProc)(Operation, Node, IndexOrName, Before);
            break;
    }
}

TIntfPtr<IXMLNode> TXMLNodeList::Nodes(const TXMLVariant& IndexOrName) {
    TIntfPtr<IXMLNode> r;
    if (IndexOrName.isOrdinal()) r = Get(static_cast<int32_t>(IndexOrName.toInt()));
    else r = FindNode(IndexOrName.toText());
    if (!r) {
        TXMLDocument* doc = OwnerDocument();
        if (doc && inSet(doc->Options(), doNodeAutoCreate)) Notify(nlCreateNode, r, IndexOrName, true);
    }
    if (!r) throw EXMLDocError("Node missing: \"" + domToUtf8(IndexOrName.toText()) + "\"");
    return r;
}

int32_t TXMLNodeList::Add(const TIntfPtr<IXMLNode>& Node) {
    Insert(-1, Node);
    return Count() - 1;
}

void TXMLNodeList::Clear() {
    while (Count() > 0) Remove(Get(0));
}

int32_t TXMLNodeList::Delete(int32_t Index) { return Remove(Get(Index)); }

int32_t TXMLNodeList::Delete(const DOMString& Name) { return Delete(Name, DefaultNamespaceURI()); }

int32_t TXMLNodeList::Delete(const DOMString& Name, const DOMString& NamespaceURI) {
    TIntfPtr<IXMLNode> n = FindNode(Name, NamespaceURI);
    return n ? Remove(n) : -1;
}

TIntfPtr<IXMLNode> TXMLNodeList::First() { return FList.empty() ? TIntfPtr<IXMLNode>() : Entry(0); }

TIntfPtr<IXMLNode> TXMLNodeList::Last() { return FList.empty() ? TIntfPtr<IXMLNode>() : Entry(FList.size() - 1); }

TIntfPtr<IXMLNode> TXMLNodeList::FindNode(const DOMString& NodeName) { return FindNode(NodeName, DefaultNamespaceURI()); }

TIntfPtr<IXMLNode> TXMLNodeList::FindNode(const DOMString& NodeName, const DOMString& NamespaceURI) {
    const int32_t i = IndexOf(NodeName, NamespaceURI);
    return i >= 0 ? Get(i) : TIntfPtr<IXMLNode>();
}

TIntfPtr<IXMLNode> TXMLNodeList::FindNode(const TGUID& ChildNodeType) {
    for (size_t i = 0; i < FList.size(); ++i) {
        const TIntfPtr<IXMLNode> n = Entry(i);
        void* p = nullptr;
        if (n->queryInterface(ChildNodeType, &p) == S_OK) {
            static_cast<IInterface*>(n.get())->release();
            return n;
        }
    }
    return {};
}

TIntfPtr<IXMLNode> TXMLNodeList::FindSibling(const TIntfPtr<IXMLNode>& Node, int32_t Delta) {
    const int32_t i = IndexOf(Node) + Delta;
    return i < 0 || i >= Count() ? TIntfPtr<IXMLNode>() : Get(i);
}

TIntfPtr<IXMLNode> TXMLNodeList::Get(int32_t Index) {
    if (Index < 0 || Index >= Count()) throw ERangeError("List index (" + std::to_string(Index) + ") out of bounds");
    return Entry(static_cast<size_t>(Index));
}

int32_t TXMLNodeList::IndexOf(const TIntfPtr<IXMLNode>& Node) {
    for (size_t i = 0; i < FList.size(); ++i) {
        const uintptr_t e = FList[i];
        if (held(e) ? heldNode(e) == Node.get() : live(e) && static_cast<IXMLNode*>(liveNode(e)) == Node.get())
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t TXMLNodeList::IndexOf(const DOMString& Name) { return IndexOf(Name, DefaultNamespaceURI()); }

int32_t TXMLNodeList::IndexOf(const DOMString& Name, const DOMString& NamespaceURI) {
    for (size_t i = 0; i < FList.size(); ++i) {
        // Our own wrappers and platform nodes answer without making a wrapper for the question.
        const uintptr_t e = FList[i];
        bool match;
        if (!held(e) && !live(e)) {
            const TmsNode n = unpackNode(e);
            match = (NamespaceURI.empty() || SameNamespaceURI(msxml::namespaceURI(n), NamespaceURI)) &&
                    (msxml::nodeName(n) == Name || msxml::localName(n) == Name);
        } else if (TXMLNode* n = live(e) ? liveNode(e) : asXMLNode(heldNode(e))) {
            match = (NamespaceURI.empty() || SameNamespaceURI(n->NamespaceURI(), NamespaceURI)) &&
                    (n->NodeName() == Name || n->LocalName() == Name);
        } else {
            match = NodeMatchesName(heldNode(e)->DOMNode(), Name, NamespaceURI);
        }
        if (match) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t TXMLNodeList::InternalInsert(int32_t Index, const TIntfPtr<IXMLNode>& Node) {
    // A position outside the list fails before the DOM is touched.
    if (Index < -1 || Index > Count()) throw ERangeError("List index (" + std::to_string(Index) + ") out of bounds");
    TIntfPtr<IXMLNode> n = Node;
    Notify(nlInsert, n, TXMLVariant(Index), true);
    const int32_t at = Index == -1 ? Count() : Index;
    FEdited = true;
    FList.insert(FList.begin() + at, 0);
    FList[static_cast<size_t>(at)] = reinterpret_cast<uintptr_t>(TIntfPtr<IXMLNode>(Node).detach());
    Notify(nlInsert, n, TXMLVariant(Index), false);
    return at;
}

void TXMLNodeList::Insert(int32_t Index, const TIntfPtr<IXMLNode>& Node) {
    TXMLNode* owner = Owner();
    TXMLDocument* doc = OwnerDocument();
    const DOMNodeType kind = Node ? Node->NodeType() : 0;
    const bool indent = owner && owner->ParentNodeRaw() && !owner->HostNode() && doc &&
                        inSet(doc->Options(), doNodeAutoIndent) && kind != ATTRIBUTE_NODE && kind != TEXT_NODE;
    if (!indent) {
        InternalInsert(Index, Node);
        return;
    }
    const int32_t level = owner->NestingLevel();
    auto indentNode = [&](int32_t n, bool lineBreak) {
        DOMString text = lineBreak ? u"\r\n" : u"";
        for (int32_t i = 0; i < n; ++i) text += doc->NodeIndentStr();
        TIntfPtr<IDOMNode> t = CreateDOMNode(doc->DOMDocument(), text, TEXT_NODE, {});
        return TIntfPtr<IXMLNode>(static_cast<IXMLNode*>(new TXMLNode(t, nullptr, doc)));
    };
    if (Count() == 0) InternalInsert(-1, indentNode(level - 1, true));
    if (Index == -1) InternalInsert(-1, indentNode(1, false));
    const int32_t c = InternalInsert(Index, Node);
    const int32_t d = Index == -1 ? level - 1 : level;
    if (c == Count() - 1 || Get(c + 1)->NodeType() != TEXT_NODE) InternalInsert(c + 1, indentNode(d, true));
}

int32_t TXMLNodeList::Remove(const TIntfPtr<IXMLNode>& Node) {
    TIntfPtr<IXMLNode> n = Node;
    Notify(nlRemove, n, {}, true);
    const int32_t at = IndexOf(Node);
    if (at >= 0) {
        FEdited = true;
        const uintptr_t e = FList[static_cast<size_t>(at)];
        FList.erase(FList.begin() + at);
        if (held(e)) heldNode(e)->release();
        else if (live(e)) liveNode(e)->FSlotList = nullptr;
    }
    Notify(nlRemove, n, {}, false);
    return at;
}

TIntfPtr<IXMLNode> TXMLNodeList::ReplaceNode(const TIntfPtr<IXMLNode>& OldNode, const TIntfPtr<IXMLNode>& NewNode) {
    Insert(Remove(OldNode), NewNode);
    return OldNode;
}

// ---- nodes ----

TXMLNode::TXMLNode(const TIntfPtr<IDOMNode>& ADOMNode, TXMLNode* AParentNode, TXMLDocument* OwnerDoc) {
    if (!ADOMNode) throw EXMLDocError("IDOMNode missing");
    FDOMNode = ADOMNode;
    if (AParentNode) FParentNode = AParentNode->Anchor();
    if (OwnerDoc) FDocument = OwnerDoc->Anchor();
    FIsDocElement = AParentNode && AParentNode->NodeType() == DOCUMENT_NODE && ADOMNode->get_nodeType() == ELEMENT_NODE;
}

TXMLNode::TXMLNode(msxml::TxmlDocHolder* Holder, uintptr_t Node, TXMLNode* AParentNode, TXMLDocument* OwnerDoc)
    : FHolder(Holder), FPlatformNode(Node) {
    Holder->addRef();
    if (AParentNode) FParentNode = AParentNode->Anchor();
    if (OwnerDoc) FDocument = OwnerDoc->Anchor();
    FIsDocElement = AParentNode && AParentNode->NodeType() == DOCUMENT_NODE && NodeType() == ELEMENT_NODE;
}

TXMLNode::TXMLNode(TXMLNode* AHostNode) { HostOn(AHostNode); }

void TXMLNode::HostOn(TXMLNode* AHostNode) {
    TXMLNode* host = AHostNode;
    while (TXMLNode* h = host->HostNode()) host = h;
    Rare().FHostNode = host;
    SetDOM(host->DOM());
    FParentNode = host->FParentNode;
    FDocument = host->FDocument;
    host->Rare().FHostedNodes.push_back(this);
}

TXMLNode::~TXMLNode() {
    if (FSlotList) FSlotList->Forget(*this);
    anchor_.clear();
    // A list that someone still holds keeps the namespace it looks names up in.
    for (IXMLNodeList* list : {FChildNodes.get(), FAttributeNodes.get()})
        if (TXMLNodeList* l = ownList(list); l && l->refs_ > 1) l->KeepDefaultNamespace();
    if (std::vector<TXMLNode*>* hosted = HostedNodes())
        for (TXMLNode* n : *hosted) n->FRare->FHostNode = nullptr;
    if (TXMLNode* host = HostNode()) std::erase(host->Rare().FHostedNodes, this);
    for (TXMLNodeList* l : FKeptLists)
        if (l) l->release();
    if (FHolder) FHolder->release();
}

TXMLNodeList* TXMLNode::TakeKeptList(int Which, msxml::TxmlDocHolder* Holder) {
    TXMLNodeList* l = std::exchange(FKeptLists[Which], nullptr);
    if (!l) return nullptr;
    // Held by this node alone, unchanged, and with no wrapper of its entries out: it starts again
    // empty, as a new list would, keeping its storage and spare wrapper.
    if (l->FHolder != Holder) {
        l->release();
        return nullptr;
    }
    l->FList.clear();
    l->FDefaultNamespaceURI.reset();
    l->FEdited = false;
    l->refs_ = 0;
    return l;
}

const TXMLAnchor<TXMLNode>& TXMLNode::Anchor() {
    if (!anchor_) anchor_ = TXMLAnchor<TXMLNode>(this);
    return anchor_;
}

const TIntfPtr<IDOMNode>& TXMLNode::DOM() {
    if (FHolder) {
        FDOMNode = WrapNode(msxml::THolderRef(FHolder), unpackNode(FPlatformNode));
        std::exchange(FHolder, nullptr)->release();
        FPlatformNode = 0;
    }
    return FDOMNode;
}

void TXMLNode::SetDOM(const TIntfPtr<IDOMNode>& Value) {
    FDOMNode = Value;
    if (FHolder) std::exchange(FHolder, nullptr)->release();
    FPlatformNode = 0;
}

bool TXMLNode::PlatformNode(msxml::TxmlDocHolder*& Holder, uintptr_t& Node) {
    if (FHolder) {
        Holder = FHolder;
        Node = FPlatformNode;
        return true;
    }
    const TIntfPtr<IMSDOMNodeAccess> access = queryIntf<IMSDOMNodeAccess>(FDOMNode);
    if (!access) return false;
    const TmsPlatformNode p = access->getMSNode();
    // The wrapper keeps the platform document alive.
    Holder = p.holder.get();
    Node = packNode(p.node);
    return true;
}

bool TXMLNode::MakesPlatformChildren() {
    if (typeid(*this) != typeid(TXMLNode)) return false;
    if (FRare && !FRare->FChildNodeClasses.empty()) return false;
    TXMLDocument* doc = Document();
    return !doc || typeid(*doc) == typeid(TXMLDocument);
}

TIntfPtr<IXMLNode> TXMLNode::CreatePlatformChild(msxml::TxmlDocHolder* Holder, uintptr_t Node, bool Attribute) {
    return (new TXMLNode(Holder, Node, Attribute ? nullptr : this, Document()))->self();
}

DOMNodeType TXMLNode::NodeType() {
    if (!FHolder) return FDOMNode->get_nodeType();
    if (!FPlatformKind) FPlatformKind = msxml::domKind(unpackNode(FPlatformNode));
    return FPlatformKind;
}

DOMString TXMLNode::NodeName() {
    if (!FHolder) return FDOMNode->get_nodeName();
    const TmsNode node = unpackNode(FPlatformNode);
    // Most names are those of elements and attributes without a prefix: the name as it stands.
    if (const xmlNodePtr n = node.n();
        n && (n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE) && !(n->ns && n->ns->prefix) && n->name)
        return textAt(n->name);
    return msxml::nodeName(node);
}

DOMString TXMLNode::LocalName() {
    return FHolder ? msxml::localName(unpackNode(FPlatformNode)) : FDOMNode->get_localName();
}

DOMString TXMLNode::NamespaceURI() {
    return FHolder ? msxml::namespaceURI(unpackNode(FPlatformNode)) : FDOMNode->get_namespaceURI();
}

DOMString TXMLNode::Prefix() { return FHolder ? msxml::prefix(unpackNode(FPlatformNode)) : FDOMNode->get_prefix(); }

bool TXMLNode::HasChildNodes() {
    if (!FHolder) return FDOMNode->hasChildNodes();
    xmlNodePtr n = unpackNode(FPlatformNode).n();
    return n && msxml::firstDomChild(n);
}

HRESULT TXMLNode::queryInterface(const TGUID& iid, void** object) {
    if (iid == IXMLNodeInternal::IID) *object = static_cast<IXMLNodeInternal*>(this);
    else if (iid == IXMLNode::IID) *object = static_cast<IXMLNode*>(this);
    else if (iid == IInterface::IID) *object = static_cast<IInterface*>(this);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    addRef();
    return S_OK;
}

// The document element's wrapper carries its users' references over to the document, so that
// holding only the element keeps the document alive; the document's own tree (one reference)
// does not.
int32_t TXMLNode::addRef() {
    const int32_t n = ++refs_;
    if (FIsDocElement && n > 1)
        if (TXMLDocument* doc = Document()) doc->addRef();
    return n;
}

int32_t TXMLNode::release() {
    const int32_t n = --refs_;
    if (n > 0) {
        if (FIsDocElement)
            if (TXMLDocument* doc = Document()) doc->release();  // may free the document and this node
        return n;
    }
    // A wrapper that a list made on demand goes with its last holder, unless it keeps something
    // of its own: then the list holds it from now on.
    TXMLNodeList* list = FSlotList;
    if (!list) {
        delete this;
        return 0;
    }
    // Most that go (attributes, texts) made no list and are referred to by nothing but the lists
    // kept from before: back to the list's spare at once, found where the list made them.
    const size_t at = static_cast<size_t>(FSlotIndex);
    if (!list->FSpare && FHolder && FHolder == list->FHolder && !FChildNodes && !FAttributeNodes && !FRare &&
        !FReadOnly && !FIsDocElement && at < list->FList.size() &&
        list->FList[at] == (reinterpret_cast<uintptr_t>(this) | liveTag) &&
        (!anchor_ || anchor_.shares() == 1 + (FKeptLists[0] ? 1 : 0) + (FKeptLists[1] ? 1 : 0))) {
        list->FList[at] = FPlatformNode;
        FSlotList = nullptr;
        if (FParentNode) FParentNode = nullptr;
        list->FSpare = this;
        return 0;
    }
    // An element that goes as it was made, its lists as a new wrapper would make them again: the
    // same, keeping its lists for the next node it stands for.
    if (!list->FSpare && FHolder && FHolder == list->FHolder && !FRare && !FReadOnly && !FIsDocElement &&
        at < list->FList.size() && list->FList[at] == (reinterpret_cast<uintptr_t>(this) | liveTag)) {
        int32_t lists = (FKeptLists[0] ? 1 : 0) + (FKeptLists[1] ? 1 : 0);
        bool pristine = true;
        for (IXMLNodeList* l : {FChildNodes.get(), FAttributeNodes.get()}) {
            if (!l) continue;
            const TXMLNodeList* own = ownList(l);
            pristine = pristine && own && own->Pristine(*this);
            ++lists;
        }
        if (pristine && anchor_.shares() == (anchor_ ? 1 + lists : 0)) {
            list->FList[at] = FPlatformNode;
            FSlotList = nullptr;
            int which = 0;
            for (TIntfPtr<IXMLNodeList>* l : {&FChildNodes, &FAttributeNodes}) {
                if (*l) {
                    if (TXMLNodeList* old = std::exchange(FKeptLists[which], nullptr)) old->release();
                    FKeptLists[which] = static_cast<TXMLNodeList*>(l->detach());
                }
                ++which;
            }
            if (FParentNode) FParentNode = nullptr;
            list->FSpare = this;
            return 0;
        }
    }
    if (Discardable()) list->Recycle(*this);
    else list->Keep(*this);
    return 0;
}

bool TXMLNode::Discardable() const {
    if (!FHolder || FRare || FReadOnly || FIsDocElement) return false;
    // Most wrappers that go (attributes, texts) never made a list.
    if (!FChildNodes && !FAttributeNodes && !FKeptLists[0] && !FKeptLists[1]) return !anchor_ || anchor_.shares() == 1;
    // Lists that a new wrapper would make again the same go with it; so does the anchor, when
    // nothing but this node and those lists refers to it.
    int32_t lists = 0;
    for (IXMLNodeList* list : {FChildNodes.get(), FAttributeNodes.get()}) {
        if (!list) continue;
        const TXMLNodeList* l = ownList(list);
        if (!l || !l->Pristine(*this)) return false;
        ++lists;
    }
    for (const TXMLNodeList* l : FKeptLists)
        if (l) ++lists;
    return anchor_.shares() == (anchor_ ? 1 + lists : 0);
}

TXMLDocOptions TXMLNode::DocOptions() const {
    TXMLDocument* doc = Document();
    return doc ? doc->Options() : defaultXMLDocOptions;
}

TXMLVariant TXMLNode::AbsentAttribute() {
    TXMLDocument* doc = Document();
    if (!doc || inSet(doc->Options(), doAttrNull)) return TXMLVariant::Null();
    return TXMLVariant(DOMString());
}

TXMLVariant TXMLNode::Attributes(const DOMString& AttrName) {
    if (!HasAttribute(AttrName)) return AbsentAttribute();
    if (NodeType() == ELEMENT_NODE) return TXMLVariant(DOMElement()->getAttribute(AttrName));
    return AttributeNodes()->FindNode(AttrName)->NodeValue();
}

bool TXMLNode::RefillKeptList(int Which) {
    TXMLNodeList* l = FKeptLists[Which];
    if (!l || !FHolder || l->FHolder != FHolder || FRare || !MakesPlatformChildren()) return false;
    const xmlNodePtr e = unpackNode(FPlatformNode).n();
    if (!e || e->type != XML_ELEMENT_NODE) return false;
    // As TakeKeptList and the list's UsePlatform would leave it, the holder being the same.
    FKeptLists[Which] = nullptr;
    l->FList.clear();
    l->FDefaultNamespaceURI.reset();
    l->FEdited = false;
    l->FMadeAt = FHolder->mutations;
    if (!l->FDocAnchor.sharesWith(FDocument)) l->FDocAnchor = FDocument;
    l->refs_ = 1;
    if (Which == 0) {
        forShownChildren(e, [l](xmlNodePtr c) { l->AddPlatform(packNode(TmsNode::of(c))); });
        FChildNodes = TIntfPtr<IXMLNodeList>::adopt(static_cast<IXMLNodeList*>(l));
    } else {
        // The namespace declarations, then the attributes.
        for (xmlNsPtr d = e->nsDef; d; d = d->next) l->AddPlatform(packNode(TmsNode::of(d)));
        for (xmlAttrPtr a = e->properties; a; a = a->next) l->AddPlatform(packNode(TmsNode::of(a)));
        FAttributeNodes = TIntfPtr<IXMLNodeList>::adopt(static_cast<IXMLNodeList*>(l));
    }
    return true;
}

TIntfPtr<IXMLNodeList> TXMLNode::AttributeNodes() {
    if (!FAttributeNodes && RefillKeptList(1)) return FAttributeNodes;
    if (TXMLNode* host = HostNode()) return host->AttributeNodes();
    if (!FAttributeNodes) SetAttributeNodes(CreateAttributeList());
    return FAttributeNodes;
}

TIntfPtr<IXMLNodeList> TXMLNode::ChildNodes() {
    if (!FChildNodes && RefillKeptList(0)) return FChildNodes;
    if (TXMLNode* host = HostNode()) return host->ChildNodes();
    if (!FChildNodes) SetChildNodes(CreateChildList());
    return FChildNodes;
}

TXMLVariant TXMLNode::ChildValues(const TXMLVariant& IndexOrName) {
    TIntfPtr<IXMLNode> child = ChildNodes()->FindNode(IndexOrName.toText());
    return child ? child->NodeValue() : TXMLVariant::Null();
}

TIntfPtr<IXMLNode> TXMLNode::Collection() {
    return FRare && FRare->FCollection ? FRare->FCollection->self() : TIntfPtr<IXMLNode>();
}

bool TXMLNode::IsTextElement() {
    if (NodeType() != ELEMENT_NODE) return false;
    TIntfPtr<IDOMNodeList> children = DOM()->get_childNodes();
    return children->get_length() == 1 && children->get_item(0)->get_nodeType() == TEXT_NODE;
}

TXMLVariant TXMLNode::NodeValue() {
    return TXMLVariant::TextOrNull([this] { return Text(); });
}

TIntfPtr<IXMLDocument> TXMLNode::OwnerDocument() {
    TXMLDocument* doc = Document();
    return doc ? TIntfPtr<IXMLDocument>(static_cast<IXMLDocument*>(doc)) : TIntfPtr<IXMLDocument>();
}

TIntfPtr<IXMLNode> TXMLNode::ParentNode() {
    TXMLNode* parent = ParentNodeRaw();
    return parent ? parent->self() : TIntfPtr<IXMLNode>();
}

DOMString TXMLNode::Text() {
    // Most values are a text node's, or an attribute's of a single text: its content as it stands.
    if (FHolder) {
        if (const xmlNodePtr n = unpackNode(FPlatformNode).n(); n && n->type != XML_ELEMENT_NODE) {
            const xmlNodePtr t = n->type == XML_ATTRIBUTE_NODE && n->children && !n->children->next ? n->children : n;
            if (t->type == XML_TEXT_NODE && t->content) return textAt(t->content);
        }
    }
    if (NodeType() == ELEMENT_NODE) {
        CheckTextNode();
        return DOM()->get_firstChild()->get_nodeValue();
    }
    if (!FHolder) return FDOMNode->get_nodeValue();
    return msxml::nodeValue(unpackNode(FPlatformNode));
}

DOMString TXMLNode::XML() { return NodeExtendedOf(DOM())->get_xml(); }

void TXMLNode::SetAttribute(const DOMString& AttrName, const TXMLVariant& Value) {
    const TNodeChange change = Value.isNull() ? ncRemoveAttribute : ncAddAttribute;
    DoNodeChange(change, true);
    TIntfPtr<IDOMNamedNodeMap> map = NodeType() == ELEMENT_NODE ? TIntfPtr<IDOMNamedNodeMap>() : DOM()->get_attributes();
    if (map) {
        if (Value.isNull()) {
            map->removeNamedItem(AttrName);
        } else {
            TIntfPtr<IDOMAttr> a = DOM()->get_ownerDocument()->createAttribute(AttrName);
            a->set_nodeValue(Value.toText());
            map->setNamedItem(a);
        }
    } else {
        TIntfPtr<IDOMElement> e = DOMElement();
        if (Value.isNull()) e->removeAttribute(AttrName);
        else e->setAttribute(AttrName, Value.toText());
    }
    SetAttributeNodes(nullptr);
    DoNodeChange(change, false);
}

void TXMLNode::SetChildValue(const TXMLVariant& IndexOrName, const TXMLVariant& Value) {
    ChildNodes()->Nodes(IndexOrName)->SetNodeValue(Value);
}

void TXMLNode::SetNodeValue(const TXMLVariant& Value) { SetText(Value.toText()); }

void TXMLNode::SetText(const DOMString& Value) {
    DoNodeChange(ncUpdateValue, true);
    if (NodeType() == ELEMENT_NODE) {
        CheckTextNode();
        DOM()->get_firstChild()->set_nodeValue(Value);
    } else {
        DOM()->set_nodeValue(Value);
    }
    DoNodeChange(ncUpdateValue, false);
}

TIntfPtr<IXMLNode> TXMLNode::AddChild(const DOMString& TagName, int32_t Index) {
    // A child inherits the parent's prefix and namespace unless it names a prefix of its own.
    if (HasNamePrefix(TagName)) return InternalAddChild(nullptr, TagName, FindNamespaceURI(TagName), Index);
    return InternalAddChild(nullptr, JoinQualifiedName(Prefix(), TagName), NamespaceURI(), Index);
}

TIntfPtr<IXMLNode> TXMLNode::AddChild(const DOMString& TagName, const DOMString& NamespaceURI, bool GenPrefix,
                                      int32_t Index) {
    const TIntfPtr<IXMLNode> decl = FindNamespaceDecl(NamespaceURI);
    DOMString name = TagName, prefix;
    if (decl) {
        name = QualifiedAttrName(TagName, NamespaceURI);
    } else if (HasNamePrefix(TagName)) {
        prefix = PrefixOf(TagName);
    } else if (GenPrefix) {
        if (TXMLDocument* doc = Document()) {
            prefix = doc->GeneratePrefix(self());
            name = JoinQualifiedName(prefix, TagName);
        }
    }
    TIntfPtr<IXMLNode> child = InternalAddChild(nullptr, name, NamespaceURI, Index);
    if (!decl && Document() && !NamespaceURI.empty() && inSet(DocOptions(), doNamespaceDecl))
        child->DeclareNamespace(prefix, NamespaceURI);
    return child;
}

TIntfPtr<IXMLNode> TXMLNode::CloneNode(bool Deep) {
    TIntfPtr<IDOMNode> copy = DOM()->cloneNode(Deep);
    return ClassType()->create(copy, nullptr, Document())->self();
}

void TXMLNode::DeclareNamespace(const DOMString& Prefix, const DOMString& URI) {
    SetAttributeNS(Prefix.empty() ? DOMString(u"xmlns") : u"xmlns:" + Prefix, xmlnsURI, URI);
}

DOMString TXMLNode::FindNamespaceURI(const DOMString& TagOrPrefix) {
    const DOMString key = HasNamePrefix(TagOrPrefix) ? PrefixOf(TagOrPrefix) : TagOrPrefix;
    for (TXMLNode* n = this; n; n = n->ParentNodeRaw()) {
        TIntfPtr<IXMLNodeList> attrs = n->AttributeNodes();
        for (int32_t i = 0; i < attrs->Count(); ++i) {
            TIntfPtr<IXMLNode> a = attrs->Get(i);
            if (a->Prefix() == u"xmlns" && LocalNameOf(a->NodeName()) == key) return a->NodeValue().toText();
        }
    }
    return {};
}

TIntfPtr<IXMLNode> TXMLNode::FindNamespaceDecl(const DOMString& NamespaceURI) {
    for (TXMLNode* n = this; n; n = n->ParentNodeRaw()) {
        TIntfPtr<IXMLNodeList> attrs = n->AttributeNodes();
        for (int32_t i = 0; i < attrs->Count(); ++i) {
            TIntfPtr<IXMLNode> a = attrs->Get(i);
            if (SameNamespaceURI(a->NodeValue().toText(), NamespaceURI) &&
                (a->Prefix() == u"xmlns" || a->NodeName() == u"xmlns"))
                return a;
        }
    }
    return {};
}

TXMLVariant TXMLNode::GetAttributeNS(const DOMString& AttrName, const DOMString& NamespaceURI) {
    TIntfPtr<IDOMElement> e = DOMElement();
    if (e->hasAttributeNS(NamespaceURI, AttrName)) return TXMLVariant(e->getAttributeNS(NamespaceURI, AttrName));
    return AbsentAttribute();
}

bool TXMLNode::HasAttribute(const DOMString& Name) {
    if (NodeType() == ELEMENT_NODE) return DOMElement()->hasAttribute(Name);
    return AttributeNodes()->IndexOf(Name) != -1;
}

bool TXMLNode::HasAttribute(const DOMString& Name, const DOMString& NamespaceURI) {
    if (NodeType() == ELEMENT_NODE) return DOMElement()->hasAttributeNS(NamespaceURI, Name);
    return AttributeNodes()->IndexOf(Name, NamespaceURI) != -1;
}

TIntfPtr<IXMLNode> TXMLNode::NextSibling() {
    TXMLNode* parent = ParentNodeRaw();
    return parent ? parent->ChildNodes()->FindSibling(self(), 1) : TIntfPtr<IXMLNode>();
}

TIntfPtr<IXMLNode> TXMLNode::PreviousSibling() {
    TXMLNode* parent = ParentNodeRaw();
    return parent ? parent->ChildNodes()->FindSibling(self(), -1) : TIntfPtr<IXMLNode>();
}

void TXMLNode::Normalize() {
    DOM()->normalize();
    SetChildNodes(nullptr);
}

void TXMLNode::Resync() {
    SetAttributeNodes(nullptr);
    SetChildNodes(nullptr);
}

DOMString TXMLNode::QualifiedAttrName(const DOMString& AttrName, const DOMString& NamespaceURI) {
    if (inSet(DocOptions(), doAutoPrefix) && !HasNamePrefix(AttrName)) {
        const TIntfPtr<IXMLNode> decl = FindNamespaceDecl(NamespaceURI);
        if (decl && decl->NodeName() != u"xmlns") return JoinQualifiedName(decl->LocalName(), AttrName);
    }
    return AttrName;
}

void TXMLNode::SetAttributeNS(const DOMString& AttrName, const DOMString& NamespaceURI, const TXMLVariant& Value) {
    const TNodeChange change = Value.isNull() ? ncRemoveAttribute : ncAddAttribute;
    DoNodeChange(change, true);
    const DOMString name = QualifiedAttrName(AttrName, NamespaceURI);
    TIntfPtr<IDOMElement> e = DOMElement();
    // Removal looks the attribute up by its local name: a qualified name would find nothing.
    if (Value.isNull()) e->removeAttributeNS(NamespaceURI, LocalNameOf(name));
    else e->setAttributeNS(NamespaceURI, name, Value.toText());
    SetAttributeNodes(nullptr);
    DoNodeChange(change, false);
}

void TXMLNode::TransformNode(const TIntfPtr<IXMLNode>& StyleSheet, DOMString& Output) {
    Output = NodeExtendedOf(DOM())->transformNode(StyleSheet->DOMNode());
}

void TXMLNode::TransformNode(const TIntfPtr<IXMLNode>& StyleSheet, const TIntfPtr<IXMLDocument>& OutputDoc) {
    NodeExtendedOf(DOM())->transformNodeToObject(StyleSheet->DOMNode(), OutputDoc->DOMDocument());
}

// ---- IXMLNodeInternal ----

TIntfPtr<IXMLNode> TXMLNode::AddChildOfClass(TXMLNodeClass NodeClass, const DOMString& NodeName,
                                             const DOMString& NamespaceURI, int32_t Index) {
    return InternalAddChild(NodeClass, NodeName, NamespaceURI, Index);
}

void TXMLNode::CheckTextNode() {
    if (DOM()->hasChildNodes()) {
        TIntfPtr<IDOMNodeList> children = DOM()->get_childNodes();
        const DOMNodeType first = children->get_item(0)->get_nodeType();
        if (children->get_length() > 1 || (first != TEXT_NODE && first != CDATA_SECTION_NODE))
            throw EXMLDocError("\"" + domToUtf8(NodeName()) + "\": need single text node");
        return;
    }
    DOM()->appendChild(DOM()->get_ownerDocument()->createTextNode({}));
    SetChildNodes(nullptr);
}

void TXMLNode::ForgetDocument() {
    FDocument = nullptr;
    for (const TIntfPtr<IXMLNodeList>& list : {FChildNodes, FAttributeNodes}) {
        if (TXMLNodeList* l = ownList(list.get())) l->ForgetDocument();
        else if (list)
            for (int32_t i = 0; i < list->Count(); ++i) internalOf(list->Get(i))->ForgetDocument();
    }
}

TIntfPtr<IXMLNode> TXMLNode::CreateAttributeNode(const TIntfPtr<IDOMNode>& ADOMNode) {
    return (new TXMLNode(ADOMNode, nullptr, Document()))->self();
}

TIntfPtr<IXMLNode> TXMLNode::CreateChildNode(const TIntfPtr<IDOMNode>& ADOMNode) {
    if (TXMLNode* host = HostNode()) return host->CreateChildNode(ADOMNode);
    TXMLDocument* doc = Document();
    TXMLNodeClass cls = doc ? doc->ChildNodeClassOf(ADOMNode) : nullptr;
    if (!cls && FRare) {
        for (const TNodeClassInfo& r : FRare->FChildNodeClasses)
            if (NodeMatchesName(ADOMNode, r.NodeName, r.NamespaceURI)) {
                cls = r.NodeClass;
                break;
            }
    }
    if (!cls) cls = &TXMLNode::classInfo;
    return cls->create(ADOMNode, this, doc)->self();
}

TIntfPtr<IXMLNode> TXMLNode::CreateCollection(TXMLNodeClass CollectionClass, const TGUID& ItemInterface,
                                              const DOMString& ItemTag, const DOMString& ItemNS) {
    if (!CollectionClass || !CollectionClass->inheritsFrom(&TXMLNodeCollection::classInfo)) throw EInvalidCast();
    auto* collection = static_cast<TXMLNodeCollection*>(CollectionClass->create(DOM(), ParentNodeRaw(), Document()));
    TIntfPtr<IXMLNode> r = collection->self();
    collection->HostOn(this);
    collection->FItemInterface = ItemInterface;
    collection->FItemTag = ItemTag;
    collection->FItemNS = ItemNS.empty() ? NamespaceURI() : ItemNS;
    return r;
}

TIntfPtr<IDOMElement> TXMLNode::DOMElement() {
    if (NodeType() != ELEMENT_NODE) throw EXMLDocError("Attributes unsupported");
    return intfCast<IDOMElement>(DOM());
}

TXMLNode* TXMLNode::HostedNode(TXMLNodeClass NodeClass) {
    if (std::vector<TXMLNode*>* hosted = HostedNodes())
        for (TXMLNode* n : *hosted)
            if (n->ClassType()->inheritsFrom(NodeClass)) return n;
    return nullptr;
}

TNodeClassArray TXMLNode::ChildNodeClasses() {
    const TXMLNode* owner = HostNode() ? HostNode() : this;
    return owner->FRare ? owner->FRare->FChildNodeClasses : TNodeClassArray();
}

bool TXMLNode::HasChildNode(const DOMString& ChildTag) { return HasChildNode(ChildTag, NamespaceURI()); }

bool TXMLNode::HasChildNode(const DOMString& ChildTag, const DOMString& NamespaceURI) {
    TIntfPtr<IDOMNodeList> children = DOM()->get_childNodes();
    for (int32_t i = 0; i < children->get_length(); ++i)
        if (NodeMatchesName(children->get_item(i), ChildTag, NamespaceURI)) return true;
    return false;
}

TIntfPtr<IXMLNode> TXMLNode::InternalAddChild(TXMLNodeClass NodeClass, const DOMString& NodeName,
                                              const DOMString& NamespaceURI, int32_t Index) {
    const TIntfPtr<IDOMDocument> doc = NodeType() == DOCUMENT_NODE ? intfCast<IDOMDocument>(DOM())
                                                                   : DOM()->get_ownerDocument();
    const TIntfPtr<IDOMNode> element = CreateDOMNode(doc, NodeName, ELEMENT_NODE, NamespaceURI);
    const TIntfPtr<IXMLNode> child =
        NodeClass ? NodeClass->create(element, this, Document())->self() : CreateChildNode(element);
    ChildNodes()->Insert(Index, child);
    return child;
}

int32_t TXMLNode::NestingLevel() {
    int32_t level = 0;
    for (TXMLNode* p = ParentNodeRaw(); p; p = p->ParentNodeRaw()) ++level;
    return level;
}

void TXMLNode::RegisterChildNode(const DOMString& TagName, TXMLNodeClass ChildNodeClass, const DOMString& NamespaceURI) {
    if (TXMLNode* host = HostNode()) {
        host->RegisterChildNode(TagName, ChildNodeClass, NamespaceURI);
        return;
    }
    RegisterNodeClass(Rare().FChildNodeClasses, TagName, ChildNodeClass, NamespaceURI.empty() ? this->NamespaceURI() : NamespaceURI);
    FChildNodes.reset();
}

void TXMLNode::RegisterChildNodes(const std::vector<DOMString>& TagNames, const std::vector<TXMLNodeClass>& NodeClasses) {
    if (TagNames.size() != NodeClasses.size()) throw EXMLDocError("RegisterChildNodes mismatch");
    const DOMString ns = NamespaceURI();
    for (size_t i = 0; i < TagNames.size(); ++i) RegisterChildNode(TagNames[i], NodeClasses[i], ns);
}

void TXMLNode::SetParentNode(TXMLNode* Value) {
    FParentNode = Value ? Value->Anchor() : TXMLAnchor<TXMLNode>();
    if (!Value || Value->Document() == Document()) return;
    // The references this node holds on its document move to the new one.
    const int32_t held = refs_;
    for (int32_t i = held; i > 1; --i) release();
    FDocument = Value->FDocument;
    for (int32_t i = held; i > 1; --i) addRef();
}

// ---- notifications ----

void TXMLNode::ChildListNotify(TNodeListOperation Operation, TIntfPtr<IXMLNode>& Node, const TXMLVariant& IndexOrName,
                               bool BeforeOperation) {
    DoNodeChange(Operation == nlRemove ? ncRemoveChild : ncInsertChild, BeforeOperation);
    if (BeforeOperation && (!FChildNodes || FChildNodes->UpdateCount() == 0)) {
        switch (Operation) {
            case nlInsert: {
                TIntfPtr<IDOMNode> dn = Node->DOMNode();
                TIntfPtr<IDOMNodeList> children = DOM()->get_childNodes();
                const int64_t index = IndexOrName.toInt();
                TIntfPtr<IDOMNode> in = index >= 0 && index < children->get_length()
                                            ? DOM()->insertBefore(dn, children->get_item(static_cast<int32_t>(index)))
                                            : DOM()->appendChild(dn);
                // A node of another document went in as a copy: the wrapper follows it.
                if (TXMLNode* wrapper = asXMLNode(Node); wrapper && in) wrapper->SetDOM(in);
                internalOf(Node)->SetParentNode(this);
                break;
            }
            case nlRemove:
                DOM()->removeChild(Node->DOMNode());
                internalOf(Node)->SetParentNode(nullptr);
                break;
            case nlCreateNode: Node = AddChild(IndexOrName.toText(), -1); break;
        }
    }
    if (std::vector<TXMLNode*>* hosted = HostedNodes())
        for (TXMLNode* n : std::vector<TXMLNode*>(*hosted))
            if (n->FRare && n->FRare->FOnHostChildNotify)
                n->FRare->FOnHostChildNotify(Operation, Node, IndexOrName, BeforeOperation);
}

void TXMLNode::AttributeListNotify(TNodeListOperation Operation, TIntfPtr<IXMLNode>& Node,
                                   const TXMLVariant& IndexOrName, bool BeforeOperation) {
    DoNodeChange(Operation == nlRemove ? ncRemoveAttribute : ncAddAttribute, BeforeOperation);
    if (BeforeOperation && (!FAttributeNodes || FAttributeNodes->UpdateCount() == 0)) {
        switch (Operation) {
            case nlInsert: DOMElement()->setAttributeNode(intfCast<IDOMAttr>(Node->DOMNode())); break;
            case nlRemove: DOMElement()->removeAttributeNode(intfCast<IDOMAttr>(Node->DOMNode())); break;
            case nlCreateNode: {
                TXMLDocument* doc = Document();
                if (!doc) break;
                Node = doc->CreateNode(IndexOrName.toText(), ATTRIBUTE_NODE, {});
                AttributeNodes()->Add(Node);
                break;
            }
        }
    }
    if (std::vector<TXMLNode*>* hosted = HostedNodes())
        for (TXMLNode* n : std::vector<TXMLNode*>(*hosted))
            if (n->FRare && n->FRare->FOnHostAttrNotify)
                n->FRare->FOnHostAttrNotify(Operation, Node, IndexOrName, BeforeOperation);
}

TIntfPtr<IXMLNodeList> TXMLNode::CreateChildList() {
    msxml::TxmlDocHolder* holder = nullptr;
    uintptr_t node = 0;
    if (MakesPlatformChildren() && PlatformNode(holder, node)) {
        xmlNodePtr parent = unpackNode(node).n();
        // The document's children are made at once: the document element carries the counts of
        // its holders over to the document, from the first holder on.
        const bool onDemand = NodeType() != DOCUMENT_NODE;
        TXMLNodeList* list = onDemand ? TakeKeptList(0, holder) : nullptr;
        const bool fresh = !list;
        if (fresh) list = new TXMLNodeList(this, TXMLNodeList::Tfor::children);
        TIntfPtr<IXMLNodeList> r(static_cast<IXMLNodeList*>(list));
        // A new list takes the room it needs at once; one used before mostly has it already.
        if (fresh) {
            size_t n = 0;
            if (parent && parent->type == XML_ELEMENT_NODE) forShownChildren(parent, [&n](xmlNodePtr) { ++n; });
            else
                for (xmlNodePtr c = parent ? msxml::firstDomChild(parent) : nullptr; c; c = msxml::nextDomSibling(c)) ++n;
            list->FList.reserve(n);
        }
        if (onDemand) list->UsePlatform(holder, FDocument);
        if (onDemand && parent && parent->type == XML_ELEMENT_NODE) {
            forShownChildren(parent, [list](xmlNodePtr c) { list->AddPlatform(packNode(TmsNode::of(c))); });
            return r;
        }
        for (xmlNodePtr c = parent ? msxml::firstDomChild(parent) : nullptr; c; c = msxml::nextDomSibling(c)) {
            if (onDemand) list->AddPlatform(packNode(TmsNode::of(c)));
            else list->AddDirect(CreatePlatformChild(holder, packNode(TmsNode::of(c)), false));
        }
        return r;
    }
    auto* list = new TXMLNodeList(this, TXMLNodeList::Tfor::children);
    TIntfPtr<IXMLNodeList> r(static_cast<IXMLNodeList*>(list));
    TIntfPtr<IDOMNodeList> children = DOM()->get_childNodes();
    const int32_t n = children->get_length();
    list->FList.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) list->AddDirect(CreateChildNode(children->get_item(i)));
    return r;
}

TIntfPtr<IXMLNodeList> TXMLNode::CreateAttributeList() {
    msxml::TxmlDocHolder* holder = nullptr;
    uintptr_t node = 0;
    if (MakesPlatformChildren() && PlatformNode(holder, node)) {
        xmlNodePtr e = unpackNode(node).n();
        if (e && e->type == XML_ELEMENT_NODE) {
            TXMLNodeList* list = TakeKeptList(1, holder);
            const bool fresh = !list;
            if (fresh) list = new TXMLNodeList(this, TXMLNodeList::Tfor::attributes);
            TIntfPtr<IXMLNodeList> r(static_cast<IXMLNodeList*>(list));
            // The namespace declarations, then the attributes.
            if (fresh) list->FList.reserve(static_cast<size_t>(msxml::attributeCount(e)));
            list->UsePlatform(holder, FDocument);
            for (xmlNsPtr d = e->nsDef; d; d = d->next) list->AddPlatform(packNode(TmsNode::of(d)));
            for (xmlAttrPtr a = e->properties; a; a = a->next) list->AddPlatform(packNode(TmsNode::of(a)));
            return r;
        }
        // Nothing but elements and document types has attributes.
        if (!e || e->type != XML_DTD_NODE)
            return TIntfPtr<IXMLNodeList>(static_cast<IXMLNodeList*>(new TXMLNodeList(this, TXMLNodeList::Tfor::attributes)));
    }
    auto* list = new TXMLNodeList(this, TXMLNodeList::Tfor::attributes);
    TIntfPtr<IXMLNodeList> r(static_cast<IXMLNodeList*>(list));
    if (TIntfPtr<IDOMNamedNodeMap> map = DOM()->get_attributes()) {
        const int32_t n = map->get_length();
        list->FList.reserve(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) list->AddDirect(CreateAttributeNode(map->get_item(i)));
    }
    return r;
}

void TXMLNode::DoNodeChange(TNodeChange ChangeType, bool BeforeOperation) {
    if (TXMLDocument* doc = Document()) doc->DoNodeChange(self(), ChangeType, BeforeOperation);
    // The "before" event comes also for a change that is then refused.
    if (BeforeOperation && FReadOnly) throw EXMLDocError("Node readonly");
}

void TXMLNode::SetAttributeNodes(const TIntfPtr<IXMLNodeList>& Value) { FAttributeNodes = Value; }

void TXMLNode::SetChildNodes(const TIntfPtr<IXMLNodeList>& Value) { FChildNodes = Value; }

}  // namespace trevix
