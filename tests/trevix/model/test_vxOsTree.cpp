#include "modelTestSupport.h"

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/vxObjId.h"

namespace trevix::testing {

namespace {

std::unique_ptr<T2obj> readBack(const std::string& bytes, int32_t version = docFormatVersion) {
    return TCSystem::readObject(*fileOver(bytes, version));
}

// The record of a panel with nothing set: class id, header, Lid, the tree part (no sub-items,
// expanded, spare byte, indent 28 pt, two gaps), note byte, box, layer index, marker byte and the
// one-byte style part.
constexpr size_t plainTreeRecordSize = 4 + 16 + 4 + (4 + 1 + 1 + 4 + 2) + 1 + 32 + 4 + 1 + 1;

// The container's Lid table and objects, written and read back into loaded.
void writeAndReadBack(TCSystem& cs, TCSystem& loaded) {
    const std::string bytes = bytesOf([&](TvxFile& f) {
        cs.lidTable->write(f);
        cs.writeAllObjects(f);
    });
    auto f = fileOver(bytes);
    loaded.lidTable->read(*f, 100);
    loaded.readAllObjects(*f);
}

}  // namespace

using TosTreeStream = TmodelParts;

TEST_F(TosTreeStream, APlainTreeWritesItsTreePartAndAOneByteStylePart) {
    TtestPanel tree;
    tree.objid->lid = 3;
    const std::string bytes = bytesOf([&](TvxFile& f) { tree.u_write(f); });
    ASSERT_EQ(bytes.size(), plainTreeRecordSize);
    // Tree part right after the Lid: no sub-items, expanded, spare 0, 28 pt, no gaps.
    EXPECT_EQ(bytes.substr(24, 4), int32Bytes(0));
    EXPECT_EQ(bytes[28], 1);
    const float indent = static_cast<float>(28 * TvxSysBase::unitsPerPt);
    EXPECT_EQ(bytes.substr(30, 4), std::string(reinterpret_cast<const char*>(&indent), 4));
    // The list-marker byte of a tree is its numbering mode; other objects write 2.
    EXPECT_EQ(bytes[bytes.size() - 2], 0);
    EXPECT_EQ(bytes.back(), 0);  // style mode 0, nothing more
    TtestShape shape;
    const std::string shapeBytes = bytesOf([&](TvxFile& f) { shape.u_write(f); });
    EXPECT_EQ(shapeBytes[shapeBytes.size() - 5], 2);
}

TEST_F(TosTreeStream, TreeLinesOfKindOneStoreOnlyTheirWidth) {
    TtestPanel tree;
    tree.linesKind = 1;
    tree.linesPen = TpenStyle::createColorWidth(0xFF123456, 33);
    const std::string bytes = bytesOf([&](TvxFile& f) { tree.u_write(f); });
    ASSERT_EQ(bytes.size(), plainTreeRecordSize + 1 + 1 + 8);
    EXPECT_EQ(bytes.substr(bytes.size() - 10), std::string("\1\0", 2) + doubleBytes(33));
    auto back = readBack(bytes);
    auto* t = dynamic_cast<TosTree*>(back.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->linesKind, 1);
    EXPECT_EQ(t->linesPen->width, 33);
    EXPECT_EQ(t->linesPen->color, firstTreeLineColor());
    EXPECT_EQ(bytesOf([&](TvxFile& f) { back->u_write(f); }), bytes);
}

TEST_F(TosTreeStream, AFullyStyledTreeRoundTripsAndItsCopySharesNothing) {
    TtestPanel tree;
    tree.expanded = false;
    tree.spareByte = 7;
    tree.indent = 99.5f;
    tree.wideIndent = true;
    tree.gapAboveSubs = 4;
    tree.gapBelowSubs = 3;
    tree.subLids->add(5);
    tree.subLids->add(2);
    tree.styleMode = 3;
    tree.ownFace = TfaceStyle::createFillColor(0xFF00FF00);
    tree.decorKind = 4;
    tree.decorPen = TpenStyle::createColorWidth(0xFF0000FF, 20);
    tree.decorPenEffect = 1;
    tree.linesKind = 3;
    tree.linesPen = TpenStyle::createColorWidth(0xFFFF0000, 15);
    tree.frameFillsBackground = true;
    tree.subListMode = 5;
    const std::string bytes = bytesOf([&](TvxFile& f) { tree.u_write(f); });
    for (int bit : {70, 71, 72, 73}) EXPECT_TRUE(tree.headerBit(bit)) << bit;
    auto back = readBack(bytes);
    auto* t = dynamic_cast<TtestPanel*>(back.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->subLids->count(), 2);
    EXPECT_FALSE(t->expanded);
    EXPECT_EQ(t->spareByte, 7);
    EXPECT_TRUE(t->wideIndent);
    EXPECT_EQ(t->gapBelowSubs, 3);
    EXPECT_EQ(t->decorPenEffect, 1);
    EXPECT_EQ(t->linesPen->color, 0xFFFF0000);
    EXPECT_EQ(t->subListMode, 5);
    EXPECT_EQ(bytesOf([&](TvxFile& f) { back->u_write(f); }), bytes);

    auto copy = tree.u_createCopy();
    auto* c = dynamic_cast<TtestPanel*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->ownFace.get(), tree.ownFace.get());
    EXPECT_NE(c->decorPen.get(), tree.decorPen.get());
    EXPECT_NE(c->linesPen.get(), tree.linesPen.get());
    EXPECT_NE(c->subLids.get(), tree.subLids.get());
    EXPECT_EQ(c->ownFace->fill->color, 0xFF00FF00);
    EXPECT_TRUE(c->wideIndent);
    EXPECT_EQ(bytesOf([&](TvxFile& f) { c->u_write(f); }), bytes);
}

