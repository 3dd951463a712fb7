// The base class of every node of a scene graph, the node classes as objects, node lists, the
// notifications of node destruction and the state of a deep copy.
//
// Lifetime: a node is referenced by the SFNode and MFNode fields that hold it (its parent fields)
// and by its VRML 1.0 parents, and frees itself inside the call that removes its last reference.
// Only a holder outside the graph (the owner of a root node) deletes a node explicitly. When such a
// holder deletes a graph, nodes that stay referenced only from within cycles of that graph are
// freed with it, each once.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "vorx/base/qorKindOf.h"
#include "vorx/base/qorNonCopyable.h"
#include "vorx/x3d/X3DFields.h"

namespace vorx {

class TX3DNode;
class TSFNode;
class TX3DInterfaceDeclaration;
class TX3DInterfaceDeclarationList;

// The access type of a declared field or event.
enum TX3DAccessType : uint8_t { atInputOnly, atOutputOnly, atInitializeOnly, atInputOutput };

// A set of access types.
class TX3DAccessTypes {
public:
    constexpr TX3DAccessTypes() = default;
    constexpr TX3DAccessTypes(std::initializer_list<TX3DAccessType> types) {
        for (const TX3DAccessType t : types) bits_ = uint8_t(bits_ | (1u << t));
    }
    constexpr bool contains(TX3DAccessType t) const { return (bits_ >> t) & 1u; }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr bool operator==(const TX3DAccessTypes&) const = default;

private:
    uint8_t bits_ = 0;
};
class TMFNode;
class TMFString;
class TTraverseStateStack;
struct TTraversalParentLink;
class TGroupingTraverseHelper;
class TX3DNodeDeepCopyState;

// An index outside a list that does not exist.
class ERangeError : public Exception {
public:
    using Exception::Exception;
};

// ---- node classes --------------------------------------------------------------------------------

// The class of a node as an object: its answers and its virtual constructor.
struct TX3DNodeClassInfo {
    std::string_view className;
    // A node of the class (nullptr for an abstract class).
    TX3DNode* (*create)(const std::string& name, const std::string& baseUrl);
    bool (*isInstance)(const TX3DNode* node);
    // The node type as written in files; empty for the base.
    std::string (*nodeTypeName)();
    // Whether the class serves files of the given major version.
    bool (*forVrmlVersion)(const TX3DVersion& version);
    // Whether the URN names this node type.
    bool (*urnMatching)(std::string_view urn);
    // For a class whose nodes make their fields on first use: a node made by the ordinary
    // constructor, whose fields are the class's fields as made (names, defaults, change sets).
    const TX3DNode* (*fieldsTemplate)() = nullptr;

    // The node is of this class or a descendant.
    bool classOf(const TX3DNode* node) const;
};
using TX3DNodeClass = const TX3DNodeClassInfo*;

// While it lives, the next node made on this thread reserves its field, event and node-field
// lists at the sizes the last node of its class had when made (learned, kept per class): a
// node's constructor then adds its fields without growing the lists step by step.
class TX3DNodeListSizing : private TNonCopyable {
public:
    explicit TX3DNodeListSizing(std::atomic<uint64_t>& learned);
    ~TX3DNodeListSizing();
    // Learns the sizes of the node just made; returns it.
    TX3DNode* made(TX3DNode* node);

private:
    std::atomic<uint64_t>& learned_;
};

// ---- fields made on first use -------------------------------------------------------------------
//
// A scene read from a file sets a few of each node's fields; the others keep their class default.
// Node classes that opt in (X3D_NODE_FIELDS_ON_FIRST_USE) hold such fields in TX3DLazyField
// members and some of their own events in TX3DLazyEvent members. A node made through its class
// object leaves them unmade and makes one, a copy of the class template's field (or the event with
// its handlers), when it is first asked for: through the member, field(i), fieldOrEvent,
// indexOfField and what builds on them. Whatever only reads a default (the writer deciding what to
// write, deep copy) looks at the template's field instead.
//
// Such a node, and the template, keep no list entry for a field or event that a member holds: the
// member is its place. The template records, as its constructors add them, where each field and
// event of the class is (TX3DClassMembers); the node's own lists keep the others (a class's plain
// fields, fields added later), at the indices they would have among all of them. Its node fields
// are the made ones of the class's node fields (listed by the template), then those added later,
// which its own list keeps. A node made by its constructor alone keeps every field, event and node
// field in its lists, as nodes of other classes do.

// While it lives, node is being made with its fields left for first use; fields are copied
// from fieldsTemplate.
class TX3DFieldsOnFirstUseScope : private TNonCopyable {
public:
    TX3DFieldsOnFirstUseScope(const void* node, const TX3DNode* fieldsTemplate);
    ~TX3DFieldsOnFirstUseScope();

private:
    const void* previousNode_;
    const TX3DNode* previousTemplate_;
};

// A node's field or event member whose item may be made on first use. Made, it holds the item's
// name (x3dItemWord: four bytes); unmade, its distance from the node, doubled and plus one.
class TX3DLazyMember : private TNonCopyable {
public:

protected:
    // Unmade when node is being made with its fields left for first use.
    explicit TX3DLazyMember(TX3DNode* node);
    bool unmade() const { return value_ & 1; }
    void hold(void* item) const { value_ = wordOf(item); }
    void* held() const { return x3dItemOfWord(value_); }
    // While unmade.
    int32_t distance() const { return int32_t(value_ >> 1); }
    TX3DNode* node() const;
    // The distance of the member from node.
    int32_t distanceFrom(const TX3DNode* node) const {
        return int32_t(reinterpret_cast<const char*>(this) - reinterpret_cast<const char*>(node));
    }

private:
    friend class TX3DItemPlace;
    // EInternalError for an item outside the item memory.
    static TX3DItemWord wordOf(void* item);

