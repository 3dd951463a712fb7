// The progress dialog of long library operations over Qt Widgets: caption "Action", three text
// lines, a progress bar, a Start button that runs the operation, a Cancel button that leaves the
// dialog before the start, and a Close button that the operation shows when it is done.
#pragma once

#include "trevix/core/vxLongAction.h"

#include <array>
#include <memory>

class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;

namespace trevix {

class TvxQtLongActionDlg : public TvxLongActionDlg {
public:
    TvxQtLongActionDlg();
    ~TvxQtLongActionDlg() override;

    void showModal() override;
    void processMessages() override;

    QDialog* dialog() const { return dialog_.get(); }
    QPushButton* startButton() const { return startBtn_; }
    QPushButton* closeButton() const { return closeBtn_; }
    QProgressBar* bar() const { return bar_; }

protected:
    void textChanged(int32_t line) override;
    void barChanged() override;
    void buttonsChanged() override;

private:
    std::unique_ptr<QDialog> dialog_;
    std::array<QLabel*, 3> labels_{};
    QProgressBar* bar_ = nullptr;
    QPushButton* startBtn_ = nullptr;
    QPushButton* cancelStartBtn_ = nullptr;
    QPushButton* closeBtn_ = nullptr;
};

}  // namespace trevix
