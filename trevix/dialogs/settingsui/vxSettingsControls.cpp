#include "trevix/dialogs/settingsui/vxSettingsControls.h"

#include <QHBoxLayout>

#include "trevix/uikit/ui/vxButton.h"
#include "trevix/uikit/ui/vxHelpBtn.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

TvxSpacedBtn* captionedButton(QWidget* parent, const char* caption) {
    auto* b = new TvxSpacedBtn(parent);
    b->setText(QString::fromUtf8(caption));
    return b;
}

TvxLabel* captionLabel(QWidget* parent, const char* caption) {
    auto* l = new TvxLabel(parent);
    l->setText(QString::fromUtf8(caption));
    return l;
}

TvxComboBox* itemList(QWidget* parent, const QStringList& items) {
    auto* box = new TvxComboBox(parent);
    box->addItems(items);
    return box;
}

QHBoxLayout* closeButtonRow(QWidget* parent, TvxCloseDlgBtn*& close, TvxHelpBtn** help) {
    auto* row = new QHBoxLayout;
    if (help) {
        *help = new TvxHelpBtn(parent);
        row->addWidget(*help);
    }
    row->addStretch();
    close = new TvxCloseDlgBtn(parent);
    row->addWidget(close);
    return row;
}

}  // namespace trevix