    // The node reads this word in its place: the item's name, or odd while unmade. The node also
    // reads it in its own destructor, after the members' (which do nothing) have run.
    mutable TX3DItemWord value_;
};

// Where a node keeps a field or event: a member's word or an entry of the node's own list.
class TX3DItemPlace {
public:
    TX3DItemPlace(void* at, bool member) : at_(at), member_(member) {}
    // The item; nullptr while it is unmade.
    void* ifMade() const {
        if (!member_) {
            const uintptr_t entry = *static_cast<const uintptr_t*>(at_);
            return entry & 1 ? nullptr : reinterpret_cast<void*>(entry);
        }
        const TX3DItemWord word = *static_cast<const TX3DItemWord*>(at_);
        return word & 1 ? nullptr : x3dItemOfWord(word);
    }
    void set(void* item) const {
        if (member_)
            *static_cast<TX3DItemWord*>(at_) = TX3DLazyMember::wordOf(item);
        else
            *static_cast<uintptr_t*>(at_) = reinterpret_cast<uintptr_t>(item);
    }
    // The item is gone: the place reads as unmade.
    void clear() const {
        if (member_)
            *static_cast<TX3DItemWord*>(at_) = 1;
        else
            *static_cast<uintptr_t*>(at_) = 1;
    }

private:
    void* at_;
    bool member_;
};

class TX3DLazyFieldBase : public TX3DLazyMember {
public:
    // nullptr while the node has not made the field: it then holds its class default.
    TX3DField* ifMade() const { return unmade() ? nullptr : static_cast<TX3DField*>(held()); }
    // The field, or while it is unmade the class template's field (for reading its default,
    // name and kind without making it).
    const TX3DField* madeOrDefault() const;

protected:
    explicit TX3DLazyFieldBase(TX3DNode* node) : TX3DLazyMember(node) {}
    // The field that make() has just added to node stays in this member.
    void addedItself(TX3DNode* node);
    TX3DField* field() const { return unmade() ? made() : static_cast<TX3DField*>(held()); }

private:
    friend class TX3DNode;
    TX3DField* made() const;
};

// Tells a TX3DLazyField constructor that its make() adds the field to the node.
struct TX3DAddsItself {};
inline constexpr TX3DAddsItself x3dAddsItself;

template <class T>
class TX3DLazyField : public TX3DLazyFieldBase {
public:
    // make() is the field as the constructor would make it; the node's constructor adds the
    // member with addField, in the field order, after which it may be used.
    template <class Make>
    TX3DLazyField(TX3DNode* node, Make make) : TX3DLazyFieldBase(node) {
        if (!unmade()) hold(make());
    }
    // make() makes the field and adds it to the node.
    template <class Make>
    TX3DLazyField(TX3DNode* node, TX3DAddsItself, Make make) : TX3DLazyFieldBase(node) {
        if (unmade()) return;
        hold(make());
        addedItself(node);
    }
    T* get() const { return static_cast<T*>(field()); }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }
    T* ifMade() const { return static_cast<T*>(TX3DLazyFieldBase::ifMade()); }
};

// Makes a node's event with its handlers; a function without state, kept by the class template.
using TX3DEventMaker = TX3DEvent* (*)(TX3DNode* node);

class TX3DLazyEventBase : public TX3DLazyMember {
public:
    // nullptr while the node has not made the event.
    TX3DEvent* ifMade() const { return unmade() ? nullptr : static_cast<TX3DEvent*>(held()); }

protected:
    // Made, the event goes to the node at once; unmade, the member stays its place.
    TX3DLazyEventBase(TX3DNode* node, TX3DEventMaker make);
    TX3DEvent* event() const { return unmade() ? made() : static_cast<TX3DEvent*>(held()); }

private:
    friend class TX3DNode;
    TX3DEvent* made() const;
};

// A node's own event member (not the events of an exposed field) that may be made on first use.
template <class E>
class TX3DLazyEvent : public TX3DLazyEventBase {
public:
    // The constructor adds the event to the node in the event order.
    TX3DLazyEvent(TX3DNode* node, TX3DEventMaker make) : TX3DLazyEventBase(node, make) {}
    E* get() const { return static_cast<E*>(event()); }
    operator E*() const { return get(); }
    E* operator->() const { return get(); }
};

struct TX3DClassMembers;
struct TX3DNameIndex;

// A node's lists in one block: its own fields, its own events, then the node fields that its class
// does not list (TX3DClassMembers): the SFNode fields, sfNodeFields of them, then the MFNode
// fields. A block without room is shared: the one of nodes whose lists are empty.
struct TX3DNodeLists {
    // Where the node's class keeps its fields and events.
    TX3DClassMembers* members;
    int32_t fields;
    int32_t fieldsRoom;
    int32_t events;
    int32_t eventsRoom;
    int32_t nodeFields;
    int32_t nodeFieldsRoom;
    int32_t sfNodeFields;

    uintptr_t* ownFields() { return reinterpret_cast<uintptr_t*>(this + 1); }
    uintptr_t* ownEvents() { return ownFields() + fieldsRoom; }
    void** nodeFieldItems() { return reinterpret_cast<void**>(ownEvents() + eventsRoom); }
    bool shared() const { return fieldsRoom + eventsRoom + nodeFieldsRoom == 0; }
};

// Where the fields (or events) of a class are, by index: for each one the class's constructors
// add, the distance of the member that holds it from the node, or -1 - its place in the node's
// own list. The indices after these are the node's own items after the class's.
struct TX3DMemberPlaces {
    std::vector<int32_t> entries;
    // How many of the entries are members.
    int32_t members = 0;
};

// Of a class whose nodes keep fields in members: recorded by the class template as it is made and
// kept with it. Of every other node: no entries, so that all its items are in its lists.
struct TX3DClassMembers : TNonCopyable {
    explicit TX3DClassMembers(const TX3DNode* fieldsTemplate)
        : fieldsTemplate(fieldsTemplate), none{this, 0, 0, 0, 0, 0, 0, 0} {}

