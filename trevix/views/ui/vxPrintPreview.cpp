#include "trevix/views/ui/vxPrintPreview.h"

#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxTvx.h"
#include "trevix/model/vxFocus.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "trevix/views/ui/vxFontControls.h"

#include <QCheckBox>
#include <algorithm>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace trevix {

// ---- the doc as printing sees it ------------------------------------------------------------------

TcoRect TfocusPrintDoc::pageRect() const { return doc_.pageRect(); }

void TfocusPrintDoc::drawForPrint(TvxCanvas&) { doc_.paintInto(area_); }

// ---- the controls -------------------------------------------------------------------------------

namespace {

QString pageText(int32_t index, int32_t count) {
    return QString::number(index + 1) + " (of " + QString::number(count) + ")";
}

QToolButton* arrowButton(QWidget* parent, Qt::ArrowType arrow, const char* name) {
    auto* b = new QToolButton(parent);
    b->setArrowType(arrow);
    b->setObjectName(name);
    b->setAutoRaise(true);
    return b;
}

}  // namespace

TprintPreviewBar::TprintPreviewBar(TprintDoc& doc, QWidget* parent) : QWidget(parent), doc_(doc) {
    setObjectName("printPreview");
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(5, 3, 5, 3);
    rows->setSpacing(1);

    auto* first = new QHBoxLayout();
    first->setSpacing(1);
    helpBtn = new TvxHelpBtn(this);
    helpBtn->setHelp("Print", 18);
    first->addWidget(helpBtn);
    pageTypeBtn = new QPushButton(pageTypeCaption(), this);
    pageTypeBtn->setObjectName("pageType");
    marginsBtn = new QPushButton(" Page-Margins ", this);
    marginsBtn->setObjectName("pageMargins");
    auto* scaleLabel = new QLabel("Content Scale:", this);
    scaleField = new QDoubleSpinBox(this);
    scaleField->setObjectName("contentScale");
    scaleField->setRange(0.1, 3);
    scaleField->setSingleStep(0.01);
    scaleField->setDecimals(2);
    const double divisor = vx && vx->printZoom != 0 ? vx->printZoom : 1.0;
    scaleField->setValue(1 / divisor);
    first->addWidget(pageTypeBtn);
    first->addWidget(marginsBtn);
    first->addSpacing(2);
    first->addWidget(scaleLabel);
    first->addSpacing(2);
    first->addWidget(scaleField);
    first->addStretch();
    rows->addLayout(first);

    auto* second = new QHBoxLayout();
    second->setSpacing(1);
    const auto zoomButton = [this, second](int32_t glyph, const char* name, bool in) {
        auto* b = new TvxToolBarBtn(this);
        b->setObjectName(name);
        b->setGlyphFromResource(glyph, 1);
        if (b->glyph().isNull()) b->setText(in ? "+" : "-");
        if (b->width() < 24 || b->height() < 22) b->resize(std::max(24, b->width()), 22);
        b->setHint("Zoom. Right-Click-Dialog");
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(b, &QAbstractButton::clicked, this, [this, in] {
            if (zoom_) zoom_->step(in);
        });
        connect(b, &QWidget::customContextMenuRequested, this, [this](const QPoint&) {
            if (!zoomDialog) return;
            if (zoom_) zoom_->refresh();
            zoomDialog();
        });
        second->addWidget(b);
        return b;
    };
    zoomInBtn = zoomButton(25327, "zoomIn", true);
    zoomOutBtn = zoomButton(25328, "zoomOut", false);
    second->addSpacing(5);
    auto* nav = new QWidget(this);
    auto* navRow = new QHBoxLayout(nav);
    navRow->setContentsMargins(0, 0, 0, 0);
    navRow->setSpacing(1);
    // A caption, its two arrow buttons and the label of the place, as wide as "1000 (of 1000)".
    const auto addStepper = [nav, navRow](const char* caption, QToolButton* first, QToolButton* second,
                                          const char* labelName) {
        navRow->addWidget(new QLabel(caption, nav));
        navRow->addWidget(first);
        navRow->addWidget(second);
        auto* label = new QLabel(nav);
        label->setObjectName(labelName);
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance("1000 (of 1000)"));
        navRow->addWidget(label);
        return label;
    };
    nextRowBtn = arrowButton(nav, Qt::DownArrow, "nextRow");
    prevRowBtn = arrowButton(nav, Qt::UpArrow, "prevRow");
    rowLabel = addStepper("Row", nextRowBtn, prevRowBtn, "rowLabel");
    prevColBtn = arrowButton(nav, Qt::LeftArrow, "prevCol");
    nextColBtn = arrowButton(nav, Qt::RightArrow, "nextCol");
    colLabel = addStepper("Column", prevColBtn, nextColBtn, "colLabel");
    navRow->addWidget(new QLabel("Select Page:", nav));
    navRow->addSpacing(2);
    pageCheck = new QCheckBox(nav);
    pageCheck->setObjectName("selectPage");
    navRow->addWidget(pageCheck);
    second->addWidget(nav);
    printBtn = new QPushButton(this);
    printBtn->setObjectName("print");
    printBtn->setMinimumWidth(printBtn->fontMetrics().horizontalAdvance("print line of 1000 pages") + 16);
    printBtn->installEventFilter(this);
    closeBtn = new QPushButton("Close", this);
    closeBtn->setObjectName("close");
    second->addWidget(printBtn);
    second->addWidget(closeBtn);
    second->addStretch();
    rows->addLayout(second);

    auto go = [this](int32_t dRow, int32_t dCol) {
        if (!vx || vx->currentCell < 0) return;
        const TpageCell& c = vx->pageCells[size_t(vx->currentCell)];
        goToPage(c.row + dRow, c.col + dCol);
    };
    connect(nextRowBtn, &QToolButton::clicked, this, [go] { go(1, 0); });
    connect(prevRowBtn, &QToolButton::clicked, this, [go] { go(-1, 0); });
    connect(nextColBtn, &QToolButton::clicked, this, [go] { go(0, 1); });
    connect(prevColBtn, &QToolButton::clicked, this, [go] { go(0, -1); });
    connect(pageCheck, &QCheckBox::toggled, this, [this](bool on) { pageCheckChanged(on); });
    connect(scaleField, &QDoubleSpinBox::valueChanged, this, [this](double v) { scaleChanged(v); });
    connect(printBtn, &QPushButton::clicked, this, [this] { print(); });
    connect(closeBtn, &QPushButton::clicked, this, [this] {
        if (closePreview) closePreview();
    });
    connect(pageTypeBtn, &QPushButton::clicked, this, [this] {
        const bool changed = pageTypeDialog ? pageTypeDialog() : printerSetupDialog && printerSetupDialog(window());
        if (changed) {
            rebuildPages();
            pageTypeBtn->setText(pageTypeCaption());
        }
    });
    connect(marginsBtn, &QPushButton::clicked, this, [this] {
        if (marginsDialog)
            marginsDialog();
        else if (pageMarginsDialog)
            pageMarginsDialog(window());
        // The pages follow the margins.
        rebuildPages();
    });
}

