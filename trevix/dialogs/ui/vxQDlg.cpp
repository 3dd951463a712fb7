#include "trevix/dialogs/ui/vxQDlg.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

#include "trevix/model/vxObjChange.h"
#include "trevix/dialogs/ui/vxQTypeDlgs.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxObjUi.h"
#include "trevix/quantities/vxQAltUnit.h"
#include "trevix/quantities/vxQSymbols.h"
#include "trevix/quantities/vxQTypes.h"
#include "trevix/quantities/vxQUnit.h"
#include "trevix/quantities/vxQUnitLists.h"
#include "trevix/quantities/vxValueFormat.h"
#include "trevix/quantities/vxValueNumber.h"
#include "trevix/text/vxQuantity.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxSpinEdit.h"

namespace trevix {

namespace {

void showChoices(TvxDropDown& box, const TchoiceList& list) {
    box.clear();
    for (const std::u16string& s : list.items) box.addItem(QString::fromStdU16String(s));
    box.setCurrentIndex(list.selected);
}

TvxSpacedBtn* moreButton(QWidget* parent) {
    auto* b = captionedButton(parent, QStringLiteral("..."));
    b->setFixedWidth(28);
    return b;
}

// The rows of the base units: the upper row ends this far above the line, the lower one starts
// this far below it.
constexpr int rowGap = 6;
constexpr int rowLeft = 10;
constexpr int boxGap = 10;

}  // namespace

const std::vector<uint16_t>& TQDlg::shortTypeList() {
    static const std::vector<uint16_t> list = {
        qt::Text,     qt::Number,         qt::NamelessCompound,  qt::Money,
        qt::Length,   qt::Area,           qt::Volume,            qt::Temperature,
        qt::Mass,     qt::Time,           qt::DecimalFraction,   qt::RatioOfSamples,
        qt::Velocity, qt::AmountOfSubstance, qt::ElectricCurrent, qt::Angle,
        qt::Frequency};
    return list;
}

TQDlg::TQDlg(QWidget* parent) : TvxDlg(parent) {
    auto* rows = startColumnDialog(this, "QDlg", QStringLiteral("Quantity Q"));

    auto* typeRow = new QHBoxLayout;
    valueTypeCBox = new TvxDropDown(this);
    valueTypeCBox->setMaxVisibleItems(20);
    vtMoreBtn = moreButton(this);
    prefMoneyBtn = captionedButton(this, QStringLiteral("Pref"));
    typeRow->addWidget(valueTypeCBox, 1);
    typeRow->addWidget(vtMoreBtn);
    typeRow->addWidget(prefMoneyBtn);
    rows->addLayout(typeRow);

    nGrpBox = titledGroupBox(this, QStringLiteral("Number"));
    auto* nGrid = new QGridLayout(nGrpBox);
    numberEd = new TvxSpinEditFloat(nGrpBox);
    numberEd->rules.Increment = 0.5;
    fracDigitCBox = new TvxDropDown(nGrpBox);
    expCBox = new TvxDropDown(nGrpBox);
    thSepChkBox = captionedCheckBox(nGrpBox, QStringLiteral("Groups"));
    prefNumBtn = captionedButton(nGrpBox, QStringLiteral("Pref"));
    nHelpBtn = new TvxHelpBtn(nGrpBox);
    nGrid->addWidget(numberEd, 0, 0, 1, 3);
    nGrid->addWidget(nHelpBtn, 0, 3);
    nGrid->addWidget(fracDigitCBox, 1, 0);
    nGrid->addWidget(expCBox, 1, 1);
    nGrid->addWidget(thSepChkBox, 1, 2);
    nGrid->addWidget(prefNumBtn, 1, 3);
    rows->addWidget(nGrpBox);

    uGrpBox = titledGroupBox(this, QStringLiteral("Unit"));
    auto* uRows = new QVBoxLayout(uGrpBox);
    auto* uTop = new QHBoxLayout;
    altUnitCBox = new TvxDropDown(uGrpBox);
    uDisplayCBox = new TvxDropDown(uGrpBox);
    for (const char* s : {"Invisible", "Visible", "Visible (Frontal)"}) uDisplayCBox->addItem(QString::fromUtf8(s));
    uHelpBtn = new TvxHelpBtn(uGrpBox);
    uTop->addWidget(altUnitCBox, 1);
    uTop->addWidget(uDisplayCBox);
    uTop->addWidget(uHelpBtn);
    uRows->addLayout(uTop);

    bUnitsGrpBox = titledGroupBox(uGrpBox, QStringLiteral("Contained base-units:"));
    auto* bRows = new QHBoxLayout(bUnitsGrpBox);
    buScrollBox = new QScrollArea(bUnitsGrpBox);
    buScrollBox->setFrameShape(QFrame::NoFrame);
    auto* area = new QWidget;
    area->setMinimumSize(900, 64);
    for (TvxDropDown*& box : dimCBoxes) box = new TvxDropDown(area);
    const char* const names[] = {"meterCBox", "kgCBox",     "secCBox",      "ampereCBox",
                                 "kelvinCBox", "molCBox", "candelaCBox", "moneyCBox"};
    for (size_t d = 0; d < dimCBoxes.size(); ++d) dimCBoxes[d]->setObjectName(QString::fromUtf8(names[d]));
    dimlessTCBox = new TvxDropDown(area);
    dimlessBCBox = new TvxDropDown(area);
    showRvtBtnT = moreButton(area);
    showRvtBtnB = moreButton(area);
    ratioVtCBox = new TvxDropDown(area);
    ratioVtCBox->addItem(QStringLiteral("mass ratio"));
    ratioVtCBox->addItem(QStringLiteral("length ratio"));
    divLineCtrl = new QFrame(area);
    divLineCtrl->setFrameShape(QFrame::HLine);
    divLineCtrl->setGeometry(rowLeft, 31, 880, 2);
    buScrollBox->setWidget(area);
    buScrollBox->setFixedHeight(84);
    uBuildBtn = captionedButton(bUnitsGrpBox, QStringLiteral("Build"));
    bRows->addWidget(buScrollBox, 1);
    bRows->addWidget(uBuildBtn, 0, Qt::AlignTop);
    uRows->addWidget(bUnitsGrpBox);
    rows->addWidget(uGrpBox);

    rows->addStretch(1);
    closeBtn = new TvxCloseDlgBtn(this);
    addButtonRow(*rows, {closeBtn});
    resize(503, 392);
    loaded();
}

TQDlg::~TQDlg() = default;

void TQDlg::setEvents() {
    TvxDlg::setEvents();
    valueTypeCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (!filling_ && i >= 0) typeChosen(uint16_t(valueTypeCBox->itemData(i).toInt()));
    };
    connect(vtMoreBtn, &QPushButton::clicked, this, [this] { moreTypes(); });
    connect(prefMoneyBtn, &QPushButton::clicked, this, [this] { moneyPrefs(); });
    connect(prefNumBtn, &QPushButton::clicked, this, [this] { decimalSeparator(); });
    connect(uBuildBtn, &QPushButton::clicked, this, [this] { buildUnits(); });
    numberEd->onAccept = [this](TvxSpinEdit&) {
        if (!filling_) valueEdited(numberEd->Value());
    };
    fracDigitCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (!filling_) digitsChosen(i);
    };
    expCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (!filling_) eModeChosen(i);
    };
    thSepChkBox->onCheckedChange = [this](TvxCheckBox*, bool on) {
        if (!filling_) groupingChanged(on);
    };
    altUnitCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (!filling_) displayUnitChosen(i);
    };
    uDisplayCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (!filling_) unitDisplayChosen(i);
    };
    for (size_t d = 0; d < dimCBoxes.size(); ++d)
        dimCBoxes[d]->onIndexChosen = [this, d](TvxComboBox*, int i) {
            if (!filling_) dimensionUnitChosen(int(d) + 1, i);
        };
    dimlessTCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (!filling_) ratioSideChosen(0, i);
    };
    dimlessBCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (!filling_) ratioSideChosen(1, i);
    };
    ratioVtCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (!filling_) ratioKindChosen(i);
    };
    for (TvxSpacedBtn* b : {showRvtBtnT, showRvtBtnB})
        connect(b, &QPushButton::clicked, this, [this] { ratioVtCBox->setVisible(!ratioVtCBox->isVisible()); });
}

