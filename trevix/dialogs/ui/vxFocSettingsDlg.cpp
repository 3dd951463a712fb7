#include "trevix/dialogs/ui/vxFocSettingsDlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QLocale>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "trevix/core/vxCartCs.h"
#include "trevix/core/vxAxis.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/quantities/vxValueFormat.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/model/vxVac.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "trevix/model/vxWConns.h"
#include "trevix/model/vx2obj.h"
#include "trevix/uikit/ui/vxSpinEdit.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/dialogs/ui/vxAuthorTagCtrl.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/foundation/vxUnicode.h"
#include "trevix/model/vxAccessCheck.h"
#include "trevix/model/vxDocWindows.h"
#include "trevix/model/vxFocus.h"
#include "trevix/model/vxLayers.h"
#include "trevix/views/controls/ui/vxUcEdits.h"

namespace trevix {

namespace {

constexpr uint16_t displayBit7 = 1u << 7;
constexpr uint16_t collapseSymbolsBit = 1u << 10;
const std::string readOnlyMarkText(1, 's');

// The side of each port field, in field order: left, right, top, bottom.
constexpr uint8_t portSides[4] = {1, 2, 3, 4};

bool nearEdge(double v, double edge) { return std::abs(v - edge) <= 0.0001; }

QString qs16(const std::u16string& s) { return QString::fromStdU16String(s); }

// Export names keep to letters, digits, "+", "-" and "_".
QString exportNameChars(const QString& text) {
    QString out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'+' ||
            u == u'-' || u == u'_')
            out += c;
    }
    return out;
}

QDoubleSpinBox* metresField(QWidget* parent, bool readOnly) {
    auto* f = new QDoubleSpinBox(parent);
    f->setDecimals(3);
    f->setRange(0, 1e9);
    f->setReadOnly(readOnly);
    if (readOnly) f->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return f;
}

// What an object offers a port field: the positions of its ports that lie on the side (0 left,
// 1 top, 2 right, 3 bottom) of the used rectangle, as the port records place them: y from 0 (top)
// to -1 (bottom) on the left and right, x from 0 (left) to 1 (right) at the top and bottom.
void edgePortOffer(T2obj& obj, uint8_t side, const TcoRect& used, TcoList& list) {
    const double w = used.right - used.left, h = used.top - used.bottom;
    if (!obj.ports || w <= 0 || h <= 0) return;
    const double reach = TvxSysBase::unitsPerMm;
    for (int32_t i = 0; i < obj.ports->count(); ++i) {
        const TcoP p = obj.mapPoint(obj.ports->port(i)->localPoint());
        const double edge = side == 0 ? p.x - used.left : side == 2 ? p.x - used.right
                          : side == 1 ? p.y - used.top : p.y - used.bottom;
        if (std::fabs(edge) > reach) continue;
        list.add(side == 0 || side == 2 ? std::clamp(-(used.top - p.y) / h, -1.0, 0.0)
                                        : std::clamp((p.x - used.left) / w, 0.0, 1.0));
    }
}

// The control with its help button beside it: the button takes the title and one paragraph of the
// UI texts.
QWidget* withHelp(QWidget* control, TvxHelpBtn*& button, const char* title, int32_t textId) {
    auto* row = new QWidget(control->parentWidget());
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    control->setParent(row);
    h->addWidget(control, 1);
    button = new TvxHelpBtn(row);
    button->setHelp(QString::fromUtf8(title), textId);
    h->addWidget(button, 0, Qt::AlignTop);
    return row;
}

}  // namespace

std::function<void(Tfocus&)> TfocSettingsDlg::docChanged = [](Tfocus& doc) { doc.markChanged(); };

