#include "trevix/charts/vxChart.h"

#include <algorithm>
#include <cmath>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/charts/vxAxisTransform.h"
#include "trevix/charts/vxChAxis.h"
#include "trevix/canvas/vxWinDib.h"
#include "trevix/charts/vxChLegend.h"
#include "trevix/charts/vxChSvgDrawer.h"
#include "trevix/convert/vxSvgWriter.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/charts/vxDataPlot.h"
#include "trevix/charts/vxDataSrc.h"
#include "trevix/charts/vxTickSteps.h"
#include "trevix/foundation/vxFile.h"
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
    : dataSrcs(std::make_unique<TdataSrcs>(this)),
      plots(std::make_unique<TdataPlots>(this)),
      axes(std::make_unique<TchAxes>(this)),
      legend(std::make_unique<TchLegend>(this)),
      plotFace(std::make_unique<TfaceStyle>()),
      margins(std::make_unique<TchMargins>(this)),
      rangeMargins(std::make_unique<TchMargins>(this)),
      zoomLimits2D(std::make_unique<Tch2Extent>(this)),
      fixedRange2D(std::make_unique<Tch2Extent>(this)),
      fixedRange3D(std::make_unique<Tch3Extent>(this)) {
    // A chart's face is white where a panel's is light grey.
    if (innerFace && innerFace->fill) innerFace->fill->setColor(0xFFFFFFFF);
    auto* left = new TchAxis(this);  // each axis enters the chart's axes
    left->initPosition(0);
    left->title->labelAngle = 1.5707964f;
    auto* bottom = new TchAxis(this);
    bottom->initPosition(3);
    plotFace->pen = TpenStyle::createNone();
    plotFace->fill = TfillStyle::createNone();
    viewCfg.position[1] = -6;
    viewCfg.direction[1] = 1;
    viewCfg.up[2] = 1;
    viewCfg.single2 = 0.5235988f;
}

TvxChart::~TvxChart() {
    ++noNotify;
    plots.reset();
    axes.reset();
    dataSrcs.reset();
}

std::unique_ptr<Tdim> TvxChart::u_createCopy() {
    auto copy = std::make_unique<TvxChart>();
    copyTo(*copy);
    copy->copyChart(*this);
    copy->showAxes = showAxes;
    return copy;
}

void TvxChart::copyOwn(T2obj& other) {
    TosPanel::copyOwn(other);
    if (auto* c = dynamic_cast<TvxChart*>(&other); c && c != this) copyChart(*c);
}

void TvxChart::copyChart(const TvxChart& src) {
    ++noNotify;
    dataSrcs->assignFrom(*src.dataSrcs);
    dimFlags = src.dimFlags;
    levelTag = src.levelTag;
    plots->copyFrom(*src.plots);
    axes->assignFrom(*src.axes);
    legend->assign(*src.legend);
    src.plotFace->assignTo(*plotFace);
    margins->assign(*src.margins);
    rangeMargins->assign(*src.rangeMargins);
    userRangeSet = src.userRangeSet;
    userRange2D = src.userRange2D;
    zoomLimits2D->assign(*src.zoomLimits2D);
    fixedRange2D->assign(*src.fixedRange2D);
    aspect = src.aspect;
    viewCfg = src.viewCfg;
    --noNotify;
}

void TvxChart::readOwn(TvxFile& f) {
    TosPanel::readOwn(f);
    readChart(f);
}

void TvxChart::writeOwn(TvxFile& f) {
    TosPanel::writeOwn(f);
    writeChart(f);
}

