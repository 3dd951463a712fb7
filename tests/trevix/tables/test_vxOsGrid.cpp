#include "tablesTestSupport.h"

#include <functional>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxSignal.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/model/vxObjId.h"
#include "trevix/model/vxObjFactory.h"

using namespace trevix;
using namespace trevix::testing;

namespace {

class TgridObject : public TtablesTest {};

// ---- Stream ----------------------------------------------------------------------------------------

struct TstreamCase {
    const char* name;
    std::function<void(Tfocus&, TosGrid&)> build;
    std::function<void(TosGrid&)> check;
};

TosGrid* onlyTable(Tfocus& doc) {
    for (int32_t lid = 0; lid < doc.lidTable->count(); ++lid)
        if (auto* t = dynamic_cast<TosGrid*>(doc.lidTable->objAt(lid)); t && !t->inCell()) return t;
    return nullptr;
}

TEST_F(TgridObject, DocsWithTablesReadAndWriteBackToTheSameBytes) {
    const std::vector<TstreamCase> cases = {
        {"a plain 3 x 3 table", [](Tfocus&, TosGrid&) {},
         [](TosGrid& t) {
             EXPECT_EQ(picture(*t.rows), "ABC/DEF/GHI");
             EXPECT_EQ(t.captionMode(), captionMode::above);
             EXPECT_EQ(t.quantity->plainText(), u"Table");
         }},
        {"a merged block", [](Tfocus&, TosGrid& t) { t.rows->merge(0, 1, 2, 2); },
         [](TosGrid& t) { EXPECT_EQ(picture(*t.rows), "ABB/CBB/DEF"); }},
        {"every border kind",
         [](Tfocus&, TosGrid& t) {
             const uint8_t kinds[] = {cellBorder::inherit, cellBorder::none, cellBorder::line, cellBorder::highlight,
                                      cellBorder::dots};
             int32_t k = 0;
             for (TosGridCell* c : t.cellList(false))
                 for (uint8_t side = 0; side < 4; ++side, ++k)
                     c->setBorder(side, kinds[k % 5], k % 3 ? 0xFF00FF00 + static_cast<Tcolor32>(k) : 0);
         },
         [](TosGrid& t) {
             EXPECT_EQ(t.cell(0, 0)->ownBorderKind(TosGridCell::sideTop), cellBorder::none);
             EXPECT_EQ(t.cell(0, 0)->ownBorderColor(TosGridCell::sideTop), 0xFF00FF01u);
         }},
        {"margin colour, radius, frame pen and padding",
         [](Tfocus&, TosGrid& t) {
             t.cell(1, 1)->setMarginAndColor(30, 0xFF0000FF);
             t.cell(1, 1)->setRadius(40);
             t.cell(2, 2)->setMarginColor(0xFF00FF00);  // no margin area: not stored
             t.cell(0, 2)->setFramePen(*TpenStyle::createColorWidth(0xFF123456, 20));
             t.cell(0, 2)->paddingSides = 5;
             t.cell(0, 2)->setAlign(13, false);
             t.cell(2, 0)->flags |= TosGridCell::flagNeverSpread;
             t.cell(2, 0)->face->fill->setColor(0xFFABCDEF);
         },
         [](TosGrid& t) {
             EXPECT_DOUBLE_EQ(t.cell(1, 1)->margin, 30);
             EXPECT_EQ(t.cell(1, 1)->marginColor, 0xFF0000FFu);
             EXPECT_DOUBLE_EQ(t.cell(1, 1)->radius, 40);
             EXPECT_EQ(t.cell(2, 2)->marginColor, 0xFFFFFFFFu);
             EXPECT_TRUE(t.cell(0, 2)->face->pen->isVisible());
             EXPECT_EQ(t.cell(0, 2)->alignment, 13);
             EXPECT_FALSE(t.cell(0, 2)->autoLayout);
             EXPECT_TRUE(t.cell(2, 0)->face->fill->isSolidColor(0xFFABCDEF));
         }},
        {"an item and a nested table in cells",
         [](Tfocus& doc, TosGrid& t) {
             addItemInCell(doc, t, 0, 0, u"item");
             TosGrid* inner = addTable(doc, 1, 2, u"inner");
             inner->putIntoCell(&t, 2, 1);
         },
         [](TosGrid& t) {
             auto* item = dynamic_cast<Tbitem*>(t.cell(0, 0)->contentObj());
             ASSERT_NE(item, nullptr);
             EXPECT_EQ(item->quantity->plainText(), u"item");
             auto* inner = dynamic_cast<TosGrid*>(t.cell(2, 1)->contentObj());
             ASSERT_NE(inner, nullptr);
             EXPECT_EQ(inner->colCount(), 2);
         }},
        {"a captionless table with its own styles",
         [](Tfocus&, TosGrid& t) {
             t.setCaptionMode(captionMode::none);
             t.memberMarkerKind = 5;
             t.cellStyle->padding = 80;
             t.outerBorder->kind = TosGridBorderStyle::kindDouble;
             t.outerBorder->firstWidth = 30;
             t.outerBorder->secondWidth = 20;
             t.setRowHeight(1, true, 1234);
         },
         [](TosGrid& t) {
             EXPECT_FALSE(t.hasCaption());
             EXPECT_EQ(t.memberMarkerKind, 5);
             EXPECT_DOUBLE_EQ(t.cellStyle->padding, 80);
             EXPECT_DOUBLE_EQ(t.outerBorder->secondWidth, 20);
             EXPECT_DOUBLE_EQ(t.rowHeight(1), 1234);
         }},
    };
    for (const TstreamCase& c : cases) {
        SCOPED_TRACE(c.name);
        Tfocus doc;
        TosGrid* t = addTable(doc, 3, 3);
        c.build(doc, *t);
        t->structureChanged();
        Tfocus loaded;
        expectReadsBackSame(doc, loaded);
        TosGrid* lt = onlyTable(loaded);
        ASSERT_NE(lt, nullptr);
        EXPECT_TRUE(lt->rows->isConsistent());
        c.check(*lt);
    }
}

// The table's record as streams of older format versions hold it: no tree part in the placement,
// the caption mode bytes only from version 16, one marker byte, the table face as pen and fill,
// no style part, and the outer border in its form before kinds.
std::string oldTableRecord(int32_t version, uint8_t captionModeByte, uint8_t markerKind) {
    std::unique_ptr<TosGrid> t = TosGrid::createWithTitle(u"Old", 2, 2);
    t->rows->merge(0, 0, 1, 2);
    t->quantity.reset();
    t->tableFace->pen->setNone();
    t->tableFace->pen->kind = pkNone;
    t->prepareHeader();
    return recordBytes(
        [&](TvxFile& f) {
            f.writeSet(t->header.data(), 16);
            t->objid->write(f, false, false);
            t->T2obj::writePlacement(f);
            f.writeByte(0);  // no note
            t->T2obj::writeBox(f);
            if (version >= versionGridCaptionMode) {
                f.writeByte(captionModeByte);
                f.writeByte(0x77);
            }
            f.writeByte(markerKind);
            t->tableFace->pen->write(f);
            t->tableFace->fill->write(f);
            f.writeByte(0);  // the outer border's leading byte
            f.writeDouble(50);
            f.writeColor(0xFFC0C0C0);
            f.writeDouble(10);
            f.writeColor(0xFF000000);
            t->rows->write(f);
            f.writeDouble(t->gridTop);
            f.writeDouble(t->gridLeft);
            t->rowLines->writeTo(f);
            t->colLines->writeTo(f);
            t->cellStyle->write(f);
        },
        version);
}

TEST_F(TgridObject, OlderFormatVersionsReadTheirFields) {
    for (int32_t version : {15, 28}) {
        SCOPED_TRACE(version);
        const std::string bytes = oldTableRecord(version, captionMode::none, 4);
        TosGrid t;
        t.subListMode = 9;
        auto f = streamOver(bytes, version);
        t.u_read(*f);
        EXPECT_EQ(f->position(), static_cast<int64_t>(bytes.size()));
        EXPECT_EQ(t.captionModeByte, version >= 16 ? captionMode::none : captionMode::automatic);
        EXPECT_EQ(t.reservedByte, version >= 16 ? 0x77 : 0);
        EXPECT_EQ(t.memberMarkerKind, 4);
        EXPECT_EQ(t.subListMode, 9);  // the tree's byte is not in these streams
        EXPECT_EQ(t.subCount(), 0);
        EXPECT_EQ(t.outerBorder->kind, TosGridBorderStyle::kindDouble);
        EXPECT_EQ(picture(*t.rows), "AA/BC");
        EXPECT_NE(t.quantity, nullptr);  // a table always has its caption
    }
}

TEST_F(TgridObject, DamagedGridRecordsAreRefusedBeforeAllocating) {
    struct Tdamage {
        const char* name;
        int32_t rows;
        int32_t cols;
    };
    const Tdamage cases[] = {{"negative rows", -1, 2},
                             {"negative columns", 2, -5},
                             {"more rows than bytes", 1000000, 1},
                             {"a huge grid", 60000, 60000},
                             {"a grid whose cells are missing", 3, 3}};
    for (const Tdamage& d : cases) {
        SCOPED_TRACE(d.name);
        const std::string bytes = recordBytes([&](TvxFile& f) {
            f.writeInt32(d.rows);
            f.writeInt32(d.cols);
            for (int i = 0; i < 16; ++i) f.writeByte(0);
        });
        TosGridRows rows(nullptr);
        auto f = streamOver(bytes);
        EXPECT_THROW(rows.read(*f), TvxException);
    }
}

TEST_F(TgridObject, StoredSpansBeyondTheGridReadClipped) {
    std::unique_ptr<TosGrid> t = TosGrid::createWithTitle(u"Table", 2, 2);
    t->cell(0, 1)->rowSpan = 7;
    t->cell(0, 1)->colSpan = 3;
    const std::string bytes = recordBytes([&](TvxFile& f) { t->rows->write(f); });
    TosGridRows rows(nullptr);
    auto f = streamOver(bytes);
    rows.read(*f);
    EXPECT_EQ(picture(rows), "AB/CB");
    EXPECT_EQ(rows.row(0)->slot(1)->colSpan, 1);
}

// ---- Geometry ----------------------------------------------------------------------------------------

TEST_F(TgridObject, NewTablesHaveTheMinimumLineSizes) {
    std::unique_ptr<TosGrid> t = TosGrid::createWithTitle(u"Table", 2, 3);
    t->moveGrid(-t->gridLeft, -t->gridTop);  // measured from the grid's top-left corner
    const TcoRect r = t->gridRect();
    EXPECT_TRUE(r.valid);
    EXPECT_DOUBLE_EQ(r.right - r.left, 2400);
    EXPECT_DOUBLE_EQ(r.top - r.bottom, 1600);
    EXPECT_EQ(t->tableFace->fill->color, 0xFFE0EAFCu);
    // A height below the minimum stays at the minimum.
    EXPECT_DOUBLE_EQ(t->setRowHeight(0, true, 300), -800);
    EXPECT_DOUBLE_EQ(t->rowHeight(0), 800);
    EXPECT_DOUBLE_EQ(t->setColWidth(2, false, 100), 2400);

    std::unique_ptr<TosGrid> empty = std::make_unique<TosGrid>();
    EXPECT_EQ(empty->colCount(), 0);
    EXPECT_FALSE(empty->gridRect().valid);
    EXPECT_EQ(empty->rowAt(-10), -1);
    EXPECT_EQ(empty->colAt(10), -1);
}

// A table made before it joins a doc and then moved into place, as the insert dialog makes one:
// its box holds the grid, so that a press in any cell is the table's cell.
TEST_F(TgridObject, ANewTableMovedIntoPlaceTakesAPressInEachCell) {
    Tfocus doc;
    TosGrid* t = TosGrid::createWithTitle(u"Table", 2, 2).release();
    const TcoRect g0 = t->gridRect();
    const TcoRect b0 = t->boundsRect();
    EXPECT_LE(b0.bottom, g0.bottom);
    EXPECT_GE(b0.right, g0.right);
    doc.addObject(t);
    t->moveWithSubsBy(12000 - t->left, -7000 - t->top);
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t c = 0; c < 2; ++c) {
            TSL s(nullptr);
            s.setPoint((t->colLeft(c) + t->colRight(c)) / 2, (t->rowTop(r) + t->rowBottom(r)) / 2);
            ASSERT_TRUE(t->hitTest(s)) << "cell " << r << "," << c;
            EXPECT_EQ(s.hitObject, t);
            EXPECT_EQ(s.hitCode, gridHit::emptyCell) << "cell " << r << "," << c;
            EXPECT_EQ(t->hoverRow, r);
            EXPECT_EQ(t->hoverCol, c);
        }
}

