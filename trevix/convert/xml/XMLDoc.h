// The XML document layer over the DOM: a document object that owns one DOM document of a vendor
// (loaded from a file, a stream, a UTF-16 or 8-bit text, or its own list of text lines, and
// saved back to the same kinds of target), reads and rewrites the XML declaration, reports parse
// errors with a fixed message layout, and hands out node wrappers and node lists through which
// all tree access goes. Users hold interfaces only: IXMLDocument, IXMLNode, IXMLNodeList.
//
// Failures are exceptions: EXMLDocError with the layer's texts, EDOMParseError for a load that
// ran into a parse error, and the DOM's own errors passed on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "trevix/convert/xml/xmlPool.h"
#include "trevix/convert/xml/xmldom.h"
#include "trevix/foundation/stringList.h"

namespace trevix {

class TStream;
class TXMLDocument;
class TXMLNode;
class IXMLNode;
class IXMLNodeList;
class IXMLDocument;

namespace msxml {
class TxmlDocHolder;
}

// Every failure of the document layer except parse errors.
class EXMLDocError : public TvxException {
public:
    using TvxException::TvxException;
};

// A value of the layer: empty, Null, a boolean, an integer, a number or a text.
class TXMLVariant {
public:
    enum class Kind : uint8_t { Empty, Null, Bool, Int, UInt, Double, Text };

    TXMLVariant() = default;
    TXMLVariant(bool v) : kind_(Kind::Bool), i_(v) {}
    TXMLVariant(int32_t v) : kind_(Kind::Int), i_(v) {}
    TXMLVariant(int64_t v) : kind_(Kind::Int), i_(v) {}
    TXMLVariant(uint32_t v) : kind_(Kind::UInt), i_(static_cast<int64_t>(v)) {}
    TXMLVariant(uint64_t v) : kind_(Kind::UInt), i_(static_cast<int64_t>(v)) {}
    TXMLVariant(double v) : kind_(Kind::Double), d_(v) {}
    TXMLVariant(const DOMString& v) : kind_(Kind::Text), s_(v) {}
    TXMLVariant(DOMString&& v) : kind_(Kind::Text), s_(std::move(v)) {}
    TXMLVariant(const char16_t* v) : kind_(Kind::Text), s_(v) {}
    static TXMLVariant Null() {
        TXMLVariant v;
        v.kind_ = Kind::Null;
        return v;
    }
    // The text that make() gives, made in the variant's own place; Null for an empty text.
    template <class F>
    static TXMLVariant TextOrNull(F&& make) {
        TXMLVariant v(Made{}, std::forward<F>(make));
        if (v.s_.empty()) v.kind_ = Kind::Null;
        return v;
    }

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isEmpty() const { return kind_ == Kind::Empty; }
    // Integers of every width and booleans: what selects by position.
    bool isOrdinal() const { return kind_ == Kind::Bool || kind_ == Kind::Int || kind_ == Kind::UInt; }
    int64_t toInt() const { return kind_ == Kind::Double ? static_cast<int64_t>(d_) : i_; }
    // Empty and Null give empty text; a number its shortest general form ("1" for 1.0). A
    // variant about to go hands its text over.
    DOMString toText() const&;
    DOMString toText() &&;
    bool operator==(const TXMLVariant& other) const;

private:
    struct Made {};
    template <class F>
    TXMLVariant(Made, F&& make) : kind_(Kind::Text), s_(make()) {}

