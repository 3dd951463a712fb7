// Interface declarations, prototypes (PROTO and EXTERNPROTO) and the nodes that instantiate them.
//
// A prototype instance node carries copies of its prototype's declared fields and events; its
// instantiation copies the prototype body and resolves every IS clause inside the copy, by value
// for fields and by internal routes for events. The first node of the copy then stands for the
// instance in the graph and owns the instance node and the rest of the copy.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vorx/x3d/X3DFieldsMulti.h"
#include "vorx/x3d/x3dFileRoot.h"

namespace vorx {

class TX3DLexer;
class TX3DReaderNames;
class TX3DProtoInstanceNode;

class EX3DPrototypeInstantiateError : public Exception {
public:
    using Exception::Exception;
};

// The classic keywords that declare items of the access types: the VRML 97 one and the X3D one
// of each.
TX3DKeywords accessTypeKeywords(std::initializer_list<TX3DAccessType> accessTypes);
TX3DKeywords accessTypeKeywords(TX3DAccessTypes accessTypes);
// "inputOnly" .. for XML and X3D files, "eventIn" .. for classic files of versions before 3.
std::string_view accessTypeText(TX3DAccessType accessType, const TX3DWriter& writer);

// One declared field or event of a prototype interface (or of a node that declares its own).
class TX3DInterfaceDeclaration : public TX3DFileItem {
public:
    explicit TX3DInterfaceDeclaration(TX3DNode* parentNode) : parentNode(parentNode) {}
    std::string_view className() const override { return "TX3DInterfaceDeclaration"; }

    TX3DFieldOrEvent* fieldOrEvent() const { return fieldOrEvent_.get(); }
    TX3DField* field() const { return dynamic_cast<TX3DField*>(fieldOrEvent_.get()); }
    TX3DEvent* event() const { return dynamic_cast<TX3DEvent*>(fieldOrEvent_.get()); }
    TX3DAccessType accessType() const;
    // The node the declared items belong to; nullptr for prototype interfaces.
    TX3DNode* parentNode;

    // The current token being the access keyword.
    void parse(TX3DLexer& lexer, TX3DReader& reader, bool fieldValue, bool isClauseAllowed);
    // A <field> element.
    void parseXML(const TDOMElement* element, TX3DReader& reader, bool fieldValue);
    void saveToStream(TX3DWriter& writer) override { saveToStreamWithValue(writer, true); }
    void saveToStreamWithValue(TX3DWriter& writer, bool fieldValue);

    // A new field or event equal to the declared one, for another node (no declaration of its own).
    TX3DFieldOrEvent* copyFieldOrEvent(TX3DNode* node) const;
    void addCopyToNode(TX3DNode* node) const;
    // Adds the declared item itself to the node.
    void addFieldOrEventToNode(TX3DNode* node) const;
    // A new declaration for parentNode around a copy of the declared item.
    TX3DInterfaceDeclaration* copy(TX3DNode* parentNode) const;

    // Takes item, which then belongs to this declaration.
    void setFieldOrEvent(TX3DFieldOrEvent* item);

private:
    std::unique_ptr<TX3DFieldOrEvent> fieldOrEvent_;
};

class TX3DInterfaceDeclarationList {
public:
    int32_t count() const { return int32_t(items_.size()); }
    TX3DInterfaceDeclaration* items(int32_t i) const { return items_[size_t(i)].get(); }
    void add(TX3DInterfaceDeclaration* item) { items_.emplace_back(item); }
    // The first declared field of exactly that name.
    TX3DField* tryFindField(std::string_view name) const;

private:
    std::vector<std::unique_ptr<TX3DInterfaceDeclaration>> items_;
};

class TX3DPrototypeBase : public TX3DFileItem {
public:
    std::string name;
    // Expires when the prototype is freed, so that those who know it by name can tell.
    std::weak_ptr<TX3DPrototypeBase*> lifetime() const { return self_; }
    TX3DInterfaceDeclarationList interfaceDeclarations;
    // The reader's base URL when the prototype was read.
    std::string baseUrl;