TfocSettingsDlg::TfocSettingsDlg(QWidget* parent) : TvxDlg(parent) {
    setWindowTitle("This Document");
    auto* outer = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    outer->addWidget(pages);
    auto* close = new QPushButton("Close", this);
    outer->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, [this] { this->close(); });

    // Layout
    auto* layout = new QWidget;
    auto* lf = new QFormLayout(layout);
    bgColorBtn = new TvxColorBtn(layout);
    lf->addRow("Background color:", withHelp(bgColorBtn, colorHelpBtn, "Layout", 13));
    if (auto* u = bgColorBtn->user1()) {
        u->noColorAllowed = true;
        u->onColorChange = [this](bool colorChanged) {
            TvxColorBtnUser1* b = bgColorBtn->user1();
            if (!doc_ || filling_ || !colorChanged || !b || !doc_->placeholder) return;
            Tvac& canvas = *doc_->placeholder;
            canvas.bgColor = b->color == clNone ? 0 : colorToArgb(b->color);
            // A background item stays; a colour background shows the new colour.
            if (canvas.bgKind != 1) canvas.bgKind = 0;
            changed(*doc_);
        };
    }
    treeSpacingBox = new QComboBox(layout);
    treeSpacingBox->addItems({"1", "2"});
    lf->addRow("Tree spacing - Auto mode:", withHelp(treeSpacingBox, treeSpacingHelpBtn, "Tree spacing - Auto mode:", 115));
    pages->addTab(layout, "Layout");
    connect(treeSpacingBox, &QComboBox::activated, this, [this](int i) {
        if (!doc_ || filling_) return;
        doc_->treeSpacingMode = static_cast<uint8_t>(i == 1 ? 1 : 0);
        changed(*doc_);
    });

    // Edit mode
    auto* edit = new QWidget;
    auto* ef = new QFormLayout(edit);
    editModeBox = new QComboBox(edit);
    editModeBox->addItems({"Standard edit", "Read-only", "Check-out-placeholder"});
    ef->addRow(withHelp(editModeBox, editModeHelpBtn, "Edit mode", 106));
    animationsBox = new QCheckBox("Allow animations", edit);
    ef->addRow(withHelp(animationsBox, animationsHelpBtn, "Allow animations", 14));
    collapseSymbolsBox = new QCheckBox("Show collapse-tree symbols", edit);
    ef->addRow(collapseSymbolsBox);
    pages->addTab(edit, "Edit mode");
    connect(editModeBox, &QComboBox::activated, this, [this](int i) { chooseEditMode(i); });
    connect(animationsBox, &QCheckBox::clicked, this, [this](bool on) {
        if (!doc_ || filling_ || doc_->allowAnimations == on) return;
        doc_->setAllowAnimations(on);
        changed(*doc_);
    });
    connect(collapseSymbolsBox, &QCheckBox::clicked, this, [this](bool) {
        if (!doc_ || filling_) return;
        doc_->viewCfg->switches ^= collapseSymbolsBit;
        changed(*doc_);
    });

    // as Slide
    auto* slide = new QWidget;
    auto* sv = new QVBoxLayout(slide);
    auto* portsGroup = new QGroupBox("Primary Port Positions (normalized)", slide);
    auto* pf = new QFormLayout(portsGroup);
    const char* portCaptions[4] = {"Left (y= 0..-1)", "Right (y= 0..-1)", "Top  (x= 0..1)", "Bottom  (x= 0..1)"};
    for (int i = 0; i < 4; ++i) {
        auto* field = new TvxSpinEditFloat(portsGroup);
        portFields[i] = field;
        const uint8_t side = portSides[i];
        field->rules.MinValue = side <= 2 ? -1 : 0;
        field->rules.MaxValue = side <= 2 ? 0 : 1;
        field->rules.Increment = 0.001L;
        field->setSpecialValue(std::numeric_limits<long double>::quiet_NaN());  // no port: blank
        field->setText(QString());
        if (TvxsEdFloatUser1* u = field->user1()) {
            u->attachPopup();
            u->valuesProvider = [this, side](TvxSpinEditFloat&, int32_t index, long double& value, std::string& caption) {
                return portSuggestion(side, index, value, caption);
            };
        }
        pf->addRow(portCaptions[i], field);
        connect(portFields[i], &QLineEdit::textEdited, this, [this, side](const QString& text) {
            if (text.trimmed().isEmpty()) return portEdited(side, true, 0);
            bool ok = false;
            const double v = text.trimmed().toDouble(&ok);
            if (ok) portEdited(side, false, v);
        });
    }
    sv->addWidget(withHelp(portsGroup, slideHelpBtn, "as Slide", 15));
    auto* spaceGroup = new QGroupBox("Empty space (mm)", slide);
    auto* spf = new QFormLayout(spaceGroup);
    emptyRightField = new QSpinBox(spaceGroup);
    emptyBottomField = new QSpinBox(spaceGroup);
    for (QSpinBox* f : {emptyRightField, emptyBottomField}) {
        f->setRange(0, 10000);
        connect(f, &QSpinBox::valueChanged, this, [this](int) {
            if (!doc_ || filling_) return;
            doc_->emptySpaceRight = emptyRightField->value() * TvxSysBase::unitsPerMm;
            doc_->emptySpaceBottom = emptyBottomField->value() * TvxSysBase::unitsPerMm;
            changed(*doc_);
        });
    }
    spf->addRow("Right", emptyRightField);
    spf->addRow("Bottom", emptyBottomField);
    sv->addWidget(spaceGroup);
    pages->addTab(slide, "as Slide");

    // Doc names
    auto* names = new QWidget;
    auto* nf = new QFormLayout(names);
    docIdField = new QLineEdit(names);
    docIdField->setReadOnly(true);
    nf->addRow("Constant Filename (Doc-ID):", docIdField);
    exportNameField = new QLineEdit(names);
    nf->addRow("Export-Filename:", withHelp(exportNameField, fileNamesHelpBtn, "Doc names", 16));
    exportTypeBox = new QComboBox(names);
    exportTypeBox->addItems({".html,...", ".php,..."});
    nf->addRow(exportTypeBox);
    auto* labelGroup = new QGroupBox("Manual Doc-Label:", names);
    auto* lgf = new QFormLayout(labelGroup);
    prefixField = new TucLineEdit(labelGroup);
    prefixField->enablePopup(0);
    titleReplacementField = new TucLineEdit(labelGroup);
    titleReplacementField->enablePopup(0);
    lgf->addRow("Prefix:", prefixField);
    lgf->addRow("Title Replacement:", titleReplacementField);
    nf->addRow(withHelp(labelGroup, labelHelpBtn, "Manual Doc-Label:", 17));
    pages->addTab(names, "Doc names");
    connect(exportNameField, &QLineEdit::textEdited, this, [this](const QString& t) { exportNameEdited(t); });
    connect(exportTypeBox, &QComboBox::activated, this, [this](int i) {
        if (!settingsDoc_ || filling_) return;
        settingsDoc_->exportAsPhp = i > 0;
        changed(*settingsDoc_);
    });

    // Keywords
    auto* keywords = new QWidget;
    auto* kv = new QVBoxLayout(keywords);
    keywordsEdit = new TucLinesEdit(keywords);
    kv->addWidget(withHelp(keywordsEdit, keywordsHelpBtn, "Keywords", 76));
    pages->addTab(keywords, "Keywords");

    // Author
    authorBox = new QScrollArea;
    pages->addTab(authorBox, "Author");
    connect(pages, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == pageAuthor && authorCtrl_) authorCtrl_->build();
    });

    // Size
    auto* size = new QGroupBox("Canvas printsize in meter units");
    // Widths on the left, heights on the right, so that the two "Min." fields say which is which
    // by their place beside "Canvas W" and "Canvas H".
    auto* zf = new QGridLayout(size);
    contentWidthField = metresField(size, true);
    contentHeightField = metresField(size, true);
    minWidthField = metresField(size, false);
    minHeightField = metresField(size, false);
    canvasWidthField = metresField(size, true);
    canvasHeightField = metresField(size, true);
    for (QDoubleSpinBox* f : {minWidthField, minHeightField}) {
        f->setRange(0.2, 1000);
        f->setSingleStep(0.1);
        connect(f, &QDoubleSpinBox::valueChanged, this, [this](double) { minSizeEdited(); });
    }
    const auto addPair = [size, zf](int row, const char* left, QWidget* width, const char* right, QWidget* height) {
        zf->addWidget(new QLabel(left, size), row, 0);
        zf->addWidget(width, row, 1);
        if (*right) zf->addWidget(new QLabel(right, size), row, 2);
        zf->addWidget(height, row, 3);
    };
    addPair(0, "Content", contentWidthField, "", contentHeightField);
    addPair(1, "Min.", minWidthField, "Min.", minHeightField);
    addPair(2, "Canvas W", canvasWidthField, "Canvas H", canvasHeightField);
    zf->setRowStretch(3, 1);
    sizeHelpBtn = new TvxHelpBtn(size);
    sizeHelpBtn->setHelp(QStringLiteral("Canvas printsize in meter units"), 132);
    zf->addWidget(sizeHelpBtn, 0, 4, Qt::AlignTop);
    pages->addTab(size, "Size");

    // Coordinates
    auto* coords = new QWidget;
    auto* cv = new QVBoxLayout(coords);
    auto* printGroup = new QGroupBox("Print coordinates");
    auto* pg = new QFormLayout(printGroup);
    const char* printCaptions[] = {"Left", "Top", "Right", "Bottom"};
    for (int i = 0; i < 4; ++i) {
        printCoordFields[i] = new QLineEdit(printGroup);
        printCoordFields[i]->setReadOnly(true);
        pg->addRow(printCaptions[i], printCoordFields[i]);
    }
    cv->addWidget(withHelp(printGroup, coordsHelpBtn, "Coordinates", 111));
    userCoordsBox = new QCheckBox("Canvas has user coordinates");
    cv->addWidget(userCoordsBox);
    userCoordsPanel = new QWidget;
    auto* uf = new QFormLayout(userCoordsPanel);
    userTopField = new QLineEdit(userCoordsPanel);
    userLeftField = new QLineEdit(userCoordsPanel);
    userBottomField = new QLineEdit(userCoordsPanel);
    userRightField = new QLineEdit(userCoordsPanel);
    userBottomField->setReadOnly(true);
    userRightField->setReadOnly(true);
    perCmField = new QLineEdit(userCoordsPanel);
    unitBox = new QComboBox(userCoordsPanel);
    unitBox->addItems({"mm", "cm", "m", "km", "pt", "inch", "foot", "yard", "mile"});
    digitsBox = new QComboBox(userCoordsPanel);
    uf->addRow("Top", userTopField);
    uf->addRow("Left", userLeftField);
    uf->addRow("Bottom", userBottomField);
    uf->addRow("Right", userRightField);
    uf->addRow("per print cm", perCmField);
    uf->addRow("Unit", unitBox);
    uf->addRow("Digits", digitsBox);
    cv->addWidget(userCoordsPanel);
    cv->addStretch();
    userCoordsPanel->hide();
    pages->addTab(coords, "Coordinates");
    connect(userCoordsBox, &QCheckBox::toggled, this, [this](bool on) { userCoordsToggled(on); });
    for (QLineEdit* f : {userLeftField, userTopField, perCmField})
        connect(f, &QLineEdit::textEdited, this, [this, f] { userCoordsEdited(f); });
    connect(unitBox, &QComboBox::activated, this, [this](int) { userCoordsFormatChosen(); });
    connect(digitsBox, &QComboBox::activated, this, [this](int) { userCoordsFormatChosen(); });
    resize(520, 460);
}

