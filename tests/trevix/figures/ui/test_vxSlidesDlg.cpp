// The image dialog as a person uses it: the slide list, the content type, the image size, the
// show settings and the export page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "trevix/core/ui/vxQtFrame.h"
#include "tests/trevix/figures/ui/appFrameSuite.h"
#include "trevix/figures/ui/vxWidthExportDlg.h"
#include "trevix/figures/ui/vxSlidesDlg.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/uikit/ui/vxButton.h"

namespace trevix {
namespace {

class TslidesDlgUi : public TappFrameSuite {
protected:
    void SetUp() override {
        img = TbitImg::createWithSlide(&holder);
        dlg = std::make_unique<TslidesDlg>();
        dlg->setSlides(img->slides.get());
        dlg->show();
    }
    void TearDown() override {
        dlg.reset();
        img.reset();
    }
    // Picks an item of a drop-down as a person does: open it, go to the item, press Enter.
    static void choose(QComboBox* box, int index) {
        box->setFocus();
        box->showPopup();
        QWidget* popup = box->view();
        box->view()->setCurrentIndex(box->model()->index(index, 0));
        QTest::keyClick(popup, Qt::Key_Return);
    }
    static void typeInto(QAbstractSpinBox* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    TObject holder;
    std::unique_ptr<TbitImg> img;
    std::unique_ptr<TslidesDlg> dlg;
};

}  // namespace

TEST_F(TslidesDlgUi, OneSlideHasNoAnimationToExport) {
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Image   (Ctrl+i)"));
    EXPECT_EQ(dlg->slidesLV->count(), 1);
    EXPECT_FALSE(dlg->exportAsGifBtn->isEnabled());
    EXPECT_FALSE(dlg->HtmAniChkBox->isEnabled());
    // The only slide is the last one: the popup offers to add below it.
    const auto items = dlg->listPopupCommands(0);
    EXPECT_NE(std::find(items.begin(), items.end(), std::pair<int32_t, bool>{TslidesDlg::cmdNewBelow, true}),
              items.end());

    dlg->doListCommand(TslidesDlg::cmdNewBelow);
    EXPECT_EQ(img->slides->count(), 2);
    EXPECT_EQ(img->slides->current, 1);
    EXPECT_TRUE(dlg->exportAsGifBtn->isEnabled());
    EXPECT_TRUE(dlg->HtmAniChkBox->isEnabled());
    dlg->book->setCurrentIndex(3);
    QDir().mkpath(QStringLiteral("artefacts"));
    dlg->grab().save(QStringLiteral("artefacts/slidesDlg-show.png"));
}

TEST_F(TslidesDlgUi, AStandardSymbolOnADefaultSlideNeedsNoHistoryStep) {
    choose(dlg->setSlideTypeCBox, 3);
    Tslide& slide = *img->currentSlide();
    EXPECT_EQ(slide.kind, skSymbol);
    EXPECT_EQ(slide.symbolId, 1000);
    EXPECT_DOUBLE_EQ(slide.symHeight, 8 * TvxSysBase::unitsPerMm);
    EXPECT_EQ(img->sizeMode, 2);
    EXPECT_FALSE(img->ownerDocChanged());
    EXPECT_TRUE(dlg->symSlidePanel->isVisible());
    EXPECT_EQ(dlg->symHCBox->currentText(), QStringLiteral("Doc size: 8"));
    // The first real change opens the step.
    dlg->book->setCurrentIndex(0);
    typeInto(dlg->secsEd, QStringLiteral("3"));
    EXPECT_EQ(slide.duration, 3.0L);
    EXPECT_TRUE(img->ownerDocChanged());
    dlg->grab().save(QStringLiteral("artefacts/slidesDlg-symbol.png"));
}

// The image-pen choice of the Scale page: only for slides whose own pens scale with the image (a
// doc here); "fixable" gives the slide the pen scale 1, "normal" takes the override away, and a
// colour slide shows no choice and keeps no override.
TEST_F(TslidesDlgUi, TheImagePenChoiceSetsTheSlidesPenScale) {
    Tslide& slide = *img->currentSlide();
    EXPECT_TRUE(dlg->imgVPenCBox->isHidden());
    choose(dlg->setSlideTypeCBox, 1);
    ASSERT_TRUE(slide.isDocKind());
    ASSERT_FALSE(dlg->imgVPenCBox->isHidden());
    EXPECT_FALSE(dlg->imgVPenHelpBtn->isHidden());
    ASSERT_EQ(dlg->imgVPenCBox->count(), 2);
    EXPECT_EQ(dlg->imgVPenCBox->currentText(), QStringLiteral("Image-pens: normal"));
    dlg->imgVPenCBox->setCurrentIndex(1);
    emit dlg->imgVPenCBox->activated(1);
    EXPECT_TRUE(slide.hasPenScale());
    EXPECT_FLOAT_EQ(slide.penScale(), 1.0f);
    EXPECT_EQ(slide.clone()->penScale(), 1.0f);
    dlg->refresh();
    EXPECT_EQ(dlg->imgVPenCBox->currentText(), QStringLiteral("Image-pens: fixable"));
    // Another scale shows no choice.
    slide.setPenScale(1.4f);
    dlg->refresh();
    EXPECT_EQ(dlg->imgVPenCBox->currentIndex(), -1);
    dlg->imgVPenCBox->setCurrentIndex(0);
    emit dlg->imgVPenCBox->activated(0);
    EXPECT_FALSE(slide.hasPenScale());
    // Back to a colour slide: no choice, no override.
    slide.setPenScale(1.0f);
    slide.kind = skColor;
    dlg->refresh();
    EXPECT_TRUE(dlg->imgVPenCBox->isHidden());
    EXPECT_FALSE(slide.hasPenScale());
}

TEST_F(TslidesDlgUi, TheWidthIsAtLeastOneMillimetre) {
    dlg->book->setCurrentIndex(1);
    typeInto(dlg->widthEd, QStringLiteral("0.5"));
    EXPECT_DOUBLE_EQ(img->width, TvxSysBase::unitsPerMm);
    EXPECT_DOUBLE_EQ(dlg->widthEd->value(), 1.0);
    // A colour slide follows the box's own ratio.
    EXPECT_FALSE(dlg->heightEd->isEnabled());
    EXPECT_EQ(dlg->fixedCBox->count(), 4);
}

TEST_F(TslidesDlgUi, TheManualExportNameFollowsItsRules) {
    struct Case {
        const char* text;
        bool taken;
    };
    const Case cases[] = {{"Photo.PNG", true}, {"a.jpg", true},   {"x.gif", true},  {"dir/a.png", false},
                          {"d\\a.png", false}, {".hidden.png", false}, {"*.png", false}, {"a.bmp", false},
                          {"", false}};
    dlg->book->setCurrentIndex(4);
    for (const Case& c : cases) {
        dlg->mExportFNameEdit->setFocus();
        dlg->mExportFNameEdit->setText(QString::fromUtf8(c.text));
        dlg->widthEd->setFocus();  // leaving the edit takes the name
        dlg->onManualFileNameExit();
        EXPECT_EQ((img->flags & 4) != 0, c.taken) << c.text;
        EXPECT_EQ(img->name, c.taken ? std::string("images\\") + c.text : std::string()) << c.text;
    }
}

TEST_F(TslidesDlgUi, TheShowPageSetsRepeatsAndTheListShowsStartTimes) {
    dlg->doListCommand(TslidesDlg::cmdNewBelow);
    img->slides->slide(1)->duration = 2.5L;
    dlg->refresh();
    ASSERT_EQ(dlg->slidesLV->count(), 2);
    EXPECT_EQ(dlg->slidesLV->item(0)->text(), QString("0").leftJustified(20) + "00:00:00:0");
    EXPECT_EQ(dlg->slidesLV->item(1)->text(), QString("1").leftJustified(20) + "00:00:01:0");
    dlg->book->setCurrentIndex(3);
    choose(dlg->repeatCBox, 2);
    EXPECT_EQ(img->slides->repeatCount, 10.0);
    EXPECT_TRUE(dlg->repeatSpinEd->isEnabled());
    choose(dlg->repeatCBox, 0);
    EXPECT_EQ(img->slides->repeatCount, 1.0);
    EXPECT_FALSE(dlg->repeatSpinEd->isEnabled());
    QTest::mouseClick(dlg->animateChkBox, Qt::LeftButton, {}, QPoint(4, dlg->animateChkBox->height() / 2));
    EXPECT_TRUE(img->slides->showAllowed);
}

TEST_F(TslidesDlgUi, TheExportDialogsStartFromTheSlides) {
    dlg->doListCommand(TslidesDlg::cmdNewBelow);
    TslidesToGifDlg gif;
    gif.setSlides(img->slides.get());
    EXPECT_EQ(gif.pWEd->value(), 100);
    EXPECT_EQ(gif.pHEd->value(), 100);
    EXPECT_FALSE(gif.pHEd->isEnabled());
    TslideToPixDlg pix;
    pix.setSlide(img->currentSlide());
    EXPECT_EQ(pix.pWEd->value(), 200);
    pix.show();
    pix.grab().save(QStringLiteral("artefacts/slideToPixDlg.png"));
}

}  // namespace trevix

namespace trevix {

TEST_F(TslidesDlgUi, TurningTheOnlySlideSidewaysSwapsTheImageSides) {
    img->width = 30 * TvxSysBase::unitsPerMm;
    img->height = 10 * TvxSysBase::unitsPerMm;
    img->sizeMode = 1;  // a colour slide may take any ratio
    dlg->refresh();
    dlg->book->setCurrentIndex(0);
    for (const auto& [choice, w] : {std::pair{1, 10.0}, {2, 30.0}, {5, 10.0}}) {
        choose(dlg->slideAngleCBox, choice);
        EXPECT_EQ(img->currentSlide()->rotationChoice(), choice);
        EXPECT_DOUBLE_EQ(img->width, w * TvxSysBase::unitsPerMm) << choice;
    }
}

}  // namespace trevix

namespace trevix {

// The item's way in: the dialog opens modally with its start request, and what it leaves empty
// is cleared when it closes.
TEST_F(TslidesDlgUi, EditingSlidesStartsWithTheRequestedContentAndClearsEmptySlides) {
    dlg.reset();
    auto lib = std::make_unique<Tslide>();
    lib->kind = skLibDoc;  // a library-doc slide that never got its doc
    img->slides->add(std::move(lib));
    QTimer::singleShot(0, [] {
        auto* shown = qobject_cast<TslidesDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        QDir().mkpath(QStringLiteral("artefacts"));
        shown->grab().save(QStringLiteral("artefacts/slidesDlg-start.png"));
        QTest::mouseClick(shown->closeDlgBtn, Qt::LeftButton);
    });
    editSlides(nullptr, *img->slides, uint32_t(0x0101) << 16);
    EXPECT_EQ(img->slides->slide(0)->kind, skSymbol);
    EXPECT_EQ(img->slides->slide(0)->symbolId, 1000);
    EXPECT_TRUE(img->slides->slide(1)->isDefault());
}

}  // namespace trevix

namespace trevix {

TEST_F(TslidesDlgUi, TheShowTimePopupSetsTheMinimalTimeAndCopiesItToAllSlides) {
    dlg->doListCommand(TslidesDlg::cmdNewBelow);
    dlg->doListCommand(TslidesDlg::cmdNewBelow);
    dlg->doShowTimeCommand(TslidesDlg::cmdMinimalShowTime);
    EXPECT_EQ(img->currentSlide()->duration, 0.03L);
    EXPECT_EQ(dlg->msecsEd->value(), 30);
    dlg->doShowTimeCommand(TslidesDlg::cmdSameShowTime);
    for (const auto& s : img->slides->slides) EXPECT_EQ(s->duration, 0.03L);
    // "Embedded Doc/File" on a default colour slide makes an inner-doc slide that waits for its doc.
    choose(dlg->setSlideTypeCBox, 1);
    EXPECT_EQ(img->currentSlide()->kind, skInnerDoc);
    EXPECT_TRUE(dlg->embSlidePanel->isVisible());
}

// The preview beside the slide's pages shows the current slide, and follows each change: a colour
// set on the slide, "Auto-color", and a move to another slide of the list.
TEST_F(TslidesDlgUi, ThePreviewShowsTheCurrentSlideAfterEachChange) {
    const auto middle = [this] {
        const QImage shown = dlg->slidePreviewImg->pixmap().toImage();
        return shown.isNull() ? 0u : shown.pixel(shown.width() / 2, shown.height() / 2);
    };
    ASSERT_EQ(dlg->slidePreviewImg->size(), QSize(220, 157));
    EXPECT_TRUE(dlg->slidePreviewImg->isVisible());
    EXPECT_EQ(middle(), Tslide::defaultColor);

    img->currentSlide()->color = 0xFFC00000;
    dlg->refresh();
    EXPECT_EQ(middle(), 0xFFC00000u);
    QTest::mouseClick(dlg->slideDefColorBtn, Qt::LeftButton);
    EXPECT_EQ(middle(), Tslide::defaultColor);

    dlg->doListCommand(TslidesDlg::cmdNewBelow);
    img->currentSlide()->color = 0xFF0000C0;
    dlg->refresh();
    EXPECT_EQ(middle(), 0xFF0000C0u);
    dlg->slidesLV->setCurrentRow(0);
    EXPECT_EQ(middle(), Tslide::defaultColor);
}

}  // namespace trevix
