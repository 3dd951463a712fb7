// Repaints of a doc view at 1920 x 1080 showing 2,000 text cards with round-rect faces: a full
// redraw, a full redraw at a new place, a paint that only copies the buffer (what a change of the
// marks costs), a scroll step, a caret blink, a zoom step, a zoom to a scale never shown and a
// switch to another doc, each beside a plain QImage blit of the same size, measured in the same
// run (the ratio is repaint over blit).
// And a view of 2,000 small tables, fully redrawn beside Cairo drawing the same picture (caption
// rows, cell fills, frames and cell lines) into an image surface of the view's client area.
#include <benchmark/benchmark.h>
#include <cairo.h>

// The table headers before Qt's, whose "slots" keyword they use as a name.
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/core/vxGridStyles.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/tables/vxGridCells.h"
#include "trevix/tables/vxOsGrid.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "trevix/core/vxMainBase.h"

#include "bench/benchPairs.h"
#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxScreenDib.h"
#include "trevix/foundation/vxFastMath.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxFrameBasic.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/shapes/vxShapesInit.h"
#include "trevix/tables/vxTablesInit.h"
#include "trevix/text/vxTextInit.h"
#include "trevix/views/ui/vxCtrlUserHooks.h"
#include "trevix/views/ui/vxFocView.h"
#include "trevix/views/ui/vxFocViewUser.h"

using namespace trevix;

namespace {

constexpr int viewWidth = 1920;
constexpr int viewHeight = 1080;

struct TviewBench {
    TviewBench() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench_docView";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        initModules();  // the canvas's tables among them
        selectFastTruncation();  // as the program's start-up does before any view is shown
        installCtrlUserHooks();
        // The cards' text part and frame kinds: the program links these modules whole, so that
        // they install themselves; a program linked against their libraries asks for them.
        installText();
        installShapes();
        installTables();
        // 2,000 cards, 2,000 more to switch to, and 2,000 tables of two rows and two columns, each in
        // rows of 40 over its page.
        const int n = std::getenv("BENCH_ITEMS") ? std::atoi(std::getenv("BENCH_ITEMS")) : 2000;
        addCards(cards, n, u"Card ", 300);
        // The doc switched to: cards of other texts, half a row and a column from the first's.
        addCards(otherCards, n, u"Note ", 2300);
        for (int i = 0; i < n; ++i) {
            std::unique_ptr<T2obj> t = treeKinds().table();
            T2obj* placed = t.get();
            tablesDoc.addObject(t.release());
            placed->moveTo(300 + (i % 40) * 4000, -300 - (i / 40) * 4000);
            placed->recalc();
            tables.push_back(placed);
        }
        tablesDoc.updateExtent();
        view = std::make_unique<TfocViewCtl>(nullptr, nullptr, false);
        view->resize(viewWidth, viewHeight);
        user().createScreens();
        show(cards);
        view->show();
        QCoreApplication::processEvents();
        source = QImage(viewWidth, viewHeight, QImage::Format_RGB32);
        source.fill(0xFFFFFFFF);
        target = QImage(viewWidth, viewHeight, QImage::Format_RGB32);
    }
    TfocViewUser1& user() { return *view->viewUser(); }
    void show(Tfocus& doc) {
        if (shown == &doc) return;
        shown = &doc;
        user().setShown(&doc);
        QCoreApplication::processEvents();
    }
    // n text cards with round-rect frames, in rows of 40, the first at (at, -at).
    static void addCards(Tfocus& doc, int n, const std::u16string& word, double at) {
        for (int i = 0; i < n; ++i) {
            const std::u16string text = word + std::u16string(1, char16_t(u'A' + i % 26)) + u" " + numberText(i);
            std::unique_ptr<Tbitem> card = Tbitem::createWithWideText(text, nullptr, false);
            createFrameShape(*card, roundRectFrame, false);
            Tbitem* placed = card.get();
            doc.addObject(card.release());
            placed->moveTo(at + (i % 40) * 4000, -at - (i / 40) * 4000);
            placed->recalc();  // laid out, as an item placed in a doc is
        }
        doc.updateExtent();
    }
    static std::u16string numberText(int i) {
        const std::string digits = std::to_string(i);
        return std::u16string(digits.begin(), digits.end());
    }
    void blit() {
        QPainter p(&target);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, source);
    }

    static constexpr uint8_t roundRectFrame = 4;
    std::unique_ptr<QApplication> app;
    Tfocus cards, otherCards, tablesDoc;
    Tfocus* shown = nullptr;
    std::unique_ptr<TfocViewCtl> view;
    QImage source, target;
    std::vector<T2obj*> tables;
};

