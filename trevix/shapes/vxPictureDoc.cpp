#include "trevix/shapes/vxPictureDoc.h"

#include "trevix/core/vxViewCfg.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/shapes/vxItem.h"

namespace trevix {

namespace {

constexpr uint8_t freeImageLayout = 6;
// A new image part is made four times its stored size before the picture gives it its own.
constexpr double newImageScale = 4;

}  // namespace

bool newPictureDoc(TdocLibrary& library, TpictureDocSpec& spec) {
    spec.id.clear();
    Tfocus* doc = library.newDoc();
    doc->setTitleText(spec.title);
    doc->setDomain(spec.domain);

    auto owned = std::make_unique<Tbitem>();
    Tbitem* item = owned.get();
    if (!item->newImagePart()) {
        library.releaseDoc(doc, false);
        return false;
    }
    item->setLayout(freeImageLayout);
    doc->addObject(owned.release());
    item->moveTo(TCSystem::origin(), TCSystem::origin());
    item->boxChanged = 1;
    item->image->scaleImage(newImageScale, newImageScale);
    if (!item->image->loadPictureFile(spec.pictureFile)) {
        library.releaseDoc(doc, false);
        return false;
    }
    if (!spec.secondFileName.empty()) item->image->setSecondFileName(spec.secondFileName);
    item->update();
    if (doc->viewCfg) {
        doc->viewCfg->scrollX = 0;
        doc->viewCfg->scrollY = 0;
    }
    doc->updateExtent();
    // A doc that cannot be written leaves no empty file or row behind.
    if (!writeNewDocOrDrop(library, doc, true)) return false;
    spec.id = doc->id;
    library.releaseDoc(doc, false);
    return true;
}

}  // namespace trevix
