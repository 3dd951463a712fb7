// The chart property dialogs and the CSV dialogs as their openers use them: each choice is written
// into the edited object at once and calls the apply handler.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <filesystem>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/charts/vxChMarks.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxChartsInit.h"
#include "trevix/charts/vxDataSrc.h"
#include "trevix/charts/vxFitPlot.h"
#include "trevix/charts/vxFitlets.h"
#include "trevix/charts/vxTickSteps.h"
#include "trevix/charts/vxDomainGaps.h"
#include "trevix/charts/vxLineBarPlots.h"
#include "trevix/dialogs/ui/vxGrid.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/plotdata/vxCsvReader.h"
#include "trevix/plotdata/vxGdmData.h"
#include "trevix/plots/plotsTestFolder.h"
#include "trevix/plots/ui/vxChPropDlgs.h"
#include "trevix/plots/ui/vxCsvDlgs.h"
#include "trevix/plots/ui/vxFitCurveDlg.h"
#include "trevix/plots/ui/vxFuzSrcColDlg.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxSpinEdit.h"

namespace trevix {
namespace {

// Chooses item i of a list as a click on it would.
void choose(QComboBox* box, int i) {
    box->setCurrentIndex(i);
    emit box->activated(i);
}

QStringList items(QComboBox* box) {
    QStringList r;
    for (int i = 0; i < box->count(); ++i) r << box->itemText(i);
    return r;
}

TEST(ChartPropertyDialogs, FontSizesAreReadClampedAndApplied) {
    TvxFont font;
    font.setSizePt(11.25);
    TchFontDlg dlg;
    dlg.load(font);
    EXPECT_EQ(dlg.HPtsCBox->currentText(), "11.25");
    int applied = 0;
    dlg.onApply = [&] { ++applied; };
    dlg.show();
    struct Tcase {
        const char* typed;
        double pt;
    };
    for (const Tcase c : {Tcase{"12.5", 12.5}, Tcase{"abc", 10}, Tcase{"0.5", 2}, Tcase{"5000", 1000}}) {
        dlg.HPtsCBox->setEditText(c.typed);
        emit dlg.HPtsCBox->lineEdit()->editingFinished();
        EXPECT_DOUBLE_EQ(font.sizePtF(), c.pt) << c.typed;
    }
    EXPECT_EQ(applied, 4);
    font.setSizePt(12);
    dlg.load(font);
    EXPECT_EQ(dlg.HPtsCBox->currentText(), "12");
}

TEST(ChartPropertyDialogs, ENotationRangesAndDomainGaps) {
    TchBasicMarks marks;
    marks.content.exponentLow = 4;
    marks.content.exponentHigh = 6;
    TchaxLblDlg axis;
    axis.load(marks);
    EXPECT_EQ(axis.negECBox->currentIndex(), 2);
    EXPECT_EQ(axis.negECBox->currentText(), "0 ... e-4");
    EXPECT_EQ(axis.plusECBox->currentIndex(), 4);
    EXPECT_EQ(axis.plusECBox->currentText(), "e6 ... INF");
    int applied = 0;
    axis.onApply = [&] { ++applied; };
    choose(axis.negECBox, 7);
    choose(axis.plusECBox, 0);
    EXPECT_EQ(marks.content.exponentLow, 9);
    EXPECT_EQ(marks.content.exponentHigh, 2);
    EXPECT_EQ(applied, 2);

    TchDomainGaps gaps;
    TdomGapsDlg gapsDlg;
    gapsDlg.load(gaps);
    EXPECT_EQ(items(gapsDlg.modeCBox), (QStringList{"Auto gaps", "No gaps"}));
    EXPECT_EQ(gapsDlg.modeCBox->currentIndex(), 0);
    gapsDlg.onApply = [&] { ++applied; };
    choose(gapsDlg.modeCBox, 1);
    EXPECT_TRUE(gaps.joinAcrossGaps);
    EXPECT_EQ(applied, 3);
}

// A data line over x 1 .. 3 with one y column.
struct TlineChart {
    TlineChart() {
        installCharts();
        TListDataSrc* list = chart.addListSource();
        for (int x = 1; x <= 3; ++x) list->addPoint(0, x, x * x);
        list->changed();
        line = new TLinePlot(&chart, -1);
        line->setSource(list);
    }
    TvxChart chart;
    TLinePlot* line = nullptr;
};

// Picks a colour on a dialog's colour button as the colour menu would.
void pickColor(TvxColorBtn* btn, Tcolor32 c) {
    TvxColorBtnUser1* u = btn->user1();
    ASSERT_NE(u, nullptr);
    u->color = argbToColor(c);
    u->onColorChange(true);
}

TEST(ChartPropertyDialogs, PointLabelChoicesGoToTheSubPlot) {
    TlineChart c;
    TpntLblCfg& cfg = *c.line->getLabelConfig(0);
    cfg.labelAngle = 0.7854f;
    TchPntLblDlg dlg;
    dlg.load(cfg);
    int applied = 0;
    dlg.onApply = [&] { ++applied; };
    EXPECT_TRUE(dlg.windowTitle().endsWith("/ Point Labels")) << dlg.windowTitle().toStdString();
    EXPECT_EQ(items(dlg.posCBox), (QStringList{"None", "y.outside", "y.inside", "y.above", "y.below", "y.center"}));
    EXPECT_EQ(items(dlg.cmoveCBox), (QStringList{"All", "Auto-Hide"}));
    EXPECT_EQ(dlg.contentCBox->count(), 6);
    EXPECT_EQ(dlg.digCountCBox->currentText(), "9 sig. digits");
    EXPECT_EQ(dlg.angleCBox->currentText(), "Angle: 45");
    EXPECT_EQ(dlg.distCBox->currentText(), "Length 3");  // 2 mm

    choose(dlg.posCBox, 3);
    choose(dlg.cmoveCBox, 1);
    choose(dlg.digCountCBox, 0);
    choose(dlg.distCBox, 5);
    EXPECT_EQ(cfg.position, 3);
    EXPECT_EQ(cfg.overlapPolicy, 1);
    EXPECT_EQ(cfg.content.digits, 2);
    EXPECT_FLOAT_EQ(cfg.distance, 525);  // 3.5 mm
    EXPECT_EQ(applied, 4);

    // An angle the list does not offer shows the first item.
    cfg.labelAngle = 1.0f;
    dlg.load(cfg);
    EXPECT_EQ(dlg.angleCBox->currentIndex(), 0);
    choose(dlg.angleCBox, 2);
    EXPECT_FLOAT_EQ(cfg.labelAngle, float(M_PI * 0.5));

    // The box: no colour turns the frame pen and the fill off.
    pickColor(dlg.frameColorBtn, 0xFF0000FF);
    EXPECT_TRUE(cfg.face->pen->isVisible());
    EXPECT_DOUBLE_EQ(cfg.face->pen->width, 37.5);
    pickColor(dlg.frameColorBtn, 0);
    pickColor(dlg.backColorBtn, 0);
    EXPECT_FALSE(cfg.face->pen->isVisible());
    EXPECT_FALSE(cfg.face->fill->isVisible());
}

TEST(ChartPropertyDialogs, ALeaderLineGetsAGreyPenWhenItsPenIsOff) {
    TlineChart c;
    TpntLblCfg& cfg = *c.line->getLabelConfig(0);
    cfg.leaderPen->setNone();
    TchPntLblDlg dlg;
    dlg.load(cfg);
    EXPECT_EQ(dlg.taLineCBox->currentIndex(), 0);
    EXPECT_TRUE(dlg.taLineColorBtn->isHidden());
    choose(dlg.taLineCBox, 1);
    EXPECT_EQ(cfg.linkKind, 1);
    EXPECT_EQ(cfg.leaderPen->color, 0xFF808080u);
    EXPECT_DOUBLE_EQ(cfg.leaderPen->width, 37.5);
    EXPECT_FALSE(dlg.taLineColorBtn->isHidden());
    pickColor(dlg.taLineColorBtn, 0xFF00FF00);
    choose(dlg.taLineCBox, 0);
    EXPECT_EQ(cfg.linkKind, 0);
    EXPECT_EQ(cfg.leaderPen->color, 0xFF00FF00u);  // the pen stays for the next time
    EXPECT_TRUE(dlg.taLineColorBtn->isHidden());
    // A second "Straight line" keeps a visible pen as it is.
    choose(dlg.taLineCBox, 1);
    EXPECT_EQ(cfg.leaderPen->color, 0xFF00FF00u);
}

TEST(ChartPropertyDialogs, RangeSymbolTypesSidesCapsAndPen) {
    TlineChart c;
    c.line->setRangeSymbolIndex(0, 2);  // y bar
    TplotFuzSym& sym = *c.line->getRangeSymbol(0);
    sym.yHighHidden |= 1;  // y low side alone
    sym.capSize = 112.5f;
    sym.face->pen->setWidth(52.5);
    TchFuzSymDlg dlg;
    dlg.load(sym);
    int applied = 0;
    dlg.onApply = [&] { ++applied; };
    EXPECT_TRUE(dlg.windowTitle().endsWith("/ Range Symbols"));
    EXPECT_EQ(items(dlg.typeCBox), (QStringList{"None", "x bar", "y bar", "xy bars", "bubble"}));
    EXPECT_EQ(dlg.typeCBox->currentIndex(), 2);
    EXPECT_EQ(items(dlg.sidesCBox), (QStringList{"Visible: two-sided", "Visible: yHigh", "Visible: yLow"}));
    EXPECT_EQ(dlg.sidesCBox->currentIndex(), 2);
    EXPECT_EQ(dlg.sizeCBox->currentText(), "Cap size 1");
    EXPECT_EQ(dlg.penWCBox->currentIndex(), 1);

    choose(dlg.sidesCBox, 0);
    EXPECT_EQ(sym.xLowHidden | sym.xHighHidden | sym.yLowHidden | sym.yHighHidden, 0);
    choose(dlg.sizeCBox, 6);
    EXPECT_FLOAT_EQ(sym.capSize, 300);
    choose(dlg.sizeCBox, 0);
    EXPECT_FLOAT_EQ(sym.capSize, 0);
    choose(dlg.penWCBox, 2);
    EXPECT_DOUBLE_EQ(sym.face->pen->width, 75);

    // "Visible: xHigh" on an x bar asks the data for the high side only.
    choose(dlg.typeCBox, 1);
    EXPECT_EQ(items(dlg.sidesCBox).value(1), "Visible: xHigh");
    choose(dlg.sidesCBox, 1);
    EXPECT_EQ(sym.rangeCode() & 0x30000, 0x20000);
    dlg.refresh(nullptr);
    EXPECT_EQ(dlg.sidesCBox->currentIndex(), 1);

    // What each type shows.
    struct Tcase {
        int type;
        bool sides, size, pen, fill;
    };
    for (const Tcase k : {Tcase{0, false, false, false, false}, Tcase{3, true, true, true, false},
                          Tcase{4, true, false, true, true}}) {
        choose(dlg.typeCBox, k.type);
        EXPECT_EQ(sym.kind, k.type);
        EXPECT_EQ(!dlg.sidesCBox->isHidden(), k.sides) << k.type;
        EXPECT_EQ(!dlg.sizeCBox->isHidden(), k.size) << k.type;
        EXPECT_EQ(!dlg.penGrpBox->isHidden(), k.pen) << k.type;
        EXPECT_EQ(!dlg.fillGrpBox->isHidden(), k.fill) << k.type;
    }
    EXPECT_EQ(items(dlg.sidesCBox), QStringList{"Visible: All sides"});
    pickColor(dlg.fillColorBtn, 0xFF336699);
    EXPECT_EQ(sym.face->fill->color, 0xFF336699u);
    EXPECT_EQ(applied, 10);
}

// A list with `yCols` y columns and one dY column of the given type.
struct TrangeList {
    TrangeList(int32_t yCols, TsrcValFuzType type, uint8_t kind = gdkFuzY) {
        m.setNumberAt(0, {gdkX, 0, 0}, 1);
        m.setYColCount(yCols);
        col = m.ensureCol({kind, type, 0});
    }
    Tgdm m;
    TgdCol* col;
};

TEST(RangeColumnDialog, ReferenceListsKindsModesAndSides) {
    struct Tcase {
        int32_t yCols;
        uint32_t yIndex;
        int count, selected;
    };
    for (const Tcase c : {Tcase{1, 0, 1, 0}, Tcase{1, 0xFFFF, 2, 1}, Tcase{3, 1, 4, 1}}) {
        TrangeList l(c.yCols, makeFuzType(c.yIndex, 0, 0, 1));
        TfuzSrcColDlg dlg;
        dlg.load(*l.col);
        EXPECT_EQ(dlg.refYNrCBox->count(), c.count) << c.yCols << " " << c.yIndex;
        EXPECT_EQ(dlg.refYNrCBox->currentIndex(), c.selected) << c.yCols << " " << c.yIndex;
        if (c.count == 1) {
            EXPECT_EQ(dlg.refYNrCBox->itemText(0), "Reference points: (col x, col y)");
        }
        if (c.yIndex == 0xFFFF) {
            EXPECT_EQ(dlg.refYNrCBox->itemText(1), "Reference points: (col x, col yAll)");
            choose(dlg.refYNrCBox, 0);
            EXPECT_EQ(fuzYIndex(l.col->fuzType), 0u);
        }
    }

    // A dX column in bound mode: the three sides, "unfixed" chosen.
    TrangeList x(1, makeFuzType(0, 0, 1, 0), gdkFuzX);
    TfuzSrcColDlg xDlg;
    xDlg.load(*x.col);
    EXPECT_EQ(items(xDlg.sideCBox), (QStringList{"xLow  (Lower Bound)", "xHigh  (Upper Bound)", "xBound  (Side unfixed)"}));
    EXPECT_EQ(xDlg.sideCBox->currentIndex(), 2);

    // The fourth mode on a y column in mode 1: mode 3, side 1 and the length-change sides.
    TrangeList y(1, makeFuzType(0, 0, 0, 1));
    TfuzSrcColDlg yDlg;
    yDlg.load(*y.col);
    choose(yDlg.fmtCBox, 3);
    EXPECT_EQ(fuzMode(y.col->fuzType), 3u);
    EXPECT_EQ(fuzSide(y.col->fuzType), 1u);
    EXPECT_EQ(items(yDlg.sideCBox),
              (QStringList{"vdy  (Signed Length-change)", "-|vdy|  (Length shrink)", "+|vdy|  (Length grow)"}));
    EXPECT_EQ(yDlg.sideCBox->currentIndex(), 0);
    choose(yDlg.sideCBox, 2);
    EXPECT_EQ(fuzSide(y.col->fuzType), 3u);

    // "|dxy|": kind 8, mode 1, side 0, and no mode or side lists; the model finds it as such.
    yDlg.show();
    choose(yDlg.fuzDirCBox, 2);
    EXPECT_EQ(y.col->kind, gdkFuzXY);
    EXPECT_EQ(fuzMode(y.col->fuzType), 1u);
    EXPECT_EQ(fuzSide(y.col->fuzType), 0u);
    EXPECT_FALSE(yDlg.fmtCBox->isVisible());
    EXPECT_FALSE(yDlg.sideCBox->isVisible());
    EXPECT_EQ(y.m.firstColOfKind(gdkFuzXY), y.col);
}

// A power fit over x 0 .. 10 (y = 3 x^2 where x > 0).
struct TfitChart {
    TfitChart() {
        installCharts();
        TListDataSrc* src = chart.addListSource();
        for (int x = 0; x <= 10; ++x) src->addPoint(0, x, 3.0 * x * x);
        src->changed();
        fit = new TfitPlot(&chart, -1);
        fit->setSource(src);
        fit->setFitKindIndex(0, 2);
    }
    TvxChart chart;
    TfitPlot* fit;
};

TEST(FitCurveDialog, DomainTemplatesAndTheCopiedSolution) {
    TfitChart c;
    TfitCurveDlg dlg;
    dlg.load(*c.fit);
    int applied = 0;
    dlg.onApply = [&] { ++applied; };
    EXPECT_EQ(dlg.eqCBox->currentIndex(), 2);
    EXPECT_FALSE(dlg.domMinEd->isEnabled());
    EXPECT_DOUBLE_EQ(double(dlg.domMinEd->Value()), 0);

    // A custom bound only narrows: -5 stays 0, 2 becomes 2; choosing "Custom" does not apply.
    choose(dlg.domMinCBox, 1);
    EXPECT_TRUE(dlg.domMinEd->isEnabled());
    EXPECT_EQ(applied, 0);
    for (const double typed : {-5.0, 2.0}) {
        c.fit->fit().range->setBound(0, typed);
        dlg.refreshDomain(nullptr);
        EXPECT_DOUBLE_EQ(double(dlg.domMinEd->Value()), typed < 0 ? 0 : typed);
    }
    choose(dlg.domMinCBox, 0);  // back to the source: applies at once
    EXPECT_EQ(applied, 1);

    // The solved power fit: bounds, equation and the parameters a and b.
    QTest::mouseClick(dlg.previewBtn, Qt::LeftButton);
    const QStringList lines = dlg.solutionText().split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "xmin: 0");
    EXPECT_EQ(lines[1], "xmax: 10");
    EXPECT_TRUE(lines[2].startsWith("Equation: "));
    ASSERT_TRUE(lines[3].startsWith("a = "));
    EXPECT_NEAR(lines[3].mid(4).toDouble(), 3, 1e-9);
    ASSERT_TRUE(lines[4].startsWith("b = "));
    EXPECT_NEAR(lines[4].mid(4).toDouble(), 2, 1e-9);