    Kind kind_ = Kind::Empty;
    int64_t i_ = 0;
    double d_ = 0;
    DOMString s_;
};

// Small sets of options, stored in one byte (bit n = value n).
enum TXMLDocOption : uint8_t { doNodeAutoCreate, doNodeAutoIndent, doAttrNull, doAutoPrefix, doNamespaceDecl, doAutoSave };
using TXMLDocOptions = uint8_t;
enum TParseOption : uint8_t { poResolveExternals, poValidateOnParse, poPreserveWhiteSpace, poAsyncLoad };
using TParseOptions = uint8_t;
template <class E>
constexpr uint8_t bitOf(E e) {
    return static_cast<uint8_t>(1u << static_cast<unsigned>(e));
}
template <class E>
constexpr bool inSet(uint8_t set, E e) {
    return (set & bitOf(e)) != 0;
}
inline constexpr TXMLDocOptions defaultXMLDocOptions = 0x1D;  // auto-create, attribute Null, auto-prefix, declarations

enum TNodeChange : uint8_t { ncUpdateValue, ncInsertChild, ncRemoveChild, ncAddAttribute, ncRemoveAttribute };
enum TXMLDocSource : uint8_t { dsNone, dsXMLLines, dsXMLText, dsFile, dsStream };
enum TNodeListOperation : uint8_t { nlInsert, nlRemove, nlCreateNode };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TNodeChangeEvent = std::function<void(const TIntfPtr<IXMLNode>& Node, TNodeChange ChangeType)>;
// Around each change of a node list; for nlCreateNode the handler returns the new node in Node.
using TNodeListNotification =
    std::function<void(TNodeListOperation Operation, TIntfPtr<IXMLNode>& Node, const TXMLVariant& IndexOrName, bool BeforeOperation)>;

// ---- anchors ----

// What refers to a node or a document without keeping it: the record reads none once its target
// is gone. The target makes the record when first asked and clears it when destroyed; the
// referrers share it by count. Documents and their wrappers live on one thread, as their counts do.
template <class T>
class TXMLAnchor {
public:
    TXMLAnchor() = default;
    explicit TXMLAnchor(T* target) : a_(new Record(target, 1)) {}
    TXMLAnchor(const TXMLAnchor& o) noexcept : a_(o.a_) {
        if (a_) ++a_->refs;
    }
    TXMLAnchor(TXMLAnchor&& o) noexcept : a_(std::exchange(o.a_, nullptr)) {}
    TXMLAnchor& operator=(TXMLAnchor o) noexcept {
        std::swap(a_, o.a_);
        return *this;
    }
    TXMLAnchor& operator=(std::nullptr_t) noexcept { return *this = TXMLAnchor(); }
    ~TXMLAnchor() {
        if (a_ && --a_->refs == 0) delete a_;
    }
    // The target; none once it is gone, or for an empty anchor.
    T* get() const { return a_ ? a_->target : nullptr; }
    // Called by the target as it goes.
    void clear() {
        if (a_) a_->target = nullptr;
    }
    // How many share the record.
    int32_t shares() const { return a_ ? a_->refs : 0; }
    // Whether both share one record (or are both empty).
    bool sharesWith(const TXMLAnchor& o) const { return a_ == o.a_; }
    explicit operator bool() const { return a_ != nullptr; }

private:
    struct Record : xmlpool::TPooled {
        Record(T* t, int32_t r) : target(t), refs(r) {}
        T* target;
        int32_t refs;
    };
    Record* a_ = nullptr;
};

// ---- node classes ----

struct TXMLNodeClassInfo;
// A class of node wrappers, for typed wrappers of chosen tags.
using TXMLNodeClass = const TXMLNodeClassInfo*;
struct TXMLNodeClassInfo {
    const char* name;
    TXMLNodeClass parent;  // the class it derives from; none for TXMLNode
    TXMLNode* (*create)(const TIntfPtr<IDOMNode>& DOMNode, TXMLNode* ParentNode, TXMLDocument* Document);
    bool inheritsFrom(TXMLNodeClass other) const {
        for (TXMLNodeClass c = this; c; c = c->parent)
            if (c == other) return true;
        return false;
    }
};

struct TNodeClassInfo {
    DOMString NodeName;
    DOMString NamespaceURI;
    TXMLNodeClass NodeClass = nullptr;
};
using TNodeClassArray = std::vector<TNodeClassInfo>;

// Registers a class for a tag and namespace; an existing entry takes the class, or goes when no
// class is given.
void RegisterNodeClass(TNodeClassArray& classes, const DOMString& NodeName, TXMLNodeClass NodeClass,
                       const DOMString& NamespaceURI);

// ---- interfaces ----

class IXMLNodeList : public virtual IInterface {
public:
    static constexpr TGUID IID = {0x395950C1, 0x7E5D, 0x11D4, {0x83, 0xDA, 0x00, 0xC0, 0x4F, 0x60, 0xB2, 0xDD}};
    virtual int32_t Count() = 0;
    // By position for integers and booleans, else by name; may create the node (see the list).
    virtual TIntfPtr<IXMLNode> Nodes(const TXMLVariant& IndexOrName) = 0;
    virtual int32_t UpdateCount() = 0;
    virtual int32_t Add(const TIntfPtr<IXMLNode>& Node) = 0;
    virtual void BeginUpdate() = 0;
    virtual void Clear() = 0;
    virtual int32_t Delete(int32_t Index) = 0;
    virtual int32_t Delete(const DOMString& Name) = 0;
    virtual int32_t Delete(const DOMString& Name, const DOMString& NamespaceURI) = 0;
    virtual void EndUpdate() = 0;
    virtual TIntfPtr<IXMLNode> First() = 0;
    virtual TIntfPtr<IXMLNode> FindNode(const DOMString& NodeName) = 0;
    virtual TIntfPtr<IXMLNode> FindNode(const DOMString& NodeName, const DOMString& NamespaceURI) = 0;
    virtual TIntfPtr<IXMLNode> FindNode(const TGUID& ChildNodeType) = 0;
    virtual TIntfPtr<IXMLNode> FindSibling(const TIntfPtr<IXMLNode>& Node, int32_t Delta) = 0;
    virtual TIntfPtr<IXMLNode> Get(int32_t Index) = 0;
    virtual int32_t IndexOf(const TIntfPtr<IXMLNode>& Node) = 0;
    virtual int32_t IndexOf(const DOMString& Name) = 0;
    virtual int32_t IndexOf(const DOMString& Name, const DOMString& NamespaceURI) = 0;
    virtual void Insert(int32_t Index, const TIntfPtr<IXMLNode>& Node) = 0;
    virtual TIntfPtr<IXMLNode> Last() = 0;
    virtual int32_t Remove(const TIntfPtr<IXMLNode>& Node) = 0;
    virtual TIntfPtr<IXMLNode> ReplaceNode(const TIntfPtr<IXMLNode>& OldNode, const TIntfPtr<IXMLNode>& NewNode) = 0;
};

class IXMLNode : public virtual IInterface {
public:
    static constexpr TGUID IID = {0x395950C0, 0x7E5D, 0x11D4, {0x83, 0xDA, 0x00, 0xC0, 0x4F, 0x60, 0xB2, 0xDD}};
    virtual TXMLVariant Attributes(const DOMString& AttrName) = 0;
    virtual TIntfPtr<IXMLNodeList> AttributeNodes() = 0;
    virtual TIntfPtr<IXMLNodeList> ChildNodes() = 0;
    virtual TXMLVariant ChildValues(const TXMLVariant& IndexOrName) = 0;
    virtual TIntfPtr<IXMLNode> Collection() = 0;
    virtual TIntfPtr<IDOMNode> DOMNode() = 0;
    virtual bool HasChildNodes() = 0;
    virtual bool IsTextElement() = 0;
    virtual DOMString LocalName() = 0;
    virtual DOMString NamespaceURI() = 0;
    virtual DOMString NodeName() = 0;
    virtual DOMNodeType NodeType() = 0;
    virtual TXMLVariant NodeValue() = 0;
    virtual TIntfPtr<IXMLDocument> OwnerDocument() = 0;
    virtual TIntfPtr<IXMLNode> ParentNode() = 0;
    virtual DOMString Prefix() = 0;
    virtual bool ReadOnly() = 0;
    virtual DOMString Text() = 0;
    virtual DOMString XML() = 0;
    virtual void SetAttribute(const DOMString& AttrName, const TXMLVariant& Value) = 0;
    virtual void SetChildValue(const TXMLVariant& IndexOrName, const TXMLVariant& Value) = 0;
    virtual void SetNodeValue(const TXMLVariant& Value) = 0;
    virtual void SetReadOnly(bool Value) = 0;
    virtual void SetText(const DOMString& Value) = 0;
    virtual TIntfPtr<IXMLNode> AddChild(const DOMString& TagName, int32_t Index = -1) = 0;
    virtual TIntfPtr<IXMLNode> AddChild(const DOMString& TagName, const DOMString& NamespaceURI, bool GenPrefix = false,
                                        int32_t Index = -1) = 0;
    virtual TIntfPtr<IXMLNode> CloneNode(bool Deep) = 0;
    virtual void DeclareNamespace(const DOMString& Prefix, const DOMString& URI) = 0;
    virtual DOMString FindNamespaceURI(const DOMString& TagOrPrefix) = 0;
    virtual TIntfPtr<IXMLNode> FindNamespaceDecl(const DOMString& NamespaceURI) = 0;
    virtual TXMLVariant GetAttributeNS(const DOMString& AttrName, const DOMString& NamespaceURI) = 0;
    virtual bool HasAttribute(const DOMString& Name) = 0;
    virtual bool HasAttribute(const DOMString& Name, const DOMString& NamespaceURI) = 0;
    virtual TIntfPtr<IXMLNode> NextSibling() = 0;
    virtual void Normalize() = 0;
    virtual TIntfPtr<IXMLNode> PreviousSibling() = 0;
    virtual void Resync() = 0;
    virtual void SetAttributeNS(const DOMString& AttrName, const DOMString& NamespaceURI, const TXMLVariant& Value) = 0;
    virtual void TransformNode(const TIntfPtr<IXMLNode>& StyleSheet, DOMString& Output) = 0;
    virtual void TransformNode(const TIntfPtr<IXMLNode>& StyleSheet, const TIntfPtr<IXMLDocument>& OutputDoc) = 0;
};

class IXMLNodeInternal : public virtual IXMLNode {
public:
    static constexpr TGUID IID = {0x6C819037, 0xAB66, 0x4AA8, {0xB2, 0xA5, 0x95, 0x8E, 0xDA, 0x86, 0x27, 0xB7}};
    virtual TIntfPtr<IXMLNode> AddChildOfClass(TXMLNodeClass NodeClass, const DOMString& NodeName,
                                               const DOMString& NamespaceURI, int32_t Index) = 0;
    virtual void CheckTextNode() = 0;
    virtual void ForgetDocument() = 0;
    virtual TIntfPtr<IXMLNode> CreateAttributeNode(const TIntfPtr<IDOMNode>& ADOMNode) = 0;
    virtual TIntfPtr<IXMLNode> CreateChildNode(const TIntfPtr<IDOMNode>& ADOMNode) = 0;
    virtual TIntfPtr<IXMLNode> CreateCollection(TXMLNodeClass CollectionClass, const TGUID& ItemInterface,
                                                const DOMString& ItemTag, const DOMString& ItemNS) = 0;
    virtual TIntfPtr<IDOMElement> DOMElement() = 0;
    virtual TXMLNode* HostedNode(TXMLNodeClass NodeClass) = 0;
    virtual TNodeClassArray ChildNodeClasses() = 0;
    virtual TXMLNode* HostNode() = 0;
    virtual bool HasChildNode(const DOMString& ChildTag) = 0;
    virtual bool HasChildNode(const DOMString& ChildTag, const DOMString& NamespaceURI) = 0;
    virtual TIntfPtr<IXMLNode> InternalAddChild(TXMLNodeClass NodeClass, const DOMString& NodeName,
                                                const DOMString& NamespaceURI, int32_t Index) = 0;
    virtual int32_t NestingLevel() = 0;
    virtual void RegisterChildNode(const DOMString& TagName, TXMLNodeClass ChildNodeClass,
                                   const DOMString& NamespaceURI) = 0;
    virtual void RegisterChildNodes(const std::vector<DOMString>& TagNames,
                                    const std::vector<TXMLNodeClass>& NodeClasses) = 0;
    virtual void SetCollection(TXMLNode* Value) = 0;
    virtual void SetParentNode(TXMLNode* Value) = 0;
};

// The document's list of XML text lines. A change made through it first runs its change
// handler; the document itself refreshes it silently.
class TXMLLines {
public:
    int32_t count() const { return lines_.count(); }
    const std::string& get(int32_t index) const { return lines_.get(index); }
    const std::string& operator[](int32_t index) const { return lines_.get(index); }
    std::vector<std::string> strings() const { return lines_.strings(); }
    // The lines joined by the line break (each followed by one).
    std::string text() const { return lines_.text(); }
    const std::string& lineBreak() const { return lines_.lineBreak; }