TprintPreviewBar::~TprintPreviewBar() = default;

void TprintPreviewBar::setZoomPanel(std::unique_ptr<TzoomPanel> zoom) { zoom_ = std::move(zoom); }

QString TprintPreviewBar::printCaption() {
    QString text = "Print ";
    if (vx && vx->numberPages) text += "line of ";
    text += QString::number(vx ? vx->selectedPageCount() : 0) + " pages";
    return text;
}

QString TprintPreviewBar::pageTypeCaption() {
    const std::string name = vx ? vx->printerName() : std::string();
    const size_t at = name.find(" PDF");
    return at != std::string::npos && at > 0 ? QString(" PDF / Page-Type ") : QString("Page-Type");
}

bool TprintPreviewBar::rebuildPages() {
    if (!vx) return false;
    try {
        vx->preparePages(doc_);
    } catch (const std::bad_alloc&) {
        vx->pageCells.clear();
        vx->currentCell = -1;
        vx->printDoc = nullptr;
        vx->printZoom = 1.0;
        if (closePreview) closePreview();
        vx->frame().showInformation("Computer memory too small for Print Preview.");
        return false;
    }
    if (vx->currentCell < 0 && !vx->pageCells.empty()) vx->currentCell = 0;
    updateControls();
    if (repaintView) repaintView();
    return true;
}