    // A typed parameter changes nothing; a cubic template shows four rows.
    const double a = c.fit->fit().coefs[0];
    dlg.model()->setNumber(0, 1, 99);
    EXPECT_EQ(c.fit->fit().coefs[0], a);
    choose(dlg.eqCBox, 4);
    EXPECT_EQ(dlg.paramsGrid->model()->rowCount(), 4);
    EXPECT_EQ(dlg.model()->getDisplayText(0, 0), u"a0");
}

class CsvDialogs : public ::testing::Test {
protected:
    testing::TtestFolder dir{"trevix_csvdlg"};
};

TEST_F(CsvDialogs, TheImportOffersTheFilesColumnsAndHandsOverAReader) {
    const std::string file = dir.write("three.csv", "a,b c,d\n1,2 3,4\n");
    std::vector<std::string> captions{"x", "y", "Label"};
    int32_t current = 2, selected = -1, importedFrom = -1, importedTo = -1;
    std::vector<std::u16string> imported;
    TcsvImportCallbacks cb;
    cb.getColumnRange = [](int32_t& first, int32_t& last, int32_t& limit) {
        first = 1, last = 3, limit = 999;
    };
    cb.getCurrentColumn = [&](int32_t& c) { c = current; };
    cb.selectColumn = [&](int32_t c) { selected = c; };
    cb.getColumnCaption = [&](int32_t c, std::string& t) { t = captions[size_t(c - 1)]; };
    cb.importColumn = [&](TvxCsvFileReader& r, int32_t from, int32_t to) {
        importedFrom = from, importedTo = to;
        r.open();
        TUnicodeCharArray t;
        for (; !r.eof(); r.next()) {
            r.cellText(from, t);
            imported.emplace_back(t.begin(), t.end());
        }
        r.close();
    };
    TimportCsvDlg dlg;
    dlg.askFileName = [&] { return file; };
    std::vector<std::string> told;
    dlg.tellProblem = [&](const std::string& text) { told.push_back(text); };
    dlg.run(cb);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(items(dlg.dstColCBox), (QStringList{"Column x", "Column y", "Column Label"}));
    EXPECT_EQ(dlg.dstColCBox->currentIndex(), 1);
    choose(dlg.dstColCBox, 2);
    EXPECT_EQ(selected, 3);
    EXPECT_EQ(dlg.srcColCBox->count(), 0);  // no file yet

    QTest::mouseClick(dlg.srcFileDlgBtn, Qt::LeftButton);
    EXPECT_EQ(dlg.srcFileEd->text().toStdString(), file);
    EXPECT_EQ(items(dlg.srcColCBox), (QStringList{"Source-column 0", "Source-column 1", "Source-column 2"}));
    choose(dlg.srcColSepCBox, 1);  // by tab: the whole line is one field
    EXPECT_EQ(dlg.srcColCBox->count(), 1);
    choose(dlg.srcColSepCBox, 2);  // by space: two fields
    EXPECT_EQ(dlg.srcColCBox->count(), 2);
    choose(dlg.srcColCBox, 1);
    QTest::mouseClick(dlg.importBtn, Qt::LeftButton);
    EXPECT_EQ(importedFrom, 1);
    EXPECT_EQ(importedTo, 2);
    EXPECT_EQ(imported, (std::vector<std::u16string>{u"c,d", u"3,4"}));
    EXPECT_TRUE(told.empty());

    // Bytes that are no text: no source columns, and the user is told why.
    dlg.srcFileEd->setText(QString::fromStdString(dir.write("picture.csv", "\x89PNG\x1a\x01\x02\x03")));
    dlg.refreshSourceColumns();
    EXPECT_EQ(dlg.srcColCBox->count(), 0);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind("The file holds no table.\rCSV file error: \rInvalid file-character: ", 0), 0u) << told[0];
}

