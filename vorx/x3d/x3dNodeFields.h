// The fields whose value is one node (SFNode) or a list of nodes (MFNode): the edges of the node
// graph. Every node held counts the field among its parent fields, once per occurrence, and frees
// itself when the last field or VRML 1.0 parent lets go of it. A field says which nodes it accepts
// (classes or an interface) and warns about others while keeping them.
#pragma once

#include <functional>
#include <initializer_list>

#include "vorx/x3d/x3dNodes.h"

namespace vorx {

X3D_DECLARE_FIELD_CLASS(TSFNode)
X3D_DECLARE_FIELD_CLASS(TMFNode)

enum TAllowedChildren : uint8_t { acAll, acClasses, acInterface };

// The nodes that an SFNode or MFNode field accepts: all, those of some classes, or those that
// implement an interface. A field keeps it in its value flags: the kind in the two low bits, above
// them the index of the shared class list or interface.
class TX3DNodeFieldAllowance {
public:
    static constexpr int bitsWidth = 14;

    // Accepts all nodes.
    TX3DNodeFieldAllowance() = default;
    static TX3DNodeFieldAllowance fromBits(uint32_t bits) { return TX3DNodeFieldAllowance(bits); }
    static TX3DNodeFieldAllowance ofClasses(std::initializer_list<TX3DNodeClass> classes);
    static TX3DNodeFieldAllowance ofInterface(TX3DInterfaceId allowedInterface);
    uint32_t bits() const { return bits_; }

    TAllowedChildren allowedChildren() const { return TAllowedChildren(bits_ & kindBits); }
    // Empty unless the kind is acClasses.
    TX3DNodeClassList allowedChildrenClasses() const;
    // nullptr unless the kind is acInterface.
    TX3DInterfaceId allowedChildrenInterface() const;
    // True for acAll; for classes and an interface, true for nullptr or a node that fits.
    bool childAllowed(const TX3DNode* node) const;

private:
    explicit TX3DNodeFieldAllowance(uint32_t bits) : bits_(bits) {}
    const void* target() const;

    static constexpr uint32_t kindBits = 3;
    uint32_t bits_ = acAll;
};

// What SFNode and MFNode share: the nodes they accept, the owner they report and whether a
// default is known, all kept in the field's flag word.
template <class Base>
class TX3DNodeValueField : public Base {
public:
    using Base::Base;

    using Base::defaultValueExists;
    // The node given to the typed constructors, reported as parent.
    TX3DNode* ownerNode() const { return this->nodeOwnerIsParent() ? this->parentNode() : nullptr; }

    // The nodes accepted; the rest asks it.
    TX3DNodeFieldAllowance allowance() const {
        return TX3DNodeFieldAllowance::fromBits(this->template valueFlags<0, TX3DNodeFieldAllowance::bitsWidth>());
    }
    void setAllowance(TX3DNodeFieldAllowance allowance) {
        this->template setValueFlags<0, TX3DNodeFieldAllowance::bitsWidth>(allowance.bits());
    }
    TAllowedChildren allowedChildren() const { return allowance().allowedChildren(); }
    TX3DNodeClassList allowedChildrenClasses() const { return allowance().allowedChildrenClasses(); }
    TX3DInterfaceId allowedChildrenInterface() const { return allowance().allowedChildrenInterface(); }
    void allowAllChildren() { setAllowance({}); }
    void allowChildrenClasses(std::initializer_list<TX3DNodeClass> classes) {
        setAllowance(TX3DNodeFieldAllowance::ofClasses(classes));
    }
    void allowChildrenInterface(TX3DInterfaceId allowedInterface) {
        setAllowance(TX3DNodeFieldAllowance::ofInterface(allowedInterface));
    }
    bool childAllowed(const TX3DNode* node) const { return allowance().childAllowed(node); }

protected:
    void copyMadeState(const TX3DField& source) override {
        setAllowance(static_cast<const TX3DNodeValueField&>(source).allowance());
    }
};

class TSFNode : public TX3DNodeValueField<TX3DSingleField> {
    X3D_FIELD_CLASS_BODY(TSFNode)
public:
    // Accepts any node; no owner node, no default.
    TSFNode(TX3DNode* parentNode, bool exposed, std::string name);
    TSFNode* asSFNode() override { return this; }
    // The node given is the value and the default (so the field references it twice).
    TSFNode(TX3DNode* parentNode, bool exposed, std::string name, std::initializer_list<TX3DNodeClass> allowedClasses,
            TX3DNode* value = nullptr);
    TSFNode(TX3DNode* parentNode, bool exposed, std::string name, TX3DInterfaceId allowedInterface,
            TX3DNode* value = nullptr);
    ~TSFNode() override;

    TX3DNode* value() const { return value_; }
    // The new node is referenced before the old one is let go of (which may free it).
    void setValue(TX3DNode* node);
    TX3DNode* defaultValue() const { return rareDefaultNode(); }
    void setDefaultValue(TX3DNode* node);
    // A weak field watches its nodes through destruction notifications without keeping them alive.
    bool weakLink() const { return nodeWeakLink(); }
    // EInternalError "TSFNode: value-weakness unchangeable" while there is a value.
    void setWeakLink(bool value);

