#include "trevix/plots/ui/vxPlotTabs.h"

#include <algorithm>
#include <cmath>

#include "trevix/charts/vxAxisTransform.h"
#include "trevix/charts/vxChAxis.h"
#include "trevix/charts/vxChElement.h"
#include "trevix/charts/vxChLegend.h"
#include "trevix/charts/vxChart.h"
#include "trevix/foundation/vxBaseList.h"
#include "trevix/foundation/vxCoList.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxNumText.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/foundation/vxWaList.h"
#include "trevix/plotdata/vxGdmData.h"

namespace trevix {

namespace {

bool within(double a, double b, double tol) { return std::fabs(a - b) < tol; }

// The shortest decimal text that reads back as the value.
std::string shortestText(double v) {
    for (int p = 1; p <= 17; ++p) {
        const std::string s = floatToStrSafe(0, p, 0, v);
        if (std::strtod(s.c_str(), nullptr) == v) return s;
    }
    return floatToStrSafe(0, 17, 0, v);
}

}  // namespace

// ---- canvas scale ------------------------------------------------------------------------------

TaxisScaleOptions::TaxisScaleOptions() : values{1.0, 1.5, 2.0, 3.0, 4.0, 0.5, -1.0} {}

double axisCanvasScale(const TchAxis& axis) {
    const double s = axis.scaleFactor();
    return std::isfinite(s) && s != 0 ? s : 1.0;
}

void setAxisCanvasScale(TchAxis& axis, double v) {
    if (!std::isfinite(v) || v == 0) return;
    axis.setScaleFactor(v);
}

void TaxisScaleOptions::setAxis(TchAxis* a) {
    axis = a;
    if (!a) return;
    const double s = axisCanvasScale(*a);
    for (int32_t i = 0; i <= customIndex; ++i)
        if (within(values[size_t(i)], s, 1e-7)) return;
    values[size_t(customIndex)] = s;
}

bool TaxisScaleOptions::value(int32_t index, double& v) const {
    if (index < 0 || index > customIndex) {
        v = 1.0;
        return false;
    }
    v = values[size_t(index)];
    return true;
}

std::string TaxisScaleOptions::caption(int32_t index) const {
    if (index == otherIndex) return "Other";
    if (index < 0 || index > customIndex) return "";
    TdecimalSeparatorScope dot(0);
    return "Canvas Scale: " + shortestText(values[size_t(index)]);
}

int32_t TaxisScaleOptions::indexOf(double v) const {
    for (int32_t i = 0; i <= customIndex; ++i)
        if (within(values[size_t(i)], v, 1e-7)) return i;
    return -1;
}

int32_t TaxisScaleOptions::currentIndex() const { return axis ? indexOf(axisCanvasScale(*axis)) : -1; }

// ---- transforms --------------------------------------------------------------------------------

int32_t axisTransformKind(const TchAxis& axis) {
    const TchaxTransforms& t = *axis.transforms;
    if (t.isLogScale()) {
        auto* log = dynamic_cast<const TchaxTransformLogarithm*>(t.item(0));
        if (log && within(log->base, 10.0, 1e-9)) return 4;
        if (log && within(log->base, 2.718281828459045, 1e-9)) return 5;
        return 0;
    }
    const int32_t k = t.scaleKind();
    return k >= 1 && k <= 3 ? k : 0;
}

int32_t axisTransformItem(const TchAxis& axis) {
    switch (axisTransformKind(axis)) {
        case 2: return 2;
        case 4: return 1;
        case 5: return 3;
        default: return 0;
    }
}

bool applyAxisTransformItem(TchAxis& axis, int32_t item) {
    const int32_t kind = axisTransformKind(axis);
    switch (item) {
        case 0:
            if (kind == 1 || kind == 3) return false;
            axis.setLinearScale();
            return true;
        case 1:
            if (kind == 4) return false;
            axis.setLog10Scale();
            return true;
        case 2:
            if (kind == 2) return false;
            axis.setLinearScale();
            axis.setReversed(true);
            return true;
        case 3:
            if (kind == 5) return false;
            axis.setLnScale();
            return true;
        default: return false;
    }
}

// ---- legend ------------------------------------------------------------------------------------

int32_t legendPlacementItem(const TchLegend& legend) {
    if (!legend.visible) return 0;
    if (legend.outside) return legend.alignment == 4 ? 2 : legend.alignment == 5 ? 1 : 0;
    switch (legend.alignment) {
        case 0: return 3;
        case 2: return 5;
        case 5: return 4;
        case 7: return 6;
        default: return 0;
    }
}

void applyLegendPlacement(TchLegend& legend, int32_t item) {
    static const struct {
        bool outside;
        uint8_t position;
    } places[7] = {{false, 0}, {true, 5}, {true, 4}, {false, 0}, {false, 5}, {false, 2}, {false, 7}};
    if (item < 0 || item > 6) return;
    legend.visible = item > 0;
    legend.outside = places[item].outside;
    if (item > 0) legend.alignment = places[item].position;
}

std::string legendLaneCaption(int32_t count, bool horizontal) {
    return std::to_string(count) + (horizontal ? " row" : " column") + (count == 1 ? "" : "s");
}

// ---- axis choices ------------------------------------------------------------------------------

TchAxis* findAxisChoice(TvxChart& chart, int32_t orientation, int32_t choice, bool create) {
    if (orientation == 0) {
        if (choice < 0 || choice > 2) return nullptr;
        TchAxis* a = chart.axis3DAt(uint8_t(choice), 0);
        if (!a && create) {
            chart.ensureAxes3D();
            a = chart.axis3DAt(uint8_t(choice), 0);
        }
        return a;
    }
    static const uint8_t positions[3][2] = {{0, 0}, {1, 3}, {0, 2}};
    if (choice < 0 || choice > 2 || (orientation != 1 && orientation != 2)) return nullptr;
    TchAxis* a = nullptr;
    if (choice < 2) {
        const uint8_t position = orientation == 2 ? positions[2][choice] : positions[1][choice];
        a = chart.axisAt(position, 0);
        if (!a && create) {
            a = new TchAxis(&chart);
            a->initPosition(position);
            a->visible = false;
        }
    } else {
        a = chart.axisCrossingAt(orientation, 0, 0.0);
        if (!a && create) {
            a = TchAxis::createAt(&chart, orientation == 2 ? 0 : 3, 0.0);
            a->visible = false;
        }
    }
    return a;
}

std::string axisChoiceCaption(TvxChart& chart, int32_t orientation, int32_t choice) {
    static const char* vertical[3] = {"left", "right", "at zero"};
    static const char* horizontal[3] = {"top", "bottom", "at zero"};
    if (choice < 0 || choice > 2) return "";
    std::string s = std::string("     ") + (orientation == 2 ? "Vertical axis: " : "Horizontal axis: ") +
                    (orientation == 2 ? vertical[choice] : horizontal[choice]);
    if (TchAxis* a = findAxisChoice(chart, orientation, choice, false); a && a->visible) s[2] = '*';
    return s;
}

// ---- margins and zoom --------------------------------------------------------------------------

int32_t marginMm(const TvxChart& chart, int32_t index) {
    return int32_t(std::lround(chart.margins->margin(index) / TvxSysBase::unitsPerMm));
}

void setMarginMm(TvxChart& chart, int32_t index, int32_t mm) {
    chart.margins->setMargin(index, mm * TvxSysBase::unitsPerMm);
}

Tch2Range zoomRectOfFractions(double left, double right, double bottom, double top) {
    Tch2Range r;
    r.xmin = std::max(left, 0.0);
    r.xmax = std::min(1.0, right);
    if (!(r.xmin < r.xmax)) r.xmin = 0, r.xmax = 1;
    r.ymin = std::max(bottom, 0.0);
    r.ymax = std::min(1.0, top);
    if (!(r.ymin < r.ymax)) r.ymin = 0, r.ymax = 1;
    return r;
}

// ---- CSV ---------------------------------------------------------------------------------------

void writeCsvColumns(Tgdm& model, TvxFile& file, const std::vector<int32_t>& columns) {
    TdecimalSeparatorScope dot(0);
    const int32_t rows = model.dataRowCount();
    for (int32_t r = 0; r < rows; ++r) {
        std::string line;
        for (size_t k = 0; k < columns.size(); ++k) {
            if (k) line += ',';
            TvxBaseList* list = model.colValuesAt(columns[k]);
            if (auto* colors = dynamic_cast<Tc32List*>(list)) {
                const auto c = Tcolor32(colors->getOr(r, 0));
                if (c != 0) line += color32ToHtml(c);
            } else if (auto* numbers = dynamic_cast<TcoList*>(list)) {
                line += floatToStrSafe(0, 15, 0, numbers->getOr(r, 0.0));
            } else if (auto* texts = dynamic_cast<TwaList*>(list)) {
                TUnicodeCharArray t;
                texts->getTextOr(r, {}, t);
                // Inner quotes are doubled so that the file reads back as it was written.
                std::string s;
                for (char ch : unicodeCharsToUtf8(t)) {
                    if (ch == '"') s += '"';
                    s += ch;
                }
                line += '"' + s + '"';
            }
        }
        file.writeChars(line + "\r\n");
    }
}

}  // namespace trevix
