// The connector as SVG: its line (in two halves around a text gap; a curve in two cubic pieces),
// its arrow heads as shapes, the tapered outline as a filled and stroked polygon.
#include "trevix/connectors/vxWr.h"

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxWriterServices.h"
#include "trevix/canvas/penCodes.h"
#include "trevix/connectors/vxWrMerge.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxGeomBezier.h"
#include "trevix/geometry/vxPointList.h"
#include "trevix/text/vxQLabel.h"
#include "trevix/text/vxQuantity.h"

namespace trevix {

namespace {

TcoPointArray pointsOf(const TPs& list) { return TcoPointArray(list.points.begin(), list.points.begin() + list.count()); }

// The parameter of the curve's point nearest to p: the nearest of 64 samples, then narrowed down
// around it.
double nearestCurveParam(const TbezierPiece& c, const TcoP& p) {
    const TcubicCoefficients k = bezierPowerCoefficients(c[0], c[1], c[2], c[3]);
    auto dist2 = [&](double t) {
        const TcoP q = evalCubicPoly(t, k);
        return (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
    };
    constexpr int samples = 64;
    double best = 0;
    for (int i = 1; i <= samples; ++i) {
        const double t = double(i) / samples;
        if (dist2(t) < dist2(best)) best = t;
    }
    double lo = std::max(0.0, best - 1.0 / samples), hi = std::min(1.0, best + 1.0 / samples);
    for (int i = 0; i < 40; ++i) {
        const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (dist2(m1) < dist2(m2))
            hi = m2;
        else
            lo = m1;
    }
    return (lo + hi) / 2;
}

}  // namespace

void Twr::svgExport(TvxFile& f) {
    prepareSvgPen();
    writeSvgPath(f);
    if (qVisible() || lengthLabel || hasLink() || symbolBox() || tickBox()) svgPartsGroup(f);
}

void Twr::svgPartsGroup(TvxFile& f) {
    TsvgWriterServices* w = vxSys().svgWriter();
    // The parts turn with the text box about its bottom-left corner, also while the text is hidden,
    // as they do on the canvas.
    const double angle = partsAngle();
    const bool grouped = w && quantity && angle != 0;
    if (grouped) {
        TsvgShapes shapes(*w);
        f.writeNewLineText("<g" + shapes.rotateAttr(angle, TcoP{quantity->left, quantity->bottom()}) + ">");
    }
    svgParts(f);
    if (grouped) f.writeNewLineText("</g>");
    // A label in its own place does not turn.
    if (lengthLabel && !isLengthLabelDrawnTurned()) writeLengthLabelSvg(f);
}

void Twr::svgParts(TvxFile& f) {
    TsvgWriterServices* w = vxSys().svgWriter();
    // The text stands on its face's fill, as drawQ paints it.
    if (w && qVisible() && labelFace && labelFace->fill && labelFace->fill->kind != fkNone) {
        TsvgShapes shapes(*w);
        f.writeNewLineText("<rect" + shapes.rectAttributes(quantity->boundsRect()) + " style=\"" +
                           shapes.fillCss(*labelFace->fill) + "\"/>");
    }
    T2obj::svgParts(f);
    if (lengthLabel && isLengthLabelDrawnTurned()) writeLengthLabelSvg(f);
}

void Twr::writeLengthLabelSvg(TvxFile& f) {
    TsvgWriterServices* w = vxSys().svgWriter();
    if (!w || !lengthLabel || !lengthLabel->quantity) return;
    TsvgShapes shapes(*w);
    if (lengthLabel->face) f.writeNewLineText(shapes.rectElement(lengthLabel->quantity->boundsRect(), *lengthLabel->face, 0));
    lengthLabel->quantity->writeSvg(f);
}

void Twr::writeSvgPath(TvxFile& f) {
    TsvgWriterServices* w = vxSys().svgWriter();
    if (!w || points->count() < 2) return;
    TsvgShapes shapes(*w);
    // A connector that takes part in a merge writes its trunk (when it leads) and its own route.
    if (writeSvgMerged(f)) return;
    pullEnds();
    try {
        TPs& path = displayPath();
        const TcoPointArray pts = pointsOf(path);
        if (routing == 0 && hasTaper()) {
            // The outline filled with the pen's face, then stroked with its edge.
            const auto face = TfaceStyle::createFromLinePen(*pen);
            f.writeNewLineText(shapes.polylineElement(pts, *face, true));
        } else {
            const auto face = TfaceStyle::createPen(pen.get());
            bool headsWritten = false;
            const bool gap = routing == 0 && hasTextGap();
            if (gap && routing == 0 && lineStyle == 2) {
                // The curve is cut at the gap into two cubic pieces that keep its form.
                TcoP p0, c1, c2, p3;
                curveControlPointsOf(p0, c1, c2, p3);
                const TbezierPiece curve{p0, c1, c2, p3};
                double t0 = nearestCurveParam(curve, gapStart);
                double t1 = nearestCurveParam(curve, gapEnd);
                if (t0 > t1) std::swap(t0, t1);
                TbezierPiece head, rest, unused, tail;
                splitBezierAt(p0, c1, c2, p3, t0, head, rest);
                splitBezierAt(p0, c1, c2, p3, t1, unused, tail);
                f.writeNewLineText("<g>");
                f.writeNewLineText(shapes.bezierElement(TcoPointArray(head.begin(), head.end()), *face, false));
                f.writeNewLineText(shapes.bezierElement(TcoPointArray(tail.begin(), tail.end()), *face, false));
                f.writeNewLineText("</g>");
            } else if (gap) {
                f.writeNewLineText("<g>");
                f.writeNewLineText(shapes.polylineElement(wrHeadUpTo(pts, gapStart), *face, false));
                f.writeNewLineText(shapes.polylineElement(wrTailFrom(pts, gapEnd), *face, false));
                f.writeNewLineText("</g>");
            } else if (routing == 0 && lineStyle == 2) {
                // The curve keeps its Bezier form in the file.
                TcoP p0, c1, c2, p3;
                curveControlPointsOf(p0, c1, c2, p3);
                f.writeNewLineText(shapes.bezierElement({p0, c1, c2, p3}, *face, false));
            } else {
                // A routed line keeps its rounded or cut corners as arcs and lines of the file.
                TlineEndTrim corners;
                const bool cornered = routing != 0 && lineStyle != 0;
                if (cornered) {
                    corners.radius = cornerRadiusOf();
                    corners.style = lineStyle == 3 ? 1 : 0;
                }
                shapes.writePenPath(f, cornered ? pointsOf(*points) : pts, corners, *pen, startArrow.get(),
                                    endArrow.get());
                headsWritten = true;
            }
            for (uint8_t end : {uint8_t(0), uint8_t(1)}) {
                if (headsWritten) break;
                TLineArrow* a = end == 0 ? startArrow.get() : endArrow.get();
                if (TLineArrow::hasHead(a)) f.writeNewLineText(a->writeSvg(shapes, end, false));
            }
        }
    } catch (...) {
        restoreEnds();
        throw;
    }
    restoreEnds();
}

}  // namespace trevix
