// The style editors on their own: the pen and fill frames, the pen dialog, the fill rule dialog,
// the gradient dialog and the shapes' curve frame, each worked through its controls.
#include "dialogsUiSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <numbers>

#include "boxAnswerer.h"
#include "trevix/canvas/penCodes.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxGradient.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/dialogs/ui/vxFocSettingsDlg.h"
#include "trevix/dialogs/ui/vxGeCurveFrame.h"
#include "trevix/dialogs/ui/vxGradientDlg.h"
#include "trevix/dialogs/ui/vxLcsFrame.h"
#include "trevix/dialogs/ui/vxPenDlg.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxLcsOps.h"
#include "trevix/shapes/vxFillGroup.h"
#include "trevix/shapes/vxFreeCurve.h"
#include "trevix/shapes/vxGeEllipse.h"
#include "trevix/shapes/vxGeRect.h"
#include "trevix/shapes/vxShapePresets.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxColorGrid.h"
#include "trevix/uikit/ui/vxCustomControl.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxIntSpinEdit.h"
#include "trevix/uikit/ui/vxPageControl.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxSpinEdit.h"
#include "trevix/uikit/ui/vxTexBtn.h"

namespace trevix::testing {

namespace {

void styleFramesType(QLineEdit* ed, const char* text, bool enter = true) {
    ed->setFocus();
    ed->selectAll();
    QTest::keyClicks(ed, text);
    if (enter) QTest::keyClick(ed, Qt::Key_Return);
}

QStringList styleFramesItems(const TvxComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

// A dialog that counts the repaints its frames ask for.
class TcountingDlg : public TvxDlg {
public:
    int repaints = 0;
    void repaintCurrentView() override { ++repaints; }
};

TstyleOptions styleFramesLine(TcoP start, TcoP end) {
    TstyleOptions o;
    initStyleOptions(o, nullptr);
    o.startPoint = start;
    o.endPoint = end;
    o.penProperties = TpenStyle::allEditOptions;
    for (uint8_t& f : o.optionFlags) f = 1;
    o.optionFlags[TstyleOptions::canAutoDirection] = 0;
    o.anyOption = 1;
    return o;
}

}  // namespace

// ---- the pen frame

// "Solid" on an empty pen gives the standard width in dim grey; the bar kinds keep the width and
// show their pattern scale; a new width leaves a bar kind a bar kind; "None" hides everything but
// the list, "..." too; every change asks the dialog for a repaint.
TEST(StyleFrames, PenKindsWidthAndPattern) {
    auto pen = TpenStyle::createNone();
    TcountingDlg host;
    auto* f = new TpenStyleFrame(&host);
    f->setPen(pen.get(), styleFramesLine({0, 0}, {1000, 0}));
    int kindChanges = 0, widthChanges = 0;
    f->onKindChange = [&](TpenStyleFrame* sender) { kindChanges += sender == f; };
    f->onWidthChange = [&](TpenStyleFrame* sender) { widthChanges += sender == f; };
    EXPECT_EQ(styleFramesItems(f->TypeCBox), QStringList({"None", "Solid", "Bars: short", "Bars: long",
                                                          "Bars: long short", "Bars: long short short"}));
    EXPECT_TRUE(f->moreBtn->isHidden()) << "no ... for a pen of kind none";
    pickEntry(f->TypeCBox, "Solid");
    EXPECT_EQ(pen->kind, pkSolid);
    EXPECT_DOUBLE_EQ(pen->width, 52.5);
    EXPECT_EQ(pen->color, 0xFF696969u);
    EXPECT_FALSE(f->moreBtn->isHidden());
    EXPECT_TRUE(f->pathScaleEd->isHidden());
    const struct {
        const char* entry;
        TpenKind kind;
        float scale;
    } bars[] = {{"Bars: short", pkBarsShort, 6},
                {"Bars: long", pkBarsLong, 12},
                {"Bars: long short", pkBarsLongShort, 18},
                {"Bars: long short short", pkBarsLongShortShort, 24}};
    for (const auto& b : bars) {
        pickEntry(f->TypeCBox, b.entry);
        EXPECT_EQ(pen->kind, b.kind);
        EXPECT_FLOAT_EQ(pen->patternFactor, b.scale) << b.entry;
        EXPECT_DOUBLE_EQ(pen->width, 52.5) << "the width stays";
        EXPECT_FALSE(f->pathScaleEd->isHidden());
        EXPECT_EQ(double(f->pathScaleEd->Value()), b.scale);
    }
    f->setWidthMm(1);
    EXPECT_DOUBLE_EQ(pen->width, 150);
    EXPECT_EQ(pen->kind, pkBarsLongShortShort) << "a new width keeps the bars";
    styleFramesType(f->pathScaleEd, "30");
    EXPECT_FLOAT_EQ(pen->patternFactor, 30);
    pickEntry(f->TypeCBox, "None");
    EXPECT_EQ(pen->kind, pkNone);
    for (QWidget* w : {static_cast<QWidget*>(f->wEd), static_cast<QWidget*>(f->colorBtn),
                       static_cast<QWidget*>(f->pathScaleEd), static_cast<QWidget*>(f->moreBtn)})
        EXPECT_TRUE(w->isHidden());
    EXPECT_EQ(kindChanges, 6);
    EXPECT_EQ(widthChanges, 1);
    EXPECT_EQ(host.repaints, 8);
    f->notifyHost = 0;
    pickEntry(f->TypeCBox, "Solid");
    EXPECT_EQ(host.repaints, 8);

    f->setPenWithKinds(pen.get(), 3);
    EXPECT_EQ(styleFramesItems(f->TypeCBox), QStringList({"None", "Solid"}));
    EXPECT_TRUE(f->moreBtn->isHidden()) << "kinds alone offer no ...";
}

// A new colour keeps a translucent pen's opacity; a pen of kind none takes the button's colour
// as it is; an unchanged colour is applied only when the host asks for it. The width edit shows the
// inner width of an outlined pen, and a width typed there keeps the outline outside it.
TEST(StyleFrames, PenColourAndOutlinedWidth) {
    auto pen = TpenStyle::createColorWidth(0x80102030, 150);
    TpenStyleFrame f;
    f.setPenWithKinds(pen.get(), TpenStyleFrame::allKinds);
    framePickColor(f.colorBtn, 0xFFFF0000);
    EXPECT_EQ(pen->color, 0x80FF0000u);
    int colours = 0;
    f.onColorChange = [&](TpenStyleFrame*) { ++colours; };
    framePickColor(f.colorBtn, 0xFFFF0000);
    EXPECT_EQ(colours, 0) << "nothing changed";
    f.applyUnchangedColor = 1;
    framePickColor(f.colorBtn, 0xFFFF0000);
    EXPECT_EQ(colours, 1);
    pen->setNone();
    framePickColor(f.colorBtn, 0xFF00FF00);
    EXPECT_EQ(pen->color, 0xFF00FF00u);

    pen->setColorWidth(0xFF000000, 150 + 2 * 30);
    pen->setEdgePen(0xFFFFFFFF, 30);
    f.updateControls();
    EXPECT_DOUBLE_EQ(double(f.wEd->Value()), 1.0);
    styleFramesType(f.wEd, "2");
    EXPECT_DOUBLE_EQ(pen->width, 300 + 60);
}

// ---- the pen dialog

// The pen dialog opened by "..." with the frame's title: the outline keeps the inner width (1 mm
// with a 0.2 mm outline is 1.4 mm), turning the outline on makes the pen opaque and hides its
// opacity, a bar pen's outline tab says "/back", and closing on a colour fill leaves a plain pen.
TEST(StyleFrames, PenDialogOutlineOpacityAndClosing) {
    auto pen = TpenStyle::createColorWidth(0x80FF0000, 150);
    pen->setBarsKind(pkBarsLong, 150);
    TcountingDlg host;
    auto* f = new TpenStyleFrame(&host);
    f->setPen(pen.get(), styleFramesLine({0, 0}, {3000, 0}));
    f->title = "Panel-Caption";
    int outerWidthChanges = 0;
    f->onWidthChange = [&](TpenStyleFrame* sender) { outerWidthChanges += sender == nullptr; };
    workDialogOf<TpenDlg>([&] { f->moreBtn->click(); }, [&](TpenDlg& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Panel-Caption / Additional Pen Settings");
        EXPECT_EQ(d.pageCtrl->tabText(d.pageCtrl->indexOf(d.oTS)).toStdString(), "Pen outline/back");
        EXPECT_FALSE(d.alphaEd->parentWidget()->isHidden());
        EXPECT_EQ(d.alphaEd->Value(), 0x80);
        ASSERT_NE(pen->outlinePen, nullptr) << "an outline pen to edit";
        EXPECT_TRUE(d.oCapsGrpBox->isHidden()) << "while the outline is none";
        EXPECT_EQ(styleFramesItems(d.oPenFrame->TypeCBox), QStringList({"None", "Solid"}));
        pickEntry(d.oPenFrame->TypeCBox, "Solid");
        EXPECT_TRUE(pen->hasEdgePen());
        EXPECT_EQ(pen->alpha(), 255) << "an outlined pen is opaque";
        EXPECT_TRUE(d.alphaEd->parentWidget()->isHidden());
        EXPECT_FALSE(d.oCapsGrpBox->isHidden());
        d.oPenFrame->setWidthMm(0.2);
        EXPECT_NEAR(pen->width, 1.4 * TvxSysBase::unitsPerMm, 1e-9);
        EXPECT_NEAR(pen->coreWidth(), 150, 1e-9);
        pickEntry(d.joinTypeCBox, "Sharp");
        EXPECT_EQ(pen->join, pjMiter);
        EXPECT_FALSE(d.miterLEd->parentWidget()->isHidden());
        pickEntry(d.capTypeCBox, "Round");
        EXPECT_EQ(pen->cap, pcRound);
        pickEntry(d.imgVPenCBox, "Size of image-pen: fixable");
        EXPECT_EQ(pen->widthScaled, 1);
        ASSERT_NE(pen->fill, nullptr) << "the Color page edits the pen's fill";
        EXPECT_EQ(styleFramesItems(d.fillFrame->typeCBox),
                  QStringList({"Color", "Texture", "Linear Gradient"}));
    });
    EXPECT_EQ(outerWidthChanges, 2);
    EXPECT_EQ(pen->fill, nullptr) << "a colour fill settles into the pen's colour";
    EXPECT_EQ(pen->paint, 0);
    EXPECT_TRUE(pen->hasEdgePen());
    EXPECT_EQ(pen->outlinePen->widthScaled, 1) << "the outline scales like the pen";

    // An outline left at none goes when the dialog closes.
    auto plain = TpenStyle::createColorWidth(0xFF000000, 150);
    f->setPen(plain.get(), styleFramesLine({0, 0}, {3000, 0}));
    workDialogOf<TpenDlg>([&] { f->moreBtn->click(); },
                          [&](TpenDlg& d) { EXPECT_FALSE(d.alphaEd->parentWidget()->isHidden()); });
    EXPECT_EQ(plain->outlinePen, nullptr);
}

// The boxes for the end caps: a vertical line shows "Top" and "Bottom" with the lower start on
// the first box; an arrow head on the start disables its box and clears its outline flag; the
// tabs follow the options.
TEST(StyleFrames, PenDialogCapBoxesAndTabs) {
    struct Tcase {
        const char* name;
        TcoP start, end;
        bool startCovered;
        QString first, second;
        int firstCap;
        bool firstEnabled, secondEnabled;
    };
    const Tcase cases[] = {
        {"left to right", {0, 0}, {3000, 0}, false, "Left", "Right", 0, true, true},
        {"right to left", {3000, 0}, {0, 0}, false, "Left", "Right", 1, true, true},
        {"vertical, bottom to top", {100, 0}, {200, 3000}, false, "Top", "Bottom", 1, true, true},
        {"vertical, top to bottom", {0, 3000}, {0, 0}, false, "Top", "Bottom", 0, true, true},
        {"head on the start", {0, 0}, {3000, 0}, true, "Left", "Right", 0, false, true},
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.name);
        auto pen = TpenStyle::createColorWidth(0xFF000000, 150);
        pen->setEdgePen(0xFFFFFFFF, 30);
        TstyleOptions o = styleFramesLine(c.start, c.end);
        o.leadingFlags[TstyleOptions::startCapCovered] = c.startCovered;
        TpenDlg d;
        d.initDlg();
        d.setup(pen.get(), o, nullptr);
        EXPECT_EQ(d.oLeftChkBox->text(), c.first);
        EXPECT_EQ(d.oRightChkBox->text(), c.second);
        EXPECT_EQ(d.boxCap(0), c.firstCap);
        EXPECT_EQ(d.oLeftChkBox->isEnabled(), c.firstEnabled);
        EXPECT_EQ(d.oRightChkBox->isEnabled(), c.secondEnabled);
        EXPECT_EQ((pen->edgeFlags & TpenStyle::edgeStart) != 0, !c.startCovered);
        EXPECT_TRUE(d.alphaEd->parentWidget()->isHidden()) << "an outlined pen has no opacity";
        d.oRightChkBox->click();
        EXPECT_EQ((pen->edgeFlags & (d.boxCap(1) == 0 ? TpenStyle::edgeStart : TpenStyle::edgeEnd)) != 0,
                  d.oRightChkBox->isChecked());
    }
    // A closed shape: no caps; an outline's own dialog: no outline page.
    auto pen = TpenStyle::createColorWidth(0xFF000000, 150);
    TstyleOptions o = styleFramesLine({0, 0}, {1, 1});
    o.optionFlags[TstyleOptions::canCaps] = 0;
    o.optionFlags[TstyleOptions::canOutline] = 0;
    o.leadingFlags[TstyleOptions::isOutline] = 1;
    TpenDlg d;
    d.initDlg();
    d.setup(pen.get(), o, nullptr);
    EXPECT_EQ(d.windowTitle().toStdString(), "Additional Outline Settings");
    EXPECT_FALSE(d.pageCtrl->isTabVisible(d.pageCtrl->indexOf(d.capTS)));
    EXPECT_FALSE(d.pageCtrl->isTabVisible(d.pageCtrl->indexOf(d.oTS)));
    EXPECT_TRUE(d.pageCtrl->isTabVisible(d.pageCtrl->indexOf(d.joinTS)));
    EXPECT_EQ(pen->outlinePen, nullptr);
}

// ---- the fill frame

// "Color" from "None" is light grey and again keeps the colour; colour 0 makes no fill while the
// list still says "Color"; a host's own entry after "Color" shows nothing and leaves the fill;
// the swatch grid shows the colour and a click there applies its own.
TEST(StyleFrames, FillKindsColoursAndHostEntries) {
    TfillStyle fill;
    fill.setNone();
    TcountingDlg host;
    auto* f = new TfillStyleFrame(&host);
    f->onKindItemAdded = [](TfillStyleFrame* frame, int32_t kind) {
        if (kind == TfillStyleFrame::kindColor) frame->addKindItem("Auto Color", 2000);
    };
    f->setFill(&fill, TfillStyleFrame::allKinds);
    EXPECT_EQ(styleFramesItems(f->typeCBox),
              QStringList({"None", "Color", "Auto Color", "Texture", "Linear Gradient", "Radial Gradient"}));
    pickEntry(f->typeCBox, "Color");
    EXPECT_TRUE(fill.isSolidColor(0xFFC0C0C0));
    framePickColor(f->colorBtn, 0xFF123456);
    pickEntry(f->typeCBox, "Color");
    EXPECT_TRUE(fill.isSolidColor(0xFF123456)) << "a colour fill keeps its colour";
    fill.setAlpha(0x40);
    framePickColor(f->colorBtn, 0xFF00FF00);
    EXPECT_TRUE(fill.isSolidColor(0x4000FF00)) << "and its opacity";
    framePickColor(f->colorBtn, 0);
    EXPECT_EQ(fill.kind, fkNone);
    EXPECT_EQ(f->selectedKind(), TfillStyleFrame::kindColor) << "until the kind shows again";
    f->updateControls();
    EXPECT_EQ(f->selectedKind(), TfillStyleFrame::kindNone);

    fill.setColor(0xFF0000FF);
    f->setFillShowing(&fill, TfillStyleFrame::allKinds, 2000);
    EXPECT_EQ(f->typeCBox->currentText(), "Auto Color");
    EXPECT_TRUE(f->colorBtn->isHidden());
    pickEntry(f->typeCBox, "None");
    pickEntry(f->typeCBox, "Auto Color");
    EXPECT_EQ(fill.kind, fkNone) << "a host entry leaves the fill alone";
    EXPECT_TRUE(f->texPanel->isHidden());
    EXPECT_TRUE(f->gradientPanel->isHidden());

    f->showColorGrid(2, 8);
    ASSERT_NE(f->colorGrid, nullptr);
    for (int i = 0; i < 16; ++i) f->colorGrid->addCell(i, lclRgb(uint8_t(i * 16), 0, 0));
    pickEntry(f->typeCBox, "Color");
    EXPECT_FALSE(f->colorGrid->isHidden());
    f->colorGrid->select(3, 1, true);
    EXPECT_TRUE(fill.isSolidColor(colorToArgb(lclRgb(11 * 16, 0, 0))));
    EXPECT_EQ(frameColorOf(f->colorBtn), fill.color) << "the button follows the grid";
    const int repaints = host.repaints;
    pickEntry(f->typeCBox, "None");
    EXPECT_TRUE(f->colorGrid->isHidden());
    EXPECT_EQ(host.repaints, repaints + 1);
}

// Textures keep their scale and opacity when another is picked; gradients: presets with two or
// three colour buttons, the middle one at 0.5; a third stop or a transparent one is "Other ..."
// with "Colors", which opens the gradient dialog; the automatic direction comes first when offered.
TEST(StyleFrames, FillTexturesAndGradientPresets) {
    TfillStyle fill;
    fill.setTexture("brick");
    fill.texture->scale = 2.5;
    fill.texture->opacity = 90;
    TfillStyleFrame f;
    f.setFill(&fill, TfillStyleFrame::allKinds);
    EXPECT_FALSE(f.texPanel->isHidden());
    EXPECT_EQ(double(f.texScaleEd->Value()), 2.5);
    f.texBtn->setTexture("stone", "stone");
    f.textureChosen(true);
    EXPECT_EQ(fill.textureName(), "stone");
    EXPECT_EQ(fill.texture->scale, 2.5);
    EXPECT_EQ(fill.texture->opacity, 90);

    pickEntry(f.typeCBox, "Linear Gradient");
    ASSERT_TRUE(fill.isLinear());
    EXPECT_EQ(f.gradientCBox->currentText().toStdString(), "Left..Right");
    EXPECT_FALSE(f.color1Btn->isHidden());
    EXPECT_TRUE(f.color2Btn->isHidden());
    EXPECT_TRUE(f.xColorsBtn->isHidden());
    framePickColor(f.color1Btn, 0xFF00FF00);
    EXPECT_EQ(fill.gradient->stops[1].color, 0xFF00FF00u);
    EXPECT_EQ(fill.gradient->stops[1].offset, 1.0);
    pickEntry(f.gradientCBox, "Top..Bottom \\ ");
    EXPECT_TRUE(fill.linearGradient()->matchesDiagonalPreset());
    EXPECT_EQ(fill.gradient->stops[1].color, 0xFF00FF00u) << "the colours stay";
    fill.gradient->setStopCount(3);
    f.updateControls();
    EXPECT_EQ(f.gradientCBox->currentText().toStdString(), "Other ...");
    EXPECT_TRUE(f.color0Btn->isHidden());
    EXPECT_FALSE(f.xColorsBtn->isHidden());
    bool opened = false;
    workDialogOf<TgradientDlg>([&] { f.xColorsBtn->click(); }, [&](TgradientDlg& d) {
        opened = true;
        EXPECT_EQ(d.gradient(), fill.gradient.get());
        EXPECT_EQ(d.windowTitle().toStdString(), "Linear Gradient");
    });
    EXPECT_TRUE(opened);

    pickEntry(f.typeCBox, "Radial Gradient");
    ASSERT_TRUE(fill.isRadial());
    pickEntry(f.gradientCBox, "Center..Half..Radius");
    ASSERT_EQ(fill.gradient->stops.size(), 3u);
    EXPECT_FALSE(f.color2Btn->isHidden());
    framePickColor(f.color1Btn, 0xFF0000FF);
    EXPECT_EQ(fill.gradient->stops[1].color, 0xFF0000FFu);
    EXPECT_EQ(fill.gradient->stops[1].offset, 0.5);
    fill.setTwoColorRadial(0xFFFF0000, 0x80FFFFFF);
    f.updateControls();
    EXPECT_EQ(f.gradientCBox->currentText().toStdString(), "Other ...");
    EXPECT_FALSE(f.xColorsBtn->isHidden());

    fill.setTwoColorLinear(0, 0xFF000000, 0xFFFFFFFF);
    f.setFillWithOptions(&fill, TfillStyleFrame::options(TfillStyleFrame::allKinds, true, true));
    EXPECT_EQ(f.gradientCBox->itemText(0).toStdString(), "Auto Direction");
    pickEntry(f.gradientCBox, "Auto Direction");
    EXPECT_TRUE(fill.gradient->autoDirection);
    pickEntry(f.gradientCBox, "Other ...");
    EXPECT_FALSE(fill.gradient->autoDirection);
    f.offerDirectionPresets = 0;
    f.updateControls();
    EXPECT_EQ(styleFramesItems(f.gradientCBox), QStringList({"Auto Direction", "Other ..."}));
}

// "Additional Fill Settings": the rule shows and is set.
TEST(StyleFrames, FillRuleDialog) {
    TfillStyle fill;
    fill.fillRule = 1;
    TfillDlg d;
    d.initDlg();
    d.setup(&fill);
    EXPECT_EQ(d.windowTitle().toStdString(), "Additional Fill Settings");
    EXPECT_EQ(d.ruleCBox->currentText().toStdString(), "Alternate");
    pickEntry(d.ruleCBox, "Winding");
    EXPECT_EQ(fill.fillRule, 0);
}

// ---- the gradient dialog

class TgradientDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        fill.setTwoColorLinear(0, 0xFFFF0000, 0xFF0000FF);
        dlg.initDlg();
        dlg.setup(fill.gradient.get(), true);
        dlg.onChange = [this](TgradientDlg*) { ++applied; };
    }
    TLinearGradient& g() { return *fill.linearGradient(); }
    // A drag on the preview in pixels, one mouse event per point.
    void drag(QPointF from, std::initializer_list<QPointF> moves) {
        dlg.mouseDown(from.x(), from.y());
        for (const QPointF& p : moves) dlg.mouseMove(p.x(), p.y());
        dlg.mouseUp();
    }
    TfillStyle fill;
    TgradientDlg dlg;
    int applied = 0;
};