    void add(const std::string& line);
    void insert(int32_t index, const std::string& line);
    void put(int32_t index, const std::string& line);
    void deleteAt(int32_t index);
    void clear();
    void setText(const std::string& text);
    void assign(const TXMLLines& other);

private:
    friend class TXMLDocument;
    void changing() {
        if (onChanging_) onChanging_();
    }
    TStringList lines_;
    std::function<void()> onChanging_;
};

class IXMLDocument : public virtual IInterface {
public:
    static constexpr TGUID IID = {0x395950C3, 0x7E5D, 0x11D4, {0x83, 0xDA, 0x00, 0xC0, 0x4F, 0x60, 0xB2, 0xDD}};
    virtual bool Active() = 0;
    virtual int32_t AsyncLoadState() = 0;
    virtual TIntfPtr<IXMLNodeList> ChildNodes() = 0;
    virtual TIntfPtr<IXMLNode> DocumentElement() = 0;
    virtual TIntfPtr<IXMLNode> DocumentNode() = 0;
    virtual TIntfPtr<IDOMDocument> DOMDocument() = 0;
    virtual DOMString Encoding() = 0;
    virtual DOMString FileName() = 0;
    virtual bool Modified() = 0;
    virtual DOMString NodeIndentStr() = 0;
    virtual TXMLDocOptions Options() = 0;
    virtual TParseOptions ParseOptions() = 0;
    virtual DOMString SchemaRef() = 0;
    virtual DOMString StandAlone() = 0;
    virtual DOMString Version() = 0;
    virtual TXMLLines& XML() = 0;
    virtual void SetActive(bool Value) = 0;
    virtual void SetDocumentElement(const TIntfPtr<IXMLNode>& Value) = 0;
    virtual void SetDOMDocument(const TIntfPtr<IDOMDocument>& Value) = 0;
    virtual void SetEncoding(const DOMString& Value) = 0;
    virtual void SetFileName(const DOMString& Value) = 0;
    virtual void SetNodeIndentStr(const DOMString& Value) = 0;
    virtual void SetOptions(TXMLDocOptions Value) = 0;
    virtual void SetParseOptions(TParseOptions Value) = 0;
    virtual void SetStandAlone(const DOMString& Value) = 0;
    virtual void SetVersion(const DOMString& Value) = 0;
    virtual void SetXML(const TXMLLines& Value) = 0;
    virtual TIntfPtr<IXMLNode> AddChild(const DOMString& TagName) = 0;
    virtual TIntfPtr<IXMLNode> AddChild(const DOMString& TagName, const DOMString& NamespaceURI) = 0;
    virtual TIntfPtr<IXMLNode> CreateElement(const DOMString& TagName, const DOMString& NamespaceURI) = 0;
    virtual TIntfPtr<IXMLNode> CreateNode(const DOMString& NameOrData, DOMNodeType NodeType = ELEMENT_NODE,
                                          const DOMString& AddlData = {}) = 0;
    virtual DOMString GeneratePrefix(const TIntfPtr<IXMLNode>& Node) = 0;
    virtual TIntfPtr<IXMLNode> GetDocBinding(const DOMString& TagName, TXMLNodeClass DocNodeClass,
                                             const DOMString& NamespaceURI = {}) = 0;
    virtual bool IsEmptyDoc() = 0;
    virtual void LoadFromFile(const DOMString& FileName = {}) = 0;
    virtual void LoadFromStream(TStream& Stream) = 0;
    virtual void LoadFromXML(const std::string& XML) = 0;
    virtual void LoadFromXML(const DOMString& XML) = 0;
    virtual void Refresh() = 0;
    virtual void RegisterDocBinding(const DOMString& TagName, TXMLNodeClass DocNodeClass,
                                    const DOMString& NamespaceURI = {}) = 0;
    virtual void Resync() = 0;
    virtual void SaveToFile(const DOMString& FileName = {}) = 0;
    virtual void SaveToStream(TStream& Stream) = 0;
    virtual void SaveToXML(DOMString& XML) = 0;
    virtual void SaveToXML(std::string& XML) = 0;
    virtual void SetOnAsyncLoad(const TAsyncEventHandler& Value) = 0;
};

class IXMLDocumentInternal : public virtual IInterface {
public:
    static constexpr TGUID IID = {0x933FDA52, 0xB0D0, 0x440C, {0xB3, 0xE9, 0xC3, 0x7F, 0xFB, 0x4B, 0x90, 0x6B}};
    virtual TIntfPtr<IDOMPersist> DOMPersist() = 0;
};

// ---- nodes and node lists ----

// The wrappers of a node's children or attributes, in document order.
class TXMLNodeList final : public IXMLNodeList, public xmlpool::TPooled {
public:
    TXMLNodeList(TXMLNode* Owner, const DOMString& DefaultNamespaceURI, TNodeListNotification NotificationProc);
    ~TXMLNodeList() override;

