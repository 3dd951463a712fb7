#include "trevix/model/vxObjNote.h"

#include "trevix/core/vxCDoc.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxUsedFiles.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxDocWindows.h"

namespace trevix {

namespace {

// Guards against a chain of owners that a damaged doc could close into a loop.
constexpr int32_t maxNoteDepth = 64;

}  // namespace

TobjNote::TobjNote(T2obj* owner) : owner(owner) {}

TobjNote::~TobjNote() {
    try {
        // A note still shown in its window's note pane leaves the pane before its doc goes with
        // the note: the pane must not keep showing a freed doc.
        if (noteDoc) noteDoc->leaveNoteView(nullptr);
        releaseNoteDoc();
    } catch (...) {
        // a doc that cannot be released is freed with the note
    }
    noteDoc.reset();
}

// ---- the part -----------------------------------------------------------------------------------

void TobjNote::readPart(TvxFile& f) {
    releaseNoteDoc();
    noteDoc.reset();
    f.readMemStream(noteStream);
}

void TobjNote::writePart(TvxFile& f) const {
    if (noteDoc && isShown()) {
        if (TfocWindow* w = ownerWindow(); w && w->noteEditorChanged())
            if (TnoteEditor* editor = w->noteEditor()) noteDoc->noteFromEditor(*editor);
        noteDoc->saveToStream(noteStream);
    }
    f.writeMemStream(&noteStream);
}

std::unique_ptr<TobjPart> TobjNote::clonePart(TObject* newOwner) const {
    auto other = std::make_unique<TobjNote>(dynamic_cast<T2obj*>(newOwner));
    copyTo(*other);
    return other;
}

void TobjNote::saveDocInside(Tfocus& doc) { doc.saveToStream(noteStream); }

Tfocus* TobjNote::hostDoc() const { return owner ? owner->u_nextCFoc() : nullptr; }

TCSystem* TobjNote::hostContainer() const { return owner ? owner->foc() : nullptr; }

// ---- the doc ------------------------------------------------------------------------------------

bool TobjNote::isEmpty() const { return noteDoc ? !noteDoc->accessFlag() : noteStream.byteCount() == 0; }

void TobjNote::loadNoteDoc() {
    if (noteDoc) return;
    noteDoc = std::make_unique<Tfocus>(this);
    TdocLibrary* library = TdocLibrary::current();
    if (noteStream.byteCount() > 0) {
        noteStream.setPosition(0);
        noteDoc->readFromStream(noteStream);
        // A copied object carries a copy of the note with the same id: two notes never share one.
        if (library && library->cachedDoc(noteDoc->filePath())) noteDoc->id = newUniqueId();
        if (library) library->touchDoc(noteDoc.get());
    } else {
        noteDoc->initNew(nullptr, {});
    }
    noteChanged = 0;
}

void TobjNote::loadNoteDocQuiet() {
    const bool quick = vx ? vx->quickLoad : false;
    if (vx) vx->quickLoad = true;
    try {
        loadNoteDoc();
    } catch (...) {
        if (vx) vx->quickLoad = quick;
        throw;
    }
    if (vx) vx->quickLoad = quick;
}

void TobjNote::releaseNoteDoc() {
    if (!noteDoc || noteDoc->inUse()) return;
    Tfocus* doc = noteDoc.get();
    if (TdocLibrary* library = TdocLibrary::current()) library->releaseDoc(doc, false);
    noteDoc.reset();
}

template <class F>
void TobjNote::withDoc(bool quiet, F&& work) {
    if (isEmpty()) return;
    const bool loaded = noteDoc != nullptr;
    if (quiet)
        loadNoteDocQuiet();
    else
        loadNoteDoc();
    try {
        work(*noteDoc);
    } catch (...) {
        if (!loaded) releaseNoteDoc();
        throw;
    }
    if (!loaded) releaseNoteDoc();
}

void TobjNote::writeHtml(TvxFile& f, ThtmlWriterServices& writer) {
    withDoc(true, [&](Tfocus& doc) { doc.writeNoteHtmlBody(f, writer); });
}

void TobjNote::writeCDoc(TcDoc& cdoc) {
    withDoc(true, [&](Tfocus& doc) {
        const std::u16string chars = doc.noteTextChars();
        size_t start = 0;
        while (start <= chars.size()) {
            size_t end = chars.find(u"\r\n", start);
            if (end == std::u16string::npos) end = chars.size();
            cdoc.closeParagraph();
            cdoc.addText(chars.substr(start, end - start));
            start = end + 2;
        }
        cdoc.closeParagraph();
    });
}

void TobjNote::copyTo(TobjNote& other) const {
    auto* self = const_cast<TobjNote*>(this);
    self->withDoc(false, [&other](Tfocus& doc) {
        other.releaseNoteDoc();
        other.noteDoc = doc.createSubDoc(&other);
        other.noteDoc->saveToStream(other.noteStream);
        other.releaseNoteDoc();
    });
}

void TobjNote::deleteNote() {
    if (!isEmpty()) {
        loadNoteDoc();
        const std::string path = noteDoc->filePath();
        if (TdocLibrary* library = TdocLibrary::current()) library->deleteDoc(path, false);
        noteDoc.reset();
        noteStream.clear();
        return;
    }
    if (isShown()) {
        noteDoc->leaveNoteView(nullptr);
        releaseNoteDoc();
    }
}

// ---- showing --------------------------------------------------------------------------------------

TfocWindow* TobjNote::ownerWindow() const { return owner ? dynamic_cast<TfocWindow*>(owner->view()) : nullptr; }

bool TobjNote::isShown() const {
    if (!noteDoc) return false;
    TfocWindow* w = ownerWindow();
    return w && w->noteDoc() == noteDoc.get();
}

bool TobjNote::isInsideNote() const {
    Tfocus* doc = owner ? owner->u_nextCFoc() : nullptr;
    for (int32_t depth = 0; doc && depth < maxNoteDepth; ++depth) {
        if (doc->isNoteDoc()) return true;
        auto* own = dynamic_cast<TdocOwner*>(doc->owner);
        Tfocus* up = own ? own->hostDoc() : nullptr;
        if (!up || up == doc) break;
        doc = up;
    }
    return false;
}

void TobjNote::show() {
    if (isShown() || isInsideNote()) return;
    TfocWindow* w = ownerWindow();
    if (!w) return;
    loadNoteDoc();
    TcurrentCanvasScope keep(vxCurrentCanvas());
    noteDoc->showInNoteView(*w);
    noteChanged = 0;
}

void TobjNote::hide() {
    if (!isShown()) return;
    noteChanged = consumeChanged() ? 1 : 0;
    noteDoc->leaveNoteView(noteChanged ? &noteStream : nullptr);
    releaseNoteDoc();
}

bool TobjNote::consumeChanged() {
    TfocWindow* w = ownerWindow();
    if (!w) return false;
    if (w->noteEditorChanged()) return true;
    return noteDoc && noteDoc->isOlderFormat();
}

// ---- search, files and saving ---------------------------------------------------------------------

void TobjNote::collectUsedFiles(TusedFiles& set) {
    withDoc(true, [&set](Tfocus& doc) { doc.collectUsedFiles(set); });
}

bool TobjNote::containsText(const std::u16string& text) {
    bool found = false;
    withDoc(true, [&](Tfocus& doc) { found = doc.containsText(text); });
    return found;
}

void TobjNote::settle() {
    withDoc(true, [](Tfocus& doc) { doc.saveWithLayers(); });
}

void registerObjNoteMaker() {
    registerPartMaker(TpartKind::note, [](TObject* holder, int32_t) {
        return std::make_unique<TobjNote>(dynamic_cast<T2obj*>(holder));
    });
}

}  // namespace trevix
