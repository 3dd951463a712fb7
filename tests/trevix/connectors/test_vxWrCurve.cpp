// The curve of line style 2 in the file and in the tapered outline: a text gap cuts it into two
// cubic pieces, and a taper's two sides follow it.
#include <gtest/gtest.h>

#include <regex>

#include "connectorsTestSupport.h"

#include "trevix/core/drawTestSupport.h"

#include "trevix/geometry/vxGeomBezier.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/core/vxPenEffects.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/text/vxQuantity.h"

namespace trevix::testing {

namespace {

using TwrCurve = TwrParts;

// The numbers of a path's d attribute, and its commands.
struct TsvgPathData {
    std::string commands;
    std::vector<double> numbers;
};

std::vector<TsvgPathData> pathsOf(const std::string& svg) {
    std::vector<TsvgPathData> out;
    const std::regex path("<path[^>]* d=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), path); it != std::sregex_iterator(); ++it) {
        TsvgPathData p;
        const std::string d = (*it)[1];
        const std::regex token("[A-Za-z]|-?[0-9.]+(?:e-?[0-9]+)?");
        for (auto t = std::sregex_iterator(d.begin(), d.end(), token); t != std::sregex_iterator(); ++t) {
            const std::string s = t->str();
            if (std::isalpha(static_cast<unsigned char>(s[0])))
                p.commands += s;
            else
                p.numbers.push_back(std::stod(s));
        }
        out.push_back(p);
    }
    return out;
}

}  // namespace

TEST_F(TwrCurve, ATextGapCutsTheCurveIntoTwoCubicPieces) {
    TsvgSystem system;
    auto w = Twr::createStraight();
    w->points->setY(1, TvxSysBase::unitsPerMm * 10);
    w->setLineStyle(2, true);
    TcoP p0, c1, c2, p3;
    w->curveControlPointsOf(p0, c1, c2, p3);
    const TcubicCoefficients k = bezierPowerCoefficients(p0, c1, c2, p3);
    w->quantity->setShown(true);
    w->labelAnchor.side = 2;
    w->gapStart = evalCubicPoly(0.4, k);
    w->gapEnd = evalCubicPoly(0.6, k);
    w->gapValid = true;
    auto f = newFile(docFormatVersion);
    w->writeSvgPath(*f);
    const std::string svg = bytesOf(static_cast<const TvxFile&>(*f));
    const std::vector<TsvgPathData> paths = pathsOf(svg);
    ASSERT_EQ(paths.size(), 2u) << svg;
    for (const TsvgPathData& p : paths) {
        EXPECT_EQ(p.commands, "MC") << svg;
        ASSERT_EQ(p.numbers.size(), 8u) << svg;
    }
    // The pieces run from the start to the gap and from the gap to the end, along the curve: the
    // head's middle is the curve's point at 0.2 (written in millimetres).
    const double mm = TvxSysBase::unitsPerMm;
    auto expectAt = [&](const std::vector<double>& n, size_t i, const TcoP& p) {
        EXPECT_NEAR(n[i], p.x / mm, 0.01) << svg;
        EXPECT_NEAR(std::fabs(n[i + 1]), std::fabs(p.y / mm), 0.01) << svg;
    };
    expectAt(paths[0].numbers, 0, p0);
    expectAt(paths[0].numbers, 6, w->gapStart);
    expectAt(paths[1].numbers, 0, w->gapEnd);
    expectAt(paths[1].numbers, 6, p3);
    TbezierPiece head{TcoP{paths[0].numbers[0], paths[0].numbers[1]}, TcoP{paths[0].numbers[2], paths[0].numbers[3]},
                      TcoP{paths[0].numbers[4], paths[0].numbers[5]}, TcoP{paths[0].numbers[6], paths[0].numbers[7]}};
    const TcoP mid = evalCubicPoly(0.5, bezierPowerCoefficients(head[0], head[1], head[2], head[3]));
    expectAt({mid.x, mid.y}, 0, evalCubicPoly(0.2, k));
}

// A tapered curve's outline is closed and runs along both sides of the curve: seven points a side,
// meeting at the pointed end, each pair of opposite points centred on the curve.
// Plus and minus on a selected straight connector step its curve through the presets, skipping
// steps that do not move the control points (here the swing angle is held to 0.9 times the
// chord's slope); minus to a flat curve makes the line plain, and plus makes a plain line a curve
// again. F6 switches a bulge between its two forms. A callout's curve has no keys.
TEST_F(TwrCurve, PlusMinusAndF6StepTheCurveThroughItsPresets) {
    auto w = Twr::createStraight();
    w->points->setY(1, TvxSysBase::unitsPerMm * 4);
    TSL s{nullptr};
    const auto send = [&](char16_t c, int16_t code, uint8_t event) {
        s.clear();
        s.char1 = static_cast<int16_t>(c);
        s.keyCode = code;
        s.keyEvent = event;
        s.setTarget(w.get());
        w->signal = &s;
        w->mode = Twr::modeSelected;
        w->u_actOnSignal(s);
    };
    const auto key = [&](char16_t c) { send(c, 0, 1); };
    const auto f6 = [&] { send(0, 117, 2); };
    const double quarter = M_PI / 2;

    key(u'-');
    EXPECT_EQ(w->lineStyle, 0);
    key(u'+');
    ASSERT_EQ(w->lineStyle, 2);
    EXPECT_FLOAT_EQ(w->curveShape.swingLength, 0.25f);
    EXPECT_FLOAT_EQ(w->curveShape.swingAngle, float(0.2 * quarter));

    struct Tstep {
        char16_t key;
        float length, angle;
        uint8_t style;
    };
    for (const Tstep& t : {Tstep{u'+', 0.3f, float(0.3 * quarter), 2}, Tstep{u'-', 0.25f, float(0.25 * quarter), 2},
                           Tstep{u'-', 0.25f, float(0.1 * quarter), 2}, Tstep{u'-', 0.25f, float(0.05 * quarter), 2},
                           Tstep{u'-', 0, 0, 0}, Tstep{u'-', 0, 0, 0},
                           Tstep{u'+', 0.25f, float(0.05 * quarter), 2}}) {
        SCOPED_TRACE(::testing::Message() << char(t.key) << " to " << t.length);
        key(t.key);
        EXPECT_FLOAT_EQ(w->curveShape.swingLength, t.length);
        EXPECT_FLOAT_EQ(w->curveShape.swingAngle, t.angle);
        EXPECT_EQ(w->lineStyle, t.style);
    }

    // A bulge: F6 to the asymmetric form moves it two presets up, and back.
    w->setCurveSide(1);
    w->initCurveShape(1);
    f6();
    EXPECT_EQ(w->curveShape.asymmetric, 1);
    EXPECT_FLOAT_EQ(w->curveShape.bulgeLength, 0.32f * 1.5f);
    EXPECT_FLOAT_EQ(w->curveShape.bulgeAngle, 0.25f);
    f6();
    EXPECT_EQ(w->curveShape.asymmetric, 0);
    EXPECT_FLOAT_EQ(w->curveShape.bulgeLength, 0.22f);
    key(u'+');
    EXPECT_FLOAT_EQ(w->curveShape.bulgeLength, 0.26f);

    auto taper = std::make_unique<TpenEffectTaper>();
    taper->setCallout(true);
    w->penEffects = std::make_unique<TpenEffects>();
    w->penEffects->add(taper.release());
    const TwrCurveShape kept = w->curveShape;
    key(u'+');
    f6();
    EXPECT_EQ(w->curveShape, kept);
}

TEST_F(TwrCurve, ATaperedCurvesOutlineFollowsTheCurve) {
    auto w = Twr::createStraight();
    w->points->setY(1, TvxSysBase::unitsPerMm * 10);
    w->addTaper();
    w->setLineStyle(2, true);
    ASSERT_TRUE(w->hasTaper());
    double ws = 0, we = 0;
    w->taperWidths(ws, we);
    ASSERT_GT(ws, 0);
    ASSERT_EQ(we, 0);
    TcoP p0, c1, c2, p3;
    w->curveControlPointsOf(p0, c1, c2, p3);
    const TcubicCoefficients k = bezierPowerCoefficients(p0, c1, c2, p3);
    const std::unique_ptr<TPs> outline = w->buildPathPoints();
    ASSERT_EQ(outline->count(), 13);
    EXPECT_EQ(outline->closedState, 2);
    // 0 is the start's right point, 1 to 7 the left side from start to tip, 8 to 12 the right side
    // back toward the start.
    auto at = [&](int32_t i) { return TcoP{outline->getX(i), outline->getY(i)}; };
    EXPECT_NEAR(distanceXY(at(0).x, at(0).y, at(1).x, at(1).y), ws, 1e-6);
    EXPECT_NEAR(at(7).x, p3.x, 1e-6);
    EXPECT_NEAR(at(7).y, p3.y, 1e-6);
    for (int32_t i = 1; i < 7; ++i) {
        SCOPED_TRACE(i);
        const TcoP l = at(i), r = at(i == 1 ? 0 : 14 - i);
        const TcoP mid = evalCubicPoly((i - 1) / 6.0, k);
        EXPECT_NEAR((l.x + r.x) / 2, mid.x, 1e-6);
        EXPECT_NEAR((l.y + r.y) / 2, mid.y, 1e-6);
    }
    // What is drawn is a smooth closed curve through the outline's points.
    const TPs& drawn = w->displayPath();
    EXPECT_GT(drawn.count(), outline->count());
    EXPECT_EQ(drawn.closedState, 2);
    for (int32_t i = 0; i < outline->count(); ++i) {
        bool found = false;
        for (int32_t j = 0; j < drawn.count() && !found; ++j)
            found = distanceXY(drawn.getX(j), drawn.getY(j), outline->getX(i), outline->getY(i)) < 1e-6;
        EXPECT_TRUE(found) << i;
    }
    // Back to the straight line style, the outline is the triangle again.
    w->setLineStyle(0, true);
    EXPECT_EQ(w->buildPathPoints()->count(), 3);
}

}  // namespace trevix::testing

