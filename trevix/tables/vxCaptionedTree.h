// The caption of a table or a panel: stored with its face after it, and always there.
#pragma once

#include <memory>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxOsTree.h"

namespace trevix {

// A caption the stream did not hold starts as empty rich text, the form a read caption takes.
inline void readCaptionedQ(TosTree& tree, TvxFile& f, TfaceStyle& captionFace) {
    tree.TosTree::readQ(f);
    if (tree.headerBit(hdr::quantity)) captionFace.read(f);
    if (tree.quantity) return;
    std::unique_ptr<TobjPart> part = makePart(TpartKind::quantity, &tree);
    if (auto* q = dynamic_cast<TtextPart*>(part.get())) {
        part.release();
        tree.quantity.reset(q);
        tree.quantity->toRichText();
    }
}

inline void writeCaptionedQ(TosTree& tree, TvxFile& f, TfaceStyle& captionFace) {
    tree.TosTree::writeQ(f);
    if (tree.headerBit(hdr::quantity)) captionFace.write(f);
}

}  // namespace trevix
