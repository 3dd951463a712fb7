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
}

void TNodesManager::registerClasses(std::initializer_list<TX3DNodeClass> classes) {
    for (TX3DNodeClass c : classes) registerClass(c);
}

TX3DNodeClass TNodesManager::nodeTypeNameToClass(std::string_view typeName, const TX3DVersion& version) const {
    for (const auto& entry : registry_)
        if (entry.first == typeName && entry.second->forVrmlVersion(version)) return entry.second;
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

void TX3DNodeNames::bind(TX3DNode* node, bool finished, const std::string& name) {
    if (name.empty()) return;
    if (auto it = byName_.find(name); it != byName_.end()) {
        Item& item = items_[it->second];
        if (item.node != node) {
            if (auto old = byNode_.find(item.node); old != byNode_.end() && --old->second == 0) byNode_.erase(old);
            ++byNode_[node];
        }
        item.node = node;
        item.finished = finished;
        return;
    }
    byName_.emplace(name, items_.size());
    items_.push_back({node, name, finished});
    ++byNode_[node];
}

TX3DNode* TX3DNodeNames::find(std::string_view name, bool& finished) const {
    const auto it = byName_.find(std::string(name));
    if (it == byName_.end()) return nullptr;
    finished = items_[it->second].finished;
    return items_[it->second].node;
}

bool TX3DNodeNames::isBound(const TX3DNode* node) const { return byNode_.contains(node); }

void TX3DNodeNames::bindAll(const TX3DNodeNames& source) {
    for (const Item& item : source.items_) bind(item.node, item.finished, item.name);
}

TX3DNodeNames* TX3DNodeNames::deepCopy(TX3DNodeDeepCopyState& state) const {
    auto copy = std::make_unique<TX3DNodeNames>(autoRemove_);
    for (const Item& item : items_) copy->bind(state.deepCopy(item.node), item.finished, item.name);
    return copy.release();
}

void TX3DNodeNames::nodeDestroyed(TX3DNode* node) {
    if (!byNode_.erase(node)) return;
    std::erase_if(items_, [&](const Item& item) { return item.node == node; });
    byName_.clear();
    for (size_t i = 0; i < items_.size(); ++i) byName_.emplace(items_[i].name, i);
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
