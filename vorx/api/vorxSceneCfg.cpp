#include "vorx/api/vorxSceneCfg.h"

#include <algorithm>
#include <cstring>

namespace vorx {

const TBoxColors defaultBoxColors = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
};

TCameraViewCfg cameraViewFromRecord(const TViewCfgRec& rec) {
    TCameraViewCfg view;
    view.reset = false;
    std::memcpy(&view.position, rec.position, sizeof rec.position);
    std::memcpy(&view.direction, rec.direction, sizeof rec.direction);
    std::memcpy(&view.up, rec.up, sizeof rec.up);
    view.gravityUp = {};
    view.scale = 1.0f;
    view.reserved = rec.reserved37;
    view.fieldOfView = rec.fieldOfView;
    return view;
}

TViewCfgRec recordFromCameraView(const TCameraViewCfg& view) {
    TViewCfgRec rec{};
    rec.reserved0 = 0;
    std::memcpy(rec.position, &view.position, sizeof rec.position);
    std::memcpy(rec.direction, &view.direction, sizeof rec.direction);
    std::memcpy(rec.up, &view.up, sizeof rec.up);
    rec.reserved37 = view.reserved;
    rec.fieldOfView = view.fieldOfView;
    return rec;
}

namespace {

vorxHandle listHandleOf(TObject* list) { return reinterpret_cast<vorxHandle>(list); }

}  // namespace

tdim3CurveRef::tdim3CurveRef(const TCurveRec& record, std::unique_ptr<TLongIntList> counts,
                             std::unique_ptr<TVector3DoubleList> points)
    : rec(record), counts(std::move(counts)), points(std::move(points)) {
    kind = 0;
    rec.counts = listHandleOf(this->counts.get());
    rec.points = listHandleOf(this->points.get());
}

tuvSurfRef::tuvSurfRef(const TSurfRec& record, std::unique_ptr<TLongIntList> indices,
                       std::unique_ptr<TVector3DoubleList> points, std::unique_ptr<tuvList> texCoords,
                       std::unique_ptr<TVector3SingleList> normals)
    : rec(record),
      indices(std::move(indices)),
      points(std::move(points)),
      texCoords(std::move(texCoords)),
      normals(std::move(normals)) {
    kind = 1;
    rec.indices = listHandleOf(this->indices.get());
    rec.points = listHandleOf(this->points.get());
    rec.texCoords = listHandleOf(this->texCoords.get());
    rec.normals = listHandleOf(this->normals.get());
}

tvorxSceneCfg::tvorxSceneCfg() { std::memcpy(colors, defaultBoxColors, sizeof colors); }

// References that no drawing node took are freed with the configuration, lists and all.
tvorxSceneCfg::~tvorxSceneCfg() = default;

void tvorxSceneCfg::append(std::unique_ptr<tvorxGeomRef> ref) {
    geomRefs.push_back(ref.get());
    ownedRefs_.push_back(std::move(ref));
}

void tvorxSceneCfg::addCurve(const TCurveRec& rec, std::unique_ptr<TLongIntList> counts,
                             std::unique_ptr<TVector3DoubleList> points) {
    tvorxGeomRef* existing = nullptr;
    if (findRef(rec.id, existing)) return;  // a duplicate: its lists go with it
    append(std::make_unique<tdim3CurveRef>(rec, std::move(counts), std::move(points)));
}

void tvorxSceneCfg::addSurf(const TSurfRec& rec, std::unique_ptr<TLongIntList> indices,
                            std::unique_ptr<TVector3DoubleList> points, std::unique_ptr<tuvList> texCoords,
                            std::unique_ptr<TVector3SingleList> normals) {
    tvorxGeomRef* existing = nullptr;
    if (findRef(rec.id, existing)) return;
    append(std::make_unique<tuvSurfRef>(rec, std::move(indices), std::move(points), std::move(texCoords),
                                        std::move(normals)));
}

bool tvorxSceneCfg::findRef(int32_t id, tvorxGeomRef*& ref) const {
    for (tvorxGeomRef* r : geomRefs)
        if (r->id() == id) {
            ref = r;
            return true;
        }
    ref = nullptr;
    return false;
}

TObject* tvorxSceneCfg::getDrawerNode(int32_t id) const {
    tvorxGeomRef* ref = nullptr;
    return findRef(id, ref) ? ref->node : nullptr;
}

std::unique_ptr<tvorxGeomRef> tvorxSceneCfg::releaseRef(tvorxGeomRef* ref) {
    auto it = std::find_if(ownedRefs_.begin(), ownedRefs_.end(), [&](const auto& owned) { return owned.get() == ref; });
    if (it == ownedRefs_.end()) return nullptr;
    std::unique_ptr<tvorxGeomRef> taken = std::move(*it);
    ownedRefs_.erase(it);
    return taken;
}

void tvorxSceneCfg::setBBoxColors(uint8_t group, const float* c0, const float* c1, const float* c2) {
    if (group > 2) return;
    const float* given[3] = {c0, c1, c2};
    for (int axis = 0; axis < 3; ++axis)
        if (given[axis]) std::memcpy(colors[group][axis], given[axis], sizeof colors[group][axis]);
}

}  // namespace vorx
