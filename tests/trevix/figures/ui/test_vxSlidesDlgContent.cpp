// The image dialog's content panels as a person uses them: the colour dialog, the symbol picker
// with the height, pen and X-scale lists and the colour buttons, the alternative picture of an
// SVG slide, a copy of a library doc, and the item command that opens the dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fstream>

#include "trevix/core/ui/vxQtFrame.h"
#include "tests/trevix/figures/ui/appFrameSuite.h"
#include "trevix/core/vxTvx.h"
#include "trevix/figures/ui/vxSlideToLibFocDlg.h"
#include "trevix/figures/ui/vxSlidesDlg.h"
#include "trevix/figures/ui/vxStdSymsDlg.h"
#include "trevix/figures/vxStdSym.h"
#include "trevix/figures/vxStdSymData.h"
#include "trevix/figures/vxStdSymSlides.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxColorDlg.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxColorBtn.h"

namespace trevix {
namespace {

class TslidesDlgContent : public TappFrameSuite {
protected:
    static void SetUpTestSuite() {
        TappFrameSuite::SetUpTestSuite();
        installStdSymSlides();
    }
    void SetUp() override {
        tvx = startTvxIn(dir);
        img = TbitImg::createWithSlide(&holder);
        dlg = std::make_unique<TslidesDlg>();
        dlg->setSlides(img->slides.get());
        dlg->inform = [this](const std::string& text) { told.push_back(text); };
        dlg->confirmDelete = [] { return true; };
        dlg->show();
    }
    void TearDown() override {
        dlg.reset();
        img.reset();
        tvx.reset();
        vx = nullptr;
    }
    static void choose(QComboBox* box, int index) {
        box->setFocus();
        box->showPopup();
        box->view()->setCurrentIndex(box->model()->index(index, 0));
        QTest::keyClick(box->view(), Qt::Key_Return);
    }
    // Runs body on the modal dialog of type D that the next step opens.
    template <class D>
    static void onModal(std::function<void(D&)> body) {
        QTimer::singleShot(0, [body] {
            auto* shown = qobject_cast<D*>(QApplication::activeModalWidget());
            ASSERT_NE(shown, nullptr);
            body(*shown);
        });
    }
    std::string file(const char* name, const std::string& bytes) {
        const std::string path = dir.path().toStdString() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string pngFile() {
        const QString path = dir.path() + "/alt.png";
        QImage image(6, 4, QImage::Format_RGB32);
        image.fill(QColor(20, 200, 40));
        image.save(path, "PNG");
        return path.toStdString();
    }
    std::string svgFile() {
        return file("box.svg",
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20mm\" height=\"10mm\" viewBox=\"0 0 20 10\">"
                    "<rect width=\"20\" height=\"10\"/></svg>\n");
    }
    // The first standard symbol without a core size whose traits pass the test.
    static int32_t symbolWith(std::function<bool(bool penChoice, bool stretchable)> wanted) {
        for (int32_t i = 0; i < stdSymProcCount(); ++i) {
            const int32_t id = stdSymProcIdAt(i);
            float factor = 1;
            bool penChoice = false, stretchable = false;
            slideSymbolHooks().traits(id, factor, penChoice, stretchable);
            double ratio = 0;
            if (wanted(penChoice, stretchable) && !TstdSym(id).coreRatio(ratio)) return id;
        }
        return -1;
    }

    QTemporaryDir dir;
    std::unique_ptr<Tvx> tvx;
    TObject holder;
    std::unique_ptr<TbitImg> img;
    std::unique_ptr<TslidesDlg> dlg;
    std::vector<std::string> told;
};

}  // namespace

TEST_F(TslidesDlgContent, OtherColorTakesTheColourDialogsChoiceOpaque) {
    onModal<TvxColorDlg>([](TvxColorDlg& colours) {
        EXPECT_FALSE(colours.noColorBtn->isEnabled());
        colours.chosenColor = 0x00336699;  // a TColor: blue 0x33, green 0x66, red 0x99
        colours.done(1);
    });
    QTest::mouseClick(dlg->slideColorBtn, Qt::LeftButton);
    Tslide& slide = *img->currentSlide();
    EXPECT_EQ(slide.kind, skColor);
    EXPECT_EQ(slide.color, 0xFF996633u);
    EXPECT_TRUE(img->ownerDocChanged());

    // Cancel changes nothing.
    onModal<TvxColorDlg>([](TvxColorDlg& colours) { colours.done(2); });
    QTest::mouseClick(dlg->slideColorBtn, Qt::LeftButton);
    EXPECT_EQ(slide.color, 0xFF996633u);
}

// The symbol lists set the height (remembered for the next symbol found), the pen and the
// X-scale; the colour buttons set both colours.
TEST_F(TslidesDlgContent, TheSymbolPanelsListsAndPickerSetTheSymbol) {
    const int32_t penSymbol = symbolWith([](bool pen, bool stretch) { return pen && !stretch; });
    const int32_t stretchSymbol = symbolWith([](bool, bool stretch) { return stretch; });
    ASSERT_GE(penSymbol, 0);
    ASSERT_GE(stretchSymbol, 0);
    Tslide& slide = *img->currentSlide();
    choose(dlg->setSlideTypeCBox, 3);
    ASSERT_EQ(slide.kind, skSymbol);

    slide.setSymbol(penSymbol);
    dlg->refresh();
    EXPECT_TRUE(dlg->symPenCBox->isVisible());
    EXPECT_FALSE(dlg->symPntXScaleCBox->isVisible());
    choose(dlg->symPenCBox, 1);
    EXPECT_FLOAT_EQ(slide.penScale(), 1.4f);
    EXPECT_EQ(dlg->symPenCBox->currentText(), QStringLiteral("Pen: 0.35"));
    choose(dlg->symHCBox, 2);
    EXPECT_DOUBLE_EQ(slide.symHeight, 2 * TvxSysBase::unitsPerMm);
    EXPECT_EQ(img->sizeMode, 2);
    EXPECT_EQ(dlg->lastHeightChoice, 2);

    // "Find" picks another symbol; it comes at the height chosen last.
    onModal<TstdSymsDlg>([stretchSymbol](TstdSymsDlg& picker) {
        picker.setSymbolId(stretchSymbol);
        EXPECT_EQ(picker.symbolId(), stretchSymbol);
        QTest::mouseClick(picker.selBtn, Qt::LeftButton);
    });
    QTest::mouseClick(dlg->symBtn, Qt::LeftButton);
    EXPECT_EQ(slide.symbolId, stretchSymbol);
    EXPECT_DOUBLE_EQ(slide.symHeight, 2 * TvxSysBase::unitsPerMm);
    EXPECT_TRUE(dlg->symPntXScaleCBox->isVisible());
    choose(dlg->symPntXScaleCBox, 3);
    EXPECT_DOUBLE_EQ(slide.pointXScale(), 2.5);
    EXPECT_EQ(dlg->symPntXScaleCBox->currentText(), QStringLiteral("X-Scale: 2.5"));
    EXPECT_EQ(dlg->slidePreviewLbl->text(),
              QStringLiteral("\"") + QString::fromStdString(TstdSym(stretchSymbol).name()) + QStringLiteral("\""));

    TvxColorBtnUser1& first = *dlg->symClr0Btn->user1();
    first.dialogClosed(true, 0x000000FF, std::string(), std::string());  // red picked in its dialog
    Tcolor32 c0 = 0, c1 = 0;
    ASSERT_TRUE(slide.symbolColors(c0, c1));
    EXPECT_EQ(c0, 0xFFFF0000u);
}

// The popup offers what the alternative picture allows; a picture that cannot be read leaves it
// as it was.
TEST_F(TslidesDlgContent, TheAlternativePictureOfAnSvgSlide) {
    std::string answer = pngFile();
    dlg->openPictureFile = [&answer](int32_t mode) {
        EXPECT_EQ(mode, 1);
        return answer;
    };
    ASSERT_TRUE(dlg->loadPictureFile(svgFile()));
    Tslide& slide = *img->currentSlide();
    ASSERT_TRUE(slide.isSvg());
    EXPECT_TRUE(dlg->slideDhBtn->isVisible());
    using V = std::vector<int32_t>;
    EXPECT_EQ(dlg->altPicturePopupCommands(), V{TslidesDlg::cmdAddAltPicture});
    dlg->doAltPictureCommand(TslidesDlg::cmdAddAltPicture);
    ASSERT_TRUE(slide.hasAltPicture());
    EXPECT_TRUE(slide.isBitmapSlide());
    EXPECT_EQ(dlg->altPicturePopupCommands(),
              (V{TslidesDlg::cmdHideAltPicture, TslidesDlg::cmdReplaceAltPicture, TslidesDlg::cmdDeleteAltPicture}));

    answer = file("broken.png", "not a picture");
    dlg->doAltPictureCommand(TslidesDlg::cmdReplaceAltPicture);
    EXPECT_TRUE(slide.hasAltPicture());
    EXPECT_TRUE(slide.isBitmapSlide());
    EXPECT_EQ(told, std::vector<std::string>{"Import file invalid or unsupported."});

    dlg->doAltPictureCommand(TslidesDlg::cmdHideAltPicture);
    EXPECT_TRUE(slide.altPictureHidden());
    EXPECT_EQ(dlg->altPicturePopupCommands(), (V{TslidesDlg::cmdUnhideAltPicture, TslidesDlg::cmdDeleteAltPicture}));
    dlg->doAltPictureCommand(TslidesDlg::cmdReplaceAltPicture);  // not offered now
    EXPECT_TRUE(slide.altPictureHidden());
    dlg->doAltPictureCommand(TslidesDlg::cmdDeleteAltPicture);
    EXPECT_FALSE(slide.hasAltPicture());
    EXPECT_TRUE(slide.isSvg());
}

// A library doc that is not there leaves the slide's picture where it was.
TEST_F(TslidesDlgContent, ACopyOfAMissingLibraryDocKeepsTheSlide) {
    ASSERT_TRUE(dlg->loadPictureFile(svgFile()));
    Tslide& slide = *img->currentSlide();
    const std::string name = slide.fileName;
    dlg->selectLibraryDoc = [] { return std::string("00000000-0000-0000-0000-000000000000"); };
    dlg->doEmbFileCommand(TslidesDlg::cmdCopyOfLibDoc);
    EXPECT_EQ(told, std::vector<std::string>{"The Library-Doc is not on your system."});
    EXPECT_EQ(slide.kind, skFile);
    EXPECT_EQ(slide.fileName, name);
    EXPECT_TRUE(slide.ensureFile(0));

    // Find Lib-Doc makes a library-doc slide of the chosen id.
    choose(dlg->setSlideTypeCBox, 2);
    ASSERT_EQ(slide.kind, skLibDoc);
    EXPECT_TRUE(dlg->setSlideLibFocLinkBtn->isVisible());
    QTest::mouseClick(dlg->setSlideLibFocLinkBtn, Qt::LeftButton);
    EXPECT_EQ(slide.docId, "00000000-0000-0000-0000-000000000000");
}

// The library-doc export counts only exports that stored a doc.
TEST_F(TslidesDlgContent, TheLibraryDocExportReportsOnlyWhatItStored) {
    TSlideToLibFocDlg exporter;
    exporter.setSlide(img->currentSlide());  // a colour slide: nothing to store
    EXPECT_EQ(exporter.windowTitle(), QStringLiteral("Export slide as Lib-Doc"));
    exporter.show();
    QTest::keyClicks(exporter.QEdit, QStringLiteral("Title"));
    QTest::mouseClick(exporter.exportBtn, Qt::LeftButton);
    EXPECT_EQ(exporter.exportCount, 0);
    EXPECT_EQ(exporter.windowTitle(), QStringLiteral("Export slide as Lib-Doc"));
    EXPECT_TRUE(exporter.isVisible());
}

// The item's image command opens the dialog with its start request.
TEST_F(TslidesDlgContent, TheItemsImageCommandOpensTheDialog) {
    dlg.reset();
    auto item = std::make_unique<Tbitem>();
    item->image = TbitImg::createWithSlide(item.get());
    onModal<TslidesDlg>([](TslidesDlg& shown) { QTest::mouseClick(shown.closeDlgBtn, Qt::LeftButton); });
    const uint8_t code[4] = {1, 0, 1, 1};  // start with a standard symbol
    item->editImage(code);
    ASSERT_NE(item->bitImg(), nullptr);
    EXPECT_EQ(item->bitImg()->currentSlide()->kind, skSymbol);
    EXPECT_EQ(item->bitImg()->currentSlide()->symbolId, 1000);
}

}  // namespace trevix