TviewBench& bench() {
    static TviewBench b;
    return b;
}

void BM_docView_full(benchmark::State& state) {
    TviewBench& b = bench();
    bench::runPaired(
        state,
        [&] {
            b.user().updateCanvasViews();  // everything drawn again
            b.user().repaint();
        },
        [&] { b.blit(); });
    // BENCH_PICTURES=folder keeps the view's picture of the last round as PNG.
    if (const char* folder = std::getenv("BENCH_PICTURES")) b.view->windowImage().save(QString(folder) + "/cards.png");
}
BENCHMARK(BM_docView_full)->Unit(benchmark::kMillisecond);

// A full redraw at a place the view has not shown before: each round one pixel further down, so
// that no shape comes again where it was drawn. Each run of the row goes on below the places the
// runs before it showed.
void BM_docView_fullNewPlace(benchmark::State& state) {
    TviewBench& b = bench();
    static int32_t shown = 0;  // the pixels the runs before this one moved down
    b.user().scrollBy(0, shown);
    int32_t moved = shown;
    bench::runPaired(
        state,
        [&] {
            b.user().scrollBy(0, 1);
            ++moved;
            b.user().updateCanvasViews();
            b.user().repaint();
        },
        [&] { b.blit(); });
    shown = moved;
    // The rows after this one find the view where it was.
    b.user().scrollBy(0, -moved);
    b.user().updateCanvasViews();
    b.user().repaint();
}
BENCHMARK(BM_docView_fullNewPlace)->Unit(benchmark::kMillisecond);

void BM_docView_marksOnly(benchmark::State& state) {
    TviewBench& b = bench();
    bench::runPaired(
        state,
        [&] {
            b.user().invalidateBuffer();  // the buffer is copied to the window again, nothing drawn
            b.user().repaint();
        },
        [&] { b.blit(); });
}
BENCHMARK(BM_docView_marksOnly)->Unit(benchmark::kMillisecond);

void BM_docView_scroll(benchmark::State& state) {
    TviewBench& b = bench();
    int step = 40;
    bench::runPaired(
        state,
        [&] {
            b.user().scrollBy(0, step);
            step = -step;
            b.user().repaint();
        },
        [&] { b.blit(); });
}
BENCHMARK(BM_docView_scroll)->Unit(benchmark::kMillisecond);

// One blink of the caret: its widget shows or hides and the window paints the caret's rectangle.
void BM_docView_caretBlink(benchmark::State& state) {
    TviewBench& b = bench();
    b.view->createSystemCaret(2, 18);
    b.view->setSystemCaretPos(400, 300);
    b.view->showSystemCaret();
    QWidget* caret = nullptr;
    for (QWidget* w : b.view->viewport()->findChildren<QWidget*>())
        if (w->geometry() == b.view->systemCaretRect()) caret = w;
    if (!caret) {
        state.SkipWithError("no caret widget");
        return;
    }
    bench::runPaired(
        state,
        [&] {
            caret->setVisible(!caret->isVisible());
            caret->repaint();
            b.view->viewport()->repaint(b.view->systemCaretRect());
        },
        [&] { b.blit(); });
    caret->show();
    b.view->destroySystemCaret();
}
BENCHMARK(BM_docView_caretBlink)->Unit(benchmark::kMicrosecond);

