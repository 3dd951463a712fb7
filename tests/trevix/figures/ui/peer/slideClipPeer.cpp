// The two processes of the cross-process slide clipboard test, on a real X display:
//
//   copy <picture> <stop-file>   takes the picture into a slide, copies the slide, prints
//                                "ready" and serves the clipboard until the stop file exists
//   read                         prints the clipboard's types ("types=...") and the size and
//                                first alpha of its "image/png" ("png=<w>x<h> alpha=<a>")
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <string>

#include "trevix/convert/vxPixWriter.h"
#include "trevix/core/ui/vxQtFrame.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vxDocPictures.h"
#include "trevix/shapes/vxBitImg.h"

using namespace trevix;

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string mode = argv[1];
    if (mode == "read") {
        QApplication app(argc, argv);
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        if (!mime) return 3;
        std::printf("types=%s\n", mime->formats().join(' ').toStdString().c_str());
        QImage image;
        image.loadFromData(mime->data(QStringLiteral("image/png")), "PNG");
        std::printf("png=%dx%d alpha=%d\n", image.width(), image.height(),
                    image.isNull() ? -1 : qAlpha(image.pixel(0, 0)));
        return 0;
    }
    if (mode != "copy" || argc < 4) return 2;
    ::setenv("TREVIX_TEST_MSGLOG", "/dev/null", 1);
    TvxQtAppFrame frame(argc, argv);
    frame.configureApplication();
    QTemporaryDir dir;
    Tvx tvx(frame);
    vx = &tvx;
    tvx.userDir = dir.path().toStdString() + "/user/";
    tvx.tempDir = dir.path().toStdString() + "/tmp/";
    QDir().mkpath(QString::fromStdString(tvx.tempDir));
    tvx.clipboardStart();
    setDocPictureWriter(&TvxPixWriter::writePixels);
    int rc = 0;
    {
        Tslide slide;
        if (!slide.setFileFromPath(argv[2])) return 4;
        slide.copyToClipboard();
        // Ready once the event loop runs and the display knows the clipboard's owner.
        QTimer::singleShot(300, [] {
            QGuiApplication::sync();
            std::printf("ready\n");
            std::fflush(stdout);
        });
        const QString stop = QString::fromLocal8Bit(argv[3]);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QFileInfo::exists(stop)) QCoreApplication::quit();
        });
        poll.start(20);
        QTimer::singleShot(20000, [] { QCoreApplication::quit(); });
        rc = QApplication::exec();
        QGuiApplication::clipboard()->clear();
        slide.reset();
    }
    setDocPictureWriter(nullptr);
    vx = nullptr;
    return rc;
}
