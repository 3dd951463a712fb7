#include "trevix/tables/vxCaptionedTree.h"

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxObjParts.h"

namespace trevix {

TcaptionedTree::TcaptionedTree() = default;

TcaptionedTree::~TcaptionedTree() = default;

void TcaptionedTree::readQ(TvxFile& f) {
    TosTree::readQ(f);
    if (headerBit(hdr::quantity)) captionFace->read(f);
    if (quantity) return;
    std::unique_ptr<TobjPart> part = makePart(TpartKind::quantity, this);
    if (auto* q = dynamic_cast<TtextPart*>(part.get())) {
        part.release();
        quantity.reset(q);
        quantity->toRichText();
    }
}

void TcaptionedTree::writeQ(TvxFile& f) {
    TosTree::writeQ(f);
    if (headerBit(hdr::quantity)) captionFace->write(f);
}

void TcaptionedTree::copyQ(T2obj& other) {
    TosTree::copyQ(other);
    if (auto* t = dynamic_cast<TcaptionedTree*>(&other)) captionFace->assignTo(*t->captionFace);
}

void TcaptionedTree::readMarkerByte(TvxFile& f) {
    if (f.version >= versionCaptionedTreeParts) f.readByte(subListMode);
    f.readByte(memberMarkerKind);
}

void TcaptionedTree::writeMarkerByte(TvxFile& f) {
    f.writeByte(subListMode);
    f.writeByte(memberMarkerKind);
}

void TcaptionedTree::readTreePart(TvxFile& f) {
    if (f.version >= versionCaptionedTreeParts) TosTree::readTreePart(f);
}

void TcaptionedTree::readStylePart(TvxFile& f) {
    if (f.version >= versionCaptionedTreeParts) TosTree::readStylePart(f);
}

void TcaptionedTree::writeCaptionParagraph(TcDoc& cdoc, const TcDocParaStyle& style, bool firstTreeLevelOnly) {
    TcDocParaStyle para = style;
    int32_t listLevel = -1;
    if (TboxPart* m = markerPart()) {
        para.listStyle = m->markerListStyle();
        listLevel = m->markerListLevel();
        if (firstTreeLevelOnly && inTree() && listLevel != 1) listLevel = -1;
    }
    cdocBeginParagraph(cdoc, para, listLevel);
    if (qVisible()) quantity->writeCDoc(cdoc);
    if (TboxPart* s = symbolPart()) s->writeCDoc(cdoc);
    cdocEndParagraph(cdoc);
}

void TcaptionedTree::renumberMarkers() {
    TosTree::renumberMarkers();
    std::vector<T2obj*> held;
    for (T2obj* o : heldObjects())
        if (o && (o->hasMarker() || o->canHaveMarker())) held.push_back(o);
    if (!held.empty()) renumberList(held);
}

bool TcaptionedTree::isSelfOrHolder(const T2obj* o) {
    const int32_t limit = foc() && foc()->lidTable ? foc()->lidTable->count() + 1 : 1;
    T2obj* h = this;
    for (int32_t n = 0; h && n < limit; ++n, h = h->holder())
        if (h == o) return true;
    return false;
}

int32_t TcaptionedTree::tickOrSymbolHit(double x, double y) const {
    const auto holds = [&](const TboxPart* part) {
        if (!part) return false;
        const TcoRect r = part->boundsRect();
        return r.valid && x >= r.left && x <= r.right && y <= r.top && y >= r.bottom;
    };
    if (holds(tickBox())) return 236;
    if (holds(symbolBox())) return 122;
    return 0;
}

void TcaptionedTree::changedOrBoxFlagged() {
    if (foc())
        changed();
    else
        boxChanged = 1;
}

}  // namespace trevix
