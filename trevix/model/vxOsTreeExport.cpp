// How a structured object and its sub-items go into the intermediate doc, the HTML page (nested
// tables and blocks) and SVG (the tree's backgrounds and boxes, then every sub-item).
#include <algorithm>
#include <cmath>
#include <limits>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxWriterServices.h"
#include "trevix/core/vxBgzEffects.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxCurvePath.h"
#include "trevix/model/vxOsTree.h"

namespace trevix {

namespace {

// The pieces of the sub-item lists and spacer rows.
constexpr const char* tableListOpen = "<table class=ivTable style=\"margin-left:";
constexpr const char* blockListOpen = "<div style=\"margin-left:";
constexpr const char* listOpenEnd = "\">";
constexpr const char* spacerOpen = "<tr style=\"height: ";
constexpr const char* spacerCell = "\"><td class=civ";
constexpr const char* spacerSpan = " colSpan=";
constexpr const char* spacerEnd = "></td></tr>";

// The object and all its descendants are passed over by the rest of the export.
void markTreeExported(T2obj& o) {
    o.setExported();
    if (auto* t = dynamic_cast<TosTree*>(&o))
        for (int32_t i = 0; i < t->subCount(); ++i)
            if (T2obj* s = t->sub(i); s && !s->isExported()) markTreeExported(*s);
}

// The object and its expanded structured descendants, depth first.
template <class F>
void forTreeLook(TosTree& t, F&& visit, int32_t depth = 0) {
    if (depth > 1000) return;  // a damaged doc may hold a cycle of parents
    visit(t);
    if (!t.isExpanded()) return;
    for (int32_t i = 0; i < t.subCount(); ++i)
        if (auto* s = dynamic_cast<TosTree*>(t.sub(i)); s && s->isExpanded()) forTreeLook(*s, visit, depth + 1);
}

// Runs a walk down the sub-items once per object on its way: a cycle ends where it closes.
template <class F>
void walkSubs(TosTree& t, F&& visit) {
    if (t.walking) return;
    t.walking = true;
    try {
        for (int32_t i = 0; i < t.subCount(); ++i)
            if (T2obj* s = t.sub(i)) visit(*s);
    } catch (...) {
        t.walking = false;
        throw;
    }
    t.walking = false;
}

// An open path of lines and cubic Beziers as the chain of points the SVG writer takes.
TcoPointArray bezierPoints(const TcurvePath& path) {
    TcoPointArray points;
    for (int32_t i = 0; i < path.count(); ++i) {
        const TcpSeg* seg = path.seg(i);
        if (const auto* p = dynamic_cast<const TcpToPoint*>(seg)) {
            if (points.empty()) {
                points.push_back(p->p);
            } else {
                const TcoP from = points.back();
                points.insert(points.end(), {from, p->p, p->p});
            }
        } else if (const auto* b = dynamic_cast<const TcpToCubicBezier*>(seg); b && !points.empty()) {
            points.insert(points.end(), {b->c1, b->c2, b->endPoint});
        }
    }
    return points;
}

}  // namespace

const TfillStyle* TosTree::resolvedFill() const {
    const TfaceStyle* face = resolvedFace ? resolvedFace.get() : ownFace.get();
    return face ? face->fill.get() : nullptr;
}

bool TosTree::fillBehind(TfillStyle& behind) {
    if (auto* parent = dynamic_cast<TosTree*>(treeParent())) {
        const TfillStyle* f = parent->resolvedFill();
        if (!f) return false;
        f->assignTo(behind);
        return true;
    }
    if (inCell()) return false;
    if (inPanel()) {
        behind.setColor(0xFFFFFFFF);
        return true;
    }
    ThtmlWriterServices* w = vxSys().htmlWriter();
    if (!w || w->hasPageFill) return false;
    behind.setColor(w->pageColor);
    return true;
}

std::string TosTree::backgroundCssAgainstBehind(const TfillStyle* fill) {
    if (!fill) return {};
    TfillStyle behind;
    if (fillBehind(behind) && fill->equals(&behind)) return {};
    std::string css;
    const_cast<TfillStyle*>(fill)->cssBackground(css);
    return css;
}

// ---- the intermediate doc ----------------------------------------------------------------------

void TosTree::writeCDoc(TcDoc& cdoc, int32_t level) {
    if (isExported()) return;
    setExported();
    writeSelfCDoc(cdoc, level);
    writeSubsCDoc(cdoc, level);
}

void TosTree::writeSelfCDoc(TcDoc&, int32_t) {}

void TosTree::writeSubsCDoc(TcDoc& cdoc, int32_t level) {
    if (isExpanded()) {
        ++cdoc.depth;
        for (int32_t i = 0; i < subCount(); ++i)
            if (T2obj* s = sub(i)) s->writeCDoc(cdoc, level + 1);
        --cdoc.depth;
    } else if (hasSubs()) {
        // The collapsed sub-items are hidden in the text as on the canvas.
        for (int32_t i = 0; i < subCount(); ++i)
            if (T2obj* s = sub(i)) markTreeExported(*s);
    }
}

void TosTree::notesToCDoc(TcDoc& cdoc, int32_t level) {
    if (walking) return;
    writeNoteToCDoc(cdoc, level);
    // The notes of hidden sub-items stay hidden with them.
    if (isExpanded()) walkSubs(*this, [&](T2obj& s) { s.notesToCDoc(cdoc, level + 1); });
}

void TosTree::notesToHtml(TvxFile& f, int32_t& counter) {
    // Once per pass: the page lists the sub-items too, and their tree has written their notes.
    if (walking || isExported()) return;
    setExported();
    noteFootnoteHtml(f, counter);
    // Sub-items left out of the page have no footnotes to lead to.
    const ThtmlWriterServices* w = vxSys().htmlWriter();
    if (isExpanded() || (w && (w->optionFlags() & 0x10000)))
        walkSubs(*this, [&](T2obj& s) { s.notesToHtml(f, counter); });
}

void TosTree::checkLinks(TObject& checker, int32_t mode) {
    walkSubs(*this, [&](T2obj& s) { s.checkLinks(checker, mode); });
}

// ---- HTML --------------------------------------------------------------------------------------

void TosTree::htmlOwnRow(TvxFile&, const ThtmlRowFrame&) {}

std::string TosTree::htmlStyleText() { return {}; }

void TosTree::htmlTreeTable(TvxFile& f, bool autoWidth) {
    if (isExported()) return;
    f.writeChars(autoWidth ? "<table class=ivTable style=\"width:auto\">" : "<table class=ivTable>");
    htmlRows(f, ThtmlRowFrame{1, 0.0, markerTextOnly() ? 2 : 1});
    f.writeChars("</table>");
    setExported();
}

void TosTree::htmlRows(TvxFile& f, const ThtmlRowFrame& frame) {
    if (isExported()) return;
    // Marked first: a sub-item that leads back here (a damaged doc) finds it written.
    setExported();
    ThtmlWriterServices* w = vxSys().htmlWriter();
    htmlOwnRow(f, frame);
    if (w && hasSubs() && (expanded || (w->optionFlags() & 0x10000))) {
        // The cell or block of the sub-items, with the tree's background and border.
        std::string css = noBackground ? std::string() : backgroundCssAgainstBehind(resolvedFill());
        if ((w->optionFlags() & 0x20) || styleMode == 2 || styleMode == 3) {
            const TfaceStyle* face = resolvedFace ? resolvedFace.get() : ownFace.get();
            const Tcolor32 pen = face && face->pen ? face->pen->color : 0xFF000000;
            css += " border: 1px solid " + color32ToHtml(pen) + ";";
        }
        std::string attribute = ThtmlWriterServices::styleAttr(css);
        if (attribute.empty() && frame.kind == 1) attribute = " class=civ";

        // The sub-items: a table when any has a text list marker (its own column), else blocks.
        int32_t columns = 1;
        for (int32_t i = 0; i < subCount(); ++i)
            if (T2obj* s = sub(i); s && s->markerTextOnly()) columns = 2;
        const uint8_t listKind = columns == 2 ? 1 : 2;
        double indent = subIndent() * w->emFactor * 0.8;
        if (markerPart()) indent *= 0.6;
        if (isPlaceholder()) indent = 0;

        if (frame.kind == 1) {
            f.writeChars("<tr>");
            if (frame.columns == 2) f.writeChars("<td class=civ>&#xA0;</td>");
            f.writeChars("<td" + attribute + ">");
        } else {
            f.writeChars("<div" + attribute + ">");
        }
        f.writeChars(std::string(listKind == 1 ? tableListOpen : blockListOpen) + w->cssEm(indent) + listOpenEnd);
        double previousBottom = ownContentRect().bottom;
        for (int32_t i = 0; i < subCount(); ++i) {
            T2obj* s = sub(i);
            if (!s) continue;
            double gap = (previousBottom - s->top) * w->lengthScale;
            previousBottom = s->bottom();
            auto* tree = dynamic_cast<TosTree*>(s);
            if (listKind == 1 && tree && !tree->htmlStyleText().empty()) {
                if (gap / TvxSysBase::unitsPerMm > 1.6) {
                    std::string row = spacerOpen + w->cssEm(gap - 1.3 * TvxSysBase::unitsPerMm) + spacerCell;
                    if (columns >= 2) row += std::string(spacerSpan) + "\"" + std::to_string(columns) + "\"";
                    f.writeChars(row + spacerEnd);
                }
                gap = 0;
            }
            if (tree) tree->htmlRows(f, ThtmlRowFrame{listKind, gap, columns});
        }
        f.writeChars(listKind == 1 ? "</table>" : "</div>");
        f.writeChars(frame.kind == 1 ? "</td></tr>" : "</div>");
    }
}

// ---- SVG ---------------------------------------------------------------------------------------

void TosTree::svgBackground(TvxFile& f) {
    TsvgWriterServices* w = vxSys().svgWriter();
    if (!w || noBackground || backgroundHidden(true)) return;
    const TfillStyle* fill = resolvedFill();
    if (!fill || fill->isInvisible()) return;
    TsvgShapes shapes(*w);
    f.writeNewLineText(shapes.rectElement(backgroundRect(true), *TfaceStyle::createFill(fill), 0));
}

void TosTree::svgTreeLook(TvxFile& f) {
    if (!standsFree() || !isExpanded()) return;
    // The styles are resolved afresh: the export may follow edits the canvas has not drawn yet.
    forTreeLook(*this, [](TosTree& t) { t.resolveStyle(); });
    forTreeLook(*this, [&f](TosTree& t) { t.svgBackground(f); });
    if (!vxSys().svgWriter()) return;
    svgTreeLines(f, -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity());
}

namespace {

// The tree look's lines, bands and first decoration as SVG elements.
class TsvgTreeLines : public TtreeLinesPainter {
public:
    TsvgTreeLines(TosTree& tree, TvxFile& f, TsvgWriterServices& w) : tree_(tree), f_(f), shapes_(w) {}
    void band(const TcoRect& r) override {
        f_.writeNewLineText(shapes_.rectElement(r, *TfaceStyle::createFillColor(tree_.linesPen->mainColor()), 0));
    }
    void decoration() override { tree_.svgDecorationPath(f_); }
    void line(const TcoP& from, const TcoP& to, Tcolor32 color, double width) override {
        f_.writeNewLineText(shapes_.lineElement(from, to, *TpenStyle::createColorWidth(color, width)));
    }

private:
    TosTree& tree_;
    TvxFile& f_;
    TsvgShapes shapes_;
};

}  // namespace

void TosTree::svgTreeLines(TvxFile& f, double nextTop, double bottomLimit) {
    TsvgWriterServices* w = vxSys().svgWriter();
    if (!w || !isExpanded() || walking) return;
    TsvgTreeLines painter(*this, f, *w);
    // An own box keeps its closed outline; its bottom is the limit for the sub-items.
    const bool ownBox = styleMode == 2 || styleMode == 3;
    if (ownBox) svgOwnBox(f);
    const double limit =
        ownBox ? backgroundBox(ownFace->pen->width).bottom : paintTreeLines(painter, nextTop, bottomLimit);
    // A sub-item that leads back here (a damaged doc) ends the walk.
    walking = true;
    struct TwalkEnd {
        bool& walking;
        ~TwalkEnd() { walking = false; }
    } walkEnd{walking};
    for (int32_t i = 0; i < subCount(); ++i) {
        auto* st = dynamic_cast<TosTree*>(sub(i));
        if (!st) continue;
        T2obj* next = i + 1 < subCount() ? sub(i + 1) : nullptr;
        st->svgTreeLines(f, next ? next->top : -std::numeric_limits<double>::infinity(), limit);
    }
    paintConnectorTicks(painter);
}

void TosTree::svgOwnBox(TvxFile& f) {
    TsvgWriterServices* w = vxSys().svgWriter();
    if (!w) return;
    TsvgShapes shapes(*w);
    const bool linesOn = linesKind != 0 && linesPen;
    bool decorWritten = decorKind != 1;
    bool linesWritten = !linesOn;
    auto decor1 = [&] {
        if (decorWritten) return;
        decorWritten = true;
        svgDecorationPath(f);
    };
    auto band = [&](const TcoRect& box, double width) {
        if (linesWritten) return;
        linesWritten = true;
        const TcoRect r = linesRect(box, width);
        if (r.right <= r.left) return;
        std::unique_ptr<TfaceStyle> face = TfaceStyle::createFillColor(linesPen->mainColor());
        f.writeNewLineText(shapes.rectElement(r, *face, 0));
    };
    if (decorFirst()) decor1();
    const double width = ownFace->pen->width;
    const TcoRect box = backgroundBox(width);
    const uint8_t flags = linesSideFlags();
    const bool bandFirst = linesOn && flags != 0;
    if (bandFirst) band(box, width);
    decor1();
    const auto pen = TfaceStyle::createPenColorWidth(resolvedFace->pen->color, width);
    if ((linesOn && !bandFirst) || flags == 10) {
        // The band stands on the left side: the box is open there, reaching under the band.
        const double left = box.left - width / 2;
        const TcoPointArray sides{{left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {left, box.bottom}};
        f.writeNewLineText(shapes.polylineElement(sides, *pen, false));
    } else {
        f.writeNewLineText(shapes.rectElement(box, *pen, 0));
    }
    band(box, width);
}

void TosTree::svgDecoration(TvxFile& f) {
    if (!isExpanded() || decorKind < 2) return;
    svgDecorationPath(f);
}

void TosTree::svgDecorationPath(TvxFile& f) {
    TsvgWriterServices* w = vxSys().svgWriter();
    if (!w || decorKind == 0 || !decorPen) return;
    // The effect works on a copy: the stored pen stays as the user set it.
    std::unique_ptr<TpenStyle> stored = decorPen->clone();
    applyDecorEffect();
    std::unique_ptr<TcurvePath> path = decorPath();
    TsvgShapes shapes(*w);
    if (path && decorKind == 1) {
        TcoRect r;
        if (path->getRect(r))
            f.writeNewLineText(shapes.rectElement(r, *TfaceStyle::createFillColor(decorPen->mainColor()), 0));
    } else if (path) {
        const TcoPointArray points = bezierPoints(*path);
        f.writeNewLineText(shapes.bezierElement(points, *TfaceStyle::createPen(decorPen.get()), false));
    }
    decorPen = std::move(stored);
}

void TosTree::svgSubs(TvxFile& f) {
    if (!isExpanded()) return;
    for (int32_t i = 0; i < subCount(); ++i)
        if (T2obj* s = sub(i)) s->svgOut(f);
}

bool TosTree::hasEffect() {
    if (!effect) return false;
    if (effect->hideInTree() && inTree()) return false;
    return !(effect->hideInCell() && inCell());
}

void TosTree::svgEffectBegin(TvxFile& f) {
    TsvgWriterServices* w = vxSys().svgWriter();
    if (!w || !hasEffect()) return;
    const auto* shadow = dynamic_cast<const TvxDropShadow*>(effect.get());
    const auto* glow = dynamic_cast<const TvxGlow*>(effect.get());
    if (!shadow && !glow) return;
    // A file export shares one filter definition among equal effects in its <defs>.
    const std::string shared =
        shadow ? w->dropShadowFilterId(shadow->dx, shadow->dy, shadow->blur, shadow->color)
               : w->glowFilterId(glow->size, glow->color);
    if (!shared.empty()) {
        f.writeNewLineText("<g filter=\"url(#" + shared + ")\">");
        return;
    }
    TsvgShapes shapes(*w);
    // The filter covers the object's bounds with what the effect adds around them.
    TcoRect area = boundsRect();
    effect->addBounds(boundsRect(), area);
    const std::string id = "fx" + std::to_string(++w->filterCount);
    const Tcolor32 color = shadow ? shadow->color : glow->color;
    std::string filter = "<filter id=\"" + id +
        "\" filterUnits=\"userSpaceOnUse\" x=" + shapes.quoted(shapes.mapX(area.left)) +
        " y=" + shapes.quoted(shapes.mapY(std::min(area.top, area.bottom))) +
        " width=" + shapes.quoted(shapes.length(std::fabs(area.right - area.left))) +
        " height=" + shapes.quoted(shapes.length(std::fabs(area.top - area.bottom))) + ">";
    if (shadow) {
        filter += "<feGaussianBlur in=\"SourceAlpha\" stdDeviation=" + shapes.quoted(shapes.length(shadow->blur / 2)) +
            "/><feOffset dx=" + shapes.quoted(shapes.length(shadow->dx)) +
            " dy=" + shapes.quoted(shapes.length(-shadow->dy)) + " result=\"shape\"/>";
    } else {
        // The glow grows the shape by its hard part and softens the rest.
        const double soft = std::clamp(double(glow->softness), 0.0, 1.0);
        filter += "<feMorphology in=\"SourceAlpha\" operator=\"dilate\" radius=" +
            shapes.quoted(shapes.length(glow->size * (1 - soft))) +
            "/><feGaussianBlur stdDeviation=" + shapes.quoted(shapes.length(glow->size * soft / 2)) +
            " result=\"shape\"/>";
    }
    filter += "<feFlood flood-color=\"" + color32ToHtml(color) + "\" flood-opacity=\"" + w->opacityText(color) +
        "\"/><feComposite in2=\"shape\" operator=\"in\"/><feMerge><feMergeNode/>"
        "<feMergeNode in=\"SourceGraphic\"/></feMerge></filter>";
    f.writeNewLineText(filter);
    f.writeNewLineText("<g filter=\"url(#" + id + ")\">");
}

void TosTree::svgEffectEnd(TvxFile& f) {
    if (!vxSys().svgWriter() || !hasEffect()) return;
    if (dynamic_cast<const TvxDropShadow*>(effect.get()) || dynamic_cast<const TvxGlow*>(effect.get()))
        f.writeNewLineText("</g>");
}

}  // namespace trevix