// The tables as the view shows them, drawn by Cairo into an image surface of the view's size over
// white and the grey margin bands: each table's caption row (a rounded fill), its cell fills, the
// frame around the grid and the cell lines, one pixel wide, at the pixels the view puts them on.
// Like the view, Cairo is asked only for the tables whose box meets the surface.
void BM_docView_fullBesideCairo(benchmark::State& state) {
    TviewBench& b = bench();
    b.show(b.tablesDoc);
    b.user().updateCanvasViews();
    b.user().repaint();
    TvxCanvas* canvas = b.user().screenDib();
    if (!canvas) {
        state.SkipWithError("no view canvas");
        b.show(b.cards);
        return;
    }
    // Boxes in Cairo's device space, where pixel i spans [i, i + 1); the view's device point i is
    // pixel i's centre.
    struct Tbox {
        double x0, y0, x1, y1;
        Tcolor32 colour;
    };
    struct TcairoTable {
        Tbox bounds{};
        Tbox caption{};
        double captionRadius = 0;
        // The frame's two rings of colour: each an outer box less an inner one.
        Tbox ringOuter[2]{}, ringInner[2]{};
        std::vector<Tbox> cells, lines;
    };
    auto pixels = [](int32_t x0, int32_t y0, int32_t x1, int32_t y1, Tcolor32 colour) {
        return Tbox{double(x0), double(y0), double(x1 + 1), double(y1 + 1), colour};
    };
    auto pixelBox = [&](const TcoRect& r, Tcolor32 colour) {
        const TRect p = canvas->worldRectToPixels(r, 1);
        return pixels(p.Left, p.Top, p.Right, p.Bottom, colour);
    };
    auto X = [&](double x) {
        int32_t v = 0, ignore = 0;
        canvas->worldToDevice(x, 0, v, ignore);
        return v;
    };
    auto Y = [&](double y) {
        int32_t v = 0, ignore = 0;
        canvas->worldToDevice(0, y, ignore, v);
        return v;
    };
    auto lenPixels = [&](double w) { return int32_t(std::nearbyint(canvas->worldLenToDeviceF(w))); };
    const double px = canvas->deviceLenToWorld(1);
    // The view's client area, less its scroll bars.
    const int shownWidth = b.view->clientWidth(), shownHeight = b.view->clientHeight();
    std::vector<TcairoTable> tables;
    for (T2obj* o : b.tables) {
        auto* t = dynamic_cast<TosGrid*>(o);
        if (!t) continue;
        TcairoTable d;
        d.bounds = pixelBox(t->boundsRect(), 0);
        if (t->hasCaption() && t->tableFace && t->tableFace->fill && t->tableFace->fill->isVisible()) {
            const TcoRect r = t->captionRowBox(false);
            double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            canvas->worldToDeviceF(r.left, r.top, x0, y0);
            canvas->worldToDeviceF(r.right, r.bottom, x1, y1);
            d.caption = {x0 + 0.5, y0 + 0.5, x1 + 0.5, y1 + 0.5, t->tableFace->fill->mainColor()};
            d.captionRadius = canvas->worldLenToDeviceF(1.75 * TvxSysBase::unitsPerMm + t->facePenWidth() / 2);
        }
        // The frame: an inner ring of the second colour, wB wide, and an outer one of the first,
        // wA wide, around the grid's edge pixels.
        double wA = 0, wB = 0;
        t->outerLineWidths(wA, wB);
        const TcoRect g = t->gridRect();
        const int32_t P2 = lenPixels(wB), P3 = lenPixels(wA);
        const int32_t B = Y(g.top), T = Y(g.bottom) + 1, L = X(g.left), R = X(g.right) + 1;
        d.ringOuter[0] = pixels(L - P2 + 1, B - P2 + 1, R + P2 - 1, T + P2 - 1, t->outerBorder->secondColor);
        d.ringInner[0] = pixels(L + 1, B + 1, R - 1, T - 1, 0);
        d.ringOuter[1] =
            pixels(L - P2 - P3 + 1, B - P2 - P3 + 1, R + P2 + P3 - 1, T + P2 + P3 - 1, t->outerBorder->firstColor);
        d.ringInner[1] = d.ringOuter[0];
        if (P2 <= 0) d.ringInner[1] = d.ringInner[0], d.ringOuter[0] = d.ringInner[0];
        if (P3 <= 0) d.ringOuter[1] = d.ringInner[1];
        for (TosGridCell* cell : t->cellList(false)) {
            // The fill reaches a pixel further right and down; the outer left and top edges give
            // way to the frame.
            TcoRect area = cell->rect();
            area.right += px;
            area.bottom -= px;
            if (cell->colIndex == 0 && cell->borderKind(TosGridCell::sideLeft) != cellBorder::none) area.left += px;
            if (cell->rowIndex == 0 && cell->borderKind(TosGridCell::sideTop) != cellBorder::none) area.top -= px;
            if (const TfillStyle* fill = cell->paintFill(); fill && fill->isVisible())
                d.cells.push_back(pixelBox(area, fill->mainColor()));
            // Each side with a line: one pixel wide, from end to end.
            const int32_t l = X(cell->left()), r = X(cell->right()), tp = Y(cell->top()), bt = Y(cell->bottom());
            for (uint8_t side = 0; side < 4; ++side) {
                if (cell->borderKind(side) != cellBorder::line) continue;
                const Tcolor32 c = cell->borderColor(side);
                switch (side) {
                    case TosGridCell::sideLeft: d.lines.push_back(pixels(l, tp, l, bt, c)); break;
                    case TosGridCell::sideTop: d.lines.push_back(pixels(l, tp, r, tp, c)); break;
                    case TosGridCell::sideRight: d.lines.push_back(pixels(r, tp, r, bt, c)); break;
                    default: d.lines.push_back(pixels(l, bt, r, bt, c)); break;
                }
            }
        }
        tables.push_back(std::move(d));
    }
    int32_t bandX = 0, bandY = 0;
    canvas->worldToDevice(0, 0, bandX, bandY);
    auto colour = [](cairo_t* cr, Tcolor32 c) {
        cairo_set_source_rgb(cr, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0);
    };
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, shownWidth, shownHeight);
    cairo_t* cr = cairo_create(surface);
    // Boxes in a row of the same colour go into one path and one fill.
    auto fillBoxes = [&](const std::vector<Tbox>& boxes) {
        for (size_t i = 0; i < boxes.size();) {
            const Tcolor32 c = boxes[i].colour;
            for (; i < boxes.size() && boxes[i].colour == c; ++i)
                cairo_rectangle(cr, boxes[i].x0, boxes[i].y0, boxes[i].x1 - boxes[i].x0, boxes[i].y1 - boxes[i].y0);
            colour(cr, c);
            cairo_fill(cr);
        }
    };
    auto cairoDraws = [&] {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
        cairo_rectangle(cr, 0, 0, bandX, shownHeight);
        cairo_rectangle(cr, 0, 0, shownWidth, bandY);
        cairo_fill(cr);
        for (const TcairoTable& d : tables) {
            if (d.bounds.x1 < 0 || d.bounds.y1 < 0 || d.bounds.x0 > shownWidth || d.bounds.y0 > shownHeight) continue;
            if (d.captionRadius > 0) {
                const Tbox& c = d.caption;
                const double r = d.captionRadius;
                cairo_new_sub_path(cr);
                cairo_arc(cr, c.x1 - r, c.y0 + r, r, -M_PI / 2, 0);
                cairo_arc(cr, c.x1 - r, c.y1 - r, r, 0, M_PI / 2);
                cairo_arc(cr, c.x0 + r, c.y1 - r, r, M_PI / 2, M_PI);
                cairo_arc(cr, c.x0 + r, c.y0 + r, r, M_PI, 3 * M_PI / 2);
                cairo_close_path(cr);
                colour(cr, c.colour);
                cairo_fill(cr);
            }
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            for (int ring = 0; ring < 2; ++ring) {
                const Tbox &o = d.ringOuter[ring], &i = d.ringInner[ring];
                if (o.x0 == i.x0 && o.y0 == i.y0 && o.x1 == i.x1 && o.y1 == i.y1) continue;
                cairo_rectangle(cr, o.x0, o.y0, o.x1 - o.x0, o.y1 - o.y0);
                cairo_rectangle(cr, i.x0, i.y0, i.x1 - i.x0, i.y1 - i.y0);
                colour(cr, o.colour);
                cairo_fill(cr);
            }
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            fillBoxes(d.cells);
            fillBoxes(d.lines);
        }
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    };
    bench::runPaired(
        state,
        [&] {
            b.user().updateCanvasViews();
            b.user().repaint();
        },
        cairoDraws, static_cast<double>(tables.size()));
    // BENCH_PICTURES=folder keeps both pictures of the last round as PNG and counts the pixels
    // where they differ, to check that both sides draw the same.
    if (const char* folder = std::getenv("BENCH_PICTURES")) {
        b.user().updateCanvasViews();
        b.user().repaint();
        cairoDraws();
        const QImage ours =
            b.view->windowImage().copy(0, 0, shownWidth, shownHeight).convertToFormat(QImage::Format_RGB32);
        const QImage peer(cairo_image_surface_get_data(surface), shownWidth, shownHeight,
                          cairo_image_surface_get_stride(surface), QImage::Format_RGB32);
        ours.save(QString(folder) + "/docView_ours.png");
        peer.save(QString(folder) + "/docView_cairo.png");
        QImage diff(shownWidth, shownHeight, QImage::Format_RGB32);
        diff.fill(0xFFFFFFFF);
        int64_t differing = 0, far = 0;  // far: by more than 8 levels in a channel
        for (int y = 0; y < std::min(ours.height(), shownHeight); ++y)
            for (int x = 0; x < std::min(ours.width(), shownWidth); ++x)
                if (const QRgb o = ours.pixel(x, y), p = peer.pixel(x, y); (o & 0xFFFFFF) != (p & 0xFFFFFF)) {
                    ++differing;
                    if (std::abs(qRed(o) - qRed(p)) > 8 || std::abs(qGreen(o) - qGreen(p)) > 8 ||
                        std::abs(qBlue(o) - qBlue(p)) > 8)
                        ++far;
                    diff.setPixel(x, y, 0xFFFF0000);
                }
        diff.save(QString(folder) + "/docView_differ.png");
        std::printf("pictures: %lld pixels of %d differ, %lld by more than 8 levels\n",
                    static_cast<long long>(differing), shownWidth * shownHeight, static_cast<long long>(far));
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    b.show(b.cards);
}
BENCHMARK(BM_docView_fullBesideCairo)->Unit(benchmark::kMillisecond);

