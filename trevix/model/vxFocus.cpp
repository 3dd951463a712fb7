#include "trevix/model/vxFocus.h"

#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxDocLibraryBase.h"
#include "trevix/core/vxFocRows.h"
#include "trevix/core/vxCartCs.h"
#include "trevix/core/vxDocSections.h"
#include "trevix/core/vxTvx.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/foundation/vxUsedFiles.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxAccessCheck.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxDocStream.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxFocDimer.h"
#include "trevix/model/vxFocusSections.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxPrintGrid.h"
#include "trevix/model/vxVac.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <exception>
#include <string_view>

namespace trevix {

using namespace docSections;

namespace {

// A file whose version, taken as unsigned, is this or more is no doc file.
constexpr uint32_t versionLimit = 50001;
constexpr int32_t versionOldPlaceholder = 18;
constexpr int32_t versionOldPage = 46;
constexpr int32_t offsetOfSecondPartField = 6;
constexpr int32_t offsetOfAccessByte = 10;
constexpr size_t labelBudget = 100;
const std::u16string oldPlaceholderHolder = u"specialLink-Holder";

[[noreturn]] void raiseFileError() { throw TvxException(); }

// The whole file of a doc, read once; records are then read from memory and a record that the
// file ends inside raises instead of leaving zeros. A file larger than any doc raises unread.
std::unique_ptr<TvxFile> readWholeDocFile(const std::string& path) {
    std::unique_ptr<TvxFile> file = vx->openDocFileRead(path);
    checkDocFileSize(file->size());
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(file->size(), 0)));
    file->rewind();
    if (!bytes.empty() &&
        file->readBuf(bytes.data(), static_cast<int32_t>(bytes.size())) != static_cast<int32_t>(bytes.size()))
        throw TvxException(streamReadErrorText);
    return std::make_unique<TvxFile>(new TdocReadStream(std::move(bytes)));
}

// Detaches a lent stream from a TvxFile before the TvxFile goes.
struct TlentStream {
    TvxFile& file;
    ~TlentStream() { file.releaseStream(); }
};

}  // namespace

Tfocus::Tfocus(TObject* docOwner) {
    owner = docOwner;
    slideInEdit = nullptr;
    originDocId.clear();
    version = 0;
    isNew = held = 0;
    svgExportBusy = linkCheckBusy = 0;
    initHeader();
    initAll(*this);
    printGrid = std::make_unique<TprintGrid>(this);
}

Tfocus::~Tfocus() {
    if (TdocLibrary* library = TdocLibrary::current()) library->forgetDoc(this);
    // The sections' own objects go with their fields; then the lists and the mouse frame.
    title.reset();
    doneLists();
    freeMouseFrame();
    printGrid.reset();
    docDimer.reset();
}

// ---- Container operations ---------------------------------------------------------------------

std::string Tfocus::filePath() const {
    if (!vx || id.empty()) return {};
    return vx->docFilePath(id, owner != nullptr);
}

bool Tfocus::isReadOnly() const {
    if (checkedOut || hasReadOnlyMark()) return true;
    // A note shares the read-only state of the doc that holds it.
    const TdocOwner* own = docOwner();
    const Tfocus* host = own && own->docRole() == TdocOwner::Role::note ? own->hostDoc() : nullptr;
    return host && host != this && host->isReadOnly();
}

void Tfocus::readObjects(TvxFile& f) {
    // Every object needs at least 62 bytes, and a table holds at most 3000 free slots when it is
    // written; a larger count is damage, not a table to allocate.
    const int64_t left = f.size() - f.position();
    lidTable->read(f, left / 62 + 3001);
    placeholder->u_read(f);
    readAllObjects(f);
}

void Tfocus::writeObjects(TvxFile& f) {
    lidTable->write(f);
    placeholder->u_write(f);
    writeAllObjects(f);
}

