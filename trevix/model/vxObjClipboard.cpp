// T2obj: copying, cutting and deleting an object with its dependants through the object
// clipboard, the formats it renders for the desktop clipboard, the files it uses, and the
// documents search over its parts.
#include "trevix/model/vx2obj.h"

#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxActions.h"
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxNLine.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/stringList.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/foundation/vxUsedFiles.h"
#include "trevix/foundation/vxWChars.h"
#include "trevix/model/vxClipSystem.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxHolders.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxLinkSearch.h"
#include "trevix/model/vxObjId.h"
#include "trevix/model/vxObjNote.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxObjUi.h"
#include "trevix/model/vxPaste.h"
#include "trevix/model/vxVac.h"

#include <cmath>

namespace trevix {

namespace {

constexpr const char* deleteProtectionText = "Object has delete-protection";
// The interaction mode of a group that lets its members take the focus.

TvxCB* objectClipboard() { return vx ? vx->clipboard.get() : nullptr; }

std::unique_ptr<TMemoryStream> streamOfBytes(const std::string& bytes) {
    auto s = std::make_unique<TMemoryStream>();
    if (!bytes.empty()) s->writeBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    return s;
}

std::unique_ptr<TMemoryStream> unicodeStream(const std::u16string& text) {
    auto s = std::make_unique<TMemoryStream>();
    s->writeBuffer(text.data(), static_cast<int64_t>(text.size() * 2));
    const char16_t zero = 0;
    s->writeBuffer(&zero, 2);
    return s;
}

bool upperContains(const std::u16string& text, const std::u16string& upperText) {
    TUnicodeCharArray chars(text.begin(), text.end());
    return containsUpperCased(chars, upperText);
}

}  // namespace

// ---- files and search -----------------------------------------------------------------------------

void T2obj::usedFilesTo(TStringList& target) {
    std::unique_ptr<TusedFiles> set = TusedFiles::createForFiles();
    collectUsedFiles(*set);
    set->addFilesTo(target);
}

void T2obj::collectUsedFiles(TusedFiles& set) {
    if (quantity) quantity->collectUsedFiles(set);
    if (auto* s = dynamic_cast<TsymbolPart*>(symbol.get())) s->collectUsedFiles(set);
    if (TobjNote* n = objNote()) n->collectUsedFiles(set);
}

void T2obj::addObjectFiles(std::vector<std::string>& names) const {
    TStringList list;
    const_cast<T2obj*>(this)->usedFilesTo(list);
    for (int32_t i = 0; i < list.count(); ++i) names.push_back(list.get(i));
}

void T2obj::addDocLinks(TNLinks& links) const {
    TlinkSearch search;
    search.onFound = [&links](TlinkPart& link) {
        const std::string id = link.targetDocId();
        if (!id.empty()) links.add(TNLink::createDoc(id));
    };
    const_cast<T2obj*>(this)->searchLinks(search);
}

bool T2obj::containsText(const std::u16string& text) {
    if (quantity && quantity->textMode() == 1 && upperContains(quantity->plainText(), text)) return true;
    if (actions && actions->containsText(text)) return true;
    if (TobjNote* n = objNote(); n && !n->isEmpty() && n->containsText(text)) return true;
    if (auto* l = dynamic_cast<TlinkPart*>(linkPart.get()); l && l->containsText(text)) return true;
    return false;
}

void T2obj::settleParts() {
    if (TobjNote* n = objNote(); n && !n->isEmpty()) n->settle();
}

// ---- deletion -------------------------------------------------------------------------------------

bool T2obj::canDelete(bool ask) {
    if (readOnly()) return false;
    if (!deleteProtected) return true;
    if (ask && vx) vx->frame().showInformation(deleteProtectionText);
    return false;
}

TObject* T2obj::focusAfterDelete() {
    if (inCell()) return cell();
    TCSystem* cs = foc();
    if (!cs || !cs->layers) return nullptr;
    std::unique_ptr<Tobjs> gone = collectWithDependants();
    T2obj* best = nullptr;
    double bestDistance = std::hypot(cs->extentWidth, cs->extentHeight);
    for (int32_t i = 0; i < cs->layers->count(); ++i) {
        T2obj* o = cs->layers->obj(i);
        if (gone->contains(o) || !o->visibleInTree()) continue;
        if (T2obj* g = o->group(); g && g->mode != modeGroupOpen) continue;
        const double d = cornerDistance(*o);
        if (d < bestDistance) {
            bestDistance = d;
            best = o;
        }
    }
    if (best) return best;
    return cs->placeholder.get();
}

void T2obj::passFocusOn() {
    toIdle();
    TObject* next = focusAfterDelete();
    if (auto* o = dynamic_cast<T2obj*>(next)) {
        if (signal) o->takeFocus(*signal);
    } else if (auto* c = dynamic_cast<TcellBase*>(next)) {
        T2obj* table = cellGrid();
        if (c->content() == this) leaveCell();
        if (auto* commands = dynamic_cast<TtableCommands*>(table)) {
            if (signal) signal->setTarget(table);
            commands->focusCell(*c);
        }
    } else if (next && signal) {
        signal->setTarget(next);
    }
    if (signal && signal->target == this) signal->setTarget(nullptr);
}

void T2obj::cutToClipboard() {
    copyToClipboard();
    u_del();
}

void T2obj::cutPartToClipboard() {
    copyPartToClipboard(0);
    deleteSelected();
}

// ---- the object clipboard -------------------------------------------------------------------------

bool T2obj::prepareMath() {
    if (!quantity || !quantity->isSingleFormula()) return false;
    return !quantity->mathML(true).empty();
}

void T2obj::copyToClipboard() {
    TvxCB* cb = objectClipboard();
    if (!cb) return;
    prepareMath();
    cb->beginPut();
    putSelfToClipboard();
    offerClipboardFormats();
    cb->endPut();
}

void T2obj::copyPartToClipboard(int32_t mode) {
    TvxCB* cb = objectClipboard();
    if (!cb) return;
    prepareMath();
    cb->beginPut();
    putSubsToClipboard(mode);
    offerClipboardFormats();
    cb->endPut();
}

namespace {

void putListToClipboard(T2obj& obj, const Tobjs& list) {
    TvxCB* cb = objectClipboard();
    TclipSystem* clip = clipSystem();
    TCSystem* cs = obj.foc();
    if (!cb || !clip || !cs || !cs->lidTable) return;
    clip->pasteObjectsAt(list, *cs->lidTable, undefinedPastePoint());
    cb->kind = 3;
}

}  // namespace

void T2obj::putSelfToClipboard() {
    Tobjs one;
    one.add(this);
    putListToClipboard(*this, one);
}

void T2obj::putSubsToClipboard(int32_t mode) { putListToClipboard(*this, *collectWithDependants(mode)); }

void T2obj::offerClipboardFormats() {
    TvxCB* cb = objectClipboard();
    if (!cb) return;
    const bool formula = quantity && quantity->isSingleFormula() && !quantity->mathML(true).empty();
    if (formula && cb->objects().objectCount() < 2) {
        cb->offerFormat(cb->cfMathMLPresentation);
        cb->offerFormat(cb->cfMathML);
    }
    cb->offerFormat(cb->cfRtf);
    cb->offerFormat(cfUnicodeText);
    cb->offerFormat(cb->cfHtml);
}

void T2obj::u_export_to_globalCB(uint32_t format) {
    TvxCB* cb = objectClipboard();
    if (!cb) return;
    if (TvxCB::wantsFormat(format, cb->cfRtf)) clipRtf();
    if (TvxCB::wantsFormat(format, cb->cfHtml)) clipHtml();
    if (TvxCB::wantsFormat(format, cfUnicodeText)) clipText();
    if (TvxCB::wantsFormat(format, cb->cfMathML)) clipMathML(cb->cfMathML);
    if (TvxCB::wantsFormat(format, cb->cfMathMLPresentation)) clipMathML(cb->cfMathMLPresentation);
}

void T2obj::clipRtf() {
    TvxCB* cb = objectClipboard();
    if (!cb || !vx->modelServices.writeRtf) return;
    std::unique_ptr<Tobjs> list = collectWithDependants();
    cb->putStream(vx->modelServices.writeRtf(*list), cb->cfRtf);
}

void T2obj::clipHtml() {
    TvxCB* cb = objectClipboard();
    if (!cb || !vx->modelServices.writeHtml) return;
    std::unique_ptr<Tobjs> list = collectWithDependants();
    cb->putStream(vx->modelServices.writeHtml(*list), cb->cfHtml);
}

void T2obj::clipText() {
    TvxCB* cb = objectClipboard();
    if (!cb) return;
    std::unique_ptr<Tobjs> list = collectWithDependants();
    if (quantity && quantity->isSingleFormula() && list->count() == 1) {
        // A formula copied alone is its text, and only when its MathML form can be had.
        if (!quantity->mathML(true).empty()) cb->putStream(unicodeStream(quantity->plainText()), cfUnicodeText);
        return;
    }
    if (vx->modelServices.writeUnicodeText) cb->putStream(vx->modelServices.writeUnicodeText(*list), cfUnicodeText);
}

void T2obj::clipMathML(uint32_t format) {
    TvxCB* cb = objectClipboard();
    if (!cb || !quantity || !quantity->isSingleFormula()) return;
    const std::string ml = quantity->mathML(format == cb->cfMathMLPresentation);
    if (!ml.empty()) cb->putStream(streamOfBytes(ml), format);
}

// ---- the copies' states ---------------------------------------------------------------------------

void T2obj::u_go_into_localCBmode() {
    if (actions) actions->deactivate();
    boxChanged = 1;
}

void T2obj::u_go_into_pastedMode() {
    objid->afterRead();
    if (auto* l = dynamic_cast<TlinkPart*>(linkPart.get())) l->pasted();
    if (actions) actions->activate();
    qAfterPaste();
}

void T2obj::u_contConns1_del() {
    ownerRef = nullptr;
    panelLid = -1;
    treeParentLid = -1;
    tableLid = cellRow = cellCol = -1;
    groupLid = -1;
}

}  // namespace trevix
