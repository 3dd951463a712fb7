// The "Chart elements" dialog on charts made in the test: the plot kinds it offers and makes, the
// sub-plots grid's pages, the chart-wide tabs and the data lists.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStyleOption>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>

#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/charts/vxAxisTransform.h"
#include "trevix/charts/vxChAxis.h"
#include "trevix/charts/vxChElement.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxChartsInit.h"
#include "trevix/charts/vxDataSrc.h"
#include "trevix/charts/vxFuncPlots.h"
#include "trevix/charts/vxLineBarPlots.h"
#include "trevix/charts/vxPiePlot.h"
#include "trevix/charts/vxPlotList.h"
#include "trevix/charts/vxSubPlot.h"
#include "trevix/charts/vxTickSteps.h"
#include "trevix/dialogs/ui/vxGrid.h"
#include "trevix/foundation/vxBaseList.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/foundation/vxWaList.h"
#include "trevix/plotdata/vxCsvReader.h"
#include "trevix/plotdata/vxGdmData.h"
#include "trevix/plots/plotsTestFolder.h"
#include "trevix/plots/ui/vxChPropDlgs.h"
#include "trevix/plots/ui/vxPlotSrcDlg.h"
#include "trevix/plots/vxChart3.h"
#include "trevix/views/controls/ui/vxHelpBtnUser.h"
#include "trevix/plots/ui/vxPlotTabs.h"
#include "trevix/plots/ui/vxPlotsGdm.h"
#include "trevix/plots/ui/vxSubPlotsGdm.h"
#include "trevix/uikit/ui/vxHelpDlg.h"
#include "trevix/uikit/ui/vxPageControl.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {
namespace {

TUnicodeCharArray u(const std::string& s) { return utf8ToUnicodeChars(s); }
std::string s8(const TUnicodeCharArray& a) { return unicodeCharsToUtf8(a); }

std::string name(TbasicDataPlot* p) { return s8(dynamic_cast<TcustomDataPlot*>(p)->name); }

// The captions and commands of a menu's items below item (separators left out).
std::vector<std::pair<std::string, int32_t>> entries(TvxMenuItem* item) {
    std::vector<std::pair<std::string, int32_t>> r;
    for (int32_t i = 0; item && i < item->count(); ++i)
        if (!item->item(i)->isSeparator()) r.emplace_back(item->item(i)->caption, item->item(i)->tag);
    return r;
}

// A 2D chart with one list (x 1 .. 3, one y column) and a data line on it.
struct TlineChart {
    TlineChart() {
        installCharts();
        list = chart.addListSource();
        for (int x = 1; x <= 3; ++x) list->addPoint(0, x, x * x);
        list->changed();
        line = new TLinePlot(&chart, -1);
        line->setSource(list);
        line->setName(u("plotname 1"));
    }
    TvxChart chart;
    TListDataSrc* list = nullptr;
    TLinePlot* line = nullptr;
};

// The grid column of the first column of a kind.
int32_t colIndex(const Tgdm& m, uint8_t kind) {
    for (int32_t i = 0; i < m.columnCount(); ++i)
        if (m.colAt(i) == m.firstColOfKind(kind)) return i;
    return -1;
}

TEST(PlotKinds, TheTableAndTheKindsAChartOffers) {
    struct Tcase {
        int32_t kind;
        const char* caption;
        int32_t classId, command;
        std::vector<int32_t> help;
    };
    for (const Tcase& c : {Tcase{0, "Value bars", 0x7FFFFFF8, 301, {184}}, Tcase{2, "Data line", 0x7FFFFFF7, 303, {186}},
                           Tcase{4, "Param-list curve", 0x7FFFFFF2, 305, {188, 192, 193}},
                           Tcase{9, "theta = f(t); r = g(t)", 0x7FFFFFF1, 310, {200}},
                           Tcase{17, "Surface: cylindrical(u,v)", 0x7FFFFFE8, 318, {223, 230, 232}}}) {
        const TplotKindInfo* k = plotKindInfo(c.kind);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(std::string(k->caption), c.caption);
        EXPECT_EQ(k->classId, c.classId);
        EXPECT_EQ(k->insertCommand, c.command);
        EXPECT_EQ(k->helpIds, c.help);
    }
    EXPECT_EQ(plotKindInfo(18), nullptr);
    EXPECT_EQ(plotKindCaption(-1), "");

    TlineChart c;
    TplotSrcDlg dlg;
    dlg.setChart(c.chart);
    EXPECT_EQ(plotKindsOfChart(c.chart), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(dlg.plotTypeCBox->count(), 10);
    EXPECT_EQ(dlg.plotTypeCBox->currentText(), "Data line");
    dlg.plotsPop->build(true, 0);
    const auto inserts = entries(dlg.plotsPop->menu()->item(0));
    ASSERT_EQ(inserts.size(), 10u);
    for (int32_t k = 0; k < 10; ++k) EXPECT_EQ(inserts[size_t(k)], std::make_pair(plotKindCaption(k), 301 + k));

    installPlots3D();
    TvxChart chart3D;
    createPlotOfKind(chart3D, 13, -1);
    EXPECT_EQ(plotKindsOfChart(chart3D), (std::vector<int32_t>{10, 11, 12, 13, 14, 15, 16, 17}));
    TplotSrcDlg dlg3D;
    dlg3D.setChart(chart3D);
    EXPECT_EQ(dlg3D.plotTypeCBox->count(), 8);
    EXPECT_FALSE(dlg3D.book->isTabVisible(dlg3D.book->indexOf(dlg3D.dataTS)));
    // Laid out, the box shows every kind's caption whole ("Surface: x(u,v), y(u,v), z(u,v)").
    dlg3D.show();
    QApplication::processEvents();
    QComboBox& box = *dlg3D.plotTypeCBox;
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.frame = true;
    option.subControls = QStyle::SC_All;
    const QRect field = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
    for (int i = 0; i < box.count(); ++i)
        EXPECT_LE(box.fontMetrics().horizontalAdvance(box.itemText(i)), field.width()) << box.itemText(i).toStdString();
}

// A kind's help chosen from the "+" menu while the dialog runs modally opens a help window of its
// own: not tied to the button (the dialog's refresh leaves it as it is), held by the modal dialog
// and open to input.
TEST(PlotKinds, TheHelpOfAKindChosenFromThePlusMenuStandsOnItsOwn) {
    installHelpBtnHook();
    TlineChart c;
    TplotSrcDlg dlg;
    dlg.setChart(c.chart);
    struct TblockedWatch : QObject {
        QWidget* window = nullptr;
        bool blocked = false;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::WindowBlocked && o == window) blocked = true;
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    QString title;
    bool anchored = true, parented = true;
    QTimer::singleShot(0, [&] {
        dlg.plotTypesPop->build();
        dlg.plotTypesPop->runCommand(7);
        if (TvxHelpDlg* w = helpWindow()) {
            watch.window = w;
            title = w->windowTitle();
            anchored = w->helpButton != nullptr;
            parented = w->parentWidget() != nullptr;
            QApplication::processEvents();
            dlg.showPlotKindHelp(dlg.plotTypesHelpBtn, 13);
            refreshHelpWindow(&dlg);
            title += " / " + w->windowTitle();
        }
        dlg.close();
    });
    dlg.showModal();
    qApp->removeEventFilter(&watch);
    EXPECT_EQ(title, "?   x = f(t); y = g(t) / ?   x = f(t); y = g(t)");
    EXPECT_FALSE(anchored);
    EXPECT_TRUE(parented);
    EXPECT_FALSE(watch.blocked);
    closeHelpWindow(nullptr);
}

TEST(PlotKinds, DefaultPlotsNamesInsertingAndDeleting) {
    installCharts();
    {
        // A chart without plots gets a data line when the selected plot is asked for.
        TvxChart empty;
        TbasicDataPlot* p = ensureSomePlot(empty, false);
        auto* line = dynamic_cast<TLinePlot*>(p);
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->hasLine());
        EXPECT_EQ(plotKindOf(line), 2);
        installPlots3D();
        TvxChart empty3D;
        EXPECT_EQ(ensureSomePlot(empty3D, true)->classid(), 0x7FFFFFEE);
    }
    TlineChart c;
    new TbarsPlot(&c.chart, -1);
    dynamic_cast<TcustomDataPlot*>(c.chart.plots->item(1))->setName(u("plotname 3"));
    new TLinePlot(&c.chart, -1);
    dynamic_cast<TcustomDataPlot*>(c.chart.plots->item(2))->setName(u("x"));
    EXPECT_EQ(s8(uniquePlotName(c.chart)), "plotname 2");

    TplotSrcDlg dlg;
    dlg.setChart(c.chart);
    // Below the last row only the insert submenu, whose items append.
    dlg.plotsPop->build(false, -1);
    ASSERT_EQ(dlg.plotsPop->menu()->count(), 1);
    EXPECT_EQ(dlg.plotsPop->menu()->item(0)->caption, "Insert new plot");
    EXPECT_EQ(dlg.plotsPop->menu()->item(0)->item(0)->data, -1);
    dlg.plotsPop->runCommand(307, -1);
    ASSERT_EQ(c.chart.plots->count(), 4);
    TbasicDataPlot* added = c.chart.plots->item(3);
    EXPECT_NE(dynamic_cast<TyixPlot*>(added), nullptr);
    EXPECT_EQ(name(added), "plotname 2");
    EXPECT_EQ(dlg.selectedPlot(), added);
    // Inserted on a row: before that plot.
    dlg.plotsPop->runCommand(302, 1);
    EXPECT_EQ(plotKindOf(c.chart.plots->item(1)), 1);
    EXPECT_EQ(name(c.chart.plots->item(1)), "plotname 4");
    auto* points = dynamic_cast<TLinePlot*>(c.chart.plots->item(1));
    EXPECT_EQ(points->getPointSymbolIndex(0), 1);
    EXPECT_EQ(points->getPointSymbolFillColor(0), 0xFFFF0000u);

    // Down to one plot; that one stays.
    while (c.chart.plots->count() > 1) {
        dlg.selectPlotRow(0);
        dlg.plotsPop->runCommand(320);
    }
    dlg.plotsPop->build(true, 0);
    TvxMenuItem* del = dlg.plotsPop->menu()->item(dlg.plotsPop->menu()->count() - 1);
    EXPECT_EQ(del->caption, "Delete plot");
    EXPECT_FALSE(del->enabled);
    dlg.plotsPop->runCommand(320);
    int32_t at = 0, count = 1;
    EXPECT_FALSE(dlg.plotsModel->deleteRows(at, count));
    EXPECT_EQ(c.chart.plots->count(), 1);
}

TEST(PlotKinds, AKindChangeKeepsPlaceAndNameAndSetsFormulaBounds) {
    TlineChart c;
    TbasicDataPlot* first = insertPlotOfKind(c.chart, 1, 0);
    ASSERT_EQ(name(first), "plotname 2");
    TplotSrcDlg dlg;
    dlg.setChart(c.chart);
    dlg.selectPlotRow(0);
    dlg.onPlotSelected();
    ASSERT_EQ(dlg.plotTypeCBox->currentIndex(), 1);
    dlg.changePlotKind(1);  // the kind it has: nothing
    EXPECT_EQ(c.chart.plots->item(0), first);

    dlg.changePlotKind(2);
    TbasicDataPlot* line = c.chart.plots->item(0);
    EXPECT_NE(line, first);
    EXPECT_EQ(plotKindOf(line), 2);
    EXPECT_EQ(name(line), "plotname 2");
    EXPECT_EQ(c.chart.plots->count(), 2);

    dlg.changePlotKind(6);
    auto* yix = dynamic_cast<TyixPlot*>(c.chart.plots->item(0));
    ASSERT_NE(yix, nullptr);
    EXPECT_FALSE(yix->extent->hasXMin());
    ASSERT_TRUE(yix->extent->hasYMin() && yix->extent->hasYMax());
    EXPECT_DOUBLE_EQ(yix->extent->yMin(), -1.1);
    EXPECT_DOUBLE_EQ(yix->extent->yMax(), 1.1);
    dlg.changePlotKind(7);
    auto* xyit = dynamic_cast<TxyitPlot*>(c.chart.plots->item(0));
    ASSERT_NE(xyit, nullptr);
    EXPECT_DOUBLE_EQ(xyit->extent->xMin(), -1.5);
    EXPECT_DOUBLE_EQ(xyit->extent->yMax(), 1.5);
}

// Value bars draw the data list's colours, not their sub-plot's grey fill; a y = f(x) made from
// them has no fill, as a new one has. A fill the user gave a line goes over with it.
TEST(PlotKinds, ACurveMadeFromBarsTakesNoFillTheBarsDidNotShow) {
    TlineChart c;
    c.line->subPlotAt(0)->fill()->setColor(0xFF00C000);
    insertPlotOfKind(c.chart, 0, 0);
    TplotSrcDlg dlg;
    dlg.setChart(c.chart);
    struct Tcase {
        int32_t row;
        bool filled;
    };
    for (const Tcase& t : {Tcase{0, false}, Tcase{1, true}}) {
        dlg.selectPlotRow(t.row);
        dlg.onPlotSelected();
        dlg.changePlotKind(6);
        auto* yix = dynamic_cast<TyixPlot*>(c.chart.plots->item(t.row));
        ASSERT_NE(yix, nullptr) << t.row;
        EXPECT_EQ(yix->subPlotAt(0)->fill()->isVisible(), t.filled) << t.row;
    }
}

TEST(PlotPages, FormulaRangesSourceColumnsAndBarGaps) {
    TlineChart c;
    TplotSrcDlg dlg;
    dlg.setChart(c.chart);
    // A single y column offers only "y".
    EXPECT_EQ(dlg.plotSrcColCBox->count(), 1);
    EXPECT_EQ(dlg.plotSrcColCBox->currentText(), "y");
    EXPECT_TRUE(dlg.plotScriptGrpBox->isHidden());

    dlg.insertPlot(6, -1);
    auto* f = dynamic_cast<TyixPlot*>(dlg.selectedPlot());
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(dlg.plotScriptGrpBox->isHidden());
    EXPECT_FALSE(dlg.domGapsBtn->isHidden());
    EXPECT_TRUE(dlg.plotInMax1Ed->isHidden());
    EXPECT_EQ(dlg.plotInMax0Ed->text(), "1");
    // Typed lines become the formula when the editor is left; an emptied max opens the range.
    dlg.plotScriptEd->setPlainText("y = x*x");
    dlg.plotScriptEd->document()->setModified(true);
    dlg.commitEdits();
    ASSERT_EQ(f->formulaLines.size(), 1u);
    EXPECT_EQ(s8(f->formulaLines[0]), "y = x*x");
    dlg.plotInMax0Ed->clear();
    emit dlg.plotInMax0Ed->editingFinished();
    EXPECT_EQ(f->domainHigh(0), std::numeric_limits<double>::infinity());

    // Two sub-plots of a bar plot: comparative offers overlaps, stacked the widths.
    Tgdm& m = *c.list->gdm();
    dlg.srcGrid->setCurrentIndex(dlg.srcGrid->model()->index(2, colIndex(m, gdkY)));
    dlg.srcGridPop->runCommand(201);
    dlg.insertPlot(0, -1);
    auto* bars = dynamic_cast<TbarsPlot*>(dlg.selectedPlot());
    ASSERT_NE(bars, nullptr);
    bars->setSource(c.list);
    dlg.loadPlotPages(nullptr);
    ASSERT_EQ(dlg.plotSrcColCBox->count(), 3);
    EXPECT_EQ(dlg.plotSrcColCBox->itemText(0), "Multi-y");
    dlg.plotSrcColCBox->setCurrentIndex(0);
    emit dlg.plotSrcColCBox->activated(0);
    EXPECT_EQ(bars->singleColumn, -1);
    ASSERT_EQ(bars->subPlotCount(), 2);
    bars->assembly = 1;
    dlg.loadOgraphs();
    EXPECT_EQ(dlg.barGapCBox->itemText(0), "Barwidth: even");
    dlg.spStackModeCBox->setCurrentIndex(0);
    emit dlg.spStackModeCBox->activated(0);
    EXPECT_EQ(bars->assembly, 0);
    EXPECT_EQ(dlg.barGapCBox->itemText(0), "Bar-overlap: 0");
}

TEST(SubPlotsGrid, PagesColumnsNamesAndSpans) {
    TlineChart c;
    auto* bars = new TbarsPlot(&c.chart, -1);
    bars->setSource(c.list);
    TsubPlotsGdm m;
    TUnicodeCharArray t;

    // A surface has no pen type and width: its pen page starts with the colour.
    installPlots3D();
    TvxChart chart3D;
    auto* surface = dynamic_cast<TcustomDataPlot*>(createPlotOfKind(chart3D, 13, -1));
    ASSERT_NE(surface, nullptr);
    m.setPlotPage(surface, spPagePen);
    EXPECT_EQ(m.columnId(1), 6);
    m.getText(0, 1, t);
    EXPECT_EQ(s8(t), "Pen.color");

    m.setPlotPage(bars, spPagePen);
    EXPECT_EQ(subPlotColumnIds(*c.line, spPagePen).front(), 4);
    m.setPlotPage(c.line, spPageLabels);
    EXPECT_EQ(subPlotColumnIds(*c.line, spPageLabels), (std::vector<int32_t>{23, 24, 25, 27, 26}));
    EXPECT_EQ(m.cellKind(1, 1), gdmButton);
    EXPECT_EQ(m.cellKind(1, 2), gdmList);

    // A page the plot has no columns for still shows one (empty) column.
    m.setPlotPage(c.line, spPageFit);
    EXPECT_EQ(m.dataColCount(), 1);
    EXPECT_EQ(m.columnId(1), 0);

    // The default name typed into "Customname" clears the custom name.
    int changes = 0;
    m.onChange = [&] { ++changes; };
    m.setPlotPage(c.line, spPageEnabled);
    m.getText(1, 2, t);
    const TUnicodeCharArray defaultName = t;
    m.setText(1, 2, u("squares"));
    EXPECT_EQ(s8(c.line->subPlotAt(0)->name), "squares");
    m.setText(1, 2, defaultName);
    EXPECT_TRUE(c.line->subPlotAt(0)->name.empty());
    m.getText(1, 2, t);
    EXPECT_EQ(t, defaultName);
    EXPECT_EQ(changes, 2);

    // The pie's slice header covers both slice columns.
    auto* pie = new TpiePlot(&c.chart, -1);
    pie->setSource(c.list);
    m.setPlotPage(pie, spPageSlices);
    ASSERT_EQ(m.columnId(1), 18);
    EXPECT_EQ(m.colSpan(0, 1), 2);
    EXPECT_EQ(m.colSpan(0, 2), 0);
    EXPECT_EQ(m.colSpan(1, 1), 1);
    EXPECT_EQ(subPlotPageCaption(pie, spPageLabels), "Slice labels");
}

// The "Edit" cells of the point-label and range-symbol pages open their dialogs on the clicked
// sub-plot's settings in place of the chart dialog.
TEST(SubPlotsGrid, EditButtonsOpenTheLabelAndRangeSymbolDialogs) {
    TlineChart c;
    c.line->setRangeSymbolIndex(0, 1);
    TplotSrcDlg dlg;
    dlg.setChart(c.chart);
    TsubPlotsGdm m;
    struct Tcase {
        int32_t page, id;
        QString title;
    };
    for (const Tcase& k : {Tcase{spPageLabels, 23, "/ Point Labels"}, Tcase{spPageLabels, 27, "/ Point Labels"},
                          Tcase{spPageRangeSymbols, 29, "/ Range Symbols"}}) {
        m.setPlotPage(c.line, k.page);
        int32_t col = 1;
        while (col < m.colCount() && m.columnId(col) != k.id) ++col;
        TgdmButtonAction action;
        m.getButtonAction(1, col, action);
        ASSERT_NE(action.target, nullptr) << k.id;
        QString shown;
        QTimer::singleShot(0, [&] {
            if (auto* child = dynamic_cast<TchPropDlg*>(QApplication::activeModalWidget())) {
                shown = child->windowTitle();
                child->accept();
            }
        });
        dlg.openEditTarget(action.code, action.target);
        EXPECT_TRUE(shown.endsWith(k.title)) << k.id << " " << shown.toStdString();
    }
}

// What each kind answers about its styles decides the pen page's columns, the pen widths it
// offers and which colours may be switched off.
TEST(SubPlotsGrid, StyleQuestionsOfTheKinds) {
    TlineChart c;
    installPlots3D();
    TvxChart chart3D;
    auto* curve = dynamic_cast<TcustomDataPlot*>(createPlotOfKind(chart3D, 10, -1));
    auto* surface = dynamic_cast<TcustomDataPlot*>(createPlotOfKind(chart3D, 13, -1));
    auto* bars = new TbarsPlot(&c.chart, -1);
    ASSERT_TRUE(curve && surface);
    struct Tcase {
        TcustomDataPlot* plot;
        std::vector<int32_t> penColumns;
        std::vector<std::string> widths;
        // no colour allowed for the pen, the second-side pen, the fill, the second-side fill
        bool noPen, noSide2Pen, noFill, noSide2Fill;
    };
    const std::vector<std::string> lineWidths{"0", "1", "2", "3", "4", "5"};
    for (const Tcase& k : {Tcase{c.line, {4, 5, 6}, lineWidths, true, true, true, true},
                           Tcase{bars, {4, 5, 6}, lineWidths, true, true, true, true},
                           Tcase{curve, {5, 6}, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, false, true, true, true},
                           Tcase{surface, {6, 9, 10, 11}, {}, false, false, false, false}}) {
        const std::string kind = s8(k.plot->getDisplayName());
        std::vector<int32_t> pen = subPlotColumnIds(*k.plot, spPagePen);
        pen.erase(std::remove(pen.begin(), pen.end(), 8), pen.end());  // edge lighting, where the kind has it
        EXPECT_EQ(pen, k.penColumns) << kind;

        TsubPlotsGdm m;
        auto column = [&](int32_t page, int32_t id) {
            m.setPlotPage(k.plot, page);
            for (int32_t col = 1; col < m.colCount(); ++col)
                if (m.columnId(col) == id) return col;
            return -1;
        };
        auto allowsNone = [&](int32_t page, int32_t id) {
            TgdmColorSetup setup;
            const int32_t col = column(page, id);
            if (col < 0) return true;  // a column the kind does not show
            m.prepareColorEditor(1, col, setup);
            return setup.allowNoColor;
        };
        EXPECT_EQ(allowsNone(spPagePen, 6), k.noPen) << kind;
        EXPECT_EQ(allowsNone(spPagePen, 9), k.noSide2Pen) << kind;
        EXPECT_EQ(allowsNone(spPageFill, 15), k.noFill) << kind;
        EXPECT_EQ(allowsNone(spPageFill, 17), k.noSide2Fill) << kind;

        std::vector<std::u16string> items;
        if (const int32_t col = column(spPagePen, 5); col > 0) m.fillPickList(1, col, items);
        std::vector<std::string> widths;
        for (const std::u16string& w : items) widths.push_back(s8(TUnicodeCharArray(w.begin(), w.end())));
        EXPECT_EQ(widths, k.widths) << kind;
    }
    // The curve's first look (1 mm) is its seventh width, listed as "7"; the swap of surface
    // colours is offered for the surface only.
    TsubPlotsGdm m;
    m.setPlotPage(curve, spPagePen);
    TUnicodeCharArray t;
    m.getText(1, 1, t);
    EXPECT_EQ(s8(t), "7");
    EXPECT_TRUE(surface->hasSecondSide());
    EXPECT_FALSE(curve->hasSecondSide());
}

TEST(SubPlotsGrid, PenPatternsAndSymbolsAreDrawn) {
    std::vector<uint32_t> px;
    // Pattern 2 over a 12 high cell: a = 4, dashes [2, 6], [10, 14], [18, 22] on row 6.
    drawPenPattern(px, 40, 12, 2, false);
    auto at = [&](int x, int y) { return px[size_t(y * 40 + x)] & 0xFFFFFF; };
    EXPECT_EQ(at(4, 6), 0x000000u);
    EXPECT_EQ(at(8, 6), 0xFFFFFFu);
    EXPECT_EQ(at(12, 6), 0x000000u);
    EXPECT_EQ(at(12, 3), 0xFFFFFFu);
    drawPenPattern(px, 40, 12, 1, true);
    EXPECT_EQ(at(10, 6), 0xFFFFFFu);  // white on navy when selected
    EXPECT_EQ(at(10, 3), 0x000080u);
    drawSymbolPicture(px, 20, 20, 6, false);
    EXPECT_EQ(at(10, 5), 0x000000u);  // the plus sign's vertical stroke
}

// The grid's drop-down editor of a pen-type cell shows the patterns the model draws, "None" for
// the first entry; lists the model does not draw (pen widths) keep their texts.
TEST(SubPlotsGrid, TheDropDownListsShowThePictures) {
    TlineChart c;
    TsubPlotsGdm m;
    m.setPlotPage(c.line, spPagePen);
    ASSERT_EQ(m.columnId(1), 4);
    TvxGrid grid;
    grid.resize(400, 200);
    grid.setModel(&m);
    const QModelIndex cell = grid.model()->index(1, 1);
    grid.setCurrentIndex(cell);
    grid.edit(cell);
    auto* list = qobject_cast<QComboBox*>(grid.indexWidget(cell));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 6);

