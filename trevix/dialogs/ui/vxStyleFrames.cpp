#include "trevix/dialogs/ui/vxStyleFrames.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QEvent>
#include <QVBoxLayout>
#include <QVariant>
#include <algorithm>
#include <cstring>
#include <iterator>

#include "trevix/canvas/penCodes.h"
#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxGradient.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/dialogs/ui/vxGradientDlg.h"
#include "trevix/dialogs/ui/vxPenDlg.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxColorGrid.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxIntSpinEdit.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxSpinEdit.h"
#include "trevix/uikit/ui/vxTexBtn.h"

namespace trevix {

namespace {

// What "Solid" or a bar kind gives a pen that had no colour.
constexpr Tcolor32 styleFrameDimGrey = 0xFF696969;

struct TstyleFrameEntry {
    int32_t kind;
    const char* caption;
};
constexpr TstyleFrameEntry styleFramePenKinds[] = {
    {pkNone, "None"},           {pkSolid, "Solid"},
    {pkBarsShort, "Bars: short"}, {pkBarsLong, "Bars: long"},
    {pkBarsLongShort, "Bars: long short"}, {pkBarsLongShortShort, "Bars: long short short"},
};
constexpr TstyleFrameEntry styleFrameFillKinds[] = {
    {TfillStyleFrame::kindNone, "None"},           {TfillStyleFrame::kindColor, "Color"},
    {TfillStyleFrame::kindTexture, "Texture"},     {TfillStyleFrame::kindLinear, "Linear Gradient"},
    {TfillStyleFrame::kindRadial, "Radial Gradient"},
};

QHBoxLayout* styleFrameRow(QWidget* owner) {
    auto* l = new QHBoxLayout(owner);
    l->setContentsMargins(0, 0, 0, 0);
    return l;
}

int styleFrameIndexOfData(const TvxDropDown* box, int32_t value) {
    for (int i = 0; i < box->count(); ++i)
        if (box->itemData(i).toInt() == value) return i;
    return -1;
}

}  // namespace

// ---- helpers shared by the frames

TvxSpinEditFloat* frameFloatEdit(QWidget* parent, double min, double max, double step) {
    auto* ed = new TvxSpinEditFloat(parent);
    ed->rules.MinValue = min;
    ed->rules.MaxValue = max;
    ed->rules.Increment = step;
    return ed;
}

void frameTopRow(QWidget* page, std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout(page);
    for (QWidget* w : widgets) row->addWidget(w, 0, Qt::AlignTop);
    row->addStretch();
}

QWidget* frameRowOf(QWidget* parent, std::initializer_list<QWidget*> widgets) {
    auto* row = new QWidget(parent);
    auto* l = styleFrameRow(row);
    for (QWidget* w : widgets) {
        w->setParent(row);
        l->addWidget(w);
    }
    l->addStretch();
    return row;
}

QWidget* frameLabelBelow(QWidget* parent, QWidget* control, const QString& caption) {
    auto* box = new QWidget(parent);
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(1);
    control->setParent(box);
    l->addWidget(control);
    auto* lbl = new TvxLabel(box);
    lbl->setObjectName("frameLabel");
    lbl->setText(caption);
    l->addWidget(lbl);
    return box;
}

TvxLabel* frameLabelOf(QWidget* control) {
    QWidget* box = control ? control->parentWidget() : nullptr;
    return box ? box->findChild<TvxLabel*>("frameLabel", Qt::FindDirectChildrenOnly) : nullptr;
}

namespace {

// The opacity field's label reads its range while the field has the focus.
class TstyleFrameAlphaLabel : public QObject {
public:
    TstyleFrameAlphaLabel(QWidget* field, TvxLabel* label) : QObject(field), label_(label) {
        field->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) label_->setText("0..255");
        if (event->type() == QEvent::FocusOut) label_->setText("opacity");
        return false;
    }

private:
    TvxLabel* label_;
};

}  // namespace