void Tfocus::copyObjects(TCSystem& other) {
    other.lidTable->setCount(0);
    other.lidTable->setCount(lidTable->count());
    for (int32_t i = 0; i < lidTable->count(); ++i) other.lidTable->setItem(i, nullptr);
    placeholder->copyTo(*other.placeholder);
    copyAllObjects(other);
}

void Tfocus::hitTest(TSL& signal) {
    signal.container = this;
    signal.target = nullptr;
    if (marks->hitTest(signal) || layers->hitTest(signal)) return;
    signal.target = placeholder.get();
}

// ---- Set-up -----------------------------------------------------------------------------------

void Tfocus::initHeader() {
    id.clear();
    editMode = 1;
    indexRow = -1;
}

void Tfocus::initNewHeader() {
    if (id.empty()) id = newUniqueId();
}

void Tfocus::initNew(std::unique_ptr<TtextPart> newTitle, const std::string& originId) {
    isNew = 1;
    partial = 0;
    initNewHeader();
    initNewPlain(*this);
    if (!originId.empty() && originId != id) addUpLink(originId);
    if (newTitle) {
        title = std::move(newTitle);
    } else if (title) {
        title->setWideText(u"New Doc", vx ? vx->defaultFont() : nullptr);
    }
    if (TdocLibrary* library = TdocLibrary::current()) library->touchDoc(this);
}

std::unique_ptr<Tfocus> Tfocus::createSubDoc(TObject* newOwner) {
    auto doc = std::make_unique<Tfocus>(newOwner);
    doc->initNew(nullptr, {});
    copySettings(*doc);
    return doc;
}

void Tfocus::copySettings(Tfocus& target) {
    target.editMode = editMode;
    accessRecord->assignTo(*target.accessRecord);
    copyProperties(*this, target);
    keywords.copyTo(target.keywords);
    target.docTags = clonePartOrNil(docTags.get(), &target);
    copyNote(*this, target);
    viewCfg->copyTo(*target.viewCfg);
    copyPageSetup(*this, target);
    target.fxFlags = fxFlags;
    target.fxLinks = fxLinks->cloneFx();
    target.fxLinks->owner = &target;
    target.fxLinks->ownerIsDoc = true;
    target.fxByte = fxByte;
    if (title) target.title = clonePartAs(title.get(), &target);
    copyMarkerDefaults(*this, target);
    copyObjects(target);
}

void Tfocus::clearContents() {
    clear();
    fxLinks->clear();
}

// ---- Reading ----------------------------------------------------------------------------------

bool Tfocus::readHeader(TvxFile& f) {
    f.readString(id);
    f.readFields(editMode, indexRow);
    return true;
}

void Tfocus::writeHeader(TvxFile& f) {
    f.writeString(id);
    f.writeFields(editMode, indexRow);
}

bool Tfocus::readFileHeader(TvxFile& f) {
    uint16_t magic = 0;
    f.readWord(magic);
    if (magic != docMagic) raiseFileError();
    int32_t v = 0;
    f.readInt32(v);
    f.version = v;
    version = v;
    if (static_cast<uint32_t>(v) >= versionLimit) raiseFileError();
    if (v > docFormatVersion) return false;
    f.readInt32(secondPartOffset);
    f.readBool(accessByte);
    uint8_t reserved = 0;
    f.readByte(reserved);
    readHeader(f);
    TdocLibrary* library = TdocLibrary::current();
    std::string newId;
    if (library && library->idMapping && library->idMapping(id, newId)) {
        unregisterRow();
        id = newId;
    }
    return true;
}

void Tfocus::readSecondPart(TvxFile& f) {
    accessRecord->read(f);
    readProperties(*this, f);
    readKeywordsAndTags(*this, f);
    readTitle(*this, f);
    readUpLinks(*this, f);
}

void Tfocus::readFrom(TvxFile& f) {
    if (!readFileHeader(f)) return;
    readNote(*this, f);
    readViewCfg(*this, f);
    readPageSetup(*this, f);
    readMarkerDefaults(*this, f);
    readFxLinks(*this, f);
    readObjectsUpToSecondPart(f);
    readSecondPart(f);
    convertLegacy();
}

