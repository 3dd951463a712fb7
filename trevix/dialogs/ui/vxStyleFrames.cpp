#include "trevix/dialogs/ui/vxStyleFrames.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QVariant>

#include "trevix/canvas/penCodes.h"
#include "trevix/canvas/vxFillStyle.h"
#include "trevix/canvas/vxPenStyle.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/uikit/ui/vxSmallControls.h"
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

TpenStyleFrame::TpenStyleFrame(QWidget* parent) : QWidget(parent) {
    setObjectName("TpenStyleFrame");
    auto* l = styleFrameRow(this);
    TypeCBox = new TvxDropDown(this);
    wEd = new TvxSpinEditFloat(this);
    wEd->rules.MinValue = 0.001;
    wEd->rules.MaxValue = 300;
    wEd->rules.Increment = 0.01;
    colorBtn = new TvxColorBtn(this);
    l->addWidget(TypeCBox);
    l->addWidget(wEd);
    l->addWidget(colorBtn);
    l->addStretch();
    TypeCBox->onIndexChosen = [this](TvxComboBox*, int i) { kindSelected(i); };
    frameOnValue(wEd, [this](double mm) {
        if (filling_ || !pen_) return;
        pen_->setCoreWidth(mm * TvxSysBase::unitsPerMm);
        changed();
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
    wEd->setVisible(any);
    colorBtn->setVisible(any && !pen_->paintsFill());
    if (any) {
        wEd->setValue(pen_->coreWidth() / TvxSysBase::unitsPerMm);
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

TfillStyleFrame::TfillStyleFrame(QWidget* parent) : QWidget(parent) {
    setObjectName("TfillStyleFrame");
    auto* l = styleFrameRow(this);
    typeCBox = new TvxDropDown(this);
    typeCBox->addItem("None", kindNone);
    typeCBox->addItem("Color", kindColor);
    colorBtn = new TvxColorBtn(this);
    l->addWidget(typeCBox);
    l->addWidget(colorBtn);
    l->addStretch();
    typeCBox->onIndexChosen = [this](TvxComboBox*, int i) { kindSelected(i); };
    if (auto* u = colorBtn->user1())
        u->onColorChange = [this](bool wasChanged) {
            if (!wasChanged || !fill_) return;
            const uint32_t c = frameColorOf(colorBtn);
            if (c == 0)
                fill_->setNone();
            else
                fill_->setColor(c);
            showKind(c == 0 ? kindNone : kindColor);
            if (onChange) onChange();
        };
}

TfillStyleFrame::~TfillStyleFrame() = default;

void TfillStyleFrame::bind(TfillStyle* fill) {
    fill_ = fill;
    reload();
}

void TfillStyleFrame::bindWithAuto(TfillStyle* fill, int32_t value) {
    fill_ = fill;
    showKind(value);
}

void TfillStyleFrame::addAutoEntry(const QString& caption, int32_t value) {
    const int at = styleFrameIndexOfData(typeCBox, kindColor) + 1;
    typeCBox->insertItem(at, caption, value);
}

void TfillStyleFrame::reload() {
    if (!fill_) return showKind(noKind);
    // Kinds this frame cannot edit yet (textures, gradients) show as no entry.
    showKind(fill_->isInvisible() ? kindNone : fill_->kind == fkColor ? kindColor : noKind);
}

int32_t TfillStyleFrame::selectedValue() const {
    const int i = typeCBox->currentIndex();
    return i < 0 ? noKind : typeCBox->itemData(i).toInt();
}

void TfillStyleFrame::showKind(int32_t kind) {
    filling_ = true;
    typeCBox->setCurrentIndex(styleFrameIndexOfData(typeCBox, kind));
    colorBtn->setVisible(kind == kindColor);
    if (kind == kindColor && fill_) frameShowColor(colorBtn, fill_->color, false);
    filling_ = false;
}

void TfillStyleFrame::kindSelected(int index) {
    if (index < 0 || filling_ || !fill_) return;
    const int32_t kind = typeCBox->itemData(index).toInt();
    if (kind == kindNone)
        fill_->setNone();
    else if (kind == kindColor && !(fill_->kind == fkColor && fill_->isVisible()))
        fill_->setColor(0xFFC0C0C0);
    showKind(kind);
    if (onChange) onChange();
}

}  // namespace trevix