    HRESULT queryInterface(const TGUID& iid, void** object) override;
    int32_t addRef() override { return ++refs_; }
    int32_t release() override;

    int32_t Count() override { return static_cast<int32_t>(FList.size()); }
    TIntfPtr<IXMLNode> Nodes(const TXMLVariant& IndexOrName) override;
    int32_t UpdateCount() override { return FUpdateCount; }
    int32_t Add(const TIntfPtr<IXMLNode>& Node) override;
    void BeginUpdate() override { ++FUpdateCount; }
    void Clear() override;
    int32_t Delete(int32_t Index) override;
    int32_t Delete(const DOMString& Name) override;
    int32_t Delete(const DOMString& Name, const DOMString& NamespaceURI) override;
    void EndUpdate() override { --FUpdateCount; }
    TIntfPtr<IXMLNode> First() override;
    TIntfPtr<IXMLNode> FindNode(const DOMString& NodeName) override;
    TIntfPtr<IXMLNode> FindNode(const DOMString& NodeName, const DOMString& NamespaceURI) override;
    TIntfPtr<IXMLNode> FindNode(const TGUID& ChildNodeType) override;
    TIntfPtr<IXMLNode> FindSibling(const TIntfPtr<IXMLNode>& Node, int32_t Delta) override;
    TIntfPtr<IXMLNode> Get(int32_t Index) override;
    int32_t IndexOf(const TIntfPtr<IXMLNode>& Node) override;
    int32_t IndexOf(const DOMString& Name) override;
    int32_t IndexOf(const DOMString& Name, const DOMString& NamespaceURI) override;
    void Insert(int32_t Index, const TIntfPtr<IXMLNode>& Node) override;
    TIntfPtr<IXMLNode> Last() override;
    int32_t Remove(const TIntfPtr<IXMLNode>& Node) override;
    TIntfPtr<IXMLNode> ReplaceNode(const TIntfPtr<IXMLNode>& OldNode, const TIntfPtr<IXMLNode>& NewNode) override;

