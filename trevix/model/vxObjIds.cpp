// T2obj: the id record, the link, the note and the actions of an object.
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxObjFocusKeys.h"

#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxActions.h"
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxDocLibrary.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxObjId.h"
#include "trevix/model/vxObjNote.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxObjUi.h"
#include "trevix/model/vxWindowControls.h"

namespace trevix {

namespace {

// The display flag of a doc that keeps its objects from following links.
constexpr uint32_t flagNoLinks = 0x20;
constexpr Tcolor32 tickColor = 0xFF008000;

TlinkPart* linkOf(const T2obj& o) { return dynamic_cast<TlinkPart*>(o.linkPart.get()); }

// Following a link shows another doc in the window, which lets go of the doc the object lives
// in. That doc stays in the library's cache until the object has finished recording the link and
// saving; then it is let go as the window would have done.
class TlinkFollowDocKeeper {
public:
    explicit TlinkFollowDocKeeper(T2obj& obj) {
        Tfocus* doc = obj.u_nextCFoc();
        doc_ = doc ? doc->rootDoc() : nullptr;
        if (!doc_) doc_ = doc;
        if (doc_) {
            wasHeld_ = doc_->held;
            doc_->held = 1;
        }
    }
    ~TlinkFollowDocKeeper() {
        if (!doc_) return;
        doc_->held = wasHeld_;
        if (doc_->inUse()) return;
        if (TdocLibrary* library = TdocLibrary::current()) library->releaseDoc(doc_, false);
    }
    TlinkFollowDocKeeper(const TlinkFollowDocKeeper&) = delete;
    TlinkFollowDocKeeper& operator=(const TlinkFollowDocKeeper&) = delete;

private:
    Tfocus* doc_ = nullptr;
    uint8_t wasHeld_ = 0;
};

}  // namespace

void followKeepingDoc(T2obj& obj, const std::function<void()>& step) {
    const TlinkFollowDocKeeper keeper(obj);
    step();
}

namespace {

void markDocChanged(const std::string& caption) {
    (void)caption;
    if (vx && vx->history) vx->history->markChanged();
}

}  // namespace

// ---- Tdim operations ------------------------------------------------------------------------------

int32_t T2obj::linkRefusal() { return quantity ? quantity->linkRefusalCode() : 2; }

void T2obj::u_note_hide() {
    TobjNote* n = objNote();
    if (!n) return;
    n->hide();
    const bool empty = n->isEmpty();
    if (empty && !n->isShown()) note.reset();
    if (empty != noteWasEmpty) changed();
}

std::u16string T2obj::nameOrEmpty() const { return objid ? objid->name : std::u16string(); }

// ---- virtual operations ---------------------------------------------------------------------------

std::u16string T2obj::hintText() {
    TlinkPart* l = hasLink() ? linkOf(*this) : nullptr;
    if (!l && qVisible()) l = quantity->firstLinkRun();
    if (!l || l->kindGroup() != 1) return {};
    Tfocus* doc = u_nextCFoc();
    if (doc && l->targetDocId() == doc->id) return {};
    return l->linkText();
}

void T2obj::note_show() {
    noteWasEmpty = noteIsEmpty();
    ensureNote()->show();
}

bool T2obj::canHaveDKest() { return false; }
void T2obj::stopAnimation() {}
void T2obj::restartAnimation() {}
void T2obj::rearmAnimation() {}

bool T2obj::canPasteDKest() { return canHaveDKest() && !hasDKest() && Tactions::clipboardHasAction(); }

void T2obj::newLinkedDoc() {
    Tfocus* doc = u_nextCFoc();
    if ((docFlags() & flagNoLinks) || (doc && doc->held)) return;
    const TlinkFollowDocKeeper keeper(*this);
    if (TlinkPart* l = linkOf(*this); l && hasLink()) {
        l->follow(0);
        saveFocIfChanged();
        return;
    }
    if (!readOnly() && qVisible()) {
        if (TlinkPart* run = quantity->firstLinkRun()) {
            if (!run->isKept()) {
                newHistoryStep("Create new doc");
                run->follow(0);
                if (vx && vx->history && vx->history->currentStep())
                    vx->history->currentStep()->caption = wideToUtf8(run->linkText());
            } else {
                run->follow(0);
            }
            saveFocIfChanged();
            return;
        }
    }
    if (const int32_t refusal = linkRefusal(); refusal != 0) {
        if (vx) vx->frame().showInformation(canHaveLink(refusal));
        return;
    }
    if (readOnly()) return;
    newHistoryStep("Create new doc");
    if (!linkPart) newLink();
    if (TlinkPart* l = linkOf(*this)) l->follow(0);
    dropUnsetLink();
    if (hasLink()) {
        changed();
        if (vx && vx->history && vx->history->currentStep())
            vx->history->currentStep()->caption = wideToUtf8(linkText());
    }
    saveFocIfChanged();
}

void T2obj::changeSymbol() {
    if (readOnly() || !signal) return;
    markDocChanged("Change Symbol");
    setSymbol(dynamic_cast<TsymbolPart*>(signal->object));
    if (!symbol && mode == modeSymbolSelected) showNoteState();
}

void T2obj::changeTick() {
    if (readOnly() || !signal) return;
    const bool wanted = signal->flagParam != 0;
    if (wanted == (tick != nullptr)) return;
    markDocChanged("Change Tick");
    if (wanted) {
        setTick(tickColor);
    } else {
        removeTick();
        if (mode == modeTickSelected) showNoteState();
    }
    if (TwindowControls* c = windowControlsOf(*this)) c->showTickButton(tick != nullptr);
}

// ---- queries --------------------------------------------------------------------------------------

bool T2obj::docHasOption(int32_t n) const {
    // Docs carry no option set of guides yet: no option is set.
    (void)n;
    return false;
}

bool T2obj::matchesQuery(uint8_t kind, const std::u16string& text) {
    switch (kind) {
        case 0:
        case 2: return hasName(text);
        case 1: return quantityMatches(text, 1);
        default: return false;
    }
}

bool T2obj::quantityMatches(const std::u16string& text, uint8_t labelKind) {
    if (!qVisible()) return false;
    bool allowed = false;
    switch (quantity->labelMode()) {
        case 0: allowed = false; break;
        case 1: allowed = labelKind != 0; break;
        case 2: allowed = labelKind == 1 || labelKind == 2; break;
        case 3: allowed = labelKind == 1 || labelKind == 3; break;
        default: allowed = true; break;
    }
    return allowed && quantity->labelEquals(text);
}

bool T2obj::canHaveLabelMode() {
    const int32_t id = u_classid();
    return id == classId::item || id == classId::table || id == classId::panel || id == classId::connector ||
        id == classId::distR;
}

std::vector<std::string> T2obj::labelModeChoices() {
    std::vector<std::string> choices;
    if (!canHaveLabelMode()) return choices;
    choices = {"Label-Mode: None", "General Label"};
    if (u_classid() == classId::item) {
        choices.emplace_back("Row-Label");
        choices.emplace_back("Col-Label");
    }
    return choices;
}

uint8_t T2obj::labelMode() const { return quantity ? quantity->labelMode() : 0; }

void T2obj::setLabelMode(uint8_t value) {
    if (quantity) quantity->setLabelMode(value);
}

TtextPart* T2obj::shownQuantity() {
    if (TlinkPart* l = linkOf(*this); l && hasLink() && l->kindGroup() == 1) {
        if (TdocLibrary* library = TdocLibrary::current(); library && vx) {
            const std::string path = vx->findDocFile(l->targetDocId());
            if (Tfocus* doc = path.empty() ? nullptr : library->cachedDoc(path); doc && doc->title)
                return doc->title.get();
        }
    }
    return quantity.get();
}

void T2obj::dropUnsetLink() {
    if (linkPart && !linkPart->isKept()) linkPart.reset();
}

void T2obj::newLink() {
    if (linkPart) linkPart->endForDelete();
    linkPart = makePart(TpartKind::link, this);
}

uint8_t T2obj::linkKindGroup() const {
    TlinkPart* l = linkOf(*this);
    return l && l->isKept() ? l->kindGroup() : 0;
}

bool T2obj::linkToOwnDoc() const {
    TlinkPart* l = linkOf(*this);
    const auto* doc = dynamic_cast<const Tfocus*>(foc());
    return l && doc && l->kindGroup() == 1 && l->targetDocId() == doc->id;
}

std::u16string T2obj::linkText() const {
    TlinkPart* l = linkOf(*this);
    return l ? l->linkText() : std::u16string();
}

void T2obj::linkToText() {
    TlinkPart* l = linkOf(*this);
    if (!l || !quantity) return;
    if (!quantity->takeLinkOverText(*l)) return;
    // The text's run holds the target now: the object's link goes without releasing it, as a
    // released link would delete the doc it owns.
    linkPart.reset();
    changed();
    quantity->updateSize();
}

// ---- note -----------------------------------------------------------------------------------------

TobjNote* T2obj::objNote() const { return dynamic_cast<TobjNote*>(note.get()); }

TobjNote* T2obj::ensureNote() {
    if (!objNote()) note = std::make_unique<TobjNote>(this);
    return objNote();
}

void T2obj::dropEmptyNote() {
    if (TobjNote* n = objNote(); n && n->isEmpty() && !n->isShown()) note.reset();
}

bool T2obj::noteIsEmpty() const {
    TobjNote* n = objNote();
    return !n || n->isEmpty();
}

bool T2obj::noteIsOpen() const {
    TobjNote* n = objNote();
    return n && n->isShown();
}

Tfocus* T2obj::noteDoc() {
    TobjNote* n = ensureNote();
    n->loadNoteDoc();
    return n->noteDoc.get();
}

// ---- actions --------------------------------------------------------------------------------------

void T2obj::dropEmptyActions() {
    if (actions && actions->count() == 0) actions.reset();
}

Taction* T2obj::attachedDKest() const {
    if (!actions || actions->count() == 0) return nullptr;
    return dynamic_cast<TdkestAction*>(actions->action(0));
}

void T2obj::addEventAction(std::unique_ptr<Taction> action) {
    if (!actions) {
        freeActions();
        if (!actions) createActions();
    }
    if (!actions) return;
    if (action) actions->add(action.release());
    dropEmptyActions();
}

}  // namespace trevix
