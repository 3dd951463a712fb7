#include "trevix/dialogs/ui/vxMemoDlg.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgParts.h"
#include "trevix/uikit/ui/vxSmallControls.h"
#include "trevix/views/controls/ui/vxMemo.h"

namespace trevix {

TvxMemoDlg::TvxMemoDlg(QWidget* parent) : TvxDlg(parent) {
    setObjectName("memoDlg");
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    Memo = new TvxMemo(this);
    rows->addWidget(Memo, 1);
    BPanel = new TvxBPanel(this);
    closeBtn = new TvxCloseDlgBtn(BPanel);
    addRightButtons(*new QHBoxLayout(BPanel), {closeBtn});
    rows->addWidget(BPanel);
    resize(320, 240);
    loaded();
}

}  // namespace trevix
