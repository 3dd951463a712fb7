#include "shapesTestSupport.h"

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/foundation/vxSysBase.h"

#include <cmath>

namespace trevix::testing {

namespace {

// A structured object that records what it was told about its frame.
class TframedTree : public TtestPanel {
public:
    std::vector<int> told;
    void frameShapeChanged(uint8_t oldKind) override { told.push_back(oldKind); }
};

std::string frameBytes(TframeBasic& frame, int32_t version = docFormatVersion) {
    return bytesOf([&](TvxFile& f) { frame.write(f); }, version);
}

// A frame read back the way a structured object reads it: the kind byte, the factory, the rest.
std::unique_ptr<TframeBasic> readFrame(const std::string& bytes, TosTree& owner) {
    auto f = fileOver(bytes);
    uint8_t kind = 0;
    f->readByte(kind);
    std::unique_ptr<TframeBasic> frame = createFrameOfKind(kind, &owner);
    if (frame) frame->read(*f);
    return frame;
}

}  // namespace

using Tframes = TshapesParts;

TEST_F(Tframes, EveryKindComesFromTheFactoryWithItsCaptionDefaultsAndJoin) {
    struct Case {
        uint8_t kind;
        const char* caption;
        int32_t listIndex;
        double padding;
        uint8_t join;
    };
    TframedTree owner;
    for (const Case& c :
         {Case{1, "Rectangle", 1, 150, 1}, Case{2, "Circle", 3, 150, 0}, Case{3, "Ellipse", 4, 75, 0},
          Case{4, "Rounded rectangle", 2, 75, 0}, Case{5, "Rhombus", 5, 52.5, 0}, Case{6, "Paper sheet", 6, 75, 0},
          Case{7, "", -1, 75, 0}, Case{8, "Horizontal tip", 7, 75, 0}, Case{9, "Vertical tip", 8, 75, 0},
          Case{10, "Parallelogram", 9, 75, 0}, Case{11, "Trapezium", 10, 75, 0}, Case{12, "Trapezium 2", 11, 75, 0},
          Case{13, "Quadrilateral", 12, 75, 0}, Case{14, "Bracket", 13, 75, 0}, Case{15, "Star", 14, 150, 0},
          Case{16, "Star 2", 15, 75, 0}, Case{17, "Cloud", 16, 75, 0}}) {
        SCOPED_TRACE(int(c.kind));
        std::unique_ptr<TframeBasic> frame = createFrameOfKind(c.kind, &owner);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->kind(), c.kind);
        EXPECT_EQ(frameKindCaption(c.kind), c.caption);
        EXPECT_EQ(frameKindListIndex(c.kind), c.listIndex);
        EXPECT_EQ(frame->hPadding, c.padding);
        EXPECT_EQ(frame->vPadding, c.padding);
        EXPECT_EQ(frame->alignPadding, -1.0);
        EXPECT_TRUE(frame->autoColor);
        EXPECT_EQ(frame->face->pen->join, c.join);
        // A record written and read back writes the same bytes again.
        const std::string bytes = frameBytes(*frame);
        EXPECT_EQ(static_cast<uint8_t>(bytes[0]), c.kind);
        std::unique_ptr<TframeBasic> back = readFrame(bytes, owner);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(frameBytes(*back), bytes);
    }
    EXPECT_EQ(frameKindCaption(0), "None");
    EXPECT_EQ(createFrameOfKind(0, &owner), nullptr);
    EXPECT_EQ(createFrameOfKind(18, &owner), nullptr);
}

TEST_F(Tframes, TheRecordCarriesOnlyWhatDiffersFromItsDefaults) {
    TframedTree owner;
    TframeRect rect(&owner);
    rect.setMinHeight(900, 60);
    const std::string head = frameBytes(rect).substr(0, 2 + 1 + 16 + 16);
    // kind, flags with bit 1 only, the vertical mode, both paddings, the vertical minimums
    EXPECT_EQ(head,
              std::string("\1\2\1", 3) + doubleBytes(150) + doubleBytes(150) + doubleBytes(900) + doubleBytes(60));
    // The standard corner writes no extra flags; a paper sheet with it writes bit 0 and the mode.
    TframeRoundRect round(&owner);
    EXPECT_EQ(frameBytes(round)[1], 0);
    TframePaperRect paper(&owner);
    paper.cornerMode = 1;
    const std::string paperBytes = frameBytes(paper);
    EXPECT_EQ(paperBytes[1], 4);
    EXPECT_EQ(paperBytes[2 + 16], 1);  // the extra flags
    auto back = readFrame(paperBytes, owner);
    EXPECT_EQ(static_cast<TframePaperRect&>(*back).cornerMode, 1);
    // Side forms always carry their insets; a straight side stores no slant.
    TframeHTips tips(&owner);
    tips.sideInsets = {1, 2, 3, 4, true};
    auto tipsBack = readFrame(frameBytes(tips), owner);
    auto& t = static_cast<TframeHTips&>(*tipsBack);
    EXPECT_EQ(t.sideInsets.right, 3);
    EXPECT_EQ(t.sides[0].form, 2);
    EXPECT_EQ(t.sides[0].slant, 450);
    EXPECT_EQ(t.sides[1].slant, 0);
    EXPECT_EQ(frameBytes(tips).size(), frameBytes(round).size() + 32 + 4 * 2 + 2 * 8);
}

TEST_F(Tframes, OldRecordsTakeTheClassPenJoin) {
    TframedTree owner;
    TframeRect rect(&owner);
    rect.applyDefaultStyle();
    rect.face->pen->join = 0;
    const std::string bytes = frameBytes(rect);
    auto f = fileOver(bytes, 23);
    uint8_t kind = 0;
    f->readByte(kind);
    TframeRect old(&owner);
    old.face->pen->join = 0;
    old.read(*f);
    EXPECT_EQ(old.face->pen->join, 1);
    auto current = readFrame(bytes, owner);
    EXPECT_EQ(current->face->pen->join, 0);
}

