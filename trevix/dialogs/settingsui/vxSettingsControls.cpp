#include "trevix/dialogs/settingsui/vxSettingsControls.h"

#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

TvxComboBox* itemList(QWidget* parent, const QStringList& items) {
    auto* box = new TvxComboBox(parent);
    box->addItems(items);
    return box;
}

}  // namespace trevix
