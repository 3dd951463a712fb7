// A combo box of the toolkit as a list control the system object fills (font lists).
#pragma once

#include "trevix/core/vxListControl.h"

class QComboBox;

namespace trevix {

class TqtComboList : public TlistControl {
public:
    explicit TqtComboList(QComboBox& box) : box_(box) {}
    void beginUpdate() override;
    void endUpdate() override;
    void clearItems() override;
    int32_t addItem(const std::string& text) override;
    bool selectItemByText(const std::string& text) override;
    void setItemIndex(int32_t index) override;
    int32_t itemIndex() const override;

private:
    QComboBox& box_;
    bool signalsWereBlocked_ = false;
};

}  // namespace trevix