    // nullptr for the nodes of classes that keep everything in their lists.
    const TX3DNode* fieldsTemplate;
    TX3DMemberPlaces fields;
    TX3DMemberPlaces events;
    // The indices of the class's SFNode fields, and of its MFNode fields, in the order of adding.
    std::vector<int32_t> sfNodeFields;
    std::vector<int32_t> mfNodeFields;
    // The lists of a node of the class that has nothing in them.
    TX3DNodeLists none;
    // For the writer, by field index: when the member field's template value is its default (an
    // unmade field is then not written), the member's distance from the node; unmadeWrittenAlways
    // when it is not, unmadeWrittenNoMember when the field is no member. Made on first use
    // (TX3DNode::unmadeFieldsWritten) and kept.
    static constexpr int32_t unmadeWrittenNoMember = -1, unmadeWrittenAlways = -2;
    mutable std::atomic<const int32_t*> unmadeWritten{nullptr};
    // The first index of each name (and alternative name) among the template's fields, and among
    // its events. Made on first use (TX3DNode::indexOfName) and kept.
    mutable std::atomic<const TX3DNameIndex*> fieldNames{nullptr};
    mutable std::atomic<const TX3DNameIndex*> eventNames{nullptr};
};

// In a node class body: nodes of the class (and its descendants) made through their class
// object leave their TX3DLazyField members unmade until first use.
#define X3D_NODE_FIELDS_ON_FIRST_USE static constexpr bool classFieldsOnFirstUse = true;

// While it lives, node is being made as its class's template.
class TX3DFieldsTemplateScope : private TNonCopyable {
public:
    explicit TX3DFieldsTemplateScope(const void* node);
    ~TX3DFieldsTemplateScope();

private:
    const void* previous_;
};

// A node of class N made while a Scope (made from the node's memory and scopeArguments) lives.
template <class N, class Scope, class... ScopeArguments>
N* newNodeInScope(const std::string& name, const std::string& baseUrl, ScopeArguments... scopeArguments) {
    void* memory = N::operator new(sizeof(N));
    try {
        Scope scope(memory, scopeArguments...);
        return ::new (memory) N(name, baseUrl);
    } catch (...) {
        N::operator delete(memory, sizeof(N));
        throw;
    }
}

// The template node of class N, kept for good.
template <class N>
const TX3DNode* fieldsTemplateOf() {
    static const TX3DNode* const made = newNodeInScope<N, TX3DFieldsTemplateScope>("", "");
    return made;
}

// A node of class N with its TX3DLazyField members unmade.
template <class N>
N* newNodeWithFieldsOnFirstUse(const std::string& name, const std::string& baseUrl, const TX3DNode* fieldsTemplate) {
    return newNodeInScope<N, TX3DFieldsOnFirstUseScope>(name, baseUrl, fieldsTemplate);
}

template <class N>
constexpr auto fieldsTemplateFunction() -> const TX3DNode* (*)() {
    if constexpr (!std::is_abstract_v<N> && std::is_constructible_v<N, const std::string&, const std::string&> &&
                  requires { N::classFieldsOnFirstUse; })
        return &fieldsTemplateOf<N>;
    else
        return nullptr;
}

// The class object of N, made from N's static answers (classNodeTypeName, classForVrmlVersion,
// classUrnMatching, which descendants hide to answer their own).
template <class N>
TX3DNodeClass nodeClassOf() {
    static const TX3DNodeClassInfo info{
        N::staticClassName,
        [](const std::string& name, const std::string& baseUrl) -> TX3DNode* {
            if constexpr (std::is_abstract_v<N> ||
                          !std::is_constructible_v<N, const std::string&, const std::string&>) {
                return nullptr;
            } else if constexpr (requires { N::classFieldsOnFirstUse; }) {
                const TX3DNode* fieldsTemplate = fieldsTemplateOf<N>();
                static std::atomic<uint64_t> listSizes{0};
                TX3DNodeListSizing sizing(listSizes);
                return sizing.made(newNodeWithFieldsOnFirstUse<N>(name, baseUrl, fieldsTemplate));
            } else {
                static std::atomic<uint64_t> listSizes{0};
                TX3DNodeListSizing sizing(listSizes);
                return sizing.made(new N(name, baseUrl));
            }
        },
        [](const TX3DNode* node) { return isKindOf<N>(node); },
        &N::classNodeTypeName,
        &N::classForVrmlVersion,
        &N::classUrnMatching,
        fieldsTemplateFunction<N>()};
    return &info;
}

// Inside the class body of every node class.
#define X3D_NODE_CLASS(N) \
public: \
    static constexpr std::string_view staticClassName = #N; \
    TX3DNodeClass nodeClass() const override { return nodeClassOf<N>(); }
// The same, with the constructor the class object makes the nodes of N with.
#define X3D_NODE_CLASS_AND_CONSTRUCTOR(N) \
    X3D_NODE_CLASS(N) \
    N(const std::string& name, const std::string& baseUrl);

// A list of node classes. Lists are shared: every field of a node class accepts the same classes,
// so equal lists are one list kept for the life of the program.
class TX3DNodeClassList {
public:
    TX3DNodeClassList() = default;
    // The list whose classes are the shared ones another list holds.
    explicit TX3DNodeClassList(const std::vector<TX3DNodeClass>* shared) : classes_(shared) {}
    const std::vector<TX3DNodeClass>* shared() const { return classes_; }
    void assignArray(std::initializer_list<TX3DNodeClass> classes);
    int32_t count() const { return classes_ ? static_cast<int32_t>(classes_->size()) : 0; }
    TX3DNodeClass items(int32_t i) const { return (*classes_)[size_t(i)]; }
    // The index of the first class of which the node is an instance, -1 when none.
    int32_t indexOfAnyAncestor(const TX3DNode* node) const;

private:
    const std::vector<TX3DNodeClass>* classes_ = nullptr;
};

// A node interface: a marker class that node classes implement (for example, children of
// grouping nodes); the fields of nodes use it to say which nodes they accept.
struct TX3DInterfaceInfo {
    std::string_view name;
    bool (*implementedBy)(const TX3DNode* node);
};
using TX3DInterfaceId = const TX3DInterfaceInfo*;

