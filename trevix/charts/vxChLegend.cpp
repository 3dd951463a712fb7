#include "trevix/charts/vxChLegend.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/charts/vxChDrawer.h"
#include "trevix/charts/vxChSymbols.h"
#include "trevix/charts/vxChartUtil.h"
#include "trevix/foundation/vxFile.h"
#include "trevix/foundation/vxWaList.h"

namespace trevix {

namespace {

TcoRect scaledAboutCentre(const TcoRect& r, double f) {
    const double cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    return {cx + (r.left - cx) * f, cy + (r.top - cy) * f, cx + (r.right - cx) * f, cy + (r.bottom - cy) * f, true};
}

}  // namespace

// ---- items -------------------------------------------------------------------------------------

void TchLegendItem::draw(TchDrawer& drawer, const TcoRect& symbolRect) {
    const double ascent = font ? font->ascent() : 0.0;
    drawer.textOut(text, symbolRect.right + 150.0, symbolRect.top - ascent);
}

void TchLegendItemLine::draw(TchDrawer& drawer, const TcoRect& r) {
    TchLegendItem::draw(drawer, r);
    if (!pen) return;
    drawer.setPen(pen);
    const double y = (r.top + r.bottom) / 2;
    drawer.line({r.left, y}, {r.right, y});
}

void TchLegendItemLinePointer::draw(TchDrawer& drawer, const TcoRect& r) {
    TchLegendItemLine::draw(drawer, r);
    if (!symbol) return;
    const TcoP half{std::min<double>((r.right - r.left) / 3, symbol->halfWidth),
                    std::min<double>((r.top - r.bottom) / 2, symbol->halfHeight)};
    symbol->drawScaled(drawer, {(r.left + r.right) / 2, (r.top + r.bottom) / 2}, half, 0);
}

void TchLegendItemBrushRect::draw(TchDrawer& drawer, const TcoRect& r) {
    TchLegendItem::draw(drawer, r);
    if (fill) {
        drawer.setFill(fill);
        if (color != 0) drawer.setFillColor(color);
    } else {
        drawer.setFillColor(color != 0 ? color : 0xFFFF0000);
    }
    drawer.setPen(pen);
    drawer.drawRect(scaledAboutCentre(r, 0.8));
}

void TchLegendItemDblBrushRect::draw(TchDrawer& drawer, const TcoRect& r) {
    TchLegendItem::draw(drawer, r);
    drawer.setPenColorThin(Tcolor32(penColor));
    const TcoRect q = scaledAboutCentre(r, 0.8);
    if (fill == fill2) {
        drawer.setFill(fill);
        drawer.drawRect(q);
        return;
    }
    drawer.setFill(fill);
    drawer.drawPolygon({{q.left, q.bottom}, {q.left, q.top}, {q.right, q.top}}, 0, 3);
    drawer.setFill(fill2);
    drawer.drawPolygon({{q.right, q.top}, {q.right, q.bottom}, {q.left, q.bottom}}, 0, 3);
}

void TchLegendItemGroupTitle::draw(TchDrawer& drawer, const TcoRect& r) {
    const double ascent = font ? font->ascent() : 0.0;
    drawer.textOut(text, r.left, r.top - ascent);
}

// ---- a plot's legend settings ------------------------------------------------------------------

TplotLegend::TplotLegend(TvxChart* owner) : TchElement(owner) { visible = true; }

void TplotLegend::read(TvxFile& f) {
    uint8_t b = 0;
    f.readByte(b);
    f.readBool(visible);
    f.readByte(b);
    if (b == 0) {
        f.readByte(b);
        uint8_t hasGroup = 0;
        f.readByte(hasGroup);
        if (hasGroup == 1) f.readSmallInt(groupIndex);
        f.readSmallInt(order);
    }
    f.readByte(mode);
    readLblFormat(f, content);
    f.readByte(b);
}

void TplotLegend::write(TvxFile& f) const {
    f.writeByte(0);
    f.writeBool(visible);
    f.writeByte(0);
    f.writeByte(0);
    f.writeByte(groupIndex >= 0 ? 1 : 0);
    if (groupIndex >= 0) f.writeSmallInt(groupIndex);
    f.writeSmallInt(order);
    f.writeByte(mode);
    writeLblFormat(f, content);
    f.writeByte(0);
}

void TplotLegend::assign(const TchElement& src) {
    TchElement::assign(src);
    if (auto* p = dynamic_cast<const TplotLegend*>(&src)) {
        groupIndex = p->groupIndex;
        order = p->order;
        mode = p->mode;
        copyLblFormat(content, p->content);
    }
}

void TplotLegend::applyTo(TchLegendItem& item, int32_t indexInPlot, const TchLegend& legend) const {
    (void)indexInPlot;
    if (!item.font) item.font = legend.itemFont.get();
    if (item.groupIndex == -1) item.groupIndex = groupIndex;
    if (item.order == -1) item.order = order;
}

// ---- the legend --------------------------------------------------------------------------------

TchLegend::TchLegend(TvxChart* owner)
    : TchElement(owner),
      rowLinePen(TpenStyle::createNone()),
      columnLinePen(TpenStyle::createNone()),
      face(std::make_unique<TfaceStyle>()),
      itemFont(std::make_unique<TchFont>()),
      groupFont(std::make_unique<TchFont>()),
      groupTitles(std::make_unique<TwaList>()) {
    face->pen = TpenStyle::createNone();
    face->fill = TfillStyle::createColor(0xFFFFFFFF);
    updateSymbolWidth();
    visible = false;
}

TchLegend::~TchLegend() = default;

void TchLegend::updateSymbolWidth() { symbolWidth = float(itemFont->sizePtF() * 75.0); }

void TchLegend::read(TvxFile& f) {
    f.readByte(extraFlag);
    uint16_t unused = 0;
    f.readWord(unused);
    f.readBool(visible);
    f.readBool(outside);
    f.readByte(alignment);
    f.readSingle(marginX);
    f.readSingle(marginY);
    f.readByte(itemOrder);
    f.readInt32(trackCount);
    f.readSingle(itemHeight);
    f.readSingle(spacing);
    rowLinePen->read(f);
    columnLinePen->read(f);
    face->read(f);
    itemFont->read(f);
    groupTitles->readFrom(f);
    if (groupTitles->count() > 0) groupFont->read(f);
    f.readSingle(symbolWidth);
}

void TchLegend::write(TvxFile& f) const {
    f.writeByte(extraFlag);
    f.writeWord(0);
    f.writeBool(visible);
    f.writeBool(outside);
    f.writeByte(alignment);
    f.writeSingle(marginX);
    f.writeSingle(marginY);
    f.writeByte(itemOrder);
    f.writeInt32(trackCount);
    f.writeSingle(itemHeight);
    f.writeSingle(spacing);
    rowLinePen->write(f);
    columnLinePen->write(f);
    face->write(f);
    itemFont->write(f);
    groupTitles->writeTo(f);
    if (groupTitles->count() > 0) groupFont->write(f);
    f.writeSingle(symbolWidth);
}

void TchLegend::assign(const TchElement& src) {
    TchElement::assign(src);
    auto* l = dynamic_cast<const TchLegend*>(&src);
    if (!l) return;
    extraFlag = l->extraFlag;
    outside = l->outside;
    alignment = l->alignment;
    marginX = l->marginX;
    marginY = l->marginY;
    itemOrder = l->itemOrder;
    trackCount = l->trackCount;
    itemHeight = l->itemHeight;
    spacing = l->spacing;
    l->rowLinePen->assignTo(*rowLinePen);
    l->columnLinePen->assignTo(*columnLinePen);
    l->face->assignTo(*face);
    l->itemFont->assignTo(*itemFont);
    l->groupFont->assignTo(*groupFont);
    groupTitles->clear();
    l->groupTitles->copyTo(*groupTitles);
    symbolWidth = l->symbolWidth;
}

int32_t TchLegend::horizontalPlacement() const { return alignment <= 2 ? 2 : (alignment <= 4 ? 3 : 4); }

int32_t TchLegend::verticalPlacement() const {
    if (alignment == 1 || alignment == 6) return 6;
    if (alignment == 2 || alignment == 4 || alignment == 7) return 7;
    return 5;
}

void TchLegend::dockLeftAt(double x) {
    const double w = bounds.right - bounds.left;
    bounds.left = x + marginX;
    bounds.right = bounds.left + w;
}

void TchLegend::dockRightAt(double x) {
    const double w = bounds.right - bounds.left;
    bounds.right = x - marginX;
    bounds.left = bounds.right - w;
}

void TchLegend::dockTopAt(double y) {
    const double h = bounds.top - bounds.bottom;
    bounds.top = y - marginY;
    bounds.bottom = bounds.top - h;
}

void TchLegend::dockBottomAt(double y) {
    const double h = bounds.top - bounds.bottom;
    bounds.bottom = y + marginY;
    bounds.top = bounds.bottom + h;
}

const TfillStyle* TchLegend::legendFill() const { return face->fill.get(); }
const TpenStyle* TchLegend::legendPen() const { return face->pen.get(); }

void TchLegend::prepareItems(TchLegendItems& items) const {
    int32_t next = INT_MAX;
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if ((*it)->order == -1) (*it)->order = next--;
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        if (a->groupIndex != b->groupIndex) return a->groupIndex < b->groupIndex;
        return a->order < b->order;
    });
}

