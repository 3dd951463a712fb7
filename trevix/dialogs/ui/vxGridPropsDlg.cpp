// A table row has a member named like a Qt keyword, which the precompiled Qt header defines.
#pragma push_macro("slots")
#undef slots
#include "trevix/tables/vxOsGrid.h"
#include "trevix/tables/vxGridCells.h"
#pragma pop_macro("slots")

#include "trevix/dialogs/ui/vxGridPropsDlg.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/core/vxGridStyles.h"
#include "trevix/dialogs/ui/vxEffectFrame.h"
#include "trevix/dialogs/ui/vxFramePages.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/dialogs/ui/vxSubsFrames.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/vxObjParts.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "trevix/uikit/ui/vxPageControl.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

namespace {

constexpr double gridDlgStdLen = TvxSysBase::stdLen;
// The cell spacings of "line width 1" to "line width 4".
constexpr double gridDlgSpacings[] = {0.8 * TvxSysBase::stdLen, TvxSysBase::stdLen, TvxSysBase::stdLen2,
                                      TvxSysBase::stdLen3};

TvxComboBox* gridDlgWidthBox(QWidget* parent) {
    auto* box = new TvxComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(11);
    for (int i = 0; i <= 9; ++i) box->addItem(QString::number(i));
    return box;
}

// Outline and padding make the border's kind: none, a single line, or a line with padding.
void gridDlgUpdateKind(TosGridBorderStyle& b) {
    b.kind = b.secondWidth > 0   ? TosGridBorderStyle::kindDouble
             : b.firstWidth > 0 ? TosGridBorderStyle::kindSingle
                                : TosGridBorderStyle::kindNone;
}

}  // namespace

TgridPropsDlg::TgridPropsDlg(QWidget* parent) : TpagedDlg(parent, "gridPropsDlg", "Table") {
    resize(490, 306);

    captionTS = new QWidget;
    auto* capL = new QVBoxLayout(captionTS);
    layoutCBox = dropDownList(captionTS, {"Auto layout", "Long bar, left text", "Long bar, centric text", "First cell is caption"});
    posmaBtn = captionedButton(captionTS, "List-marker");
    capL->addWidget(frameRowOf(captionTS, {layoutCBox, posmaBtn}));
    topBackPenGrpBox = framedGroup(captionTS, "Pen", topBackPenFrame);
    topBackFillGrpBox = framedGroup(captionTS, "Fill", topBackFillFrame);
    capL->addWidget(frameRowOf(captionTS, {topBackPenGrpBox, topBackFillGrpBox}));
    QGrpBox = titledGroupBox(captionTS, "Text");
    QVisibleChkBox = captionedCheckBox(QGrpBox, "Visible");
    QbackColorLbl = captionLabel(QGrpBox, "Back");
    QbackColorBtn = new TvxColorBtn(QGrpBox);
    setRowOf(QGrpBox, {QVisibleChkBox, QbackColorLbl, QbackColorBtn, nullptr});
    captionHelpBtn = new TvxHelpBtn(captionTS);
    capL->addWidget(frameRowOf(captionTS, {QGrpBox, captionHelpBtn}));
    capL->addStretch();
    pages->addTab(captionTS, "Caption");

    gridTS = new QWidget;
    auto* gridL = new QVBoxLayout(gridTS);
    auto* gbGrpBox = titledGroupBox(gridTS, "Border around grid");
    auto* gboGrpBox = titledGroupBox(gbGrpBox, "Outline");
    borderWCBox = gridDlgWidthBox(gboGrpBox);
    borderColorBtn = new TvxColorBtn(gboGrpBox);
    (new QVBoxLayout(gboGrpBox))->addWidget(frameRowOf(gboGrpBox, {borderWCBox, borderColorBtn}));
    auto* gbsGrpBox = titledGroupBox(gbGrpBox, "Padding");
    borderSpWCBox = gridDlgWidthBox(gbsGrpBox);
    borderSpColorBtn = new TvxColorBtn(gbsGrpBox);
    (new QVBoxLayout(gbsGrpBox))->addWidget(frameRowOf(gbsGrpBox, {borderSpWCBox, borderSpColorBtn}));
    setRowOf(gbGrpBox, {gboGrpBox, gbsGrpBox});
    gridL->addWidget(gbGrpBox);
    auto* cbGrpBox = titledGroupBox(gridTS, "Border between cells");
    bcSpacingWCBox = dropDownList(cbGrpBox, {"line width 1", "line width 2", "line width 3", "line width 4"});
    (new QVBoxLayout(cbGrpBox))->addWidget(bcSpacingWCBox);
    gridL->addWidget(cbGrpBox);
    gridL->addStretch();
    pages->addTab(gridTS, "Grid");

    subsTS = addFramePage(pages, "Sub-pane", subsFrame);
    coordTS = addTreePositionPage(pages, "for table in tree:", posCBox, PNSubSpacingFrame);
    effTS = addNotedFramePage(pages, "Effect", "(for table in free space)", bgzEffectFrame, false);

    addCloseRow(rows_);
    initDlg();
}

double TgridPropsDlg::widthFromText(const std::string& text, double notANumber) {
    bool ok = false;
    double steps = QString::fromStdString(text).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(steps)) steps = notANumber;
    steps = std::clamp(steps, 0.0, 1000.0);
    return double(float(steps)) * gridDlgStdLen;
}

std::string TgridPropsDlg::textOfWidth(double units) {
    QString s = QString::number(units / gridDlgStdLen, 'f', 2);
    while (s.contains('.') && (s.endsWith('0') || s.endsWith('.'))) s.chop(1);
    return s.toStdString();
}

void TgridPropsDlg::refreshView() {
    if (parentWidget()) parentWidget()->update();
}

