#include "trevix/dialogs/ui/vxPenDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/uikit/ui/vxButton.h"

namespace trevix {

TpenDlg::TpenDlg(QWidget* parent) : TvxDlg(parent) {
    setObjectName("penDlg");
    auto* main = new QVBoxLayout(this);
    penFrame = new TpenStyleFrame(this);
    main->addWidget(penFrame);
    closeDlgBtn = new TvxCloseDlgBtn(this);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(closeDlgBtn);
    main->addLayout(bottom);
}

TpenDlg::~TpenDlg() = default;

void TpenDlg::setEvents() {
    TvxDlg::setEvents();
    connect(closeDlgBtn, &QPushButton::clicked, this, [this] { accept(); });
    penFrame->onChange = [this] {
        if (onChange) onChange();
    };
}

void TpenDlg::bind(TpenStyle& pen, const QString& caption) {
    setWindowTitle(caption);
    penFrame->bind(&pen);
}

void editPen(TpenStyle& pen, const QString& caption, TvxDlg* over, const std::function<void()>& onChange) {
    TpenDlg dlg;
    dlg.initDlg();
    dlg.bind(pen, caption);
    dlg.onChange = onChange;
    if (over)
        dlg.showModalReplacing(over);
    else
        dlg.showModal();
}

}  // namespace trevix