template <class I>
TX3DInterfaceId interfaceIdOf() {
    static const TX3DInterfaceInfo info{I::interfaceName,
                                        [](const TX3DNode* node) { return isKindOf<I>(node); }};
    return &info;
}

// Implemented by every node.
class IX3DNode {
public:
    static constexpr std::string_view interfaceName = "IX3DNode";
    virtual ~IX3DNode() = default;
};

// How a node takes a change of the transformation above it (the scene sorts nodes by it).
enum TNodeTransformationChange : uint8_t {
    ntcNone,
    ntcSwitch,
    ntcLOD,
    ntcTransform,
    ntcGeometry,
    ntcBackground,
    ntcFog,
    ntcViewpoint,
    ntcLight,
    ntcProximitySensor,
    ntcVisibilitySensor
};

// ---- node lists ----------------------------------------------------------------------------------

// Nodes that the list does not own; entries may be empty.
class TX3DNodeList : public TqorObjectList<TX3DNode> {
public:
    TX3DNodeList() : TqorObjectList<TX3DNode>(false) {}
    TX3DNode* first() const { return count() ? items(0) : nullptr; }
    // The first node whose name equals name exactly; nullptr for an empty name.
    TX3DNode* findName(std::string_view name) const;
    void addIfNew(TX3DNode* node) {
        if (indexOf(node) < 0) add(node);
    }
    // The same nodes in the same order.
    bool equals(const TX3DNodeList& other) const;
    // Frees every node of the list that nothing references, then the list.
    static void freeUnusedAndNil(std::unique_ptr<TX3DNodeList>& list);
};

// A handler told when a node is destroyed; compared by code and object.
struct TNodeDestructionNotification {
    void (*code)(void* self, TX3DNode* node) = nullptr;
    void* self = nullptr;

    void operator()(TX3DNode* node) const { code(self, node); }
    friend bool operator==(const TNodeDestructionNotification&, const TNodeDestructionNotification&) = default;
};

template <auto Method, class C>
TNodeDestructionNotification nodeDestructionNotification(C* object) {
    return {[](void* self, TX3DNode* node) { (static_cast<C*>(self)->*Method)(node); }, object};
}

class TNodeDestructionNotificationList : public TGenericStructList<TNodeDestructionNotification> {
public:
    void remove(const TNodeDestructionNotification& handler);
    // Calls every handler with the node, in list order.
    void executeAll(TX3DNode* node);
};

// The handlers told about every node destroyed (made with the node system's globals).
TNodeDestructionNotificationList& anyNodeDestructionNotifications();
// The same, nullptr while the globals do not exist.
TNodeDestructionNotificationList* anyNodeDestructionNotificationsIfAny();

// ---- walks ---------------------------------------------------------------------------------------

// Called with a parent and one of its children; a non-null answer stops the enumeration.
using TEnumerateChildrenFunction = std::function<void*(TX3DNode* parent, TX3DNode* child)>;
// Called for every node reached.
using TX3DNodeProc = std::function<void(TX3DNode* node)>;
// A non-null answer ends the search with that node.
using TNodeSearchFunction = std::function<TX3DNode*(TX3DNode* node)>;
// May replace the child it is given.
using TEnumerateReplaceNodesFunction = std::function<void(TX3DNode* parent, TX3DNode*& child)>;
// Called for each node of the class reached by a traversal; may clear traverseIntoChildren; a
// non-null answer stops the traversal with that value.
using TTraversingFunction = std::function<void*(TX3DNode* node, TTraverseStateStack& stateStack,
                                                TTraversalParentLink* parentLink, bool& traverseIntoChildren)>;

// ---- the node base class -------------------------------------------------------------------------

// The base URL of a node. Every node read from one file has the same, so the text is shared,
// counted, and goes with the last node (or copy) that holds it.
class TX3DBaseUrl {
public:
    TX3DBaseUrl(const std::string& url);
    TX3DBaseUrl(const TX3DBaseUrl& other) noexcept : text_(other.text_) { ++text_->refs; }
    TX3DBaseUrl& operator=(const TX3DBaseUrl& other) noexcept;
    TX3DBaseUrl& operator=(const std::string& url) { return *this = TX3DBaseUrl(url); }
    ~TX3DBaseUrl() { release(); }

    const std::string& str() const { return text_->text; }
    operator const std::string&() const { return text_->text; }
    operator std::string_view() const { return text_->text; }
    bool empty() const { return text_->text.empty(); }
    const char* c_str() const { return text_->text.c_str(); }
    size_t find(char c, size_t from = 0) const { return text_->text.find(c, from); }
    friend bool operator==(const TX3DBaseUrl& a, std::string_view b) { return a.str() == b; }

    struct Text {
        std::atomic<int32_t> refs;
        std::string text;
    };
    // Lets go of one reference (nullptr is allowed).
    static void release(Text* text) noexcept;

private:
    void release() noexcept { release(text_); }

    Text* text_;
};

// A text that is one of a small vocabulary (the names of fields), kept once for the program.
class TX3DSharedName {
public:
    TX3DSharedName() : text_(emptyText()) {}
    TX3DSharedName(std::string_view text) : text_(internX3DName(text)) {}
    TX3DSharedName& operator=(std::string_view text) {
        text_ = internX3DName(text);
        return *this;
    }
    TX3DSharedName& operator=(const char* text) { return *this = std::string_view(text); }

    const std::string& str() const { return *text_; }
    operator const std::string&() const { return *text_; }
    operator std::string_view() const { return *text_; }
    bool empty() const { return text_->empty(); }
    void clear() { *this = std::string_view(); }
    friend bool operator==(const TX3DSharedName& a, std::string_view b) { return *a.text_ == b; }

private:
    static const std::string* emptyText() {
        static const std::string* const empty = internX3DName({});
        return empty;
    }

    const std::string* text_;
};