// A doc file names where its second part begins, so the objects must end there. Our earlier
// writer stored only the side byte of a connector's curve record although the header names the
// whole one; such a doc reads in that layout when it then ends at the second part. Any other
// doc whose objects miss that place is damaged, and reading it raises rather than showing
// objects made of the bytes of their neighbours.
void Tfocus::readObjectsUpToSecondPart(TvxFile& f) {
    const int64_t objectsAt = f.position();
    const bool bounded = secondPartOffset >= objectsAt && secondPartOffset <= f.size();
    // The refusal of the doc as stored; the earlier layout is tried before it is raised.
    std::exception_ptr refusal;
    try {
        readObjects(f);
        if (!bounded || f.position() == secondPartOffset) return;
        refusal = std::make_exception_ptr(TvxException(objectsDamagedText));
    } catch (const TvxException&) {
        if (!bounded) throw;
        refusal = std::current_exception();
    }
    f.seekTo(static_cast<int32_t>(objectsAt));
    f.curveSideOnly = true;
    bool read = false;
    try {
        readObjects(f);
        read = f.position() == secondPartOffset;
    } catch (const TvxException&) {
    }
    f.curveSideOnly = false;
    if (!read) std::rethrow_exception(refusal);
}

void Tfocus::readFromStream(TMemoryStream& stream) {
    TvxFile f(new TdocReadStream(stream.memory(), stream.byteCount()));
    readFrom(f);
}

bool Tfocus::load(const std::string& path) { return loadFile(path, false); }

bool Tfocus::loadPartial(const std::string& path) { return loadFile(path, true); }

bool Tfocus::loadFile(const std::string& path, bool secondPartOnly) {
    partial = 0;
    loadedPath.clear();
    if (!vx) return false;
    try {
        std::unique_ptr<TvxFile> f = readWholeDocFile(path);
        loadedPath = path;
        file = f.get();
        try {
            if (secondPartOnly)
                readPartially(*f);
            else
                readFrom(*f);
        } catch (...) {
            file = nullptr;
            throw;
        }
        file = nullptr;
        checkFileName();
        return true;
    } catch (...) {
        file = nullptr;
        return false;
    }
}

void Tfocus::readPartially(TvxFile& f) {
    partial = 1;
    const bool mapping = TdocLibrary::current() && TdocLibrary::current()->idMapping;
    if (mapping || !readFileHeader(f) || secondPartOffset < 0) {
        f.rewind();
        partial = 0;
        readFrom(f);
        return;
    }
    if (secondPartOffset > f.size()) throw TvxException(streamReadErrorText);
    f.seekTo(secondPartOffset);
    readSecondPart(f);
}

void Tfocus::checkFileName() {
    if (!vx || id.empty() || loadedPath.empty()) return;
    // Only doc files are named after their ids; a copy elsewhere (a backup) keeps its name.
    if (!vx->isInLibFolder(loadedPath) && !vx->isInEmbFocs(loadedPath)) return;
    if (Tvx::docIdOfPath(loadedPath) == Tvx::docIdOfPath(fileName())) return;
    const std::string canonical = filePath();
    if (vx->renameDocFile(loadedPath, canonical)) loadedPath = canonical;
}