    // Adds a wrapper without any notification (building the list from the DOM).
    void AddDirect(const TIntfPtr<IXMLNode>& Node);
    // The owner node; none once it is gone (the list then changes only itself).
    TXMLNode* Owner() const;

private:
    friend class TXMLNode;
    int32_t InternalInsert(int32_t Index, const TIntfPtr<IXMLNode>& Node);
    void Notify(TNodeListOperation Operation, TIntfPtr<IXMLNode>& Node, const TXMLVariant& IndexOrName, bool Before);
    TXMLDocument* OwnerDocument() const;

    // A node's own list of its children or attributes: it tells the node of its changes, and its
    // default namespace is the node's (asked for when first needed: most lists never look a name up).
    enum class Tfor : uint8_t { other, children, attributes };
    TXMLNodeList(TXMLNode* Owner, Tfor Kind);
    // Kept by the owner as it goes, for those who still hold the list.
    void KeepDefaultNamespace();
    const DOMString& DefaultNamespaceURI();

    // Nodes of the program's own vendor may enter as their platform node alone (packed): the
    // list makes a wrapper when one is asked for, and lets it go again when its last holder does
    // and it keeps nothing of its own; so a walk over a large document does not leave a wrapper
    // behind for every node it passed. Their wrappers get the owner as parent (for children) and
    // the document the owner had when the list was made.
    void UsePlatform(msxml::TxmlDocHolder* Holder, const TXMLAnchor<TXMLDocument>& Document);
    void AddPlatform(uintptr_t Node) { FList.push_back(Node); }
    // The entry's wrapper, made now for a platform node.
    TIntfPtr<IXMLNode> Entry(size_t Index);
    // A wrapper made on demand went (its entry holds the platform node again), or keeps something
    // of its own: the list then holds it.
    void Forget(TXMLNode& Node);
    void Keep(TXMLNode& Node);
    // A wrapper made on demand went and keeps nothing of its own: its entry holds the platform
    // node again, and the list keeps the wrapper for the next entry asked for, so that a walk
    // makes and frees no wrapper for each node it passes.
    void Recycle(TXMLNode& Node);
    size_t SlotOf(const TXMLNode& Node) const;
    void ForgetDocument();
    // Whether the list, held by its owner alone, is what a new one made now would be: unchanged
    // through the list, no wrapper of it kept, and the same nodes in the tree.
    bool Pristine(const TXMLNode& Owner) const;

    // Entries: a wrapper the list holds (counted), a packed platform node, or the wrapper made for
    // one while someone holds it (not counted); told apart by their low bits.
    std::vector<uintptr_t, xmlpool::TPoolAllocator<uintptr_t>> FList;
    std::unique_ptr<TNodeListNotification> FNotificationProc;
    TXMLAnchor<TXMLNode> FOwnerAnchor;
    TXMLAnchor<TXMLDocument> FDocAnchor;
    msxml::TxmlDocHolder* FHolder = nullptr;  // counted while set
    TXMLNode* FSpare = nullptr;  // a wrapper nobody holds, of this list's holder, ready for an entry
    uint64_t FMadeAt = 0;  // the holder's count of tree changes when UsePlatform was called
    std::unique_ptr<DOMString> FDefaultNamespaceURI;
    int32_t FUpdateCount = 0;
    int32_t refs_ = 0;
    Tfor FFor = Tfor::other;
    bool FEdited = false;
};

// The wrapper of one DOM node of a document.
class TXMLNode : public IXMLNodeInternal, public xmlpool::TPooled {
public:
    static const TXMLNodeClassInfo classInfo;
    virtual TXMLNodeClass ClassType() const { return &classInfo; }

    // EXMLDocError "IDOMNode missing" without a DOM node.
    TXMLNode(const TIntfPtr<IDOMNode>& ADOMNode, TXMLNode* AParentNode, TXMLDocument* OwnerDoc);
    // A node that shares the DOM node, parent, document and lists of its host (of the host's
    // own host when that is hosted).
    explicit TXMLNode(TXMLNode* AHostNode);
    ~TXMLNode() override;
    TXMLNode(const TXMLNode&) = delete;
    TXMLNode& operator=(const TXMLNode&) = delete;

    HRESULT queryInterface(const TGUID& iid, void** object) override;
    int32_t addRef() override;
    int32_t release() override;

    // IXMLNode
    TXMLVariant Attributes(const DOMString& AttrName) override;
    TIntfPtr<IXMLNodeList> AttributeNodes() override;
    TIntfPtr<IXMLNodeList> ChildNodes() override;
    TXMLVariant ChildValues(const TXMLVariant& IndexOrName) override;
    TIntfPtr<IXMLNode> Collection() override;
    TIntfPtr<IDOMNode> DOMNode() override { return DOM(); }
    bool HasChildNodes() override;
    bool IsTextElement() override;
    DOMString LocalName() override;
    DOMString NamespaceURI() override;
    DOMString NodeName() override;
    DOMNodeType NodeType() override;
    TXMLVariant NodeValue() override;
    TIntfPtr<IXMLDocument> OwnerDocument() override;
    TIntfPtr<IXMLNode> ParentNode() override;
    DOMString Prefix() override;
    bool ReadOnly() override { return FReadOnly; }
    DOMString Text() override;
    DOMString XML() override;
    void SetAttribute(const DOMString& AttrName, const TXMLVariant& Value) override;
    void SetChildValue(const TXMLVariant& IndexOrName, const TXMLVariant& Value) override;
    void SetNodeValue(const TXMLVariant& Value) override;
    void SetReadOnly(bool Value) override { FReadOnly = Value; }
    void SetText(const DOMString& Value) override;
    TIntfPtr<IXMLNode> AddChild(const DOMString& TagName, int32_t Index = -1) override;
    TIntfPtr<IXMLNode> AddChild(const DOMString& TagName, const DOMString& NamespaceURI, bool GenPrefix = false,
                                int32_t Index = -1) override;
    TIntfPtr<IXMLNode> CloneNode(bool Deep) override;
    void DeclareNamespace(const DOMString& Prefix, const DOMString& URI) override;
    DOMString FindNamespaceURI(const DOMString& TagOrPrefix) override;
    TIntfPtr<IXMLNode> FindNamespaceDecl(const DOMString& NamespaceURI) override;
    TXMLVariant GetAttributeNS(const DOMString& AttrName, const DOMString& NamespaceURI) override;
    bool HasAttribute(const DOMString& Name) override;
    bool HasAttribute(const DOMString& Name, const DOMString& NamespaceURI) override;
    TIntfPtr<IXMLNode> NextSibling() override;
    void Normalize() override;
    TIntfPtr<IXMLNode> PreviousSibling() override;
    void Resync() override;
    void SetAttributeNS(const DOMString& AttrName, const DOMString& NamespaceURI, const TXMLVariant& Value) override;
    void TransformNode(const TIntfPtr<IXMLNode>& StyleSheet, DOMString& Output) override;
    void TransformNode(const TIntfPtr<IXMLNode>& StyleSheet, const TIntfPtr<IXMLDocument>& OutputDoc) override;

