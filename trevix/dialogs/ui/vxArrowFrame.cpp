#include "trevix/dialogs/ui/vxArrowFrame.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "trevix/canvas/penCodes.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/core/vxLineArrow.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

namespace {

constexpr Tcolor32 arrowFrameWhite = 0xFFFFFFFF;

void arrowFrameOffer(TvxColorBtn* btn, Tcolor32 c) {
    if (auto* u = btn->user1(); u && c != 0) u->addRecent(argbToColor(c), "");
}

}  // namespace

bool TarrowFrame::hasOutline(const TLineArrow& arrow) {
    return arrow.penMode != TLineArrow::penNone && arrow.ownPen && arrow.ownPen->kind != pkNone;
}

TarrowFrame::TarrowFrame(QWidget* parent) : QWidget(parent) {
    auto* l = frameColumn(this, "TarrowFrame");
    grpBox = new TvxGroupBox(this);
    typeBtn = new TvxArrowTypeBtn(grpBox);
    sizeCBox = dropDownList(grpBox, {"Small", "Medium", "Large 1", "Large 2", "Large 3"});
    colorBtn = new TvxColorBtn(grpBox);
    stretchCBox = new TvxDropDown(grpBox);
    oGrpBox = new TvxGroupBox(grpBox);
    auto* oLabel = captionLabel(oGrpBox, "Outline");
    oColorBtn = new TvxColorBtn(oGrpBox);
    moreBtn = new TvxButton(oGrpBox);
    moreBtn->setText("...");
    (new QVBoxLayout(oGrpBox))->addWidget(frameRowOf(oGrpBox, {oLabel, oColorBtn, moreBtn}));
    auto* gl = new QVBoxLayout(grpBox);
    gl->addWidget(frameRowOf(grpBox, {typeBtn, sizeCBox, colorBtn}));
    gl->addWidget(frameRowOf(grpBox, {stretchCBox}));
    gl->addWidget(oGrpBox);
    l->addWidget(grpBox);

    if (auto* u = typeBtn->user1()) u->onArrowChange = [this](uint8_t kind, bool hollow) { typeChosen(kind, hollow); };
    sizeCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (filling_ || !arrow_ || i < 0) return;
        arrow_->setSizeClass(uint8_t(i));
        changed();
    };
    stretchCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (filling_ || !arrow_ || i < 0) return;
        arrow_->ratio = uint16_t(stretchCBox->itemData(i).toInt());
        changed();
    };
    frameOnColor(colorBtn, [this](uint32_t c) {
        if (filling_ || !arrow_) return;
        arrow_->color = c;
        changed();
    });
    frameOnColor(oColorBtn, [this](uint32_t c) {
        if (filling_ || !arrow_ || !hasOutline(*arrow_)) return;
        arrow_->ownPen->color = c;
        changed();
    });
    connect(moreBtn, &QAbstractButton::clicked, this, [this] { openOutlineDlg(); });
}

TarrowFrame::~TarrowFrame() = default;

void TarrowFrame::bind(TLineArrow* arrow, uint8_t end) {
    arrow_ = arrow;
    if (auto* u = typeBtn->user1()) u->atLineEnd = end != 0;
    updateControls();
}

void TarrowFrame::updateControls() {
    filling_ = true;
    const bool head = arrow_ && arrow_->kind != TLineArrow::kindNone;
    const bool outlined = head && hasOutline(*arrow_);
    if (auto* u = typeBtn->user1()) u->setArrow(head ? arrow_->kind : 0, outlined);
    sizeCBox->setVisible(head);
    colorBtn->setVisible(head);
    oGrpBox->setVisible(outlined);
    stretchCBox->clear();
    if (head) {
        sizeCBox->setCurrentIndex(std::min<int>(arrow_->sizeClass, sizeCBox->count() - 1));
        frameShowColor(colorBtn, arrow_->color, false);
        const std::vector<double> stretches = TLineArrow::lengthChoices(arrow_->kind);
        for (size_t i = 0; i < stretches.size(); ++i) {
            const int data = int(std::lround(stretches[i] * 1000));
            stretchCBox->addItem(QString("Stretch %1").arg(i + 1), data);
            if (data == arrow_->ratio) stretchCBox->setCurrentIndex(int(i));
        }
        if (stretchCBox->findData(int(arrow_->ratio)) < 0) stretchCBox->setCurrentIndex(-1);
        if (outlined) frameShowColor(oColorBtn, arrow_->ownPen->color, false);
    }
    stretchCBox->setVisible(head && stretchCBox->count() > 1);
    filling_ = false;
}

void TarrowFrame::typeChosen(uint8_t kind, bool outlined) {
    if (!arrow_) return;
    const bool had = hasOutline(*arrow_);
    if (kind == arrow_->kind && outlined == had) return;
    if (kind != arrow_->kind) {
        arrow_->kind = kind;
        // A new kind starts from its own preset length, one of its stretch entries.
        arrow_->presetLength(kind, arrow_->lineWidth, arrow_->sizeOffset);
    }
    if (outlined) {
        if (!had) {
            arrow_->dropOwnPen();
            arrow_->addOwnPen();
            arrow_->color = arrowFrameWhite;
        }
        if (kind != TLineArrow::kindTriangle) arrow_->penMode = TLineArrow::penClosedOutline;
    } else if (had) {
        arrow_->color = arrow_->ownPen->color;
        arrow_->dropOwnPen();
    }
    updateControls();
    if (onTypeChange) onTypeChange();
    if (onChange) onChange();
}

