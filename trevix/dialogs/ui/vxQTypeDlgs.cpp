#include "trevix/dialogs/ui/vxQTypeDlgs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "trevix/foundation/vxSimple.h"
#include "trevix/quantities/vxQTypes.h"
#include "trevix/quantities/vxQUnit.h"
#include "trevix/quantities/vxQUnitLists.h"
#include "trevix/quantities/vxValueFormat.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "trevix/uikit/ui/vxPageControl.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxSpinEdit.h"

namespace trevix {

namespace {

uint16_t qTypeByName(const char* name) {
    for (uint16_t code = qt::FirstNamed; code <= qt::LastNamed; ++code)
        if (qTypeName(code) == name) return code;
    return 0;
}

std::vector<uint16_t> qTypesByName(std::initializer_list<const char*> names) {
    std::vector<uint16_t> codes;
    for (const char* n : names)
        if (uint16_t code = qTypeByName(n)) codes.push_back(code);
    return codes;
}

std::vector<uint16_t> qTypeRange(uint16_t first, uint16_t last) {
    std::vector<uint16_t> codes;
    for (uint16_t code = first; code <= last; ++code) codes.push_back(code);
    return codes;
}

QString fromU16(const std::u16string& s) { return QString::fromStdU16String(s); }

void fillDropDown(TvxDropDown& box, const TchoiceList& list) {
    box.clear();
    for (const std::u16string& s : list.items) box.addItem(fromU16(s));
    box.setCurrentIndex(list.selected);
}

}  // namespace

// ---- TQvtDlg ------------------------------------------------------------------------------------

const std::vector<TQvtDlg::Ttab>& TQvtDlg::tabs() {
    static const std::vector<Ttab> all = {
        {"Main",
         qTypesByName({"Time",
                       "Length",
                       "Mass",
                       "Temperature",
                       "Money",
                       "Frequency",
                       "Area",
                       "Volume",
                       "Velocity",
                       "Acceleration",
                       "Angle",
                       "Angular Velocity",
                       "Angular Acceleration",
                       "Solid Angle",
                       "Moment of Inertia",
                       "Force",
                       "Momentum",
                       "Angular Momentum",
                       "Spin",
                       "Pressure",
                       "Stress",
                       "Dynamic Viscosity",
                       "Kinematic Viscosity",
                       "Torque",
                       "Work",
                       "Energy",
                       "Money/Energy",
                       "Specific Energy",
                       "Mass/Energy",
                       "Energy Density",
                       "Entropy",
                       "Specific Entropy",
                       "Heat Capacity",
                       "Specific Heat Capacity",
                       "Energy/Area",
                       "Surface Tension",
                       "Power",
                       "Money/Power",
                       "Heat Flux Density",
                       "Thermal Conductivity",
                       "Thermal Resistivity",
                       "Thermal Conductance",
                       "Thermal Resistance",
                       "Thermal Conductance of (m2*D) tile",
                       "Thermal Resistance of (m2*D) layer",
                       "Linear Density",
                       "Area Density",
                       "Mass Density",
                       "Specific Volume"})},
        {"Electrical",
         qTypesByName({"Electric Current", "Magnetic Field Strength", "Electric Current Density", "Electric Charge",
                       "Electric Displacement", "Electric Charge Density", "Electric Capacitance",
                       "Electric Permittivity", "Electric Resistance", "Electric Voltage", "Electric Field Strength",
                       "Electric Conductance", "Magnetic Flux", "Magnetic Flux Density", "Electric Inductance",
                       "Permeability"})},
        {"Radiometric", qTypeRange(qt::WaveLength, 104)},
        {"Photometric", qTypesByName({"Luminous Intensity", "Luminous Energy", "Luminous Flux", "Illuminance",
                                      "Luminous Exitance", "Luminance", "Luminous Efficacy"})},
        {"Chemical",
         qTypesByName({"Amount of Substance", "Amount Concentration", "Molar Volume", "Molality", "Molar Mass",
                       "Molar Energy", "Chemical Potential", "Molar Entropy", "Molar Heat Capacity",
                       "Catalytic Activity", "Catalytic Activity Concentration", "Reaction Rate"})},
        {"Atomic Decay", qTypesByName({"Activity of a Radionuclide", "Absorbed Dose", "Absorbed Dose Rate",
                                       "Dose Equivalent"})},
    };
    return all;
}

QString TQvtDlg::rowText(uint16_t qtype) {
    QString name = QString::fromStdString(qTypeName(qtype)).left(nameWidth);
    name = name.leftJustified(nameWidth, u' ');
    Tfnu scratch;
    scratch.setQType(qtype);
    std::u16string units;
    scratch.displayUnitsList(units);
    return name + fromU16(units);
}

TQvtDlg::TQvtDlg(QWidget* parent) : TvxDlg(parent) {
    auto* rows = startColumnDialog(this, "QvtDlg", QStringLiteral("Quantity Types"));
    book = new TvxPageControl(this);
    // The program's monospaced font keeps the units of every row in one column; a missing font
    // falls back to another fixed-pitch one.
    QFont fixed(QString::fromStdString(monoFontName.empty() ? std::string("Monospace") : monoFontName));
    fixed.setStyleHint(QFont::TypeWriter);
    QListWidget** lvs[] = {&mainLv, &eLv, &emrLv, &photoLv, &chemLv, &atomLv};
    const auto& all = tabs();
    for (size_t t = 0; t < all.size(); ++t) {
        auto* lv = new QListWidget(book);
        lv->setFont(fixed);
        for (uint16_t code : all[t].types) {
            auto* item = new QListWidgetItem(rowText(code), lv);
            item->setData(Qt::UserRole, int(code));
        }
        *lvs[t] = lv;
        book->addTab(lv, QString::fromUtf8(all[t].caption));
    }
    rows->addWidget(book, 1);
    closeDlgBtn = new TvxOkDlgBtn(this);
    cancelBtn = new TvxCancelDlgBtn(this);
    addButtonRow(*rows, {closeDlgBtn, cancelBtn});
    resize(640, 420);
    loaded();
}

void TQvtDlg::setEvents() {
    TvxDlg::setEvents();
    for (QListWidget* lv : lists())
        connect(lv, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
            if (item) type_ = uint16_t(item->data(Qt::UserRole).toInt());
        });
}

