// The image dialog's pages and the slide export dialogs as a person sees them, against stored
// pictures: one set drawn offscreen, one on an X server (xvfb-*), each within a small tolerance.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTabWidget>
#include <QTest>

#include "goldenPng.h"
#include "trevix/core/ui/vxQtFrame.h"
#include "tests/trevix/figures/ui/appFrameSuite.h"
#include "trevix/figures/ui/vxSlideToLibFocDlg.h"
#include "trevix/figures/ui/vxSlidesDlg.h"
#include "trevix/figures/ui/vxWidthExportDlg.h"
#include "trevix/figures/vxStdSymSlides.h"
#include "trevix/shapes/vxBitImg.h"

namespace trevix {
namespace {

class TslidesDlgPictures : public TappFrameSuite {
protected:
    static void SetUpTestSuite() {
        TappFrameSuite::SetUpTestSuite();
        installStdSymSlides();
    }
    // The widget's picture against the stored one for this platform.
    static std::string compare(QWidget& w, const std::string& name) {
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        QTest::qWait(20);
        const QImage shot = w.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        testing::Tpicture p;
        p.width = shot.width();
        p.height = shot.height();
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) p.pixels.push_back(shot.pixel(x, y) | 0xFF000000u);
        const bool x11 = QGuiApplication::platformName() == QStringLiteral("xcb");
        return testing::compareWithGolden((x11 ? "xvfb-" : "offscreen-") + name, p, 8);
    }

};

}  // namespace

TEST_F(TslidesDlgPictures, ThePagesOfTheImageDialog) {
    TObject holder;
    auto img = TbitImg::createWithSlide(&holder);
    auto second = std::make_unique<Tslide>();
    second->duration = 2.5L;
    img->slides->add(std::move(second));
    img->slides->setCurrentIndex(0);
    img->currentSlide()->setSymbol(1000);
    TslidesDlg dlg;
    dlg.setSlides(img->slides.get());
    const struct {
        int page;
        const char* name;
    } pages[] = {{0, "slidesDlg-slide"}, {1, "slidesDlg-size"}, {3, "slidesDlg-show"}, {4, "slidesDlg-export"}};
    for (const auto& p : pages) {
        dlg.show();
        dlg.book->setCurrentIndex(p.page);
        EXPECT_EQ(compare(dlg, p.name), "") << p.name;
    }
}

TEST_F(TslidesDlgPictures, TheSlideExportDialogs) {
    TObject holder;
    auto img = TbitImg::createWithSlide(&holder);
    img->slides->add(std::make_unique<Tslide>());
    TslideToPixDlg pix;
    pix.setSlide(img->currentSlide());
    EXPECT_EQ(compare(pix, "slideToPixDlg"), "");
    TslidesToGifDlg gif;
    gif.setSlides(img->slides.get());
    EXPECT_EQ(compare(gif, "slidesToGifDlg"), "");
    TSlideToLibFocDlg lib;
    lib.setSlide(img->currentSlide());
    EXPECT_EQ(compare(lib, "slideToLibFocDlg"), "");
}

}  // namespace trevix