namespace trevix::testing {

namespace {

using TwrTaperLoop = TwrKinds;

}  // namespace

// A short tapered loop (both ends leave on the right) has sides that cross. With a free end the
// outline falls back to the straight taper; with both ends attached it keeps following the curve.
TEST_F(TwrTaperLoop, CrossingSidesFallBackToTheStraightOutlineOnlyWithAFreeEnd) {
    TCSystem cs;
    auto* a = placed<TtestShape>(cs, 0, 1000, 1000, 600);
    auto* b = placed<TtestShape>(cs, -100, 1000, 600, 600);
    auto* w = new Twr();
    cs.addObject(w);
    const TcoP s = sideMiddle(*a, 2);
    const TcoP e = sideMiddle(*b, 2);
    w->points->add(s.x, s.y);
    w->points->add(e.x, e.y);
    w->attachStart(a, infoAt(a, s, 2));
    w->addTaper();
    w->setLineStyle(2, true);
    TcoP p0, c1, c2, p3;
    ASSERT_EQ(w->curveControlPointsOf(p0, c1, c2, p3), 2) << "a loop";
    const std::unique_ptr<TPs> fallback = w->buildPathPoints();
    ASSERT_EQ(fallback->count(), 3);
    EXPECT_EQ(fallback->closedState, 2);
    EXPECT_EQ((Tpt{fallback->getX(2), fallback->getY(2)}), (Tpt{e.x, e.y})) << "the pointed end";
    w->attachEndTo(b, infoAt(b, e, 2));
    EXPECT_EQ(w->buildPathPoints()->count(), 13);
}

}  // namespace trevix::testing