// The name of a node (its DEF name). Most nodes have none and the others a short one, so the
// name is one pointer: null for none, else to a counted text that the copies of the name share
// (the DEF name lists, a node's copies). A text is never changed: assigning makes another.
class TX3DNodeName {
public:
    TX3DNodeName() noexcept = default;
    explicit TX3DNodeName(std::string_view text) : text_(make(text)) {}
    TX3DNodeName(const TX3DNodeName& other) noexcept : text_(other.text_) { retain(text_); }
    TX3DNodeName(TX3DNodeName&& other) noexcept : text_(other.text_) { other.text_ = nullptr; }
    TX3DNodeName& operator=(const TX3DNodeName& other) noexcept {
        retain(other.text_);
        release(text_);
        text_ = other.text_;
        return *this;
    }
    TX3DNodeName& operator=(TX3DNodeName&& other) noexcept {
        if (this != &other) {
            release(text_);
            text_ = other.text_;
            other.text_ = nullptr;
        }
        return *this;
    }
    TX3DNodeName& operator=(std::string_view text) { return *this = TX3DNodeName(text); }
    TX3DNodeName& operator=(const std::string& text) { return *this = TX3DNodeName(text); }
    TX3DNodeName& operator=(const char* text) { return *this = TX3DNodeName(text); }
    ~TX3DNodeName() { release(text_); }

    const std::string& str() const { return text_ ? text_->text : emptyText; }
    operator const std::string&() const { return str(); }
    operator std::string_view() const { return str(); }
    bool empty() const { return !text_; }
    // Asks for the text's memory ahead of its use.
    void prefetch() const {
        if (text_) __builtin_prefetch(text_);
    }
    size_t size() const { return str().size(); }
    const char* c_str() const { return str().c_str(); }
    void clear() noexcept {
        release(text_);
        text_ = nullptr;
    }
    friend bool operator==(const TX3DNodeName& a, const TX3DNodeName& b) {
        return a.text_ == b.text_ || a.str() == b.str();
    }
    friend bool operator==(const TX3DNodeName& a, std::string_view b) { return a.str() == b; }
    friend std::string operator+(std::string_view a, const TX3DNodeName& b) { return std::string(a) + b.str(); }
    friend std::string operator+(const TX3DNodeName& a, std::string_view b) { return a.str() + std::string(b); }

private:
    struct Text {
        std::atomic<int32_t> refs;
        std::string text;
    };
    // nullptr for an empty text.
    static Text* make(std::string_view text);
    static void retain(Text* text) noexcept {
        if (text) text->refs.fetch_add(1, std::memory_order_relaxed);
    }
    static void release(Text* text) noexcept {
        if (text && text->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) destroy(text);
    }
    static void destroy(Text* text) noexcept;
    static inline const std::string emptyText{};

    Text* text_ = nullptr;
};

class TX3DInterfaceDeclarationList;

// What few nodes have (VRML 1.0 children or parents, items declared inside, destruction handlers,
// declared fields, a prototype instance's expansion, a CDATA field): apart from the node, made when
// first needed.
struct TX3DNodeRare {
    TX3DNodeRare();
    ~TX3DNodeRare();

    TX3DNodeList vrml1Children;
    TX3DNodeList vrml1Parents;
    std::unique_ptr<TX3DFileItemList> prototypes;
    std::unique_ptr<TX3DFileItemList> routes;
    std::unique_ptr<TX3DFileItemList> imports;
    std::unique_ptr<TX3DFileItemList> exports;
    std::unique_ptr<TNodeDestructionNotificationList> destructionNotifications;
    std::unique_ptr<TX3DInterfaceDeclarationList> interfaceDeclarations;
    // The parent fields after the first.
    std::vector<TX3DField*> moreParentFields;
    // Of a class template: what makes each of its own events, by index (null for others).
    std::vector<TX3DEventMaker> eventMakers;
    // Of a prototype instance's expansion (see TX3DNode::prototypeInstance), owned.
    TX3DNode* prototypeInstanceSourceNode = nullptr;
    TX3DNode* prototypeInstanceHelpers = nullptr;
    TMFString* cdataField = nullptr;
};

class TX3DNode : public TX3DFileItem, public IX3DNode, private TNonCopyable {
public:
    static constexpr std::string_view staticClassName = "TX3DNode";
    // Node classes create their fields and events in their constructors, in a fixed order, and
    // set defaultContainerField and the VRML 1.0 flags there.
    TX3DNode(const std::string& name, const std::string& baseUrl);
    // Notifies the destruction, lets go of the VRML 1.0 children and of every field (freeing the
    // nodes that nothing else references).
    ~TX3DNode() override;

    // ---- class answers (static, hidden by the node classes)
    static std::string classNodeTypeName() { return {}; }
    static bool classForVrmlVersion(const TX3DVersion&) { return true; }
    static bool classUrnMatching(std::string_view) { return false; }
    virtual TX3DNodeClass nodeClass() const { return nodeClassOf<TX3DNode>(); }
    std::string_view className() const override { return nodeClass()->className; }
    std::string nodeTypeName() const { return nodeClass()->nodeTypeName(); }
    // The type name written in files; the class's unless the node has its own (unknown nodes,
    // prototype instances).
    virtual std::string typeName() const { return nodeTypeName(); }
    // Whether the VRML 1.0 children are written with the node.
    virtual bool saveVrml1Children() const { return true; }
    // How the scene core treats the node; 0 in the base.
    virtual int32_t sceneNodeKind() const { return 0; }
    virtual TNodeTransformationChange transformationChange() const { return ntcNone; }

    // ---- identity
    TX3DNodeName name;
    TX3DBaseUrl baseUrl;
    // typeName, and "(" name ")" when the node has a name.
    std::string niceName() const;
    // url resolved against baseUrl (a leading "//" removed first).
    std::string pathFromBaseUrl(std::string_view relativeUrl) const;

