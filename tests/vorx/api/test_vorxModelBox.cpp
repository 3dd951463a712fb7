// The model box: its shapes, how it follows the view (turned-away faces, edge classes, the
// labelled edges) and the labels drawn from its export box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "vorx/api/vorxModelBox.h"
#include "vorx/api/vorxPlaneLineSet.h"
#include "vorx/x3d/x3dNodesCore.h"
#include "vorx/x3d/x3dNodesRendering.h"

using namespace vorx;

namespace {

// What was drawn, one text a call: "pen 3 255", "line 1 2 3 4", "text 5 6 x0[1.0]".
class RecordingCanvas : public TlabelCanvas {
public:
    std::vector<std::string> calls;
    void SetPen(int32_t width, uint32_t colour) override {
        calls.push_back("pen " + std::to_string(width) + " " + std::to_string(colour));
    }
    void ReleasePen() override { calls.push_back("release"); }
    void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) override {
        calls.push_back("line " + std::to_string(x0) + " " + std::to_string(y0) + " " + std::to_string(x1) + " " +
                        std::to_string(y1));
    }
    void TextOut(int32_t x, int32_t y, const std::string& text) override {
        calls.push_back("text " + std::to_string(x) + " " + std::to_string(y) + " " + text);
    }
    int32_t TextWidth(const std::string& text) override { return int32_t(text.size()) * 6; }
    int32_t TextHeight(const std::string&) override { return 12; }

    std::vector<std::string> starting(const std::string& prefix) const {
        std::vector<std::string> r;
        for (const std::string& c : calls)
            if (c.rfind(prefix, 0) == 0) r.push_back(c);
        return r;
    }
};

class ModelBox : public ::testing::Test {
protected:
    // Data box (-1, -1, -1)-(1, 1, 1), so model and data coordinates agree, unless given.
    void build(const TBoxColors& colors, double scale = 1) {
        node.reset(tbboxNode::create("refBox0"));
        TBox3DDouble box;
        box[0] = {-scale, -scale, -scale};
        box[1] = {scale, scale, scale};
        node->setBox(box, colors);
    }
    void build() { build(defaultBoxColors); }

    TViewParams perspectiveView(const TVector3Single& eye, int32_t width = 800, int32_t height = 600,
                                const TVector3Single& up = {0, 1, 0}) {
        TViewParams p;
        p.modelview = lookAtMatrix(eye, {0, 0, 0}, up);
        p.projection = perspectiveProjection(std::numbers::pi_v<float> / 4, float(width) / float(height), 0.1f, 100);
        p.perspective = true;
        p.width = width;
        p.height = height;
        return p;
    }
    const TBoxEdgeRec& edge(int axis, int k) const { return node->bbox.exportBox.edges[axis][k]; }
    std::vector<int> labelled(int axis) const {
        std::vector<int> r;
        for (int k = 0; k < 4; ++k)
            if (edge(axis, k).labelled) r.push_back(k);
        return r;
    }

    std::unique_ptr<tbboxNode> node;
};

TEST_F(ModelBox, BuildsLinesMarkersAndGridsForEachValidColour) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        int group, axis;
        int children;
    } cases[] = {
        {-1, 0, 3 + 12 + 12},  // every colour valid: markers, edge lines, two grids on each face
        {2, 1, 3 + 12 + 8},    // no grid lines across y
        {0, 0, 3 + 8 + 12},    // no x edge lines
        {1, 2, 2 + 12 + 12},   // no z marker
    };
    for (const Case& c : cases) {
        TBoxColors colors;
        std::memcpy(colors, defaultBoxColors, sizeof colors);
        if (c.group >= 0) colors[c.group][c.axis][1] = nan;
        build(colors);
        EXPECT_EQ(node->fdChildren->count(), c.children) << c.group;
        for (int f = 0; f < 6; ++f)
            for (int a = 0; a < 3; ++a) {
                TShapeNode* grid = node->bbox.gridShapes[size_t(f * 3 + a)];
                const bool expected = f % 3 != a && !(c.group == 2 && c.axis == a);
                ASSERT_EQ(grid != nullptr, expected) << f << " " << a;
                if (!grid) continue;
                auto* lines = dynamic_cast<TplaneLineSetNode*>(grid->fdGeometry->value());
                ASSERT_TRUE(lines);
                EXPECT_EQ(lines->planeAxis, f % 3);
                EXPECT_EQ(lines->planeValue, f < 3 ? -1.0f : 1.0f);
                EXPECT_EQ(lines->fdVertexCount->count(), 9);
            }
        for (int k = 0; k < 4; ++k) EXPECT_EQ(edge(0, k).lineShape != nullptr, !(c.group == 0)) << k;
    }
    // A box set again replaces what was built.
    node->setBox(node->bbox.dataBox, defaultBoxColors);
    EXPECT_EQ(node->fdChildren->count(), 3 + 12 + 12);
}

