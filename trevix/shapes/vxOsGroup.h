// TosGroup: objects of a doc bundled so that they are hit, moved and deleted as one. The members
// stay ordinary objects of the doc; the group keeps the list of their Lids (stored after its
// placement part) and its rectangle, the union of the members' bounds. While the group is in
// fragment editing (mode 230) its members are edited one at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "trevix/model/vx2obj.h"
#include "trevix/model/vxHolders.h"

namespace trevix {

inline constexpr int16_t modeGroupPressed = 87;
inline constexpr int16_t modeGroupSelected = 88;
inline constexpr int16_t modeGroupResizing = 175;
inline constexpr int32_t cmdStartFragmentEdit = 232;
inline constexpr int32_t cmdEndFragmentEdit = 222;
// A press or a hover on one of the group's members.
inline constexpr int32_t hitGroupMember = 231;

class TobjPopup;
class TvxPopModel;
class TosGroup;

// The group's popup (TosGroupPop), made by the UI layer and shown at the signal's pointer;
// without it the group opens no menu.
struct TgroupUi {
    std::function<std::unique_ptr<TobjPopup>(TosGroup& group)> groupPopup;
};

TgroupUi& groupUi();

class TosGroup : public T2obj, public TmemberHolder {
public:
    TosGroup();
    ~TosGroup() override;

    int32_t u_classid() override;
    std::unique_ptr<Tdim> u_createCopy() override;
    void u_pstConns1_getNewLids(TCList& sourceLids) override;
    void u_incos_setContConns() override;
    void recalc() override;
    bool acceptsHit() override;
    bool hitTest(TSL& signal) override;
    void initPlacement() override;
    void donePlacement() override;
    void readPlacement(TvxFile& f) override;
    void writePlacement(TvxFile& f) override;
    void copyPlacement(T2obj& other) override;
    void unlinkAll() override;
    bool snapsToGrid() override { return false; }
    bool canSnapTo(T2obj*) override { return false; }
    void moveWithSubsBy(double dx, double dy) override;
    bool hasTransform(bool notWhileEditing) override;
    void u_actOnSignal(TSL& signal) override;
    TObject* u_get_event() override { return nullptr; }
    void showMenu() override;
    void onIdleSignal() override;
    void onHover() override;
    void showNoteState() override;
    void hideNoteClearMarks() override;
    void offerClipboardFormats() override {}
    void drawMarks(bool restore) override;
    void eraseMarks(bool restore) override;
    bool hitMarks(TSL& signal) override;
    // After a member was deleted: the bounds are recomputed, and a group left with fewer than
    // two members dissolves.
    void afterMemberDeleted() override;

    // ---- members
    void registerMember(T2obj& member) override;
    void unregisterMember(T2obj& member) override;
    int32_t memberCount() const;
    bool hasMembers() const { return memberCount() > 0; }
    T2obj* member(int32_t i) const;
    // Run after a member was deleted: an empty group deletes itself; a group of one, without a
    // doc link or a note, lets its member stand alone and deletes itself.
    void dissolveIfSmall();
    // Every member leaves; the group deletes itself.
    void dissolve();
    void markDirty();
    // Every member is flagged for repainting, and its own members too.
    void invalidateMembers();
    // Fragment editing: mode 230, the member takes the signal.
    void enterFragmentEdit(T2obj* member);
    void endFragmentEdit();

    // ---- interaction
    // The selected state (mode 88); fromCommand: the object layer is repainted first.
    virtual void enterSelected(bool fromCommand);
    virtual void onSelectedSignal();
    virtual void doMenuCmd();
    // The entries of the group's popup, by command number.
    void buildMenu(TvxPopModel& menu);
    virtual std::string fragmentEditCaption() const { return "Start Inside-Edit"; }

    // ---- hooks of the fill group
    virtual void applyResize(const TcoRect&) {}
    virtual double penWidth() const { return 0; }

    std::unique_ptr<TLids> members;
    TcoRect frameRect;
    std::unique_ptr<TobjPopup> popup;

private:
    void pressOnMember();
    void startResize();
    void resizeStep();
    void finishResize();
    // Only a group of shapes keeps its resize handles off while a member is pressed.
    bool ofShapes() const;
};

}  // namespace trevix
