#include "tablesTestSupport.h"

using namespace trevix;
using namespace trevix::testing;

namespace {

class TcellStyle : public TtablesTest {};

TEST_F(TcellStyle, BorderWidthsMeetTheNeighbourAcrossTheLine) {
    struct Tborder {
        const char* name;
        uint8_t leftCellRight;  // the right kind of cell (0, 0)
        uint8_t rightCellLeft;  // the left kind of cell (0, 1)
        double shared;          // the width both see on their shared line
    };
    const Tborder cases[] = {
        {"inherited lines", cellBorder::inherit, cellBorder::inherit, 50},
        {"a highlight next to a line", cellBorder::highlight, cellBorder::line, 100},
        {"a line next to a highlight", cellBorder::line, cellBorder::highlight, 100},
        {"none on both sides", cellBorder::none, cellBorder::none, 0},
        {"none next to a wider line", cellBorder::none, cellBorder::inherit, 50},
        {"dots", cellBorder::dots, cellBorder::none, 50},
        {"an unknown kind draws nothing", 4, cellBorder::none, 0},
    };
    for (const Tborder& b : cases) {
        SCOPED_TRACE(b.name);
        std::unique_ptr<TosGrid> t = TosGrid::createWithTitle(u"Table", 1, 2);
        TosGridCell* a = t->cell(0, 0);
        a->rightKind = b.leftCellRight;
        t->cell(0, 1)->leftKind = b.rightCellLeft;
        TosGridCell* c = t->cell(0, 1);
        EXPECT_DOUBLE_EQ(c->lineWidth(TosGridCell::sideLeft), b.shared);
        a = t->cell(0, 0);
        EXPECT_DOUBLE_EQ(a->lineWidth(TosGridCell::sideRight), b.shared);
        EXPECT_DOUBLE_EQ(a->colIndex, 0);
        EXPECT_DOUBLE_EQ(a->right() - a->innerRect().right, b.shared / 2);
    }
}

TEST_F(TcellStyle, DefaultsGiveQuarterMillimetreLinesAndNestedAreas) {
    std::unique_ptr<TosGrid> t = TosGrid::createWithTitle(u"Table", 1, 1);
    TosGridCell* c = t->cell(0, 0);
    const TcoRect r = c->rect(), in = c->innerRect(), pad = c->paddedRect();
    EXPECT_DOUBLE_EQ(in.left - r.left, 25);
    EXPECT_DOUBLE_EQ(r.top - in.top, 25);
    EXPECT_DOUBLE_EQ(r.right - in.right, 25);
    EXPECT_DOUBLE_EQ(in.bottom - r.bottom, 25);
    EXPECT_DOUBLE_EQ(pad.left - in.left, 100);
    EXPECT_EQ(c->borderColor(TosGridCell::sideTop), 0xFFC0C0C0u);
    // Margin and frame pen move the content inward.
    c->setMargin(30);
    c->setFramePen(*TpenStyle::createColorWidth(0xFF000000, 20));
    EXPECT_EQ(c->flags & (TosGridCell::flagMargin | TosGridCell::flagFullFace),
              TosGridCell::flagMargin | TosGridCell::flagFullFace);
    EXPECT_DOUBLE_EQ(c->contentRect().left - r.left, 25 + 30 + 20);
    EXPECT_DOUBLE_EQ(c->minWidth(), 25 + 30 + 20 + 100 + 0 + 100 + 20 + 30 + 25);
    c->setMargin(0);
    c->setFramePen(*TpenStyle::createColorWidth(0, 0));
    c->setMarginColor(0xFF00FF00);  // without a margin area the colour does not count
    EXPECT_EQ(c->flags & TosGridCell::flagMargin, 0);
    c->setRadius(40);
    EXPECT_EQ(c->flags & (TosGridCell::flagMargin | TosGridCell::flagRadius),
              TosGridCell::flagMargin | TosGridCell::flagRadius);
}

TEST_F(TcellStyle, ObjectsAreSizedAndPlacedByTheAlignment) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 1, 1);
    t->setColWidth(0, true, 3000);
    t->setRowHeight(0, true, 2000);
    TosGridCell* c = t->cell(0, 0);
    EXPECT_DOUBLE_EQ(c->contentWidth(), 0);
    EXPECT_DOUBLE_EQ(c->contentHeight(), 0);
    auto* box = new TtestItem();  // a small object that lays out as nothing but its box
    doc.addObject(box);
    box->width = 200;
    box->height = 100;
    box->putIntoCell(t, 0, 0);
    c = t->cell(0, 0);
    EXPECT_DOUBLE_EQ(c->contentWidth(), 500);
    EXPECT_DOUBLE_EQ(c->contentHeight(), 500);

    struct Tplace {
        const char* name;
        uint8_t align;
        uint8_t padding;
        double x;  // from the content rectangle's left
        double y;  // from the content rectangle's top, downward
    };
    const TcoRect cr = c->contentRect();
    const double w = cr.right - cr.left, h = cr.top - cr.bottom;
    const Tplace cases[] = {
        {"left top without padding", 8, 0, 0, 0},
        {"left top with padding", 8, 15, 100, 100},
        {"right mid", 13, 15, w - 100 - 200, h / 2 - 50},
        {"centre bottom", 15, 15, w / 2 - 100, h - 100 - 100},
        {"an unknown code places like left top", 99, 15, 100, 100},
    };
    for (const Tplace& p : cases) {
        SCOPED_TRACE(p.name);
        c->paddingSides = p.padding;
        c->alignment = p.align;
        ASSERT_TRUE(c->placeContent(*box));
        EXPECT_DOUBLE_EQ(box->left - cr.left, p.x);
        EXPECT_DOUBLE_EQ(cr.top - box->top, p.y);
    }
}

