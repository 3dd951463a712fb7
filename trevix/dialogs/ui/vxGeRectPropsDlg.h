// The rectangle's dialog: the curve pages and the size of the rounded corners.
#pragma once

#include "trevix/dialogs/ui/vxGeCurvePropsDlg.h"

namespace trevix {

class TgeRect;
class TvxSpinEditFloat;

class TgeRectPropsDlg : public TgeCurvePropsDlg {
    Q_OBJECT

public:
    explicit TgeRectPropsDlg(QWidget* parent = nullptr);

    void setEvents() override;
    void bind(TgeCurve& shape) override;

    QWidget* cornersTS = nullptr;
    TvxSpinEditFloat* cornerWEd = nullptr;
    TvxSpinEditFloat* cornerHEd = nullptr;

private:
    void applyCorners();
    TgeRect* rect_ = nullptr;
    bool filling_ = false;
};

}  // namespace trevix
