#include "trevix/dialogs/ui/vxStyleFrames.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>
#include <QVariant>

#include "trevix/canvas/penCodes.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxGradient.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgHelpers.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxTexBtn.h"
#include "trevix/views/controls/ui/vxColorBtn.h"
#include "trevix/views/controls/ui/vxSpinEdit.h"

namespace trevix {

namespace {

constexpr uint32_t styleFrameDimGrey = 0xFF696969;

struct TpenKindEntry {
    uint8_t kind;
    const char* caption;
};
constexpr TpenKindEntry styleFramePenKinds[] = {
    {pkNone, "None"},           {pkSolid, "Solid"},
    {pkBarsShort, "Bars: short"}, {pkBarsLong, "Bars: long"},
    {pkBarsLongShort, "Bars: long short"}, {pkBarsLongShortShort, "Bars: long short short"},
};

QHBoxLayout* styleFrameRow(QWidget* owner) {
    auto* l = new QHBoxLayout(owner);
    l->setContentsMargins(0, 0, 0, 0);
    return l;
}

int styleFrameIndexOfData(TvxDropDown* box, int32_t value) {
    for (int i = 0; i < box->count(); ++i)
        if (box->itemData(i).toInt() == value) return i;
    return -1;
}

}  // namespace

TvxSpinEditFloat* frameFloatEdit(QWidget* parent, double min, double max, double step) {
    auto* ed = new TvxSpinEditFloat(parent);
    ed->rules.MinValue = min;
    ed->rules.MaxValue = max;
    ed->rules.Increment = step;
    return ed;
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
    lbl->setText(caption);
    l->addWidget(lbl);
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

// ---- pen

std::function<void(TpenStyleFrame&)> TpenStyleFrame::penDialog;

TpenWPop::TpenWPop(TpenStyleFrame& frame) : frame_(frame) {
    for (size_t i = 0; i < std::size(widths); ++i)
        addItem(nullptr, QString::number(widths[i]).toStdString(), int32_t(i), argbToColor(0xFFFFFFFF));
}

void TpenWPop::doCommand(TvxMenuItem* item) {
    if (item->tag >= 0 && size_t(item->tag) < std::size(widths)) frame_.setWidthMm(widths[item->tag]);
}

TpenStyleFrame::TpenStyleFrame(QWidget* parent) : QWidget(parent) {
    setObjectName("TpenStyleFrame");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    TypeCBox = new TvxDropDown(this);
    wEd = new TvxSpinEditFloat(this);
    wEd->rules.MinValue = 0.001;
    wEd->rules.MaxValue = 300;
    wEd->rules.Increment = 0.01;
    wEd->rules.Digits = 3;
    wEd->rules.FloatFormat = TfloatFormat::ffFixed;
    wMenuBtn = new TvxDownArrowBtn(this);
    wUnitBtn = new TvxSpacedBtn(this);
    wUnitBtn->setText("mm");
    colorBtn = new TvxColorBtn(this);
    pathScaleEd = frameFloatEdit(this, 1, 1000, 0.5);
    moreBtn = new TvxSpacedBtn(this);
    moreBtn->setText("...");
    wUnitBtn->setMinimumWidth(wUnitBtn->fontMetrics().horizontalAdvance("mm") + 12);
    auto* first = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(TypeCBox), static_cast<QWidget*>(wEd), static_cast<QWidget*>(wMenuBtn),
                       static_cast<QWidget*>(wUnitBtn), static_cast<QWidget*>(colorBtn)})
        first->addWidget(w);
    first->addStretch();
    column->addLayout(first);
    scaleBox_ = frameLabelBelow(this, pathScaleEd, "Pattern scale");
    widthBox_ = frameRowOf(this, {scaleBox_, moreBtn});
    column->addWidget(widthBox_);
    TypeCBox->onIndexChosen = [this](TvxComboBox*, int i) { kindSelected(i); };
    frameOnValue(wEd, [this](double mm) {
        if (filling_ || !pen_) return;
        pen_->setCoreWidth(mm * TvxSysBase::unitsPerMm);
        changed();
    });
    frameOnValue(pathScaleEd, [this](double scale) {
        if (filling_ || !pen_) return;
        pen_->patternFactor = float(scale);
        changed();
    });
    connect(wMenuBtn, &QAbstractButton::clicked, this, [this] { showWidthMenu(); });
    connect(wUnitBtn, &QAbstractButton::clicked, this,
            [] { showInformation("Millimetres on printed paper if print scale = 1"); });
    connect(moreBtn, &QAbstractButton::clicked, this, [this] {
        if (!pen_ || !penDialog) return;
        penDialog(*this);
        reload();
    });
    if (auto* u = colorBtn->user1())
        u->onColorChange = [this](bool wasChanged) {
            if (!wasChanged || !pen_) return;
            const uint32_t c = frameColorOf(colorBtn);
            if (c != 0 && pen_->kind != pkNone)
                pen_->setRgbKeepAlpha(c);
            else
                pen_->color = c;
            changed();
        };
}

