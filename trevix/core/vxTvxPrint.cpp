// The system object's printing section: the page grid of a doc and the printing of its selected
// pages band by band. A page is drawn in square bands into the printer DIB, each band made
// opaque and copied 1:1 to the printer, so a page of any resolution needs one band of memory.
#include "trevix/canvas/vxScreenDib.h"
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxPrintPages.h"
#include "trevix/core/vxTvx.h"
#include "trevix/geometry/vxCanvasBase.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace trevix {

namespace {

// Whole pages that cover an extent; 1 when the extent has no valid size. A hair's breadth is
// forgiven, so an extent of exactly n pages does not get a blank page more from rounding.
int32_t pagesFor(double extent, double page) {
    if (!(extent > 0) || !std::isfinite(extent)) return 1;
    const double n = std::ceil(extent / page - 1e-9);
    return static_cast<int32_t>(std::clamp(n, 1.0, 32767.0));
}

int32_t roundToInt(double v) {
    if (!(v == v)) return 0;
    return static_cast<int32_t>(std::lround(std::clamp(v, -2147483647.0, 2147483647.0)));
}

int32_t marginOfMm(double mm, int32_t dpi, int32_t physicalOffset) {
    return std::max(0, roundToInt(mm * dpi / 25.4) - physicalOffset);
}

int32_t mmOfMargin(int32_t margin, int32_t dpi, int32_t physicalOffset) {
    return dpi > 0 ? roundToInt((double(margin) + physicalOffset) * 25.4 / dpi) : 0;
}

}  // namespace

// ---- section steps ------------------------------------------------------------------------------

void Tvx::printStart() {
    printerDib = std::make_unique<TprinterDib>();
    emptyPageGrid();
    printZoom = 1.0;
    marginLeft = marginRight = marginTop = marginBottom = 0;
    printDevice = frame_.createPrintDevice();
}

void Tvx::printDone() {
    emptyPageGrid();
    printerDib.reset();
    printDevice.reset();
}

void Tvx::emptyPageGrid() {
    printDoc = nullptr;
    pageCells.clear();
    currentCell = -1;
}

bool Tvx::printerCaps(TprinterCaps& caps) { return printDevice && printDevice->caps(caps); }

bool Tvx::printerAvailable() { return printDevice && printDevice->available(); }

std::string Tvx::printerName() { return printerAvailable() ? printDevice->name() : std::string(); }

// ---- the page grid ------------------------------------------------------------------------------

void Tvx::preparePages(TprintDoc& doc) {
    // Pages the user left out and the current page stay so where they still exist.
    std::vector<std::pair<int16_t, int16_t>> unselected;
    for (const TpageCell& c : pageCells)
        if (!c.selected) unselected.emplace_back(c.row, c.col);
    const bool hadCurrent = currentCell >= 0;
    const TpageCell current = hadCurrent ? pageCells[size_t(currentCell)] : TpageCell{};
    emptyPageGrid();

    TprinterCaps caps;
    if (!printerCaps(caps) || caps.logPixelsX <= 0 || caps.logPixelsY <= 0) return;
    pxPerUnitX = caps.logPixelsX / unitsPerInch;
    pxPerUnitY = caps.logPixelsY / unitsPerInch;
    pageWidth = double(caps.horzRes - marginLeft - marginRight) / caps.logPixelsX * unitsPerInch * printZoom;
    pageHeight = double(caps.vertRes - marginTop - marginBottom) / caps.logPixelsY * unitsPerInch * printZoom;
    if (!(pageWidth > 0) || !(pageHeight > 0)) return;

    printDoc = &doc;
    TcoRect area = doc.pageRect();
    const int32_t rows = pagesFor(area.top - area.bottom, pageHeight);
    const int32_t cols = pagesFor(area.right - area.left, pageWidth);
    area.bottom = area.top - rows * pageHeight;
    area.right = area.left + cols * pageWidth;
    area.valid = true;
    doc.setDrawingArea(area);

    pageCells.reserve(size_t(rows) * size_t(cols));
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c) pageCells.push_back(TpageCell{&doc, int16_t(r), int16_t(c), 1});

    for (const auto& [row, col] : unselected)
        if (const int32_t i = findCell(row, col); i >= 0) pageCells[size_t(i)].selected = 0;
    currentCell = hadCurrent ? findCell(current.row, current.col) : -1;
    if (currentCell < 0) currentCell = 0;
}