    virtual void parse(TX3DLexer& lexer, TX3DReaderNames& reader) = 0;
    virtual void parseXML(const TDOMElement* element, TX3DReaderNames& reader) = 0;

protected:
    // Classic "[ declarations ]"; the lexer then stands after the "]".
    void parseInterface(TX3DLexer& lexer, TX3DReader& reader, bool fieldValue);
    // Classic, after the keyword: the name and the interface; the base URL becomes the reader's.
    void parseHead(TX3DLexer& lexer, TX3DReaderNames& reader, bool fieldValue);
    // The <field> children of element.
    void parseInterfaceXML(const TDOMElement* element, TX3DReader& reader, bool fieldValue);
    void saveInterface(TX3DWriter& writer, bool fieldValue);

private:
    std::shared_ptr<TX3DPrototypeBase*> self_ = std::make_shared<TX3DPrototypeBase*>(this);
};

// PROTO: an interface and a body.
class TX3DPrototype : public TX3DPrototypeBase {
public:
    std::string_view className() const override { return "TX3DPrototype"; }
    // The body's nodes, routes and prototypes.
    std::unique_ptr<TX3DFileRootNode> node;

    void parse(TX3DLexer& lexer, TX3DReaderNames& reader) override;
    void parseXML(const TDOMElement* element, TX3DReaderNames& reader) override;
    void saveToStream(TX3DWriter& writer) override;
};

// EXTERNPROTO: an interface and the URLs of the real prototype or a URN of a node class.
class TX3DExternalPrototype : public TX3DPrototypeBase {
public:
    TX3DExternalPrototype();
    ~TX3DExternalPrototype() override;
    std::string_view className() const override { return "TX3DExternalPrototype"; }

    TMFString urls;
    // The file that a URL named (held through the model cache), the prototype taken from it, or
    // the node class a URN named.
    TX3DNode* referencedPrototypeNode = nullptr;
    TX3DPrototype* referencedPrototype = nullptr;
    TX3DNodeClass referencedClass = nullptr;

    void parse(TX3DLexer& lexer, TX3DReaderNames& reader) override;
    void parseXML(const TDOMElement* element, TX3DReaderNames& reader) override;
    void saveToStream(TX3DWriter& writer) override;
    // Tries the URLs in order (warnings for those that fail).
    void loadReferenced();
    void unloadReferenced();
};

// A node written with a prototype's name.
class TX3DProtoInstanceNode final : public TX3DNode {
    X3D_NODE_CLASS(TX3DProtoInstanceNode)
    // Nodes are made with createPrototypeNode; this raises EInternalError.
    TX3DProtoInstanceNode(const std::string& name, const std::string& baseUrl);
    static TX3DProtoInstanceNode* createPrototypeNode(const std::string& name, const std::string& baseUrl,
                                                      TX3DPrototypeBase* prototype);

    // nullptr once the prototype has been freed.
    TX3DPrototypeBase* prototype() const { return prototypeLifetime_.expired() ? nullptr : prototype_; }
    std::string typeName() const override { return prototypeName_; }
    TX3DNode* deepCopyCreate(TX3DNodeDeepCopyState& state) override;
    // The node that replaces the instance; EX3DPrototypeInstantiateError when there is none.
    TX3DNode* instantiate();

private:
    struct Prototyped {};
    TX3DProtoInstanceNode(Prototyped, const std::string& name, const std::string& baseUrl)
        : TX3DNode(name, baseUrl) {}
    void resolveField(TX3DField* field, const std::string& prototypeName);
    void resolveEvent(TX3DEvent* event, const std::string& prototypeName);
    // Gives the body item the instance item's value or routes, appending the instance item's IS
    // names to names.
    void receive(TX3DFieldOrEvent* bodyItem, TX3DFieldOrEvent* instanceItem, TqorStringList& names,
                 const std::string& prototypeName);

    TX3DPrototypeBase* prototype_ = nullptr;
    std::weak_ptr<TX3DPrototypeBase*> prototypeLifetime_;
    std::string prototypeName_;
};

// Reads a PROTO or EXTERNPROTO at the current token into the owner's prototypes; false when the
// token starts neither.
bool parsePrototype(TX3DLexer& lexer, TX3DReaderNames& reader, TX3DNode& owner, int32_t position);
bool parsePrototypeXML(const TDOMElement* element, TX3DReaderNames& reader, TX3DNode& owner, int32_t position);
// A node of the prototype named type (an instance, or a node of the class an EXTERNPROTO's URN
// names); nullptr when the reader knows no such prototype.
TX3DNode* createPrototypeNodeByName(const std::string& type, const std::string& name, TX3DReaderNames& reader);
// Instantiates node when it is a prototype instance: the result, or node itself (with a warning)
// when instantiation fails.
TX3DNode* instantiateIfPrototype(TX3DNode* node, TX3DReaderNames& reader);
// An XML <ProtoInstance> element.
TX3DNode* parseProtoInstanceXML(const TDOMElement* element, const std::string& name, TX3DReaderNames& reader);

}  // namespace vorx