// The sub-ribbon (code, width, fill) follows the lines under header bit 74 and the sub-fill mode
// is header bit 75 alone; a tree written without them (every doc before) reads with neither.
TEST_F(TosTreeStream, TheSubRibbonAndSubFillModeFollowTheirHeaderBits) {
    TtestPanel tree;
    const std::string before = bytesOf([&](TvxFile& f) { tree.u_write(f); });
    tree.setRibbon(3, 2 * TvxSysBase::unitsPerMm);
    ASSERT_NE(tree.ribbonFill, nullptr);
    EXPECT_EQ(tree.ribbonFill->color, 0xFFC0C0C0u) << "made on demand, light grey";
    tree.ribbonFill->setColor(0xFF64A0EE);
    tree.subFillMode = 1;
    const std::string bytes = bytesOf([&](TvxFile& f) { tree.u_write(f); });
    EXPECT_TRUE(tree.headerBit(74));
    EXPECT_TRUE(tree.headerBit(75));
    EXPECT_GT(bytes.size(), before.size() + 9);
    auto back = readBack(bytes);
    auto* t = dynamic_cast<TosTree*>(back.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->ribbonCode, 3);
    EXPECT_DOUBLE_EQ(t->ribbonWidth, 300);
    ASSERT_NE(t->ribbonFill, nullptr);
    EXPECT_EQ(t->ribbonFill->color, 0xFF64A0EEu);
    EXPECT_EQ(t->subFillMode, 1);
    EXPECT_EQ(bytesOf([&](TvxFile& f) { back->u_write(f); }), bytes);
    auto copy = tree.u_createCopy();
    auto* c = dynamic_cast<TosTree*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->ribbonFill.get(), tree.ribbonFill.get());
    EXPECT_EQ(bytesOf([&](TvxFile& f) { c->u_write(f); }), bytes);

    auto old = readBack(before);
    auto* o = dynamic_cast<TosTree*>(old.get());
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->ribbonCode, 0);
    EXPECT_EQ(o->ribbonFill, nullptr);
    EXPECT_EQ(o->subFillMode, 0);
    tree.setRibbon(0, 0);
    EXPECT_EQ(tree.ribbonFill, nullptr);
    tree.subFillMode = 0;
    EXPECT_EQ(bytesOf([&](TvxFile& f) { tree.u_write(f); }), before) << "no ribbon, no bytes";
}

