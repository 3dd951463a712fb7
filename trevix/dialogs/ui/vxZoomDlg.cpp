#include "trevix/dialogs/ui/vxZoomDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "trevix/core/vxTvx.h"
#include "trevix/core/vxViewCfg.h"
#include "trevix/model/vxFocus.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxGroupBox.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/uikit/ui/vxSpinEdit.h"
#include "trevix/views/ui/vxFocView.h"
#include "trevix/views/ui/vxView.h"

namespace trevix {

TzoomDlg::TzoomDlg(QWidget* parent) : TvxCloseDlg(parent, "zoomDlg", "Zoom") {
    auto* docBox = titledGroupBox(this, "This doc");
    auto* docRows = new QVBoxLayout(docBox);
    auto* zoomRow = new QHBoxLayout;
    zoomRow->addWidget(new QLabel("Current zoom (%)", docBox));
    zoomEd = new TvxSpinEditFloat(docBox);
    zoomEd->rules.MinValue = 6;
    zoomEd->rules.MaxValue = 10000;
    zoomEd->rules.Increment = 0.5;
    zoomEd->setFloatFormat(TfloatFormat::ffFixed);
    zoomRow->addWidget(zoomEd);
    applyBtn = captionedButton(docBox, "Preview");
    zoomRow->addWidget(applyBtn);
    docRows->addLayout(zoomRow);
    useDefZoomChkBox = captionedCheckBox(docBox, "Initial zoom = community-zoom");
    docRows->addWidget(useDefZoomChkBox);
    rows_->addWidget(docBox);
    setDefZoomBtn = captionedButton(this, "Set community zoom = current zoom");
    rows_->addWidget(setDefZoomBtn);
    closeRows(&helpBtn);
}

void TzoomDlg::initFor(TzoomDlgTarget target) {
    target_ = std::move(target);
    zoomEd->setValue(static_cast<long double>(target_.zoom ? target_.zoom() : 1.0) * 100);
    const bool hasDoc = target_.docSwitches != nullptr;
    if (hasDoc) useDefZoomChkBox->setCheckedSilently((*target_.docSwitches & TvxViewCfg::swCommonZoom) != 0);
    useDefZoomChkBox->setVisible(hasDoc);
    setDefZoomBtn->setVisible(hasDoc);
    if (!hasDoc) zoomEd->rules.Increment = 10;
    helpBtn->setHelpTitle(windowTitle());
    helpBtn->addHelpText(32);
}

void TzoomDlg::setEvents() {
    TvxCloseDlg::setEvents();
    connect(applyBtn, &QAbstractButton::clicked, this, [this] { applyZoom(); });
    zoomEd->onValue = [this](TvxSpinEditFloat&, long double) { applyZoom(); };
    zoomEd->onAccept = [this](TvxSpinEdit&) { applyZoom(); };
    useDefZoomChkBox->onCheckedChange = [this](TvxCheckBox*, bool on) {
        if (!target_.docSwitches) return;
        if (on)
            *target_.docSwitches |= TvxViewCfg::swCommonZoom;
        else
            *target_.docSwitches &= static_cast<uint16_t>(~TvxViewCfg::swCommonZoom);
    };
    connect(setDefZoomBtn, &QAbstractButton::clicked, this, [this] {
        if (target_.communityZoom && target_.zoom) *target_.communityZoom = target_.zoom();
    });
}

void TzoomDlg::applyZoom() {
    if (!target_.setZoom) return;
    const double wanted = static_cast<double>(zoomEd->Value()) / 100;
    const double taken = target_.setZoom(wanted);
    if (taken != wanted) zoomEd->setValue(static_cast<long double>(taken) * 100);
}

void runZoomDialog(TvxView& window) {
    TfocViewCtl* view = window.activeViewCtl();
    if (!view || !view->shownContainer()) return;
    TzoomDlgTarget target;
    target.zoom = [&window] {
        TfocViewCtl* v = window.activeViewCtl();
        return v ? v->zoom() : 1.0;
    };
    target.setZoom = [&window](double z) { return window.setZoomOfFocus(z); };
    if (Tfocus* doc = window.activeDoc(); doc && doc->viewCfg) target.docSwitches = &doc->viewCfg->switches;
    if (vx && vx->defaultViewCfg) target.communityZoom = &vx->defaultViewCfg->zoom;
    TzoomDlg dialog(&window);
    dialog.initFor(std::move(target));
    dialog.showModal();
}

}  // namespace trevix