// The vector by numbers (percent, y counted from the bottom) and by the direction buttons; the
// editing flag lasts as long as the dialog.
TEST_F(TgradientDlgTest, NumbersButtonsAndEditingFlag) {
    EXPECT_EQ(g().inEditor, 1);
    EXPECT_EQ(double(dlg.linearEds[1]->Value()), 100) << "y 0 is the top: 100";
    styleFramesType(dlg.linearEds[3], "25");
    EXPECT_DOUBLE_EQ(g().y2, 0.75);
    EXPECT_EQ(applied, 1);
    dlg.TBBtn->click();
    EXPECT_EQ(g().x1, 0);
    EXPECT_EQ(g().y1, 0);
    EXPECT_EQ(g().x2, 0);
    EXPECT_EQ(g().y2, 1);
    EXPECT_EQ(double(dlg.linearEds[3]->Value()), 0);
    dlg.RTLBBtn->click();
    EXPECT_EQ(g().x1, 1);
    EXPECT_EQ(g().y2, 1);
    EXPECT_TRUE(dlg.rgvResetBtn->isHidden());
    dlg.previewBtn->click();
    EXPECT_EQ(g().inEditor, 1);
    dlg.closeDlgBtn->click();
    EXPECT_EQ(g().inEditor, 0);
}