// ---- the target -----------------------------------------------------------------------------------

void TQDlg::openFor(T2obj& obj) {
    obj_ = &obj;
    if (auto* q = dynamic_cast<TvxQ*>(obj.u_get_Q())) return openFor(*q);
    refresh();
}

void TQDlg::openFor(TvxQ& q) {
    q_ = &q;
    bare_ = nullptr;
    if (!obj_) obj_ = q.hostObject();
    // The value and unit as the quantity's text writes them.
    q.parseText(2);
    refresh();
    nHelpBtn->setHelp(nGrpBox->title(), 157);
    uHelpBtn->setHelp(uGrpBox->title(), 158);
}

void TQDlg::openFor(TvxValueFormat& format) {
    bare_ = &format;
    q_ = nullptr;
    refresh();
    nHelpBtn->setHelp(nGrpBox->title(), 157);
    uHelpBtn->setHelp(uGrpBox->title(), 158);
}

TvxValueFormat* TQDlg::format() const { return q_ ? q_->format.get() : bare_; }

uint16_t TQDlg::currentType() const {
    TvxValueFormat* f = format();
    return f ? f->formatId() : qt::Text;
}

void TQDlg::apply() {
    if (q_) {
        q_->updateValueText(false, true);
        q_->invalidateText(true);
        q_->updateSize();
    }
    if (obj_) {
        objectChanged(*obj_);
    }
}

