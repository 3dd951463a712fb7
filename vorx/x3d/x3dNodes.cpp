#include "vorx/x3d/x3dNodes.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string_view>
#include <mutex>
#include <set>
#include <span>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "vorx/base/qorStackRoom.h"
#include "vorx/base/qorUriUtils.h"
#include "vorx/x3d/x3dItemMemory.h"
#include "vorx/x3d/x3dLoadSession.h"
#include "vorx/x3d/x3dNodeFields.h"
#include "vorx/x3d/x3dNodesManager.h"
#include "vorx/x3d/x3dPrototypes.h"
#include "vorx/x3d/x3dRoutes.h"

namespace vorx {

// ---- destruction bookkeeping ---------------------------------------------------------------------
//
// A graph whose holder deletes its top node is freed by reference counting; nodes that stay
// referenced only from cycles within it are found afterwards and freed too. Only the deletion by
// a holder collects: a node let go of by a field may still be held by its graph's owner, which no
// count records.

namespace {

int32_t destructionDepth = 0;
bool freeingUnused = false;  // the outermost destruction was started by freeIfUnused
bool collectAtEnd = false;
struct TDestructionState {
    std::unordered_set<TX3DNode*> cycleCandidates;
    // Nodes that became unused, or are owned by a node being destroyed, while a destruction runs.
    // The outermost destruction deletes them one after another, so that a long chain of nodes (a
    // file can make one with USE) is freed in a loop rather than by destructors nested as deep as
    // the chain.
    std::vector<TX3DNode*> pendingDeletes;
};
// Made when a destruction starts and freed when the outermost one ends: nodes are still destroyed
// after every exit handler has run, so no object of static duration may hold this.
TDestructionState* currentDestruction = nullptr;

TDestructionState& destruction() {
    if (!currentDestruction) currentDestruction = new TDestructionState();
    return *currentDestruction;
}

// After the outermost destruction nothing is pending.
void endDestructions() {
    if (destructionDepth != 0 || !currentDestruction) return;
    if (!currentDestruction->cycleCandidates.empty() || !currentDestruction->pendingDeletes.empty()) return;
    delete currentDestruction;
    currentDestruction = nullptr;
}

void deletePending() {
    while (!destruction().pendingDeletes.empty()) {
        TX3DNode* n = destruction().pendingDeletes.back();
        destruction().pendingDeletes.pop_back();
        delete n;
    }
}

}  // namespace

template <class NodeField, class Visit>
void* TX3DNode::forEachNodeField(Visit visit) const {
    constexpr bool sf = std::is_same_v<NodeField, TSFNode>;
    for (const int32_t index : sf ? lists_->members->sfNodeFields : lists_->members->mfNodeFields)
        if (TX3DField* field = fieldIfMade(index))
            if (void* answer = visit(static_cast<NodeField*>(field))) return answer;
    for (int32_t i = sf ? 0 : lists_->sfNodeFields; i < (sf ? lists_->sfNodeFields : lists_->nodeFields); ++i)
        if (void* answer = visit(static_cast<NodeField*>(lists_->nodeFieldItems()[i]))) return answer;
    return nullptr;
}

template <class NodeField>
int32_t TX3DNode::nodeFieldsCount() const {
    int32_t count = 0;
    forEachNodeField<NodeField>([&](NodeField*) -> void* { return ++count, nullptr; });
    return count;
}

template <class NodeField>
NodeField* TX3DNode::nodeFieldAt(int32_t i) const {
    int32_t n = i;
    return static_cast<NodeField*>(
        forEachNodeField<NodeField>([&](NodeField* f) -> void* { return n-- == 0 ? f : nullptr; }));
}

template <class NodeField>
std::vector<NodeField*> TX3DNode::nodeFieldsOfKind() const {
    std::vector<NodeField*> fields;
    forEachNodeField<NodeField>([&](NodeField* f) -> void* { return fields.push_back(f), nullptr; });
    return fields;
}

int32_t TX3DNode::sfNodeFieldsCount() const { return nodeFieldsCount<TSFNode>(); }
TSFNode* TX3DNode::sfNodeField(int32_t i) const { return nodeFieldAt<TSFNode>(i); }
int32_t TX3DNode::mfNodeFieldsCount() const { return nodeFieldsCount<TMFNode>(); }
TMFNode* TX3DNode::mfNodeField(int32_t i) const { return nodeFieldAt<TMFNode>(i); }
std::vector<TSFNode*> TX3DNode::sfNodeFields() const { return nodeFieldsOfKind<TSFNode>(); }
std::vector<TMFNode*> TX3DNode::mfNodeFields() const { return nodeFieldsOfKind<TMFNode>(); }

void TX3DNode::forEachReference(const TX3DNode* node, const std::function<void(TX3DNode*)>& f) {
    for (int32_t i = 0; i < node->vrml1ChildrenCount(); ++i) f(node->vrml1Child(i));
    node->forEachNodeField<TSFNode>([&](const TSFNode* sf) -> void* {
        if (sf->weakLink()) return nullptr;
        if (sf->value()) f(sf->value());
        if (sf->defaultValue()) f(sf->defaultValue());
        return nullptr;
    });
    node->forEachNodeField<TMFNode>([&](const TMFNode* mf) -> void* {
        for (int32_t j = 0; j < mf->items().count(); ++j)
            if (TX3DNode* n = mf->items().items(j)) f(n);
        for (int32_t j = 0; j < mf->defaultItems().count(); ++j)
            if (TX3DNode* n = mf->defaultItems().items(j)) f(n);
        return nullptr;
    });
}

void collectGarbageCycles() {
    while (!destruction().cycleCandidates.empty()) {
        std::vector<TX3DNode*> reach(destruction().cycleCandidates.begin(), destruction().cycleCandidates.end());
        destruction().cycleCandidates.clear();
        // Everything reachable from the candidates, and how often each node is referenced from there.
        std::unordered_map<TX3DNode*, int32_t> internal;
        for (TX3DNode* n : reach) internal.emplace(n, 0);
        for (size_t i = 0; i < reach.size(); ++i)
            TX3DNode::forEachReference(reach[i], [&](TX3DNode* child) {
                auto [it, added] = internal.emplace(child, 0);
                ++it->second;
                if (added) reach.push_back(child);
            });
        // Nodes referenced from outside, and what they reach, live on.
        std::unordered_set<TX3DNode*> live;
        std::vector<TX3DNode*> stack;
        for (TX3DNode* n : reach)
            if (n->vrml1ParentsCount() + n->parentFieldsCount() > internal[n] && live.insert(n).second)
                stack.push_back(n);
        while (!stack.empty()) {
            TX3DNode* n = stack.back();
            stack.pop_back();
            TX3DNode::forEachReference(n, [&](TX3DNode* child) {
                if (live.insert(child).second) stack.push_back(child);
            });
        }
        std::vector<TX3DNode*> garbage;
        std::unordered_set<TX3DNode*> garbageSet;
        for (TX3DNode* n : reach)
            if (!live.count(n) && garbageSet.insert(n).second) garbage.push_back(n);
        if (garbage.empty()) continue;
        // The garbage lets go of its references among itself, then each node goes once; their
        // references to living nodes are released the usual way.
        auto dropped = [&](TX3DNode* n) { return garbageSet.count(n) > 0; };
        std::unordered_set<TX3DNode*> ownedByGarbage;
        for (TX3DNode* g : garbage) {
            for (int32_t i = g->vrml1ChildrenCount() - 1; i >= 0; --i) {
                TX3DNode* child = g->vrml1Child(i);
                if (!dropped(child)) continue;
                g->rare_->vrml1Children.deleteItem(i);
                child->rare_->vrml1Parents.remove(g);
            }
            g->forEachNodeField<TSFNode>([&](TSFNode* sf) -> void* { return sf->detachNodes(dropped), nullptr; });
            g->forEachNodeField<TMFNode>([&](TMFNode* mf) -> void* { return mf->detachNodes(dropped), nullptr; });
            if (g->prototypeInstance) {
                ownedByGarbage.insert(g->prototypeInstanceSourceNode());
                ownedByGarbage.insert(g->prototypeInstanceHelpers());
            }
        }
        ++destructionDepth;
        for (TX3DNode* g : garbage)
            if (!ownedByGarbage.count(g)) delete g;
        deletePending();
        --destructionDepth;
    }
    endDestructions();
}

void TX3DNode::released() {
    if (destructionDepth > 0) destruction().cycleCandidates.insert(this);
}

// ---- node classes and lists ----------------------------------------------------------------------

void TX3DNodeClassList::assignArray(std::initializer_list<TX3DNodeClass> classes) {
    if (classes.size() == 0) {
        classes_ = nullptr;
        return;
    }
    struct Less {
        using is_transparent = void;
        bool operator()(std::span<const TX3DNodeClass> a, std::span<const TX3DNodeClass> b) const {
            return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
        }
    };
    static std::mutex lock;
    static auto* lists = new std::set<std::vector<TX3DNodeClass>, Less>();
    const std::span<const TX3DNodeClass> key(classes.begin(), classes.size());
    std::lock_guard<std::mutex> guard(lock);
    auto it = lists->find(key);
    if (it == lists->end()) it = lists->emplace(classes).first;
    classes_ = &*it;
}

int32_t TX3DNodeClassList::indexOfAnyAncestor(const TX3DNode* node) const {
    for (int32_t i = 0; i < count(); ++i)
        if (items(i)->classOf(node)) return i;
    return -1;
}

TX3DNode* TX3DNodeList::findName(std::string_view name) const {
    if (name.empty()) return nullptr;
    for (int32_t i = 0; i < count(); ++i)
        if (TX3DNode* n = items(i); n && n->name == name) return n;
    return nullptr;
}

bool TX3DNodeList::equals(const TX3DNodeList& other) const {
    if (other.count() != count()) return false;
    for (int32_t i = 0; i < count(); ++i)
        if (other.items(i) != items(i)) return false;
    return true;
}

void TX3DNodeList::freeUnusedAndNil(std::unique_ptr<TX3DNodeList>& list) {
    if (!list) return;
    for (int32_t i = 0; i < list->count(); ++i)
        if (TX3DNode* n = list->items(i)) n->freeIfUnused();
    list.reset();
}

void TNodeDestructionNotificationList::remove(const TNodeDestructionNotification& handler) {
    TGenericStructList::remove(handler);
}

void TNodeDestructionNotificationList::executeAll(TX3DNode* node) {
    // Handlers may remove themselves: the run goes over the handlers present when it starts,
    // copied on the stack when they are the usual few (this runs for every node destroyed).
    const int32_t n = count();
    if (n == 0) return;
    if (n <= 8) {
        std::array<TNodeDestructionNotification, 8> handlers;
        std::copy(list(), list() + n, handlers.begin());
        for (int32_t i = 0; i < n; ++i) handlers[size_t(i)](node);
        return;
    }
    std::vector<TNodeDestructionNotification> handlers(list(), list() + n);
    for (const auto& h : handlers) h(node);
}

// ---- construction and destruction ----------------------------------------------------------------

// ---- shared texts --------------------------------------------------------------------------------

namespace {

// The base URL made last on this thread (the nodes of one file are made one after another),
// held until another takes its place or the thread ends.
struct TLastBaseUrl {
    TX3DBaseUrl::Text* text = nullptr;
    ~TLastBaseUrl() { TX3DBaseUrl::release(text); }
};
thread_local TLastBaseUrl lastBaseUrl;

}  // namespace

TX3DBaseUrl::TX3DBaseUrl(const std::string& url) {
    TLastBaseUrl& last = lastBaseUrl;
    if (!last.text || (&url != &last.text->text && url != last.text->text)) {
        auto* text = new Text{{1}, url};
        release(last.text);
        last.text = text;
    }
    text_ = last.text;
    ++text_->refs;
}

TX3DBaseUrl& TX3DBaseUrl::operator=(const TX3DBaseUrl& other) noexcept {
    ++other.text_->refs;
    release();
    text_ = other.text_;
    return *this;
}

void TX3DBaseUrl::release(Text* text) noexcept {
    if (text && text->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete text;
}

TX3DNodeName::Text* TX3DNodeName::make(std::string_view text) {
    if (text.empty()) return nullptr;
    void* memory = allocateX3DItem(sizeof(Text));
    try {
        return ::new (memory) Text{{1}, std::string(text)};
    } catch (...) {
        freeX3DItem(memory, sizeof(Text));
        throw;
    }
}

void TX3DNodeName::destroy(Text* text) noexcept {
    text->~Text();
    freeX3DItem(text, sizeof(Text));
}

TX3DNodeRare::TX3DNodeRare() = default;
TX3DNodeRare::~TX3DNodeRare() = default;

namespace {

// The list sizes for the next node made on this thread (set by TX3DNodeListSizing), packed as
// fields, events and node fields in 21 bits each; 0 for none.
thread_local uint64_t pendingListSizes = 0;

constexpr uint64_t listSizeMask = (uint64_t{1} << 21) - 1;

uint64_t packListSizes(uint64_t fields, uint64_t events, uint64_t nodeFields) {
    return std::min(fields, listSizeMask) | std::min(events, listSizeMask) << 21 |
        std::min(nodeFields, listSizeMask) << 42;
}

}  // namespace

TX3DNodeListSizing::TX3DNodeListSizing(std::atomic<uint64_t>& learned) : learned_(learned) {
    pendingListSizes = learned.load(std::memory_order_relaxed);
}

TX3DNodeListSizing::~TX3DNodeListSizing() { pendingListSizes = 0; }

TX3DNode* TX3DNodeListSizing::made(TX3DNode* node) {
    const TX3DNodeLists& lists = *node->lists_;
    const uint64_t sizes = packListSizes(uint64_t(lists.fields), uint64_t(lists.events), uint64_t(lists.nodeFields));
    if (learned_.load(std::memory_order_relaxed) != sizes) learned_.store(sizes, std::memory_order_relaxed);
    return node;
}

namespace {

// The node being made with its fields left for first use, and the template of its class.
thread_local const void* nodeWithFieldsOnFirstUse = nullptr;
thread_local const TX3DNode* templateOfNodeBeingMade = nullptr;
// The class template being made, which records where its fields and events are.
thread_local const void* templateBeingMade = nullptr;

// Of the nodes that keep every field and event in their lists.
TX3DClassMembers& noMembers() {
    static TX3DClassMembers* const none = new TX3DClassMembers(nullptr);
    return *none;
}

}  // namespace

TX3DNode::TX3DNode(const std::string& name, const std::string& baseUrl) : name(name), baseUrl(baseUrl) {
    TX3DClassMembers* members;
    if (this == nodeWithFieldsOnFirstUse)
        members = templateOfNodeBeingMade->lists_->members;
    else if (this == templateBeingMade)
        members = new TX3DClassMembers(this);  // kept with the template, for good
    else
        members = &noMembers();
    lists_ = &members->none;
    // Only the node being made takes the sizes, not the nodes its constructor makes in turn.
    if (const uint64_t sizes = std::exchange(pendingListSizes, 0))
        resizeLists(int32_t(sizes & listSizeMask), int32_t(sizes >> 21 & listSizeMask),
                    int32_t(sizes >> 42 & listSizeMask));
}

TX3DNodeRare& TX3DNode::rare() {
    if (!rare_) rare_ = std::make_unique<TX3DNodeRare>();
    return *rare_;
}

const TX3DNodeList& TX3DNode::vrml1Children() const {
    static const TX3DNodeList none;
    return rare_ ? rare_->vrml1Children : none;
}

TX3DField* TX3DNode::parentField(int32_t index) const {
    if (index < 0 || index >= parentFieldsCount()) throw EListError(format("List index (%d) out of bounds", {index}));
    return index == 0 ? firstParentField_ : rare_->moreParentFields[size_t(index - 1)];
}

void TX3DNode::addParentField(TX3DField* field) {
    if (!firstParentField_)
        firstParentField_ = field;
    else
        rare().moreParentFields.push_back(field);
}

bool TX3DNode::dropParentField(TX3DField* field) {
    if (!firstParentField_) return false;
    std::vector<TX3DField*>* more = rare_ ? &rare_->moreParentFields : nullptr;
    if (firstParentField_ == field) {
        if (more && !more->empty()) {
            firstParentField_ = more->front();
            more->erase(more->begin());
        } else {
            firstParentField_ = nullptr;
        }
        return true;
    }
    if (!more) return false;
    auto it = std::find(more->begin(), more->end(), field);
    if (it == more->end()) return false;
    more->erase(it);
    return true;
}

void TX3DNode::removeParentFieldQuietly(TX3DField* field) { dropParentField(field); }

void TX3DNode::shrinkLists() {
    const TX3DNodeLists& lists = *lists_;
    if (lists.fieldsRoom != lists.fields || lists.eventsRoom != lists.events || lists.nodeFieldsRoom != lists.nodeFields)
        resizeLists(lists.fields, lists.events, lists.nodeFields);
}

void TX3DNode::resizeLists(int32_t fieldsRoom, int32_t eventsRoom, int32_t nodeFieldsRoom) const {
    TX3DNodeLists* old = lists_;
    fieldsRoom = std::max(fieldsRoom, old->fields);
    eventsRoom = std::max(eventsRoom, old->events);
    nodeFieldsRoom = std::max(nodeFieldsRoom, old->nodeFields);
    TX3DNodeLists* lists = &old->members->none;
    if (fieldsRoom + eventsRoom + nodeFieldsRoom > 0) {
        const size_t entries = size_t(fieldsRoom) + size_t(eventsRoom) + size_t(nodeFieldsRoom);
        lists = static_cast<TX3DNodeLists*>(allocateX3DItem(sizeof(TX3DNodeLists) + entries * sizeof(uintptr_t)));
        *lists = {old->members, old->fields, fieldsRoom, old->events, eventsRoom, old->nodeFields, nodeFieldsRoom,
                  old->sfNodeFields};
        std::copy_n(old->ownFields(), old->fields, lists->ownFields());
        std::copy_n(old->ownEvents(), old->events, lists->ownEvents());
        std::copy_n(old->nodeFieldItems(), old->nodeFields, lists->nodeFieldItems());
    }
    lists_ = lists;
    freeLists(old);
}

void TX3DNode::freeLists(TX3DNodeLists* lists) noexcept {
    if (lists->shared()) return;
    const size_t entries = size_t(lists->fieldsRoom) + size_t(lists->eventsRoom) + size_t(lists->nodeFieldsRoom);
    freeX3DItem(lists, sizeof(TX3DNodeLists) + entries * sizeof(uintptr_t));
}

namespace {

// The room for one more entry: twice as much, at least one more.
int32_t grown(int32_t room) { return room < 2 ? room + 1 : room * 2; }

}  // namespace

void TX3DNode::insertNodeField(int32_t at, void* field) const {
    if (lists_->nodeFields == lists_->nodeFieldsRoom)
        resizeLists(lists_->fieldsRoom, lists_->eventsRoom, grown(lists_->nodeFieldsRoom));
    void** items = lists_->nodeFieldItems();
    std::copy_backward(items + at, items + lists_->nodeFields, items + lists_->nodeFields + 1);
    items[at] = field;
    ++lists_->nodeFields;
}

void TX3DNode::outOfRange(int32_t index) { throw EListError(format("List index (%d) out of bounds", {index})); }

TX3DNode::~TX3DNode() {
    const bool outermost = destructionDepth == 0;
    if (outermost) collectAtEnd = !freeingUnused;
    ++destructionDepth;
    destroying_ = true;
    destruction().cycleCandidates.erase(this);
    if (TNodeDestructionNotificationList* any = anyNodeDestructionNotificationsIfAny()) any->executeAll(this);
    if (rare_ && rare_->destructionNotifications) {
        rare_->destructionNotifications->executeAll(this);
        rare_->destructionNotifications.reset();
    }
    vrml1ChildrenRemoveAll();
    if (prototypeInstance) {
        prototypeInstance = false;
        if (rare_) {
            for (TX3DNode* owned : {rare_->prototypeInstanceSourceNode, rare_->prototypeInstanceHelpers})
                if (owned && !owned->destroying_) {
                    owned->destroying_ = true;
                    destruction().pendingDeletes.push_back(owned);
                }
            rare_->prototypeInstanceSourceNode = rare_->prototypeInstanceHelpers = nullptr;
        }
    }
    if (rare_) {
        rare_->prototypes.reset();
        rare_->routes.reset();
        rare_->imports.reset();
        rare_->exports.reset();
    }
    if (lists_->nodeFields) lists_->nodeFields = lists_->sfNodeFields = 0;
    for (int32_t i = 0; i < eventsCount(); ++i)
        if (TX3DEvent* e = eventIfMade(i); e && !e->parentInterfaceDeclaration()) delete e;
    // Freeing a field lets go of its nodes; a cycle back to this node only removes the entry. A
    // field goes from its place first, so that the node's node fields no longer show it.
    for (int32_t i = 0; i < fieldsCount(); ++i) {
        const TX3DItemPlace place = fieldPlace(i);
        auto* f = static_cast<TX3DField*>(place.ifMade());
        if (!f) continue;
        place.clear();
        if (!f->parentInterfaceDeclaration()) delete f;
    }
    freeLists(std::exchange(lists_, &noMembers().none));
    // The declared fields and events go with their declarations.
    if (rare_) rare_->interfaceDeclarations.reset();
    if (outermost) deletePending();
    if (--destructionDepth == 0) {
        if (collectAtEnd)
            collectGarbageCycles();
        else
            destruction().cycleCandidates.clear();
        endDestructions();
    }
}

void TX3DNode::freeIfUnused() {
    if (destroying_ || vrml1ParentsCount() > 0 || firstParentField_) return;
    if (destructionDepth > 0) {
        // Inside a destruction: the outermost one deletes it (see the pending deletes).
        destroying_ = true;
        destruction().pendingDeletes.push_back(this);
        return;
    }
    const bool outermost = destructionDepth == 0;
    if (outermost) freeingUnused = true;
    delete this;
    if (outermost) freeingUnused = false;
}

void freeIfUnusedAndNil(TX3DNode*& node) {
    TX3DNode* n = node;
    node = nullptr;
    if (n) n->freeIfUnused();
}

std::string TX3DNode::niceName() const { return name.empty() ? typeName() : typeName() + "(" + name + ")"; }

std::string TX3DNode::pathFromBaseUrl(std::string_view relativeUrl) const {
    if (relativeUrl.starts_with("//")) relativeUrl.remove_prefix(2);
    return resolveUri(baseUrl, relativeUrl);
}

// ---- fields, events and declared items -----------------------------------------------------------

void TX3DNode::addField(TX3DField* field) {
    if (lists_->fields == lists_->fieldsRoom) resizeLists(grown(lists_->fieldsRoom), lists_->eventsRoom, lists_->nodeFieldsRoom);
    TX3DNodeLists& lists = *lists_;
    lists.ownFields()[lists.fields++] = reinterpret_cast<uintptr_t>(field);
    // The node fields of the class are found through its list of them.
    if (this == templateBeingMade) {
        TX3DClassMembers& members = *lists.members;
        members.fields.entries.push_back(-lists.fields);
        const int32_t index = int32_t(members.fields.entries.size()) - 1;
        if (field->asSFNode())
            members.sfNodeFields.push_back(index);
        else if (field->asMFNode())
            members.mfNodeFields.push_back(index);
        return;
    }
    if (this == nodeWithFieldsOnFirstUse) return;
    if (TSFNode* sf = field->asSFNode()) {
        insertNodeField(lists_->sfNodeFields, sf);
        ++lists_->sfNodeFields;
    } else if (TMFNode* mf = field->asMFNode()) {
        insertNodeField(lists_->nodeFields, mf);
    }
}

void TX3DNode::addEvent(TX3DEvent* event) {
    if (lists_->events == lists_->eventsRoom) resizeLists(lists_->fieldsRoom, grown(lists_->eventsRoom), lists_->nodeFieldsRoom);
    TX3DNodeLists& lists = *lists_;
    if (this == templateBeingMade) lists.members->events.entries.push_back(-1 - lists.events);
    lists.ownEvents()[lists.events++] = reinterpret_cast<uintptr_t>(event);
}

// ---- fields made on first use --------------------------------------------------------------------

TX3DFieldsOnFirstUseScope::TX3DFieldsOnFirstUseScope(const void* node, const TX3DNode* fieldsTemplate)
    : previousNode_(nodeWithFieldsOnFirstUse), previousTemplate_(templateOfNodeBeingMade) {
    nodeWithFieldsOnFirstUse = node;
    templateOfNodeBeingMade = fieldsTemplate;
}

TX3DFieldsOnFirstUseScope::~TX3DFieldsOnFirstUseScope() {
    nodeWithFieldsOnFirstUse = previousNode_;
    templateOfNodeBeingMade = previousTemplate_;
}

TX3DFieldsTemplateScope::TX3DFieldsTemplateScope(const void* node) : previous_(templateBeingMade) {
    templateBeingMade = node;
}

TX3DFieldsTemplateScope::~TX3DFieldsTemplateScope() { templateBeingMade = previous_; }

static_assert(sizeof(TX3DLazyMember) == sizeof(TX3DItemWord) && std::is_trivially_destructible_v<TX3DLazyMember>,
              "a node reads its members' words, also in its own destructor");

TX3DLazyMember::TX3DLazyMember(TX3DNode* node) : value_(0) {
    // The node's own members only: nodes its constructor makes in turn make their fields.
    if (static_cast<const void*>(node) != nodeWithFieldsOnFirstUse) return;
    value_ = TX3DItemWord(distanceFrom(node)) << 1 | 1;
}

TX3DItemWord TX3DLazyMember::wordOf(void* item) {
    const TX3DItemWord word = x3dItemWord(item);
    if (word & 1) throw EInternalError("A field or event kept in a member must come from the item memory");
    return word;
}

TX3DNode* TX3DLazyMember::node() const {
    return reinterpret_cast<TX3DNode*>(const_cast<char*>(reinterpret_cast<const char*>(this)) - distance());
}

int32_t TX3DNode::indexOfMember(const TX3DMemberPlaces& places, int32_t distance) const {
    const auto it = std::find(places.entries.begin(), places.entries.end(), distance);
    if (it == places.entries.end())
        throw EInternalError("A field or event made on first use was used before it was added");
    return int32_t(it - places.entries.begin());
}

TX3DField* TX3DLazyFieldBase::made() const {
    TX3DNode* n = node();
    return n->makeField(n->indexOfMember(n->lists_->members->fields, distance()));
}

const TX3DField* TX3DLazyFieldBase::madeOrDefault() const {
    if (!unmade()) return static_cast<const TX3DField*>(held());
    // The template, of the same class, holds the made field in the same member.
    const TX3DNode* defaults = node()->fieldsTemplate();
    return reinterpret_cast<const TX3DLazyFieldBase*>(reinterpret_cast<const char*>(defaults) + distance())->ifMade();
}

void TX3DLazyFieldBase::addedItself(TX3DNode* node) { node->keepInMember(*this); }

TX3DLazyEventBase::TX3DLazyEventBase(TX3DNode* node, TX3DEventMaker make) : TX3DLazyMember(node) {
    node->addEvent(*this, make);
}

TX3DEvent* TX3DLazyEventBase::made() const {
    TX3DNode* n = node();
    return n->makeEvent(n->indexOfMember(n->lists_->members->events, distance()));
}

void TX3DNode::addField(TX3DLazyFieldBase& field) {
    if (field.unmade()) return;
    addField(field.field());
    keepInMember(field);
}

void TX3DNode::keepInMember(TX3DLazyFieldBase& field) {
    if (this != templateBeingMade) return;
    // The field went to the end of the own list just now.
    TX3DNodeLists& lists = *lists_;
    TX3DMemberPlaces& places = lists.members->fields;
    if (lists.fields == 0 || lists.ownFields()[lists.fields - 1] != reinterpret_cast<uintptr_t>(field.held()) ||
        places.entries.empty() || places.entries.back() != -lists.fields)
        throw EInternalError(format("%s: a field kept in a member was not the last one added", {niceName()}));
    --lists.fields;
    places.entries.back() = field.distanceFrom(this);
    ++places.members;
}

void TX3DNode::addEvent(TX3DLazyEventBase& event, TX3DEventMaker make) {
    if (event.unmade()) return;
    TX3DEvent* made = make(this);
    event.hold(made);
    if (this != templateBeingMade) return addEvent(made);
    TX3DMemberPlaces& places = lists_->members->events;
    places.entries.push_back(event.distanceFrom(this));
    ++places.members;
    std::vector<TX3DEventMaker>& makers = rare().eventMakers;
    makers.resize(size_t(eventsCount()));
    makers.back() = make;
}

TX3DEvent* TX3DNode::makeEvent(int32_t index) const {
    const TX3DItemPlace place = eventPlace(index);
    const TX3DNodeRare* rare = fieldsTemplate()->rare_.get();
    if (!rare || size_t(index) >= rare->eventMakers.size() || !rare->eventMakers[size_t(index)])
        throw EInternalError(format("%s: event %d cannot be made", {niceName(), index}));
    TX3DEvent* made = rare->eventMakers[size_t(index)](const_cast<TX3DNode*>(this));
    place.set(made);
    return made;
}

const TX3DNode* TX3DNode::fieldsTemplate() const {
    const TX3DNode* defaults = lists_->members->fieldsTemplate;
    if (!defaults) throw EInternalError(format("%s has no fields template", {niceName()}));
    return defaults;
}

TX3DField* TX3DNode::makeField(int32_t index) const {
    auto* self = const_cast<TX3DNode*>(this);
    const TX3DItemPlace place = fieldPlace(index);
    TX3DField* source = fieldsTemplate()->field(index);
    // A default node belongs to one field: such a field is made with its node.
    const TSFNode* sf = source->asSFNode();
    const TMFNode* mf = source->asMFNode();
    if ((sf && (sf->value() || sf->defaultValue())) || (mf && (mf->count() || mf->defaultItems().count())))
        throw EInternalError(format("%s.%s holds nodes and cannot be made on first use", {typeName(), source->name()}));
    TX3DField* made = source->copyForNode(self);
    place.set(made);
    return made;
}

const int32_t* TX3DNode::unmadeFieldsWritten() const {
    const TX3DClassMembers& members = *lists_->members;
    if (const int32_t* known = members.unmadeWritten.load(std::memory_order_acquire)) return known;
    const std::vector<int32_t>& entries = members.fields.entries;
    std::unique_ptr<int32_t[]> written(new int32_t[entries.size() + 1]);
    for (size_t i = 0; i <= entries.size(); ++i) {
        if (i == entries.size() || entries[i] < 0)
            written[i] = TX3DClassMembers::unmadeWrittenNoMember;
        else if (fieldsTemplate()->fieldIfMade(int32_t(i))->equalsDefaultValue())
            written[i] = entries[i];
        else
            written[i] = TX3DClassMembers::unmadeWrittenAlways;
    }
    // Another thread may have made them meanwhile: the first made are kept.
    const int32_t* expected = nullptr;
    if (members.unmadeWritten.compare_exchange_strong(expected, written.get(), std::memory_order_acq_rel))
        return written.release();
    return expected;
}

const TX3DField* TX3DNode::fieldOrDefault(int32_t index) const {
    const TX3DField* made = fieldIfMade(index);
    return made ? made : fieldsTemplate()->fieldIfMade(index);
}

// The names of a template's fields (or events) with the first index of each, in a table of open
// addressing. The names are the template's own texts, which live as long as it does.
struct TX3DNameIndex {
    struct Tentry {
        std::string_view name;
        int32_t index = -1;
    };
    std::vector<Tentry> table;
    // How many items the template has.
    int32_t count = 0;

    static size_t hashOf(std::string_view name) { return std::hash<std::string_view>()(name); }
    // The first index of an item with that name or alternative name; -1 when none.
    int32_t find(std::string_view name) const {
        const size_t mask = table.size() - 1;
        for (size_t s = hashOf(name) & mask;; s = (s + 1) & mask) {
            if (table[s].index < 0) return -1;
            if (table[s].name == name) return table[s].index;
        }
    }
    void add(std::string_view name, int32_t index) {
        if (name.empty()) return;
        const size_t mask = table.size() - 1;
        size_t s = hashOf(name) & mask;
        while (table[s].index >= 0 && table[s].name != name) s = (s + 1) & mask;
        if (table[s].index < 0) table[s] = {name, index};
    }
};

template <bool events>
const TX3DNameIndex& TX3DNode::classNames() const {
    const TX3DClassMembers& members = *lists_->members;
    std::atomic<const TX3DNameIndex*>& kept = events ? members.eventNames : members.fieldNames;
    if (const TX3DNameIndex* known = kept.load(std::memory_order_acquire)) return *known;
    const TX3DNode* defaults = fieldsTemplate();
    auto index = std::make_unique<TX3DNameIndex>();
    index->count = events ? defaults->eventsCount() : defaults->fieldsCount();
    size_t names = 0;
    auto itemAt = [&](int32_t i) {
        return static_cast<const TX3DFieldOrEvent*>((events ? defaults->eventPlace(i) : defaults->fieldPlace(i)).ifMade());
    };
    for (int32_t i = 0; i < index->count; ++i) names += 1 + itemAt(i)->alternativeNames().size();
    size_t size = 16;
    while (size < 2 * names) size *= 2;
    index->table.resize(size);
    // In index order, so that a name keeps its first index.
    for (int32_t i = 0; i < index->count; ++i) {
        const TX3DFieldOrEvent* item = itemAt(i);
        index->add(item->name(), i);
        for (const std::string& alternative : item->alternativeNames()) index->add(alternative, i);
    }
    // Another thread may have made it meanwhile: the first made is kept.
    const TX3DNameIndex* expected = nullptr;
    if (kept.compare_exchange_strong(expected, index.get(), std::memory_order_acq_rel)) return *index.release();
    return *expected;
}

template <bool events>
int32_t TX3DNode::indexOfName(int32_t count, std::string_view name) const {
    auto placeIn = [](const TX3DNode* node, int32_t i) { return events ? node->eventPlace(i) : node->fieldPlace(i); };
    auto named = [&](const void* item) { return static_cast<const TX3DFieldOrEvent*>(item)->isName(name); };
    int32_t from = 0;
    if (lists_->members->fieldsTemplate && !name.empty()) {
        // An item not made yet has the name of the template's item at its place: of those, only
        // the template's first item of that name can answer. A made item may have been renamed
        // and is asked itself.
        const TX3DNameIndex& names = classNames<events>();
        const int32_t classItems = std::min(count, names.count);
        // A name the template has only past this node's own items (a node still being built)
        // answers as a name it does not have.
        int32_t first = names.find(name);
        if (first >= classItems) first = -1;
        const int32_t before = first >= 0 ? first : classItems;
        // A member's word tells at once whether it is made.
        const std::vector<int32_t>& entries = (events ? lists_->members->events : lists_->members->fields).entries;
        const int32_t listed = std::min(before, int32_t(entries.size()));
        const char* self = reinterpret_cast<const char*>(this);
        for (int32_t i = 0; i < listed; ++i) {
            const int32_t entry = entries[size_t(i)];
            if (entry >= 0) {
                const TX3DItemWord word = *reinterpret_cast<const TX3DItemWord*>(self + entry);
                if (!(word & 1) && named(x3dItemOfWord(word))) return i;
            } else if (const void* item = placeIn(this, i).ifMade(); item && named(item)) {
                return i;
            }
        }
        for (int32_t i = listed; i < before; ++i)
            if (const void* item = placeIn(this, i).ifMade(); item && named(item)) return i;
        if (first >= 0) {
            const void* item = placeIn(this, first).ifMade();
            if (!item || named(item)) return first;
            from = first + 1;
        } else {
            from = classItems;
        }
    }
    // An item not made yet has the name of the template's item at its place.
    const TX3DNode* defaults = nullptr;
    for (int32_t i = from; i < count; ++i) {
        void* item = placeIn(this, i).ifMade();
        if (!item) {
            if (!defaults) defaults = fieldsTemplate();
            item = placeIn(defaults, i).ifMade();
        }
        if (named(item)) return i;
    }
    return -1;
}

int32_t TX3DNode::indexOfField(std::string_view name) const { return indexOfName<false>(fieldsCount(), name); }

int32_t TX3DNode::indexOfEvent(std::string_view name) const { return indexOfName<true>(eventsCount(), name); }

int32_t TX3DNode::indexOfExposedEvent(std::string_view name, TX3DEvent*& event) const {
    bool in = false;
    const std::string_view fieldName = exposedEventFieldName(name, in);
    const int32_t i = fieldName.empty() ? -1 : indexOfField(fieldName);
    if (i < 0 || !fieldOrDefault(i)->exposed()) return -1;
    event = field(i)->exposedEvent(in);
    return i;
}

void TX3DNode::setHasInterfaceDeclarations(TX3DAccessTypes types) {
    if (types == hasInterfaceDeclarations_) return;
    hasInterfaceDeclarations_ = types;
    if (types.empty()) {
        if (rare_) rare_->interfaceDeclarations.reset();
    } else if (!interfaceDeclarations()) {
        rare().interfaceDeclarations = std::make_unique<TX3DInterfaceDeclarationList>();
    }
}

void TX3DNode::addInterfaceDeclarationFor(TX3DFieldOrEvent* item) {
    TX3DInterfaceDeclarationList* declarations = interfaceDeclarations();
    if (!declarations) throw EInternalError(format("%s declares no fields", {typeName()}));
    auto* declaration = new TX3DInterfaceDeclaration(this);
    declaration->setFieldOrEvent(item);
    declarations->add(declaration);
    addDeclaredFieldOrEvent(declaration);
}

void TX3DNode::addDeclaredFieldOrEvent(TX3DInterfaceDeclaration* declaration) {
    declaration->addFieldOrEventToNode(this);
}

TX3DFieldOrEvent* TX3DNode::fieldOrEvent(std::string_view name) const {
    if (const int32_t i = indexOfField(name); i >= 0) return field(i);
    TX3DEvent* event = nullptr;
    if (indexOfExposedEvent(name, event) >= 0) return event;
    if (const int32_t i = indexOfEvent(name); i >= 0) return this->event(i);
    return nullptr;
}

TX3DEvent* TX3DNode::anyEvent(std::string_view name) const {
    TX3DEvent* event = nullptr;
    if (indexOfExposedEvent(name, event) >= 0) return event;
    if (const int32_t i = indexOfEvent(name); i >= 0) return this->event(i);
    return nullptr;
}

void TX3DNode::addItem(std::unique_ptr<TX3DFileItemList>& list, TX3DFileItem* item) {
    if (!list) list = std::make_unique<TX3DFileItemList>(true);
    list->add(item);
}

TX3DFileItem* TX3DNode::itemOf(TRareList list, int32_t index, std::string_view what) const {
    if (!rare_ || !((*rare_).*list)) throw ERangeError(format("%s nil, invalid index %d", {what, index}));
    return ((*rare_).*list)->items(index);
}

// ---- VRML 1.0 children and references ------------------------------------------------------------

void TX3DNode::vrml1ChildInsert(int32_t index, TX3DNode* child) {
    check(vrml1ChildrenAllowed, typeName() + " don't allow childnode " + child->typeName());
    rare().vrml1Children.insert(index, child);
    child->rare().vrml1Parents.add(this);
}

void TX3DNode::vrml1ChildRemove(int32_t index) {
    TX3DNode* child = vrml1Child(index);
    rare_->vrml1Children.deleteItem(index);
    child->rare_->vrml1Parents.remove(this);
    if (child->vrml1ParentsCount() || child->parentFieldsCount())
        child->released();
    else
        child->freeIfUnused();
}

void TX3DNode::vrml1ChildReplace(int32_t index, TX3DNode* child) {
    TX3DNode* old = vrml1Child(index);
    if (old == child) return;
    check(vrml1ChildrenAllowed, typeName() + " don't allow childnode " + child->typeName());
    // The new child is held before the old one is let go of: it may hang below the old one.
    rare_->vrml1Children.put(index, child);
    child->rare().vrml1Parents.add(this);
    old->rare_->vrml1Parents.remove(this);
    if (old->vrml1ParentsCount() || old->parentFieldsCount())
        old->released();
    else
        old->freeIfUnused();
}

void TX3DNode::vrml1ChildrenRemoveAll() {
    while (vrml1ChildrenCount() > 0) vrml1ChildRemove(0);
}

void TX3DNode::removeParentField(TX3DField* field) {
    if (!dropParentField(field)) throw ECheckFailed("ParentField missing");
    if (vrml1ParentsCount() || firstParentField_)
        released();
    else
        freeIfUnused();
}

void TX3DNode::addDestructionNotification(const TNodeDestructionNotification& handler) {
    std::unique_ptr<TNodeDestructionNotificationList>& handlers = rare().destructionNotifications;
    if (!handlers) handlers = std::make_unique<TNodeDestructionNotificationList>();
    handlers->add(handler);
}

void TX3DNode::removeDestructionNotification(const TNodeDestructionNotification& handler) {
    if (rare_ && rare_->destructionNotifications) rare_->destructionNotifications->remove(handler);
}

// ---- enumeration and search ----------------------------------------------------------------------

void* TX3DNode::directEnumerateActive(const TEnumerateChildrenFunction& handler) {
    for (int32_t i = 0; i < vrml1ChildrenCount(); ++i)
        if (void* r = handler(this, rare_->vrml1Children.items(i))) return r;
    return nullptr;
}

void* TX3DNode::directEnumerateAll(const TEnumerateChildrenFunction& handler) {
    for (int32_t i = 0; i < vrml1ChildrenCount(); ++i)
        if (void* r = handler(this, rare_->vrml1Children.items(i))) return r;
    if (void* r = forEachNodeField<TSFNode>([&](TSFNode* sf) -> void* {
            return sf->value() && !sf->weakLink() ? handler(this, sf->value()) : nullptr;
        }))
        return r;
    if (void* r = forEachNodeField<TMFNode>([&](TMFNode* mf) -> void* {
            for (int32_t i = 0; i < mf->count(); ++i)
                if (void* answer = handler(this, mf->item(i))) return answer;
            return nullptr;
        }))
        return r;
    if (prototypeInstance) {
        if (TX3DNode* source = prototypeInstanceSourceNode())
            if (void* r = handler(this, source)) return r;
        if (TX3DNode* helpers = prototypeInstanceHelpers())
            if (void* r = handler(this, helpers)) return r;
    }
    return nullptr;
}

namespace {

// Every node below start once, depth first in the order of the children, until search gives a
// node. A node reached again (shared through USE, or a cycle) is not visited again: a graph whose
// levels each use the level below twice is walked in its size, not in its 2^levels paths. The
// walk keeps its own stack, so a deep graph takes no stack of the caller's.
TX3DNode* searchOnce(TX3DNode* start, const TNodeSearchFunction& search, bool onlyActive) {
    std::unordered_set<const TX3DNode*> visited;
    std::vector<TX3DNode*> pending{start};
    std::vector<TX3DNode*> children;
    while (!pending.empty()) {
        TX3DNode* node = pending.back();
        pending.pop_back();
        if (!visited.insert(node).second) continue;
        if (TX3DNode* found = search(node)) return found;
        children.clear();
        node->directEnumerate(
            [&](TX3DNode*, TX3DNode* child) -> void* {
                if (child && !visited.contains(child)) children.push_back(child);
                return nullptr;
            },
            onlyActive);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return nullptr;
}

}  // namespace

void TX3DNode::enumerateNodes(const TX3DNodeProc& handler, bool onlyActive) {
    enumerateNodes(nullptr, handler, onlyActive);
}

void TX3DNode::enumerateNodes(TX3DNodeClass nodeClass, const TX3DNodeProc& handler, bool onlyActive) {
    searchOnce(
        this,
        [&](TX3DNode* node) -> TX3DNode* {
            if (!nodeClass || nodeClass->classOf(node)) handler(node);
            return nullptr;
        },
        onlyActive);
}

TX3DNode* TX3DNode::searchNodes(const TNodeSearchFunction& search, bool onlyActive) {
    return searchOnce(this, search, onlyActive);
}

TX3DNode* TX3DNode::findNode(TX3DNodeClass nodeClass, bool onlyActive) {
    return searchNodes([&](TX3DNode* n) { return nodeClass->classOf(n) ? n : nullptr; }, onlyActive);
}

TX3DNode* TX3DNode::findNode(TX3DNodeClass nodeClass, std::string_view nodeName, bool onlyActive) {
    return searchNodes([&](TX3DNode* n) { return nodeClass->classOf(n) && n->name == nodeName ? n : nullptr; },
                       onlyActive);
}

bool TX3DNode::isNodePresent(const TX3DNode* node, bool onlyActive) {
    return searchNodes([&](TX3DNode* n) { return n == node ? n : nullptr; }, onlyActive) != nullptr;
}

namespace {

// The nodes a replacing walk has gone into: a node reached again is not walked again.
struct TNodeWalk {
    std::unordered_set<const TX3DNode*> walked;
};

int32_t replaceWalk(TX3DNode* node, const TEnumerateReplaceNodesFunction& replace, TNodeWalk& walk) {
    int32_t count = 0;
    walk.walked.insert(node);
    // One child: a kept child is walked into, a replaced one is not.
    auto visit = [&](TX3DNode* child, TX3DNode*& answer) {
        answer = child;
        replace(node, answer);
        if (answer != child) {
            ++count;
            return true;
        }
        if (!walk.walked.contains(child)) count += replaceWalk(child, replace, walk);
        return false;
    };
    // A list of children by index: the new child takes the old one's place (it comes in before the
    // old one goes: it may hang below it), none closes the gap and the next child moves in.
    auto walkList = [&](auto size, auto item, auto put, auto erase) {
        for (int32_t i = 0; i < size();) {
            TX3DNode* answer;
            if (visit(item(i), answer)) {
                if (!answer) {
                    erase(i);
                    continue;
                }
                put(i, answer);
            }
            ++i;
        }
    };
    walkList([&] { return node->vrml1ChildrenCount(); }, [&](int32_t i) { return node->vrml1Child(i); },
             [&](int32_t i, TX3DNode* n) {
                 node->vrml1ChildInsert(i, n);
                 node->vrml1ChildRemove(i + 1);
             },
             [&](int32_t i) { node->vrml1ChildRemove(i); });
    for (TSFNode* sf : node->sfNodeFields()) {
        TX3DNode* answer;
        if (sf->value() && !sf->weakLink() && visit(sf->value(), answer)) sf->setValue(answer);
    }
    for (TMFNode* mf : node->mfNodeFields()) {
        walkList([&] { return mf->count(); }, [&](int32_t i) { return mf->item(i); },
                 [&](int32_t i, TX3DNode* n) { mf->replace(i, n); }, [&](int32_t i) { mf->deleteItem(i); });
    }
    return count;
}

}  // namespace

int32_t TX3DNode::enumerateReplaceChildren(const TEnumerateReplaceNodesFunction& replace) {
    TNodeWalk walk;
    return replaceWalk(this, replace, walk);
}

// ---- deep copy -----------------------------------------------------------------------------------

TX3DNode* TX3DNodeDeepCopyState::deepCopy(TX3DNode* original) {
    if (auto it = index_.find(original); it != index_.end()) return it->second;
    return withStackRoom([&] { return original->deepCopyCore(*this); });
}

void TX3DNodeDeepCopyState::add(TX3DNode* original, TX3DNode* copy) {
    originals_.add(original);
    copies_.add(copy);
    index_.emplace(original, copy);
}

TX3DNode* TX3DNode::deepCopy() {
    TX3DNodeDeepCopyState state;
    return deepCopyCore(state);
}

TX3DNode* TX3DNode::deepCopyCreate(TX3DNodeDeepCopyState&) {
    TX3DNode* copy = nodeClass()->create ? nodeClass()->create(name, baseUrl) : nullptr;
    if (!copy) throw EInternalError(format("%s: DeepCopyCreate missing", {className()}));
    return copy;
}

TX3DNode* TX3DNode::deepCopyCore(TX3DNodeDeepCopyState& state) {
    // Copies made while a file loads are its prototype instances: they count against its budget.
    if (TX3DLoadSession* load = TX3DLoadSession::current()) load->chargeNodes(1);
    TX3DNode* copy = deepCopyCreate(state);
    // Recorded before anything below is copied: a cycle back to this node ends at the copy.
    state.add(this, copy);
    try {
        for (int32_t i = 0; i < vrml1ChildrenCount(); ++i) copy->vrml1ChildAdd(state.deepCopy(vrml1Child(i)));
        // Declared items follow the class's own, so the copy's fields line up with these.
        copy->setHasInterfaceDeclarations(hasInterfaceDeclarations_);
        if (TX3DInterfaceDeclarationList* declarations = interfaceDeclarations())
            for (int32_t i = 0; i < declarations->count(); ++i) {
                TX3DInterfaceDeclaration* declaration = declarations->items(i)->copy(copy);
                copy->interfaceDeclarations()->add(declaration);
                copy->addDeclaredFieldOrEvent(declaration);
            }
        for (int32_t i = 0; i < fieldsCount(); ++i) {
            // A field not made holds its default, as the copy's own does.
            TX3DField* source = fieldIfMade(i);
            if (!source || source->parentInterfaceDeclaration()) continue;
            TX3DField* target = copy->field(i);
            target->assign(*source);
            if (auto* sf = dynamic_cast<TSFNode*>(target)) {
                if (sf->value()) sf->setValue(state.deepCopy(sf->value()));
            } else if (auto* mf = dynamic_cast<TMFNode*>(target)) {
                for (int32_t j = 0; j < mf->count(); ++j) mf->replace(j, state.deepCopy(mf->item(j)));
            }
            if (source->exposed()) {
                target->eventIn()->assign(*source->eventIn());
                target->eventOut()->assign(*source->eventOut());
            }
        }
        // An event not made is the class's, as the copy's own is.
        for (int32_t i = 0; i < eventsCount(); ++i)
            if (TX3DEvent* e = eventIfMade(i); e && !e->parentInterfaceDeclaration()) copy->event(i)->assign(*e);
        if (prototypeInstance) {
            copy->prototypeInstance = true;
            copy->setPrototypeInstanceSourceNode(state.deepCopy(prototypeInstanceSourceNode()));
            if (TX3DNode* helpers = prototypeInstanceHelpers()) copy->setPrototypeInstanceHelpers(state.deepCopy(helpers));
        }
        copy->defaultContainerField = defaultContainerField;
        // Routes last: their endings are copies made above, or made now.
        for (int32_t i = 0; i < routesCount(); ++i)
            if (auto* r = dynamic_cast<const TX3DRoute*>(route(i))) copy->addRoute(r->deepCopy(state));
        for (int32_t i = 0; i < importsCount(); ++i)
            if (auto* item = dynamic_cast<const TX3DImport*>(import(i))) copy->addImport(item->deepCopy());
        for (int32_t i = 0; i < exportsCount(); ++i)
            if (auto* item = dynamic_cast<const TX3DExport*>(exportItem(i))) copy->addExport(item->deepCopy());
    } catch (...) {
        delete copy;
        throw;
    }
    return copy;
}

}  // namespace vorx
