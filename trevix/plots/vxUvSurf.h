// Parametric surfaces (u, v) -> (x, y, z) tessellated for the drawing module: the parameter
// rectangle is refined adaptively into triangles whose edges are short both in parameter space
// and in space; undefined parts are left out, what leaves the box is clipped to it, and the
// indexed triangles with points, parameters and vertex normals go to the module by handle. A
// surface can also report the parameter range that reached the box and the range of its results.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "trevix/plots/vxDllClientList.h"
#include "trevix/plots/vxVorxCurve.h"

namespace trevix {

// Set by the cancel window while a surface is tessellated; from then on every edge counts as
// short and the mesh is finished coarsely.
std::atomic<bool>& surfaceCancelFlag();

using TsurfPointFn = std::function<void(double u, double v, TvorxPnt& raw)>;

// Lines drawn on a surface along one parameter.
struct TuvLineSpec {
    uint8_t kind = 0;  // 0 decimal, 1 angular
    float count = 40;
};

#pragma pack(push, 1)
struct tuvSurfStyle {
    float colors[4][4] = {{0.2f, 1, 0.2f, 1}, {0, 0, 0, 1}, {0.2f, 0.2f, 1, 1}, {0, 0, 0, 1}};
    float lineFreqU = 0;
    float lineFreqV = 0;
    float lineWeight = 0.4f;
    TuvLineSpec uLines;
    TuvLineSpec vLines;
};
#pragma pack(pop)

struct tuvSurfReport {
    bool valid = false;
    double uMin = 0, uMax = 0, vMin = 0, vMax = 0;
    uint8_t sideId = 0;
    bool hasResultRange = false;
    double resultRange[6] = {0, 0, 0, 0, 0, 0};
    bool incomplete = false;
};

// The names of the two parameters in a report.
struct tuvsReportFmt {
    std::string uName = "u";
    std::string vName = "v";
};

struct tuvSurfCfg {
    TsurfPointFn pointAt;
    double clipBox[6] = {-100, -100, -100, 100, 100, 100};
    TaxisTransform xTransform, yTransform, zTransform;
};

class tuvSurf {
public:
    tuvSurf();
    explicit tuvSurf(const tuvSurfCfg& cfg);
    tuvSurf(const tuvSurf&) = delete;
    tuvSurf& operator=(const tuvSurf&) = delete;
    virtual ~tuvSurf();

    // ---- virtual operations, in slot order
    virtual void pointAt(double u, double v, TvorxPnt& raw);
    virtual void boxForScale(double box[6]) const;
    virtual void update();

    void getMeshBox(double box[6]);
    void buildSurfRecord(TSurfRec& rec);
    void writeReport(const tuvsReportFmt& names, std::string& text) const;
    // The evaluation of one point for the tessellator: raw, then transformed; false when undefined.
    bool evaluate(double u, double v, TvorxPnt& p);

    int32_t id() const { return id_; }

    tLongintListDll indices;
    tvorxPntListDll points;
    tuvListDll params;
    tvector3SingleListDll normals;
    double rawBox[6];
    double meshBox[6];
    int32_t memoryEstimate = 0;
    bool reportWanted = false;
    tuvSurfReport report;
    tuvSurfStyle style;
    double uMin = 0, uMax = 1, vMin = 0, vMax = 1;
    int32_t stepCountU = 11, stepCountV = 11;
    double linePeriodU = -1, linePeriodV = -1;
    bool mirrorSide = false;
    TsurfPointFn pointFn;
    TaxisTransform xTransform, yTransform, zTransform;
    double clipBox[6] = {-100, -100, -100, 100, 100, 100};
    bool sampled = false;

private:
    void computeLinePeriods();
    void dropLists();

    int32_t id_ = 0;
};

// The charts' surface: a tessellated surface with nothing of its own.
class TchUvSurf : public tuvSurf {
public:
    using tuvSurf::tuvSurf;
};

}  // namespace trevix