TfocSettingsDlg::~TfocSettingsDlg() = default;

// ---- filling ------------------------------------------------------------------------------------

void TfocSettingsDlg::setDoc(Tfocus& doc) {
    doc_ = &doc;
    Tfocus* owner = doc.isNoteDoc() ? doc.ownerHostDoc() : nullptr;
    settingsDoc_ = owner ? owner : &doc;
    Tfocus& sd = *settingsDoc_;
    filling_ = true;
    if (auto* u = bgColorBtn->user1()) {
        const Tcolor32 bg = doc.placeholder ? doc.placeholder->bgColor : 0;
        u->color = bg == 0 ? clNone : argbToColor(bg);
        bgColorBtn->update();
    }
    treeSpacingBox->setCurrentIndex(doc.treeSpacingMode == 1 ? 1 : 0);
    editModeBox->setCurrentIndex(sd.checkedOut              ? checkOutPlaceholder
                                     : sd.hasReadOnlyMark() ? readOnlyEdit
                                                            : standardEdit);
    animationsBox->setVisible(doc.slideInEdit == nullptr);
    animationsHelpBtn->setVisible(doc.slideInEdit == nullptr);
    animationsBox->setChecked(doc.allowAnimations);
    collapseSymbolsBox->setChecked((doc.viewCfg->switches & collapseSymbolsBit) != 0);
    fillPorts();
    emptyRightField->setValue(static_cast<int>(std::lround(doc.emptySpaceRight / TvxSysBase::unitsPerMm)));
    emptyBottomField->setValue(static_cast<int>(std::lround(doc.emptySpaceBottom / TvxSysBase::unitsPerMm)));
    docIdField->setText(QString::fromStdString(sd.id));
    exportNameField->setText(QString::fromStdString(sd.exportName));
    exportTypeBox->setCurrentIndex(sd.exportAsPhp ? 1 : 0);
    prefixField->setText(qs16(sd.labelPrefix));
    titleReplacementField->setText(qs16(sd.titleReplacement));
    std::vector<std::u16string> lines;
    for (int32_t i = 0; i < sd.keywords.count(); ++i) lines.push_back(unicodeCharsToWide(sd.keywords.getText(i)));
    setLines(*keywordsEdit, lines);
    keywordsEdit->document()->setModified(false);

    // The author references, or for a placeholder doc the reference of its content.
    const bool placeholder = doc.editMode == 2;
    std::unique_ptr<TobjPart>& slot = placeholder ? doc.placeholderTags : doc.docTags;
    if (!dynamic_cast<TvxTags*>(slot.get()))
        slot = std::make_unique<TvxTags>(placeholder ? tagKindUndefined : tagKindDocument);
    pages->setTabText(pageAuthor, placeholder ? "Content Reference" : "Author");
    authorCtrl_ = std::make_unique<TauthorTagCtrl>(authorBox, static_cast<TvxTags*>(slot.get()));
    authorCtrl_->externalKinds = placeholder;
    fillSize();
    fillCoordinates();
    filling_ = false;
}