TEST_F(CsvDialogs, TheExportWritesTheCheckedColumnsInTheRowOrder) {
    std::vector<int32_t> written;
    int writes = 0;
    TcsvExportCallbacks cb;
    cb.getColumnRange = [](int32_t& first, int32_t& last) { first = 1, last = 3; };
    cb.getColumnCaption = [](int32_t c, TUnicodeCharArray& t) {
        const std::u16string s = u"col" + std::u16string(1, char16_t(u'0' + c));
        t.assign(s.begin(), s.end());
    };
    cb.isColumnExportable = [](int32_t, bool& on) { on = true; };
    cb.writeColumns = [&](TvxFile& f, const std::vector<int32_t>& cols) {
        ++writes;
        written = cols;
        f.writeByte(1);
    };
    TexportCsvDlg dlg;
    dlg.run(cb);
    dlg.resize(472, 318);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    TvxGrid& grid = *dlg.srcColsGrid;
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(dlg.model()->getDisplayText(0, 1), u"col1");

    // A cancelled save writes nothing.
    dlg.askFileName = [] { return std::string(); };
    QTest::mouseClick(dlg.exportBtn, Qt::LeftButton);
    EXPECT_EQ(writes, 0);

    // Unchecking the first column (a click on the current check box) and dragging the third row
    // to the top.
    auto centre = [&](int32_t row, int32_t col) { return grid.visualRect(grid.model()->index(row, col)).center(); };
    grid.setCurrentIndex(grid.model()->index(1, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(0, 0));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(0, 0));
    EXPECT_FALSE(dlg.model()->getBool(0, 0));
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, centre(2, 1));
    QMouseEvent move(QEvent::MouseMove, QPointF(centre(0, 1)), grid.viewport()->mapToGlobal(QPointF(centre(0, 1))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &move);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, centre(0, 1));
    EXPECT_EQ(dlg.model()->getDisplayText(0, 1), u"col3");

    const std::string file = dir.file("out.csv");
    dlg.askFileName = [&] { return file; };
    QTest::mouseClick(dlg.exportBtn, Qt::LeftButton);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(written, (std::vector<int32_t>{3, 2}));
    EXPECT_TRUE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace trevix