// ---- refreshing -----------------------------------------------------------------------------------

void TQDlg::refresh() {
    filling_ = true;
    refreshTypes();
    refreshNumber();
    refreshUnit();
    filling_ = false;
}

void TQDlg::refreshTypes() {
    const uint16_t current = currentType();
    int at = valueTypeCBox->findData(int(current));
    if (at < 0 || valueTypeCBox->count() == 0) {
        // A list without the current type is made anew, the type appended when it is no short one.
        valueTypeCBox->clear();
        for (uint16_t code : shortTypeList())
            valueTypeCBox->addItem(QString::fromStdString(qTypeName(code)), int(code));
        at = valueTypeCBox->findData(int(current));
        if (at < 0) {
            valueTypeCBox->addItem(QString::fromStdString(qTypeName(current)), int(current));
            at = valueTypeCBox->count() - 1;
        }
    }
    valueTypeCBox->setCurrentIndex(at);
    TvxValueFormat* f = format();
    prefMoneyBtn->setVisible(f && f->exponent(dimMoney) != 0);
}

void TQDlg::refreshNumber() {
    const uint16_t type = currentType();
    nGrpBox->setVisible(type > 1);
    TvxValueFormat* f = format();
    if (!f || type <= 1) return;
    numberEd->rules.Increment = 0;
    numberEd->setDigits(18);
    refreshValue();
    TchoiceList list;
    f->fillFractionList(list);
    showChoices(*fracDigitCBox, list);
    f->fillEModeList(list);
    showChoices(*expCBox, list);
    thSepChkBox->setChecked(f->grouping());
}

void TQDlg::refreshValue() {
    TvxValueFormat* f = format();
    const long double stored = q_ && q_->value ? q_->value->value() : 0;
    const bool was = filling_;
    filling_ = true;
    numberEd->setValue(q_ && f ? f->toVisible(stored) : 0);
    filling_ = was;
}

void TQDlg::refreshUnit() {
    TvxValueFormat* f = format();
    const bool shown = f && hasUnitQType(currentType());
    uGrpBox->setVisible(shown);
    if (!shown) return;
    TchoiceList list;
    f->fillDisplayUnitList(list);
    showChoices(*altUnitCBox, list);
    uDisplayCBox->setCurrentIndex(f->unitHidden() ? unitInvisible : f->currencyFirst() ? unitVisibleFrontal : unitVisible);
    const uint16_t type = currentType();
    const bool build = type == qt::NamelessCompound || type == 3 || type == 5;
    uBuildBtn->setText(build ? QStringLiteral("Build") : QStringLiteral("Info"));
    // The base units show only while the value is written in them.
    bUnitsGrpBox->setVisible(altUnitCBox->count() == 0 || altUnitCBox->currentIndex() <= 0);
    refreshBaseUnits();
}