void TfocSettingsDlg::fillPorts() {
    for (QLineEdit* f : portFields) f->clear();
    for (const tpinVector& p : doc_->ports) {
        if (p.kind < 1 || p.kind > 4) continue;
        portFields[p.kind - 1]->setText(QString::number(p.kind <= 2 ? p.y : p.x));
    }
}

void TfocSettingsDlg::fillSize() {
    const bool was = filling_;
    filling_ = true;
    const double m = TvxSysBase::unitsPerM;
    contentWidthField->setValue(doc_->extentWidth / m);
    contentHeightField->setValue(doc_->extentHeight / m);
    // A content larger than the usual limit may still be the minimum.
    minWidthField->setMaximum(std::max(1000.0, doc_->extentWidth / m));
    minHeightField->setMaximum(std::max(1000.0, doc_->extentHeight / m));
    minWidthField->setValue(doc_->minPageWidth / m);
    minHeightField->setValue(doc_->minPageHeight / m);
    canvasWidthField->setValue(doc_->pageWidth / m);
    canvasHeightField->setValue(doc_->pageHeight / m);
    filling_ = was;
}

void TfocSettingsDlg::showEvent(QShowEvent* event) {
    TvxDlg::showEvent(event);
    if (authorCtrl_ && pages->currentIndex() == pageAuthor) authorCtrl_->build();
}

