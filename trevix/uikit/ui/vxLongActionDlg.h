// The progress dialog of long operations on the kit's controls: caption "Action", three text
// lines, a progress bar, Start, a Cancel that leaves before the start (result 2), a second Cancel
// that asks the running operation to stop, and Close (result 1), which the operation shows when it
// is done. With Start disabled before showing, the operation starts by itself 200 ms after the
// dialog is shown. The operation runs on the GUI thread inside the click or timer handler.
#pragma once

#include <array>

#include "trevix/core/vxLongAction.h"
#include "trevix/uikit/ui/vxDlg.h"

class QProgressBar;
class QTimer;

namespace trevix {

class TvxCloseDlgBtn;
class TvxLabel;
class TvxSpacedBtn;

class TvxLongActionForm : public TvxDlg, public TvxLongActionDlg {
    Q_OBJECT

public:
    explicit TvxLongActionForm(QWidget* parent = nullptr);
    ~TvxLongActionForm() override;

    // Resets the dialog: no operation, empty texts, the bar at 0, stop and Close hidden, no stop
    // request.
    void initDlg() override;
    void setEvents() override;
    // Modal until Close, the first Cancel or the window's own closing ends it.
    void showModal() override;
    void processMessages() override;

    TvxLabel* label(int32_t line) const { return line < 1 || line > 3 ? nullptr : labels_[size_t(line - 1)]; }
    QProgressBar* bar() const { return bar_; }
    TvxSpacedBtn* startBtn() const { return startBtn_; }
    TvxSpacedBtn* cancelStartBtn() const { return cancelStartBtn_; }
    TvxSpacedBtn* stopBtn() const { return stopBtn_; }
    TvxCloseDlgBtn* closeDlgBtn() const { return closeDlgBtn_; }

protected:
    void showEvent(QShowEvent* event) override;
    void textChanged(int32_t line) override;
    void barChanged() override;
    void buttonsChanged() override;

private:
    std::array<TvxLabel*, 3> labels_{};
    QProgressBar* bar_;
    TvxSpacedBtn* cancelStartBtn_;
    TvxSpacedBtn* startBtn_;
    TvxSpacedBtn* stopBtn_;
    TvxCloseDlgBtn* closeDlgBtn_;
    QTimer* startDelay_;
};

}  // namespace trevix
