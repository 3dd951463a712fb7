// Tbitem: the image part: setting it up, its size modes, resizing by keys and by its handle,
// in-place editing of its doc, opening its doc, and stepping through its slides.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxUsedFiles.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxWindowSlots.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxItemUi.h"

namespace trevix {

namespace {

constexpr uint8_t markResizeFeedback = 9;
constexpr uint8_t markInPlaceObjects = 47;
constexpr uint32_t docFlagNoLinkCheck = 0x20;
const char* const sizeLockedText = "Image-Size is locked. Unlock by Shift+S.";
const char* const alreadyInViewText = "Linked Doc is already in View (see Window Caption)";
const char* const untrue = " (untrue)";

using TconditionLines = std::initializer_list<std::pair<const char*, bool>>;

// The information of a conditional function: its title, then each condition, the failed ones
// marked, then those of the further conditions that failed.
std::string conditionsText(const char* function, TconditionLines lines, TconditionLines failedOnly) {
    std::string s = std::string(function) + " is a conditional function;\r\nall conditions have to be true:";
    for (const auto& [text, failed] : lines) {
        s += "\r\n";
        s += text;
        if (failed) s += untrue;
    }
    for (const auto& [text, failed] : failedOnly)
        if (failed) s += std::string("\r\n") + text + untrue;
    return s;
}

// A conditional command is refused in a read-only doc, before its check runs (the check may read
// the embedded doc), and when its check gives a code other than 0, which shows its conditions; a
// refused command leaves the item in its note state.
template <class Check>
bool refusedWith(Tbitem& item, Check check, std::string (*conditions)(int32_t)) {
    if (item.readOnly()) {
        item.showNoteState();
        return true;
    }
    const int32_t code = check();
    if (code == 0) return false;
    if (auto* v = dynamic_cast<TfocView*>(item.focView())) v->showInformation(conditions(code));
    item.showNoteState();
    return true;
}

}  // namespace

TitemUi& itemUi() {
    static TitemUi ui;
    return ui;
}

TbitImg* Tbitem::bitImg() const { return dynamic_cast<TbitImg*>(image.get()); }

void Tbitem::takeAnimationSetting() {
    if (TbitImg* img = bitImg(); img && img->slides) img->slides->restartShow();
}

void Tbitem::collectUsedFiles(TusedFiles& set) {
    TosTree::collectUsedFiles(set);
    if (TbitImg* img = bitImg()) img->slides->collectUsedFiles(set);
}

void Tbitem::imageResized() {
    const uint8_t e = effectiveLayout();
    if (quantity && textShownFor(e)) {
        if (e == 3 && quantity->wrapsAroundHost())
            quantity->reflow();
        else
            quantity->invalidateText(false);
    }
    changed();
}

// ---- set-up -------------------------------------------------------------------------------------

void Tbitem::takeImagePart(std::unique_ptr<TbitImg> img) {
    if (image) image->endForDelete();
    img->shown = imageShownFor(layout);
    image = std::move(img);
    bitImg()->setNaturalSize();
    boxChanged = 1;
}

bool Tbitem::imageFromFile(const std::string& path) {
    auto img = std::make_unique<TbitImg>(this);
    img->slides->add(std::make_unique<Tslide>());
    if (!img->slides->firstSlide()->setFileFromPath(path)) return false;
    takeImagePart(std::move(img));
    return true;
}

bool Tbitem::imageWithNewDoc() {
    auto img = std::make_unique<TbitImg>(this);
    img->slides->add(std::make_unique<Tslide>());
    img->slides->firstSlide()->newInnerDoc();
    takeImagePart(std::move(img));
    return true;
}

void Tbitem::imageFromSlides(std::unique_ptr<Tslides> list) {
    auto img = std::make_unique<TbitImg>(this);
    list->owner = img.get();
    for (auto& s : list->slides) s->owner = list.get();
    img->slides = std::move(list);
    takeImagePart(std::move(img));
}

void Tbitem::editImage(const uint8_t code[4]) {
    if (!image) {
        if (!newImagePart()) return;
        image->shown = false;
    }
    if (TbitImg* img = bitImg()) {
        if (itemUi().imageDialog) {
            // The dialog opens the step "Change inside Image" with its first change.
            if (Tfocus* doc = u_nextCFoc()) doc->recordViewState(this);
            itemUi().imageDialog(*this, code);
        }
        if (img->isEmpty()) {
            image->endForDelete();
            image.reset();
        } else if (!imageShownFor(layout)) {
            image->shown = false;
        }
    }
    if (image) image->boxChanged = 1;
    relayoutAfterLayoutChange();
}

// ---- queries ------------------------------------------------------------------------------------

bool Tbitem::isImageOnlyDoc() {
    TbitImg* img = bitImg();
    return !textShown() && img && img->shown && img->slides->count() == 1;
}

bool Tbitem::showsLinkedDoc() const {
    TbitImg* img = bitImg();
    Tslide* s = img && img->shown ? img->currentSlide() : nullptr;
    return s && s->kind == skLibDoc;
}

bool Tbitem::showsLinkTo(const std::string& docId) const {
    return showsLinkedDoc() && bitImg()->currentSlide()->docId == docId;
}

bool Tbitem::canGoToImageDoc() const {
    TbitImg* img = bitImg();
    return img && img->shown && !img->animated();
}

bool Tbitem::freeImageShowsDoc() {
    TbitImg* img = bitImg();
    if (layout != 6 || !img) return false;
    Tslide* s = img->currentSlide();
    return !s || !s->resolveDoc() || s->docBackgroundTransparent();
}

// ---- size ---------------------------------------------------------------------------------------

void Tbitem::imageSizeCommand(bool docCommand) {
    if (readOnly()) return showNoteState();
    TbitImg* img = bitImg();
    if (!img || !img->shown) return showNoteState();
    const bool doc = docCommand && img->isDoc();
    const uint8_t before = img->sizeMode;
    if (doc) {
        if (before == 2) {
            img->sizeMode = 0;
        } else {
            openUndoStep("Image/Size = Image Doc Size");
            img->sizeMode = 2;
            img->setNaturalSize();
        }
    } else {
        img->sizeMode = (before == 2 || before == 3) ? 0 : 3;
    }
    changed();
    clearStatus();
    setMode(itemIds::modeImageSelected);
}

void Tbitem::resizeImageByKey(char16_t c) {
    if (readOnly()) return;
    TbitImg* img = bitImg();
    if (!img) return;
    if (img->isSizeLocked()) return showStatus(sizeLockedText, 0);
    auto* canvas = dynamic_cast<TvxCanvas*>(vxCurrentCanvas());
    const double d = canvas ? canvas->deviceLenToWorld(1) : TvxSysBase::stdLen;
    const double s = c == u'+' ? d : -d;
    img->setSize(true, img->width + s, img->height + s);
}

double Tbitem::imageHandleHalfSide() {
    TbitImg* img = bitImg();
    if (!img) return 0;
    double r = 200 / (hasTransform(false) ? meanScale() : 1.0);
    auto* canvas = dynamic_cast<TvxCanvas*>(vxCurrentCanvas());
    if (canvas && canvas->zoom() < 0.5) r *= 1.6;
    double bound = std::max(75.0, std::min(img->width, img->height) / 2);
    if (img->isSizeLocked()) bound /= 2;
    return std::min(r, bound);
}

void Tbitem::placeImageHandle() {
    TbitImg* img = bitImg();
    if (!img) return;
    const double h = imageHandleHalfSide();
    const double x = img->right(), y = img->bottom();
    imageHandleRect = {x - h, y + h, x + h, y - h, true};
}

void Tbitem::pressImageHandle() {
    if (readOnly()) return;
    TbitImg* img = bitImg();
    if (!img) return;
    if (img->isSizeLocked()) showStatus(sizeLockedText, 0);
    imageDragRect = {img->left, img->top, img->right(), img->bottom(), true};
    setMode(modeImageResize);
}

void Tbitem::dragImageHandle(const TcoP& pointer) {
    TbitImg* img = bitImg();
    if (!img || mode != modeImageResize) return;
    const TcoP p = unmapPoint(pointer);
    if (img->followsAspect()) {
        double r = 0, b = 0;
        img->fitCornerKeepingAspect(TbitImg::minSide, p.y, p.x, r, b);
        imageDragRect.right = r;
        imageDragRect.bottom = b;
    } else {
        imageDragRect.right = std::max(p.x, img->left + TbitImg::minSide);
        imageDragRect.bottom = std::min(p.y, img->top - TbitImg::minSide);
    }
    setMark(markResizeFeedback, true);
}

void Tbitem::releaseImageHandle() {
    TbitImg* img = bitImg();
    if (!img || mode != modeImageResize) return;
    setMark(markResizeFeedback, false);
    if (vx && vx->history) vx->history->markChanged();
    if (Tfocus* doc = u_nextCFoc()) doc->markChanged();
    switch (img->resizeStatus()) {
        case 2: img->setNaturalSize(); break;
        case 3: break;
        default: {
            const double w = imageDragRect.right - imageDragRect.left;
            const double h = imageDragRect.top - imageDragRect.bottom;
            const double oldTop = img->top;
            if (img->setSize(true, w, h)) moveBy(0, imageDragRect.top - oldTop);
            break;
        }
    }
    clearStatus();
    setMode(itemIds::modeImageSelected);
}

// ---- in-place editing ---------------------------------------------------------------------------

int32_t Tbitem::inPlaceTest() const {
    TbitImg* img = bitImg();
    return img ? img->inplaceEditBlocker() : 2;
}

std::string Tbitem::inPlaceEditMessage(int32_t code) {
    return conditionsText("Inplace-Edit",
                          {{"- Image doc is Trevix doc", code == 2},
                           {"- Image doc is not in edit-mode", code == 3 || code == 4},
                           {"- Image size = Image doc size", code == 5},
                           {"- Image is without visual transform", code == 6 || code == 7}},
                          {{"- Animation off", code == 1}, {"- All slides have the same scale-ID", code == 8}});
}

void Tbitem::inPlaceEditCmd() {
    if (refusedWith(*this, [this] { return inPlaceTest(); }, inPlaceEditMessage)) return;
    TbitImg* img = bitImg();
    Tslide* slide = img->currentSlide();
    Tfocus* doc = slide->resolveDoc();
    u_note_hide();
    resetMarks();
    setMark(markInPlaceObjects, true);
    setMode(modeInPlaceEdit);
    Tfocus* host = u_nextCFoc();
    if (host && host->inSlideEdit()) host->highlightDimer(true);
    if (slide->kind == skEmbDoc) slide->kind = skInnerDoc;
    doc->setSlideEdit(true, slide);
    doc->updateView();
    if (signal) doc->restoreFocus(*signal);
    if (host) host->recordViewState(this);
    openUndoStep("First Inplace-Edit-Changes");
}

void Tbitem::leaveInPlaceEdit() {
    if (mode != modeInPlaceEdit) return;
    TbitImg* img = bitImg();
    Tslide* slide = img ? img->currentSlide() : nullptr;
    if (Tfocus* doc = slide ? slide->resolveDoc() : nullptr) {
        doc->setSlideEdit(false, nullptr);
        if (img->effectiveSizeMode() == 2) img->setNaturalSize();
        slide->changedFlag = 1;
    }
    setMark(markInPlaceObjects, false);
    Tfocus* host = u_nextCFoc();
    if (host && host->inSlideEdit()) host->highlightDimer(false);
    setMode(itemIds::modeImageSelected);
    setMark(itemIds::markImageOutline, true);
    setMark(itemIds::markSizeHandle, true);
    invalidateView();
    if (host) {
        host->recordViewState(this);
        saveFocIfChanged();
    }
}

// ---- opening the image's doc --------------------------------------------------------------------

void Tbitem::goToImageDoc() {
    TbitImg* img = bitImg();
    if (!img) return showNoteState();
    Tslide* slide = img->currentSlide();
    if (slide && slide->kind == skLibDoc) {
        Tfocus* holding = u_nextCFoc();
        if (!(docFlags() & docFlagNoLinkCheck) && slide->docId == rootDocId()) {
            if (auto* v = dynamic_cast<TfocView*>(focView())) v->showInformation(alreadyInViewText);
            return showNoteState();
        }
        if (holding) holding->setHeld(true);
        TvxWindows* windows = TvxWindows::current();
        if (vx && windows && !vx->findDocFile(slide->docId).empty()) {
            auto* window = dynamic_cast<TfocWindow*>(view());
            const uint16_t result = windows->showDocById(slide->docId, window, true);
            if ((result & 0xFF) == 0)
                if (Tfocus* target = slide->resolveDoc()) target->addUpLink(rootDocId());
        }
        if (holding) {
            holding->setHeld(false);
            holding->save();
        }
        return showNoteState();
    }
    runImageEditor(true);
}

void Tbitem::runImageEditor(bool openDoc) {
    if (readOnly()) return showNoteState();
    setMode(itemIds::modeDialog);
    const uint8_t code[4] = {1, uint8_t(openDoc ? 1 : 0), 0, 0};
    editImage(code);
    if (image)
        setMode(itemIds::modeImageSelected);
    else
        showNoteState();
}

// ---- ungrouping ---------------------------------------------------------------------------------

int32_t Tbitem::ungroupTest() {
    TbitImg* img = bitImg();
    const uint8_t e = effectiveLayout();
    if (!img || !img->shown || (e != 5 && e != 6) || (hasHolder() && !inPanel()) || hasSubs()) return 1;
    if (hasTransform(false)) return 2;
    Tslide* s = img->slides->count() == 1 ? img->slides->firstSlide() : nullptr;
    if (!s || !s->isEmbeddedDoc() || !s->resolveDoc()) return 3;
    if (s->hasTransform()) return 4;
    if (!img->hasNaturalSize()) return 5;
    if (hasLink()) return 6;
    if (!noteIsEmpty()) return 7;
    return 0;
}

std::string Tbitem::ungroupMessage(int32_t code) {
    return conditionsText("Ungroup",
                          {{"- Item is image in free space", code == 1},
                           {"- Item is without visual transform", code == 2 || code == 4},
                           {"- Image doc is embedded Trevix doc", code == 3},
                           {"- Image size = Image doc size", code == 5}},
                          {{"- Item is without Link", code == 6}, {"- Item is without Note", code == 7}});
}

void Tbitem::ungroupImageCmd() {
    if (refusedWith(*this, [this] { return ungroupTest(); }, ungroupMessage)) return;
    TbitImg* img = bitImg();
    Tfocus* slideDoc = img->slides->firstSlide()->resolveDoc();
    Tfocus* host = u_nextCFoc();
    openDeleteStep("Image/Ungroup (durably)");
    passFocusOn();
    if (host && slideDoc) host->unpackSlide(*slideDoc, {img->left, img->top});
    deleteSelected();
}

// ---- slides -------------------------------------------------------------------------------------

void Tbitem::stepSlide(bool back) {
    TbitImg* img = bitImg();
    if (img && img->slides->step(back ? -1 : 1)) invalidateView();
}

}  // namespace trevix
