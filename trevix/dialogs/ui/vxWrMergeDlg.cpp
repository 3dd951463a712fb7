#include "trevix/dialogs/ui/vxWrMergeDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "trevix/canvas/vxPenStyle.h"
#include "trevix/connectors/vxWr.h"
#include "trevix/connectors/vxWrMerge.h"
#include "trevix/model/vxObjChange.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/model/vxWConns.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/vxPopModel.h"

namespace trevix {

const char* TwrMergeMatchPop::caption(int32_t n) {
    static const char* const captions[] = {"Spread this Merge-Line",   "Spread this Connector-Pen",
                                           "Adopt common Merge-Line",  "Adopt common Connector-Pen",
                                           "Adopt other Merge-Line",   "Adopt other Connector-Pen"};
    return n >= 0 && n < 6 ? captions[n] : "";
}

void TwrMergeMatchPop::fillFor(uint16_t state) {
    const TColor back = argbToColor(0xFFFFFFFF);
    const int32_t first = state & 0xFF, second = state >> 8;
    addItem(nullptr, caption(first), first, back);
    addSeparator(nullptr, back);
    addItem(nullptr, caption(second), second, back);
}

void TwrMergeMatchPop::popUpFor(QWidget* button, uint16_t state) {
    fillFor(state);
    popUp(button, 0, button->height() - 1);
}

void TwrMergeMatchPop::doCommand(TvxMenuItem* item) {
    if (item && !item->isSeparator() && item->tag >= 0 && item->tag < 6 && onChosen) onChosen(item->tag);
}

namespace {

constexpr double wrMergeUnitsPerMm = 150;

const char* wrMergeSideName(uint8_t side) {
    switch (side) {
        case 0: return "Left End";
        case 1: return "Right End";
        case 2: return "Top End";
        default: return "Bottom End";
    }
}

}  // namespace

TwrMergeDlg::TwrMergeDlg(QWidget* parent) : TvxCloseDlg(parent) {
    setObjectName("wrMergeDlg");
    auto* main = new QVBoxLayout(this);
    styleGrpBox = titledGroupBox(this, "style");
    auto* styleL = new QVBoxLayout(styleGrpBox);
    penTypeCBox = dropDownList(styleGrpBox, {"Solidity = Connector-Solidity", "Solidity = Yes"});
    penWCBox = dropDownList(styleGrpBox, {"Pen-Width = Connector-Pw.", "Pen-Width = Union-Pw."});
    penWLbl = new TvxLabel(styleGrpBox);
    colorCBox = dropDownList(styleGrpBox, {"Color = Connector-Color", "Color = Other"});
    colorBtn = new TvxColorBtn(styleGrpBox);
    outlineLbl = new TvxLabel(styleGrpBox);
    lineHelpBtn = new TvxHelpBtn(styleGrpBox);
    styleL->addWidget(penTypeCBox);
    styleL->addLayout(rowOf({penWCBox, penWLbl}));
    styleL->addLayout(rowOf({colorCBox, colorBtn}));
    styleL->addLayout(rowOf({outlineLbl, nullptr, lineHelpBtn}));
    main->addWidget(styleGrpBox);

    matchGrpBox = titledGroupBox(this, "match");
    auto* matchL = new QVBoxLayout(matchGrpBox);
    numLbl = new TvxLabel(matchGrpBox);
    newNumLbl = new TvxLabel(matchGrpBox);
    matchBtn = captionedButton(matchGrpBox, "Merge by Style-Equalization");
    matchHelpBtn = new TvxHelpBtn(matchGrpBox);
    matchL->addWidget(numLbl);
    matchL->addWidget(newNumLbl);
    matchL->addLayout(rowOf({matchBtn, nullptr, matchHelpBtn}));
    main->addWidget(matchGrpBox);

    addCloseRow(main);
}

TwrMergeDlg::~TwrMergeDlg() = default;

void TwrMergeDlg::setEvents() {
    TvxCloseDlg::setEvents();
    penTypeCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (filling_ || i < 0) return;
        line().setPenKind(i == 1, i == 1 ? 1 : 0);
        lineChanged();
    };
    penWCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (filling_ || i < 0) return;
        line().setAnyWidth(i == 1);
        showStyle();
        lineChanged();
    };
    colorCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (filling_ || i < 0) return;
        line().setColor(i == 1, i == 1 ? 0xFF000000 : 0);
        showStyle();
        lineChanged();
    };
    frameOnColor(colorBtn, [this](uint32_t c) {
        if (filling_) return;
        line().setColor(true, c);
        showStyle();
        lineChanged();
    });
    connect(matchBtn, &QPushButton::clicked, this, [this] {
        if (TwrMergeMatchPop* pop = matchPop()) pop->popUp(matchBtn, 0, matchBtn->height() - 1);
    });
}