    // IXMLNodeInternal
    TIntfPtr<IXMLNode> AddChildOfClass(TXMLNodeClass NodeClass, const DOMString& NodeName,
                                       const DOMString& NamespaceURI, int32_t Index) override;
    void CheckTextNode() override;
    void ForgetDocument() override;
    TIntfPtr<IXMLNode> CreateAttributeNode(const TIntfPtr<IDOMNode>& ADOMNode) override;
    TIntfPtr<IXMLNode> CreateChildNode(const TIntfPtr<IDOMNode>& ADOMNode) override;
    TIntfPtr<IXMLNode> CreateCollection(TXMLNodeClass CollectionClass, const TGUID& ItemInterface,
                                        const DOMString& ItemTag, const DOMString& ItemNS) override;
    TIntfPtr<IDOMElement> DOMElement() override;
    TXMLNode* HostedNode(TXMLNodeClass NodeClass) override;
    TNodeClassArray ChildNodeClasses() override;
    TXMLNode* HostNode() override { return FRare ? FRare->FHostNode : nullptr; }
    bool HasChildNode(const DOMString& ChildTag) override;
    bool HasChildNode(const DOMString& ChildTag, const DOMString& NamespaceURI) override;
    TIntfPtr<IXMLNode> InternalAddChild(TXMLNodeClass NodeClass, const DOMString& NodeName,
                                        const DOMString& NamespaceURI, int32_t Index) override;
    int32_t NestingLevel() override;
    void RegisterChildNode(const DOMString& TagName, TXMLNodeClass ChildNodeClass,
                           const DOMString& NamespaceURI) override;
    void RegisterChildNodes(const std::vector<DOMString>& TagNames,
                            const std::vector<TXMLNodeClass>& NodeClasses) override;
    void SetCollection(TXMLNode* Value) override { Rare().FCollection = Value; }
    void SetParentNode(TXMLNode* Value) override;

    // The document, none after it forgot it or was destroyed.
    TXMLDocument* Document() const { return FDocument.get(); }
    // The parent wrapper, none once it is gone.
    TXMLNode* ParentNodeRaw() const { return FParentNode.get(); }
    // What wrappers that refer to this one hold: it reads none once this node is destroyed.
    const TXMLAnchor<TXMLNode>& Anchor();
    // Called for a hosted node when its host's child or attribute list changes.
    void SetOnHostChildNotify(TNodeListNotification Value) { Rare().FOnHostChildNotify = std::move(Value); }
    void SetOnHostAttrNotify(TNodeListNotification Value) { Rare().FOnHostAttrNotify = std::move(Value); }

protected:
    virtual void ChildListNotify(TNodeListOperation Operation, TIntfPtr<IXMLNode>& Node,
                                 const TXMLVariant& IndexOrName, bool BeforeOperation);
    virtual void AttributeListNotify(TNodeListOperation Operation, TIntfPtr<IXMLNode>& Node,
                                     const TXMLVariant& IndexOrName, bool BeforeOperation);
    virtual TIntfPtr<IXMLNodeList> CreateAttributeList();
    virtual TIntfPtr<IXMLNodeList> CreateChildList();
    virtual void DoNodeChange(TNodeChange ChangeType, bool BeforeOperation);
    virtual void SetAttributeNodes(const TIntfPtr<IXMLNodeList>& Value);
    virtual void SetChildNodes(const TIntfPtr<IXMLNodeList>& Value);

    // What few nodes have (registered classes, a collection, hosting), kept apart so that the
    // wrappers of a large document stay small.
    struct TXMLNodeRare {
        TNodeClassArray FChildNodeClasses;
        TXMLNode* FCollection = nullptr;
        TXMLNode* FHostNode = nullptr;
        std::vector<TXMLNode*> FHostedNodes;
        TNodeListNotification FOnHostChildNotify;
        TNodeListNotification FOnHostAttrNotify;
    };
    TXMLNodeRare& Rare() {
        if (!FRare) FRare = std::make_unique<TXMLNodeRare>();
        return *FRare;
    }
    std::vector<TXMLNode*>* HostedNodes() const { return FRare ? &FRare->FHostedNodes : nullptr; }

    // The node's DOM wrapper, made now when the node has none yet.
    const TIntfPtr<IDOMNode>& DOM();