TEST_F(ModelBox, AViewOntoOneFaceGridsTheOtherFive) {
    build();
    node->UpdateView(perspectiveView({0, 0, 6}));
    for (int f = 0; f < 6; ++f) EXPECT_EQ(node->bbox.faceTurnedAway[size_t(f)], f != 5) << f;
    for (int f = 0; f < 6; ++f)
        for (int a = 0; a < 3; ++a)
            if (TShapeNode* grid = node->bbox.gridShapes[size_t(f * 3 + a)]) {
                EXPECT_EQ(grid->render(), f != 5);
            }
    // The front face's edges (z at its maximum) outline the box; all others lie behind.
    for (int a = 0; a < 3; ++a)
        for (int k = 0; k < 4; ++k) {
            const bool front = a != 2 && edge(a, k).corner0[2] == 1;
            EXPECT_EQ(edge(a, k).edgeClass, front ? 2 : 0) << a << " " << k;
            EXPECT_FALSE(edge(a, k).hidden);
        }
    // x on the lower front edge, y on the left front edge.
    EXPECT_EQ(labelled(0), std::vector<int>{1});
    EXPECT_EQ(edge(0, 1).corner0[1], 0);
    EXPECT_EQ(labelled(1), std::vector<int>{1});
    EXPECT_EQ(edge(1, 1).corner0[0], 0);
    EXPECT_EQ(labelled(2).size(), 1u);
    // The labels go outside the box: below the lower edge, left of the left edge.
    const TBoxEdgeRec& x = edge(0, 1);
    EXPECT_NEAR(x.picture0[1], x.picture1[1], 1e-3);
    EXPECT_LT(x.picture0[0], x.picture1[0]);
    EXPECT_GT(x.picture0[1], 300);
    EXPECT_EQ(x.flip, 0);  // the turned normal (-dy, dx) already points down
    EXPECT_NEAR(x.labelData0[0], -1, 1e-5);
    EXPECT_NEAR(x.labelData1[0], 1, 1e-5);
    EXPECT_EQ(x.faces[0], 1);  // minimum y
    EXPECT_EQ(x.faces[1], 5);  // maximum z
}

TEST_F(ModelBox, TheEdgesAtTheNearestCornerAreNotDrawn) {
    build();
    node->UpdateView(perspectiveView({5, 4, 6}));
    for (int f = 0; f < 6; ++f) EXPECT_EQ(node->bbox.faceTurnedAway[size_t(f)], f < 3) << f;
    for (int a = 0; a < 3; ++a)
        for (int k = 0; k < 4; ++k) {
            const bool nearest = k == 3;  // both other axes at their maximum
            EXPECT_EQ(edge(a, k).edgeClass == 1, nearest) << a << " " << k;
            auto* line = static_cast<TShapeNode*>(edge(a, k).lineShape);
            ASSERT_TRUE(line);
            EXPECT_EQ(line->render(), !nearest);
        }
}

