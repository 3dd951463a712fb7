#include "trevix/dialogs/ui/vxPagedDlg.h"

#include <QVBoxLayout>

#include "trevix/uikit/ui/vxPageControl.h"

namespace trevix {

TpagedDlg::TpagedDlg(QWidget* parent, const QString& name, const QString& caption)
    : TvxCloseDlg(parent, name, caption) {
    pages = new TvxPageControl(this);
    rows_->addWidget(pages);
}

}  // namespace trevix