void TpenStyleFrame::showWidthMenu() {
    TpenWPop pop(*this);
    pop.popUp(wMenuBtn, 0, wMenuBtn->height() - 1);
}

TpenStyleFrame::~TpenStyleFrame() = default;

void TpenStyleFrame::bind(TpenStyle* pen, uint8_t kinds) {
    pen_ = pen;
    filling_ = true;
    TypeCBox->clear();
    for (const TpenKindEntry& e : styleFramePenKinds)
        if (kinds & (1u << e.kind)) TypeCBox->addItem(e.caption, int(e.kind));
    filling_ = false;
    reload();
}

void TpenStyleFrame::reload() {
    filling_ = true;
    const bool any = pen_ && pen_->kind != pkNone;
    TypeCBox->setCurrentIndex(pen_ ? styleFrameIndexOfData(TypeCBox, pen_->kind) : -1);
    for (QWidget* w : {static_cast<QWidget*>(wEd), static_cast<QWidget*>(wMenuBtn), static_cast<QWidget*>(wUnitBtn)})
        w->setVisible(any);
    colorBtn->setVisible(any && !pen_->paintsFill());
    moreBtn->setVisible(any && showMore && penDialog != nullptr);
    const bool patterned = any && pen_->kind > pkSolid;
    pathScaleEd->setVisible(patterned);
    scaleBox_->setVisible(patterned);
    // The second row takes no room while it shows nothing.
    widthBox_->setVisible(patterned || !moreBtn->isHidden());
    if (any) {
        wEd->setValue(pen_->coreWidth() / TvxSysBase::unitsPerMm);
        pathScaleEd->setValue(pen_->patternFactor);
        frameShowColor(colorBtn, pen_->color, false);
    }
    filling_ = false;
}

void TpenStyleFrame::setWidthMm(double mm) {
    if (!pen_) return;
    wEd->setValue(mm);
    pen_->setCoreWidth(mm * TvxSysBase::unitsPerMm);
    changed();
}

void TpenStyleFrame::setEndCovered(uint8_t end, bool covered) {
    if (end < 2) coveredEnds_[end] = covered;
}

void TpenStyleFrame::kindSelected(int index) {
    if (index < 0 || filling_ || !pen_) return;
    const uint8_t kind = uint8_t(TypeCBox->itemData(index).toInt());
    if (kind != pkNone) {
        if (!(pen_->width > 0)) pen_->setCoreWidth(TvxSysBase::stdPenWidth);
        if (pen_->color == 0) pen_->color = styleFrameDimGrey;
    }
    const double w = pen_->width;
    switch (kind) {
        case pkNone: pen_->setNone(); break;
        case pkSolid: pen_->setWidth(w); break;
        case pkBarsShort: pen_->setBarsShort(pen_->color, w); break;
        case pkBarsLong: pen_->setBarsLong(pen_->color, w); break;
        case pkBarsLongShort: pen_->setBarsLongShort(pen_->color, w); break;
        case pkBarsLongShortShort: pen_->setBarsLongShortShort(pen_->color, w); break;
        default: break;
    }
    reload();
    changed();
}

void TpenStyleFrame::changed() {
    if (onChange) onChange();
}

// ---- fill

std::function<void(TfillStyleFrame&)> TfillStyleFrame::gradientDialog;

