#include "trevix/dialogs/ui/vxEffectFrame.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

#include "trevix/core/vxBgzEffects.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/foundation/vxSysBase.h"
#include "trevix/model/vx2obj.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxSpinEdit.h"

namespace trevix {

namespace {

constexpr double effectFrameUnitsPerMm = TvxSysBase::unitsPerMm;

TvxDropShadow* effectFrameShadow(T2obj* obj) { return dynamic_cast<TvxDropShadow*>(obj->effect.get()); }
TvxGlow* effectFrameGlow(T2obj* obj) { return dynamic_cast<TvxGlow*>(obj->effect.get()); }

}  // namespace

TbgzEffectFrame::TbgzEffectFrame(QWidget* parent) : QWidget(parent) {
    auto* l = frameColumn(this, "TbgzEffectFrame");
    CBox = dropDownList(this, {"Color effect: None", "Drop Shadow RB", "Drop Shadow B", "Glow"});
    l->addWidget(frameRowOf(this, {CBox}));

    offEd = frameFloatEdit(this, 0, 10, 0.1);
    sigmaEd = frameFloatEdit(this, 0, 3, 0.1);
    alphaEd = new TvxSpinEditInteger(this);
    alphaEd->rules.MinValue = 40;
    alphaEd->rules.MaxValue = 200;
    shadowBox_ = frameRowOf(this, {frameLabelBelow(this, offEd, "Offset"), frameLabelBelow(this, sigmaEd, "Blur"),
                                   frameLabelBelow(this, alphaEd, "Opacity")});
    l->addWidget(shadowBox_);

    glowWEd = frameFloatEdit(this, 0, 10, 0.1);
    glowColorBtn = new TvxColorBtn(this);
    glowBox_ = frameRowOf(this, {frameLabelBelow(this, glowWEd, "Size"), glowColorBtn});
    l->addWidget(glowBox_);
    l->addStretch();

    CBox->onIndexChosen = [this](TvxComboBox*, int i) { effectChosen(i); };
    frameOnValue(offEd, [this](double) { valueChanged(offEd); });
    frameOnValue(sigmaEd, [this](double) { valueChanged(sigmaEd); });
    frameOnValue(glowWEd, [this](double) { valueChanged(glowWEd); });
    QObject::connect(alphaEd, &QLineEdit::textChanged, this, [this] { valueChanged(alphaEd); });
    if (auto* u = glowColorBtn->user1())
        u->onColorChange = [this](bool wasChanged) {
            if (wasChanged) valueChanged(glowColorBtn);
        };
}

TbgzEffectFrame::~TbgzEffectFrame() = default;

void TbgzEffectFrame::bind(T2obj* obj) {
    obj_ = obj;
    updateControls(nullptr);
}

void TbgzEffectFrame::updateControls(QObject* source) {
    if (!obj_) return;
    filling_ = true;
    if (source != CBox) {
        int entry = entryNone;
        if (TvxDropShadow* s = effectFrameShadow(obj_))
            entry = s->directionCode() == TvxDropShadow::dropShadowB ? entryShadowB : entryShadowRB;
        else if (effectFrameGlow(obj_))
            entry = entryGlow;
        CBox->setCurrentIndex(entry);
    }
    const int entry = CBox->currentIndex();
    const bool shadow = entry == entryShadowRB || entry == entryShadowB;
    shadowBox_->setVisible(shadow);
    glowBox_->setVisible(entry == entryGlow);
    if (TvxDropShadow* s = shadow ? effectFrameShadow(obj_) : nullptr) {
        offEd->setValue(s->dominantOffset() / effectFrameUnitsPerMm);
        sigmaEd->setValue(s->blur / effectFrameUnitsPerMm);
        alphaEd->setValue(int(s->color >> 24));
    }
    if (TvxGlow* g = entry == entryGlow ? effectFrameGlow(obj_) : nullptr) {
        glowWEd->setValue(g->size / effectFrameUnitsPerMm);
        frameShowColor(glowColorBtn, g->color, false);
    }
    filling_ = false;
}

void TbgzEffectFrame::effectChosen(int index) {
    if (filling_ || !obj_ || index < 0) return;
    // A new choice starts from the effect's defaults; nothing of the previous one is kept.
    obj_->effect.reset();
    if (index == entryShadowRB)
        obj_->effect = TvxDropShadow::createDirection(TvxDropShadow::dropShadowRB);
    else if (index == entryShadowB)
        obj_->effect = TvxDropShadow::createDirection(TvxDropShadow::dropShadowB);
    else if (index == entryGlow)
        obj_->effect = std::make_unique<TvxGlow>();
    updateControls(CBox);
    notify();
}

void TbgzEffectFrame::valueChanged(QObject* control) {
    if (filling_ || !obj_) return;
    const int entry = CBox->currentIndex();
    if (entry == entryShadowRB || entry == entryShadowB) {
        if (!effectFrameShadow(obj_)) obj_->effect = std::make_unique<TvxDropShadow>();
        TvxDropShadow& s = *effectFrameShadow(obj_);
        const double off = double(offEd->Value()) * effectFrameUnitsPerMm;
        s.dy = float(off);
        s.dx = entry == entryShadowRB ? float(off) : 0.0f;
        s.blur = float(double(sigmaEd->Value()) * effectFrameUnitsPerMm);
        s.color = (s.color & 0x00FFFFFFu) | (uint32_t(alphaEd->Value()) << 24);
    } else if (entry == entryGlow) {
        if (!effectFrameGlow(obj_)) obj_->effect = std::make_unique<TvxGlow>();
        TvxGlow& g = *effectFrameGlow(obj_);
        if (control == glowWEd) g.size = float(double(glowWEd->Value()) * effectFrameUnitsPerMm);
        if (control == glowColorBtn) g.color = (g.color & 0xFF000000u) | (frameColorOf(glowColorBtn) & 0x00FFFFFFu);
    } else {
        obj_->effect.reset();
    }
    notify();
}

void TbgzEffectFrame::notify() {
    if (onChange) onChange();
}

}  // namespace trevix
