// The save dialog of the raster exports on an X server, driven as a person drives it: keys typed
// through the X server (xdotool), the screen grabbed from the root window. Under the offscreen
// platform there is no X server to type into, and the test stays out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTimer>

#include <set>
#include <string>

#include "trevix/convert/vxPixWriter.h"
#include "trevix/foundation/ui/vxFileDialogs.h"

using namespace trevix;

namespace {

bool onX() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

void xdotool(const QStringList& args) { QProcess::execute(QStringLiteral("xdotool"), args); }

// Once the dialog is up: the screen is grabbed, the pointer put on the dialog (the X server gives
// keys to the window under it), and the keys sent.
struct TdialogDriver {
    QStringList keys;
    QImage screen;
    QRect dialogRect;
    void start() {
        QTimer::singleShot(50, [this] { poll(); });
    }
    void poll() {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            QTimer::singleShot(50, [this] { poll(); });
            return;
        }
        dialogRect = dialog->frameGeometry();
        const QPoint centre = dialog->geometry().center();
        xdotool({"mousemove", "--sync", QString::number(centre.x()), QString::number(centre.y())});
        QApplication::processEvents();
        screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        for (const QString& k : keys) {
            if (k.startsWith(QLatin1Char('='))) {
                xdotool({"type", "--delay", "20", k.mid(1)});
            } else {
                xdotool({"key", k});
            }
        }
    }
};

}  // namespace

TEST(PixFileDlg, TypedNameGetsTheFilterExtension) {
    if (!onX()) GTEST_SKIP() << "needs an X server";
    // With no folder of its own the dialog starts in the documents folder (or home).
    const QString folder = QString::fromStdString(dialogStartFolder());
    TdialogDriver driver;
    driver.keys = {"=shot.jpeg", "Return"};
    driver.start();
    std::string name;
    ASSERT_TRUE(TvxPixWriter::askFileName(name));
    // The dialog opens on the first filter: "*.png".
    EXPECT_EQ(name, (folder + QStringLiteral("/shot.jpeg.png")).toStdString());

    // The dialog as the screen showed it: painted, many colours, text and frame, not black.
    ASSERT_FALSE(driver.screen.isNull());
    driver.screen.save(QStringLiteral("xvfb-pixFileDlg.png"));
    const QRect r = driver.dialogRect.intersected(driver.screen.rect());
    ASSERT_GT(r.width(), 200);
    ASSERT_GT(r.height(), 150);
    std::set<QRgb> colours;
    int dark = 0;
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2) {
            const QRgb c = driver.screen.pixel(x, y);
            colours.insert(c);
            if (qGray(c) < 16) ++dark;
        }
    EXPECT_GT(colours.size(), 8u);
    EXPECT_LT(dark, (r.width() / 2) * (r.height() / 2) / 2);

    // Escape cancels: no name.
    TdialogDriver cancel;
    cancel.keys = {"Escape"};
    cancel.start();
    std::string none = "unchanged";
    EXPECT_FALSE(TvxPixWriter::askFileName(none));
    EXPECT_EQ(none, "unchanged");
}
