// The panel on the canvas, in SVG and in HTML. The same rectangles serve all three: the outer
// rectangle O (the header band, or the whole panel when the header does not span the inner
// frame), the inner frame F, the outer pen rectangle, the inner pen rectangle P and the fill
// rectangles, all in the panel's coordinates.
#include "trevix/tables/vxOsPanel.h"

#include "trevix/core/vxAxis.h"

#include <algorithm>
#include <cmath>

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxWriterServices.h"
#include "trevix/core/vxAxis.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/vxStream.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxCurvePath.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxObjParts.h"

namespace trevix {

namespace {

TcoRect grownPanelRect(const TcoRect& r, double d) { return TcoRect{r.left - d, r.top + d, r.right + d, r.bottom - d, true}; }

// A closed path around the rectangle with elliptic corners (rx, ry), square when both are 0.
void roundedPanelPath(TcurvePath& path, const TcoRect& r, double rx, double ry) {
    if (rx <= 0 && ry <= 0) {
        path.addRect(r, false);
        path.setClosed(true);
        return;
    }
    path.addCorner(4, TcoP{r.left, r.top}, rx, ry, false);
    path.addCorner(5, TcoP{r.right, r.top}, rx, ry, false);
    path.addCorner(7, TcoP{r.right, r.bottom}, rx, ry, false);
    path.addCorner(6, TcoP{r.left, r.bottom}, rx, ry, false);
    path.closeFigure();
    path.setClosed(true);
}

// The open outline from the top-left point down, along the bottom corners, up to the top-right
// point: the inner frame where the separator or the tab closes its top.
void openPanelPath(TcurvePath& path, const TcoRect& r, double fromX, double rightTop, double rx, double ry) {
    path.moveTo(TcoP{fromX, r.top});
    if (fromX > r.left) path.lineTo(TcoP{r.left, r.top});
    path.addBottomCorners(r, 1, rx, ry);
    path.lineTo(TcoP{r.right, rightTop});
    path.setClosed(false);
}

}  // namespace

// ---- Painting rectangles ----------------------------------------------------------------------------

struct TpanelPaint {
    uint8_t mode = 0;
    bool header = false;
    double wOut = 0, wIn = 0, s = 0;
    double rOut = 0, r1 = 0, r2 = 0;
    TcoRect O, F, outerFill, outerPen, P, innerFill;
    bool separator = false;
};

namespace {

TpanelPaint panelPaint(TosPanel& p) {
    TpanelPaint g;
    g.mode = p.effectiveTitleMode();
    g.header = g.mode != TosPanel::titleNone;
    g.wOut = p.outerPenWidth();
    g.wIn = p.innerPenWidth();
    g.separator = p.showsSeparator();
    g.s = p.separatorWidth();
    g.rOut = p.outerRadius();
    p.innerRadii(g.r1, g.r2);
    const TcoRect in = p.innerRect();
    g.F = grownPanelRect(in, g.wIn);
    if (g.separator) g.F.top = in.top + g.s;
    if (g.header) {
        g.O = p.boundsRect();
        // The header band ends on the inner frame; the tab stands on it at the right.
        if (g.mode == TosPanel::titleTab) g.O.left = p.tabLeft();
        if ((g.O.left <= g.F.left && g.O.right >= g.F.right) || g.mode == TosPanel::titleTab) g.O.bottom = g.F.top;
    } else {
        g.O = TcoRect{p.left, p.top, p.left, p.top, true};
    }
    // The inner corners: square at the top right under a header band, small beside an axis,
    // and never more than half the frame.
    if (p.cs) {
        g.r1 = std::min(g.r1, 200.0);
        g.r2 = std::min(g.r2, 200.0);
    }
    g.r1 = std::min(g.r1, 0.499 * (g.F.right - g.F.left));
    g.r2 = std::min(g.r2, 0.499 * (g.F.top - g.F.bottom));
    g.outerFill = g.O;
    g.outerPen = grownPanelRect(g.O, -g.wOut / 2);
    if (g.header) g.outerPen.bottom -= g.wOut / 2 + std::min(g.s / 2, TvxSysBase::stdLen);
    g.P = grownPanelRect(in, g.wIn / 2);
    if (g.separator) g.P.top = in.top + g.s / 2;
    g.innerFill = g.P;
    return g;
}

}  // namespace

TcoRect TosPanel::captionBox() {
    if (!quantity) return TcoRect{};
    TcoRect b = quantity->boundsRect();
    const double wOut = outerPenWidth();
    const double first = markerBox() ? markerBox()->left : quantity->left;
    b.left = std::clamp(first - TvxSysBase::unitsPerMm, std::min(left + 1.1 * wOut, quantity->left), quantity->left);
    b.right = std::clamp(quantity->right() + TvxSysBase::unitsPerMm, quantity->right(),
                         std::max(quantity->right(), right() - 1.1 * wOut));
    b.valid = true;
    return b;
}

// ---- Canvas -----------------------------------------------------------------------------------------

void TosPanel::drawInnerFrame(TvxCanvas& canvas) {
    const TpanelPaint g = panelPaint(*this);
    if (innerFace->fill->isVisible()) {
        canvas.setFillAndPenForRect(*innerFace->fill, *TpenStyle::createNone(), g.innerFill, false);
        if (g.r1 > 0 || g.r2 > 0)
            canvas.fillRoundRectXY(g.innerFill, g.r1, g.r2);
        else
            canvas.fillRect(g.innerFill);
    }
    // The vertical axis on its strip; a strip wider than the inner rectangle shows only its
    // background.
    TcsAxis* a = axis(axisVertical);
    TcoP p1, p2;
    if (!a || !axisEnds(p1, p2)) return;
    if (axisStripFits()) {
        a->draw(canvas, p1, p2);
    } else if ((a->flags & TcsAxis::flagBand) && a->bandFace->fill->isVisible()) {
        canvas.setFillAndPenForRect(*a->bandFace->fill, *TpenStyle::createNone(), axisStrip(), false);
        canvas.fillRect(axisStrip());
    }
}

void TosPanel::drawQ(TvxCanvas& canvas) {
    if (!qVisible()) return;
    if (captionFace->isVisible()) {
        const TcoRect b = captionBox();
        canvas.setFaceForRect(*captionFace, b, false);
        canvas.drawRoundRectXY(b, 180, 180);
    }
    TosTree::drawQ(canvas);
}

void TosPanel::drawBody(TvxCanvas& canvas) {
    const TpanelPaint g = panelPaint(*this);
    if (g.header && outerFace->fill->isVisible()) {
        canvas.setFillAndPenForRect(*outerFace->fill, *TpenStyle::createNone(), g.outerFill, false);
        canvas.fillRoundRect(g.outerFill, g.rOut + g.wOut / 2);
    }
    drawInnerFrame(canvas);
    drawQ(canvas);
    if (TboxPart* m = markerBox()) m->drawPart(canvas);
    if (TboxPart* s = symbolBox()) s->drawPart(canvas);
    if (TboxPart* t = tickBox()) t->drawPart(canvas);
    if (g.header && outerFace->pen->isVisible()) {
        canvas.setPenForRect(*outerFace->pen, g.outerPen);
        canvas.strokeRoundRect(g.outerPen, g.rOut);
    }
    if (innerFace->pen->isVisible()) {
        TcurvePath path;
        innerOutline(path);
        canvas.setPenForRect(*innerFace->pen, g.P);
        // Only the pen: a fill here would cover the axis on the inner fill.
        canvas.strokeCurvePath(path, false);
    }
    if (g.separator && separatorPen->isVisible()) {
        const double y = innerRect().top + separatorPen->width / 2;
        canvas.setPenForSegment(*separatorPen, TcoP{g.F.left, y}, TcoP{g.F.right, y});
        canvas.line(g.F.left, y, g.F.right, y);
    }
    if (lighting) {
        canvas.applyFaceLighting(*lighting, boundsRect(), TfaceLighting::faceLuma(*innerFace));
        TcurvePath path;
        lightingOutline(path);
        canvas.drawCurvePath(path, false);
        canvas.edgeOnlyMode = false;
    }
}

void TosPanel::innerOutline(TcurvePath& path) {
    const TpanelPaint g = panelPaint(*this);
    if (g.mode == titleTab && outerFace->pen->isVisible()) {
        openPanelPath(path, g.P, tabLeft() + g.wOut, g.P.top + g.s / 2, g.r1, g.r2);
    } else if (g.separator) {
        openPanelPath(path, g.P, g.P.left, g.P.top, g.r1, g.r2);
    } else {
        roundedPanelPath(path, g.P, g.r1, g.r2);
    }
}

void TosPanel::lightingOutline(TcurvePath& path) {
    const TpanelPaint g = panelPaint(*this);
    if (!g.header || !outerFace->isVisible()) {
        roundedPanelPath(path, g.P, g.r1, g.r2);
        return;
    }
    // The outer frame's top, then down to the inner frame's bottom corners.
    const TcoRect& o = g.outerPen;
    path.moveTo(TcoP{o.left, g.P.top});
    path.addCorner(4, TcoP{o.left, o.top}, g.rOut, g.rOut, false);
    path.addCorner(5, TcoP{o.right, o.top}, g.rOut, g.rOut, false);
    path.lineTo(TcoP{g.P.right, g.P.top});
    path.addCorner(7, TcoP{g.P.right, g.P.bottom}, g.r1, g.r2, false);
    path.addCorner(6, TcoP{g.P.left, g.P.bottom}, g.r1, g.r2, false);
    path.closeFigure();
    path.setClosed(true);
}

// ---- SVG --------------------------------------------------------------------------------------------

void TosPanel::svgInnerFrame(TvxFile& f) {
    TsvgWriterServices* w = vxSys().svgWriter();
    if (!w) return;
    TsvgShapes svg(*w);
    if (innerFace->fill->isVisible()) {
        const TpanelPaint g = panelPaint(*this);
        TcurvePath path;
        roundedPanelPath(path, g.innerFill, g.r1, g.r2);
        const std::string e = svg.curvePathElementFill(path, *innerFace->fill);
        if (!e.empty()) f.writeNewLineText(e);
    }
    TcsAxis* a = axis(axisVertical);
    TcoP p1, p2;
    if (!a || !axisEnds(p1, p2)) return;
    if (axisStripFits())
        a->writeSvg(f, p1, p2);
    else if ((a->flags & TcsAxis::flagBand) && a->bandFace->isVisible())
        f.writeNewLineText(svg.rectElement(axisStrip(), *a->bandFace, 0));
}

void TosPanel::svgExport(TvxFile& f) {
    TsvgWriterServices* w = vxSys().svgWriter();
    if (!w) return;
    const TpanelPaint g = panelPaint(*this);
    TsvgShapes svg(*w);
    const bool litGroup = lighting && w->writeLightingGroup(f, *lighting, boundsRect(),
                                                             (g.header && outerFace->pen->isVisible()) ||
                                                                 innerFace->pen->isVisible());
    if (g.header && outerFace->fill->isVisible()) {
        const std::unique_ptr<TfaceStyle> fill = TfaceStyle::createFill(outerFace->fill.get());
        f.writeNewLineText(svg.rectElement(g.outerFill, *fill, g.rOut + g.wOut / 2));
    }
    svgInnerFrame(f);
    if (qVisible() && captionFace->isVisible()) {
        TcurvePath box;
        roundedPanelPath(box, captionBox(), 180, 180);
        f.writeNewLineText(svg.curvePathElement(box, *captionFace));
    }
    svgPartsGroup(f);
    if (g.header && outerFace->pen->isVisible()) {
        const std::unique_ptr<TfaceStyle> pen = TfaceStyle::createPen(outerFace->pen.get());
        f.writeNewLineText(svg.rectElement(g.outerPen, *pen, g.rOut));
    }
    if (innerFace->pen->isVisible()) {
        TcurvePath path;
        innerOutline(path);
        f.writeNewLineText(svg.curvePathElementPen(path, *innerFace->pen));
    }
    if (g.separator && separatorPen->isVisible()) {
        const double y = innerRect().top + separatorPen->width / 2;
        f.writeNewLineText(svg.lineElement(TcoP{g.F.left, y}, TcoP{g.F.right, y}, *separatorPen));
    }
    if (litGroup) f.writeNewLineText("</g>");
}

// ---- HTML -------------------------------------------------------------------------------------------

std::string TosPanel::htmlPicture() {
    recalc();
    const std::string picture = htmlAreaPicture(boundsRect());
    if (!u_nextCFoc()) return {};
    relayoutParts();
    // The panel's members are in the picture and are not written again.
    std::unique_ptr<Tobjs> shown = collectWithDependants(1);
    for (int32_t i = 0; i < shown->count(); ++i)
        if (auto* o = dynamic_cast<T2obj*>(shown->getItem(i))) o->setExported();
    setExported();
    return picture;
}

void TosPanel::htmlExport(TvxFile& f, bool inCell) {
    if (isExported()) return;
    if (inTree() || isExpanded()) {
        htmlTreeTable(f, false);
        return;
    }
    if (!inCell) f.writeChars("<p>");
    htmlLinkBegin(f, "");
    f.writeChars(htmlPicture());
    htmlLinkEnd(f);
    if (!inCell) f.writeChars("</p>");
}

void TosPanel::htmlOwnRow(TvxFile& f, const ThtmlRowFrame& frame) {
    ThtmlWriterServices* html = vxSys().htmlWriter();
    const double gapMm = frame.gap / TvxSysBase::unitsPerMm;
    std::string style;
    if (frame.kind == 1) {
        if (html && gapMm > 1.6)
            style = ThtmlWriterServices::styleAttr("padding-top: " + html->cssEm(frame.gap - 1.2 * TvxSysBase::unitsPerMm));
        f.writeChars("<tr>");
        if (frame.columns == 2) f.writeChars("<td class=civMinPosmaOf2" + style + "></td>");
        f.writeChars("<td class=civMainOf2" + style + ">");
        htmlLinkBegin(f, "");
        f.writeChars(htmlPicture());
        htmlLinkEnd(f);
        f.writeChars("</td></tr>");
        return;
    }
    if (html && gapMm > 1.6)
        f.writeChars("<div " +
                    ThtmlWriterServices::styleAttr("margin-top: " + html->cssEm(frame.gap - 1.2 * TvxSysBase::unitsPerMm))
                        .substr(1) +
                    "></div>");
    htmlLinkBegin(f, "");
    f.writeChars(htmlPicture());
    htmlLinkEnd(f);
}

// ---- the intermediate doc ----------------------------------------------------------------------

void TosPanel::writeSelfCDoc(TcDoc& cdoc, int32_t level) {
    TcDocParaStyle style = TcDocParaStyle::create();
    style.background = 0xFFFFFFFF;
    writeCaptionParagraph(cdoc, style, true);
    ++cdoc.depth;
    for (int32_t i = 0; i < memberCount(); ++i)
        if (T2obj* m = member(i)) m->writeCDoc(cdoc, level + 1);
    --cdoc.depth;
}

}  // namespace trevix
