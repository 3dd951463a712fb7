// How a cell resolves its style against its table and its neighbours, the nested areas from the
// grid lines in (lines, margin, box, padding, content), the room its object needs and where the
// object sits.
#include "trevix/tables/vxGridCells.h"

#include <algorithm>
#include <cmath>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/core/vxGridStyles.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/geometry/vxGeomBase.h"
#include "trevix/model/vxCSystem.h"
#include "trevix/shapes/vxItem.h"
#include "trevix/tables/vxOsGrid.h"
#include "trevix/tables/vxTableScripting.h"

namespace trevix {

namespace {

constexpr double eps = 1e-7;
constexpr double minContent = TvxSysBase::stdLen10;
// The extra top room of a boxed item in a row that shows an expanded item: stdLen + 0.6 mm.
constexpr double expandedRowTop = TvxSysBase::stdLen + 0.6 * TvxSysBase::unitsPerMm;

uint8_t horizontalPart(uint8_t a) {
    switch (a) {
        case 3: case 9: case 12: case 15: return 1;
        case 4: case 10: case 13: case 16: return 2;
        default: return 0;
    }
}

uint8_t verticalPart(uint8_t a) {
    switch (a) {
        case 6: case 11: case 12: case 13: return 1;
        case 7: case 14: case 15: case 16: return 2;
        default: return 0;
    }
}

bool bareText(T2obj* o) {
    auto* item = dynamic_cast<Tbitem*>(o);
    if (!item) return false;
    return item->effectiveLayout() == 0 || (!item->textShown() && !item->imageShown());
}

bool boxedItem(T2obj* o) {
    auto* item = dynamic_cast<Tbitem*>(o);
    if (!item || bareText(o)) return false;
    if (item->imageShown() && !item->textShown()) return false;
    const uint8_t e = item->effectiveLayout();
    return e != 7 && e != 8;
}

}  // namespace

// ---- Borders ----------------------------------------------------------------------------------------

uint8_t TosGridCell::ownBorderKind(uint8_t side) const {
    switch (side) {
        case sideLeft: return leftKind;
        case sideTop: return topKind;
        case sideRight: return rightKind;
        default: return bottomKind;
    }
}

Tcolor32 TosGridCell::ownBorderColor(uint8_t side) const {
    switch (side) {
        case sideLeft: return leftColor;
        case sideTop: return topColor;
        case sideRight: return rightColor;
        default: return bottomColor;
    }
}

uint8_t TosGridCell::borderKind(uint8_t side) const {
    const uint8_t own = ownBorderKind(side);
    if (own != cellBorder::inherit) return own;
    const TosGrid* t = table();
    return t ? t->cellStyle->lineKind : own;
}

Tcolor32 TosGridCell::borderColor(uint8_t side) const {
    if (ownBorderKind(side) != cellBorder::inherit) return ownBorderColor(side);
    const TosGrid* t = table();
    return t ? t->cellStyle->lineColor : ownBorderColor(side);
}

double TosGridCell::borderWidth(uint8_t kind) const {
    const TosGrid* t = table();
    const double w = t ? t->cellStyle->lineWidth : TvxSysBase::stdLen;
    if (kind == cellBorder::inherit) kind = t ? t->cellStyle->lineKind : cellBorder::line;
    switch (kind) {
        case cellBorder::line:
        case cellBorder::dots: return w;
        case cellBorder::highlight: return 2 * w;
        default: return 0;
    }
}

double TosGridCell::lineWidth(uint8_t side) const {
    // The sides a neighbour shows toward this cell.
    static constexpr uint8_t across[4] = {sideRight, sideBottom, sideLeft, sideTop};
    double w = borderWidth(borderKind(side));
    const TosGrid* t = table();
    if (!t) return w;
    const int32_t r = rowIndex, c = colIndex, lr = lastRow(), lc = lastCol();
    int32_t slots[2][2];
    switch (side) {
        case sideLeft: slots[0][0] = r; slots[0][1] = c - 1; slots[1][0] = lr; slots[1][1] = c - 1; break;
        case sideRight: slots[0][0] = r; slots[0][1] = lc + 1; slots[1][0] = lr; slots[1][1] = lc + 1; break;
        case sideTop: slots[0][0] = r - 1; slots[0][1] = c; slots[1][0] = r - 1; slots[1][1] = lc; break;
        default: slots[0][0] = lr + 1; slots[0][1] = c; slots[1][0] = lr + 1; slots[1][1] = lc; break;
    }
    TosGridCell* seen = nullptr;
    for (auto& s : slots) {
        if (!t->isValidSlot(s[0], s[1])) continue;
        TosGridCell* n = t->rows->coveringCell(s[0], s[1]);
        if (!n || n == seen) continue;
        seen = n;
        w = std::max(w, n->borderWidth(n->borderKind(across[side])));
    }
    // The lookups stamped the neighbours; this cell keeps its own place.
    (void)t->rows->cellAt(r, c);
    return w;
}

void TosGridCell::setBorder(uint8_t side, uint8_t kind, Tcolor32 color) {
    switch (side) {
        case sideLeft: leftKind = kind; leftColor = color; break;
        case sideTop: topKind = kind; topColor = color; break;
        case sideRight: rightKind = kind; rightColor = color; break;
        default: bottomKind = kind; bottomColor = color; break;
    }
}

void TosGridCell::getBorder(uint8_t side, uint8_t& kind, Tcolor32& color) const {
    kind = ownBorderKind(side);
    color = ownBorderColor(side);
}

void TosGridCell::clearLeftEdge() {
    setBorder(sideLeft, cellBorder::none, 0);
    paddingSides = static_cast<uint8_t>(paddingSides & ~1u);
}

// ---- Fills ------------------------------------------------------------------------------------------------

const TfillStyle* TosGridCell::fill() const {
    if (face->fill->kind != fkUnset) return face->fill.get();
    const TosGrid* t = table();
    return t ? t->cellStyle->background.get() : face->fill.get();
}

namespace {

// The fill that the held object lends the cell's background, or nil.
const TfillStyle* suppliedFill(const TosGridCell& c) {
    if (c.flags & TosGridCell::flagNeverSpread) return nullptr;
    TosTree* tree = c.contentTree();
    if (!tree) return nullptr;
    if (tree->isExpanded()) {
        tree->resolveStyle();
        return tree->resolvedFill();
    }
    if (bareText(tree)) return nullptr;
    auto* item = dynamic_cast<Tbitem*>(tree);
    if (!item || !item->face) return nullptr;
    if (item->layout == 6 || !item->face->fill->isVisible() || item->face->hasVisiblePenOrLighting()) return nullptr;
    return item->face->fill.get();
}

}  // namespace

const TfillStyle* TosGridCell::paintFill() const {
    if (const TfillStyle* f = suppliedFill(*this)) return f;
    return fill();
}

void TosGridCell::applyFill(const TfillStyle& f, uint8_t spread) {
    Tbitem* item = contentItem();
    switch (f.kind) {
        case fkNone:
            if (spread == 2 && item && !item->isExpanded()) item->setFaceFill(0);
            break;
        case fkColor:
            if (spread != 2) {
                if (f.isVisible()) f.assignTo(*face->fill);
                if (spread == 1 && suppliedFill(*this)) {
                    TosTree* tree = contentTree();
                    if (tree && tree->isExpanded())
                        tree->setBackgroundColor(f.color);
                    else if (item)
                        item->setFaceFill(f.color);
                }
            } else if (item) {
                item->setFaceFill(f.color);
            }
            break;
        case fkTexture:
        case fkLinear:
            f.assignTo(*face->fill);
            if (spread == 1 && suppliedFill(*this) && item && !item->hasSubs()) item->setFaceFill(0);
            break;
        default: break;
    }
}

void TosGridCell::applyColor(Tcolor32 c, uint8_t spread) {
    std::unique_ptr<TfillStyle> f = TfillStyle::createColor(c);
    applyFill(*f, spread);
}

bool TosGridCell::fillFollowsContent() const { return suppliedFill(*this) != nullptr; }

Tcolor32 TosGridCell::fillColor() const { return face->fill->kind == fkColor ? face->fill->color : 0; }

void TosGridCell::setFillColor(Tcolor32 color) { applyColor(color, 0); }

void TosGridCell::setFillTexture(const std::string& name) {
    std::unique_ptr<TfillStyle> f = TfillStyle::create();
    f->setTexture(name);
    applyFill(*f, 1);
}

// ---- Flags kept by the setters --------------------------------------------------------------------------

bool TosGridCell::hasMarginArea() const { return margin >= eps || (flags & flagRadius) || face->pen->isVisible(); }

bool TosGridCell::hasBox() const { return margin > 0 || radius > 0 || face->hasVisiblePenOrLighting(); }

void TosGridCell::updateMarginFlag() {
    const bool on = margin >= eps || (marginColor != 0xFFFFFFFF && hasMarginArea());
    flags = on ? static_cast<uint8_t>(flags | flagMargin) : static_cast<uint8_t>(flags & ~flagMargin);
}

void TosGridCell::setMargin(double m) {
    margin = m;
    updateMarginFlag();
}

void TosGridCell::setMarginColor(Tcolor32 c) {
    marginColor = c;
    updateMarginFlag();
}

void TosGridCell::setMarginAndColor(double m, Tcolor32 c) {
    margin = m;
    marginColor = c;
    updateMarginFlag();
}

void TosGridCell::setRadius(double r) {
    radius = r;
    flags = r > 0 ? static_cast<uint8_t>(flags | flagRadius) : static_cast<uint8_t>(flags & ~flagRadius);
    face->pen->setJoinForRadius(r);
    updateMarginFlag();
}

void TosGridCell::setFramePen(const TpenStyle& pen) {
    pen.assignTo(*face->pen);
    face->pen->setJoinForRadius(radius);
    flags = face->hasVisiblePenOrLighting() ? static_cast<uint8_t>(flags | flagFullFace)
                                            : static_cast<uint8_t>(flags & ~flagFullFace);
    updateMarginFlag();
}

void TosGridCell::setLighting(const TfaceLighting* lighting) {
    face->setLighting(lighting ? lighting->clone() : nullptr);
    flags = face->hasVisiblePenOrLighting() ? static_cast<uint8_t>(flags | flagFullFace)
                                            : static_cast<uint8_t>(flags & ~flagFullFace);
}

// ---- Edges and rectangles ----------------------------------------------------------------------------------

namespace {

// The table's edge of the line, 0 for a cell outside a table.
double tableEdge(const TosGridCell& cell, double (TosGrid::*edge)(int32_t) const, int32_t line) {
    const TosGrid* t = cell.table();
    return t ? (t->*edge)(line) : 0.0;
}

}  // namespace

double TosGridCell::left() const { return tableEdge(*this, &TosGrid::colLeft, colIndex); }
double TosGridCell::right() const { return tableEdge(*this, &TosGrid::colRight, lastCol()); }
double TosGridCell::top() const { return tableEdge(*this, &TosGrid::rowTop, rowIndex); }
double TosGridCell::bottom() const { return tableEdge(*this, &TosGrid::rowBottom, lastRow()); }

TcoRect TosGridCell::rect() const { return makeCoRect(left(), top(), right(), bottom()); }

TcoRect TosGridCell::innerRect() const {
    TcoRect r = rect();
    r.left += lineWidth(sideLeft) / 2;
    r.top -= lineWidth(sideTop) / 2;
    r.right -= lineWidth(sideRight) / 2;
    r.bottom += lineWidth(sideBottom) / 2;
    return r;
}

namespace {

TcoRect shrunk(TcoRect r, double d) {
    r.left += d;
    r.top -= d;
    r.right -= d;
    r.bottom += d;
    return r;
}

}  // namespace

TcoRect TosGridCell::boxRect() const { return shrunk(innerRect(), margin); }

TcoRect TosGridCell::frameRect() const {
    return shrunk(boxRect(), face->pen->isVisible() ? face->pen->width / 2 : 0.0);
}

double TosGridCell::boxEdgeWidth() const {
    double w = face->pen->isVisible() ? face->pen->width : 0.0;
    if (face->lighting) w = std::max(w, face->lighting->bandWidth);
    return w;
}

TcoRect TosGridCell::contentRect() const { return shrunk(boxRect(), boxEdgeWidth()); }

double TosGridCell::padding(uint8_t side) const {
    static constexpr uint8_t bit[4] = {1, 2, 4, 8};
    const TosGrid* t = table();
    const double p = t ? t->cellStyle->padding : TvxSysBase::stdLen2;
    return (paddingSides & bit[side]) ? p : 0.0;
}

TcoRect TosGridCell::paddedRect() const {
    TcoRect r = contentRect();
    r.left += padding(sideLeft);
    r.top -= padding(sideTop);
    r.right -= padding(sideRight);
    r.bottom += padding(sideBottom);
    return r;
}

TcoRect TosGridCell::insetRect() const { return shrunk(innerRect(), TvxSysBase::stdLen3); }

// ---- Room the held object needs -------------------------------------------------------------------------------

double TosGridCell::contentWidth() const {
    T2obj* o = contentObj();
    const TosGrid* t = table();
    const bool leftRule = (paddingSides & 1) && boxedItem(o);
    double w = 0;
    if (t && t->captionCell() == this) {
        const double marker = const_cast<TosGrid*>(t)->markerWidth();
        w = marker;
        if (o) w = (marker == 0 && leftRule) ? TosTree::minWidth() - padding(sideLeft) + o->width : marker + o->width;
    } else if (!o) {
        return 0;
    } else if (leftRule) {
        w = TosTree::minWidth() - padding(sideLeft) + o->width;
    } else if (bareText(o)) {
        w = o->width - padding(sideLeft);
    } else {
        w = o->width;
    }
    return std::max(w, minContent);
}

double TosGridCell::contentHeight() const {
    T2obj* o = contentObj();
    if (!o) return 0;
    double h = o->height;
    if ((paddingSides & 2) && boxedItem(o) && row && row->hasExpandedItem()) h += expandedRowTop - padding(sideTop);
    if (bareText(o)) h -= padding(sideTop);
    if (auto* tree = dynamic_cast<TosTree*>(o); tree && tree->isExpanded()) h -= padding(sideBottom);
    return std::max(h, minContent);
}

double TosGridCell::minWidth() const {
    return lineWidth(sideLeft) / 2 + margin + boxEdgeWidth() + padding(sideLeft) + contentWidth() + padding(sideRight) +
           boxEdgeWidth() + margin + lineWidth(sideRight) / 2;
}

double TosGridCell::minHeight() const {
    return lineWidth(sideTop) / 2 + margin + boxEdgeWidth() + padding(sideTop) + contentHeight() + padding(sideBottom) +
           boxEdgeWidth() + margin + lineWidth(sideBottom) / 2;
}

double TosGridCell::spareWidth() const {
    const TcoRect r = contentRect();
    T2obj* o = contentObj();
    return (r.right - r.left) - (o ? o->width : 0.0);
}

double TosGridCell::spareHeight() const {
    const TcoRect r = contentRect();
    T2obj* o = contentObj();
    return (r.top - r.bottom) - (o ? o->height : 0.0);
}

// ---- Setters of the edges ------------------------------------------------------------------------------------

void TosGridCell::setRight(double x, bool shift) {
    if (TosGrid* t = table()) t->setColRight(lastCol(), shift, x);
}

void TosGridCell::setWidth(double w, bool shift) { setRight(left() + w, shift); }

void TosGridCell::setBottom(double y, bool shift) {
    if (TosGrid* t = table()) t->setRowBottom(lastRow(), shift, y);
}

void TosGridCell::setHeight(double h, bool shift) { setBottom(top() - h, shift); }

// ---- Content ------------------------------------------------------------------------------------------------

T2obj* TosGridCell::contentObj() const {
    const TosGrid* t = table();
    return t && lid >= 0 ? t->objByLid(lid) : nullptr;
}

Tbitem* TosGridCell::contentItem() const { return dynamic_cast<Tbitem*>(contentObj()); }
TosTree* TosGridCell::contentTree() const { return dynamic_cast<TosTree*>(contentObj()); }

bool TosGridCell::placeContent(T2obj& o) {
    const TosGrid* t = table();
    if (!t) return false;
    const TcoRect pr = paddedRect();
    const TcoRect cr = contentRect();
    const bool caption = t->captionCell() == this;
    const double marker = caption ? const_cast<TosGrid*>(t)->markerWidth() : 0.0;
    const bool leftRule = (paddingSides & 1) && boxedItem(&o);
    const bool topRule = (paddingSides & 2) && boxedItem(&o) && row && row->hasExpandedItem();
    double x = pr.left;
    switch (horizontalPart(alignment)) {
        case 1:
            x = (pr.left + pr.right) / 2 - o.width / 2;
            if (caption) x = std::max(x, pr.left + marker);
            break;
        case 2: x = pr.right - o.width; break;
        default:
            if (leftRule)
                x = std::max(cr.left + TosTree::minWidth(), pr.left);
            else if (bareText(&o))
                x = cr.left;
            if (caption) {
                x = std::max(x, pr.left + marker);
                if (auto* parent = dynamic_cast<TosTree*>(t->treeParent()))
                    x = std::max(x, parent->subIndent() + t->left);
            }
            break;
    }
    double y = pr.top;
    switch (verticalPart(alignment)) {
        case 1: y = (pr.top + pr.bottom) / 2 + o.height / 2; break;
        case 2: y = pr.bottom + o.height; break;
        default:
            if (bareText(&o))
                y = cr.top;
            else if (topRule)
                y = std::min(cr.top - expandedRowTop, pr.top);
            break;
    }
    o.moveTo(x, y);
    return true;
}

void TosGridCell::setAlign(uint8_t align, bool autoLay) {
    if (align == alignment && autoLay == autoLayout) return;
    alignment = align;
    autoLayout = autoLay;
    T2obj* o = contentObj();
    if (!o) return;
    if (auto* item = dynamic_cast<Tbitem*>(o)) {
        // The item lays its own parts out again, and so finds its place.
        item->boxChanged = 1;
        item->relayoutParts();
        if (item->foc()) item->changed();
    } else
        placeContent(*o);
}

TObject* TosGridCell::representative() const {
    if (T2obj* o = contentObj()) return o;
    return const_cast<TosGridCell*>(this);
}

TObject* TosGridCell::lastRepresentative() const {
    TosTree* tree = contentTree();
    if (tree && tree->isExpanded()) {
        if (T2obj* last = tree->lastVisibleDescendant()) return last;
    }
    return representative();
}

T2obj* TosGridCell::putNewItem(const std::u16string& text) {
    TosGrid* t = table();
    if (!t || lid >= 0 || !t->foc()) return nullptr;
    std::unique_ptr<Tbitem> item = Tbitem::createWithWideText(text, nullptr, false);
    item->setLayout(2);
    Tbitem* raw = item.release();
    t->foc()->addObject(raw);
    raw->putIntoCell(t, rowIndex, colIndex);
    return raw;
}

bool TosGridRow::hasExpandedItem() const {
    for (const auto& c : slots) {
        if (!c) continue;
        if (auto* item = dynamic_cast<Tbitem*>(c->contentObj()); item && item->isExpanded()) return true;
    }
    return false;
}

// ---- Scripting objects --------------------------------------------------------------------------------------

TObject* TosGridCell::pyCell(TObject* module) {
    const TtableScripting& s = tableScripting();
    if (pyCellRef && s.alive && !s.alive(pyCellRef)) pyCellRef = nullptr;
    if (!pyCellRef && module && s.makeHost) pyCellRef = s.makeHost(this, TtableScripting::hostCell);
    return pyCellRef;
}

TObject* TosGridCell::pyQ(TObject* module) {
    const TtableScripting& s = tableScripting();
    if (T2obj* o = contentObj()) {
        if (o->quantity && module && s.makeHost) return s.makeHost(dynamic_cast<TObject*>(o->quantity.get()), TtableScripting::hostQuantity);
        return nullptr;
    }
    if (pyQRef && s.alive && !s.alive(pyQRef)) pyQRef = nullptr;
    if (!pyQRef && module && s.makeHost) pyQRef = s.makeHost(this, TtableScripting::hostQuantity);
    return pyQRef;
}

}  // namespace trevix