TEST_F(TgridObject, RowLinesMoveWithAndWithoutShift) {
    struct Tmove {
        const char* name;
        bool shift;
        double y;
        std::vector<double> lines;
    };
    const Tmove cases[] = {
        {"the next row absorbs the change", false, -1200, {-1200, -2400, -3200}},
        {"with shift the rows below follow", true, -1200, {-1200, -2800, -3600}},
        {"past the next row's minimum the rows below are pushed", false, -2000, {-2000, -2800, -3600}},
        {"a line is not moved into its own row's minimum", false, -300, {-800, -2400, -3200}},
    };
    for (const Tmove& m : cases) {
        SCOPED_TRACE(m.name);
        std::unique_ptr<TosGrid> t = TosGrid::createWithTitle(u"Table", 3, 1);
        t->moveGrid(-t->gridLeft, -t->gridTop);
        t->setRowHeight(1, true, 1600);
        t->setRowBottom(0, m.shift, m.y);
        ASSERT_EQ(t->rowLines->count(), 3);
        for (int32_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(t->rowBottom(i), m.lines[static_cast<size_t>(i)]) << i;
    }
}

TEST_F(TgridObject, PointsFindRowsAndColumnsWithAMillimetreBelowTheLast) {
    std::unique_ptr<TosGrid> t = TosGrid::createWithTitle(u"Table", 2, 2);
    t->moveGrid(-t->gridLeft, -t->gridTop);
    const double bottom = t->rowBottom(1);
    EXPECT_EQ(t->rowAt(-100), 0);
    EXPECT_EQ(t->rowAt(-900), 1);
    EXPECT_EQ(t->rowAt(bottom - 75), 1);
    EXPECT_EQ(t->rowAt(bottom - 225), -1);
    EXPECT_EQ(t->rowAt(10), -1);
    EXPECT_EQ(t->colAt(t->colRight(1) + 75), 1);
    EXPECT_EQ(t->colAt(t->colRight(1) + 225), -1);
    EXPECT_EQ(t->colAt(-1), -1);
}

TEST_F(TgridObject, CopyingASelectedBlockGivesATableOfItsSize) {
    std::unique_ptr<TosGrid> t = TosGrid::createWithTitle(u"Table", 3, 3);
    t->setRowHeight(1, true, 1000);
    t->setColWidth(2, true, 1500);
    t->cell(1, 1)->lid = 42;
    t->cellStyle->padding = 120;
    t->setSelection(1, 1, 1, 1);
    t->copying = 1;
    std::unique_ptr<Tdim> copy = t->u_createCopy();
    t->copying = 0;
    auto* c = dynamic_cast<TosGrid*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->quantity->plainText(), u"table");
    EXPECT_EQ(picture(*c->rows), "AB/CD");
    EXPECT_DOUBLE_EQ(c->rowHeight(0), 1000);
    EXPECT_DOUBLE_EQ(c->rowHeight(1), t->rowHeight(2));
    EXPECT_DOUBLE_EQ(c->colWidth(0), t->colWidth(1));
    EXPECT_DOUBLE_EQ(c->colWidth(1), 1500);
    EXPECT_EQ(c->cell(0, 0)->lid, 42);
    EXPECT_DOUBLE_EQ(c->cellStyle->padding, 120);
}

