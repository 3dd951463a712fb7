// A search over the links of a doc. A container lets each object's links visit the search
// (Tdim::searchLinks); a link hands itself to it, and the search keeps those that point to the
// doc it looks for (every link when it looks for none).
#pragma once

#include <functional>
#include <string>

#include "trevix/foundation/vxTypes.h"
#include "trevix/model/vxObjParts.h"

namespace trevix {

class TlinkSearch : public TObject {
public:
    explicit TlinkSearch(std::string docId = {}) : docId(std::move(docId)) {}

    // Called by a link that visits the search.
    void visit(TlinkPart& link) {
        if (done || (!docId.empty() && link.targetDocId() != docId)) return;
        found = true;
        if (onFound) onFound(link);
    }

    std::string docId;
    // Set by a handler that needs no more links.
    bool done = false;
    bool found = false;
    std::function<void(TlinkPart& link)> onFound;
};

}  // namespace trevix
