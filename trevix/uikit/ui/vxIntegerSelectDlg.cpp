#include "trevix/uikit/ui/vxIntegerSelectDlg.h"

#include <QComboBox>
#include <QPushButton>
#include <memory>

#include "trevix/model/vxObjUi.h"

namespace trevix {

TintegerSelectDlg::TintegerSelectDlg(const std::string& caption, int32_t min, int32_t max, int32_t start,
                                     QWidget* parent)
    : TvxDlg(parent), min_(min) {
    setWindowTitle(QString::fromStdString(caption));
    resize(220, 96);
    closeOnEscape = true;
    closeOnEnter = true;
    numbers_ = new QComboBox(this);
    numbers_->setGeometry(16, 16, 188, 24);
    for (int64_t n = min; n <= max; ++n) numbers_->addItem(QString::number(n));
    if (numbers_->count() > 0) numbers_->setCurrentIndex(start >= min && start <= max ? int(start - min) : 0);
    closeBtn_ = new QPushButton(QStringLiteral("Close"), this);
    closeBtn_->setGeometry(62, 56, 96, 28);
    closeBtn_->setDefault(true);
    initDlg();
}

void TintegerSelectDlg::setEvents() {
    TvxDlg::setEvents();
    connect(closeBtn_, &QPushButton::clicked, this, [this] { done(1); });
}

int32_t TintegerSelectDlg::value() const {
    const int i = numbers_->currentIndex();
    return i < 0 ? -1 : min_ + i;
}

int32_t chooseIntegerByDialog(const std::string& caption, int32_t min, int32_t max, int32_t start) {
    auto dlg = std::make_unique<TintegerSelectDlg>(caption, min, max, start);
    dlg->showModal();
    return dlg->value();
}

namespace {

// The object commands ask their counts through this dialog once the UI kit is linked in.
const bool integerChoiceInstalled = (objectUi().chooseInteger = &chooseIntegerByDialog, true);

}  // namespace

}  // namespace trevix
