#include "trevix/charts/vxPlotList.h"

#include <cstddef>
#include <limits>
#include <map>

#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxSubPlot.h"
#include "trevix/foundation/vxCdObjs.h"
#include "trevix/foundation/vxExceptions.h"
#include "trevix/foundation/vxFile.h"

namespace trevix {

TbasicDataPlot::TbasicDataPlot(TvxChart* owner, int32_t index) : chart(owner) {
    if (chart) chart->plots->adopt(this, index);
}

TbasicDataPlot::~TbasicDataPlot() = default;

double TbasicDataPlot::fillBaseValue() const { return std::numeric_limits<double>::quiet_NaN(); }

void TbasicDataPlot::read(TvxFile& f) {
    f.readSet(&streamFlags, 4);
    f.readBool(visible);
    if (dimensionCount() < 3) {
        f.readByte(settingA);
        f.readByte(settingB);
    }
    f.readBool(equalScale_);
}

void TbasicDataPlot::write(TvxFile& f) {
    f.writeInt32(classid());
    updateStreamFlags();
    f.writeSet(&streamFlags, 4);
    f.writeBool(visible);
    if (dimensionCount() < 3) {
        f.writeByte(settingA);
        f.writeByte(settingB);
    }
    f.writeBool(equalScale_);
}

void TbasicDataPlot::assign(const TbasicDataPlot& src) {
    visible = src.visible;
    settingA = src.settingA;
    settingB = src.settingB;
    firstValue = src.firstValue;
    secondValue = src.secondValue;
    equalScale_ = src.equalScale_;
}

void TbasicDataPlot::applyCfg(TdiffPlotCfg& cfg) {
    if (cfg.templatePlot) assign(*cfg.templatePlot);
    loadFromCfg(cfg);
}

bool TbasicDataPlot::equalScale() {
    if (!equalScale_ && chart) equalScale_ = chart->hasEqualScalePlot(dimensionCount());
    return equalScale_;
}

void TbasicDataPlot::setEqualScale(bool v) { equalScale_ = dimensionCount() > 2 ? true : v; }

// ---- factory -----------------------------------------------------------------------------------

namespace {
std::map<int32_t, TplotMaker>& plotMakers() {
    static std::map<int32_t, TplotMaker> makers;
    return makers;
}
}  // namespace

void registerPlotClass(int32_t classId, TplotMaker maker) { plotMakers()[classId] = std::move(maker); }

TbasicDataPlot* createPlot(int32_t classId, TvxChart* chart, int32_t index) {
    // The plot id space runs down from 0x7FFFFFF8 to 0x7FFFFFE8.
    if (classId > 0x7FFFFFF8 || classId < 0x7FFFFFE8) throw TvxException(unknownClassIdText);
    auto it = plotMakers().find(classId);
    if (it == plotMakers().end()) throw TvxException(unknownClassIdText);
    return it->second(chart, index);
}

// ---- list --------------------------------------------------------------------------------------

TdataPlots::~TdataPlots() = default;

void TdataPlots::read(TvxFile& f) {
    int32_t n = 0;
    f.readInt32(n);
    // Each record holds at least its class id, flags, visible and equal-scale bytes.
    if (n > 0) requireBytes(f, int64_t(n) * 10);
    // A damaged record leaves the list as it was: the plots read before it go too.
    const size_t before = items_.size();
    try {
        for (int32_t i = 0; i < n; ++i) {
            int32_t id = 0;
            f.readInt32(id);
            TbasicDataPlot* plot = createPlot(id, chart_, -1);
            if (!chart_) adopt(plot, -1);
            plot->read(f);
        }
    } catch (...) {
        if (items_.size() > before) items_.erase(items_.begin() + std::ptrdiff_t(before), items_.end());
        throw;
    }
}

void TdataPlots::write(TvxFile& f) {
    f.writeInt32(count());
    for (auto& p : items_) p->write(f);
}

void TdataPlots::copyFrom(const TdataPlots& list) {
    items_.clear();
    for (auto& p : list.items_) {
        TbasicDataPlot* c = p->clone(chart_);
        if (c && !chart_) adopt(c, -1);
    }
}

void TdataPlots::freeAllCaches() {
    for (auto& p : items_) p->freeCaches();
}

int32_t TdataPlots::indexOf(const TbasicDataPlot* p) const {
    for (int32_t i = 0; i < count(); ++i)
        if (items_[size_t(i)].get() == p) return i;
    return -1;
}

void TdataPlots::adopt(TbasicDataPlot* plot, int32_t index) {
    plot->chart = chart_;
    std::unique_ptr<TbasicDataPlot> owned(plot);
    if (index < 0 || index >= count())
        items_.push_back(std::move(owned));
    else
        items_.insert(items_.begin() + index, std::move(owned));
}

void TdataPlots::deleteAt(int32_t i) {
    if (i >= 0 && i < count()) items_.erase(items_.begin() + i);
}

TdiffPlotCfg::TdiffPlotCfg() : subPlots(std::make_unique<TsubPlots>()) {}
TdiffPlotCfg::~TdiffPlotCfg() = default;

}  // namespace trevix