void TarrowFrame::addPenColors(const TpenStyle& pen) {
    // A pen painted with a gradient offers its first and its last colour, a plain pen its colour.
    auto offer = [](TvxColorBtn* btn, const TpenStyle& p) {
        arrowFrameOffer(btn, p.lastColor());
        arrowFrameOffer(btn, p.firstColor());
    };
    offer(colorBtn, pen);
    if (std::unique_ptr<TpenStyle> edge = pen.edgePen()) offer(oColorBtn, *edge);
}

void TarrowFrame::refreshFromPen(const TpenStyle& pen) {
    if (arrow_) arrow_->fitToPen(pen);
    addPenColors(pen);
    updateControls();
}

void arrowEndToPen(TpenStyle& pen, TpenStyleFrame* penFrame, const TLineArrow* start, const TLineArrow* end,
                   uint8_t which) {
    const int32_t arrows = (TLineArrow::hasHead(start) ? start->kind : 0) | (TLineArrow::hasHead(end) ? end->kind : 0) << 8;
    if (which == 0)
        pen.edgeStartFromArrows(arrows);
    else
        pen.edgeEndFromArrows(arrows);
    if (penFrame) penFrame->setEndCovered(which, TLineArrow::hasHead(which == 0 ? start : end));
}

void TarrowFrame::changed() {
    if (onChange) onChange();
}

void TarrowFrame::openOutlineDlg() {
    if (!arrow_) return;
    TarrowDlg dlg(this);
    dlg.initDlg();
    dlg.setWindowTitle(grpBox->title() + " / Outline");
    dlg.setup(*arrow_, onChange);
    dlg.showModalReplacing(qobject_cast<TvxDlg*>(window()));
    updateControls();
}

// ---- the outline dialog

TarrowDlg::TarrowDlg(QWidget* parent) : TvxCloseDlg(parent) {
    setObjectName("TarrowDlg");
    resize(299, 136);
    auto* l = new QVBoxLayout(this);
    penFrame = new TpenStyleFrame(this);
    l->addWidget(penFrame);
    openChkBox = captionedCheckBox(this, "Open");
    autoWChkBox = captionedCheckBox(this, "Auto width");
    closeDlgBtn = new TvxCloseDlgBtn(this);
    l->addWidget(frameRowOf(this, {openChkBox, autoWChkBox}));
    l->addLayout(rowOf({nullptr, closeDlgBtn}));
}

void TarrowDlg::setEvents() {
    TvxCloseDlg::setEvents();
    penFrame->setOnAnyChange([this](auto*) { penChanged(); });
    // The open outline and the automatic width each switch the arrow's own pen; the pen frame
    // and the width kept for it follow.
    auto onPenSwitch = [this](TvxCheckBox* box, void (TLineArrow::*set)(bool)) {
        box->onCheckedChange = [this, set](TvxCheckBox*, bool on) {
            if (!arrow_) return;
            (arrow_->*set)(on);
            penFrame->updateControls();
            lastWidth_ = arrow_->ownPen ? arrow_->ownPen->width : 0;
            changed();
        };
    };
    onPenSwitch(openChkBox, &TLineArrow::setPenOutline);
    onPenSwitch(autoWChkBox, &TLineArrow::setAutoPenWidth);
}

void TarrowDlg::setup(TLineArrow& arrow, std::function<void()> onChange) {
    arrow_ = &arrow;
    onChange_ = std::move(onChange);
    if (!TarrowFrame::hasOutline(arrow)) {
        arrow.dropOwnPen();
        arrow.addOwnPen();
    }
    penFrame->setPenWithKinds(arrow.ownPen.get(), uint8_t(1u << pkSolid));
    lastWidth_ = arrow.ownPen->width;
    openChkBox->setCheckedSilently(arrow.penMode == TLineArrow::penOpenOutline);
    openChkBox->setEnabled(arrow.kind == TLineArrow::kindTriangle);
    autoWChkBox->setCheckedSilently((arrow.penFlags & TLineArrow::penFlagAutoWidth) != 0);
}

void TarrowDlg::penChanged() {
    if (!arrow_ || !arrow_->ownPen) return;
    openChkBox->setVisible(arrow_->ownPen->kind != pkNone);
    // A width typed by hand ends the automatic width.
    if (arrow_->ownPen->width != lastWidth_ && (arrow_->penFlags & TLineArrow::penFlagAutoWidth)) {
        arrow_->penFlags &= uint8_t(~TLineArrow::penFlagAutoWidth);
        autoWChkBox->setCheckedSilently(false);
    }
    lastWidth_ = arrow_->ownPen->width;
    changed();
}

void TarrowDlg::changed() {
    if (onChange_) onChange_();
}

}  // namespace trevix