TEST_F(TosTreeStream, OldStylePartsTurnTheirPenOffByAlpha) {
    struct Case {
        Tcolor32 penColor;
        int32_t version;
        int fillBit;
        uint8_t mode;
        bool penOn;
    };
    for (const Case& c :
         {Case{0xFE112233, 40, 71, 1, false}, Case{0xFF112233, 40, 71, 2, true}, Case{0xFF112233, 33, 81, 2, true}}) {
        TtestPanel tree;
        tree.styleMode = 2;
        tree.ownFace = TfaceStyle::createPenColorWidth(c.penColor, 10);
        tree.setHeaderBit(c.fillBit);
        // An old record: header as written, with the fill bit at its old place.
        std::string bytes = bytesOf([&](TvxFile& f) { tree.u_write(f); }, c.version);
        // Faces of these versions have no flags byte.
        bytes.erase(plainTreeRecordSize, 1);
        bytes[4 + c.fillBit / 8] = static_cast<char>(bytes[4 + c.fillBit / 8] | (1 << (c.fillBit % 8)));
        auto back = readBack(bytes, c.version);
        auto* t = dynamic_cast<TosTree*>(back.get());
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->styleMode, c.mode) << c.version;
        EXPECT_EQ(t->ownFace->pen->isVisible(), c.penOn) << c.version;
        EXPECT_TRUE(t->frameFillsBackground) << c.version;
    }
}

TEST_F(TosTreeStream, SubItemsThatNoLongerExistAreDroppedWhenTheDocIsRead) {
    TCSystem cs;
    auto* tree = new TtestPanel();
    auto* a = new TtestItem();
    auto* b = new TtestItem();
    cs.addObject(tree);
    cs.addObject(a);
    cs.addObject(b);
    a->joinTree(tree, nullptr);
    b->joinTree(tree, a);
    tree->subLids->add(40);  // a Lid beyond the table
    TCSystem loaded;
    writeAndReadBack(cs, loaded);
    auto* t = dynamic_cast<TosTree*>(loaded.layers->obj(0));
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->subCount(), 2);
    EXPECT_EQ(t->sub(1)->treeParent(), t);
    EXPECT_EQ(t->sub(0)->indexInTree(), 0);
}

TEST_F(TosTreeStream, ADamagedDocCannotGiveASubItemTwoTreesOrMakeATreeItsOwnSubItem) {
    TCSystem cs;
    auto* first = new TtestPanel();
    auto* second = new TtestPanel();
    auto* item = new TtestItem();
    for (T2obj* o : std::initializer_list<T2obj*>{first, second, item}) cs.addObject(o);
    first->subLids->add(item->u_Lid());
    second->subLids->add(item->u_Lid());
    second->subLids->add(second->u_Lid());
    TCSystem loaded;
    writeAndReadBack(cs, loaded);
    auto* a = dynamic_cast<TosTree*>(loaded.lidTable->objAt(first->u_Lid()));
    auto* b = dynamic_cast<TosTree*>(loaded.lidTable->objAt(second->u_Lid()));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->subCount(), 1);
    EXPECT_EQ(b->subCount(), 0);
    EXPECT_EQ(loaded.lidTable->objAt(item->u_Lid())->u_Lid(), a->sub(0)->u_Lid());
    EXPECT_FALSE(b->inTree());
}

TEST_F(TosTreeStream, SubItemsLieBelowTheContentWithCollapsingGaps) {
    TCSystem cs;
    auto* tree = new TtestPanel();
    auto* a = new TtestItem();
    auto* b = new TtestItem();
    for (T2obj* o : std::initializer_list<T2obj*>{tree, a, b}) cs.addObject(o);
    a->joinTree(tree, nullptr);
    b->joinTree(tree, a);
    a->height = b->height = 300;
    a->width = b->width = 600;
    tree->left = 1000;
    tree->top = -1000;
    tree->indent = 0;
    tree->gapAboveSubs = 4;  // 2 mm
    a->spaceAfterSteps = 0;
    b->spaceBeforeSteps = 1;  // 0.3 mm, below the 0.6 mm unit
    tree->boxChanged = 1;
    tree->layoutSubs();
    const double pt8 = 8 * TvxSysBase::unitsPerPt;
    EXPECT_DOUBLE_EQ(a->left, 1000 + pt8);  // an indent of 0 still keeps 8 pt
    EXPECT_DOUBLE_EQ(a->top, 0 - 300.0);  // the plain tree's content ends at 0
    EXPECT_DOUBLE_EQ(b->top, a->bottom() - 90);
    EXPECT_DOUBLE_EQ(tree->bottom(), b->bottom() - 120);  // 0.8 mm below the last
    EXPECT_DOUBLE_EQ(tree->right(), a->right());
    tree->expanded = false;
    a->top = 5;
    tree->layoutSubs();
    EXPECT_EQ(a->top, 5);  // a collapsed tree does not lay out its sub-items
}

}  // namespace trevix::testing
