#include <gtest/gtest.h>

#include <QPainter>
#include <QWidget>

#include "trevix/uikit/ui/vxDlgGraphics.h"

namespace trevix {
namespace {

QImage logo(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::gray);
    QPainter p(&img);
    drawLogo(p, QRect(0, 0, w, h));
    return img;
}

bool hasBlack(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 60 && qBlue(img.pixel(x, y)) < 60) return true;
    return false;
}

TEST(DlgGraphics, LogoBlocksAndName) {
    const QImage big = logo(100, 50);
    EXPECT_EQ(big.pixelColor(2, 2), QColor(0, 0x80, 0));  // green
    EXPECT_EQ(big.pixelColor(2, 48), QColor(Qt::yellow));
    EXPECT_EQ(big.pixelColor(98, 48), QColor(Qt::red));
    EXPECT_EQ(big.pixelColor(80, 30), QColor(Qt::blue));
    EXPECT_TRUE(logoHasName(100));  // e = 45
    EXPECT_TRUE(hasBlack(big));
    EXPECT_FALSE(logoHasName(40));  // e = 18
    EXPECT_FALSE(hasBlack(logo(40, 40)));
}

TEST(DlgGraphics, FrameRings) {
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    drawFrame(p, img.rect(), Qt::black, Qt::red, QColor(), 2, false);
    p.end();
    EXPECT_EQ(img.pixelColor(0, 5), QColor(Qt::black));  // outer ring, left
    EXPECT_EQ(img.pixelColor(1, 5), QColor(Qt::black));  // inner ring, left
    EXPECT_EQ(img.pixelColor(9, 5), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(8, 5), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::white));
}

TEST(DlgGraphics, OwnerCompFreesItsObjectWithTheControl) {
    struct Tprobe {
        bool* freed;
        ~Tprobe() { *freed = true; }
    };
    bool freed = false;
    auto* control = new QWidget;
    auto probe = std::make_unique<Tprobe>();
    probe->freed = &freed;
    attachOwnerComp(*control, std::move(probe));
    EXPECT_FALSE(freed);
    delete control;
    EXPECT_TRUE(freed);
    EXPECT_EQ(textExtentOfFont("", QFont()), QSize(0, 0));
}

}  // namespace
}  // namespace trevix
