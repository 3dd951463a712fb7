// The knot's dialog: the pen and fill of its disk and the disk's size.
#pragma once

#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {

class Tknot;
class TfillStyleFrame;
class TpenStyleFrame;
class TvxDropDown;

class TknotPropsDlg : public TvxCloseDlg {
    Q_OBJECT

public:
    // The sizes offered, in millimetres; the last stands for the knot's default size.
    static constexpr double sizesMm[] = {1, 1.4, 1.8, 2};

    explicit TknotPropsDlg(QWidget* parent = nullptr);

    void setEvents() override;
    void bind(Tknot& knot);

    TpenStyleFrame* penFrame = nullptr;
    TfillStyleFrame* fillFrame = nullptr;
    TvxDropDown* sizeCBox = nullptr;
    TvxHelpBtn* helpBtn = nullptr;

private:
    void knotChanged();
    Tknot* knot_ = nullptr;
};

}  // namespace trevix
