// Chart drawing into 1920 × 1080 pixels beside Qt Charts rendering the same series into a QImage:
// a line chart of 1,000,000 points and a bar chart of 1,000 bars. A chart of 2,000 bars beside
// Cairo drawing the same bars (each bar's box, fill colour and outline as our chart draws them)
// into an image surface of the same size. And the mesher's line reduction beside Boost.Geometry's
// simplify on the same polyline of 1,000,000 points. Each pair runs interleaved in one run; the
// ratio ours / peer is printed at the end.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsScene>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QPen>
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/point_xy.hpp>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchCanvasUnits.h"
#include "bench/benchPairs.h"
#include "trevix/canvas/vxCanvasTables.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/charts/vxChDrawer.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxDataSrc.h"
#include "trevix/charts/vxFuncMesher.h"
#include "trevix/charts/vxLineBarPlots.h"
#include "trevix/charts/vxSubPlot.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/gdi/vxBlend.h"

using namespace trevix;

namespace {

constexpr int32_t W = 1920, H = 1080;
constexpr int32_t linePoints = 1000000, barCount = 1000, manyBars = 2000;
// Doc units (150 a millimetre) a pixel at 96 dots an inch: thin pens are a pixel wide, as on screen.
constexpr double unitsPerPixel = 150 * 25.4 / 96;
const TcoRect chartWorld{0, H * unitsPerPixel, W * unitsPerPixel, 0, true};

double series(int32_t i) { return std::sin(i * 0.001) * 100 + std::sin(i * 0.37) * 5; }

struct TbenchSys : TvxSysBase {};

QApplication& app() {
    static int argc = 1;
    static char name[] = "bench_charts";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication a(argc, argv);
    return a;
}

// Our chart: one plot over a list source, drawn by the chart into a picture of W × H pixels.
struct TourChart {
    TvxChart chart;
    TsmallWinDib dib;
    explicit TourChart(bool bars, int32_t count = barCount) {
        trevix::bench::prepareCanvasUnits<TbenchSys>();
        TListDataSrc* src = chart.addListSource();
        const int32_t n = bars ? count : linePoints;
        for (int32_t i = 0; i < n; ++i) src->addPoint(0, i, series(i));
        if (bars) {
            auto* p = new TbarsPlot(&chart, -1);
            p->setSource(src);
        } else {
            auto* p = new TLinePlot(&chart, -1);
            p->subPlotAt(0)->fill()->setNone();
            p->ensurePenVisible(0, 0xFF2040A0, TvxSysBase::thinPenWidth);
            p->setSource(src);
        }
        dib.mapWorldRect(chartWorld, W, H);
    }
    void draw() {
        dib.clear(0xFFFFFFFF);
        TchCanvasDrawer drawer(dib);
        chart.drawChart(drawer, chartWorld);
    }
};

// Qt Charts: the same series in a chart of the same size, anti-aliased as ours, rendered into an
// image.
struct TqtChart {
    QApplication& application = app();  // before any widget
    QGraphicsScene scene;
    QChart* chart = new QChart;
    QImage image{W, H, QImage::Format_ARGB32_Premultiplied};
    explicit TqtChart(bool bars) {
        chart->legend()->hide();
        if (bars) {
            auto* set = new QBarSet("bars");
            for (int32_t i = 0; i < barCount; ++i) *set << series(i);
            auto* s = new QBarSeries;
            s->append(set);
            chart->addSeries(s);
        } else {
            QList<QPointF> pts;
            pts.reserve(linePoints);
            for (int32_t i = 0; i < linePoints; ++i) pts.append(QPointF(i, series(i)));
            auto* s = new QLineSeries;
            s->replace(pts);
            chart->addSeries(s);
            // A pen one pixel wide, as ours (set after the chart's theme gave the series its pen of
            // two pixels, which puts about half as much ink again into the picture).
            QPen pen = s->pen();
            pen.setWidthF(1);
            s->setPen(pen);
        }
        chart->createDefaultAxes();
        chart->setGeometry(0, 0, W, H);
        scene.addItem(chart);
    }
    void draw() {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter, QRectF(0, 0, W, H), QRectF(0, 0, W, H));
    }
};

void BM_LineChart1M(benchmark::State& state) {
    TourChart ours(false);
    TqtChart peer(false);
    bench::runPaired(
        state, [&] { ours.draw(); }, [&] { peer.draw(); }, linePoints);
    // BENCH_PICTURES=folder keeps both pictures of the last round as PNG.
    if (const char* folder = std::getenv("BENCH_PICTURES")) {
        QImage(reinterpret_cast<const uchar*>(ours.dib.pixels), W, H, QImage::Format_RGB32)
            .save(QString(folder) + "/line_ours.png");
        peer.image.save(QString(folder) + "/line_qt.png");
    }
}
BENCHMARK(BM_LineChart1M)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_BarChart1000(benchmark::State& state) {
    TourChart ours(true);
    TqtChart peer(true);
    bench::runPaired(
        state, [&] { ours.draw(); }, [&] { peer.draw(); }, barCount);
}
BENCHMARK(BM_BarChart1000)->Unit(benchmark::kMillisecond)->Iterations(10);