// Dragging: the start lines up with the tip's x within 5 pixels; the change is applied once, on
// release; outside the box the values pass 0 and 1; the whole vector moves by its line.
TEST_F(TgradientDlgTest, DragsAlignAndMove) {
    const QPointF tip = dlg.toPixel(1, 0);
    drag(dlg.toPixel(0, 0), {dlg.toPixel(0.5, 0.5), QPointF(tip.x() - 4, 60)});
    EXPECT_EQ(g().x1, g().x2) << "the vector turned vertical";
    EXPECT_EQ(dlg.dragMode(), TgradientDlg::dragNone);
    EXPECT_EQ(applied, 1);

    drag(dlg.toPixel(1, 0), {QPointF(-20, 200)});
    EXPECT_LT(g().x2, 0);
    EXPECT_GT(g().y2, 1);

    g().setStart({0.3, 0.3});
    g().setEnd({0.6, 0.3});
    drag(dlg.toPixel(0.45, 0.3), {dlg.toPixel(0.45, 0.3) + QPointF(0, 20)});
    EXPECT_NEAR(g().x1, 0.3, 1e-9);
    EXPECT_NEAR(g().x2, 0.6, 1e-9);
    EXPECT_GT(g().y1, 0.3);
    EXPECT_EQ(g().y1, g().y2);
    const int before = applied;
    drag(QPointF(100, 10), {QPointF(110, 20)});
    EXPECT_EQ(applied, before) << "a press beside the vector drags nothing";
}

