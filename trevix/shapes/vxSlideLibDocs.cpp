// Slides and library docs: a slide made from a copy of a library doc, and a slide's content
// stored as a new library doc.
#include <memory>
#include <string>

#include "trevix/core/vxTvx.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxFocus.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxItem.h"

namespace trevix {

namespace {

// Adopts a new doc into the library and writes it; a doc that cannot be written leaves no file,
// row or cache entry behind.
bool slideStoreNewLibraryDoc(TdocLibrary& lib, std::unique_ptr<Tfocus> doc) {
    Tfocus* raw = doc.get();
    lib.adoptDoc(std::move(doc));
    const bool existed = vx && vx->docFileExistsAt(raw->filePath());
    if (!writeNewDocOrDrop(lib, raw, !existed)) return false;
    lib.releaseDoc(raw, false);
    return true;
}

}  // namespace

bool Tslide::setInnerDocCopyOf(const std::string& pathOrId) {
    reset();
    TdocLibrary* lib = TdocLibrary::current();
    if (!lib || !vx) return false;
    const std::string path = vx->findDocFile(Tvx::docIdOfPath(pathOrId));
    if (path.empty()) return false;
    bool notCached = false;
    Tfocus* source = lib->getDocEx(path, false, notCached);
    if (!source) return false;
    ownDoc = source->createSubDoc(this);
    if (notCached) lib->releaseDoc(source, false);
    kind = skInnerDoc;
    docId = ownDoc->id;
    contentVersion = 1;
    changedFlag = 1;
    return true;
}

bool Tslide::exportToLibDoc(const std::u16string& title) {
    TdocLibrary* lib = TdocLibrary::current();
    if (!lib || !vx) return false;
    switch (kind) {
        case skFile: {
            // A new doc with the title, holding one item whose image shows a copy of the picture.
            if (!ensureFile(0)) return false;
            auto slide = std::make_unique<Tslide>();
            if (!slide->setFileFromPath(filePath(0))) return false;
            if (hasAltPicture() && ensureFile(1)) slide->setAltPicture(filePath(1), !altPictureHidden());
            auto doc = std::make_unique<Tfocus>();
            doc->initNew(nullptr, {});
            if (doc->title && !title.empty()) doc->title->setWideText(title, vx->defaultFont());
            std::unique_ptr<Tbitem> item = Tbitem::createRichText();
            item->layout = 5;
            auto list = std::make_unique<Tslides>();
            list->add(std::move(slide));
            item->imageFromSlides(std::move(list));
            if (TbitImg* img = item->bitImg()) img->setNaturalSize();
            Tbitem* raw = item.release();
            doc->addObject(raw);
            raw->boxChanged = 1;
            raw->recalc();
            return slideStoreNewLibraryDoc(*lib, std::move(doc));
        }
        case skEmbDoc:
        case skInnerDoc: {
            // A copy of the doc on its own, titled by a text item.
            Tfocus* source = resolveDoc();
            if (!source) return false;
            std::unique_ptr<Tfocus> copy = source->createSubDoc(nullptr);
            if (!title.empty()) copy->newWideTextItem(title, vx ? vx->defaultFont() : nullptr);
            return slideStoreNewLibraryDoc(*lib, std::move(copy));
        }
        default: return false;
    }
}

}  // namespace trevix
