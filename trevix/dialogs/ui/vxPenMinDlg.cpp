#include "trevix/dialogs/ui/vxPenMinDlg.h"

#include <QVBoxLayout>

#include "trevix/canvas/vxFaceStyle.h"
#include "trevix/dialogs/ui/vxStyleFrames.h"
#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxDlgParts.h"

namespace trevix {

TpenMinDlg::TpenMinDlg(QWidget* parent) : TvxDlg(parent) {
    setObjectName("penMinDlg");
    auto* rows = new QVBoxLayout(this);
    penFrame = new TpenStyleFrame(this);
    rows->addWidget(penFrame);
    closeBtn = new TvxCloseDlgBtn(this);
    addButtonRow(*rows, {closeBtn});
    resize(251, 132);
    loaded();
}

TpenMinDlg::~TpenMinDlg() = default;

void TpenMinDlg::init(TpenStyle* pen, const TstyleOptions& options, const Thooks& hooks) {
    pen_ = pen;
    options_ = std::make_unique<TstyleOptions>(options);
    hooks_ = hooks;
    penFrame->setPen(pen, *options_);
    penFrame->onWidthChange = hooks_.second;
    penFrame->onKindChange = hooks_.first;
}

}  // namespace trevix
