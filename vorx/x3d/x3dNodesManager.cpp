#include "vorx/x3d/x3dNodesManager.h"

#include <algorithm>
#include <vector>

#include "vorx/x3d/X3DFieldsMulti.h"
#include "vorx/x3d/x3dNodesCache.h"
#include "vorx/x3d/x3dTraverse.h"

namespace vorx {

// ---- registry ------------------------------------------------------------------------------------

void TNodesManager::registerClass(TX3DNodeClass nodeClass) {
    const std::string typeName = nodeClass->nodeTypeName();
    if (typeName.empty()) throw ENodesManagerError(std::string(nodeClass->className) + ": X3dType unknown");
    for (const auto& entry : registry_)
        if (entry.second == nodeClass)
            throw ENodesManagerError(std::string(nodeClass->className) + " registered already");
    registry_.emplace_back(typeName, nodeClass);
    byTypeName_[typeName].push_back(nodeClass);
}

void TNodesManager::registerClasses(std::initializer_list<TX3DNodeClass> classes) {
    for (TX3DNodeClass c : classes) registerClass(c);
}

TX3DNodeClass TNodesManager::nodeTypeNameToClass(std::string_view typeName, const TX3DVersion& version) const {
    const auto it = byTypeName_.find(typeName);
    if (it == byTypeName_.end()) return nullptr;
    for (TX3DNodeClass c : it->second)
        if (c->forVrmlVersion(version)) return c;
    return nullptr;
}

TX3DNodeClass TNodesManager::urnToClass(std::string_view urn) const {
    for (const auto& entry : registry_)
        if (entry.second->urnMatching(urn)) return entry.second;
    return nullptr;
}

int32_t keyRange(std::span<const float> keys, float fraction, float& t) {
    const int32_t n = int32_t(keys.size());
    if (n == 0 || fraction <= keys[0]) return 0;
    if (fraction >= keys[size_t(n - 1)]) return n;
    int32_t lo = 0, hi = n - 1;
    while (hi - lo > 1) {
        const int32_t mid = (hi + lo) / 2;
        if (fraction > keys[size_t(mid)])
            lo = mid;
        else
            hi = mid;
    }
    t = keys[size_t(hi)] > keys[size_t(lo)] ? (fraction - keys[size_t(lo)]) / (keys[size_t(hi)] - keys[size_t(lo)]) : 0;
    return hi;
}

// ---- names ---------------------------------------------------------------------------------------

TX3DNodeNames::TX3DNodeNames(bool autoRemove) : autoRemove_(autoRemove) {
    if (autoRemove_)
        anyNodeDestructionNotifications().add(nodeDestructionNotification<&TX3DNodeNames::nodeDestroyed>(this));
}

TX3DNodeNames::~TX3DNodeNames() {
    if (!autoRemove_) return;
    if (TNodeDestructionNotificationList* any = anyNodeDestructionNotificationsIfAny())
        any->remove(nodeDestructionNotification<&TX3DNodeNames::nodeDestroyed>(this));
}

namespace {

uint32_t nameHash(std::string_view name) { return uint32_t(std::hash<std::string_view>()(name)); }

size_t nodeHash(const TX3DNode* node) {
    const uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(node)) * 0x9E3779B97F4A7C15ull;
    return size_t(h ^ (h >> 32));
}

// A table entry: the item index + 1 (0: a free slot) below the hash bits that tell most other
// entries apart without a look at their item.
uint64_t tableEntry(uint32_t tag, size_t item) { return uint64_t(tag) << 32 | (uint64_t(item) + 1); }
uint32_t entryItem(uint64_t entry) { return uint32_t(entry) - 1; }
bool entryFree(uint64_t entry) { return uint32_t(entry) == 0; }
uint32_t entryTag(uint64_t entry) { return uint32_t(entry >> 32); }
uint32_t nodeTag(const TX3DNode* node) { return uint32_t(uint64_t(nodeHash(node)) >> 16); }

// Empties a slot of an open-addressed table, moving back the entries after it that may sit
// there (hashOf gives the hash of an entry).
template <class HashOf>
void eraseSlot(std::vector<uint64_t>& table, size_t slot, HashOf hashOf) {
    const size_t mask = table.size() - 1;
    size_t hole = slot;
    for (size_t s = (slot + 1) & mask; !entryFree(table[s]); s = (s + 1) & mask) {
        const size_t home = hashOf(table[s]) & mask;
        if (((s - home) & mask) >= ((s - hole) & mask)) {
            table[hole] = table[s];
            hole = s;
        }
    }
    table[hole] = 0;
}

}  // namespace

size_t TX3DNodeNames::nameSlot(std::string_view name, uint32_t hash) const {
    const size_t mask = byName_.size() - 1;
    for (size_t s = hash & mask;; s = (s + 1) & mask) {
        const uint64_t e = byName_[s];
        if (entryFree(e)) return s;
        if (entryTag(e) == hash && items_[entryItem(e)].name == name) return s;
    }
}

