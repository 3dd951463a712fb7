#include "trevix/uikit/ui/vxColorField.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace trevix {

TvxColorField::TvxColorField(QWidget* parent) : TvxCustomControl(parent) {}

void TvxColorField::setBrush(const QBrush& brush) {
    if (brush == brush_) return;
    brush_ = brush;
    update();
}

void TvxColorField::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), brush_);
}

TvxNamedColorField::TvxNamedColorField(QWidget* parent) : TvxCustomControl(parent) { setFocusPolicy(Qt::StrongFocus); }

void TvxNamedColorField::setColorValue(TColor value) {
    colorValue_ = value;
    update();
}

void TvxNamedColorField::setColorName(const QString& name) {
    colorName_ = name;
    update();
}

void TvxNamedColorField::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int W = width(), H = height();
    const int t = QFontMetrics(font()).height();
    const int m = (2 * t) / 8;
    const int x = 2 * t + 2 * m;
    p.fillRect(rect(), Qt::white);
    const bool focused = hasFocus();
    p.fillRect(QRect(QPoint(x - 1, 1), QPoint(W - 2, H - 2)), focused ? QColor(0, 0, 0x80) : QColor(Qt::white));
    p.setFont(font());
    p.setPen(focused ? Qt::white : Qt::black);
    const QString text = colorValue_ == clNone ? QStringLiteral("no color") : colorName_;
    p.drawText(QRect(QPoint(x, 1), QPoint(W - 2, H - 2)), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    const QRect swatch(QPoint(m, 1), QPoint(x - m - 1, H - 3));
    const bool none = colorValue_ == clNone;
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), std::max(m / 4, 1)));
    p.setBrush(none ? palette().color(QPalette::Window)
                    : QColor(lclRed(colorValue_), lclGreen(colorValue_), lclBlue(colorValue_)));
    p.drawRect(swatch);
    if (none) p.drawLine(m, H - 3, x - m - 1, 1);
}

void TvxNamedColorField::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    TvxCustomControl::mousePressEvent(event);
}

void TvxNamedColorField::focusInEvent(QFocusEvent* event) {
    TvxCustomControl::focusInEvent(event);
    if (onSelect) onSelect(this);
    update();
}

void TvxNamedColorField::focusOutEvent(QFocusEvent* event) {
    TvxCustomControl::focusOutEvent(event);
    if (onUnselect) onUnselect(this);
    update();
}

}  // namespace trevix