// ---- changes --------------------------------------------------------------------------------------

void TfocSettingsDlg::changed(Tfocus& doc) {
    if (docChanged) docChanged(doc);
}

void TfocSettingsDlg::chooseEditMode(int choice) {
    if (!settingsDoc_ || filling_ || choice < 0) return;
    Tfocus& sd = *settingsDoc_;
    if (choice != readOnlyEdit) sd.accessRecord->readOnlyMark.clear();
    if (choice != checkOutPlaceholder) sd.checkedOut = false;
    sd.viewCfg->switches &= static_cast<uint16_t>(~displayBit7);
    if (choice == readOnlyEdit) sd.accessRecord->readOnlyMark = readOnlyMarkText;
    if (choice == checkOutPlaceholder) sd.checkedOut = true;
    sd.accessRecord->updateFlags();
    changed(sd);
}

bool TfocSettingsDlg::portSuggestion(uint8_t side, int32_t index, long double& value, std::string& caption) {
    if (!doc_ || index < 0) return false;
    if (index == 0) {
        static constexpr uint8_t edgeOfSide[5] = {0, 0, 2, 1, 3};  // port sides 1 to 4 as doc edges
        if (!doc_->portCandidates(edgeOfSide[side], suggestions_, edgePortOffer)) {
            suggestions_.clear();
            suggestions_.add(side <= 2 ? -0.5 : 0.5);
        }
    }
    if (index >= suggestions_.count()) return false;
    value = suggestions_.getItem(index);
    caption = QString::number(double(value)).toStdString();
    return true;
}

