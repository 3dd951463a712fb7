#include "trevix/shapes/vxOsGroup.h"

#include <algorithm>

#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxRectDimers.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/geometry/vxGeomRect.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vxObjFactory.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/uikit/vxPopModel.h"

namespace trevix {

TgroupUi& groupUi() {
    static TgroupUi ui;
    return ui;
}

TosGroup::TosGroup() {
    // The base's constructor ran its own placement step; the member list comes with the group's.
    initPlacement();
}

TosGroup::~TosGroup() = default;

int32_t TosGroup::u_classid() { return classId::group; }

std::unique_ptr<Tdim> TosGroup::u_createCopy() { return copyAs<TosGroup>(); }

void TosGroup::initPlacement() {
    T2obj::initPlacement();
    members = std::make_unique<TLids>(this);
    frameRect = TcoRect{};
}

void TosGroup::donePlacement() {
    T2obj::donePlacement();
    members.reset();
}

void TosGroup::readPlacement(TvxFile& f) {
    T2obj::readPlacement(f);
    members->read(f);
}

void TosGroup::writePlacement(TvxFile& f) {
    T2obj::writePlacement(f);
    members->write(f);
}

void TosGroup::copyPlacement(T2obj& other) {
    T2obj::copyPlacement(other);
    if (auto* g = dynamic_cast<TosGroup*>(&other)) members->copyTo(*g->members);
}

void TosGroup::u_pstConns1_getNewLids(TCList& sourceLids) {
    T2obj::u_pstConns1_getNewLids(sourceLids);
    members->translateLids(sourceLids);
}

void TosGroup::u_incos_setContConns() {
    T2obj::u_incos_setContConns();
    for (int32_t i = members->count() - 1; i >= 0; --i) {
        if (T2obj* m = member(i))
            m->groupLid = u_Lid();
        else
            members->extract(i);
    }
}

void TosGroup::unlinkAll() {
    T2obj::unlinkAll();
    for (int32_t i = 0; i < memberCount(); ++i)
        if (T2obj* m = member(i)) m->groupLid = -1;
    members->clear();
}

void TosGroup::registerMember(T2obj& m) {
    if (!members->contains(m.u_Lid())) members->add(m.u_Lid());
    dirty = true;
}

void TosGroup::unregisterMember(T2obj& m) {
    members->remove(m.u_Lid());
    dirty = true;
}

int32_t TosGroup::memberCount() const { return members ? members->count() : 0; }

T2obj* TosGroup::member(int32_t i) const {
    if (i < 0 || i >= memberCount()) return nullptr;
    return objByLid(members->get(i));
}

void TosGroup::recalc() {
    if (!dirty) return;
    TcoRect r;
    for (int32_t i = 0; i < memberCount(); ++i) {
        T2obj* m = member(i);
        if (!m) continue;
        m->recalc();
        coRectUnion(r, m->boundsRect());
        r.valid = true;
    }
    if (r.valid) setFromRect(r);
    dirty = false;
}

bool TosGroup::acceptsHit() { return mode != modeGroupOpen && T2obj::acceptsHit(); }

bool TosGroup::hitTest(TSL& signal) {
    signal.setTarget(this);
    if (containsPoint(signal.local.x, signal.local.y)) {
        for (int32_t i = 0; i < memberCount(); ++i) {
            T2obj* m = member(i);
            if (m && m->hitTest(signal)) {
                signal.hitCode = 231;
                signal.setTarget(this);
                return true;
            }
        }
    }
    signal.setTarget(nullptr);
    return false;
}

void TosGroup::moveWithSubsBy(double dx, double dy) {
    for (int32_t i = 0; i < memberCount(); ++i)
        if (T2obj* m = member(i)) m->moveBy(dx, dy);
    T2dim::moveBy(dx, dy);
}

void TosGroup::markDirty() {
    for (int32_t i = 0; i < memberCount(); ++i)
        if (T2obj* m = member(i)) m->dirty = true;
    dirty = true;
}

void TosGroup::dissolve() {
    for (int32_t i = 0; i < memberCount(); ++i)
        if (T2obj* m = member(i)) m->groupLid = -1;
    members->clear();
    u_del();
}

void TosGroup::dissolveIfSmall() {
    if (memberCount() == 0) {
        u_del();
        return;
    }
    // An empty note part does not count as a note.
    if (memberCount() == 1 && !hasLink() && !(note && note->isKept())) dissolve();
}

void TosGroup::invalidateMembers() {
    for (int32_t i = 0; i < memberCount(); ++i) {
        T2obj* m = member(i);
        if (!m) continue;
        m->dirty = true;
        if (auto* g = dynamic_cast<TosGroup*>(m)) g->invalidateMembers();
    }
    if (TCSystem* cs = foc(); cs && cs->layers) cs->layers->changed = 1;
}

void TosGroup::afterMemberDeleted() {
    markDirty();
    dissolveIfSmall();
}

bool TosGroup::hasTransform(bool notWhileEditing) {
    // While its members are edited one by one the group draws them untransformed.
    if (notWhileEditing && mode == modeGroupOpen) return false;
    return T2obj::hasTransform(notWhileEditing);
}

// ---- fragment editing -----------------------------------------------------------------------------------

void TosGroup::enterFragmentEdit(T2obj* m) {
    resetMarks();
    setMode(modeGroupOpen);
    if (m && signal) {
        signal->setTarget(m);
        m->takeFocus(*signal);
    }
}

void TosGroup::endFragmentEdit() {
    for (int32_t i = 0; i < memberCount(); ++i)
        if (T2obj* m = member(i)) m->toIdle();
    enterSelected(true);
    if (inPanel() && hasTransform(false))
        if (T2obj* p = panel()) p->changed();
}

void TosGroup::hideNoteClearMarks() {
    const bool open = mode == modeGroupOpen;
    T2obj::hideNoteClearMarks();
    if (!open) return;
    for (int32_t i = 0; i < memberCount(); ++i)
        if (T2obj* m = member(i)) m->toIdle();
    toIdle();
}

// ---- signals ----------------------------------------------------------------------------------------

bool TosGroup::ofShapes() const { return curveTest(); }

void TosGroup::u_actOnSignal(TSL& s) {
    signal = &s;
    switch (mode) {
        case modeIdle: return onIdleSignal();
        case modeGroupPressed:
            if (s.pointerAction == TSL::paMove) return pressStep();
            if (s.pointerAction == TSL::paLeftUp) enterSelected(false);
            return;
        case modeGroupSelected: return onSelectedSignal();
        case modePopupCommand: return doMenuCmd();
        case modeMoving: return onMoveSignal();
        case 102: return onMode102();
        case modeDKest: return;
        case modeGroupResizing:
            if (s.pointerAction == TSL::paMove) return resizeStep();
            if (s.pointerAction == TSL::paLeftUp) finishResize();
            return;
        case modeGroupOpen:
            if (s.kind == cmdEndFragmentEdit) endFragmentEdit();
            return;
        case 285: return onMode285();
        case 287: return onMode287();
        default: return;
    }
}

void TosGroup::onIdleSignal() { onHover(); }

void TosGroup::onHover() {
    if (!signal) return;
    TSL& s = *signal;
    if (s.hitObject != this || s.pointerAction == TSL::paNone) return T2obj::onHover();
    if (s.kind == signalKindDimmer) {
        if (s.pointerAction == TSL::paMove) return takeHandleCursor(s);
        if (s.pointerAction == TSL::paLeftDown && canResize(true)) {
            handleCode = static_cast<uint8_t>(s.hitCode);
            return startResize();
        }
        return;
    }
    if (s.hitCode == hitGroupMember) {
        if (s.pointerAction == TSL::paMove) return setCursor(0);
        if (s.pointerAction == TSL::paLeftDown) return pressOnMember();
        if (s.pointerAction == TSL::paRightDown) {
            if (mode == modeIdle) {
                showNoteState();
                refreshView();
            }
            return showMenu();
        }
        return;
    }
    if (s.pointerAction == 7) T2obj::showNoteState();
}

void TosGroup::pressOnMember() {
    resetMarks();
    if (ofShapes()) excludeMark(6);
    setMode(modeGroupPressed);
}

void TosGroup::showNoteState() {
    T2obj::showNoteState();
    enterSelected(true);
}

void TosGroup::enterSelected(bool fromCommand) {
    if (fromCommand)
        if (TCSystem* cs = foc(); cs && cs->layers) cs->layers->changed = 1;
    resetMarks();
    if (ofShapes()) excludeMark(6);
    T2obj::showNoteState();
    setMode(modeGroupSelected);
}

void TosGroup::onSelectedSignal() {
    if (!signal) return;
    TSL& s = *signal;
    if (s.isSpace() && s.keyEvent == 2) {
        s.subKind = cmdStartFragmentEdit;
        return enterFragmentEdit(member(0));
    }
    if (s.keyCode == 46 && s.keyEvent == 1) {
        if (!canDelete(true)) return T2obj::showNoteState();
        return deleteObjCmd();
    }
    onHover();
}

// ---- resizing ---------------------------------------------------------------------------------------

void TosGroup::startResize() {
    recalc();
    frameRect = boundsRect();
    frameRect.valid = true;
    setMode(modeGroupResizing);
}

void TosGroup::resizeStep() {
    if (!signal) return;
    // The handle moves the frame without the pen; the pen is put back around the result.
    const double h = penWidth() / 2;
    TcoRect r{frameRect.left + h, frameRect.top - h, frameRect.right - h, frameRect.bottom + h, true};
    if (r.right <= r.left || r.top <= r.bottom) return;
    TcoP p = signal->local;
    p.x += p.x < (r.left + r.right) / 2 ? h : -h;
    p.y += p.y > (r.top + r.bottom) / 2 ? -h : h;
    r = coRectResizeByHandle(r, handleCode, p, keepsAspect());
    frameRect = TcoRect{r.left - h, r.top + h, r.right + h, r.bottom - h, true};
    frameRect = mapRect(frameRect);
    includeMark(6);
}

void TosGroup::finishResize() {
    if (Tfocus* doc = u_nextCFoc()) doc->markChanged();
    applyResize(mapRect(frameRect));
    update();
    enterSelected(true);
}

// ---- marks ------------------------------------------------------------------------------------------

void TosGroup::drawMarks(bool restore) {
    if (marksInUse.none()) return;
    drawOwnMarks(restore);
}

void TosGroup::eraseMarks(bool restore) {
    if (marksInUse.none() && marksToErase.none()) return;
    eraseOwnMarks(restore);
    if (restore) marksOn.reset();
}

bool TosGroup::hitMarks(TSL& s) {
    if (!markSet().test(6)) return false;
    s.hitObject = this;
    if (hitHandles(s)) return true;
    s.hitObject = nullptr;
    return false;
}

// ---- popup ------------------------------------------------------------------------------------------

void TosGroup::showMenu() {
    setMode(modePopupCommand);
    if (groupUi().groupPopup) popup = groupUi().groupPopup(*this);
    if (!popup) enterSelected(false);
}

void TosGroup::buildMenu(TvxPopModel& menu) {
    const TColor back = TvxMenuItem{}.backColor;
    menu.addItem(nullptr, fragmentEditCaption(), cmdStartFragmentEdit, back);
    if (inGroup()) menu.addItem(nullptr, "End Inside-Edit", cmdEndFragmentEdit, back);
    menu.addSeparator(nullptr, back);
    menu.addCutItem(nullptr, 127);
    menu.addCopyItem(nullptr, 128);
    menu.addDeleteItem(nullptr, 135);
    menu.addPasteItem(nullptr, 90);
    menu.addSeparator(nullptr, back);
    // A plain group has no visual properties of its own (its members have theirs): the entry is
    // offered only by a kind of group that has its own properties dialog.
    menu.addVisualPropsItem(nullptr, !readOnly() && u_classid() != classId::group);
    menu.addOtherPropsItem(nullptr);
    menu.addIdsItem(nullptr, !readOnly());
    menu.addRestrictionsItem(nullptr, !readOnly());
    menu.addLinkSettingsItem(nullptr, !readOnly());
    if (isDocLink()) menu.addShowLinkedDocFolderItem(nullptr);
    menu.addSeparator(nullptr, back);
    menu.addItem(nullptr, "Send to Back", 144, back);
    menu.addItem(nullptr, "Bring to Front", 143, back);
}

void TosGroup::doMenuCmd() {
    if (handlePopupSignal(popup)) return;
    switch (commandId()) {
        case cmdStartFragmentEdit: enterFragmentEdit(member(0)); break;
        case cmdEndFragmentEdit: {
            toIdle();
            if (T2obj* outer = group(); outer && signal) {
                signal->kind = cmdEndFragmentEdit;
                signal->setTarget(outer);
                outer->u_actOnSignal(*signal);
            }
            break;
        }
        case cmdVisualProps: visualPropsCmd(); break;
        default: doCommonCmd(); break;
    }
    releaseClosedPopup(popup);
}

}  // namespace trevix
