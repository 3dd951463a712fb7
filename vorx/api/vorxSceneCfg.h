// A scene configuration: the description of one 3D plot that the main program assembles through
// the sceneCfg_ exports (which way is up, the kind of scene, the first view, the model box and its
// colours, the curves and surfaces with their data) and a scene manager turns into a scene.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vorx/base/vorxApi.h"
#include "vorx/api/view/qorViewRecords.h"
#include "vorx/api/vorxLists.h"
#include "vorx/base/qorBoxes3DDouble.h"
#include "vorx/base/qorExceptions.h"
#include "vorx/base/qorVectors.h"

namespace vorx {

// The record form converted into a view: not reset, no gravity up, scale 1.
TCameraViewCfg cameraViewFromRecord(const TViewCfgRec& rec);
// The view as a record, 0 in the first reserved byte.
TViewCfgRec recordFromCameraView(const TCameraViewCfg& view);

// A curve or surface of a configuration. It owns the lists its record named; the drawing node
// built from it takes it over.
class tvorxGeomRef : public TObject {
public:
    TObject* node = nullptr;  // the drawing node made from it, or none yet
    uint8_t kind = 0;         // 0 curve, 1 surface
    virtual int32_t id() const { return 0; }
};

class tdim3CurveRef : public tvorxGeomRef {
public:
    tdim3CurveRef(const TCurveRec& rec, std::unique_ptr<TLongIntList> counts, std::unique_ptr<TVector3DoubleList> points);
    int32_t id() const override { return rec.id; }

    TCurveRec rec;  // its list handles name the lists below (null where none was taken)
    std::unique_ptr<TLongIntList> counts;
    std::unique_ptr<TVector3DoubleList> points;
};

class tuvSurfRef : public tvorxGeomRef {
public:
    tuvSurfRef(const TSurfRec& rec, std::unique_ptr<TLongIntList> indices, std::unique_ptr<TVector3DoubleList> points,
               std::unique_ptr<tuvList> texCoords, std::unique_ptr<TVector3SingleList> normals);
    int32_t id() const override { return rec.id; }

    TSurfRec rec;
    std::unique_ptr<TLongIntList> indices;
    std::unique_ptr<TVector3DoubleList> points;
    std::unique_ptr<tuvList> texCoords;
    std::unique_ptr<TVector3SingleList> normals;
};

// Model-box colours: 3 groups x (x, y, z axis) x RGB. A component that is not a number means the
// element it colours is not drawn.
using TBoxColors = float[3][3][3];

class tvorxSceneCfg : public TObject {
public:
    tvorxSceneCfg();
    ~tvorxSceneCfg() override;

    bool zUp = false;
    TCameraViewCfg view;
    int32_t sceneType = 0;
    // In the order added; the configuration holds the references no drawing node has taken.
    std::vector<tvorxGeomRef*> geomRefs;
    bool bboxAuto = true;
    TBox3DDouble bbox{};  // minimum corner, then maximum corner
    TBoxColors colors;
    std::string fileName;  // the model file of scene type 1000

    // A reference with a copy of the record that owns the given lists is appended, unless one
    // with the same id is there already: then the record and its lists are dropped (freed).
    void addCurve(const TCurveRec& rec, std::unique_ptr<TLongIntList> counts, std::unique_ptr<TVector3DoubleList> points);
    void addSurf(const TSurfRec& rec, std::unique_ptr<TLongIntList> indices, std::unique_ptr<TVector3DoubleList> points,
                 std::unique_ptr<tuvList> texCoords, std::unique_ptr<TVector3SingleList> normals);
    // The first reference with that id, in list order.
    bool findRef(int32_t id, tvorxGeomRef*& ref) const;
    // The drawing node of the reference with that id; none when there is no such reference or no
    // node was built from it yet.
    TObject* getDrawerNode(int32_t id) const;
    // Hands a reference over to the drawing node built from it; it stays listed in geomRefs.
    std::unique_ptr<tvorxGeomRef> releaseRef(tvorxGeomRef* ref);
    void setBBoxColors(uint8_t group, const float* c0, const float* c1, const float* c2);

private:
    void append(std::unique_ptr<tvorxGeomRef> ref);
    std::vector<std::unique_ptr<tvorxGeomRef>> ownedRefs_;
};

// The colours a configuration starts with: red, green and blue for x, y and z in every group.
extern const TBoxColors defaultBoxColors;

}  // namespace vorx
