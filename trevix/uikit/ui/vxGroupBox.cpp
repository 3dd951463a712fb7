#include "trevix/uikit/ui/vxGroupBox.h"

#include <QPainter>

#include "trevix/foundation/vxColors.h"
#include "trevix/uikit/vxBitmapHelpers.h"

namespace trevix {

namespace {

QColor shaded(const QColor& c, double percent, bool darken) {
    const TColor t = lclRgb(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
    const TColor r = shadeColor(t, t, percent, darken);
    return QColor(lclRed(r), lclGreen(r), lclBlue(r));
}

}  // namespace

TvxGroupBox::TvxGroupBox(QWidget* parent) : QGroupBox(parent) {}

int TvxGroupBox::frameTop() const { return QFontMetrics(font()).boundingRect(QStringLiteral("0")).height() / 2 + 1; }

void TvxGroupBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    const int h = QFontMetrics(font()).boundingRect(QStringLiteral("0")).height();
    const int c = frameTop();
    // The colour it takes from its parent, or its own.
    const QColor base = palette().color(backgroundRole());
    const int W = width(), H = height();
    const QPoint frame[] = {{4, c},     {W - 4, c},     {W - 2, c + 2}, {W - 2, H - 4}, {W - 4, H - 2},
                            {4, H - 2}, {2, H - 4},     {2, c + 2},     {4, c}};
    p.setPen(QPen(shaded(base, 30, false), 3));
    p.drawPolyline(frame, 9);
    p.setPen(QPen(shaded(base, 30, true), 1));
    p.drawPolyline(frame, 9);
    if (title().isEmpty()) return;
    const QRect text(8, 0, QFontMetrics(font()).horizontalAdvance(title()), h);
    p.fillRect(text, base);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title());
}

}  // namespace trevix
