// The focus besides the arrow keys: the walk to the next hint, the press on the link handle band,
// a signal passed to the group, and the "Tick" command with the window's tick button.
#include "modelTestSupport.h"

#include "trevix/canvas/vxSignal.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/model/vxObjFocusKeys.h"
#include "trevix/model/vxWindowControls.h"
#include "docStandIns.h"

namespace trevix::testing {

namespace {

// A link that counts how often it is followed.
class TfollowedLink : public TtestLink {
public:
    int32_t followed = 0;
    bool follow(int32_t) override {
        ++followed;
        return true;
    }
};

// The window controls of a view, recording the tick button.
class TcontrolsView : public TtestView, public TwindowControls {
public:
    TcontrolsView() : TtestView(nullptr) {}
    std::vector<bool> tickButton;
    void setPanelFont(const TvxFont&) override {}
    void showTextFont(const TtextPart&) override {}
    void showTickButton(bool down) override { tickButton.push_back(down); }
    bool stepFontSize(TSL&, bool) override { return false; }
    void showInfoLabel(Tcolor32, const std::u16string&) override {}
};

// A doc shown in that view.
class TviewedDoc : public Tfocus {
public:
    mutable TcontrolsView view;
    TdocView* docView(bool) const override { return &view; }
};

// A group that records the signals it handles.
class TrecordingGroup : public TtestGroup {
public:
    std::vector<int32_t> kinds;
    void u_actOnSignal(TSL& s) override {
        EXPECT_EQ(s.target, this);
        kinds.push_back(s.kind);
    }
};

// A tick with its foreground colour.
class TcolouredTick : public TboxPart {
public:
    Tcolor32 foreground = 0;
    void readPart(TvxFile&) override {}
    void writePart(TvxFile&) const override {}
    std::unique_ptr<TobjPart> clonePart(TObject*) const override { return std::make_unique<TcolouredTick>(*this); }
    void setPosAtBase(double x, double baseY) override { moveTo(x, baseY); }
    Tcolor32 partColor(bool bg) const override { return bg ? 0 : foreground; }
    void setPartColor(bool bg, Tcolor32 color) override {
        if (!bg) foreground = color;
    }
};

TfollowedLink& linkTo(T2obj& o, const std::string& target) {
    auto link = std::make_unique<TfollowedLink>();
    link->target = target;
    TfollowedLink& raw = *link;
    o.linkPart = std::move(link);
    return raw;
}

}  // namespace

class TfocusMore : public TmodelHome {
protected:
    TSL sl{nullptr};
    void SetUp() override {
        TmodelHome::SetUp();
        startTvx();
    }
};

// The walk goes from neighbour to neighbour until one has a hint: a link to another doc. A link
// to the own doc is no hint, and a walk that comes back to an object it passed ends empty.
TEST_F(TfocusMore, TheHintWalkStopsAtTheFirstLinkToAnotherDoc) {
    Tfocus doc;
    doc.id = "OWNDOC";
    doc.extentWidth = doc.extentHeight = 100000;
    auto* start = placed<TtestItem>(doc, 1000, -1000);
    auto* ownLink = placed<TtestItem>(doc, 3000, -1000);
    auto* far = placed<TtestItem>(doc, 6000, -1000);
    linkTo(*ownLink, "OWNDOC");
    linkTo(*far, "OTHERDOC");
    std::u16string hint;
    EXPECT_EQ(findHintInDirection(*start, 1, hint), far);
    EXPECT_EQ(hint, u"to OTHERDOC");
    EXPECT_EQ(findHintInDirection(*far, 0, hint), nullptr);
    EXPECT_EQ(hint, u"");
    EXPECT_EQ(findHintInDirection(*start, 7, hint), nullptr);
}

// A press on the band enters mode 521 with the hover frame; a release on the band goes back to
// the idle display and follows the link, a release elsewhere only goes back; a doc that takes no
// interaction ignores the signals.
TEST_F(TfocusMore, AReleaseOnTheLinkHandleBandOpensTheLinkedDoc) {
    Tfocus doc;
    doc.id = "OWNDOC";
    auto* o = placed<TtestItem>(doc, 1000, -1000);
    TfollowedLink& link = linkTo(*o, "OTHERDOC");
    o->signal = &sl;
    struct Case {
        int32_t hit;
        bool held;
        int32_t followed;
        int16_t modeAfter;
    } cases[] = {{520, false, 1, modeIdle}, {TSL::noHit, false, 0, modeIdle}, {520, true, 0, modeLinkHover}};
    for (const Case& k : cases) {
        link.followed = 0;
        doc.held = k.held;
        enterLinkHover(*o);
        EXPECT_EQ(o->mode, modeLinkHover);
        EXPECT_TRUE(o->markOn(42));
        sl.reset();
        sl.pointerAction = TSL::paLeftUp;
        sl.hitCode = k.hit;
        onLinkHoverSignal(*o);
        EXPECT_EQ(link.followed, k.followed) << k.hit << k.held;
        EXPECT_EQ(o->mode, k.modeAfter) << k.hit << k.held;
        o->initMode();
    }
    doc.held = 0;
}

// The member goes idle and its group handles the signal as kind 222.
TEST_F(TfocusMore, ASignalPassedToTheGroupReachesItAsKind222) {
    Tfocus doc;
    auto* group = placed<TrecordingGroup>(doc, 0, 0, 3000, 3000);
    auto* member = placed<TtestItem>(doc, 100, -100);
    member->groupLid = group->u_Lid();
    member->signal = &sl;
    enterLinkHover(*member);
    sl.kind = 13;
    passToGroup(*member);
    EXPECT_EQ(group->kinds, std::vector<int32_t>{222});
    EXPECT_EQ(member->mode, modeIdle);
}

// "Tick" adds a green tick and removes it again; the window's tick button follows, and a
// read-only doc keeps its tick.
TEST_F(TfocusMore, TheTickCommandSetsTheTickAndTheButtonFollows) {
    registerPartMaker(TpartKind::tick, [](TObject*, int32_t) { return std::make_unique<TcolouredTick>(); });
    TviewedDoc doc;
    auto* o = placed<TtestItem>(doc, 1000, -1000);
    o->signal = &sl;
    sl.flagParam = 1;
    o->changeTick();
    auto* tick = dynamic_cast<TcolouredTick*>(o->tick.get());
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(tick->foreground, 0xFF008000);
    sl.flagParam = 0;
    o->changeTick();
    EXPECT_EQ(o->tick, nullptr);
    EXPECT_EQ(doc.view.tickButton, (std::vector<bool>{true, false}));
    sl.flagParam = 1;
    o->changeTick();
    doc.checkedOut = 1;
    sl.flagParam = 0;
    o->changeTick();
    EXPECT_NE(o->tick, nullptr);
    doc.checkedOut = 0;
}

}  // namespace trevix::testing
