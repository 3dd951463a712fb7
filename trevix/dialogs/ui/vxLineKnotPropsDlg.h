// The long knot's dialog: the pen of its bar.
#pragma once

#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {

class TLineKnot;
class TpenStyleFrame;

class TLineKnotPropsDlg : public TvxCloseDlg {
    Q_OBJECT

public:
    explicit TLineKnotPropsDlg(QWidget* parent = nullptr);

    void setEvents() override;
    void bind(TLineKnot& lineKnot);

    TpenStyleFrame* penFrame = nullptr;

private:
    TLineKnot* knot_ = nullptr;
};

}  // namespace trevix