void Tfocus::convertLegacy() {
    if (version <= versionOldPlaceholder && editMode == 2) {
        for (int32_t i = 0; i < layers->count(); ++i) {
            T2obj* o = layers->obj(i);
            if (o->u_classid() == classId::item && o->u_name() == oldPlaceholderHolder) {
                if (TtextPart* text = o->u_get_Q()) placeholderTarget = text->plainText();
                break;
            }
        }
    }
    if (version <= versionOldPage) {
        if (minPageWidth < 0.1) minPageWidth = 500000;
        if (minPageHeight < 0.1) minPageHeight = 500000;
        pageWidth = minPageWidth;
        pageHeight = minPageHeight;
        const double w0 = pageWidth;
        const double h0 = pageHeight;
        const auto fitted = [](double extent, double minimum) {
            const double m = Tvx::toM(extent);
            double k = std::ceil(m);
            if (k <= 0) k = 1;
            const double f = k - m < 0.5 ? k + 0.5 : k;
            return std::min(Tvx::unitsPerM * f, minimum);
        };
        minPageWidth = fitted(extentWidth, minPageWidth);
        pageWidth = minPageWidth;
        minPageHeight = fitted(extentHeight, minPageHeight);
        pageHeight = minPageHeight;
        layers->moveAllBy(0, origin() - h0);
        // The remembered scroll position follows the page's top edge; one that cannot lie on
        // the old page is forgotten.
        if (viewCfg->scrollY > 0 && viewCfg->scrollY <= h0) {
            viewCfg->scrollY -= h0;
        } else if (!(viewCfg->scrollY > 0)) {
            viewCfg->scrollX = -DBL_MAX;
            viewCfg->scrollY = DBL_MAX;
        }
        (void)w0;
    }
}

// ---- Writing ----------------------------------------------------------------------------------

void Tfocus::writeSecondPart(TvxFile& f) {
    accessRecord->write(f);
    writeProperties(*this, f);
    writeKeywordsAndTags(*this, f);
    writeTitle(*this, f);
    writeUpLinks(*this, f);
}

void Tfocus::writeTo(TvxFile& f) {
    if (isStandalone()) prepareRow();
    f.writeWord(docMagic);
    version = docFormatVersion;
    f.writeInt32(docFormatVersion);
    f.writeInt32(-1);
    accessByte = accessFlag();
    f.writeBool(accessByte);
    f.writeByte(0);
    writeHeader(f);
    writeNote(*this, f);
    writeViewCfg(*this, f);
    writePageSetup(*this, f);
    writeMarkerDefaults(*this, f);
    writeFxLinks(*this, f);
    writeObjects(f);
    secondPartOffset = static_cast<int32_t>(f.position());
    writeSecondPart(f);
    f.truncate();
    if (isStandalone()) {
        const int64_t end = f.position();
        f.seekTo(offsetOfSecondPartField);
        f.writeInt32(secondPartOffset);
        f.seekTo(static_cast<int32_t>(end));
    }
}

void Tfocus::saveToStream(TMemoryStream& stream) {
    stream.clear();
    if (!accessFlag()) return;
    TvxFile f(&stream);
    TlentStream lent{f};
    writeTo(f);
}

bool Tfocus::save() {
    if (id.empty()) return true;
    if (TdocOwner* own = docOwner()) {
        if (own->docRole() != TdocOwner::Role::note && own->storesDocInside()) {
            changed = 0;
            return true;
        }
        if (own->docRole() == TdocOwner::Role::note) {
            own->saveDocInside(*this);
            changed = 0;
            return true;
        }
    }
    if (partial) {
        const bool written = savePartial();
        changed = 0;
        return written;
    }
    if (isNew && isNewAndEmpty()) return true;
    if (isNew) materializeFile();
    if (!vx) return false;
    std::unique_ptr<TvxFile> mem = TvxFile::createMemory();
    file = mem.get();
    try {
        writeTo(*mem);
    } catch (...) {
        file = nullptr;
        throw;
    }
    file = nullptr;
    TMemoryStream* bytes = mem->memoryStream();
    // A doc too large to be read again never replaces the stored one, which stays readable.
    checkDocBytesToWrite(bytes->byteCount());
    bool written = false;
    try {
        written = vx->replaceDocFile(filePath(), bytes->memory(), bytes->byteCount());
    } catch (const EAbort&) {
        throw;
    } catch (...) {
        written = false;
    }
    // A doc whose file could not be written stays changed: the next save tries again, and the
    // changes are not taken for stored. Its row follows the file, so that no row names a doc
    // file that is not there.
    if (written) {
        changed = 0;
        if (isStandalone()) registerRow();
    }
    return written;
}

