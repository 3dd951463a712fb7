// Tbitem: the interaction modes, the popup commands, the keys and the colour signal of an item.
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxHolders.h"
#include "trevix/model/vxModelServices.h"
#include "trevix/model/vxObjFocusKeys.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxItemUi.h"

namespace trevix {

namespace {

constexpr int16_t modeMove = 93;
constexpr int16_t modeImagePress = 111;
constexpr int16_t modePlaceholderPress = 310;
constexpr int16_t modePlaceholderSelected = 311;
constexpr int16_t modeImageDialog = 940;
constexpr int16_t modeTextSelected = 106;
constexpr int32_t kindColor = 5;
constexpr int32_t kindChangeSymbol = 8;
constexpr int32_t kindChangeTick = 12;
constexpr int32_t kindTexture = 331;
constexpr int32_t hotText = 95;
constexpr int32_t hotSubRow = 96;
constexpr int32_t hotKnob = 119;
constexpr int32_t hotImage = 120;
constexpr int32_t hotMarker = 424;
constexpr int32_t hotBody = 124;
constexpr int32_t hotSizeHandle = 145;
constexpr int32_t hotSymbol = 122;
constexpr int32_t hotTick = 236;
constexpr int32_t hotLinkBand = 520;
constexpr uint8_t markPlaceholder = 35;
constexpr int16_t keyCtrlI = 473;
constexpr int16_t keyCtrlL = 476;
constexpr int16_t keyP = 80;
constexpr Tcolor32 defaultPlaceholderPen = 0xFFECF0F4;

constexpr double oneDegree = 0.017453292519943295;

int32_t modifiers(const TSL& s) { return s.shiftState & (TSL::ssShift | TSL::ssAlt | TSL::ssCtrl); }

// Ctrl+Shift with plus or minus turns a free item by one degree either way.
void rotateItemByKey(Tbitem& item, bool plus) {
    if (item.readOnly() || !item.canTransform()) return;
    if (Tfocus* doc = item.u_nextCFoc()) doc->markChanged();
    item.rotateBy(plus ? oneDegree : -oneDegree);
    if (TtextPart* text = item.text(); text && item.textShown()) text->updateSize();
    item.changed();
    item.invalidateView();
}

}  // namespace

void Tbitem::hideNoteClearMarks() {
    if (mode == modeInPlaceEdit) leaveInPlaceEdit();
    T2obj::hideNoteClearMarks();
}

void Tbitem::showNoteState() {
    T2obj::showNoteState();
    // An item that shows its text is in charge with its text selected, as after a click on it:
    // the selection shows, and the keys of the selected text (Space, Delete, "+") reach it.
    if (textShown()) return enterQSelected();
    resetMarks();
    if (imageShown()) {
        setMark(itemIds::markImageOutline, true);
        setMark(itemIds::markSizeHandle, true);
        showStatusColored("", face->fill->color, 0);
        setMode(itemIds::modeImageSelected);
    } else {
        setMark(markPlaceholder, true);
        const TfaceStyle& f = layout == 0 ? *placeholderStyle->face : *face;
        showStatusColored("", f.fill->color, 0);
        setMode(modePlaceholderSelected);
    }
}

void Tbitem::u_actOnSignal(TSL& s) {
    signal = &s;
    switch (mode) {
        case modeIdle:
        case modePlaceholderSelected: return onHover();
        case modePopupCommand: {
            const int32_t id = commandId();
            return itemCommand(id);
        }
        case modeMove: return onMoveSignal();
        case modeImagePress:
        case modePlaceholderPress:
            if (s.pointerAction == TSL::paMove) return pressStep();
            if (s.pointerAction == TSL::paLeftUp) {
                if (mode == modeImagePress)
                    setMode(itemIds::modeImageSelected);
                else
                    setMode(modePlaceholderSelected);
            }
            return;
        case itemIds::modeImageSelected: return imageSelectedSignal();
        case modeImageResize:
            if (s.pointerAction == TSL::paMove) dragImageHandle(s.world);
            if (s.pointerAction == TSL::paLeftUp) releaseImageHandle();
            return;
        case modeImageDialog:
        case 941:
        case 942:
        case 943: {
            const uint8_t page = mode == 941 ? 4 : mode == 942 ? 5 : mode == 943 ? 1 : 0;
            const uint8_t code[4] = {1, 0, uint8_t(page ? 1 : 0), page};
            // The chooser runs once: while it is open and after it closed, signals no longer open it.
            if (readOnly()) return showNoteState();
            setMode(itemIds::modeDialog);
            editImage(code);
            if (image)
                setMode(itemIds::modeImageSelected);
            else
                showNoteState();
            return;
        }
        case modeLinkHover: return onLinkHoverSignal(*this);  // pressed on the link handle band
        case modeTextLinkHover:
        case modeTextLinkMarked:
        case modeTextLinkPopup: return onModes427to429(*this);  // a link run of the text
        case modeEditingQ:
        case 105:
        case 106:
        case 107: return onModes94to107();  // the quantity text pressed, selected, edited
        case 99: return onMode99();    // the ghost over a tree: joining it
        case 100: return onMode100();  // over a tree's row
        case 101: return onMode101();  // over a table cell
        case 102: return onMode102();  // over a panel
        case modeSymbolPressed:
        case modeSymbolSelected: return onModes103to104();  // the symbol
        case 285: return onMode285();  // new from the tool bar, waiting to be placed
        case 287: return onMode287();
        case 288: return onMode288();
        case 303: return onMode303();
        case 420: return onMode420();
        case 680: return onMode680();
        case 681: return onMode681();
        case modeTickPressed:
        case modeTickSelected: return onModes300to301();  // the tick
        case modeMarkerPressed:
        case modeMarkerSelected: return onModes421to422();  // the list marker
        default: return onTreeModeSignal();
    }
}

namespace {

// "Edit Equation": the math text dialog on the item's one equation.
void editItemEquation(Tbitem& item) {
    TtextPart* text = item.text();
    if (item.readOnly() || !item.signal || !text || !text->hasOneFormulaLine()) return item.showNoteState();
    item.openUndoStep("Edit Equation");
    // The marks of the item as it was (its outline, its selected text) go before the formula
    // changes its size.
    item.resetMarks();
    text->editOneFormula(item.signal);
    item.recalc();
    item.invalidateView();
    item.showNoteState();
}

}  // namespace

void Tbitem::itemCommand(int32_t id) {
    switch (id) {
        case 580: return goToImageDoc();
        case 581: return runImageEditor(false);
        case 582: return imageSizeCommand(true);
        case 583: return ungroupImageCmd();
        case 599: return inPlaceEditCmd();
        case 658: return editItemEquation(*this);
        case 944: return imageSizeCommand(false);
        case 523: return removePlaceholderCmd();
        case 923:
            if (TbitImg* img = bitImg(); img && img->slides) img->slides->copyToClipboard();
            return showNoteState();
        default: return doCommonCmd();
    }
}

void Tbitem::removePlaceholderCmd() {
    T2obj* table = cellGrid();
    T2obj* only = subCount() == 1 ? sub(0) : nullptr;
    if (readOnly() || !table || !only || effectiveLayout() != 0 || !only->canBeCellContent()) return showNoteState();
    newHistoryStep("Remove Placeholder-Item");
    TSL* s = signal;
    const int32_t row = cellRow, col = cellCol;
    toIdle();
    if (s) s->hitObject = nullptr;
    // The sub-object outlives the item, so it holds the layers while the item goes.
    only->withLayersFrozen([&] {
        only->leaveTree();
        deleteSelected();
        only->putIntoCell(table, row, col);
    });
    only->update();
    if (s) only->takeFocus(*s);
}

void Tbitem::colorSignal(Tcolor32 color) {
    if (readOnly()) return showNoteState();
    if (layout == 0) {
        if (color != 0 && color != placeholderStyle->face->fill->color) {
            if (Tfocus* doc = u_nextCFoc()) doc->markChanged();
            placeholderStyle->face->fill->setColor(color);
            if (color == 0xFFFFFFFF)
                placeholderStyle->face->pen->setColorWidth(defaultPlaceholderPen, TvxSysBase::stdLen);
            else
                placeholderStyle->face->pen->setNone();
        }
    } else {
        bool marked = false;
        if (color != face->fill->color) {
            if (Tfocus* doc = u_nextCFoc()) doc->markChanged();
            marked = true;
            setFaceFill(color);
        }
        // A cell that paints the item's background, or that holds a free image, takes the colour
        // too.
        TcellBase* c = cell();
        const bool freeImage = layout == 6 && effectiveLayout() == 6;
        if (color != 0 && c && !isExpanded() && (c->fillFollowsContent() || freeImage) && c->fillColor() != color) {
            if (!marked)
                if (Tfocus* doc = u_nextCFoc()) doc->markChanged();
            c->setFillColor(color);
        }
    }
    invalidateView();
}

void Tbitem::textureSignal(const std::string& name) {
    // A texture goes to the table cell that holds the item.
    if (readOnly()) return;
    if (TcellBase* c = cell()) {
        if (Tfocus* doc = u_nextCFoc()) doc->markChanged();
        c->setFillTexture(name);
        invalidateView();
    }
}

void Tbitem::toggleLayoutKey() {
    if (readOnly()) return showNoteState();
    setLayout(layout == 0 ? 2 : 0);
    showNoteState();
}

void Tbitem::openItemPopup(int32_t hotArea) {
    lastHotArea = hotArea;
    if ((hotArea == hotSubRow || hotArea == hotBody || hotArea == hotMarker) && mode == modeIdle) showNoteState();
    if (hotArea == hotImage && mode == modeIdle) setMode(itemIds::modeImageSelected);
    if (hotArea == hotText && mode != modeTextSelected) {
        selectQ();
        invalidateView();
    }
    setMode(modePopupCommand);
    if (itemUi().itemPopup) itemUi().itemPopup(*this, hotArea);
}

void Tbitem::showMenu() { openItemPopup(hotBody); }

void Tbitem::qContextMenu() { openItemPopup(hotText); }

bool Tbitem::canAddSubs() const {
    if (acceptsSubs()) return true;
    if (layout != 6 || !itemUi().askYesNo) return false;
    if (!itemUi().askYesNo("Free-Image disallows sub-objects. Convert to Solid-Image?")) return false;
    auto* self = const_cast<Tbitem*>(this);
    self->setLayout(5);
    return acceptsSubs();
}

void Tbitem::visualPropsCmd() {
    if (readOnly()) return showNoteState();
    setMode(itemIds::modeDialog);
    openUndoStep("Item/Visual Properties");
    if (itemUi().itemDialog) itemUi().itemDialog(*this);
    invalidateView();
    showNoteState();
}

void Tbitem::imageSelectedSignal() {
    TSL& s = *signal;
    if (s.kind == kindColor) return colorSignal(s.color);
    const char16_t c = char16_t(s.char1);
    if ((c == u'+' || c == u'-') && modifiers(s) == 0 && s.isKeyDown()) return resizeImageByKey(c);
    if ((c == u'S' || c == u's') && (s.shiftState & TSL::ssShift) && s.isKeyUp()) return imageSizeCommand(true);
    if (c == u'w' && modifiers(s) == 0 && s.isKeyUp()) {
        if (!readOnly() && inPlaceTest() == 0) return inPlaceEditCmd();
        if (canGoToImageDoc()) return goToImageDoc();
        return;
    }
    if (c == u'{' && (modifiers(s) & ~TSL::ssShift) == 0 && s.isKeyUp())
        return stepSlide((s.shiftState & TSL::ssShift) != 0);
    if (s.hitObject == this && s.hitCode == hotSizeHandle) {
        if (s.pointerAction == TSL::paMove) return setCursor(-8);
        if (s.pointerAction == TSL::paLeftDown) return pressImageHandle();
        if (s.pointerAction == TSL::paRightDown) return openItemPopup(hotImage);
    }
    onHover();
}

void Tbitem::onHover() {
    if (!signal) return;
    TSL& s = *signal;
    if (s.kind == kindChangeSymbol) return changeSymbol();
    if (s.kind == kindChangeTick) return changeTick();
    if (s.kind == kindColor) return colorSignal(s.color);
    if (s.kind == kindTexture) return textureSignal(s.text);
    if (s.isCtrlShiftPlusMinus() && s.isKeyDown()) return rotateItemByKey(*this, s.keyCode == 587);
    if (s.keyCode == keyCtrlI && s.isKeyDown()) {
        signal->subKind = 581;
        return itemCommand(581);
    }
    if (s.keyCode == keyCtrlL && s.isKeyDown()) {
        if (readOnly()) return showNoteState();
        setMode(itemIds::modeDialog);
        openUndoStep("Item/ Layout");
        if (itemUi().layoutDialog) itemUi().layoutDialog(*this);
        invalidateView();
        return showNoteState();
    }
    if (s.keyCode == keyP && (s.shiftState & TSL::ssCtrl) == 0 && s.isKeyUp()) return toggleLayoutKey();
    if (s.hitObject == this && s.pointerAction != TSL::paNone) {
        const bool left = s.pointerAction == TSL::paLeftDown, right = s.pointerAction == TSL::paRightDown;
        switch (s.hitCode) {
            case hotKnob:
                if (left) toggleExpanded();
                return;
            case hotImage:
                if (left) {
                    resetMarks();
                    setMark(itemIds::markImageOutline, true);
                    setMark(itemIds::markSizeHandle, true);
                    setMode(modeImagePress);
                }
                if (right) openItemPopup(hotImage);
                return;
            case hotBody:
                if (left && !textShown()) {
                    resetMarks();
                    if (imageShown()) {
                        setMark(itemIds::markImageOutline, true);
                        setMark(itemIds::markSizeHandle, true);
                        setMode(modeImagePress);
                    } else {
                        setMark(markPlaceholder, true);
                        setMode(modePlaceholderPress);
                    }
                }
                if (right) openItemPopup(hotBody);
                return;
            case hotMarker:
                if (left) pressMarker();
                if (right) openItemPopup(hotMarker);
                return;
            case hotSymbol:
            case hotTick:
                // The symbol or the tick is selected by a press, to be coloured or deleted; a
                // right press gives the item's menu.
                if (left) s.hitCode == hotSymbol ? pressSymbol() : pressTick();
                if (right) openItemPopup(hotBody);
                return;
            case hotSubRow:
                if (left) enterBackgroundPick();
                if (right) openItemPopup(hotSubRow);
                return;
            case hotText:
                if (takeLinkRunPointer(*this)) return;
                // A press on the text selects it (the release shows it selected); a right press
                // opens the item's menu over the selected text.
                if (left) return enterMode105();
                if (right) openItemPopup(s.hitCode);
                return;
            case hotLinkBand:
                if (left) return enterLinkHover(*this);
                break;
            default: break;
        }
    }
    handleIdleSignal();
}

}  // namespace trevix
