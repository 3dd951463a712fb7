// The shape dialogs opened by their shapes' commands, and the pen and fill frames they embed.
#include "dialogsUiSupport.h"

#include <QTest>
#include <numbers>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/dialogs/ui/vxArrowFrame.h"
#include "trevix/dialogs/ui/vxLcsFrame.h"
#include "trevix/dialogs/ui/vxFillGrpPropsDlg.h"
#include "trevix/dialogs/ui/vxGeArcPropsDlg.h"
#include "trevix/dialogs/ui/vxGeRectPropsDlg.h"
#include "trevix/dialogs/ui/vxGeStarPropsDlg.h"
#include "trevix/dialogs/ui/vxKnotPropsDlg.h"
#include "trevix/core/vxAxis.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/dialogs/ui/vxLenRulerPropsDlg.h"
#include "trevix/dialogs/ui/vxFocSettingsDlg.h"
#include "trevix/quantities/vxValueFormat.h"
#include <QTabWidget>
#include "trevix/dialogs/ui/vxLineKnotPropsDlg.h"
#include "trevix/shapes/vxRuler.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/shapes/vxFillGroup.h"
#include "trevix/shapes/vxFreeCurve.h"
#include "trevix/shapes/vxGeArc.h"
#include "trevix/shapes/vxGeRect.h"
#include "trevix/shapes/vxKnot.h"
#include "trevix/shapes/vxShapePresets.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxPageControl.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxSpinEdit.h"

