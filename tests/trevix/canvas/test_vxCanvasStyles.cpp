#include <gtest/gtest.h>

#include <cmath>

#include "recordingCanvas.h"
#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/geometry/vxCurvePath.h"
#include "trevix/geometry/vxPointList.h"

namespace trevix {
namespace {

using Ops = std::vector<std::string>;

class CanvasStyles : public test::TrecordingCanvasTest {};

TEST_F(CanvasStyles, RoundedConnectorCorners) {
    const TcoPointArray line{{0, 0}, {100, 0}, {100, -100}, {300, -100}};
    TlineEndTrim options;
    EXPECT_EQ(canvas.roundedPolyline(line, options).size(), 4u);  // no radius, no trim: a copy

    // Rightward then down rounds the top-right of the turn, then down then right its
    // bottom-left.
    options.radius = 20;
    const TcoPointArray round = canvas.roundedPolyline(line, options);
    EXPECT_EQ(round.front().x, 0);
    EXPECT_EQ(round.back().x, 300);
    ASSERT_GT(round.size(), 6u);
    EXPECT_NEAR(round[1].x, 80, 1e-9);  // the arc leaves the first leg 20 before the corner
    EXPECT_NEAR(round[1].y, 0, 1e-9);
    size_t i = 1;
    for (; i < round.size() && round[i].y > -20 - 1e-9; ++i)
        EXPECT_NEAR(std::hypot(round[i].x - 80, round[i].y + 20), 20, 1e-9) << i;
    EXPECT_NEAR(round[i].x, 100, 1e-9);  // the second arc starts on the vertical leg
    EXPECT_NEAR(round[i].y, -80, 1e-9);
    EXPECT_NEAR(round[round.size() - 2].x, 120, 1e-9);
    EXPECT_NEAR(round[round.size() - 2].y, -100, 1e-9);

    // Chamfered corners, and the radius limited to half the shorter leg.
    options.style = 1;
    options.radius = 70;
    const TcoPointArray chamfer = canvas.roundedPolyline(line, options);
    const TcoPointArray expected{{0, 0}, {50, 0}, {100, -50}, {100, -50}, {150, -100}, {300, -100}};
    ASSERT_EQ(chamfer.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_NEAR(chamfer[k].x, expected[k].x, 1e-9) << k;
        EXPECT_NEAR(chamfer[k].y, expected[k].y, 1e-9) << k;
    }

    // A trimmed start keeps its distance from the rounded corner.
    options = TlineEndTrim{};
    options.radius = 20;
    options.atStart = 1;
    options.trimLength = 10;
    EXPECT_NEAR(canvas.roundedPolyline(line, options).front().x, 70, 1e-9);

    // A range beyond the points gives nothing.
    TPs out;
    canvas.roundedPolylineFrom(line, 0, 4, options, out);
    EXPECT_EQ(out.count(), 0);
}

TEST_F(CanvasStyles, FacesSetTheirPlacementOnlyWhenNeeded) {
    TfaceStyle face;
    canvas.setFaceForRect(face, TcoRect{0, 100, 100, 0, true}, true);
    EXPECT_EQ(canvas.ops(), (Ops{"setFill", "setPen"}));

    canvas.calls.clear();
    face.fill->kind = fkLinear;
    face.pen->setColorWidth(0xFF000000, 10);
    canvas.setFaceForRect(face, TcoRect{0, 100, 100, 0, true}, true);
    ASSERT_EQ(canvas.ops(), (Ops{"setFill", "setPen", "setFillBounds", "setPenFillBounds"}));
    EXPECT_EQ(canvas.calls[3].rect.top, 105);

    // A pen that paints its colour fills with that colour.
    canvas.calls.clear();
    TcurvePath path;
    path.setRect(TcoRect{0, 10, 10, 0, true});
    canvas.fillCurvePathWithPen(*face.pen, path, false);
    EXPECT_EQ(canvas.ops(), (Ops{"setFillColor", "fillRect"}));

    TpenStyle scaled;
    scaled.widthScaled = 1;
    canvas.penScale = 2;
    canvas.applyPenScale(scaled);
    EXPECT_EQ(scaled.widthScale, 2.0f);
    TpenStyle fixed;
    canvas.applyPenScale(fixed);
    EXPECT_EQ(fixed.widthScale, 1.0f);
}

TEST_F(CanvasStyles, FaceLighting) {
    TfaceLighting lighting;
    lighting.level = 30;
    lighting.bandWidth = 80;
    auto source = std::make_unique<TfaceLightSrc>();
    source->placement = 0;
    source->color2 = 0xFF112233;
    lighting.addSource(std::move(source));
    const TcoRect rect{100, 400, 200, 300, true};

    canvas.applyFaceLighting(lighting, rect, 100);
    ASSERT_EQ(canvas.ops(), (Ops{"setLightingLevel", "setLightingDepth", "setLightingGeometry"}));
    EXPECT_EQ(canvas.calls[0].r, 30);
    EXPECT_EQ(canvas.calls[1].r, 50);  // half the shorter side is less than the band
    EXPECT_EQ(canvas.calls[2].points[0].x, 100 - 1500);
    EXPECT_EQ(canvas.calls[2].points[0].y, 400 + 1500);
    // A dark face gets a grey first light: 255 - 155 div 3 = 204.
    ASSERT_EQ(canvas.lightColors.size(), 3u);
    EXPECT_EQ(canvas.lightColors[0], 0xFFCCCCCCu);
    EXPECT_EQ(canvas.lightColors[1], 0xFF112233u);

    canvas.calls.clear();
    canvas.applyFaceLighting(lighting, rect, 200);
    EXPECT_EQ(canvas.lightColors[0], 0xFFFFFFFFu);
    lighting.lightSource(0)->flags = 1;  // the user's colour stays
    lighting.lightSource(0)->color1 = 0xFF0000FF;
    lighting.lightSource(0)->placement = 1;
    canvas.calls.clear();
    canvas.applyFaceLighting(lighting, rect, 200);
    EXPECT_EQ(canvas.lightColors[0], 0xFF0000FFu);
    EXPECT_EQ(canvas.calls[2].points[0].x, 150);
    EXPECT_EQ(canvas.calls[2].points[0].y, 500);
}

TEST_F(CanvasStyles, LitFaceBorders) {
    TfaceStyle face;
    const TcoRect rect{100, 400, 200, 300, true};
    canvas.drawFaceRect(face, rect, 0);  // no lighting: nothing
    EXPECT_TRUE(canvas.calls.empty());

    auto lighting = std::make_unique<TfaceLighting>();
    lighting->bandWidth = 20;
    face.setLighting(std::move(lighting));
    face.pen->setColorWidth(0xFF000000, 10);
    face.pen->join = 1;
    canvas.edgeOnlyMode = true;
    canvas.drawFaceRect(face, rect, 0);
    ASSERT_FALSE(canvas.calls.empty());
    EXPECT_EQ(canvas.calls.back().op, "strokeRect");
    EXPECT_EQ(canvas.calls.back().rect.left, 100 - 5 + 10);  // grown by the pen, shrunk by the band
    EXPECT_FALSE(canvas.edgeOnlyMode);
    EXPECT_EQ(face.lighting->frameWidth, 10);

    canvas.calls.clear();
    canvas.pen = 10;
    canvas.drawFaceRect(face, rect, 30);
    bool joinRound = false;
    for (const auto& c : canvas.calls) joinRound = joinRound || (c.op == "setPenJoin" && c.r == 0);
    EXPECT_TRUE(joinRound);
    EXPECT_EQ(canvas.calls.back().op, "strokePolygon");
}

}  // namespace
}  // namespace trevix