    // ---- fields and events (the node owns those without an interface declaration)
    void addField(TX3DField* field);
    // Adds the member's field; while the field is unmade the member keeps its place.
    void addField(TX3DLazyFieldBase& field);
    int32_t fieldsCount() const { return lists_->fields + lists_->members->fields.members; }
    // Makes the field when the node has not made it yet.
    TX3DField* field(int32_t index) const {
        void* made = fieldPlace(index).ifMade();
        return made ? static_cast<TX3DField*>(made) : makeField(index);
    }
    // nullptr for a field the node has not made: it holds its class default.
    TX3DField* fieldIfMade(int32_t index) const { return static_cast<TX3DField*>(fieldPlace(index).ifMade()); }
    // Asks for the memory of the fields made, all at once, ahead of their use.
    void prefetchMadeFields() const {
        const int32_t fields = fieldsCount();
        for (int32_t i = 0; i < fields; ++i)
            if (const char* f = static_cast<const char*>(fieldPlace(i).ifMade())) {
                __builtin_prefetch(f);
                __builtin_prefetch(f + 64);
            }
    }
    // The field, or while it is unmade the class template's field, whose value is the default:
    // for reading without making it.
    const TX3DField* fieldOrDefault(int32_t index) const;
    int32_t indexOfField(std::string_view name) const;
    void addEvent(TX3DEvent* event);
    int32_t eventsCount() const { return lists_->events + lists_->members->events.members; }
    // Makes the event when the node has not made it yet.
    TX3DEvent* event(int32_t index) const {
        void* made = eventPlace(index).ifMade();
        return made ? static_cast<TX3DEvent*>(made) : makeEvent(index);
    }
    // nullptr for an event the node has not made (it has no handlers beyond its class's).
    TX3DEvent* eventIfMade(int32_t index) const { return static_cast<TX3DEvent*>(eventPlace(index).ifMade()); }
    int32_t indexOfEvent(std::string_view name) const;
    // The field of that name, else the exposed event it denotes ("set_x", "x_changed"), else the
    // node's own event; nullptr when none.
    TX3DFieldOrEvent* fieldOrEvent(std::string_view name) const;
    // The exposed event the name denotes, else the node's own event.
    TX3DEvent* anyEvent(std::string_view name) const;
    // The SFNode and the MFNode fields the node has made, each in the order of adding.
    int32_t sfNodeFieldsCount() const;
    TSFNode* sfNodeField(int32_t i) const;
    int32_t mfNodeFieldsCount() const;
    TMFNode* mfNodeField(int32_t i) const;
    // All of them in one walk: a caller that goes through them all by index walks them again for
    // each one.
    std::vector<TSFNode*> sfNodeFields() const;
    std::vector<TMFNode*> mfNodeFields() const;

    // ---- fields and events that the node declares itself (scripts, shaders)
    // The access types such declarations may have; empty for ordinary nodes.
    TX3DAccessTypes hasInterfaceDeclarations() const { return hasInterfaceDeclarations_; }
    // The declaration list exists exactly while the set is not empty.
    void setHasInterfaceDeclarations(TX3DAccessTypes types);
    // nullptr while the node declares nothing.
    TX3DInterfaceDeclarationList* interfaceDeclarations() const {
        return rare_ ? rare_->interfaceDeclarations.get() : nullptr;
    }
    // Declares item (which the declaration then owns) in this node and adds it to the node.
    void addInterfaceDeclarationFor(TX3DFieldOrEvent* item);
    virtual void addDeclaredFieldOrEvent(TX3DInterfaceDeclaration* declaration);

    // ---- items declared inside the node (prototypes, routes, imports, exports), owned
    void addPrototype(TX3DFileItem* item) { addItem(rare().prototypes, item); }
    int32_t prototypesCount() const { return countOf(&TX3DNodeRare::prototypes); }
    TX3DFileItem* prototype(int32_t index) const { return itemOf(&TX3DNodeRare::prototypes, index, "Prototypes"); }
    void addRoute(TX3DFileItem* item) { addItem(rare().routes, item); }
    int32_t routesCount() const { return countOf(&TX3DNodeRare::routes); }
    TX3DFileItem* route(int32_t index) const { return itemOf(&TX3DNodeRare::routes, index, "Routes"); }
    void addImport(TX3DFileItem* item) { addItem(rare().imports, item); }
    int32_t importsCount() const { return countOf(&TX3DNodeRare::imports); }
    TX3DFileItem* import(int32_t index) const { return itemOf(&TX3DNodeRare::imports, index, "Imports"); }
    void addExport(TX3DFileItem* item) { addItem(rare().exports, item); }
    int32_t exportsCount() const { return countOf(&TX3DNodeRare::exports); }
    TX3DFileItem* exportItem(int32_t index) const { return itemOf(&TX3DNodeRare::exports, index, "Exports"); }

    // ---- VRML 1.0 children (vrml1ChildrenAllowed and vrml1ChildrenParsingAllowed are with the
    // flags at the end)
    int32_t vrml1ChildrenCount() const { return rare_ ? rare_->vrml1Children.count() : 0; }
    TX3DNode* vrml1Child(int32_t index) const { return vrml1Children().items(index); }
    int32_t vrml1ParentsCount() const { return rare_ ? rare_->vrml1Parents.count() : 0; }
    // ECheckFailed "<type> don't allow childnode <child type>" when children are not allowed.
    void vrml1ChildInsert(int32_t index, TX3DNode* child);
    void vrml1ChildAdd(TX3DNode* child) { vrml1ChildInsert(vrml1ChildrenCount(), child); }
    // The child loses this parent and is freed when unused.
    void vrml1ChildRemove(int32_t index);
    void vrml1ChildReplace(int32_t index, TX3DNode* child);
    void vrml1ChildrenRemoveAll();

    // ---- references and lifetime
    int32_t parentFieldsCount() const {
        return firstParentField_ ? 1 + (rare_ ? int32_t(rare_->moreParentFields.size()) : 0) : 0;
    }
    // EListError outside the list.
    TX3DField* parentField(int32_t index) const;
    void addParentField(TX3DField* field);
    // Removes one occurrence (ECheckFailed "ParentField missing" when there is none), then frees
    // the node when unused.
    void removeParentField(TX3DField* field);
    // Frees the node when it has neither VRML 1.0 parents nor parent fields.
    void freeIfUnused();
    void addDestructionNotification(const TNodeDestructionNotification& handler);
    void removeDestructionNotification(const TNodeDestructionNotification& handler);