bool Tfocus::savePartial() {
    if (isNew) return save();
    if (version != docFormatVersion) return version < docFormatVersion && !partial ? save() : false;
    if (secondPartOffset < 0) return partial ? false : save();
    bool written = false;
    try {
        std::unique_ptr<TvxFile> old = vx->openDocFileRead(filePath());
        checkDocFileSize(old->size());
        auto mem = TvxFile::createMemory();
        TMemoryStream* bytes = mem->memoryStream();
        bytes->copyFrom(*old->stream(), 0);
        old.reset();
        file = mem.get();
        if (isStandalone()) prepareRow();
        mem->seekTo(0);
        mem->writeWord(docMagic);
        mem->writeInt32(docFormatVersion);
        if (isStandalone()) mem->writeInt32(secondPartOffset);
        // The offset field of a doc with an owner keeps its -1.
        mem->seekTo(offsetOfAccessByte);
        mem->writeBool(accessByte);
        mem->writeByte(0);
        writeHeader(*mem);
        mem->seekTo(secondPartOffset);
        writeSecondPart(*mem);
        file = nullptr;
        checkDocBytesToWrite(bytes->byteCount());
        written = vx->replaceDocFile(filePath(), bytes->memory(), bytes->byteCount());
    } catch (const EAbort&) {
        file = nullptr;
        throw;
    } catch (const EdocTooLarge&) {
        file = nullptr;
        throw;
    } catch (...) {
        file = nullptr;
        written = false;
    }
    if (!written && !partial) return save();
    if (written && isStandalone()) registerRow();
    return written;
}

bool Tfocus::saveWithLayers() {
    layers->beforeSaveAll();
    return save();
}

void Tfocus::saveUpwards() {
    Tfocus* doc = this;
    for (int32_t depth = 0; doc && depth < maxOwnerDepth; ++depth) {
        TdocOwner* own = doc->docOwner();
        const bool writes =
            doc->isStandalone() || !own || own->docRole() == TdocOwner::Role::note || !own->storesDocInside();
        if (writes) {
            doc->save();
            if (!doc->inSlideEdit()) return;
        }
        if (own && own->docRole() == TdocOwner::Role::slide) {
            doc = own->hostDoc();
        } else {
            auto* slide = dynamic_cast<TdocOwner*>(doc->slideInEdit);
            doc = slide ? slide->hostDoc() : nullptr;
        }
    }
}

void Tfocus::materializeFile() {
    if (!isNew) return;
    if (vx && !id.empty()) {
        try {
            if (!vx->docFileExistsAt(filePath())) vx->createDocFile(filePath());
        } catch (const EAbort&) {
            throw;
        } catch (...) {
            // an existing file is refused; the save writes it all the same
        }
    }
    originDocId.clear();
    isNew = 0;
}

bool Tfocus::isNewAndEmpty() const { return isNew && !accessFlag() && upLinks.size() <= 1 && maxUpLinks != 1; }

void Tfocus::collectUsedFiles(TusedFiles& set) const {
    if (set.collectFiles) {
        std::vector<std::string> names;
        // The background item is stored with the doc like its objects, pictures and all.
        if (placeholder && placeholder->bgItem) placeholder->bgItem->addObjectFiles(names);
        for (int32_t i = 0; i < layers->count(); ++i) layers->obj(i)->addObjectFiles(names);
        for (const std::string& name : names) {
            TStringList& list = extractExtLower(name) == "fc" ? set.embeddedDocs : set.imageLeaves;
            if (list.indexOf(name) < 0) list.add(name);
        }
    }
    if (!set.collectBitmaps) return;
    // The pictures of symbols and the textures of fills come from the icon and texture libraries:
    // each object names the bitmaps of its parts.
    TusedFiles bitmaps;
    bitmaps.collectBitmaps = true;
    if (placeholder && placeholder->bgItem) placeholder->bgItem->collectUsedFiles(bitmaps);
    for (int32_t i = 0; i < layers->count(); ++i) layers->obj(i)->collectUsedFiles(bitmaps);
    for (int32_t i = 0; i < bitmaps.iconBitmaps.count(); ++i) set.iconBitmaps.add(bitmaps.iconBitmaps.get(i));
    for (int32_t i = 0; i < bitmaps.textureBitmaps.count(); ++i) set.textureBitmaps.add(bitmaps.textureBitmaps.get(i));
}

