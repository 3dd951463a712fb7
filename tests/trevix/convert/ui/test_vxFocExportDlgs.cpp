// The export of the viewed doc as a raster file and as an SVG picture with its page (offscreen):
// the source rectangles and sizes, the formats by extension, the settings written at once, and
// the page beside the picture, whose names are escaped for their attributes.
#include "trevix/model/libraryTestSupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QListWidget>

#include "trevix/convert/converters.h"
#include "trevix/convert/ui/vxFocExportDlgs.h"
#include "trevix/convert/vxHtmlWriter.h"
#include "trevix/convert/vxPixWriter.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/figures/ui/vxSlidesDlg.h"
#include "trevix/figures/ui/vxSymBtn.h"
#include "trevix/figures/vxMFrame.h"
#include "trevix/figures/vxObjSym.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/shapes/vxBitImg.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/model/vxDocPackages.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/model/vxDocPictures.h"
#include "trevix/model/vxFocus.h"
#include "trevix/uikit/ui/vxSmallControls.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <cstdlib>
#include <filesystem>

namespace trevix::testing {

class FocExport : public TlibraryHome {
protected:
    std::unique_ptr<Tfocus> doc;
    void SetUp() override {
        TlibraryHome::SetUp();
        registerConverters();
        // The program hands the docs its raster writer at start; so does the test.
        setDocPictureWriter(&TvxPixWriter::writePixels);
        startTvx();
        doc = std::make_unique<Tfocus>();
        doc->initNew(nullptr, {});
        auto* shape = new TtestShape();
        shape->setFromRect({0, 30 * Tvx::unitsPerMm, 60 * Tvx::unitsPerMm, 0, true});
        doc->addObject(shape);
        doc->updateExtent();
    }
    void TearDown() override {
        doc.reset();
        TlibraryHome::TearDown();
    }
    std::string out(const std::string& name) const { return (root / name).string(); }
};

TEST_F(FocExport, ThePixelExportOffersTheMouseFrameOnlyWhenThereIsOne) {
    TfocToPixDlg plain;
    plain.init(doc.get());
    EXPECT_EQ(plain.srcRectCBox->count(), 1);
    EXPECT_EQ(plain.srcRectCBox->currentText(), "Doc content");

    auto frame = std::make_unique<TtestShape>();
    frame->setFromRect({0, 20 * Tvx::unitsPerMm, 40 * Tvx::unitsPerMm, 0, true});  // twice as wide as high
    doc->setMouseFrame(std::move(frame));
    TfocToPixDlg dlg;
    dlg.init(doc.get());
    ASSERT_EQ(dlg.srcRectCBox->count(), 2);
    EXPECT_EQ(dlg.srcRectCBox->currentText(), "Mouse frame");
    dlg.pWEd->setValue(1000);
    EXPECT_EQ(dlg.pHEd->value(), 501);
    EXPECT_FALSE(dlg.pHEd->isEnabled());

    const struct {
        const char* name;
        int32_t format;
    } formats[] = {{"a.bmp", 3}, {"a.BMP", 3}, {"a.jpg", 7}, {"a.png", 4}, {"a.gif", 8}};
    for (const auto& f : formats) EXPECT_EQ(TfocToPixDlg::exportFormatOf(f.name), f.format) << f.name;

    ASSERT_EQ(dlg.exportTo(out("frame.png")), 0);
    const QImage back(QString::fromStdString(out("frame.png")));
    EXPECT_EQ(back.size(), QSize(1000, 501));
    EXPECT_EQ(dlg.exportTo(out("no-such-folder/frame.png")), 1);
}

// "Export as Pixel file" of a mouse frame runs the pixel export of its doc on the frame's
// rectangle, which it writes at the width asked.
TEST_F(FocExport, TheMouseFramesPixelExportWritesTheFramesRectangle) {
    TMFrame& frame = TMFrame::of(*doc);
    frame.setFromRect({0, 10 * Tvx::unitsPerMm, 40 * Tvx::unitsPerMm, 0, true});  // four times as wide as high
    ASSERT_TRUE(mframeUi().exportPicture);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dlg = dynamic_cast<TfocToPixDlg*>(QApplication::activeModalWidget());
        if (!dlg) return;
        seen = true;
        EXPECT_EQ(dlg->srcRectCBox->currentText(), "Mouse frame");
        dlg->pWEd->setValue(400);
        EXPECT_EQ(dlg->exportTo(out("frame.png")), 0);
        dlg->done(2);
    });
    mframeUi().exportPicture(frame);
    EXPECT_TRUE(seen);
    const QImage back(QString::fromStdString(out("frame.png")));
    EXPECT_EQ(back.size(), QSize(400, 101));
}