void BM_docView_zoomStep(benchmark::State& state) {
    TviewBench& b = bench();
    bool larger = true;
    bench::runPaired(
        state,
        [&] {
            b.view->setZoomFactor(b.view->zoom() * (larger ? TvxCanvas::zoomStep : TvxCanvas::zoomStepInverse));
            larger = !larger;
            b.user().repaint();
        },
        [&] { b.blit(); });
}
BENCHMARK(BM_docView_zoomStep)->Unit(benchmark::kMillisecond);

// A zoom step to a scale the view has never shown, as a person zooming in step by step: each round
// one step further in, and every eight rounds back to a new base a little apart from all before
// (the bases lie within one step of each other, so no scale of one base is that of another). Each
// run of the row goes on with the bases after those of the runs before it.
void BM_docView_zoomNewScale(benchmark::State& state) {
    TviewBench& b = bench();
    const double start = b.view->zoom();
    static int32_t rounds = 0;  // the rounds of the runs before this one
    bench::runPaired(
        state,
        [&] {
            // The golden ratio's multiples spread the bases over one step, never twice the same.
            const int32_t base = rounds / 8 + 1, step = rounds % 8;
            const double within = base * 0.6180339887498949 - std::floor(base * 0.6180339887498949);
            b.view->setZoomFactor(start * std::pow(TvxCanvas::zoomStep, within + step));
            ++rounds;
            b.user().repaint();
        },
        [&] { b.blit(); });
    b.view->setZoomFactor(start);
    b.user().repaint();
}
BENCHMARK(BM_docView_zoomNewScale)->Unit(benchmark::kMillisecond);

// The view switched to another doc of as many cards and painted, and back at the next round. As
// in the rows above, the paint is asked for at once, not through the window's events.
void BM_docView_docSwitch(benchmark::State& state) {
    TviewBench& b = bench();
    bench::runPaired(
        state,
        [&] {
            b.shown = b.shown == &b.cards ? &b.otherCards : &b.cards;
            b.user().setShown(b.shown);
            b.user().repaint();
        },
        [&] { b.blit(); });
    b.show(b.cards);
    b.user().repaint();
}
BENCHMARK(BM_docView_docSwitch)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return trevix::bench::runWithRatios(argc, argv); }
