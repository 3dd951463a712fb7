// A table of 100 rows and 100 columns, each cell holding a short text item, laid out and drawn
// into a picture, beside Qt's QTextDocument with a 100 x 100 QTextTable of the same texts laid
// out and painted into a QImage of the same size. Both lay out again in every run: ours
// measures every held item and sizes rows and columns to them, Qt re-lays out the whole
// document.
#include "bench/benchPairs.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "trevix/canvas/vxWinDib.h"
#include "trevix/core/vxMainBase.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/vxFocus.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/tables/vxOsGrid.h"
#include "trevix/tables/vxTablesInit.h"
#include "bench/benchQtApp.h"

// Qt's keywords come after the table headers, whose rows keep their cells in "slots".
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

using namespace trevix;

using trevix::bench::qtApp;

namespace {

constexpr int32_t side = 100;

std::u16string cellText(int32_t r, int32_t c) {
    const std::string s = "r" + std::to_string(r) + " c" + std::to_string(c);
    return std::u16string(s.begin(), s.end());
}

struct TourTable {
    std::unique_ptr<Tfocus> doc = std::make_unique<Tfocus>();
    TosGrid* table = nullptr;

    TourTable() {
        table = TosGrid::createWithTitle(u"Table", side, side).release();
        doc->addObject(table);
        for (int32_t r = 0; r < side; ++r)
            for (int32_t c = 0; c < side; ++c) {
                Tbitem* item = Tbitem::createWithWideText(cellText(r, c), nullptr, false).release();
                doc->addObject(item);
                item->putIntoCell(table, r, c);
            }
        layOut();
    }
    void layOut() {
        table->boxChanged = 1;
        table->recalc();
    }
    TcoRect bounds() const { return TcoRect{table->left, table->top, table->right(), table->bottom(), true}; }
    int32_t widthPx() const { return static_cast<int32_t>((table->width) / TvxSysBase::unitsPerPx96) + 1; }
};

void BM_LayOutAndDrawA100By100Table(benchmark::State& state) {
    static const bool modules = (initModules(), installTables(), true);
    (void)modules;
    qtApp();
    TourTable ours;
    const int32_t w = ours.widthPx();
    int32_t h = 0;
    {
        std::unique_ptr<TwinDib> first = ours.doc->renderBitmap(ours.bounds(), w);
        if (!first) {
            state.SkipWithError("the table could not be drawn");
            return;
        }
        h = first->height;
    }
    QTextDocument qdoc;
    {
        QTextCursor cursor(&qdoc);
        QTextTable* t = cursor.insertTable(side, side);
        for (int32_t r = 0; r < side; ++r)
            for (int32_t c = 0; c < side; ++c) {
                const std::u16string text = cellText(r, c);
                t->cellAt(r, c).firstCursorPosition().insertText(
                    QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
            }
    }
    qdoc.setTextWidth(w);
    bench::runPaired(
        state,
        [&] {
            ours.layOut();
            benchmark::DoNotOptimize(ours.doc->renderBitmap(ours.bounds(), w));
        },
        [&] {
            qdoc.markContentsDirty(0, qdoc.characterCount());
            QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            qdoc.drawContents(&painter);
            benchmark::DoNotOptimize(image.constBits());
        },
        side * side);
    state.counters["width_px"] = w;
    state.counters["height_px"] = h;
}

}  // namespace

BENCHMARK(BM_LayOutAndDrawA100By100Table)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

int main(int argc, char** argv) { return bench::runWithRatios(argc, argv); }