    // ---- prototype instances
    // A node made by expanding a prototype instance (prototypeInstance, with the flags at the
    // end) owns the source instance node and the helper node.
    TX3DNode* prototypeInstanceSourceNode() const { return rare_ ? rare_->prototypeInstanceSourceNode : nullptr; }
    void setPrototypeInstanceSourceNode(TX3DNode* node) {
        if (node || rare_) rare().prototypeInstanceSourceNode = node;
    }
    TX3DNode* prototypeInstanceHelpers() const { return rare_ ? rare_->prototypeInstanceHelpers : nullptr; }
    void setPrototypeInstanceHelpers(TX3DNode* node) {
        if (node || rare_) rare().prototypeInstanceHelpers = node;
    }

    // ---- reading and the scene
    // The field of a parent into which this node goes as an XML child element without a
    // containerField attribute.
    TX3DSharedName defaultContainerField;
    TAbstractX3DScene* scene = nullptr;
    // The field that receives the CDATA of the node's XML element (nullptr for none).
    TMFString* cdataField() const { return rare_ ? rare_->cdataField : nullptr; }
    void setCdataField(TMFString* field) {
        if (field || rare_) rare().cdataField = field;
    }
    // Attached and freed by the scene core, which gives one to most nodes of a scene: kept in the
    // node, not with the rare parts.
    TObject* sceneData() const { return sceneData_; }
    void setSceneData(TObject* data) { sceneData_ = data; }

    // ---- enumeration and search. A node reached twice (shared, or in a cycle) is visited once.
    // Calls the handler for every direct child: VRML 1.0 children, values of the SFNode fields
    // (not weak links), items of the MFNode fields, then the prototype source and helpers.
    void* directEnumerateAll(const TEnumerateChildrenFunction& handler);
    // The children a walk of the active graph sees; the base gives the VRML 1.0 children.
    virtual void* directEnumerateActive(const TEnumerateChildrenFunction& handler);
    void* directEnumerate(const TEnumerateChildrenFunction& handler, bool onlyActive) {
        return onlyActive ? directEnumerateActive(handler) : directEnumerateAll(handler);
    }
    // This node and every node below, depth first.
    void enumerateNodes(const TX3DNodeProc& handler, bool onlyActive);
    void enumerateNodes(TX3DNodeClass nodeClass, const TX3DNodeProc& handler, bool onlyActive);
    TX3DNode* searchNodes(const TNodeSearchFunction& search, bool onlyActive);
    TX3DNode* findNode(TX3DNodeClass nodeClass, bool onlyActive);
    TX3DNode* findNode(TX3DNodeClass nodeClass, std::string_view nodeName, bool onlyActive);
    bool isNodePresent(const TX3DNode* node, bool onlyActive);
    // Lets the function replace each child in the subgraph; the number of replacements.
    int32_t enumerateReplaceChildren(const TEnumerateReplaceNodesFunction& replace);

    // ---- copying
    // A copy of the graph below this node in which shared nodes stay shared.
    TX3DNode* deepCopy();
    virtual TX3DNode* deepCopyCore(TX3DNodeDeepCopyState& state);
    // A node of the same class with the same name and base URL.
    virtual TX3DNode* deepCopyCreate(TX3DNodeDeepCopyState& state);

    // ---- traversal (x3dTraverse.cpp)
    virtual void* directEnumerateActiveForTraverse(const TEnumerateChildrenFunction& handler,
                                                   TTraverseStateStack& stateStack) {
        (void)stateStack;
        return directEnumerateActive(handler);
    }
    virtual void beforeTraverse(TTraverseStateStack& stateStack);
    // What a grouping node gathers of this child into the state its children see (group
    // lights, clip planes and the like); nothing in the base.
    virtual void addToGroupingState(TGroupingTraverseHelper&) {}
    virtual void middleTraverse(TTraverseStateStack&) {}
    virtual void afterTraverse(TTraverseStateStack& stateStack);
    // Traverses the graph on the global state stack; the callback's stop value.
    void* traverse(TX3DNodeClass nodeClass, const TTraversingFunction& callback);
    void* traverseWithStack(TTraverseStateStack& stateStack, TX3DNodeClass nodeClass, TTraversalParentLink* parentLink,
                            const TTraversingFunction& callback);
    void* traverseChildrenWithStack(TTraverseStateStack& stateStack, TX3DNodeClass nodeClass,
                                    TTraversalParentLink* parentLink, const TTraversingFunction& callback);