void TQvtDlg::setType(uint16_t qtype) {
    type_ = qtype;
    const auto all = lists();
    for (size_t t = 0; t < all.size(); ++t)
        for (int i = 0; i < all[t]->count(); ++i)
            if (all[t]->item(i)->data(Qt::UserRole).toInt() == qtype) {
                book->setCurrentIndex(int(t));
                all[t]->setCurrentRow(i);
                return;
            }
}

// ---- TuPwrsDlg ----------------------------------------------------------------------------------

TuPwrsDlg::TuPwrsDlg(QWidget* parent) : TvxDlg(parent) {
    auto* rows = startColumnDialog(this, "uPwrsDlg", QStringLiteral("Base-Unit Exponents (Dimension)"));
    auto* grid = new QGridLayout;
    static const char* const labels[] = {"Meter", "Kg", "Second", "Ampere", "Kelvin", "Mol", "Candela", "Money"};
    for (int d = 0; d < 8; ++d) {
        auto* label = captionLabel(this, QString::fromUtf8(labels[d]));
        auto* ed = new TvxSpinEditFloat(this);
        ed->rules.Increment = 1;
        ed->setProperty("tag", d + 1);
        exponentEds[size_t(d)] = ed;
        grid->addWidget(label, d % 4, (d / 4) * 2);
        grid->addWidget(ed, d % 4, (d / 4) * 2 + 1);
    }
    rows->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    undoBtn = captionedButton(this, QStringLiteral("Undo"));
    previewBtn = captionedButton(this, QStringLiteral("Preview"));
    helpBtn = new TvxHelpBtn(this);
    closeBtn = new TvxCloseDlgBtn(this);
    buttons->addWidget(undoBtn);
    buttons->addWidget(previewBtn);
    buttons->addStretch(1);
    buttons->addWidget(helpBtn);
    buttons->addWidget(closeBtn);
    rows->addLayout(buttons);
    helpBtn->setHelp(windowTitle(), 161);
    loaded();
}

TuPwrsDlg::~TuPwrsDlg() = default;

void TuPwrsDlg::setEvents() {
    TvxDlg::setEvents();
    for (int d = 0; d < 8; ++d) {
        TvxSpinEditFloat* ed = exponentEds[size_t(d)];
        connect(ed, &QLineEdit::textChanged, this, [this, ed, d] {
            if (!filling_) exponentEdited(d + 1, double(ed->rules.rawValue(ed->textUtf8())));
        });
    }
    connect(undoBtn, &QPushButton::clicked, this, [this] { undo(); });
    connect(previewBtn, &QPushButton::clicked, this, [this] { runPreview(); });
}

void TuPwrsDlg::openOn(TvxValueFormat& format, std::function<void()> preview) {
    format_ = &format;
    saved_ = format.clone();
    preview_ = std::move(preview);
    pending_ = false;
    showExponents();
}

void TuPwrsDlg::showExponents() {
    filling_ = true;
    for (int d = 0; d < 8; ++d) exponentEds[size_t(d)]->setValue(format_ ? format_->exponent(d + 1) : 0);
    filling_ = false;
    updateButtons();
}

void TuPwrsDlg::exponentEdited(int dim, double value) {
    if (!format_ || !std::isfinite(value)) return;
    format_->setExponent(dim, value);
    pending_ = true;
    updateButtons();
}

void TuPwrsDlg::updateButtons() {
    undoBtn->setEnabled(format_ && saved_ && !format_->compatible(saved_->fnu()));
    previewBtn->setEnabled(pending_);
}

void TuPwrsDlg::undo() {
    if (!format_ || !saved_) return;
    saved_->assignTo(*format_);
    pending_ = true;
    runPreview();
    showExponents();
}

void TuPwrsDlg::runPreview() {
    pending_ = false;
    if (preview_) preview_();
    updateButtons();
}

