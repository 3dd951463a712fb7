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

// What SFNode and MFNode share: the nodes they accept.
class TX3DNodeFieldAllowance {
public:
    TAllowedChildren allowedChildren() const { return TAllowedChildren(allowance_ & kindBits); }
    // Empty unless the kind is acClasses.
    TX3DNodeClassList allowedChildrenClasses() const {
        return TX3DNodeClassList(allowedChildren() == acClasses ? static_cast<const std::vector<TX3DNodeClass>*>(target())
                                                                : nullptr);
    }
    // nullptr unless the kind is acInterface.
    TX3DInterfaceId allowedChildrenInterface() const {
        return allowedChildren() == acInterface ? static_cast<TX3DInterfaceId>(target()) : nullptr;
    }
    void allowAllChildren() { allowance_ = acAll; }
    void allowChildrenClasses(std::initializer_list<TX3DNodeClass> classes);
    void allowChildrenInterface(TX3DInterfaceId allowedInterface);

    // True for acAll; for classes and an interface, true for nullptr or a node that fits.
    bool childAllowed(const TX3DNode* node) const;

private:
    const void* target() const { return reinterpret_cast<const void*>(allowance_ & ~kindBits); }

    // The kind in the two low bits, above them the shared class list or the interface: one word
    // in each of the many node fields of a scene.
    static constexpr uintptr_t kindBits = 3;
    uintptr_t allowance_ = acAll;
};

class TSFNode : public TX3DSingleField, public TX3DNodeFieldAllowance {
    X3D_FIELD_CLASS_BODY(TSFNode)
public:
    TSFNode* asSFNode() override { return this; }
    // Accepts any node; no owner node, no default.
    TSFNode(TX3DNode* parentNode, bool exposed, std::string name);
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
    using TX3DField::defaultValueExists;
    // The node given to the typed constructors, reported as parent.
    TX3DNode* ownerNode() const { return nodeOwnerIsParent() ? parentNode() : nullptr; }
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
    void parseXMLAttribute(const std::string& text, TX3DReader& reader) override;
    // The first child element; a second one gives a warning.
    void parseXMLElement(const TDOMElement* element, TX3DReader& reader) override;
    bool equalsDefaultValue() const override { return defaultValueExists() && value_ == defaultValue(); }
    bool equals(const TX3DField* other) const override;
    bool fastEqualsValue(const TX3DField* other) const override;
    void assignValue(const TX3DField* source) override;
    void assignDefaultValueFromValue() override;

    // Lets go of the references to the nodes for which dropped answers true, without freeing them.
    void detachNodes(const std::function<bool(TX3DNode*)>& dropped);

protected:
    void copyMadeState(const TX3DField& source) override {
        static_cast<TX3DNodeFieldAllowance&>(*this) = static_cast<const TSFNode&>(source);
    }

private:
    void reference(TX3DNode* node);
    void release(TX3DNode* node);
    void nodeDestroyed(TX3DNode* node);
    // A weak field frees a value that nothing else holds (warning "Value nil in field %s").
    void checkWeakValue();

    TX3DNode* value_ = nullptr;
};

class TMFNode : public TX3DMultField, public TX3DNodeFieldAllowance {
    X3D_FIELD_CLASS_BODY(TMFNode)
public:
    TMFNode* asMFNode() override { return this; }
    TMFNode(TX3DNode* parentNode, bool exposed, std::string name);
    // The default is the empty list.
    TMFNode(TX3DNode* parentNode, bool exposed, std::string name, std::initializer_list<TX3DNodeClass> allowedClasses);
    TMFNode(TX3DNode* parentNode, bool exposed, std::string name, TX3DInterfaceId allowedInterface);
    ~TMFNode() override;

    const TX3DNodeList& items() const { return items_; }
    const TX3DNodeList& defaultItems() const;
    using TX3DField::defaultValueExists;
    TX3DNode* ownerNode() const { return nodeOwnerIsParent() ? parentNode() : nullptr; }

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
    void parseXMLAttribute(const std::string& text, TX3DReader& reader) override;
    // Every child element.
    void parseXMLElement(const TDOMElement* element, TX3DReader& reader) override;
    bool equalsDefaultValue() const override { return defaultValueExists() && items_.equals(defaultItems()); }
    bool equals(const TX3DField* other) const override;
    bool fastEqualsValue(const TX3DField* other) const override;
    void assignValue(const TX3DField* source) override;
    void assignDefaultValueFromValue() override;

    void detachNodes(const std::function<bool(TX3DNode*)>& dropped);

protected:
    void copyMadeState(const TX3DField& source) override {
        static_cast<TX3DNodeFieldAllowance&>(*this) = static_cast<const TMFNode&>(source);
    }

private:
    static void assignList(TX3DMultField* field, TX3DNodeList& list, const TX3DNodeList& source);

    TX3DNodeList items_;
};

using TSFNodeEvent = TX3DEventOf<TSFNode>;
using TMFNodeEvent = TX3DEventOf<TMFNode>;

}  // namespace vorx
