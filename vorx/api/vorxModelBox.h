// The model box of a plot: the box around the plotted data with its edge lines, axis markers and
// face grids. It follows the view to tell which faces are turned away (those carry the grids),
// which edges are hidden and which edge of each axis carries the ticks and labels; the result is
// the export box, from which the labels are drawn onto a picture.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "vorx/api/view/qorViewRecords.h"
#include "vorx/api/vorxSceneCfg.h"
#include "vorx/base/qorBoxes3DDouble.h"
#include "vorx/base/qorVectors.h"
#include "vorx/base/vorxApi.h"
#include "vorx/scene/qorFrustum.h"
#include "vorx/x3d/x3dNodesGrouping.h"

namespace vorx {

class TShapeNode;
class TAbstractX3DScene;

// The mapping of data coordinates into the model box: the data box's longest side spans -1 to 1
// and the box is centred at the origin. A box without extent maps with a unit extent, so that a
// single data point still lands at the origin instead of giving coordinates that are not numbers.
class TBoxTransform {
public:
    explicit TBoxTransform(const TBox3DDouble& dataBox);
    TVector3Single toModel(const TVector3Double& p) const;
    TVector3Double toData(const TVector3Single& q) const;
    // The model box of the data box.
    TVector3Single modelMin() const { return toModel(box[0]); }
    TVector3Single modelMax() const { return toModel(box[1]); }

    TBox3DDouble box;
    TVector3Double centre{};
    double size = 1;  // the largest extent (1 for a box without extent)
};

// What the labels are drawn with: pens of a width and a colour (0x00BBGGRR), lines and text, on a
// picture the canvas is attached to.
class TlabelCanvas {
public:
    virtual ~TlabelCanvas() = default;
    virtual void SetPen(int32_t width, uint32_t colour) = 0;
    virtual void ReleasePen() = 0;
    virtual void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) = 0;
    virtual void TextOut(int32_t x, int32_t y, const std::string& text) = 0;
    virtual int32_t TextWidth(const std::string& text) = 0;
    virtual int32_t TextHeight(const std::string& text) = 0;
};

// What a paint asks of the model boxes: 0 nothing, 1 draw the labels onto the picture, 2 give
// back the export box.
struct TExportJob {
    int32_t kind = 0;
    TvorxPicture* dc = nullptr;
    TlabelCanvas* canvas = nullptr;  // attached to dc by whoever runs the job
    int32_t width = 0;
    int32_t height = 0;
    TExportBox exportBox{};
};

class TBBox {
public:
    TBBox();

    // The data box and the model corners it maps to.
    void setBox(const TBox3DDouble& box);
    // Makes the edge lines, axis markers and grid strips under parent.
    void Build(TAbstractGroupingNode* parent);
    void UpdateView(const TViewParams& params);
    void RunJob(TExportJob& job);

    std::array<TShapeNode*, 18> gridShapes{};  // face x 3 + axis
    TExportBox exportBox{};
    TVector3Single modelMin{}, modelMax{};
    struct CornerView {
        TVector4Single clip{};
        TVector3Single normalised{};
        TVector4Single eye{};
        TVector2Single picture{};
        bool inFront = false;
    };
    std::array<CornerView, 8> corners{};
    TVector4Single pictureRect{};  // minimum x, y, maximum x, y
    std::array<bool, 6> faceTurnedAway{};
    TBox3DDouble dataBox{};
    TBoxColors colors;

private:
    void drawCornerOverlay(TlabelCanvas& canvas);
    void computeEdge(int axis, int k, const TMatrix4Single& inverse, int32_t width, int32_t height,
                     const TVector2Single& centre, bool centreKnown);
    void chooseLabelledEdge(int axis);
};

// The Group that carries a model box in the scene graph, named "refBox0".
class tbboxNode : public TGroupNode {
    X3D_NODE_CLASS_AND_CONSTRUCTOR(tbboxNode)
    static tbboxNode* create(const std::string& name);

    // The box, its colours, and the shapes built under the node.
    void setBox(const TBox3DDouble& box, const TBoxColors& colors);
    void UpdateView(const TViewParams& params) { bbox.UpdateView(params); }
    void RunJob(TExportJob& job) { bbox.RunJob(job); }

    TBBox bbox;
};

// The model box "refBox<index>" under the root of the scene the node belongs to; nullptr when the
// node is in no scene or the box is not there.
tbboxNode* findModelBox(const TX3DNode* node, int32_t index);

// The labels of an export box on a picture: the labelled edges with ticks and the data values
// of their ends. A width below 1 uses the stored pixel positions, otherwise the stored shares of
// width x height.
void drawAxisLabels(const TExportBox& exportBox, TlabelCanvas& canvas, int32_t width, int32_t height);
// The label of an edge end: "x0[1234.6]".
std::string axisEndLabel(int axis, int end, double value);
// A number in fixed notation: at most precision significant digits, digits after the point;
// exponent notation when the whole part has more than precision digits.
std::string fixedNumberText(double value, int precision, int digits);

}  // namespace vorx