namespace {

struct TfillKindEntry {
    int32_t kind;
    const char* caption;
};
constexpr TfillKindEntry styleFrameFillKinds[] = {
    {TfillStyleFrame::kindNone, "None"},           {TfillStyleFrame::kindColor, "Color"},
    {TfillStyleFrame::kindTexture, "Texture"},     {TfillStyleFrame::kindLinear, "Linear Gradient"},
    {TfillStyleFrame::kindRadial, "Radial Gradient"},
};

bool styleFrameOpaqueStopsAt(const TbaseGradient& g, std::initializer_list<double> offsets) {
    if (g.stops.size() != offsets.size() || g.spread != spreadPad || g.hasOps()) return false;
    size_t i = 0;
    for (double o : offsets) {
        const TgradientStop& s = g.stops[i++];
        if (s.offset != o || (s.color >> 24) != 0xFF) return false;
    }
    return true;
}

}  // namespace

int32_t TfillStyleFrame::presetOf(const TfillStyle& fill) {
    if (const TLinearGradient* g = fill.isLinear() ? fill.linearGradient() : nullptr) {
        if (styleFrameOpaqueStopsAt(*g, {0.0, 1.0}))
            for (int32_t d = 0; d < 4; ++d) {
                TfillStyle reference;
                reference.setLinearStops(d, 2, true);
                if (g->equalsGeometry(*reference.gradient)) return presetLeftRight + d;
            }
        return presetOtherLinear;
    }
    if (const TradialGradient* g = fill.isRadial() ? fill.radialGradient() : nullptr) {
        if (g->isDefaultGeometry() && styleFrameOpaqueStopsAt(*g, {0.0, 1.0})) return presetCenterRadius;
        if (g->isDefaultGeometry() && styleFrameOpaqueStopsAt(*g, {0.0, 0.5, 1.0})) return presetCenterHalfRadius;
        return presetOtherRadial;
    }
    return noKind;
}

TfillStyleFrame::TfillStyleFrame(QWidget* parent) : QWidget(parent) {
    setObjectName("TfillStyleFrame");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    typeCBox = new TvxDropDown(this);
    colorBtn = new TvxColorBtn(this);
    // The kind list is as wide as its longest possible entry, whichever kinds a host offers.
    typeCBox->setMinimumContentsLength(int(std::strlen("Radial Gradient")));
    typeCBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto* first = new QHBoxLayout;
    first->addWidget(typeCBox);
    first->addWidget(colorBtn);
    first->addStretch();
    column->addLayout(first);

    texPanel = new QWidget(this);
    texBtn = new TvxTexBtn(texPanel);
    texScaleEd = frameFloatEdit(texPanel, 0.1, 1000, 0.2);
    auto* scaleLbl = new TvxLabel(texPanel);
    scaleLbl->setText("Scale");
    styleFrameRow(texPanel)->addWidget(frameRowOf(texPanel, {texBtn, texScaleEd, scaleLbl}));
    column->addWidget(texPanel);

    gradientPanel = new QWidget(this);
    gradientCBox = new TvxDropDown(gradientPanel);
    color0Btn = new TvxColorBtn(gradientPanel);
    color1Btn = new TvxColorBtn(gradientPanel);
    color2Btn = new TvxColorBtn(gradientPanel);
    xColorsBtn = new TvxSpacedBtn(gradientPanel);
    xColorsBtn->setText("Colors");
    auto* gl = new QVBoxLayout(gradientPanel);
    gl->setContentsMargins(0, 0, 0, 0);
    gl->addWidget(frameRowOf(gradientPanel, {gradientCBox}));
    gl->addWidget(frameRowOf(gradientPanel, {color0Btn, color1Btn, color2Btn, xColorsBtn}));
    column->addWidget(gradientPanel);
    fillKindList();
    showKind(kindNone);

    typeCBox->onIndexChosen = [this](TvxComboBox*, int i) { kindSelected(i); };
    if (auto* u = colorBtn->user1())
        u->onColorChange = [this](bool wasChanged) {
            if (!wasChanged || !fill_) return;
            const uint32_t c = frameColorOf(colorBtn);
            if (c == 0)
                fill_->setColor(0);
            else if (fill_->kind == fkColor)
                fill_->setRgbKeepAlpha(c);
            else
                fill_->setColor(c);
            changed();
        };
    texBtn->onTextureChange = [this](TvxTexBtn&, bool wasChanged) {
        if (wasChanged) textureChosen();
    };
    frameOnValue(texScaleEd, [this](double scale) {
        if (filling_ || !fill_ || !fill_->texture) return;
        fill_->texture->scale = scale;
        changed();
    });
    gradientCBox->onIndexChosen = [this](TvxComboBox*, int i) { presetSelected(i); };
    const std::pair<int, TvxColorBtn*> stopButtons[] = {{0, color0Btn}, {1, color1Btn}, {2, color2Btn}};
    for (const auto& entry : stopButtons)
        if (auto* u = entry.second->user1())
            u->onColorChange = [this, stop = entry.first, btn = entry.second](bool wasChanged) {
                if (wasChanged) stopChosen(stop, btn);
            };
    connect(xColorsBtn, &QAbstractButton::clicked, this, [this] {
        if (!fill_ || !gradientDialog) return;
        gradientDialog(*this);
        reload();
        changed();
    });
}

