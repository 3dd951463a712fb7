// Repaints of a doc view showing 2,000 small tables at 1920 x 1080: a full redraw, a paint that only
// copies the buffer (what a change of the marks costs), a scroll step, a caret blink and a zoom step,
// each beside a plain QImage blit of the same size, measured in the same run (the ratio is repaint
// over blit); and the full redraw beside Cairo drawing the same tables' frames and cell lines into
// an image surface of the view's size.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <memory>
#include <vector>

#include "trevix/core/vxMainBase.h"

#include "bench/benchPairs.h"
#include "trevix/canvas/vxCanvas.h"
#include "trevix/foundation/vxFastMath.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxOsTree.h"
#include "trevix/tables/vxTablesInit.h"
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
        installTables();
        // 2,000 tables of two rows and two columns in rows of 40 over the page.
        const int n = std::getenv("BENCH_TABLES") ? std::atoi(std::getenv("BENCH_TABLES")) : 2000;
        for (int i = 0; i < n; ++i) {
            std::unique_ptr<T2obj> t = treeKinds().table();
            T2obj* placed = t.get();
            doc.addObject(t.release());
            placed->moveTo(300 + (i % 40) * 4000, -300 - (i / 40) * 4000);
            tables.push_back(placed);
        }
        doc.updateExtent();
        view = std::make_unique<TfocViewCtl>(nullptr, nullptr, false);
        view->resize(viewWidth, viewHeight);
        user().createScreens();
        user().setShown(&doc);
        view->show();
        QCoreApplication::processEvents();
        source = QImage(viewWidth, viewHeight, QImage::Format_RGB32);
        source.fill(0xFFFFFFFF);
        target = QImage(viewWidth, viewHeight, QImage::Format_RGB32);
    }
    TfocViewUser1& user() { return *view->viewUser(); }
    void blit() {
        QPainter p(&target);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, source);
    }

    std::unique_ptr<QApplication> app;
    Tfocus doc;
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
}
BENCHMARK(BM_docView_full)->Unit(benchmark::kMillisecond);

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

// The tables as the view shows them, drawn by Cairo: each table's frame and its cell lines, one
// pixel wide, over white and the grey margin bands.
void BM_docView_fullBesideCairo(benchmark::State& state) {
    TviewBench& b = bench();
    b.user().updateCanvasViews();
    b.user().repaint();
    auto* canvas = dynamic_cast<TvxCanvas*>(vxCurrentCanvas());
    if (!canvas) {
        state.SkipWithError("no view canvas");
        return;
    }
    struct TdeviceBox {
        double x0, y0, x1, y1;
    };
    std::vector<TdeviceBox> boxes;
    for (T2obj* t : b.tables) {
        const TcoRect r = t->boundsRect();
        int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        canvas->worldToDevice(r.left, r.top, x0, y0);
        canvas->worldToDevice(r.right, r.bottom, x1, y1);
        boxes.push_back({x0 + 0.5, y0 + 0.5, x1 + 0.5, y1 + 0.5});
    }
    int32_t bandX = 0, bandY = 0;
    canvas->worldToDevice(0, 0, bandX, bandY);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, viewWidth, viewHeight);
    cairo_t* cr = cairo_create(surface);
    bench::runPaired(
        state,
        [&] {
            b.user().updateCanvasViews();
            b.user().repaint();
        },
        [&] {
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_paint(cr);
            cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
            cairo_rectangle(cr, 0, 0, bandX, viewHeight);
            cairo_rectangle(cr, 0, 0, viewWidth, bandY);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_set_line_width(cr, 1);
            for (const TdeviceBox& d : boxes) {
                const double mx = (d.x0 + d.x1) / 2, my = (d.y0 + d.y1) / 2;
                cairo_rectangle(cr, d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0);
                cairo_move_to(cr, mx, d.y0);
                cairo_line_to(cr, mx, d.y1);
                cairo_move_to(cr, d.x0, my);
                cairo_line_to(cr, d.x1, my);
            }
            cairo_stroke(cr);
            cairo_surface_flush(surface);
            benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
        },
        static_cast<double>(boxes.size()));
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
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

}  // namespace

int main(int argc, char** argv) { return trevix::bench::runWithRatios(argc, argv); }