void TchLegend::insertGroupTitles(TchLegendItems& items) const {
    for (int32_t i = int32_t(items.size()) - 1; i >= 0; --i) {
        const int32_t g = items[size_t(i)]->groupIndex;
        if (g < 0 || g >= groupTitles->count()) continue;
        if (i > 0 && items[size_t(i) - 1]->groupIndex == g) continue;
        auto title = std::make_unique<TchLegendItemGroupTitle>(groupTitles->getText(g));
        title->groupIndex = g;
        title->font = groupFont.get();
        items.insert(items.begin() + i, std::move(title));
    }
}

TcoP TchLegend::measureItems(TchDrawer& drawer, const TchLegendItems& items) const {
    TcoP size{0, 0};
    const TvxFont* last = nullptr;
    for (const auto& item : items) {
        if (item->font != last) {
            drawer.setFont(item->font, 0);
            last = item->font;
        }
        double w = 0, h = 0;
        if (!item->text.empty()) {
            drawer.textExtent(item->text, false, w, h);
            w *= 1.1;
        } else {
            double unused = 0;
            drawer.textExtent(TUnicodeCharArray{u'I'}, false, unused, h);
            w = 0;
        }
        if (item->hasSymbol()) w += 1.1 * symbolWidth;
        size.x = std::max(size.x, w);
        size.y = std::max(size.y, h);
    }
    if (itemHeight > 0) size.y = itemHeight;
    return size;
}