namespace trevix::testing {

namespace {

class TshapePropsDlgTest : public TdialogDocHome {
protected:
    // Opens obj's dialog through its command, works it, and checks that the showing was one
    // history step that a step back takes back byte-exact.
    template <class D>
    void workInOneStep(T2obj& obj, const std::string& caption, const std::function<void(D&)>& use) {
        doc->save();
        const int32_t steps = vx->history->stepCount();
        workDialogOf<D>([&] { obj.visualPropsCmd(); }, use);
        EXPECT_EQ(vx->history->stepCount(), steps + 1);
        EXPECT_EQ(lastStepCaption(), caption);
        expectOneStepBackRestores();
    }
};

void pickEntry(TvxComboBox* box, const QString& entry) {
    const int i = box->findText(entry);
    ASSERT_GE(i, 0) << entry.toStdString();
    box->setCurrentIndex(i);
    emit box->activated(i);
}

TgeFreeCurve* freeCurveIn(Tfocus& doc, bool closed, const TcoPointArray& pts) {
    auto* c = new TgeFreeCurve();
    doc.addObject(c);
    c->setFromPoints(0, pts, nullptr, closed);
    c->pointsChanged();
    return c;
}

}  // namespace

// Rounded corners: both sizes make the corners round at 150 units a millimetre; a size of 0
// makes them square whatever the other says.
TEST_F(TshapePropsDlgTest, RectangleCorners) {
    TgeRect* r = newRect(*doc);
    workInOneStep<TgeRectPropsDlg>(*r, "Rectangle/Visual Properties", [&](TgeRectPropsDlg& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Rectangle");
        EXPECT_EQ(double(d.cornerWEd->Value()), 0);
        typeValue(d.cornerWEd, "2");
        EXPECT_EQ(r->rounded, 0) << "a height of 0 keeps the corners square";
        typeValue(d.cornerHEd, "1.5");
        EXPECT_EQ(r->rounded, 1);
        EXPECT_FLOAT_EQ(r->cornerRx, 300);
        EXPECT_FLOAT_EQ(r->cornerRy, 225);
        typeValue(d.cornerWEd, "0");
        EXPECT_EQ(r->rounded, 0);
        typeValue(d.cornerWEd, "3");
    });
}

// The pen frame on the shape's pen: kind, width in millimetres and colour, each at once; "None"
// hides the width and colour.
TEST_F(TshapePropsDlgTest, PenAndFillFramesEditTheShapeFace) {
    TgeRect* r = newRect(*doc);
    workInOneStep<TgeRectPropsDlg>(*r, "Rectangle/Visual Properties", [&](TgeRectPropsDlg& d) {
        TpenStyle& pen = *r->pen();
        typeValue(d.penFrame->wEd, "1.4");
        EXPECT_DOUBLE_EQ(pen.coreWidth(), 210);
        framePickColor(d.penFrame->colorBtn, 0xFF0000FF);
        EXPECT_EQ(pen.color & 0xFFFFFF, 0x0000FFu);
        pickEntry(d.penFrame->TypeCBox, "Bars: long");
        EXPECT_EQ(pen.kind, pkBarsLong);
        pickEntry(d.penFrame->TypeCBox, "None");
        EXPECT_EQ(pen.kind, pkNone);
        EXPECT_TRUE(d.penFrame->wEd->isHidden());
        EXPECT_TRUE(d.penFrame->colorBtn->isHidden());
        pickEntry(d.penFrame->TypeCBox, "Solid");
        EXPECT_EQ(pen.kind, pkSolid);
        EXPECT_GT(pen.width, 0);

        TfillStyle& fill = *r->fill();
        pickEntry(d.fillFrame->typeCBox, "None");
        EXPECT_TRUE(fill.isInvisible());
        EXPECT_TRUE(d.fillFrame->colorBtn->isHidden());
        pickEntry(d.fillFrame->typeCBox, "Color");
        EXPECT_TRUE(fill.isSolidColor(0xFFC0C0C0));
        framePickColor(d.fillFrame->colorBtn, 0xFF00FF00);
        EXPECT_TRUE(fill.isSolidColor(0xFF00FF00));
    });
}

// The star's point count refills the step list; the form switches between circular and elliptic.
TEST_F(TshapePropsDlgTest, StarCountStepAndTurn) {
    TgeStar* s = newStar(*doc);
    workInOneStep<TgeStarPropsDlg>(*s, "Star/Visual Properties", [&](TgeStarPropsDlg& d) {
        EXPECT_EQ(d.countCBox->currentText(), "n: " + QString::number(s->pointCount));
        const QString firstSteps = d.stepCBox->itemText(0);
        int32_t count = 0;
        ASSERT_TRUE(TgeStar::pointCountPreset(d.countCBox->count() - 1, count));
        pickEntry(d.countCBox, "n: " + QString::number(count));
        EXPECT_EQ(s->pointCount, count);
        EXPECT_EQ(d.stepCBox->currentIndex(), s->densityIndex());
        ASSERT_GE(d.turnCBox->count(), 2);
        pickEntry(d.turnCBox, "Turn 1");
        EXPECT_EQ(s->turn, 1);
        pickEntry(d.formCBox, s->isCircular() ? "Elliptic" : "Circular");
    });
}

// Knot sizes: the default size shows "2"; "1.4" stores 210 units and "2" the default again.
TEST_F(TshapePropsDlgTest, KnotSize) {
    Tknot* k = newKnot(*doc);
    workInOneStep<TknotPropsDlg>(*k, "Knot/Visual Properties", [&](TknotPropsDlg& d) {
        EXPECT_EQ(d.sizeCBox->currentText(), "2");
        pickEntry(d.sizeCBox, "1.4");
        EXPECT_DOUBLE_EQ(k->diameter, 210);
        pickEntry(d.sizeCBox, "2");
        EXPECT_DOUBLE_EQ(k->diameter, -1);
        pickEntry(d.sizeCBox, "1");
        framePickColor(d.fillFrame->colorBtn, 0xFFFF0000);
    });
    k->diameter = 1.8 * 150 + 0.1;  // within 0.001 mm of an entry
    workDialogOf<TknotPropsDlg>([&] { k->visualPropsCmd(); },
                                [](TknotPropsDlg& d) { EXPECT_EQ(d.sizeCBox->currentText(), "1.8"); });
}

TEST_F(TshapePropsDlgTest, LongKnotPen) {
    auto made = TLineKnot::createHorizontal();
    TLineKnot* k = made.release();
    doc->addObject(k);
    workInOneStep<TLineKnotPropsDlg>(*k, "Knot/Visual Properties", [&](TLineKnotPropsDlg& d) {
        EXPECT_EQ(d.penFrame->TypeCBox->findText("None"), -1) << "a bar is never without pen";
        typeValue(d.penFrame->wEd, "2");
        EXPECT_DOUBLE_EQ(k->pen->coreWidth(), 300);
    });
}

// The arc's kinds and angles: a pie cut and back keeps the angles; the start angle moves the
// start with the end kept, the arc angle moves the end; another stored text position selects none.
TEST_F(TshapePropsDlgTest, ArcKindAnglesAndText) {
    TgeArc* a = newCircularArc(*doc);
    a->setStartAngle(std::numbers::pi / 6);
    a->setEndAngle(std::numbers::pi);
    a->labelPos = 36;
    doc->save();
    workInOneStep<TgeArcPropsDlg>(*a, a->typeCaption() + "/Visual Properties", [&](TgeArcPropsDlg& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Elliptic portion");
        EXPECT_EQ(d.kindCBox->currentText(), "Circular arc");
        EXPECT_EQ(d.textPosCBox->currentIndex(), -1);
        EXPECT_NEAR(double(d.sweepEd->Value()), 150, 0.01);
        pickEntry(d.kindCBox, "Circular sector (pie cut)");
        EXPECT_EQ(a->form, TgeArc::formCircularSector);
        pickEntry(d.kindCBox, "Circular arc");
        EXPECT_EQ(a->form, TgeArc::formCircularArc);
        EXPECT_NEAR(a->startAngle, std::numbers::pi / 6, 1e-9);
        EXPECT_NEAR(a->endAngle, std::numbers::pi, 1e-9);
        typeValue(d.startEd, "90");
        EXPECT_NEAR(a->startAngle, std::numbers::pi / 2, 1e-9);
        EXPECT_NEAR(double(d.sweepEd->Value()), 90, 0.01);
        typeValue(d.sweepEd, "45");
        EXPECT_NEAR(double(d.endEd->Value()), 135, 0.01);
        pickEntry(d.textPosCBox, "3");
        EXPECT_EQ(a->labelPos, 70);
        EXPECT_TRUE(d.insideChkBox->isChecked());
        d.insideChkBox->click();
        EXPECT_EQ(a->labelOutside, 1);
        const bool hadText = a->quantity != nullptr;
        EXPECT_EQ(d.hasTextChkBox->isChecked(), hadText);
        d.hasTextChkBox->click();
        ASSERT_EQ(a->quantity != nullptr, !hadText);
        if (a->quantity) {
            EXPECT_TRUE(a->quantity->plainText() == u"text");
        }
        d.hasTextChkBox->click();
        EXPECT_EQ(a->quantity != nullptr, hadText);
    });
}

// Field lines on a ruler without a line length: 3 cm and a light grey thin grid pen, the ticks
// on the labels' side; the caption names the ruler's direction and axis.
TEST_F(TshapePropsDlgTest, RulerFieldLinesAndCaption) {
    TLenRuler* r = newRulerX(*doc);
    ASSERT_FALSE(r->axes.empty());
    TcsAxis& axis = *r->axes.front();
    axis.gridLength = 0;
    axis.gridPen.reset();
    axis.flags = uint16_t(axis.flags & ~TcsAxis::flagGrid);
    workInOneStep<TLenRulerPropsDlg>(*r, "Ruler/Visual Properties", [&](TLenRulerPropsDlg& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Ruler for Horizontal Position");
        EXPECT_TRUE(d.lineLengthEd->isHidden());
        pickEntry(d.sideCBox, "Side B");
        EXPECT_EQ(axis.labelSide, 1);
        pickEntry(d.fieldLinesCBox, "Field lines: always");
        EXPECT_TRUE(axis.flags & TcsAxis::flagGrid);
        EXPECT_DOUBLE_EQ(axis.gridLength, 4500);
        ASSERT_NE(axis.gridPen, nullptr);
        EXPECT_EQ(axis.gridPen->color, 0xFFC0C0C0u);
        EXPECT_DOUBLE_EQ(axis.gridPen->width, 37.5);
        EXPECT_EQ(axis.tickPlace, 0) << "ticks on side B";
        EXPECT_FALSE(d.lineLengthEd->isHidden());
        typeValue(d.lineLengthEd, "5");
        EXPECT_DOUBLE_EQ(axis.gridLength, 7500);
        typeValue(d.lineLengthEd, "0");
        EXPECT_DOUBLE_EQ(axis.gridLength, 7500) << "only a positive length is taken";
        pickEntry(d.sideCBox, "Side A");
        EXPECT_EQ(axis.tickPlace, 1) << "with field lines the ticks follow the labels";
    });
    TLenRuler* v = newDistRulerY(*doc);
    workDialogOf<TLenRulerPropsDlg>([&] { v->visualPropsCmd(); }, [](TLenRulerPropsDlg& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Ruler for Vertical Distance");
    });
}

// The tick labels: which coordinates the ruler shows, the unit and number format of its axis, the
// label division, and "Canvas /", which opens the doc's size and coordinates alone and lets the
// ruler read its axis again afterwards.
TEST_F(TshapePropsDlgTest, RulerTickLabels) {
    TLenRuler* r = newRulerX(*doc);
    ASSERT_FALSE(r->axes.empty());
    TcsAxis& axis = *r->axes.front();
    workInOneStep<TLenRulerPropsDlg>(*r, "Ruler/Visual Properties", [&](TLenRulerPropsDlg& d) {
        EXPECT_EQ(d.unitCBox->currentText().toStdString(), "cm");
        EXPECT_EQ(d.numberFormatCBox->currentText().toStdString(), "Number format: short");

        pickEntry(d.coordCBox, "Print coord.");
        EXPECT_EQ(r->refMode, Truler::refUnits);
        EXPECT_NEAR(double(axis.rangeStart), r->p1.x / 150000.0, 1e-12) << "the ends' x in metres";
        EXPECT_NEAR(double(axis.rangeEnd), r->p2.x / 150000.0, 1e-12);
        pickEntry(d.coordCBox, "User coord.");
        EXPECT_EQ(r->refMode, Truler::refDoc);

        struct Case {
            const char* unit;
            const char* numbers;
            uint8_t eMode;
        };
        for (const Case& c : {Case{"mm", "Number format: digits", 1}, Case{"inch", "Number format: short", 0}}) {
            pickEntry(d.unitCBox, c.unit);
            pickEntry(d.numberFormatCBox, c.numbers);
            std::u16string unit;
            axis.format->visibleUnitTextWords(unit);
            EXPECT_EQ(QString::fromStdU16String(unit).toStdString(), c.unit);
            EXPECT_EQ(axis.format->eMode(), c.eMode) << c.numbers;
            EXPECT_EQ(axis.format->formatId(), 10) << "still a length";
        }

        pickEntry(d.divisionCBox, "Label division: 4");
        EXPECT_EQ(axis.minorTicks, 4);
        pickEntry(d.divisionCBox, "Label division: metric");
        EXPECT_EQ(axis.minorTicks, -1);

        std::vector<int> shownPages;
        int currentPage = -1;
        QTimer::singleShot(0, [&] {
            auto* settings = dynamic_cast<TfocSettingsDlg*>(QApplication::activeModalWidget());
            if (!settings) return;
            for (int i = 0; i < settings->pages->count(); ++i)
                if (settings->pages->isTabVisible(i)) shownPages.push_back(i);
            currentPage = settings->pages->currentIndex();
            settings->done(0);
        });
        QTest::mouseClick(d.canvasBtn, Qt::LeftButton);
        EXPECT_EQ(shownPages, (std::vector<int>{TfocSettingsDlg::pageSize, TfocSettingsDlg::pageCoordinates}));
        EXPECT_EQ(currentPage, TfocSettingsDlg::pageCoordinates);
        EXPECT_TRUE(d.isVisible()) << "the ruler's dialog stays open";
    });
}

// A free curve opens the shape dialog; its pen changes at once.
TEST_F(TshapePropsDlgTest, FreeCurvePen) {
    TgeFreeCurve* c = freeCurveIn(*doc, false, {{0, 0}, {900, 300}});
    workInOneStep<TgeCurvePropsDlg>(*c, c->typeCaption() + "/Visual Properties", [&](TgeCurvePropsDlg& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Shape");
        typeValue(d.penFrame->wEd, "2");
        EXPECT_DOUBLE_EQ(c->pen()->coreWidth(), 300);
    });
}

// A free curve's heads: the captions tell where each end lies; a head at the end closes the
// pen's edge there and tells the pen frame; a new pen width reaches the heads; the end left
// without a head has none after closing. The Transform page turns the curve.
TEST_F(TshapePropsDlgTest, FreeCurveArrowsAndTransform) {
    TgeFreeCurve* c = freeCurveIn(*doc, false, {{900, 300}, {0, 0}});
    c->pen()->setEdgePen(0xFF0000FF, 30);
    ASSERT_TRUE(c->pen()->edgeFlagOf(0) && c->pen()->edgeFlagOf(1));
    workInOneStep<TgeCurvePropsDlg>(*c, c->typeCaption() + "/Visual Properties", [&](TgeCurvePropsDlg& d) {
        EXPECT_TRUE(d.pages->isTabVisible(d.pages->indexOf(d.arrowsTS)));
        EXPECT_EQ(d.startArrowFrame->grpBox->title().toStdString(), "(Right) Start-Arrow");
        EXPECT_EQ(d.endArrowFrame->grpBox->title().toStdString(), "(Left) End-Arrow");
        ASSERT_NE(c->startArrow, nullptr);
        ASSERT_NE(c->endArrow, nullptr);
        d.endArrowFrame->typeChosen(TLineArrow::kindTriangle, false);
        EXPECT_EQ(c->endArrow->kind, TLineArrow::kindTriangle);
        EXPECT_FALSE(c->pen()->edgeFlagOf(1)) << "the head covers the edge's end line";
        EXPECT_TRUE(c->pen()->edgeFlagOf(0));
        EXPECT_TRUE(d.penFrame->endCovered(1));
        EXPECT_FALSE(d.penFrame->endCovered(0));
        typeValue(d.penFrame->wEd, "2");
        EXPECT_DOUBLE_EQ(c->endArrow->lineWidth, c->pen()->effectiveWidth());
        typeValue(d.lcsFrame->angleEd, "30");
        EXPECT_TRUE(c->hasTransform(false));
    });
    EXPECT_EQ(c->startArrow, nullptr) << "an end without head keeps no arrow record";
    ASSERT_NE(c->endArrow, nullptr);
    EXPECT_EQ(c->endArrow->kind, TLineArrow::kindTriangle);

    // Taking the head away again opens the edge's end line.
    workDialogOf<TgeCurvePropsDlg>([&] { c->visualPropsCmd(); }, [&](TgeCurvePropsDlg& d) {
        EXPECT_TRUE(d.penFrame->endCovered(1));
        d.endArrowFrame->typeChosen(TLineArrow::kindNone, false);
        EXPECT_TRUE(c->pen()->edgeFlagOf(1));
        EXPECT_FALSE(d.penFrame->endCovered(1));
    });
    EXPECT_EQ(c->endArrow, nullptr);
}

TEST(TcurveEndPrefixes, TellWhereEachEndLies) {
    struct Tcase {
        TcoP start, end;
        const char* startPrefix;
        const char* endPrefix;
    };
    const Tcase cases[] = {{{0, 0}, {900, 300}, "(Left) ", "(Right) "},
                           {{900, 0}, {0, 300}, "(Right) ", "(Left) "},
                           {{50, 0}, {50, 900}, "(Bottom) ", "(Top) "},
                           {{50, 900}, {50, 0}, "(Top) ", "(Bottom) "}};
    for (const Tcase& c : cases) {
        QString a, b;
        curveEndPrefixes(c.start, c.end, a, b);
        EXPECT_EQ(a.toStdString(), c.startPrefix);
        EXPECT_EQ(b.toStdString(), c.endPrefix);
    }
}

// Pages of the family: a rectangle carries no heads, so its Arrows page stays hidden; the arc
// has its own pages between and its own arrow captions.
TEST_F(TshapePropsDlgTest, PagesOfTheCurveFamily) {
    auto pageNames = [](TvxPageControl* pages) {
        std::string names;
        for (int i = 0; i < pages->count(); ++i)
            if (pages->isTabVisible(i)) names += pages->tabText(i).toStdString() + ";";
        return names;
    };
    TgeRect* r = newRect(*doc);
    workDialogOf<TgeRectPropsDlg>([&] { r->visualPropsCmd(); }, [&](TgeRectPropsDlg& d) {
        EXPECT_EQ(pageNames(d.pages), "Common;Rounded corners;Transform;");
    });
    EXPECT_EQ(r->startArrow, nullptr);
    TgeArc* a = newCircularArc(*doc);
    workDialogOf<TgeArcPropsDlg>([&] { a->visualPropsCmd(); }, [&](TgeArcPropsDlg& d) {
        EXPECT_EQ(pageNames(d.pages), "Common;Arc angle;Arrows;Text;Transform;");
        EXPECT_EQ(d.startArrowFrame->grpBox->title().toStdString(), "Start Arrow");
        EXPECT_EQ(d.endArrowFrame->grpBox->title().toStdString(), "End Arrow");
    });
    EXPECT_EQ(a->startArrow, nullptr);
    EXPECT_EQ(a->endArrow, nullptr);
}

// The multi-fragment shape: its ratio entries set the group's free ratio, fixed size and every
// fragment's pen-and-texture scaling, and show again from them; pen and fill reach every fragment.
TEST_F(TshapePropsDlgTest, FillGroupRatioAndSharedStyle) {
    TgeFreeCurve* a = freeCurveIn(*doc, true, {{0, 0}, {900, 0}, {900, 900}, {0, 0}});
    TgeFreeCurve* b = freeCurveIn(*doc, true, {{2000, 0}, {2900, 0}, {2900, 900}, {2000, 0}});
    TgeFillGroup* g = a->makeFillGroup();
    ASSERT_TRUE(g);
    b->joinGroup(g);
    struct Tcase {
        const char* entry;
        bool free, fixed;
        uint8_t scalePen;
    };
    const Tcase cases[] = {{"Fixed ratio:  none", true, false, 0},
                           {"Fixed size", false, true, 1},
                           {"Fixed ratio:  shape", false, false, 0},
                           {"Fixed ratio:  shape, pen, texture", false, false, 1}};
    workInOneStep<TgeFillGroupPropsDlg>(*g, "Shape/Visual Properties", [&](TgeFillGroupPropsDlg& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Multi-fragment shape");
        EXPECT_EQ(d.fixedCBox->currentText(), "Fixed ratio:  shape");
        for (const Tcase& c : cases) {
            pickEntry(d.fixedCBox, c.entry);
            EXPECT_EQ(g->freeAspect, c.free) << c.entry;
            EXPECT_EQ(g->sizeLocked, c.fixed) << c.entry;
            EXPECT_EQ(a->scalePen, c.scalePen) << c.entry;
            EXPECT_EQ(b->scalePen, c.scalePen) << c.entry;
        }
        typeValue(d.penFrame->wEd, "2");
        framePickColor(d.fillFrame->colorBtn, 0xFF00FF00);
        EXPECT_DOUBLE_EQ(b->pen()->coreWidth(), 300);
        EXPECT_TRUE(b->fill()->isSolidColor(0xFF00FF00));
        EXPECT_EQ(d.pages->tabText(1).toStdString(), "Transform");
        typeValue(d.lcsFrame->angleEd, "30");
        EXPECT_TRUE(g->hasTransform(false));
    });
    // A fragment's own dialog edits the shared style: every fragment has it afterwards.
    workDialogOf<TgeCurvePropsDlg>([&] { b->visualPropsCmd(); },
                                   [](TgeCurvePropsDlg& d) { typeValue(d.penFrame->wEd, "1"); });
    EXPECT_DOUBLE_EQ(a->pen()->coreWidth(), 150);
    EXPECT_DOUBLE_EQ(b->pen()->coreWidth(), 150);
    for (const Tcase& c : cases) {
        g->freeAspect = c.free;
        g->sizeLocked = c.fixed;
        g->setScalePen(c.scalePen);
        workDialogOf<TgeFillGroupPropsDlg>([&] { g->visualPropsCmd(); }, [&](TgeFillGroupPropsDlg& d) {
            EXPECT_EQ(d.fixedCBox->currentText().toStdString(), c.entry);
        });
    }
}

}  // namespace trevix::testing
