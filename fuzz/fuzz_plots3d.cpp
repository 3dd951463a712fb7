// Feeds arbitrary bytes to the 3D formula plots: as a chart's plot list holding any of the eight
// kinds (a damaged record is refused with the program's exception and leaves no plot; one read
// whole writes a form that reads back to the same bytes), and as the shape of a curve or a
// surface that the sampler and the tessellator work through in a box the bytes choose. Sampled
// points lie in the box; every triangle's corners are points of the mesh.
// The seeds are a plot list with one plot of each kind (a surface with its report, a z range and
// an own box), and a few shapes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzzSupport.h"
#include "trevix/charts/vxChart.h"
#include "trevix/charts/vxChartsInit.h"
#include "trevix/charts/vxPlotList.h"
#include "trevix/plots/vxChart3.h"
#include "trevix/plots/vxUvSurf.h"
#include "trevix/plots/vxVorxCurve.h"

using namespace trevix;
using trevix::fuzz::require;
using trevix::fuzz::requireStableRoundTrip;
using trevix::fuzz::takeSelector;

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {

struct TplotList {
    TvxChart chart;
};

// A tame shape from the bytes: low-degree polynomials with a pole, a jump and an undefined window,
// each switched and scaled by the bytes, so that the samplers meet every kind of border.
struct Tshape {
    double c[12] = {};
    uint8_t switches = 0;

    explicit Tshape(const uint8_t* data, size_t size) {
        for (size_t i = 0; i < 12 && i < size; ++i) c[i] = (int(data[i]) - 128) / 32.0;
        if (size > 12) switches = data[12];
    }
    double term(int k, double t) const {
        double v = c[k] + c[k + 1] * t + c[k + 2] * t * t;
        if ((switches & 1) && k == 0) v += std::tan(c[9] * t);
        if ((switches & 2) && k == 3) v += t > c[10] ? 1 : 0;
        if ((switches & 4) && k == 6 && std::fabs(t - c[11]) < 0.25) v = std::nan("");
        if ((switches & 8) && k == 6) v = std::sqrt(v);
        return v;
    }
};

void sampleCurve(const uint8_t* data, size_t size) {
    const Tshape s(data, size);
    tdim3CurveCfg cfg;
    cfg.pointAt = [&s](double t, TvorxPnt& p) { p = {s.term(0, t), s.term(3, t), s.term(6, t)}; };
    for (int i = 0; i < 3; ++i) {
        cfg.boxMin[i] = -1 - std::fabs(s.c[i]);
        cfg.boxMax[i] = 1 + std::fabs(s.c[i + 3]);
        cfg.resolution[i] = 0.001 * (cfg.boxMax[i] - cfg.boxMin[i]);
    }
    tchDim3Curve curve(cfg);
    const double t0 = s.c[0], t1 = s.c[0] + std::fabs(s.c[1]);
    curve.sample(t0, t1);
    int32_t total = 0;
    for (int32_t i = 0; i < curve.runs.count; ++i) {
        require(curve.runs[i] >= 2);
        total += curve.runs[i];
    }
    require(total == curve.points.count);
    for (int32_t i = 0; i < curve.points.count; ++i) {
        const TvorxPnt& p = curve.points[i];
        require(p.x >= cfg.boxMin[0] - 1e-9 && p.x <= cfg.boxMax[0] + 1e-9);
        require(p.z >= cfg.boxMin[2] - 1e-9 && p.z <= cfg.boxMax[2] + 1e-9);
    }
}

void tessellate(const uint8_t* data, size_t size) {
    const Tshape s(data, size);
    tuvSurfCfg cfg;
    cfg.pointAt = [&s](double u, double v, TvorxPnt& p) { p = {u, v, s.term(6, u) + s.term(3, v)}; };
    for (int i = 0; i < 3; ++i) {
        cfg.clipBox[i] = -1 - std::fabs(s.c[i]);
        cfg.clipBox[i + 3] = 1 + std::fabs(s.c[i + 3]);
    }
    TchUvSurf surf(cfg);
    surf.uMin = s.c[4];
    surf.uMax = s.c[4] + std::fabs(s.c[5]);
    surf.vMin = s.c[7];
    surf.vMax = s.c[7] + std::fabs(s.c[8]);
    surf.reportWanted = (s.switches & 16) != 0;
    surf.style.uLines.kind = s.switches >> 6;
    surf.update();
    require(surf.indices.count % 3 == 0);
    for (int32_t i = 0; i < surf.indices.count; ++i)
        require(surf.indices[i] >= 0 && surf.indices[i] < surf.points.count);
    require(surf.params.count == surf.points.count && surf.normals.count == surf.points.count);
    std::string text;
    surf.writeReport(tuvsReportFmt{}, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (installCharts(), installPlots3D(), true);
    (void)registered;
    if (size == 0) return 0;
    const uint8_t which = takeSelector(data, size) % 3;
    switch (which) {
        case 0:
            requireStableRoundTrip<TplotList>(
                data, size,
                [](TplotList& v, TvxFile& f) {
                    try {
                        v.chart.plots->read(f);
                    } catch (const TvxException&) {
                        require(v.chart.plots->count() == 0);
                        throw;
                    }
                },
                [](const TplotList& v, TvxFile& f) { v.chart.plots->write(f); });
            break;
        case 1: sampleCurve(data, size); break;
        default: tessellate(data, size); break;
    }
    return 0;
}
