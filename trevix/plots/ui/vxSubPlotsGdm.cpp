#include "trevix/plots/ui/vxSubPlotsGdm.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cstring>

#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/charts/vxChMarks.h"
#include "trevix/charts/vxDataPlot.h"
#include "trevix/charts/vxFitPlot.h"
#include "trevix/charts/vxLineBarPlots.h"
#include "trevix/charts/vxPiePlot.h"
#include "trevix/charts/vxSubPlot.h"
#include "trevix/foundation/vxUnicode.h"

namespace trevix {

namespace {

struct TcolumnInfo {
    int32_t id;
    const char* header;
    int32_t kind;
    float width;
};

const TcolumnInfo columnTable[] = {
    {2, "Enabled", gdmCheck, 3.0f},       {3, "Customname", gdmText, 8.0f},    {4, "Pen.type", gdmList, 3.5f},
    {5, "Pen.width", gdmList, 3.5f},      {6, "Pen.color", gdmColor, 3.5f},    {8, "Edge", gdmList, 3.5f},
    {9, "Side2.pen.color", gdmColor, 5.0f}, {10, "u.cells", gdmList, 4.0f},    {11, "v.cells", gdmList, 4.0f},
    {12, "Dln.type", gdmList, 3.5f},      {13, "Dln.width", gdmList, 3.5f},    {14, "Dln.color", gdmColor, 3.5f},
    {15, "Color", gdmColor, 3.0f},        {16, "Use datalist", gdmCheck, 4.0f}, {17, "Side2.color", gdmColor, 4.0f},
    {18, "Radial Slice-Move", gdmList, 4.0f}, {19, "", gdmList, 3.0f},         {20, "Sym.type", gdmList, 3.0f},
    {21, "Sym.pen", gdmColor, 3.0f},      {22, "Sym.fill", gdmColor, 3.0f},    {23, "", gdmButton, 2.0f},
    {24, "Lbl.position", gdmList, 4.5f},  {25, "Lbl.data", gdmList, 5.0f},     {26, "Lbl.font", gdmButton, 3.0f},
    {27, "Lbl.shape", gdmButton, 3.5f},   {29, "", gdmButton, 2.0f},           {30, "Sym.type", gdmList, 4.0f},
    {31, "Sym.pen", gdmColor, 3.0f},      {32, "Sym.fill", gdmColor, 3.0f},    {33, "", gdmButton, 2.0f},
    {34, "X", gdmButton, 2.0f},           {35, "Template", gdmList, 6.5f},     {36, "Solution", gdmText, 8.0f},
};

const TcolumnInfo* columnInfo(int32_t id) {
    for (const TcolumnInfo& c : columnTable)
        if (c.id == id) return &c;
    return nullptr;
}

std::u16string u16(const std::string& s) {
    const TUnicodeCharArray a = utf8ToUnicodeChars(s);
    return std::u16string(a.begin(), a.end());
}
std::u16string u16(const TUnicodeCharArray& a) { return std::u16string(a.begin(), a.end()); }

// "None" for 0, else the number.
std::u16string numberOrNone(int32_t k) { return k == 0 ? u"None" : u16(std::to_string(k)); }

// Texts a plot gives for indexes 0, 1, ... until the first empty one.
template <typename F>
std::vector<std::u16string> textsUntilEmpty(F text, int32_t limit = 64) {
    std::vector<std::u16string> r;
    for (int32_t k = 0; k < limit; ++k) {
        const TUnicodeCharArray t = text(k);
        if (t.empty()) break;
        r.push_back(u16(t));
    }
    return r;
}

uint32_t toGridColor(Tcolor32 c) { return c == 0 ? gdmNoColor : c; }
Tcolor32 fromGridColor(uint32_t c) { return c == gdmNoColor ? 0 : c; }

QImage pictureImage(int32_t width, int32_t height, bool selected) {
    QImage img(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32);
    img.fill(selected ? QColor(0, 0, 0x80) : QColor(Qt::white));
    return img;
}

void imageToPixels(const QImage& img, std::vector<uint32_t>& pixels) {
    pixels.resize(size_t(img.width()) * size_t(img.height()));
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(pixels.data() + size_t(y) * size_t(img.width()), img.constScanLine(y), size_t(img.width()) * 4);
}

}  // namespace

// ---- pictures ----------------------------------------------------------------------------------

void drawPenPattern(std::vector<uint32_t>& pixels, int32_t width, int32_t height, int32_t type, bool selected) {
    QImage img = pictureImage(width, height, selected);
    {
        QPainter p(&img);
        p.setPen(QPen(selected ? Qt::white : Qt::black, 1));
        const int a = height / 3;
        const int x0 = 2;
        const int y = height / 2;
        static const std::vector<std::pair<int, int>> segments[6] = {
            {}, {{0, 7}}, {{0, 1}, {2, 3}, {4, 5}}, {{0, 2}, {3, 5}}, {{0, 2}, {3, 4}, {5, 7}}, {{0, 2}, {3, 4}, {5, 6}}};
        if (type >= 1 && type <= 5)
            for (auto [s, e] : segments[type]) p.drawLine(x0 + s * a, y, x0 + e * a, y);
    }
    imageToPixels(img, pixels);
}

void drawSymbolPicture(std::vector<uint32_t>& pixels, int32_t width, int32_t height, int32_t type, bool selected) {
    QImage img = pictureImage(width, height, selected);
    {
        QPainter p(&img);
        p.setPen(QPen(selected ? Qt::white : Qt::black, 1));
        const int t = 2, b = height - 2, r = (b - t) / 2;
        const int cx = width / 2, cy = t / 2 + b / 2;
        auto plus = [&] {
            p.drawLine(cx - r, t + r, cx + r, t + r);
            p.drawLine(cx, t, cx, b);
        };
        auto diagonals = [&] {
            p.drawLine(cx - r, t, cx + r, b);
            p.drawLine(cx - r, b, cx + r, t);
        };
        switch (type) {
            case 1: p.drawEllipse(QRect(QPoint(cx - r, t), QPoint(cx + r, b))); break;
            case 2: p.drawRect(QRect(QPoint(cx - r, t), QPoint(cx + r, b))); break;
            case 3: p.drawPolygon(QPolygon({QPoint(cx, t), QPoint(cx + r, cy), QPoint(cx, b), QPoint(cx - r, cy)})); break;
            case 4: p.drawPolygon(QPolygon({QPoint(cx, t), QPoint(cx + r, b), QPoint(cx - r, b)})); break;
            case 5: p.drawPolygon(QPolygon({QPoint(cx - r, t), QPoint(cx, b), QPoint(cx + r, t)})); break;
            case 6: plus(); break;
            case 7: diagonals(); break;
            case 8: plus(), diagonals(); break;
            case 9: p.drawRect(QRect(QPoint(cx - 3 * r / 4, cy - 3 * r / 4), QPoint(cx + 3 * r / 4, cy + 3 * r / 4))); break;
            case 10: p.drawRect(QRect(QPoint(cx - r / 2, cy - r / 2), QPoint(cx + r / 2, cy + r / 2))); break;
            default: break;
        }
    }
    imageToPixels(img, pixels);
}

void drawNoneEntry(std::vector<uint32_t>& pixels, int32_t width, int32_t height, bool selected) {
    QImage img = pictureImage(width, height, selected);
    {
        QPainter p(&img);
        p.setPen(selected ? Qt::white : Qt::black);
        p.drawText(QRect(4, 0, std::max(width - 4, 1), std::max(height, 1)), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("None"));
    }
    imageToPixels(img, pixels);
}

// ---- pages and columns -------------------------------------------------------------------------

bool subPlotPageShown(const TcustomDataPlot& p, int32_t page) {
    switch (page) {
        case spPageEnabled: return true;
        case spPagePen: return p.supportsPen();
        case spPageFill: return p.supportsFill() || p.supportsBackFillColor();
        case spPageSymbols: return p.supportsPointSymbols();
        case spPageLabels: return p.supportsPointLabels() && dynamic_cast<const TdataPlot*>(&p);
        case spPageFit: return dynamic_cast<const TfitPlot*>(&p) != nullptr;
        case spPageSlices: return dynamic_cast<const TpiePlot*>(&p) != nullptr;
        case spPageDropLines: return p.supportsDropLines();
        case spPageRangeSymbols: return p.supportsRangeSymbols();
        default: return false;
    }
}

std::string subPlotPageCaption(const TcustomDataPlot* plot, int32_t page) {
    static const char* captions[spPageCount] = {"Enabled,...", "Pen", "Fill", "Point symbols", "Point labels",
                                                "Trend function", "Slice moves", "Droplines", "Range symbols"};
    if (page < 0 || page >= spPageCount) return "";
    if (page == spPageLabels && dynamic_cast<const TpiePlot*>(plot))
        return unicodeCharsToUtf8(TpiePlot::getPointLabelsCaption());
    return captions[page];
}

std::vector<int32_t> subPlotColumnIds(const TcustomDataPlot& p, int32_t page) {
    std::vector<int32_t> ids;
    auto add = [&](bool on, std::initializer_list<int32_t> list) {
        if (on) ids.insert(ids.end(), list);
    };
    switch (page) {
        case spPageEnabled: add(true, {2, 3}); break;
        case spPagePen:
            add(p.hasPenType(), {4});
            add(p.hasPenWidth(), {5});
            add(true, {6});
            add(p.supportsEdgeLighting(), {8});
            add(p.supportsBackPenColor(), {9});
            add(p.supportsPenGridDelta0(), {10});
            add(p.supportsPenGridDelta1(), {11});
            break;
        case spPageFill:
            add(p.supportsFill(), {15});
            add(p.supportsFill() && p.supportsFillColorsVary(), {16});
            add(p.supportsBackFillColor(), {17});
            break;
        case spPageSymbols: add(p.supportsPointSymbols(), {20, 21, 22}); break;
        case spPageLabels: add(dynamic_cast<const TdataPlot*>(&p) != nullptr, {23, 24, 25, 27, 26}); break;
        case spPageFit: add(dynamic_cast<const TfitPlot*>(&p) != nullptr, {33, 34, 35, 36}); break;
        case spPageSlices: add(dynamic_cast<const TpiePlot*>(&p) != nullptr, {18, 19}); break;
        case spPageDropLines: add(p.supportsDropLines(), {12, 13, 14}); break;
        case spPageRangeSymbols: add(p.supportsRangeSymbols(), {29, 30, 31, 32}); break;
        default: break;
    }
    return ids;
}

// ---- the model ---------------------------------------------------------------------------------

void TsubPlotsGdm::setPlotPage(TcustomDataPlot* plot, int32_t page) {
    plot_ = plot;
    page_ = page;
    ids_ = plot ? subPlotColumnIds(*plot, page) : std::vector<int32_t>{};
    currentSlice = 0;
}

int32_t TsubPlotsGdm::columnId(int32_t col) const {
    const int32_t c = col - fixedColCount();
    return c >= 0 && c < int32_t(ids_.size()) ? ids_[size_t(c)] : 0;
}

int32_t TsubPlotsGdm::dataColCount() const { return std::max<int32_t>(int32_t(ids_.size()), 1); }

int32_t TsubPlotsGdm::dataRowCount() const { return plot_ ? plot_->subPlotCount() : 0; }

void TsubPlotsGdm::changed() const {
    if (plot_) plot_->notifyChanged(plot_);
    if (onChange) onChange();
}

void TsubPlotsGdm::exchangeRows(int32_t a, int32_t b) {
    if (!plot_ || !isDataRow(a) || !isDataRow(b)) return;
    plot_->exchangeColumns(plot_->columnOfSubPlot(dataRowIndex(a)), plot_->columnOfSubPlot(dataRowIndex(b)));
}

int32_t TsubPlotsGdm::cellKind(int32_t row, int32_t col) const {
    if (!isDataCell(row, col)) return gdmText;
    const TcolumnInfo* c = columnInfo(columnId(col));
    return c ? c->kind : gdmText;
}

int32_t TsubPlotsGdm::colSpan(int32_t row, int32_t col) const {
    if (row == 0 && dynamic_cast<const TpiePlot*>(plot_)) {
        if (columnId(col) == 18 && columnId(col + 1) == 19) return 2;
        if (columnId(col) == 19 && columnId(col - 1) == 18) return 0;
    }
    return 1;
}

bool TsubPlotsGdm::cellWidthFactor(int32_t row, int32_t col, float& factor) const {
    (void)row;
    if (isFixedCol(col)) {
        factor = 2.5f;
        return true;
    }
    const TcolumnInfo* c = columnInfo(columnId(col));
    if (!c) return false;
    factor = c->width;
    return true;
}

bool TsubPlotsGdm::drawCell(int32_t row, int32_t col, int32_t width, int32_t height, bool selected,
                            std::vector<uint32_t>& pixels) const {
    if (!isDataCell(row, col) || !plot_) return false;
    const int32_t i = dataRowIndex(row);
    switch (columnId(col)) {
        case 4:
            if (plot_->getPenDashIndex(i) == 0) return false;
            drawPenPattern(pixels, width, height, plot_->getPenDashIndex(i), selected);
            return true;
        case 12:
            if (plot_->dropLineDashIndex() == 0) return false;
            drawPenPattern(pixels, width, height, plot_->dropLineDashIndex(), selected);
            return true;
        case 20: {
            auto* pts = dynamic_cast<TbasicPointsPlot*>(plot_);
            if (!pts || pts->getPointSymbolIndex(i) == 0) return false;
            drawSymbolPicture(pixels, width, height, pts->getPointSymbolIndex(i), selected);
            return true;
        }
        case 27: {
            auto* dp = dynamic_cast<TdataPlot*>(plot_);
            TpntLblCfg* cfg = dp ? dp->getLabelConfig(i) : nullptr;
            QImage img = pictureImage(width, height, selected);
            if (cfg) {
                QPainter p(&img);
                const QRect inner(2, 2, width - 5, height - 5);
                const TfillStyle* fill = cfg->labelFill();
                const TpenStyle* pen = cfg->framePen();
                if (fill && fill->isVisible()) p.fillRect(inner, QColor::fromRgba(fill->color));
                if (pen && pen->isVisible()) {
                    p.setPen(QColor::fromRgba(pen->color));
                    p.drawRect(inner);
                }
            }
            imageToPixels(img, pixels);
            return true;
        }
        default: return false;
    }
}

void TsubPlotsGdm::getText(int32_t row, int32_t col, TUnicodeCharArray& text) const {
    text.clear();
    if (!plot_ || !isCell(row, col)) return;
    const int32_t id = columnId(col);
    if (row == 0) {
        if (const TcolumnInfo* c = columnInfo(id)) {
            std::string h = c->header;
            if (id == 15 && columnId(col + 1) == 16) h = "Default";
            text = utf8ToUnicodeChars(h);
        }
        return;
    }
    const int32_t i = dataRowIndex(row);
    if (isFixedCol(col)) {
        text = plot_->getSubPlotName(i);
        return;
    }
    std::vector<std::u16string> items;
    switch (id) {
        case 3: {
            const TsubPlot* sp = plot_->existingSubPlot(i);
            text = sp && !sp->name.empty() ? sp->name : plot_->getSubPlotName(i);
            return;
        }
        case 23: case 26: case 29: case 33: text = utf8ToUnicodeChars("Edit"); return;
        case 34: text = plot_->getFitCaption(i); return;
        case 36: text = plot_->getFitFormulaText(i); return;
        default: break;
    }
    if (cellKind(row, col) != gdmList) return;
    fillPickList(row, col, items);
    const int32_t k = getPickIndex(row, col);
    if (k >= 0 && k < int32_t(items.size())) text.assign(items[size_t(k)].begin(), items[size_t(k)].end());
}

void TsubPlotsGdm::setText(int32_t row, int32_t col, const TUnicodeCharArray& text) {
    if (!plot_ || !isDataCell(row, col) || columnId(col) != 3) return;
    const int32_t i = dataRowIndex(row);
    TsubPlot* sp = plot_->subPlotAt(i);
    sp->name = text == plot_->getSubPlotName(i) ? TUnicodeCharArray{} : text;
    changed();
}

bool TsubPlotsGdm::getBool(int32_t row, int32_t col) const {
    if (!plot_ || !isDataCell(row, col)) return false;
    const int32_t i = dataRowIndex(row);
    switch (columnId(col)) {
        case 2: return plot_->isSubPlotShown(i);
        case 16: return plot_->getFillColorsVary(i);
        default: return false;
    }
}

void TsubPlotsGdm::setBool(int32_t row, int32_t col, bool value) {
    if (!plot_ || !isDataCell(row, col)) return;
    const int32_t i = dataRowIndex(row);
    switch (columnId(col)) {
        case 2: plot_->setSubPlotShown(i, value); break;
        case 16: plot_->setFillColorsVary(i, value); break;
        default: return;
    }
    changed();
}

void TsubPlotsGdm::fillPickList(int32_t row, int32_t col, std::vector<std::u16string>& items) const {
    items.clear();
    if (!plot_ || !isDataCell(row, col)) return;
    const int32_t i = dataRowIndex(row);
    auto* pts = dynamic_cast<TbasicPointsPlot*>(plot_);
    auto* dp = dynamic_cast<TdataPlot*>(plot_);
    switch (columnId(col)) {
        case 4: case 12:
            for (int32_t k = 0; k <= 5; ++k) items.push_back(numberOrNone(k));
            break;
        case 5:
            for (int32_t k = 0; k <= plot_->penWidthIndexMax(i); ++k) items.push_back(u16(plot_->getPenWidthText(i, k)));
            break;
        case 8:
            for (int32_t k = 0; k <= TcustomDataPlot::edgeLightingLevelMax(); ++k)
                items.push_back(u16(TcustomDataPlot::edgeLightingLevelText(k)));
            break;
        case 10: case 11:
            for (int32_t k = 0; k <= plot_->penGridDeltaIndexMax(); ++k) items.push_back(u16(plot_->getPenGridDeltaText(k)));
            break;
        case 13:
            for (int32_t k = 0; k <= 5; ++k) items.push_back(u16(std::to_string(k)));
            break;
        case 18:
            for (int32_t k = 0; dp && k < std::max(dp->valueCount(), 1); ++k) items.push_back(u16("Slice #" + std::to_string(k)));
            break;
        case 19: items = {u"None", u"1"}; break;
        case 20:
            for (int32_t k = 0; k <= TbasicPointsPlot::pointSymbolIndexMax(); ++k) items.push_back(numberOrNone(k));
            break;
        case 24:
            if (dp) items = textsUntilEmpty([&](int32_t k) { return dp->getLabelPositionText(k); });
            break;
        case 25:
            if (dp) items = textsUntilEmpty([&](int32_t k) { return dp->getLabelKindText(k); });
            break;
        case 30:
            if (pts)
                for (int32_t k = 0; k <= pts->rangeSymbolIndexMax(i); ++k) items.push_back(u16(pts->getRangeSymbolText(i, k)));
            break;
        case 35:
            for (int32_t k = 0; k <= plot_->fitKindIndexMax(); ++k) items.push_back(u16(plot_->getFitKindText(i, k, 0)));
            break;
        default: break;
    }
}

bool TsubPlotsGdm::drawPickItem(int32_t row, int32_t col, int32_t item, int32_t width, int32_t height, bool selected,
                                std::vector<uint32_t>& pixels) const {
    if (!plot_ || !isDataCell(row, col) || item < 0) return false;
    switch (columnId(col)) {
        case 4: case 12:
            if (item > 5) return false;
            break;
        case 20:
            if (item > TbasicPointsPlot::pointSymbolIndexMax()) return false;
            break;
        default: return false;
    }
    if (item == 0)
        drawNoneEntry(pixels, width, height, selected);
    else if (columnId(col) == 20)
        drawSymbolPicture(pixels, width, height, item, selected);
    else
        drawPenPattern(pixels, width, height, item, selected);
    return true;
}

int32_t TsubPlotsGdm::getPickIndex(int32_t row, int32_t col) const {
    if (!plot_ || !isDataCell(row, col)) return -1;
    const int32_t i = dataRowIndex(row);
    auto* pts = dynamic_cast<TbasicPointsPlot*>(plot_);
    auto* dp = dynamic_cast<TdataPlot*>(plot_);
    auto* pie = dynamic_cast<TpiePlot*>(plot_);
    switch (columnId(col)) {
        case 4: return plot_->getPenDashIndex(i);
        case 5: return plot_->getPenWidthIndex(i);
        case 8: return plot_->edgeLightingLevel();
        case 10: return plot_->getPenGridDelta0Index(i);
        case 11: return plot_->getPenGridDelta1Index(i);
        case 12: return plot_->dropLineDashIndex();
        case 13: return plot_->dropLineWidthIndex();
        case 18: return currentSlice;
        case 19: return pie ? std::min<int32_t>(pie->getFaceOffset(i, currentSlice), 1) : -1;
        case 20: return pts ? pts->getPointSymbolIndex(i) : -1;
        case 24: return dp ? dp->getLabelPositionIndex(i) : -1;
        case 25: return dp ? dp->getLabelKindIndex(i) : -1;
        case 30: return pts ? pts->getRangeSymbolIndex(i) : -1;
        case 35: return plot_->getFitKindIndex(i);
        default: return -1;
    }
}

void TsubPlotsGdm::setPickIndex(int32_t row, int32_t col, int32_t k) {
    if (!plot_ || !isDataCell(row, col) || k < 0) return;
    const int32_t i = dataRowIndex(row);
    auto* pts = dynamic_cast<TbasicPointsPlot*>(plot_);
    auto* dp = dynamic_cast<TdataPlot*>(plot_);
    auto* pie = dynamic_cast<TpiePlot*>(plot_);
    switch (columnId(col)) {
        case 4: plot_->setPenDashIndex(i, k); break;
        case 5: plot_->setPenWidthIndex(i, k); break;
        case 8: plot_->setEdgeLightingLevel(k); break;
        case 10: plot_->setPenGridDelta0Index(i, k); break;
        case 11: plot_->setPenGridDelta1Index(i, k); break;
        case 12: plot_->setDropLineDashIndex(k); break;
        case 13: plot_->setDropLineWidthIndex(k); break;
        case 18:
            // Only chooses which slice the next column shows.
            currentSlice = k;
            return;
        case 19:
            if (!pie) return;
            pie->setFaceOffset(i, currentSlice, uint8_t(k));
            break;
        case 20: if (pts) pts->setPointSymbolIndex(i, k); break;
        case 24: if (dp) dp->setLabelPositionIndex(i, k); break;
        case 25: if (dp) dp->setLabelKindIndex(i, k); break;
        case 30: if (pts) pts->setRangeSymbolIndex(i, k); break;
        case 35: plot_->setFitKindIndex(i, k); break;
        default: return;
    }
    changed();
}

void TsubPlotsGdm::prepareColorEditor(int32_t row, int32_t col, TgdmColorSetup& setup) const {
    setup.allowNoColor = false;
    if (!plot_ || !isDataCell(row, col)) return;
    switch (columnId(col)) {
        case 6: setup.allowNoColor = plot_->penAllowsNone(); break;
        case 9: setup.allowNoColor = plot_->side2PenAllowsNone(); break;
        case 15: setup.allowNoColor = plot_->fillAllowsNone(); break;
        case 17: setup.allowNoColor = plot_->side2FillAllowsNone(); break;
        case 14: case 21: case 22: case 32: setup.allowNoColor = true; break;
        default: break;
    }
}

uint32_t TsubPlotsGdm::getColor(int32_t row, int32_t col) const {
    if (!plot_ || !isDataCell(row, col)) return gdmNoColor;
    const int32_t i = dataRowIndex(row);
    auto* pts = dynamic_cast<TbasicPointsPlot*>(plot_);
    const TsubPlot* sp = plot_->existingSubPlot(i);
    switch (columnId(col)) {
        case 6: return sp && sp->pen()->isVisible() ? toGridColor(plot_->getPenColor(i)) : gdmNoColor;
        case 9: return toGridColor(plot_->getBackPenColor(i));
        case 14: return plot_->hasDropLine() ? toGridColor(plot_->dropLineColor()) : gdmNoColor;
        case 15: return sp && sp->fill()->isVisible() ? toGridColor(plot_->getFillColor(i)) : gdmNoColor;
        case 17: return toGridColor(plot_->getBackFillColor(i));
        case 21: return pts ? toGridColor(pts->getPointSymbolPenColor(i)) : gdmNoColor;
        case 22: return pts ? toGridColor(pts->getPointSymbolFillColor(i)) : gdmNoColor;
        case 31: return pts ? toGridColor(pts->getRangeSymbolPenColor(i)) : gdmNoColor;
        case 32: return pts ? toGridColor(pts->getRangeSymbolFillColor(i)) : gdmNoColor;
        default: return gdmNoColor;
    }
}

void TsubPlotsGdm::setColor(int32_t row, int32_t col, uint32_t color) {
    if (!plot_ || !isDataCell(row, col)) return;
    const int32_t i = dataRowIndex(row);
    const Tcolor32 c = fromGridColor(color);
    auto* pts = dynamic_cast<TbasicPointsPlot*>(plot_);
    switch (columnId(col)) {
        case 6: plot_->setPenColor(i, c); break;
        case 9: plot_->setBackPenColor(i, c); break;
        case 14: plot_->setDropLineColor(c); break;
        case 15:
            if (c == 0)
                plot_->subPlotAt(i)->fill()->setNone();
            else
                plot_->setFillColor(i, c);
            break;
        case 17: plot_->setBackFillColor(i, c); break;
        case 21: if (pts) pts->setPointSymbolPenColor(i, c); break;
        case 22: if (pts) pts->setPointSymbolFillColor(i, c); break;
        case 31: if (pts) pts->setRangeSymbolPenColor(i, c); break;
        case 32: if (pts) pts->setRangeSymbolFillColor(i, c); break;
        default: return;
    }
    changed();
}

void TsubPlotsGdm::getButtonAction(int32_t row, int32_t col, TgdmButtonAction& action) const {
    action = {};
    if (!plot_ || !isDataCell(row, col)) return;
    const int32_t i = dataRowIndex(row);
    auto* dp = dynamic_cast<TdataPlot*>(plot_);
    auto* pts = dynamic_cast<TbasicPointsPlot*>(plot_);
    const int32_t id = columnId(col);
    switch (id) {
        case 23: case 27: if (dp) action = {id, dp->getLabelConfig(i)}; break;
        case 26:
            // The font is edited on a copy and handed back to the plot; the plot is the target.
            if (dp) action = {id, dp};
            break;
        case 29: if (pts) action = {id, pts->getRangeSymbol(i)}; break;
        case 33: case 34:
            if (auto* fit = dynamic_cast<TfitPlot*>(plot_)) action = {id, fit};
            break;
        default: break;
    }
}

}  // namespace trevix