// ---- What a doc holds -------------------------------------------------------------------------

bool Tfocus::accessFlag() const {
    if (partial) return accessByte;
    const TobjPart* tags = tagsInUse();
    const bool content = hasKeywords() || (tags && tags->isKept()) || fxLinks->count() > 0 ||
        noteText.byteCount() > 0 || placeholder->hasBackgroundItem();
    if (editMode == 1) {
        if (content) return true;
        if (isStandalone()) return hasObjectsBeyondSelfLink();
        TdocOwner* own = docOwner();
        if (own && own->docRole() == TdocOwner::Role::action)
            return !titleReplacement.empty() || (objectCount() != 0 && !isActionTemplateOnly());
        return objectCount() > 0;
    }
    if (editMode == 2) return content || hasObjectsBeyondSelfLink();
    return true;
}

bool Tfocus::hasObjectsBeyondSelfLink() const {
    if (objectCount() > 1) return true;
    if (layers->count() != 1) return false;
    T2obj* o = layers->obj(0);
    if (o->u_classid() != classId::item) return true;
    const auto* l = dynamic_cast<const TlinkPart*>(o->link());
    if (!l || !o->hasLink() || l->targetDocId() != id) return true;
    return o->note && o->note->isKept();
}

// The action doc's default script: a Kest table, its script item with one sub-item, and that
// sub-item reading "grid = getRunOwner()" or "owner = getRunOwner()"; items without note or link.
bool Tfocus::isActionTemplateOnly() const {
    if (layers->count() != 3 || objectCount() != 3) return false;
    T2obj* table = layers->obj(0);
    T2obj* script = layers->obj(1);
    T2obj* line = layers->obj(2);
    if (table->u_classid() != classId::kest || script->u_classid() != classId::item ||
        line->u_classid() != classId::item)
        return false;
    for (T2obj* item : {script, line})
        if ((item->note && item->note->isKept()) || item->hasLink()) return false;
    if (table->scriptItemLid() != script->u_Lid() || line->treeParentLid != script->u_Lid()) return false;
    TtextPart* text = line->u_get_Q();
    if (!text) return false;
    const std::u16string s = text->plainText();
    return s == u"grid = getRunOwner()" || s == u"owner = getRunOwner()";
}

// ---- Documents-index row ----------------------------------------------------------------------

void Tfocus::prepareRow() {
    TdocLibrary* library = TdocLibrary::current();
    if (!library || !library->index || !isStandalone()) return;
    try {
        TfocRowsFile& index = *library->index;
        if (indexRow >= 0 && !index.rowIsFree(indexRow) && index.rowId(indexRow) == id) return;
        const int32_t own = library->rowOfId(id);
        indexRow = own >= 0 ? own : index.slotForNewRow();
    } catch (...) {
        // the file keeps the row it named; registering finds the doc's row by its id
    }
}

void Tfocus::registerRow() {
    TdocLibrary* library = TdocLibrary::current();
    if (!library || !library->index || !isStandalone()) return;
    try {
        TfocRowInfo info;
        info.id = id;
        info.editMode = editMode;
        info.title = wideToUnicodeChars(docLabel());
        info.hasLinkAccess = !upLinks.empty();
        info.domain = domainId;
        info.gate = isSelected;
        TfocRowsFile& index = *library->index;
        int32_t row = indexRow;
        // The slot a new row takes, which the file was written with: no row to look for.
        if (row >= 0 && row == index.slotForNewRow() && library->rowOfId(id) < 0)
            indexRow = index.addRow(info);
        else if (row >= 0 && index.updateRow(row, info))
            indexRow = row;
        else
            indexRow = index.addRow(info);
    } catch (...) {
        // the index keeps its old row; the doc is saved all the same
    }
}