bool Tvx::pagesPrepared() const { return printDoc && !pageCells.empty(); }

int32_t Tvx::pageRowCount() const { return pageCells.empty() ? 0 : pageCells.back().row + 1; }

int32_t Tvx::pageColCount() const { return pageCells.empty() ? 0 : pageCells.back().col + 1; }

int32_t Tvx::findCell(int32_t row, int32_t col) const {
    const int32_t cols = pageColCount();
    if (row < 0 || col < 0 || row >= pageRowCount() || col >= cols) return -1;
    return row * cols + col;
}

int32_t Tvx::selectedPageCount() const {
    return int32_t(std::count_if(pageCells.begin(), pageCells.end(), [](const TpageCell& c) { return c.selected; }));
}

bool Tvx::selectCellAt(const TcoP& point) {
    if (!pagesPrepared()) return false;
    const TcoRect area = printDoc->drawingArea();
    const double row = std::trunc((area.top - point.y) / pageHeight);
    const double col = std::trunc((point.x - area.left) / pageWidth);
    if (!(row >= 0 && row < pageRowCount() && col >= 0 && col < pageColCount())) return false;
    currentCell = findCell(int32_t(row), int32_t(col));
    return true;
}

void Tvx::selectAllCells(bool flag) {
    for (TpageCell& c : pageCells) c.selected = flag ? 1 : 0;
}

TcoRect Tvx::cellRect(const TpageCell& cell) const {
    return cellRectIn(printDoc ? printDoc->drawingArea() : TcoRect{}, cell);
}

TcoRect Tvx::cellRectIn(const TcoRect& area, const TpageCell& cell) const {
    TcoRect r;
    r.left = pageWidth * cell.col + area.left;
    r.right = r.left + pageWidth;
    r.top = area.top - pageHeight * cell.row;
    r.bottom = r.top - pageHeight;
    r.valid = true;
    return r;
}

TRect Tvx::cellPixels(const TpageCell& cell) const {
    const TcoRect area = printDoc ? printDoc->drawingArea() : TcoRect{};
    const TcoRect r = cellRect(cell);
    const int32_t left = roundToInt((r.left - area.left) / printZoom * pxPerUnitX);
    const int32_t top = roundToInt((area.top - r.top) / printZoom * pxPerUnitY);
    return TRect{left, top, left + roundToInt(pageWidth / printZoom * pxPerUnitX),
                 top + roundToInt(pageHeight / printZoom * pxPerUnitY)};
}

// ---- printing -----------------------------------------------------------------------------------

void Tvx::printPages() {
    if (!pagesPrepared() || !printDevice || !printerDib) return;
    TprinterCaps caps;
    if (!printerCaps(caps)) return;
    const TRect page = cellPixels(pageCells.front());
    if (page.Right - page.Left <= 0 || page.Bottom - page.Top <= 0) return;

    const bool fine = caps.logPixelsX > 400;
    printerDib->bandSize = fine ? TprinterDib::largeBandSize : TprinterDib::defaultBandSize;
    printerDib->svgMarginPx = fine ? 600 : 400;
    const TcoRect area = printDoc->drawingArea();
    if (!printerDib->mapWorldRect(area, roundToInt((area.right - area.left) / printZoom * pxPerUnitX),
                                  roundToInt((area.top - area.bottom) / printZoom * pxPerUnitY)))
        return;

    // The selected pages go out as one job. A job a page would be lost on a printer that writes
    // a file: every job starts the file again, so only the last page would remain.
    const int32_t total = selectedPageCount();
    int32_t number = 0;
    for (size_t i = 0; i < pageCells.size(); ++i) {
        if (!pageCells[i].selected) continue;
        if (printCell(pageCells[i], ++number, total) < 0) break;
    }
}

