// Slides on the desktop clipboard: the types a copied slide offers, the data other programs get,
// and slides pasted from the program's own copy and from other programs' pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QFile>
#include <cstdio>
#include <unistd.h>

#include "trevix/convert/vxPixWriter.h"
#include "trevix/core/ui/vxQtFrame.h"
#include "tests/trevix/figures/ui/appFrameSuite.h"
#include "trevix/core/vxClipboard.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vxDocPictures.h"
#include "trevix/shapes/vxBitImg.h"

namespace trevix {
namespace {

class TslideClipboard : public TappFrameSuite {
protected:
    void SetUp() override {
        tvx = startTvxIn(dir);
        tvx->clipboardStart();
        setDocPictureWriter(&TvxPixWriter::writePixels);
    }
    void TearDown() override {
        QGuiApplication::clipboard()->clear();
        setDocPictureWriter(nullptr);
        tvx.reset();
        vx = nullptr;
    }
    // A picture file of 6 x 4 pixels, half transparent when asked.
    std::string pictureFile(bool alpha) {
        QImage image(6, 4, QImage::Format_ARGB32);
        image.fill(QColor(200, 40, 20, alpha ? 128 : 255));
        const QString path = dir.path() + (alpha ? "/alpha.png" : "/opaque.png");
        image.save(path, "PNG");
        return path.toStdString();
    }

    QTemporaryDir dir;
    std::unique_ptr<Tvx> tvx;
};

}  // namespace

TEST_F(TslideClipboard, ABitmapWithAlphaOffersPngAndDibV5) {
    for (const bool alpha : {true, false}) {
        SCOPED_TRACE(alpha);
        Tslide slide;
        ASSERT_TRUE(slide.setFileFromPath(pictureFile(alpha)));
        slide.copyToClipboard();
        const QStringList types = QGuiApplication::clipboard()->mimeData()->formats();
        EXPECT_EQ(types.contains("application/x-trevix-png"), alpha) << types.join(' ').toStdString();
        EXPECT_EQ(types.contains("application/x-trevix-cf_dibv5"), alpha);
        EXPECT_TRUE(types.contains("application/x-trevix-cf_dib"));
        EXPECT_TRUE(types.contains("image/png"));
        // Another program gets the picture with its alpha where the format keeps it.
        const QImage image = QGuiApplication::clipboard()->image();
        ASSERT_EQ(image.size(), QSize(6, 4));
        EXPECT_EQ(qAlpha(image.pixel(2, 2)), alpha ? 128 : 255);
        if (alpha) {
            const QByteArray v5 = QGuiApplication::clipboard()->mimeData()->data("application/x-trevix-cf_dibv5");
            ASSERT_GE(v5.size(), 124 + 6 * 4 * 4);
            EXPECT_EQ(uint8_t(v5[0]), 124);
            EXPECT_EQ(uint8_t(v5[124 + 3]), 128);  // the first pixel's alpha
        }
        EXPECT_EQ(vx->clipboard->content(), 7);
    }
}

TEST_F(TslideClipboard, APastedSlideOwnsItsFiles) {
    Tslide slide;
    ASSERT_TRUE(slide.setFileFromPath(pictureFile(false)));
    slide.copyToClipboard();
    ASSERT_TRUE(Tslide::canPasteSlide());
    std::unique_ptr<Tslide> pasted = Tslide::pasteSlide();
    ASSERT_NE(pasted, nullptr);
    EXPECT_NE(pasted->fileName, slide.fileName);
    slide.reset();
    EXPECT_TRUE(pasted->ensureFile(0));
    // The clipboard's own copy goes with its content; the pasted slide's files stay.
    QGuiApplication::clipboard()->clear();
    vx->clipboard->beginPut();
    vx->clipboard->endPut();
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(pasted->gzPath())));
    pasted->reset();
}

TEST_F(TslideClipboard, PicturesOfOtherProgramsArePastedOrRefused) {
    QImage image(5, 3, QImage::Format_ARGB32);
    image.fill(QColor(1, 2, 3));
    auto* mime = new QMimeData;
    mime->setImageData(image);
    QGuiApplication::clipboard()->setMimeData(mime);
    std::unique_ptr<Tslide> pasted = Tslide::pasteSlide();
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->fileExt(), "bmp");
    EXPECT_EQ(pasted->pixelWidth(), 5);
    pasted->reset();

    auto* svg = new QMimeData;
    svg->setData("image/svg+xml", "<svg xmlns='http://www.w3.org/2000/svg' width='4mm' height='2mm'/>");
    QGuiApplication::clipboard()->setMimeData(svg);
    pasted = Tslide::pasteSlide();
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->fileExt(), "svg");
    pasted->reset();

    auto* junk = new QMimeData;
    junk->setData("image/svg+xml", QByteArray("\x00\x01garbage", 9));
    QGuiApplication::clipboard()->setMimeData(junk);
    EXPECT_EQ(Tslide::pasteSlide(), nullptr);
    // Nothing was left behind in the leaf folder.
    EXPECT_TRUE(QDir(QString::fromStdString(vx->imgLeavesDir())).entryList(QDir::Files).isEmpty());
}

}  // namespace trevix

namespace trevix {

// Another program on the same X display reads the PNG of a copied slide; a slide without alpha
// offers no PNG or DIBV5 of its own, only the DIB (which other programs also get as PNG).
TEST_F(TslideClipboard, AnotherProcessReadsThePngOfACopiedSlide) {
    if (::access("/usr/bin/xvfb-run", X_OK) != 0) GTEST_SKIP() << "xvfb-run is not installed";
    for (const bool alpha : {true, false}) {
        SCOPED_TRACE(alpha);
        const std::string picture = pictureFile(alpha);
        const std::string stop = dir.path().toStdString() + "/stop";
        const std::string ready = dir.path().toStdString() + "/ready";
        QFile::remove(QString::fromStdString(stop));
        QFile::remove(QString::fromStdString(ready));
        const std::string peer = TREVIX_SLIDE_CLIP_PEER;
        const std::string script = "export QT_QPA_PLATFORM=xcb; '" + peer + "' copy '" + picture + "' '" + stop + "' > '" +
            ready + "' 2>/dev/null & i=0; until grep -q ready '" + ready + "' || [ $i -ge 150 ]; do sleep 0.1; i=$((i+1)); done; '" +
            peer + "' read; touch '" + stop + "'; wait";
        const std::string command = "xvfb-run -a -s '-nolisten tcp' sh -c \"" + script + "\" 2>/dev/null";
        FILE* out = ::popen(command.c_str(), "r");
        ASSERT_NE(out, nullptr);
        std::string text;
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
        EXPECT_EQ(::pclose(out), 0) << text;
        EXPECT_NE(text.find("png=6x4 alpha=" + std::to_string(alpha ? 128 : 255)), std::string::npos) << text;
        EXPECT_EQ(text.find("application/x-trevix-png") != std::string::npos, alpha) << text;
        EXPECT_EQ(text.find("application/x-trevix-cf_dibv5") != std::string::npos, alpha) << text;
        EXPECT_NE(text.find("application/x-trevix-cf_dib"), std::string::npos) << text;
    }
}

}  // namespace trevix
