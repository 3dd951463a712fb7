// A plain painted control whose painting and mouse events go to handlers; positions come as
// doubles. The colour fields and picture panels stand on it.
#pragma once

#include <QWidget>
#include <functional>

class QKeyEvent;

namespace trevix {

// The event as a key press of an arrow key, else null: the controls that move their own
// selection with the arrows take these before the dialog's focus movement does.
QKeyEvent* arrowKeyPress(QEvent* event);

class TvxCustomControl : public QWidget {
    Q_OBJECT

public:
    explicit TvxCustomControl(QWidget* parent = nullptr);

    using TmouseButtonHandler =
        std::function<void(TvxCustomControl*, Qt::MouseButton, Qt::KeyboardModifiers, double x, double y)>;
    TmouseButtonHandler onMouseDownF;
    TmouseButtonHandler onMouseUpF;
    std::function<void(TvxCustomControl*, Qt::KeyboardModifiers, double x, double y)> onMouseMoveF;
    // Called on every paint with a painter on the control.
    std::function<void(TvxCustomControl*, QPainter&)> onPaint;
    // The arrow keys are the control's, not the dialog's focus movement.
    bool wantArrows = false;
    // Set by a paint handler: one more paint once this one has finished.
    bool repaintAfterPaint = false;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

// The same, for pictures.
class TvxImgPanel : public TvxCustomControl {
    Q_OBJECT

public:
    using TvxCustomControl::TvxCustomControl;
};

}  // namespace trevix