size_t TX3DNodeNames::nodeSlot(const TX3DNode* node) const {
    const size_t mask = byNode_.size() - 1;
    const uint32_t tag = nodeTag(node);
    for (size_t s = nodeHash(node) & mask;; s = (s + 1) & mask) {
        const uint64_t e = byNode_[s];
        if (entryFree(e) || (entryTag(e) == tag && items_[entryItem(e)].node == node)) return s;
    }
}

void TX3DNodeNames::link(int32_t item) const {
    Item& i = items_[size_t(item)];
    const size_t s = nodeSlot(i.node);
    i.nextOfNode = entryFree(byNode_[s]) ? -1 : int32_t(entryItem(byNode_[s]));
    byNode_[s] = tableEntry(nodeTag(i.node), size_t(item));
}

void TX3DNodeNames::unlink(int32_t item) const {
    Item& i = items_[size_t(item)];
    const size_t s = nodeSlot(i.node);
    if (entryItem(byNode_[s]) == uint32_t(item)) {
        if (i.nextOfNode >= 0)
            byNode_[s] = tableEntry(nodeTag(i.node), size_t(i.nextOfNode));
        else
            eraseSlot(byNode_, s, [&](uint64_t e) { return nodeHash(items_[entryItem(e)].node); });
    } else {
        int32_t p = int32_t(entryItem(byNode_[s]));
        while (items_[size_t(p)].nextOfNode != item) p = items_[size_t(p)].nextOfNode;
        items_[size_t(p)].nextOfNode = i.nextOfNode;
    }
    i.nextOfNode = -1;
}

void TX3DNodeNames::keepByNode() const {
    if (!byNode_.empty()) return;
    byNode_.assign(byName_.size(), 0);
    for (size_t i = 0; i < items_.size(); ++i)
        if (!items_[i].dead) link(int32_t(i));
}

void TX3DNodeNames::rebuild(size_t room) const {
    if (dead_ > 0) {
        std::erase_if(items_, [](const Item& item) { return item.dead; });
        dead_ = 0;
    }
    room = std::max(room, items_.size());
    size_t size = 16;
    while (size < 2 * room) size *= 2;
    // The old table goes before the new one is made.
    byName_ = {};
    byName_.assign(size, 0);
    // The items' names differ from each other: each goes to the first free slot from its hash,
    // without a look at the names already placed.
    const size_t mask = size - 1;
    for (size_t i = 0; i < items_.size(); ++i) {
        const uint32_t hash = items_[i].hash;
        size_t s = hash & mask;
        while (!entryFree(byName_[s])) s = (s + 1) & mask;
        byName_[s] = tableEntry(hash, i);
    }
    if (!byNode_.empty()) {
        byNode_ = {};
        keepByNode();
    }
}

int32_t TX3DNodeNames::bindName(TX3DNode* node, bool finished, std::string_view name, const TX3DNodeName* text) {
    if (name.empty()) return -1;
    return bindHashed(node, finished, name, nameHash(name), text);
}

int32_t TX3DNodeNames::bindUnfinishedUnlessBound(TX3DNode* node, bool& bound) {
    bound = false;
    const std::string_view name = node->name;
    if (name.empty()) return -1;
    const uint32_t hash = nameHash(name);
    // Each node bound under its own name, the node is bound when its name's item holds it.
    if (!byName_.empty())
        if (const uint64_t e = byName_[nameSlot(name, hash)]; !entryFree(e) && items_[entryItem(e)].node == node) {
            bound = true;
            return int32_t(entryItem(e));
        }
    return bindHashed(node, false, name, hash, &node->name);
}

void TX3DNodeNames::prefetchName(std::string_view name) const {
    if (!byName_.empty() && !name.empty()) __builtin_prefetch(&byName_[nameHash(name) & (byName_.size() - 1)]);
}

int32_t TX3DNodeNames::bindHashed(TX3DNode* node, bool finished, std::string_view name, uint32_t hash,
                                  const TX3DNodeName* text) {
    if (!byName_.empty()) {
        if (const uint64_t e = byName_[nameSlot(name, hash)]; !entryFree(e)) {
            const int32_t index = int32_t(entryItem(e));
            Item& item = items_[size_t(index)];
            if (item.node != node) {
                if (!byNode_.empty()) unlink(index);
                item.node = node;
                if (!byNode_.empty()) link(index);
                node->nameBound_ = true;
            }
            item.finished = finished;
            return index;
        }
    }
    const size_t live = items_.size() - size_t(dead_);
    // Twice the room the live items need, so that the tables double as they grow.
    if (2 * (live + 1) > byName_.size()) rebuild(live + 1);
    const size_t slot = nameSlot(name, hash);
    items_.push_back({node, text ? *text : TX3DNodeName(name), hash, -1, finished, false});
    byName_[slot] = tableEntry(hash, items_.size() - 1);
    if (!byNode_.empty()) link(int32_t(items_.size()) - 1);
    node->nameBound_ = true;
    return int32_t(items_.size()) - 1;
}

TX3DNode* TX3DNodeNames::find(std::string_view name, bool& finished) const {
    if (byName_.empty()) return nullptr;
    const uint64_t e = byName_[nameSlot(name, nameHash(name))];
    if (entryFree(e)) return nullptr;
    finished = items_[entryItem(e)].finished;
    return items_[entryItem(e)].node;
}

