// "Page margins (millimeters)": the margins of printed pages, each stored the moment it changes.
// The printing section keeps them in printer pixels from the printable area, so a margin inside
// the printer's unprintable border is stored as 0 and shown as that border.
#pragma once

#include "trevix/uikit/ui/vxDlg.h"

class QSpinBox;

namespace trevix {

class TpageMarginsDlg : public TvxCloseDlg {
public:
    explicit TpageMarginsDlg(QWidget* parent = nullptr);
    // The four fields from the printing section's margins.
    void fillFromSettings();
    QSpinBox* TMEdit = nullptr;
    QSpinBox* LMEdit = nullptr;
    QSpinBox* RMEdit = nullptr;
    QSpinBox* BMEdit = nullptr;

protected:
    void setEvents() override;
};

void runPageMarginsDialog(QWidget* over);

}  // namespace trevix