TfillStyleFrame::~TfillStyleFrame() = default;

void TfillStyleFrame::fillKindList() {
    // The host's own entries stay, after "Color".
    std::vector<std::pair<QString, int32_t>> own;
    for (int i = 0; i < typeCBox->count(); ++i)
        if (typeCBox->itemData(i).toInt() >= 2000) own.emplace_back(typeCBox->itemText(i), typeCBox->itemData(i).toInt());
    filling_ = true;
    typeCBox->clear();
    for (const TfillKindEntry& e : styleFrameFillKinds) {
        if (!(kinds_ & (1u << e.kind))) continue;
        typeCBox->addItem(e.caption, e.kind);
        if (e.kind == kindColor)
            for (const auto& [caption, value] : own) typeCBox->addItem(caption, value);
    }
    if (!(kinds_ & (1u << kindColor)))
        for (const auto& [caption, value] : own) typeCBox->addItem(caption, value);
    filling_ = false;
}

void TfillStyleFrame::bind(TfillStyle* fill, uint8_t kinds) {
    fill_ = fill;
    if (kinds != kinds_) {
        kinds_ = kinds;
        fillKindList();
    }
    reload();
}

void TfillStyleFrame::bindWithAuto(TfillStyle* fill, int32_t value) {
    fill_ = fill;
    showKind(value);
}

void TfillStyleFrame::addAutoEntry(const QString& caption, int32_t value) {
    const int at = styleFrameIndexOfData(typeCBox, kindColor) + 1;
    typeCBox->insertItem(at > 0 ? at : typeCBox->count(), caption, value);
}

void TfillStyleFrame::reload() {
    if (!fill_) return showKind(noKind);
    int32_t kind = noKind;
    if (fill_->isInvisible())
        kind = kindNone;
    else if (fill_->kind == fkColor)
        kind = kindColor;
    else if (fill_->kind == fkTexture)
        kind = kindTexture;
    else if (fill_->isLinear())
        kind = kindLinear;
    else if (fill_->isRadial())
        kind = kindRadial;
    showKind(kind);
}

int32_t TfillStyleFrame::selectedValue() const {
    const int i = typeCBox->currentIndex();
    return i < 0 ? noKind : typeCBox->itemData(i).toInt();
}

void TfillStyleFrame::showKind(int32_t kind) {
    filling_ = true;
    typeCBox->setCurrentIndex(styleFrameIndexOfData(typeCBox, kind));
    // A host's own entry shows no details, like "None".
    const int32_t shown = kind >= 2000 ? kindNone : kind;
    colorBtn->setVisible(shown == kindColor);
    texPanel->setVisible(shown == kindTexture);
    gradientPanel->setVisible(shown == kindLinear || shown == kindRadial);
    if (shown == kindColor && fill_) frameShowColor(colorBtn, fill_->color, (kinds_ & (1u << kindNone)) != 0);
    if (shown == kindTexture && fill_) {
        texBtn->setTexture(fill_->textureName(), fill_->textureName());
        texScaleEd->setValue(fill_->texture ? fill_->texture->scale : 1.0);
    }
    filling_ = false;
    if ((shown == kindLinear || shown == kindRadial) && fill_) showPresets();
}

