#include "vorx/x3d/x3dLoadSession.h"

#include <algorithm>
#include <filesystem>

#include "vorx/base/qorFormat.h"
#include "vorx/base/qorUriUtils.h"
#include "vorx/x3d/x3dNodes.h"

namespace vorx {

namespace {

thread_local TX3DLoadSession* currentSession = nullptr;

}  // namespace

int64_t instanceBudget(int64_t distinctNodes) { return expansionFloorNodes + expansionNodesPerByte * distinctNodes; }

TX3DLoadSession::TX3DLoadSession() : outer_(currentSession) {
    currentSession = this;
    anyNodeDestructionNotifications().add(nodeDestructionNotification<&TX3DLoadSession::nodeDestroyed>(this));
}

TX3DLoadSession::~TX3DLoadSession() {
    if (TNodeDestructionNotificationList* list = anyNodeDestructionNotificationsIfAny())
        list->remove(nodeDestructionNotification<&TX3DLoadSession::nodeDestroyed>(this));
    currentSession = outer_;
}

TX3DLoadSession* TX3DLoadSession::current() { return currentSession; }

void TX3DLoadSession::addFileBytes(int64_t bytes) {
    if (bytes <= 0) return;
    allowance_ += expansionNodesPerByte * bytes;
    bytes_ += bytes;
}

int32_t TX3DLoadSession::nestingAllowance() const {
    return int32_t(std::clamp<int64_t>(bytes_ / nestingBytesPerLevel, nestingFloorLevels, nestingCeilingLevels));
}

void TX3DLoadSession::chargeNodes(int64_t count) {
    spent_ += count;
    if (spent_ > allowance_)
        throw EX3DExpansionError(format("Prototype instances expand to more than %d nodes", {allowance_}));
}

TX3DNode* TX3DLoadSession::inlineRoot(const std::string& key) const {
    const auto it = inlineRoots_.find(key);
    return it == inlineRoots_.end() ? nullptr : it->second;
}

void TX3DLoadSession::addInlineRoot(const std::string& key, TX3DNode* root) {
    if (!inlineRoots_.emplace(key, root).second) return;
    inlineKeys_.emplace(root, key);
}

void TX3DLoadSession::nodeDestroyed(TX3DNode* node) {
    if (inlineKeys_.empty()) return;
    const auto it = inlineKeys_.find(node);
    if (it == inlineKeys_.end()) return;
    inlineRoots_.erase(it->second);
    inlineKeys_.erase(it);
}

TX3DLoadScope::TX3DLoadScope() : session_(TX3DLoadSession::current()) {
    if (!session_) session_ = own_ = new TX3DLoadSession;
}

TX3DLoadScope::~TX3DLoadScope() { delete own_; }

std::string canonicalFileKey(const std::string& url) {
    const std::string file = uriWithoutFragment(url);
    if (!uriHasScheme(file, "file")) return file;
    namespace fs = std::filesystem;
    const fs::path path(uriToFileName(file));
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(path, error);
    if (error) canonical = path.lexically_normal();
    return canonical.string();
}

}  // namespace vorx