void TchLegend::layout(TchLegendLayout& info, TcoRect& plotRect) {
    const int32_t n = int32_t(info.items.size());
    const int32_t tracks = std::max(1, std::min(trackCount, n));
    const int32_t perTrack = (n - 1) / tracks + 1;
    if (itemOrder == 0) {
        info.columnCount = tracks;
        info.rowCount = perTrack;
    } else {
        info.rowCount = tracks;
        info.columnCount = perTrack;
    }
    info.itemSize = measureItems(*info.drawer, info.items);
    double w = spacing + (spacing + info.itemSize.x) * info.columnCount;
    double h = spacing + (spacing + info.itemSize.y) * info.rowCount;
    w = std::min(std::max(plotRect.right - plotRect.left - 2 * marginX, 0.0), w);
    h = std::min(std::max(plotRect.top - plotRect.bottom - 2 * marginY, 0.0), h);
    const int32_t hp = horizontalPlacement(), vp = verticalPlacement();
    const double left = hp == 3 ? (plotRect.left + plotRect.right) / 2 - w / 2
                        : hp == 4 ? plotRect.right - marginX - w
                                  : plotRect.left + marginX;
    const double top = vp == 6 ? (plotRect.top + plotRect.bottom) / 2 + h / 2
                       : vp == 7 ? plotRect.bottom + marginY + h
                                 : plotRect.top - marginY;
    if (outside) {
        if (hp == 2)
            plotRect.left += w + 2 * marginX;
        else if (hp == 4)
            plotRect.right -= w + 2 * marginX;
        else if (vp == 5)
            plotRect.top -= h + 2 * marginY;
        else if (vp == 7)
            plotRect.bottom += h + 2 * marginY;
    }
    bounds = {left, top, left + w, top - h, true};
}

void TchLegend::draw(TchLegendLayout& info) {
    TchDrawer& drawer = *info.drawer;
    drawer.setFill(legendFill());
    drawer.setPen(legendPen()->isVisible() ? legendPen() : nullptr);
    drawer.drawRect(bounds);
    const double itemW = info.itemSize.x, itemH = info.itemSize.y;
    if (!info.items.empty()) {
        TcoRect saved;
        drawer.pushClip(bounds, saved);
        const TvxFont* last = nullptr;
        for (size_t i = 0; i < info.items.size(); ++i) {
            TchLegendItem& item = *info.items[i];
            if (item.font != last) {
                drawer.setFont(item.font, 0);
                last = item.font;
            }
            drawer.setFill(legendFill());
            drawer.setPen(nullptr);
            int32_t row, column;
            if (itemOrder == 0) {
                column = int32_t(i) / std::max(1, info.rowCount);
                row = int32_t(i) % std::max(1, info.rowCount);
            } else {
                row = int32_t(i) / std::max(1, info.columnCount);
                column = int32_t(i) % std::max(1, info.columnCount);
            }
            const double x = bounds.left + spacing + (itemW + spacing) * column;
            const double y = bounds.top - spacing - (itemH + spacing) * row;
            const TcoRect symbolRect{x, y, x + symbolWidth, y - itemH, true};
            const bool inside = x >= bounds.left && x + symbolWidth <= bounds.right && y <= bounds.top &&
                                y - itemH >= bounds.bottom;
            if (inside) item.draw(drawer, symbolRect);
        }
        drawer.popClip(saved);
    }
    if (rowLinePen->isVisible()) {
        drawer.setPen(rowLinePen.get());
        drawer.setFill(nullptr);
        for (int32_t k = 1; k < info.rowCount; ++k) {
            const double y = bounds.top - spacing / 2 - (itemH + spacing) * k;
            drawer.line({bounds.left, y}, {bounds.right, y});
        }
    }
    if (columnLinePen->isVisible()) {
        drawer.setPen(columnLinePen.get());
        drawer.setFill(nullptr);
        for (int32_t k = 1; k < info.columnCount; ++k) {
            const double x = bounds.left + spacing / 2 + (itemW + spacing) * k;
            drawer.line({x, bounds.top}, {x, bounds.bottom});
        }
    }
}

}  // namespace trevix
