// Puts a chart into a doc file for the screen tests, while the program is not running: a data
// list of x 1, 2, 3 with y = x*x and a data line on it, placed below what the doc shows already.
// The doc is read and written with the program's own classes.
#include <cstdio>
#include <exception>
#include <memory>

#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxChartsInit.h"
#include "trevix/charts/vxDataPlot.h"
#include "trevix/charts/vxDataSrc.h"
#include "trevix/charts/vxLineBarPlots.h"
#include "trevix/charts/vxPlotList.h"
#include "trevix/core/vxMainBase.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxObjParts.h"

int main(int argc, char** argv) {
    using namespace trevix;
    if (argc != 2) {
        std::fprintf(stderr, "usage: chartDocFixture DOC.fc\n");
        return 1;
    }
    initModules();
    int code = 0;
    try {
        auto doc = std::make_unique<Tfocus>();
        {
            TFileStream file(argv[1], fmOpenRead);
            TMemoryStream bytes;
            bytes.copyFrom(file, 0);
            doc->readFromStream(bytes);
        }
        doc->updateExtent();
        const TcoRect used = doc->usedRect();
        auto* chart = new TvxChart();
        chart->quantity->setWideText(u"Chart", nullptr);
        chart->quantity->updateSize();
        doc->addObject(chart);
        chart->setInnerRect({0, 6000, 7500, 0, true});
        TListDataSrc* list = chart->addListSource();
        for (int x = 1; x <= 3; ++x) list->addPoint(0, x, x * x);
        list->changed();
        auto* line = new TLinePlot(chart, -1);
        line->setSource(list);
        line->setName(TUnicodeCharArray(u"plotname 1", u"plotname 1" + 10));
        chart->boxChanged = 1;
        chart->recalc();
        const double left = (used.valid ? used.left : 0) + 600, top = used.valid ? used.bottom - 600 : 0;
        chart->moveWithSubsBy(left - chart->left, top - chart->top);
        doc->layers->update();
        doc->updateExtent();
        auto out = TvxFile::createFile(argv[1]);
        doc->writeTo(*out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "chartDocFixture: %s\n", e.what());
        code = 2;
    }
    doneModules();
    return code;
}