int32_t Tvx::printCell(const TpageCell& cell, int32_t number, int32_t total) {
    if (!printDevice || !printerDib || !printDoc) return -1;
    if (number == 1) {
        std::string title;
        if (numberPages || total > 1) {
            TprinterCaps caps;
            printerCaps(caps);
            title = std::to_string(selectedPageCount()) + " Pages, " + std::to_string(caps.logPixelsX) + " dpi";
        } else {
            title = "Row " + std::to_string(cell.row + 1) + ", Col " + std::to_string(cell.col + 1);
        }
        if (!printDevice->beginDoc("Trevix: " + title)) return -1;
    } else if (!printDevice->newPage()) {
        // The pages printed so far are not left in an open job.
        printDevice->abortDoc();
        return -1;
    }

    const TRect page = cellPixels(cell);
    const int32_t w = page.Right - page.Left, h = page.Bottom - page.Top, b = printerDib->bandSize;
    try {
        for (int32_t i = 0; i <= h / b; ++i)
            for (int32_t j = 0; j <= w / b; ++j) {
                const int32_t x0 = j * b, y0 = i * b;
                const int32_t x1 = std::min(x0 + b - 1, w - 1), y1 = std::min(y0 + b - 1, h - 1);
                if (x1 < x0 || y1 < y0) continue;
                TprinterDib& dib = *printerDib;
                dib.bandRect = TRect{page.Left + x0, page.Top + y0, page.Left + x1, page.Top + y1};
                dib.resetState();
                dib.clear(0xFFFFFFFF);
                {
                    TcurrentCanvasScope current(&dib);
                    printDoc->drawForPrint(dib);
                }
                dib.makeOpaque();
                const ArgbImage band{dib.pixels, x1 - x0 + 1, y1 - y0 + 1, dib.width};
                while (!printDevice->stretchBand(marginLeft + x0, marginTop + y0, band)) {
                    // A job the user gives up is ended, so the printer is free for the next one.
                    if (frame_.askYesNo("Print problem. Retry ?") != 6) {
                        printDevice->abortDoc();
                        return -2;
                    }
                }
            }
    } catch (...) {
        printDevice->abortDoc();
        throw;
    }
    if (number == total) printDevice->endDoc();
    return 0;
}

// ---- margins ------------------------------------------------------------------------------------

void Tvx::setMarginFromMm(int32_t& margin, double mm, bool horizontal) {
    TprinterCaps c;
    if (printerCaps(c))
        margin = horizontal ? marginOfMm(mm, c.logPixelsX, c.physicalOffsetX)
                            : marginOfMm(mm, c.logPixelsY, c.physicalOffsetY);
}

int32_t Tvx::marginInMm(int32_t margin, bool horizontal) {
    TprinterCaps c;
    if (!printerCaps(c)) return 0;
    return horizontal ? mmOfMargin(margin, c.logPixelsX, c.physicalOffsetX)
                      : mmOfMargin(margin, c.logPixelsY, c.physicalOffsetY);
}

void Tvx::setMarginLeft(double mm) { setMarginFromMm(marginLeft, mm, true); }
void Tvx::setMarginRight(double mm) { setMarginFromMm(marginRight, mm, true); }
void Tvx::setMarginTop(double mm) { setMarginFromMm(marginTop, mm, false); }
void Tvx::setMarginBottom(double mm) { setMarginFromMm(marginBottom, mm, false); }
int32_t Tvx::marginLeftMm() { return marginInMm(marginLeft, true); }
int32_t Tvx::marginRightMm() { return marginInMm(marginRight, true); }
int32_t Tvx::marginTopMm() { return marginInMm(marginTop, false); }
int32_t Tvx::marginBottomMm() { return marginInMm(marginBottom, false); }

}  // namespace trevix