TEST_F(TgridObject, CopyingABlockThatMergedCellsCrossLeavesNoSlotUncovered) {
    // Rows 1 and 2 of a table with a cell over rows 0 and 1 in the middle column and one over
    // rows 2 and 3 in the first column: neither starts and ends inside the block.
    std::unique_ptr<TosGrid> t = TosGrid::createWithTitle(u"Table", 4, 3);
    t->rows->merge(0, 1, 2, 1);
    t->rows->merge(2, 0, 2, 1);
    t->cell(0, 1)->lid = 3;
    t->setSelection(1, 0, 1, 2);
    EXPECT_FALSE(t->isRangeRectangular());
    t->copying = 1;
    std::unique_ptr<Tdim> copy = t->u_createCopy();
    auto* c = dynamic_cast<TosGrid*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->rows->isConsistent());
    EXPECT_EQ(picture(*c->rows), "ABC/DEF");
    EXPECT_EQ(c->cell(0, 1)->lid, -1);
}

TEST_F(TgridObject, AWholeCopyKeepsEveryPart) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 2, 2);
    t->rows->merge(0, 0, 2, 1);
    t->setColWidth(1, true, 1700);
    t->setCaptionMode(captionMode::left);
    std::unique_ptr<Tdim> copy = t->u_createCopy();
    auto* c = dynamic_cast<TosGrid*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(picture(*c->rows), "AB/AC");
    EXPECT_EQ(c->rows->table, c);
    EXPECT_EQ(c->cell(0, 0)->table(), c);
    EXPECT_DOUBLE_EQ(c->colWidth(1), 1700);
    EXPECT_EQ(c->captionModeByte, captionMode::left);
    EXPECT_EQ(c->quantity->plainText(), u"Table");
}