void TfocSettingsDlg::portEdited(uint8_t side, bool empty, double value) {
    if (!doc_ || filling_ || side < 1 || side > 4) return;
    const bool vertical = side <= 2;  // left and right ports are placed by y
    const double edge = side == 1 ? 0.0 : side == 2 ? 1.0 : side == 3 ? 0.0 : -1.0;
    const double v = vertical ? std::clamp(value, -1.0, 0.0) : std::clamp(value, 0.0, 1.0);
    auto& ports = doc_->ports;
    bool matched = false;
    for (size_t i = ports.size(); i-- > 0;) {
        tpinVector& p = ports[i];
        if (p.kind != side || !nearEdge(vertical ? p.x : p.y, edge)) continue;
        matched = true;
        if (empty)
            ports.erase(ports.begin() + static_cast<std::ptrdiff_t>(i));
        else if (vertical)
            p.y = v;
        else
            p.x = v;
    }
    if (!matched && !empty) {
        tpinVector p;
        p.kind = side;
        p.x = vertical ? edge : v;
        p.y = vertical ? v : edge;
        ports.insert(ports.begin(), p);
    }
    changed(*doc_);
}

void TfocSettingsDlg::exportNameEdited(const QString& text) {
    if (!settingsDoc_ || filling_) return;
    const QString kept = exportNameChars(text);
    if (kept != text) {
        const int pos = exportNameField->cursorPosition() - static_cast<int>(text.size() - kept.size());
        exportNameField->setText(kept);
        exportNameField->setCursorPosition(std::max(0, pos));
    }
    const std::string name = kept.toStdString();
    // The id itself is what an empty name stands for: the doc keeps following its id.
    settingsDoc_->exportName = name == settingsDoc_->id ? std::string() : name;
    changed(*settingsDoc_);
}

void TfocSettingsDlg::minSizeEdited() {
    if (!doc_ || filling_) return;
    doc_->setMinSizeMetres(minWidthField->value(), minHeightField->value());
    changed(*doc_);
    fillSize();
    fillCoordinates();
}

// ---- coordinates --------------------------------------------------------------------------------

