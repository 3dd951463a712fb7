#include "trevix/dialogs/dkest/vxObjActions.h"

#include "trevix/core/vxHistory.h"
#include "trevix/core/vxMainBase.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxUsedFiles.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/tables/vxOsGrid.h"

#include <filesystem>
#include <vector>

namespace trevix {

namespace {

// How deep the DKest docs being read lie inside one another on this thread.
thread_local int32_t dkestReadNesting = 0;

struct TdkestNestingGuard {
    TdkestNestingGuard() {
        if (dkestReadNesting >= TvxoAction::maxDocNesting)
            throw TvxException("Damaged data: DKest docs nest too deeply");
        ++dkestReadNesting;
    }
    ~TdkestNestingGuard() { --dkestReadNesting; }
    TdkestNestingGuard(const TdkestNestingGuard&) = delete;
    TdkestNestingGuard& operator=(const TdkestNestingGuard&) = delete;
};

// The Kests being searched, against references that lead round in a circle.
thread_local std::vector<const Tfocus*> dkestBusyDocs;

void dkestInform(const std::string& text) {
    if (dkestEditorUi().showInformation) dkestEditorUi().showInformation(text);
}

void dkestRemoveFile(const std::string& path) {
    if (path.empty()) return;
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

// A new text item under the tree item.
void addScriptLine(Tfocus& doc, T2obj& under, const std::u16string& text) {
    T2obj* line = doc.newWideTextItem(text, vx ? vx->defaultFont() : nullptr);
    if (!line) return;
    line->enterTree(&under, -1);
}

}  // namespace

TkestServices& kestServices() {
    static TkestServices services;
    return services;
}

TdkestEditorUi& dkestEditorUi() {
    static TdkestEditorUi ui;
    return ui;
}

// ---- life ---------------------------------------------------------------------------------------

TvxoAction::TvxoAction(TObject* owner) { this->owner = owner; }

TvxoAction::~TvxoAction() {
    // An owned doc leaves the library's cache with the action; a library doc is only let go.
    try {
        if (ownDoc_)
            if (TdocLibrary* lib = TdocLibrary::current()) lib->forgetDoc(ownDoc_.get());
        if (libDoc_)
            if (TdocLibrary* lib = TdocLibrary::current()) lib->releaseDoc(libDoc_, false);
    } catch (...) {
        // a destructor lets nothing out
    }
}

std::unique_ptr<Taction> TvxoAction::clone() const {
    auto copy = std::make_unique<TvxoAction>(nullptr);
    copyTo(*copy);
    return copy;
}

Tfocus* TvxoAction::hostDoc() const {
    auto* obj = dynamic_cast<T2obj*>(ownerObject());
    return obj ? obj->u_nextCFoc() : nullptr;
}

TCSystem* TvxoAction::hostContainer() const {
    auto* obj = dynamic_cast<T2obj*>(ownerObject());
    return obj ? obj->foc() : nullptr;
}

// ---- the doc --------------------------------------------------------------------------------------

std::string TvxoAction::docPath() const {
    if (!vx || docId.empty()) return {};
    switch (kind) {
        case kindFile:
        case kindEmbedded: return vx->embDocPath(docId);
        case kindLibrary: return vx->libFocsDir() + docId + ".fc";
        default: return {};
    }
}

Tfocus* TvxoAction::resolve() {
    switch (kind) {
        case kindEmbedded: return ownDoc_.get();
        case kindFile:
            if (!ownDoc_ && !docId.empty() && vx) {
                auto doc = std::make_unique<Tfocus>(this);
                if (doc->load(vx->embDocPath(docId))) ownDoc_ = std::move(doc);
            }
            return ownDoc_.get();
        case kindLibrary:
            if (!libDoc_ && !docId.empty() && vx)
                if (TdocLibrary* lib = TdocLibrary::current()) {
                    const std::string path = vx->findDocFile(docId);
                    bool notCached = false;
                    if (!path.empty()) libDoc_ = lib->getDocSilent(path, notCached);
                }
            return libDoc_;
        default: return nullptr;
    }
}

bool TvxoAction::hasDoc() {
    switch (kind) {
        case kindFile:
        case kindEmbedded: {
            Tfocus* doc = resolve();
            return doc && doc->accessFlag();
        }
        case kindLibrary: return !docId.empty();
        default: return false;
    }
}

void TvxoAction::release() {
    if (kind == kindFile || kind == kindEmbedded) {
        if (ownDoc_) {
            if (TdocLibrary* lib = TdocLibrary::current()) lib->forgetDoc(ownDoc_.get());
            ownDoc_.reset();
        }
        // An embedded doc has a file only while its editor runs, or when it was saved as one.
        dkestRemoveFile(vx && !docId.empty() ? vx->embDocPath(docId) : std::string());
    } else if (kind == kindLibrary && libDoc_) {
        if (TdocLibrary* lib = TdocLibrary::current()) lib->releaseDoc(libDoc_, false);
    }
    libDoc_ = nullptr;
    docId.clear();
}

void TvxoAction::makeEmpty() {
    if (kind == kindNone) return;
    release();
    kind = kindNone;
}

void TvxoAction::save() {
    if (kind != kindFile && kind != kindEmbedded) return;
    if (Tfocus* doc = kind == kindFile ? resolve() : ownDoc_.get()) doc->saveWithLayers();
}

void TvxoAction::setLibraryDoc(const std::string& id) {
    makeEmpty();
    if (id.empty()) return;
    kind = kindLibrary;
    docId = id;
}

void TvxoAction::collectUsedFiles(TusedFiles& set) {
    if (kind != kindFile && kind != kindEmbedded) return;
    if (kind == kindFile && set.collectFiles && !docId.empty()) set.embeddedDocs.add(docId + ".fc");
    if (Tfocus* doc = resolve()) doc->collectUsedFiles(set);
}

bool TvxoAction::hasUsedFiles() {
    if (kind == kindFile) return true;
    if (kind != kindEmbedded || !ownDoc_) return false;
    std::unique_ptr<TusedFiles> set = TusedFiles::createForFiles();
    ownDoc_->collectUsedFiles(*set);
    return set->fileCount() > 0;
}

// ---- stream -------------------------------------------------------------------------------------

void TvxoAction::readOwn(TvxFile& file) {
    makeEmpty();
    uint8_t k = 0;
    file.readByte(k);
    if (k > kindLibrary) throw TvxException("Unknown DKest kind " + std::to_string(k));
    switch (k) {
        case kindFile:
        case kindLibrary: file.readString(docId); break;
        case kindEmbedded: {
            TdkestNestingGuard guard;
            auto doc = std::make_unique<Tfocus>(this);
            doc->readFrom(file);
            docId = doc->id;
            ownDoc_ = std::move(doc);
            break;
        }
        default: break;
    }
    kind = k;
    file.readSingleRectRec(placement);
    if (kind != kindNone && docId.empty()) {
        ownDoc_.reset();
        kind = kindNone;
    }
}

void TvxoAction::writeOwn(TvxFile& file) const {
    // An action without a doc id has no doc to keep: it is stored empty.
    const uint8_t k = docId.empty() || (kind == kindEmbedded && !ownDoc_) ? uint8_t(kindNone) : kind;
    file.writeByte(k);
    switch (k) {
        case kindFile:
        case kindLibrary: file.writeString(docId); break;
        case kindEmbedded: ownDoc_->writeTo(file); break;
        default: break;
    }
    file.writeSingleRectRec(placement);
}

void TvxoAction::copyOwn(Taction& action) const {
    auto* target = dynamic_cast<TvxoAction*>(&action);
    if (!target) return;
    target->makeEmpty();
    target->placement = placement;
    switch (kind) {
        case kindFile: {
            // The copy gets a file of its own under a new id.
            auto* self = const_cast<TvxoAction*>(this);
            Tfocus* doc = self->resolve();
            if (!doc || !vx) break;
            std::unique_ptr<Tfocus> copy = doc->createSubDoc(target);
            target->docId = copy->id;
            target->ownDoc_ = std::move(copy);
            target->kind = kindFile;
            target->ownDoc_->saveWithLayers();
            break;
        }
        case kindEmbedded:
            if (!ownDoc_) break;
            target->ownDoc_ = ownDoc_->createSubDoc(target);
            target->docId = target->ownDoc_->id;
            target->kind = kindEmbedded;
            break;
        case kindLibrary:
            target->docId = docId;
            target->kind = docId.empty() ? kindNone : kindLibrary;
            break;
        default: break;
    }
}

// ---- the default doc --------------------------------------------------------------------------

void TvxoAction::createDefaultDoc(int32_t command) {
    makeEmpty();
    auto doc = std::make_unique<Tfocus>(this);
    doc->initNew(nullptr, {});
    doc->changed = 0;
    if (doc->title) doc->title->setWideText(u"DKest", vx ? vx->defaultFont() : nullptr);
    lockUpdates();
    try {
        T2obj* kest = kestServices().newKest ? kestServices().newKest(*doc, u"Kest", 0) : nullptr;
        if (kest) {
            kest->moveTo(TCSystem::origin() - 50, 50);
            T2obj* script = kest->objByLid(kest->scriptItemLid());
            if (script) {
                if (command == simpleSumCommand) {
                    addScriptLine(*doc, *script, u"owner = getRunOwner()");
                    addScriptLine(*doc, *script, u"print( owner.mainQs().sum)");
                } else {
                    const bool table = dynamic_cast<TosGrid*>(ownerObject()) != nullptr;
                    addScriptLine(*doc, *script, table ? u"grid = getRunOwner()" : u"owner = getRunOwner()");
                }
            }
        }
    } catch (...) {
        unlockUpdates();
        throw;
    }
    unlockUpdates();
    docId = doc->id;
    ownDoc_ = std::move(doc);
    kind = kindEmbedded;
}

// ---- editing ------------------------------------------------------------------------------------

bool TvxoAction::edit() {
    switch (kind) {
        case kindNone:
        case kindEmbedded: editEmbedded(); return true;
        case kindFile:
            editFileDoc();
            return true;
        case kindLibrary: editLibraryDoc(); return true;
        default: return false;
    }
}

void TvxoAction::saveHostDoc() {
    if (Tfocus* host = hostDoc()) host->save();
}

void TvxoAction::fileToEmbedded() {
    if (Tfocus* doc = resolve()) {
        dkestRemoveFile(vx ? vx->embDocPath(docId) : std::string());
        (void)doc;
        kind = kindEmbedded;
    } else {
        createDefaultDoc(0);
    }
    saveHostDoc();
}

void TvxoAction::embeddedToFile() {
    if (!ownDoc_) createDefaultDoc(0);
    kind = kindFile;
    ownDoc_->isNew = 0;
    ownDoc_->saveWithLayers();
    saveHostDoc();
}

void TvxoAction::editFileDoc() {
    fileToEmbedded();
    editEmbedded();
}

void TvxoAction::editEmbedded() {
    if (vx && vx->history) vx->history->newTimeJump("Change inside DKest");
    if (kind == kindNone || !resolve()) createDefaultDoc(0);
    runEditor();
    if (!hasDoc()) makeEmpty();
}

void TvxoAction::editLibraryDoc() {
    Tfocus* doc = resolve();
    if (!doc) {
        dkestInform("The Library-Doc is not on your system.");
        return;
    }
    if (dkestEditorUi().shownElsewhere && dkestEditorUi().shownElsewhere(*doc)) {
        dkestInform("Doc is already shown by other Window.");
        return;
    }
    if (dkestEditorUi().runEditor) dkestEditorUi().runEditor(*this, *doc);
}

void TvxoAction::runEditor() {
    const bool embedded = kind == kindEmbedded;
    if (embedded) embeddedToFile();
    Tfocus* doc = resolve();
    try {
        if (doc && dkestEditorUi().runEditor) dkestEditorUi().runEditor(*this, *doc);
    } catch (...) {
        if (embedded && kind == kindFile) fileToEmbedded();
        throw;
    }
    if (embedded && kind == kindFile) fileToEmbedded();
}

int32_t TvxoAction::editorCloseQuery(TfocWindow& window, bool previewShown) {
    if (previewShown) {
        window.endPrintPreview();
        return 0;
    }
    if (Tfocus* doc = resolve()) doc->saveWithLayers();
    window.beginClose("DKest Editor closing");
    return 2;
}

// ---- running ------------------------------------------------------------------------------------

T2obj* TvxoAction::findKest(Tfocus& doc) {
    for (const Tfocus* busy : dkestBusyDocs)
        if (busy == &doc) return nullptr;
    T2obj* best = nullptr;
    for (int32_t i = 0; i < doc.layers->count(); ++i) {
        T2obj* o = doc.layers->obj(i);
        const int32_t id = o->u_classid();
        if ((id == classId::kest || id == classId::kestRef) && (!best || o->top > best->top)) best = o;
    }
    if (!best || best->u_classid() == classId::kest) return best;
    // A reference leads to the Kest of the doc that its first cell links to.
    const std::string target = kestServices().referencedDocId ? kestServices().referencedDocId(*best) : std::string();
    TdocLibrary* lib = TdocLibrary::current();
    if (target.empty() || !lib || !vx) return nullptr;
    const std::string path = vx->findDocFile(target);
    Tfocus* next = path.empty() ? nullptr : lib->getDoc(path);
    if (!next) return nullptr;
    dkestBusyDocs.push_back(&doc);
    T2obj* found = nullptr;
    try {
        found = findKest(*next);
    } catch (...) {
        dkestBusyDocs.pop_back();
        throw;
    }
    dkestBusyDocs.pop_back();
    return found;
}

void TvxoAction::run() {
    Tfocus* doc = resolve();
    if (!doc) return;
    T2obj* kest = findKest(*doc);
    if (!kest || !kestServices().runWithOwner) return;
    if (kestServices().isRunning && kestServices().isRunning(*kest)) return;
    kestServices().runWithOwner(*kest, ownerObject());
}

// ---- installation -------------------------------------------------------------------------------

void installObjectActions() {
    Tactions::setFactory([](int32_t id) -> std::unique_ptr<Taction> {
        if (id == TvxoAction::classIdValue) return std::make_unique<TvxoAction>(nullptr);
        return nullptr;
    });
    objectUi().newDKest = [](int32_t example) -> std::unique_ptr<TdkestAction> {
        auto action = std::make_unique<TvxoAction>(nullptr);
        if (example == TvxoAction::simpleSumCommand) action->createDefaultDoc(example);
        return action;
    };
}

namespace {

// The program links the DKests whole, so this runs before main.
const bool dkestInstalled = (installObjectActions(), true);

}  // namespace

}  // namespace trevix
