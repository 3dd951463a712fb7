#include "trevix/equations/ui/vxOleContainerControl.h"

#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionFocusRect>

#include "trevix/canvas/dibDeviceContext.h"

namespace trevix {

TvxOleContainerControl::TvxOleContainerControl(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    resize(121, 121);
    container.bounds = TRect{0, 0, 121, 121};
    container.onInvalidate = [this] { update(); };
    container.onResize = [this] {
        resize(container.bounds.Right - container.bounds.Left, container.bounds.Bottom - container.bounds.Top);
    };
}

void TvxOleContainerControl::paintEvent(QPaintEvent*) {
    QImage image(width(), height(), QImage::Format_ARGB32);
    if (image.isNull()) return;
    TdibPixels pixels{reinterpret_cast<Tcolor32*>(image.bits()), image.width(), image.height(),
                      static_cast<int32_t>(image.bytesPerLine() / 4), TRect{0, 0, image.width() - 1, image.height() - 1}};
    {
        TdibDeviceContext dc(pixels);
        container.paint(dc);
    }
    QPainter painter(this);
    painter.drawImage(0, 0, image);
    if (container.focused) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        const int inset = container.borderStyle() == 1 ? 2 : 0;
        option.rect = rect().adjusted(inset, inset, -inset, -inset);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void TvxOleContainerControl::resizeEvent(QResizeEvent*) {
    container.bounds.Right = container.bounds.Left + width();
    container.bounds.Bottom = container.bounds.Top + height();
}

void TvxOleContainerControl::runVerb(int32_t index) {
    try {
        container.doVerb(index);
    } catch (const EOleError&) {
        // nothing to run
    }
}

void TvxOleContainerControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void TvxOleContainerControl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (container.AutoActivate == TAutoActivate::aaDoubleClick)
        runVerb(primaryVerbIndex);
    else
        QWidget::mouseDoubleClickEvent(event);
}

void TvxOleContainerControl::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && container.AutoActivate != TAutoActivate::aaManual) {
        runVerb((event->modifiers() & Qt::ControlModifier) ? -1 : primaryVerbIndex);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TvxOleContainerControl::focusInEvent(QFocusEvent* event) {
    container.focused = true;
    update();
    if (container.AutoActivate == TAutoActivate::aaGetFocus && container.hasObject()) runVerb(-1);
    QWidget::focusInEvent(event);
}

void TvxOleContainerControl::focusOutEvent(QFocusEvent* event) {
    container.focused = false;
    update();
    QWidget::focusOutEvent(event);
}

void TvxOleContainerControl::contextMenuEvent(QContextMenuEvent* event) {
    if (!container.AutoVerbMenu || !container.hasObject()) return QWidget::contextMenuEvent(event);
    const auto& verbs = container.verbs();
    QMenu menu(this);
    for (size_t i = 0; i < verbs.size(); ++i) {
        if ((verbs[i].second >> 16) == 0) continue;
        const int32_t index = static_cast<int32_t>(i);
        menu.addAction(QString::fromStdString(verbs[i].first), this, [this, index] { runVerb(index); });
    }
    if (menu.isEmpty()) return QWidget::contextMenuEvent(event);
    menu.exec(event->globalPos());
}

}  // namespace trevix