namespace {

// The doc's length pair, selected; nullptr when it has none.
TcartCs* focSettingsLengthPair(Tfocus& doc) {
    auto* cs = dynamic_cast<TcartCs*>(doc.coordSystem.get());
    if (!cs || !cs->hasPair(TcartCs::typeLength)) return nullptr;
    if (cs->commonType() != TcartCs::typeLength || !cs->isSelected())
        cs->select(TcartCs::typeLength, TcartCs::typeLength);
    return cs;
}

QString focSettingsCoordText(long double v, int digits) { return QString::number(double(v), 'f', std::clamp(digits, 0, 9)); }

// A typed number; false for text that is none.
bool focSettingsCoordValue(const QLineEdit* field, long double& v) {
    bool ok = false;
    const double d = field->text().trimmed().replace(',', '.').toDouble(&ok);
    if (!ok || !std::isfinite(d)) return false;
    v = d;
    return true;
}

}  // namespace

void TfocSettingsDlg::fillCoordinates() {
    if (!doc_) return;
    const TcoRect page = doc_->pageRect();
    const double perMetre = TvxSysBase::unitsPerMm * 1000;
    const double edges[] = {page.left, page.top, page.right, page.bottom};
    for (int i = 0; i < 4; ++i) printCoordFields[i]->setText(QString::number(edges[i] / perMetre, 'f', 3));
    const bool has = focSettingsLengthPair(*doc_) != nullptr;
    {
        QSignalBlocker block(userCoordsBox);
        userCoordsBox->setChecked(has);
    }
    userCoordsPanel->setVisible(has);
    if (has) fillUserCoords(false);
}

void TfocSettingsDlg::fillUserCoords(bool keepPerCm) {
    TcartCs* cs = doc_ ? focSettingsLengthPair(*doc_) : nullptr;
    if (!cs) return;
    fillingCoords_ = true;
    if (digitsBox->count() == 0) {
        const QString separator = QLocale().decimalPoint();
        digitsBox->addItem("x");
        for (int n = 1; n <= 9; ++n) digitsBox->addItem("x" + separator + QString(n, 'x'));
    }
    const int digits = cs->xAxis()->format->fractionLengthOr(2);
    digitsBox->setCurrentIndex(std::clamp(digits, 0, 9));
    std::u16string unit;
    cs->xAxis()->format->visibleUnitText(unit);
    const int unitIndex = unitBox->findText(QString::fromStdU16String(unit));
    if (unitIndex >= 0) unitBox->setCurrentIndex(unitIndex);
    const TcoRect page = doc_->pageRect();
    long double left = 0, top = 0, right = 0, bottom = 0;
    cs->valueAt({page.left, page.top}, true, left, top);
    cs->valueAt({page.right, page.bottom}, true, right, bottom);
    userLeftField->setText(focSettingsCoordText(left, digits));
    userTopField->setText(focSettingsCoordText(top, digits));
    userRightField->setText(focSettingsCoordText(right, digits));
    userBottomField->setText(focSettingsCoordText(bottom, digits));
    if (!keepPerCm) perCmField->setText(focSettingsCoordText(cs->lengthInValues(TvxSysBase::unitsPerMm * 10, true), 6));
    fillingCoords_ = false;
}

void TfocSettingsDlg::userCoordsToggled(bool on) {
    if (!doc_ || filling_) return;
    if (on) {
        if (!doc_->coordSystem)
            doc_->coordSystem = std::make_unique<TcartCs>([d = doc_] { return d->pageRect(); });
        if (auto* cs = dynamic_cast<TcartCs*>(doc_->coordSystem.get())) cs->ensurePair(TcartCs::typeLength);
    } else if (auto* cs = dynamic_cast<TcartCs*>(doc_->coordSystem.get())) {
        cs->removePair(TcartCs::typeLength);
        if (cs->axisCount() == 0) doc_->coordSystem.reset();
    }
    const bool shown = on && focSettingsLengthPair(*doc_);
    userCoordsPanel->setVisible(shown);
    if (shown) fillUserCoords(false);
    changed(*doc_);
}

