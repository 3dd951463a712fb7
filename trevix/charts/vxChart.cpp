#include "trevix/charts/vxChart.h"

#include <algorithm>
#include <cmath>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/charts/vxDataSrc.h"
#include "trevix/charts/vxPlotList.h"
#include "trevix/core/vxHistory.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxUnicode.h"

namespace trevix {

TchartUi& chartUi() {
    static TchartUi ui;
    return ui;
}

TvxChart::TvxChart()
    : dataSrcs(std::make_unique<TdataSrcs>(this)), plots(std::make_unique<TdataPlots>(this)) {
    // A chart's face is white where a panel's is light grey.
    if (innerFace && innerFace->fill) innerFace->fill->setColor(0xFFFFFFFF);
}

TvxChart::~TvxChart() {
    ++noNotify;
    plots.reset();
    dataSrcs.reset();
}

std::unique_ptr<Tdim> TvxChart::u_createCopy() {
    auto copy = std::make_unique<TvxChart>();
    copyTo(*copy);
    copy->dataSrcs->assignFrom(*dataSrcs);
    copy->dimFlags = dimFlags;
    copy->levelTag = levelTag;
    copy->plots->copyFrom(*plots);
    copy->userRangeSet = userRangeSet;
    copy->userRange2D = userRange2D;
    copy->aspect = aspect;
    copy->showAxes = showAxes;
    return copy;
}

void TvxChart::doCommonCmd() {
    if (commandId() == cmdPlots) return editPlots();
    TosPanel::doCommonCmd();
}

void TvxChart::editPlots() {
    if (readOnly()) return showNoteState();
    if (plots->count() == 0) return;
    enterMode174();
    if (vx && vx->history) vx->history->newTimeJump("Chart/Plots");
    if (chartUi().plotsDialog) chartUi().plotsDialog(*this);
    invalidateView();
    showNoteState();
}

TdataSrc* TvxChart::findSource(const TUnicodeCharArray& name) const {
    for (int32_t i = 0; i < dataSrcs->count(); ++i)
        if (sameUnicodeChars(dataSrcs->item(i)->name, name)) return dataSrcs->item(i);
    return nullptr;
}

TdataSrc* TvxChart::sourceByName(const TUnicodeCharArray& name) {
    if (TdataSrc* s = findSource(name)) return s;
    auto src = std::make_unique<TListDataSrc>(this);
    src->name = name;
    TdataSrc* p = src.get();
    dataSrcs->add(std::move(src));
    return p;
}

TListDataSrc* TvxChart::addListSource() {
    auto src = std::make_unique<TListDataSrc>(this);
    src->name = uniqueListName();
    TListDataSrc* p = src.get();
    dataSrcs->add(std::move(src));
    return p;
}

TUnicodeCharArray TvxChart::uniqueListName() const {
    for (int32_t n = 0;; ++n) {
        const std::string s = "List " + std::to_string(n);
        const TUnicodeCharArray name(s.begin(), s.end());
        if (!findSource(name) && !nameInUse(name)) return name;
    }
}

bool TvxChart::nameInUse(const TUnicodeCharArray& name) const {
    if (!chartUi().plotSourceName) return false;
    for (int32_t i = 0; i < plots->count(); ++i)
        if (const TUnicodeCharArray* ref = chartUi().plotSourceName(*plots->item(i)))
            if (sameUnicodeChars(*ref, name)) return true;
    return false;
}

bool TvxChart::sourceInUse(const TdataSrc* source) const { return source->isDerived() || nameInUse(source->name); }

void TvxChart::deleteSource(int32_t index) {
    if (index < 0 || index >= dataSrcs->count()) return;
    TdataSrc* src = dataSrcs->item(index);
    for (int32_t i = 0; i < plots->count(); ++i) plots->item(i)->sourceRemoved(src, true);
    dataSrcs->deleteAt(index);
}

void TvxChart::dropSourceIfUnused(TdataSrc* source) {
    const int32_t i = dataSrcs->indexOf(source);
    if (i >= 0 && !sourceInUse(source)) dataSrcs->deleteAt(i);
}

void TvxChart::purgeSources() {
    for (int32_t i = dataSrcs->count() - 1; i >= 0; --i) {
        TdataSrc* s = dataSrcs->item(i);
        if (sourceInUse(s))
            s->checkColumns();
        else
            dataSrcs->deleteAt(i);
    }
}

void TvxChart::deletePlot(TbasicDataPlot* plot) {
    const int32_t i = plots->indexOf(plot);
    if (i < 0) return;
    TdataSrc* source = nullptr;
    if (chartUi().plotSourceName)
        if (const TUnicodeCharArray* ref = chartUi().plotSourceName(*plot)) source = findSource(*ref);
    plots->deleteAt(i);
    if (source) dropSourceIfUnused(source);
    changed(this);
}

int32_t TvxChart::dimension() const {
    for (int32_t i = 0; i < plots->count(); ++i)
        if (plots->item(i)->dimensionCount() == 3) return 3;
    return 2;
}

bool TvxChart::hasPlotOfDim(int32_t d, uint8_t minShown) const {
    for (int32_t i = 0; i < plots->count(); ++i) {
        TbasicDataPlot* p = plots->item(i);
        if (p->dimensionCount() == d && p->shown() >= minShown) return true;
    }
    return false;
}

bool TvxChart::hasEqualScalePlot(int32_t d) const {
    for (int32_t i = 0; i < plots->count(); ++i) {
        TbasicDataPlot* p = plots->item(i);
        if (p->dimensionCount() == d && p->shown() && p->equalScaleFlag()) return true;
    }
    return false;
}

uint32_t TvxChart::computeDimFlags() const {
    bool has3D = false, has2D = false;
    for (int32_t i = 0; i < plots->count(); ++i) {
        if (plots->item(i)->dimensionCount() == 3)
            has3D = true;
        else
            has2D = true;
    }
    if (!has3D) return 0;
    return has2D ? 2u : 3u;
}

void TvxChart::changed(TObject* sender, bool extentSender) {
    (void)sender;
    if (noNotify > 0) return;
    if (extentSender) unsetNotify();
    hasPicture_ = false;
    invalidateView();
}

void TvxChart::unsetNotify() {
    if (!userRangeSet) return;
    userRangeSet = false;
    invalidateView();
}

TcoRect TvxChart::rectToWorld(const Tch2Range& r) const {
    TcoRect w;
    w.left = xToWorld(r.xmin);
    w.top = yToWorld(r.ymax);
    w.right = xToWorld(r.xmax);
    w.bottom = yToWorld(r.ymin);
    w.valid = true;
    return w;
}

bool TvxChart::pointInRange(const TcoP& p) const {
    if (std::isnan(p.x) || std::isnan(p.y)) return false;
    return inRangeTol(p.x, range2D.xmin, range2D.xmax) && inRangeTol(p.y, range2D.ymin, range2D.ymax);
}

double TvxChart::clampX(double x) const { return std::clamp(x, range2D.xmin, range2D.xmax); }
double TvxChart::clampY(double y) const { return std::clamp(y, range2D.ymin, range2D.ymax); }

}  // namespace trevix