void TuPwrsDlg::done(int result) {
    if (pending_) runPreview();
    saved_.reset();
    TvxDlg::done(result);
}

// ---- TprefQNumDlg -------------------------------------------------------------------------------

TprefQNumDlg::TprefQNumDlg(QWidget* parent) : TvxDlg(parent) {
    auto* rows = startColumnDialog(this, "prefQNumDlg", QStringLiteral("Trevix-Setting: Preferred Decimal Separator"));
    fracSepCBox = new TvxDropDown(this);
    fracSepCBox->addItem(QStringLiteral("Point"));
    fracSepCBox->addItem(QStringLiteral("Comma"));
    rows->addWidget(fracSepCBox);
    closeBtn = new TvxCloseDlgBtn(this);
    addButtonRow(*rows, {closeBtn});
    loaded();
}

void TprefQNumDlg::setEvents() {
    TvxDlg::setEvents();
    fracSepCBox->onIndexChosen = [this](TvxComboBox*, int i) { choice_ = i == 1 ? 1 : 0; };
}

void TprefQNumDlg::setChoice(uint8_t choice) {
    choice_ = choice;
    fracSepCBox->setCurrentIndex(choice <= 1 ? choice : -1);
}

// ---- TprefMoneyDlg ------------------------------------------------------------------------------

namespace {

// The "$" currencies offered: dollars of four countries.
constexpr int16_t dollarCurrencies[] = {10, 11, 12, 13};

}  // namespace

TprefMoneyDlg::TprefMoneyDlg(QWidget* parent) : TvxDlg(parent) {
    auto* rows = startColumnDialog(this, "prefMoneyDlg", QStringLiteral("Trevix Settings / Money"));
    auto* homeRow = new QHBoxLayout;
    auto* homeLabel = captionLabel(this, QStringLiteral("Home Currency"));
    homeCBox = new TvxDropDown(this);
    homeRow->addWidget(homeLabel);
    homeRow->addWidget(homeCBox, 1);
    rows->addLayout(homeRow);
    symbolGrp = new QGroupBox(QStringLiteral("Symbol Default-Translation to ISO code"), this);
    auto* grid = new QGridLayout(symbolGrp);
    TvxDropDown** boxes[] = {&dollarCBox, &poundCBox, &yenCBox};
    const char* const labels[] = {"Dollar Symbol", "Pound Symbol", "Yen Symbol"};
    for (int i = 0; i < 3; ++i) {
        auto* label = captionLabel(symbolGrp, QString::fromUtf8(labels[i]));
        *boxes[i] = new TvxDropDown(symbolGrp);
        grid->addWidget(label, i, 0);
        grid->addWidget(*boxes[i], i, 1);
    }
    rows->addWidget(symbolGrp);
    closeBtn = new TvxCloseDlgBtn(this);
    addButtonRow(*rows, {closeBtn});
    loaded();
}

void TprefMoneyDlg::setEvents() {
    TvxDlg::setEvents();
    homeCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        TunitTerm base, entry;
        moneyTerm(prefs_.homeCurrency, prefs_.symbolChoice ? 1 : 0, base);
        if (i < 0 || !unitChoiceAt(base, i, entry)) return;
        prefs_.homeCurrency = int16_t(entry.code);
        prefs_.symbolChoice = i < int(homeTexts_.size()) && isCurrencySignText(&homeTexts_[size_t(i)]) ? 1 : 0;
    };
    dollarCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        prefs_.dollarCurrency = i >= 1 && i <= 3 ? dollarCurrencies[i] : dollarCurrencies[0];
    };
    poundCBox->onIndexChosen = [this](TvxComboBox*, int) { prefs_.poundCurrency = currencyGBP; };
    yenCBox->onIndexChosen = [this](TvxComboBox*, int) { prefs_.yenCurrency = currencyJPY; };
}

void TprefMoneyDlg::openWith(const TmoneyPrefs& prefs) {
    prefs_ = prefs;
    TchoiceList home;
    fillCurrencyChooser(home, prefs.homeCurrency, prefs.symbolChoice ? 1 : 0);
    homeTexts_ = home.items;
    fillDropDown(*homeCBox, home);
    const auto code = [](int currency) {
        TsymRef text = currencyText(currency, 0);
        return text ? fromU16(*text) : QString();
    };
    dollarCBox->clear();
    int dollar = -1;
    for (int i = 0; i < 4; ++i) {
        dollarCBox->addItem(code(dollarCurrencies[i]));
        if (prefs.dollarCurrency == dollarCurrencies[i]) dollar = i;
    }
    dollarCBox->setCurrentIndex(dollar);
    poundCBox->clear();
    poundCBox->addItem(code(currencyGBP));
    poundCBox->setCurrentIndex(prefs.poundCurrency == currencyGBP ? 0 : -1);
    yenCBox->clear();
    yenCBox->addItem(code(currencyJPY));
    yenCBox->setCurrentIndex(prefs.yenCurrency == currencyJPY ? 0 : -1);
}

}  // namespace trevix
