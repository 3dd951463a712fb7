// The star's dialog: the curve pages and the star's form, point count, step and turn.
#pragma once

#include "trevix/dialogs/ui/vxGeCurvePropsDlg.h"

namespace trevix {

class TgeStar;
class TvxDropDown;

class TgeStarPropsDlg : public TgeCurvePropsDlg {
    Q_OBJECT

public:
    explicit TgeStarPropsDlg(QWidget* parent = nullptr);

    void setEvents() override;
    void bind(TgeCurve& shape) override;

    QWidget* starTS = nullptr;
    TvxDropDown* formCBox = nullptr;
    TvxDropDown* countCBox = nullptr;
    TvxDropDown* stepCBox = nullptr;
    TvxDropDown* turnCBox = nullptr;

private:
    void fillStar();
    TgeStar* star_ = nullptr;
};

}  // namespace trevix
