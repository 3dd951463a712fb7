// The splash window shown while the program starts.
#pragma once

#include <QWidget>

namespace trevix {

class TvxSplashForm : public QWidget {
public:
    TvxSplashForm();
    ~TvxSplashForm() override;
    // Shows the window and paints it at once, before the message loop runs.
    void showNow();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool busyCursor_ = false;
};

}  // namespace trevix