TEST_F(Tframes, ChangingTheKindKeepsMinimumSizesFaceAndColourSource) {
    TframedTree owner;
    createFrameShape(owner, 1, false);
    ASSERT_NE(owner.frameShape, nullptr);
    EXPECT_EQ(owner.frameShape->face->pen->color, 0xFF0000FFu);
    EXPECT_EQ(owner.frameShape->penWidth(), TvxSysBase::stdPenWidth);
    owner.frameShape->setMinWidth(3000, 40);
    owner.frameShape->face->fill->setColor(0xFF112233);
    owner.frameShape->autoColor = false;
    TframeBasic* before = owner.frameShape.get();
    createFrameShape(owner, 1, false);  // the same kind: nothing changes
    EXPECT_EQ(owner.frameShape.get(), before);
    EXPECT_EQ(owner.frameShape->minHPadding, 40);
    createFrameShape(owner, 3, false);
    ASSERT_EQ(owner.frameKind(), 3);
    EXPECT_EQ(owner.frameShape->hSizeMode, 1);
    EXPECT_EQ(owner.frameShape->minWidth, 3000);
    EXPECT_EQ(owner.frameShape->minHPadding, 150);
    EXPECT_EQ(owner.frameShape->face->fill->color, 0xFF112233u);
    EXPECT_FALSE(owner.frameShape->autoColor);
    createFrameShape(owner, 0, false);
    EXPECT_EQ(owner.frameShape, nullptr);
    createFrameShape(owner, 20, false);
    EXPECT_EQ(owner.frameShape, nullptr);
    // The owner hears of every change, also of one that leaves it without a frame.
    EXPECT_EQ(owner.told, (std::vector<int>{0, 1, 3, 0}));
    // A reader's frame is left as created.
    createFrameShape(owner, 4, true);
    EXPECT_EQ(owner.frameShape->face->pen->kind, pkNone);
    EXPECT_EQ(owner.told.size(), 4u);
}

TEST_F(Tframes, PaddingsFollowTheAlignmentAndTheMinimumWidth) {
    TframedTree owner;
    TframeRect rect(&owner);
    rect.face->pen->setColorWidth(0xFF000000, 52.5);
    rect.setMinWidth(3000, 150);
    TframePaddings p = rect.computePaddings(alignCentre, 1000, 200);
    const double side = 52.5 + 75 + (3000 - 1000 - 105 - 150) / 2.0;
    EXPECT_DOUBLE_EQ(p.left, side);
    EXPECT_DOUBLE_EQ(p.right, side);
    EXPECT_DOUBLE_EQ(rect.hPadding, 150 + 1745);
    EXPECT_DOUBLE_EQ(p.top, 52.5 + 75);
    // The content rectangle uses the paddings of the last layout.
    const TcoRect inner = rect.innerRect({0, 0, 1000 + 2 * side, -400, true}, alignCentre);
    EXPECT_DOUBLE_EQ(inner.left, side);
    EXPECT_DOUBLE_EQ(inner.right - inner.left, 1000);
    TframeRect left(&owner);
    left.face->pen->setColorWidth(0xFF000000, 52.5);
    p = left.computePaddings(alignLeft, 1000, 200);
    EXPECT_DOUBLE_EQ(p.left, 52.5 + 250);
    EXPECT_DOUBLE_EQ(p.right, 52.5 + 150);
    p = left.computePaddings(7, 1000, 200);
    EXPECT_EQ(p.left + p.right + p.top + p.bottom, 0);
    // A negative or unordered padding is kept as 0.
    left.setHPadding(-5);
    EXPECT_EQ(left.hPadding, 0);
    left.setVPadding(std::nan(""));
    EXPECT_EQ(left.vPadding, 0);
}

TEST_F(Tframes, RoundedCornersAskForTheirInset) {
    TframedTree owner;
    TframeRoundRect round(&owner);
    EXPECT_NEAR(round.cornerInset(), 87.87, 1e-9);
    round.setCorner(300, 300);
    EXPECT_EQ(round.cornerMode, 1);
    round.setCorner(400, 200);
    EXPECT_EQ(round.cornerMode, 2);
    const double inset = round.cornerInset();
    EXPECT_GT(inset, 0);
    EXPECT_LT(inset, 400 * 0.2929 + 1);
    round.cornerMode = 0;
    EXPECT_EQ(round.cornerInset(), 0);
    round.cornerMode = 1;
    const TframePaddings p = round.computePaddings(alignCentre, 1000, 300);
    EXPECT_NEAR(p.left, 37.5 + 87.87, 1e-9);
}

TEST_F(Tframes, CircleAndStarShareOneSizeForBothAxes) {
    TframedTree owner;
    for (uint8_t kind : {2, 15}) {
        std::unique_ptr<TframeBasic> frame = createFrameOfKind(kind, &owner);
        frame->setMinHeight(2000, 30);
        EXPECT_EQ(frame->hSizeMode, 1);
        EXPECT_EQ(frame->vSizeMode, 1);
        EXPECT_EQ(frame->minWidth, 2000);
        EXPECT_EQ(frame->minVPadding, 30);
        EXPECT_EQ(frame->hPaddingValue(), 150);
        frame->setHPadding(99);
        EXPECT_EQ(frame->vSizeMode, 0);
        EXPECT_EQ(frame->hPaddingValue(), 99);
    }
}

}  // namespace trevix::testing
