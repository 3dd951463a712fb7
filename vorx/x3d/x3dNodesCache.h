// Models loaded by URL, shared between the nodes that refer to them, beside the shared textures and
// videos.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vorx/base/qorVideos.h"
#include "vorx/x3d/x3dNodes.h"

namespace vorx {

class TX3DNodesCache : public TTexturesVideosCache {
public:
    struct TCachedNode {
        std::string url;
        int32_t references = 0;
        TX3DNode* node = nullptr;  // freed by freeCachedModel, not by the entry
    };

    TX3DNodesCache() = default;
    ~TX3DNodesCache() override;

    // The root of the model at url, loaded on the first request. EX3DError "Backref prevents
    // loading %s" while that URL is itself being loaded (a model that refers to itself).
    TX3DNode* loadCachedModel(const std::string& url);
    // Drops one reference and sets node to nil; the last reference frees the model.
    // EInternalError when the cache never gave the node out (node is then kept).
    void freeCachedModel(TX3DNode*& node);

    bool isEmpty() const override;
    // References held on the model at url, 0 when it is not cached.
    int32_t modelReferences(const std::string& url) const;

private:
    void compact() const;

    // Places emptied by frees from inside the freeing of another model stay nil until the next
    // emptiness test.
    mutable std::vector<std::unique_ptr<TCachedNode>> cachedNodes_;
    bool freeingNode_ = false;
};

// The one cache of the drawing module.
TX3DNodesCache& x3dCache();
// Frees the cache, as when the module unloads.
void x3dCacheFinalize();

// The URLs whose models are being loaded through the cache, in loading order.
std::vector<std::string>& urlsBeingLoaded();

}  // namespace vorx