// The bars as our chart draws them, in Cairo's device space (pixel i spans [i, i + 1), our device
// point i is pixel i's centre): the box, the fill colour and the outline's colour and width.
struct TcairoBar {
    double x0, y0, x1, y1;
    Tcolor32 fill, pen;
    double penWidth;  // 0: no outline
};

// A canvas drawer that notes every bar it draws.
class TbarRecorder : public TchCanvasDrawer {
public:
    using TchCanvasDrawer::TchCanvasDrawer;
    void setPen(const TpenStyle* pen) override {
        pen_ = pen;
        TchCanvasDrawer::setPen(pen);
    }
    void drawBar(TchBarRec& bar) override {
        TchCanvasDrawer::drawBar(bar);
        TcairoBar b{};
        canvas.worldToDeviceF(bar.visible.left, bar.visible.top, b.x0, b.y0);
        canvas.worldToDeviceF(bar.visible.right, bar.visible.bottom, b.x1, b.y1);
        b.x0 += 0.5, b.y0 += 0.5, b.x1 += 0.5, b.y1 += 0.5;
        b.fill = bar.color;
        b.pen = pen_ ? pen_->mainColor() : 0;
        b.penWidth = canvas.isPenVisible() ? canvas.worldLenToDeviceF(canvas.penWidth()) : 0;
        bars.push_back(b);
    }
    std::vector<TcairoBar> bars;

private:
    const TpenStyle* pen_ = nullptr;
};

void BM_BarChart2000_vsCairo(benchmark::State& state) {
    TourChart ours(true, manyBars);
    std::vector<TcairoBar> bars;
    {
        ours.dib.clear(0xFFFFFFFF);
        TbarRecorder recorder(ours.dib);
        ours.chart.drawChart(recorder, chartWorld);
        bars = std::move(recorder.bars);
    }
    if (bars.size() != size_t(manyBars)) {
        state.SkipWithError("the chart drew another number of bars");
        return;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
    cairo_t* cr = cairo_create(surface);
    auto colour = [cr](Tcolor32 c) {
        cairo_set_source_rgb(cr, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0);
    };
    bench::runPaired(
        state, [&] { ours.draw(); },
        [&] {
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_paint(cr);
            // Each bar filled and outlined in turn, as ours are (one path for all of them is slower:
            // Cairo strokes a path of 2,000 boxes more slowly than 2,000 paths of one).
            for (const TcairoBar& b : bars) {
                cairo_rectangle(cr, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
                colour(b.fill);
                if (b.penWidth <= 0) {
                    cairo_fill(cr);
                    continue;
                }
                cairo_fill_preserve(cr);
                colour(b.pen);
                cairo_set_line_width(cr, b.penWidth);
                cairo_stroke(cr);
            }
            cairo_surface_flush(surface);
            benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
        },
        manyBars);
    // BENCH_PICTURES=folder keeps both pictures of the last round as PNG.
    if (const char* folder = std::getenv("BENCH_PICTURES")) {
        cairo_surface_write_to_png(surface, (std::string(folder) + "/bars_cairo.png").c_str());
        QImage(reinterpret_cast<const uchar*>(ours.dib.pixels), W, H, QImage::Format_RGB32)
            .save(QString(folder) + "/bars_ours.png");
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_BarChart2000_vsCairo)->Unit(benchmark::kMillisecond);

void BM_LineReduction1M(benchmark::State& state) {
    namespace bg = boost::geometry;
    using Tpt = bg::model::d2::point_xy<double>;
    TcoPointArray points;
    bg::model::linestring<Tpt> line;
    for (int32_t i = 0; i < linePoints; ++i) {
        points.push_back({i * 0.01, series(i)});
        line.push_back(Tpt(i * 0.01, series(i)));
    }
    const double tol = 0.05;
    size_t kept = 0, peerKept = 0;
    bench::runPaired(
        state, [&] { kept = reducePolyline(points, 0, linePoints - 1, tol).size(); },
        [&] {
            bg::model::linestring<Tpt> out;
            bg::simplify(line, out, tol);
            peerKept = out.size();
        },
        linePoints);
    state.counters["kept"] = double(kept);
    state.counters["peer_kept"] = double(peerKept);
}
BENCHMARK(BM_LineReduction1M)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) { return bench::runWithRatios(argc, argv); }