void TprintPreviewBar::updateControls() {
    updating_ = true;
    const bool has = vx && vx->currentCell >= 0 && size_t(vx->currentCell) < vx->pageCells.size();
    if (has) {
        const TpageCell& c = vx->pageCells[size_t(vx->currentCell)];
        const int32_t rows = vx->pageRowCount(), cols = vx->pageColCount();
        prevRowBtn->setEnabled(c.row > 0);
        nextRowBtn->setEnabled(c.row < rows - 1);
        prevColBtn->setEnabled(c.col > 0);
        nextColBtn->setEnabled(c.col < cols - 1);
        rowLabel->setText(pageText(c.row, rows));
        colLabel->setText(pageText(c.col, cols));
        pageCheck->setEnabled(true);
        pageCheck->setChecked(c.selected != 0);
    } else {
        for (QWidget* w : {static_cast<QWidget*>(prevRowBtn), static_cast<QWidget*>(nextRowBtn),
                           static_cast<QWidget*>(prevColBtn), static_cast<QWidget*>(nextColBtn),
                           static_cast<QWidget*>(pageCheck)})
            w->setEnabled(false);
        rowLabel->clear();
        colLabel->clear();
    }
    printBtn->setText(printCaption());
    updating_ = false;
}

bool TprintPreviewBar::goToPage(int32_t row, int32_t col) {
    if (!vx) return false;
    const int32_t i = vx->findCell(row, col);
    if (i < 0) return false;
    vx->currentCell = i;
    updateControls();
    if (bringIntoView) bringIntoView(vx->cellRect(vx->pageCells[size_t(i)]));
    if (repaintView) repaintView();
    return true;
}

void TprintPreviewBar::selectAllPages(bool selected) {
    if (!vx) return;
    vx->selectAllCells(selected);
    updateControls();
    if (repaintView) repaintView();
}

bool TprintPreviewBar::pageAtPoint(double x, double y) {
    if (!vx || !vx->selectCellAt(TcoP{x, y})) return false;
    updateControls();
    if (repaintView) repaintView();
    return true;
}

void TprintPreviewBar::pageCheckChanged(bool checked) {
    if (updating_ || !vx || vx->currentCell < 0) return;
    TpageCell& c = vx->pageCells[size_t(vx->currentCell)];
    if ((c.selected != 0) == checked) return;
    c.selected = checked ? 1 : 0;
    printBtn->setText(printCaption());
    if (repaintView) repaintView();
}

void TprintPreviewBar::scaleChanged(double value) {
    if (updating_ || !vx || value < scaleField->minimum()) return;
    vx->printZoom = 1 / value;
    rebuildPages();
}

void TprintPreviewBar::print() {
    if (!vx || !vx->pagesPrepared()) return;
    setEnabled(false);
    QWidget::repaint();
    try {
        vx->printPages();
    } catch (...) {
        setEnabled(true);
        throw;
    }
    setEnabled(true);
}

void TprintPreviewBar::toggleLineOfPages() {
    if (!vx) return;
    vx->numberPages = !vx->numberPages;
    printBtn->setText(printCaption());
}

bool TprintPreviewBar::eventFilter(QObject* watched, QEvent* event) {
    // A right click on the print button toggles printing the pages as one numbered line.
    if (watched == printBtn && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        toggleLineOfPages();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- bringing a page into view and the margins ----------------------------------------------------

bool previewScrollPoint(const TcoRect& visible, const TcoRect& page, TcoP& topLeft) {
    const double dx = (page.right - page.left) / 20;
    const double dy = (page.top - page.bottom) / 20;
    const bool across = page.left >= visible.left - dx && page.right <= visible.right + dx;
    const bool down = page.top <= visible.top + dy && page.bottom >= visible.bottom - dy;
    if (across && down) return false;
    if (across)
        topLeft = {visible.left, page.top};
    else if (down)
        topLeft = {page.left, visible.top};
    else
        topLeft = {page.left, page.top};
    return true;
}

}  // namespace trevix