    TIntfPtr<IXMLNodeList> FAttributeNodes;
    TIntfPtr<IXMLNodeList> FChildNodes;
    std::unique_ptr<TXMLNodeRare> FRare;
    // The document through the anchor it shares with all its nodes: the anchor reads none once
    // the document is gone.
    TXMLAnchor<TXMLDocument> FDocument;
    TXMLAnchor<TXMLNode> FParentNode;
    bool FIsDocElement = false;
    bool FReadOnly = false;
    // The kind of the platform node once asked for (0 before): a node's kind never changes.
    DOMNodeType FPlatformKind = 0;

private:
    friend class TXMLDocument;
    friend class TXMLNodeList;
    // A node of the program's own vendor, read from its platform document: it makes no DOM
    // wrapper until one is asked for (Node is the packed platform node).
    TXMLNode(msxml::TxmlDocHolder* Holder, uintptr_t Node, TXMLNode* AParentNode, TXMLDocument* OwnerDoc);
    TIntfPtr<IXMLNode> self() { return TIntfPtr<IXMLNode>(static_cast<IXMLNode*>(this)); }
    void HostOn(TXMLNode* AHostNode);
    void SetDOM(const TIntfPtr<IDOMNode>& Value);
    // The platform node of a node of the program's own vendor (through its wrapper once it has
    // one): its platform document, not counted, and the packed node; false for other vendors.
    bool PlatformNode(msxml::TxmlDocHolder*& Holder, uintptr_t& Node);
    // The wrappers of a platform node's children or attributes, made directly from its tree.
    TIntfPtr<IXMLNode> CreatePlatformChild(msxml::TxmlDocHolder* Holder, uintptr_t Node, bool Attribute);
    // Whether children and attributes are made directly from the platform tree: not for classes
    // that make their own, nor where a registered class or the document may choose one by node.
    bool MakesPlatformChildren();
    // Whether the wrapper holds nothing that a new wrapper of its node would not have again.
    bool Discardable() const;
    // The lists kept from the node this wrapper stood for before (see TXMLNodeList::Recycle), made
    // ready for this one's children (0) or attributes (1); none when there is none to take.
    TXMLNodeList* TakeKeptList(int Which, msxml::TxmlDocHolder* Holder);
    // An element's kept list of its children (0) or attributes (1) filled again from its tree and
    // put in place, as CreateChildList or CreateAttributeList would make it; false when the list
    // must be made that way (none kept, another document, a node that makes its own).
    bool RefillKeptList(int Which);
    DOMString QualifiedAttrName(const DOMString& AttrName, const DOMString& NamespaceURI);
    TXMLVariant AbsentAttribute();
    TXMLDocOptions DocOptions() const;

    // The DOM node: its wrapper, or (FHolder set, counted) the platform node from which one is
    // made when first asked for: most nodes of a loaded document are only read and need none.
    TIntfPtr<IDOMNode> FDOMNode;
    msxml::TxmlDocHolder* FHolder = nullptr;
    uintptr_t FPlatformNode = 0;
    TXMLAnchor<TXMLNode> anchor_;
    // The list that made this wrapper for its platform node and does not hold it, and the
    // position it had there (a hint: the list may have changed since).
    TXMLNodeList* FSlotList = nullptr;
    int32_t FSlotIndex = 0;
    int32_t refs_ = 0;
    // A recycled wrapper's lists of its children (0) and attributes (1), counted, that the next
    // node it stands for fills again instead of making lists of its own.
    TXMLNodeList* FKeptLists[2] = {nullptr, nullptr};
};

// The base of node classes that stand for a collection of their children; what a collection
// does is left to the class derived from it.
class TXMLNodeCollection : public TXMLNode {
public:
    static const TXMLNodeClassInfo classInfo;
    TXMLNodeClass ClassType() const override { return &classInfo; }
    using TXMLNode::TXMLNode;
    TGUID FItemInterface{};
    DOMString FItemTag;
    DOMString FItemNS;
};

// ---- the document ----

class TXMLDocument : public TObject, public IXMLDocument, public IXMLDocumentInternal {
public:
    // Component state flags.
    static constexpr uint8_t csLoading = 1, csReading = 2, csDesigning = 4;

    // A document of an owner (which frees it), or a counted one (no owner).
    explicit TXMLDocument(TObject* AOwner);
    // A counted document that loads the file at once (a failure of the load is raised here).
    explicit TXMLDocument(const DOMString& AFileName);
    ~TXMLDocument() override;
    TXMLDocument(const TXMLDocument&) = delete;
    TXMLDocument& operator=(const TXMLDocument&) = delete;

    HRESULT queryInterface(const TGUID& iid, void** object) override;
    int32_t addRef() override;
    int32_t release() override;

    // IXMLDocument
    bool Active() override { return GetActive(); }
    int32_t AsyncLoadState() override;
    TIntfPtr<IXMLNodeList> ChildNodes() override;
    TIntfPtr<IXMLNode> DocumentElement() override;
    TIntfPtr<IXMLNode> DocumentNode() override;
    TIntfPtr<IDOMDocument> DOMDocument() override { return FDOMDocument; }
    DOMString Encoding() override { return GetPrologValue(1); }
    DOMString FileName() override { return FFileName; }
    bool Modified() override { return FModified != 0; }
    DOMString NodeIndentStr() override { return FNodeIndentStr; }
    TXMLDocOptions Options() override { return FOptions; }
    TParseOptions ParseOptions() override { return FParseOptions; }
    DOMString SchemaRef() override;
    DOMString StandAlone() override { return GetPrologValue(2); }
    DOMString Version() override { return GetPrologValue(0); }
    TXMLLines& XML() override;
    void SetActive(bool Value) override;
    void SetDocumentElement(const TIntfPtr<IXMLNode>& Value) override;
    void SetDOMDocument(const TIntfPtr<IDOMDocument>& Value) override;
    void SetEncoding(const DOMString& Value) override { SetPrologValue(1, Value); }
    void SetFileName(const DOMString& Value) override;
    void SetNodeIndentStr(const DOMString& Value) override { FNodeIndentStr = Value; }
    void SetOptions(TXMLDocOptions Value) override { FOptions = Value; }
    void SetParseOptions(TParseOptions Value) override { FParseOptions = Value; }
    void SetStandAlone(const DOMString& Value) override { SetPrologValue(2, Value); }
    void SetVersion(const DOMString& Value) override { SetPrologValue(0, Value); }
    void SetXML(const TXMLLines& Value) override { FXMLLines.assign(Value); }
    TIntfPtr<IXMLNode> AddChild(const DOMString& TagName) override;
    TIntfPtr<IXMLNode> AddChild(const DOMString& TagName, const DOMString& NamespaceURI) override;
    TIntfPtr<IXMLNode> CreateElement(const DOMString& TagName, const DOMString& NamespaceURI) override;
    TIntfPtr<IXMLNode> CreateNode(const DOMString& NameOrData, DOMNodeType NodeType = ELEMENT_NODE,
                                  const DOMString& AddlData = {}) override;
    DOMString GeneratePrefix(const TIntfPtr<IXMLNode>& Node) override;
    TIntfPtr<IXMLNode> GetDocBinding(const DOMString& TagName, TXMLNodeClass DocNodeClass,
                                     const DOMString& NamespaceURI = {}) override;
    bool IsEmptyDoc() override;
    void LoadFromFile(const DOMString& AFileName = {}) override;
    void LoadFromStream(TStream& Stream) override;
    void LoadFromXML(const std::string& XML) override;
    void LoadFromXML(const DOMString& XML) override;
    void Refresh() override;
    void RegisterDocBinding(const DOMString& TagName, TXMLNodeClass DocNodeClass,
                            const DOMString& NamespaceURI = {}) override;
    void Resync() override;
    void SaveToFile(const DOMString& AFileName = {}) override;
    void SaveToStream(TStream& Stream) override;
    void SaveToXML(DOMString& XML) override;
    void SaveToXML(std::string& XML) override;
    void SetOnAsyncLoad(const TAsyncEventHandler& Value) override;

