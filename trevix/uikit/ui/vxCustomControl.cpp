#include "trevix/uikit/ui/vxCustomControl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace trevix {

TvxCustomControl::TvxCustomControl(QWidget* parent) : QWidget(parent) {
    // No background erase: the handler paints everything.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TvxCustomControl::paintEvent(QPaintEvent*) {
    repaintAfterPaint = false;
    if (onPaint) {
        QPainter p(this);
        onPaint(this, p);
    }
    if (repaintAfterPaint) QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
}

QKeyEvent* arrowKeyPress(QEvent* event) {
    if (event->type() != QEvent::KeyPress) return nullptr;
    auto* key = static_cast<QKeyEvent*>(event);
    const int k = key->key();
    return k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Up || k == Qt::Key_Down ? key : nullptr;
}

bool TvxCustomControl::event(QEvent* event) {
    if (QKeyEvent* key = wantArrows ? arrowKeyPress(event) : nullptr) {
        keyPressEvent(key);
        return true;
    }
    return QWidget::event(event);
}

void TvxCustomControl::mousePressEvent(QMouseEvent* event) {
    if (onMouseDownF)
        onMouseDownF(this, event->button(), event->modifiers(), event->position().x(), event->position().y());
    QWidget::mousePressEvent(event);
}

void TvxCustomControl::mouseReleaseEvent(QMouseEvent* event) {
    if (onMouseUpF) onMouseUpF(this, event->button(), event->modifiers(), event->position().x(), event->position().y());
    QWidget::mouseReleaseEvent(event);
}

void TvxCustomControl::mouseMoveEvent(QMouseEvent* event) {
    if (onMouseMoveF) onMouseMoveF(this, event->modifiers(), event->position().x(), event->position().y());
    QWidget::mouseMoveEvent(event);
}

}  // namespace trevix
