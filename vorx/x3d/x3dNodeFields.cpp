#include "vorx/x3d/x3dNodeFields.h"

#include <algorithm>

#include "vorx/base/qorKindOf.h"
#include "vorx/base/qorLog.h"
#include "vorx/x3d/x3dNodesIO.h"
#include "vorx/x3d/x3dSharedWords.h"
#include "vorx/x3d/x3dWeakChecks.h"

namespace vorx {

X3D_DEFINE_FIELD_CLASS(TSFNode, "SFNode", TSFNodeEvent, TSFNode)
X3D_DEFINE_FIELD_CLASS(TMFNode, "MFNode", TMFNodeEvent, TMFNode)

namespace {

TX3DReaderNames* namesOf(TX3DReader& reader) { return dynamic_cast<TX3DReaderNames*>(&reader); }

TX3DReaderNames& requireNames(TX3DReader& reader) {
    TX3DReaderNames* names = namesOf(reader);
    if (!names) throw EInternalError("Node reading needs a TX3DReaderNames");
    return *names;
}

// The node bound to a DEF name in the reader, and whether its definition is finished.
TX3DNode* findName(TX3DReader& reader, std::string_view name, bool& finished) {
    finished = false;
    TX3DReaderNames* names = namesOf(reader);
    return names ? names->nodeNames.find(name, finished) : nullptr;
}

void warnNotAllowed(TX3DNodeFieldAllowance allowance, const TX3DNode* node, const std::string& fieldName,
                    const TX3DNode* owner) {
    if (!node || allowance.childAllowed(node)) return;
    std::string text = format("Node %s disallowed in field %s", {node->typeName(), fieldName});
    if (owner) text += format(" of parent %s", {owner->typeName()});
    writelnWarning("X3d", text);
}

// The class lists and interfaces that node fields accept.
constinit TX3DSharedWords nodeFieldTargets;

}  // namespace

const void* TX3DNodeFieldAllowance::target() const {
    static_assert(bitsWidth == 2 + TX3DSharedWords::indexBits);
    return reinterpret_cast<const void*>(nodeFieldTargets.word(bits_ >> 2));
}

TX3DNodeClassList TX3DNodeFieldAllowance::allowedChildrenClasses() const {
    return TX3DNodeClassList(allowedChildren() == acClasses ? static_cast<const std::vector<TX3DNodeClass>*>(target())
                                                            : nullptr);
}

TX3DInterfaceId TX3DNodeFieldAllowance::allowedChildrenInterface() const {
    return allowedChildren() == acInterface ? static_cast<TX3DInterfaceId>(target()) : nullptr;
}

bool TX3DNodeFieldAllowance::childAllowed(const TX3DNode* node) const {
    switch (allowedChildren()) {
        case acAll: return true;
        case acClasses: return !node || allowedChildrenClasses().indexOfAnyAncestor(node) >= 0;
        case acInterface: return !node || allowedChildrenInterface()->implementedBy(node);
    }
    throw EInternalError("ChildAllowed undefined");
}

TX3DNodeFieldAllowance TX3DNodeFieldAllowance::ofClasses(std::initializer_list<TX3DNodeClass> classes) {
    TX3DNodeClassList list;
    list.assignArray(classes);
    return TX3DNodeFieldAllowance(nodeFieldTargets.indexOf(reinterpret_cast<uintptr_t>(list.shared())) << 2 |
                                  acClasses);
}

TX3DNodeFieldAllowance TX3DNodeFieldAllowance::ofInterface(TX3DInterfaceId allowedInterface) {
    return TX3DNodeFieldAllowance(nodeFieldTargets.indexOf(reinterpret_cast<uintptr_t>(allowedInterface)) << 2 |
                                  acInterface);
}

// ---- TSFNode -------------------------------------------------------------------------------------

TSFNode::TSFNode(TX3DNode* parentNode, bool exposed, std::string name)
    : TX3DNodeValueField(parentNode, exposed, std::move(name)) {}

TSFNode::TSFNode(TX3DNode* parentNode, bool exposed, std::string name,
                 std::initializer_list<TX3DNodeClass> allowedClasses, TX3DNode* value)
    : TSFNode(parentNode, exposed, std::move(name)) {
    setNodeOwnerIsParent(true);
    allowChildrenClasses(allowedClasses);
    setValue(value);
    assignDefaultValueFromValue();
}

TSFNode::TSFNode(TX3DNode* parentNode, bool exposed, std::string name, TX3DInterfaceId allowedInterface,
                 TX3DNode* value)
    : TSFNode(parentNode, exposed, std::move(name)) {
    setNodeOwnerIsParent(true);
    allowChildrenInterface(allowedInterface);
    setValue(value);
    assignDefaultValueFromValue();
}

TSFNode::~TSFNode() {
    setValue(nullptr);
    setDefaultValue(nullptr);
}

void TSFNode::reference(TX3DNode* node) {
    if (!node) return;
    if (nodeWeakLink())
        node->addDestructionNotification(nodeDestructionNotification<&TSFNode::nodeDestroyed>(this));
    else
        node->addParentField(this);
}

void TSFNode::release(TX3DNode* node) {
    if (!node) return;
    if (nodeWeakLink())
        node->removeDestructionNotification(nodeDestructionNotification<&TSFNode::nodeDestroyed>(this));
    else
        node->removeParentField(this);
}

void TSFNode::nodeDestroyed(TX3DNode* node) {
    if (value_ == node) value_ = nullptr;
    if (defaultValue() == node) setRareDefaultNode(nullptr);
}

void TSFNode::setValue(TX3DNode* node) {
    if (node == value_) return;
    TX3DNode* old = value_;
    value_ = node;
    reference(node);
    release(old);  // last: it may free nodes that hold this field
}

void TSFNode::setDefaultValue(TX3DNode* node) {
    TX3DNode* old = defaultValue();
    if (node == old) return;
    setRareDefaultNode(node);
    reference(node);
    release(old);
}

void TSFNode::setWeakLink(bool value) {
    if (value == nodeWeakLink()) return;
    if (value_) throw EInternalError("TSFNode: value-weakness unchangeable");
    // A default keeps its reference, in the new form (taken before the old one goes).
    if (TX3DNode* keep = defaultValue()) {
        const bool old = nodeWeakLink();
        setNodeWeakLink(value);
        reference(keep);
        setNodeWeakLink(old);
        release(keep);
    }
    setNodeWeakLink(value);
}

void TSFNode::warnIfChildNotAllowed(const TX3DNode* node) const {
    warnNotAllowed(allowance(), node, name(), ownerNode());
}

void* TSFNode::enumerate(const TEnumerateChildrenFunction& handler) const {
    return value_ && !nodeWeakLink() ? handler(ownerNode(), value_) : nullptr;
}

void TSFNode::send(TX3DNode* node) {
    TSFNode temp(ownerNode(), false, name());
    temp.setValue(node);
    TX3DField::send(&temp);
}

void TSFNode::checkWeakValue() {
    if (!nodeWeakLink() || !value_ || value_->vrml1ParentsCount() > 0 || value_->parentFieldsCount() > 0) return;
    TX3DNode* orphan = value_;
    setValue(nullptr);
    delete orphan;
    writelnWarningFormat("X3d", "Value nil in field %s", {nameForErrors()});
}

void TSFNode::assign(const TX3DFileItem& source) {
    const auto* s = asKindOf<TSFNode>(&source);
    if (!s) return TX3DField::assign(source);
    setValue(s->value_);
    setDefaultValue(s->defaultValue());
    setDefaultValueExists(s->defaultValueExists());
    assignCommon(*s);
}

void TSFNode::saveToStreamValue(TX3DWriter& writer) {
    if (!value_) {
        writer.write("NULL");
        return;
    }
    if (writer.encoding == xeClassic) writer.setDiscardNextIndent();
    value_->saveToStreamAs(writer, nameForVersion(writer));
}

namespace {

// A weak field's fresh value is checked now, or at the end of the file being read.
void checkAfterRead(TX3DNode* owner, std::function<void()> check) {
    if (TX3DWeakChecks* checks = TX3DWeakChecks::current(); checks && owner)
        checks->add(*owner, std::move(check));
    else
        check();
}

}  // namespace

void TSFNode::parseValue(TX3DLexer& lexer, TX3DReader& reader) {
    if (lexer.tokenIsKeyword(vkNULL)) {
        setValue(nullptr);
        lexer.nextToken();
        return;
    }
    TX3DNode* node = parseNode(lexer, requireNames(reader), true);
    setValue(node);
    if (node) {
        warnIfChildNotAllowed(node);
        if (nodeWeakLink()) checkAfterRead(ownerNode(), [this] { checkWeakValue(); });
    }
}

void TSFNode::parseXMLAttribute(std::string_view text, TX3DReader& reader) {
    bool finished = false;
    TX3DNode* node = findName(reader, text, finished);
    if (node && !finished) {
        writelnWarningFormat("X3d", "SFNode: Backref ignored: %s", {text});
        setValue(nullptr);
        return;
    }
    setValue(node);
    if (node) {
        warnIfChildNotAllowed(node);
        if (nodeWeakLink()) checkAfterRead(ownerNode(), [this] { checkWeakValue(); });
    } else if (text != "NULL") {
        writelnWarningFormat("X3d", "SFNode: Invalid value ignored: %s", {text});
    }
}

void TSFNode::parseXMLElement(const TDOMElement* element, TX3DReader& reader) {
    TXMLElementIterator children(element);
    if (!children.getNext()) return;
    std::string containerField;
    if (TX3DNode* node = parseNodeXML(children.current(), containerField, requireNames(reader), true)) {
        setValue(node);
        warnIfChildNotAllowed(node);
    }
    if (children.getNext())
        writelnWarningFormat("X3d", "SFNode %s contains 2nd child %s", {name(), tagName(children.current())});
}

bool TSFNode::equals(const TX3DField* other) const {
    const auto* o = dynamic_cast<const TSFNode*>(other);
    return TX3DField::equals(other) && o && o->value_ == value_;
}

bool TSFNode::fastEqualsValue(const TX3DField* other) const {
    const auto* o = dynamic_cast<const TSFNode*>(other);
    return o && o->value_ == value_;
}

void TSFNode::assignValue(const TX3DField* source) {
    const auto* s = dynamic_cast<const TSFNode*>(source);
    if (!s) assignValueRaiseInvalidClass(source);
    TX3DField::assignValue(source);
    setValue(s->value_);
}

void TSFNode::assignDefaultValueFromValue() {
    setDefaultValue(value_);
    setDefaultValueExists(true);
}

void TSFNode::detachNodes(const std::function<bool(TX3DNode*)>& dropped) {
    if (nodeWeakLink()) return;
    if (value_ && dropped(value_)) {
        value_->removeParentFieldQuietly(this);
        value_ = nullptr;
    }
    if (TX3DNode* d = defaultValue(); d && dropped(d)) {
        d->removeParentFieldQuietly(this);
        setRareDefaultNode(nullptr);
    }
}

// ---- TMFNode -------------------------------------------------------------------------------------

TMFNode::TMFNode(TX3DNode* parentNode, bool exposed, std::string name)
    : TX3DNodeValueField(parentNode, exposed, std::move(name)) {}

TMFNode::TMFNode(TX3DNode* parentNode, bool exposed, std::string name,
                 std::initializer_list<TX3DNodeClass> allowedClasses)
    : TMFNode(parentNode, exposed, std::move(name)) {
    setNodeOwnerIsParent(true);
    allowChildrenClasses(allowedClasses);
    setDefaultValueExists(true);
}

TMFNode::TMFNode(TX3DNode* parentNode, bool exposed, std::string name, TX3DInterfaceId allowedInterface)
    : TMFNode(parentNode, exposed, std::move(name)) {
    setNodeOwnerIsParent(true);
    allowChildrenInterface(allowedInterface);
    setDefaultValueExists(true);
}

TMFNode::~TMFNode() {
    clearItems();
    clearDefaultItems();
}

void TMFNode::assignList(TX3DMultField* field, TX3DNodeList& list, const TX3DNodeList& source) {
    // The new nodes are referenced before the old ones are let go of: they may be the same.
    std::vector<TX3DNode*> old;
    for (int32_t i = 0; i < list.count(); ++i) old.push_back(list.items(i));
    list.assign(source);
    for (int32_t i = 0; i < list.count(); ++i)
        if (TX3DNode* n = list.items(i)) n->addParentField(field);
    for (TX3DNode* n : old)
        if (n) n->removeParentField(field);
}

void TMFNode::setCount(int32_t n) {
    if (n < 0) n = 0;
    std::vector<TX3DNode*> cut;
    while (items_.count() > n) {
        cut.push_back(items_.items(items_.count() - 1));
        items_.deleteItem(items_.count() - 1);
    }
    while (items_.count() < n) items_.add(nullptr);
    for (TX3DNode* node : cut)
        if (node) node->removeParentField(this);
}

void TMFNode::add(TX3DNode* node) {
    items_.add(node);
    if (node) node->addParentField(this);
}

void TMFNode::insert(int32_t index, TX3DNode* node) {
    items_.insert(index, node);
    if (node) node->addParentField(this);
}

void TMFNode::deleteItem(int32_t index) {
    TX3DNode* node = items_.items(index);
    items_.deleteItem(index);
    if (node) node->removeParentField(this);
}

int32_t TMFNode::remove(TX3DNode* node) {
    const int32_t i = items_.indexOf(node);
    if (i >= 0) deleteItem(i);
    return i;
}

TX3DNode* TMFNode::extract(int32_t index) {
    TX3DNode* node = items_.items(index);
    items_.deleteItem(index);
    if (node) node->removeParentFieldQuietly(this);
    return node;
}

void TMFNode::replace(int32_t index, TX3DNode* node) {
    TX3DNode* old = items_.items(index);
    if (old == node) return;
    items_.put(index, node);
    if (node) node->addParentField(this);
    if (old) old->removeParentField(this);
}

void TMFNode::clearItems() { assignList(this, items_, TX3DNodeList()); }
void TMFNode::assignItems(const TX3DNodeList& list) { assignList(this, items_, list); }
const TX3DNodeList& TMFNode::defaultItems() const {
    static const TX3DNodeList none;
    const TX3DNodeList* list = rareDefaultNodes();
    return list ? *list : none;
}

void TMFNode::clearDefaultItems() {
    if (TX3DNodeList* list = rareDefaultNodes()) assignList(this, *list, TX3DNodeList());
}

void TMFNode::assignDefaultItems(const TX3DNodeList& list) {
    if (list.count() == 0) return clearDefaultItems();
    assignList(this, madeRareDefaultNodes(), list);
}

void TMFNode::warnIfChildNotAllowed(const TX3DNode* node) const {
    warnNotAllowed(allowance(), node, name(), ownerNode());
}

void* TMFNode::enumerate(const TEnumerateChildrenFunction& handler) const {
    for (int32_t i = 0; i < items_.count(); ++i)
        if (void* r = handler(ownerNode(), items_.items(i))) return r;
    return nullptr;
}

void TMFNode::assign(const TX3DFileItem& source) {
    const auto* s = asKindOf<TMFNode>(&source);
    if (!s) return TX3DField::assign(source);
    assignItems(s->items_);
    assignDefaultItems(s->defaultItems());
    setDefaultValueExists(s->defaultValueExists());
    assignCommon(*s);
}

void TMFNode::saveToStreamValue(TX3DWriter& writer) {
    const std::string& container = nameForVersion(writer);
    switch (writer.encoding) {
        case xeXML:
            saveAskingAhead(
                writer, items_.count(), [&](int32_t i) { return items_.items(i); },
                [&](int32_t i) { items_.items(i)->saveToStreamAs(writer, container); });
            return;
        case xeClassic:
            if (items_.count() == 0) {
                writer.write("[]");
            } else if (items_.count() == 1) {
                writer.setDiscardNextIndent();
                items_.items(0)->saveToStreamAs(writer, container);
            } else {
                writer.writeln("[");
                writer.incIndent();
                for (int32_t i = 0; i < items_.count(); ++i) {
                    items_.items(i)->saveToStreamAs(writer, container);
                    writer.writeln();
                }
                writer.decIndent();
                writer.writeIndent("]");
            }
            return;
    }
    throw EInternalError("Encoding unknown");
}

void TMFNode::parseValue(TX3DLexer& lexer, TX3DReader& reader) {
    clearItems();
    TX3DReaderNames& names = requireNames(reader);
    auto readOne = [&] {
        TX3DNode* node = parseNode(lexer, names, false);
        add(node);
        warnIfChildNotAllowed(node);
    };
    if (lexer.token() != vtOpenSqBracket) {
        readOne();
        return;
    }
    lexer.nextToken();
    while (lexer.token() != vtCloseSqBracket) readOne();
    lexer.nextToken();
}

void TMFNode::parseXMLAttribute(std::string_view text, TX3DReader& reader) {
    bool finished = false;
    TX3DNode* node = findName(reader, text, finished);
    if (!node) {
        writelnWarningFormat("X3d", "MFNode: Invalid value ignored: %s", {text});
    } else if (!finished) {
        writelnWarningFormat("X3d", "MFNode: Backref ignored: %s", {text});
    } else {
        add(node);
        warnIfChildNotAllowed(node);
    }
}

void TMFNode::parseXMLElement(const TDOMElement* element, TX3DReader& reader) {
    clearItems();
    TX3DReaderNames& names = requireNames(reader);
    TXMLElementIterator children(element);
    while (children.getNext()) {
        std::string containerField;
        if (TX3DNode* node = parseNodeXML(children.current(), containerField, names, true)) {
            add(node);
            warnIfChildNotAllowed(node);
        }
    }
}

bool TMFNode::equals(const TX3DField* other) const {
    const auto* o = dynamic_cast<const TMFNode*>(other);
    return TX3DField::equals(other) && o && o->items_.equals(items_);
}

bool TMFNode::fastEqualsValue(const TX3DField* other) const {
    const auto* o = dynamic_cast<const TMFNode*>(other);
    return o && o->items_.equals(items_);
}

void TMFNode::assignValue(const TX3DField* source) {
    const auto* s = dynamic_cast<const TMFNode*>(source);
    if (!s) assignValueRaiseInvalidClass(source);
    TX3DField::assignValue(source);
    assignItems(s->items_);
}

void TMFNode::assignDefaultValueFromValue() {
    assignDefaultItems(items_);
    setDefaultValueExists(true);
}

void TMFNode::detachNodes(const std::function<bool(TX3DNode*)>& dropped) {
    for (TX3DNodeList* list : {&items_, rareDefaultNodes()})
        for (int32_t i = list ? list->count() - 1 : -1; i >= 0; --i) {
            TX3DNode* node = list->items(i);
            if (!node || !dropped(node)) continue;
            list->deleteItem(i);
            node->removeParentFieldQuietly(this);
        }
}

// ---- weak checks at the end of a file ----------------------------------------------------------

namespace {
thread_local TX3DWeakChecks* currentWeakChecks = nullptr;
}  // namespace

TX3DWeakChecks::TX3DWeakChecks() : outer_(currentWeakChecks) { currentWeakChecks = this; }

TX3DWeakChecks::~TX3DWeakChecks() {
    currentWeakChecks = outer_;
    forgetOwners();
}

TX3DWeakChecks* TX3DWeakChecks::current() { return currentWeakChecks; }

void TX3DWeakChecks::add(TX3DNode& owner, std::function<void()> check) {
    if (std::find(owners_.begin(), owners_.end(), &owner) == owners_.end()) {
        owner.addDestructionNotification(nodeDestructionNotification<&TX3DWeakChecks::ownerDestroyed>(this));
        owners_.push_back(&owner);
    }
    entries_.push_back({&owner, std::move(check)});
}

void TX3DWeakChecks::checkAll() {
    // Checks made while checking (a freed orphan's own fields) are not collected again.
    if (currentWeakChecks == this) currentWeakChecks = outer_;
    // A check may free nodes whose fields wait here too: they leave the list as they go.
    while (!entries_.empty()) {
        std::function<void()> check = std::move(entries_.front().check);
        entries_.erase(entries_.begin());
        check();
    }
    forgetOwners();
}

void TX3DWeakChecks::ownerDestroyed(TX3DNode* node) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [node](const Tentry& e) { return e.owner == node; }),
                   entries_.end());
    owners_.erase(std::remove(owners_.begin(), owners_.end(), node), owners_.end());
}

void TX3DWeakChecks::forgetOwners() {
    for (TX3DNode* owner : owners_)
        owner->removeDestructionNotification(nodeDestructionNotification<&TX3DWeakChecks::ownerDestroyed>(this));
    owners_.clear();
    entries_.clear();
}

}  // namespace vorx