    // ---- reading and writing (x3dNodesIO.cpp)
    void saveToStream(TX3DWriter& writer) override;
    // Writes the node as the value of the named field (DEF and USE through the writer's names).
    void saveToStreamAs(TX3DWriter& writer, const std::string& containerField);
    // Reads a classic node body between braces.
    virtual void parse(TX3DLexer& lexer, TX3DReader& reader);
    // Reads one item of a classic node body; false when it is not one the node knows.
    virtual bool parseNodeBodyElement(TX3DLexer& lexer, TX3DReader& reader, int32_t position);
    // Reads the attributes, child elements and CDATA of the node's XML element.
    void parseXML(const TDOMElement* element, TX3DReader& reader);
    virtual void afterParse(TX3DReader&) {}
    // Gives back the room the node's lists reserved beyond their entries (once a node is read).
    void shrinkLists();

protected:
    // While true the node is being destroyed: removing references to it frees nothing.
    bool destroying() const { return destroying_; }

private:
    friend class TSFNode;
    friend class TMFNode;
    friend class TX3DLazyFieldBase;
    friend class TX3DLazyEventBase;
    friend class TX3DNodeListSizing;
    friend void collectGarbageCycles();
    // The word that holds field (or event) index: a member's or an entry of the node's own list.
    static TX3DItemPlace place(const TX3DNode* node, const TX3DMemberPlaces& places, uintptr_t* own,
                               int32_t ownCount, int32_t index) {
        int32_t k;
        if (uint32_t(index) < uint32_t(places.entries.size())) {
            const int32_t entry = places.entries[size_t(index)];
            if (entry >= 0)
                return {const_cast<char*>(reinterpret_cast<const char*>(node)) + entry, true};
            k = -1 - entry;
        } else {
            k = index - places.members;
        }
        if (uint32_t(k) >= uint32_t(ownCount)) outOfRange(index);
        return {own + k, false};
    }
    TX3DItemPlace fieldPlace(int32_t index) const {
        return place(this, lists_->members->fields, lists_->ownFields(), lists_->fields, index);
    }
    TX3DItemPlace eventPlace(int32_t index) const {
        return place(this, lists_->members->events, lists_->ownEvents(), lists_->events, index);
    }
    // EListError for an index outside the list.
    [[noreturn]] static void outOfRange(int32_t index);
    TX3DField* makeField(int32_t index) const;
    TX3DEvent* makeEvent(int32_t index) const;
    // TX3DClassMembers::unmadeWritten of the node's class, made when asked first; as many entries
    // as the class has fields in members or lists.
    const int32_t* unmadeFieldsWritten() const;
    // Calls visit with each SFNode (or MFNode) field the node has made, in the order of adding,
    // until it answers non-null; that answer.
    template <class NodeField, class Visit>
    void* forEachNodeField(Visit visit) const;
    // How many SFNode (or MFNode) fields the node has, the one of index i (nullptr past the last),
    // and all of them, as forEachNodeField meets them.
    template <class NodeField>
    int32_t nodeFieldsCount() const;
    template <class NodeField>
    NodeField* nodeFieldAt(int32_t i) const;
    template <class NodeField>
    std::vector<NodeField*> nodeFieldsOfKind() const;
    // Calls f for each strong reference of node: VRML 1.0 children, values and defaults of SFNode
    // fields that are not weak, items and default items of MFNode fields. Each occurrence counts.
    static void forEachReference(const TX3DNode* node, const std::function<void(TX3DNode*)>& f);
    void addEvent(TX3DLazyEventBase& event, TX3DEventMaker make);
    // Of the class template being made: the field just added stays in the member.
    void keepInMember(TX3DLazyFieldBase& field);
    // The index of the field or event that the member at distance holds.
    int32_t indexOfMember(const TX3DMemberPlaces& places, int32_t distance) const;
    // The template whose fields this node copies; EInternalError when it has none.
    const TX3DNode* fieldsTemplate() const;
    int32_t indexOfExposedEvent(std::string_view name, TX3DEvent*& event) const;
    // Gives the lists this room (at least their counts); no room is the shared block.
    void resizeLists(int32_t fieldsRoom, int32_t eventsRoom, int32_t nodeFieldsRoom) const;
    // Gives back a block that is not the shared one.
    static void freeLists(TX3DNodeLists* lists) noexcept;
    // The index of the field (or event, by place) of that name; -1 when none.
    template <bool events>
    int32_t indexOfName(int32_t count, std::string_view name) const;
    // The names of the template's fields or events, made when first asked for.
    template <bool events>
    const TX3DNameIndex& classNames() const;
    void insertNodeField(int32_t at, void* field) const;
    // Removes one entry of field from parentFields without freeing the node.
    void removeParentFieldQuietly(TX3DField* field);
    // Removes one entry of field from parentFields; false when there is none.
    bool dropParentField(TX3DField* field);

    using TRareList = std::unique_ptr<TX3DFileItemList> TX3DNodeRare::*;
    static void addItem(std::unique_ptr<TX3DFileItemList>& list, TX3DFileItem* item);
    int32_t countOf(TRareList list) const { return rare_ && (*rare_).*list ? ((*rare_).*list)->count() : 0; }
    TX3DFileItem* itemOf(TRareList list, int32_t index, std::string_view what) const;
    TX3DNodeRare& rare();
    const TX3DNodeList& vrml1Children() const;
    void* traverseNode(TTraverseStateStack& stateStack, TX3DNodeClass nodeClass, TTraversalParentLink* parentLink,
                       const TTraversingFunction& callback);
    // Notes a reference let go of during a destruction while the node stays referenced.
    void released();

    // Nearly every node has one parent field; the others are kept with the rare parts.
    TX3DField* firstParentField_ = nullptr;
    // Fields made on first use are made in the const accessors.
    mutable TX3DNodeLists* lists_;
    std::unique_ptr<TX3DNodeRare> rare_;
    TObject* sceneData_ = nullptr;
    TX3DAccessTypes hasInterfaceDeclarations_;

    // ---- flags, last and in bits so that they fill what the members above leave
    bool destroying_ : 1 = false;
    // Set when a DEF name list binds the node, never cleared: a list looks for a destroyed node
    // among its names only when this is set.
    friend class TX3DNodeNames;
    bool nameBound_ : 1 = false;

public:
    bool vrml1ChildrenAllowed : 1 = false;
    bool vrml1ChildrenParsingAllowed : 1 = false;
    bool prototypeInstance : 1 = false;
};

// Most tests ask of nodes of the very class, which needs no walk of the class tree.
inline bool TX3DNodeClassInfo::classOf(const TX3DNode* node) const {
    return node && (node->nodeClass() == this || isInstance(node));
}

// Frees the nodes that stay referenced only from cycles after a holder deleted their graph.
void collectGarbageCycles();

// The same as deleting the node when nothing references it; the variable becomes nullptr.
void freeIfUnusedAndNil(TX3DNode*& node);

// ---- deep copy -----------------------------------------------------------------------------------

// The nodes of a graph being copied and their copies.
class TX3DNodeDeepCopyState {
public:
    // The copy made already, else a new one (deepCopyCore records it before copying below).
    TX3DNode* deepCopy(TX3DNode* original);
    void add(TX3DNode* original, TX3DNode* copy);
    const TX3DNodeList& originals() const { return originals_; }
    const TX3DNodeList& copies() const { return copies_; }

private:
    TX3DNodeList originals_;
    TX3DNodeList copies_;
    std::unordered_map<const TX3DNode*, TX3DNode*> index_;
};

}  // namespace vorx