void TwrMergeDlg::initFor(Twr& connector, uint8_t side, const TpenStyle& pen) {
    wr_ = &connector;
    end_ = connector.endAtSide(side);
    connector.ensureMergeEffects();
    lineCopy_ = std::make_unique<TwrEndMergeEffect>();
    line().assignTo(*lineCopy_);
    penCopy_ = pen.clone();
    setWindowTitle(QString("Connector / ") + wrMergeSideName(side) + " / Resulting Merge-Line");
    lineHelpBtn->setHelpTitle("Merged Draw of joined connector-ends");
    lineHelpBtn->addHelpText(148);
    matchHelpBtn->setHelpTitle("Merge by Equalize");
    matchHelpBtn->addHelpText(149);
    showStyle();
    showCounts();
}

TwrEndMergeEffect& TwrMergeDlg::line() const {
    wr_->ensureMergeEffects();
    return wr_->mergeEffects->effectOf(end_);
}

void TwrMergeDlg::showStyle() {
    filling_ = true;
    const TwrEndMergeEffect& l = line();
    const TpenStyle& pen = *wr_->pen;
    if (l.flags & TwrEndMergeEffect::flagPenKind) {
        penTypeCBox->setCurrentIndex(l.penKind == 1 ? 1 : -1);
        penTypeCBox->setEnabled(true);
    } else {
        penTypeCBox->setCurrentIndex(0);
        penTypeCBox->setEnabled(pen.kind > pkSolid);
    }
    if (l.flags & TwrEndMergeEffect::flagAnyWidth) {
        penWCBox->setCurrentIndex(1);
        penWLbl->setText("");
    } else {
        penWCBox->setCurrentIndex(0);
        penWLbl->setText(QString::number(pen.coreWidth() / wrMergeUnitsPerMm) + "mm");
    }
    if (l.flags & TwrEndMergeEffect::flagColor) {
        colorCBox->setCurrentIndex(1);
        colorBtn->setVisible(true);
        frameShowColor(colorBtn, uint32_t(l.color), false);
    } else {
        colorCBox->setCurrentIndex(0);
        colorBtn->setVisible(pen.isColorPen());
        if (pen.isColorPen()) frameShowColor(colorBtn, pen.color, false);
    }
    outlineLbl->setText(pen.hasEdgePen() ? "Outline: Yes" : "Outline: No");
    filling_ = false;
}

uint16_t TwrMergeDlg::matchState() const {
    uint8_t changes = 0;
    if (penCopy_ && !wr_->pen->equals(penCopy_.get())) changes |= 1;
    if (lineCopy_ && !line().equals(*lineCopy_)) changes |= 2;
    uint8_t state[2] = {0, 0};
    wr_->mergeStateOf(end_, changes, state);
    return uint16_t(state[0] | (state[1] << 8));
}

void TwrMergeDlg::showCounts() {
    matchBtn->setEnabled(wr_->sharedConnCount(0, false) > 1 || wr_->sharedConnCount(1, false) > 1);
    // The connectors at this end whose merge line equals this one's; this one alone counts 0.
    int32_t equal = 0;
    const TwrEndMergeEffect& own = line();
    const std::unique_ptr<Tobjs> list = wr_->sharedConnsAt(end_, false);
    for (int32_t i = 0; i < list->count(); ++i) {
        auto* c = static_cast<TwConn*>(list->getItem(i));
        auto* w = dynamic_cast<Twr*>(c->connector());
        if (!w) continue;
        const TwrEndMergeEffect none;
        const TwrEndMergeEffect& theirs = w->mergeEffects ? w->mergeEffects->effectOf(c->wrEnd) : none;
        if (theirs.equals(own)) ++equal;
    }
    if (equal == 1) equal = 0;
    numLbl->setText("Connectors with equal Merge-Line: " + QString::number(equal));
    auto after = [&](const char* what, int32_t n) {
        return n < 1 || n == equal ? QString() : QString(what) + QString::number(n);
    };
    const QString adopt = after("After Adopt: ", wr_->mergeOneCount(end_));
    const QString spread = after("After Spread: ", wr_->mergeAllCount(end_));
    const bool spreadFirst = (matchState() & 0xFF) < 2;
    const QString& first = spreadFirst ? spread : adopt;
    const QString& second = spreadFirst ? adopt : spread;
    newNumLbl->setVisible(!first.isEmpty() || !second.isEmpty());
    newNumLbl->setText(first + "        " + second);
}

TwrMergeMatchPop* TwrMergeDlg::matchPop() {
    if (!wr_) return nullptr;
    pop_ = std::make_unique<TwrMergeMatchPop>();
    pop_->onChosen = [this](int32_t n) {
        wr_->applyMergeCommand(end_, n);
        wr_->ensureMergeEffects();
        if (n > 1) showStyle();
        lineChanged();
    };
    pop_->fillFor(matchState());
    return pop_.get();
}

void TwrMergeDlg::done(int result) {
    if (wr_ && wr_->mergeEffects && !wr_->mergeEffects->hasAny()) wr_->mergeEffects.reset();
    TvxDlg::done(result);
}

void TwrMergeDlg::lineChanged() {
    showCounts();
    objectChanged(*wr_);
}

}  // namespace trevix
