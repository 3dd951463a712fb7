#include "vorx/x3d/x3dNodesCache.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorFormat.h"
#include "vorx/base/qorModule.h"
#include "vorx/x3d/qorX3DLexer.h"
#include "vorx/x3d/x3dLoad.h"

namespace vorx {

namespace {

std::string cachedModelAddress(const void* p) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%08" PRIXPTR, reinterpret_cast<uintptr_t>(p));
    return text;
}

}  // namespace

TX3DNodesCache::~TX3DNodesCache() { compact(); }

TX3DNode* TX3DNodesCache::loadCachedModel(const std::string& url) {
    for (const auto& entry : cachedNodes_)
        if (entry && entry->url == url) {
            ++entry->references;
            return entry->node;
        }
    std::vector<std::string>& loading = urlsBeingLoaded();
    if (std::find(loading.begin(), loading.end(), url) != loading.end())
        throw EX3DError(format("Backref prevents loading %s", {url}));

    loading.push_back(url);
    TX3DNode* node = nullptr;
    try {
        node = loadModel(url, false, false);
    } catch (...) {
        loading.erase(std::find(loading.begin(), loading.end(), url));
        throw;
    }
    loading.erase(std::find(loading.begin(), loading.end(), url));
    auto entry = std::make_unique<TCachedNode>();
    entry->url = url;
    entry->references = 1;
    entry->node = node;
    cachedNodes_.push_back(std::move(entry));
    return node;
}

void TX3DNodesCache::freeCachedModel(TX3DNode*& node) {
    if (!node) return;
    size_t index = 0;
    while (index < cachedNodes_.size() && !(cachedNodes_[index] && cachedNodes_[index]->node == node)) ++index;
    if (index == cachedNodes_.size())
        throw EInternalError(format("Model %s unreferenced", {cachedModelAddress(node)}));
    node = nullptr;

    TCachedNode& entry = *cachedNodes_[index];
    if (entry.references > 1) {
        --entry.references;
        return;
    }
    if (freeingNode_) {
        // Freed from inside the freeing of another model: the list may be walked above us, so the
        // place only becomes empty.
        std::unique_ptr<TCachedNode> released = std::move(cachedNodes_[index]);
        delete released->node;
    } else {
        freeingNode_ = true;
        TX3DNode* freed = entry.node;
        try {
            delete freed;
        } catch (...) {
            freeingNode_ = false;
            throw;
        }
        freeingNode_ = false;
        // Nested frees may have compacted the list: find the entry again.
        std::erase_if(cachedNodes_, [&entry](const std::unique_ptr<TCachedNode>& e) { return e.get() == &entry; });
    }
    checkEmpty();
}

void TX3DNodesCache::compact() const {
    std::erase_if(cachedNodes_, [](const std::unique_ptr<TCachedNode>& entry) { return !entry; });
}

bool TX3DNodesCache::isEmpty() const {
    compact();
    return TTexturesVideosCache::isEmpty() && cachedNodes_.empty();
}

int32_t TX3DNodesCache::modelReferences(const std::string& url) const {
    for (const auto& entry : cachedNodes_)
        if (entry && entry->url == url) return entry->references;
    return 0;
}

namespace {

// Made on first use and freed by x3dCacheFinalize (the module's unload code), after the nodes
// that give their models back to it.
TModuleObject<TX3DNodesCache> currentCache;

}  // namespace

TX3DNodesCache& x3dCache() {
    return currentCache.get();
}

void x3dCacheFinalize() {
    currentCache.release();
}

std::vector<std::string>& urlsBeingLoaded() {
    static std::vector<std::string> urls;
    return urls;
}

}  // namespace vorx
