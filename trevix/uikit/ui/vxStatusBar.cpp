#include "trevix/uikit/ui/vxStatusBar.h"

#include <QPainter>

#include "trevix/uikit/ui/vxPop.h"

namespace trevix {

TvxStatusBar::TvxStatusBar(QWidget* parent) : QWidget(parent) {
    onChange = [this] { update(); };
}

TColor TvxStatusBar::ownColor() const {
    const QColor c = palette().color(QPalette::Window);
    return lclRgb(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

void TvxStatusBar::changed() {
    if (onChange) onChange();
}

namespace {

// A hint ("short|long") shows its long part here; the short part is the tool tip.
QString longHint(const QString& text) {
    const int bar = text.indexOf(QLatin1Char('|'));
    return bar < 0 ? text : text.mid(bar + 1).trimmed();
}

}  // namespace

void TvxStatusBar::setStatus(const QString& hint1, const QString& hint2, int32_t ownerId, TColor swatch) {
    const QString text1 = longHint(hint1), text2 = longHint(hint2);
    if (text1 == text1_ && text2 == text2_ && swatch == swatchColor_) return;
    text1_ = text1;
    text2_ = text2;
    statusOwner_ = ownerId;
    swatchColor_ = swatch;
    changed();
}

void TvxStatusBar::showStatus(const QString& text1, const QString& text2) { setStatus(text1, text2, 0, ownColor()); }

void TvxStatusBar::clearStatus() { setStatus({}, {}, 0, ownColor()); }

void TvxStatusBar::clearStatusOf(int32_t ownerId) {
    if (statusOwner_ == ownerId) clearStatus();
}

void TvxStatusBar::setText1(const QString& text) {
    if (text == text1_) return;
    text1_ = text;
    changed();
}

void TvxStatusBar::setText2(const QString& text) {
    if (text == text2_) return;
    text2_ = text;
    changed();
}

void TvxStatusBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int ch = height();
    p.fillRect(rect(), palette().color(QPalette::Window));
    if (swatchColor_ != clNone) p.fillRect(QRect(0, 0, ch, ch), toQColor(swatchColor_));
    const QFontMetrics fm(font());
    const int h = fm.boundingRect(QStringLiteral("H")).height() > 0 ? fm.height() : 0;
    int x = ch + h / 2;
    const int y = (ch - h) / 2;
    p.setPen(palette().color(QPalette::WindowText));
    for (const QString* t : {&text1_, &text2_}) {
        if (t->isEmpty()) continue;
        const int w = fm.horizontalAdvance(*t);
        const QRect r(x, y, w, h);
        p.fillRect(r, Qt::white);
        p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, *t);
        x += w + 4 * h / 3;
    }
}

}  // namespace trevix