TEST_F(ModelBox, AnAxisOutsideTheViewHasNoLabelledEdge) {
    build();
    TViewParams p;
    p.modelview = lookAtMatrix({0, 0, 6}, {0, 0, 0}, {0, 1, 0});
    p.projection = orthographicProjection(floatRectangle(-0.5f, -0.5f, 1, 1), 0.1f, 100);
    p.perspective = false;
    p.width = p.height = 400;
    node->UpdateView(p);
    for (int a = 0; a < 3; ++a) {
        EXPECT_TRUE(labelled(a).empty()) << a;
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(edge(a, k).hidden);
    }
    RecordingCanvas canvas;
    drawAxisLabels(node->bbox.exportBox, canvas, -1, -1);
    EXPECT_TRUE(canvas.starting("line").empty());
    EXPECT_TRUE(canvas.starting("text").empty());
}

// A front face that fills the view but for a rounding error: its four edges lie on the border,
// stay visible (clipped to it) and carry the labels of x and y.
TEST_F(ModelBox, EdgesOnTheViewBorderStayVisible) {
    build();
    for (const auto& [width, height] : {std::pair{400, 200}, {300, 300}}) {
        TViewParams p;
        p.modelview = lookAtMatrix({0, 0, 6}, {0, 0, 0}, {0, 1, 0});
        const float e = 2e-7f;
        p.projection = orthographicProjection(floatRectangle(-1 + e, -1 + e, 2 - 2 * e, 2 - 2 * e), 0.1f, 100);
        p.perspective = false;
        p.width = width;
        p.height = height;
        node->UpdateView(p);
        for (int a : {0, 1})
            for (int k : {1, 3}) {  // the edges of the face at the maximum z
                const TBoxEdgeRec& r = edge(a, k);
                EXPECT_FALSE(r.hidden) << width << " " << a << " " << k;
                EXPECT_EQ(r.edgeClass, 2) << a << " " << k;
                for (const float* end : {r.picture0, r.picture1}) {
                    EXPECT_NEAR(end[0], std::clamp(end[0], 0.0f, float(width)), 0.01f);
                    EXPECT_NEAR(end[1], std::clamp(end[1], 0.0f, float(height)), 0.01f);
                }
            }
        EXPECT_EQ(labelled(0).size(), 1u) << width;
        EXPECT_EQ(labelled(1).size(), 1u) << width;
    }
}

// An edge that the view does not cut ends at its corners: its label range is the data box's,
// exactly, and not the corners taken back through the projection (-0.999805 for -1), which put
// the ticks at the ends out of the range.
TEST_F(ModelBox, TheEndsOfAnEdgeInViewAreTheDataCorners) {
    node.reset(tbboxNode::create("refBox0"));
    TBox3DDouble box;
    box[0] = {-1, 0.1, 2};
    box[1] = {1, 7.3, 2.25};
    node->setBox(box, defaultBoxColors);
    node->UpdateView(perspectiveView({9, 14, 12}, 600, 300));
    int inView = 0;
    for (int a = 0; a < 3; ++a)
        for (int k = 0; k < 4; ++k) {
            const TBoxEdgeRec& e = edge(a, k);
            if (e.hidden) continue;
            ++inView;
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(e.labelData0[i], box[e.corner0[i]][i]) << a << " " << k << " " << i;
                EXPECT_EQ(e.labelData1[i], box[e.corner1[i]][i]) << a << " " << k << " " << i;
            }
        }
    EXPECT_EQ(inView, 12);
}