QWidget* frameOpacityEdit(QWidget* parent, TvxCAlphaEd*& field, const QString& caption) {
    field = new TvxCAlphaEd(parent);
    field->rules.MinValue = 0;
    field->rules.MaxValue = 255;
    field->setMaximumWidth(field->fontMetrics().horizontalAdvance("0000") + 16);
    QWidget* box = frameLabelBelow(parent, field, caption);
    new TstyleFrameAlphaLabel(field, frameLabelOf(field));
    return box;
}

uint32_t frameColorOf(const TvxColorBtn* btn) {
    auto* u = btn->user1();
    return u ? colorToArgb(u->color) : 0;
}

void frameShowColor(TvxColorBtn* btn, uint32_t color, bool noColorAllowed) {
    if (auto* u = btn->user1()) {
        u->noColorAllowed = noColorAllowed;
        u->color = argbToColor(color);
    }
    btn->update();
}

QVBoxLayout* frameColumn(QWidget* frame, const char* name) {
    frame->setObjectName(name);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    return column;
}

void frameOnColor(TvxColorBtn* btn, std::function<void(uint32_t)> use) {
    if (auto* u = btn->user1())
        u->onColorChange = [btn, use = std::move(use)](bool changed) {
            if (changed) use(frameColorOf(btn));
        };
}

void frameFillColor(TfillStyle& fill, uint32_t color) {
    if (color == 0)
        fill.setNone();
    else
        fill.setColor(color);
}

void frameOnValue(TvxSpinEditFloat* ed, const std::function<void(double)>& use) {
    ed->onAccept = [use](TvxSpinEdit& e) { use(double(static_cast<TvxSpinEditFloat&>(e).Value())); };
    ed->onValue = [use](TvxSpinEditFloat&, long double v) { use(double(v)); };
}

void framePickColor(TvxColorBtn* btn, uint32_t color) {
    auto* u = btn->user1();
    if (!u) return;
    const bool changed = u->color != argbToColor(color);
    u->color = argbToColor(color);
    btn->update();
    if (u->onColorChange) u->onColorChange(changed);
}

TvxDlg* frameDialogOf(const QWidget* frame) { return frame ? qobject_cast<TvxDlg*>(frame->window()) : nullptr; }

// ---- pen

void TpenWPop::popUpAt(QWidget* control, int x, int y) {
    for (size_t i = 0; i < std::size(widths); ++i)
        addItem(nullptr, QString::number(widths[i]).toStdString(), int32_t(i), argbToColor(0xFFFFFFFF));
    popUp(control, x, y);
}

void TpenWPop::doCommand(TvxMenuItem* item) {
    if (item->tag >= 0 && size_t(item->tag) < std::size(widths)) frame_.setWidthMm(widths[item->tag]);
}

TpenStyleFrame::TpenStyleFrame(QWidget* parent) : QWidget(parent), options_(std::make_unique<TstyleOptions>()) {
    auto* column = frameColumn(this, "TpenStyleFrame");
    TypeCBox = new TvxDropDown(this);
    wEd = frameFloatEdit(this, 0.001, 300, 0.01);
    wEd->rules.Digits = 3;
    wEd->rules.FloatFormat = TfloatFormat::ffFixed;
    wMenuBtn = new TvxDownArrowBtn(this);
    wUnitBtn = captionedButton(this, "mm");
    wUnitBtn->setMinimumWidth(wUnitBtn->fontMetrics().horizontalAdvance("mm") + 12);
    colorBtn = new TvxColorBtn(this);
    pathScaleEd = frameFloatEdit(this, 1, 1000, 0.5);
    moreBtn = captionedButton(this, "...");
    auto* first = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(TypeCBox), static_cast<QWidget*>(wEd), static_cast<QWidget*>(wMenuBtn),
                       static_cast<QWidget*>(wUnitBtn), static_cast<QWidget*>(colorBtn)})
        first->addWidget(w);
    first->addStretch();
    column->addLayout(first);
    scaleBox_ = frameLabelBelow(this, pathScaleEd, "Pattern scale");
    secondRow_ = frameRowOf(this, {scaleBox_, moreBtn});
    column->addWidget(secondRow_);
    setEvents();
}

