// Curve and surface records as the main program hands them over, with arbitrary counts, indices,
// polyline lengths, coordinates (not numbers, huge) and data boxes (empty, without extent): the
// nodes build their geometry, the model box builds its shapes and follows a view, and the labels
// are laid out. Nothing may crash, and the work stays in proportion to the input.
//
// The model box costs the same whatever the records hold, far more than the records themselves:
// it is built for one input in eight (the last byte a multiple of 8), so that the fuzzer runs fast
// enough to grow its inputs into long record lists.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "vorx/api/vorxMathNodes.h"
#include "vorx/api/vorxModelBox.h"
#include "vorx/api/vorxPlaneLineSet.h"
#include "vorx/geometry/x3dGeometryNodes.h"
#include "vorx/x3d/x3dNodesCore.h"
#include "vorx/x3d/x3dNodesRendering.h"

using namespace vorx;

namespace {

// Reads values off the input; past its end everything reads as 0.
class PlotInput {
public:
    PlotInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    template <class T>
    T take() {
        T value{};
        const size_t n = std::min(sizeof value, size_ - std::min(pos_, size_));
        if (n) std::memcpy(&value, data_ + pos_, n);
        pos_ += sizeof value;
        return value;
    }
    bool more() const { return pos_ < size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Small values most of the time, any bit pattern sometimes.
double plotCoordinate(PlotInput& in) {
    const uint8_t kind = in.take<uint8_t>();
    if (kind < 200) return double(int8_t(in.take<uint8_t>())) / 8;
    return in.take<double>();
}

class NullCanvas : public TlabelCanvas {
public:
    void SetPen(int32_t, uint32_t) override {}
    void ReleasePen() override {}
    void Line(int32_t, int32_t, int32_t, int32_t) override {}
    void TextOut(int32_t, int32_t, const std::string&) override {}
    int32_t TextWidth(const std::string& text) override { return int32_t(text.size()) * 7; }
    int32_t TextHeight(const std::string&) override { return 13; }
};

void plotProxy(TAbstractGeometryNode* node) {
    TTraverseState state;
    TTraverseState* s = &state;
    std::unique_ptr<TAbstractGeometryNode> proxy(node->createProxy(s, false));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool installed = (installGeometryNodes(), true);
    (void)installed;
    PlotInput in(data, size);

    TCurveRec curve{};
    TSurfRec surf{};
    for (int i = 0; i < 6; ++i) curve.bbox[i] = plotCoordinate(in);
    for (int i = 0; i < 6; ++i) surf.bbox[i] = plotCoordinate(in);
    curve.lineWidth = float(in.take<uint8_t>()) / 64;
    const int32_t points = in.take<uint8_t>();
    auto curvePoints = std::make_unique<TVector3DoubleList>();
    auto surfPoints = std::make_unique<TVector3DoubleList>();
    for (int32_t i = 0; i < points; ++i) {
        const TVector3Double p{plotCoordinate(in), plotCoordinate(in), plotCoordinate(in)};
        curvePoints->add(p);
        surfPoints->add(p);
    }
    auto counts = std::make_unique<TLongIntList>();
    const int32_t lengths = in.take<uint8_t>() % 16;
    for (int32_t i = 0; i < lengths; ++i) counts->add(int32_t(int8_t(in.take<uint8_t>())));
    auto indices = std::make_unique<TLongIntList>();
    auto uv = std::make_unique<tuvList>();
    auto normals = std::make_unique<TVector3SingleList>();
    while (in.more()) {
        indices->add(int32_t(int8_t(in.take<uint8_t>())));
        if (indices->count() % 5 == 0) {
            uv->add({float(plotCoordinate(in)), 0});
            normals->add({0, 0, float(plotCoordinate(in))});
        }
    }

    auto* root = new TGroupNode("", "");
    TShapeNode* curveShape =
        createMathShape(std::make_unique<tdim3CurveRef>(curve, std::move(counts), std::move(curvePoints)), true);
    TShapeNode* surfShape = createMathShape(std::make_unique<tuvSurfRef>(surf, std::move(indices), std::move(surfPoints),
                                                                         std::move(uv), std::move(normals)),
                                            false);
    root->addChild(curveShape);
    root->addChild(surfShape);
    for (TShapeNode* shape : {curveShape, surfShape})
        for (int round = 0; round < 2; ++round)
            plotProxy(static_cast<TAbstractGeometryNode*>(shape->fdGeometry->value()));
    if (size == 0 || data[size - 1] % 8 != 0) {
        delete root;
        return 0;
    }

    auto* box = tbboxNode::create("refBox0");
    TBox3DDouble dataBox;
    for (int i = 0; i < 3; ++i) dataBox[0][i] = surf.bbox[i], dataBox[1][i] = surf.bbox[3 + i];
    box->setBox(dataBox, defaultBoxColors);
    root->addChild(box);
    for (TShapeNode* grid : box->bbox.gridShapes)
        if (grid) plotProxy(static_cast<TAbstractGeometryNode*>(grid->fdGeometry->value()));

    TViewParams view;
    view.modelview = lookAtMatrix({3, 2, 4}, {0, 0, 0}, {0, 1, 0});
    view.projection = perspectiveProjection(0.8f, 4.0f / 3, 0.1f, 100);
    view.width = 80;
    view.height = 60;
    box->UpdateView(view);
    TvorxPicture picture{};
    NullCanvas canvas;
    TExportJob job;
    job.kind = 1;
    job.dc = &picture;
    job.canvas = &canvas;
    box->RunJob(job);
    drawAxisLabels(box->bbox.exportBox, canvas, 800, 600);

    delete root;
    return 0;
}
