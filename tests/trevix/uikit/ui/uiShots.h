// Screenshots of the UI kit's tests: kept as <name>.png beside the test binary and compared with
// golden/<name>.png within a tolerance per channel.
#pragma once

#include <QImage>
#include <QString>
#include <string>

#include "trevix/canvas/goldenPng.h"

namespace trevix::testing {

inline std::string checkShot(const QImage& shot, const std::string& name, int tolerance = 24) {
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
