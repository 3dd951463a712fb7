#include "trevix/dialogs/settingsui/vxPenCycleDlg.h"

#include <QHBoxLayout>

#include "trevix/foundation/vxUiColors.h"
#include "trevix/uikit/ui/vxColorBtn.h"
#include "trevix/uikit/ui/vxSmallControls.h"

namespace trevix {

TpenCycleDlg::TpenCycleDlg(QWidget* parent) : TvxCloseDlg(parent) {
    setObjectName("penCycleDlg");
    setWindowTitle("Colors for default intensity");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(365, 49);
    auto* row = new QHBoxLayout(this);
    for (size_t i = 0; i < colorBtns.size(); ++i) {
        colorBtns[i] = new TvxColorBtn(this);
        colorBtns[i]->setObjectName(QStringLiteral("CBtn%1").arg(i + 1));
        colorBtns[i]->setFixedSize(30, 30);
        row->addWidget(colorBtns[i]);
        setButtonColor(int(i), uiTreeSubframeColors[i]);
    }
    sampleCBox = new TvxDropDown(this);
    sampleCBox->addItems({"examples:", "example 1"});
    sampleCBox->setCurrentIndex(0);
    row->addWidget(sampleCBox);
    row->addStretch();
    closeDlgBtn = new TvxCloseDlgBtn(this);
    row->addWidget(closeDlgBtn);
    loaded();
    initDlg();
}

Tcolor32 TpenCycleDlg::buttonColor(int i) const {
    const TvxColorBtnUser1* b = colorBtns[size_t(i)]->user1();
    return b ? colorToArgb(b->color) | 0xFF000000 : uiTreeSubframeColors[i];
}

void TpenCycleDlg::setButtonColor(int i, Tcolor32 color) {
    if (TvxColorBtnUser1* b = colorBtns[size_t(i)]->user1()) b->setColor(argbToColor(color), {}, {});
    colorBtns[size_t(i)]->update();
}

void TpenCycleDlg::setEvents() {
    TvxCloseDlg::setEvents();
    connect(sampleCBox, &QComboBox::activated, this, [this](int index) {
        if (index != 1) return;
        for (int i = 0; i < 4; ++i) setButtonColor(i, defaultTreeSubframeColors[i]);
    });
}

void TpenCycleDlg::done(int result) {
    for (int i = 0; i < 4; ++i) uiTreeSubframeColors[i] = buttonColor(i);
    updateTreeSubframeDarkColors();
    TvxDlg::done(result);
}

}  // namespace trevix