TpenStyleFrame::~TpenStyleFrame() = default;

void TpenStyleFrame::setEvents() {
    TypeCBox->onIndexChosen = [this](TvxComboBox*, int i) { kindSelected(i); };
    frameOnValue(wEd, [this](double) { widthEdited(); });
    frameOnValue(pathScaleEd, [this](double v) { patternScaleEdited(v); });
    if (auto* u = colorBtn->user1()) u->onColorChange = [this](bool changed) { colorChosen(changed); };
    connect(wMenuBtn, &QAbstractButton::clicked, this, [this] { widthMenuClicked(); });
    connect(wUnitBtn, &QAbstractButton::clicked, this, [this] { unitClicked(); });
    connect(moreBtn, &QAbstractButton::clicked, this, [this] { moreClicked(); });
}

void TpenStyleFrame::fillKindList() {
    filling_ = true;
    TypeCBox->clear();
    for (const TstyleFrameEntry& e : styleFramePenKinds)
        if (kinds_ & (1u << e.kind)) TypeCBox->addItem(e.caption, e.kind);
    filling_ = false;
}

void TpenStyleFrame::setPen(TpenStyle* pen, const TstyleOptions& options) {
    pen_ = pen;
    *options_ = options;
    kinds_ = uint8_t(options.penProperties);
    showMore_ = options.anyOption;
    fillKindList();
    wMenuBtn->setFixedHeight(wEd->sizeHint().height());
    wUnitBtn->setFixedHeight(wMenuBtn->height());
    updateControls();
}

void TpenStyleFrame::setPenWithKinds(TpenStyle* pen, uint8_t kinds) {
    TstyleOptions o;
    o.startPoint = {0, 0};
    o.endPoint = {1, 1};
    o.penProperties = kinds;
    setPen(pen, o);
}

void TpenStyleFrame::setOnAnyChange(const TchangeHandler& handler) {
    onKindChange = onWidthChange = onColorChange = onPatternScaleChange = onPenDialogClosed = handler;
}

void TpenStyleFrame::setEndCovered(uint8_t end, bool covered) {
    if (end < 2) options_->leadingFlags[end] = covered ? 1 : 0;
}

bool TpenStyleFrame::endCovered(uint8_t end) const { return end < 2 && options_->leadingFlags[end] != 0; }

void TpenStyleFrame::updateControls() {
    filling_ = true;
    TypeCBox->setCurrentIndex(pen_ ? styleFrameIndexOfData(TypeCBox, pen_->kind) : -1);
    const bool any = pen_ && pen_->kind != pkNone;
    for (QWidget* w : {static_cast<QWidget*>(wEd), static_cast<QWidget*>(wMenuBtn), static_cast<QWidget*>(wUnitBtn)})
        w->setVisible(any);
    colorBtn->setVisible(any && pen_->paint == 0);
    moreBtn->setVisible(any && showMore_ != 0);
    const bool patterned = any && pen_->kind > pkSolid;
    scaleBox_->setVisible(patterned);
    pathScaleEd->setVisible(patterned);
    // The second row takes no room while it shows nothing.
    secondRow_->setVisible(patterned || !moreBtn->isHidden());
    if (any) {
        wEd->setValue(pen_->coreWidth() / TvxSysBase::unitsPerMm);
        if (patterned) pathScaleEd->setValue(pen_->patternFactor);
        if (!colorBtn->isHidden()) frameShowColor(colorBtn, pen_->color, false);
    }
    filling_ = false;
}