void TQDlg::placeRow(QWidget* box, bool upper, int& upperX, int& lowerX) {
    int& x = upper ? upperX : lowerX;
    box->adjustSize();
    const QRect line = divLineCtrl->geometry();
    const int h = box->sizeHint().height();
    const int y = upper ? line.top() - rowGap - h : line.bottom() + 1 + rowGap;
    box->setGeometry(x, y, box->sizeHint().width(), h);
    box->show();
    x += box->width() + boxGap;
}

void TQDlg::refreshBaseUnits() {
    TvxValueFormat* f = format();
    int upperX = rowLeft, lowerX = rowLeft;
    for (size_t d = 0; d < dimCBoxes.size(); ++d) {
        TvxDropDown* box = dimCBoxes[d];
        const int dim = int(d) + 1;
        const double e = f ? f->exponent(dim) : 0;
        if (e == 0) {
            box->hide();
            continue;
        }
        TchoiceList list;
        fillUnitChooser(list, f->unitSlot(dim));
        showChoices(*box, list);
        placeRow(box, e > 0, upperX, lowerX);
    }
    for (QWidget* w : {static_cast<QWidget*>(dimlessTCBox), static_cast<QWidget*>(dimlessBCBox),
                       static_cast<QWidget*>(showRvtBtnT), static_cast<QWidget*>(showRvtBtnB),
                       static_cast<QWidget*>(ratioVtCBox)})
        w->hide();
    if (!f || f->exponent(dimFactor) == 0) return;
    const TunitTerm term = f->unitSlot(dimFactor);
    if (term.kind == ukRatio) {
        for (int side = 0; side < 2; ++side) {
            TchoiceList list;
            fillRatioUnitList(list, term.code, side, true, ratioCodes_[side]);
            TvxDropDown* box = side == 0 ? dimlessTCBox : dimlessBCBox;
            showChoices(*box, list);
            placeRow(box, side == 0, upperX, lowerX);
            placeRow(side == 0 ? showRvtBtnT : showRvtBtnB, side == 0, upperX, lowerX);
        }
        ratioVtCBox->setCurrentIndex(ratioUnits(term.code).sample == qt::Length ? 1 : 0);
        ratioVtCBox->move(upperX, showRvtBtnT->y());
        ratioVtCBox->adjustSize();
        ratioVtCBox->hide();
    } else if (term.kind == ukFraction || term.kind == ukAngle) {
        TchoiceList list;
        fillUnitChooser(list, term);
        showChoices(*dimlessTCBox, list);
        placeRow(dimlessTCBox, true, upperX, lowerX);
    }
}

// ---- changes --------------------------------------------------------------------------------------

void TQDlg::typeChosen(uint16_t qtype) {
    if (q_) {
        q_->format->setFormatId(qtype);
        // A custom format starts at 1 of its unit; any other kind holds no number.
        if (q_->format->isCustom())
            q_->setRawValue(1);
        else
            q_->value.reset();
        if (q_->format->isCustom()) q_->updateValueText(false, true);
    } else if (bare_) {
        bare_->setFormatId(qtype);
    }
    refresh();
    apply();
}

void TQDlg::moreTypes() {
    TQvtDlg dlg(this);
    dlg.initDlg();
    dlg.setType(currentType());
    if (dlg.showModal() == 1 && dlg.type() != currentType()) typeChosen(dlg.type());
}

void TQDlg::valueEdited(long double x) {
    if (!q_) return;
    q_->format->normalizeUnits(true);
    q_->setValue(x);
    apply();
}

void TQDlg::digitsChosen(int index) {
    if (TvxValueFormat* f = format(); f && index >= 0) f->setFractionLength(index);
    refreshValue();
    apply();
}

void TQDlg::eModeChosen(int index) {
    if (TvxValueFormat* f = format(); f && index >= 0) f->setEMode(uint8_t(index));
    apply();
}