void Tfocus::unregisterRow() {
    TdocLibrary* library = TdocLibrary::current();
    if (library && library->index && indexRow >= 0) {
        try {
            library->index->deleteRow(indexRow, id);
        } catch (...) {}
    }
    indexRow = -1;
}

void Tfocus::touchRow() {
    TdocLibrary* library = TdocLibrary::current();
    if (!isStandalone() || !library || !library->index || indexRow < 0) return;
    try {
        // The row number comes from the doc file: it counts only while that row holds this doc
        // (an index rebuilt or a file copied from another library numbers its rows anew).
        TfocRowsFile& index = *library->index;
        if (index.rowIsFree(indexRow) || index.rowId(indexRow) != id) indexRow = library->rowOfId(id);
        if (indexRow >= 0) index.touchRow(indexRow);
    } catch (...) {}
}

// ---- State ------------------------------------------------------------------------------------

TdocOwner* Tfocus::docOwner() const { return dynamic_cast<TdocOwner*>(owner); }

void Tfocus::setHeld(bool b) {
    held = b ? 1 : 0;
    if (owner)
        if (Tfocus* root = rootDoc()) root->held = held;
}

bool Tfocus::inUse() const { return held != 0 || window(false) != nullptr || inSlideEdit(); }

bool Tfocus::isNoteDoc() const {
    const TdocOwner* own = docOwner();
    return own && own->docRole() == TdocOwner::Role::note;
}

Tfocus* Tfocus::rootDoc() { return dynamic_cast<Tfocus*>(topOwner()); }

void Tfocus::recordViewState(Tdim* obj) {
    if (!obj) return;
    obj->saveViewState(*viewCfg);
    changed = 1;
}

uint32_t Tfocus::viewFlags() const {
    const TfocWindows* windows = focWindows();
    const bool printing = windows && windows->printingDoc() == this;
    return viewCfg->switches | (printing ? TvxViewCfg::swPrinting : 0u);
}

// ---- Properties -------------------------------------------------------------------------------

void Tfocus::setDomain(int32_t newId) {
    domainId = newId;
    if (newId == helpDomainId && vx && vx->hasRootAuthor) authorMark = "0";
}

bool Tfocus::trySetDomain(int32_t newId) {
    if (isLockedHelpDoc() || newId < 1 || newId > helpDomainId) return false;
    setDomain(newId);
    return true;
}

bool Tfocus::canChangeHelp() const { return !(isLockedHelpDoc() && !(vx && vx->hasRootAuthor)); }

void Tfocus::setAllowAnimations(bool b) {
    allowAnimations = b;
    // The timer runs no action while the shows start and stop.
    if (vx) vx->pauseTimers();
    try {
        layers->takeAnimationSetting();
    } catch (...) {
        if (vx) vx->resumeTimers();
        throw;
    }
    if (vx) vx->resumeTimers();
}

std::string Tfocus::htmlFileName(const std::string& folder) const {
    return folder + exportBaseName() + (exportAsPhp ? ".php" : ".html");
}

TdocHtmlExporter& docHtmlExporter() {
    static TdocHtmlExporter exporter;
    return exporter;
}

void Tfocus::exportHtml(const std::string& path) {
    if (const TdocHtmlExporter& exporter = docHtmlExporter()) exporter(*this, path);
}

std::string Tfocus::svgFileName(const std::string& folder) const { return folder + exportBaseName() + ".svg"; }