void TvxChart::readChart(TvxFile& f) {
    ++noNotify;
    struct Restore {
        int32_t& n;
        ~Restore() { --n; }
    } restore{noNotify};
    int32_t unused32 = 0;
    f.readInt32(unused32);
    dataSrcs->read(f);
    uint8_t unused8 = 0;
    f.readByte(unused8);
    f.readSet(&dimFlags, 4);
    f.readInt32(levelTag);
    plots->read(f);
    axes->read(f);
    f.readByte(unused8);
    legend->read(f);
    plotFace->read(f);
    margins->read(f);
    if (!(dimFlags & 1)) {
        rangeMargins->read(f);
        f.readBool(userRangeSet);
        if (userRangeSet) f.readFields(userRange2D.xmin, userRange2D.ymin, userRange2D.xmax, userRange2D.ymax);
        zoomLimits2D->read(f);
        fixedRange2D->read(f);
    }
    if (dimFlags & 2) {
        f.readDouble(aspect);
        // The camera record is packed: its floats go through locals, never by reference.
        const auto single = [&f] {
            float v = 0;
            f.readSingle(v);
            return v;
        };
        f.readByte(viewCfg.projection);
        for (int i = 0; i < 3; ++i) viewCfg.position[i] = single();
        for (int i = 0; i < 3; ++i) viewCfg.direction[i] = single();
        for (int i = 0; i < 3; ++i) viewCfg.up[i] = single();
        f.readByte(viewCfg.byte2);
        viewCfg.single2 = single();
    }
    uint16_t w = 0;
    f.readWord(w);
    f.readWord(w);
    f.readInt32(unused32);
}

void TvxChart::writeChart(TvxFile& f) {
    dimFlags = computeDimFlags();
    f.writeInt32(0);
    dataSrcs->write(f);
    f.writeByte(1);
    f.writeSet(&dimFlags, 4);
    f.writeInt32(levelTag);
    plots->write(f);
    axes->write(f);
    f.writeByte(1);
    legend->write(f);
    plotFace->write(f);
    margins->write(f);
    if (!(dimFlags & 1)) {
        rangeMargins->write(f);
        f.writeBool(userRangeSet);
        if (userRangeSet) f.writeFields(userRange2D.xmin, userRange2D.ymin, userRange2D.xmax, userRange2D.ymax);
        zoomLimits2D->write(f);
        fixedRange2D->write(f);
    }
    if (dimFlags & 2) {
        f.writeDouble(aspect);
        f.writeByte(viewCfg.projection);
        for (int i = 0; i < 3; ++i) f.writeSingle(viewCfg.position[i]);
        for (int i = 0; i < 3; ++i) f.writeSingle(viewCfg.direction[i]);
        for (int i = 0; i < 3; ++i) f.writeSingle(viewCfg.up[i]);
        f.writeByte(viewCfg.byte2);
        f.writeSingle(viewCfg.single2);
    }
    f.writeWord(0);
    f.writeWord(0);
    f.writeInt32(0);
}

TchAxis* TvxChart::axisAt(uint8_t position, int32_t n) const { return axes ? axes->axisAt(position, n) : nullptr; }
TchAxis* TvxChart::axis3DAt(uint8_t kind, int32_t n) const { return axes ? axes->axis3DAt(kind, n) : nullptr; }
TchAxis* TvxChart::axisCrossingAt(int32_t direction, int32_t n, double x) const {
    return axes ? axes->axisCrossingAt(direction, n, x) : nullptr;
}

bool TvxChart::axisUnused(const TchAxis* axis) const {
    for (int32_t i = 0; plots && i < plots->count(); ++i) {
        const auto* p = dynamic_cast<const TcustomDataPlot*>(plots->item(i));
        if (p && p->usesAxes() && (p->xAxis() == axis || p->yAxis() == axis || p->zAxis() == axis)) return false;
    }
    return true;
}

bool TvxChart::axisFree(const TchAxis* current, const TchAxis* candidate) const {
    return current && candidate && candidate != current && candidate->visible &&
           candidate->direction() == current->direction() && axisUnused(candidate);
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
    if (noNotify > 0) return;
    if (extentSender || dynamic_cast<Tch2Extent*>(sender)) unsetNotify();
    hasPicture_ = false;
    pic3D.picture.reset();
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

namespace trevix {

void TvxChart::drawBody(TvxCanvas& canvas) {
    TosPanel::drawBody(canvas);
    TchCanvasDrawer drawer(canvas);
    drawChart(drawer, innerRect());
}

void TvxChart::svgExport(TvxFile& f) {
    TosPanel::svgExport(f);
    auto* writer = dynamic_cast<TvxSvgWriter*>(vxSys().svgWriter());
    if (!writer) return;
    TsmallWinDib measure;
    TchSvgDrawer drawer(f, *writer, measure);
    drawChart(drawer, innerRect());
}

}  // namespace trevix
