// Repaints of a doc view showing 1,000 small tables at 1920 x 1080: a full redraw, a paint that only
// copies the buffer (what a change of the marks costs), a scroll step and a zoom step, each beside a
// plain QImage blit of the same size, measured in the same run (the ratio is repaint over blit).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <memory>

#include "trevix/core/vxMainBase.h"

#include "bench/benchPairs.h"
#include "trevix/canvas/vxCanvas.h"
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
        installCtrlUserHooks();
        installTables();
        // 1,000 tables of two rows and two columns in rows of 40 over the page.
        const int n = std::getenv("BENCH_TABLES") ? std::atoi(std::getenv("BENCH_TABLES")) : 1000;
        for (int i = 0; i < n; ++i) {
            std::unique_ptr<T2obj> t = treeKinds().table();
            T2obj* placed = t.get();
            doc.addObject(t.release());
            placed->moveTo(300 + (i % 40) * 4000, -300 - (i / 40) * 4000);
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
