// How a table and its cells leave the program as SVG and as HTML with CSS.
//
// Cells are written in passes so that every background lies under every line, and weaker line
// kinds under stronger ones; the passes visit the rows from the last to the first and in each
// row the cells from the last column to the first, the same order as on the canvas.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "trevix/canvas/vxCanvas.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/canvas/vxWriterServices.h"
#include "trevix/core/vxBgzEffects.h"
#include "trevix/core/vxCDoc.h"
#include "trevix/core/vxGridStyles.h"
#include "trevix/core/vxSvgShapes.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxMath.h"
#include "trevix/foundation/vxSimple.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxCanvasBase.h"
#include "trevix/model/vxFrameBasic.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/tables/vxGridCells.h"
#include "trevix/tables/vxOsGrid.h"

namespace trevix {

namespace {

// A length in whole 96-dpi pixels, less a tenth, rounded: "12px".
std::string gridPx(double length) {
    const double px = std::nearbyint(length / TvxSysBase::unitsPerPx96 - 0.1);
    return std::to_string(std::isfinite(px) ? static_cast<int64_t>(std::clamp(px, -1e15, 1e15)) : 0) + "px";
}

const char* gridBorderStyleName(uint8_t kind) {
    switch (kind) {
        case cellBorder::none: return "none";
        case cellBorder::dots: return "dashed";
        default: return "solid";
    }
}

// One side's border value: its width, then its style and colour unless the width is "0px".
std::string gridSideValue(const TosGridCell& c, uint8_t side) {
    const uint8_t kind = c.borderKind(side);
    std::string v = gridPx(c.borderWidth(kind));
    if (v != "0px") {
        v += std::string(" ") + gridBorderStyleName(kind);
        if (kind != cellBorder::none) v += " " + color32ToHtml(c.borderColor(side));
    }
    return v + ";";
}

// The kind of line each pass draws and whether it draws the left and top sides (odd passes) or
// the right and bottom ones.
uint8_t gridPassKind(int32_t pass) {
    switch (pass) {
        case 1:
        case 2: return cellBorder::dots;
        case 3:
        case 4: return cellBorder::line;
        case 5:
        case 6: return cellBorder::highlight;
        default: return cellBorder::inherit;
    }
}

// The pen a cell side is drawn with, as a new pen is: one pen kept for all sides, not one made
// and freed for each (the canvas takes a copy of it).
TpenStyle& freshSidePen() {
    thread_local const std::unique_ptr<TpenStyle> fresh = TpenStyle::create();
    thread_local const std::unique_ptr<TpenStyle> pen = TpenStyle::create();
    fresh->assignTo(*pen);
    return *pen;
}

// A border pass draws the leading sides (left, top) when odd, the others when even, of those set
// in sides.
bool sideInPass(uint8_t s, int32_t pass, uint8_t sides) {
    const bool leadingSide = s == TosGridCell::sideLeft || s == TosGridCell::sideTop;
    return leadingSide == ((pass & 1) != 0) && (sides & (1u << s)) != 0;
}

// The pen of a border line of a kind: short bars for dots, a highlight twice the base width.
void setBorderPen(TpenStyle& pen, uint8_t kind, Tcolor32 c, double wBase) {
    if (kind == cellBorder::dots) pen.setBarsShort(c, wBase);
    else pen.setKindColorWidth(pkSolid, c, kind == cellBorder::highlight ? 2 * wBase : wBase);
}

// The ends of a side of the box (l, t, r, b).
void sideEnds(uint8_t s, double l, double t, double r, double b, TcoP& p1, TcoP& p2) {
    switch (s) {
        case TosGridCell::sideLeft: p1 = {l, t}; p2 = {l, b}; break;
        case TosGridCell::sideTop: p1 = {l, t}; p2 = {r, t}; break;
        case TosGridCell::sideRight: p1 = {r, t}; p2 = {r, b}; break;
        default: p1 = {l, b}; p2 = {r, b}; break;
    }
}

}  // namespace

void TosGridCell::cssStyle(std::string& text) const {
    text.clear();
    static constexpr uint8_t order[4] = {sideLeft, sideTop, sideRight, sideBottom};
    static constexpr const char* names[4] = {" border-left: ", " border-top: ", " border-right: ", " border-bottom: "};
    bool uniform = true;
    for (uint8_t s : order)
        uniform = uniform && ownBorderKind(s) == leftKind && ownBorderColor(s) == leftColor;
    if (uniform) {
        text = " border: " + gridSideValue(*this, sideLeft);
    } else {
        for (int i = 0; i < 4; ++i) text += names[i] + gridSideValue(*this, order[i]);
    }
    if (hasBox()) {
        text += " height: 100%;";
        text += " background-color: " + color32ToHtml(marginColor) + ";";
        bool openSide = false;
        for (uint8_t s : order) openSide = openSide || lineWidth(s) == 0;
        const bool onePixel = margin == 0 && face->pen->isVisible() && face->lighting && openSide;
        text += " padding: " + (onePixel ? std::string("1px") : gridPx(margin)) + ";";
        return;
    }
    std::string box;
    cssBoxStyle(box);
    text += box;
}

void TosGridCell::cssBoxStyle(std::string& text) const {
    text.clear();
    const bool ownBox = hasBox();
    if (ownBox) {
        text += " height: 100%;";
        const TpenStyle& pen = *face->pen;
        if (pen.isVisible()) {
            std::string v = gridPx(pen.width);
            if (v != "0px") {
                v += pen.kind == pkNone ? " none" : pen.kind == pkSolid ? " solid" : " dashed";
                v += " " + color32ToHtml(pen.color);
            }
            text += " border: " + v + ";";
        } else if (face->lighting) {
            const Tcolor32 c = face->fill ? face->fill->mainColor() : 0xFFFFFFFF;
            const std::string light = color32ToHtml(lightenColor32(c, 25)), dark = color32ToHtml(darkenColor32(c, 25));
            text += " border: 1px solid; border-color: " + light + " " + dark + " " + dark + " " + light + ";";
        }
        if (radius > 0) {
            const double penHalf = pen.isVisible() ? pen.width / 2 : 0.0;
            text += " border-radius: " + gridPx(radius + penHalf) + ";";
        }
    }
    // Padding: 4 px above and below, 12 px beside a held object, else 4 px.
    const bool holds = contentObj() != nullptr;
    const char* side = holds ? " 12px" : " 4px";
    const char* parts[4] = {(paddingSides & 2) ? " 4px" : " 0px", (paddingSides & 4) ? side : " 0px",
                            (paddingSides & 8) ? " 4px" : " 0px", (paddingSides & 1) ? side : " 0px"};
    text += " padding:";
    if ((paddingSides & 15) == 0) {
        text += " 0px";
    } else if ((paddingSides & 15) == 15) {
        if (!holds) text += " 4px";
        else text += std::string(" 4px") + side;
    } else {
        for (const char* p : parts) text += p;
    }
    text += ";";
    if (const TfillStyle* f = paintFill()) {
        std::unique_ptr<TfillStyle> copy = f->clone();
        copy->setBoundsIfRelative(rect(), false);
        std::string bg;
        copy->cssBackground(bg);
        text += bg;
    }
    const int32_t h = horizontalPart(alignment), v = verticalPart(alignment);
    if (ownBox) {
        std::string flex;
        if (h == 3) flex += " justify-content: center;";
        else if (h == 4) flex += " justify-content: flex-end;";
        if (v == 5 && h != 2) flex += " align-items: flex-start;";
        else if (v == 6) flex += " align-items: center;";
        else if (v == 7) flex += " align-items: flex-end;";
        if (!flex.empty()) text += " display: flex;" + flex;
    } else {
        if (v == 5) text += " vertical-align: top;";
        else if (v == 6) text += " vertical-align: middle;";
        else if (v == 7) text += " vertical-align: bottom;";
    }
    if (dynamic_cast<TosGrid*>(contentObj()) || h == 2) text += " text-align: left;";
    else if (h == 3) text += " text-align: center;";
    else if (h == 4) text += " text-align: right;";
}

void TosGridCell::writeSvg(TvxFile& f, int32_t pass, uint8_t sides) const {
    TsvgWriterServices* w = vxSys().svgWriter();
    if (!w || pass < 0) return;
    TsvgShapes svg(*w);
    if (pass == 0) {
        TcoRect area = rect();
        const TpenStyle& pen = *face->pen;
        const double penHalf = pen.isVisible() ? pen.width / 2 : 0.0;
        if (hasMarginArea()) {
            f.writeNewLineText(svg.rectElement(area, *TfaceStyle::createFillColor(marginColor), 0));
            area = frameRect();
            area.left -= penHalf;
            area.top += penHalf;
            area.right += penHalf;
            area.bottom -= penHalf;
        }
        const double r = radius > 0 ? radius + penHalf : 0.0;
        // A lit cell's fill and frame stand in the writer's lighting group, as a lit frame's do.
        bool lit = false;
        if (face->lighting) {
            face->lighting->frameWidth = pen.isVisible() ? pen.width : 0.0;
            lit = w->writeLightingGroup(f, *face->lighting, area, pen.isVisible());
        }
        if (const TfillStyle* fill = paintFill(); fill && fill->isVisible()) {
            std::unique_ptr<TfillStyle> copy = fill->clone();
            copy->setBoundsIfRelative(area, false);
            f.writeNewLineText(svg.rectElement(area, *TfaceStyle::createFill(copy.get()), r));
        }
        if (pen.isVisible()) {
            f.writeNewLineText(svg.rectElement(frameRect(), *TfaceStyle::createPen(&pen), radius));
        }
        if (lit) f.writeNewLineText("</g>");
        if (T2obj* o = contentObj()) o->svgOut(f);
        return;
    }
    const uint8_t kind = gridPassKind(pass);
    if (kind == cellBorder::inherit) return;
    const double wBase = borderWidth(cellBorder::line);
    for (uint8_t s = 0; s < 4; ++s) {
        if (!sideInPass(s, pass, sides) || borderKind(s) != kind) continue;
        std::unique_ptr<TpenStyle> pen = TpenStyle::create();
        setBorderPen(*pen, kind, borderColor(s), wBase);
        TcoP p1, p2;
        sideEnds(s, left(), top(), right(), bottom(), p1, p2);
        f.writeNewLineText(svg.lineElement(p1, p2, *pen));
    }
}

TcoRect TosGridCell::fillArea(double px) const {
    TcoRect area = rect();
    area.right += px;
    area.bottom -= px;
    if (colIndex == 0 && borderKind(sideLeft) != cellBorder::none) area.left += px;
    if (rowIndex == 0 && borderKind(sideTop) != cellBorder::none) area.top -= px;
    return area;
}

bool TosGridCell::drawsOnlyItsFill() const {
    return radius <= 0 && !face->pen->isVisible() && !hasMarginArea() && !contentObj();
}

void TosGridCell::draw(TvxCanvas& canvas, int32_t pass, uint8_t sides) const {
    if (pass < 0) return;
    const TpenStyle& pen = *face->pen;
    const double penHalf = pen.isVisible() ? pen.width / 2 : 0.0;
    if (pass == 0) {
        const double px = canvas.deviceLenToWorld(1);
        TcoRect area = fillArea(px);
        // The frame is worked out only for a cell with a margin area (which a frame line makes):
        // most cells have none, and finding it walks the cell's boxes.
        const bool marginArea = hasMarginArea();
        TcoRect frameOut;
        if (marginArea) {
            frameOut = frameRect();
            canvas.fillRectColor(area, marginColor);
            const double more = 0.75 * std::min(px, borderWidth(cellBorder::line));
            frameOut.right += more;
            frameOut.bottom -= more;
            area = frameOut;
            area.left -= penHalf;
            area.top += penHalf;
            area.right += penHalf;
            area.bottom -= penHalf;
        }
        if (const TfillStyle* fill = paintFill(); fill && fill->isVisible()) {
            canvas.setFill(*fill);
            canvas.setFillBounds(area, false);
            if (radius > 0) canvas.fillRoundRect(area, radius + penHalf);
            else canvas.fillRect(area);
        }
        if (pen.isVisible()) {
            canvas.setPen(pen);
            if (radius > 0) canvas.strokeRoundRect(frameOut, radius);
            else canvas.strokeRectFrame(frameOut, false);
        }
        if (T2obj* o = contentObj()) o->u_draw(canvas);
        return;
    }
    const uint8_t kind = gridPassKind(pass);
    if (kind == cellBorder::inherit) return;
    const double wBase = borderWidth(cellBorder::line);
    const TosGrid* t = table();
    // Most sides have no line in most passes: a pen is set up only for a side that draws, and the
    // sides of one look share it (the canvas keeps the pen it was given last).
    TpenStyle* linePen = nullptr;
    bool dotsAid = false;
    Tcolor32 penColour = 0;
    for (uint8_t s = 0; s < 4; ++s) {
        if (!sideInPass(s, pass, sides)) continue;
        const uint8_t k = borderKind(s);
        if (k == kind) {
            const Tcolor32 c = borderColor(s);
            if (!linePen || dotsAid || c != penColour) {
                linePen = &freshSidePen();
                setBorderPen(*linePen, kind, c, wBase);
                canvas.setPen(*linePen);
                dotsAid = false;
                penColour = c;
            }
        } else if (k == cellBorder::none && kind == cellBorder::dots && t && (t->docFlags() & 0xFF) != 0) {
            // An editing aid where no line is shown: only on inner lines, or on the outer lines
            // of a one-column or one-row table when the crossing sides show nothing either.
            const bool vertical = s == sideLeft || s == sideRight;
            const bool outer = vertical ? (s == sideLeft ? colIndex == 0 : lastCol() == t->lastColIndex())
                                        : (s == sideTop ? rowIndex == 0 : lastRow() == t->lastRowIndex());
            bool shown = lineWidth(s) == 0 && !hasMarginArea() && !face->lighting;
            if (Tbitem* item = contentItem(); item && item->face && item->faceDrawn(item->effectiveLayout()))
                shown = false;
            if (shown && outer) {
                if (vertical)
                    shown = t->colCount() == 1 && lineWidth(sideTop) == 0 && lineWidth(sideBottom) == 0;
                else
                    shown = t->rowCount() == 1 && lineWidth(sideLeft) == 0 && lineWidth(sideRight) == 0;
            }
            if (!shown) continue;
            if (!linePen || !dotsAid) {
                linePen = &freshSidePen();
                linePen->setBarsShort(0xFFC0C0C0, wBase);
                canvas.setPen(*linePen);
                dotsAid = true;
            }
        } else {
            continue;
        }
        TcoP p1, p2;
        sideEnds(s, left(), top(), right(), bottom(), p1, p2);
        canvas.line(p1.x, p1.y, p2.x, p2.y);
    }
}

void TosGridCell::fillSelection(TvxCanvas& canvas, Tcolor32 color) const {
    TcoRect r = contentRect();
    const double d = 3 * TvxSysBase::stdLen;
    r.left += d;
    r.top -= d;
    r.right -= d;
    r.bottom += d;
    canvas.fillRectColor(r, color);
}

TosGrid* TosGrid::seamlessAbove() {
    if (!inTree() || !isSeamless() || rows->isEmpty()) return nullptr;
    auto* up = dynamic_cast<TosGrid*>(prevSibling());
    if (!up || up->isExpanded() || !up->isSeamless() || up->rows->isEmpty()) return nullptr;
    // Flush: the lower grid starts where the upper one ends, within a cell line.
    const double gap = up->gridRect().bottom - gridRect().top;
    return std::fabs(gap) <= std::max(cellStyle->lineWidth, up->cellStyle->lineWidth) + 1e-7 ? up : nullptr;
}

TosGrid* TosGrid::seamlessBelow() {
    if (!inTree()) return nullptr;
    auto* down = dynamic_cast<TosGrid*>(nextSibling());
    return down && down->seamlessAbove() == this ? down : nullptr;
}

void TosGrid::visitCellPasses(const std::function<void(TosGridCell&, int32_t, uint8_t)>& each) {
    // A seamless pair is drawn as one table: the upper one leaves out the bottom sides of its
    // last row, which the lower one draws over its own top row, each merged cell once.
    const bool leavesBottom = seamlessBelow() != nullptr;
    TosGrid* above = seamlessAbove();
    for (int32_t pass = 0; pass <= 6; ++pass)
        for (int32_t r = lastRowIndex(); r >= 0; --r) {
            for (int32_t c = lastColIndex(); c >= 0; --c)
                if (TosGridCell* cell = rows->cellAt(r, c))
                    each(*cell, pass, leavesBottom && cell->lastRow() == lastRowIndex() ? 7 : 15);
            if (r != 0 || !above || pass < 1) continue;
            const TosGridCell* last = nullptr;
            for (int32_t c = above->lastColIndex(); c >= 0; --c) {
                TosGridCell* cell = above->coveringCell(above->lastRowIndex(), c);
                if (cell && cell != last) each(*cell, pass, 8);
                last = cell;
            }
        }
}

namespace {

// A cell as the line passes see it: its edges, and the kind and colour of each side, looked up once.
struct TcellSides {
    TosGridCell* cell;
    double left, top, right, bottom;
    uint8_t kind[4];
    Tcolor32 colour[4];
};

// A side on the row (or column) at `at`, from `from` to `to`.
struct TsideRun {
    double at, from, to;
    bool operator<(const TsideRun& o) const { return at != o.at ? at < o.at : from < o.from; }
};

// The sides of one line kind (both of its passes) drawn as the runs they make along each row and
// column: a 2 x 2 grid's sixteen sides become six lines. Only where that draws the same pixels:
// every side of the kind has one colour, so the order of the sides does not matter, and the canvas
// draws each side as the pixels between its ends, none of them a dot. False, with nothing drawn,
// otherwise.
bool drawSideRuns(TvxCanvas& canvas, const std::vector<TcellSides>& cells, uint8_t kind) {
    thread_local std::vector<TsideRun> rows, cols;
    rows.clear();
    cols.clear();
    bool found = false;
    Tcolor32 colour = 0;
    for (const TcellSides& c : cells)
        for (uint8_t s = 0; s < 4; ++s) {
            if (c.kind[s] != kind) continue;
            if (found && c.colour[s] != colour) return false;
            found = true;
            colour = c.colour[s];
            switch (s) {
                case TosGridCell::sideLeft: cols.push_back({c.left, c.bottom, c.top}); break;
                case TosGridCell::sideTop: rows.push_back({c.top, c.left, c.right}); break;
                case TosGridCell::sideRight: cols.push_back({c.right, c.bottom, c.top}); break;
                default: rows.push_back({c.bottom, c.left, c.right}); break;
            }
        }
    if (!found) return true;
    const double wBase = cells.front().cell->borderWidth(cellBorder::line);
    TpenStyle& pen = freshSidePen();
    pen.setKindColorWidth(pkSolid, colour, kind == cellBorder::highlight ? 2 * wBase : wBase);
    canvas.setPen(pen);
    if (!canvas.drawsAxisLinesAsRuns()) return false;
    // A cell narrower or lower than a pixel has sides that are dots, which the canvas strokes as
    // dots. Under the plain mapping that runs ask for, a device x depends on x alone and y on y.
    for (const TcellSides& c : cells) {
        double l = 0, t = 0, r = 0, b = 0;
        canvas.worldToDeviceF(c.left, c.top, l, t);
        canvas.worldToDeviceF(c.right, c.bottom, r, b);
        if (roundHalfUp(l) == roundHalfUp(r) || roundHalfUp(t) == roundHalfUp(b)) return false;
    }
    // Sides on one row or column that meet or overlap join into one run.
    auto each = [](std::vector<TsideRun>& runs, auto&& draw) {
        std::sort(runs.begin(), runs.end());
        for (size_t i = 0; i < runs.size();) {
            TsideRun run = runs[i];
            for (++i; i < runs.size() && runs[i].at == run.at && runs[i].from <= run.to; ++i)
                run.to = std::max(run.to, runs[i].to);
            draw(run);
        }
    };
    each(rows, [&](const TsideRun& r) { canvas.line(r.from, r.at, r.to, r.at); });
    each(cols, [&](const TsideRun& r) { canvas.line(r.at, r.to, r.at, r.from); });
    return true;
}

// The first pass of a grid without merged cells, whose cells only fill, all in one opaque colour,
// as one fill of the box their pixels make. Cell by cell the fills overlap by a pixel along every
// inner edge, each painted over what the others left; with one opaque colour the order does not
// matter, so one box draws the same where the cells' pixel boxes cover it without a gap: the
// cells of a column share their left and right pixels, those of a row their top and bottom
// pixels, and the columns and rows follow each other with no pixel left between them. False,
// with nothing drawn, otherwise. cells come in drawing order, last row first and in each row
// the last column first.
bool fillCellsAsOneBox(TvxCanvas& canvas, const std::vector<TcellSides>& cells, int32_t rowCount, int32_t colCount) {
    constexpr int32_t mostLines = 64;
    if (rowCount < 1 || colCount < 1 || rowCount > mostLines || colCount > mostLines || cells.size() < 2 ||
        cells.size() != size_t(rowCount) * size_t(colCount))
        return false;
    const TfillStyle* fill = nullptr;
    for (const TcellSides& s : cells) {
        const TosGridCell& c = *s.cell;
        const TfillStyle* f = c.paintFill();
        if (c.rowSpan != 1 || c.colSpan != 1 || !f || f->kind != fkColor || (f->color >> 24) != 255 ||
            (fill && f->color != fill->color) || !c.drawsOnlyItsFill())
            return false;
        fill = f;
    }
    canvas.setFill(*fill);
    if (!canvas.fillsRectsAsOpaqueBoxes()) return false;
    const double px = canvas.deviceLenToWorld(1);
    // Each column's pixels from left to right, each row's from top to bottom.
    struct Tspan {
        int32_t from, to;
    };
    Tspan colSpans[mostLines], rowSpans[mostLines];
    TcoRect whole = cells.front().cell->fillArea(px);
    for (size_t k = 0; k < cells.size(); ++k) {
        const TosGridCell& c = *cells[k].cell;
        const int32_t r = rowCount - 1 - int32_t(k) / colCount, col = colCount - 1 - int32_t(k) % colCount;
        if (c.rowIndex != r || c.colIndex != col) return false;
        const TcoRect a = c.fillArea(px);
        whole.left = std::min(whole.left, a.left);
        whole.top = std::max(whole.top, a.top);
        whole.right = std::max(whole.right, a.right);
        whole.bottom = std::min(whole.bottom, a.bottom);
        const TRect b = canvas.worldRectToPixels(a, 1);
        if (r == rowCount - 1) colSpans[col] = {b.Left, b.Right};
        else if (colSpans[col].from != b.Left || colSpans[col].to != b.Right) return false;
        if (col == colCount - 1) rowSpans[r] = {b.Top, b.Bottom};
        else if (rowSpans[r].from != b.Top || rowSpans[r].to != b.Bottom) return false;
    }
    // The spans in order, each starting at or before the pixel after the furthest end so far.
    auto gapless = [](const Tspan* spans, int32_t n, int32_t& from, int32_t& to) {
        from = spans[0].from;
        to = spans[0].to;
        for (int32_t i = 1; i < n; ++i) {
            if (spans[i].from < spans[i - 1].from || spans[i].from > to + 1) return false;
            to = std::max(to, spans[i].to);
        }
        return true;
    };
    TRect box;
    if (!gapless(colSpans, colCount, box.Left, box.Right) || !gapless(rowSpans, rowCount, box.Top, box.Bottom))
        return false;
    const TRect target = canvas.worldRectToPixels(whole, 1);
    if (target.Left != box.Left || target.Right != box.Right || target.Top != box.Top || target.Bottom != box.Bottom)
        return false;
    // The fill's bounds end as the last cell's left them.
    canvas.setFillBounds(cells.back().cell->fillArea(px), false);
    canvas.fillRect(whole);
    return true;
}

}  // namespace

void TosGrid::drawCells(TvxCanvas& canvas) {
    // A grid that continues one above it also draws that one's last row, and the one above leaves
    // its bottom sides to it: such pairs go pass by pass, every pass.
    if (seamlessAbove() || seamlessBelow()) {
        visitCellPasses([&](TosGridCell& cell, int32_t pass, uint8_t sides) { cell.draw(canvas, pass, sides); });
        return;
    }
    // The cells in drawing order, last row first and in each row the last column first, with the
    // line kinds some side shows: the passes of the other kinds draw nothing and are left out (the
    // dotted pass also draws the editing aid on sides without a line).
    std::vector<TcellSides> cells;
    cells.reserve(size_t(rowCount()) * size_t(colCount()));
    uint32_t kinds = 1u << cellBorder::inherit;
    for (int32_t r = lastRowIndex(); r >= 0; --r)
        for (int32_t c = lastColIndex(); c >= 0; --c)
            if (TosGridCell* cell = rows->cellAt(r, c)) {
                TcellSides s{cell, cell->left(), cell->top(), cell->right(), cell->bottom(), {}, {}};
                for (uint8_t side = 0; side < 4; ++side) {
                    s.kind[side] = cell->borderKind(side);
                    kinds |= 1u << (s.kind[side] & 31);
                    if (s.kind[side] == cellBorder::line || s.kind[side] == cellBorder::highlight)
                        s.colour[side] = cell->borderColor(side);
                }
                cells.push_back(s);
            }
    if (cells.empty()) return;
    if ((kinds & (1u << cellBorder::none)) && (docFlags() & 0xFF) != 0) kinds |= 1u << cellBorder::dots;
    if (!fillCellsAsOneBox(canvas, cells, rowCount(), colCount()))
        for (const TcellSides& s : cells) s.cell->draw(canvas, 0, 15);
    for (int32_t pass = 1; pass <= 6; ++pass) {
        const uint8_t kind = gridPassKind(pass);
        if (!(kinds & (1u << kind))) continue;
        // Plain and highlight lines: both passes of the kind at once where they can go as runs.
        if (kind != cellBorder::dots && (pass & 1) != 0 && drawSideRuns(canvas, cells, kind)) {
            ++pass;
            continue;
        }
        for (const TcellSides& s : cells) s.cell->draw(canvas, pass, 15);
    }
}

void TosGrid::writeCellsSvg(TvxFile& f) {
    visitCellPasses([&](TosGridCell& cell, int32_t pass, uint8_t sides) { cell.writeSvg(f, pass, sides); });
}

void TosGrid::writeHtmlTable(TvxFile& f, double gap) {
    ThtmlWriterServices* w = vxSys().htmlWriter();
    if (!w) return;
    std::string s;
    if (inCell() && !inTree()) {
        if (TcellBase* holding = T2obj::cell(); holding && holding->hasAlignment()) {
            const int32_t h = horizontalPart(holding->alignCode());
            if (h == 3) s = " margin-left: auto; margin-right: auto;";
            else if (h == 4) s = " margin-left: auto; margin-right: 0;";
        }
    } else if (gap / TvxSysBase::unitsPerMm > 1.6) {
        s = " margin-top: " + w->cssEm(gap - 1.2 * TvxSysBase::unitsPerMm) + ";";
    }
    if (outerBorder->isVisible() && outerBorder->firstWidth > 0) {
        std::string v = gridPx(outerBorder->firstWidth);
        if (v != "0px") v += " solid " + color32ToHtml(outerBorder->firstColor);
        s += " border: " + v + ";";
    }
    f.writeChars("<table class=vTable" + ThtmlWriterServices::styleAttr(s) + ">");
    const int32_t R = rowCount(), C = colCount();
    if (hasCaption()) {
        std::string bg;
        if (tableFace->fill && tableFace->fill->kind != fkNone) {
            std::unique_ptr<TfillStyle> copy = tableFace->fill->clone();
            copy->cssBackground(bg);
        }
        f.writeChars("<tr" + ThtmlWriterServices::styleAttr(bg) + ">");
        f.writeChars("<td class=civ_am colSpan=\"" + std::to_string(C) + "\">");
        const TfillStyle* cf = captionFace->fill.get();
        if (cf && cf->isVisible() && !cf->equals(tableFace->fill.get())) {
            std::unique_ptr<TfillStyle> copy = cf->clone();
            std::string cbg;
            copy->cssBackground(cbg);
            f.writeChars("<div" + ThtmlWriterServices::styleAttr("display: inline; padding: 0 6px;" + cbg) + ">");
            htmlParts(f);
            f.writeChars("</div>");
        } else {
            htmlParts(f);
        }
        f.writeChars("</td></tr>");
    }
    for (int32_t r = 0; r < R; ++r) {
        f.writeChars("<tr>");
        for (int32_t c = 0; c < C; ++c) {
            TosGridCell* cellHere = rows->cellAt(r, c);
            if (!cellHere) continue;
            std::string css;
            cellHere->cssStyle(css);
            std::string td = "<td class=" + w->cellClassName(css);
            if (cellHere->rowSpan != 1) td += " rowSpan=\"" + std::to_string(cellHere->rowSpan) + "\"";
            if (cellHere->colSpan != 1) td += " colSpan=\"" + std::to_string(cellHere->colSpan) + "\"";
            f.writeChars(td + ">");
            const bool box = cellHere->hasBox();
            if (box) {
                std::string boxCss;
                cellHere->cssBoxStyle(boxCss);
                f.writeChars("<div class=fit><div class=" + w->boxClassName(boxCss) + ">");
            }
            if (T2obj* o = cellHere->contentObj()) {
                o->htmlExport(f, true);
            } else {
                int32_t k = std::max<int32_t>(
                    1, static_cast<int32_t>(std::lround(cellHere->width() / (10 * TvxSysBase::unitsPerPt))) - 1);
                const TosGridCell* above = r > 0 ? rows->cellAt(r - 1, c) : nullptr;
                if (above && cellHere->colSpan >= above->colSpan) k = 1;
                std::string spaces;
                for (int32_t i = 0; i < k; ++i) spaces += "&#xA0;";
                f.writeChars(spaces);
            }
            if (box) f.writeChars("</div></div>");
            f.writeChars("</td>");
        }
        f.writeChars("</tr>");
    }
    f.writeChars("</table>");
}

void TosGrid::outerLineWidths(double& wA, double& wB) const {
    const double cb = cellStyle->lineWidth, w1 = outerBorder->firstWidth, w2 = outerBorder->secondWidth;
    wA = w2 > 0 ? w1 : w1 > 0 ? w1 + cb : 0.0;
    wB = w2 > 0 ? w2 + cb : 0.0;
}

double TosGrid::outerAllowance() const {
    const double cb = cellStyle->lineWidth, w = outerBorder->totalWidth();
    return w == 0 ? cb / 2 : w + cb;
}

TcoRect TosGrid::tableRect() const {
    TcoRect r = gridRect();
    const double a = outerAllowance();
    r.left -= a;
    r.top += a;
    r.right += a;
    r.bottom -= outerBorder->isVisible() ? a : 1.5 * cellStyle->lineWidth;
    return r;
}

void TosGrid::effectOutline(TbgzEffect& e) {
    const double p = facePenWidth();
    const double r = 1.75 * TvxSysBase::unitsPerMm + p / 2;
    const TcoRect t = tableRect();
    TcoRect b = boundsRect();
    if (!isExpanded() && !outerBorder->isVisible()) b.bottom += cellStyle->lineWidth;
    const bool stickOut = isExpanded() && b.right > t.right + 30;
    if (!stickOut) {
        if (hasCaption())
            e.drawRectTopCorners(b, r);
        else
            e.drawRect(b);
        return;
    }
    // The sub-items reach beyond the table: the effect follows the table and the band of the
    // sub-items below it.
    TcoRect upper = t;
    double radius = 0;
    if (hasCaption()) {
        upper = captionRowRect();
        upper.bottom = t.bottom;
        radius = r;
    }
    if (dynamic_cast<TvxGlow*>(&e)) {
        e.drawRectWithBand(upper, b, radius);
        return;
    }
    if (radius > 0)
        e.drawRectTopCorners(upper, radius);
    else
        e.drawRect(upper);
    e.drawRect(TcoRect{b.left, t.bottom, b.right, b.bottom, true});
}

void TosGrid::drawBody(TvxCanvas& canvas) {
    // A table wholly outside the clip leaves nothing there to draw: a view that scrolled draws
    // only the strip it uncovered, and most tables of a long doc lie outside it. The box is grown
    // by its borders and a little more for antialiased edges; an effect reaches further and is
    // always drawn.
    if (!hasEffect()) {
        double wA = 0, wB = 0;
        outerLineWidths(wA, wB);
        const double grow = facePenWidth() + wA + wB + TvxSysBase::unitsPerMm;
        const TcoRect b = boundsRect();
        if (b.valid && !canvas.clipMayTouch(TcoRect{b.left - grow, b.top + grow, b.right + grow, b.bottom - grow, true}))
            return;
    }
    if (hasEffect()) {
        // The effect paints onto the current canvas.
        TvxCanvasBase* previous = setVxCurrentCanvas(&canvas);
        if (drawsFrame()) {
            if (dynamic_cast<TvxGlow*>(effect.get()))
                frameShape->glowShape(*effect, boundsRect());
            else
                frameShape->shadowShape(*effect, boundsRect());
        } else {
            effectOutline(*effect);
        }
        setVxCurrentCanvas(previous);
    }
    const double rowRadius = 1.75 * TvxSysBase::unitsPerMm;
    const double p = facePenWidth();
    const bool captionRow = hasCaption() && tableFace;
    if (captionRow && tableFace->fill && tableFace->fill->isVisible()) {
        canvas.setFill(*tableFace->fill);
        canvas.fillRoundRect(captionRowBox(false), rowRadius + p / 2);
    }
    if (hasCaption()) drawQ(canvas);
    if (captionRow && tableFace->pen && tableFace->pen->isVisible()) {
        canvas.setPen(*tableFace->pen);
        canvas.strokeRoundRect(captionRowBox(true), rowRadius);
    }
    if (rows->isEmpty()) return;
    const TcoRect g = gridRect();
    double wA = 0, wB = 0;
    outerLineWidths(wA, wB);
    if (g.valid && (wA > 0 || wB > 0))
        canvas.drawTripleFrame(g, outerBorder->secondColor, 0, wB, wA, outerBorder->firstColor);
    drawCells(canvas);
}

TcoRect TosGrid::captionTextBox() {
    if (!quantity) return TcoRect{};
    TcoRect b = quantity->boundsRect();
    const double p = facePenWidth();
    const double mm = TvxSysBase::unitsPerMm;
    const double first = markerBox() ? std::min(markerBox()->left, quantity->left) : quantity->left;
    const double rowLeft = captionRowRect().left + 1.1 * p;
    b.left = std::clamp(first - mm, std::min(rowLeft, quantity->left), quantity->left);
    b.right = std::clamp(right() - 1.1 * p, quantity->right(), quantity->right() + mm);
    b.valid = true;
    return b;
}

void TosGrid::drawQ(TvxCanvas& canvas) {
    if (qVisible() && captionFace->isVisible()) {
        TcoRect b = captionTextBox();
        if (!captionFace->pen->isVisible()) canvas.snapRectToPixels(b, b, 0);
        canvas.setFaceForRect(*captionFace, b, false);
        const double r = 1.2 * TvxSysBase::unitsPerMm;
        canvas.drawRoundRectXY(b, r, r);
    }
    TcaptionedTree::drawQ(canvas);
}

void TosGrid::svgParts(TvxFile& f) {
    if (TsvgWriterServices* w = vxSys().svgWriter(); w && qVisible() && captionFace->isVisible()) {
        TsvgShapes svg(*w);
        f.writeNewLineText(svg.rectElement(captionTextBox(), *captionFace, 1.2 * TvxSysBase::unitsPerMm));
    }
    TcaptionedTree::svgParts(f);
}

void TosGrid::svgExport(TvxFile& f) {
    if (!vxSys().svgWriter()) return;
    // The background effect's filter group holds the whole table.
    svgEffectBegin(f);
    svgTable(f);
    svgEffectEnd(f);
}

void TosGrid::svgTable(TvxFile& f) {
    TsvgWriterServices* w = vxSys().svgWriter();
    TsvgShapes svg(*w);
    const double rowRadius = 1.75 * TvxSysBase::unitsPerMm;
    const double p = facePenWidth();
    const bool captionRow = hasCaption() && tableFace;
    if (captionRow && tableFace->fill && tableFace->fill->isVisible()) {
        const auto fill = TfaceStyle::createFill(tableFace->fill.get());
        f.writeNewLineText(svg.rectElement(captionRowBox(false), *fill, rowRadius + p / 2));
    }
    if (hasCaption()) svgPartsGroup(f);
    if (captionRow && tableFace->pen && tableFace->pen->isVisible()) {
        const auto pen = TfaceStyle::createPen(tableFace->pen.get());
        f.writeNewLineText(svg.rectElement(captionRowBox(true), *pen, rowRadius));
    }
    if (rows->isEmpty()) return;
    double wA = 0, wB = 0;
    outerLineWidths(wA, wB);
    const TcoRect t = tableRect();
    auto framed = [&](double inset, double width, Tcolor32 color) {
        TcoRect r = t;
        r.left += inset;
        r.top -= inset;
        r.right -= inset;
        r.bottom += inset;
        f.writeNewLineText(svg.rectElement(r, *TfaceStyle::createPenColorWidth(color, width), 0));
    };
    if (wB > 0) framed(outerBorder->firstWidth + wB / 2, wB, outerBorder->secondColor);
    if (wA > 0) framed(wA / 2, wA, outerBorder->firstColor);
    writeCellsSvg(f);
}

void TosGrid::writeSelfCDoc(TcDoc& cdoc, int32_t level) { writeRichTable(cdoc, level); }

void TosGrid::toCDoc(TcDoc& cdoc, int32_t level) {
    writeCDoc(cdoc, level);
    notesToCDoc(cdoc, level);
}

void TosGrid::writeRichTable(TcDoc& cdoc, int32_t level) {
    TcDocParaStyle style = TcDocParaStyle::create();
    style.color = 0xFFFFFF;
    writeCaptionParagraph(cdoc, style, false);

    const int32_t previous = cdoc.currentTable;
    const int32_t previousCell = cdoc.currentCell;
    // The doc's current table and cell come back also when a cell's object fails to write.
    struct Trestore {
        TcDoc& doc;
        int32_t table, cell;
        ~Trestore() {
            doc.currentTable = table;
            doc.currentCell = cell;
            doc.open = false;
        }
    } restore{cdoc, previous, previousCell};
    cdoc.currentCell = -1;
    cdoc.beginTable(rowCount(), colCount());
    TcDocTable& t = *cdoc.table();
    for (int32_t j = 0; j < colCount(); ++j) t.colWidths[size_t(j)] = colWidth(j);
    t.borderColor = cellStyle->lineColor;
    t.borderWidth = cellStyle->lineWidth;
    for (int32_t r = 0; r < rowCount(); ++r)
        for (int32_t c = 0; c < colCount(); ++c) {
            TosGridCell* cell = rows->row(r) ? rows->row(r)->slot(c) : nullptr;
            if (!cell) continue;
            cdoc.beginCell(r, c, cell->rowSpan, cell->colSpan);
            TcDocCellFormat format;
            for (int32_t j = c; j < std::min(colCount(), c + cell->colSpan); ++j) format.width += colWidth(j);
            for (int32_t i = r; i < std::min(rowCount(), r + cell->rowSpan); ++i) format.height += rowHeight(i);
            if (const TfillStyle* fill = cell->paintFill(); fill && fill->kind == fkColor) format.fill = fill->color;
            format.alignment = cell->alignCode();
            cdoc.setCellFormat(r, c, format);
            if (T2obj* held = cell->content()) held->writeCDoc(cdoc, level + 1);
            cdoc.endCell();
        }
}

void TosGrid::htmlExport(TvxFile& f, bool) {
    if (isExported()) return;
    // A listed table, or one that lists items of its own, goes into the tree's item table.
    const TboxPart* marker = markerPart();
    if ((marker && marker->markerKind() != 4) || inTree() || isExpanded()) {
        htmlTreeTable(f, false);
        return;
    }
    writeHtmlTable(f, 0);
    setExported();
}

void TosGrid::htmlOwnRow(TvxFile& f, const ThtmlRowFrame& frame) {
    if (frame.kind != 1) {
        writeHtmlTable(f, frame.gap);
        return;
    }
    std::string style;
    if (ThtmlWriterServices* w = vxSys().htmlWriter(); w && frame.gap / TvxSysBase::unitsPerMm > 1.6)
        style = ThtmlWriterServices::styleAttr("padding-top: " + w->cssEm(frame.gap - 1.2 * TvxSysBase::unitsPerMm));
    f.writeChars("<tr>");
    if (frame.columns == 2) {
        f.writeChars("<td class=civMinPosmaOf2" + style + ">");
        if (const TboxPart* marker = markerPart()) marker->writeHtml(f, false);
        f.writeChars("</td>");
    }
    f.writeChars("<td class=civMainOf2" + style + ">");
    writeHtmlTable(f, 0);
    f.writeChars("</td></tr>");
}

}  // namespace trevix
