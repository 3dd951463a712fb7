#include "trevix/core/vxModelHooks.h"

namespace trevix {

TplainClipContainer::~TplainClipContainer() { emptyContainer(); }

void TplainClipContainer::insertObjects(Tobjs& objects) {
    objects_.addList(objects);
    objects.clear();
}

void TplainClipContainer::emptyContainer() { objects_.freeAll(); }

void TplainClipContainer::setMouseFrame(std::unique_ptr<TObject> frame) {
    releaseMouseFrame();
    mouseFrame_ = std::move(frame);
}

void TplainClipContainer::releaseMouseFrame() {
    if (!mouseFrame_) return;
    if (auto* item = dynamic_cast<TvxModelItem*>(mouseFrame_.get())) item->releaseForClipboard();
    mouseFrame_.reset();
}

std::unique_ptr<Tobjs> TplainClipContainer::objectsForExport() const {
    auto list = std::make_unique<Tobjs>();
    list->addList(objects_);
    return list;
}

void initMtInfo(TMTInfo& info) {
    info.oleData.clear();
    info.hasPicture = false;
    info.picture.clear();
    info.width = -1;
    info.height = -1;
    info.formula.reset();
    info.dataStream.reset();
    info.textStream.reset();
    info.sourceText.clear();
    info.sourceFlag = 0;
    info.pictureKind = 0;
    info.otherPicture.reset();
    info.flags = 0;
    info.rtfMath.clear();
}

bool mtInfoHasOnlyData(const TMTInfo& info) {
    return info.dataStream && info.oleData.empty() && !info.textStream && info.sourceText.empty();
}

}  // namespace trevix
