// Screenshots of the UI kit's tests: kept as <name>.png beside the test binary and compared with
// golden/<name>.png within a tolerance per channel. On an X server (the X11 platform plugin under
// Xvfb) the widgets are drawn by that platform's style and fonts, so its pictures are kept apart
// as xvfb-<name>.png.
#pragma once

#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <string>

#include "trevix/canvas/goldenPng.h"

namespace trevix::testing {

inline std::string checkShot(const QImage& shot, const std::string& plainName, int tolerance = 24) {
    const std::string name =
        QGuiApplication::platformName() == QLatin1String("xcb") ? "xvfb-" + plainName : plainName;
    const QImage img = shot.convertToFormat(QImage::Format_ARGB32);
    img.save(QString::fromStdString(name + ".png"));
    Tpicture pic;
    pic.width = img.width();
    pic.height = img.height();
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const Tcolor32*>(img.constScanLine(y));
        pic.pixels.insert(pic.pixels.end(), row, row + img.width());
    }
    return compareWithGolden(name, pic, tolerance);
}

}  // namespace trevix::testing