void TpenStyleFrame::kindSelected(int index) {
    if (index < 0 || filling_ || !pen_) return;
    const auto kind = TpenKind(TypeCBox->itemData(index).toInt());
    if (kind != pkNone) {
        if (!(pen_->width > 0)) pen_->setCoreWidthRaw(TvxSysBase::stdPenWidth);
        if (pen_->color == 0) pen_->color = styleFrameDimGrey;
    }
    switch (kind) {
        case pkNone: pen_->setNone(); break;
        case pkSolid: pen_->setWidth(pen_->width); break;
        case pkBarsShort:
        case pkBarsLong:
        case pkBarsLongShort:
        case pkBarsLongShortShort: pen_->setBarsKind(kind, pen_->width); break;
        default: break;
    }
    updateControls();
    if (onKindChange) onKindChange(this);
    notifyHostView();
}

void TpenStyleFrame::widthEdited() {
    if (!filling_) applyWidth(-1);
}

void TpenStyleFrame::applyWidth(double x) {
    if (!pen_) return;
    if (x < 0) x = double(wEd->Value()) * TvxSysBase::unitsPerMm;
    pen_->setCoreWidthRaw(x);
    if (onWidthChange) onWidthChange(this);
    notifyHostView();
}

void TpenStyleFrame::setWidthMm(double mm) {
    if (!pen_) return;
    filling_ = true;
    wEd->setValue(mm);
    filling_ = false;
    applyWidth(mm * TvxSysBase::unitsPerMm);
}

void TpenStyleFrame::patternScaleEdited(double value) {
    if (filling_ || !pen_) return;
    pen_->patternFactor = float(value);
    if (onPatternScaleChange) onPatternScaleChange(this);
    notifyHostView();
}

void TpenStyleFrame::colorChosen(bool changed) {
    if (!pen_ || !(changed || applyUnchangedColor)) return;
    const Tcolor32 c = frameColorOf(colorBtn);
    // A visible pen keeps its own opacity; otherwise the colour is taken as it comes.
    if (c != 0 && pen_->kind != pkNone)
        pen_->setRgbKeepAlpha(c);
    else
        pen_->color = c;
    if (onColorChange) onColorChange(this);
    notifyHostView();
}

void TpenStyleFrame::widthMenuClicked() {
    if (!widthPopup_) widthPopup_ = std::make_unique<TpenWPop>(*this);
    widthPopup_->popUpAt(wMenuBtn, 0, wMenuBtn->height() - 1);
}

void TpenStyleFrame::unitClicked() { showInformation("Millimetres on printed paper if print scale = 1"); }

void TpenStyleFrame::moreClicked() {
    if (!pen_) return;
    TvxDlg* host = frameDialogOf(this);
    TpenDlg dlg(host);
    dlg.initDlg();
    dlg.setup(pen_, *options_, onWidthChange);
    if (!title.isEmpty()) dlg.setWindowTitle(title + " / " + dlg.windowTitle());
    dlg.showModalReplacing(host);
    updateControls();
    if (onPenDialogClosed) onPenDialogClosed(this);
}

void TpenStyleFrame::notifyHostView() {
    if (!notifyHost) return;
    if (TvxDlg* d = frameDialogOf(this)) d->repaintCurrentView();
}

// ---- fill

TfillStyleFrame::TfillStyleFrame(QWidget* parent) : QWidget(parent) {
    auto* column = frameColumn(this, "TfillStyleFrame");
    typeCBox = new TvxDropDown(this);
    colorBtn = new TvxColorBtn(this);
    // The kind list is as wide as its longest possible entry, whichever kinds a host offers.
    typeCBox->setMinimumContentsLength(int(std::strlen("Radial Gradient")));
    typeCBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    column->addLayout(rowOf({typeCBox, colorBtn, nullptr}));

    texPanel = new QWidget(this);
    texPanel->setObjectName("texPanel");
    texBtn = new TvxTexBtn(texPanel);
    texScaleEd = frameFloatEdit(texPanel, 0.1, 1000, 0.2);
    auto* scaleLbl = captionLabel(texPanel, "Scale");
    styleFrameRow(texPanel)->addWidget(frameRowOf(texPanel, {texBtn, texScaleEd, scaleLbl}));
    column->addWidget(texPanel);

    gradientPanel = new QWidget(this);
    gradientPanel->setObjectName("gradientPanel");
    gradientCBox = new TvxDropDown(gradientPanel);
    gradientCBox->setMinimumContentsLength(int(std::strlen("Center..Half..Radius")));
    gradientCBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    color0Btn = new TvxColorBtn(gradientPanel);
    color1Btn = new TvxColorBtn(gradientPanel);
    color2Btn = new TvxColorBtn(gradientPanel);
    xColorsBtn = captionedButton(gradientPanel, "Colors");
    xColorsBtn->fitToText();
    auto* gl = new QVBoxLayout(gradientPanel);
    gl->setContentsMargins(0, 0, 0, 0);
    gl->addWidget(frameRowOf(gradientPanel, {gradientCBox}));
    gl->addWidget(frameRowOf(gradientPanel, {color0Btn, color1Btn, color2Btn, xColorsBtn}));
    column->addWidget(gradientPanel);
    setEvents();
    rebuildKindList();
    showKind(kindNone);
}

