#include "trevix/text/vxFocLink.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "platform/desktopOpen.h"
#include "trevix/core/vxNLine.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxCdObjs.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxLinks.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxDim.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLinkSearch.h"
#include "trevix/text/vxCatt.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichDoc.h"

namespace trevix {

namespace {

// The extra items of the stream end at tag 0; at most this many tags are read.
constexpr int maxLinkTags = 256;
constexpr size_t captionPrefixLength = 100;

int32_t resultWord(int32_t code) { return (code << 8) | (code < 2 ? 1 : 0); }

// The docs that are following a link just now: a second follow from them does nothing.
std::vector<const Tfocus*>& busyDocs() {
    static std::vector<const Tfocus*> docs;
    return docs;
}

// Marks a doc busy for one follow; the mark goes also when the follow raises.
class TbusyMark {
public:
    explicit TbusyMark(const Tfocus* doc) : doc(doc) {
        if (doc) busyDocs().push_back(doc);
    }
    ~TbusyMark() {
        if (!doc) return;
        auto& docs = busyDocs();
        if (auto it = std::find(docs.begin(), docs.end(), doc); it != docs.end()) docs.erase(it);
    }
    TbusyMark(const TbusyMark&) = delete;
    TbusyMark& operator=(const TbusyMark&) = delete;

private:
    const Tfocus* doc;
};

bool isBusy(const Tfocus* doc) {
    const auto& docs = busyDocs();
    return doc && std::find(docs.begin(), docs.end(), doc) != docs.end();
}

// A copy of a caption quantity for a new doc's title.
std::unique_ptr<TtextPart> captionCopy(TtextPart* caption) {
    auto* q = dynamic_cast<TvxQ*>(caption);
    if (!q) return nullptr;
    auto copy = std::make_unique<TvxQ>(nullptr);
    q->copyTo(*copy);
    return copy;
}

}  // namespace

TnFocLink::TnFocLink(TObject* owner) : owner_(owner) {}

TnFocLink::~TnFocLink() = default;

TwaList& TnFocLink::ensureWords() {
    if (!words_) words_ = std::make_unique<TwaList>();
    return *words_;
}

// ---- copying ------------------------------------------------------------------------------------

void TnFocLink::assignTo(TnFocLink& dest) const {
    dest.kind_ = kind_;
    dest.targetId_ = targetId_;
    dest.docFlag_ = docFlag_;
    dest.opensSpecial_ = opensSpecial_;
    dest.outside_ = outside_;
    dest.words_ = words_ ? words_->clone() : nullptr;
    dest.tags_ = clonePartAs<TtagsPart>(tags_.get(), dest.owner_);
}

std::unique_ptr<TNLinkTargetBase> TnFocLink::clone() const {
    auto c = std::make_unique<TnFocLink>(nullptr);
    assignTo(*c);
    return c;
}

void TnFocLink::setLinkOwner(TNLink* link) { owner_ = static_cast<TObject*>(link); }

std::unique_ptr<TobjPart> TnFocLink::clonePart(TObject* newOwner) const {
    auto c = std::make_unique<TnFocLink>(newOwner);
    assignTo(*c);
    return c;
}

// ---- setting a target ---------------------------------------------------------------------------

void TnFocLink::setTargetId(const std::string& id) { targetId_ = isUniqueIdLength(id) ? id : std::string(); }

void TnFocLink::setDocTarget(const std::string& id, bool updateStateToo) {
    clear();
    kind_ = 2;
    setTargetId(id);
    if (updateStateToo) updateState();
}

void TnFocLink::setObjPathTarget(const TUnicodeCharArray& text) {
    clear();
    kind_ = 6;
    outside_ = text;
}

void TnFocLink::setGateTargetOnly(const std::string& id, const TUnicodeCharArray& outsideText) {
    clear();
    kind_ = 4;
    setTargetId(id);
    outside_ = outsideText;
    updateState();
}

void TnFocLink::setDocTargetCreating(const std::string& id, bool createIfMissing, bool updateStateToo) {
    clear();
    kind_ = 2;
    setTargetId(id);
    if (createIfMissing && !targetFileExists()) {
        // The new doc takes the id the link was given.
        const std::string made = makeDoc(false, isUniqueIdLength(id) ? id : std::string());
        if (!made.empty()) targetId_ = made;
    }
    if (updateStateToo) updateState();
}

void TnFocLink::setGateTarget(const std::string& id, const TUnicodeCharArray& outsideText, bool createIfMissing) {
    if ((isGate() && id == targetId_ && targetFileExists()) || !isUniqueIdLength(id)) {
        // The same gate doc (or no valid id): only the stored target may be new.
        words_.reset();
        tags_.reset();
        bool notCached = false;
        if (Tfocus* doc = loadTarget(notCached)) {
            outside_ = wideToUnicodeChars(doc->placeholderTargetText());
            if (notCached) TdocLibrary::current()->releaseDoc(doc, false);
        }
        if (outside_ == outsideText) return;
    }
    clear();
    kind_ = 4;
    setTargetId(id);
    bool notCached = false;
    if (Tfocus* doc = targetFileExists() ? loadTarget(notCached) : nullptr) {
        const std::u16string text = unicodeCharsToWide(outsideText);
        if (doc->editMode == 2 && doc->placeholderTarget != text) {
            doc->placeholderTarget = text;
            doc->markChanged();
            doc->save();
        }
        if (notCached) TdocLibrary::current()->releaseDoc(doc, false);
    } else if (createIfMissing) {
        outside_ = outsideText;
        const std::string made = makeDoc(true, id);
        if (!made.empty()) targetId_ = made;
    }
    outside_ = outsideText;
    updateState();
}

void TnFocLink::clear() {
    if (ownsTarget() && !targetId_.empty() && vx) {
        const std::string path = vx->findDocFile(targetId_);
        if (!path.empty()) vx->deleteDocFile(path);
    }
    kind_ = 0;
    targetId_.clear();
    opensSpecial_ = false;
    outside_.clear();
    words_.reset();
    tags_.reset();
}

// ---- target lookup ------------------------------------------------------------------------------

std::string TnFocLink::targetPath() const {
    if (targetId_.empty() || !vx) return {};
    return (ownsTarget() ? vx->embFocsDir() : vx->libFocsDir()) + targetId_ + ".fc";
}

bool TnFocLink::targetFileExists() const { return !targetId_.empty() && vx && vx->docFileExists(targetId_); }

namespace {

// A partial base marks its own docs; links keep the mark of their target.
bool partialBase() { return vx && vx->integrationType == 1; }

}  // namespace

void TnFocLink::updateState() {
    bool notCached = false;
    Tfocus* doc = targetFileExists() ? loadTarget(notCached) : nullptr;
    docFlag_ = doc ? doc->partialBaseMark : 0;
    if (doc && notCached) TdocLibrary::current()->releaseDoc(doc, false);
}

bool TnFocLink::isMissingTarget() const {
    return !targetId_.empty() && partialBase() && docFlag_ == 0 && !targetFileExists();
}

bool TnFocLink::pointsToOwnDoc() const {
    const std::string own = ownerDocId();
    return !targetId_.empty() && targetId_ == own;
}

bool TnFocLink::matchesText(const std::u16string& upperText) const {
    if (tags_ && tags_->containsText(upperText)) return true;
    if (!words_) return false;
    for (int32_t i = 0; i < words_->count(); ++i) {
        std::u16string w = unicodeCharsToWide(words_->getText(i));
        std::transform(w.begin(), w.end(), w.begin(), [](char16_t c) {
            return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
        });
        if (w == upperText) return true;
    }
    return false;
}

bool TnFocLink::isNLineTarget() const {
    if (!hasOutside() || outside_.empty()) return false;
    const std::filesystem::path p(outsideUtf8());
    return !p.has_parent_path() && p.extension() == ".nl";
}

bool TnFocLink::toNLinkTarget(TNLinkTarget& target) const {
    target = {};
    if (hasTargetId() && !targetId_.empty()) {
        target.docId = targetId_;
        return true;
    }
    if (isNLineTarget()) {
        target.nLineName = outsideUtf8();
        return true;
    }
    return false;
}

std::string TnFocLink::outsideUtf8() const { return wideToUtf8(unicodeCharsToWide(outside_)); }

// ---- keeping target and owner in step ----------------------------------------------------------

Tfocus* TnFocLink::loadTarget(bool& notCached) const {
    notCached = false;
    TdocLibrary* lib = TdocLibrary::current();
    if (!lib || targetId_.empty() || !vx) return nullptr;
    const std::string path = vx->findDocFile(targetId_);
    if (path.empty()) return nullptr;
    return lib->getDocEx(path, false, notCached);
}

std::string TnFocLink::makeDoc(bool gate, const std::string& id) {
    TdocLibrary* lib = TdocLibrary::current();
    if (!lib) return {};
    TnewDocSpec spec;
    spec.id = id;
    spec.domain = ownerDomain();
    spec.originId = ownerDocId();
    spec.title = captionCopy(ownerCaption());
    if (gate) {
        spec.target = unicodeCharsToWide(outside_);
        return lib->createDocFromSpec(spec);
    }
    return lib->createDoc(spec);
}

bool TnFocLink::createTargetDoc() {
    if (targetId_.empty() || !ownerCaption() || (kind_ != 2 && kind_ != 4)) return false;
    const std::string made = makeDoc(kind_ == 4);
    if (made.empty()) return false;
    targetId_ = made;
    return true;
}

void TnFocLink::pushCaptionToTarget() {
    TtextPart* caption = ownerCaption();
    if (targetId_.empty() || !caption) return;
    if (!targetFileExists() && !pointsToOwnDoc()) return;
    bool notCached = false;
    Tfocus* doc = pointsToOwnDoc() ? ownerDoc() : loadTarget(notCached);
    if (!doc) return;
    doc->setTitle(captionCopy(caption));
    doc->markChanged();
    doc->save();
    if (notCached) TdocLibrary::current()->releaseDoc(doc, false);
}

void TnFocLink::resolve() {
    TtextPart* caption = ownerCaption();
    // A link of a link list (the links bar's, an N-line's) shows the doc's title as its caption,
    // unless it was given one.
    auto* entry = caption ? nullptr : dynamic_cast<TNLink*>(owner_);
    if (entry) {
        if (targetId_.empty()) return;
        bool notCached = false;
        Tfocus* doc = loadTarget(notCached);
        if (!doc) return;  // a missing doc leaves the caption as it is (lists show the id then)
        if (!entry->captionSet && doc->title) {
            const std::u16string title = doc->title->plainText();
            entry->setCaption(TUnicodeCharArray(title.begin(), title.end()), false);
        }
        if (notCached) TdocLibrary::current()->releaseDoc(doc, false);
        return;
    }
    if (targetId_.empty() || !caption) return;
    bool notCached = false;
    if (Tfocus* doc = loadTarget(notCached)) {
        docFlag_ = doc->partialBaseMark;
        // The doc's kind decides the link's: a normal doc is a library doc, a placeholder a gate.
        if (doc->editMode == 1 && kindGroup() != 1) kind_ = 2;
        if (doc->editMode == 2 && kindGroup() != 2) kind_ = 4;
        if (!isGate()) opensSpecial_ = false;
        if (kindGroup() == 1) outside_.clear();
        if (kindGroup() == 2) outside_ = wideToUnicodeChars(doc->placeholderTargetText());
        if (doc->title) caption->setWideText(doc->title->plainText(), nullptr);
        if (notCached) TdocLibrary::current()->releaseDoc(doc, false);
        return;
    }
    if (caption->textEmpty()) caption->setWideText(u"?", nullptr);
    // In a partial base, a target that lives only in the full base is not made again.
    if (!targetFileExists() && !isMissingTarget() && ownerDoc()) createTargetDoc();
}

bool TnFocLink::hasOtherLinkInOwnerDoc() const {
    Tfocus* doc = ownerDoc();
    if (!doc) return false;
    auto search = TLinkSearch::createForLink(*this);
    doc->linkSearch(*search);
    return search->found != nullptr;
}

void TnFocLink::refresh(bool release) {
    (void)release;
    if (kind_ == 0) return;
    clear();
}

bool TnFocLink::ensureBackLink() {
    // Loading the target reads its text, whose links would load their targets in turn.
    static int32_t loading = 0;
    if (targetId_.empty()) return true;
    if (loading > 0) return false;
    const std::string own = ownerDocId();
    if (own.empty()) return false;
    if (targetId_ == own) return true;
    // Another link of the doc to the same target has its own say on the order of the list; this
    // one only makes sure the doc is listed at all.
    const bool another = hasOtherLinkInOwnerDoc();
    ++loading;
    bool notCached = false;
    Tfocus* doc = nullptr;
    try {
        doc = loadTarget(notCached);
    } catch (...) {
        --loading;
        throw;
    }
    --loading;
    if (!doc) return false;
    // Listed already as the last (or at all, with another link): the doc stays unchanged.
    int32_t index = -1;
    const bool listed = doc->findUpLink(own, index);
    const bool done = listed && (another || static_cast<size_t>(index) + 1 == doc->upLinks.size());
    if (!done && doc->addUpLink(own)) {
        doc->markChanged();
        // Nothing else saves a doc that no window shows before the library lets it go.
        if (!doc->inUse()) doc->save();
    }
    if (notCached) TdocLibrary::current()->releaseDoc(doc, true);
    return true;
}

// ---- owner --------------------------------------------------------------------------------------

Tfocus* TnFocLink::ownerDoc() const {
    if (auto* obj = dynamic_cast<Tdim*>(owner_)) return dynamic_cast<Tfocus*>(obj->foc());
    // A link of a doc's link list (the links bar's).
    if (auto* entry = dynamic_cast<TNLink*>(owner_))
        return entry->ownerList ? dynamic_cast<Tfocus*>(entry->ownerList->owner) : nullptr;
    // A link run lives in the text of an object.
    if (auto* run = dynamic_cast<TLinkCatt*>(owner_)) {
        TrichDoc* text = run->line ? run->line->host : nullptr;
        T2obj* host = text ? text->hostObject() : nullptr;
        return host ? dynamic_cast<Tfocus*>(host->foc()) : nullptr;
    }
    return nullptr;
}

int32_t TnFocLink::ownerDomain() const {
    const Tfocus* doc = ownerDoc();
    return doc ? doc->domainId : 1;
}

TtextPart* TnFocLink::ownerCaption() const {
    if (auto* run = dynamic_cast<TLinkCatt*>(owner_)) return run->caption.get();
    if (auto* obj = dynamic_cast<Tdim*>(owner_)) return obj->u_get_Q();
    return nullptr;
}

std::string TnFocLink::ownerDocId() const {
    const Tfocus* doc = ownerDoc();
    return doc ? doc->id : std::string();
}

std::u16string TnFocLink::ownerCaptionText() const {
    TtextPart* q = ownerCaption();
    if (!q) return {};
    std::u16string text = q->plainText();
    if (text.size() > captionPrefixLength) text.resize(captionPrefixLength);
    return text;
}

// ---- caption and following ----------------------------------------------------------------------

std::u16string TnFocLink::caption() const {
    const std::u16string outsideText = outside_.empty() ? u"external resource" : unicodeCharsToWide(outside_);
    switch (kind_) {
        case 0:
        case 1:
            return u"Empty Link";
        case 2:
        case 3:
            return ownerCaptionText();
        case 4:
        case 5:
            // A link run names its own caption too.
            if (dynamic_cast<TLinkCatt*>(owner_)) return u"Gate ( " + ownerCaptionText() + u" ) to: " + outsideText;
            return u"Gate to: " + outsideText;
        case 6:
        case 7:
            return outsideText;
        default:
            return {};
    }
}

bool TnFocLink::openOutside() {
    if (outside_.empty()) return false;
    const std::u16string target = unicodeCharsToWide(outside_);
    if (isNLineTarget() && vx && std::filesystem::exists(vx->nLinesDir() + outsideUtf8())) {
        if (docLaunchers().openNLine) {
            docLaunchers().openNLine(vx->nLinesDir() + outsideUtf8());
            return true;
        }
        return false;
    }
    return docLaunchers().open && docLaunchers().open(target);
}

bool TnFocLink::exploreOutside() {
    if (outside_.empty()) return false;
    return docLaunchers().explore && docLaunchers().explore(unicodeCharsToWide(outside_));
}

int32_t TnFocLink::followDoc() {
    if (!targetFileExists()) return resultWord(3);
    TfocWindows* windows = focWindows();
    TfocWindow* window = windows ? windows->currentWindow() : nullptr;
    // Without a window nothing can show the doc.
    if (!window) return resultWord(3);
    const int32_t result = windows->showDoc(vx->findDocFile(targetId_), *window, true);
    if (resultCode(result) >= 2) return result;
    if (window->isMinimised()) window->restore();
    // The shown doc notes the doc it was reached from.
    const std::string own = ownerDocId();
    bool notCached = false;
    if (Tfocus* doc = own.empty() ? nullptr : loadTarget(notCached)) {
        if (doc->addUpLink(own)) doc->markChanged();
        if (notCached) TdocLibrary::current()->releaseDoc(doc, true);
    }
    return result;
}

int32_t TnFocLink::followNew() {
    TfocWindows* windows = focWindows();
    TfocWindow* window = windows ? windows->currentWindow() : nullptr;
    if (!TdocLibrary::current()) return resultWord(7);
    // The caption becomes rich text so that the new doc's title can copy it.
    if (TtextPart* caption = ownerCaption()) caption->toRichText();
    const std::string made = makeDoc(false);
    if (made.empty()) return resultWord(3);
    setDocTarget(made, true);
    if (!window) return resultWord(0);
    return windows->showDoc(vx->findDocFile(targetId_), *window, true);
}

int32_t TnFocLink::followWith(int32_t mode) {
    lastMessage.clear();
    const Tfocus* own = ownerDoc();
    if (isBusy(own)) return resultWord(0);
    const int32_t effective = (mode == 0 && kindGroup() == 2 && opensSpecial_) ? 1 : mode;
    if (kindGroup() == 1 && pointsToOwnDoc()) {
        lastMessage = u"Linked Doc is already in View (see Window Caption)";
        return resultWord(1);
    }
    if (kindGroup() == 2 && effective == 1 && pointsToOwnDoc()) {
        lastMessage = u"Gate Doc is already in View (see Window Caption)";
        return resultWord(1);
    }
    TbusyMark busy(own);
    return followKind(mode, effective);
}

int32_t TnFocLink::followKind(int32_t mode, int32_t effective) {
    (void)mode;
    switch (kind_) {
        case 0:
            return followNew();
        case 2:
        case 4:
            if (kind_ == 2 || effective == 1) return followDoc();
            return followGate(effective);
        case 6:
            if (effective == 2)
                exploreOutside();
            else
                openOutside();
            return resultWord(0);
        default:
            return resultWord(7);
    }
}

int32_t TnFocLink::followGate(int32_t mode) {
    bool notCached = false;
    Tfocus* doc = targetFileExists() ? loadTarget(notCached) : nullptr;
    if (!doc) return resultWord(3);
    const std::string own = ownerDocId();
    if (!own.empty() && doc->addUpLink(own)) doc->markChanged();
    int32_t code = 0;
    if (mode == 2) {
        outside_ = wideToUnicodeChars(doc->showPlaceholderTargetFolder());
    } else {
        const Tfocus::TplaceholderResult opened = doc->openPlaceholderTarget();
        outside_ = wideToUnicodeChars(opened.target);
        code = opened.opened ? 0 : 3;
    }
    if (notCached) TdocLibrary::current()->releaseDoc(doc, true);
    return resultWord(code);
}

// ---- settings -----------------------------------------------------------------------------------

bool TnFocLink::editSettings(std::u16string& searchText) {
    searchText.clear();
    if (auto* obj = dynamic_cast<Tdim*>(owner_))
        obj->openUndoStep(obj->typeCaption() + "/Link-Settings");
    else if (auto* run = dynamic_cast<TLinkCatt*>(owner_); run && run->line && run->line->host)
        if (T2obj* host = run->line->host->hostObject()) host->openUndoStep(".../Link-Settings");
    if (!settingsDialog) return false;
    return settingsDialog(*this, searchText) && !searchText.empty();
}

// ---- export -------------------------------------------------------------------------------------

namespace {

std::string pageName(const std::string& id) { return id + ".html"; }

}  // namespace

std::string TnFocLink::htmlHref() const {
    // The page a doc is exported to: its export name (else its id) with ".html", or ".php" when
    // the doc asks for it; a doc that cannot be read is named by its id.
    Tfocus* doc = nullptr;
    bool notCached = false;
    if (kind_ != 6 && kind_ != 7) {
        try {
            doc = loadTarget(notCached);
        } catch (const std::exception&) {
            doc = nullptr;
        }
    }
    std::string href;
    switch (kind_) {
        case 4:
        case 5:
            if (doc) {
                const std::u16string stored = doc->placeholderTargetText();
                href = stored.empty() ? doc->htmlFileName("") : toUrl(wideToUnicodeChars(stored));
            } else {
                href = outside_.empty() ? pageName(targetId_) : toUrl(outside_);
            }
            break;
        case 6:
        case 7: href = outside_.empty() ? std::string() : toUrl(outside_); break;
        default:
            if (!targetId_.empty()) href = doc ? doc->htmlFileName("") : pageName(targetId_);
            break;
    }
    if (doc && notCached) TdocLibrary::current()->releaseDoc(doc, false);
    return href;
}

void TnFocLink::writeHtmlOpen(TvxFile& f, const std::string& className) const {
    std::string href;
    for (char c : htmlHref()) {
        if (c == '"')
            href += "&quot;";
        else if (c == '&')
            href += "&amp;";
        else if (c == '<')
            href += "&lt;";
        else
            href += c;
    }
    std::string tag = "<a";
    if (!className.empty()) tag += " class=" + className;
    tag += " href=\"" + href + "\">";
    f.writeChars(tag);
}

void TnFocLink::writeHtmlClose(TvxFile& f) const { f.writeChars("</a>"); }

// ---- search -------------------------------------------------------------------------------------

void TnFocLink::matchSearch(TLinkSearch& search) {
    matchMode(search);
    search.TlinkSearch::done = search.done();
}

void TnFocLink::matchMode(TLinkSearch& search) {
    if (kind_ == 0 || search.mode > 3) return;
    switch (search.mode) {
        case 0:
            if (this != search.sourceLink && targetId_ == search.targetId && !search.found) search.found = this;
            break;
        case 1:
            if (targetId_ == search.targetId && !search.found) search.found = this;
            break;
        case 2:
            if (targetId_ == search.targetId) search.results->push_back(this);
            break;
        default:
            search.results->push_back(this);
            break;
    }
}

void TnFocLink::visitBy(TObject& search) {
    if (auto* s = dynamic_cast<TLinkSearch*>(&search)) {
        matchSearch(*s);
    } else if (auto* m = dynamic_cast<TlinkSearch*>(&search); m && kind_ != 0) {
        m->visit(*this);
    }
}

std::unique_ptr<TLinkSearch> TLinkSearch::createForLink(const TnFocLink& link) {
    auto s = std::make_unique<TLinkSearch>();
    s->mode = 0;
    s->targetId = link.targetId();
    s->sourceLink = &link;
    return s;
}

std::unique_ptr<TLinkSearch> TLinkSearch::createForId(const std::string& id) {
    auto s = std::make_unique<TLinkSearch>();
    s->mode = 1;
    s->targetId = id;
    return s;
}

std::unique_ptr<TLinkSearch> TLinkSearch::createCollect(const std::string& id) {
    auto s = std::make_unique<TLinkSearch>();
    s->mode = 2;
    s->targetId = id;
    s->results = std::make_unique<std::vector<TnFocLink*>>();
    return s;
}

std::unique_ptr<TLinkSearch> TLinkSearch::createCollectAll() {
    auto s = std::make_unique<TLinkSearch>();
    s->mode = 3;
    s->results = std::make_unique<std::vector<TnFocLink*>>();
    return s;
}

bool TLinkSearch::done() const {
    if (mode <= 1) return found != nullptr;
    return mode > 3;
}

// ---- stream -------------------------------------------------------------------------------------

void TnFocLink::write(TvxFile& f) const {
    const bool hasWords = words_ && words_->count() > 0;
    uint8_t flags = 0;
    if (opensSpecial_) flags |= 1;
    if (hasWords || tags_) flags |= 2;
    f.writeFields(kind_, flags);
    if (hasTargetId()) f.writeString(targetId_);
    if (hasOutside()) f.writeCompactUnicodeChars(outside_);
    f.writeByte(docFlag_);
    if (flags & 2) {
        if (hasWords) {
            f.writeByte(1);
            words_->writeTo(f);
        }
        if (tags_) {
            f.writeByte(2);
            tags_->writePart(f);  // begins with its kind
        }
        f.writeByte(0);
    }
}

void TnFocLink::read(TvxFile& f) {
    uint8_t flags = 0;
    kind_ = 0;
    targetId_.clear();
    outside_.clear();
    words_.reset();
    tags_.reset();
    f.readFields(kind_, flags);
    if (hasTargetId()) {
        std::string id;
        f.readString(id);
        setTargetId(id);
    }
    if (hasOutside()) f.readCompactUnicodeChars(outside_);
    f.readByte(docFlag_);
    // The mark means something only to a partial base.
    if (vx && !partialBase()) docFlag_ = 0;
    opensSpecial_ = isGate() && (flags & 1) != 0;
    if (flags & 2) {
        for (int i = 0; i < maxLinkTags; ++i) {
            uint8_t tag = 0;
            f.readByte(tag);
            if (tag == 0) break;
            if (tag == 1) {
                ensureWords().readFrom(f);
            } else if (tag == 2) {
                int32_t tagKind = 0;
                f.readInt32(tagKind);
                tags_.reset();
                if (tagKind != 0) {
                    std::unique_ptr<TobjPart> part = makePartForRead(TpartKind::docTags, owner_, tagKind);
                    part->readPart(f);
                    auto* list = dynamic_cast<TtagsPart*>(part.get());
                    if (!list) throw TvxException(unknownClassIdText);
                    part.release();
                    tags_.reset(list);
                }
            }
        }
    }
}

// ---- installation -------------------------------------------------------------------------------

void installLinks() {
    TNLinkTargetBase::setFactory(
        [](TNLink* owner) { return std::make_unique<TnFocLink>(static_cast<TObject*>(owner)); });
    registerPartMaker(TpartKind::link, [](TObject* holder, int32_t) { return std::make_unique<TnFocLink>(holder); });
}

}  // namespace trevix