void TfillStyleFrame::showPresets() {
    filling_ = true;
    gradientCBox->clear();
    if (fill_->isLinear()) {
        gradientCBox->addItem("Left..Right", int(presetLeftRight));
        gradientCBox->addItem("Top..Bottom | ", int(presetTopBottom));
        gradientCBox->addItem("Top..Bottom \\ ", int(presetDiagonalDown));
        gradientCBox->addItem("Top..Bottom / ", int(presetDiagonalUp));
        gradientCBox->addItem("Other ...", int(presetOtherLinear));
    } else {
        gradientCBox->addItem("Center..Radius", int(presetCenterRadius));
        gradientCBox->addItem("Center..Half..Radius", int(presetCenterHalfRadius));
        gradientCBox->addItem("Other ...", int(presetOtherRadial));
    }
    gradientCBox->setCurrentIndex(styleFrameIndexOfData(gradientCBox, presetOf(*fill_)));
    gradientCBox->setVisible(gradientCBox->count() > 1);
    filling_ = false;
    updateColorButtons();
}

void TfillStyleFrame::updateColorButtons() {
    const int i = gradientCBox->currentIndex();
    const int32_t preset = i < 0 ? noKind : gradientCBox->itemData(i).toInt();
    int buttons = 0;
    if (preset >= presetLeftRight && preset <= presetDiagonalUp) buttons = 2;
    if (preset == presetCenterRadius) buttons = 2;
    if (preset == presetCenterHalfRadius) buttons = 3;
    const TbaseGradient* g = fill_ ? fill_->gradient.get() : nullptr;
    TvxColorBtn* btns[] = {color0Btn, color1Btn, color2Btn};
    for (int b = 0; b < 3; ++b) {
        const bool shown = b < buttons && g && size_t(b) < g->stops.size();
        btns[b]->setVisible(shown);
        if (shown) frameShowColor(btns[b], g->stops[size_t(b)].color, false);
    }
    // "Colors" opens the gradient editor, where the program has one.
    xColorsBtn->setVisible(buttons == 0 && gradientDialog != nullptr);
}

void TfillStyleFrame::kindSelected(int index) {
    if (index < 0 || filling_ || !fill_) return;
    const int32_t kind = typeCBox->itemData(index).toInt();
    switch (kind) {
        case kindNone: fill_->setNone(); break;
        case kindColor:
            if (!(fill_->kind == fkColor && fill_->isVisible())) fill_->setColor(defaultColor);
            break;
        case kindTexture:
            if (fill_->kind != fkTexture) fill_->setTexture("");
            break;
        case kindLinear:
            if (!fill_->isLinear()) fill_->setLinearStops(0, 2, false);
            break;
        case kindRadial:
            if (!fill_->isRadial()) fill_->setRadialStops(2, false);
            break;
        default: break;  // the host's own entries leave the fill alone
    }
    showKind(kind);
    changed();
}

void TfillStyleFrame::presetSelected(int index) {
    if (index < 0 || filling_ || !fill_ || !fill_->gradient) return;
    const int32_t preset = gradientCBox->itemData(index).toInt();
    if (preset >= presetLeftRight && preset <= presetDiagonalUp) {
        fill_->setLinearStops(preset - presetLeftRight, 2, true);
        fill_->gradient->setAutoDirection(false);
    } else if (preset == presetOtherLinear) {
        fill_->gradient->setAutoDirection(false);
    } else if (preset == presetCenterRadius) {
        fill_->setRadialStops(2, true);
    } else if (preset == presetCenterHalfRadius) {
        fill_->setRadialStops(3, true);
    }
    updateColorButtons();
    changed();
}

void TfillStyleFrame::stopChosen(int stop, TvxColorBtn* btn) {
    if (!fill_ || !fill_->gradient) return;
    const double offset = stop == 0 ? 0.0 : stop == 2 ? 1.0 : color2Btn->isVisibleTo(gradientPanel) ? 0.5 : 1.0;
    fill_->gradient->setStop(stop, frameColorOf(btn), offset);
    changed();
}

void TfillStyleFrame::textureChosen() {
    if (!fill_) return;
    // Another texture keeps the flags, scale and opacity of the one it replaces.
    const bool had = fill_->kind == fkTexture && fill_->texture;
    const uint8_t flags = had ? fill_->texture->textureFlags : 0;
    const double scale = had ? fill_->texture->scale : 1.0;
    const uint8_t opacity = had ? fill_->texture->opacity : 255;
    fill_->setTexture(texBtn->textureId());
    if (had && fill_->texture) {
        fill_->texture->textureFlags = flags;
        fill_->texture->scale = scale;
        fill_->texture->opacity = opacity;
    }
    changed();
}

void TfillStyleFrame::changed() {
    if (onChange) onChange();
}

}  // namespace trevix