TfillStyleFrame::~TfillStyleFrame() = default;

void TfillStyleFrame::setEvents() {
    typeCBox->onIndexChosen = [this](TvxComboBox*, int i) { kindSelected(i); };
    if (auto* u = colorBtn->user1())
        u->onColorChange = [this](bool changed) {
            if (changed || applyUnchangedColor) applyColor(colorBtn, frameColorOf(colorBtn));
        };
    texBtn->onTextureChange = [this](TvxTexBtn&, bool changed) { textureChosen(changed); };
    frameOnValue(texScaleEd, [this](double scale) { textureScaleEdited(scale); });
    gradientCBox->onIndexChosen = [this](TvxComboBox*, int i) { presetSelected(i); };
    TvxColorBtn* const stopButtons[] = {color0Btn, color1Btn, color2Btn};
    for (int stop = 0; stop < 3; ++stop)
        if (auto* u = stopButtons[stop]->user1()) u->onColorChange = [this, stop](bool changed) { stopColorChosen(stop, changed); };
    connect(xColorsBtn, &QAbstractButton::clicked, this, [this] { colorsClicked(); });
}

void TfillStyleFrame::bindFill(TfillStyle* fill, uint32_t options) {
    fill_ = fill;
    kinds_ = uint8_t(options & 0xFF);
    canOpacity = uint8_t((options >> 8) & 0xFF);
    offerAutoDirection = uint8_t((options >> 16) & 0xFF);
    defaultColor = 0xFFC0C0C0;
    rebuildKindList();
}

void TfillStyleFrame::setFill(TfillStyle* fill, uint8_t kinds) {
    bindFill(fill, kinds);
    updateControls();
}

void TfillStyleFrame::setFillShowing(TfillStyle* fill, uint8_t kinds, int32_t kind) {
    bindFill(fill, kinds);
    showKind(kind);
}

void TfillStyleFrame::setFillWithOptions(TfillStyle* fill, uint32_t options) {
    bindFill(fill, options);
    updateControls();
}

void TfillStyleFrame::setOnAnyChange(const TchangeHandler& handler) {
    onKindChange = onColorChange = onTextureChange = onGradientChange = handler;
}

void TfillStyleFrame::rebuildKindList() {
    filling_ = true;
    typeCBox->clear();
    for (const TstyleFrameEntry& e : styleFrameFillKinds) {
        if (!(kinds_ & (1u << e.kind))) continue;
        typeCBox->addItem(e.caption, e.kind);
        if (onKindItemAdded) onKindItemAdded(this, e.kind);
    }
    filling_ = false;
}

void TfillStyleFrame::addKindItem(const QString& text, int32_t number) {
    const bool was = filling_;
    filling_ = true;
    typeCBox->addItem(text, number);
    filling_ = was;
}

int32_t TfillStyleFrame::selectedKind() const {
    const int i = typeCBox->currentIndex();
    return i < 0 ? noKind : typeCBox->itemData(i).toInt();
}