    bool currentChildAllowed() const { return childAllowed(value_); }
    // The warning "Node %s disallowed in field %s" (and " of parent %s") for a node that does not
    // fit; the node stays.
    void warnIfChildNotAllowed(const TX3DNode* node) const;
    // The handler with (owner node, value) when there is a value and the field is not weak.
    void* enumerate(const TEnumerateChildrenFunction& handler) const;
    // Sends the node the event way through a temporary field.
    void send(TX3DNode* node);
    using TX3DField::send;

    void assign(const TX3DFileItem& source) override;
    // "NULL", or the node written with this field as its container.
    void saveToStreamValue(TX3DWriter& writer) override;
    TSaveToXmlKind saveToXmlValueKind() const override { return value_ ? sxChildElement : sxAttribute; }
    // NULL, or a node (a USE of an unknown or unfinished name gives a warning and none).
    void parseValue(TX3DLexer& lexer, TX3DReader& reader) override;
    // The DEF name of a node read before.
    void parseXMLAttribute(std::string_view text, TX3DReader& reader) override;
    // The first child element; a second one gives a warning.
    void parseXMLElement(const TDOMElement* element, TX3DReader& reader) override;
    bool equalsDefaultValue() const override { return defaultValueExists() && value_ == defaultValue(); }
    bool equals(const TX3DField* other) const override;
    bool fastEqualsValue(const TX3DField* other) const override;
    void assignValue(const TX3DField* source) override;
    void assignDefaultValueFromValue() override;

    // Lets go of the references to the nodes for which dropped answers true, without freeing them.
    void detachNodes(const std::function<bool(TX3DNode*)>& dropped);

private:
    void reference(TX3DNode* node);
    void release(TX3DNode* node);
    void nodeDestroyed(TX3DNode* node);
    // A weak field frees a value that nothing else holds (warning "Value nil in field %s").
    void checkWeakValue();

    TX3DNode* value_ = nullptr;
};

class TMFNode : public TX3DNodeValueField<TX3DMultField> {
    X3D_FIELD_CLASS_BODY(TMFNode)
public:
    TMFNode(TX3DNode* parentNode, bool exposed, std::string name);
    TMFNode* asMFNode() override { return this; }
    // The default is the empty list.
    TMFNode(TX3DNode* parentNode, bool exposed, std::string name, std::initializer_list<TX3DNodeClass> allowedClasses);
    TMFNode(TX3DNode* parentNode, bool exposed, std::string name, TX3DInterfaceId allowedInterface);
    ~TMFNode() override;

    const TX3DNodeList& items() const { return items_; }
    const TX3DNodeList& defaultItems() const;

    int32_t count() const override { return items_.count(); }
    // Shrinking lets go of the items cut off; growing adds empty places for replace to fill.
    void setCount(int32_t n) override;
    TX3DNode* item(int32_t index) const { return items_.items(index); }
    void add(TX3DNode* node);
    void insert(int32_t index, TX3DNode* node);
    // The item leaves the list, then its reference goes (which may free it).
    void deleteItem(int32_t index);
    // Deletes the first occurrence; its index or -1.
    int32_t remove(TX3DNode* node);
    // Takes the item out without freeing it.
    TX3DNode* extract(int32_t index);
    void replace(int32_t index, TX3DNode* node);
    void clearItems();
    // The items become the list's nodes (referenced before the old ones are let go of).
    void assignItems(const TX3DNodeList& list);
    void clearDefaultItems();
    void assignDefaultItems(const TX3DNodeList& list);

    void warnIfChildNotAllowed(const TX3DNode* node) const;
    // The handler with (owner node, item) for each item; stops at a non-null answer.
    void* enumerate(const TEnumerateChildrenFunction& handler) const;

    void assign(const TX3DFileItem& source) override;
    void saveToStreamValue(TX3DWriter& writer) override;
    TSaveToXmlKind saveToXmlValueKind() const override { return sxChildElement; }
    // One node, or nodes in brackets (a USE of an unknown or unfinished name is an error).
    void parseValue(TX3DLexer& lexer, TX3DReader& reader) override;
    // Adds the node of a DEF name read before.
    void parseXMLAttribute(std::string_view text, TX3DReader& reader) override;
    // Every child element.
    void parseXMLElement(const TDOMElement* element, TX3DReader& reader) override;
    bool equalsDefaultValue() const override { return defaultValueExists() && items_.equals(defaultItems()); }
    bool equals(const TX3DField* other) const override;
    bool fastEqualsValue(const TX3DField* other) const override;
    void assignValue(const TX3DField* source) override;
    void assignDefaultValueFromValue() override;

    void detachNodes(const std::function<bool(TX3DNode*)>& dropped);

private:
    static void assignList(TX3DMultField* field, TX3DNodeList& list, const TX3DNodeList& source);

    TX3DNodeList items_;
};

using TSFNodeEvent = TX3DEventOf<TSFNode>;
using TMFNodeEvent = TX3DEventOf<TMFNode>;

}  // namespace vorx
