// The small dialog that asks for a count: a drop-down of the numbers from a minimum to a maximum
// and a close button; the number shown when it closes is the answer, so it cannot be cancelled.
#pragma once

#include <cstdint>
#include <string>

#include "trevix/uikit/ui/vxDlg.h"

class QComboBox;
class QPushButton;

namespace trevix {

class TintegerSelectDlg : public TvxDlg {
    Q_OBJECT

public:
    // The caption, and the numbers min to max with start selected (the first when start lies
    // outside).
    TintegerSelectDlg(const std::string& caption, int32_t min, int32_t max, int32_t start, QWidget* parent = nullptr);
    // The selected number; -1 only for an empty list (min above max).
    int32_t value() const;
    QComboBox* numbers() const { return numbers_; }
    QPushButton* closeBtn() const { return closeBtn_; }
    void setEvents() override;

private:
    int32_t min_;
    QComboBox* numbers_;
    QPushButton* closeBtn_;
};

// Shows the dialog modally and answers its number; the object commands ask through this.
int32_t chooseIntegerByDialog(const std::string& caption, int32_t min, int32_t max, int32_t start);

}  // namespace trevix