// An edge holds a handle that comes within 3 pixels for seven more moves and lets it go for six.
TEST_F(TgradientDlgTest, DraggedHandleSnapsToTheEdge) {
    g().setStart({0.5, 0.5});
    g().setEnd({0.5, 0.9});
    const QPointF left = dlg.toPixel(0, 0.9);
    std::vector<double> xs;
    dlg.mouseDown(dlg.toPixel(0.5, 0.9).x(), left.y());
    for (int i = 0; i <= 15; ++i) {
        dlg.mouseMove(left.x() + 2 + i * 0.05, left.y());
        xs.push_back(g().x2);
    }
    dlg.mouseUp();
    EXPECT_EQ(xs[0], 0.0) << "snapped";
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(xs[size_t(i)], 0.0) << "held at move " << i;
    for (int i = 8; i <= 13; ++i) EXPECT_GT(xs[size_t(i)], 0.0) << "free at move " << i;
    EXPECT_EQ(xs[14], 0.0) << "caught again";
}

// The stops: two have no offset to edit; 2 to 5 keeps the first two colours and spreads the new
// stops; an offset typed past the next stop is clamped, then pushes the next one on Enter; the
// order reverses; the strip shows the colours over white with two black rows.
TEST_F(TgradientDlgTest, StopRowsCountOffsetsAndStrip) {
    ASSERT_EQ(dlg.stopRows().size(), 2u);
    EXPECT_FALSE(dlg.stopRows()[0].offsetEd->isEnabled());
    EXPECT_FALSE(dlg.stopRows()[1].offsetEd->isEnabled());
    EXPECT_EQ(dlg.stopCountCBox->count(), 29);
    EXPECT_EQ(dlg.stopCountCBox->currentText().toStdString(), "2 colors");
    pickEntry(dlg.stopCountCBox, "5 colors");
    ASSERT_EQ(g().stops.size(), 5u);
    EXPECT_EQ(g().stops[0].color, 0xFFFF0000u);
    EXPECT_EQ(g().stops[1].color, 0xFF0000FFu);
    for (size_t i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(g().stops[i].offset, double(i) / 4);
    ASSERT_EQ(dlg.stopRows().size(), 5u);
    EXPECT_TRUE(dlg.stopRows()[2].offsetEd->isEnabled());

    TvxSpinEditFloat* second = dlg.stopRows()[1].offsetEd;
    styleFramesType(second, "80", false);
    EXPECT_DOUBLE_EQ(g().stops[1].offset, 0.5) << "clamped at the next stop while typed";
    QTest::keyClick(second, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(g().stops[1].offset, 0.8);
    EXPECT_DOUBLE_EQ(g().stops[2].offset, 0.8) << "pushed";
    EXPECT_DOUBLE_EQ(g().stops[3].offset, 0.8);
    EXPECT_EQ(double(dlg.stopRows()[3].offsetEd->Value()), 80);
    EXPECT_DOUBLE_EQ(g().stops[4].offset, 1);

    pickEntry(dlg.stopCountCBox, "2 colors");
    dlg.revOrderBtn->click();
    EXPECT_EQ(g().stops[0].color, 0xFF0000FFu);
    EXPECT_EQ(frameColorOf(dlg.stopRows()[0].colorBtn), 0xFF0000FFu);
    g().setStopAlpha(1, 0);
    ASSERT_TRUE(dlg.alphaChkBox->isVisible() || !dlg.alphaChkBox->isHidden());
    dlg.alphaChkBox->click();
    EXPECT_FALSE(dlg.stopRows()[0].alphaEd->isHidden());
    styleFramesType(dlg.stopRows()[0].alphaEd, "255");
    const QImage& strip = dlg.stripBitmap();
    EXPECT_EQ(QColor(strip.pixel(0, 10)), QColor(0, 0, 255)) << "the first stop at the left";
    EXPECT_EQ(QColor(strip.pixel(strip.width() - 1, 10)), QColor(Qt::white)) << "a transparent stop shows white";
    EXPECT_EQ(QColor(strip.pixel(strip.width() - 1, 3)), QColor(Qt::black)) << "and the black rows";
}

// Without opacity there is no "Edit opacity"; a radial gradient edits centre, radius and focus,
// the focus moving with the centre; the transform frame shows a gradient's turn the other way.
TEST(StyleFrames, GradientDialogRadialAndTransform) {
    TfillStyle fill;
    fill.setTwoColorRadial(0xFFFFFFFF, 0xFF000000);
    auto& g = *fill.radialGradient();
    auto turn = std::make_unique<T2atRotate>(1, std::numbers::pi / 6);
    g.addOpLast(std::move(turn));
    TgradientDlg d;
    d.initDlg();
    d.setup(&g, false);
    EXPECT_EQ(d.windowTitle().toStdString(), "Radial Gradient");
    EXPECT_EQ(d.padGrpBox->title().toStdString(), "Beyond circle");
    EXPECT_TRUE(d.alphaChkBox->isHidden());
    EXPECT_TRUE(d.stopRows()[0].alphaEd->isHidden());
    EXPECT_TRUE(d.LRBtn->isHidden());
    EXPECT_NEAR(double(d.gLcsFrame->angleEd->Value()), 330, 1e-9);
    styleFramesType(d.cxEd, "60");
    EXPECT_DOUBLE_EQ(g.cx, 0.6);
    EXPECT_DOUBLE_EQ(g.fx, 0.6) << "the focus moves with the centre";
    styleFramesType(d.fyEd, "0");
    EXPECT_NEAR(g.fy, 1.0, 1e-9) << "pulled onto the circle";
    d.rgvResetBtn->click();
    EXPECT_TRUE(g.isDefaultGeometry());
    // The circle's outline drags the centre; the handle opposite the focus the radius.
    const QPointF rim = d.toPixel(0.5, 0.0);
    d.mouseDown(rim.x(), rim.y());
    EXPECT_EQ(d.dragMode(), TgradientDlg::dragCentreByCircle);
    d.mouseMove(rim.x() + 10, rim.y());
    d.mouseUp();
    EXPECT_GT(g.cx, 0.5);
    d.rgvResetBtn->click();
    const TcoP handle = g.focusHandle();
    const QPointF h = d.toPixel(handle.x, handle.y);
    d.mouseDown(h.x(), h.y());
    EXPECT_EQ(d.dragMode(), TgradientDlg::dragRadius);
    const double side = d.gvImg->width() - 2 * TgradientDlg::margin;
    d.mouseMove(0.75 * side + TgradientDlg::margin, 0.5 * side + TgradientDlg::margin);
    d.mouseUp();
    EXPECT_NEAR(g.r, 0.25, 1e-9);
    pickEntry(d.padCBox, "Repeat");
    EXPECT_EQ(g.spread, spreadRepeat);
}

// The snap counter: held while at least 7, free from 6 to 1, caught again at 0.
TEST(StyleFrames, GradientSnapCounter) {
    uint8_t counter = 0;
    bool snapped = false;
    EXPECT_EQ(TgradientDlg::snapTo(10, 12, counter, 0, snapped), -2);
    EXPECT_EQ(counter, 14);
    uint8_t start = counter;
    TgradientDlg::snapTo(10, 11, counter, start, snapped);
    TgradientDlg::snapTo(20, 11, counter, start, snapped);  // a second edge in the same event
    EXPECT_EQ(counter, 13) << "one count an event";
    counter = 7;
    EXPECT_EQ(TgradientDlg::snapTo(10, 11, counter, 7, snapped), 0);
    EXPECT_FALSE(snapped) << "counted down to 6: free";
    EXPECT_EQ(TgradientDlg::snapTo(10, 20, counter, counter, snapped), 0) << "too far";
}

// ---- the curve frame

using TcurveFrameTest = TdialogDocHome;

// A circle requires its ratio and refuses "none"; a rectangle's choices set its flags; the fill's
// opacity and "..." follow the fill.
TEST_F(TcurveFrameTest, RatioFillOpacityAndRule) {
    TgeEllipse* circle = newCircle(*doc);
    TgeCurveFrame frame;
    frame.setShape(circle);
    EXPECT_EQ(frame.fixedCBox->currentText().toStdString(), "Fixed ratio:  shape");
    {
        TboxAnswerer answers;
        pickEntry(frame.fixedCBox, "Fixed ratio:  none");
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_EQ(answers.seen[0].text.toStdString(), "Circle requires fixed ratio");
    }
    EXPECT_FALSE(circle->freeAspect);
    EXPECT_EQ(frame.fixedCBox->currentText().toStdString(), "Fixed ratio:  shape");
    EXPECT_TRUE(frame.fillMoreBtn->isHidden()) << "an ellipse has no fill rule";

    TgeRect* r = newRect(*doc);
    frame.setShape(r);
    const struct {
        const char* entry;
        bool free, fixed;
        uint8_t scalePen;
    } choices[] = {{"Fixed size", false, true, 1},
                   {"Fixed ratio:  shape, pen, texture", false, false, 1},
                   {"Fixed ratio:  none", true, false, 0},
                   {"Fixed ratio:  shape", false, false, 0}};
    for (const auto& c : choices) {
        pickEntry(frame.fixedCBox, c.entry);
        EXPECT_EQ(r->freeAspect, c.free) << c.entry;
        EXPECT_EQ(r->sizeLocked, c.fixed) << c.entry;
        EXPECT_EQ(r->scalePen, c.scalePen) << c.entry;
        frame.showRatio();
        EXPECT_EQ(frame.fixedCBox->currentText().toStdString(), c.entry);
    }
    EXPECT_EQ(styleFramesItems(frame.fillFrame->typeCBox),
              QStringList({"None", "Color", "Texture", "Linear Gradient", "Radial Gradient"}));
    pickEntry(frame.fillFrame->typeCBox, "Color");
    EXPECT_FALSE(frame.fillAlphaEd->isHidden());
    styleFramesType(frame.fillAlphaEd, "100");
    EXPECT_EQ(r->fill()->alpha(), 100);
    pickEntry(frame.fillFrame->typeCBox, "None");
    EXPECT_TRUE(frame.fillAlphaEd->parentWidget()->isHidden());
    EXPECT_TRUE(frame.fillMoreBtn->isHidden());

    TgeFreeCurve* loop = new TgeFreeCurve();
    doc->addObject(loop);
    loop->setFromPoints(0, {{0, 0}, {900, 0}, {900, 900}, {0, 0}}, nullptr, true);
    loop->pointsChanged();
    loop->fill()->setColor(0xFF00FF00);
    frame.setShape(loop);
    EXPECT_FALSE(frame.fillMoreBtn->isHidden()) << "a free curve may cross itself";
    workDialogOf<TfillDlg>([&] { frame.fillMoreBtn->click(); },
                           [](TfillDlg& d) { pickEntry(d.ruleCBox, "Alternate"); });
    EXPECT_EQ(loop->fillRule(), 1);
}

// A fragment of a fill group: two ratio entries, the group's face edited and passed on to every
// fragment when the frame goes.
TEST_F(TcurveFrameTest, FillGroupMemberEditsTheSharedFace) {
    auto curve = [&](double x) {
        auto* c = new TgeFreeCurve();
        doc->addObject(c);
        c->setFromPoints(0, {{x, 0}, {x + 900, 0}, {x + 900, 900}, {x, 0}}, nullptr, true);
        c->pointsChanged();
        return c;
    };
    TgeFreeCurve* a = curve(0);
    TgeFreeCurve* b = curve(2000);
    TgeFillGroup* g = a->makeFillGroup();
    ASSERT_TRUE(g);
    b->joinGroup(g);
    {
        TgeCurveFrame frame;
        frame.setShape(b);
        EXPECT_EQ(styleFramesItems(frame.fixedCBox), QStringList({"Fixed ratio:  none", "Fixed ratio:  shape"}));
        EXPECT_EQ(frame.face(), g->face());
        EXPECT_FALSE(frame.fillMoreBtn->isHidden()) << "a group's fill has a rule";
        frame.penFrame->setWidthMm(2);
        pickEntry(frame.fixedCBox, "Fixed ratio:  shape");
        EXPECT_FALSE(b->freeAspect);
    }
    EXPECT_DOUBLE_EQ(a->face->pen->coreWidth(), 300);
    EXPECT_DOUBLE_EQ(b->face->pen->coreWidth(), 300);
}

// The pen dialog's "Doc. Settings" opens the doc's settings on "as Slide" alone.
TEST_F(TcurveFrameTest, PenDialogOpensTheDocSettingsAsSlide) {
    TgeRect* r = newRect(*doc);
    TstyleOptions o;
    r->getStyleOptions(o);
    TpenDlg d;
    d.initDlg();
    d.setup(r->pen(), o, nullptr);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* s = dynamic_cast<TfocSettingsDlg*>(QApplication::activeModalWidget());
        if (!s) return;
        seen = true;
        EXPECT_EQ(s->pages->currentIndex(), int(TfocSettingsDlg::pageSlide));
        for (int i = 0; i < s->pages->count(); ++i) EXPECT_EQ(s->pages->isTabVisible(i), i == TfocSettingsDlg::pageSlide);
        s->close();
    });
    d.CFocBtn->click();
    EXPECT_TRUE(seen);
}

}  // namespace trevix::testing
