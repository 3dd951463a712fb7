// Tfocus: what rests on the owner of a doc (notes, slides, actions): the way up to the
// outermost doc, the edit of a slide's doc inside the item that shows it, and placeholder docs
// that open an outside target.
#include <algorithm>
#include <filesystem>

#include "platform/launcher.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vx2obj.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxFocDimer.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"

namespace trevix {

TdocLaunchers& docLaunchers() {
    static TdocLaunchers launchers{
        [](const std::u16string& target) { return platform::openLink(wideToUtf8(target)); },
        [](const std::u16string& target) { return platform::showLinkFolder(wideToUtf8(target)).empty(); },
        nullptr,
        nullptr,
    };
    return launchers;
}

// ---- owners -------------------------------------------------------------------------------------

TCSystem* TdocOwner::hostContainer() const { return hostDoc(); }

bool Tfocus::isSlideDoc() const {
    const TdocOwner* own = docOwner();
    return own && own->docRole() == TdocOwner::Role::slide;
}

bool Tfocus::isActionDoc() const {
    const TdocOwner* own = docOwner();
    return own && own->docRole() == TdocOwner::Role::action;
}

bool Tfocus::isFileSlideDoc() const { return isSlideDoc() && !docOwner()->storesDocInside(); }
bool Tfocus::isInlineSlideDoc() const { return isSlideDoc() && docOwner()->storesDocInside(); }

bool Tfocus::savesToOwnFile() const {
    if (isStandalone()) return true;
    const TdocOwner* own = docOwner();
    return own && own->docRole() != TdocOwner::Role::note && !own->storesDocInside();
}

Tfocus* Tfocus::ownerHostDoc() const {
    const TdocOwner* own = docOwner();
    return own && own->docRole() != TdocOwner::Role::action ? own->hostDoc() : nullptr;
}

TCSystem* Tfocus::topOwner() {
    TCSystem* result = this;
    Tfocus* doc = this;
    for (int32_t depth = 0; doc && depth < maxOwnerDepth; ++depth) {
        const TdocOwner* own = doc->docOwner();
        if (!own || own->docRole() == TdocOwner::Role::action) return doc;
        TCSystem* host = own->hostContainer();
        if (!host || host == doc) return doc;
        result = host;
        doc = dynamic_cast<Tfocus*>(host);
        if (!doc || doc->isStandalone()) return host;
    }
    return result;
}

// ---- in-place slide edit ------------------------------------------------------------------------

void Tfocus::setSlideEdit(bool on, TObject* slide) {
    if (on) {
        slideInEdit = slide;
        showDimer(true);
        // While the item edits the doc in place, its picture follows the doc's extent.
        onExtentChanged = [](void* data) {
            auto* doc = static_cast<Tfocus*>(data);
            T2obj* item = doc->slidePictureItem();
            auto* own = dynamic_cast<TdocOwner*>(doc->slideInEdit);
            if (!item || !own || item->mode != modeInPlaceEdit) return;
            if (doc->docDimer) doc->docDimer->syncToDoc();
            own->slideDocResized();
        };
        extentChangedData = this;
    } else {
        showDimer(false);
        slideInEdit = nullptr;
        onExtentChanged = nullptr;
        extentChangedData = nullptr;
    }
    layers->changed = 1;
}

Tfocus* Tfocus::slideEditHostDoc() const {
    const auto* own = dynamic_cast<const TdocOwner*>(slideInEdit);
    return own ? own->hostDoc() : nullptr;
}

bool Tfocus::hitsIntoSlideEdit(const TSL& signal) const { return inSlideEdit() && signal.stateFlag != 0; }

void Tfocus::leaveSlideEdit(TSL* sl) {
    T2obj* item = slidePictureItem();
    if (!item) return;
    TSL* s = sl;
    if (!s)
        if (TdocView* v = item->focView()) s = v->viewSignal();
    item->signal = s;
    if (item->mode == modeInPlaceEdit) item->hideNoteClearMarks();
    if (s) s->setTarget(item);
}

bool Tfocus::forwardToSlideHost(TSL& signal) {
    T2obj* item = slidePictureItem();
    if (!item) return false;
    leaveSlideEdit(&signal);
    return true;
}

void Tfocus::unpackSlide(Tfocus& slideDoc, const TcoP& at) {
    slideDoc.updateExtent();
    const TcoRect used = slideDoc.usedRect();
    const TcoRect objects = slideDoc.objectsBounds();
    Tobjs sources;
    for (int32_t lid = 0; lid < slideDoc.lidTable->count(); ++lid)
        if (auto* o = dynamic_cast<T2obj*>(slideDoc.lidTable->objAt(lid))) sources.add(o);
    if (sources.count() == 0) return;
    const TcoP corner{at.x + objects.left - used.left, at.y + objects.top - used.top};
    pasteObjectsAt(sources, *slideDoc.lidTable, corner);
    changed = 1;
}

// ---- placeholder docs ---------------------------------------------------------------------------

int32_t Tfocus::setPlaceholderTarget(const std::u16string& target) {
    if (editMode != 2) return -1;
    if (target == placeholderTarget) return 0;
    placeholderTarget = target;
    save();
    return 1;
}

bool Tfocus::targetIsNLineFile() const {
    if (editMode != 2) return false;
    const std::u16string& t = placeholderTarget;
    if (t.size() < 3) return false;
    if (t.find_first_of(u"/\\#?!") != std::u16string::npos) return false;
    const size_t dot = t.rfind(u'.');
    if (dot == std::u16string::npos || dot == 0 || dot == t.size() - 1) return false;
    std::u16string ext = t.substr(dot + 1);
    for (char16_t& c : ext)
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    return ext == u"nl";
}

bool Tfocus::nLineTargetExists() const {
    if (!targetIsNLineFile() || !vx) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(vx->nLinesDir() + wideToUtf8(placeholderTarget), ec);
}

Tfocus::TplaceholderResult Tfocus::openPlaceholderTarget() {
    TplaceholderResult result;
    TdocLaunchers& launchers = docLaunchers();
    if (placeholderTarget.empty()) {
        if (hasSearchableInfo() && launchers.resourceDialog) {
            result.opened = 1;
            launchers.resourceDialog(*this);
        }
        touchRow();
        return result;
    }
    result.target = placeholderTarget;
    if (nLineTargetExists() && launchers.openNLine) {
        launchers.openNLine(vx->nLinesDir() + wideToUtf8(placeholderTarget));
        result.opened = 1;
    } else {
        std::error_code ec;
        if (vx && !vx->relLinkPath().empty()) std::filesystem::current_path(vx->relLinkPath(), ec);
        result.opened = launchers.open && launchers.open(placeholderTarget) ? 1 : 0;
    }
    touchRow();
    return result;
}

std::u16string Tfocus::showPlaceholderTargetFolder() {
    if (placeholderTarget.empty()) return {};
    std::error_code ec;
    if (vx && !vx->relLinkPath().empty()) std::filesystem::current_path(vx->relLinkPath(), ec);
    if (docLaunchers().explore) docLaunchers().explore(placeholderTarget);
    touchRow();
    return placeholderTarget;
}

}  // namespace trevix