void TQDlg::groupingChanged(bool on) {
    if (TvxValueFormat* f = format()) f->setGrouping(on);
    apply();
}

void TQDlg::displayUnitChosen(int index) {
    TvxValueFormat* f = format();
    Tfnu* fnu = f ? f->fnu() : nullptr;
    if (!fnu || index < 0) return;
    TaltUnit alt;
    if (altUnitAt(*fnu, index, false, alt))
        f->setAltUnit(alt);
    else if (rememberedAltUnit().kind != dkNone)
        f->setAltUnit(rememberedAltUnit());
    filling_ = true;
    refreshValue();
    bUnitsGrpBox->setVisible(index == 0);
    refreshBaseUnits();
    filling_ = false;
    apply();
}

void TQDlg::dimensionUnitChosen(int dim, int index) {
    TvxValueFormat* f = format();
    if (!f || index < 0) return;
    TunitTerm entry;
    if (!unitChoiceAt(f->unitSlot(dim), index, entry)) return;
    if (dim == dimMoney) {
        f->setCurrency(dim, entry);
    } else {
        f->setUnitSlot(entry);
    }
    filling_ = true;
    refreshValue();
    if (dim == dimMoney && f->isDerivedType()) {
        TchoiceList list;
        f->fillDisplayUnitList(list);
        showChoices(*altUnitCBox, list);
    }
    filling_ = false;
    apply();
}

void TQDlg::ratioSideChosen(int side, int index) {
    TvxValueFormat* f = format();
    if (!f || index < 0 || size_t(index) >= ratioCodes_[side].size()) return;
    setRatioUnit(ratioCodes_[side][size_t(index)]);
}

void TQDlg::ratioKindChosen(int index) {
    TvxValueFormat* f = format();
    if (!f || index < 0) return;
    TratioUnits r;
    r.sample = index == 1 ? qt::Length : qt::Mass;
    setRatioUnit(ratioCode(r));
}

void TQDlg::setRatioUnit(int32_t code) {
    TvxValueFormat* f = format();
    TunitTerm term = f->unitSlot(dimFactor);
    term.kind = ukRatio;
    term.code = code;
    f->setUnitSlot(term);
    filling_ = true;
    refreshValue();
    refreshBaseUnits();
    filling_ = false;
    apply();
}

void TQDlg::unitDisplayChosen(int index) {
    TvxValueFormat* f = format();
    if (!f) return;
    const bool money = f->exponent(dimMoney) != 0;
    if (index == unitVisibleFrontal && !money) {
        index = unitVisible;
        filling_ = true;
        uDisplayCBox->setCurrentIndex(unitVisible);
        filling_ = false;
    }
    f->setUnitHidden(index == unitInvisible);
    if (index != unitInvisible) f->setCurrencyFirst(index == unitVisibleFrontal);
    apply();
}

void TQDlg::buildUnits() {
    TvxValueFormat* f = format();
    if (!f) return;
    TuPwrsDlg dlg(this);
    dlg.initDlg();
    dlg.openOn(*f, [this] {
        refresh();
        apply();
    });
    dlg.showModal();
}

void TQDlg::decimalSeparator() {
    TprefQNumDlg dlg(this);
    dlg.initDlg();
    dlg.setChoice(decimalChoice());
    if (dlg.showModal() != 1) return;
    setDecimalChoice(dlg.choice());
    refreshValue();
    apply();
}

void TQDlg::moneyPrefs() {
    TprefMoneyDlg dlg(this);
    dlg.initDlg();
    dlg.openWith(trevix::moneyPrefs());
    if (dlg.showModal() != 1) return;
    setMoneyPrefs(dlg.prefs());
    refresh();
    apply();
}

void editQuantityFormat(TvxValueFormat& format, QWidget* parent) {
    TQDlg dlg(parent);
    dlg.initDlg();
    dlg.openFor(format);
    dlg.showModal();
}

namespace {
const bool qDlgInstalled = (objectUi().quantityDialog =
                                [](T2obj& obj) {
                                    TQDlg dlg;
                                    dlg.initDlg();
                                    dlg.openFor(obj);
                                    dlg.showModal();
                                },
                            true);
}  // namespace

}  // namespace trevix