TEST_F(ModelBox, LabelsScaleFromTheStoredShares) {
    build(defaultBoxColors, 1234.56);
    node->UpdateView(perspectiveView({0, 0, 6}, 400, 300));
    const TBoxEdgeRec& x = edge(0, 1);
    for (int32_t scale : {-1, 2}) {
        RecordingCanvas canvas;
        drawAxisLabels(node->bbox.exportBox, canvas, scale < 0 ? -1 : 800, scale < 0 ? -1 : 600);
        const float f = scale < 0 ? 1.0f : 2.0f;
        const std::vector<std::string> lines = canvas.starting("line");
        ASSERT_FALSE(lines.empty());
        // The x edge comes first, with the pen of 3 in red.
        EXPECT_EQ(canvas.calls[0], "pen 3 255");
        EXPECT_EQ(lines[0], "line " + std::to_string(std::lround(x.picture0[0] * f)) + " " +
                                std::to_string(std::lround(x.picture0[1] * f)) + " " +
                                std::to_string(std::lround(x.picture1[0] * f)) + " " +
                                std::to_string(std::lround(x.picture1[1] * f)));
        const std::vector<std::string> texts = canvas.starting("text");
        ASSERT_GE(texts.size(), 3u);
        EXPECT_NE(texts[0].find(" x0[-1234.6]"), std::string::npos) << texts[0];
        EXPECT_NE(texts[1].find(" x1[1234.6]"), std::string::npos) << texts[1];
        EXPECT_EQ(texts[2].substr(texts[2].size() - 2), " x");
        // A tick of 10 pixels points down from the lower edge; its text hangs below it.
        EXPECT_EQ(lines[1], "line " + std::to_string(std::lround(x.picture0[0] * f)) + " " +
                                std::to_string(std::lround(x.picture0[1] * f)) + " " +
                                std::to_string(std::lround(x.picture0[0] * f)) + " " +
                                std::to_string(std::lround(x.picture0[1] * f + 10)));
        EXPECT_EQ(canvas.calls.back(), "release");
    }
}

TEST_F(ModelBox, OfTwoEqualEdgesTheLowerIsLabelled) {
    build();
    // The front face's two x edges have the same length; the one lower on the picture carries
    // the labels, whichever of them that is.
    node->UpdateView(perspectiveView({0, 0.3f, 6}));
    EXPECT_EQ(labelled(0), std::vector<int>{1});
    node->UpdateView(perspectiveView({0, 0.3f, 6}, 800, 600, {0, -1, 0}));
    EXPECT_EQ(labelled(0), std::vector<int>{3});
    EXPECT_GT(edge(0, 3).picture0[1], edge(0, 1).picture0[1]);
}

TEST_F(ModelBox, JobsGiveTheExportBoxOrDrawLabelsAndCorners) {
    build();
    node->UpdateView(perspectiveView({0, 0, 6}));
    TExportJob give;
    give.kind = 2;
    node->RunJob(give);
    EXPECT_EQ(std::memcmp(&give.exportBox, &node->bbox.exportBox, sizeof give.exportBox), 0);

    TvorxPicture picture{};
    RecordingCanvas canvas;
    TExportJob draw;
    draw.kind = 1;
    draw.dc = &picture;
    draw.canvas = &canvas;
    node->RunJob(draw);
    // 3 labelled edges with 3 texts each, then the 8 corners.
    const std::vector<std::string> texts = canvas.starting("text");
    ASSERT_EQ(texts.size(), 9u + 8u);
    for (size_t i = 9; i < texts.size(); ++i) EXPECT_NE(texts[i].find("f: "), std::string::npos) << texts[i];
    EXPECT_NE(texts[10].find(" , -5.000"), std::string::npos) << texts[10];  // eye z of a front corner
    EXPECT_EQ(canvas.starting("line").size(), 3u * 4u + 12u);
}

TEST(ModelBoxLabels, WriteNumbersWithSevenDigitsAndOneDecimal) {
    EXPECT_EQ(axisEndLabel(0, 0, 1234.56), "x0[1234.6]");
    EXPECT_EQ(axisEndLabel(2, 1, -0.26), "z1[-0.3]");
    struct Case {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {1234.56, 1, "1234.6"}, {0.5, 3, "0.500"}, {1234567.8, 1, "1234568.0"}, {-12.3456, 3, "-12.346"}, {0, 1, "0.0"},
    };
    for (const Case& c : cases) EXPECT_EQ(fixedNumberText(c.value, 7, c.digits), c.text);
}

}  // namespace
