#include "tablesTestSupport.h"

#include <cmath>
#include <limits>

#include "trevix/model/vxCSystem.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/model/vxPaste.h"
#include "trevix/model/vxObjParts.h"

using namespace trevix;
using namespace trevix::testing;

namespace {

class TgridPaste : public TtablesTest {};

TEST_F(TgridPaste, LevelsOneStepAwayKeepTheCurrentLevel) {
    Tfocus doc;
    struct Tstep {
        int32_t asked, expected;
    };
    TpsState s(doc);
    for (const Tstep& step : {Tstep{0, 0}, Tstep{2, 2}, Tstep{1, 2}, Tstep{3, 2}, Tstep{5, 5}, Tstep{3, 5}, Tstep{2, 2}}) {
        s.setLevel(step.asked);
        EXPECT_EQ(s.level, step.expected) << "asked " << step.asked;
        EXPECT_EQ(s.currentParent(), nullptr);  // the top-level list at every level
    }

    // A cell's state: every new level goes into the cell's holder.
    T2obj* holder = doc.newHolderItem();
    ASSERT_NE(holder, nullptr);
    TpsState cell(doc);
    cell.outer = &s;
    cell.container = holder;
    cell.resetLevels();
    cell.setLevel(-5);
    cell.setLevel(0);
    EXPECT_EQ(cell.level, 0);
    EXPECT_EQ(cell.currentParent(), holder);
}

// Feeds a reader's events to the doc, as the paste driver does.
struct TeventFeed {
    Tfocus& doc;
    std::unique_ptr<TpsState> head;
    TpsState* state;
    explicit TeventFeed(Tfocus& d) : doc(d), head(std::make_unique<TpsState>(d)), state(head.get()) {}
    void send(TimportEvent e) { doc.onImportEvent(state, e); }
    void code(int32_t c) {
        TimportEvent e;
        e.code = c;
        send(e);
    }
    void paragraph(const std::u16string& text, int32_t level = 0) {
        TimportEvent e;
        e.code = TimportEvent::textRun;
        e.level = level;
        e.text = text;
        send(e);
        code(TimportEvent::paragraphEnd);
    }
    void cell(int32_t row, int32_t col, int32_t rowSpan = 1, int32_t colSpan = 1, bool fill = false) {
        TimportEvent e;
        e.code = TimportEvent::cell;
        e.row = row;
        e.col = col;
        e.rowSpan = rowSpan;
        e.colSpan = colSpan;
        e.hasFill = fill;
        e.fill = 0xFF00FF00;
        send(e);
    }
    void cellEnd(int32_t row, int32_t col) {
        TimportEvent e;
        e.code = TimportEvent::cellEnd;
        e.row = row;
        e.col = col;
        send(e);
    }
};

std::u16string textOf(T2obj* o) { return o && o->quantity ? o->quantity->plainText() : u"<none>"; }

TEST_F(TgridPaste, ReadTableBecomesATableWithItsCells) {
    Tfocus doc;
    TeventFeed feed(doc);
    feed.code(TimportEvent::beginDoc);
    feed.code(TimportEvent::bodyStart);
    feed.paragraph(u" Before ");
    TimportEvent table;
    table.code = TimportEvent::table;
    table.rows = 2;
    table.cols = 2;
    table.colWidths = {3000, 4500};
    feed.send(table);
    feed.cell(0, 0, 1, 2, true);  // the first row is one cell
    feed.paragraph(u"Head");
    feed.cellEnd(0, 0);
    feed.cell(1, 0);
    feed.paragraph(u"One");
    feed.paragraph(u"Two", 1);
    feed.cellEnd(1, 0);
    feed.cell(1, 1);  // nothing in it
    feed.cellEnd(1, 1);
    feed.code(TimportEvent::tableEnd);
    feed.paragraph(u"After");
    feed.code(TimportEvent::endDoc);
    ASSERT_EQ(feed.state, feed.head.get());

    const std::vector<T2obj*> made = feed.head->takeObjects();
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(textOf(made[0]), u"Before");
    EXPECT_EQ(textOf(made[2]), u"After");
    auto* t = dynamic_cast<TosGrid*>(made[1]);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(textOf(t), u"Table");
    EXPECT_EQ(picture(*t->rows), "AA/BC");
    EXPECT_NEAR(t->colWidth(0), 3000, 1);
    EXPECT_NEAR(t->colWidth(1), 4500, 1);
    EXPECT_TRUE(t->cell(0, 0)->fill()->isSolidColor(0xFF00FF00));

    // One paragraph: the text item itself; two: their holder; none: nothing.
    EXPECT_EQ(textOf(t->cellObj(0, 0)), u"Head");
    auto* holder = dynamic_cast<TosTree*>(t->cellObj(1, 0));
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->subCount(), 2);
    EXPECT_EQ(textOf(holder->sub(0)), u"One");
    EXPECT_EQ(textOf(holder->sub(1)), u"Two");
    EXPECT_EQ(t->cellObj(1, 1), nullptr);
    // The empty cell's holder is gone from the doc; nothing else was lost.
    EXPECT_EQ(doc.objectCount(), 7);  // three top-level objects, "Head", the holder and its two items
}

TEST_F(TgridPaste, UnfitTableEventsAreIgnored) {
    Tfocus doc;
    TeventFeed feed(doc);
    feed.code(TimportEvent::bodyStart);
    feed.cellEnd(0, 0);  // an end of cell outside any table
    for (auto [rows, cols] : {std::pair{0, 2}, std::pair{2, -1}, std::pair{100000, 100000}}) {
        TimportEvent table;
        table.code = TimportEvent::table;
        table.rows = rows;
        table.cols = cols;
        feed.send(table);
    }
    feed.paragraph(u"Text");
    ASSERT_EQ(feed.state, feed.head.get());
    const std::vector<T2obj*> made = feed.head->takeObjects();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(textOf(made[0]), u"Text");

    // Cells the reader places outside the grid or names twice change nothing.
    TimportEvent table;
    table.code = TimportEvent::table;
    table.rows = 1;
    table.cols = 1;
    table.colWidths = {std::numeric_limits<double>::infinity()};
    feed.send(table);
    feed.cell(3, 7, 2, 2);
    feed.paragraph(u"Lost?");
    feed.cellEnd(3, 7);
    feed.cell(0, 0, 5, 5);
    feed.paragraph(u"Kept");
    feed.cellEnd(0, 0);
    feed.code(TimportEvent::tableEnd);
    const std::vector<T2obj*> more = feed.head->takeObjects();
    ASSERT_EQ(more.size(), 1u);
    auto* t = dynamic_cast<TosGrid*>(more[0]);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(picture(*t->rows), "A");
    EXPECT_TRUE(std::isfinite(t->colWidth(0)));
    EXPECT_EQ(textOf(t->cellObj(0, 0)), u"Kept");
}

}  // namespace