    // IXMLDocumentInternal
    TIntfPtr<IDOMPersist> DOMPersist() override;

    // The vendor of this document's DOM; none means the default one.
    TDOMVendor* DOMVendor() const { return FDOMVendor; }
    void SetDOMVendor(TDOMVendor* Value);

    // Component streaming: the state flags, the values applied once the component is read, and
    // what is stored.
    uint8_t ComponentState = 0;
    virtual void Loaded();
    bool IsXMLStored() const;
    bool IsNodeIndentStrStored() const { return FNodeIndentStr != u"  "; }
    // "DOMVendorDesc": the text written for the vendor (empty when nothing is written), and
    // reading it back.
    bool WriteDOMVendorDesc(const TXMLDocument* Ancestor, std::string& Desc) const;
    void ReadDOMVendorDesc(const std::string& Desc);

    // Called by the nodes for every change: counts it and tells the event of the half.
    void DoNodeChange(const TIntfPtr<IXMLNode>& Node, TNodeChange ChangeType, bool BeforeOperation);
    TXMLNodeClass ChildNodeClassOf(const TIntfPtr<IDOMNode>& Node) { return GetChildNodeClass(Node); }
    const TXMLAnchor<TXMLDocument>& Anchor() const { return anchor_; }

    TNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TNodeChangeEvent BeforeNodeChange, AfterNodeChange;
    const TAsyncEventHandler& OnAsyncLoad() const { return FOnAsyncLoad; }

protected:
    virtual bool GetActive() { return static_cast<bool>(FDOMDocument); }
    virtual void CheckAutoSave();
    virtual void CheckDOM();
    virtual void DoAfterClose();
    virtual void DoAfterOpen();
    virtual void DoBeforeClose();
    virtual void DoBeforeOpen();
    virtual TXMLNodeClass GetChildNodeClass(const TIntfPtr<IDOMNode>& Node);
    virtual void LoadData();
    virtual void ReleaseDoc(bool CheckSave);

private:
    void AfterConstruction();
    // A new DOM document of the vendor, loaded from the source (released again when that fails).
    void OpenDocument();
    void CheckActive();
    void XMLLinesChanged();
    void ClearLinesSilently();
    void RefreshLines();
    TIntfPtr<IXMLNode> PrologNode();
    DOMString GetPrologValue(int32_t Index);
    void SetPrologValue(int32_t Index, const DOMString& Value);

    DOMString FXMLText;
    TStream* FSrcStream = nullptr;
    TXMLLines FXMLLines;
    TDOMVendor* FDOMVendor = nullptr;
    int32_t FRefCount = 1;
    TNodeClassArray FDocBindingInfo;
    TIntfPtr<IDOMPersist> FDOMPersist;
    TIntfPtr<IDOMDocument> FDOMDocument;
    TIntfPtr<IDOMImplementation> FDOMImplementation;
    TIntfPtr<IDOMParseOptions> FDOMParseOptions;
    TParseOptions FParseOptions = 0;
    TIntfPtr<IXMLNode> FDocumentNode;
    DOMString FFileName;
    TXMLDocOptions FOptions = defaultXMLDocOptions;
    int32_t FPrefixID = 0;
    DOMString FNSPrefixBase;
    DOMString FNodeIndentStr;
    bool FStreamedActive = false;
    int32_t FModified = 0;
    int32_t FXMLLinesAt = 0;
    TXMLDocSource FDocSource = dsNone;
    bool FOwnerIsComponent = false;
    TAsyncEventHandler FOnAsyncLoad;
    TXMLAnchor<TXMLDocument> anchor_;
};

// A counted document for the file, loaded; every failure of the load is raised from here.
TIntfPtr<IXMLDocument> LoadXMLDocument(const DOMString& FileName);

// The node of a DOM node made in a DOM document: elements and attributes in a namespace when
// AddlData names one, processing instructions with AddlData as their data; none for a notation;
// EXMLDocError "Nodetype invalid" for the kinds that cannot be made (0, 6, 9, 10).
TIntfPtr<IDOMNode> CreateDOMNode(const TIntfPtr<IDOMDocument>& Doc, const DOMString& NameOrData, DOMNodeType NodeType,
                                 const DOMString& AddlData);
// The value of a pseudo-attribute in the text of a declaration, or Default when the name does
// not occur.
DOMString ExtractAttrValue(const std::string& AttrName, const std::string& AttrLine, const DOMString& Default);

}  // namespace trevix