// "+ HTML" shows after F6; with it the page lies beside the picture, its names escaped, its size
// the picture's in screen pixels with the margins; the picture renders.
TEST_F(FocExport, TheSvgExportWritesThePageBesideThePicture) {
    auto* writer = dynamic_cast<TvxSvgWriter*>(vx->svgWriter());
    ASSERT_NE(writer, nullptr);
    TfocToSvgDlg dlg;
    dlg.init(doc.get());
    dlg.show();
    EXPECT_FALSE(dlg.htmChkBox->isVisible());
    QTest::keyClick(&dlg, Qt::Key_F6);
    EXPECT_TRUE(dlg.htmChkBox->isVisible());
    EXPECT_EQ(writer->dialogOption, 1);
    dlg.htmChkBox->click();
    EXPECT_TRUE(writer->flags & TvxSvgWriter::soWithHtml);
    dlg.zoomEd->setValue(200);
    EXPECT_DOUBLE_EQ(writer->zoom, 2.0);
    dlg.mLEd->setValue(10);
    dlg.mREd->setValue(10);
    dlg.styleCBox->setCurrentIndex(1);
    EXPECT_TRUE(writer->flags & TvxSvgWriter::soInlineStyles);
    dlg.vMathCBox->setCurrentIndex(2);
    EXPECT_EQ(writer->equationFormat, 5);

    const std::string svg = out("a \"quoted\" & <odd> name.svg");
    dlg.exportTo(svg);
    ASSERT_TRUE(std::filesystem::exists(svg));
    const std::string page = readBytes(out("a \"quoted\" & <odd> name.html"));
    // The doc's used extent at 200 %, with 20 mm of margins across.
    const auto px = [](double mm) { return std::to_string(std::lround(mm * Tvx::unitsPerMm / vx->unitsPerScreenPx())); };
    const TcoRect used = doc->usedRect();
    const double usedW = (used.right - used.left) / Tvx::unitsPerMm, usedH = (used.top - used.bottom) / Tvx::unitsPerMm;
    EXPECT_EQ(page,
              "<html><head></head><body><object data=\"a &quot;quoted&quot; &amp; &lt;odd&gt; name.svg\" "
              "type=\"image/svg+xml\" width=\"" + px(usedW * 2 + 20) + "\" height=\"" + px(usedH * 2) +
                  "\"><img src=\"a &quot;quoted&quot; &amp; &lt;odd&gt; name.png\"></object></body></html>");
    EXPECT_FALSE(std::filesystem::exists(out("a \"quoted\" & <odd> name.png")));
    std::filesystem::copy_file(svg, out("plain.svg"));
    EXPECT_EQ(std::system(("rsvg-convert -o '" + out("plain.png") + "' '" + out("plain.svg") + "'").c_str()), 0);
    EXPECT_FALSE(QImage(QString::fromStdString(out("plain.png"))).isNull());

    QTest::keyClick(&dlg, Qt::Key_F6);
    EXPECT_FALSE(dlg.htmChkBox->isVisible());
    EXPECT_EQ(writer->dialogOption, 0);
    writer->flags &= ~(TvxSvgWriter::soWithHtml | TvxSvgWriter::soInlineStyles);
    writer->zoom = 1;
    writer->marginLeft = writer->marginRight = 0;
}