bool TfillStyleFrame::selectKind(int32_t kind) {
    const int i = styleFrameIndexOfData(typeCBox, kind);
    const bool was = filling_;
    filling_ = true;
    typeCBox->setCurrentIndex(i);
    filling_ = was;
    return i >= 0;
}

void TfillStyleFrame::updateControls() { showKind(fill_ ? int32_t(fill_->kind) : noKind); }

void TfillStyleFrame::showKind(int32_t kind) {
    if (!selectKind(kind)) return;
    const int32_t shown = kind >= firstHostKind ? kindNone : kind;
    filling_ = true;
    colorBtn->setVisible(shown == kindColor);
    if (colorGrid) colorGrid->setVisible(shown == kindColor);
    texPanel->setVisible(shown == kindTexture);
    gradientPanel->setVisible(shown == kindLinear || shown == kindRadial);
    if (shown == kindColor && fill_) {
        frameShowColor(colorBtn, fill_->color, (kinds_ & (1u << kindNone)) != 0);
        if (colorGrid) colorGrid->selectColor(argbToColor(fill_->mainColor()));
    }
    if (shown == kindTexture && fill_) {
        texBtn->setTexture(fill_->textureName(), fill_->textureName());
        texScaleEd->setValue(fill_->texture ? fill_->texture->scale : 1.0);
    }
    filling_ = false;
    if (!fill_) return;
    if (shown == kindLinear) showLinearPresets();
    if (shown == kindRadial) showRadialPresets();
}

void TfillStyleFrame::showPresetList(int32_t preset) {
    gradientCBox->setCurrentIndex(styleFrameIndexOfData(gradientCBox, preset));
    // With one entry there is nothing to choose; "Colors" moves up into the list's place.
    gradientCBox->parentWidget()->setVisible(gradientCBox->count() > 1);
    filling_ = false;
    updateColorButtons();
}

void TfillStyleFrame::showLinearPresets() {
    filling_ = true;
    gradientCBox->clear();
    if (offerAutoDirection) gradientCBox->addItem("Auto Direction", int(presetAuto));
    if (offerDirectionPresets) {
        gradientCBox->addItem("Left..Right", int(presetLeftRight));
        gradientCBox->addItem("Top..Bottom | ", int(presetTopBottom));
        gradientCBox->addItem("Top..Bottom \\ ", int(presetDiagonalDown));
        gradientCBox->addItem("Top..Bottom / ", int(presetDiagonalUp));
    }
    gradientCBox->addItem("Other ...", int(presetOtherLinear));
    int32_t preset = presetOtherLinear;
    const TLinearGradient* g = fill_->linearGradient();
    if (g && offerAutoDirection && g->autoDirection)
        preset = presetAuto;
    else if (g && offerDirectionPresets) {
        if (g->matchesHorizontalPreset())
            preset = presetLeftRight;
        else if (g->matchesVerticalPreset())
            preset = presetTopBottom;
        else if (g->matchesDiagonalPreset())
            preset = presetDiagonalDown;
        else if (g->matchesAntiDiagonalPreset())
            preset = presetDiagonalUp;
    }
    showPresetList(preset);
}

void TfillStyleFrame::showRadialPresets() {
    filling_ = true;
    gradientCBox->clear();
    gradientCBox->addItem("Center..Radius", int(presetCenterRadius));
    gradientCBox->addItem("Center..Half..Radius", int(presetCenterHalfRadius));
    gradientCBox->addItem("Other ...", int(presetOtherRadial));
    int32_t preset = presetOtherRadial;
    if (const TradialGradient* g = fill_->radialGradient()) {
        if (g->matchesTwoStopPreset())
            preset = presetCenterRadius;
        else if (g->matchesThreeStopPreset())
            preset = presetCenterHalfRadius;
    }
    showPresetList(preset);
}

int32_t TfillStyleFrame::selectedPreset() const {
    const int i = gradientCBox->currentIndex();
    return i < 0 ? noKind : gradientCBox->itemData(i).toInt();
}