bool TX3DNodeNames::isBound(const TX3DNode* node) const {
    // A node no list has bound is in none of the tables.
    if (!node->nameBound_ || items_.size() == size_t(dead_)) return false;
    keepByNode();
    return !entryFree(byNode_[nodeSlot(node)]);
}

void TX3DNodeNames::bindAll(const TX3DNodeNames& source) {
    for (size_t i = 0; i < source.items_.size(); ++i) {
        // Bound by index and through a copy of the name: binding into this very list may grow it.
        const Item& item = source.items_[i];
        if (!item.dead) {
            const TX3DNodeName name = item.name;
            bind(item.node, item.finished, name);
        }
    }
}

TX3DNodeNames* TX3DNodeNames::deepCopy(TX3DNodeDeepCopyState& state) const {
    auto copy = std::make_unique<TX3DNodeNames>(autoRemove_);
    for (size_t i = 0; i < items_.size(); ++i)
        if (!items_[i].dead) copy->bind(state.deepCopy(items_[i].node), items_[i].finished, items_[i].name);
    return copy.release();
}

void TX3DNodeNames::nodeDestroyed(TX3DNode* node) {
    // A node no list has bound is in none of the tables.
    if (!node->nameBound_ || items_.size() == size_t(dead_)) return;
    keepByNode();
    const size_t s = nodeSlot(node);
    if (entryFree(byNode_[s])) return;
    for (int32_t i = int32_t(entryItem(byNode_[s])); i >= 0; i = items_[size_t(i)].nextOfNode) {
        Item& item = items_[size_t(i)];
        eraseSlot(byName_, nameSlot(item.name, item.hash), [](uint64_t e) { return entryTag(e); });
        item.dead = true;
        ++dead_;
    }
    eraseSlot(byNode_, s, [&](uint64_t e) { return nodeHash(items_[entryItem(e)].node); });
    // The items of destroyed nodes go once they are as many as the others.
    if (size_t(dead_) * 2 > items_.size() && items_.size() > 64) rebuild(0);
}

// ---- globals -------------------------------------------------------------------------------------

namespace {

// The node system's objects, made together in their order and released in theirs.
struct TNodeGlobals {
    TNodeDestructionNotificationList anyNodeDestructionNotifications;
    std::unique_ptr<TNodesManager> nodesManager;
    std::unique_ptr<TVRML1State> vrml1DefaultState;
    std::unique_ptr<TTraverseStateStack> traverseStateStack;
};

std::vector<TNodeClassesRegistration>& moreRegistrations() {
    static std::vector<TNodeClassesRegistration> list;
    return list;
}

// Made on first use and freed only by finalizeNodeGlobals (the module's unload code): an exit
// handler of its own would free it before the scenes that still hold nodes.
TNodeGlobals* currentNodeGlobals = nullptr;

TNodeGlobals*& globalsSlot() { return currentNodeGlobals; }

TNodeGlobals& globals() {
    TNodeGlobals*& slot = globalsSlot();
    if (!slot) {
        slot = new TNodeGlobals();
        x3dFieldsManager();  // the node-valued field classes are registered with the others
        slot->nodesManager = std::make_unique<TNodesManager>();
        registerX3DNodeClasses(*slot->nodesManager);
        for (TNodeClassesRegistration registration : moreRegistrations()) registration(*slot->nodesManager);
        slot->vrml1DefaultState = std::make_unique<TVRML1State>();
        slot->vrml1DefaultState->createDefaults();
        slot->traverseStateStack = std::make_unique<TTraverseStateStack>();
    }
    return *slot;
}

}  // namespace

TNodeDestructionNotificationList& anyNodeDestructionNotifications() {
    return globals().anyNodeDestructionNotifications;
}

TNodeDestructionNotificationList* anyNodeDestructionNotificationsIfAny() {
    auto& slot = globalsSlot();
    return slot ? &slot->anyNodeDestructionNotifications : nullptr;
}

TNodesManager& nodesManager() { return *globals().nodesManager; }

void addNodeClassesRegistration(TNodeClassesRegistration registration) {
    auto& list = moreRegistrations();
    if (std::find(list.begin(), list.end(), registration) != list.end()) return;
    list.push_back(registration);
    if (auto& slot = globalsSlot(); slot && slot->nodesManager) registration(*slot->nodesManager);
}
TVRML1State& vrml1DefaultState() { return *globals().vrml1DefaultState; }
TTraverseStateStack& globalTraverseStateStack() { return *globals().traverseStateStack; }

void finalizeNodeGlobals() {
    auto& slot = globalsSlot();
    if (!slot) return;
    slot->vrml1DefaultState.reset();
    slot->traverseStateStack.reset();
    slot->nodesManager.reset();
    delete slot;
    slot = nullptr;
}

void x3dModuleFinalize() {
    x3dCacheFinalize();
    finalizeNodeGlobals();
    x3dFieldsManagerFinalize();
}

}  // namespace vorx
