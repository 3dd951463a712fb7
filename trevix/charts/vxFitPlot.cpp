#include "trevix/charts/vxFitPlot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/charts/vxChDrawer.h"
#include "trevix/charts/vxChLegend.h"
#include "trevix/charts/vxDataSrc.h"
#include "trevix/charts/vxDomainGaps.h"
#include "trevix/charts/vxFitlets.h"
#include "trevix/charts/vxFuncMesher.h"
#include "trevix/charts/vxSubPlot.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUnicode.h"

namespace trevix {

namespace {

constexpr double fitNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double fitInf = std::numeric_limits<double>::infinity();
constexpr int32_t maxFitCoefs = 32;

TUnicodeCharArray wideText(const std::string& s) { return TUnicodeCharArray(s.begin(), s.end()); }

double signOf(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

}  // namespace

TfitPlot::TfitPlot(TvxChart* chart, int32_t index) : TplotKind(chart, index) {
    initPlot();
    singleColumn = 0;
    subPlotAt(0);
}

void TfitPlot::applyCfg(TdiffPlotCfg& cfg) {
    TcustomDataPlot::applyCfg(cfg);
    curveStyle = 0;
    applyStyleFrom(&cfg);
}

TplotFitlets& TfitPlot::fit() { return *subPlotAt(0)->fitlets; }
const TplotFitlets& TfitPlot::fit() const { return *const_cast<TfitPlot*>(this)->subPlotAt(0)->fitlets; }

void TfitPlot::onSourceChanged(TObject* sender) {
    TdataPlot::onSourceChanged(sender);
    fit().fitState = 0;
}

void TfitPlot::freeCaches() { fit().fitState = 0; }

TsubPlot* TfitPlot::subPlotAt(int32_t i) {
    TsubPlot* sp = TcustomDataPlot::subPlotAt(i);
    if (sp && !sp->fitlets->enabled) {
        sp->fitlets->enabled = true;
        sp->fitlets->fitState = 0;
    }
    return sp;
}

void TfitPlot::applyStyleFrom(TdiffPlotCfg* cfg) {
    TcustomDataPlot::applyStyleFrom(cfg);
    ensurePenVisible(0, 0xFF000000, TvxSysBase::thinPenWidth);
}

TUnicodeCharArray TfitPlot::getDisplayName() const {
    TUnicodeCharArray s = TcustomDataPlot::getDisplayName();
    if (legend->content.kind == 3) s = concatUnicodeChars(s, wideText(" " + fit().formulaText(0)));
    return s;
}

TUnicodeCharArray TfitPlot::getSubPlotDisplayName(int32_t i) const {
    TUnicodeCharArray s = TcustomDataPlot::getSubPlotDisplayName(i);
    if (legend->content.kind == 3)
        if (const TsubPlot* sp = existingSubPlot(i)) s = concatUnicodeChars(s, wideText(" " + sp->fitlets->formulaText(0)));
    return s;
}

TUnicodeCharArray TfitPlot::getFitCaption(int32_t i) const {
    const TsubPlot* sp = subPlotOrFirst(i);
    return sp->fitlets->range->hasMin() || sp->fitlets->range->hasMax() ? ucText(u"Cust.") : ucText(u"All");
}

bool TfitPlot::fitKindEntry(int32_t subPlot, int32_t index, TfitKindEntry& entry) const {
    static const TfitKindEntry table[6] = {{0, 2}, {1, 2}, {2, 2}, {0, 3}, {0, 4}, {0, 5}};
    if (subPlot != 0 || index < 0 || index > 5) return false;
    entry = table[index];
    return true;
}

int32_t TfitPlot::getFitKindIndex(int32_t i) const {
    const TplotFitlets& f = *subPlotOrFirst(i)->fitlets;
    TfitKindEntry e;
    for (int32_t k = 0; fitKindEntry(0, k, e); ++k)
        if (e.kind == f.kind && e.coefCount == f.coefCount()) return k;
    return -1;
}

void TfitPlot::setFitKindIndex(int32_t i, int32_t index) {
    TfitKindEntry e;
    if (!fitKindEntry(i, index, e)) return;
    TsubPlot* sp = subPlotAt(i);
    sp->byteA = 0;
    sp->fitlets->setKind(e.kind);
    sp->fitlets->setCoefCount(e.coefCount);
}

TUnicodeCharArray TfitPlot::getFitKindText(int32_t i, int32_t index, int32_t form) const {
    TfitKindEntry e;
    if (!fitKindEntry(i, index, e)) return {};
    if (form == 0) {
        if (e.kind == 1) return ucText(u"Exponential (#^x)");
        if (e.kind == 2) return ucText(u"Power (x^#)");
        if (e.coefCount == 2) return ucText(u"Straight line");
        return wideText("Polynomial deg " + std::to_string(e.coefCount - 1));
    }
    if (e.kind == 1) return ucText(u"y = a*e^(b*x)");
    if (e.kind == 2) return ucText(u"y = a*x^b");
    std::string s = "y = a0";
    for (int32_t k = 1; k < e.coefCount; ++k) {
        s += " + a" + std::to_string(k) + "*x";
        if (k > 1) s += "^" + std::to_string(k);
    }
    return wideText(s);
}

TUnicodeCharArray TfitPlot::getFitFormulaText(int32_t i) const {
    return wideText(subPlotOrFirst(i)->fitlets->formulaText(1));
}

void TfitPlot::fitRange(double& lo, double& hi) {
    const Tch2Range r = transformedDataRect();
    lo = xFromAxis(r.xmin);
    hi = xFromAxis(r.xmax);
    if (lo > hi) std::swap(lo, hi);
    fit().range->clampRange(lo, hi);
}

void TfitPlot::ensureFit() {
    TplotFitlets& f = fit();
    if (f.fitState != 0) return;
    f.fitState = 1;
    std::fill(f.coefs.begin(), f.coefs.end(), 0.0);
    f.centredCoefs.clear();
    try {
        const int32_t n = f.coefCount();
        TdataSrc* src = source();
        const int32_t r = src ? src->rowCount() : 0;
        // A stored fit may name any number of coefficients; past a few dozen the normal equations
        // only cost memory and time (cubic in the count) and mean nothing, so such a fit draws no curve.
        if (n > 0 && n <= maxFitCoefs && r > 0 && n <= r) {
            double lo = -fitInf, hi = fitInf;
            if (f.useRange()) fitRange(lo, hi);
            const int32_t c = firstSeries();
            // An infinite value, like a NaN, is no data point: one would make every sum infinite.
            auto valid = [&](double x, double y) { return std::isfinite(x) && std::isfinite(y) && lo <= x && x <= hi; };
            double sigma = 1;
            if (f.kind == 1 || f.kind == 2) {
                double s = 0;
                for (int32_t row = 0; row < r; ++row) {
                    const double x = src->xValue(row), y = src->value(row, c);
                    if (valid(x, y)) s += signOf(y);
                }
                sigma = s == 0 ? 1 : signOf(s);
            }
            TVector X, Y;
            for (int32_t row = 0; row < r; ++row) {
                const double x = src->xValue(row), y = src->value(row, c);
                if (!valid(x, y)) continue;
                if (f.kind == 1 && signOf(y) != sigma) continue;
                if (f.kind == 2 && (signOf(y) != sigma || x <= 0)) continue;
                if (f.kind == 0) {
                    X.push_back(x);
                    Y.push_back(y);
                } else {
                    X.push_back(f.kind == 1 ? x : std::log(x));
                    Y.push_back(std::log(sigma * y));
                }
            }
            const int32_t m = int32_t(X.size());
            if (m >= n) {
                TVector T;
                double centre = 0, scale = 1;
                setMathErrorCode(0);
                polyFitCentred(X, Y, 0, m - 1, n - 1, T, centre, scale);
                const TVector B = mathErrorCode() == 0 ? rawPowerCoefs(T, centre, scale) : TVector{};
                // Sums beyond the double range give no fit rather than a curve of NaNs.
                const bool finite = std::all_of(B.begin(), B.end(), [](double v) { return std::isfinite(v); });
                if (finite && int32_t(B.size()) >= n) {
                    f.coefs.assign(B.begin(), B.begin() + n);
                    if (f.kind == 1 || f.kind == 2) {
                        f.coefs[0] = sigma * std::exp(B[0]);
                    } else {
                        f.centredCoefs = T;
                        f.fitCentre = centre;
                        f.fitScale = scale;
                    }
                    f.fitState = 2;
                }
            }
        }
    } catch (const std::exception&) {
        // A fit that fails draws no curve.
    }
    notifyChanged(this);
}

void TfitPlot::evaluate(TcoP& point, double x) {
    point.x = x;
    if (std::isinf(x)) {
        point.y = x;
        return;
    }
    point.y = fitNaN;
    const TplotFitlets& f = fit();
    if (std::isnan(x) || f.fitState != 2) return;
    if (f.kind == 0 && !f.centredCoefs.empty()) {
        point.y = evalCentred(f.centredCoefs, f.fitCentre, f.fitScale, x);
    } else if (f.kind == 0) {
        double y = 0;
        for (int32_t i = f.coefCount() - 1; i >= 0; --i) y = y * x + f.coefs[size_t(i)];
        point.y = y;
    } else if (f.kind == 1 && f.coefCount() >= 2) {
        point.y = f.coefs[0] * std::exp(f.coefs[1] * x);
    } else if (f.kind == 2 && f.coefCount() >= 2 && x >= 0) {
        const double b = f.coefs[1];
        point.y = f.coefs[0] * (x == 0 ? (b > 0 ? 0.0 : b == 0 ? 1.0 : std::pow(x, b)) : std::pow(x, b));
    }
}

std::unique_ptr<TchDomainGaps> TfitPlot::makeGaps() {
    auto gaps = std::make_unique<TchDomainGaps>();
    if (fit().useRange()) {
        double lo = 0, hi = 0;
        fitRange(lo, hi);
        gaps->add(-fitInf, lo);
        gaps->add(hi, fitInf);
    }
    return gaps;
}

void TfitPlot::draw(TchDrawer& drawer) {
    if (isEmpty()) return;
    ensureFit();
    if (fit().fitState != 2) return;
    resolution = drawer.pixelSize();
    TsubPlot* sp = subPlotAt(0);
    drawer.setFill(sp->fill());
    drawer.setPen(sp->pen());
    const std::unique_ptr<TchDomainGaps> gaps = makeGaps();
    TplotFuncMesher mesher(*this, resolution, [this](TcoP& p, double x) { evaluate(p, x); }, gaps.get());
    mesher.drawXRange(drawer);
}

bool TfitPlot::findNearestPoint(const TnearRequest& request, TnearResult& out) {
    out.row = -1;
    ensureFit();
    if (fit().fitState != 2) return false;
    const std::unique_ptr<TchDomainGaps> gaps = makeGaps();
    TplotFuncMesher mesher(*this, resolution, [this](TcoP& p, double x) { evaluate(p, x); }, gaps.get());
    return mesher.findNearest(request, out);
}

}  // namespace trevix