void TfillStyleFrame::updateColorButtons() {
    const int32_t preset = selectedPreset();
    int buttons = 0;
    if (fill_ && fill_->isLinear() && preset >= presetLeftRight && preset <= presetDiagonalUp) buttons = 2;
    if (fill_ && fill_->isRadial() && preset == presetCenterRadius) buttons = 2;
    if (fill_ && fill_->isRadial() && preset == presetCenterHalfRadius) buttons = 3;
    const TbaseGradient* g = fill_ ? fill_->gradient.get() : nullptr;
    TvxColorBtn* const btns[] = {color0Btn, color1Btn, color2Btn};
    for (int b = 0; b < 3; ++b) {
        const bool shown = b < buttons && g && size_t(b) < g->stops.size();
        btns[b]->setVisible(shown);
        if (shown) frameShowColor(btns[b], g->stops[size_t(b)].color, false);
    }
    xColorsBtn->setVisible(buttons == 0);
}

void TfillStyleFrame::kindSelected(int index) {
    if (index < 0 || filling_ || !fill_) return;
    const int32_t kind = selectedKind();
    switch (kind) {
        case kindNone: fill_->setNone(); break;
        case kindColor:
            if (fill_->kind != fkColor) fill_->setColor(defaultColor);
            break;
        case kindTexture:
            if (fill_->kind != fkTexture) fill_->setTexture("");
            break;
        case kindLinear:
            if (!fill_->isLinear()) {
                if (onNewLinearGradient)
                    onNewLinearGradient(*fill_);
                else
                    fill_->setLinearStops(0, 2, false);
            }
            break;
        case kindRadial:
            if (!fill_->isRadial()) fill_->setRadialStops(2, false);
            break;
        default: break;  // the host's own entries leave the fill alone
    }
    showKind(kind);
    if (onKindChange) onKindChange(this);
    notifyHostView();
}

void TfillStyleFrame::applyColor(QObject* source, Tcolor32 color) {
    if (!fill_) return;
    const Tcolor32 old = fill_->color;
    if (color == 0)
        fill_->setColor(0);  // no colour: no fill
    else if (fill_->kind == fkColor)
        fill_->setRgbKeepAlpha(color);  // the fill keeps its opacity
    else
        fill_->setColor(color);
    if (!applyUnchangedColor && fill_->color == old) return;
    filling_ = true;
    if (source != colorBtn) frameShowColor(colorBtn, fill_->color, (kinds_ & (1u << kindNone)) != 0);
    if (source != colorGrid && colorGrid) colorGrid->selectColor(argbToColor(fill_->color));
    filling_ = false;
    if (onColorChange) onColorChange(this);
    notifyHostView();
}

void TfillStyleFrame::textureChosen(bool changed) {
    if (!fill_ || !(changed || applyUnchangedColor)) return;
    // Another texture keeps the flags, scale and opacity of the one it replaces.
    std::unique_ptr<TfillStyle> old = fill_->clone();
    fill_->setTexture(texBtn->textureId());
    if (old->kind == fkTexture && old->texture && fill_->texture) {
        fill_->texture->textureFlags = old->texture->textureFlags;
        fill_->texture->scale = old->texture->scale;
        fill_->texture->opacity = old->texture->opacity;
    }
    if (onTextureChange) onTextureChange(this);
    notifyHostView();
}

void TfillStyleFrame::textureScaleEdited(double scale) {
    if (filling_ || !fill_ || !fill_->texture) return;
    fill_->texture->scale = scale;
    if (onTextureChange) onTextureChange(this);
    notifyHostView();
}

void TfillStyleFrame::presetSelected(int index) {
    if (index < 0 || filling_ || !fill_ || !fill_->gradient) return;
    const int32_t preset = gradientCBox->itemData(index).toInt();
    if (fill_->isLinear()) {
        if (preset >= presetLeftRight && preset <= presetDiagonalUp) fill_->setLinearStops(preset - presetLeftRight, 2, true);
        if (preset <= presetDiagonalUp || preset == presetOtherLinear)
            fill_->gradient->setAutoDirection(preset == presetAuto);
    } else if (fill_->isRadial()) {
        if (preset == presetCenterRadius) fill_->setRadialStops(2, true);
        if (preset == presetCenterHalfRadius) fill_->setRadialStops(3, true);
    }
    updateColorButtons();
    if (onGradientChange) onGradientChange(this);
    notifyHostView();
}

