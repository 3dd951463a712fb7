// The model box the API tests draw around their scenes, and a curve in it.
#pragma once

#include <cstring>
#include <initializer_list>
#include <memory>

#include "vorx/api/vorxModelBox.h"
#include "vorx/api/vorxSceneCfg.h"

namespace apitest {

using namespace vorx;

// A model box over (-1, -1, -1) .. (1, 1, 1) in the default colours; the caller owns it.
inline tbboxNode* unitModelBox() {
    tbboxNode* box = tbboxNode::create("refBox0");
    TBox3DDouble dataBox;
    dataBox[0] = {-1, -1, -1};
    dataBox[1] = {1, 1, 1};
    box->setBox(dataBox, defaultBoxColors);
    return box;
}

// One polyline through the points, in the box of unitModelBox, the given width and colour (red,
// green, no blue).
inline std::unique_ptr<tdim3CurveRef> unitBoxCurve(std::initializer_list<TVector3Double> points, float lineWidth,
                                                   float red = 1, float green = 0) {
    TCurveRec rec{};
    const double bbox[6] = {-1, -1, -1, 1, 1, 1};
    std::memcpy(rec.bbox, bbox, sizeof bbox);
    rec.lineWidth = lineWidth;
    rec.color[0] = red, rec.color[1] = green;
    auto counts = std::make_unique<TLongIntList>();
    counts->add(int32_t(points.size()));
    auto list = std::make_unique<TVector3DoubleList>();
    for (const TVector3Double& p : points) list->add(p);
    return std::make_unique<tdim3CurveRef>(rec, std::move(counts), std::move(list));
}

}  // namespace apitest
