// The pen and fill frames on their own: the kinds they offer and how a choice changes the style.
#include <QApplication>
#include <gtest/gtest.h>

#include "trevix/canvas/penCodes.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxGradient.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/views/controls/ui/vxColorBtn.h"
#include "trevix/views/controls/ui/vxSpinEdit.h"

namespace trevix::testing {

namespace {

void styleFramesPick(TvxComboBox* box, const char* entry) {
    const int i = box->findText(entry);
    ASSERT_GE(i, 0) << entry;
    box->setCurrentIndex(i);
    emit box->activated(i);
}

}  // namespace

// "Solid" on an empty pen gives the standard width in dim grey; a bar kind shows its pattern
// scale; "None" hides the width, colour and scale; a two-kind set lists two entries.
TEST(StyleFrames, PenKindsWidthAndPattern) {
    auto pen = TpenStyle::createNone();
    pen->width = 0;
    pen->color = 0;
    TpenStyleFrame f;
    f.bind(pen.get());
    styleFramesPick(f.TypeCBox, "Solid");
    EXPECT_EQ(pen->kind, pkSolid);
    EXPECT_DOUBLE_EQ(pen->coreWidth(), TvxSysBase::stdPenWidth);
    EXPECT_EQ(pen->color, 0xFF696969u);
    EXPECT_TRUE(f.pathScaleEd->isHidden());
    const struct {
        const char* entry;
        float scale;
    } bars[] = {{"Bars: short", 6}, {"Bars: long", 12}, {"Bars: long short", 18}, {"Bars: long short short", 24}};
    for (const auto& b : bars) {
        styleFramesPick(f.TypeCBox, b.entry);
        EXPECT_FLOAT_EQ(pen->patternFactor, b.scale) << b.entry;
        EXPECT_DOUBLE_EQ(pen->coreWidth(), TvxSysBase::stdPenWidth) << "the width stays";
        EXPECT_FALSE(f.pathScaleEd->isHidden());
    }
    styleFramesPick(f.TypeCBox, "None");
    EXPECT_TRUE(f.wEd->isHidden());
    EXPECT_TRUE(f.pathScaleEd->isHidden());
    EXPECT_TRUE(f.moreBtn->isHidden());
    f.bind(pen.get(), 3);
    EXPECT_EQ(f.TypeCBox->count(), 2);
}

// Fill kinds: "Color" from "None" gives light grey, a host entry leaves the fill alone, and the
// radial presets: three stops show three buttons whose middle one sets the stop at 0.5; a gradient
// with a transparent stop is "Other ..." with the "Colors" button instead.
TEST(StyleFrames, FillKindsAndRadialPresets) {
    TfillStyle fill;
    fill.setNone();
    TfillStyleFrame f;
    f.addAutoEntry("Auto Color", 2000);
    f.bind(&fill, 110);
    QStringList kinds;
    for (int i = 0; i < f.typeCBox->count(); ++i) kinds << f.typeCBox->itemText(i);
    EXPECT_EQ(kinds, QStringList({"None", "Color", "Auto Color", "Texture", "Linear Gradient", "Radial Gradient"}));
    styleFramesPick(f.typeCBox, "Color");
    EXPECT_TRUE(fill.isSolidColor(0xFFC0C0C0));
    styleFramesPick(f.typeCBox, "Auto Color");
    EXPECT_TRUE(fill.isSolidColor(0xFFC0C0C0)) << "a host entry leaves the fill alone";
    EXPECT_TRUE(f.colorBtn->isHidden());

    styleFramesPick(f.typeCBox, "Radial Gradient");
    ASSERT_TRUE(fill.isRadial());
    styleFramesPick(f.gradientCBox, "Center..Half..Radius");
    ASSERT_EQ(fill.gradient->stops.size(), 3u);
    EXPECT_FALSE(f.color2Btn->isHidden());
    framePickColor(f.color1Btn, 0xFF00FF00);
    EXPECT_EQ(fill.gradient->stops[1].color, 0xFF00FF00u);
    EXPECT_EQ(fill.gradient->stops[1].offset, 0.5);

    fill.setTwoColorRadial(0xFFFF0000, 0x80FFFFFF);
    f.reload();
    EXPECT_EQ(f.gradientCBox->currentText().toStdString(), "Other ...");
    EXPECT_TRUE(f.color0Btn->isHidden());
    EXPECT_TRUE(f.xColorsBtn->isHidden()) << "no gradient editor to open";
    bool opened = false;
    TfillStyleFrame::gradientDialog = [&](TfillStyleFrame&) { opened = true; };
    f.reload();
    EXPECT_FALSE(f.xColorsBtn->isHidden());
    f.xColorsBtn->click();
    EXPECT_TRUE(opened);
    TfillStyleFrame::gradientDialog = nullptr;
}

}  // namespace trevix::testing
