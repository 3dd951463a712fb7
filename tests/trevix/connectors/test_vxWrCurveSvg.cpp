// A curved connector with a text gap is written as two cubic pieces that end at the gap.
#include <gtest/gtest.h>

#include <regex>

#include "connectorsTestSupport.h"

#include "trevix/core/drawTestSupport.h"

#include "trevix/geometry/vxGeomBezier.h"
#include "trevix/text/vxQuantity.h"

namespace trevix::testing {

namespace {

using TwrCurveSvg = TwrParts;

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

TEST_F(TwrCurveSvg, ATextGapCutsTheCurveIntoTwoCubicPieces) {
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

}  // namespace trevix::testing