void TfillStyleFrame::stopColorChosen(int stop, bool changed) {
    if (!fill_ || !fill_->gradient || !(changed || applyUnchangedColor)) return;
    TvxColorBtn* const btns[] = {color0Btn, color1Btn, color2Btn};
    const double offset = stop == 0 ? 0.0 : stop == 2 ? 1.0 : (color2Btn->isVisibleTo(gradientPanel) ? 0.5 : 1.0);
    fill_->gradient->setStop(stop, frameColorOf(btns[stop]), offset);
    if (onGradientChange) onGradientChange(this);
    notifyHostView();
}

void TfillStyleFrame::colorsClicked() {
    if (!fill_ || !fill_->gradient) return;
    TvxDlg* host = frameDialogOf(this);
    {
        TgradientDlg dlg(host);
        dlg.initDlg();
        dlg.setup(fill_->gradient.get(), canOpacity != 0);
        if (onGradientChange) dlg.onChange = [this](TgradientDlg*) { onGradientChange(this); };
        dlg.showModalReplacing(host);
    }
    // The dialog may have made the gradient one that no preset matches, or one again.
    updateControls();
    if (onGradientChange) onGradientChange(this);
    notifyHostView();
}

void TfillStyleFrame::showColorGrid(int rows, int columns) {
    if (colorGrid) return;
    colorGrid = new TvxColorGrid(this);
    colorGrid->setColCount(columns);
    colorGrid->setRowCount(rows);
    colorGrid->setVisibleRows(rows);
    colorGrid->OnCStyleChange = [this](TvxColorGrid* g) { applyColor(g, colorToArgb(g->getSelectedColor())); };
    // Under the kind list, 6 pixels apart; the colour button beside the list, a little larger.
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->insertSpacing(1, std::max(0, 6 - std::max(0, column->spacing())));
    column->insertWidget(2, colorGrid, 0, Qt::AlignLeft);
    static_cast<QHBoxLayout*>(column->itemAt(0)->layout())->setSpacing(3);
    colorBtn->setFixedHeight(typeCBox->sizeHint().height() + 4);
    colorGrid->setVisible(!colorBtn->isHidden());
    if (fill_ && fill_->kind == fkColor) colorGrid->selectColor(argbToColor(fill_->mainColor()));
}

void TfillStyleFrame::notifyHostView() {
    if (!notifyHost) return;
    if (TvxDlg* d = frameDialogOf(this)) d->repaintCurrentView();
}

// ---- the fill rule

TfillDlg::TfillDlg(QWidget* parent) : TvxCloseDlg(parent, "TfillDlg", "Additional Fill Settings") {
    setWindowFlags(windowFlags() & ~(Qt::WindowContextHelpButtonHint | Qt::WindowMinMaxButtonsHint));
    resize(201, 99);
    ruleCBox = new TvxDropDown(this);
    ruleCBox->addItem("Winding");
    ruleCBox->addItem("Alternate");
    ruleLbl = captionLabel(this, "Fill Rule");
    rows_->addWidget(frameRowOf(this, {ruleCBox, ruleLbl}));
    addCloseRow(rows_);
    closeDlgBtn->fitToText();
}

void TfillDlg::setEvents() {
    TvxCloseDlg::setEvents();
    ruleCBox->onIndexChosen = [this](TvxComboBox*, int i) {
        if (!fill_ || i < 0) return;
        fill_->fillRule = uint8_t(i);
        repaintCurrentView();
    };
}

void TfillDlg::setup(TfillStyle* fill) {
    fill_ = fill;
    ruleCBox->setCurrentIndex(fill && fill->fillRule <= 1 ? fill->fillRule : -1);
}

}  // namespace trevix