std::string Tfocus::suggestedExportName() const {
    if (!exportName.empty()) return exportName;
    std::u16string label = docLabel();
    for (char16_t& c : label)
        if (c < 32 || std::u16string_view(u"/\\:*?\"<>|").find(c) != std::u16string_view::npos) c = u'_';
    // No name of dots alone, and no hidden file.
    const size_t first = label.find_first_not_of(u" ._");
    if (first == std::u16string::npos) return id;
    const size_t last = label.find_last_not_of(u" .");
    return wideToUtf8(label.substr(first, last - first + 1));
}

void Tfocus::setManualLabel(const std::u16string& prefix, const std::u16string& replacement) {
    if (prefix == labelPrefix && replacement == titleReplacement) return;
    labelPrefix = prefix;
    titleReplacement = replacement;
    if (isStandalone()) registerRow();
}

std::u16string Tfocus::docLabel() const {
    if (!titleReplacement.empty()) return labelPrefix + titleReplacement;
    if (labelPrefix.size() >= labelBudget) return labelPrefix;
    const std::u16string text = title ? title->plainText() : std::u16string();
    return labelPrefix + text.substr(0, labelBudget - labelPrefix.size());
}

void Tfocus::setTreeSpacingMode(uint8_t m) {
    treeSpacingMode = m;
    if (layers->count() == 0) return;
    for (int32_t i = 0; i < layers->count(); ++i) {
        T2obj* o = layers->obj(i);
        if (!o->canBeTreeItem() || o->treeParentLid < 0) continue;
        if (auto* parent = dynamic_cast<T2obj*>(lidTable->objAt(o->treeParentLid))) {
            parent->dirty = true;
            parent->boxChanged = 1;
        }
    }
    layers->recalcDirty();
    layers->update();
}

double Tfocus::baseTreeSpacing() { return Tvx::unitsPerMm * 0.6; }

bool Tfocus::hasSearchableInfo() const {
    const TobjPart* tags = tagsInUse();
    return hasKeywords() || (tags && tags->isKept());
}

TobjPart* Tfocus::tagsInUse() const { return editMode == 2 ? placeholderTags.get() : docTags.get(); }

TupLink* Tfocus::addUpLink(const std::string& docId) {
    if (docId.empty() || docId == id) return nullptr;
    changed = 1;
    int32_t index = -1;
    if (TupLink* link = findUpLink(docId, index)) {
        if (static_cast<size_t>(index) + 1 == upLinks.size()) {
            link->countRepeatedVisit();
        } else {
            std::unique_ptr<TupLink> moved = std::move(upLinks[static_cast<size_t>(index)]);
            upLinks.erase(upLinks.begin() + index);
            upLinks.push_back(std::move(moved));
            link->countVisit();
        }
        return link;
    }
    auto added = std::make_unique<TupLink>();
    added->docId = docId;
    TupLink* link = added.get();
    upLinks.push_back(std::move(added));
    trimUpLinks();
    return !upLinks.empty() && upLinks.back().get() == link ? link : nullptr;
}

void Tfocus::trimUpLinks() {
    if (maxUpLinks == -1) return;
    const auto limit = static_cast<size_t>(std::max(maxUpLinks, 0));
    const auto pass = [&](const auto& matches) {
        for (size_t i = 0; i < upLinks.size() && upLinks.size() > limit;) {
            if (matches(*upLinks[i]))
                upLinks.erase(upLinks.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
    };
    pass([](const TupLink& l) { return l.pin == 0; });
    if (maxUpLinks < 9) pass([&](const TupLink& l) { return l.pin > maxUpLinks; });
    pass([](const TupLink&) { return true; });
}

bool Tfocus::upLinksOverLimit() const { return maxUpLinks >= 0 && static_cast<size_t>(maxUpLinks) < upLinks.size(); }

void Tfocus::lockAccess() {
    accessRecord->readOnlyMark = "s";
    accessRecord->updateFlags();
}

void Tfocus::unlockAccess() {
    accessRecord->readOnlyMark.clear();
    accessRecord->updateFlags();
}

bool Tfocus::hasReadOnlyMark() const { return !accessRecord->readOnlyMark.empty(); }

}  // namespace trevix
