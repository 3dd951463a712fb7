// The restrictions of one object: its position lock and its protection against deletion.
#pragma once

#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {

class T2obj;
class TvxCheckBox;
class TvxSpacedBtn;

class TobjEdLimitDlg : public TvxCloseDlg {
    Q_OBJECT

public:
    explicit TobjEdLimitDlg(QWidget* parent = nullptr);

    void setEvents() override;
    void bind(T2obj& obj);

    TvxCheckBox* lockPosChkBox = nullptr;
    TvxCheckBox* noDelChkBox = nullptr;
    TvxSpacedBtn* copyToAllBtn = nullptr;
    TvxHelpBtn* helpBtn = nullptr;

private:
    void objChanged();
    T2obj* obj_ = nullptr;
};

}  // namespace trevix
