// Stamps of repeated fills and strokes: a canvas that keeps them draws every picture to the pixel
// as one that does not, whatever lies under the shapes when they come again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "dibCanvas.h"
#include "trevix/canvas/vxFont.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxPixelStamps.h"
#include "trevix/foundation/vxTypes.h"
#include "trevix/geometry/vx2AT.h"

namespace trevix {
namespace {

using testing::TdibCanvas;

// Round-rect faces, opaque and translucent outlines of several widths and joins, an open line
// and a translucent fill, as a view paints its items.
void drawShapes(TvxCanvas& c) {
    for (int i = 0; i < 3; ++i) {
        const double x = 6.3 + 31 * i, y = 60.7;
        c.setFillColor(i == 1 ? 0x80FF8000 : 0xFFE0F0FF);
        c.setPenColorWidth(i == 2 ? 0x802040C0 : 0xFF2040C0, 0.8 + i * 1.3);
        c.drawRoundRectXY({x, y, x + 24.5, y - 17.2, true}, 4, 3);
        c.fillRoundRect({x + 2, y - 22, x + 20, y - 34, true}, 2.5);
    }
    c.setPenColorWidth(0xFF000000, 2.4);
    c.setPenJoin(pjMiter);
    c.strokePolygon({{8.2, 6.1}, {40.6, 20.4}, {70.3, 4.9}, {90.8, 22.2}});
    c.setPenJoin(pjRound);
    c.setPenColorWidth(0xA0008000, 3.1);
    c.polyline({{4.5, 40.2}, {50.1, 44.8}, {96.7, 38.3}});
}

// What lies under the shapes in each pass: the page as it was, bands of other colours, the page
// again, and a clip that cuts the shapes.
void drawPass(TvxCanvas& c, int pass) {
    c.resetClip();
    c.setFillColor(0xFFFFFFFF);
    c.fillRect({0, 80, 100, 0, true});
    if (pass == 1) {
        c.setFillColor(0xFF808080);
        c.fillRect({10, 70, 45, 30, true});
        c.setFillColor(0xFF2040C0);  // the outline's own colour, where a blend may leave it as it is
        c.fillRect({60, 70, 100, 0, true});
    }
    TRect saved;
    if (pass == 3) c.pushClip({20, 75, 80, 10, true}, saved);
    drawShapes(c);
    if (pass == 3) c.popClip(saved);
}

// Changes of a look, each by its name.
template <class Tlook>
using Tchanges = std::vector<std::pair<const char*, std::function<void(Tlook&)>>>;

// Draws each look of the changes three times on a canvas with stamps and on one without (seen
// once, stamped, and then from its stamp), and gives the stamps kept at the end. The stamps of the
// looks before stay, so a key that missed a change would bring their pixels back.
template <class Tlook, class Tdraw>
size_t drawEveryChange(int32_t width, int32_t height, const Tchanges<Tlook>& changes, Tdraw draw) {
    TdibCanvas plain(width, height), stamped(width, height);
    stamped.dib.keepRepaintStamps();
    for (const auto& [name, change] : changes) {
        Tlook look;
        change(look);
        for (int i = 0; i < 3; ++i) {
            draw(plain.dib, look);
            draw(stamped.dib, look);
            EXPECT_EQ(plain.picture().pixels, stamped.picture().pixels) << name << ", time " << i + 1;
        }
    }
    return stamped.dib.repaintStamps() ? stamped.dib.repaintStamps()->count() : 0;
}

TEST(PixelStamps, RepeatedShapesDrawTheSamePixelsOverWhateverLiesUnderThem) {
    TdibCanvas plain(100, 80), stamped(100, 80);
    stamped.dib.keepRepaintStamps();
    for (int pass : {0, 0, 1, 1, 0, 3, 3, 0}) {
        drawPass(plain.dib, pass);
        drawPass(stamped.dib, pass);
        const auto a = plain.picture(), b = stamped.picture();
        int differing = 0;
        for (size_t i = 0; i < a.pixels.size(); ++i) differing += a.pixels[i] != b.pixels[i];
        EXPECT_EQ(differing, 0) << "pass " << pass;
    }
    ASSERT_NE(stamped.dib.repaintStamps(), nullptr);
    EXPECT_GT(stamped.dib.repaintStamps()->count(), 0u);
}

// Runs of text stamped by the device context: each change of what the glyphs' pixels follow from
// (the text, the colour, the face, the size, the place, a half-pixel shift that moves a glyph to
// the next pixel, the clip, what lies under the text) draws the text anew, and the text drawn again
// unchanged comes from its stamp: both give the pixels of a canvas without stamps.
TEST(PixelStamps, RepeatedTextDrawsTheSamePixelsAfterEveryChange) {
    struct Tlook {
        std::u16string text = u"Card Q 42";
        Tcolor32 colour = 0xFF000000;
        uint8_t style = 0;
        double size = 10, x = 8, y = 30;
        bool clipped = false, shaded = false;
    };
    auto draw = [](TwinDib& c, const Tlook& look) {
        c.resetClip();
        c.clear(0xFFFFFFFF);
        if (look.shaded) {
            c.setFillColor(0xFFE0E0E0);
            c.fillRect({20, 40, 40, 20, true});
        }
        TRect saved;
        if (look.clipped) c.pushClip({0, 40, 30, 0, true}, saved);
        TvxFont f;
        f.size = look.size;
        f.style = look.style;
        f.color = look.colour;
        c.setFont(f, 0);
        c.setFontColor(look.colour);
        c.textOutAll(look.text, look.x, look.y);
        if (look.clipped) c.popClip(saved);
    };
    const Tchanges<Tlook> changes = {
        {"as it was", [](Tlook&) {}},
        {"text", [](Tlook& l) { l.text = u"Card R 42"; }},
        {"colour", [](Tlook& l) { l.colour = 0xFF2040C0; }},
        {"translucent colour", [](Tlook& l) { l.colour = 0x802040C0; }},
        {"bold", [](Tlook& l) { l.style = TvxFont::styleBold; }},
        {"size", [](Tlook& l) { l.size = 11; }},
        {"place", [](Tlook& l) { l.x = 12; }},
        {"half a pixel", [](Tlook& l) { l.x = 8.6; }},
        {"clip", [](Tlook& l) { l.clipped = true; }},
        {"under it", [](Tlook& l) { l.shaded = true; }},
    };
    EXPECT_GE(drawEveryChange<Tlook>(100, 40, changes, draw), 8u);  // a stamp for each look (the shade's beside)
}

// Shapes keyed by their world points and the mapping: each change of what their device points
// follow from (the points themselves, the world window, the scroll offset, each entry of the local
// transform) draws them anew, and the shapes drawn again unchanged come from their stamps: both
// give the pixels of a canvas without stamps.
TEST(PixelStamps, RepeatedShapesFollowEveryChangeOfTheirMapping) {
    struct Tplace {
        double shift = 0, strokeShift = 0, lastShift = 0, left = 0, top = 80;
        int32_t scrollX = 0, scrollY = 0;
        TM33 m{};
    };
    auto draw = [](TwinDib& c, const Tplace& p) {
        c.mapWorldRect({p.left, p.top, p.left + 100, p.top - 80, true}, 100, 80);
        c.scrollX = p.scrollX;
        c.scrollY = p.scrollY;
        c.transform->matrix = p.m;
        c.resetClip();
        c.clear(0xFFFFFFFF);
        c.setFillColor(0xFFE0F0FF);
        c.setPenColorWidth(0xFF2040C0, 1.2);
        const double x = 10.3 + p.shift, y = 60.7;
        c.drawRoundRectXY({x, y, x + 30.5, y - 17.2, true}, 4, 3);
        c.fillRoundRect({x + 40, y - 22, x + 60, y - 34, true}, 2.5);
        // A fill and a stroke of another outline, drawn as one pair.
        const TcoPointArray filled = {{x, 20.2}, {x + 30, 22.6}, {x + 20, 5.3}};
        TcoPointArray stroked = filled;
        for (TcoP& q : stroked) q.x += p.strokeShift;
        stroked.back().y += p.lastShift;
        c.fillAndStrokePolygon(filled, stroked);
    };
    const Tchanges<Tplace> changes = {
        {"as it was", [](Tplace&) {}},
        {"world points", [](Tplace& p) { p.shift = 0.3; }},
        {"stroked points", [](Tplace& p) { p.strokeShift = 0.3; }},
        {"last stroked point", [](Tplace& p) { p.lastShift = 0.3; }},
        {"world left", [](Tplace& p) { p.left = 0.4; }},
        {"world top", [](Tplace& p) { p.top = 80.4; }},
        {"scroll x", [](Tplace& p) { p.scrollX = 1; }},
        {"scroll y", [](Tplace& p) { p.scrollY = 1; }},
        {"transform m11", [](Tplace& p) { p.m.m11 = 1.02; }},
        {"transform m12", [](Tplace& p) { p.m.m12 = 0.02; }},
        {"transform m13", [](Tplace& p) { p.m.m13 = 0.3; }},
        {"transform m21", [](Tplace& p) { p.m.m21 = 0.02; }},
        {"transform m22", [](Tplace& p) { p.m.m22 = 1.02; }},
        {"transform m23", [](Tplace& p) { p.m.m23 = 0.3; }},
        // A turn keeps the pen's width the same each way, so the pair is still stamped as a pair.
        {"turned", [](Tplace& p) {
             p.m.m11 = p.m.m22 = std::cos(0.02);
             p.m.m12 = std::sin(0.02);
             p.m.m21 = -std::sin(0.02);
         }},
    };
    EXPECT_GE(drawEveryChange<Tplace>(100, 80, changes, draw), changes.size());
}

// Outlines and text that come again moved by whole pixels (a scroll) come from the stamps made
// where they were: random outlines (rounded faces, closed and open polylines of pens of many
// widths, joins and colours) and runs of text (some in clips of their own, which move with them),
// each place shown once, give the pixels of a canvas without stamps at every place, and are
// stamped although no place comes twice. Shapes the bitmap's edge cuts at some place are drawn
// there as ever.
TEST(PixelStamps, ShapesAndTextMovedByWholePixelsComeFromTheirStampsWithTheSamePixels) {
    std::mt19937 random(20261229);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    struct Tshape {
        int kind;  // 0 a rounded face, 1 a closed polyline, 2 an open one, 3 text
        TcoPointArray points;
        TcoRect rect;
        double radius, width;
        Tcolor32 colour;
        uint8_t join;
    };
    std::vector<Tshape> shapes;
    const uint8_t joins[] = {pjMiter, pjRound};
    for (int i = 0; i < 40; ++i) {
        Tshape s{};
        s.kind = i % 4;
        const double x = uniform(8, 130), y = uniform(30, 110);
        s.rect = {x, y, x + uniform(4, 30), y - uniform(4, 20), true};
        s.radius = uniform(0.5, 6);
        for (int k = 0, n = 3 + i % 5; k < n; ++k) s.points.push_back({x + uniform(0, 25), y - uniform(0, 20)});
        s.width = i % 3 == 0 ? uniform(0.3, 1.5) : uniform(1.5, 5);
        s.colour = (i % 5 == 0 ? 0x80000000u : 0xFF000000u) | uint32_t(random() & 0xFFFFFF);
        s.join = joins[i % 2];
        shapes.push_back(std::move(s));
    }
    auto draw = [&](TwinDib& c, int32_t scrollX, int32_t scrollY) {
        c.scrollX = scrollX;
        c.scrollY = scrollY;
        c.resetClip();
        c.clear(0xFFFFFFFF);
        for (const Tshape& s : shapes) {
            c.setPenColorWidth(s.colour, s.width);
            c.setPenJoin(s.join);
            switch (s.kind) {
                case 0:
                    c.setFillColor(0xFFFFFFFF);  // a face over the page, as a view's items
                    c.drawRoundRectXY(s.rect, s.radius, s.radius);
                    break;
                case 1: c.strokePolygon(s.points); break;
                case 2: c.polyline(s.points); break;
                default: {
                    // Within a clip of its own, as an item's text, every other one.
                    TRect saved;
                    const bool clipped = s.points.size() % 2 == 0;
                    if (clipped) c.pushClip({s.rect.left - 2.3, s.rect.top + 3.1, s.rect.left + 30.6, s.rect.top - 12.4, true}, saved);
                    TvxFont f;
                    f.size = 6 + s.width;
                    f.color = s.colour;
                    c.setFont(f, 0);
                    c.setFontColor(s.colour);
                    c.textOutAll(u"Card Q 42", s.rect.left, s.rect.top);
                    if (clipped) c.popClip(saved);
                }
            }
        }
    };
    TdibCanvas plain(160, 120), stamped(160, 120);
    stamped.dib.keepRepaintStamps();
    const int32_t places[][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {3, 5}, {2, 9}, {7, 4}, {5, 0}, {12, 30}, {4, 3}};
    for (const auto& place : places) {
        draw(plain.dib, place[0], place[1]);
        draw(stamped.dib, place[0], place[1]);
        EXPECT_EQ(plain.picture().pixels, stamped.picture().pixels) << "scrolled by " << place[0] << ", " << place[1];
    }
    ASSERT_NE(stamped.dib.repaintStamps(), nullptr);
    EXPECT_GT(stamped.dib.repaintStamps()->count(), 25u);
}

// Rounded faces are keyed by what their outline is made from (the rectangle, the radii, the
// resolution the arcs are cut for) with the pen and the fill, not by the outline's points: each
// change of one of them draws the face anew, and the face drawn again unchanged comes from its
// stamp. Every look paints other pixels than the first, so a key that missed one would show.
TEST(PixelStamps, RoundedFacesFollowEveryChangeOfWhatTheirOutlineIsMadeFrom) {
    struct Tface {
        double shift = 0, wider = 0, rx = 4, ry = 3, corner = 4, zoom = 1, localScale = 1, penWidth = 1.2;
        Tcolor32 fill = 0xFFE0F0FF, pen = 0xFF2040C0;
        bool edgesOnly = false;
    };
    auto draw = [](TwinDib& c, const Tface& f) {
        c.mapWorldRect({0, 80 / f.zoom, 100 / f.zoom, 0, true}, 100, 80);
        c.transform->matrix = TM33{};
        c.transform->matrix.m11 = c.transform->matrix.m22 = f.localScale;
        c.edgeOnlyMode = f.edgesOnly;
        c.resetClip();
        c.clear(0xFFFFFFFF);
        c.setFillColor(f.fill);
        c.setPenColorWidth(f.pen, f.penWidth);
        const double x = 10.3 + f.shift, y = 60.7;
        // A fill and stroke, a fill alone, and corners of their own radii.
        c.drawRoundRectXY({x - f.wider, y, x + 30.5, y - 17.2, true}, f.rx, f.ry);
        c.fillRoundRect({x + 40, y - 22, x + 60, y - 34, true}, f.rx);
        TcornerRadius4 corners;
        corners.r[0] = f.corner;
        corners.r[2] = 2;
        c.drawRoundRectCorners({x, 30.4, x + 25.5, 8.1, true}, corners);
        c.edgeOnlyMode = false;
    };
    const Tchanges<Tface> changes = {
        {"as it was", [](Tface&) {}},
        {"moved a tenth of a pixel", [](Tface& f) { f.shift = 0.1; }},
        {"left side moved a tenth", [](Tface& f) { f.wider = 0.1; }},
        {"radius x", [](Tface& f) { f.rx = 4.5; }},
        {"radius y", [](Tface& f) { f.ry = 3.5; }},
        {"one corner's radius", [](Tface& f) { f.corner = 6; }},
        {"view zoomed", [](Tface& f) { f.zoom = 1.1; }},
        {"local scale", [](Tface& f) { f.localScale = 1.05; }},
        {"pen widened", [](Tface& f) { f.penWidth = 2.2; }},
        {"pen colour", [](Tface& f) { f.pen = 0xFF20C040; }},
        {"fill colour", [](Tface& f) { f.fill = 0xFFFFF0E0; }},
        {"translucent fill", [](Tface& f) { f.fill = 0x80E0F0FF; }},
        {"lit edges only", [](Tface& f) { f.edgesOnly = true; }},
    };
    TdibCanvas first(100, 80), other(100, 80);
    draw(first.dib, Tface{});
    for (const auto& [name, change] : changes) {
        if (name == changes.front().first) continue;
        Tface f;
        change(f);
        draw(other.dib, f);
        EXPECT_NE(first.picture().pixels, other.picture().pixels) << name << " changes nothing";
    }
    EXPECT_GE(drawEveryChange<Tface>(100, 80, changes, draw), changes.size());
}

// A clear after a paint of stamps stores the rows the stamps drew on apart from the others: it
// sets every pixel of both.
TEST(PixelStamps, AClearAfterStampedRowsSetsEveryPixel) {
    TdibCanvas c(100, 80);
    c.dib.keepRepaintStamps();
    for (int i = 0; i < 3; ++i) drawPass(c.dib, 0);
    ASSERT_FALSE(c.dib.repaintStamps()->rowsDrawn().empty());
    const std::vector<uint8_t>& rows = c.dib.repaintStamps()->rowsDrawn();
    ASSERT_NE(std::count(rows.begin(), rows.end(), 0), 0);  // some rows were not drawn
    c.dib.clear(0xFF00FF00);
    const auto p = c.picture();
    EXPECT_EQ(std::count(p.pixels.begin(), p.pixels.end(), 0xFF00FF00u), std::ptrdiff_t(p.pixels.size()));
}

// A zoom puts the stamps of the old one aside: a new zoom stamps nothing until its calls come
// again, the zoom left comes back with its stamps, and past the mappings kept aside the oldest go.
TEST(PixelStamps, AZoomPutsTheStampsOfTheOldOneAside) {
    TdibCanvas c(100, 80), plain(100, 80);
    c.dib.keepRepaintStamps();
    const TcoRect first{0, 80, 100, 0, true};
    auto zoomTo = [&](const TcoRect& r) {
        c.dib.mapWorldRect(r, 100, 80);
        plain.dib.mapWorldRect(r, 100, 80);
    };
    auto samePicture = [&](int pass) {
        drawPass(c.dib, pass);
        drawPass(plain.dib, pass);
        EXPECT_EQ(c.picture().pixels, plain.picture().pixels);
    };
    zoomTo(first);
    for (int i = 0; i < 2; ++i) samePicture(0);
    const size_t stamped = c.dib.repaintStamps()->count();
    ASSERT_GT(stamped, 0u);
    zoomTo(TcoRect{0, 40, 50, 0, true});  // twice the size
    samePicture(0);  // seen once at this zoom: nothing stamped yet
    EXPECT_EQ(c.dib.repaintStamps()->count(), 0u);
    zoomTo(first);
    EXPECT_EQ(c.dib.repaintStamps()->count(), stamped);
    samePicture(0);  // from the stamps kept
    // Zooms enough to push the first out of those kept aside.
    for (size_t i = 0; i <= TpixelStamps::mappingsAside; ++i) {
        const double w = 60.0 + 10.0 * double(i);
        zoomTo(TcoRect{0, w * 0.8, w, 0, true});
        for (int k = 0; k < 2; ++k) samePicture(0);
        EXPECT_GT(c.dib.repaintStamps()->count(), 0u);
    }
    zoomTo(first);
    EXPECT_EQ(c.dib.repaintStamps()->count(), 0u);
    samePicture(0);
}

// A paint under a zoom not shown lately (the bitmap cleared, then drawn) keeps no stamps and
// notes no calls: the paint after it notes them, the one after that stamps them. A zoom that comes
// back from those put aside stamps at once. Every picture is the one drawn without stamps.
TEST(PixelStamps, TheFirstPaintAtANewZoomTakesNoStamps) {
    TdibCanvas c(100, 80), plain(100, 80);
    c.dib.keepRepaintStamps();
    auto zoomTo = [&](const TcoRect& r) {
        c.dib.mapWorldRect(r, 100, 80);
        plain.dib.mapWorldRect(r, 100, 80);
    };
    // A whole paint, and whether the stamps served the canvas while it drew.
    auto paint = [&] {
        c.dib.clear(0xFFFFFFFF);
        plain.dib.clear(0xFFFFFFFF);
        const bool served = c.dib.repaintStamps() != nullptr;
        drawShapes(c.dib);
        drawShapes(plain.dib);
        EXPECT_EQ(c.picture().pixels, plain.picture().pixels);
        return served;
    };
    const TcoRect first{0, 80, 100, 0, true}, second{0, 40, 50, 0, true};
    zoomTo(first);
    EXPECT_FALSE(paint());
    EXPECT_TRUE(paint());  // the calls noted, none stamped yet
    EXPECT_EQ(c.dib.repaintStamps()->count(), 0u);
    EXPECT_TRUE(paint());
    const size_t stamped = c.dib.repaintStamps()->count();
    ASSERT_GT(stamped, 0u);
    zoomTo(second);
    EXPECT_FALSE(paint());
    EXPECT_TRUE(paint());
    EXPECT_TRUE(paint());
    EXPECT_GT(c.dib.repaintStamps()->count(), 0u);
    zoomTo(first);  // back from those put aside: its stamps serve its first paint
    EXPECT_TRUE(paint());
    EXPECT_GE(c.dib.repaintStamps()->count(), stamped);
    // Zoomed in and out between two scales not shown before (or two docs of their own zooms):
    // each rests at its first paint only, and both come to be stamped.
    const TcoRect in{0, 60, 75, 0, true}, out{0, 100, 125, 0, true};
    zoomTo(in);
    EXPECT_FALSE(paint());
    zoomTo(out);
    EXPECT_FALSE(paint());
    for (int round = 0; round < 3; ++round) {
        zoomTo(in);
        EXPECT_TRUE(paint()) << "round " << round;
        zoomTo(out);
        EXPECT_TRUE(paint()) << "round " << round;
    }
    EXPECT_GT(c.dib.repaintStamps()->count(), 0u);
    zoomTo(in);
    EXPECT_GT(c.dib.repaintStamps()->count(), 0u);
}

// An opaque face over its own colour is left as it is; one pixel of another colour under it
// makes it fill, with or without stamps.
TEST(PixelStamps, AFaceOverItsOwnColourFillsWhereAnyPixelDiffers) {
    // In the upper rows and in the lower ones, which a second thread may look at.
    for (const TPoint at : {TPoint{40, 40}, TPoint{40, 57}, TPoint{66, 23}})
        for (const bool withStamps : {false, true}) {
            TdibCanvas c(100, 80);
            if (withStamps) c.dib.keepRepaintStamps();
            *c.dib.pixelAddr(at.X, at.Y) = 0xFFFF0000;
            c.dib.setFillColor(0xFFFFFFFF);
            c.dib.setPenColorWidth(0xFF2040C0, 1.3);
            c.dib.drawRoundRectXY({20.3, 60.7, 70.1, 20.2, true}, 4, 3);
            EXPECT_EQ(c.at(at.X, at.Y), 0xFFFFFFFFu)
                << (withStamps ? "with stamps" : "without") << ", pixel " << at.X << ", " << at.Y;
            EXPECT_EQ(c.at(5, 5), 0xFFFFFFFFu);
        }
}

// A rounded face over its own colour is told by its shape to change nothing: wherever a pixel of
// another colour lies, the face is filled where its fill reaches that pixel. Where the fill of
// another colour changes a pixel, the face's fill changes one of another colour there too.
TEST(PixelStamps, ARoundedFaceIsFilledWhereverItReachesAPixelOfAnotherColour) {
    struct Tface {
        TcoRect r;
        double rx, ry;
    };
    const Tface faces[] = {{{20.3, 60.7, 70.1, 20.2, true}, 4, 3},
                           {{30.5, 50.5, 41.5, 39.5, true}, 9, 9},  // radii larger than the sides allow
                           {{25.25, 44.8, 75.9, 30.1, true}, 7.5, 2.2}};
    for (const Tface& f : faces) {
        const int32_t x0 = int32_t(f.r.left) - 3, x1 = int32_t(f.r.right) + 3;
        const int32_t y0 = 80 - int32_t(f.r.top) - 3, y1 = 80 - int32_t(f.r.bottom) + 3;
        TdibCanvas reach(100, 80);
        reach.dib.setFillColor(0xFF0000FF);
        reach.dib.fillRoundRectXY(f.r, f.rx, f.ry);
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) {
                TdibCanvas c(100, 80);
                *c.dib.pixelAddr(x, y) = 0xFFFF0000;
                c.dib.setFillColor(0xFFFFFFFF);
                c.dib.fillRoundRectXY(f.r, f.rx, f.ry);
                const bool reached = reach.at(x, y) != 0xFFFFFFFFu;
                EXPECT_EQ(c.at(x, y) != 0xFFFF0000u, reached) << "pixel " << x << ", " << y;
            }
    }
}

// A bitmap large enough to be cleared by two threads takes the colour in every pixel, at an odd
// height too, with and without rows kept from stamps.
TEST(PixelStamps, ALargeClearSetsEveryPixel) {
    for (const bool withStamps : {false, true}) {
        TdibCanvas c(1001, 301);
        if (withStamps) c.dib.keepRepaintStamps();
        for (int i = 0; i < 5; ++i) {
            drawShapes(c.dib);
            c.dib.clear(0xFF00FF00 + uint32_t(i));
            const auto p = c.picture();
            EXPECT_EQ(std::count(p.pixels.begin(), p.pixels.end(), 0xFF00FF00u + uint32_t(i)),
                      std::ptrdiff_t(p.pixels.size()))
                << (withStamps ? "with stamps" : "without") << ", clear " << i;
        }
    }
}

// Past its limit the store starts again, and what it drops is drawn again the same.
TEST(PixelStamps, AFullStoreStartsAgain) {
    TpixelStamps stamps(3000);
    TdibCanvas c(40, 40);
    TdibPixels& dib = c.dib.dibPixels();
    const TRect box{2, 2, 21, 21};  // 400 pixels, each unlike the last: 1,600 bytes before the call
    for (int32_t y = box.Top; y <= box.Bottom; ++y)
        for (int32_t x = box.Left; x <= box.Right; ++x) dib.row(y)[x] = 0xFF000000u | Tcolor32(x + 40 * y);
    for (int i = 0; i < 3; ++i) {
        stamps.startKey('T');
        stamps.add(i);
        EXPECT_FALSE(stamps.replay(dib, box));
        stamps.record(dib, box);
        dib.row(5)[5] = 0xFF000000u + Tcolor32(i);
        stamps.finish(dib);
        EXPECT_LE(stamps.bytes(), 3000u);
        EXPECT_EQ(stamps.count(), 1u);  // each new stamp found no room beside the last
    }
    stamps.startKey('T');
    stamps.add(2);
    dib.row(5)[5] = 0xFF000001u;  // the pixel as it was before the last call
    ASSERT_TRUE(stamps.replay(dib, box));
    EXPECT_EQ(dib.row(5)[5], 0xFF000002u);
    stamps.startKey('T');
    stamps.add(1);
    EXPECT_FALSE(stamps.replay(dib, box));
}

// However small its stamps, the store keeps within its limit with what each takes beside its
// pixels: a stamp of one pixel is a few words, its slot in a table at most half full several
// times that.
TEST(PixelStamps, ManySmallStampsKeepWithinTheLimit) {
    constexpr size_t limit = size_t(64) << 10;
    TpixelStamps stamps(limit);
    TdibCanvas c(8, 8);
    TdibPixels& dib = c.dib.dibPixels();
    const TRect box{1, 1, 1, 1};
    size_t most = 0;
    for (int i = 0; i < 5000; ++i) {
        stamps.startKey('T');
        stamps.add(i);
        stamps.record(dib, box);
        dib.row(1)[1] ^= 1;
        stamps.finish(dib);
        EXPECT_LE(stamps.bytes(), limit);
        most = std::max(most, stamps.count());
    }
    // Each stamp has at least two slots of a hash, a box and a list of words.
    const size_t leastSlots = 2 * (sizeof(size_t) + sizeof(TRect) + sizeof(std::vector<uint32_t>));
    EXPECT_LE(most * leastSlots, limit);
    EXPECT_GT(most, 100u);
}

// A stamp comes again only over the very pixels it was made over: a box of runs of one colour,
// shorter runs and single pixels, with any one pixel changed (at a run's ends, inside it, in the
// pixels between runs, at a row's ends), stops it; the box as it was lets it.
TEST(PixelStamps, AnyChangedPixelUnderTheBoxStopsTheStamp) {
    TdibCanvas c(40, 8);
    TdibPixels& dib = c.dib.dibPixels();
    const TRect box{3, 2, 32, 5};  // 30 pixels by 4 rows
    auto paintBefore = [&] {
        for (int32_t y = box.Top; y <= box.Bottom; ++y)
            for (int32_t x = box.Left; x <= box.Right; ++x) {
                const int32_t i = x - box.Left;
                // 10 of one colour, 7 of another (under a run's length), 3 single, 10 of a third
                Tcolor32 v = i < 10 ? 0xFFFFFFFFu : i < 17 ? 0xFF2040C0u : i < 20 ? 0xFF000000u + Tcolor32(i) : 0xFFE0F0FFu;
                if (y == 4 && i >= 12 && i < 16) v = 0xFFFFFFFFu;
                dib.row(y)[x] = v;
            }
    };
    paintBefore();
    TpixelStamps stamps;
    stamps.startKey('T');
    stamps.record(dib, box);
    dib.row(3)[box.Left + 5] = 0xFF102030u;  // the call's one change
    stamps.finish(dib);
    for (const int32_t at : {-1, 0, 4, 9, 10, 13, 16, 17, 18, 19, 20, 25, 29}) {
        for (const int32_t y : {box.Top, 3, 4, box.Bottom}) {
            paintBefore();
            if (at >= 0) dib.row(y)[box.Left + at] ^= 0x00010000u;
            stamps.startKey('T');
            EXPECT_EQ(stamps.replay(dib, box), at < 0) << "pixel " << at << " of row " << y;
            if (at < 0) {
                EXPECT_EQ(dib.row(3)[box.Left + 5], 0xFF102030u);
            }
        }
    }
}

// The same over rows of every length the check takes in steps of its own: a run of one colour or
// of pixels each unlike the last, with any one of its pixels changed, stops the stamp.
TEST(PixelStamps, AnyChangedPixelOfALongRowStopsTheStamp) {
    TdibCanvas c(80, 2);
    TdibPixels& dib = c.dib.dibPixels();
    for (const bool oneColour : {true, false})
        for (const int32_t n : {8, 9, 15, 16, 17, 31, 32, 33, 40, 63, 64, 65, 72}) {
            const TRect box{4, 0, 4 + n - 1, 0};
            auto paintBefore = [&] {
                for (int32_t x = box.Left; x <= box.Right; ++x)
                    dib.row(0)[x] = oneColour ? 0xFFFFFFFFu : 0xFF000000u + Tcolor32(x * 7);
            };
            paintBefore();
            TpixelStamps stamps;
            stamps.startKey('T');
            stamps.record(dib, box);
            dib.row(0)[box.Left] = 0xFF102030u;
            stamps.finish(dib);
            for (int32_t at = -1; at < n; ++at) {
                paintBefore();
                if (at >= 0) dib.row(0)[box.Left + at] ^= 0x00000100u;
                stamps.startKey('T');
                EXPECT_EQ(stamps.replay(dib, box), at < 0)
                    << (oneColour ? "one colour" : "each unlike the last") << ", length " << n << ", pixel " << at;
            }
        }
}

// A paint of a thousand calls: at its second paint every call is known, so that each is stamped
// then. Calls whose hashes meet in the table of calls seen would otherwise push each other out at
// every paint, and the few such pairs of a view would never be stamped.
TEST(PixelStamps, EveryCallOfAPaintIsKnownAtItsSecondPaint) {
    TpixelStamps stamps;
    constexpr int calls = 1000;
    for (int paint = 0; paint < 3; ++paint) {
        int seen = 0;
        for (int i = 0; i < calls; ++i) {
            stamps.startKey('T');
            stamps.add(i);
            seen += stamps.seenBefore() ? 1 : 0;
        }
        EXPECT_EQ(seen, paint == 0 ? 0 : calls) << "paint " << paint;
    }
}

}  // namespace
}  // namespace trevix
