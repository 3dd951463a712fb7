#include "trevix/dialogs/ui/vxLcsFrame.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "trevix/canvas/vxGradient.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/foundation/vxColors.h"
#include "trevix/geometry/vx2AT.h"
#include "trevix/geometry/vxLcsOps.h"
#include "trevix/model/vx2obj.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlg.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxSpinEdit.h"

namespace trevix {

namespace {

constexpr double lcsTwoPi = 2 * std::numbers::pi;
constexpr double lcsDegree = std::numbers::pi / 180;

double lcsNormalized(double a) {
    a = std::fmod(a, lcsTwoPi);
    if (a < 0) a += lcsTwoPi;
    return a >= lcsTwoPi - 1e-12 ? 0 : a;
}

// The angle operation of a mode and an entered angle (radians); nil for a plain angle of 0.
std::unique_ptr<T2atOp> lcsAngleOp(int mode, double angle) {
    if (mode == TLcsFrame::modeAngle) {
        angle = lcsNormalized(angle);
        if (angle <= 1e-7 || angle >= lcsTwoPi - 1e-7) return nullptr;
        return std::make_unique<T2atRotate>(1, angle);
    }
    const double axis = mode == TLcsFrame::modeLRFlip ? angle + std::numbers::pi
                        : mode == TLcsFrame::modeAxis ? 2 * angle
                                                      : angle;
    auto r = std::make_unique<T2atReflectAL>(1, lcsNormalized(axis));
    r->reflectMode = uint8_t(mode - 1);
    return r;
}

// The scale or stretch operation; nil for no scale and no skew.
std::unique_ptr<T2atOp> lcsStretchOp(double sx, double sy, double skew) {
    if (skew == 0) {
        if (sx == 1 && sy == 1) return nullptr;
        return std::make_unique<T2atScale>(1, sx, sy);
    }
    return std::make_unique<T2atStretch>(1, sx, sy, skew);
}

struct TlcsParts {
    bool reflection = false;
    double angle = 0, sx = 1, sy = 1, skew = 0;
};

// What the angle operation followed by the stretch decomposes into; false when it does not.
bool lcsDecompose(int mode, double angle, double sx, double sy, double skew, TlcsParts& out) {
    T2AT t;
    if (std::unique_ptr<T2atOp> a = lcsAngleOp(mode, angle)) {
        static_cast<T2atCpOp&>(*a).setCentre(0, {0, 0});
        t.applyOp(*a);
    }
    if (std::unique_ptr<T2atOp> s = lcsStretchOp(sx, sy, skew)) {
        static_cast<T2atCpOp&>(*s).setCentre(0, {0, 0});
        t.applyOp(*s);
    }
    const TM33& m = t.matrix;
    return T2AT::decomposeMatrix(m.m11, m.m12, m.m21, m.m22, out.reflection, out.angle, out.sx, out.sy, out.skew);
}

}  // namespace

// ---- popup

TLcsMorePop::TLcsMorePop(TLcsFrame& frame) : frame_(frame) {
    const TColor back = argbToColor(0xFFFFFFFF);
    addItem(nullptr, "Remove Transform", cmdRemove, back);
    addItem(nullptr, "Minimize dialog values: Scale, Skew", cmdMinimizeScaleSkew, back);
}

void TLcsMorePop::doCommand(TvxMenuItem* item) { frame_.moreCommand(item->tag); }

// ---- frame

TLcsFrame::TLcsFrame(QWidget* parent) : QWidget(parent) {
    auto* l = frameColumn(this, "TLcsFrame");
    RCBox = dropDownList(this, {"Angle:", "TB-flip + angle:", "LR-flip + angle:", "Reflection axis:"});
    angleEd = frameFloatEdit(this, 0, 360, 1);
    auto* rangeLbl = captionLabel(this, "0..360");
    l->addWidget(frameRowOf(this, {RCBox, angleEd, rangeLbl}));
    sxEd = frameFloatEdit(this, 0.001, 100000, 0.1);
    syEd = frameFloatEdit(this, 0.001, 100000, 0.1);
    strEd = frameFloatEdit(this, -100000, 100000, 0.1);
    moreBtn = new TvxButton(this);
    moreBtn->setText("...");
    l->addWidget(frameRowOf(this, {frameLabelBelow(this, sxEd, "Scale x"), frameLabelBelow(this, syEd, "Scale y"),
                                   frameLabelBelow(this, strEd, "Skew"), moreBtn}));
    RCBox->onIndexChosen = [this](TvxComboBox*, int i) { modeChosen(i); };
    for (TvxSpinEditFloat* ed : {angleEd, sxEd, syEd, strEd}) frameOnValue(ed, [this, ed](double) { valueEdited(ed); });
    connect(moreBtn, &QAbstractButton::clicked, this, [this] {
        TLcsMorePop pop(*this);
        pop.popUp(moreBtn, 0, moreBtn->height() - 1);
    });
}

TLcsFrame::~TLcsFrame() = default;

void TLcsFrame::setTarget(T2obj* target) {
    target_ = target;
    gradient_ = nullptr;
    updateControls();
}

void TLcsFrame::setTarget(TbaseGradient* gradient) {
    target_ = nullptr;
    gradient_ = gradient;
    updateControls();
}

TLcsOps* TLcsFrame::ops() const {
    if (target_) return target_->transform.get();
    return gradient_ ? gradient_->ops.get() : nullptr;
}

void TLcsFrame::dropOps() {
    if (target_) target_->transform.reset();
    if (gradient_) gradient_->ops.reset();
}

void TLcsFrame::addOp(std::unique_ptr<T2atOp> op) {
    if (target_) target_->addTransformOp(std::move(op));
    if (gradient_) gradient_->addOpLast(std::move(op));
}

void TLcsFrame::updateControls() {
    bool reflection = false;
    uint8_t reflectMode = 0;
    double angle = 0, sx = 1, sy = 1, skew = 0;
    if (TLcsOps* list = ops())
        list->getParams(reflection, reflectMode, angle, sx, sy, skew);
    else
        TLcsOps::defaultParams(reflection, reflectMode, angle, sx, sy, skew);
    filling_ = true;
    RCBox->setCurrentIndex(reflection ? 1 + std::min<int>(reflectMode, 2) : modeAngle);
    double degrees = angle == 0 ? 0.0 : lcsNormalized(screenSign() * angle) / lcsDegree;
    if (degrees >= 360 - 1e-9) degrees = 0;
    angleEd->setValue(degrees);
    sxEd->setValue(sx);
    syEd->setValue(sy);
    // No "-0" for a gradient without skew.
    strEd->setValue(skew == 0 ? 0.0 : screenSign() * skew);
    filling_ = false;
}

void TLcsFrame::modeChosen(int index) {
    if (filling_ || (!target_ && !gradient_) || index < 0) return;
    TLcsOps* list = ops();
    T2atOp* first = list && list->count() > 0 ? list->op(0) : nullptr;
    if (auto* r = dynamic_cast<T2atReflectAL*>(first); r && index >= modeTBFlip) {
        // The reflection keeps its axis; only the way its angle is read changes.
        r->reflectMode = uint8_t(index - 1);
        filling_ = true;
        double degrees = lcsNormalized(screenSign() * r->effectiveAngle()) / lcsDegree;
        if (degrees >= 360 - 1e-9) degrees = 0;
        angleEd->setValue(degrees);
        filling_ = false;
        apply();
        return;
    }
    valueEdited(RCBox);
}

bool TLcsFrame::accepts(QObject* edit) const {
    if (edit == angleEd || edit == RCBox) return true;
    const double sx = double(sxEd->Value()), sy = double(syEd->Value()), skew = screenSign() * double(strEd->Value());
    if (skew == 0) return true;
    // The stretch must stay positive definite ...
    if (!(sx > 0 && sx * sy - skew * skew > 0)) return false;
    // ... and read back as what was entered, with the fields not edited unchanged.
    bool reflection = false;
    uint8_t reflectMode = 0;
    double angle = 0, oldSx = 1, oldSy = 1, oldSkew = 0;
    if (TLcsOps* list = ops()) list->getParams(reflection, reflectMode, angle, oldSx, oldSy, oldSkew);
    const int mode = RCBox->currentIndex();
    const double a = screenSign() * double(angleEd->Value()) * lcsDegree;
    TlcsParts now, before;
    if (!lcsDecompose(mode, a, sx, sy, skew, now)) return false;
    const double bSx = edit == sxEd ? oldSx : sx, bSy = edit == syEd ? oldSy : sy, bSkew = edit == strEd ? oldSkew : skew;
    if (!lcsDecompose(mode, a, bSx, bSy, bSkew, before)) return false;
    auto near = [](double x, double y) { return std::abs(x - y) < 1e-7; };
    if (now.reflection != before.reflection || !near(now.angle, before.angle)) return false;
    if (edit != sxEd && !near(now.sx, before.sx)) return false;
    if (edit != syEd && !near(now.sy, before.sy)) return false;
    if (edit != strEd && !near(now.skew, before.skew)) return false;
    return true;
}

void TLcsFrame::valueEdited(QObject* edit) {
    if (filling_ || (!target_ && !gradient_)) return;
    if (!accepts(edit)) {
        updateControls();
        return;
    }
    rebuild();
    apply();
}

void TLcsFrame::rebuild() {
    dropOps();
    const int mode = std::max(0, RCBox->currentIndex());
    const TcoP centre = target_ ? target_->boundsTo() : gradient_->centre();
    std::unique_ptr<T2atOp> list[2] = {
        lcsAngleOp(mode, screenSign() * double(angleEd->Value()) * lcsDegree),
        lcsStretchOp(double(sxEd->Value()), double(syEd->Value()), screenSign() * double(strEd->Value()))};
    for (std::unique_ptr<T2atOp>& op : list) {
        if (!op) continue;
        static_cast<T2atCpOp&>(*op).setCentre(1, centre);
        addOp(std::move(op));
    }
    // A full turn shows as 0.
    filling_ = true;
    if (double(angleEd->Value()) >= 360 - 1e-9) angleEd->setValue(0);
    filling_ = false;
}

void TLcsFrame::moreCommand(int32_t command) {
    if (!target_ && !gradient_) return;
    if (command == TLcsMorePop::cmdRemove) {
        dropOps();
        updateControls();
        apply();
    } else if (command == TLcsMorePop::cmdMinimizeScaleSkew) {
        if (target_) target_->applyTransformOps();
        if (gradient_) gradient_->bakeTransform();
        updateControls();
        apply();
    }
}

void TLcsFrame::apply() {
    if (target_) target_->changed();
    if (onChange) onChange();
    if (notifyHost)
        if (auto* d = qobject_cast<TvxDlg*>(window())) d->repaintCurrentView();
}

QWidget* addTransformPage(QTabWidget* pages, TLcsFrame*& frame, TvxHelpBtn*& help) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    frame = new TLcsFrame(page);
    help = new TvxHelpBtn(page);
    auto* row = new QHBoxLayout;
    row->addWidget(frame);
    row->addWidget(help, 0, Qt::AlignTop);
    row->addStretch();
    column->addLayout(row);
    column->addStretch();
    pages->addTab(page, "Transform");
    return page;
}

void bindTransformPage(QTabWidget* pages, QWidget* page, TLcsFrame* frame, TvxHelpBtn* help, T2obj* target,
                       bool enabled) {
    frame->setTarget(target);
    frame->setEnabled(enabled);
    help->setHelp(pages->tabText(pages->indexOf(page)), 131);
}

}  // namespace trevix