TEST_F(TcellStyle, AColouredItemLendsItsFillUnlessNeverSpread) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 1, 2);
    t->cellStyle->background->setColor(0xFFEEEEEE);
    Tbitem* item = addItemInCell(doc, *t, 0, 0, u"x");
    item->setFaceFill(0xFF336699);
    TosGridCell* c = t->cell(0, 0);
    ASSERT_NE(c->paintFill(), nullptr);
    EXPECT_TRUE(c->paintFill()->isSolidColor(0xFF336699));
    c->flags |= TosGridCell::flagNeverSpread;
    EXPECT_TRUE(c->paintFill()->isSolidColor(0xFFEEEEEE));
    c->face->fill->setColor(0xFF010203);
    EXPECT_TRUE(c->paintFill()->isSolidColor(0xFF010203));
    // An empty cell paints the table's default.
    EXPECT_TRUE(t->cell(0, 1)->paintFill()->isSolidColor(0xFFEEEEEE));
}

TEST_F(TcellStyle, FillsSpreadToTheCellAndItsItem) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 1, 1);
    Tbitem* item = addItemInCell(doc, *t, 0, 0, u"x");
    item->setFaceFill(0xFF336699);
    TosGridCell* c = t->cell(0, 0);
    c->applyColor(0xFF00AA00, 1);
    EXPECT_TRUE(c->face->fill->isSolidColor(0xFF00AA00));
    EXPECT_TRUE(item->face->fill->isSolidColor(0xFF00AA00));
    c->applyColor(0xFF112233, 0);
    EXPECT_TRUE(c->face->fill->isSolidColor(0xFF112233));
    EXPECT_TRUE(item->face->fill->isSolidColor(0xFF00AA00));
}

}  // namespace

namespace {

TEST_F(TcellStyle, CellsGrowToTheRoomOfTheirObjects) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 2, 2);
    auto* inner = new TtestItem();  // an object whose box keeps its size
    doc.addObject(inner);
    inner->width = 3000;
    inner->height = 2000;
    inner->putIntoCell(t, 0, 0);
    // Half a line, padding, the object, padding, half a line.
    EXPECT_DOUBLE_EQ(t->colWidth(0), 25 + 100 + 3000 + 100 + 25);
    EXPECT_DOUBLE_EQ(t->rowHeight(0), 25 + 100 + 2000 + 100 + 25);
    EXPECT_DOUBLE_EQ(t->colWidth(1), 800);
    // Lines are not moved inward when the object shrinks, and not below what it needs.
    t->moveGrid(-t->gridLeft, -t->gridTop);
    inner->width = 100;
    t->fitCellsToContent();
    EXPECT_DOUBLE_EQ(t->colWidth(0), 3250);
    EXPECT_DOUBLE_EQ(t->setColWidth(0, false, 900), 900);
    inner->width = 3000;
    EXPECT_DOUBLE_EQ(t->setColWidth(0, false, 900), 3250);
}

// The colour bar's colour on an item in a cell colours the item and the cell that paints the
// item's background; no colour leaves the cell as it is; a texture goes to the cell.
TEST_F(TcellStyle, AnItemsColourAndTextureReachItsCell) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 1, 2);
    std::unique_ptr<Tbitem> owned = Tbitem::createWithText("x");
    Tbitem* item = owned.get();
    doc.addObject(owned.release());
    item->putIntoCell(t, 0, 0);
    item->colorSignal(0xFF00FF00);
    EXPECT_EQ(item->face->fill->color, 0xFF00FF00u);
    EXPECT_TRUE(t->cell(0, 0)->fillFollowsContent());
    EXPECT_EQ(t->cell(0, 0)->fillColor(), 0xFF00FF00u);
    EXPECT_EQ(t->cell(0, 1)->fillColor(), 0u);
    doc.changed = 0;
    item->colorSignal(0);
    EXPECT_EQ(t->cell(0, 0)->fillColor(), 0xFF00FF00u);
    EXPECT_TRUE(doc.changed);
    item->textureSignal("Sand");
    EXPECT_TRUE(t->cell(0, 0)->face->fill->hasTexture("Sand"));
    EXPECT_FALSE(t->cell(0, 1)->face->fill->hasTexture("Sand"));
}

}  // namespace
