// T2obj: the link runs inside an object's quantity text. A press on a run lights it (mode 427),
// the release marks it (428); a marked run follows its link, copies it, takes a colour, or opens
// its menu (429), whose commands come back here.
#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjFocusKeys.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxObjUi.h"
#include "trevix/model/vxWindowControls.h"

namespace trevix {

namespace {

constexpr uint8_t markLinkRunMarked = 33;
constexpr uint8_t markLinkRunHover = 43;
constexpr int32_t statusIdLinkRun = 554;
constexpr uint32_t flagDocNoLinks = 0x20;
constexpr int32_t kindFollowRunLink = 13;
constexpr int16_t keyF2 = 113;
constexpr int16_t keyC = 67;
constexpr int16_t keyX = 88;
constexpr int16_t keyP = 80;
constexpr int16_t keySpace = 32;
constexpr int16_t keyDelete = 46;
constexpr int16_t keyContextMenu = 93;
constexpr int16_t keyCtrlCopy = 467;

// Commands of the link run's menu.
constexpr int32_t runCmdFollow = 13;
constexpr int32_t runCmdSettings = 139;
constexpr int32_t runCmdCopy = 170;
constexpr int32_t runCmdOther = 320;
constexpr int32_t runCmdGate = 392;
constexpr int32_t runCmdEditText = 445;
constexpr int32_t runCmdFolder = 526;

bool linkRunDocHeld(T2obj& obj) {
    const Tfocus* doc = obj.u_nextCFoc();
    return doc && doc->held;
}

bool overOwnLinkRun(const T2obj& obj, const TSL& s) { return s.hitObject == &obj && overLinkRun(s); }

TlinkPart* markedRunLink(const T2obj& obj) {
    return obj.qVisible() ? obj.quantity->linkRunLink(obj.linkRunLine, obj.linkRunIndex) : nullptr;
}

bool stillInView(const T2obj& obj) { return obj.focView() != nullptr; }

void followRunLinkIn(T2obj& obj, int32_t mode) {
    if (TlinkPart* link = markedRunLink(obj)) followKeepingDoc(obj, [&] {
            link->follow(mode);
            obj.saveFocIfChanged();
        });
}

}  // namespace

bool overLinkRun(const TSL& s) { return s.hitCode2 == hitLinkRun; }

bool takeLinkRunPointer(T2obj& obj) {
    if (!obj.signal || !overLinkRun(*obj.signal)) return false;
    switch (obj.signal->pointerAction) {
        case TSL::paMove: obj.hoverLinkInText(); break;
        case TSL::paLeftDown: beginTextLinkHover(obj); break;
        case TSL::paRightDown: openTextLinkMenu(obj); break;
        default: break;
    }
    return true;
}

void beginTextLinkHover(T2obj& obj) {
    int32_t line = -1;
    int32_t index = -1;
    if (obj.qVisible()) obj.quantity->hoveredLinkRun(line, index);
    beginTextLinkHoverAt(obj, line, index);
}

void beginTextLinkHoverAt(T2obj& obj, int32_t line, int32_t index) {
    obj.resetMarks();
    obj.setMark(markLinkRunMarked, false);
    obj.linkRunLine = line;
    obj.linkRunIndex = index;
    if (!obj.qVisible() || !obj.quantity->hasLinkRunAt(line, index)) return;
    obj.showStatusW(obj.quantity->linkRunText(line, index), statusIdLinkRun);
    if (TwindowControls* c = windowControlsOf(obj)) c->showTextFont(*obj.quantity);
    obj.setMode(modeTextLinkHover);
}

void markTextLink(T2obj& obj) {
    obj.resetMarks();
    obj.setMark(markLinkRunMarked, true);
    obj.setMode(modeTextLinkMarked);
}

void openTextLinkMenu(T2obj& obj) {
    beginTextLinkHover(obj);
    if (TdocView* v = obj.focView()) v->repaint();
    markTextLink(obj);
    showTextLinkPopup(obj);
}

void showTextLinkPopup(T2obj& obj) {
    obj.setMode(modeTextLinkPopup);
    auto* view = dynamic_cast<TfocView*>(obj.focView());
    TSL* s = obj.signal;
    const int32_t hitKind = s ? s->hitCode : TSL::noHit;
    if (s) spendMenuSignal(*s);
    obj.linkRunPopup = view ? view->openObjectMenu(obj, hitKind) : nullptr;
    // Without a menu on the screen the run stays marked.
    if (!obj.linkRunPopup) markTextLink(obj);
}

void followTextLink(T2obj& obj) {
    if ((obj.docFlags() & flagDocNoLinks) || linkRunDocHeld(obj)) return;
    TlinkPart* link = markedRunLink(obj);
    if (!link) return;
    followKeepingDoc(obj, [&] {
        if (link->isKept()) {
            link->follow(0);
        } else if (!obj.readOnly()) {
            // An empty link makes its doc in a step of its own, which remembers the new doc.
            newHistoryStep("Create new doc");
            link->follow(0);
            if (vx && vx->history && vx->history->currentStep())
                vx->history->currentStep()->createdDocId = link->targetDocId();
        }
        obj.saveFocIfChanged();
    });
}

void copyTextLink(T2obj& obj) {
    if (obj.qVisible()) obj.quantity->copyLinkRun(obj.linkRunLine, obj.linkRunIndex);
}

void onModes427to429(T2obj& obj) {
    if (!obj.signal) return;
    TSL& s = *obj.signal;
    if (obj.mode == modeTextLinkHover) {
        if (linkRunDocHeld(obj)) return;
        if (s.pointerAction == TSL::paMove && s.anyButtonDown()) return obj.pressStep();
        if (!s.isButtonUp()) return;
        const bool onRun = overOwnLinkRun(obj, s);
        markTextLink(obj);
        if (onRun)
            if (TlinkPart* link = markedRunLink(obj); link && link->isKept()) followTextLink(obj);
        return;
    }
    if (obj.mode == modeTextLinkPopup) return textLinkPopupCommand(obj);
    // Marked (428).
    if (s.isFontChange()) {
        if (obj.readOnly() || (s.kind != TSL::kindBackground && s.kind != TSL::kindColor)) return;
        if (!obj.qVisible() || !obj.quantity->applyLinkRunSignal(obj.linkRunLine, obj.linkRunIndex, s)) return;
        // A run's colour is no history step: the doc is only marked changed.
        if (Tfocus* doc = obj.u_nextCFoc()) doc->markChanged();
        if (TdocView* v = obj.focView()) v->repaint();
        return;
    }
    const int16_t key = s.keyCode;
    if (s.kind == kindFollowRunLink || (key == keyF2 && s.isKeyDown())) return followTextLink(obj);
    if (key == keyC && s.isKeyUp() && s.noModifierKeys()) return copyTextLink(obj);
    if (key == keySpace && s.isKeyUp()) return obj.editQ(s, false, false);
    if (key == keyContextMenu && s.isKeyDown()) {
        TcoRect r;
        if (obj.qVisible() && obj.quantity->linkRunRect(obj.linkRunLine, obj.linkRunIndex, r)) {
            auto* view = dynamic_cast<TfocView*>(obj.focView());
            if (TvxCanvas* c = view ? view->canvas() : nullptr) c->worldToDevice(r.left, r.bottom, s.deviceX, s.deviceY);
        }
        return showTextLinkPopup(obj);
    }
    if (s.pointerAction != TSL::paNone && overOwnLinkRun(obj, s)) {
        if (s.pointerAction == TSL::paMove) return obj.hoverLinkInText();
        if (s.pointerAction == TSL::paLeftDown) return beginTextLinkHover(obj);
        if (s.pointerAction == TSL::paRightDown) return openTextLinkMenu(obj);
        return;
    }
    if (s.keyEvent != 0 && (key == keyDelete || key == keyX || key == keyP || key == keyCtrlCopy)) return;
    obj.onHover();
}

void textLinkPopupCommand(T2obj& obj) {
    if (obj.handlePopupSignal(obj.linkRunPopup)) return;
    switch (obj.commandId()) {
        case runCmdFollow:
            markTextLink(obj);
            followTextLink(obj);
            if (stillInView(obj)) markTextLink(obj);
            break;
        case runCmdSettings: {
            if (obj.readOnly()) {
                markTextLink(obj);
                break;
            }
            std::u16string search;
            bool withSearch = false;
            if (TlinkPart* link = markedRunLink(obj)) {
                withSearch = link->editSettings(search);
                obj.changed();
            }
            if (withSearch && objectUi().openLibraryPicker) objectUi().openLibraryPicker(obj.focView(), search);
            markTextLink(obj);
            break;
        }
        case runCmdCopy:
            copyTextLink(obj);
            markTextLink(obj);
            break;
        case runCmdOther:
            // The rest of the object's own menu, over its selected text.
            obj.selectQ();
            obj.qContextMenu();
            break;
        case runCmdGate:
            followRunLinkIn(obj, 1);
            if (stillInView(obj)) markTextLink(obj);
            break;
        case runCmdEditText:
            if (obj.signal) obj.editQ(*obj.signal, true, false);
            break;
        case runCmdFolder:
            followRunLinkIn(obj, 2);
            markTextLink(obj);
            break;
        default: markTextLink(obj); break;
    }
    obj.releaseClosedPopup(obj.linkRunPopup);
}

}  // namespace trevix