// The HTML export's controls write the writer's settings at once; "Refreshed" is there for the
// MathML formats only; the chosen docs become pages in the folder.
TEST_F(FocExport, TheHtmlExportWritesItsSettingsAndThePages) {
    auto* writer = dynamic_cast<TvxHtmlWriter*>(vx->htmlWriter());
    ASSERT_NE(writer, nullptr);
    const std::string id = saveDoc(docIdOf(3));
    TfocToHtmlDlg dlg;
    dlg.init(nullptr);
    dlg.show();
    dlg.mathCBox->setCurrentIndex(1);
    EXPECT_FALSE(dlg.mathRefreshChkBox->isHidden());
    EXPECT_EQ(writer->mathMLOption, 1);
    dlg.mathCBox->setCurrentIndex(0);
    EXPECT_TRUE(dlg.mathRefreshChkBox->isHidden());
    dlg.refCBox->setCurrentIndex(3);
    EXPECT_EQ(writer->flags & 0x18, 0x18u);
    dlg.refCBox->setCurrentIndex(2);
    EXPECT_EQ(writer->flags & 0x18, 0x10u);
    dlg.pfFormatCBox->setCurrentIndex(2);
    EXPECT_EQ(writer->option, 7);
    dlg.pageMaxWEd->setValue(80);
    EXPECT_EQ(writer->maxPageWidth, 80);
    const bool notes = dlg.notesChkBox->isChecked();
    EXPECT_EQ((writer->flags & 0x2) != 0, notes);
    dlg.notesChkBox->click();
    EXPECT_EQ((writer->flags & 0x2) != 0, !notes);

    dlg.indentScaleEd->setValue(0.5);
    EXPECT_DOUBLE_EQ(writer->emFactor, 0.5);
    dlg.subSpaceScaleEd->setValue(9);  // beyond "ListSp."'s range
    EXPECT_DOUBLE_EQ(writer->lengthScale, 3.0);

    // The window colour and the link colours, each button its own place in the writer; "Reset"
    // brings back the writer's link colours and shows them.
    const auto pick = [](TvxColorBtn* button, Tcolor32 argb) {
        TvxColorBtnUser1* u = button->user1();
        u->setColor(argbToColor(argb), {}, u->colorSource);
        u->onColorChange(true);
    };
    writer->noBodyColor = 1;
    pick(dlg.vbColorBtn, 0xFF102030);
    EXPECT_EQ(writer->bodyColor, 0xFF102030u);
    EXPECT_EQ(writer->noBodyColor, 0);
    const auto defaults = writer->linkColors;
    pick(dlg.LinkBtn[1], 0xFF00AA00);
    pick(dlg.LinkHoverBtn[2], 0xFFAA0000);
    EXPECT_EQ(writer->linkColors[1].color, 0xFF00AA00u);
    EXPECT_EQ(writer->linkColors[2].hoverColor, 0xFFAA0000u);
    EXPECT_EQ(writer->linkColors[1].hoverColor, defaults[1].hoverColor);
    QTest::mouseClick(dlg.defLinkEffBtn, Qt::LeftButton);
    for (size_t t = 0; t < 3; ++t) {
        EXPECT_EQ(writer->linkColors[t].color, defaults[t].color);
        EXPECT_EQ(colorToArgb(dlg.LinkHoverBtn[t]->user1()->color) | 0xFF000000u, defaults[t].hoverColor | 0xFF000000u);
    }

    // The symbol after link texts: the writer's, and "Reset" brings back "[...]".
    TobjSym arrow;
    arrow.setChars("", "Arial", u"\u2192");
    writer->setLinkSymbol(arrow);
    EXPECT_EQ(writer->seeMoreText, u"\u2192");
    QTest::mouseClick(dlg.defLinkSymBtn, Qt::LeftButton);
    EXPECT_EQ(writer->seeMoreText, u"[...]");
    EXPECT_EQ(dlg.LinkSymBtn->symbol().codes, u"[...]");

    dlg.srcFocsCBox->setCurrentIndex(dlg.srcFocsCBox->count() - 1);
    const std::string folder = out("pages");
    std::filesystem::create_directories(folder);
    dlg.dstPathEdit->setText(QString::fromStdString(folder));
    EXPECT_EQ(dlg.runExport(), 0);
    bool pageOfDoc = false;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        pageOfDoc = pageOfDoc || e.path().extension() == ".html";
    EXPECT_TRUE(pageOfDoc);
    EXPECT_EQ(htmlExportFolder, folder);
    dlg.dstPathEdit->clear();
    EXPECT_EQ(dlg.runExport(), TdocPackages::noDestination);
}

// "Export slide as svg" on a slide that holds a doc opens the SVG export for that doc under the
// slide's caption.
TEST_F(FocExport, TheSlidesDialogExportsADocSlideThroughTheSvgExport) {
    TObject holder;
    std::unique_ptr<TbitImg> img = TbitImg::createWithSlide(&holder);
    auto inner = std::make_unique<Tslide>();
    inner->newInnerDoc();
    img->slides->add(std::move(inner));
    TslidesDlg slides;
    slides.setSlides(img->slides.get());
    slides.show();
    slides.slidesLV->setCurrentRow(1);
    ASSERT_TRUE(slides.exportAsSvgBtn->isEnabled());
    QString caption;
    QTimer::singleShot(0, [&] {
        auto* shown = dynamic_cast<TfocToSvgDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        caption = shown->windowTitle();
        shown->done(2);
    });
    QTest::mouseClick(slides.exportAsSvgBtn, Qt::LeftButton);
    EXPECT_EQ(caption, "Export slide as SVG-picture");
}

// On an X server, as a person meets it: F6 typed through the X server into the SVG dialog shows
// "+ HTML" on the screen, a second F6 hides it again. The screenshots stay beside the binary.
TEST_F(FocExport, F6ThroughTheXServerShowsThePageOption) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X server";
    TfocToSvgDlg dlg;
    dlg.init(doc.get());
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    const QRect r = dlg.frameGeometry();
    const auto grab = [](const QString& name) {
        QTest::qWait(300);
        QApplication::processEvents();
        QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        screen.save(name);
        return screen;
    };
    const auto changedPixels = [&r](const QImage& a, const QImage& b) {
        int n = 0;
        for (int y = std::max(0, r.top()); y <= std::min(a.height() - 1, r.bottom()); ++y)
            for (int x = std::max(0, r.left()); x <= std::min(a.width() - 1, r.right()); ++x)
                n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    };
    const auto pressF6 = [&] {
        const QPoint centre = dlg.geometry().center();
        QProcess::execute("xdotool", {"mousemove", "--sync", QString::number(centre.x()), QString::number(centre.y())});
        QProcess::execute("xdotool", {"key", "F6"});
        QTest::qWait(200);
    };
    const QImage plain = grab("xvfb-svgDlg-plain.png");
    pressF6();
    const QImage shown = grab("xvfb-svgDlg-f6.png");
    EXPECT_TRUE(dlg.htmChkBox->isVisible());
    EXPECT_GT(changedPixels(plain, shown), 20);
    pressF6();
    const QImage hidden = grab("xvfb-svgDlg-f6-again.png");
    EXPECT_FALSE(dlg.htmChkBox->isVisible());
    EXPECT_LT(changedPixels(plain, hidden), 20);
}

}  // namespace trevix::testing
