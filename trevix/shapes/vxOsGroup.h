// TosGroup: objects of a doc bundled so that they are hit, moved and deleted as one. The members
// stay ordinary objects of the doc; the group keeps the list of their Lids (stored after its
// placement part) and its rectangle, the union of the members' bounds. While the group is in
// fragment editing (mode 230) its members are edited one at a time.
#pragma once

#include <cstdint>
#include <memory>

#include "trevix/model/vx2obj.h"
#include "trevix/model/vxHolders.h"

namespace trevix {

inline constexpr int16_t modeGroupSelected = 88;
inline constexpr int32_t cmdEndFragmentEdit = 222;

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
    // Fragment editing: mode 230, the member takes the signal.
    void enterFragmentEdit(T2obj* member);
    void endFragmentEdit();

    // ---- hooks of the fill group
    virtual void applyResize(const TcoRect&) {}
    virtual double penWidth() const { return 0; }

    std::unique_ptr<TLids> members;
    TcoRect frameRect;
};

}  // namespace trevix