// ---- Caption -----------------------------------------------------------------------------------------

TEST_F(TgridObject, CaptionModes) {
    std::unique_ptr<TosGrid> t = TosGrid::createWithTitle(u"Table", 1, 2);
    EXPECT_EQ(t->captionMode(), captionMode::above);
    EXPECT_EQ(t->captionCell(), nullptr);
    t->setCaptionMode(captionMode::none);
    EXPECT_FALSE(t->hasCaption());
    EXPECT_FALSE(t->quantity->shown);
    EXPECT_TRUE(t->quantity->textEmpty());  // it was the type caption
    EXPECT_EQ(t->outerBorder->kind, TosGridBorderStyle::kindNone);
    EXPECT_TRUE(t->isSeamless());
    EXPECT_EQ(t->captionCell(), t->cell(0, 0));
    t->setCaptionMode(captionMode::above);
    EXPECT_TRUE(t->quantity->shown);
    EXPECT_EQ(t->quantity->plainText(), u"Table");
    // Without rows a captionless table takes its caption back.
    t->setCaptionMode(captionMode::none);
    t->rows->deleteRows(0, 1);
    t->checkCaptionMode();
    EXPECT_TRUE(t->hasCaption());
}

TEST_F(TgridObject, PastedCellsTranslateTheirLids) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 1, 2);
    Tbitem* a = addItemInCell(doc, *t, 0, 0, u"a");
    Tbitem* b = addItemInCell(doc, *t, 0, 1, u"b");
    // The paste map: a was pasted as b, nothing for b.
    a->pasteCopy = b;
    t->u_pstConns1_getNewLids(*doc.lidTable);
    EXPECT_EQ(t->cell(0, 0)->lid, b->u_Lid());
    EXPECT_EQ(t->cell(0, 1)->lid, -1);
    a->pasteCopy = nullptr;
}

}  // namespace