void TgridPropsDlg::setEvents() {
    TpagedDlg::setEvents();
    layoutCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        grid_->setCaptionMode(uint8_t(std::clamp(i, 0, 3)));
        grid_->changed();
        refreshCaptionTab(layoutCBox);
        refreshGridTab();
        refreshView();
    };
    QVisibleChkBox->onCheckedChange = [this](TvxCheckBox*, bool on) {
        if (on != grid_->qVisible() && grid_->quantity) {
            grid_->quantity->setShown(on);
            grid_->changed();
        }
        refreshView();
    };
    topBackPenFrame->setOnAnyChange([this](auto*) {
        grid_->changed();
        refreshView();
    });
    topBackFillFrame->setOnAnyChange([this](auto*) {
        grid_->changed();
        refreshView();
    });
    frameOnColor(QbackColorBtn, [this](uint32_t c) {
        frameFillColor(*grid_->captionFace->fill, c);
        refreshView();
    });
    connect(posmaBtn, &QPushButton::clicked, this, [this] { grid_->listMarkerDialog(); });
    borderWCBox->onIndexChosen = [this](TvxComboBox*, int) { applyOutlineWidth(); };
    borderSpWCBox->onIndexChosen = [this](TvxComboBox*, int) { applyPaddingWidth(); };
    borderWCBox->lineEdit()->installEventFilter(this);
    borderSpWCBox->lineEdit()->installEventFilter(this);
    frameOnColor(borderColorBtn, [this](uint32_t c) {
        grid_->outerBorder->firstColor = c;
        refreshView();
    });
    frameOnColor(borderSpColorBtn, [this](uint32_t c) {
        grid_->outerBorder->secondColor = c;
        refreshView();
    });
    subsFrame->onChange = [this] { refreshView(); };
    PNSubSpacingFrame->onChange = [this] { refreshView(); };
    bgzEffectFrame->onChange = [this] {
        grid_->changed();
        refreshView();
    };
    bcSpacingWCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (i < 0 || i > 3) return;
        grid_->cellStyle->lineWidth = gridDlgSpacings[i];
        grid_->changed();
        refreshView();
    };
}

bool TgridPropsDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && grid_) {
        // A typed width that is none of the entries counts when the field is left.
        for (TvxComboBox* box : {borderWCBox, borderSpWCBox})
            if (watched == box->lineEdit() && box->findText(box->currentText()) < 0) {
                if (box == borderWCBox)
                    applyOutlineWidth();
                else
                    applyPaddingWidth();
            }
    }
    return TvxDlg::eventFilter(watched, event);
}

void TgridPropsDlg::applyOutlineWidth() {
    grid_->outerBorder->firstWidth = widthFromText(borderWCBox->currentText().toStdString(), 1);
    gridDlgUpdateKind(*grid_->outerBorder);
    grid_->changed();
    refreshView();
}

void TgridPropsDlg::applyPaddingWidth() {
    grid_->outerBorder->secondWidth = widthFromText(borderSpWCBox->currentText().toStdString(), 0);
    gridDlgUpdateKind(*grid_->outerBorder);
    grid_->changed();
    refreshView();
}

void TgridPropsDlg::setGrid(TosGrid& table) {
    grid_ = &table;
    TstyleOptions penOptions;
    grid_->facePenOptions(penOptions);
    // The caption bar is drawn with the table's face; the caption face lies behind the caption
    // text alone.
    topBackPenFrame->setPen(grid_->tableFace->pen.get(), penOptions);
    // The caption bar offers a colour, a texture or a linear gradient.
    topBackFillFrame->setFill(grid_->tableFace->fill.get(), TfillStyleFrame::penFillKinds);
    captionHelpBtn->setHelpTitle(pages->tabText(pages->indexOf(captionTS)));
    captionHelpBtn->clearHelpText();
    captionHelpBtn->addHelpText(142);
    refreshCaptionTab(nullptr);
    refreshGridTab();
    subsFrame->bind(grid_);
    PNSubSpacingFrame->bind(grid_);
    bgzEffectFrame->bind(grid_);
}

void TgridPropsDlg::refreshCaptionTab(QObject* sender) {
    const uint8_t mode = grid_->captionMode();
    if (sender != layoutCBox) layoutCBox->setCurrentIndex(std::min<int>(mode, 3));
    const bool bar = grid_->hasCaption();
    topBackPenGrpBox->setVisible(bar);
    topBackFillGrpBox->setVisible(bar);
    QGrpBox->setVisible(bar);
    if (bar && sender) {
        topBackPenFrame->updateControls();
        topBackFillFrame->updateControls();
    }
    QVisibleChkBox->setCheckedSilently(grid_->qVisible());
    const TfillStyle& back = *grid_->captionFace->fill;
    frameShowColor(QbackColorBtn, back.isVisible() ? back.color : 0, true);
}

void TgridPropsDlg::refreshGridTab() {
    const TosGridBorderStyle& b = *grid_->outerBorder;
    borderWCBox->setEditText(QString::fromStdString(textOfWidth(b.firstWidth)));
    frameShowColor(borderColorBtn, b.firstColor, false);
    borderSpWCBox->setEditText(QString::fromStdString(textOfWidth(b.secondWidth)));
    frameShowColor(borderSpColorBtn, b.secondColor, false);
    bcSpacingWCBox->setCurrentIndex(tableIndex(gridDlgSpacings, grid_->cellStyle->lineWidth, 1e-7));
}

namespace {
const bool gridPropsDlgInstalled = (
    gridDialogs().tableProps = [](TosGrid& t) { showDlgWith<TgridPropsDlg>(t, &TgridPropsDlg::setGrid); }, true);
}  // namespace

}  // namespace trevix
