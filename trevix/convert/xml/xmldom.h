// The abstract XML document object model: reference-counted interfaces in the shape of the W3C
// DOM Level 2 Core plus a few of our own (node extension, selection, persistence, parse options,
// parse error), the registry of DOM implementations ("vendors"), name and namespace utilities,
// and the DOM exceptions.
//
// The interfaces carry no behaviour: a vendor implements them. All DOM text is UTF-16. Every
// operation returns its result or raises; an interface that an object does not offer is refused
// by queryInterface, which is an ordinary, reportable failure.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "trevix/foundation/vxActiveX.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxTypes.h"

namespace trevix {

class TStream;

using DOMString = std::u16string;
using DOMNodeType = uint16_t;

// Node kind codes (W3C numbering).
enum : DOMNodeType {
    ELEMENT_NODE = 1,
    ATTRIBUTE_NODE,
    TEXT_NODE,
    CDATA_SECTION_NODE,
    ENTITY_REFERENCE_NODE,
    ENTITY_NODE,
    PROCESSING_INSTRUCTION_NODE,
    COMMENT_NODE,
    DOCUMENT_NODE,
    DOCUMENT_TYPE_NODE,
    DOCUMENT_FRAGMENT_NODE,
    NOTATION_NODE
};

// The runtime's failures of an interface query that had to succeed and of a class cast.
class EIntfCastError : public std::exception {
public:
    const char* what() const noexcept override { return "Interface not supported"; }
};

class EInvalidCast : public std::exception {
public:
    const char* what() const noexcept override { return "Invalid class typecast"; }
};

// ---- the base interface and interface references ----

// Query by identifier, add reference, release. Objects count their references and destroy
// themselves when the last one goes.
class IInterface {
public:
    static constexpr TGUID IID = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    // S_OK and the interface (with a reference added) in object, or E_NOINTERFACE and null.
    virtual HRESULT queryInterface(const TGUID& iid, void** object) = 0;
    virtual int32_t addRef() = 0;
    virtual int32_t release() = 0;

protected:
    virtual ~IInterface() = default;
};

// A counted reference to an interface.
template <class I>
class TIntfPtr {
public:
    TIntfPtr() noexcept = default;
    TIntfPtr(std::nullptr_t) noexcept {}
    // Adds a reference of its own.
    explicit TIntfPtr(I* p) noexcept : p_(p) {
        if (p_) p_->addRef();
    }
    TIntfPtr(const TIntfPtr& other) noexcept : TIntfPtr(other.p_) {}
    TIntfPtr(TIntfPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    template <class J, class = std::enable_if_t<std::is_convertible_v<J*, I*>>>
    TIntfPtr(const TIntfPtr<J>& other) noexcept : TIntfPtr(static_cast<I*>(other.get())) {}
    template <class J, class = std::enable_if_t<std::is_convertible_v<J*, I*>>>
    TIntfPtr(TIntfPtr<J>&& other) noexcept : p_(other.detach()) {}
    ~TIntfPtr() {
        if (p_) p_->release();
    }
    TIntfPtr& operator=(TIntfPtr other) noexcept {
        std::swap(p_, other.p_);
        return *this;
    }

    // Takes over a reference that the caller holds.
    static TIntfPtr adopt(I* p) noexcept {
        TIntfPtr r;
        r.p_ = p;
        return r;
    }
    // Gives up the reference without releasing it.
    I* detach() noexcept { return std::exchange(p_, nullptr); }
    void reset() noexcept { *this = TIntfPtr(); }

    I* get() const noexcept { return p_; }
    I* operator->() const noexcept { return p_; }
    I& operator*() const noexcept { return *p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    friend bool operator==(const TIntfPtr& a, const TIntfPtr& b) noexcept { return a.p_ == b.p_; }
    friend bool operator==(const TIntfPtr& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }

private:
    I* p_ = nullptr;
};

// The object's interface J, or none when the object (or the reference) does not offer it.
template <class J>
TIntfPtr<J> queryIntf(IInterface* object) {
    void* p = nullptr;
    if (object && object->queryInterface(J::IID, &p) == S_OK) return TIntfPtr<J>::adopt(static_cast<J*>(p));
    return {};
}

template <class J, class I>
TIntfPtr<J> queryIntf(const TIntfPtr<I>& object) {
    return queryIntf<J>(static_cast<IInterface*>(object.get()));
}

// The object's interface J; none for none; EIntfCastError when the object refuses it.
template <class J, class I>
TIntfPtr<J> intfCast(const TIntfPtr<I>& object) {
    if (!object) return {};
    TIntfPtr<J> r = queryIntf<J>(object);
    if (!r) throw EIntfCastError();
    return r;
}

// ---- the interfaces ----

// The identifiers of the W3C interfaces and of the persistence and parsing ones are one family,
// {2BF4C0xx-096E-11D4-83DA-00C04F60B2DD}; n is the last byte of the first group.
constexpr TGUID domCoreIid(uint8_t n) {
    return {0x2BF4C000u | n, 0x096E, 0x11D4, {0x83, 0xDA, 0x00, 0xC0, 0x4F, 0x60, 0xB2, 0xDD}};
}

class IDOMNode;
class IDOMNodeList;
class IDOMNamedNodeMap;
class IDOMDocument;
class IDOMDocumentType;
class IDOMElement;
class IDOMAttr;
class IDOMText;
class IDOMComment;
class IDOMCDATASection;
class IDOMProcessingInstruction;
class IDOMEntityReference;
class IDOMDocumentFragment;
class IDOMImplementation;

class IDOMImplementation : public virtual IInterface {
public:
    static constexpr TGUID IID = domCoreIid(0xE0);
    virtual bool hasFeature(const DOMString& feature, const DOMString& version) = 0;
    virtual TIntfPtr<IDOMDocumentType> createDocumentType(const DOMString& qualifiedName, const DOMString& publicId,
                                                          const DOMString& systemId) = 0;
    virtual TIntfPtr<IDOMDocument> createDocument(const DOMString& namespaceURI, const DOMString& qualifiedName,
                                                  const TIntfPtr<IDOMDocumentType>& doctype) = 0;
};

class IDOMNode : public virtual IInterface {
public:
    static constexpr TGUID IID = domCoreIid(0xE1);
    virtual DOMString get_nodeName() = 0;
    virtual DOMString get_nodeValue() = 0;
    virtual void set_nodeValue(const DOMString& value) = 0;
    virtual DOMNodeType get_nodeType() = 0;
    virtual TIntfPtr<IDOMNode> get_parentNode() = 0;
    virtual TIntfPtr<IDOMNodeList> get_childNodes() = 0;
    virtual TIntfPtr<IDOMNode> get_firstChild() = 0;
    virtual TIntfPtr<IDOMNode> get_lastChild() = 0;
    virtual TIntfPtr<IDOMNode> get_previousSibling() = 0;
    virtual TIntfPtr<IDOMNode> get_nextSibling() = 0;
    virtual TIntfPtr<IDOMNamedNodeMap> get_attributes() = 0;
    virtual TIntfPtr<IDOMDocument> get_ownerDocument() = 0;
    virtual DOMString get_namespaceURI() = 0;
    virtual DOMString get_prefix() = 0;
    virtual DOMString get_localName() = 0;
    virtual TIntfPtr<IDOMNode> insertBefore(const TIntfPtr<IDOMNode>& newChild, const TIntfPtr<IDOMNode>& refChild) = 0;
    virtual TIntfPtr<IDOMNode> replaceChild(const TIntfPtr<IDOMNode>& newChild, const TIntfPtr<IDOMNode>& oldChild) = 0;
    virtual TIntfPtr<IDOMNode> removeChild(const TIntfPtr<IDOMNode>& oldChild) = 0;
    virtual TIntfPtr<IDOMNode> appendChild(const TIntfPtr<IDOMNode>& newChild) = 0;
    virtual bool hasChildNodes() = 0;
    virtual TIntfPtr<IDOMNode> cloneNode(bool deep) = 0;
    virtual void normalize() = 0;
    virtual bool supports(const DOMString& feature, const DOMString& version) = 0;
};

// Text content, markup and XSLT transformation of a node.
class IDOMNodeExtended : public virtual IDOMNode {
public:
    static constexpr TGUID IID = {0xB06BFFDD, 0x337B, 0x48DA, {0x98, 0x0B, 0x6F, 0x7A, 0xA8, 0xAD, 0xE8, 0x5C}};
    virtual DOMString get_text() = 0;
    virtual DOMString get_xml() = 0;
    virtual void set_text(const DOMString& value) = 0;
    virtual DOMString transformNode(const TIntfPtr<IDOMNode>& stylesheet) = 0;
    virtual void transformNodeToObject(const TIntfPtr<IDOMNode>& stylesheet, const TIntfPtr<IDOMNode>& output) = 0;
};

// XPath selection with the node as context.
class IDOMNodeSelection : public virtual IInterface {
public:
    static constexpr TGUID IID = {0x2A3602E0, 0x2B39, 0x11D4, {0x83, 0xDA, 0x00, 0xC0, 0x4F, 0x60, 0xB2, 0xDD}};
    virtual TIntfPtr<IDOMNode> selectSingleNode(const DOMString& path) = 0;
    virtual TIntfPtr<IDOMNodeList> selectNodes(const DOMString& path) = 0;
};

class IDOMNodeList : public virtual IInterface {
public:
    static constexpr TGUID IID = domCoreIid(0xE2);
    virtual TIntfPtr<IDOMNode> get_item(int32_t index) = 0;
    virtual int32_t get_length() = 0;
};

class IDOMNamedNodeMap : public virtual IInterface {
public:
    static constexpr TGUID IID = domCoreIid(0xE3);
    virtual TIntfPtr<IDOMNode> get_item(int32_t index) = 0;
    virtual int32_t get_length() = 0;
    virtual TIntfPtr<IDOMNode> getNamedItem(const DOMString& name) = 0;
    virtual TIntfPtr<IDOMNode> setNamedItem(const TIntfPtr<IDOMNode>& arg) = 0;
    virtual TIntfPtr<IDOMNode> removeNamedItem(const DOMString& name) = 0;
    virtual TIntfPtr<IDOMNode> getNamedItemNS(const DOMString& namespaceURI, const DOMString& localName) = 0;
    virtual TIntfPtr<IDOMNode> setNamedItemNS(const TIntfPtr<IDOMNode>& arg) = 0;
    virtual TIntfPtr<IDOMNode> removeNamedItemNS(const DOMString& namespaceURI, const DOMString& localName) = 0;
};

class IDOMCharacterData : public virtual IDOMNode {
public:
    static constexpr TGUID IID = domCoreIid(0xE4);
    virtual DOMString get_data() = 0;
    virtual void set_data(const DOMString& data) = 0;
    virtual int32_t get_length() = 0;
    virtual DOMString substringData(int32_t offset, int32_t count) = 0;
    virtual void appendData(const DOMString& data) = 0;
    virtual void insertData(int32_t offset, const DOMString& data) = 0;
    virtual void deleteData(int32_t offset, int32_t count) = 0;
    virtual void replaceData(int32_t offset, int32_t count, const DOMString& data) = 0;
};

class IDOMAttr : public virtual IDOMNode {
public:
    static constexpr TGUID IID = domCoreIid(0xE5);
    virtual DOMString get_name() = 0;
    virtual bool get_specified() = 0;
    virtual DOMString get_value() = 0;
    virtual void set_value(const DOMString& value) = 0;
    virtual TIntfPtr<IDOMElement> get_ownerElement() = 0;
};

class IDOMElement : public virtual IDOMNode {
public:
    static constexpr TGUID IID = domCoreIid(0xE6);
    virtual DOMString get_tagName() = 0;
    virtual DOMString getAttribute(const DOMString& name) = 0;
    virtual void setAttribute(const DOMString& name, const DOMString& value) = 0;
    virtual void removeAttribute(const DOMString& name) = 0;
    virtual TIntfPtr<IDOMAttr> getAttributeNode(const DOMString& name) = 0;
    virtual TIntfPtr<IDOMAttr> setAttributeNode(const TIntfPtr<IDOMAttr>& newAttr) = 0;
    virtual TIntfPtr<IDOMAttr> removeAttributeNode(const TIntfPtr<IDOMAttr>& oldAttr) = 0;
    virtual TIntfPtr<IDOMNodeList> getElementsByTagName(const DOMString& name) = 0;
    virtual DOMString getAttributeNS(const DOMString& namespaceURI, const DOMString& localName) = 0;
    virtual void setAttributeNS(const DOMString& namespaceURI, const DOMString& qualifiedName,
                                const DOMString& value) = 0;
    virtual void removeAttributeNS(const DOMString& namespaceURI, const DOMString& localName) = 0;
    virtual TIntfPtr<IDOMAttr> getAttributeNodeNS(const DOMString& namespaceURI, const DOMString& localName) = 0;
    virtual TIntfPtr<IDOMAttr> setAttributeNodeNS(const TIntfPtr<IDOMAttr>& newAttr) = 0;
    virtual TIntfPtr<IDOMNodeList> getElementsByTagNameNS(const DOMString& namespaceURI,
                                                          const DOMString& localName) = 0;
    virtual bool hasAttribute(const DOMString& name) = 0;
    virtual bool hasAttributeNS(const DOMString& namespaceURI, const DOMString& localName) = 0;
};

class IDOMText : public virtual IDOMCharacterData {
public:
    static constexpr TGUID IID = domCoreIid(0xE7);
    virtual TIntfPtr<IDOMText> splitText(int32_t offset) = 0;
};

class IDOMComment : public virtual IDOMCharacterData {
public:
    static constexpr TGUID IID = domCoreIid(0xE8);
};

class IDOMCDATASection : public virtual IDOMText {
public:
    static constexpr TGUID IID = domCoreIid(0xE9);
};

class IDOMDocumentType : public virtual IDOMNode {
public:
    static constexpr TGUID IID = domCoreIid(0xEA);
    virtual DOMString get_name() = 0;
    virtual TIntfPtr<IDOMNamedNodeMap> get_entities() = 0;
    virtual TIntfPtr<IDOMNamedNodeMap> get_notations() = 0;
    virtual DOMString get_publicId() = 0;
    virtual DOMString get_systemId() = 0;
    virtual DOMString get_internalSubset() = 0;
};

class IDOMNotation : public virtual IDOMNode {
public:
    static constexpr TGUID IID = domCoreIid(0xEB);
    virtual DOMString get_publicId() = 0;
    virtual DOMString get_systemId() = 0;
};

class IDOMEntity : public virtual IDOMNode {
public:
    static constexpr TGUID IID = domCoreIid(0xEC);
    virtual DOMString get_publicId() = 0;
    virtual DOMString get_systemId() = 0;
    virtual DOMString get_notationName() = 0;
};

class IDOMEntityReference : public virtual IDOMNode {
public:
    static constexpr TGUID IID = domCoreIid(0xED);
};

class IDOMProcessingInstruction : public virtual IDOMNode {
public:
    static constexpr TGUID IID = domCoreIid(0xEE);
    virtual DOMString get_target() = 0;
    virtual DOMString get_data() = 0;
    virtual void set_data(const DOMString& data) = 0;
};

class IDOMDocumentFragment : public virtual IDOMNode {
public:
    static constexpr TGUID IID = domCoreIid(0xEF);
};

class IDOMDocument : public virtual IDOMNode {
public:
    static constexpr TGUID IID = domCoreIid(0xF0);
    virtual TIntfPtr<IDOMDocumentType> get_doctype() = 0;
    virtual TIntfPtr<IDOMImplementation> get_implementation() = 0;
    virtual TIntfPtr<IDOMElement> get_documentElement() = 0;
    virtual void set_documentElement(const TIntfPtr<IDOMElement>& element) = 0;
    virtual TIntfPtr<IDOMElement> createElement(const DOMString& tagName) = 0;
    virtual TIntfPtr<IDOMDocumentFragment> createDocumentFragment() = 0;
    virtual TIntfPtr<IDOMText> createTextNode(const DOMString& data) = 0;
    virtual TIntfPtr<IDOMComment> createComment(const DOMString& data) = 0;
    virtual TIntfPtr<IDOMCDATASection> createCDATASection(const DOMString& data) = 0;
    virtual TIntfPtr<IDOMProcessingInstruction> createProcessingInstruction(const DOMString& target,
                                                                            const DOMString& data) = 0;
    virtual TIntfPtr<IDOMAttr> createAttribute(const DOMString& name) = 0;
    virtual TIntfPtr<IDOMEntityReference> createEntityReference(const DOMString& name) = 0;
    virtual TIntfPtr<IDOMNodeList> getElementsByTagName(const DOMString& tagName) = 0;
    virtual TIntfPtr<IDOMNode> importNode(const TIntfPtr<IDOMNode>& importedNode, bool deep) = 0;
    virtual TIntfPtr<IDOMElement> createElementNS(const DOMString& namespaceURI, const DOMString& qualifiedName) = 0;
    virtual TIntfPtr<IDOMAttr> createAttributeNS(const DOMString& namespaceURI, const DOMString& qualifiedName) = 0;
    virtual TIntfPtr<IDOMNodeList> getElementsByTagNameNS(const DOMString& namespaceURI,
                                                          const DOMString& localName) = 0;
    virtual TIntfPtr<IDOMElement> getElementById(const DOMString& elementId) = 0;
};

// Called whenever a document's ready state changes during a load.
using TAsyncEventHandler = std::function<void(TObject* Sender, int32_t AsyncLoadState)>;

// Loading and saving a document. Loads answer true when the document was read without a parse
// error. A source or destination given as text is a file name or a URL.
class IDOMPersist : public virtual IInterface {
public:
    static constexpr TGUID IID = domCoreIid(0xF1);
    virtual DOMString get_xml() = 0;
    virtual int32_t asyncLoadState() = 0;
    virtual bool load(const DOMString& source) = 0;
    virtual bool loadFromStream(TStream& stream) = 0;
    virtual bool loadXML(const DOMString& markup) = 0;
    virtual void save(const DOMString& destination) = 0;
    virtual void saveToStream(TStream& stream) = 0;
    virtual void set_OnAsyncLoad(TObject* Sender, const TAsyncEventHandler& handler) = 0;
    virtual bool loadFromComStream(TStream& stream) = 0;
    virtual void saveToComStream(TStream& stream) = 0;
};

// What the last load of a document ran into; code 0 when it succeeded.
class IDOMParseError : public virtual IInterface {
public:
    static constexpr TGUID IID = domCoreIid(0xF2);
    virtual int32_t get_errorCode() = 0;
    virtual DOMString get_url() = 0;
    virtual DOMString get_reason() = 0;
    virtual DOMString get_srcText() = 0;
    virtual int32_t get_line() = 0;
    virtual int32_t get_linepos() = 0;
    virtual int32_t get_filepos() = 0;
};

class IDOMParseOptions : public virtual IInterface {
public:
    static constexpr TGUID IID = domCoreIid(0xF3);
    virtual bool get_async() = 0;
    virtual bool get_preserveWhiteSpace() = 0;
    virtual bool get_resolveExternals() = 0;
    virtual bool get_validateOnParse() = 0;
    virtual void set_async(bool value) = 0;
    virtual void set_preserveWhiteSpace(bool value) = 0;
    virtual void set_resolveExternals(bool value) = 0;
    virtual void set_validateOnParse(bool value) = 0;
};

// ---- vendors ----

// A DOM implementation known by its description. The unit that provides a vendor creates and
// frees it; the registry only refers to it.
class TDOMVendor {
public:
    virtual ~TDOMVendor() = default;
    virtual DOMString VendorDesc() = 0;
    virtual TIntfPtr<IDOMImplementation> GetImplementation() = 0;
};

using TDOMVendorArray = std::vector<TDOMVendor*>;

// The registered vendors in registration order.
class TDOMVendorList {
public:
    int32_t count() const { return static_cast<int32_t>(vendors_.size()); }
    TDOMVendor* vendor(int32_t index) const { return vendors_.at(static_cast<size_t>(index)); }
    // The first vendor whose description equals the text exactly; none when there is none.
    TDOMVendor* find(const DOMString& description) const;
    // Raises TvxException "DOM: Already registered: "%s"" for a description that is taken.
    void add(TDOMVendor* vendor);
    // By identity; an unknown vendor changes nothing.
    void remove(TDOMVendor* vendor);

private:
    TDOMVendorArray vendors_;
};

// The registry of the process, created on first use.
TDOMVendorList& DOMVendors();
// The description that an empty lookup stands for; nothing in the program sets it.
DOMString& DefaultVendorDesc();

void AddDOMVendor(TDOMVendor* vendor);
// Nothing when the registry has not been created.
void RemoveDOMVendor(TDOMVendor* vendor);
// Never none: raises TvxException "DOM: Vendor missing: "%s"".
TDOMVendor* FindDOMVendor(const DOMString& description);
TIntfPtr<IDOMImplementation> DOMImplementationOf(const DOMString& description);

// ---- names ----

bool HasNamePrefix(const DOMString& name);
DOMString LocalNameOf(const DOMString& name);
DOMString PrefixOf(const DOMString& name);
DOMString JoinQualifiedName(const DOMString& prefix, const DOMString& localName);

// Namespace URIs compare ignoring the case of the ASCII letters only.
bool SameNamespaceURI(const DOMString& uri1, const DOMString& uri2);
bool NodeInNamespace(const TIntfPtr<IDOMNode>& node, const DOMString& namespaceURI);
// An empty namespace URI matches any namespace; the tag name matches the node name or the local
// name, exactly.
bool NodeMatchesName(const TIntfPtr<IDOMNode>& node, const DOMString& tagName, const DOMString& namespaceURI);
// Raises DOMException "DOM: Method unsupported" when the node does not offer the extension.
TIntfPtr<IDOMNodeExtended> NodeExtendedOf(const TIntfPtr<IDOMNode>& node);

// ---- errors ----

class DOMException : public TvxException {
public:
    using TvxException::TvxException;
};

// A load that ran into a parse error. The message is the one the XML document layer composed;
// the parse error stays alive as long as the exception.
class EDOMParseError : public TvxException {
public:
    EDOMParseError(TIntfPtr<IDOMParseError> parseError, const std::string& message)
        : TvxException(message), parseError_(std::move(parseError)) {}
    int32_t ErrorCode() const { return parseError_ ? parseError_->get_errorCode() : 0; }
    const TIntfPtr<IDOMParseError>& ParseError() const { return parseError_; }

private:
    TIntfPtr<IDOMParseError> parseError_;
};

// Raises DOMException "DOM: Method "<method>" unsupported by "<vendor>"".
[[noreturn]] void RaiseMethodUnsupported(const std::string& methodName, const DOMString& vendorDescription);

// UTF-16 to the 8-bit (UTF-8) text of messages and file names, and back.
std::string domToUtf8(const DOMString& s);
DOMString utf8ToDom(const char* s, size_t length);
inline DOMString utf8ToDom(const std::string& s) { return utf8ToDom(s.data(), s.size()); }

}  // namespace trevix
