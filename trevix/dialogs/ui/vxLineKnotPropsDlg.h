// The long knot's dialog: the pen of its bar.
#pragma once

#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {

class TLineKnot;
class TpenStyleFrame;
class TvxCloseDlgBtn;

class TLineKnotPropsDlg : public TvxDlg {
    Q_OBJECT

public:
    explicit TLineKnotPropsDlg(QWidget* parent = nullptr);
    ~TLineKnotPropsDlg() override;

    void setEvents() override;
    void bind(TLineKnot& lineKnot);

    TpenStyleFrame* penFrame = nullptr;
    TvxCloseDlgBtn* closeDlgBtn = nullptr;

private:
    TLineKnot* knot_ = nullptr;
};

}  // namespace trevix