namespace {

TEST_F(TgridObject, CellsOfADamagedDocThatWouldNestATableInItselfHoldNothing) {
    Tfocus doc;
    TosGrid* a = addTable(doc, 1, 3);
    TosGrid* b = addTable(doc, 1, 1);
    Tbitem* item = addItemInCell(doc, *a, 0, 2, u"x");
    a->cell(0, 0)->lid = a->u_Lid();  // the table in its own cell
    a->cell(0, 1)->lid = b->u_Lid();
    b->cell(0, 0)->lid = a->u_Lid();  // and each in the other's
    a->cell(0, 2)->lid = item->u_Lid();
    const std::string bytes = bytesOfDoc(doc);
    Tfocus loaded;
    readDoc(loaded, bytes);
    auto* la = dynamic_cast<TosGrid*>(loaded.lidTable->objAt(a->u_Lid()));
    auto* lb = dynamic_cast<TosGrid*>(loaded.lidTable->objAt(b->u_Lid()));
    ASSERT_TRUE(la && lb);
    EXPECT_EQ(la->cell(0, 0)->lid, -1);
    EXPECT_EQ(la->cell(0, 1)->lid, b->u_Lid());
    EXPECT_EQ(lb->cell(0, 0)->lid, -1);
    EXPECT_EQ(la->cell(0, 2)->contentObj()->cellGrid(), la);
    Tfocus twice;
    expectReadsBackSame(loaded, twice);
}

}  // namespace

