// A pen on its own: the pen frame in a dialog of the caller's caption, written into the pen at once.
#pragma once

#include <functional>

#include "trevix/uikit/ui/vxDlg.h"

namespace trevix {

class TpenStyle;
class TpenStyleFrame;
class TvxCloseDlgBtn;

class TpenDlg : public TvxDlg {
    Q_OBJECT

public:
    explicit TpenDlg(QWidget* parent = nullptr);
    ~TpenDlg() override;

    void setEvents() override;
    void bind(TpenStyle& pen, const QString& caption);

    // After every change of the pen.
    std::function<void()> onChange;

    TpenStyleFrame* penFrame = nullptr;
    TvxCloseDlgBtn* closeDlgBtn = nullptr;
};

// Shows the pen dialog on pen in place of over (nil: on its own).
void editPen(TpenStyle& pen, const QString& caption, TvxDlg* over, const std::function<void()>& onChange);

}  // namespace trevix