void TfocSettingsDlg::userCoordsEdited(QLineEdit* field) {
    TcartCs* cs = (doc_ && !fillingCoords_) ? focSettingsLengthPair(*doc_) : nullptr;
    if (!cs) return;
    long double left = 0, top = 0, perCm = 0;
    if (!focSettingsCoordValue(userLeftField, left) || !focSettingsCoordValue(userTopField, top) || !focSettingsCoordValue(perCmField, perCm) ||
        perCm == 0)
        return;
    const TvxValueFormat& unit = *cs->xAxis()->format;
    const long double scale = std::fabs(unit.fromVisible(perCm) - unit.fromVisible(0)) / (TvxSysBase::unitsPerMm * 10);
    cs->setScale(unit.fromVisible(left), unit.fromVisible(top), scale, scale);
    fillUserCoords(field == perCmField);
    changed(*doc_);
}

void TfocSettingsDlg::userCoordsFormatChosen() {
    TcartCs* cs = (doc_ && !fillingCoords_) ? focSettingsLengthPair(*doc_) : nullptr;
    if (!cs || unitBox->currentIndex() < 0 || digitsBox->currentIndex() < 0) return;
    cs->setLengthUnit(TcartCs::typeLength, unitBox->currentText().toStdString(),
                      static_cast<int16_t>(digitsBox->currentIndex()));
    fillUserCoords(false);
    changed(*doc_);
}

// ---- closing ----------------------------------------------------------------------------------------

void TfocSettingsDlg::storeOnClose() {
    if (!doc_ || stored_) return;
    stored_ = true;
    Tfocus& sd = *settingsDoc_;
    const std::u16string prefix = prefixField->text().toStdU16String();
    const std::u16string replacement = titleReplacementField->text().toStdU16String();
    if (prefix != sd.labelPrefix || replacement != sd.titleReplacement) {
        sd.labelPrefix = prefix;
        sd.titleReplacement = replacement;
        if (sd.isStandalone()) sd.registerRow();
        changed(sd);
    }
    if (keywordsEdit->document()->isModified()) {
        std::vector<std::u16string> lines;
        linesOf(*keywordsEdit, lines);
        sd.keywords.clear();
        for (const std::u16string& line : lines) sd.keywords.add(wideToUnicodeChars(line));
        changed(sd);
    }
    if (authorCtrl_) {
        const bool edited = authorCtrl_->modified;
        authorCtrl_->store();
        authorCtrl_.reset();
        std::unique_ptr<TobjPart>& slot = doc_->editMode == 2 ? doc_->placeholderTags : doc_->docTags;
        if (!hasTagEntries(dynamic_cast<TvxTags*>(slot.get()))) slot.reset();
        if (edited) changed(*doc_);
    }
    // A coordinate set left without axes goes with the dialog.
    if (auto* cs = dynamic_cast<TcartCs*>(doc_->coordSystem.get()); cs && cs->axisCount() == 0)
        doc_->coordSystem.reset();
    // What the pages changed shows at once: the label in the caption of the window that shows
    // the doc, the rest in its view.
    if (TfocView* view = sd.findView(true))
        if (TfocWindow* window = view->focWindow(); window && window->masterDoc() == &sd) sd.updateCaption(*window);
    if (doc_->layers) doc_->layers->changed = 1;
    if (TfocView* view = doc_->findView(false)) view->invalidate();
}

void TfocSettingsDlg::closeEvent(QCloseEvent* event) {
    storeOnClose();
    TvxDlg::closeEvent(event);
}

void showDocSettings(Tfocus& doc, int firstPage, QWidget* parent) {
    TfocSettingsDlg dlg(parent);
    dlg.setDoc(doc);
    dlg.pages->setCurrentIndex(firstPage);
    dlg.showModal();
    dlg.storeOnClose();
}

void showDocSettingsPages(Tfocus& doc, std::initializer_list<int> pages, int current, QWidget* parent) {
    TfocSettingsDlg dlg(parent);
    dlg.setDoc(doc);
    for (int i = 0; i < dlg.pages->count(); ++i)
        dlg.pages->setTabVisible(i, std::find(pages.begin(), pages.end(), i) != pages.end());
    dlg.pages->setCurrentIndex(current);
    dlg.showModal();
    dlg.storeOnClose();
}

}  // namespace trevix