namespace {

// The commands of an object in a cell (insert rows and columns, split) act on the real table.
TEST_F(TgridObject, CellContentCommandsChangeTheTable) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 2, 2);
    t->cell(1, 1)->rightKind = cellBorder::highlight;
    Tbitem* item = addItemInCell(doc, *t, 1, 1, u"x");
    TSL signal{nullptr};
    auto command = [&](int32_t id) {
        item->signal = &signal;
        signal.subKind = id;
        item->doCommonCmd();
    };
    command(485);  // a row above, styled after the item's row
    EXPECT_EQ(picture(*t->rows), "AB/CD/EF");
    EXPECT_EQ(t->cell(1, 1)->rightKind, cellBorder::highlight);
    EXPECT_EQ(item->cellRow, 2);
    command(488);  // a column right of it
    EXPECT_EQ(picture(*t->rows), "ABC/DEF/GHI");
    EXPECT_EQ(t->colLines->count(), 3);
    command(490);  // its cell into two columns
    EXPECT_EQ(t->colCount(), 4);
    EXPECT_TRUE(t->rows->isConsistent());
    EXPECT_EQ(t->cell(2, 2)->lid, item->u_Lid());  // the new column lies left of the old one
    EXPECT_EQ(item->cellCol, 2);
    EXPECT_EQ(item->cellGrid(), t);
}

TEST_F(TgridObject, SeamlessTablesOverlapByTheirSharedLine) {
    std::unique_ptr<TosGrid> t = TosGrid::createWithTitle(u"Table", 1, 1);
    TsubLayoutRecord record;
    EXPECT_FALSE(t->isSeamless());
    t->setCaptionMode(captionMode::none);
    ASSERT_TRUE(t->isSeamless());
    EXPECT_DOUBLE_EQ(t->spaceBefore(record), -100);
    EXPECT_DOUBLE_EQ(t->spaceAfter(record), -100);
    t->spaceBeforeSteps = 2;
    EXPECT_NE(t->spaceBefore(record), -100);
}

}  // namespace

namespace {

TEST_F(TgridObject, LineListsThatDoNotFitTheGridAreFittedOnReading) {
    for (int32_t extra : {-2, 3}) {
        SCOPED_TRACE(extra);
        Tfocus doc;
        TosGrid* t = addTable(doc, 3, 2);
        if (extra < 0)
            for (int i = 0; i < -extra; ++i) t->rowLines->deleteAt(t->rowLines->count() - 1);
        else
            for (int i = 0; i < extra; ++i) t->colLines->add(99999);
        Tfocus loaded;
        readDoc(loaded, bytesOfDoc(doc));
        TosGrid* lt = onlyTable(loaded);
        ASSERT_NE(lt, nullptr);
        EXPECT_EQ(lt->rowLines->count(), 3);
        EXPECT_EQ(lt->colLines->count(), 2);
        EXPECT_GE(lt->rowHeight(2), lt->minRowHeight());
        Tfocus again;
        expectReadsBackSame(loaded, again);
    }
}

}  // namespace

namespace {

// A stored table without its caption reads one, which then writes and reads back unchanged.
TEST_F(TgridObject, ATableStoredWithoutCaptionGetsOneThatRoundTrips) {
    Tfocus doc;
    TosGrid* t = addTable(doc, 1, 1);
    t->quantity.reset();
    Tfocus loaded;
    readDoc(loaded, bytesOfDoc(doc));
    ASSERT_NE(onlyTable(loaded)->quantity, nullptr);
    Tfocus again;
    expectReadsBackSame(loaded, again);
}

}  // namespace