    auto entry = [&](int item, bool selected) {
        QImage img(60, 18, QImage::Format_ARGB32);
        img.fill(Qt::red);
        QPainter p(&img);
        QStyleOptionViewItem option;
        option.initFrom(list->view());
        option.rect = img.rect();
        if (selected) option.state |= QStyle::State_Selected;
        list->itemDelegate()->paint(&p, option, list->model()->index(item, 0));
        return img;
    };
    // Pattern 2 over 18 pixels: a = 6, dashes [2, 8], [14, 20], [26, 32] on row 9.
    const QImage dashes = entry(2, false);
    EXPECT_EQ(dashes.pixel(5, 9) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(dashes.pixel(11, 9) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(dashes.pixel(17, 9) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(entry(2, true).pixel(11, 9) & 0xFFFFFF, 0x000080u);
    // "None": dark glyph ink in the left part of a white entry.
    const QImage none = entry(0, false);
    int ink = 0;
    for (int y = 0; y < none.height(); ++y)
        for (int x = 0; x < 40; ++x) ink += qGray(none.pixel(x, y)) < 128;
    EXPECT_GT(ink, 10);
    EXPECT_EQ(none.pixel(55, 2) & 0xFFFFFF, 0xFFFFFFu);

    std::vector<uint32_t> px;
    EXPECT_TRUE(m.drawPickItem(1, 1, 5, 60, 18, false, px));
    EXPECT_FALSE(m.drawPickItem(1, 1, 6, 60, 18, false, px));
    EXPECT_FALSE(m.drawPickItem(1, 2, 1, 60, 18, false, px));  // "Pen.width"
}

TEST(ChartTabs, MarginsZoomScalesTransformsAndAFailingRun) {
    TlineChart c;
    setMarginMm(c.chart, 1, 12);
    EXPECT_DOUBLE_EQ(c.chart.margins->margin(1), 1800.0);
    EXPECT_EQ(marginMm(c.chart, 1), 12);

    struct Tzoom {
        double l, r, b, t;
        Tch2Range want;
    };
    for (const Tzoom& z : {Tzoom{0.8, 0.2, 0.1, 0.9, {0, 0.1, 1, 0.9}}, Tzoom{-0.5, 0.5, 0.4, 0.4, {0, 0, 0.5, 1}},
                           Tzoom{0.25, 2, 0, 1, {0.25, 0, 1, 1}}})
        EXPECT_EQ(zoomRectOfFractions(z.l, z.r, z.b, z.t), z.want);

    TplotSrcDlg dlg;
    dlg.setChart(c.chart);
    dlg.TMEdit->setValue(12);
    EXPECT_DOUBLE_EQ(c.chart.margins->margin(1), 1800.0);

    // Zoom fields typed as a person does: a region inside the range zooms, a reversed one
    // (fractions 0.8 and 0.2) gives the full range back.
    const double lo = dlg.zmLMinEd->text().toDouble(), hi = dlg.zmRMaxEd->text().toDouble();
    ASSERT_LT(lo, hi);
    auto typeZoom = [&](double left, double right) {
        dlg.zmLEd->setText(QString::number(lo + left * (hi - lo)));
        dlg.zmREd->setText(QString::number(lo + right * (hi - lo)));
        emit dlg.zmREd->editingFinished();
    };
    typeZoom(0.2, 0.8);
    EXPECT_TRUE(c.chart.userRangeSet);
    typeZoom(0.8, 0.2);
    EXPECT_FALSE(c.chart.userRangeSet);
    EXPECT_EQ(dlg.zmLEd->text(), dlg.zmLMinEd->text());

    // Canvas scales: a value outside the presets becomes the custom entry.
    TchAxis* axis = c.chart.leftAxis();
    ASSERT_NE(axis, nullptr);
    TaxisScaleOptions opts;
    opts.setAxis(axis);
    EXPECT_EQ(opts.caption(0), "Canvas Scale: 1");
    EXPECT_EQ(opts.caption(5), "Canvas Scale: 0.5");
    EXPECT_EQ(opts.caption(6), "Other");
    EXPECT_EQ(opts.currentIndex(), 0);
    setAxisCanvasScale(*axis, 2.5);
    setAxisCanvasScale(*axis, 0);  // ignored
    TaxisScaleOptions next;
    next.setAxis(axis);
    EXPECT_EQ(next.caption(5), "Canvas Scale: 2.5");
    EXPECT_EQ(next.currentIndex(), 5);

    // A logarithm chosen twice keeps the densities chosen after the first.
    TchAxis* bottom = c.chart.bottomAxis();
    ASSERT_TRUE(applyAxisTransformItem(*bottom, 1));
    EXPECT_EQ(axisTransformKind(*bottom), 4);
    bottom->stepCfg().setMajorPreset(2, 3);
    const int32_t chosen = bottom->stepCfg().presetIndex;
    EXPECT_FALSE(applyAxisTransformItem(*bottom, 1));
    EXPECT_EQ(bottom->stepCfg().presetIndex, chosen);
    EXPECT_TRUE(applyAxisTransformItem(*bottom, 2));
    EXPECT_EQ(axisTransformKind(*bottom), 2);

    // A handler that fails in the refresh still restores the cursor and the run flags.
    struct TfailingPlot : TyixPlot {
        using TyixPlot::TyixPlot;
        void freeCaches() override { throw std::runtime_error("refresh failed"); }
    };
    auto* failing = new TfailingPlot(&c.chart, -1);
    dlg.selectPlotRow(c.chart.plots->indexOf(failing));
    ASSERT_EQ(dlg.selectedFuncPlot(), failing);
    EXPECT_THROW(dlg.runSelectedFormulaPlot(), std::runtime_error);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(failing->dialogRunFlag);
    EXPECT_FALSE(failing->running);
    c.chart.deletePlot(failing);
}

TEST(ChartTabs, LegendPlacesAndAxisChoices) {
    TlineChart c;
    TchLegend& l = *c.chart.legend;
    for (int32_t item = 0; item <= 6; ++item) {
        applyLegendPlacement(l, item);
        EXPECT_EQ(legendPlacementItem(l), item);
    }
    EXPECT_EQ(legendLaneCaption(1, false), "1 column");
    EXPECT_EQ(legendLaneCaption(3, true), "3 rows");

    TchAxis* bottom = c.chart.bottomAxis();
    ASSERT_NE(bottom, nullptr);
    bottom->visible = true;
    EXPECT_EQ(axisChoiceCaption(c.chart, 1, 1), "  *  Horizontal axis: bottom");
    const int32_t axes = c.chart.axes->count();
    EXPECT_EQ(findAxisChoice(c.chart, 2, 2, false), nullptr);
    TchAxis* atZero = findAxisChoice(c.chart, 2, 2, true);
    ASSERT_NE(atZero, nullptr);
    EXPECT_FALSE(atZero->visible);
    EXPECT_EQ(c.chart.axes->count(), axes + 1);
    EXPECT_EQ(findAxisChoice(c.chart, 2, 2, false), atZero);
    EXPECT_EQ(axisChoiceCaption(c.chart, 2, 2), "     Vertical axis: at zero");
}

// Marks switched on again show in the axis's colour, also when "no colour" had been chosen for
// the axis; so do minor ticks.
TEST(ChartTabs, MarksSwitchedOnTakeTheAxisColour) {
    TlineChart c;
    TplotSrcDlg dlg;
    dlg.setChart(c.chart);
    TchAxis* bottom = c.chart.bottomAxis();
    ASSERT_NE(bottom, nullptr);
    ASSERT_EQ(dlg.axisOfTab(dlg.ha), bottom);
    bottom->linePen->setColor(0xFF336699);
    auto choose = [](TvxComboBox* box, int i) {
        box->setCurrentIndex(i);
        emit box->activated(i);
    };
    for (int item : {1, 2, 3}) {
        bottom->tickColor = 0;  // what "no colour" on the axis's colour button leaves
        choose(dlg.ha.MajorGridLenCBox, item);
        EXPECT_EQ(bottom->tickColor, 0xFF336699u) << item;
        EXPECT_TRUE(bottom->hasTicks()) << item;
    }
    bottom->tickColor = 0;
    choose(dlg.ha.MinorGridLenCBox, 1);
    TchMinorAxis* minor = bottom->firstMinorAxis();
    ASSERT_NE(minor, nullptr);
    EXPECT_EQ(minor->tickColor, 0xFF336699u);
    EXPECT_TRUE(minor->hasTicks());
}

struct DataLists : ::testing::Test {
    DataLists() : dir("plotSrcCsv") {
        dlg.setChart(c.chart);
        model = dynamic_cast<Tgdm*>(dlg.srcGrid->gdm());
    }
    void selectColumn(int32_t col) { dlg.srcGrid->setCurrentIndex(dlg.srcGrid->model()->index(2, col)); }
    TlineChart c;
    testing::TtestFolder dir;
    TplotSrcDlg dlg;
    Tgdm* model = nullptr;
};

TEST_F(DataLists, ColumnsAddedAndDeletedAndTheXDataType) {
    ASSERT_NE(model, nullptr);
    const int32_t x = colIndex(*model, gdkX);
    const int32_t y = colIndex(*model, gdkY);
    // The only x and the only y column cannot go.
    for (int32_t col : {x, y}) {
        selectColumn(col);
        EXPECT_FALSE(dlg.currentColumnDeletable());
        const int32_t before = model->colCount();
        dlg.srcGridPop->runCommand(222);
        EXPECT_EQ(model->colCount(), before);
    }
    selectColumn(y);
    dlg.srcGridPop->runCommand(205);
    EXPECT_EQ(model->colAt(y + 1)->kind, gdkFuzY);
    selectColumn(y);
    dlg.srcGridPop->runCommand(204);
    EXPECT_EQ(model->colAt(y + 1)->kind, gdkFuzX);
    EXPECT_EQ(model->colAt(y + 1)->fuzType, Tgdm::defaultErrorParam);
    selectColumn(y + 1);
    dlg.srcGridPop->build(true);
    EXPECT_EQ(dlg.srcGridPop->menu()->item(dlg.srcGridPop->menu()->count() - 1)->caption, "Column properties");

    selectColumn(x);
    const uint8_t numeric = model->colAt(x)->dataType();
    dlg.srcGridPop->runCommand(232);
    EXPECT_EQ(model->colAt(x)->dataType(), gdtText);
    dlg.srcGridPop->runCommand(231);
    EXPECT_EQ(model->colAt(x)->dataType(), numeric);
}

TEST_F(DataLists, CsvExportQuotesTextsAndLeavesColourZeroEmpty) {
    selectColumn(colIndex(*model, gdkY));
    dlg.srcGridPop->runCommand(203);
    dlg.srcGridPop->runCommand(202);
    TgdCol* label = model->firstColOfKind(gdkLabel);
    TgdCol* colour = model->firstColOfKind(gdkColor);
    ASSERT_TRUE(label && colour);
    auto* texts = dynamic_cast<TwaList*>(label->values());
    ASSERT_NE(texts, nullptr);
    texts->setCount(3);
    texts->setText(0, u("say \"hi\""));
    texts->setText(1, u("a,b"));
    auto* colours = dynamic_cast<Tc32List*>(colour->values());
    ASSERT_NE(colours, nullptr);
    colours->setCount(3);
    colours->setItem(1, int32_t(0xFF102030));
    const std::string file = dir.file("out.csv");
    {
        auto f = TvxFile::createFile(file);
        writeCsvColumns(*model, *f, {colIndex(*model, gdkLabel), colIndex(*model, gdkColor), colIndex(*model, gdkY)});
    }
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes, "\"say \"\"hi\"\"\",,1\r\n\"a,b\",#102030,4\r\n\"\",,9\r\n");

    // The program's own reader gives the texts back as they were.
    TvxCsvFileReader reader(file);
    reader.open();
    TUnicodeCharArray t;
    reader.cellText(0, t);
    EXPECT_EQ(s8(t), "say \"hi\"");
    reader.next();
    reader.cellText(0, t);
    EXPECT_EQ(s8(t), "a,b");
    reader.close();
}

}  // namespace
}  // namespace trevix
