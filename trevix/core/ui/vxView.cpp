#include "trevix/core/ui/vxView.h"

#include <QApplication>

namespace trevix {

TvxView::TvxView() {
    setWindowTitle(QApplication::applicationDisplayName());
    resize(1024, 700);
}

TvxView::~TvxView() = default;

}  // namespace trevix
