#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "trevix/foundation/vxColors.h"
#include "trevix/uikit/ui/vxHSLDlg.h"
#include "uiShots.h"

namespace trevix {
namespace {

void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Press at one point, drag to another and let go there.
void drag(QWidget* w, QPoint from, QPoint to) {
    mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(w, QEvent::MouseMove, to, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// A shown window holding the map, so that every resize reaches it at once.
struct Thost {
    QWidget window;
    THSLMap& map = *new THSLMap(&window);
    explicit Thost(QSize size = QSize(150, 100)) {
        window.resize(400, 400);
        map.setGeometry(QRect(QPoint(0, 0), size));
        window.show();
    }
    void resize(int w, int h) { map.resize(w, h); }
};

QRgb at(const THSLMap& map, int x, int y) { return map.mapBitmap().pixel(x, y) & 0xFFFFFF; }

// The button face, as the toolkit resolves it now.
QRgb faceRgb() {
    const TColor face = resolveColor(clSystemColor | 15);
    return qRgb(lclRed(face), lclGreen(face), lclBlue(face)) & 0xFFFFFF;
}

TEST(HSLMap, HuesAcrossTheTopRowBlendToGreyAtTheBottom) {
    Thost host;
    THSLMap& map = host.map;
    ASSERT_EQ(map.mapWidth(), 120);  // 20 columns a hue section, 12 steps of a channel a column
    struct {
        int x;
        QRgb top;
    } const columns[] = {
        {0, 0xFF0000},  {1, 0xFF0C00},  {19, 0xFFE400}, {20, 0xFFFF00}, {40, 0x00FF00},
        {60, 0x00FFFF}, {80, 0x0000FF}, {100, 0xFF00FF}, {119, 0xFF001B},
    };
    for (const auto& c : columns) {
        EXPECT_EQ(at(map, c.x, 0), c.top) << "column " << c.x;
        EXPECT_EQ(at(map, c.x, 99), 0x808080u) << "column " << c.x;
    }
    // Half-way down: p = 49, so 255 becomes (49 * 128 + 51 * 255) / 100 = 192 and 0 becomes 62.
    EXPECT_EQ(at(map, 0, 49), 0xC03E3Eu);

    // Two columns past the six sections are red; a single one keeps the button face.
    map.resize(160, 100);  // map 128 = 6 * 21 + 2
    EXPECT_EQ(at(map, 126, 0), 0xFF0000u);
    EXPECT_EQ(at(map, 127, 0), 0xFF0000u);
    map.resize(152, 100);  // map 121 = 6 * 20 + 1
    EXPECT_EQ(at(map, 120, 0), faceRgb());
    EXPECT_EQ(at(map, 120, 99), 0x808080u);
}

TEST(HSLMap, ARibbonOfThirtyFourBesideWideMapsAndAtLeastTwentySixBesideNarrowOnes) {
    Thost host;
    THSLMap& map = host.map;
    struct {
        int width, ribbonLeft, ribbonWidth;
    } const cases[] = {{191, 157, 34}, {150, 121, 34}, {149, 123, 29}, {100, 84, 26}, {40, 36, 26}};
    for (const auto& c : cases) {
        map.resize(c.width, 80);
        EXPECT_EQ(map.ribbon()->geometry(), QRect(c.ribbonLeft, 0, c.ribbonWidth, 80)) << c.width;
    }
}

TEST(HSLMap, PicksClampToTheMapAndTheRibbonSetsTheLightness) {
    Thost host;
    THSLMap& map = host.map;
    int changes = 0;
    map.onChange = [&](THSLMap*) { ++changes; };
    map.setHSL(0, 1000, 500);
    EXPECT_EQ(changes, 1);

    // Dragged below the map: the last row, grey, saturation 0; the hue follows the column.
    drag(&map, QPoint(60, 10), QPoint(60, 400));
    int32_t h, s, l;
    map.getHSL(h, s, l);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(h, 1800);  // 60 / 120 * 3599, ties to even
    EXPECT_EQ(map.cursorY(), 99);
    EXPECT_EQ(map.baseColor(), lclRgb(128, 128, 128));
    EXPECT_EQ(map.ribbon()->baseColor(), lclRgb(128, 128, 128));
    EXPECT_EQ(l, 500);  // a pick keeps the lightness
    // Dragged past the right edge: the last hue, and the cursor on the last column.
    drag(&map, QPoint(60, 10), QPoint(500, 0));
    map.getHSL(h, s, l);
    EXPECT_EQ(h, 3599);
    EXPECT_EQ(s, 1000);
    EXPECT_EQ(map.cursorX(), 119);
    EXPECT_EQ(map.color(), lclRgb(255, 0, 0));
    // A click on the ribbon, beside the map, picks nothing in the map.
    changes = 0;
    mouse(&map, QEvent::MouseButtonPress, QPoint(140, 50), Qt::LeftButton);
    mouse(&map, QEvent::MouseButtonRelease, QPoint(140, 50), Qt::NoButton);
    EXPECT_EQ(changes, 0);

    // Hue 3599 set from outside stands on the last column too.
    map.setHSL(3599, 500, 500);
    EXPECT_EQ(map.cursorX(), 119);
    EXPECT_EQ(map.cursorY(), 50);

    // The ribbon's pointer dragged above its top gives white's lightness, below its bottom black's;
    // the map takes each lightness that differs from its own (the first press, at 500, does not).
    TLRibbon* ribbon = map.ribbon();
    changes = 0;
    drag(ribbon, QPoint(10, 50), QPoint(10, -40));
    EXPECT_EQ(ribbon->lightness(), 1000);
    map.getHSL(h, s, l);
    EXPECT_EQ(l, 1000);
    EXPECT_EQ(map.color(), clWhite);
    drag(ribbon, QPoint(10, 50), QPoint(10, 300));
    EXPECT_EQ(ribbon->lightness(), 0);
    EXPECT_EQ(ribbon->pointerY(), 100);
    map.getHSL(h, s, l);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(map.color(), clBlack);
    EXPECT_EQ(changes, 3);
}

TEST(HSLMap, TheRibbonRunsFromWhiteThroughTheBaseToBlackAndKeepsItForTheSameBase) {
    TLRibbon ribbon;
    ribbon.resize(34, 256);
    ribbon.show();
    // The starting base, pure red, already has its strip.
    EXPECT_EQ(ribbon.colors()[0].color, int32_t(clWhite));
    EXPECT_EQ(ribbon.colors()[127].color, int32_t(lclRgb(255, 0, 0)));
    const TColor base = lclRgb(0x33, 0x66, 0xCC);
    ribbon.setBaseColor(base);
    ASSERT_EQ(ribbon.colors().count(), 256);
    EXPECT_EQ(ribbon.colors()[0].color, int32_t(clWhite));
    // Node 62: 255 + 124 * (c - 255) / 255 rounded per channel.
    EXPECT_EQ(ribbon.colors()[62].color, int32_t(lclRgb(156, 181, 230)));
    EXPECT_EQ(ribbon.colors()[63].color, int32_t(lclRgb(154, 179, 230)));
    EXPECT_EQ(ribbon.colors()[127].color, int32_t(base));
    EXPECT_EQ(ribbon.colors()[254].color, int32_t(lclRgb(0, 0, 1)));
    EXPECT_EQ(ribbon.colors()[255].color, 0);
    // Band i of 128 shows node 2i: on a strip of 256 rows, two rows each.
    EXPECT_EQ(ribbon.strip().pixel(0, 62) & 0xFFFFFF, qRgb(156, 181, 230) & 0xFFFFFF);
    EXPECT_EQ(ribbon.strip().pixel(0, 63) & 0xFFFFFF, qRgb(156, 181, 230) & 0xFFFFFF);
    EXPECT_EQ(ribbon.strip().width(), 26);

    // The same base again leaves the strip alone (a node changed by hand stays so); another
    // rebuilds it.
    ribbon.colors()[0].color = 0x123456;
    ribbon.setBaseColor(base);
    EXPECT_EQ(ribbon.colors()[0].color, 0x123456);
    ribbon.setBaseColor(lclRgb(0x33, 0x66, 0xCD));
    EXPECT_EQ(ribbon.colors()[0].color, int32_t(clWhite));

    // Lightness and pointer both ways, clamped.
    ribbon.setLightness(750);
    EXPECT_EQ(ribbon.pointerY(), 64);
    ribbon.setPointerY(-5);
    EXPECT_EQ(ribbon.lightness(), 1000);
    ribbon.setLightness(2000);
    EXPECT_EQ(ribbon.lightness(), 1000);
    EXPECT_EQ(ribbon.pointerY(), 0);
}

TEST(HSLMap, AMapTooSmallForItsSectionsShowsTheFaceAndStillPicks) {
    for (const QSize size : {QSize(5, 50), QSize(100, 1), QSize(0, 0), QSize(1, 1)}) {
        Thost host(size);
        THSLMap& map = host.map;
        map.setColor(lclRgb(0x33, 0x66, 0xCC));
        drag(&map, QPoint(0, 0), QPoint(400, 400));
        const QImage& bitmap = map.mapBitmap();
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x)
                ASSERT_EQ(bitmap.pixel(x, y) & 0xFFFFFF, faceRgb()) << size.width() << "x" << size.height();
        const QImage shot = map.grab().toImage();  // paints without dividing by zero
        EXPECT_EQ(shot.size(), size);
    }
}

TEST(HSLMap, PicturesOfTheMapAndTheRibbon) {
    Thost host;
    THSLMap& map = host.map;
    map.setColor(argbToColor(0xFF3366CC));
    int32_t h, s, l;
    map.getHSL(h, s, l);
    EXPECT_EQ(map.cursorX(), std::lround(h / 3599.0 * 120));
    EXPECT_EQ(testing::checkShot(map.grab().toImage(), "hsl-map", 2), "");
    EXPECT_EQ(testing::checkShot(map.ribbon()->grab().toImage(), "hsl-ribbon", 2), "");
}

}  // namespace
}  // namespace trevix
