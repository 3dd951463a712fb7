// The command surface of edited rich text: its context menu, the command switch, font toggles
// with the rules that keep a link's caption uniform, inserting links and formulas, following
// links and the line-breaking commands.
#include "trevix/text/vxRichDoc.h"

#include <functional>
#include <memory>

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxNLinkTarget.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUnicode.h"
#include "platform/fontFamilies.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/model/vxWindowControls.h"
#include "trevix/text/vxCatt.h"
#include "trevix/text/vxFocLink.h"
#include "trevix/text/vxMTDoc.h"
#include "trevix/text/vxQActions.h"
#include "trevix/text/vxQLine.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/text/vxRichHooks.h"
#include "trevix/uikit/vxPopModel.h"

namespace trevix {

namespace {

constexpr int32_t cmdCut = 169;
constexpr int32_t cmdCopy = 170;
constexpr int32_t cmdPaste = 241;
constexpr int32_t cmdInsertLink = 326;
constexpr int32_t cmdInsertSymbol = 393;
constexpr int32_t cmdPasteLineBreaking = 410;
constexpr int32_t cmdInsertEquation = 442;
constexpr int32_t cmdEditEquation = 443;
constexpr int32_t cmdManualBreaking = 509;
constexpr int32_t cmdBreakAtCm = 510;
constexpr int32_t cmdLineBreakingDialog = 528;
constexpr int32_t cmdGraphemeSubcaret = 529;
constexpr int32_t cmdLineBreaking = 589;
constexpr int32_t cmdIconId = 649;
constexpr int32_t cmdLinkSymbol = 650;
constexpr int32_t cmdLinkTextHidden = 651;
constexpr int32_t cmdLinkTextSymbol = 652;
constexpr int32_t cmdEditMode = 929;

int richMessage(const std::string& text) {
    if (!vx) return 0;
    return vx->frame().msgBox(text, "", 0);
}

}  // namespace

// ---- selection helpers ---------------------------------------------------------------------------

Tcatt* TrichDoc::selectedSpecial(uint8_t kind) const {
    if (!hasSelection()) return nullptr;
    int32_t l1 = 0, i1 = 0, l2 = 0, i2 = 0;
    selectionStart(l1, i1);
    selectionEnd(l2, i2);
    if (l1 != l2 || i2 != i1 + 1) return nullptr;
    Tcatt* run = line(l1)->runCovering(i1);
    return run && run->kind() == kind ? run : nullptr;
}

TLinkCatt* TrichDoc::selectedLink() const { return static_cast<TLinkCatt*>(selectedSpecial(1)); }

bool TrichDoc::isAllSelected() const {
    if (!hasSelection() || lines.count() == 0) return false;
    int32_t l1 = 0, i1 = 0, l2 = 0, i2 = 0;
    selectionStart(l1, i1);
    selectionEnd(l2, i2);
    return l1 == 0 && i1 == 0 && l2 == lastLineIndex() && i2 >= line(l2)->charCount();
}

// ---- the menu ------------------------------------------------------------------------------------

void TrichDoc::showMenu() {
    setMode(modeTextPopup);
    if (signal) {
        // The menu answers by its own signal; the click that opened it is spent.
        signal->pointerAction = TSL::paNone;
        signal->keyEvent = 0;
    }
    if (richTextHooks().textMenu) popup = richTextHooks().textMenu(*this);
    if (!popup) mode = modeEditingText;
}

void TrichDoc::buildMenu(TvxPopModel& menu) {
    const TColor back = TvxMenuItem{}.backColor;
    if (TLinkCatt* link = selectedLink()) {
        menu.addMenuItem(nullptr, "Cut", "Ctrl+X", cmdCut, back, true);
        menu.addMenuItem(nullptr, "Copy", "Ctrl+C", cmdCopy, back, true);
        menu.addSeparator(nullptr, back);
        if (link->link && link->link->kindGroup() == 2) menu.addItem(nullptr, "Go to Gate-Doc", cmdGoToGateDoc, back);
        menu.addMenuItem(nullptr, "Go to Linked Doc", "F2", cmdGoToLinkedDoc, back, true);
        menu.addMenuItem(nullptr, "Link-Settings", "Ctrl+F2", cmdLinkSettings, back, true);
        const uint8_t kind = link->link ? link->link->kind() : 0;
        if (kind == 4 || (kind == 6 && link->link && !link->link->outside().empty()))
            menu.addItem(nullptr, "Show Folder containing Linked Doc", cmdShowLinkedDocFolder, back);
        menu.addSeparator(nullptr, back);
        const uint8_t mode = link->displayMode();
        menu.addMenuItem(nullptr, "Link = Symbol", "S", cmdLinkSymbol, back, true)->checkMark = mode == 2;
        menu.addMenuItem(nullptr, "Link = Text + hidden Symbol", "T", cmdLinkTextHidden, back, true)->checkMark =
            mode == 1;
        menu.addMenuItem(nullptr, "Link = Text + Symbol", "2", cmdLinkTextSymbol, back, true)->checkMark = mode == 3;
        return;
    }
    const bool special = selectedSpecial(1) || selectedSpecial(3);
    menu.addMenuItem(nullptr, "Cut", "Ctrl+X", cmdCut, back, hasSelection());
    menu.addMenuItem(nullptr, "Copy", "Ctrl+C", cmdCopy, back, hasSelection());
    TvxCB* cb = vx ? vx->clipboard.get() : nullptr;
    if (cb && cb->content() == 24)
        menu.addMenuItem(nullptr, "Paste Linebreaking-Mode", "Ctrl+V", cmdPasteLineBreaking, back, true);
    else
        menu.addMenuItem(nullptr, "Paste", "Ctrl+V", cmdPaste, back, !special);
    TvxMenuItem* breaking = menu.addMenuItem(nullptr, "Line-Breaking", "", cmdLineBreaking, back, true);
    menu.addItem(breaking, "Manual", cmdManualBreaking, back)->checkMark = wrapWidth == -1;
    for (int32_t cm = 7; cm <= 18; ++cm) {
        TvxMenuItem* item = menu.addItem(breaking, std::to_string(cm) + " cm", cmdBreakAtCm, back);
        item->checkMark = std::abs(wrapWidth - cm * TvxSysBase::unitsPerCm) < 1e-7;
        item->menuBreak = cm == 13;
        item->data = cm;
    }
    menu.addItem(breaking, "Dialog (F9)", cmdLineBreakingDialog, back);
    TvxMenuItem* editMode = menu.addMenuItem(nullptr, "Edit Mode", "", cmdEditMode, back, true);
    menu.addItemShortcut(editMode, "Grapheme Subcaret", "Ctrl+Space", cmdGraphemeSubcaret, back)->checkMark =
        TQLine::caretMode != 0;
    menu.addSeparator(nullptr, back);
    menu.addMenuItem(nullptr, "Insert Link", "Ctrl+1", cmdInsertLink, back, !isLinkText() && !special);
    menu.addMenuItem(nullptr, "Go to Linked Doc", "F2", cmdGoToLinkedDoc, back, false);
    menu.addMenuItem(nullptr, "Link-Settings", "Ctrl+F2", cmdLinkSettings, back, false);
    menu.addSeparator(nullptr, back);
    if (selectedSpecial(2))
        menu.addItem(nullptr, "Icon ID", cmdIconId, back);
    else
        menu.addItemEnabled(nullptr, "Insert Symbol", cmdInsertSymbol, back, !special);
    menu.addSeparator(nullptr, back);
    menu.addMenuItem(nullptr, "Insert Equation", "Ctrl+M", cmdInsertEquation, back, !special);
    menu.addMenuItem(nullptr, "Edit Equation", "Space", cmdEditEquation, back, selectedSpecial(3) != nullptr);
}

// ---- commands ------------------------------------------------------------------------------------

void TrichDoc::doMenuCmd(int32_t command, int32_t number) {
    switch (command) {
        case cmdGoToLinkedDoc: goToLinkedDoc(); break;
        case cmdLinkSettings: linkSettings(); break;
        case cmdCut: cutToClipboard(); break;
        case cmdCopy: copyToClipboard(); break;
        case cmdPaste: paste(); break;
        case cmdPasteLineBreaking:
            if (TvxCB* cb = vx ? vx->clipboard.get() : nullptr; cb && cb->content() == 24)
                setWrapWidthCmd(cb->lineBreakWidth);
            break;
        case cmdGoToGateDoc: followSelectedLink(1); break;
        case cmdShowLinkedDocFolder: followSelectedLink(2); break;
        case cmdInsertSymbol: insertSymbolCmd(); break;
        case cmdLineBreakingDialog: showWrapDialog(); break;
        case cmdInsertLink:
            if (!isLinkText()) insertNewRun(1, true);
            break;
        case cmdInsertEquation: insertNewRun(3, true); break;
        case cmdEditEquation: editFormula(); break;
        case cmdManualBreaking: setWrapWidthCmd(-1); break;
        case cmdBreakAtCm: setWrapWidthCmd(number * TvxSysBase::unitsPerCm); break;
        case cmdGraphemeSubcaret: toggleCaretMode(); break;
        case cmdIconId:
            if (auto* icon = static_cast<TiconCatt*>(selectedSpecial(2)); icon && vx)
                vx->frame().msgBox(icon->iconName, "Information", 64);
            break;
        case cmdLinkSymbol: setLinkDisplay(2); break;
        case cmdLinkTextHidden: setLinkDisplay(1); break;
        case cmdLinkTextSymbol: setLinkDisplay(3); break;
        default:
            if (signal) signal->commandFellThrough = true;
            break;
    }
    mode = modeEditingText;
    refreshView();
}

void TrichDoc::setWrapWidthCmd(double width) {
    const int32_t oldCount = lines.count();
    try {
        setWrapWidth(static_cast<float>(width));
    } catch (...) {
        notifyLineCount(oldCount);
        mode = modeEditingText;
        throw;
    }
    notifyLineCount(oldCount);
    showWrapWidth();
    mode = modeEditingText;
}

void TrichDoc::keyToggleWrap() {
    setWrapWidthCmd(isWrapping() ? -1 : (vx ? vx->lineBreakWidth : TvxSysBase::unitsPerCm * 15));
}

void TrichDoc::setLinkDisplay(uint8_t newMode) {
    TLinkCatt* link = selectedLink();
    if (!link || link->displayMode() == newMode) return;
    const bool shown = link->showsSymbol();
    link->setDisplayMode(newMode);
    if (shown != link->showsSymbol()) {
        invalidate(false);
        recalc();
    }
}

bool TrichDoc::insertRunOf(const std::function<int32_t()>& insert, bool selectIt) {
    TvxQTimeReverter& timeline = textTimeline();
    TvxQTimeReverter* t = timeline.isEditedText(this) ? &timeline : nullptr;
    if (t) t->beginInsert();
    const int32_t oldCount = lines.count();
    // A selected link or formula stays; any other selection is replaced.
    if (selectedSpecial(1) || selectedSpecial(3)) {
        int32_t l2 = 0, i2 = 0;
        selectionEnd(l2, i2);
        clearSelection();
        setCaret(l2, i2);
    } else {
        deleteSelection();
    }
    ensureLine();
    const int32_t at = caretIndex;
    const int32_t atLine = caretLine;
    const int32_t n = insert();
    if (n > 0 && t) t->captureInsertedChars(*line(atLine), at, at + n - 1);
    if (t) t->endInsert();
    if (n <= 0) return false;
    if (isWrapping()) breakLine(caretLine);
    invalidate(false);
    recalc();
    notifyLineCount(oldCount);
    if (selectIt) {
        int32_t la = 0, ia = 0, lb = 0, ib = 0;
        if (findMarkCaret(markBefore(atLine, at), la, ia) && findMarkCaret(markBefore(caretLine, caretIndex), lb, ib))
            select(la, ia, lb, ib);
    }
    caretMoved();
    return true;
}

bool TrichDoc::insertNewRun(uint8_t kind, bool selectIt) {
    return insertRunOf(
        [&]() -> int32_t {
            const TvxFont& font = typingFont(true);
            std::unique_ptr<Tcatt> run;
            if (kind == 1)
                run = TLinkCatt::createWithCaption(nullptr, nullptr, font);
            else if (kind == 3)
                run = TMTCatt::createNew(nullptr, font);
            if (!run) return 0;
            insertRunChar(std::move(run));
            return 1;
        },
        selectIt);
}

void TrichDoc::goToLinkedDoc() {
    TLinkCatt* run = selectedLink();
    auto* link = run ? dynamic_cast<TnFocLink*>(run->link.get()) : nullptr;
    if (!link) return;
    link->resolve();
    if (link->kind() < 2) {
        // An empty link makes its doc in a history step of its own.
        newHistoryStep("Create new doc");
        link->follow(0);
        if (vx && vx->history && vx->history->currentStep())
            vx->history->currentStep()->createdDocId = link->targetId();
    } else {
        link->follow(0);
    }
    if (T2obj* host = hostObject()) host->saveFocIfChanged();
}

void TrichDoc::editFormula() {
    auto* run = static_cast<TMTCatt*>(selectedSpecial(3));
    if (!run || !signal) return;
    TvxQTimeReverter& timeline = textTimeline();
    TvxQTimeReverter* t = timeline.isEditedText(this) ? &timeline : nullptr;
    if (t) t->beginFormulaEdit();
    // The formula takes the signal while its editor runs; once it is done the signal goes back
    // to whoever had it, or the view would keep sending to a formula that no longer listens.
    TObject* before = signal->target;
    run->formula->edit(*signal);
    run->formula->endEdit(true);
    if (signal->target == run->formula.get()) signal->target = before;
    if (t) t->endFormulaEdit();
}

void TrichDoc::followSelectedLink(int32_t mode) {
    TLinkCatt* run = selectedLink();
    auto* link = run ? dynamic_cast<TnFocLink*>(run->link.get()) : nullptr;
    if (!link) return;
    link->follow(mode);
    if (mode == 1)
        if (T2obj* host = hostObject()) host->saveFocIfChanged();
}

void TrichDoc::prepareSymbolDialog(TsymbolPart& symbol) const {
    const TvxFont& font = typingFont(true);
    int32_t l1 = 0, i1 = 0, l2 = 0, i2 = 0;
    if (selectionStart(l1, i1) && selectionEnd(l2, i2) && l1 == l2) {
        const TQLine* l = line(l1);
        const int32_t n = i2 - i1;
        const Tcatt* run = l ? l->runCovering(i1) : nullptr;
        if (run && run->kind() == 0 && (n == 1 || n == 2)) {
            const char16_t first = l->charAt(i1);
            const char16_t second = n == 2 ? l->charAt(i1 + 1) : u'\0';
            const bool pair = n == 2 && first >= 0xD800 && first <= 0xDBFF && second >= 0xDC00 && second <= 0xDFFF;
            if (n == 1 || pair) {
                symbol.setCharInFont(*run, pair ? (uint32_t(first) | (uint32_t(second) << 16)) : first);
                return;
            }
        }
    }
    symbol.setCharInFont(font, u' ');
}

bool TrichDoc::insertSymbolObject(const TsymbolPart& symbol, bool selectIt) {
    if (symbol.isEmpty()) return false;
    return insertRunOf([&] { return insertObjectRun(symbol); }, selectIt);
}

void TrichDoc::insertSymbolCmd() {
    TrichTextHooks& hooks = richTextHooks();
    if (!hooks.symbolDialog) return;
    std::unique_ptr<TobjPart> part = makePart(TpartKind::symbol, nullptr, 0);
    auto* symbol = dynamic_cast<TsymbolPart*>(part.get());
    if (!symbol) return;
    prepareSymbolDialog(*symbol);
    if (hooks.symbolDialog(*symbol)) insertSymbolObject(*symbol, false);
}

void TrichDoc::showWrapDialog() {
    TrichTextHooks& hooks = richTextHooks();
    if (!hooks.lineBreakDialog) return;
    TPoint at{0, 0};
    if (signal) signal->screenPoint(at);
    hooks.lineBreakDialog(*this, at);
}

// ---- fonts ---------------------------------------------------------------------------------------

bool TrichDoc::refusesLinkFontSignal(const TSL& s) {
    if (!isLinkText() || isAllSelected()) return false;
    const char* text = nullptr;
    if (s.kind == TSL::kindColor || s.kind == TSL::kindBackground)
        text = "You are editing a Link. In a Link is only ONE color allowed.";
    else if (s.kind == 31 && s.subKind == 1)
        text = "You are editing a Link. In a Link is only UNIFORM boldness allowed.";
    else if (s.kind == 31 && s.subKind == 2)
        text = "You are editing a Link. In a Link is only UNIFORM italicizing allowed.";
    else if (s.kind == 31 && s.subKind == 3)
        text = "You are editing a Link. In a Link is only UNIFORM underlining allowed.";
    if (!text) return false;
    richMessage(text);
    return true;
}

namespace {

// The style flag of the typing font toggled and sent as a style signal of the sub-kind.
void sendStyleToggle(TrichDoc& text, int32_t subKind, uint8_t flag) {
    TSL s(nullptr);
    s.kind = 31;
    s.subKind = subKind;
    s.font = std::make_unique<TvxFont>();
    text.typingFont(true).assignTo(*s.font);
    if (flag == TvxFont::styleUnderline) {
        if (s.font->hasUnderline())
            s.font->clearUnderline();
        else
            s.font->setUnderline(0, 0xFF000000);
    } else {
        s.font->style = static_cast<uint8_t>(s.font->style ^ flag);
    }
    if (text.refusesLinkFontSignal(s)) return;
    text.applyFontSignalRecorded(s);
}

}  // namespace

void TrichDoc::toggleBold() { sendStyleToggle(*this, 1, TvxFont::styleBold); }
void TrichDoc::toggleItalic() { sendStyleToggle(*this, 2, TvxFont::styleItalic); }
void TrichDoc::toggleUnderline() { sendStyleToggle(*this, 3, TvxFont::styleUnderline); }

namespace {

// The typing font with its baseline toggled, sent as a baseline signal.
void sendBaselineToggle(TrichDoc& text, bool super) {
    TSL s(nullptr);
    s.kind = 4;
    s.font = std::make_unique<TvxFont>();
    text.typingFont(true).assignTo(*s.font);
    if (super)
        s.font->toggleSuperscript();
    else
        s.font->toggleSubscript();
    text.applyFontSignalRecorded(s);
}

}  // namespace

void TrichDoc::toggleSuperscript() { sendBaselineToggle(*this, true); }
void TrichDoc::toggleSubscript() { sendBaselineToggle(*this, false); }

void TrichDoc::resetFont() {
    const TvxFont* standard = vx ? vx->defaultFont() : nullptr;
    if (!standard) return;
    if (T2obj* host = hostObject())
        if (TwindowControls* c = windowControlsOf(*host)) c->setPanelFont(*standard);
    TSL s(nullptr);
    s.kind = 441;
    s.font = std::make_unique<TvxFont>();
    standard->assignTo(*s.font);
    applyFontSignalRecorded(s);
}

void TrichDoc::keyMenu() {
    // The menu opens at the caret, not where the pointer happens to be.
    double x = 0, caretTop = 0, caretBottom = 0;
    T2obj* host = hostObject();
    auto* view = host ? dynamic_cast<TfocView*>(host->focView()) : nullptr;
    if (signal && view && view->canvas() && caretGeometryWorld(x, caretTop, caretBottom))
        view->canvas()->worldToDevice(x, caretBottom, signal->deviceX, signal->deviceY);
    showMenu();
    refreshView();
}

}  // namespace trevix
