#include "trevix/core/ui/vxQtListControl.h"

#include <QComboBox>

namespace trevix {

void TqtComboList::beginUpdate() {
    box_.setUpdatesEnabled(false);
    signalsWereBlocked_ = box_.blockSignals(true);
}

void TqtComboList::endUpdate() {
    box_.blockSignals(signalsWereBlocked_);
    box_.setUpdatesEnabled(true);
}

void TqtComboList::clearItems() { box_.clear(); }

int32_t TqtComboList::addItem(const std::string& text) {
    box_.addItem(QString::fromStdString(text));
    return box_.count() - 1;
}

bool TqtComboList::selectItemByText(const std::string& text) {
    const int i = box_.findText(QString::fromStdString(text), Qt::MatchExactly);
    if (i < 0) return false;
    box_.setCurrentIndex(i);
    return true;
}

void TqtComboList::setItemIndex(int32_t index) { box_.setCurrentIndex(index); }

int32_t TqtComboList::itemIndex() const { return box_.currentIndex(); }

}  // namespace trevix
