#include "trevix/dialogs/ui/vxAdConnDlg.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>

#include "trevix/core/vxAdConns.h"
#include "trevix/model/vx2obj.h"
#include "trevix/model/vxObjUi.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

TadConnDlg::TadConnDlg(QWidget* parent) : TvxCloseDlg(parent) {
    setObjectName("adConnDlg");
    setWindowTitle("Sticky left side");
    setWindowFlags(windowFlags() & ~(Qt::WindowContextHelpButtonHint | Qt::WindowMinMaxButtonsHint));
    // As wide as its caption, so that the title bar shows it whole.
    resize(std::max(243, captionWidth()), 45);
    CBox = dropDownList(this, {"None", "5", "10", "20"});
    auto* lbl = captionLabel(this, "mm");
    helpBtn = new TvxHelpBtn(this);
    closeDlgBtn = new TvxCloseDlgBtn(this);
    setRowOf(this, {CBox, lbl, nullptr, helpBtn, closeDlgBtn});
    initDlg();
}

void TadConnDlg::setEvents() {
    TvxCloseDlg::setEvents();
    CBox->onIndexChosen = [this](TvxComboBox*, int i) {
        static constexpr int16_t distances[] = {-1, 5, 10, 20};
        if (obj_ && obj_->stickies) obj_->stickies->distance = i >= 0 && i < 4 ? distances[i] : -1;
    };
    CBox->installEventFilter(this);
}

void TadConnDlg::setObject(T2obj& object) {
    obj_ = &object;
    if (!object.stickies) object.stickies = std::make_unique<TadConns>();
    oldDistance_ = object.stickies->distance;
    // Any other stored distance shows "None" and stays until another entry is chosen.
    const int16_t d = oldDistance_;
    CBox->setCurrentIndex(d == 5 ? 1 : d == 10 ? 2 : d == 20 ? 3 : 0);
    helpBtn->setHelp(windowTitle(), 130);
}

bool TadConnDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == CBox && event->type() == QEvent::KeyPress && !(CBox->view() && CBox->view()->isVisible())) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            done(1);
            return true;
        }
        if (key == Qt::Key_Escape) {
            if (obj_ && obj_->stickies) obj_->stickies->distance = oldDistance_;
            done(2);
            return true;
        }
    }
    return TvxDlg::eventFilter(watched, event);
}

namespace {
const bool adConnDlgInstalled = (
    objectUi().stickyDialog = [](T2obj& o) { showDlgWith<TadConnDlg>(o, &TadConnDlg::setObject); }, true);
}  // namespace

}  // namespace trevix
