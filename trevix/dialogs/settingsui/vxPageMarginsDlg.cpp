#include "trevix/dialogs/settingsui/vxPageMarginsDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include "trevix/core/vxTvx.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

TpageMarginsDlg::TpageMarginsDlg(QWidget* parent) : TvxCloseDlg(parent, "pageMarginsDlg", "Page margins (millimeters)") {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* grid = new QGridLayout;
    auto field = [this, grid](const char* name, const char* caption, int row, int column) {
        auto* f = new QSpinBox(this);
        f->setObjectName(QString::fromUtf8(name));
        f->setRange(0, 50);
        grid->addWidget(captionLabel(this, caption), row, column, Qt::AlignHCenter);
        grid->addWidget(f, row + 1, column, Qt::AlignHCenter);
        return f;
    };
    TMEdit = field("TMEdit", "Top Margin  (mm)", 0, 1);
    LMEdit = field("LMEdit", "Left Margin  (mm)", 2, 0);
    RMEdit = field("RMEdit", "Right Margin  (mm)", 2, 2);
    BMEdit = field("BMEdit", "Bottom Margin  (mm)", 4, 1);
    auto* page = new TvxPanel(this);
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, Qt::white);
    page->setPalette(pal);
    page->setFrameShape(QFrame::Box);
    page->setMinimumSize(90, 120);
    auto* pageLabel = captionLabel(page, "Page");
    (new QVBoxLayout(page))->addWidget(pageLabel, 0, Qt::AlignCenter);
    grid->addWidget(page, 2, 1, 2, 1, Qt::AlignCenter);
    rows_->addLayout(grid);
    QHBoxLayout* bottom = closeButtonRow(this, closeDlgBtn);
    bottom->insertWidget(0, captionLabel(this, "(1 cm = 10 mm)"));
    rows_->addLayout(bottom);
    loaded();
    initDlg();
}

void TpageMarginsDlg::fillFromSettings() {
    if (!vx) return;
    const std::pair<QSpinBox*, int32_t> values[4] = {{TMEdit, vx->marginTopMm()},
                                                     {LMEdit, vx->marginLeftMm()},
                                                     {RMEdit, vx->marginRightMm()},
                                                     {BMEdit, vx->marginBottomMm()}};
    for (const auto& [field, mm] : values) {
        const QSignalBlocker quiet(field);
        field->setValue(mm);
    }
}

void TpageMarginsDlg::setEvents() {
    TvxCloseDlg::setEvents();
    connect(LMEdit, &QSpinBox::valueChanged, this, [](int mm) {
        if (vx) vx->setMarginLeft(mm);
    });
    connect(TMEdit, &QSpinBox::valueChanged, this, [](int mm) {
        if (vx) vx->setMarginTop(mm);
    });
    connect(RMEdit, &QSpinBox::valueChanged, this, [](int mm) {
        if (vx) vx->setMarginRight(mm);
    });
    connect(BMEdit, &QSpinBox::valueChanged, this, [](int mm) {
        if (vx) vx->setMarginBottom(mm);
    });
}

void runPageMarginsDialog(QWidget* over) {
    TpageMarginsDlg dialog(over);
    dialog.fillFromSettings();
    dialog.showModal();
}

}  // namespace trevix
