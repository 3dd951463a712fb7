#include "trevix/uikit/ui/vxDlgGraphics.h"

#include <QFontMetrics>
#include <QComboBox>
#include <QPainter>
#include <QWidget>
#include <QPolygon>
#include <cmath>

namespace trevix {

namespace {

void line(QPainter& p, const QColor& c, std::initializer_list<QPoint> pts) {
    p.setPen(QPen(c, 1));
    p.drawPolyline(QPolygon(QList<QPoint>(pts)));
}

}  // namespace

void drawFrame(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight,
               const QColor& corner, int rings, bool cutCorners) {
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Right and bottom taken 1 pixel inwards.
    int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    for (int i = 0; i < rings; ++i, ++l, ++t, --r, --b) {
        if (!cutCorners) {
            if (topLeft.isValid()) line(painter, topLeft, {{l, b}, {l, t}, {r, t}});
            if (bottomRight.isValid()) line(painter, bottomRight, {{r, t}, {r, b}, {l, b}});
            continue;
        }
        if (corner.isValid()) {
            painter.setPen(QPen(corner, 1));
            painter.drawRect(QRect(QPoint(l, t), QPoint(r - 1, b - 1)));
        }
        if (topLeft.isValid() && topLeft == bottomRight) {
            painter.setPen(QPen(topLeft, 1));
            const QPoint oct[8] = {{l + 2, b}, {l, b - 2}, {l, t + 2}, {l + 2, t},
                                   {r - 2, t}, {r, t + 2}, {r, b - 2}, {r - 2, b}};
            painter.drawPolygon(oct, 8);
            continue;
        }
        if (topLeft.isValid()) line(painter, topLeft, {{l, b - 2}, {l, t + 2}, {l + 2, t}, {r - 2, t}});
        if (bottomRight.isValid()) line(painter, bottomRight, {{r, t + 2}, {r, b - 2}, {r - 2, b}, {l + 2, b}});
        if (topLeft.isValid() && bottomRight.isValid()) {
            const bool blackWhite = (topLeft == Qt::black && bottomRight == Qt::white) ||
                                    (topLeft == Qt::white && bottomRight == Qt::black);
            const QColor diag = blackWhite ? QColor(192, 192, 192) : topLeft;
            line(painter, diag, {{r - 2, t}, {r, t + 2}});
            line(painter, diag, {{l + 2, b}, {l, b - 2}});
        }
    }
    painter.restore();
}

bool logoHasName(int width) { return width / 2 - width / 20 >= 20; }

void drawLogo(QPainter& painter, const QRect& rect) {
    const int L = rect.left(), T = rect.top(), R = rect.right() + 1, B = rect.bottom() + 1;
    const int w = R - L, h = B - T;
    auto fill = [&](int x1, int y1, int x2, int y2, const QColor& c) {
        painter.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), c);
    };
    fill(L, T, L + w / 2, T + h / 2 + 2, QColor(0, 0x80, 0));
    fill(L + w / 2, T, R, T + h / 4, Qt::white);
    fill(L + w / 2, T + h / 2, R, B, Qt::red);
    fill(L + w / 4, T + h / 4, R, B - h / 5, Qt::blue);
    fill(L, T + h / 2, R - w / 4, B, Qt::yellow);
    const int e = w / 2 - w / 20;
    if (e < 20) return;
    QFont font(QStringLiteral("Tahoma"));
    font.setBold(true);
    font.setStyleStrategy(QFont::PreferAntialias);
    int px = h / 4 - e / 10;
    const QString name = QStringLiteral("Trevix");
    for (;;) {
        font.setPixelSize(std::max(1, std::abs(px)));
        if (QFontMetrics(font).horizontalAdvance(name) <= e || std::abs(px) <= 3) break;
        --px;
    }
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(L + w / 2 + e / 10, T + QFontMetrics(font).ascent()), name);
    painter.restore();
}

QFont createAngledFont(const QFont& font, double angle, double& rotation) {
    QFont f(font);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferOutline));
    rotation = -std::round(angle * 10) / 10;  // tenths of a degree; painters turn clockwise
    return f;
}

TownerComp::TownerComp(QWidget& control, std::shared_ptr<void> object)
    : QObject(&control), object_(std::move(object)) {}

QSize textExtentOfFont(const QString& text, const QFont& font) {
    if (text.isEmpty()) return {0, 0};
    const QFontMetrics fm(font);
    return {fm.horizontalAdvance(text), fm.height()};
}

int fontLineHeight(const QFont& font) { return QFontMetrics(font).height(); }

void fitControlToText(QWidget& control, const QFont& font, const QString& text) {
    const QSize t = textExtentOfFont(text, font);
    const int h = t.height() + 3;
    if (qobject_cast<QComboBox*>(&control))
        control.resize(t.width() + 3, std::max(control.height(), h));
    else
        control.resize(t.width() + 3, h);
}

void lockRedraw(QWidget& control, bool lock) {
    control.setUpdatesEnabled(!lock);
    if (!lock) control.repaint();
}

}  // namespace trevix
